/*
 * Exercises the editing operations of KRIFS, an indexed polygon set: merging, reordering, removing
 * interior or collapsed polygons, and renumbering onto the nodes in use. Fill builds a set from
 * plain lists, the operation runs, and Contents reads the result back for comparison. Node
 * indices, polygon starts, source indices and sub-indices are parallel data that have to move
 * together, so many tests compare several of them at once. Refusals must leave the set as it was;
 * those that assert are checked through ExpectAssert, then again under krtest::ContinueOnAssert
 * for the return value.
 */
#include "Foundation/KROIFS.h"

#include "Foundation/KRONodes.h"
#include "Foundation/KROTemplateArray.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using krtest::ExpectAssert;
using Polys = std::vector<std::vector<int>>;
using Ints = std::vector<int>;

// The set's polygons, source indices and sub-indices as plain lists, read
// through the checked extents ({-99} for an unreadable polygon).
struct Contents
{
    // The three lists run in parallel: entry i of each belongs to polygon i.
    Polys polys;
    Ints sources;
    Ints subs;

    explicit Contents(const KRIFS& ifs)
    {
        for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        {
            int iStart = 0;
            int iNum = 0;
            // The pointer range is read only if the extent was accepted, so a damaged set shows up
            // as a mismatch and not as a read outside the connects.
            const bool bInside = ifs.GetPolygonExtent(i, &iStart, &iNum);
            const int* pi = ifs.GetConnects()->GetDataPtr() + iStart;
            polys.push_back(bInside ? Ints(pi, pi + iNum) : Ints{-99});
            sources.push_back(ifs.GetSourceIndex(i));
            subs.push_back(ifs.GetSourceSubIndex(i));
        }
    }
};

// A missing array reads as an empty list, so a comparison fails cleanly instead of dereferencing
// null.
Ints IfsMergeItems(const KRIntArray* pai)
{
    return pai ? Ints(pai->GetDataPtr(), pai->GetDataPtr() + pai->GetNumItems()) : Ints{};
}

// A set of the polygons; with source indices when given, with sub-indices
// too when given.
void Fill(KRIFS* pIFS, const Polys& polys, const Ints& sources = {}, const Ints& subs = {})
{
    // An empty list leaves the set unallocated, which is how the tests get an empty set through
    // this helper.
    if (polys.empty())
        return;
    // Allocate needs the total node count up front: {0, 1, 2} and {3, 4} make 5. A failed
    // ASSERT_TRUE below leaves only this helper, and the calling test runs on.
    int iNumConnects = 0;
    for (const Ints& poly : polys)
        iNumConnects += static_cast<int>(poly.size());
    ASSERT_TRUE(pIFS->Allocate(static_cast<int>(polys.size()), iNumConnects, !sources.empty(), 0, !subs.empty()));
    // AddElementPolygon picks nodes through local corner numbers; the identity mapping passes a
    // polygon through unchanged. Its eight entries limit test polygons to eight nodes.
    const unsigned char aubIdentity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The values -1 and 255 mean no source and no sub-index. When given, sources and subs need an
    // entry for each polygon.
    for (size_t i = 0; i < polys.size(); ++i)
        ASSERT_TRUE(pIFS->AddElementPolygon(polys[i].data(), aubIdentity, static_cast<unsigned char>(polys[i].size()),
                                            sources.empty() ? -1 : sources[i],
                                            subs.empty() ? 255 : static_cast<unsigned char>(subs[i])));
}

KRIntArray MakeInts(const Ints& values)
{
    KRIntArray ai;
    for (int i : values)
        ai.AddGrow(i);
    return ai;
}

// ---------------------------------------------------------------------------
// Merging

TEST(KRIFS, MergeAppendsTheOtherSetWithItsOffset)
{
    KRIFS ifs;
    Fill(&ifs, {{0, 1, 2}}, {5}, {1});
    KRIFS other;
    Fill(&other, {{0, 1, 2}, {3, 4}}, {8, 9}, {2, 3});
    // The offset is added to the incoming node indices only: {3, 4} becomes {103, 104}, while the
    // set's own {0, 1, 2} stays. Starts go on from the existing 3 connects, giving 3 and 6.
    ASSERT_TRUE(ifs.Merge(other, 100));
    const Contents c(ifs);
    EXPECT_EQ((Polys{{0, 1, 2}, {100, 101, 102}, {103, 104}}), c.polys);
    EXPECT_EQ((Ints{5, 8, 9}), c.sources);
    EXPECT_EQ((Ints{1, 2, 3}), c.subs);
    EXPECT_EQ((Ints{0, 3, 6}), IfsMergeItems(ifs.GetPolygonStart()));
    EXPECT_EQ(KR_POLYTYPE_MIXED, ifs.GetPolygonType());
}

// Pins a mended fault: polygons merged from a set without sub-indices added
// no sub-index entry, shifting every later polygon's sub-index.
TEST(KRIFS, MergeFromASetWithoutSourcesKeepsOneEntryPerPolygon)
{
    KRIFS ifs;
    Fill(&ifs, {{0, 1, 2}}, {5}, {1});
    KRIFS other;
    Fill(&other, {{0, 1, 2}, {3, 4, 5}});
    ASSERT_TRUE(ifs.Merge(other, 10));
    KRIFS third;
    Fill(&third, {{0, 1}}, {7}, {4});
    // The third set makes alignment visible: its 7 and 4 must land at entry 3, behind the two
    // placeholder entries of the set without sources.
    ASSERT_TRUE(ifs.Merge(third, 0));
    const Contents c(ifs);
    EXPECT_EQ((Ints{5, -1, -1, 7}), c.sources);
    EXPECT_EQ((Ints{1, 255, 255, 4}), c.subs);
    ASSERT_NE(nullptr, ifs.GetSourceSubIndices());
    EXPECT_EQ(4, ifs.GetSourceIndices()->GetNumItems());
}

TEST(KRIFS, MergeIntoAnEmptySetCopiesWithTheComputedType)
{
    KRIFS other;
    Fill(&other, {{0, 1, 2}, {2, 1, 3}});
    KRIFS ifs;
    // Fill leaves the type unknown, so the triangle type must come from the merge itself. Neither
    // set has sources, and no source array may appear.
    ASSERT_TRUE(ifs.Merge(other, 4));
    EXPECT_EQ((Polys{{4, 5, 6}, {6, 5, 7}}), Contents(ifs).polys);
    EXPECT_EQ(KR_POLYTYPE_TRIANGLES, ifs.GetPolygonType());
    EXPECT_NE(nullptr, ifs.GetPolygonStart());
    EXPECT_EQ(nullptr, ifs.GetSourceIndices());

    // Into a set of one fixed type without per-polygon arrays.
    KRIFS fixed;
    ASSERT_TRUE(fixed.Allocate(1, 2, false, 0, false, true));
    const int aiSegment[2] = {8, 9};
    ASSERT_TRUE(fixed.AddPolygon(aiSegment, 2));
    // Two triangles behind a segment make the set mixed, so the extents can no longer follow from
    // one fixed polygon size.
    ASSERT_TRUE(fixed.Merge(other, 0));
    EXPECT_EQ((Polys{{8, 9}, {0, 1, 2}, {2, 1, 3}}), Contents(fixed).polys);
    EXPECT_EQ(KR_POLYTYPE_MIXED, fixed.GetPolygonType());
}

TEST(KRIFS, MergeOfNothingOrOfItself)
{
    KRIFS ifs;
    Fill(&ifs, {{0, 1, 2}});
    KRIFS empty;
    EXPECT_TRUE(ifs.Merge(empty, 7));
    EXPECT_EQ((Polys{{0, 1, 2}}), Contents(ifs).polys);
    // Source and target are the same object here. The original polygon must be appended exactly
    // once, so the growing arrays must not feed the loop that reads them.
    ASSERT_TRUE(ifs.Merge(ifs, 3));
    EXPECT_EQ((Polys{{0, 1, 2}, {3, 4, 5}}), Contents(ifs).polys);
}

TEST(KRIFS, MergeMultipleSkipsNullSetsAndChecksTheOffsets)
{
    KRIFS a;
    Fill(&a, {{0, 1, 2}}, {1});
    KRIFS b;
    Fill(&b, {{0, 1}, {1, 2, 3, 4}}, {2, 3}, {6, 7});
    KRIFSConstPtrArray sets;
    sets.Add(&a);
    // A null entry still uses up its offset: with {10, 20, 30} the 20 belongs to it, and b gets
    // 30.
    sets.Add(nullptr);
    sets.Add(&b);

    KRIFS ifs;
    Fill(&ifs, {{9}}, {0});
    // Two offsets for three sets, and then no sets at all, return false without an assertion, and
    // nothing is merged beforehand.
    EXPECT_FALSE(ifs.MergeMultiple(sets, MakeInts({0, 10})));
    EXPECT_FALSE(ifs.MergeMultiple(KRIFSConstPtrArray(), KRIntArray()));
    EXPECT_EQ((Polys{{9}}), Contents(ifs).polys);

    ASSERT_TRUE(ifs.MergeMultiple(sets, MakeInts({10, 20, 30})));
    const Contents c(ifs);
    EXPECT_EQ((Polys{{9}, {10, 11, 12}, {30, 31}, {31, 32, 33, 34}}), c.polys);
    EXPECT_EQ((Ints{0, 1, 2, 3}), c.sources);
    EXPECT_EQ((Ints{0, 1, 4, 6}), IfsMergeItems(ifs.GetPolygonStart()));

    // Only null or empty sets: nothing to do.
    KRIFS empty;
    KRIFSConstPtrArray nothing;
    nothing.Add(nullptr);
    nothing.Add(&empty);
    // Unlike an empty array of sets, an array holding only null or empty sets succeeds.
    EXPECT_TRUE(ifs.MergeMultiple(nothing, MakeInts({0, 0})));
    EXPECT_EQ(4, ifs.GetNumPolygons());
}

TEST(KRIFS, MergeRefusesAnUnreadableSetUnchanged)
{
    KRIFS broken;
    broken.SetConnects(MakeInts({0, 1, 2}));
    KRIntArray* paiStarts = new KRIntArray;
    paiStarts->AddGrow(0);
    paiStarts->AddGrow(2);
    broken.SetPolygonStart(paiStarts);
    // Must run while the starts are still valid: 0 and 2 over 3 connects give polygons of 2 and 1
    // nodes. Only then is the second start moved to 7.
    EXPECT_TRUE(broken.ComputeNumPolygonVertices());
    broken.GetPolygonStart()->Set(1, 7);   // now past the node indices
    KRIFS ifs;
    Fill(&ifs, {{4, 5, 6}});
    ExpectAssert([&] { static_cast<void>(ifs.Merge(broken, 0)); }, "polygon inside m_aiConnects");
    krtest::ContinueOnAssert keepGoing;
    EXPECT_FALSE(ifs.Merge(broken, 0));
    EXPECT_EQ((Polys{{4, 5, 6}}), Contents(ifs).polys);
}

// ---------------------------------------------------------------------------
// Reordering

TEST(KRIFS, ReorderMovesPolygonsWithTheirSources)
{
    KRIFS ifs;
    Fill(&ifs, {{0, 1, 2}, {3, 4}, {5, 6, 7, 8}}, {10, 11, 12}, {0, 1, 2});
    // Entry i names the old polygon that moves to place i, so old polygon 2 comes first. The new
    // sizes 4, 3, 2 give the starts 0, 4, 7.
    const KRIntArray aiOrder = MakeInts({2, 0, 1});
    ASSERT_TRUE(ifs.ReorderPolygons(&aiOrder));
    const Contents c(ifs);
    EXPECT_EQ((Polys{{5, 6, 7, 8}, {0, 1, 2}, {3, 4}}), c.polys);
    EXPECT_EQ((Ints{12, 10, 11}), c.sources);
    EXPECT_EQ((Ints{2, 0, 1}), c.subs);
    EXPECT_EQ((Ints{0, 4, 7}), IfsMergeItems(ifs.GetPolygonStart()));
    EXPECT_EQ(2, ifs.GetNumPolygonVertices(2));
}

// Pins a mended fault: an order that repeated or skipped a polygon, or named
// one outside the set, was taken as it came.
TEST(KRIFS, ReorderRefusesAnOrderThatIsNoPermutation)
{
    // In turn: a repeat, an index past the end, a negative index, another repeat, one entry too
    // few, one too many. The refusal is a plain false without an assertion.
    const Ints badOrders[] = {{0, 0, 1}, {0, 1, 3}, {-1, 0, 1}, {2, 1, 1}, {0, 1}, {0, 1, 2, 3}};
    for (const Ints& order : badOrders)
    {
        KRIFS ifs;
        Fill(&ifs, {{0, 1, 2}, {3, 4}, {5, 6, 7, 8}}, {10, 11, 12});
        const KRIntArray aiOrder = MakeInts(order);
        EXPECT_FALSE(ifs.ReorderPolygons(&aiOrder)) << order.size();
        const Contents c(ifs);
        EXPECT_EQ((Polys{{0, 1, 2}, {3, 4}, {5, 6, 7, 8}}), c.polys);
        EXPECT_EQ((Ints{10, 11, 12}), c.sources);
    }
}

TEST(KRIFS, ReorderByTypePutsSmallPolygonsFirst)
{
    KRIFS ifs;
    Fill(&ifs, {{0, 1, 2, 3}, {4, 5, 6}, {7}, {8, 9}, {10, 11, 12, 13, 14, 15}, {16, 17, 18}}, {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(ifs.ComputePolygonType());
    // The sort goes by node count and is stable: {4, 5, 6} stays ahead of {16, 17, 18}, as their
    // sources 1 and 5 show.
    ASSERT_TRUE(ifs.ReorderPolygonsByType());
    const Contents c(ifs);
    EXPECT_EQ((Polys{{7}, {8, 9}, {4, 5, 6}, {16, 17, 18}, {0, 1, 2, 3}, {10, 11, 12, 13, 14, 15}}), c.polys);
    EXPECT_EQ((Ints{2, 3, 1, 5, 0, 4}), c.sources);

    KRIFS triangles;
    Fill(&triangles, {{3, 4, 5}, {0, 1, 2}});
    EXPECT_TRUE(triangles.ComputePolygonType());
    // With a single polygon size nothing moves; the order does not depend on the node indices.
    ASSERT_TRUE(triangles.ReorderPolygonsByType());
    EXPECT_EQ((Polys{{3, 4, 5}, {0, 1, 2}}), Contents(triangles).polys);
}

// ---------------------------------------------------------------------------
// Interior polygons

TEST(KRIFS, RemoveInteriorPolygonsKeepsWhatOccursOnce)
{
    struct Case
    {
        Polys polys;
        // False when removal would leave no polygon at all, in which case the set is kept whole. A
        // set that was empty from the start still gives true.
        bool bResult;
        Polys kept;
    };
    // A polygon that occurs more than once loses every copy, not just the surplus ones, whatever
    // its node order. Equality counts repeated nodes: (1, 1, 2) matches (2, 1, 1) but not (1, 2,
    // 2).
    const Case cases[] = {
            {{{1, 2, 3}, {3, 2, 1}, {2, 3, 4}}, true, {{2, 3, 4}}},
            {{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7}}, true, {{5, 6, 7}}},
            {{{1, 2, 3}, {3, 1, 2}}, false, {{1, 2, 3}, {3, 1, 2}}},
            // Pins a mended fault: the degenerate (1, 1, 2) counted as equal
            // to (1, 2, 3), whose nodes it all uses, and removed it.
            {{{1, 2, 3}, {1, 1, 2}, {7, 8, 9}}, true, {{1, 2, 3}, {1, 1, 2}, {7, 8, 9}}},
            {{{1, 1, 2}, {1, 2, 3}, {7, 8, 9}}, true, {{1, 1, 2}, {1, 2, 3}, {7, 8, 9}}},
            {{{1, 1, 2}, {2, 1, 1}, {1, 2, 2}}, true, {{1, 2, 2}}},
            {{{0, 1}, {1, 0}, {0, 1, 2}}, true, {{0, 1, 2}}},
            // Pins a mended fault: one polygon made zero buckets and divided
            // by zero.
            {{{4, 5, 6}}, true, {{4, 5, 6}}},
            {{}, true, {}},
    };
    for (const Case& c : cases)
    {
        KRIFS ifs;
        Fill(&ifs, c.polys);
        EXPECT_EQ(c.bResult, ifs.RemoveInteriorPolygons()) << c.polys.size();
        EXPECT_EQ(c.kept, Contents(ifs).polys) << c.polys.size();
    }
}

// Pins a mended fault: the sub-indices stayed as they were while the
// polygons and source indices were compacted.
TEST(KRIFS, RemoveInteriorPolygonsKeepsEachPolygonsSources)
{
    KRIFS ifs;
    Fill(&ifs, {{1, 2, 3}, {4, 5, 6, 7}, {3, 2, 1}, {8, 9}}, {10, 11, 12, 13}, {0, 1, 2, 3});
    // Polygons 0 and 2 cancel out, so the survivors 1 and 3 must bring along sources 11, 13 and
    // sub-indices 1, 3. Their 4 + 2 nodes leave 6 connects.
    ASSERT_TRUE(ifs.RemoveInteriorPolygons());
    const Contents c(ifs);
    EXPECT_EQ((Polys{{4, 5, 6, 7}, {8, 9}}), c.polys);
    EXPECT_EQ((Ints{11, 13}), c.sources);
    EXPECT_EQ((Ints{1, 3}), c.subs);
    EXPECT_EQ((Ints{0, 4}), IfsMergeItems(ifs.GetPolygonStart()));
    EXPECT_EQ(6, ifs.GetNumConnects());
}

// Pins a mended fault: node indices near the top of the int range
// overflowed the sum that chooses the bucket.
TEST(KRIFS, HashPolygonSumsWithoutOverflow)
{
    // Three such indices add up to about three times the int range.
    const int iBig = INT_MAX - 1;
    KRIFS ifs;
    Fill(&ifs, {{iBig, iBig - 1, iBig - 2}, {iBig - 2, iBig, iBig - 1}, {0, 1, 2}, {iBig, 5, iBig}});
    // Equal polygons must share a bucket to be compared at all, so the hash may not depend on node
    // order. It must also stay within 0 to iBuckets - 1, from the single bucket up to 1 << 30.
    for (int iBuckets : {1, 2, 7, 1 << 30})
    {
        EXPECT_EQ(ifs.HashPolygon(0, iBuckets), ifs.HashPolygon(1, iBuckets));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_GE(ifs.HashPolygon(i, iBuckets), 0);
            EXPECT_LT(ifs.HashPolygon(i, iBuckets), iBuckets);
        }
    }
    ASSERT_TRUE(ifs.RemoveInteriorPolygons());
    EXPECT_EQ((Polys{{0, 1, 2}, {iBig, 5, iBig}}), Contents(ifs).polys);
}

TEST(KRIFS, PolygonsEqualComparesTheNodesWithRepetition)
{
    KRIFS ifs;
    // Polygons 0 and 1 differ only in order, 2 and 4 likewise. Polygon 2 repeats a node, and
    // polygon 3 has the nodes of 0 plus a second 3; neither equals 0, whichever side it is on.
    Fill(&ifs, {{1, 2, 3}, {3, 1, 2}, {1, 1, 2}, {1, 2, 3, 3}, {2, 1, 1}});
    EXPECT_TRUE(ifs.PolygonsEqual(0, 1));
    EXPECT_TRUE(ifs.PolygonsEqual(1, 0));
    EXPECT_FALSE(ifs.PolygonsEqual(0, 2));
    EXPECT_FALSE(ifs.PolygonsEqual(2, 0));
    EXPECT_FALSE(ifs.PolygonsEqual(0, 3));
    EXPECT_TRUE(ifs.PolygonsEqual(2, 4));
    ExpectAssert([&] { ifs.ProcessBucket(nullptr, nullptr); }, "paubVisiblePolys");
}

// ---------------------------------------------------------------------------
// Collapsed polygons

TEST(KRIFS, CleanCollapsedPolygonsDropsRepeatsAndVanishedPolygons)
{
    // Polygons with a single distinct node, {4, 4, 4} and {8}, vanish in both modes. The flag
    // decides only about repeats in the survivors: in {5, 5, 6, 7, 5} the doubled 5 goes, and so
    // does the last one, since it neighbours the first around the polygon.
    for (bool bRemoveRepeats : {true, false})
    {
        KRIFS ifs;
        Fill(&ifs, {{5, 5, 6, 7, 5}, {4, 4, 4}, {1, 2, 3}, {8}}, {10, 11, 12, 13}, {0, 1, 2, 3});
        ASSERT_TRUE(ifs.CleanCollapsedPolygons(bRemoveRepeats));
        const Contents c(ifs);
        const Polys expected = bRemoveRepeats ? Polys{{5, 6, 7}, {1, 2, 3}} : Polys{{5, 5, 6, 7, 5}, {1, 2, 3}};
        EXPECT_EQ(expected, c.polys) << bRemoveRepeats;
        EXPECT_EQ((Ints{10, 12}), c.sources);
        EXPECT_EQ((Ints{0, 2}), c.subs);
        EXPECT_EQ((Ints{0, bRemoveRepeats ? 3 : 5}), IfsMergeItems(ifs.GetPolygonStart()));
        EXPECT_EQ(bRemoveRepeats ? KR_POLYTYPE_TRIANGLES : KR_POLYTYPE_MIXED, ifs.GetPolygonType());
    }
    // Nothing collapsed, nothing to do; an empty set likewise.
    KRIFS clean;
    Fill(&clean, {{1, 2, 3}, {3, 4}});
    ASSERT_TRUE(clean.CleanCollapsedPolygons(true));
    EXPECT_EQ((Polys{{1, 2, 3}, {3, 4}}), Contents(clean).polys);
    // When nothing has collapsed the set is left alone, so even the type stays uncomputed. The
    // two-node {3, 4} does not count as collapsed.
    EXPECT_EQ(KR_POLYTYPE_UNKNOWN, clean.GetPolygonType());
    KRIFS empty;
    EXPECT_TRUE(empty.CleanCollapsedPolygons(true));
}

// ---------------------------------------------------------------------------
// Node compaction

KRNodes* MakeNodes(int iNumNodes)
{
    KRNodes* pNodes = new KRNodes(true, false);
    for (int i = 0; i < iNumNodes; ++i)
        pNodes->AddGrow(KRVector(i, 2.0 * i, 0.0), 100 + i);
    pNodes->addRef();
    return pNodes;
}

TEST(KRIFS, RemoveUnusedNodesRenumbersOntoTheUsedNodes)
{
    KRNodes* pNodes = MakeNodes(10);
    KRNodes* pUsed = new KRNodes(true, false);
    pUsed->addRef();
    KRIFS ifs;
    Fill(&ifs, {{7, 3, 9}});
    // Used nodes keep their ascending order: 3, 7, 9 become 0, 1, 2, so {7, 3, 9} turns into {1,
    // 0, 2}. The input nodes stay untouched, as the comparison below and the next merge of both
    // roles rely on.
    ASSERT_TRUE(ifs.RemoveUnusedNodes(*pNodes, pUsed));
    EXPECT_EQ((Polys{{1, 0, 2}}), Contents(ifs).polys);
    ASSERT_EQ(3, pUsed->GetNumNodes());
    const int aiOld[3] = {3, 7, 9};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pNodes->Get(aiOld[i]), pUsed->Get(i));
        EXPECT_EQ(100 + aiOld[i], pUsed->GetID(i));
    }

    // The same node set for both compacts it in place.
    KRIFS again;
    Fill(&again, {{7, 3, 9}, {3, 8}});
    // The used nodes are now 3, 7, 8, 9, so 9 becomes 3 and 8 becomes 2. The old numbering of
    // pNodes is gone afterwards.
    ASSERT_TRUE(again.RemoveUnusedNodes(*pNodes, pNodes));
    EXPECT_EQ((Polys{{1, 0, 3}, {0, 2}}), Contents(again).polys);
    ASSERT_EQ(4, pNodes->GetNumNodes());
    EXPECT_EQ((Ints{103, 107, 108, 109}), (Ints{pNodes->GetID(0), pNodes->GetID(1), pNodes->GetID(2), pNodes->GetID(3)}));
    EXPECT_EQ(KRVector(8, 16, 0), pNodes->Get(2));

    // An empty set uses no node.
    KRIFS empty;
    // pUsed still holds three nodes from the first call, so this shows that the output is emptied
    // and not appended to.
    ASSERT_TRUE(empty.RemoveUnusedNodes(*pNodes, pUsed));
    EXPECT_EQ(0, pUsed->GetNumNodes());
    pNodes->release();
    pUsed->release();
}

TEST(KRIFS, RemoveUnusedNodesRefusesIndicesOutsideTheNodes)
{
    KRNodes* pNodes = MakeNodes(4);
    KRIFS ifs;
    Fill(&ifs, {{1, 2, 6}});
    ExpectAssert([&] { static_cast<void>(ifs.RemoveUnusedNodes(*pNodes, pNodes)); }, "node index inside nodes");
    {
        // The guard must end before the null check further down, which expects the assertion to
        // fire again.
        krtest::ContinueOnAssert keepGoing;
        EXPECT_FALSE(ifs.RemoveUnusedNodes(*pNodes, pNodes));
    }
    // Input and output nodes are the same object, so an index check made only after compaction had
    // begun would already have damaged both the polygons and the nodes.
    EXPECT_EQ((Polys{{1, 2, 6}}), Contents(ifs).polys);
    EXPECT_EQ(4, pNodes->GetNumNodes());
    ExpectAssert([&] { static_cast<void>(ifs.RemoveUnusedNodes(*pNodes, nullptr)); }, "pUsedNodes");
    pNodes->release();
}

} // namespace
