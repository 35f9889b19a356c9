// A viewport as OpenGL gets it: a width or height of 2^31 pixels or more
// turned negative as a GLsizei, which OpenGL refuses with GL_INVALID_VALUE,
// left in the host's context, and the rectangle of the drawing before.
// Such sizes clamp to the largest int now, which OpenGL clamps to the
// largest viewport it has; the viewport and the fixed-function renderer
// leave no error behind.

#include "zvlCamera.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlModelBasicList.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlViewport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct ViewportSize
{
    unsigned int size;
    int gl;
};

// The exact limit, one past it, and the largest size.
const ViewportSize g_viewportSizes[] = {
    {0u, 0},
    {2147483647u, INT_MAX},
    {2147483648u, INT_MAX},
    {4294967295u, INT_MAX},
};

zvl::ref<zvl::HeadlessOpenGLContext> viewportContext()
{
    std::string error;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(8, 8, &error);
    EXPECT_TRUE(headless.notNull()) << error;
    return headless;
}

} // namespace

// Mended fault: static_cast<GLsizei> of 2^31 gave -2^31.
TEST(Viewport, SizesClampToTheLargestInt)
{
    for (const ViewportSize& c : g_viewportSizes)
    {
        EXPECT_EQ(c.gl, zvl::Viewport::glSize(c.size)) << c.size;
    }
    EXPECT_EQ(640, zvl::Viewport::glSize(640u));
}

TEST(Viewport, HugeViewportsLeaveNoErrorInTheContext)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = viewportContext();
    ASSERT_TRUE(headless.notNull());
    zvl::OpenGLContext* context = headless->context();
    zvl::OpenGLFunctions* gl = context->functions();
    while (gl->glGetError() != GL_NO_ERROR) {}
    GLint maxDims[2] = {0, 0};
    gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
    ASSERT_GT(maxDims[0], 8);
    for (const ViewportSize& c : g_viewportSizes)
    {
        if (c.size == 0) continue;
        for (bool wide : {true, false})
        {
            SCOPED_TRACE(std::to_string(c.size) + (wide ? " wide" : " high"));
            zvl::Viewport small;
            small.set(0, 0, 8, 8);
            small.applyOpenGL(context, zvl::Viewport::DO_NOT_CLEAR);
            zvl::Viewport huge;
            huge.set(1, 2, wide ? c.size : 5u, wide ? 5u : c.size);
            huge.applyOpenGL(context, zvl::Viewport::CLEAR_COLOR);
            EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl->glGetError());
            GLint box[4] = {0, 0, 0, 0};
            gl->glGetIntegerv(GL_VIEWPORT, box);
            EXPECT_EQ(1, box[0]);
            EXPECT_EQ(2, box[1]);
            EXPECT_EQ(wide ? maxDims[0] : 5, box[2]);
            EXPECT_EQ(wide ? 5 : maxDims[1], box[3]);
        }
    }
}

// The fixed-function renderer sets the camera's viewport itself.
TEST(Viewport, TheRendererTakesAHugeCameraViewportWithoutAnError)
{
    zvl::ref<zvl::HeadlessOpenGLContext> headless = viewportContext();
    ASSERT_TRUE(headless.notNull());
    zvl::OpenGLFunctions* gl = headless->context()->functions();
    for (const ViewportSize& c : g_viewportSizes)
    {
        if (c.size == 0) continue;
        SCOPED_TRACE(c.size);
        while (gl->glGetError() != GL_NO_ERROR) {}
        zvl::Camera camera;
        camera.setViewport(0, 0, c.size, c.size);
        camera.setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(1, 1), -1, 1);
        zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
        zvl::ModelRendererFF renderer;
        EXPECT_EQ(0u, renderer.render(model.p(), camera));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), gl->glGetError());
    }
}
