#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KRODataFEMElements.h"
#include "KRODataFEMPart.h"
#include "KRODataScalarResult.h"
#include "KROFrame.h"
#include "KROFrameSet.h"
#include "KROIntArray.h"
#include "KROMatrix4.h"
#include "KRONodes.h"
#include "KROPart.h"
#include "KROPartHighlightItems.h"
#include "KROPartResults.h"
#include "KRORealArray.h"
#include "KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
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

        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {5, 5, 5}};
        nodes->SetNumNodes(6);
        for (int i = 0; i < 6; ++i) nodes->Set(i, positions[i]);
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1);
        pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1);
        pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1);
        dataPart->SetElements(pElements);
        dataPart->SetID(id.iID);
        pPart->SetDataPart(dataPart.p());
        if (!bWithPolygons)
            return;
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        ifs->setTriangleIndices(ItemsUIntArray({0, 1, 2, 0, 2, 3}), 3);
        ifs->trianglesVertexOrigIndices = ItemsUIntArray({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = ItemsUIntArray({0, 1});
        ifs->linesIndices = ItemsUIntArray({0, 1});
        ifs->linesVertexOrigIndices = ItemsUIntArray({3, 4});
        ifs->linesSourceElementIndices = ItemsUIntArray({2});
        pPart->SetVizDataIFS(ifs.p());
    }
    KRPartItem Item(int iItem, unsigned char ucSub = KRPartItem::NO_SUB_ITEM) const { return KRPartItem(id, iItem, ucSub); }
    void Translate(double x, double y, double z)
    {
        KRMatrix4 m;
        m.LoadIdentity();
        m.Translate(x, y, z);
        pPart->SetPartTransformationMatrix(&m);
    }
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
        KRVector position(-7, -7, -7);
        const bool found =
            f.pPart->GetItemPosition(static_cast<KRItemType>(c.type), f.Item(c.item, c.sub), nullptr, &position);
        ASSERT_EQ(c.found, found);
        if (found) ExpectNear(c.position, position);
    }
    // A node takes an offset before the transformation.
    const KRVector offset(1, 0, 0);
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
    ASSERT_TRUE(f.pPart->ComputeItemOffsetFromGlobalCoordinate(KR_ITEM_PART, f.Item(-1), global, &computed));
    ExpectNear({4, -1, -3}, computed);
    ASSERT_TRUE(f.pPart->GetItemPosition(KR_ITEM_PART, f.Item(-1), &computed, &position));
    ExpectNear(global, position);

    EXPECT_FALSE(f.pPart->ComputeItemOffsetFromGlobalCoordinate(KR_ITEM_NODE, f.Item(3), global, &computed));
    EXPECT_TRUE(computed.IsUndefined());
}

TEST(PartItems, BoundaryPositionRefusesOffsetsOnElementsAndParts)
{
    ItemsPartFixture f;
    KRVector position;
    const KRVector offset(1, 0, 0);
    ExpectAssertMessage([&] { f.pPart->GetItemBoundaryPosition(KR_ITEM_PART, f.Item(-1), {}, &offset, &position); },
                        "Not implemented");
    ASSERT_TRUE(f.pPart->GetItemBoundaryPosition(KR_ITEM_NODE, f.Item(2), {9, 9, 9}, &offset, &position));
    ExpectNear({2, 1, 0}, position);
}

TEST(PartItems, ScalarValuesOfNodesElementsAndElementNodes)
{
    ItemsPartFixture f;
    double value = 0.0;
    bool derived = true;
    EXPECT_FALSE(f.pPart->GetItemScalarValue(KR_ITEM_NODE, f.Item(0), &value, &derived));
    EXPECT_EQ(DBL_MAX, value);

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
        derived = !c.derived;
        EXPECT_EQ(c.defined, f.pPart->GetItemScalarValue(static_cast<KRItemType>(c.type), f.Item(c.item, c.sub), &value, &derived));
        if (!c.defined) continue;
        EXPECT_DOUBLE_EQ(c.value, value);
        EXPECT_EQ(c.derived, derived);
    }
}

TEST(PartItems, HighlightItemsAreTakenOnceAndCountedByKind)
{
    ItemsPartFixture f;
    EXPECT_FALSE(f.pPart->DeleteHighlightItems(KR_ITEM_NODE, Ints({4}), Ints({})));
    EXPECT_EQ(nullptr, f.pPart->GetHighlightItems());

    // A node twice: kept once, counted twice.
    EXPECT_EQ(2, f.pPart->AddHighlightItems(KR_ITEM_NODE, Ints({4, 4, -1, 6}), Ints({})));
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
    EXPECT_EQ(2, f.pPart->AddHighlightItems(edge, Ints({0, 4}), Ints({})));
    EXPECT_EQ(0, f.pPart->AddHighlightItems(edge, Ints({7, f.pPart->GetNumConnects()}), Ints({})));
    EXPECT_EQ((std::vector<int>{0, 4}), ListOf(pItems->GetItems(edge, &paiEdgePolygons)));
    EXPECT_EQ((std::vector<int>{0, 1}), ListOf(paiEdgePolygons));
    EXPECT_TRUE(f.pPart->DeleteHighlightItems(edge, Ints({0}), Ints({})));
    EXPECT_EQ((std::vector<int>{4}), ListOf(pItems->GetItems(edge, &paiEdgePolygons)));
    EXPECT_EQ((std::vector<int>{1}), ListOf(paiEdgePolygons));

    EXPECT_TRUE(f.pPart->DeleteHighlightItems(KR_ITEM_ELEMENT_NODE, Ints({1}), Ints({2})));
    EXPECT_TRUE(ListOf(pItems->GetItems(KR_ITEM_ELEMENT_NODE, nullptr)).empty());
    EXPECT_TRUE(ListOf(pItems->GetItemsSubIndex(KR_ITEM_ELEMENT_NODE)).empty());
    EXPECT_FALSE(f.pPart->DeleteHighlightItems(KR_ITEM_PART, Ints({0}), Ints({})));

    ExpectAssertMessage([&] { f.pPart->AddHighlightItems(static_cast<KRItemType>(6), Ints({0}), Ints({})); },
                        "Unhandled item type");
    EXPECT_TRUE(pItems->HasItems());
    f.pPart->DeleteAllHighlightItems();
    EXPECT_FALSE(pItems->HasItems());
}

TEST(PartItems, HighlightPointsMatchWithinToleranceButDeleteExactly)
{
    ItemsPartFixture f;
    KRVectorArray points;
    points.AddGrow(KRVector(1, 2, 3));
    EXPECT_EQ(1, f.pPart->AddHighlight3DCoordinates(points));
    KRVectorArray near;
    near.AddGrow(KRVector(1, 2, 3.000000000000001));
    EXPECT_EQ(0, f.pPart->AddHighlight3DCoordinates(near));
    EXPECT_TRUE(f.pPart->DeleteHighlight3DCoordinates(near));
    EXPECT_EQ(1, f.pPart->GetHighlightItems()->Get3DCoordinates()->GetNumItems());
    EXPECT_TRUE(f.pPart->DeleteHighlight3DCoordinates(points));
    EXPECT_FALSE(f.pPart->GetHighlightItems()->HasItems());
}
