#include "../PartFeatureTestSupport.h"

#include "AssertTestSupport.h"
#include "KROBulkCalculation.h"
#include "KROBulkValues.h"
#include "KROFeatureExtractionResult.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

void BulkCut(KRFeatureExtractionResult& r, int iNumVertices, const std::vector<unsigned int>& tri,
             const std::vector<unsigned int>& original = {})
{
    std::vector<zvl::Vec3f> v;
    for (int n = 0; n < iNumVertices; ++n)
        v.emplace_back(static_cast<float>(n), 0.0f, 0.0f);
    r.vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    if (!original.empty())
        r.originalTrianglesIndices = new zvl::Array<unsigned int>(original.data(), original.size());
}

TEST(BulkCalculation, RegionsJoinThroughSharedNodesNumberedByTheirLowestTriangle)
{
    struct Case { const char* name; int vertices; std::vector<unsigned int> tri; std::vector<unsigned int> original;
                  size_t count; std::vector<size_t> regions; };
    const Case cases[] = {
        {"one triangle", 3, {0, 1, 2}, {}, 1, {0}},
        {"touching at one node", 5, {0, 1, 2, 2, 3, 4}, {}, 1, {0, 0}},
        {"two patches", 6, {0, 1, 2, 3, 4, 5}, {}, 2, {0, 1}},
        // Triangle 2 joins triangles 0 and 1 only after both were seen.
        {"joined late", 9, {0, 1, 2, 6, 7, 8, 3, 4, 5, 2, 3, 6}, {}, 1, {0, 0, 0, 0}},
        {"interleaved patches", 9, {0, 1, 2, 6, 7, 8, 3, 4, 1, 5, 6, 8}, {}, 2, {0, 1, 0, 1}},
        // The shared vertices decide, not the split corners.
        {"original triangles", 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 3, 4}, 1, {0, 0}},
        {"no triangles", 3, {}, {}, 0, {}},
    };
    KRBulkCalculation calc(nullptr, 0);
    for (const Case& c : cases)
    {
        KRFeatureExtractionResult r;
        BulkCut(r, c.vertices, c.tri, c.original);
        std::vector<size_t> regions = {99};
        EXPECT_EQ(c.count, calc.detectRegions(r, &regions)) << c.name;
        EXPECT_EQ(c.regions, regions) << c.name;
    }
}

// Mended: a corner beyond the vertices was asserted and then used as an
// index into the node regions; the cut now has no regions.
TEST(BulkCalculation, CornerBeyondTheVerticesGivesNoRegions)
{
    KRBulkCalculation calc(nullptr, 0);
    struct Case { unsigned int corner; size_t count; };
    for (const Case& c : {Case{2, 1}, Case{3, 0}})
    {
        KRFeatureExtractionResult r;
        BulkCut(r, 3, {0, 1, c.corner});
        asserttest::ContinueOnAssert asserts;
        std::vector<size_t> regions;
        EXPECT_EQ(c.count, calc.detectRegions(r, &regions)) << c.corner;
        EXPECT_EQ(c.count, regions.size()) << c.corner;
        EXPECT_EQ(c.count == 0 ? 1u : 0u, asserts.countOf("v3 < nodeCount")) << c.corner;
    }
}

TEST(BulkCalculation, TriangleAreaInSinglePrecision)
{
    const std::vector<zvl::Vector3<float>> v = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {1, 1, 0}};
    const std::vector<unsigned int> tri = {0, 1, 2, 0, 1, 3, 0, 0, 1, 0, 1, 7};
    const zvl::Array<zvl::Vector3<float>> vertices(v.data(), v.size());
    const zvl::Array<unsigned int> indices(tri.data(), tri.size());
    struct Case { size_t t; double area; };
    // Degenerate, a corner beyond the vertices and a triangle beyond the list: 0.
    for (const Case& c : {Case{0, 3.0}, Case{1, 1.0}, Case{2, 0.0}, Case{3, 0.0}, Case{4, 0.0}})
        EXPECT_EQ(c.area, KRBulkCalculation::triangleArea(indices, vertices, c.t)) << c.t;
}

TEST(BulkCalculation, ValuesStartUndefined)
{
    const KRBulkValues values;
    for (double f : {values.fSurfaceMin, values.fSurfaceIntegral, values.fVolumeNodeAverage, values.fSurfaceArea,
                     values.fVolume})
        EXPECT_EQ(DBL_MAX, f);
    EXPECT_EQ(-1, values.iGeometryIndex);
    EXPECT_EQ(0, values.iNumElements);
    EXPECT_EQ(KR_UNDEFINED_VECTOR, values.vBoxCenter);
    EXPECT_EQ(0, values.avTriangleVertices.GetNumItems());
}

TEST(BulkCalculation, LoadedResultIsPresentAndAMissingOneIsLoadedOrRefused)
{
    partfeattest::PartFeatModel model("bulk-load");
    KRBulkCalculation calc(model.frameSet.p(), 0);
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1)));
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_VECTOR, KRResultID(3, -1)));
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(4, -1)));
    // No such result in the file: the load fails.
    EXPECT_FALSE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(42, -1)));
    // A frame that does not exist has no state.
    KRBulkCalculation outside(model.frameSet.p(), 3);
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(outside.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1)));
    EXPECT_EQ(1u, asserts.countOf("state"));
}

} // namespace
