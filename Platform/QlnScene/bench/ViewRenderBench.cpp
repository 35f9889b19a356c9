// A view's picture against the tools' road in the same run: a model of
// 200 x 200 coloured quads (80 000 triangles) drawn at 800 x 600
// - by View::renderToImage on a view that keeps its offscreen context
//   (the later calls of a host drawing picture after picture), against
// - the fixed-function renderer drawing the same model into a headless
//   context made once, and the pixels read back (what the tools do);
// - and, as figures without baseline, the process's first renderToImage
//   (run once, first: it pays for loading and starting Mesa's renderer) and
//   the first renderToImage of every new view after it (a context of its
//   own, the renderer already loaded).

#include "ZvlTestParts.h"

#include "qlnImage.h"
#include "qlnVisCamera.h"
#include "qlnVisModel.h"
#include "qlnVisView.h"

#include "zvlCamera.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelBasicList.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlTextureImage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const unsigned int g_benchWidth = 800;
const unsigned int g_benchHeight = 600;
const unsigned int g_benchCells = 200;

// The quads of the unit square in cells x cells, in one part.
zvl::ref<zvl::ModelBasicList> viewBenchParts()
{
    std::vector<zvl::Vec3f> positions;
    std::vector<zvl::Vec3f> normals;
    for (unsigned int j = 0; j <= g_benchCells; ++j)
        for (unsigned int i = 0; i <= g_benchCells; ++i)
        {
            positions.push_back(zvl::Vec3f(static_cast<float>(i) / g_benchCells, static_cast<float>(j) / g_benchCells, 0.0f));
            normals.push_back(zvl::Vec3f(0.0f, 0.0f, 1.0f));
        }
    std::vector<unsigned int> triangles;
    for (unsigned int j = 0; j < g_benchCells; ++j)
        for (unsigned int i = 0; i < g_benchCells; ++i)
        {
            const unsigned int a = j * (g_benchCells + 1) + i;
            const unsigned int b = a + g_benchCells + 1;
            triangles.insert(triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    model->addPart(zvltest::coloured(zvltest::trianglesPart(positions, triangles, normals), zvl::Color3f(0.8f, 0.3f, 0.1f),
                                     zvltest::Lit::YES)
                           .p());
    model->updateBoundingBoxesRecursive();
    return model;
}

class ViewBenchModel : public qln::vis::Model
{
public:
    qln::BoundingBox boundingBox() override { return qln::BoundingBox(); }
    zvl::Model* internal_zvlModel() override { return parts.p(); }

    zvl::ref<zvl::ModelBasicList> parts = viewBenchParts();
};

qln::PtrRef<qln::vis::View> viewBenchView(ViewBenchModel* model)
{
    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureDesktopOpenGLSupport(1, 0, true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(fixedFunction);
    static_cast<void>(view->addModel(model));
    static_cast<void>(view->camera()->setFromLookAt(qln::Vec3d(0.5, 0.5, 5), qln::Vec3d(0.5, 0.5, 0), qln::Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsOrtho(1.2, 1.0, 10.0);
    return view;
}

void BM_ViewRenderToImageFirst(benchmark::State& state)
{
    qln::PtrRef<ViewBenchModel> model = new ViewBenchModel;
    qln::PtrRef<qln::Image> image = new qln::Image;
    for (auto _ : state)
    {
        qln::PtrRef<qln::vis::View> view = viewBenchView(model.p());
        if (!view->renderToImage(g_benchWidth, g_benchHeight, image.p()))
        {
            state.SkipWithError("no offscreen context");
            return;
        }
        benchmark::DoNotOptimize(image->rawPointer());
    }
}

void BM_ViewRenderToImage(benchmark::State& state)
{
    qln::PtrRef<ViewBenchModel> model = new ViewBenchModel;
    qln::PtrRef<qln::vis::View> view = viewBenchView(model.p());
    qln::PtrRef<qln::Image> image = new qln::Image;
    if (!view->renderToImage(g_benchWidth, g_benchHeight, image.p()))
    {
        state.SkipWithError("no offscreen context");
        return;
    }
    for (auto _ : state)
    {
        static_cast<void>(view->renderToImage(g_benchWidth, g_benchHeight, image.p()));
        benchmark::DoNotOptimize(image->rawPointer());
    }
}

void BM_ToolRendererIntoHeadless(benchmark::State& state)
{
    zvl::ref<zvl::ModelBasicList> parts = viewBenchParts();
    std::string why;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(g_benchWidth, g_benchHeight, &why);
    if (headless.isNull())
    {
        state.SkipWithError(why.c_str());
        return;
    }
    zvl::Camera camera;
    static_cast<void>(zvl::ModelRendererFF::fitCameraToBox(&camera, parts->boundingBox(), zvl::Vec3d(0, 0, -1),
                                                           g_benchWidth, g_benchHeight));
    zvl::TextureImage image;
    for (auto _ : state)
    {
        headless->clear(0.2f, 0.2f, 0.2f, 1.0f);
        zvl::ref<zvl::ModelRendererFF> renderer = new zvl::ModelRendererFF;
        benchmark::DoNotOptimize(renderer->render(parts.p(), camera));
        static_cast<void>(zvl::ModelRendererFF::readPixels(g_benchWidth, g_benchHeight, &image));
        benchmark::DoNotOptimize(image.ptr());
    }
    zvl::HeadlessOpenGLContext::ThreadBinding().restore();
}

} // namespace

// Registered first and run once: nothing has started the renderer before.
BENCHMARK(BM_ViewRenderToImageFirst)->Name("BM_ProcessFirstRenderToImage")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRenderToImageFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRenderToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolRendererIntoHeadless)->Unit(benchmark::kMillisecond);
