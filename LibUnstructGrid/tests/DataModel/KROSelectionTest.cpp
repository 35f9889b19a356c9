/*
 * Tests the items that describe what was picked in a model and the list that collects picked items
 * by distance. An item carries fields for several item types at once, and the type passed to a
 * getter, setter, IsValid or Match decides which of them count. Match runs either loosely, where
 * unset ids and context fields of the argument fit anything, or exactly. The pick list can append
 * hits as they come, sort them, or use Update to keep only those at the smallest first distance.
 * The helpers at the top build items with known values and turn a list into a vector, so that its
 * whole order is compared at once.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROSelection.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// Lets the tables use plain numbers, including values outside the known types such as -1, 13 and
// 42.
KRItemType Type(int iType)
{
    return static_cast<KRItemType>(iType);
}

std::wstring SelectionText(const KRString& s)
{
    return std::wstring(~s);
}

// A stored item: node 5 (id 50), element 3 (id 30) with node 1, face 2 and
// face node 0, polygon 9, edge 4, in part 0 (id 100) of geometry 7, model 8,
// frame 2, hit at (1, 2, 3).
KRSelectItem StoredItem()
{
    // The node, polygon, edge, element and part indices (5, 9, 4, 3, 0) all differ, as do the
    // three element sub-indices (1, 2, 0), so a getter that reads the wrong one of them fails. The
    // part type fields stay unset, and the loose match and text dump tests count on that.
    KRSelectItem item;
    item.iGeometryID = 7;
    item.iFEMModelID = 8;
    item.part.Set(0, 100);
    item.frame.Set(2, 12);
    item.node.Set(5, 50);
    item.element.Set(3, 30);
    item.ubElementNode = 1;
    item.ubElementFace = 2;
    item.ubElementFaceNode = 0;
    item.iPolygonIdx = 9;
    item.iPolygonEdgeIdx = 4;
    item.intersectionPoint.Set(1.0, 2.0, 3.0);
    item.intersectionNormal.Set(0.0, 0.0, 1.0);
    return item;
}

// The distance drives sorting and Update, while the node index serves as a tag that tells which
// hit ended up where. The default of -1 leaves the node unset.
KRPickItem PickAt(double fDistance, int iNodeIdx = -1)
{
    KRPickItem item;
    item.fDistance = fDistance;
    item.node.iIdx = iNodeIdx;
    return item;
}

std::vector<double> Distances(const KRPickResult& result)
{
    std::vector<double> distances;
    for (int i = 0; i < result.GetNumItems(); ++i)
        distances.push_back(result.GetItem(i)->fDistance);
    return distances;
}

std::vector<int> NodeIndices(const KRPickResult& result)
{
    std::vector<int> nodes;
    for (int i = 0; i < result.GetNumItems(); ++i)
        nodes.push_back(result.GetItem(i)->node.iIdx);
    return nodes;
}

} // namespace

TEST(KRSelectItem, NewItemIsUnsetAndValidForNoType)
{
    const KRSelectItem item;
    EXPECT_EQ(0, item.ubPartType);
    EXPECT_EQ(KRIndexID(-1, -1), item.partTypeItem);
    EXPECT_EQ(-1, item.iPartTypeVersion);
    EXPECT_EQ(-1, item.iGeometryID);
    EXPECT_EQ(-1, item.iFEMModelID);
    EXPECT_EQ(KRIndexID(-1, -1), item.frame);
    // 255 marks an unset element sub-index, where signed fields use -1.
    EXPECT_EQ(255, item.ubElementFaceNode);
    EXPECT_TRUE(item.intersectionPoint.IsUndefined());
    EXPECT_TRUE(item.intersectionNormal.IsUndefined());
    // The loop goes one step beyond the named types 0 to 12 at both ends.
    for (int iType = -1; iType <= 13; ++iType)
        EXPECT_FALSE(item.IsValid(Type(iType))) << iType;
}

TEST(KRSelectItem, IndexIdAndSubIndexFollowTheType)
{
    struct Case
    {
        int iType;
        int iIndex;       // GetIndex of StoredItem
        int iID;          // GetID of StoredItem
        int iSubIndex;    // GetSubIndex of StoredItem
        bool bIndexSettable;
        bool bIDSettable;
        bool bValid;      // IsValid of StoredItem
    };
    // Types 5, 6 and 7 share the index and id of the element and differ only in the sub-index.
    // Types 2 and 3 have an index but no id, so SetID refuses them. Type 11 is valid with neither,
    // and -1 is what a getter gives when the type has no such value.
    const Case aCases[] = {
        {0, -1, -1, -1, false, false, false},
        {1, 5, 50, -1, true, true, true},
        {2, 9, -1, -1, true, false, true},
        {3, 4, -1, -1, true, false, true},
        {4, 3, 30, -1, true, true, true},
        {5, 3, 30, 1, true, true, true},
        {6, 3, 30, 2, true, true, true},
        {7, 3, 30, 0, true, true, true},
        {8, -1, -1, -1, false, false, false},
        {9, 0, 100, -1, true, true, true},
        {10, -1, -1, -1, false, false, false},
        {11, -1, -1, -1, false, false, true},
        {12, -1, -1, -1, false, false, false},
        {13, -1, -1, -1, false, false, false},
    };
    for (const Case& c : aCases)
    {
        KRSelectItem item = StoredItem();
        EXPECT_EQ(c.iIndex, item.GetIndex(Type(c.iType))) << c.iType;
        EXPECT_EQ(c.iID, item.GetID(Type(c.iType))) << c.iType;
        EXPECT_EQ(c.iSubIndex, item.GetSubIndex(Type(c.iType))) << c.iType;
        EXPECT_EQ(c.bValid, item.IsValid(Type(c.iType))) << c.iType;

        // Taken before the setters run, so that a type refusing both can be compared as a whole
        // item afterwards. Polygon types are left out of that comparison because they accept the
        // index.
        const KRSelectItem before = item;
        EXPECT_EQ(c.bIndexSettable, item.SetIndex(77, Type(c.iType))) << c.iType;
        // 77 and 88 occur nowhere in the stored item, so reading them back proves the write, and
        // the old value proves a refusal.
        EXPECT_EQ(c.bIndexSettable ? 77 : c.iIndex, item.GetIndex(Type(c.iType))) << c.iType;
        EXPECT_EQ(c.bIDSettable, item.SetID(88, Type(c.iType))) << c.iType;
        EXPECT_EQ(c.bIDSettable ? 88 : c.iID, item.GetID(Type(c.iType))) << c.iType;
        if (!c.bIndexSettable && !c.bIDSettable)
        {
            EXPECT_EQ(before, item) << "refused setters change nothing, type " << c.iType;
        }
    }
}

TEST(KRSelectItem, ElementIndexAndFaceMakeFaceItemValid)
{
    KRSelectItem item;
    EXPECT_TRUE(item.SetIndex(3, KR_ITEM_ELEMENT));
    EXPECT_TRUE(item.IsValid(KR_ITEM_ELEMENT));
    // The element alone is not enough for a face item: the face number must be set too. The node
    // number is still unset further down, so type 5 stays invalid even after the face is given.
    EXPECT_FALSE(item.IsValid(Type(6)));
    item.ubElementFace = 2;
    EXPECT_TRUE(item.IsValid(Type(6)));
    EXPECT_EQ(2, item.GetSubIndex(Type(6)));
    EXPECT_FALSE(item.IsValid(KR_ITEM_ELEMENT_NODE));

    // A polygon has no id, so the setter reports failure and the getter still gives -1.
    EXPECT_FALSE(item.SetID(7, KR_ITEM_POLYGON));
    EXPECT_EQ(-1, item.GetID(KR_ITEM_POLYGON));
    EXPECT_EQ(KRPartID(-1, -1), item.GetPartID());
}

TEST(KRSelectItem, EqualityComparesPointsWithRelativeTolerance)
{
    const KRSelectItem a = StoredItem();
    KRSelectItem b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Match(b, KR_ITEM_NONE, false));

    // At 1.0 a shift of 1e-14 still counts as equal and one of 1e-9 does not. The exact flag does
    // not tighten this: Match with true accepts the same tiny shift.
    b.intersectionPoint.x = 1.0 + 1e-14;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Match(b, KR_ITEM_NONE, true));
    b.intersectionPoint.x = 1.0 + 1e-9;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.Match(b, KR_ITEM_NONE, false));

    // Type 0 compares whole items, the frame included.
    KRSelectItem c = a;
    c.frame.iIdx = 5;
    EXPECT_FALSE(a.Match(c, KR_ITEM_NONE, false));
    EXPECT_TRUE(a.Match(c, KR_ITEM_NODE, true));
}

TEST(KRSelectItem, LooseNodeMatchTreatsUnsetFieldsOfTheOtherAsAny)
{
    const KRSelectItem stored = StoredItem();
    KRSelectItem probe;
    // Only the node index is set. The id of -1 fits the stored 50 in a loose match, but is
    // compared as a plain value in an exact one and fails.
    probe.node.iIdx = 5;
    EXPECT_TRUE(stored.Match(probe, KR_ITEM_NODE, false));
    EXPECT_FALSE(stored.Match(probe, KR_ITEM_NODE, true));

    struct Case
    {
        const char* pszWhat;
        // Lambdas without captures convert to function pointers, so each row can carry its own
        // change.
        void (*change)(KRSelectItem&);
        bool bMatches;
    };
    // Only unset fields of the argument act as wildcards, not those of the stored item: the stored
    // part type version is -1, yet a probe with version 3 is refused. Swapping the two items in a
    // loose match can therefore change the result.
    const Case aCases[] = {
        {"same node id", [](KRSelectItem& p) { p.node.iID = 50; }, true},
        {"other node id", [](KRSelectItem& p) { p.node.iID = 51; }, false},
        {"other node index", [](KRSelectItem& p) { p.node.iIdx = 6; }, false},
        {"same part", [](KRSelectItem& p) { p.part.Set(0, 100); }, true},
        {"other part index", [](KRSelectItem& p) { p.part.iIdx = 1; }, false},
        {"other part id", [](KRSelectItem& p) { p.part.iID = 101; }, false},
        {"other geometry", [](KRSelectItem& p) { p.iGeometryID = 1; }, false},
        {"other part type", [](KRSelectItem& p) { p.ubPartType = 2; }, false},
        {"other part type version", [](KRSelectItem& p) { p.iPartTypeVersion = 3; }, false},
        {"other part type item id", [](KRSelectItem& p) { p.partTypeItem.iID = 3; }, false},
        {"other part type item index", [](KRSelectItem& p) { p.partTypeItem.iIdx = 3; }, false},
        {"other model is not compared", [](KRSelectItem& p) { p.iFEMModelID = 99; }, true},
        {"other frame is not compared", [](KRSelectItem& p) { p.frame.Set(9, 9); }, true},
    };
    for (const Case& c : aCases)
    {
        KRSelectItem other = probe;
        c.change(other);
        EXPECT_EQ(c.bMatches, stored.Match(other, KR_ITEM_NODE, false)) << c.pszWhat;
    }
}

TEST(KRSelectItem, ExactNodeMatchNeedsIdsAndModelEqual)
{
    const KRSelectItem stored = StoredItem();
    KRSelectItem other = stored;
    other.frame.Set(0, 0);   // the frame never counts
    EXPECT_TRUE(stored.Match(other, KR_ITEM_NODE, true));

    other.node.iID = -1;
    EXPECT_FALSE(stored.Match(other, KR_ITEM_NODE, true));
    other = stored;
    // The model counts only in an exact match. The loose match passes here not because -1 is a
    // wildcard, since a model of 99 passes as well.
    other.iFEMModelID = -1;
    EXPECT_FALSE(stored.Match(other, KR_ITEM_NODE, true));
    EXPECT_TRUE(stored.Match(other, KR_ITEM_NODE, false));
    other = stored;
    other.iGeometryID = -1;
    EXPECT_FALSE(stored.Match(other, KR_ITEM_NODE, true));
}

TEST(KRSelectItem, MatchComparesTheFieldsOfEachType)
{
    struct Case
    {
        int iType;
        void (*change)(KRSelectItem&);   // applied to a copy of the stored item
        bool bLoose;
        bool bExact;
    };
    // Each row changes at most one thing in a copy of the stored item, so the result shows whether
    // that field counts for the type. The item itself must be valid in the argument, even loosely:
    // a face of 255 or a part index of -1 fails for types 6 and 9, though an unset part is a
    // wildcard when matching nodes. Types 8, 10, 12 and 42 fail even against an identical copy.
    const Case aCases[] = {
        {2, [](KRSelectItem&) {}, true, true},
        {2, [](KRSelectItem& p) { p.iPolygonIdx = 8; }, false, false},
        {2, [](KRSelectItem& p) { p.node.Set(1, 1); }, true, true},
        {3, [](KRSelectItem& p) { p.iPolygonEdgeIdx = 5; }, false, false},
        {4, [](KRSelectItem& p) { p.element.iID = -1; }, true, false},
        {4, [](KRSelectItem& p) { p.element.iID = 31; }, false, false},
        {5, [](KRSelectItem& p) { p.ubElementNode = 2; }, false, false},
        {5, [](KRSelectItem& p) { p.ubElementFace = 3; }, true, true},
        {6, [](KRSelectItem& p) { p.ubElementFace = 3; }, false, false},
        {6, [](KRSelectItem& p) { p.ubElementFace = 255; }, false, false},   // probe not valid
        {7, [](KRSelectItem& p) { p.ubElementFaceNode = 1; }, false, false},
        {9, [](KRSelectItem& p) { p.node.Set(1, 1); }, true, true},
        {9, [](KRSelectItem& p) { p.part.iIdx = -1; }, false, false},          // probe not valid
        {11, [](KRSelectItem& p) { p.intersectionPoint.z = 3.0 + 1e-13; }, true, true},
        {11, [](KRSelectItem& p) { p.intersectionPoint.z = 3.5; }, false, false},
        {8, [](KRSelectItem&) {}, false, false},
        {10, [](KRSelectItem&) {}, false, false},
        {12, [](KRSelectItem&) {}, false, false},
        {42, [](KRSelectItem&) {}, false, false},
    };
    const KRSelectItem stored = StoredItem();
    for (const Case& c : aCases)
    {
        KRSelectItem other = stored;
        c.change(other);
        EXPECT_EQ(c.bLoose, stored.Match(other, Type(c.iType), false)) << "type " << c.iType;
        EXPECT_EQ(c.bExact, stored.Match(other, Type(c.iType), true)) << "type " << c.iType;
    }
}

TEST(KRSelectItem, ItemTypeTexts)
{
    // The position in the array is the type number, so the order matters. Having a text does not
    // make a type usable: 8, 10 and 12 have one, yet the stored item is not valid for them.
    const wchar_t* const apszTexts[] = {L"None",         L"Node",          L"Polygon",       L"Polygon Edge",
                                        L"Element",      L"Element Node",  L"Element Face",  L"Element Face Node",
                                        L"Element Edge", L"Part",          L"Intersection",  L"3D coordinate",
                                        L"A 2D coordinate"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(std::wstring(apszTexts[i]), SelectionText(KRSelectItem::GetItemTypeAsText(Type(i)))) << i;
    EXPECT_EQ(L"Unknown", SelectionText(KRSelectItem::GetItemTypeAsText(Type(13))));
    EXPECT_EQ(L"Unknown", SelectionText(KRSelectItem::GetItemTypeAsText(Type(-1))));
}

TEST(KRSelectItem, ItemLabels)
{
    // A known id is the whole label. Without one, the label is the part index plus one, a colon
    // and the item index plus one after a number sign: node index 4 in part index 0 gives 1:#5.
    // Note the argument order, with the part index last.
    EXPECT_EQ(L"42", SelectionText(KRSelectItem::GetNodeID(42, 4, 0)));
    EXPECT_EQ(L"1:#5", SelectionText(KRSelectItem::GetNodeID(-1, 4, 0)));
    EXPECT_EQ(L"3:#1", SelectionText(KRSelectItem::GetElementID(-1, 0, 2)));

    KRSelectItem item;
    // A part without an id falls back to its index plus one, so index 2 reads 3.
    item.part.Set(2, -1);
    EXPECT_EQ(L"3", SelectionText(item.GetItemID(KR_ITEM_PART)));
    item.part.Set(2, 17);
    EXPECT_EQ(L"17", SelectionText(item.GetItemID(KR_ITEM_PART)));

    // Polygon labels use the part index and not its id: index 0 gives #1 although the id is 17.
    // The number sign stands before the part here, not before the item as in node labels.
    item.part.Set(0, 17);
    item.iPolygonIdx = 9;
    item.iPolygonEdgeIdx = 0;
    EXPECT_EQ(L"#1:10", SelectionText(item.GetItemID(KR_ITEM_POLYGON)));
    EXPECT_EQ(L"#1:1", SelectionText(item.GetItemID(Type(3))));

    item.node.Set(4, -1);
    EXPECT_EQ(L"1:#5", SelectionText(item.GetItemID(KR_ITEM_NODE)));
    // Sub-indices follow a dot and count from one, so node 0, face 3 and face node 1 read .1, .4
    // and .2. Once the element id is gone, the same suffix follows the fallback label, and element
    // index 6 reads #7.
    item.element.Set(6, 60);
    item.ubElementNode = 0;
    item.ubElementFace = 3;
    item.ubElementFaceNode = 1;
    EXPECT_EQ(L"60", SelectionText(item.GetItemID(KR_ITEM_ELEMENT)));
    EXPECT_EQ(L"60.1", SelectionText(item.GetItemID(KR_ITEM_ELEMENT_NODE)));
    EXPECT_EQ(L"60.4", SelectionText(item.GetItemID(Type(6))));
    EXPECT_EQ(L"60.2", SelectionText(item.GetItemID(Type(7))));
    item.element.iID = -1;
    EXPECT_EQ(L"1:#7.4", SelectionText(item.GetItemID(Type(6))));

    for (int iType : {0, 8, 10, 11, 12, 99})
        EXPECT_EQ(L"", SelectionText(item.GetItemID(Type(iType)))) << iType;
    // The text is the type name, a space and the label. The space stays when the label is empty.
    EXPECT_EQ(L"None ", SelectionText(item.GetItemText(KR_ITEM_NONE)));
    EXPECT_EQ(L"Element Face 1:#7.4", SelectionText(item.GetItemText(Type(6))));
}

TEST(KRSelectItem, ToStringListsFieldsInOrder)
{
    // The dump is compared as one string, which fixes the field order, the padding and the final
    // line break. The polygon edge index, 4 in the stored item, is not part of it.
    const std::wstring dump = SelectionText(StoredItem().ToString());
    const std::wstring expected =
        L">>>>KRSelectItem\n"
        L"  Part type:         0\n"
        L"  partTypeItem:      -1,-1\n"
        L"  part item version: -1\n"
        L"  frame (idx,ID):    2,12\n"
        L"  part (idx,ID):     0,100\n"
        L"  geometry ID:       7\n"
        L"  FEMModel ID:       8\n"
        L"  element (idx,ID):  3,30\n"
        L"  element node:      1\n"
        L"  element face:      2\n"
        L"  element face node: 0\n"
        L"  node (idx,ID):     5,50\n"
        L"  polygon idx:       9\n"
        L"  intersect.point:   <1,2,3>\n"
        L"  intersect.normal:  <0,0,1>\n";
    EXPECT_EQ(expected, dump);
}

TEST(KRPickItem, NewItemIsFarAndSelectable)
{
    const KRPickItem item;
    // The start distance is huge, so a hit at an ordinary distance sorts ahead of an item whose
    // distance was never set.
    EXPECT_EQ(1.0000000150474662e30, item.fDistance);
    EXPECT_TRUE(item.bSelectable);
    EXPECT_EQ(0, item.iUserTag);
    EXPECT_EQ(0, item.iUserData);
    EXPECT_FALSE(item.IsValid(KR_ITEM_NODE));

    KRPickItem other = PickAt(2.0, 5);
    other.bSelectable = false;
    other.iUserTag = 3;
    // This value needs more than 32 bits, so it would be lost if the field or its copy were
    // narrower.
    other.iUserData = 1LL << 40;
    KRPickItem copy;
    // Assigns to an existing item, so this runs the assignment operator and not the copy
    // constructor. The node index checked below shows that the selection fields travel along with
    // the pick fields.
    copy = other;
    EXPECT_EQ(2.0, copy.fDistance);
    EXPECT_FALSE(copy.bSelectable);
    EXPECT_EQ(3, copy.iUserTag);
    EXPECT_EQ(1LL << 40, copy.iUserData);
    EXPECT_EQ(5, copy.node.iIdx);
}

TEST(KRPickResult, SortsByDistanceAndKeepsNearest)
{
    KRPickResult result;
    EXPECT_EQ(nullptr, result.GetFirstItem());
    EXPECT_TRUE(result.Add(PickAt(5.0, 0)));
    EXPECT_TRUE(result.Add(PickAt(2.0, 1)));
    EXPECT_TRUE(result.Add(PickAt(2.0, 2)));
    // Remembers the address of one of the two nearest hits, to find it again after the sort.
    const KRPickItem* pNear = result.GetItem(1);

    result.SortByDistance();
    EXPECT_EQ((std::vector<double>{2.0, 2.0, 5.0}), Distances(result));
    // Only the place of the farthest hit is checked, because the order of the two hits at 2.0 is
    // left open.
    EXPECT_EQ(0, NodeIndices(result)[2]);
    // The items move as pointers, not as copies.
    EXPECT_TRUE(result.GetItem(0) == pNear || result.GetItem(1) == pNear);

    result.DeleteAllButFirst();
    EXPECT_EQ((std::vector<double>{2.0}), Distances(result));
    // With one item or none, trimming and sorting must leave the list as it is.
    result.DeleteAllButFirst();
    EXPECT_EQ(1, result.GetNumItems());
    result.DeleteAll();
    result.DeleteAllButFirst();
    EXPECT_EQ(0, result.GetNumItems());
    result.SortByDistance();
    EXPECT_EQ(0, result.GetNumItems());
}

TEST(KRPickResult, SortLeavesOrderedDistancesAlone)
{
    KRPickResult result;
    // Five equal distances followed by a greater one are already in order, so the sort must not
    // move any of them. Callers can sort again without reshuffling ties in such a list.
    for (int i = 0; i < 5; ++i)
        result.Add(PickAt(1.0, i));
    result.Add(PickAt(3.0, 5));
    result.SortByDistance();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), NodeIndices(result));
}

TEST(KRPickResult, SingleHitResultOverwritesItsOneItem)
{
    KRPickResult result;
    result.SetMultipleHits(false);
    EXPECT_FALSE(result.GetMultipleHits());
    EXPECT_TRUE(result.Add(PickAt(5.0, 0)));
    // In single-hit mode the latest hit wins whatever its distance: 7.0 replaces the nearer 5.0.
    // Keeping the nearest is the work of Update, not of Add.
    EXPECT_TRUE(result.Add(PickAt(7.0, 1)));
    EXPECT_EQ((std::vector<int>{1}), NodeIndices(result));

    KRPickResult many;
    many.Add(PickAt(1.0, 2));
    many.Add(PickAt(2.0, 3));
    // Only the first item of the other result is taken. If each one overwrote the last in turn,
    // node 3 would remain and not node 2.
    EXPECT_TRUE(result.Add(many));
    EXPECT_EQ((std::vector<int>{2}), NodeIndices(result));

    // Clearing the flag on a result with several hits keeps the first.
    many.SetMultipleHits(false);
    EXPECT_EQ((std::vector<int>{2}), NodeIndices(many));
}

TEST(KRPickResult, AddResultAppendsCopiesInOrder)
{
    KRPickResult other;
    other.Add(PickAt(3.0, 0));
    other.Add(PickAt(1.0, 1));
    KRPickResult result;
    result.Add(PickAt(9.0, 9));
    EXPECT_TRUE(result.Add(other));
    EXPECT_EQ((std::vector<int>{9, 0, 1}), NodeIndices(result));
    // The added items are separate objects, so the two results do not share them.
    EXPECT_NE(other.GetItem(0), result.GetItem(1));

    KRPickResult empty;
    EXPECT_TRUE(result.Add(empty));
    EXPECT_EQ(3, result.GetNumItems());

    // Mended: adding a result to itself copies each item once instead of
    // chasing its own new items.
    EXPECT_TRUE(result.Add(result));
    EXPECT_EQ((std::vector<int>{9, 0, 1, 9, 0, 1}), NodeIndices(result));
}

TEST(KRPickResult, UpdateKeepsHitsAtTheSmallestFirstDistance)
{
    KRPickResult result;
    // Update compares the new distance with that of the first item only. It returns true whether
    // the hit is taken or dropped, so the return value does not tell the caller if the list
    // changed.
    EXPECT_TRUE(result.Update(PickAt(4.0, 0)));
    EXPECT_TRUE(result.Update(PickAt(4.0, 1)));    // equal: appended
    EXPECT_EQ((std::vector<int>{0, 1}), NodeIndices(result));
    EXPECT_TRUE(result.Update(PickAt(6.0, 2)));    // farther: nothing
    EXPECT_EQ((std::vector<int>{0, 1}), NodeIndices(result));
    EXPECT_TRUE(result.Update(PickAt(3.0, 3)));    // nearer: replaces all
    EXPECT_EQ((std::vector<int>{3}), NodeIndices(result));
    // A NaN is neither less than nor equal to any number, so neither the replacing nor the
    // appending case applies.
    EXPECT_TRUE(result.Update(PickAt(std::numeric_limits<double>::quiet_NaN(), 4)));   // no order: nothing
    EXPECT_EQ((std::vector<int>{3}), NodeIndices(result));

    // An item of the result itself may be the nearer one.
    result.Add(PickAt(1.0, 5));
    // Add does not look at the distance, which is how 1.0 can stand behind 3.0. The argument
    // refers to an item of the very list being replaced, so its values must be read before that
    // item goes away.
    EXPECT_TRUE(result.Update(*result.GetItem(1)));
    EXPECT_EQ((std::vector<int>{5}), NodeIndices(result));
}

TEST(KRPickResult, UpdateWithResultComparesFirstItems)
{
    KRPickResult result;
    KRPickResult empty;
    EXPECT_TRUE(result.Update(empty));
    EXPECT_EQ(0, result.GetNumItems());

    KRPickResult pass1;
    pass1.Add(PickAt(4.0, 0));
    pass1.Add(PickAt(9.0, 1));
    // An empty result takes over the whole other list, including the hit at 9.0 that is farther
    // than the first.
    EXPECT_TRUE(result.Update(pass1));
    EXPECT_EQ((std::vector<int>{0, 1}), NodeIndices(result));

    KRPickResult farther;
    farther.Add(PickAt(5.0, 2));
    EXPECT_TRUE(result.Update(farther));
    EXPECT_EQ((std::vector<int>{0, 1}), NodeIndices(result));

    KRPickResult equal;
    equal.Add(PickAt(4.0, 3));
    // Equal first distances, 4.0 and 4.0, append the other list at the end. The distances are then
    // 4, 9, 4, so Update does not keep the list sorted, and its comparisons rely on the first item
    // being the nearest.
    EXPECT_TRUE(result.Update(equal));
    EXPECT_EQ((std::vector<int>{0, 1, 3}), NodeIndices(result));

    KRPickResult nearer;
    nearer.Add(PickAt(2.0, 4));
    nearer.Add(PickAt(3.0, 5));
    // 2.0 beats 4.0, so the old hits go and both new ones come in, the one at 3.0 included.
    EXPECT_TRUE(result.Update(nearer));
    EXPECT_EQ((std::vector<int>{4, 5}), NodeIndices(result));

    EXPECT_TRUE(result.Update(empty));
    EXPECT_EQ((std::vector<int>{4, 5}), NodeIndices(result));
}

TEST(KRPickResult, StampingSettersWriteEveryItem)
{
    KRPickResult result;
    result.Add(PickAt(1.0, 0));
    result.Add(PickAt(2.0, 1));
    result.SetPart(KRIndexID(3, 33));
    // The frame index and frame id are written by separate calls into one pair, so neither call
    // may reset the other half.
    result.SetFrameIndex(4);
    result.SetFrameID(44);
    result.SetGeometryID(5);
    result.SetFEMModelID(6);
    result.SetPartTypeItem(KRIndexID(7, 77));
    result.SetPartTypeVersion(8);
    for (int i = 0; i < result.GetNumItems(); ++i)
    {
        const KRPickItem& item = *result.GetItem(i);
        EXPECT_EQ(KRIndexID(3, 33), item.part);
        EXPECT_EQ(KRIndexID(4, 44), item.frame);
        EXPECT_EQ(5, item.iGeometryID);
        EXPECT_EQ(6, item.iFEMModelID);
        EXPECT_EQ(KRIndexID(7, 77), item.partTypeItem);
        EXPECT_EQ(8, item.iPartTypeVersion);
        // The node index belongs to the single hit, so stamping the shared fields must leave it
        // alone.
        EXPECT_EQ(i, item.node.iIdx);
    }
}

TEST(KRPickResult, ItemIndexOutOfRangeAsserts)
{
    KRPickResult result;
    result.Add(PickAt(1.0));
    // With one item in the list, index 1 is the first one out of range.
    ExpectAssert([&] { result.GetItem(1); }, "iItem >= 0 && iItem < m_apItems.GetSize()");
    // While this object lives, a failed assertion lets execution go on, which makes the null
    // return value visible. It has to stay in scope for the calls below, and it comes after the
    // check that expects the assertion itself.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(nullptr, result.GetItem(-1));
    // Repeats the range check through a const reference, including an index that is in range.
    const KRPickResult& constResult = result;
    EXPECT_EQ(nullptr, constResult.GetItem(1));
    EXPECT_NE(nullptr, constResult.GetItem(0));
}
