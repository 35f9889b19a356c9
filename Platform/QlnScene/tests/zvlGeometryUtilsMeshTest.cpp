#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlGeometryUtils.h"
#include "zvlVector3.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zvl::GeometryUtils;
using zvl::Vec3f;
using MeshUtilUInts = std::vector<unsigned int>;

void ExpectUnitNear(const Vec3f& expected, const Vec3f& actual)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-6f);
    EXPECT_NEAR(expected.y(), actual.y(), 1e-6f);
    EXPECT_NEAR(expected.z(), actual.z(), 1e-6f);
}

// Runs the call under the test main's throw action and checks the condition
// text of the assertion it fails.
template <class Fn>
void ExpectMeshUtilAssert(Fn fn, const std::string& expr)
{
    try
    {
        fn();
        ADD_FAILURE() << "no assertion for " << expr;
    }
    catch (const std::logic_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Assertion: " + expr)) << e.what();
    }
}

struct ContinueOnMeshUtilAssert
{
    ContinueOnMeshUtilAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnMeshUtilAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

} // namespace

TEST(GeometryUtilsMesh, QuadNormalIsTheUnitNormalOfItsDiagonals)
{
    const Vec3f p0(0, 0, 0), p1(2, 0, 0), p2(2, 1, 0), p3(0, 1, 0);
    ExpectUnitNear(Vec3f(0, 0, 1), GeometryUtils::quadNormal(p0, p1, p2, p3));
    ExpectUnitNear(Vec3f(0, 0, -1), GeometryUtils::quadNormal(p3, p2, p1, p0));
    // A warped quad (two corners lifted alike) still faces +Z.
    ExpectUnitNear(Vec3f(0, 0, 1),
                   GeometryUtils::quadNormal(Vec3f(0, 0, 0.2f), Vec3f(1, 0, 0), Vec3f(1, 1, 0.2f), Vec3f(0, 1, 0)));
    // A triangle given as a quad (one corner twice) keeps its normal.
    ExpectUnitNear(Vec3f(0, 0, 1), GeometryUtils::quadNormal(p0, p1, p2, p2));
    EXPECT_TRUE(GeometryUtils::quadNormal(p0, p1, p0, p1) == Vec3f());
}

TEST(GeometryUtilsMesh, PolygonNormalFollowsTheWinding)
{
    // A convex hexagon in the plane x = 1e5 (far from the origin), wound
    // counterclockwise seen from +X, then a concave one in z = 3.
    std::vector<Vec3f> positions;
    for (int k = 0; k < 6; ++k)
    {
        const double a = k * 3.14159265358979323846 / 3.0;
        positions.emplace_back(1e5f, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    }
    const std::vector<Vec3f> arrow = {Vec3f(0, 0, 3), Vec3f(4, 0, 3), Vec3f(4, 4, 3), Vec3f(2, 1, 3), Vec3f(0, 4, 3)};
    positions.insert(positions.end(), arrow.begin(), arrow.end());
    const zvl::ref<zvl::Array<Vec3f>> vertices = new zvl::Array<Vec3f>(positions.data(), positions.size());

    const MeshUtilUInts hexagon = {0, 1, 2, 3, 4, 5};
    ExpectUnitNear(Vec3f(1, 0, 0), GeometryUtils::polygonNormal(*vertices, hexagon.data(), hexagon.size()));
    const MeshUtilUInts reversed = {5, 4, 3, 2, 1, 0};
    ExpectUnitNear(Vec3f(-1, 0, 0), GeometryUtils::polygonNormal(*vertices, reversed.data(), reversed.size()));
    const MeshUtilUInts concave = {6, 7, 8, 9, 10};
    ExpectUnitNear(Vec3f(0, 0, 1), GeometryUtils::polygonNormal(*vertices, concave.data(), concave.size()));

    // Fewer than three corners and corners on one line have no normal.
    EXPECT_TRUE(GeometryUtils::polygonNormal(*vertices, hexagon.data(), 2) == Vec3f());
    const MeshUtilUInts line = {0, 3, 0, 3, 0};
    EXPECT_TRUE(GeometryUtils::polygonNormal(*vertices, line.data(), line.size()) == Vec3f());

    const MeshUtilUInts outside = {0, 1, 2, 11, 4};
    ExpectMeshUtilAssert([&] { GeometryUtils::polygonNormal(*vertices, outside.data(), outside.size()); },
                         "indices[k] < numVertices");
    ContinueOnMeshUtilAssert cont;
    EXPECT_TRUE(GeometryUtils::polygonNormal(*vertices, outside.data(), outside.size()) == Vec3f());
}

TEST(GeometryUtilsMesh, RemoveUnusedVerticesRenumbersInOrderOfFirstUse)
{
    const MeshUtilUInts input = {5, 2, 5, 9, 2};
    const zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(input.data(), input.size());
    // Outputs that held values before are replaced.
    zvl::Array<unsigned int> newIndices(7);
    zvl::Array<unsigned int> mapping(3);
    GeometryUtils::removeUnusedVertices(*indices, &newIndices, &mapping, 10);
    EXPECT_EQ((MeshUtilUInts{0, 1, 0, 2, 1}), MeshUtilUInts(newIndices.begin(), newIndices.end()));
    EXPECT_EQ((MeshUtilUInts{5, 2, 9}), MeshUtilUInts(mapping.begin(), mapping.end()));

    // Both ends of the vertex range: 0 and maxVertexCount - 1 are kept,
    // maxVertexCount is not.
    const MeshUtilUInts ends = {0, 9, 10};
    const zvl::ref<zvl::Array<unsigned int>> endIndices = new zvl::Array<unsigned int>(ends.data(), ends.size());
    ExpectMeshUtilAssert([&] { GeometryUtils::removeUnusedVertices(*endIndices, &newIndices, &mapping, 10); },
                         "index < maxVertexCount");
    ContinueOnMeshUtilAssert cont;
    GeometryUtils::removeUnusedVertices(*endIndices, &newIndices, &mapping, 10);
    EXPECT_EQ((MeshUtilUInts{0, 1, zvl::UNDEFINED_UINT}), MeshUtilUInts(newIndices.begin(), newIndices.end()));
    EXPECT_EQ((MeshUtilUInts{0, 9}), MeshUtilUInts(mapping.begin(), mapping.end()));

    // No vertices at all: every index is outside, nothing is kept.
    GeometryUtils::removeUnusedVertices(*endIndices, &newIndices, &mapping, 0);
    EXPECT_EQ(3u, newIndices.size());
    EXPECT_EQ(0u, mapping.size());
}
