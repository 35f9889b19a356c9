#include "AssertTestSupport.h"
#include "DataModel/KRODataScalarResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "KROZvlPartSourceInfo.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame set of one frame whose one cutting plane has one feature result
// with the given vertices, triangles and source elements (0 when none given).
struct CutPlaneSurface
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;

    CutPlaneSurface(const std::vector<zvl::Vec3f>& v, const std::vector<unsigned int>& tri,
                    std::vector<unsigned int> src = {})
    {
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, pFrame);
        KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;
        pFrame->GetCutPlaneList()->Add(pPlane);
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        src.resize(tri.size() / 3, 0);
        pResult->vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
        pResult->trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
        pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
        pPlane->AddFeatureExtractionResults(pResult);
    }
};

// A strip of unit quads along x in z = 0: vertices 0..n on y = 0, n+1..2n+1
// on y = 1, each quad split along its rising diagonal; quad i is element i.
struct CutPlaneStrip : CutPlaneSurface
{
    explicit CutPlaneStrip(int iNumQuads) : CutPlaneSurface(Vertices(iNumQuads), Triangles(iNumQuads), Sources(iNumQuads)) {}

    static std::vector<zvl::Vec3f> Vertices(int iNumQuads)
    {
        std::vector<zvl::Vec3f> v;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i <= iNumQuads; ++i)
                v.emplace_back(static_cast<float>(i), static_cast<float>(row), 0.0f);
        return v;
    }
    static std::vector<unsigned int> Triangles(int iNumQuads)
    {
        std::vector<unsigned int> tri;
        const unsigned int top = static_cast<unsigned int>(iNumQuads + 1);
        for (unsigned int i = 0; i < static_cast<unsigned int>(iNumQuads); ++i)
            tri.insert(tri.end(), {i, i + 1, top + i + 1, i, top + i + 1, top + i});
        return tri;
    }
    static std::vector<unsigned int> Sources(int iNumQuads)
    {
        std::vector<unsigned int> src;
        for (unsigned int i = 0; i < static_cast<unsigned int>(iNumQuads); ++i)
            src.insert(src.end(), {i, i});
        return src;
    }
};

KRSelectItem CutPlaneNode(int iNode)
{
    KRSelectItem item;
    item.ubPartType = KR_CUTPLANE;
    item.partTypeItem.Set(0, 1);
    item.frame.Set(0, 1);
    item.part.Set(0, 1); // the feature result index
    item.node.Set(iNode, -1);
    return item;
}

TEST(SurfacePath, SetupRefusesTooFewOrUnsuitableWayPoints)
{
    CutPlaneStrip strip(2);
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    KRSurfacePath path;
    EXPECT_FALSE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0)}, true));
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ("A surface path could not be established:\n\nAt least two nodes or elements must be selected.",
              log.messages().back());
    for (int iType : {3, 6})
    {
        EXPECT_FALSE(path.SetupFromSelection(strip.frameSet.p(), static_cast<KRItemType>(iType),
                                             {CutPlaneNode(0), CutPlaneNode(2)}, true));
        EXPECT_EQ("A surface path could not be established:\n\nThe current set of selections is not suitable as input.",
                  log.messages().back());
        // The item type is reset: switching intersection points does not recompute.
        EXPECT_FALSE(path.SetUseIntersectionPoints(true));
        path.SetUseIntersectionPoints(false);
    }
    EXPECT_EQ(0, path.GetPathPoints().GetNumItems());
}

TEST(SurfacePath, TwoTraversersMeetAndTheJoinDropsTheSharedPoint)
{
    CutPlaneStrip strip(4);
    KRSurfacePath path;
    // With the compute flag clear the way points are kept for ComputePath.
    EXPECT_FALSE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), CutPlaneNode(4)}, false));
    ASSERT_TRUE(path.ComputePath());
    const KRVectorArray& p = path.GetPathPoints();
    ASSERT_EQ(5, p.GetNumItems());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(KRVector(i, 0, 0), p[i]);
    ASSERT_EQ(2, path.GetNumTraversers());
    EXPECT_FALSE(path.GetTraverser(0)->IsReversed());
    EXPECT_TRUE(path.GetTraverser(1)->IsReversed());
    // The reversed half runs in way-point order after the join.
    EXPECT_EQ(KRVector(2, 0, 0), path.GetTraverser(1)->m_path.avPoints[0]);
    // Without sampling the samples are the path points.
    ASSERT_EQ(5, path.GetSamplePoints().GetNumItems());
    EXPECT_EQ(-1.0, path.GetSamplingDistance());
}

TEST(SurfacePath, RegularSamplesWithTraverserSegmentAndFactor)
{
    CutPlaneStrip strip(4);
    KRSurfacePath path;
    ASSERT_TRUE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), CutPlaneNode(4)}, true));
    ASSERT_TRUE(path.SetNumSamples(9));
    ASSERT_TRUE(path.SetSampling(true));
    EXPECT_FALSE(path.SetSampling(true)); // unchanged: no rebuild
    EXPECT_FALSE(path.SetNumSamples(9));
    EXPECT_DOUBLE_EQ(0.5, path.GetSamplingDistance());
    const KRSampledPath& s = path.GetSampledPath();
    ASSERT_EQ(9, s.GetNumSamples());
    // Traverser 0 holds (0,0) and (1,0); traverser 1 holds (2,0) (3,0) (4,0);
    // samples on the jump from (1,0) to (2,0) count as traverser 0, segment 1.
    struct Row { double x; int traverser; int segment; double factor; };
    const Row rows[] = {{0, 0, 0, 0},   {0.5, 0, 0, 0.5}, {1, 0, 0, 1},   {1.5, 0, 1, 0.5}, {2, 0, 1, 1},
                        {2.5, 1, 0, 0.5}, {3, 1, 0, 1},   {3.5, 1, 1, 0.5}, {4, 1, 1, 1}};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(rows[i].x, s.avPoints[i].x, 1e-12) << i;
        EXPECT_EQ(rows[i].traverser, s.aiTraverser[i]) << i;
        EXPECT_EQ(rows[i].segment, s.aiSegment[i]) << i;
        EXPECT_NEAR(rows[i].factor, s.afFactor[i], 1e-12) << i;
    }
    // Sampling off again: the samples are the path points.
    ASSERT_TRUE(path.SetSampling(false));
    EXPECT_EQ(5, path.GetSamplePoints().GetNumItems());
}

TEST(SurfacePath, SampleCountIsCappedAt2049)
{
    CutPlaneStrip strip(4);
    KRSurfacePath path;
    path.SetSampling(true);
    path.SetNumSamples(5000);
    ASSERT_TRUE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), CutPlaneNode(4)}, true));
    ASSERT_EQ(2049, path.GetSamplePoints().GetNumItems());
    EXPECT_DOUBLE_EQ(4.0 / 2048, path.GetSamplingDistance());
    EXPECT_EQ(KRVector(4, 0, 0), path.GetSamplePoints()[2048]);
    EXPECT_NEAR(1.0, path.GetSamplePoints()[512].x, 1e-12);
}

// Left open by the path's rules and decided here: a path of zero length keeps
// its one point as its only sample and never divides by the zero spacing.
TEST(SurfacePath, TwoWayPointsOnOneNodeGiveOnePointAndOneSample)
{
    CutPlaneStrip strip(2);
    KRSurfacePath path;
    path.SetSampling(true);
    ASSERT_TRUE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(1), CutPlaneNode(1)}, true));
    ASSERT_EQ(1, path.GetPathPoints().GetNumItems());
    EXPECT_EQ(KRVector(1, 0, 0), path.GetPathPoints()[0]);
    ASSERT_EQ(1, path.GetSamplePoints().GetNumItems());
    EXPECT_EQ(KRVector(1, 0, 0), path.GetSamplePoints()[0]);
    EXPECT_EQ(0.0, path.GetSamplingDistance());
}

// Mended: a picked feature point inside its triangle has node -1; the walk
// used to start from it. The computation now returns false.
TEST(SurfacePath, WayPointWithoutANodeOfTheViewFails)
{
    CutPlaneStrip strip(2);
    KRSurfacePath path;
    for (int iNode : {-1, 6})
    {
        EXPECT_FALSE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), CutPlaneNode(iNode)},
                                             true))
            << iNode;
        EXPECT_EQ(0, path.GetPathPoints().GetNumItems());
        EXPECT_EQ(0, path.GetNumTraversers());
    }
}

// Mended: a way point whose feature result cannot be found has no view; the
// computation reports that and returns false instead of walking without one.
TEST(SurfacePath, WayPointWithoutAViewFails)
{
    CutPlaneStrip strip(2);
    KRSurfacePath path;
    KRSelectItem missing = CutPlaneNode(2);
    missing.part.Set(3, 1); // no fourth result on the plane
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), missing}, true));
    EXPECT_EQ(1u, asserts.countOf("pTargetNodeIFS"));
    EXPECT_EQ(0, path.GetPathPoints().GetNumItems());
}

// Mended: on this surface (three triangles pinched at vertex 5) the walk from
// vertex 8 bounced across one triangle for ever and the computation never
// returned. The walk now fails at its step limit and the path with it.
TEST(SurfacePath, CirclingWalkEndsAtItsStepLimit)
{
    const CutPlaneSurface surface({{0, 1, 1}, {2, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 0, 1}, {0, 0, 1}, {1, 2, 1},
                                   {0, 2, 0}, {2, 2, 0}},
                                  {0, 4, 5, 3, 5, 7, 3, 8, 7});
    logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
    KRSurfacePath path;
    EXPECT_FALSE(path.SetupFromSelection(surface.frameSet.p(), KR_ITEM_NODE, {CutPlaneNode(0), CutPlaneNode(8)}, true));
    ASSERT_GE(log.messages().size(), 2u);
    EXPECT_EQ("A surface path could not be established:\n\nThe walk over the surface did not end; the surface may be "
              "degenerate.",
              log.messages().back());
    EXPECT_EQ(0u, log.messages()[log.messages().size() - 2].find("Walk did not end after 550 steps"));
    EXPECT_EQ(0, path.GetPathPoints().GetNumItems());
    EXPECT_EQ(0, path.GetNumTraversers());
}

TEST(SurfacePath, PolygonWayPointsWalkBetweenCentroids)
{
    CutPlaneStrip strip(3);
    KRSurfacePath path;
    KRSelectItem a = CutPlaneNode(0);
    a.iPolygonIdx = 1; // centroid (1/3, 2/3)
    KRSelectItem b = CutPlaneNode(3);
    b.iPolygonIdx = 5; // centroid (2 + 1/3, 2/3)
    ASSERT_TRUE(path.SetupFromSelection(strip.frameSet.p(), KR_ITEM_POLYGON, {a, b}, true));
    const KRVectorArray& p = path.GetPathPoints();
    ASSERT_GE(p.GetNumItems(), 2);
    EXPECT_NEAR(1.0 / 3, p[0].x, 1e-12);
    EXPECT_NEAR(2.0 / 3, p[0].y, 1e-12);
    EXPECT_NEAR(2.0 + 1.0 / 3, p[p.GetNumItems() - 1].x, 1e-12);
    for (int i = 0; i < p.GetNumItems(); ++i)
        EXPECT_NEAR(2.0 / 3, p[i].y, 1e-9) << i; // straight across the strip
}

} // namespace
