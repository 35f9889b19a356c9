// Result id list. Sorting orders the entries by result id through an index
// sort of the result ids and then sorts each run of equal result ids by
// section id; since entries with equal ids are identical, this gives the same
// order as neighbour swaps within the runs, in O(n log n) for any run length.

#include "Foundation/KROResultIDArray.h"

#include "Foundation/KROSort.h"
#include "zvlAssert.h"

#include <memory>

KRResultIDArray::KRResultIDArray(const KRResultIDArray& other)
    : m_aiResultIDs(other.m_aiResultIDs), m_aiSectionIDs(other.m_aiSectionIDs)
{
}

KRResultIDArray& KRResultIDArray::operator=(const KRResultIDArray& other)
{
    // Assigning a list to itself trips the assert and otherwise leaves the list as it is.
    ZVL_ASSERT(this != &other);
    if (this == &other)
        return *this;
    m_aiResultIDs = other.m_aiResultIDs;
    m_aiSectionIDs = other.m_aiSectionIDs;
    return *this;
}

bool KRResultIDArray::operator==(const KRResultIDArray& other) const
{
    return m_aiResultIDs == other.m_aiResultIDs && m_aiSectionIDs == other.m_aiSectionIDs;
}

int KRResultIDArray::GetNumItems() const
{
    // The non-const column accessors let a caller resize one column alone, so both lengths are
    // read and the smaller one counts: 5 result ids beside 3 section ids give 3 entries.
    const int iNumResults = m_aiResultIDs.GetNumItems();
    const int iNumSections = m_aiSectionIDs.GetNumItems();
    ZVL_ASSERT(m_aiResultIDs.GetNumItems() == m_aiSectionIDs.GetNumItems());
    // Out of step only after a reported misuse: the common part stays safe.
    return iNumResults < iNumSections ? iNumResults : iNumSections;
}

int KRResultIDArray::GetNumAllocated() const
{
    // The capacity of the result id column stands for both. Add relies on this, so the two columns
    // must be allocated together.
    ZVL_ASSERT(m_aiResultIDs.GetNumAllocated() == m_aiSectionIDs.GetNumAllocated());
    return m_aiResultIDs.GetNumAllocated();
}

void KRResultIDArray::SetNumItems(int iNumItems)
{
    // Entry i is the pair of slot i in both columns, so a change of length, like any other change
    // here, is applied to both.
    m_aiResultIDs.SetNumItems(iNumItems);
    m_aiSectionIDs.SetNumItems(iNumItems);
}

void KRResultIDArray::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    m_aiResultIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
    m_aiSectionIDs.Alloc(iNumItems, iGrowBy, bSetNumItems);
}

void KRResultIDArray::Realloc(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    m_aiResultIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
    m_aiSectionIDs.Realloc(iNewSize, iGrowBy, bSetNumItems);
}

void KRResultIDArray::Free()
{
    m_aiResultIDs.Free();
    m_aiSectionIDs.Free();
}

KRResultID KRResultIDArray::Get(int iIndex) const
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < GetNumItems());
    // GetNumItems is the common length, so an index that passes this test is valid in both
    // columns.
    if (iIndex < 0 || iIndex >= GetNumItems())
        return KR_NO_RESULT_ID;
    return KRResultID(m_aiResultIDs[iIndex], m_aiSectionIDs[iIndex]);
}

void KRResultIDArray::Set(int iIndex, const KRResultID& resultID)
{
    ZVL_ASSERT(iIndex >= 0);
    ZVL_ASSERT(iIndex < GetNumItems());
    if (iIndex < 0 || iIndex >= GetNumItems())
        return;
    m_aiResultIDs[iIndex] = resultID.iID;
    m_aiSectionIDs[iIndex] = resultID.iSectionID;
}

void KRResultIDArray::Add(const KRResultID& resultID)
{
    ZVL_ASSERT(GetNumItems() < GetNumAllocated());
    // A full list drops the entry, so the caller has to reserve room with Alloc first or use
    // AddGrow.
    if (GetNumItems() >= GetNumAllocated())
        return;
    m_aiResultIDs.Add(resultID.iID);
    m_aiSectionIDs.Add(resultID.iSectionID);
}

void KRResultIDArray::AddGrow(const KRResultID& resultID)
{
    m_aiResultIDs.AddGrow(resultID.iID);
    m_aiSectionIDs.AddGrow(resultID.iSectionID);
}

int KRResultIDArray::Find(const KRResultID& resultID, int iStartIndex) const
{
    const int iNumItems = GetNumItems();
    const int* piResultIDs = m_aiResultIDs.GetDataPtr();
    const int* piSectionIDs = m_aiSectionIDs.GetDataPtr();
    // A negative start counts as 0, and a start at or past the end skips the loop and gives -1.
    // Both ids must match: (5, 1) does not find (5, 2).
    for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < iNumItems; ++i)
        if (piResultIDs[i] == resultID.iID && piSectionIDs[i] == resultID.iSectionID)
            return i;
    return -1;
}

void KRResultIDArray::AddUnique(const KRResultID& resultID, bool* pbAdded)
{
    // The search covers the whole list each time, so building a list of n distinct entries this
    // way takes time proportional to n squared.
    const bool bAdd = Find(resultID, 0) < 0;
    if (bAdd)
        Add(resultID);
    if (pbAdded)
        *pbAdded = bAdd;
}

void KRResultIDArray::AddUniqueGrow(const KRResultID& resultID, bool* pbAdded)
{
    const bool bAdd = Find(resultID, 0) < 0;
    if (bAdd)
        AddGrow(resultID);
    if (pbAdded)
        *pbAdded = bAdd;
}

void KRResultIDArray::AddUniqueEntries(const KRResultIDArray& aResultIDs, bool* pbAdded, bool bGrow)
{
    // Adding an array to itself adds nothing: every entry is present.
    const int iNumItems = aResultIDs.GetNumItems();
    for (int i = 0; i < iNumItems; ++i)
    {
        // A fresh flag per entry keeps a later duplicate from clearing an earlier success. Adding
        // (1, 0) and (2, 0) to a list that holds (2, 0) and has room gives true, then false, and
        // *pbAdded stays true.
        bool bAdded = false;
        if (bGrow)
            AddUniqueGrow(aResultIDs.Get(i), &bAdded);
        else
            AddUnique(aResultIDs.Get(i), &bAdded);
        if (bAdded && pbAdded)
            *pbAdded = true;
    }
}

void KRResultIDArray::AddUnique(const KRResultIDArray& aResultIDs, bool* pbAdded)
{
    AddUniqueEntries(aResultIDs, pbAdded, false);
}

void KRResultIDArray::AddUniqueGrow(const KRResultIDArray& aResultIDs, bool* pbAdded)
{
    AddUniqueEntries(aResultIDs, pbAdded, true);
}

void KRResultIDArray::Delete(int iStartIndex, int iNumItems)
{
    // The count is resolved before the checks: start 2 of 5 entries gives 3. Start 5 gives 0,
    // which passes and deletes nothing, while start 7 gives -2 and is rejected.
    if (iNumItems == -1)
        iNumItems = GetNumItems() - iStartIndex;
    ZVL_ASSERT(iStartIndex >= 0);
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iStartIndex + iNumItems <= GetNumItems());
    if (iStartIndex < 0 || iNumItems < 0 || iStartIndex + iNumItems > GetNumItems())
        return;
    m_aiResultIDs.Delete(iStartIndex, iNumItems);
    m_aiSectionIDs.Delete(iStartIndex, iNumItems);
}

void KRResultIDArray::DeleteNoResults()
{
    // One compacting pass keeps the order of the remaining entries, as
    // deleting them one by one from the end would, in linear time.
    const int iNumItems = GetNumItems();
    int* piResultIDs = m_aiResultIDs.GetDataPtr();
    int* piSectionIDs = m_aiSectionIDs.GetDataPtr();
    int iNumKept = 0;
    for (int i = 0; i < iNumItems; ++i)
    {
        // The write position never runs ahead of the read position, so no unread entry is
        // overwritten. Result ids 4, -1, 7 become 4, 7 with two entries kept, and the section ids
        // move with them.
        if (piResultIDs[i] < 0)
            continue;
        piResultIDs[iNumKept] = piResultIDs[i];
        piSectionIDs[iNumKept] = piSectionIDs[i];
        ++iNumKept;
    }
    if (iNumKept != iNumItems)
        SetNumItems(iNumKept);
}

bool KRResultIDArray::IsSorted() const
{
    const int iNumItems = GetNumItems();
    // Only a neighbour that is strictly smaller breaks the order, so equal entries may stand side
    // by side, and a list of none or one is sorted.
    for (int i = 0; i + 1 < iNumItems; ++i)
        if (KRResultID(m_aiResultIDs[i + 1], m_aiSectionIDs[i + 1]) < KRResultID(m_aiResultIDs[i], m_aiSectionIDs[i]))
            return false;
    return true;
}

void KRResultIDArray::Sort(bool bCheckFirst)
{
    const int iNumItems = GetNumItems();
    if (iNumItems == 0 || (bCheckFirst && IsSorted()))
        return;
    // The index array belongs to this call, and the unique_ptr releases it on every return below.
    const std::unique_ptr<int[]> piIndex(m_aiResultIDs.GetSortedIndex(true));
    if (!piIndex)
        return;
    // The entries are gathered into new columns, since permuting in place would overwrite ones
    // still to be read. The members are replaced only at the end, so the early returns leave the
    // list unchanged.
    KRIntArray aiResultIDs;
    KRIntArray aiSectionIDs;
    aiResultIDs.Alloc(iNumItems, -1, true);
    aiSectionIDs.Alloc(iNumItems, -1, true);
    int* piResultIDs = aiResultIDs.GetDataPtr();
    int* piSectionIDs = aiSectionIDs.GetDataPtr();
    for (int i = 0; i < iNumItems; ++i)
    {
        // Slot i receives the entry whose result id ranks i-th, and the same index moves its
        // section id, which keeps the pairs together.
        const int iIndex = piIndex[i];
        ZVL_ASSERT((iIndex >= 0) && (iIndex < iNumItems));
        if (iIndex < 0 || iIndex >= iNumItems)
            return;
        piResultIDs[i] = m_aiResultIDs[iIndex];
        piSectionIDs[i] = m_aiSectionIDs[iIndex];
    }
    // The index sort looked at result ids alone, so the section ids within a run of equal ones are
    // still unordered. For (5, 2), (3, 9), (5, 1) the result ids are now 3, 5, 5, and sorting the
    // run from 1 to 2 makes the section ids 9, 1, 2. The result ids need no move, being equal
    // within the run.
    for (int iRunStart = 0; iRunStart < iNumItems;)
    {
        int iRunEnd = iRunStart + 1;
        while (iRunEnd < iNumItems && piResultIDs[iRunEnd] == piResultIDs[iRunStart])
            ++iRunEnd;
        KRIntQSort(piSectionIDs + iRunStart, iRunEnd - iRunStart);
        iRunStart = iRunEnd;
    }
    m_aiResultIDs = aiResultIDs;
    m_aiSectionIDs = aiSectionIDs;
}
