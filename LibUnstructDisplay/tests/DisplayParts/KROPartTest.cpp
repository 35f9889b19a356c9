/*
 * Tests the part that a display frame holds: how it shares reference-counted result and geometry
 * holders, how its result slots behave, and which nodes and vertices it gives out. Ownership is
 * checked through counts: the test keeps its own reference to each holder, hands the raw pointer
 * to a part, and reads the count again after the part is changed, cloned or destroyed. The last
 * tests load a small model and build a state frame in a frame set, because part IDs, attributes
 * and displaced nodes depend on that chain. There the frame is put into the frame set before its
 * parts are queried.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartItemColors.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "DataModel/KRODataFEMPart.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

namespace {

// Holders with a reference taken by the test, so their counts can be read
// after the parts are gone.
struct HeldHolders
{
    // Each holder starts with this struct's reference alone, so its count is 1 until a part takes
    // it. The struct has to outlive the parts, or the final counts could not be read.
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    zvl::ref<KRPartDisplacements> displacements = new KRPartDisplacements;
    zvl::ref<KRPartScalarResult> scalar = new KRPartScalarResult;
    zvl::ref<KRPartContourLines> contours = new KRPartContourLines;
    zvl::ref<KRPartItemColors> colors = new KRPartItemColors;
    zvl::ref<KRPartVectorResult> vector = new KRPartVectorResult;
    zvl::ref<KRPartElementResult> element = new KRPartElementResult;
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    zvl::ref<zvl::Part> render = new zvl::Part;

    // Gives the part one reference to each of the ten holders, so each entry of Counts() rises by
    // exactly 1 per filled part. A holder added to the struct belongs both here and in Counts(),
    // otherwise the clone test does not cover it.
    void FillPart(KRPart* pPart)
    {
        pPart->SetNodes(nodes.p());
        pPart->SetDisplacements(displacements.p());
        pPart->SetScalarResult(scalar.p());
        pPart->SetContourLines(contours.p());
        pPart->SetItemColors(colors.p());
        pPart->AddVectorResult(vector.p());
        // Adds an empty slot behind the filled one. The clone test reads it back as index 1, which
        // shows that null slots are copied and not skipped.
        pPart->AddVectorResult(nullptr);
        pPart->AddElementResult(element.p());
        pPart->SetVizDataIFS(ifs.p());
        pPart->SetVizDataVertices(vertices.p());
        pPart->GetVizPartBundle().addPart(render.p(), KRVizPartBundle::MESH);
    }
    // The order is that of the fields, and the clone test prints the position on failure: "holder
    // 7" is ifs, counting from 0.
    std::vector<int> Counts() const
    {
        return {nodes->refCount(),  displacements->refCount(), scalar->refCount(), contours->refCount(),
                colors->refCount(), vector->refCount(),        element->refCount(), ifs->refCount(),
                vertices->refCount(), render->refCount()};
    }
};

} // namespace

// A part learns its index when a frame takes it, so pPart reports 0 while the unattached part
// reports -1. The frame owns pPart from SetPart on, hence no delete here.
TEST(DisplayPart, NewPartHoldsNothing)
{
    KRFrame frame;
    KRPart* pPart = new KRPart;
    frame.SetNumParts(1);
    frame.SetPart(0, pPart);
    EXPECT_EQ(0, pPart->GetPartIndex());
    const KRPart fresh;
    EXPECT_EQ(-1, fresh.GetPartIndex());
    EXPECT_EQ(-1, fresh.GetDataPartID());
    EXPECT_EQ(-1, fresh.GetDataGeometryID());
    EXPECT_EQ(nullptr, fresh.GetNodes());
    EXPECT_EQ(nullptr, fresh.GetScalarResult());
    EXPECT_EQ(nullptr, fresh.GetVizDataIFS());
    EXPECT_EQ(nullptr, fresh.GetPartTransformationMatrix());
    EXPECT_EQ(0, fresh.GetNumVectorResults());
    EXPECT_EQ(0, fresh.GetNumElementResults());
    EXPECT_EQ(0u, fresh.GetVizPartBundle().partCount());
    // Being in a frame is not enough for an ID: without data behind the part, all four fields stay
    // -1.
    const KRPartInstanceID id = pPart->GetID();
    EXPECT_TRUE(id.iGeometryID == -1 && id.iID == -1 && id.iStateID == -1 && id.iModelID == -1);
}

// Counts here are 1 for the test's reference plus 1 while the part holds the object. Setting the
// same pointer again must balance its take and release: a missing release would show 3, a missing
// take 1. Replacing a by b, or b by null, brings the old holder back to 1.
TEST(DisplayPart, SettingTheHeldHolderAgainKeepsItsCount)
{
    zvl::ref<KRNodes> a = new KRNodes(false, false);
    zvl::ref<KRNodes> b = new KRNodes(false, false);
    KRPart part;
    part.SetNodes(a.p());
    EXPECT_EQ(2, a->refCount());
    part.SetNodes(a.p());
    EXPECT_EQ(2, a->refCount());
    part.SetNodes(b.p());
    EXPECT_EQ(1, a->refCount());
    EXPECT_EQ(2, b->refCount());
    part.SetNodes(nullptr);
    EXPECT_EQ(1, b->refCount());
}

// The part copies the matrix values into storage of its own. A second set overwrites that storage,
// so a pointer got earlier stays valid and sees the new values; setting null drops the matrix and
// ends that pointer's use.
TEST(DisplayPart, OwnMatrixIsAllocatedOnceAndDroppedByNull)
{
    KRPart part;
    // Null on a part that has no matrix yet must be harmless.
    part.SetPartTransformationMatrix(nullptr);
    EXPECT_EQ(nullptr, part.GetPartTransformationMatrix());
    KRMatrix4 m(1.0);
    part.SetPartTransformationMatrix(&m);
    const KRMatrix4* pFirst = part.GetPartTransformationMatrix();
    ASSERT_NE(nullptr, pFirst);
    KRMatrix4 m2(2.0);
    part.SetPartTransformationMatrix(&m2);
    EXPECT_EQ(pFirst, part.GetPartTransformationMatrix());
    EXPECT_EQ(m2, *part.GetPartTransformationMatrix());
    part.SetPartTransformationMatrix(nullptr);
    EXPECT_EQ(nullptr, part.GetPartTransformationMatrix());
}

// Cloning takes a second reference to each holder but copies the matrix. Counts therefore go from
// n to n + 1 with the source, n + 2 with the clone, back to n + 1 when the source goes, and to n
// at the end.
TEST(DisplayPart, CloneSharesEveryHolderAndSurvivesItsSource)
{
    HeldHolders held;
    const std::vector<int> before = held.Counts();
    KRFrame frame;
    frame.SetNumParts(1);
    KRPart* pSource = new KRPart;
    frame.SetPart(0, pSource);
    held.FillPart(pSource);
    KRMatrix4 m(3.0);
    pSource->SetPartTransformationMatrix(&m);
    const std::vector<int> withSource = held.Counts();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i] + 1, withSource[i]) << "holder " << i;

    KRPart* pClone = pSource->Clone();
    const std::vector<int> withClone = held.Counts();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i] + 2, withClone[i]) << "holder " << i;
    EXPECT_EQ(pSource->GetScalarResult(), pClone->GetScalarResult());
    EXPECT_EQ(pSource->GetVectorResult(0), pClone->GetVectorResult(0));
    EXPECT_EQ(nullptr, pClone->GetVectorResult(1));
    EXPECT_EQ(pSource->GetVizDataIFS(), pClone->GetVizDataIFS());
    EXPECT_EQ(held.render.p(), pClone->GetVizPartBundle().part(0));
    EXPECT_EQ(KRVizPartBundle::MESH, pClone->GetVizPartBundle().partType(0));
    ASSERT_NE(nullptr, pClone->GetPartTransformationMatrix());
    // Different addresses with equal values: changing the matrix of one part must not move the
    // other.
    EXPECT_NE(pSource->GetPartTransformationMatrix(), pClone->GetPartTransformationMatrix());
    EXPECT_EQ(m, *pClone->GetPartTransformationMatrix());
    // The clone keeps the source's index although no frame holds it.
    EXPECT_EQ(0, pClone->GetPartIndex());

    // Clearing the slot destroys the source, which the frame owns. Had the clone borrowed pointers
    // without taking references, the counts would fall to before instead of withSource.
    frame.SetPart(0, nullptr);
    EXPECT_EQ(withSource, held.Counts());
    EXPECT_EQ(held.scalar.p(), pClone->GetScalarResult());
    // The clone was not given to a frame, so the test has to delete it.
    delete pClone;
    EXPECT_EQ(before, held.Counts());
}

// b and c share an ID on purpose: a search for it must give the lower index, 1, while an unknown
// ID gives -1 or null.
TEST(DisplayPart, VectorSlotsResizeReleaseAndFindTheFirstMatch)
{
    zvl::ref<KRPartVectorResult> a = new KRPartVectorResult, b = new KRPartVectorResult, c = new KRPartVectorResult;
    a->SetID(KRResultID(1, -1));
    b->SetID(KRResultID(2, -1));
    c->SetID(KRResultID(2, -1));
    KRPart part;
    part.AddVectorResult(a.p());
    part.AddVectorResult(b.p());
    part.AddVectorResult(c.p());
    EXPECT_EQ(1, part.GetVectorIndex(KRResultID(2, -1)));
    EXPECT_EQ(-1, part.GetVectorIndex(KRResultID(7, -1)));
    EXPECT_EQ(nullptr, part.GetVectorResultByID(KRResultID(7, -1)));
    // Shrinking to one slot releases the holders cut off, b and c. Growing again to three gives
    // empty slots and does not bring them back.
    EXPECT_TRUE(part.SetNumVectorResults(1));
    EXPECT_EQ(1, b->refCount());
    EXPECT_EQ(1, c->refCount());
    EXPECT_TRUE(part.SetNumVectorResults(3));
    EXPECT_EQ(3, part.GetNumVectorResults());
    EXPECT_EQ(nullptr, part.GetVectorResult(2));
    // Empty slots never match.
    EXPECT_EQ(-1, part.GetVectorIndex(KRResultID()));
    part.SetVectorResult(2, c.p());
    EXPECT_EQ(2, part.GetVectorIndex(KRResultID(2, -1)));
    // The slots are now a, empty, c. Deleting slot 0 moves the rest down, so c goes from index 2
    // to 1 and the empty slot survives at 0; an index kept from before a delete is stale.
    EXPECT_EQ(1, part.DeleteVectorResult(0));
    EXPECT_EQ(2, part.GetNumVectorResults());
    EXPECT_EQ(c.p(), part.GetVectorResult(1));
    EXPECT_EQ(1, a->refCount());
}

TEST(DisplayPart, ElementSlotsWorkLikeVectorSlots)
{
    zvl::ref<KRPartElementResult> a = new KRPartElementResult, b = new KRPartElementResult;
    a->SetID(KRResultID(5, 1));
    b->SetID(KRResultID(6, 1));
    KRPart part;
    // Adding returns the index of the new slot, so the first two calls give 0 and 1.
    EXPECT_EQ(0, part.AddElementResult(a.p()));
    EXPECT_EQ(1, part.AddElementResult(b.p()));
    EXPECT_EQ(b.p(), part.GetElementResultByID(KRResultID(6, 1)));
    EXPECT_EQ(1, part.DeleteElementResult(0));
    EXPECT_EQ(0, part.GetElementResultIndex(KRResultID(6, 1)));
    EXPECT_EQ(1, a->refCount());
}

// The part has no slots, so even index 0 is out of range. Both 0 and 3 meet the lower bound named
// in the expected text, so it is the upper bound that refuses them. A slot count of 0 would be
// valid, but -1 is not.
TEST(DisplayPart, SlotIndexOutsideTheHoldersIsRefused)
{
    KRPart part;
    asserttest::expectAssertRefused([&] { part.SetVectorResult(0, nullptr); }, "iIndex >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { part.DeleteElementResult(3); }, "iIndex >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { part.SetNumVectorResults(-1); }, "iNumResults >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(DisplayPart, PartsOfALoadedStateKnowTheirDataAndModel)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("display-part-ids", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1));
    // The slot must exist before SetFrame can fill index 0.
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, pFrame);
    ASSERT_EQ(2, pFrame->GetNumParts());
    for (int i = 0; i < 2; ++i)
    {
        const KRPart* pPart = pFrame->GetPart(i);
        const KRPartInstanceID id = pPart->GetID();
        EXPECT_EQ(pPart->GetDataPartID(), id.iID);
        EXPECT_EQ(pPart->GetDataGeometryID(), id.iGeometryID);
        EXPECT_EQ(1, id.iStateID);
        // The identity across the frame set is made of model ID and part ID; the state ID is left
        // out.
        EXPECT_EQ(KRFrameSetPartIdent(id.iModelID, id.iID), pPart->GetFrameSetPartIdent());
        ASSERT_NE(nullptr, pPart->GetFEMModel());
        EXPECT_EQ(frameSet.p(), pPart->GetParentFrameSet());
        EXPECT_NE(nullptr, pPart->GetNodes());
    }
}

TEST(DisplayPart, FreeingForVisualizationKeepsHoldersAndRenderParts)
{
    HeldHolders held;
    // Gives the scalar holder some data, so that the null found after freeing proves it was
    // cleared and not merely unset.
    zvl::ref<KRDataPartScalarResult> data = new KRDataPartScalarResult;
    held.scalar->SetDataScalarPart(data.p());
    KRPart part;
    held.FillPart(&part);
    part.FreeAllMemoryNotNeededForVisualization();
    EXPECT_EQ(nullptr, part.GetNodes());
    EXPECT_EQ(nullptr, part.GetDataPart());
    EXPECT_EQ(nullptr, part.GetVizDataIFS());
    EXPECT_EQ(nullptr, part.GetVizDataVertices());
    EXPECT_EQ(held.scalar.p(), part.GetScalarResult());
    // The holder stays but loses its data part. As holders are shared, the loss shows through the
    // test's own reference too, and would show in any clone of the part.
    EXPECT_EQ(nullptr, held.scalar->GetDataScalarPart());
    EXPECT_EQ(held.displacements.p(), part.GetDisplacements());
    EXPECT_EQ(1u, part.GetVizPartBundle().partCount());
}

// The quads of the loaded model, drawn per node: the displaced vertex data
// follows the state's displaced nodes, and the current nodes follow the
// part attributes' displacement switch.
TEST(DisplayPart, DisplacedVerticesOfALoadedPartFollowItsNodes)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("display-part-displaced", 2);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    KRDataState* pState = database->GetStateByID(2);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, displaytest::MakeStateFrame(*frameSet, pState));
    // Sized from the frame so that both agree on the number of parts before the part attributes
    // are asked for.
    frameSet->SetNumParts(frameSet->GetFrame(0)->GetNumParts());
    KRPart* pPart = nullptr;
    for (int i = 0; i < frameSet->GetFrame(0)->GetNumParts(); ++i)
    {
        KRPart* pCandidate = frameSet->GetFrame(0)->GetPart(i);
        // Checks the data part for null before asking for its elements. The loop has no break, so
        // the last part with elements is taken.
        if (pCandidate->GetDataPart() && pCandidate->GetDataPart()->GetNumElements() > 0)
            pPart = pCandidate;
    }
    ASSERT_NE(nullptr, pPart);
    KRDataPartDisplacements* pData = pState->GetDisplacementPart(pPart->GetID(), 4);
    ASSERT_TRUE(pData && pData->GetNodes());
    zvl::ref<KRPartDisplacements> displacements = new KRPartDisplacements;
    displacements->SetID(4);
    displacements->SetDataPart(pData);
    pPart->SetDisplacements(displacements.p());

    KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
    ASSERT_NE(nullptr, pAttributes);
    // Starts as true so that the false expected below must have been written by the call.
    bool bDisplaced = true;
    pAttributes->GetPartAttributes().SetDisplacements(false);
    EXPECT_EQ(pPart->GetNodes(), pPart->GetCurrentNodes(&bDisplaced));
    EXPECT_FALSE(bDisplaced);
    pAttributes->GetPartAttributes().SetDisplacements(true);
    EXPECT_EQ(pData->GetNodes(), pPart->GetCurrentNodes(&bDisplaced));
    EXPECT_TRUE(bDisplaced);

    // Two quads over six nodes as four triangles, one vertex per corner.
    const KRNodes& nodes = *pPart->GetNodes();
    std::vector<unsigned int> corners;
    // Quads 0 1 4 3 and 1 2 5 4, each split along the diagonal from its first to its third corner:
    // the first gives 0 1 4 and 0 4 3.
    for (unsigned int t : {0u, 1u, 4u, 0u, 4u, 3u, 1u, 2u, 5u, 1u, 5u, 4u})
        corners.push_back(t < static_cast<unsigned int>(nodes.GetNumNodes()) ? t : 0u);
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    std::vector<unsigned int> triangles(corners.size());
    // Each corner gets a vertex of its own, so the twelve indices simply run from 0 to 11, and 11
    // is the highest one passed on.
    for (unsigned int i = 0; i < triangles.size(); ++i) triangles[i] = i;
    ifs->setTriangleIndices(new zvl::Array<unsigned int>(triangles.data(), triangles.size()), triangles.size() - 1);
    // Leads from a vertex back to its node: vertex 5 comes from node 3, and vertices 0 and 3 both
    // come from node 0.
    ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(corners.data(), corners.size());
    pPart->SetVizDataIFS(ifs.p());
    // Needs the displacements and the triangle data set above: each vertex is placed at the
    // displaced position of its original node.
    pPart->SetVizDataVerticesFromDisplacements(nullptr);
    const KRVizDataVertices* pVertices = pPart->GetVizDataVertices();
    ASSERT_TRUE(pVertices && pVertices->trianglesVertexArray());
    ASSERT_EQ(corners.size(), pVertices->trianglesVertexArray()->size());
    const KRNodes& displaced = *pData->GetNodes();
    for (size_t i = 0; i < corners.size(); ++i)
    {
        // Looks up the node through corners, as vertex and node numbers differ. The node's
        // coordinates are narrowed to float first, since the vertices are stored in single
        // precision.
        const KRVector& d = displaced.Get(static_cast<int>(corners[i]));
        const zvl::Vector3<float>& v = (*pVertices->trianglesVertexArray())[i];
        EXPECT_FLOAT_EQ(static_cast<float>(d.x), v.x()) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(d.y), v.y()) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(d.z), v.z()) << i;
    }
    // The same call must also supply normals for the displaced shape.
    EXPECT_NE(nullptr, pVertices->trianglesVertexNormals.p());
}
