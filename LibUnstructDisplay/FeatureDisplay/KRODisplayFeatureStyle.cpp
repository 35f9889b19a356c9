/*
 * Holds the draw-style and opacity decisions in one place, so that the display objects using them
 * agree on which geometry a style needs, how its mesh lines are drawn and when a feature counts as
 * transparent. The functions keep no state: each answer follows from the arguments, the constants
 * below and, for the mesh colour, the frame set's attributes.
 */
#include "FeatureDisplay/KRODisplayFeatureStyle.h"

#include "KROColorLegend.h"
#include "Features/KROFeatureDrawStyle.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlRenderStateDepth.h"

namespace {

// Slightly below 1, so that an opacity that misses 1 by rounding is still opaque: 0.9995 is
// opaque, 0.99 is transparent.
constexpr float kFeatureStyleOpaqueOpacity = 0.999f;
constexpr int kFeatureStyleTransparentPriority = 500000;
// Less or equal: lines on a surface are not hidden by it.
constexpr int kFeatureStyleLineDepthFunction = 3;

} // namespace

bool KRDisplayFeatureStyle::IsLineStyle(int iDrawStyle)
{
    return iDrawStyle == KR_FEATURE_DS_LINE || iDrawStyle == KR_FEATURE_DS_OUTLINE;
}

// Surface styles that need a second, separate line drawable. The plain surface style is in neither
// this group nor the line group.
bool KRDisplayFeatureStyle::IsMeshStyle(int iDrawStyle)
{
    return iDrawStyle == KR_FEATURE_DS_SURFACE_MESH || iDrawStyle == KR_FEATURE_DS_SURFACE_OUTLINE_MESH;
}

zvl::ref<zvl::DrawableGeo> KRDisplayFeatureStyle::CreateSurfaceDrawable(KRFeatureExtractionResult* pResult,
                                                                        int iDrawStyle, KRColorLegend* pLegend,
                                                                        bool bUseVBOs)
{
    ZVL_ASSERT_RETURN(pResult, nullptr);
    switch (iDrawStyle)
    {
    case KR_FEATURE_DS_SURFACE:
    case KR_FEATURE_DS_SURFACE_MESH:
    case KR_FEATURE_DS_SURFACE_OUTLINE_MESH:
        // All three surface styles share the same triangles, as the mesh lines are a drawable of
        // their own. Only this branch uses bUseVBOs.
        return pResult->CreateTrianglesDrawableGeo(pLegend, bUseVBOs);
    case KR_FEATURE_DS_LINE:
        return pResult->CreateDrawStyleLinesDrawableGeo(pLegend);
    case KR_FEATURE_DS_OUTLINE:
        return pResult->CreateDrawStyleOutlineDrawableGeo(pLegend);
    default:
        // An unknown style gives null, so callers have to check the drawable before using it.
        return nullptr;
    }
}

zvl::ref<zvl::DrawableGeo> KRDisplayFeatureStyle::CreateMeshDrawable(KRFeatureExtractionResult* pResult, int iDrawStyle)
{
    ZVL_ASSERT_RETURN(pResult, nullptr);
    if (iDrawStyle == KR_FEATURE_DS_SURFACE_MESH)
        return pResult->CreateMeshLinesDrawableGeo();
    if (iDrawStyle == KR_FEATURE_DS_SURFACE_OUTLINE_MESH)
        return pResult->CreateOutlineMeshLinesDrawableGeo();
    return nullptr;
}

const char* KRDisplayFeatureStyle::MeshWord(int iDrawStyle)
{
    // Every other style yields "Mesh", even one without a mesh, so ask IsMeshStyle first.
    return iDrawStyle == KR_FEATURE_DS_SURFACE_OUTLINE_MESH ? "Outline Mesh" : "Mesh";
}

zvl::ref<zvl::Effect> KRDisplayFeatureStyle::CreateMeshEffect(KRFrameSet* pFrameSet)
{
    ZVL_ASSERT_RETURN(pFrameSet && pFrameSet->GetEffectFactory(), nullptr);
    zvl::ref<zvl::Effect> effect =
        pFrameSet->GetEffectFactory()->createNormalLines(KRRGBColor(pFrameSet->GetAttributes().GetMeshColor()), 1);
    effect->setRenderState(CreateLineDepth().p());
    return effect;
}

zvl::ref<zvl::RenderStateDepth> KRDisplayFeatureStyle::CreateLineDepth()
{
    return new zvl::RenderStateDepth(true, kFeatureStyleLineDepthFunction, true);
}

bool KRDisplayFeatureStyle::IsTransparent(float fOpacity)
{
    return fOpacity < kFeatureStyleOpaqueOpacity;
}

int KRDisplayFeatureStyle::TransparentPriority()
{
    return kFeatureStyleTransparentPriority;
}

KRZvlEffectOptions KRDisplayFeatureStyle::EffectOptions(bool bHighlight, float fOpacity)
{
    KRZvlEffectOptions options;
    options.setHighlight(bHighlight);
    // The opacity is passed on only below the threshold; at or above it the options keep their
    // default transparency.
    if (IsTransparent(fOpacity))
        options.setTransparent(true, fOpacity);
    return options;
}
