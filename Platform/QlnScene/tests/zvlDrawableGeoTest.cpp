/*
 * Covers DrawableGeo and its primitive sets from index storage to drawing and picking. Small
 * helpers build index sets and drawables whose values reveal which position or face was read. The
 * tests then follow that data through scopes, face counting, computed normals, conversion to
 * 16-bit indices, buffer upload and rendering, named vertex attributes and ray hits. OpenGL is
 * replaced by a recorder, so drawing is checked as an exact list of calls. The final test compares
 * two triangle tests of Ray directly, without a drawable.
 */
#include "zvlCamera.h"
#include "zvlDrawableGeo.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlVertexAttributeImpl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Returns n indices whose value is their position plus 10, so a value read through a window tells
// where it was stored: 13 comes from position 3.
zvl::ref<zvl::Array<unsigned int>> Indices(unsigned int n)
{
    zvl::ref<zvl::Array<unsigned int>> a = new zvl::Array<unsigned int>;
    for (unsigned int i = 0; i < n; ++i)
        a->add(10 + i);
    return a;
}

TEST(DrawableGeoTest, ScopedSetDrawsItsWindowOfTheIndices)
{
    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
    set->setIndices(Indices(9).p(), 0, 9);
    EXPECT_EQ(9u, set->indexCount());
    set->setScope(3, 6);
    EXPECT_EQ(6u, set->indexCount());
    // With the window at 3, its index 0 is stored position 3 and its index 5 is position 8, giving
    // 13 and 18.
    EXPECT_EQ(13u, set->index(0));
    EXPECT_EQ(18u, set->index(5));
    // An empty window may start right at the end of the nine indices.
    set->setScope(9, 0);
    EXPECT_EQ(0u, set->indexCount());
}

TEST(DrawableGeoTest, ScopeOutsideTheIndicesIsRefused)
{
    zvl::ref<zvl::PrimitiveSetIndexedUShortScoped> set = new zvl::PrimitiveSetIndexedUShortScoped(zvl::PT_TRIANGLES);
    zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>(6);
    set->setIndices(indices.p(), 0, 3);
    // Positions 4 to 6 would be needed, but the array of six ends at position 5.
    EXPECT_THROW(set->setScope(4, 3), std::logic_error);
    // First plus count wraps round to 0 here, so a bounds check that simply added the two would
    // let this through.
    EXPECT_THROW(set->setScope(1, static_cast<size_t>(-1)), std::logic_error);
    // A refused scope leaves the previous one in force.
    EXPECT_EQ(0u, set->scopeFirstIndex());
    EXPECT_EQ(3u, set->scopeIndexCount());
    // Position 3 exists in the array but lies outside the window of three, and the window is what
    // counts.
    EXPECT_THROW(set->index(3), std::logic_error);
}

TEST(DrawableGeoTest, DrawableSharesItsArraysAndSets)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(3);
    geo->setVertexArray(vertices.p());
    // The comparison is of references: the drawable hands back the same array object, not a copy
    // with equal contents.
    EXPECT_TRUE(geo->vertexArray() == vertices);
    EXPECT_TRUE(geo->normalArray().isNull());
    EXPECT_TRUE(geo->textureCoordArray().isNull());

    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_LINES);
    geo->addPrimitiveSet(set.p());
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_EQ(set.p(), geo->primitiveSet(0));
    EXPECT_EQ(zvl::PT_LINES, geo->primitiveSet(0)->primitiveType());
    EXPECT_THROW(geo->primitiveSet(1), std::logic_error);
}


// Builds a 16-bit set of the given type. Nothing checks the values against a vertex array here,
// which lets a test pass an index beyond the vertices on purpose.
zvl::ref<zvl::PrimitiveSetIndexedUShort> DrawableGeoShortSet(zvl::PrimitiveType type, std::initializer_list<unsigned short> values)
{
    zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>;
    for (unsigned short v : values) indices->add(v);
    zvl::ref<zvl::PrimitiveSetIndexedUShort> set = new zvl::PrimitiveSetIndexedUShort(type);
    set->setIndices(indices.p());
    return set;
}

TEST(DrawableGeoTest, PrimitiveTypesCarryTheSceneLibraryNumbers)
{
    // The values are compared as plain numbers, so reordering or inserting enumerators fails here.
    // They are not consecutive: 102 is skipped between PT_LINES and PT_LINE_STRIP.
    EXPECT_EQ(100, zvl::PT_POINTS);
    EXPECT_EQ(101, zvl::PT_LINES);
    EXPECT_EQ(103, zvl::PT_LINE_STRIP);
    EXPECT_EQ(104, zvl::PT_TRIANGLES);
    EXPECT_EQ(105, zvl::PT_TRIANGLE_STRIP);
    EXPECT_EQ(106, zvl::PT_TRIANGLE_FAN);
}

TEST(DrawableGeoTest, FacesCountEachTriangleSegmentOrPointOnce)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(6);
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLES, {0, 1, 2, 3, 4, 5}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLE_FAN, {0, 1, 2, 3, 4}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLE_STRIP, {0, 1}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_LINES, {0, 1, 1, 2}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_POINTS, {0, 1, 2}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_LINE_STRIP, {0, 1, 2, 3}).p());
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_LINE_STRIP, {4}).p());
    EXPECT_EQ(6u, geo->vertexCount());
    // The list gives 6 / 3 = 2 triangles and the fan 5 - 2 = 3; lines and points count as faces
    // but not as triangles.
    EXPECT_EQ(2u + 3u, geo->triangleCount()) << "a strip of two indices draws nothing";
    // The terms are the list, the fan, the lines (4 / 2), the points and the line strip (4 - 1).
    EXPECT_EQ(2u + 3u + 2u + 3u + 3u, geo->faceCount()) << "a line strip of one index draws nothing";
    geo->removeAllPrimitiveSets();
    EXPECT_EQ(0u, geo->faceCount());
}

TEST(DrawableGeoTest, FanAndStripCornersKeepTheirWinding)
{
    zvl::ref<zvl::PrimitiveSet> fan = DrawableGeoShortSet(zvl::PT_TRIANGLE_FAN, {7, 8, 9, 10});
    zvl::ref<zvl::PrimitiveSet> strip = DrawableGeoShortSet(zvl::PT_TRIANGLE_STRIP, {7, 8, 9, 10});
    unsigned int c[3];
    // Triangle i of a fan is its first index followed by positions i + 1 and i + 2, here 7, 9, 10.
    fan->triangleCorners(1, c);
    EXPECT_EQ((std::vector<unsigned int>{7, 9, 10}), std::vector<unsigned int>(c, c + 3));
    strip->triangleCorners(0, c);
    EXPECT_EQ((std::vector<unsigned int>{7, 8, 9}), std::vector<unsigned int>(c, c + 3));
    // Odd triangles of a strip swap their first two corners. Taken in stored order, 8, 9, 10 would
    // face the other way from triangle 0.
    strip->triangleCorners(1, c);
    EXPECT_EQ((std::vector<unsigned int>{9, 8, 10}), std::vector<unsigned int>(c, c + 3));
}

TEST(DrawableGeoTest, NormalsComeFromTheTrianglesOfEverySet)
{
    // A square in z = 0 drawn as a strip, and a triangle in x = 0 as a list;
    // vertex 4 is used by no triangle.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    for (const zvl::Vec3f& v : {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0), zvl::Vec3f(1, 1, 0),
                                zvl::Vec3f(5, 5, 5), zvl::Vec3f(0, 0, 7), zvl::Vec3f(0, 1, 7), zvl::Vec3f(0, 0, 8)})
        vertices->add(v);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    // The second strip triangle is read as 2, 1, 3 and faces +Z like the first. Without the swap
    // its normal would point to -Z and cancel the first one at the shared vertices 1 and 2.
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLE_STRIP, {0, 1, 2, 3}).p());
    // Index 99 is beyond the eight vertices, so the second triangle must be left out as a whole;
    // vertices 0 and 1 keep the normal from the strip alone.
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLES, {5, 6, 7, 0, 1, 99}).p());
    geo->computeNormals();
    ASSERT_TRUE(geo->normalArray().notNull());
    ASSERT_EQ(8u, geo->normalArray()->size());
    for (size_t i : {0u, 1u, 2u, 3u}) EXPECT_EQ(zvl::Vec3f(0, 0, 1), geo->normalArray()->get(i)) << i;
    // A vertex without triangles has nothing to normalize and gets a zero normal.
    EXPECT_EQ(zvl::Vec3f(0, 0, 0), geo->normalArray()->get(4));
    EXPECT_EQ(zvl::Vec3f(1, 0, 0), geo->normalArray()->get(6));
}

} // namespace

TEST(DrawableGeoTest, BufferObjectModeDrawsFromUploadedBuffersUntilReleased)
{
    // The context is given the recorder's address, so the recorder is declared first and destroyed
    // last.
    zvl::OpenGLFunctionsRecorder recorder;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(new zvl::Array<zvl::Vec3f>(4));
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_TRIANGLES, {0, 1, 2, 0, 2, 3}).p());
    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> scoped = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_LINES);
    const unsigned int lineIndices[] = {0, 1, 1, 2, 2, 3};
    // The window skips the first segment and covers the last four of the six indices.
    scoped->setIndices(new zvl::Array<unsigned int>(lineIndices, 6), 2, 4);
    geo->addPrimitiveSet(scoped.p());
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    const zvl::MatrixState matrixState(*camera);

    // Vertex-array mode uploads nothing.
    geo->createUploadBufferObjectsGPU(context.p());
    EXPECT_TRUE(recorder.calls().empty());

    geo->setRenderMode(zvl::DrawableGeo::BUFFER_OBJECT);
    geo->createUploadBufferObjectsGPU(context.p());
    // Sizes are in bytes: 4 vertices of 12, 6 indices of 2, and 6 indices of 4. The scoped set
    // uploads its whole array, not just its window, so a later change of scope needs no other
    // data.
    EXPECT_EQ((std::vector<std::string>{"glBindBuffer(GL_ARRAY_BUFFER,1)", "glBufferData(GL_ARRAY_BUFFER,48)",
                                        "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,2)",
                                        "glBufferData(GL_ELEMENT_ARRAY_BUFFER,12)",
                                        "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,3)",
                                        "glBufferData(GL_ELEMENT_ARRAY_BUFFER,24)"}),
              recorder.calls());
    // Clearing the record keeps the upload calls out of the list expected from rendering.
    recorder.clearCalls();
    geo->render(context.p(), nullptr, matrixState);
    // The buffers are bound by the names they got on upload and no data is sent again. The scoped
    // set draws 4 indices, its window, out of the 6 in the buffer, and the attribute array is
    // disabled again at the end.
    EXPECT_EQ((std::vector<std::string>{"glBindBuffer(GL_ARRAY_BUFFER,1)", "glVertexAttribPointer(0,3,GL_FLOAT)",
                                        "glEnableVertexAttribArray(0)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,2)",
                                        "glDrawElements(GL_TRIANGLES,6,GL_UNSIGNED_SHORT)",
                                        "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,3)",
                                        "glDrawElements(GL_LINES,4,GL_UNSIGNED_INT)", "glDisableVertexAttribArray(0)"}),
              recorder.calls());

    // Released, the drawable draws from its arrays again; the manager frees
    // the buffers nobody holds.
    geo->releaseBufferObjectsGPU();
    recorder.clearCalls();
    geo->render(context.p(), nullptr, matrixState);
    // Binding buffer 0 makes OpenGL read the attributes from client memory, which shows that the
    // vertex buffer is no longer in use.
    EXPECT_EQ("glBindBuffer(GL_ARRAY_BUFFER,0)", recorder.calls().front());
    // Releasing only gave up the drawable's hold; the one vertex and two index buffers are deleted
    // by this call.
    EXPECT_EQ(3u, context->resourceManager()->deleteOrphanedManagedBufferObjects(context.p()));
    EXPECT_EQ(0u, context->resourceManager()->managedBufferObjectCount());
}

TEST(DrawableGeoTest, RayMeetsLineStripSegmentsAndReportsTheFace)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    const zvl::Vec3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    geo->setVertexArray(new zvl::Array<zvl::Vec3f>(vertices, 4));
    geo->addPrimitiveSet(DrawableGeoShortSet(zvl::PT_LINE_STRIP, {0, 1, 2, 3}).p());
    EXPECT_EQ(zvl::Vec3d(1, 1, 0), geo->boundingBox().max());
    zvl::Vec3d point;
    zvl::ref<zvl::HitDetail> detail;
    ASSERT_TRUE(geo->rayIntersectCreateDetail(zvl::Ray(zvl::Vec3d(1, 0.5, 5), zvl::Vec3d(0, 0, -1)), &point, &detail));
    // The ray at x = 1 meets the segment from (1, 0) to (1, 1), the second of the strip and so
    // face 1. The detail arrives as its base type and has to be cast to reach the face.
    EXPECT_EQ(1u, dynamic_cast<const zvl::HitDetailDrawableGeo*>(detail.p())->faceIndex());
    EXPECT_NEAR(0.0, point.z(), 1e-12);
    // This ray goes through the middle of the outline, half a unit from the nearest segment; a
    // strip has no interior to hit.
    EXPECT_FALSE(geo->rayIntersect(zvl::Ray(zvl::Vec3d(0.5, 0.5, 5), zvl::Vec3d(0, 0, -1)), &point));
}

namespace {

// Makes a unit square of two triangles facing +Z, cut from (0, 0) to (1, 1). It needs at least
// four vertices; further ones sit at the origin unused and serve only to raise the vertex count.
zvl::ref<zvl::DrawableGeo> SquareOfVertices(size_t vertexCount)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        vertices->set(i, zvl::Vec3f(0, 0, 0));
    vertices->set(0, zvl::Vec3f(0, 0, 0));
    vertices->set(1, zvl::Vec3f(1, 0, 0));
    vertices->set(2, zvl::Vec3f(1, 1, 0));
    vertices->set(3, zvl::Vec3f(0, 1, 0));
    std::vector<unsigned int> tri = {0, 1, 2, 0, 2, 3};
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
    set->setIndices(new zvl::Array<unsigned int>(tri.data(), tri.size()));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->addPrimitiveSet(set.p());
    geo->setVertexArray(vertices.p());
    return geo;
}

TEST(DrawableGeoTest, ConvertsToSixteenBitIndicesOnlyWhenEveryVertexFits)
{
    struct Case
    {
        size_t vertexCount;
        bool converted;
    };
    // With 65536 vertices the highest possible index is 65535, the largest 16-bit value; one more
    // vertex would need 65536. The vertex count decides, not the indices in use, as the square
    // never names more than vertex 3.
    for (const Case& c : {Case{4, true}, Case{65536, true}, Case{65537, false}})
    {
        SCOPED_TRACE(c.vertexCount);
        zvl::ref<zvl::DrawableGeo> geo = SquareOfVertices(c.vertexCount);
        EXPECT_EQ(c.converted, geo->convertFromUIntToUShort());
        const zvl::PrimitiveSet* set = geo->primitiveSet(0);
        EXPECT_EQ(c.converted, dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(set) != nullptr);
        // These checks hold in both outcomes: a refused conversion must leave the set as it was.
        ASSERT_EQ(6u, set->indexCount());
        EXPECT_EQ(3u, set->index(5));
        EXPECT_EQ(zvl::PT_TRIANGLES, set->primitiveType());
    }
}

// A scoped set narrowed by an animation must draw the same window after the
// 16-bit conversion; both ends of the vertex limit.
TEST(DrawableGeoTest, ScopedSetConvertsToSixteenBitsKeepingItsScope)
{
    struct Case
    {
        size_t vertexCount;
        bool converted;
    };
    const Case cases[] = {{65536, true}, {65537, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertexCount);
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        geo->setVertexArray(new zvl::Array<zvl::Vec3f>(c.vertexCount));
        zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_LINE_STRIP);
        zvl::ref<zvl::Array<unsigned int>> indices = Indices(9);
        // The largest 16-bit value is placed at position 8, outside the window of positions 2 to
        // 6, to see whether the conversion carries over the rest of the array too.
        indices->set(8, 65535);
        set->setIndices(indices.p(), 2, 5);
        geo->addPrimitiveSet(set.p());
        EXPECT_EQ(c.converted, geo->convertFromUIntToUShort());
        const zvl::PrimitiveSet* converted = geo->primitiveSet(0);
        const auto* narrow = dynamic_cast<const zvl::PrimitiveSetIndexedUShortScoped*>(converted);
        EXPECT_EQ(c.converted, narrow != nullptr);
        EXPECT_EQ(zvl::PT_LINE_STRIP, converted->primitiveType());
        ASSERT_EQ(5u, converted->indexCount());
        // Position 2 holds 12 and position 6 holds 16, so the window is the same whether or not
        // the set was narrowed.
        EXPECT_EQ(12u, converted->index(0));
        EXPECT_EQ(16u, converted->index(4));
        if (narrow)
        {
            EXPECT_EQ(2u, narrow->scopeFirstIndex());
            // All nine indices survive, so the scope can still be moved or widened after the
            // conversion.
            ASSERT_EQ(9u, narrow->indices()->size());
            EXPECT_EQ(65535u, narrow->indices()->get(8));
        }
    }
}

TEST(DrawableGeoTest, GenericAttributesKeepOrderAndComponentsAndReplaceByName)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> fwd = new zvl::Array<zvl::Vec3f>;
    fwd->add(zvl::Vec3f(1, 2, 3));
    fwd->add(zvl::Vec3f(4, 5, 6));
    zvl::ref<zvl::Array<float>> alpha = new zvl::Array<float>;
    alpha->add(0.5f);
    zvl::ref<zvl::Array<zvl::Vec2f>> circle = new zvl::Array<zvl::Vec2f>;
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_fwdVector", fwd.p()));
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_alpha", alpha.p()));
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_circleFactors", circle.p()));
    ASSERT_EQ(3u, geo->genericVertexAttributeCount());
    // The cast selects the lookup by position; a bare 0 could also convert to a null pointer and
    // so compete with the lookup by name.
    EXPECT_EQ("a_fwdVector", geo->genericVertexAttribute(size_t(0))->name());
    EXPECT_EQ(3, geo->genericVertexAttribute(size_t(0))->componentCount());
    EXPECT_EQ(2u, geo->genericVertexAttribute(size_t(0))->valueCount());
    // The data is one flat run of floats, three to a value, so element 5 is the z of the second
    // vector.
    EXPECT_EQ(6.0f, geo->genericVertexAttribute(size_t(0))->data()[5]);
    EXPECT_EQ(1, geo->genericVertexAttribute("a_alpha")->componentCount());
    EXPECT_EQ(2, geo->genericVertexAttribute("a_circleFactors")->componentCount());
    // An attribute over an empty array exists but has no data pointer, while an unknown name gives
    // no attribute at all.
    EXPECT_EQ(nullptr, geo->genericVertexAttribute("a_circleFactors")->data());
    EXPECT_EQ(nullptr, geo->genericVertexAttribute("a_other"));

    // The attribute shares the array: a refill shows without a new attribute.
    alpha->add(0.25f);
    EXPECT_EQ(2u, geo->genericVertexAttribute("a_alpha")->valueCount());
    // Setting a name that is already there replaces the attribute in its place: the count stays 3,
    // position 1 is kept, and the component count changes from 1 to 2 with the new array.
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_alpha", circle.p()));
    ASSERT_EQ(3u, geo->genericVertexAttributeCount());
    EXPECT_EQ("a_alpha", geo->genericVertexAttribute(size_t(1))->name());
    EXPECT_EQ(2, geo->genericVertexAttribute(size_t(1))->componentCount());
}

TEST(DrawableGeoTest, RayHitGivesFaceAndUnitNormal)
{
    zvl::ref<zvl::DrawableGeo> geo = SquareOfVertices(4);
    zvl::Vec3d point, normal;
    // The start value is no valid face, so the check shows that the pick wrote its answer.
    size_t face = 99;
    ASSERT_TRUE(geo->rayIntersect(zvl::Ray(zvl::Vec3d(0.2, 0.7, 3), zvl::Vec3d(0, 0, -1)), &point, &normal, &face));
    // At (0.2, 0.7) y is greater than x, which puts the hit above the diagonal, in the second
    // triangle.
    EXPECT_EQ(1u, face);
    EXPECT_EQ(zvl::Vec3d(0.2, 0.7, 0), point);
    EXPECT_EQ(zvl::Vec3d(0, 0, 1), normal);
    EXPECT_FALSE(geo->rayIntersect(zvl::Ray(zvl::Vec3d(2, 2, 3), zvl::Vec3d(0, 0, -1)), &point, &normal, &face));
}

TEST(RayTest, SphereRejectTriangleTestAgreesWithThePlainTest)
{
    const zvl::Vec3d a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case
    {
        // Each ray starts one unit above the triangle's plane and goes straight down, so only x
        // and y decide the outcome.
        zvl::Vec3d origin;
        bool hit;
    };
    // Inside, on an edge, past the hypotenuse but inside the sphere, and
    // outside the sphere.
    for (const Case& k : {Case{{0.5, 0.5, 1}, true}, Case{{1, 0, 1}, true}, Case{{1.2, 1.2, 1}, false},
                          Case{{5, 5, 1}, false}})
    {
        const zvl::Ray ray(k.origin, zvl::Vec3d(0, 0, -1));
        zvl::Vec3d point, normal;
        double t = 0;
        EXPECT_EQ(k.hit, ray.triangleIntersect_sphereRejectTest(a, b, c, &point, &normal));
        EXPECT_EQ(k.hit, ray.triangleIntersect(a, b, c, &t));
        if (k.hit)
        {
            EXPECT_EQ(zvl::Vec3d(k.origin.x(), k.origin.y(), 0), point);
            EXPECT_EQ(zvl::Vec3d(0, 0, 1), normal);
        }
    }
}

} // namespace
