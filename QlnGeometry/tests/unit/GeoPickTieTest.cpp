// Picking among drawn parts that the ray meets at exactly the same
// distance: the earliest hit the display model reports wins, and only a
// strictly nearer hit replaces it, so coincident parts answer in the order
// of the display model's drawable parts.

#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoZvlPart_p.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlModelBasicList.h"

#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

class GeoPickTie : public geotest::GeoTest
{
};

PtrRef<vis::View> geoTieView()
{
    PtrRef<vis::View> view = new vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -50.0, 50.0);
    return view;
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
    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    for (size_t i = 0; list && i < list->partCount(); ++i)
    {
        const ZvlPart* drawn = dynamic_cast<const ZvlPart*>(list->part(i));
        unsigned long item = 0;
        const size_t index = drawn ? drawn->partIndex(0, &item) : UNDEFINED_SIZE_T;
        Part* source = index < model->partCount() ? model->part(index) : nullptr;
        for (Part* candidate : candidates)
            if (candidate == source) return candidate;
    }
    return nullptr;
}

} // namespace

TEST_F(GeoPickTie, TheFirstOfEquallyNearPartsWins)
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
        model->addPart(below.p());
        model->addPart(redFirst ? red.p() : blue.p());
        model->addPart(redFirst ? blue.p() : red.p());
        PtrRef<vis::View> view = geoTieView();
        HitItem item;
        ASSERT_TRUE(model->rayIntersect(Ray(Vec3d(1, 1, 20), Vec3d(0, 0, -1)), *view, &item));
        Part* first = geoTieFirstDrawn(model.p(), {red.p(), blue.p()});
        ASSERT_NE(nullptr, first) << "both coincident parts are drawn";
        EXPECT_EQ(first, item.part()) << "drawn first: " << (first == red.p() ? "red" : "blue")
                                      << ", hit: " << (item.part() == red.p() ? "red" : "blue");
        EXPECT_EQ(0u, item.itemIndex());
        EXPECT_NEAR(4.0, item.intersectionPoint().z(), 1e-9);
    }
}
