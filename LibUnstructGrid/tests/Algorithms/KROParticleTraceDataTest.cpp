/*
 * Exercises the storage of one particle trace: positions with optional parallel arrays of times,
 * mapped scalars and orientations, and a time range kept beside them. Configure chooses which
 * optional arrays exist, AddPoint grows them together, and the setters then fill one point at a
 * time, while Set and SetPoints replace the content in a single call. The tests check that both
 * routes give the same trace, that the time range follows the writes, and that refused input
 * leaves the stored points as they were. Small helpers build the input arrays and turn stored ones
 * into vectors that compare whole.
 */
#include "Algorithms/KROParticleTraceData.h"

#include "../Foundation/ArrayTestSupport.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <vector>

namespace {

using krtest::ExpectAssert;

// Point i is (i, 2i, 0), so a copied position can be recognised by its index: Positions(3) ends
// with (2, 4, 0).
KRVectorArray Positions(int n)
{
    KRVectorArray a;
    for (int i = 0; i < n; ++i)
        a.AddGrow(KRVector(i, 2.0 * i, 0.0));
    return a;
}

KRRealArray Reals(const std::vector<double>& values)
{
    return ArrayFromList<KRRealArray>(values);
}

// Takes a pointer because the trace hands out its optional arrays that way. The vector lets one
// EXPECT_EQ compare length and values together.
std::vector<double> TraceValues(const KRRealArray* pa)
{
    return ArrayItems<double>(pa);
}

// A trace with times 0, 1, 2, ... set point by point.
void FillWithTimes(KRParticleTraceData* pTrace, const std::vector<double>& times)
{
    // Configure leaves the arrays empty, which lets a test call this helper again on the same
    // trace with another list of times.
    pTrace->Configure(true, false, false, static_cast<int>(times.size()));
    for (size_t i = 0; i < times.size(); ++i)
    {
        // The point has to exist before its time can be set: AddPoint appends an undefined time
        // and returns the index at which it is overwritten.
        const int iPoint = pTrace->AddPoint(KRVector(static_cast<double>(i), 0.0, 0.0));
        pTrace->SetTimeValue(iPoint, times[i]);
    }
}

TEST(KRParticleTraceData, ConfigureCreatesTheAskedArraysEmptyWithRoom)
{
    KRParticleTraceData trace;
    trace.Configure(true, false, true, 100);
    EXPECT_EQ(0, trace.GetNumPoints());
    // The last argument of Configure only reserves room: 100 places allocated, no points yet.
    EXPECT_EQ(100, trace.GetPositionArray().GetNumAllocated());
    ASSERT_NE(nullptr, trace.GetTimeArray());
    EXPECT_EQ(0, trace.GetTimeArray()->GetNumItems());
    EXPECT_EQ(100, trace.GetTimeArray()->GetNumAllocated());
    EXPECT_FALSE(trace.HasMapScalars());
    EXPECT_EQ(nullptr, trace.GetMapScalarArray());
    EXPECT_TRUE(trace.HasOrientations());
    EXPECT_TRUE(trace.GetTimeRange().IsInvalid(false));

    // A second Configure replaces the earlier choice: times and orientations go away, and mapped
    // scalars appear.
    trace.Configure(false, true, false, 0);
    EXPECT_EQ(nullptr, trace.GetTimeArray());
    EXPECT_TRUE(trace.HasMapScalars());
    EXPECT_FALSE(trace.HasOrientations());
}

TEST(KRParticleTraceData, AddedPointsStartUndefined)
{
    KRParticleTraceData trace;
    trace.Configure(true, true, true, 0);
    EXPECT_EQ(0, trace.AddPoint(KRVector(1.0, 2.0, 3.0)));
    EXPECT_EQ(1, trace.AddPoint(KRVector(4.0, 5.0, 6.0)));
    EXPECT_EQ(KRVector(4.0, 5.0, 6.0), trace.GetPosition(1));
    // DBL_MAX marks a time or scalar that has not been set. Such times must stay out of the time
    // range, or its maximum would become DBL_MAX as soon as a point is added.
    EXPECT_EQ(DBL_MAX, trace.GetTimeValue(1));
    EXPECT_EQ(DBL_MAX, trace.GetMapScalarValue(1));
    EXPECT_TRUE(trace.GetOrientation(1).IsUndefined());
    EXPECT_TRUE(trace.GetTimeRange().IsInvalid(false));

    trace.SetPosition(0, KRVector(0.0, 0.0, 1.0));
    trace.SetMapScalarValue(0, 7.5);
    trace.SetOrientation(0, KRVector(0.0, 1.0, 0.0));
    EXPECT_EQ(KRVector(0.0, 0.0, 1.0), trace.GetPosition(0));
    EXPECT_EQ(7.5, trace.GetMapScalarValue(0));
    EXPECT_EQ(KRVector(0.0, 1.0, 0.0), trace.GetOrientation(0));
}

TEST(KRParticleTraceData, TimeRangeFollowsTheSetTimes)
{
    KRParticleTraceData trace;
    trace.Configure(true, false, false, 0);
    trace.AddPoint(KR_ZERO_VEC);
    trace.AddPoint(KR_ZERO_VEC);
    // Point 1 has no time yet, so this single time makes both ends of the range.
    trace.SetTimeValue(0, 1.0);
    EXPECT_EQ(KRRealRange(1.0, 1.0), trace.GetTimeRange());
    trace.SetTimeValue(1, 2.0);
    EXPECT_EQ(KRRealRange(1.0, 2.0), trace.GetTimeRange());
    // Overwriting the holder of an extreme recomputes the range.
    trace.SetTimeValue(1, 1.5);
    EXPECT_EQ(KRRealRange(1.0, 1.5), trace.GetTimeRange());
    // Point 0 held the minimum 1.0, so that end moves to 0.5, while the maximum 1.5 belongs to
    // point 1 and stays.
    trace.SetTimeValue(0, 0.5);
    EXPECT_EQ(KRRealRange(0.5, 1.5), trace.GetTimeRange());
}

TEST(KRParticleTraceData, TimeRangeStaysExactWhenAnExtremeIsLoweredAgain)
{
    // Pins a mended fault: a recomputed range kept no holders, so lowering
    // the maximum once more left the old maximum in the range, and looking
    // up a time past the last point then failed its own check.
    KRParticleTraceData trace;
    FillWithTimes(&trace, {1.0, 2.0});
    // Point 1 holds the maximum 2.0, so this write recomputes the range. The next one can only do
    // the same if the recomputed range still knows that point 1 holds its maximum, now 1.5.
    trace.SetTimeValue(1, 1.5);
    trace.SetTimeValue(1, 1.25);
    EXPECT_EQ(KRRealRange(1.0, 1.25), trace.GetTimeRange());
    // 1.4 lies past the last time 1.25 but below the earlier maximum 1.5, so the answer -1 depends
    // on a range that has really shrunk.
    EXPECT_EQ(-1, trace.FindStepFromTime(1.4));

    // ComputeTimeRange has to record the holders of the extremes too: point 0 holds the minimum
    // 1.0, and raising it to 1.1 must raise the minimum.
    ASSERT_TRUE(trace.ComputeTimeRange());
    trace.SetTimeValue(0, 1.1);
    EXPECT_EQ(KRRealRange(1.1, 1.25), trace.GetTimeRange());
}

TEST(KRParticleTraceData, ComputeTimeRangeCoversEveryTime)
{
    KRParticleTraceData trace;
    // An unconfigured trace has no time array, so there is no range to compute.
    EXPECT_FALSE(trace.ComputeTimeRange());
    FillWithTimes(&trace, {3.0, 1.0, 2.0});
    EXPECT_TRUE(trace.ComputeTimeRange());
    EXPECT_EQ(KRRealRange(1.0, 3.0), trace.GetTimeRange());
    // The maximum time is read from the last point, not from the range: here it is 2.0 although
    // the range reaches 3.0.
    EXPECT_EQ(2.0, trace.GetMaxTime());
}

TEST(KRParticleTraceData, MaxTimeIsTheLastPointsTime)
{
    // Zero is the answer in three cases without a last time: an unconfigured trace, a point
    // without a time array, and a time array without points.
    KRParticleTraceData trace;
    EXPECT_EQ(0.0, trace.GetMaxTime());
    trace.Configure(false, false, false, 0);
    trace.AddPoint(KR_ZERO_VEC);
    EXPECT_EQ(0.0, trace.GetMaxTime());
    FillWithTimes(&trace, {});
    EXPECT_EQ(0.0, trace.GetMaxTime());
    FillWithTimes(&trace, {0.5, 4.0});
    EXPECT_EQ(4.0, trace.GetMaxTime());
}

TEST(KRParticleTraceData, FindStepGivesThePointAtOrBeforeATime)
{
    KRParticleTraceData trace;
    FillWithTimes(&trace, {0.0, 1.0, 2.0});
    // The step is the last point whose time does not exceed the given one, so 1.5 gives 1. The
    // time a relative 1e-13 below 2.0 still gives 2, which shows a small tolerance in the lookup.
    // Times clearly outside 0 to 2 give -1.
    const struct
    {
        double time;
        int step;
    } rows[] = {{0.0, 0}, {0.5, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2}, {2.0 * (1.0 - 1e-13), 2}, {-0.5, -1}, {2.5, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(row.step, trace.FindStepFromTime(row.time)) << row.time;
}

TEST(KRParticleTraceData, ScalarRangeOnlyWhenEveryValueIsDefined)
{
    KRParticleTraceData trace;
    KRRealMinMax range;
    EXPECT_FALSE(trace.GetScalarMinMax(&range));

    const KRRealArray scalars = Reals({3.0, 1.0, 2.0});
    ASSERT_TRUE(trace.Set(Positions(3), nullptr, &scalars));
    ASSERT_TRUE(trace.GetScalarMinMax(&range));
    EXPECT_EQ(1.0, range.min);
    EXPECT_EQ(3.0, range.max);
    // The indices name the points that hold the extremes: 1.0 sits at point 1 and 3.0 at point 0.
    EXPECT_EQ(1, range.iMinIdx);
    EXPECT_EQ(0, range.iMaxIdx);

    // One undefined value is enough to refuse the range. The output is then made invalid, so a
    // caller can't go on with the extremes from the earlier call.
    trace.SetMapScalarValue(2, DBL_MAX);
    EXPECT_FALSE(trace.GetScalarMinMax(&range));
    EXPECT_TRUE(range.IsInvalid(false));
}

TEST(KRParticleTraceData, SetCopiesTheArraysAndComputesTheTimeRange)
{
    KRParticleTraceData trace;
    // The trace starts with mapped scalars and without times, so the Set below has to create one
    // array and drop the other. A null pointer means that the trace shall not have that array.
    trace.Configure(false, true, false, 0);
    const KRRealArray times = Reals({0.0, 0.5, 0.75});
    ASSERT_TRUE(trace.Set(Positions(3), &times, nullptr));
    EXPECT_EQ(3, trace.GetNumPoints());
    EXPECT_EQ(KRVector(2.0, 4.0, 0.0), trace.GetPosition(2));
    EXPECT_EQ(TraceValues(&times), TraceValues(trace.GetTimeArray()));
    // A different address shows that the trace keeps its own copy and does not depend on the
    // caller's array.
    EXPECT_NE(&times, trace.GetTimeArray());
    EXPECT_FALSE(trace.HasMapScalars());
    EXPECT_EQ(KRRealRange(0.0, 0.75), trace.GetTimeRange());

    // Its own arrays given back are kept as they are.
    ASSERT_TRUE(trace.Set(trace.GetPositionArray(), trace.GetTimeArray(), nullptr));
    EXPECT_EQ(3, trace.GetNumPoints());
    EXPECT_EQ(TraceValues(&times), TraceValues(trace.GetTimeArray()));

    // With the times gone the range must become invalid again, or it would describe times that the
    // trace no longer has.
    ASSERT_TRUE(trace.Set(Positions(2), nullptr, nullptr));
    EXPECT_EQ(nullptr, trace.GetTimeArray());
    EXPECT_TRUE(trace.GetTimeRange().IsInvalid(false));
}

// All points at once give the trace that point-by-point writes give: the
// same arrays and time range (times unordered, equal extremes, a NaN among
// them), for each choice of optional arrays.
TEST(KRParticleTraceData, SetPointsEqualsWritingPointByPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> xyz = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -2, -3};
    // Both extremes occur twice and out of order. The NaN comes first, where a range seeded with
    // the first time would keep it, because comparisons with NaN are false.
    const std::vector<double> times = {nan, 2.0, -1.0, 2.0, -1.0};
    // The DBL_MAX here equals the undefined marker and must be copied like the other values.
    const std::vector<double> scalars = {5, DBL_MAX, -7, 0.5, 1e300};
    // Bit 0 of the mask passes times and bit 1 passes scalars, so mask 2 means scalars only and
    // the loop covers the four combinations.
    for (int mask = 0; mask < 4; ++mask)
    {
        const double* pfTimes = mask & 1 ? times.data() : nullptr;
        const double* pfScalars = mask & 2 ? scalars.data() : nullptr;
        KRParticleTraceData byPoint;
        byPoint.Configure(pfTimes != nullptr, pfScalars != nullptr, false, 5);
        for (int j = 0; j < 5; ++j)
        {
            ASSERT_EQ(j, byPoint.AddPoint(KRVector(xyz[3 * j], xyz[3 * j + 1], xyz[3 * j + 2])));
            if (pfTimes) byPoint.SetTimeValue(j, pfTimes[j]);
            if (pfScalars) byPoint.SetMapScalarValue(j, pfScalars[j]);
        }
        KRParticleTraceData atOnce;
        // Starts with all three optional arrays and room for only two points, so SetPoints must
        // both grow the trace and drop what it isn't given, orientations included.
        atOnce.Configure(true, true, true, 2);  // replaced whole
        ASSERT_TRUE(atOnce.SetPoints(xyz.data(), pfTimes, pfScalars, 5)) << mask;
        ASSERT_EQ(5, atOnce.GetNumPoints());
        for (int j = 0; j < 5; ++j) EXPECT_EQ(byPoint.GetPosition(j), atOnce.GetPosition(j)) << mask << " " << j;
        EXPECT_EQ(byPoint.GetTimeArray() != nullptr, atOnce.GetTimeArray() != nullptr) << mask;
        EXPECT_EQ(byPoint.HasMapScalars(), atOnce.HasMapScalars()) << mask;
        EXPECT_FALSE(atOnce.HasOrientations()) << mask;
        for (int j = 0; pfScalars && j < 5; ++j) EXPECT_EQ(scalars[j], atOnce.GetMapScalarValue(j)) << mask;
        // Starts at 1 because times[0] is NaN, which is not equal even to itself.
        for (int j = 1; pfTimes && j < 5; ++j) EXPECT_EQ(times[j], atOnce.GetTimeValue(j)) << mask;
        // Compared for masks without times too: both ranges are then unset, and their ends must
        // still match.
        const KRRealRange a = byPoint.GetTimeRange(), b = atOnce.GetTimeRange();
        EXPECT_EQ(a.min, b.min) << mask;
        EXPECT_EQ(a.max, b.max) << mask;
    }
    KRParticleTraceData none;
    // Null coordinates are accepted with a count of zero. A negative count is refused even though
    // coordinates are given.
    EXPECT_TRUE(none.SetPoints(nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(0, none.GetNumPoints());
    EXPECT_FALSE(none.SetPoints(xyz.data(), nullptr, nullptr, -1));
    EXPECT_EQ(0, none.GetNumPoints());
}

TEST(KRParticleTraceData, SetRefusesArraysOfAnotherLengthAndChangesNothing)
{
    // Pins a mended fault: positions and times were replaced before the
    // mapped scalars' length was checked, and the times' length never was.
    const KRRealArray times = Reals({0.0, 1.0, 2.0});
    const KRRealArray scalars = Reals({5.0, 6.0, 7.0});
    const KRRealArray four = Reals({0.0, 1.0, 2.0, 3.0});
    const KRVectorArray three = Positions(3);
    // In each row at least one array has four values for three positions. The second refused call
    // in the loop turns this round: four positions against three times and three scalars.
    const struct
    {
        const char* what;
        const KRRealArray* pTimes;
        const KRRealArray* pScalars;
    } rows[] = {{"mapped scalars", &times, &four}, {"times", &four, &scalars}, {"both", &four, &four}};
    for (const auto& row : rows)
    {
        KRParticleTraceData trace;
        ASSERT_TRUE(trace.Set(three, &times, &scalars));
        EXPECT_FALSE(trace.Set(Positions(3), row.pTimes, row.pScalars)) << row.what;
        EXPECT_FALSE(trace.Set(Positions(4), &times, &scalars)) << row.what;
        EXPECT_EQ(3, trace.GetNumPoints()) << row.what;
        EXPECT_EQ(TraceValues(&times), TraceValues(trace.GetTimeArray())) << row.what;
        EXPECT_EQ(TraceValues(&scalars), TraceValues(trace.GetMapScalarArray())) << row.what;
        // The array of four values ends at 3.0, so a maximum of 2.0 shows that the range was not
        // recomputed from refused times.
        EXPECT_EQ(KRRealRange(0.0, 2.0), trace.GetTimeRange()) << row.what;
    }
}

TEST(KRParticleTraceData, SetKeepsOrientationsOnePerPoint)
{
    KRParticleTraceData trace;
    trace.Configure(false, false, true, 0);
    trace.AddPoint(KR_ZERO_VEC);
    trace.AddPoint(KR_ZERO_VEC);
    trace.SetOrientation(0, KR_XAXIS_VEC);
    trace.SetOrientation(1, KR_YAXIS_VEC);

    // Set takes no orientations, so it keeps the present ones while the number of points stays the
    // same.
    ASSERT_TRUE(trace.Set(Positions(2), nullptr, nullptr));
    EXPECT_EQ(KR_YAXIS_VEC, trace.GetOrientation(1));

    // Another number of points: the old orientations give way to undefined ones.
    ASSERT_TRUE(trace.Set(Positions(3), nullptr, nullptr));
    ASSERT_TRUE(trace.HasOrientations());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(trace.GetOrientation(i).IsUndefined()) << i;
    // Index 2 lies beyond the two old orientations, so this write works only if the array has
    // grown along with the points.
    trace.SetOrientation(2, KR_ZAXIS_VEC);
    EXPECT_EQ(KR_ZAXIS_VEC, trace.GetOrientation(2));
}

TEST(KRParticleTraceData, FreeUnusedMemoryTrimsToThePoints)
{
    KRParticleTraceData trace;
    trace.Configure(true, true, true, 50);
    trace.AddPoint(KR_ZERO_VEC);
    trace.FreeUnusedMemory();
    EXPECT_EQ(1, trace.GetPositionArray().GetNumAllocated());
    EXPECT_EQ(1, trace.GetTimeArray()->GetNumAllocated());
    EXPECT_EQ(1, trace.GetMapScalarArray()->GetNumAllocated());

    // Free goes further than trimming: it drops the points and the optional arrays as well.
    trace.Free();
    EXPECT_EQ(0, trace.GetNumPoints());
    EXPECT_EQ(0, trace.GetPositionArray().GetNumAllocated());
    EXPECT_FALSE(trace.HasOrientations());
}

TEST(KRParticleTraceData, MisuseIsReportedAndHarmless)
{
    KRParticleTraceData trace;
    trace.Configure(false, false, false, 0);
    trace.AddPoint(KR_ZERO_VEC);
    // The trace has one point and no optional arrays, so index 1 is just past the end and the
    // calls on times, scalars and orientations each miss their array. The string is the condition
    // that the assert must report.
    ExpectAssert([&] { trace.GetPosition(1); }, "iIndex >= 0 && iIndex < GetNumPoints()");
    ExpectAssert([&] { trace.SetTimeValue(0, 1.0); }, "m_pafTime");
    ExpectAssert([&] { trace.GetMapScalarValue(0); }, "m_pafMapScalars");
    ExpectAssert([&] { trace.SetOrientation(0, KR_ZERO_VEC); }, "m_paOrientation");
    ExpectAssert([&] { trace.FindStepFromTime(0.0); }, "m_pafTime");
    ExpectAssert([&] { static_cast<void>(trace.GetScalarMinMax(nullptr)); }, "pMinMax");

    // From here a failed assert lets the call go on, which makes the fallback results visible: an
    // undefined vector, DBL_MAX or -1. The write to point 3 must not add a point.
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_TRUE(trace.GetPosition(-1).IsUndefined());
    EXPECT_EQ(DBL_MAX, trace.GetTimeValue(0));
    EXPECT_TRUE(trace.GetOrientation(0).IsUndefined());
    EXPECT_EQ(-1, trace.FindStepFromTime(0.0));
    trace.SetPosition(3, KR_UNIT_VEC);
    EXPECT_EQ(1, trace.GetNumPoints());
}

} // namespace
