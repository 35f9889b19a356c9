/*
 * Builds the render parts of one cut surface from its computed parameters and sampled results, and
 * answers range and pick queries from the same data. The parameters and the results in
 * m_cutSurface have to be in place before UpdateZvlParts runs, since it turns nodes and faces into
 * arrays stored in m_cutSurface and makes the drawables from those. AppendVisiblePartsToModel and
 * Pick then work on what the last build left behind, so a change of attributes shows in neither
 * until the next build.
 */
#include "FeatureDisplay/KRODisplayCutSurface.h"

#include "KROColorLegend.h"
#include "Features/KROCutSurfaceAttributes.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "FeatureDisplay/KRODisplayFeatureStyle.h"
#include "FeatureDisplay/KRODisplayFeatureVectors.h"
#include "Features/KROFeatureDrawStyle.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROIFSConverter.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORange.h"
#include "KROTextureAttributes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "KROZvlPartSourceInfo.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "zvlAssert.h"
#include "zvlDrawable.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"

#include <string>

KRDisplayCutSurface::KRDisplayCutSurface() = default;

KRDisplayCutSurface::~KRDisplayCutSurface() = default;

// From here on GetID, the range queries and the next build all answer from this copy; the parts
// already built are not touched.
void KRDisplayCutSurface::SetComputedParameters(const KRCutSurfaceParameters& parameters)
{
    ZVL_ASSERT(parameters.GetID() >= 0);
    m_computedParameters = parameters;
}

bool KRDisplayCutSurface::GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRDataPartScalarResult* pData = m_cutSurface.pDataScl;
    // The id is compared so that the range of one result is never reported for another. On false
    // pMinMax is left as it was. It is not reset on success either, so a caller can gather several
    // surfaces: a range of 0 to 5 merged with a surface of 3 to 9 becomes 0 to 9.
    if (!(m_computedParameters.GetMapScalarID() == id) || !pData || !pData->GetMinMax().IsValid(false))
        return false;
    pMinMax->Update(pData->GetMinMax(), false);
    return true;
}

bool KRDisplayCutSurface::GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRDataPartVectorResult* pData = m_cutSurface.pDataVec;
    // Keyed on the vector id alone, so a surface that maps both a scalar and a vector answers the
    // two queries independently.
    if (!(m_computedParameters.GetMapVectorID() == id) || !pData || !pData->GetVectorMinMax().IsValid(false))
        return false;
    pMinMax->Update(pData->GetVectorMinMax(), false);
    return true;
}

void KRDisplayCutSurface::AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const
{
    ZVL_ASSERT_RETURN(pModel, );
    for (zvl::Part* pPart : {m_surfacePart.p(), m_meshPart.p(), m_vectorPart.p()})
    {
        // Null is a normal state here: a hidden surface has no parts at all, and one without
        // vectors has no vector part.
        if (pPart)
            pModel->addPart(pPart);
    }
}

// The mesh is built inside the surface step, so switching the surface off drops the mesh too,
// while the vectors depend only on their own switch and data. The result is true on every path and
// says nothing about whether a part was made.
bool KRDisplayCutSurface::UpdateZvlParts(KRFrameSet* pFrameSet, const KRCutSurfaceAttributes& attributes)
{
    ZVL_ASSERT_RETURN(pFrameSet, true);
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, true);

    // Dropped before the visibility test, so that a hidden surface leaves nothing to append and
    // Pick finds no drawable. The checks above return earlier and keep the old parts.
    m_vectorPart = nullptr;
    m_surfacePart = nullptr;
    m_meshPart = nullptr;
    m_surfaceDrawable = nullptr;
    // Kept for Pick, which has to know what kind of geometry m_surfaceDrawable holds even if the
    // attributes change afterwards.
    m_iBuildDrawStyle = attributes.GetDrawStyle();
    if (!attributes.GetVisible())
        return true;

    // Geometry: the nodes as vertices, the face set fanned into triangles
    // (each remembering its polygon) and its segments.
    KRFeatureExtractionResult& result = m_cutSurface;
    // Created even without nodes, so the result gets an empty array instead of keeping the
    // vertices of an earlier build.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>);
    if (const KRNodes* pNodes = m_computedParameters.GetNodes())
    {
        const int nNodes = pNodes->GetNumNodes();
        vertices->resize(static_cast<size_t>(nNodes));
        // Node i becomes vertex i; the order must stay, because the face set's indices are used on
        // this array unchanged.
        for (int i = 0; i < nNodes; ++i)
            (*vertices)[static_cast<size_t>(i)] = KRZvlConvertApi::toVec3f(pNodes->Get(i));
    }
    result.SetVertexArray(vertices.p());
    // m_cutSurface outlives the build, so without this reset parameters that have no face set
    // would leave old indices pointing into the new vertices.
    result.trianglesIndices = nullptr;
    result.trianglesSourceElementIndices = nullptr;
    result.linesIndices = nullptr;
    if (const KRIFS* pIFS = m_computedParameters.GetIFS())
    {
        const KRIFSConverter converter(*pIFS);
        // Filled with one polygon index per triangle: a quad followed by a triangle gives three
        // triangles with the sources 0, 0, 1. It is attached only when triangles came out, so both
        // arrays are set or both are null.
        zvl::ref<zvl::Array<unsigned int>> polygons(new zvl::Array<unsigned int>);
        result.trianglesIndices = converter.generateTriangles(polygons.p());
        if (result.trianglesIndices)
            result.trianglesSourceElementIndices = polygons;
        result.linesIndices = converter.generateLines();
    }
    // The vertices stay in the surface's own coordinates. Surface, mesh and vector parts share
    // this one transform object, so they cannot drift apart.
    zvl::ref<zvl::Transform> transform(new zvl::Transform);
    transform->setLocalTransform(KRZvlConvertApi::toMat4d(m_computedParameters.GetTransformationMatrix()));

    KRColorLegend* pLegend = nullptr;
    const KRResultID mapScalarID = m_computedParameters.GetMapScalarID();
    // A negative id means no scalar is mapped; the legend then stays null and the surface falls
    // back to a texture or a plain colour.
    if (mapScalarID.iID >= 0)
    {
        pLegend = pFrameSet->GetColorLegend(KRLegendType(0), mapScalarID);
        ZVL_ASSERT(pLegend);
        // Has to happen before the drawable and the effects below are created from the legend.
        if (pLegend && pLegend->GetDirty())
            pLegend->Generate();
    }
    // Only the triangle effects take these options; the line effects below are created without
    // them.
    const KRZvlEffectOptions options =
        KRDisplayFeatureStyle::EffectOptions(attributes.GetHighlight(), attributes.GetOpacity());
    const int iStyle = m_iBuildDrawStyle;
    const std::string sID = std::to_string(GetID());

    if (attributes.GetShowSurface())
    {
        m_surfacePart = new zvl::Part;
        m_surfaceDrawable =
            KRDisplayFeatureStyle::CreateSurfaceDrawable(&result, iStyle, pLegend, pFrameSet->GetUseVBOs());
        m_surfacePart->setDrawable(m_surfaceDrawable.p());

        // A legend alone is not enough: when a scalar is mapped but no values were sampled, the
        // surface is coloured as if nothing were mapped.
        const bool bFringes = pLegend && result.pDataScl;
        zvl::ref<zvl::Effect> effect;
        // The order sets the precedence: line styles first, then fringes, then the texture image,
        // then the plain colour. A filled surface with both a mapped scalar and an image therefore
        // shows the fringes, and a line style never uses the image.
        if (KRDisplayFeatureStyle::IsLineStyle(iStyle))
        {
            effect = bFringes ? pFactory->createScalarFringesLines(pLegend, 1)
                              : pFactory->createNormalLines(KRRGBColor(attributes.GetColor()), 1);
        }
        else if (bFringes)
        {
            effect = pFactory->createScalarFringesTriangles(pLegend, options);
        }
        else if (KRRGBImage* pImage = attributes.GetTextureImage())
        {
            KRTextureAttributes texture;
            texture.SetProjectedImage(pImage, false);
            effect = pFactory->createTexturedTriangles(KRRGBColor(KRByteColor::WHITE), &texture, options);
            zvl::DrawableGeo* pGeo = m_surfaceDrawable.p();
            // Projected along the normals: only a drawable with one per vertex.
            if (pGeo && pGeo->vertexArray() && pGeo->normalArray() &&
                pGeo->normalArray()->size() == pGeo->vertexArray()->size())
                pGeo->setTextureCoordArray(
                    texture.CreateVertexTextureCoordinates(*pGeo->vertexArray(), *pGeo->normalArray()).p());
        }
        else
        {
            effect = pFactory->createNormalTriangles(KRRGBColor(attributes.GetColor()), 0.5f, options);
        }
        m_surfacePart->setEffect(effect.p());
        m_surfacePart->setTransform(transform.p());
        m_surfacePart->setName("Cut surface ID: " + sID + " : Surface");
        if (KRDisplayFeatureStyle::IsMeshStyle(iStyle) && effect)
        {
            // The mesh lies on top of the surface.
            zvl::ref<zvl::RenderStatePolygonOffset> offset(new zvl::RenderStatePolygonOffset);
            // Faces and mesh lines share the same positions and so nearly the same depth; pushing
            // the faces back lets the lines win instead of flickering through.
            offset->configurePolygonPositiveOffset();
            effect->setRenderState(offset.p());
        }
        KRZvlPartSourceInfoWriter::writeCoreInfo(m_surfacePart.p(), KR_CUT_SURFACE, GetID(), -1, -1, 0);
        // The same threshold decides the effect options, so an opacity of 0.9995 counts as opaque
        // for the effect, the hint and the priority alike.
        const bool bTransparent = KRDisplayFeatureStyle::IsTransparent(attributes.GetOpacity());
        m_surfacePart->setVisualHintFlag(zvl::Part::HALO, attributes.GetHighlight());
        m_surfacePart->setVisualHintFlag(zvl::Part::TRANSPARENCY, bTransparent);
        if (bTransparent)
            m_surfacePart->setPriority(KRDisplayFeatureStyle::TransparentPriority());

        if (KRDisplayFeatureStyle::IsMeshStyle(iStyle))
        {
            m_meshPart = new zvl::Part;
            // No legend is passed, so the lines are not fringed and take the frame set's mesh
            // colour from CreateMeshEffect.
            zvl::ref<zvl::DrawableGeo> mesh = iStyle == KR_FEATURE_DS_SURFACE_MESH
                                                  ? result.CreateDrawStyleLinesDrawableGeo(nullptr)
                                                  : result.CreateDrawStyleOutlineDrawableGeo(nullptr);
            if (mesh)
            {
                m_meshPart->setDrawable(mesh.p());
                m_meshPart->setTransform(transform.p());
                m_meshPart->setEffect(KRDisplayFeatureStyle::CreateMeshEffect(pFrameSet).p());
                m_meshPart->setName(std::string("Cut surface ") + KRDisplayFeatureStyle::MeshWord(iStyle) +
                                    " ID: " + sID);
                m_meshPart->updateBoundingBox();
            }
        }
    }

    if (result.pDataVec && attributes.GetShowVectors())
    {
        ZVL_ASSERT(result.pDataVec->GetResultMapping() == KRFEM_RESMAPPING_NODES);
        const KRDisplayFeatureVectors::Glyphs glyphs =
            KRDisplayFeatureVectors::Create(pFrameSet, &result, m_computedParameters.GetMapVectorID(), pLegend);
        // Without usable settings m_vectorPart stays null and nothing is appended for the vectors.
        if (glyphs.bSettings)
        {
            zvl::ref<zvl::Effect> effect(new zvl::Effect);
            effect->setShaderProgram(glyphs.program.p());
            m_vectorPart = new zvl::Part;
            m_vectorPart->setDrawable(glyphs.drawable.p());
            m_vectorPart->setTransform(transform.p());
            m_vectorPart->setEffect(effect.p());
            m_vectorPart->setName("Cut surface ID: " + sID + " - Vectors");
        }
    }
    return true;
}

bool KRDisplayCutSurface::Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const
{
    // Covers a surface that was never built, is hidden, or was built with its surface switched
    // off; vector glyphs alone cannot be picked.
    if (!m_surfaceDrawable || !m_surfacePart)
        return false;
    const unsigned char ubEntityType = static_cast<unsigned char>(KR_CUT_SURFACE);
    // A line drawable has no faces for a ray to hit, hence the detour through the source
    // triangles. The recorded style decides, as it describes the drawable that really exists.
    if (KRDisplayFeatureStyle::IsLineStyle(m_iBuildDrawStyle))
        return m_cutSurface.PickSourceTriangles(ray, pPickResult, ubEntityType, 0);
    return m_cutSurface.Pick(m_surfaceDrawable.p(), ray, pPickResult, ubEntityType, 0);
}

bool KRDisplayCutSurface::UpdateScalarTextureCoordinates(const KRColorLegend*)
{
    return true;
}
