/*
 * These tests export a generated display model with KRFxExport, read the file back as a database
 * and compare the written parts with what the frames draw. The expected side is computed from the
 * display parts' own visualization data, so the model must be generated before the comparison. Two
 * tests reduce both sides to multisets of element type, ID and sorted node positions, which makes
 * element and node order irrelevant. The triangle test compares index by index instead, because
 * there the order of the written elements is part of what it checks.
 */
#include "KRFxExportTestSupport.h"

#include "Foundation/KROIFS.h"
#include "DataModel/KRODataSets.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace krfxwtest;

namespace {

// Tuples bring the lexicographic order that std::sort and std::multiset need. Positions are
// compared exactly, without a tolerance.
typedef std::tuple<float, float, float> KRFxPolyPosition;
// A drawn or written item: element type, ID and its sorted node positions.
typedef std::tuple<int, int, std::vector<KRFxPolyPosition>> KRFxPolyItem;

// The list is taken by value, so the caller's order stays as it is. Corners a, b, c, d and c, d,
// a, b end up as the same list; the winding is lost too, so a reversed face compares equal.
std::vector<KRFxPolyPosition> Sorted(std::vector<KRFxPolyPosition> positions)
{
    std::sort(positions.begin(), positions.end());
    return positions;
}

// What the display part draws, told without the writer: every element face
// that some drawn triangle comes from (a face of 3 or 4 nodes gives a
// Triangle or a Quad), every drawn segment and point, at the undeformed
// positions of the element's nodes.
std::multiset<KRFxPolyItem> DrawnFaces(const KRPart& part)
{
    std::multiset<KRFxPolyItem> items;
    const KRDataFEMElements& elements = *part.GetDataPart()->GetElements();
    const KRNodes& nodes = *part.GetNodes();
    const KRVizDataIFS& ifs = *part.GetVizDataIFS();
    // A quad drawn as two triangles contributes the same pair of element index and local face
    // twice. The set folds both into one face, matching the single quad expected in the file.
    std::set<std::pair<unsigned int, unsigned char>> faces;
    for (size_t t = 0; t < ifs.triangleCount(); ++t)
        faces.insert({(*ifs.trianglesSourceElementIndices)[t], (*ifs.trianglesSourceElementSurfaceLocalIndices)[t]});
    for (const auto& face : faces)
    {
        KRIntArray aiNodes;
        // EXPECT is needed here because the ASSERT macros of gtest return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(elements.GetElementSurface(static_cast<int>(face.first), face.second, &aiNodes));
        std::vector<KRFxPolyPosition> positions;
        for (int k = 0; k < aiNodes.GetNumItems(); ++k)
            positions.push_back(FloatPosition(nodes, aiNodes.Get(k)));
        // The item carries the element's ID, not its index. Two faces of one element share that ID
        // and differ by their positions.
        items.insert(KRFxPolyItem(aiNodes.GetNumItems() == 3 ? KRFEM_TRIANGLES : KRFEM_QUADS,
                                  elements.GetElementID(static_cast<int>(face.first)), Sorted(positions)));
    }
    // A drawn point stands for its source element, placed at that element's first node.
    for (size_t p = 0; p < ifs.pointCount(); ++p)
    {
        const int e = static_cast<int>((*ifs.pointsSourceElementIndices)[p]);
        items.insert(KRFxPolyItem(KRFEM_POINTS, elements.GetElementID(e),
                                  {FloatPosition(nodes, elements.GetElementNodes(e)[0])}));
    }
    return items;
}

// The elements of a read part in the same form.
std::multiset<KRFxPolyItem> WrittenItems(const KRDataFEMPart& part)
{
    std::multiset<KRFxPolyItem> items;
    const KRDataFEMElements& elements = *part.GetElements();
    // The type is taken as read, so an element written with its own volume type instead of as
    // faces would not match the triangles and quads of DrawnFaces().
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        std::vector<KRFxPolyPosition> positions;
        for (int k = 0; k < elements.GetNumElementNodes(e); ++k)
            positions.push_back(FloatPosition(*part.GetNodes(), elements.GetElementNodes(e)[k]));
        items.insert(KRFxPolyItem(elements.GetElementType(e), elements.GetElementID(e), Sorted(positions)));
    }
    return items;
}

// The display part of a frame set's first frame by its part ID.
const KRPart* FramePart(const KRFrameSet& frameSet, int iPartID)
{
    // A missing frame or an unknown part ID gives null, so callers assert the result before using
    // it.
    const KRFrame* pFrame = frameSet.GetFrame(0);
    for (int p = 0; pFrame && p < pFrame->GetNumParts(); ++p)
    {
        if (pFrame->GetPart(p)->GetID().iID == iPartID) return pFrame->GetPart(p);
    }
    return nullptr;
}

} // namespace

TEST(KRFxExportPolygonModel, DisplayModelOnlyCaseHoldsTheDrawnFaces)
{
    // The smooth setting must not change which faces are written. Each pass has its own model and
    // output name, so the two do not share a file.
    for (bool bSmooth : {false, true})
    {
        SCOPED_TRACE(bSmooth);
        WriterFrameSet model(WriterModelFile(bSmooth ? "writer-dmo-smooth" : "writer-dmo-flat", 2), {1, 2});
        // The attribute is set ahead of Generate(), so the display parts need no second generation
        // as they do in the outline test.
        for (int j = 0; j < model.frameSet->GetNumParts(); ++j)
            model.frameSet->GetPartAttributes(j)->GetPartAttributes().SetSmooth(bSmooth);
        ASSERT_TRUE(model.Generate());
        const std::string path = TempPath(bSmooth ? "writer-dmo-smooth.krfx" : "writer-dmo-flat.krfx");
        KRFxExport writer;
        ASSERT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
        zvl::ref<KRDatabase> read = ReadBack(path);
        ASSERT_TRUE(read.notNull());
        ASSERT_EQ(read->GetNumStates(), 2);
        for (int iPart : {1, 2})
        {
            // Frames count from 0 and states from 1: the drawn part of frame 0 is compared with
            // state 1.
            const KRPart* pDrawn = FramePart(*model.frameSet, iPart);
            const KRDataFEMPart* pWritten = StatePart(*read, 1, iPart);
            ASSERT_TRUE(pDrawn && pWritten && pWritten->GetElements()) << iPart;
            const std::multiset<KRFxPolyItem> expected = DrawnFaces(*pDrawn);
            // Without this check, two empty multisets would compare equal and the test would pass
            // on nothing.
            EXPECT_FALSE(expected.empty()) << iPart;
            EXPECT_EQ(WrittenItems(*pWritten), expected) << iPart;
            // Both states show the same geometry: the second refers to it.
            EXPECT_EQ(StatePart(*read, 2, iPart)->GetElements()->GetNumElements(),
                      pWritten->GetElements()->GetNumElements());
        }
        // The face set part has no elements: it keeps its face set.
        const KRDataFEMPart* pFaces = StatePart(*read, 1, 3);
        ASSERT_TRUE(pFaces && pFaces->GetIFS());
        EXPECT_EQ(pFaces->GetIFS()->GetNumPolygons(), 1);
    }
}

TEST(KRFxExportPolygonModel, WithoutSurfaceElementsEveryDrawnTriangleIsWritten)
{
    WriterFrameSet model(WriterModelFile("writer-dmo-triangles", 1), {1});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-dmo-triangles.krfx");
    // The flag is global, so it is off just around the write. The case ID is kept and asserted
    // after the flag is back on: a failing ASSERT in between would return and leave it off for
    // later tests.
    FEATURE_FLAG_SURFACE_EXPORT = false;
    KRFxExport writer;
    const int iCase = WriteCase(writer, path, model.frameSet.p());
    FEATURE_FLAG_SURFACE_EXPORT = true;
    ASSERT_EQ(iCase, 1);
    zvl::ref<KRDatabase> read = ReadBack(path);
    ASSERT_TRUE(read.notNull());
    const KRPart* pDrawn = FramePart(*model.frameSet, 2);
    const KRDataFEMPart* pWritten = StatePart(*read, 1, 2);
    ASSERT_TRUE(pDrawn && pWritten && pWritten->GetElements());
    const KRVizDataIFS& ifs = *pDrawn->GetVizDataIFS();
    const KRVizDataVertices& vertices = *pDrawn->GetVizDataVertices();
    // The loop below pairs drawn triangle t with written element t, so the counts have to agree
    // first.
    ASSERT_EQ(pWritten->GetElements()->GetNumElements(), static_cast<int>(ifs.triangleCount()));
    // One node per drawn vertex, at the position of the node it shows.
    ASSERT_EQ(pWritten->GetNumNodes(), static_cast<int>(vertices.totalVertexCount()));
    for (size_t t = 0; t < ifs.triangleCount(); ++t)
    {
        EXPECT_EQ(pWritten->GetElements()->GetElementType(static_cast<int>(t)), KRFEM_TRIANGLES);
        for (int k = 0; k < 3; ++k)
        {
            // Corner k of triangle t is entry 3 * t + k, for example entry 7 for corner 1 of
            // triangle 2. That entry is a drawn vertex, which the original indices map back to the
            // part's node.
            const unsigned int v = (*ifs.trianglesIndices())[3 * t + static_cast<size_t>(k)];
            EXPECT_EQ(FloatPosition(*pWritten->GetNodes(), pWritten->GetElements()->GetElementNodes(static_cast<int>(t))[k]),
                      FloatPosition(*pDrawn->GetNodes(), static_cast<int>((*ifs.trianglesVertexOrigIndices)[v])));
        }
        // The ID repeats over the triangles, so they are told apart by index alone.
        EXPECT_EQ(pWritten->GetElements()->GetElementID(static_cast<int>(t)), 21);
    }
}

TEST(KRFxExportPolygonModel, OutlinePartsBecomeBeamsOverTheOutlineVertices)
{
    WriterFrameSet model(WriterModelFile("writer-dmo-outline", 1), {1});
    ASSERT_TRUE(model.Generate());
    // The draw style changes after the first generation, so the display model is generated again;
    // the outline indices read below come from that second pass.
    for (int j = 0; j < model.frameSet->GetNumParts(); ++j)
        model.frameSet->GetPartAttributes(j)->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_OUTLINE);
    ASSERT_TRUE(model.pGenerator->GenerateDisplayModel(-1, nullptr, true, false, nullptr));
    KRFxExport writer;
    EXPECT_TRUE(writer.GetExportOutlineModelAsBeams(model.frameSet.p()));
    const std::string path = TempPath("writer-dmo-outline.krfx");
    ASSERT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
    zvl::ref<KRDatabase> read = ReadBack(path);
    ASSERT_TRUE(read.notNull());
    const KRPart* pDrawn = FramePart(*model.frameSet, 2);
    const KRDataFEMPart* pWritten = StatePart(*read, 1, 2);
    ASSERT_TRUE(pDrawn && pWritten && pWritten->GetElements());
    const zvl::Array<unsigned int>* pOutline = pDrawn->GetVizDataIFS()->outlineMeshIndices();
    ASSERT_TRUE(pOutline && !pOutline->empty());
    std::multiset<KRFxPolyItem> expected;
    const zvl::Array<unsigned int>& nodesOf = *pDrawn->GetVizDataIFS()->trianglesVertexOrigIndices;
    // Outline indices come in pairs, one pair per segment: segment 3 uses entries 6 and 7. They
    // name drawn vertices, so they go through nodesOf to reach node positions. The beams are
    // expected with the ID -1.
    for (size_t s = 0; s < pOutline->size() / 2; ++s)
        expected.insert(KRFxPolyItem(KRFEM_BEAMS, -1,
                                     Sorted({FloatPosition(*pDrawn->GetNodes(), static_cast<int>(nodesOf[(*pOutline)[2 * s]])),
                                             FloatPosition(*pDrawn->GetNodes(),
                                                           static_cast<int>(nodesOf[(*pOutline)[2 * s + 1]]))})));
    EXPECT_EQ(WrittenItems(*pWritten), expected);
    // One surface part takes the whole model's outline-as-beams answer.
    model.frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_SURFACE);
    EXPECT_FALSE(writer.GetExportOutlineModelAsBeams(model.frameSet.p()));
}
