// The window picks as a host makes them: the view's camera set up through
// its public handle alone, its viewport away from the window's corner, so
// that window position (px, py) sees world (px / 2 - 20, py / 2 - 10). The
// ray (through the pixel's centre), the rectangle and the polygon find the
// elements under those pixels; the viewport's corner pixel finds nothing.

#include "UgPickTestSupport.h"

#include "qlnVisCamera.h"

#include <algorithm>
#include <vector>

using namespace qln::ug;
using ugtest::UgPickPart;

namespace {

// One part of 4 x 2 cells of 5, from (10.25, 10.25), a layer from z 0 to 1.
struct UgViewportPickScene
{
    UgViewportPickScene() : scene({{UgPickPart{10, 10.25, 10.25, 4, 2, 5.0, 0.0, qln::Vec3d()}}})
    {
        view = new qln::vis::View;
        qln::vis::Camera* camera = view->camera();
        camera->setViewport(40, 20, 200, 200);
        EXPECT_TRUE(camera->setFromLookAt(qln::Vec3d(50, 50, 50), qln::Vec3d(50, 50, 0), qln::Vec3d(0, 1, 0)));
        camera->setProjectionAsOrtho(100.0, 1.0, 100.0);
    }

    ugtest::UgPickScene scene;
    qln::PtrRef<qln::vis::View> view;
};

std::vector<unsigned int> ugViewportPicked(const std::vector<PartHitItems>& records)
{
    EXPECT_EQ(1u, records.size());
    if (records.empty()) return {};
    EXPECT_EQ(10, records[0].partId());
    std::vector<unsigned int> elements = records[0].elementIndices();
    std::sort(elements.begin(), elements.end());
    return elements;
}

} // namespace

TEST(UgModelViewportPick, ARayThroughAPixelHitsTheElementUnderIt)
{
    UgViewportPickScene s;
    struct Case
    {
        int x, y;
        size_t element;
        double wx, wy;
    } cases[] = {{66, 46, 0, 13, 13}, {86, 56, 6, 23, 18}, {96, 44, 3, 28, 12}};
    for (const Case& c : cases)
    {
        HitItem hit;
        ASSERT_TRUE(s.scene.model->rayIntersect(c.x, c.y, *s.view, &hit)) << c.x << "," << c.y;
        EXPECT_EQ(10, hit.partId());
        EXPECT_EQ(c.element, hit.elementIndex()) << c.x << "," << c.y;
        EXPECT_NEAR(c.wx + 0.25, hit.intersectionPoint().x(), 1e-9) << "the pixel's centre";
        EXPECT_NEAR(c.wy + 0.25, hit.intersectionPoint().y(), 1e-9);
        EXPECT_NEAR(1.0, hit.intersectionPoint().z(), 1e-9) << "the top face, nearest the eye";
    }
    HitItem miss;
    miss.setElementIndex(77);
    EXPECT_FALSE(s.scene.model->rayIntersect(40, 20, *s.view, &miss))
            << "the viewport's corner pixel sees world (0.25, 0.25)";
    EXPECT_EQ(77u, miss.elementIndex());
}

TEST(UgModelViewportPick, RectanglesAndPolygonsOfPixelsFindTheElementsInThem)
{
    UgViewportPickScene s;
    // World 9..21 across and 9..16 up: elements 0 and 1 wholly inside,
    // 2, 4, 5 and 6 partly.
    struct Case
    {
        bool partial;
        std::vector<unsigned int> expected;
    } cases[] = {{false, {0, 1}}, {true, {0, 1, 2, 4, 5, 6}}};
    for (const Case& c : cases)
    {
        std::vector<PartHitItems> records;
        ASSERT_TRUE(s.scene.model->regionIntersect(58, 38, 24, 14, *s.view, c.partial, true, &records));
        EXPECT_EQ(c.expected, ugViewportPicked(records)) << c.partial;
    }
    // The triangle of world (8, 8), (60, 8), (8, 40) holds the whole part.
    const std::vector<qln::Vec2f> triangle = {qln::Vec2f(56, 36), qln::Vec2f(160, 36), qln::Vec2f(56, 100)};
    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.scene.model->polygonIntersect(triangle, *s.view, false, true, &records));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7}), ugViewportPicked(records));
    // World (8, 8), (16, 8), (8, 16) touches element 0 only.
    const std::vector<qln::Vec2f> corner = {qln::Vec2f(56, 36), qln::Vec2f(72, 36), qln::Vec2f(56, 52)};
    records.clear();
    ASSERT_TRUE(s.scene.model->polygonIntersect(corner, *s.view, true, true, &records));
    EXPECT_EQ(std::vector<unsigned int>{0}, ugViewportPicked(records));
    // Around the viewport's corner lies nothing.
    records.clear();
    ASSERT_TRUE(s.scene.model->regionIntersect(40, 20, 10, 10, *s.view, true, true, &records));
    EXPECT_TRUE(records.empty());
}
