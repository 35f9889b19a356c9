/*
 * Checks the oriented box against geometry worked out by hand: building and copying, dragging
 * corners, side planes, matrices, point grids, ray hits, overlap and point distance. Helpers build
 * a box through its setters, then tables of rows feed a method and compare its answers. One corner
 * numbering ties the tests together: the corners GetFaceSet writes carry the same numbers that
 * SetFromMinMax, Reorient, Resize and RayIntersect report, so renumbering breaks all those tables.
 * Several tests also follow state kept between calls: the dirty flag, the cached planes and the
 * two remembered corners. A randomized test sets the overlap answer against sampled points.
 */
#include "EngineTestRandom.h"
#include "EngineTestSupport.h"
#include "EngineTestVector.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using krtest::ExpectNear;

// The value RayIntersect leaves in t on a miss. The comparison is exact, so a rounded 1e30 would
// not match.
const double kOrientedUnsetR = 1.0000000150474662e30;
const double kPi = 3.14159265358979323846;
// 1 / sqrt(2), the sine and cosine of 45 degrees, so that (kS, kS, 0) has unit length.
const double kS = 0.70710678118654752440;

// Extents are half-lengths along the basis vectors, and the basis is kept as given, even when its
// vectors are not of unit length. No corner pair is remembered for a box built this way, so
// GetMinMax with false gives its axis-aligned extremes.
KROrientedBoundingBox Box(KRVector const& centre, KRVector const& b0, KRVector const& b1, KRVector const& b2,
                          KRVector const& extent)
{
    KROrientedBoundingBox box;
    box.SetCenter(centre.x, centre.y, centre.z);
    box.SetBasis(b0, b1, b2);
    box.SetExtent(extent.x, extent.y, extent.z);
    return box;
}

KROrientedBoundingBox UnitCube(KRVector const& centre)
{
    // Half-extents of 1 make the edges 2 long: around the origin the cube runs from -1 to 1 on
    // each axis, which is where the distances in the tables come from.
    return Box(centre, KR_XAXIS_VEC, KR_YAXIS_VEC, KR_ZAXIS_VEC, KRVector(1, 1, 1));
}

// Unit cube turned 45 degrees about z.
KROrientedBoundingBox Diamond(KRVector const& centre)
{
    // Seen along z, the corners lie sqrt(2) from the centre on the x and y axes: b0 - b1 =
    // (sqrt(2), 0, 0) and b0 + b1 = (0, sqrt(2), 0).
    return Box(centre, KRVector(kS, kS, 0), KRVector(-kS, kS, 0), KR_ZAXIS_VEC, KRVector(1, 1, 1));
}

} // namespace

// Copy construction and assignment differ. The constructor takes centre, extent and remembered
// corners but leaves the planes unset and the box dirty; assignment takes the planes, the min-max
// box and the clean flag as well. Swapping one for the other changes whether cached planes can be
// read from the copy.
TEST(KROrientedBoundingBox, DefaultAndCopies)
{
    KROrientedBoundingBox box;
    EXPECT_EQ(box.GetCenter(), KR_ZERO_VEC);
    EXPECT_EQ(box.GetBasis()[0], KR_XAXIS_VEC);
    EXPECT_EQ(box.GetBasis()[2], KR_ZAXIS_VEC);
    EXPECT_EQ(box.m_extent, KR_ZERO_VEC);
    EXPECT_EQ(box.m_iMinVertex, -1);
    EXPECT_EQ(box.m_iMaxVertex, -1);
    EXPECT_TRUE(box.m_bDirty);

    KROrientedBoundingBox src = UnitCube(KRVector(1, 2, 3));
    // (0, 0, 0) is low on each axis, which is corner 3, and (2, 4, 6) is high on each, which is
    // corner 5. These are the numbers the copy must carry over.
    src.SetFromMinMax(KRVector(0, 0, 0), KRVector(2, 4, 6));
    // Fills the planes and clears the flag. With a dirty source, the two ways of copying could not
    // be told apart by the flag.
    src.CalcPlanesAndMinMax();
    EXPECT_FALSE(src.m_bDirty);

    const KROrientedBoundingBox copy(src);
    EXPECT_TRUE(copy.m_bDirty);
    EXPECT_EQ(copy.m_planes[1], KRPlane());  // planes are not copied
    EXPECT_FALSE(copy.m_planes[1].IsValid());
    EXPECT_EQ(copy.m_center, src.m_center);
    EXPECT_EQ(copy.m_extent, src.m_extent);
    EXPECT_EQ(copy.m_iMinVertex, 3);
    EXPECT_EQ(copy.m_iMaxVertex, 5);

    KROrientedBoundingBox assigned;
    assigned = src;
    EXPECT_FALSE(assigned.m_bDirty);
    EXPECT_EQ(assigned.m_planes[1], src.m_planes[1]);
    EXPECT_EQ(assigned.m_minMaxBox, src.m_minMaxBox);
}

TEST(KROrientedBoundingBox, FromTwoPointsRemembersThem)
{
    struct Case
    {
        KRVector a, b, centre, extent;
        int minVertex, maxVertex;
    };
    // Corner numbers stand for low or high in x, y, z: 0 (-,-,+), 1 (+,-,+), 2 (+,-,-), 3 (-,-,-),
    // 4 (-,+,+), 5 (+,+,+), 6 (+,+,-), 7 (-,+,-). So a = (2, 0, 0) against b = (0, 4, 6) is high,
    // low, low and gives 2, while b is its opposite and gives 4.
    const Case cases[] = {
        {KRVector(0, 0, 0), KRVector(2, 4, 6), KRVector(1, 2, 3), KRVector(1, 2, 3), 3, 5},
        {KRVector(2, 0, 0), KRVector(0, 4, 6), KRVector(1, 2, 3), KRVector(1, 2, 3), 2, 4},
        {KRVector(2, 4, 6), KRVector(0, 0, 0), KRVector(1, 2, 3), KRVector(1, 2, 3), 5, 3},
        {KRVector(0, 4, 0), KRVector(2, 0, 6), KRVector(1, 2, 3), KRVector(1, 2, 3), 7, 1},
        {KRVector(0, 0, 6), KRVector(2, 4, 0), KRVector(1, 2, 3), KRVector(1, 2, 3), 0, 6},
        // Equal coordinates put a on the high side.
        {KRVector(1, 1, 1), KRVector(1, 1, 1), KRVector(1, 1, 1), KRVector(0, 0, 0), 5, 3},
    };
    for (Case const& c : cases)
    {
        KROrientedBoundingBox box;
        box.SetFromMinMax(c.a, c.b);
        EXPECT_EQ(box.m_center, c.centre);
        EXPECT_EQ(box.m_extent, c.extent);
        EXPECT_EQ(box.m_iMinVertex, c.minVertex);
        EXPECT_EQ(box.m_iMaxVertex, c.maxVertex);
        EXPECT_TRUE(box.m_bDirty);

        KRVector lo, hi;
        // With false the two points come back as they were passed in, even where the first is the
        // larger on some axis; with true they come back sorted into low and high.
        box.GetMinMax(&lo, &hi, false);
        EXPECT_EQ(lo, c.a);
        EXPECT_EQ(hi, c.b);
        box.GetMinMax(&lo, &hi, true);
        EXPECT_EQ(lo, c.centre - c.extent);
        EXPECT_EQ(hi, c.centre + c.extent);

        KRBox aabb(c.a, c.b);
        KROrientedBoundingBox fromBox;
        fromBox.SetFromMinMax(aabb);
        EXPECT_EQ(fromBox.m_iMinVertex, c.minVertex);
        KRBox out;
        // A new box starts dirty, so the flag is cleared first; the check below then shows that
        // GetMinMax writes the corners without setting it.
        out.SetDirty(false);
        fromBox.GetMinMax(&out, false);
        EXPECT_EQ(out, aabb);
        EXPECT_FALSE(out.IsDirty());
    }

    // Pins a mended fault: a remembered corner number out of range falls back to the axis-aligned
    // extremes instead of reading past the corner table.
    KROrientedBoundingBox box;
    box.SetFromMinMax(KRVector(2, 0, 0), KRVector(0, 4, 6));
    // One number out of range makes both results fall back: lo becomes (0, 0, 0), although the
    // remembered corner 2 is still in range and would give (2, 0, 0).
    box.m_iMaxVertex = 8;
    KRVector lo, hi;
    box.GetMinMax(&lo, &hi, false);
    EXPECT_EQ(lo, KRVector(0, 0, 0));
    EXPECT_EQ(hi, KRVector(2, 4, 6));
}

// Reorient makes negative half-extents positive and returns the number the given corner has
// afterwards. A negative extent swaps low and high on its axis: with x extent -1, corner 1 (+,-,+)
// becomes corner 0 (-,-,+).
TEST(KROrientedBoundingBox, ReorientMapsCorners)
{
    KROrientedBoundingBox box = UnitCube(KR_ZERO_VEC);
    EXPECT_EQ(box.Reorient(9), -1);
    EXPECT_EQ(box.Reorient(-3), -1);
    EXPECT_EQ(box.Reorient(6), 6);

    struct Case
    {
        KRVector extent;
        int corner, mapped;
    };
    const Case cases[] = {
        {KRVector(-1, 1, 1), 1, 0}, {KRVector(-1, 1, 1), 6, 7}, {KRVector(1, -1, 1), 2, 6},
        {KRVector(1, 1, -1), 0, 3}, {KRVector(1, 1, -1), 5, 6}, {KRVector(-1, -1, -1), 3, 5},
        {KRVector(-1, -2, -3), -1, -1},
    };
    for (Case const& c : cases)
    {
        KROrientedBoundingBox b = UnitCube(KRVector(1, 1, 1));
        b.SetExtent(c.extent.x, c.extent.y, c.extent.z);
        b.m_iMinVertex = 4;
        // Taken while an extent is still negative, so GetFaceSet has to work on such a box too.
        // The returned number is checked against these positions.
        KRVector cornersBefore[8];
        b.GetFaceSet(cornersBefore, nullptr, nullptr);
        EXPECT_EQ(b.Reorient(c.corner), c.mapped);
        EXPECT_EQ(b.m_extent, KRVector(std::fabs(c.extent.x), std::fabs(c.extent.y), std::fabs(c.extent.z)));
        EXPECT_EQ(b.m_iMinVertex, 4);  // the stored numbers stay
        KRVector cornersAfter[8];
        b.GetFaceSet(cornersAfter, nullptr, nullptr);
        // The last row passes corner -1, which has no position to compare; it still shows that the
        // extents are made positive for an invalid number.
        if (c.corner >= 0)
        {
            EXPECT_EQ(cornersAfter[c.mapped], cornersBefore[c.corner]);  // the box did not move
        }
    }
}

// The new box spans the target point and the opposite corner. Dragging corner 5 to (2, 2, 2) with
// corner 3 at (-1, -1, -1) gives centre 0.5 and half-extent 1.5 on each axis; a held axis keeps
// its old centre 0 and extent 1.
TEST(KROrientedBoundingBox, DraggingACornerKeepsTheOppositeOne)
{
    struct Case
    {
        int corner;
        KRVector to;
        bool holdX, holdY, holdZ;
        int result;
        KRVector centre, extent;
        // The number the untouched corner has after the drag. With corner 5 pulled to x = -3, the
        // box runs from -3 to -1 in x, so the old corner 3 at x = -1 is now on the high side and
        // becomes 2.
        int fixedCorner;
    };
    const Case cases[] = {
        {5, KRVector(2, 2, 2), false, false, false, 5, KRVector(0.5, 0.5, 0.5), KRVector(1.5, 1.5, 1.5), 3},
        {5, KRVector(2, 2, 2), true, false, false, 5, KRVector(0, 0.5, 0.5), KRVector(1, 1.5, 1.5), 3},
        {3, KRVector(-2, -1, -1), false, false, false, 3, KRVector(-0.5, 0, 0), KRVector(1.5, 1, 1), 5},
        // Dragging past the opposite corner flips the box: corner 5 becomes 4.
        {5, KRVector(-3, 1, 1), false, false, false, 4, KRVector(-2, 0, 0), KRVector(1, 1, 1), 2},
        {0, KRVector(-1, -1, 3), false, false, false, 0, KRVector(0, 0, 1), KRVector(1, 1, 2), 6},
    };
    for (Case const& c : cases)
    {
        KROrientedBoundingBox box = UnitCube(KR_ZERO_VEC);
        KRVector before[8];
        box.GetFaceSet(before, nullptr, nullptr);
        // The opposite corner differs in all three signs, as 0 (-,-,+) and 6 (+,+,-) do.
        const int opposite[8] = {6, 7, 4, 5, 2, 3, 0, 1};
        EXPECT_EQ(box.Resize(c.corner, &c.to, c.holdX, c.holdY, c.holdZ), c.result) << c.corner;
        ExpectNear(box.m_center, c.centre);
        ExpectNear(box.m_extent, c.extent);
        KRVector after[8];
        box.GetFaceSet(after, nullptr, nullptr);
        ExpectNear(after[c.fixedCorner], before[opposite[c.corner]]);
        // A held axis keeps the corner from reaching the target: in the second row it ends at (1,
        // 2, 2), not at (2, 2, 2).
        if (!c.holdX && !c.holdY && !c.holdZ)
            ExpectNear(after[c.result], c.to);
    }

    KROrientedBoundingBox box = UnitCube(KR_ZERO_VEC);
    const KRVector to(5, 5, 5);
    // An invalid number comes back unchanged and the box stays as it was, whereas Reorient answers
    // -1 for one.
    EXPECT_EQ(box.Resize(8, &to, false, false, false), 8);
    EXPECT_EQ(box.Resize(-1, &to, false, false, false), -1);
    EXPECT_EQ(box.m_extent, KRVector(1, 1, 1));
    EXPECT_THROW(box.Resize(1, nullptr, false, false, false), std::logic_error);
}

TEST(KROrientedBoundingBox, ShapingTransformsAndNormalizes)
{
    // Basis vectors of length 2 and 3 with extent 1 span the same box as unit vectors with extents
    // 2 and 3. Normalize moves the length from the basis into the extent, so the shape is kept.
    KROrientedBoundingBox box = Box(KRVector(1, 1, 1), KRVector(2, 0, 0), KRVector(0, 3, 0), KR_ZAXIS_VEC,
                                    KRVector(1, 1, 1));
    // Cleans the box first, since a new one is dirty anyway and the check after Normalize would
    // prove nothing.
    box.CalcPlanesAndMinMax();
    box.Normalize();
    EXPECT_TRUE(box.m_bDirty);
    EXPECT_EQ(box.m_extent, KRVector(2, 3, 1));
    EXPECT_EQ(box.m_basis[0], KR_XAXIS_VEC);
    EXPECT_EQ(box.m_basis[1], KR_YAXIS_VEC);

    // The factors multiply the half-extents, (2, 3, 1) becoming (1, 6, 1), and Expand then adds
    // 0.5 to each. KRBox::ScaleExtent reads its factors differently: there 0 means no change.
    box.ScaleExtent(0.5, 2, 1);
    EXPECT_EQ(box.m_extent, KRVector(1, 6, 1));
    box.Expand(0.5);
    EXPECT_EQ(box.m_extent, KRVector(1.5, 6.5, 1.5));
    box.MoveCenterAlongBasis(1, 2, 3);
    EXPECT_EQ(box.m_center, KRVector(2, 3, 4));

    KROrientedBoundingBox turned = Diamond(KRVector(0, 0, 0));
    // The distance is measured along b0 = (kS, kS, 0), so sqrt(2) moves the centre by 1 in both x
    // and y.
    turned.MoveCenterAlongBasis(std::sqrt(2.0), 0, 0);
    ExpectNear(turned.m_center, KRVector(1, 1, 0));

    KRMatrix4 m;
    m.LoadIdentity();
    m.RotateAxisAngle(0, 0, 1, kPi / 2);
    m.Translate(0, 0, 5);
    KROrientedBoundingBox moved = UnitCube(KRVector(1, 0, 0));
    moved.CalcPlanesAndMinMax();
    // The centre goes through the whole matrix, (1, 0, 0) turning to (0, 1, 0) and shifting to (0,
    // 1, 5). The basis vectors are turned but not shifted, and the extents stay.
    moved.Transform(m);
    EXPECT_TRUE(moved.m_bDirty);
    ExpectNear(moved.m_center, KRVector(0, 1, 5));
    ExpectNear(moved.m_basis[0], KRVector(0, 1, 0));
    ExpectNear(moved.m_basis[1], KRVector(-1, 0, 0));
    EXPECT_EQ(moved.m_extent, KRVector(1, 1, 1));
}

TEST(KROrientedBoundingBox, FaceSetSidePlanesAndMidpoints)
{
    KROrientedBoundingBox box = Diamond(KRVector(1, 2, 3));
    KRVector corners[8];
    int sides[24];
    KRVector normals[6];
    box.GetFaceSet(corners, sides, normals);
    // Four corner numbers for each side, the sides in the order -b1, +b1, +b2, -b2, -b0, +b0. The
    // normals and planes use the same order, hence normals[4] is -b0.
    const int expectedSides[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(sides[i], expectedSides[i]);
    ExpectNear(corners[3], KRVector(1, 2 - std::sqrt(2.0), 2));
    ExpectNear(corners[5], KRVector(1, 2 + std::sqrt(2.0), 4));
    ExpectNear(normals[4], KRVector(-kS, -kS, 0));

    KRPlane planes[6];
    // -1 asks for all six planes. The result points into the box itself, and the call first brings
    // the planes up to date, which clears the dirty flag.
    KRPlane* pInternal = box.GetSidePlanes(-1, planes);
    EXPECT_FALSE(box.m_bDirty);
    EXPECT_EQ(pInternal, box.m_planes);
    EXPECT_EQ(box.GetSidePlanes(-1, nullptr), box.m_planes);
    EXPECT_EQ(box.GetSidePlanes(6, planes), nullptr);
    EXPECT_EQ(box.GetSidePlanes(-2, nullptr), nullptr);
    KRPlane one;
    EXPECT_EQ(box.GetSidePlanes(5, &one), &box.m_planes[5]);
    EXPECT_EQ(one, planes[5]);
    KRVector midpoints[6];
    EXPECT_FALSE(box.GetSideMidpoints(nullptr));
    ASSERT_TRUE(box.GetSideMidpoints(midpoints));
    for (int s = 0; s < 6; ++s)
    {
        // Outward unit normals; each side's corners and midpoint lie on its plane, the centre inside.
        const KRVector n(planes[s].A, planes[s].B, planes[s].C);
        EXPECT_NEAR(n.Length(), 1.0, 1e-12);
        ExpectNear(n, normals[s]);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(planes[s].GetDistance(corners[sides[4 * s + k]]), 0.0, 1e-12) << s;
        EXPECT_NEAR(planes[s].GetDistance(midpoints[s]), 0.0, 1e-12);
        // Distances are positive outside, so the centre, one half-extent of 1 behind each side,
        // gives -1.
        EXPECT_NEAR(planes[s].GetDistance(box.m_center), -1.0, 1e-12);
    }
    // A midpoint is the centre moved by the half-extent along the side's normal: side 5 adds b0
    // and side 3 subtracts b2.
    ExpectNear(midpoints[5], KRVector(1 + kS, 2 + kS, 3));
    ExpectNear(midpoints[3], KRVector(1, 2, 2));

    KRVector lo, hi;
    box.GetMinMax(&lo, &hi, false);  // no remembered corners: axis-aligned
    ExpectNear(lo, KRVector(1 - std::sqrt(2.0), 2 - std::sqrt(2.0), 2));
    ExpectNear(hi, KRVector(1 + std::sqrt(2.0), 2 + std::sqrt(2.0), 4));
    EXPECT_THROW(box.GetFaceSet(nullptr, sides, normals), std::logic_error);
}

TEST(KROrientedBoundingBox, TransformationMatrixCarriesBasisAndCentre)
{
    const KROrientedBoundingBox target = Diamond(KRVector(1, 2, 3));
    KRMatrix4 m;
    // Without a source box the matrix leads from the world axes at the origin to the target.
    // Target and probe both have half-extents of 1, so the corners must match number by number.
    ASSERT_TRUE(target.GetTransformationMatrix(nullptr, &m));
    KRVector corners[8];
    KROrientedBoundingBox probe = UnitCube(KR_ZERO_VEC);
    probe.GetFaceSet(corners, nullptr, nullptr);
    KRVector expected[8];
    target.GetFaceSet(expected, nullptr, nullptr);
    for (int i = 0; i < 8; ++i)
    {
        corners[i].TransformPoint(m);
        ExpectNear(corners[i], expected[i]);
    }

    const KROrientedBoundingBox source = UnitCube(KRVector(1, 0, 0));
    // The rotation takes (1, 0, 0) to (kS, kS, 0); the shift is the difference of the centres, (1,
    // 2, 3) - (1, 0, 0) = (0, 2, 3).
    ASSERT_TRUE(target.GetTransformationMatrix(&source, &m));
    KRVector p(1, 0, 0);
    p.TransformPoint(m);  // the source centre goes through the rotation, then the shift
    ExpectNear(p, KRVector(kS + 0, kS + 2, 3));
    EXPECT_THROW(static_cast<void>(target.GetTransformationMatrix(nullptr, nullptr)), std::logic_error);
}

TEST(KROrientedBoundingBox, PointGrid)
{
    KROrientedBoundingBox box = Diamond(KRVector(0, 0, 1));
    KRVectorArray grid;
    // Two points along b0 sit at its ends, three along b1 at the ends and the middle. The first is
    // centre - b0 - b1 = (0, -sqrt(2), 1), the second centre + b0 - b1.
    box.GetPointsFromBox(2, 3, 1, &grid);
    ASSERT_EQ(grid.GetNumItems(), 6);
    EXPECT_EQ(grid.GetNumAllocated(), 6);
    // x fastest along b0, then b1; one point along b2 stays at the centre plane.
    ExpectNear(grid[0], KRVector(0, -std::sqrt(2.0), 1));
    ExpectNear(grid[1], KRVector(std::sqrt(2.0), 0, 1));
    ExpectNear(grid[2], KRVector(-kS, -kS, 1));
    ExpectNear(grid[3], KRVector(kS, kS, 1));
    ExpectNear(grid[4], KRVector(-std::sqrt(2.0), 0, 1));
    ExpectNear(grid[5], KRVector(0, std::sqrt(2.0), 1));

    // The array still holds six points from the call above; they are replaced, not added to.
    box.GetPointsFromBox(1, 1, 1, &grid);
    ASSERT_EQ(grid.GetNumItems(), 1);
    ExpectNear(grid[0], KRVector(0, 0, 1));
    // Pins a mended fault: a count of 0 or less was not refused.
    EXPECT_THROW(box.GetPointsFromBox(1, 0, 1, &grid), std::logic_error);
    EXPECT_THROW(box.GetPointsFromBox(1, 1, 1, nullptr), std::logic_error);
}

TEST(KROrientedBoundingBox, PointGridIsExactlyStartPlusSteps)
{
    // Each point is start + i·a0 + j·a1 + l·a2 summed in that order, so a
    // turned box gives the same bits as the formula, not just nearly.
    const KRVector b[3] = {KRVector(0.6, 0.8, 0), KRVector(-0.8, 0.6, 0), KR_ZAXIS_VEC};
    const KRVector extent(0.7, 1.3, 0.9);
    const KROrientedBoundingBox box = Box(KRVector(0.1, 0.2, 0.3), b[0], b[1], b[2], extent);
    KRVectorArray grid;
    box.GetPointsFromBox(3, 3, 3, &grid);
    ASSERT_EQ(grid.GetNumItems(), 27);

    // Full edge vectors, twice the half-extents. Three points leave two gaps, so each step is half
    // an edge.
    KRVector a[3] = {b[0] * (2.0 * extent.x), b[1] * (2.0 * extent.y), b[2] * (2.0 * extent.z)};
    KRVector start(0.1, 0.2, 0.3);
    for (KRVector& step : a)
    {
        // The start has to move back before the step is halved; in the other order the grid would
        // begin a quarter edge from the centre instead of half an edge.
        start -= step / 2.0;
        step /= 2.0;
    }
    int k = 0;
    for (int l = 0; l < 3; ++l)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i, ++k)
            {
                // The terms are added from left to right. Summing the offsets first could change
                // the last bit, which the exact comparisons below would report.
                const KRVector expected = start + static_cast<double>(i) * a[0] + static_cast<double>(j) * a[1] +
                                          static_cast<double>(l) * a[2];
                EXPECT_EQ(grid[k].x, expected.x) << k;
                EXPECT_EQ(grid[k].y, expected.y) << k;
                EXPECT_EQ(grid[k].z, expected.z) << k;
            }
}

TEST(KROrientedBoundingBox, RayHitsNearestSide)
{
    struct Case
    {
        KROrientedBoundingBox box;
        KRVector origin, dir;
        bool hit;
        double t;
        int side, corner;
        KRVector point;
    };
    // t counts multiples of the direction, not distance: from z = 5 with direction -2, z = 1 is
    // reached at t = 2. The corner is the one of the hit side nearest to the hit; (0, 1, 0) is
    // equally far from 4, 5, 6 and 7, and 4 is reported.
    const Case cases[] = {
        {UnitCube(KR_ZERO_VEC), KRVector(-3, 0.2, 0.3), KRVector(1, 0, 0), true, 2, 4, 4, KRVector(-1, 0.2, 0.3)},
        {UnitCube(KR_ZERO_VEC), KRVector(0.5, 0.6, 5), KRVector(0, 0, -2), true, 2, 2, 5, KRVector(0.5, 0.6, 1)},
        // From inside only the exit side lies ahead.
        {UnitCube(KR_ZERO_VEC), KRVector(0, 0, 0), KRVector(0, 1, 0), true, 1, 1, 4, KRVector(0, 1, 0)},
        {Diamond(KR_ZERO_VEC), KRVector(-5, 0.1, 0), KRVector(1, 0, 0), true, 5.1 - std::sqrt(2.0), 1, 4,
         KRVector(0.1 - std::sqrt(2.0), 0.1, 0)},
        {UnitCube(KR_ZERO_VEC), KRVector(-3, 2, 0), KRVector(1, 0, 0), false, 0, 0, 0, KR_ZERO_VEC},
        {UnitCube(KR_ZERO_VEC), KRVector(-3, 0, 0), KRVector(-1, 0, 0), false, 0, 0, 0, KR_ZERO_VEC},
    };
    for (Case const& c : cases)
    {
        // Marker values show what a miss writes: t gets the unset value, while side and corner
        // keep their -99.
        double t = -99;
        int side = -99, corner = -99;
        KRVector hit(-99, -99, -99);
        EXPECT_EQ(c.box.RayIntersect(c.origin, c.dir, &t, &corner, &side, &hit), c.hit) << c.origin.x;
        if (c.hit)
        {
            EXPECT_NEAR(t, c.t, 1e-12);
            EXPECT_EQ(side, c.side);
            EXPECT_EQ(corner, c.corner);
            ExpectNear(hit, c.point);
        }
        else
        {
            EXPECT_EQ(t, kOrientedUnsetR);
            EXPECT_EQ(side, -99);
            EXPECT_EQ(corner, -99);
        }
        EXPECT_EQ(c.box.RayIntersect(c.origin, c.dir, nullptr, nullptr, nullptr, nullptr), c.hit);
    }
}

TEST(KROrientedBoundingBox, SeparatingAxisTest)
{
    // B turned so that its edge along (1, -1, 0) faces A's edge along z across
    // the gap s: only the cross axis of the two edges separates them.
    auto edgeFacingBox = [](double s) {
        // b1 and b2 both lean towards (1, 1, 0), so the edge along b0 is the part of B nearest to
        // A. Along (kS, kS, 0) A ends at sqrt(2) and B begins at sqrt(2) + s, so the gap is
        // exactly s, while the face axes of both boxes still overlap.
        const KRVector b0(kS, -kS, 0), b1(0.5, 0.5, kS), b2(0.5, 0.5, -kS);
        const KRVector edgePoint = KRVector(1, 1, 0) + s * KRVector(kS, kS, 0);
        return Box(edgePoint + b1 + b2, b0, b1, b2, KRVector(1, 1, 1));
    };
    struct Case
    {
        KROrientedBoundingBox a, b;
        bool intersects;
    };
    // A diamond reaches sqrt(2) along x, so it meets the cube up to a centre distance of 2.414:
    // 2.4 overlaps, 2.42 does not. At (1.8, 1.8, 0) x and y overlap, but along b0 the distance
    // 2.546 exceeds 1.414 + 1.
    const Case cases[] = {
        {UnitCube(KR_ZERO_VEC), UnitCube(KRVector(2, 0, 0)), true},  // touching faces
        {UnitCube(KR_ZERO_VEC), UnitCube(KRVector(2.000000001, 0, 0)), false},
        {UnitCube(KR_ZERO_VEC), UnitCube(KRVector(0.5, -1.5, 1.9)), true},
        {UnitCube(KR_ZERO_VEC), UnitCube(KRVector(0, 0, -2.1)), false},
        {UnitCube(KR_ZERO_VEC), Diamond(KRVector(2.4, 0, 0)), true},  // vertex into a face
        {UnitCube(KR_ZERO_VEC), Diamond(KRVector(2.42, 0, 0)), false},
        {UnitCube(KR_ZERO_VEC), Diamond(KRVector(1.8, 1.8, 0)), false},  // B's own axis separates
        {UnitCube(KR_ZERO_VEC), edgeFacingBox(-0.01), true},
        {UnitCube(KR_ZERO_VEC), edgeFacingBox(0.01), false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.a.BoxIntersect(c.b), c.intersects) << c.b.m_center.x << "," << c.b.m_center.y;
        EXPECT_EQ(c.b.BoxIntersect(c.a), c.intersects) << c.b.m_center.x << "," << c.b.m_center.y;
    }
}

TEST(KROrientedBoundingBox, SeparatingAxisAgreesWithSampledPoints)
{
    // Random turned boxes: a sample point of one inside the other means they
    // intersect; a separated pair has no such point.
    krtest::Lcg rng(20261216);
    // Maps -1 to lo and 1 to hi, so it relies on Next() staying between those two.
    auto uniform = [&rng](double lo, double hi) { return lo + (rng.Next() + 1.0) / 2.0 * (hi - lo); };
    int iShared = 0;
    int iSeparated = 0;
    for (int n = 0; n < 200; ++n)
    {
        KROrientedBoundingBox boxes[2];
        for (KROrientedBoundingBox& box : boxes)
        {
            KRMatrix4 m;
            m.LoadIdentity();
            m.RotateAxisAngle(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(0, kPi));
            m.Translate(uniform(-1.5, 1.5), uniform(-1.5, 1.5), uniform(-1.5, 1.5));
            // The box still sits at the origin with the world axes, so the rotation leaves its
            // centre alone and the translation places it. Transform keeps the extents set here.
            box.SetExtent(uniform(0.2, 1), uniform(0.2, 1), uniform(0.2, 1));
            box.Transform(m);
        }
        KRVectorArray grid;
        boxes[0].GetPointsFromBox(7, 7, 7, &grid);
        bool bShared = false;
        for (int i = 0; i < grid.GetNumItems() && !bShared; ++i)
            bShared = boxes[1].PointInBox(grid[i]);
        const bool bIntersect = boxes[0].BoxIntersect(boxes[1]);
        EXPECT_EQ(bIntersect, boxes[1].BoxIntersect(boxes[0])) << n;
        // Each implication runs one way. Boxes can overlap in a region that none of the 343 sample
        // points hits; such a pair counts for neither total.
        if (bShared)
        {
            EXPECT_TRUE(bIntersect) << n;
            ++iShared;
        }
        if (!bIntersect)
        {
            EXPECT_FALSE(bShared) << n;
            ++iSeparated;
        }
    }
    // The sample holds both kinds of pairs.
    EXPECT_GT(iShared, 20);
    // A BoxIntersect that answered true for each pair would pass the whole loop; this count would
    // then stay 0 and fail.
    EXPECT_GT(iSeparated, 20);
}

TEST(KROrientedBoundingBox, PointInsideAndDistance)
{
    KROrientedBoundingBox box = Diamond(KRVector(0, 0, 0));
    struct Case
    {
        KRVector point;
        bool inside;
        double dist2;
        KRVector nearest;
    };
    // For (0, 3, 2) the distance along b0 and along b1 is 3 * kS = 2.121, which is 1.121 too far
    // on each, and z is 1 too far: 2 * 1.257 + 1 = 3.515 squared, with corner 5 as the nearest
    // point.
    const Case cases[] = {
        {KRVector(0, 0, 0), true, 0, KRVector(0, 0, 0)},
        {KRVector(0.5, 0.5, 0.5), true, 0, KRVector(0.5, 0.5, 0.5)},
        {KRVector(0, 0, 1), true, 0, KRVector(0, 0, 1)},  // on a side plane
        {KRVector(1.2, 0, 0), true, 0, KRVector(1.2, 0, 0)},
        {KRVector(1.3, 1.3, 0), false, std::pow(1.3 * std::sqrt(2.0) - 1, 2), KRVector(kS, kS, 0)},
        {KRVector(1, 1, 0), false, std::pow(std::sqrt(2.0) - 1, 2), KRVector(kS, kS, 0)},
        {KRVector(0, 3, 2), false, std::pow(3 * kS - 1, 2) * 2 + 1, KRVector(0, std::sqrt(2.0), 1)},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(box.PointInBox(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
        KRVector nearest;
        EXPECT_NEAR(box.GetPointL2Dist(c.point, &nearest), c.dist2, 1e-12);
        ExpectNear(nearest, c.nearest);
        EXPECT_NEAR(box.GetPointDist(c.point, nullptr), std::sqrt(c.dist2), 1e-12);
    }
    // Just outside the bounding box tolerance, and beyond a turned side inside it.
    EXPECT_FALSE(box.PointInBox(KRVector(0, 0, 1 + 1e-9)));
    // Within the axis-aligned bounds of 1.414, but along b0 it lies at 1.5 * kS = 1.061, beyond
    // the half-extent of 1. The point (1.2, 0, 0) above reaches just 0.849.
    EXPECT_FALSE(box.PointInBox(KRVector(1.2, 0.3, 0)));
}
