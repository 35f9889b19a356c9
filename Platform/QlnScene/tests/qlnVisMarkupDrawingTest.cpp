// Markup as a view draws it: each kind of part in its colour where the
// camera puts it, in the model (hidden behind the model's faces) or over
// it as the part asks, the depth offset that lifts markup over the faces
// it lies on, translucent and shrunk triangles, labels in their font, line
// by line, in the colour that stands out from the background, and the host's
// current context drawn into as the offscreen picture is. Everything skips,
// with the reason, where no offscreen context can be made.

#include "OffscreenTestSupport.h"
#include "ZvlTestParts.h"

#include "qlnImage.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisFont.h"
#include "qlnVisMarkupModel.h"
#include "qlnVisModel.h"
#include "qlnVisView.h"

#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using offscreentest::pixel;
using offscreentest::Rgb;
using qln::vis::MarkupModel;
using qln::vis::MarkupPart;
using qln::vis::MarkupPartLabels;
using qln::vis::MarkupPartLines;
using qln::vis::MarkupPartPoints;
using qln::vis::MarkupPartTriangles;

namespace {

const Rgb g_markupGrey{51, 51, 51};
const Rgb g_markupRed{255, 0, 0};
const Rgb g_markupGreen{0, 255, 0};
const Rgb g_markupWhite{255, 255, 255};
const Rgb g_markupBlack{0, 0, 0};

// The pixels of that colour inside x0..x1 by y0..y1.
size_t markupCount(const qln::Image& image, const Rgb& colour, int x0 = 0, int y0 = 0, int x1 = 99, int y1 = 99)
{
    size_t count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixel(image, x, y) == colour)
                ++count;
    return count;
}

// A model of plain scene parts beside the markup.
class MarkupTestModel : public qln::vis::Model
{
public:
    qln::BoundingBox boundingBox() override { return qln::BoundingBox(); }
    zvl::Model* internal_zvlModel() override { return parts.p(); }

    zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
};

// A red square -4..4 by -4..4 at height z, facing the camera.
qln::PtrRef<MarkupTestModel> markupRedSquareAt(double z)
{
    qln::PtrRef<MarkupTestModel> model = new MarkupTestModel;
    model->parts->addPart(
        zvltest::coloured(zvltest::rectanglePart(-4, -4, 4, 4, z), zvl::Color3f(1, 0, 0), zvltest::Lit::NO).p());
    return model;
}

// A view that can draw, dark grey behind, looking down -z from
// z = 10 through an orthographic frustum 10 units high from the near plane
// 1 to the far plane 20: in a 100 x 100 picture pixel p covers x (or y)
// from -5 + p / 10 to -5 + (p + 1) / 10, and z from 9 down to -10 is seen.
qln::PtrRef<qln::vis::View> markupView()
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(1, 0, true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(capabilities);
    view->background()->setSingleColor(qln::Color3f(0.2f, 0.2f, 0.2f));
    EXPECT_TRUE(view->camera()->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    view->camera()->setProjectionAsOrtho(10.0, 1.0, 20.0);
    return view;
}

qln::PtrRef<qln::Image> markupDraw(qln::vis::View* view)
{
    qln::PtrRef<qln::Image> image = new qln::Image;
    EXPECT_TRUE(view->renderToImage(100, 100, image.p()));
    return image;
}

// The built-in bitmap font at that scale as the public font.
qln::PtrRef<qln::vis::Font> markupBitmapFont(unsigned int scale)
{
    return new qln::vis::Font(zvl::ref<zvl::FontBitmap>(new zvl::FontBitmap(scale)).p());
}

// The square -2..2 by -2..2 at height z as two triangles: pixels 30..69.
MarkupPart* markupSquareAt(double z, const qln::Color3f& colour, float opacity, float depthOffset)
{
    return MarkupPartTriangles::create({{-2, -2, z}, {2, -2, z}, {2, 2, z}, {-2, -2, z}, {2, 2, z}, {-2, 2, z}}, colour,
                                       opacity, 0.0f, depthOffset);
}

// The bitmap font's "H": 17 of its 5 x 7 cells are set.
constexpr size_t g_markupHCells = 17;

// A label of the bitmap font at that scale.
MarkupPart* markupLabelAt(const qln::Vec3d& position, const char* text, MarkupPartLabels::LabelDrawMode mode,
                          unsigned int scale)
{
    MarkupPartLabels* label = MarkupPartLabels::create(position, text, mode);
    label->setFont(markupBitmapFont(scale).p());
    return label;
}

// Where the red square joins the view: not at all, before the markup
// model or after it.
enum class MarkupSquare
{
    NONE,
    BEFORE,
    AFTER
};

// A view of markupView's showing a markup model and, when asked, the red
// square at squareZ.
struct MarkupScene
{
    explicit MarkupScene(MarkupSquare square = MarkupSquare::NONE, double squareZ = 0.0)
    {
        const qln::PtrRef<MarkupTestModel> redSquare = markupRedSquareAt(squareZ);
        if (square == MarkupSquare::BEFORE)
        {
            EXPECT_TRUE(view->addModel(redSquare.p()));
        }
        EXPECT_TRUE(view->addModel(markup.p()));
        if (square == MarkupSquare::AFTER)
        {
            EXPECT_TRUE(view->addModel(redSquare.p()));
        }
    }
    qln::PtrRef<qln::Image> draw() { return markupDraw(view.p()); }

    qln::PtrRef<qln::vis::View> view = markupView();
    qln::PtrRef<MarkupModel> markup = new MarkupModel;
};

} // namespace

// Each kind where its positions are, in its colour, and the background
// beside it; the picture is the background alone before any part is added
// and after they are removed.
TEST(QlnVisMarkupDrawing, EachKindOfPartDrawsInItsColourWhereItLies)
{
    QLN_REQUIRE_OFFSCREEN();
    struct Pixel
    {
        int x, y;
    };
    const struct
    {
        const char* what;
        MarkupPart* part;
        Rgb colour;
        std::vector<Pixel> inColour;
        std::vector<Pixel> beside;
    } cases[] = {
        {"triangles",
         markupSquareAt(0, qln::Color3f(0, 0, 1), 1.0f, 0.0f),
         Rgb{0, 0, 255},
         {{30, 30}, {69, 69}, {50, 50}, {30, 69}},
         {{29, 50}, {70, 50}, {50, 70}}},
        // Along y = 0.05, the middle of pixel row 50, three pixels wide.
        {"lines",
         MarkupPartLines::create({{-3, 0.05, 0}, {3, 0.05, 0}}, qln::Color3f(0, 1, 0), 3.0f, false, 0.0f),
         g_markupGreen,
         {{20, 50}, {50, 49}, {50, 51}, {79, 50}},
         {{50, 47}, {50, 53}, {85, 50}}},
        // At the middle of pixel (60, 60), five pixels large.
        {"points",
         MarkupPartPoints::create(qln::Vec3d(1.05, 1.05, 0), qln::Color3f(1, 1, 0), 5.0f, false, 0.0f),
         Rgb{255, 255, 0},
         {{60, 60}, {58, 58}, {62, 62}},
         {{57, 60}, {63, 60}, {60, 63}}},
    };
    for (const auto& c : cases)
    {
        MarkupScene scene;
        EXPECT_EQ(100u * 100u, markupCount(*scene.draw(), g_markupGrey)) << c.what << ": nothing before the part";
        scene.markup->addPart(c.part);
        qln::PtrRef<qln::Image> image = scene.draw();
        for (const Pixel& p : c.inColour)
            EXPECT_EQ(c.colour, pixel(*image, p.x, p.y)) << c.what << " at " << p.x << "," << p.y;
        for (const Pixel& p : c.beside)
            EXPECT_EQ(g_markupGrey, pixel(*image, p.x, p.y)) << c.what << " beside, at " << p.x << "," << p.y;
        scene.markup->removeAllParts();
        EXPECT_EQ(100u * 100u, markupCount(*scene.draw(), g_markupGrey)) << c.what << ": nothing once removed";
    }
}

// A label's text in its font: the bitmap font's "H" at scale s covers its
// 17 cells, s x s pixels each, centred on the place of its position; its
// lines stand one below the other, centred together.
TEST(QlnVisMarkupDrawing, ALabelDrawsItsTextInItsFontCentredOnItsPosition)
{
    QLN_REQUIRE_OFFSCREEN();
    for (unsigned int scale : {1u, 2u, 3u})
    {
        MarkupScene scene;
        scene.markup->addPart(markupLabelAt(qln::Vec3d(1, 1, 0), "H", MarkupPartLabels::ON_TOP, scale));
        qln::PtrRef<qln::Image> image = scene.draw();
        EXPECT_EQ(g_markupHCells * scale * scale, markupCount(*image, g_markupWhite)) << "scale " << scale;
        EXPECT_EQ(100u * 100u - g_markupHCells * scale * scale, markupCount(*image, g_markupGrey)) << "scale " << scale;
        // The glyph's cells are 5 x 7 of the font's 6 x 9 box, which is
        // centred on pixel corner (60, 60).
        int x0 = 100, x1 = -1, y0 = 100, y1 = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (pixel(*image, x, y) == g_markupWhite)
                {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        const int s = static_cast<int>(scale);
        EXPECT_EQ(5 * s, x1 - x0 + 1) << "scale " << scale;
        EXPECT_EQ(7 * s, y1 - y0 + 1) << "scale " << scale;
        EXPECT_LE(std::abs((x0 + x1 + 1) / 2 - 60), 3 * s) << "scale " << scale;
        EXPECT_LE(std::abs((y0 + y1 + 1) / 2 - 60), 3 * s) << "scale " << scale;
    }

    // Two lines: two glyphs one above the other, nothing set between them.
    MarkupScene scene;
    scene.markup->addPart(markupLabelAt(qln::Vec3d(0, 0, 0), "H\nH", MarkupPartLabels::ON_TOP, 2));
    qln::PtrRef<qln::Image> image = scene.draw();
    EXPECT_EQ(2 * g_markupHCells * 4, markupCount(*image, g_markupWhite));
    // The font's lines are 18 pixels high at scale 2: the block of two is
    // centred on row 50, the upper glyph above it, the lower one below.
    EXPECT_EQ(g_markupHCells * 4, markupCount(*image, g_markupWhite, 0, 50, 99, 99));
    EXPECT_EQ(g_markupHCells * 4, markupCount(*image, g_markupWhite, 0, 0, 99, 49));
}

// Without a font of its own a label draws in the default font, where that
// is installed.
TEST(QlnVisMarkupDrawing, ALabelWithoutAFontDrawsInTheDefaultOne)
{
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::Font> normal = qln::vis::Font::createNormalFont();
    if (normal.isNull())
        GTEST_SKIP() << "no font at " << zvl::FontFreeType::defaultFontFilePath();
    MarkupScene scene;
    scene.view->background()->setSingleColor(qln::Color3f(0, 0, 0));
    scene.markup->addPart(MarkupPartLabels::create(qln::Vec3d(0, 0, 0), "Node 12", MarkupPartLabels::ON_TOP));
    qln::PtrRef<qln::Image> image = scene.draw();
    // The glyphs' pixels, their edges blended over the black background.
    size_t inside = 0;
    size_t outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const Rgb c = pixel(*image, x, y);
            if (c.r != c.g || c.g != c.b)
                ADD_FAILURE() << "not grey at " << x << "," << y << ": " << c;
            if (c.r < 128)
                continue;
            if (x >= 20 && x <= 79 && y >= 40 && y <= 59)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 40u);
    EXPECT_EQ(0u, outside);
}

// Labels are black over a light background and white over a dark one.
TEST(QlnVisMarkupDrawing, LabelsStandOutFromTheBackground)
{
    QLN_REQUIRE_OFFSCREEN();
    const struct
    {
        qln::Color3f top, bottom;
        Rgb text;
    } cases[] = {
        {{0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, g_markupWhite},
        {{0.9f, 0.9f, 1.0f}, {0.9f, 0.9f, 1.0f}, g_markupBlack},
        {{1.0f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.4f}, g_markupBlack},
        {{0.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f}, g_markupWhite},
    };
    for (const auto& c : cases)
    {
        MarkupScene scene;
        scene.view->background()->setTopAndBottomColor(c.top, c.bottom);
        scene.markup->addPart(markupLabelAt(qln::Vec3d(0, 0, 0), "H", MarkupPartLabels::ON_TOP, 2));
        EXPECT_EQ(g_markupHCells * 4, markupCount(*scene.draw(), c.text)) << c.text;
    }
}

// Behind the red square (z = 1) markup at z = 0 is hidden, unless it asks
// to be drawn over the model; in front of it (z = 2) every part shows.
TEST(QlnVisMarkupDrawing, MarkupInTheModelIsHiddenBehindItsFacesAndMarkupOverItShows)
{
    QLN_REQUIRE_OFFSCREEN();
    const qln::Color3f green(0, 1, 0);
    const struct
    {
        const char* what;
        double z;
        bool onTop;
        bool shows;
    } cases[] = {
        {"triangles", 0, false, false}, {"triangles", 2, false, true}, {"lines", 0, false, false},
        {"lines", 0, true, true},       {"lines", 2, false, true},     {"points", 0, false, false},
        {"points", 0, true, true},      {"points", 2, false, true},    {"labels", 0, false, false},
        {"labels", 0, true, true},      {"labels", 2, false, true},
    };
    for (const auto& c : cases)
    {
        // The markup joins first: it is drawn after the model all the same.
        MarkupScene scene(MarkupSquare::AFTER, 1.0);
        const std::string what = std::string(c.what) + " at z " + std::to_string(c.z) + (c.onTop ? " on top" : "");
        const std::string kind = c.what;
        Rgb colour = g_markupGreen;
        if (kind == "triangles")
            scene.markup->addPart(markupSquareAt(c.z, green, 1.0f, 0.0f));
        else if (kind == "lines")
            scene.markup->addPart(MarkupPartLines::create(qln::Vec3d(-3, 0.05, c.z), qln::Vec3d(3, 0.05, c.z), green,
                                                          3.0f, c.onTop, 0.0f));
        else if (kind == "points")
            scene.markup->addPart(MarkupPartPoints::create(qln::Vec3d(0.05, 0.05, c.z), green, 5.0f, c.onTop, 0.0f));
        else
        {
            scene.markup->addPart(markupLabelAt(
                qln::Vec3d(0, 0, c.z), "H", c.onTop ? MarkupPartLabels::ON_TOP : MarkupPartLabels::DEPTH_TESTED, 2));
            colour = g_markupWhite;
        }
        qln::PtrRef<qln::Image> image = scene.draw();
        const size_t shown = markupCount(*image, colour);
        if (c.shows)
            EXPECT_GT(shown, 10u) << what;
        else
            EXPECT_EQ(0u, shown) << what;
        EXPECT_EQ(0u, markupCount(*image, g_markupGrey, 10, 10, 89, 89)) << what << ": the square lies all round";
    }
}

// Markup lying on a face of the model shows over it by its depth offset,
// and is hidden with a negative one; an offset does not lift it through a
// face that lies in front of it by a world unit.
TEST(QlnVisMarkupDrawing, TheDepthOffsetLiftsMarkupOverTheFacesItLiesOn)
{
    QLN_REQUIRE_OFFSCREEN();
    const qln::Color3f green(0, 1, 0);
    const struct
    {
        double squareZ;
        float depthOffset;
        bool shows;
    } cases[] = {
        {0, 0.1f, true}, {0, 0.2f, true}, {0, -0.1f, false}, {1, 0.2f, false}, {1, 10.0f, false},
    };
    for (const auto& c : cases)
        for (const char* kind : {"triangles", "lines"})
        {
            MarkupScene scene(MarkupSquare::BEFORE, c.squareZ);
            if (std::string(kind) == "triangles")
                scene.markup->addPart(markupSquareAt(0, green, 1.0f, c.depthOffset));
            else
                scene.markup->addPart(MarkupPartLines::create(qln::Vec3d(-3, 0.05, 0), qln::Vec3d(3, 0.05, 0), green,
                                                              3.0f, false, c.depthOffset));
            const size_t shown = markupCount(*scene.draw(), g_markupGreen);
            const std::string what = std::string(kind) + " offset " + std::to_string(c.depthOffset) +
                                     " under a square at z " + std::to_string(c.squareZ);
            if (c.shows)
                EXPECT_GT(shown, 100u) << what;
            else
                EXPECT_EQ(0u, shown) << what;
        }
}

// A label in the model is tested at its own depth: one on the face it
// names shows, one behind the face does not.
TEST(QlnVisMarkupDrawing, ADepthTestedLabelShowsOnTheFaceItNames)
{
    QLN_REQUIRE_OFFSCREEN();
    for (const double z : {1.0, 0.9})
    {
        MarkupScene scene(MarkupSquare::BEFORE, 1.0);
        scene.markup->addPart(markupLabelAt(qln::Vec3d(0, 0, z), "H", MarkupPartLabels::DEPTH_TESTED, 2));
        EXPECT_EQ(z == 1.0 ? g_markupHCells * 4 : 0u, markupCount(*scene.draw(), g_markupWhite)) << "label at z " << z;
    }
}

// A label beyond the near plane is not in the picture; one just inside it
// is.
TEST(QlnVisMarkupDrawing, ALabelOutsideTheCamerasDepthRangeIsNotDrawn)
{
    QLN_REQUIRE_OFFSCREEN();
    const struct
    {
        double z;
        bool shows;
    } cases[] = {{8.99, true}, {9.01, false}, {-9.99, true}, {-10.01, false}, {11, false}};
    for (const auto& c : cases)
    {
        MarkupScene scene;
        scene.markup->addPart(markupLabelAt(qln::Vec3d(0, 0, c.z), "H", MarkupPartLabels::ON_TOP, 2));
        EXPECT_EQ(c.shows ? g_markupHCells * 4 : 0u, markupCount(*scene.draw(), g_markupWhite)) << "label at z " << c.z;
    }
}

// Translucent triangles blend over the model; shrunk ones leave their
// corners to what lies behind.
TEST(QlnVisMarkupDrawing, TranslucentTrianglesBlendAndShrunkOnesKeepToTheirMiddles)
{
    QLN_REQUIRE_OFFSCREEN();
    MarkupScene scene(MarkupSquare::BEFORE, 0.0);
    scene.markup->addPart(markupSquareAt(1, qln::Color3f(0, 0, 1), 0.5f, 0.0f));
    qln::PtrRef<qln::Image> image = scene.draw();
    const Rgb blended = pixel(*image, 50, 50);
    EXPECT_NEAR(128, blended.r, 2) << blended;
    EXPECT_EQ(0, blended.g);
    EXPECT_NEAR(128, blended.b, 2) << blended;
    EXPECT_EQ(255, image->rawPointer()[(50 * 100 + 50) * 4 + 3]) << "the picture stays opaque";
    EXPECT_EQ(g_markupRed, pixel(*image, 25, 50)) << "beside the markup";

    // One triangle (-4, -4), (4, -4), (-4, 4) shrunk by half towards its
    // centroid (-4/3, -4/3): its corners move half way in.
    scene.markup->removeAllParts();
    scene.markup->addPart(
        MarkupPartTriangles::create({{-4, -4, 1}, {4, -4, 1}, {-4, 4, 1}}, qln::Color3f(0, 0, 1), 1.0f, 0.5f, 0.0f));
    image = scene.draw();
    const Rgb blue{0, 0, 255};
    EXPECT_EQ(blue, pixel(*image, 36, 36)) << "the centroid";
    EXPECT_EQ(blue, pixel(*image, 23, 23)) << "inside the shrunk corner at (-2.67, -2.67)";
    EXPECT_EQ(g_markupRed, pixel(*image, 14, 14)) << "the corner shrunk away";
    EXPECT_EQ(g_markupRed, pixel(*image, 80, 14)) << "the corner shrunk away";
    EXPECT_EQ(blue, pixel(*image, 60, 24)) << "inside the shrunk corner at (1.33, -2.67)";
}

// View::render draws the markup into the host's current context as
// renderToImage draws it offscreen, pixel for pixel.
TEST(QlnVisMarkupDrawing, TheHostsContextGetsThePictureOfTheOffscreenOne)
{
    QLN_REQUIRE_OFFSCREEN();
    MarkupScene scene(MarkupSquare::BEFORE, 0.0);
    scene.markup->addPart(markupSquareAt(0, qln::Color3f(0, 0, 1), 1.0f, 0.1f));
    scene.markup->addPart(MarkupPartLines::create({{-2, -2, 0}, {2, -2, 0}, {2, -2, 0}, {2, 2, 0}},
                                                  qln::Color3f(0, 1, 0), 2.0f, false, 0.2f));
    scene.markup->addPart(MarkupPartPoints::create(qln::Vec3d(3, 3, -5), qln::Color3f(1, 1, 0), 6.0f, true, 0.0f));
    scene.markup->addPart(markupLabelAt(qln::Vec3d(0, 0, 0), "A\nB", MarkupPartLabels::DEPTH_TESTED, 2));
    scene.markup->addPart(markupLabelAt(qln::Vec3d(-3, 3, -5), "C", MarkupPartLabels::ON_TOP, 1));
    qln::PtrRef<qln::Image> offscreen = scene.draw();

    std::string why;
    zvl::ref<zvl::HeadlessOpenGLContext> host = zvl::HeadlessOpenGLContext::create(100, 100, &why);
    ASSERT_TRUE(host.notNull()) << why;
    scene.view->camera()->setViewport(0, 0, 100, 100);
    static_cast<void>(scene.view->render());
    const std::vector<unsigned char> pixels = host->readPixels();
    ASSERT_EQ(static_cast<size_t>(100) * 100 * 4, pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != offscreen->rawPointer()[i])
            ++differing;
    EXPECT_EQ(0u, differing);
    EXPECT_GT(markupCount(*offscreen, Rgb{255, 255, 0}), 30u) << "the point over the square";
    EXPECT_GT(markupCount(*offscreen, g_markupWhite), 30u) << "the labels";
}
