// Files of many steps and states on a tiny model (one hexahedron), written
// by the blocks themselves in ASCII and in binary form.
//
// Step blocks: a geometry block and a scalar block of n steps each, parsed
// and read (both passes of every block); the ASCII file against its binary
// twin, in seconds and per step. The steps are written in ascending order,
// as writers store them, so each one lands at the end of its list; a third
// file has them in descending order, which must not cost a move of the list
// per step either.
//
// States: the database opened on a file of S states (one *RESULTS block per
// state, listed by one scalar block) and every state loaded with its scalar,
// as a program that lists a file does, or in the reverse order; the counter
// "us_per_state" must stay flat from 1,000 to 100,000 states.
//
// Each benchmark loads its file once per repetition, three times: the first
// repetition is the process's first load of that file (cold as far as the
// process goes; the file itself was just written), the best of the other
// two the warm figure.

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "DataModel/KRODataFEMModel.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Node block 1 (a cube of 8 nodes) and element block 2 (its hexahedron).
void WriteCube(KRFParser& writer)
{
    krbench::WriteGridNodeBlock(writer, 1);
    KRFElementBlock elements(&writer, 2);
    elements.SetNodeBlockID(1);
    elements.SetPartID(1);
    const int aiCell[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    BENCH_REQUIRE(elements.AddElements(KRFEM_HEXAHEDRONS, aiCell, 1, nullptr, -1, -1));
    BENCH_REQUIRE(elements.WriteBlock());
}

// A geometry block of iNumSteps steps (or one) over element block 2.
void WriteGeometrySteps(KRFParser& writer, int iNumSteps)
{
    KRFTovrexGeometryBlock geometry(&writer, 1);
    for (int s = 1; s <= iNumSteps; ++s)
    {
        auto* pStep = new KRFTovrexGeometryStep;
        pStep->iStepNumber = s;
        pStep->iStateID = s;
        pStep->aiElementBlockIDs.AddGrow(2);
        BENCH_REQUIRE(geometry.AddStep(pStep));
    }
    BENCH_REQUIRE(geometry.WriteBlock());
}

// A scalar block of iNumSteps steps, step s listing *RESULTS block
// iFirstResultsID (+ s - 1 with bOwnResults).
void WriteScalarSteps(KRFParser& writer, int iNumSteps, int iFirstResultsID, bool bOwnResults)
{
    KRFTovrexScalarBlock scalar(&writer, 1);
    scalar.SetName(KRString(L"Temperature"));
    for (int s = 1; s <= iNumSteps; ++s)
    {
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = s;
        pStep->iStateID = s;
        pStep->aiResultBlockIDs.AddGrow(bOwnResults ? iFirstResultsID + s - 1 : iFirstResultsID);
        BENCH_REQUIRE(scalar.AddStep(pStep));
    }
    BENCH_REQUIRE(scalar.WriteBlock());
}

// The step blocks of the steps file as text with the steps in descending
// order (the blocks' writers store them in step order).
void AppendDescendingStepBlocks(const std::string& path, int iNumSteps)
{
    std::string text = "\n*TOVREXGEOMETRY 1\n";
    for (int s = iNumSteps; s >= 1; --s)
        text += "%STEP " + std::to_string(s) + "\n%ELEMENTS\n2\n";
    text += "\n*TOVREXSCALAR 1\n%NAME \"Temperature\"\n";
    for (int s = iNumSteps; s >= 1; --s)
        text += "%STEP " + std::to_string(s) + "\n100\n";
    if (FILE* pFile = std::fopen(path.c_str(), "ab"))
    {
        std::fwrite(text.data(), 1, text.size(), pFile);
        std::fclose(pFile);
    }
}

// The file of a kind (steps or states), count and form (0 ASCII, 1 binary,
// 2 ASCII with the steps in descending order), written once.
const std::string& BenchFile(bool bStates, int iCount, int iForm)
{
    static std::map<std::pair<int, int>, std::string> s_paths;
    std::string& path = s_paths[{bStates ? iCount : -iCount, iForm}];
    if (!path.empty())
        return path;
    const bool bBinary = iForm == 1;
    const bool bDescending = iForm == 2 && !bStates;
    path = krbench::ProcessTempFile(std::string(bStates ? "krf-many-states-" : "krf-many-steps-") +
                                    std::to_string(iCount) + (bDescending ? "-descending" : "") +
                                    (bBinary ? ".krfb" : ".krf"));
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(bBinary, false))
        return path;
    WriteCube(writer);
    if (bDescending)
    {
        KRFResultBlock values(&writer, 100);
        values.SetMapToBlockID(1);
        values.Allocate(8, false, false);
        for (int n = 0; n < 8; ++n)
            BENCH_REQUIRE(values.AddResult(static_cast<float>(n), -1));
        BENCH_REQUIRE(values.WriteBlock());
        BENCH_REQUIRE(writer.CloseOutputFile());
        AppendDescendingStepBlocks(path, iCount);
        krbench::SyncFile(path);
        return path;
    }
    WriteGeometrySteps(writer, bStates ? 1 : iCount);
    const int iNumResults = bStates ? iCount : 1;
    for (int s = 0; s < iNumResults; ++s)
    {
        KRFResultBlock values(&writer, 100 + s);
        values.SetMapToBlockID(1);
        values.Allocate(8, false, false);
        for (int n = 0; n < 8; ++n)
            BENCH_REQUIRE(values.AddResult(static_cast<float>(n + s), -1));
        BENCH_REQUIRE(values.WriteBlock());
    }
    WriteScalarSteps(writer, iCount, 100, bStates);
    BENCH_REQUIRE(writer.CloseOutputFile());
    krbench::SyncFile(path);
    return path;
}

// Both passes of every block of a file of n steps per step block.
void BM_StepBlocks(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const int iNumSteps = static_cast<int>(state.range(1));
    const std::string& path = BenchFile(false, iNumSteps, iForm);
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        KRFParser parser{KRString(path.c_str())};
        bool bRead = parser.ParseFile(nullptr);
        for (int i = 0; bRead && i < parser.GetNumBlocks(); ++i)
            bRead = parser.GetBlock(i)->ReadBlock();
        if (!bRead)
        {
            state.SkipWithError("parse failed");
            return;
        }
        const double dSeconds = SecondsSince(start);
        state.SetIterationTime(dSeconds);
        auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(parser.GetBlock(KRF_TOVREXGEOMETRY, 1));
        auto* pScalar = dynamic_cast<KRFTovrexScalarBlock*>(parser.GetBlock(KRF_TOVREXSCALAR, 1));
        if (!pGeometry || !pScalar || pGeometry->GetNumSteps() != iNumSteps || pScalar->GetNumSteps() != iNumSteps ||
            pScalar->GetStepIndexByStepNumber(iNumSteps) != iNumSteps - 1)
        {
            state.SkipWithError("wrong steps");
            return;
        }
        state.counters["us_per_step"] = dSeconds * 1e6 / (2.0 * iNumSteps);
    }
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}

// Open and every state with its scalar, in the directory's order or in the
// reverse order.
void BM_LoadAllStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(1));
    const bool bReverse = state.range(2) != 0;
    const std::string& path = BenchFile(true, iNumStates, static_cast<int>(state.range(0)));
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(asFiles);
        if (!database->Open(nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        const KRDatabaseMetaData& meta = *database->GetMetaData();
        if (meta.GetStates().GetSize() != iNumStates || meta.GetScalars().GetSize() != 1)
        {
            state.SkipWithError("wrong directory");
            return;
        }
        const KRResultID scalarID(meta.GetScalars().GetAt(0)->GetID(), -1);
        KRResultIDArray aScalars;
        aScalars.AddGrow(scalarID);
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &aScalars;
        int iLoaded = 0;
        for (int k = 0; k < iNumStates; ++k)
        {
            const int i = bReverse ? iNumStates - 1 - k : k;
            const int iStateID = meta.GetStates().GetAt(i)->GetID();
            if (!database->AddState(iStateID, spec, false, nullptr, nullptr))
            {
                state.SkipWithError("AddState failed");
                return;
            }
            // As a lister asks for each state's model after loading it.
            const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
            iLoaded += pModel && pModel->GetScalarByID(scalarID) ? 1 : 0;
        }
        const double dSeconds = SecondsSince(start);
        state.SetIterationTime(dSeconds);
        if (iLoaded != iNumStates)
        {
            state.SkipWithError("results missing");
            return;
        }
        state.counters["us_per_state"] = dSeconds * 1e6 / iNumStates;
    }
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}

} // namespace

// Arguments: form (0 ASCII, 1 binary, 2 ASCII with the steps in descending
// order), steps per step block.
BENCHMARK(BM_StepBlocks)
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
// Arguments: form (0 ASCII, 1 binary), states, order (0 the directory's,
// 1 the reverse).
BENCHMARK(BM_LoadAllStates)
    ->ArgsProduct({{0, 1}, {1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_MAIN();
