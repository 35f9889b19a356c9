// The data-source directory over large metadata.
//
// BM_UgDirectoryFindById / BM_ScanIds: 10,000 lookups by id among 10,000
// scalar results (ids spread over the list) against 10,000 scans of the
// engine list comparing ids alone; a lookup converts only the record it
// returns.
//
// BM_UgRegisterDerivedResults: the derived results of 1,000 vector and 1,000
// symmetric tensor results (17,000 records) registered on a directory of
// 10,000 states, as a reader source does after each open; a figure.
//
// BM_UgValidityCheck / BM_UgPartInfosOnce: the validity check of 1,000
// states sharing one geometry of 10,000 parts against one conversion of that
// geometry's part infos; the part infos are converted once per geometry
// index, not once per state.
//
// BM_UgStateGroupInfos/{10000,100000}: the group list of S states in 1,000
// groups (every state in a group, the groups' entries in front): the parent
// entries are found through the directory's id index, so 100,000 states
// should cost within 15x of 10,000. BM_UgFindLastState and
// BM_UgHasScalarResultLast: the last state of the list found by id (one
// record converted) and asked for a scalar, through the same index: about
// the same at both sizes.
//
//   build/release/LibUnstructGrid/DirectoryBench

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceReader_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"

#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace qln::ug;

namespace {

class UgBenchDirectorySource : public DataSource
{
public:
    UgBenchDirectorySource() : DataSource(1)
    {
        zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
        internal_setDatabase(database.p());
        internal_setGeometryCount(1);
    }
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

constexpr int kUgResults = 10000;
constexpr int kUgLookups = 10000;

int ugBenchLookupId(int k) { return (k * 7919) % kUgResults + 1; }

void BM_UgDirectoryFindById(benchmark::State& state)
{
    qln::PtrRef<UgBenchDirectorySource> source = new UgBenchDirectorySource;
    DataSourceDirectory* dir = source->directory();
    for (int id = 1; id <= kUgResults; ++id)
        dir->setScalarResultInfo(ResultInfo(SCALAR, id, ("Result " + std::to_string(id)).c_str(), PER_NODE));
    for (auto _ : state)
    {
        int sum = 0;
        for (int k = 0; k < kUgLookups; ++k) sum += dir->findScalarResultInfo(ugBenchLookupId(k)).id();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ScanIds(benchmark::State& state)
{
    qln::PtrRef<UgBenchDirectorySource> source = new UgBenchDirectorySource;
    DataSourceDirectory* dir = source->directory();
    for (int id = 1; id <= kUgResults; ++id)
        dir->setScalarResultInfo(ResultInfo(SCALAR, id, ("Result " + std::to_string(id)).c_str(), PER_NODE));
    const KRDataResultInfoINPArray& list = source->internal_database()->GetMetaData()->GetScalars();
    for (auto _ : state)
    {
        int sum = 0;
        for (int k = 0; k < kUgLookups; ++k)
        {
            const int wanted = ugBenchLookupId(k);
            int found = -1;
            int highest = -1;
            for (int i = 0; i < list.GetSize(); ++i)
            {
                const KRDataResultInfo* info = list.GetAt(i);
                if (!info) continue;
                const int id = info->GetID();
                if (id > highest) highest = id;
                if (found < 0 && id == wanted) found = i;
            }
            sum += found + highest;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_UgRegisterDerivedResults(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        qln::PtrRef<UgBenchDirectorySource> source = new UgBenchDirectorySource;
        DataSourceDirectory* dir = source->directory();
        for (int s = 1; s <= 10000; ++s) dir->setStateInfo(StateInfo(s, "State", 0.0));
        for (int id = 1; id <= 1000; ++id)
        {
            dir->setVectorResultInfo(ResultInfo(VECTOR, id, "V", PER_NODE));
            dir->setSymmetricTensorResultInfo(ResultInfo(SYMMETRIC_TENSOR, id, "T", PER_ELEMENT));
        }
        DataSourceReaderPrivate loader(nullptr, source->m_pimpl.get());
        state.ResumeTiming();
        loader.addDerivedResultsToDirectory(dir);
        benchmark::DoNotOptimize(loader.derivedScalarResults().size());
    }
}

struct UgBenchSharedStates
{
    UgBenchSharedStates() : source(new UgBenchDirectorySource), geometry(new DataGeometry)
    {
        DataSourceDirectory* dir = source->directory();
        for (int p = 1; p <= 10000; ++p)
        {
            geometry->addPart(qln::PtrRef<DataPart>(new DataPart(p)).p());
            dir->setPartInfo(0, PartInfo(p, "Part"));
        }
        for (int s = 1; s <= 1000; ++s)
        {
            qln::PtrRef<DataState> dataState = new DataState(s, 1);
            dataState->setGeometry(0, geometry.p());
            source->m_pimpl->addState(dataState.p());
        }
    }
    qln::PtrRef<UgBenchDirectorySource> source;
    qln::PtrRef<DataGeometry> geometry;
};

void BM_UgValidityCheck(benchmark::State& state)
{
    UgBenchSharedStates s;
    for (auto _ : state)
    {
        const bool valid = s.source->isDataSourceValid(nullptr);
        benchmark::DoNotOptimize(valid);
    }
}

void BM_UgPartInfosOnce(benchmark::State& state)
{
    UgBenchSharedStates s;
    for (auto _ : state)
    {
        const std::vector<PartInfo> infos = s.source->directory()->partInfos(0);
        benchmark::DoNotOptimize(infos.data());
    }
}

constexpr int kUgGroups = 1000;

// A source whose directory lists the groups, then `states` states spread
// over them in turn.
qln::PtrRef<UgBenchDirectorySource> ugGroupedSource(int states)
{
    qln::PtrRef<UgBenchDirectorySource> source = new UgBenchDirectorySource;
    KRDataStateInfoINPArray& list = source->internal_database()->GetMetaData()->GetStates();
    for (int g = 0; g < kUgGroups; ++g)
    {
        KRDataStateInfo* group = new KRDataStateInfo;
        group->SetID(1000000 + g);
        group->SetGroup(true);
        list.Add(group);
    }
    for (int s = 0; s < states; ++s)
    {
        KRDataStateInfo* info = new KRDataStateInfo;
        info->SetID(s + 1);
        info->SetParentID(1000000 + s % kUgGroups);
        list.Add(info);
    }
    return source;
}

void BM_UgStateGroupInfos(benchmark::State& state)
{
    qln::PtrRef<UgBenchDirectorySource> source = ugGroupedSource(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const std::vector<StateGroupInfo> groups = source->directory()->stateGroupInfos();
        if (groups.size() != static_cast<size_t>(kUgGroups)) state.SkipWithError("groups missing");
        benchmark::DoNotOptimize(groups.data());
    }
}

void BM_UgFindLastState(benchmark::State& state)
{
    const int states = static_cast<int>(state.range(0));
    qln::PtrRef<UgBenchDirectorySource> source = ugGroupedSource(states);
    for (auto _ : state)
    {
        const StateInfo info = source->directory()->findStateInfo(states);
        benchmark::DoNotOptimize(info.id());
    }
}

void BM_UgHasScalarResultLast(benchmark::State& state)
{
    const int states = static_cast<int>(state.range(0));
    qln::PtrRef<UgBenchDirectorySource> source = ugGroupedSource(states);
    for (auto _ : state) benchmark::DoNotOptimize(source->directory()->hasScalarResult(states, 1));
}

} // namespace

BENCHMARK(BM_UgStateGroupInfos)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgFindLastState)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UgHasScalarResultLast)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UgDirectoryFindById)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgRegisterDerivedResults)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UgValidityCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartInfosOnce)->Unit(benchmark::kMillisecond);
