/*
 * Checks the draw-arrays primitive set in two ways: by the text of the OpenGL calls it issues and
 * by the pixels it lights. The first tests pair a recorder with a context, render the set into it
 * and compare the recorded strings, so they look at calls and not at an image. The last test draws
 * a row of points in a shared headless context, once with a shader program and once with the fixed
 * pipeline, and reads the frame back. Each test sets the start index and the index count before it
 * renders, because those two numbers are the whole state of a run.
 */
#include "AssertTestSupport.h"
#include "RenderTestContext.h"
#include "zvlDrawableGeo.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"
#include "zvlPrimitiveSetDirect.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(PrimitiveSetDirect, NewSetReportsNoIndicesAndDrawsNothing)
{
    // Declared ahead of the context, which is given its address, so that it is destroyed after the
    // context.
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::ref<zvl::PrimitiveSetDirect> set = new zvl::PrimitiveSetDirect(zvl::PT_LINES);
    EXPECT_EQ(0u, set->indexCount());
    EXPECT_EQ(0u, set->faceCount());
    // With a count of 0 the call must be left out altogether: a recorded glDrawArrays with count 0
    // would fail the next line too.
    set->render(context.p());
    EXPECT_TRUE(recorder.calls().empty());
}

TEST(PrimitiveSetDirect, RunReportsConsecutiveIndicesAndDrawsOneArrayCall)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::ref<zvl::PrimitiveSetDirect> set = new zvl::PrimitiveSetDirect(zvl::PT_LINES);
    set->setStartIndex(10);
    set->setIndexCount(4);
    // Fatal on a mismatch, since the loop below asks for indices 0 to 3 and needs a count of 4.
    // Four line indices make two separate segments, hence two faces.
    ASSERT_EQ(4u, set->indexCount());
    EXPECT_EQ(2u, set->faceCount());
    for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(10u + i, set->index(i));
    // Index 4 is the first one past the run: valid arguments are 0 to 3, which map to 10 to 13.
    asserttest::expectAssertRefused([&] { set->index(4); }, "i < m_indexCount", nullptr,
                                    asserttest::MessagePlace::Anywhere);

    // The set has no buffers of its own: upload and release issue nothing.
    set->createUploadBufferObjectsGPU(context.p());
    set->releaseBufferObjectsGPU();
    set->render(context.p());
    EXPECT_EQ(std::vector<std::string>{"glDrawArrays(GL_LINES,10,4)"}, recorder.calls());
}

TEST(PrimitiveSetDirect, DrawsWithTheOpenGLModeOfEachPrimitiveType)
{
    const std::pair<zvl::PrimitiveType, std::string> cases[] = {
        {zvl::PT_POINTS, "GL_POINTS"},         {zvl::PT_LINES, "GL_LINES"},
        {zvl::PT_LINE_STRIP, "GL_LINE_STRIP"}, {zvl::PT_TRIANGLES, "GL_TRIANGLES"},
        {zvl::PT_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"}, {zvl::PT_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
    };
    for (const auto& c : cases)
    {
        zvl::OpenGLFunctionsRecorder recorder;
        zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
        zvl::ref<zvl::PrimitiveSetDirect> set = new zvl::PrimitiveSetDirect(c.first);
        // A start other than 0 makes a swapped or dropped argument show up in the recorded text.
        set->setStartIndex(3);
        set->setIndexCount(6);
        set->render(context.p());
        EXPECT_EQ(std::vector<std::string>{"glDrawArrays(" + c.second + ",3,6)"}, recorder.calls()) << c.second;
    }
}

namespace {

// Sixteen points along the row y = 32, vertex i at pixel (4 i + 2, 32),
// of which a direct set draws the run start 10, count 4.
zvl::ref<zvl::DrawableGeo> directPointRow()
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(16);
    // The half pixel puts each point on a pixel centre, away from the edge where rounding could
    // choose either neighbour. Vertex 10 lies at x = 42.5 and so lights pixel 42.
    for (size_t i = 0; i < 16; ++i) (*vertices)[i] = zvl::Vec3f(4.0f * static_cast<float>(i) + 2.5f, 32.5f, 0.0f);
    zvl::ref<zvl::PrimitiveSetDirect> set = new zvl::PrimitiveSetDirect(zvl::PT_POINTS);
    set->setStartIndex(10);
    set->setIndexCount(4);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(set.p());
    return geo;
}

// The attribute and uniform names form the link to the C++ side: the geometry's vertex array has
// to reach a_vertex and the matrix state the two matrices. A renamed variable here would leave the
// points in the wrong place.
const char* const g_directTestVertexShader =
    "#version 120\n"
    "attribute vec3 a_vertex;\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelViewMatrix;\n"
    "void main() { gl_Position = u_projectionMatrix * u_modelViewMatrix * vec4(a_vertex, 1.0); }\n";
const char* const g_directTestFragmentShader =
    "#version 120\n"
    "void main() { gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0); }\n";

} // namespace

TEST(PrimitiveSetDirect, DrawsVerticesTenToThirteenOnlyOnBothPipelines)
{
    zvl::HeadlessOpenGLContext* headless = rendertest::sharedContext();
    // Stops the test here, because the next line already calls through the pointer.
    ASSERT_NE(nullptr, headless);
    zvl::OpenGLContext* context = headless->context();
    zvl::ref<zvl::Camera> camera = rendertest::pixelCamera();
    const zvl::MatrixState matrixState(*camera);
    zvl::ref<zvl::DrawableGeo> geo = directPointRow();
    // Vertices 10 to 13 give 4 * 10 + 2 = 42 up to 4 * 13 + 2 = 54. A start that is ignored would
    // light pixels from x = 2 on.
    const std::vector<std::pair<unsigned int, unsigned int>> expected = {{42, 32}, {46, 32}, {50, 32}, {54, 32}};

    zvl::ref<zvl::ShaderProgram> program = zvl::OpenGLResourceManager::linkShaderProgram(
        context, "DirectTest", g_directTestVertexShader, g_directTestFragmentShader);
    ASSERT_TRUE(program.notNull());
    for (bool fixedFunction : {false, true})
    {
        // Cleared in each pass, so that points left by the shader pass can't make the fixed
        // function pass succeed.
        headless->clear(0.0f, 0.0f, 0.0f, 1.0f);
        if (fixedFunction)
        {
            zvl::ShaderProgram::useNoProgram(context);
            camera->applyOpenGL(context);
            // No fragment shader sets the colour in this pass, so the current colour has to be
            // white to stand out from the black background.
            context->functions()->fixedFunction()->glColor3f(1.0f, 1.0f, 1.0f);
            geo->renderNonShader(context, matrixState);
        }
        else
        {
            ASSERT_TRUE(program->useProgram(context));
            program->applyFixedUniforms(context, matrixState);
            geo->render(context, program.p(), matrixState);
            zvl::ShaderProgram::useNoProgram(context);
        }
        EXPECT_EQ(expected, rendertest::litPixels(headless->readPixels())) << "fixed function " << fixedFunction;
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), context->functions()->glGetError());
    }
}
