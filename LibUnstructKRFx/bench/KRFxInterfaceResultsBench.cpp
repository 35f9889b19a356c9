// Speed of a KRFx case's directory as the number of results grows: 100 and
// 1,000 Results blocks over 10,000 states (each block with values in 20
// states; of every eight results five scalars, a vector, a tensor and a
// displacement, so that a single full-database case also registers the
// derived results). The per-state lists, the Results block lookups and the
// ordering by root must stay linear in the results: 1,000 results within 12x
// the time of 100.
//
// BM_KRFxResultsMetaDataCold opens a fresh interface per iteration (outside
// the timing) and times GetMetaData, which reads every block document;
// BM_KRFxResultsMetaDataWarm times further runs on one interface, whose
// blocks stay read, so only the directory's own work is timed. The archives
// (stored) are written once per process into the temporary folder.

#include "KRODataKRFxInterface.h"
#include "KRODatabaseMetaData.h"
#include "KROKRFxAccess.h"
#include "KROKRFxDatabase.h"
#include "KROKRFxGeometryBlock.h"
#include "KROKRFxGeometryInfoBlock.h"
#include "KROKRFxResultBlock.h"
#include "KROKRFxStateInfoBlock.h"
#include "KROStringArray.h"

#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

const int KRFX_RESULTS_BENCH_STATES = 10000;
const int KRFX_RESULTS_BENCH_STATES_PER_RESULT = 20;

std::string KRFxResultsBenchArchive(int iNumResults)
{
    const char* pszTemp = std::getenv("TMPDIR");
    const std::string path = std::string(pszTemp && *pszTemp ? pszTemp : "/tmp") + "/krfx-results-bench-" +
                             std::to_string(iNumResults) + ".krfx";
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return path;
    const std::string partial = path + ".part";
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        access.Open(KRString(partial.c_str()), KR_ZIP_CREATE);
        access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr));
        KRFxDatabase db(&access);
        db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_TRANSIENT,
                  KRString(L""));
        zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
        geometry->SetGeometryCountPerState(1);
        KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
        KRFxGeometryPart part;
        part.partID = 1;
        part.blockID = 1;
        pState->AddGeometryPart(0, part);
        geometry->AddState(pState);
        geometry->WriteBlock();
        zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
        geometryInfo->SetGeometryCountPerState(1);
        KRFxGeometryInfo partInfos;
        partInfos.AddPartInfo(1, -1, KRString(L"Part"), false);
        geometryInfo->SetGeometryInfo(0, partInfos);
        geometryInfo->WriteBlock();
        zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
        for (int s = 1; s <= KRFX_RESULTS_BENCH_STATES; ++s)
        {
            KRFxStateInfo* pInfo = new KRFxStateInfo;
            pInfo->id = s;
            pInfo->name = KRString::MakeForm("Time %d", s);
            pInfo->refValue = static_cast<float>(s);
            states->AddStateInfo(pInfo);
        }
        states->WriteBlock();
        static const KRFEMResultType s_aeKinds[] = {KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR,
                                                    KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_VECTOR,
                                                    KRFEM_RESTYPE_TENSOR, KRFEM_RESTYPE_DISPLACEMENT};
        for (int r = 0; r < iNumResults; ++r)
        {
            zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, r + 1);
            result->SetName(KRString::MakeForm("Result %d", r));
            result->SetResultType(s_aeKinds[r % 8]);
            result->SetResultMapping(KRFEM_RESMAPPING_NODES);
            result->SetResultID(KRResultID(r, -1));
            const int iStride = KRFX_RESULTS_BENCH_STATES / KRFX_RESULTS_BENCH_STATES_PER_RESULT;
            for (int k = 0; k < KRFX_RESULTS_BENCH_STATES_PER_RESULT; ++k)
            {
                KRFxResultState* pEntry = new KRFxResultState;
                pEntry->iStateID = (r * 37 + k * iStride) % KRFX_RESULTS_BENCH_STATES + 1;
                pEntry->aiValuesBlockIDs.AddGrow(r * KRFX_RESULTS_BENCH_STATES_PER_RESULT + k + 1);
                result->AddState(pEntry);
            }
            result->WriteBlock();
        }
        db.WriteTOC();
        zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
        zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
        pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
        pCase->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        access.AddCase(caseDoc.p(), false);
        access.Close();
    }
    std::rename(partial.c_str(), path.c_str());
    return path;
}

bool KRFxResultsBenchOpen(KRDataKRFxInterface& krfx, int iNumResults)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(KRFxResultsBenchArchive(iNumResults).c_str()));
    return krfx.Open(asFiles, nullptr, nullptr);
}

void KRFxResultsBenchCounters(benchmark::State& state, const KRDatabaseMetaData& meta)
{
    state.counters["results"] = static_cast<double>(state.range(0));
    state.counters["scalars"] = meta.GetScalars().GetSize();
    state.counters["vectors"] = meta.GetVectors().GetSize();
}

void BM_KRFxResultsMetaDataCold(benchmark::State& state)
{
    const int iNumResults = static_cast<int>(state.range(0));
    KRFxResultsBenchArchive(iNumResults);
    zvl::ref<KRDatabaseMetaData> last;
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDataKRFxInterface krfx;
        if (!KRFxResultsBenchOpen(krfx, iNumResults)) state.SkipWithError("open failed");
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        state.ResumeTiming();
        if (!krfx.GetMetaData(meta.p(), nullptr, nullptr)) state.SkipWithError("meta data failed");
        state.PauseTiming();
        last = meta;
        state.ResumeTiming();
    }
    if (last) KRFxResultsBenchCounters(state, *last);
}
BENCHMARK(BM_KRFxResultsMetaDataCold)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_KRFxResultsMetaDataWarm(benchmark::State& state)
{
    const int iNumResults = static_cast<int>(state.range(0));
    KRDataKRFxInterface krfx;
    if (!KRFxResultsBenchOpen(krfx, iNumResults)) state.SkipWithError("open failed");
    zvl::ref<KRDatabaseMetaData> first(new KRDatabaseMetaData);
    krfx.GetMetaData(first.p(), nullptr, nullptr);
    for (auto _ : state)
    {
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        if (!krfx.GetMetaData(meta.p(), nullptr, nullptr)) state.SkipWithError("meta data failed");
        benchmark::DoNotOptimize(meta->GetScalars().GetSize());
    }
    KRFxResultsBenchCounters(state, *first);
}
BENCHMARK(BM_KRFxResultsMetaDataWarm)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
