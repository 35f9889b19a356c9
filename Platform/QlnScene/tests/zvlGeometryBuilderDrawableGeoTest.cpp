/*
 * Checks that the builder hands its collected mesh on as a drawable with a single triangle list,
 * and that transforming a range of vertices leaves the others alone. Points are compared exactly
 * and in order, through the plain vectors that builderPoints() returns.
 */
#include "AssertTestSupport.h"
#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlGeometryBuilderDrawableGeo.h"
#include "zvlGeometryUtils.h"
#include "zvlPrimitiveSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zvl::GeometryBuilderDrawableGeo;
using zvl::Vec3f;

std::vector<Vec3f> builderPoints(const GeometryBuilderDrawableGeo& b)
{
    return std::vector<Vec3f>(b.vertices().begin(), b.vertices().end());
}

TEST(GeometryBuilderDrawableGeo, ShapesEndInADrawableOfOneTriangleList)
{
    GeometryBuilderDrawableGeo b;
    // Two shapes go in, so the single primitive set must also hold the disc's triangles, with
    // indices that count on from the box's vertices.
    zvl::GeometryUtils::createBox(Vec3f(0, 0, 0), Vec3f(1, 2, 3), &b);
    zvl::GeometryUtils::createDisc(1.0f, 0.5f, 6, &b);
    const zvl::ref<zvl::DrawableGeo> geo = b.drawableGeo();
    ASSERT_TRUE(geo->vertexArray().notNull());
    EXPECT_EQ(builderPoints(b), std::vector<Vec3f>(geo->vertexArray()->begin(), geo->vertexArray()->end()));
    ASSERT_EQ(1u, geo->primitiveSetCount());
    const zvl::PrimitiveSet* set = geo->primitiveSet(0);
    EXPECT_EQ(zvl::PT_TRIANGLES, set->primitiveType());
    // Fatal on mismatch, since the loop below indexes the builder's triangles by the set's count.
    ASSERT_EQ(b.triangles().size(), set->indexCount());
    for (size_t i = 0; i < set->indexCount(); ++i) EXPECT_EQ(b.triangles()[i], set->index(i)) << i;

    // The drawable holds copies: the builder goes on without it.
    const size_t vertexCount = geo->vertexCount();
    zvl::GeometryUtils::createBox(Vec3f(5, 5, 5), Vec3f(6, 6, 6), &b);
    EXPECT_EQ(vertexCount, geo->vertexCount());
}

TEST(GeometryBuilderDrawableGeo, TransformsOnlyTheGivenVertexRange)
{
    const std::vector<Vec3f> points = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
    const zvl::Mat4f moveUp = zvl::Mat4f::fromTranslation(Vec3f(0, 0, 10));
    struct RangeCase
    {
        const char* what;
        // Both ends are inclusive: 1, 2 moves two vertices and 0, 0 moves one. An empty range
        // therefore needs first greater than last, as in 3, 2.
        size_t first, last;
        std::vector<Vec3f> expected;
    };
    const RangeCase cases[] = {
        {"middle two", 1, 2, {Vec3f(0, 0, 0), Vec3f(1, 0, 10), Vec3f(0, 1, 10), Vec3f(0, 0, 1)}},
        {"first only", 0, 0, {Vec3f(0, 0, 10), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)}},
        {"last only", 3, 3, {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 11)}},
        {"first past last: empty", 3, 2, points},
    };
    for (const RangeCase& k : cases)
    {
        GeometryBuilderDrawableGeo b;
        b.addVertices(points.data(), points.size());
        b.transformVertexRange(k.first, k.last, moveUp);
        EXPECT_EQ(k.expected, builderPoints(b)) << k.what;
    }

    GeometryBuilderDrawableGeo b;
    b.addVertices(points.data(), points.size());
    // With four vertices the last valid index is 3. Vertices 2 and 3 do exist, so finding them
    // unmoved afterwards shows that the range is checked before anything is written.
    asserttest::expectAssertRefused([&] { b.transformVertexRange(2, 4, moveUp); }, "last < vertexCount()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    EXPECT_EQ(points, builderPoints(b)) << "a range past the vertices changes nothing";
}

} // namespace
