/*
 * Holds the data of one trace and turns it into something to draw. New data only marks the visual
 * as out of date; CreateZvlVisualRepresentation remakes it, and GetZvlVisualRepresentation then
 * adds its parts to a list for a given time. After a remake at most one of the two visual pointers
 * is set, and that one decides how the time is used. The time range and pulse count are stored at
 * the remake, so drawing works with those values and not with the current attributes.
 */
#include "FeatureDisplay/KRODisplayParticleTrace.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROBaseTypes.h"
#include "zvlAssert.h"
#include "zvlMath.h"

#include <cmath>

KRDisplayParticleTrace::KRDisplayParticleTrace(KRFrame* pFrame, int iGroupID, int iSeedPointIndex,
                                               int iSeedPointsVersion)
    : m_pFrame(pFrame),
      m_pData(nullptr),
      m_pIncrementalVisual(nullptr),
      m_pPointSampleVisual(nullptr),
      m_fNumPulses(1.0),
      m_iAttributesVersion(-1),
      m_iGroupID(iGroupID),
      m_iSeedPointIndex(iSeedPointIndex),
      m_iSeedPointsVersion(iSeedPointsVersion),
      m_bUserDefinedData(false)
{
    ZVL_ASSERT(pFrame);
    m_timeRange.SetInvalid();
    m_boundingBox.Reset();
}

KRDisplayParticleTrace::~KRDisplayParticleTrace()
{
    // The visuals were made from the data, so they go before the trace gives up its reference to
    // it.
    DeleteVisuals();
    SetData(nullptr);
}

void KRDisplayParticleTrace::SetComputedParameters(const KRParticleTraceParameters& parameters, bool bCloneMethod)
{
    m_computedParameters.Copy(parameters, bCloneMethod);
}

void KRDisplayParticleTrace::SetData(KRParticleTraceData* pData)
{
    // The new data is referenced before the old is released, so setting the same object again
    // cannot drop its last reference in between.
    KRRefCountClass::SafeAddRef(pData);
    KRRefCountClass::SafeRelease(m_pData);
    m_pData = pData;
    m_iAttributesVersion = -1;
}

bool KRDisplayParticleTrace::GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    const KRRealArray* pafScalars = m_pData ? m_pData->GetMapScalarArray() : nullptr;
    if (m_computedParameters.GetMapScalarID() == id && pafScalars && pafScalars->GetNumItems() > 0)
    {
        const int n = pafScalars->GetNumItems();
        for (int i = 0; i < n; ++i) pMinMax->Update(pafScalars->Get(i), i, false);
    }
    return pMinMax->IsValid(false);
}

void KRDisplayParticleTrace::UpdateBoundingBox()
{
    m_boundingBox.Reset();
    if (m_pData)
        m_boundingBox.Add(m_pData->GetPositionArray());
}

void KRDisplayParticleTrace::CreateZvlVisualRepresentation(const KRFrameSet& frameSet,
                                                           const KRParticleTraceAttributes& attributes,
                                                           const KRRealRange& timeRange)
{
    DeleteVisuals();
    m_timeRange = timeRange;
    // Recorded before the early return, so a hidden trace or one without data also counts as up to
    // date although it has no visual.
    m_iAttributesVersion = attributes.GetVersion();
    m_fNumPulses = attributes.GetPointSamplingNumPulses();
    if (!m_pData || !attributes.GetShowTrace())
        return;

    const KRColorLegend* pLegend = nullptr;
    if (attributes.GetFringes())
    {
        // The frame set regenerates dirty legends before it remakes visuals.
        pLegend = frameSet.GetColorLegend(KRLegendType(0), m_computedParameters.GetMapScalarID());
        ZVL_ASSERT_RETURN(!pLegend || !pLegend->GetDirty(), );
    }
    MakeVisual(frameSet, attributes, pLegend, timeRange);
    UpdateBoundingBox();
}

void KRDisplayParticleTrace::GetZvlVisualRepresentation(double fTime, zvl::ModelBasicList* pList)
{
    if (m_pIncrementalVisual)
    {
        AddIncrementalParts(fTime, pList);
        return;
    }
    if (!m_pPointSampleVisual || !m_timeRange.IsValid(false))
        return;
    const double fMin = m_timeRange.min;
    const double fMax = m_timeRange.max;
    if (KRIsUndefined(fTime))
        fTime = fMax;
    // Example: range 0 to 10 with 5 pulses gives a period of 2. At time 7 the first sample is 0 +
    // fmod(7, 2) = 1 and the end is 7.2, so steps of 2 fall on 1, 3, 5 and 7. Zero pulses give
    // infinity, or NaN for an empty range, and the test below rejects both.
    const double fPeriod = (fMax - fMin) / m_fNumPulses;
    // A range of no length or a pulse count that is not positive gives no
    // usable period: show nothing rather than step by zero or backwards.
    if (!(fPeriod > 0.0) || !std::isfinite(fPeriod))
        return;
    const double fFirst = fMin + zvl::Math::fmod(fTime - fMin, fPeriod);
    // The end reaches a tenth of a period (the single-precision 0.1) past
    // the time, so a sample landing on the time is not lost to rounding.
    const double fLast = fTime + static_cast<double>(0.1f) * fPeriod;
    AddPointSampleParts(fFirst, fPeriod, fLast, pList);
}

void KRDisplayParticleTrace::QuickUpdate(KRQuickUpdateTask task, KRFrameSet* pFrameSet, int iFrameIndex)
{
    // Reset before the frame set is called, because that call remakes only visuals that are out of
    // date. For other tasks the old visual stays until the next remake.
    m_iAttributesVersion = -1;
    if (task == KR_QUICK_UPDATE_LEGEND && pFrameSet)
        pFrameSet->UpdateParticleTracesVisualRepresentation(iFrameIndex, false);
}
