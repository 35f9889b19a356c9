#pragma once

// KRFSetBlock: the "*SET" block, one named set of elements given per element
// block: for every "*ELEMENTS" block that contributes, its block id and the
// elements of it in the set, as element ids or as element indices (1-based in
// files, 0-based in memory once read).
//
// The first pass finds the entries (ASCII: each "%BLOCK" line and the number
// of item lines under it; binary: the sub-records of the data section), the
// second loads the items into arrays sized once from those counts. Counts and
// sizes from a binary file are checked against the loaded data section before
// they size anything.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"

#include <memory>
#include <vector>

// One element-block entry of a set.
class KRFSetBlockItems
{
public:
    KRFSetBlockItems() = default;
    explicit KRFSetBlockItems(int iElementBlockID) : m_iElementBlockID(iElementBlockID) {}

    int m_iElementBlockID = -1;
    KRIntArray m_aiItems;
    // ASCII: the item lines the first pass counted for this entry.
    int m_iNumItemLines = 0;
};

class KRFSetBlock : public KRFBlock
{
public:
    KRFSetBlock(KRFParser* pParser, int iBlockID);
    ~KRFSetBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // GetTotalNumItems().
    int GetSize() override;
    // Drops the items; the entries with their element block ids stay.
    void FreeBlock() override;

    int GetSetID() const { return m_iSetID; }
    void SetSetID(int iSetID) { m_iSetID = iSetID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    int GetGeometryID() const { return m_iGeometryID; }
    void SetGeometryID(int iGeometryID) { m_iGeometryID = iGeometryID; }
    KRItemType GetItemType() const { return m_eItemType; }
    // Only elements (4) are accepted.
    [[nodiscard]] bool SetItemType(KRItemType eItemType);
    [[nodiscard]] bool GetItemsSpecifiedAsIDs() const { return m_bItemsAsIDs; }
    void SetItemsSpecifiedAsIDs(bool bItemsAsIDs) { m_bItemsAsIDs = bItemsAsIDs; }

    int GetNumBlocks() const { return static_cast<int>(m_apSetBlockItems.size()); }
    KRFSetBlockItems* GetBlockItems(int iIndex);
    const KRFSetBlockItems* GetBlockItems(int iIndex) const;
    // Takes the entry over.
    [[nodiscard]] bool AddBlockItems(KRFSetBlockItems* pItems);
    // Appends items (ids, or 0-based indices) to the first entry of the
    // element block, made when there is none.
    [[nodiscard]] bool AddItems(const int* piItems, int iNumItems, int iElementBlockID);
    [[nodiscard]] bool AddItem(int iItem, int iElementBlockID);

    // The declared total when above 0; else the largest int while parsed and
    // not read; else the sum of the entries' items.
    int GetTotalNumItems() const;

private:
    [[nodiscard]] bool ParseOption(KRString& sLine, bool bFirstPass, int* piEntry);
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();
    KRFSetBlockItems* FindOrAddEntry(int iElementBlockID);

    int m_iSetID;
    KRString m_sName;
    KRItemType m_eItemType;
    bool m_bItemsAsIDs;
    int m_iGeometryID;
    int m_iTotalNumItems;
    std::vector<std::unique_ptr<KRFSetBlockItems>> m_apSetBlockItems;
};
