/*
 * Checks rectangle picks on a geometry model, both as a list of parts and as the items, vertices
 * and polyline segments hit within each part. Most tests build the same small scene, seen through
 * a view that maps pixels one to one to world units, so expected results can be worked out from
 * the coordinates. Further tests vary clip planes, part and model matrices, the intersectable
 * setting, changes between picks, and bad input. Expected lists are compared in order, and parts
 * come back in the order they were added to the model.
 */
#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartHitItems.h"
#include "qlnGeoPartSettings.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlClipPlaneSet.h"

#include <functional>
#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoRegionPick : public geotest::GeoTest
{
};

// Pixel (x, y) is world (x, y).
PtrRef<vis::View> regionPixelView()
{
    PtrRef<vis::View> view = new vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    // The projection spans the same 100 by 100 as the viewport, which gives the scale of one; a
    // change to either must be made to both, or the regions in the tests no longer fit the
    // geometry.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -50.0, 50.0);
    return view;
}

Mat4d regionTranslation(double x, double y)
{
    // Relies on a new matrix being the identity, so only the fourth column, which holds the
    // translation, needs setting.
    Mat4d m;
    m.setRowCol(0, 3, x);
    m.setRowCol(1, 3, y);
    return m;
}

// Scene whose parts are far enough apart that a region can address one of them alone. Members are
// initialized in the order they are declared, so the model and the parts exist before the
// constructor body adds them.
struct RegionScene
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // A: a square of two triangles at 10..20; B: a large triangle; C: a
    // polyline of three segments along y = 80; D: two points.
    PtrRef<Part> a = new Part(new DataIndexedTriangles(
        {Vec3d(10, 10, 0), Vec3d(20, 10, 0), Vec3d(20, 20, 0), Vec3d(10, 20, 0)}, {0, 1, 2, 0, 2, 3}));
    // The sloping edge lies on x + y = 100, which tells whether a region is inside the triangle,
    // crosses the edge or misses it.
    PtrRef<Part> b = new Part(new DataIndexedTriangles({Vec3d(40, 10, 0), Vec3d(90, 10, 0), Vec3d(40, 60, 0)}, {0, 1, 2}));
    PtrRef<Part> c = new Part(new DataIndexedPolylines(
        {Vec3d(10, 80, 0), Vec3d(30, 80, 0), Vec3d(50, 80, 0), Vec3d(70, 80, 0)}, {{0, 1, 2, 3}}));
    PtrRef<Part> d = new Part(new DataPoints({Vec3d(80, 85, 0), Vec3d(90, 90, 0)}));
    PtrRef<vis::View> view = regionPixelView();

    RegionScene()
    {
        // The order a, b, c, d is also the order in the expected lists of the tests.
        for (Part* p : {a.p(), b.p(), c.p(), d.p()}) model->addPart(p);
    }
    // Picks the region from (x, y) to (x + w, y + h) and returns plain pointers that compare
    // directly with expected lists. On the way it checks that the returned flag is true exactly
    // when some part was found.
    std::vector<Part*> parts(int x, int y, unsigned int w, unsigned int h, bool partial)
    {
        std::vector<PtrRef<Part>> out;
        const bool bAny = model->regionIntersect(x, y, w, h, *view, partial, &out);
        EXPECT_EQ(!out.empty(), bAny);
        std::vector<Part*> plain;
        for (const PtrRef<Part>& p : out) plain.push_back(p.p());
        return plain;
    }
};

TEST_F(GeoRegionPick, PartsSelectedWhollyOrPartly)
{
    RegionScene s;
    struct RegionCase
    {
        const char* what;
        int x, y;
        unsigned int w, h;
        std::vector<Part*> whole, partial;
    };
    // Regions are x, y, width and height. The one at 60, 30 of size 10 has corner sums from 90 to
    // 110, so the sloping edge x + y = 100 passes through it though no vertex is inside. The one
    // at 50, 20 of size 5 reaches a sum of 80 at most, so it touches neither edge nor vertex and
    // the part pick finds nothing, even in partial mode.
    const RegionCase cases[] = {
        {"around the square", 5, 5, 20, 20, {s.a.p()}, {s.a.p()}},
        {"over the square's right edge", 15, 5, 10, 20, {}, {s.a.p()}},
        {"inside the large triangle", 50, 20, 5, 5, {}, {}},
        {"over the polyline's middle segment", 35, 75, 10, 10, {}, {s.c.p()}},
        {"around polyline and points", 0, 70, 100, 25, {s.c.p(), s.d.p()}, {s.c.p(), s.d.p()}},
        {"over one point", 78, 83, 4, 4, {}, {s.d.p()}},
        {"over the large triangle's edge only", 60, 30, 10, 10, {}, {s.b.p()}},
        {"empty corner", 95, 0, 5, 5, {}, {}},
    };
    for (const RegionCase& k : cases)
    {
        EXPECT_EQ(k.whole, s.parts(k.x, k.y, k.w, k.h, false)) << k.what;
        EXPECT_EQ(k.partial, s.parts(k.x, k.y, k.w, k.h, true)) << k.what;
    }
}

TEST_F(GeoRegionPick, ItemsOfTheSelectedParts)
{
    RegionScene s;
    std::vector<PartHitItems> items;
    // One vertex of the square, (20, 10), used by both triangles.
    ASSERT_TRUE(s.model->regionIntersectPartItems(18, 8, 4, 4, *s.view, true, &items));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(s.a.p(), items[0].part());
    EXPECT_EQ((std::vector<size_t>{0}), items[0].itemIndexArr()) << "only triangle 0 uses vertex 1";
    // The region covers 18..22 by 8..12, so of the four vertices only number 1 is inside.
    EXPECT_EQ((std::vector<size_t>{1}), items[0].vertexIndexArr());

    items.clear();
    // Triangle 0 has just one of its corners inside, so with partial off there is no item to
    // report and the call returns false.
    EXPECT_FALSE(s.model->regionIntersectPartItems(18, 8, 4, 4, *s.view, false, &items));

    // Inside the large triangle: found by the corner rays alone.
    ASSERT_TRUE(s.model->regionIntersectPartItems(50, 20, 5, 5, *s.view, true, &items));
    // The part pick of the same region in the table above finds nothing; the item pick differs
    // because it also sends rays through the region's corners.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(s.b.p(), items[0].part());
    EXPECT_EQ((std::vector<size_t>{0}), items[0].itemIndexArr()) << "four corner hits, one item";
    EXPECT_TRUE(items[0].vertexIndexArr().empty());

    items.clear();
    ASSERT_TRUE(s.model->regionIntersectPartItems(35, 75, 10, 10, *s.view, true, &items));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ((std::vector<size_t>{0}), items[0].itemIndexArr());
    // The region covers x 35..45 and the segment runs from x 30 to x 50, so it is found by
    // crossing the region, without any vertex inside.
    EXPECT_EQ((std::vector<size_t>{1}), items[0].polylineSubIndexArr()) << "the middle segment";

    items.clear();
    ASSERT_TRUE(s.model->regionIntersectPartItems(0, 70, 100, 25, *s.view, false, &items));
    ASSERT_EQ(2u, items.size());
    // A polyline selected as a whole carries the undefined value in place of a segment index, so
    // code reading this array must test for it before using it as an index.
    EXPECT_EQ((std::vector<size_t>{UNDEFINED_SIZE_T}), items[0].polylineSubIndexArr()) << "the whole polyline";
    EXPECT_EQ((std::vector<size_t>{0, 1}), items[1].itemIndexArr());
}

// Fan triangle i has the corners 0, i + 1 and i + 2: a region over one
// vertex gives the triangles that use it.
TEST_F(GeoRegionPick, FanTrianglesAreTheOnesUsingTheVerticesInside)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> fan =
        new Part(new DataTriangleFan({Vec3d(10, 10, 0), Vec3d(30, 10, 0), Vec3d(30, 30, 0), Vec3d(10, 30, 0)}));
    model->addPart(fan.p());
    PtrRef<vis::View> view = regionPixelView();
    struct FanCase
    {
        const char* what;
        int x, y;
        std::vector<size_t> items, vertices;
    };
    // Each region is 4 by 4 around one vertex: 28, 8 covers 28..32 by 8..12 and so holds only (30,
    // 10). Triangle 0 is 0, 1, 2 and triangle 1 is 0, 2, 3, which makes vertices 0 and 2 the
    // shared ones.
    const FanCase cases[] = {
        {"vertex 1, of triangle 0 only", 28, 8, {0}, {1}},
        {"vertex 3, of triangle 1 only", 8, 28, {1}, {3}},
        {"vertex 2, of both", 28, 28, {0, 1}, {2}},
        {"vertex 0, the centre of both", 8, 8, {0, 1}, {0}},
    };
    for (const FanCase& k : cases)
    {
        std::vector<PartHitItems> items;
        ASSERT_TRUE(model->regionIntersectPartItems(k.x, k.y, 4, 4, *view, true, &items)) << k.what;
        ASSERT_EQ(1u, items.size()) << k.what;
        EXPECT_EQ(fan.p(), items[0].part()) << k.what;
        EXPECT_EQ(k.items, items[0].itemIndexArr()) << k.what;
        EXPECT_EQ(k.vertices, items[0].vertexIndexArr()) << k.what;
    }
}

TEST_F(GeoRegionPick, ClipPlanesHideWhatTheyCut)
{
    RegionScene s;
    zvl::ref<zvl::ClipPlaneSet> planes = new zvl::ClipPlaneSet;
    planes->addPlane(zvl::Plane(-1, 0, 0, 15));  // keeps x <= 15; a vertex on it is visible
    s.view->setClipPlanes(planes.p());
    EXPECT_EQ((std::vector<Part*>{s.a.p()}), s.parts(5, 5, 20, 20, true));
    EXPECT_EQ((std::vector<Part*>{}), s.parts(5, 5, 20, 20, false)) << "half the square is cut away";
    // Without the plane this region would take the triangle, the polyline and the points; the
    // parts of them inside it all have x of 35 or more.
    EXPECT_EQ((std::vector<Part*>{}), s.parts(35, 0, 65, 100, true)) << "right of the plane";

    planes->removeAllPlanes();
    planes->addPlane(zvl::Plane(-1, 0, 0, 10));  // exactly through the square's left vertices
    // The left vertices give -10 + 10 = 0, exactly on the plane, and zero still counts as visible.
    EXPECT_EQ((std::vector<Part*>{s.a.p()}), s.parts(5, 5, 20, 20, true));
}

TEST_F(GeoRegionPick, PartMatricesMoveTheSelectionAndTheModelMatrixDoesNot)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> points = new Part(new DataPoints({Vec3d(0, 0, 0), Vec3d(2, 2, 0)}));
    points->setTransformation(regionTranslation(50, 50));
    model->addPart(points.p());
    model->setTransformation(regionTranslation(20, 0));
    PtrRef<vis::View> view = regionPixelView();
    std::vector<PartHitItems> items;
    // The part matrix puts the points at (50, 50) and (52, 52); the region ends at 51, so only
    // item 0 is inside.
    ASSERT_TRUE(model->regionIntersectPartItems(49, 49, 2, 2, *view, true, &items));
    EXPECT_EQ((std::vector<size_t>{0}), items[0].itemIndexArr());
    std::vector<PtrRef<Part>> parts;
    EXPECT_FALSE(model->regionIntersect(0, 0, 5, 5, *view, true, &parts)) << "not where the data lies";
    // Were the model matrix applied as well, the points would be at (70, 50) and (72, 52), both
    // inside this region.
    EXPECT_FALSE(model->regionIntersect(69, 49, 5, 5, *view, true, &parts)) << "the model matrix does not count";
}

TEST_F(GeoRegionPick, NotIntersectablePartsAreNeverSelected)
{
    RegionScene s;
    s.a->settings()->setIntersectable(false);
    // The region encloses the whole square and reaches no other part, so an empty list can only
    // come from the setting.
    EXPECT_EQ((std::vector<Part*>{}), s.parts(0, 0, 30, 30, true));
    std::vector<PartHitItems> items;
    EXPECT_FALSE(s.model->regionIntersectPartItems(0, 0, 30, 30, *s.view, true, &items));
}

// The model keeps the parts' boxes from one pick to the next; every kind of
// change between two picks must still show in both pick forms.
TEST_F(GeoRegionPick, PicksFollowEveryChangeBetweenThem)
{
    RegionScene s;
    // Lies within 12..18, inside the picked area. Part e uses this data from the start, and the
    // step "other data" gives the same object to part a, so in the last step two parts share it
    // and both must be reported.
    PtrRef<DataIndexedTriangles> square = new DataIndexedTriangles(
        {Vec3d(12, 12, 0), Vec3d(18, 12, 0), Vec3d(18, 18, 0)}, {0, 1, 2});
    PtrRef<Part> e = new Part(square.p());
    // The same square as the region 5, 5, 20, 20, so both pick forms must give the same parts.
    const std::vector<Vec2f> outline = {Vec2f(5, 5), Vec2f(25, 5), Vec2f(25, 25), Vec2f(5, 25)};
    struct ChangeStep
    {
        const char* what;
        std::function<void()> change;
        std::vector<Part*> picked;
    };
    // The steps build on each other and can't be reordered: each starts from the state the one
    // before it left. The last expects e before a, since a removed part that is added again goes
    // to the end.
    const ChangeStep steps[] = {
        {"as built", [] {}, {s.a.p()}},
        {"not intersectable", [&] { s.a->settings()->setIntersectable(false); }, {}},
        {"intersectable again", [&] { s.a->settings()->setIntersectable(true); }, {s.a.p()}},
        {"moved away", [&] { s.a->setTransformation(regionTranslation(0, 30)); }, {}},
        {"moved back", [&] { s.a->setTransformation(Mat4d()); }, {s.a.p()}},
        {"vertices moved away",
         [&] {
             static_cast<DataIndexedTriangles*>(s.a->data())
                 ->setVertices({Vec3d(60, 60, 0), Vec3d(70, 60, 0), Vec3d(70, 70, 0), Vec3d(60, 70, 0)});
         },
         {}},
        {"other data", [&] { s.a->setData(square.p()); }, {s.a.p()}},
        {"removed", [&] { s.model->removePart(s.a.p()); }, {}},
        {"another part added", [&] { s.model->addPart(e.p()); }, {e.p()}},
        {"added again", [&] { s.model->addPart(s.a.p()); }, {e.p(), s.a.p()}},
    };
    for (const ChangeStep& step : steps)
    {
        step.change();
        EXPECT_EQ(step.picked, s.parts(5, 5, 20, 20, true)) << step.what;
        std::vector<PtrRef<Part>> byOutline;
        const bool bAny = s.model->polygonIntersect(outline, *s.view, true, &byOutline);
        EXPECT_EQ(!byOutline.empty(), bAny) << step.what;
        std::vector<Part*> plain;
        for (const PtrRef<Part>& p : byOutline) plain.push_back(p.p());
        EXPECT_EQ(step.picked, plain) << step.what << " (outline)";
    }
}

// Mended: indices past the vertex array were read; such corners and ends
// now count as outside.
TEST_F(GeoRegionPick, IndicesPastTheVerticesCountAsOutside)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> triangles = new Part(new DataIndexedTriangles(
        {Vec3d(10, 10, 0), Vec3d(20, 10, 0), Vec3d(20, 20, 0)}, {0, 1, 2, 0, 1, 900}));
    PtrRef<Part> lines = new Part(new DataIndexedPolylines({Vec3d(10, 50, 0), Vec3d(20, 50, 0)}, {{0, 1}, {0, 700}}));
    model->addPart(triangles.p());
    model->addPart(lines.p());
    PtrRef<vis::View> view = regionPixelView();
    std::vector<PartHitItems> items;
    // Must come before the picks: the fixture makes failed assertions throw, which would end the
    // test early. Its destructor restores throwing.
    geotest::ContinueOnAssert keepGoing;  // the display model may refuse the forged indices
    EXPECT_TRUE(model->regionIntersectPartItems(0, 0, 30, 60, *view, false, &items));
    ASSERT_EQ(2u, items.size());
    // Partial is off, so an item needs all of its corners inside. Triangle 1 and polyline 1 have
    // valid first corners within the region and drop out only through indices 900 and 700.
    EXPECT_EQ((std::vector<size_t>{0}), items[0].itemIndexArr());
    EXPECT_EQ((std::vector<size_t>{0}), items[1].itemIndexArr());
}

TEST_F(GeoRegionPick, AnEmptyRegionIsRefused)
{
    RegionScene s;
    std::vector<PtrRef<Part>> parts;
    // A width of zero fails an assertion rather than giving an empty result.
    geotest::expectAssert([&] { static_cast<void>(s.model->regionIntersect(0, 0, 0, 10, *s.view, true, &parts)); },
                          "width > 0 && height > 0", "Region must have both width and height > 0");
}

} // namespace
