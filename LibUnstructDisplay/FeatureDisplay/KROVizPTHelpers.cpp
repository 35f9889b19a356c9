/*
 * Gives the particle-trace visuals one shared answer to questions of size, colouring, clipping and
 * time. The functions keep no state: they read the attributes, frame set and trace data passed in,
 * and write only to the effect or output arguments. The time functions check that a trace has a
 * time array before they use its times, because a trace may be stored without one.
 */
#include "FeatureDisplay/KROVizPTHelpers.h"

#include "Foundation/KROBoundingBox.h"
#include "DisplayModel/KROClippingData.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"

#include "zvlAssert.h"
#include "zvlClippingUniformSetController.h"
#include "zvlEffect.h"
#include "zvlUniformFloat.h"
#include "zvlUniformInt.h"
#include "zvlUniformSet.h"

#include <cmath>
#include <vector>

namespace {

// Reservations of pulse arrays stop here; a longer run grows as it fills.
constexpr double kVizPTMaxReservedSamples = 65536.0;

} // namespace

float KRVizPTCompute3DPrimitiveRadius(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet)
{
    float fRadius = static_cast<float>(attributes.Get3DPrimitiveRadius());
    if (!attributes.Get3DPrimitiveRadiusRelativeToModelExtent())
        return fRadius;
    KRBox box;
    box.Reset();
    // With a relative radius of 2 and a largest extent of 100, the result is 0.006 * 100 * 2 =
    // 1.2. If no valid box is found, the attribute value is used as it stands.
    if (frameSet.GetBoundingBox(&box, false, true, false) && box.IsValid())
        fRadius = 0.006f * static_cast<float>(box.LargestExtent()) * fRadius;
    return fRadius;
}

void KRVizPTSetClippingUniformsInEffect(const KRParticleTraceAttributes& attributes, const KRFrameSet& frameSet,
                                        zvl::Effect* pEffect)
{
    ZVL_ASSERT_RETURN(pEffect, );
    if (attributes.GetIgnoreClipping())
    {
        // A count of zero leaves no plane to clip against. The remaining uniforms still get
        // values, with one enabled flag for each of the MAX_NUM_CLIPPING_PLANES entries.
        pEffect->setUniform(new zvl::UniformInt("u_clipPlaneCount", 0));
        pEffect->setUniform(new zvl::UniformFloat("u_ecClipPlanes", std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
        pEffect->setUniform(new zvl::UniformInt("u_numPlanesRequiredForDiscard", 1));
        const std::vector<int> enabled(zvl::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES, 1);
        zvl::ref<zvl::UniformInt> planeEnabled = new zvl::UniformInt("u_clipPlaneEnabled");
        planeEnabled->setArray(enabled.size(), enabled.data());
        pEffect->setUniform(planeEnabled.p());
        return;
    }
    const zvl::ClippingUniformSetController* pController = frameSet.GetClippingData().uniformController();
    ZVL_ASSERT_RETURN(pController && pController->uniformSet(), );
    pEffect->setUniformsFromUniformSet(*pController->uniformSet());
}

bool KRVizPTDrawFringes(const KRParticleTraceAttributes& attributes, const KRParticleTraceData& traceData,
                        const KRColorLegend* pLegend)
{
    return pLegend && traceData.HasMapScalars() && attributes.GetFringes();
}

bool KRVizPTComputeSampleTimes(const KRParticleTraceData& traceData, int iMinPoints, double fFirstSampleTime,
                               double fSampleInterval, double fLastTime, KRVizPTSampleTimes* pTimes)
{
    ZVL_ASSERT_RETURN(pTimes, false);
    const int iNumPoints = traceData.GetNumPoints();
    if (iNumPoints < iMinPoints || iNumPoints < 1)
        return false;
    // A stored trace may come without times; its time range is then the
    // reset one and would give a pulse count far beyond any integer.
    if (!traceData.GetTimeArray() || traceData.GetTimeArray()->GetNumItems() != iNumPoints)
        return false;
    // Pulses advance by repeated addition: an interval that does not move
    // the time on would never end the run.
    if (!(fSampleInterval > 0.0) || !std::isfinite(fSampleInterval) || !std::isfinite(fFirstSampleTime))
        return false;
    const double fTraceFirst = traceData.GetTimeValue(0);
    const double fTraceLast = traceData.GetTimeValue(iNumPoints - 1);
    double fFirst = fFirstSampleTime;
    // Rounding up to whole intervals keeps the phase. With a first time of 0.0, an interval of 0.3
    // and a trace starting at 1.0, ceil(3.33) = 4 steps give 1.2.
    if (fFirst < fTraceFirst)
        fFirst += std::ceil((fTraceFirst - fFirst) / fSampleInterval) * fSampleInterval;
    const double fLast = fLastTime < fTraceLast ? fLastTime : fTraceLast;
    // The count is an estimate that may be one too high. From 1.2 to 2.0 by 0.3 it is ceil(2.67) +
    // 1 = 4, while the pulses are 1.2, 1.5 and 1.8.
    const double fCount = std::ceil((fLast - fFirst) / fSampleInterval) + 1.0;
    // The negated test also turns away a NaN count. The second test catches an interval lost to
    // rounding: at 1e17, adding 1.0 gives the same double, so a loop over the pulses would not
    // advance.
    if (!(fCount > 0.0) || fFirst + fSampleInterval == fFirst)
        return false;
    pTimes->fFirst = fFirst;
    pTimes->fInterval = fSampleInterval;
    pTimes->fLast = fLast;
    // The cap is applied while the count is still a double, so a huge count can't overflow the
    // conversion to int.
    pTimes->iReserveCount = static_cast<int>(fCount < kVizPTMaxReservedSamples ? fCount : kVizPTMaxReservedSamples);
    return true;
}

bool KRVizPTFindTraceSegment(const KRParticleTraceData& traceData, double fTime, int* piLower, int* piUpper,
                             double* pfFraction)
{
    const int iNumPoints = traceData.GetNumPoints();
    if (!traceData.GetTimeArray() || iNumPoints < 1)
        return false;
    const int i = traceData.FindStepFromTime(fTime);
    if (i < 0 || i >= iNumPoints)
        return false;
    // At the last point there is no next one, so both ends of the segment are the same point.
    const int j = i + 1 < iNumPoints ? i + 1 : iNumPoints - 1;
    const double fTi = traceData.GetTimeValue(i);
    // A zero step, at the last point or between points of equal time, gives fraction 0 instead of
    // a division by zero. With points at 2.0 and 4.0, time 2.5 gives 0.25. The outputs are written
    // only on success.
    const double fDt = traceData.GetTimeValue(j) - fTi;
    *piLower = i;
    *piUpper = j;
    *pfFraction = fDt > 0.0 ? (fTime - fTi) / fDt : 0.0;
    return true;
}

int KRVizPTStepUpToTime(const KRParticleTraceData& traceData, double fTime)
{
    // Mended fault: a trace without times let the step search report an
    // assertion on every animation step; it is now drawn whole at once.
    if (!traceData.GetTimeArray())
        return -1;
    return traceData.FindStepFromTime(fTime);
}
