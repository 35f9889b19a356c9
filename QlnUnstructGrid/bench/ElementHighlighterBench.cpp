// 10,000 element highlights with outline and element labels on a part of
// one million hexahedra (/100: a 100 x 100 x 100 cell grid) against the
// same on a part of 1,000 (/10: 10 x 10 x 10 cells), one state each. Each
// highlight reads only its own element (no tree, no table, nothing sized by
// the part), so /100 stays within 1.5x of /10. One pass per iteration
// (manual time) into an emptied markup model; counters cold_ms and best_ms.

#include "UgBenchHexGridModel.h"

#include "qlnUgElementHighlighter.h"
#include "qlnUgHitItem.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPtrRef.h"
#include "qlnVisMarkupModel.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

struct HlBenchGrid : ugbench::HexGridModel
{
    explicit HlBenchGrid(int cells) : ugbench::HexGridModel("highlighter-bench", cells) {}
};

HlBenchGrid& HlBenchModel(int cells)
{
    static std::map<int, std::unique_ptr<HlBenchGrid>> grids;
    std::unique_ptr<HlBenchGrid>& grid = grids[cells];
    if (!grid) grid.reset(new HlBenchGrid(cells));
    return *grid;
}

void BM_ElementHighlighter(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    HlBenchGrid& g = HlBenchModel(cells);
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    qln::PtrRef<qln::vis::MarkupModel> markup = new qln::vis::MarkupModel;
    qln::ug::ElementHighlighter highlighter(g.model.p(), markup.p());
    std::mt19937 random(5);
    std::uniform_int_distribution<size_t> element(0, static_cast<size_t>(cells) * cells * cells - 1);
    std::vector<qln::ug::HitItem> items(10000);
    for (qln::ug::HitItem& item : items)
    {
        item.setStateId(1);
        item.setFrameIndex(0);
        item.setGeometryIndex(0);
        item.setPartId(2);
        item.setItemIndex(0);
        item.setElementIndex(element(random));
        item.setElementLocalSurfaceIndex(255);
    }
    ugbench::PassTimes times;
    for (auto _ : state)
    {
        markup->removeAllParts();
        const auto start = ugbench::Clock::now();
        for (const qln::ug::HitItem& item : items)
        {
            highlighter.addElementHighlight(item, qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 0));
            highlighter.addElementLabel(item, qln::vis::MarkupPartLabels::ON_TOP, nullptr);
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["parts"] = static_cast<double>(markup->partCount());
}
BENCHMARK(BM_ElementHighlighter)->Arg(10)->Arg(100)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
