/*
 * Checks a drawable that shows many vectors by drawing one small arrow glyph again for each vector
 * under its own matrix. The helpers build a drawable from plain lists and read its glyph back as
 * lists, so the matrix, glyph, count and picking tests need no graphics context. Tests of the
 * drawing calls run against a recorder that logs OpenGL calls as text, and their expected strings
 * fix both the order and the arguments. One test draws in a shared headless context and reads
 * pixels back. Setting vectors, then generating, then drawing is the order the tests rely on, and
 * the shader path also needs its program in use before it draws.
 */
#include "AssertTestSupport.h"
#include "RenderTestContext.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlHitDetailDrawableVectors.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Callers pass .p() of the returned temporary, which lives until the end of the full expression.
// Whatever receives the pointer must therefore have its own hold on the data before the call
// returns.
zvl::ref<zvl::Array<zvl::Vec3f>> vectorsTestArray(const std::vector<zvl::Vec3f>& values)
{
    return new zvl::Array<zvl::Vec3f>(values.data(), values.size());
}

// Both lists must be non-empty and of equal length, since setVectors refuses anything else. The
// call to generate builds the glyph; until then there is none and the counts are zero. The two
// uniform names must match those in the shader source further down and in the recorded calls.
zvl::ref<zvl::DrawableVectorsSimple> vectorsDrawable(const std::vector<zvl::Vec3f>& origins,
                                                     const std::vector<zvl::Vec3f>& vectors)
{
    zvl::ref<zvl::DrawableVectorsSimple> drawable =
        new zvl::DrawableVectorsSimple("u_transformationMatrix", "u_color");
    drawable->setVectors(vectorsTestArray(origins).p(), vectorsTestArray(vectors).p());
    drawable->generate();
    return drawable;
}

// The matrix (column by column) applied to a point.
zvl::Vec3f vectorsTestTransform(const float m[16], const zvl::Vec3f& p)
{
    // Entries 12 to 14 are the translation, so the point (0, 0, 0) yields them alone, and (0, 0,
    // 1) yields entries 8 to 10 added to them. The bottom row is left out, which holds as long as
    // it is 0, 0, 0, 1.
    return zvl::Vec3f(m[0] * p.x() + m[4] * p.y() + m[8] * p.z() + m[12],
                      m[1] * p.x() + m[5] * p.y() + m[9] * p.z() + m[13],
                      m[2] * p.x() + m[6] * p.y() + m[10] * p.z() + m[14]);
}

// The tolerance is absolute, which suits the small coordinates used here. The checks do not stop
// the test, so a loop goes on to its other cases and the label tells which one failed.
void expectVectorsNear(const zvl::Vec3f& expected, const zvl::Vec3f& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-5f) << what;
    EXPECT_NEAR(expected.y(), actual.y(), 1e-5f) << what;
    EXPECT_NEAR(expected.z(), actual.z(), 1e-5f) << what;
}

// Copies the vertices out, so the list stays valid when a later generate builds another glyph.
std::vector<zvl::Vec3f> glyphVertices(const zvl::DrawableVectorsSimple& drawable)
{
    const zvl::Array<zvl::Vec3f>& v = *drawable.vectorGlyph()->vertexArray();
    return std::vector<zvl::Vec3f>(v.ptr(), v.ptr() + v.size());
}

// In the glyphs built here, set 0 holds the head triangles and set 1 the shaft line. Reading
// through index() gives plain unsigned values, although the indices are uploaded as 16-bit ones.
std::vector<unsigned int> glyphIndices(const zvl::DrawableVectorsSimple& drawable, size_t set)
{
    const zvl::PrimitiveSet* primitiveSet = drawable.vectorGlyph()->primitiveSet(set);
    std::vector<unsigned int> indices;
    for (size_t i = 0; i < primitiveSet->indexCount(); ++i) indices.push_back(primitiveSet->index(i));
    return indices;
}

// Matches on the start of the call, so "uniform u_color=" counts every colour sent while "uniform
// u_color=(0,1,0)" counts a single one. A call shorter than the head compares as unequal and is
// not counted.
size_t countCallsStartingWith(const std::vector<std::string>& calls, const std::string& head)
{
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, head.size(), head) == 0;
    }));
}

} // namespace

TEST(DrawableVectorsSimple, MatrixTurnsPlusZOntoTheVectorScaledByItsLength)
{
    // Besides the axes and a general direction of length 3, the list covers the awkward ones:
    // straight down, where the turn from +Z has no unique axis, and a vector so nearly straight
    // down that its x and y are lost beside its z.
    const std::vector<zvl::Vec3f> vectors = {
        {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {1, 2, -2}, {-4, 0, 0}, {0, 0, -1}, {1e-11f, -1e-11f, -5},
    };
    // An origin away from zero shows up a translation that gets rotated or scaled along with the
    // glyph.
    const zvl::Vec3f origin(1, 2, 3);
    for (const zvl::Vec3f& v : vectors)
    {
        zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({origin}, {v});
        float m[16];
        drawable->vectorMatrix(0, m);
        const std::string what = std::to_string(v.x()) + "," + std::to_string(v.y()) + "," + std::to_string(v.z());
        expectVectorsNear(origin, vectorsTestTransform(m, zvl::Vec3f(0, 0, 0)), what);
        // The arrow glyph runs from z = 0 to z = 1, so its tip must land on origin plus vector:
        // (1, 2, -2) from (1, 2, 3) ends at (2, 4, 1).
        expectVectorsNear(origin + v, vectorsTestTransform(m, zvl::Vec3f(0, 0, 1)), what);
        // A uniform scale by the length: the glyph's x and y axes keep it.
        const float length = v.length();
        // For (1, 2, -2) both columns must be 3 long. The third column needs no check of its own,
        // as the tip position above already fixes it.
        EXPECT_NEAR(length, zvl::Vec3f(m[0], m[1], m[2]).length(), 1e-5f) << what;
        EXPECT_NEAR(length, zvl::Vec3f(m[4], m[5], m[6]).length(), 1e-5f) << what;
        EXPECT_EQ(0.0f, m[3]);
        EXPECT_EQ(1.0f, m[15]);
    }
}

TEST(DrawableVectorsSimple, StraightDownIsAHalfTurnAboutY)
{
    // The second vector is not exactly vertical, but its x and y are tiny enough that it must take
    // the same half turn instead of an axis computed from rounding noise.
    for (const zvl::Vec3f& v : {zvl::Vec3f(0, 0, -1), zvl::Vec3f(5e-11f, -5e-11f, -2)})
    {
        zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}}, {v});
        float m[16];
        drawable->vectorMatrix(0, m);
        const float l = v.length();
        // Written column by column: x and z change sign while y is kept, all scaled by the length.
        // For (0, 0, -1) the diagonal is -1, 1, -1, 1.
        const float expected[16] = {-l, 0, 0, 0, 0, l, 0, 0, 0, 0, -l, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], m[i], 1e-6f) << i;
    }
}

// A zero vector has no direction to normalise. The exact comparisons would fail on a NaN from a
// division by the zero length, so the upper entries must really be 0 and the glyph shrinks to a
// point at its origin.
TEST(DrawableVectorsSimple, ZeroVectorGivesAGlyphOfNoSize)
{
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{4, 5, 6}}, {{0, 0, 0}});
    float m[16];
    drawable->vectorMatrix(0, m);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(0.0f, m[i]) << i;
    EXPECT_EQ(4.0f, m[12]);
    EXPECT_EQ(5.0f, m[13]);
    EXPECT_EQ(6.0f, m[14]);
}

TEST(DrawableVectorsSimple, DisplacementFactorMovesOriginsFromTheUndisplacedOnes)
{
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{10, 0, 0}}, {{0, 1, 0}});
    const struct
    {
        float factor;
        zvl::Vec3f origin;
    } cases[] = {{0.0f, {2, 0, 0}}, {1.0f, {10, 0, 0}}, {0.5f, {6, 0, 0}}};
    // The origin lies on the line between the undisplaced point and the one given to setVectors: 2
    // + 0.5 * (10 - 2) = 6. Factor 0 gives the undisplaced point, factor 1 the displaced one.
    for (const auto& c : cases)
    {
        drawable->setUndisplacedVertices(vectorsTestArray({{2, 0, 0}}).p(),
                                         new zvl::UniformFloat("u_displacementScalingFactor", c.factor));
        float m[16];
        drawable->vectorMatrix(0, m);
        expectVectorsNear(c.origin, vectorsTestTransform(m, zvl::Vec3f(0, 0, 0)), std::to_string(c.factor));
    }
}

TEST(DrawableVectorsSimple, GlyphGeometryOfEachVectorType)
{
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}}, {{0, 0, 1}});
    // Default heads: from 0.8 to 1 of the length, radius 0.07; the shaft
    // ends inside the head at 0.84.
    EXPECT_EQ((std::vector<zvl::Vec3f>{{0, 0, 0}, {0, 0, 1}, {0.07f, 0, 0.8f}, {-0.07f, 0, 0.8f}, {0, 0.07f, 0.8f},
                                       {0, -0.07f, 0.8f}, {0, 0, 1 - 0.8f * 0.2f}}),
              glyphVertices(*drawable));
    // Vertex 0 is the tail, 1 the tip, 2 and 3 the head's base along x, 4 and 5 its base along y.
    // The head is thus two flat triangles crossing at right angles, not a closed cone.
    EXPECT_EQ((std::vector<unsigned int>{2, 3, 1, 4, 5, 1}), glyphIndices(*drawable, 0));
    // The shaft goes from the tail to vertex 6, the point at 0.84, and not to the tip.
    EXPECT_EQ((std::vector<unsigned int>{0, 6}), glyphIndices(*drawable, 1));
    EXPECT_EQ(zvl::PT_TRIANGLES, drawable->vectorGlyph()->primitiveSet(0)->primitiveType());
    EXPECT_EQ(zvl::PT_LINES, drawable->vectorGlyph()->primitiveSet(1)->primitiveType());
    EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, drawable->vectorGlyph()->renderMode());

    // The type is chosen first and takes its shape in the generate that follows. This glyph is
    // centred on the origin, from -0.5 to 0.5, with a head at both ends. Each head has half the
    // default size: radius 0.035, and length 0.1, which puts its base at 0.4.
    drawable->setVectorType(zvl::DrawableVectorsSimple::VECTOR_SYMMETRIC_ARROW);
    drawable->generate();
    EXPECT_EQ((std::vector<zvl::Vec3f>{{0, 0, -0.5f}, {0, 0, 0.5f}, {0.035f, 0, 0.4f}, {-0.035f, 0, 0.4f},
                                       {0, 0.035f, 0.4f}, {0, -0.035f, 0.4f}, {0.035f, 0, -0.4f}, {-0.035f, 0, -0.4f},
                                       {0, 0.035f, -0.4f}, {0, -0.035f, -0.4f}}),
              glyphVertices(*drawable));
    EXPECT_EQ((std::vector<unsigned int>{2, 3, 1, 4, 5, 1, 6, 7, 0, 8, 9, 0}), glyphIndices(*drawable, 0));
    // Here the shaft runs from tip to tip, so no extra shaft vertex is made.
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), glyphIndices(*drawable, 1));

    // The relative head length of 0.4 is again halved for two heads, so the inner tips lie at 0.5
    // - 0.2 = 0.3 from the centre. They are appended as vertices 10 and 11, after the ten that the
    // symmetric glyph has too.
    drawable->setVectorType(zvl::DrawableVectorsSimple::VECTOR_REVERSE_SYMMETRIC_ARROW);
    drawable->setHeadRelativeLength(0.4f);
    drawable->generate();
    const std::vector<zvl::Vec3f> reverse = glyphVertices(*drawable);
    // Stops the test here on a wrong size, since elements 10 and 11 are read next.
    ASSERT_EQ(12u, reverse.size());
    expectVectorsNear(zvl::Vec3f(0, 0, -0.3f), reverse[10], "inner tip");
    expectVectorsNear(zvl::Vec3f(0, 0, 0.3f), reverse[11], "inner tip");
    // The pairs of base vertices are numbered as in the symmetric glyph, but are joined to the
    // inner tips 11 and 10 in place of the outer ends 1 and 0.
    EXPECT_EQ((std::vector<unsigned int>{2, 3, 11, 4, 5, 11, 6, 7, 10, 8, 9, 10}), glyphIndices(*drawable, 0));

    // An unknown type builds the arrow.
    drawable->setVectorType(static_cast<zvl::DrawableVectorsSimple::VectorType>(5));
    drawable->generate();
    // Seven vertices mark the plain arrow; the two symmetric glyphs have ten and twelve.
    EXPECT_EQ(7u, glyphVertices(*drawable).size());
}

TEST(DrawableVectorsSimple, CountsAreTheGlyphsTimesTheVectorsAfterGenerate)
{
    zvl::ref<zvl::DrawableVectorsSimple> drawable = new zvl::DrawableVectorsSimple;
    drawable->setVectors(vectorsTestArray({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}).p(),
                         vectorsTestArray({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).p());
    // Vectors are already set at this point, yet the counts stay zero because they are taken from
    // the glyph, which does not exist before generate.
    EXPECT_EQ(0u, drawable->vertexCount());
    EXPECT_EQ(0u, drawable->triangleCount());
    EXPECT_EQ(0u, drawable->faceCount());
    drawable->generate();
    EXPECT_EQ(3u, drawable->vectorCount());
    // Three vectors times a glyph of 7 vertices gives 21, times 2 triangles gives 6, and times 3
    // faces, the two triangles and the shaft line, gives 9.
    EXPECT_EQ(21u, drawable->vertexCount());
    EXPECT_EQ(6u, drawable->triangleCount());
    EXPECT_EQ(9u, drawable->faceCount());
    // The box of the origins, which a second call extends.
    EXPECT_EQ(zvl::Vec3d(2, 2, 2), drawable->boundingBox().max());
    // The box grows and never shrinks here: the minimum moves to (-1, 0, 0), while the maximum
    // stays at (2, 2, 2) although that origin has been replaced. It covers origins and not tips,
    // for the vector (0, 0, 1) at (2, 2, 2) reached z = 3.
    drawable->setVectors(vectorsTestArray({{-1, 0, 0}}).p(), vectorsTestArray({{1, 0, 0}}).p());
    EXPECT_EQ(zvl::Vec3d(-1, 0, 0), drawable->boundingBox().min());
    EXPECT_EQ(zvl::Vec3d(2, 2, 2), drawable->boundingBox().max());
}

TEST(DrawableVectorsSimple, RefusesVectorArraysThatDoNotPair)
{
    using asserttest::expectAssertRefused;
    const auto anywhere = asserttest::MessagePlace::Anywhere;
    zvl::ref<zvl::DrawableVectorsSimple> drawable = new zvl::DrawableVectorsSimple;
    zvl::ref<zvl::Array<zvl::Vec3f>> one = vectorsTestArray({{0, 0, 0}});
    zvl::ref<zvl::Array<zvl::Vec3f>> two = vectorsTestArray({{0, 0, 0}, {1, 0, 0}});
    zvl::ref<zvl::Array<zvl::Vec3f>> none = new zvl::Array<zvl::Vec3f>;
    // The expected text is the asserted condition itself, so rewording a condition in setVectors
    // means changing it here too. The three calls cover a null array, empty arrays and unequal
    // sizes.
    expectAssertRefused([&] { drawable->setVectors(one.p(), nullptr); }, "vertexArray && vectorArray", nullptr, anywhere);
    expectAssertRefused([&] { drawable->setVectors(none.p(), none.p()); }, "vertexArray->size() && vectorArray->size()",
                        nullptr, anywhere);
    expectAssertRefused([&] { drawable->setVectors(one.p(), two.p()); }, "vertexArray->size() == vectorArray->size()",
                        nullptr, anywhere);
    // A refused call must leave the drawable untouched, so the checks have to come before either
    // array is stored.
    EXPECT_EQ(nullptr, drawable->vertexArray());
}

TEST(DrawableVectorsSimple, ShaderDrawingSetsOneMatrixPerVectorAndDrawsFromOneIndexBuffer)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::ref<zvl::ShaderProgram> program = zvl::OpenGLResourceManager::linkShaderProgram(context.p(), "Vectors", "", "");
    ASSERT_TRUE(program.notNull());
    // Drawing refuses a program that is not in use, so this must come before render.
    ASSERT_TRUE(program->useProgram(context.p()));
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}});
    drawable->setSingleColor(zvl::Color3f(1, 0, 0));
    drawable->setLineWidth(3.0f);
    // Drops the calls made while linking, so that the exact lists below hold nothing but the
    // drawable's own calls.
    recorder.clearCalls();
    // The buffers hold one glyph however many vectors there are: 7 vertices of 12 bytes make 84,
    // and 6 triangle plus 2 line indices of 2 bytes make 16.
    drawable->createUploadBufferObjectsGPU(context.p());
    EXPECT_EQ((std::vector<std::string>{"glBindBuffer(GL_ARRAY_BUFFER,4)", "glBufferData(GL_ARRAY_BUFFER,84)",
                                        "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,5)",
                                        "glBufferData(GL_ELEMENT_ARRAY_BUFFER,16)"}),
              recorder.calls());
    recorder.clearCalls();

    const zvl::MatrixState matrixState(*rendertest::pixelCamera());
    // Buffers, attribute and line width are set up once; just the matrix and the two draws repeat
    // per vector. The range arguments are the lowest and highest index used: 1 and 5 for triangles
    // 2, 3, 1, 4, 5, 1, and 0 and 6 for the line.
    drawable->render(context.p(), program.p(), matrixState);
    // Triangles from byte 0 of the index buffer, lines from byte 12 (after
    // six 16-bit triangle indices); the single colour is set once.
    EXPECT_EQ((std::vector<std::string>{
                  "glBindBuffer(GL_ARRAY_BUFFER,4)",
                  "glVertexAttribPointer(0,3,GL_FLOAT)",
                  "glEnableVertexAttribArray(0)",
                  "uniform u_color=(1,0,0)",
                  "glLineWidth(3)",
                  "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,5)",
                  "uniform u_transformationMatrix",
                  "glDrawRangeElements(GL_TRIANGLES,1,5,6,GL_UNSIGNED_SHORT,0)",
                  "glDrawRangeElements(GL_LINES,0,6,2,GL_UNSIGNED_SHORT,12)",
                  "uniform u_transformationMatrix",
                  "glDrawRangeElements(GL_TRIANGLES,1,5,6,GL_UNSIGNED_SHORT,0)",
                  "glDrawRangeElements(GL_LINES,0,6,2,GL_UNSIGNED_SHORT,12)",
                  "glDisableVertexAttribArray(0)",
              }),
              recorder.calls());

    // With a colour array the colour is set per vector instead.
    const zvl::Color3f colors[2] = {zvl::Color3f(0, 1, 0), zvl::Color3f(0, 0, 1)};
    // One colour per vector, in the order of the vectors. The array takes precedence over the
    // single red colour set earlier: two colour calls in total, one green and one blue, leave no
    // room for red.
    drawable->setColors(new zvl::Array<zvl::Color3f>(colors, 2));
    recorder.clearCalls();
    drawable->render(context.p(), program.p(), matrixState);
    EXPECT_EQ(2u, countCallsStartingWith(recorder.calls(), "uniform u_color="));
    EXPECT_EQ(1u, countCallsStartingWith(recorder.calls(), "uniform u_color=(0,1,0)"));
    EXPECT_EQ(1u, countCallsStartingWith(recorder.calls(), "uniform u_color=(0,0,1)"));

    // Released buffers: drawn from the arrays in memory.
    drawable->releaseBufferObjectsGPU();
    recorder.clearCalls();
    drawable->render(context.p(), program.p(), matrixState);
    EXPECT_EQ("glBindBuffer(GL_ARRAY_BUFFER,0)", recorder.calls().front());
    EXPECT_EQ(1u, countCallsStartingWith(recorder.calls(), "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,0)"));
    EXPECT_EQ(4u, countCallsStartingWith(recorder.calls(), "glDrawRangeElements"));
}

TEST(DrawableVectorsSimple, ShaderDrawingRefusesAProgramNotInUse)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::ref<zvl::ShaderProgram> program = zvl::OpenGLResourceManager::linkShaderProgram(context.p(), "Vectors", "", "");
    // The program is linked but never put in use, so render has to refuse it before the first draw
    // call.
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}}, {{1, 0, 0}});
    const zvl::MatrixState matrixState(*rendertest::pixelCamera());
    asserttest::expectAssertRefused([&] { drawable->render(context.p(), program.p(), matrixState); },
                                    "shaderProgram->isProgramUsed(oglContext)", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    EXPECT_EQ(0u, countCallsStartingWith(recorder.calls(), "glDraw"));
}

TEST(DrawableVectorsSimple, FixedFunctionDrawingPushesEachVectorsMatrix)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::OpenGLCapabilities capabilities;
    // Must be set on the context beforehand, as renderNonShader refuses a context whose
    // capabilities do not offer the fixed pipeline.
    capabilities.setSupportsFixedFunction(true);
    context->setCapabilities(capabilities);
    // A vector along +Z needs no rotation, so the matrix is a plain scale by 2 with the origin in
    // its last column, and its printed text is exact.
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{1, 2, 3}}, {{0, 0, 2}});
    drawable->renderNonShader(context.p(), zvl::MatrixState(*rendertest::pixelCamera()));
    const std::vector<std::string>& calls = recorder.calls();
    // Guards the iterator arithmetic and the indexing from the end below against a list that is
    // too short.
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ((std::vector<std::string>{"glEnable(GL_NORMALIZE)", "glColorMaterial", "glEnable(GL_COLOR_MATERIAL)",
                                        "glColor(1,1,1)", "glPushMatrix",
                                        "glMultMatrixf(2,0,0,0,0,2,0,0,0,0,2,0,1,2,3,1)", "glBegin(GL_TRIANGLES)"}),
              std::vector<std::string>(calls.begin(), calls.begin() + 7));
    EXPECT_EQ(1u, countCallsStartingWith(calls, "glBegin(GL_LINES)"));
    // Vertices are sent once per index, 6 for the triangles and 2 for the line, rather than once
    // for each of the 7 stored vertices.
    EXPECT_EQ(8u, countCallsStartingWith(calls, "glVertex3fv"));
    EXPECT_EQ("glPopMatrix", calls[calls.size() - 2]);
    EXPECT_EQ("glDisable(GL_NORMALIZE)", calls.back());
    // Colour material stays on.
    EXPECT_TRUE(recorder.isEnabled(GL_COLOR_MATERIAL));
}

TEST(DrawableVectorsSimple, FixedFunctionDrawingNeedsAContextThatOffersIt)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    // The capabilities are left as the context creates them. The refusal must come before any
    // OpenGL state is touched, hence the empty call list.
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}}, {{1, 0, 0}});
    asserttest::expectAssertRefused(
        [&] { drawable->renderNonShader(context.p(), zvl::MatrixState(*rendertest::pixelCamera())); },
        "oglContext->capabilities()->supportsFixedFunction()", nullptr, asserttest::MessagePlace::Anywhere);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST(DrawableVectorsSimple, PickingFindsTheNearestVectorWithOrWithoutCachedMatrices)
{
    // Two arrows along +X at y = 0 and y = 5, seen from above.
    zvl::ref<zvl::DrawableVectorsSimple> drawable =
        vectorsDrawable({{0, 0, 0}, {0, 5, 0}, {0, 0, -3}}, {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}});
    // An arrow of length 10 has its head from x = 8 to x = 10, with a half width of 0.7 at the
    // base. At x = 9.5 that has narrowed to 0.7 * 0.5 / 2 = 0.175, so the ray has to pass close to
    // the axis to hit.
    const zvl::Ray headOfSecond(zvl::Vec3d(9.5, 5.0, 10.0), zvl::Vec3d(0, 0, -1));
    zvl::Vec3d point;
    zvl::ref<zvl::HitDetail> detail;
    EXPECT_FALSE(drawable->rayIntersectCreateDetail(headOfSecond, &point, &detail)); // not intersectable
    drawable->setIntersectable(true);

    // The pass without cached matrices has to come first, since nothing in the loop drops them
    // once updateVectorMatrices has run. Both passes must give the same hits.
    for (bool cached : {false, true})
    {
        if (cached) drawable->updateVectorMatrices();
        // Clears the hit of the pass before, so that a stale detail cannot satisfy the checks.
        detail = nullptr;
        ASSERT_TRUE(drawable->rayIntersectCreateDetail(headOfSecond, &point, &detail)) << cached;
        const auto* vectors = dynamic_cast<const zvl::HitDetailDrawableVectors*>(detail.p());
        ASSERT_NE(nullptr, vectors);
        EXPECT_EQ(1u, vectors->vectorIndex());
        EXPECT_NEAR(9.5, point.x(), 1e-5);
        EXPECT_NEAR(5.0, point.y(), 1e-5);
        EXPECT_NEAR(0.0, point.z(), 1e-5);

        // Vectors 0 and 2 lie one above the other: the upper is nearer.
        const zvl::Ray headOfFirst(zvl::Vec3d(9.5, 0.0, 10.0), zvl::Vec3d(0, 0, -1));
        // The ray starts at z = 10, so the distances are 10 for vector 0 and 13 for vector 2. The
        // farther hit must not replace the nearer one.
        ASSERT_TRUE(drawable->rayIntersectCreateDetail(headOfFirst, &point, &detail));
        EXPECT_EQ(0u, dynamic_cast<const zvl::HitDetailDrawableVectors*>(detail.p())->vectorIndex());

        // Halfway between the arrows at y = 0 and y = 5, far outside either head.
        const zvl::Ray miss(zvl::Vec3d(9.5, 2.5, 10.0), zvl::Vec3d(0, 0, -1));
        EXPECT_FALSE(drawable->rayIntersectCreateDetail(miss, &point, &detail));
    }
}

TEST(DrawableVectorsSimple, EqualDistancesReportTheLowerVector)
{
    // Two identical arrows are both hit at distance 10. In an ascending search this means
    // replacing a hit only when the new one is strictly nearer; otherwise vector 1 would be
    // reported.
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{0, 0, 0}, {0, 0, 0}}, {{10, 0, 0}, {10, 0, 0}});
    drawable->setIntersectable(true);
    zvl::Vec3d point;
    zvl::ref<zvl::HitDetail> detail;
    ASSERT_TRUE(drawable->rayIntersectCreateDetail(zvl::Ray(zvl::Vec3d(9.5, 0, 10), zvl::Vec3d(0, 0, -1)), &point,
                                                   &detail));
    EXPECT_EQ(0u, dynamic_cast<const zvl::HitDetailDrawableVectors*>(detail.p())->vectorIndex());
}

namespace {

// The per-vector matrix is applied first, taking the glyph to its place in the model, then the
// camera's matrices. The drawable sets u_transformationMatrix itself, under the name that
// vectorsDrawable passes in.
const char* const g_vectorsTestVertexShader =
    "#version 120\n"
    "attribute vec3 a_vertex;\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelViewMatrix;\n"
    "uniform mat4 u_transformationMatrix;\n"
    "void main() { gl_Position = u_projectionMatrix * u_modelViewMatrix * u_transformationMatrix * "
    "vec4(a_vertex, 1.0); }\n";
const char* const g_vectorsTestFragmentShader =
    "#version 120\n"
    "uniform vec3 u_color;\n"
    "void main() { gl_FragColor = vec4(u_color, 1.0); }\n";

} // namespace

TEST(DrawableVectorsSimple, ArrowAlongPlusXIsDrawnOnBothPipelines)
{
    zvl::HeadlessOpenGLContext* headless = rendertest::sharedContext();
    ASSERT_NE(nullptr, headless);
    zvl::OpenGLContext* context = headless->context();
    // One unit is one pixel under this camera, so y = 32.5 is the centre of row 32 and the
    // expected pixels follow from the geometry: 12 + 0.84 * 40 = 45.6 for the shaft's end and 0.07
    // * 40 = 2.8 for the half width.
    zvl::ref<zvl::Camera> camera = rendertest::pixelCamera();
    const zvl::MatrixState matrixState(*camera);

    // From (12, 32.5) to (52, 32.5): the shaft to x = 45.6, the head from
    // x = 44 with a half width of 2.8 pixels at its base.
    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{12.0f, 32.5f, 0.0f}}, {{40.0f, 0.0f, 0.0f}});
    drawable->setSingleColor(zvl::Color3f(1.0f, 0.0f, 0.0f));
    zvl::ref<zvl::ShaderProgram> program = zvl::OpenGLResourceManager::linkShaderProgram(
        context, "VectorsTest", g_vectorsTestVertexShader, g_vectorsTestFragmentShader);
    ASSERT_TRUE(program.notNull());

    enum Pipeline
    {
        SHADER_ARRAYS,
        SHADER_BUFFERS,
        FIXED_FUNCTION
    };
    // The order matters: the buffers created in the second pass stay until after the loop, so
    // drawing from memory arrays has to come first.
    for (Pipeline pipeline : {SHADER_ARRAYS, SHADER_BUFFERS, FIXED_FUNCTION})
    {
        headless->clear(0.0f, 0.0f, 0.0f, 1.0f);
        if (pipeline == FIXED_FUNCTION)
        {
            // The fixed pipeline takes effect only with no program in use, and it reads the
            // matrices held by OpenGL instead of uniforms, so the camera must load them first.
            zvl::ShaderProgram::useNoProgram(context);
            camera->applyOpenGL(context);
            drawable->renderNonShader(context, matrixState);
        }
        else
        {
            if (pipeline == SHADER_BUFFERS) drawable->createUploadBufferObjectsGPU(context);
            // Uniforms are set on the program in use, so it has to be selected before the fixed
            // uniforms are applied and before render, which checks for it.
            ASSERT_TRUE(program->useProgram(context));
            program->applyFixedUniforms(context, matrixState);
            drawable->render(context, program.p(), matrixState);
            zvl::ShaderProgram::useNoProgram(context);
        }
        const std::vector<unsigned char> pixels = headless->readPixels();
        const std::string what = "pipeline " + std::to_string(pipeline);
        // Shaft and head are lit, in the single colour.
        for (unsigned int x : {14u, 20u, 30u, 40u, 47u, 50u}) EXPECT_TRUE(rendertest::isLit(pixels, x, 32)) << what << " x " << x;
        // At the centre of column 47 the head's half width is 2.8 * 4.5 / 8 = 1.575, enough to
        // cover the centres of rows 31 and 33, each 1 away from the axis.
        for (unsigned int y : {31u, 33u}) EXPECT_TRUE(rendertest::isLit(pixels, 47, y)) << what << " y " << y;
        // Four bytes per pixel, row 32 and column 20, well before the head starts at x = 44, so
        // this samples the shaft alone.
        const unsigned char* shaft = &pixels[(32u * rendertest::kFramebufferSize + 20u) * 4];
        EXPECT_EQ(255, shaft[0]) << what;
        EXPECT_EQ(0, shaft[1]) << what;
        // Nothing before the origin, past the tip, or beside the head.
        for (const auto& pixel : rendertest::litPixels(pixels))
        {
            // The head spans y from 29.7 to 35.3, hence rows 29 to 35. The columns leave one pixel
            // of slack before the origin at x = 12 for the way lines are rasterised.
            EXPECT_GE(pixel.first, 11u) << what;
            EXPECT_LE(pixel.first, 52u) << what;
            EXPECT_GE(pixel.second, 29u) << what;
            EXPECT_LE(pixel.second, 35u) << what;
        }
        // Two rows from the shaft, though within the rows of the head: the shaft must stay thin.
        EXPECT_FALSE(rendertest::isLit(pixels, 20, 30)) << what;
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), context->functions()->glGetError()) << what;
    }
    // Releasing does not delete the OpenGL buffers at once; the resource manager does that when
    // asked with a context. At least two are expected, vertices and indices, because the shared
    // context may hold orphans from elsewhere.
    drawable->releaseBufferObjectsGPU();
    EXPECT_GE(context->resourceManager()->deleteOrphanedManagedBufferObjects(context), 2u);
}

TEST(DrawableVectorsSimple, CachedMatricesFollowNewVectorsButNotNewColours)
{
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsFixedFunction(true);
    context->setCapabilities(capabilities);
    const zvl::MatrixState matrixState(*rendertest::pixelCamera());
    // Returns the matrix calls since its last use and then clears the recorder, so each check
    // below sees just the draw before it. The 13 is the length of "glMultMatrixf".
    auto matrixCalls = [&] {
        std::vector<std::string> found;
        for (const std::string& call : recorder.calls())
            if (call.compare(0, 13, "glMultMatrixf") == 0) found.push_back(call);
        recorder.clearCalls();
        return found;
    };

    zvl::ref<zvl::DrawableVectorsSimple> drawable = vectorsDrawable({{1, 2, 3}}, {{0, 0, 1}});
    drawable->renderNonShader(context.p(), matrixState);
    EXPECT_EQ(std::vector<std::string>{"glMultMatrixf(1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1)"}, matrixCalls());

    const zvl::Color3f green(0, 1, 0);
    // Colours play no part in the matrices, so the next draw has to send the same one again.
    drawable->setColors(new zvl::Array<zvl::Color3f>(&green, 1));
    drawable->renderNonShader(context.p(), matrixState);
    EXPECT_EQ(std::vector<std::string>{"glMultMatrixf(1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1)"}, matrixCalls());

    // Origin and length both change, so a stale matrix would show up in the scale, 1 in place of
    // 2, as well as in the translation.
    drawable->setVectors(vectorsTestArray({{4, 5, 6}}).p(), vectorsTestArray({{0, 0, 2}}).p());
    drawable->renderNonShader(context.p(), matrixState);
    EXPECT_EQ(std::vector<std::string>{"glMultMatrixf(2,0,0,0,0,2,0,0,0,0,2,0,4,5,6,1)"}, matrixCalls());

    // A new displacement factor alone keeps the cached matrices; new
    // undisplaced origins recompute them.
    zvl::ref<zvl::UniformFloat> factor = new zvl::UniformFloat("u_displacementScalingFactor", 0.0f);
    // With factor 0 the origin falls back to the undisplaced (0, 0, 0), while the scale of 2
    // remains. A translation of 4, 5, 6 here would mean the cached matrix had been kept.
    drawable->setUndisplacedVertices(vectorsTestArray({{0, 0, 0}}).p(), factor.p());
    drawable->renderNonShader(context.p(), matrixState);
    EXPECT_EQ(std::vector<std::string>{"glMultMatrixf(2,0,0,0,0,2,0,0,0,0,2,0,0,0,0,1)"}, matrixCalls());
}
