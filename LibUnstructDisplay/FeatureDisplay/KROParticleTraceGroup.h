#pragma once

// KRParticleTraceGroup: particle traces started from a set of seed points,
// one trace each, with the settings all of them share (the vector result
// they follow, the scalar they sample, the integration method, directions
// and limits) and their display attributes. The group keeps one parameter
// set per seed point in step with its settings; a parameter set whose
// values did not change keeps its version, so its traces are not traced
// again. Changing the seed points raises the seed-points version, which
// replaces every display trace of the group.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIdentifiers.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVectorArray.h"

class KRParticleTraceMethod;
class KRParticleTraceParameters;

class KRParticleTraceGroup : public KRRefCountClass
{
public:
    KRParticleTraceGroup();
    ~KRParticleTraceGroup() override;
    KRParticleTraceGroup(const KRParticleTraceGroup&) = delete;
    KRParticleTraceGroup& operator=(const KRParticleTraceGroup&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetDescription() const { return m_sDescription; }
    void SetDescription(const KRString& sDescription) { m_sDescription = sDescription; }
    bool IsPrecomputed() const { return m_bPrecomputed; }
    void SetPrecomputed(bool bPrecomputed) { m_bPrecomputed = bPrecomputed; }

    void SetSeedPoints(const KRVectorArray& aSeedPoints);
    const KRVectorArray& GetSeedPoints() const { return m_seedPoints; }
    int GetSeedPointsVersion() const { return m_iSeedPointsVersion; }

    void SetVectorID(const KRResultID& id);
    KRResultID GetVectorID() const { return m_vectorID; }
    void SetMapScalarID(const KRResultID& id);
    KRResultID GetMapScalarID() const { return m_mapScalarID; }
    void SetForward(bool bForward);
    bool GetForward() const { return m_bForward; }
    void SetBackward(bool bBackward);
    bool GetBackward() const { return m_bBackward; }
    void SetMaxNumPoints(int iMaxNumPoints);
    int GetMaxNumPoints() const { return m_iMaxNumPoints; }
    void SetExtrapolateRatio(double fRatio);
    double GetExtrapolateRatio() const { return m_fExtrapolateRatio; }
    void SetMethod(KRParticleTraceMethod* pMethod);
    KRParticleTraceMethod* GetMethod() { return m_pMethod; }
    const KRParticleTraceMethod* GetMethod() const { return m_pMethod; }

    void SetAttributes(const KRParticleTraceAttributes& attributes) { m_attributes = attributes; }
    KRParticleTraceAttributes& GetAttributes() { return m_attributes; }
    const KRParticleTraceAttributes& GetAttributes() const { return m_attributes; }

    // One trace per seed point.
    int GetNumTraces() const;
    KRParticleTraceParameters* internal_GetParticleTraceParameters(int iIndex);
    const KRParticleTraceParameters* internal_GetParticleTraceParameters(int iIndex) const;
    // Raises the version of every parameter set: all traces are traced again.
    void IncreaseVersion();
    // The parameter sets from the group's settings.
    void SyncParams();

private:
    void DeleteParameters();

    int m_iID;
    KRString m_sDescription;
    KROArray<KRParticleTraceParameters*, KRParticleTraceParameters*> m_apParameters;
    KRParticleTraceAttributes m_attributes;
    KRVectorArray m_seedPoints;
    KRResultID m_vectorID;
    KRResultID m_mapScalarID;
    KRParticleTraceMethod* m_pMethod;
    bool m_bForward;
    bool m_bBackward;
    int m_iMaxNumPoints;
    double m_fExtrapolateRatio;
    int m_iSeedPointsVersion;
    bool m_bPrecomputed;
};
