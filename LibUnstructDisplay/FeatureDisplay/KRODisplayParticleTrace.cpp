#include "KRODisplayParticleTrace.h"

#include "KROParticleTraceData.h"
#include "KRORange.h"
#include "KRORealArray.h"
#include "zvlAssert.h"

KRDisplayParticleTrace::KRDisplayParticleTrace(KRFrame* pFrame, int iGroupID, int iSeedPointIndex,
                                               int iSeedPointsVersion)
    : m_pFrame(pFrame),
      m_pData(nullptr),
      m_iAttributesVersion(-1),
      m_iGroupID(iGroupID),
      m_iSeedPointIndex(iSeedPointIndex),
      m_iSeedPointsVersion(iSeedPointsVersion),
      m_bUserDefinedData(false)
{
    ZVL_ASSERT(pFrame);
    m_boundingBox.Reset();
}

KRDisplayParticleTrace::~KRDisplayParticleTrace()
{
    SetData(nullptr);
}

void KRDisplayParticleTrace::SetComputedParameters(const KRParticleTraceParameters& parameters, bool bCloneMethod)
{
    m_computedParameters.Copy(parameters, bCloneMethod);
}

void KRDisplayParticleTrace::SetData(KRParticleTraceData* pData)
{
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
