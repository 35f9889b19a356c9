/*
 * Checks picking: a ray or a window pixel goes into a geometry model, and the nearest hit comes
 * back as a part, an item number and a point. The random test compares the model's answer with a
 * separate search over the same triangles, while the others use small scenes whose answers can be
 * worked out by hand. Pixel picks rely on a camera set up so that pixel and world coordinates
 * agree. The tests for equal distances take the expected winner from the display model's own
 * order, because the order of adding parts does not have to match it.
 */
#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartHitItems.h"
#include "qlnGeoPartHitItems_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoZvlPart_p.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlModelBasicList.h"

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoPick : public geotest::GeoTest
{
};

// The offsets go into the last column of rows 0 to 2; the rest stays the identity that a new
// matrix starts with.
Mat4d geoPickTranslation(double x, double y, double z)
{
    Mat4d m;
    m.setRowCol(0, 3, x);
    m.setRowCol(1, 3, y);
    m.setRowCol(2, 3, z);
    return m;
}

TEST_F(GeoPick, NewHitItemsHoldTheUndefinedValues)
{
    HitItem item;
    EXPECT_EQ(nullptr, item.part());
    EXPECT_EQ(UNDEFINED_SIZE_T, item.itemIndex());
    EXPECT_EQ(DBL_MAX, item.intersectionPoint().x());
    // The same value as DBL_MAX, written out, so that the undefined coordinate is pinned to a
    // number and not just to the macro.
    EXPECT_EQ(1.7976931348623157e308, item.intersectionPoint().y());
    EXPECT_EQ(DBL_MAX, item.intersectionPoint().z());

    PartHitItems items;
    EXPECT_EQ(nullptr, items.part());
    EXPECT_TRUE(items.itemIndexArr().empty());
    EXPECT_TRUE(items.vertexIndexArr().empty());
    EXPECT_TRUE(items.polylineSubIndexArr().empty());
}

TEST_F(GeoPick, PartHitItemsCopiesAreDeep)
{
    PtrRef<Part> part = new Part;
    PartHitItems original;
    original.m_pimpl->part = part.p();
    original.m_pimpl->itemIndices = {1, 2};
    original.m_pimpl->vertexIndices = {3};
    original.m_pimpl->polylineSubIndices = {UNDEFINED_SIZE_T, 0};

    PartHitItems copy(original);
    // Both growing and clearing are tried on the copy; if the two shared their vectors, the
    // original would lose {1, 2} or {3} below.
    copy.m_pimpl->itemIndices.push_back(9);
    copy.m_pimpl->vertexIndices.clear();
    EXPECT_EQ(part.p(), copy.part());
    EXPECT_EQ((std::vector<size_t>{1, 2}), original.itemIndexArr());
    EXPECT_EQ((std::vector<size_t>{3}), original.vertexIndexArr());

    PartHitItems assigned;
    assigned = original;
    // Assignment is tested apart from copy construction, as each could share the vectors by
    // mistake on its own.
    assigned.m_pimpl->polylineSubIndices[1] = 7;
    EXPECT_EQ(part.p(), assigned.part());
    EXPECT_EQ((std::vector<size_t>{UNDEFINED_SIZE_T, 0}), original.polylineSubIndexArr());
    EXPECT_EQ((std::vector<size_t>{1, 2}), assigned.itemIndexArr());
}

// A grid of random triangles in a few parts, each moved by its own matrix
// and the model's: the pick answers what a brute-force search over the
// source triangles, moved the same way, finds nearest.
TEST_F(GeoPick, RayPickMatchesABruteForceSearchWithPartAndModelMatrices)
{
    // The fixed seed repeats the same scene on each run of one build. The distribution's results
    // are left to the standard library, so another toolchain may see other triangles.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    PtrRef<GeometryModel> model = new GeometryModel;
    const Mat4d modelMatrix = geoPickTranslation(0.0, 0.0, -3.0);
    model->setTransformation(modelMatrix);

    // The corners are kept in world space, with both matrices already applied, so the search below
    // can use the ray as it is.
    struct SourceTriangle
    {
        Part* part;
        size_t item;
        Vec3d a, b, c;
    };
    std::vector<SourceTriangle> source;
    // Holds references to the parts, because the source triangles carry plain pointers to them.
    std::vector<PtrRef<Part>> parts;
    for (int p = 0; p < 4; ++p)
    {
        std::vector<Vec3d> vertices;
        std::vector<unsigned int> indices;
        for (unsigned int t = 0; t < 30; ++t)
        {
            const Vec3d centre(coordinate(random), coordinate(random), coordinate(random));
            for (int k = 0; k < 3; ++k)
            {
                // Corners lie within 1.5 of the centre in x and y and at most 0.3 above it in z,
                // so the triangles are small and nearly face the rays, which run mostly along z.
                vertices.push_back(centre + Vec3d(coordinate(random) - 5.0, coordinate(random) - 5.0,
                                                  coordinate(random) * 0.1) * 0.3);
                // No vertex is shared: triangle t owns vertices 3t to 3t + 2. That is what lets
                // the loop below fetch its corners without the index list.
                indices.push_back(3 * t + static_cast<unsigned int>(k));
            }
        }
        PtrRef<Part> part = new Part(new DataIndexedTriangles(vertices, indices));
        // Each part gets its own offset, so a pick that used the wrong part's matrix would miss or
        // land elsewhere. Part 2, for example, moves by (1, -0.5, 0.2).
        const Mat4d partMatrix = geoPickTranslation(0.5 * p, -0.25 * p, 0.1 * p);
        part->setTransformation(partMatrix);
        // The part's matrix acts first and the model's second. For part 2 the z offset is 0.2 - 3
        // = -2.8.
        const Mat4d world = modelMatrix * partMatrix;
        for (size_t t = 0; t < 30; ++t)
            source.push_back({part.p(), t, world.transformPoint(vertices[3 * t]),
                              world.transformPoint(vertices[3 * t + 1]), world.transformPoint(vertices[3 * t + 2])});
        model->addPart(part.p());
        parts.push_back(part);
    }
    PtrRef<vis::View> view = new vis::View;

    size_t hits = 0;
    for (int r = 0; r < 200; ++r)
    {
        // Rays start above the whole scene, whose highest possible point is 10 + 0.3 + 0.3 - 3 =
        // 7.6. The slight tilt keeps them from running exactly along an axis.
        const Ray ray(Vec3d(coordinate(random), coordinate(random), 20.0), Vec3d(0.01, -0.02, -1.0));
        const SourceTriangle* nearest = nullptr;
        double nearestT = 0.0;
        for (const SourceTriangle& s : source)
        {
            // Moeller-Trumbore on the source triangle.
            const Vec3d e1 = s.b - s.a, e2 = s.c - s.a, pv = ray.direction().cross(e2);
            const double det = e1.dot(pv);
            // A determinant near zero means that the ray runs parallel to the triangle or the
            // triangle has no area; the divisions below would then be meaningless.
            if (std::fabs(det) < 1e-300) continue;
            const Vec3d sv = ray.origin() - s.a;
            const double u = sv.dot(pv) / det;
            const Vec3d q = sv.cross(e1);
            const double v = ray.direction().dot(q) / det;
            const double t = e2.dot(q) / det;
            // u and v are the weights of the second and third corner. A negative weight or a sum
            // over 1 lies outside the triangle, and a negative t lies behind the ray's start. With
            // u = 0.7 and v = 0.4 the sum is 1.1, a miss.
            if (u < 0 || v < 0 || u + v > 1 || t < 0) continue;
            if (!nearest || t < nearestT)
            {
                nearest = &s;
                nearestT = t;
            }
        }
        HitItem item;
        const bool hit = model->rayIntersect(ray, *view, &item);
        // Both searches have to agree on misses too. Stopping here also protects the reads through
        // nearest below, which is null on a miss.
        ASSERT_EQ(nearest != nullptr, hit) << r;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(nearest->part, item.part()) << r;
        EXPECT_EQ(nearest->item, item.itemIndex()) << r;
        // t is measured along this ray's direction, so the same ray has to turn it back into a
        // point.
        const Vec3d expected = ray.pointAt(nearestT);
        EXPECT_NEAR(expected.x(), item.intersectionPoint().x(), 1e-4) << r;
        EXPECT_NEAR(expected.z(), item.intersectionPoint().z(), 1e-4) << r;
    }
    EXPECT_GT(hits, 20u) << "the rays must mostly hit for the comparison to mean anything";
}

// Window pixels read as world coordinates through a pixel-exact camera: the
// centre of pixel (x, y), where its ray goes, sees world (x, y).
PtrRef<vis::View> geoPickPixelView()
{
    PtrRef<vis::View> view = new vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    // The view spans 100 units over 100 pixels, one unit each. The centre of pixel x lies at -0.5
    // + (x + 0.5) = x, which is what the shift by half a unit is for.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(-0.5, -0.5), zvl::Vec2d(99.5, 99.5), -50.0, 50.0);
    return view;
}

TEST_F(GeoPick, EveryDataKindAnswersItsItemNumber)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Triangles at x 0..10, fan at 20..30, strip at 40..50, polylines at 60, points at 80.
    PtrRef<Part> triangles = new Part(new DataIndexedTriangles(
        {Vec3d(0, 0, 0), Vec3d(10, 0, 0), Vec3d(10, 10, 0), Vec3d(0, 10, 0)}, {0, 1, 2, 0, 2, 3}));
    PtrRef<Part> fan = new Part(new DataTriangleFan(
        {Vec3d(20, 0, 0), Vec3d(30, 0, 0), Vec3d(30, 10, 0), Vec3d(20, 10, 0)}));
    PtrRef<Part> strip = new Part(new DataTriangleStrip(
        {Vec3d(40, 0, 0), Vec3d(50, 0, 0), Vec3d(40, 10, 0), Vec3d(50, 10, 0)}));
    // The second polyline has two segments. A hit on either must give the polyline's number, so
    // pixel (65, 7) on its upper segment expects 1.
    PtrRef<Part> polylines = new Part(new DataIndexedPolylines(
        {Vec3d(60, 0, 0), Vec3d(60, 10, 0), Vec3d(65, 0, 0), Vec3d(65, 5, 0), Vec3d(65, 10, 0)},
        {{0, 1}, {2, 3, 4}}));
    PtrRef<Part> points = new Part(new DataPoints({Vec3d(80, 0, 0), Vec3d(85, 5, 0), Vec3d(90, 9, 0)}));
    for (Part* p : {triangles.p(), fan.p(), strip.p(), polylines.p(), points.p()}) model->addPart(p);
    PtrRef<vis::View> view = geoPickPixelView();

    struct PixelCase
    {
        int x, y;
        Part* part;
        size_t item;
    };
    // Each square is cut by a diagonal, and the pixels are chosen on both sides of it. In the fan,
    // (22, 8) is 2 across and 8 up, above the diagonal from (20, 0), so it is triangle 1. The
    // strip is cut the other way, from (50, 0) to (40, 10): (42, 2) gives 2 + 2 < 10, triangle 0,
    // and (48, 8) gives 8 + 8 > 10, triangle 1.
    const PixelCase cases[] = {
        {8, 2, triangles.p(), 0}, {2, 8, triangles.p(), 1}, {28, 2, fan.p(), 0}, {22, 8, fan.p(), 1},
        {42, 2, strip.p(), 0},    {48, 8, strip.p(), 1},    {60, 5, polylines.p(), 0},
        {65, 7, polylines.p(), 1}, {85, 5, points.p(), 1},   {90, 9, points.p(), 2},
    };
    for (const PixelCase& k : cases)
    {
        HitItem item;
        ASSERT_TRUE(model->rayIntersect(k.x, k.y, *view, &item)) << k.x << " " << k.y;
        EXPECT_EQ(k.part, item.part()) << k.x << " " << k.y;
        EXPECT_EQ(k.item, item.itemIndex()) << k.x << " " << k.y;
        EXPECT_NEAR(k.x, item.intersectionPoint().x(), 1e-9);
        EXPECT_NEAR(0.0, item.intersectionPoint().z(), 1e-9);
    }
}

TEST_F(GeoPick, AMissLeavesTheHitItemAsItWas)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = new Part(new DataTriangleFan({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)}));
    model->addPart(part.p());
    PtrRef<vis::View> view = geoPickPixelView();
    HitItem item;
    // A value that a new item does not have, so that both a write and a reset on a miss would be
    // noticed.
    item.setItemIndex(42);
    // The triangle covers x + y up to 1, so a ray going down at (5, 5) passes well outside it.
    EXPECT_FALSE(model->rayIntersect(Ray(Vec3d(5, 5, 5), Vec3d(0, 0, -1)), *view, &item));
    EXPECT_EQ(42u, item.itemIndex());
    EXPECT_EQ(nullptr, item.part());
    EXPECT_EQ(DBL_MAX, item.intersectionPoint().x());
}

TEST_F(GeoPick, ANotIntersectablePartInFrontIsPassedThrough)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> front = new Part(new DataIndexedTriangles({Vec3d(0, 0, 5), Vec3d(10, 0, 5), Vec3d(0, 10, 5)}, {0, 1, 2}));
    PtrRef<Part> back = new Part(new DataIndexedTriangles({Vec3d(0, 0, 1), Vec3d(10, 0, 1), Vec3d(0, 10, 1)}, {0, 1, 2}));
    PtrRef<Part> under = new Part(new DataIndexedTriangles({Vec3d(0, 0, 0), Vec3d(10, 0, 0), Vec3d(0, 10, 0)}, {0, 1, 2}));
    // At z = 5 this part would be the nearest hit, so the expected answer depends on the setting
    // being respected.
    front->settings()->setIntersectable(false);
    // The farthest part is added first, so that taking the first hit found instead of the nearest
    // would give the wrong part.
    model->addPart(under.p());
    model->addPart(front.p());
    model->addPart(back.p());
    PtrRef<vis::View> view = geoPickPixelView();
    HitItem item;
    ASSERT_TRUE(model->rayIntersect(Ray(Vec3d(1, 1, 20), Vec3d(0, 0, -1)), *view, &item));
    EXPECT_EQ(back.p(), item.part()) << "the nearest of several hits, past the one not intersectable";
    EXPECT_NEAR(1.0, item.intersectionPoint().z(), 1e-9);
}

// Parts that look different are drawn apart, and each drawn part answers
// its own hit: the nearest of them wins, in whichever order the parts came.
TEST_F(GeoPick, TheNearestOfOverlappingPartsDrawnApartIsHit)
{
    for (bool frontFirst : {true, false})
    {
        PtrRef<GeometryModel> model = new GeometryModel;
        PtrRef<Part> front =
            new Part(new DataIndexedTriangles({Vec3d(0, 0, 5), Vec3d(10, 0, 5), Vec3d(0, 10, 5)}, {0, 1, 2}));
        PtrRef<Part> back =
            new Part(new DataIndexedTriangles({Vec3d(0, 0, 1), Vec3d(10, 0, 1), Vec3d(0, 10, 1)}, {0, 1, 2}));
        front->settings()->addEffect(new EffectColor(Color3f(1, 0, 0)));
        back->settings()->addEffect(new EffectColor(Color3f(0, 0, 1)));
        model->addPart(frontFirst ? front.p() : back.p());
        model->addPart(frontFirst ? back.p() : front.p());
        PtrRef<vis::View> view = geoPickPixelView();
        HitItem item;
        // From z = 20 the front part is 15 away and the back one 19, and (1, 1) lies inside both
        // triangles.
        ASSERT_TRUE(model->rayIntersect(Ray(Vec3d(1, 1, 20), Vec3d(0, 0, -1)), *view, &item)) << frontFirst;
        EXPECT_EQ(front.p(), item.part()) << frontFirst;
        EXPECT_EQ(0u, item.itemIndex()) << frontFirst;
        EXPECT_NEAR(5.0, item.intersectionPoint().z(), 1e-9) << frontFirst;
    }
}

// A triangle at height z in its own colour, so that each part is drawn
// apart and answers its own hit.
PtrRef<Part> geoTieTriangle(double z, const Color3f& color)
{
    PtrRef<Part> part =
        new Part(new DataIndexedTriangles({Vec3d(0, 0, z), Vec3d(10, 0, z), Vec3d(0, 10, z)}, {0, 1, 2}));
    part->settings()->addEffect(new EffectColor(color));
    return part;
}

// The first of the candidates in the display model's order of drawable
// parts, which is the order in which the ray's hits are collected.
Part* geoTieFirstDrawn(GeometryModel* model, const std::vector<Part*>& candidates)
{
    // The cast relies on the display model being a basic list. A null model stays null through it
    // and ends the loop at once, which gives a null result.
    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    for (size_t i = 0; list && i < list->partCount(); ++i)
    {
        const ZvlPart* drawn = dynamic_cast<const ZvlPart*>(list->part(i));
        unsigned long item = 0;
        // Asks which source part the drawn part's first primitive came from. A drawable of another
        // type gets the undefined index, which is expected to lie past the part count, so it leads
        // to a null source and matches no candidate.
        const size_t index = drawn ? drawn->partIndex(0, &item) : UNDEFINED_SIZE_T;
        Part* source = index < model->partCount() ? model->part(index) : nullptr;
        for (Part* candidate : candidates)
            if (candidate == source) return candidate;
    }
    return nullptr;
}

// Coincident parts hit at exactly the same distance: the earliest hit the
// display model reports wins, and only a strictly nearer hit replaces it,
// so they answer in the order of the display model's drawable parts.
TEST_F(GeoPick, TheFirstOfEquallyNearPartsDrawnApartWins)
{
    // Two coincident parts and one below them, in each order of the
    // coincident pair: the one drawn first wins, the one below never does.
    for (bool redFirst : {true, false})
    {
        SCOPED_TRACE(redFirst ? "red first" : "blue first");
        PtrRef<GeometryModel> model = new GeometryModel;
        PtrRef<Part> red = geoTieTriangle(4, Color3f(1, 0, 0));
        PtrRef<Part> blue = geoTieTriangle(4, Color3f(0, 0, 1));
        PtrRef<Part> below = geoTieTriangle(1, Color3f(0, 1, 0));
        // The lower part goes in first, so it would win if the order of adding outweighed the
        // distance. It is 19 away, the coincident pair 16.
        model->addPart(below.p());
        model->addPart(redFirst ? red.p() : blue.p());
        model->addPart(redFirst ? blue.p() : red.p());
        PtrRef<vis::View> view = geoPickPixelView();
        HitItem item;
        ASSERT_TRUE(model->rayIntersect(Ray(Vec3d(1, 1, 20), Vec3d(0, 0, -1)), *view, &item));
        // The expected winner is read from the display model after the pick, not assumed from the
        // order of adding. The check for null then catches a pair that was not drawn, which would
        // otherwise leave nothing to compare with.
        Part* first = geoTieFirstDrawn(model.p(), {red.p(), blue.p()});
        ASSERT_NE(nullptr, first) << "both coincident parts are drawn";
        EXPECT_EQ(first, item.part()) << "drawn first: " << (first == red.p() ? "red" : "blue")
                                      << ", hit: " << (item.part() == red.p() ? "red" : "blue");
        EXPECT_EQ(0u, item.itemIndex());
        EXPECT_NEAR(4.0, item.intersectionPoint().z(), 1e-9);
    }
}

} // namespace
