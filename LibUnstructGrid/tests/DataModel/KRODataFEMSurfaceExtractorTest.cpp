/*
 * Checks the triangles, line segments and points that a surface extractor derives from an element
 * block. Triangle tests build a block, compute its neighbour information, extract, and compare the
 * triangles per surface with faces worked out from the grid alone. Lines and points are compared
 * directly with written-out node lists and need no neighbour information. Settings such as
 * filters, masks and first-order mode stay on an extractor, so several tests change one and
 * extract again with the same object.
 */
#include "DataModel/KRODataFEMSurfaceExtractor.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KROElementExpansionManager.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"

#include "zvlArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;
using krtest::HexGrid;

// Widening to unsigned int lets the unsigned char surface numbers be compared and printed as
// numbers, not as characters.
template <typename T>
std::vector<unsigned int> Items(const zvl::Array<T>& a)
{
    return std::vector<unsigned int>(a.begin(), a.end());
}

// The triangles of one extraction with their per-triangle records.
struct Extraction
{
    // Three node indices per triangle, while the other vectors have one entry each: triangle t has
    // its corners at 3t to 3t + 2 and its records at t.
    std::vector<unsigned int> triangles;
    std::vector<unsigned int> elements;
    std::vector<unsigned int> numbers;
    std::vector<unsigned int> surfaces;

    size_t NumTriangles() const { return triangles.size() / 3; }
    // (element, surface) -> number of triangles it gave.
    std::map<std::pair<int, int>, int> TrianglesPerSurface() const
    {
        // Surfaces without triangles have no key, so comparing two such maps finds surplus
        // surfaces as well as lacking ones and wrong counts.
        std::map<std::pair<int, int>, int> counts;
        for (size_t t = 0; t < NumTriangles(); ++t)
            ++counts[{static_cast<int>(elements[t]), static_cast<int>(surfaces[t])}];
        return counts;
    }
};

Extraction Extract(const KRDataFEMSurfaceExtractor& extractor)
{
    zvl::Array<unsigned int> elements;
    zvl::Array<unsigned int> numbers;
    zvl::Array<unsigned char> surfaces;
    zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(&elements, &numbers, &surfaces);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(triangles.notNull());
    Extraction result{Items(*triangles), Items(elements), Items(numbers), Items(surfaces)};
    // The records are parallel to the triangles. Later checks index them by triangle number, so
    // their lengths are compared here for each extraction.
    EXPECT_EQ(result.NumTriangles(), result.elements.size());
    EXPECT_EQ(result.NumTriangles(), result.numbers.size());
    EXPECT_EQ(result.NumTriangles(), result.surfaces.size());
    EXPECT_EQ(0u, result.triangles.size() % 3);
    return result;
}

std::set<int> SurfaceNodes(const KRDataFEMElements& block, int e, int s)
{
    KRIntArray aiNodes;
    EXPECT_TRUE(block.GetElementSurface(e, static_cast<unsigned char>(s), &aiNodes));
    // A set, since only membership matters: neither the corner order of the surface nor its
    // winding is checked through it.
    return std::set<int>(aiNodes.GetDataPtr(), aiNodes.GetDataPtr() + aiNodes.GetNumItems());
}

// Every triangle lies on the surface it names, and its surface number is
// the surface's running index in a block of hexahedra.
void ExpectTrianglesOnTheirSurfaces(const KRDataFEMElements& block, const Extraction& x)
{
    for (size_t t = 0; t < x.NumTriangles(); ++t)
    {
        const int e = static_cast<int>(x.elements[t]);
        const int s = static_cast<int>(x.surfaces[t]);
        const std::set<int> face = SurfaceNodes(block, e, s);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(1u, face.count(static_cast<int>(x.triangles[3 * t + c]))) << "triangle " << t;
        // Numbers run over all surfaces of the block, six per element, whether or not they gave
        // triangles: surface 3 of element 2 is 6 * 2 + 3 = 15. This check therefore fits only
        // blocks whose elements all have six surfaces.
        EXPECT_EQ(static_cast<unsigned int>(6 * e + s), x.numbers[t]) << "triangle " << t;
    }
}

// The faces of a grid's cells that have no cell on their other side
// (hexahedron faces: 0 z-, 1 z+, 2 y-, 3 x+, 4 y+, 5 x-).
std::map<std::pair<int, int>, int> BoundaryFaces(const HexGrid& grid, int iTrianglesPerFace)
{
    std::map<std::pair<int, int>, int> faces;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
            {
                // The entries must stay in the order of the face numbers above. Cell (0, 0, 0) of
                // a 3 x 2 x 2 grid has outer faces 0, 2 and 5; where the grid is one cell thick,
                // both faces of that direction are outer.
                const bool abOuter[6] = {k == 0, k == grid.nz - 1, j == 0, i == grid.nx - 1, j == grid.ny - 1, i == 0};
                for (int s = 0; s < 6; ++s)
                    if (abOuter[s])
                        faces[{grid.Element(i, j, k), s}] = iTrianglesPerFace;
            }
    return faces;
}

TEST(KRDataFEMSurfaceExtractor, ClosedBlockGivesItsBoundaryFaces)
{
    // Twelve cells with 32 outer faces (6 + 6 in z, 6 + 6 in y, 4 + 4 in x), so 64 triangles are
    // expected.
    const HexGrid grid{3, 2, 2};
    BlockRef block(krtest::MakeHexBlock(grid));
    // Has to come before a triangle extraction, which asserts without it.
    block->ComputeNeighbourInformation();
    KRDataFEMSurfaceExtractor extractor(*block);
    const Extraction x = Extract(extractor);
    EXPECT_EQ(BoundaryFaces(grid, 2), x.TrianglesPerSurface());
    ExpectTrianglesOnTheirSurfaces(*block, x);
    // Element order, then surface order.
    EXPECT_TRUE(std::is_sorted(x.numbers.begin(), x.numbers.end()));

    // Without inner-surface removal every face of every element.
    extractor.setRemoveInnerSurfaces(false);
    const Extraction all = Extract(extractor);
    // Six faces of two triangles for each of the 12 elements give 144, as each shared face now
    // appears twice, once from either side.
    EXPECT_EQ(static_cast<size_t>(12 * grid.NumElements()), all.NumTriangles());
    ExpectTrianglesOnTheirSurfaces(*block, all);
}

TEST(KRDataFEMSurfaceExtractor, TrianglesPerElementTypeAndOrder)
{
    // Full and first-order triangulation of one element of each type alone
    // (no neighbours, so every face counts as outer).
    std::vector<int> hex20 = HexGrid{1, 1, 1}.Cell(0, 0, 0);
    // Twelve further nodes, 8 to 19, follow the eight corners.
    for (int i = 0; i < 12; ++i)
        hex20.push_back(8 + i);
    struct Case
    {
        ElementSpec element;
        size_t uiFull;
        size_t uiFirstOrder;
    };
    // Each quadrilateral face counts two triangles: the pentahedron has 2 + 3 * 2 = 8 and the
    // pyramid 4 + 2 = 6. A face of the 20-node hexahedron gives six in full and two in first
    // order, hence 36 and 12. Beams and points have no faces.
    const Case cases[] = {
            {{KRFEM_HEXAHEDRONS, HexGrid{1, 1, 1}.Cell(0, 0, 0)}, 12, 12},
            {{KRFEM_HEXAHEDRONS_20, hex20}, 36, 12},
            {{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}, 4, 4},
            {{KRFEM_PENTAHEDRONS, {0, 1, 2, 3, 4, 5}}, 8, 8},
            {{KRFEM_PYRAMIDS, {0, 1, 2, 3, 4}}, 6, 6},
            {{KRFEM_QUADS, {0, 1, 2, 3}}, 2, 2},
            {{KRFEM_TRIANGLES, {0, 1, 2}}, 1, 1},
            {{KRFEM_POLYHEDRONS, HexGrid{1, 1, 1}.Cell(0, 0, 0)}, 12, 12},
            {{KRFEM_BEAMS, {0, 1}}, 0, 0},
            {{KRFEM_POINTS, {0}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        BlockRef block(krtest::MakeMixedBlock({c.element}));
        block->ComputeNeighbourInformation();
        KRDataFEMSurfaceExtractor extractor(*block);
        EXPECT_EQ(c.uiFull, Extract(extractor).NumTriangles()) << c.element.type;
        // Switched on the same extractor, so the second result must not depend on the extraction
        // before it.
        extractor.setUseFirstOrderSurfaces(true);
        const Extraction x = Extract(extractor);
        EXPECT_EQ(c.uiFirstOrder, x.NumTriangles()) << c.element.type;
        // First-order triangles use corner nodes only.
        const int iNumCorners = std::min(static_cast<int>(c.element.nodes.size()), 8);
        // The limit is min(20, 8) = 8 for the 20-node hexahedron, which leaves out nodes 8 to 19.
        // For the other types it equals their node count, so there the check only says that the
        // indices are in range.
        for (unsigned int uiNode : x.triangles)
            EXPECT_LT(uiNode, static_cast<unsigned int>(iNumCorners)) << c.element.type;
    }
}

TEST(KRDataFEMSurfaceExtractor, FirstOrderFaceIsTwoTrianglesOverItsCorners)
{
    // Global node i is local node i.
    std::vector<int> hex20(20);
    for (int i = 0; i < 20; ++i)
        hex20[static_cast<size_t>(i)] = i;
    // Equal global and local numbers let the expected triangles be read directly as local corners.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, hex20}}));
    block->ComputeNeighbourInformation();
    KRUbyteArray masks;
    masks.Alloc(1, -1, true);
    masks.Set(0, 1);   // face 0 only: corners 0, 3, 2, 1
    KRDataFEMSurfaceExtractor extractor(*block);
    extractor.setElementSurfaceVisibilityMasks(masks);
    extractor.setUseFirstOrderSurfaces(true);
    // The face is split as a fan from its first corner: corners 0, 3, 2, 1 give (0, 3, 2) and (0,
    // 2, 1). Both the order of the triangles and their winding are fixed by this check.
    EXPECT_EQ((std::vector<unsigned int>{0, 3, 2, 0, 2, 1}), Extract(extractor).triangles);
}

TEST(KRDataFEMSurfaceExtractor, HiddenElementExposesItsNeighboursFaces)
{
    // Three cells in a row, the middle one filtered out: both end cells show
    // all six faces; the middle cell's surfaces are still numbered.
    const HexGrid grid{3, 1, 1};
    BlockRef block(krtest::MakeHexBlock(grid));
    block->ComputeNeighbourInformation();
    // 5 & 4 is 4, so the end cells pass; 1 & 4 is 0, so the middle one fails. The filter takes a
    // pointer without a length, so the array needs a flag for every element.
    const unsigned char aubFlags[3] = {5, 1, 5};   // (flag & 4) == 4 passes
    KRDataFEMSurfaceExtractor extractor(*block);
    extractor.setElementFlagsFilter(aubFlags, 4, 4);
    const Extraction x = Extract(extractor);
    std::map<std::pair<int, int>, int> expected;
    for (int e : {0, 2})
        for (int s = 0; s < 6; ++s)
            expected[{e, s}] = 2;
    // The faces towards the middle cell have a neighbour, yet they must appear: a shared face is
    // dropped only if the element behind it passes the filter.
    EXPECT_EQ(expected, x.TrianglesPerSurface());
    ExpectTrianglesOnTheirSurfaces(*block, x);
    // The first 12 triangles belong to element 0. The next number is 12 = 6 * 2 + 0, the first
    // surface of element 2; skipping the hidden cell in the count would give 6.
    EXPECT_EQ(12u, *std::min_element(x.numbers.begin() + 12, x.numbers.end()));

    // Every element passing: the shared faces disappear again.
    const unsigned char aubAll[3] = {4, 4, 4};
    extractor.setElementFlagsFilter(aubAll, 4, 4);
    EXPECT_EQ(BoundaryFaces(grid, 2), Extract(extractor).TrianglesPerSurface());
}

TEST(KRDataFEMSurfaceExtractor, SurfaceMasksHideSurfacesButKeepTheNumbering)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    block->ComputeNeighbourInformation();
    KRUbyteArray masks;
    masks.Alloc(2, -1, true);
    // Bit s of an element's byte stands for its surface s, so clearing bit 2 gives 0xFB and hides
    // only surface 2.
    masks.Set(0, static_cast<unsigned char>(0xFF & ~(1 << 2)));   // element 0 without surface 2
    masks.Set(1, 0xFF);
    KRDataFEMSurfaceExtractor extractor(*block);
    extractor.setElementSurfaceVisibilityMasks(masks);
    const Extraction x = Extract(extractor);
    std::map<std::pair<int, int>, int> expected = BoundaryFaces(HexGrid{2, 1, 1}, 2);
    // Surface 2 of element 0 is an outer face, so the mask is what removes it. Of the 10 outer
    // faces 9 are left, and their numbers still follow 6 * e + s.
    expected.erase({0, 2});
    EXPECT_EQ(expected, x.TrianglesPerSurface());
    ExpectTrianglesOnTheirSurfaces(*block, x);

    // This query looks at the mask of the surface.
    EXPECT_TRUE(extractor.elementSurfaceVisible(0, 1));
    EXPECT_FALSE(extractor.elementSurfaceVisible(0, 2));
    // A mask byte has no bit for surface 8 on.
    EXPECT_FALSE(extractor.elementSurfaceVisible(1, 8));

    // An empty mask array switches the masks off.
    extractor.setElementSurfaceVisibilityMasks(KRUbyteArray());
    // All 10 outer faces are back, including the one hidden before.
    EXPECT_EQ(BoundaryFaces(HexGrid{2, 1, 1}, 2), Extract(extractor).TrianglesPerSurface());
}

TEST(KRDataFEMSurfaceExtractor, ElementsPastTheMasksCountAsHidden)
{
    BlockRef block(krtest::MakeHexBlock(HexGrid{2, 1, 1}));
    block->ComputeNeighbourInformation();
    KRUbyteArray masks;
    // One mask for two elements, so element 1 lies past the end of the array.
    masks.Alloc(1, -1, true);
    masks.Set(0, 0xFF);
    KRDataFEMSurfaceExtractor extractor(*block);
    extractor.setElementSurfaceVisibilityMasks(masks);
    krtest::ExpectAssert([&] { static_cast<void>(extractor.elementSurfaceVisible(1, 0)); },
                         "elementIndex < m_elementSurfaceVisibilityMasks.GetNumItems()");
    // Needed for the extraction too, since it comes across element 1, which has no mask.
    krtest::ContinueOnAssert keepGoing;
    const Extraction x = Extract(extractor);
    for (unsigned int e : x.elements)
        EXPECT_EQ(0u, e);
    // Five faces of element 0, not six. Its face towards element 1 stays removed although that
    // element is hidden: unlike the flag filter, masks do not expose the neighbour's face behind
    // them.
    EXPECT_EQ(10u, x.NumTriangles());
}

TEST(KRDataFEMSurfaceExtractor, InnerSurfacesOfAPolyhedronAndAHexahedronMeet)
{
    const HexGrid grid{2, 1, 1};
    // The two cells share four nodes but differ in type. Their common face must be matched by its
    // nodes and removed from both sides, which leaves 10 faces and 20 triangles.
    BlockRef block(krtest::MakeMixedBlock(
            {{KRFEM_POLYHEDRONS, grid.Cell(0, 0, 0)}, {KRFEM_HEXAHEDRONS, grid.Cell(1, 0, 0)}}));
    block->ComputeNeighbourInformation();
    KRDataFEMSurfaceExtractor extractor(*block);
    const Extraction x = Extract(extractor);
    EXPECT_EQ(BoundaryFaces(grid, 2), x.TrianglesPerSurface());
    ExpectTrianglesOnTheirSurfaces(*block, x);
}

TEST(KRDataFEMSurfaceExtractor, ShellsNeedNoNeighboursButTheComputation)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_TRIANGLES, {1, 4, 2}}}));
    KRDataFEMSurfaceExtractor extractor(*block);
    zvl::Array<unsigned int> elements;
    // Filled with two entries beforehand, so that the check for an emptied array below proves
    // something.
    elements.assign(std::vector<unsigned int>{7, 7}.data(), 2);
    // Without the computation the result is empty, the records emptied too.
    krtest::ExpectAssert([&] { extractor.generateTriangles(&elements, nullptr, nullptr); },
                         "m_elements.IsNeighbourInformationComputed()");
    {
        krtest::ContinueOnAssert keepGoing;
        // The result must be an empty array and not null, as it is used directly here. Null for
        // the other two records means that they are not wanted.
        EXPECT_EQ(0u, extractor.generateTriangles(&elements, nullptr, nullptr)->size());
        EXPECT_EQ(0u, elements.size());
    }
    block->ComputeNeighbourInformation();
    const Extraction x = Extract(extractor);
    // The quad gives two triangles and the triangle one. A shell has a single surface, numbered 0,
    // so here the running number equals the element index.
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 1}), x.elements);
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 1}), x.numbers);
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 0}), x.surfaces);
}

TEST(KRDataFEMSurfaceExtractor, ElementWithTooFewNodesGivesNothing)
{
    // A hexahedron whose connectivity ends after four nodes (as a broken file
    // gives it) is numbered but not read past its end.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}, {KRFEM_HEXAHEDRONS, {4, 5, 6, 7}}}));
    {
        // The neighbour computation reports the short element.
        krtest::ContinueOnAssert keepGoing;
        // Assertions are passed over for this call only; the extraction below has to cope with the
        // short element without one.
        block->ComputeNeighbourInformation();
    }
    KRDataFEMSurfaceExtractor extractor(*block);
    const Extraction x = Extract(extractor);
    // Four triangles, all from the tetrahedron; the hexahedron adds none, not even for a face
    // whose nodes might be there.
    EXPECT_EQ(4u, x.NumTriangles());
    for (unsigned int e : x.elements)
        EXPECT_EQ(0u, e);
}

TEST(KRDataFEMSurfaceExtractor, BeamsGiveSegmentsUnlessExpanded)
{
    // Beams stand between other types, so the recorded elements must be block indices and not a
    // count of beams. The three-node beam 1, 2, 3 gives segments 1-2 and 2-3, which is why element
    // 1 is recorded twice.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_BEAMS, {0, 1}},
                                           {KRFEM_BEAMS_3, {1, 2, 3}},
                                           {KRFEM_QUADS, {4, 5, 6, 7}},
                                           {KRFEM_BEAMS, {3, 8}},
                                           {KRFEM_POINTS, {9}},
                                           {KRFEM_BEAMS, {8, 9}}}));
    KRDataFEMSurfaceExtractor extractor(*block);
    zvl::Array<unsigned int> elements;
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1, 2, 2, 3, 3, 8, 8, 9}), Items(*extractor.generateLines(&elements)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1, 3, 5}), Items(elements));

    // Element 3 is drawn by its cross section, element 5 is filtered out.
    KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
    // One slot per element of the block, set up before the mapping of element 3 is written.
    pManager->SetNumItems(6, true);
    // AddExpansion returns the index under which the cross section is kept, and the mapping ties
    // element 3 to it. The other beams have no expansion and remain segments.
    pManager->SetMapping(3, pManager->AddExpansion(new KRBeamCrossSectionBar));
    block->SetExpansionManager(pManager);
    const unsigned char aubFlags[6] = {0, 0, 0, 0, 0, 2};
    // Passing means (flag & 2) == 0 here, so the set bit excludes element 5. Elements 0 and 1 are
    // left with three segments.
    extractor.setElementFlagsFilter(aubFlags, 2, 0);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1, 2, 2, 3}), Items(*extractor.generateLines(&elements)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1}), Items(elements));
    // A segment-less extraction empties the records as well.
    const unsigned char aubNone[6] = {2, 2, 2, 2, 2, 2};
    extractor.setElementFlagsFilter(aubNone, 2, 0);
    EXPECT_EQ(0u, extractor.generateLines(&elements)->size());
    // The array still held three entries from the call before, so an early return that left it
    // alone would show.
    EXPECT_EQ(0u, elements.size());
}

TEST(KRDataFEMSurfaceExtractor, PointElementsGiveTheirNode)
{
    BlockRef block(krtest::MakeMixedBlock(
            {{KRFEM_POINTS, {4}}, {KRFEM_BEAMS, {0, 1}}, {KRFEM_POINTS, {7}}, {KRFEM_POINTS, {2}}}));
    KRDataFEMSurfaceExtractor extractor(*block);
    zvl::Array<unsigned int> elements;
    // Nodes come in element order and are not sorted. Element 1 is a beam and gives nothing, so
    // the records jump from 0 to 2.
    EXPECT_EQ((std::vector<unsigned int>{4, 7, 2}), Items(*extractor.generatePoints(&elements)));
    EXPECT_EQ((std::vector<unsigned int>{0, 2, 3}), Items(elements));
    const unsigned char aubFlags[4] = {1, 1, 0, 1};
    extractor.setElementFlagsFilter(aubFlags, 1, 1);
    // Element 2 fails (0 & 1 is 0), which drops node 7. The record array is optional and left out
    // here.
    EXPECT_EQ((std::vector<unsigned int>{4, 2}), Items(*extractor.generatePoints(nullptr)));
}

// Blocks of one type (no type per element): segments and points come from
// a block of their type alone, with the elements they come from.
TEST(KRDataFEMSurfaceExtractor, BlocksOfOneTypeGiveTheSegmentsAndPointsOfTheirType)
{
    struct Case
    {
        KRFEMElementType type;
        // All elements of a case must have the same number of nodes, because the loop below takes
        // that number from the first one.
        std::vector<std::vector<int>> elements;
        std::vector<unsigned int> lines;
        std::vector<unsigned int> points;
    };
    // The one three-node beam gives two segments, so counts of segments and elements differ. The
    // solid and the shell must give neither segments nor points.
    const std::vector<Case> cases = {
            {KRFEM_BEAMS, {{0, 1}, {1, 2}}, {0, 1, 1, 2}, {}},
            {KRFEM_BEAMS_3, {{0, 1, 2}}, {0, 1, 1, 2}, {}},
            {KRFEM_POINTS, {{5}, {3}}, {}, {5, 3}},
            {KRFEM_HEXAHEDRONS, {{0, 1, 2, 3, 4, 5, 6, 7}}, {}, {}},
            {KRFEM_QUADS, {{0, 1, 2, 3}}, {}, {}},
    };
    for (const Case& c : cases)
    {
        const int n = static_cast<int>(c.elements.size());
        const int iNodes = static_cast<int>(c.elements.front().size());
        BlockRef block(new KRDataFEMElements);
        // Room for n elements and n * iNodes connectivity entries: two beams need 2 and 4.
        ASSERT_TRUE(block->Allocate(n, n * iNodes, false, false, false, 0, true));
        block->SetSingleElementType(c.type);
        for (int e = 0; e < n; ++e)
        {
            // Connectivity is one flat list, so each element gets its start before its nodes are
            // written there: two-node beams start at 0 and 2.
            block->SetElementStart(e, iNodes * e);
            block->SetElementNodes(e, iNodes, c.elements[static_cast<size_t>(e)].data());
        }
        block->SetNumElements(n);
        // Secures the premise of the test: with a type array present, the extraction would not be
        // tested on a block of one type. It is an ASSERT, so the checks below do not run without
        // it.
        ASSERT_EQ(nullptr, block->GetElementTypes()) << c.type;
        KRDataFEMSurfaceExtractor extractor(*block);
        zvl::Array<unsigned int> lineElements;
        zvl::Array<unsigned int> pointElements;
        EXPECT_EQ(c.lines, Items(*extractor.generateLines(&lineElements))) << c.type;
        EXPECT_EQ(c.points, Items(*extractor.generatePoints(&pointElements))) << c.type;
        // Two nodes make a segment and each segment has one record; a point has one node and one
        // record.
        EXPECT_EQ(c.lines.size() / 2, lineElements.size()) << c.type;
        EXPECT_EQ(c.points.size(), pointElements.size()) << c.type;
    }
}

} // namespace
