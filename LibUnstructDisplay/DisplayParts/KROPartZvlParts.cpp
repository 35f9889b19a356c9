// The render parts of a display part: the last step of its pipeline. The
// draw style decides which kinds exist (surface triangles, line elements,
// element or outline mesh as lines, points, mesh lines over the surface,
// vector glyphs, contour lines); every kind draws the shared index and vertex arrays of the
// render data by reference, so a rebuild allocates only drawables, effects,
// texture coordinates and the 0..n-1 lists of points made from vertices.
// With batching on, triangles and lines go to the frame's part optimizer,
// which merges many parts into few drawables; points and contour lines are
// never batched.

#include "DisplayParts/KROPart.h"

#include "KROColorLegend.h"
#include "DisplayParts/KROContourLineDrawable.h"
#include "DisplayModel/KROContourLines.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartRenderLook.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Foundation/KROString.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlAssert.h"
#include "zvlDrawable.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateDepth.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"
#include "zvlUniformSet.h"

#include <climits>

namespace {

// The optimizer keeps one entry per identity; the meshes a part hands over
// after its line elements, when split-only, need identities of their own.
constexpr unsigned int kZvlPartsElementMeshIdentityRaise = 99999900u;
// Each mesh kind has a raise of its own, so within one part the identities of line elements,
// element mesh, outline mesh and surface mesh all differ.
constexpr unsigned int kZvlPartsOutlineMeshIdentityRaise = 99999901u;
constexpr unsigned int kZvlPartsSurfaceMeshIdentityRaise = 99999902u;
// Less or equal: mesh lines on the surface they were taken from stay visible.
constexpr int kZvlPartsMeshDepthFunction = 3;

// The logger is looked up on the first call and the static reference keeps it for later ones. The
// result can be null, which the caller checks before logging.
zvl::Logger* KRPartZvlPartsLogger()
{
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    return s_logger.p();
}

// Geometry ids come from files: raised in unsigned arithmetic, so a large id
// wraps instead of overflowing.
KRPartID KRPartZvlPartsRaisedIdentity(KRPartID id, bool bRaise, unsigned int uRaise)
{
    // Only the geometry id changes: 7 raised by 99999900 becomes 99999907 while iID stays as it
    // was. The id was passed by value, so the caller's identity is untouched.
    if (bRaise)
        id.iGeometryID = static_cast<int>(static_cast<unsigned int>(id.iGeometryID) + uRaise);
    return id;
}

// Null and empty lists both mean there is nothing to draw.
bool KRPartZvlPartsHasIndices(const zvl::Array<unsigned int>* pIndices)
{
    return pIndices && !pIndices->empty();
}

// 0, 1, ... n-1: a vertex list drawn as points.
zvl::ref<zvl::Array<unsigned int>> KRPartZvlPartsSequence(size_t n)
{
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(n);
    // For n = 4 the list is 0, 1, 2, 3, so each vertex is drawn once, whatever primitives used it.
    indices->setConsecutive(0u);
    return indices;
}

// The drawable box under shader-based mode-shape animation: the vertices
// move in the shader, so the part's stored box (which covers the motion)
// replaces the vertices' own. Only a stored box that is current serves.
void KRPartZvlPartsUseStoredBox(const KRPart& part, zvl::DrawableGeo* pGeo)
{
    // Call this after the vertex array has been set, since it replaces the box that came with the
    // vertices. When the stored box is dirty or invalid, the drawable keeps the one it has.
    const KRBox& stored = part.GetStoredBoundingBox();
    KRBox box;
    if (!stored.IsDirty() && stored.IsValid() && part.GetLocalBoundingBox(&box, true))
        pGeo->setBoundingBox(KRZvlConvertApi::toBoundingBox(box));
}

// The contour-line render part: one line segment per two vertices, each
// level (one per segment) coloured through the legend or one colour.
void KRPartZvlPartsAddContourLines(KRPart& part, KRFrameSet* pFrameSet, zvl::Transform* pTransform)
{
    // The pointer is used without a test, so the part must have contour lines; UpdateZvlParts
    // checks that before calling.
    const KRPartContourLines* pContourLines = part.GetContourLines();
    KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), pContourLines->GetID());
    ZVL_ASSERT_RETURN(pLegend, );
    ZVL_ASSERT_RETURN(pFrameSet == part.GetParentFrameSet(), );
    const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(pContourLines->GetID());
    ZVL_ASSERT_RETURN(pSettings, );
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, );
    const KRContourLines& settings = pSettings->GetContourLines();
    // This one choice governs both the effect and the drawable: the legend is passed to
    // KRContourLineDrawable only when the fringe effect that uses it is chosen too.
    const bool bLegendColors = settings.GetColorMode() == KR_CONTOUR_LINES_LEGEND_COLORS;
    // A dirty legend is generated before the effect and the line colours are made from it.
    if (pLegend->GetDirty())
        pLegend->Generate();

    zvl::ref<zvl::Effect> effect = bLegendColors
                                       ? pFactory->createScalarFringesLines(pLegend, settings.GetLineWidth())
                                       : pFactory->createNormalLines(KRRGBColor(settings.GetSingleColor()),
                                                                     settings.GetLineWidth());
    // With clipping active the shared uniforms are copied into this effect, as the effect is new
    // and knows nothing of the frame set's clip planes.
    if (pFrameSet->IsAnyClippingActive() && pFrameSet->GetSharedClippingUniformSet())
        effect->setUniformsFromUniformSet(*pFrameSet->GetSharedClippingUniformSet());

    // The element-node arrays serve only results stored per element node and shown without
    // averaging; every other case draws the node arrays.
    const bool bElementNodes =
        !settings.GetNodeAveragedValues() && pContourLines->GetResultMappingType() == KRFEM_RESMAPPING_ELEMENT_NODES;
    const KRVectorArray& aVertices =
        bElementNodes ? pContourLines->GetElementNodeVertexArray() : pContourLines->GetNodeVertexArray();
    // Levels and vertices must come from the same pair of arrays, because each level belongs to
    // one segment, that is, to two consecutive vertices.
    const KRRealArray& afLevels =
        bElementNodes ? pContourLines->GetElementNodeLevelArray() : pContourLines->GetNodeLevelArray();
    zvl::ref<zvl::DrawableGeo> geo =
        KRContourLineDrawable::Create(aVertices, afLevels, bLegendColors ? pLegend : nullptr);
    // Without a drawable no part is added, and the bundle then simply has no contour entry.
    if (geo.isNull())
        return;

    zvl::ref<zvl::Part> render = new zvl::Part;
    part.SetPartName(render.p(), "m_vizContourLinesPart");
    render->setDrawable(geo.p());
    render->setEffect(effect.p());
    render->setTransform(pTransform);
    part.GetVizPartBundle().addPart(render.p(), KRVizPartBundle::CONTOUR_LINES);
    render->updateBoundingBox();
}

// One render part per shown vector result whose glyphs could be built. The
// glyphs keep their own effect (the vector program, or none on the
// fixed-function pipeline).
void KRPartZvlPartsAddVectors(KRPart& part, KRFrameSet* pFrameSet, zvl::Transform* pTransform,
                              KRColorLegend* pFringeLegend, int iNumVisibleVectors)
{
    // Null on the fixed-function pipeline; the effects below then stay without a program.
    KRZvlShaderProgramFactory* pPrograms = pFrameSet->GetShaderProgramFactory();
    zvl::UniformSet* pClipping =
        pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr;
    const KRPartInstanceID id = part.GetID();
    for (int i = 0; i < part.GetNumVectorResults(); ++i)
    {
        const KRPartVectorResult* pVectors = part.GetVectorResult(i);
        if (!pVectors)
            continue;
        // Only mappings that PartVecItemsOf can turn into items go on; others are passed over here
        // instead of reaching its asserting default case.
        const KRFEMResultMappingType mapping = pVectors->GetResultMappingType();
        if (mapping != KRFEM_RESMAPPING_NODES && mapping != KRFEM_RESMAPPING_ELEMENT &&
            mapping != KRFEM_RESMAPPING_ELEMENT_NODES && mapping != KRFEM_RESMAPPING_ELEMENT_SURFACES)
            continue;
        const KRVectorSettings* pSettings = pFrameSet->GetVectorSettings(pVectors->GetID());
        ZVL_ASSERT(pSettings);
        if (!pSettings)
            continue;
        // Glyphs drawn in world directions under a moved part: the part's
        // transform is undone on the vectors.
        zvl::Mat4f inverse;
        // Null tells CreateVectorDrawable to leave the vectors as they are. The matrix itself is
        // declared outside the condition so that it still exists when the call reads it.
        const zvl::Mat4f* pInverse = nullptr;
        if (!pSettings->GetLocalCoordinates() && pTransform)
        {
            // The render part applies the transform to the glyphs as well, so the vectors are
            // turned back beforehand. Under a part turned by 90 degrees about z, a world vector
            // (1, 0, 0) is stored as (0, -1, 0), and the transform turns it into (1, 0, 0) again.
            inverse = zvl::Mat4f(pTransform->worldTransform().getInverted());
            pInverse = &inverse;
        }
        KRColorLegend* pLegend = pFringeLegend;
        // The fringe legend is null when fringes are switched off, yet vectors may still be
        // coloured by the scalar result. Its legend is then fetched here and generated if dirty,
        // before colours are read from it.
        if (!pLegend && part.GetScalarResult())
        {
            pLegend = pFrameSet->GetColorLegend(KRLegendType(0), part.GetScalarResult()->GetID());
            if (pLegend && pLegend->GetDirty())
                pLegend->Generate();
        }
        zvl::ref<zvl::Drawable> drawable =
            part.CreateVectorDrawable(*pVectors, *pSettings, pLegend, pInverse, iNumVisibleVectors);
        // Null means that no vector passed the tests or could be placed; this result gets no
        // render part, and the others are still tried.
        if (drawable.isNull())
            continue;

        zvl::ref<zvl::Effect> effect = new zvl::Effect;
        if (pPrograms)
        {
            // The program has to fit the drawable, whose type CreateVectorDrawable chose from the
            // same draw mode.
            zvl::ref<zvl::ShaderProgram> program = pSettings->GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES
                                                       ? pPrograms->gocVectorSimple()
                                                       : pPrograms->gocVectorDrawer();
            effect->setShaderProgram(program.p());
        }
        if (pClipping)
            effect->setUniformsFromUniformSet(*pClipping);
        // The part is added with its effect already set. That is why the vectors come after the
        // pass in UpdateZvlParts that gives effects to the geometry.
        zvl::ref<zvl::Part> render = new zvl::Part;
        render->setDrawable(drawable.p());
        render->setEffect(effect.p());
        render->setTransform(pTransform);
        part.SetPartName(render.p(), "vectorPart");
        part.GetVizPartBundle().addPart(render.p(), KRVizPartBundle::VECTORS);
        KRZvlPartSourceInfoWriter::writeCoreInfo(render.p(), KR_NORMAL_PART, id.iID, id.iModelID, part.GetPartIndex(),
                                                 0);
        render->updateBoundingBox();
    }
}

} // namespace

void KRPart::SetPartName(zvl::Part* pPart, const KRString& sName) const
{
    ZVL_ASSERT_RETURN(pPart, );
    // For part index 3 and the name linesPart the result is "PartIdx 3 : linesPart".
    const zvl::String name = zvl::String("PartIdx %1 : %2").arg(m_iPartIndex).arg(KRZvlConvertApi::toString(sName));
    pPart->setName(name.toStdString());
}

void KRPart::AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const
{
    ZVL_ASSERT_RETURN(pModel, );
    m_vizPartBundle.appendVisiblePartsToModel(pModel);
    // A part without a frame has no frame set to ask, so only its normal bundle is appended.
    const KRFrameSet* pFrameSet = m_pParentFrame ? m_pParentFrame->GetParent() : nullptr;
    if (pFrameSet && pFrameSet->GetAttributes().GetUndeformedModel())
        m_undeformedVizPartBundle.appendVisiblePartsToModel(pModel);
}

// Returns null when the part has neither a transformation matrix nor a visual priority.
// UpdateZvlParts takes a non-null result as a transformed part when it decides on batching, so a
// priority alone counts as a transform there.
zvl::ref<zvl::Transform> KRPart::CreateZvlTransform(const KRFrameSetPartAttributes& attributes) const
{
    zvl::ref<zvl::Transform> transform;
    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
    {
        transform = new zvl::Transform;
        transform->setLocalTransform(KRZvlConvertApi::toMat4d(matrix));
    }
    const float fVisualPriority = attributes.GetPartAttributes().GetVisualPriority();
    if (fVisualPriority != 0.0f)
    {
        // A priority without a matrix still needs a transform object to carry the lift factor; its
        // local transform is then left as constructed.
        if (transform.isNull())
            transform = new zvl::Transform;
        transform->setEyeLiftFactor(fVisualPriority);
    }
    return transform;
}

// Finds the first render part of the given type that has a drawable and returns that drawable's
// array, even if it is null. The pointer is borrowed, so a caller that keeps the array has to hold
// a reference to it. Triangles handed to the optimizer are not in this bundle, and the result is
// then null.
const zvl::Array<zvl::Vector2<float>>* KRPart::GetTextureCoordinatesForZvlPart(KRVizPartBundle::PartType type) const
{
    for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
    {
        if (m_vizPartBundle.partType(i) != type)
            continue;
        const zvl::Part* pPart = m_vizPartBundle.part(i);
        ZVL_ASSERT(pPart);
        if (pPart && pPart->drawable())
            return pPart->drawable()->textureCoordArray().p();
    }
    return nullptr;
}

// Builds one render part without effect or transform; the caller adds both. pIndices is required
// even when short indices are given, which are then the ones drawn. sourcePrimitiveType says which
// vertex set pVertices came from and can differ from the drawn type, for example when triangle
// vertices are shown as points.
zvl::ref<zvl::Part> KRPart::CreateZvlPart(const KRString& sName, const zvl::Array<unsigned int>* pIndices,
                                          const zvl::Array<unsigned short>* pIndicesUShort,
                                          zvl::PrimitiveType primitiveType, zvl::PrimitiveType sourcePrimitiveType,
                                          const zvl::Array<zvl::Vector3<float>>* pVertices,
                                          const zvl::Array<zvl::Vector3<float>>* pNormals,
                                          const zvl::Array<zvl::Vector2<float>>* pTextureCoords, bool bUseVBOs,
                                          bool bNoUndisplacedAttributes, const zvl::BoundingBox* pBox,
                                          const unsigned long* pulMaxVertexIndex) const
{
    ZVL_ASSERT_RETURN(pIndices && pVertices, nullptr);
    if (pIndices->empty() && pVertices->empty())
        return nullptr;

    // The drawable shares the render data's arrays; it never writes them.
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    if (pIndicesUShort)
    {
        zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(primitiveType);
        auto* pArray = const_cast<zvl::Array<unsigned short>*>(pIndicesUShort);
        // Short indices cannot name a vertex above 65535, so for a maximum that fits them the mask
        // changes nothing.
        if (pulMaxVertexIndex)
            set->setIndicesWithRange(pArray, 0, static_cast<unsigned int>(*pulMaxVertexIndex & 0xFFFFul));
        else
            set->setIndices(pArray);
        geo->addPrimitiveSet(set.p());
    }
    else
    {
        zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(primitiveType);
        auto* pArray = const_cast<zvl::Array<unsigned int>*>(pIndices);
        // An unsigned long can be wider than an unsigned int. A larger maximum is limited to
        // UINT_MAX, where a plain cast would cut off its upper bits and could give a range that is
        // too small.
        if (pulMaxVertexIndex)
            set->setIndicesWithRange(pArray, 0,
                                     static_cast<unsigned int>(*pulMaxVertexIndex > UINT_MAX ? UINT_MAX
                                                                                             : *pulMaxVertexIndex));
        else
            set->setIndices(pArray);
        geo->addPrimitiveSet(set.p());
    }

    geo->setTextureCoordArray(const_cast<zvl::Array<zvl::Vector2<float>>*>(pTextureCoords));
    auto* pVertexArray = const_cast<zvl::Array<zvl::Vector3<float>>*>(pVertices);
    // The caller's box goes in together with the vertices; callers that have none pass null and
    // use the form without a box.
    if (pBox)
        geo->setVertexArray(pVertexArray, *pBox);
    else
        geo->setVertexArray(pVertexArray);
    // Normals are computed only for triangles that bring none, and this must follow the primitive
    // set and the vertices from which they are computed. Lines and points get whatever was passed,
    // which may be null.
    if (primitiveType == zvl::PT_TRIANGLES && !pNormals)
        geo->computeNormals();
    else
        geo->setNormalArray(const_cast<zvl::Array<zvl::Vector3<float>>*>(pNormals));
    geo->setRenderMode(bUseVBOs ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);

    const KRFrameSet* pFrameSet = m_pParentFrame ? m_pParentFrame->GetParent() : nullptr;
    if (!bNoUndisplacedAttributes && pFrameSet && pFrameSet->GetShaderBasedModeShapeAnimationActive())
    {
        // The attributes are read from this part's own vertex data, not from pVertices. They have
        // to run parallel to the drawn vertices, so a caller drawing other vertices must set
        // bNoUndisplacedAttributes.
        const KRVizDataVertices* pData = m_pVizDataVertices.p();
        // The source type decides, not the drawn one: mesh lines and points made from triangle
        // vertices need the undisplaced triangle vertices, one per drawn vertex.
        if (pData && sourcePrimitiveType == zvl::PT_TRIANGLES)
        {
            geo->setVertexAttribute("a_undispVertex", pData->undisplacedTrianglesVertexArray.p());
            geo->setVertexAttribute("a_undispNormal", pData->undisplacedTrianglesNormalArray.p());
        }
        else if (pData && sourcePrimitiveType == zvl::PT_LINES)
        {
            geo->setVertexAttribute("a_undispVertex", pData->undisplacedLinesVertexArray.p());
        }
        else if (pData && sourcePrimitiveType == zvl::PT_POINTS)
        {
            geo->setVertexAttribute("a_undispVertex", pData->undisplacedPointsVertexArray.p());
        }
        // Done after the vertex array was set above, as the stored box has to replace the one
        // belonging to the vertices.
        KRPartZvlPartsUseStoredBox(*this, geo.p());
    }

    zvl::ref<zvl::Part> part = new zvl::Part;
    SetPartName(part.p(), sName);
    part->setDrawable(geo.p());
    part->updateBoundingBox();
    return part;
}

// Rebuilds the render bundle from the index and vertex data, which must have been built before. It
// first creates the surface, line and point parts, gives them their look, then adds mesh lines,
// vectors and contour lines, and ends with settings that apply to the whole bundle. pReusePart can
// supply texture coordinates during shader-based animation. Returns false when render data,
// attributes or frame set are absent.
bool KRPart::UpdateZvlParts(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes, const KRPart* pReusePart,
                            int iNumVisibleVectors)
{
    // Emptied before the checks, so a call that returns false leaves no render parts from an
    // earlier build behind.
    m_vizPartBundle.removeAllParts();
    KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    KRVizDataVertices* pVertices = m_pVizDataVertices.p();
    if (!pIFS || !pVertices || !pAttributes)
        return false;
    ZVL_ASSERT_RETURN(pFrameSet, false);

    // ---- the inputs ----
    const KRPartAttributes& partAttributes = pAttributes->GetPartAttributes();
    const KRScalarAttributes& scalarAttributes = pAttributes->GetScalarAttributes();
    const KRTextureAttributes& textureAttributes = pAttributes->GetTextureAttributes();
    const KRDrawStyle drawStyle = partAttributes.GetDrawStyle();
    // One transform object is shared by the render parts made below; it is null for a part that
    // needs none.
    const zvl::ref<zvl::Transform> transform = CreateZvlTransform(*pAttributes);
    KRZvlEffectFactory* pEffectFactory = pFrameSet->GetEffectFactory();
    const bool bUseVBOs = pFrameSet->GetUseVBOs();

    KRColorLegend* pFringeLegend = nullptr;
    // The legend is fetched only with fringes switched on, and generated here if dirty because the
    // texture coordinates below are made from it.
    if (m_pScalarResult && scalarAttributes.GetFringes())
    {
        pFringeLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_pScalarResult->GetID());
        if (pFringeLegend && pFringeLegend->GetDirty())
            pFringeLegend->Generate();
    }
    // fringeCoords dereferences both the scalar result and the legend, and this flag is its only
    // guard.
    const bool bFringesMapped = m_pScalarResult && pFringeLegend;
    const KRFEMResultMappingType fringeMapping = GetFringesResultMapping();

    bool bSplitOnly = pFrameSet->GetOptimizeSplitOnlyParts();
    // A part with a transform is kept split-only unless combining such parts is allowed and the
    // frame set has no more than one frame.
    if (transform.notNull() && (!pFrameSet->GetAllowCombineTransformedParts() || pFrameSet->GetNumFrames() > 1))
        bSplitOnly = true;
    const bool bDisplaced = partAttributes.GetDisplacements() && m_pDisplacements;
    bool bBatching = pFrameSet->GetOptimizeZvlParts();
    ZVL_ASSERT(!bBatching || m_pParentFrame);
    // The optimizer belongs to the parent frame, so a part without a frame is drawn unbatched.
    // From here on pOptimizer is non-null exactly when bBatching is set, and the branches below
    // rely on that.
    bBatching = bBatching && m_pParentFrame;
    KRZvlPartOptimizer* pOptimizer = bBatching ? &m_pParentFrame->GetPartOptimizer() : nullptr;
    const bool bVisible = partAttributes.GetVisible();
    const bool bHighlight = partAttributes.GetHighlight();
    const float fVisualPriority = partAttributes.GetVisualPriority();
    const KRPartID identity(m_partID.iGeometryID, m_partID.iID);
    // Used for lines handed to the optimizer, which takes the colour as an argument. Unbatched
    // lines get their look from UpdateZvlEffectsOnGeometry instead.
    const KRByteColor lineColor =
        KRPartLookLineColor(*pFrameSet, *pAttributes, KRPartLookFringesActive(*pFrameSet, *this, *pAttributes));

    // Fringe texture coordinates of one vertex set; none unless fringes are
    // mapped.
    const zvl::Array<unsigned int> noNodeIndices;
    // Takes k indices per primitive. The source arrays may be null where the mapping has no use
    // for them, and a null node array is replaced by the empty one declared above, since the call
    // needs a reference.
    auto fringeCoords = [&](KRFEMResultMappingType mapping, size_t nVertices, const zvl::Array<unsigned int>& indices,
                            unsigned int k, const zvl::Array<unsigned int>* pVertexNodes,
                            const zvl::Array<unsigned int>* pSourceElements,
                            const zvl::Array<unsigned char>* pSurfaces) -> zvl::ref<zvl::Array<zvl::Vector2<float>>> {
        if (!bFringesMapped)
            return nullptr;
        return CreateResultVertexTextureCoordinates(pFrameSet, mapping, nVertices, *pFringeLegend, *m_pScalarResult,
                                                    indices, k, pVertexNodes ? *pVertexNodes : noNodeIndices,
                                                    pSourceElements, pSurfaces);
    };
    // Accepts the null that CreateZvlPart returns for empty geometry, so its result can be passed
    // on unchecked.
    auto addPart = [&](const zvl::ref<zvl::Part>& part, KRVizPartBundle::PartType type) {
        if (part.isNull())
            return;
        part->setTransform(transform.p());
        m_vizPartBundle.addPart(part.p(), type);
    };

    KRVizDataVertices::VertexArray* pTriVertices = pVertices->trianglesVertexArray();
    // Later branches use pTriVertices without a test wherever bTriangles holds.
    const bool bTriangles = pIFS->hasTriangles() && pTriVertices;
    const size_t nTriVertices = pTriVertices ? pTriVertices->size() : 0;
    const zvl::BoundingBox& triBox = pVertices->trianglesBoundingBox();
    // Kept in a local variable because CreateZvlPart takes its address.
    const unsigned long ulTriMax = pIFS->triangleMaxVertexIndex();
    KRVizDataVertices::VertexArray* pLineVertices = pVertices->linesVertexArray.p();
    const bool bLines = pIFS->hasLines() && pLineVertices;

    // ---- triangles ----
    if (bTriangles && (drawStyle == KR_DRAWSTYLE_SURFACE || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES))
    {
        zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords;
        // The sources are tried in order: the reused part's coordinates, then fringes, then an
        // image texture. Fringes therefore win over an image, and with none of them the triangles
        // have no coordinates.
        if (pFrameSet->GetShaderBasedModeShapeAnimationActive() && pReusePart)
        {
            // One set of coordinates serves every frame of the animation.
            texCoords = const_cast<zvl::Array<zvl::Vector2<float>>*>(
                pReusePart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES));
        }
        else if (bFringesMapped)
        {
            texCoords = fringeCoords(fringeMapping, nTriVertices, *pIFS->trianglesIndices(), 3,
                                     pIFS->trianglesVertexOrigIndices.p(), pIFS->trianglesSourceElementIndices.p(),
                                     pIFS->trianglesSourceElementSurfaceLocalIndices.p());
        }
        else if (textureAttributes.IsEnabled() && textureAttributes.GetImage() &&
                 !textureAttributes.GetEnvironmentMapping())
        {
            // Stands in for normals that do not exist, because the function takes a reference.
            const zvl::Array<zvl::Vector3<float>> noNormals;
            const KRVizDataVertices::VertexArray* pNormals = pVertices->trianglesVertexNormals.p();
            texCoords = textureAttributes.CreateVertexTextureCoordinates(*pTriVertices, pNormals ? *pNormals : noNormals);
        }

        // Fringe coordinates can be batched, image textures cannot: with an image and no fringes
        // texCoords is set while bFringesMapped is false, so the part is drawn by itself.
        // Environment mapping and transparent scalar mapping also keep it out of the optimizer.
        const bool bBatchTriangles = bBatching && (texCoords.isNull() || bFringesMapped) &&
                                     !textureAttributes.GetEnvironmentMapping() &&
                                     !PartHasTransparentScalarMapping(pAttributes);
        if (bBatchTriangles)
        {
            // An invisible part hands nothing to the optimizer. The unbatched branch builds its
            // render part whether the part is visible or not.
            if (bVisible)
            {
                const bool bContour = scalarAttributes.GetContourLines() && m_pContourLines;
                pOptimizer->AddTrianglesPart(bSplitOnly, m_iPartIndex, identity, pTriVertices, pIFS->trianglesIndices(),
                                             pVertices->trianglesVertexNormals.p(), texCoords.p(), transform.p(),
                                             pAttributes, bDisplaced, bContour);
            }
        }
        else
        {
            // Box and highest index are already known for the triangles and are passed along with
            // the shared arrays.
            addPart(CreateZvlPart("trianglesPart", pIFS->trianglesIndices(), pIFS->trianglesIndicesUShort(),
                                  zvl::PT_TRIANGLES, zvl::PT_TRIANGLES, pTriVertices,
                                  pVertices->trianglesVertexNormals.p(), texCoords.p(), bUseVBOs, false, &triBox,
                                  &ulTriMax),
                    KRVizPartBundle::TRIANGLES);
        }
    }

    // ---- line elements ----
    bool bLinesHandedOver = false;
    // Every style here draws the line elements as lines; in the points style their vertices are
    // drawn further down instead.
    if (bLines && (drawStyle == KR_DRAWSTYLE_SURFACE || drawStyle == KR_DRAWSTYLE_LINES ||
                   drawStyle == KR_DRAWSTYLE_OUTLINE || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES))
    {
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords =
            fringeCoords(fringeMapping, pLineVertices->size(), *pIFS->linesIndices, 2, pIFS->linesVertexOrigIndices.p(),
                         pIFS->linesSourceElementIndices.p(), nullptr);
        if (bBatching)
        {
            if (bVisible)
            {
                // Remembered because the meshes below are handed over under the same identity and
                // have to raise it when line elements already took it.
                bLinesHandedOver = true;
                pOptimizer->AddLinesPart(bSplitOnly, m_iPartIndex, identity, pLineVertices, pIFS->linesIndices.p(),
                                         texCoords.p(), transform.p(), lineColor, partAttributes.GetLineWidth(),
                                         drawStyle == KR_DRAWSTYLE_HIDDEN_LINES, bHighlight, fVisualPriority,
                                         bDisplaced);
            }
        }
        else
        {
            addPart(CreateZvlPart("linesPart", pIFS->linesIndices.p(), nullptr, zvl::PT_LINES, zvl::PT_LINES,
                                  pLineVertices, nullptr, texCoords.p(), bUseVBOs, false, nullptr, nullptr),
                    KRVizPartBundle::LINES);
        }
    }

    // ---- element mesh or outline mesh as lines ----
    auto meshAsLines = [&](const zvl::Array<unsigned int>* pMeshIndices, unsigned int uRaise, bool bHiddenLines) {
        // Mesh lines are coloured by node values whatever the fringe mapping is: they index the
        // triangle vertices, and only the node behind each vertex is passed, no source element or
        // face.
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords =
            fringeCoords(KRFEM_RESMAPPING_NODES, nTriVertices, *pMeshIndices, 2, pIFS->trianglesVertexOrigIndices.p(),
                         nullptr, nullptr);
        if (bBatching)
        {
            // The identity is raised only when line elements were handed over and parts are
            // split-only; otherwise the mesh goes in under the part's plain identity.
            if (bVisible)
                pOptimizer->AddLinesPart(bSplitOnly, m_iPartIndex,
                                         KRPartZvlPartsRaisedIdentity(identity, bLinesHandedOver && bSplitOnly, uRaise),
                                         pTriVertices, pMeshIndices, texCoords.p(), transform.p(), lineColor,
                                         partAttributes.GetLineWidth(), bHiddenLines, bHighlight, fVisualPriority,
                                         bDisplaced);
            return;
        }
        // Drawn as lines but declared as made from triangles, so that CreateZvlPart attaches the
        // undisplaced triangle vertices, which match pTriVertices entry by entry.
        addPart(CreateZvlPart("trianglesAsLinesPart", pMeshIndices, nullptr, zvl::PT_LINES, zvl::PT_TRIANGLES,
                              pTriVertices, nullptr, texCoords.p(), bUseVBOs, false, &triBox, &ulTriMax),
                KRVizPartBundle::LINES);
    };
    // In the hidden-lines style the triangles were already added above, so the part gets both its
    // surface and its mesh; in the lines style it gets the mesh alone.
    if ((drawStyle == KR_DRAWSTYLE_LINES || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES) && bTriangles &&
        KRPartZvlPartsHasIndices(pIFS->elementMeshIndices()))
    {
        meshAsLines(pIFS->elementMeshIndices(), kZvlPartsElementMeshIdentityRaise,
                    drawStyle == KR_DRAWSTYLE_HIDDEN_LINES);
    }
    else if (drawStyle == KR_DRAWSTYLE_OUTLINE && bTriangles)
    {
        // A missing outline list is logged as an error, while an existing but empty one is
        // accepted and draws nothing.
        if (!pIFS->outlineMeshIndices())
        {
            zvl::Logger* pLogger = KRPartZvlPartsLogger();
            if (pLogger)
                pLogger->error(zvl::String("Outline mesh indices does not exist."), ZVL_CODE_LOCATION);
        }
        else if (!pIFS->outlineMeshIndices()->empty())
        {
            meshAsLines(pIFS->outlineMeshIndices(), kZvlPartsOutlineMeshIdentityRaise, false);
        }
    }

    // ---- points: point elements in every style, vertices in the points style ----
    KRVizDataVertices::VertexArray* pPointVertices = pVertices->pointsVertexArray.p();
    // Point elements go straight into the bundle even with batching on, and without regard to
    // bVisible.
    if (pIFS->hasPoints() && pPointVertices)
    {
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords = fringeCoords(
            fringeMapping, pPointVertices->size(), *pIFS->pointsIndices, 1, pIFS->pointsVertexOrigIndices.p(),
            pIFS->pointsSourceElementIndices.p(), nullptr);
        addPart(CreateZvlPart("pointsPart", pIFS->pointsIndices.p(), nullptr, zvl::PT_POINTS, zvl::PT_POINTS,
                              pPointVertices, nullptr, texCoords.p(), bUseVBOs, false, nullptr, nullptr),
                KRVizPartBundle::POINTS);
    }
    if (drawStyle == KR_DRAWSTYLE_POINTS && bTriangles)
    {
        // Every triangle vertex becomes a point, so a node that has several vertices is drawn
        // several times at the same place.
        const zvl::ref<zvl::Array<unsigned int>> indices = KRPartZvlPartsSequence(nTriVertices);
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords = fringeCoords(
            KRFEM_RESMAPPING_NODES, nTriVertices, *indices, 1, pIFS->trianglesVertexOrigIndices.p(), nullptr, nullptr);
        addPart(CreateZvlPart("trianglesAsPointsPart", indices.p(), nullptr, zvl::PT_POINTS, zvl::PT_TRIANGLES,
                              pTriVertices, nullptr, texCoords.p(), bUseVBOs, false, &triBox, &ulTriMax),
                KRVizPartBundle::POINTS);
    }
    if (drawStyle == KR_DRAWSTYLE_POINTS && bLines)
    {
        // The same for line elements, whose vertices live in an array of their own and so need a
        // list and texture coordinates of their own.
        const zvl::ref<zvl::Array<unsigned int>> indices = KRPartZvlPartsSequence(pLineVertices->size());
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> texCoords =
            fringeCoords(KRFEM_RESMAPPING_NODES, pLineVertices->size(), *indices, 1, pIFS->linesVertexOrigIndices.p(),
                         nullptr, nullptr);
        addPart(CreateZvlPart("linesAsPointsPart", indices.p(), nullptr, zvl::PT_POINTS, zvl::PT_LINES, pLineVertices,
                              nullptr, texCoords.p(), bUseVBOs, false, nullptr, nullptr),
                KRVizPartBundle::POINTS);
    }

    // ---- the look of what exists so far ----
    UpdateZvlEffectsOnGeometry(pFrameSet, pAttributes);
    // This pass and its neighbours work on the render parts present at this point. Mesh lines,
    // vectors and contour lines are added afterwards because they bring effects of their own,
    // which a later pass over the whole bundle could replace.
    UpdateZvlPartPriorities(pAttributes);
    ConfigureTransparentCulling(pAttributes);

    // ---- mesh lines over the surface ----
    if (bTriangles && drawStyle == KR_DRAWSTYLE_SURFACE && (partAttributes.GetMesh() || partAttributes.GetOutlineMesh()))
    {
        // With both meshes switched on the element mesh is drawn and the outline is not. Indices,
        // short indices and highest index must all be taken from the same mesh.
        const bool bElementMesh = partAttributes.GetMesh();
        zvl::Array<unsigned int>* pMeshIndices = bElementMesh ? pIFS->elementMeshIndices() : pIFS->outlineMeshIndices();
        zvl::Array<unsigned short>* pMeshIndicesUShort =
            bElementMesh ? pIFS->elementMeshIndicesUShort() : pIFS->outlineMeshIndicesUShort();
        const unsigned long ulMeshMax =
            bElementMesh ? pIFS->elementMeshMaxVertexIndex() : pIFS->outlineMeshMaxVertexIndex();
        // The colour comes from the frame set's attributes, unlike lineColor, so the mesh stands
        // apart from the part's own lines.
        const KRByteColor meshColor = pFrameSet->GetAttributes().GetMeshColor();
        const int iMeshLineWidth = partAttributes.GetMeshLineWidth();
        if (bBatching)
        {
            // If line elements of geometry id 3 were handed over split-only, the surface mesh goes
            // in as 3 + 99999902 = 99999905. It has no texture coordinates, so it keeps the plain
            // mesh colour even over fringes.
            if (bVisible && KRPartZvlPartsHasIndices(pMeshIndices))
                pOptimizer->AddLinesPart(
                    bSplitOnly, m_iPartIndex,
                    KRPartZvlPartsRaisedIdentity(identity, bLinesHandedOver && bSplitOnly,
                                                 kZvlPartsSurfaceMeshIdentityRaise),
                    pTriVertices, pMeshIndices, nullptr, transform.p(), meshColor, iMeshLineWidth, false, false,
                    fVisualPriority, bDisplaced);
        }
        else if (pMeshIndices && pEffectFactory)
        {
            zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
            // Shares the surface's vertices and box, so the lines lie exactly on the triangles
            // they outline.
            geo->setVertexArray(pTriVertices, triBox);
            // Limited in the same way as in CreateZvlPart, because an unsigned long may hold more
            // than the index range can.
            const unsigned int uMax = static_cast<unsigned int>(ulMeshMax > UINT_MAX ? UINT_MAX : ulMeshMax);
            if (pMeshIndicesUShort)
            {
                zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(zvl::PT_LINES);
                set->setIndicesWithRange(pMeshIndicesUShort, 0, uMax);
                geo->addPrimitiveSet(set.p());
            }
            else
            {
                zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_LINES);
                set->setIndicesWithRange(pMeshIndices, 0, uMax);
                geo->addPrimitiveSet(set.p());
            }
            // This drawable is not made by CreateZvlPart, so the undisplaced vertices and the
            // stored box have to be set here too. Without them the mesh would not follow the
            // animated surface.
            if (pFrameSet->GetShaderBasedModeShapeAnimationActive())
            {
                geo->setVertexAttribute("a_undispVertex", pVertices->undisplacedTrianglesVertexArray.p());
                KRPartZvlPartsUseStoredBox(*this, geo.p());
            }
            geo->setRenderMode(bUseVBOs ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);

            zvl::ref<zvl::Effect> effect = pEffectFactory->createNormalLines(KRRGBColor(meshColor), iMeshLineWidth);
            // Set after the effect is created so that this depth state is the one in force: a line
            // at the same depth as its surface still passes.
            effect->setRenderState(new zvl::RenderStateDepth(true, kZvlPartsMeshDepthFunction, true));
            if (pFrameSet->IsAnyClippingActive() && pFrameSet->GetSharedClippingUniformSet())
                effect->setUniformsFromUniformSet(*pFrameSet->GetSharedClippingUniformSet());

            zvl::ref<zvl::Part> part = new zvl::Part;
            SetPartName(part.p(), "meshPart");
            part->setDrawable(geo.p());
            part->setEffect(effect.p());
            part->setTransform(transform.p());
            part->updateBoundingBox();
            // Added under a type of its own, which keeps it apart from LINES when the bundle is
            // searched by type.
            m_vizPartBundle.addPart(part.p(), KRVizPartBundle::MESH);
        }
    }

    // ---- vector glyphs ----
    if (partAttributes.GetVectors() && m_apVectors.GetSize() > 0)
        KRPartZvlPartsAddVectors(*this, pFrameSet, transform.p(), pFringeLegend, iNumVisibleVectors);

    // ---- contour lines ----
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    // Testing m_pContourLines here meets the precondition of KRPartZvlPartsAddContourLines. An iID
    // of -1 means that the generator has no contour result selected.
    if (scalarAttributes.GetContourLines() && m_pContourLines && pGenerator &&
        pGenerator->GetContourLinesResultID().iID != -1)
        KRPartZvlPartsAddContourLines(*this, pFrameSet, transform.p());

    // ---- source info, hints, fixed-function clipping ----
    UpdateSourceInfoInZvlParts();
    // Runs once all parts of this build are in the bundle, so mesh, vector and contour parts are
    // within its reach as well.
    UpdateVisualHintsInZvlParts(*pFrameSet, *pAttributes);
    // Without shader programs there are no clipping uniforms to act on, so the clip planes are set
    // as a render state on the parts. With shaders the effects carry the shared clipping uniforms
    // instead.
    if (!pFrameSet->GetShaderProgramFactory() && pFrameSet->GetOpenGLCapabilities().supportsFixedFunction())
        m_vizPartBundle.setRenderStateOnParts(pFrameSet->GetSharedRenderStateClipPlanes_FF());

    // The undeformed overlay goes with displaced parts only.
    if (pFrameSet->GetAttributes().GetUndeformedModel() && bDisplaced && GetDisplacedNodes())
        UpdateZvlPartsForUndeformedModel(pFrameSet, pAttributes, pReusePart);
    else
        m_undeformedVizPartBundle.removeAllParts();
    // True says that the inputs were there and the bundle was rebuilt; it can still be empty, for
    // instance when all geometry went to the optimizer.
    return true;
}
