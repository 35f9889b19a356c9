/*
 * Checks a surface view built over a feature extraction result by querying a unit square of two
 * triangles that share vertices 0 and 2. MakeSquare fills the raw result first and the view is
 * constructed over it afterwards, so a test that needs other triangles swaps the index list in
 * between. The queries cover topology, element lookup and scalar sampling, including input that
 * must be refused. The last test hands the view to a KRIFSTraverser, which depends on triangles
 * sharing node indices.
 */
#include "AssertTestSupport.h"
#include "DataModel/KRODataScalarResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORealArray.h"
#include "DisplayQueries/KROSP_FeatureExtractionResultIFS.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using UInts = std::vector<unsigned int>;

// Unit square in z = 0 as two triangles over four shared vertices:
// (0,0) (1,0) (1,1) (0,1); triangles (0,1,2) and (0,2,3) cut from elements 7 and 9.
void MakeSquare(KRFeatureExtractionResult& r, KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    const std::vector<zvl::Vec3f> v = {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(1, 1, 0),
                                       zvl::Vec3f(0, 1, 0)};
    r.vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    const UInts tri = {0, 1, 2, 0, 2, 3};
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    const UInts src = {7, 9};
    r.trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    // The number of values that fits depends on the mapping: 4 for nodes, 2 for elements, 6 for
    // element nodes. Nothing here checks it, which lets a case pass too short a list.
    KRDataPartScalarResult* pScl = new KRDataPartScalarResult;
    pScl->SetResultMapping(mapping);
    KRRealArray* pValues = new KRRealArray;
    pValues->CopyData(values.data(), static_cast<int>(values.size()));
    pScl->SetResults(pValues);
    r.pDataScl = pScl;
}

TEST(FeatureSurfaceIFS, ServesSharedTrianglesAndSourceElements)
{
    KRFeatureExtractionResult r;
    MakeSquare(r, KRFEM_RESMAPPING_NODES, {0, 1, 2, 3});
    KRSP_FeatureExtractionResultIFS ifs(&r, nullptr);
    EXPECT_EQ(4, ifs.GetNumNodes());
    EXPECT_EQ(KRVector(1, 1, 0), ifs.GetNode(2));
    ASSERT_EQ(2, ifs.GetNumPolygons());
    const KRIntArray c = ifs.GetPolygonConnects(1);
    ASSERT_EQ(3, c.GetNumItems());
    EXPECT_EQ(0, c[0]);
    EXPECT_EQ(2, c[1]);
    EXPECT_EQ(3, c[2]);
    // The element is the triangle's own index, whereas the part element goes through the source
    // list {7, 9}; triangle 2 has no entry there and gives -1.
    EXPECT_EQ(1, ifs.GetElementFromPolygon(1));
    EXPECT_EQ(9, ifs.GetPartElementFromPolygon(1));
    EXPECT_EQ(-1, ifs.GetPartElementFromPolygon(2));
    EXPECT_FALSE(ifs.IsPartBased());
    EXPECT_EQ(5, ifs.OrigToWeldedIndex(5));
    EXPECT_EQ(nullptr, ifs.GetPart());
    const KRVector centroid = ifs.GetPolygonCentroid(0);
    EXPECT_NEAR(2.0 / 3, centroid.x, 1e-15);
    EXPECT_NEAR(1.0 / 3, centroid.y, 1e-15);
    KRIntArray polys;
    // Triangle and element numbers are the same on this surface, so 4 comes back as itself
    // although only triangles 0 and 1 exist.
    EXPECT_TRUE(ifs.GetPolygonsFromElement(4, &polys));
    ASSERT_EQ(1, polys.GetNumItems());
    EXPECT_EQ(4, polys[0]);
    ASSERT_NE(nullptr, ifs.GetTransformationMatrix());
    EXPECT_TRUE(ifs.GetTransformationMatrix()->IsIdentity());
}

TEST(FeatureSurfaceIFS, SamplesByMapping)
{
    struct Case { const char* name; KRFEMResultMappingType mapping; std::vector<double> values; KRVector point;
                  int polygon; bool ok; double value; };
    // Element-node values are stored three per triangle: (1,1) is the second corner of triangle 1,
    // so index 3 * 1 + 1 = 4 holds the 5. Element values go by triangle position, not by source
    // element 9. For the diagonal's centre, equal weights on 10, 20 and 30 give 20, as does the
    // midpoint between 10 and 30. The point (0.8, 0.2) is in triangle 0, so asking for triangle 1
    // fails.
    const Case cases[] = {
        {"node: exactly on a corner", KRFEM_RESMAPPING_NODES, {10, 20, 30, 40}, KRVector(1, 1, 0), 0, true, 30},
        {"node: centre of the diagonal, equidistant corners", KRFEM_RESMAPPING_NODES, {10, 20, 30, 40}, KRVector(0.5, 0.5, 0), 0, true, 20},
        {"element", KRFEM_RESMAPPING_ELEMENT, {5, 6}, KRVector(0.2, 0.6, 0), 1, true, 6},
        {"element node: on the triangle's second corner", KRFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 4, 5, 6},
         KRVector(1, 1, 0), 1, true, 5},
        {"element surface: not sampled", KRFEM_RESMAPPING_ELEMENT_SURFACES, {1, 2}, KRVector(0.2, 0.6, 0), 1, false, -1},
        {"above the plane by 1e-6", KRFEM_RESMAPPING_NODES, {10, 20, 30, 40}, KRVector(0.2, 0.6, 1e-6), 1, false, -1},
        {"in the plane but outside the triangle", KRFEM_RESMAPPING_NODES, {10, 20, 30, 40}, KRVector(0.8, 0.2, 0), 1,
         false, -1},
        {"too few values (from a file)", KRFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3}, KRVector(0.2, 0.6, 0), 1, false, -1},
    };
    for (const Case& c : cases)
    {
        KRFeatureExtractionResult r;
        MakeSquare(r, c.mapping, c.values);
        KRSP_FeatureExtractionResultIFS ifs(&r, nullptr);
        // Refused cases expect -1 too, which proves that a failed sample leaves the output
        // untouched.
        double value = -1;
        EXPECT_EQ(c.ok, ifs.SampleFeatureExtractionScalarValue(&value, c.point, c.polygon)) << c.name;
        EXPECT_NEAR(c.value, value, 1e-12) << c.name;
    }
}

TEST(FeatureSurfaceIFS, DegenerateTriangleSamplesNothing)
{
    KRFeatureExtractionResult r;
    MakeSquare(r, KRFEM_RESMAPPING_NODES, {1, 2, 3, 4});
    // Corners 1 and 1 coincide, so the triangle has no area. The sampled point still lies on its
    // remaining edge, so being off the triangle is not what refuses it.
    const UInts tri = {0, 1, 1};
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    KRSP_FeatureExtractionResultIFS ifs(&r, nullptr);
    double value = -1;
    EXPECT_FALSE(ifs.SampleFeatureExtractionScalarValue(&value, KRVector(0.5, 0, 0), 0));
    EXPECT_EQ(-1, value);
}

TEST(FeatureSurfaceIFS, CornerBeyondTheVerticesGivesNoCorners)
{
    KRFeatureExtractionResult r;
    MakeSquare(r, KRFEM_RESMAPPING_NODES, {1, 2, 3, 4});
    // This index is above the range of a 32-bit signed int and would turn negative if narrowed
    // before the range check. One bad corner empties the whole list, valid corners 0 and 2
    // included.
    const UInts tri = {0, 1, 2, 0, 2, 4000000000u};
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    KRSP_FeatureExtractionResultIFS ifs(&r, nullptr);
    EXPECT_EQ(0, ifs.GetPolygonConnects(1).GetNumItems());
    double value = -1;
    EXPECT_FALSE(ifs.SampleFeatureExtractionScalarValue(&value, KRVector(0.2, 0.6, 0), 1));
}

TEST(FeatureSurfaceIFS, SplitResultWalksTheOriginalSharedTriangles)
{
    KRFeatureExtractionResult r;
    MakeSquare(r, KRFEM_RESMAPPING_NODES, {1, 2, 3, 4});
    // After a split the shared topology lives in the original triangle list.
    r.originalTrianglesIndices = r.trianglesIndices;
    // No two triangles share an index here, and 4 and 5 lie beyond the four vertices, so a walk
    // over this list could not find both triangles at node 0.
    const UInts split = {0, 1, 2, 3, 4, 5};
    r.trianglesIndices = new zvl::Array<unsigned int>(split.data(), split.size());
    KRSP_FeatureExtractionResultIFS ifs(&r, nullptr);
    // A walk from corner (0,0) to corner (1,1) follows the shared diagonal.
    KRIFSTraverser t(&ifs, 0, -1, KRVector(0, 0, 0), KRVector(1, 1, 0), false);
    // The first step records the start and moves to node 2; the second records node 2 and finds it
    // is the target, hence two points.
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_CONTINUE, t.TraverseStep());
    EXPECT_EQ(KRIFSTraverser::KR_TRAVERSAL_TARGET_REACHED, t.TraverseStep());
    ASSERT_EQ(2, t.m_path.avPoints.GetNumItems());
    EXPECT_EQ(2, t.m_path.aiNodeIndices[1]);
    EXPECT_EQ(2, t.m_path.aiNumAssociatedPolygons[0]); // both triangles meet at (0,0)
}

} // namespace
