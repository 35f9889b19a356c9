#pragma once

// KRFxSetBlock: one element set: set ID, name, whether the items are element
// IDs or indices, the total item count and one item list per element block
// holding members. The attributes are meta data, read while the database
// parses; the item lists live in int data entries read on demand.

#include "Foundation/KROIdentifiers.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxSetBlockItems.h"

class KRFxSetBlock : public KRFxBlock
{
public:
    KRFxSetBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxSetBlock() override;
    KRFxSetBlock(const KRFxSetBlock&) = delete;
    KRFxSetBlock& operator=(const KRFxSetBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadMetaData() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Empties the item lists; the lists with their block IDs stay.
    void FreeBlock() override;
    [[nodiscard]] bool DoReadMetaData(zvl::XmlElement* pRoot);

    int GetSetID() const { return m_iSetID; }
    void SetSetID(int iID) { m_iSetID = iID; }
    KRString GetName() const { return m_name; }
    void SetName(const KRString& sName) { m_name = sName; }
    KRItemType GetItemType() const { return m_itemType; }
    // Only element sets exist: false for any other item type.
    [[nodiscard]] bool SetItemType(KRItemType eType);
    [[nodiscard]] bool GetItemsSpecifiedAsIDs() const { return m_bItemsSpecifiedAsIDs; }
    void SetItemsSpecifiedAsIDs(bool bIDs) { m_bItemsSpecifiedAsIDs = bIDs; }
    void SetTotalNumItems(int iCount) { m_iTotalNumItems = iCount; }
    // The stored total when given; the largest int for an unread set without
    // lists; otherwise the sum of the lists' item counts.
    int GetTotalNumItems() const;
    void SetShellsOnlyFlag(bool bShellsOnly) { m_bShellsOnly = bShellsOnly; }

    int GetNumBlocks() const { return m_apSetBlockItems.GetSize(); }
    KRFxSetBlockItems* GetBlockItems(int iIndex);
    const KRFxSetBlockItems* GetBlockItems(int iIndex) const;
    // Takes ownership of the list.
    [[nodiscard]] bool AddBlockItems(KRFxSetBlockItems* pItems);
    // Appends the items to the list of the element block, made when missing.
    bool AddItems(const int* piItems, int iNumItems, int iBlockID);
    [[nodiscard]] bool AddItem(int iItem, int iBlockID) { return AddItems(&iItem, 1, iBlockID); }

private:
    void DeleteBlockItems();

    int m_iSetID;
    KRString m_name;
    KRItemType m_itemType;
    bool m_bItemsSpecifiedAsIDs;
    int m_iTotalNumItems;
    bool m_bShellsOnly;
    KRFxSetBlockItemsPtrArray m_apSetBlockItems;
};
