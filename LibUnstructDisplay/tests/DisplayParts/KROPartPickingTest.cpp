#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlDrawableGeo.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"

#include <gtest/gtest.h>

#include <vector>

using krtest::ExpectAssert;

namespace {

zvl::Array<unsigned int>* PartPickUInts(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

KRVizDataVertices::VertexArray* PartPickVertices(const std::vector<KRVector>& points)
{
    KRVizDataVertices::VertexArray* pArray = new KRVizDataVertices::VertexArray(points.size());
    for (size_t i = 0; i < points.size(); ++i) (*pArray)[i] = KRZvlConvertApi::toVec3f(points[i]);
    return pArray;
}

// A ray straight down onto the xy plane from z = 5.
zvl::Ray PartPickDownRay(double x, double y)
{
    return zvl::Ray(zvl::Vec3d(x, y, 5.0), zvl::Vec3d(0.0, 0.0, -1.0));
}

// One part in one frame. Nodes: the unit square n0..n3 in z = 0, n4 (0, .5, 1)
// and n5 (1, .5, 1) above its middle, n6 (.25, .75, .5). Polygons: triangle
// 0 (n0 n1 n2) of element 0, triangle 1 (n0 n2 n3) of element 1, segment 2
// (n4 n5) of beam element 2, point 3 (n6) of point element 3. Node ids are
// 100 + index, element ids 200 + index.
struct PartPickFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes = new KRNodes(true, false);
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    const KRPartInstanceID id = KRPartInstanceID(1, 7, 3, 11);
    const std::vector<KRVector> positions = {{0, 0, 0},   {1, 0, 0}, {1, 1, 0},         {0, 1, 0},
                                             {0, .5, 1}, {1, .5, 1}, {.25, .75, .5}};

    // With the shader flag the frame set may animate mode shapes on the GPU
    // (set before the frames: configuring drops them).
    explicit PartPickFixture(bool bShaderAnimation = false)
    {
        if (bShaderAnimation)
        {
            zvl::OpenGLCapabilities shader;
            shader.setSupportsShaderBasedPipeline(true);
            frameSet->ConfigureRenderingCapabilities(shader);
            frameSet->GetGenerator()->SetNumModeShapeFrames(4);
        }
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetID(id);
        pPart->SetPartIndex(0);

        EXPECT_TRUE(nodes->SetNumNodes(7));
        for (int i = 0; i < 7; ++i)
        {
            nodes->Set(i, positions[size_t(i)]);
            nodes->SetID(i, 100 + i);
        }
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {4, 5};
        const int aiPoint[] = {6};
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, 200, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, 201, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, 202, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_POINTS, aiPoint, 1, 203, -1));
        dataPart->SetElements(pElements);
        dataPart->SetID(id.iID);
        pPart->SetDataPart(dataPart.p());

        ifs->setTriangleIndices(PartPickUInts({0, 1, 2, 0, 2, 3}), 3);
        ifs->trianglesVertexOrigIndices = PartPickUInts({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = PartPickUInts({0, 1});
        ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(2);
        (*ifs->trianglesSourceElementSurfaceLocalIndices)[0] = 0;
        (*ifs->trianglesSourceElementSurfaceLocalIndices)[1] = 0;
        ifs->linesIndices = PartPickUInts({0, 1});
        ifs->linesVertexOrigIndices = PartPickUInts({4, 5});
        ifs->linesSourceElementIndices = PartPickUInts({2});
        ifs->pointsIndices = PartPickUInts({0});
        ifs->pointsVertexOrigIndices = PartPickUInts({6});
        ifs->pointsSourceElementIndices = PartPickUInts({3});
        pPart->SetVizDataIFS(ifs.p());

        vertices->setTrianglesVertexArray(PartPickVertices({positions[0], positions[1], positions[2], positions[3]}));
        vertices->linesVertexArray = PartPickVertices({positions[4], positions[5]});
        vertices->pointsVertexArray = PartPickVertices({positions[6]});
        pPart->SetVizDataVertices(vertices.p());
        SetBox(KRVector(0, 0, 0), KRVector(1, 1, 1));
        // Source primitives unless a test asks for render parts.
        Attributes().SetDrawStyle(KR_DRAWSTYLE_LINES);
    }
    KRPartAttributes& Attributes() { return pPart->GetPartAttributes()->GetPartAttributes(); }
    void SetBox(const KRVector& min, const KRVector& max)
    {
        KRBox box;
        box.Reset();
        box.Add(min);
        box.Add(max);
        box.SetDirty(false);
        pPart->SetBoundingBox(box);
    }
    // Every item as (polygon, element, node, edge, distance).
    struct Row
    {
        int iPolygon, iElement, iNode, iEdge;
        double fDistance;
        bool operator==(const Row& o) const
        {
            return iPolygon == o.iPolygon && iElement == o.iElement && iNode == o.iNode && iEdge == o.iEdge &&
                   fDistance == o.fDistance;
        }
    };
    static std::vector<Row> Rows(const KRPickResult& result)
    {
        std::vector<Row> rows;
        for (int i = 0; i < result.GetNumItems(); ++i)
        {
            const KRPickItem* p = result.GetItem(i);
            rows.push_back({p->iPolygonIdx, p->element.iIdx, p->node.iIdx, p->iPolygonEdgeIdx, p->fDistance});
        }
        return rows;
    }
};

std::ostream& operator<<(std::ostream& os, const PartPickFixture::Row& r)
{
    return os << "{" << r.iPolygon << " " << r.iElement << " " << r.iNode << " " << r.iEdge << " " << r.fDistance
              << "}";
}

// A drawable over the given vertices with one indexed set.
zvl::ref<zvl::Part> PartPickRenderPart(const std::vector<KRVector>& points, zvl::PrimitiveType type,
                                   const std::vector<unsigned int>& indices)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(PartPickVertices(points));
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(type);
    set->setIndices(PartPickUInts(indices));
    geo->addPrimitiveSet(set.p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    return part;
}

} // namespace

// Source primitives in both hit modes. Ray (.5, .5) meets the segment at
// distance 4 and both triangles on their shared edge at 5; ray (.25, .75)
// meets the point at 4.5 and triangle 1.
TEST(PartPicking, SourcePrimitivesNearestFirstAndEqualHitsInPrimitiveOrder)
{
    PartPickFixture f;
    using Row = PartPickFixture::Row;
    struct Case
    {
        const char* name;
        double x, y;
        bool bMultiple;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        // Closing edge n2-n0 of triangle 0 is nearest to (.75, .25)? No:
        // edges n0-n1 and n1-n2 lie .25 away, the diagonal .35; n0-n1 is
        // the first strictly nearer than the closing edge.
        {"triangle only", .75, .25, false, {{0, 0, 1, 0, 5.0}}},
        {"segment before two equal triangles", .5, .5, true,
         {{2, 2, 4, 6, 4.0}, {0, 0, 0, 2, 5.0}, {1, 1, 0, 3, 5.0}}},
        {"single hit keeps the segment", .5, .5, false, {{2, 2, 4, 6, 4.0}}},
        {"point hit sets no edge", .25, .75, true, {{3, 3, 6, -1, 4.5}, {1, 1, 3, 5, 5.0}}},
        {"single hit keeps the point", .25, .75, false, {{3, 3, 6, -1, 4.5}}},
        {"miss inside the box", 2.0, 2.0, true, {}},
    };
    for (const Case& c : cases)
    {
        KRPickResult result;
        EXPECT_EQ(!c.rows.empty(), f.pPart->Pick(PartPickDownRay(c.x, c.y), &result, c.bMultiple)) << c.name;
        EXPECT_EQ(c.rows, PartPickFixture::Rows(result)) << c.name;
    }
}

TEST(PartPicking, ItemsCarryPartIdentityIdsAndElementSubIndices)
{
    PartPickFixture f;
    KRPickResult result;
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false));
    ASSERT_EQ(1, result.GetNumItems());
    const KRPickItem& item = *result.GetItem(0);
    EXPECT_EQ(0, item.ubPartType);
    EXPECT_EQ(KRIndexID(0, 11), item.part);
    EXPECT_EQ(3, item.iGeometryID);
    EXPECT_EQ(7, item.iFEMModelID);
    EXPECT_EQ(200, item.element.iID);
    EXPECT_EQ(101, item.node.iID);
    EXPECT_EQ(1, item.ubElementNode);
    const KRDataFEMElements* pElements = f.dataPart->GetElements();
    ASSERT_GT(pElements->GetNumElementSurfaces(0), 0) << "a shell triangle has a face";
    EXPECT_EQ(0, item.ubElementFace);
    KRIntArray aiFace;
    ASSERT_TRUE(pElements->GetElementSurface(0, 0, &aiFace));
    ASSERT_EQ(3, aiFace.GetNumItems());
    EXPECT_EQ(1, aiFace[1]);
    EXPECT_EQ(1, item.ubElementFaceNode);
    EXPECT_EQ(KRVector(.75, .25, 0), item.intersectionPoint);
    EXPECT_EQ(KRVector(0, 0, 1), item.intersectionNormal);

    // Segment and point hits: zero normal, no face (beams and points have none).
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.5, .5), &result, false));
    EXPECT_EQ(KRVector(0, 0, 0), result.GetItem(0)->intersectionNormal);
    EXPECT_EQ(202, result.GetItem(0)->element.iID);
    EXPECT_EQ(0, result.GetItem(0)->ubElementNode);
    EXPECT_EQ(255, result.GetItem(0)->ubElementFace);
    EXPECT_EQ(104, result.GetItem(0)->node.iID);
}

// Single-precision distance: a hit at 1/3 stores float(1/3) widened.
TEST(PartPicking, SourceDistancesAreRoundedToSinglePrecision)
{
    PartPickFixture f;
    KRPickResult result;
    const zvl::Ray ray(zvl::Vec3d(.75, .25, 1.0 / 3.0), zvl::Vec3d(0, 0, -1));
    ASSERT_TRUE(f.pPart->Pick(ray, &result, false));
    EXPECT_EQ(double(float(1.0 / 3.0)), result.GetItem(0)->fDistance);
    EXPECT_NE(1.0 / 3.0, result.GetItem(0)->fDistance);
}

TEST(PartPicking, SkippedPartsLeaveAnEmptiedResult)
{
    struct Case
    {
        const char* name;
        void (*setUp)(PartPickFixture&);
    };
    const Case cases[] = {
        {"invisible", [](PartPickFixture& f) { f.Attributes().SetVisible(false); }},
        {"not intersectable", [](PartPickFixture& f) { f.Attributes().SetIntersectable(false); }},
        {"no index data", [](PartPickFixture& f) { f.pPart->SetVizDataIFS(nullptr); }},
        {"invalid box",
         [](PartPickFixture& f) {
             KRBox reset;
             reset.Reset();
             reset.SetDirty(false);
             f.pPart->SetBoundingBox(reset);
         }},
        {"box beside the ray", [](PartPickFixture& f) { f.SetBox(KRVector(0, 0, 0), KRVector(.4, .4, 1)); }},
    };
    for (const Case& c : cases)
    {
        PartPickFixture f;
        c.setUp(f);
        KRPickResult result;
        KRPickItem stale;
        result.Add(stale);
        EXPECT_FALSE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, true)) << c.name;
        EXPECT_EQ(0, result.GetNumItems()) << c.name;
    }
}

// A segment lying on the box's face: a ray passing just beside it misses the
// box but not the widened box.
TEST(PartPicking, PointLineDataWidensTheBoxOfAThinPart)
{
    PartPickFixture f;
    f.pPart->SetVizDataIFS(nullptr);
    zvl::ref<KRVizDataIFS> lineOnly = new KRVizDataIFS;
    lineOnly->linesIndices = PartPickUInts({0, 1});
    lineOnly->linesVertexOrigIndices = PartPickUInts({0, 1});
    lineOnly->linesSourceElementIndices = PartPickUInts({2});
    f.pPart->SetVizDataIFS(lineOnly.p());
    zvl::ref<KRVizDataVertices> lineVertices = new KRVizDataVertices;
    lineVertices->linesVertexArray = PartPickVertices({KRVector(0, 0, 0), KRVector(1, 0, 0)});
    f.pPart->SetVizDataVertices(lineVertices.p());
    f.SetBox(KRVector(0, 0, 0), KRVector(1, 0, 0));

    zvl::Ray ray = PartPickDownRay(.5, .0005);
    KRPickResult result;
    EXPECT_TRUE(f.pPart->Pick(ray, &result, false));
    ASSERT_EQ(1, result.GetNumItems());
    EXPECT_EQ(0, result.GetItem(0)->iPolygonIdx) << "the only segment, no triangles before it";
    EXPECT_EQ(0, result.GetItem(0)->iPolygonEdgeIdx);
    ray.setPickTolerance(0.0);
    EXPECT_FALSE(f.pPart->Pick(ray, &result, false)) << "no point/line data: the box culls";
}

TEST(PartPicking, TransformedPartReportsWorldPointsAndNormals)
{
    PartPickFixture f;
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(10, 0, 0);
    m.RotateAxisAngle(1, 0, 0, 90.0);
    f.pPart->SetPartTransformationMatrix(&m);
    const zvl::Mat4d M = KRZvlConvertApi::toMat4d(m);
    const zvl::Ray worldRay = PartPickDownRay(.75, .25).getTransformed(M);
    KRPickResult result;
    ASSERT_TRUE(f.pPart->Pick(worldRay, &result, false));
    ASSERT_EQ(1, result.GetNumItems());
    KRVector expectedPoint(.75, .25, 0);
    expectedPoint.TransformPoint(m);
    KRVector expectedNormal(0, 0, 1);
    expectedNormal.TransformVector(m);
    const KRPickItem& item = *result.GetItem(0);
    EXPECT_NEAR(0.0, (item.intersectionPoint - expectedPoint).L2Norm(), 1e-9);
    EXPECT_NEAR(0.0, (item.intersectionNormal - expectedNormal).L2Norm(), 1e-9);
    EXPECT_GT((expectedNormal - KRVector(0, 0, 1)).L2Norm(), 0.5) << "the matrix must turn the normal";
    EXPECT_EQ(1, item.node.iIdx);
    EXPECT_NEAR(5.0, item.fDistance, 1e-6);
    EXPECT_FALSE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false)) << "the untransformed ray misses";
}

// Render parts: draw style surface without optimisation picks only the
// triangles, lines and points parts (here lifted to z = 1, so their hits
// are told apart from the source's at z = 0); any other draw style, or
// optimisation, picks the source.
TEST(PartPicking, RenderPartsOnlyForSurfaceWithoutOptimisation)
{
    PartPickFixture f;
    const std::vector<KRVector> lifted = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    KRVizPartBundle& bundle = f.pPart->GetVizPartBundle();
    bundle.addPart(PartPickRenderPart({{5, 0, 1}, {5, 1, 1}}, zvl::PT_LINES, {0, 1}).p(), KRVizPartBundle::MESH);
    bundle.addPart(new zvl::Part, KRVizPartBundle::TRIANGLES);  // a null drawable
    bundle.addPart(PartPickRenderPart(lifted, zvl::PT_TRIANGLES, {0, 1, 2, 0, 2, 3}).p(), KRVizPartBundle::TRIANGLES);
    bundle.addPart(PartPickRenderPart({{.2, .5, 2}, {.8, .5, 2}}, zvl::PT_LINES, {0, 1}).p(), KRVizPartBundle::LINES);
    bundle.addPart(PartPickRenderPart({{.75, .25, 3}}, zvl::PT_POINTS, {0}).p(), KRVizPartBundle::POINTS);
    f.Attributes().SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    f.SetBox(KRVector(0, 0, 0), KRVector(6, 1, 3));

    using Row = PartPickFixture::Row;
    KRPickResult result;
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, true));
    // Point part offset by 2 triangles and 1 segment; render distances in double.
    EXPECT_EQ((std::vector<Row>{{3, 3, 6, -1, 2.0}, {0, 0, 1, 0, 4.0}}), PartPickFixture::Rows(result));
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.5, .5), &result, true));
    EXPECT_EQ((std::vector<Row>{{2, 2, 4, 6, 3.0}, {0, 0, 0, 2, 4.0}, {1, 1, 0, 3, 4.0}}), PartPickFixture::Rows(result));
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.5, .5), &result, false));
    EXPECT_EQ((std::vector<Row>{{2, 2, 4, 6, 3.0}}), PartPickFixture::Rows(result));
    EXPECT_FALSE(f.pPart->Pick(PartPickDownRay(5, .5), &result, true)) << "the mesh part is never picked";

    f.Attributes().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES);
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false));
    EXPECT_EQ(5.0, result.GetItem(0)->fDistance) << "other draw styles pick the source";
    f.Attributes().SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    f.frameSet->SetOptimizeZvlParts(true);
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false));
    EXPECT_EQ(5.0, result.GetItem(0)->fDistance) << "optimised render parts: the source";
}

TEST(PartPicking, NullDrawableIsNoHit)
{
    PartPickFixture f;
    KRPickResult result;
    EXPECT_FALSE(f.pPart->PickDrawableGeo(PartPickDownRay(.5, .5), nullptr, KRVizPartBundle::TRIANGLES, &result, true));
    EXPECT_EQ(0, result.GetNumItems());
}

// Shader-based mode-shape animation: the vertex data holds the displaced
// square at z = 2, the undisplaced copy at z = 0; at factor .5 the square is
// hit at z = 1, and nearest nodes are judged on the half-displaced nodes.
TEST(PartPicking, ModeShapeGeometryAtTheFramesFactor)
{
    PartPickFixture f(true);
    ASSERT_TRUE(f.frameSet->GetShaderBasedModeShapeAnimationActive());
    f.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    f.pFrame->SetModeShapeInterpolationFactor(0.5f);

    // Displaced nodes: the square lifted to z = 2 with n1 pulled out to x = 3.
    std::vector<KRVector> displaced = f.positions;
    for (int i = 0; i < 4; ++i) displaced[size_t(i)].z = 2;
    displaced[1].x = 3;
    zvl::ref<KRNodes> displacedNodes = new KRNodes(false, false);
    ASSERT_TRUE(displacedNodes->SetNumNodes(7));
    for (int i = 0; i < 7; ++i) displacedNodes->Set(i, displaced[size_t(i)]);
    zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
    data->SetNodes(displacedNodes.p(), true);
    zvl::ref<KRPartDisplacements> holder = new KRPartDisplacements;
    holder->SetDataPart(data.p());
    f.pPart->SetDisplacements(holder.p());
    f.Attributes().SetDisplacements(true);
    f.vertices->undisplacedTrianglesVertexArray = PartPickVertices({f.positions[0], f.positions[1], f.positions[2], f.positions[3]});
    f.vertices->setTrianglesVertexArray(PartPickVertices({displaced[0], displaced[1], displaced[2], displaced[3]}));
    f.vertices->undisplacedLinesVertexArray = PartPickVertices({f.positions[4], f.positions[5]});
    f.vertices->undisplacedPointsVertexArray = PartPickVertices({f.positions[6]});
    // A box the ray misses: shader-animated parts are not culled by it.
    f.SetBox(KRVector(50, 50, 50), KRVector(51, 51, 51));

    KRPickResult result;
    // Half-displaced triangle 0: (0,0,1) (2,0,1) (1,1,1). At (1.4, .3) the
    // nearest node there is n1 (at (2,0)); among the displaced nodes it would
    // be n2 (n1 sits at (3,0)), among the undeformed ones n2 too.
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(1.4, .3), &result, false));
    ASSERT_EQ(1, result.GetNumItems());
    EXPECT_EQ(0, result.GetItem(0)->iPolygonIdx);
    EXPECT_NEAR(1.0, result.GetItem(0)->intersectionPoint.z, 1e-6);
    EXPECT_EQ(double(float(4.0)), result.GetItem(0)->fDistance);
    EXPECT_EQ(1, result.GetItem(0)->node.iIdx);

    f.pFrame->SetModeShapeInterpolationFactor(1.0f);
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(1.4, .3), &result, false));
    EXPECT_NEAR(2.0, result.GetItem(0)->intersectionPoint.z, 1e-6);
    EXPECT_EQ(2, result.GetItem(0)->node.iIdx);
}

// Nearest node and edge over each polygon kind on the undeformed nodes.
TEST(PartPicking, ClosestNodeAndEdgeTable)
{
    PartPickFixture f;
    struct Case
    {
        int iPolygon;
        KRVector point;
        int iNode, iEdge;
    };
    const Case cases[] = {
        {0, {.8, .1, 0}, 1, 0},     // n0-n1 (.1) beats the closing diagonal
        {0, {.6, .55, 0}, 2, 2},    // nearest the diagonal: the closing edge
        {0, {.5, .5, 0}, 0, 2},     // n0 and n2 equally near: the first wins
        {1, {.1, .9, 0}, 3, 4},     // triangle 1 owns edges 3..5
        {2, {.9, .5, 1}, 5, 6},     // the segment's edge 3 x 2 + 0
        {3, {.3, .7, .5}, 6, -1},   // a point has no edge
        {4, {0, 0, 0}, -1, -1},     // no such polygon: nothing written
    };
    for (const Case& c : cases)
    {
        int iNode = -1, iEdge = -1;
        f.pPart->FindClosestNodeAndEdge(c.iPolygon, c.point, &iNode, &iEdge);
        EXPECT_EQ(c.iNode, iNode) << c.iPolygon;
        EXPECT_EQ(c.iEdge, iEdge) << c.iPolygon;
    }
}

// Corners come from shared index data: one naming no node writes nothing
// rather than reading past the nodes.
TEST(PartPicking, ClosestNodeSkipsPolygonsWithCornersOutsideTheNodes)
{
    PartPickFixture f;
    f.ifs->trianglesVertexOrigIndices = PartPickUInts({0, 1, 2, 70});
    int iNode = -1, iEdge = -1;
    f.pPart->FindClosestNodeAndEdge(1, KRVector(0, 0, 0), &iNode, &iEdge);
    EXPECT_EQ(-1, iNode);
    EXPECT_EQ(-1, iEdge);
}

// Expanded elements are not culled by the cached box and are not picked
// themselves: the source primitives still answer.
TEST(PartPicking, ExpandedPartIsNotCulledByItsBox)
{
    PartPickFixture f;
    f.dataPart->GetElements()->SetExpansionManager(new KRElementExpansionManager(false, 0));
    f.SetBox(KRVector(50, 50, 50), KRVector(51, 51, 51));
    KRPickResult result;
    f.Attributes().SetExpandElements(false);
    EXPECT_FALSE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false)) << "not expanded: culled";
    f.Attributes().SetExpandElements(true);
    EXPECT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false));
    EXPECT_EQ(1, result.GetNumItems());
    EXPECT_FALSE(f.pPart->PickExpandedElements(PartPickDownRay(.75, .25), &result));
}

TEST(PartPicking, AssertionMessages)
{
    PartPickFixture f;
    KRPickResult result;
    f.pPart->SetVizDataVertices(nullptr);
    ExpectAssert([&] { f.pPart->DoPickSourceTriangles(PartPickDownRay(.5, .5), &result, true); },
                 "m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull()");
    ExpectAssert([&] { f.pPart->DoPickSourceLines(PartPickDownRay(.5, .5), &result, true); },
                 "m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull()");
    ExpectAssert([&] { f.pPart->DoPickSourcePoints(PartPickDownRay(.5, .5), &result, true); },
                 "m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull()");
    ExpectAssert([&] { f.pPart->PickShaderBasedModeShapePart(PartPickDownRay(.5, .5), &result, true); },
                 "m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull()");
    f.pPart->SetVizDataIFS(nullptr);
    ExpectAssert([&] { f.pPart->DoPickZvlParts(PartPickDownRay(.5, .5), &result, true); }, "m_pVizDataIFS.notNull()");
    int iElement = -1, iSurface = -1;
    ExpectAssert([&] { f.pPart->FindElementFromPoint(KRVector(), nullptr, &iSurface, 0.0, nullptr, false); },
                 "piElementIndex");
    ExpectAssert([&] { f.pPart->FindElementFromPoint(KRVector(), &iElement, nullptr, 0.0, nullptr, false); },
                 "piSurfaceIndex");
    f.pPart->SetDataPart(nullptr);
    ExpectAssert([&] { f.pPart->FindElementFromPoint(KRVector(), &iElement, &iSurface, 0.0, nullptr, false); },
                 "m_pDataPart");
}

// A hexahedron over the unit cube, its search tree built on the undeformed
// nodes; the part shows the cube moved by 5 in x.
TEST(PartPicking, FindElementFromPointWithAndWithoutTheSearchTree)
{
    PartPickFixture f;
    zvl::ref<KRNodes> cube = new KRNodes(false, false);
    ASSERT_TRUE(cube->SetNumNodes(8));
    const KRVector corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) cube->Set(i, corners[i]);
    zvl::ref<KRDataFEMPart> hexPart = new KRDataFEMPart;
    KRDataFEMElements* pElements = new KRDataFEMElements;
    const int aiHex[] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(pElements->AddElement(KRFEM_HEXAHEDRONS, aiHex, 8, 9, -1));
    hexPart->SetElements(pElements);
    hexPart->SetNodes(cube.p());
    f.pPart->SetDataPart(hexPart.p());
    f.pPart->SetNodes(cube.p());

    int iElement = -1, iSurface = -7;
    double fDistance = -1.0;
    EXPECT_TRUE(f.pPart->FindElementFromPoint(KRVector(.5, .5, .5), &iElement, &iSurface, 1e-6, &fDistance, true))
        << "no tree yet: the elements answer";
    EXPECT_EQ(0, iElement);
    ASSERT_TRUE(hexPart->CreateSearchTree(cube.p()));

    // Translated part: the world point comes into part space first.
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(10, 0, 0);
    f.pPart->SetPartTransformationMatrix(&m);
    iElement = -1;
    EXPECT_TRUE(f.pPart->FindElementFromPoint(KRVector(10.5, .5, .5), &iElement, &iSurface, 1e-6, &fDistance, true));
    EXPECT_EQ(0, iElement);
    EXPECT_EQ(-1, iSurface);
    EXPECT_FALSE(f.pPart->FindElementFromPoint(KRVector(.5, .5, .5), &iElement, &iSurface, 1e-6, &fDistance, true));
    f.pPart->SetPartTransformationMatrix(nullptr);

    // Show the cube displaced by 5 in x: the tree (undeformed) finds the
    // element, the inside test on the shown nodes says outside; true all
    // the same. Without the tree the shown nodes decide: false.
    zvl::ref<KRNodes> moved = new KRNodes(false, false);
    ASSERT_TRUE(moved->SetNumNodes(8));
    for (int i = 0; i < 8; ++i) moved->Set(i, corners[i] + KRVector(5, 0, 0));
    zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
    data->SetNodes(moved.p(), true);
    zvl::ref<KRPartDisplacements> holder = new KRPartDisplacements;
    holder->SetDataPart(data.p());
    f.pPart->SetDisplacements(holder.p());
    f.Attributes().SetDisplacements(true);
    iElement = -1;
    iSurface = -7;
    EXPECT_TRUE(f.pPart->FindElementFromPoint(KRVector(.5, .5, .5), &iElement, &iSurface, 1e-6, &fDistance, true));
    EXPECT_EQ(0, iElement);
    EXPECT_GE(iSurface, 0) << "the inside test names the face the point lies outside of";
    EXPECT_GT(fDistance, 0.0);
    EXPECT_FALSE(f.pPart->FindElementFromPoint(KRVector(.5, .5, .5), &iElement, &iSurface, 1e-6, &fDistance, false));
}

// The source element comes from shared index data: one past the elements
// keeps its index but gets no id and no sub-indices.
TEST(PartPicking, SourceElementOutsideTheElementsGetsNoId)
{
    PartPickFixture f;
    f.ifs->trianglesSourceElementIndices = PartPickUInts({99, 1});
    KRPickResult result;
    ASSERT_TRUE(f.pPart->Pick(PartPickDownRay(.75, .25), &result, false));
    EXPECT_EQ(99, result.GetItem(0)->element.iIdx);
    EXPECT_EQ(-1, result.GetItem(0)->element.iID);
    EXPECT_EQ(255, result.GetItem(0)->ubElementNode);
    EXPECT_EQ(101, result.GetItem(0)->node.iID);
}
