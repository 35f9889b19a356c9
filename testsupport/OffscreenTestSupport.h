#pragma once

// Tests that draw pictures need an offscreen OpenGL context (Mesa's EGL);
// on a machine where none can be made they skip with the reason, and the
// rest of their test program runs.

#include "zvlHeadlessOpenGLContext.h"

#include <gtest/gtest.h>

#include <string>

namespace offscreentest {

// Whether an offscreen context can be made here; the reason when not.
inline bool offscreenAvailable(std::string* why)
{
    return zvl::HeadlessOpenGLContext::create(1, 1, why).notNull();
}

} // namespace offscreentest

// Skips the test, with the reason, where no offscreen context can be made.
#define QLN_REQUIRE_OFFSCREEN()                                                                                     \
    do                                                                                                              \
    {                                                                                                               \
        std::string offscreenWhy_;                                                                                  \
        if (!::offscreentest::offscreenAvailable(&offscreenWhy_))                                                   \
            GTEST_SKIP() << "no offscreen OpenGL context: " << offscreenWhy_;                                       \
    } while (false)
