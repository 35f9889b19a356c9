#pragma once

// The nodes of an n x n x n grid over the unit cube, in the grid's numbering,
// with the sphere field s = |p - (0.5, 0.5, 0.5)| per node: the scene of the
// feature-extraction benchmarks and of the VTK peer script.

#include "BenchHexGrid.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "BenchRequire.h"

namespace krbench {

// A new node array (the caller holds it) and the field in *pField; the
// positions also go to *pPositions when given.
inline KRNodes* MakeSphereFieldNodes(int n, KRRealArray* pField, KRVectorArray* pPositions = nullptr)
{
    KRNodes* pNodes = new KRNodes(false, false);
    BENCH_REQUIRE(pNodes->SetNumNodes((n + 1) * (n + 1) * (n + 1)));
    pField->Alloc(pNodes->GetNumNodes(), -1, true);
    if (pPositions)
        pPositions->Alloc(pNodes->GetNumNodes(), -1, true);
    const double h = 1.0 / n;
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
            {
                const int iNode = HexGridNode(n, i, j, k);
                const KRVector p(i * h, j * h, k * h);
                pNodes->Set(iNode, p);
                pField->Set(iNode, (p - KRVector(0.5, 0.5, 0.5)).Length());
                if (pPositions)
                    pPositions->Set(static_cast<size_t>(iNode), p);
            }
    pNodes->ComputeBoundingBox();
    return pNodes;
}

} // namespace krbench
