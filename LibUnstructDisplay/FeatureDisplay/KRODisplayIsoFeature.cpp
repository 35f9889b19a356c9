/*
 * Builds and refreshes the render parts of isosurfaces and isovolumes with one template, whose
 * differences sit in a constant table and in small overloads picked by attribute or parameter
 * type. UpdateZvlParts is the full build: the geometry of each result first, then image
 * coordinates, bounding boxes, effects, source info, hints and fixed-function clipping. Two maps
 * keyed by result pointer tie that build to the later steps, which use them to restyle, recolour
 * or pick without new geometry. QuickUpdate chooses between such a refresh in place and the full
 * build. The maps must be emptied before the results are deleted.
 */
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"

#include "KROColorLegend.h"
#include "DisplayParts/KROContourLineDrawable.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "FeatureDisplay/KRODisplayFeatureStyle.h"
#include "FeatureDisplay/KRODisplayFeatureVectors.h"
#include "Features/KROFeatureDrawStyle.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "DisplayParts/KROPartContourLines.h"
#include "Foundation/KRORealArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "KROTextureAttributes.h"
#include "Foundation/KROVectorArray.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "KROZvlPartSourceInfo.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlDrawable.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"
#include "zvlUniformSet.h"

#include <string>

namespace {

// What sets an isovolume apart from an isosurface.
struct KRDisplayIsoFeatureKind
{
    KREntityType entityType;
    const char* pszSurfaceWord;  // "Surface" or "Volume"
    const char* pszMeshPrefix;   // "Isosurface " or "Isovolume "
    bool bContourLines;
    // Vectors only with a set map-vector id, and clipped like the surfaces.
    bool bVectorsNeedMapID;
    bool bVectorsClipped;
    // The contour lines push the surfaces back as the meshes do.
    bool bContourOffset;
    // Fixed-function clipping only where the capabilities support it.
    bool bFFNeedsSupport;
};

// The values go by position: all five flags are true for isosurfaces and false for isovolumes. A
// flag inserted between the others would shift the later values without a compile error, since
// they are all bool.
constexpr KRDisplayIsoFeatureKind kIsoSurfaceKind{KR_ISO_SURFACE, "Surface", "Isosurface ", true, true, true, true, true};
constexpr KRDisplayIsoFeatureKind kIsoVolumeKind{KR_ISO_VOLUME, "Volume", "Isovolume ", false, false, false, false, false};

// Only the pointer's type counts and it is never dereferenced, so members without an attributes
// object pass a typed null.
const KRDisplayIsoFeatureKind& IsoFeatureKind(const KRIsoSurfaceAttributes*) { return kIsoSurfaceKind; }
const KRDisplayIsoFeatureKind& IsoFeatureKind(const KRIsoVolumeAttributes*) { return kIsoVolumeKind; }

bool IsoFeatureShowsSurface(const KRIsoSurfaceAttributes& attributes) { return attributes.GetShowSurface(); }
bool IsoFeatureShowsSurface(const KRIsoVolumeAttributes& attributes) { return attributes.GetShowVolume(); }

// Whether the attributes project a texture image (filled into pTexture).
bool IsoFeatureTexture(const KRIsoSurfaceAttributes&, KRTextureAttributes*) { return false; }
// On false pTexture stays as it came in, so callers may read it only after true.
bool IsoFeatureTexture(const KRIsoVolumeAttributes& attributes, KRTextureAttributes* pTexture)
{
    if (!attributes.UseTextureMapping())
        return false;
    attributes.GetTextureAttributes(pTexture);
    return true;
}
bool IsoFeatureEnvironmentMapping(const KRIsoSurfaceAttributes&) { return false; }
bool IsoFeatureEnvironmentMapping(const KRIsoVolumeAttributes& attributes) { return attributes.GetEnvironmentMapping(); }

KRResultID IsoFeatureContourLinesID(const KRIsoSurfaceParameters& parameters) { return parameters.GetContourLinesID(); }
// Callers test the kind's contour flags before they ask for this id, so nothing depends on the
// default value.
KRResultID IsoFeatureContourLinesID(const KRIsoVolumeParameters&) { return KRResultID(); }

// "Iso ID: <id>, FER: <index> : <what>"
std::string IsoFeaturePartName(int iID, int iIndex, const std::string& sWhat)
{
    // Id 3, index 0 and "Surface lines" give "Iso ID: 3, FER: 0 : Surface lines".
    return "Iso ID: " + std::to_string(iID) + ", FER: " + std::to_string(iIndex) + " : " + sWhat;
}

// The result's own transformation as a transform, or null for the identity.
zvl::ref<zvl::Transform> IsoFeatureTransform(const KRFeatureExtractionResult& result)
{
    // Null spares the part a transform that does nothing. Otherwise each call makes a new one, so
    // the surface, lines and mesh parts of a result do not share it.
    if (result.transformationMatrix.isIdentity())
        return nullptr;
    zvl::ref<zvl::Transform> transform(new zvl::Transform);
    transform->setLocalTransform(result.transformationMatrix);
    return transform;
}

} // namespace

// Afterwards both part lookups return null, so Pick has no surface to test until UpdateZvlParts
// has built parts again.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::ClearAll()
{
    // The maps are keyed by the results about to go.
    m_surfaceParts.clear();
    m_surfaceLinesParts.clear();
    Base::DeleteResults();
}

// The pointer is borrowed from the map's reference. A caller that wants the part beyond the next
// build must take a reference of its own.
template <class TParams, class TAttributes>
zvl::Part* KRDisplayIsoFeature<TParams, TAttributes>::GetSurfacePart(const KRFeatureExtractionResult* pResult) const
{
    const auto it = m_surfaceParts.find(pResult);
    return it != m_surfaceParts.end() ? it->second.p() : nullptr;
}

template <class TParams, class TAttributes>
zvl::Part* KRDisplayIsoFeature<TParams, TAttributes>::GetSurfaceLinesPart(
    const KRFeatureExtractionResult* pResult) const
{
    const auto it = m_surfaceLinesParts.find(pResult);
    return it != m_surfaceLinesParts.end() ? it->second.p() : nullptr;
}

// Tests every result that has a surface part and joins the answers, without stopping at the first
// hit. All tests write to the same pPickResult, so choosing between several hits is left to the
// results' own pick functions.
template <class TParams, class TAttributes>
bool KRDisplayIsoFeature<TParams, TAttributes>::Pick(const zvl::Ray& ray, KRPickResult* pPickResult) const
{
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(static_cast<const TAttributes*>(nullptr));
    const unsigned char ubEntityType = static_cast<unsigned char>(kind.entityType);
    bool bHit = false;
    int iTriangleOffset = 0;
    for (int i = 0; i < this->m_apResults.GetSize(); ++i)
    {
        const KRFeatureExtractionResult* pResult = this->m_apResults[i];
        if (!pResult)
            continue;
        if (const zvl::Part* pSurface = GetSurfacePart(pResult))
        {
            // The style of the last build counts, not the present attributes, because the part's
            // drawable was made for it. A line drawable has no triangles to hit, so the result's
            // source triangles stand in.
            if (KRDisplayFeatureStyle::IsLineStyle(m_iBuildDrawStyle))
                bHit |= pResult->PickSourceTriangles(ray, pPickResult, ubEntityType, iTriangleOffset);
            else
                bHit |= pResult->Pick(pSurface->drawable(), ray, pPickResult, ubEntityType, iTriangleOffset);
        }
        // Three indices make one triangle: after a first result with 300 indices the second starts
        // at 100. The offset also grows for results without a surface part, so that triangle
        // numbers do not depend on what is shown.
        if (pResult->trianglesIndices)
            iTriangleOffset += static_cast<int>(pResult->trianglesIndices->size() / 3);
    }
    return bHit;
}

// Every build starts from empty lists and maps, so an invisible feature ends with no parts at all.
// The asserts come before the clearing: without a frame set or effect factory the previous parts
// stay.
template <class TParams, class TAttributes>
bool KRDisplayIsoFeature<TParams, TAttributes>::UpdateZvlParts(KRFrameSet* pFrameSet, const TAttributes& attributes)
{
    ZVL_ASSERT_RETURN(pFrameSet, true);
    ZVL_ASSERT_RETURN(pFrameSet->GetEffectFactory(), true);
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(&attributes);

    this->m_mainParts->removeAllParts();
    this->m_lineParts->removeAllParts();
    m_surfaceParts.clear();
    m_surfaceLinesParts.clear();
    m_iBuildDrawStyle = attributes.GetDrawStyle();
    if (!attributes.GetVisible())
        return true;

    // A negative id means no mapped scalar, and the drawables are then made without a legend. A
    // dirty legend is regenerated here, before any drawable is made from it.
    KRColorLegend* pLegend = nullptr;
    const KRResultID mapScalarID = this->m_computedParameters.GetMapScalarID();
    if (mapScalarID.iID >= 0)
    {
        pLegend = pFrameSet->GetColorLegend(KRLegendType(0), mapScalarID);
        ZVL_ASSERT(pLegend);
        if (pLegend && pLegend->GetDirty())
            pLegend->Generate();
    }
    const bool bVBO = pFrameSet->GetUseVBOs();
    const int iStyle = m_iBuildDrawStyle;

    // The index in the part names is the place in the result array with null entries counted: if
    // entry 1 is null, the parts are named FER: 0 and FER: 2.
    for (int i = 0; i < this->m_apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = this->m_apResults[i];
        if (!pResult)
            continue;
        if (IsoFeatureShowsSurface(attributes))
        {
            zvl::ref<zvl::DrawableGeo> surface =
                KRDisplayFeatureStyle::CreateSurfaceDrawable(pResult, iStyle, pLegend, bVBO);
            // Without a drawable there is no map entry either, so GetSurfacePart returns null for
            // this result and the later steps pass it over.
            if (surface)
            {
                zvl::ref<zvl::Part> part(new zvl::Part);
                part->setDrawable(surface.p());
                part->setTransform(IsoFeatureTransform(*pResult).p());
                part->setName(IsoFeaturePartName(this->GetID(), i, kind.pszSurfaceWord));
                this->m_mainParts->addPart(part.p());
                m_surfaceParts[pResult] = part;
            }
            // The result's own lines are asked for in every draw style and get a separate part,
            // which can exist without a surface part.
            zvl::ref<zvl::DrawableGeo> lines = pResult->CreateLinesDrawableGeo(pLegend, bVBO);
            if (lines)
            {
                zvl::ref<zvl::Part> part(new zvl::Part);
                part->setDrawable(lines.p());
                part->setTransform(IsoFeatureTransform(*pResult).p());
                part->setName(IsoFeaturePartName(this->GetID(), i, std::string(kind.pszSurfaceWord) + " lines"));
                this->m_mainParts->addPart(part.p());
                m_surfaceLinesParts[pResult] = part;
            }
            if (KRDisplayFeatureStyle::IsMeshStyle(iStyle))
                AddMeshPart(pFrameSet, pResult, iStyle);
        }
        // Vectors and contour lines do not depend on the surface being shown. An isosurface needs
        // vector data and a set id, an isovolume the data alone.
        if (pResult->pDataVec && (!kind.bVectorsNeedMapID || this->m_computedParameters.GetMapVectorID().iID >= 0))
            AddVectorPart(pFrameSet, pResult, i, pLegend);
        if (kind.bContourLines && pResult->pDataContour && IsoFeatureContourLinesID(this->m_computedParameters).iID >= 0)
            AddContourLinesPart(pFrameSet, pResult, i);
    }
    // The image coordinates need the finished surface parts with their fringe coordinates already
    // in place, so this cannot move into the loop above the point where a part enters the map.
    ProjectTextureImage(attributes);
    this->m_mainParts->updateBoundingBoxesRecursive();

    // Effects come before the fixed-function clipping, which puts its state on the effects the
    // parts hold; in the reverse order the new effects would replace those with the clip planes.
    UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZvlParts();
    UpdateVisualHintsInZvlParts(attributes);
    UpdateFFClipingRenderState(pFrameSet);
    return true;
}

template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::ProjectTextureImage(const TAttributes& attributes)
{
    KRTextureAttributes texture;
    // With environment mapping the vertices get no projected image coordinates, even if an image
    // is set.
    if (!IsoFeatureTexture(attributes, &texture) || IsoFeatureEnvironmentMapping(attributes))
        return;
    for (const auto& entry : m_surfaceParts)
    {
        zvl::DrawableGeo* pGeo = entry.second ? entry.second->drawable() : nullptr;
        // Fringe coordinates win over the image; line drawables have no
        // normals to project by.
        if (!pGeo || pGeo->textureCoordArray().notNull() || pGeo->normalArray().isNull() ||
            pGeo->vertexArray().isNull() || pGeo->normalArray()->size() != pGeo->vertexArray()->size())
            continue;
        // One coordinate is made per vertex from its position and normal, hence the test for equal
        // array sizes. Since parts with coordinates are skipped, calling this again changes
        // nothing on them; new image settings need the old coordinates cleared or the parts
        // rebuilt.
        pGeo->setTextureCoordArray(
            texture.CreateVertexTextureCoordinates(*pGeo->vertexArray(), *pGeo->normalArray()).p());
    }
}

// Mesh parts go to m_lineParts and into neither map, so the restyling steps do not reach them.
// Their effect and transform are therefore complete here and last until the next build.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::AddMeshPart(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult,
                                                            int iDrawStyle)
{
    zvl::ref<zvl::DrawableGeo> mesh = KRDisplayFeatureStyle::CreateMeshDrawable(pResult, iDrawStyle);
    if (!mesh)
        return;
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(static_cast<const TAttributes*>(nullptr));
    zvl::ref<zvl::Effect> effect = KRDisplayFeatureStyle::CreateMeshEffect(pFrameSet);
    zvl::ref<zvl::Part> part(new zvl::Part);
    part->setDrawable(mesh.p());
    part->setTransform(IsoFeatureTransform(*pResult).p());
    part->setName(std::string(kind.pszMeshPrefix) + KRDisplayFeatureStyle::MeshWord(iDrawStyle) + " ID: " +
                  std::to_string(this->GetID()));
    part->setEffect(effect.p());
    // UpdateZvlParts refreshes the boxes of m_mainParts only, so a part in the mesh list has to do
    // it itself.
    part->updateBoundingBox();
    this->m_lineParts->addPart(part.p());
}

// A glyph part is in neither map, so its effect and source info are set here. Its bounding box is
// left to the recursive update at the end of the build, as the part joins m_mainParts.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::AddVectorPart(KRFrameSet* pFrameSet, KRFeatureExtractionResult* pResult,
                                                              int iIndex, KRColorLegend* pLegend)
{
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(static_cast<const TAttributes*>(nullptr));
    const KRDisplayFeatureVectors::Glyphs glyphs =
        KRDisplayFeatureVectors::Create(pFrameSet, pResult, this->m_computedParameters.GetMapVectorID(), pLegend);
    if (!glyphs.bSettings)
        return;
    zvl::ref<zvl::Effect> effect(new zvl::Effect);
    effect->setShaderProgram(glyphs.program.p());
    // The shared uniforms carry the clipping to the shader program. They are taken at build time
    // and only for isosurfaces; isovolume glyphs go without them.
    if (kind.bVectorsClipped && pFrameSet->IsAnyClippingActive() && pFrameSet->GetSharedClippingUniformSet())
        effect->setUniformsFromUniformSet(*pFrameSet->GetSharedClippingUniformSet());
    zvl::ref<zvl::Part> part(new zvl::Part);
    part->setDrawable(glyphs.drawable.p());
    part->setEffect(effect.p());
    // These are the same entity type, feature id and part index as on the surface parts, so a
    // glyph leads back to the same source.
    KRZvlPartSourceInfoWriter::writeCoreInfo(part.p(), kind.entityType, this->GetID(), -1, pResult->partIndex, 0);
    part->setName("Iso Vector ID: " + std::to_string(this->GetID()) + ", FER: " + std::to_string(iIndex) + " : " +
                  kind.pszSurfaceWord);
    this->m_mainParts->addPart(part.p());
}

// Reached only with contour data and a contour id of 0 or more. The legend and settings belong to
// the contour result, which may be another than the one mapped as fringes on the surface.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::AddContourLinesPart(KRFrameSet* pFrameSet,
                                                                    KRFeatureExtractionResult* pResult, int iIndex)
{
    const KRResultID contourID = IsoFeatureContourLinesID(this->m_computedParameters);
    KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), contourID);
    const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(contourID);
    ZVL_ASSERT_RETURN(pLegend && pSettings, );
    const KRContourLines& contour = pSettings->GetContourLines();
    const bool bFringes = contour.GetColorMode() == KRContourLinesColorMode(1);
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    // bFringes decides here about the effect and below whether the drawable receives the legend.
    // The two must agree, because fringe lines find their colour through the texture coordinates
    // made with that legend.
    zvl::ref<zvl::Effect> effect = bFringes
                                       ? pFactory->createScalarFringesLines(pLegend, contour.GetLineWidth())
                                       : pFactory->createNormalLines(KRRGBColor(contour.GetSingleColor()),
                                                                     contour.GetLineWidth());
    // Depth-tested like the meshes.
    effect->setRenderState(KRDisplayFeatureStyle::CreateLineDepth().p());

    KRVectorArray aVertices;
    KRRealArray afLevels;
    KRPartContourLines::ComputeContourLinesFromFeatureExtraction(pResult, *pSettings, *pLegend, &aVertices, &afLevels);
    // Fringe-coloured lines take each segment's level as texture coordinate.
    zvl::ref<zvl::DrawableGeo> drawable = KRContourLineDrawable::Create(aVertices, afLevels, bFringes ? pLegend : nullptr);
    if (!drawable)
        return;
    zvl::ref<zvl::Part> part(new zvl::Part);
    part->setDrawable(drawable.p());
    part->setEffect(effect.p());
    part->setName("Iso Contour Lines ID: " + std::to_string(this->GetID()) + ", FER: " + std::to_string(iIndex));
    part->updateBoundingBox();
    this->m_mainParts->addPart(part.p());
}

// Makes one set of effects and shares it among the parts in both maps, so a state set on one
// part's effect shows on all parts that share it. Geometry is not touched, which is why
// QuickUpdate can call this alone.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet,
                                                                           const TAttributes& attributes)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, );
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(&attributes);

    const KRZvlEffectOptions options =
        KRDisplayFeatureStyle::EffectOptions(attributes.GetHighlight(), attributes.GetOpacity());

    // The condition below fills the texture attributes, and only the branch it selects reads them.
    KRTextureAttributes texture;
    zvl::ref<zvl::Effect> surface =
        IsoFeatureTexture(attributes, &texture)
            ? pFactory->createTexturedTriangles(KRRGBColor(KRByteColor::WHITE), &texture, options)
            : pFactory->createNormalTriangles(KRRGBColor(attributes.GetColor()), attributes.GetSpecularIntensity(),
                                              options);
    KRColorLegend* pLegend = nullptr;
    const KRResultID mapScalarID = this->m_computedParameters.GetMapScalarID();
    if (mapScalarID.iID >= 0)
        pLegend = pFrameSet->GetColorLegend(KRLegendType(0), mapScalarID);
    // The fringe effects for triangles and for lines are both made under the same legend test, so
    // the later checks of fringeSurface answer for fringeLines too.
    zvl::ref<zvl::Effect> fringeSurface;
    if (pLegend)
        fringeSurface = pFactory->createScalarFringesTriangles(pLegend, options);

    const int iStyle = attributes.GetDrawStyle();
    if (KRDisplayFeatureStyle::IsMeshStyle(iStyle) ||
        (kind.bContourOffset && IsoFeatureContourLinesID(this->m_computedParameters).iID >= 0))
    {
        // Lines that lie in the surface have the same depth as its triangles and would show in
        // broken pieces. The positive offset moves the filled triangles back, so that the lines
        // pass their less-or-equal depth test.
        zvl::ref<zvl::RenderStatePolygonOffset> offset(new zvl::RenderStatePolygonOffset);
        offset->configurePolygonPositiveOffset();
        surface->setRenderState(offset.p());
        if (fringeSurface)
            fringeSurface->setRenderState(offset.p());
    }
    zvl::ref<zvl::Effect> lines = pFactory->createNormalLines(KRRGBColor(attributes.GetColor()), 1);
    zvl::ref<zvl::Effect> fringeLines;
    if (pLegend)
        fringeLines = pFactory->createScalarFringesLines(pLegend, 1);

    const bool bLineStyle = KRDisplayFeatureStyle::IsLineStyle(iStyle);
    // Null while no clipping is active; the effects requested on this call then receive no
    // clipping uniforms.
    zvl::UniformSet* pClipping =
        pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr;
    for (const auto& entry : m_surfaceParts)
    {
        const KRFeatureExtractionResult* pResult = entry.first;
        zvl::Part* pPart = entry.second.p();
        ZVL_ASSERT(pResult && pPart);
        if (!pResult || !pPart)
            continue;
        // The choice is made per result: one with scalars gets fringes while its neighbour without
        // them gets the plain or textured effect. The line styles take line effects, as their
        // drawables hold lines.
        if (pResult->pDataScl && fringeSurface)
            pPart->setEffect(bLineStyle ? fringeLines.p() : fringeSurface.p());
        else
            pPart->setEffect(bLineStyle ? lines.p() : surface.p());
        // The 0 matters on a quick update: it takes the transparent priority back from a part that
        // has become opaque.
        pPart->setPriority(options.transparent() ? KRDisplayFeatureStyle::TransparentPriority() : 0);
        if (pClipping && pPart->effect())
            pPart->effect()->setUniformsFromUniformSet(*pClipping);
    }
    for (const auto& entry : m_surfaceLinesParts)
    {
        const KRFeatureExtractionResult* pResult = entry.first;
        zvl::Part* pPart = entry.second.p();
        ZVL_ASSERT(pResult && pPart);
        if (!pResult || !pPart)
            continue;
        // These parts hold lines in every draw style, so the style is not asked here.
        pPart->setEffect(pResult->pDataScl && fringeSurface ? fringeLines.p() : lines.p());
    }
}

// Both maps hold the result as key, which supplies the part index. Glyph parts are in neither map
// and get their info in AddVectorPart.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::UpdateSourceInfoInZvlParts()
{
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(static_cast<const TAttributes*>(nullptr));
    for (const PartMap* pMap : {&m_surfaceParts, &m_surfaceLinesParts})
    {
        for (const auto& entry : *pMap)
        {
            ZVL_ASSERT(entry.first && entry.second);
            if (entry.first && entry.second)
                KRZvlPartSourceInfoWriter::writeCoreInfo(entry.second.p(), kind.entityType, this->GetID(), -1,
                                                         entry.first->partIndex, 0);
        }
    }
}

// Both flags are written each time, false included, so that ending a highlight or raising the
// opacity clears the old hint without a rebuild.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::UpdateVisualHintsInZvlParts(const TAttributes& attributes)
{
    const bool bTransparent = KRDisplayFeatureStyle::IsTransparent(attributes.GetOpacity());
    for (const auto& entry : m_surfaceParts)
    {
        zvl::Part* pPart = entry.second.p();
        if (!pPart)
            continue;
        pPart->setVisualHintFlag(zvl::Part::HALO, attributes.GetHighlight());
        pPart->setVisualHintFlag(zvl::Part::TRANSPARENCY, bTransparent);
    }
}

template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::UpdateFFClipingRenderState(KRFrameSet* pFrameSet)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(static_cast<const TAttributes*>(nullptr));
    // With a shader program factory the clip planes reach the effects as uniforms, and this
    // fixed-function state is not used.
    if (pFrameSet->GetShaderProgramFactory())
        return;
    if (kind.bFFNeedsSupport && !pFrameSet->GetOpenGLCapabilities().supportsFixedFunction())
        return;
    zvl::RenderStateClipPlanes_FF* pClipPlanes = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    // The lists are walked instead of the maps, so that meshes, glyphs and contour lines are
    // reached as well. All effects get the same shared state object, and a part without an effect
    // is passed over.
    for (zvl::ModelBasicList* pList : {this->m_mainParts.p(), this->m_lineParts.p()})
    {
        for (size_t i = 0; i < pList->partCount(); ++i)
        {
            zvl::Part* pPart = pList->part(i);
            ZVL_ASSERT(pPart);
            if (pPart && pPart->effect())
                pPart->effect()->setRenderState(pClipPlanes);
        }
    }
}

template <class TParams, class TAttributes>
bool KRDisplayIsoFeature<TParams, TAttributes>::UpdateScalarTextureCoordinates(const KRColorLegend* pLegend)
{
    // This clears more than the loop below restores: fringe-coloured contour lines lose their
    // coordinates here too. QuickUpdate therefore rebuilds when there is a contour id and comes
    // here only without one.
    for (size_t i = 0; i < this->m_mainParts->partCount(); ++i)
    {
        zvl::Part* pPart = this->m_mainParts->part(i);
        ZVL_ASSERT(pPart);
        if (zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr)
            pGeo->setTextureCoordArray(nullptr);
    }
    if (!pLegend)
        return true;
    for (int i = 0; i < this->m_apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = this->m_apResults[i];
        if (!pResult)
            continue;
        // One part per result: the surface part, else the surface-lines part.
        const zvl::Part* pPart = GetSurfacePart(pResult);
        if (!pPart)
            pPart = GetSurfaceLinesPart(pResult);
        zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
        if (!pGeo)
            continue;
        // A result without mapped scalars is left with no coordinates, in keeping with the
        // effects, which give it no fringes.
        pGeo->setTextureCoordArray(pResult->pDataScl ? pResult->CreateTextureCoordinates(pLegend, pGeo).p() : nullptr);
    }
    return true;
}

// Takes the cheapest path that still gives a right picture: effects and hints for part settings,
// coordinates and effects for a legend change, and the full build for the rest.
template <class TParams, class TAttributes>
void KRDisplayIsoFeature<TParams, TAttributes>::QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet,
                                                            const TAttributes& attributes)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    const KRDisplayIsoFeatureKind& kind = IsoFeatureKind(&attributes);
    if (task == KR_QUICK_UPDATE_PART_SETTINGS)
    {
        // The drawables stay as built, so a new draw style or a change of visibility is not
        // carried out by this task.
        UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
        UpdateVisualHintsInZvlParts(attributes);
        return;
    }
    // Every task not named here ends in the full build, so one added later is covered without a
    // change.
    if (task != KR_QUICK_UPDATE_LEGEND)
    {
        UpdateZvlParts(pFrameSet, attributes);
        return;
    }
    // Contour lines need new geometry, and the rebuild refreshes everything
    // else too; otherwise the fringe coordinates and effects change in place.
    if (kind.bContourLines && IsoFeatureContourLinesID(this->m_computedParameters).iID >= 0)
    {
        UpdateZvlParts(pFrameSet, attributes);
        return;
    }
    // Without a legend for the mapped scalar there are no fringes to refresh, and the parts stay
    // untouched.
    if (KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), this->m_computedParameters.GetMapScalarID()))
    {
        // The coordinates and the fringe effects below are both made from the legend, so it has to
        // be current first.
        if (pLegend->GetDirty())
            pLegend->Generate();
        UpdateScalarTextureCoordinates(pLegend);
        // The refresh drops the image's coordinates of parts without fringes.
        ProjectTextureImage(attributes);
        UpdateZvlEffectsOnGeometry(pFrameSet, attributes);
    }
}

// The member templates are defined in this source file and not in the header, so other files can
// link only against the kinds instantiated here. A third kind needs its own line, a
// KRDisplayIsoFeatureKind entry and its overloads of the helpers at the top.
template class KRDisplayIsoFeature<KRIsoSurfaceParameters, KRIsoSurfaceAttributes>;
template class KRDisplayIsoFeature<KRIsoVolumeParameters, KRIsoVolumeAttributes>;
