/*
 * Draws into offscreen OpenGL contexts and checks the pixels read back, from plain clears up to
 * quads and text. Each test makes its own context through one helper and looks up single pixels
 * through another. The drawing tests run the same scene once with shaders and once with
 * fixed-function calls, and hold both to the same expectations. A pixel-exact camera makes scene
 * units equal pixels there, so the edges can be checked to the pixel.
 */
#include "zvlCamera.h"
#include "zvlFont.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlShaderProgram.h"
#include "zvlTextDrawer.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

zvl::ref<zvl::HeadlessOpenGLContext> makeHeadless(unsigned int w, unsigned int h)
{
    std::string error;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(w, h, &error);
    // An EXPECT, since gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. A failed creation therefore still returns a null reference, and
    // callers check it before use.
    EXPECT_TRUE(headless.notNull()) << error;
    return headless;
}

const unsigned char* pixelAt(const std::vector<unsigned char>& rgba, unsigned int width, unsigned int x, unsigned int y)
{
    // Rows are tightly packed, four bytes a pixel: in a 16 x 8 picture, (15, 7) starts at byte (7
    // * 16 + 15) * 4 = 508, the last pixel of 512 bytes. Neither x nor y is checked against the
    // size.
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

} // namespace

TEST(HeadlessOpenGLContext, ClearsAndReadsBackOnLlvmpipe)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = makeHeadless(16, 8);
    ASSERT_TRUE(headless.notNull());
    // Ties the test to Mesa's software rasteriser: with another driver it fails here even if the
    // pixels are right.
    EXPECT_NE(headless->rendererName().find("llvmpipe"), std::string::npos) << headless->rendererName();
    headless->clear(1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<unsigned char> pixels = headless->readPixels();
    ASSERT_EQ(pixels.size(), 16u * 8u * 4u);
    EXPECT_EQ(pixelAt(pixels, 16, 15, 7)[0], 255);
    EXPECT_EQ(pixelAt(pixels, 16, 15, 7)[1], 0);
}

// A context made and drawn into on one thread, released there, is made
// current on another, which sees what was drawn and draws on.
TEST(HeadlessOpenGLContext, MovesToAnotherThreadOnceReleased)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless;
    std::thread maker([&headless] {
        headless = makeHeadless(16, 8);
        // Leaves only the thread's lambda; the null check after the join ends the test itself.
        if (headless.isNull()) return;
        headless->clear(0.0f, 1.0f, 0.0f, 1.0f);
        // An OpenGL context can be current on only one thread at a time, so it has to be let go
        // here before the test's thread can take it.
        headless->doneCurrent();
    });
    // The join also orders the thread's assignment to the shared reference before the reads below,
    // so no lock is needed.
    maker.join();
    ASSERT_TRUE(headless.notNull());
    headless->makeCurrent();
    const std::vector<unsigned char> drawn = headless->readPixels();
    ASSERT_EQ(drawn.size(), 16u * 8u * 4u);
    EXPECT_EQ(pixelAt(drawn, 16, 3, 2)[1], 255);
    EXPECT_EQ(pixelAt(drawn, 16, 3, 2)[0], 0);
    headless->clear(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<unsigned char> redrawn = headless->readPixels();
    EXPECT_EQ(pixelAt(redrawn, 16, 3, 2)[2], 255);
    EXPECT_EQ(pixelAt(redrawn, 16, 3, 2)[1], 0);
}

// A context's picture takes any size create() takes: up to MAX_SIZE wide
// or high. A size past it, or without pixels, is refused with the reason,
// and the picture keeps the size it had.
TEST(HeadlessOpenGLContext, ResizesUpToTheLimitAndRefusesPastItKeepingItsSize)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = makeHeadless(4, 4);
    ASSERT_TRUE(headless.notNull());
    const unsigned int limit = zvl::HeadlessOpenGLContext::MAX_SIZE;
    ASSERT_EQ(8192u, limit);
    struct Case
    {
        unsigned int width, height;
        bool resized;
    } cases[] = {
        {limit, 1, true}, {limit + 1, 1, false}, {1, limit, true}, {1, limit + 1, false},
        {0, 4, false},    {4, 0, false},         {6, 3, true},
    };
    // The last accepted size, which a refused case must leave in place: after 8192 x 1 is taken,
    // 8193 x 1 is refused and the picture must still be 8192 x 1.
    unsigned int width = 4;
    unsigned int height = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string why;
        EXPECT_EQ(c.resized, headless->resize(c.width, c.height, &why));
        if (c.resized)
        {
            width = c.width;
            height = c.height;
        }
        else
        {
            EXPECT_EQ("Invalid framebuffer size", why);
        }
        EXPECT_EQ(width, headless->width());
        EXPECT_EQ(height, headless->height());
        headless->clear(0.0f, 0.0f, 1.0f, 1.0f);
        const std::vector<unsigned char> pixels = headless->readPixels();
        ASSERT_EQ(static_cast<size_t>(width) * height * 4, pixels.size());
        // The far corner is the last pixel of the buffer, so a clear still limited to a smaller,
        // earlier size would show here.
        EXPECT_EQ(255, pixelAt(pixels, width, width - 1, height - 1)[2]);
    }
}

TEST(HeadlessOpenGLContext, UnlitColorProgramAndFixedFunctionFillTheSameQuad)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = makeHeadless(20, 20);
    ASSERT_TRUE(headless.notNull());
    zvl::OpenGLContext* context = headless->context();
    zvl::OpenGLFunctions* gl = context->functions();
    ASSERT_NE(gl->fixedFunction(), nullptr);

    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 20, 20);
    camera->setProjectionAsPixelExact2D();
    // The corners lie on pixel borders and a pixel counts by its centre: 5.5 to 14.5 are inside,
    // so columns and rows 5 to 14 are filled, 4 and 15 not.
    const float quad[] = {5, 5, 0, 15, 5, 0, 15, 15, 0, 5, 15, 0};

    for (bool software : {false, true})
    {
        headless->clear(0, 0, 0, 1);
        if (software)
        {
            // The shader pass runs first and leaves its program in use; while one is bound, it
            // would replace the fixed-function colour and transform set below.
            zvl::ShaderProgram::useNoProgram(context);
            camera->applyOpenGL(context);
            gl->fixedFunction()->glColor3f(0.0f, 1.0f, 0.0f);
            gl->fixedFunction()->glBegin(GL_TRIANGLE_FAN);
            for (int i = 0; i < 4; ++i) gl->fixedFunction()->glVertex3fv(quad + 3 * i);
            gl->fixedFunction()->glEnd();
        }
        else
        {
            zvl::ShaderProgram* program = context->resourceManager()->getLinkedUnlitColorShaderProgram(context);
            ASSERT_NE(program, nullptr);
            ASSERT_TRUE(program->useProgram(context));
            program->applyFixedUniforms(context, zvl::MatrixState(*camera));
            program->applyUniform(context, zvl::UniformFloat("u_color", zvl::Color4f(0.0f, 1.0f, 0.0f, 1.0f)));
            // With no buffer bound, the pointer given below is read as an address in client
            // memory; with one bound it would be taken as an offset into that buffer. The array
            // must stay alive until the draw call.
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl->glEnableVertexAttribArray(0);
            gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, quad);
            gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        const std::vector<unsigned char> pixels = headless->readPixels();
        EXPECT_EQ(pixelAt(pixels, 20, 10, 10)[1], 255) << "software " << software;
        EXPECT_EQ(pixelAt(pixels, 20, 5, 5)[1], 255) << "software " << software;
        EXPECT_EQ(pixelAt(pixels, 20, 4, 10)[1], 0) << "software " << software;
        EXPECT_EQ(pixelAt(pixels, 20, 15, 10)[1], 0) << "software " << software;
        // Asked within the loop, so that an error is noticed in the pass that raised it.
        EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(TextDrawer, DrawsDejaVuGlyphsInsideTheTextExtentOnBothPaths)
{
    zvl::ref<zvl::FontFreeType> font = zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), 16);
    ASSERT_TRUE(font.notNull());
    const zvl::Vector2<unsigned int> extent = font->textExtent("HH");
    EXPECT_GT(extent.x(), 10u);
    // The height is that of a full line, ascent plus descent, whatever the letters themselves
    // cover.
    EXPECT_EQ(extent.y(), static_cast<unsigned int>(font->ascent() + font->descent()));

    zvl::ref<zvl::HeadlessOpenGLContext> headless = makeHeadless(64, 32);
    ASSERT_TRUE(headless.notNull());
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, 64, 32);
    camera->setProjectionAsPixelExact2D();
    for (bool software : {false, true})
    {
        headless->clear(0, 0, 0, 1);
        // A new drawer for each pass, so that each starts with no text from the pass before.
        zvl::ref<zvl::TextDrawer> drawer = new zvl::TextDrawer(font.p());
        drawer->setTextColor(zvl::Color3f(1.0f, 1.0f, 0.0f));
        drawer->addText("HH", zvl::Vec2f(10.0f, 8.0f));
        drawer->render(headless->context(), zvl::MatrixState(*camera), software);
        const std::vector<unsigned char> pixels = headless->readPixels();
        size_t lit = 0;
        for (unsigned int y = 0; y < 32; ++y)
        {
            for (unsigned int x = 0; x < 64; ++x)
            {
                // The text is yellow on black, so red alone tells text from background; the
                // half-way threshold leaves out the faint edge pixels of smoothed glyphs.
                if (pixelAt(pixels, 64, x, y)[0] < 128) continue;
                ++lit;
                // The text position is the lower left corner of its box: lit pixels start at
                // column 10 and row 8 at the earliest and end before the extent added to these.
                EXPECT_GE(x, 10u);
                EXPECT_LT(x, 10u + extent.x());
                EXPECT_GE(y, 8u);
                EXPECT_LT(y, 8u + extent.y());
            }
        }
        // Without this an empty picture would pass, as the bounds above are tested only for lit
        // pixels.
        EXPECT_GT(lit, 20u) << "software " << software;
        EXPECT_EQ(headless->functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
