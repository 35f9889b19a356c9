// One picture of the model as a view shows it: the model joins a view that
// offers the fixed-function pipeline, updates with fringes, and its
// renderable model is drawn headless; the fringed part shows in its
// legend's level colours.

#include "UgModelTestSupport.h"


#include "qlnVisView.h"

#include "zvlCamera.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModel.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlTextureImage.h"

#include <set>
#include <string>
#include <vector>

using namespace qln::ug;

TEST(UgModelPicture, TheFringedPartShowsItsLegendColours)
{
    const unsigned int width = 160, height = 80;
    std::string why;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(width, height, &why);
    ASSERT_TRUE(headless.notNull()) << why;

    ugtest::UgReaderModel m({1}, 1, 8);
    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.setSupportsFixedFunction(true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(fixedFunction);
    ASSERT_TRUE(view->addModel(m.model.p()));
    m.model->modelSpec().setStateId(1);
    m.model->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(m.update());
    // A view's pass before drawing: clipping detection and pre-render hooks.
    static_cast<void>(view->render());

    const std::set<unsigned int> levels = ugtest::ugFringeLegendLevelColours(m.model.p());
    ASSERT_EQ(10u, levels.size());

    zvl::Model* drawn = m.model->internal_zvlModel();
    zvl::Camera camera;
    const zvl::BoundingBox box = drawn->boundingBox();
    ASSERT_TRUE(zvl::ModelRendererFF::fitCameraToBox(&camera, box, zvl::Vec3d(0, 0, -1), width, height));
    camera.setViewport(0, 0, width, height);
    headless->clear(0, 0, 0, 1);
    zvl::ref<zvl::ModelRendererFF> renderer = new zvl::ModelRendererFF;
    EXPECT_GT(renderer->render(drawn, camera), 0u);
    zvl::TextureImage image;
    ASSERT_TRUE(zvl::ModelRendererFF::readPixels(width, height, &image));

    size_t onLegend = 0;
    std::set<unsigned int> seen;
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            const unsigned char* p = image.ptr() + (static_cast<size_t>(y) * width + x) * 4;
            const unsigned int colour = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
            if (!levels.count(colour)) continue;
            ++onLegend;
            seen.insert(colour);
        }
    // The part (8 x 1 cells seen from above) fills most of the width.
    EXPECT_GT(onLegend, size_t(width * height / 10));
    EXPECT_GE(seen.size(), 5u) << "the temperature rises along the part";
    view->removeModel(m.model.p());
}
