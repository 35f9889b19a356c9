#pragma once

// A native-format file of a shell of n x n quads over (n + 1)^2 nodes in a
// slightly bent plane, with one state: the model that the case writer's
// seeds and its benchmark load into a frame set. Written by the native
// format's own blocks. With results: per node the scalar "Temperature"
// (result 1) and the vector "Velocity" (result 4), per element the scalar
// "Pressure" (2) and per element node the scalar "Strain" (3).

#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include <string>
#include <vector>

// One *RESULTS block of iCount items of iDimension floats, mapped to block
// iMapTo, listed for state 1 by a step block of that result.
template <class TStepBlock>
bool KRFxWriteShellResult(KRFParser& writer, int iResultID, const wchar_t* pszName, int iMapping, int iMapTo,
                          int iDimension, int iCount)
{
    KRFResultBlock values(&writer, 100 + iResultID);
    values.SetDimension(iDimension);
    values.SetMappingType(iMapping);
    values.SetMapToBlockID(iMapTo);
    values.Allocate(iCount, false, false);
    bool bAdded = true;
    for (int i = 0; i < iCount && bAdded; ++i)
    {
        const float f = static_cast<float>((i * 7 + iResultID * 13) % 1000) * 0.125f;
        if (iDimension == 1)
            bAdded = values.AddResult(f, -1);
        else
            bAdded = values.AddResult(KRVector(f, 0.5 * f, -0.25 * f), -1);
    }
    if (!bAdded) return false;
    TStepBlock step(&writer, iResultID);
    step.SetName(KRString(pszName));
    step.SetResultID(iResultID);
    auto* pStep = new KRFResultStepInfo;
    pStep->iStepNumber = 1;
    pStep->iStateID = 1;
    pStep->aiResultBlockIDs.AddGrow(100 + iResultID);
    return values.WriteBlock() && step.AddStep(pStep) && step.WriteBlock();
}

inline bool KRFxWriteShellModelFile(const std::string& path, int n, bool bResults = false)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(true, false)) return false;
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    aNodes.Alloc((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            aNodes.Add(KRVector(0.001 * i, 0.001 * j, 0.0001 * ((i * 7 + j * 3) % 11)));
    nodes.SetNodes(aNodes, nullptr);
    bool bOk = nodes.WriteBlock();
    std::vector<int> aiConnects(static_cast<size_t>(n) * n * 4);
    size_t e = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i, e += 4)
        {
            const int a = i + (n + 1) * j;
            aiConnects[e] = a;
            aiConnects[e + 1] = a + 1;
            aiConnects[e + 2] = a + n + 2;
            aiConnects[e + 3] = a + n + 1;
        }
    KRFElementBlock elements(&writer, 2);
    elements.SetNodeBlockID(1);
    elements.SetPartID(2);
    bOk = bOk && elements.AddElements(KRFEM_QUADS, aiConnects.data(), n * n, nullptr, -1, -1) && elements.WriteBlock();
    KRFTovrexGeometryBlock geometry(&writer, 1);
    auto* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->iStateID = 1;
    pStep->iGeometryID = 1;
    pStep->aiElementBlockIDs.AddGrow(2);
    bOk = bOk && geometry.AddStep(pStep) && geometry.WriteBlock();
    KRFTovrexStateInfoBlock states(&writer, 1);
    auto* pInfo = new KRFTovrexStateInfo;
    pInfo->m_iStateID = 1;
    pInfo->m_iStepNumber = 1;
    bOk = bOk && states.AddStateInfo(pInfo) && states.WriteBlock();
    if (bResults)
    {
        const int iNumNodes = (n + 1) * (n + 1);
        bOk = bOk &&
              KRFxWriteShellResult<KRFTovrexScalarBlock>(writer, 1, L"Temperature", KRF_RESULT_PER_NODE, 1, 1,
                                                         iNumNodes) &&
              KRFxWriteShellResult<KRFTovrexScalarBlock>(writer, 2, L"Pressure", KRF_RESULT_PER_ELEMENT, 2, 1, n * n) &&
              KRFxWriteShellResult<KRFTovrexScalarBlock>(writer, 3, L"Strain", KRF_RESULT_PER_ELEMENT_NODE, 2, 1,
                                                         4 * n * n) &&
              KRFxWriteShellResult<KRFTovrexVectorBlock>(writer, 4, L"Velocity", KRF_RESULT_PER_NODE, 1, 3,
                                                         iNumNodes);
    }
    // Closed even after a failed block, so that no handle stays open; a failed
    // close (the tail not flushed) fails the file as well.
    const bool bClosed = writer.CloseOutputFile();
    return bOk && bClosed;
}
