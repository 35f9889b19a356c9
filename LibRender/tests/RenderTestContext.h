#pragma once

// The OpenGL context of the drawing tests: one headless 64 x 64 context per
// test process, on Mesa's software renderer, made on first use and kept
// current. A test that draws fails (never skips) when EGL does not start.

#include "zvlCamera.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlShaderProgram.h"
#include "zvlViewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rendertest {

const unsigned int kFramebufferSize = 64;

// Null, with a test failure naming the reason, when no context starts.
inline zvl::HeadlessOpenGLContext* sharedContext()
{
    static std::string s_error;
    static zvl::ref<zvl::HeadlessOpenGLContext> s_context = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        return zvl::HeadlessOpenGLContext::create(kFramebufferSize, kFramebufferSize, &s_error);
    }();
    EXPECT_TRUE(s_context.notNull()) << "no headless OpenGL context: " << s_error;
    if (s_context.notNull()) s_context->makeCurrent();
    return s_context.p();
}

// A camera whose units are the framebuffer's pixels, z from -1 to 1.
inline zvl::ref<zvl::Camera> pixelCamera()
{
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    camera->setViewport(0, 0, kFramebufferSize, kFramebufferSize);
    camera->setProjectionAsPixelExact2D();
    return camera;
}

// Whether pixel (x, y), counted from the bottom left, has any colour.
inline bool isLit(const std::vector<unsigned char>& rgba, unsigned int x, unsigned int y)
{
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * kFramebufferSize + x) * 4];
    return p[0] > 0 || p[1] > 0 || p[2] > 0;
}

// The pixels lit, as (x, y) pairs from the bottom row up.
inline std::vector<std::pair<unsigned int, unsigned int>> litPixels(const std::vector<unsigned char>& rgba)
{
    std::vector<std::pair<unsigned int, unsigned int>> lit;
    for (unsigned int y = 0; y < kFramebufferSize; ++y)
        for (unsigned int x = 0; x < kFramebufferSize; ++x)
            if (isLit(rgba, x, y)) lit.emplace_back(x, y);
    return lit;
}

} // namespace rendertest
