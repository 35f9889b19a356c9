/*
 * Checks KRSelectionManager on a small frame set: which items stay selected after a sequence of
 * adds and deletes, and which elements the display parts then show as highlighted.
 * SelectionFixture builds the frames, Element() makes the items to add, and SelectedElements() and
 * Highlighted() read back the two sides that should agree. The randomized test at the end works on
 * a manager without a frame set and compares FindItem with a linear scan.
 */
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartHighlightItems.h"
#include "DisplayModel/KROSelectionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Two frames, each with display part 0 of data part 4 (geometry 2): four
// nodes and two triangle elements with ids 100 and 101.
struct SelectionFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<KRDataFEMGeometry> geometry = new KRDataFEMGeometry;
    KRDataFEMPart* pDataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    KRPart* apParts[2] = {nullptr, nullptr};

    // Both frames' display parts get the same nodes and the same data part, so an element index
    // means the same triangle in either frame.
    SelectionFixture()
    {
        geometry->SetID(2);
        pDataPart->SetID(4);
        geometry->AddPart(pDataPart);
        EXPECT_TRUE(nodes->SetNumNodes(4));
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, 100, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, 101, -1));
        pDataPart->SetElements(pElements);

        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(2);
        for (int f = 0; f < 2; ++f)
        {
            KRFrame* pFrame = frameSet->CreateFrame();
            frameSet->SetFrame(f, pFrame);
            pFrame->SetNumParts(1);
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(0, pPart);
            pPart->SetID(KRPartInstanceID(f, 0, 2, 4));
            pPart->SetNodes(nodes.p());
            pPart->SetDataPart(pDataPart);
            apParts[f] = pPart;
        }
    }
    KRSelectionManager& Selection() { return *frameSet->GetSelectionManager(); }
    // A part without highlight items and one without an array for this kind both give an empty
    // vector, so callers cannot tell the two apart.
    std::vector<int> Highlighted(int iFrame, KRItemType eType) const
    {
        std::vector<int> v;
        const KRPartHighlightItems* pItems = apParts[iFrame]->GetHighlightItems();
        const KRIntArray* pa = pItems ? pItems->GetItems(eType, nullptr) : nullptr;
        for (int i = 0; pa && i < pa->GetNumItems(); ++i) v.push_back(pa->Get(i));
        return v;
    }
};

KRSelectItem Element(int iElement)
{
    KRSelectItem item;
    item.iGeometryID = 2;
    item.part = KRIndexID(0, 4);
    item.element = KRIndexID(iElement, 100 + iElement);
    return item;
}

std::vector<int> SelectedElements(const KRSelectionManager& selection)
{
    std::vector<int> v;
    for (int i = 0; i < selection.GetNumItems(); ++i) v.push_back(selection.GetItem(i)->element.iIdx);
    return v;
}

} // namespace

// Each case starts from an empty selection, applies its adds one by one and compares what is left.
// With toggling, a second add of a selected item removes it: adds 0, 1, 0 leave {1}. Without
// toggling the same adds leave {0, 1}, because the repeated 0 keeps its old position.
TEST(SelectionManager, FlagsDecideWhatAnAddSequenceLeaves)
{
    struct Case
    {
        const char* name;
        bool multi;
        bool toggle;
        std::vector<int> adds;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"SingleReplaces", false, false, {0, 1}, {1}},
        {"MultiKeepsOrder", true, false, {1, 0}, {1, 0}},
        {"RepeatOverwritesInPlace", true, false, {0, 1, 0}, {0, 1}},
        {"ToggleRemoves", true, true, {0, 1, 0}, {1}},
        {"ToggleSingle", false, true, {1, 1}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SelectionFixture f;
        KRSelectionManager& selection = f.Selection();
        selection.EnableMultiSelect(c.multi);
        selection.EnableToggleSelect(c.toggle);
        // Add reports success also when toggling makes it remove the item, as with the second 1 of
        // ToggleSingle.
        for (int e : c.adds) EXPECT_TRUE(selection.Add(Element(e)));
        EXPECT_EQ(c.selected, SelectedElements(selection));
        // Auto highlight shows exactly the selection in every frame.
        std::vector<int> sorted = c.selected;
        std::sort(sorted.begin(), sorted.end());
        for (int frame = 0; frame < 2; ++frame)
        {
            std::vector<int> shown = f.Highlighted(frame, KR_ITEM_ELEMENT);
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(sorted, shown) << frame;
        }
    }
}

TEST(SelectionManager, RefusesItemsOfAnotherKindAndFindsAcrossFrames)
{
    SelectionFixture f;
    KRSelectionManager& selection = f.Selection();
    selection.EnableMultiSelect(true);
    KRSelectItem node;
    node.node = KRIndexID(1, -1);
    EXPECT_FALSE(selection.Add(node));
    EXPECT_EQ(0, selection.GetNumItems());

    // The two items differ in their frame alone. The selection treats them as the same element and
    // keeps one entry.
    KRSelectItem inFrame0 = Element(1), inFrame1 = Element(1);
    inFrame0.frame = KRIndexID(0, 0);
    inFrame1.frame = KRIndexID(1, 1);
    EXPECT_TRUE(selection.Add(inFrame0));
    EXPECT_TRUE(selection.Add(inFrame1));
    EXPECT_EQ(1, selection.GetNumItems());
    // The last argument is the position where the search starts: from 0 the item is found, from 1
    // nothing is left to look at. A -1 in the middle arguments leaves that criterion open, whereas
    // an element of (-1, -1) finds nothing instead of matching any item.
    EXPECT_EQ(0, selection.FindElement(KRIndexID(1, -1), -1, -1, -1, 0));
    EXPECT_EQ(-1, selection.FindElement(KRIndexID(1, -1), -1, -1, -1, 1));
    EXPECT_EQ(-1, selection.FindElement(KRIndexID(1, -1), 1, -1, -1, 0));
    EXPECT_EQ(-1, selection.FindElement(KRIndexID(-1, -1), -1, -1, -1, 0));
    EXPECT_EQ(-1, selection.FindElement(KRIndexID(0, -1), -1, -1, -1, 0));

    // The same kind keeps the selection, another kind empties it.
    EXPECT_TRUE(selection.SetItemType(KR_ITEM_ELEMENT));
    EXPECT_EQ(1, selection.GetNumItems());
    EXPECT_TRUE(selection.SetItemType(KR_ITEM_NODE));
    EXPECT_EQ(0, selection.GetNumItems());
    EXPECT_TRUE(f.Highlighted(0, KR_ITEM_ELEMENT).empty());
}

TEST(SelectionManager, RemovalTakesHighlightsAway)
{
    SelectionFixture f;
    KRSelectionManager& selection = f.Selection();
    selection.EnableMultiSelect(true);
    selection.Add(Element(0));
    selection.Add(Element(1));
    // Delete takes a position in the selection, not an element index. Position 0 holds element 0
    // here, so element 1 remains.
    selection.Delete(0);
    EXPECT_EQ(std::vector<int>{1}, SelectedElements(selection));
    EXPECT_EQ(std::vector<int>{1}, f.Highlighted(1, KR_ITEM_ELEMENT));

    // Element 0 now stands behind element 1. Switching auto highlight off clears the highlights
    // but not the selection, and switching it on again rebuilds them in selection order, hence {1,
    // 0}.
    selection.Add(Element(0));
    selection.EnableAutoHighlight(false);
    EXPECT_TRUE(f.Highlighted(0, KR_ITEM_ELEMENT).empty());
    selection.EnableAutoHighlight(true);
    EXPECT_EQ((std::vector<int>{1, 0}), f.Highlighted(0, KR_ITEM_ELEMENT));

    // Multi-select off keeps the most recent item.
    selection.EnableMultiSelect(false);
    EXPECT_EQ(std::vector<int>{0}, SelectedElements(selection));
    EXPECT_EQ(std::vector<int>{0}, f.Highlighted(1, KR_ITEM_ELEMENT));

    selection.DeleteAll();
    EXPECT_EQ(0, selection.GetNumItems());
    EXPECT_TRUE(f.Highlighted(0, KR_ITEM_ELEMENT).empty());
    EXPECT_TRUE(f.Highlighted(1, KR_ITEM_ELEMENT).empty());
}

TEST(SelectionManager, PicksAddSelectableItemsAndEmptyPicksClear)
{
    SelectionFixture f;
    KRSelectionManager& selection = f.Selection();
    KRPickResult pick;
    KRPickItem first, skipped;
    // Assigning through the base class leaves what KRPickItem adds untouched. bSelectable is set
    // after it, so the assignment cannot overwrite the flag.
    static_cast<KRSelectItem&>(first) = Element(0);
    static_cast<KRSelectItem&>(skipped) = Element(1);
    skipped.bSelectable = false;
    pick.Add(first);
    pick.Add(skipped);
    selection.EnableMultiSelect(true);
    EXPECT_TRUE(selection.Add(pick));
    EXPECT_EQ(std::vector<int>{0}, SelectedElements(selection));

    // An empty pick counts as success in both modes. With multi-select it leaves the selection
    // alone; without it, it clears the selection.
    KRPickResult empty;
    EXPECT_TRUE(selection.Add(empty));
    EXPECT_EQ(1, selection.GetNumItems());
    selection.EnableMultiSelect(false);
    EXPECT_TRUE(selection.Add(empty));
    EXPECT_EQ(0, selection.GetNumItems());
}

TEST(SelectionManager, AddsElementsByIndexOrIdFromTheDisplayParts)
{
    SelectionFixture f;
    KRSelectionManager& selection = f.Selection();
    selection.EnableMultiSelect(true);
    EXPECT_FALSE(selection.AddElementByID(999, -1, 4, -1, true));
    EXPECT_FALSE(selection.AddElement(2, 0, 4, -1, false)); // beyond the elements
    EXPECT_FALSE(selection.AddNode(0, 0, 4, -1, false));    // the kind is elements
    EXPECT_EQ(0, selection.GetNumItems());

    ASSERT_TRUE(selection.AddElementByID(101, -1, 4, -1, true));
    ASSERT_EQ(1, selection.GetNumItems()); // one item for both frames
    // The caller gave the element id 101 and the part id 4; the element index 1, the part index 0
    // and the geometry id 2 were filled in.
    const KRSelectItem* pItem = selection.GetItem(0);
    EXPECT_EQ(KRIndexID(1, 101), pItem->element);
    EXPECT_EQ(KRIndexID(0, 4), pItem->part);
    EXPECT_EQ(2, pItem->iGeometryID);

    ASSERT_TRUE(selection.AddElement(f.frameSet->GetFrame(1), KRIndexID(0, -1), KRIndexID(), -1));
    EXPECT_EQ(100, selection.GetItem(1)->element.iID);
    EXPECT_FALSE(selection.AddElement(f.frameSet->GetFrame(1), KRIndexID(0, -1), KRIndexID(), 7));
}

TEST(SelectionManager, DataSetsTakeItemsOfTheirKindOnly)
{
    SelectionFixture f;
    KRSelectionManager& selection = f.Selection();
    selection.EnableMultiSelect(true);
    selection.Add(Element(0));
    selection.Add(Element(1));
    KRDataSet nodeSet, elementSet;
    nodeSet.SetType(KR_ITEM_NODE);
    elementSet.SetType(KR_ITEM_ELEMENT);
    // The return value counts the items that changed the set: none for a set of another kind, none
    // when both are already in it.
    EXPECT_EQ(0, selection.AddItemsToSet(&nodeSet));
    EXPECT_EQ(2, selection.AddItemsToSet(&elementSet));
    EXPECT_EQ(0, selection.AddItemsToSet(&elementSet));
    EXPECT_EQ(2, selection.RemoveItemsFromSet(&elementSet));
    EXPECT_EQ(0, elementSet.GetNumItems());
}

TEST(SelectionManager, HighlightNeedsAFrameSetAndSkipsFeatures)
{
    KRSelectionManager selection;
    selection.EnableMultiSelect(true);
    ASSERT_TRUE(selection.Add(Element(0)));
    EXPECT_FALSE(selection.HighlightItem(0, true));
    EXPECT_FALSE(selection.UnHighlightAllItems());

    SelectionFixture f;
    KRSelectItem feature = Element(0);
    // For an item of part type 2 HighlightItem reports success but highlights no element, so its
    // result alone proves no highlight.
    feature.ubPartType = 2;
    ASSERT_TRUE(f.Selection().Add(feature));
    EXPECT_TRUE(f.Selection().HighlightItem(0, true));
    EXPECT_TRUE(f.Highlighted(0, KR_ITEM_ELEMENT).empty());
}

// The index that answers fully set probes must give what a scan in
// selection order gives, through adds, overwrites and deletes.
TEST(SelectionManager, IndexedLookupAgreesWithAScan)
{
    KRSelectionManager selection;
    selection.EnableMultiSelect(true);
    unsigned int seed = 12345;
    // Returns a number from 0 to n - 1. Unsigned arithmetic wraps by definition, and the shift
    // drops the low bits, which repeat with short periods in a generator of this form.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    // A full item has each of its drawn fields set. Otherwise the geometry, part and element id
    // fields each become -1 when next(3) gives 0, about one time in three. With 2 geometries, 2
    // parts and 6 elements there are 24 full combinations, so 400 steps repeat items often.
    auto randomItem = [&](bool bFull) {
        KRSelectItem item;
        item.iGeometryID = bFull || next(3) ? next(2) : -1;
        item.part = KRIndexID(bFull || next(3) ? next(2) : -1, bFull || next(3) ? 4 : -1);
        item.element = KRIndexID(next(6), bFull || next(3) ? 100 : -1);
        item.partTypeItem = KRIndexID(0, 0);
        item.iPartTypeVersion = 0;
        return item;
    };
    for (int step = 0; step < 400; ++step)
    {
        // 0 to 2 add a full item, 3 to 5 one that may have open fields, 6 and 7 delete when there
        // is something to delete, and the rest go straight to the lookup.
        const int action = next(10);
        if (action < 6)
            selection.Add(randomItem(action < 3));
        else if (action < 8 && selection.GetNumItems() > 0)
            selection.Delete(next(selection.GetNumItems()));
        const KRSelectItem probe = randomItem(true);
        int expected = -1;
        for (int i = 0; i < selection.GetNumItems() && expected < 0; ++i)
        {
            if (selection.GetItem(i)->Match(probe, KR_ITEM_ELEMENT, false)) expected = i;
        }
        ASSERT_EQ(expected, selection.FindItem(probe, KR_ITEM_ELEMENT, 0)) << step;
    }
}
