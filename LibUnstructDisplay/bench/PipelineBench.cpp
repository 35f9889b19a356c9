// The display pipeline's first two steps on a native file of one million
// hexahedra (a 100 x 100 x 100 cell grid over one node block) with 10
// states, each with a per-node scalar and a per-node displacement, in binary
// form: BM_PipelineSteps/0 is the database's load of all states with those
// results (the reference), BM_PipelineSteps/1 the same through the frame
// generator: open, PopulateDataModel with the scalar as fringes and the
// displacement, then SetupDisplayModelStructures (one frame and one part
// per state, results bound), and BM_PipelineSteps/2 the same followed by
// reading the displacement range of every part (which takes the range
// passes a setup leaves until they are asked for). All in one run; the
// counter best_ms is the fastest iteration: compare those. BM_PipelineManyStates/1000 and /10000: steps 1 and 2
// over that many states of a grid of 8 hexahedra, where the per-state work
// (the state lookup, one frame and part each) dominates: the two should
// stay within 12x of each other.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "DataModel/KRODataDisplacements.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPipelineCells = 100;
constexpr int kPipelineStates = 10;

// One file per (cells, states) for the whole run.
const std::string& PipelineModelFile(int iCells = kPipelineCells, int iNumStates = kPipelineStates)
{
    static std::map<std::pair<int, int>, std::string> s_paths;
    std::string& path = s_paths[{iCells, iNumStates}];
    if (!path.empty())
        return path;
    path = krbench::ProcessTempFile("pipeline-bench-" + std::to_string(iCells) + "-" + std::to_string(iNumStates) +
                                    ".krfb");
    const std::string sTarget = path;
    krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(sTarget, iCells, iNumStates); });
    krbench::SyncFile(path);
    return path;
}

using PipelineClock = std::chrono::steady_clock;

void BM_PipelineSteps(benchmark::State& state)
{
    const bool bPipeline = state.range(0) >= 1;
    const bool bReadRanges = state.range(0) == 2;
    double dBest = 0.0;
    const std::string& path = PipelineModelFile();
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    for (auto _ : state)
    {
        const PipelineClock::time_point start = PipelineClock::now();
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(asFiles);
        if (!database->Open(nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        const KRDatabaseMetaData& metaData = *database->GetMetaData();
        const KRResultID scalarID(metaData.GetScalars().GetAt(0)->GetID(), -1);
        const int iDisplacementID = metaData.GetDisplacements().GetAt(0)->GetID();
        int iNumFrames = 0;
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        if (!bPipeline)
        {
            KRResultIDArray scalars;
            scalars.AddGrow(scalarID);
            KRIntArray displacements;
            displacements.AddGrow(iDisplacementID);
            KRStateSpec spec;
            spec.m_paScalarResultIDs = &scalars;
            spec.m_paiDisplacementIDs = &displacements;
            for (int s = 1; s <= kPipelineStates; ++s)
                if (!database->AddState(s, spec, false, nullptr, nullptr))
                {
                    state.SkipWithError("AddState failed");
                    return;
                }
        }
        else
        {
            frameSet->SetDatabase(database.p());
            KRFrameGenerator* pGenerator = frameSet->GetGenerator();
            KRIntArray aiStates;
            for (int s = 1; s <= kPipelineStates; ++s)
                aiStates.AddGrow(s);
            pGenerator->SetStateIDs(aiStates);
            pGenerator->SetFEMModelIDs(metaData.GetStates().GetByID(1)->GetModelIDs());
            pGenerator->SetFringeResultID(scalarID);
            pGenerator->SetDisplacementID(iDisplacementID);
            if (!pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) ||
                !pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr))
            {
                state.SkipWithError("pipeline failed");
                return;
            }
            iNumFrames = frameSet->GetNumFrames();
            for (int f = 0; bReadRanges && f < iNumFrames; ++f)
            {
                const KRFrame* pFrame = frameSet->GetFrame(f);
                for (int p = 0; pFrame && p < pFrame->GetNumParts(); ++p)
                {
                    const KRPart* pPart = pFrame->GetPart(p);
                    const KRPartDisplacements* pDisplacements = pPart ? pPart->GetDisplacements() : nullptr;
                    if (!pDisplacements || !pDisplacements->GetDataPart() ||
                        !pDisplacements->GetDataPart()->GetMinMax().IsValid(false))
                    {
                        state.SkipWithError("no displacement range");
                        return;
                    }
                }
            }
        }
        const double dSeconds = std::chrono::duration<double>(PipelineClock::now() - start).count();
        state.SetIterationTime(dSeconds);
        dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
        if (bPipeline)
        {
            frameSet->SetNumFrames(0);
            frameSet->SetDatabase(nullptr);
        }
        if (bPipeline && iNumFrames != kPipelineStates)
        {
            state.SkipWithError("wrong frame count");
            return;
        }
    }
    state.counters["states"] = kPipelineStates;
    state.counters["best_ms"] = dBest * 1e3;
}

} // namespace

BENCHMARK(BM_PipelineSteps)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

namespace {

void BM_PipelineManyStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    const std::string& path = PipelineModelFile(2, iNumStates);
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    for (auto _ : state)
    {
        const PipelineClock::time_point start = PipelineClock::now();
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(asFiles);
        if (!database->Open(nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        const KRDatabaseMetaData& metaData = *database->GetMetaData();
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        frameSet->SetDatabase(database.p());
        KRFrameGenerator* pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        for (int s = 1; s <= iNumStates; ++s)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        pGenerator->SetFEMModelIDs(metaData.GetStates().GetByID(1)->GetModelIDs());
        pGenerator->SetFringeResultID(KRResultID(metaData.GetScalars().GetAt(0)->GetID(), -1));
        pGenerator->SetDisplacementID(metaData.GetDisplacements().GetAt(0)->GetID());
        const bool bDone = pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) &&
                           pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(PipelineClock::now() - start).count());
        const int iNumFrames = frameSet->GetNumFrames();
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
        if (!bDone || iNumFrames != iNumStates)
        {
            state.SkipWithError("pipeline failed");
            return;
        }
    }
    state.counters["states"] = iNumStates;
}

} // namespace

BENCHMARK(BM_PipelineManyStates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
