/*
 * Stores result values at points inside elements and manages the lifetime of the entries that hold
 * them. The scalar and vector forms share one set of templates over slot arrays of owned pointers,
 * so resizing, replacing, removing, inserting and copying follow the same ownership rules in both.
 * The two slot arrays are parallel by element index, but either may be empty, which means that
 * form is not in use; removal and insertion pass over an empty array. One level up, per-part
 * results are reference counted instead: a slot takes a reference when filled and gives it back
 * when overwritten, cut off or destroyed.
 */
#include "DataModel/KRODataElementResults.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KRORange.h"
#include "zvlAssert.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Entries

bool KRDataElementResult1D::Copy(const KRDataElementResult1D& other)
{
    if (this == &other)
        return true;
    m_aPositions = other.m_aPositions;
    m_afValues = other.m_afValues;
    m_bLocalCoordinates = other.m_bLocalCoordinates;
    return true;
}

// Positions and values are sized together, so index i names the same point in both. Zero or a
// negative count frees both arrays; the local coordinates flag is left as it was.
void KRDataElementResult1D::SetNumResults(int iNumResults)
{
    if (iNumResults > 0)
    {
        m_aPositions.Alloc(iNumResults, -1, true);
        m_afValues.Alloc(iNumResults, -1, true);
    }
    else
    {
        m_aPositions.Free();
        m_afValues.Free();
    }
}

void KRDataElementResult1D::Add(const KRVector& position, const float& fValue)
{
    m_aPositions.AddGrow(position);
    // The test runs on the float, before widening. The largest float is about 3.4e38, which as a
    // double is an ordinary number far from DBL_MAX, the mark used in the stored array.
    m_afValues.AddGrow(KRIsUndefined(fValue) ? KR_UNDEFINED_REAL : static_cast<double>(fValue));
}

void KRDataElementResult1D::ScaleValues(double fFactor, bool bSkipUndefined)
{
    m_afValues.Scale(fFactor, bSkipUndefined);
}

bool KRDataElementResult3D::Copy(const KRDataElementResult3D& other)
{
    if (this == &other)
        return true;
    m_aPositions = other.m_aPositions;
    m_aVectors = other.m_aVectors;
    m_bLocalCoordinates = other.m_bLocalCoordinates;
    m_bLocalResult = other.m_bLocalResult;
    const int n = other.m_aeVectorTypes.GetSize();
    m_aeVectorTypes.SetSize(n);
    for (int i = 0; i < n; ++i)
        m_aeVectorTypes[i] = other.m_aeVectorTypes[i];
    return true;
}

// Besides sizing the arrays this sets every arrow style, including those of points that existed
// before. The enum has no enumerator for zero, so a merely zeroed slot would hold no valid style.
void KRDataElementResult3D::SetNumResults(int iNumResults)
{
    if (iNumResults > 0)
    {
        m_aPositions.Alloc(iNumResults, -1, true);
        m_aVectors.Alloc(iNumResults, -1, true);
        m_aeVectorTypes.SetSize(iNumResults);
        for (int i = 0; i < iNumResults; ++i)
            m_aeVectorTypes[i] = KR_VECTORTYPE_ARROW;
    }
    else
    {
        m_aPositions.Free();
        m_aVectors.Free();
        m_aeVectorTypes.RemoveAll();
    }
}

// All three arrays grow by one entry in the same call; position, vector and style of a point are
// found by the same index.
void KRDataElementResult3D::Add(const KRVector& position, const KRVector& vector, KRVectorType eType)
{
    m_aPositions.AddGrow(position);
    m_aVectors.AddGrow(vector);
    m_aeVectorTypes.Add(eType);
}

void KRDataElementResult3D::ScaleValues(float fFactor, bool bSkipUndefined)
{
    m_aVectors.Scale(static_cast<double>(fFactor), bSkipUndefined);
}

// ---------------------------------------------------------------------------
// Slot arrays of owned entries, shared by the scalar and the vector form.

namespace {

// Adds up the points of the filled slots. Slots holding 3 points, nothing and 2 points give 5.
template <class Array>
int CountPoints(const Array& apEntries)
{
    int n = 0;
    for (int i = 0; i < apEntries.GetSize(); ++i)
        if (const auto* pEntry = apEntries[i])
            n += pEntry->GetNumResults();
    return n;
}

// Tells two cases apart: a negative index is a caller error and asserts, while an index past the
// end quietly gives null, because a form that is not in use has no slots at all.
template <class Array>
auto GetEntry(const Array& apEntries, int iIndex) -> decltype(apEntries[0])
{
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    return iIndex < apEntries.GetSize() ? apEntries[iIndex] : nullptr;
}

template <class Array>
bool ResizeEntries(Array& apEntries, int iNumResults, const char* pszCondition)
{
    const int iSize = apEntries.GetSize();
    if (iNumResults < 0)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, pszCondition, nullptr);
        return false;
    }
    // The array does not delete what it points to, so entries beyond the new size go first.
    // Shrinking from 10 slots to 7 deletes slots 7, 8 and 9; when growing, the loop does not run.
    for (int i = iNumResults; i < iSize; ++i)
    {
        delete apEntries[i];
        apEntries[i] = nullptr;
    }
    return apEntries.SetSize(iNumResults);
}

template <class Array, class Entry>
void SetEntry(Array& apEntries, int iIndex, Entry* pEntry)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < apEntries.GetSize(), );
    Entry*& pSlot = apEntries[iIndex];
    // Storing the entry a slot already holds must stop here, since the delete below would leave
    // the slot pointing at freed memory.
    if (pSlot == pEntry)
        return;
    delete pSlot;
    pSlot = pEntry;
}

// Afterwards the array has no slots, which the other helpers read as a form that is not in use.
template <class Array>
void DeleteEntries(Array& apEntries)
{
    for (int i = 0; i < apEntries.GetSize(); ++i)
        delete apEntries[i];
    apEntries.RemoveAll();
}

// Removes the slots of a sorted list of distinct valid indices in one pass,
// deleting their entries.
template <class Array>
void RemoveSortedSlots(Array& apEntries, const std::vector<int>& aiSorted)
{
    if (apEntries.GetSize() == 0 || aiSorted.empty())
        return;
    // Kept slots are moved down over removed ones while k walks the sorted list. With slots a b c
    // d e and the list 1, 3, the entries b and d are deleted, a c e end up in slots 0 to 2 and the
    // size becomes 3. A repeated or unsorted index would stall k and leave later slots in place.
    const int iSize = apEntries.GetSize();
    size_t k = 0;
    int iWrite = 0;
    for (int i = 0; i < iSize; ++i)
    {
        if (k < aiSorted.size() && aiSorted[k] == i)
        {
            delete apEntries[i];
            ++k;
            continue;
        }
        apEntries[iWrite++] = apEntries[i];
    }
    // The tail still holds old pointers to moved or deleted entries; it is cut off without
    // deleting anything.
    apEntries.SetSize(iWrite);
}

// An empty array stays empty and counts as success, so inserting elements does not bring an unused
// form into use.
template <class Array>
bool InsertEmptySlots(Array& apEntries, int iIndex, int iNumSlots)
{
    if (apEntries.GetSize() == 0)
        return true;
    return apEntries.InsertAt(iIndex, nullptr, iNumSlots);
}

template <class Entry, class Array>
void CopyEntries(Array& apEntries, const Array& apOther)
{
    // The target is emptied before the source is read, so both must be different arrays. The
    // calling Copy ensures this by returning early for the same object.
    DeleteEntries(apEntries);
    const int n = apOther.GetSize();
    apEntries.SetSize(n);
    for (int i = 0; i < n; ++i)
    {
        const Entry* pOther = apOther[i];
        if (!pOther)
            continue;
        Entry* pCopy = new Entry;
        pCopy->Copy(*pOther);
        apEntries[i] = pCopy;
    }
}

// Widens the range by the value of every point of every present entry,
// skipping undefined values.
template <class Array, class ValueOf>
void WidenByPoints(const Array& apEntries, KRRealRange* pRange, const ValueOf& valueOf)
{
    // The range is only widened and not reset, so values it held before the call still count.
    for (int i = 0; i < apEntries.GetSize(); ++i)
    {
        const auto* pEntry = apEntries[i];
        if (!pEntry)
            continue;
        for (int j = 0; j < pEntry->GetNumResults(); ++j)
            pRange->Update(valueOf(*pEntry, j), true);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// KRDataPartElementResult

KRDataPartElementResult::KRDataPartElementResult() : m_vectorColor(255, 255, 255), m_fScalingFactor(1.0f)
{
}

KRDataPartElementResult::~KRDataPartElementResult()
{
    DeleteEntries(m_ap1DResults);
    DeleteEntries(m_ap3DResults);
}

int KRDataPartElementResult::GetNum1DResultPoints() const
{
    return CountPoints(m_ap1DResults);
}

int KRDataPartElementResult::GetNum3DResultPoints() const
{
    return CountPoints(m_ap3DResults);
}

KRDataElementResult1D* KRDataPartElementResult::Get1DResult(int iIndex)
{
    return GetEntry(m_ap1DResults, iIndex);
}

const KRDataElementResult1D* KRDataPartElementResult::Get1DResult(int iIndex) const
{
    return GetEntry(m_ap1DResults, iIndex);
}

KRDataElementResult3D* KRDataPartElementResult::Get3DResult(int iIndex)
{
    return GetEntry(m_ap3DResults, iIndex);
}

const KRDataElementResult3D* KRDataPartElementResult::Get3DResult(int iIndex) const
{
    return GetEntry(m_ap3DResults, iIndex);
}

bool KRDataPartElementResult::SetNum1DResults(int iNumResults)
{
    return ResizeEntries(m_ap1DResults, iNumResults, "iNumResults >= 0 && iNumResults < m_ap1DResults.GetSize()");
}

bool KRDataPartElementResult::SetNum3DResults(int iNumResults)
{
    return ResizeEntries(m_ap3DResults, iNumResults, "iNumResults >= 0 && iNumResults < m_ap3DResults.GetSize()");
}

// The slot becomes the owner. An entry may sit in one slot only, because each slot deletes what it
// holds.
void KRDataPartElementResult::Set1DResult(int iIndex, KRDataElementResult1D* pResult)
{
    SetEntry(m_ap1DResults, iIndex, pResult);
}

void KRDataPartElementResult::Set3DResult(int iIndex, KRDataElementResult3D* pResult)
{
    SetEntry(m_ap3DResults, iIndex, pResult);
}

// Add answers with the index of the new slot, so a negative value means that nothing was appended.
bool KRDataPartElementResult::Add1DResult(KRDataElementResult1D* pResult)
{
    return m_ap1DResults.Add(pResult) >= 0;
}

bool KRDataPartElementResult::Add3DResult(KRDataElementResult3D* pResult)
{
    return m_ap3DResults.Add(pResult) >= 0;
}

bool KRDataPartElementResult::Remove(const KRIntArray& aiElementIndices)
{
    // Removing slot by slot from the end of the list is only right for an
    // ascending list of valid slots; a sorted copy without repeats, checked
    // against every non-empty slot array before anything changes, is right
    // for any list.
    const int iNumIndices = aiElementIndices.GetNumItems();
    if (iNumIndices == 0)
        return true;
    const int* piIndices = aiElementIndices.GetDataPtr();
    std::vector<int> aiSorted(piIndices, piIndices + iNumIndices);
    std::sort(aiSorted.begin(), aiSorted.end());
    // For example 4, 1, 4 becomes 1, 4, the form RemoveSortedSlots depends on.
    aiSorted.erase(std::unique(aiSorted.begin(), aiSorted.end()), aiSorted.end());

    const bool bScalars = m_ap1DResults.GetSize() > 0;
    const bool bVectors = m_ap3DResults.GetSize() > 0;
    const int iFirst = aiSorted.front();
    const int iLast = aiSorted.back();
    // In a sorted list the first and last index bound all the others, so these tests cover the
    // whole list. They come before both removals, which keeps the two forms in step when the list
    // is refused.
    ZVL_ASSERT_RETURN(iFirst >= 0, false);
    ZVL_ASSERT_RETURN(!bScalars || iLast < m_ap1DResults.GetSize(), false);
    ZVL_ASSERT_RETURN(!bVectors || iLast < m_ap3DResults.GetSize(), false);

    RemoveSortedSlots(m_ap1DResults, aiSorted);
    RemoveSortedSlots(m_ap3DResults, aiSorted);
    return true;
}

bool KRDataPartElementResult::Insert(int iIndex, int iNumSlots)
{
    // Both calls run before the results are combined; a failure in the scalar array does not skip
    // the vector array.
    const bool bScalars = InsertEmptySlots(m_ap1DResults, iIndex, iNumSlots);
    const bool bVectors = InsertEmptySlots(m_ap3DResults, iIndex, iNumSlots);
    return bScalars && bVectors;
}

void KRDataPartElementResult::Copy(const KRDataPartElementResult& other)
{
    if (this == &other)
        return;
    CopyEntries<KRDataElementResult1D>(m_ap1DResults, other.m_ap1DResults);
    CopyEntries<KRDataElementResult3D>(m_ap3DResults, other.m_ap3DResults);
}

// A true answer can also come from values already in the range, even when this part has no defined
// value itself.
bool KRDataPartElementResult::GetMinMax1D(KRRealRange* pRange) const
{
    ZVL_ASSERT_RETURN(pRange, false);
    WidenByPoints(m_ap1DResults, pRange, [](const KRDataElementResult1D& entry, int j) { return entry.GetResult(j); });
    return pRange->IsValid(false);
}

bool KRDataPartElementResult::GetMinMax3D(KRRealRange* pRange) const
{
    ZVL_ASSERT_RETURN(pRange, false);
    // An undefined vector has an infinite (or undefined) length.
    WidenByPoints(m_ap3DResults, pRange,
                  [](const KRDataElementResult3D& entry, int j) { return entry.GetResult(j).Length(); });
    return pRange->IsValid(false);
}

// ---------------------------------------------------------------------------
// KRDataElementResult

KRDataElementResult::KRDataElementResult() : m_id(KR_NO_RESULT_ID)
{
}

KRDataElementResult::~KRDataElementResult()
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
        KRRefCountClass::SafeRelease(m_apParts[i]);
    m_apParts.RemoveAll();
}

bool KRDataElementResult::SetNumParts(int iNumParts)
{
    const int iSize = m_apParts.GetSize();
    if (iNumParts < 0)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "iNumParts >= 0 && iNumParts < m_apParts.GetSize()",
                                        nullptr);
        return false;
    }
    // References of the cut slots are given back before the array shrinks, since the array itself
    // releases nothing.
    for (int i = iNumParts; i < iSize; ++i)
    {
        KRRefCountClass::SafeRelease(m_apParts[i]);
        m_apParts[i] = nullptr;
    }
    return m_apParts.SetSize(iNumParts);
}

// The pointer is borrowed: no reference is added, so a caller that keeps it beyond the life of the
// slot must take its own.
KRDataPartElementResult* KRDataElementResult::GetPart(int iIndex)
{
    return m_apParts.GetAt(iIndex);
}

const KRDataPartElementResult* KRDataElementResult::GetPart(int iIndex) const
{
    return m_apParts.GetAt(iIndex);
}

void KRDataElementResult::SetPart(int iIndex, KRDataPartElementResult* pPart)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
    KRDataPartElementResult*& pSlot = m_apParts[iIndex];
    if (pSlot == pPart)
        return;
    // Referenced before the old one goes, in case the old one holds the last
    // reference on the new one.
    KRRefCountClass::SafeAddRef(pPart);
    KRRefCountClass::SafeRelease(pSlot);
    pSlot = pPart;
}

bool KRDataElementResult::AddPart(KRDataPartElementResult* pPart)
{
    // The reference is taken only once the slot exists, so a failed append leaves the count of the
    // part unchanged.
    if (m_apParts.Add(pPart) < 0)
        return false;
    KRRefCountClass::SafeAddRef(pPart);
    return true;
}
