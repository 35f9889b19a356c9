#pragma once

// Data sets: named selections of items (in practice elements) across the
// parts of a database, and the manager that holds the sets of one database.
//
// A set's members are (geometry id, part id, item index) triples in one
// contiguous vector kept sorted, so that membership is a binary search and
// union, intersection and difference are linear merges. Single items go in
// by sorted insertion; many items go in through KRDataSetBulkAdd, which
// appends them and merges once, so that filling a set stays
// O(n log n) whatever order the items come in.
//
// Name and description are not stored in a set: they are the entry of the
// set's id in the metadata of the database whose manager holds the set.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDArray.h"

#include <cstddef>
#include <vector>

class KRDataFEMModel;
class KRDataSetManager;
class KRDataStateOwner;
class KRIntArray;

// The bit of a per-element flag byte that marks an element passing the
// element-set filter.
constexpr unsigned char KR_ELEMENT_FLAG_IN_SET = 4;

class KRDataSetItem
{
public:
    KRDataSetItem() : m_iGeometryID(-1), m_iPartID(-1), m_iItemIndex(-1) {}
    KRDataSetItem(int iGeometryID, int iPartID, int iItemIndex)
        : m_iGeometryID(iGeometryID), m_iPartID(iPartID), m_iItemIndex(iItemIndex)
    {
    }
    KRDataSetItem(KRPartID partID, int iItemIndex)
        : m_iGeometryID(partID.iGeometryID), m_iPartID(partID.iID), m_iItemIndex(iItemIndex)
    {
    }
    explicit KRDataSetItem(const KRPartItem& item)
        : m_iGeometryID(item.iGeometryID), m_iPartID(item.iID), m_iItemIndex(item.iItemIdx)
    {
    }

    int GetGeometryID() const { return m_iGeometryID; }
    int GetPartID() const { return m_iPartID; }
    int GetElementIndex() const { return m_iItemIndex; }
    void Set(int iGeometryID, int iPartID, int iItemIndex)
    {
        m_iGeometryID = iGeometryID;
        m_iPartID = iPartID;
        m_iItemIndex = iItemIndex;
    }
    void Set(KRPartID partID, int iItemIndex) { Set(partID.iGeometryID, partID.iID, iItemIndex); }
    void SetPartID(KRPartID partID)
    {
        m_iGeometryID = partID.iGeometryID;
        m_iPartID = partID.iID;
    }
    void SetElementIndex(int iItemIndex) { m_iItemIndex = iItemIndex; }

    // Lexicographic on (geometry id, part id, item index).
    bool operator<(const KRDataSetItem& other) const
    {
        if (m_iGeometryID != other.m_iGeometryID)
            return m_iGeometryID < other.m_iGeometryID;
        if (m_iPartID != other.m_iPartID)
            return m_iPartID < other.m_iPartID;
        return m_iItemIndex < other.m_iItemIndex;
    }
    bool operator>(const KRDataSetItem& other) const { return other < *this; }
    bool operator==(const KRDataSetItem& other) const
    {
        return m_iGeometryID == other.m_iGeometryID && m_iPartID == other.m_iPartID &&
               m_iItemIndex == other.m_iItemIndex;
    }
    bool operator!=(const KRDataSetItem& other) const { return !(*this == other); }

private:
    int m_iGeometryID;
    int m_iPartID;
    int m_iItemIndex;
};

class KRDataSet : public KRRefCountClass
{
public:
    KRDataSet();
    // Copies the id and the members; the copy has no type and no manager.
    KRDataSet(const KRDataSet& other);
    // Copies the id and the members; type and manager stay.
    KRDataSet& operator=(const KRDataSet& other);
    ~KRDataSet() override;

    // The member sequences only; id and type do not take part.
    bool operator==(const KRDataSet& other) const { return m_aItems == other.m_aItems; }
    bool operator!=(const KRDataSet& other) const { return !(*this == other); }

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

    // Set by the manager's array when the set is added to it.
    void SetParent(KRDataSetManager* pParent) { m_pParent = pParent; }
    KRDataSetManager* GetParent() const { return m_pParent; }

    KRItemType GetType() const { return m_eType; }
    // Another type empties the set; the intersection type is refused.
    void SetType(KRItemType eType);

    // From the metadata of the manager's database; empty without manager or
    // without an entry for the id.
    KRString GetName() const;
    KRString GetDescription() const;

    // ------------------------------------------------------------------
    // Members

    int GetNumItems() const { return static_cast<int>(m_aItems.size()); }
    // The position is asserted; outside the members an unset item.
    const KRDataSetItem& Get(int iIndex) const;
    const std::vector<KRDataSetItem>& itemSet() const { return m_aItems; }
    void Clear() { m_aItems.clear(); }
    // Sorted insertion; false when the item is a member already.
    bool Add(const KRDataSetItem& item);
    // Appends without order or duplicate test: the caller guarantees that
    // the item is no member yet and calls Sort before the set is used.
    void AddUniqueSortLater(const KRDataSetItem& item) { m_aItems.push_back(item); }
    void Sort();
    // Position in the sorted members, -1 when not a member.
    int Find(const KRDataSetItem& item) const;
    bool Remove(const KRDataSetItem& item);

    // Every member of the other set added, or removed, as Add and Remove of
    // each would (done as one merge).
    void Add(const KRDataSet& other);
    void Remove(const KRDataSet& other);
    // The members become the union, intersection or difference (own members
    // the other lacks) of the two sorted sequences. Types and ids are not
    // compared.
    void Union(const KRDataSet& other);
    void Intersect(const KRDataSet& other);
    void Subtract(const KRDataSet& other);

    // ------------------------------------------------------------------
    // Selection over the loaded states of the manager's database, in
    // database order, restricted to the listed states and models

    // Elements of the part (every part: -1) whose scalar element value lies
    // in the range; true.
    [[nodiscard]] bool AddByScalarResult(KRResultID scalarID, const KRIntArray& aiStateIDs,
                                         const KRIntArray& aiModelIDs, int iPartID, KRRealMinMax range);
    // Elements whose value in the user-property column is one of the
    // values; false for a set that is not an element set.
    [[nodiscard]] bool AddByUserProperty(int iUserProperty, const KRIntArray& aiStateIDs, const KRIntArray& aiModelIDs,
                                         int iPartID, const KRIntArray& aiValues);

private:
    friend class KRDataSetBulkAdd;

    // The database of the manager; null without a manager (and, asserted,
    // for a manager without database).
    const KRDataStateOwner* GetDatabase() const;
    // Lets select(model, bulk) add the elements of each model of the
    // loaded states and models listed, in database order, merging after
    // each model; false without manager or database (asserted).
    template <class Select>
    [[nodiscard]] bool AddOverListedModels(const KRIntArray& aiStateIDs, const KRIntArray& aiModelIDs, Select select);

    KRDataSetManager* m_pParent;
    std::vector<KRDataSetItem> m_aItems;
    int m_iID;
    KRItemType m_eType;
};

// Adds many items to a set with one merge. Add appends behind the members
// and notes where an ascending run of items ends; Commit (run by the
// destructor too) puts the appended runs in order (runs that do not overlap,
// such as the runs of different parts, are only moved as blocks), drops
// what is a member or came twice, and merges the rest in. The members end
// up exactly those that KRDataSet::Add of each item would give. Items
// appended in strictly ascending order behind the last member (a stored
// set read back) are already in place: Commit leaves them as they stand.
// The set is not to be read between the first Add and Commit.
class KRDataSetBulkAdd
{
public:
    explicit KRDataSetBulkAdd(KRDataSet& set) : m_set(set), m_nMembers(set.m_aItems.size()) {}
    ~KRDataSetBulkAdd() { Commit(); }
    KRDataSetBulkAdd(const KRDataSetBulkAdd&) = delete;
    KRDataSetBulkAdd& operator=(const KRDataSetBulkAdd&) = delete;

    KRItemType GetType() const { return m_set.GetType(); }
    // Room for that many more items, for a caller that knows its count.
    void Reserve(size_t nItems) { m_set.m_aItems.reserve(m_set.m_aItems.size() + nItems); }
    void Add(const KRDataSetItem& item)
    {
        std::vector<KRDataSetItem>& aItems = m_set.m_aItems;
        if (aItems.size() > m_nMembers)
        {
            const KRDataSetItem& last = aItems.back();
            if (item < last)
                m_aRunStarts.push_back(aItems.size());
            else if (!(last < item))
                m_bRepeated = true;
        }
        aItems.push_back(item);
    }
    // Add of each of the items in order, in one pass: for arrays of items
    // read from storage.
    void Add(const KRDataSetItem* pItems, size_t nItems);
    // Items written in place (storage read straight into the set): Extend
    // makes room for nItems behind the appended ones and gives where they
    // go; Filled takes the first nFilled of that room, as Add of each would,
    // and drops the rest.
    KRDataSetItem* Extend(size_t nItems);
    void Filled(size_t nFilled);
    void Commit();

private:
    KRDataSet& m_set;
    size_t m_nMembers;
    // Where the second and later ascending runs of the appended items begin.
    std::vector<size_t> m_aRunStarts;
    // Whether an appended item equals the one before it.
    bool m_bRepeated = false;
    // Where the room made by Extend begins, while it is not yet filled.
    size_t m_nExtended = 0;
    bool m_bExtended = false;
};

class KRDataSetIPArray
    : public KRAIP<KRDataSet*, KRARC<KRDataSet*>, KRDataSetManager*, KRAP<KRDataSet*, KRDataSetManager*>>
{
public:
    ~KRDataSetIPArray() override = default;
};

class KRDataSetManager
{
public:
    // The database is required.
    explicit KRDataSetManager(KRDataStateOwner* pParent);
    virtual ~KRDataSetManager();
    KRDataSetManager(const KRDataSetManager&) = delete;
    KRDataSetManager& operator=(const KRDataSetManager&) = delete;

    KRDataStateOwner* GetParent() const { return m_pParent; }

    int GetNumSets() const { return m_apSets.GetSize(); }
    // Sets cut off are released; new slots are empty.
    bool SetNumSets(int iNumSets);
    // The slot index is asserted; may be null.
    KRDataSet* GetSet(int iIndex) { return m_apSets.GetAt(iIndex); }
    const KRDataSet* GetSet(int iIndex) const { return m_apSets.GetAt(iIndex); }
    KRDataSet* GetSetByID(int iID) { return m_apSets.GetByID(iID); }
    const KRDataSet* GetSetByID(int iID) const { return m_apSets.GetByID(iID); }
    int GetSetIndex(int iID) const { return m_apSets.FindID(iID); }
    // The smallest id from 0 to the slot count - 1 that no set has, else the
    // slot count.
    int GetUnusedID() const { return m_apSets.GetUnusedID(); }

    // Appends and references the set and makes this manager its parent; a
    // set without id gets an unused one first. -1, and nothing held, when a
    // set with its id is held already.
    int AddSet(KRDataSet* pSet);
    // Puts the set into a slot (the parent is left as it is), under the same
    // id rules.
    void SetSet(int iIndex, KRDataSet* pSet);
    // False for a slot that does not exist.
    bool DeleteSet(int iIndex);
    bool DeleteSetByID(int iID);
    // The listed ids (absent ones skipped); null: every set and slot.
    bool DeleteSetsByID(const KRIntArray* paiIDs);

    // Appends the ids of the sets held, in slot order.
    void GetSetIDs(KRIntArray* paiSetIDs) const;
    int GetTotalNumItems() const;
    // The id of the first set that has the item, among the listed slots in
    // list order (every slot when null); -1 when none.
    int Find(const KRDataSetItem& item, const KRIntArray* paiSlotIndices) const;

    // Sets bit KR_ELEMENT_FLAG_IN_SET in the flag byte of every element of
    // the part that is a member of one of the listed element sets. Element
    // indices outside 0 .. iNumElements - 1 are reported and skipped.
    void UpdatePerElementFlagForPart(KRPartID partID, const KRIntArray& aiSetIDs, unsigned char* pubFlags,
                                     int iNumElements) const;

private:
    KRDataSetIPArray m_apSets;
    KRDataStateOwner* m_pParent;
};
