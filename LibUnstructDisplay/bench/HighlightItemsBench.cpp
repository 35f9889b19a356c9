// Highlight items added one call at a time, as a selection grows by one pick
// after another: N items (nodes, or element nodes with a local node each)
// each passed alone to KRPart::AddHighlightItems, the list emptied first.
// The "already held" test looks up a hash set kept beside each list, so the
// time per item stays flat: 100,000 items take about 10x the time of 10,000,
// where a scan of the list per call would take about 100x.
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

namespace {

// One part of N nodes on a line and N - 1 beams joining them.
struct HighlightBenchPart
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    KRPart* pPart = nullptr;

    explicit HighlightBenchPart(int iNumNodes)
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetID(KRPartInstanceID(1, 0, 1, 1));
        BENCH_REQUIRE(nodes->SetNumNodes(iNumNodes));
        for (int i = 0; i < iNumNodes; ++i) nodes->Set(i, KRVector(i, 0, 0));
        pPart->SetNodes(nodes.p());
        KRDataFEMElements* pElements = new KRDataFEMElements;
        for (int i = 0; i + 1 < iNumNodes; ++i)
        {
            const int aiBeam[] = {i, i + 1};
            BENCH_REQUIRE(pElements->AddElement(KRFEM_BEAMS, aiBeam, 2, -1, -1));
        }
        dataPart->SetElements(pElements);
        dataPart->SetID(1);
        pPart->SetDataPart(dataPart.p());
    }
};

void BM_AddHighlightNodesOneByOne(benchmark::State& state)
{
    const int iNumItems = static_cast<int>(state.range(0));
    HighlightBenchPart part(iNumItems);
    KRIntArray aiItem, aiNoSub;
    aiItem.AddGrow(0);
    for (auto _ : state)
    {
        part.pPart->DeleteAllHighlightItems();
        int iCount = 0;
        for (int i = 0; i < iNumItems; ++i)
        {
            aiItem.Set(0, i);
            iCount += part.pPart->AddHighlightItems(KR_ITEM_NODE, aiItem, aiNoSub);
        }
        benchmark::DoNotOptimize(iCount);
    }
    state.SetItemsProcessed(state.iterations() * iNumItems);
}
BENCHMARK(BM_AddHighlightNodesOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Element nodes: element i / 2 with local node i % 2, so every element comes
// twice with different local nodes.
void BM_AddHighlightElementNodesOneByOne(benchmark::State& state)
{
    const int iNumItems = static_cast<int>(state.range(0));
    HighlightBenchPart part(iNumItems / 2 + 1);
    KRIntArray aiItem, aiSub;
    aiItem.AddGrow(0);
    aiSub.AddGrow(0);
    for (auto _ : state)
    {
        part.pPart->DeleteAllHighlightItems();
        int iCount = 0;
        for (int i = 0; i < iNumItems; ++i)
        {
            aiItem.Set(0, i / 2);
            aiSub.Set(0, i % 2);
            iCount += part.pPart->AddHighlightItems(KR_ITEM_ELEMENT_NODE, aiItem, aiSub);
        }
        benchmark::DoNotOptimize(iCount);
    }
    state.SetItemsProcessed(state.iterations() * iNumItems);
}
BENCHMARK(BM_AddHighlightElementNodesOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
