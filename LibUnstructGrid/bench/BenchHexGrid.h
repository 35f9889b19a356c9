#pragma once

// Structured grids of hexahedra (cubes of n x n x n, or boxes) numbered the
// way meshers number a block: node and element indices run along x, then y,
// then z.

#include "BenchRequire.h"

#include "DataModel/KRODataFEMElements.h"

namespace krbench {

inline int HexGridNode(int iCells, int i, int j, int k)
{
    return i + (iCells + 1) * (j + (iCells + 1) * k);
}

// The eight nodes of cell (i, j, k) of a box of nx x ny cells per layer, in
// hexahedron order.
inline void HexBoxCellNodes(int nx, int ny, int i, int j, int k, int* piNodes)
{
    auto node = [nx, ny](int a, int b, int c) { return a + (nx + 1) * (b + (ny + 1) * c); };
    const int aiCell[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                           node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                           node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
    for (int n = 0; n < 8; ++n)
        piNodes[n] = aiCell[n];
}

// The eight nodes of cell (i, j, k) of a cube of iCells^3 cells.
inline void HexGridCellNodes(int iCells, int i, int j, int k, int* piNodes)
{
    HexBoxCellNodes(iCells, iCells, i, j, k, piNodes);
}

// A block of nx x ny x nz hexahedra over the nodes (i, j, k) numbered
// i + (nx + 1) * (j + (ny + 1) * k), holding one reference that the caller
// releases.
inline KRDataFEMElements* MakeHexBoxBlock(int nx, int ny, int nz)
{
    const int n = nx * ny * nz;
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    BENCH_REQUIRE(pBlock->Allocate(n, 8 * n, false, false, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
    int e = 0;
    int aiCell[8];
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i, ++e)
            {
                HexBoxCellNodes(nx, ny, i, j, k, aiCell);
                pBlock->SetElementStart(e, 8 * e);
                pBlock->SetElementNodes(e, 8, aiCell);
            }
    pBlock->SetNumElements(n);
    return pBlock;
}

// The cube of iCells^3 hexahedra, holding one reference that the caller
// releases.
inline KRDataFEMElements* MakeHexGridBlock(int iCells)
{
    return MakeHexBoxBlock(iCells, iCells, iCells);
}

} // namespace krbench
