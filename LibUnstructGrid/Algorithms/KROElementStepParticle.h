#pragma once

// KRElementStepParticle: the tracing method that moves a particle in
// sub-steps of fixed length inside each element (the element box's largest
// extent over the steps per element), so that the velocity is interpolated
// anew along the way; a step that would leave the element ends on the exit
// face instead, where the particle is handed on as by KRBasicParticle.

#include "Algorithms/KROBasicParticle.h"

class KRElementStepParticle : public KRBasicParticle
{
public:
    KRElementStepParticle();
    ~KRElementStepParticle() override;

    int GetNumStepsPerElement() const { return m_iNumStepsPerElement; }

    KRParticleTraceMethod* Clone() const override;
    void Copy(const KRParticleTraceMethod* pOther) override;
    [[nodiscard]] bool Compare(const KRParticleTraceMethod* pOther) const override;

    void ComputeNewPosition(const KRParticlePartParams& params, const KRVector& direction,
                            const KRParticleComputeStatus& inStatus,
                            KRParticleComputeStatus* pOutStatus) const override;

private:
    int m_iNumStepsPerElement;
};
