/*
 * Tests how a frame set finds parts, picks with rays and looks up item positions. A shared fixture
 * builds two frames whose three display parts all cover the same unit square, so the tests tell
 * them apart by frame, slot, geometry and part ID, not by place. Display parts in the same slot of
 * both frames share one data part, and all of them share one set of nodes. Only slot 0 is visible,
 * which makes the result of a ray pick unambiguous although the parts coincide. Preconditions such
 * as a null output pointer or a frame index out of range are expected to assert, while unknown
 * parts and items just return false.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DataModel/KROSelection.h"
#include "DisplayModel/KROSelectionManager.h"
#include "Foundation/KROZvlConvertApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two frames of three display parts: slot 0 part 4 and slot 1 part 5 of
// geometry 2, slot 2 part 4 of geometry 3. Each part is the unit square in
// z = 0: four nodes, two triangle elements, index and vertex data, a stored
// box.
struct FrameSetPickFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<KRDataFEMGeometry> geometry2 = new KRDataFEMGeometry;
    zvl::ref<KRDataFEMGeometry> geometry3 = new KRDataFEMGeometry;
    // Indexed by slot, not by part ID. Both frames use the same three entries, so whatever is
    // attached to a data part is seen from either frame.
    std::vector<KRDataFEMPart*> dataParts;
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);

    FrameSetPickFixture()
    {
        geometry2->SetID(2);
        geometry3->SetID(3);
        // Part ID 4 occurs twice, in geometry 2 and in geometry 3, so the part ID alone does not
        // identify a part. The GatherParts table relies on this.
        const int aiPartIDs[3] = {4, 5, 4};
        KRDataFEMGeometry* apGeometries[3] = {geometry2.p(), geometry2.p(), geometry3.p()};
        EXPECT_TRUE(nodes->SetNumNodes(4));
        const KRVector corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) nodes->Set(i, corners[i]);
        for (int p = 0; p < 3; ++p)
        {
            KRDataFEMPart* pDataPart = new KRDataFEMPart;
            pDataPart->SetID(aiPartIDs[p]);
            apGeometries[p]->AddPart(pDataPart);
            KRDataFEMElements* pElements = new KRDataFEMElements;
            // The square is split along the diagonal from node 0 to node 2: element 0 is the half
            // with y <= x, element 1 the half with y >= x. The pick rays are aimed by this split.
            const int aiTri0[] = {0, 1, 2};
            const int aiTri1[] = {0, 2, 3};
            EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, 100, -1));
            EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, 101, -1));
            pDataPart->SetElements(pElements);
            pDataPart->SetNodes(nodes.p());
            dataParts.push_back(pDataPart);
        }
        frameSet->SetNumParts(3);
        frameSet->SetNumFrames(2);
        frameSet->SetOptimizeZvlParts(true);
        for (int f = 0; f < 2; ++f)
        {
            KRFrame* pFrame = frameSet->CreateFrame();
            frameSet->SetFrame(f, pFrame);
            pFrame->SetNumParts(3);
            for (int p = 0; p < 3; ++p)
            {
                KRPart* pPart = frameSet->CreatePart();
                pFrame->SetPart(p, pPart);
                pPart->SetPartIndex(p);
                // The arguments run frame, 0, geometry ID, part ID; slot 2 of frame 1 becomes (1,
                // 0, 3, 4).
                pPart->SetID(KRPartInstanceID(f, 0, p == 2 ? 3 : 2, aiPartIDs[p]));
                pPart->SetNodes(nodes.p());
                pPart->SetDataPart(dataParts[size_t(p)]);
                zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
                // These are the same two triangles, in the same order, as the data part's
                // elements. The order has to match because the source indices below tie drawn
                // triangle 0 to element 0 and triangle 1 to element 1.
                std::vector<unsigned int> indices = {0, 1, 2, 0, 2, 3};
                ifs->setTriangleIndices(new zvl::Array<unsigned int>(indices.data(), indices.size()), 3);
                // Drawn vertex i is node i, so the mapping back to the nodes is the identity.
                std::vector<unsigned int> orig = {0, 1, 2, 3};
                ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(orig.data(), orig.size());
                std::vector<unsigned int> sources = {0, 1};
                ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(sources.data(), sources.size());
                ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(2);
                (*ifs->trianglesSourceElementSurfaceLocalIndices)[0] = 0;
                (*ifs->trianglesSourceElementSurfaceLocalIndices)[1] = 0;
                pPart->SetVizDataIFS(ifs.p());
                zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
                zvl::Array<zvl::Vec3f>* pPositions = new zvl::Array<zvl::Vec3f>(4);
                for (int i = 0; i < 4; ++i) (*pPositions)[size_t(i)] = KRZvlConvertApi::toVec3f(corners[i]);
                vertices->setTrianglesVertexArray(pPositions);
                pPart->SetVizDataVertices(vertices.p());
                // The box must agree with the corner nodes above; it is flat, with z from 0 to 0,
                // and is stored as up to date by clearing its dirty flag.
                KRBox box;
                box.Reset();
                box.Add(KRVector(0, 0, 0));
                box.Add(KRVector(1, 1, 0));
                box.SetDirty(false);
                pPart->SetBoundingBox(box);
                // Only slot 0 is in the way of the rays below.
                pPart->GetPartAttributes()->GetPartAttributes().SetVisible(p == 0);
            }
        }
    }
    // "frame:slot" of each part of the list.
    std::string Listed(const KRPartPtrArray& apParts) const
    {
        // Parts are matched by address, and the string follows the order of the list, so a
        // comparison with it checks order and duplicates as well as membership. A part found in no
        // frame adds nothing.
        std::string s;
        for (int i = 0; i < apParts.GetSize(); ++i)
        {
            const KRPart* pPart = apParts[i];
            for (int f = 0; f < frameSet->GetNumFrames(); ++f)
                for (int p = 0; p < 3; ++p)
                    if (frameSet->GetFrame(f)->GetPart(p) == pPart)
                        s += (s.empty() ? "" : " ") + std::to_string(f) + ":" + std::to_string(p);
        }
        return s;
    }
};

} // namespace

// A part index of -1 and ID fields of -1 act as wildcards, and the fields that are set must all
// match. Index 2 with geometry 2 therefore lists nothing, since slot 2 belongs to geometry 3.
// Index 3 is past the last slot and gives an empty list, not an assertion.
TEST(FrameSetPicking, GatherPartsTable)
{
    FrameSetPickFixture f;
    struct Case
    {
        int iPartIndex;
        KRPartInstanceID id;
        const char* listed;
    };
    const Case cases[] = {
        {-1, KRPartInstanceID(-1, -1, -1, -1), "0:0 0:1 0:2 1:0 1:1 1:2"},
        {-1, KRPartInstanceID(-1, -1, 3, -1), "0:2 1:2"},
        {-1, KRPartInstanceID(-1, -1, 2, 5), "0:1 1:1"},
        // The first part of that part id in each frame (geometry any).
        {-1, KRPartInstanceID(-1, -1, -1, 4), "0:0 1:0"},
        {-1, KRPartInstanceID(-1, -1, 3, 4), "0:2 1:2"},
        {2, KRPartInstanceID(-1, -1, 3, -1), "0:2 1:2"},
        {2, KRPartInstanceID(-1, -1, 2, -1), ""},
        {1, KRPartInstanceID(-1, -1, -1, -1), "0:1 1:1"},
        {3, KRPartInstanceID(-1, -1, -1, -1), ""},
    };
    KRPartPtrArray apParts;
    for (const Case& c : cases)
    {
        // The same array serves every row, so the call has to replace its contents; parts left
        // from the previous row would show up in the listed string.
        const int iCount = f.frameSet->GatherParts(c.iPartIndex, c.id, &apParts);
        EXPECT_EQ(c.listed, f.Listed(apParts)) << c.iPartIndex << " " << c.id.iGeometryID << " " << c.id.iID;
        EXPECT_EQ(apParts.GetSize(), iCount);
    }
    krtest::ExpectAssert([&] { f.frameSet->GatherParts(-1, KRPartInstanceID(), nullptr); }, "paParts");
}

// The selection manager takes the pick, also when nothing was hit and no
// result was given (without multi-select a pick replaces the selection and
// an empty one clears it).
TEST(FrameSetPicking, PickAndUpdateSelectionManager)
{
    FrameSetPickFixture f;
    KRSelectionManager& selection = *f.frameSet->GetSelectionManager();
    selection.SetItemType(KR_ITEM_ELEMENT);
    KRRaySpecification spec;
    // The ray starts above the square and points down at (.75, .25), where y < x, so it meets
    // element 0.
    spec.m_ray = zvl::Ray(zvl::Vec3d(.75, .25, 5), zvl::Vec3d(0, 0, -1));
    KRPickResult result;
    ASSERT_TRUE(f.frameSet->PickAndUpdateSelectionManager(spec, 1, &result));
    ASSERT_EQ(1, result.GetNumItems());
    // The item carries the index of the frame that was asked for, here 1, although frame 0 has the
    // same shape in the same place.
    EXPECT_EQ(1, result.GetItem(0)->frame.iIdx);
    EXPECT_EQ(1, selection.GetNumItems());
    // With the coordinates swapped, y > x and the ray meets element 1. The count stays at 1
    // because this pick replaces the one before.
    spec.m_ray = zvl::Ray(zvl::Vec3d(.25, .75, 5), zvl::Vec3d(0, 0, -1));
    EXPECT_TRUE(f.frameSet->PickAndUpdateSelectionManager(spec, 0, nullptr));
    ASSERT_EQ(1, selection.GetNumItems()) << "through a local result";
    EXPECT_EQ(1, selection.GetItem(0)->element.iIdx);
    // At x = y = 5 the ray passes outside the unit square, so nothing is hit and the selection
    // left by the previous pick is cleared.
    spec.m_ray = zvl::Ray(zvl::Vec3d(5, 5, 5), zvl::Vec3d(0, 0, -1));
    EXPECT_FALSE(f.frameSet->PickAndUpdateSelectionManager(spec, 0, nullptr));
    EXPECT_EQ(0, selection.GetNumItems());
}

// The trees hang on the data parts, so checking three of them covers the six display parts.
// Deleting must reset each pointer to null, not just free the tree.
TEST(FrameSetPicking, ElementSearchTreesOfEveryDataPart)
{
    FrameSetPickFixture f;
    ASSERT_TRUE(f.frameSet->CreateElementSearchTrees());
    for (const KRDataFEMPart* pDataPart : f.dataParts)
        EXPECT_NE(nullptr, pDataPart->GetSearchTree());
    f.frameSet->DeleteElementSearchTrees();
    for (const KRDataFEMPart* pDataPart : f.dataParts)
        EXPECT_EQ(nullptr, pDataPart->GetSearchTree());
}

TEST(FrameSetPicking, PartItemPositionsByFrame)
{
    FrameSetPickFixture f;
    KRVector position;
    // Names node 2 of part 5 in geometry 2, that is, corner (1, 1, 0) of slot 1. That slot is
    // hidden, so the lookup does not depend on visibility.
    const KRPartItem node2(1, 0, 2, 5, 2, KRPartItem::NO_SUB_ITEM);
    ASSERT_TRUE(f.frameSet->GetPartItemPosition(1, KR_ITEM_NODE, node2, nullptr, &position));
    EXPECT_EQ(KRVector(1, 1, 0), position);
    // Geometry 2 has parts 4 and 5 only, so ID 9 matches no part.
    const KRPartItem unknownPart(1, 0, 2, 9, 2, KRPartItem::NO_SUB_ITEM);
    EXPECT_FALSE(f.frameSet->GetPartItemPosition(1, KR_ITEM_NODE, unknownPart, nullptr, &position));
    const KRPartItem noItem(1, 0, 2, 5, -1, KRPartItem::NO_SUB_ITEM);
    EXPECT_FALSE(f.frameSet->GetPartItemPosition(1, KR_ITEM_NODE, noItem, nullptr, &position));
    // The item names frame 1 but the call asks for frame 0, and the lookup still succeeds. Only
    // success is checked here, not the position.
    ASSERT_TRUE(
        f.frameSet->GetPartItemBoundaryPosition(0, KR_ITEM_NODE, node2, KRVector(0, 0, 1), nullptr, &position));
    // Index 2 is one past the last of the two frames. Unlike an unknown part, this breaks a
    // precondition and asserts.
    krtest::ExpectAssert([&] { f.frameSet->GetPartItemPosition(2, KR_ITEM_NODE, node2, nullptr, &position); },
                         "iFrameIndex >= 0 && iFrameIndex < frameSet.GetNumFrames()");
    krtest::ExpectAssert([&] { f.frameSet->GetPartItemPosition(0, KR_ITEM_NODE, node2, nullptr, nullptr); },
                         "pPosition");
}
