// The display pipeline's first two steps on a native file of one million
// hexahedra (a 100 x 100 x 100 cell grid over one node block) with 10
// states, each with a per-node scalar and a per-node displacement, in binary
// form: BM_PipelineSteps/0 is the database's load of all states with those
// results (the reference), BM_PipelineSteps/1 the same through the frame
// generator: open, PopulateDataModel with the scalar as fringes and the
// displacement, then SetupDisplayModelStructures (one frame and one part
// per state, results bound). Both in one run, best of the iterations;
// compare their times.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "KRODataKRFInterface.h"
#include "KRODataResultInfo.h"
#include "KRODataStateInfo.h"
#include "KRODatabaseMetaData.h"
#include "KRODatabase.h"
#include "KROFrame.h"
#include "KROFrameGenerator.h"
#include "KROFrameSet.h"
#include "KROKRFTovrexGeometryBlock.h"
#include "KROResultIDArray.h"
#include "KROStateSpec.h"
#include "KROStringArray.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kPipelineCells = 100;
constexpr int kPipelineStates = 10;

const std::string& PipelineModelFile()
{
    static std::string s_path;
    if (!s_path.empty())
        return s_path;
    s_path = krbench::TempFile("pipeline-bench.krfb");
    krbench::WriteInChildProcess([] {
        KRFParser writer{KRString(L"")};
        writer.SetOutputFile(KRString(s_path.c_str()));
        if (!writer.CreateOutputFile(true, false))
            return;
        krbench::WriteGridNodeBlock(writer, kPipelineCells);
        {
            // Node references as node indices: the node block has no ids.
            const int n = kPipelineCells;
            std::vector<int> aiConnects(static_cast<size_t>(n) * n * n * 8);
            size_t e = 0;
            for (int k = 0; k < n; ++k)
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i, e += 8)
                        krbench::HexGridCellNodes(n, i, j, k, aiConnects.data() + e);
            KRFElementBlock block(&writer, 2);
            block.SetNodeBlockID(1);
            block.SetPartID(2);
            block.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), n * n * n, nullptr, -1, -1);
            block.WriteBlock();
        }
        {
            KRFTovrexGeometryBlock geometry(&writer, 1);
            auto* pStep = new KRFTovrexGeometryStep;
            pStep->iStepNumber = 1;
            pStep->iStateID = 1;
            pStep->iGeometryID = 1;
            pStep->aiElementBlockIDs.AddGrow(2);
            geometry.AddStep(pStep);
            geometry.WriteBlock();
        }
        const int iNumNodes = (kPipelineCells + 1) * (kPipelineCells + 1) * (kPipelineCells + 1);
        krbench::WriteStatesAndNodeResults(writer, iNumNodes, kPipelineStates, true);
        writer.CloseOutputFile();
    });
    return s_path;
}

using PipelineClock = std::chrono::steady_clock;

void BM_PipelineSteps(benchmark::State& state)
{
    const bool bPipeline = state.range(0) == 1;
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
        }
        state.SetIterationTime(std::chrono::duration<double>(PipelineClock::now() - start).count());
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
}

} // namespace

BENCHMARK(BM_PipelineSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
