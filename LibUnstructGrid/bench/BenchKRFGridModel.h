#pragma once

// The native-format files of the loading benchmarks, written by the blocks
// themselves: the nodes of a grid of n x n x n cells in one node block, and
// per state a per-node scalar and a per-node displacement *RESULTS block
// (ids 100 + s and 200 + s; past 100 states the displacements' ids start
// after the scalars') listed by one scalar and one displacement step
// block, with a state-info record per state; and the element block of the
// grid's hexahedra, whole or split into cubes of cells (one element block
// and part per cube).

#include "BenchHexGrid.h"

#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include <string>
#include <vector>

namespace krbench {

// The grid's iCells^3 hexahedra over node block 1, with ids 1, 2, ... and
// the node references given as node ids (index + 1).
inline void FillHexGridElementBlock(KRFElementBlock& block, int iCells)
{
    const int iNumElements = iCells * iCells * iCells;
    std::vector<int> aiConnects(static_cast<size_t>(iNumElements) * 8);
    std::vector<int> aiIDs(static_cast<size_t>(iNumElements));
    int e = 0;
    for (int k = 0; k < iCells; ++k)
        for (int j = 0; j < iCells; ++j)
            for (int i = 0; i < iCells; ++i, ++e)
            {
                int* piCell = aiConnects.data() + static_cast<size_t>(e) * 8;
                HexGridCellNodes(iCells, i, j, k, piCell);
                for (int n = 0; n < 8; ++n)
                    ++piCell[n];
                aiIDs[static_cast<size_t>(e)] = e + 1;
            }
    block.SetNodeBlockID(1);
    block.SetElementNodeIDMapping(zvl::TS_TRUE);
    BENCH_REQUIRE(block.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), iNumElements, aiIDs.data(), -1, -1));
}

// Node block 1: node (i, j, k) at 0.01 * (i, j, k), numbered i fastest.
inline void WriteGridNodeBlock(KRFParser& writer, int iCells)
{
    const int iNumNodes = (iCells + 1) * (iCells + 1) * (iCells + 1);
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    aNodes.Alloc(iNumNodes);
    for (int k = 0; k <= iCells; ++k)
        for (int j = 0; j <= iCells; ++j)
            for (int i = 0; i <= iCells; ++i)
                aNodes.Add(KRVector(0.01 * i, 0.01 * j, 0.01 * k));
    nodes.SetNodes(aNodes, nullptr);
    BENCH_REQUIRE(nodes.WriteBlock());
}

// States 1 .. iNumStates at steps 1 .. iNumStates, each with its scalar and
// displacement values over node block 1 when asked.
inline void WriteStatesAndNodeResults(KRFParser& writer, int iNumNodes, int iNumStates, bool bResults)
{
    KRFTovrexStateInfoBlock states(&writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    KRFTovrexDisplacementBlock displacement(&writer, 2);
    scalar.SetName(KRString(L"Temperature"));
    displacement.SetName(KRString(L"Displacement"));
    displacement.SetRelativeDisplacementResults(true);
    const int iVectorBase = 100 + (iNumStates > 100 ? iNumStates : 100);
    for (int s = 0; s < iNumStates; ++s)
    {
        KRFTovrexStateInfo* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = s + 1;
        pInfo->m_iStepNumber = s + 1;
        pInfo->m_fRefValue = 0.1f * static_cast<float>(s);
        states.AddStateInfo(pInfo);
        if (!bResults)
            continue;

        KRFResultBlock values(&writer, 100 + s);
        values.SetMapToBlockID(1);
        values.Allocate(iNumNodes, false, false);
        for (int n = 0; n < iNumNodes; ++n)
            BENCH_REQUIRE(values.AddResult(static_cast<float>((n * 7 + s * 13) % 1000) * 0.125f, -1));
        BENCH_REQUIRE(values.WriteBlock());

        KRFResultBlock vectors(&writer, iVectorBase + s);
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(1);
        vectors.Allocate(iNumNodes, false, false);
        for (int n = 0; n < iNumNodes; ++n)
            BENCH_REQUIRE(vectors.AddResult(KRVector(0.001 * (n % 97), -0.002 * s, 0.0005 * (n % 13)), -1));
        BENCH_REQUIRE(vectors.WriteBlock());

        for (KRFResultStepBlock* pBlock : {static_cast<KRFResultStepBlock*>(&scalar),
                                           static_cast<KRFResultStepBlock*>(&displacement)})
        {
            KRFResultStepInfo* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = s + 1;
            pStep->iStateID = s + 1;
            pStep->aiResultBlockIDs.AddGrow(pBlock == &scalar ? 100 + s : iVectorBase + s);
            BENCH_REQUIRE(pBlock->AddStep(pStep));
        }
    }
    BENCH_REQUIRE(states.WriteBlock());
    if (bResults)
    {
        BENCH_REQUIRE(scalar.WriteBlock());
        BENCH_REQUIRE(displacement.WriteBlock());
    }
}

// One geometry step of state 1 that lists element block 2.
inline void WriteGeometryOfElementBlock2(KRFParser& writer)
{
    KRFTovrexGeometryBlock geometry(&writer, 1);
    auto* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->iStateID = 1;
    pStep->iGeometryID = 1;
    pStep->aiElementBlockIDs.AddGrow(2);
    BENCH_REQUIRE(geometry.AddStep(pStep));
    BENCH_REQUIRE(geometry.WriteBlock());
}

// The grid's hexahedra as element block 2 of part 2 over node block 1 (node
// references as node indices), and one geometry step of state 1 listing it.
inline void WriteHexGridBlockAndGeometry(KRFParser& writer, int iCells)
{
    {
        const int n = iCells;
        std::vector<int> aiConnects(static_cast<size_t>(n) * n * n * 8);
        size_t e = 0;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i, e += 8)
                    HexGridCellNodes(n, i, j, k, aiConnects.data() + e);
        KRFElementBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.SetPartID(2);
        BENCH_REQUIRE(block.AddElements(KRFEM_HEXAHEDRONS, aiConnects.data(), n * n * n, nullptr, -1, -1));
        BENCH_REQUIRE(block.WriteBlock());
    }
    WriteGeometryOfElementBlock2(writer);
}

// A whole model file, binary unless asked otherwise: the grid's nodes, its
// hexahedra as element block 2 of part 2 (node references as node indices),
// one geometry step for state 1 and states 1 .. iNumStates with their
// results.
inline bool WriteHexGridModelFile(const std::string& path, int iCells, int iNumStates, bool bBinary = true,
                                  bool bCompressed = false)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(bBinary, bCompressed))
        return false;
    WriteGridNodeBlock(writer, iCells);
    WriteHexGridBlockAndGeometry(writer, iCells);
    const int iNumNodes = (iCells + 1) * (iCells + 1) * (iCells + 1);
    WriteStatesAndNodeResults(writer, iNumNodes, iNumStates, true);
    if (!writer.CloseOutputFile())
        return false;
    return true;
}

// Element blocks 2, 3, ... of part ids equal to the block ids over node
// block 1 (node references as node indices): the grid's iCells^3 hexahedra
// in one block when iSplit is 0, else in cubes of iSplit^3 cells (iSplit
// divides iCells). Returns the block ids.
inline std::vector<int> WriteHexGridElementBlocks(KRFParser& writer, int iCells, int iSplit)
{
    const int iSide = iCells + 1;
    auto appendCell = [iSide](std::vector<int>& connects, int i, int j, int k) {
        auto node = [iSide](int a, int b, int c) { return a + iSide * (b + iSide * c); };
        const int aiCell[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                               node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                               node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        connects.insert(connects.end(), aiCell, aiCell + 8);
    };
    auto writeBlock = [&writer](int iBlockID, const std::vector<int>& connects) {
        KRFElementBlock block(&writer, iBlockID);
        block.SetNodeBlockID(1);
        block.SetPartID(iBlockID);
        BENCH_REQUIRE(block.AddElements(KRFEM_HEXAHEDRONS, connects.data(), static_cast<int>(connects.size()) / 8, nullptr, -1, -1));
        BENCH_REQUIRE(block.WriteBlock());
    };
    const int iCube = iSplit > 0 ? iSplit : iCells;
    std::vector<int> ids;
    std::vector<int> connects;
    connects.reserve(8ULL * static_cast<size_t>(iCube) * iCube * iCube);
    for (int bk = 0; bk < iCells; bk += iCube)
        for (int bj = 0; bj < iCells; bj += iCube)
            for (int bi = 0; bi < iCells; bi += iCube)
            {
                connects.clear();
                for (int k = bk; k < bk + iCube; ++k)
                    for (int j = bj; j < bj + iCube; ++j)
                        for (int i = bi; i < bi + iCube; ++i)
                            appendCell(connects, i, j, k);
                const int iBlockID = 2 + static_cast<int>(ids.size());
                writeBlock(iBlockID, connects);
                ids.push_back(iBlockID);
            }
    return ids;
}

// Nodes, the element blocks (split as above), one geometry step of state 1
// listing them, and states 1 .. iNumStates with their results when asked.
inline void WriteSplitHexGridModel(KRFParser& writer, int iCells, int iSplit, int iNumStates, bool bResults)
{
    WriteGridNodeBlock(writer, iCells);
    const std::vector<int> elementIDs = WriteHexGridElementBlocks(writer, iCells, iSplit);
    {
        KRFTovrexGeometryBlock geometry(&writer, 1);
        auto* pStep = new KRFTovrexGeometryStep;
        pStep->iStepNumber = 1;
        pStep->iStateID = 1;
        pStep->iGeometryID = 1;
        for (int id : elementIDs)
            pStep->aiElementBlockIDs.AddGrow(id);
        BENCH_REQUIRE(geometry.AddStep(pStep));
        BENCH_REQUIRE(geometry.WriteBlock());
    }
    const int iNumNodes = (iCells + 1) * (iCells + 1) * (iCells + 1);
    WriteStatesAndNodeResults(writer, iNumNodes, iNumStates, bResults);
}

} // namespace krbench
