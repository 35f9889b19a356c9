// Rebuilding the frame set's per-set display records after the database's
// sets change. Each old record is found by id through one map built per
// rebuild, so 10,000 sets should cost about ten times 1,000, not a hundred
// times (a scan of the old records per set was quadratic).
//
// Arguments: set count. Each iteration shifts every set id by one (all but
// one id survive), so every rebuild copies nearly all old records.
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"

#include <benchmark/benchmark.h>

namespace {

void SetAttributesBenchShiftIDs(KRDatabase* pDatabase, int iShift)
{
    KRDataSetInfoINPArray& sets = pDatabase->GetMetaData()->GetSets();
    for (int i = 0; i < sets.GetSize(); ++i)
        sets[i]->SetID(i + iShift);
}

void BM_UpdateSetAttributesAfterIdsChange(benchmark::State& state)
{
    const int iNumSets = static_cast<int>(state.range(0));
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);
    database->SetID(1);
    KRDataSetInfoINPArray& sets = database->GetMetaData()->GetSets();
    for (int i = 0; i < iNumSets; ++i)
    {
        KRDataSetInfo* pInfo = new KRDataSetInfo;
        pInfo->SetID(i);
        sets.Add(pInfo);
    }
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    if (!frameSet->UpdateSetAttributes())
    {
        state.SkipWithError("first rebuild failed");
        return;
    }
    int iShift = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        iShift = 1 - iShift;
        SetAttributesBenchShiftIDs(database.p(), iShift);
        state.ResumeTiming();
        benchmark::DoNotOptimize(frameSet->UpdateSetAttributes());
    }
    if (frameSet->GetNumSetAttributes() != iNumSets || frameSet->GetSetAttributes(0)->GetID() != iShift)
        state.SkipWithError("records do not follow the database's sets");
    state.SetItemsProcessed(state.iterations() * iNumSets);
}
BENCHMARK(BM_UpdateSetAttributesAfterIdsChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
