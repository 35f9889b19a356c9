// A view drawing its pictures: a model of two coloured rectangles seen
// through the public camera (pixels where the colours must be, background
// around them), the background forms, halos, clip planes, overlay-parts
// models, overlay items in their corners, stacked and removed, pictures of
// two sizes from one view, the refusals of renderToImage, and the host's
// current context left as it was. Everything that draws skips, with the
// reason, where no offscreen context can be made.

#include "AssertTestSupport.h"
#include "LogTestSupport.h"
#include "OffscreenTestSupport.h"
#include "ZvlTestParts.h"

#include "qlnImage.h"
#include "qlnVisCamera.h"
#include "qlnVisModel.h"
#include "qlnVisOverlayCategoryLegend.h"
#include "qlnVisOverlayImage.h"
#include "qlnVisView.h"

#include "zvlCurrentOpenGLContext.h"
#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlOverlayCategoryLegend.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using offscreentest::pixel;
using offscreentest::Rgb;
using qln::vis::OverlayItem;

namespace {

const Rgb g_red{255, 0, 0};
const Rgb g_green{0, 255, 0};
const Rgb g_blue{0, 0, 255};
// 0.2 of 255, the background that viewLookingDown() sets. The tests compare it exactly, so the two
// values have to change together.
const Rgb g_grey{51, 51, 51};
const Rgb g_yellow{255, 255, 0};

// The capabilities that let a view draw: the first test checks that they offer the fixed-function
// pipeline and no shader-based one. A view given a default-constructed OpenGLCapabilities is
// refused by renderToImage().
zvl::OpenGLCapabilities viewFixedFunction()
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(1, 0, true);
    return capabilities;
}

// The rectangle x0..x1, y0..y1 at depth z, unlit in its colour.
zvl::ref<zvl::Part> viewRectangle(double x0, double y0, double x1, double y1, double z, const zvl::Color3f& color)
{
    // Lighting would change the colour with the direction of the surface; without it a pixel can
    // be compared exactly with the colour passed in.
    return zvltest::coloured(zvltest::rectanglePart(x0, y0, x1, y1, z), color, zvltest::Lit::NO);
}

// A model of the view's: its parts, its overlay parts, its own overlay items.
class ViewTestModel : public qln::vis::Model
{
public:
    // The tests here set the camera's position and projection by hand, so none of them fits the
    // view to this box.
    qln::BoundingBox boundingBox() override { return qln::BoundingBox(); }
    zvl::Model* internal_zvlModel() override { return parts.p(); }
    // Null until a test fills overlayParts. Most tests leave it so, which means the view has to
    // accept a model without overlay parts.
    zvl::Model* internal_zvlModelForOverlayParts() override { return overlayParts.p(); }
    std::vector<OverlayItem*> internal_overlayItems() override { return items; }

    zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
    zvl::ref<zvl::ModelBasicList> overlayParts;
    // Plain pointers that hold no reference: the test that fills this list must keep its own
    // PtrRef to the item for as long as the view may draw the model.
    std::vector<OverlayItem*> items;
};

// Red left of x = 0 and blue right of it, both over x and y -2..2.
qln::PtrRef<ViewTestModel> viewTwoRectangles()
{
    qln::PtrRef<ViewTestModel> model = new ViewTestModel;
    // The two parts meet at x = 0 without overlapping, so pixel 49 is the last red one and pixel
    // 50 the first blue one in a 100 x 100 picture.
    model->parts->addPart(viewRectangle(-2, -2, 0, 2, 0, zvl::Color3f(1, 0, 0)).p());
    model->parts->addPart(viewRectangle(0, -2, 2, 2, 0, zvl::Color3f(0, 0, 1)).p());
    return model;
}

// A view that can draw, dark grey behind, looking down -z at the origin
// through an orthographic frustum 10 units high: in a 100 x 100 picture
// pixel p covers model coordinate -5 + p / 10 to -5 + (p + 1) / 10.
qln::PtrRef<qln::vis::View> viewLookingDown()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(viewFixedFunction());
    view->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns one.
    EXPECT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    // The height is 10 units; the near and far distances are 1 and 20. From the eye at z = 10 that
    // shows z from 9 down to -10, so both the parts at z = 0 and the overlay part at z = -5 lie
    // inside.
    view->camera()->setProjectionAsOrtho(10.0, 1.0, 20.0);
    return view;
}

// An image overlay of one colour, width x height on screen.
qln::PtrRef<qln::vis::OverlayImage> viewSolidOverlay(const Rgb& color, unsigned int width, unsigned int height,
                                                     int priority = 0)
{
    // Four pixels of the same colour are enough: however the image is stretched to width x height,
    // sampling between equal pixels gives that colour again, right up to the edges.
    qln::PtrRef<qln::Image> image = new qln::Image(2, 2);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 2; ++x)
            image->setPixel(x, y, static_cast<uint8_t>(color.r), static_cast<uint8_t>(color.g),
                            static_cast<uint8_t>(color.b), 255);
    qln::PtrRef<qln::vis::OverlayImage> overlay = new qln::vis::OverlayImage;
    overlay->setImage(image.p());
    overlay->setSize(width, height);
    // Items are stacked and drawn by priority; with the default of 0 for all of them, only the
    // order of adding is left to decide.
    overlay->setPriority(priority);
    return overlay;
}

// The rectangle (x, y, w, h) holds the colour at its middle and its four
// corners, and the background lies just outside each side.
void expectViewRectangle(const qln::Image& image, int x, int y, int w, int h, const Rgb& inside, const Rgb& outside,
                         const std::string& what)
{
    // The last covered pixel is x + w - 1. For x = 10 and w = 20 the probes are 10, 20 and 29, and
    // the first pixel outside on the right is 30.
    const int xs[] = {x, x + w / 2, x + w - 1};
    const int ys[] = {y, y + h / 2, y + h - 1};
    for (int px : xs)
        for (int py : ys) EXPECT_EQ(inside, pixel(image, px, py)) << what << " at " << px << "," << py;
    // The four outside probes need at least one free pixel on each side, so an item that touches
    // the picture's edge cannot be checked with this function. Row 0 is the bottom one, hence y -
    // 1 for below.
    EXPECT_EQ(outside, pixel(image, x - 1, y + h / 2)) << what << " left";
    EXPECT_EQ(outside, pixel(image, x + w, y + h / 2)) << what << " right";
    EXPECT_EQ(outside, pixel(image, x + w / 2, y - 1)) << what << " below";
    EXPECT_EQ(outside, pixel(image, x + w / 2, y + h)) << what << " above";
}

} // namespace

TEST(VisViewRender, AViewMadeWithoutCapabilitiesHasThoseOfThePipelineItDrawsWith)
{
    // The checks of the capabilities need no context and come before the skip, so they also run
    // where nothing can be drawn.
    qln::PtrRef<qln::vis::View> plain = new qln::vis::View;
    EXPECT_TRUE(plain->capabilities() == viewFixedFunction());
    EXPECT_TRUE(plain->capabilities().supportsFixedFunction());
    EXPECT_FALSE(plain->capabilities().supportsShaderBasedPipeline());

    QLN_REQUIRE_OFFSCREEN();
    // The scene of viewLookingDown() is repeated by hand from here on, because that function
    // passes capabilities to the view and this test is about a view made without them.
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    ASSERT_TRUE(plain->addModel(model.p()));
    plain->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    ASSERT_TRUE(plain->camera()->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    plain->camera()->setProjectionAsOrtho(10.0, 1.0, 20.0);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(plain->renderToImage(100, 100, image.p()));
    // Probes on both sides of the rectangles' borders: pixel 30 starts at -5 + 30 / 10 = -2 and is
    // covered, pixel 29 ends there and is background. Likewise 69 is the last covered pixel and 70
    // the first free one.
    const struct
    {
        unsigned int x, y;
        Rgb color;
    } probes[] = {{30, 30, g_red},  {49, 69, g_red},  {50, 30, g_blue}, {69, 69, g_blue},
                  {29, 50, g_grey}, {70, 50, g_grey}, {40, 29, g_grey}, {60, 70, g_grey}};
    for (const auto& probe : probes)
        EXPECT_EQ(probe.color, pixel(*image, probe.x, probe.y)) << probe.x << "," << probe.y;
}

TEST(VisViewRender, DrawsTheModelsColoursWhereTheCameraPutsThemOnTheBackground)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    ASSERT_TRUE(view->addModel(model.p()));
    // The image starts without a size; renderToImage() gives it that of the picture.
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
    // The size is asserted first, since the loop at the end reads the raw bytes by an index
    // computed from 100 x 100.
    ASSERT_EQ(100u, image->width());
    ASSERT_EQ(100u, image->height());
    EXPECT_EQ(0, view->camera()->viewportX());
    EXPECT_EQ(100u, view->camera()->viewportWidth()) << "the picture is the camera's viewport now";
    // The rectangles cover pixels 30..69 up, red 30..49 across, blue 50..69.
    struct Probe
    {
        unsigned int x, y;
        Rgb color;
    } probes[] = {
        {30, 30, g_red},  {49, 69, g_red},  {40, 50, g_red},  {50, 30, g_blue}, {69, 69, g_blue},
        {29, 50, g_grey}, {70, 50, g_grey}, {40, 29, g_grey}, {40, 70, g_grey}, {60, 29, g_grey},
        {60, 70, g_grey}, {0, 0, g_grey},   {99, 99, g_grey},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.color, pixel(*image, probe.x, probe.y)) << probe.x << "," << probe.y;
    // The bytes are four to a pixel with alpha last, so the loop starts at 3 and steps by 4. Byte
    // 403 gives 403 / 4 = 100, the first pixel of the second row. ASSERT stops at the first
    // failure instead of reporting up to 10000.
    for (size_t i = 3; i < static_cast<size_t>(100) * 100 * 4; i += 4)
        ASSERT_EQ(255, image->rawPointer()[i]) << "opaque, pixel " << i / 4;
}

TEST(VisViewRender, BackgroundIsOneColourOrAGradientFromBottomToTop)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<qln::Image> image = new qln::Image;
    // The top colour comes first: red above, blue below. Swapped arguments or an upside-down
    // picture would fail the checks of both ends.
    view->background()->setTopAndBottomColor(qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 1));
    ASSERT_TRUE(view->renderToImage(20, 100, image.p()));
    const Rgb bottom = pixel(*image, 10, 0);
    const Rgb middle = pixel(*image, 10, 50);
    const Rgb top = pixel(*image, 10, 99);
    // The ends are not pure colours because a pixel is sampled at its centre: row 0 lies at 0.5 /
    // 100, which gives about 254 of blue and 1 of red.
    EXPECT_GT(bottom.b, 245);
    EXPECT_LT(bottom.r, 10);
    EXPECT_GT(top.r, 245);
    EXPECT_LT(top.b, 10);
    // Row 50 has its centre at 50.5 / 100, so red is near 129 and blue near 126; both fall within
    // 4 of 128.
    EXPECT_NEAR(128, middle.r, 4);
    EXPECT_NEAR(128, middle.b, 4);
    // The same view goes back from a gradient to one colour. Both ends are probed, since a
    // leftover gradient would show in at least one of them.
    view->background()->setSingleColor(qln::Color3f(0, 1, 0));
    ASSERT_TRUE(view->renderToImage(20, 100, image.p()));
    EXPECT_EQ(g_green, pixel(*image, 10, 0));
    EXPECT_EQ(g_green, pixel(*image, 10, 99));
}

TEST(VisViewRender, HaloRimsOnlyThePartsThatAskForOne)
{
    QLN_REQUIRE_OFFSCREEN();
    // The pass without the flag is the control: it shows that the yellow pixels come from the halo
    // and not from anything else in the scene.
    for (bool halo : {false, true})
    {
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        // The colour is set in both passes, so the part's flag alone decides whether a rim
        // appears.
        view->setHaloColor(qln::Color3f(1, 1, 0));
        qln::PtrRef<ViewTestModel> model = new ViewTestModel;
        zvl::ref<zvl::Part> part = viewRectangle(-2, -2, 2, 2, 0, zvl::Color3f(1, 0, 0));
        part->setVisualHintFlag(zvl::Part::HALO, halo);
        model->parts->addPart(part.p());
        ASSERT_TRUE(view->addModel(model.p()));
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
        // The part covers 30..69; the halo's lines reach about two pixels
        // out from its edges.
        EXPECT_EQ(halo ? g_yellow : g_grey, pixel(*image, 29, 50)) << halo;
        // The side and the top are both probed, each at the first pixel beyond the part's edge.
        EXPECT_EQ(halo ? g_yellow : g_grey, pixel(*image, 50, 70)) << halo;
        EXPECT_EQ(g_red, pixel(*image, 31, 50)) << "the part is drawn over the halo's inner half";
        EXPECT_EQ(g_red, pixel(*image, 50, 50)) << "no halo line over the part's inside";
        // Pixel 25 is farther out than the rim reaches, so the halo has to end before it and may
        // not fill the background.
        EXPECT_EQ(g_grey, pixel(*image, 25, 50));
    }
}

TEST(VisViewRender, ClipPlanesOfThePartsLooksCutThemAway)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    // What a model puts in its looks for the view's planes: here x >= 1
    // stays.
    zvl::ref<zvl::RenderStateClipPlanes_FF> planes = new zvl::RenderStateClipPlanes_FF;
    // The plane keeps points with x - 1 >= 0. It is given to the parts' effects directly, not
    // through the view, because ViewTestModel does nothing itself with the planes of a view.
    planes->addPlane(zvl::Plane(1, 0, 0, -1));
    // Both effects share the one state object; it is not copied for each part here.
    for (size_t i = 0; i < model->parts->partCount(); ++i) model->parts->part(i)->effect()->setRenderState(planes.p());
    ASSERT_TRUE(view->addModel(model.p()));
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
    // Pixel 35 is x = -1.5 and pixel 55 is x = 0.5, both cut away; pixel 65 is x = 1.5 and stays.
    // The middle probe shows that the blue part is cut through and not dropped or kept as a whole.
    EXPECT_EQ(g_grey, pixel(*image, 35, 50)) << "the red part lies behind the plane";
    EXPECT_EQ(g_grey, pixel(*image, 55, 50));
    EXPECT_EQ(g_blue, pixel(*image, 65, 50));
}

TEST(VisViewRender, OverlayPartsShowOverTheModelsParts)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    // Behind the red part, farther from the eye.
    model->overlayParts = new zvl::ModelBasicList;
    // Fifteen units from the eye against ten for the red part, so a depth test between the two
    // would hide the green one. It covers pixels 40 to 49 across and 40 to 59 up.
    model->overlayParts->addPart(viewRectangle(-1, -1, 0, 1, -5, zvl::Color3f(0, 1, 0)).p());
    ASSERT_TRUE(view->addModel(model.p()));
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
    EXPECT_EQ(g_green, pixel(*image, 45, 50));
    // Pixel 35 lies in the red part but outside the green one: the overlay pass leaves the model's
    // picture standing around its own parts.
    EXPECT_EQ(g_red, pixel(*image, 35, 50));
}

TEST(VisViewRender, AnOverlayItemLandsInItsCorner)
{
    QLN_REQUIRE_OFFSCREEN();
    // A 20 x 10 item in a 200 x 100 picture, 10 pixels from the edges.
    struct Case
    {
        OverlayItem::LayoutCorner corner;
        // The item's lower left pixel, with y counted from the bottom. TOP_RIGHT gives x = 200 -
        // 10 - 20 = 170 and y = 100 - 10 - 10 = 80. CENTER uses no margin: (200 - 20) / 2 = 90 and
        // (100 - 10) / 2 = 45.
        int x, y;
    } cases[] = {
        {OverlayItem::TOP_LEFT, 10, 80},      {OverlayItem::TOP_RIGHT, 170, 80},
        {OverlayItem::BOTTOM_LEFT, 10, 10},   {OverlayItem::BOTTOM_RIGHT, 170, 10},
        {OverlayItem::CENTER, 90, 45},        {OverlayItem::TOP_CENTER, 90, 80},
        {OverlayItem::BOTTOM_CENTER, 90, 10},
    };
    for (const Case& c : cases)
    {
        // A new view for each case, so that no item of an earlier corner is left in the picture.
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        view->addOverlayItem(viewSolidOverlay(g_green, 20, 10).p(), c.corner, OverlayItem::HORIZONTAL);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
        expectViewRectangle(*image, c.x, c.y, 20, 10, g_green, g_grey, "corner " + std::to_string(c.corner));
    }
}

// A host whose pictures come in several sizes sets the margin from the
// edges; the spacing between neighbours stays.
TEST(VisViewRender, TheOverlayMarginKeepsTheItemsFromTheEdges)
{
    QLN_REQUIRE_OFFSCREEN();
    struct Case
    {
        unsigned int margin;
        OverlayItem::LayoutCorner corner;
        // With margin 25, TOP_RIGHT gives x = 200 - 25 - 20 = 155 and y = 100 - 25 - 10 = 65.
        // CENTER stays at 90, 45 as with the default margin, since it is measured from no edge.
        int x, y;
    } cases[] = {
        {0, OverlayItem::BOTTOM_LEFT, 0, 0},    {0, OverlayItem::TOP_RIGHT, 180, 90},
        {25, OverlayItem::BOTTOM_LEFT, 25, 25}, {25, OverlayItem::TOP_RIGHT, 155, 65},
        {25, OverlayItem::CENTER, 90, 45},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        EXPECT_EQ(qln::vis::View::OVERLAY_MARGIN, view->overlayMargin()) << "until a host sets another";
        view->setOverlayMargin(c.margin);
        EXPECT_EQ(c.margin, view->overlayMargin());
        view->addOverlayItem(viewSolidOverlay(g_green, 20, 10).p(), c.corner, OverlayItem::HORIZONTAL);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
        const std::string what = "margin " + std::to_string(c.margin) + " corner " + std::to_string(c.corner);
        // expectViewRectangle() would probe pixels outside the picture here, such as x = -1, so
        // these items get their own checks.
        if (c.margin == 0)
        {
            // On the edge: only the sides facing into the picture have a
            // background beside them.
            for (int dx : {0, 19})
                for (int dy : {0, 9}) EXPECT_EQ(g_green, pixel(*image, c.x + dx, c.y + dy)) << what;
            // The one horizontal neighbour inside the picture: 20 for the item at x = 0, and 179
            // for the item at x = 180.
            const int inside = c.x == 0 ? c.x + 20 : c.x - 1;
            EXPECT_EQ(g_grey, pixel(*image, inside, c.y + 5)) << what;
        }
        else
        {
            expectViewRectangle(*image, c.x, c.y, 20, 10, g_green, g_grey, what);
        }
    }
    // Two stacked items: the margin from the corner, the spacing between.
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    // A margin different from the spacing tells the two apart: if one were used in place of the
    // other, the second item would land somewhere else.
    view->setOverlayMargin(3);
    view->addOverlayItem(viewSolidOverlay(g_green, 20, 10).p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    view->addOverlayItem(viewSolidOverlay(g_red, 20, 10).p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    expectViewRectangle(*image, 3, 3, 20, 10, g_green, g_grey, "first");
    // Both items have priority 0, so the one added first sits at the corner. The spacing of 10
    // that the stacking test shows puts the second at 3 + 20 + 10 = 33.
    expectViewRectangle(*image, 3 + 20 + static_cast<int>(qln::vis::View::OVERLAY_SPACING), 3, 20, 10, g_red, g_grey,
                        "second");
}

TEST(VisViewRender, AnImageBlendsAsItsModeSaysAndThePictureStaysOpaque)
{
    QLN_REQUIRE_OFFSCREEN();
    // A red image whose pixels are a quarter opaque, over the dark grey.
    struct Case
    {
        qln::vis::OverlayImage::Blending blending;
        float globalAlpha;
        // The colour over grey 51. GLOBAL_ALPHA uses 0.5 and ignores the image's alpha: 255 * 0.5
        // + 51 * 0.5 = 153, and 51 * 0.5 = 25.5 for green and blue. TEXTURE_ALPHA uses 64 / 255,
        // about 0.25, and ignores the global value: 64 + 38 = 102 for red, 38 for the others.
        // NO_BLENDING ignores both.
        Rgb expected;
    } cases[] = {
        {qln::vis::OverlayImage::NO_BLENDING, 0.5f, g_red},
        {qln::vis::OverlayImage::GLOBAL_ALPHA, 0.5f, Rgb{153, 26, 26}},
        {qln::vis::OverlayImage::TEXTURE_ALPHA, 0.5f, Rgb{102, 38, 38}},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::Image> picture = new qln::Image(2, 2);
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int x = 0; x < 2; ++x) picture->setPixel(x, y, 255, 0, 0, 64);
        qln::PtrRef<qln::vis::OverlayImage> overlay = new qln::vis::OverlayImage;
        overlay->setImage(picture.p());
        overlay->setSize(40, 20);
        overlay->setBlendingMode(c.blending);
        overlay->setGlobalAlpha(c.globalAlpha);
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        view->addOverlayItem(overlay.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(100, 50, image.p()));
        // The middle of the 40 x 20 item, which starts at 10, 10.
        const Rgb inside = pixel(*image, 30, 20);
        // The tolerance of 2 leaves room for rounding, as in 25.5, yet is far smaller than the
        // gaps between the expected red values 255, 153 and 102.
        EXPECT_NEAR(c.expected.r, inside.r, 2) << c.blending;
        EXPECT_NEAR(c.expected.g, inside.g, 2) << c.blending;
        EXPECT_NEAR(c.expected.b, inside.b, 2) << c.blending;
        // Alpha is checked over the whole picture, because an item with alpha 64 could leave the
        // picture itself partly transparent even where its colours are right.
        for (size_t i = 3; i < static_cast<size_t>(100) * 50 * 4; i += 4)
            ASSERT_EQ(255, image->rawPointer()[i]) << "opaque, pixel " << i / 4 << ", blending " << c.blending;
    }
}

TEST(VisViewRender, ItemsOfOneCornerStackInTheirDirectionByPriority)
{
    QLN_REQUIRE_OFFSCREEN();
    // The red item (30 x 10) is added first but has the higher priority:
    // the green one (20 x 10) sits at the corner, the red one beyond it.
    struct Case
    {
        OverlayItem::LayoutCorner corner;
        OverlayItem::LayoutDirection direction;
        // With spacing 10, the horizontal pair at the left has red at 10 + 20 + 10 = 40. In the
        // vertical pair at the right each item keeps its own distance to the edge: green at 200 -
        // 10 - 20 = 170, red at 160. At TOP_CENTER the row of 20 + 10 + 30 = 60 is centred as a
        // whole: it starts at (200 - 60) / 2 = 70, with red at 100.
        int greenX, greenY, redX, redY;
    } cases[] = {
        {OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL, 10, 10, 40, 10},
        {OverlayItem::TOP_LEFT, OverlayItem::VERTICAL, 10, 80, 10, 60},
        {OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL, 170, 10, 160, 30},
        {OverlayItem::TOP_CENTER, OverlayItem::HORIZONTAL, 70, 80, 100, 80},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        // The last argument is the priority, here 5 against 1. Red is added first, so a layout
        // that followed the order of adding would swap the two positions.
        view->addOverlayItem(viewSolidOverlay(g_red, 30, 10, 5).p(), c.corner, c.direction);
        view->addOverlayItem(viewSolidOverlay(g_green, 20, 10, 1).p(), c.corner, c.direction);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
        const std::string what = "corner " + std::to_string(c.corner) + " direction " + std::to_string(c.direction);
        expectViewRectangle(*image, c.greenX, c.greenY, 20, 10, g_green, g_grey, what + " green");
        expectViewRectangle(*image, c.redX, c.redY, 30, 10, g_red, g_grey, what + " red");
    }
}

TEST(VisViewRender, AbsolutelyPlacedItemsKeepTheCornerAndTheHigherPriorityLiesOver)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    // Absolute items start at the corner's margin and take up no room in the stack: red covers 10
    // to 17 both ways, green 10 to 24. Red is added first and still lies on top because its
    // priority is higher.
    view->addOverlayItem(viewSolidOverlay(g_red, 8, 8, 5).p(), OverlayItem::BOTTOM_LEFT,
                         OverlayItem::ABSOLUTE_POSITION);
    view->addOverlayItem(viewSolidOverlay(g_green, 15, 15, 1).p(), OverlayItem::BOTTOM_LEFT,
                         OverlayItem::ABSOLUTE_POSITION);
    // Two stacked items, laid out as if the absolute ones were not there.
    view->addOverlayItem(viewSolidOverlay(g_blue, 10, 5).p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    // The second stacked item starts at 10 + 10 + 10 = 30, the first one's width and the spacing
    // after the margin. Had the absolute items counted in the layout, it would lie farther right.
    view->addOverlayItem(viewSolidOverlay(g_yellow, 10, 5).p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    // Pixel 13, 13 is covered by red, green and blue; 22, 22 by green alone; 18, 12 by green and
    // blue. Together they show the order blue, green, red from back to front, which is that of the
    // priorities 0, 1 and 5.
    EXPECT_EQ(g_red, pixel(*image, 13, 13)) << "drawn last, over the green one";
    EXPECT_EQ(g_green, pixel(*image, 22, 22));
    EXPECT_EQ(g_green, pixel(*image, 18, 12)) << "over the first stacked item";
    expectViewRectangle(*image, 30, 10, 10, 5, g_yellow, g_grey, "the second stacked item");
}

// Items of equal priority are drawn in the order they were added, the
// models' own first: where they overlap, the one added later lies over,
// whichever corners they belong to and whether they stack or sit on their
// own (the layout goes corner by corner, and places an absolute item
// before the stacked ones of its corner).
TEST(VisViewRender, WhereItemsOfEqualPriorityOverlapTheOneAddedLaterLiesOver)
{
    QLN_REQUIRE_OFFSCREEN();
    struct Item
    {
        // The items of a case are listed in the order they are added; viewSolidOverlay() gives
        // each priority 0, so that order is the only thing left to decide what lies on top.
        Rgb color;
        unsigned int width, height;
        OverlayItem::LayoutCorner corner;
        OverlayItem::LayoutDirection direction;
    };
    struct Probe
    {
        int x, y;
        Rgb color;
    };
    // In a 200 x 100 picture, 10 pixels from its edges: pixels that two or
    // more items cover, and one that an item covers alone.
    const struct
    {
        const char* what;
        std::vector<Item> items;
        // In the last case red covers x 130 to 189 and y 10 to 69, blue 10 to 189 and 10 to 89,
        // green 150 to 189 and 10 to 49. Pixel 175, 15 lies in all three and shows green, the last
        // added; 135, 60 lies in red and blue and shows blue; 20, 80 lies in blue alone.
        std::vector<Probe> probes;
    } cases[] = {
        {"two absolute items of one corner",
         {{g_red, 40, 40, OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION},
          {g_green, 20, 20, OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION}},
         {{15, 15, g_green}, {40, 40, g_red}}},
        {"a stacked item, then an absolute one of its corner",
         {{g_red, 40, 40, OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL},
          {g_green, 20, 20, OverlayItem::BOTTOM_LEFT, OverlayItem::ABSOLUTE_POSITION}},
         {{15, 15, g_green}, {40, 40, g_red}}},
        {"an item of a corner laid out later, then one of a corner laid out earlier",
         {{g_red, 180, 80, OverlayItem::CENTER, OverlayItem::VERTICAL},
          {g_green, 20, 20, OverlayItem::TOP_LEFT, OverlayItem::VERTICAL}},
         {{15, 85, g_green}, {100, 50, g_red}}},
        {"the other way round",
         {{g_red, 20, 20, OverlayItem::TOP_LEFT, OverlayItem::VERTICAL},
          {g_green, 180, 80, OverlayItem::CENTER, OverlayItem::VERTICAL}},
         {{15, 85, g_green}, {100, 50, g_green}}},
        {"three over each other",
         {{g_red, 60, 60, OverlayItem::BOTTOM_RIGHT, OverlayItem::ABSOLUTE_POSITION},
          {g_blue, 180, 80, OverlayItem::CENTER, OverlayItem::HORIZONTAL},
          {g_green, 40, 40, OverlayItem::BOTTOM_RIGHT, OverlayItem::VERTICAL}},
         {{175, 15, g_green}, {135, 60, g_blue}, {20, 80, g_blue}}},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        for (const Item& item : c.items)
            view->addOverlayItem(viewSolidOverlay(item.color, item.width, item.height).p(), item.corner,
                                 item.direction);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
        for (const Probe& probe : c.probes)
            EXPECT_EQ(probe.color, pixel(*image, probe.x, probe.y)) << c.what << " at " << probe.x << "," << probe.y;
    }

    // A model's own item comes before the view's, whatever the order they
    // were handed over in.
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    // The view's item is handed over before the model is added, so plain order of adding would put
    // the model's item on top. The check below expects the opposite.
    view->addOverlayItem(viewSolidOverlay(g_green, 20, 20).p(), OverlayItem::TOP_LEFT,
                         OverlayItem::ABSOLUTE_POSITION);
    qln::PtrRef<ViewTestModel> model = new ViewTestModel;
    // This reference keeps the item alive while the model's list points to it.
    qln::PtrRef<qln::vis::OverlayImage> own = viewSolidOverlay(g_red, 40, 40);
    model->items.push_back(own.p());
    ASSERT_TRUE(view->addModel(model.p()));
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    // The model's item covers x 10 to 49 and y 50 to 89, the view's x 10 to 29 and y 70 to 89.
    // Both cover 15, 85, and only the model's covers 40, 60.
    EXPECT_EQ(g_green, pixel(*image, 15, 85)) << "the view's item over the model's";
    EXPECT_EQ(g_red, pixel(*image, 40, 60)) << "the model's item";
}

TEST(VisViewRender, RemovedItemsAreGoneAndAddingTwiceMovesTheOneEntry)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<qln::vis::OverlayImage> item = viewSolidOverlay(g_green, 20, 10);
    view->addOverlayItem(item.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    // One reference is the test's own and one the view's. The count drops back to 1 after the
    // removal below, so the view must release exactly what it took.
    EXPECT_EQ(2, item->refCount()) << "the view holds a reference";
    // Adding an item the view already holds replaces its corner and direction; the count stays at
    // 1 and the item is not drawn in two places.
    view->addOverlayItem(item.p(), OverlayItem::TOP_RIGHT, OverlayItem::VERTICAL);
    ASSERT_EQ(1u, view->overlayItemCount());
    EXPECT_EQ(item.p(), view->overlayItem(0));
    // An index past the end gives null, so a caller can ask without checking the count first.
    EXPECT_EQ(nullptr, view->overlayItem(1));
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    expectViewRectangle(*image, 170, 80, 20, 10, g_green, g_grey, "moved");
    // The middle of the place the item would have had at BOTTOM_LEFT.
    EXPECT_EQ(g_grey, pixel(*image, 20, 15)) << "not at its first corner any more";

    view->removeOverlayItem(item.p());
    EXPECT_EQ(0u, view->overlayItemCount());
    EXPECT_EQ(1, item->refCount());
    // The same view and image are used again: the new picture has to replace the old one
    // completely, or the removed item would still be seen.
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    EXPECT_EQ(g_grey, pixel(*image, 180, 85));
    view->removeOverlayItem(item.p());
    EXPECT_EQ(0u, view->overlayItemCount()) << "removing what the view does not hold changes nothing";
}

TEST(VisViewRender, AddingANullOverlayItemIsRefused)
{
    // Nothing is drawn, so this test runs without an offscreen context.
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    asserttest::expectAssertRefused([&] { view->addOverlayItem(nullptr, OverlayItem::TOP_LEFT, OverlayItem::VERTICAL); },
                                    "item", "Cannot add a NULL overlay item to a view",
                                    asserttest::MessagePlace::Anywhere);
    // The refusal comes before the list is changed: no empty entry is left that later drawing
    // would have to step over.
    EXPECT_EQ(0u, view->overlayItemCount());
}

TEST(VisViewRender, TheModelsOwnItemsGoToTheTopLeftCornerBeforeTheViews)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = new ViewTestModel;
    qln::PtrRef<qln::vis::OverlayImage> own = viewSolidOverlay(g_blue, 20, 10);
    // A model hands over its items without a corner or direction. The view chooses both, the top
    // left corner and downwards, and puts them ahead of its own items there.
    model->items.push_back(own.p());
    ASSERT_TRUE(view->addModel(model.p()));
    view->addOverlayItem(viewSolidOverlay(g_green, 20, 10).p(), OverlayItem::TOP_LEFT, OverlayItem::VERTICAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    expectViewRectangle(*image, 10, 80, 20, 10, g_blue, g_grey, "the model's");
    // One stack holds both: the model's item at y = 100 - 10 - 10 = 80, then the view's at 80 - 10
    // - 10 = 60.
    expectViewRectangle(*image, 10, 60, 20, 10, g_green, g_grey, "the view's");
}

TEST(VisViewRender, TheCategoryLegendShowsItsColourBoxesAndTexts)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    // A white background, so that the title's dark pixels can be told from it by their red value
    // alone.
    view->background()->setSingleColor(qln::Color3f(1, 1, 1));
    qln::PtrRef<qln::vis::OverlayCategoryLegend> legend = new qln::vis::OverlayCategoryLegend;
    legend->setTitle("Sets");
    legend->addCategory("A", qln::Color3f(1, 0, 0));
    legend->addCategory("B", qln::Color3f(0, 0, 1));
    // The font is set on the inner item, which the public legend hands out by its base type, hence
    // the cast. It is asserted because the next steps dereference it.
    auto* item = dynamic_cast<zvl::OverlayCategoryLegend*>(legend->internal_zvlOverlayItem());
    ASSERT_NE(nullptr, item);
    // A bitmap font needs no font file, unlike the FreeType one used further down. The positions
    // below are derived from its ascent and descent and not written as fixed numbers.
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(1);
    item->setFont(font.p());
    const int line = font->ascent() + font->descent();
    // Sized to its texts: padding 4 round a title row and two rows, 4 apart.
    ASSERT_EQ(static_cast<unsigned int>(8 + 3 * line + 8), legend->height());
    view->addOverlayItem(legend.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::VERTICAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(200, 100, image.p()));
    // The first row above the legend: the default margin of 10 plus its height. The positions that
    // follow are counted down from here.
    const int top = 10 + static_cast<int>(legend->height());
    // Boxes from x 14, a line high, below the title.
    const int firstBox = top - 4 - line - 4 - line;
    // Each value is a box's lowest row. As a check, the height of 16 + 3 * line puts top at 26 + 3
    // * line, firstBox at 18 + line and secondBox at 14, which is the margin of 10 plus the
    // padding of 4.
    const int secondBox = firstBox - 4 - line;
    // The boxes are probed at their middle, half a line in from their left and lower edges, so a
    // border would not disturb the comparison.
    EXPECT_EQ(g_red, pixel(*image, 14 + line / 2, firstBox + line / 2));
    EXPECT_EQ(g_blue, pixel(*image, 14 + line / 2, secondBox + line / 2));
    // Dark pixels are counted in the title's row instead of comparing single ones, so the test
    // does not depend on the shapes of the glyphs. The boxes lie below the scanned rows and cannot
    // add to the count.
    size_t dark = 0;
    for (int y = top - 4 - line; y < top - 4; ++y)
        for (int x = 14; x < 14 + 4 * 6; ++x)
            if (pixel(*image, x, y).r < 100) ++dark;
    EXPECT_GT(dark, 10u) << "the title is drawn";
}

// Text blends its glyphs' edges over the background in colour only: the
// picture stays opaque, also where an edge covers a pixel in part (mended:
// the alpha was blended like the colour and fell to 191 there).
TEST(VisViewRender, TextLeavesThePictureOpaqueWhereItsEdgesBlend)
{
    QLN_REQUIRE_OFFSCREEN();
    zvl::ref<zvl::Font> font = zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), 24).p();
    // Without a font file the test has nothing to draw with and skips; it does not fail.
    if (font.isNull()) GTEST_SKIP() << "no font at " << zvl::FontFreeType::defaultFontFilePath();
    qln::PtrRef<qln::vis::OverlayCategoryLegend> legend = new qln::vis::OverlayCategoryLegend;
    legend->setTitle("Sets of elements");
    auto* item = dynamic_cast<zvl::OverlayCategoryLegend*>(legend->internal_zvlOverlayItem());
    ASSERT_NE(nullptr, item);
    item->setFont(font.p());
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    view->background()->setSingleColor(qln::Color3f(1, 1, 1));
    view->addOverlayItem(legend.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::VERTICAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(240, 60, image.p()));
    // Counts pixels between the dark text and the white background. Without any, the check for
    // opaque pixels would pass although no edge had been blended, so the count is required at the
    // end.
    size_t edges = 0;
    for (unsigned int y = 0; y < 60; ++y)
        for (unsigned int x = 0; x < 240; ++x)
        {
            const Rgb c = pixel(*image, x, y);
            if (c.r > 20 && c.r < 235) ++edges;
            // Alpha is the fourth byte of a pixel in rows of 240. For x = 2, y = 1 the index is
            // (240 + 2) * 4 + 3 = 971.
            ASSERT_EQ(255, image->rawPointer()[(static_cast<size_t>(y) * 240 + x) * 4 + 3]) << x << "," << y;
        }
    EXPECT_GT(edges, 20u) << "the glyphs' edges cover pixels in part";
}

// A font's glyph texture belongs to the context it was made in: a view made
// after another was destroyed draws the same texts again.
TEST(VisViewRender, TextsDrawAgainInTheContextOfALaterView)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::OverlayCategoryLegend> legend = new qln::vis::OverlayCategoryLegend;
    legend->setTitle("Sets");
    auto* item = dynamic_cast<zvl::OverlayCategoryLegend*>(legend->internal_zvlOverlayItem());
    ASSERT_NE(nullptr, item);
    // The temporary reference ends with this statement; from then on the item's own reference
    // keeps the font alive through both passes.
    item->setFont(zvl::ref<zvl::FontBitmap>(new zvl::FontBitmap(2)).p());
    size_t dark[2] = {0, 0};
    // The view is declared inside the loop, so the first one and its context are gone before the
    // second is made. The legend and its font outlive both, and with them anything the font
    // remembers about its texture.
    for (size_t pass = 0; pass < 2; ++pass)
    {
        qln::PtrRef<qln::vis::View> view = viewLookingDown();
        view->background()->setSingleColor(qln::Color3f(1, 1, 1));
        view->addOverlayItem(legend.p(), OverlayItem::BOTTOM_LEFT, OverlayItem::VERTICAL);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(120, 60, image.p()));
        for (unsigned int y = 0; y < 60; ++y)
            for (unsigned int x = 0; x < 120; ++x)
                if (pixel(*image, x, y).r < 100) ++dark[pass];
    }
    EXPECT_GT(dark[0], 20u);
    // Equal counts are asked for, not just a second count above zero: the text has to come out as
    // in the first context, without missing glyphs.
    EXPECT_EQ(dark[0], dark[1]);
}

TEST(VisViewRender, OneViewDrawsPicturesOfTwoSizes)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    ASSERT_TRUE(view->addModel(model.p()));
    struct Case
    {
        // The third size repeats the first, so the view has to change its size in both directions,
        // not only once.
        unsigned int width, height;
    } cases[] = {{64, 48}, {32, 80}, {64, 48}};
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(c.width, c.height, image.p())) << c.width << "x" << c.height;
        ASSERT_EQ(c.width, image->width());
        ASSERT_EQ(c.height, image->height());
        EXPECT_EQ(c.width, view->camera()->viewportWidth());
        EXPECT_EQ(c.height, view->camera()->viewportHeight());
        // The frustum is 10 high whatever the picture: the rectangles fill
        // two fifths of the height, centred.
        EXPECT_EQ(g_red, pixel(*image, c.width / 2 - 2, c.height / 2)) << c.width << "x" << c.height;
        // In the 64 x 48 picture a unit is 4.8 pixels, so the columns 30 and 33 lie about 0.4
        // units left and right of the middle, well inside the two rectangles. In the 32 x 80
        // picture a unit is 8 pixels and the rectangles fill the whole width.
        EXPECT_EQ(g_blue, pixel(*image, c.width / 2 + 1, c.height / 2)) << c.width << "x" << c.height;
        EXPECT_EQ(g_grey, pixel(*image, c.width / 2, c.height - 2)) << c.width << "x" << c.height;
        // The lowest row is background in both sizes, also where the rectangles reach the sides,
        // because they only span y from -2 to 2 of the -5 to 5 shown.
        EXPECT_EQ(g_grey, pixel(*image, 0, 0));
    }
}

TEST(VisViewRender, RefusesAPictureWithoutPixelsOrBeyondTheLimit)
{
    const unsigned int limit = qln::vis::View::maxPictureSize();
    // The value is pinned because the message expected below spells out 8192. If the limit
    // changes, both have to follow.
    ASSERT_EQ(8192u, limit);
    struct Case
    {
        // Each case breaks the rule with one side only and keeps the other valid, so both sides
        // must be checked, at both ends of the range: 0 and 8193.
        unsigned int width, height;
    } cases[] = {{0, 10}, {10, 0}, {limit + 1, 1}, {1, limit + 1}};
    // There is no skip here: the sizes are refused without drawing anything, so no offscreen
    // context is needed.
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the count of one event is not spoiled by the case
        // before.
        logtest::CaptureAllLevels capture("qln.zvl");
        // A size that no case asks for, so that a picture resized before the refusal would be
        // noticed.
        qln::PtrRef<qln::Image> image = new qln::Image(3, 3);
        EXPECT_FALSE(view->renderToImage(c.width, c.height, image.p()));
        EXPECT_EQ(3u, image->width()) << "untouched";
        ASSERT_EQ(1u, capture.events().size());
        EXPECT_EQ("renderToImage(): A picture of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                          " pixels cannot be drawn; its width and height must be 1 to 8192",
                  capture.messages()[0]);
        EXPECT_EQ(zvl::Logger::LL_ERROR, capture.events()[0].level());
        // Asked last, so that whatever this call logs is not among the events counted above.
        EXPECT_FALSE(view->prepareRenderToImage(c.width, c.height));
    }
}

TEST(VisViewRender, DrawsAPictureAsWideOrAsTallAsTheLimit)
{
    QLN_REQUIRE_OFFSCREEN();
    const unsigned int limit = qln::vis::View::maxPictureSize();
    struct Case
    {
        // One side is at the limit and the other is 1, which keeps the picture down to 8192
        // pixels, or 32768 bytes.
        unsigned int width, height;
    } cases[] = {{limit, 1}, {1, limit}};
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    view->background()->setSingleColor(qln::Color3f(0, 1, 0));
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(c.width, c.height, image.p())) << c.width << "x" << c.height;
        EXPECT_EQ(c.width, image->width());
        EXPECT_EQ(c.height, image->height());
        // The last pixel of the last row: a picture cut off short of the limit would miss it. The
        // view has no models, so the background alone must reach that far.
        EXPECT_EQ(g_green, pixel(*image, c.width - 1, c.height - 1)) << c.width << "x" << c.height;
    }
    EXPECT_EQ(8192u, limit);
}

TEST(VisViewRender, RefusesAViewWithoutTheFixedFunctionPipelineAndANullImage)
{
    // Default capabilities passed in explicitly are kept as they are. That differs from a view
    // made without an argument, which gets those of the fixed-function pipeline.
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(zvl::OpenGLCapabilities());
    {
        // The capture has a scope of its own, so it ends before the refusal of the null image,
        // which is checked by its assert and not by counting events.
        logtest::CaptureAllLevels capture("qln.zvl");
        qln::PtrRef<qln::Image> image = new qln::Image;
        EXPECT_FALSE(view->renderToImage(10, 10, image.p()));
        ASSERT_EQ(1u, capture.events().size());
        EXPECT_EQ("renderToImage(): The view's capabilities offer no fixed-function pipeline, which its pictures are "
                  "drawn with",
                  capture.messages()[0]);
    }
    // This view lacks the pipeline as well, yet the refusal expected is the one for the image, so
    // the null check has to come before the one of the capabilities. The cast drops the result,
    // since only the assert matters here.
    asserttest::expectAssertRefused([&] { static_cast<void>(view->renderToImage(10, 10, nullptr)); }, "image",
                                    "Cannot render to a NULL image", asserttest::MessagePlace::Anywhere);
}

TEST(VisViewRender, RenderDrawsIntoTheHostsContextInsideTheViewport)
{
    QLN_REQUIRE_OFFSCREEN();
    std::string why;
    zvl::ref<zvl::HeadlessOpenGLContext> host = zvl::HeadlessOpenGLContext::create(64, 64, &why);
    ASSERT_TRUE(host.notNull()) << why;
    // The host is filled with green, a colour the view's scene does not contain, so pixels the
    // view left alone can be recognised.
    host->clear(0, 1, 0, 1);
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    ASSERT_TRUE(view->addModel(model.p()));
    // The viewport covers x 16 to 55 and y 8 to 47 of the 64 x 64 context. Background or parts
    // drawn beyond it would overwrite the host's green.
    view->camera()->setViewport(16, 8, 40, 40);
    EXPECT_EQ(16, view->camera()->viewportX());
    EXPECT_EQ(8, view->camera()->viewportY());
    EXPECT_EQ(0u, view->render());
    const std::vector<unsigned char> pixels = host->readPixels();
    // Reads one pixel of the host's bytes, in rows of 64 with the bottom one first, and leaves out
    // alpha. It captures the vector by reference, so the vector must outlive it.
    auto at = [&pixels](unsigned int x, unsigned int y) {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(g_green, at(8, 30)) << "left of the viewport: the host's own";
    EXPECT_EQ(g_green, at(30, 60)) << "above it";
    EXPECT_EQ(g_grey, at(17, 9)) << "the viewport's corner";
    // The viewport shows model -5..5 in 40 pixels: x = -1 at 16 + 16.
    EXPECT_EQ(g_red, at(32, 28));
    // Forty pixels for 10 units make 4 to a unit: x = 40 is (40 - 16) / 4 - 5 = 1, in the blue
    // part, and y = 28 is (28 - 8) / 4 - 5 = 0.
    EXPECT_EQ(g_blue, at(40, 28));
    // Drawing into the host's context leaves it current, so the host can go on without binding it
    // again.
    EXPECT_TRUE(host->isCurrent());
}

TEST(VisViewRender, RenderToImageLeavesTheThreadsContextAsItWas)
{
    QLN_REQUIRE_OFFSCREEN();
    // Leaves the thread without a current context, whatever earlier tests in the same process did,
    // so that finding none after the drawing means something.
    zvl::HeadlessOpenGLContext::ThreadBinding().restore();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(16, 16, image.p()));
    EXPECT_TRUE(zvl::CurrentOpenGLContext::fromCurrent(nullptr).isNull()) << "none before, none after";

    std::string why;
    zvl::ref<zvl::HeadlessOpenGLContext> host = zvl::HeadlessOpenGLContext::create(8, 8, &why);
    ASSERT_TRUE(host.notNull()) << why;
    // Blue differs from the view's grey. Had the view drawn into the host's context, the first
    // pixel would hold 51 in each colour; the checks below ask for 255 of blue and 0 of green.
    host->clear(0, 0, 1, 1);
    ASSERT_TRUE(view->renderToImage(24, 24, image.p()));
    EXPECT_TRUE(host->isCurrent());
    const std::vector<unsigned char> pixels = host->readPixels();
    EXPECT_EQ(255, pixels[2]) << "the host's picture is its own";
    EXPECT_EQ(0, pixels[1]);
    // The view's context goes with the view; the host's stays current.
    view = nullptr;
    // The view is destroyed while the host's context is current, so taking down the view's own
    // context may not unbind or replace the host's.
    EXPECT_TRUE(host->isCurrent());
}

TEST(VisViewRender, AContextPreparedOnAnotherThreadDrawsOnThisOne)
{
    QLN_REQUIRE_OFFSCREEN();
    zvl::HeadlessOpenGLContext::ThreadBinding().restore();
    qln::PtrRef<qln::vis::View> view = viewLookingDown();
    qln::PtrRef<ViewTestModel> model = viewTwoRectangles();
    ASSERT_TRUE(view->addModel(model.p()));
    // Both flags are written by the other thread and read only after join(), which orders the
    // accesses, so plain bools are enough.
    bool prepared = false;
    bool releasedThere = false;
    std::thread preparer([&] {
        prepared = view->prepareRenderToImage(100, 100);
        // Asked inside the thread because the current context belongs to a thread; the same
        // question after join() would be about this one.
        releasedThere = zvl::CurrentOpenGLContext::fromCurrent(nullptr).isNull();
    });
    // The join has to come before the drawing: a context can be current on only one thread at a
    // time, and the view must not be used by two at once.
    preparer.join();
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(releasedThere) << "the preparing thread keeps nothing current";
    qln::PtrRef<qln::Image> image = new qln::Image;
    // The size is the one that was prepared, so the picture can use what the other thread set up.
    ASSERT_TRUE(view->renderToImage(100, 100, image.p()));
    EXPECT_EQ(g_red, pixel(*image, 35, 50));
    EXPECT_EQ(g_blue, pixel(*image, 65, 50));
    // This thread had no current context when the test began, and drawing with the prepared one
    // must not leave it bound here.
    EXPECT_TRUE(zvl::CurrentOpenGLContext::fromCurrent(nullptr).isNull());
}
