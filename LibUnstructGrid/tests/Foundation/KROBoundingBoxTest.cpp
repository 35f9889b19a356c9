/*
 * Checks the axis-aligned box: growing it from points and boxes, measuring, transforming,
 * numbering corners, and testing it against points, boxes, rays and planes. Many tests start from
 * a reset box, an inverted one that the first point fills and that the query methods treat as
 * empty. The point-adding forms, single, array, pointer and indexed, must agree on the result and
 * on whether the box changed. Misuse is checked twice, with failed assertions throwing and with
 * the continue action on. The dirty flag is followed separately, because box equality ignores it.
 */
#include "EngineTestSupport.h"
#include "EngineTestVector.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

using krtest::ExpectNear;

// A reset box holds this as its minimum and the negative as its maximum. The comparisons are
// exact, and the first test also makes sure that it differs from 1e30.
const double kBoxUnsetR = 1.0000000150474662e30;

// The minimum lies above the maximum, so the first point added becomes both corners. A default box
// would not do as a start: it is valid and already contains the origin.
KRBox ResetBox()
{
    KRBox box;
    box.Reset();
    return box;
}

// Spans 0 to 1 with a corner at the origin, so its centre is (0.5, 0.5, 0.5).
const KRBox kUnit(0, 0, 0, 1, 1, 1);

} // namespace

// The flag follows its own rules: a new or copy-constructed box is dirty, assignment takes the
// flag over, and Reset and SetZero leave it as it is. The copy and its source compare equal
// although their flags differ.
TEST(KRBox, ConstructionResetAndDirtyFlag)
{
    KRBox box;
    EXPECT_TRUE(box.IsValid());
    EXPECT_TRUE(box.IsDirty());
    EXPECT_EQ(box.m_min, KR_ZERO_VEC);
    EXPECT_EQ(box.m_max, KR_ZERO_VEC);

    box.SetDirty(false);
    box.Reset();
    EXPECT_FALSE(box.IsDirty());  // Reset leaves the flag
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(box.m_min, KRVector(kBoxUnsetR, kBoxUnsetR, kBoxUnsetR));
    EXPECT_EQ(box.m_max, KRVector(-kBoxUnsetR, -kBoxUnsetR, -kBoxUnsetR));
    EXPECT_NE(box.m_min.x, 1e30);
    box.SetZero();
    EXPECT_TRUE(box.IsValid());
    EXPECT_FALSE(box.IsDirty());

    // Corners are stored without reordering.
    const KRBox swapped(KRVector(1, 0, 0), KRVector(0, 1, 1));
    EXPECT_FALSE(swapped.IsValid());
    EXPECT_EQ(swapped.m_min, KRVector(1, 0, 0));

    KRBox clean(1, 2, 3, 4, 5, 6);
    clean.SetDirty(false);
    const KRBox copy(clean);
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy, clean);
    KRBox assigned;
    assigned = clean;
    EXPECT_FALSE(assigned.IsDirty());
    EXPECT_EQ(assigned, clean);
    EXPECT_NE(assigned, kUnit);
}

TEST(KRBox, GrowsFromPoints)
{
    struct Case
    {
        std::vector<KRVector> points;
        std::vector<bool> changed;
        KRVector min, max;
    };
    // The list of flags says, point by point, whether Add moved a corner. (-1, 5, 3) after (1, 2,
    // 3) lowers x and raises y; a repeated or inner point changes nothing and gives false.
    const Case cases[] = {
        {{KRVector(1, 2, 3)}, {true}, KRVector(1, 2, 3), KRVector(1, 2, 3)},
        {{KRVector(1, 2, 3), KRVector(1, 2, 3)}, {true, false}, KRVector(1, 2, 3), KRVector(1, 2, 3)},
        {{KRVector(1, 2, 3), KRVector(-1, 5, 3)}, {true, true}, KRVector(-1, 2, 3), KRVector(1, 5, 3)},
        {{KRVector(0, 0, 0), KRVector(2, 2, 2), KRVector(1, 1, 1)},
         {true, true, false},
         KRVector(0, 0, 0),
         KRVector(2, 2, 2)},
    };
    for (Case const& c : cases)
    {
        KRBox box = ResetBox();
        // Cleared so that the check after the loop can show that growing a box does not mark it
        // dirty.
        box.SetDirty(false);
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(box.Add(c.points[i]), c.changed[i]) << i;
        EXPECT_EQ(box.m_min, c.min);
        EXPECT_EQ(box.m_max, c.max);
        EXPECT_FALSE(box.IsDirty());

        // The array and pointer forms give the same box.
        KRVectorArray a;
        for (KRVector const& p : c.points)
            a.AddGrow(p);
        KRBox fromArray = ResetBox();
        EXPECT_TRUE(fromArray.Add(a));
        EXPECT_EQ(fromArray, box);
        KRBox fromPointer = ResetBox();
        EXPECT_TRUE(fromPointer.Add(a.GetDataPtr(), a.GetNumItems()));
        EXPECT_EQ(fromPointer, box);
        // The same points a second time move no corner, so the array form reports false as well.
        EXPECT_FALSE(fromPointer.Add(a.GetDataPtr(), a.GetNumItems()));
    }
}

// An array of points grows a box as the points one by one do, bit for bit,
// for every count (the running bounds work in pairs), with NaN coordinates
// (never taken), zeros of both signs (the first one stays) and from a box
// that already holds points.
TEST(KRBox, ArrayOfPointsGrowsAsThePointsOneByOne)
{
    // Comparisons with NaN are false, so a NaN coordinate moves neither corner. It sits in x alone
    // here; y and z of the same point must still count.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<KRVector> points;
    unsigned int seed = 99;
    for (int i = 0; i < 40; ++i)
    {
        // Unsigned arithmetic wraps on overflow, so the sequence is the same on each run. The
        // remainder from 0 to 2000 becomes a value between -10 and 10.
        seed = seed * 1103515245u + 12345u;
        const double v = static_cast<double>((seed >> 8) % 2001) / 100.0 - 10.0;
        points.push_back(i % 7 == 3 ? KRVector(nan, v, -v) : KRVector(v, 0.5 * v + 1, v * v - 3));
    }
    // Zeros of both signs as the smallest and the largest y, in either order.
    std::vector<KRVector> zeros;
    // y runs 1, -0.0, 0.0 and repeats, so the negative zero is the first to reach the minimum and
    // must stay there when 0.0 follows.
    for (int i = 0; i < 9; ++i)
        zeros.push_back(KRVector(i, i % 3 == 1 ? -0.0 : (i % 3 == 2 ? 0.0 : 1.0), -static_cast<double>(i)));
    std::vector<KRVector> negatives = zeros;
    for (KRVector& z : negatives)
        z.y = z.y == 1.0 ? -1.0 : -z.y;
    // Turning the signs around makes the zeros the largest y, with 0.0 now coming before -0.0.
    // Each list is tried at each length from 0 up, so that both odd and even counts occur.
    for (const std::vector<KRVector>* list : {&points, &zeros, &negatives})
        for (size_t n = 0; n <= list->size(); ++n)
            for (bool bStartFilled : {false, true})
            {
                KRBox expected = ResetBox();
                if (bStartFilled)
                    expected.Add(KRVector(-1, -1, -1));
                // Copied before any point goes in, so both boxes start from the same corners.
                KRBox got = expected;
                bool bChanged = false;
                // Add stands on the left of the ||. The other way round, it would no longer be
                // called once bChanged is true, and the remaining points would be left out.
                for (size_t i = 0; i < n; ++i)
                    bChanged = expected.Add((*list)[i]) || bChanged;
                EXPECT_EQ(bChanged, got.Add(list->data(), static_cast<int>(n))) << n;
                // Compares bits, because == takes 0.0 and -0.0 as equal and would hide which zero
                // was kept.
                EXPECT_EQ(0, std::memcmp(&expected.m_min, &got.m_min, sizeof(KRVector))) << n;
                EXPECT_EQ(0, std::memcmp(&expected.m_max, &got.m_max, sizeof(KRVector))) << n;
            }
}

TEST(KRBox, GrowsFromBoxes)
{
    struct Case
    {
        KRBox start, added;
        bool changed;
        KRBox expected;
    };
    // Adding a reset box must change nothing. Were its corners taken as two points, the unit cube
    // would grow to the unset value in each direction. The last row grows x down to -1 and z up to
    // 3, and leaves y alone.
    const Case cases[] = {
        {ResetBox(), kUnit, true, kUnit},
        {kUnit, ResetBox(), false, kUnit},
        {ResetBox(), ResetBox(), false, ResetBox()},
        {kUnit, KRBox(0.25, 0.25, 0.25, 0.5, 0.5, 0.5), false, kUnit},
        {kUnit, KRBox(-1, 0.5, 0.5, 0.5, 0.5, 3), true, KRBox(-1, 0, 0, 1, 1, 3)},
    };
    for (Case const& c : cases)
    {
        KRBox box(c.start);
        EXPECT_EQ(box.Add(c.added), c.changed);
        EXPECT_EQ(box, c.expected);
    }
}

TEST(KRBox, GrowsFromIndexedPointsAndRejectsBadIndices)
{
    KRVectorArray points;
    points.AddGrow(KRVector(0, 0, 0));
    points.AddGrow(KRVector(5, 5, 5));
    points.AddGrow(KRVector(-1, 2, 1));
    KRIntArray indices;
    indices.AddGrow(2);
    indices.AddGrow(0);

    KRBox box = ResetBox();
    // Uses points 2 and 0, that is (-1, 2, 1) and (0, 0, 0). Point 1 at (5, 5, 5) would show at
    // once if the indices were ignored.
    EXPECT_TRUE(box.Add(points, indices));
    EXPECT_EQ(box, KRBox(-1, 0, 0, 0, 2, 1));
    const int raw[] = {1, 2};
    KRBox raw2 = ResetBox();
    EXPECT_TRUE(raw2.Add(points.GetDataPtr(), raw, 2));
    EXPECT_EQ(raw2, KRBox(-1, 2, 1, 5, 5, 5));

    // With three points 3 is the first index out of range. It goes in after the good calls and
    // serves the first misuse row, whose lambda reads the array when it is called.
    indices.AddGrow(3);
    const int negative[] = {-1};
    struct Misuse
    {
        std::function<void()> call;
        std::string condition;
    };
    // The texts are the asserted conditions as they appear in the reports, so rewording an
    // assertion or renaming its parameters fails here. The pointer form gets no number of points,
    // and its condition covers the lower bound alone.
    const Misuse misuses[] = {
        {[&] { box.Add(points, indices); }, "(aiIndices[i] >= 0) && (aiIndices[i] < aPoints.GetNumItems())"},
        {[&] { box.Add(points.GetDataPtr(), negative, 1); }, "piIndices[i] >= 0"},
        {[&] { box.Add(static_cast<KRVector const*>(nullptr), 2); }, "pPoints"},
        {[&] { box.Add(points.GetDataPtr(), nullptr, 2); }, "piIndices"},
        {[&] { box.GetPointsFromBox(1, 1, 1, nullptr); }, "pNodeArray"},
        {[&] { box.GetPointsFromBox(1, 0, 1, &points); }, "iNumPoints > 0"},
        {[&] { box.GetCornerPoints(nullptr); }, "pCornerPoints"},
    };
    for (Misuse const& m : misuses)
    {
        std::string report = "<no report>";
        try
        {
            m.call();
        }
        catch (std::logic_error const& e)
        {
            report = e.what();
        }
        EXPECT_NE(report.find("Assertion: " + m.condition + "\n"), std::string::npos) << report;
    }

    // Pins a mended fault: under the continue action a bad index is skipped, never read.
    krtest::ContinueOnAssert guard;
    KRBox skipped = ResetBox();
    // The indices are now 2, -7 and 3. Point 2 alone is usable, which is why both corners of the
    // result are (-1, 2, 1). The refused grid call above must have left the points as they were.
    indices.Set(1, -7);
    EXPECT_TRUE(skipped.Add(points, indices));
    EXPECT_EQ(skipped, KRBox(-1, 2, 1, -1, 2, 1));
    EXPECT_FALSE(skipped.Add(points.GetDataPtr(), negative, 1));
    EXPECT_FALSE(skipped.Add(static_cast<KRVector const*>(nullptr), 2));
}

TEST(KRBox, ShapingAndMeasures)
{
    KRBox box;
    box.SetDirty(false);
    // Takes the centre and the full edge lengths, not half-lengths as the oriented box does:
    // centre (1, 2, 3) with (2, 4, 6) spans 0 to 2, 0 to 4 and 0 to 6.
    box.BoxFromPointAndExtent(KRVector(1, 2, 3), KRVector(2, 4, 6));
    EXPECT_EQ(box, KRBox(0, 0, 0, 2, 4, 6));
    EXPECT_EQ(box.Center(), KRVector(1, 2, 3));
    EXPECT_EQ(box.Extent(), KRVector(2, 4, 6));
    EXPECT_EQ(box.LargestExtent(), 6.0);
    EXPECT_EQ(box.LargestExtentAxis(), 2);
    EXPECT_NEAR(box.Radius(), 0.5 * std::sqrt(56.0), 1e-12);

    // Each side moves out by the factor times the edge length. x has length 2 and moves by 1 to -1
    // and 3; z has length 6 and moves by -1.5 to 1.5 and 4.5; a factor of 0 leaves y alone.
    box.ScaleExtent(0.5, 0, -0.25);  // x grows to twice, z shrinks to half
    EXPECT_EQ(box, KRBox(-1, 0, 1.5, 3, 4, 4.5));
    box.Expand(1);
    EXPECT_EQ(box, KRBox(-2, -1, 0.5, 4, 5, 5.5));
    EXPECT_FALSE(box.IsDirty());

    struct AxisCase
    {
        KRVector extent;
        int axis;
    };
    // Ties are settled by rule: x wins over y, and z wins over both. So (2, 2, 1) gives 0, while
    // (1, 2, 2) and (2, 1, 2) give 2, as does a box without size.
    const AxisCase axes[] = {
        {KRVector(2, 2, 1), 0}, {KRVector(1, 2, 2), 2}, {KRVector(2, 2, 2), 2}, {KRVector(1, 3, 2), 1},
        {KRVector(3, 1, 2), 0}, {KRVector(2, 1, 2), 2}, {KRVector(0, 0, 0), 2},
    };
    for (AxisCase const& c : axes)
    {
        KRBox b(KR_ZERO_VEC, c.extent);
        EXPECT_EQ(b.LargestExtentAxis(), c.axis) << c.extent.x << "," << c.extent.y << "," << c.extent.z;
    }
}

TEST(KRBox, TransformsCornersAndHandlesResetBox)
{
    KRMatrix4 m;
    m.LoadIdentity();
    KRBox reset = ResetBox();
    reset.SetDirty(false);
    // A reset box has no corners to transform: it stays reset and its flag stays clear. A valid
    // box is marked dirty even by the identity, as the next block shows.
    reset.Transform(m);
    EXPECT_EQ(reset, ResetBox());
    EXPECT_FALSE(reset.IsDirty());

    KRBox box(1, 2, 3, 4, 5, 6);
    box.SetDirty(false);
    box.Transform(m);
    EXPECT_EQ(box, KRBox(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(box.IsDirty());

    // A quarter turn about z: x' = -y, y' = x.
    KRMatrix4 rot;
    rot.LoadIdentity();
    rot.RotateAxisAngle(0, 0, 1, std::acos(-1.0) / 2);
    rot.Translate(10, 0, 0);
    // The turn comes first, then the shift: y from 2 to 5 becomes x from -5 to -2 and then 5 to 8,
    // and x from 1 to 4 becomes y.
    box.Transform(rot);
    ExpectNear(box.m_min, KRVector(5, 1, 3));
    ExpectNear(box.m_max, KRVector(8, 4, 6));

    // A 45 degree turn grows the box around the rotated square.
    KRBox square(-1, -1, 0, 1, 1, 0);
    KRMatrix4 rot45;
    rot45.LoadIdentity();
    rot45.RotateAxisAngle(0, 0, 1, std::acos(-1.0) / 4);
    // The result bounds the turned corners, so it can grow and a turn back does not undo it. The
    // corner (1, 1) lands on (0, sqrt(2)); turning the new box back by 45 degrees would give 2,
    // not 1.
    square.Transform(rot45);
    ExpectNear(square.m_min, KRVector(-std::sqrt(2.0), -std::sqrt(2.0), 0));
    ExpectNear(square.m_max, KRVector(std::sqrt(2.0), std::sqrt(2.0), 0));
}

// The box has two corner numberings. GetCornerPoints goes round the low z face and then the high
// one, with the minimum at 0 and the maximum at 6. GetFaceSet has the minimum at 3 and the maximum
// at 5, as in the oriented box. Indices from one must not be used with points from the other.
TEST(KRBox, CornerNumberingsAndFaceSet)
{
    const KRBox box(0, 0, 0, 1, 2, 3);
    KRVector corners[8];
    box.GetCornerPoints(corners);
    const KRVector expectedCorners[8] = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 2, 0), KRVector(0, 2, 0),
                                         KRVector(0, 0, 3), KRVector(1, 0, 3), KRVector(1, 2, 3), KRVector(0, 2, 3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expectedCorners[i]) << i;

    int indices[24];
    KRVector normals[6];
    box.GetFaceSet(corners, indices, normals);
    const KRVector expectedFaceSet[8] = {KRVector(0, 0, 3), KRVector(1, 0, 3), KRVector(1, 0, 0), KRVector(0, 0, 0),
                                         KRVector(0, 2, 3), KRVector(1, 2, 3), KRVector(1, 2, 0), KRVector(0, 2, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expectedFaceSet[i]) << i;
    // Four corners for each side in the order -y, +y, +z, -z, -x, +x. The sides match those of the
    // oriented box, but sides 3 and 4 start at another corner.
    const int expectedIndices[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(indices[i], expectedIndices[i]) << i;
    // Each face lies on the plane its normal names and winds counter-clockwise seen from outside.
    for (int f = 0; f < 6; ++f)
    {
        KRVector const& p0 = corners[indices[4 * f]];
        KRVector const& p1 = corners[indices[4 * f + 1]];
        KRVector const& p2 = corners[indices[4 * f + 2]];
        // ^ is the cross product and * the dot product. For face 0 the edges (0, 0, -3) and (1, 0,
        // -3) give (0, -3, 0), which points along -y and so outwards.
        const KRVector n = (p1 - p0) ^ (p2 - p0);
        EXPECT_GT(n * normals[f], 0.0) << f;
        EXPECT_EQ(normals[f].Length(), 1.0);
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ((corners[indices[4 * f + k]] - p0) * normals[f], 0.0) << f;
        EXPECT_GT((p0 - box.Center()) * normals[f], 0.0) << f;
    }
    box.GetFaceSet(corners, nullptr, nullptr);
    EXPECT_THROW(box.GetFaceSet(nullptr, indices, normals), std::logic_error);
    EXPECT_THROW(box.GetCornerPoints(nullptr), std::logic_error);
}

TEST(KRBox, PointAndBoxTests)
{
    struct PointCase
    {
        KRVector point;
        double tol;
        bool inside;
    };
    // The tolerance widens the box on each side: x = 1.1 is inside with 0.2, but z = 1.5 is
    // outside with 0.4, since the limit is then 1.4.
    const PointCase points[] = {
        {KRVector(0.5, 0.5, 0.5), 0, true},  {KRVector(1, 0.5, 0.5), 0, true},   {KRVector(0, 0, 0), 0, true},
        {KRVector(1.1, 0.5, 0.5), 0, false}, {KRVector(1.1, 0.5, 0.5), 0.2, true}, {KRVector(0.5, -0.1, 0.5), 0, false},
        {KRVector(0.5, 0.5, 1.5), 0.4, false},
    };
    for (PointCase const& c : points)
        EXPECT_EQ(kUnit.PointInBox(c.point, c.tol), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_FALSE(ResetBox().PointInBox(KR_ZERO_VEC, 0.0));

    struct BoxCase
    {
        KRBox other;
        bool intersects;
    };
    // Boxes that share just a face or a corner count as intersecting. A reset box intersects
    // nothing, not even another reset box.
    const BoxCase boxes[] = {
        {KRBox(0.5, 0.5, 0.5, 2, 2, 2), true}, {KRBox(1, 0, 0, 2, 1, 1), true},   {KRBox(1, 1, 1, 2, 2, 2), true},
        {KRBox(-1, -1, -1, 2, 2, 2), true},    {KRBox(1.01, 0, 0, 2, 1, 1), false}, {KRBox(0, 0, -2, 1, 1, -0.5), false},
        {ResetBox(), false},
    };
    for (BoxCase const& c : boxes)
    {
        EXPECT_EQ(kUnit.BoxIntersect(c.other), c.intersects);
        EXPECT_EQ(c.other.BoxIntersect(kUnit), c.intersects);
    }
    EXPECT_FALSE(ResetBox().BoxIntersect(ResetBox()));
}

TEST(KRBox, RayIntersectionByQuadrants)
{
    struct Case
    {
        KRVector origin, dir;
        bool hit;
        double t;
        KRVector point;
    };
    // The ray enters where the last axis comes into range. From (-1, -2) along (1, 1), x gets
    // there at 1 and y at 2, so t = 2 at (1, 0), just on the edge. From y = -3 it takes 3, when x
    // is already 2: a miss. A ray from inside gives t = 0 and its own origin, whereas the oriented
    // box gives the exit.
    const Case cases[] = {
        {KRVector(0.5, 0.5, 0.5), KRVector(1, 0, 0), true, 0, KRVector(0.5, 0.5, 0.5)},  // from inside
        {KRVector(-1, 0.5, 0.5), KRVector(1, 0, 0), true, 1, KRVector(0, 0.5, 0.5)},
        {KRVector(-1, 0.5, 0.5), KRVector(2, 0, 0), true, 0.5, KRVector(0, 0.5, 0.5)},  // a parameter, not a distance
        {KRVector(-1, 0.5, 0.5), KRVector(-1, 0, 0), false, 0, KR_ZERO_VEC},           // pointing away
        {KRVector(-1, 2, 0.5), KRVector(1, 0, 0), false, 0, KR_ZERO_VEC},  // zero direction outside the y slab
        {KRVector(-1, -1, 0.5), KRVector(1, 1, 0), true, 1, KRVector(0, 0, 0.5)},  // through an edge
        {KRVector(-1, -2, 0.5), KRVector(1, 1, 0), true, 2, KRVector(1, 0, 0.5)},
        {KRVector(-1, -3, 0.5), KRVector(1, 1, 0), false, 0, KR_ZERO_VEC},
        {KRVector(2, 2, 2), KRVector(-1, -1, -1), true, 1, KRVector(1, 1, 1)},
        {KRVector(0.5, 0.5, 3), KRVector(0, 0, -1), true, 2, KRVector(0.5, 0.5, 1)},
    };
    for (Case const& c : cases)
    {
        // Unlike the oriented box, which writes an unset value to t on a miss, this one leaves
        // both outputs alone, so a caller must look at the result before using them.
        double t = -99;
        KRVector hit(-99, -99, -99);
        EXPECT_EQ(kUnit.RayIntersect(c.origin, c.dir, &t, &hit), c.hit) << c.origin.x << "," << c.origin.y;
        if (c.hit)
        {
            EXPECT_NEAR(t, c.t, 1e-12);
            ExpectNear(hit, c.point);
        }
        else
        {
            EXPECT_EQ(t, -99);  // nothing written on a miss
            EXPECT_EQ(hit, KRVector(-99, -99, -99));
        }
        EXPECT_EQ(kUnit.RayIntersect(c.origin, c.dir, nullptr, nullptr), c.hit);
        EXPECT_FALSE(ResetBox().RayIntersect(c.origin, c.dir, &t, &hit));
    }
}

TEST(KRBox, ClosestCornerAndDistance)
{
    KRVector corner;
    // Equidistant from face-set corners 0 (0, 0, 1) and 1 (1, 0, 1): the lower wins.
    EXPECT_EQ(kUnit.FindClosestNode(KRVector(0.5, -1, 1), &corner), 1.25);
    EXPECT_EQ(corner, KRVector(0, 0, 1));
    // Distances are squared: (2, 2, -1) is 1 away from (1, 1, 0) on each axis, which makes 3. The
    // corners are those of GetFaceSet, and that order decides ties.
    EXPECT_EQ(kUnit.FindClosestNode(KRVector(2, 2, -1), &corner), 3.0);
    EXPECT_EQ(corner, KRVector(1, 1, 0));
    EXPECT_NEAR(kUnit.FindClosestNode(KRVector(0.1, 0.9, 0.1), nullptr), 0.03, 1e-15);

    struct Case
    {
        KRVector point;
        double dist2;
        KRVector nearest;
    };
    // The nearest point is the given one with each coordinate limited to the box. (2, 3, -2)
    // becomes (1, 1, 0), which is 1 + 4 + 4 = 9 squared and 3 from GetPointDist. A point inside is
    // its own nearest.
    const Case cases[] = {
        {KRVector(0.25, 0.5, 0.75), 0, KRVector(0.25, 0.5, 0.75)},
        {KRVector(3, 0.5, 0.5), 4, KRVector(1, 0.5, 0.5)},
        {KRVector(-1, -1, 0.5), 2, KRVector(0, 0, 0.5)},
        {KRVector(2, 3, -2), 1 + 4 + 4, KRVector(1, 1, 0)},
    };
    for (Case const& c : cases)
    {
        KRVector nearest;
        EXPECT_NEAR(kUnit.GetPointL2Dist(c.point, &nearest), c.dist2, 1e-12);
        ExpectNear(nearest, c.nearest);
        EXPECT_NEAR(kUnit.GetPointDist(c.point, nullptr), std::sqrt(c.dist2), 1e-12);
    }
}

TEST(KRBox, PlaneDistanceRange)
{
    const KRBox box(0, 0, 0, 2, 2, 2);
    // The plane's last number is added: the distance is z - 1, which runs from -1 to 1 for z from
    // 0 to 2. The plane sets tested further below subtract theirs.
    KRRealRange r = box.PlaneMinMaxDist(KRPlane(0, 0, 1, -1));
    EXPECT_EQ(r, KRRealRange(-1, 1));
    r = box.PlaneMinMaxDist(KRPlane(1, 1, 0, 0));  // normal scaled by the plane's own GetDistance
    EXPECT_NEAR(r.min, 0.0, 1e-12);
    // The farthest corner has x + y = 4, divided by the length sqrt(2) of the normal.
    EXPECT_NEAR(r.max, 4 / std::sqrt(2.0), 1e-12);

    KRRealRange invalid;
    invalid.SetInvalid();
    EXPECT_EQ(box.PlaneMinMaxDist(KRPlane()), invalid);  // zero normal: every corner undefined
    EXPECT_EQ(ResetBox().PlaneMinMaxDist(KRPlane(0, 0, 1, 0)), invalid);
}

// -1 means outside at least one plane, 1 not outside any. The full test also looks for parts of
// the box beyond a plane and then gives 0. So a quick 1 does not mean inside: the box from -1 to 1
// gives 1 quickly and 0 in full.
TEST(KRBox, PlaneSetClassification)
{
    // Inner side a·x + b·y + c·z - w >= 0.
    const KRVector4 slab[2] = {KRVector4(1, 0, 0, 0), KRVector4(-1, 0, 0, -3)};  // 0 <= x <= 3
    struct Case
    {
        KRBox box;
        int quick, full;
    };
    const Case cases[] = {
        {KRBox(1, 0, 0, 2, 1, 1), 1, 1},      {KRBox(0, 0, 0, 3, 1, 1), 1, 1},  // touching planes is inside
        {KRBox(-1, 0, 0, 1, 1, 1), 1, 0},     {KRBox(2, 0, 0, 4, 1, 1), 1, 0},
        {KRBox(-1, 0, 0, 4, 1, 1), 1, 0},     {KRBox(4, 0, 0, 5, 1, 1), -1, -1},
        {KRBox(-2, 0, 0, -0.5, 1, 1), -1, -1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.box.PlanesBoxIntersect(slab, 2, false), c.quick) << c.box.m_min.x;
        EXPECT_EQ(c.box.PlanesBoxIntersect(slab, 2, true), c.full) << c.box.m_min.x;
    }
    EXPECT_EQ(ResetBox().PlanesBoxIntersect(slab, 2, true), -1);
    EXPECT_THROW(kUnit.PlanesBoxIntersect(slab, 0, true), std::logic_error);
    EXPECT_THROW(kUnit.PlanesBoxIntersect(nullptr, 2, true), std::logic_error);
}

TEST(KRBox, PlaneSetCornerExactlyOnPlaneIsInside)
{
    // 0.1·0.1 + 0.2·0.3 equals 0.07 in doubles, so the leading corner
    // (0.1, 0.3, 0) lies on the plane; subtracting w first would leave a
    // rounding residue below zero and call the box outside.
    const KRVector4 plane(0.1, 0.2, 0.0, 0.07);
    const KRBox box(0, 0, 0, 0.1, 0.3, 1);
    EXPECT_EQ(box.PlanesBoxIntersect(&plane, 1, false), 1);
    // The opposite corner (0, 0, 0) gives 0, below 0.07, so the box reaches across the plane and
    // the full test answers 0.
    EXPECT_EQ(box.PlanesBoxIntersect(&plane, 1, true), 0);
}

TEST(KRBox, PointGridRunsXFastest)
{
    const KRBox box(0, 0, 0, 2, 4, 6);
    KRVectorArray grid;
    // Point (i, j, l) has index i + 3 * (j + 2 * l): i = 1, j = 0, l = 1 gives 7, which is (1, 0,
    // 6).
    box.GetPointsFromBox(3, 2, 2, &grid);
    ASSERT_EQ(grid.GetNumItems(), 12);
    EXPECT_EQ(grid.GetNumAllocated(), 12);
    const KRVector expected[12] = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(2, 0, 0), KRVector(0, 4, 0),
                                   KRVector(1, 4, 0), KRVector(2, 4, 0), KRVector(0, 0, 6), KRVector(1, 0, 6),
                                   KRVector(2, 0, 6), KRVector(0, 4, 6), KRVector(1, 4, 6), KRVector(2, 4, 6)};
    for (int i = 0; i < 12; ++i)
        ExpectNear(grid[i], expected[i]);

    // One point along an axis sits at the centre; a reversed box gives the same grid.
    KRBox reversed(KRVector(2, 4, 6), KR_ZERO_VEC);
    // The array is used again and must end up with just the 2 new points.
    reversed.GetPointsFromBox(1, 1, 2, &grid);
    ASSERT_EQ(grid.GetNumItems(), 2);
    ExpectNear(grid[0], KRVector(1, 2, 0));
    ExpectNear(grid[1], KRVector(1, 2, 6));

    EXPECT_THROW(box.GetPointsFromBox(2, 2, 2, nullptr), std::logic_error);
    EXPECT_THROW(box.GetPointsFromBox(0, 2, 2, &grid), std::logic_error);
    // Pins a mended fault: two negative counts or a product beyond int must not pass the count check.
    EXPECT_THROW(box.GetPointsFromBox(-1, -2, 1, &grid), std::logic_error);
    // Here each count is fine but the product is 10^15, too large for an int.
    EXPECT_THROW(box.GetPointsFromBox(100000, 100000, 100000, &grid), std::logic_error);
}
