#pragma once

// A list of result identifiers, kept as two parallel int arrays (result ids
// and section ids) so that callers can hand either column on directly. The
// engine passes the scalars or vectors a client uses, and the results to load
// or delete, in it.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"

class KRResultIDArray
{
public:
    KRResultIDArray() = default;
    KRResultIDArray(const KRResultIDArray& other);
    KRResultIDArray& operator=(const KRResultIDArray& other);

    bool operator==(const KRResultIDArray& other) const;
    bool operator!=(const KRResultIDArray& other) const { return !(*this == other); }

    int GetNumItems() const;
    int GetNumAllocated() const;
    void SetNumItems(int iNumItems);
    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false);
    void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false);
    void Free();

    KRResultID Get(int iIndex) const;
    void Set(int iIndex, const KRResultID& resultID);
    // Appends within the allocation; never grows.
    void Add(const KRResultID& resultID);
    void AddGrow(const KRResultID& resultID);

    // The first entry from the start equal to the identifier, or -1.
    int Find(const KRResultID& resultID, int iStartIndex = 0) const;
    // Add (AddGrow) when the identifier is not present yet; *pbAdded says
    // whether it was added.
    void AddUnique(const KRResultID& resultID, bool* pbAdded = nullptr);
    void AddUniqueGrow(const KRResultID& resultID, bool* pbAdded = nullptr);
    // Each entry in order; *pbAdded becomes true when any entry was added and
    // is otherwise left as the caller set it.
    void AddUnique(const KRResultIDArray& aResultIDs, bool* pbAdded = nullptr);
    void AddUniqueGrow(const KRResultIDArray& aResultIDs, bool* pbAdded = nullptr);

    // Count -1: to the end.
    void Delete(int iStartIndex, int iNumItems = 1);
    // Removes every entry whose result id is negative.
    void DeleteNoResults();

    // Ascending by result id, then by section id.
    void Sort(bool bCheckFirst = true);
    [[nodiscard]] bool IsSorted() const;

    KRIntArray& GetResultIDs() { return m_aiResultIDs; }
    const KRIntArray& GetResultIDs() const { return m_aiResultIDs; }
    KRIntArray& GetSectionIDs() { return m_aiSectionIDs; }
    const KRIntArray& GetSectionIDs() const { return m_aiSectionIDs; }

private:
    void AddUniqueEntries(const KRResultIDArray& aResultIDs, bool* pbAdded, bool bGrow);

    KRIntArray m_aiResultIDs;
    KRIntArray m_aiSectionIDs;
};
