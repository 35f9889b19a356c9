/*
 * Checks the factor that scales a mode shape in each frame of its animation, and the step that
 * fills a frame set with the scaled frames. The first two tests drive a generator without a frame
 * set, since the factor depends on its settings and the frame index alone. The other two go
 * through a frame set: slot 0 must hold a state frame before CreateModeShapeFrames is called, and
 * the remaining slots are then filled from it.
 */
#include "../DisplayModelTestSupport.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records what the generator reports.
class ModeShapeProgress : public KRProgress
{
public:
    std::vector<int> percentages;
    std::vector<std::wstring> messages;

protected:
    void OnUpdateProgress(int iPct) override { percentages.push_back(iPct); }
    // The text is copied into a std::wstring, so the record does not depend on the lifetime of
    // sMessage.
    void OnUpdateMessage(const KRString& sMessage) override { messages.push_back(std::wstring(~sMessage)); }
};

TEST(FrameGeneratorModeShape, FactorsOfEightFramesPerInterpolationKind)
{
    struct Row
    {
        KRModeShapeInterpolationType type;
        bool bBounce;
        bool bOnlyPositive;
        // Indexed by frame; four decimals, which is why the comparison below allows 5e-5.
        std::vector<float> factors;
    };
    const KRModeShapeInterpolationType sine = KR_MODE_SHAPE_INTERPOLATION_SINE;
    const KRModeShapeInterpolationType linear = KR_MODE_SHAPE_INTERPOLATION_LINEAR;
    // With 8 frames the sine rows follow sin(2*pi*i/8) for a full bounce, sin(pi*i/8) for a half
    // wave and sin(pi*i/16) for a quarter wave, so frame 1 gives 0.7071, 0.3827 and 0.1951. The
    // linear ramp without bounce is i/7 and reaches 1 in the last frame. The positive linear
    // bounce rises in thirds to frame 3 and falls in fifths, stopping at 0.2 because the 0 comes
    // with frame 0 of the next round.
    const Row rows[] = {
            {sine, true, false, {0, 0.7071f, 1, 0.7071f, 0, -0.7071f, -1, -0.7071f}},
            {sine, false, false, {0, 0.3827f, 0.7071f, 0.9239f, 1, 0.9239f, 0.7071f, 0.3827f}},
            {sine, true, true, {0, 0.3827f, 0.7071f, 0.9239f, 1, 0.9239f, 0.7071f, 0.3827f}},
            {sine, false, true, {0, 0.1951f, 0.3827f, 0.5556f, 0.7071f, 0.8315f, 0.9239f, 0.9808f}},
            {linear, false, true, {0, 0.1429f, 0.2857f, 0.4286f, 0.5714f, 0.7143f, 0.8571f, 1}},
            {linear, true, true, {0, 0.3333f, 0.6667f, 1, 0.8f, 0.6f, 0.4f, 0.2f}},
            {linear, true, false, {0, 1, 0.6667f, 0.3333f, 0, -1, -0.6667f, -0.3333f}},
            {linear, false, false, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    KRFrameGenerator generator(nullptr);
    generator.SetNumModeShapeFrames(8);
    for (const Row& row : rows)
    {
        generator.SetModeShapeInterpolationType(row.type);
        generator.SetModeShapeBounce(row.bBounce);
        generator.SetModeShapeOnlyPositive(row.bOnlyPositive);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(row.factors[size_t(i)], generator.GetModeShapeInterpolationFactor(i), 5e-5)
                    << row.type << row.bBounce << row.bOnlyPositive << " frame " << i;
        // Outside the animation every kind gives 1.
        EXPECT_EQ(1.0f, generator.GetModeShapeInterpolationFactor(-1));
    }
}

TEST(FrameGeneratorModeShape, FactorIsOneForShortAnimations)
{
    struct Case
    {
        KRModeShapeInterpolationType type;
        int n;
        bool bOnlyPositive;
    };
    // One frame; linear bouncing both ways below seven frames; linear
    // bouncing only positive below three.
    const Case cases[] = {{KR_MODE_SHAPE_INTERPOLATION_SINE, 1, false},
                          {KR_MODE_SHAPE_INTERPOLATION_LINEAR, 6, false},
                          {KR_MODE_SHAPE_INTERPOLATION_LINEAR, 2, true}};
    for (const Case& c : cases)
    {
        // A new generator for each case keeps the settings of one case out of the next.
        KRFrameGenerator generator(nullptr);
        generator.SetModeShapeInterpolationType(c.type);
        generator.SetModeShapeBounce(true);
        generator.SetModeShapeOnlyPositive(c.bOnlyPositive);
        generator.SetNumModeShapeFrames(c.n);
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(1.0f, generator.GetModeShapeInterpolationFactor(i)) << c.n << " frame " << i;
    }
    // Seven frames bounce both ways: the linear ramp starts.
    KRFrameGenerator generator(nullptr);
    generator.SetModeShapeInterpolationType(KR_MODE_SHAPE_INTERPOLATION_LINEAR);
    generator.SetNumModeShapeFrames(7);
    // A 0 here tells the ramp apart from the constant 1 that six frames give.
    EXPECT_EQ(0.0f, generator.GetModeShapeInterpolationFactor(0));
}

TEST(FrameGeneratorModeShape, FramesAreClonesOfFrameZeroWithTheirFactors)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("mode-shape-frames", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    KRFrameGenerator* pGenerator = frameSet->GetGenerator();
    // The generator's frame count and the frame set's slot count are set separately and have to
    // agree.
    pGenerator->SetNumModeShapeFrames(4);
    frameSet->SetNumFrames(4);
    KRFrame* pFrame0 = displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1));
    frameSet->SetFrame(0, pFrame0);

    ModeShapeProgress progress;
    ASSERT_TRUE(pGenerator->CreateModeShapeFrames(&progress));
    EXPECT_FALSE(pGenerator->GetModeShapeAnimationParamsDirty());
    EXPECT_EQ((std::vector<std::wstring>{L"Setting up mode shape animation..."}), progress.messages);
    // Slots 1 to 3 are the clones: (i + 1) * 100 / 4 gives 50, 75 and 100, and a closing 100
    // follows.
    EXPECT_EQ((std::vector<int>{50, 75, 100, 100}), progress.percentages);
    std::vector<const KRFrame*> first;
    for (int i = 0; i < 4; ++i)
    {
        const KRFrame* pFrame = frameSet->GetFrame(i);
        ASSERT_TRUE(pFrame);
        first.push_back(pFrame);
        EXPECT_EQ(KR_FRAME_TYPE_MODE_SHAPE, pFrame->GetFrameType());
        EXPECT_EQ(pGenerator->GetModeShapeInterpolationFactor(i), pFrame->GetModeShapeInterpolationFactor()) << i;
        // The clones point to the same data state as frame 0, so no result data is duplicated per
        // frame.
        EXPECT_EQ(pFrame0->GetDataState(), pFrame->GetDataState());
        EXPECT_EQ(pFrame0->GetNumParts(), pFrame->GetNumParts());
    }
    EXPECT_EQ(pFrame0, first[0]);
    // Frame 3 of 4 in a full sine wave is sin(2*pi*3/4) = -1. A linear bounce would give 1 here,
    // as it needs seven frames.
    EXPECT_NEAR(-1.0f, frameSet->GetFrame(3)->GetModeShapeInterpolationFactor(), 1e-6);

    // Again: frame 0 stays, the others are fresh clones.
    ASSERT_TRUE(pGenerator->CreateModeShapeFrames(nullptr));
    EXPECT_EQ(pFrame0, frameSet->GetFrame(0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(KR_FRAME_TYPE_MODE_SHAPE, frameSet->GetFrame(i)->GetFrameType());
    // The frames point into the database's states, so they are dropped before the database is
    // detached.
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}

TEST(FrameGeneratorModeShape, NoFrameZeroGivesFalse)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator* pGenerator = frameSet->GetGenerator();
    pGenerator->SetNumModeShapeFrames(2);
    // This makes two slots but puts no frame in them, so there is nothing to clone from.
    frameSet->SetNumFrames(2);
    EXPECT_FALSE(pGenerator->CreateModeShapeFrames(nullptr));
}

} // namespace
