/*
 * Checks KRNodes, a container of positions with optional parallel arrays of ids and source
 * indices, a cached bounding box and a version counter, and ends with id lookups compared against
 * a linear scan. A typical test fills a container, records the version, makes one change and
 * compares all the arrays through Xs, Ids and SourceIndices. Calls that break a precondition go
 * through ExpectAssert together with the text of the condition that must fail. The box is computed
 * on demand by the non-const GetBoundingBox, while the const one needs a box that is already up to
 * date, so the order of those calls matters.
 */
#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using krtest::ExpectAssert;

// Only x is collected. Fill gives node i the x value i, so the list shows which nodes are left and
// in what order.
std::vector<double> Xs(KRNodes const& nodes)
{
    std::vector<double> xs;
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        xs.push_back(nodes.Get(i).x);
    return xs;
}

std::vector<int> Ids(KRNodes const& nodes)
{
    std::vector<int> ids;
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        ids.push_back(nodes.GetID(i));
    return ids;
}

// Without a source index array GetSourceIndex answers -1, so the result then holds one -1 for each
// node.
std::vector<int> SourceIndices(KRNodes const& nodes)
{
    std::vector<int> indices;
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        indices.push_back(nodes.GetSourceIndex(i));
    return indices;
}

// Nodes at x = 0, 1, ... with ids 100 + i and source indices 10 + i.
void Fill(KRNodes& nodes, int iNumNodes)
{
    // For i = 2 this adds the position (2, 4, -2) with id 102 and source index 12. The container
    // must hold both arrays, because AddGrow asserts when it gets an id or source index it has no
    // array for. A count of 0 adds nothing and so suits any container.
    for (int i = 0; i < iNumNodes; ++i)
        nodes.AddGrow(KRVector(i, 2.0 * i, -i), 100 + i, 10 + i);
}

void ExpectBox(KRBox const& box, KRVector const& min, KRVector const& max)
{
    EXPECT_EQ(min, box.m_min);
    EXPECT_EQ(max, box.m_max);
}

} // namespace

TEST(KRNodes, EmptyNodesReportAbsence)
{
    KRNodes nodes(false, false);
    EXPECT_EQ(0, nodes.GetNumNodes());
    EXPECT_EQ(0, nodes.GetVersion());
    EXPECT_TRUE(nodes.IsBoundingBoxDirty());
    EXPECT_FALSE(nodes.HasIDs());
    EXPECT_FALSE(nodes.HasSourceIndices());
    EXPECT_EQ(nullptr, nodes.GetIDArray());
    EXPECT_EQ(nullptr, nodes.GetIDPtr());
    EXPECT_EQ(nullptr, nodes.GetBoundingBox());
    // With no arrays held, the getters answer -1 even for index 0, which no node has here.
    EXPECT_EQ(-1, nodes.GetID(0));
    EXPECT_EQ(-1, nodes.GetSourceIndex(0));
    EXPECT_EQ(-1, nodes.Find(5));
    EXPECT_FALSE(nodes.IsValidNodeIdx(0));

    // HasIDs and HasSourceIndices report that an array exists, not that it has entries, so both
    // are true before any node is added.
    KRNodes withArrays(true, true);
    EXPECT_TRUE(withArrays.HasIDs());
    EXPECT_TRUE(withArrays.HasSourceIndices());
    EXPECT_EQ(0, withArrays.GetIDArray()->GetNumItems());
}

TEST(KRNodes, AddGrowReturnsIndicesAndRecomputesTheBoxOnDemand)
{
    KRNodes nodes(true, false);
    // The -1 stands for no source index. It is required here, as the container was made without
    // that array.
    EXPECT_EQ(0, nodes.AddGrow(KRVector(0, 0, 0), 10, -1));
    EXPECT_EQ(1, nodes.AddGrow(KRVector(1, 2, 3), 20, -1));
    EXPECT_EQ(1, nodes.Find(20));
    EXPECT_EQ(2, nodes.GetVersion());
    EXPECT_TRUE(nodes.IsBoundingBoxDirty());
    EXPECT_EQ(-1, nodes.GetSourceIndex(1));

    KRBox box;
    // The non-const call computes the dirty box, copies it to the argument and returns the cached
    // one. Computing is not a change of the nodes, so the version stays at 2.
    KRBox const* pBox = nodes.GetBoundingBox(&box);
    ASSERT_NE(nullptr, pBox);
    EXPECT_FALSE(nodes.IsBoundingBoxDirty());
    ExpectBox(*pBox, KRVector(0, 0, 0), KRVector(1, 2, 3));
    ExpectBox(box, KRVector(0, 0, 0), KRVector(1, 2, 3));
    EXPECT_EQ(2, nodes.GetVersion());
    // The const overload returns the same cached object. It works here only because the call above
    // has already brought the box up to date.
    EXPECT_EQ(pBox, static_cast<KRNodes const&>(nodes).GetBoundingBox());
}

// Pins a mended fault: Insert and SetNumNodes left the cached box clean and the version as it was.
TEST(KRNodes, EveryChangeMarksTheBoxDirtyAndRaisesTheVersion)
{
    // One way to change the nodes, with the x values expected when it is applied to three nodes at
    // x = 0, 1, 2.
    struct Case
    {
        const char* pszName;
        std::function<void(KRNodes&)> change;
        std::vector<double> xs; // positions x after the change
    };
    // Set(1, x = 7) turns {0, 1, 2} into {0, 7, 2}, and Insert(1, x = -4) moves the later nodes up
    // to give {0, -4, 1, 2}. A node added by SetNumNodes is expected at x = 0.
    const std::vector<Case> cases = {
        {"Set(int)", [](KRNodes& n) { n.Set(1, KRVector(7, 0, 0)); }, {0, 7, 2}},
        {"Set(unsigned long)", [](KRNodes& n) { n.Set(1ul, KRVector(7, 0, 0)); }, {0, 7, 2}},
        {"Set(KRNode)", [](KRNodes& n) { n.Set(2, KRNode(9, 0, 0, -1, -1)); }, {0, 1, 9}},
        {"AddGrow", [](KRNodes& n) { n.AddGrow(KRVector(5, 0, 0), 1, 1); }, {0, 1, 2, 5}},
        {"AddGrow(KRNode*)",
         [](KRNodes& n) {
             const KRNode aNodes[2] = {KRNode(5, 0, 0, 1, 1), KRNode(6, 0, 0, 2, 2)};
             n.AddGrow(aNodes, 2);
         },
         {0, 1, 2, 5, 6}},
        {"Insert", [](KRNodes& n) { static_cast<void>(n.Insert(1, KRVector(-4, 0, 0), 1, 1)); }, {0, -4, 1, 2}},
        {"Insert(KRNode)", [](KRNodes& n) { static_cast<void>(n.Insert(0, KRNode(0.5, 0, 0, 1, 1))); }, {0.5, 0, 1, 2}},
        {"Delete", [](KRNodes& n) { n.Delete(0); }, {1, 2}},
        {"Delete range", [](KRNodes& n) { n.Delete(1, 2); }, {0}},
        {"SetNumNodes shrink", [](KRNodes& n) { EXPECT_TRUE(n.SetNumNodes(1)); }, {0}},
        {"SetNumNodes grow", [](KRNodes& n) { EXPECT_TRUE(n.SetNumNodes(4)); }, {0, 1, 2, 0}},
        {"SetNodePtr",
         [](KRNodes& n) {
             // The container takes over the buffer, so it comes from new[] and is not deleted
             // here. SetNodePtr replaces the positions only. SetNumNodes(2) then brings the ids
             // and source indices down from three entries to two.
             KRVector* p = new KRVector[2]{KRVector(3, 0, 0), KRVector(4, 0, 0)};
             n.SetNodePtr(p, 2);
             EXPECT_TRUE(n.SetNumNodes(2));
         },
         {3, 4}},
        {"SetNodeArray",
         [](KRNodes& n) {
             // Ownership passes to the container with SetNodeArray, so the test does not delete
             // the array.
             KRVectorArray* pa = new KRVectorArray;
             pa->AddGrow(KRVector(8, 0, 0));
             pa->AddGrow(KRVector(9, 0, 0));
             pa->AddGrow(KRVector(10, 0, 0));
             n.SetNodeArray(pa);
         },
         {8, 9, 10}},
        {"CopyNodeArray",
         [](KRNodes& n) {
             // An array shorter than the nodes replaces only the leading positions: one x = -1
             // copied over 0, 1, 2 leaves {-1, 1, 2}.
             KRVectorArray a;
             a.AddGrow(KRVector(-1, 0, 0));
             n.CopyNodeArray(a);
         },
         {-1, 1, 2}},
        {"DisplaceNodes", [](KRNodes& n) { n.DisplaceNodes(KRVector(1, 0, 0)); }, {1, 2, 3}},
        {"ScaleNodes", [](KRNodes& n) { n.ScaleNodes(2.0); }, {0, 2, 4}},
        {"ScaleNodes xyz", [](KRNodes& n) { n.ScaleNodes(3.0, 1.0, 1.0); }, {0, 3, 6}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRNodes nodes(true, true);
        Fill(nodes, 3);
        // Cleans the box first. AddGrow leaves it dirty, and without this step the check after the
        // change would pass even if the change did not touch the flag.
        nodes.ComputeBoundingBox();
        ASSERT_FALSE(nodes.IsBoundingBoxDirty());
        const int iVersion = nodes.GetVersion();

        c.change(nodes);
        EXPECT_TRUE(nodes.IsBoundingBoxDirty());
        // Only an increase is asked for, because the step differs: a range deletion counts each
        // removed node and the call itself, and the SetNodePtr case makes two calls.
        EXPECT_GT(nodes.GetVersion(), iVersion);
        EXPECT_EQ(c.xs, Xs(nodes));

        // The recomputed box holds exactly the current positions.
        KRBox const* pBox = nodes.GetBoundingBox();
        ASSERT_NE(nullptr, pBox);
        // For the expected values {0, -4, 1, 2} the box must run from -4 to 2 in x. A box kept
        // from before the change would still run from 0 to 2.
        const auto [minIt, maxIt] = std::minmax_element(c.xs.begin(), c.xs.end());
        EXPECT_EQ(*minIt, pBox->m_min.x);
        EXPECT_EQ(*maxIt, pBox->m_max.x);
        EXPECT_FALSE(nodes.IsBoundingBoxDirty());
    }
}

// Pins a mended fault: shrinking kept the box of the removed nodes.
TEST(KRNodes, ShrinkingDoesNotLeaveAStaleBox)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(0, 0, 0));
    nodes.AddGrow(KRVector(5, 5, 5));
    ASSERT_NE(nullptr, nodes.GetBoundingBox());
    const int iVersion = nodes.GetVersion();

    ASSERT_TRUE(nodes.SetNumNodes(1));
    EXPECT_EQ(iVersion + 1, nodes.GetVersion());
    // Only the node at the origin is left, so the box shrinks to that point. A box kept from
    // before would still reach (5, 5, 5).
    ExpectBox(*nodes.GetBoundingBox(), KRVector(0, 0, 0), KRVector(0, 0, 0));
    // The const access must not hand out the box of the removed node.
    EXPECT_TRUE(nodes.SetNumNodes(2));
    nodes.Set(1, KRVector(1, 1, 1));
    // The const overload cannot recompute, so a dirty box is an assertion there and not an
    // outdated answer. Callers with const access need the box computed beforehand.
    ExpectAssert([&] { static_cast<KRNodes const&>(nodes).GetBoundingBox(); }, "!m_boundingBox.IsDirty()");
}

// Pins a mended fault: Insert left the cached box clean and the version as it was.
TEST(KRNodes, InsertRaisesTheVersionAndKeepsArraysParallel)
{
    KRNodes nodes(true, true);
    Fill(nodes, 2);
    ASSERT_NE(nullptr, nodes.GetBoundingBox());
    const int iVersion = nodes.GetVersion();

    // All three arrays must move their entries from index 1 on by one place. If one of them did
    // not, each later node would carry the id or source index of its neighbour.
    ASSERT_TRUE(nodes.Insert(1, KRVector(-3, 9, 0), 7, 8));
    EXPECT_EQ(iVersion + 1, nodes.GetVersion());
    EXPECT_TRUE(nodes.IsBoundingBoxDirty());
    EXPECT_EQ((std::vector<double>{0, -3, 1}), Xs(nodes));
    EXPECT_EQ((std::vector<int>{100, 7, 101}), Ids(nodes));
    EXPECT_EQ((std::vector<int>{10, 8, 11}), SourceIndices(nodes));
    // The positions are now (0, 0, 0), (-3, 9, 0) and (1, 2, -1), which gives the corners (-3, 0,
    // -1) and (1, 9, 0).
    ExpectBox(*nodes.GetBoundingBox(), KRVector(-3, 0, -1), KRVector(1, 9, 0));

    // Appending is AddGrow's job, and ids must match the arrays held.
    ExpectAssert([&] { static_cast<void>(nodes.Insert(3, KRVector(0, 0, 0), 1, 1)); }, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    // Insert demands an id exactly when an id array is held, since a missing one would leave that
    // array one entry short. The condition AddGrow asserts is weaker: it refuses only an id that
    // has no array to go to.
    ExpectAssert([&] { static_cast<void>(nodes.Insert(0, KRVector(0, 0, 0), -1, 1)); },
                 "((iID < 0) && !m_paiIDs) || ((iID >= 0) && m_paiIDs)");
    KRNodes plain(false, false);
    plain.AddGrow(KRVector(0, 0, 0));
    ExpectAssert([&] { static_cast<void>(plain.Insert(0, KRVector(0, 0, 0), -1, 4)); },
                 "((iSourceIndex < 0) && !m_paiSourceIndices) || ((iSourceIndex >= 0) && m_paiSourceIndices)");
}

TEST(KRNodes, AddGrowOfAnIdWithoutIdsIsAsserted)
{
    KRNodes nodes(false, false);
    // The first container has neither array and the second has ids only, so each call meets the
    // one missing array or null pointer that its expected text names.
    ExpectAssert([&] { nodes.AddGrow(KRVector(0, 0, 0), 7, -1); }, "iID < 0 || m_paiIDs");
    KRNodes nodes2(true, false);
    ExpectAssert([&] { nodes2.AddGrow(KRVector(0, 0, 0), 7, 3); }, "iSourceIndex < 0 || m_paiSourceIndices");
    ExpectAssert([&] { nodes2.SetSourceIndex(0, 1); }, "m_paiSourceIndices");
    ExpectAssert([&] { nodes.SetID(0, 1); }, "m_paiIDs");
    ExpectAssert([&] { nodes.GetNode(0, nullptr); }, "pNode");
    ExpectAssert([&] { nodes.AddGrow(static_cast<KRNode const*>(nullptr), 2); }, "pNodes");
}

TEST(KRNodes, DeleteRemovesNodesFromEveryArray)
{
    KRNodes nodes(true, true);
    Fill(nodes, 5);
    const int iVersion = nodes.GetVersion();
    // Removes indices 1 and 2, so the nodes that began as 0, 3 and 4 move together in every array.
    ASSERT_TRUE(nodes.Delete(1, 2));
    EXPECT_EQ((std::vector<double>{0, 3, 4}), Xs(nodes));
    EXPECT_EQ((std::vector<int>{100, 103, 104}), Ids(nodes));
    EXPECT_EQ((std::vector<int>{10, 13, 14}), SourceIndices(nodes));
    // As two single deletions and the call itself.
    EXPECT_EQ(iVersion + 3, nodes.GetVersion());

    ASSERT_TRUE(nodes.Delete(2));
    EXPECT_EQ((std::vector<int>{100, 103}), Ids(nodes));
    EXPECT_EQ(iVersion + 4, nodes.GetVersion());
    // Two nodes remain, so index 2 is the first one out of range. Neither refused call may remove
    // anything.
    ExpectAssert([&] { nodes.Delete(2); }, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    ExpectAssert([&] { nodes.Delete(-1, 1); }, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    EXPECT_EQ(2, nodes.GetNumNodes());
}

TEST(KRNodes, DeleteRangeBeyondTheLastNodeRemovesTheRestAndIsAsserted)
{
    // As single deletions at the same place: those that find a node remove
    // it, the first that finds none fails the single deletion's assertion.
    KRNodes nodes(true, true);
    Fill(nodes, 5);
    // Nodes 3 and 4 go first. The third deletion at index 3 then finds only three nodes and
    // asserts, so the container has already changed when the assertion fires.
    ExpectAssert([&] { nodes.Delete(3, 5); }, "(iIndex >= 0) && (iIndex < GetNumNodes())");
    EXPECT_EQ((std::vector<double>{0, 1, 2}), Xs(nodes));
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(nodes));

    // From here to the end of the test a failed assertion no longer stops the call, so the return
    // value and the final state can be checked.
    krtest::ContinueOnAssert cont;
    const int iVersion = nodes.GetVersion();
    EXPECT_TRUE(nodes.Delete(1, 9));
    EXPECT_EQ((std::vector<double>{0}), Xs(nodes));
    EXPECT_EQ((std::vector<int>{10}), SourceIndices(nodes));
    // Of the nine deletions asked for at index 1 two find a node. Those two and the call itself
    // raise the version by 3, and the deletions that find nothing add no more.
    EXPECT_EQ(iVersion + 3, nodes.GetVersion());
}

TEST(KRNodes, SetNumNodesResizesOrFreesEveryArray)
{
    KRNodes nodes(true, true);
    Fill(nodes, 3);
    ASSERT_TRUE(nodes.SetNumNodes(5));
    EXPECT_EQ(5, nodes.GetNumNodes());
    EXPECT_EQ(5, nodes.GetIDArray()->GetNumItems());
    // The ids of the two added nodes are left open, so only the first three are compared below.
    const std::vector<int> aiIDs = Ids(nodes);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), std::vector<int>(aiIDs.begin(), aiIDs.begin() + 3));
    EXPECT_EQ(12, nodes.GetSourceIndex(2));

    // Zero nodes releases the storage of the arrays but keeps the array objects, so
    // HasSourceIndices stays true and nodes with source indices can be added again.
    ASSERT_TRUE(nodes.SetNumNodes(0));
    EXPECT_EQ(0, nodes.GetNumNodes());
    EXPECT_EQ(0, nodes.GetNodeArray()->GetNumAllocated());
    EXPECT_EQ(0, nodes.GetIDArray()->GetNumAllocated());
    EXPECT_TRUE(nodes.HasSourceIndices());
    // Without nodes there is no box, so even the non-const overload, which otherwise computes one,
    // returns null.
    EXPECT_EQ(nullptr, nodes.GetBoundingBox());
    // The assertion is the refusal checked here; its false return adds nothing.
    ExpectAssert([&] { static_cast<void>(nodes.SetNumNodes(-1)); }, "iNumNodes >= 0");
}

TEST(KRNodes, NodeValuesRoundTrip)
{
    KRNodes nodes(true, true);
    Fill(nodes, 3);
    KRNode node;
    nodes.GetNode(2, &node);
    EXPECT_EQ(KRVector(2, 4, -2), node.GetPos());
    EXPECT_EQ(102, node.GetID());
    EXPECT_EQ(12, node.GetSourceIndex());

    // Negative ids and source indices leave the stored ones.
    const int iVersion = nodes.GetVersion();
    nodes.Set(0, KRNode(5, 5, 5, -1, 33));
    EXPECT_EQ(KRVector(5, 5, 5), nodes[0]);
    EXPECT_EQ(100, nodes.GetID(0));
    EXPECT_EQ(33, nodes.GetSourceIndex(0));
    // Setting a whole node with a source index counts as two steps, so code that watches the
    // version should test for a difference and not for plus one.
    EXPECT_EQ(iVersion + 2, nodes.GetVersion());

    // Id and source-index setters leave the version alone.
    nodes.SetID(1, 77);
    nodes.SetSourceIndex(1, 78);
    EXPECT_EQ(77, nodes.GetID(1));
    EXPECT_EQ(78, nodes.GetSourceIndex(1));
    // Find must see 77 although SetID left the version alone. The version by itself therefore
    // cannot tell whether an id lookup is still current.
    EXPECT_EQ(1, nodes.Find(77));
    EXPECT_EQ(iVersion + 2, nodes.GetVersion());
    ExpectAssert([&] { nodes.GetNode(3, &node); }, "iIndex >= 0 && iIndex < GetNumNodes()");
}

TEST(KRNodes, FindsTheFirstNodeOfAnId)
{
    KRNodes nodes(true, false);
    for (int iID : {5, 9, 5, 3})
        nodes.AddGrow(KRVector(0, 0, 0), iID);
    EXPECT_EQ(0, nodes.Find(5));
    EXPECT_EQ(3, nodes.Find(3));
    EXPECT_EQ(-1, nodes.Find(4));

    // The query repeats 5 and asks for 4 and -1, which no node has. The return value counts
    // answered queries and not distinct ids: 3, 5, 9 and 5 again make 4.
    const int aiIDs[6] = {3, 4, 5, 9, 5, -1};
    int aiIndices[6] = {};
    EXPECT_EQ(4, nodes.FindIndices(aiIDs, 6, aiIndices));
    EXPECT_EQ((std::vector<int>{3, -1, 0, 1, 0, -1}), std::vector<int>(aiIndices, aiIndices + 6));

    KRNodes noIDs(false, false);
    noIDs.AddGrow(KRVector(0, 0, 0));
    // The output is written even when there are no ids to search: entry 0 held 3 from the call
    // above and must become -1.
    EXPECT_EQ(0, noIDs.FindIndices(aiIDs, 6, aiIndices));
    EXPECT_EQ(-1, aiIndices[0]);
    EXPECT_EQ(-1, aiIndices[5]);
}

TEST(KRNodes, BulkLookupAgreesWithSingleLookup)
{
    // Random ids with duplicates, asked in another random order: few ids
    // against many nodes, many densely numbered ids, many scattered ids.
    struct Case
    {
        const char* pszName;
        int iNumQueries;
        int iIDStep; // node ids are multiples of it
        bool bExtremeIDs; // two nodes with the smallest and largest int ids
    };
    const Case cases[] = {{"few ids", 100, 1, true},
                          {"dense ids", 3000, 1, false},
                          {"scattered ids", 3000, 100000, false},
                          {"extreme ids", 3000, 1, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The fixed seed gives the same ids and queries on every run, so a failure can be
        // repeated.
        std::mt19937 rng(7);
        const int kNumNodes = 5000;
        KRNodes nodes(true, false);
        // The ids are multiples of the step from -4000 to 3999 times it, at most 400,000,000 in
        // size for the step 100000, which fits an int. The cast comes before the subtraction
        // because rng() is unsigned and could not go below zero.
        for (int i = 0; i < kNumNodes; ++i)
            nodes.AddGrow(KRVector(i, 0, 0), static_cast<int>(rng() % 8000) * c.iIDStep - 4000 * c.iIDStep);
        if (c.bExtremeIDs)
        {
            // The distance between the two extremes does not fit an int, so a lookup that works
            // out the span of the ids needs a wider type for it.
            nodes.SetID(17, INT_MAX);
            nodes.SetID(18, INT_MIN);
        }
        std::vector<int> aiQuery(static_cast<size_t>(c.iNumQueries));
        // Queries reach 4999 steps while node ids stop at 3999, so some of them lie above every
        // drawn id.
        for (int& iID : aiQuery)
            iID = static_cast<int>(rng() % 9000) * c.iIDStep - 4000 * c.iIDStep;
        aiQuery[0] = INT_MAX;
        aiQuery[1] = INT_MIN;
        // No node has this id even when INT_MAX is present, so at least one query misses. That is
        // what makes the strict comparison of the counts at the end hold.
        aiQuery[2] = INT_MAX - 1;
        std::vector<int> aiIndices(aiQuery.size());
        const int iNumFound = nodes.FindIndices(aiQuery.data(), c.iNumQueries, aiIndices.data());
        int iExpectedFound = 0;
        for (size_t i = 0; i < aiQuery.size(); ++i)
        {
            // Find is the reference here. It returns the first node of a repeated id, so the bulk
            // lookup must choose the same one and not just any match.
            const int iExpected = nodes.Find(aiQuery[i]);
            ASSERT_EQ(iExpected, aiIndices[i]) << "id " << aiQuery[i];
            iExpectedFound += iExpected >= 0;
        }
        EXPECT_EQ(c.bExtremeIDs ? 17 : -1, aiIndices[0]);
        EXPECT_EQ(c.bExtremeIDs ? 18 : -1, aiIndices[1]);
        EXPECT_EQ(-1, aiIndices[2]);
        EXPECT_EQ(iExpectedFound, iNumFound);
        EXPECT_LT(iNumFound, c.iNumQueries);
    }
}

TEST(KRNodes, IdAndSourceIndexArraysAreAdoptedCopiedOrRemoved)
{
    KRNodes nodes(false, false);
    Fill(nodes, 0);
    nodes.AddGrow(KRVector(0, 0, 0));
    nodes.AddGrow(KRVector(1, 0, 0));
    const int iVersion = nodes.GetVersion();

    KRIntArray aiIDs;
    aiIDs.AddGrow(4);
    aiIDs.AddGrow(6);
    // The container had no id array. Copying creates its own, so the local array stays with the
    // test.
    nodes.CopyIDArray(aiIDs);
    EXPECT_EQ((std::vector<int>{4, 6}), Ids(nodes));
    EXPECT_NE(&aiIDs, nodes.GetIDArray());
    // The source is the container's own array. Releasing or clearing the old ids before reading
    // the new ones would lose them.
    nodes.CopyIDArray(*nodes.GetIDArray());
    EXPECT_EQ((std::vector<int>{4, 6}), Ids(nodes));

    KRIntArray* paiSource = new KRIntArray(aiIDs);
    nodes.SetSourceIndexArray(paiSource);
    // Setting the array that is already held must leave it alive. Deleting the old one first would
    // leave the container with a dangling pointer.
    nodes.SetSourceIndexArray(paiSource);
    EXPECT_EQ(6, nodes.GetSourceIndex(1));
    nodes.SetSourceIndexArray(nullptr);
    EXPECT_FALSE(nodes.HasSourceIndices());
    EXPECT_EQ(-1, nodes.GetSourceIndex(1));

    int* piIDs = new int[2]{8, 9};
    // SetIDPtr takes the buffer over without copying, as the equal pointer shows. SetSharedIDPtr
    // below gets a stack array, which the container may use but must never free.
    nodes.SetIDPtr(piIDs, 2);
    EXPECT_EQ(piIDs, nodes.GetIDPtr());
    int aiShared[2] = {1, 2};
    nodes.SetSharedIDPtr(aiShared, 2);
    EXPECT_EQ(1, nodes.Find(2));
    nodes.SetIDArray(nullptr);
    EXPECT_FALSE(nodes.HasIDs());
    // None of the id and source index changes above counts as a version step.
    EXPECT_EQ(iVersion, nodes.GetVersion());

    // A buffer can only be put into an id array that exists, and the array was removed above. The
    // assertion comes before the takeover, so passing a stack array does no harm here.
    ExpectAssert([&] { nodes.SetIDPtr(aiShared, 2); }, "m_paiIDs");
    // The source index array is missing too, yet the expected text names the pointer, so the null
    // check must come first.
    ExpectAssert([&] { nodes.SetSourceIndexPtr(nullptr, 2); }, "piIndexArray");
}

// Source indices known in order: SetSourceIndicesInOrder writes 0, 1, ...
// and marks them; a copy keeps the mark; every change of the source indices
// or of their count drops it (each would let a reader skip a look at values
// that are no longer in order); changes of positions and ids keep it.
TEST(KRNodes, SourceIndicesInOrderHoldUntilAnyChangeOfThem)
{
    // Builds nodes whose source indices are marked as in order. They start without a source index
    // array, so SetSourceIndicesInOrder has to create it.
    const auto fMarked = [](int iNumNodes) {
        auto pNodes = std::make_unique<KRNodes>(true, false);
        for (int i = 0; i < iNumNodes; ++i)
            pNodes->AddGrow(KRVector(i, 0, 0), 100 + i);
        EXPECT_FALSE(pNodes->SourceIndicesInOrder());
        EXPECT_TRUE(pNodes->SetSourceIndicesInOrder(iNumNodes));
        return pNodes;
    };
    {
        auto pNodes = fMarked(4);
        EXPECT_TRUE(pNodes->SourceIndicesInOrder());
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), SourceIndices(*pNodes));
        KRNodes copy(false, false);
        copy.Copy(*pNodes);
        EXPECT_TRUE(copy.SourceIndicesInOrder());
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), SourceIndices(copy));
        // Its only source index is 0, which is in order by value, but it was never marked. Copy
        // must take over the missing mark and not work one out from the values.
        KRNodes unmarked(false, true);
        unmarked.AddGrow(KRVector(0, 0, 0), -1, 0);
        copy.Copy(unmarked);
        EXPECT_FALSE(copy.SourceIndicesInOrder());
        // A negative count is refused, and the refusal drops both the mark and the array instead
        // of keeping the old state.
        EXPECT_FALSE(pNodes->SetSourceIndicesInOrder(-1));
        EXPECT_FALSE(pNodes->SourceIndicesInOrder());
        EXPECT_FALSE(pNodes->HasSourceIndices());
    }
    // Declared outside the loop because nodes that share this buffer use it without owning it, so
    // it must outlive them.
    int aiShared[4] = {0, 1, 2, 3};
    KRNodes other(false, true);
    for (int i = 0; i < 4; ++i)
        other.AddGrow(KRVector(0, 0, i), -1, i);
    struct Case
    {
        const char* pszName;
        bool bKeeps;
        std::function<void(KRNodes&)> fChange;
    };
    // Several changes leave values that are still in order: SetSourceIndex(1, 1) writes what was
    // there, and deleting the last node leaves 0, 1, 2. The mark goes all the same, because it
    // depends on the call made and not on a look at the values.
    const Case aCases[] = {
        {"SetSourceIndex", false, [](KRNodes& n) { n.SetSourceIndex(1, 1); }},
        {"Set node", false, [](KRNodes& n) { n.Set(1, KRNode(KRVector(1, 1, 1), 101, 1)); }},
        {"AddGrow", false, [](KRNodes& n) { n.AddGrow(KRVector(9, 9, 9), 9, 4); }},
        {"AddGrow nodes", false, [](KRNodes& n) {
             const KRNode node(KRVector(9, 9, 9), 9, 4);
             n.AddGrow(&node, 1);
         }},
        {"Insert", false, [](KRNodes& n) { static_cast<void>(n.Insert(0, KRVector(9, 9, 9), 9, 0)); }},
        {"Delete", false, [](KRNodes& n) { n.Delete(0); }},
        {"Delete last", false, [](KRNodes& n) { n.Delete(3, 1); }},
        {"SetNumNodes", false, [](KRNodes& n) { EXPECT_TRUE(n.SetNumNodes(2)); }},
        {"SetSourceIndexPtr", false, [](KRNodes& n) { n.SetSourceIndexPtr(new int[4]{0, 1, 2, 3}, 4); }},
        {"SetSharedSourceIndexPtr", false, [&aiShared](KRNodes& n) { n.SetSharedSourceIndexPtr(aiShared, 4); }},
        {"SetSourceIndexArray", false, [](KRNodes& n) {
             auto* pai = new KRIntArray;
             for (int i = 0; i < 4; ++i)
                 pai->AddGrow(i);
             n.SetSourceIndexArray(pai);
         }},
        {"CopySourceIndexArray", false, [&other](KRNodes& n) { n.CopySourceIndexArray(*other.GetSourceIndexArray()); }},
        {"CreateInterpolatedNodes", false,
         [&other](KRNodes& n) { n.CreateInterpolatedNodes(other, other, 0.5, true); }},
        {"Copy of unmarked nodes", false, [&other](KRNodes& n) { n.Copy(other); }},
        {"Set position", true, [](KRNodes& n) { n.Set(1, KRVector(5, 5, 5)); }},
        {"SetID", true, [](KRNodes& n) { n.SetID(1, 7); }},
        {"DisplaceNodes", true, [](KRNodes& n) { n.DisplaceNodes(KRVector(1, 0, 0)); }},
        {"ScaleNodes", true, [](KRNodes& n) { n.ScaleNodes(2.0); }},
        {"SetNodeArray", true, [](KRNodes& n) {
             // One position now stands beside four source indices. The mark stays, because it
             // speaks only of the source indices and their count.
             auto* pa = new KRVectorArray;
             pa->AddGrow(KRVector(0, 0, 0));
             n.SetNodeArray(pa);
         }},
        {"IncreaseVersion", true, [](KRNodes& n) { n.IncreaseVersion(); }},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Each change gets freshly marked nodes, since a mark dropped by one case would hide the
        // result of the next.
        auto pNodes = fMarked(4);
        c.fChange(*pNodes);
        EXPECT_EQ(c.bKeeps, pNodes->SourceIndicesInOrder());
    }
}

TEST(KRNodes, ConstructorsAdoptBuffersAndArrays)
{
    // Null for the last argument means no source index array. Both buffers come from new[],
    // because the container takes them over.
    KRNodes fromBuffers(new KRVector[2]{KRVector(1, 1, 1), KRVector(2, 2, 2)}, 2, new int[2]{5, 6}, nullptr);
    EXPECT_EQ(2, fromBuffers.GetNumNodes());
    EXPECT_EQ(KRVector(2, 2, 2), fromBuffers.Get(1ul));
    EXPECT_EQ(1, fromBuffers.Find(6));
    EXPECT_FALSE(fromBuffers.HasSourceIndices());
    EXPECT_EQ(0, fromBuffers.GetVersion());

    KRVectorArray* paNodes = new KRVectorArray;
    paNodes->AddGrow(KRVector(3, 3, 3));
    KRIntArray* paiSource = new KRIntArray;
    paiSource->AddGrow(40);
    KRNodes fromArrays(paNodes, nullptr, paiSource);
    // The same pointer comes back, so the array was taken over and not copied.
    EXPECT_EQ(paNodes, fromArrays.GetNodeArray());
    EXPECT_EQ(40, fromArrays.GetSourceIndex(0));
    EXPECT_EQ(-1, fromArrays.GetID(0));

    ExpectAssert([] { KRNodes n(nullptr, 1, nullptr, nullptr); }, "pNodes");
    // The cast gives the null the array type and so picks the constructor that takes arrays. The
    // line above picks the buffer constructor through its count.
    ExpectAssert([] { KRNodes n(static_cast<KRVectorArray*>(nullptr), nullptr, nullptr); }, "pNodeArray");
}

TEST(KRNodes, SharedPositionsStayTheCallers)
{
    KRVector aPositions[2] = {KRVector(0, 0, 0), KRVector(4, 4, 4)};
    {
        KRNodes nodes(false, false);
        nodes.SetSharedNodePtr(aPositions, 2);
        EXPECT_EQ(aPositions, nodes.GetNodePtr());
        ExpectBox(*nodes.GetBoundingBox(), KRVector(0, 0, 0), KRVector(4, 4, 4));
        // Pins a mended fault: new positions behind a shared buffer left the cached box clean.
        KRVector aOther[1] = {KRVector(9, 9, 9)};
        // The other buffer is declared after the container and so ends before it, which means the
        // container must not free it on destruction.
        nodes.SetSharedNodePtr(aOther, 1);
        EXPECT_TRUE(nodes.IsBoundingBoxDirty());
        ExpectBox(*nodes.GetBoundingBox(), KRVector(9, 9, 9), KRVector(9, 9, 9));
    }
    // Runs after the container is gone: the shared positions must be neither freed nor altered by
    // it.
    EXPECT_EQ(KRVector(4, 4, 4), aPositions[1]);
}

TEST(KRNodes, BoxCanBeSetOrComputedWithoutAChange)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(1, 1, 1));
    const int iVersion = nodes.GetVersion();
    // The box is taken as given and not checked against the nodes: it reaches from -1 to 2 around
    // a single node at 1. ComputeBoundingBox then replaces it with the real extent.
    nodes.SetBoundingBox(KRBox(KRVector(-1, -1, -1), KRVector(2, 2, 2)));
    EXPECT_FALSE(nodes.IsBoundingBoxDirty());
    ExpectBox(*static_cast<KRNodes const&>(nodes).GetBoundingBox(), KRVector(-1, -1, -1), KRVector(2, 2, 2));
    nodes.ComputeBoundingBox();
    ExpectBox(*static_cast<KRNodes const&>(nodes).GetBoundingBox(), KRVector(1, 1, 1), KRVector(1, 1, 1));
    EXPECT_EQ(iVersion, nodes.GetVersion());
    nodes.IncreaseVersion();
    EXPECT_EQ(iVersion + 1, nodes.GetVersion());
    // Raising the version does not mark the box dirty. The two are separate, and code that moves
    // positions in place has to see to the box as well.
    EXPECT_FALSE(nodes.IsBoundingBoxDirty());
}

TEST(KRNodes, CopyTakesArraysBoxAndVersion)
{
    KRNodes source(true, false);
    Fill(source, 0);
    source.AddGrow(KRVector(1, 2, 3), 5);
    source.AddGrow(KRVector(4, 5, 6), 6);
    source.ComputeBoundingBox();

    // Starts with the opposite arrays of the source, so Copy has to add the ids and remove the
    // source indices.
    KRNodes copy(false, true);
    copy.AddGrow(KRVector(0, 0, 0), -1, 1);
    copy.Copy(source);
    EXPECT_EQ(source.GetVersion(), copy.GetVersion());
    EXPECT_FALSE(copy.IsBoundingBoxDirty());
    EXPECT_FALSE(copy.HasSourceIndices());
    EXPECT_EQ((std::vector<int>{5, 6}), Ids(copy));
    EXPECT_NE(source.GetNodeArray(), copy.GetNodeArray());
    ExpectBox(*static_cast<KRNodes const&>(copy).GetBoundingBox(), KRVector(1, 2, 3), KRVector(4, 5, 6));
    // The copy owns its positions, so a later write to the source must not show in it.
    source.Set(0, KRVector(9, 9, 9));
    EXPECT_EQ(KRVector(1, 2, 3), copy.Get(0));
}

TEST(KRNodes, InterpolatesBetweenTwoNodeSets)
{
    KRNodes nodes0(true, true);
    nodes0.AddGrow(KRVector(0, 0, 0), 1, 11);
    nodes0.AddGrow(KRVector(2, 2, 2), 2, 12);
    KRNodes nodes1(false, false);
    nodes1.AddGrow(KRVector(2, 4, 6));
    nodes1.AddGrow(KRVector(4, 4, 4));

    KRNodes result(true, false);
    result.AddGrow(KRVector(0, 0, 0), 9);
    // Halfway between (0, 0, 0) and (2, 4, 6) lies (1, 2, 3). With the last argument false the
    // result also loses the id array it had before.
    ASSERT_TRUE(result.CreateInterpolatedNodes(nodes0, nodes1, 0.5, false));
    EXPECT_EQ(KRVector(1, 2, 3), result.Get(0));
    EXPECT_EQ(KRVector(3, 3, 3), result.Get(1));
    EXPECT_FALSE(result.HasIDs());
    EXPECT_FALSE(result.HasSourceIndices());
    EXPECT_FALSE(result.IsBoundingBoxDirty());
    ExpectBox(*static_cast<KRNodes const&>(result).GetBoundingBox(), KRVector(1, 2, 3), KRVector(3, 3, 3));

    // A factor of 0 gives the positions of the first set. The ids and source indices come from the
    // first set too, as the second has none.
    ASSERT_TRUE(result.CreateInterpolatedNodes(nodes0, nodes1, 0.0, true));
    EXPECT_EQ((std::vector<int>{1, 2}), Ids(result));
    EXPECT_EQ((std::vector<int>{11, 12}), SourceIndices(result));
    EXPECT_EQ(KRVector(2, 2, 2), result.Get(1));

    KRNodes empty0(true, false), empty1(false, false);
    const int iVersion = result.GetVersion();
    // With empty inputs the result still follows the first set in which arrays it holds: ids but
    // no source indices. There are no positions to bound, so the box stays dirty.
    ASSERT_TRUE(result.CreateInterpolatedNodes(empty0, empty1, 0.5, true));
    EXPECT_EQ(0, result.GetNumNodes());
    EXPECT_TRUE(result.HasIDs());
    EXPECT_FALSE(result.HasSourceIndices());
    EXPECT_TRUE(result.IsBoundingBoxDirty());
    EXPECT_GT(result.GetVersion(), iVersion);

    ExpectAssert([&] { result.CreateInterpolatedNodes(nodes0, empty1, 0.5, true); },
                 "nodes0.GetNumNodes() == nodes1.GetNumNodes()");
}

TEST(KRNodesValueArray, ViewsPositionsInSinglePrecision)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(1.5, -2.0, 3.25));
    nodes.AddGrow(KRVector(0.1, 1e20, 0.0));
    KRNodesValueArray view(nodes);
    zvl::ValueArray<zvl::Vec3f> const& array = view;
    ASSERT_EQ(2u, array.size());
    EXPECT_EQ(zvl::Vec3f(1.5f, -2.0f, 3.25f), array.val(0));
    // 0.1 has no exact binary form, so the double is rounded and must equal the float constant.
    EXPECT_EQ(0.1f, array.val(1).x());
    // The view follows the nodes.
    nodes.AddGrow(KRVector(7, 7, 7));
    EXPECT_EQ(3u, array.size());
    EXPECT_EQ(7.0f, array.val(2).z());
}

namespace {

// The answer Find gave before it had an index: the first node with the id.
int NodesScanFind(KRNodes const& nodes, int iID)
{
    // Going up from index 0 makes the first node win for a repeated id. It reads through GetID
    // alone, so it neither uses nor builds the index it is compared with.
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
        if (nodes.GetID(i) == iID)
            return i;
    return -1;
}

void ExpectFindMatchesScan(KRNodes const& nodes, std::mt19937& rng, int iIDRange, const char* szAfter)
{
    SCOPED_TRACE(szAfter);
    for (int q = 0; q < 300; ++q)
    {
        // The window is twice the range and starts half a range below zero: for 30 it runs from
        // -15 to 44 around the ids 0 to 29, giving hits and misses on both sides. Twice the range
        // must fit an int, which 1 << 29 still allows.
        const int iID = static_cast<int>(rng() % static_cast<unsigned>(2 * iIDRange)) - iIDRange / 2;
        ASSERT_EQ(NodesScanFind(nodes, iID), nodes.Find(iID)) << "id " << iID;
    }
    for (int iID : {INT_MIN, INT_MAX, -1, 0})
        ASSERT_EQ(NodesScanFind(nodes, iID), nodes.Find(iID)) << "id " << iID;
    // Ids that nodes hold: at the ends, around the middle and anywhere.
    const int n = nodes.GetNumNodes();
    // Random queries seldom hit widely scattered ids, so ids that nodes really hold are asked for
    // as well. The fixed positions 0 to 3 need at least four nodes; the smallest case never falls
    // below 17.
    std::vector<int> aiPositions = {0, 1, 2, 3, n / 2 - 1, n / 2, n / 2 + 1, n - 2, n - 1};
    for (int q = 0; q < 100; ++q) aiPositions.push_back(static_cast<int>(rng() % static_cast<unsigned>(n)));
    for (int i : aiPositions)
        ASSERT_EQ(NodesScanFind(nodes, nodes.GetID(i)), nodes.Find(nodes.GetID(i))) << "node " << i;
}

} // namespace

TEST(KRNodes, IndexedFindAnswersAsTheScanThroughEveryIdChange)
{
    struct Case
    {
        const char* name;
        int iNumNodes;
        int iIDRange;   // ids drawn from a range this wide: repeats when below the count
        bool bExtremeIDs;
    };
    const Case cases[] = {
        {"few nodes, scanned", 20, 30, false},
        {"dense ids with repeats", 3000, 2000, false},
        {"scattered ids", 3000, 1 << 29, false},
        {"extreme ids", 3000, 5000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(11);
        auto draw = [&] { return static_cast<int>(rng() % static_cast<unsigned>(c.iIDRange)); };
        KRNodes nodes(true, false);
        for (int i = 0; i < c.iNumNodes; ++i) nodes.AddGrow(KRVector(i, 0, 0), draw());
        if (c.bExtremeIDs)
        {
            nodes.SetID(5, INT_MAX);
            nodes.SetID(6, INT_MIN);
        }
        // Besides checking the answers, these lookups let Find build its index, so the next change
        // meets one that could be out of date.
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "built");
        // Each change below must drop the index built by the previous check.
        nodes.SetID(c.iNumNodes / 2, 0);
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "SetID");
        // Adds a second node with id 0 at the end. The check asks for 0 explicitly, and the
        // earlier node must still be the answer.
        nodes.AddGrow(KRVector(0, 0, 0), 0);
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "AddGrow");
        // Inserting at the front moves every node up by one, so each index remembered for an id
        // becomes wrong.
        EXPECT_TRUE(nodes.Insert(0, KRVector(0, 0, 0), draw()));
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "Insert");
        nodes.Delete(1, 3);
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "Delete");
        EXPECT_TRUE(nodes.SetNumNodes(nodes.GetNumNodes() - 2));
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "SetNumNodes");
        KRIntArray aiIDs;
        for (int i = 0; i < nodes.GetNumNodes(); ++i) aiIDs.AddGrow(draw());
        // Replaces all ids but keeps their number, so a check of the count alone would miss the
        // change.
        nodes.CopyIDArray(aiIDs);
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "CopyIDArray");
        // Written in place through the raw pointer, then announced.
        std::reverse(nodes.GetIDPtr(), nodes.GetIDPtr() + nodes.GetNumNodes());
        // Writing through the raw pointer passes by every setter, so Find has no other notice that
        // the ids moved. Without this call it could answer from the old order.
        nodes.IncreaseVersion();
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "raw write announced");
        KRNodes source(true, false);
        for (int i = 0; i < nodes.GetNumNodes(); ++i) source.AddGrow(KRVector(i, 0, 0), draw());
        // Copy also takes the version of the source, which can be lower than the one before, so a
        // larger version is not a reliable sign of new ids.
        nodes.Copy(source);
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "Copy");
        // A position change keeps the answers (and the index).
        nodes.Set(0, KRVector(9, 9, 9));
        ExpectFindMatchesScan(nodes, rng, c.iIDRange, "position moved");
        // Once the array is removed Find must answer -1, whatever the index built before had
        // stored.
        nodes.SetIDArray(nullptr);
        EXPECT_EQ(-1, nodes.Find(0));
    }
}

TEST(KRNodes, IndexedFindServesConcurrentReaders)
{
    KRNodes nodes(true, false);
    const int kNumNodes = 20000;
    // 7919 shares no factor with 10000, so the first 10000 nodes take each id from 0 to 9999 once
    // and the rest repeat them: id 7919 belongs to nodes 1 and 10001, and Find must return 1. The
    // largest product is about 158 million, which fits an int.
    for (int i = 0; i < kNumNodes; ++i) nodes.AddGrow(KRVector(i, 0, 0), (i * 7919) % (kNumNodes / 2));
    std::vector<int> aiExpected(kNumNodes / 2);
    // The expected answers come from the scan, because calling Find here would build the index
    // before the readers start.
    for (int iID = 0; iID < kNumNodes / 2; ++iID) aiExpected[size_t(iID)] = NodesScanFind(nodes, iID);
    // Every reader starts on an unbuilt index.
    std::vector<int> aiMismatches(4, 0);
    std::vector<std::thread> readers;
    // Each thread counts in its own element, so the counters need no lock. The number t is
    // captured by value, since the loop goes on changing it while the threads run.
    for (size_t t = 0; t < aiMismatches.size(); ++t)
        readers.emplace_back([&, t] {
            for (int iID = 0; iID < kNumNodes / 2; ++iID)
                aiMismatches[t] += nodes.Find(iID) != aiExpected[size_t(iID)] ? 1 : 0;
        });
    // Joining makes the counts of every thread visible here, so they may be read only after this
    // loop.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(std::vector<int>(aiMismatches.size(), 0), aiMismatches);
}
