#pragma once

// KRSelectionManager: the items currently selected in a frame set, in
// selection order, with the rules for adding, replacing, toggling and
// removing them, and their highlights on the display parts of every frame.
// An item names its part by index, id and geometry id, so one selection
// reaches that part in every frame; frames are not compared when matching.

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

#include <array>
#include <cstdint>
#include <vector>

class KRDataSet;
class KRFrame;
class KRFrameSet;
class KRPart;

class KRSelectItemPtrArray : public KROArray<KRSelectItem*, KRSelectItem*>
{
};

enum KRHighlightLabelType : int
{
    KR_HIGHLIGHT_LABEL_NONE = 0
};

class KRSelectionManager
{
public:
    KRSelectionManager();
    // Removes the highlights first when auto highlight is on.
    ~KRSelectionManager();
    KRSelectionManager(const KRSelectionManager&) = delete;
    KRSelectionManager& operator=(const KRSelectionManager&) = delete;

    KRItemType GetItemType() const { return m_eItemType; }
    // A change of kind empties the selection; always true.
    bool SetItemType(KRItemType eType);
    void SetFrameSet(KRFrameSet* pFrameSet) { m_pFrameSet = pFrameSet; }

    int GetNumItems() const { return m_apItems.GetSize(); }
    KRSelectItem* GetItem(int iIndex) const;

    // Adds, replaces (multi-select off) or toggles (toggle select on) one
    // item; false when it is not valid for the item kind.
    bool Add(const KRSelectItem& item);
    // The selectable items of a pick in order; an empty pick clears the
    // selection when multi-select is off.
    bool Add(const KRPickResult& pick);
    // Elements and nodes by index or id in the matching parts of every frame
    // (the first match, or every one with bAllInstances).
    bool AddElement(int iElement, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances);
    bool AddElementByID(int iElementID, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances);
    bool AddNode(int iNode, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances);
    bool AddNodeByID(int iNodeID, int iPartIndex, int iPartID, int iGeometryID, bool bAllInstances);
    bool AddElement(const KRIndexID& element, const KRIndexID& part, int iGeometryID, bool bAllInstances);
    bool AddNode(const KRIndexID& node, const KRIndexID& part, int iGeometryID, bool bAllInstances);
    // The first matching part of one frame.
    bool AddElement(const KRFrame* pFrame, KRIndexID element, KRIndexID part, int iGeometryID);
    bool AddNode(const KRFrame* pFrame, KRIndexID node, KRIndexID part, int iGeometryID);

    // The first selected item from iStart on that the probe matches loosely
    // (unset probe fields match anything); -1 when none.
    int FindItem(const KRSelectItem& probe, KRItemType eType, int iStart) const;
    int FindElement(const KRIndexID& element, int iPartIndex, int iPartID, int iGeometryID, int iStart) const;

    void Delete(int iIndex);
    void DeleteAll();

    bool IsMultiSelectEnabled() const { return m_bMultiSelect; }
    // Switching off keeps only the most recently added item.
    void EnableMultiSelect(bool bEnable);
    bool IsToggleSelectEnabled() const { return m_bToggleSelect; }
    void EnableToggleSelect(bool bEnable) { m_bToggleSelect = bEnable; }
    bool IsAutoHighlightEnabled() const { return m_bAutoHighlight; }
    void EnableAutoHighlight(bool bEnable);

    bool HighlightItem(int iIndex, bool bHighlight);
    bool HighlightAllItems();
    // Every highlight of every display part, not only the selection's.
    bool UnHighlightAllItems();

    // Items added to or removed from a set of the same item kind.
    int AddItemsToSet(KRDataSet* pSet) const;
    int RemoveItemsFromSet(KRDataSet* pSet) const;

    // Appearance of the highlights, kept for the renderers.
    void SetDrawHighlight(bool bDraw) { m_bDrawHighlight = bDraw; }
    void SetHighlightColor(const KRByteColor& color) { m_highlightColor = color; }
    void SetHighlightLineWidth(int iWidth) { m_iHighlightLineWidth = iWidth; }
    void SetHighlightLabelType(KRHighlightLabelType eType) { m_eHighlightLabelType = eType; }
    void SetHighlightIndex(int iIndex) { m_iHighlightIndex = iIndex; }
    void SetHighlightLabelPrefix(const KRString& sPrefix) { m_sHighlightLabelPrefix = sPrefix; }

private:
    // The fields a loose match of the item kind compares, in one key. A probe
    // whose key holds no unset field matches exactly the items of that key,
    // so such probes are answered from an index instead of a scan.
    using ItemKey = std::array<int, 10>;
    static uint64_t HashItemKey(const ItemKey& key);
    // False for kinds that match by tolerance (3D points) or have no fields.
    static bool MakeItemKey(const KRSelectItem& item, KRItemType eType, ItemKey* pKey, bool* pbFullySet);
    void RebuildItemIndex() const;
    // Open addressing over (key hash, position) slots: a probe touches one
    // contiguous run and reads an item only when the hashes agree. The
    // first position of a key stays.
    void IndexItem(const ItemKey& key, int iPos) const;
    int FindIndexedItem(const ItemKey& key) const;
    struct ItemSlot
    {
        uint64_t hash;
        int iPos;
    };

    bool AddFromAllFrames(KRItemType eKind, const KRIndexID& item, const KRIndexID& part, int iGeometryID,
                          bool bAllInstances);
    // Adds the items to the set, or removes them; how many changed it.
    int ChangeSetItems(KRDataSet* pSet, bool bAdd) const;
    bool AddFromFrame(KRItemType eKind, const KRFrame* pFrame, KRIndexID item, KRIndexID part, int iGeometryID);

    KRItemType m_eItemType;
    KRSelectItemPtrArray m_apItems;
    KRFrameSet* m_pFrameSet;
    bool m_bMultiSelect;
    bool m_bToggleSelect;
    bool m_bAutoHighlight;
    bool m_bDrawHighlight;
    KRByteColor m_highlightColor;
    int m_iHighlightLineWidth;
    KRHighlightLabelType m_eHighlightLabelType;
    int m_iHighlightIndex;
    KRString m_sHighlightLabelPrefix;
    // Key of each selected item (for the item kind) to its first position;
    // rebuilt after deletes and overwrites that change a key.
    mutable std::vector<ItemSlot> m_itemSlots;
    mutable int m_iNumIndexed;
    mutable bool m_bItemIndexStale;
};
