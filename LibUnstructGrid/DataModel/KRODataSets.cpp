// Members are one sorted vector: single items by binary search and
// insertion, whole sets and bulk additions by merges of sorted runs.
//
// A bulk addition arrives as ascending runs (one per part selected, in the
// parts' slot order). Runs that do not overlap are rotated into order in
// place; overlapping ones are merged pairwise, and many short runs
// (unordered input) are sorted. Repeats and items that are members already
// are then dropped by one forward walk with a galloping search, and the rest
// is merged with the members. A selection into an empty set thus needs no
// buffer beyond the set itself. Selections over several states and models
// commit once per model, so that elements found again in a later state are
// dropped by that walk instead of being sorted with the rest.

#include "DataModel/KRODataSets.h"

#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataState.h"
#include "Foundation/KROIntArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

using ItemVector = std::vector<KRDataSetItem>;

// Above this many runs the appended items are sorted instead of merged.
constexpr size_t kMaxMergedRuns = 64;

// A range [nBegin, nEnd) of positions in the item vector.
struct Run
{
    size_t nBegin;
    size_t nEnd;
};

ItemVector::iterator At(ItemVector& aItems, size_t n)
{
    return aItems.begin() + static_cast<std::ptrdiff_t>(n);
}

// Whether the runs, ordered by their first items, follow each other.
bool RunsAreDisjoint(const ItemVector& aItems, std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(),
              [&aItems](const Run& a, const Run& b) { return aItems[a.nBegin] < aItems[b.nBegin]; });
    for (size_t r = 1; r < runs.size(); ++r)
        if (aItems[runs[r].nBegin] < aItems[runs[r - 1].nEnd - 1])
            return false;
    return true;
}

// Disjoint runs, adjacent in position order, put in the order of their
// first items by rotating the next one into place each time: no buffer.
void RotateRunsIntoOrder(ItemVector& aItems, std::vector<Run> runs)
{
    for (size_t nDone = 0; nDone < runs.size(); ++nDone)
    {
        size_t nBest = nDone;
        for (size_t r = nDone + 1; r < runs.size(); ++r)
            if (aItems[runs[r].nBegin] < aItems[runs[nBest].nBegin])
                nBest = r;
        const Run chosen = runs[nBest];
        const size_t nLength = chosen.nEnd - chosen.nBegin;
        const size_t nTarget = runs[nDone].nBegin;
        std::rotate(At(aItems, nTarget), At(aItems, chosen.nBegin), At(aItems, chosen.nEnd));
        for (size_t r = nDone; r < nBest; ++r)
        {
            runs[r].nBegin += nLength;
            runs[r].nEnd += nLength;
        }
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(nBest));
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(nDone), Run{nTarget, nTarget + nLength});
    }
}

// Sorts the appended items aItems[nFirst, end), made of ascending runs that
// begin at nFirst and at each run start: disjoint runs are rotated into
// order, overlapping ones merged pairwise, many runs sorted.
void SortRuns(ItemVector& aItems, size_t nFirst, const std::vector<size_t>& aRunStarts)
{
    if (aRunStarts.empty())
        return;
    if (aRunStarts.size() + 1 > kMaxMergedRuns)
    {
        std::sort(At(aItems, nFirst), aItems.end());
        return;
    }
    std::vector<Run> runs;
    size_t nBegin = nFirst;
    for (size_t nStart : aRunStarts)
    {
        runs.push_back({nBegin, nStart});
        nBegin = nStart;
    }
    runs.push_back({nBegin, aItems.size()});
    if (RunsAreDisjoint(aItems, runs))
    {
        RotateRunsIntoOrder(aItems, runs);
        return;
    }
    while (runs.size() > 1)
    {
        std::vector<Run> merged;
        for (size_t r = 0; r + 1 < runs.size(); r += 2)
        {
            std::inplace_merge(At(aItems, runs[r].nBegin), At(aItems, runs[r + 1].nBegin),
                               At(aItems, runs[r + 1].nEnd));
            merged.push_back({runs[r].nBegin, runs[r + 1].nEnd});
        }
        if (runs.size() % 2 == 1)
            merged.push_back(runs.back());
        runs.swap(merged);
    }
}

// The first position in [first, last) not less than the value, searched
// from the front in growing steps: cheap when it lies near the front.
ItemVector::iterator GallopLowerBound(ItemVector::iterator first, ItemVector::iterator last,
                                      const KRDataSetItem& value)
{
    std::ptrdiff_t step = 1;
    while (last - first > step && *(first + step) < value)
    {
        first += step;
        step *= 2;
    }
    return std::lower_bound(first, last - first > step ? first + step : last, value);
}

// The run sorted (a copy only when it is not sorted already).
const ItemVector& SortedRun(const ItemVector& aItems, ItemVector* paScratch)
{
    if (std::is_sorted(aItems.begin(), aItems.end()))
        return aItems;
    *paScratch = aItems;
    std::sort(paScratch->begin(), paScratch->end());
    return *paScratch;
}

} // namespace

// ---------------------------------------------------------------------------
// KRDataSet

KRDataSet::KRDataSet() : m_pParent(nullptr), m_iID(-1), m_eType(KR_ITEM_NONE) {}

KRDataSet::KRDataSet(const KRDataSet& other)
    : KRRefCountClass(other), m_pParent(nullptr), m_aItems(other.m_aItems), m_iID(other.m_iID), m_eType(KR_ITEM_NONE)
{
}

KRDataSet& KRDataSet::operator=(const KRDataSet& other)
{
    if (this != &other)
    {
        m_iID = other.m_iID;
        m_aItems = other.m_aItems;
    }
    return *this;
}

KRDataSet::~KRDataSet() = default;

void KRDataSet::SetType(KRItemType eType)
{
    ZVL_ASSERT_AS(eType != KR_ITEM_INTERSECTION, "type != KR_ITEM_INTERSECTION");
    if (eType == KR_ITEM_INTERSECTION)
        return;
    if (eType != m_eType)
        m_aItems.clear();
    m_eType = eType;
}

const KRDataStateOwner* KRDataSet::GetDatabase() const
{
    if (!m_pParent)
        return nullptr;
    ZVL_ASSERT(m_pParent->GetParent());
    return m_pParent->GetParent();
}

KRString KRDataSet::GetName() const
{
    const KRDataStateOwner* pDatabase = GetDatabase();
    return pDatabase ? pDatabase->GetSetName(m_iID) : KRString();
}

KRString KRDataSet::GetDescription() const
{
    const KRDataStateOwner* pDatabase = GetDatabase();
    return pDatabase ? pDatabase->GetSetDescription(m_iID) : KRString();
}

const KRDataSetItem& KRDataSet::Get(int iIndex) const
{
    static const KRDataSetItem s_unset;
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumItems(), s_unset);
    return m_aItems[static_cast<size_t>(iIndex)];
}

bool KRDataSet::Add(const KRDataSetItem& item)
{
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    if (it != m_aItems.end() && *it == item)
        return false;
    m_aItems.insert(it, item);
    return true;
}

void KRDataSet::Sort()
{
    if (!std::is_sorted(m_aItems.begin(), m_aItems.end()))
        std::sort(m_aItems.begin(), m_aItems.end());
}

int KRDataSet::Find(const KRDataSetItem& item) const
{
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    return (it != m_aItems.end() && *it == item) ? static_cast<int>(it - m_aItems.begin()) : -1;
}

bool KRDataSet::Remove(const KRDataSetItem& item)
{
    const auto it = std::lower_bound(m_aItems.begin(), m_aItems.end(), item);
    if (it == m_aItems.end() || *it != item)
        return false;
    m_aItems.erase(it);
    return true;
}

void KRDataSet::Add(const KRDataSet& other)
{
    if (&other == this)
        return;
    KRDataSetBulkAdd bulk(*this);
    for (const KRDataSetItem& item : other.m_aItems)
        bulk.Add(item);
    bulk.Commit();
}

void KRDataSet::Remove(const KRDataSet& other)
{
    if (&other == this)
    {
        m_aItems.clear();
        return;
    }
    // Removing item by item takes away one occurrence per occurrence in the
    // other set: the multiset difference of the sorted sequences.
    ItemVector aScratch;
    const ItemVector& aOther = SortedRun(other.m_aItems, &aScratch);
    ItemVector aKept;
    aKept.reserve(m_aItems.size());
    std::set_difference(m_aItems.begin(), m_aItems.end(), aOther.begin(), aOther.end(), std::back_inserter(aKept));
    m_aItems.swap(aKept);
}

void KRDataSet::Union(const KRDataSet& other)
{
    ItemVector aResult;
    aResult.reserve(m_aItems.size() + other.m_aItems.size());
    std::set_union(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                   std::back_inserter(aResult));
    m_aItems.swap(aResult);
}

void KRDataSet::Intersect(const KRDataSet& other)
{
    ItemVector aResult;
    std::set_intersection(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                          std::back_inserter(aResult));
    m_aItems.swap(aResult);
}

void KRDataSet::Subtract(const KRDataSet& other)
{
    ItemVector aResult;
    std::set_difference(m_aItems.begin(), m_aItems.end(), other.m_aItems.begin(), other.m_aItems.end(),
                        std::back_inserter(aResult));
    m_aItems.swap(aResult);
}

template <class Select>
bool KRDataSet::AddOverListedModels(const KRIntArray& aiStateIDs, const KRIntArray& aiModelIDs, Select select)
{
    ZVL_ASSERT_RETURN(m_pParent, false);
    const KRDataStateOwner* pDatabase = m_pParent->GetParent();
    ZVL_ASSERT_RETURN(pDatabase, false);
    KRDataSetBulkAdd bulk(*this);
    for (int s = 0; s < pDatabase->GetNumLoadedStates(); ++s)
    {
        const KRDataState* pState = pDatabase->GetLoadedState(s);
        if (!pState || aiStateIDs.Find(pState->GetID()) < 0)
            continue;
        for (int m = 0; m < pState->GetNumFEMModels(); ++m)
        {
            const KRDataFEMModel* pModel = pState->GetFEMModel(m);
            if (!pModel || aiModelIDs.Find(pModel->GetID()) < 0)
                continue;
            select(*pModel, bulk);
            bulk.Commit();
        }
    }
    return true;
}

bool KRDataSet::AddByScalarResult(KRResultID scalarID, const KRIntArray& aiStateIDs, const KRIntArray& aiModelIDs,
                                  int iPartID, KRRealMinMax range)
{
    // A model without the result adds nothing; the others still add theirs.
    return AddOverListedModels(aiStateIDs, aiModelIDs, [&](const KRDataFEMModel& model, KRDataSetBulkAdd& bulk) {
        static_cast<void>(model.AddToSetByScalar(bulk, scalarID, iPartID, range));
    });
}

bool KRDataSet::AddByUserProperty(int iUserProperty, const KRIntArray& aiStateIDs, const KRIntArray& aiModelIDs,
                                  int iPartID, const KRIntArray& aiValues)
{
    if (m_eType != KR_ITEM_ELEMENT)
        return false;
    // A model without the property adds nothing; the others still add theirs.
    return AddOverListedModels(aiStateIDs, aiModelIDs, [&](const KRDataFEMModel& model, KRDataSetBulkAdd& bulk) {
        static_cast<void>(model.AddToSetByUserProperty(bulk, iUserProperty, iPartID, aiValues));
    });
}

// ---------------------------------------------------------------------------
// KRDataSetBulkAdd

void KRDataSetBulkAdd::Add(const KRDataSetItem* pItems, size_t nItems)
{
    std::copy(pItems, pItems + nItems, Extend(nItems));
    Filled(nItems);
}

KRDataSetItem* KRDataSetBulkAdd::Extend(size_t nItems)
{
    ItemVector& aItems = m_set.m_aItems;
    m_nExtended = aItems.size();
    m_bExtended = true;
    aItems.resize(m_nExtended + nItems);
    return aItems.data() + m_nExtended;
}

void KRDataSetBulkAdd::Filled(size_t nFilled)
{
    ZVL_ASSERT_RETURN(m_bExtended, );
    m_bExtended = false;
    ItemVector& aItems = m_set.m_aItems;
    if (m_nExtended + nFilled < aItems.size())
        aItems.resize(m_nExtended + nFilled);
    // What Add notes of each item, against the one appended before it; the
    // usual array is ascending throughout.
    const KRDataSetItem* const pAll = aItems.data();
    const size_t nEnd = aItems.size();
    for (size_t i = std::max(m_nExtended, m_nMembers + 1); i < nEnd; ++i)
    {
        if (pAll[i - 1] < pAll[i])
            continue;
        if (pAll[i] < pAll[i - 1])
            m_aRunStarts.push_back(i);
        else
            m_bRepeated = true;
    }
    m_nExtended = aItems.size();
}

void KRDataSetBulkAdd::Commit()
{
    ItemVector& aItems = m_set.m_aItems;
    // One strictly ascending run behind the last member: in place already.
    const bool bInPlace = m_aRunStarts.empty() && !m_bRepeated &&
                          (m_nMembers == 0 || m_nMembers >= aItems.size() || aItems[m_nMembers - 1] < aItems[m_nMembers]);
    if (aItems.size() > m_nMembers && !bInPlace)
    {
        SortRuns(aItems, m_nMembers, m_aRunStarts);
        const auto itRun = At(aItems, m_nMembers);
        // Within the run: each item once.
        const auto itEnd = std::unique(itRun, aItems.end());
        // Against the members: one forward walk keeps the run's items that
        // are no members yet.
        auto itMember = aItems.begin();
        auto itOut = itRun;
        for (auto it = itRun; it != itEnd; ++it)
        {
            itMember = GallopLowerBound(itMember, itRun, *it);
            if (itMember == itRun || *itMember != *it)
                *itOut++ = *it;
        }
        aItems.erase(itOut, aItems.end());
        const auto itNewRun = At(aItems, m_nMembers);
        if (itNewRun != aItems.begin() && itNewRun != aItems.end() && *itNewRun < *(itNewRun - 1))
            std::inplace_merge(aItems.begin(), itNewRun, aItems.end());
    }
    m_aRunStarts.clear();
    m_bRepeated = false;
    m_nMembers = aItems.size();
}

// ---------------------------------------------------------------------------
// KRDataSetManager

KRDataSetManager::KRDataSetManager(KRDataStateOwner* pParent) : m_pParent(pParent)
{
    ZVL_ASSERT(m_pParent);
    m_apSets.SetParent(this);
}

KRDataSetManager::~KRDataSetManager() = default;

bool KRDataSetManager::SetNumSets(int iNumSets)
{
    ZVL_ASSERT_RETURN(iNumSets >= 0, false);
    return m_apSets.SetSize(iNumSets);
}

int KRDataSetManager::AddSet(KRDataSet* pSet)
{
    ZVL_ASSERT_RETURN(pSet, -1);
    if (pSet->GetID() < 0)
        pSet->SetID(GetUnusedID());
    if (GetSetIndex(pSet->GetID()) >= 0)
        return -1;
    return m_apSets.Add(pSet);
}

void KRDataSetManager::SetSet(int iIndex, KRDataSet* pSet)
{
    ZVL_ASSERT_RETURN(pSet, );
    ZVL_ASSERT_AS(iIndex >= 0 && iIndex < m_apSets.GetSize(), "nIndex >= 0 && nIndex < m_nSize");
    if (iIndex < 0 || iIndex >= m_apSets.GetSize() || m_apSets[iIndex] == pSet)
        return;
    if (pSet->GetID() < 0)
        pSet->SetID(GetUnusedID());
    if (GetSetIndex(pSet->GetID()) >= 0)
        return;
    m_apSets.SetAt(iIndex, pSet);
}

bool KRDataSetManager::DeleteSet(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_apSets.GetSize())
        return false;
    m_apSets.RemoveAt(iIndex);
    return true;
}

bool KRDataSetManager::DeleteSetByID(int iID)
{
    return DeleteSet(GetSetIndex(iID));
}

bool KRDataSetManager::DeleteSetsByID(const KRIntArray* paiIDs)
{
    if (!paiIDs)
    {
        m_apSets.RemoveAll();
        return true;
    }
    for (int k = 0; k < paiIDs->GetNumItems(); ++k)
        DeleteSetByID(paiIDs->Get(k));
    return true;
}

void KRDataSetManager::GetSetIDs(KRIntArray* paiSetIDs) const
{
    ZVL_ASSERT_RETURN(paiSetIDs, );
    for (int i = 0; i < m_apSets.GetSize(); ++i)
        if (const KRDataSet* pSet = m_apSets[i])
            paiSetIDs->AddGrow(pSet->GetID());
}

int KRDataSetManager::GetTotalNumItems() const
{
    long long llTotal = 0;
    for (int i = 0; i < m_apSets.GetSize(); ++i)
        if (const KRDataSet* pSet = m_apSets[i])
            llTotal += pSet->GetNumItems();
    return llTotal > INT_MAX ? INT_MAX : static_cast<int>(llTotal);
}

int KRDataSetManager::Find(const KRDataSetItem& item, const KRIntArray* paiSlotIndices) const
{
    auto idIfMember = [&](int iSlot) {
        const KRDataSet* pSet = m_apSets[iSlot];
        return (pSet && pSet->Find(item) >= 0) ? pSet->GetID() : -1;
    };
    if (!paiSlotIndices)
    {
        for (int i = 0; i < m_apSets.GetSize(); ++i)
            if (const int iID = idIfMember(i); iID != -1)
                return iID;
        return -1;
    }
    for (int k = 0; k < paiSlotIndices->GetNumItems(); ++k)
    {
        const int iSlot = paiSlotIndices->Get(k);
        const bool bInRange = iSlot >= 0 && iSlot < m_apSets.GetSize();
        ZVL_ASSERT_AS(bInRange, "nIndex >= 0 && nIndex < m_nSize");
        if (!bInRange)
            continue;
        if (const int iID = idIfMember(iSlot); iID != -1)
            return iID;
    }
    return -1;
}

void KRDataSetManager::UpdatePerElementFlagForPart(KRPartID partID, const KRIntArray& aiSetIDs,
                                                   unsigned char* pubFlags, int iNumElements) const
{
    ZVL_ASSERT_RETURN(m_pParent, );
    if (aiSetIDs.GetNumItems() == 0)
        return;
    std::vector<int> aiSortedIDs(aiSetIDs.GetDataPtr(), aiSetIDs.GetDataPtr() + aiSetIDs.GetNumItems());
    std::sort(aiSortedIDs.begin(), aiSortedIDs.end());
    const KRDataSetItem first(partID, 0);
    for (int i = 0; i < m_apSets.GetSize(); ++i)
    {
        const KRDataSet* pSet = m_apSets[i];
        if (!pSet || pSet->GetType() != KR_ITEM_ELEMENT ||
            !std::binary_search(aiSortedIDs.begin(), aiSortedIDs.end(), pSet->GetID()))
            continue;
        const ItemVector& aItems = pSet->itemSet();
        for (auto it = std::lower_bound(aItems.begin(), aItems.end(), first);
             it != aItems.end() && it->GetPartID() == partID.iID && it->GetGeometryID() == partID.iGeometryID; ++it)
        {
            // Indices come from files: one outside the part's elements, also
            // a negative one, is reported and marks nothing.
            const int iElement = it->GetElementIndex();
            ZVL_ASSERT_AS(iElement < iNumElements, "it->GetElementIndex() < iNumElements");
            ZVL_ASSERT_AS(iElement >= 0, "it->GetElementIndex() >= 0");
            if (iElement < 0 || iElement >= iNumElements || !pubFlags)
                continue;
            pubFlags[iElement] |= KR_ELEMENT_FLAG_IN_SET;
        }
    }
}
