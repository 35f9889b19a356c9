/*
 * Exercises the table of OpenGL entry points and the error check built on it. Two tests need no
 * driver: one fills the table from a fake loader, the other leaves it unfilled. The last one opens
 * a headless context, provokes an OpenGL error and reads the report from stderr.
 */
#include "zvlHeadlessOpenGLContext.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int g_glTableFakeGetErrorCalls = 0;

GLenum APIENTRY glTableFakeGetError()
{
    ++g_glTableFakeGetErrorCalls;
    return GL_NO_ERROR;
}

// Knows glGetError alone.
zvl::OpenGLFunctions::ProcAddress glTableFakeLoader(const char* name)
{
    if (std::strcmp(name, "glGetError") == 0) return reinterpret_cast<zvl::OpenGLFunctions::ProcAddress>(&glTableFakeGetError);
    return nullptr;
}

} // namespace

TEST(OpenGLFunctions, LoadNamesTheMissingEntriesAndKeepsThoseFound)
{
    zvl::OpenGLFunctions table;
    std::string missing;
    // A partial load returns false, yet the entries it found stay callable, as the calls below
    // show.
    EXPECT_FALSE(table.load(&glTableFakeLoader, &missing));
    EXPECT_NE(std::string::npos, missing.find("glDrawRangeElements")) << missing;
    EXPECT_EQ(std::string::npos, missing.find("glGetError")) << missing;

    // Reset after load, so the count covers just the one call that follows.
    g_glTableFakeGetErrorCalls = 0;
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), table.glGetError());
    EXPECT_EQ(1, g_glTableFakeGetErrorCalls);
    // A missing entry calls nothing.
    table.glEnable(GL_BLEND);
    GLuint buffer = 0;
    table.glGenBuffers(1, &buffer);
    EXPECT_EQ(0u, buffer);
}

TEST(OpenGLFunctions, UnloadedTableCallsNothing)
{
    zvl::OpenGLFunctions table;
    // A result of 0 comes from the table itself; OpenGL answers -1 for a uniform name it does not
    // know.
    EXPECT_EQ(0, table.glGetUniformLocation(1, "u_color"));
    EXPECT_EQ(0u, table.glCreateProgram());
}

TEST(OpenGLError, CheckReportsQueuedErrorsWithTheCodeLocation)
{
    std::string error;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(8, 8, &error);
    ASSERT_TRUE(headless.notNull()) << error;
    zvl::OpenGLContext* context = headless->context();
    EXPECT_TRUE(context->capabilities()->supportsFixedFunction());
    EXPECT_TRUE(context->capabilities()->supportsShaderBasedPipeline());
    // Starts from an empty error queue, so the failure below can only come from the bad glEnable.
    EXPECT_TRUE(ZVL_CHECK_OGL(context));

    context->functions()->glEnable(0x1234); // not a capability
    // Capture must start before the check, since the check is what writes the report.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZVL_CHECK_OGL(context));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, output.find("OGL(ERROR) GL_INVALID_ENUM")) << output;
    EXPECT_NE(std::string::npos, output.find("zvlOpenGLFunctionTableTest.cpp:")) << output;
    // The queue was read empty.
    EXPECT_TRUE(ZVL_CHECK_OGL(context));
}
