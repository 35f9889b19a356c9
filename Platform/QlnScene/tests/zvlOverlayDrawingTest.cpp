/*
 * Tests the drawing of overlays, from projection and render states through shader uniforms to text
 * boxes and font textures. Apart from the camera test, which checks matrices alone, the tests that
 * draw give a context a recorder in place of a driver and compare the calls it logged, as strings,
 * with the expected ones. A font with fixed metrics makes text positions predictable, so they can
 * be checked to the pixel. The recorder is declared before the contexts that use it and therefore
 * outlives them.
 */
#include "zvlCamera.h"
#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlShaderProgram.h"
#include "zvlTextDrawer.h"
#include "zvlUniformFloat.h"
#include "zvlViewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// 10 pixels per character, ascent 8, descent 2; glyphs fill their cell.
class TenPixelFont : public zvl::Font
{
public:
    // Ascent and descent add up to the 10 pixel line height that the expected boxes rely on.
    TenPixelFont() { setLineMetrics(8, 2); }

protected:
    bool loadGlyph(wchar_t, Glyph* glyph, std::vector<unsigned char>* coverage) override
    {
        // The same cell serves for whatever character is asked for. With top at the ascent of 8
        // and a height of 10, it reaches from 8 above the baseline to 2 below, so the drawn quads
        // cover exactly the text extent.
        glyph->advance = 10;
        glyph->left = 0;
        glyph->top = 8;
        glyph->width = 10;
        glyph->height = 10;
        // One full-coverage byte for each of the 10 x 10 texels; the size must follow width and
        // height above.
        coverage->assign(100, 255);
        return true;
    }
};

// Transforms a point at z = 0 without dividing by w, which is enough for the affine 2D projections
// tested here. The resulting z is fixed at 0, so depth mapping is not compared.
zvl::Vec3d project(const zvl::Mat4d& m, double x, double y)
{
    return zvl::Vec3d(m.rowCol(0, 0) * x + m.rowCol(0, 1) * y + m.rowCol(0, 3),
                      m.rowCol(1, 0) * x + m.rowCol(1, 1) * y + m.rowCol(1, 3), 0.0);
}

// The bounding box of the vertices a fixed-function text pass issued.
void textBox(const std::vector<std::string>& calls, float* minX, float* minY, float* maxX, float* maxY)
{
    *minX = *minY = 1e9f;
    *maxX = *maxY = -1e9f;
    // With no vertex call in the log the box keeps its inverted start values, minimum 1e9 and
    // maximum -1e9, and so matches no expected box.
    for (const std::string& call : calls)
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (call.rfind("glVertex3fv(", 0) != 0) continue;
        // The prefix is 12 characters long, so x starts at index 12; stof stops at the comma, and
        // y is read from just after it.
        const float x = std::stof(call.substr(12));
        const float y = std::stof(call.substr(call.find(',') + 1));
        *minX = std::min(*minX, x);
        *maxX = std::max(*maxX, x);
        *minY = std::min(*minY, y);
        *maxY = std::max(*maxY, y);
    }
}

} // namespace

TEST(Camera, PixelExactAndOrthographicProjectionsMapTheRectangleOntoTheViewport)
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(10, 20, 200, 100);
    camera->setProjectionAsPixelExact2D();
    // Pixel coordinates count from the viewport's own corner: (0, 0) maps to (-1, -1) although the
    // viewport starts at (10, 20), and its size (200, 100) maps to (1, 1).
    EXPECT_EQ(project(camera->projectionMatrix(), 0, 0), zvl::Vec3d(-1, -1, 0));
    EXPECT_EQ(project(camera->projectionMatrix(), 200, 100), zvl::Vec3d(1, 1, 0));
    // The two vectors are opposite corners, lower-left and upper-right, so (0, 500) is the middle
    // of the rectangle and must land on (0, 0).
    camera->setProjectionAsOrtho(zvl::Vec2d(-10, 0), zvl::Vec2d(10, 1000), -1, 1);
    EXPECT_EQ(project(camera->projectionMatrix(), -10, 0), zvl::Vec3d(-1, -1, 0));
    EXPECT_EQ(project(camera->projectionMatrix(), 0, 500), zvl::Vec3d(0, 0, 0));
    const zvl::MatrixState state(*camera);
    EXPECT_EQ(state.viewportX(), 10);
    EXPECT_EQ(state.viewportHeight(), 100u);
}

TEST(RenderStates, ApplyTheirSettingsThroughTheFunctionTable)
{
    zvl::OpenGLFunctionsRecorder gl;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&gl);
    zvl::RenderStateDepth(false, 1, false).applyOpenGL(context.p());
    zvl::RenderStateLine(2.5f).applyOpenGL(context.p());
    zvl::RenderStateBlending blending;
    blending.configureTransparencyBlending();
    blending.applyOpenGL(context.p());
    // A default blending state only switches blending off; it issues no blend function, as the
    // expected list shows.
    zvl::RenderStateBlending().applyOpenGL(context.p());
    zvl::RenderStateMaterial_FF material;
    material.enableColorMaterial(true);
    material.applyOpenGL(context.p());
    zvl::RenderStateLighting_FF(false).applyOpenGL(context.p());
    zvl::Viewport viewport;
    viewport.set(1, 2, 3, 4);
    viewport.applyOpenGL(context.p(), zvl::Viewport::DO_NOT_CLEAR);
    // The whole log is compared, so order and absence count too: no depth function is set while
    // the test is disabled, and DO_NOT_CLEAR yields no clear call. glColorMaterial comes before
    // the enable because, once enabled, the current colour at once overwrites the tracked material
    // properties.
    const std::vector<std::string> expected = {
        "glDisable(GL_DEPTH_TEST)", "glDepthMask(0)", "glLineWidth(2.5)",
        "glEnable(GL_BLEND)", "glBlendFuncSeparate(GL_SRC_ALPHA,GL_ONE_MINUS_SRC_ALPHA,GL_ONE,GL_ONE_MINUS_SRC_ALPHA)", "glDisable(GL_BLEND)",
        "glColorMaterial", "glEnable(GL_COLOR_MATERIAL)", "glDisable(GL_LIGHTING)", "glViewport(1,2,3,4)"};
    EXPECT_EQ(gl.calls(), expected);

    // Without fixed-function entry points the fixed-function states do nothing.
    zvl::OpenGLFunctionsRecorder core(false);
    zvl::ref<zvl::OpenGLContext> coreContext = new zvl::OpenGLContext(&core);
    material.applyOpenGL(coreContext.p());
    zvl::RenderStateLighting_FF(false).applyOpenGL(coreContext.p());
    EXPECT_TRUE(core.calls().empty());
}

TEST(ShaderProgram, UnlitColorProgramLoadsItsUniformsOnlyWhenCurrent)
{
    zvl::OpenGLFunctionsRecorder gl;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&gl);
    zvl::ShaderProgram* program = context->resourceManager()->getLinkedUnlitColorShaderProgram(context.p());
    ASSERT_NE(program, nullptr);
    // A second request returns the same program object, so callers share its uniform tracking.
    EXPECT_EQ(program, context->resourceManager()->getLinkedUnlitColorShaderProgram(context.p()));
    EXPECT_TRUE(program->useProgram(context.p()));
    // Three applies of one value give two loads: the first is sent, the second is skipped as
    // unchanged, and the third is sent again because the tracking was cleared in between.
    program->applyUniform(context.p(), zvl::UniformFloat("u_color", zvl::Color4f(1, 0, 0.5f, 1)));
    program->applyUniform(context.p(), zvl::UniformFloat("u_color", zvl::Color4f(1, 0, 0.5f, 1)));
    program->clearUniformApplyTracking();
    program->applyUniform(context.p(), zvl::UniformFloat("u_color", zvl::Color4f(1, 0, 0.5f, 1)));
    EXPECT_EQ(std::count(gl.calls().begin(), gl.calls().end(), "uniform u_color=(1,0,0.5,1)"), 2);

    // This recorder offers fixed function but no shader programs, so the resource manager returns
    // null, which callers have to expect.
    zvl::OpenGLFunctionsRecorder noPrograms(true, false);
    zvl::ref<zvl::OpenGLContext> ffContext = new zvl::OpenGLContext(&noPrograms);
    EXPECT_FALSE(zvl::ShaderProgram::supportedOpenGL(ffContext.p()));
    EXPECT_EQ(ffContext->resourceManager()->getLinkedUnlitColorShaderProgram(ffContext.p()), nullptr);
}

TEST(ShaderProgram, UntrackedUniformIsLoadedAtEveryApply)
{
    zvl::OpenGLFunctionsRecorder gl;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&gl);
    zvl::ShaderProgram* program = context->resourceManager()->getLinkedUnlitColorShaderProgram(context.p());
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->useProgram(context.p()));
    // Repeating the call must do no harm, and other names stay tracked, even one that was never
    // applied.
    program->disableUniformTrackingForUniform("u_color");
    program->disableUniformTrackingForUniform("u_color");
    EXPECT_FALSE(program->isUniformTracked("u_color"));
    EXPECT_TRUE(program->isUniformTracked("u_other"));
    for (int i = 0; i < 3; ++i)
        program->applyUniform(context.p(), zvl::UniformFloat("u_color", zvl::Color4f(1, 0, 0.5f, 1)));
    // The same three equal values would load once if tracked; untracked, each one is sent.
    EXPECT_EQ(std::count(gl.calls().begin(), gl.calls().end(), "uniform u_color=(1,0,0.5,1)"), 3);
}

// Glyphs are drawn texel for pixel, so every box lands on whole pixels: a
// fractional anchor or a box offset of half a pixel is rounded (halves up),
// and no glyph edge meets a pixel centre, where the nearest texel would be
// the empty atlas row beside the glyph.
TEST(TextDrawer, PlacesTextBoxesByAlignmentOffsetAndOrientation)
{
    struct Case
    {
        const char* name;
        zvl::Vec2f anchor;
        int vertical;
        int horizontal;
        // A fraction of the box size, not pixels: -0.5 moves the 20 pixel wide box 10 pixels to
        // the left.
        zvl::Vec2d offset;
        int orientation;
        float minX, minY, maxX, maxY; // the box of "ab" (20 x 10)
    };
    const zvl::Vec2f at(100.0f, 50.0f);
    // In these rows vertical 2 puts the box's bottom at the anchor, 1 its middle and 0 its top,
    // while the horizontal value does not move a single line; the offset does that. The y label
    // spans x from 100 - 20 = 80 to 100, and y from 50 - 10 + 0.5 * 10 = 45 to 55. The half-pixel
    // row starts at 50 - 10 + 2.5 = 42.5, which rounds up to 43. A quarter turn about the anchor
    // swaps the sides, giving a box 10 wide and 20 high, left of and above it.
    const Case cases[] = {
        {"default: lower-left at the anchor", at, 2, 0, zvl::Vec2d(0, 0), 0, 100, 50, 120, 60},
        {"x label: centred, hanging below", at, 0, 1, zvl::Vec2d(-0.5, 0), 0, 90, 40, 110, 50},
        {"y label: ending at the anchor, centred", at, 0, 2, zvl::Vec2d(-1, 0.5), 0, 80, 45, 100, 55},
        {"legend: centred vertically", at, 1, 0, zvl::Vec2d(0, 0), 0, 100, 45, 120, 55},
        {"turned a quarter counter-clockwise", at, 2, 0, zvl::Vec2d(0, 0), 1, 90, 50, 100, 70},
        {"fractional anchor", zvl::Vec2f(100.3f, 50.6f), 2, 0, zvl::Vec2d(0, 0), 0, 100, 51, 120, 61},
        {"half-pixel anchor rounds up", zvl::Vec2f(100.5f, 50.5f), 2, 0, zvl::Vec2d(0, 0), 0, 101, 51, 121, 61},
        {"half-pixel box offset", at, 0, 0, zvl::Vec2d(0, 0.25), 0, 100, 43, 120, 53},
        {"turned, fractional anchor", zvl::Vec2f(100.4f, 49.7f), 2, 0, zvl::Vec2d(0, 0), 1, 90, 50, 100, 70},
    };
    zvl::ref<TenPixelFont> font = new TenPixelFont;
    EXPECT_EQ(font->textExtent("ab"), zvl::Vector2<unsigned int>(20, 10));
    zvl::OpenGLFunctionsRecorder gl;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&gl);
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 200, 100);
    // One unit is one pixel here, so the recorded vertices can be compared with the table
    // directly.
    camera->setProjectionAsPixelExact2D();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<zvl::TextDrawer> drawer = new zvl::TextDrawer(font.p());
        drawer->setVerticalAlignment(c.vertical);
        drawer->setHorizontalAlignment(c.horizontal);
        drawer->setRelativeOffset(c.offset);
        drawer->setTextOrientation(c.orientation);
        drawer->addText("ab", c.anchor);
        // Drops the calls of the previous case, whose vertices would otherwise widen this box.
        gl.clearCalls();
        drawer->render(context.p(), zvl::MatrixState(*camera), true);
        float minX, minY, maxX, maxY;
        textBox(gl.calls(), &minX, &minY, &maxX, &maxY);
        EXPECT_FLOAT_EQ(minX, c.minX);
        EXPECT_FLOAT_EQ(minY, c.minY);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
        EXPECT_FLOAT_EQ(maxY, c.maxY);
        // The box alone would miss a fractional edge between the two glyphs, so each vertex is
        // checked for whole coordinates.
        for (const std::string& call : gl.calls())
        {
            if (call.rfind("glVertex3fv(", 0) != 0) continue;
            const float x = std::stof(call.substr(12));
            const float y = std::stof(call.substr(call.find(',') + 1));
            EXPECT_EQ(x, std::floor(x)) << call;
            EXPECT_EQ(y, std::floor(y)) << call;
        }
        // Rendering has to switch off what it enabled, or later drawing in the same context would
        // be blended and textured.
        EXPECT_FALSE(gl.isEnabled(GL_BLEND));
        EXPECT_FALSE(gl.isEnabled(GL_TEXTURE_2D));
    }
}

// Mended: a font kept one texture, so a font drawn by turns in two contexts
// (a model's legend in two views) made a new texture at every turn, left
// the one before behind in its context and uploaded the atlas every time.
// Each context keeps its texture, uploaded again only for new glyphs; the
// MAX_CONTEXT_TEXTURES contexts drawn in most recently keep theirs, one
// more drops the one drawn in longest ago.
TEST(Font, KeepsATextureInEachContextItDrawsInByTurns)
{
    // One driver behind every context, so texture names never repeat.
    zvl::OpenGLFunctionsRecorder gl;
    // Counts uploads over the whole test, as the log is never cleared; the totals below are
    // therefore cumulative.
    const auto uploads = [&gl] {
        return static_cast<size_t>(std::count(gl.calls().begin(), gl.calls().end(), "glTexImage2D(512,512)"));
    };
    zvl::ref<TenPixelFont> font = new TenPixelFont;
    std::vector<zvl::ref<zvl::OpenGLContext>> contexts;
    // Makes one context more than the limit. The last stays unused until the end, where drawing in
    // it forces a texture out.
    for (size_t i = 0; i <= zvl::Font::MAX_CONTEXT_TEXTURES; ++i) contexts.push_back(new zvl::OpenGLContext(&gl));
    zvl::OpenGLContext* a = contexts[0].p();
    zvl::OpenGLContext* b = contexts[1].p();

    const unsigned int inA = font->atlasTextureOglId(a);
    const unsigned int inB = font->atlasTextureOglId(b);
    EXPECT_NE(inA, inB);
    for (int turn = 0; turn < 3; ++turn)
    {
        EXPECT_EQ(inA, font->atlasTextureOglId(a)) << turn;
        EXPECT_EQ(inB, font->atlasTextureOglId(b)) << turn;
    }
    EXPECT_EQ(2u, uploads()) << "one upload a context";

    // The new glyph changes the atlas, so both existing copies are out of date. Each context
    // uploads once more on the first turn and not on the second, under the same texture name: 2 +
    // 2 = 4.
    static_cast<void>(font->glyph(L'x'));
    for (int turn = 0; turn < 2; ++turn)
    {
        EXPECT_EQ(inA, font->atlasTextureOglId(a)) << turn;
        EXPECT_EQ(inB, font->atlasTextureOglId(b)) << turn;
    }
    EXPECT_EQ(4u, uploads()) << "a new glyph uploads again once in each";

    // As many contexts as the limit keep theirs: a, drawn in again, and b.
    for (size_t i = 2; i < zvl::Font::MAX_CONTEXT_TEXTURES; ++i)
        static_cast<void>(font->atlasTextureOglId(contexts[i].p()));
    // Besides checking that a kept its texture, this makes a the most recently used, which leaves
    // b as the oldest.
    EXPECT_EQ(inA, font->atlasTextureOglId(a));
    // The 4 uploads so far plus one for each of the MAX_CONTEXT_TEXTURES - 2 further contexts.
    EXPECT_EQ(2 + zvl::Font::MAX_CONTEXT_TEXTURES, uploads());
    // One more context drops b's, the one drawn in longest ago.
    static_cast<void>(font->atlasTextureOglId(contexts[zvl::Font::MAX_CONTEXT_TEXTURES].p()));
    EXPECT_EQ(inA, font->atlasTextureOglId(a));
    // Ask for a before b: b needs a new texture again, and making it pushes out another context's.
    EXPECT_NE(inB, font->atlasTextureOglId(b));
}
