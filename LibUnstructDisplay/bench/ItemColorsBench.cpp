// Item colours by element sets: 1,000 display parts of 1,000 elements each
// (one point drawn per element), coloured through the frame generator's
// UpdateItemColors from S sets of N element items. Each part finds its run
// of items in every set by binary search, so the work is parts x sets
// searches plus the items that are the part's own, never parts x all items.
// The reference is one plain pass over every set item writing an element
// colour: the floor of any method that looks at each item once.
//
// Arguments (sets, items per set): the default runs keep the set items at
// 10M (120 MB): 100 sets of 100,000 and 10 sets of 1,000,000. The full
// 100 sets of 1,000,000 items need 1.2 GB of set items alone and run only
// with QLN_ITEMCOLORS_FULL=1 in the environment.
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "KROLegendLevel.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartItemColors.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "zvlArray.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kItemColorsParts = 1000;
constexpr int kItemColorsElementsPerPart = 1000;
constexpr int kItemColorsElements = kItemColorsParts * kItemColorsElementsPerPart;

struct ItemColorsBenchModel
{
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    std::vector<zvl::ref<KRDataFEMPart>> dataParts;

    // Set k holds every element whose global index g (part * 1000 + element)
    // has (g + k) % stride == 0, stride = elements / items per set.
    ItemColorsBenchModel(int iNumSets, int iItemsPerSet)
    {
        database->SetID(1);
        frameSet->SetDatabase(database.p());
        KRFrameGenerator& generator = *frameSet->GetGenerator();
        KRIntArray aiStates;
        aiStates.AddGrow(1);
        generator.SetStateIDs(aiStates);
        generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);

        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(kItemColorsParts);
        std::vector<unsigned int> points(kItemColorsElementsPerPart);
        for (int e = 0; e < kItemColorsElementsPerPart; ++e) points[size_t(e)] = unsigned(e);
        const int aiNodes[] = {0, 1};
        for (int p = 0; p < kItemColorsParts; ++p)
        {
            zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
            KRDataFEMElements* pElements = new KRDataFEMElements(false, false, false, 0);
            for (int e = 0; e < kItemColorsElementsPerPart; ++e)
                BENCH_REQUIRE(pElements->AddElement(KRFEM_BEAMS, aiNodes, 2, -1, -1));
            dataPart->SetElements(pElements);
            dataPart->SetID(p);
            dataParts.push_back(dataPart);
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(p, pPart);
            pPart->SetID(KRPartInstanceID(1, 0, 0, p));
            pPart->SetDataPart(dataPart.p());
            zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
            ifs->pointsIndices = new zvl::Array<unsigned int>(points.data(), points.size());
            ifs->pointsSourceElementIndices = new zvl::Array<unsigned int>(points.data(), points.size());
            pPart->SetVizDataIFS(ifs.p());
        }

        const int iStride = kItemColorsElements / iItemsPerSet;
        for (int k = 0; k < iNumSets; ++k)
        {
            KRDataSet* pSet = new KRDataSet;
            pSet->SetID(k);
            pSet->SetType(KR_ITEM_ELEMENT);
            for (int g = (iStride - k % iStride) % iStride; g < kItemColorsElements; g += iStride)
                pSet->AddUniqueSortLater(
                        KRDataSetItem(0, g / kItemColorsElementsPerPart, g % kItemColorsElementsPerPart));
            pSet->Sort();
            database->GetSetManager()->AddSet(pSet);
        }

        KRColorLegend* pLegend = frameSet->CreateColorLegend();
        pLegend->SetType(static_cast<KRLegendType>(1));
        pLegend->SetMode(KR_LEGEND_LEVELS);
        pLegend->SetNumLevels(iNumSets, true);
        for (int k = 0; k < iNumSets; ++k) pLegend->GetLevel(k).SetID(k);
        frameSet->GetLegendHandler()->AddLegend(pLegend);
    }
    ~ItemColorsBenchModel()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
};

std::unique_ptr<ItemColorsBenchModel>& ItemColorsModelFor(int iNumSets, int iItemsPerSet)
{
    // One model at a time: the full size needs more than a gigabyte.
    static std::unique_ptr<ItemColorsBenchModel> model;
    static int iSets = -1, iItems = -1;
    if (iSets != iNumSets || iItems != iItemsPerSet)
    {
        model.reset();
        model.reset(new ItemColorsBenchModel(iNumSets, iItemsPerSet));
        iSets = iNumSets;
        iItems = iItemsPerSet;
    }
    return model;
}

void BM_ItemColorsUpdate(benchmark::State& state)
{
    const int iNumSets = int(state.range(0));
    const int iItemsPerSet = int(state.range(1));
    ItemColorsBenchModel& model = *ItemColorsModelFor(iNumSets, iItemsPerSet);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.frameSet->GetGenerator()->UpdateItemColors(model.database.p(), nullptr));
    const KRPartItemColors* pColors = model.frameSet->GetFrame(0)->GetPart(0)->GetItemColors();
    if (!pColors || pColors->GetNumPolygonColorIndices() != kItemColorsElementsPerPart)
        state.SkipWithError("no item colours computed");
    state.counters["set_items"] = double(iNumSets) * iItemsPerSet;
    state.SetItemsProcessed(state.iterations() * int64_t(iNumSets) * iItemsPerSet);
}

// The floor: every set item read once, its element's colour written when
// still unset (the first set wins, as in the item colours).
void BM_ItemColorsWalkAllItemsOnce(benchmark::State& state)
{
    const int iNumSets = int(state.range(0));
    const int iItemsPerSet = int(state.range(1));
    ItemColorsBenchModel& model = *ItemColorsModelFor(iNumSets, iItemsPerSet);
    const KRDataSetManager* pManager = model.database->GetSetManager();
    std::vector<unsigned short> colours(kItemColorsElements);
    for (auto _ : state)
    {
        std::fill(colours.begin(), colours.end(), 0);
        for (int k = 0; k < pManager->GetNumSets(); ++k)
            for (const KRDataSetItem& item : pManager->GetSet(k)->itemSet())
            {
                unsigned short& c = colours[size_t(item.GetPartID()) * kItemColorsElementsPerPart +
                                            size_t(item.GetElementIndex())];
                if (c == 0)
                    c = static_cast<unsigned short>(k + 3);
            }
        benchmark::DoNotOptimize(colours.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(iNumSets) * iItemsPerSet);
}

void ItemColorsArgs(benchmark::internal::Benchmark* pBench)
{
    pBench->Args({100, 100000})->Args({10, 1000000});
    if (const char* szFull = std::getenv("QLN_ITEMCOLORS_FULL"); szFull && szFull[0] == '1')
        pBench->Args({100, 1000000});
}

} // namespace

BENCHMARK(BM_ItemColorsUpdate)->Apply(ItemColorsArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemColorsWalkAllItemsOnce)->Apply(ItemColorsArgs)->Unit(benchmark::kMillisecond);
