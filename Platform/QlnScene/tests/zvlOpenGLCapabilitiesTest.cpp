/*
 * Checks how desktop version numbers and hand-set flags decide whether shaders and the
 * fixed-function pipeline are offered. The first test runs a table of versions through fresh
 * capability objects; the second compares objects filled by the two routes.
 */
#include "zvlOpenGLCapabilities.h"

#include <gtest/gtest.h>

namespace {

struct DesktopVersionCase
{
    int major;
    int minor;
    // Matters from 3.1 on: in the rows below, 3.1 and 4.6 keep fixed function only when this is
    // true, while 2.0 and 3.0 offer it without.
    bool compatibility;
    bool shaders;
    bool fixedFunction;
};

TEST(ZvlOpenGLCapabilities, DesktopVersionsGiveTheirPipelines)
{
    const DesktopVersionCase cases[] = {
        {1, 0, true, false, true},  {1, 5, false, false, true}, {2, 0, false, true, true},
        {3, 0, false, true, true},  {3, 1, false, true, false}, {3, 1, true, true, true},
        {4, 6, false, true, false}, {4, 6, true, true, true},
    };
    for (const DesktopVersionCase& c : cases)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.configureDesktopOpenGLSupport(c.major, c.minor, c.compatibility);
        EXPECT_EQ(c.shaders, capabilities.supportsShaderBasedPipeline()) << c.major << "." << c.minor;
        EXPECT_EQ(c.fixedFunction, capabilities.supportsFixedFunction()) << c.major << "." << c.minor;
    }
}

TEST(ZvlOpenGLCapabilities, EqualWhenTheyOfferTheSamePipelines)
{
    zvl::OpenGLCapabilities legacy;
    legacy.configureDesktopOpenGLSupport(1, 0, true);
    zvl::OpenGLCapabilities flags;
    flags.setSupportsFixedFunction(true);
    EXPECT_TRUE(legacy == flags);
    flags.setSupportsShaderBasedPipeline(true);
    EXPECT_TRUE(legacy != flags);
}

} // namespace
