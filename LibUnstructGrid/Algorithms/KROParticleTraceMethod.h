#pragma once

// KRParticleTraceMethod: the abstract method that advances one particle
// through the element field of one part, step by step. The concrete methods
// derive from it; everything about one particle travels in a
// KRParticleComputeStatus, everything about one part in a
// KRParticlePartParams, so a method holds only its settings and one method
// object may serve many traces. Shared by reference count: parameter sets
// (KROParticleTraceParameters.h) hold it, and clones share it unless they
// clone it.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROVector.h"

class KRParticleComputeStatus;
class KRParticlePartParams;
class KRResultIDArray;

class KRParticleTraceMethod : public KRRefCountClass
{
public:
    KRParticleTraceMethod();
    ~KRParticleTraceMethod() override;

    // -1 until a derived class sets its identifier.
    int GetMethodID() const { return m_iMethodID; }

    // Scalar and vector results the method needs besides the trace's own;
    // the list is emptied first. Returns their count (none here).
    virtual int GetAllReferencedScalarIDs(KRResultIDArray* paScalarIDs) const;
    virtual int GetAllReferencedVectorIDs(KRResultIDArray* paVectorIDs) const;
    // Lets a method fill the part parameters' additional value tables; adds
    // nothing here.
    [[nodiscard]] virtual bool UpdateAdditionalPartParams(const KRParticleComputeStatus& status,
                                                          KRParticlePartParams* pPartParams) const;
    // One step from inStatus to *pOutStatus, against the field when
    // bBackward; pVelocity (optional) receives the interpolated vector.
    // False when the part or the particle's element cannot be used.
    [[nodiscard]] virtual bool ComputePoint(const KRParticlePartParams& partParams, bool bBackward,
                                            const KRParticleComputeStatus& inStatus,
                                            KRParticleComputeStatus* pOutStatus, KRVector* pVelocity) const = 0;
    virtual double ComputeMapScalar(const KRParticlePartParams& partParams,
                                    const KRParticleComputeStatus& status) const = 0;
    virtual KRVector ComputeMapVector(const KRParticlePartParams& partParams,
                                      const KRParticleComputeStatus& status) const = 0;
    virtual KRVector ComputeOrientation(const KRParticlePartParams& partParams,
                                        const KRParticleComputeStatus& status) const = 0;
    // A new object of the same class with the same settings, not yet
    // referenced (count 0): the caller takes the first reference.
    virtual KRParticleTraceMethod* Clone() const = 0;
    // Takes over the settings of a method of the same identifier.
    virtual void Copy(const KRParticleTraceMethod* pOther);
    // Same identifier (and, in derived classes, same settings).
    [[nodiscard]] virtual bool Compare(const KRParticleTraceMethod* pOther) const;
    // Called once before the traces of a first frame are computed.
    virtual void OnPreTraceCompute();

protected:
    void SetMethodID(int iID);

private:
    int m_iMethodID;
};
