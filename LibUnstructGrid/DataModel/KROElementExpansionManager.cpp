// The per-element data lives in three contiguous arrays (mapping, direction,
// eccentricities element-major), so the frame generator reads a beam's whole
// drawing data with three index computations and no per-element objects.
// The factory of cross sections lives with the profiles it makes
// (Algorithms/KROBeamCrossSection.cpp): element blocks carry the manager, and
// the profiles' drawing sits above them.

#include "DataModel/KROElementExpansionManager.h"

#include "Foundation/KROFloatArray.h"

#include "zvlAssert.h"

#include <algorithm>
#include <climits>

KRElementExpansionManager::KRElementExpansionManager(bool bUseEccentricities, int iNumEccPerElmt)
    : m_iNumEccPerElmt(iNumEccPerElmt)
{
    if (bUseEccentricities)
        ZVL_ASSERT(iNumEccPerElmt > 0);
}

KRElementExpansionManager::~KRElementExpansionManager()
{
    delete m_paEccentricities;
    m_paEccentricities = nullptr;
    for (int i = 0; i < m_apElementExpansions.GetSize(); ++i)
    {
        delete m_apElementExpansions.GetAt(i);
        m_apElementExpansions.SetAt(i, nullptr);
    }
}

bool KRElementExpansionManager::SetNumItems(int iNumItems, bool bResetMapping)
{
    ZVL_ASSERT_RETURN(iNumItems >= 0, false);

    // The allocation reports an empty size itself and leaves empty arrays.
    // Without a reset the mapping keeps the entries of the elements it had;
    // the new elements map to no expansion (never to whatever the memory
    // held, which would give them slot 0 or a slot that does not exist).
    const int iNumMapped = std::min(m_aiElementToExpansionMapping.GetNumItems(), iNumItems);
    if (bResetMapping || iNumItems <= 0)
        m_aiElementToExpansionMapping.Alloc(iNumItems, -1, true);
    else
        m_aiElementToExpansionMapping.Realloc(iNumItems, -1, true);
    for (int i = bResetMapping ? iNumItems : iNumMapped; i < iNumItems; ++i)
        m_aiElementToExpansionMapping.Set(i, -1);
    m_aDirections.Alloc(iNumItems, -1, true);
    if (iNumItems > 0)
        m_aDirections.SetAllItems(KR_ZERO_VEC);

    if (m_iNumEccPerElmt > 0)
    {
        const long long iNumEcc = static_cast<long long>(iNumItems) * m_iNumEccPerElmt;
        ZVL_ASSERT_RETURN(iNumEcc <= INT_MAX, false);
        delete m_paEccentricities;
        m_paEccentricities = new KRVectorArray;
        if (iNumEcc > 0)
        {
            m_paEccentricities->Alloc(static_cast<int>(iNumEcc), -1, true);
            m_paEccentricities->SetAllItems(KR_ZERO_VEC);
        }
    }

    if (bResetMapping && iNumItems > 0)
        m_aiElementToExpansionMapping.SetAllItems(-1);
    return true;
}

int KRElementExpansionManager::AddExpansion(KRElementExpansion* pExpansion)
{
    return m_apElementExpansions.Add(pExpansion);
}

KRElementExpansion* KRElementExpansionManager::GetExpansion(int iIndex)
{
    return m_apElementExpansions.GetAt(iIndex);
}

const KRElementExpansion* KRElementExpansionManager::GetExpansion(int iIndex) const
{
    return m_apElementExpansions.GetAt(iIndex);
}

int KRElementExpansionManager::GetNumExpansions(bool bCountAllSlots) const
{
    if (bCountAllSlots)
        return m_apElementExpansions.GetSize();
    int iNumFilled = 0;
    for (int i = 0; i < m_apElementExpansions.GetSize(); ++i)
        if (m_apElementExpansions.GetAt(i))
            ++iNumFilled;
    return iNumFilled;
}

int KRElementExpansionManager::MappedSlot(int iElementIndex) const
{
    if (m_bMapAllElementsToSingleExpansion)
    {
        ZVL_ASSERT(GetNumExpansions() == 1);
        return m_apElementExpansions.GetSize() > 0 ? 0 : -1;
    }
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < m_aiElementToExpansionMapping.GetNumItems(), -1);
    return m_aiElementToExpansionMapping.Get(iElementIndex);
}

KRElementExpansion* KRElementExpansionManager::GetElementExpansion(int iElementIndex)
{
    const int iSlot = MappedSlot(iElementIndex);
    // A mapping read from a file may name a slot that does not exist: the
    // array reports it and gives null.
    return iSlot < 0 ? nullptr : m_apElementExpansions.GetAt(iSlot);
}

const KRElementExpansion* KRElementExpansionManager::GetElementExpansion(int iElementIndex) const
{
    const int iSlot = MappedSlot(iElementIndex);
    return iSlot < 0 ? nullptr : m_apElementExpansions.GetAt(iSlot);
}

void KRElementExpansionManager::SetMapping(int iElementIndex, int iExpansionIndex)
{
    m_aiElementToExpansionMapping.Set(iElementIndex, iExpansionIndex);
}

void KRElementExpansionManager::SetDirection(int iElementIndex, const KRVector& direction)
{
    m_aDirections.Set(iElementIndex, direction);
}

const KRVector& KRElementExpansionManager::GetDirection(int iElementIndex) const
{
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < m_aDirections.GetNumItems(), KR_ZERO_VEC);
    return m_aDirections.Get(iElementIndex);
}

int KRElementExpansionManager::EccentricityPosition(int iElementIndex, int iElementNode) const
{
    const long long iPos = static_cast<long long>(iElementIndex) * m_iNumEccPerElmt + iElementNode;
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementNode >= 0 && iPos < m_paEccentricities->GetNumItems(), -1);
    return static_cast<int>(iPos);
}

void KRElementExpansionManager::SetEccentricity(int iElementIndex, int iElementNode, const KRVector& eccentricity)
{
    ZVL_ASSERT_RETURN(m_iNumEccPerElmt > iElementNode, );
    ZVL_ASSERT_RETURN(m_paEccentricities, );
    const int iPos = EccentricityPosition(iElementIndex, iElementNode);
    if (iPos >= 0)
        m_paEccentricities->Set(iPos, eccentricity);
}

const KRVector& KRElementExpansionManager::GetEccentricity(int iElementIndex, int iElementNode) const
{
    if (m_iNumEccPerElmt <= 0 || iElementNode >= m_iNumEccPerElmt)
        return KR_ZERO_VEC;
    ZVL_ASSERT_RETURN(m_paEccentricities, KR_ZERO_VEC);
    const int iPos = EccentricityPosition(iElementIndex, iElementNode);
    return iPos < 0 ? KR_ZERO_VEC : m_paEccentricities->Get(iPos);
}
