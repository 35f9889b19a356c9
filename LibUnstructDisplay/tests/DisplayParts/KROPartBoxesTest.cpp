/*
 * Checks how a display part answers questions about what it draws: primitive numbering, boxes,
 * result ranges, element lookups, filtering and draw positions. Two fixtures build a part by hand
 * inside a frame set, one with render index and vertex data and one with bare elements. The tests
 * attach results, displacements or matrices to that part or its attributes and then query it.
 * Expected values follow from the few node coordinates in the fixtures, so a change to a fixture
 * shifts the numbers in many tests. Every loop case builds a fresh fixture where the case alters
 * the part.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROFloatArray.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayModel/KROScalarSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

using krtest::ExpectAssert;

namespace {

// Callers pass braced lists that are gone once the statement ends, so the helper relies on the
// array constructor taking its own copy. The raw pointer is not released here; callers hand it on
// to the index set at once.
zvl::Array<unsigned int>* UIntArray(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

KRVizDataVertices::VertexArray* Vertices(const std::vector<zvl::Vector3<float>>& values)
{
    return new KRVizDataVertices::VertexArray(values.data(), values.size());
}

// Position i of the list becomes node i, so the tests can name nodes by their place in the braces.
// The node count is set first because it makes the slots that Set then fills.
KRNodes* NodesOf(const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = new KRNodes(false, false);
    EXPECT_TRUE(pNodes->SetNumNodes(int(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i) pNodes->Set(int(i), positions[i]);
    return pNodes;
}

// Wraps the values in a data part and that in a display-side holder. The holder carries the id by
// which the part finds a result, the data part carries the mapping that says what each value
// belongs to. An empty list is allowed, for tests that supply the values later.
KRPartScalarResult* ScalarOf(const KRResultID& id, const std::vector<double>& values, KRFEMResultMappingType mapping)
{
    KRPartScalarResult* pResult = new KRPartScalarResult;
    pResult->SetID(id);
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double f : values) afValues.AddGrow(f);
    pData->CopyResults(afValues);
    pData->SetResultMapping(mapping);
    // Has to follow the copy: the range over all items is answered from this record, not by
    // reading the values again.
    pData->RecomputeMinMax();
    pResult->SetDataScalarPart(pData);
    return pResult;
}

// One display part in a frame of a frame set (so it has part attributes):
// nodes n0..n5 where n5 is drawn by no primitive; two triangles (n0 n1 n2,
// n0 n2 n3) from elements 0 and 1, a segment (n3 n4) from beam element 2 and
// a point (n4) whose source element 7 does not exist.
struct SmallPartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Plain pointers into the frame set, which holds the frame and through it the part. They are
    // good only as long as frameSet lives.
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes;

    SmallPartFixture()
    {
        // The part and frame counts come first, since they create the slots that SetFrame and
        // SetPart fill and the attributes that Attributes() returns for part 0.
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetID(KRPartInstanceID(1, 0, 0, 1));

        // n5 lies far outside the drawn shape on purpose: a box or range that takes in all nodes
        // differs visibly from one over drawn primitives only.
        nodes = NodesOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {5, 5, 5}});
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        // The order fixes the element-node numbering: element 0 owns values 0..2, element 1 owns
        // 3..5 and the beam 6..7, eight in all.
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        dataPart->SetElements(pElements);
        pPart->SetDataPart(dataPart.p());

        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        // Triangles, lines and points each index their own vertex array, and the matching
        // OrigIndices array leads from there to the part's nodes. For triangles the two numberings
        // agree, but line vertices 0 and 1 are nodes 3 and 4, and point vertex 0 is node 4. A
        // lookup that skips the second step therefore fails on the line and the point.
        ifs->setTriangleIndices(UIntArray({0, 1, 2, 0, 2, 3}), 3);
        ifs->trianglesVertexOrigIndices = UIntArray({0, 1, 2, 3});
        ifs->trianglesSourceElementIndices = UIntArray({0, 1});
        // Both triangles come from surface 0 of their element. Lines and points get no such array,
        // which is why their sub-index reads 255 in the numbering test.
        ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(std::vector<unsigned char>{0, 0}.data(), 2);
        ifs->linesIndices = UIntArray({0, 1});
        ifs->linesVertexOrigIndices = UIntArray({3, 4});
        ifs->linesSourceElementIndices = UIntArray({2});
        ifs->pointsIndices = UIntArray({0});
        ifs->pointsVertexOrigIndices = UIntArray({4});
        ifs->pointsSourceElementIndices = UIntArray({7});
        pPart->SetVizDataIFS(ifs.p());

        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        // Positions repeat those of the nodes named by the OrigIndices arrays, in the same order.
        // Together they span (0,0,0) to (2,2,0), the box the tests expect for the drawn part.
        vertices->setTrianglesVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        vertices->linesVertexArray = Vertices({{0, 1, 0}, {2, 2, 0}});
        vertices->pointsVertexArray = Vertices({{2, 2, 0}});
        pPart->SetVizDataVertices(vertices.p());
    }
    KRFrameSetPartAttributes& Attributes() { return *frameSet->GetPartAttributes(0); }
};

KRMatrix4 Translation(double x, double y, double z)
{
    // Starting from the identity makes the result independent of what a newly made matrix holds.
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(x, y, z);
    return m;
}

// Takes the vector by value because TransformPoint changes it in place.
KRVector Moved(const KRMatrix4& m, KRVector v)
{
    v.TransformPoint(m);
    return v;
}

KRMatrix4 Scaling(double s)
{
    KRMatrix4 m;
    m.LoadIdentity();
    m.Scale(s, s, s);
    return m;
}

} // namespace

TEST(PartQueries, PrimitiveNumberingOverTrianglesLinesAndPoints)
{
    SmallPartFixture f;
    const KRPart& part = *f.pPart;
    // Polygon numbers run through the triangles (0, 1), then the segment (2), then the point (3).
    // The connects add up to 3 + 3 + 2 + 1 = 9.
    EXPECT_EQ(4, part.GetNumPolygons());
    EXPECT_EQ(9, part.GetNumConnects());
    struct Case
    {
        int iPolygon;
        int iVertices;
        std::vector<int> nodes;
        int iSource;
        int iSubIndex;
    };
    // The last two rows lie outside the numbering. They still get a vertex count, 1 past the end
    // and 3 below zero, so only the empty node list and the source -1 tell that there is no such
    // polygon. Polygon 3 reports source 7 as stored, without a check that the element exists.
    const Case cases[] = {
        {0, 3, {0, 1, 2}, 0, 0}, {1, 3, {0, 2, 3}, 1, 0},  {2, 2, {3, 4}, 2, 255},
        {3, 1, {4}, 7, 255},     {4, 1, {}, -1, 255},     {-1, 3, {}, -1, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iPolygon);
        EXPECT_EQ(c.iVertices, part.GetNumPolygonVertices(c.iPolygon));
        // The returned array belongs to the caller.
        std::unique_ptr<KRIntArray> connects(part.GetPolygonConnects(c.iPolygon));
        std::vector<int> nodes(connects->GetDataPtr(), connects->GetDataPtr() + connects->GetNumItems());
        EXPECT_EQ(c.nodes, nodes);
        EXPECT_EQ(c.iSource, part.GetSourceIndex(c.iPolygon));
        EXPECT_EQ(c.iSubIndex, int(part.GetSourceSubIndex(c.iPolygon)));
    }
    // Element-node value index: element start plus the node's position.
    EXPECT_EQ(0, part.GetElementNodeFromPolygonNode(0, 0));
    // Polygon 1 is element 1, whose values start at 3, and its third node sits at position 2: 3 +
    // 2 = 5. For the beam it is 6 + 1 = 7.
    EXPECT_EQ(5, part.GetElementNodeFromPolygonNode(1, 2));
    EXPECT_EQ(7, part.GetElementNodeFromPolygonNode(2, 1));
    EXPECT_EQ(-1, part.GetElementNodeFromPolygonNode(3, 0)); // element 7 does not exist
    // A triangle has node positions 0..2, so position 3 gives no index.
    EXPECT_EQ(-1, part.GetElementNodeFromPolygonNode(0, 3));
}

TEST(PartQueries, OriginIndicesBeyondTheirArraysGiveNoNode)
{
    SmallPartFixture f;
    // A vertex index past the origin array (data from a damaged file).
    f.pPart->GetVizDataIFS()->linesVertexOrigIndices = UIntArray({3});
    // Line vertex 0 still finds its origin, node 3. Vertex 1 lies past the one-entry array and
    // must give -1, not a read beyond the end.
    EXPECT_EQ(3, f.pPart->GetPolygonNode(2, 0));
    EXPECT_EQ(-1, f.pPart->GetPolygonNode(2, 1));
    f.pPart->GetVizDataIFS()->pointsSourceElementIndices = nullptr;
    EXPECT_EQ(-1, f.pPart->GetSourceIndex(3));
}

TEST(PartBoxes, TransformationCombinesAttributeAndOwnMatrix)
{
    SmallPartFixture f;
    KRMatrix4 m;
    // No matrix at all: false, identity written.
    m = Scaling(7);
    // The matrix was filled with a scaling by 7 beforehand, so an output that is overwritten can
    // be told from one left alone. The same marker serves the switched-off case below.
    EXPECT_FALSE(f.pPart->GetCurrentTransformationMatrix(&m));
    EXPECT_TRUE(m.IsIdentity());

    const KRMatrix4 own = Scaling(2);
    f.pPart->SetPartTransformationMatrix(&own);
    ASSERT_TRUE(f.pPart->GetCurrentTransformationMatrix(&m));
    EXPECT_EQ(KRVector(2, 0, 0), Moved(m, KRVector(1, 0, 0)));

    // The own matrix acts first: (1,0,0) scaled to (2,0,0), moved to (3,0,0).
    const KRMatrix4 user = Translation(1, 0, 0);
    f.Attributes().SetTransformationMatrix(&user);
    ASSERT_TRUE(f.pPart->GetCurrentTransformationMatrix(&m));
    // The other order would move (1,0,0) to (2,0,0) and then scale it to (4,0,0).
    EXPECT_EQ(KRVector(3, 0, 0), Moved(m, KRVector(1, 0, 0)));

    // Switched off: false and the output untouched.
    f.Attributes().GetPartAttributes().SetTransformations(false);
    m = Scaling(7);
    // Unlike the case without any matrix, nothing is written here, so a caller must look at the
    // return value before using the output.
    EXPECT_FALSE(f.pPart->GetCurrentTransformationMatrix(&m));
    EXPECT_EQ(KRVector(7, 0, 0), Moved(m, KRVector(1, 0, 0)));
    ExpectAssert([&] { f.pPart->GetCurrentTransformationMatrix(nullptr); }, "pMatrix");
}

TEST(PartBoxes, StoredBoxFromVertexDataAndNodeBoxes)
{
    SmallPartFixture f;
    KRBox box;
    // The box over vertex data is read from the stored one, which stays dirty until
    // ComputeBoundingBox has run. Asking earlier trips an assertion.
    ExpectAssert([&] { f.pPart->GetLocalBoundingBox(&box, true); }, "!m_boundingBox.IsDirty()");
    ASSERT_TRUE(f.pPart->ComputeBoundingBox(false));
    EXPECT_FALSE(f.pPart->GetStoredBoundingBox().IsDirty());
    // The first flag asks for the box in the part's own coordinates, without the transformation.
    // The second chooses between the stored box of the drawn vertices (true) and a box over all
    // nodes (false).
    ASSERT_TRUE(f.pPart->GetBoundingBox(&box, false, true));
    EXPECT_EQ(KRBox(0, 0, 0, 2, 2, 0), box);
    // From the nodes: n5 (not drawn) counts.
    ASSERT_TRUE(f.pPart->GetBoundingBox(&box, false, false));
    EXPECT_EQ(KRBox(0, 0, 0, 5, 5, 5), box);

    const KRMatrix4 move = Translation(10, 0, 0);
    f.Attributes().SetTransformationMatrix(&move);
    ASSERT_TRUE(f.pPart->GetBoundingBox(&box, false, true));
    EXPECT_EQ(KRBox(10, 0, 0, 12, 2, 0), box);
    ASSERT_TRUE(f.pPart->GetBoundingBox(&box, true, true));
    EXPECT_EQ(KRBox(0, 0, 0, 2, 2, 0), box);
    // The nodes' box carries the transformation too: x runs from 0 + 10 to 5 + 10.
    ASSERT_TRUE(f.pPart->GetNodesBoundingBox(&box));
    EXPECT_EQ(KRBox(10, 0, 0, 15, 5, 5), box);

    // A clean box is kept unless forced; lines only give the lines' box.
    f.pPart->GetVizDataVertices()->linesVertexArray = Vertices({{-1, -1, -1}, {0, 0, 0}});
    f.pPart->ComputeBoundingBox(false);
    // The new line vertices reach down to -1, yet the box stays: a change of vertex data does not
    // mark it dirty, so code that swaps arrays has to force the computation.
    EXPECT_EQ(KRBox(0, 0, 0, 2, 2, 0), f.pPart->GetStoredBoundingBox());
    zvl::ref<KRVizDataVertices> linesOnly = new KRVizDataVertices;
    linesOnly->linesVertexArray = Vertices({{-1, -1, -1}, {0, 3, 0}});
    f.pPart->SetVizDataVertices(linesOnly.p());
    f.pPart->ComputeBoundingBox(true);
    EXPECT_EQ(KRBox(-1, -1, -1, 0, 3, 0), f.pPart->GetStoredBoundingBox());

    // Without primitives the part draws nothing, but its nodes still answer.
    f.pPart->SetVizDataIFS(nullptr);
    // Even the variant that reads the nodes refuses, because a part without index data counts as
    // drawing nothing.
    EXPECT_FALSE(f.pPart->GetBoundingBox(&box, false, false));
    EXPECT_TRUE(f.pPart->GetNodesBoundingBox(&box));
    f.pPart->SetVizDataVertices(nullptr);
    // Forcing does not help when there are no vertices to measure.
    EXPECT_FALSE(f.pPart->ComputeBoundingBox(true));
}

TEST(PartBoxes, ModeShapeBoxWidensByBothExtremes)
{
    SmallPartFixture f;
    KRVizDataVertices* pVertices = f.pPart->GetVizDataVertices();
    // Only the last vertex differs from its displaced position, (0,1,0) against (0,1,-4), so every
    // change of the box in z comes from it.
    pVertices->undisplacedTrianglesVertexArray = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -4}});
    f.pPart->ComputeBoundingBox(true);
    // Factor 0: the undisplaced positions join the box.
    ASSERT_TRUE(f.pPart->ComputeShaderBasedModeShapeAnimationBoundingBox(0.0f));
    EXPECT_EQ(KRBox(0, 0, -4, 2, 2, 0), f.pPart->GetStoredBoundingBox());
    // 1 then -1: u + (d - u)·(-1) = (0, 1, -8) for the last vertex.
    f.pPart->ComputeShaderBasedModeShapeAnimationBoundingBox(1.0f);
    f.pPart->ComputeShaderBasedModeShapeAnimationBoundingBox(-1.0f);
    // The calls add to the stored box and never shrink it. Factor 1 gives the displaced positions
    // already inside, and -1 mirrors the last vertex to z = -4 + 4·(-1) = -8, which takes in the
    // earlier -4.
    EXPECT_EQ(KRBox(0, 0, -8, 2, 2, 0), f.pPart->GetStoredBoundingBox());
}

TEST(PartRanges, ScalarRangeOfVisibleItemsPerMapping)
{
    const KRResultID id(5, -1);
    // DBL_MAX marks an undefined value in results.
    const double U = DBL_MAX;
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        bool bValid;
        double dMin, dMax;
    };
    // Visible items are those reached from a primitive: nodes 0..4, elements 0..2 and the element
    // nodes 0..7. The undefined row shows that the scan takes DBL_MAX as a plain number, so it
    // becomes the maximum. In the last row nothing is read and the range keeps its reset values,
    // with min above max.
    const Case cases[] = {
        // n5 is drawn by no primitive: its -100 stays out.
        {"nodes", KRFEM_RESMAPPING_NODES, {10, 1, 2, 3, 4, -100}, true, 1, 10},
        // Fewer values than nodes: the missing ones add nothing.
        {"short nodes", KRFEM_RESMAPPING_NODES, {10, 1}, true, 1, 10},
        // Element 3 is shown by no primitive, the point's element 7 does not exist.
        {"elements", KRFEM_RESMAPPING_ELEMENT, {5, 7, 9, 100}, true, 5, 9},
        {"short elements", KRFEM_RESMAPPING_ELEMENT, {5}, true, 5, 5},
        {"element nodes", KRFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, 8},
        {"undefined element node", KRFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 4, 5, U, 7, 8}, true, 1, U},
        // No surface numbering: no element-surface value is read.
        {"element surfaces", KRFEM_RESMAPPING_ELEMENT_SURFACES, {1, 2, 3}, false, 1e300, -1e300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SmallPartFixture f;
        f.pPart->SetScalarResult(ScalarOf(id, c.values, c.mapping));
        KRRealMinMax range;
        EXPECT_EQ(c.bValid, f.pPart->GetScalarMinMax(id, &range, true, false));
        EXPECT_EQ(c.dMin, range.min);
        EXPECT_EQ(c.dMax, range.max);
        // The scan over visible items records no position for its minimum, in contrast to the
        // range of all items, which does.
        EXPECT_EQ(-1, range.iMinIdx);
    }
}

TEST(PartRanges, ScalarRangeOfAllItemsAndHolderChoice)
{
    SmallPartFixture f;
    const KRResultID id(5, -1);
    f.pPart->SetScalarResult(ScalarOf(id, {10, 1, 2, 3, 4, -100}, KRFEM_RESMAPPING_NODES));
    KRRealMinMax range;
    ASSERT_TRUE(f.pPart->GetScalarMinMax(id, &range, false, false));
    EXPECT_EQ(-100, range.min);
    // With all items asked for, the value of the undrawn n5 counts, and the range also tells where
    // it was found.
    EXPECT_EQ(5, range.iMinIdx);
    EXPECT_EQ(10, range.max);

    // A result neither holder carries: false and a reset range.
    EXPECT_FALSE(f.pPart->GetScalarMinMax(KRResultID(6, -1), &range, false, false));
    EXPECT_EQ(1e300, range.min);

    // The contour-line holder answers for its result.
    zvl::ref<KRPartContourLines> contours = new KRPartContourLines;
    // The contour holder shares the data part of this helper result but needs its own id, because
    // the part picks the holder by id. The part's scalar result keeps id 5, so only the contour
    // lines can answer for 6.
    zvl::ref<KRPartScalarResult> other = ScalarOf(KRResultID(6, -1), {3, 4}, KRFEM_RESMAPPING_NODES);
    contours->SetID(KRResultID(6, -1));
    contours->SetDataScalarPart(other->GetDataScalarPart());
    f.pPart->SetContourLines(contours.p());
    ASSERT_TRUE(f.pPart->GetScalarMinMax(KRResultID(6, -1), &range, false, false));
    EXPECT_EQ(3, range.min);
    EXPECT_EQ(4, range.max);

    // Fringes off the scalar result: no mapping, no range.
    f.Attributes().GetScalarAttributes().SetFringesType(KR_FRINGES_NONE);
    // Without a fringe mapping the part gives no scalar range, although the result with that id is
    // still attached.
    EXPECT_EQ(KRFEM_RESMAPPING_UNKNOWN, f.pPart->GetFringesResultMapping());
    EXPECT_FALSE(f.pPart->GetScalarMinMax(id, &range, false, false));
    f.Attributes().GetScalarAttributes().SetFringesType(KR_FRINGES_AUTO);
    EXPECT_EQ(KR_FRINGES_RESULT, f.pPart->GetFringesDisplayType());
}

// The range of all items is the result's record: values kept as the file's
// floats stay so (a setup over many states widens none of them); the range
// of visible items reads the values.
TEST(PartRanges, WholeScalarRangeLeavesFileValuesUnwidened)
{
    SmallPartFixture f;
    const KRResultID id(5, -1);
    // Starts with no values, so that the ones handed over next as floats are the only ones. The
    // reference keeps the data part within reach for checking its pending state after each query.
    zvl::ref<KRPartScalarResult> holder = ScalarOf(id, {}, KRFEM_RESMAPPING_NODES);
    KRDataPartScalarResult* pData = holder->GetDataScalarPart();
    auto pafFloats = std::make_shared<KRFloatArray>();
    for (float v : {10.0f, 1.0f, 2.0f, 3.0f, 4.0f, -100.0f})
        pafFloats->AddGrow(v);
    ASSERT_TRUE(pData->SetPendingValues(pafFloats, 6));
    f.pPart->SetScalarResult(holder.p());
    KRRealMinMax range;
    ASSERT_TRUE(f.pPart->GetScalarMinMax(id, &range, false, false));
    EXPECT_EQ(-100, range.min);
    EXPECT_EQ(5, range.iMinIdx);
    EXPECT_EQ(10, range.max);
    // Still pending: the minimum, its index and the maximum came without converting the floats.
    EXPECT_TRUE(pData->HasPendingValues());
    // Node averages asked for and absent: no range.
    f.Attributes().GetScalarAttributes().SetFringesType(KR_FRINGES_NODE_AVERAGE);
    EXPECT_FALSE(f.pPart->GetScalarMinMax(id, &range, false, true));
    EXPECT_TRUE(pData->HasPendingValues());
    f.Attributes().GetScalarAttributes().SetFringesType(KR_FRINGES_AUTO);
    // The visible range has to look up single values, and that ends the pending state. Its minimum
    // is 1 because n5 with -100 is not drawn.
    ASSERT_TRUE(f.pPart->GetScalarMinMax(id, &range, true, false));
    EXPECT_EQ(1, range.min);
    EXPECT_FALSE(pData->HasPendingValues());
    // No items at all: no range.
    ASSERT_TRUE(pData->SetPendingValues(std::make_shared<KRFloatArray>(), 0));
    EXPECT_FALSE(f.pPart->GetScalarMinMax(id, &range, false, false));
}

// Lengths are measured between displaced and original nodes and divided by the scale, so the range
// tells true displacements. Node 2 is shown 4 away: at scale 2 that is 2. A scale of -3 is taken
// as 1 as well, giving 4 and not 4/3.
TEST(PartRanges, DisplacementLengthsUnscaled)
{
    struct Case
    {
        double dScale;
        double dMax;
    };
    // Displaced by (0, 0, 4) at node 2: the scale divides, 0 and undefined count as 1.
    const Case cases[] = {{2.0, 2.0}, {0.0, 4.0}, {DBL_MAX, 4.0}, {-3.0, 4.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dScale);
        SmallPartFixture f;
        KRPartDisplacements* pDisplacements = new KRPartDisplacements;
        KRDataPartDisplacements* pData = new KRDataPartDisplacements;
        pData->SetCurrentScaleFactor(c.dScale);
        pData->SetNodes(NodesOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 4}, {0, 1, 0}, {2, 2, 0}, {5, 5, 5}}));
        pDisplacements->SetDataPart(pData);
        f.pPart->SetDisplacements(pDisplacements);
        KRRealMinMax range;
        ASSERT_TRUE(f.pPart->GetDisplacementMinMax(&range));
        EXPECT_EQ(0.0, range.min);
        EXPECT_DOUBLE_EQ(c.dMax, range.max);
        EXPECT_EQ(2, range.iMaxIdx);
    }
    SmallPartFixture f;
    KRRealMinMax range;
    EXPECT_FALSE(f.pPart->GetDisplacementMinMax(&range));
}

// Two results under one id are merged: both hold a vector of length 1, which gives the minimum,
// and their longest are 2 and 5, which gives 5.
TEST(PartRanges, VectorRangeOverMatchingSlots)
{
    SmallPartFixture f;
    const KRResultID id(3, -1);
    for (double dLength : {2.0, 5.0})
    {
        KRPartVectorResult* pVector = new KRPartVectorResult;
        pVector->SetID(id);
        KRDataPartVectorResult* pData = new KRDataPartVectorResult;
        KRVectorArray aVectors;
        aVectors.AddGrow(KRVector(dLength, 0, 0));
        aVectors.AddGrow(KRVector(0, 1, 0));
        pData->CopyVectors(aVectors);
        pData->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pData->RecomputeMinMax();
        pVector->SetDataVectorPart(pData);
        f.pPart->AddVectorResult(pVector);
    }
    // An empty slot among the vector results must be passed over by the search.
    f.pPart->AddVectorResult(nullptr);
    KRRealMinMax range;
    ASSERT_TRUE(f.pPart->GetVectorMinMax(&range, id));
    EXPECT_EQ(1.0, range.min);
    EXPECT_EQ(5.0, range.max);
    EXPECT_FALSE(f.pPart->GetVectorMinMax(&range, KRResultID(4, -1)));
}

TEST(PartQueries, EdgeNumberingAndElementLookups)
{
    SmallPartFixture f;
    const KRPart& part = *f.pPart;
    // Triangles own edges 0..5, the segment edge 6, the point none.
    struct Case
    {
        int iPolygon, iStartEdge;
    };
    // The point and the unknown polygon 9 answer 6, the same as the segment, so a start index
    // alone does not show that a polygon has edges.
    for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{2, 6}, Case{3, 6}, Case{9, 6}})
        EXPECT_EQ(c.iStartEdge, part.GetPolygonStartEdgeIndex(c.iPolygon)) << c.iPolygon;
    struct EdgeCase
    {
        int iEdge, iPolygon, iNode0, iNode1;
    };
    // Edge 5 is the closing edge of triangle (n0 n2 n3), from n3 back to n0. Edge 7 does not
    // exist: the node outputs are then left alone, which the preset -7 makes visible.
    const EdgeCase edges[] = {{0, 0, 0, 1}, {5, 1, 3, 0}, {6, 2, 3, 4}, {7, -1, -7, -7}};
    for (const EdgeCase& c : edges)
    {
        SCOPED_TRACE(c.iEdge);
        EXPECT_EQ(c.iPolygon, part.GetPolygonFromEdgeIndex(c.iEdge));
        int iNode0 = -7, iNode1 = -7;
        part.GetNodesFromEdgeIndex(c.iEdge, &iNode0, &iNode1);
        EXPECT_EQ(c.iNode0, iNode0);
        EXPECT_EQ(c.iNode1, iNode1);
    }
    KRIntArray aiPolygons;
    aiPolygons.AddGrow(42);
    // Element 1 is drawn by polygon 1 only. That number is appended behind the 42 already there,
    // and the returned 2 is the length of the whole array, not the number found.
    EXPECT_EQ(2, part.GetPolygonsFromElement(1, &aiPolygons));
    EXPECT_EQ(1, aiPolygons.Get(1));

    // Elements without ids: index + 1 on request only, no lookup by id.
    EXPECT_EQ(3, part.GetElementID(2, true));
    EXPECT_EQ(-1, part.GetElementID(2, false));
    EXPECT_EQ(-1, part.GetElementFromID(3));
    // Counts the elements of the data part; the source 7 named by the point adds none.
    EXPECT_EQ(3, part.GetNumElements());
    EXPECT_EQ(6, part.GetNumNodes());
    EXPECT_EQ(5, part.GetNodeID(4, true));
}

TEST(PartQueries, CurrentNodeUnscalesOrFollowsTheModeShape)
{
    struct Case
    {
        const char* name;
        double dScale;
        bool bAsDisplayed;
        bool bModeShape;
        KRVector expected;
    };
    // Node 1 at (1,0,0) displayed at (1,0,10).
    const Case cases[] = {
        {"true position at scale 10", 10, false, false, {1, 0, 1}},
        {"as displayed", 10, true, false, {1, 0, 10}},
        {"scale 1", 1, false, false, {1, 0, 10}},
        {"scale 0", 0, false, false, {1, 0, 10}},
        {"mode shape at -0.5", 10, true, true, {1, 0, -5}},
    };
    // The true position divides the shift by the scale, 10 / 10 = 1, with scale 0 again counting
    // as 1. In a mode shape frame the shift is multiplied by the frame's factor, 10·(-0.5) = -5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SmallPartFixture f;
        KRPartDisplacements* pDisplacements = new KRPartDisplacements;
        KRDataPartDisplacements* pData = new KRDataPartDisplacements;
        pData->SetCurrentScaleFactor(c.dScale);
        pData->SetNodes(NodesOf({{0, 0, 0}, {1, 0, 10}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {5, 5, 5}}));
        pDisplacements->SetDataPart(pData);
        f.pPart->SetDisplacements(pDisplacements);
        f.Attributes().GetPartAttributes().SetDisplacements(true);
        if (c.bModeShape)
        {
            // Frame type and factor belong to the frame and not to the part, so the part's answer
            // changes without any change to the part itself.
            f.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
            f.pFrame->SetModeShapeInterpolationFactor(-0.5f);
        }
        EXPECT_EQ(c.expected, f.pPart->GetCurrentNode(1, c.bAsDisplayed, false));
    }
    SmallPartFixture f;
    EXPECT_EQ(KRVector(0, 0, 1), f.pPart->GetPolygonNormal(0));
    // A segment spans no plane, so its normal is the zero vector.
    EXPECT_EQ(KR_ZERO_VEC, f.pPart->GetPolygonNormal(2));
    EXPECT_EQ(KRVector(2.0 / 3, 1.0 / 3, 0), f.pPart->GetPolygonCentroid(0, false));
    // Element 2 is the beam from (0,1,0) to (2,2,0), and its centroid is the midpoint.
    EXPECT_EQ(KRVector(1, 1.5, 0), f.pPart->GetElementCentroid(2, false, false));
}

TEST(PartQueries, ScalarFilteringPerMapping)
{
    const double U = DBL_MAX;
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        bool bInverted;
        bool bFilterNoResult;
        std::vector<int> expected;
    };
    // Visible range 0..5; elements (n0 n1 n2), (n0 n2 n3), (n3 n4).
    const Case cases[] = {
        {"elements", KRFEM_RESMAPPING_ELEMENT, {1, 9, U}, false, false, {0, 2}},
        {"elements, no-result filtered", KRFEM_RESMAPPING_ELEMENT, {1, 9, U}, false, true, {0}},
        {"elements inverted", KRFEM_RESMAPPING_ELEMENT, {1, 9, U}, true, false, {1}},
        // Element 2's value lies past the values: undefined.
        {"short elements", KRFEM_RESMAPPING_ELEMENT, {1, 9}, false, true, {0}},
        {"nodes: any node passes", KRFEM_RESMAPPING_NODES, {9, 9, 9, 1, 9, 9}, false, false, {1, 2}},
        {"element nodes run on", KRFEM_RESMAPPING_ELEMENT_NODES, {9, 9, 9, 9, 9, 2, 9, 9}, false, false, {1}},
    };
    // With node values an element stays when one of its nodes is in range: n3 with 1 keeps
    // elements 1 and 2. With element-node values the 2 at index 5 is the last node of element 1
    // and keeps that one alone. An undefined value passes unless no-result filtering is on, but
    // inverting does not bring it in: only element 1 with 9 is left.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SmallPartFixture f;
        const KRResultID id(5, -1);
        f.pPart->SetScalarResult(ScalarOf(id, c.values, c.mapping));
        zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
        // The part finds its settings in the frame set through the result id, so this id must
        // equal the one of the scalar result.
        settings->SetResultID(id);
        settings->SetVisibleRange(0, 5);
        settings->SetInvertedFiltering(c.bInverted);
        settings->SetFilterPartsWithNoResult(c.bFilterNoResult);
        f.frameSet->AddScalarSettings(settings.p());
        KRIntArray aiElements;
        ASSERT_TRUE(f.pPart->GetVisibleElementsBasedOnFiltering(&aiElements));
        EXPECT_EQ(c.expected, std::vector<int>(aiElements.GetDataPtr(), aiElements.GetDataPtr() + aiElements.GetNumItems()));
    }
}

namespace {

// A unit-cube hexahedron (nodes 0..3 at z 0, 4..7 at z 1) and a quad shell
// on its bottom, in a part without render index data.
struct CubePartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;

    CubePartFixture()
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetNodes(NodesOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}));
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiHexa[] = {0, 1, 2, 3, 4, 5, 6, 7};
        const int aiQuad[] = {0, 1, 2, 3};
        EXPECT_TRUE(pElements->AddElement(KRFEM_HEXAHEDRONS, aiHexa, 8, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_QUADS, aiQuad, 4, -1, -1));
        // Must come after the last AddElement, since it works on the elements present. The search
        // for the closest exterior face builds on it.
        pElements->ComputeNeighbourInformation();
        dataPart->SetElements(pElements);
        pPart->SetDataPart(dataPart.p());
    }
};

} // namespace

TEST(PartQueries, VolumesCentroidsAndDrawPositions)
{
    CubePartFixture f;
    // Compared with a tolerance, as the volume is a computed sum; the shell below has no volume
    // and gives exactly 0.
    EXPECT_NEAR(1.0, f.pPart->GetElementVolume(0, false, false), 1e-12);
    EXPECT_EQ(0.0, f.pPart->GetElementVolume(1, false, false));
    EXPECT_EQ(KRVector(0.5, 0.5, 0.5), f.pPart->GetElementCentroid(0, false, false));

    // The closest exterior face to a point above the cube is its top.
    unsigned char ubSurface = 0;
    // Only the success is checked here. Which face was chosen shows in the next position, the
    // centroid of the top face at z = 1.
    ASSERT_TRUE(f.pPart->GetClosestVisibleElementSurface(0, KRVector(0.5, 0.5, 5), &ubSurface, nullptr));
    KRVector position;
    ASSERT_TRUE(f.pPart->GetElementDrawPos(0, KRVector(0.5, 0.5, 5), &position, false));
    EXPECT_EQ(KRVector(0.5, 0.5, 1), position);
    // Node 6 at (1,1,1) pulled a quarter of the way to that face's centroid.
    ASSERT_TRUE(f.pPart->GetElementNodeDrawPos(0, 6, KRVector(0.5, 0.5, 5), &position));
    // x and y go from 1 to 1 - 0.25·0.5 = 0.875. z stays 1 because the node and the centroid both
    // lie in the top face.
    EXPECT_EQ(KRVector(0.875, 0.875, 1), position);

    KRVector aShrunk[] = {{0, 0, 0}, {1, 1, 1}};
    // Works in place, pulling each point halfway to the element centroid (0.5,0.5,0.5): 0 becomes
    // 0.25 and 1 becomes 0.75.
    ASSERT_TRUE(f.pPart->ComputeShrunkenNodes(0, aShrunk, 2, 0.5f));
    EXPECT_EQ(KRVector(0.25, 0.25, 0.25), aShrunk[0]);
    EXPECT_EQ(KRVector(0.75, 0.75, 0.75), aShrunk[1]);

    // Parts with render index data give no draw position.
    f.pPart->SetVizDataIFS(new KRVizDataIFS);
    // An index set without any primitives is enough to turn the draw position off.
    EXPECT_FALSE(f.pPart->GetElementDrawPos(0, KRVector(0.5, 0.5, 5), &position, false));
}
