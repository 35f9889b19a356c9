/*
 * Checks how a surface path query turns picked points into path points, running lengths and scalar
 * values. Cut-plane cases build a small triangle strip in a frame and turn points into hit items;
 * part cases take their surface from shared models. The query is given the frame set and the
 * items, then asked for a path or for values, and two tests call it only to resolve one hit into a
 * selection. Path points are appended to the caller's vector, while lengths and values replace
 * what was there.
 */
#include "SurfacePathValuesTestSupport.h"
#include "SurfacePathTestSupport.h"

#include "AssertTestSupport.h"
#include "DataModel/KRODataScalarResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayQueries/KROSurfacePathQuery.h"
#include "KROZvlPartSourceInfo.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using surfacepathtest::BentPart;
using surfacepathtest::FloorPathModel;

// A cutting plane in the frame: a strip of two unit quads in z = 0 over
// vertices n (n % 3, n / 3), triangles (0 1 4) (0 4 3) of cut element 5 and
// (1 2 5) (1 5 4) of cut element 6, one value per triangle: 1, 2, 3, 4.
KRDisplayCutPlane* AddCutStrip(KRFrame* pFrame)
{
    KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;
    pFrame->GetCutPlaneList()->Add(pPlane);
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    std::vector<zvl::Vec3f> v;
    // Integer division gives the row, so vertex 5 lands at (2, 1, 0) and the strip covers x 0 to
    // 2, y 0 to 1.
    for (int n = 0; n < 6; ++n)
        v.emplace_back(static_cast<float>(n % 3), static_cast<float>(n / 3), 0.0f);
    const std::vector<unsigned int> tri = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    // One source element per triangle, in triangle order: triangles 0 and 1 come from element 5,
    // triangles 2 and 3 from element 6. The picking tests rely on this split.
    const std::vector<unsigned int> src = {5, 5, 6, 6};
    pResult->vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    pResult->trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    KRDataPartScalarResult* pScl = new KRDataPartScalarResult;
    // With element mapping a sample takes the flat value of the triangle it lies in, so the tests
    // can compare values exactly, with no interpolation between corners.
    pScl->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    KRRealArray* pValues = new KRRealArray;
    for (double f : {1.0, 2.0, 3.0, 4.0})
        pValues->AddGrow(f);
    pScl->SetResults(pValues);
    pResult->pDataScl = pScl;
    pPlane->AddFeatureExtractionResults(pResult);
    return pPlane;
}

// The defaults describe a hit that knows neither its element nor its node (-1) on the first plane
// or part (index 0).
KRSurfacePathItem Hit(int iEntityType, const KRVector& point, int iElement = -1, int iNode = -1, int iItem = 0)
{
    KRSurfacePathItem item;
    item.entityType = iEntityType;
    item.intersectionPoint = point;
    item.elementIndex = iElement;
    item.nodeIndex = iNode;
    item.itemIndex = iItem;
    return item;
}

TEST(SurfacePathQuery, CutPlanePathIsStraightAndSampledPerSegment)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    // Each index in "at" counts path points only; the checks add 1 for the point already in the
    // vector.
    struct Case { std::vector<KRVector> points; int samples; std::vector<int> at; std::vector<KRVector> expected; };
    const Case cases[] = {
        // Two items, 100 samples: 100 points from the first to the second.
        {{{0.1, 0.25, 0}, {1.9, 0.25, 0}}, 100, {0, 99}, {{0.1, 0.25, 0}, {1.9, 0.25, 0}}},
        // Three items: 50 per segment, the middle point twice.
        {{{0.1, 0.25, 0}, {1, 0.25, 0}, {1.9, 0.25, 0}}, 100, {0, 49, 50, 99},
         {{0.1, 0.25, 0}, {1, 0.25, 0}, {1, 0.25, 0}, {1.9, 0.25, 0}}},
    };
    for (const Case& c : cases)
    {
        std::vector<KRSurfacePathItem> items;
        for (const KRVector& p : c.points)
            items.push_back(Hit(KR_CUTPLANE, p, 5));
        KRSurfacePathQuery query(bp.frameSet.p(), 0, 2, items);
        std::vector<KRVector> points = {KRVector(9, 9, 9)}; // appended to
        ASSERT_TRUE(query.generatePath(&points));
        // The extra one is the (9, 9, 9) put in beforehand, which has to survive at index 0.
        ASSERT_EQ(static_cast<size_t>(c.samples) + 1, points.size());
        for (size_t k = 0; k < c.at.size(); ++k)
            EXPECT_NEAR(0.0, (points[static_cast<size_t>(c.at[k]) + 1] - c.expected[k]).Length(), 1e-12) << k;
    }
}

TEST(SurfacePathQuery, CutPlaneValuesWithTheRunningLength)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    // The path runs 1.0 along x and then 0.5 along y, so the length ends at 1.5. Its three way
    // points lie in triangles 0, 2 and 3.
    KRSurfacePathQuery query(bp.frameSet.p(), 0, 2,
                             {Hit(KR_CUTPLANE, {0.5, 0.25, 0}, 5), Hit(KR_CUTPLANE, {1.5, 0.25, 0}, 6),
                              Hit(KR_CUTPLANE, {1.5, 0.75, 0}, 6)});
    std::vector<double> length, values;
    // The number 77 matches no result set up here; on a cutting plane the call still succeeds and
    // reads the scalar attached to the extraction result.
    ASSERT_TRUE(query.getScalarResultValues(77, &length, &values)); // the plane's own scalar
    ASSERT_EQ(100u, length.size());
    ASSERT_EQ(100u, values.size());
    // Two segments share 100 samples, 50 each: indices 0 to 49 are the first segment and 50 to 99
    // the second.
    EXPECT_EQ(0.0, length[0]);
    EXPECT_NEAR(1.0, length[49], 1e-12);
    EXPECT_NEAR(1.0, length[50], 1e-12); // the middle point in both segments
    EXPECT_NEAR(1.5, length[99], 1e-12);
    EXPECT_EQ(1.0, values[0]);  // triangle (0 1 4)
    EXPECT_EQ(3.0, values[49]); // triangle (1 2 5)
    EXPECT_EQ(4.0, values[99]); // triangle (1 5 4)
    // Off the cut: DBL_MAX.
    EXPECT_EQ(DBL_MAX, query.sampleCutplaneResult(bp.frameSet->GetFrame(0)->GetCutPlane(0), KRVector(5, 5, 0)));
}

// Mended (left open): with fewer than two samples per segment the step
// between a segment's ends divided by zero; the path and values now fail.
TEST(SurfacePathQuery, CutPlanePathWithFewerThanTwoSamplesPerSegmentFails)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    struct Case { int samples; bool ok; };
    // Three way points make two segments. 3 samples / 2 leaves one per segment, which is refused;
    // 4 / 2 leaves two, the start and end of each segment, hence 4 points.
    for (const Case& c : {Case{3, false}, Case{4, true}})
    {
        KRSurfacePathQuery query(bp.frameSet.p(), 0, 2,
                                 {Hit(KR_CUTPLANE, {0.5, 0.25, 0}), Hit(KR_CUTPLANE, {1.0, 0.25, 0}),
                                  Hit(KR_CUTPLANE, {1.5, 0.25, 0})});
        query.enableSampling(c.samples);
        std::vector<KRVector> points;
        std::vector<double> length, values;
        EXPECT_EQ(c.ok, query.generatePath(&points)) << c.samples;
        EXPECT_EQ(c.ok, query.getScalarResultValues(1, &length, &values)) << c.samples;
        // A refused path adds nothing to the caller's vector.
        EXPECT_EQ(c.ok ? 4u : 0u, points.size()) << c.samples;
    }
}

TEST(SurfacePathQuery, MixedOrIsosurfaceItemsGiveNoPath)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    asserttest::ContinueOnAssert asserts; // the isosurface index names no isosurface
    // The first case mixes the two permitted types; the second is uniform but of a type that is
    // not permitted. Both end in the same message.
    const std::vector<std::vector<KRSurfacePathItem>> cases = {
        {Hit(KR_NORMAL_PART, {0, 0, 0}, 0, 0), Hit(KR_CUTPLANE, {0.5, 0.25, 0}, 5)},
        {Hit(KR_ISO_SURFACE, {0, 0, 0}), Hit(KR_ISO_SURFACE, {1, 0, 0})},
    };
    for (const std::vector<KRSurfacePathItem>& items : cases)
    {
        KRSurfacePathQuery query(bp.frameSet.p(), 0, 0, items);
        std::vector<KRVector> points;
        EXPECT_FALSE(query.generatePath(&points));
        ASSERT_FALSE(log.messages().empty());
        EXPECT_EQ("All items need to be on a part or a cutting plane. Both types cannot be mixed in the same query",
                  log.messages().back());
    }
}

TEST(SurfacePathQuery, PartPathGivesSamplesUntilSamplingIsOff)
{
    BentPart bp;
    KRSurfacePathQuery query(bp.frameSet.p(), 0, 0,
                             {Hit(KR_NORMAL_PART, {0, 0, 0}, 0, 0), Hit(KR_NORMAL_PART, {1, 1, 1}, 1, 6)});
    std::vector<KRVector> points;
    ASSERT_TRUE(query.generatePath(&points));
    EXPECT_EQ(100u, points.size()); // a new query samples, 100 times
    EXPECT_TRUE(query.enableSampling(0));
    // Needed because generatePath appends; without it the 100 earlier samples would still be
    // counted.
    points.clear();
    ASSERT_TRUE(query.generatePath(&points));
    // Unsampled, the path holds just its own points: across the floor to (1, 1, 0), where the part
    // bends, then up to (1, 1, 1).
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(KRVector(0, 0, 0), points[0]);
    EXPECT_EQ(KRVector(1, 1, 0), points[1]);
    EXPECT_EQ(KRVector(1, 1, 1), points[2]);
}

TEST(SurfacePathQuery, PartPathValuesComeFromTheFramesState)
{
    FloorPathModel m;
    const int iPart = m.model.pPart->GetPartIndex();
    KRSurfacePathQuery query(m.model.frameSet.p(), 0, 0,
                             {Hit(KR_NORMAL_PART, {0, 0, 0}, 0, 0, iPart), Hit(KR_NORMAL_PART, {2, 0, 0}, 1, 2, iPart)});
    // Five samples over a length of 2 are 2 / 4 = 0.5 apart, and the value rises as 10 + x along
    // the floor.
    query.enableSampling(5);
    std::vector<KRVector> points;
    ASSERT_TRUE(query.generatePath(&points));
    std::vector<double> length = {7}, values = {7}; // replaced
    ASSERT_TRUE(query.getScalarResultValues(1, &length, &values));
    EXPECT_EQ((std::vector<double>{0, 0.5, 1, 1.5, 2}), length);
    EXPECT_EQ((std::vector<double>{10, 10.5, 11, 11.5, 12}), values);
    // On a part the result number does matter: one that cannot be found makes the call fail.
    EXPECT_FALSE(query.getScalarResultValues(99, &length, &values));
}

TEST(SurfacePathQuery, PickedFeaturePointFindsItsTriangle)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    KRSurfacePathQuery query(bp.frameSet.p(), 0, 2, {});
    struct Case { const char* name; KRVector point; int element; int triangle; int node; int polygon; };
    // Corner 4 belongs to triangles 0, 1 and 3, and the hit's element 6 narrows that to triangle
    // 3. Node and polygon are filled only when the point falls on a corner; inside a triangle both
    // stay -1.
    const Case cases[] = {
        {"inside", {0.75, 0.25, 0}, 5, 0, -1, -1},
        {"on a corner", {1, 1, 0}, 6, 3, 4, 3},
        {"on a corner within the epsilon", {1, 1 - 5e-8, 0}, 6, 3, 4, 3},
        // Element 5's triangles are not under the point: all are searched.
        {"under another element", {1.75, 0.25, 0}, 5, 2, -1, -1},
    };
    for (const Case& c : cases)
    {
        KRSelectItem select;
        query.populateSelectItemFromExtractedFeatureHitItem(0, Hit(KR_CUTPLANE, c.point, c.element), &select);
        EXPECT_EQ(KR_CUTPLANE, select.ubPartType) << c.name;
        EXPECT_EQ(0, select.part.iIdx) << c.name;
        // The selection's element index holds the triangle's index in the feature result, not the
        // source element 5 or 6 that the hit carried.
        EXPECT_EQ(c.triangle, select.element.iIdx) << c.name;
        EXPECT_EQ(c.node, select.node.iIdx) << c.name;
        EXPECT_EQ(c.polygon, select.iPolygonIdx) << c.name;
        EXPECT_EQ(c.point, select.intersectionPoint) << c.name;
    }
}

// Left open and decided: a feature with no triangle leaves part and element -1.
TEST(SurfacePathQuery, PickedPointOffEveryTriangleIsReported)
{
    BentPart bp;
    AddCutStrip(bp.frameSet->GetFrame(0));
    KRDisplayCutPlane* pEmpty = new KRDisplayCutPlane;
    // Becomes plane 1 and has no extraction result, so there is no triangle to fall back on.
    bp.frameSet->GetFrame(0)->GetCutPlaneList()->Add(pEmpty);
    KRSurfacePathQuery query(bp.frameSet.p(), 0, 2, {});
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    struct Case { int plane; int part; int element; };
    // Off the strip: the first triangle of the second pass; no triangles: -1.
    for (const Case& c : {Case{0, 0, 0}, Case{1, -1, -1}})
    {
        KRSelectItem select;
        query.populateSelectItemFromExtractedFeatureHitItem(0, Hit(KR_CUTPLANE, {5, 5, 0}, 5, -1, c.plane), &select);
        ASSERT_FALSE(log.messages().empty());
        EXPECT_EQ("Could not find item inside cut, iso or isovol", log.messages().back());
        // Both cases log the same message, yet plane 0 still yields part 0 and triangle 0. A valid
        // index in the selection therefore does not prove that the point lay on the surface.
        EXPECT_EQ(c.part, select.part.iIdx) << c.plane;
        EXPECT_EQ(c.element, select.element.iIdx) << c.plane;
    }
}

} // namespace
