#include "SurfacePathValuesTestSupport.h"

#include "AssertTestSupport.h"
#include "KROBulkCalculation.h"
#include "KROBulkValues.h"
#include "KROFeatureExtractionResult.h"
#include "KROString.h"
#include "KROVizDataIFS.h"
#include "LogTestSupport.h"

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

// The floor model: two unit hexahedra drawn by their floor (face 0 of each),
// node scalar 1 = 10 + n, node vector 3 = (1, n, 0).
struct BulkFloor : surfacepathtest::FloorPathModel
{
    BulkFloor()
    {
        const std::vector<unsigned char> faces = {0, 0, 0, 0};
        model.pPart->GetVizDataIFS()->trianglesSourceElementSurfaceLocalIndices =
            new zvl::Array<unsigned char>(faces.data(), faces.size());
    }
};

TEST(BulkCalculation, PartValuesOverTheSurfaceAndTheVolume)
{
    BulkFloor m;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    const KRPartInstanceID id = m.model.pPart->GetID();
    KRBulkValues v;
    KRString message;
    ASSERT_TRUE(calc.getPartValues(id, KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), &v, &message));
    EXPECT_EQ(id.iModelID, v.iGeometryIndex);
    EXPECT_EQ(id.iID, v.iPartID);
    // Floor faces: nodes (0 1 4 3) and (1 2 5 4), each of area 1.
    struct Row { const char* name; double actual; double expected; };
    const Row rows[] = {
        {"surface min", v.fSurfaceMin, 12},       {"surface max", v.fSurfaceMax, 13},
        {"surface average", v.fSurfaceAverage, 12.5}, {"surface integral", v.fSurfaceIntegral, 25},
        {"surface area", v.fSurfaceArea, 2},      {"surface node min", v.fSurfaceNodeMin, 10},
        {"surface node max", v.fSurfaceNodeMax, 15}, {"surface node average", v.fSurfaceNodeAverage, 12.5},
        // Element values are the means of their eight nodes: 15 and 16.
        {"volume", v.fVolume, 2},                 {"volume min", v.fVolumeMin, 15},
        {"volume max", v.fVolumeMax, 16},         {"volume average", v.fVolumeAverage, 15.5},
        {"volume integral", v.fVolumeIntegral, 31}, {"volume node min", v.fVolumeNodeMin, 10},
        {"volume node max", v.fVolumeNodeMax, 21}, {"volume node average", v.fVolumeNodeAverage, 15.5},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.expected, r.actual, 1e-12) << r.name;
    EXPECT_EQ(2, v.iNumSurfaceItems);
    EXPECT_EQ(12, v.iNumNodes);
    EXPECT_EQ(2, v.iNumElements);
    EXPECT_EQ(KRVector(0, 0, 0), v.vBoxMin);
    EXPECT_EQ(KRVector(2, 1, 0), v.vBoxMax);
    EXPECT_EQ(KRVector(1, 0.5, 0), v.vBoxCenter);
}

// A vector counts along the surface normal on the surface and by its length
// in the volume.
TEST(BulkCalculation, VectorValuesAlongTheNormalAndByLength)
{
    BulkFloor m;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    KRBulkValues v;
    ASSERT_TRUE(calc.getPartValues(m.model.pPart->GetID(), KRFEM_RESTYPE_VECTOR, KRResultID(3, -1), &v, nullptr));
    EXPECT_NEAR(0.0, v.fSurfaceMin, 1e-12); // (1, n, 0) lies in the floor
    EXPECT_NEAR(0.0, v.fSurfaceMax, 1e-12);
    EXPECT_NEAR(std::sqrt(26.0), v.fVolumeMin, 1e-12); // means (1, 5, 0) and (1, 6, 0)
    EXPECT_NEAR(std::sqrt(37.0), v.fVolumeMax, 1e-12);
    EXPECT_EQ(DBL_MAX, v.fSurfaceNodeMin); // nodal statistics are for scalars
    EXPECT_EQ(DBL_MAX, v.fVolumeNodeMin);
}

TEST(BulkCalculation, UndefinedSurfaceValueAddsOnlyItsArea)
{
    BulkFloor m;
    KRDataPartScalarResult* pScalar = m.model.pState->GetScalarPart(m.model.pPart->GetID(), KRResultID(1, -1));
    // The second floor face (nodes 1 2 5 4) has no defined node; the first keeps 0 and 3.
    for (int n : {1, 2, 4, 5})
        (*pScalar->GetResults())[n] = DBL_MAX;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    KRBulkValues v;
    ASSERT_TRUE(calc.getPartValues(m.model.pPart->GetID(), KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), &v, nullptr));
    EXPECT_NEAR(2.0, v.fSurfaceArea, 1e-12);
    EXPECT_EQ(2, v.iNumSurfaceItems);
    EXPECT_NEAR(11.5, v.fSurfaceAverage, 1e-12);
    EXPECT_NEAR(11.5, v.fSurfaceMax, 1e-12);
    EXPECT_NEAR(11.5, v.fSurfaceIntegral, 1e-12);
}

TEST(BulkCalculation, PartValuesRefuseWithTheirMessage)
{
    BulkFloor m;
    const KRPartInstanceID id = m.model.pPart->GetID();
    KRPartInstanceID missing = id;
    missing.iID = 999;
    struct Case { int frame; KRPartInstanceID part; int result; bool stripRender; const char* message; };
    const Case cases[] = {
        {1, id, 1, false, "Illegal frame index specified: 1. Num frames: 1"},
        {0, missing, 1, false, "Part not found."},
        {0, id, 42, false, "Error loading result. Does the result with id: 42 exist?"},
        {0, id, 1, true, "Part empty."},
    };
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    for (const Case& c : cases)
    {
        if (c.stripRender)
            m.model.pPart->SetVizDataVertices(nullptr);
        KRBulkCalculation calc(m.model.frameSet.p(), c.frame);
        KRBulkValues v;
        v.iNumNodes = 7;
        KRString message;
        EXPECT_FALSE(calc.getPartValues(c.part, KRFEM_RESTYPE_SCALAR, KRResultID(c.result, -1), &v, &message));
        EXPECT_EQ(KRString(c.message), message) << c.message;
        EXPECT_EQ(c.message, log.messages().back());
        EXPECT_EQ(7, v.iNumNodes); // untouched
    }
}

} // namespace
