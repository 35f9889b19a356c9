/*
 * Runs ExtractSet on small parts and compares the element items it appends to a data set with
 * lists worked out by hand or by the partitioner's own element tests. The helpers build a region
 * from planes, a typed empty set and a grid part; a test then passes region and set to ExtractSet
 * and reads the result back as element indices. Two partitioner subclasses record how they are
 * called, which shows the path ExtractSet takes as well as its answer. The set has to be given the
 * element type before the call, and since results are appended, a test that needs a clean answer
 * starts with a new set.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROPartitioner.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using krtest::ExpectAssert;
using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using SetRef = zvl::ref<KRDataSet>;
// The position constants are bits that can be combined: POS | ON accepts a point in front of a
// plane or on it, while ON alone accepts only what lies on the plane.
constexpr unsigned char POS = KRPartitionPlane::POSITIVE;
constexpr unsigned char ON = KRPartitionPlane::ON;

// The plane is a*x + b*y + c*z + d = 0, and its positive side is where that sum is above zero. The
// normal is handed over as given, so callers choose the side by the signs they pass.
KRPartitionPlane MakePlane(double a, double b, double c, double d, unsigned char ubMask, bool bRequire)
{
    KRPartitionPlane plane;
    plane.SetPlane(KRPlane(a, b, c, d));
    plane.SetPositionMask(ubMask);
    plane.SetRequireMatch(bRequire);
    return plane;
}

// The six planes of the box [lo, hi]^3 with their positive sides inside,
// every one required.
void AddBoxPlanes(KRPartitionerPlanes* pPartitioner, double lo, double hi, unsigned char ubMask)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // For axis 0 with lo = -0.5 and hi = 2.5 this gives x + 0.5 and 2.5 - x. Both are positive
        // at x = 1, while x = 3 makes the second -0.5 and falls outside.
        double n[3] = {0, 0, 0};
        n[axis] = 1;
        pPartitioner->AddPlane(MakePlane(n[0], n[1], n[2], -lo, ubMask, true));
        pPartitioner->AddPlane(MakePlane(-n[0], -n[1], -n[2], hi, ubMask, true));
    }
}

// ExtractSet asserts on a set of any type but KR_ITEM_ELEMENT, so the type is set here, before the
// set is handed out.
SetRef ElementSet()
{
    SetRef set(new KRDataSet);
    set->SetType(KR_ITEM_ELEMENT);
    return set;
}

// Keeps the order of the items and drops their geometry and part IDs. Comparing the result with a
// sorted list therefore checks the order in which ExtractSet appended as well as the membership.
std::vector<int> ElementIndices(const KRDataSet& set)
{
    std::vector<int> indices;
    for (const KRDataSetItem& item : set.itemSet())
        indices.push_back(item.GetElementIndex());
    return indices;
}

// A part of a 4 x 4 x 4 grid of unit hexahedra.
PartRef GridPart(int iID = 1)
{
    // Four cells along an axis need five nodes, at 0 to 4. Regions in these tests use bounds such
    // as 1.5 so that no grid node lies on a plane and rounding cannot change the answer.
    const HexGrid grid{4, 4, 4};
    zvl::ref<KRDataFEMElements> block(krtest::MakeHexBlock(grid));
    zvl::ref<KRNodes> nodes(krtest::MakeGridNodes(grid));
    // The two local references end with this function, so the part returned has to keep its block
    // and nodes alive by itself.
    return PartRef(krtest::MakePart(iID, block.get(), nodes.get()));
}

// Counts the element tests that reach it; being a class of its own, it is
// asked for every element.
class CountingPlanes : public KRPartitionerPlanes
{
public:
    // Overriding one overload hides the other Evaluate overloads of the base class; the
    // using-declaration below makes them callable on this type again.
    bool Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const override
    {
        ++m_iNumTests;
        return KRPartitionerPlanes::Evaluate(aCoords, piIndices, iNumIndices);
    }
    using KRPartitionerPlanes::Evaluate;
    // Polygon tests go into the same counter, so the total does not depend on which of the two
    // tests an element is sent to.
    bool EvaluatePolygon(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const override
    {
        ++m_iNumTests;
        return KRPartitionerPlanes::EvaluatePolygon(aCoords, piIndices, iNumIndices);
    }
    // Mutable because the overridden tests are const. It is never reset, so a separate count needs
    // a new object.
    mutable int m_iNumTests = 0;
};

// A partitioner of another kind: records the node lists it is asked about
// and accepts the polygons with as many nodes as it is told.
class PolygonRecorder : public KRPartitioner
{
public:
    explicit PolygonRecorder(int iAcceptedCount) : m_iAcceptedCount(iAcceptedCount) {}
    // A clone starts with an empty record. Polygons tested through a clone would not show up in
    // the original's list.
    KRPartitioner* Clone() const override { return new PolygonRecorder(m_iAcceptedCount); }
    void Transform(const KRMatrix4&) override {}
    // The three Evaluate overloads refuse everything, so an element accepted with this partitioner
    // owes it to EvaluatePolygon.
    bool Evaluate(const KRVector&) const override { return false; }
    bool Evaluate(const KRVectorArray&) const override { return false; }
    bool Evaluate(const KRVectorArray&, const int*, int) const override { return false; }
    bool EvaluatePolygon(const KRVectorArray&, const int* piIndices, int iNumIndices) const override
    {
        // Copies the indices, since the caller's buffer need not outlive the call. The copy also
        // keeps the node order, which the test on polyhedron faces compares.
        m_polygons.emplace_back(piIndices, piIndices + iNumIndices);
        return iNumIndices == m_iAcceptedCount;
    }
    mutable std::vector<std::vector<int>> m_polygons;

private:
    int m_iAcceptedCount;
};

} // namespace

// The box reaches from -0.5 to 2.5, so nodes at 0, 1 and 2 are inside on each axis. Cells 0 and 1
// per axis have all their nodes there, which makes 2 * 2 * 2 = 8 of the 64 elements.
TEST(KRDataFEMPart, ExtractSetAddsTheSolidsInsideAPlaneRegion)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    // The geometry's ID is expected in the items although only the part is asked, so the part has
    // to be added to the geometry before the extraction.
    geometry->SetID(7);
    PartRef part = GridPart(3);
    geometry->AddPart(part.get());
    KRPartitionerPlanes box;
    AddBoxPlanes(&box, -0.5, 2.5, POS);
    SetRef set = ElementSet();

    EXPECT_TRUE(part->ExtractSet(&box, set.get(), nullptr, 0, 0, nullptr));

    const HexGrid grid{4, 4, 4};
    std::vector<int> expected;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                expected.push_back(grid.Element(i, j, k));
    // ExtractSet appends by rising element index, so the expected list is sorted and the test does
    // not rely on the loop order matching the grid's numbering.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, ElementIndices(*set));
    for (const KRDataSetItem& item : set->itemSet())
    {
        EXPECT_EQ(7, item.GetGeometryID());
        EXPECT_EQ(3, item.GetPartID());
    }

    // Membership is not tested: a second run appends the same items again.
    EXPECT_TRUE(part->ExtractSet(&box, set.get(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(2 * expected.size(), set->itemSet().size());
}

// The last argument of ExtractSet replaces the part's own node positions for the test; null means
// the part's own nodes are used.
TEST(KRDataFEMPart, ExtractSetTestsByTheGivenNodePositions)
{
    PartRef part = GridPart();
    const HexGrid grid{4, 4, 4};
    // The box holds the first cell of the part's own nodes; moved by 2
    // along x, no cell lies inside it.
    zvl::ref<KRNodes> moved(krtest::MakeGridNodes(grid));
    // The x positions become 2 to 6, all beyond the box's upper bound of 1.5. Any result would
    // mean that the part's own nodes, or bounds taken from them, had still been used.
    moved->DisplaceNodes(KRVector(2, 0, 0));
    KRPartitionerPlanes box;
    AddBoxPlanes(&box, -0.5, 1.5, POS);

    SetRef own = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&box, own.get(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(std::vector<int>{0}, ElementIndices(*own));
    SetRef displaced = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&box, displaced.get(), nullptr, 0, 0, moved.get()));
    EXPECT_TRUE(displaced->itemSet().empty());
}

// A plane that accepts ON switches to the exact test: the node sets of the
// cells around x = 1.5, y = 1.5 straddle both planes, but none of their
// edges crosses one plane on the other.
TEST(KRDataFEMPart, ExtractSetUsesTheEdgesWhenAPlaneAcceptsOn)
{
    PartRef part = GridPart();
    const HexGrid grid{4, 4, 4};
    KRPartitionerPlanes onePlane;
    // Cells with i = 1 span x from 1 to 2 and have edges that cross 1.5. With j and k free, that
    // makes 16 elements, although none of their nodes lies on the plane.
    onePlane.AddPlane(MakePlane(1, 0, 0, -1.5, ON, true));
    SetRef set = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&onePlane, set.get(), nullptr, 0, 0, nullptr));
    std::vector<int> expected;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            expected.push_back(grid.Element(1, j, k));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, ElementIndices(*set));

    // In a cell with i = 1 and j = 1, an edge along x meets x = 1.5 at y = 1 or y = 2, never at y
    // = 1.5, and the same holds with the axes exchanged. A test that looked at each plane by
    // itself would wrongly accept these cells.
    KRPartitionerPlanes twoPlanes;
    twoPlanes.AddPlane(MakePlane(1, 0, 0, -1.5, ON, true));
    twoPlanes.AddPlane(MakePlane(0, 1, 0, -1.5, ON, true));
    SetRef none = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&twoPlanes, none.get(), nullptr, 0, 0, nullptr));
    EXPECT_TRUE(none->itemSet().empty());
}

// Shows that a part lying wholly outside a region is dismissed as a whole. The result alone could
// not tell this from testing 64 elements in vain, so the calls are counted.
TEST(KRDataFEMPart, ExtractSetSkipsAPartOutsideTheRegionWithoutVisitingElements)
{
    PartRef part = GridPart();
    CountingPlanes farAway;
    AddBoxPlanes(&farAway, 10.0, 11.0, POS);
    SetRef set = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&farAway, set.get(), nullptr, 0, 0, nullptr));
    EXPECT_TRUE(set->itemSet().empty());
    EXPECT_EQ(0, farAway.m_iNumTests);
    // The caller's partitioner keeps its masks.
    EXPECT_EQ(POS, farAway.GetPlane(0)->GetPositionMask());

    // This box overlaps the grid, so the part cannot be dismissed, yet it holds only the node at 1
    // on each axis and no whole cell. The count of 64 means one test per element, and the set
    // stays empty after both runs.
    CountingPlanes around;
    AddBoxPlanes(&around, 0.5, 1.5, POS);
    EXPECT_TRUE(part->ExtractSet(&around, set.get(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(64, around.m_iNumTests);
    EXPECT_TRUE(set->itemSet().empty());
}

// An element passes when (flag & mask) == criterion. The box holds the whole grid, so here the
// flags alone decide.
TEST(KRDataFEMPart, ExtractSetLetsThroughOnlyElementsTheFlagsAccept)
{
    PartRef part = GridPart();
    KRPartitionerPlanes box;
    AddBoxPlanes(&box, -0.5, 4.5, POS);
    // The low two bits hold e % 3 and bit 4 marks odd indices: element 7 gets 1 | 4 = 5, element 8
    // gets 2.
    std::vector<unsigned char> flags(64);
    for (size_t e = 0; e < flags.size(); ++e)
        flags[e] = static_cast<unsigned char>(e % 3 | (e % 2 ? 4 : 0));

    struct Case
    {
        bool bFlags;
        unsigned char ubMask;
        unsigned char ubCriterion;
    };
    // In turn: without flags, mask and criterion are ignored and all 64 pass; mask 3 with
    // criterion 1 keeps the 21 elements with e % 3 == 1; mask 4 keeps the 32 odd ones; mask 0 with
    // criterion 0 keeps all; mask 0 with criterion 1 can never match and keeps none.
    for (const Case& c : {Case{false, 3, 1}, Case{true, 3, 1}, Case{true, 4, 4}, Case{true, 0, 0}, Case{true, 0, 1}})
    {
        SetRef set = ElementSet();
        EXPECT_TRUE(part->ExtractSet(&box, set.get(), c.bFlags ? flags.data() : nullptr, c.ubMask, c.ubCriterion, nullptr));
        std::vector<int> expected;
        for (int e = 0; e < 64; ++e)
            if (!c.bFlags || (flags[static_cast<size_t>(e)] & c.ubMask) == c.ubCriterion)
                expected.push_back(e);
        EXPECT_EQ(expected, ElementIndices(*set)) << int(c.ubMask) << " " << int(c.ubCriterion);
    }
}

// Region: the unit cube, planes accepting ON as well. Elements with at most
// one face go through the polygon test, solids through the exact test; both
// need an edge that meets the region.
TEST(KRDataFEMPart, ExtractSetTestsEachElementKindByItsRule)
{
    struct Case
    {
        const char* pszName;
        KRFEMElementType type;
        std::vector<KRVector> nodes;
        bool bInside;
    };
    // The negative cases are built to defeat simpler tests. The beam passing by has its ends on
    // opposite sides of x = 0, x = 1, y = 0 and y = 1, but it runs along x + y = 3, and the cube
    // reaches only x + y = 2. The shell and hexahedron around the region enclose it or cut through
    // it, yet all their edges stay outside, at -1 or 2.
    const std::vector<Case> cases = {
            {"beam through", KRFEM_BEAMS, {{-1, 0.5, 0.5}, {2, 0.5, 0.5}}, true},
            {"beam passing by", KRFEM_BEAMS, {{-1, 4, 0.5}, {4, -1, 0.5}}, false},
            {"shell with a corner inside", KRFEM_QUADS, {{0.5, 0.5, 0.5}, {3, 0.5, 0.5}, {3, 3, 0.5}, {0.5, 3, 0.5}}, true},
            {"shell around the region", KRFEM_QUADS, {{-1, -1, 0.5}, {2, -1, 0.5}, {2, 2, 0.5}, {-1, 2, 0.5}}, false},
            {"triangle far away", KRFEM_TRIANGLES, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, false},
            {"tetrahedron inside", KRFEM_TETRAHEDRONS, {{0.1, 0.1, 0.1}, {0.9, 0.1, 0.1}, {0.1, 0.9, 0.1}, {0.1, 0.1, 0.9}}, true},
            {"hexahedron across a face",
             KRFEM_HEXAHEDRONS,
             {{0.5, 0.2, 0.2}, {1.5, 0.2, 0.2}, {1.5, 0.8, 0.2}, {0.5, 0.8, 0.2}, {0.5, 0.2, 0.8}, {1.5, 0.2, 0.8}, {1.5, 0.8, 0.8}, {0.5, 0.8, 0.8}},
             true},
            {"hexahedron around the region",
             KRFEM_HEXAHEDRONS,
             {{-1, -1, -1}, {2, -1, -1}, {2, 2, -1}, {-1, 2, -1}, {-1, -1, 2}, {2, -1, 2}, {2, 2, 2}, {-1, 2, 2}},
             false},
    };
    std::vector<krtest::ElementSpec> specs;
    std::vector<KRVector> positions;
    for (const Case& c : cases)
    {
        krtest::ElementSpec spec{c.type, {}};
        for (const KRVector& position : c.nodes)
        {
            // The index is taken before the position is added, so it points at the new entry.
            // Nodes are not shared between cases, and the element index equals the case index,
            // which the loop at the end relies on.
            spec.nodes.push_back(static_cast<int>(positions.size()));
            positions.push_back(position);
        }
        specs.push_back(spec);
    }
    zvl::ref<KRDataFEMElements> block(krtest::MakeMixedBlock(specs));
    zvl::ref<KRNodes> nodes(krtest::MakeNodes(positions));
    PartRef part(krtest::MakePart(1, block.get(), nodes.get()));
    KRPartitionerPlanes cube;
    AddBoxPlanes(&cube, 0.0, 1.0, POS | ON);

    SetRef set = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&cube, set.get(), nullptr, 0, 0, nullptr));
    const std::vector<int> found = ElementIndices(*set);
    for (size_t e = 0; e < cases.size(); ++e)
        EXPECT_EQ(cases[e].bInside, std::find(found.begin(), found.end(), static_cast<int>(e)) != found.end())
                << cases[e].pszName;
}

// The classification from node codes answers as the partitioner's own tests
// do, element by element, for random regions over a jittered mixed block.
TEST(KRDataFEMPart, ExtractSetAnswersAsThePartitionersElementTests)
{
    krtest::Lcg rng(11);
    const HexGrid grid{5, 5, 5};
    std::vector<krtest::ElementSpec> specs;
    for (int e = 0; e < grid.NumElements(); ++e)
    {
        // Splits the element index with x running fastest: 37 gives i = 2, j = 2, k = 1, since 2 +
        // 2 * 5 + 1 * 25 = 37.
        const int i = e % 5;
        const int j = (e / 5) % 5;
        const int k = e / 25;
        const std::vector<int> cell = grid.Cell(i, j, k);
        if (e % 7 == 3)
            specs.push_back({KRFEM_QUADS, {cell[0], cell[1], cell[2], cell[3]}});
        else if (e % 7 == 5)
            specs.push_back({KRFEM_BEAMS, {cell[0], cell[6]}});
        else
            specs.push_back({KRFEM_HEXAHEDRONS, cell});
    }
    zvl::ref<KRDataFEMElements> block(krtest::MakeMixedBlock(specs));
    zvl::ref<KRNodes> nodes(krtest::MakeGridNodes(grid));
    for (int n = 0; n < nodes->GetNumNodes(); ++n)
        if (n % 3 == 0)
            nodes->Set(n, nodes->Get(n) + rng.NextVector() * 0.3);
    PartRef part(krtest::MakePart(1, block.get(), nodes.get()));
    // The expected answers have to read the same positions as the part, so they use the node array
    // that was just jittered.
    const KRVectorArray& aCoords = *nodes->GetNodeArray();

    int iNumFound = 0;
    for (int iRound = 0; iRound < 60; ++iRound)
    {
        KRPartitionerPlanes region;
        // The plane count runs from 1 to 9 and repeats. Mask, plane count and minimum number of
        // matches follow cycles of 3, 9 and 4 rounds, so they meet in varied combinations.
        const int iNumPlanes = 1 + iRound % 9;
        for (int p = 0; p < iNumPlanes; ++p)
        {
            const KRVector normal = rng.NextVector();
            // The plane is laid through this point: with d = -(normal * point) the plane equation
            // gives zero there, whatever the length of the normal.
            const KRVector point = (rng.NextVector() + KRVector(1, 1, 1)) * 2.5;
            const unsigned char ubMask = (iRound % 3 == 0) ? static_cast<unsigned char>(POS | ON) : POS;
            region.AddPlane(MakePlane(normal.x, normal.y, normal.z, -(normal * point), ubMask, rng.Next() > -0.5));
        }
        // In round 5 there are 6 planes and the minimum is 3; in round 9 there is one plane and
        // integer division gives 0.
        region.SetMinNumMatches(iRound % 4 == 1 ? iNumPlanes / 2 : -1);
        // One plane that accepts ON is enough to send the solids of the whole region to the exact
        // element test.
        bool bOnPlane = false;
        for (int p = 0; p < iNumPlanes; ++p)
            bOnPlane = bOnPlane || (region.GetPlane(p)->GetPositionMask() & ON);

        std::vector<int> expected;
        for (int e = 0; e < block->GetNumElements(); ++e)
        {
            const int* piNodes = block->GetElementNodes(e);
            const int iNumNodes = block->GetNumElementNodes(e);
            bool bIn = false;
            // The surface count is looked at first, so shells and beams go to the polygon test
            // even when a plane accepts ON.
            if (block->GetNumElementSurfaces(e) <= 1)
                bIn = region.EvaluatePolygon(aCoords, piNodes, iNumNodes);
            else if (bOnPlane)
                bIn = region.EvaluateElement(block.get(), e, aCoords);
            else
                bIn = region.Evaluate(aCoords, piNodes, iNumNodes);
            if (bIn)
                expected.push_back(e);
        }
        SetRef set = ElementSet();
        EXPECT_TRUE(part->ExtractSet(&region, set.get(), nullptr, 0, 0, nullptr));
        // Stops at the first round that differs. The generator starts from a fixed seed, so the
        // same round comes up again on the next run.
        ASSERT_EQ(expected, ElementIndices(*set)) << "round " << iRound;
        iNumFound += static_cast<int>(expected.size());
    }
    // Keeps the comparison from passing on empty lists alone, which would agree without showing
    // anything.
    EXPECT_GT(iNumFound, 200);
}

// Pins a mended fault: polyhedron faces of more than 100 nodes reach the
// partitioner whole (the face buffer once held 100 nodes).
TEST(KRDataFEMPart, ExtractSetTestsSolidsFaceByFaceForOtherPartitioners)
{
    // A prism over a 120-gon as a polyhedron (faces: bottom, top, 120
    // sides), then a hexahedron and a shell.
    const int iRing = 120;
    // The points are flat and degenerate on purpose: the recorder never looks at coordinates, so
    // only node indices and counts matter.
    std::vector<KRVector> positions;
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < iRing; ++i)
            positions.emplace_back(i, layer, 0);
    krtest::ElementSpec prism{KRFEM_POLYHEDRONS, {}};
    for (int n = 0; n < 2 * iRing; ++n)
        prism.nodes.push_back(n);
    krtest::ElementSpec hex{KRFEM_HEXAHEDRONS, {}};
    krtest::ElementSpec quad{KRFEM_QUADS, {}};
    for (int n = 0; n < 8; ++n)
    {
        hex.nodes.push_back(static_cast<int>(positions.size()));
        positions.emplace_back(n, 5, 0);
    }
    for (int n = 0; n < 4; ++n)
    {
        quad.nodes.push_back(static_cast<int>(positions.size()));
        positions.emplace_back(n, 6, 0);
    }

    KRDataFEMElements* pBlock = new KRDataFEMElements;
    zvl::ref<KRDataFEMElements> block(pBlock);
    const std::vector<krtest::ElementSpec> specs = {prism, hex, quad};
    int iNumConnects = 0;
    for (const krtest::ElementSpec& spec : specs)
        iNumConnects += static_cast<int>(spec.nodes.size());
    EXPECT_TRUE(pBlock->Allocate(3, iNumConnects, true, false, false, 0, true));
    // Starts are running sums of the node counts: 0 for the prism, 240 for the hexahedron and 248
    // for the shell, with 252 connections in all.
    int iStart = 0;
    for (int e = 0; e < 3; ++e)
    {
        const krtest::ElementSpec& spec = specs[static_cast<size_t>(e)];
        pBlock->SetElementStart(e, iStart);
        pBlock->SetElementType(e, spec.type);
        pBlock->SetElementNodes(e, static_cast<int>(spec.nodes.size()), spec.nodes.data());
        iStart += static_cast<int>(spec.nodes.size());
    }
    pBlock->SetNumElements(3);
    pBlock->SetNumPolyhedrons(1);
    pBlock->SetElementPolyhedronIndex(0, 0);
    // Face counts and local node numbers are stored as bytes. A ring of 120 fits, with 122 faces
    // and local nodes up to 239; a ring of more than 128 nodes would push the local numbers past
    // 255 and wrap them.
    pBlock->SetPolyhedronFaceCounts({static_cast<unsigned char>(iRing + 2)});
    std::vector<unsigned char> localNodes;
    std::vector<unsigned char> faceNodeCounts = {static_cast<unsigned char>(iRing), static_cast<unsigned char>(iRing)};
    // The bottom runs backwards so that it passes each shared edge in the opposite direction to
    // the side face next to it, which gives the faces a consistent orientation.
    for (int i = iRing - 1; i >= 0; --i)
        localNodes.push_back(static_cast<unsigned char>(i));
    for (int i = 0; i < iRing; ++i)
        localNodes.push_back(static_cast<unsigned char>(iRing + i));
    for (int i = 0; i < iRing; ++i)
    {
        // The modulo closes the ring: side 119 joins back to node 0 and gets the nodes 119, 0, 120
        // and 239.
        const int iNext = (i + 1) % iRing;
        for (int n : {i, iNext, iRing + iNext, iRing + i})
            localNodes.push_back(static_cast<unsigned char>(n));
        faceNodeCounts.push_back(4);
    }
    pBlock->SetPolyhedronFaceLocalNodes(localNodes);
    pBlock->SetPolyhedronFaceNodeCounts(faceNodeCounts);
    ASSERT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    zvl::ref<KRNodes> nodes(krtest::MakeNodes(positions));
    PartRef part(krtest::MakePart(1, pBlock, nodes.get()));

    // Accepts only polygons of 120 nodes, so the prism can pass through its bottom or top, while
    // faces and shells of four nodes fail.
    PolygonRecorder recorder(iRing);
    SetRef set = ElementSet();
    EXPECT_TRUE(part->ExtractSet(&recorder, set.get(), nullptr, 0, 0, nullptr));
    EXPECT_EQ(std::vector<int>{0}, ElementIndices(*set));

    // The prism's first face decides; the hexahedron's six faces of four
    // nodes all fail; the shell is one polygon of its nodes.
    ASSERT_EQ(8u, recorder.m_polygons.size());
    // The prism is the first element and its nodes are numbered from 0, so local and global
    // indices agree and the recorded face can be compared with the local order directly.
    std::vector<int> bottom;
    for (int i = iRing - 1; i >= 0; --i)
        bottom.push_back(i);
    EXPECT_EQ(bottom, recorder.m_polygons[0]);
    for (size_t f = 1; f < 7; ++f)
        EXPECT_EQ(4u, recorder.m_polygons[f].size());
    EXPECT_EQ(quad.nodes, recorder.m_polygons[7]);
}

// A null partitioner or set and a set of another item type trip an assertion, while a part without
// data is a valid call that returns true and adds nothing.
TEST(KRDataFEMPart, ExtractSetRefusesMissingArgumentsAndSetsOfOtherItems)
{
    PartRef part = GridPart();
    KRPartitionerPlanes box;
    AddBoxPlanes(&box, -0.5, 4.5, POS);
    SetRef set = ElementSet();
    ExpectAssert([&] { static_cast<void>(part->ExtractSet(nullptr, set.get(), nullptr, 0, 0, nullptr)); }, "pPartitioner && pSet");
    ExpectAssert([&] { static_cast<void>(part->ExtractSet(&box, nullptr, nullptr, 0, 0, nullptr)); }, "pPartitioner && pSet");

    SetRef nodeSet(new KRDataSet);
    nodeSet->SetType(KR_ITEM_NODE);
    ExpectAssert([&] { static_cast<void>(part->ExtractSet(&box, nodeSet.get(), nullptr, 0, 0, nullptr)); },
                 "pSet->GetType() == KR_ITEM_ELEMENT");
    {
        // While this object is in scope, execution carries on after a failed assertion. The call
        // then still returns true but leaves the node set untouched, even though the box holds the
        // whole grid.
        krtest::ContinueOnAssert go;
        EXPECT_TRUE(part->ExtractSet(&box, nodeSet.get(), nullptr, 0, 0, nullptr));
    }
    EXPECT_TRUE(nodeSet->itemSet().empty());

    // Without a block or nodes there is nothing to test.
    PartRef empty(krtest::MakePart(2, nullptr, nullptr));
    EXPECT_TRUE(empty->ExtractSet(&box, set.get(), nullptr, 0, 0, nullptr));
    EXPECT_TRUE(set->itemSet().empty());
}

// The IDs 9 and 2 are added in falling order with an empty slot between them, so the result shows
// that slot order counts, not ID order, and that a null part is passed over.
TEST(KRDataFEMGeometry, ExtractSetRunsOverThePartsInSlotOrder)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(4);
    PartRef first = GridPart(9);
    PartRef second = GridPart(2);
    geometry->AddPart(first.get());
    geometry->AddPart(nullptr);
    geometry->AddPart(second.get());
    KRPartitionerPlanes box;
    // The box holds just the first cell of a grid, so the two parts add one item each, with
    // element index 0, and the items differ only in their part ID.
    AddBoxPlanes(&box, -0.5, 1.5, POS);
    SetRef set = ElementSet();

    EXPECT_TRUE(geometry->ExtractSet(&box, set.get()));

    ASSERT_EQ(2u, set->itemSet().size());
    EXPECT_EQ(KRDataSetItem(4, 9, 0), set->itemSet()[0]);
    EXPECT_EQ(KRDataSetItem(4, 2, 0), set->itemSet()[1]);
    ExpectAssert([&] { geometry->ExtractSet(&box, nullptr); }, "pPartitioner && pSet");
}
