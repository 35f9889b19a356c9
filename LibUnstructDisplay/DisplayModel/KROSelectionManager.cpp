// The selection of a frame set. Items are owned copies in selection order;
// a highlight goes to every display part (in every frame) that the item's
// part index, part id and geometry id name, and is taken away the same way.

#include "DisplayModel/KROSelectionManager.h"

#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

// Starts in single-select mode for elements with auto highlight on. Without a frame set the
// highlight calls change nothing, so items can be added before SetFrameSet is called. The empty
// slot table counts as current, since it matches the empty list.
KRSelectionManager::KRSelectionManager()
    : m_eItemType(KR_ITEM_ELEMENT),
      m_pFrameSet(nullptr),
      m_bMultiSelect(false),
      m_bToggleSelect(false),
      m_bAutoHighlight(true),
      m_bDrawHighlight(true),
      m_highlightColor(255, 255, 255),
      m_iHighlightLineWidth(2),
      m_eHighlightLabelType(KR_HIGHLIGHT_LABEL_NONE),
      m_iHighlightIndex(0),
      m_iNumIndexed(0),
      m_bItemIndexStale(false)
{
}

KRSelectionManager::~KRSelectionManager()
{
    // With auto highlight on this reaches into the frame set, which is not owned here. It must
    // therefore still exist, or have been set to null, when the manager is destroyed.
    DeleteAll();
}

bool KRSelectionManager::SetItemType(KRItemType eType)
{
    if (eType != m_eItemType)
    {
        // Items and slot hashes were made for the old kind, so both must go before the kind
        // changes.
        DeleteAll();
        m_eItemType = eType;
    }
    return true;
}

KRSelectItem* KRSelectionManager::GetItem(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apItems.GetSize(), nullptr);
    // The item stays owned by the manager. Delete, DeleteAll and the Add calls that toggle or
    // displace it free it, so the pointer must not be kept across them.
    return m_apItems[iIndex];
}

uint64_t KRSelectionManager::HashItemKey(const ItemKey& key)
{
    // Fields are folded in by multiply-add and the sum gets one full 64-bit
    // mix, so keys that differ only in correlated fields (index and id)
    // still spread over the slots.
    uint64_t h = 0;
    // The cast to unsigned makes an unset -1 enter as 4294967295 instead of being sign-extended to
    // 64 bits.
    for (int v : key) h = h * 0x9e3779b97f4a7c15ull + static_cast<unsigned int>(v);
    // Callers use only the low bits as slot number, so the shifts bring the influence of the high
    // bits down to them.
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

bool KRSelectionManager::MakeItemKey(const KRSelectItem& item, KRItemType eType, ItemKey* pKey, bool* pbFullySet)
{
    const int iType = static_cast<int>(eType);
    int a = 0, b = 0, c = 0;
    // Kinds that lack an id or sub-index leave b or c at 0, which counts as set. Kind 9 leaves all
    // three at 0, so only the part fields tell its items apart.
    switch (iType)
    {
    case 1: a = item.node.iIdx; b = item.node.iID; break;
    case 2: a = item.iPolygonIdx; break;
    case 3: a = item.iPolygonEdgeIdx; break;
    case 4: a = item.element.iIdx; b = item.element.iID; break;
    case 5:
    case 6:
    case 7:
        a = item.element.iIdx;
        b = item.element.iID;
        // The sub-index byte's unset value (255) becomes -1 like the others.
        c = item.GetSubIndex(eType) == 255 ? -1 : item.GetSubIndex(eType);
        break;
    case 9: break;
    default: return false;
    }
    *pKey = {item.ubPartType,   item.partTypeItem.iIdx, item.partTypeItem.iID, item.iPartTypeVersion,
             item.iGeometryID,  item.part.iIdx,         item.part.iID,         a,
             b,                 c};
    *pbFullySet = true;
    // Starts at 1 because the part type in field 0 has no unset value in this test. An element
    // stored by index alone has id -1, so its key is not fully set and FindItem has to scan for
    // it.
    for (size_t k = 1; k < pKey->size(); ++k) *pbFullySet = *pbFullySet && (*pKey)[k] != -1;
    return true;
}

void KRSelectionManager::RebuildItemIndex() const
{
    // The size is a power of two so that a mask can replace the modulo, and leaves at least half
    // the slots empty. Seven items need 16 slots and keep 16; eight need 18 and get 32.
    size_t nSlots = 16;
    while (nSlots < 2 * static_cast<size_t>(m_apItems.GetSize()) + 2) nSlots *= 2;
    m_itemSlots.assign(nSlots, ItemSlot{0, -1});
    m_iNumIndexed = 0;
    m_bItemIndexStale = false;
    ItemKey key;
    bool bFullySet = false;
    // Goes through the list in order, because IndexItem keeps the first position it sees for a
    // key. The table was sized for all items above, so IndexItem cannot call back into a rebuild
    // from here.
    for (int i = 0; i < m_apItems.GetSize(); ++i)
    {
        if (m_apItems[i] && MakeItemKey(*m_apItems[i], m_eItemType, &key, &bFullySet))
            IndexItem(key, i);
    }
}

void KRSelectionManager::IndexItem(const ItemKey& key, int iPos) const
{
    // Keeps the table at most half full. The first item meets an empty table (2 > 0) and builds
    // it; with 16 slots the ninth key (18 > 16) triggers the next rebuild.
    if (2 * static_cast<size_t>(m_iNumIndexed + 1) > m_itemSlots.size())
    {
        // Rebuilding indexes every item, the new one included (it is in the
        // list already), at twice the size.
        RebuildItemIndex();
        return;
    }
    const uint64_t hash = HashItemKey(key);
    const size_t mask = m_itemSlots.size() - 1;
    ItemKey other;
    bool bFullySet = false;
    // Steps to the next slot on a collision and wraps at the end. The loop has no other bound: it
    // ends because the load limit guarantees an empty slot.
    for (size_t s = static_cast<size_t>(hash) & mask;; s = (s + 1) & mask)
    {
        ItemSlot& slot = m_itemSlots[s];
        if (slot.iPos < 0)
        {
            slot.hash = hash;
            slot.iPos = iPos;
            ++m_iNumIndexed;
            return;
        }
        // An equal key already in the table keeps its earlier position, so lookups give the lowest
        // index, as a scan would. The hash is compared first to avoid reading the item for most
        // collisions.
        if (slot.hash == hash && MakeItemKey(*m_apItems[slot.iPos], m_eItemType, &other, &bFullySet) &&
            other == key)
            return;
    }
}

int KRSelectionManager::FindIndexedItem(const ItemKey& key) const
{
    // DeleteAll leaves no slots, and the mask below needs at least one.
    if (m_itemSlots.empty())
        return -1;
    const uint64_t hash = HashItemKey(key);
    const size_t mask = m_itemSlots.size() - 1;
    ItemKey other;
    bool bFullySet = false;
    for (size_t s = static_cast<size_t>(hash) & mask;; s = (s + 1) & mask)
    {
        const ItemSlot& slot = m_itemSlots[s];
        // Slots are never emptied one by one, so the first gap in the run proves that the key is
        // absent.
        if (slot.iPos < 0)
            return -1;
        if (slot.hash == hash && MakeItemKey(*m_apItems[slot.iPos], m_eItemType, &other, &bFullySet) &&
            other == key)
            return slot.iPos;
    }
}

int KRSelectionManager::FindItem(const KRSelectItem& probe, KRItemType eType, int iStart) const
{
    if (!probe.IsValid(eType))
        return -1;
    // A fully set probe can only match items of its own key.
    ItemKey key;
    bool bFullySet = false;
    // The index knows only the current kind and only the first position of each key. A search for
    // another kind, from a later start or with an unset field therefore takes the scan below.
    if (eType == m_eItemType && iStart <= 0 && MakeItemKey(probe, eType, &key, &bFullySet) && bFullySet)
    {
        // Rebuilding waits until a lookup needs it, so a series of deletes without lookups in
        // between costs one rebuild instead of one each.
        if (m_bItemIndexStale)
            RebuildItemIndex();
        return FindIndexedItem(key);
    }
    // A negative start is treated as 0, and a start past the end finds nothing.
    for (int i = iStart < 0 ? 0 : iStart; i < m_apItems.GetSize(); ++i)
    {
        const KRSelectItem* pItem = m_apItems[i];
        if (pItem && pItem->Match(probe, eType, false))
            return i;
    }
    return -1;
}

int KRSelectionManager::FindElement(const KRIndexID& element, int iPartIndex, int iPartID, int iGeometryID,
                                    int iStart) const
{
    if (!element.IsValid(false))
        return -1;
    // Part fields passed as -1 stay unset in the probe and so do not restrict the search.
    KRSelectItem probe;
    probe.element = element;
    probe.part = KRIndexID(iPartIndex, iPartID);
    probe.iGeometryID = iGeometryID;
    return FindItem(probe, KR_ITEM_ELEMENT, iStart);
}

bool KRSelectionManager::Add(const KRSelectItem& item)
{
    if (!item.IsValid(m_eItemType))
        return false;
    // Searches from 0 so that the index can answer, and before anything is deleted, since a match
    // is toggled or overwritten in place rather than added again.
    int iIndex = FindItem(item, m_eItemType, 0);
    if (iIndex < 0)
    {
        if (!m_bMultiSelect)
            DeleteAll();
        KRSelectItem* pCopy = new KRSelectItem(item);
        iIndex = m_apItems.Add(pCopy);
        if (iIndex < 0)
        {
            delete pCopy;
            return false;
        }
        ItemKey key;
        bool bFullySet = false;
        // A stale table is left alone: the next indexed lookup rebuilds it from the list, which
        // already holds this item. Kinds without a key are never indexed.
        if (!m_bItemIndexStale && MakeItemKey(item, m_eItemType, &key, &bFullySet))
            IndexItem(key, iIndex);
    }
    else
    {
        if (m_bToggleSelect)
        {
            // Taking an item away by toggling also counts as success, so true does not mean that
            // the item is now selected.
            Delete(iIndex);
            return true;
        }
        // Both keys start zeroed, so kinds for which MakeItemKey writes nothing compare equal and
        // leave the index as it is.
        ItemKey oldKey{}, newKey{};
        bool bFullySet = false;
        MakeItemKey(*m_apItems[iIndex], m_eItemType, &oldKey, &bFullySet);
        MakeItemKey(item, m_eItemType, &newKey, &bFullySet);
        *m_apItems[iIndex] = item;
        // A loose match may overwrite an item with a different key. If a probe with id -1 replaces
        // an item with id 57, the slot's hash no longer fits, and the table must be rebuilt.
        m_bItemIndexStale = m_bItemIndexStale || oldKey != newKey;
    }
    // The result is ignored on purpose of the selection itself: without a frame set the item is
    // still selected, just not drawn as highlighted.
    if (m_bAutoHighlight)
        HighlightItem(iIndex, true);
    return true;
}

bool KRSelectionManager::Add(const KRPickResult& pick)
{
    if (pick.GetNumItems() == 0)
    {
        if (!m_bMultiSelect)
            DeleteAll();
        return true;
    }
    for (int i = 0; i < pick.GetNumItems(); ++i)
    {
        const KRPickItem* pItem = pick.GetItem(i);
        if (!pItem || !pItem->bSelectable)
            continue;
        // The cast passes only the selection part of the pick item. A failure stops the loop but
        // keeps the items added so far. With multi-select off each different item displaces the
        // one before, so of three only the last stays.
        if (!Add(static_cast<const KRSelectItem&>(*pItem)))
            return false;
    }
    return true;
}

namespace {

// The display parts of every frame that the part index (else the part id,
// else every part) and the geometry id select; none without a frame set.
void KRSelectionGatherParts(KRFrameSet* pFrameSet, const KRIndexID& part, int iGeometryID, KRPartPtrArray* paParts)
{
    // Emptied first, so a caller without a frame set loops over no parts instead of old ones.
    paParts->SetSize(0, -1);
    if (pFrameSet)
        pFrameSet->GatherParts(part.iIdx, KRPartInstanceID(-1, -1, iGeometryID, part.iID), paParts);
}

// Count, id lookup and index lookup of nodes or elements of a part.
int KRSelectionItemCount(const KRPart& part, KRItemType eKind)
{
    // The helpers treat every kind other than node as element, so they are meant for these two
    // kinds only.
    return eKind == KR_ITEM_NODE ? part.GetNumNodes() : part.GetNumElements();
}

int KRSelectionItemFromID(const KRPart& part, KRItemType eKind, int iID)
{
    return eKind == KR_ITEM_NODE ? part.GetNodeFromID(iID) : part.GetElementFromID(iID);
}

int KRSelectionItemID(const KRPart& part, KRItemType eKind, int iIndex)
{
    return eKind == KR_ITEM_NODE ? part.GetNodeID(iIndex, false) : part.GetElementID(iIndex, false);
}

void KRSelectionSetItem(KRSelectItem* pItem, KRItemType eKind, const KRIndexID& value)
{
    if (eKind == KR_ITEM_NODE)
        pItem->node = value;
    else
        pItem->element = value;
}

} // namespace

bool KRSelectionManager::AddFromAllFrames(KRItemType eKind, const KRIndexID& item, const KRIndexID& part,
                                          int iGeometryID, bool bAllInstances)
{
    ZVL_ASSERT_RETURN(item.IsValid(false), false);
    // An index means something only inside a part, so it needs one. An id may come without a part
    // and is then looked up in every part.
    ZVL_ASSERT_RETURN(item.iID >= 0 || part.IsValid(false), false);
    ZVL_ASSERT_RETURN(m_eItemType == eKind, false);
    KRPartPtrArray apParts;
    KRSelectionGatherParts(m_pFrameSet, part, iGeometryID, &apParts);
    bool bMatched = false;
    for (int p = 0; p < apParts.GetSize(); ++p)
    {
        KRPart* pPart = apParts[p];
        ZVL_ASSERT_RETURN(pPart, bMatched);
        // A given index wins over the id. An id is resolved anew for each part, since the same id
        // can sit at a different index in another part; parts that do not hold the item are
        // skipped.
        const int iIndex = item.iIdx >= 0 ? item.iIdx : KRSelectionItemFromID(*pPart, eKind, item.iID);
        if (iIndex < 0 || iIndex >= KRSelectionItemCount(*pPart, eKind))
            continue;
        KRSelectItem selected;
        selected.iGeometryID = pPart->GetDataGeometryID();
        selected.part = KRIndexID(pPart->GetPartIndex(), pPart->GetDataPartID());
        // The id is stored as passed, so a call by index leaves it at -1. AddFromFrame looks it up
        // instead.
        KRSelectionSetItem(&selected, eKind, KRIndexID(iIndex, item.iID));
        Add(selected);
        bMatched = true;
        if (!bAllInstances)
            break;
    }
    return bMatched;
}

bool KRSelectionManager::AddFromFrame(KRItemType eKind, const KRFrame* pFrame, KRIndexID item, KRIndexID part,
                                      int iGeometryID)
{
    ZVL_ASSERT_RETURN(pFrame, false);
    if (m_eItemType != eKind)
        return false;
    for (int p = 0; p < pFrame->GetNumParts(); ++p)
    {
        const KRPart* pPart = pFrame->GetPart(p);
        // Each criterion restricts the choice only when it is 0 or more; with all three at -1 the
        // first part that holds the item is taken.
        if (!pPart || (part.iIdx >= 0 && part.iIdx != pPart->GetPartIndex()) ||
            (part.iID >= 0 && part.iID != pPart->GetDataPartID()) ||
            (iGeometryID >= 0 && iGeometryID != pPart->GetDataGeometryID()))
            continue;
        const int iIndex = item.iIdx >= 0 ? item.iIdx : KRSelectionItemFromID(*pPart, eKind, item.iID);
        if (iIndex < 0 || iIndex >= KRSelectionItemCount(*pPart, eKind))
            continue;
        KRSelectItem selected;
        // The frame is found through its data state id and stays -1 without a frame set.
        selected.frame.iIdx = m_pFrameSet ? m_pFrameSet->FindFrame(pFrame->GetDataStateID()) : -1;
        selected.iGeometryID = pPart->GetDataGeometryID();
        selected.part = KRIndexID(pPart->GetPartIndex(), pPart->GetDataPartID());
        const int iID = item.iID >= 0 ? item.iID : KRSelectionItemID(*pPart, eKind, iIndex);
        KRSelectionSetItem(&selected, eKind, KRIndexID(iIndex, iID));
        // Returns from inside the loop, so parts after the first one holding the item are not
        // tried.
        return Add(selected);
    }
    return false;
}

bool KRSelectionManager::AddElement(int iElement, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances)
{
    ZVL_ASSERT_RETURN(iElement >= 0, false);
    ZVL_ASSERT_RETURN(iPartIndex >= 0 || iPartID >= 0, false);
    // Checked here so that a call for the wrong kind returns false quietly; AddFromAllFrames would
    // assert on it.
    if (m_eItemType != KR_ITEM_ELEMENT)
        return false;
    return AddElement(KRIndexID(iElement, -1), KRIndexID(iPartIndex, iPartID), iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddElementByID(int iElementID, int iPartIndex, int iPartID, int iGeometryID,
                                        bool bAllInstances)
{
    // No part is required, unlike in the call by index, because the id can be searched in all
    // parts.
    ZVL_ASSERT_RETURN(iElementID >= 0, false);
    if (m_eItemType != KR_ITEM_ELEMENT)
        return false;
    return AddElement(KRIndexID(-1, iElementID), KRIndexID(iPartIndex, iPartID), iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddNode(int iNode, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances)
{
    ZVL_ASSERT_RETURN(iNode >= 0, false);
    ZVL_ASSERT_RETURN(iPartIndex >= 0 || iPartID >= 0, false);
    if (m_eItemType != KR_ITEM_NODE)
        return false;
    return AddNode(KRIndexID(iNode, -1), KRIndexID(iPartIndex, iPartID), iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddNodeByID(int iNodeID, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances)
{
    ZVL_ASSERT_RETURN(iNodeID >= 0, false);
    if (m_eItemType != KR_ITEM_NODE)
        return false;
    return AddNode(KRIndexID(-1, iNodeID), KRIndexID(iPartIndex, iPartID), iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddElement(const KRIndexID& element, const KRIndexID& part, int iGeometryID,
                                    bool bAllInstances)
{
    return AddFromAllFrames(KR_ITEM_ELEMENT, element, part, iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddNode(const KRIndexID& node, const KRIndexID& part, int iGeometryID, bool bAllInstances)
{
    return AddFromAllFrames(KR_ITEM_NODE, node, part, iGeometryID, bAllInstances);
}

bool KRSelectionManager::AddElement(const KRFrame* pFrame, KRIndexID element, KRIndexID part, int iGeometryID)
{
    return AddFromFrame(KR_ITEM_ELEMENT, pFrame, element, part, iGeometryID);
}

bool KRSelectionManager::AddNode(const KRFrame* pFrame, KRIndexID node, KRIndexID part, int iGeometryID)
{
    return AddFromFrame(KR_ITEM_NODE, pFrame, node, part, iGeometryID);
}

void KRSelectionManager::Delete(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apItems.GetSize(), );
    // Must come before the delete, because HighlightItem reads the item through its index.
    if (m_bAutoHighlight)
        HighlightItem(iIndex, false);
    delete m_apItems[iIndex];
    m_apItems.RemoveAt(iIndex);
    // Later items move down by one, so their slots now point at the wrong position: after deleting
    // item 0 of three, the old item 2 sits at 1.
    m_bItemIndexStale = true;
}

void KRSelectionManager::DeleteAll()
{
    // Clears the highlights of all parts in one pass instead of item by item.
    if (m_bAutoHighlight)
        UnHighlightAllItems();
    for (int i = 0; i < m_apItems.GetSize(); ++i)
        delete m_apItems[i];
    m_apItems.RemoveAll();
    // With no items left an empty table is correct, so no rebuild is due and the stale mark can
    // go.
    m_itemSlots.clear();
    m_iNumIndexed = 0;
    m_bItemIndexStale = false;
}

void KRSelectionManager::EnableMultiSelect(bool bEnable)
{
    const bool bWasOn = m_bMultiSelect;
    m_bMultiSelect = bEnable;
    if (bEnable || !bWasOn || m_apItems.GetSize() == 0)
        return;
    // A copy by value, because DeleteAll frees the item before Add reads it. The list is then
    // empty, so toggle select cannot remove it again.
    const KRSelectItem last = *m_apItems[m_apItems.GetSize() - 1];
    DeleteAll();
    Add(last);
}

void KRSelectionManager::EnableAutoHighlight(bool bEnable)
{
    if (bEnable == m_bAutoHighlight)
        return;
    // Existing items follow the new setting at once; a call that does not change it returns above
    // and touches no highlight.
    m_bAutoHighlight = bEnable;
    if (bEnable)
        HighlightAllItems();
    else
        UnHighlightAllItems();
}

bool KRSelectionManager::HighlightItem(int iIndex, bool bHighlight)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apItems.GetSize(), false);
    const KRSelectItem* pItem = m_apItems[iIndex];
    if (!m_pFrameSet || !pItem)
        return false;
    // Items with a part type other than 0 get no highlight but report success.
    if (pItem->ubPartType != 0)
        return true;
    const int iItem = pItem->GetIndex(m_eItemType);
    // A 3D coordinate is highlighted by its point and needs no index; every other kind does.
    if (m_eItemType != KR_ITEM_3D_COORDINATE && iItem == -1)
        return false;
    KRPartPtrArray apParts;
    KRSelectionGatherParts(m_pFrameSet, pItem->part, pItem->iGeometryID, &apParts);
    for (int p = 0; p < apParts.GetSize(); ++p)
    {
        KRPart* pPart = apParts[p];
        if (m_eItemType == KR_ITEM_PART)
        {
            ZVL_ASSERT_MSG(false, "Not implemented");
            continue;
        }
        if (m_eItemType == KR_ITEM_3D_COORDINATE)
        {
            KRVectorArray aPoint;
            aPoint.AddGrow(pItem->intersectionPoint);
            if (bHighlight)
                pPart->AddHighlight3DCoordinates(aPoint);
            else
                pPart->DeleteHighlight3DCoordinates(aPoint);
            continue;
        }
        KRIntArray aiItems, aiSubItems;
        aiItems.AddGrow(iItem);
        const int iType = static_cast<int>(m_eItemType);
        // The two arrays run in parallel, one entry each. Only kinds 5 to 7 carry a sub-index; the
        // others pass -1.
        aiSubItems.AddGrow(iType >= 5 && iType <= 7 ? pItem->GetSubIndex(m_eItemType) : -1);
        if (bHighlight)
            pPart->AddHighlightItems(m_eItemType, aiItems, aiSubItems);
        else
            pPart->DeleteHighlightItems(m_eItemType, aiItems, aiSubItems);
    }
    return true;
}

bool KRSelectionManager::HighlightAllItems()
{
    if (!m_pFrameSet)
        return false;
    for (int i = 0; i < m_apItems.GetSize(); ++i)
        HighlightItem(i, true);
    return true;
}

bool KRSelectionManager::UnHighlightAllItems()
{
    if (!m_pFrameSet)
        return false;
    KRPartPtrArray apParts;
    // With index, id and geometry id all at -1 nothing restricts the gathering, so the parts of
    // all frames are returned.
    KRSelectionGatherParts(m_pFrameSet, KRIndexID(-1, -1), -1, &apParts);
    for (int p = 0; p < apParts.GetSize(); ++p)
        apParts[p]->DeleteAllHighlightItems();
    return true;
}

int KRSelectionManager::AddItemsToSet(KRDataSet* pSet) const
{
    return ChangeSetItems(pSet, true);
}

int KRSelectionManager::RemoveItemsFromSet(KRDataSet* pSet) const
{
    return ChangeSetItems(pSet, false);
}

int KRSelectionManager::ChangeSetItems(KRDataSet* pSet, bool bAdd) const
{
    ZVL_ASSERT_RETURN(pSet, 0);
    // Set entries are plain pairs of part id and item index, so an index of another kind would be
    // stored as if it named the set's own kind.
    if (pSet->GetType() != m_eItemType)
        return 0;
    int iCount = 0;
    for (int i = 0; i < m_apItems.GetSize(); ++i)
    {
        const KRSelectItem* pItem = m_apItems[i];
        ZVL_ASSERT_RETURN(pItem, iCount);
        const KRDataSetItem setItem(pItem->GetPartID(), pItem->GetIndex(m_eItemType));
        if (bAdd ? pSet->Add(setItem) : pSet->Remove(setItem))
            ++iCount;
    }
    return iCount;
}
