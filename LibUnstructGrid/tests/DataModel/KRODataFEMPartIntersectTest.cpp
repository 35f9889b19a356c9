#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROIsecSurfBuffer.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Algorithms/KROSurfaceIntersector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using krtest::ElementSpec;
using krtest::ExpectAssert;
using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

// A part over a block and nodes at the given positions, the nodes' box
// computed.
PartRef IntersectMakePart(KRDataFEMElements* pBlock, const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = krtest::MakeNodes(positions);
    pNodes->ComputeBoundingBox();
    return PartRef(krtest::MakePart(1, pBlock, pNodes));
}

std::vector<KRVector> GridPositions(const HexGrid& grid)
{
    std::vector<KRVector> positions;
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                positions.emplace_back(i, j, k);
    return positions;
}

KRCutPlaneParameters Plane(const KRVector& pos, const KRVector& normal)
{
    KRCutPlaneParameters params;
    params.SetPos(pos);
    params.SetNormal(normal);
    return params;
}

ResultPtr Cut(const KRDataFEMPart& part, const KRCutPlaneParameters& params, const KRRealArray* pafScalars = nullptr,
              KRFEMResultMappingType scalarMapping = KRFEM_RESMAPPING_NODES, const unsigned char* pubFlags = nullptr)
{
    return ResultPtr(part.ComputeCutPlane(params, scalarMapping, KRFEM_RESMAPPING_NODES, *part.GetNodes(), pubFlags,
                                          pafScalars, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
}

size_t NumTriangles(const KRFeatureExtractionResult& result)
{
    return result.trianglesIndices.notNull() ? result.trianglesIndices->size() / 3 : 0;
}

KRVector VertexAt(const KRFeatureExtractionResult& result, unsigned int v)
{
    const zvl::Vec3f& p = result.vertexArray->get(v);
    return KRVector(p.x(), p.y(), p.z());
}

KRVector TriangleNormal(const KRFeatureExtractionResult& result, size_t t)
{
    const KRVector a = VertexAt(result, result.trianglesIndices->get(3 * t));
    const KRVector b = VertexAt(result, result.trianglesIndices->get(3 * t + 1));
    const KRVector c = VertexAt(result, result.trianglesIndices->get(3 * t + 2));
    return (b - a) ^ (c - a);
}

double Area(const KRFeatureExtractionResult& result)
{
    double fArea = 0;
    for (size_t t = 0; t < NumTriangles(result); ++t)
        fArea += 0.5 * TriangleNormal(result, t).Length();
    return fArea;
}

// Triangle edges (as vertex pairs) used by exactly one triangle: the rim of
// the surface, plus every crack.
std::vector<std::pair<unsigned, unsigned>> OpenEdges(const KRFeatureExtractionResult& result)
{
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (size_t t = 0; t < NumTriangles(result); ++t)
        for (int k = 0; k < 3; ++k)
        {
            unsigned a = result.trianglesIndices->get(3 * t + k);
            unsigned b = result.trianglesIndices->get(3 * t + (k + 1) % 3);
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::pair<unsigned, unsigned>> open;
    for (const auto& entry : uses)
        if (entry.second == 1)
            open.push_back(entry.first);
    return open;
}

std::vector<double> Values(const KRRealArray* pValues)
{
    return pValues ? std::vector<double>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<double>();
}

TEST(KRDataFEMPartIntersect, PlaneThroughHexahedraGivesOrientedQuadsWithSharedVertices)
{
    const HexGrid grid{2, 2, 2};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    ResultPtr pResult = Cut(*part, Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1)));
    ASSERT_TRUE(pResult);
    EXPECT_EQ(8u, NumTriangles(*pResult)) << "a quadrilateral per element of the lower layer";
    EXPECT_EQ(9u, pResult->vertexArray->size()) << "shared edges give one vertex each";
    EXPECT_EQ(1, pResult->partInstanceID.iID);
    EXPECT_EQ(-1, pResult->partInstanceID.iStateID);
    for (size_t t = 0; t < NumTriangles(*pResult); ++t)
    {
        EXPECT_GT(TriangleNormal(*pResult, t).z, 0.0) << "faces along the plane normal";
        EXPECT_EQ(static_cast<unsigned>(t / 2), pResult->trianglesSourceElementIndices->get(t));
    }
    EXPECT_DOUBLE_EQ(4.0, Area(*pResult));
    EXPECT_EQ(8u, OpenEdges(*pResult).size());

    // The normal the other way round turns every triangle.
    ResultPtr pFlipped = Cut(*part, Plane(KRVector(0, 0, 0.5), KRVector(0, 0, -1)));
    ASSERT_TRUE(pFlipped);
    for (size_t t = 0; t < NumTriangles(*pFlipped); ++t)
        EXPECT_LT(TriangleNormal(*pFlipped, t).z, 0.0);
}

TEST(KRDataFEMPartIntersect, MidEdgeCrossingsMergeWhicheverWayTheElementsRunTheEdge)
{
    // Mended: the merge key was the nearer edge end, taken in each element's
    // own edge order, so a crossing exactly halfway along an edge that two
    // elements run in opposite directions got two keys and the surface
    // cracked there. The second cube lists its top face first.
    const HexGrid grid{2, 1, 1};
    std::vector<int> second = grid.Cell(1, 0, 0);
    std::rotate(second.begin(), second.begin() + 4, second.end());
    PartRef part = IntersectMakePart(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, grid.Cell(0, 0, 0)},
                                                    {KRFEM_HEXAHEDRONS, second}}),
                            GridPositions(grid));
    ResultPtr pResult = Cut(*part, Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1)));
    ASSERT_TRUE(pResult);
    EXPECT_EQ(4u, NumTriangles(*pResult));
    EXPECT_EQ(6u, pResult->vertexArray->size());
    EXPECT_EQ(6u, OpenEdges(*pResult).size()) << "no crack along the shared face";
}

TEST(KRDataFEMPartIntersect, ObliqueCutOfAJitteredGridIsClosedAndHasTheSectionArea)
{
    // The plane crosses only the side walls of a tall box, so the section is
    // the box's footprint scaled by |n| / |n.z|.
    const HexGrid grid{6, 5, 8};
    std::vector<KRVector> positions = GridPositions(grid);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    for (KRVector& p : positions)
        if (p.x > 0 && p.x < grid.nx && p.y > 0 && p.y < grid.ny && p.z > 0 && p.z < grid.nz)
            p = p + KRVector(jitter(rng), jitter(rng), jitter(rng));
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), positions);
    const KRVector normal(0.2, -0.1, 1.0);
    ResultPtr pResult = Cut(*part, Plane(KRVector(3, 2.5, 4), normal));
    ASSERT_TRUE(pResult);
    EXPECT_NEAR(grid.nx * grid.ny * normal.Length() / normal.z, Area(*pResult), 1e-4);
    for (size_t v = 0; v < pResult->vertexArray->size(); ++v)
        EXPECT_NEAR(0.0, (VertexAt(*pResult, static_cast<unsigned>(v)) - KRVector(3, 2.5, 4)) * normal, 1e-5);
    for (const auto& edge : OpenEdges(*pResult))
    {
        const KRVector a = VertexAt(*pResult, edge.first);
        const KRVector b = VertexAt(*pResult, edge.second);
        const bool bOnWall = (std::fabs(a.x) < 1e-5 && std::fabs(b.x) < 1e-5) ||
                             (std::fabs(a.x - grid.nx) < 1e-5 && std::fabs(b.x - grid.nx) < 1e-5) ||
                             (std::fabs(a.y) < 1e-5 && std::fabs(b.y) < 1e-5) ||
                             (std::fabs(a.y - grid.ny) < 1e-5 && std::fabs(b.y - grid.ny) < 1e-5);
        EXPECT_TRUE(bOnWall) << "open edge inside the box: a crack";
    }
}

TEST(KRDataFEMPartIntersect, ElementValuesLieTrianglesFirstThenLines)
{
    // A cube and a quadrilateral shell beside it, cut by x = 0.5 and
    // x = 1.5: the cube gives a quadrilateral (two triangles), the shell a
    // line. Element values: one per triangle, then one per line.
    PartRef part = IntersectMakePart(krtest::MakeMixedBlock({{KRFEM_QUADS, {8, 9, 10, 11}},
                                                    {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}),
                            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                             {0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}});
    KRRealArray values;
    values.AddGrow(7);
    values.AddGrow(3);
    ResultPtr pResult = Cut(*part, Plane(KRVector(0.5, 0, 0), KRVector(1, 0, 0)), &values, KRFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(pResult);
    EXPECT_EQ(2u, NumTriangles(*pResult));
    ASSERT_TRUE(pResult->linesIndices.notNull());
    EXPECT_EQ(2u, pResult->linesIndices->size());
    EXPECT_EQ(0u, pResult->linesSourceElementIndices->get(0));
    EXPECT_EQ((std::vector<double>{3, 3, 7}), Values(pResult->pDataScl->GetResults()));
    EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, pResult->pDataScl->GetResultMapping());
    // The cut averages element values onto the vertices.
    ASSERT_NE(nullptr, pResult->pDataScl->GetNodeAverageResults());
    EXPECT_EQ(static_cast<int>(pResult->vertexArray->size()), pResult->pDataScl->GetNumNodeAverageResults());
}

TEST(KRDataFEMPartIntersect, ShellsGiveLinesAndNodeValuesFollowTheVertices)
{
    const HexGrid grid{3, 1, 0};
    std::vector<ElementSpec> quads;
    for (int i = 0; i < 3; ++i)
        quads.push_back({KRFEM_QUADS, {grid.Node(i, 0, 0), grid.Node(i + 1, 0, 0), grid.Node(i + 1, 1, 0),
                                       grid.Node(i, 1, 0)}});
    PartRef part = IntersectMakePart(krtest::MakeMixedBlock(quads), GridPositions(grid));
    KRRealArray values;
    for (int n = 0; n < part->GetNumNodes(); ++n)
        values.AddGrow(10.0 * n);
    ResultPtr pResult = Cut(*part, Plane(KRVector(0, 0.25, 0), KRVector(0, 1, 0)), &values);
    ASSERT_TRUE(pResult);
    EXPECT_TRUE(pResult->trianglesIndices.isNull());
    ASSERT_TRUE(pResult->linesIndices.notNull());
    EXPECT_EQ(6u, pResult->linesIndices->size());
    EXPECT_EQ(4u, pResult->vertexArray->size());
    // Per node: one value per vertex, interpolated along the edge.
    const std::vector<double> scalars = Values(pResult->pDataScl->GetResults());
    ASSERT_EQ(4u, scalars.size());
    for (size_t v = 0; v < 4; ++v)
    {
        const double x = VertexAt(*pResult, static_cast<unsigned>(v)).x;
        EXPECT_NEAR(10.0 * x + 0.25 * 40.0, scalars[v], 1e-9);
    }
}

TEST(KRDataFEMPartIntersect, ElementNodeContoursCoverTriangleCorners)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    KRRealArray contours;
    for (int i = 0; i < 8; ++i)
        contours.AddGrow(i < 4 ? 0.0 : 1.0);
    const KRCutPlaneParameters params = Plane(KRVector(0, 0, 0.25), KRVector(0, 0, 1));
    ResultPtr pResult(part->ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part->GetNodes(),
                                            nullptr, nullptr, nullptr, KRFEM_RESMAPPING_ELEMENT_NODES, &contours));
    ASSERT_TRUE(pResult);
    ASSERT_NE(nullptr, pResult->pDataContour);
    EXPECT_EQ((std::vector<double>(6, 0.25)), Values(pResult->pDataContour->GetResults()));
    EXPECT_EQ(nullptr, pResult->pDataScl);
}

TEST(KRDataFEMPartIntersect, NothingCutGivesNull)
{
    const HexGrid grid{2, 2, 2};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    EXPECT_FALSE(Cut(*part, Plane(KRVector(0, 0, 5), KRVector(0, 0, 1))));
    std::vector<unsigned char> flags(8, 0);
    KRCutPlaneParameters params = Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1));
    params.SetElementVisibleMask(4, 4);
    EXPECT_FALSE(Cut(*part, params, nullptr, KRFEM_RESMAPPING_NODES, flags.data())) << "all filtered out";
    flags[grid.Element(1, 1, 0)] = 4;
    ResultPtr pOne = Cut(*part, params, nullptr, KRFEM_RESMAPPING_NODES, flags.data());
    ASSERT_TRUE(pOne);
    EXPECT_EQ(2u, NumTriangles(*pOne));
    EXPECT_EQ(static_cast<unsigned>(grid.Element(1, 1, 0)), pOne->trianglesSourceElementIndices->get(0));

    PartRef empty(krtest::MakePart(2, nullptr, nullptr));
    EXPECT_EQ(nullptr, empty->ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                              *part->GetNodes(), nullptr, nullptr, nullptr, KRFEM_RESMAPPING_NODES,
                                              nullptr));
}

TEST(KRDataFEMPartIntersect, ManyRangesGiveOneClosedSurface)
{
    // 10,000 elements run in three ranges (of 4,096 elements at most); the
    // cut stays one closed surface with one vertex per grid line crossed.
    const HexGrid grid{100, 100, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    ResultPtr pResult = Cut(*part, Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1)));
    ASSERT_TRUE(pResult);
    EXPECT_EQ(20000u, NumTriangles(*pResult));
    EXPECT_EQ(101u * 101u, pResult->vertexArray->size());
    EXPECT_EQ(400u, OpenEdges(*pResult).size());
}

// The plane z = 0.5 over the part's nodes, without values, its sides
// classified.
std::unique_ptr<KRPlaneIntersector> ClassifiedMidPlane(const KRDataFEMPart& part)
{
    const KRCutPlaneParameters params = Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1));
    std::unique_ptr<KRPlaneIntersector> pIntersector(
        new KRPlaneIntersector(params, nullptr, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                               KRFEM_RESMAPPING_NODES, part.GetNodes()->GetNodeArray(), nullptr));
    pIntersector->ClassifyNodes();
    return pIntersector;
}

TEST(KRDataFEMPartIntersect, RangeBufferWithAndWithoutMerging)
{
    // Four cubes cut at z = 0.5 through one buffer: every crossing kept
    // gives 16 vertices, merged along the shared edges 9.
    const HexGrid grid{2, 2, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    const std::unique_ptr<KRPlaneIntersector> pIntersector = ClassifiedMidPlane(*part);
    const KRPlaneIntersector& intersector = *pIntersector;
    KRIsecSurfBuffer buffer;
    buffer.Alloc(1, 1);
    int iMaxEdges = -1;
    ASSERT_TRUE(part->FindIntersectionsAndGenSurfElementRange(intersector, 0, 3, nullptr, 0, 0, &buffer, &iMaxEdges));
    EXPECT_EQ(4, iMaxEdges);
    EXPECT_EQ(4, buffer.m_aubNumVertsInPoly.GetNumItems());

    KRVectorArray nodes;
    KRIntArray conn, sources;
    KRUbyteArray counts;
    buffer.ExtractPolygons(&nodes, &conn, &counts, &sources, nullptr, nullptr, nullptr);
    EXPECT_EQ(16, nodes.GetNumItems());
    EXPECT_EQ(16, conn.GetNumItems());
    EXPECT_EQ(4, counts.GetNumItems());
    EXPECT_EQ(3, sources.Get(3));

    KRVectorArray merged;
    KRIntArray mergedConn, mergedSources;
    KRUbyteArray mergedCounts;
    KRIsecVertexBuckets buckets;
    buckets.Init(part->GetNumNodes());
    buffer.ExtractPolygonsNoDups(&buckets, 1e-20, &merged, &mergedConn, &mergedCounts, &mergedSources,
                                 KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr,
                                 KRFEM_RESMAPPING_NODES, nullptr);
    EXPECT_EQ(9, merged.GetNumItems());
    EXPECT_EQ(16, mergedConn.GetNumItems());

    auto reversedRange = [&] {
        static_cast<void>(part->FindIntersectionsAndGenSurfElementRange(intersector, 2, 1, nullptr, 0, 0, &buffer, &iMaxEdges));
    };
    ExpectAssert(reversedRange, "iFirstElIdx <= iLastElIdx");
}

// One element's polygon into a buffer: the cube's four vertical edges cut
// at z = 0.5 give four vertices, counted in the buffer when the call
// returns; a cut edge more than the edge order of the mask lists, or more
// than its twelve slots hold, is refused and nothing is appended.
TEST(KRDataFEMPartIntersect, OneElementPolygonRefusesEdgesTheOrderDoesNotList)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    const std::unique_ptr<KRPlaneIntersector> pIntersector = ClassifiedMidPlane(*part);
    const KRPlaneIntersector& intersector = *pIntersector;
    const KRDataFEMElements& elements = *part->GetElements();
    int iMask = -1;
    KRUbyteArray edges;
    ASSERT_EQ(4, intersector.EvaluateElement(elements, 0, &iMask, &edges));

    KRIsecSurfBuffer buffer;
    buffer.Alloc(1, 1);
    ASSERT_EQ(4, part->CreateIntersectionPolyOneElement(3, intersector, 0, &edges, iMask, &buffer));
    ASSERT_EQ(4, buffer.m_aNodes.GetNumItems());
    ASSERT_EQ(4, buffer.m_aiConn.GetNumItems());
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(0.5, buffer.m_aNodes.Get(v).z) << "vertex " << v;
        EXPECT_NE(buffer.m_aiKeys.Get(v), buffer.m_aiFarKeys.Get(v)) << "vertex " << v;
    }

    // The mask's order lists four edges; a fifth is refused.
    KRUbyteArray oneMore;
    for (int i = 0; i < edges.GetNumItems(); ++i)
        oneMore.AddGrow(edges.Get(i));
    oneMore.AddGrow(0);
    ExpectAssert([&] { part->CreateIntersectionPolyOneElement(3, intersector, 0, &oneMore, iMask, &buffer); },
                 "iEdge != -1");
    EXPECT_EQ(4, buffer.m_aNodes.GetNumItems());

    // All twelve edges fill the order's slots; a thirteenth is past them.
    const int iAllEdges = (1 << 12) - 1;
    KRUbyteArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.AddGrow(static_cast<unsigned char>(i));
    EXPECT_LE(0, part->CreateIntersectionPolyOneElement(3, intersector, 0, &twelve, iAllEdges, &buffer));
    const int iAfterTwelve = buffer.m_aNodes.GetNumItems();
    EXPECT_EQ(iAfterTwelve, buffer.m_aiConn.GetNumItems());
    KRUbyteArray thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.AddGrow(static_cast<unsigned char>(i % 12));
    ExpectAssert([&] { part->CreateIntersectionPolyOneElement(3, intersector, 0, &thirteen, iAllEdges, &buffer); },
                 "iEdge != -1");
    EXPECT_EQ(iAfterTwelve, buffer.m_aNodes.GetNumItems());
}

TEST(KRDataFEMPartIntersect, ContourElementMappingIsRefused)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    KRRealArray contours;
    contours.AddGrow(1);
    KRFeatureExtractionResult result;
    const KRCutPlaneParameters params = Plane(KRVector(0, 0, 0.5), KRVector(0, 0, 1));
    KRPlaneIntersector intersector(params, nullptr, KRFEM_RESMAPPING_NODES, &contours, KRFEM_RESMAPPING_ELEMENT,
                                   nullptr, KRFEM_RESMAPPING_NODES, part->GetNodes()->GetNodeArray(), nullptr);
    ExpectAssert([&] { static_cast<void>(part->ComputeIntersectionSurface(&result, &intersector, nullptr, 0, 0)); },
                 "pIntersector->GetContourMapping() == KRFEM_RESMAPPING_NODES || "
                 "pIntersector->GetContourMapping() == KRFEM_RESMAPPING_ELEMENT_NODES");
}

} // namespace

// Crossings closer than the merge distance become one vertex, so a polygon
// may list a vertex twice running: it is fanned only once cleaned (no
// triangle with a repeated corner), and one that collapses to a point gives
// none; a polygon without repeats is fanned as it stands. The crossings lie
// 1e-3 from a corner: far from a node hit and from the ordering's
// tolerance, within the merge distance of 1e-2.
TEST(KRDataFEMPartIntersect, PolygonsCollapsedByTheMergeAreCleanedBeforeTheFan)
{
    const double e = 1e-3;
    struct Case
    {
        const char* name;
        KRVector pos;
        KRVector normal;
        bool bResult;
        size_t uiNumTriangles;
        size_t uiNumVertices;
    };
    const Case cases[] = {
        {"a quad away from the corners", {1, 0.75, 0}, {1, 1, 0}, true, 2, 4},
        {"a quad whose two bottom corners merge", {1, 1 - e, 0}, {1, 1, 0.5}, true, 1, 3},
        {"a corner triangle collapsed to a point", {1, 1, 1 - e}, {1, 1, 1}, true, 0, 1},
        // The ordering of more than three corners drops a sliver (here
        // 1e-6 wide) before the merge sees it.
        {"a sliver quad along an edge", {1, 1 - 1e-6, 0}, {1, 1, 0}, false, 0, 0},
    };
    const HexGrid grid{1, 1, 1};
    PartRef part = IntersectMakePart(krtest::MakeHexBlock(grid), GridPositions(grid));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRCutPlaneParameters params = Plane(c.pos, c.normal);
        params.SetRemoveDuplicateNodeDistThreshold(1e-2);
        ResultPtr pResult = Cut(*part, params);
        ASSERT_EQ(c.bResult, pResult != nullptr);
        if (!pResult)
            continue;
        EXPECT_EQ(c.uiNumTriangles, NumTriangles(*pResult));
        EXPECT_EQ(c.uiNumVertices, pResult->vertexArray->size());
        for (size_t t = 0; t < NumTriangles(*pResult); ++t)
        {
            const unsigned a = pResult->trianglesIndices->get(3 * t);
            const unsigned b = pResult->trianglesIndices->get(3 * t + 1);
            const unsigned d = pResult->trianglesIndices->get(3 * t + 2);
            EXPECT_TRUE(a != b && b != d && d != a) << "triangle " << t;
            EXPECT_EQ(0u, pResult->trianglesSourceElementIndices->get(t));
        }
    }
}
