#pragma once

// The KRFx model of the loading benchmarks, the size and shape of the VTK
// peer's load test: a cube of iCells^3 hexahedra over (iCells + 1)^3 nodes in
// node block 1 and element block 1, and per state s a per-node scalar
// (result values block 2s + 1) and a per-node vector (block 2s + 2), both
// mapped to node block 1, written
// through the blocks into a created database.

#include "BenchHexGrid.h"

#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"

#include "zvlRef.h"

#include <vector>

namespace krbench {

inline bool WriteKRFxHexModel(KRFxDatabase& db, int iCells, int iStates)
{
    const int n = iCells + 1;
    const int iNumNodes = n * n * n;
    std::vector<float> coords(static_cast<size_t>(iNumNodes) * 3);
    for (int k = 0, p = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i, ++p)
            {
                coords[3 * p] = static_cast<float>(i);
                coords[3 * p + 1] = static_cast<float>(j);
                coords[3 * p + 2] = static_cast<float>(k);
            }
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    nodes->SetNodes(coords.data(), iNumNodes, nullptr);
    bool bOk = nodes->WriteBlock();
    zvl::ref<KRDataFEMElements> hexes(MakeHexGridBlock(iCells));
    hexes->release();
    zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
    elements->SetNodeBlockID(1);
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = KRFEM_HEXAHEDRONS;
    pGroup->iNumElements = hexes->GetNumElements();
    pGroup->aiConnects = hexes->GetElementNodes();
    elements->AddElementGroup(pGroup);
    bOk = elements->WriteBlock() && bOk;
    std::vector<float> values(static_cast<size_t>(iNumNodes) * 3);
    for (int s = 0; s < iStates; ++s)
    {
        for (size_t v = 0; v < values.size(); ++v) values[v] = static_cast<float>((v * 7 + s) % 1000) * 0.01f;
        zvl::ref<KRFxResultValuesBlock> scalar = new KRFxResultValuesBlock(&db, 2 * s + 1);
        scalar->SetMapToBlockID(1);
        scalar->SetResults(values.data(), iNumNodes, nullptr);
        bOk = scalar->WriteBlock() && bOk;
        zvl::ref<KRFxResultValuesBlock> vector = new KRFxResultValuesBlock(&db, 2 * s + 2);
        vector->SetDimension(3);
        vector->SetMapToBlockID(1);
        vector->SetResults(values.data(), 3 * iNumNodes, nullptr);
        bOk = vector->WriteBlock() && bOk;
    }
    return bOk;
}

} // namespace krbench
