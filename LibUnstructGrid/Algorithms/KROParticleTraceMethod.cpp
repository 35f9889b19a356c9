/*
 * Gives trace methods neutral defaults: no extra result ids, no additional part values, nothing to
 * prepare before a trace. Its one piece of state is the identifier, set through SetMethodID and
 * read by Copy and Compare, which take it as the mark that two objects hold the same kind of
 * settings.
 */
#include "Algorithms/KROParticleTraceMethod.h"

#include "Foundation/KROResultIDArray.h"

#include "zvlAssert.h"

KRParticleTraceMethod::KRParticleTraceMethod() : m_iMethodID(-1)
{
}

KRParticleTraceMethod::~KRParticleTraceMethod() = default;

int KRParticleTraceMethod::GetAllReferencedScalarIDs(KRResultIDArray* paScalarIDs) const
{
    ZVL_ASSERT_RETURN(paScalarIDs, 0);
    paScalarIDs->Free();
    return paScalarIDs->GetNumItems();
}

int KRParticleTraceMethod::GetAllReferencedVectorIDs(KRResultIDArray* paVectorIDs) const
{
    ZVL_ASSERT_RETURN(paVectorIDs, 0);
    paVectorIDs->Free();
    return paVectorIDs->GetNumItems();
}

bool KRParticleTraceMethod::UpdateAdditionalPartParams(const KRParticleComputeStatus&,
                                                       KRParticlePartParams* pPartParams) const
{
    ZVL_ASSERT_RETURN(pPartParams, false);
    return true;
}

void KRParticleTraceMethod::Copy(const KRParticleTraceMethod* pOther)
{
    ZVL_ASSERT_RETURN(pOther, );
    ZVL_ASSERT(m_iMethodID == pOther->m_iMethodID);
}

bool KRParticleTraceMethod::Compare(const KRParticleTraceMethod* pOther) const
{
    ZVL_ASSERT_RETURN(pOther, false);
    return m_iMethodID == pOther->m_iMethodID;
}

void KRParticleTraceMethod::OnPreTraceCompute()
{
}

void KRParticleTraceMethod::SetMethodID(int iID)
{
    // Refusing negatives keeps -1 reserved for a method without an identifier.
    ZVL_ASSERT_RETURN(iID >= 0, );
    m_iMethodID = iID;
}
