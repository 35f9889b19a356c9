#pragma once

// A native-format file of a shell of n x n quads over (n + 1)^2 nodes in a
// slightly bent plane, with one state: the model that the case writer's
// seeds and its benchmark load into a frame set. Written by the native
// format's own blocks.

#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include <string>
#include <vector>

inline bool KRFxWriteShellModelFile(const std::string& path, int n)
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
    writer.CloseOutputFile();
    return bOk;
}
