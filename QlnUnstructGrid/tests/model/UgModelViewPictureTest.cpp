// The model in a view that draws: fringes of the height result (x) on one
// flat part, seen from above through the public camera, and the model's own
// colour legend in the view's top-left corner. Both show the legend's level
// colours: the part along x, the legend's bar along its height. Skips, with
// the reason, where no offscreen context can be made.

#include "UgPickTestSupport.h"
#include "OffscreenTestSupport.h"

#include "qlnImage.h"
#include "qlnVisCamera.h"
#include "qlnVisOverlayItem.h"

#include "zvlOpenGLCapabilities.h"

#include <set>
#include <string>

using namespace qln::ug;
using ugtest::UgPickPart;

namespace {

unsigned int ugViewColour(const qln::Image& image, unsigned int x, unsigned int y)
{
    const uint8_t* p = image.rawPointer() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

} // namespace

TEST(UgModelViewPicture, TheViewDrawsTheFringesAndTheModelsLegend)
{
    QLN_REQUIRE_OFFSCREEN();

    ugtest::UgPickScene s({{UgPickPart{10, 10.25, 10.25, 4, 2, 5.0, 0.0, qln::Vec3d()}}}, false);
    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureDesktopOpenGLSupport(1, 0, true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(fixedFunction);
    ASSERT_TRUE(view->addModel(s.model.p()));
    s.model->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(s.model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    const std::vector<qln::vis::OverlayItem*> legends = s.model->internal_overlayItems();
    ASSERT_EQ(1u, legends.size());
    legends[0]->setSize(40, 140);

    // 8 pixels a unit: x 0.25..40.25 across 320 pixels, the part at 80..240
    // across and 40..120 up; the legend at 10..50 and 10..150.
    view->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    ASSERT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(20.25, 15.25, 50), qln::Vec3d(20.25, 15.25, 0),
                                              qln::Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsOrtho(20.0, 1.0, 100.0);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(320, 160, image.p()));

    const std::set<unsigned int> levels = ugtest::ugFringeLegendLevelColours(s.model.p());
    ASSERT_GE(levels.size(), 5u);

    std::set<unsigned int> onPart, onBar;
    for (unsigned int x = 82; x < 238; ++x)
        if (levels.count(ugViewColour(*image, x, 80))) onPart.insert(ugViewColour(*image, x, 80));
    for (unsigned int y = 12; y < 148; ++y)
        if (levels.count(ugViewColour(*image, 20, y))) onBar.insert(ugViewColour(*image, 20, y));
    EXPECT_GE(onPart.size(), 5u) << "the height rises along the part";
    EXPECT_GE(onBar.size(), 5u) << "the legend's bar shows the levels";
    const unsigned int background = (51u << 16) | (51u << 8) | 51u;
    EXPECT_EQ(background, ugViewColour(*image, 65, 80)) << "between the legend and the part";
    EXPECT_EQ(background, ugViewColour(*image, 160, 130)) << "above the part";
    EXPECT_EQ(background, ugViewColour(*image, 300, 80)) << "right of the part";

    // The element under a pixel of the picture, through the viewport the
    // picture set: pixel (100, 60) is world (12.75, 12.75), element 0.
    HitItem hit;
    ASSERT_TRUE(s.model->rayIntersect(100, 60, *view, &hit));
    EXPECT_EQ(10, hit.partId());
    EXPECT_EQ(0u, hit.elementIndex());
    EXPECT_FALSE(s.model->rayIntersect(2, 2, *view, &hit));
}
