/*
 * Checks a drawable that repeats one glyph mesh along a list of vectors: the arrays and colours it
 * holds, the matrix that places each glyph, the counts, the bounding box and ray picking. All
 * cases but the first start from TwoArrows(), whose two vectors differ in direction and length so
 * that a wrong index, rotation or scale shows in the numbers. Refused input is expected as
 * std::logic_error, and the cases then look at the state the drawable was left in.
 */
#include "zvlArray.h"
#include "zvlArrowGenerator.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableVectors.h"
#include "zvlGeometryBuilderTriangles.h"
#include "zvlHitDetailDrawableVectors.h"
#include "zvlMatrix4.h"
#include "zvlRay.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(DrawableVectors, HoldsTheArraysItIsGivenAndItsColours)
{
    zvl::ref<zvl::DrawableVectors> vectors = new zvl::DrawableVectors("u_transformationMatrix", "u_color");
    EXPECT_EQ("u_transformationMatrix", vectors->vectorMatrixUniformName());
    EXPECT_EQ("u_color", vectors->colorUniformName());
    EXPECT_TRUE(vectors->vertexArray().isNull());
    EXPECT_TRUE(vectors->vectorArray().isNull());
    EXPECT_TRUE(vectors->colorArray().isNull());
    EXPECT_EQ(zvl::Color3f(0, 0, 0), vectors->singleColor());

    zvl::ref<zvl::Array<zvl::Vec3f>> origins = new zvl::Array<zvl::Vec3f>(2);
    zvl::ref<zvl::Array<zvl::Vec3f>> arrows = new zvl::Array<zvl::Vec3f>(2);
    zvl::ref<zvl::Array<zvl::Color3f>> colours = new zvl::Array<zvl::Color3f>(2);
    vectors->setVectors(origins.p(), arrows.p());
    vectors->setColors(colours.p());
    vectors->setSingleColor(zvl::Color3f(1.0f, 0.5f, 0.25f));
    // Shared, not copied: what the maker changes later shows.
    (*origins)[1] = zvl::Vec3f(4, 5, 6);
    EXPECT_EQ(origins.p(), vectors->vertexArray().p());
    EXPECT_EQ(arrows.p(), vectors->vectorArray().p());
    EXPECT_EQ(colours.p(), vectors->colorArray().p());
    EXPECT_EQ(zvl::Vec3f(4, 5, 6), (*vectors->vertexArray())[1]);
    EXPECT_EQ(zvl::Color3f(1.0f, 0.5f, 0.25f), vectors->singleColor());

    vectors->setColors(nullptr);
    EXPECT_TRUE(vectors->colorArray().isNull()) << "back to the single colour";
}

} // namespace

namespace {

zvl::ref<zvl::Array<zvl::Vec3f>> VecArray(const std::vector<zvl::Vec3f>& v)
{
    return new zvl::Array<zvl::Vec3f>(v.data(), v.size());
}

// A drawable with the arrow glyph and two vectors: one along +X from the
// origin, one of length 2 along -Z from (5, 0, 0).
zvl::ref<zvl::DrawableVectors> TwoArrows()
{
    zvl::ref<zvl::DrawableVectors> vectors = new zvl::DrawableVectors("u_m", "u_c");
    // The refs returned by VecArray end with this statement, so the arrays live on only through
    // the references the drawable takes.
    vectors->setVectors(VecArray({{0, 0, 0}, {5, 0, 0}}).p(), VecArray({{1, 0, 0}, {0, 0, -2}}).p());
    zvl::GeometryBuilderTriangles builder;
    zvl::ArrowGenerator().generate(&builder);
    zvl::ref<zvl::Array<unsigned short>> triangles = new zvl::Array<unsigned short>;
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which does not
    // compile in a function that returns a ref. The conversion is needed because setGlyph takes
    // 16-bit indices.
    EXPECT_TRUE(builder.trianglesUShort(triangles.p()));
    vectors->setGlyph(*triangles, builder.vertices());
    return vectors;
}

} // namespace

TEST(DrawableVectors, RefusesArraysOfUnequalOrNoLength)
{
    zvl::ref<zvl::DrawableVectors> vectors = TwoArrows();
    // Kept only to compare identity. Both refused calls run before the comparison, so it covers
    // the two of them.
    const zvl::Array<zvl::Vec3f>* before = vectors->vertexArray().p();
    EXPECT_THROW(vectors->setVectors(VecArray({{0, 0, 0}}).p(), VecArray({{1, 0, 0}, {2, 0, 0}}).p()),
                 std::logic_error);
    // Two empty arrays do have equal lengths, so this reaches the rule against emptiness and not
    // the one on length.
    EXPECT_THROW(vectors->setVectors(VecArray({}).p(), VecArray({}).p()), std::logic_error);
    EXPECT_EQ(before, vectors->vertexArray().p()) << "the old arrays stay";
}

TEST(DrawableVectors, RefusesAGlyphNamingNoVertex)
{
    zvl::ref<zvl::DrawableVectors> vectors = TwoArrows();
    ASSERT_NE(nullptr, vectors->glyph());
    // Three vertices allow indices 0 to 2, so 3 is the smallest one out of range.
    const std::vector<unsigned short> bad = {0, 1, 3};
    const zvl::ref<zvl::Array<zvl::Vec3f>> three = VecArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_THROW(vectors->setGlyph(zvl::Array<unsigned short>(bad.data(), bad.size()), *three), std::logic_error);
    // Unlike setVectors, a refused setGlyph does not keep the old value: the arrow from
    // TwoArrows() is gone too, and the triangle count drops to 0 although both vectors remain.
    EXPECT_EQ(nullptr, vectors->glyph());
    EXPECT_EQ(0u, vectors->triangleCount());
}

TEST(DrawableVectors, CountsGlyphTrianglesPerVector)
{
    zvl::ref<zvl::DrawableVectors> vectors = TwoArrows();
    ASSERT_NE(nullptr, vectors->glyph());
    EXPECT_EQ(2 * vectors->glyph()->triangleCount(), vectors->triangleCount());
    EXPECT_EQ(2 * vectors->glyph()->vertexCount(), vectors->vertexCount());
    const zvl::BoundingBox box = vectors->boundingBox();
    // The box spans the origins alone. The tip of vector 1 at (5, 0, -2) lies outside it, and so
    // does the thickness of the arrows.
    EXPECT_EQ(zvl::Vec3d(0, 0, 0), box.min());
    EXPECT_EQ(zvl::Vec3d(5, 0, 0), box.max());
}

// Each vector's glyph runs from its origin to origin + vector, also
// straight down; with undisplaced origins and a factor the glyph moves.
TEST(DrawableVectors, PlacesAndAnimatesEachGlyph)
{
    zvl::ref<zvl::DrawableVectors> vectors = TwoArrows();
    float m[16];
    // Origin plus vector for each glyph: (0, 0, 0) + (1, 0, 0) and (5, 0, 0) + (0, 0, -2).
    const zvl::Vec3f tips[2] = {{1, 0, 0}, {5, 0, -2}};
    for (size_t i = 0; i < 2; ++i)
    {
        vectors->vectorMatrix(i, m);
        zvl::Mat4f M;
        for (int e = 0; e < 16; ++e) M.ptr()[e] = m[e];
        // The arrow glyph is one unit long along +Z in its own space, so its tip (0, 0, 1) tests
        // rotation, length scaling and translation at once.
        const zvl::Vec3f tip = M.transformPoint(zvl::Vec3f(0, 0, 1));
        EXPECT_NEAR(0.0f, (tip - tips[i]).length(), 1e-6f) << i;
    }
    zvl::ref<zvl::UniformFloat> factor = new zvl::UniformFloat("u_f", 0.5f);
    vectors->setUndisplacedVertices(VecArray({{0, 0, 0}, {5, 0, 4}}).p(), factor.p());
    vectors->vectorMatrix(1, m);
    // Vector 1 has U = (5, 0, 4) and P = (5, 0, 0). With factor 0.5 the origin is U + 0.5 * (P -
    // U) = (5, 0, 2), read from elements 12 to 14, which hold the translation.
    EXPECT_EQ(zvl::Vec3f(5, 0, 2), zvl::Vec3f(m[12], m[13], m[14])) << "half way from U to P";
}

TEST(DrawableVectors, PicksTheNearestGlyph)
{
    zvl::ref<zvl::DrawableVectors> vectors = TwoArrows();
    zvl::ref<zvl::HitDetail> detail;
    zvl::Vec3d point;
    // Down through the shaft of vector 1 (from z = 0 to -2 at x = 5).
    EXPECT_TRUE(vectors->rayIntersectCreateDetail(zvl::Ray(zvl::Vec3d(5, 0, -1), zvl::Vec3d(0, 1, 0)), &point,
                                                  &detail));
    ASSERT_TRUE(detail.notNull());
    EXPECT_EQ(1u, dynamic_cast<const zvl::HitDetailDrawableVectors*>(detail.p())->vectorIndex());
    EXPECT_NEAR(5.0, point.x(), 0.05);
    // At x = 3 the ray passes beyond vector 0, which ends at x = 1, and short of vector 1 at x =
    // 5.
    EXPECT_FALSE(vectors->rayIntersectCreateDetail(zvl::Ray(zvl::Vec3d(3, -5, 0), zvl::Vec3d(0, 1, 0)), &point,
                                                   &detail))
        << "between the glyphs";
    // Along X at z = -0.01 through both shafts: the nearer one wins.
    for (const double sign : {1.0, -1.0})
    {
        // With sign 1 the ray starts at x = -10 and meets vector 0 first; with sign -1 it starts
        // at x = 10 and meets vector 1 first. The small negative z puts it just past the start of
        // vector 1, which runs down from z = 0.
        EXPECT_TRUE(vectors->rayIntersectCreateDetail(
            zvl::Ray(zvl::Vec3d(-10 * sign, 0, -0.01), zvl::Vec3d(sign, 0, 0)), &point, &detail));
        EXPECT_EQ(sign > 0 ? 0u : 1u, dynamic_cast<const zvl::HitDetailDrawableVectors*>(detail.p())->vectorIndex());
    }
}
