/*
 * Checks the spatial queries of an element block: centroids, boxes, volumes, the inside test of
 * one element, and the location of points in a whole block. OneElement builds a block of a single
 * element with its nodes for the per-element tests. For point location, PlainScan states the
 * expected answer by brute force. Locate takes the search tree or the block scan depending on how
 * many points it is given, and LocateInSmallRuns cuts the same points up so that the scan answers.
 * The tests on random meshes and on forged blocks compare these routes with each other, so a
 * change to one of them shows as a difference.
 */
#include "DataModel/KRODataFEMElements.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;
using krtest::ExpectAssert;

// Used to place the rim of the many-sided cone and to compute the area of its base.
constexpr double kPi = 3.14159265358979323846;

// Point location takes a search tree beyond a few hundred points and scans
// the block below: a thousand points go through the tree, runs of a few
// through the scan.
constexpr size_t kManyPoints = 1000;
// Repeating four points this often gives 4 * 250 = 1000 points, as many as kManyPoints, so the
// repeated list goes through the tree. The expected answer for point i is then that of point i %
// 4.
constexpr int kManyRepeats = 250;   // of four points

// Positions of the unit cube's corners followed by the mid-side nodes of the
// given corner pairs.
std::vector<KRVector> WithMidNodes(std::vector<KRVector> corners, const std::vector<std::pair<int, int>>& edges)
{
    // The pairs index this copy of the corners, so the list being extended can grow without a pair
    // ever meaning a mid-side node. With the corners of UnitTet, the pair {0, 1} appends (0.5, 0,
    // 0) as node 4.
    const std::vector<KRVector> base = corners;
    for (const auto& e : edges)
        corners.push_back((base[static_cast<size_t>(e.first)] + base[static_cast<size_t>(e.second)]) * 0.5);
    return corners;
}

// The order of the pairs is the node numbering. Nodes 8 to 11 lie on the edges among corners 0 to
// 3, nodes 12 to 15 on those among corners 4 to 7, and nodes 16 to 19 on the edges that join the
// two rings. Reordering the pairs would put mid-side nodes on the wrong edges of the element.
std::vector<KRVector> Hex20Cube()
{
    return WithMidNodes(krtest::UnitCube(), {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                             {0, 4}, {1, 5}, {2, 6}, {3, 7}});
}

std::vector<KRVector> UnitTet()
{
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

// Nodes 4 to 9 follow the order of the pairs. The third pair runs from 0 to 2, so node 6 is (0,
// 0.5, 0); the last three pairs lead to the top corner 3.
std::vector<KRVector> Tet10()
{
    return WithMidNodes(UnitTet(), {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}});
}

std::vector<int> Range(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

// One element over its own nodes.
struct OneElement
{
    // Holds the one element, at index 0. Its connectivity is 0, 1, 2 and so on, so a node's place
    // in the element is also its index in the node set.
    BlockRef block;
    KRNodes nodes{false, false};

    // A negative iNumNodes gives the element one node per position: Hex20Cube has 20 positions, so
    // the element lists nodes 0 to 19. The node set is filled in the body, after both members
    // exist.
    OneElement(KRFEMElementType type, const std::vector<KRVector>& positions, int iNumNodes = -1)
        : block(krtest::MakeMixedBlock({{type, Range(iNumNodes < 0 ? static_cast<int>(positions.size()) : iNumNodes)}}))
    {
        krtest::FillNodes(&nodes, positions);
    }
};

// Turns the engine's array into a vector, so that a test can compare a whole result at once and
// print both sides when they differ.
std::vector<int> SpatialValues(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// The point location of many points as the plain rule states it: each
// volume element in index order takes every point still free that lies in
// its box widened by 1e-12 and passes the inside test; -999 outside the
// node box. Elements naming nodes the set lacks take nothing.
std::vector<int> PlainScan(const KRDataFEMElements& block, const KRNodes& nodes, const std::vector<KRVector>& points)
{
    KRBox nodeBox;
    nodes.GetBoundingBox(&nodeBox);
    std::vector<int> result;
    // Sets the starting state of each point: -1 means still free, -999 means outside the node box.
    // The element loop below takes points marked -1 and no others, so -999 is final.
    for (const KRVector& p : points)
        result.push_back(nodeBox.PointInBox(p, 1e-12) ? -1 : -999);
    // Index order settles who gets a point that several elements hold. The first one to accept it
    // overwrites the -1, and later elements, such as an overlapping duplicate, then pass it over.
    for (int e = 0; e < block.GetNumElements(); ++e)
    {
        const KRFEMElementType type = block.GetElementType(e);
        const int* piNodes = block.GetElementNodes(e);
        const int iNumNodes = block.GetNumElementNodes(e);
        // The type is checked for validity before it is asked whether it is a volume type. The
        // bound on the node count matches the condition iNumNodes > 2 that
        // CheckPointInsideElementBox asserts.
        if (!KRFEMIsValidElementType(type) || !KRFEMIsVolumeElement(type) || !piNodes || iNumNodes <= 2)
            continue;
        // Has to come before the box and the inside test, since both look up positions by these
        // node indices. One index below 0 or past the node set rules out the whole element, even
        // if its other nodes would make a box.
        bool bNodesKnown = true;
        for (int i = 0; i < iNumNodes; ++i)
            bNodesKnown = bNodesKnown && piNodes[i] >= 0 && piNodes[i] < nodes.GetNumNodes();
        if (!bNodesKnown)
            continue;
        KRBox box;
        // GetBoundingBox widens the box it is given and does not start a new one, so without the
        // reset the result would not be the extent of this element alone.
        box.Reset();
        block.GetBoundingBox(e, &nodes, &box);
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The surface index is a required output of the inside test and is ignored here. The
            // distance is optional, which is why null is passed for it. The free mark and the box
            // are tested first, so the face tests run for few of the points.
            int iSurface = 0;
            if (result[i] == -1 && box.PointInBox(points[i], 1e-12) &&
                block.CheckPointInsideElementBox(points[i], nodes.GetNodePtr(), piNodes, iNumNodes, type, e, &iSurface,
                                                 1e-12, nullptr))
                result[i] = e;
        }
    }
    return result;
}

// The number of points passed decides whether the tree or the scan answers, so a test picks the
// route through the length of its list. With no points the output array is left untouched, and the
// result is an empty vector.
std::vector<int> Locate(const KRDataFEMElements& block, const KRNodes& nodes, const std::vector<KRVector>& points,
                        const KRMatrix4* pMatrix = nullptr)
{
    KRVectorArray aPoints;
    for (const KRVector& p : points)
        aPoints.AddGrow(p);
    KRIntArray aiElements;
    block.FindElementsFromPoints(&aPoints, pMatrix, &nodes, &aiElements);
    return SpatialValues(aiElements);
}

// The same points located in runs small enough for the whole-block scan.
std::vector<int> LocateInSmallRuns(const KRDataFEMElements& block, const KRNodes& nodes,
                                   const std::vector<KRVector>& points, size_t runLength)
{
    std::vector<int> result;
    // runLength has to be above zero, or the loop would not advance. The last run may be shorter:
    // 40 points in runs of 16 give 16, 16 and 8, with std::min keeping the end iterator inside the
    // list. The parts are joined in order, so result i still belongs to point i.
    for (size_t i = 0; i < points.size(); i += runLength)
    {
        const std::vector<KRVector> run(points.begin() + static_cast<long>(i),
                                        points.begin() + static_cast<long>(std::min(points.size(), i + runLength)));
        const std::vector<int> part = Locate(block, nodes, run);
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

// Points that probe a mesh where it matters: at nodes, on faces and just
// beside them, anywhere in its box, and far away.
std::vector<KRVector> ProbePoints(krtest::Lcg* pRng, const KRDataFEMElements& block, const KRNodes& nodes, int iNumRandom)
{
    std::vector<KRVector> points;
    KRBox box;
    nodes.GetBoundingBox(&box);
    const KRVector center = box.Center();
    const KRVector half = box.Extent() * 0.55;
    for (int i = 0; i < iNumRandom; ++i)
    {
        const KRVector r = pRng->NextVector();
        points.push_back(center + KRVector(half.x * r.x, half.y * r.y, half.z * r.z));
    }
    // Takes nodes at their exact positions. Several elements may meet there, so the answer depends
    // on the rule that the lowest index wins.
    for (int i = 0; i < nodes.GetNumNodes(); i += 3)
        points.push_back(nodes.Get(i));
    for (int e = 0; e < block.GetNumElements(); e += 2)
    {
        KRVector c;
        block.GetElementSurfaceCentroid(e, 0, &nodes, &c, nullptr);
        // Here e is even, so e % 4 is 0 or 2 and the sign alternates: elements 0, 4 and 8 shift by
        // +1e-13, elements 2, 6 and 10 by -1e-13. The shift is below the tolerance of 1e-12. Near
        // a coordinate of 1e4 neighbouring doubles are about 1.8e-12 apart, so there the shift
        // rounds away and the point stays on the face.
        const double fShift = (e % 4 == 0 ? 1.0 : -1.0) * 1e-13;
        points.push_back(c);
        points.push_back(c + KRVector(fShift, fShift, fShift));
        block.GetElementCentroid(e, &nodes, &c);
        points.push_back(c);
    }
    // The last three points test the edge of the node box: one far away, one 1e-13 past the
    // largest corner and so within the tolerance of 1e-12, and one 1e-9 past it, which has to give
    // -999 where the coordinates are small enough to keep the difference.
    points.push_back(center + box.Extent() * 3.0);
    points.push_back(box.m_max + KRVector(1e-13, 0, 0));
    points.push_back(box.m_max + KRVector(1e-9, 0, 0));
    return points;
}

} // namespace

// ---------------------------------------------------------------------------
// Centroids, boxes, volumes

TEST(KRDataFEMElements, CentroidsOfElementsAndSurfaces)
{
    struct Case
    {
        const char* pszName;
        KRFEMElementType type;
        std::vector<KRVector> positions;
        // As the cases show, 255 asks for the centroid of the whole element; smaller values number
        // a face.
        unsigned char ubSurface;
        // A pointer, so that no shrinking (null) is a case apart from a factor of 0. The factor
        // moves the face centroid towards that of the element: for the top face at z = 1 and the
        // cube's centre at z = 0.5, a factor of 0.5 gives z = 0.75, and a factor of 1 gives the
        // centre itself.
        const double* pfShrink;
        KRVector expected;
    };
    // The cases store the addresses of these three values, so they have to live at least as long
    // as the list.
    static const double kZero = 0.0;
    static const double kHalf = 0.5;
    static const double kOne = 1.0;
    const std::vector<Case> cases = {
        {"hexahedron", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 255, nullptr, {0.5, 0.5, 0.5}},
        {"top face", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 1, nullptr, {0.5, 0.5, 1.0}},
        {"top face, shrink 0", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 1, &kZero, {0.5, 0.5, 1.0}},
        {"top face, shrink 1", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 1, &kOne, {0.5, 0.5, 0.5}},
        {"top face, shrink 0.5", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 1, &kHalf, {0.5, 0.5, 0.75}},
        {"polyhedron face x = 1", KRFEM_POLYHEDRONS, krtest::UnitCube(), 3, nullptr, {1.0, 0.5, 0.5}},
        {"second-order face with its mid-side nodes", KRFEM_HEXAHEDRONS_20, Hex20Cube(), 2, nullptr, {0.5, 0.0, 0.5}},
        {"second-order element", KRFEM_HEXAHEDRONS_20, Hex20Cube(), 255, nullptr, {0.5, 0.5, 0.5}},
        {"tetrahedron face", KRFEM_TETRAHEDRONS, UnitTet(), 2, nullptr, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OneElement one(c.type, c.positions);
        // Starts at a position that no case expects, so a call that wrote nothing would fail the
        // comparison.
        KRVector centroid(9, 9, 9);
        one.block->GetElementSurfaceCentroid(0, c.ubSurface, &one.nodes, &centroid, c.pfShrink);
        EXPECT_NEAR(centroid.x, c.expected.x, 1e-15);
        EXPECT_NEAR(centroid.y, c.expected.y, 1e-15);
        EXPECT_NEAR(centroid.z, c.expected.z, 1e-15);
    }
    OneElement hex(KRFEM_HEXAHEDRONS, krtest::UnitCube());
    KRVector centroid;
    hex.block->GetElementCentroid(0, &hex.nodes, &centroid);
    EXPECT_EQ(centroid, KRVector(0.5, 0.5, 0.5));
}

TEST(KRDataFEMElements, ElementBoxWidensTheBoxGiven)
{
    OneElement hex(KRFEM_HEXAHEDRONS, krtest::UnitCube());
    // Lies at x = -1, outside the cube. The result has to keep this -1 as its smallest x while the
    // other bounds come from the cube, which shows that the call joins the two boxes and does not
    // replace the one given.
    KRBox box(-1, 0.5, 0.5, -1, 0.5, 0.5);
    EXPECT_TRUE(hex.block->GetBoundingBox(0, &hex.nodes, &box));
    EXPECT_EQ(box.m_min, KRVector(-1, 0, 0));
    EXPECT_EQ(box.m_max, KRVector(1, 1, 1));
    // The same element again adds nothing to a box that already holds it, so the return value
    // tells whether the box grew, not whether the call was valid.
    EXPECT_FALSE(hex.block->GetBoundingBox(0, &hex.nodes, &box));
}

TEST(KRDataFEMElements, VolumesOfEveryVolumeType)
{
    std::vector<KRVector> box234 = krtest::UnitCube();
    for (KRVector& p : box234)
        p = KRVector(2 * p.x, 3 * p.y, 4 * p.z);
    struct Case
    {
        const char* pszName;
        KRFEMElementType type;
        std::vector<KRVector> positions;
        double fVolume;
    };
    // The volumes follow from simple shapes: the pentahedron is a triangle of area 0.5 with height
    // 1, and the pyramid is a unit square times height 1 over 3. The second-order forms have their
    // mid-side nodes in the middle of straight edges, so they match their first-order shapes. A
    // shell or a beam has volume 0.
    const std::vector<Case> cases = {
        {"unit cube", KRFEM_HEXAHEDRONS, krtest::UnitCube(), 1.0},
        {"2 x 3 x 4 box", KRFEM_HEXAHEDRONS, box234, 24.0},
        {"tetrahedron", KRFEM_TETRAHEDRONS, UnitTet(), 1.0 / 6},
        {"second-order tetrahedron", KRFEM_TETRAHEDRONS_10, Tet10(), 1.0 / 6},
        {"second-order hexahedron", KRFEM_HEXAHEDRONS_20, Hex20Cube(), 1.0},
        {"pentahedron", KRFEM_PENTAHEDRONS, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0.5},
        {"pyramid", KRFEM_PYRAMIDS, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}, 1.0 / 3},
        {"polyhedron cube", KRFEM_POLYHEDRONS, krtest::UnitCube(), 1.0},
        {"quad shell", KRFEM_QUADS, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.0},
        {"beam", KRFEM_BEAMS, {{0, 0, 0}, {1, 0, 0}}, 0.0},
    };
    for (const Case& c : cases)
    {
        OneElement one(c.type, c.positions);
        EXPECT_NEAR(one.block->GetElementVolume(0, &one.nodes), c.fVolume, 1e-14) << c.pszName;
    }
}

// A cone as one polyhedron: a base face of 254 nodes (252 triangles) and 254
// side triangles. Pins the mended face buffer: 512 node indices held only
// 170 triangles per face.
TEST(KRDataFEMElements, VolumeOfAPolyhedronWithAFaceOf254Nodes)
{
    // The largest cone of this kind that the byte-sized lists can hold: the apex has local index
    // 254, and the face count, n + 1 = 255, is the largest value of an unsigned char. One more rim
    // node would wrap the face count to 0.
    const int n = 254;
    std::vector<KRVector> positions;
    for (int i = 0; i < n; ++i)
        positions.emplace_back(std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n), 0.0);
    positions.emplace_back(0.0, 0.0, 1.0);

    BlockRef block(new KRDataFEMElements);
    EXPECT_TRUE(block->Allocate(1, n + 1, true, false, false, 0, true));
    block->SetElementStart(0, 0);
    block->SetElementType(0, KRFEM_POLYHEDRONS);
    const std::vector<int> nodes = Range(n + 1);
    block->SetElementNodes(0, n + 1, nodes.data());
    block->SetNumElements(1);
    block->SetNumPolyhedrons(1);
    block->SetPolyhedronFaceCounts({static_cast<unsigned char>(n + 1)});
    block->SetElementPolyhedronIndex(0, 0);
    std::vector<unsigned char> local;
    std::vector<unsigned char> counts = {static_cast<unsigned char>(n)};
    // The rim runs counter-clockwise seen from above, so the base lists it backwards to make its
    // normal point down, out of the cone. The side triangles (i, i + 1, apex) already turn
    // outwards. A base listed forwards would face into the cone.
    for (int i = n - 1; i >= 0; --i)
        local.push_back(static_cast<unsigned char>(i));
    // The remainder closes the ring: the side at i = 253 joins node 253 to node 0. Each side adds
    // one count of 3 along with its three indices, so the two lists stay in step. The base went in
    // first, which makes it face 0 and the sides faces 1 to 254.
    for (int i = 0; i < n; ++i)
    {
        local.insert(local.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>((i + 1) % n),
                                   static_cast<unsigned char>(n)});
        counts.push_back(3);
    }
    block->SetPolyhedronFaceLocalNodes(local);
    block->SetPolyhedronFaceNodeCounts(counts);
    // Comes after the types, nodes and both face lists are set and before the first query on the
    // block. The test stops here if it fails, since the values checked below would mean nothing.
    ASSERT_TRUE(block->ComputeDerivedPolyhedronData());
    KRNodes nodeSet(false, false);
    krtest::FillNodes(&nodeSet, positions);

    // The base is 254 triangles with two sides of length 1 and the angle 2 pi / n between them,
    // about 3.1413 in all and so slightly less than the full circle. With height 1 the volume is a
    // third of that.
    const double fBaseArea = 0.5 * n * std::sin(2 * kPi / n);
    EXPECT_NEAR(block->GetElementVolume(0, &nodeSet), fBaseArea / 3.0, 1e-13);

    int iSurface = 7;
    EXPECT_TRUE(block->PointInElement(0, KRVector(0.1, 0.1, 0.5), &nodeSet, &iSurface, KR_REAL_TOLERANCE));
    EXPECT_EQ(iSurface, -1);
    // Just below the base: within a tolerance of 0.1 of the large face.
    EXPECT_TRUE(block->PointInElement(0, KRVector(0.1, 0.1, -0.01), &nodeSet, &iSurface, 0.1));
    EXPECT_EQ(iSurface, 0);
    // At height 0.5 the cone has a radius of about 0.5, while this point is about 1.27 from the
    // axis. It is above the base, so the face reported has to be one of the sides, numbered from
    // 1.
    EXPECT_FALSE(block->PointInElement(0, KRVector(0.9, 0.9, 0.5), &nodeSet, &iSurface, KR_REAL_TOLERANCE));
    EXPECT_GT(iSurface, 0);
}

// ---------------------------------------------------------------------------
// Point in one element

TEST(KRDataFEMElements, PointInTheUnitCubeOfEveryCubeForm)
{
    struct Form
    {
        const char* pszName;
        KRFEMElementType type;
        std::vector<KRVector> positions;
    };
    const std::vector<Form> forms = {{"hexahedron", KRFEM_HEXAHEDRONS, krtest::UnitCube()},
                                     {"polyhedron", KRFEM_POLYHEDRONS, krtest::UnitCube()},
                                     {"second-order hexahedron", KRFEM_HEXAHEDRONS_20, Hex20Cube()}};
    struct Case
    {
        KRVector point;
        double fTolerance;
        bool bInside;
        int iSurface;
        double fDistance;
    };
    // The distance is measured to the plane of the reported face: (1.05, 1.05, 0.5) gives 0.05,
    // not the 0.07 to the nearest edge. A point strictly inside gives face -1 and distance 0. The
    // tolerance is compared strictly, so a point on a face fails with a tolerance of 0 and still
    // reports that face.
    const Case cases[] = {
        {{0.5, 0.5, 0.5}, 1e-12, true, -1, 0.0},
        {{0.5, 0.5, 1.0 + 1e-13}, 1e-12, true, 1, 1e-13},   // just outside the top face, within the tolerance
        {{0.5, 0.5, 1.1}, 1e-12, false, 1, 0.1},
        {{0.5, 0.5, 1.1}, 0.2, true, 1, 0.1},
        {{1.05, 1.05, 0.5}, 0.1, true, 3, 0.05},            // outside two faces: the first of them
        {{0.5, -0.3, 0.5}, 0.1, false, 2, 0.3},
        {{1.0, 0.2, 0.3}, 0.0, false, 3, 0.0},              // on the face: not below a zero tolerance
    };
    // One table of answers serves the three forms, so they have to agree on face numbers as well
    // as on the result: face 1 is the top, face 2 lies at y = 0 and face 3 at x = 1.
    for (const Form& form : forms)
    {
        OneElement one(form.type, form.positions);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << form.pszName << " at " << c.point.x << " " << c.point.y << " "
                                            << c.point.z << ", tolerance " << c.fTolerance);
            // Neither 99 nor -1.0 is an expected answer, so an output that the call leaves
            // unwritten shows up.
            int iSurface = 99;
            double fDistance = -1.0;
            const bool bInside = one.block->CheckPointInsideElementBox(
                    c.point, one.nodes.GetNodePtr(), one.block->GetElementNodes(0), one.block->GetNumElementNodes(0),
                    form.type, 0, &iSurface, c.fTolerance, &fDistance);
            EXPECT_EQ(bInside, c.bInside);
            EXPECT_EQ(iSurface, c.iSurface);
            EXPECT_NEAR(fDistance, c.fDistance, 1e-15);
            // PointInElement has to agree with the lower-level test called above. It overwrites
            // iSurface, which is why that value is checked before this line.
            EXPECT_EQ(one.block->PointInElement(0, c.point, &one.nodes, &iSurface, c.fTolerance), c.bInside);
        }
    }
}

TEST(KRDataFEMElements, ShellsAndBeamsHoldNoPoint)
{
    // The three elements share the same four nodes. The point lies in the plane of the quad and
    // within the tolerance, so it is the element type that makes the answer false. The surface
    // index is still written, as -1.
    for (const auto& spec : {ElementSpec{KRFEM_QUADS, {0, 1, 2, 3}}, ElementSpec{KRFEM_BEAMS, {0, 1}},
                             ElementSpec{KRFEM_TRIANGLES, {0, 1, 2}}})
    {
        BlockRef block(krtest::MakeMixedBlock({spec}));
        KRNodes nodes(false, false);
        krtest::FillNodes(&nodes, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        int iSurface = 5;
        EXPECT_FALSE(block->PointInElement(0, KRVector(0.5, 0.5, 0.0), &nodes, &iSurface, 0.1));
        EXPECT_EQ(iSurface, -1);
    }
}

TEST(KRDataFEMElements, SpatialQueriesCheckTheirArguments)
{
    // The block has one element with six faces, so element indices -1, 1 and 3 and surface 6 are
    // just out of range or beyond, while the remaining arguments of each call are usable. That way
    // the assertion reached is the one under test.
    OneElement hex(KRFEM_HEXAHEDRONS, krtest::UnitCube());
    const KRDataFEMElements& b = *hex.block;
    const KRNodes* pNodes = &hex.nodes;
    const KRVector* pPositions = hex.nodes.GetNodePtr();
    const int* piNodes = b.GetElementNodes(0);
    KRVector v;
    KRBox box;
    int iSurface = 0;
    int iElement = 0;
    KRVectorArray aPoints;
    aPoints.AddGrow(KRVector(0, 0, 0));
    KRIntArray aiElements;
    const struct
    {
        std::function<void()> call;
        // The text of the condition that is expected to fail, spelled as the engine's assertion
        // has it, parentheses included. Rewording such a condition in the engine means changing
        // the string here.
        std::string condition;
    } cases[] = {
        {[&] { b.GetElementCentroid(0, nullptr, &v); }, "pNodes && pCentroid"},
        {[&] { b.GetElementCentroid(1, pNodes, &v); }, "(iElementIndex >= 0) && (iElementIndex < GetNumElements())"},
        {[&] { b.GetElementSurfaceCentroid(0, 1, pNodes, nullptr, nullptr); }, "pNodes && pCentroid"},
        {[&] { b.GetElementSurfaceCentroid(-1, 1, pNodes, &v, nullptr); },
         "(iElementIndex >= 0) && (iElementIndex < GetNumElements())"},
        {[&] { b.GetElementSurfaceCentroid(0, 6, pNodes, &v, nullptr); }, "iNumNodes > 0"},
        {[&] { b.GetBoundingBox(0, nullptr, &box); }, "pNodes"},
        {[&] { b.GetBoundingBox(0, pNodes, nullptr); }, "pBox"},
        {[&] { b.GetBoundingBox(3, pNodes, &box); }, "(iElementIndex >= 0) && (iElementIndex < GetNumElements())"},
        {[&] { b.GetElementVolume(0, nullptr); }, "nodes"},
        {[&] { static_cast<void>(b.PointInElement(0, v, nullptr, &iSurface, 0.0)); }, "pNodes"},
        {[&] { static_cast<void>(b.PointInElement(0, v, pNodes, nullptr, 0.0)); }, "piSurfaceIndex"},
        {[&] { static_cast<void>(b.PointInElement(1, v, pNodes, &iSurface, 0.0)); },
         "(iElementIndex >= 0) && (iElementIndex < GetNumElements())"},
        {[&] { static_cast<void>(b.CheckPointInsideElementBox(v, nullptr, piNodes, 8, KRFEM_HEXAHEDRONS, 0, &iSurface, 0.0, nullptr)); },
         "pNodes"},
        {[&] { static_cast<void>(b.CheckPointInsideElementBox(v, pPositions, nullptr, 8, KRFEM_HEXAHEDRONS, 0, &iSurface, 0.0, nullptr)); },
         "piNodes"},
        {[&] { static_cast<void>(b.CheckPointInsideElementBox(v, pPositions, piNodes, 2, KRFEM_HEXAHEDRONS, 0, &iSurface, 0.0, nullptr)); },
         "iNumNodes > 2"},
        {[&] { static_cast<void>(b.CheckPointInsideElementBox(v, pPositions, piNodes, 4, KRFEM_QUADS, 0, &iSurface, 0.0, nullptr)); },
         "KRFEMIsVolumeElement(type)"},
        {[&] { static_cast<void>(b.CheckPointInsideElementBox(v, pPositions, piNodes, 8, KRFEM_HEXAHEDRONS, 0, nullptr, 0.0, nullptr)); },
         "piSurfaceIndex"},
        {[&] { static_cast<void>(b.FindElementFromPoint(v, nullptr, &iElement, &iSurface, 0.0, nullptr)); }, "pNodes"},
        {[&] { static_cast<void>(b.FindElementFromPoint(v, pNodes, nullptr, &iSurface, 0.0, nullptr)); }, "piElementIndex"},
        {[&] { static_cast<void>(b.FindElementFromPoint(v, pNodes, &iElement, nullptr, 0.0, nullptr)); }, "piSurfaceIndex"},
        {[&] { b.FindElementsFromPoints(nullptr, nullptr, pNodes, &aiElements); }, "pPoints"},
        {[&] { b.FindElementsFromPoints(&aPoints, nullptr, nullptr, &aiElements); }, "pNodes"},
        {[&] { b.FindElementsFromPoints(&aPoints, nullptr, pNodes, nullptr); }, "paiElementIndices"},
    };
    for (const auto& c : cases)
        ExpectAssert(c.call, c.condition);

    // Point location needs the block's connectivity and the node positions.
    BlockRef empty(new KRDataFEMElements);
    // A block that was never allocated has no connectivity. The arguments themselves are good, so
    // what is checked is the state of the block.
    ExpectAssert([&] { static_cast<void>(empty->FindElementFromPoint(v, pNodes, &iElement, &iSurface, 0.0, nullptr)); }, "piNodes");
    ExpectAssert([&] { empty->FindElementsFromPoints(&aPoints, nullptr, pNodes, &aiElements); }, "piNodes");
    KRNodes noPositions(false, false);
    // Here pPoints stands for the position array of the node set, which was never filled. In the
    // table above the same text stands for a missing array of points to locate.
    ExpectAssert([&] { static_cast<void>(b.FindElementFromPoint(v, &noPositions, &iElement, &iSurface, 0.0, nullptr)); }, "pPoints");
}

// ---------------------------------------------------------------------------
// Point location in a block

TEST(KRDataFEMElements, PointOnASharedFaceBelongsToTheLowerIndex)
{
    // Element 0 spans x 1..2, element 1 x 0..1; nodes 8..11 lie at x = 2.
    std::vector<KRVector> positions = krtest::UnitCube();
    positions.insert(positions.end(), {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}});
    // Both lists follow the corner order of UnitCube, bottom ring first and then the top. Nodes 1,
    // 2, 5 and 6 are common to both elements and form the face x = 1. The cube further along x
    // comes first in the block, so index order differs from order in space and the test can tell
    // which one decides.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {1, 8, 9, 2, 5, 10, 11, 6}},
                                           {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, positions);

    int iElement = -1;
    int iSurface = -1;
    double fDistance = -1.0;
    ASSERT_TRUE(block->FindElementFromPoint(KRVector(1.0, 0.5, 0.5), &nodes, &iElement, &iSurface, 1e-12, &fDistance));
    EXPECT_EQ(iElement, 0);
    EXPECT_EQ(iSurface, 5);   // its face x = 1
    EXPECT_EQ(fDistance, 0.0);
    ASSERT_TRUE(block->FindElementFromPoint(KRVector(0.5, 0.5, 0.5), &nodes, &iElement, &iSurface, 1e-12, &fDistance));
    EXPECT_EQ(iElement, 1);
    EXPECT_EQ(iSurface, -1);

    const std::vector<KRVector> points = {{1.0, 0.5, 0.5}, {0.5, 0.5, 0.5}, {1.5, 0.2, 0.9}, {1.0, 0.0, 0.0}};
    // The first and last points lie on the common face, the last one at a corner of it, and both
    // go to element 0. The second lies inside element 1 alone, the third inside element 0 alone.
    const std::vector<int> expected = {0, 1, 0, 0};
    EXPECT_EQ(Locate(*block, nodes, points), expected);
    std::vector<KRVector> many;
    for (int i = 0; i < kManyRepeats; ++i)
        many.insert(many.end(), points.begin(), points.end());
    const std::vector<int> found = Locate(*block, nodes, many);
    for (size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(found[i], expected[i % 4]) << i;
}

TEST(KRDataFEMElements, NearAFacePlaneACandidateGivesItsFace)
{
    // Inside the box, 0.115 outside the slanted face, 0.01 above the face z = 0.
    const KRVector point(0.6, 0.6, 0.01);
    struct Case
    {
        const char* pszName;
        KRFEMElementType type;
        std::vector<KRVector> positions;
    } cases[] = {
        {"tetrahedron", KRFEM_TETRAHEDRONS, UnitTet()},
        // Pins the mended face plane: the first three nodes of a second-order
        // face lie on one edge and span no plane.
        {"second-order tetrahedron", KRFEM_TETRAHEDRONS_10, Tet10()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OneElement one(c.type, c.positions);
        int iElement = -1;
        int iSurface = -1;
        double fDistance = -1.0;
        // The point fails the inside test, being further than 0.05 outside the slanted face, yet
        // it lies in the element's box, which makes the element a candidate. The search then
        // accepts a candidate with a face plane within the tolerance, here z = 0 at a distance of
        // 0.01, and reports that face.
        ASSERT_TRUE(one.block->FindElementFromPoint(point, &one.nodes, &iElement, &iSurface, 0.05, &fDistance));
        EXPECT_EQ(iElement, 0);
        EXPECT_EQ(iSurface, 0);
        EXPECT_NEAR(fDistance, 0.01, 1e-15);

        // No face plane within the tolerance: a miss, the distance the
        // largest double.
        EXPECT_FALSE(one.block->FindElementFromPoint(KRVector(0.6, 0.6, 0.3), &one.nodes, &iElement, &iSurface, 0.05,
                                                     &fDistance));
        // The point is still in the box, but its distances to the planes are 0.6, 0.6, 0.3 and 0.5
        // / sqrt(3), about 0.29, all above 0.05.
        EXPECT_EQ(iElement, -1);
        EXPECT_EQ(fDistance, DBL_MAX);

        // No candidate at all: the distance is not written.
        fDistance = 77.0;
        EXPECT_FALSE(one.block->FindElementFromPoint(KRVector(3, 3, 3), &one.nodes, &iElement, &iSurface, 0.05,
                                                     &fDistance));
        EXPECT_EQ(iElement, -1);
        // A caller that reads the distance after a miss has to set it beforehand, since a miss
        // without a candidate leaves the old value standing.
        EXPECT_EQ(fDistance, 77.0);
    }
}

TEST(KRDataFEMElements, ManyPointsGetAnElementMinusOneOrMinus999)
{
    // Two unit cubes with a hole between them: x 0..1 and 2..3.
    std::vector<KRVector> positions = krtest::UnitCube();
    for (const KRVector& p : krtest::UnitCube())
        positions.push_back(p + KRVector(2, 0, 0));
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, Range(8)},
                                           {KRFEM_HEXAHEDRONS, {8, 9, 10, 11, 12, 13, 14, 15}}}));
    KRNodes nodes(false, false);
    krtest::FillNodes(&nodes, positions);

    const std::vector<KRVector> points = {
        {0.5, 0.5, 0.5}, {2.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {9, 9, 9}, {3.0 + 1e-13, 1, 1}, {3.0 + 1e-9, 1, 1}};
    // The node box spans both cubes, x 0 to 3. The hole at x = 1.5 is inside it and gives -1; a
    // point outside it gives -999. At x = 3 an excess of 1e-13 is within the tolerance and counts
    // as element 1, while 1e-9 is not.
    const std::vector<int> expected = {0, 1, -1, -999, 1, -999};
    EXPECT_EQ(Locate(*block, nodes, points), expected);
    // Alone, the point just outside the corner is still within the tolerance.
    EXPECT_EQ(Locate(*block, nodes, {{3.0 + 1e-13, 1, 1}}), std::vector<int>{1});

    // Points with NaN or infinite coordinates (probe data from outside) lie
    // outside the node box and in no element, through the scan and the tree.
    // Pins a mended fault: box tests written as "not outside" let NaN in,
    // and every face test of a NaN point failed, so the inside test passed.
    const double fNaN = std::nan("");
    const double fInf = HUGE_VAL;
    // The fourth point is a good one: it has to be found in element 0 although the points before
    // it are broken.
    const std::vector<KRVector> broken = {{fNaN, 0.5, 0.5}, {0.5, fInf, 0.5}, {0.5, 0.5, -fInf}, {0.5, 0.5, 0.5}};
    EXPECT_EQ(Locate(*block, nodes, broken), (std::vector<int>{-999, -999, -999, 0}));
    std::vector<KRVector> manyBroken;
    for (int i = 0; i < kManyRepeats; ++i)
        manyBroken.insert(manyBroken.end(), broken.begin(), broken.end());
    const std::vector<int> found = Locate(*block, nodes, manyBroken);
    for (size_t i = 0; i < found.size(); ++i)
        ASSERT_EQ(found[i], i % 4 == 3 ? 0 : -999) << i;
    int iElement = 7;
    int iSurface = 7;
    EXPECT_FALSE(block->PointInElement(0, broken[0], &nodes, &iSurface, 0.1));
    EXPECT_FALSE(block->FindElementFromPoint(broken[0], &nodes, &iElement, &iSurface, 0.1, nullptr));
    EXPECT_EQ(iElement, -1);

    // A matrix moves the points first; the caller's points stay.
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(KRVector(2, 0, 0));
    KRVectorArray aPoints;
    aPoints.AddGrow(KRVector(0.5, 0.5, 0.5));
    aPoints.AddGrow(KRVector(-0.5, 0.5, 0.5));
    aPoints.AddGrow(KRVector(1.5, 0.5, 0.5));
    KRIntArray aiElements;
    block->FindElementsFromPoints(&aPoints, &shift, &nodes, &aiElements);
    // Shifted by 2 along x, the points lie at 2.5 in the second cube, at 1.5 in the hole and at
    // 3.5 outside the node box.
    EXPECT_EQ(SpatialValues(aiElements), (std::vector<int>{1, -1, -999}));
    EXPECT_EQ(aPoints[0], KRVector(0.5, 0.5, 0.5));

    // No points: the output is left as it was.
    KRVectorArray noPoints;
    // The array still has the three items of the previous call. They keep the value 5, so a caller
    // that reuses an array and passes no points sees its old contents.
    aiElements.SetAllItems(5);
    block->FindElementsFromPoints(&noPoints, nullptr, &nodes, &aiElements);
    EXPECT_EQ(SpatialValues(aiElements), (std::vector<int>{5, 5, 5}));
}

// The search tree only proposes candidates: on random meshes of every volume
// type with shells, holes, overlapping duplicates and shuffled numbering,
// every point gets what the plain rule gives, through the tree (many points)
// and through the whole-block scan (runs of a few points).
TEST(KRDataFEMElements, ManyPointsGetWhatThePlainScanGives)
{
    // One generator with a fixed seed runs through all the cases, so each run meets the same
    // meshes. Adding, removing or reordering a case changes the random numbers of those after it.
    krtest::Lcg rng(77);
    struct Case
    {
        int nx, ny, nz;
        double fJitter;
        double fScale;
        KRVector offset;
    } cases[] = {
        {4, 3, 3, 0.2, 1.0, {0, 0, 0}},
        {6, 5, 2, 0.1, 1e-3, {0, 0, 0}},     // small model: the tree's margin scales with it
        {5, 4, 3, 0.25, 1.0, {1e4, -2e4, 5e3}},   // far from the origin: rounding of large coordinates
        {9, 2, 2, 0.0, 0.7, {-3, 0, 0}},      // unjittered: points on shared faces everywhere
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " scale " << c.fScale);
        krtest::RandomMesh mesh(&rng, c.nx, c.ny, c.nz, c.fJitter);
        // The positions are scaled and moved before the node set is filled and the probe points
        // are made, so the points fit the mesh as it is searched. The tolerance of 1e-12 stays the
        // same for each scale.
        for (KRVector& p : mesh.positions)
            p = p * c.fScale + c.offset;
        BlockRef block(mesh.MakeBlock());
        KRNodes nodes(false, false);
        krtest::FillNodes(&nodes, mesh.positions);
        const std::vector<KRVector> points = ProbePoints(&rng, *block, nodes, static_cast<int>(kManyPoints));
        ASSERT_GT(points.size(), kManyPoints);

        // Both routes are compared with the plain rule and not just with each other, so an error
        // that the tree and the scan had in common would still show.
        const std::vector<int> expected = PlainScan(*block, nodes, points);
        EXPECT_EQ(Locate(*block, nodes, points), expected);
        EXPECT_EQ(LocateInSmallRuns(*block, nodes, points, 16), expected);
        int iHits = 0;
        int iMisses = 0;
        int iOutside = 0;
        for (int e : expected)
            (e >= 0 ? iHits : (e == -1 ? iMisses : iOutside))++;
        // Guards the comparison itself: if nearly all points fell outside the mesh, the lists
        // could agree without testing much. The points need to include hits, misses within the
        // node box and points outside it.
        EXPECT_GT(iHits, 100);
        EXPECT_GT(iMisses, 0);
        EXPECT_GT(iOutside, 0);
    }
}

// Connectivity, types and polyhedron lists come from files: whatever they
// say, every spatial query stays inside the block's arrays and the node set
// (the sanitizers watch), and the tree and the scan still agree.
TEST(KRDataFEMElements, ForgedBlocksKeepSpatialQueriesInBounds)
{
    // Some calls below pass element indices that are out of range and would trip assertions.
    // Execution has to go on past them to show that the queries also stay within bounds
    // afterwards.
    krtest::ContinueOnAssert keepGoing;
    using Forge = void (*)(KRDataFEMElements&);
    // The block has 16 nodes and 8 + 8 + 4 + 4 = 24 connectivity entries. The changes name nodes
    // that do not exist, move element starts, give an element a type that needs more nodes than it
    // lists, and make the polyhedron lists too short or inconsistent. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    const Forge forgeries[] = {
            [](KRDataFEMElements& b) { b.SetElementNode(1, 7, 400); },
            [](KRDataFEMElements& b) { b.SetElementNode(2, 0, -5); },
            [](KRDataFEMElements& b) { b.SetElementStart(1, 1000); },
            [](KRDataFEMElements& b) { b.SetElementStart(2, 3); },
            [](KRDataFEMElements& b) { b.SetNumElementNodes(10); },
            [](KRDataFEMElements& b) { b.SetElementType(0, static_cast<KRFEMElementType>(77)); },
            [](KRDataFEMElements& b) { b.SetElementType(2, KRFEM_HEXAHEDRONS_20); },
            [](KRDataFEMElements& b) { b.SetElementType(3, KRFEM_POLYHEDRONS); },
            [](KRDataFEMElements& b) { b.SetElementPolyhedronIndices({0, 40, 0, -1}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceLocalNodes({0, 250, 2, 1, 9, 9}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceNodeCounts({255, 255, 255}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceNodeCounts({2, 2, 2, 2, 2, 2}); },
    };
    std::vector<KRVector> positions = krtest::UnitCube();
    for (const KRVector& p : krtest::UnitCube())
        positions.push_back(p + KRVector(0, 0, 1));
    for (size_t f = 0; f < std::size(forgeries); ++f)
    {
        SCOPED_TRACE(f);
        BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                               {KRFEM_HEXAHEDRONS, {4, 5, 6, 7, 12, 13, 14, 15}},
                                               {KRFEM_TETRAHEDRONS, {8, 9, 10, 12}},
                                               {KRFEM_QUADS, {8, 9, 10, 11}}}));
        // The change is made before the derived polyhedron data is computed, so that step has to
        // cope with the forged lists too and still return true.
        forgeries[f](*block);
        EXPECT_TRUE(block->ComputeDerivedPolyhedronData());
        KRNodes nodes(false, false);
        krtest::FillNodes(&nodes, positions);
        const int n = block->GetNumElements();
        // The points run along a line from (0.5, 0.5, 0) to (1.499, 0.5, 1.998). They pass out of
        // the stacked cubes at x = 1, around i = 500, so the unforged parts give both hits and
        // points outside.
        std::vector<KRVector> points;
        for (size_t i = 0; i < kManyPoints; ++i)
            points.emplace_back(0.5 + 0.001 * static_cast<double>(i), 0.5, 0.002 * static_cast<double>(i));
        // Starts one below the first index and ends one past the last, so each query also meets an
        // index out of range at either end.
        for (int e = -1; e <= n; ++e)
        {
            KRVector v;
            KRBox box;
            box.Reset();
            int iSurface = 0;
            block->GetElementCentroid(e, &nodes, &v);
            // Faces 0, 1 and 5 exist on a cube, 7 does not, and 255 asks for the whole element. On
            // the tetrahedron and the quad, 5 is out of range as well.
            for (unsigned char s : {0, 1, 5, 7, 255})
                block->GetElementSurfaceCentroid(e, s, &nodes, &v, nullptr);
            block->GetBoundingBox(e, &nodes, &box);
            block->GetElementVolume(e, &nodes);
            for (size_t i = 0; i < points.size(); i += 50)
                static_cast<void>(block->PointInElement(e, points[i], &nodes, &iSurface, 0.01));
        }
        int iElement = 0;
        int iSurface = 0;
        double fDistance = 0.0;
        for (size_t i = 0; i < points.size(); i += 50)
            static_cast<void>(block->FindElementFromPoint(points[i], &nodes, &iElement, &iSurface, 0.3, &fDistance));
        // There is no expected list here, because what a forged element should hold is not
        // defined. What has to hold is that 1000 points at once, through the tree, and runs of
        // 100, through the scan, give the same answers.
        EXPECT_EQ(Locate(*block, nodes, points), LocateInSmallRuns(*block, nodes, points, 100));
    }
}
