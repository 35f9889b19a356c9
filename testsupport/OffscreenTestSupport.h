#pragma once

// Tests that draw pictures need an offscreen OpenGL context (Mesa's EGL);
// on a machine where none can be made they skip with the reason, and the
// rest of their test program runs. They read the picture's colours pixel
// by pixel.

#include "qlnImage.h"
#include "zvlHeadlessOpenGLContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace offscreentest {

// A pixel's colour, as bytes.
struct Rgb
{
    int r, g, b;
    friend bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    friend bool operator!=(const Rgb& a, const Rgb& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c)
    {
        return os << "(" << c.r << "," << c.g << "," << c.b << ")";
    }
};

// The colour of pixel (x, y) of an RGBA picture, row 0 at the bottom.
inline Rgb pixel(const qln::Image& image, int x, int y)
{
    const uint8_t* p = image.rawPointer() + (static_cast<size_t>(y) * image.width() + static_cast<size_t>(x)) * 4;
    return Rgb{p[0], p[1], p[2]};
}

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
