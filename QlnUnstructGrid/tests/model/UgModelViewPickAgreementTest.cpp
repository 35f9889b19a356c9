// Pictures and picks of views made as a host first makes them: a view made
// without arguments draws the model and picks in it; with the view's clip
// planes (or with view clipping ignored) every pixel where the picture
// shows the background picks nothing and every other pixel picks the part
// the picture shows there, in parallel and in perspective projection; and
// a situation captured from a host's view and applied to a new view, whose
// camera keeps a new camera's planes, draws the same picture and picks the
// same elements. The drawing skips, with the reason, where no offscreen
// context can be made.

#include "UgPickTestSupport.h"
#include "OffscreenTestSupport.h"

#include "qlnUgModelSettings.h"
#include "qlnUgPartSettings.h"
#include "qlnUgSituation.h"

#include "qlnImage.h"
#include "qlnPlane.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"

#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgPickPart;

namespace {

const unsigned int g_pictureSize = 100;
const unsigned int g_background = (51u << 16) | (51u << 8) | 51u;

unsigned int agreementColour(const qln::Image& image, unsigned int x, unsigned int y)
{
    const uint8_t* p = image.rawPointer() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

// Part 1 a red layer z 0..1 over 10.25..50.25 in x and y, part 2 a blue
// one z 5..6 over 20.25..40.25, above it; unlit surfaces without mesh
// lines, so that a pixel shows a part's colour as it is.
struct AgreementScene
{
    AgreementScene() : scene({{UgPickPart{1, 10.25, 10.25, 8, 8, 5.0, 0.0, qln::Vec3d()},
                               UgPickPart{2, 20.25, 20.25, 4, 4, 5.0, 5.0, qln::Vec3d()}}},
                             false)
    {
        const qln::Color3f colours[2] = {qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 1)};
        for (int id = 1; id <= 2; ++id)
        {
            PartSettings* settings = scene.model->partSettings(0, id);
            settings->setColor(colours[id - 1]);
            settings->setDrawStyle(PartSettings::SURFACE);
            settings->setLighting(false);
        }
        EXPECT_TRUE(scene.model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    }

    ugtest::UgPickScene scene;
};

// A view made as a host first makes one, looking down at the scene's
// middle, in either projection, with the planes given.
qln::PtrRef<qln::vis::View> agreementView(bool perspective, double nearPlane, double farPlane)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    qln::vis::Camera* camera = view->camera();
    EXPECT_TRUE(camera->setFromLookAt(qln::Vec3d(30, 30, 60), qln::Vec3d(30, 30, 0), qln::Vec3d(0, 1, 0)));
    if (perspective)
        camera->setProjectionAsPerspective(45.0, nearPlane, farPlane);
    else
        camera->setProjectionAsOrtho(50.0, nearPlane, farPlane);
    return view;
}

// The part a pixel's colour shows: 1 red, 2 blue, 0 the background, -1
// anything else.
int agreementShownPart(unsigned int colour)
{
    if (colour == g_background) return 0;
    if (colour == 0xff0000u) return 1;
    if (colour == 0x0000ffu) return 2;
    return -1;
}

// Every fourth pixel of every fourth row: the picture shows what the pick
// finds. The pixels are odd ones, whose centres lie off the elements' edges
// in the parallel view. Counts the pixels that show each part and the
// background.
void expectPicksAgreeWithThePicture(const AgreementScene& s, const qln::vis::View& view, const qln::Image& image,
                                    int counts[3], const std::string& what)
{
    for (unsigned int y = 1; y < g_pictureSize; y += 4)
        for (unsigned int x = 1; x < g_pictureSize; x += 4)
        {
            const int shown = agreementShownPart(agreementColour(image, x, y));
            HitItem hit;
            const int picked = s.scene.model->rayIntersect(static_cast<int>(x), static_cast<int>(y), view, &hit)
                                       ? hit.partId()
                                       : 0;
            ASSERT_EQ(shown, picked) << what << " at pixel " << x << "," << y << " colour " << std::hex
                                     << agreementColour(image, x, y);
            if (shown >= 0) ++counts[shown];
        }
}

} // namespace

TEST(UgModelViewPickAgreement, AViewMadeWithoutArgumentsDrawsAndPicksTheModel)
{
    AgreementScene s;
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    ASSERT_TRUE(view->addModel(s.scene.model.p()));
    ASSERT_EQ(1u, s.scene.model->frameCount()) << "the view's capabilities are the model's: no frame is dropped";
    view->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    ASSERT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(30, 30, 60), qln::Vec3d(30, 30, 0), qln::Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsOrtho(50.0, 1.0, 100.0);
    view->camera()->setViewport(0, 0, g_pictureSize, g_pictureSize);
    HitItem hit;
    ASSERT_TRUE(s.scene.model->rayIntersect(50, 50, *view, &hit)) << "the middle of the model";
    EXPECT_EQ(2, hit.partId());
    EXPECT_FALSE(s.scene.model->rayIntersect(2, 2, *view, &hit)) << "beyond the model";

    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(g_pictureSize, g_pictureSize, image.p()));
    int counts[3] = {0, 0, 0};
    expectPicksAgreeWithThePicture(s, *view, *image, counts, "unclipped");
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 50);
}

TEST(UgModelViewPickAgreement, WhereThePictureShowsTheBackgroundNoPickFindsAnElement)
{
    QLN_REQUIRE_OFFSCREEN();
    AgreementScene s;
    for (const bool perspective : {false, true})
        for (const bool ignore : {false, true})
        {
            const std::string what = std::string(perspective ? "perspective" : "parallel") +
                                     (ignore ? ", view clipping ignored" : ", clipped");
            qln::PtrRef<qln::vis::View> view = agreementView(perspective, 1.0, 200.0);
            ASSERT_TRUE(view->addModel(s.scene.model.p()));
            // Below z = 3 and from x = 30 on: the upper part goes, and the
            // left of the lower one.
            view->clipping()->addPlane(qln::Plane(0, 0, -1, 3));
            view->clipping()->addPlane(qln::Plane(1, 0, 0, -30));
            s.scene.model->modelSettings().setIgnoreViewClipping(ignore);
            qln::PtrRef<qln::Image> image = new qln::Image;
            ASSERT_TRUE(view->renderToImage(g_pictureSize, g_pictureSize, image.p())) << what;
            int counts[3] = {0, 0, 0};
            expectPicksAgreeWithThePicture(s, *view, *image, counts, what);
            EXPECT_GT(counts[0], 100) << what;
            EXPECT_GT(counts[1], 50) << what;
            if (ignore)
            {
                EXPECT_GT(counts[2], 50) << what;
            }
            else
            {
                EXPECT_EQ(0, counts[2]) << what << ": the upper part is clipped away";
            }
            view->removeModel(s.scene.model.p());
        }
    s.scene.model->modelSettings().setIgnoreViewClipping(false);
}

// A host's view with planes of its own and a clip plane; the situation
// captured from it and applied to a new view: the camera's position,
// projection and the clip plane come over, the planes stay the new
// camera's, and the picture and the picks are those of the host's view.
TEST(UgModelViewPickAgreement, ASituationAppliedToANewViewDrawsAndPicksAsTheCapturedView)
{
    AgreementScene s;
    for (const bool perspective : {false, true})
    {
        const char* what = perspective ? "perspective" : "parallel";
        qln::PtrRef<qln::vis::View> host = agreementView(perspective, 1.0, 200.0);
        host->clipping()->addPlane(qln::Plane(1, 0, 0, -30));
        ASSERT_TRUE(host->addModel(s.scene.model.p()));
        qln::PtrRef<Situation> situation = new Situation;
        situation->capture(*s.scene.model, *host);

        qln::PtrRef<qln::vis::View> restored = new qln::vis::View;
        situation->updateView(restored.p());
        ASSERT_TRUE(restored->addModel(s.scene.model.p()));
        const qln::vis::Camera* camera = restored->camera();
        EXPECT_EQ(perspective ? qln::vis::Camera::PERSPECTIVE : qln::vis::Camera::ORTHO, camera->projection()) << what;
        EXPECT_EQ(0.1, camera->nearPlane()) << what << ": a new camera's";
        EXPECT_EQ(100000.0, camera->farPlane()) << what;
        EXPECT_EQ(1u, restored->clipping()->planeCount()) << what;
        restored->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));

        host->camera()->setViewport(0, 0, g_pictureSize, g_pictureSize);
        restored->camera()->setViewport(0, 0, g_pictureSize, g_pictureSize);
        size_t hits = 0;
        for (int y = 1; y < static_cast<int>(g_pictureSize); y += 4)
            for (int x = 1; x < static_cast<int>(g_pictureSize); x += 4)
            {
                HitItem inHost, inRestored;
                const bool hostHit = s.scene.model->rayIntersect(x, y, *host, &inHost);
                ASSERT_EQ(hostHit, s.scene.model->rayIntersect(x, y, *restored, &inRestored))
                        << what << " at " << x << "," << y;
                if (!hostHit) continue;
                ++hits;
                EXPECT_EQ(inHost.partId(), inRestored.partId()) << what << " at " << x << "," << y;
                EXPECT_EQ(inHost.elementIndex(), inRestored.elementIndex()) << what << " at " << x << "," << y;
            }
        EXPECT_GT(hits, 100u) << what;

        std::vector<std::pair<unsigned int, unsigned int>> regionCounts;
        for (const qln::vis::View* view : {host.p(), restored.p()})
        {
            std::vector<PartHitItems> records;
            ASSERT_TRUE(s.scene.model->regionIntersect(10, 10, 80, 80, *view, true, true, &records));
            unsigned int part1 = 0, part2 = 0;
            for (const PartHitItems& r : records) (r.partId() == 1 ? part1 : part2) += static_cast<unsigned int>(r.elementCount());
            regionCounts.emplace_back(part1, part2);
        }
        EXPECT_EQ(regionCounts[0], regionCounts[1]) << what;
        // Columns 3 to 7 of part 1 and 1 to 3 of part 2 reach beyond x 30.
        EXPECT_EQ(40u, regionCounts[1].first) << what;
        EXPECT_EQ(12u, regionCounts[1].second) << what;

        std::string why;
        if (offscreentest::offscreenAvailable(&why))
        {
            qln::PtrRef<qln::Image> hostImage = new qln::Image, restoredImage = new qln::Image;
            ASSERT_TRUE(host->renderToImage(g_pictureSize, g_pictureSize, hostImage.p())) << what;
            ASSERT_TRUE(restored->renderToImage(g_pictureSize, g_pictureSize, restoredImage.p())) << what;
            size_t differing = 0, shown = 0;
            for (unsigned int y = 0; y < g_pictureSize; ++y)
                for (unsigned int x = 0; x < g_pictureSize; ++x)
                {
                    const int a = agreementShownPart(agreementColour(*hostImage, x, y));
                    const int b = agreementShownPart(agreementColour(*restoredImage, x, y));
                    if (a != b) ++differing;
                    if (b > 0) ++shown;
                }
            EXPECT_EQ(0u, differing) << what;
            EXPECT_GT(shown, 1000u) << what;
            int counts[3] = {0, 0, 0};
            expectPicksAgreeWithThePicture(s, *restored, *restoredImage, counts, what);
        }
        host->removeModel(s.scene.model.p());
        restored->removeModel(s.scene.model.p());
    }
}
