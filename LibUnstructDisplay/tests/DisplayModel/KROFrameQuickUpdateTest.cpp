/*
 * Tests a frame's lookups by part item, its totals over the parts, and the way a quick update
 * travels from the frame set through its frames to the parts. FrameLookupFixture puts two parts
 * with equal nodes and elements but different ids into one frame, so a lookup has to choose by
 * instance and the totals are twice those of one part. BracketCountingFrameSet counts how often an
 * update of the display model is opened and closed.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "../DisplayParts/RenderPartTestSupport.h"
#include "DataModel/KRODataState.h"
#include "Foundation/KRONodes.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

#include <vector>

using krtest::ExpectAssert;
using namespace renderparttest;

namespace {

// The render-part fixture's part with nodes, and a second part (a clone
// with another part id) in the same frame.
struct FrameLookupFixture : RenderPartFixture
{
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    zvl::ref<KRDataFEMPart> secondData = new KRDataFEMPart;
    KRPart* pSecond = nullptr;

    // The checks in here are EXPECT ones because gtest's ASSERT macros return from the function,
    // which does not compile in a constructor.
    FrameLookupFixture()
    {
        // Nodes 0 to 3 are the corners of the unit square and node 4 lies apart at (2,2,0). The
        // triangles 0-1-2 and 0-2-3 fill the square as elements 0 and 1, and the beam 3-4 is
        // element 2.
        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
        EXPECT_TRUE(nodes->SetNumNodes(5));
        for (int i = 0; i < 5; ++i)
            nodes->Set(i, positions[i]);
        // Has to come before Clone(), as the second part gets its nodes from the first and is
        // asked for node 4 later.
        pPart->SetNodes(nodes.p());
        dataPart->SetID(9);
        frameSet->SetNumParts(2);
        pFrame->SetNumParts(2);
        pSecond = pPart->Clone();
        // Its own data part (id 10) with the same elements.
        pSecond->SetDataPart(nullptr);
        pSecond->SetID(KRPartInstanceID(1, 3, 5, 10));
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        const int aiBeam[] = {3, 4};
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        secondData->SetID(10);
        secondData->SetElements(pElements);
        pSecond->SetDataPart(secondData.p());
        pSecond->SetPartIndex(1);
        pFrame->SetPart(1, pSecond);
        // The ids were set on the parts and their data directly, so the frame is told once both
        // parts are in their slots.
        pFrame->OnPartIDChanged();
    }

    // iPart is the last number of the instance id, not an index into the frame: 9 and 10 name the
    // two parts, and 11 names none. The other three numbers are the same for both parts.
    KRPartItem Item(int iPart, int iItem, unsigned char ucSub = KRPartItem::NO_SUB_ITEM) const
    {
        return KRPartItem(KRPartInstanceID(1, 3, 5, iPart), iItem, ucSub);
    }

    // Returns the addresses in bundle order, so two results are equal when the count, the objects
    // and their order are all unchanged.
    std::vector<const zvl::Part*> Objects(const KRPart* p) const
    {
        std::vector<const zvl::Part*> parts;
        for (size_t i = 0; i < p->GetVizPartBundle().partCount(); ++i)
            parts.push_back(p->GetVizPartBundle().part(i));
        return parts;
    }
};

// Each override counts and then forwards to KRFrameSet, so the real updating state still changes
// and GetDisplayModelBeingUpdated() can be tested along with the counters.
class BracketCountingFrameSet : public KRFrameSet
{
public:
    void OnStartUpdateDisplayModel() override
    {
        ++iStarts;
        KRFrameSet::OnStartUpdateDisplayModel();
    }
    void OnEndUpdateDisplayModel() override
    {
        ++iEnds;
        KRFrameSet::OnEndUpdateDisplayModel();
    }
    int iStarts = 0;
    int iEnds = 0;
};

} // namespace

TEST(FrameItemLookups, ItemsAreAskedOfThePartWithTheirInstance)
{
    FrameLookupFixture f;
    struct Case
    {
        const char* what;
        KRItemType type;
        KRPartItem item;
        bool found;
        KRVector position;
    };
    // The misses sit just past each limit: five nodes make index 5 the first bad one, three
    // elements make it 3, and the beam, element 2, has sub-items 0 and 1 but no 2. The centroid is
    // the mean of (0,0), (1,0) and (1,1), which is (2/3, 1/3).
    const Case cases[] = {
        {"node of the first part", KR_ITEM_NODE, f.Item(9, 2), true, KRVector(1, 1, 0)},
        {"node of the second part", KR_ITEM_NODE, f.Item(10, 4), true, KRVector(2, 2, 0)},
        {"element centroid", KR_ITEM_ELEMENT, f.Item(9, 0), true, KRVector(2.0 / 3, 1.0 / 3, 0)},
        {"node past the part's nodes", KR_ITEM_NODE, f.Item(9, 5), false, KRVector()},
        {"element past the part's elements", KR_ITEM_ELEMENT, f.Item(9, 3), false, KRVector()},
        {"element node past the element's nodes", KR_ITEM_ELEMENT_NODE, f.Item(9, 2, 2), false, KRVector()},
        {"part the frame lacks", KR_ITEM_NODE, f.Item(11, 0), false, KRVector()},
        {"no item index", KR_ITEM_NODE, f.Item(9, -1), false, KRVector()},
        {"element node without sub-item", KR_ITEM_ELEMENT_NODE, f.Item(9, 0), false, KRVector()},
    };
    for (const Case& c : cases)
    {
        // Starts at a point that no case expects, so a lookup that returns true without writing
        // the position is noticed.
        KRVector position(-7, -7, -7);
        EXPECT_EQ(c.found, f.pFrame->GetPartItemPosition(c.type, c.item, nullptr, &position)) << c.what;
        if (c.found)
        {
            EXPECT_NEAR(c.position.x, position.x, 1e-12) << c.what;
            EXPECT_NEAR(c.position.y, position.y, 1e-12) << c.what;
        }
    }
    // A null output pointer breaks a precondition and raises an assert, unlike an unknown item,
    // which just gives false.
    ExpectAssert([&] { f.pFrame->GetPartItemPosition(KR_ITEM_NODE, f.Item(9, 0), nullptr, nullptr); }, "pPosition");
}

TEST(FrameItemLookups, BoundaryPositionNeedsAValidInstance)
{
    FrameLookupFixture f;
    KRVector position;
    // The same point as node 2 of the fixture, the node that is asked for below.
    const KRVector boundary(1, 1, 0);
    EXPECT_TRUE(f.pFrame->GetPartItemBoundaryPosition(KR_ITEM_NODE, f.Item(9, 2), boundary, nullptr, &position));
    // A model id of -1 would match any part by the id lookup's wildcard: the
    // instance must be valid first.
    KRPartItem noModel = f.Item(9, 2);
    noModel.iModelID = -1;
    EXPECT_FALSE(f.pFrame->GetPartItemBoundaryPosition(KR_ITEM_NODE, noModel, boundary, nullptr, &position));
    EXPECT_FALSE(f.pFrame->GetPartItemBoundaryPosition(KR_ITEM_NODE, f.Item(11, 2), boundary, nullptr, &position));
    ExpectAssert([&] { f.pFrame->GetPartItemBoundaryPosition(KR_ITEM_NODE, f.Item(9, 2), boundary, nullptr, nullptr); },
                 "pPosition");
}

TEST(FrameItemLookups, ScalarValueComesFromThePartsFringeResult)
{
    FrameLookupFixture f;
    // The fringes go to the first part, and node i gets the value i + 0.5, so node 3 must answer
    // 3.5.
    f.AddFringes(KRResultID(2, -1), {0.5, 1.5, 2.5, 3.5, 4.5}, KRFEM_RESMAPPING_NODES);
    double fValue = 0.0;
    bool bDerived = true;
    EXPECT_TRUE(f.pFrame->GetPartItemScalarValue(KR_ITEM_NODE, f.Item(9, 3), &fValue, &bDerived));
    EXPECT_EQ(3.5, fValue);
    EXPECT_FALSE(f.pFrame->GetPartItemScalarValue(KR_ITEM_NODE, f.Item(11, 3), &fValue, &bDerived));
    EXPECT_FALSE(f.pFrame->GetPartItemScalarValue(KR_ITEM_NODE, f.Item(9, -1), &fValue, &bDerived));
    ExpectAssert([&] { f.pFrame->GetPartItemScalarValue(KR_ITEM_NODE, f.Item(9, 3), nullptr, &bDerived); },
                 "pfValue");
}

TEST(FrameItemLookups, DataPartResultsNeedADataState)
{
    FrameLookupFixture f;
    // The part id is one the frame does hold. The null comes from the frame having no data state
    // to look in.
    EXPECT_EQ(nullptr, f.pFrame->GetDataPartScalar(f.pPart->GetID(), KRResultID(2, -1)));
    EXPECT_EQ(nullptr, f.pFrame->GetDataPartVector(f.pPart->GetID(), KRResultID(3, -1)));
}

TEST(FrameItemLookups, CountsAddUpThePresentParts)
{
    FrameLookupFixture f;
    const KRPart& part = *f.pPart;
    EXPECT_EQ(2 * part.GetNumNodes(), f.pFrame->GetNumNodes());
    EXPECT_EQ(2 * part.GetNumElements(), f.pFrame->GetNumElements());
    EXPECT_EQ(2 * part.GetNumPolygons(), f.pFrame->GetNumPolygons());
    EXPECT_EQ(2 * part.GetNumConnects(), f.pFrame->GetNumConnects());
    EXPECT_EQ(4, part.GetNumPolygons()); // two triangles, one segment, one point
    // StealPart hands the part over to the caller, who has to delete it. Slot 1 is empty
    // afterwards, and the totals must skip it.
    delete f.pFrame->StealPart(1);
    EXPECT_EQ(part.GetNumNodes(), f.pFrame->GetNumNodes());
    // A frame without parts must give zero for each total.
    KRFrame empty;
    EXPECT_EQ(0, empty.GetNumNodes());
    EXPECT_EQ(0, empty.GetNumElements());
    EXPECT_EQ(0, empty.GetNumPolygons());
    EXPECT_EQ(0, empty.GetNumConnects());
}

TEST(FrameQuickUpdate, TasksReachEveryPartOfTheFrame)
{
    // Task 6 rebuilds, task 1 patches: every part's render parts follow.
    for (int task : {1, 6})
    {
        FrameLookupFixture f;
        f.frameSet->GetPartAttributes(1)->GetPartAttributes().SetVisible(true);
        // Both parts get their render parts before the task, so there are objects to keep or
        // replace.
        ASSERT_TRUE(f.pPart->UpdateZvlParts(f.frameSet.p(), &f.Attributes(), nullptr, 0));
        ASSERT_TRUE(f.pSecond->UpdateZvlParts(f.frameSet.p(), f.frameSet->GetPartAttributes(1), nullptr, 0));
        const std::vector<const zvl::Part*> first = f.Objects(f.pPart);
        const std::vector<const zvl::Part*> second = f.Objects(f.pSecond);
        f.pFrame->QuickUpdate(static_cast<KRQuickUpdateTask>(task), 0);
        // For task 1 the two address lists must match completely; for task 6 they must differ, for
        // each part separately.
        EXPECT_EQ(task == 1, first == f.Objects(f.pPart)) << task;
        EXPECT_EQ(task == 1, second == f.Objects(f.pSecond)) << task;
    }
}

TEST(FrameQuickUpdate, FrameSetUpdatesEveryFrameInOneBracket)
{
    zvl::ref<BracketCountingFrameSet> frameSet = new BracketCountingFrameSet;
    zvl::ref<RecordingEffectFactory> factory = new RecordingEffectFactory;
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsFixedFunction(true);
    frameSet->ConfigureRenderingCapabilities(capabilities, factory.p(), nullptr, factory.p(), nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
    frameSet->SetNumFrames(2);
    for (int i = 0; i < 2; ++i)
        frameSet->SetFrame(i, frameSet->CreateFrame());
    frameSet->QuickUpdate(KR_QUICK_UPDATE_REBUILD);
    // Two frames were updated but the counter is at one, so the bracket belongs to the frame set
    // and not to each frame.
    EXPECT_EQ(1, frameSet->iStarts);
    EXPECT_EQ(1, frameSet->iEnds);
    EXPECT_FALSE(frameSet->GetDisplayModelBeingUpdated());
    // Inside an open update the bracket is not opened again.
    frameSet->OnStartUpdateDisplayModel();
    frameSet->QuickUpdate(KR_QUICK_UPDATE_REBUILD);
    frameSet->OnEndUpdateDisplayModel();
    // The direct call above raised the count from 1 to 2. Had QuickUpdate opened a bracket of its
    // own inside it, this would be 3.
    EXPECT_EQ(2, frameSet->iStarts);
    // Drops the frames while the frame set and the factory are both still held here. Locals are
    // destroyed in reverse order, so the factory's reference would otherwise go before the frame
    // set's.
    frameSet->SetNumFrames(0);
}
