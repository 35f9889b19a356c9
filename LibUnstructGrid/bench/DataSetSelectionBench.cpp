// Filling an element set from a scalar range or a user property over one
// million hexahedra, as the grid API's element sets do: the million
// elements lie in 10 parts of 100 x 100 x 10 cells, each with its own
// scalar (one value per element) and property column, and half of them
// are selected.
//
// - BM_ScalarSelection/ascending:1 and /ascending:0: one model whose parts
//   carry ascending, or descending, ids in slot order.
// - BM_ScalarSelectionOverStates/states:N: the same selection through
//   KRDataSet::AddByScalarResult over N states of one model each; the
//   members are those of one state.
// - BM_UserPropertySelection: the property selection of one model,
//   descending ids.
// - BM_ItemByItem/elements:N: the sorted insertion of each selected
//   element one by one (what the selection did before), descending ids,
//   over N elements split into the same 10 parts: quadratic, hence only on
//   small N.

#include "BenchHexGrid.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"
#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNumParts = 10;
constexpr int kSide = 100;

// A geometry of kNumParts parts of iLayers layers of kSide x kSide cells
// and one model over it with scalar (1, -1): element e of part p has the
// value (e + p) % 2, so the range [0, 0.5] selects every other element.
// Property column 0 holds the same values as integers.
struct SelectionModel
{
    SelectionModel(int iLayers, bool bAscending)
    {
        zvl::ref<KRDataFEMElements> block(krbench::MakeHexBoxBlock(kSide, kSide, iLayers));
        block->release();
        KRIntArray aiProperty;
        aiProperty.Alloc(block->GetNumElements(), -1, true);
        for (int e = 0; e < block->GetNumElements(); ++e)
            aiProperty.Set(e, e % 2);
        BENCH_REQUIRE(block->AddUserProperty(aiProperty));

        geometry = new KRDataFEMGeometry;
        geometry->SetID(1);
        zvl::ref<KRDataScalarResult> scalar(new KRDataScalarResult);
        scalar->SetID(KRResultID(1, -1));
        for (int p = 0; p < kNumParts; ++p)
        {
            zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
            part->SetID(bAscending ? p : kNumParts - p);
            part->SetElements(block.p());
            geometry->AddPart(part.p());

            KRRealArray* pafValues = new KRRealArray;
            pafValues->Alloc(block->GetNumElements(), -1, true);
            for (int e = 0; e < block->GetNumElements(); ++e)
                pafValues->Set(e, static_cast<double>((e + p) % 2));
            zvl::ref<KRDataPartScalarResult> values(new KRDataPartScalarResult);
            values->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
            values->SetResults(pafValues);
            scalar->AddPart(values.p());
        }
        model = new KRDataFEMModel;
        model->SetID(0);
        model->SetGeometry(geometry.p());
        model->AddScalar(scalar.p());
    }

    int NumElements() const { return geometry->GetTotalNumElements(); }

    zvl::ref<KRDataFEMGeometry> geometry;
    zvl::ref<KRDataFEMModel> model;
};

const KRRealRange kRange(0.0, 0.5);

zvl::ref<KRDataSet> NewElementSet()
{
    zvl::ref<KRDataSet> set(new KRDataSet);
    set->SetType(KR_ITEM_ELEMENT);
    return set;
}

void BM_ScalarSelection(benchmark::State& state)
{
    const SelectionModel selection(kSide / kNumParts, state.range(0) != 0);
    int iNumMembers = 0;
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set = NewElementSet();
        BENCH_REQUIRE(selection.model->AddToSetByScalar(set.p(), KRResultID(1, -1), -1, kRange));
        iNumMembers = set->GetNumItems();
    }
    state.counters["members"] = iNumMembers;
    state.SetItemsProcessed(state.iterations() * selection.NumElements());
}

void BM_ScalarSelectionOverStates(benchmark::State& state)
{
    const SelectionModel selection(kSide / kNumParts, false);
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    KRIntArray aiStateIDs;
    for (int s = 0; s < state.range(0); ++s)
    {
        zvl::ref<KRDataState> loaded(new KRDataState);
        loaded->SetID(s);
        loaded->AddFEMModel(selection.model.p());
        database->AddState(loaded.p());
        aiStateIDs.AddGrow(s);
    }
    KRIntArray aiModelIDs;
    aiModelIDs.AddGrow(0);
    KRRealMinMax range;
    range.Set(kRange.min, kRange.max);
    int iNumMembers = 0;
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set = NewElementSet();
        database->GetSetManager()->AddSet(set.p());
        BENCH_REQUIRE(set->AddByScalarResult(KRResultID(1, -1), aiStateIDs, aiModelIDs, -1, range));
        iNumMembers = set->GetNumItems();
        database->GetSetManager()->SetNumSets(0);
    }
    state.counters["members"] = iNumMembers;
    state.SetItemsProcessed(state.iterations() * state.range(0) * selection.NumElements());
}

void BM_UserPropertySelection(benchmark::State& state)
{
    const SelectionModel selection(kSide / kNumParts, false);
    KRIntArray aiAccepted;
    aiAccepted.AddGrow(0);
    int iNumMembers = 0;
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set = NewElementSet();
        BENCH_REQUIRE(selection.model->AddToSetByUserProperty(set.p(), 0, -1, aiAccepted));
        iNumMembers = set->GetNumItems();
    }
    state.counters["members"] = iNumMembers;
    state.SetItemsProcessed(state.iterations() * selection.NumElements());
}

void BM_ItemByItem(benchmark::State& state)
{
    const int iLayers = static_cast<int>(state.range(0) / (kSide * kSide * kNumParts));
    const SelectionModel selection(iLayers, false);
    const KRDataFEMGeometry& geometry = *selection.geometry;
    const KRDataScalarResult& scalar = *selection.model->GetScalarByID(KRResultID(1, -1));
    int iNumMembers = 0;
    for (auto _ : state)
    {
        zvl::ref<KRDataSet> set = NewElementSet();
        for (int p = 0; p < geometry.GetNumParts(); ++p)
        {
            const KRDataFEMPart& part = *geometry.GetPart(p);
            const KRDataFEMElements* pElements = part.GetElements();
            for (int e = 0; e < pElements->GetNumElements(); ++e)
                if (kRange.ValueInRange(scalar.GetPart(p)->GetElementValue(e, pElements, nullptr,
                                                                             KR_INTERPOLATION_AVERAGE, nullptr)))
                    set->Add(KRDataSetItem(part.GetPartID(), e));
        }
        iNumMembers = set->GetNumItems();
    }
    state.counters["members"] = iNumMembers;
    state.SetItemsProcessed(state.iterations() * selection.NumElements());
}

} // namespace

BENCHMARK(BM_ScalarSelection)->ArgName("ascending")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalarSelectionOverStates)->ArgName("states")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserPropertySelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemByItem)
        ->ArgName("elements")
        ->Arg(100000)
        ->Arg(200000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
