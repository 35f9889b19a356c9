/*
 * Tests the colour legend that a frame set builds from its parts. FillParts gives the frame set
 * one frame with a chosen number of parts and matching attributes, UpdatePartLegend turns these
 * into legend levels, and the legend is then looked up through the legend handler.
 * AnnouncingFrameSet records the creation callback, which tells a newly made legend from one
 * updated in place. The cases cover a missing database, more parts than the legend has levels, a
 * later shrink and no parts at all.
 */
#include "../DisplayModelTestSupport.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "KROLegendLevel.h"
#include "Foundation/KROString.h"

#include <gtest/gtest.h>

namespace {

// Counts the legends announced as new.
class AnnouncingFrameSet : public KRFrameSet
{
public:
    void OnNewLegendCreated(KRColorLegend* pLegend) override
    {
        ++iAnnounced;
        pLastAnnounced = pLegend;
    }
    int iAnnounced = 0;
    KRColorLegend* pLastAnnounced = nullptr;
};

// Together with a default KRResultID this is the key under which the part legend is found.
const KRLegendType kPartColors = static_cast<KRLegendType>(2);

// iNumParts slots and a frame 0 with one nameless part per slot.
void FillParts(KRFrameSet* pFrameSet, int iNumParts)
{
    pFrameSet->SetNumFrames(1);
    KRFrame* pFrame = pFrameSet->CreateFrame();
    pFrameSet->SetFrame(0, pFrame);
    pFrameSet->SetNumParts(iNumParts);
    for (int i = 0; i < iNumParts; ++i)
    {
        KRPart* pPart = pFrameSet->CreatePart();
        KRPartInstanceID id;
        id.iGeometryID = 9;
        // IDs start at 100 so that an ID cannot pass for a slot index: slot 3 holds part 103.
        id.iID = 100 + i;
        id.iModelID = 2;
        pPart->SetID(id);
        EXPECT_EQ(i, pFrame->AddPart(pPart));
        zvl::ref<KRFrameSetPartAttributes> attributes = new KRFrameSetPartAttributes;
        attributes->SetDefaultAttributes(i);
        attributes->SetFrameSetPartIdent(KRFrameSetPartIdent(2, 100 + i));
        pFrameSet->SetPartAttributes(i, *attributes);
    }
}

} // namespace

TEST(FrameSetPartLegend, NeedsADatabase)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Without a database the update reports failure and leaves no legend behind.
    EXPECT_FALSE(frameSet->UpdatePartLegend());
    EXPECT_EQ(nullptr, frameSet->GetLegendHandler()->Find(kPartColors, KRResultID()));
}

TEST(FrameSetPartLegend, OneLevelPerPartUpToTwentyFive)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("part-legend", 1);
    zvl::ref<AnnouncingFrameSet> frameSet = new AnnouncingFrameSet;
    frameSet->SetDatabase(database.p());
    FillParts(frameSet.p(), 30);
    ASSERT_TRUE(frameSet->UpdatePartLegend());
    KRColorLegend* pLegend = frameSet->GetLegendHandler()->Find(kPartColors, KRResultID());
    ASSERT_NE(nullptr, pLegend);
    EXPECT_EQ(1, frameSet->iAnnounced);
    EXPECT_EQ(pLegend, frameSet->pLastAnnounced);
    EXPECT_EQ(KRString("Parts"), pLegend->GetDescription());
    EXPECT_EQ(KR_LEGEND_LEVELS, pLegend->GetMode());
    ASSERT_EQ(25, pLegend->GetNumLevels());
    EXPECT_EQ(103, pLegend->GetLevel(3).GetID());
    EXPECT_EQ(KRString("Part 2,103"), pLegend->GetLevel(3).GetName());
    // Level 24 is the last of the 25, and with 30 parts it carries the total instead of the name
    // of part 124.
    EXPECT_EQ(KRString("... 30"), pLegend->GetLevel(24).GetName());
    // The level's colour is the part's material colour cut to bytes, not rounded: 0.5 * 255 =
    // 127.5 gives 127.
    const KRRGBColor color = frameSet->GetPartAttributes(3)->GetMaterial().GetColor();
    EXPECT_EQ(KRByteColor(static_cast<unsigned char>(color.r * 255.0f), static_cast<unsigned char>(color.g * 255.0f),
                          static_cast<unsigned char>(color.b * 255.0f)),
              pLegend->GetLevel(3).GetColor());

    // Updated in place: the same legend, no second announcement.
    FillParts(frameSet.p(), 2);
    ASSERT_TRUE(frameSet->UpdatePartLegend());
    EXPECT_EQ(pLegend, frameSet->GetLegendHandler()->Find(kPartColors, KRResultID()));
    EXPECT_EQ(1, frameSet->iAnnounced);
    EXPECT_EQ(2, pLegend->GetNumLevels());
    // No parts is not a failure: the update succeeds and the existing legend stays, emptied.
    FillParts(frameSet.p(), 0);
    ASSERT_TRUE(frameSet->UpdatePartLegend());
    EXPECT_EQ(0, pLegend->GetNumLevels());
}
