#pragma once

// The model of the loading peer (shared/peers/vtk_load.py N) as a native
// file, written by the blocks themselves: node block 1 of the (N + 1)^3
// nodes on the unit cube (BenchPeerModel.h), element block 2 (part 2) of the
// N^3 hexahedra, one geometry step, and per state s (0 .. iNumStates - 1,
// state s + 1) the scalar s_k and the vector v_k times dVectorScale as
// *RESULTS blocks (ids 100 + s and 200 + s), listed by one scalar step block
// and one vector step block: a vector result, or a relative displacement.

#include "BenchKRFGridModel.h"
#include "BenchPeerModel.h"
#include "BenchRequire.h"

#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"

#include <string>
#include <vector>

namespace krbench {

struct PeerModelFileSpec
{
    int iCells = 100;
    int iNumStates = 1;
    // The vector as a relative displacement instead of a vector result.
    bool bDisplacement = false;
    double dVectorScale = 1.0;
    const wchar_t* pszScalarName = L"s";
    const wchar_t* pszVectorName = L"v";
};

inline bool WritePeerModelFile(const std::string& path, const PeerModelFileSpec& spec)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(true, false)) return false;
    const int n = spec.iCells;
    const int iNumNodes = (n + 1) * (n + 1) * (n + 1);
    {
        KRFNodeBlock nodes(&writer, 1);
        KRVectorArray aNodes;
        aNodes.Alloc(iNumNodes);
        float p[3];
        for (int i = 0; i < iNumNodes; ++i)
        {
            PeerNodePosition(n, i, p);
            aNodes.Add(KRVector(p[0], p[1], p[2]));
        }
        nodes.SetNodes(aNodes, nullptr);
        BENCH_REQUIRE(nodes.WriteBlock());
    }
    WriteHexGridBlockAndGeometry(writer, n);
    KRFTovrexStateInfoBlock states(&writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    KRFTovrexVectorBlock vector(&writer, 2);
    KRFTovrexDisplacementBlock displacement(&writer, 2);
    KRFResultStepBlock& vectorSteps = spec.bDisplacement ? static_cast<KRFResultStepBlock&>(displacement)
                                                         : static_cast<KRFResultStepBlock&>(vector);
    scalar.SetName(KRString(spec.pszScalarName));
    vector.SetName(KRString(spec.pszVectorName));
    displacement.SetName(KRString(spec.pszVectorName));
    displacement.SetRelativeDisplacementResults(true);
    for (int s = 0; s < spec.iNumStates; ++s)
    {
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = s + 1;
        pInfo->m_iStepNumber = s + 1;
        pInfo->m_fRefValue = static_cast<float>(s);
        states.AddStateInfo(pInfo);
        const float f = PeerStateFactor(s);
        KRFResultBlock values(&writer, 100 + s);
        values.SetMapToBlockID(1);
        values.Allocate(iNumNodes, false, false);
        KRFResultBlock vectors(&writer, 200 + s);
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(1);
        vectors.Allocate(iNumNodes, false, false);
        float p[3];
        for (int i = 0; i < iNumNodes; ++i)
        {
            PeerNodePosition(n, i, p);
            float fScalar = 0;
            float afVector[3];
            PeerNodeResults(p, f, &fScalar, afVector);
            BENCH_REQUIRE(values.AddResult(fScalar, -1));
            BENCH_REQUIRE(vectors.AddResult(KRVector(spec.dVectorScale * afVector[0], spec.dVectorScale * afVector[1],
                                                     spec.dVectorScale * afVector[2]),
                                            -1));
        }
        BENCH_REQUIRE(values.WriteBlock());
        BENCH_REQUIRE(vectors.WriteBlock());
        for (KRFResultStepBlock* pBlock : {static_cast<KRFResultStepBlock*>(&scalar), &vectorSteps})
        {
            auto* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = s + 1;
            pStep->iStateID = s + 1;
            pStep->aiResultBlockIDs.AddGrow(pBlock == &scalar ? 100 + s : 200 + s);
            BENCH_REQUIRE(pBlock->AddStep(pStep));
        }
    }
    BENCH_REQUIRE(states.WriteBlock());
    BENCH_REQUIRE(scalar.WriteBlock());
    BENCH_REQUIRE(vectorSteps.WriteBlock());
    return writer.CloseOutputFile();
}

} // namespace krbench
