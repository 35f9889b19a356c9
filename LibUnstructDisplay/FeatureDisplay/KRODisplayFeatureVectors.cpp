/*
 * Turns a frame set's vector settings into the glyph drawable and the shader program for one
 * extraction result. Create looks up the settings first, reduces the switchable ones to plain
 * values and then hands them all to the result, which makes the geometry. Nothing is kept between
 * calls, so changed settings show only in glyphs made by a new call.
 */
#include "FeatureDisplay/KRODisplayFeatureVectors.h"

#include "KROColorLegend.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROVectorSettings.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlAssert.h"
#include "zvlDrawable.h"
#include "zvlShaderProgram.h"

namespace {

// The glyph maker takes doubles; the values are what a float carries.
double FeatureVectorSingle(double f)
{
    // A scale of 0.1, for example, goes on as about 0.100000001490116, the nearest float.
    return static_cast<double>(static_cast<float>(f));
}

} // namespace

KRDisplayFeatureVectors::Glyphs KRDisplayFeatureVectors::Create(KRFrameSet* pFrameSet,
                                                                KRFeatureExtractionResult* pResult,
                                                                KRResultID mapVectorID, KRColorLegend* pLegend)
{
    Glyphs glyphs;
    ZVL_ASSERT_RETURN(pFrameSet && pResult, glyphs);
    const KRVectorSettings* pSettings = pFrameSet->GetVectorSettings(mapVectorID);
    ZVL_ASSERT_RETURN(pSettings, glyphs);
    glyphs.bSettings = true;

    // An invalid range stands for no filtering. Only this local range is changed, not the
    // settings; the clamp range below works alike.
    KRRealRange visible = pSettings->GetVisibleRange();
    if (!pSettings->IsFilteringEnabled())
        visible.SetInvalid();
    KRRealRange clamp = pSettings->GetClampRange();
    if (!pSettings->IsClampingEnabled())
        clamp.SetInvalid();
    const double fScale =
        pSettings->IsAutoscalingEnabled() ? pSettings->GetCurrentAutoScaleFactor() : pSettings->GetVectorScaleFactor();
    // The settings' own colour is passed on in either mode; the null mapper is what leaves the
    // legend out.
    KRColorLegend* pMapper = pSettings->GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND ? pLegend : nullptr;
    const bool bSimple = pSettings->GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES;
    // The program has to fit the geometry, so the same bSimple chooses the program here and the
    // glyph form below.
    if (KRZvlShaderProgramFactory* pPrograms = pFrameSet->GetShaderProgramFactory())
        glyphs.program = bSimple ? pPrograms->gocVectorSimple() : pPrograms->gocVectorDrawer();

    glyphs.drawable = pResult->CreateDrawableVectors(
        pMapper, FeatureVectorSingle(fScale), FeatureVectorSingle(clamp.min), FeatureVectorSingle(clamp.max),
        FeatureVectorSingle(visible.min), FeatureVectorSingle(visible.max), bSimple, pSettings->GetVectorType(),
        pSettings->GetColor(), FeatureVectorSingle(pSettings->GetShaftRelativeRadius()),
        FeatureVectorSingle(pSettings->GetHeadRelativeRadius()), FeatureVectorSingle(pSettings->GetHeadRelativeLength()));
    return glyphs;
}
