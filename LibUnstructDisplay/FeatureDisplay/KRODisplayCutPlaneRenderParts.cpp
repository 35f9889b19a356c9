// The cutting plane's render parts: effects, source info, visual hints and
// clipping of the parts a build made.

#include "FeatureDisplay/KRODisplayCutPlane.h"

#include "KROColorLegend.h"
#include "DataModel/KROCutplaneGrid.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateDepth.h"
#include "zvlClippingUniformSetController.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlPlane.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlUniformInt.h"
#include "zvlUniformSet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Below this opacity the plane's surfaces are drawn transparent.
constexpr float kCutPlaneOpaqueOpacity = 0.999f;
// Surface parts get this priority when their options are transparent and 0 otherwise, in
// UpdateZvlEffectsOnGeometry. The line, mesh and vector parts are not given it.
constexpr int kCutPlaneTransparentPriority = 500000;
const char* const kCutPlaneClipEnabledUniform = "u_clipPlaneEnabled";
// Less or equal, so lines on the plane's surfaces are not hidden by them.
constexpr int kCutPlaneLineDepthFunction = 3;

// "u_clipPlaneEnabled" with every entry 1 but the given range, which is 0.
// Hosts and files add clipping planes freely, so the range may reach past
// the array: only entries inside it are written.
zvl::ref<zvl::UniformInt> CutPlaneClipEnabledUniform(int iFirstOff, int iEndOff)
{
    // One entry per possible clipping plane, starting at 1. The range is half open: (2, 3) clears
    // entry 2 alone, and an empty range such as (0, 0) leaves the whole array at 1.
    std::vector<int> aiEnabled(zvl::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES, 1);
    // A negative start is raised to 0 and the loop also stops at the array's end, so a count of
    // clipping planes above MAX_NUM_CLIPPING_PLANES clears the whole array and writes nothing past
    // it.
    for (int k = iFirstOff < 0 ? 0 : iFirstOff; k < iEndOff && k < static_cast<int>(aiEnabled.size()); ++k)
        aiEnabled[k] = 0;
    zvl::ref<zvl::UniformInt> uniform(new zvl::UniformInt(kCutPlaneClipEnabledUniform));
    uniform->setArray(aiEnabled.size(), aiEnabled.data());
    return uniform;
}

} // namespace

// Prepares what the part builders need for shader clipping: one uniform set for the plane's own
// geometry, one for the grid vectors, and the plane's index among the clipping planes.
// UpdateZvlParts calls it before making parts, because the builders copy uniforms out of these
// sets into their effects as they go.
void KRDisplayCutPlane::UpdateCachedClippingUniformSets(KRFrameSet* pFrameSet)
{
    // Reset before the early returns below, so that a build without clipping leaves null sets and
    // index -1 instead of values from the previous build. The users of the sets test for null, and
    // the source info tests for an index of at least 0.
    m_clippingUniformSet = nullptr;
    m_gridVectorClippingUniformSet = nullptr;
    m_iClipPlaneIndex = -1;
    ZVL_ASSERT_RETURN(pFrameSet, );
    zvl::UniformSet* pShared = pFrameSet->GetSharedClippingUniformSet();
    if (!pFrameSet->IsAnyClippingActive() || !pShared)
        return;

    // Two private copies of the shared uniforms: each may get its own enabled array below, and
    // setting that on the shared set would change clipping for its other users as well.
    m_clippingUniformSet = new zvl::UniformSet;
    m_clippingUniformSet->setUniformsFromUniformSet(*pShared);
    m_gridVectorClippingUniformSet = new zvl::UniformSet;
    m_gridVectorClippingUniformSet->setUniformsFromUniformSet(*pShared);

    // Clipping can be active while the cutting planes' own clipping is off. Both copies then keep
    // the shared uniforms as they are, and the plane index stays -1.
    const KRCutPlaneManager* pManager = pFrameSet->GetCutPlaneManager();
    if (!pManager || !pManager->IsClippingEnabled())
        return;

    const int iID = GetID();
    int nClipping = 0;
    bool bGridVectorsShown = false;
    // Counts the clipping planes in the manager's order. The index wanted is the position among
    // the planes that clip, not among all planes: if plane 0 clips, plane 1 does not and this one
    // is plane 2 and clips, the index is 1.
    for (int i = 0; i < pManager->GetNumPlanes(); ++i)
    {
        const KRCutPlaneAttributes* pAttributes = pManager->GetAttributes(i);
        const bool bClips = pAttributes && pAttributes->GetUseClipping();
        if (pManager->GetID(i) == iID && pAttributes)
        {
            if (bClips)
                m_iClipPlaneIndex = nClipping;
            const KRCutPlaneParameters* pParameters = pManager->GetParameters(i);
            // The same condition under which UpdateZvlParts asks for the grid vector part: a
            // mapped vector, a grid and the attribute switched on. Change the two together.
            bGridVectorsShown = pParameters && pParameters->GetMapVectorID().iID >= 0 && m_pGrid &&
                                pAttributes->GetShowRegGridVectors();
        }
        // Counted after the index was taken, so the index is the number of clipping planes before
        // this one.
        if (bClips)
            ++nClipping;
    }
    // The plane lies exactly in its own clipping plane, so its surfaces would be cut unpredictably
    // by it. Its own entry is switched off and the other planes still clip it.
    if (m_iClipPlaneIndex >= 0)
        m_clippingUniformSet->setUniform(CutPlaneClipEnabledUniform(m_iClipPlaneIndex, m_iClipPlaneIndex + 1).p());
    // Entries 0 to nClipping - 1, the cutting planes, are switched off for the grid vectors.
    // AddRegGridVectorPart has already tested their base points against the planes, so an arrow is
    // kept or dropped whole and is not cut in the middle.
    if (bGridVectorsShown)
        m_gridVectorClippingUniformSet->setUniform(CutPlaneClipEnabledUniform(0, nClipping).p());
}

// Makes new effects for the parts in m_surfaceParts and m_linesParts and leaves the geometry
// alone, which lets QuickUpdate call it without a rebuild. It reads the clipping set cached by the
// last build. Mesh, contour, grid line and vector parts are not in these maps and keep the effects
// they were made with.
void KRDisplayCutPlane::UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet, const KRCutPlaneAttributes& attributes)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, );

    KRZvlEffectOptions options;
    options.setHighlight(attributes.GetHighlight());
    // An opacity of 0.5 turns transparency on, while 1.0 leaves the options opaque.
    // UpdateVisualHintsInZvlParts uses the same limit, so the hint and the effect agree.
    if (attributes.GetOpacity() < kCutPlaneOpaqueOpacity)
        options.setTransparent(true, attributes.GetOpacity());

    KRRGBColor baseColor(attributes.GetColor());
    KRColorLegend* pLegend = nullptr;
    if (m_computedParameters.GetMapScalarID().iID >= 0)
        pLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_computedParameters.GetMapScalarID());
    zvl::ref<zvl::Effect> fringeSurface;
    if (pLegend)
    {
        fringeSurface = pFactory->createScalarFringesTriangles(pLegend, options);
        // With a mapped scalar, a result that has no scalar values is drawn in the legend's
        // undefined colour instead of the plane's colour, unless it has a colour of its own.
        baseColor = KRRGBColor(pLegend->GetUndefinedColor());
    }
    zvl::ref<zvl::Effect> surface =
        pFactory->createNormalTriangles(baseColor, attributes.GetSpecularIntensity(), options);

    // Pushes the filled surfaces behind the lines drawn on them.
    zvl::ref<zvl::RenderStatePolygonOffset> polygonOffset;
    const KRFeatureDrawStyle drawStyle = attributes.GetDrawStyle();
    // Any of these puts lines in the same plane as the surfaces: mesh styles, grid lines, the
    // undeformed model or contour lines. Without the offset, surface and lines would compete at
    // equal depth.
    if (drawStyle == KR_FEATURE_DS_SURFACE_MESH || drawStyle == KR_FEATURE_DS_SURFACE_OUTLINE_MESH ||
        attributes.GetShowRegGridLines() ||
        (pFrameSet->GetAttributes().GetUndeformedModel() && m_computedParameters.GetAlsoComputeForUndeformedModel()) ||
        m_computedParameters.GetContourLinesID().iID >= 0)
    {
        polygonOffset = new zvl::RenderStatePolygonOffset;
        polygonOffset->configurePolygonPositiveOffset();
        surface->setRenderState(polygonOffset.p());
        if (fringeSurface)
            fringeSurface->setRenderState(polygonOffset.p());
    }

    zvl::ref<zvl::Effect> lines = pFactory->createNormalLines(baseColor, 1);
    zvl::ref<zvl::Effect> fringeLines;
    if (pLegend)
        fringeLines = pFactory->createScalarFringesLines(pLegend, 1);
    if (m_clippingUniformSet)
    {
        // The two fringe effects are null when there is no legend, hence the test inside the loop.
        for (zvl::Effect* pEffect : {surface.p(), lines.p(), fringeSurface.p(), fringeLines.p()})
        {
            if (pEffect)
                pEffect->setUniformsFromUniformSet(*m_clippingUniformSet);
        }
    }

    const bool bLineStyle = drawStyle == KR_FEATURE_DS_LINE || drawStyle == KR_FEATURE_DS_OUTLINE;
    for (const auto& entry : m_surfaceParts)
    {
        const KRFeatureExtractionResult* pResult = entry.first;
        zvl::Part* pPart = entry.second.p();
        ZVL_ASSERT(pResult && pPart);
        if (!pResult || !pPart)
            continue;
        // Fringes need both scalar values on the result and a legend. If either is missing, the
        // result gets a plain colour below.
        if (pResult->pDataScl && fringeSurface)
        {
            pPart->setEffect(bLineStyle ? fringeLines.p() : fringeSurface.p());
        }
        else
        {
            const int iResultStyle = FeatureExtractionDrawStyle(*pResult);
            const bool bResultLines = iResultStyle == KR_FEATURE_DS_LINE || iResultStyle == KR_FEATURE_DS_OUTLINE;
            // An override colour on the result comes first, then the source part's material colour
            // when the attributes ask for it. Results with neither share one effect.
            const bool bOwnColor = attributes.GetUseSourcePartColor() || pResult->HasOverrideSurfaceColor();
            if (!bOwnColor)
            {
                pPart->setEffect(bResultLines ? lines.p() : surface.p());
            }
            else
            {
                KRRGBColor color;
                if (pResult->HasOverrideSurfaceColor())
                {
                    color = KRRGBColor(pResult->GetOverrideSurfaceColor());
                }
                else
                {
                    const KRFrameSetPartAttributes* pPartAttributes = pFrameSet->GetPartAttributes(pResult->partIndex);
                    ZVL_ASSERT(pPartAttributes);
                    // A source part without attributes falls back to the base colour, so the
                    // result is still drawn.
                    color = pPartAttributes ? pPartAttributes->GetMaterial().GetColor() : baseColor;
                }
                // This effect belongs to one part and was not in the loop over the shared effects,
                // so the clipping uniforms and the polygon offset have to be applied to it again.
                zvl::ref<zvl::Effect> own =
                    bResultLines ? pFactory->createNormalLines(color, 1)
                                 : pFactory->createNormalTriangles(color, attributes.GetSpecularIntensity(), options);
                if (m_clippingUniformSet)
                    own->setUniformsFromUniformSet(*m_clippingUniformSet);
                if (polygonOffset)
                    own->setRenderState(polygonOffset.p());
                pPart->setEffect(own.p());
            }
        }
        // The 0 is written explicitly because quick updates reuse the parts: a plane made opaque
        // again must lose its transparent priority.
        pPart->setPriority(options.transparent() ? kCutPlaneTransparentPriority : 0);
    }
    for (const auto& entry : m_linesParts)
    {
        const KRFeatureExtractionResult* pResult = entry.first;
        zvl::Part* pPart = entry.second.p();
        ZVL_ASSERT(pResult && pPart);
        if (!pResult || !pPart)
            continue;
        // The surface lines use fringes under the same two conditions as surfaces: scalar values
        // and a legend.
        pPart->setEffect(pResult->pDataScl && fringeLines ? fringeLines.p() : lines.p());
    }
}

// Tags the parts with the plane's ID and the part they were cut from. It runs after the parts
// exist and after the clip index is cached. Vector parts are in none of the containers visited
// here and write their core info when they are made.
void KRDisplayCutPlane::UpdateSourceInfoInZvlParts()
{
    const int iID = GetID();
    auto write = [this](zvl::Part* pPart, int iID, int iSourcePart) {
        KRZvlPartSourceInfoWriter::writeCoreInfo(pPart, KR_CUTPLANE, iID, -1, iSourcePart, 0);
        // Written only if the plane itself clips, since an index of -1 names no clipping plane.
        if (m_iClipPlaneIndex >= 0)
            KRZvlPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(pPart, m_iClipPlaneIndex);
    };
    for (const PartMap* pMap : {&m_surfaceParts, &m_linesParts})
    {
        for (const auto& entry : *pMap)
        {
            ZVL_ASSERT(entry.first && entry.second);
            if (entry.first && entry.second)
                write(entry.second.p(), iID, entry.first->partIndex);
        }
    }
    for (size_t i = 0; i < m_lineParts->partCount(); ++i)
    {
        zvl::Part* pPart = m_lineParts->part(i);
        // Parts in m_lineParts are stored without their result, so they carry -1 as source part.
        // Empty slots are skipped.
        if (pPart)
            write(pPart, iID, -1);
    }
}

// Sets both flags on or off on every call, so that a quick update also removes a highlight or
// transparency that no longer applies.
void KRDisplayCutPlane::UpdateVisualHintsInZvlParts(const KRCutPlaneAttributes& attributes)
{
    const bool bTransparent = attributes.GetOpacity() < kCutPlaneOpaqueOpacity;
    for (const auto& entry : m_surfaceParts)
    {
        zvl::Part* pPart = entry.second.p();
        if (!pPart)
            continue;
        pPart->setVisualHintFlag(zvl::Part::HALO, attributes.GetHighlight());
        pPart->setVisualHintFlag(zvl::Part::TRANSPARENCY, bTransparent);
    }
}

// The fixed-function counterpart of the clipping uniforms. It works through the parts' effects, so
// it has to follow UpdateZvlEffectsOnGeometry: surface parts have no effect before that and would
// be skipped. pSkipPart is the grid vector part, whose points were tested against the planes while
// it was built.
void KRDisplayCutPlane::UpdateFFClippingRenderState(KRFrameSet* pFrameSet, int iFrameIndex,
                                                    const zvl::Part* pSkipPart)
{
    ZVL_ASSERT_RETURN(pFrameSet, );
    if (pFrameSet->GetShaderProgramFactory() || !pFrameSet->GetOpenGLCapabilities().supportsFixedFunction())
        return;

    // The shared state serves a plane that does not clip. A plane that clips gets its own state
    // below, because changing the shared one would affect its other users.
    zvl::ref<zvl::RenderStateClipPlanes_FF> renderState = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    const KRCutPlaneManager* pManager = pFrameSet->GetCutPlaneManager();
    if (pManager && pManager->IsClippingEnabled())
    {
        const int iIndex = pManager->Find(GetID());
        ZVL_ASSERT(iIndex >= 0);
        const KRCutPlaneAttributes* pOwn = iIndex >= 0 ? pManager->GetAttributes(iIndex) : nullptr;
        if (pOwn && pOwn->GetUseClipping())
        {
            // The other clipping planes only: the plane is not clipped by itself.
            renderState = new zvl::RenderStateClipPlanes_FF;
            // With planes 0, 1 and 2 all clipping and this one at 1, planes 0 and 2 are added. A
            // plane lacking attributes or parameters is passed over.
            for (int i = 0; i < pManager->GetNumPlanes(); ++i)
            {
                const KRCutPlaneAttributes* pAttributes = pManager->GetAttributes(i);
                const KRCutPlaneParameters* pParameters = pManager->GetParameters(i);
                if (i == iIndex || !pAttributes || !pParameters || !pAttributes->GetUseClipping())
                    continue;
                KRVector point, normal;
                // The plane is asked for by frame, so the state fits iFrameIndex and is made anew
                // in each build.
                pManager->GetPlaneOfFrame(*pParameters, iFrameIndex, &point, &normal);
                zvl::Plane plane;
                plane.setFromPointAndNormal(KRZvlConvertApi::toVec3d(point), KRZvlConvertApi::toVec3d(normal));
                renderState->addPlane(plane);
            }
        }
    }

    for (zvl::ModelBasicList* pList : {m_mainParts.p(), m_lineParts.p()})
    {
        for (size_t i = 0; i < pList->partCount(); ++i)
        {
            zvl::Part* pPart = pList->part(i);
            ZVL_ASSERT(pPart || pList != m_mainParts.p());
            if (!pPart || pPart == pSkipPart || !pPart->effect())
                continue;
            pPart->effect()->setRenderState(renderState.p());
        }
    }
}

// Draws the regular grid as one line list joining neighbouring computed points. The vertices are
// the grid's nodes in their own order, so a node's index serves directly as its vertex index.
void KRDisplayCutPlane::AddGridLinesPart(KRFrameSet* pFrameSet)
{
    ZVL_ASSERT_RETURN(pFrameSet && pFrameSet->GetEffectFactory(), );
    if (!m_pGrid)
        return;
    const KRVectorArray& aNodes = m_pGrid->GetNodes();
    const KRUbyteArray& aComputed = m_pGrid->GetComputed();
    const int nI = m_pGrid->GetNumI();
    const int nJ = m_pGrid->GetNumJ();
    const int nPoints = aNodes.GetNumItems();
    if (nPoints == 0 || aComputed.GetNumItems() == 0 || nI <= 0 || nJ <= 0)
        return;

    // Points that were not computed are copied too. Leaving them out would shift the later
    // indices; they stay invisible because no link refers to them.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>(static_cast<size_t>(nPoints)));
    for (int k = 0; k < nPoints; ++k)
    {
        const KRVector& p = aNodes.Get(k);
        vertices->set(static_cast<size_t>(k), zvl::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y),
                                                         static_cast<float>(p.z)));
    }

    // A grid handed over from a file may hold fewer points or flags than
    // NumI x NumJ: links reach only points that have both.
    const long long nUsable = std::min<long long>(std::min(nPoints, aComputed.GetNumItems()),
                                                  static_cast<long long>(nI) * nJ);
    // False past the usable points, so neighbours can be asked for without a range check. In a 4 x
    // 3 grid with 10 flags, point 6 has its J neighbour at 10, which counts as not computed and
    // gives no link.
    auto computed = [&](long long k) { return k < nUsable && aComputed.Get(static_cast<int>(k)) != 0; };
    zvl::ref<zvl::Array<unsigned int>> indices(new zvl::Array<unsigned int>);
    indices->reserve(static_cast<size_t>(4 * nUsable));
    // When there are fewer usable points than one row holds, the columns beyond them have no
    // points to visit.
    const int nIUsed = static_cast<int>(std::min<long long>(nI, nUsable));
    for (int i = 0; i < nIUsed; ++i)
    {
        for (int j = 0; j < nJ; ++j)
        {
            const long long k = static_cast<long long>(j) * nI + i;
            // k grows with j, so the rest of this column is out of range as well.
            if (k >= nUsable)
                break;
            if (i < nI - 1 && computed(k) && computed(k + 1))
            {
                indices->add(static_cast<unsigned int>(k));
                indices->add(static_cast<unsigned int>(k + 1));
            }
            if (j < nJ - 1 && computed(k) && computed(k + nI))
            {
                indices->add(static_cast<unsigned int>(k));
                indices->add(static_cast<unsigned int>(k + nI));
            }
        }
    }

    zvl::ref<zvl::PrimitiveSetIndexedUInt> lines(new zvl::PrimitiveSetIndexedUInt(zvl::PT_LINES));
    lines->setIndices(indices.p());
    zvl::ref<zvl::DrawableGeo> drawable(new zvl::DrawableGeo);
    drawable->setVertexArray(vertices.p());
    drawable->addPrimitiveSet(lines.p());

    zvl::ref<zvl::Effect> effect =
        pFrameSet->GetEffectFactory()->createNormalLines(KRRGBColor(pFrameSet->GetAttributes().GetMeshColor()), 1);
    effect->setRenderState(new zvl::RenderStateDepth(true, kCutPlaneLineDepthFunction, true));
    if (m_clippingUniformSet)
        effect->setUniformsFromUniformSet(*m_clippingUniformSet);

    zvl::ref<zvl::Part> part(new zvl::Part);
    part->setDrawable(drawable.p());
    part->setEffect(effect.p());
    part->setName("CutPlane ID: " + std::to_string(GetID()) + " - Grid Lines");
    // Needed here because the recursive update in UpdateZvlParts covers m_mainParts and not
    // m_lineParts.
    part->updateBoundingBox();
    m_lineParts->addPart(part.p());
}

// Renews the legend coordinates of existing geometry after a legend change, without building new
// parts. The legend must already be generated, as QuickUpdate sees to.
bool KRDisplayCutPlane::UpdateScalarTextureCoordinates(const KRColorLegend* pLegend)
{
    // Old coordinates are cleared first, so a part that gets no new ones below does not keep
    // positions from the former legend. With a null legend the clearing is the whole job.
    for (size_t i = 0; i < m_mainParts->partCount(); ++i)
    {
        zvl::Part* pPart = m_mainParts->part(i);
        ZVL_ASSERT(pPart);
        zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
        if (pGeo)
            pGeo->setTextureCoordArray(nullptr);
    }
    if (!pLegend)
        return true;
    // Goes through the results, not the parts, since the scalar values belong to the result. The
    // maps lead from there to the part that was built from it.
    for (int i = 0; i < m_apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = m_apResults[i];
        if (!pResult)
            continue;
        // The surface part, or only without one the surface-lines part.
        const auto surface = m_surfaceParts.find(pResult);
        const auto lines = m_linesParts.find(pResult);
        const zvl::Part* pPart = surface != m_surfaceParts.end() ? surface->second.p()
                                 : lines != m_linesParts.end()   ? lines->second.p()
                                                                 : nullptr;
        zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
        if (!pGeo)
            continue;
        if (pResult->pDataScl)
            pGeo->setTextureCoordArray(pResult->CreateTextureCoordinates(pLegend, pGeo).p());
        else
            pGeo->setTextureCoordArray(nullptr);
    }
    return true;
}
