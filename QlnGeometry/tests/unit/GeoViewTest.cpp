// A geometry model of a host's own triangles in a view set up through the
// public camera alone: the window picks through a viewport away from the
// window's corner, and the picture the view draws of the model, with the
// halo that the part's halo effect asks for. The drawing skips, with the
// reason, where no offscreen context can be made; the picks never do.

#include "GeoTestSupport.h"
#include "OffscreenTestSupport.h"

#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnImage.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"

#include "zvlOpenGLCapabilities.h"

#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoView : public geotest::GeoTest
{
};

// The square 10..20 of two triangles, the first below its diagonal.
PtrRef<Part> geoViewSquare()
{
    return new Part(new DataIndexedTriangles(
            {Vec3d(10, 10, 0), Vec3d(20, 10, 0), Vec3d(20, 20, 0), Vec3d(10, 20, 0)}, {0, 1, 2, 0, 2, 3}));
}

// Looking down at (50, 50) through a frustum 100 high: one unit a pixel in a
// viewport 100 pixels square.
PtrRef<vis::View> geoViewLookingDown(const zvl::OpenGLCapabilities& capabilities)
{
    PtrRef<vis::View> view = new vis::View(capabilities);
    EXPECT_TRUE(view->camera()->setFromLookAt(Vec3d(50, 50, 50), Vec3d(50, 50, 0), Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsOrtho(100.0, 1.0, 100.0);
    return view;
}

} // namespace

TEST_F(GeoView, WindowPicksGoThroughTheCamerasViewport)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> square = geoViewSquare();
    model->addPart(square.p());
    PtrRef<vis::View> view = geoViewLookingDown(zvl::OpenGLCapabilities());
    // Pixel (x, y) covers world x - 30 to x - 29 and y - 10 to y - 9; its
    // ray goes through the centre.
    view->camera()->setViewport(30, 10, 100, 100);
    ASSERT_TRUE(view->addModel(model.p()));

    struct Case
    {
        int x, y;
        size_t item;
    } cases[] = {{47, 23, 0}, {43, 27, 1}};
    for (const Case& c : cases)
    {
        HitItem hit;
        ASSERT_TRUE(model->rayIntersect(c.x, c.y, *view, &hit)) << c.x << "," << c.y;
        EXPECT_EQ(square.p(), hit.part());
        EXPECT_EQ(c.item, hit.itemIndex());
        EXPECT_NEAR(c.x - 30 + 0.5, hit.intersectionPoint().x(), 1e-9);
        EXPECT_NEAR(c.y - 10 + 0.5, hit.intersectionPoint().y(), 1e-9);
    }
    HitItem miss;
    EXPECT_FALSE(model->rayIntersect(30, 10, *view, &miss)) << "the viewport's corner pixel sees world (0.5, 0.5)";
    EXPECT_EQ(nullptr, miss.part());

    std::vector<PtrRef<Part>> parts;
    ASSERT_TRUE(model->regionIntersect(35, 15, 20, 20, *view, false, &parts)) << "world 5..25 holds the square";
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(square.p(), parts[0].p());
    parts.clear();
    EXPECT_FALSE(model->regionIntersect(5, 5, 20, 20, *view, true, &parts)) << "world -25..-5: nothing";
    const std::vector<Vec2f> around = {Vec2f(35, 15), Vec2f(60, 15), Vec2f(60, 40), Vec2f(35, 40)};
    ASSERT_TRUE(model->polygonIntersect(around, *view, false, &parts));
    ASSERT_EQ(1u, parts.size());
    EXPECT_EQ(square.p(), parts[0].p());
}

TEST_F(GeoView, TheViewDrawsTheTrianglesInTheirColourWithTheirHalo)
{
    QLN_REQUIRE_OFFSCREEN();
    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureDesktopOpenGLSupport(1, 0, true);
    for (bool halo : {false, true})
    {
        PtrRef<GeometryModel> model = new GeometryModel;
        PtrRef<Part> square = geoViewSquare();
        square->settings()->addEffect(new EffectColor(Color3f(1, 0, 0)));
        if (halo) square->settings()->addEffect(new EffectHalo);
        model->addPart(square.p());
        PtrRef<vis::View> view = geoViewLookingDown(fixedFunction);
        view->setHaloColor(Color3f(1, 1, 0));
        ASSERT_TRUE(view->addModel(model.p()));
        PtrRef<Image> image = new Image;
        ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
        auto at = [&image](unsigned int x, unsigned int y) {
            const uint8_t* p = image->rawPointer() + (static_cast<size_t>(y) * 100 + x) * 4;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // The square covers pixels 10..19; the background is black.
        const std::vector<int> inside = at(15, 12);
        EXPECT_GT(inside[0], 200) << halo;
        EXPECT_LT(inside[1], 40) << halo;
        EXPECT_LT(inside[2], 40) << halo;
        EXPECT_EQ((std::vector<int>{0, 0, 0}), at(50, 50)) << halo;
        EXPECT_EQ(halo ? (std::vector<int>{255, 255, 0}) : (std::vector<int>{0, 0, 0}), at(9, 15)) << halo;
        EXPECT_EQ(halo ? (std::vector<int>{255, 255, 0}) : (std::vector<int>{0, 0, 0}), at(15, 20)) << halo;
    }
}
