#include "zvlCamera.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelBasicList.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlScalarMapperContinuousDomain.h"
#include "zvlTextDrawer.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"
#include "zvlArray.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Four levels over 0..1: blue, green, yellow, red, as a 4-texel texture
// and as colours.
class FourLevelMapper : public zvl::ScalarMapperContinuousDomain
{
public:
    static zvl::Color3ub level(int i)
    {
        static const zvl::Color3ub colors[4] = {zvl::Color3ub(0, 0, 255), zvl::Color3ub(0, 255, 0),
                                                zvl::Color3ub(255, 255, 0), zvl::Color3ub(255, 0, 0)};
        return colors[i < 0 ? 0 : i > 3 ? 3 : i];
    }
    static int levelOf(double v) { return v >= 1.0 ? 3 : static_cast<int>(v * 4.0); }

    zvl::Vec2f mapToTextureCoord(double v) const override { return zvl::Vec2f(static_cast<float>(v), 0.5f); }
    zvl::Color3ub mapToColor(double v) const override { return level(levelOf(v)); }
    double normalizedValue(double v) const override { return v; }
    double domainValue(double n) const override { return n; }
    bool updateTexture(zvl::TextureImage* image) const override
    {
        unsigned char rgba[16];
        for (int i = 0; i < 4; ++i)
        {
            rgba[4 * i] = level(i).r();
            rgba[4 * i + 1] = level(i).g();
            rgba[4 * i + 2] = level(i).b();
            rgba[4 * i + 3] = 255;
        }
        return image->setData(rgba, 4, 1);
    }
};

const unsigned char* rendererPixel(const zvl::TextureImage& image, unsigned int x, unsigned int y)
{
    return image.ptr() + (static_cast<size_t>(y) * image.width() + x) * 4;
}

void expectRendererColor(const zvl::TextureImage& image, unsigned int x, unsigned int y, const zvl::Color3ub& color)
{
    const unsigned char* p = rendererPixel(image, x, y);
    EXPECT_EQ(color.r(), p[0]) << "at " << x << "," << y;
    EXPECT_EQ(color.g(), p[1]) << "at " << x << "," << y;
    EXPECT_EQ(color.b(), p[2]) << "at " << x << "," << y;
}

// The quad (0,0)-(1,1) at z = 0, fringed by s = x, unlit, white and
// modulated by the mapper's texture.
// How the quad's two triangles are indexed.
enum QuadIndexKind
{
    QUAD_UINT,
    QUAD_USHORT,
    // A window of two triangles out of three, the first one skipped: the
    // first two alone would cover only half the quad.
    QUAD_UINT_SCOPED
};

zvl::ref<zvl::Part> fringedQuad(const FourLevelMapper& mapper, QuadIndexKind indexKind)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        vertices->add(zvl::Vec3f(c[0], c[1], 0.0f));
        coords->add(mapper.mapToTextureCoord(c[0]));
    }
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setTextureCoordArray(coords.p());
    if (indexKind == QUAD_UINT_SCOPED)
    {
        zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
        for (unsigned int i : {0u, 1u, 2u, 0u, 1u, 2u, 0u, 2u, 3u}) indices->add(i);
        zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
        set->setIndices(indices.p(), 3, 6);
        geo->addPrimitiveSet(set.p());
    }
    else if (indexKind == QUAD_USHORT)
    {
        zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>;
        for (unsigned short i : {0, 1, 2, 0, 2, 3}) indices->add(i);
        zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(zvl::PT_TRIANGLES);
        set->setIndices(indices.p());
        geo->addPrimitiveSet(set.p());
    }
    else
    {
        zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
        for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u}) indices->add(i);
        zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
        set->setIndices(indices.p());
        geo->addPrimitiveSet(set.p());
    }
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    mapper.updateTexture(image.p());
    zvl::ref<zvl::Texture2D_FF> texture = new zvl::Texture2D_FF(image.p(), zvl::Texture2D_FF::MipmapGeneration(0));
    texture->setWrapMode(zvl::Texture2D_FF::CLAMP);
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    effect->setRenderState(new zvl::RenderStateTextureMapping_FF(texture.p()));
    effect->setRenderState(new zvl::RenderStateMaterial_FF(zvl::Color3f(1.0f, 1.0f, 1.0f)));
    effect->setRenderState(new zvl::RenderStateLighting_FF(false));
    effect->setRenderState(new zvl::RenderStateDepth(true, 3, true));
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    part->setEffect(effect.p());
    part->updateBoundingBox();
    return part;
}

zvl::ref<zvl::HeadlessOpenGLContext> rendererContext(unsigned int w, unsigned int h)
{
    std::string error;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(w, h, &error);
    EXPECT_TRUE(headless.notNull()) << error;
    return headless;
}

// The model drawn on a black background under an orthographic camera
// showing x 0..xMax and y 0..1 over the whole context, read back; the
// number of parts drawn is checked.
void rendererDraw(zvl::HeadlessOpenGLContext* headless, zvl::Model* model, double xMax, size_t expectedParts,
                  zvl::TextureImage* image)
{
    zvl::Camera camera;
    camera.setViewport(0, 0, headless->width(), headless->height());
    camera.setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(xMax, 1), -1, 1);
    headless->clear(0, 0, 0, 1);
    zvl::ModelRendererFF renderer;
    EXPECT_EQ(expectedParts, renderer.render(model, camera));
    ASSERT_TRUE(zvl::ModelRendererFF::readPixels(headless->width(), headless->height(), image));
}

} // namespace

TEST(ModelRendererFF, FringedQuadShowsTheLegendColoursAtKnownPixels)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(80, 40);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    for (QuadIndexKind indexKind : {QUAD_UINT, QUAD_USHORT, QUAD_UINT_SCOPED})
    {
        zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
        model->addPart(fringedQuad(mapper, indexKind).p());
        // The quad fills the viewport: x 0..1 over 80 pixels.
        zvl::TextureImage image;
        rendererDraw(headless.p(), model.p(), 1.0, 1u, &image);
        // Nearest filtering: each quarter of the width shows one level.
        for (int level = 0; level < 4; ++level)
            for (unsigned int x : {level * 20u + 2u, level * 20u + 17u})
                for (unsigned int y : {3u, 20u, 37u})
                    expectRendererColor(image, x, y, FourLevelMapper::level(level));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), headless->functions()->glGetError()) << "index kind " << indexKind;
    }
}

TEST(ModelRendererFF, TransformMovesThePartAndPrioritySetsTheOrder)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(40, 40);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    // Two opaque quads at the same depth with depth test "less or equal":
    // the later drawn wins. The green one is drawn first by priority
    // although added last, and moved right by half its width.
    auto plainQuad = [&mapper](int priority, const zvl::Color3f& color) {
        zvl::ref<zvl::Part> part = fringedQuad(mapper, QUAD_UINT);
        part->setPriority(priority);
        part->effect()->setRenderState(new zvl::RenderStateMaterial_FF(color));
        part->effect()->removeRenderState(zvl::RenderState::TEXTURE_MAPPING_FF);
        return part;
    };
    zvl::ref<zvl::Part> red = plainQuad(2, zvl::Color3f(1, 0, 0));
    zvl::ref<zvl::Part> green = plainQuad(1, zvl::Color3f(0, 1, 0));
    zvl::ref<zvl::Transform> transform = new zvl::Transform;
    transform->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(0.5, 0, 0)));
    green->setTransform(transform.p());
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    model->addPart(red.p());
    model->addPart(green.p());

    zvl::TextureImage image;
    rendererDraw(headless.p(), model.p(), 2.0, 2u, &image);
    expectRendererColor(image, 5, 20, zvl::Color3ub(255, 0, 0));   // red alone
    expectRendererColor(image, 15, 20, zvl::Color3ub(255, 0, 0));  // both: red drawn last
    expectRendererColor(image, 25, 20, zvl::Color3ub(0, 255, 0));  // green alone
    expectRendererColor(image, 35, 20, zvl::Color3ub(0, 0, 0));    // nothing
}

TEST(ModelRendererFF, SkipsAPartWhoseIndicesNameNoVertex)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(20, 20);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    zvl::ref<zvl::Part> part = fringedQuad(mapper, QUAD_UINT);
    auto* set = static_cast<zvl::PrimitiveSetIndexedUInt*>(part->drawable()->primitiveSet(0));
    // One past the last vertex, with a range that hides it.
    set->indices()->set(5, 4);
    set->setIndicesWithRange(set->indices(), 0, 3);
    // A sound part beside it, at x 1..2, is still drawn.
    zvl::ref<zvl::Part> sound = fringedQuad(mapper, QUAD_UINT);
    zvl::ref<zvl::Transform> transform = new zvl::Transform;
    transform->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(1.0, 0, 0)));
    sound->setTransform(transform.p());
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    model->addPart(part.p());
    model->addPart(sound.p());
    zvl::TextureImage image;
    rendererDraw(headless.p(), model.p(), 2.0, 1u, &image);
    expectRendererColor(image, 3, 10, zvl::Color3ub(0, 0, 0));
    expectRendererColor(image, 11, 10, FourLevelMapper::level(0));
    expectRendererColor(image, 18, 10, FourLevelMapper::level(3));
}

TEST(ModelRendererFF, HeadlightLightsFacesTowardsTheViewerAndBackFacesOnlyWhenTwoSided)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(20, 20);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    struct Case
    {
        bool reversed;
        bool twoSided;
        int expected; // grey level of a white material
    };
    // Facing the viewer: ambient 0.3 + diffuse 0.7. Facing away: ambient
    // alone, unless two-sided lighting turns the normal round.
    const Case cases[] = {{false, false, 255}, {true, false, 77}, {true, true, 255}};
    for (const Case& c : cases)
    {
        zvl::ref<zvl::Part> part = fringedQuad(mapper, QUAD_UINT);
        part->effect()->removeRenderState(zvl::RenderState::TEXTURE_MAPPING_FF);
        zvl::ref<zvl::RenderStateLighting_FF> lighting = new zvl::RenderStateLighting_FF(true);
        lighting->enableTwoSided(c.twoSided);
        part->effect()->setRenderState(lighting.p());
        auto* set = static_cast<zvl::PrimitiveSetIndexedUInt*>(part->drawable()->primitiveSet(0));
        if (c.reversed)
        {
            set->indices()->set(1, 2);
            set->indices()->set(2, 1);
            set->indices()->set(4, 3);
            set->indices()->set(5, 2);
        }
        part->drawable()->computeNormals();
        zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
        model->addPart(part.p());
        zvl::TextureImage image;
        rendererDraw(headless.p(), model.p(), 1.0, 1u, &image);
        const unsigned char* p = rendererPixel(image, 10, 10);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(c.expected, p[channel], 2) << "reversed " << c.reversed << " two-sided " << c.twoSided;
    }
}

TEST(ModelRendererFF, LegendBarShowsTheMapperColoursBottomUpAndReversed)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(100, 120);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    for (bool minimumOnTop : {false, true})
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setLegendBarWidth(20);
        overlay.setDrawLegendWithMinimumValueOnTop(minimumOnTop);
        overlay.setTickValues({0.0, 0.5, 1.0}, &mapper);
        headless->clear(1, 1, 1, 1);
        // No font: bar at rows 0..100 (the top keeps no room for text).
        ASSERT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, nullptr, 10, 10, 80, 104,
                                                            100, 120));
        zvl::TextureImage image;
        ASSERT_TRUE(zvl::ModelRendererFF::readPixels(100, 120, &image));
        for (int level = 0; level < 4; ++level)
        {
            const unsigned int y = 10u + 25u * static_cast<unsigned int>(minimumOnTop ? 3 - level : level) + 12u;
            expectRendererColor(image, 20, y, FourLevelMapper::level(level));
        }
        // Beside the bar: the background.
        expectRendererColor(image, 60, 50, zvl::Color3ub(255, 255, 255));
    }
    EXPECT_EQ((std::vector<double>{0.0, 0.5, 1.0}), zvl::ModelRendererFF::legendTickValues([&] {
                  zvl::OverlayColorLegendContinuousDomain overlay;
                  overlay.setTickValues({0.0, 0.5, 1.0}, &mapper);
                  return overlay;
              }()));
}

// The legend as a view's overlay item, drawn in the rectangle a view gave
// it: the item tells where its bar went in window pixels, which is where
// the picture shows the mapper's colours; before a drawing, and after one
// that drew no legend (no mapper), it tells nothing.
TEST(ModelRendererFF, LegendItemTellsWhereItsLastDrawingPutTheBar)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(120, 140);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    zvl::ref<zvl::OverlayColorLegendContinuousDomain> item = new zvl::OverlayColorLegendContinuousDomain;
    zvl::ModelRendererFF::LegendBar bar;
    bar.x = -7;
    EXPECT_FALSE(item->lastDrawnBar(&bar)) << "not drawn yet";
    EXPECT_EQ(-7, bar.x) << "untouched";
    item->setupFromScalarMapper(&mapper);
    item->setLegendBarWidth(20);
    item->setTickValues({0.0, 1.0}, &mapper);
    headless->clear(1, 1, 1, 1);
    item->renderNonShader(headless->context(), zvl::Vector2<int>(30, 20), zvl::Vector2<unsigned int>(60, 104),
                          zvl::OverlayItem::BOTTOM_LEFT);
    ASSERT_TRUE(item->lastDrawnBar(&bar));
    // No font: the bar fills the rectangle's height but the 4 rows kept
    // over it.
    EXPECT_EQ(30, bar.x);
    EXPECT_EQ(20, bar.y);
    EXPECT_EQ(20, bar.width);
    EXPECT_EQ(100, bar.height);
    zvl::TextureImage image;
    ASSERT_TRUE(zvl::ModelRendererFF::readPixels(120, 140, &image));
    for (int level = 0; level < 4; ++level)
        expectRendererColor(image, static_cast<unsigned int>(bar.x + bar.width / 2),
                            static_cast<unsigned int>(bar.y + 25 * level + 12), FourLevelMapper::level(level));
    expectRendererColor(image, static_cast<unsigned int>(bar.x - 2), 50, zvl::Color3ub(255, 255, 255));
    expectRendererColor(image, static_cast<unsigned int>(bar.x + bar.width + 8), 50, zvl::Color3ub(255, 255, 255));

    item->setupFromScalarMapper(nullptr);
    item->renderNonShader(headless->context(), zvl::Vector2<int>(30, 20), zvl::Vector2<unsigned int>(60, 104),
                          zvl::OverlayItem::BOTTOM_LEFT);
    EXPECT_FALSE(item->lastDrawnBar(&bar)) << "the last drawing drew no legend";
}

// The legend's lines are as wide as its line width, and its tick marks and
// the gap to the labels grow with it: the outline's columns, a tick's
// thickness and length, the room legendWidth keeps beside the bar; a new
// overlay's widths give the figures of old.
TEST(ModelRendererFF, LegendLinesTicksAndLabelGapFollowTheLineWidth)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(120, 140);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    struct Case
    {
        bool recorded;
        int bar, line;
    } const cases[] = {{false, 25, 1}, {true, 25, 1}, {true, 30, 3}};
    for (const Case& c : cases)
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setLineColor(zvl::Color3f(0, 0, 0));
        if (c.recorded)
        {
            overlay.setLegendBarWidth(c.bar);
            overlay.setLineWidth(c.line);
        }
        overlay.setTickValues({0.0, 0.5, 1.0}, &mapper);
        headless->clear(1, 1, 1, 1);
        zvl::ModelRendererFF::LegendBar bar;
        ASSERT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, nullptr, 10, 10, 100, 120,
                                                            120, 140, &bar));
        ASSERT_EQ(c.bar, bar.width);
        zvl::TextureImage image;
        ASSERT_TRUE(zvl::ModelRendererFF::readPixels(120, 140, &image));
        const auto black = [&](int x, int y) {
            const unsigned char* p = rendererPixel(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y));
            return p[0] == 0 && p[1] == 0 && p[2] == 0;
        };
        const int middle = bar.y + bar.height / 4;
        for (int i = 0; i < c.line; ++i)
        {
            EXPECT_TRUE(black(bar.x + i, middle)) << c.line << ": left outline column " << i;
            EXPECT_TRUE(black(bar.x + bar.width - 1 - i, middle)) << c.line << ": right outline column " << i;
            EXPECT_TRUE(black(bar.x + bar.width + 1, bar.y + i)) << c.line << ": bottom tick row " << i;
        }
        EXPECT_FALSE(black(bar.x + c.line, middle)) << c.line << ": the bar's colour inside the outline";
        EXPECT_FALSE(black(bar.x + bar.width + 1, bar.y + c.line)) << c.line << ": above the bottom tick";
        EXPECT_TRUE(black(bar.x + bar.width + 5 * c.line - 1, bar.y)) << c.line << ": the tick's end";
        EXPECT_FALSE(black(bar.x + bar.width + 5 * c.line, bar.y)) << c.line << ": past the tick's end";
        const unsigned int labels = zvl::ModelRendererFF::legendWidth(overlay, nullptr);
        EXPECT_EQ(static_cast<unsigned int>(c.bar + 8 * c.line), labels) << "the bar and the gap to the labels";
    }
}

// The bar width a host gives the legend counts from 4 to 4096 pixels and
// its line width from 1 to 64: at each end and one past it, the room
// legendWidth keeps (the bar and eight line widths to the labels) is that
// of the end.
TEST(ModelRendererFF, LegendBarAndLineWidthsStayWithinTheirBounds)
{
    FourLevelMapper mapper;
    const struct
    {
        int bar, line;
        unsigned int width;
    } cases[] = {
        {4, 1, 4 + 8},      {3, 0, 4 + 8},      {4096, 64, 4096 + 8 * 64}, {4097, 65, 4096 + 8 * 64},
        {4096, 1, 4096 + 8}, {4, 64, 4 + 8 * 64},
    };
    for (const auto& c : cases)
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setLegendBarWidth(c.bar);
        overlay.setLineWidth(c.line);
        EXPECT_EQ(c.width, zvl::ModelRendererFF::legendWidth(overlay, nullptr)) << c.bar << ", " << c.line;
    }
}

namespace {

void legendLabelObserver(const zvl::TextDrawer& drawer, void* userData)
{
    auto* texts = static_cast<std::vector<std::string>*>(userData);
    for (const zvl::TextDrawer::Entry& entry : drawer.texts()) texts->push_back(entry.text.toStdString());
}

} // namespace

TEST(ModelRendererFF, LegendLabelsAreTheTickValuesInTheRecordedFormatAndTheTitle)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(100, 120);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(1);
    struct Case
    {
        char format;
        int precision;
        std::vector<std::string> labels;
    };
    // Precision -1 is the default, six digits.
    const Case cases[] = {{'g', -1, {"0", "0.25", "1", "Stress"}}, {'f', 2, {"0.00", "0.25", "1.00", "Stress"}}};
    for (const Case& c : cases)
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setTitle(zvl::String("Stress"));
        overlay.setNumericFormat(c.format);
        overlay.setNumericPrecision(c.precision);
        overlay.setTickValues({0.0, 0.25, 1.0}, &mapper);
        std::vector<std::string> texts;
        headless->clear(1, 1, 1, 1);
        zvl::TextDrawer::setRenderObserver(&legendLabelObserver, &texts);
        const bool drawn = zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, font.p(), 10, 10, 80,
                                                                   100, 100, 120);
        zvl::TextDrawer::setRenderObserver(nullptr, nullptr);
        EXPECT_TRUE(drawn);
        EXPECT_EQ(c.labels, texts);
        // The labels (black by default) land right of the bar (x 10..35).
        zvl::TextureImage image;
        ASSERT_TRUE(zvl::ModelRendererFF::readPixels(100, 120, &image));
        size_t textPixels = 0;
        for (unsigned int y = 0; y < 120; ++y)
            for (unsigned int x = 0; x < 100; ++x)
            {
                const unsigned char* p = rendererPixel(image, x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0 && x > 40) ++textPixels;
            }
        EXPECT_GT(textPixels, 30u);
    }
}

// The drawing says how wide its widest label and its title are and how
// much room they had (right of the bar, and the legend's width), so that a
// host learns of a text cut at the legend's edge: on the limit the widest
// label has the room it needs, a pixel narrower it has one less.
TEST(ModelRendererFF, LegendTellsHowMuchRoomItsTextsHad)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(200, 120);
    ASSERT_TRUE(headless.notNull());
    FourLevelMapper mapper;
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(1);
    const int labelWidth = static_cast<int>(font->textExtent(zvl::String("0.25")).x());
    const int titleWidth = static_cast<int>(font->textExtent(zvl::String("Bending stress")).x());
    ASSERT_GT(labelWidth, static_cast<int>(font->textExtent(zvl::String("1")).x()));
    // The bar 20 wide, the labels 8 line widths (of 1) right of it.
    for (const int width : {28 + labelWidth, 27 + labelWidth, titleWidth, titleWidth - 1})
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setLegendBarWidth(20);
        overlay.setTitle(zvl::String("Bending stress"));
        overlay.setTickValues({0.0, 0.25, 1.0}, &mapper);
        zvl::ModelRendererFF::LegendBar bar;
        ASSERT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, font.p(), 10, 10,
                                                            static_cast<unsigned int>(width), 100, 200, 120, &bar))
            << width;
        EXPECT_EQ(labelWidth, bar.labelWidth) << width;
        EXPECT_EQ(width - 28, bar.labelRoom) << width;
        EXPECT_EQ(titleWidth, bar.titleWidth) << width;
        EXPECT_EQ(width, bar.titleRoom) << width;
    }
}

TEST(ModelRendererFF, NiceTickValuesSpanTheMapperDomain)
{
    FourLevelMapper mapper;
    zvl::OverlayColorLegendContinuousDomain overlay;
    overlay.setupNiceNumbersTickmarks(6, &mapper);
    const std::vector<double> ticks = zvl::ModelRendererFF::legendTickValues(overlay);
    const std::vector<double> expected = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    ASSERT_EQ(expected.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(expected[i], ticks[i], 1e-12);
}

namespace {

// The four levels with their boundaries as the preferred ticks, as a legend
// of levels offers them.
class HintedFourLevelMapper : public FourLevelMapper
{
public:
    zvl::Array<double> tickValuesHint() const override
    {
        zvl::Array<double> hint;
        for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) hint.add(v);
        return hint;
    }
};

} // namespace

// Mended: a legend of levels (set up from its mapper, no tick call) drew
// neither tick marks nor labels.
TEST(ModelRendererFF, LegendAskedForNoTicksMarksTheMapperHint)
{
    HintedFourLevelMapper hinted;
    FourLevelMapper plain;
    struct Case
    {
        const char* name;
        std::function<void(zvl::OverlayColorLegendContinuousDomain&)> setUp;
        std::vector<double> ticks;
    };
    const Case cases[] = {
            {"levels mapper alone",
             [&](zvl::OverlayColorLegendContinuousDomain& o) { o.setupFromScalarMapper(&hinted); },
             {0.0, 0.25, 0.5, 0.75, 1.0}},
            {"set values win",
             [&](zvl::OverlayColorLegendContinuousDomain& o) {
                 o.setupFromScalarMapper(&hinted);
                 o.setTickValues({0.0, 1.0}, &hinted);
             },
             {0.0, 1.0}},
            {"mapper without a hint", [&](zvl::OverlayColorLegendContinuousDomain& o) { o.setupFromScalarMapper(&plain); },
             {}},
            {"no mapper", [](zvl::OverlayColorLegendContinuousDomain&) {}, {}},
    };
    for (const Case& c : cases)
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        c.setUp(overlay);
        EXPECT_EQ(c.ticks, zvl::ModelRendererFF::legendTickValues(overlay)) << c.name;
    }

    // Drawn: the five boundaries get their labels.
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(100, 200);
    ASSERT_TRUE(headless.notNull());
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(1);
    zvl::OverlayColorLegendContinuousDomain overlay;
    overlay.setupFromScalarMapper(&hinted);
    overlay.setSkipOverlappingTickMarkLabels(false);
    std::vector<std::string> texts;
    headless->clear(1, 1, 1, 1);
    zvl::TextDrawer::setRenderObserver(&legendLabelObserver, &texts);
    const bool drawn =
            zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, font.p(), 10, 10, 80, 180, 100, 200);
    zvl::TextDrawer::setRenderObserver(nullptr, nullptr);
    EXPECT_TRUE(drawn);
    EXPECT_EQ((std::vector<std::string>{"0", "0.25", "0.5", "0.75", "1"}), texts);
}

// Mended: the title's alignment moved every label half a line up, off its
// tick; with an odd line height (DejaVu Sans at 12 pixels: 15) onto half
// pixels, where glyphs lost rows: the minus signs of negative labels
// vanished. The labels land where they land without a title, and the minus
// sign of "-1" is drawn.
TEST(ModelRendererFF, LegendTitleLeavesTheLabelsOnTheirTicks)
{
    const unsigned int width = 120;
    const unsigned int height = 240;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(width, height);
    ASSERT_TRUE(headless.notNull());
    zvl::ref<zvl::FontFreeType> font = zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), 12);
    ASSERT_TRUE(font.notNull()) << "no font at " << zvl::FontFreeType::defaultFontFilePath();
    ASSERT_EQ(1, (font->ascent() + font->descent()) % 2);
    FourLevelMapper mapper;
    const auto draw = [&](bool withTitle, zvl::TextureImage* image) {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setTextColor(zvl::Color3f(0.0f, 0.0f, 0.0f));
        // Labels -1, 0, 1 over the domain 0..1.
        overlay.setNumericScaling(-1.0, 2.0);
        overlay.setTickValues({0.0, 0.5, 1.0}, &mapper);
        if (withTitle) overlay.setTitle(zvl::String("Stress"));
        headless->clear(1, 1, 1, 1);
        ASSERT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, font.p(), 10, 10, 100, 220,
                                                            width, height));
        ASSERT_TRUE(zvl::ModelRendererFF::readPixels(width, height, image));
    };
    zvl::TextureImage plain;
    zvl::TextureImage titled;
    draw(false, &plain);
    draw(true, &titled);
    // Right of the bar and its tick marks (x from 10 + 25 + 6), below the
    // title, whose box begins a line above the bar's top: the same pixels.
    const int lineHeight = font->ascent() + font->descent();
    const int barTop = 10 + 220 - 2 * lineHeight - 4;
    const unsigned int labelsTop = static_cast<unsigned int>(barTop + lineHeight);
    size_t differing = 0;
    for (unsigned int y = 0; y < labelsTop; ++y)
        for (unsigned int x = 41; x < width; ++x)
            differing += std::equal(rendererPixel(plain, x, y), rendererPixel(plain, x, y) + 3, rendererPixel(titled, x, y))
                                 ? 0
                                 : 1;
    EXPECT_EQ(0u, differing);
    // The bottom label, "-1": its minus sign, the first glyph after the
    // label's start at x = 10 + 25 + 8, has dark pixels.
    const zvl::Font::Glyph& minus = font->glyph(L'-');
    ASSERT_GT(minus.width, 0u);
    const int minusLeft = 43 + minus.left;
    const int minusRight = minusLeft + static_cast<int>(minus.width);
    size_t minusPixels = 0;
    for (unsigned int y = 0; y < 10u + static_cast<unsigned int>(lineHeight); ++y)
        for (int x = minusLeft; x < minusRight; ++x)
            minusPixels += rendererPixel(titled, static_cast<unsigned int>(x), y)[0] < 128 ? 1 : 0;
    EXPECT_GT(minusPixels, 0u);
}

namespace {

// Three bands the way a fringe texture holds them: a band's texel shows
// the colour of its lower end, while the mapper's own colour is a grey
// ramp. Values 0..1 sample the texels 1..3 of a 5-texel row (one texel of
// below and above colour at each side), as fringes do.
class BandedTextureMapper : public zvl::ScalarMapperContinuousDomain
{
public:
    static zvl::Color3ub texel(int i)
    {
        static const zvl::Color3ub colors[5] = {zvl::Color3ub(9, 9, 9), zvl::Color3ub(255, 0, 0),
                                                zvl::Color3ub(0, 255, 0), zvl::Color3ub(0, 0, 255),
                                                zvl::Color3ub(250, 250, 250)};
        return colors[i];
    }
    zvl::Vec2f mapToTextureCoord(double v) const override
    {
        return zvl::Vec2f(static_cast<float>((1.0 + 3.0 * std::min(std::max(v, 0.0), 0.999999)) / 5.0), 0.25f);
    }
    zvl::Color3ub mapToColor(double v) const override
    {
        const unsigned char grey = static_cast<unsigned char>(std::min(std::max(v, 0.0), 1.0) * 200.0);
        return zvl::Color3ub(grey, grey, grey);
    }
    double normalizedValue(double v) const override { return std::min(std::max(v, 0.0), 1.0); }
    double domainValue(double n) const override { return n; }
    bool updateTexture(zvl::TextureImage* image) const override
    {
        // Two rows: the second (never sampled) is black.
        std::vector<unsigned char> rgba(5 * 2 * 4, 0);
        for (int i = 0; i < 5; ++i)
        {
            rgba[4 * i] = texel(i).r();
            rgba[4 * i + 1] = texel(i).g();
            rgba[4 * i + 2] = texel(i).b();
            rgba[4 * i + 3] = 255;
        }
        return image->setData(rgba.data(), 5, 2);
    }
};

std::vector<std::string> renderedLegendLabels(zvl::HeadlessOpenGLContext* headless,
                                              const zvl::OverlayColorLegendContinuousDomain& overlay, zvl::Font* font,
                                              unsigned int height)
{
    std::vector<std::string> texts;
    zvl::TextDrawer::setRenderObserver(&legendLabelObserver, &texts);
    EXPECT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, font, 0, 0, 100, height, 100,
                                                        height));
    zvl::TextDrawer::setRenderObserver(nullptr, nullptr);
    return texts;
}

} // namespace

// The bar shows what the fringes show: the texel a value samples, not the
// mapper's colour of the value. Its three bands cover a third of the bar
// each, with no other colour between them.
TEST(ModelRendererFF, LegendBarShowsTheTexelsTheFringesSample)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(60, 110);
    ASSERT_TRUE(headless.notNull());
    BandedTextureMapper mapper;
    zvl::OverlayColorLegendContinuousDomain overlay;
    overlay.setupFromScalarMapper(&mapper);
    overlay.setLegendBarWidth(20);
    headless->clear(1, 1, 1, 1);
    zvl::ModelRendererFF::LegendBar bar;
    ASSERT_TRUE(zvl::ModelRendererFF::renderColorLegend(headless->context(), overlay, nullptr, 5, 5, 50, 94, 60, 110,
                                                        &bar));
    ASSERT_EQ(90, bar.height);
    zvl::TextureImage image;
    ASSERT_TRUE(zvl::ModelRendererFF::readPixels(60, 110, &image));
    const unsigned int column = static_cast<unsigned int>(bar.x + bar.width / 2);
    // Rows 1..88 inside the outline; the bands change at rows 30 and 60.
    for (int row = 1; row < bar.height - 1; ++row)
    {
        const int band = row < 30 ? 1 : row < 60 ? 2 : 3;
        expectRendererColor(image, column, static_cast<unsigned int>(bar.y + row), BandedTextureMapper::texel(band));
    }
}

// The ends of the range are labelled whatever the tick values say; an
// inner label closer than a line to a label placed before it is skipped,
// unless skipping is off. Labels follow the numeric scaling and format.
TEST(ModelRendererFF, LegendLabelsTheRangeEndsAndSkipsInnerLabelsThatWouldOverlap)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = rendererContext(100, 120);
    ASSERT_TRUE(headless.notNull());
    BandedTextureMapper mapper;
    // Bitmap font of scale 1: lines of 9 pixels; a legend of 120 pixels
    // leaves a bar of 120 - 4 - 2 * 9 - 4 = 94 rows.
    zvl::ref<zvl::FontBitmap> font = new zvl::FontBitmap(1);
    struct Case
    {
        std::vector<double> ticks;
        bool skip;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // 0.95 is 4.2 rows below the top label: skipped; 0.85 (13.6 rows)
        // stays.
        {{0.0, 0.5, 0.85, 0.95, 1.0}, true, {"0", "0.5", "0.85", "1"}},
        {{0.0, 0.5, 0.85, 0.95, 1.0}, false, {"0", "0.5", "0.85", "0.95", "1"}},
        // Only the ends: labelled once each even when given twice.
        {{0.0, 0.0, 1.0}, true, {"0", "1"}},
        // The ends win over an inner tick placed before them.
        {{0.02, 0.0, 1.0}, true, {"0", "1"}},
    };
    for (const Case& c : cases)
    {
        zvl::OverlayColorLegendContinuousDomain overlay;
        overlay.setupFromScalarMapper(&mapper);
        overlay.setSkipOverlappingTickMarkLabels(c.skip);
        overlay.setTickValues(c.ticks, &mapper);
        EXPECT_EQ(c.labels, renderedLegendLabels(headless.p(), overlay, font.p(), 120)) << c.skip;
    }
    // Scaled as the overlay was told (100 + 50 v), in its format.
    zvl::OverlayColorLegendContinuousDomain scaled;
    scaled.setupFromScalarMapper(&mapper);
    scaled.setNumericFormat('f');
    scaled.setNumericPrecision(1);
    scaled.setNumericScaling(100.0, 50.0);
    scaled.setTickValues({0.0, 0.5, 1.0}, &mapper);
    EXPECT_EQ((std::vector<std::string>{"100.0", "125.0", "150.0"}),
              renderedLegendLabels(headless.p(), scaled, font.p(), 120));
}

// A long thin box fills the long side of the picture: the projection of
// its corners spans the viewport but for the margin, centred.
TEST(ModelRendererFF, FittedCameraFillsThePictureWithTheProjectedBox)
{
    struct Case
    {
        zvl::Vec3d max;
        zvl::Vec3d direction;
        unsigned int width;
        unsigned int height;
    };
    const Case cases[] = {{zvl::Vec3d(20.0, 1.0, 1.0), zvl::Vec3d(0.0, 1.0, 0.0), 1200, 300},
                          {zvl::Vec3d(1.0, 1.0, 30.0), zvl::Vec3d(0.0, 1.0, 0.0), 300, 1200},
                          {zvl::Vec3d(20.0, 1.0, 1.0), zvl::Vec3d(-0.45, 0.8, -0.55), 1200, 300}};
    for (const Case& c : cases)
    {
        const zvl::BoundingBox box(zvl::Vec3d(0.0, 0.0, 0.0), c.max);
        zvl::Camera camera;
        ASSERT_TRUE(zvl::ModelRendererFF::fitCameraToBox(&camera, box, c.direction, c.width, c.height));
        zvl::Vec3d corners[8];
        box.cornerVertices(corners);
        const zvl::Mat4d toClip = camera.projectionMatrix() * camera.viewMatrix();
        double lo[2] = {1e300, 1e300};
        double hi[2] = {-1e300, -1e300};
        for (const zvl::Vec3d& corner : corners)
        {
            const zvl::Vec3d clip = toClip.transformPoint(corner);
            for (int a = 0; a < 2; ++a)
            {
                lo[a] = std::min(lo[a], clip[a]);
                hi[a] = std::max(hi[a], clip[a]);
                EXPECT_GT(clip.z(), -1.0);
                EXPECT_LT(clip.z(), 1.0);
            }
        }
        // The limiting side spans 2 / 1.05 of clip space, the other no more.
        const int limiting = hi[0] - lo[0] >= hi[1] - lo[1] ? 0 : 1;
        EXPECT_NEAR(2.0 / 1.05, hi[limiting] - lo[limiting], 1e-9);
        EXPECT_LE(hi[1 - limiting] - lo[1 - limiting], 2.0 / 1.05 + 1e-9);
        for (int a = 0; a < 2; ++a) EXPECT_NEAR(0.0, lo[a] + hi[a], 1e-9);
    }
}
