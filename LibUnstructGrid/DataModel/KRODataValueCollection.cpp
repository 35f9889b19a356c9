/*
 * Stores query answers as heap copies that the collection deletes itself, and reads them back
 * filtered by id. A filtered read may first sort by its one open id, then appends the matching
 * numbers and ids to the caller's arrays. Sorting rearranges the stored pointers in place, so a
 * sorted read also changes the order seen by later reads and by users of the pointer array.
 */
#include "DataModel/KRODataValueCollection.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <cfloat>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// KRDataValue

KRDataValue::KRDataValue()
    : m_iModelID(-1), m_iResultID(-1), m_iStateID(-1), m_iPartID(-1), m_iItemID(-1), m_ubSubIndex(255)
{
}

KRDataValue::KRDataValue(const KRDataValue& other)
    : m_iModelID(other.m_iModelID), m_iResultID(other.m_iResultID), m_iStateID(other.m_iStateID),
      m_iPartID(other.m_iPartID), m_iItemID(other.m_iItemID), m_ubSubIndex(other.m_ubSubIndex),
      m_afValues(other.m_afValues)
{
}

KRDataValue& KRDataValue::operator=(const KRDataValue& other)
{
    if (this == &other)
        return *this;
    m_iModelID = other.m_iModelID;
    m_iResultID = other.m_iResultID;
    m_iStateID = other.m_iStateID;
    m_iPartID = other.m_iPartID;
    m_iItemID = other.m_iItemID;
    m_ubSubIndex = other.m_ubSubIndex;
    m_afValues = other.m_afValues;
    return *this;
}

void KRDataValue::SetValue(double fValue)
{
    // A second call leaves two numbers in the record, and GetValue() still returns the first.
    m_afValues.AddGrow(fValue);
}

void KRDataValue::SetValue(const KRRealArray& afValues)
{
    if (&afValues != &m_afValues)
        m_afValues = afValues;
}

void KRDataValue::SetValue(const KRVector& vValue)
{
    m_afValues.Alloc(3, -1, true);
    // The Set calls below need all three slots, so nothing is written unless the count is exactly
    // three.
    if (m_afValues.GetNumItems() != 3)
        return;
    m_afValues.Set(0, vValue.x);
    m_afValues.Set(1, vValue.y);
    m_afValues.Set(2, vValue.z);
}

double KRDataValue::GetValue() const
{
    return m_afValues.GetNumItems() > 0 ? m_afValues.Get(0) : DBL_MAX;
}

bool KRDataValue::GetValue(KRVector* pVector) const
{
    ZVL_ASSERT_RETURN(pVector, false);
    // Longer records pass too: one with six numbers yields its first three.
    if (m_afValues.GetNumItems() < 3)
        return false;
    pVector->Set(m_afValues.Get(0), m_afValues.Get(1), m_afValues.Get(2));
    return true;
}

bool KRDataValue::GetValue(KRRealArray* pfArray) const
{
    ZVL_ASSERT_RETURN(pfArray, false);
    if (pfArray != &m_afValues)
        *pfArray = m_afValues;
    return true;
}

// ---------------------------------------------------------------------------
// KRDataValueCollection

namespace {

int KeyOf(const KRDataValue& value, KRDataValueSortBy eKey)
{
    switch (eKey)
    {
    case KR_DATAVALUE_SORT_RESULT_ID: return value.GetResultID();
    case KR_DATAVALUE_SORT_STATE_ID: return value.GetStateID();
    case KR_DATAVALUE_SORT_PART_ID: return value.GetPartID();
    case KR_DATAVALUE_SORT_ITEM_ID: return value.GetItemID();
    }
    return -1;
}

bool IsSortKey(KRDataValueSortBy eKey)
{
    return eKey >= KR_DATAVALUE_SORT_RESULT_ID && eKey <= KR_DATAVALUE_SORT_ITEM_ID;
}

// A negative wanted id matches any.
bool IdMatches(int iWanted, int iHeld)
{
    return iWanted < 0 || iWanted == iHeld;
}

} // namespace

KRDataValueCollection::~KRDataValueCollection()
{
    ClearValues();
}

// The returned index holds only until the next sort or clear, including the sort a filtered read
// may trigger.
int KRDataValueCollection::AddValue(const KRDataValue& value)
{
    KRDataValue* pValue = new KRDataValue(value);
    const int iIndex = m_apValues.Add(pValue);
    if (iIndex < 0)
        delete pValue;   // the collection did not take it
    return iIndex;
}

void KRDataValueCollection::ClearValues()
{
    // The pointer array does not delete records, so each is deleted here before the slots are
    // dropped.
    const int iNumValues = m_apValues.GetSize();
    for (int i = 0; i < iNumValues; ++i)
        delete m_apValues.GetAt(i);
    m_apValues.RemoveAll();
}

bool KRDataValueCollection::GetValues(int iResultID, int iStateID, int iPartID, int iItemID,
                                      unsigned char ubSubIndex, KRRealArray* pafValues, KRIntArray* paiIDs,
                                      bool bSort)
{
    ZVL_ASSERT_RETURN(pafValues, false);

    // The ids in the order of KRDataValueSortBy, so a wildcard's position is
    // its key.
    const int aiIDs[4] = {iResultID, iStateID, iPartID, iItemID};
    // Example: ids (7, 2, 3, -1) have their one negative at position 3, so eKey becomes
    // KR_DATAVALUE_SORT_ITEM_ID and paiIDs receives item ids.
    int iNumWildCard = 0;
    KRDataValueSortBy eKey = KR_DATAVALUE_SORT_STATE_ID;
    for (int i = 0; i < 4; ++i)
    {
        if (aiIDs[i] < 0)
        {
            ++iNumWildCard;
            eKey = static_cast<KRDataValueSortBy>(i);
        }
    }
    // paiIDs carries one id per record, so with two open ids the matches could not be told apart.
    ZVL_ASSERT_RETURN(iNumWildCard <= 1, false);
    // With every id fixed, paiIDs receives the requested state id once per match.
    if (iNumWildCard == 0)
        eKey = KR_DATAVALUE_SORT_STATE_ID;

    // Sorting comes before the first append, so a failed sort leaves the caller's arrays
    // unchanged.
    if (iNumWildCard == 1 && bSort && !SortValues(eKey, true))
        return false;

    const int iNumValues = m_apValues.GetSize();
    for (int i = 0; i < iNumValues; ++i)
    {
        const KRDataValue* pValue = m_apValues.GetAt(i);
        if (!pValue)
            continue;
        if (!IdMatches(iResultID, pValue->GetResultID()) || !IdMatches(iStateID, pValue->GetStateID()) ||
            !IdMatches(iPartID, pValue->GetPartID()) || !IdMatches(iItemID, pValue->GetItemID()))
            continue;
        // A record whose own sub-index is 255 is found only by a request for 255.
        if (ubSubIndex != 255 && pValue->GetSubIndex() != ubSubIndex)
            continue;
        // The numbers are appended flat, but only one id per record: two vector records add six
        // numbers and two ids. The caller must know the width to pair them.
        pafValues->AddGrow(pValue->GetValues());
        if (paiIDs)
            paiIDs->AddGrow(KeyOf(*pValue, eKey));
    }
    return true;
}

bool KRDataValueCollection::SortValues(KRDataValueSortBy eSortBy, bool bAscending)
{
    const int iNumValues = m_apValues.GetSize();
    if (iNumValues == 0)
        return true;
    ZVL_ASSERT_RETURN(IsSortKey(eSortBy), false);

    KRIntArray aiKeys;
    aiKeys.Alloc(iNumValues, -1, true);
    ZVL_ASSERT_RETURN(aiKeys.GetNumItems() == iNumValues, false);
    for (int i = 0; i < iNumValues; ++i)
    {
        const KRDataValue* pValue = m_apValues.GetAt(i);
        // An empty slot sorts as -1, like a record whose id was never set.
        aiKeys.Set(i, pValue ? KeyOf(*pValue, eSortBy) : -1);
    }

    // The index array is owned here, so every early return below releases it as well.
    const std::unique_ptr<int[]> sortedIndices(aiKeys.GetSortedIndex(true));
    const int* piSortedIndices = sortedIndices.get();
    ZVL_ASSERT_RETURN(piSortedIndices, false);
    // Every index is checked before a slot is touched, so a failed check
    // leaves the collection as it was.
    for (int i = 0; i < iNumValues; ++i)
        ZVL_ASSERT_RETURN((piSortedIndices[i] >= 0) && (piSortedIndices[i] < iNumValues), false);

    // The old order is copied first because writing slots while reading them would overwrite
    // pointers still needed: one record would be lost and another held twice, then deleted twice
    // by ClearValues.
    std::vector<KRDataValue*> apOld(static_cast<size_t>(iNumValues));
    for (int i = 0; i < iNumValues; ++i)
        apOld[static_cast<size_t>(i)] = m_apValues.GetAt(i);
    for (int i = 0; i < iNumValues; ++i)
    {
        // Example: keys 5, 2, 9 give the indices 1, 0, 2. Ascending reads them forwards for 2, 5,
        // 9; descending reads them from the end, 2, 0, 1, for 9, 5, 2.
        const int iFrom = bAscending ? piSortedIndices[i] : piSortedIndices[iNumValues - 1 - i];
        m_apValues.SetAt(i, apOld[static_cast<size_t>(iFrom)]);
    }
    return true;
}
