// Results of a native file through its data interface, on generated binary
// files written by the blocks themselves:
// - a small mesh (1,000 nodes) over 10,000 states, a per-node and a
//   per-element scalar *RESULTS block per state: the scalar of state 1,
//   5,000 and 10,000 must
//   cost the same, and a query of one node over the first 1,000 and over all
//   10,000 states must cost the same per state (see the per_state counter);
// - 1,000 parts, each on its own element block over one node block, with one
//   per-element *RESULTS block per part at one state: every block finds its
//   part through the part index, so the scalar costs O(parts + blocks).

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"

#include "BenchFiles.h"

#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Triangles are laid as a strip over consecutive nodes, so these 1,000 nodes carry 998 elements;
// that is where the kSmallNodes - 2 further down comes from.
constexpr int kSmallNodes = 1000;
constexpr int kManyStates = 10000;
// Part p uses element block 2 + p and result block 5000 + p, so element blocks run from 2 to 1001
// and result blocks from 5000 to 5999. The geometry built in memory has to follow the same element
// block numbering.
constexpr int kManyParts = 1000;
// Also the node distance between the starts of neighbouring parts. A part of 100 triangles touches
// 102 nodes, so it shares two with the next: part 0 uses nodes 1 to 102, part 1 nodes 101 to 202.
constexpr int kElementsPerPart = 100;

// State ids run from 1 without gaps and equal the step numbers, so a benchmark can use its
// argument or loop counter directly as a state id.
void WriteStates(KRFParser& writer, int iNumStates)
{
    KRFTovrexStateInfoBlock states(&writer, 1);
    for (int s = 1; s <= iNumStates; ++s)
    {
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = s;
        pInfo->m_iStepNumber = s;
        states.AddStateInfo(pInfo);
    }
    BENCH_REQUIRE(states.WriteBlock());
}

void WriteGeometry(KRFParser& writer, int iNumElementBlocks)
{
    KRFTovrexGeometryBlock geometry(&writer, 1);
    auto* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->iGeometryID = 1;
    // Lists element blocks 2 to iNumElementBlocks + 1, which must be the ids given to
    // WriteTriangles. One geometry step is written however many states the file holds.
    for (int b = 0; b < iNumElementBlocks; ++b)
        pStep->aiElementBlockIDs.AddGrow(2 + b);
    BENCH_REQUIRE(geometry.AddStep(pStep));
    BENCH_REQUIRE(geometry.WriteBlock());
}

// Node ids are the zero-based position plus one. WriteTriangles and Geometry both count on this
// numbering, so a change here has to be made in all three.
void WriteNodes(KRFParser& writer, int iNumNodes)
{
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    KRIntArray aiIDs;
    for (int n = 0; n < iNumNodes; ++n)
    {
        aNodes.AddGrow(KRVector(0.01 * n, 0, 0));
        aiIDs.AddGrow(n + 1);
    }
    nodes.SetNodes(aNodes, &aiIDs);
    BENCH_REQUIRE(nodes.WriteBlock());
}

// Element block 2 + b: iNumElements triangles over consecutive nodes.
void WriteTriangles(KRFParser& writer, int iBlockID, int iFirstNode, int iNumElements)
{
    KRFElementBlock block(&writer, iBlockID);
    block.SetNodeBlockID(1);
    // Connectivity is given as node ids, hence the + 1 on the zero-based iFirstNode. With
    // iFirstNode 100, element 0 gets nodes 101, 102, 103 and element 99 gets 200, 201, 202; the
    // node block must therefore hold at least iFirstNode + iNumElements + 2 nodes.
    std::vector<int> aiConnects;
    for (int e = 0; e < iNumElements; ++e)
        for (int k = 0; k < 3; ++k)
            aiConnects.push_back(iFirstNode + e + k + 1);
    BENCH_REQUIRE(block.AddElements(KRFEM_TRIANGLES, aiConnects.data(), iNumElements, nullptr, -1, -1));
    BENCH_REQUIRE(block.WriteBlock());
}

// iMapTo is the block the values belong to: node block 1 for per-node values, the element block
// for per-element ones. iNumValues has to match the number of nodes or elements in that block.
void WriteValues(KRFParser& writer, int iBlockID, int iMapping, int iMapTo, int iNumValues, int iSeed)
{
    KRFResultBlock values(&writer, iBlockID);
    values.SetMappingType(iMapping);
    values.SetMapToBlockID(iMapTo);
    values.Allocate(iNumValues, false, false);
    // Values repeat predictably from run to run and vary with the block through iSeed. They are
    // multiples of 0.125 from 0 to 124.875, which a float holds exactly: i = 3 with seed 2 gives
    // 47 * 0.125 = 5.875.
    for (int i = 0; i < iNumValues; ++i)
        BENCH_REQUIRE(values.AddResult(static_cast<float>((i * 7 + iSeed * 13) % 1000) * 0.125f, -1));
    BENCH_REQUIRE(values.WriteBlock());
}

// Creates a binary, uncompressed file and lets fWrite put its blocks into it in the order of its
// calls. The output file is open only while fWrite runs, so the callback must write its blocks
// before it returns.
std::string Written(const std::string& name, void (*fWrite)(KRFParser&))
{
    const std::string path = krbench::ProcessTempFile(name);
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (writer.CreateOutputFile(true, false))
    {
        fWrite(writer);
        BENCH_REQUIRE(writer.CloseOutputFile());
    }
    krbench::SyncFile(path);
    return path;
}

void WriteManyStates(KRFParser& writer)
{
    WriteStates(writer, kManyStates);
    WriteNodes(writer, kSmallNodes);
    WriteTriangles(writer, 2, 0, kSmallNodes - 2);
    WriteGeometry(writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    for (int s = 1; s <= kManyStates; ++s)
    {
        // State s takes result blocks 2s and 2s + 1, so ids never repeat across states: state 1
        // has 2 and 3, state 10,000 has 20000 and 20001. The even block holds node values, the odd
        // one element values.
        WriteValues(writer, 2 * s, KRF_RESULT_PER_NODE, 1, kSmallNodes, s);
        WriteValues(writer, 2 * s + 1, KRF_RESULT_PER_ELEMENT, 2, kSmallNodes - 2, s);
        // The step ties both result blocks to the state. All steps go into one scalar block with
        // id 1, the result id that the benchmarks ask for.
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = s;
        pStep->iStateID = s;
        pStep->aiResultBlockIDs.AddGrow(2 * s);
        pStep->aiResultBlockIDs.AddGrow(2 * s + 1);
        BENCH_REQUIRE(scalar.AddStep(pStep));
    }
    BENCH_REQUIRE(scalar.WriteBlock());
}

void WriteManyParts(KRFParser& writer)
{
    WriteStates(writer, 1);
    // The last part starts at node offset 99,900 and its last triangle ends at node id 100,002,
    // hence the two nodes beyond parts times elements.
    WriteNodes(writer, kManyParts * kElementsPerPart + 2);
    for (int p = 0; p < kManyParts; ++p)
        WriteTriangles(writer, 2 + p, p * kElementsPerPart, kElementsPerPart);
    WriteGeometry(writer, kManyParts);
    KRFTovrexScalarBlock scalar(&writer, 1);
    // A single step for state 1 lists the result blocks of all parts, so one scalar request has to
    // distribute 1,000 blocks over 1,000 parts.
    auto* pStep = new KRFResultStepInfo;
    pStep->iStepNumber = 1;
    pStep->iStateID = 1;
    for (int p = 0; p < kManyParts; ++p)
    {
        WriteValues(writer, 5000 + p, KRF_RESULT_PER_ELEMENT, 2 + p, kElementsPerPart, p);
        pStep->aiResultBlockIDs.AddGrow(5000 + p);
    }
    BENCH_REQUIRE(scalar.AddStep(pStep));
    BENCH_REQUIRE(scalar.WriteBlock());
}

// Returns null when the file can't be opened; callers test for that before they enter the timing
// loop.
std::unique_ptr<KRDataKRFInterface> Opened(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    std::unique_ptr<KRDataKRFInterface> pInterface(new KRDataKRFInterface);
    if (!pInterface->Open(asFiles, nullptr, nullptr))
        pInterface.reset();
    return pInterface;
}

// Parts as the geometry reader builds them: part p on element block 2 + p
// with iNumElements elements over iNumNodes nodes of node block 1 from
// iFirstNode on.
zvl::ref<KRDataFEMGeometry> Geometry(int iNumParts, int iNumNodes, int iNumElements, int iNodeStride)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    for (int p = 0; p < iNumParts; ++p)
    {
        auto* pPart = new KRDataFEMPart;
        pPart->SetID(p + 1);
        auto* pNodes = new KRNodes(true, true);
        // The node ids repeat the numbering of the file, while the coordinates do not match those
        // in it. With a stride of 100, the first node of part 1 gets id 101 and zero-based number
        // 100.
        for (int n = 0; n < iNumNodes; ++n)
            pNodes->AddGrow(KRVector(n, p, 0), p * iNodeStride + n + 1, p * iNodeStride + n);
        pPart->SetNodes(pNodes);
        auto* pElements = new KRDataFEMElements(true, false, false, 0);
        for (int e = 0; e < iNumElements; ++e)
        {
            // Unlike the connectivity in the file, these are positions within the part's own node
            // list, so they start at 0 in every part.
            const int aiNodes[3] = {e, e + 1, e + 2};
            BENCH_REQUIRE(pElements->AddElement(KRFEM_TRIANGLES, aiNodes, 3, -1, -1));
        }
        pPart->SetElements(pElements);
        // These block ids link the part in memory to the blocks of the file, and must agree with
        // what WriteTriangles and WriteNodes were given.
        KRPartInterfaceInfo info;
        info.iElementBlockID = 2 + p;
        info.iNodeBlockID = 1;
        pPart->SetInterfaceInfo(info);
        geometry->AddPart(pPart);
    }
    return geometry;
}

void ScalarAtState(benchmark::State& state)
{
    // The library calls this function several times, for each argument and while it settles the
    // iteration count. The static makes the costly write of 10,000 states happen only on the first
    // call.
    static const std::string s_path = Written("krf-interface-states.krfb", WriteManyStates);
    auto pInterface = Opened(s_path);
    if (!pInterface)
    {
        state.SkipWithError("Open failed");
        return;
    }
    zvl::ref<KRDataFEMGeometry> geometry = Geometry(1, kSmallNodes, kSmallNodes - 2, 0);
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(geometry.p());
    spec.SetResultID(1);
    spec.SetStateID(static_cast<int>(state.range(0)));
    // Opening the file and building the geometry stay outside the loop, so an iteration covers a
    // fresh result object, the request and the check that part 0 received values.
    for (auto _ : state)
    {
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        if (!pInterface->GetScalar(spec, result.p(), nullptr, nullptr) || !result->GetPart(0))
        {
            state.SkipWithError("GetScalar failed");
            return;
        }
    }
}

void QueryOneNodeOverStates(benchmark::State& state)
{
    static const std::string s_path = Written("krf-interface-states.krfb", WriteManyStates);
    auto pInterface = Opened(s_path);
    if (!pInterface)
    {
        state.SkipWithError("Open failed");
        return;
    }
    const int iNumStates = static_cast<int>(state.range(0));
    KRFEMQuerySpec spec;
    spec.SetModelID(0);
    spec.SetResultType(KRFEM_RESTYPE_SCALAR);
    spec.SetMappingType(state.range(1) ? KRFEM_RESMAPPING_ELEMENT : KRFEM_RESMAPPING_NODES);
    KRIntArray aiStates;
    for (int s = 1; s <= iNumStates; ++s)
        aiStates.AddGrow(s);
    spec.SetStateIDs(aiStates);
    KRIntArray aiResults;
    aiResults.AddGrow(1);
    spec.SetResultIDs(aiResults);
    // 500 lies within both the 1,000 nodes and the 998 elements, so the same item serves either
    // mapping.
    spec.SetItem(KRFEMGeometryItem(KRIndexID(-1, 1), KRIndexID(-1, 500)));
    for (auto _ : state)
    {
        KRDataValueCollection values;
        if (!pInterface->Query(spec, &values, nullptr, nullptr))
        {
            state.SkipWithError("Query failed");
            return;
        }
        benchmark::DoNotOptimize(values.GetNumValues());
    }
    // The rate of states per second, inverted, gives seconds per state: an iteration of 2 ms over
    // 1,000 states shows as 2 microseconds. This makes runs over different numbers of states
    // directly comparable.
    state.counters["per_state"] = benchmark::Counter(static_cast<double>(iNumStates),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void ScalarOverManyParts(benchmark::State& state)
{
    static const std::string s_path = Written("krf-interface-parts.krfb", WriteManyParts);
    auto pInterface = Opened(s_path);
    if (!pInterface)
    {
        state.SkipWithError("Open failed");
        return;
    }
    zvl::ref<KRDataFEMGeometry> geometry = Geometry(kManyParts, kElementsPerPart + 2, kElementsPerPart, kElementsPerPart);
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(geometry.p());
    spec.SetResultID(1);
    spec.SetStateID(1);
    for (auto _ : state)
    {
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        // Testing the last part, not the first, shows that the request got through to the end of
        // the part list.
        if (!pInterface->GetScalar(spec, result.p(), nullptr, nullptr) || !result->GetPart(kManyParts - 1))
        {
            state.SkipWithError("GetScalar failed");
            return;
        }
    }
}

} // namespace

// The arguments are state ids: the first, the middle (5,000) and the last state of the file.
BENCHMARK(ScalarAtState)->Arg(1)->Arg(kManyStates / 2)->Arg(kManyStates)->Unit(benchmark::kMicrosecond);
// One node, then one element (resolved through the file's blocks) over the
// first 1,000 and all 10,000 states.
BENCHMARK(QueryOneNodeOverStates)
    ->Args({1000, 0})
    ->Args({kManyStates, 0})
    ->Args({1000, 1})
    ->Args({kManyStates, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScalarOverManyParts)->Unit(benchmark::kMillisecond);
