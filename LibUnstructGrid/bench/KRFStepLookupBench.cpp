// Step blocks: looking every step up by its number, and the insertion index
// of a new last step, on a block of many steps. Both answer from the cached
// step-number list (built once per change), so a lookup costs a search, not
// a walk over the steps.

#include "KRF/KROKRFStepBlockBase.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A step block over a plain list of ascending steps.
class ListStepBlock : public KRFStepBlockBase
{
public:
    explicit ListStepBlock(int iNumSteps) : KRFStepBlockBase(nullptr, 1), m_steps(static_cast<size_t>(iNumSteps))
    {
        for (int i = 0; i < iNumSteps; ++i)
            m_steps[static_cast<size_t>(i)].iStepNumber = 2 * i + 1;
        StepsChanged();
    }
    bool ParseBlock() override { return false; }
    bool ReadBlock() override { return false; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return GetNumSteps(); }
    void FreeBlock() override {}
    int GetNumSteps() const override { return static_cast<int>(m_steps.size()); }
    KRFStepInfo* GetStepInfo(int iStepIndex) override
    {
        StepsChanged();
        return &m_steps[static_cast<size_t>(iStepIndex)];
    }
    const KRFStepInfo* GetStepInfo(int iStepIndex) const override { return &m_steps[static_cast<size_t>(iStepIndex)]; }

private:
    std::vector<KRFStepInfo> m_steps;
};

void BM_StepIndexByStepNumber(benchmark::State& state)
{
    const int iNumSteps = static_cast<int>(state.range(0));
    const ListStepBlock block(iNumSteps);
    for (auto _ : state)
    {
        long long iSum = 0;
        for (int i = 0; i < iNumSteps; ++i)
            iSum += block.GetStepIndexByStepNumber(2 * i + 1);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * iNumSteps);
}
BENCHMARK(BM_StepIndexByStepNumber)->Arg(1000)->Arg(100000);

void BM_StepInsertionIndex(benchmark::State& state)
{
    const int iNumSteps = static_cast<int>(state.range(0));
    ListStepBlock block(iNumSteps);
    for (auto _ : state)
        benchmark::DoNotOptimize(block.GetStepInsertionIndex(2 * iNumSteps + 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepInsertionIndex)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
