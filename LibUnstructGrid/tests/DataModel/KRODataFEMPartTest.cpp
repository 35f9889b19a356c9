/*
 * Checks how a part stores its content, counts changes to it, hands out element and node records
 * and keeps its search tree up to date. Tests build a small part through support helpers, change
 * it through the part or behind its back, and read the result through the getters. The tree tests
 * share one device: a mark written into the current tree shows after the next build call whether
 * that tree was kept or replaced. Misuse is tested twice in places, first for the assertion with
 * its condition text, then with assertions passed over for the fallback result.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROAABBFEMElementsTree.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "Foundation/KROElement.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONode.h"
#include "Foundation/KRONodes.h"
#include "LogTestSupport.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"
#include "ResultTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// A null array gives an empty vector, because the pointer is tested in the loop condition, so a
// caller can compare the result with expected values without a null test of its own.
std::vector<int> Values(const KRIntArray* paiValues)
{
    std::vector<int> values;
    for (int i = 0; paiValues && i < paiValues->GetNumItems(); ++i)
        values.push_back(paiValues->Get(i));
    return values;
}

// One quad over four nodes at (i, 0, 0), with node ids 10, 20, 30, 40 when
// asked for.
struct QuadPart
{
    // The block and the nodes must exist before MakePart gets their plain pointers. Each node's x
    // equals its index, so a position tells which node was fetched: x 2.0 can only be node 2.
    explicit QuadPart(bool bWithIDs)
    {
        block = krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}});
        nodes = krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
                                  bWithIDs ? std::vector<int>{10, 20, 30, 40} : std::vector<int>{});
        part = krtest::MakePart(5, block.p(), nodes.p());
    }
    // The test's own references let it change the content without going through the part, as the
    // forged index test does with block->SetElementNode.
    zvl::ref<KRDataFEMElements> block;
    zvl::ref<KRNodes> nodes;
    zvl::ref<KRDataFEMPart> part;
};

// Unset IDs are -1 and versions start at 0, so the first content set later gives version 1.
TEST(KRDataFEMPart, NewPartIsEmpty)
{
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    EXPECT_EQ(part->GetID(), -1);
    EXPECT_EQ(part->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(part->GetElements(), nullptr);
    EXPECT_EQ(part->GetNodes(), nullptr);
    EXPECT_EQ(part->GetIFS(), nullptr);
    EXPECT_EQ(part->GetNumElements(), 0);
    EXPECT_EQ(part->GetNumNodes(), 0);
    EXPECT_EQ(part->GetTransformationMatrix(), nullptr);
    EXPECT_EQ(part->GetNodeVersion(), 0);
    EXPECT_EQ(part->GetElementVersion(), 0);
    EXPECT_EQ(part->GetIFSVersion(), 0);
    const KRPartInterfaceInfo info = part->GetInterfaceInfo();
    for (int iField : {info.iElementBlockID, info.iIFSBlockID, info.iNodeBlockID, info.iSpare1, info.iSpare2})
        EXPECT_EQ(iField, -1);
}

TEST(KRDataFEMPart, IdIsNotNegative)
{
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    part->SetID(4);
    // The rejected value must not be stored: the ID set before stays 4. Since the condition is iID
    // >= 0, the initial -1 cannot be set again through this setter either.
    ExpectAssert([&] { part->SetID(-2); }, "iID >= 0");
    EXPECT_EQ(part->GetID(), 4);
}

// The three kinds of content, each set through its setter and counted by its
// own version.
struct ContentCase
{
    const char* pszName;
    std::function<KRRefCountClass*()> make;
    // The setter gets a base pointer and casts it back with an unchecked static_cast, so it may
    // only be given objects that make of the same case returned.
    std::function<void(KRDataFEMPart&, KRRefCountClass*)> set;
    std::function<const KRRefCountClass*(const KRDataFEMPart&)> get;
    std::function<int(const KRDataFEMPart&)> version;
};

std::vector<ContentCase> ContentCases()
{
    // Each make returns a bare new object; the zvl::ref that receives it in the test holds its
    // first reference. A further kind of content needs only another entry here.
    return {
            {"elements", [] { return new KRDataFEMElements; },
             [](KRDataFEMPart& p, KRRefCountClass* o) { p.SetElements(static_cast<KRDataFEMElements*>(o)); },
             [](const KRDataFEMPart& p) { return p.GetElements(); },
             [](const KRDataFEMPart& p) { return p.GetElementVersion(); }},
            {"nodes", [] { return new KRNodes(false, false); },
             [](KRDataFEMPart& p, KRRefCountClass* o) { p.SetNodes(static_cast<KRNodes*>(o)); },
             [](const KRDataFEMPart& p) { return p.GetNodes(); },
             [](const KRDataFEMPart& p) { return p.GetNodeVersion(); }},
            {"face set", [] { return new KRIFS; },
             [](KRDataFEMPart& p, KRRefCountClass* o) { p.SetIFS(static_cast<KRIFS*>(o)); },
             [](const KRDataFEMPart& p) { return p.GetIFS(); },
             [](const KRDataFEMPart& p) { return p.GetIFSVersion(); }},
    };
}

TEST(KRDataFEMPart, SettingContentReferencesItAndRaisesItsVersionEveryTime)
{
    for (const ContentCase& c : ContentCases())
    {
        SCOPED_TRACE(c.pszName);
        zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
        zvl::ref<KRRefCountClass> first(c.make());
        zvl::ref<KRRefCountClass> second(c.make());

        c.set(*part, first.p());
        EXPECT_EQ(c.get(*part), first.p());
        // One reference is the test's, the other the part's. The counts below all include the
        // test's own, so 1 means that the part has let go.
        EXPECT_EQ(first->refCount(), 2);
        EXPECT_EQ(c.version(*part), 1);

        c.set(*part, first.p());   // the same object again: same count, new version
        // The version counts calls of the setter, not changes of the pointer, while the reference
        // count must not grow with a repeated set.
        EXPECT_EQ(first->refCount(), 2);
        EXPECT_EQ(c.version(*part), 2);

        c.set(*part, second.p());
        EXPECT_EQ(first->refCount(), 1);
        EXPECT_EQ(second->refCount(), 2);
        EXPECT_EQ(c.version(*part), 3);

        // Null is valid content: it releases the old object and counts as a change like any other,
        // from version 3 to 4.
        c.set(*part, nullptr);
        EXPECT_EQ(c.get(*part), nullptr);
        EXPECT_EQ(second->refCount(), 1);
        EXPECT_EQ(c.version(*part), 4);

        // The part needs content again before it is destroyed, otherwise the last check would hold
        // without any release: the count goes from 1 to 2 and back to 1.
        c.set(*part, second.p());
        part = nullptr;   // the destroyed part lets go of its content
        EXPECT_EQ(second->refCount(), 1);
    }
}

TEST(KRDataFEMPart, VersionsCanBeOverwritten)
{
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    // Three different start values show a setter or an increment that touches the wrong counter:
    // 7, 8 and 9 must become 8, 9 and 10, each in its own place.
    part->SetNodeVersion(7);
    part->SetElementVersion(8);
    part->SetIFSVersion(9);
    part->IncreaseNodeVersion();
    part->IncreaseElementVersion();
    part->IncreaseIFSVersion();
    EXPECT_EQ(part->GetNodeVersion(), 8);
    EXPECT_EQ(part->GetElementVersion(), 9);
    EXPECT_EQ(part->GetIFSVersion(), 10);
}

TEST(KRDataFEMPart, TransformationIsCreatedOnceAndCopied)
{
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    KRMatrix4 m;
    m.LoadIdentity();
    m.v[12] = 5.0;
    part->SetTransformationMatrix(m);
    // The pointer is held across the second set on purpose. It must stay valid and show the new
    // value, so code that keeps it sees later transformations without asking again.
    const KRMatrix4* pMatrix = part->GetTransformationMatrix();
    ASSERT_NE(pMatrix, nullptr);
    EXPECT_EQ(pMatrix->v[12], 5.0);
    m.v[12] = 6.0;
    part->SetTransformationMatrix(m);
    EXPECT_EQ(part->GetTransformationMatrix(), pMatrix);   // the part's own matrix, overwritten
    EXPECT_EQ(pMatrix->v[12], 6.0);
}

TEST(KRDataFEMPart, InterfaceInfoIsStoredByValue)
{
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    KRPartInterfaceInfo info;
    info.iElementBlockID = 3;
    info.iNodeBlockID = 4;
    part->SetInterfaceInfo(info);
    // Changing the local record after the call must not reach the part, which still answers 3. The
    // block ID never assigned here keeps its default of -1.
    info.iElementBlockID = 99;
    EXPECT_EQ(part->GetInterfaceInfo().iElementBlockID, 3);
    EXPECT_EQ(part->GetInterfaceInfo().iIFSBlockID, -1);
    EXPECT_EQ(part->GetInterfaceInfo().iNodeBlockID, 4);
}

TEST(KRDataFEMPart, OwnerLookupsNeedAnOwner)
{
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(3, nullptr, nullptr));
    // The combined ID is available without an owner and has -1 as its geometry half, whereas the
    // two lookups below assert.
    EXPECT_EQ(part->GetPartID(), KRPartID(-1, 3));
    ExpectAssert([&] { part->GetGeometryID(); }, "m_pParentGeometry");
    ExpectAssert([&] { part->GetFEMGeoPartIndex(); }, "m_pParentGeometry");
    {
        // With assertions passed over, both lookups must come back with -1 instead of following
        // the null owner. The inner scope ends this mode before the rest of the test.
        krtest::ContinueOnAssert cont;
        EXPECT_EQ(part->GetGeometryID(), -1);
        EXPECT_EQ(part->GetFEMGeoPartIndex(), -1);
    }

    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(12);
    // The null entry takes slot 0, so the part lands at index 1. The index lookup therefore has to
    // step over an empty slot, and a constant 0 would not pass.
    geometry->AddPart(nullptr);
    geometry->AddPart(part.p());
    EXPECT_EQ(part->GetOwnerGeometry(), geometry.p());
    EXPECT_EQ(part->GetPartID(), KRPartID(12, 3));
    EXPECT_EQ(part->GetGeometryID(), 12);
    EXPECT_EQ(part->GetFEMGeoPartIndex(), 1);
}

TEST(KRDataFEMPart, ElementRecordHoldsNodeIndicesIdsOrNodes)
{
    QuadPart quad(true);
    // One record is reused for all four calls, so each call must also clear what the one before
    // left: connects are null once nodes are asked for, and nodes are null when only IDs are.
    KRElement element;
    ASSERT_TRUE(quad.part->GetElement(0, &element, false, false));
    EXPECT_EQ(element.GetType(), KRFEM_QUADS);
    EXPECT_EQ(Values(element.GetConnects()), (std::vector<int>{0, 1, 2, 3}));

    ASSERT_TRUE(quad.part->GetElement(0, &element, true, false));
    EXPECT_EQ(Values(element.GetConnects()), (std::vector<int>{10, 20, 30, 40}));

    // Both flags: only the id conversion.
    ASSERT_TRUE(quad.part->GetElement(0, &element, true, true));
    EXPECT_EQ(Values(element.GetConnects()), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(element.GetNodes(), nullptr);

    // Only the last flag set: the record carries node objects in place of connects, in corner
    // order, so entry 2 is node 2 with x 2.0 and entry 3 has ID 40.
    ASSERT_TRUE(quad.part->GetElement(0, &element, false, true));
    EXPECT_EQ(element.GetConnects(), nullptr);
    ASSERT_NE(element.GetNodes(), nullptr);
    EXPECT_EQ(element.GetNodes()[2].GetPos().x, 2.0);
    EXPECT_EQ(element.GetNodes()[3].GetID(), 40);
}

TEST(KRDataFEMPart, NodeIdsOfNodesWithoutIdsAreMinusOne)
{
    QuadPart quad(false);
    KRElement element;
    ASSERT_TRUE(quad.part->GetElement(0, &element, true, false));
    // The conversion still yields one entry per corner when the nodes have no IDs, so the corner
    // count stays right and each entry is -1.
    EXPECT_EQ(Values(element.GetConnects()), (std::vector<int>{-1, -1, -1, -1}));
}

// Connectivity from a file may name a node the part lacks: that entry gets no
// id and no position, and nothing outside the node arrays is read.
TEST(KRDataFEMPart, ForgedNodeIndexGivesNoIdAndNoPosition)
{
    QuadPart quad(true);
    // Corner 2 of element 0 now names node 77, while the part has nodes 0 to 3. The bad corner
    // keeps its place in the record, so the corners after it do not shift.
    quad.block->SetElementNode(0, 2, 77);
    KRElement element;
    ASSERT_TRUE(quad.part->GetElement(0, &element, true, false));
    EXPECT_EQ(Values(element.GetConnects()), (std::vector<int>{10, 20, -1, 40}));
    ASSERT_TRUE(quad.part->GetElement(0, &element, false, true));
    EXPECT_TRUE(element.GetNodes()[2].GetPos().IsUndefined());
    EXPECT_EQ(element.GetNodes()[2].GetID(), -1);
}

TEST(KRDataFEMPart, RecordsNeedContentAndSayWhyAtDebugLevel)
{
    // The capture has to exist before the calls that log. Expected messages are compared as whole
    // strings in call order, so rewording one in the class means changing it here.
    logtest::CaptureAllLevels capture("qln.zvl.unstruct");
    zvl::ref<KRDataFEMElements> block(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}}));
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, block.p(), nullptr));
    KRElement element;
    KRNode node;
    // The block is there but the nodes are not: an element record needs both, even when only
    // indices are asked for.
    EXPECT_FALSE(part->GetElement(0, &element, false, false));
    EXPECT_FALSE(part->GetNode(0, &node));
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"No elements or nodes available", "No nodes available"}));
}

TEST(KRDataFEMPart, NodeRecordAndBadIndices)
{
    QuadPart quad(true);
    KRNode node;
    ASSERT_TRUE(quad.part->GetNode(1, &node));
    EXPECT_EQ(node.GetPos().x, 1.0);
    EXPECT_EQ(node.GetID(), 20);
    // Index 4 is the first one past the four nodes, and index 1 below is the first past the single
    // element, so both checks sit right at the upper limit.
    ExpectAssert([&] { static_cast<void>(quad.part->GetNode(4, &node)); }, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    ExpectAssert([&] { static_cast<void>(quad.part->GetNode(0, nullptr)); }, "pNode");
    KRElement element;
    ExpectAssert([&] { static_cast<void>(quad.part->GetElement(1, &element, false, false)); },
                 "(iIndex >= 0) && (iIndex < GetNumElements())");
    krtest::ContinueOnAssert cont;
    // The lower limit, with the assertion passed over: the call must return false and not go on to
    // read element -1.
    EXPECT_FALSE(quad.part->GetElement(-1, &element, false, false));
}

// The element of the two hexes that the part's tree finds at a point; -1
// for none.
int TreeElementAt(KRDataFEMPart& part, const KRVector& point)
{
    // The result of the search is dropped and the start value stands for a miss. The part must
    // have a tree, as the pointer is used without a test.
    int iElement = -1;
    static_cast<void>(part.GetSearchTree()->FindElement(point, &iElement, KR_REAL_TOLERANCE));
    return iElement;
}

// A tree the part keeps carries the mark; a new one has the default group
// limit.
constexpr int kKeptMark = 99;

void MarkTree(KRDataFEMPart& part)
{
    // Must be called after a build, and the mark must differ from the default limit, or a new tree
    // would pass for a kept one.
    part.GetSearchTree()->SetGroupNodeLimit(kKeptMark);
}

bool TreeWasKept(const KRDataFEMPart& part)
{
    // Comparing tree addresses would not do: a new tree may be allocated where the deleted one
    // was.
    return part.GetSearchTree()->GetGroupNodeLimit() == kKeptMark;
}

TEST(KRDataFEMPart, SearchTreeIsBuiltOnceWhileNothingChanges)
{
    krtest::TwoHexes hexes;
    // Making the part builds no tree; that takes a call of CreateSearchTree, which returns true
    // both when it builds and when it keeps the present tree.
    EXPECT_EQ(hexes.part->GetSearchTree(), nullptr);
    EXPECT_TRUE(hexes.part->CreateSearchTree(hexes.nodes.p()));
    ASSERT_NE(hexes.part->GetSearchTree(), nullptr);
    EXPECT_EQ(TreeElementAt(*hexes.part, KRVector(1.5, 0.5, 0.5)), 1);
    MarkTree(*hexes.part);
    EXPECT_TRUE(hexes.part->CreateSearchTree(hexes.nodes.p()));
    EXPECT_TRUE(TreeWasKept(*hexes.part));
}

TEST(KRDataFEMPart, SearchTreeIsRebuiltAfterAnyChange)
{
    struct Case
    {
        const char* pszName;
        // Changes the part; returns the node array to build over next.
        KRNodes* (*change)(krtest::TwoHexes&);
    };
    // The first two cases set the same object again: nothing differs, but the part's version
    // rises, and that alone must cause a rebuild. The last two leave the part's counters alone, so
    // the change has to be noticed from the node array or the block.
    const Case cases[] = {
            {"nodes set again", [](krtest::TwoHexes& h) { h.part->SetNodes(h.nodes.p()); return h.nodes.p(); }},
            {"elements set again", [](krtest::TwoHexes& h) { h.part->SetElements(h.block.p()); return h.nodes.p(); }},
            {"geometry displaced",
             [](krtest::TwoHexes& h) {
                 h.nodes->DisplaceNodes(KRVector(10, 0, 0));
                 h.part->IncreaseNodeVersion();
                 return h.nodes.p();
             }},
            {"another node array", [](krtest::TwoHexes&) { return krtest::MakeGridNodes(krtest::HexGrid{2, 1, 1}); }},
            // Pins a mended fault: the tree was kept while the part's own
            // counters matched, though the positions or the connectivity had
            // changed through the node array or the block.
            {"nodes moved through the node array",
             [](krtest::TwoHexes& h) {
                 h.nodes->DisplaceNodes(KRVector(10, 0, 0));
                 return h.nodes.p();
             }},
            {"connectivity changed through the block",
             [](krtest::TwoHexes& h) {
                 h.block->SetElementNode(0, 0, 0);
                 return h.nodes.p();
             }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A new part for each case, so neither a mark nor a raised version carries over from the
        // case before.
        krtest::TwoHexes hexes;
        hexes.part->CreateSearchTree(hexes.nodes.p());
        MarkTree(*hexes.part);
        // For the freshly made grid this is the first reference and frees it at the end of the
        // pass; for the part's own nodes it is just one more.
        zvl::ref<KRNodes> next(c.change(hexes));
        hexes.part->CreateSearchTree(next.p());
        EXPECT_FALSE(TreeWasKept(*hexes.part));
    }
}

TEST(KRDataFEMPart, RebuiltSearchTreeFindsMovedElements)
{
    krtest::TwoHexes hexes;
    hexes.part->CreateSearchTree(hexes.nodes.p());
    // The shift moves element 1 from x 1..2 to 11..12, and the part is not told. The old point
    // must then find nothing and the shifted one element 1.
    hexes.nodes->DisplaceNodes(KRVector(10, 0, 0));
    hexes.part->CreateSearchTree(hexes.nodes.p());
    EXPECT_EQ(TreeElementAt(*hexes.part, KRVector(1.5, 0.5, 0.5)), -1);
    EXPECT_EQ(TreeElementAt(*hexes.part, KRVector(11.5, 0.5, 0.5)), 1);
}

TEST(KRDataFEMPart, DeletedSearchTreeIsBuiltAgain)
{
    krtest::TwoHexes hexes;
    hexes.part->CreateSearchTree(hexes.nodes.p());
    // Nothing else changes between the two builds, so comparing versions alone would find the tree
    // up to date. The build must also see that there is no tree.
    hexes.part->DeleteSearchTree();
    EXPECT_EQ(hexes.part->GetSearchTree(), nullptr);
    hexes.part->CreateSearchTree(hexes.nodes.p());
    ASSERT_NE(hexes.part->GetSearchTree(), nullptr);
    EXPECT_EQ(TreeElementAt(*hexes.part, KRVector(0.5, 0.5, 0.5)), 0);
}

// The tree reads the block and the nodes through plain pointers: the part
// keeps both alive for it until the next build, so an old tree still
// answers after the part let go of its content.
TEST(KRDataFEMPart, SearchTreeKeepsWhatItReadsAlive)
{
    krtest::TwoHexes hexes;
    hexes.part->CreateSearchTree(hexes.nodes.p());
    // A plain pointer, so that the count can be read after the test's reference and the part's
    // content are both gone. The one reference left is the one held for the tree.
    KRDataFEMElements* pBlock = hexes.block.p();
    hexes.block = nullptr;
    hexes.part->SetElements(nullptr);
    EXPECT_EQ(pBlock->refCount(), 1);
    EXPECT_EQ(TreeElementAt(*hexes.part, KRVector(1.5, 0.5, 0.5)), 1);
}

} // namespace

TEST(KRDataFEMPart, GrahamScanOrdersCutPolygonCorners)
{
    // Corners in edge order, one point on an edge and one inside.
    const std::vector<KRVector> points = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0.5, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}};
    // The result holds indices into the input, not points. The corners come back counter-clockwise
    // about the normal: (0,0), (1,0), (1,1), (0,1), which are entries 0, 2, 1 and 4. Entry 3 lies
    // on the edge from 0 to 2 and entry 5 in the middle, so both drop out.
    const KRIntArray aiHull =
            KRDataFEMPart::GrahamScan(points.data(), static_cast<int>(points.size()), KRVector(0, 0, 1));
    std::vector<int> hull;
    for (int i = 0; i < aiHull.GetNumItems(); ++i)
        hull.push_back(aiHull.Get(i));
    EXPECT_EQ(hull, (std::vector<int>{0, 2, 1, 4}));
}
