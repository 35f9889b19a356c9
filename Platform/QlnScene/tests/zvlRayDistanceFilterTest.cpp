/*
 * Checks which stretches of a ray count as legal for hits, expressed as ranges of squared distance
 * from the ray's origin. The filter tidies and intersects such ranges, the clipping function
 * derives them from planes, and the ray consults an attached filter before it reports a hit. The
 * ranges are in world units, so the length of the ray's direction must not change them.
 */
#include "zvlRay.h"
#include "zvlRayClipping.h"
#include "zvlRayDistanceFilter.h"

#include <gtest/gtest.h>

#include <limits>

using zvl::RayDistanceRanges;

TEST(RayDistanceFilter, MergesSortsAndDropsEmptyRanges)
{
    zvl::RayDistanceFilter f;
    // The range {4, 3} has its minimum above its maximum and is dropped. {1, 2} and {2, 3} touch
    // at 2 and join to 1..3; {5, 6} and {5.5, 7} overlap and join to 5..7.
    f.setLegalSquaredDistanceRanges({{5, 6}, {1, 2}, {2, 3}, {4, 3}, {5.5, 7}});
    const RayDistanceRanges& r = f.legalSquaredDistanceRanges();
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(1, r[0].minSquaredDistance);
    EXPECT_EQ(3, r[0].maxSquaredDistance);
    EXPECT_EQ(5, r[1].minSquaredDistance);
    EXPECT_EQ(7, r[1].maxSquaredDistance);
    // Both ends of a range are legal; the gap is not.
    for (double d : {1.0, 3.0, 5.0, 7.0})
        EXPECT_TRUE(f.isSquaredDistanceLegal(d)) << d;
    for (double d : {0.5, 4.0, 7.5})
        EXPECT_FALSE(f.isSquaredDistanceLegal(d)) << d;
}

TEST(RayDistanceFilter, IntersectionKeepsTheOverlaps)
{
    zvl::RayDistanceFilter f;
    f.setLegalSquaredDistanceRanges({{0, 2}, {4, 10}});
    // The range 0..2 meets 1..5 in 1..2, while 4..10 meets it in 4..5 and meets 9..20 in 9..10.
    // One input range can thus yield several results.
    zvl::ref<zvl::RayDistanceFilter> g = f.intersectedWithSquaredDistanceRanges({{1, 5}, {9, 20}});
    const RayDistanceRanges& r = g->legalSquaredDistanceRanges();
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(1, r[0].minSquaredDistance);
    EXPECT_EQ(2, r[0].maxSquaredDistance);
    EXPECT_EQ(4, r[1].minSquaredDistance);
    EXPECT_EQ(5, r[1].maxSquaredDistance);
    EXPECT_EQ(9, r[2].minSquaredDistance);
    EXPECT_EQ(10, r[2].maxSquaredDistance);
    // The intersection is returned as a new filter, so the source keeps its own two ranges.
    EXPECT_EQ(2u, f.legalSquaredDistanceRanges().size());
}

TEST(RayClipping, VisibleStretchesOfARayThroughTwoPlanes)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Ray along +x from x = 0 with direction length 2 (t counts half units).
    const zvl::Vec3d origin(0, 0, 0);
    // The planes are met at t = 1 and t = 3. Results in t would give 1 and 9, whereas squared
    // world distances give the 4 and 36 expected below.
    const zvl::Vec3d direction(2, 0, 0);
    // Visible x >= 2 (normal +x) and x <= 6 (normal -x).
    const std::vector<zvl::Plane> planes = {zvl::Plane::fromPointAndNormal(zvl::Vec3d(2, 0, 0), zvl::Vec3d(1, 0, 0)),
                                            zvl::Plane::fromPointAndNormal(zvl::Vec3d(6, 0, 0), zvl::Vec3d(-1, 0, 0))};
    RayDistanceRanges r;
    // With false, a point must be on the visible side of every plane, which leaves x from 2 to 6.
    zvl::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(origin, direction, planes, false, &r);
    ASSERT_EQ(1u, r.size());
    EXPECT_DOUBLE_EQ(4.0, r[0].minSquaredDistance);
    EXPECT_DOUBLE_EQ(36.0, r[0].maxSquaredDistance);
    // Clipped only behind both: visible everywhere but where both clip,
    // which is nowhere on this ray.
    zvl::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(origin, direction, planes, true, &r);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(0.0, r[0].minSquaredDistance);
    EXPECT_EQ(inf, r[0].maxSquaredDistance);
    // Facing away from each other: the union has a gap.
    const std::vector<zvl::Plane> apart = {zvl::Plane::fromPointAndNormal(zvl::Vec3d(6, 0, 0), zvl::Vec3d(1, 0, 0)),
                                           zvl::Plane::fromPointAndNormal(zvl::Vec3d(2, 0, 0), zvl::Vec3d(-1, 0, 0))};
    // Visible is now x <= 2 or x >= 6, so the ranges are 0 to 4 and 36 to infinity.
    zvl::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(origin, direction, apart, true, &r);
    ASSERT_EQ(2u, r.size());
    EXPECT_DOUBLE_EQ(4.0, r[0].maxSquaredDistance);
    EXPECT_DOUBLE_EQ(36.0, r[1].minSquaredDistance);
    EXPECT_EQ(inf, r[1].maxSquaredDistance);
    // No x is both at least 6 and at most 2. The empty result also shows that the output is
    // replaced, since it still held two ranges from the call before.
    zvl::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(origin, direction, apart, false, &r);
    EXPECT_TRUE(r.empty());
    // No planes: the whole ray.
    zvl::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(origin, direction, {}, false, &r);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(inf, r[0].maxSquaredDistance);
}

TEST(RayDistanceFilter, RayHitsOutsideTheLegalRangesAreIgnored)
{
    zvl::Ray ray(zvl::Vec3d(0, 0, 0), zvl::Vec3d(1, 0, 0));
    zvl::ref<zvl::RayDistanceFilter> filter = new zvl::RayDistanceFilter;
    // Squared distances 1 to 9 mean distances 1 to 3. The points at 2 and 4 give 4 and 16, and the
    // segments at 0.5 and 3 give 0.25 and 9, the last one just legal on the upper end.
    filter->setLegalSquaredDistanceRanges({{1.0, 9.0}});
    ray.setDistanceFilter(filter.get());
    double t = 0;
    EXPECT_TRUE(ray.pointIntersect(zvl::Vec3d(2, 0, 0), &t));
    EXPECT_FALSE(ray.pointIntersect(zvl::Vec3d(4, 0, 0), &t));
    EXPECT_FALSE(ray.segmentIntersect(zvl::Vec3d(0.5, -1, 0), zvl::Vec3d(0.5, 1, 0), &t));
    EXPECT_TRUE(ray.segmentIntersect(zvl::Vec3d(3, -1, 0), zvl::Vec3d(3, 1, 0), &t));
    // Copies share the filter.
    const zvl::Ray copy = ray;
    EXPECT_EQ(filter.get(), copy.distanceFilter());
}
