/*
 * Exercises how an element block finds shared faces between volume elements, how it hands out
 * surfaces, edges and triangles, and how it turns the outer surfaces into a face set. Tests build
 * small blocks with known node lists, call ComputeNeighbourInformation() where pairs are needed,
 * and compare the answers with hand-worked numbers or an independent search. The helpers at the
 * top copy arrays and neighbour answers into standard containers, so that whole results compare at
 * once; Polygons() and Faces() do the same for face sets. Neighbour data is a snapshot: it has to
 * be computed before it is queried, and a structural change to the block drops it. Failed
 * assertions in the block raise an exception unless a ContinueOnAssert object is in scope, in
 * which case the call runs on and reports through its return value.
 */
#include "DataModel/KRODataFEMElements.h"

#include "Foundation/KROIFS.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"
#include "LogTestSupport.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;
using krtest::ExpectAssert;
using krtest::HexGrid;

// Copies the array into a std::vector, so that a test can compare it in one expectation and have a
// mismatch printed in full.
std::vector<int> TopologyValues(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a.Get(i));
    return v;
}

// The block's list of surfaces without a neighbour as (element, surface).
std::vector<std::pair<int, int>> OuterSurfaces(const KRDataFEMElements& block)
{
    const std::vector<int>& elements = block.GetOuterSurfaceElements();
    const std::vector<unsigned char>& surfaces = block.GetOuterSurfaceIndices();
    // ASSERT_ macros return without a value and cannot be used in a function that returns one. The
    // loop below is bounded by the shorter list instead, so a size mismatch is reported and
    // nothing is read past an end.
    EXPECT_EQ(elements.size(), surfaces.size());
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < std::min(elements.size(), surfaces.size()); ++i)
        out.emplace_back(elements[i], surfaces[i]);
    return out;
}

std::pair<int, int> Neighbour(const KRDataFEMElements& block, int e, int s)
{
    // -2 is neither an index nor the -1 for "no neighbour", so an output that the call leaves
    // unwritten cannot pass for a real answer.
    int iNeighbour = -2;
    int iSurface = -2;
    EXPECT_TRUE(block.GetNeighbour(e, s, &iNeighbour, &iSurface));
    return {iNeighbour, iSurface};
}

TEST(KRDataFEMElements, TwoHexahedraShareOneFace)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    block->ComputeNeighbourInformation();
    ASSERT_TRUE(block->IsNeighbourInformationComputed());
    // A surface's running index is its element's start plus the surface number. Six faces per
    // hexahedron put the second element at 6.
    EXPECT_EQ(0, block->GetElementSurfaceStart(0));
    EXPECT_EQ(6, block->GetElementSurfaceStart(1));
    for (int s = 0; s < 6; ++s)
    {
        // Face 3 of the first (x = 1) is face 5 of the second.
        EXPECT_EQ(s == 3 ? std::make_pair(1, 5) : std::make_pair(-1, -1), Neighbour(*block, 0, s)) << s;
        EXPECT_EQ(s == 5 ? std::make_pair(0, 3) : std::make_pair(-1, -1), Neighbour(*block, 1, s)) << s;
    }
    // The table has one entry per surface and holds the neighbour's element index, not its
    // surface. Entry 3 (element 0, face 3) is 1 and entry 6 + 5 = 11 (element 1, face 5) is 0.
    EXPECT_EQ((std::vector<int>{-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, 0}), TopologyValues(*block->GetNeighbours()));
}

TEST(KRDataFEMElements, FacesOfDifferentNodeCountsNeverPair)
{
    // A 20-node hexahedron over the corners of the second cell: its face
    // towards the first cell has 8 nodes, the first cell's 4.
    const HexGrid grid{2, 1, 1};
    // The eight corners are the second cell's own, so all four corners of the shared face agree.
    // Nodes 100 to 111 lie on the edges and make the face lists 8 and 4 long, which has to be
    // enough to keep the faces apart.
    std::vector<int> hex20 = grid.Cell(1, 0, 0);
    for (int i = 0; i < 12; ++i)
        hex20.push_back(100 + i);
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, grid.Cell(0, 0, 0)}, {KRFEM_HEXAHEDRONS_20, hex20}}));
    block->ComputeNeighbourInformation();
    for (int i = 0; i < block->GetNeighbours()->GetNumItems(); ++i)
        EXPECT_EQ(-1, block->GetNeighbours()->Get(i));
}

TEST(KRDataFEMElements, BlockWithoutVolumesOnlySetsItsFlag)
{
    // The quad and the shell have the edge 1-2 in common, which must not count as a neighbourhood.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_SHELL, {1, 4, 5, 2}}}));
    block->ComputeNeighbourInformation();
    EXPECT_TRUE(block->IsNeighbourInformationComputed());
    // Without volume elements there is no table at all, so a caller of GetNeighbours() has to be
    // ready for a null pointer even when the flag is set.
    EXPECT_EQ(nullptr, block->GetNeighbours());
    EXPECT_EQ(std::make_pair(-1, -1), Neighbour(*block, 1, 0));
    // The surface numbering works without the table: one surface for the quad puts the shell at 1.
    EXPECT_EQ(1, block->GetElementSurfaceStart(1));
    const unsigned char aubFlags[2] = {0, 0};
    // Neither element passes the filter (0 & 1 is not 1), yet the surface counts as visible,
    // because no neighbour covers it.
    EXPECT_TRUE(block->IsSurfaceVisible(0, 0, aubFlags, 1, 1));
    block->DeleteNeighbourInformation();
    EXPECT_FALSE(block->IsNeighbourInformationComputed());
    int iNeighbour = 5;
    // After the deletion the query returns false, but it still writes its output: the 5 is
    // replaced by -1.
    EXPECT_FALSE(block->GetNeighbour(0, 0, &iNeighbour));
    EXPECT_EQ(-1, iNeighbour);
    EXPECT_EQ(-1, block->GetElementSurfaceStart(0));
}

TEST(KRDataFEMElements, ShellOnASolidFaceIsNoNeighbour)
{
    const HexGrid grid{2, 1, 1};
    // The quad lies exactly on the shared face of the two cells.
    const std::vector<int> cell = grid.Cell(0, 0, 0);
    // The quad takes a place in the surface numbering although it never pairs: surfaces 0 to 5
    // belong to the first cell, 6 to the quad, and the second cell starts at 7.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, cell},
                                           {KRFEM_QUADS, {cell[1], cell[2], cell[6], cell[5]}},
                                           {KRFEM_HEXAHEDRONS, grid.Cell(1, 0, 0)}}));
    block->ComputeNeighbourInformation();
    EXPECT_EQ(6, block->GetElementSurfaceStart(1));
    EXPECT_EQ(7, block->GetElementSurfaceStart(2));
    EXPECT_EQ(std::make_pair(-1, -1), Neighbour(*block, 1, 0));
    // The two cells pair through the quad as if it were not there.
    EXPECT_EQ(std::make_pair(2, 5), Neighbour(*block, 0, 3));
    EXPECT_EQ(std::make_pair(0, 3), Neighbour(*block, 2, 5));
}

TEST(KRDataFEMElements, ThreeCoincidentFacesPairTheNewestWithBoth)
{
    // Tetrahedra A, B, C share face (0, 1, 2). The bucket lists C, B, A: C
    // pairs with B and then with A; B keeps C's element.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}},
                                           {KRFEM_TETRAHEDRONS, {0, 1, 2, 4}},
                                           {KRFEM_TETRAHEDRONS, {0, 1, 2, 5}}}));
    block->ComputeNeighbourInformation();
    EXPECT_EQ(std::make_pair(2, 0), Neighbour(*block, 0, 0));
    EXPECT_EQ(std::make_pair(0, 0), Neighbour(*block, 2, 0));
    int iNeighbour = -1;
    // Without the surface argument the stored element is returned as it is. The next call also
    // wants the surface, and so depends on the neighbour pointing back.
    ASSERT_TRUE(block->GetNeighbour(1, 0, &iNeighbour));
    EXPECT_EQ(2, iNeighbour);
    // C does not point back at B.
    try
    {
        // Finding the surface means searching element 2 for an entry that names element 1. Its
        // face 0 names element 0 by now and its other faces have no neighbour, so the search runs
        // out and raises the assertion.
        int iSurface = 0;
        EXPECT_TRUE(block->GetNeighbour(1, 0, &iNeighbour, &iSurface));
        ADD_FAILURE() << "no report";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find("Unexpected loop termination"));
    }
    // With assertions set to continue, the same query returns true with the element found and -1
    // for the surface.
    krtest::ContinueOnAssert keepGoing;
    EXPECT_EQ(std::make_pair(2, -1), Neighbour(*block, 1, 0));
}

// Many coincident and collapsed faces over a handful of nodes: the pairing
// equals the chain walk of the neighbour computation's definition, applied to
// each group of equal faces listed newest first (faces of other groups in a
// bucket never pair, so only the order within a group matters).
TEST(KRDataFEMElements, CoincidentFacesPairAsTheBucketWalkDefines)
{
    // The fixed seed gives the same elements on each run, so a failure can be repeated.
    krtest::Lcg random(11);
    // A draw of 0.5 gives (0.5 + 1) * 3 = 4.5, cut to node 4. With six nodes for 60 elements,
    // repeated nodes within a face and equal faces across elements are frequent.
    auto node = [&random]() { return static_cast<int>((random.Next() + 1.0) * 3.0); };   // 0 .. 5
    std::vector<ElementSpec> elements;
    for (int i = 0; i < 60; ++i)
    {
        // The quads are mixed in to shift the surface numbering. Of the 60 elements 20 are quads,
        // 8 hexahedra and 32 tetrahedra, which makes 20 + 48 + 128 = 196 table entries.
        if (i % 3 == 2)
            elements.push_back({KRFEM_QUADS, {node(), node(), node(), node()}});
        else if (i % 5 == 0)
            elements.push_back({KRFEM_HEXAHEDRONS, {node(), node(), node(), node(), node(), node(), node(), node()}});
        else
            elements.push_back({KRFEM_TETRAHEDRONS, {node(), node(), node(), node()}});
    }
    BlockRef block(krtest::MakeMixedBlock(elements));
    block->ComputeNeighbourInformation();

    std::map<std::vector<int>, std::vector<std::pair<int, int>>> groups;   // nodes -> (r, e), ascending r
    std::vector<int> entries;
    for (int e = 0; e < block->GetNumElements(); ++e)
    {
        const int iNumSurfaces = block->GetNumElementSurfaces(e);
        for (int s = 0; s < iNumSurfaces; ++s)
        {
            const int r = static_cast<int>(entries.size());
            // An unpaired entry carries its owner as -(e + 2): -2 for element 0, -3 for element 1.
            // The marks stay below -1, so they cannot be taken for a neighbour index, and two
            // equal marks mean two faces of one element.
            entries.push_back(-(e + 2));
            // A quad keeps its entry, so that r stays in step with the block's numbering, but it
            // joins no group and ends as -1.
            if (elements[static_cast<size_t>(e)].type == KRFEM_QUADS)
                continue;
            KRIntArray aiFace;
            EXPECT_TRUE(block->GetElementSurface(e, static_cast<unsigned char>(s), &aiFace));
            std::vector<int> nodes = TopologyValues(aiFace);
            // Sorting drops the order but keeps repeats, so (0, 0, 5, 5) and (0, 5, 5, 5) remain
            // different keys.
            std::sort(nodes.begin(), nodes.end());
            groups[nodes].push_back({r, e});
        }
    }
    for (auto& group : groups)
    {
        std::vector<std::pair<int, int>>& faces = group.second;
        // Faces were added in ascending r, so the reversal puts the newest first, as the walk
        // expects.
        std::reverse(faces.begin(), faces.end());
        for (size_t p = 0; p < faces.size(); ++p)
        {
            const int rp = faces[p].first;
            // A face that an earlier one has already claimed does not start a walk of its own.
            // This is why the second of three equal faces keeps the first as its neighbour.
            if (entries[static_cast<size_t>(rp)] >= -1)
                continue;
            for (size_t q = p + 1; q < faces.size(); ++q)
            {
                const int rq = faces[q].first;
                // Skips faces already taken and faces of the same element. Equal marks can occur
                // only while rp is still unpaired; once it holds an index of 0 or more it differs
                // from any mark, and the walk goes on to claim further faces.
                if (entries[static_cast<size_t>(rq)] >= -1 || entries[static_cast<size_t>(rp)] == entries[static_cast<size_t>(rq)])
                    continue;
                // rp is overwritten at each match and so ends with the last face it met. For
                // elements 2, 1, 0 in this order, element 2 first gets 1 and then 0, while 1 and 0
                // both get 2.
                entries[static_cast<size_t>(rp)] = faces[q].second;
                entries[static_cast<size_t>(rq)] = faces[p].second;
            }
        }
    }
    // Marks still left stand for faces without a partner, which the block's table stores as -1.
    for (int& iEntry : entries)
        iEntry = std::max(iEntry, -1);
    EXPECT_EQ(entries, TopologyValues(*block->GetNeighbours()));
    // The case is worth its name: groups of three and more, and faces that
    // stay unpaired beside paired copies.
    size_t uiLargest = 0;
    for (const auto& group : groups)
        uiLargest = std::max(uiLargest, group.second.size());
    // Guards the test's own input: with a different seed or element mix the groups might become
    // too small to reach the repeated overwriting above.
    EXPECT_GE(uiLargest, 4u);
}

TEST(KRDataFEMElements, CollapsedFacePairsOnlyWithTheSameNodes)
{
    // Pins a mended fault: a collapsed face (0, 0, 5, 5) counted as equal to
    // any face holding 0 and 5, such as (0, 5, 2, 3) (same node sum).
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 0, 5, 5, 6, 7, 8, 9}},
                                           {KRFEM_HEXAHEDRONS, {0, 5, 2, 3, 10, 11, 12, 13}}}));
    // Asked in both directions, because a comparison that merely looks up the nodes of one face in
    // the other is not symmetric: 0 and 5 both occur in (0, 5, 2, 3), but 2 and 3 do not occur in
    // (0, 0, 5, 5).
    EXPECT_FALSE(block->SurfacesEqual(0, 0, 1, 0));
    EXPECT_FALSE(block->SurfacesEqual(1, 0, 0, 0));
    block->ComputeNeighbourInformation();
    // Both faces have the node sum 10 and therefore share a bucket whatever the bucket count, so
    // the node comparison alone has to keep them apart.
    EXPECT_EQ(std::make_pair(-1, -1), Neighbour(*block, 0, 0));

    // Two collapsed faces over the same nodes, in another order, do pair.
    BlockRef pair(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 2, 6, 7, 8, 9}},
                                          {KRFEM_HEXAHEDRONS, {2, 2, 1, 0, 10, 11, 12, 13}}}));
    EXPECT_TRUE(pair->SurfacesEqual(0, 0, 1, 0));
    pair->ComputeNeighbourInformation();
    EXPECT_EQ(std::make_pair(1, 0), Neighbour(*pair, 0, 0));
}

TEST(KRDataFEMElements, HashKeepsEqualFacesInOneBucket)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    // One bucket forces the result 0, and 1 << 30 buckets are far more than the node sum, so the
    // range check covers both ends.
    for (int iBuckets : {1, 7, 1000, 1 << 30})
    {
        const int iBucket = block->HashSurface(0, 3, iBuckets);
        EXPECT_EQ(iBucket, block->HashSurface(1, 5, iBuckets));
        EXPECT_GE(iBucket, 0);
        EXPECT_LT(iBucket, iBuckets);
    }
    // A hexahedron's surfaces are 0 to 5. Surface 6 gives bucket 0 without an assertion, so the
    // result alone does not tell that the surface exists.
    EXPECT_EQ(0, block->HashSurface(0, 6, 100));   // no such surface
}

// Pins a mended fault: the bucket is the sum of the face's node indices
// modulo the bucket count, and a 32-bit sum of large indices overflowed into
// a negative bucket. The sum is taken in 64 bits.
TEST(KRDataFEMElements, HashSumsLargeNodeIndicesWithoutOverflow)
{
    // The largest index used, iBase + 11 = 2147483011, still fits an int, but four such nodes add
    // up to about 8.6 thousand million, beyond 32 bits.
    const int iBase = 2147483000;
    std::vector<int> left;
    std::vector<int> right;
    for (int i = 0; i < 8; ++i)
        left.push_back(iBase + i);
    // The left cell's face 3 consists of its local nodes 1, 2, 6, 5. They return here as local
    // nodes 0, 3, 7, 4, which form face 5, so the cells share that face.
    right = {left[1], iBase + 8, iBase + 9, left[2], left[5], iBase + 10, iBase + 11, left[6]};
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, left}, {KRFEM_HEXAHEDRONS, right}}));
    for (int iBuckets : {1, 7, 1000, 3, 1 << 30})
    {
        for (int s = 0; s < 6; ++s)
        {
            int aiFace[8];
            int iNum = 0;
            // The nodes are asked for through the public call and summed here in 64 bits, which
            // makes the expected bucket independent of HashSurface().
            ASSERT_TRUE(block->GetElementSurface(0, static_cast<unsigned char>(s), aiFace, 8, &iNum, false));
            unsigned long long ullSum = 0;
            for (int i = 0; i < iNum; ++i)
                ullSum += static_cast<unsigned long long>(aiFace[i]);
            EXPECT_EQ(static_cast<int>(ullSum % static_cast<unsigned long long>(iBuckets)),
                      block->HashSurface(0, static_cast<unsigned char>(s), iBuckets))
                    << iBuckets << " " << s;
        }
        // The shared face: surface 3 of the left cell, surface 5 of the right.
        EXPECT_EQ(block->HashSurface(0, 3, iBuckets), block->HashSurface(1, 5, iBuckets));
    }
    // The whole computation has to cope with such indices too, not just the hash.
    block->ComputeNeighbourInformation();
    EXPECT_EQ(std::make_pair(1, 5), Neighbour(*block, 0, 3));
}

// Faces of one element type and grid numbered at random, elements in random
// order, some cells given as polyhedron cubes: every face pairs as a
// brute-force comparison of sorted node lists says.
TEST(KRDataFEMElements, NeighboursMatchABruteForceSearch)
{
    // 4 * 3 * 3 = 36 cells with 216 faces, over 5 * 4 * 4 = 80 nodes.
    const HexGrid grid{4, 3, 3};
    krtest::Lcg random(7);
    const int iNumNodes = (grid.nx + 1) * (grid.ny + 1) * (grid.nz + 1);
    std::vector<int> nodeNumber(static_cast<size_t>(iNumNodes));
    for (int i = 0; i < iNumNodes; ++i)
        nodeNumber[static_cast<size_t>(i)] = i;
    std::vector<ElementSpec> elements;
    // Cells side by side differ by 1 in i + j + k, so a polyhedron never touches another one: each
    // of its interior faces has to pair with a hexahedron's. Hexahedra also meet each other.
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                elements.push_back({(i + j + k) % 3 == 0 ? KRFEM_POLYHEDRONS : KRFEM_HEXAHEDRONS, grid.Cell(i, j, k)});
    // A shuffle from the back, swapping each place with one at or before it. The remainder keeps
    // the index in range should a draw reach 1: the scaled value i + 1 then becomes 0.
    for (size_t i = elements.size() - 1; i > 0; --i)
        std::swap(elements[i], elements[static_cast<size_t>((random.Next() + 1.0) / 2.0 * static_cast<double>(i + 1)) % (i + 1)]);
    // The second shuffle renames the nodes. One map serves all elements, so cells that shared a
    // node still do, while the order of the indices no longer follows the grid.
    for (size_t i = nodeNumber.size() - 1; i > 0; --i)
        std::swap(nodeNumber[i], nodeNumber[static_cast<size_t>((random.Next() + 1.0) / 2.0 * static_cast<double>(i + 1)) % (i + 1)]);
    for (ElementSpec& spec : elements)
        for (int& iNode : spec.nodes)
            iNode = nodeNumber[static_cast<size_t>(iNode)];
    BlockRef block(krtest::MakeMixedBlock(elements));
    block->ComputeNeighbourInformation();

    const int n = block->GetNumElements();
    // Sorting makes the two views of a face equal, since the cells on either side list its nodes
    // in different orders.
    auto sortedFace = [&](int e, int s) {
        KRIntArray aiFace;
        EXPECT_TRUE(block->GetElementSurface(e, static_cast<unsigned char>(s), &aiFace));
        std::vector<int> v = TopologyValues(aiFace);
        std::sort(v.begin(), v.end());
        return v;
    };
    int iNumPairs = 0;
    std::vector<std::pair<int, int>> outer;
    for (int e = 0; e < n; ++e)
    {
        for (int s = 0; s < 6; ++s)
        {
            // The search stops at the first element found, and that is enough: two different cells
            // of the grid have at most one face in common, and a face belongs to at most two
            // cells. The element itself is skipped by f != e.
            std::pair<int, int> expected(-1, -1);
            for (int f = 0; f < n && expected.first < 0; ++f)
                for (int t = 0; t < 6 && f != e; ++t)
                    if (sortedFace(e, s) == sortedFace(f, t))
                        expected = {f, t};
            EXPECT_EQ(expected, Neighbour(*block, e, s)) << e << " " << s;
            // Counts a shared face twice, once from each of its cells, hence the factor 2 in the
            // total below: 2 * (27 + 24 + 24) = 150.
            iNumPairs += expected.first >= 0 ? 1 : 0;
            if (expected.first < 0)
                outer.emplace_back(e, s);
        }
    }
    // Interior faces of a 4x3x3 grid, counted from both sides.
    EXPECT_EQ(2 * (3 * 3 * 3 + 4 * 2 * 3 + 4 * 3 * 2), iNumPairs);
    // The remaining 216 - 150 = 66 faces were collected by element and then surface, so this
    // compares the order of the block's list as well as its content.
    EXPECT_EQ(outer, OuterSurfaces(*block));
}

// The unpaired surfaces are listed in element and surface order, skipping
// elements without surfaces; the list goes with the table.
TEST(KRDataFEMElements, OuterSurfacesAreListedWithTheNeighbourTable)
{
    const HexGrid grid{2, 1, 1};
    const std::vector<int> left = grid.Cell(0, 0, 0);
    const std::vector<int> right = grid.Cell(1, 0, 0);
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, left},
                                           {KRFEM_BEAMS, {0, 1}},
                                           {KRFEM_POLYHEDRONS, right},
                                           {KRFEM_TETRAHEDRONS, {20, 21, 22, 23}}}));
    // Before the computation the lists are empty; this does not mean that the block has no outer
    // surfaces.
    EXPECT_TRUE(OuterSurfaces(*block).empty());
    block->ComputeNeighbourInformation();
    std::vector<std::pair<int, int>> expected;
    // Element 1 is the beam. It has no surface to ask about, so the loop names the two cells
    // directly.
    for (int e : {0, 2})
        for (int s = 0; s < 6; ++s)
            if (Neighbour(*block, e, s).first < 0)
                expected.emplace_back(e, s);
    // Twelve faces less the shared one seen from both sides.
    ASSERT_EQ(10u, expected.size());
    // The tetrahedron has no node in common with the cells, so its four surfaces are all outer
    // ones.
    for (int s = 0; s < 4; ++s)
        expected.emplace_back(3, s);
    EXPECT_EQ(expected, OuterSurfaces(*block));

    BlockRef copy(new KRDataFEMElements);
    // CopyMembers() takes the computed lists along, so the copy needs no computation of its own.
    ASSERT_TRUE(copy->CopyMembers(*block));
    EXPECT_EQ(expected, OuterSurfaces(*copy));
    block->DeleteNeighbourInformation();
    EXPECT_TRUE(OuterSurfaces(*block).empty());
}

TEST(KRDataFEMElements, StructuralChangesDropTheNeighbours)
{
    using Change = void (*)(KRDataFEMElements&);
    // The lambdas capture nothing and so convert to plain function pointers. Even a quad, which
    // can never pair, has to drop the table when added, because the surface numbering grows with
    // it.
    const Change changes[] = {
            [](KRDataFEMElements& b) {
                const int aiQuad[4] = {0, 1, 2, 3};
                EXPECT_TRUE(b.AddElement(KRFEM_QUADS, aiQuad, 4, -1, -1));
            },
            [](KRDataFEMElements& b) { b.DeleteElement(0); },
            [](KRDataFEMElements& b) { b.FreeMembers(); },
            [](KRDataFEMElements& b) {
                // Overwriting an element in place counts as a structural change too, although the
                // number of elements stays the same: its nodes may be different ones.
                KRElement element;
                EXPECT_TRUE(b.GetElement(1, &element));
                EXPECT_TRUE(b.SetElement(0, element));
            },
    };
    for (Change change : changes)
    {
        // A new block for each change, since one change already drops the data and would hide a
        // later one that fails to.
        BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
        block->ComputeNeighbourInformation();
        change(*block);
        EXPECT_FALSE(block->IsNeighbourInformationComputed());
        EXPECT_TRUE(OuterSurfaces(*block).empty());
    }
}

TEST(KRDataFEMElements, RunningSurfaceIndexFindsElementAndSurface)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{10, 1, 1}));
    struct Case
    {
        int k, e, s;
    };
    // In a block of hexahedra the index divides by six: 13 = 2 * 6 + 1 is surface 1 of element 2.
    // The ten cells end at 59, so 60 and -1 lie outside and give element -1 and surface 255.
    for (const Case& c : {Case{13, 2, 1}, Case{0, 0, 0}, Case{59, 9, 5}, Case{60, -1, 255}, Case{-1, -1, 255}})
    {
        // 7 is not an expected answer in the cases, so an output left unwritten shows up.
        int e = 7;
        unsigned char s = 7;
        block->GetElementAndSurfaceFromElementSurfaceIndex(c.k, &e, &s);
        EXPECT_EQ(c.e, e) << c.k;
        EXPECT_EQ(c.s, s) << c.k;
    }

    // Mixed types walk the elements: a beam has no surfaces.
    BlockRef mixed(krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}},
                                           {KRFEM_BEAMS, {0, 1}},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_QUADS, {0, 1, 2, 3}}}));
    // The tetrahedron holds 0 to 3, the beam nothing, the polyhedron 4 to 9 and the quad 10. Index
    // 4 therefore has to step over element 1, and 11 is the first one past the end.
    for (const Case& c : {Case{3, 0, 3}, Case{4, 2, 0}, Case{9, 2, 5}, Case{10, 3, 0}, Case{11, -1, 255}})
    {
        int e = 7;
        unsigned char s = 7;
        mixed->GetElementAndSurfaceFromElementSurfaceIndex(c.k, &e, &s);
        EXPECT_EQ(c.e, e) << c.k;
        EXPECT_EQ(c.s, s) << c.k;
    }
    // An element index of -1 asks for the total over the block: 4 + 0 + 6 + 1 surfaces. In the
    // edge total below, the beam does count, with one edge.
    EXPECT_EQ(11, mixed->GetNumElementSurfaces(-1));
    EXPECT_EQ(6 + 1 + 12 + 4, mixed->GetNumElementEdges(-1));
    mixed->ComputeNeighbourInformation();
    // An element without surfaces has no start: it gets -1, not the running value 4, which belongs
    // to the polyhedron after it.
    EXPECT_EQ(-1, mixed->GetElementSurfaceStart(1));
    EXPECT_EQ(4, mixed->GetElementSurfaceStart(2));
    EXPECT_EQ(10, mixed->GetElementSurfaceStart(3));
}

TEST(KRDataFEMElements, SurfaceNodesAreNumberedSurfaceAfterSurface)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_TETRAHEDRONS, {0, 1, 2, 3}},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_QUADS, {0, 1, 2, 3}}}));
    KRIntArray aiStarts;
    block->ComputeElementSurfaceNodeStartArray(&aiStarts);
    // One start per surface and no closing total: the last entry is 60, although the quad's four
    // nodes run up to 64. The step falls from 4 to 3 within the tetrahedron, between 24 and 36.
    EXPECT_EQ((std::vector<int>{0, 4, 8, 12, 16, 20, 24, 27, 30, 33, 36, 40, 44, 48, 52, 56, 60}), TopologyValues(aiStarts));
    // The polyhedron starts at 24 + 12 = 36, and its first three faces of four nodes each bring
    // surface 3 to 48.
    EXPECT_EQ(48, block->GetElementSurfaceNodeStart(2, 3));
    EXPECT_EQ(60, block->GetElementSurfaceNodeStart(3, 0));
    EXPECT_EQ(24, block->GetNumElementSurfaceNodes(2));
    EXPECT_EQ(24, block->GetNumElementSurfaceNodes(0));
    EXPECT_EQ(24 + 12 + 4 + 24, block->GetNumElementSurfaceNodes(-1));

    BlockRef single(krtest::MakeHexBlock(HexGrid{3, 1, 1}));
    // With one element type throughout the result is a plain product: two cells of 6 * 4 = 24
    // nodes, plus three faces of 4.
    EXPECT_EQ(24 * 2 + 12, single->GetElementSurfaceNodeStart(2, 3));
    EXPECT_EQ(72, single->GetNumElementSurfaceNodes(-1));
    ExpectAssert([&] { KRIntArray a; single->ComputeElementSurfaceNodeStartArray(nullptr); },
                 "paiElementSurfaceNodeStart");
}

TEST(KRDataFEMElements, SurfacesComeAsFullOrFirstOrderNodeLists)
{
    std::vector<int> hex20;
    for (int i = 0; i < 20; ++i)
        hex20.push_back(100 + i);
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, hex20},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    // Nine places for a face of eight nodes, because the buffer has to be larger than the face:
    // with a size of exactly 8 the same call fails its assertion further down.
    int aiNodes[9] = {};
    int iCount = 0;
    ASSERT_TRUE(block->GetElementSurface(0, 0, aiNodes, 9, &iCount, false));
    // Corners and the nodes between them take turns around the face. The first-order form keeps
    // the corners, every other entry from the first: 100, 103, 102, 101.
    EXPECT_EQ((std::vector<int>{100, 111, 103, 110, 102, 109, 101, 108}), std::vector<int>(aiNodes, aiNodes + iCount));
    ASSERT_TRUE(block->GetElementSurface(0, 0, aiNodes, 9, &iCount, true));
    EXPECT_EQ((std::vector<int>{100, 103, 102, 101}), std::vector<int>(aiNodes, aiNodes + iCount));
    ASSERT_TRUE(block->GetElementSurface(1, 5, aiNodes, 9, &iCount, true));
    EXPECT_EQ((std::vector<int>{0, 4, 7, 3}), std::vector<int>(aiNodes, aiNodes + iCount));
    // Surface 255 is refused by the return value, without an assertion.
    EXPECT_FALSE(block->GetElementSurface(0, 255, aiNodes, 9, &iCount, false));

    ExpectAssert([&] { static_cast<void>(block->GetElementSurface(0, 0, aiNodes, 8, &iCount, false)); }, "*numConnects < connectArrSize");
    ExpectAssert([&] { static_cast<void>(block->GetElementSurface(0, 0, nullptr, 8, &iCount, false)); }, "connectArr && numConnects");
    KRIntArray aiFace;
    ASSERT_TRUE(block->GetElementSurface(1, 3, &aiFace));
    EXPECT_EQ((std::vector<int>{1, 2, 6, 5}), TopologyValues(aiFace));
}

TEST(KRDataFEMElements, SurfaceTrianglesFollowTheTableOrTheFan)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {10, 11, 12, 13, 14, 15, 16, 17}},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_BEAMS, {0, 1}}}));
    // The caller owns the returned array and has to delete it.
    KRIntArray* paiHex = block->GetElementSurfaceTriangles(0, 0);
    EXPECT_EQ((std::vector<int>{10, 13, 12, 10, 12, 11}), TopologyValues(*paiHex));
    delete paiHex;
    KRIntArray* paiPoly = block->GetElementSurfaceTriangles(1, 2);
    // The face's nodes are 0, 1, 5, 4. The fan keeps the first node and runs along the others: (0,
    // 1, 5), then (0, 5, 4).
    EXPECT_EQ((std::vector<int>{0, 1, 5, 0, 5, 4}), TopologyValues(*paiPoly));
    delete paiPoly;

    int aiBuffer[6] = {};
    int iCount = 0;
    // Room is checked one triangle at a time. The first fits, since 5 > 0 + 2; for the second, 5 >
    // 3 + 2 does not hold. Six places would be enough.
    ExpectAssert([&] { static_cast<void>(block->GetElementSurfaceTriangles(0, 0, aiBuffer, 5, &iCount)); },
                 "surfaceTriangleIndicesSize > (*numIndices) + 2");
    ExpectAssert([&] { static_cast<void>(block->GetElementSurfaceTriangles(2, 255, aiBuffer, 6, &iCount)); },
                 "elementPoly->ubNumNodes == 3");

    std::vector<unsigned int> triangles = {99};
    const int aiNodes[8] = {20, 21, 22, 23, 24, 25, 26, 27};
    // Element 1 supplies the shape of its surface 0 (local nodes 0, 3, 2, 1), and the node numbers
    // come from the array passed in. The triangles go behind the 99 already present, and the
    // result counts triangles, not indices.
    EXPECT_EQ(2, block->AddTrianglesFromPolyhedronSurface(&triangles, aiNodes, 1, 0));
    EXPECT_EQ((std::vector<unsigned int>{99, 20, 23, 22, 20, 22, 21}), triangles);
    ExpectAssert([&] { block->AddTrianglesFromPolyhedronSurface(&triangles, aiNodes, 1, -1); }, "iSurf >= 0");
}

// Pins a mended fault: after a failed size assertion nothing is written at
// or past the buffer size the caller gave (the buffer here is larger, so
// the sanitizers cannot see it; the guard values must stay).
TEST(KRDataFEMElements, BufferFormsWriteNothingPastTheGivenSize)
{
    // The calls have to run on after the failed assertion, since what they write from there on is
    // the subject of the test.
    krtest::ContinueOnAssert keepGoing;
    std::vector<int> hex20;
    for (int i = 0; i < 20; ++i)
        hex20.push_back(100 + i);
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, hex20},
                                           {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_HEXAHEDRONS, {10, 11, 12, 13, 14, 15, 16, 17}}}));
    struct Case
    {
        int e, s, iSize;
        bool bTriangles;
    };
    // The triangle sizes cover the different places to stop: 2 has no room for one triangle, 3
    // holds exactly one, and 5 and 10 are no multiples of three and end inside one.
    const Case cases[] = {{0, 0, 8, false}, {0, 0, 3, false}, {1, 2, 4, false}, {0, 0, 10, true},
                          {1, 2, 5, true},  {2, 0, 2, true},  {2, 4, 3, true}};
    for (const Case& c : cases)
    {
        // The nodes are all positive, so -7 marks a place that was never written.
        std::vector<int> buffer(40, -7);
        int iCount = -1;
        const bool bDone = c.bTriangles ? block->GetElementSurfaceTriangles(c.e, static_cast<unsigned char>(c.s),
                                                                          buffer.data(), c.iSize, &iCount)
                                        : block->GetElementSurface(c.e, static_cast<unsigned char>(c.s), buffer.data(),
                                                                   c.iSize, &iCount, false);
        EXPECT_FALSE(bDone) << c.e << " " << c.s << " " << c.iSize;
        // Entries below the given size are not checked: a refused call may have filled part of
        // them, so callers should not use the buffer after a false result.
        for (size_t i = static_cast<size_t>(c.iSize); i < buffer.size(); ++i)
            EXPECT_EQ(-7, buffer[i]) << c.e << " " << c.s << " " << c.iSize << " at " << i;
        EXPECT_LE(iCount, c.bTriangles ? c.iSize : 255);
    }
}

TEST(KRDataFEMElements, EdgesOfTableTypesAndPolyhedra)
{
    const std::vector<int> cell = {0, 1, 2, 3, 4, 5, 6, 7};
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, cell}, {KRFEM_POLYHEDRONS, cell}}));
    // Putting the lower node first makes an edge equal whichever way it was listed. The array
    // belongs to the caller and is deleted before the set is returned.
    auto edgeSet = [&](int e) {
        KRIntArray* paiEdges = block->GetElementEdges(e);
        std::set<std::pair<int, int>> edges;
        for (int i = 0; i + 1 < paiEdges->GetNumItems(); i += 2)
            edges.insert(std::minmax(paiEdges->Get(i), paiEdges->Get(i + 1)));
        // Two nodes for each of 12 edges. Together with the set size of 12 below, this shows that
        // no edge is listed twice, although each one borders two faces.
        EXPECT_EQ(24, paiEdges->GetNumItems());
        delete paiEdges;
        return edges;
    };
    EXPECT_EQ(12u, edgeSet(1).size());
    EXPECT_EQ(edgeSet(0), edgeSet(1));
    EXPECT_EQ(12, block->GetNumElementEdges(1));

    unsigned char ubA = 0;
    unsigned char ubB = 0;
    // The outputs are positions within the element, not node numbers, which is why they go through
    // cell. For a polyhedron the end with the lower node number comes first.
    ASSERT_TRUE(block->GetElementEdge(1, 0, &ubA, &ubB));
    EXPECT_LT(cell[ubA], cell[ubB]);
    krtest::ContinueOnAssert keepGoing;
    // Edges run from 0 to 11, so 12 is the first index past them.
    EXPECT_FALSE(block->GetElementEdge(1, 12, &ubA, &ubB));
}

// Pins a mended fault: the polyhedron check lets the index just past the
// index array through, which was then read.
TEST(KRDataFEMElements, PolyhedronSurfaceCountPastTheIndexArrayIsRefused)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    EXPECT_EQ(6, block->GetNumElementSurfaces(0, KRFEM_POLYHEDRONS));
    // The block has one element. Index 1 equals the array size and passes the range check, which
    // uses <=, so the check on iPolyIdx has to stop it. Index 2 already fails the range check.
    ExpectAssert([&] { block->GetNumElementSurfaces(1, KRFEM_POLYHEDRONS); }, "iPolyIdx >= 0");
    ExpectAssert([&] { block->GetNumElementSurfaces(2, KRFEM_POLYHEDRONS); },
                 "iElementIndex >= 0 && iElementIndex <= static_cast<KRint>(m_elementPolyhedronIndexArray.size())");
    krtest::ContinueOnAssert keepGoing;
    // When assertions continue, an index without a polyhedron counts as having no surfaces.
    EXPECT_EQ(0, block->GetNumElementSurfaces(1, KRFEM_POLYHEDRONS));
}

TEST(KRDataFEMElements, ElementsAroundANodeOrAnEdge)
{
    // 2x2x1 cells: the vertical edge in the middle touches all four.
    const HexGrid grid{2, 2, 1};
    BlockRef block(krtest::MakeHexBlock(grid));
    KRIntArray aiFound;
    // The queries append, so a caller that reuses the array has to empty it first, as done before
    // the later calls. The -5 in front shows that earlier content survives.
    aiFound.AddGrow(-5);   // not cleared
    ASSERT_TRUE(block->GetElementsFromEdge(grid.Node(1, 1, 0), grid.Node(1, 1, 1), &aiFound));
    EXPECT_EQ((std::vector<int>{-5, 0, 1, 2, 3}), TopologyValues(aiFound));

    aiFound.SetNumItems(0);
    // This edge runs along x between the two cells with i = 0, which are 0 and 2 because cells are
    // numbered along x first.
    EXPECT_TRUE(block->GetElementsFromEdge(grid.Node(1, 1, 1), grid.Node(0, 1, 1), &aiFound));   // either order
    EXPECT_EQ((std::vector<int>{0, 2}), TopologyValues(aiFound));
    aiFound.SetNumItems(0);
    // Both nodes belong to the same face, but they do not follow each other around it, so they
    // form no edge. An empty result still returns true.
    EXPECT_TRUE(block->GetElementsFromEdge(grid.Node(0, 0, 0), grid.Node(1, 1, 0), &aiFound));   // a face diagonal
    EXPECT_TRUE(TopologyValues(aiFound).empty());

    aiFound.SetNumItems(0);
    EXPECT_TRUE(block->GetElementsFromNode(grid.Node(1, 0, 1), &aiFound));
    EXPECT_EQ((std::vector<int>{0, 1}), TopologyValues(aiFound));

    // A collapsed element lists a repeated node once per entry; beams have
    // no surfaces, so no edge finds them.
    BlockRef mixed(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 1, 2}}, {KRFEM_BEAMS, {0, 1}}}));
    aiFound.SetNumItems(0);
    EXPECT_TRUE(mixed->GetElementsFromNode(1, &aiFound));
    // The quad (0, 1, 1, 2) holds node 1 twice and is reported twice; the beam follows once.
    // Callers that need distinct elements have to remove the repeats.
    EXPECT_EQ((std::vector<int>{0, 0, 1}), TopologyValues(aiFound));
    aiFound.SetNumItems(0);
    EXPECT_TRUE(mixed->GetElementsFromEdge(0, 1, &aiFound));
    // The edge query does not repeat the quad, and it misses the beam although the beam runs
    // between exactly these nodes.
    EXPECT_EQ((std::vector<int>{0}), TopologyValues(aiFound));
    ExpectAssert([&] { static_cast<void>(mixed->GetElementsFromNode(1, nullptr)); }, "paiElementIndices");
}

TEST(KRDataFEMElements, VisibilityFollowsTheMaskedFlags)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    const unsigned char aubFlags[2] = {0x05, 0x01};
    struct Case
    {
        unsigned char ubMask, ubValue;
        bool bVisible0, bVisible1;
    };
    // An element is visible when its flag, masked, equals the value. With mask 0x04 and value
    // 0x04, 0x05 & 0x04 gives 0x04 and passes, while 0x01 & 0x04 gives 0 and does not; the value 0
    // turns both answers round.
    for (const Case& c : {Case{0x04, 0x04, true, false}, Case{0x01, 0x01, true, true}, Case{0x04, 0x00, false, true}})
    {
        EXPECT_EQ(c.bVisible0, block->IsElementVisible(0, aubFlags, c.ubMask, c.ubValue));
        EXPECT_EQ(c.bVisible1, block->IsElementVisible(1, aubFlags, c.ubMask, c.ubValue));
    }
    // Without flags there is nothing to filter by: the element is visible whatever the mask and
    // value. The index is checked all the same, as the next line shows.
    EXPECT_TRUE(block->IsElementVisible(1, nullptr, 0xFF, 0x33));
    ExpectAssert([&] { static_cast<void>(block->IsElementVisible(2, nullptr, 0, 0)); }, "(iIndex >= 0) && (iIndex < GetNumElements())");

    block->ComputeNeighbourInformation();
    // The shared face shows from the first element only when the second is hidden.
    EXPECT_TRUE(block->IsSurfaceVisible(0, 3, aubFlags, 0x04, 0x04));
    EXPECT_FALSE(block->IsSurfaceVisible(0, 3, aubFlags, 0x01, 0x01));
    EXPECT_TRUE(block->IsSurfaceVisible(0, 0, aubFlags, 0x01, 0x01));
}

TEST(KRDataFEMElements, NeighbourComputationLogsItsTimeAtDebugLevel)
{
    zvl::Logger* pLogger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    // Loggers are looked up by name and shared within the process, so the level has to be put back
    // for the tests that follow.
    const int iLevel = pLogger->level();
    logtest::CaptureLogger capture("qln.zvl.unstruct");
    pLogger->setLevel(zvl::Logger::LL_DEBUG);
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    block->ComputeNeighbourInformation();
    // Restored before the ASSERT below, which would leave the test early and skip it.
    pLogger->setLevel(iLevel);
    ASSERT_EQ(1u, capture.events().size());
    const std::string text = capture.events()[0].message().toStdString();
    EXPECT_EQ(0u, text.find("ComputeNeighbourInformation(): time used: ")) << text;
    // A "%2" still in the text would mean that a placeholder of the message had not been filled
    // in.
    EXPECT_EQ(std::string::npos, text.find("%2"));

    // Nothing at the default level.
    BlockRef other(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    // The capture is still active, so an unchanged count of one means that this second computation
    // logged nothing.
    other->ComputeNeighbourInformation();
    EXPECT_EQ(1u, capture.events().size());
}

TEST(KRDataFEMElements, NeighbourQueriesCheckTheirArguments)
{
    // One cell makes element 1 and surface 6 the first indices past the end, and the negative ones
    // lie just below the start. Each bound has an assertion text of its own, so the texts also
    // tell which check stopped the call.
    BlockRef block(krtest::MakeHexBlock(HexGrid{1, 1, 1}));
    block->ComputeNeighbourInformation();
    int iNeighbour = 0;
    ExpectAssert([&] { static_cast<void>(block->GetNeighbour(0, 0, nullptr)); }, "piNeighbourElementIndex");
    ExpectAssert([&] { static_cast<void>(block->GetNeighbour(-1, 0, &iNeighbour)); }, "iElementIndex >= 0");
    ExpectAssert([&] { static_cast<void>(block->GetNeighbour(0, -1, &iNeighbour)); }, "iSurfaceIndex >= 0");
    ExpectAssert([&] { static_cast<void>(block->GetNeighbour(1, 0, &iNeighbour)); }, "iElementIndex < GetNumElements()");
    ExpectAssert([&] { static_cast<void>(block->GetNeighbour(0, 6, &iNeighbour)); },
                 "iSurfaceIndex < GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex))");
}

struct PolygonRecord
{
    // Index of the element the polygon was made from.
    int iSource;
    // Surface of that element, or 255 for a line, which lies on no surface.
    int iSubIndex;
    std::vector<int> nodes;
    bool operator<(const PolygonRecord& o) const
    {
        return std::tie(iSource, iSubIndex, nodes) < std::tie(o.iSource, o.iSubIndex, o.nodes);
    }
};

std::vector<PolygonRecord> Polygons(const KRIFS& ifs)
{
    std::vector<PolygonRecord> polygons;
    // The polygons lie one after another in a single index array; the extent gives the start and
    // length of each.
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        int iStart = 0;
        int iCount = 0;
        EXPECT_TRUE(ifs.GetPolygonExtent(p, &iStart, &iCount));
        PolygonRecord record{ifs.GetSourceIndex(p), ifs.GetSourceSubIndex(p), {}};
        for (int i = 0; i < iCount; ++i)
            record.nodes.push_back(ifs.GetConnects()->Get(iStart + i));
        polygons.push_back(record);
    }
    return polygons;
}

std::vector<std::pair<int, int>> Faces(const std::vector<PolygonRecord>& polygons)
{
    // A face cut into two triangles yields two polygons with the same source. The set reduces them
    // to one entry and sorts the result by element and surface.
    std::set<std::pair<int, int>> faces;
    for (const PolygonRecord& p : polygons)
        faces.insert({p.iSource, p.iSubIndex});
    return std::vector<std::pair<int, int>>(faces.begin(), faces.end());
}

TEST(KRDataFEMElements, FaceSetHoldsTheOuterSurfaces)
{
    struct Case
    {
        bool bVisibleOnly, bFirstOrder;
        int iPolys, iConnects, iFaces;
    };
    // Two cells have 12 faces, 10 without the shared pair. Each becomes two triangles (10 * 2 = 20
    // polygons, 60 indices) or, in first order, one quad (10 polygons, 40 indices).
    for (const Case& c : {Case{true, false, 20, 60, 10}, Case{true, true, 10, 40, 10}, Case{false, false, 24, 72, 12},
                          Case{false, true, 12, 48, 12}})
    {
        BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
        KRIFS* pIFS = new KRIFS;
        KRRefCountClass::SafeAddRef(pIFS);
        // The block comes without neighbour data; CreateIFS() computes it on the way, which the
        // next line checks.
        ASSERT_TRUE(block->CreateIFS(pIFS, nullptr, 0, 0, c.bVisibleOnly, c.bFirstOrder));
        EXPECT_TRUE(block->IsNeighbourInformationComputed());
        EXPECT_EQ(c.iPolys, pIFS->GetNumPolygons());
        EXPECT_EQ(c.iConnects, pIFS->GetNumConnects());
        const std::vector<std::pair<int, int>> faces = Faces(Polygons(*pIFS));
        EXPECT_EQ(static_cast<size_t>(c.iFaces), faces.size());
        // Face 3 of element 0 is the shared one, so it may appear only when covered faces are
        // asked for as well.
        const bool bHasShared = std::find(faces.begin(), faces.end(), std::make_pair(0, 3)) != faces.end();
        EXPECT_EQ(!c.bVisibleOnly, bHasShared);
        ASSERT_EQ(2, pIFS->GetNumSourceFlags());
        // The face set keeps one flag per element of the block. Without a flag array they are
        // zero.
        EXPECT_EQ(0, pIFS->GetSourceFlags()[0]);
        if (c.bFirstOrder)
        {
            // The bottom face of the first cell, outward.
            const std::vector<PolygonRecord> polygons = Polygons(*pIFS);
            EXPECT_EQ((std::vector<int>{0, 3, 4, 1}), polygons[0].nodes);
        }
        KRRefCountClass::SafeRelease(pIFS);
    }
}

// Three hexagonal prisms given as polyhedra of eight faces (more than any
// table type has): A's side face 0 (nodes 0, 1, 7, 6) is B's side face 3, and
// A's side face 3 is C's side face 0. A prism lists its bottom (6 nodes), its
// top (6) and its six sides (4 each).
KRDataFEMElements* MakePrismBlock()
{
    // The first six entries of each list are the bottom ring, the last six the top ring above it.
    // The shared sides come from repeated numbers: 1, 0, 7, 6 in B and 4, 3, 10, 9 in C also occur
    // in A.
    const std::vector<int> prismA = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<int> prismB = {20, 21, 22, 1, 0, 23, 24, 25, 26, 7, 6, 27};
    const std::vector<int> prismC = {4, 3, 30, 31, 32, 33, 10, 9, 34, 35, 36, 37};
    // Local node positions, the same for all three prisms. The bottom runs backwards and the top
    // forwards, so that both faces point outward.
    std::vector<unsigned char> faces = {0, 5, 4, 3, 2, 1, 6, 7, 8, 9, 10, 11};
    for (unsigned char i = 0; i < 6; ++i)
    {
        // The remainder closes the ring: side 5 gets the nodes 5, 0, 6, 11.
        const unsigned char j = static_cast<unsigned char>((i + 1) % 6);
        faces.insert(faces.end(), {i, j, static_cast<unsigned char>(j + 6), static_cast<unsigned char>(i + 6)});
    }
    const std::vector<unsigned char> faceNodeCounts = {6, 6, 4, 4, 4, 4, 4, 4};
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(3, 36, false, false, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_POLYHEDRONS);
    const std::vector<int>* apPrisms[3] = {&prismA, &prismB, &prismC};
    std::vector<unsigned char> allFaces;
    std::vector<unsigned char> allCounts;
    for (int e = 0; e < 3; ++e)
    {
        // Twelve nodes per prism, so the starts are 0, 12 and 24 within the 36 allocated places.
        pBlock->SetElementStart(e, 12 * e);
        pBlock->SetElementNodes(e, 12, apPrisms[e]->data());
        allFaces.insert(allFaces.end(), faces.begin(), faces.end());
        allCounts.insert(allCounts.end(), faceNodeCounts.begin(), faceNodeCounts.end());
    }
    pBlock->SetNumElements(3);
    pBlock->SetNumPolyhedrons(3);
    pBlock->SetPolyhedronFaceCounts({8, 8, 8});
    // Element e uses polyhedron record e, in the order in which the face lists were appended
    // above. A different order would give an element the faces of another.
    for (int e = 0; e < 3; ++e)
        pBlock->SetElementPolyhedronIndex(e, e);
    pBlock->SetPolyhedronFaceLocalNodes(allFaces);
    pBlock->SetPolyhedronFaceNodeCounts(allCounts);
    // Called last, after the counts, the local nodes and the polyhedron indices have been set.
    EXPECT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    return pBlock;
}

// One running sum over faces of different sizes: each start is the sum of
// the node counts of every face before it.
TEST(KRDataFEMElements, SurfaceNodeStartsRunOverPolyhedronFaceSizes)
{
    BlockRef block(MakePrismBlock());
    KRIntArray aiStarts;
    block->ComputeElementSurfaceNodeStartArray(&aiStarts);
    std::vector<int> expected;
    int iPos = 0;
    for (int e = 0; e < 3; ++e)
        for (int iNum : {6, 6, 4, 4, 4, 4, 4, 4})
        {
            expected.push_back(iPos);
            iPos += iNum;
        }
    EXPECT_EQ(expected, TopologyValues(aiStarts));
    for (int e = 0; e < 3; ++e)
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(expected[static_cast<size_t>(8 * e + f)],
                      block->GetElementSurfaceNodeStart(e, static_cast<unsigned char>(f)));
    EXPECT_EQ(3 * 36, block->GetNumElementSurfaceNodes(-1));
}

// A and B share a face; C, beside A, is hidden.
TEST(KRDataFEMElements, FaceSetOfPolyhedraWithManyFaces)
{
    BlockRef block(MakePrismBlock());
    // The highest node number is 37, in C, so the node count to check against is 38.
    ASSERT_TRUE(block->CheckConsistency(38, nullptr));

    const unsigned char aubFlags[3] = {0, 0, 1};   // C hidden
    struct Case
    {
        bool bVisibleOnly;
        int iPolys;
        std::vector<std::pair<int, int>> missing;
    };
    // A prism gives 2 x 4 + 6 x 2 = 20 triangles; the face between A and B
    // (2 triangles on each side) is covered, the one towards hidden C is not.
    for (const Case& c : {Case{true, 36, {{0, 2}, {1, 5}}}, Case{false, 40, {}}})
    {
        KRIFS ifs;
        ASSERT_TRUE(block->CreateIFS(&ifs, aubFlags, 1, 0, c.bVisibleOnly, false));
        EXPECT_EQ(c.iPolys, ifs.GetNumPolygons());
        std::vector<std::pair<int, int>> missing;
        const std::vector<std::pair<int, int>> shown = Faces(Polygons(ifs));
        // C is left out of the search: it fails the filter and adds no polygons in either case.
        // The 40 polygons of the second case are those of A and B alone.
        for (int e = 0; e < 2; ++e)
            for (int f = 0; f < 8; ++f)
                if (std::find(shown.begin(), shown.end(), std::make_pair(e, f)) == shown.end())
                    missing.push_back({e, f});
        EXPECT_EQ(c.missing, missing) << c.bVisibleOnly;
        ASSERT_EQ(3, ifs.GetNumSourceFlags());
        // The flags are stored for hidden elements too, so the source indices stay those of the
        // block.
        EXPECT_EQ((std::vector<int>{0, 0, 1}),
                  (std::vector<int>{ifs.GetSourceFlags()[0], ifs.GetSourceFlags()[1], ifs.GetSourceFlags()[2]}));
    }
}

TEST(KRDataFEMElements, FaceSetShowsTheFacesTowardsHiddenElements)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    const unsigned char aubFlags[2] = {0x04, 0x05};   // element 1 fails mask 1 == 0
    KRIFS ifs;
    ASSERT_TRUE(block->CreateIFS(&ifs, aubFlags, 0x01, 0x00, true, true));
    const std::vector<std::pair<int, int>> faces = Faces(Polygons(ifs));
    // Face 3 is included: its neighbour exists but is hidden, so it does not cover the face.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}), faces);
    // The flag is stored as a whole and not masked: 0x04 stays although the mask was 0x01.
    EXPECT_EQ(0x04, ifs.GetSourceFlags()[0]);
    EXPECT_EQ(0x05, ifs.GetSourceFlags()[1]);

    // Nothing visible: the face set stays as it was.
    const unsigned char aubHidden[2] = {1, 1};
    const int iBefore = ifs.GetNumPolygons();
    // Returns true even though nothing was added, so the result does not tell whether the set
    // holds the polygons of this call or those of the one before.
    EXPECT_TRUE(block->CreateIFS(&ifs, aubHidden, 0x01, 0x00, true, false));
    EXPECT_EQ(iBefore, ifs.GetNumPolygons());
}

TEST(KRDataFEMElements, FaceSetOfLinesPointsAndPolyhedra)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_BEAMS_3, {0, 1, 2}},
                                           {KRFEM_POINTS, {3}},
                                           {KRFEM_POLYHEDRONS, {10, 11, 12, 13, 14, 15, 16, 17}}}));
    KRIFS ifs;
    ASSERT_TRUE(block->CreateIFS(&ifs, nullptr, 0, 0, true, false));
    std::vector<PolygonRecord> polygons = Polygons(ifs);
    // The three-node beam gives two segments, the point one polygon of a single node, and the
    // polyhedron six faces of two triangles.
    ASSERT_EQ(2u + 1u + 12u, polygons.size());
    EXPECT_EQ((std::vector<int>{0, 1}), polygons[0].nodes);
    EXPECT_EQ(255, polygons[0].iSubIndex);
    EXPECT_EQ((std::vector<int>{1, 2}), polygons[1].nodes);
    EXPECT_EQ((std::vector<int>{3}), polygons[2].nodes);
    EXPECT_EQ(1, polygons[2].iSource);
    EXPECT_EQ(2, polygons[3].iSource);
    EXPECT_EQ(0, polygons[3].iSubIndex);
    EXPECT_EQ((std::vector<int>{10, 13, 12}), polygons[3].nodes);
    // The last of the 15 polygons is the second triangle of the polyhedron's face 5.
    EXPECT_EQ(5, polygons[14].iSubIndex);

    // First order: the three-node beam becomes one segment of its ends.
    KRIFS firstOrder;
    ASSERT_TRUE(block->CreateIFS(&firstOrder, nullptr, 0, 0, true, true));
    polygons = Polygons(firstOrder);
    EXPECT_EQ((std::vector<int>{0, 2}), polygons[0].nodes);
    // With one segment less, the point moves up from polygon 2 to polygon 1.
    EXPECT_EQ(1, polygons[1].iSource);

    int iPolys = 0;
    int iConnects = 0;
    // Counts for surface 4 alone: a face of four nodes gives two triangles with six indices. For
    // the beam below, surface -1 stands for no particular surface, and its two segments have four
    // indices.
    block->GetPolygonInfoFromElement(2, KRFEM_POLYHEDRONS, 4, &iPolys, &iConnects, true);
    EXPECT_EQ(2, iPolys);
    EXPECT_EQ(6, iConnects);
    block->GetPolygonInfoFromElement(0, KRFEM_BEAMS_3, -1, &iPolys, &iConnects, false);
    EXPECT_EQ(2, iPolys);
    EXPECT_EQ(4, iConnects);
    // Element 0 is a beam and has no polyhedron record, so the type passed in contradicts the
    // block and the assertion catches it.
    ExpectAssert([&] { block->GetPolygonInfoFromElement(0, KRFEM_POLYHEDRONS, 0, &iPolys, &iConnects, false); },
                 "m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0");
}

TEST(KRDataFEMElements, FaceSetFromOneElementStopsWhenFull)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {10, 11, 12, 13, 14, 15, 16, 17}}}));
    const int aiNodes[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    KRIFS ifs;
    // Room for one polygon of three indices, while the face asked for needs two triangles.
    ASSERT_TRUE(ifs.Allocate(1, 3, true, 0, true));
    {
        krtest::ContinueOnAssert keepGoing;   // the face set reports the missing room
        EXPECT_FALSE(block->CreateIFSFromElement(0, KRFEM_POLYHEDRONS, aiNodes, &ifs, 1, false));
    }
    // The triangle that fitted stays in the set, so a false result can leave part of a face
    // behind.
    EXPECT_EQ(1, ifs.GetNumPolygons());
    EXPECT_EQ(1, ifs.GetSourceSubIndex(0));
    ExpectAssert([&] { static_cast<void>(block->CreateIFSFromElement(0, KRFEM_POLYHEDRONS, aiNodes, &ifs, -1, false)); }, "iSurf >= 0");
    ExpectAssert([&] { static_cast<void>(block->CreateIFSFromElement(0, KRFEM_POLYHEDRONS, nullptr, &ifs, 0, false)); }, "piNodeIndices");
}

} // namespace
