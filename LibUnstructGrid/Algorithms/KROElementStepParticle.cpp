// Sub-step particle tracing.
//
// Strategy: inside an element the particle advances by a fixed fraction of
// the element's box, so the velocity is interpolated several times per
// element instead of once; the candidate position is checked by the block's
// point-in-element test (which also tells the face a candidate lies on),
// and a step that would leave the element is cut at the exit face found as
// the face-to-face method finds it.

#include "Algorithms/KROElementStepParticle.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"

KRElementStepParticle::KRElementStepParticle() : m_iNumStepsPerElement(20)
{
    SetMethodID(1);
}

KRElementStepParticle::~KRElementStepParticle() = default;

KRParticleTraceMethod* KRElementStepParticle::Clone() const
{
    KRElementStepParticle* pClone = new KRElementStepParticle;
    pClone->Copy(this);
    return pClone;
}

void KRElementStepParticle::Copy(const KRParticleTraceMethod* pOther)
{
    ZVL_ASSERT_RETURN(pOther, );
    ZVL_ASSERT_RETURN(GetMethodID() == pOther->GetMethodID(), );
    KRBasicParticle::Copy(pOther);
    const KRElementStepParticle* pStep = dynamic_cast<const KRElementStepParticle*>(pOther);
    if (pStep)
        m_iNumStepsPerElement = pStep->m_iNumStepsPerElement;
}

bool KRElementStepParticle::Compare(const KRParticleTraceMethod* pOther) const
{
    ZVL_ASSERT_RETURN(pOther, false);
    if (!KRBasicParticle::Compare(pOther))
        return false;
    const KRElementStepParticle* pStep = dynamic_cast<const KRElementStepParticle*>(pOther);
    return pStep && m_iNumStepsPerElement == pStep->m_iNumStepsPerElement;
}

void KRElementStepParticle::ComputeNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                                               const KRParticleComputeStatus& inStatus,
                                               KRParticleComputeStatus* pOutStatus) const
{
    int iElement = -1;
    int iSurface = -1;
    if (!StartNewPosition(params, direction, inStatus, pOutStatus, &iElement, &iSurface))
        return;
    const KRDataFEMElements& block = *params.m_pElements;
    if (iElement < 0 || iElement >= block.GetNumElements())
        return;

    KRBox box;
    box.Reset();
    block.GetBoundingBox(iElement, params.m_pNodes, &box);
    if (!box.IsValid() || m_iNumStepsPerElement <= 0)
        return;
    const double fStep = box.LargestExtent() / m_iNumStepsPerElement;
    if (!(fStep > 0.0))
        return;

    KRVector position = inStatus.m_position + direction * fStep;
    int iNewSurface = -1;
    if (!block.PointInElement(iElement, position, params.m_pNodes, &iNewSurface, KR_REAL_TOLERANCE))
    {
        position = inStatus.m_position;
        iNewSurface = iSurface;
        ComputeElementIntersection(params, iElement, direction, &position, &iNewSurface);
        if (iNewSurface < 0)
            return;
    }
    pOutStatus->m_position = position;
    pOutStatus->m_iElementIndex = iElement;
    pOutStatus->m_iSurfaceIndex = iNewSurface;
    pOutStatus->m_eStatus = KR_PARTICLE_MOVED;
}
