// Lookups by part identity in the display model. A frame filled part by part
// (AddPart looks each part up first) and the frame set's part-attribute
// lookups go through exact-key indexes: adding 100,000 parts should cost about
// ten times adding 10,000, not a hundred times. The wildcard forms (a -1 in
// the key) keep the scan and are timed for comparison.
//
// Arguments: part count.
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPartInstanceIDArray.h"

#include <benchmark/benchmark.h>

namespace {

KRPartInstanceID BenchPartID(int i)
{
    KRPartInstanceID id;
    id.iGeometryID = 1;
    id.iID = i;
    id.iStateID = 1;
    id.iModelID = i % 3;
    return id;
}

void BM_FrameAddParts(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        KRFrame frame;
        for (int i = 0; i < iNumParts; ++i)
        {
            KRPart* pPart = new KRPart;
            pPart->SetID(BenchPartID(i));
            frame.AddPart(pPart);
        }
        benchmark::DoNotOptimize(frame.GetNumParts());
    }
    state.SetItemsProcessed(state.iterations() * iNumParts);
}
BENCHMARK(BM_FrameAddParts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FrameGetPartByID(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    KRFrame frame;
    for (int i = 0; i < iNumParts; ++i)
    {
        KRPart* pPart = new KRPart;
        pPart->SetID(BenchPartID(i));
        frame.AddPart(pPart);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < iNumParts; ++i)
            benchmark::DoNotOptimize(frame.GetPartByID(BenchPartID(iNumParts - 1 - i)));
    }
    state.SetItemsProcessed(state.iterations() * iNumParts);
}
BENCHMARK(BM_FrameGetPartByID)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

zvl::ref<KRFrameSet> BenchFrameSet(int iNumParts)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumParts(iNumParts);
    zvl::ref<KRFrameSetPartAttributes> attributes = new KRFrameSetPartAttributes;
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRPartInstanceID id = BenchPartID(i);
        attributes->SetFrameSetPartIdent(KRFrameSetPartIdent(id.iModelID, id.iID));
        frameSet->SetPartAttributes(i, *attributes);
    }
    return frameSet;
}

void BM_FrameSetPartAttributesArrayByID(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    zvl::ref<KRFrameSet> frameSet = BenchFrameSet(iNumParts);
    KRPartInstanceIDArray ids;
    for (int i = 0; i < iNumParts; ++i) ids.AddGrow(BenchPartID(iNumParts - 1 - i));
    KRFrameSetPartAttributesPtrArray found;
    for (auto _ : state)
        benchmark::DoNotOptimize(frameSet->GetPartAttributesArrayByID(&ids, &found));
    state.SetItemsProcessed(state.iterations() * iNumParts);
}
BENCHMARK(BM_FrameSetPartAttributesArrayByID)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The wildcard key (any FEM model) scans: 1,000 lookups per iteration.
void BM_FrameSetFindPartAttributesWildcard(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    zvl::ref<KRFrameSet> frameSet = BenchFrameSet(iNumParts);
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            KRPartInstanceID id = BenchPartID(iNumParts - 1 - i);
            id.iModelID = -1;
            benchmark::DoNotOptimize(frameSet->FindPartAttributes(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameSetFindPartAttributesWildcard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
