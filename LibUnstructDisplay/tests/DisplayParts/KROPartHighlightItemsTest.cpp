/*
 * Tests the container of highlighted items on its own, with no part around it. The first test
 * checks which item kinds own an integer list and that no two kinds share one. The second fills
 * one kind at a time and follows it through HasItems and DeleteAll. The third mixes AppendItem
 * with direct edits of the writable lists, because HoldsItem must answer from what the lists hold
 * now, not from what AppendItem once stored.
 */
#include "DisplayParts/KROPartHighlightItems.h"

#include <gtest/gtest.h>

TEST(PartHighlightItems, HandsOutTheListOfEachItemKind)
{
    KRPartHighlightItems items;
    const KRIntArray* paiEdgePolygons = nullptr;
    const KRPartHighlightItems& constItems = items;
    struct Case
    {
        int type;
        bool hasList;
        bool hasSubIndices;
    };
    // Kinds 1 to 5 own an integer list, and only 5 has sub-indices as well. A point (11) yields
    // null here because its coordinates sit in the vector list behind Get3DCoordinates.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, false},
                          {4, true, false},  {5, true, true},  {6, false, false}, {9, false, false},
                          {11, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const KRItemType type = static_cast<KRItemType>(c.type);
        EXPECT_EQ(c.hasList, constItems.GetItems(type, &paiEdgePolygons) != nullptr);
        EXPECT_EQ(c.hasSubIndices, constItems.GetItemsSubIndex(type) != nullptr);
        EXPECT_EQ(c.hasSubIndices, items.GetItemsSubIndex(type) != nullptr);
    }
    // Every kind has its own list; edges hand out their polygons beside them.
    KRIntArray* paiEdgePolygonsOut = nullptr;
    KRIntArray* lists[] = {items.GetItems(KR_ITEM_NODE, nullptr), items.GetItems(KR_ITEM_POLYGON, nullptr),
                           items.GetItems(static_cast<KRItemType>(3), &paiEdgePolygonsOut),
                           items.GetItems(KR_ITEM_ELEMENT, nullptr), items.GetItems(KR_ITEM_ELEMENT_NODE, nullptr),
                           items.GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)};
    // A null pointer would differ from every valid list and let the comparisons below pass, so the
    // test stops here instead.
    ASSERT_NE(nullptr, paiEdgePolygonsOut);
    for (int a = 0; a < 6; ++a)
    {
        EXPECT_NE(paiEdgePolygonsOut, lists[a]);
        for (int b = a + 1; b < 6; ++b) EXPECT_NE(lists[a], lists[b]);
    }
}

TEST(PartHighlightItems, HasItemsFollowsEveryListAndDeleteAllEmptiesThem)
{
    struct Case
    {
        const char* name;
        int type; // 11: a point
    };
    const Case cases[] = {{"Nodes", 1}, {"Polygons", 2}, {"Edges", 3}, {"Elements", 4}, {"ElementNodes", 5},
                          {"Points", 11}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh container per case, so HasItems can turn true only through the one kind filled
        // here.
        KRPartHighlightItems items;
        EXPECT_FALSE(items.HasItems());
        KRIntArray* paiEdgePolygons = nullptr;
        if (c.type == 11)
        {
            items.Get3DCoordinates()->AddGrow(KRVector(1, 2, 3));
        }
        else
        {
            items.GetItems(static_cast<KRItemType>(c.type), &paiEdgePolygons)->AddGrow(7);
            // Edges and element nodes keep a second list in step with the first, so that one gets
            // an entry too.
            if (paiEdgePolygons) paiEdgePolygons->AddGrow(0);
            if (KRIntArray* paiSub = items.GetItemsSubIndex(static_cast<KRItemType>(c.type))) paiSub->AddGrow(2);
        }
        EXPECT_TRUE(items.HasItems());
        items.DeleteAll();
        EXPECT_FALSE(items.HasItems());
        EXPECT_EQ(0, items.GetItems(static_cast<KRItemType>(3), &paiEdgePolygons)->GetNumItems());
        EXPECT_EQ(0, paiEdgePolygons->GetNumItems());
        EXPECT_EQ(0, items.GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)->GetNumItems());
    }
}

TEST(PartHighlightItems, HoldsItemSeesEditsThroughTheWritableLists)
{
    KRPartHighlightItems items;
    const KRItemType edge = static_cast<KRItemType>(3);
    items.AppendItem(KR_ITEM_NODE, 4, 0);
    items.AppendItem(edge, 6, 2);
    items.AppendItem(KR_ITEM_ELEMENT_NODE, 1, 2);
    EXPECT_TRUE(items.HoldsItem(KR_ITEM_NODE, 4, 0));
    // An edge is found by its index alone: it was appended with 2 but is asked for with 0. An
    // element node needs both numbers to match.
    EXPECT_TRUE(items.HoldsItem(edge, 6, 0));
    EXPECT_TRUE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 2));
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 3));
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_ELEMENT, 4, 0));
    items.AppendItem(KR_ITEM_ELEMENT_NODE, 1, 3);
    EXPECT_TRUE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 3));

    // Removals and additions made behind the sets through the writable lists.
    items.GetItems(KR_ITEM_NODE, nullptr)->Delete(0);
    // One removal and one addition leave the list at length 1, so comparing lengths alone would
    // miss the change.
    items.GetItems(KR_ITEM_NODE, nullptr)->AddGrow(9);
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_NODE, 4, 0));
    EXPECT_TRUE(items.HoldsItem(KR_ITEM_NODE, 9, 0));
    // Turns the pair (1, 2) into (1, 5) in place, without touching the item list.
    items.GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)->Set(0, 5);
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 2));
    EXPECT_TRUE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 5));
    items.DeleteAll();
    EXPECT_FALSE(items.HoldsItem(edge, 6, 0));
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_ELEMENT_NODE, 1, 3));
    EXPECT_FALSE(items.HoldsItem(KR_ITEM_PART, 0, 0));
}
