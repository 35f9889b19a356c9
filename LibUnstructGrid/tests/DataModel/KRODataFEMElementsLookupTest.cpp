/*
 * Checks the lookup and consistency code of KRDataFEMElements against slow answers worked out
 * straight from the definitions. ScanID and ScanNode walk the ids and the connectivity directly,
 * and the tests compare them with Find, FindIndices and GetElementsFromNode after a table of
 * changes to the block. Each table row is a named function pointer applied to a freshly built
 * block, so the rows do not influence one another. Lookups are queried once before a change,
 * because only a lookup that already exists can go stale. The later tests damage small hand-made
 * blocks in one or two places and compare the result and message of CheckConsistency, and the last
 * one probes the int limit of evenly spaced starts.
 */
#include "DataModel/KRODataFEMElements.h"

#include "Foundation/KROString.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ExpectAssert;
using krtest::HexGrid;

// Four nodes for the places where any valid quad will do. It sits at namespace scope so that the
// captureless lambdas in the tables can use it.
const int kQuad[4] = {0, 1, 2, 3};

// Copies the array into a vector so that EXPECT_EQ can compare whole lists, order and repeats
// included, and print both sides when they differ.
std::vector<int> Values(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a.Get(i));
    return v;
}

// Builds the record form of an element that AddElements and SetElement take. The default id of -1
// stands for an element without an id. A failing Set is reported as a test failure, but the record
// is still returned and the test goes on.
KRElement MakeRecord(KRFEMElementType type, std::vector<int> nodes, int iID = -1)
{
    KRElement element;
    EXPECT_TRUE(element.Set(type, nodes.data(), static_cast<int>(nodes.size()), iID, -1));
    return element;
}

// The first element with the id, by the definition: a scan of the ids up to
// the element count.
int ScanID(const KRDataFEMElements& block, int iID)
{
    // The block is const here, so this reads the ids through const access. The test on
    // FindFollowsEveryIdChange also lists the writable GetIDArray as a change of its own. A null
    // array means that the block keeps no ids, and then nothing matches, not even -1.
    const KRIntArray* paiIDs = block.GetIDArray();
    if (!paiIDs)
        return -1;
    // Bounded by both counts: an id stored beyond the last element belongs to no element, and an
    // array shorter than the element count must not be read past its end.
    const int iCount = std::min(paiIDs->GetNumItems(), block.GetNumElements());
    for (int i = 0; i < iCount; ++i)
        if (paiIDs->Get(i) == iID)
            return i;
    return -1;
}

// The elements listing the node, by the definition: each element's run from
// its start to the next start, once per entry.
std::vector<int> ScanNode(const KRDataFEMElements& block, int iNode)
{
    // Elements are visited in ascending order, so the result is sorted, and the lookup has to
    // deliver the same order to compare equal.
    std::vector<int> found;
    const int n = block.GetNumElements();
    const int m = block.GetNumElementNodes();
    for (int e = 0; e < n; ++e)
    {
        const int iStart = block.GetElementStart(e);
        // The last element has no next start, so its run ends with the connectivity. In the strip
        // from MakeStrip the runs are [0, 4), [4, 8), [8, 12) and [12, 15).
        const int iEnd = e + 1 < n ? block.GetElementStart(e + 1) : m;
        // A run that starts below zero, runs backwards or leaves the connectivity counts as
        // holding no nodes. With start 1 set to 40 among 15 entries, element 0 would be [0, 40)
        // and element 1 [40, 8), so both are skipped and elements 2 and 3 still answer.
        if (iStart < 0 || iEnd < iStart || iEnd > m)
            continue;
        // There is no break after a hit, so an element that repeats a node is listed repeatedly.
        // An element with nodes 8, 8, 8, 8 appears four times for node 8.
        for (int k = iStart; k < iEnd; ++k)
            if (block.GetElementNode(k) == iNode)
                found.push_back(e);
    }
    return found;
}

// The query has to succeed for nodes that no element lists as well, and even for -1; such nodes
// give true with an empty list.
std::vector<int> AroundNode(const KRDataFEMElements& block, int iNode)
{
    KRIntArray aiFound;
    EXPECT_TRUE(block.GetElementsFromNode(iNode, &aiFound));
    return Values(aiFound);
}

// Three quads 0-1-2-3, 1-4-5-2, 4-6-7-5 with ids 10, 11, 10 and a triangle
// 5-7-8 with id 12.
KRDataFEMElements* MakeStrip()
{
    // Id 10 is given to elements 0 and 2 on purpose, so that a lookup keeping the last match
    // instead of the first is noticed. Node 5 is shared by elements 1, 2 and 3. The block is
    // returned as a raw pointer, which the callers here put straight into a BlockRef.
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    const int aiNodes[3][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};
    const int aiIDs[3] = {10, 11, 10};
    for (int e = 0; e < 3; ++e)
        EXPECT_TRUE(pBlock->AddElement(KRFEM_QUADS, aiNodes[e], 4, aiIDs[e], -1));
    const int aiTriangle[3] = {5, 7, 8};
    EXPECT_TRUE(pBlock->AddElement(KRFEM_TRIANGLES, aiTriangle, 3, 12, -1));
    return pBlock;
}

using Change = void (*)(KRDataFEMElements&);
// One row of a table of changes. Change is a plain function pointer, so the lambdas cannot capture
// anything; data they need has to be static or at namespace scope.
struct ChangeCase
{
    const char* name;
    Change change;
};

// Every change of ids drops the id lookup: after it, Find answers what a scan
// of the ids answers (the lookup is built before each change).
TEST(KRDataFEMElements, FindFollowsEveryIdChange)
{
    // Static because the lambda that uses it cannot capture a local, and because the block is
    // still queried after the lambda has returned.
    static int s_aiBuffer[4] = {};
    // Most rows move or remove an id that the lookup already knows. Setting id 12 on element 2
    // moves Find(12) from 3 to 2, and deleting element 0 moves Find(10) from 0 to 1, since the
    // second element with id 10 slides down from index 2.
    const ChangeCase cases[] = {
            {"SetElementID", [](KRDataFEMElements& b) { b.SetElementID(2, 12); }},
            {"AddElement", [](KRDataFEMElements& b) { static_cast<void>(b.AddElement(KRFEM_QUADS, kQuad, 4, 15, -1)); }},
            {"AddElement without id", [](KRDataFEMElements& b) { static_cast<void>(b.AddElement(KRFEM_QUADS, kQuad, 4, -1, -1)); }},
            {"AddElements",
             [](KRDataFEMElements& b) {
                 // Id 16 is new, while 11 is already held by element 1. The appended duplicate
                 // must not take over, so Find(11) stays 1.
                 const KRElement records[2] = {MakeRecord(KRFEM_QUADS, {0, 1, 2, 3}, 16),
                                               MakeRecord(KRFEM_QUADS, {0, 1, 2, 3}, 11)};
                 EXPECT_TRUE(b.AddElements(records, 2));
             }},
            {"SetElement", [](KRDataFEMElements& b) { static_cast<void>(b.SetElement(0, MakeRecord(KRFEM_QUADS, {3, 2, 1, 0}, 20))); }},
            {"DeleteElement", [](KRDataFEMElements& b) { b.DeleteElement(0); }},
            {"DeleteElements", [](KRDataFEMElements& b) { b.DeleteElements(0, 2); }},
            {"GetIDArray", [](KRDataFEMElements& b) { b.GetIDArray()->Set(1, 30); }},
            {"SetNumElements down", [](KRDataFEMElements& b) { b.SetNumElements(2); }},
            {"ReallocNumElementSizeArrays down", [](KRDataFEMElements& b) { b.ReallocNumElementSizeArrays(1); }},
            {"Allocate", [](KRDataFEMElements& b) {
                 // The block is rebuilt from nothing with other ids. Element 0 gets id 11 and
                 // element 1 gets id 10, so the old answers for both are swapped, and id 12 is
                 // gone.
                 static_cast<void>(b.Allocate(2, 8, false, true, false, 0, true));
                 b.SetSingleElementType(KRFEM_QUADS);
                 for (int e = 0; e < 2; ++e)
                 {
                     b.SetElementStart(e, 4 * e);
                     b.SetElementNodes(e, 4, kQuad);
                     b.SetElementID(e, 11 - e);
                 }
             }},
            {"FreeMembers", [](KRDataFEMElements& b) { b.FreeMembers(); }},
            {"CopyMembers", [](KRDataFEMElements& b) {
                 // The copied block has a single element with id 12, so Find(12) has to go from 3
                 // to 0 and ids 10 and 11 have to disappear.
                 BlockRef other(new KRDataFEMElements);
                 EXPECT_TRUE(other->AddElement(KRFEM_QUADS, kQuad, 4, 12, -1));
                 EXPECT_TRUE(b.CopyMembers(*other));
             }},
            {"SetSharedElementNodes (ids untouched)",
             [](KRDataFEMElements& b) { b.SetSharedElementNodes(s_aiBuffer, 4); }},
    };
    for (const ChangeCase& c : cases)
    {
        // A new strip for each row, so that a row starts from the same ids whatever the row before
        // did.
        BlockRef block(MakeStrip());
        // An ASSERT, since the rest of the row would prove little if the first query were already
        // wrong.
        ASSERT_EQ(0, block->Find(10));   // builds the lookup
        c.change(*block);
        const KRDataFEMElements& constBlock = *block;
        // The range covers the ids in use from 10 to 30, the -1 of elements without an id, and
        // unused values on both sides, which must give -1.
        for (int iID = -2; iID <= 32; ++iID)
            EXPECT_EQ(ScanID(constBlock, iID), constBlock.Find(iID)) << c.name << ", id " << iID;
    }
}

TEST(KRDataFEMElements, FindIndicesConvertsManyIdsFirstMatchWinning)
{
    BlockRef block(new KRDataFEMElements);
    // The ids include a duplicate, a very large value and -1, which is stored like any other id
    // once the block has an id array.
    for (int iID : {5, 7, 5, 2000000000, -1})
        EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kQuad, 4, iID, -1));
    const int aiIDs[6] = {5, 7, 2000000000, 6, -1, 5};
    // Filled with 9, which is no valid index here, so that an entry left unwritten shows up. Ids
    // that are not found must be overwritten with -1.
    int aiIndices[6] = {9, 9, 9, 9, 9, 9};
    // The return value counts the requested ids that were found, repeats included: of 5, 7,
    // 2000000000, 6, -1 and 5 only 6 is missing, which gives 5. Both requests for id 5 get element
    // 0, not element 2.
    EXPECT_EQ(5, block->FindIndices(aiIDs, 6, aiIndices));
    EXPECT_EQ((std::vector<int>{0, 1, 3, -1, 4, 0}), std::vector<int>(aiIndices, aiIndices + 6));
    // With no ids to convert, the output pointer may be null; with a count of 2 the same null
    // raises the assert below.
    EXPECT_EQ(0, block->FindIndices(aiIDs, 0, nullptr));

    // Adding an element with id -1 to an empty block creates no ids at all. Looking up -1
    // therefore finds nothing here, whereas the block above answers 4 for the same id.
    BlockRef noIDs(new KRDataFEMElements);
    EXPECT_TRUE(noIDs->AddElement(KRFEM_QUADS, kQuad, 4, -1, -1));
    EXPECT_EQ(0, noIDs->FindIndices(aiIDs, 6, aiIndices));
    EXPECT_EQ(std::vector<int>(6, -1), std::vector<int>(aiIndices, aiIndices + 6));
    EXPECT_EQ(-1, noIDs->Find(-1));

    ExpectAssert([&] { block->FindIndices(aiIDs, 2, nullptr); }, "iNumIDs == 0 || (piIDs && piIndices)");
    ExpectAssert([&] { block->FindIndices(aiIDs, -1, aiIndices); }, "iNumIDs >= 0");

    // Many ids, numbered densely and at random.
    std::mt19937 rng(3);
    // The small range gives ids close together with many duplicates among 400 elements, the large
    // one gives ids scattered over nearly the whole int range. The fixed seed keeps the run
    // repeatable.
    for (int iRange : {500, 2000000000})
    {
        BlockRef many(new KRDataFEMElements);
        std::vector<int> ids;
        for (int e = 0; e < 400; ++e)
        {
            ids.push_back(static_cast<int>(rng() % static_cast<unsigned int>(iRange)));
            EXPECT_TRUE(many->AddElement(KRFEM_QUADS, kQuad, 4, ids.back(), -1));
        }
        // The remainder of a division by iRange is at most iRange - 1, so iRange itself cannot be
        // among the drawn ids and has to come back as -1.
        ids.push_back(iRange);   // absent
        std::vector<int> indices(ids.size());
        many->FindIndices(ids.data(), static_cast<int>(ids.size()), indices.data());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ScanID(*many, ids[i]), indices[i]) << ids[i];
    }
}

// Every change of the connectivity drops the node lookup, also the changes
// that raise no version: after it, the elements around every node are what a
// scan of the runs gives (the lookup is built before each change).
TEST(KRDataFEMElements, ElementsAroundANodeFollowEveryConnectivityChange)
{
    // The connectivity of the strip with the first quad replaced by 8, 8, 8, 8. Only the first 15
    // entries are handed over, so the zeros behind them must not turn up in an answer. Node 8 then
    // gives 0, 0, 0, 0, 3.
    static int s_aiShared[19] = {8, 8, 8, 8, 1, 4, 5, 2, 4, 6, 7, 5, 5, 7, 8, 0, 0, 0, 0};
    // Some rows alter entries, others only the division into runs. Moving start 2 from 8 to 10
    // changes no entry, but element 1 then covers [4, 10) and lists node 4 twice, while element 2
    // shrinks to [10, 12). Cutting the connectivity to 13 entries leaves element 3 with node 5
    // alone.
    const ChangeCase cases[] = {
            {"SetElementNode(position)", [](KRDataFEMElements& b) { b.SetElementNode(1, 9); }},
            {"SetElementNode(element, node)", [](KRDataFEMElements& b) { b.SetElementNode(2, 0, 9); }},
            {"SetElementNodes", [](KRDataFEMElements& b) { b.SetElementNodes(1, 4, kQuad); }},
            {"SetElementStart", [](KRDataFEMElements& b) { b.SetElementStart(2, 10); }},
            {"SetElementStart forged", [](KRDataFEMElements& b) { b.SetElementStart(1, 40); }},
            {"SetSharedElementNodes", [](KRDataFEMElements& b) { b.SetSharedElementNodes(s_aiShared, 15); }},
            {"GetElementNodes()", [](KRDataFEMElements& b) { b.GetElementNodes().Set(5, 9); }},
            {"SetNumElementNodes", [](KRDataFEMElements& b) { b.SetNumElementNodes(13); }},
            {"SetNumElements", [](KRDataFEMElements& b) { b.SetNumElements(2); }},
            {"AddElement", [](KRDataFEMElements& b) { static_cast<void>(b.AddElement(KRFEM_QUADS, kQuad, 4, -1, -1)); }},
            {"AddElements", [](KRDataFEMElements& b) {
                 // Node 9 occurs nowhere in the strip, so a lookup sized for the old highest node
                 // 8 would miss it.
                 const KRElement record = MakeRecord(KRFEM_TRIANGLES, {9, 8, 7});
                 EXPECT_TRUE(b.AddElements(&record, 1));
             }},
            {"SetElement", [](KRDataFEMElements& b) { static_cast<void>(b.SetElement(1, MakeRecord(KRFEM_TRIANGLES, {9, 8, 0}))); }},
            {"DeleteElement", [](KRDataFEMElements& b) { b.DeleteElement(1); }},
            {"Allocate", [](KRDataFEMElements& b) {
                 // Shrinks the block to a single quad on nodes 0 to 3, so every node above 3 must
                 // lose its elements.
                 static_cast<void>(b.Allocate(1, 4, false, false, false, 0, true));
                 b.SetSingleElementType(KRFEM_QUADS);
                 b.SetElementStart(0, 0);
                 b.SetElementNodes(0, 4, kQuad);
             }},
            {"CopyMembers", [](KRDataFEMElements& b) {
                 BlockRef other(new KRDataFEMElements);
                 EXPECT_TRUE(other->AddElement(KRFEM_QUADS, kQuad, 4, -1, -1));
                 EXPECT_TRUE(b.CopyMembers(*other));
             }},
    };
    for (const ChangeCase& c : cases)
    {
        BlockRef block(MakeStrip());
        // Node 5 touches three elements at different positions in their runs, which checks the
        // untouched lookup before the change is applied.
        ASSERT_EQ((std::vector<int>{1, 2, 3}), AroundNode(*block, 5));   // builds the lookup
        c.change(*block);
        // Goes one below the lowest node and one above the 9 that several rows bring in, so that
        // nodes outside the lookup are queried too.
        for (int iNode = -1; iNode <= 10; ++iNode)
            EXPECT_EQ(ScanNode(*block, iNode), AroundNode(*block, iNode)) << c.name << ", node " << iNode;
    }
}

// Starts that make runs overlap (a forged file) cannot be mapped; the scan
// answers instead.
TEST(KRDataFEMElements, ElementsAroundANodeOfOverlappingRuns)
{
    BlockRef block(MakeStrip());
    block->SetElementStart(1, 0);
    block->SetElementStart(2, 12);
    // Only elements 1 and 3 keep entries: [0, 0) is empty and [12, 0) runs backwards. Entries 0 to
    // 11 belong to both of them, so one entry no longer has one owner.
    block->SetElementStart(3, 0);   // runs: [0, 0), [0, 12), [12, 0), [0, 15)
    for (int iNode = 0; iNode <= 8; ++iNode)
        EXPECT_EQ(ScanNode(*block, iNode), AroundNode(*block, iNode)) << iNode;
    KRIntArray aiFound;
    // Both remaining runs begin with 0, 1, 2, 3, so the quad and the triangle each have the edge
    // 1-2. Node 1 stands at entries 1 and 4 of both runs, yet each element is reported once.
    ASSERT_TRUE(block->GetElementsFromEdge(1, 2, &aiFound));
    EXPECT_EQ((std::vector<int>{1, 3}), Values(aiFound));
}

// The elements around an edge, checked against the definition (an edge of a
// first-order face ring of the element) on a grid numbered at random, with
// every other cell given as a polyhedron cube.
TEST(KRDataFEMElements, ElementsAroundAnEdgeMatchTheirFaces)
{
    const HexGrid grid{3, 3, 2};
    const int iNumNodes = (grid.nx + 1) * (grid.ny + 1) * (grid.nz + 1);
    // Maps grid nodes to shuffled numbers. Neighbouring nodes then no longer have neighbouring
    // numbers, so a result cannot be right merely because of the regular numbering.
    std::vector<int> renumber(static_cast<size_t>(iNumNodes));
    for (int i = 0; i < iNumNodes; ++i)
        renumber[static_cast<size_t>(i)] = i;
    std::shuffle(renumber.begin(), renumber.end(), std::mt19937(11));
    std::vector<krtest::ElementSpec> specs;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
            {
                std::vector<int> cell = grid.Cell(i, j, k);
                for (int& iNode : cell)
                    iNode = renumber[static_cast<size_t>(iNode)];
                // Cells alternate like a chessboard, so an inner edge is shared by hexahedra and
                // polyhedra, and both kinds must be found in the same query.
                specs.push_back({(i + j + k) % 2 ? KRFEM_POLYHEDRONS : KRFEM_HEXAHEDRONS, cell});
            }
    // A beam is added as element 18, behind the 18 cells. Whether it belongs to an edge is decided
    // by its surfaces, by the same rule as for the cells.
    specs.push_back({KRFEM_BEAMS, {renumber[0], renumber[1]}});
    BlockRef block(krtest::MakeMixedBlock(specs));

    auto holdsEdge = [&](int e, int a, int b) {
        // The slow definition: walk the surfaces of the element and compare each pair of
        // neighbouring ring nodes with a and b. Surfaces that cannot be given as a ring are passed
        // over.
        for (int s = 0; s < block->GetNumElementSurfaces(e); ++s)
        {
            int aiRing[300];
            int iNum = 0;
            if (!block->GetElementSurface(e, static_cast<unsigned char>(s), aiRing, 300, &iNum, true))
                continue;
            // The modulo closes the ring, so a ring of four also yields the pair 3-0. Ordering
            // both pairs by minmax makes the edge a-b equal to b-a.
            for (int i = 0; i < iNum; ++i)
                if (std::minmax(aiRing[i], aiRing[(i + 1) % iNum]) == std::minmax(a, b))
                    return true;
        }
        return false;
    };
    // Tries 48 values of a with the 10 values 0, 5, ... 45 of b. Many pairs are no edge at all,
    // and a can equal b; those must give an empty list and still return true.
    for (int a = 0; a < iNumNodes; ++a)
        for (int b = 0; b < iNumNodes; b += 5)
        {
            std::vector<int> expected;
            for (int e = 0; e < block->GetNumElements(); ++e)
                if (holdsEdge(e, a, b))
                    expected.push_back(e);
            KRIntArray aiFound;
            ASSERT_TRUE(block->GetElementsFromEdge(a, b, &aiFound));
            EXPECT_EQ(expected, Values(aiFound)) << a << "-" << b;
        }
}

// ---------------------------------------------------------------------------
// Consistency

KRDataFEMElements* MakeMixed()
{
    // Four elements with the runs [0, 8), [8, 16), [16, 20) and [20, 24). The only use of node 12,
    // the highest, is at entry 19, in the tetrahedron. The messages expected below rest on these
    // positions.
    return krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                   {KRFEM_HEXAHEDRONS, {4, 5, 6, 7, 8, 9, 10, 11}},
                                   {KRFEM_TETRAHEDRONS, {8, 9, 10, 12}},
                                   {KRFEM_QUADS, {8, 9, 10, 11}}});
}

TEST(KRDataFEMElements, ConsistencyCheckAcceptsWhatReadersBuild)
{
    BlockRef mixed(MakeMixed());
    KRString sError;
    // The node count is one more than the highest index: nodes 0 to 12 need 13. A block that
    // passes leaves the message empty, and the message pointer may be null.
    EXPECT_TRUE(mixed->CheckConsistency(13, &sError));
    EXPECT_EQ(0, sError.Length());
    BlockRef grid(krtest::MakeHexBlock(HexGrid{3, 2, 2}));
    EXPECT_TRUE(grid->CheckConsistency(4 * 3 * 3, nullptr));
    BlockRef empty(new KRDataFEMElements);
    EXPECT_TRUE(empty->CheckConsistency(0, nullptr));
}

// Each forged block fails with its first problem named; the mixed block has
// 13 nodes.
TEST(KRDataFEMElements, ConsistencyCheckNamesTheFirstProblem)
{
    // The forge function damages the block and pszProblem is a part of the message to expect; the
    // test after this one compares whole messages.
    struct Case
    {
        const char* name;
        Change forge;
        int iNumNodes;
        const char* pszProblem;
    };
    // The polyhedron rows rest on the cube having 6 faces of 4 local nodes, 24 in all. Local entry
    // 5 lies in face 1, and 8 is one past the local nodes 0 to 7. Giving face 5 five nodes needs
    // 20 + 5 = 25 entries. A seventh face length that no polyhedron claims is reported as left
    // over.
    const Case cases[] = {
            {"node beyond the nodes", [](KRDataFEMElements&) {}, 12, "entry 19 holds node 12, outside 0 .. 11"},
            {"negative node", [](KRDataFEMElements& b) { b.SetElementNode(3, -4); }, 13, "entry 3 holds node -4"},
            {"first start", [](KRDataFEMElements& b) { b.SetElementStart(0, 1); }, 13, "element 0 starts at 1"},
            {"start beyond the connectivity", [](KRDataFEMElements& b) { b.SetElementStart(2, 1000); }, 13,
             "element 1 ends at 1000"},
            {"starts running back", [](KRDataFEMElements& b) { b.SetElementStart(2, 3); }, 13, "element 1 ends at 3"},
            {"connectivity cut short", [](KRDataFEMElements& b) { b.SetNumElementNodes(22); }, 13,
             "element 3 of type 4 has 2 nodes"},
            {"unknown type", [](KRDataFEMElements& b) { b.SetElementType(3, static_cast<KRFEMElementType>(77)); }, 13,
             "element 3 has the unknown type 77"},
            {"node count of the type", [](KRDataFEMElements& b) { b.SetElementType(3, KRFEM_TRIANGLES); }, 13,
             "element 3 of type"},
            {"polyhedron index of another element",
             [](KRDataFEMElements& b) { b.SetElementPolyhedronIndices({0, 0, -1, -1}); }, 13,
             "element 1 is no polyhedron but has polyhedron 0"},
            {"polyhedron index beyond the polyhedra",
             [](KRDataFEMElements& b) { b.SetElementPolyhedronIndices({4, -1, -1, -1}); }, 13,
             "polyhedron element 0 has the polyhedron index 4"},
            {"more faces than listed", [](KRDataFEMElements& b) { b.SetPolyhedronFaceCounts({7}); }, 13,
             "more faces than the face list"},
            {"face count list of another length", [](KRDataFEMElements& b) { b.SetPolyhedronFaceCounts({6, 6}); },
             13, "face counts for 2 polyhedra"},
            {"local node beyond the element",
             [](KRDataFEMElements& b) {
                 std::vector<unsigned char> local = b.GetPolyhedronFaceLocalNodes();
                 local[5] = 8;
                 b.SetPolyhedronFaceLocalNodes(local);
             },
             13, "face 1 of polyhedron element 0 names local node 8 of 8"},
            {"face past the local nodes",
             [](KRDataFEMElements& b) {
                 std::vector<unsigned char> counts = b.GetPolyhedronFaceNodeCounts();
                 counts[5] = 5;
                 b.SetPolyhedronFaceNodeCounts(counts);
             },
             13, "face 5 of polyhedron element 0 runs past the local nodes"},
            {"faces left over",
             [](KRDataFEMElements& b) {
                 std::vector<unsigned char> counts = b.GetPolyhedronFaceNodeCounts();
                 counts.push_back(3);
                 b.SetPolyhedronFaceNodeCounts(counts);
             },
             13, "the polyhedra use 6 of 7 faces and 24 of 24 local nodes"},
    };
    for (const Case& c : cases)
    {
        BlockRef block(MakeMixed());
        c.forge(*block);
        KRString sError;
        EXPECT_FALSE(block->CheckConsistency(c.iNumNodes, &sError)) << c.name;
        // An empty message may come as a null pointer, from which a std::string must not be built.
        const char* pszError = sError.ShortChar();
        EXPECT_NE(std::string::npos, std::string(pszError ? pszError : "").find(c.pszProblem))
                << c.name << ": " << (pszError ? pszError : "");
    }

    // A polyhedron of more than 255 nodes cannot be described by its faces.
    std::vector<int> nodes(256);
    for (int i = 0; i < 256; ++i)
        nodes[static_cast<size_t>(i)] = i;
    BlockRef big(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, nodes}}));
    KRString sError;
    EXPECT_FALSE(big->CheckConsistency(256, &sError));
    EXPECT_NE(std::string::npos, std::string(sError.ShortChar()).find("has 256 nodes"));
}

// The whole message of each misfit of the starts, types, node counts and node
// indices, when the block holds one or several (the first in element order
// wins, and element problems come before node indices); blocks that fit pass
// with no message, whatever their element types and node counts.
TEST(KRDataFEMElements, ConsistencyCheckGivesTheFullMessageOfEachMisfit)
{
    // Like the case above, with the builder of the block as a further column, so that blocks of
    // one element type and of mixed types go through the same checks.
    struct Case
    {
        const char* name;
        KRDataFEMElements* (*make)();
        Change forge;
        int iNumNodes;
        const char* pszMessage; // null: the block fits
    };
    const auto mixed = []() { return MakeMixed(); };
    const auto hexes = []() { return krtest::MakeHexBlock(HexGrid{3, 2, 2}); };
    // The runs are [0, 8), [8, 10), [10, 11) and [11, 17) on nodes 0 to 8, so different node
    // counts per type, down to a single node, are accepted.
    const auto shells = []() {
        return krtest::MakeMixedBlock({{KRFEM_QUADS_8, {0, 1, 2, 3, 4, 5, 6, 7}},
                                       {KRFEM_BEAMS, {7, 8}},
                                       {KRFEM_POINTS, {8}},
                                       {KRFEM_TRIANGLES_6, {0, 2, 4, 1, 3, 5}}});
    };
    const Change none = [](KRDataFEMElements&) {};
    // The range in an end message goes from the element's own start to the connectivity length, as
    // in 8 .. 24. Moving start 5 of the hexahedra from 40 to 41 gives element 4 nine nodes and
    // element 5 seven, and only element 4 is named. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const Case cases[] = {
            {"mixed block", mixed, none, 13, nullptr},
            {"hexahedra of one type", hexes, none, 36, nullptr},
            {"shells, beams and points", shells, none, 9, nullptr},
            {"node one past the nodes", mixed, none, 12, "connectivity entry 19 holds node 12, outside 0 .. 11"},
            {"no nodes at all", mixed, none, 0, "connectivity entry 0 holds node 0, outside 0 .. -1"},
            {"negative node count", shells, none, -3, "connectivity entry 0 holds node 0, outside 0 .. -4"},
            {"negative node", mixed, [](KRDataFEMElements& b) { b.SetElementNode(3, -4); }, 13,
             "connectivity entry 3 holds node -4, outside 0 .. 12"},
            {"last entry beyond the nodes", hexes, [](KRDataFEMElements& b) { b.SetElementNode(95, 36); }, 36,
             "connectivity entry 95 holds node 36, outside 0 .. 35"},
            {"first start", mixed, [](KRDataFEMElements& b) { b.SetElementStart(0, 1); }, 13,
             "element 0 starts at 1, not at 0"},
            {"start beyond the connectivity", mixed, [](KRDataFEMElements& b) { b.SetElementStart(2, 1000); }, 13,
             "element 1 ends at 1000, outside 8 .. 24"},
            {"starts running back", mixed, [](KRDataFEMElements& b) { b.SetElementStart(2, 3); }, 13,
             "element 1 ends at 3, outside 8 .. 24"},
            {"lowest start", mixed, [](KRDataFEMElements& b) { b.SetElementStart(1, -2147483647 - 1); }, 13,
             "element 0 ends at -2147483648, outside 0 .. 24"},
            {"highest start", mixed, [](KRDataFEMElements& b) { b.SetElementStart(3, 2147483647); }, 13,
             "element 2 ends at 2147483647, outside 16 .. 24"},
            {"connectivity cut short", mixed, [](KRDataFEMElements& b) { b.SetNumElementNodes(22); }, 13,
             "element 3 of type 4 has 2 nodes"},
            {"single type cut short", hexes, [](KRDataFEMElements& b) { b.SetNumElementNodes(95); }, 36,
             "element 11 of type 9 has 7 nodes"},
            {"single type, a start moved on", hexes, [](KRDataFEMElements& b) { b.SetElementStart(5, 41); }, 36,
             "element 4 of type 9 has 9 nodes"},
            {"single type, the last start moved back", hexes,
             [](KRDataFEMElements& b) { b.SetElementStart(11, 87); }, 36, "element 10 of type 9 has 7 nodes"},
            {"single type, first start", hexes, [](KRDataFEMElements& b) { b.SetElementStart(0, 8); }, 36,
             "element 0 starts at 8, not at 0"},
            {"single type, another node count", hexes,
             [](KRDataFEMElements& b) { b.SetSingleElementType(KRFEM_TETRAHEDRONS); }, 36,
             "element 0 of type 7 has 8 nodes"},
            {"single unknown type", hexes,
             [](KRDataFEMElements& b) { b.SetSingleElementType(static_cast<KRFEMElementType>(77)); }, 36,
             "element 0 has the unknown type 77"},
            {"unknown type", mixed,
             [](KRDataFEMElements& b) { b.SetElementType(3, static_cast<KRFEMElementType>(77)); }, 13,
             "element 3 has the unknown type 77"},
            {"negative type", shells,
             [](KRDataFEMElements& b) { b.SetElementType(1, static_cast<KRFEMElementType>(-1)); }, 9,
             "element 1 has the unknown type -1"},
            {"null element type", shells, [](KRDataFEMElements& b) { b.SetElementType(2, KRFEM_NULL_ELEMENT); }, 9,
             "element 2 of type 22 has 1 nodes"},
            {"node count of the type", mixed, [](KRDataFEMElements& b) { b.SetElementType(3, KRFEM_TRIANGLES); }, 13,
             "element 3 of type 2 has 4 nodes"},
            {"element problem before an earlier bad node", mixed,
             [](KRDataFEMElements& b) {
                 // Entry 0 belongs to element 0 and comes first in the connectivity, yet the wrong
                 // type of element 3 is reported, since elements are judged before node indices.
                 b.SetElementNode(0, 99);
                 b.SetElementType(3, KRFEM_TRIANGLES);
             },
             13, "element 3 of type 2 has 4 nodes"},
            {"first of two element problems", mixed,
             [](KRDataFEMElements& b) {
                 // Element 2 is wrong as well, with 4 nodes as a hexahedron, but the message must
                 // name element 1.
                 b.SetElementType(1, static_cast<KRFEMElementType>(30));
                 b.SetElementType(2, KRFEM_HEXAHEDRONS);
             },
             13, "element 1 has the unknown type 30"},
            {"first of two bad nodes", shells,
             [](KRDataFEMElements& b) {
                 // Entry 9 is the second node of the beam and entry 12 the second of the triangle.
                 // With 9 nodes the highest valid index is 8, so the value 9 already fails.
                 b.SetElementNode(9, 9);
                 b.SetElementNode(12, -1);
             },
             9, "connectivity entry 9 holds node 9, outside 0 .. 8"},
    };
    for (const Case& c : cases)
    {
        BlockRef block(c.make());
        c.forge(*block);
        KRString sError;
        const bool bFits = block->CheckConsistency(c.iNumNodes, &sError);
        const char* pszError = sError.ShortChar();
        EXPECT_EQ(c.pszMessage == nullptr, bFits) << c.name;
        // Compares the whole text, so a block that fits must also leave the message empty.
        EXPECT_EQ(std::string(c.pszMessage ? c.pszMessage : ""), std::string(pszError ? pszError : "")) << c.name;
    }
}

// A reader that has seen every node index inside the node count says so,
// and the connectivity is not walked again; the starts, types and counts
// are still checked.
TEST(KRDataFEMElements, ConsistencyCheckTakesTheReadersWordForTheNodeIndices)
{
    struct Case
    {
        const char* name;
        KRDataFEMElements* (*make)();
        Change forge;
        const char* pszMessage; // null: the block passes
    };
    const auto mixed = []() { return MakeMixed(); };
    const auto hexes = []() { return krtest::MakeHexBlock(HexGrid{3, 2, 2}); };
    // The first two rows hold only a bad node index and pass when the caller vouches for the
    // indices. The last two have a wrong start or type and fail either way.
    const Case cases[] = {
            {"single type, a node beyond", hexes, [](KRDataFEMElements& b) { b.SetElementNode(95, 36); }, nullptr},
            {"mixed, a negative node", mixed, [](KRDataFEMElements& b) { b.SetElementNode(3, -4); }, nullptr},
            {"single type, a start moved on", hexes, [](KRDataFEMElements& b) { b.SetElementStart(5, 41); },
             "element 4 of type 9 has 9 nodes"},
            {"mixed, node count of the type", mixed,
             [](KRDataFEMElements& b) { b.SetElementType(3, KRFEM_TRIANGLES); }, "element 3 of type 2 has 4 nodes"},
    };
    for (const Case& c : cases)
    {
        BlockRef block(c.make());
        c.forge(*block);
        // The hexahedron grid is recognised by its 3 * 2 * 2 = 12 elements and has 4 * 3 * 3 = 36
        // nodes; the mixed block has 4 elements and 13 nodes.
        const int iNumNodes = block->GetNumElements() == 12 ? 36 : 13;
        KRString sError;
        // The third argument is a promise by the caller and is not verified: with it, node 36 of
        // 36 goes through unnoticed. Only code that has checked every index itself may pass true.
        EXPECT_EQ(block->CheckConsistency(iNumNodes, &sError, true), c.pszMessage == nullptr) << c.name;
        const char* pszError = sError.ShortChar();
        EXPECT_EQ(std::string(c.pszMessage ? c.pszMessage : ""), std::string(pszError ? pszError : "")) << c.name;
        // Without the reader's word the node misfits are found.
        EXPECT_FALSE(block->CheckConsistency(iNumNodes, nullptr)) << c.name;
    }
}

// Even starts: element i at i times the count, for every element counted;
// a negative count or a last start no int holds leaves the starts as they
// were.
TEST(KRDataFEMElements, EvenStartsFollowTheCountUpToTheLargestInt)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{3, 2, 2}));
    ASSERT_TRUE(block->SetEvenElementStarts(3));
    for (int e = 0; e < 12; ++e)
        EXPECT_EQ(block->GetElementStart(e), 3 * e) << e;
    EXPECT_FALSE(block->SetEvenElementStarts(-1));
    // Still 3 * 11 = 33 from the successful call before, so the refused count has not altered the
    // starts.
    EXPECT_EQ(block->GetElementStart(11), 33);

    BlockRef two(krtest::MakeMixedBlock({{KRFEM_BEAMS, {0, 1}}, {KRFEM_BEAMS, {1, 2}}}));
    // Only the last start has to fit an int, not the end of the last run: with two elements it is
    // 1 * 2147483647, exactly the largest int.
    ASSERT_TRUE(two->SetEvenElementStarts(2147483647));
    EXPECT_EQ(two->GetElementStart(1), 2147483647);
    BlockRef three(krtest::MakeMixedBlock({{KRFEM_BEAMS, {0, 1}}, {KRFEM_BEAMS, {1, 2}}, {KRFEM_BEAMS, {2, 3}}}));
    // With three elements the last start would be 2 * 1073741824 = 2147483648, one more than an
    // int holds. The starts 0, 2, 4 of the beams must survive the refusal, while one less per
    // element gives 2147483646 and is accepted.
    EXPECT_FALSE(three->SetEvenElementStarts(1073741824));
    EXPECT_EQ(three->GetElementStart(2), 4);
    ASSERT_TRUE(three->SetEvenElementStarts(1073741823));
    EXPECT_EQ(three->GetElementStart(2), 2147483646);
    BlockRef empty(new KRDataFEMElements);
    // Without elements there is no start to set, so the call succeeds.
    EXPECT_TRUE(empty->SetEvenElementStarts(8));
}

} // namespace
