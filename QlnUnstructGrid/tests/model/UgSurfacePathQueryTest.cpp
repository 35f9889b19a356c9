// Surface paths through the grid API on the bar of three unit hexahedra
// along x (part 10, scalar 1 = x at every node), with a cutting plane
// lengthwise through the bar at y = 0.5: paths over the part's surface from
// node to node, straight sampled paths over the plane, and the way points
// that make no path.

#include "UgFeatureTestSupport.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgSurfacePathQuery.h"

#include <cmath>
#include <vector>

using namespace qln::ug;
using ugtest::UgBarModel;

namespace {

struct UgPathBar : UgBarModel
{
    UgPathBar()
    {
        // The plane is added before update(), so that its cut and the mapped scalar exist once a
        // test builds a query. As the only plane added here, it is the one ugPlaneItem addresses
        // with index 0.
        qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
        plane->setPoint(qln::Vec3d(1.5, 0.5, 0.5));
        plane->setNormal(qln::Vec3d(0, 1, 0));
        plane->setMapScalarResultId(1);
        model->addCuttingPlane(plane.p());
        // A constructor cannot use ASSERT, so a failed update is reported and the test body still
        // runs.
        EXPECT_TRUE(update());
    }
};

// Builds a hit by hand, without picking. The point should lie on the plane, y = 0.5, as nothing
// here projects it.
HitItem ugPlaneItem(const qln::Vec3d& point)
{
    HitItem item;
    item.setItemType(HitItem::CUTTING_PLANE);
    item.setItemIndex(0);
    item.setStateId(1);
    item.setFrameIndex(0);
    item.setIntersectionPoint(point);
    return item;
}

// Node, point and element are passed separately and have to agree: node 12 goes with (3, 0, 0) and
// element 2, the last hexahedron.
HitItem ugPartNodeItem(size_t node, const qln::Vec3d& point, size_t element)
{
    HitItem item;
    item.setItemType(HitItem::PART);
    item.setStateId(1);
    item.setFrameIndex(0);
    item.setGeometryIndex(0);
    item.setPartId(10);
    item.setItemIndex(0);
    item.setNodeIndex(node);
    item.setElementIndex(element);
    item.setIntersectionPoint(point);
    return item;
}

} // namespace

TEST(UgSurfacePathQuery, PlanePathIsSampledEvenlyPerSegment)
{
    UgPathBar m;
    struct Case
    {
        std::vector<qln::Vec3d> wayPoints;
        size_t perSegment;
    };
    // A path has 100 samples shared among its segments: two way points give one segment of 100,
    // three give two of 50.
    const Case cases[] = {
        {{{0.1, 0.5, 0.2}, {2.9, 0.5, 0.2}}, 100},
        {{{0.1, 0.5, 0.2}, {2.9, 0.5, 0.2}, {2.9, 0.5, 0.8}}, 50},
    };
    for (const Case& c : cases)
    {
        std::vector<HitItem> items;
        for (const qln::Vec3d& p : c.wayPoints) items.push_back(ugPlaneItem(p));
        SurfacePathQuery query(m.model.p(), 0, SurfacePathQuery::NODE, items);
        std::vector<qln::Vec3d> points;
        ASSERT_TRUE(query.generatePath(&points));
        ASSERT_EQ(c.perSegment * (c.wayPoints.size() - 1), points.size());
        for (size_t s = 0; s + 1 < c.wayPoints.size(); ++s)
        {
            const qln::Vec3d& a = c.wayPoints[s];
            const qln::Vec3d& b = c.wayPoints[s + 1];
            for (size_t j = 0; j < c.perSegment; ++j)
            {
                // Dividing by perSegment - 1 puts samples on both ends of a segment: j = 99 of 100
                // gives t = 1. A way point between two segments is therefore sampled twice, as
                // points 49 and 50 in the second case.
                const double t = static_cast<double>(j) / static_cast<double>(c.perSegment - 1);
                const qln::Vec3d expected = a + (b - a) * t;
                const qln::Vec3d& got = points[s * c.perSegment + j];
                EXPECT_NEAR(expected.x(), got.x(), 1e-9) << "segment " << s << " sample " << j;
                EXPECT_NEAR(expected.z(), got.z(), 1e-9) << "segment " << s << " sample " << j;
            }
        }

        // The -1 already in each list shows whether results are appended or replace the content.
        // It also moves every result up by one: sample i is at index i + 1.
        std::vector<double> length = {-1}, values = {-1};
        ASSERT_TRUE(query.getScalarResultValues(1, &length, &values));
        ASSERT_EQ(points.size() + 1, values.size()) << "plane pairs are appended";
        EXPECT_EQ(-1, length[0]);
        EXPECT_NEAR(0.0, length[1], 1e-9);
        // Sample perSegment - 1 sits at index perSegment, and 2.9 - 0.1 = 2.8.
        EXPECT_NEAR(2.8, length[c.perSegment], 1e-9) << "the end of the first segment";
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Scalar 1 is x; the cut's sampling smooths it somewhat.
            EXPECT_NEAR(points[i].x(), values[i + 1], 0.25) << "sample " << i;
            if (i > 0)
            {
                // Not strictly greater, because the doubled sample at a way point adds no length.
                EXPECT_GE(length[i + 1], length[i]) << "sample " << i;
            }
        }
    }
}

TEST(UgSurfacePathQuery, GeneratingTwiceAppendsTwice)
{
    UgPathBar m;
    // The number 5 as point type makes no difference to a path over a plane.
    SurfacePathQuery query(m.model.p(), 0, static_cast<SurfacePathQuery::PointType>(5),
                           {ugPlaneItem({0, 0.5, 0}), ugPlaneItem({3, 0.5, 0})});
    std::vector<qln::Vec3d> points;
    ASSERT_TRUE(query.generatePath(&points));
    ASSERT_TRUE(query.generatePath(&points));
    // generatePath leaves the points it finds in place, so two calls give 2 * 100 and the second
    // path starts at index 100.
    ASSERT_EQ(200u, points.size());
    EXPECT_EQ(points[0], points[100]);
    EXPECT_EQ(points[99], points[199]);
}

TEST(UgSurfacePathQuery, PartPathRunsOverTheSurfaceFromNodeToNode)
{
    UgPathBar m;
    // Node 0 at (0, 0, 0) and node 12 at (3, 0, 0), along a bottom edge.
    for (SurfacePathQuery::PointType type : {SurfacePathQuery::NODE, static_cast<SurfacePathQuery::PointType>(5)})
    {
        SurfacePathQuery query(m.model.p(), 0, type,
                               {ugPartNodeItem(0, {0, 0, 0}, 0), ugPartNodeItem(12, {3, 0, 0}, 2)});
        // Without sampling the number of points follows from the surface path, so only the ends
        // and a minimum of two are checked.
        query.enableSampling(false);
        std::vector<qln::Vec3d> points;
        ASSERT_TRUE(query.generatePath(&points));
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(qln::Vec3d(0, 0, 0), points.front());
        EXPECT_EQ(qln::Vec3d(3, 0, 0), points.back());

        query.enableSampling(true);
        // Needed because generatePath appends: the unsampled points would otherwise be counted
        // among the 100.
        points.clear();
        ASSERT_TRUE(query.generatePath(&points));
        EXPECT_EQ(100u, points.size());
        // The three sevens would survive an append. For parts they must be gone, the opposite of
        // what plane queries do.
        std::vector<double> length = {7, 7, 7}, values;
        ASSERT_TRUE(query.getScalarResultValues(1, &length, &values));
        ASSERT_EQ(length.size(), values.size()) << "part lists are overwritten";
        ASSERT_FALSE(values.empty());
        // The path runs along the x axis from x = 0 and the scalar equals x, so length and value
        // agree at each point, up to 3 at the end.
        for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(length[i], values[i], 1e-5) << "value " << i;
        EXPECT_NEAR(3.0, length.back(), 1e-6);
    }
}

TEST(UgSurfacePathQuery, WayPointsThatMakeNoPath)
{
    UgPathBar m;
    // A marker that every failing call below has to leave alone; the last line of the test checks
    // that it is still the only point.
    std::vector<qln::Vec3d> points = {{9, 9, 9}};

    SurfacePathQuery single(m.model.p(), 0, SurfacePathQuery::NODE, {ugPlaneItem({0, 0.5, 0})});
    EXPECT_FALSE(single.generatePath(&points));

    {
        // The recorder lives in this block only, so the single expected line covers both the
        // construction of the mixed query and its failed call.
        ugtest::UgLogRecorder log("qln.zvl.unstruct", zvl::Logger::LL_WARNING);
        SurfacePathQuery mixed(m.model.p(), 0, SurfacePathQuery::NODE,
                               {ugPlaneItem({0, 0.5, 0}), ugPartNodeItem(12, {3, 0, 0}, 2)});
        EXPECT_FALSE(mixed.generatePath(&points));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ("All items need to be on a part or a cutting plane. Both types cannot be mixed in the same query",
                  log.lines()[0].message);
    }

    // 52 way points leave one sample for each of their 51 segments; 51
    // way points still get two.
    std::vector<HitItem> many;
    for (int i = 0; i < 52; ++i) many.push_back(ugPlaneItem({0.05 * i + 0.1, 0.5, 0.2}));
    // In whole numbers 100 / 51 = 1, too few for a segment that needs both its ends, while 100 /
    // 50 = 2 just suffices.
    SurfacePathQuery crowded(m.model.p(), 0, SurfacePathQuery::NODE, many);
    EXPECT_FALSE(crowded.generatePath(&points));
    std::vector<double> length, values;
    EXPECT_FALSE(crowded.getScalarResultValues(1, &length, &values));
    EXPECT_TRUE(values.empty());
    many.pop_back();
    SurfacePathQuery fiftyOne(m.model.p(), 0, SurfacePathQuery::NODE, many);
    // A separate list, since this call succeeds and would add 100 points to the marker.
    std::vector<qln::Vec3d> fiftyOnePoints;
    EXPECT_TRUE(fiftyOne.generatePath(&fiftyOnePoints));
    EXPECT_EQ(100u, fiftyOnePoints.size()) << "two samples on each of 50 segments";
    EXPECT_EQ((std::vector<qln::Vec3d>{{9, 9, 9}}), points);
}

TEST(UgSurfacePathQuery, UnknownPartOrTypeIsReportedAndMakesNoPath)
{
    UgPathBar m;
    ugtest::ContinueAndRecord recorder;
    HitItem stranger = ugPartNodeItem(12, {3, 0, 0}, 2);
    stranger.setPartId(99);
    // The constructor looks the part up and reports the unknown id. The query object stays usable,
    // but yields neither points nor values.
    SurfacePathQuery query(m.model.p(), 0, SurfacePathQuery::NODE, {ugPartNodeItem(0, {0, 0, 0}, 0), stranger});
    EXPECT_UG_CHECK(recorder, "part", "");
    std::vector<qln::Vec3d> points;
    EXPECT_FALSE(query.generatePath(&points));
    EXPECT_TRUE(points.empty());
    std::vector<double> length, values;
    EXPECT_FALSE(query.getScalarResultValues(1, &length, &values));

    recorder.clear();
    HitItem odd = ugPlaneItem({0, 0.5, 0});
    odd.setItemType(static_cast<HitItem::ItemType>(7));
    SurfacePathQuery oddQuery(m.model.p(), 0, SurfacePathQuery::NODE, {odd, ugPlaneItem({3, 0.5, 0})});
    EXPECT_UG_CHECK(recorder, "Unhandled item type", "");

    recorder.clear();
    // The way points are valid, so the null output arguments alone make the calls below fail, each
    // reported under its own name.
    SurfacePathQuery plane(m.model.p(), 0, SurfacePathQuery::NODE, {ugPlaneItem({0, 0.5, 0}), ugPlaneItem({3, 0.5, 0})});
    EXPECT_FALSE(plane.getScalarResultValues(1, nullptr, &values));
    EXPECT_UG_CHECK(recorder, "length", "");
    EXPECT_FALSE(plane.getScalarResultValues(1, &length, nullptr));
    EXPECT_UG_CHECK(recorder, "results", "");

    recorder.clear();
    SurfacePathQuery none(nullptr, 0, SurfacePathQuery::NODE, {});
    EXPECT_UG_CHECK(recorder, "model", "");
}
