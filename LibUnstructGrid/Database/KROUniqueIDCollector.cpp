/*
 * Both collectors reject repeats by searching the output itself while it is short, then copy it
 * into a hash set that decides from then on; an empty set marks the first phase.
 */
#include "Database/KROUniqueIDCollector.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

namespace {

// Up to this many collected ids, a linear search of the output is the test.
constexpr int LINEAR_SEARCH_LIMIT = 32;

unsigned long long PairKey(const KRResultID& resultID)
{
    // Going through unsigned int keeps a negative section id from sign-extending over the upper
    // half: ids 1 and -1 give 0x00000001FFFFFFFF.
    return (static_cast<unsigned long long>(static_cast<unsigned int>(resultID.iID)) << 32) |
           static_cast<unsigned int>(resultID.iSectionID);
}

} // namespace

KRUniqueIDCollector::KRUniqueIDCollector(KRIntArray* paiOut) : m_paiOut(paiOut)
{
    m_paiOut->SetNumItems(0);
}

void KRUniqueIDCollector::Add(int iID)
{
    if (m_setSeen.empty())
    {
        if (m_paiOut->Find(iID) >= 0)
            return;
        m_paiOut->AddGrow(iID);
        const int iNumItems = m_paiOut->GetNumItems();
        // The 33rd distinct id copies all 33 into the set, itself included, so later calls need
        // only the set.
        if (iNumItems > LINEAR_SEARCH_LIMIT)
            for (int i = 0; i < iNumItems; ++i)
                m_setSeen.insert(m_paiOut->Get(i));
        return;
    }
    if (m_setSeen.insert(iID).second)
        m_paiOut->AddGrow(iID);
}

KRUniqueResultIDCollector::KRUniqueResultIDCollector(KRResultIDArray* paOut) : m_paOut(paOut)
{
    m_paOut->SetNumItems(0);
}

void KRUniqueResultIDCollector::Add(const KRResultID& resultID)
{
    if (m_setSeen.empty())
    {
        if (m_paOut->Find(resultID) >= 0)
            return;
        m_paOut->AddGrow(resultID);
        const int iNumItems = m_paOut->GetNumItems();
        if (iNumItems > LINEAR_SEARCH_LIMIT)
            for (int i = 0; i < iNumItems; ++i)
                m_setSeen.insert(PairKey(m_paOut->Get(i)));
        return;
    }
    // The insert fails for a pair already present, so set and output stay in step.
    if (m_setSeen.insert(PairKey(resultID)).second)
        m_paOut->AddGrow(resultID);
}
