/*
 * Compares, labels and edits item records by item type, and collects the records of a pick. The
 * type-dependent methods of KRSelectItem share three selectors, ElementSubIndex, IndexField and
 * IDField, which turn a type into the address of its field or into null. KRPickResult owns heap
 * copies of the items given to Add, while Update compares distances with the first item to decide
 * whether to add, replace or drop. The first item therefore stands for the whole result and has to
 * be its nearest.
 */
#include "DataModel/KROSelection.h"

#include "Foundation/KRORealArray.h"
#include "zvlAssert.h"

#include <memory>
#include <vector>

namespace {

// The item kinds of the selection code that KRItemType does not name.
constexpr int kItemPolygonEdge = 3;
// The numbers are also positions in the text table of GetItemTypeAsText: 6, 7 and 8 read Element
// Face, Element Face Node and Element Edge there.
constexpr int kItemElementFace = 6;
constexpr int kItemElementFaceNode = 7;
constexpr int kItemElementEdge = 8;

// Plays the part for the byte fields that -1 plays for the int fields, which leaves 0 to 254 for
// local numbers.
constexpr unsigned char kNoSubIndex = 255;

// The single-precision 1e30 widened to double: the distance of an item that
// was not hit.
const double kNoHitDistance = static_cast<double>(1e30f);

// In the loose match an unset field of the pattern matches any value.
bool PatternMatches(int iPattern, int iValue)
{
    // Only the pattern side can be a wildcard: pattern -1 accepts value 5, but pattern 5 does not
    // accept value -1.
    return iPattern == -1 || iPattern == iValue;
}

bool PatternMatches(unsigned char ubPattern, unsigned char ubValue)
{
    return ubPattern == kNoSubIndex || ubPattern == ubValue;
}

bool PatternMatches(const KRIndexID& pattern, const KRIndexID& value)
{
    // Index and id are judged separately, so a pattern with only id 12 set accepts id 12 at every
    // index.
    return PatternMatches(pattern.iIdx, value.iIdx) && PatternMatches(pattern.iID, value.iID);
}

// The element sub-index byte that an element-node, -face or -face-node item
// uses; null for every other type.
template <class Item>
auto ElementSubIndex(Item& item, int iType) -> decltype(&item.ubElementNode)
{
    // The type comes in as an int because the kItem constants are plain ints, which cannot be case
    // labels in a switch over the enumeration.
    switch (iType)
    {
    case KR_ITEM_ELEMENT_NODE: return &item.ubElementNode;
    case kItemElementFace: return &item.ubElementFace;
    case kItemElementFaceNode: return &item.ubElementFaceNode;
    default: return nullptr;
    }
}

// The index and id fields that GetIndex/GetID/SetIndex/SetID address for a
// type; null where the type has none of its own (polygon and polygon edge
// have an index but no id).
template <class Item>
auto IndexField(Item& item, int iType) -> decltype(&item.iPolygonIdx)
{
    // The element sub-types share the fields of their element: for face 2 of the element at index
    // 4 this gives the 4, and the 2 is found through ElementSubIndex.
    switch (iType)
    {
    case KR_ITEM_NODE: return &item.node.iIdx;
    case KR_ITEM_POLYGON: return &item.iPolygonIdx;
    case kItemPolygonEdge: return &item.iPolygonEdgeIdx;
    case KR_ITEM_ELEMENT:
    case KR_ITEM_ELEMENT_NODE:
    case kItemElementFace:
    case kItemElementFaceNode: return &item.element.iIdx;
    case KR_ITEM_PART: return &item.part.iIdx;
    default: return nullptr;
    }
}

// Item is deduced as const in the getters and as non-const in the setters, so one selector gives a
// read-only pointer to the first and a writable one to the second.
template <class Item>
auto IDField(Item& item, int iType) -> decltype(&item.iPolygonIdx)
{
    switch (iType)
    {
    case KR_ITEM_NODE: return &item.node.iID;
    case KR_ITEM_ELEMENT:
    case KR_ITEM_ELEMENT_NODE:
    case kItemElementFace:
    case kItemElementFaceNode: return &item.element.iID;
    case KR_ITEM_PART: return &item.part.iID;
    default: return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// KRSelectItem

KRSelectItem::KRSelectItem()
    : ubPartType(0), iPartTypeVersion(-1), iGeometryID(-1), iFEMModelID(-1), iPolygonIdx(-1), iPolygonEdgeIdx(-1),
      ubElementNode(kNoSubIndex), ubElementFace(kNoSubIndex), ubElementFaceNode(kNoSubIndex),
      intersectionPoint(KR_UNDEFINED_VECTOR), intersectionNormal(KR_UNDEFINED_VECTOR)
{
}

KRSelectItem::~KRSelectItem() = default;

// Called on two pick items, this still compares only the fields of the selection item; distance,
// selectable flag and user values do not count.
bool KRSelectItem::operator==(const KRSelectItem& other) const
{
    return ubPartType == other.ubPartType && partTypeItem == other.partTypeItem &&
           iPartTypeVersion == other.iPartTypeVersion && iGeometryID == other.iGeometryID &&
           iFEMModelID == other.iFEMModelID && part == other.part && frame == other.frame &&
           element == other.element && node == other.node && iPolygonIdx == other.iPolygonIdx &&
           iPolygonEdgeIdx == other.iPolygonEdgeIdx && ubElementNode == other.ubElementNode &&
           ubElementFace == other.ubElementFace && ubElementFaceNode == other.ubElementFaceNode &&
           KRVectorsEqual(intersectionPoint, other.intersectionPoint) &&
           KRVectorsEqual(intersectionNormal, other.intersectionNormal);
}

int KRSelectItem::GetIndex(KRItemType eType) const
{
    const int* piField = IndexField(*this, eType);
    return piField ? *piField : -1;
}

int KRSelectItem::GetID(KRItemType eType) const
{
    const int* piField = IDField(*this, eType);
    return piField ? *piField : -1;
}

int KRSelectItem::GetSubIndex(KRItemType eType) const
{
    const unsigned char* pubField = ElementSubIndex(*this, eType);
    // An unset byte comes back as 255; -1 says only that the type has no such byte.
    return pubField ? *pubField : -1;
}

bool KRSelectItem::SetIndex(int iIndex, KRItemType eType)
{
    int* piField = IndexField(*this, eType);
    if (!piField)
        return false;
    *piField = iIndex;
    return true;
}

bool KRSelectItem::SetID(int iID, KRItemType eType)
{
    int* piField = IDField(*this, eType);
    if (!piField)
        return false;
    *piField = iID;
    return true;
}

bool KRSelectItem::IsValid(KRItemType eType) const
{
    // A coordinate has no index field, so it has to be settled before the index test, which would
    // reject it.
    if (eType == KR_ITEM_3D_COORDINATE)
        return !intersectionPoint.IsUndefined();
    // An id alone does not make an item valid. An element face with id 12 and index -1 fails here;
    // with index 4 it passes, and then its face byte must differ from 255. Types without an index
    // field end here too.
    if (GetIndex(eType) == -1)
        return false;
    const unsigned char* pubSubIndex = ElementSubIndex(*this, eType);
    return !pubSubIndex || *pubSubIndex != kNoSubIndex;
}

bool KRSelectItem::Match(const KRSelectItem& other, KRItemType eType, bool bExact) const
{
    // Without a type there is no level to compare at, so the whole records are compared and bExact
    // has no influence.
    if (eType == KR_ITEM_NONE)
        return *this == other;
    // Holds for the loose match as well: a pattern must itself have the index, and the sub-index
    // if the type uses one. The wildcards then act on what remains, so a pattern with node index 7
    // and node id -1 accepts node index 7 with whatever id.
    if (!IsValid(eType) || !other.IsValid(eType))
        return false;

    const int iType = eType;
    if (bExact)
    {
        // The frame is not compared, so the same node picked in two frames matches when these
        // fields agree.
        if (ubPartType != other.ubPartType || iPartTypeVersion != other.iPartTypeVersion ||
            partTypeItem != other.partTypeItem || iGeometryID != other.iGeometryID ||
            iFEMModelID != other.iFEMModelID || part != other.part)
            return false;
        switch (iType)
        {
        case KR_ITEM_NODE: return node == other.node;
        case KR_ITEM_POLYGON: return iPolygonIdx == other.iPolygonIdx;
        case kItemPolygonEdge: return iPolygonEdgeIdx == other.iPolygonEdgeIdx;
        case KR_ITEM_ELEMENT: return element == other.element;
        case KR_ITEM_ELEMENT_NODE:
        case kItemElementFace:
        case kItemElementFaceNode:
            // The selector cannot return null here, because these three labels are the ones it
            // answers; a type added to this case must be added there too.
            return element == other.element && *ElementSubIndex(*this, iType) == *ElementSubIndex(other, iType);
        // The part was already compared above, and nothing below it counts for this type.
        case KR_ITEM_PART: return true;
        case KR_ITEM_3D_COORDINATE: return KRVectorsEqual(intersectionPoint, other.intersectionPoint);
        default: return false;
        }
    }

    // The other item is the pattern; the part type always counts exactly,
    // the FEM model and the frame not at all.
    if (ubPartType != other.ubPartType || !PatternMatches(other.partTypeItem, partTypeItem) ||
        !PatternMatches(other.iPartTypeVersion, iPartTypeVersion) ||
        !PatternMatches(other.iGeometryID, iGeometryID) || !PatternMatches(other.part, part))
        return false;
    switch (iType)
    {
    case KR_ITEM_NODE: return PatternMatches(other.node, node);
    case KR_ITEM_POLYGON: return PatternMatches(other.iPolygonIdx, iPolygonIdx);
    case kItemPolygonEdge: return PatternMatches(other.iPolygonEdgeIdx, iPolygonEdgeIdx);
    case KR_ITEM_ELEMENT: return PatternMatches(other.element, element);
    case KR_ITEM_ELEMENT_NODE:
    case kItemElementFace:
    case kItemElementFaceNode:
        return PatternMatches(other.element, element) &&
               PatternMatches(*ElementSubIndex(other, iType), *ElementSubIndex(*this, iType));
    case KR_ITEM_PART: return true;
    case KR_ITEM_3D_COORDINATE: return KRVectorsEqual(intersectionPoint, other.intersectionPoint);
    default: return false;
    }
}

KRString KRSelectItem::GetItemTypeAsText(KRItemType eType)
{
    static const char* const aszTexts[] = {"None",         "Node",         "Polygon",
                                           "Polygon Edge", "Element",      "Element Node",
                                           "Element Face", "Element Face Node", "Element Edge",
                                           "Part",         "Intersection", "3D coordinate",
                                           "A 2D coordinate"};
    const int iType = eType;
    // The limit follows from the table: its 13 texts admit the values 0 to 12. A text inserted in
    // the middle would shift the names of all types after it.
    if (iType < 0 || iType >= static_cast<int>(sizeof(aszTexts) / sizeof(aszTexts[0])))
        return KRString("Unknown");
    return KRString(aszTexts[iType]);
}

KRString KRSelectItem::GetNodeID(int iID, int iIndex, int iPartIndex)
{
    // An id of 0 counts as set and is printed as it is. Without an id the indices are shown
    // counted from 1: part index 0 and node index 41 give 1:#42.
    if (iID >= 0)
        return KRString::MakeForm("%d", iID);
    return KRString::MakeForm("%d:#%d", iPartIndex + 1, iIndex + 1);
}

KRString KRSelectItem::GetElementID(int iID, int iIndex, int iPartIndex)
{
    return GetNodeID(iID, iIndex, iPartIndex);
}

KRString KRSelectItem::GetItemID(KRItemType eType) const
{
    const int iType = eType;
    switch (iType)
    {
    case KR_ITEM_NODE: return GetNodeID(node.iID, node.iIdx, part.iIdx);
    // Polygons and polygon edges carry no id, so their label is built from indices alone: part
    // index 0 and polygon index 9 give #1:10.
    case KR_ITEM_POLYGON: return KRString::MakeForm("#%d:%d", part.iIdx + 1, iPolygonIdx + 1);
    case kItemPolygonEdge: return KRString::MakeForm("#%d:%d", part.iIdx + 1, iPolygonEdgeIdx + 1);
    case KR_ITEM_ELEMENT: return GetElementID(element.iID, element.iIdx, part.iIdx);
    case KR_ITEM_ELEMENT_NODE:
    case kItemElementFace:
    case kItemElementFaceNode:
        // Element id 12 with local face 2 gives 12.3. The element part of the label may itself be
        // the index form, as in 1:#42.3.
        return GetElementID(element.iID, element.iIdx, part.iIdx) +
               KRString::MakeForm(".%d", *ElementSubIndex(*this, iType) + 1);
    // The id and the index fallback look alike: 3 is the label of part id 3 and also of part index
    // 2 without an id.
    case KR_ITEM_PART: return KRString::MakeForm("%d", part.iID >= 0 ? part.iID : part.iIdx + 1);
    case kItemElementEdge:
    default: return KRString(L"");
    }
}

KRString KRSelectItem::GetItemText(KRItemType eType) const
{
    return GetItemTypeAsText(eType) + KRString(" ") + GetItemID(eType);
}

KRString KRSelectItem::ToString() const
{
    KRString s(">>>>KRSelectItem\n");
    s += KRString::MakeForm("  Part type:         %d\n", ubPartType);
    s += KRString::MakeForm("  partTypeItem:      %d,%d\n", partTypeItem.iIdx, partTypeItem.iID);
    s += KRString::MakeForm("  part item version: %d\n", iPartTypeVersion);
    s += KRString::MakeForm("  frame (idx,ID):    %d,%d\n", frame.iIdx, frame.iID);
    s += KRString::MakeForm("  part (idx,ID):     %d,%d\n", part.iIdx, part.iID);
    s += KRString::MakeForm("  geometry ID:       %d\n", iGeometryID);
    s += KRString::MakeForm("  FEMModel ID:       %d\n", iFEMModelID);
    s += KRString::MakeForm("  element (idx,ID):  %d,%d\n", element.iIdx, element.iID);
    // The three bytes print as numbers, and an unset one shows 255.
    s += KRString::MakeForm("  element node:      %d\n", ubElementNode);
    s += KRString::MakeForm("  element face:      %d\n", ubElementFace);
    s += KRString::MakeForm("  element face node: %d\n", ubElementFaceNode);
    s += KRString::MakeForm("  node (idx,ID):     %d,%d\n", node.iIdx, node.iID);
    s += KRString::MakeForm("  polygon idx:       %d\n", iPolygonIdx);
    s += KRString::MakeForm("  intersect.point:   <%g,%g,%g>\n", intersectionPoint.x, intersectionPoint.y,
                            intersectionPoint.z);
    s += KRString::MakeForm("  intersect.normal:  <%g,%g,%g>\n", intersectionNormal.x, intersectionNormal.y,
                            intersectionNormal.z);
    return s;
}

// ---------------------------------------------------------------------------
// KRPickItem

KRPickItem::KRPickItem() : fDistance(kNoHitDistance), bSelectable(true), iUserTag(0), iUserData(0)
{
}

KRPickItem::~KRPickItem() = default;

// ---------------------------------------------------------------------------
// KRPickResult

KRPickResult::KRPickResult() : m_bMultipleHits(true)
{
}

KRPickResult::~KRPickResult()
{
    // The pointer array does not delete what it points to, so the items would leak without this.
    DeleteAll();
}

void KRPickResult::SetMultipleHits(bool bMultipleHits)
{
    m_bMultipleHits = bMultipleHits;
    // Restores the rule that a single-hit result holds at most one item, on which Add relies when
    // it overwrites position 0. Distance is not looked at: the item that happens to be first
    // survives.
    if (!m_bMultipleHits)
        DeleteAllButFirst();
}

KRPickItem* KRPickResult::GetFirstItem() const
{
    // The item stays owned by the result; the pointer dies with DeleteAll, and so also when Update
    // replaces the items by a nearer one.
    return m_apItems.GetSize() > 0 ? m_apItems.GetAt(0) : nullptr;
}

KRPickItem* KRPickResult::GetItem(int iItem)
{
    ZVL_ASSERT_RETURN(iItem >= 0 && iItem < m_apItems.GetSize(), nullptr);
    return m_apItems.GetAt(iItem);
}

const KRPickItem* KRPickResult::GetItem(int iItem) const
{
    ZVL_ASSERT_RETURN(iItem >= 0 && iItem < m_apItems.GetSize(), nullptr);
    return m_apItems.GetAt(iItem);
}

bool KRPickResult::Add(const KRPickItem& item)
{
    if (m_bMultipleHits || m_apItems.GetSize() == 0)
    {
        // The copy belongs to the unique_ptr until the array has accepted the pointer, so a
        // refused or throwing Add deletes it; release must therefore stay after the check.
        std::unique_ptr<KRPickItem> copy(new KRPickItem(item));
        if (m_apItems.Add(copy.get()) < 0)
            return false;
        copy.release();
        return true;
    }
    // Distance plays no part here: a farther item also overwrites a nearer one, and choosing is
    // left to Update. The object is reused, so a pointer from GetFirstItem stays valid but shows
    // the new item.
    KRPickItem* pFirst = m_apItems.GetAt(0);
    if (!pFirst)
        m_apItems.SetAt(0, pFirst = new KRPickItem(item));
    else if (pFirst != &item)
        *pFirst = item;
    return true;
}

bool KRPickResult::Add(const KRPickResult& other)
{
    // The count is taken first, so adding a result to itself copies each
    // item once instead of chasing its own new items.
    const int iNumOther = other.m_apItems.GetSize();
    for (int i = 0; i < iNumOther; ++i)
    {
        const KRPickItem* pItem = other.m_apItems.GetAt(i);
        if (!pItem)
            continue;
        // Items copied before a failure stay in the result.
        if (!Add(*pItem))
            return false;
        // Going on would overwrite the single item with each later one and leave the last instead
        // of the first.
        if (!m_bMultipleHits)
            break;
    }
    return true;
}

bool KRPickResult::Update(const KRPickItem& item)
{
    const KRPickItem* pFirst = GetFirstItem();
    // The distances are compared exactly, without a tolerance. With multiple hits kept, items
    // arriving at 5, 3, 3 and 4 leave the two at 3: the first 3 replaces the 5, the second is
    // added, the 4 is dropped.
    if (!pFirst || pFirst->fDistance == item.fDistance)
        return Add(item);
    if (pFirst->fDistance > item.fDistance)
    {
        // The item may be one of ours: keep a copy before deleting.
        const KRPickItem nearer(item);
        DeleteAll();
        return Add(nearer);
    }
    return true;
}

bool KRPickResult::Update(const KRPickResult& other)
{
    const KRPickItem* pOtherFirst = other.GetFirstItem();
    if (!pOtherFirst)
        return true;
    const KRPickItem* pFirst = GetFirstItem();
    // Only the two first items are compared, yet Add takes over the whole other result when
    // multiple hits are kept. The other result should therefore have its nearest item first, as
    // after SortByDistance.
    if (!pFirst || pFirst->fDistance == pOtherFirst->fDistance)
        return Add(other);
    // A result passed to itself cannot get in here, since its first distance does not exceed
    // itself; otherwise DeleteAll would destroy the items about to be added.
    if (pFirst->fDistance > pOtherFirst->fDistance)
    {
        DeleteAll();
        return Add(other);
    }
    return true;
}

void KRPickResult::DeleteAll()
{
    const int iNumItems = m_apItems.GetSize();
    for (int i = 0; i < iNumItems; ++i)
        delete m_apItems.GetAt(i);
    // Must follow the deletes at once, as the array still holds the dangling pointers until then.
    m_apItems.RemoveAll();
}

void KRPickResult::DeleteAllButFirst()
{
    const int iNumItems = m_apItems.GetSize();
    if (iNumItems <= 1)
        return;
    // Starts at 1 so that the first item keeps its object and address. The others are deleted
    // before the array shrinks, because afterwards their pointers are gone.
    for (int i = 1; i < iNumItems; ++i)
        delete m_apItems.GetAt(i);
    m_apItems.SetSize(1);
}

void KRPickResult::SortByDistance()
{
    const int iNumItems = m_apItems.GetSize();
    if (iNumItems == 0)
        return;
    KRRealArray afDistances;
    afDistances.Alloc(iNumItems, -1, true);
    // Each early return in this method comes before the first write to the item array, so a
    // failure leaves the old order complete.
    if (afDistances.GetNumItems() != iNumItems)
        return;
    for (int i = 0; i < iNumItems; ++i)
    {
        const KRPickItem* pItem = m_apItems.GetAt(i);
        // An empty slot is sorted like an item that was not hit.
        afDistances.Set(i, pItem ? pItem->fDistance : kNoHitDistance);
    }
    // The index array is the caller's to free, with delete[], which this form of unique_ptr does.
    const std::unique_ptr<int[]> sortedIndices(afDistances.GetSortedIndex(true));
    if (!sortedIndices)
        return;
    // The old order is copied out because writing in place would overwrite pointers still needed.
    // Distances 7, 2, 5 sort to the indices 1, 2, 0, so position 0 takes old item 1, position 1
    // old item 2 and position 2 old item 0.
    std::vector<KRPickItem*> apOld(static_cast<size_t>(iNumItems));
    for (int i = 0; i < iNumItems; ++i)
        apOld[static_cast<size_t>(i)] = m_apItems.GetAt(i);
    for (int i = 0; i < iNumItems; ++i)
    {
        const int iFrom = sortedIndices[static_cast<size_t>(i)];
        // Checked for the whole array before anything moves: stopping halfway could leave one
        // pointer in two places, to be deleted twice, and lose another.
        ZVL_ASSERT_RETURN(iFrom >= 0 && iFrom < iNumItems, );
    }
    for (int i = 0; i < iNumItems; ++i)
        m_apItems.SetAt(i, apOld[static_cast<size_t>(sortedIndices[static_cast<size_t>(i)])]);
}

// Calls fn on the items in place and skips empty slots. The call ends before this returns, which
// lets the setters below capture their parameters by reference.
template <class Fn>
void KRPickResult::ForEachItem(Fn fn)
{
    const int iNumItems = m_apItems.GetSize();
    for (int i = 0; i < iNumItems; ++i)
    {
        if (KRPickItem* pItem = m_apItems.GetAt(i))
            fn(*pItem);
    }
}

void KRPickResult::SetPart(const KRIndexID& part)
{
    ForEachItem([&](KRPickItem& item) { item.part = part; });
}

void KRPickResult::SetFrameIndex(int iFrameIndex)
{
    // Writes one half of the frame field; the id keeps its old value until SetFrameID is called.
    ForEachItem([&](KRPickItem& item) { item.frame.iIdx = iFrameIndex; });
}

void KRPickResult::SetFrameID(int iFrameID)
{
    ForEachItem([&](KRPickItem& item) { item.frame.iID = iFrameID; });
}

void KRPickResult::SetGeometryID(int iGeometryID)
{
    ForEachItem([&](KRPickItem& item) { item.iGeometryID = iGeometryID; });
}

void KRPickResult::SetFEMModelID(int iFEMModelID)
{
    ForEachItem([&](KRPickItem& item) { item.iFEMModelID = iFEMModelID; });
}

void KRPickResult::SetPartTypeItem(const KRIndexID& partTypeItem)
{
    ForEachItem([&](KRPickItem& item) { item.partTypeItem = partTypeItem; });
}

void KRPickResult::SetPartTypeVersion(int iPartTypeVersion)
{
    ForEachItem([&](KRPickItem& item) { item.iPartTypeVersion = iPartTypeVersion; });
}
