/*
 * Checks how scalar, vector and displacement ranges and bounding boxes are merged from parts to
 * frames and from frames to the frame set, and what is derived from them: fringe ranges, the
 * vector auto scale and the displacement scale. MakeRangesPart turns each PartSpec into a part
 * with exactly the given values, so the expected results can be worked out by hand. Most numbers
 * come from kTwoFrames. Each test builds its own fixture, because settings, attributes and cached
 * boxes are changed along the way.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using krtest::ExpectAssert;

namespace {

// These two ids tie the parts' results to the legend and the settings in the fixture. The tests
// use id 9 for a result that no part and no settings have.
const KRResultID kFrameRangesScalar(5, -1);
const KRResultID kFrameRangesVector(3, -1);

// The new object is returned without a reference held on it. Both callers pass it straight to a
// SetNodes call.
KRNodes* FrameRangesNodes(const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = new KRNodes(false, false);
    EXPECT_TRUE(pNodes->SetNumNodes(int(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i) pNodes->Set(int(i), positions[i]);
    return pNodes;
}

// What one display part holds in these tests: its node scalars, one vector
// length, a displacement length at scale 1 and its stored box.
struct PartSpec
{
    // One value per node, so the length also sets the number of nodes. It must not be empty,
    // because MakeRangesPart writes to the position of node 0.
    std::vector<double> scalars;
    double dVectorLength;
    double dDisplacement;
    KRBox box;
};

// Builds a part whose nodes all lie at the origin and hangs a scalar result, a vector result and
// displacements on it. The geometry is meaningless on purpose: ranges come from the given values
// and the box is stored directly.
KRPart* MakeRangesPart(const KRFrameSet& frameSet, const PartSpec& spec)
{
    KRPart* pPart = frameSet.CreatePart();
    std::vector<KRVector> positions(spec.scalars.size(), KRVector(0, 0, 0));
    pPart->SetNodes(FrameRangesNodes(positions));

    KRPartScalarResult* pScalar = new KRPartScalarResult;
    pScalar->SetID(kFrameRangesScalar);
    KRDataPartScalarResult* pScalarData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double f : spec.scalars) afValues.AddGrow(f);
    pScalarData->CopyResults(afValues);
    pScalarData->SetResultMapping(KRFEM_RESMAPPING_NODES);
    // The minimum and maximum are derived from the copied values, so this has to follow
    // CopyResults. The same holds for the vectors below.
    pScalarData->RecomputeMinMax();
    pScalar->SetDataScalarPart(pScalarData);
    pPart->SetScalarResult(pScalar);

    KRPartVectorResult* pVector = new KRPartVectorResult;
    pVector->SetID(kFrameRangesVector);
    KRDataPartVectorResult* pVectorData = new KRDataPartVectorResult;
    KRVectorArray aVectors;
    // A single vector along y, whatever the number of nodes, so its length is exactly
    // dVectorLength.
    aVectors.AddGrow(KRVector(0, spec.dVectorLength, 0));
    pVectorData->CopyVectors(aVectors);
    pVectorData->SetResultMapping(KRFEM_RESMAPPING_NODES);
    pVectorData->RecomputeMinMax();
    pVector->SetDataVectorPart(pVectorData);
    pPart->AddVectorResult(pVector);

    KRPartDisplacements* pDisplacements = new KRPartDisplacements;
    KRDataPartDisplacements* pDisplacementData = new KRDataPartDisplacements;
    pDisplacementData->SetCurrentScaleFactor(1.0);
    // The part's own nodes were copied from this array earlier, so it can be reused for the
    // displaced positions. Node 0 alone moves, from the origin to (dDisplacement, 0, 0), which
    // makes the largest displacement equal to dDisplacement.
    positions[0] = KRVector(spec.dDisplacement, 0, 0);
    pDisplacementData->SetNodes(FrameRangesNodes(positions));
    pDisplacements->SetDataPart(pDisplacementData);
    pPart->SetDisplacements(pDisplacements);

    // One triangle, so the part draws something; its box is the stored one.
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    // All three corners are vertex 0, and the array of original indices takes just the first
    // entry, so the triangle refers to node 0 alone. The test on visible items depends on this.
    const unsigned int auiTriangle[] = {0, 0, 0};
    ifs->setTriangleIndices(new zvl::Array<unsigned int>(auiTriangle, 3), 0);
    ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(auiTriangle, 1);
    pPart->SetVizDataIFS(ifs.p());
    KRBox box = spec.box;
    // Marks the copy as up to date before it is stored. A box worked out from the nodes would be a
    // single point at the origin.
    box.SetDirty(false);
    pPart->SetBoundingBox(box);
    return pPart;
}

// Two frames of two parts each (the second frame with an empty slot between
// them), the scalar legend registered with its settings.
struct FrameRangesFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // A plain pointer, unlike the settings below: the legend is handed to the legend handler in
    // the constructor, and the tests read its range through this pointer.
    KRColorLegend* pLegend = new KRColorLegend;
    zvl::ref<KRScalarSettings> scalarSettings = new KRScalarSettings;
    zvl::ref<KRVectorSettings> vectorSettings = new KRVectorSettings;

    explicit FrameRangesFixture(const std::vector<std::vector<PartSpec>>& frames)
    {
        // Slots go up to index 2, and attributes are kept per slot in the frame set, shared by all
        // frames.
        frameSet->SetNumParts(3);
        frameSet->SetNumFrames(int(frames.size()));
        for (size_t f = 0; f < frames.size(); ++f)
        {
            KRFrame* pFrame = frameSet->CreateFrame();
            frameSet->SetFrame(int(f), pFrame);
            // One slot more than there are specs. The first spec goes to slot 0 and spec p to slot
            // p + 1, so slot 1 stays empty in each frame and the merging code has to step over it.
            pFrame->SetNumParts(int(frames[f].size()) + 1);
            for (size_t p = 0; p < frames[f].size(); ++p)
                pFrame->SetPart(p == 0 ? 0 : int(p) + 1, MakeRangesPart(*frameSet, frames[f][p]));
        }
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(kFrameRangesScalar);
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        // The settings carry the same id as the legend; SetFringeRange is checked through the
        // legend's range.
        scalarSettings->SetResultID(kFrameRangesScalar);
        frameSet->AddScalarSettings(scalarSettings.p());
        vectorSettings->SetResultID(kFrameRangesVector);
        frameSet->AddVectorSettings(vectorSettings.p());
    }
};

// The extremes are spread out on purpose: the largest scalar 5 is in the second part of frame 0,
// the smallest, -3, in the first part of frame 1, and the box gets its extent in x, y and z from
// different parts. Leaving out a part or a frame shows up in the results.
const std::vector<std::vector<PartSpec>> kTwoFrames = {
    {{{1, 2}, 1.0, 0.1, KRBox(0, 0, 0, 10, 1, 1)}, {{3, 5}, 4.0, 0.5, KRBox(0, 0, 0, 1, 2, 1)}},
    {{{-3, 0}, 2.0, 0.2, KRBox(0, -1, 0, 1, 1, 1)}, {{4, 4}, 3.0, 0.0, KRBox(0, 0, 0, 1, 1, 3)}},
};

} // namespace

TEST(FrameRanges, FramesMergeTheirPartsAndTheFrameSetMergesTheFrames)
{
    FrameRangesFixture f(kTwoFrames);
    struct Case
    {
        int iFrame; // -1: the frame set
        double dScalarMin, dScalarMax, dVectorMax, dDisplacementMax;
    };
    // Frame 0 merges 1..2 with 3..5 into 1..5, and its longest vector is the larger of 1 and 4.
    // Frame 1 merges -3..0 with 4..4 into -3..4. The frame set joins both into -3..5.
    const Case cases[] = {{0, 1, 5, 4, 0.5}, {1, -3, 4, 3, 0.2}, {-1, -3, 5, 4, 0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iFrame);
        // Fresh objects for each case: the scalar query widens the range it is given, so values
        // from the previous case would remain.
        KRRealMinMax scalar, vector, displacement;
        if (c.iFrame >= 0)
        {
            const KRFrame* pFrame = f.frameSet->GetFrame(c.iFrame);
            ASSERT_TRUE(pFrame->GetScalarMinMax(kFrameRangesScalar, &scalar));
            ASSERT_TRUE(pFrame->GetVectorMinMax(&vector, kFrameRangesVector));
            ASSERT_TRUE(pFrame->GetDisplacementMinMax(&displacement));
        }
        else
        {
            ASSERT_TRUE(f.frameSet->GetScalarMinMax(kFrameRangesScalar, &scalar));
            ASSERT_TRUE(f.frameSet->GetVectorMinMax(&vector, kFrameRangesVector));
            ASSERT_TRUE(f.frameSet->GetDisplacementMinMax(&displacement));
        }
        EXPECT_EQ(c.dScalarMin, scalar.min);
        EXPECT_EQ(c.dScalarMax, scalar.max);
        EXPECT_EQ(c.dVectorMax, vector.max);
        EXPECT_DOUBLE_EQ(c.dDisplacementMax, displacement.max);
    }
    // A result no part carries, on frames without a data state.
    KRRealMinMax range;
    EXPECT_FALSE(f.frameSet->GetScalarMinMax(KRResultID(9, -1), &range));
    EXPECT_FALSE(f.frameSet->GetVectorMinMax(&range, KRResultID(9, -1)));
    ExpectAssert([&] { f.frameSet->GetFrame(0)->GetScalarMinMax(kFrameRangesScalar, nullptr); }, "pMinMax");
}

TEST(FrameRanges, FrameScalarRangeWidensWhatTheCallerPasses)
{
    FrameRangesFixture f(kTwoFrames);
    KRRealMinMax range;
    // 100 lies outside the frame's range of 1..5, so it must survive as the maximum while the
    // minimum drops to 1. A caller who wants the frame's range alone has to pass an empty one, as
    // the next test does with Reset().
    range.Update(100.0, 7, false);
    ASSERT_TRUE(f.frameSet->GetFrame(0)->GetScalarMinMax(kFrameRangesScalar, &range));
    EXPECT_EQ(1, range.min);
    EXPECT_EQ(100, range.max);
}

TEST(FrameRanges, VisibleItemsSkipHiddenPartsAndPartsWithoutFringes)
{
    FrameRangesFixture f(kTwoFrames);
    f.scalarSettings->SetComputeMinMaxFromVisibleItems(true);
    KRRealMinMax range;
    // No part shows fringes: no range.
    for (int i = 0; i < 3; ++i) f.frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringes(false);
    EXPECT_FALSE(f.frameSet->GetFrame(0)->GetScalarMinMax(kFrameRangesScalar, &range));
    for (int i = 0; i < 3; ++i) f.frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringes(true);
    // The parts have no primitives with values beyond node 0: the triangle's node.
    range.Reset();
    ASSERT_TRUE(f.frameSet->GetFrame(0)->GetScalarMinMax(kFrameRangesScalar, &range));
    // Node 0 holds 1 in the first part and 3 in the second, which gives 1..3. The stored ranges of
    // the whole parts would have given 1..5.
    EXPECT_EQ(1, range.min);
    EXPECT_EQ(3, range.max);
    // Slot 2 holds the second part, as slot 1 is empty. With it hidden, node 0 of the first part
    // remains and the range shrinks to 1..1.
    f.frameSet->GetPartAttributes(2)->GetPartAttributes().SetVisible(false);
    range.Reset();
    ASSERT_TRUE(f.frameSet->GetFrame(0)->GetScalarMinMax(kFrameRangesScalar, &range));
    EXPECT_EQ(1, range.max);
}

TEST(FrameRanges, FringeRangesFromTheFullRangeOrAsGiven)
{
    FrameRangesFixture f(kTwoFrames);
    struct Case
    {
        double dMin, dMax;
        KRResultID id;
        double dExpectedMin, dExpectedMax;
    };
    const Case cases[] = {
        {5, 1, kFrameRangesScalar, -3, 5}, // min > max: the full range over all frames
        {2, 2, kFrameRangesScalar, 2, 2},
        {0, 7, KR_NO_RESULT_ID, 0, 7},     // every registered result
        {8, 9, KRResultID(9, -1), 0, 7},   // no settings for it: nothing changes
    };
    // The cases build on each other and must run in this order: the last one expects the 0..7 that
    // the third one set.
    for (const Case& c : cases)
    {
        // Returns true also for the id without settings, as long as the frame set has scalar
        // settings at all. The check at the end of the test shows false once they are deleted.
        EXPECT_TRUE(f.frameSet->SetFringeRange(c.dMin, c.dMax, c.id));
        EXPECT_EQ(c.dExpectedMin, f.pLegend->GetRange().min);
        EXPECT_EQ(c.dExpectedMax, f.pLegend->GetRange().max);
    }
    EXPECT_TRUE(f.frameSet->SetFullFringeRange(kFrameRangesScalar));
    EXPECT_EQ(-3, f.pLegend->GetRange().min);
    // Unlike SetFringeRange, this returns false for an id that has no settings.
    EXPECT_FALSE(f.frameSet->SetFullFringeRange(KRResultID(9, -1)));
    f.frameSet->DeleteScalarSettings(kFrameRangesScalar);
    EXPECT_FALSE(f.frameSet->SetFringeRange(0, 1, kFrameRangesScalar));
}

TEST(FrameRanges, VectorAutoScaleAndDisplacementScaleFromBoxAndRanges)
{
    FrameRangesFixture f(kTwoFrames);
    // Box over both frames: (0,-1,0)-(10,2,3), largest extent 10.
    KRBox box;
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, true, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 10, 2, 3), box);
    f.vectorSettings->SetMaxVectorModelExtentRatio(0.2);
    ASSERT_TRUE(f.frameSet->UpdateVectorAutoScaling(KR_NO_RESULT_ID));
    // The longest vector, 4, is to be drawn at 0.2 of the extent 10, which is 2, so the factor is
    // 0.5. KR_NO_RESULT_ID reaches the registered settings without naming them.
    EXPECT_DOUBLE_EQ(10 * 0.2 / 4, f.vectorSettings->GetCurrentAutoScaleFactor());
    // Largest displacement 0.5: 0.1 of extent 10 needs factor 2.
    EXPECT_DOUBLE_EQ(2.0, f.frameSet->ComputeScaleDisplacementsRelativeToModelFactor(0.1));

    // One part with a zero vector and no displacement, so both scale factors would divide by zero.
    // The displacement factor becomes DBL_MAX and the vector factor stays at 1.
    FrameRangesFixture still({{{{1}, 0.0, 0.0, KRBox(0, 0, 0, 10, 1, 1)}}});
    EXPECT_EQ(DBL_MAX, still.frameSet->ComputeScaleDisplacementsRelativeToModelFactor(0.1));
    ASSERT_TRUE(still.frameSet->UpdateVectorAutoScaling(kFrameRangesVector));
    EXPECT_EQ(1.0, still.vectorSettings->GetCurrentAutoScaleFactor());
    still.frameSet->DeleteVectorSettings(kFrameRangesVector);
    EXPECT_FALSE(still.frameSet->UpdateVectorAutoScaling(KR_NO_RESULT_ID));
}

TEST(FrameRanges, BoxesThroughTransformationsAndCaches)
{
    FrameRangesFixture f(kTwoFrames);
    KRMatrix4 move;
    move.LoadIdentity();
    move.Translate(0, 0, 100);
    // The matrix belongs to slot 0 in the frame set, so it moves the first part of both frames by
    // 100 in z.
    f.frameSet->GetPartAttributes(0)->SetTransformationMatrix(&move);
    KRBox box;
    ASSERT_TRUE(f.frameSet->GetFrame(0)->GetBoundingBox(&box, false, true, false));
    // The moved part spans z from 100 to 101 and the other one from 0 to 1, so the joined box runs
    // from 0 to 101. With the first flag set to true, as in the next request, the transformation
    // is left out and z ends at 1.
    EXPECT_EQ(KRBox(0, 0, 0, 10, 2, 101), box);
    ASSERT_TRUE(f.frameSet->GetFrame(0)->GetBoundingBox(&box, true, true, false));
    EXPECT_EQ(KRBox(0, 0, 0, 10, 2, 1), box);

    // The cached frame-set box answers until marked dirty.
    f.frameSet->UpdateBoundingBox(true);
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 10, 2, 101), box);
    // A part box changed behind the caches' back: the cached request keeps
    // the old box, the others ask the frames.
    KRBox grown(0, 0, 0, 20, 1, 1);
    grown.SetDirty(false);
    f.frameSet->GetFrame(0)->GetPart(0)->SetBoundingBox(grown);
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 10, 2, 101), box);
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, true, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 20, 2, 3), box);
    // With false, a box that is not marked dirty is left as it is, so the larger part box still
    // does not show.
    f.frameSet->UpdateBoundingBox(false);
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 10, 2, 101), box);
    // The frame set and the frame with the changed part are both marked dirty. After that the same
    // call with false recomputes, and x reaches 20.
    f.frameSet->FlagBoundingBoxDirty();
    f.frameSet->GetFrame(0)->FlagBoundingBoxDirty();
    f.frameSet->UpdateBoundingBox(false);
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(0, -1, 0, 20, 2, 101), box);

    // The user-defined box always joins.
    f.frameSet->SetUserDefinedBoundingBox(KRBox(-5, 0, 0, 0, 0, 0));
    ASSERT_TRUE(f.frameSet->GetBoundingBox(&box, true, true, false));
    EXPECT_EQ(KRBox(-5, -1, 0, 20, 2, 3), box);
}

TEST(FrameRanges, EmptyFrameSetBoxes)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Filled beforehand to show that a request that returns false leaves the caller's box
    // untouched.
    KRBox box(1, 1, 1, 2, 2, 2);
    EXPECT_FALSE(frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(1, 1, 1, 2, 2, 2), box);
    // A forced update with no frames must not turn the empty box into a valid answer.
    frameSet->UpdateBoundingBox(true);
    EXPECT_FALSE(frameSet->GetBoundingBox(&box, false, true, false));
    // This box is enough for an answer even though there is no frame to add anything to it.
    frameSet->SetUserDefinedBoundingBox(KRBox(0, 0, 0, 1, 2, 3));
    ASSERT_TRUE(frameSet->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(KRBox(0, 0, 0, 1, 2, 3), box);
    ExpectAssert([&] { frameSet->GetBoundingBox(nullptr, false, true, false); }, "pBox");
}
