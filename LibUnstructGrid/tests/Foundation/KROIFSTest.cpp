/*
 * Fills sets of polygons in many ways, reads them back and checks the values, the reported
 * conditions and the state left after a refused call. A set keeps the node indices of its polygons
 * back to back in one array; polygon starts and vertex counts, or one fixed vertex count, say
 * where a polygon lies, and source indices, sub-indices and flags are optional. The helpers at the
 * top build the arrays and turn a set into plain vectors for comparison. ExpectAssert checks which
 * condition a bad call reports, while a ContinueOnAssert object lets the same call run on, so that
 * its return value and the untouched set can be checked.
 */
#include "Foundation/KROIFS.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROPolygon.h"
#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;
using Polys = std::vector<std::vector<int>>;

// Every polygon as its node indices, read the safe way; an unreadable
// polygon shows as {-99}.
Polys IfsReadPolygons(const KRIFS& ifs)
{
    Polys polys;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        // Start and length come from one call, which also answers whether the range fits the node
        // indices; no pointer is formed before that answer is known.
        int iStart = 0;
        int iNum = 0;
        if (!ifs.GetPolygonExtent(i, &iStart, &iNum))
        {
            // The marker keeps entry i of the result in step with polygon i, so a broken polygon
            // in the middle does not shift those after it.
            polys.push_back({-99});
            continue;
        }
        const int* pi = ifs.GetConnects()->GetDataPtr() + iStart;
        polys.emplace_back(pi, pi + iNum);
    }
    return polys;
}

// A null array and an empty one both give an empty vector, so tests that care about the difference
// compare the pointer with nullptr themselves.
std::vector<int> IfsItems(const KRIntArray* pai)
{
    std::vector<int> items;
    if (pai)
        items.assign(pai->GetDataPtr(), pai->GetDataPtr() + pai->GetNumItems());
    return items;
}

// Goes through the getter and not the array, so a set without source indices gives -1 for each
// polygon, and the result has one entry per polygon whatever the array's length.
std::vector<int> SourceIndices(const KRIFS& ifs)
{
    std::vector<int> sources;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        sources.push_back(ifs.GetSourceIndex(i));
    return sources;
}

// Works like SourceIndices; here 255 is the value for a polygon without a sub-index.
std::vector<int> IfsSubIndices(const KRIFS& ifs)
{
    std::vector<int> subs;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        subs.push_back(ifs.GetSourceSubIndex(i));
    return subs;
}

// Asks for the start of one polygon at a time, which also works for a fixed-type set that has no
// start array. With triangles the getter gives 0, 3, 6.
std::vector<int> Starts(const KRIFS& ifs)
{
    std::vector<int> starts;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        starts.push_back(ifs.GetPolygonStart(i));
    return starts;
}

// A set with per-polygon arrays holding the polygons, no source indices.
void IfsFill(KRIFS* pIFS, const Polys& polys)
{
    // A failed ASSERT_TRUE leaves this helper but not the test that called it. The count is passed
    // as one byte, so a polygon given here must stay below 256 vertices.
    for (const std::vector<int>& poly : polys)
        ASSERT_TRUE(pIFS->AddGrowPolygon(poly.data(), static_cast<unsigned char>(poly.size())));
}

// Returned by value for SetConnects, so the caller has nothing to delete.
KRIntArray IfsMakeInts(std::initializer_list<int> values)
{
    KRIntArray ai;
    for (int i : values)
        ai.AddGrow(i);
    return ai;
}

// Allocated with new because SetPolygonStart and SetSourceIndices take the array over; a caller
// that passes the result on must not delete it.
KRIntArray* IfsNewInts(std::initializer_list<int> values)
{
    KRIntArray* pai = new KRIntArray;
    for (int i : values)
        pai->AddGrow(i);
    return pai;
}

// The node indices, starts and source indices of a face set read from a
// file: whole arrays installed, then the vertex counts derived.
void InstallFromFile(KRIFS* pIFS, std::initializer_list<int> connects, std::initializer_list<int> starts)
{
    // The node indices must be in place before the counts are derived, since the last polygon has
    // no following start and ends where they end: 9 node indices with starts 0, 2, 6 give the
    // counts 2, 4 and 3.
    pIFS->SetConnects(IfsMakeInts(connects));
    // Installing the starts also sets the number of polygons to the number of starts.
    pIFS->SetPolygonStart(IfsNewInts(starts));
    // Forged starts are refused here; the consistency check the tests run
    // afterwards names them.
    static_cast<void>(pIFS->ComputeNumPolygonVertices());
}

} // namespace

TEST(KRIFS, StartsEmptyWithUnknownTypeAndNoSources)
{
    KRIFS ifs;
    EXPECT_EQ(0, ifs.GetNumPolygons());
    EXPECT_EQ(0, ifs.GetNumConnects());
    EXPECT_EQ(KR_POLYTYPE_UNKNOWN, ifs.GetPolygonType());
    EXPECT_EQ(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(nullptr, ifs.GetSourceIndices());
    EXPECT_EQ(nullptr, ifs.GetSourceSubIndices());
    EXPECT_EQ(nullptr, ifs.GetSourceFlags());
    EXPECT_EQ(0, ifs.GetNumSourceFlags());
    // Index 0 lies beyond the empty set, yet without source arrays these getters give their "none"
    // values and report nothing.
    EXPECT_EQ(-1, ifs.GetSourceIndex(0));
    EXPECT_EQ(255, ifs.GetSourceSubIndex(0));
    // The set lives on the stack and no smart pointer holds it, so its reference count stays 0.
    EXPECT_EQ(0, KRRefCountClass::SafeGetRefCount(&ifs));
}

TEST(KRIFS, AllocateThenAddElementPolygonsFillsEveryArray)
{
    // A pyramid's base (a quadrilateral) and one side, from its connectivity.
    const int aiElement[5] = {40, 41, 42, 43, 44};
    // Local vertex numbers, each a position in aiElement: 0, 3, 2, 1 pick the nodes 40, 43, 42,
    // 41, in that order.
    const unsigned char aubBase[4] = {0, 3, 2, 1};
    const unsigned char aubSide[3] = {0, 1, 4};

    KRIFS ifs;
    // Room for two polygons and 4 + 3 = 7 node indices, with source indices, three source flags
    // and sub-indices. Allocating makes room but adds no polygon, hence the count of 0 that
    // follows.
    ASSERT_TRUE(ifs.Allocate(2, 7, true, 3, true));
    EXPECT_EQ(0, ifs.GetNumPolygons());
    EXPECT_EQ(7, ifs.GetConnects()->GetNumAllocated());
    EXPECT_TRUE(ifs.AddElementPolygon(aiElement, aubBase, 4, 12, 0));
    EXPECT_TRUE(ifs.AddElementPolygon(aiElement, aubSide, 3, 12, 1));

    EXPECT_EQ(2, ifs.GetNumPolygons());
    EXPECT_EQ(7, ifs.GetNumConnects());
    EXPECT_EQ((Polys{{40, 43, 42, 41}, {40, 41, 44}}), IfsReadPolygons(ifs));
    EXPECT_EQ((std::vector<int>{0, 4}), IfsItems(ifs.GetPolygonStart()));
    EXPECT_EQ(4, ifs.GetNumPolygonVertices(0));
    EXPECT_EQ(3, ifs.GetNumPolygonVertices(1));
    EXPECT_EQ((std::vector<int>{12, 12}), SourceIndices(ifs));
    EXPECT_EQ((std::vector<int>{0, 1}), IfsSubIndices(ifs));
    EXPECT_EQ(3, ifs.GetNumSourceFlags());
    // The bitwise or is 0 only if all three bytes are, which shows that new flags start cleared.
    EXPECT_EQ(0, ifs.GetSourceFlags()[0] | ifs.GetSourceFlags()[1] | ifs.GetSourceFlags()[2]);
    // Adding leaves the type to Prepare.
    EXPECT_EQ(KR_POLYTYPE_UNKNOWN, ifs.GetPolygonType());
    EXPECT_TRUE(ifs.Prepare());
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
}

TEST(KRIFS, AllocateWithSetNumPolygonsCountsThePolygonsAtOnce)
{
    KRIFS ifs;
    // The sixth argument asks for a fixed type, so no start array is made. The seventh sets the
    // polygon count to 4 while there are still no node indices, so the count runs ahead of the
    // data until they are filled in.
    ASSERT_TRUE(ifs.Allocate(4, 12, false, 0, false, true, true));
    EXPECT_EQ(4, ifs.GetNumPolygons());
    EXPECT_EQ(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(0, ifs.GetNumConnects());
}

TEST(KRIFS, AllocateReportsItsPreconditions)
{
    struct Case
    {
        int iNumPolygons, iNumConnects;
        bool bWithSourceIndices, bWithSourceSubIndices;
        const char* pszCondition;
    };
    // Each row breaks one precondition and keeps the others, so the reported text can come from
    // that one alone. The last row asks for sub-indices without source indices.
    const Case kCases[] = {
        {0, 3, false, false, "iNumPolygons > 0"},
        {1, 0, false, false, "iNumConnects > 0"},
        {1, 3, false, true, "!bWithSourceSubIndices || bWithSourceIndices"},
    };
    for (const Case& c : kCases)
    {
        KRIFS ifs;
        // The first call checks the text of the report; the second, under the guard below, checks
        // the false return and that no room was made.
        ExpectAssert([&] { static_cast<void>(ifs.Allocate(c.iNumPolygons, c.iNumConnects, c.bWithSourceIndices, 0,
                                        c.bWithSourceSubIndices)); },
                     c.pszCondition);
        // The guard ends with the loop pass, so the next row's ExpectAssert meets the normal
        // reporting again.
        krtest::ContinueOnAssert goOn;
        EXPECT_FALSE(ifs.Allocate(c.iNumPolygons, c.iNumConnects, c.bWithSourceIndices, 0, c.bWithSourceSubIndices));
        EXPECT_EQ(0, ifs.GetConnects()->GetNumAllocated());
    }
}

TEST(KRIFS, NonGrowingAddsRefuseAPolygonBeyondTheRoomAndChangeNothing)
{
    const int aiNodes[4] = {1, 2, 3, 4};
    const unsigned char aubLocal[4] = {0, 1, 2, 3};
    KRIFS ifs;
    // Room for two polygons but just 5 node indices. After the first triangle 2 places are left,
    // so another triangle (3 + 3 = 6) and a quadrilateral (3 + 4 = 7) both fail on node indices
    // while a polygon slot is still free.
    ASSERT_TRUE(ifs.Allocate(2, 5, true, 0, true));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3, 7));

    ExpectAssert([&] { static_cast<void>(ifs.AddPolygon(aiNodes, 3, 8)); },
                 "m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon");
    ExpectAssert([&] { static_cast<void>(ifs.AddElementPolygon(aiNodes, aubLocal, 4, 8, 0)); },
                 "m_aiConnects.GetNumAllocated() >= GetNumConnects() + iNumVerticesInPolygon");
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygonFilterCollapsed(true, false, aiNodes, 3, 8)); },
                 "m_aiConnects.GetNumAllocated() >= GetNumConnects() + ubNumVerticesInPolygon");
    {
        // The braces end this guard before the later ExpectAssert, which needs reports to
        // interrupt the call again.
        krtest::ContinueOnAssert goOn;
        EXPECT_FALSE(ifs.AddPolygon(aiNodes, 3, 8));
        EXPECT_FALSE(ifs.AddElementPolygon(aiNodes, aubLocal, 4, 8, 0));
        EXPECT_FALSE(ifs.AddPolygonFilterCollapsed(true, false, aiNodes, 4, 8));
    }
    EXPECT_EQ((Polys{{1, 2, 3}}), IfsReadPolygons(ifs));

    // The node indices fit, the per-polygon arrays are full: also refused
    // whole, so the arrays stay in step.
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 1, 8));
    // Now the shortage is the other way round: 8 places for node indices but one polygon slot.
    // After a polygon of 2 there is room for 6 more node indices, so the refusal must come from
    // the full per-polygon arrays, whose own condition is reported.
    ASSERT_TRUE(ifs.Allocate(1, 8, true, 0, true));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 2, 5));
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygon(aiNodes, 2, 6)); }, "m_iNumItems < m_iNumAllocated");
    {
        krtest::ContinueOnAssert goOn;
        EXPECT_FALSE(ifs.AddElementPolygon(aiNodes, aubLocal, 2, 6, 1));
    }
    EXPECT_EQ((Polys{{1, 2}}), IfsReadPolygons(ifs));
    // Still 2: the node indices of the refused polygon were not left behind without a start of
    // their own.
    EXPECT_EQ(2, ifs.GetNumConnects());
    EXPECT_EQ((std::vector<int>{5}), SourceIndices(ifs));
}

TEST(KRIFS, AppendsReportMissingArguments)
{
    const int aiNodes[3] = {1, 2, 3};
    const unsigned char aubLocal[3] = {0, 1, 2};
    KRIFS ifs;
    // Enough room for a triangle, so a lack of space cannot be what the calls below report. Each
    // of them spoils a single argument.
    ASSERT_TRUE(ifs.Allocate(2, 6));
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygon(nullptr, 3)); }, "piConnects");
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygon(aiNodes, 0)); }, "iNumVerticesInPolygon > 0");
    ExpectAssert([&] { static_cast<void>(ifs.AddElementPolygon(nullptr, aubLocal, 3, 0, 0)); }, "piNodes");
    ExpectAssert([&] { static_cast<void>(ifs.AddElementPolygon(aiNodes, nullptr, 3, 0, 0)); }, "piVertices");
    ExpectAssert([&] { static_cast<void>(ifs.AddElementPolygon(aiNodes, aubLocal, 0, 0, 0)); }, "iNumVerticesInPolygon > 0");
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygonFilterCollapsed(true, true, nullptr, 3)); }, "piConnects");
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygonFilterCollapsed(true, true, aiNodes, 0)); }, "ubNumVerticesInPolygon > 0");
    EXPECT_EQ(0, ifs.GetNumPolygons());
}

TEST(KRIFS, NegativeSourceIndexKeepsTheSourceArrayInStep)
{
    const int aiNodes[3] = {4, 5, 6};
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(3, 9, true));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3, 10));
    // The -1 takes a place in the source array. If it were skipped, the array would be 10, 30 and
    // the third polygon would find no entry, while the second would read 30.
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3, -1));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3, 30));
    EXPECT_EQ((std::vector<int>{10, -1, 30}), SourceIndices(ifs));
}

// Pins a mended fault: an append with a negative source index added no
// source entry while AddElementPolygon still added a sub-index, and the
// deletions kept the sub-indices, so later polygons read their neighbours'.
TEST(KRIFS, SourceAndSubIndicesStayOnePerPolygon)
{
    const int aiNodes[4] = {10, 11, 12, 13};
    const unsigned char aubLocal[3] = {0, 1, 2};
    const int aiCollapsing[3] = {1, 2, 3};
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(5, 15, true, 0, true));
    // The five appends mix the ways of adding: with both indices, with no source but a sub-index,
    // with a source alone, and through the filter. Whichever is used, both arrays must gain one
    // entry.
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal, 3, 7, 2));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal, 3, -1, 4));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3, 9));
    // A negative source index other than -1 is stored as -1, as the fourth entry below shows. The
    // three nodes differ, so the filter keeps the polygon whole.
    ASSERT_TRUE(ifs.AddPolygonFilterCollapsed(true, false, aiCollapsing, 3, -5));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal, 3, 8, 1));
    EXPECT_EQ((std::vector<int>{7, -1, 9, -1, 8}), SourceIndices(ifs));
    // AddPolygon and AddPolygonFilterCollapsed take no sub-index, so their polygons get 255.
    EXPECT_EQ((std::vector<int>{2, 4, 255, 255, 1}), IfsSubIndices(ifs));
    // 20 is the number of nodes; the node indices used, 1 to 3 and 10 to 12, lie below it.
    EXPECT_TRUE(ifs.CheckConsistency(20, nullptr));

    // Removes source -1 and sub-index 4 together. The polygon with source 9 moves to place 1 and
    // must keep its 255, not inherit the 4.
    ASSERT_TRUE(ifs.DeletePolygon(1));
    EXPECT_EQ((std::vector<int>{7, 9, -1, 8}), SourceIndices(ifs));
    EXPECT_EQ((std::vector<int>{2, 255, 255, 1}), IfsSubIndices(ifs));
    ASSERT_TRUE(ifs.DeletePolygons(0, 2));
    EXPECT_EQ((std::vector<int>{-1, 8}), SourceIndices(ifs));
    EXPECT_EQ((std::vector<int>{255, 1}), IfsSubIndices(ifs));
    EXPECT_TRUE(ifs.CheckConsistency(20, nullptr));
}

TEST(KRIFS, FixedTypeSetNeedsNoPolygonArrays)
{
    const int aiTri[3] = {7, 8, 9};
    KRIFS ifs;
    // With a fixed type the place of a polygon follows from its index times the vertex count, so
    // neither starts nor counts are stored.
    ASSERT_TRUE(ifs.Allocate(3, 9, false, 0, false, true));
    // The first polygon gives the set its type: the value of the type is the number of vertices, 3
    // for triangles, and the starts become 0 * 3, 1 * 3 and 2 * 3.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ifs.AddPolygon(aiTri, 3));
    EXPECT_EQ(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());
    EXPECT_EQ((std::vector<int>{0, 3, 6}), Starts(ifs));
    EXPECT_EQ(3, ifs.GetNumPolygonVertices(2));
    EXPECT_EQ((Polys{{7, 8, 9}, {7, 8, 9}, {7, 8, 9}}), IfsReadPolygons(ifs));
    // Prepare cannot measure a set without starts and leaves its type alone.
    EXPECT_TRUE(ifs.Prepare());
    // Asked for directly, the missing starts make the computation return false, whereas Prepare
    // above returns true because the type is already known.
    EXPECT_FALSE(ifs.ComputePolygonType());
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());
}

TEST(KRIFS, FixedTypeSetRefusesAPolygonOfAnotherCount)
{
    const int aiQuad[4] = {1, 2, 3, 4};
    KRIFS ifs;
    ifs.SetPolygonType(KR_POLYTYPE_QUADS);  // left over from an earlier fill
    ASSERT_TRUE(ifs.Allocate(3, 12, false, 0, false, true));
    // Accepted although the type still says quadrilaterals: the first polygon of an empty
    // fixed-type set chooses the type anew. From here on 3 vertices are the rule.
    ASSERT_TRUE(ifs.AddPolygon(aiQuad, 3));
    // 9 places for node indices are left, so it is the differing count and not the room that is
    // refused. Storing it would put later polygons at wrong multiples of 3.
    ExpectAssert([&] { static_cast<void>(ifs.AddPolygon(aiQuad, 4)); }, "iNumVertices == m_polygonType");
    EXPECT_EQ((Polys{{1, 2, 3}}), IfsReadPolygons(ifs));
}

TEST(KRIFS, FreeEmptiesTheSetAndKeepsItsType)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 6, true, 4, true));
    const int aiTri[3] = {0, 1, 2};
    ASSERT_TRUE(ifs.AddPolygon(aiTri, 3, 5));
    // Set by hand, since this set has starts and adding to it leaves the type unknown. The last
    // check needs a known value to see that Free keeps it.
    ifs.SetPolygonType(KR_POLYTYPE_TRIANGLES);
    ifs.Free();
    EXPECT_EQ(0, ifs.GetNumPolygons());
    EXPECT_EQ(0, ifs.GetNumConnects());
    // Free gives the memory back too; it does more than set the counts to 0.
    EXPECT_EQ(0, ifs.GetConnects()->GetNumAllocated());
    EXPECT_EQ(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(nullptr, ifs.GetSourceIndices());
    EXPECT_EQ(nullptr, ifs.GetSourceSubIndices());
    EXPECT_EQ(0, ifs.GetNumSourceFlags());
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());
}

// Pins a mended fault: a second Allocate without sub-indices kept the
// previous fill's sub-index array, so the new polygons read the old entries.
TEST(KRIFS, ReallocationDropsSubIndicesNotAskedFor)
{
    const int aiTri[3] = {0, 1, 2};
    const unsigned char aubLocal[3] = {0, 1, 2};
    // Both forms of the second Allocate must drop the sub-indices: the one without source indices
    // and the one that asks for them but not for sub-indices.
    for (bool bWithSourceIndices : {false, true})
    {
        KRIFS ifs;
        ASSERT_TRUE(ifs.Allocate(1, 3, true, 0, true));
        ASSERT_TRUE(ifs.AddElementPolygon(aiTri, aubLocal, 3, 0, 4));
        ASSERT_TRUE(ifs.Allocate(1, 3, bWithSourceIndices));
        // The sub-index 5 is given but has nowhere to go. A result of 4 below would be the entry
        // of the first fill, while 255 means there is no array.
        ASSERT_TRUE(ifs.AddElementPolygon(aiTri, aubLocal, 3, 1, 5));
        EXPECT_EQ(nullptr, ifs.GetSourceSubIndices());
        EXPECT_EQ(255, ifs.GetSourceSubIndex(0));
        EXPECT_EQ(bWithSourceIndices ? 1 : -1, ifs.GetSourceIndex(0));
    }
}

TEST(KRIFS, AllocateKeepsFlagsUnlessNewOnesAreAsked)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(1, 3, false, 2));
    ifs.SetSourceFlag(1, 0x80);
    // A flag count of 0 means "leave the flags as they are", not "remove them", so flag 1 keeps
    // its 0x80.
    ASSERT_TRUE(ifs.Allocate(1, 3));
    ASSERT_EQ(2, ifs.GetNumSourceFlags());
    EXPECT_EQ(0x80, ifs.GetSourceFlags()[1]);
    // Asking for a number of flags replaces the array with a cleared one, and the old 0x80 is not
    // carried over.
    ASSERT_TRUE(ifs.Allocate(1, 3, false, 5));
    EXPECT_EQ(5, ifs.GetNumSourceFlags());
    EXPECT_EQ(0, ifs.GetSourceFlags()[1]);
}

TEST(KRIFS, AddPolygonFilterCollapsedKeepsWhatSurvivesCleaning)
{
    // One call and its outcome: the two switches, the polygon given, whether it is added and the
    // node indices then stored.
    struct Case
    {
        bool bRemoveRepeated, bKeepLine;
        std::vector<int> polygon;
        bool bAdded;
        std::vector<int> kept;
    };
    // With repeats removed, 1, 2, 2 shrinks to a line, which stays only if lines are kept; 8, 9
    // came in as a line and stays either way. A polygon whose nodes are all the same goes even
    // when repeats are not removed. The last node is also compared with the first, so 5, 6, 7, 5
    // becomes 5, 6, 7. Without removal 1, 2, 2 is stored as given.
    const Case kCases[] = {
        {true, false, {1, 2, 2}, false, {}},
        {true, true, {1, 2, 2}, true, {1, 2}},
        {true, false, {8, 9}, true, {8, 9}},
        {false, false, {8, 9}, true, {8, 9}},
        {true, false, {4, 4, 4}, false, {}},
        {true, true, {4, 4, 4}, false, {}},
        {false, false, {4, 4, 4}, false, {}},
        {false, true, {4, 4, 4}, false, {}},
        {false, false, {1, 2, 2}, true, {1, 2, 2}},
        {true, false, {5, 6, 7, 5}, true, {5, 6, 7}},
        {true, false, {3, 3, 4, 4, 5}, true, {3, 4, 5}},
        {true, true, {6}, false, {}},
    };
    for (const Case& c : kCases)
    {
        KRIFS ifs;
        ASSERT_TRUE(ifs.Allocate(1, 8, true));
        // A polygon that is filtered out gives false without a report, so the caller must tell
        // this result apart from a refusal by other means.
        EXPECT_EQ(c.bAdded, ifs.AddPolygonFilterCollapsed(c.bRemoveRepeated, c.bKeepLine, c.polygon.data(),
                                                          static_cast<unsigned char>(c.polygon.size()), 21));
        if (c.bAdded)
        {
            EXPECT_EQ(Polys{c.kept}, IfsReadPolygons(ifs));
            EXPECT_EQ((std::vector<int>{0}), IfsItems(ifs.GetPolygonStart()));
            EXPECT_EQ((std::vector<int>{21}), SourceIndices(ifs));
        }
        else
        {
            EXPECT_EQ(0, ifs.GetNumPolygons());
            EXPECT_EQ(0, ifs.GetNumConnects());
            // A dropped polygon leaves no start behind, which would put the start array ahead of
            // the polygon count.
            EXPECT_EQ(0, ifs.GetPolygonStart()->GetNumItems());
        }
    }
}

TEST(KRIFS, AddGrowPolygonGrowsFromAnEmptySet)
{
    KRIFS ifs;
    Polys expected;
    // Indexed by vertex count. The lengths run from 1 to 7, hence 8 entries, and entry 0 stays 0.
    std::vector<int> counts(8, 0);
    for (int i = 0; i < 2000; ++i)
    {
        // The length changes from polygon to polygon (1, 2, ... 7, 1, ...), so a start that goes
        // wrong while the arrays grow shows up in the comparison.
        const int iNum = 1 + i % 7;
        std::vector<int> poly;
        for (int k = 0; k < iNum; ++k)
            poly.push_back(i + k);
        expected.push_back(poly);
        ++counts[iNum];
        // The source index i is passed but not kept, since there is no source array to hold it.
        ASSERT_TRUE(ifs.AddGrowPolygon(poly.data(), static_cast<unsigned char>(iNum), i));
    }
    EXPECT_EQ(expected, IfsReadPolygons(ifs));
    EXPECT_EQ(nullptr, ifs.GetSourceIndices());  // growing adds create no source array
    EXPECT_EQ(-1, ifs.GetSourceIndex(5));
    KRIntArray aiCounts;
    ASSERT_TRUE(ifs.GetPolygonCounts(&aiCounts));
    EXPECT_EQ(counts, IfsItems(&aiCounts));
    ASSERT_TRUE(ifs.ComputePolygonType());
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
}

TEST(KRIFS, GrowingAppendsToAFixedTypeSetGiveTheOldPolygonsTheirEntries)
{
    const int aiTri[3] = {1, 2, 3};
    const int aiQuad[4] = {4, 5, 6, 7};
    KRIFS grown;
    ASSERT_TRUE(grown.Allocate(2, 6, false, 0, false, true));
    ASSERT_TRUE(grown.AddPolygon(aiTri, 3));
    ASSERT_TRUE(grown.AddPolygon(aiTri, 3));
    // The quadrilateral does not fit the fixed count of 3, so the set must change to stored
    // starts. The two triangles get their 0 and 3 first and the new polygon starts at 6.
    ASSERT_TRUE(grown.AddGrowPolygon(aiQuad, 4));
    EXPECT_EQ((Polys{{1, 2, 3}, {1, 2, 3}, {4, 5, 6, 7}}), IfsReadPolygons(grown));
    EXPECT_EQ((std::vector<int>{0, 3, 6}), IfsItems(grown.GetPolygonStart()));

    KRIFS reserved;
    ASSERT_TRUE(reserved.Allocate(2, 6, false, 0, false, true));
    ASSERT_TRUE(reserved.AddPolygon(aiTri, 3));
    ASSERT_TRUE(reserved.AddPolygon(aiTri, 3));
    // Reserving by itself already makes the start array, with entries for the two polygons present
    // and room for 5, so that later growing appends find the arrays in step.
    ASSERT_TRUE(reserved.ReallocGrow(5));
    ASSERT_NE(nullptr, reserved.GetPolygonStart());
    EXPECT_EQ(5, reserved.GetPolygonStart()->GetNumAllocated());
    EXPECT_EQ((std::vector<int>{0, 3}), IfsItems(reserved.GetPolygonStart()));
    EXPECT_EQ(3, reserved.GetNumPolygonVertices(1));
    ASSERT_TRUE(reserved.AddGrowPolygon(aiQuad, 4));
    EXPECT_EQ((Polys{{1, 2, 3}, {1, 2, 3}, {4, 5, 6, 7}}), IfsReadPolygons(reserved));

    // There are three polygons by now; a size of 2 would cut one off and is refused.
    ExpectAssert([&] { static_cast<void>(reserved.ReallocGrow(2)); }, "iNumPolygons >= m_iNumPolygons");
    ExpectAssert([&] { static_cast<void>(reserved.ReallocGrow(0)); }, "iNumPolygons > 0");
}

TEST(KRIFS, ReallocGrowKeepsContentsOfEveryArray)
{
    const int aiTri[3] = {1, 2, 3};
    // The reversed local numbers store 3, 2, 1, so the polygon read back later can be told from a
    // plain copy of aiTri.
    const unsigned char aubLocal[3] = {2, 1, 0};
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(1, 3, true, 0, true));
    ASSERT_TRUE(ifs.AddElementPolygon(aiTri, aubLocal, 3, 9, 2));
    ASSERT_TRUE(ifs.ReallocGrow(4));
    // Room grows to 4 while the number of entries stays 1, as the vectors of length one below
    // show.
    EXPECT_EQ(4, ifs.GetSourceIndices()->GetNumAllocated());
    EXPECT_EQ((Polys{{3, 2, 1}}), IfsReadPolygons(ifs));
    EXPECT_EQ((std::vector<int>{9}), SourceIndices(ifs));
    EXPECT_EQ((std::vector<int>{2}), IfsSubIndices(ifs));
}

TEST(KRIFS, AddPolygonsAppendsPolygonValuesWithTheirSources)
{
    KRIFS ifs;
    const int aiSeg[2] = {20, 21};
    ASSERT_TRUE(ifs.AddGrowPolygon(aiSeg, 2));  // no source

    KRPolygon polys[2];
    polys[0].Set(1, 2, 3);
    polys[0].SetSourceIndex(40);
    polys[1].Set(4, 5, 6, 7);
    // The result is the number of polygons in the set after the call, 1 + 2 = 3, not the number
    // added.
    EXPECT_EQ(3, ifs.AddPolygons(polys, 2));
    EXPECT_EQ((Polys{{20, 21}, {1, 2, 3}, {4, 5, 6, 7}}), IfsReadPolygons(ifs));
    // The set had no source array until a polygon with a source came. It is then made with -1 for
    // the polygon already present, so that 40 lands at index 1.
    EXPECT_EQ((std::vector<int>{-1, 40, -1}), SourceIndices(ifs));
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());

    KRPolygon triangle;
    triangle.Set(8, 9, 10);
    KRIFS triangles;
    EXPECT_EQ(1, triangles.AddPolygon(triangle));
    // The type is set between the two appends: another triangle agrees with it, so it stays as it
    // is.
    triangles.SetPolygonType(KR_POLYTYPE_TRIANGLES);
    EXPECT_EQ(2, triangles.AddPolygon(triangle));
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, triangles.GetPolygonType());
    // None of these polygons has a source index, so no array is made.
    EXPECT_EQ(nullptr, triangles.GetSourceIndices());
}

TEST(KRIFS, AddPolygonsSkipsAPolygonWithoutNodeIndices)
{
    KRPolygon polys[2];  // the first has no connectivity
    polys[1].Set(4, 5, 6);
    KRIFS ifs;
    ExpectAssert([&] { ifs.AddPolygons(polys, 2); }, "pPolygons[i].GetConnects()");
    // A second set for the continuing run, where the polygon without node indices is left out and
    // the next one is still added.
    KRIFS cont;
    {
        krtest::ContinueOnAssert goOn;
        EXPECT_EQ(1, cont.AddPolygons(polys, 2));
        // A null array adds nothing and gives back the present count, so the difference is 0.
        EXPECT_EQ(0, cont.AddPolygons(nullptr, 1) - cont.GetNumPolygons());
    }
    EXPECT_EQ((Polys{{4, 5, 6}}), IfsReadPolygons(cont));
    ExpectAssert([&] { cont.AddPolygons(polys, 0); }, "pPolygons && (iNumPolygons > 0)");
}

TEST(KRIFS, CopyTakesExactlyTheArraysTheOtherHas)
{
    const int aiNodes[4] = {3, 4, 5, 6};
    const unsigned char aubLocal[4] = {0, 1, 2, 3};
    KRIFS full;
    ASSERT_TRUE(full.Allocate(2, 7, true, 2, true));
    ASSERT_TRUE(full.AddElementPolygon(aiNodes, aubLocal, 3, 8, 1));
    ASSERT_TRUE(full.AddElementPolygon(aiNodes, aubLocal, 4, 9, 2));
    full.SetSourceFlag(0, 3);
    full.SetPolygonType(KR_POLYTYPE_MIXED);

    KRIFS copy(full);
    EXPECT_EQ(IfsReadPolygons(full), IfsReadPolygons(copy));
    EXPECT_EQ((std::vector<int>{8, 9}), SourceIndices(copy));
    EXPECT_EQ((std::vector<int>{1, 2}), IfsSubIndices(copy));
    ASSERT_EQ(2, copy.GetNumSourceFlags());
    EXPECT_EQ(3, copy.GetSourceFlags()[0]);
    EXPECT_EQ(KR_POLYTYPE_MIXED, copy.GetPolygonType());
    // The copy has a start array of its own, so changing or freeing one set leaves the other
    // alone.
    EXPECT_NE(full.GetPolygonStart(), copy.GetPolygonStart());

    KRIFS bare;
    const int aiTri[3] = {0, 1, 2};
    ASSERT_TRUE(bare.AddGrowPolygon(aiTri, 3));
    // The target has sources, sub-indices and flags that the other set lacks. They must go, or
    // they would describe polygons that are no longer there. The type is taken over as well, here
    // unknown because growing adds do not set it.
    ASSERT_TRUE(full.Copy(bare));
    EXPECT_EQ(0, full.GetNumSourceFlags());
    EXPECT_EQ(nullptr, full.GetSourceIndices());
    EXPECT_EQ(nullptr, full.GetSourceSubIndices());
    EXPECT_EQ((Polys{{0, 1, 2}}), IfsReadPolygons(full));
    EXPECT_EQ(KR_POLYTYPE_UNKNOWN, full.GetPolygonType());
    // Copying a set onto itself must succeed and keep the contents; clearing the target first
    // would destroy the data to be copied.
    EXPECT_TRUE(full.Copy(full));
    EXPECT_EQ((Polys{{0, 1, 2}}), IfsReadPolygons(full));
}

TEST(KRIFS, SetPolygonMovesTheLaterStarts)
{
    KRIFS ifs;
    // Exactly enough for 3 + 4 + 3 = 10 node indices, so replacing the first triangle with a
    // quadrilateral below needs an eleventh place and makes the array grow.
    ASSERT_TRUE(ifs.Allocate(3, 10, true));
    const int aiPolys[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(ifs.AddPolygon(aiPolys, 3, 1));
    ASSERT_TRUE(ifs.AddPolygon(aiPolys + 3, 4, 2));
    ASSERT_TRUE(ifs.AddPolygon(aiPolys + 7, 3, 3));
    ifs.SetPolygonType(KR_POLYTYPE_TRIANGLES);

    KRPolygon quad;
    quad.Set(10, 11, 12, 13);
    quad.SetSourceIndex(77);
    // One vertex more than before moves the later polygons along by one: the starts 0, 3, 7 become
    // 0, 4, 8. The vertex count, the source and the type must follow in the same call.
    ASSERT_TRUE(ifs.SetPolygon(0, quad));
    EXPECT_EQ((Polys{{10, 11, 12, 13}, {3, 4, 5, 6}, {7, 8, 9}}), IfsReadPolygons(ifs));
    EXPECT_EQ((std::vector<int>{0, 4, 8}), IfsItems(ifs.GetPolygonStart()));
    EXPECT_EQ(4, ifs.GetNumPolygonVertices(0));
    EXPECT_EQ((std::vector<int>{77, 2, 3}), SourceIndices(ifs));
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());

    KRPolygon segment;
    // The -1 leaves the third vertex out and makes a polygon of two nodes.
    segment.Set(20, 21, -1);
    // Two vertices fewer this time, so the last start goes back from 8 to 6. The segment has no
    // source, and -1 replaces the old entry 2.
    ASSERT_TRUE(ifs.SetPolygon(1, segment));
    EXPECT_EQ((Polys{{10, 11, 12, 13}, {20, 21}, {7, 8, 9}}), IfsReadPolygons(ifs));
    EXPECT_EQ((std::vector<int>{0, 4, 6}), IfsItems(ifs.GetPolygonStart()));
    EXPECT_EQ((std::vector<int>{77, -1, 3}), SourceIndices(ifs));

    ExpectAssert([&] { static_cast<void>(ifs.SetPolygon(3, quad)); }, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
    ExpectAssert([&] { static_cast<void>(ifs.SetPolygon(0, KRPolygon())); }, "polygon.GetConnects()");
}

TEST(KRIFS, SetPolygonOfAnotherCountInAFixedTypeSetKeepsTheOthersReadable)
{
    const int aiTris[6] = {0, 1, 2, 3, 4, 5};
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 6, false, 0, false, true));
    ASSERT_TRUE(ifs.AddPolygon(aiTris, 3));
    ASSERT_TRUE(ifs.AddPolygon(aiTris + 3, 3));
    KRPolygon same;
    same.Set(6, 7, 8);
    // The same vertex count lets the set overwrite the three node indices in place and stay
    // without starts.
    ASSERT_TRUE(ifs.SetPolygon(1, same));
    EXPECT_EQ(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());

    KRPolygon quad;
    quad.Set(9, 10, 11, 12);
    // With 4 vertices in front, index times 3 would look for polygon 1 at place 3, while it now
    // begins at 4. The set therefore has to store starts and give up its fixed type.
    ASSERT_TRUE(ifs.SetPolygon(0, quad));
    EXPECT_EQ((Polys{{9, 10, 11, 12}, {6, 7, 8}}), IfsReadPolygons(ifs));
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
}

TEST(KRIFS, DeletePolygonsRemovesTheirEntriesAndMovesLaterStarts)
{
    KRIFS ifs;
    const int aiNodes[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const unsigned char aubLocal[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Polygons of 3, 4, 5 and 3 vertices, 15 in total. The different lengths make a wrong shift
    // visible.
    ASSERT_TRUE(ifs.Allocate(4, 15, true, 0, true));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal, 3, 10, 0));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal + 3, 4, 11, 1));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal + 7, 5, 12, 2));
    ASSERT_TRUE(ifs.AddElementPolygon(aiNodes, aubLocal + 12, 3, 13, 3));

    // Copied before the first deletion, so that the single deletion further down works on all four
    // polygons.
    KRIFS single(ifs);
    // Takes out 4 + 5 = 9 node indices, so the last polygon moves from start 12 to 3 and 6 node
    // indices remain.
    ASSERT_TRUE(ifs.DeletePolygons(1, 2));
    EXPECT_EQ((Polys{{0, 1, 2}, {12, 13, 14}}), IfsReadPolygons(ifs));
    EXPECT_EQ((std::vector<int>{0, 3}), IfsItems(ifs.GetPolygonStart()));
    EXPECT_EQ(6, ifs.GetNumConnects());
    EXPECT_EQ((std::vector<int>{10, 13}), SourceIndices(ifs));
    EXPECT_EQ((std::vector<int>{0, 3}), IfsSubIndices(ifs));
    // Deleting nothing is allowed even at the end, where the start index equals the polygon count.
    EXPECT_TRUE(ifs.DeletePolygons(2, 0));

    // With the first polygon gone, the starts 3, 7, 12 each go down by 3.
    ASSERT_TRUE(single.DeletePolygon(0));
    EXPECT_EQ((Polys{{3, 4, 5, 6}, {7, 8, 9, 10, 11}, {12, 13, 14}}), IfsReadPolygons(single));
    EXPECT_EQ((std::vector<int>{0, 4, 9}), IfsItems(single.GetPolygonStart()));
    EXPECT_EQ((std::vector<int>{11, 12, 13}), SourceIndices(single));

    ExpectAssert([&] { static_cast<void>(single.DeletePolygon(3)); }, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
    // Both indices look reasonable alone, but 2 + 2 = 4 goes beyond the three polygons.
    ExpectAssert([&] { static_cast<void>(single.DeletePolygons(2, 2)); },
                 "(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)");
    ExpectAssert([&] { static_cast<void>(single.DeletePolygons(-1, 1)); },
                 "(iStartIndex >= 0) && (iStartIndex + iNumPolygons <= m_iNumPolygons)");
    EXPECT_EQ(3, single.GetNumPolygons());
}

TEST(KRIFS, DeletePolygonsOfAFixedTypeSet)
{
    const int aiSegs[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(4, 8, false, 0, false, true));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(ifs.AddPolygon(aiSegs + 2 * i, 2));
    // Removes the 4 node indices from place 2 on. The last segment closes up to place 2, which is
    // just where a type with two vertices looks for polygon 1.
    ASSERT_TRUE(ifs.DeletePolygons(1, 2));
    EXPECT_EQ((Polys{{0, 1}, {6, 7}}), IfsReadPolygons(ifs));
    EXPECT_EQ(KR_POLYTYPE_LINES, ifs.GetPolygonType());
}

TEST(KRIFS, ComputePolygonTypeFromTheStarts)
{
    struct Case
    {
        Polys polys;
        KRPolygonType type;
    };
    // Five vertices have no type of their own, so even equal counts of 5 are mixed, as is a set
    // without polygons. In the last two rows the final polygon is once longer and once shorter
    // than the first; its length follows from the end of the node indices.
    const Case kCases[] = {
        {{}, KR_POLYTYPE_MIXED},
        {{{1}, {2}}, KR_POLYTYPE_POINTS},
        {{{1, 2}, {2, 3}}, KR_POLYTYPE_LINES},
        {{{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}, KR_POLYTYPE_TRIANGLES},
        {{{0, 1, 2, 3}}, KR_POLYTYPE_QUADS},
        {{{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8}}, KR_POLYTYPE_MIXED},
        {{{0, 1, 2}, {2, 3, 4, 5}}, KR_POLYTYPE_MIXED},
        {{{0, 1, 2, 3}, {2, 3, 4}}, KR_POLYTYPE_MIXED},
    };
    for (const Case& c : kCases)
    {
        KRIFS ifs;
        IfsFill(&ifs, c.polys);
        EXPECT_TRUE(ifs.ComputePolygonType());
        EXPECT_EQ(c.type, ifs.GetPolygonType()) << c.polys.size();
    }
}

TEST(KRIFS, PrepareComputesTheTypeOnlyWhenUnknown)
{
    KRIFS ifs;
    IfsFill(&ifs, {{0, 1, 2}});
    // Deliberately not the type that the one triangle would give, so the check after Prepare shows
    // whether it was computed again.
    ifs.SetPolygonType(KR_POLYTYPE_MIXED);
    EXPECT_TRUE(ifs.Prepare());
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
    ifs.SetPolygonType(KR_POLYTYPE_UNKNOWN);
    EXPECT_TRUE(ifs.Prepare());
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());
}

TEST(KRIFS, StartsAndCountsDeriveFromEachOther)
{
    KRIFS ifs;
    InstallFromFile(&ifs, {5, 6, 7, 8, 9, 10, 11, 12, 13}, {0, 2, 6});
    EXPECT_EQ(3, ifs.GetNumPolygons());
    EXPECT_EQ((Polys{{5, 6}, {7, 8, 9, 10}, {11, 12, 13}}), IfsReadPolygons(ifs));
    EXPECT_EQ(4, ifs.GetNumPolygonVertices(1));

    // Starts again from the counts.
    ifs.GetPolygonStart()->SetAllItems(-7);
    // The starts are overwritten with -7 before this, so the right values can come only from the
    // counts, as running sums: 0, 0 + 2, 2 + 4.
    ASSERT_TRUE(ifs.ComputePolygonStart());
    EXPECT_EQ((std::vector<int>{0, 2, 6}), IfsItems(ifs.GetPolygonStart()));

    KRIFS quads;
    quads.SetConnects(IfsMakeInts({0, 1, 2, 3, 4, 5, 6, 7}));
    quads.SetNumPolygons(2);
    quads.SetPolygonType(KR_POLYTYPE_QUADS);
    // No counts are stored here, so the fixed type supplies them: polygon 1 starts at 1 * 4.
    ASSERT_TRUE(quads.ComputePolygonStart());
    EXPECT_EQ((std::vector<int>{0, 4}), IfsItems(quads.GetPolygonStart()));

    KRIFS mixed;
    mixed.SetNumPolygons(2);
    mixed.SetPolygonType(KR_POLYTYPE_MIXED);
    // A mixed set without counts has nothing to derive starts from; without starts, the counts
    // cannot be derived either.
    ExpectAssert([&] { static_cast<void>(mixed.ComputePolygonStart()); },
                 "m_paubNumVerticesInPolygon || (m_polygonType != KR_POLYTYPE_MIXED)");
    ExpectAssert([&] { static_cast<void>(mixed.ComputeNumPolygonVertices()); }, "m_paiPolygonStart");

    KRIFS empty;
    // An empty start array is valid and means no polygons. It counts as present, so both
    // computations succeed.
    empty.SetPolygonStart(new KRIntArray);
    EXPECT_TRUE(empty.ComputeNumPolygonVertices());
    EXPECT_EQ(0, empty.GetNumPolygons());
    EXPECT_TRUE(empty.ComputePolygonType());
    EXPECT_EQ(KR_POLYTYPE_MIXED, empty.GetPolygonType());
}

TEST(KRIFS, PolygonsOfBrokenFileDataAreNeverReadOutOfRange)
{
    // Starts that run backwards and beyond the node indices.
    KRIFS ifs;
    // Six node indices with starts 0, 4, 100, 2 give the lengths 4, 96, -98 and 6 - 2 = 4. The
    // second would pass the limit of 255 but runs past the node indices; the third is negative.
    ifs.SetConnects(IfsMakeInts({1, 2, 3, 4, 5, 6}));
    ifs.SetPolygonStart(IfsNewInts({0, 4, 100, 2}));
    ExpectAssert([&] { static_cast<void>(ifs.ComputeNumPolygonVertices()); }, "iNumVerts >= 0 && iNumVerts <256");
    // Stays in force to the end of the test, so the calls below must return a harmless result
    // where they would otherwise be interrupted.
    krtest::ContinueOnAssert goOn;
    EXPECT_FALSE(ifs.ComputeNumPolygonVertices());
    EXPECT_TRUE(ifs.ComputePolygonType());  // the counts differ before a broken one is met
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
    // The first and last polygons are still readable, since the damage between them does not reach
    // their own ranges. The last overlaps the first, which reading allows.
    EXPECT_EQ((Polys{{1, 2, 3, 4}, {-99}, {-99}, {3, 4, 5, 6}}), IfsReadPolygons(ifs));
    EXPECT_EQ(nullptr, ifs.GetConnects(1));
    EXPECT_EQ(nullptr, ifs.GetConnects(2));
    EXPECT_NE(nullptr, ifs.GetConnects(3));
    KRPolygon polygon;
    EXPECT_FALSE(ifs.GetPolygon(2, &polygon));
    KRIntArray aiCounts;
    EXPECT_FALSE(ifs.GetPolygonCounts(&aiCounts));
    // The two readable polygons of 4 vertices are counted and the broken ones left out; the false
    // result tells the caller that the histogram is incomplete.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 2}), IfsItems(&aiCounts));
    KRPolygon quad;
    quad.Set(7, 8, 9, 10);
    // Replacing or deleting would shift data by a length that makes no sense, so both are refused
    // and the six node indices stay.
    EXPECT_FALSE(ifs.SetPolygon(2, quad));
    EXPECT_FALSE(ifs.DeletePolygons(1, 2));
    EXPECT_EQ(6, ifs.GetNumConnects());

    // A last polygon that would need more than 255 vertices.
    KRIFS longLast;
    longLast.SetConnects(IfsMakeInts({1, 2, 3, 4, 5, 6}));
    // The last length is 6 - (-300) = 306, which no one-byte count can hold.
    longLast.SetPolygonStart(IfsNewInts({0, -300}));
    EXPECT_FALSE(longLast.ComputePolygonType());
    EXPECT_EQ(KR_POLYTYPE_MIXED, longLast.GetPolygonType());

    // A count set beyond the arrays.
    ifs.SetNumPolygons(1000);
    // 999 is below the polygon count but beyond the arrays, so a check against the count alone
    // would not catch it. -1 and 1000 further down fall outside the count itself.
    EXPECT_EQ(nullptr, ifs.GetConnects(999));
    EXPECT_EQ(0, ifs.GetPolygonStart(999));
    EXPECT_EQ(0, ifs.GetNumPolygonVertices(999));
    EXPECT_FALSE(ifs.GetPolygonExtent(999, nullptr, nullptr));
    EXPECT_EQ(nullptr, ifs.GetConnects(-1));
    EXPECT_EQ(nullptr, ifs.GetConnects(1000));

    // A fixed type whose polygons do not fit the node indices.
    KRIFS fixed;
    // Two triangles need 6 node indices and there are 4: the first fits, the second would cover
    // places 3 to 5.
    fixed.SetConnects(IfsMakeInts({1, 2, 3, 4}));
    fixed.SetNumPolygons(2);
    fixed.SetPolygonType(KR_POLYTYPE_TRIANGLES);
    EXPECT_EQ((Polys{{1, 2, 3}, {-99}}), IfsReadPolygons(fixed));
    // aiCounts holds five values, so the three given are valid to read. The append is refused
    // because of the polygons already there, whose ranges do not fit.
    EXPECT_FALSE(fixed.AddGrowPolygon(aiCounts.GetDataPtr(), 3));
}

// Readers check a set made from file data before they hand it on.
TEST(KRIFS, ConsistencyCheckAcceptsWellFormedSets)
{
    KRIFS empty;
    EXPECT_TRUE(empty.CheckConsistency(0, nullptr));

    KRIFS installed;
    // Seven node indices with starts 0 and 3 give a triangle and a quadrilateral. The highest node
    // is 4, so 5 nodes are just enough, and there are two source indices for two polygons.
    InstallFromFile(&installed, {0, 1, 2, 3, 2, 1, 4}, {0, 3});
    installed.SetSourceIndices(IfsNewInts({5, 6}));
    KRString sError;
    EXPECT_TRUE(installed.CheckConsistency(5, &sError));
    // A passed check leaves the error string empty.
    EXPECT_EQ(0, sError.Length());

    KRIFS fixed;
    ASSERT_TRUE(fixed.Allocate(2, 4, false, 0, false, true));
    const int aiSegments[4] = {0, 1, 1, 2};
    ASSERT_TRUE(fixed.AddPolygon(aiSegments, 2));
    ASSERT_TRUE(fixed.AddPolygon(aiSegments + 2, 2));
    // Without starts the check relies on the type: 2 polygons of 2 vertices need the 4 node
    // indices present.
    EXPECT_TRUE(fixed.CheckConsistency(3, nullptr));
}

TEST(KRIFS, ConsistencyCheckNamesTheFirstProblem)
{
    krtest::ContinueOnAssert keepGoing;   // the count derivation reports bad starts
    // The make functions are plain function pointers, so the lambdas in the table cannot capture
    // anything; each builds its set through its argument. pszProblem is a part of the message, not
    // all of it.
    struct Case
    {
        const char* name;
        void (*make)(KRIFS*);
        const char* pszProblem;
    };
    // Each row is checked against 5 nodes, so 0 to 4 are valid. With the starts 0, 4, 2 the second
    // length would be -2 and is refused, so polygon 1 counts as empty and polygon 2 is expected at
    // 4.
    const Case cases[] = {
            {"node beyond the nodes", [](KRIFS* p) { InstallFromFile(p, {0, 1, 9}, {0}); }, "holds node 9, outside 0 .. 4"},
            {"negative node", [](KRIFS* p) { InstallFromFile(p, {0, -1, 2}, {0}); }, "holds node -1"},
            {"first start not 0", [](KRIFS* p) { InstallFromFile(p, {0, 1, 2, 3}, {1}); }, "polygon 0 starts at 1"},
            {"starts running back", [](KRIFS* p) { InstallFromFile(p, {0, 1, 2, 3, 4, 0}, {0, 4, 2}); },
             "polygon 2 starts at 2, not at 4"},
            {"a polygon of 300 vertices",
             [](KRIFS* p) {
                 // The values i % 5 keep the nodes in range, so the length is the one problem. The
                 // refused count stays 0, which is why the message says that the polygons end at
                 // 0.
                 KRIntArray ai;
                 for (int i = 0; i < 300; ++i)
                     ai.AddGrow(i % 5);
                 p->SetConnects(ai);
                 p->SetPolygonStart(IfsNewInts({0}));
                 EXPECT_FALSE(p->ComputeNumPolygonVertices()); // a count above 255 is refused
             },
             "the polygons end at 0, the node indices at 300"},
            {"starts without counts",
             [](KRIFS* p) {
                 // No call derives the counts here, so the set has starts and nothing to go with
                 // them.
                 p->SetConnects(IfsMakeInts({0, 1, 2}));
                 p->SetPolygonStart(IfsNewInts({0}));
             },
             "polygon starts and vertex counts come only together"},
            {"fewer source indices",
             [](KRIFS* p) {
                 InstallFromFile(p, {0, 1, 2, 2, 3, 4}, {0, 3});
                 p->SetSourceIndices(IfsNewInts({1}));
             },
             "1 source indices for 2 polygons"},
            {"count beyond a fixed type",
             [](KRIFS* p) {
                 const int aiTriangle[3] = {0, 1, 2};
                 EXPECT_TRUE(p->Allocate(1, 3, false, 0, false, true));
                 EXPECT_TRUE(p->AddPolygon(aiTriangle, 3));
                 // Raises the count past the one triangle stored: 2 * 3 = 6 node indices would be
                 // needed and there are 3.
                 p->SetNumPolygons(2);
             },
             "2 polygons of 3 vertices for 3 node indices"},
            {"count without starts or type",
             [](KRIFS* p) {
                 // The set is fresh and its type unknown, which the message shows as the number 0.
                 // With neither starts nor type there is no way to find a polygon.
                 p->SetConnects(IfsMakeInts({0, 1, 2}));
                 p->SetNumPolygons(1);
             },
             "1 polygons without starts and of polygon type 0"},
    };
    for (const Case& c : cases)
    {
        KRIFS ifs;
        c.make(&ifs);
        KRString sError;
        EXPECT_FALSE(ifs.CheckConsistency(5, &sError)) << c.name;
        // The pointer may be null, and building a std::string from null is undefined, so it is
        // replaced with an empty string in both places.
        const char* pszError = sError.ShortChar();
        EXPECT_NE(std::string::npos, std::string(pszError ? pszError : "").find(c.pszProblem))
                << c.name << ": " << (pszError ? pszError : "");
    }
}

TEST(KRIFS, ReadingWithoutStartsNeedsAFixedType)
{
    KRIFS ifs;
    ifs.SetConnects(IfsMakeInts({1, 2, 3, 4, 5, 6}));
    ifs.SetNumPolygons(2);
    ifs.SetPolygonType(KR_POLYTYPE_MIXED);
    ExpectAssert([&] { ifs.GetPolygonStart(1); }, "m_polygonType != KR_POLYTYPE_MIXED");
    ExpectAssert([&] { ifs.GetNumPolygonVertices(1); }, "m_polygonType != KR_POLYTYPE_MIXED");
    ifs.SetPolygonType(KR_POLYTYPE_UNKNOWN);
    ExpectAssert([&] { ifs.GetNumPolygonVertices(1); }, "m_polygonType != KR_POLYTYPE_UNKNOWN");
    // This report carries a message and not a condition, so the test catches it directly and
    // compares the beginning of the text. ADD_FAILURE is reached only if nothing was thrown.
    try
    {
        ifs.GetPolygonStart(1);
        ADD_FAILURE() << "no report for an unknown type";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find("Unhandled polygon type"));
    }
    ExpectAssert([&] { ifs.GetPolygonStart(2); }, "iPolyIndex < m_iNumPolygons");
    ExpectAssert([&] { ifs.GetConnects(-1); }, "iPolyIndex >= 0");
    // With two vertices per polygon the start of polygon 1 is 1 * 2. The two polygons cover 4 of
    // the 6 node indices; the rest do not get in the way of reading.
    ifs.SetPolygonType(KR_POLYTYPE_LINES);
    EXPECT_EQ(2, ifs.GetPolygonStart(1));
    EXPECT_EQ(2, ifs.GetNumPolygonVertices(1));
    EXPECT_EQ((Polys{{1, 2}, {3, 4}}), IfsReadPolygons(ifs));
}

TEST(KRIFS, GetPolygonCountsIsAHistogramOfVertexCounts)
{
    KRIntArray aiCounts;
    KRIFS empty;
    ASSERT_TRUE(empty.GetPolygonCounts(&aiCounts));
    // An empty set still gives the entry for 0 vertices, so the result has one item and not none.
    EXPECT_EQ((std::vector<int>{0}), IfsItems(&aiCounts));

    KRIFS ifs;
    IfsFill(&ifs, {{0, 1, 2}, {3, 4, 5}, {0, 1, 2, 3, 4}});
    ASSERT_TRUE(ifs.GetPolygonCounts(&aiCounts));
    // The position is the vertex count and the value the number of polygons: two with 3 vertices
    // and one with 5. The array ends at the largest count, and what it held before is replaced.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 2, 0, 1}), IfsItems(&aiCounts));
    ExpectAssert([&] { static_cast<void>(ifs.GetPolygonCounts(nullptr)); }, "paiPolyCounts");
}

TEST(KRIFS, GetPolygonGivesNodeIndicesAndSource)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 5, true));
    const int aiNodes[5] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 2, 3));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes + 2, 3, 4));
    KRPolygon polygon;
    // Filled with six nodes first, so that nodes left over from before would show after
    // GetPolygon, which must leave just the three it reads.
    polygon.Set(1, 2, 3, 4, 5, 6);
    ASSERT_TRUE(ifs.GetPolygon(1, &polygon));
    EXPECT_EQ((std::vector<int>{7, 6, 5}), IfsItems(polygon.GetConnects()));
    EXPECT_EQ(4, polygon.GetSourceIndex());
    ExpectAssert([&] { static_cast<void>(ifs.GetPolygon(0, nullptr)); }, "pPolygon");
    ExpectAssert([&] { static_cast<void>(ifs.GetPolygon(2, &polygon)); }, "(iIndex >= 0) && (iIndex < m_iNumPolygons)");
}

TEST(KRIFS, BoundingBoxesOfTheSetAndOfOnePolygon)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(0, 0, 0));
    nodes.AddGrow(KRVector(1, 2, 3));
    nodes.AddGrow(KRVector(-1, 5, 0));
    nodes.AddGrow(KRVector(100, 100, 100));  // used by no polygon
    KRIFS ifs;
    IfsFill(&ifs, {{0, 1}, {2}});

    KRBox box;
    box.SetDirty(true);
    // Nodes are taken through the polygons and not straight from the node list, so the one at
    // (100, 100, 100) does not widen the box. The call also clears the dirty mark set above.
    ASSERT_TRUE(ifs.ComputeBoundingBox(&nodes, &box));
    EXPECT_EQ(KRVector(-1, 0, 0), box.m_min);
    EXPECT_EQ(KRVector(1, 5, 3), box.m_max);
    EXPECT_FALSE(box.IsDirty());

    KRBox polyBox;
    // GetBoundingBox adds to the box it is given, so the caller must reset it first.
    polyBox.Reset();
    EXPECT_TRUE(ifs.GetBoundingBox(0, &nodes, &polyBox));
    EXPECT_EQ(KRVector(0, 0, 0), polyBox.m_min);
    EXPECT_EQ(KRVector(1, 2, 3), polyBox.m_max);
    // The result tells whether the box grew, not whether the call worked: the second pass over the
    // same nodes changes nothing and gives false.
    EXPECT_FALSE(ifs.GetBoundingBox(0, &nodes, &polyBox));  // widens, never resets
    EXPECT_TRUE(ifs.GetBoundingBox(1, &nodes, &polyBox));
    // Polygon 1 adds (-1, 5, 0), which lowers the minimum in x alone.
    EXPECT_EQ(KRVector(-1, 0, 0), polyBox.m_min);

    ExpectAssert([&] { static_cast<void>(ifs.ComputeBoundingBox(nullptr, &box)); }, "pNodes && pBox");
    ExpectAssert([&] { static_cast<void>(ifs.GetBoundingBox(0, &nodes, nullptr)); }, "pBox");
    ExpectAssert([&] { static_cast<void>(ifs.GetBoundingBox(2, &nodes, &box)); },
                 "(iPolyIndex >= 0) && (iPolyIndex < GetNumPolygons())");
}

TEST(KRIFS, BoundingBoxSkipsNodeIndicesOutsideTheNodes)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(1, 1, 1));
    nodes.AddGrow(KRVector(2, 2, 2));
    KRIFS ifs;
    // With two nodes, 7 lies above the valid range and -3 below it, so both ends of the range
    // check are met in one polygon.
    IfsFill(&ifs, {{0, 7, -3}, {1}});
    ExpectAssert([&] {
        KRBox box;
        EXPECT_TRUE(ifs.ComputeBoundingBox(&nodes, &box));
    }, "node index inside pNodes");
    krtest::ContinueOnAssert goOn;
    KRBox box;
    // The false result marks the box as incomplete, yet it covers the nodes that could be read, 0
    // and 1.
    EXPECT_FALSE(ifs.ComputeBoundingBox(&nodes, &box));
    EXPECT_EQ(KRVector(1, 1, 1), box.m_min);
    EXPECT_EQ(KRVector(2, 2, 2), box.m_max);
    KRBox polyBox;
    polyBox.Reset();
    // True because node 0 widened the reset box; the two bad indices are passed over here too.
    EXPECT_TRUE(ifs.GetBoundingBox(0, &nodes, &polyBox));
    EXPECT_EQ(KRVector(1, 1, 1), polyBox.m_max);
}

TEST(KRIFS, SourceFlagsAreStoredBytes)
{
    KRIFS ifs;
    ExpectAssert([&] { ifs.SetSourceFlag(0, 1); }, "m_paubSourceFlags");
    // A set without flags takes a handed-over buffer too.
    unsigned char* pubFlags = new unsigned char[3]{1, 2, 3};
    // The set keeps this very buffer, as the pointer comparison below shows, so the test does not
    // delete it.
    ifs.SetSourceFlags(pubFlags, 3);
    EXPECT_EQ(3, ifs.GetNumSourceFlags());
    EXPECT_EQ(pubFlags, ifs.GetSourceFlags());
    ifs.SetSourceFlag(2, 9);
    EXPECT_EQ(9, ifs.GetSourceFlags()[2]);
    krtest::ContinueOnAssert goOn;
    ifs.SetSourceFlag(3, 9);  // beyond the flags: reported, nothing written
    EXPECT_EQ(3, ifs.GetNumSourceFlags());
}

TEST(KRIFS, InstalledArraysBelongToTheSet)
{
    KRIFS ifs;
    ifs.SetConnects(IfsMakeInts({1, 2, 3, 4}));
    KRIntArray* paiStarts = IfsNewInts({0, 2});
    // Two starts make two polygons. The set now owns the array, and paiStarts serves just for
    // comparing.
    ifs.SetPolygonStart(paiStarts);
    EXPECT_EQ(2, ifs.GetNumPolygons());
    // Installing the array the set already holds is refused: replacing the old array would mean
    // freeing the one being handed in.
    ExpectAssert([&] { ifs.SetPolygonStart(paiStarts); }, "paiPolygonStart != m_paiPolygonStart");
    EXPECT_EQ(paiStarts, ifs.GetPolygonStart());
    ifs.SetSourceIndices(IfsNewInts({5, 6}));
    EXPECT_EQ((std::vector<int>{5, 6}), SourceIndices(ifs));
    // Null takes the source array away, and both polygons go back to -1.
    ifs.SetSourceIndices(nullptr);
    EXPECT_EQ((std::vector<int>{-1, -1}), SourceIndices(ifs));
    // Without starts the polygon count drops to 0, but the four node indices stay, as the last
    // check shows.
    ifs.SetPolygonStart(nullptr);
    EXPECT_EQ(0, ifs.GetNumPolygons());
    // Handing back the set's own node indices changes nothing.
    ifs.SetConnects(*ifs.GetConnects());
    EXPECT_EQ(4, ifs.GetNumConnects());
}

TEST(KRIFS, SourceIndexBeyondAShortSourceArrayIsNone)
{
    KRIFS ifs;
    IfsFill(&ifs, {{1}, {2}});
    // One source index for two polygons. Polygon 1 exists, so its index passes a check against the
    // polygon count; it is the length of the source array that must stop the read and give -1.
    ifs.SetSourceIndices(IfsNewInts({4}));
    EXPECT_EQ(4, ifs.GetSourceIndex(0));
    krtest::ContinueOnAssert goOn;
    EXPECT_EQ(-1, ifs.GetSourceIndex(1));
}
