/*
 * Builds arrow glyphs with ArrowGenerator and checks the triangles left in a
 * GeometryBuilderTriangles by measuring them, not by comparing vertex lists. Each glyph test sets
 * proportions, generates into an empty builder and reads back its vertices and, where the surface
 * matters, its flat index list of three indices to a triangle. ClosedAndConsistent shows that the
 * surface has no holes, which is what gives the figure from SignedVolume a meaning, while ExtentOf
 * places the glyph along Z. The last test uses an arrow only as sample data and pins where the
 * export to 16-bit indices gives up.
 */
#include "zvlArrowGenerator.h"
#include "zvlGeometryBuilderTriangles.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace {

using zvl::ArrowGenerator;
using zvl::GeometryBuilderTriangles;
using zvl::Vec3f;

const double kArrowPi = 3.14159265358979323846;

// Area of the regular n-gon of circumradius r: what a round section of n
// slices really covers.
double PolygonArea(double r, unsigned int n)
{
    // Each slice is a triangle with two sides r and the angle 2*pi/n between them. For r = 0.07
    // and n = 20 the sum is about 0.01514 where the circle has 0.01539, a gap wider than the
    // volume tolerance used below.
    return 0.5 * n * r * r * std::sin(2.0 * kArrowPi / n);
}

// Signed volume enclosed by the triangles (positive when they face out).
double SignedVolume(const GeometryBuilderTriangles& b)
{
    double v = 0.0;
    for (size_t t = 0; t < b.triangleCount(); ++t)
    {
        const Vec3f& p0 = b.vertices()[b.triangles()[3 * t]];
        const Vec3f& p1 = b.vertices()[b.triangles()[3 * t + 1]];
        const Vec3f& p2 = b.vertices()[b.triangles()[3 * t + 2]];
        // Each triangle adds the signed volume of the tetrahedron it spans with the origin. The
        // parts outside the solid cancel only when the mesh is closed, and where two solids
        // overlap the shared space counts twice.
        v += static_cast<double>(p0.dot(p1.cross(p2))) / 6.0;
    }
    return v;
}

// Every directed edge, by vertex positions, has its reverse: the mesh is
// closed and consistently wound.
bool ClosedAndConsistent(const GeometryBuilderTriangles& b)
{
    using Key = std::tuple<long, long, long>;
    auto key = [](const Vec3f& p) {
        // Rounding to steps of 1e-5 lets corners stored as separate vertices meet as one: an x of
        // 0.07 becomes 7000 even when its last float digit differs.
        return Key(std::lround(p.x() * 1e5), std::lround(p.y() * 1e5), std::lround(p.z() * 1e5));
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < b.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k)
        {
            const Key a = key(b.vertices()[b.triangles()[3 * t + k]]);
            const Key c = key(b.vertices()[b.triangles()[3 * t + (k + 1) % 3]]);
            // An edge whose ends round to one position has no direction to match, so it is left
            // out.
            if (a != c)
                ++edges[{a, c}];
        }
    for (const auto& e : edges)
    {
        const auto reverse = edges.find({e.first.second, e.first.first});
        // The counts must be equal, not just present, because several solids may run over the same
        // edge. An empty mesh passes, having no edge to fail.
        if (reverse == edges.end() || reverse->second != e.second)
            return false;
    }
    return true;
}

struct ArrowExtent
{
    // The limits start inside out so that the first vertex replaces both; an empty builder leaves
    // zMin above zMax.
    float zMin = 1e30f, zMax = -1e30f, rMax = 0.0f;
};

ArrowExtent ExtentOf(const GeometryBuilderTriangles& b)
{
    ArrowExtent e;
    for (size_t i = 0; i < b.vertexCount(); ++i)
    {
        const Vec3f& p = b.vertices()[i];
        e.zMin = std::min(e.zMin, p.z());
        e.zMax = std::max(e.zMax, p.z());
        e.rMax = std::max(e.rMax, std::sqrt(p.x() * p.x() + p.y() * p.y()));
    }
    return e;
}

} // namespace

// Each glyph is a set of closed solids facing out, of the layout the simple
// line vectors use: its extent along Z, its radius and its volume (shaft
// prism plus head pyramids of 20 slices) say where each piece went.
TEST(ArrowGenerator, GlyphLayoutsAreClosedOutwardSolids)
{
    const float L = 0.2f, R = 0.07f, S = 0.025f;
    const unsigned int n = 20;
    struct Case
    {
        const char* name;
        std::function<void(ArrowGenerator&, GeometryBuilderTriangles*)> generate;
        float zMin, zMax, rMax;
        double volume;
    };
    // The shaft ends where the head begins, so its length is 1 - L = 0.8. With the values above
    // the shaft comes to about 0.001545 and the head to about 0.001009.
    const double shaft = PolygonArea(S, n) * (1.0 - L);
    const double head = PolygonArea(R, n) * L / 3.0;
    // This is a cross-section still to be multiplied by a length: 1 - L between outward heads, but
    // the full 1.0 when the heads point inwards and overlap the shaft.
    const double halfShaft = PolygonArea(S / 2, n);
    const double halfHead = PolygonArea(R / 2, n) * (L / 2) / 3.0;
    const std::vector<Case> cases = {
        {"arrow", [](ArrowGenerator& g, GeometryBuilderTriangles* b) { g.generate(b); }, 0.0f, 1.0f, R, shaft + head},
        {"symmetric", [](ArrowGenerator& g, GeometryBuilderTriangles* b) { g.generateSymmetric(b); }, -0.5f, 0.5f,
         R / 2, halfShaft * (1.0 - L) + 2 * halfHead},
        {"reverse symmetric", [](ArrowGenerator& g, GeometryBuilderTriangles* b) { g.generateReverseSymmetric(b); },
         -0.5f, 0.5f, R / 2, halfShaft * 1.0 + 2 * halfHead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArrowGenerator generator;
        generator.setNumSlices(n);
        generator.setHeadRelativeLength(L);
        generator.setHeadRelativeRadius(R);
        generator.setShaftRelativeRadius(S);
        GeometryBuilderTriangles builder;
        c.generate(generator, &builder);
        // Without triangles the closedness check would pass for nothing.
        ASSERT_GT(builder.triangleCount(), 0u);
        const ArrowExtent e = ExtentOf(builder);
        EXPECT_NEAR(c.zMin, e.zMin, 1e-6f);
        EXPECT_NEAR(c.zMax, e.zMax, 1e-6f);
        EXPECT_NEAR(c.rMax, e.rMax, 1e-6f);
        EXPECT_TRUE(ClosedAndConsistent(builder));
        // The tolerance follows the volume, about 2.6e-6 for the plain arrow, because a fixed 1e-3
        // would be nearly as large as the volumes themselves.
        EXPECT_NEAR(c.volume, SignedVolume(builder), 1e-3 * c.volume);
    }
}

TEST(ArrowGenerator, ReverseHeadsPointInwards)
{
    ArrowGenerator generator;
    generator.setShaftRelativeRadius(0.0f); // heads only
    GeometryBuilderTriangles builder;
    generator.generateReverseSymmetric(&builder);
    // The widest points of the heads sit at the ends, the tips inside.
    for (size_t i = 0; i < builder.vertexCount(); ++i)
    {
        const Vec3f& p = builder.vertices()[i];
        const float r = std::sqrt(p.x() * p.x() + p.y() * p.y());
        if (r > 0.03f)
        {
            EXPECT_NEAR(0.5f, std::fabs(p.z()), 1e-6f) << i;
        }
    }
    size_t tips = 0;
    for (size_t i = 0; i < builder.vertexCount(); ++i)
    {
        const Vec3f& p = builder.vertices()[i];
        // Points on the axis at the very ends have |z| = 0.5 and are not counted; a tip lies at
        // 0.5 - 0.1 = 0.4.
        if (std::fabs(p.x()) < 1e-7f && std::fabs(p.y()) < 1e-7f && std::fabs(std::fabs(p.z()) - 0.4f) < 1e-6f)
            ++tips;
    }
    EXPECT_EQ(2u, tips) << "one apex per head, a half head length inside the ends";
}

TEST(ArrowGenerator, OutOfRangeProportionsStayInTheUnitFrame)
{
    ArrowGenerator generator;
    generator.setNumSlices(1);            // builds with 3
    generator.setHeadRelativeLength(2.0f); // the head is the whole arrow
    generator.setShaftRelativeRadius(-1.0f);
    GeometryBuilderTriangles builder;
    generator.generate(&builder);
    const ArrowExtent e = ExtentOf(builder);
    EXPECT_NEAR(0.0f, e.zMin, 1e-6f);
    EXPECT_NEAR(1.0f, e.zMax, 1e-6f);
    EXPECT_TRUE(ClosedAndConsistent(builder));
    // A closed mesh wound inside out would pass the check above but give a negative volume.
    EXPECT_GT(SignedVolume(builder), 0.0);
}

TEST(GeometryBuilderTriangles, TrianglesAsSixteenBitIndicesOnlyWhenTheyFit)
{
    GeometryBuilderTriangles builder;
    ArrowGenerator().generate(&builder);
    zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>;
    ASSERT_TRUE(builder.trianglesUShort(indices.p()));
    ASSERT_EQ(builder.triangles().size(), indices->size());
    for (size_t i = 0; i < indices->size(); ++i) EXPECT_EQ(builder.triangles()[i], (*indices)[i]);

    // 65536 vertices: the last cannot be named in 16 bits.
    GeometryBuilderTriangles big;
    std::vector<Vec3f> vertices(65536, Vec3f(0, 0, 0));
    big.addVertices(vertices.data(), vertices.size());
    big.addTriangle(0, 1, 65535);
    EXPECT_FALSE(big.trianglesUShort(indices.p()));
    // A refused export leaves the array empty, although it still held the arrow's indices from the
    // first call.
    EXPECT_EQ(0u, indices->size());
    GeometryBuilderTriangles fits;
    fits.addVertices(vertices.data(), 65535);
    fits.addTriangle(0, 1, 65534);
    EXPECT_TRUE(fits.trianglesUShort(indices.p()));
    EXPECT_EQ(65534, (*indices)[2]);
}
