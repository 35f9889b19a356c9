#pragma once

// The settings of one particle trace: where it starts, which vector result
// carries it and which scalar result is mapped onto it, in which directions
// and how far it is traced, how positions just outside an element and
// particles leaving their part are handled, whether it follows a transient
// field, and the method that integrates it.
//
// Consumers decide whether a trace must be recomputed by comparing versions,
// never contents: every setter that changes a value raises the version by
// one. Copy carries the version over (and leaves the maximum time alone);
// copy construction and assignment copy every field and share the method.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"

class KRParticleTraceMethod;

class KRParticleTraceParameters
{
public:
    // No method, no points, zero thresholds and ratios, no time limit.
    KRParticleTraceParameters();
    ~KRParticleTraceParameters();
    KRParticleTraceParameters(const KRParticleTraceParameters&);
    KRParticleTraceParameters& operator=(const KRParticleTraceParameters&);

    // The defaults of a new trace with the given method (may be null): both
    // directions, 5000 points, extrapolation on; result ids stay; version 0.
    bool SetDefault(KRParticleTraceMethod* pMethod);
    // Takes every field of the other set but the maximum time, the version
    // included; with bCloneMethod a clone of its method, else its method.
    void Copy(const KRParticleTraceParameters& other, bool bCloneMethod);
    // A new set (the caller owns it) given Copy of this one; its maximum time
    // is therefore unlimited.
    KRParticleTraceParameters* Clone(bool bCloneMethod) const;
    // Equal versions, descriptions, methods (by the method's Compare) and
    // settings; the maximum time is not compared.
    [[nodiscard]] bool Compare(const KRParticleTraceParameters& other) const;

    const KRString& GetDescription() const { return m_sDescription; }
    // Not referenced for the caller.
    KRParticleTraceMethod* GetMethod() const;
    int GetMethodID() const;
    const KRVector& GetStartPosition() const { return m_startPosition; }
    const KRVector& GetStartVelocity() const { return m_startVelocity; }
    [[nodiscard]] bool GetForward() const { return m_bForward; }
    [[nodiscard]] bool GetBackward() const { return m_bBackward; }
    int GetMaxNumPoints() const { return m_iMaxNumPoints; }
    // DBL_MAX: no limit.
    double GetMaxTime() const { return m_fMaxTime; }
    double GetPointOnSurfaceThreshold() const { return m_fPointOnSurfaceThreshold; }
    [[nodiscard]] bool GetExtrapolateOutOfPart() const { return m_bExtrapolateOutOfPart; }
    int GetNumExtrapolateIterations() const { return m_iNumExtrapolateIterations; }
    double GetExtrapolateLengthRatio() const { return m_fExtrapolateLengthRatio; }
    KRResultID GetVectorID() const { return m_vectorID; }
    KRResultID GetMapScalarID() const { return m_mapScalarID; }
    [[nodiscard]] bool IsTransientTrace() const { return m_bTransientTrace; }
    int GetVersion() const { return m_iVersion; }

    void SetDescription(const KRString& sDescription);
    // A new method raises the version like any other change.
    void SetMethod(KRParticleTraceMethod* pMethod);
    void SetStartPosition(const KRVector& position);
    void SetStartVelocity(const KRVector& velocity);
    void SetForward(bool bForward);
    void SetBackward(bool bBackward);
    void SetMaxNumPoints(int iMaxNumPoints);
    // NaN never equals the current value, so it always counts as a change.
    void SetMaxTime(double fMaxTime);
    void SetVectorID(KRResultID vectorID);
    void SetMapScalarID(KRResultID mapScalarID);
    // Equal within the relative tolerance 1e-12 is no change.
    void SetPointOnSurfaceThreshold(double fThreshold);
    void SetExtrapolateOutOfPart(bool bExtrapolate);
    void SetNumExtrapolateIterations(int iNumIterations);
    // Zero switches extrapolation off (always a change); another ratio
    // switches it on unless the ratio is the current one within 1e-12.
    void SetExtrapolateLengthRatio(double fRatio);
    void SetTransientTrace(bool bTransient);

    int IncreaseVersion() { return ++m_iVersion; }

private:
    KRString m_sDescription;
    zvl::ref<KRParticleTraceMethod> m_pMethod;
    KRVector m_startPosition;
    KRVector m_startVelocity;
    bool m_bForward;
    bool m_bBackward;
    int m_iMaxNumPoints;
    double m_fMaxTime;
    double m_fPointOnSurfaceThreshold;
    bool m_bExtrapolateOutOfPart;
    int m_iNumExtrapolateIterations;
    double m_fExtrapolateLengthRatio;
    KRResultID m_vectorID;
    KRResultID m_mapScalarID;
    bool m_bTransientTrace;
    int m_iVersion;
};
