/*
 * Tests what a part answers about its single items: positions, offsets, scalar values and the
 * lists of highlighted items. The tests share a small fixture of two triangles and a segment whose
 * coordinates are simple enough to work out results by hand. Highlighting is tested twice, first
 * with chosen inputs and then with random sequences of adds, deletes, direct edits and clears. The
 * random test runs each step on the part and on a plain linear model, and both must hold the same
 * lists in the same order.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartHighlightItems.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using krtest::ExpectAssert;

namespace {

zvl::Array<unsigned int>* ItemsUIntArray(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

KRIntArray Ints(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

// A null list comes back as an empty vector, so callers that care about the difference must check
// the pointer themselves.
std::vector<int> ListOf(const KRIntArray* pa)
{
    std::vector<int> v;
    for (int i = 0; pa && i < pa->GetNumItems(); ++i) v.push_back(pa->Get(i));
    return v;
}

// A part of one frame: nodes n0..n5; triangles (n0 n1 n2) and (n0 n2 n3)
// from elements 0 and 1 and a segment (n3 n4) from beam element 2.
// Edges: 0..2 triangle 0, 3..5 triangle 1, 6 the segment.
struct ItemsPartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    const KRPartInstanceID id = KRPartInstanceID(1, 0, 3, 1);

    // Without polygons the part still has its nodes and elements, but no drawn geometry; the
    // whole-part position then starts from the origin.
    explicit ItemsPartFixture(bool bWithPolygons = true)
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetID(id);

        // The last node, n5, belongs to no element or polygon. It makes 6 the first node index out
        // of range.
        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {5, 5, 5}};
        EXPECT_TRUE(nodes->SetNumNodes(6));
        for (int i = 0; i < 6; ++i) nodes->Set(i, positions[i]);
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        dataPart->SetElements(pElements);
        // The data part takes the same part id as the instance.
        dataPart->SetID(id.iID);
        pPart->SetDataPart(dataPart.p());
        if (!bWithPolygons)
            return;
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        ifs->setTriangleIndices(ItemsUIntArray({0, 1, 2, 0, 2, 3}), 3);
        // Triangle indices count drawn vertices, and this array leads from a drawn vertex to its
        // node. Here both numberings happen to be equal.
        ifs->trianglesVertexOrigIndices = ItemsUIntArray({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = ItemsUIntArray({0, 1});
        // Lines number their own vertices from 0 again: 0 and 1 lead to n3 and n4. The segment
        // follows the triangles in the polygon count and so is polygon 2.
        ifs->linesIndices = ItemsUIntArray({0, 1});
        ifs->linesVertexOrigIndices = ItemsUIntArray({3, 4});
        ifs->linesSourceElementIndices = ItemsUIntArray({2});
        pPart->SetVizDataIFS(ifs.p());
    }
    KRPartItem Item(int iItem, unsigned char ucSub = KRPartItem::NO_SUB_ITEM) const { return KRPartItem(id, iItem, ucSub); }
    // Starts from the identity on each call, so a second call replaces the first translation
    // instead of adding to it.
    void Translate(double x, double y, double z)
    {
        KRMatrix4 m;
        m.LoadIdentity();
        m.Translate(x, y, z);
        pPart->SetPartTransformationMatrix(&m);
    }
    // Takes one value per node, in node order. The minimum and maximum are computed after the
    // values are copied in, since they depend on them.
    void SetNodeScalars(const std::vector<double>& values)
    {
        KRPartScalarResult* pResult = new KRPartScalarResult;
        KRDataPartScalarResult* pData = new KRDataPartScalarResult;
        KRRealArray afValues;
        for (double f : values) afValues.AddGrow(f);
        pData->CopyResults(afValues);
        pData->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pData->RecomputeMinMax();
        pResult->SetDataScalarPart(pData);
        pPart->SetScalarResult(pResult);
    }
};

// Passes only if the call throws a std::logic_error whose text contains the message. An exception
// of another type is not caught here and fails the test.
void ExpectAssertMessage(const std::function<void()>& call, const char* message)
{
    try
    {
        call();
        ADD_FAILURE() << "no assertion for " << message;
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(message)) << e.what();
    }
}

void ExpectNear(const KRVector& expected, const KRVector& actual)
{
    // Averages such as 1/3 and the transformation round in the last digits, so exact equality
    // would be too strict.
    EXPECT_NEAR(expected.x, actual.x, 1e-12);
    EXPECT_NEAR(expected.y, actual.y, 1e-12);
    EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

} // namespace

TEST(PartItems, PositionsOfEachItemKindOnATranslatedPart)
{
    ItemsPartFixture f;
    f.Translate(0, 0, 5);
    struct Case
    {
        const char* name;
        int type;
        int item;
        unsigned char sub;
        bool found;
        KRVector position;
    };
    // The translation adds 5 to each z. Polygon 0 averages n0, n1 and n2 to (2/3, 1/3), and the
    // segment averages n3 (0, 1) and n4 (2, 2) to (1, 1.5). Local node 2 of element 1 is n3, while
    // the beam, element 2, has only local nodes 0 and 1, so asking for its node 2 fails.
    const Case cases[] = {
        {"Node", 1, 4, 255, true, {2, 2, 5}},
        {"Polygon", 2, 0, 255, true, {2.0 / 3, 1.0 / 3, 5}},
        {"Segment", 2, 2, 255, true, {1, 1.5, 5}},
        {"Element", 4, 1, 255, true, {1.0 / 3, 2.0 / 3, 5}},
        {"ElementNode", 5, 1, 2, true, {0, 1, 5}},
        {"NodeBeyondNodes", 1, 6, 255, false, {}},
        {"PolygonBeyondPolygons", 2, 3, 255, false, {}},
        {"ElementBeyondElements", 4, 3, 255, false, {}},
        {"LocalNodeBeyondElement", 5, 2, 2, false, {}},
        {"Edge", 3, 0, 255, false, {}},
        {"ElementFace", 6, 0, 255, false, {}},
        {"None", 0, 0, 255, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A start value that no case expects, so a call that reports success without writing the
        // position is noticed.
        KRVector position(-7, -7, -7);
        const bool found =
            f.pPart->GetItemPosition(static_cast<KRItemType>(c.type), f.Item(c.item, c.sub), nullptr, &position);
        ASSERT_EQ(c.found, found);
        if (found) ExpectNear(c.position, position);
    }
    // A node takes an offset before the transformation.
    const KRVector offset(1, 0, 0);
    // n3 at (0, 1, 0) plus the offset gives (1, 1, 0), and the translation lifts it to (1, 1, 5).
    KRVector position;
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_NODE, f.Item(3), &offset, &position));
    ExpectNear({1, 1, 5}, position);
    // An undefined offset counts as none.
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_NODE, f.Item(3), &KR_UNDEFINED_VECTOR, &position));
    ExpectNear({0, 1, 5}, position);
}

TEST(PartItems, WholePartPositionAndOffsetRoundTrip)
{
    ItemsPartFixture f(false);
    f.Translate(0, 0, 5);
    KRVector position;
    // No polygons: the origin, transformed.
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_PART, f.Item(-1), nullptr, &position));
    ExpectNear({0, 0, 5}, position);
    const KRVector offset(1, 2, 3);
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_PART, f.Item(-1), &offset, &position));
    ExpectNear({1, 2, 8}, position);

    const KRVector global(4, -1, 2);
    KRVector computed;
    // The offset is in the part's own coordinates, so the translation is taken back out: (4, -1,
    // 2) becomes (4, -1, -3). Feeding it to GetItemPosition must give the global point again.
    ASSERT_TRUE(f.pPart->ComputeItemOffsetFromGlobalCoordinate(KR_ITEM_PART, f.Item(-1), global, &computed));
    ExpectNear({4, -1, -3}, computed);
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_PART, f.Item(-1), &computed, &position));
    ExpectNear(global, position);

    EXPECT_FALSE(f.pPart->ComputeItemOffsetFromGlobalCoordinate(KR_ITEM_NODE, f.Item(3), global, &computed));
    // The failed call overwrites the result of the earlier one with the undefined vector, so no
    // stale offset is left behind.
    EXPECT_TRUE(computed.IsUndefined());
}

TEST(PartItems, BoundaryPositionRefusesOffsetsOnElementsAndParts)
{
    ItemsPartFixture f;
    KRVector position;
    const KRVector offset(1, 0, 0);
    ExpectAssertMessage([&] { f.pPart->GetItemBoundaryPosition(KR_ITEM_PART, f.Item(-1), {}, &offset, &position); },
                        "Not implemented");
    // For a node the offset is accepted: n2 at (1, 1, 0) moves to (2, 1, 0). The point (9, 9, 9)
    // has no influence on the result.
    ASSERT_TRUE(f.pPart->GetItemBoundaryPosition(KR_ITEM_NODE, f.Item(2), {9, 9, 9}, &offset, &position));
    ExpectNear({2, 1, 0}, position);
}

TEST(PartItems, ScalarValuesOfNodesElementsAndElementNodes)
{
    ItemsPartFixture f;
    double value = 0.0;
    bool derived = true;
    // With no scalar result on the part the call fails and sets the value to DBL_MAX.
    EXPECT_FALSE(f.pPart->GetItemScalarValue(KR_ITEM_NODE, f.Item(0), &value, &derived));
    EXPECT_EQ(DBL_MAX, value);

    // Node i carries the value i + 1. Element 0 thus averages 1, 2 and 3 to 2 and counts as
    // derived, while local node 2 of element 1 reads 4 straight from n3.
    f.SetNodeScalars({1, 2, 3, 4, 5, 6});
    struct Case
    {
        const char* name;
        int type;
        int item;
        unsigned char sub;
        bool defined;
        double value;
        bool derived;
    };
    const Case cases[] = {
        {"Node", 1, 4, 255, true, 5.0, false},
        {"ElementAveragesItsNodes", 4, 0, 255, true, 2.0, true},
        {"ElementNodeTakesItsNodeValue", 5, 1, 2, true, 4.0, false},
        {"Polygon", 2, 0, 255, false, 0.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Preset to the opposite of the expected flag, so the check fails if the call leaves it
        // unwritten.
        derived = !c.derived;
        EXPECT_EQ(c.defined, f.pPart->GetItemScalarValue(static_cast<KRItemType>(c.type), f.Item(c.item, c.sub), &value, &derived));
        // For an undefined value the other columns of the table are only fillers and are not
        // compared.
        if (!c.defined) continue;
        EXPECT_DOUBLE_EQ(c.value, value);
        EXPECT_EQ(c.derived, derived);
    }
}

TEST(PartItems, HighlightItemsAreTakenOnceAndCountedByKind)
{
    ItemsPartFixture f;
    // Deleting from a part that has no highlights returns false and must not create the container.
    EXPECT_FALSE(f.pPart->DeleteHighlightItems(KR_ITEM_NODE, Ints({4}), Ints({})));
    EXPECT_EQ(nullptr, f.pPart->GetHighlightItems());

    // A node twice: kept once, counted twice.
    EXPECT_EQ(2, f.pPart->AddHighlightItems(KR_ITEM_NODE, Ints({4, 4, -1, 6}), Ints({})));
    // This pointer is used to the end of the test, so the part must keep the same container
    // through later adds, deletes and even DeleteAllHighlightItems.
    const KRPartHighlightItems* pItems = f.pPart->GetHighlightItems();
    ASSERT_NE(nullptr, pItems);
    const KRIntArray* paiEdgePolygons = nullptr;
    EXPECT_EQ(std::vector<int>{4}, ListOf(pItems->GetItems(KR_ITEM_NODE, nullptr)));
    // An element node twice: kept and counted once.
    EXPECT_EQ(1, f.pPart->AddHighlightItems(KR_ITEM_ELEMENT_NODE, Ints({1, 1}), Ints({2, 2})));
    EXPECT_EQ(std::vector<int>{1}, ListOf(pItems->GetItems(KR_ITEM_ELEMENT_NODE, nullptr)));
    EXPECT_EQ(std::vector<int>{2}, ListOf(pItems->GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)));

    // Edges with their polygons; an index that is no edge (polygon -1) and one
    // at the connect count change nothing and count nothing.
    const KRItemType edge = static_cast<KRItemType>(3);
    // Edge 0 belongs to triangle 0 and edge 4 to triangle 1, which gives the polygon list 0, 1.
    EXPECT_EQ(2, f.pPart->AddHighlightItems(edge, Ints({0, 4}), Ints({})));
    EXPECT_EQ(0, f.pPart->AddHighlightItems(edge, Ints({7, f.pPart->GetNumConnects()}), Ints({})));
    EXPECT_EQ((std::vector<int>{0, 4}), ListOf(pItems->GetItems(edge, &paiEdgePolygons)));
    EXPECT_EQ((std::vector<int>{0, 1}), ListOf(paiEdgePolygons));
    // Removing edge 0 must also remove the polygon at the same position, or edge 4 would be paired
    // with polygon 0.
    EXPECT_TRUE(f.pPart->DeleteHighlightItems(edge, Ints({0}), Ints({})));
    EXPECT_EQ((std::vector<int>{4}), ListOf(pItems->GetItems(edge, &paiEdgePolygons)));
    EXPECT_EQ((std::vector<int>{1}), ListOf(paiEdgePolygons));

    EXPECT_TRUE(f.pPart->DeleteHighlightItems(KR_ITEM_ELEMENT_NODE, Ints({1}), Ints({2})));
    EXPECT_TRUE(ListOf(pItems->GetItems(KR_ITEM_ELEMENT_NODE, nullptr)).empty());
    EXPECT_TRUE(ListOf(pItems->GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)).empty());
    // A whole part has no list to delete from, so the answer is false even though the container
    // exists by now.
    EXPECT_FALSE(f.pPart->DeleteHighlightItems(KR_ITEM_PART, Ints({0}), Ints({})));

    ExpectAssertMessage([&] { f.pPart->AddHighlightItems(static_cast<KRItemType>(6), Ints({0}), Ints({})); },
                        "Unhandled item type");
    // The assertion leaves earlier highlights alone: node 4 and edge 4 are still there.
    EXPECT_TRUE(pItems->HasItems());
    f.pPart->DeleteAllHighlightItems();
    EXPECT_FALSE(pItems->HasItems());
}

namespace {

// The lists as a plain linear scan keeps them: the lookup sets beside them
// must give the same lists, order and counts in any sequence of calls.
struct LinearHighlightList
{
    // Both vectors always have the same length, and second[k] belongs to items[k]. For the other
    // kinds the second value carries no meaning.
    std::vector<int> items;
    std::vector<int> second; // edge polygon (kind 3), local node (kind 5)

    // Returns the first matching position or -1. Only kind 5 compares the second value; an edge is
    // identified by its index alone.
    int Find(int iType, int iItem, int iSub) const
    {
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k] == iItem && (iType != 5 || second[k] == iSub))
                return static_cast<int>(k);
        return -1;
    }
    // Returns the number of accepted entries, which can exceed the number of new ones: a repeated
    // item counts again for all kinds but 5. With iLimit 6, nodes 4, 4, -1, 6 store one item and
    // return 2.
    int Add(int iType, const std::vector<int>& aiItems, const std::vector<int>& aiSubs, int iLimit,
            const std::function<int(int)>& polygonOfEdge)
    {
        int iCount = 0;
        for (size_t i = 0; i < aiItems.size(); ++i)
        {
            const int iItem = aiItems[i];
            if (iItem < 0 || iItem >= iLimit)
                continue;
            const int iSub = iType == 5 ? aiSubs[i] : 0;
            if (Find(iType, iItem, iSub) < 0)
            {
                // An edge without a polygon is neither stored nor counted. The polygon is looked
                // up only for edges not in the list yet.
                const int iSecond = iType == 3 ? polygonOfEdge(iItem) : iSub;
                if (iSecond == -1)
                    continue;
                items.push_back(iItem);
                second.push_back(iSecond);
            }
            else if (iType == 5)
                continue;
            ++iCount;
        }
        return iCount;
    }
    void Delete(int iType, const std::vector<int>& aiItems, const std::vector<int>& aiSubs)
    {
        for (size_t i = 0; i < aiItems.size(); ++i)
        {
            // Each request removes one entry, the first match. This matters because direct edits
            // can put the same item into the list twice.
            const int iPos = Find(iType, aiItems[i], iType == 5 ? aiSubs[i] : 0);
            if (iPos < 0)
                continue;
            // Erasing keeps the order of the rest. Moving the last entry into the gap would give a
            // different list from the one expected of the part.
            items.erase(items.begin() + iPos);
            second.erase(second.begin() + iPos);
        }
    }
};

} // namespace

TEST(PartItems, HighlightItemsFollowTheLinearListsInRandomSequences)
{
    ItemsPartFixture f;
    const std::function<int(int)> polygonOfEdge = [&](int iEdge) { return f.pPart->GetPolygonFromEdgeIndex(iEdge); };
    // A fixed seed repeats the same sequence on each run, so a failing step can be found again by
    // its traced kind and step number.
    std::mt19937 rng(48);
    for (int iType = 1; iType <= 5; ++iType)
    {
        SCOPED_TRACE(iType);
        const KRItemType eType = static_cast<KRItemType>(iType);
        // The first index out of range for each kind. Kinds 4 and 5 both count elements, since an
        // element node is listed under its element.
        const int iLimit = iType == 1   ? f.pPart->GetNumNodes()
                           : iType == 2 ? f.pPart->GetNumPolygons()
                           : iType == 3 ? f.pPart->GetNumConnects()
                                        : f.pPart->GetNumElements();
        f.pPart->DeleteAllHighlightItems();
        // The empty add is there to create the container. A first step that deletes would
        // otherwise leave it null and stop the test at the check below.
        f.pPart->AddHighlightItems(eType, Ints({}), Ints({}));
        LinearHighlightList expected;
        auto randomBatch = [&](std::vector<int>* paiItems, std::vector<int>* paiSubs) {
            const int n = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int k = 0; k < n; ++k)
            {
                // The range includes -1 and iLimit, one invalid index at each end, so the bounds
                // checks are exercised as well.
                paiItems->push_back(std::uniform_int_distribution<int>(-1, iLimit)(rng));
                paiSubs->push_back(std::uniform_int_distribution<int>(0, 2)(rng));
            }
        };
        for (int iStep = 0; iStep < 400; ++iStep)
        {
            SCOPED_TRACE(iStep);
            std::vector<int> aiItems, aiSubs;
            randomBatch(&aiItems, &aiSubs);
            // Of 20 equally likely values, 0 to 10 add, 11 to 16 delete, 17 and 18 edit the lists
            // directly and 19 clears them. Adds outweigh deletes, so the lists have entries to
            // work on.
            const int iOp = std::uniform_int_distribution<int>(0, 19)(rng);
            if (iOp < 11)
            {
                // This one statement changes both the model and the part, and compares the counts
                // they return.
                EXPECT_EQ(expected.Add(iType, aiItems, aiSubs, iLimit, polygonOfEdge),
                          f.pPart->AddHighlightItems(eType, Ints(aiItems), Ints(aiSubs)));
            }
            else if (iOp < 17)
            {
                expected.Delete(iType, aiItems, aiSubs);
                // The return value is not compared; the effect shows in the list comparison at the
                // end of the step.
                f.pPart->DeleteHighlightItems(eType, Ints(aiItems), Ints(aiSubs));
            }
            else if (iOp < 19 && f.pPart->GetHighlightItems())
            {
                // A caller edits the list through the writable accessors.
                KRPartHighlightItems* pItems = const_cast<KRPartHighlightItems*>(f.pPart->GetHighlightItems());
                // Always a valid index, but possibly one already in the list. The part must then
                // cope with duplicates that its own add would not store.
                const int iItem = std::uniform_int_distribution<int>(0, iLimit - 1)(rng);
                const int iSecond = iType == 3 ? polygonOfEdge(iItem) : aiSubs.empty() ? 0 : aiSubs[0];
                // Skips the step before either side has been changed, so the two still agree.
                if (iType == 3 && iSecond == -1)
                    continue;
                KRIntArray* paiEdgePolygons = nullptr;
                // The second list has to grow together with the first for edges and element nodes,
                // because entries are paired by position.
                pItems->GetItems(eType, iType == 3 ? &paiEdgePolygons : nullptr)->AddGrow(iItem);
                if (iType == 3)
                    paiEdgePolygons->AddGrow(iSecond);
                if (iType == 5)
                    pItems->GetItemsSubIndex(eType)->AddGrow(iSecond);
                expected.items.push_back(iItem);
                expected.second.push_back(iSecond);
            }
            else
            {
                // Also runs for values 17 and 18 if the part has no container to edit.
                f.pPart->DeleteAllHighlightItems();
                expected = LinearHighlightList();
            }
            const KRPartHighlightItems* pItems = f.pPart->GetHighlightItems();
            ASSERT_NE(nullptr, pItems);
            const KRIntArray* paiEdgePolygons = nullptr;
            // Compares the order as well as the content, so the part must append at the end and
            // keep the sequence when it deletes.
            EXPECT_EQ(expected.items, ListOf(pItems->GetItems(eType, iType == 3 ? &paiEdgePolygons : nullptr)));
            if (iType == 3)
            {
                EXPECT_EQ(expected.second, ListOf(paiEdgePolygons));
            }
            if (iType == 5)
            {
                EXPECT_EQ(expected.second, ListOf(pItems->GetItemsSubIndex(eType)));
            }
        }
    }
}

TEST(PartItems, HighlightPointsMatchWithinToleranceButDeleteExactly)
{
    ItemsPartFixture f;
    KRVectorArray points;
    points.AddGrow(KRVector(1, 2, 3));
    EXPECT_EQ(1, f.pPart->AddHighlight3DCoordinates(points));
    KRVectorArray near;
    // Differs from 3 only in the last bits of a double: another number, but well within the
    // tolerance used when adding. The add therefore sees the point as present and returns 0.
    near.AddGrow(KRVector(1, 2, 3.000000000000001));
    EXPECT_EQ(0, f.pPart->AddHighlight3DCoordinates(near));
    // True does not mean that a point was removed: the count stays 1, because deleting needs
    // exactly equal coordinates.
    EXPECT_TRUE(f.pPart->DeleteHighlight3DCoordinates(near));
    EXPECT_EQ(1, f.pPart->GetHighlightItems()->Get3DCoordinates()->GetNumItems());
    EXPECT_TRUE(f.pPart->DeleteHighlight3DCoordinates(points));
    EXPECT_FALSE(f.pPart->GetHighlightItems()->HasItems());
}
