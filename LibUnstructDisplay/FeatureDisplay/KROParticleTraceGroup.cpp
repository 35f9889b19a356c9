/*
 * Keeps one parameter set per seed point and passes the group's settings on to all of them. The
 * setters store their value and call SyncParams, which makes the sets anew when the number of seed
 * points has changed and otherwise writes into the existing ones. Set i therefore belongs to seed
 * point i once a setter has returned. The group owns the sets and holds a counted reference to the
 * tracing method.
 */
#include "FeatureDisplay/KROParticleTraceGroup.h"

#include "Algorithms/KROBasicParticle.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "zvlAssert.h"

KRParticleTraceGroup::KRParticleTraceGroup()
    : m_iID(-1),
      m_pMethod(nullptr),
      m_bForward(true),
      m_bBackward(true),
      m_iMaxNumPoints(5000),
      m_fExtrapolateRatio(0.2),
      m_iSeedPointsVersion(0),
      m_bPrecomputed(false)
{
    m_pMethod = new KRBasicParticle;
    // This reference is the group's own; the release in the destructor or in SetMethod balances
    // it.
    KRRefCountClass::SafeAddRef(m_pMethod);
}

KRParticleTraceGroup::~KRParticleTraceGroup()
{
    // The sets were given the method too, so they are deleted while the group still holds its
    // reference.
    DeleteParameters();
    KRRefCountClass::SafeRelease(m_pMethod);
    m_pMethod = nullptr;
}

void KRParticleTraceGroup::DeleteParameters()
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i)
    {
        delete m_apParameters[i];
        m_apParameters[i] = nullptr;
    }
    m_apParameters.SetSize(0, -1);
}

void KRParticleTraceGroup::SetSeedPoints(const KRVectorArray& aSeedPoints)
{
    // When the caller passes the group's own array the copy is skipped, but the steps below still
    // run, so points changed in place reach the parameter sets.
    if (&aSeedPoints != &m_seedPoints)
        m_seedPoints = aSeedPoints;
    // Raised even when the points are equal. The next synchronisation of the display traces then
    // matches none of this group's old traces and makes new ones.
    ++m_iSeedPointsVersion;
    SyncParams();
}

void KRParticleTraceGroup::SetVectorID(const KRResultID& id)
{
    m_vectorID = id;
    SyncParams();
}

void KRParticleTraceGroup::SetMapScalarID(const KRResultID& id)
{
    m_mapScalarID = id;
    SyncParams();
}

void KRParticleTraceGroup::SetForward(bool bForward)
{
    m_bForward = bForward;
    SyncParams();
}

void KRParticleTraceGroup::SetBackward(bool bBackward)
{
    m_bBackward = bBackward;
    SyncParams();
}

void KRParticleTraceGroup::SetMaxNumPoints(int iMaxNumPoints)
{
    m_iMaxNumPoints = iMaxNumPoints;
    SyncParams();
}

void KRParticleTraceGroup::SetExtrapolateRatio(double fRatio)
{
    m_fExtrapolateRatio = fRatio;
    SyncParams();
}

void KRParticleTraceGroup::SetMethod(KRParticleTraceMethod* pMethod)
{
    // Besides saving work, this keeps the release below from dropping the last reference to the
    // very method being set.
    if (pMethod == m_pMethod)
        return;
    KRRefCountClass::SafeRelease(m_pMethod);
    m_pMethod = pMethod;
    KRRefCountClass::SafeAddRef(m_pMethod);
    SyncParams();
}

int KRParticleTraceGroup::GetNumTraces() const
{
    ZVL_ASSERT(m_seedPoints.GetNumItems() == m_apParameters.GetSize());
    return m_seedPoints.GetNumItems();
}

KRParticleTraceParameters* KRParticleTraceGroup::internal_GetParticleTraceParameters(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParameters.GetSize(), nullptr);
    return m_apParameters[iIndex];
}

const KRParticleTraceParameters* KRParticleTraceGroup::internal_GetParticleTraceParameters(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParameters.GetSize(), nullptr);
    return m_apParameters[iIndex];
}

// Raises only the versions of the parameter sets. The seed-points version stays, so a
// synchronisation keeps the display traces.
void KRParticleTraceGroup::IncreaseVersion()
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i)
    {
        if (m_apParameters[i])
            m_apParameters[i]->IncreaseVersion();
    }
}

void KRParticleTraceGroup::SyncParams()
{
    const int n = m_seedPoints.GetNumItems();
    if (n == 0)
    {
        DeleteParameters();
        return;
    }
    // A changed count discards all sets, not just the surplus: going from 3 seed points to 5
    // deletes 3 sets and makes 5. With an equal count the sets stay, so moving one seed point
    // raises the version of that set alone.
    if (m_apParameters.GetSize() != n)
    {
        DeleteParameters();
        m_apParameters.SetSize(n, -1);
        for (int i = 0; i < n; ++i)
        {
            m_apParameters[i] = new KRParticleTraceParameters;
            // Defaults come first, as the loop below then overwrites the values the group
            // controls.
            m_apParameters[i]->SetDefault(m_pMethod);
        }
    }
    // Each setter raises the set's version only for a changed value.
    for (int i = 0; i < n; ++i)
    {
        KRParticleTraceParameters* pParameters = m_apParameters[i];
        ZVL_ASSERT_RETURN(pParameters, );
        pParameters->SetStartPosition(m_seedPoints.Get(i));
        pParameters->SetVectorID(m_vectorID);
        pParameters->SetMapScalarID(m_mapScalarID);
        pParameters->SetMethod(m_pMethod);
        pParameters->SetForward(m_bForward);
        pParameters->SetBackward(m_bBackward);
        pParameters->SetMaxNumPoints(m_iMaxNumPoints);
        pParameters->SetExtrapolateLengthRatio(m_fExtrapolateRatio);
    }
}
