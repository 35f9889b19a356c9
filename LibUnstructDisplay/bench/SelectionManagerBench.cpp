// Adding many distinct elements to a multi-select selection. Fully set items
// are looked up through the selection's key index, so 100,000 adds should
// cost about ten times 10,000, not a hundred times.
//
// Arguments: item count.
#include "DisplayModel/KROSelectionManager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SelectionAddDistinctElements(benchmark::State& state)
{
    const int iNumItems = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        KRSelectionManager selection;
        selection.EnableMultiSelect(true);
        KRSelectItem item;
        item.partTypeItem = KRIndexID(0, 0);
        item.iPartTypeVersion = 0;
        item.iGeometryID = 1;
        item.part = KRIndexID(0, 7);
        for (int i = 0; i < iNumItems; ++i)
        {
            item.element = KRIndexID(i, 1000 + i);
            selection.Add(item);
        }
        benchmark::DoNotOptimize(selection.GetNumItems());
    }
    state.SetItemsProcessed(state.iterations() * iNumItems);
}

} // namespace

BENCHMARK(BM_SelectionAddDistinctElements)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
