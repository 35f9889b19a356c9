/*
 * Checks how progress reports travel from the static Safe functions to the virtual hooks of a
 * progress object. A percentage, or an item out of a total, is placed in the object's current
 * range and rounded before OnUpdateProgress sees it, and RecordingProgress stores what arrives.
 * Starting a sub-range narrows the current range and returns the previous one, which the caller
 * must hand back when the sub-range ends, innermost first. A null object is accepted, so code that
 * reports progress need not test for one.
 */
#include "Foundation/KROProgress.h"

#include "EngineTestSupport.h"
#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what reaches the hooks; answers abort queries with a preset flag.
class RecordingProgress : public KRProgress
{
public:
    std::vector<int> updates;
    std::vector<std::wstring> messages;
    int iNumAbortChecks = 0;
    bool bAbort = false;

protected:
    void OnUpdateProgress(int iPctCompl) override { updates.push_back(iPctCompl); }
    // Counting the queries lets a test prove that a combined update and abort call asks exactly
    // once.
    bool OnCheckAbort() override
    {
        ++iNumAbortChecks;
        return bAbort;
    }
    void OnUpdateMessage(const KRString& sMessage) override { messages.push_back(std::wstring(~sMessage)); }
};

TEST(KRProgress, BaseHooksDoNothing)
{
    KRProgress progress;
    EXPECT_NO_THROW(KRProgress::SafeUpdate(&progress, 50));
    EXPECT_FALSE(KRProgress::SafeCheckAbort(&progress));
    EXPECT_FALSE(KRProgress::SafeUpdateAndCheckAbort(&progress, 10));
    EXPECT_NO_THROW(KRProgress::SafeSetMessage(&progress, KRString(L"x")));
}

TEST(KRProgress, NullProgressIsIgnored)
{
    EXPECT_NO_THROW(KRProgress::SafeUpdate(nullptr, 50));
    EXPECT_NO_THROW(KRProgress::SafeUpdate(nullptr, 1, 3));
    EXPECT_FALSE(KRProgress::SafeCheckAbort(nullptr));
    EXPECT_FALSE(KRProgress::SafeUpdateAndCheckAbort(nullptr, 50));
    EXPECT_NO_THROW(KRProgress::SafeSetMessage(nullptr, L"step %d", 3));
    EXPECT_NO_THROW(KRProgress::SafeSetMessage(nullptr, KRString(L"text")));
    // Without an object there is no range to narrow, so the request is dropped and the full scale
    // comes back, which SafeEndSubRange accepts in turn.
    EXPECT_EQ(KRProgress::SafeStartSubRange(nullptr, 20, 40), KRIntRange(0, 100));
    EXPECT_EQ(KRProgress::SafeStartSubRange(nullptr, KRIntRange(20, 40)), KRIntRange(0, 100));
    EXPECT_NO_THROW(KRProgress::SafeEndSubRange(nullptr, KRIntRange(0, 100)));
}

TEST(KRProgress, ReportsItemOfTotal)
{
    struct Case { int iNum; int iTotal; int iReported; };
    // The percentage is rounded down, so 2 of 3 gives 66. A total of zero counts as finished and
    // reports 100 instead of dividing by zero. The large rows straddle the greatest n whose n *
    // 100 fits in an int: 21474836 does, while 21474837 would give 2147483700, above 2147483647.
    const Case cases[] = {
        { 0, 0, 100 }, { 1, 3, 33 }, { 2, 3, 66 }, { 3, 3, 100 }, { 0, 7, 0 },
        { 21474836, 21474837, 99 },                // fits: 2147483600 / 21474837
        { 21474837, 21474838, 100 },               // n * 100 would overflow
        { 2000000000, 2000000000, 100 },
    };
    for (const Case& c : cases)
    {
        RecordingProgress progress;
        KRProgress::SafeUpdate(&progress, c.iNum, c.iTotal);
        // c refers to an element of the array, so subtracting the array's start from its address
        // gives the row index.
        EXPECT_EQ(progress.updates, std::vector<int>{ c.iReported }) << "case " << (&c - cases);
    }
}

TEST(KRProgress, MapsPercentagesIntoCurrentRange)
{
    struct Case { int iMin; int iMax; int iValue; int iMapped; };
    // The result is min + value * (max - min) / 100, rounded to the nearest integer with halves
    // going up: 50 in 51 to 60 is 55.5 and becomes 56, and 3 in 0 to 50 is 1.5 and becomes 2. A
    // range of a single number maps all values to it.
    const Case cases[] = {
        { 0, 100, 0, 0 },   { 0, 100, 37, 37 },  { 0, 100, 100, 100 },
        { 51, 60, 50, 56 }, { 51, 60, 0, 51 },   { 51, 60, 100, 60 },
        { 0, 0, 0, 0 },     { 0, 0, 73, 0 },     { 0, 0, 100, 0 },
        { 20, 60, 50, 40 }, { 61, 100, 1, 61 },  { 61, 100, 2, 62 },
        { 0, 50, 1, 1 },    { 0, 50, 3, 2 },     { 100, 100, 40, 100 },
    };
    for (const Case& c : cases)
    {
        RecordingProgress progress;
        const KRIntRange saved = KRProgress::SafeStartSubRange(&progress, c.iMin, c.iMax);
        EXPECT_EQ(saved, KRIntRange(0, 100));
        EXPECT_EQ(progress.MapToRange(c.iValue), c.iMapped) << "case " << (&c - cases);
        KRProgress::SafeUpdate(&progress, c.iValue);
        EXPECT_EQ(progress.updates, std::vector<int>{ c.iMapped }) << "case " << (&c - cases);
    }
}

TEST(KRProgress, NestedSubRangesMapThroughEnclosingRangeAndRestore)
{
    RecordingProgress progress;
    const KRIntRange outerSaved = KRProgress::SafeStartSubRange(&progress, 20, 60);
    EXPECT_EQ(outerSaved, KRIntRange(0, 100));
    KRProgress::SafeUpdate(&progress, 50);          // 20 + 20

    // The new range is given in percent of the current one, not of the whole scale: 50 percent of
    // (20, 60) is 20 + 20 = 40.
    const KRIntRange innerSaved = KRProgress::SafeStartSubRange(&progress, KRIntRange(50, 100));
    EXPECT_EQ(innerSaved, KRIntRange(20, 60));
    // The inner range is (40, 60).
    KRProgress::SafeUpdate(&progress, 0);
    KRProgress::SafeUpdate(&progress, 50);
    KRProgress::SafeUpdate(&progress, 100);

    const KRIntRange innermostSaved = KRProgress::SafeStartSubRange(&progress, 0, 50);   // (40, 50)
    EXPECT_EQ(innermostSaved, KRIntRange(40, 60));
    KRProgress::SafeUpdate(&progress, 100);
    KRProgress::SafeEndSubRange(&progress, innermostSaved);

    // Ranges go back in reverse order of their starts. Ending the outer one first and this one
    // last would leave (20, 60) in force.
    KRProgress::SafeEndSubRange(&progress, innerSaved);
    KRProgress::SafeUpdate(&progress, 100);         // back in (20, 60)
    KRProgress::SafeEndSubRange(&progress, outerSaved);
    KRProgress::SafeUpdate(&progress, 70);          // whole scale again

    EXPECT_EQ(progress.updates, (std::vector<int>{ 40, 40, 50, 60, 50, 60, 70 }));
}

TEST(KRProgress, RunsPipelineStagesInOneScale)
{
    RecordingProgress progress;
    struct Stage { int iFrom; int iTo; };
    const Stage stages[] = { { 0, 50 }, { 51, 60 }, { 61, 100 } };
    for (const Stage& stage : stages)
    {
        const KRIntRange saved = KRProgress::SafeStartSubRange(&progress, stage.iFrom, stage.iTo);
        // The five steps are 0, 25, 50, 75 and 100 percent of the stage. In the second stage 75
        // percent is 51 + 6.75 = 57.75, reported as 58.
        for (int i = 0; i <= 4; ++i) KRProgress::SafeUpdate(&progress, i, 4);
        KRProgress::SafeEndSubRange(&progress, saved);
    }
    EXPECT_EQ(progress.updates, (std::vector<int>{ 0, 13, 25, 38, 50, 51, 53, 56, 58, 60, 61, 71, 81, 90, 100 }));
}

TEST(KRProgress, AbortAnsweredBeforeAnyUpdate)
{
    RecordingProgress progress;
    EXPECT_FALSE(KRProgress::SafeUpdateAndCheckAbort(&progress, 30));
    EXPECT_EQ(progress.updates, std::vector<int>{ 30 });

    progress.bAbort = true;
    EXPECT_TRUE(KRProgress::SafeCheckAbort(&progress));
    // The abort query comes first and a yes suppresses the update, so 40 is not recorded below.
    EXPECT_TRUE(KRProgress::SafeUpdateAndCheckAbort(&progress, 40));
    EXPECT_EQ(progress.updates, std::vector<int>{ 30 });
    EXPECT_EQ(progress.iNumAbortChecks, 3);
}

TEST(KRProgress, PassesMessages)
{
    RecordingProgress progress;
    KRProgress::SafeSetMessage(&progress, L"Reading %ls: %d of %d", L"states", 2, 5);
    // This overload passes the text on as it is, so percent signs survive; the one above treats
    // its string as a format and fills in the arguments.
    KRProgress::SafeSetMessage(&progress, KRString(L"100% done, %d %ls"));
    EXPECT_EQ(progress.messages, (std::vector<std::wstring>{ L"Reading states: 2 of 5", L"100% done, %d %ls" }));
}

TEST(KRProgress, RejectsPercentagesOutsideScale)
{
    RecordingProgress progress;
    EXPECT_THROW(KRProgress::SafeUpdate(&progress, 101), std::logic_error);
    EXPECT_THROW(KRProgress::SafeUpdate(&progress, -1), std::logic_error);
    EXPECT_THROW(KRProgress::SafeUpdate(&progress, 4, 3), std::logic_error);
    EXPECT_THROW(static_cast<void>(KRProgress::SafeUpdateAndCheckAbort(&progress, 101)), std::logic_error);
    EXPECT_THROW(KRProgress::SafeStartSubRange(&progress, 60, 40), std::logic_error);
    EXPECT_THROW(KRProgress::SafeStartSubRange(&progress, 0, 101), std::logic_error);
    EXPECT_THROW(progress.MapToRange(-5), std::logic_error);
    // The assertion fires before any hook is called, so a rejected value leaves no trace in the
    // record.
    EXPECT_TRUE(progress.updates.empty());

    // Going on after the report, the hooks still see values on the scale, even
    // for a range restored from nonsense.
    krtest::ContinueOnAssert cont;
    KRProgress::SafeUpdate(&progress, 250);
    KRProgress::SafeUpdate(&progress, 7, 3);
    KRProgress::SafeUpdate(&progress, INT_MIN / 10, 5);   // n * 100 overflows downwards
    KRProgress::SafeEndSubRange(&progress, KRIntRange(-2000000000, 2000000000));
    // In the restored range 90 percent is -2000000000 + 3600000000 = 1600000000, which is limited
    // to 100. The span of 4000000000 does not fit in a 32-bit int, so the mapping must not compute
    // it in one.
    KRProgress::SafeUpdate(&progress, 90);
    EXPECT_EQ(progress.updates, (std::vector<int>{ 100, 100, 100, 100 }));
}

} // namespace
