// Vector glyphs of a display part: 1M node vectors (every 100th undefined)
// thinned to about 10,000 glyphs by the frame-wide maximum, against a plain
// loop in the same run that walks the same vectors once with the same tests
// and copies the drawn ones into arrays sized once. The part's drawable
// should cost about that loop: one pass over the items, its arrays reserved
// once, the glyph mesh built once. The visible count (the frame total the
// thinning needs) is timed too.
//
// Arguments: mode (0 CreateVectorDrawable, 1 the plain loop, 2
// GetNumVisibleVectors).
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlDrawableVectors.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr int kNumVectorNodes = 1000000;
constexpr int kMaxGlyphs = 10000;
const KRResultID kBenchVectorID(3, -1);

struct PartVectorsBenchData
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRPart* pPart = nullptr;
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    zvl::ref<KRVectorSettings> settings = new KRVectorSettings;
    KRPartVectorResult* pResult = nullptr;

    PartVectorsBenchData()
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        KRPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
        attributes.SetVisible(true);
        attributes.SetVectors(true);

        BENCH_REQUIRE(nodes->SetNumNodes(kNumVectorNodes));
        KRVectorArray vectors;
        vectors.Alloc(kNumVectorNodes, -1, true);
        for (int i = 0; i < kNumVectorNodes; ++i)
        {
            nodes->Set(i, KRVector(i % 1000, i / 1000, 0.0));
            vectors.Set(i, i % 100 == 7 ? KRVector(DBL_MAX, DBL_MAX, DBL_MAX)
                                        : KRVector(std::sin(i * 0.001), std::cos(i * 0.001), 0.5));
        }
        pPart->SetNodes(nodes.p());
        KRDataPartVectorResult* pData = new KRDataPartVectorResult;
        pData->CopyVectors(vectors);
        pData->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pResult = new KRPartVectorResult;
        pResult->SetID(kBenchVectorID);
        pResult->SetDataVectorPart(pData);
        pPart->AddVectorResult(pResult);

        settings->SetResultID(kBenchVectorID);
        settings->EnableAutoScale(false);
        settings->SetVectorScaleFactor(2.0);
        settings->SetShowReferencedNodesOnly(false);
        settings->SetDrawMaxCount(kMaxGlyphs);
        frameSet->AddVectorSettings(settings.p());
    }
};

PartVectorsBenchData& BenchData()
{
    static PartVectorsBenchData data;
    return data;
}

// The same tests and thinning as the part's drawable, on plain arrays.
size_t PlainThinnedCopy(const KRNodes& nodes, const KRVectorArray& vectors, int iStep, std::vector<float>* pOrigins,
                        std::vector<float>* pVectors)
{
    const int n = vectors.GetNumItems();
    const size_t reserved = static_cast<size_t>((n + iStep - 1) / iStep);
    pOrigins->assign(3 * reserved, 0.0f);
    pVectors->assign(3 * reserved, 0.0f);
    const KRVector* v = vectors.GetDataPtr();
    size_t out = 0;
    long long c = 0;
    for (int i = 0; i < n; ++i)
    {
        if (v[i].IsUndefined())
            continue;
        if (c++ % iStep != 0)
            continue;
        const KRVector& p = nodes.Get(i);
        float* o = pOrigins->data() + 3 * out;
        float* w = pVectors->data() + 3 * out;
        o[0] = float(p.x), o[1] = float(p.y), o[2] = float(p.z);
        w[0] = float(v[i].x * 2.0), w[1] = float(v[i].y * 2.0), w[2] = float(v[i].z * 2.0);
        ++out;
    }
    return out;
}

void BM_PartVectorGlyphs(benchmark::State& state)
{
    PartVectorsBenchData& data = BenchData();
    const int iMode = static_cast<int>(state.range(0));
    const int iTotal = data.pPart->GetNumVisibleVectors(kBenchVectorID);
    const int iStep =
        static_cast<int>(std::ceil(float(iTotal - kMaxGlyphs) / float(kMaxGlyphs - 1))) + 1;
    std::vector<float> origins, vectors;
    size_t drawn = 0;
    for (auto _ : state)
    {
        if (iMode == 0)
        {
            zvl::ref<zvl::Drawable> d = data.pPart->CreateVectorDrawable(*data.pResult, *data.settings, nullptr,
                                                                          nullptr, iTotal);
            const zvl::DrawableVectors* pArrows = dynamic_cast<const zvl::DrawableVectors*>(d.p());
            drawn = pArrows ? pArrows->vectorCount() : 0;
            benchmark::DoNotOptimize(d.p());
        }
        else if (iMode == 1)
        {
            drawn = PlainThinnedCopy(*data.nodes, *data.pResult->GetVectorArray(), iStep, &origins, &vectors);
            benchmark::DoNotOptimize(origins.data());
        }
        else
        {
            benchmark::DoNotOptimize(data.pPart->GetNumVisibleVectors(kBenchVectorID));
        }
    }
    state.counters["step"] = iStep;
    state.counters["drawn"] = static_cast<double>(drawn);
    state.SetItemsProcessed(state.iterations() * kNumVectorNodes);
}
BENCHMARK(BM_PartVectorGlyphs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
