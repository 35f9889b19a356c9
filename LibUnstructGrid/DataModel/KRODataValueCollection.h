#pragma once

// The answer to a direct value query: one record per queried item (node,
// element, element node, ...) saying where its numbers belong (model, result,
// state, part, item, sub-index) and carrying one number for a scalar, three
// for a vector or six for a tensor. The collection owns its records; callers
// add copies, filter them by ids with one wildcard and sort them by one id.

#include "Foundation/KRORealArray.h"
#include "Foundation/KROTemplateArray.h"

class KRIntArray;
class KRVector;

class KRDataValue
{
public:
    KRDataValue();
    KRDataValue(const KRDataValue& other);
    KRDataValue& operator=(const KRDataValue& other);

    void SetModelID(int iModelID) { m_iModelID = iModelID; }
    void SetResultID(int iResultID) { m_iResultID = iResultID; }
    void SetStateID(int iStateID) { m_iStateID = iStateID; }
    void SetPartID(int iPartID) { m_iPartID = iPartID; }
    void SetItemID(int iItemID) { m_iItemID = iItemID; }
    void SetSubIndex(unsigned char ubSubIndex) { m_ubSubIndex = ubSubIndex; }

    int GetModelID() const { return m_iModelID; }
    int GetResultID() const { return m_iResultID; }
    int GetStateID() const { return m_iStateID; }
    int GetPartID() const { return m_iPartID; }
    int GetItemID() const { return m_iItemID; }
    unsigned char GetSubIndex() const { return m_ubSubIndex; }

    // Appends one number: a scalar record is one call on a new record.
    void SetValue(double fValue);
    // Replace the numbers.
    void SetValue(const KRRealArray& afValues);
    void SetValue(const KRVector& vValue);

    // The first number; DBL_MAX (undefined) when there is none.
    double GetValue() const;
    // The first three numbers; false, and the vector untouched, with fewer.
    [[nodiscard]] bool GetValue(KRVector* pVector) const;
    // Copies all numbers into the caller's array.
    [[nodiscard]] bool GetValue(KRRealArray* pfArray) const;
    const KRRealArray& GetValues() const { return m_afValues; }

private:
    int m_iModelID;
    int m_iResultID;
    int m_iStateID;
    int m_iPartID;
    int m_iItemID;
    unsigned char m_ubSubIndex;   // 255 = none
    KRRealArray m_afValues;
};

// The id a collection is sorted by, and the wildcard key of a filtered read.
enum KRDataValueSortBy : int
{
    KR_DATAVALUE_SORT_RESULT_ID = 0,
    KR_DATAVALUE_SORT_STATE_ID = 1,
    KR_DATAVALUE_SORT_PART_ID = 2,
    KR_DATAVALUE_SORT_ITEM_ID = 3
};

// Record pointers; the array neither copies nor deletes the records.
class KRDataValuePtrArray : public KROArray<KRDataValue*, KRDataValue*>
{
};

class KRDataValueCollection
{
public:
    KRDataValueCollection() = default;
    ~KRDataValueCollection();

    KRDataValueCollection(const KRDataValueCollection&) = delete;
    KRDataValueCollection& operator=(const KRDataValueCollection&) = delete;

    // Appends a copy owned by the collection; its index, or -1.
    int AddValue(const KRDataValue& value);
    void ClearValues();

    int GetNumValues() const { return m_apValues.GetSize(); }
    const KRDataValuePtrArray& GetValues() const { return m_apValues; }

    // Appends the numbers of the records matching the ids (each negative id
    // is a wildcard, at most one may be) and the sub-index (255 = any) to
    // pafValues and, when given, each matching record's wildcard id to
    // paiIDs. With bSort and one wildcard the collection is first sorted
    // ascending by the wildcard id, and stays so.
    [[nodiscard]] bool GetValues(int iResultID, int iStateID, int iPartID, int iItemID, unsigned char ubSubIndex,
                                 KRRealArray* pafValues, KRIntArray* paiIDs, bool bSort);

    // Records with equal keys stay in the order the engine's index sort
    // leaves them; descending is the exact reverse of ascending. The records
    // are moved, never copied.
    [[nodiscard]] bool SortValues(KRDataValueSortBy eSortBy, bool bAscending);

private:
    KRDataValuePtrArray m_apValues;
};
