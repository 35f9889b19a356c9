/*
 * Checks which parts of a geometry model an outline in view coordinates selects, wholly or partly.
 * The outline is a U, so parts over its notch lie within its bounding box but not within the
 * outline itself. One scene holds parts in different positions against the U, and both result
 * lists are compared including their order, which is the order of adding.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnVisView.h"
#include "zvlCamera.h"

#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoPolygonPick : public geotest::GeoTest
{
};

TEST_F(GeoPolygonPick, PartsUnderAConcaveOutline)
{
    PtrRef<vis::View> view = new vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    // The projected range equals the viewport, so the outline's coordinates can be read as world x
    // and y.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -50.0, 50.0);
    // A U: arms x 10..25 and 45..60 up to y 60, joined below y 25.
    const std::vector<Vec2f> u{Vec2f(10, 10), Vec2f(60, 10), Vec2f(60, 60), Vec2f(45, 60),
                               Vec2f(45, 25), Vec2f(25, 25), Vec2f(25, 60), Vec2f(10, 60)};
    PtrRef<GeometryModel> model = new GeometryModel;
    // In the left arm; across the notch (vertices in both arms, edge over
    // the notch); in the notch alone; a strip in the bottom bar spanning
    // pieces; a polyline crossing the notch with no vertex inside; points.
    PtrRef<Part> arm = new Part(new DataIndexedTriangles({Vec3d(12, 40, 0), Vec3d(20, 40, 0), Vec3d(15, 50, 0)}, {0, 1, 2}));
    PtrRef<Part> bridge = new Part(new DataIndexedTriangles({Vec3d(15, 50, 0), Vec3d(50, 50, 0), Vec3d(50, 55, 0)}, {0, 1, 2}));
    PtrRef<Part> notch = new Part(new DataIndexedTriangles({Vec3d(30, 40, 0), Vec3d(40, 40, 0), Vec3d(35, 50, 0)}, {0, 1, 2}));
    PtrRef<Part> bar = new Part(new DataTriangleStrip({Vec3d(12, 12, 0), Vec3d(12, 20, 0), Vec3d(58, 12, 0), Vec3d(58, 20, 0)}));
    // The single segment runs from x 0 to x 90 and skips vertex 1. Both ends are outside the U,
    // yet it crosses both arms, so only a partial pick takes it.
    PtrRef<Part> line = new Part(new DataIndexedPolylines({Vec3d(0, 40, 0), Vec3d(35, 40, 0), Vec3d(90, 40, 0)}, {{0, 2}}));
    PtrRef<Part> points = new Part(new DataPoints({Vec3d(50, 30, 0), Vec3d(35, 45, 0)}));
    PtrRef<Part> hidden = new Part(new DataPoints({Vec3d(15, 15, 0)}));
    hidden->settings()->setIntersectable(false);
    PtrRef<Part> moved = new Part(new DataPoints({Vec3d(0, 0, 0)}));
    // Carries the point from the origin, outside the U, to (15, 30) in the left arm; the part is
    // found only if its matrix is applied.
    Mat4d m;
    m.setRowCol(0, 3, 15.0);
    m.setRowCol(1, 3, 30.0);
    moved->setTransformation(m);
    for (Part* p : {arm.p(), bridge.p(), notch.p(), bar.p(), line.p(), points.p(), hidden.p(), moved.p()})
        model->addPart(p);

    std::vector<PtrRef<Part>> whole, partial;
    ASSERT_TRUE(model->polygonIntersect(u, *view, false, &whole));
    ASSERT_TRUE(model->polygonIntersect(u, *view, true, &partial));
    auto plain = [](const std::vector<PtrRef<Part>>& parts) {
        std::vector<Part*> out;
        for (const PtrRef<Part>& p : parts) out.push_back(p.p());
        return out;
    };
    // The bridge is missing here although its three vertices are inside: whole selection must also
    // look at the edges.
    EXPECT_EQ((std::vector<Part*>{arm.p(), bar.p(), moved.p()}), plain(whole));
    EXPECT_EQ((std::vector<Part*>{arm.p(), bridge.p(), bar.p(), line.p(), points.p(), moved.p()}), plain(partial));

    std::vector<PtrRef<Part>> untouched{arm};
    // Two corners enclose nothing: the call returns false and leaves the caller's list as it was.
    EXPECT_FALSE(model->polygonIntersect({Vec2f(0, 0), Vec2f(10, 10)}, *view, true, &untouched));
    EXPECT_EQ(1u, untouched.size());
}

} // namespace
