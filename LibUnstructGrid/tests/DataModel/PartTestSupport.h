#pragma once

// Node arrays and parts built in the tests of parts, geometries and results.

#include "ElementBlockTestSupport.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVector.h"

#include <vector>

namespace krtest {

// A node array at the given positions, with ids when they are given.
inline KRNodes* MakeNodes(const std::vector<KRVector>& positions, const std::vector<int>& ids = {})
{
    KRNodes* pNodes = new KRNodes(!ids.empty(), false);
    for (size_t i = 0; i < positions.size(); ++i)
        pNodes->AddGrow(positions[i], ids.empty() ? -1 : ids[i]);
    return pNodes;
}

// The nodes of a hexahedral grid at unit spacing, in the grid's numbering.
inline KRNodes* MakeGridNodes(const HexGrid& grid, bool bWithIDs = false, int iFirstID = 1)
{
    std::vector<KRVector> positions;
    std::vector<int> ids;
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
            {
                positions.emplace_back(i, j, k);
                if (bWithIDs)
                    ids.push_back(iFirstID + grid.Node(i, j, k));
            }
    return MakeNodes(positions, ids);
}

// A part with an id over a block and a node array (either may be null).
inline KRDataFEMPart* MakePart(int iID, KRDataFEMElements* pElements, KRNodes* pNodes)
{
    KRDataFEMPart* pPart = new KRDataFEMPart;
    pPart->SetID(iID);
    pPart->SetElements(pElements);
    pPart->SetNodes(pNodes);
    return pPart;
}

} // namespace krtest
