/*
 * Pins the defaults, change reports and argument checks of the contour line, scalar and vector
 * settings. Most setters return true only when the stored value really changes, so a caller can
 * tell whether anything needs updating. Some compare numbers with a small relative tolerance and
 * others exactly, and the tests use differences near 1e-14 to tell them apart. Invalid ranges and
 * IDs are asserts, checked here through ExpectAssert by the text of the failed condition.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "Foundation/KROBoundingBox.h"
#include "DisplayModel/KROContourLines.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"

#include <gtest/gtest.h>

#include <cfloat>

using krtest::ExpectAssert;

TEST(ContourLinesSettings, DefaultsAndChangeRule)
{
    KRContourLines c;
    EXPECT_EQ(17, c.GetNumLevels());
    EXPECT_EQ(1, c.GetLineWidth());
    EXPECT_EQ(KR_CONTOUR_LINES_SINGLE_COLOR, c.GetColorMode());
    EXPECT_TRUE(c.GetSingleColor() == KRByteColor(255, 255, 255));
    EXPECT_FALSE(c.GetNodeAveragedValues());
    // Setting the value already held reports no change, here the default 17.
    EXPECT_FALSE(c.SetNumLevels(17));
    EXPECT_TRUE(c.SetNumLevels(5));
    EXPECT_FALSE(c.SetLineWidth(1));
    EXPECT_TRUE(c.SetLineWidth(3));
    EXPECT_TRUE(c.SetColorMode(KR_CONTOUR_LINES_LEGEND_COLORS));
    EXPECT_FALSE(c.SetColorMode(KR_CONTOUR_LINES_LEGEND_COLORS));
    EXPECT_FALSE(c.SetSingleColor(KRByteColor::WHITE));
    // One step in one channel is enough to count as a change.
    EXPECT_TRUE(c.SetSingleColor(KRByteColor(255, 255, 254)));
    EXPECT_TRUE(c.SetNodeAveragedValues(true));
    c.Reset();
    EXPECT_EQ(17, c.GetNumLevels());
    EXPECT_EQ(1, c.GetLineWidth());
    EXPECT_TRUE(c.GetSingleColor() == KRByteColor::WHITE);
    EXPECT_FALSE(c.GetNodeAveragedValues());
}

TEST(ScalarSettings, DefaultsResetAndChangeRule)
{
    KRScalarSettings s;
    EXPECT_TRUE(s.GetResultID() == KR_NO_RESULT_ID);
    EXPECT_TRUE(s.GetAutoFullRange());
    EXPECT_FALSE(s.IsFilteringEnabled() || s.IsLabelFilteringEnabled() || s.GetShowFilterRange());
    EXPECT_FALSE(s.GetInvertedFiltering() || s.GetFilterPartsWithNoResult() || s.GetShowMinMax());
    EXPECT_TRUE(s.GetShowMinMaxFromVisibleItemsOnly());
    EXPECT_FALSE(s.GetComputeMinMaxFromVisibleItems() || s.GetComputeMinMaxFromCurrentResultMapping());
    EXPECT_EQ(0.0, s.GetVisibleRange().min);
    EXPECT_EQ(0.0, s.GetVisibleRange().max);

    // Filtering drags the filter-range display along when it changes.
    EXPECT_TRUE(s.EnableFiltering(true));
    EXPECT_TRUE(s.GetShowFilterRange());
    EXPECT_TRUE(s.ShowFilterRange(false));
    // A call that changes nothing must leave the range display alone, or it would undo the user's
    // choice to hide it.
    EXPECT_FALSE(s.EnableFiltering(true));
    EXPECT_FALSE(s.GetShowFilterRange());

    EXPECT_TRUE(s.SetResultID(KRResultID(3, 1)));
    EXPECT_FALSE(s.SetResultID(KRResultID(3, 1)));
    EXPECT_TRUE(s.SetVisibleRange(1.0, 2.0));
    // The bounds are compared with a tolerance: 1e-14 on 1.0 is taken as equal, while 1e-9 on 2.0,
    // a relative 5e-10, is a change.
    EXPECT_FALSE(s.SetVisibleRange(1.0 + 1e-14, 2.0));
    EXPECT_TRUE(s.SetVisibleRange(1.0, 2.0 + 1e-9));
    EXPECT_FALSE(s.SetAutoFullRange(true));
    EXPECT_TRUE(s.SetAutoFullRange(false));
    // The contour settings are reached by reference, so this edits the object inside the scalar
    // settings, and Reset has to restore it too.
    s.GetContourLines().SetNumLevels(3);
    s.Reset();
    // Reset keeps the selected result and restores the way it is shown.
    EXPECT_TRUE(s.GetResultID() == KRResultID(3, 1));
    EXPECT_TRUE(s.GetAutoFullRange());
    EXPECT_FALSE(s.IsFilteringEnabled());
    EXPECT_EQ(17, s.GetContourLines().GetNumLevels());
    EXPECT_EQ(0.0, s.GetVisibleRange().max);
    ExpectAssert([&] { s.SetResultID(KRResultID(-1, 2)); }, "id.iID >= 0");
    ExpectAssert([&] { s.SetVisibleRange(2.0, 1.0); }, "fMin <= fMax");
}

TEST(VectorSettings, DefaultsHoldTheSinglePrecisionLiterals)
{
    const KRVectorSettings v;
    EXPECT_TRUE(v.GetResultID() == KR_NO_RESULT_ID);
    EXPECT_TRUE(v.GetShowVectors() && v.GetLocalCoordinates());
    EXPECT_EQ(KR_VECTORTYPE_ARROW, v.GetVectorType());
    // This is 0.025f widened to double. The comparison is exact, so writing such a default as a
    // double literal, say 0.085 for 0.085f, would fail. A value like 0.25 is the same in both
    // precisions.
    EXPECT_EQ(0.02500000037252903, v.GetShaftRelativeRadius());
    EXPECT_EQ(double(0.085f), v.GetHeadRelativeRadius());
    EXPECT_EQ(0.25, v.GetHeadRelativeLength());
    EXPECT_EQ(1, v.GetSimpleVectorLineWidth());
    EXPECT_EQ(KR_VECTOR_COLOR_SINGLE, v.GetColorMode());
    EXPECT_TRUE(v.GetColor() == KRByteColor::WHITE);
    EXPECT_EQ(KR_VECTOR_DRAW_ARROWS, v.GetDrawMode());
    EXPECT_FALSE(v.GetShowNodeAverageValues());
    EXPECT_TRUE(v.GetShowReferencedNodesOnly());
    EXPECT_EQ(double(0.003f), v.GetNullVectorThreshold());
    EXPECT_FALSE(v.GetDrawNullVectorsAsPoints());
    EXPECT_EQ(2, v.GetNullVectorPointSize());
    EXPECT_TRUE(v.IsAutoscalingEnabled());
    EXPECT_EQ(double(0.2f), v.GetMaxVectorModelExtentRatio());
    EXPECT_EQ(1.0, v.GetCurrentAutoScaleFactor());
    EXPECT_EQ(1.0, v.GetVectorScaleFactor());
    EXPECT_TRUE(v.GetDisplayOffsetVector() == KRVector(0, 0, 0));
    EXPECT_FALSE(v.IsClampingEnabled() || v.IsFilteringEnabled());
    EXPECT_EQ(0, v.GetDrawSkipBy());
    EXPECT_EQ(0, v.GetDrawStartOffset());
    EXPECT_EQ(0, v.GetDrawMaxCount());
}

TEST(VectorSettings, SettersCompareExactlyOrRelativelyAsTheirFieldsAsk)
{
    KRVectorSettings v;
    EXPECT_FALSE(v.SetShowVectors(true));
    EXPECT_TRUE(v.SetVectorType(KR_VECTORTYPE_SYMMETRIC_ARROW));
    EXPECT_FALSE(v.SetVectorType(KR_VECTORTYPE_SYMMETRIC_ARROW));
    EXPECT_TRUE(v.SetNullVectorThreshold(0.01));
    // The threshold is compared with a relative tolerance, unlike the scale factor below.
    EXPECT_FALSE(v.SetNullVectorThreshold(0.01 * (1 + 1e-14)));
    EXPECT_TRUE(v.SetVectorScaleFactor(2.0));
    EXPECT_FALSE(v.SetVectorScaleFactor(2.0));
    // Exact: a relative difference of 1e-14 is a change.
    EXPECT_TRUE(v.SetVectorScaleFactor(2.0 * (1 + 1e-14)));
    EXPECT_FALSE(v.SetDisplayOffsetVector(KRVector(0, 0, 0)));
    EXPECT_TRUE(v.SetDisplayOffsetVector(KRVector(1, 0, 0)));
    EXPECT_FALSE(v.SetDisplayOffsetVector(KRVector(1 + 1e-14, 0, 0)));
    EXPECT_TRUE(v.SetClampRange(0.5, 2.0));
    // The overload taking a range follows the same tolerant rule as the one taking two numbers.
    EXPECT_FALSE(v.SetClampRange(KRRealRange(0.5, 2.0 * (1 + 1e-14))));
    EXPECT_TRUE(v.SetVisibleRange(KRRealRange(0.0, 1.0)));
    EXPECT_FALSE(v.SetVisibleRange(0.0, 1.0));
    // This range is in order but starts below zero. Vector ranges must not be negative, whereas
    // the scalar range only needs its minimum not to exceed its maximum.
    ExpectAssert([&] { v.SetClampRange(-1.0, 1.0); }, "fMin >= 0.0 && fMin <= fMax");
    ExpectAssert([&] { v.SetVisibleRange(2.0, 1.0); }, "fMin >= 0.0 && fMin <= fMax");
    ExpectAssert([&] { v.SetSimpleVectorLineWidth(0); }, "iWidth > 0");
    // The ID that means no result has a negative iID, so the setter cannot be used to go back to
    // it.
    ExpectAssert([&] { v.SetResultID(KR_NO_RESULT_ID); }, "id.iID >= 0");
    // Stored without a test.
    v.SetHeadRelativeLength(0.5);
    EXPECT_EQ(0.5, v.GetHeadRelativeLength());
}

TEST(VectorSettings, AutoScaleFactorFollowsBoxLengthAndRatio)
{
    KRVectorSettings v;
    const KRBox box(0, 0, 0, 10, 4, 2);
    ASSERT_TRUE(v.ComputeAutoScaleFactor(box, 4.0));
    // The factor is longest box edge * ratio / longest vector: 10 * 0.2 / 4 = 0.5. The longest
    // vector is then drawn 4 * 0.5 = 2 long, a fifth of the box.
    EXPECT_DOUBLE_EQ(10 * double(0.2f) / 4.0, v.GetCurrentAutoScaleFactor());
    // Changing the ratio rescales the factor: 0.2 -> 0.4 doubles it.
    EXPECT_TRUE(v.SetMaxVectorModelExtentRatio(0.4));
    EXPECT_DOUBLE_EQ(10 * 0.4 / 4.0, v.GetCurrentAutoScaleFactor());
    // A negative ratio is turned down by the return value, without an assert, and the old ratio
    // stays.
    EXPECT_FALSE(v.SetMaxVectorModelExtentRatio(-0.1));
    EXPECT_EQ(0.4, v.GetMaxVectorModelExtentRatio());
    // From 0 the factor is only multiplied.
    EXPECT_TRUE(v.SetMaxVectorModelExtentRatio(0.0));
    EXPECT_EQ(0.0, v.GetCurrentAutoScaleFactor());
    v.ComputeAutoScaleFactor(box, 0.0);
    // A zero length cannot be divided by, so the factor falls back to 1. The ratio is still 0 at
    // this point.
    EXPECT_EQ(1.0, v.GetCurrentAutoScaleFactor());
    EXPECT_TRUE(v.SetMaxVectorModelExtentRatio(0.4));
    // Rescaling normally multiplies by new / old ratio, which an old ratio of 0 does not allow.
    // The factor is therefore just multiplied by the new ratio: 1 * 0.4 = 0.4, not the 1.0 that
    // the box and a length of 4 would give.
    EXPECT_DOUBLE_EQ(0.4, v.GetCurrentAutoScaleFactor());
    // Zero-length vectors or a flat box give 1.
    v.ComputeAutoScaleFactor(KRBox(1, 1, 1, 1, 1, 1), 3.0);
    EXPECT_EQ(1.0, v.GetCurrentAutoScaleFactor());
}
