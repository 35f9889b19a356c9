// KRFxSetBlock: set document, item list entries and the set's attributes.

#include "KRFxBlocks/KROKRFxSetBlock.h"

#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <climits>
#include <memory>

// Keeps an element set as one item list per element block and moves it between memory and the
// database. ReadMetaData loads the attributes alone; ReadBlock parses the document itself,
// refreshes them through DoReadMetaData and then loads the lists. Writers add items through
// AddItems or hand over finished lists, then call WriteBlock, which stores each filled list as its
// own int data entry. The block owns the lists: FreeBlock empties them but keeps them, while a new
// read and the destructor delete them.
KRFxSetBlock::KRFxSetBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID),
      m_iSetID(-1),
      m_itemType(KR_ITEM_ELEMENT),
      m_bItemsSpecifiedAsIDs(false),
      m_iTotalNumItems(-1),
      m_bShellsOnly(false)
{
    m_eType = KRFX_BLOCK_SET;
}

KRFxSetBlock::~KRFxSetBlock()
{
    // FreeBlock would not do here, as it keeps the list objects themselves.
    DeleteBlockItems();
}

void KRFxSetBlock::DeleteBlockItems()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i) delete m_apSetBlockItems[i];
    m_apSetBlockItems.RemoveAll();
}

bool KRFxSetBlock::SetItemType(KRItemType eType)
{
    return eType == KR_ITEM_ELEMENT;
}

int KRFxSetBlock::GetTotalNumItems() const
{
    // Zero counts as a given total; only a negative one, as the constructor sets, leads to the sum
    // below.
    if (m_iTotalNumItems >= 0) return m_iTotalNumItems;
    if (!m_bRead && m_apSetBlockItems.GetSize() == 0) return INT_MAX;
    long long llSum = 0;
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i)
    {
        const KRFxSetBlockItems* pItems = m_apSetBlockItems.GetAt(i);
        if (pItems) llSum += pItems->items.GetNumItems();
    }
    // Summed in 64 bits and capped: two lists of 1500000000 items make 3000000000, which is
    // returned as INT_MAX.
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

KRFxSetBlockItems* KRFxSetBlock::GetBlockItems(int iIndex)
{
    return m_apSetBlockItems.GetAt(iIndex);
}

const KRFxSetBlockItems* KRFxSetBlock::GetBlockItems(int iIndex) const
{
    return m_apSetBlockItems.GetAt(iIndex);
}

bool KRFxSetBlock::AddBlockItems(KRFxSetBlockItems* pItems)
{
    ZVL_ASSERT_RETURN(pItems, false);
    // No search is made for a list with the same block ID. If there are two, AddItems extends the
    // first one.
    return m_apSetBlockItems.Add(pItems) >= 0;
}

bool KRFxSetBlock::AddItems(const int* piItems, int iNumItems, int iBlockID)
{
    KRFxSetBlockItems* pList = nullptr;
    // Stops at the first list of the block. The search runs on each call, so adding many items in
    // one call is cheaper than one by one through AddItem.
    for (int i = 0; i < m_apSetBlockItems.GetSize() && !pList; ++i)
    {
        KRFxSetBlockItems* pItems = m_apSetBlockItems.GetAt(i);
        if (pItems && pItems->blockID == iBlockID) pList = pItems;
    }
    if (!pList)
    {
        pList = new KRFxSetBlockItems;
        pList->blockID = iBlockID;
        pList->blockType = KRFX_BLOCK_ELEMENTS;
        m_apSetBlockItems.Add(pList);
    }
    // The last argument is the position to write at: with 3 items present, 2 new ones land at 3
    // and 4.
    if (piItems && iNumItems > 0) pList->items.CopyData(piItems, iNumItems, pList->items.GetNumItems());
    return true;
}

bool KRFxSetBlock::ReadMetaData()
{
    if (m_bMetaDataRead) return true;
    static_cast<void>(KRFxBlock::ReadMetaData()); // the base only sets the flag
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    return DoReadMetaData(pRoot);
}

bool KRFxSetBlock::DoReadMetaData(zvl::XmlElement* pRoot)
{
    ZVL_ASSERT_RETURN(pRoot, false);
    m_iSetID = pRoot->getAttributeInt(zvl::String("SetID"), -1);
    m_name = KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("Name"), zvl::String()));
    m_bItemsSpecifiedAsIDs = pRoot->getAttributeBool(zvl::String("ItemsSpecifiedAsIDs"), false);
    m_iTotalNumItems = pRoot->getAttributeInt(zvl::String("TotalNumItems"), 0);
    // A missing attribute counts as an element set, and case and outer blanks do not matter, so "
    // ELEMENT " passes as well.
    const zvl::String sItemType =
        pRoot->getAttributeString(zvl::String("ItemType"), zvl::String("Element")).toLower().trimmed();
    if (sItemType != zvl::String("element"))
    {
        LogError(zvl::String("Only element sets are supported"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxSetBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // With the shells-only flag the call succeeds without loading lists, and m_bRead stays false.
    // Success therefore does not prove that the lists are filled.
    if (m_bRead || m_bShellsOnly) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    if (!DoReadMetaData(pRoot)) return false;
    // A read replaces the lists: those kept by FreeBlock or left by a writer
    // would otherwise be listed twice.
    DeleteBlockItems();
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(zvl::String("Items")); pElement;
         pElement = pElement->nextSiblingElement(zvl::String("Items")))
    {
        // Held by a smart pointer so that the error returns below delete the unfinished list;
        // release() hands it to the array once it is complete.
        std::unique_ptr<KRFxSetBlockItems> items(new KRFxSetBlockItems);
        items->blockID = pElement->getAttributeInt(zvl::String("BlockID"), -1);
        items->blockType = KRFxDatabase::GetBlockType(pElement->getAttributeString(zvl::String("BlockType"), zvl::String()));
        if (items->blockType != KRFX_BLOCK_ELEMENTS)
        {
            LogError(zvl::String("Only element sets are supported"), ZVL_CODE_LOCATION);
            return false;
        }
        KRString sFile;
        int iNumItems = -1;
        // A missing file entry is no error: WriteBlock writes none for an empty list, so the list
        // is kept with its block ID and no items. Only an entry that is named but cannot be read
        // fails.
        if (m_pDatabase->GetFile(pElement, &sFile, &iNumItems, nullptr) &&
            !m_pDatabase->ReadDataInt(sFile, &items->items, iNumItems))
        {
            LogError(zvl::String("Error reading set data"), ZVL_CODE_LOCATION);
            return false;
        }
        m_apSetBlockItems.Add(items.release());
    }
    // Lists added before a failure stay in the array, but the flag is still false then, so the
    // next read deletes them and starts over.
    m_bRead = true;
    return true;
}

bool KRFxSetBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_itemType != KR_ITEM_ELEMENT)
    {
        LogError(zvl::String("Only element sets are supported"), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("SetID"), m_iSetID);
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(m_name));
    pRoot->setAttributeBool(zvl::String("ItemsSpecifiedAsIDs"), m_bItemsSpecifiedAsIDs);
    pRoot->setAttributeInt(zvl::String("TotalNumItems"), GetTotalNumItems());
    pRoot->setAttributeString(zvl::String("ItemType"), zvl::String("Element"));
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i)
    {
        const KRFxSetBlockItems* pItems = m_apSetBlockItems.GetAt(i);
        ZVL_ASSERT_MSG(pItems, "pSetBlockItems");
        if (!pItems) continue;
        zvl::XmlElement* pElement = pRoot->addChildElement(zvl::String("Items"), zvl::String());
        pElement->setAttributeInt(zvl::String("BlockID"), pItems->blockID);
        pElement->setAttributeString(zvl::String("BlockType"),
                                     zvl::String(KRFxDatabase::GetBlockElementName(pItems->blockType)));
        // The element is already in the document, so an empty list keeps its block ID and type
        // through a write and a read.
        if (pItems->items.GetNumItems() == 0) continue;
        // Numbered by list position from 1: the third list gets the suffix -0003. Empty lists use
        // up their number, so gaps can occur.
        const KRString sBase = GetBaseFilename() + KRString::MakeForm("-%.4d", i + 1);
        if (!m_pDatabase->WriteDataInt(sBase, pItems->items)) return false;
        if (!m_pDatabase->AddFile(pElement, sBase, pItems->items.GetNumItems(), KRString())) return false;
    }
    return WriteBlockXml(*doc);
}

void KRFxSetBlock::FreeBlock()
{
    for (int i = 0; i < m_apSetBlockItems.GetSize(); ++i)
    {
        KRFxSetBlockItems* pItems = m_apSetBlockItems.GetAt(i);
        // The list objects survive, so pointers from GetBlockItems stay valid here; the next
        // ReadBlock that loads the lists deletes them.
        if (pItems) pItems->items.Free();
    }
    m_bRead = false;
}
