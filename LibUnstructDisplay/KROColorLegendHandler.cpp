/*
 * Keeps colour legends alive through reference counts and numbers them by their place in a list.
 * AddLegend and SetLegend take a reference and write the index; SetNumLegends, DeleteLegend,
 * DeleteAllLegends and the destructor give references back. Find scans the list by type and result
 * identifier, and GenerateAllDirtyLegends walks it to regenerate changed legends. Entries can be
 * null, so these walks test each pointer first.
 */
#include "KROColorLegendHandler.h"

#include "zvlAssert.h"

KRColorLegendHandler::KRColorLegendHandler() = default;

KRColorLegendHandler::~KRColorLegendHandler()
{
    DeleteAllLegends();
}

KRColorLegend* KRColorLegendHandler::GetLegend(int iIndex)
{
    return m_apLegends.GetAt(iIndex);
}

const KRColorLegend* KRColorLegendHandler::GetLegend(int iIndex) const
{
    return m_apLegends.GetAt(iIndex);
}

int KRColorLegendHandler::AddLegend(KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(pLegend, -1);
    ZVL_ASSERT(!Find(pLegend->GetType(), pLegend->GetTypeID()));
    const int iIndex = m_apLegends.Add(pLegend);
    // No reference has been taken yet, so a failed add leaves the legend's count unchanged.
    if (iIndex < 0)
        return -1;
    pLegend->addRef();
    pLegend->SetIndex(iIndex);
    return iIndex;
}

void KRColorLegendHandler::SetLegend(int iIndex, KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(pLegend, );
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apLegends.GetSize(), );
    KRColorLegend* pOld = m_apLegends.GetAt(iIndex);
    // Without this exit, the duplicate check below would find the legend itself.
    if (pOld == pLegend)
        return;
    ZVL_ASSERT(!Find(pLegend->GetType(), pLegend->GetTypeID()));
    pLegend->addRef();
    pLegend->SetIndex(iIndex);
    m_apLegends.SetAt(iIndex, pLegend);
    // Released only after the entry points to the new legend.
    if (pOld)
        pOld->release();
}

bool KRColorLegendHandler::SetNumLegends(int iNumLegends)
{
    ZVL_ASSERT_RETURN(iNumLegends >= 0, false);
    for (int i = iNumLegends; i < m_apLegends.GetSize(); ++i)
    {
        KRColorLegend* pLegend = m_apLegends.GetAt(i);
        // Cleared before the release, so the entry does not keep a released pointer even if
        // SetSize fails.
        m_apLegends.SetAt(i, nullptr);
        if (pLegend)
            pLegend->release();
    }
    return m_apLegends.SetSize(iNumLegends);
}

void KRColorLegendHandler::DeleteLegend(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apLegends.GetSize(), );
    KRColorLegend* pLegend = m_apLegends.GetAt(iIndex);
    m_apLegends.RemoveAt(iIndex);
    if (pLegend)
        pLegend->release();
    // Later entries have moved down by one: after deleting entry 1 of 4, the former 2 and 3 become
    // 1 and 2.
    for (int i = iIndex; i < m_apLegends.GetSize(); ++i)
    {
        if (KRColorLegend* pAfter = m_apLegends.GetAt(i))
            pAfter->SetIndex(i);
    }
}

void KRColorLegendHandler::DeleteAllLegends()
{
    for (int i = 0; i < m_apLegends.GetSize(); ++i)
    {
        if (KRColorLegend* pLegend = m_apLegends.GetAt(i))
            pLegend->release();
    }
    m_apLegends.RemoveAll();
}

KRColorLegend* KRColorLegendHandler::Find(KRLegendType type, const KRResultID& typeID)
{
    for (int i = 0; i < m_apLegends.GetSize(); ++i)
    {
        KRColorLegend* pLegend = m_apLegends.GetAt(i);
        if (pLegend && pLegend->GetType() == type && pLegend->GetTypeID() == typeID)
            return pLegend;
    }
    return nullptr;
}

const KRColorLegend* KRColorLegendHandler::Find(KRLegendType type, const KRResultID& typeID) const
{
    return const_cast<KRColorLegendHandler*>(this)->Find(type, typeID);
}

bool KRColorLegendHandler::GenerateAllDirtyLegends()
{
    bool bAny = false;
    for (int i = 0; i < m_apLegends.GetSize(); ++i)
    {
        KRColorLegend* pLegend = m_apLegends.GetAt(i);
        if (pLegend && pLegend->GetDirty() && !pLegend->IsFreed())
        {
            pLegend->Generate();
            bAny = true;
        }
    }
    return bAny;
}
