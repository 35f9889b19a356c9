#include "KRF/KROKRFStepBlockBase.h"
#include "KRF/KROKRFStepListBlock.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A step block over a plain list of steps; the tests change the list and the
// numbers directly and tell the base.
class ListStepBlock : public KRFStepBlockBase
{
public:
    explicit ListStepBlock(std::vector<int> numbers = {}) : KRFStepBlockBase(nullptr, 1) { SetNumbers(numbers); }

    void SetNumbers(const std::vector<int>& numbers)
    {
        m_steps.assign(numbers.size(), KRFStepInfo());
        for (size_t i = 0; i < numbers.size(); ++i)
            m_steps[i].iStepNumber = numbers[i];
        StepsChanged();
    }
    // Renumbers without telling the base, as a block that forgot would.
    void RenumberSilently(int iIndex, int iNumber) { m_steps[static_cast<size_t>(iIndex)].iStepNumber = iNumber; }
    void AppendSilently(int iNumber)
    {
        m_steps.push_back(KRFStepInfo());
        m_steps.back().iStepNumber = iNumber;
    }
    int GetNumNonConstCalls() const { return m_iNonConstCalls; }

    bool ParseBlock() override { return false; }
    bool ReadBlock() override { return false; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return GetNumSteps(); }
    void FreeBlock() override {}

    int GetNumSteps() const override { return static_cast<int>(m_steps.size()); }
    KRFStepInfo* GetStepInfo(int iStepIndex) override
    {
        ++m_iNonConstCalls;
        StepsChanged();
        return &m_steps.at(static_cast<size_t>(iStepIndex));
    }
    const KRFStepInfo* GetStepInfo(int iStepIndex) const override { return &m_steps.at(static_cast<size_t>(iStepIndex)); }

private:
    std::vector<KRFStepInfo> m_steps;
    int m_iNonConstCalls = 0;
};

// The answers of the lookups as a scan in list order gives them.
int ScanIndexByNumber(const std::vector<int>& numbers, int n)
{
    const int iCount = static_cast<int>(numbers.size());
    if (iCount <= 0 || n > numbers.back())
        return -1;
    if (n >= 1 && n <= iCount && numbers[static_cast<size_t>(n - 1)] == n)
        return n - 1;
    for (int i = 0; i < iCount; ++i)
        if (numbers[static_cast<size_t>(i)] == n)
            return i;
    return -1;
}

int ScanInsertionIndex(const std::vector<int>& numbers, int n)
{
    const int iCount = static_cast<int>(numbers.size());
    if (iCount < 1)
        return 0;
    if (n > numbers.back())
        return iCount;
    for (int i = 0; i < iCount; ++i)
        if (numbers[static_cast<size_t>(i)] > n)
            return i;
    return iCount;
}

// A list block of plain steps whose const accessor counts its calls: the
// step base builds its cached numbers through it.
class CountingStepList : public KRFStepListBlock<KRFStepInfo>
{
public:
    CountingStepList() : KRFStepListBlock<KRFStepInfo>(nullptr, 1) {}

    // InsertStep with a new step of the number; false when refused.
    bool Insert(int iNumber, bool bKeepRepeated)
    {
        auto* pStep = new KRFStepInfo;
        pStep->iStepNumber = iNumber;
        if (InsertStep(pStep, bKeepRepeated))
            return true;
        delete pStep;
        return false;
    }
    // Renumbers a step as the binary second pass does, and says so.
    void Renumber(int iIndex, int iNumber)
    {
        StepAt(iIndex)->iStepNumber = iNumber;
        StepsChanged();
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (int i = 0; i < GetNumSteps(); ++i)
            numbers.push_back(StepAt(i)->iStepNumber);
        return numbers;
    }

    using KRFStepListBlock<KRFStepInfo>::GetStepInfo;
    const KRFStepInfo* GetStepInfo(int iStepIndex) const override
    {
        ++m_iConstReads;
        return KRFStepListBlock<KRFStepInfo>::GetStepInfo(iStepIndex);
    }

    bool ParseBlock() override { return false; }
    bool ReadBlock() override { return false; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return GetNumSteps(); }
    void FreeBlock() override {}

    mutable long long m_iConstReads = 0;
};

} // namespace

TEST(KRFStepInfo, StartsUndefined)
{
    const KRFStepInfo step;
    EXPECT_EQ(-1, step.iStepNumber);
    EXPECT_TRUE(step.sName.IsEmpty());
    EXPECT_EQ(FLT_MAX, step.fTime);
    EXPECT_EQ(-1, step.iStateID);
}

TEST(KRFStepBlockBase, BlockWithoutSteps)
{
    ListStepBlock block;
    EXPECT_EQ(-1, block.GetStepIndexByStepNumber(1));
    EXPECT_EQ(nullptr, block.GetStepByStepNumber(1));
    EXPECT_EQ(0, block.GetStepInsertionIndex(1));
    EXPECT_EQ(-1, block.GetLastStepNumber());
    KRIntArray aiNumbers;
    EXPECT_EQ(0, block.GetStepNumbers(&aiNumbers));
    EXPECT_EQ(0, aiNumbers.GetNumItems());
}

TEST(KRFStepBlockBase, LooksUpStepsByNumber)
{
    struct Case
    {
        std::vector<int> numbers;
        int iNumber;
        int iIndex;
        int iInsertion;
    };
    const Case cases[] = {
        // Gaps: found by search; above the last at once; between steps none.
        {{1, 5, 9}, 5, 1, 2},
        {{1, 5, 9}, 10, -1, 3},
        {{1, 5, 9}, 3, -1, 1},
        {{1, 5, 9}, 0, -1, 0},
        {{1, 5, 9}, 20, -1, 3},
        {{1, 5, 9}, 9, 2, 3},
        // Numbered 1, 2, 3: the shortcut.
        {{1, 2, 3}, 2, 1, 2},
        // Equal numbers (binary files): the first of them, insertion behind
        // them; the shortcut wins where it applies, as the scan has it.
        {{2, 2, 4}, 2, 1, 2},
        {{3, 3, 3, 7}, 3, 2, 3},
        {{3, 3, 5, 7}, 3, 0, 2},
        // Not ascending (binary files): a number above the last is none even
        // when an earlier step has it.
        {{5, 1, 3}, 5, -1, 3},
        {{5, 1, 3}, 1, 1, 0},
        {{5, 1, 3}, 2, -1, 0},
        {{5, 1, 3}, 3, 2, 0},
    };
    for (const Case& c : cases)
    {
        ListStepBlock block(c.numbers);
        EXPECT_EQ(c.iIndex, block.GetStepIndexByStepNumber(c.iNumber)) << c.iNumber;
        EXPECT_EQ(c.iInsertion, block.GetStepInsertionIndex(c.iNumber)) << c.iNumber;
        const KRFStepInfo* pStep = block.GetStepByStepNumber(c.iNumber);
        if (c.iIndex < 0)
            EXPECT_EQ(nullptr, pStep);
        else
            EXPECT_EQ(static_cast<const KRFStepBlockBase&>(block).GetStepInfo(c.iIndex), pStep);
        EXPECT_EQ(c.numbers.back(), block.GetLastStepNumber());
    }
}

TEST(KRFStepBlockBase, SearchGivesTheAnswersOfTheScan)
{
    krtest::Lcg rng(17);
    auto randomInt = [&rng](int iLow, int iHigh) {
        const double d = (rng.Next() + 1.0) / 2.0;
        return iLow + std::min(static_cast<int>(d * (iHigh - iLow + 1)), iHigh - iLow);
    };
    for (int iRound = 0; iRound < 300; ++iRound)
    {
        std::vector<int> numbers(static_cast<size_t>(randomInt(0, 12)));
        for (int& n : numbers)
            n = randomInt(-2, 15);
        if (iRound % 2 == 0)
            std::sort(numbers.begin(), numbers.end());
        ListStepBlock block(numbers);
        for (int n = -3; n <= 17; ++n)
        {
            ASSERT_EQ(ScanIndexByNumber(numbers, n), block.GetStepIndexByStepNumber(n)) << iRound << " " << n;
            ASSERT_EQ(ScanInsertionIndex(numbers, n), block.GetStepInsertionIndex(n)) << iRound << " " << n;
        }
    }
}

TEST(KRFStepBlockBase, LookupsFollowChangedSteps)
{
    ListStepBlock block({1, 5, 9});
    EXPECT_EQ(1, block.GetStepIndexByStepNumber(5));

    // Renumbered through the non-const accessor, which drops the cache.
    block.GetStepInfo(1)->iStepNumber = 6;
    EXPECT_EQ(-1, block.GetStepIndexByStepNumber(5));
    EXPECT_EQ(1, block.GetStepIndexByStepNumber(6));

    // A step more is noticed even without a word from the block.
    block.AppendSilently(12);
    EXPECT_EQ(3, block.GetStepIndexByStepNumber(12));
    EXPECT_EQ(12, block.GetLastStepNumber());

    // Renumbered and told.
    block.RenumberSilently(0, 3);
    block.SetNumbers({3, 6, 9, 12});
    EXPECT_EQ(0, block.GetStepIndexByStepNumber(3));
}

TEST(KRFStepBlockBase, FindingAStepKeepsTheCache)
{
    ListStepBlock block({2, 4, 6});
    ASSERT_NE(nullptr, block.GetStepByStepNumber(4));
    EXPECT_EQ(0, block.GetNumNonConstCalls());
}

TEST(KRFStepBlockBase, AppendsStepNumbersBehindExistingValues)
{
    ListStepBlock block({1, 5, 9});
    KRIntArray aiNumbers;
    aiNumbers.AddGrow(42);
    EXPECT_EQ(3, block.GetStepNumbers(&aiNumbers));
    ASSERT_EQ(4, aiNumbers.GetNumItems());
    EXPECT_EQ(42, aiNumbers[0]);
    EXPECT_EQ(1, aiNumbers[1]);
    EXPECT_EQ(5, aiNumbers[2]);
    EXPECT_EQ(9, aiNumbers[3]);
    krtest::ExpectAssert([&] { block.GetStepNumbers(nullptr); }, "paiStepNumbers");
}

// Pins a mended fault: every insert dropped the cached numbers and the next
// one rebuilt them, so a list of n steps in step order cost n^2 / 2 reads.
TEST(KRFStepListBlock, StepsInStepOrderAppendWithoutRebuildingTheCache)
{
    const int iNumSteps = 2000;
    CountingStepList block;
    for (int i = 1; i <= iNumSteps; ++i)
        ASSERT_TRUE(block.Insert(i, false));
    // One read per insert for the new number, and a few for the first build.
    EXPECT_LE(block.m_iConstReads, 2LL * iNumSteps);
    for (int i = 1; i <= iNumSteps; ++i)
        ASSERT_EQ(i - 1, block.GetStepIndexByStepNumber(i));
    EXPECT_EQ(iNumSteps, block.GetLastStepNumber());
    EXPECT_EQ(iNumSteps, block.GetStepInsertionIndex(iNumSteps + 1));
}

// Pins a mended fault: the non-const accessor dropped the cached numbers on
// a plain read.
TEST(KRFStepListBlock, ReadingAStepKeepsTheCache)
{
    CountingStepList block;
    for (int i : {2, 4, 6})
        ASSERT_TRUE(block.Insert(i, false));
    ASSERT_EQ(1, block.GetStepIndexByStepNumber(4));
    block.m_iConstReads = 0;
    KRFStepBlockBase& base = block;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, block.GetStep(i));
        ASSERT_NE(nullptr, base.GetStepInfo(i));
    }
    EXPECT_EQ(2, block.GetStepIndexByStepNumber(6));
    EXPECT_EQ(3, block.GetStepInsertionIndex(7));
    EXPECT_EQ(0, block.m_iConstReads);
}

// The cached numbers taken in place at each insert answer as a scan of the
// list does: in any order, with repeated numbers kept or refused, and on a
// list that a renumbering left out of order.
TEST(KRFStepListBlock, LookupsAfterEachInsertGiveTheAnswersOfTheScan)
{
    krtest::Lcg rng(29);
    auto randomInt = [&rng](int iLow, int iHigh) {
        const double d = (rng.Next() + 1.0) / 2.0;
        return iLow + std::min(static_cast<int>(d * (iHigh - iLow + 1)), iHigh - iLow);
    };
    for (int iRound = 0; iRound < 60; ++iRound)
    {
        const bool bKeepRepeated = iRound % 2 == 0;
        CountingStepList block;
        if (iRound % 3 == 0)
        {
            // Out of order before the inserts: 5, 1, 3.
            for (int i : {1, 3, 5})
                ASSERT_TRUE(block.Insert(i, false));
            block.Renumber(0, 5);
            block.Renumber(2, 3);
        }
        for (int k = 0; k < 25; ++k)
        {
            const int iNumber = randomInt(-2, 14);
            const std::vector<int> before = block.Numbers();
            const bool bRepeated = ScanIndexByNumber(before, iNumber) >= 0;
            const int iExpectedIndex = ScanInsertionIndex(before, iNumber);
            ASSERT_EQ(bKeepRepeated || !bRepeated, block.Insert(iNumber, bKeepRepeated)) << iRound << " " << k;
            std::vector<int> expected = before;
            if (bKeepRepeated || !bRepeated)
                expected.insert(expected.begin() + iExpectedIndex, iNumber);
            const std::vector<int> numbers = block.Numbers();
            ASSERT_EQ(expected, numbers) << iRound << " " << k;
            for (int n = -3; n <= 16; ++n)
            {
                ASSERT_EQ(ScanIndexByNumber(numbers, n), block.GetStepIndexByStepNumber(n)) << iRound << " " << n;
                ASSERT_EQ(ScanInsertionIndex(numbers, n), block.GetStepInsertionIndex(n)) << iRound << " " << n;
            }
        }
    }
}
