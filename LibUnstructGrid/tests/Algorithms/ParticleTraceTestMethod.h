/*
 * Supplies a concrete KRParticleTraceMethod whose compute overrides return constants, leaving the
 * method id and m_iSetting as what tests can vary through Clone, Copy and Compare.
 */
#pragma once

#include "Algorithms/KROParticleTraceMethod.h"

namespace krtest {

// A tracing method with one setting of its own, for the tests of what holds
// and compares methods; it traces nothing.
class TestTraceMethod : public KRParticleTraceMethod
{
public:
    explicit TestTraceMethod(int iID = 0, int iSetting = 1) : m_iSetting(iSetting) { SetMethodID(iID); }

    bool ComputePoint(const KRParticlePartParams&, bool, const KRParticleComputeStatus&, KRParticleComputeStatus*,
                      KRVector*) const override
    {
        // Neither output pointer is written, so the caller's status and vector keep their earlier
        // values.
        return false;
    }
    double ComputeMapScalar(const KRParticlePartParams&, const KRParticleComputeStatus&) const override
    {
        return 0.0;
    }
    KRVector ComputeMapVector(const KRParticlePartParams&, const KRParticleComputeStatus&) const override
    {
        return KR_ZERO_VEC;
    }
    KRVector ComputeOrientation(const KRParticlePartParams&, const KRParticleComputeStatus&) const override
    {
        return KR_UNDEFINED_VECTOR;
    }
    KRParticleTraceMethod* Clone() const override
    {
        // The setting starts at its default of 1 here and Copy then overwrites it: cloning a
        // method with setting 7 goes from 1 to 7.
        TestTraceMethod* pClone = new TestTraceMethod(GetMethodID());
        pClone->Copy(this);
        return pClone;
    }
    void Copy(const KRParticleTraceMethod* pOther) override
    {
        KRParticleTraceMethod::Copy(pOther);
        // The cast is unchecked, so pOther must point to a TestTraceMethod.
        m_iSetting = static_cast<const TestTraceMethod*>(pOther)->m_iSetting;
    }
    bool Compare(const KRParticleTraceMethod* pOther) const override
    {
        // The setting is compared only once the base class reports equality; settings 1 and 2 then
        // still give false.
        return KRParticleTraceMethod::Compare(pOther) &&
               m_iSetting == static_cast<const TestTraceMethod*>(pOther)->m_iSetting;
    }

    using KRParticleTraceMethod::SetMethodID;

    int m_iSetting;
};

} // namespace krtest
