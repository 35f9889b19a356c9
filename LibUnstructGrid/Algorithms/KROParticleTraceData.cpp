// Trace points are appended one at a time while a particle is traced, so the
// arrays grow by the engine's steps (Configure reserves when the count is
// known); the time range is kept incrementally by SetTimeValue and recomputed
// only when the holder of an extreme is overwritten.

#include "Algorithms/KROParticleTraceData.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <type_traits>

KRParticleTraceData::KRParticleTraceData() = default;

KRParticleTraceData::~KRParticleTraceData()
{
    Free();
}

void KRParticleTraceData::Free()
{
    m_aPositions.Free();
    m_pafTime.reset();
    m_pafMapScalars.reset();
    m_paOrientation.reset();
    m_timeMinMax.Reset();
}

void KRParticleTraceData::Configure(bool bTimes, bool bMapScalars, bool bOrientations, int iNumPoints)
{
    Free();
    ZVL_ASSERT(m_pafTime == nullptr);
    ZVL_ASSERT(m_pafMapScalars == nullptr);
    ZVL_ASSERT(m_paOrientation == nullptr);
    if (bTimes)
        m_pafTime.reset(new KRRealArray);
    if (bMapScalars)
        m_pafMapScalars.reset(new KRRealArray);
    if (bOrientations)
        m_paOrientation.reset(new KRVectorArray);
    if (iNumPoints <= 0)
        return;
    m_aPositions.Alloc(iNumPoints, -1, false);
    if (m_pafTime)
        m_pafTime->Alloc(iNumPoints, -1, false);
    if (m_pafMapScalars)
        m_pafMapScalars->Alloc(iNumPoints, -1, false);
    if (m_paOrientation)
        m_paOrientation->Alloc(iNumPoints, -1, false);
}

void KRParticleTraceData::FreeUnusedMemory()
{
    m_aPositions.Realloc(-1, -1, false);
    if (m_pafTime)
        m_pafTime->Realloc(-1, -1, false);
    if (m_pafMapScalars)
        m_pafMapScalars->Realloc(-1, -1, false);
    if (m_paOrientation)
        m_paOrientation->Realloc(-1, -1, false);
}

namespace {

// The held array becomes a copy of the given one (created when absent); a
// null one drops it.
void TakeCopy(std::unique_ptr<KRRealArray>& held, const KRRealArray* pafGiven)
{
    if (!pafGiven)
    {
        held.reset();
        return;
    }
    if (pafGiven == held.get())
        return;
    if (!held)
        held.reset(new KRRealArray);
    *held = *pafGiven;
}

} // namespace

bool KRParticleTraceData::Set(const KRVectorArray& aPositions, const KRRealArray* pafTimes,
                              const KRRealArray* pafMapScalars)
{
    // Mended fault: the lengths were checked only for the mapped scalars and
    // only after positions and times had been replaced, which left a trace
    // with arrays of different lengths. Both are checked before anything
    // changes.
    const int iNumPoints = aPositions.GetNumItems();
    if (pafTimes && pafTimes->GetNumItems() != iNumPoints)
        return false;
    if (pafMapScalars && pafMapScalars->GetNumItems() != iNumPoints)
        return false;

    if (&aPositions != &m_aPositions)
        m_aPositions = aPositions;
    TakeCopy(m_pafTime, pafTimes);
    TakeCopy(m_pafMapScalars, pafMapScalars);
    if (m_paOrientation && m_paOrientation->GetNumItems() != iNumPoints)
    {
        // Orientations of the old points say nothing about the new ones.
        m_paOrientation->Free();
        if (iNumPoints > 0)
        {
            m_paOrientation->Alloc(iNumPoints, -1, true);
            m_paOrientation->SetAllItems(KR_UNDEFINED_VECTOR);
        }
    }
    ComputeTimeRange();
    return true;
}

bool KRParticleTraceData::SetPoints(const double* pfPositions, const double* pfTimes, const double* pfMapScalars,
                                    int iNumPoints)
{
    Configure(pfTimes != nullptr, pfMapScalars != nullptr, false, 0);
    if (iNumPoints <= 0 || !pfPositions)
        return iNumPoints == 0;
    if (!m_aPositions.SizeUnfilled(iNumPoints) || (m_pafTime && !m_pafTime->SizeUnfilled(iNumPoints)) ||
        (m_pafMapScalars && !m_pafMapScalars->SizeUnfilled(iNumPoints)))
    {
        Configure(pfTimes != nullptr, pfMapScalars != nullptr, false, 0);
        return false;
    }
    static_assert(sizeof(KRVector) == 3 * sizeof(double) && std::is_trivially_copyable<KRVector>::value,
                  "a position is its x, y, z");
    std::memcpy(static_cast<void*>(m_aPositions.GetDataPtr()), pfPositions,
                static_cast<size_t>(iNumPoints) * sizeof(KRVector));
    if (m_pafTime)
        std::copy(pfTimes, pfTimes + iNumPoints, m_pafTime->GetDataPtr());
    if (m_pafMapScalars)
        std::copy(pfMapScalars, pfMapScalars + iNumPoints, m_pafMapScalars->GetDataPtr());
    // Times written in order keep the range a single walk gives.
    ComputeTimeRange();
    return true;
}

int KRParticleTraceData::AddPoint(const KRVector& position)
{
    m_aPositions.AddGrow(position);
    if (m_pafTime)
    {
        m_pafTime->AddGrow(KR_UNDEFINED_REAL);
        ZVL_ASSERT(m_aPositions.GetNumItems() == m_pafTime->GetNumItems());
    }
    if (m_pafMapScalars)
    {
        m_pafMapScalars->AddGrow(KR_UNDEFINED_REAL);
        ZVL_ASSERT(m_aPositions.GetNumItems() == m_pafMapScalars->GetNumItems());
    }
    if (m_paOrientation)
    {
        m_paOrientation->AddGrow(KR_UNDEFINED_VECTOR);
        ZVL_ASSERT(m_aPositions.GetNumItems() == m_paOrientation->GetNumItems());
    }
    return m_aPositions.GetNumItems() - 1;
}

void KRParticleTraceData::SetPosition(int iIndex, const KRVector& position)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), );
    m_aPositions[iIndex] = position;
}

void KRParticleTraceData::SetTimeValue(int iIndex, double fTime)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), );
    ZVL_ASSERT_RETURN(m_pafTime, );
    ZVL_ASSERT_RETURN(iIndex < m_pafTime->GetNumItems(), );
    m_pafTime->Set(iIndex, fTime);

    if (m_timeMinMax.IsInvalid(false))
        m_timeMinMax.Update(fTime, iIndex, false);
    else if (iIndex == m_timeMinMax.iMinIdx || iIndex == m_timeMinMax.iMaxIdx)
        ComputeTimeRange();   // the old extreme may be gone
    else
        m_timeMinMax.Update(fTime, iIndex, false);
}

void KRParticleTraceData::SetMapScalarValue(int iIndex, double fValue)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), );
    ZVL_ASSERT_RETURN(m_pafMapScalars, );
    ZVL_ASSERT_RETURN(iIndex < m_pafMapScalars->GetNumItems(), );
    m_pafMapScalars->Set(iIndex, fValue);
}

void KRParticleTraceData::SetOrientation(int iIndex, const KRVector& orientation)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), );
    ZVL_ASSERT_RETURN(m_paOrientation, );
    ZVL_ASSERT_RETURN(iIndex < m_paOrientation->GetNumItems(), );
    m_paOrientation->Set(iIndex, orientation);
}

const KRVector& KRParticleTraceData::GetPosition(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), KR_UNDEFINED_VECTOR);
    return m_aPositions.Get(iIndex);
}

double KRParticleTraceData::GetTimeValue(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN(m_pafTime, KR_UNDEFINED_REAL);
    return m_pafTime->Get(iIndex);
}

double KRParticleTraceData::GetMapScalarValue(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN(m_pafMapScalars, KR_UNDEFINED_REAL);
    return m_pafMapScalars->Get(iIndex);
}

const KRVector& KRParticleTraceData::GetOrientation(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPoints(), KR_UNDEFINED_VECTOR);
    ZVL_ASSERT_RETURN(m_paOrientation, KR_UNDEFINED_VECTOR);
    return m_paOrientation->Get(iIndex);
}

double KRParticleTraceData::GetMaxTime() const
{
    const int iLast = GetNumPoints() - 1;
    if (!m_pafTime || iLast < 0 || iLast >= m_pafTime->GetNumItems())
        return 0.0;
    return m_pafTime->Get(iLast);
}

bool KRParticleTraceData::GetScalarMinMax(KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    if (m_pafMapScalars && m_pafMapScalars->GetNumItems() > 0)
        pMinMax->Update(m_pafMapScalars->GetMinMax(), true);
    return pMinMax->IsValid(false);
}

int KRParticleTraceData::FindStepFromTime(double fMaxTime) const
{
    ZVL_ASSERT_RETURN(m_pafTime, -1);
    const int iNumPoints = m_pafTime->GetNumItems();
    int iIdx = 0;
    const int iFound = m_pafTime->BinSearch(fMaxTime, false, 0, -1, &iIdx);
    if (iFound >= 0)
    {
        ZVL_ASSERT(m_timeMinMax.ValueInRange(fMaxTime));
        return iFound;
    }
    ZVL_ASSERT_RETURN(iIdx >= 0 && iIdx <= iNumPoints, -1);
    if (iIdx > 0 && iIdx < iNumPoints)
    {
        ZVL_ASSERT(m_pafTime->Get(iIdx) > fMaxTime);
        ZVL_ASSERT(m_pafTime->Get(iIdx - 1) <= fMaxTime);
        return iIdx - 1;
    }
    ZVL_ASSERT(!m_timeMinMax.ValueInRange(fMaxTime));
    return -1;
}

bool KRParticleTraceData::ComputeTimeRange()
{
    m_timeMinMax.Reset();
    if (!m_pafTime)
        return false;
    // Mended fault: the range was recomputed without its holders, so a later
    // SetTimeValue that lowered the maximum (or raised the minimum) again
    // only widened the range and left the old extreme in it.
    m_timeMinMax = KRMeasureMinMax(m_pafTime->GetDataPtr(), m_pafTime->GetNumItems(), false);
    return m_timeMinMax.IsValid(false);
}
