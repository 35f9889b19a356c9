#pragma once

// A structured grid of n x n x n hexahedra numbered the way meshers number a
// block: node and element indices run along x, then y, then z.

#include "KRODataFEMElements.h"

namespace krbench {

inline int HexGridNode(int iCells, int i, int j, int k)
{
    return i + (iCells + 1) * (j + (iCells + 1) * k);
}

// The eight nodes of cell (i, j, k) in hexahedron order.
inline void HexGridCellNodes(int iCells, int i, int j, int k, int* piNodes)
{
    auto node = [iCells](int a, int b, int c) { return HexGridNode(iCells, a, b, c); };
    const int aiCell[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                           node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                           node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
    for (int n = 0; n < 8; ++n)
        piNodes[n] = aiCell[n];
}

// The block, holding one reference that the caller releases.
inline KRDataFEMElements* MakeHexGridBlock(int iCells)
{
    const int n = iCells * iCells * iCells;
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    pBlock->Allocate(n, 8 * n, false, false, false, 0, true);
    pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
    int e = 0;
    int aiCell[8];
    for (int k = 0; k < iCells; ++k)
        for (int j = 0; j < iCells; ++j)
            for (int i = 0; i < iCells; ++i, ++e)
            {
                HexGridCellNodes(iCells, i, j, k, aiCell);
                pBlock->SetElementStart(e, 8 * e);
                pBlock->SetElementNodes(e, 8, aiCell);
            }
    pBlock->SetNumElements(n);
    return pBlock;
}

} // namespace krbench
