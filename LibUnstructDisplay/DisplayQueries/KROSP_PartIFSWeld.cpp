// One pass over the corners through a hashed grid (no pairwise comparison),
// each render vertex looked up once:
// welded indices are handed out first come, so the representative of a
// welded position is the node of its lowest-numbered corner.

#include "DisplayQueries/KROSP_PartIFSWeld.h"

#include "Foundation/KROIntArray.h"

#include "zvlAssert.h"
#include "zvlVertexWelder.h"

#include <climits>
#include <vector>

void KRSP_PartIFSWeld::WeldCorners(const zvl::Array<zvl::Vec3f>& renderVertices,
                                   const zvl::Array<unsigned int>& triangles,
                                   const zvl::Array<unsigned int>& vertexToNode, int iNumNodes, double fCellSize,
                                   KRIntArray* paiWeldedCorners, KRIntArray* paiNodeToWelded)
{
    const size_t uiNumCorners = triangles.size() / 3 * 3;
    const size_t uiNumVertices = renderVertices.size();
    paiWeldedCorners->SetNumItems(0);
    paiNodeToWelded->SetNumItems(0);
    if (uiNumCorners > static_cast<size_t>(INT_MAX) || uiNumVertices >= 0xFFFFFFFFu || iNumNodes < 0)
        return;
    zvl::VertexWelder welder;
    welder.initialize(kWeldTolerance, fCellSize, static_cast<unsigned int>(uiNumVertices));
    welder.reserveVertices(static_cast<unsigned int>(uiNumVertices));

    // Node of a corner's render vertex, or -1 when either index is out of range.
    auto cornerNode = [&](size_t c) -> int {
        const unsigned int v = triangles[c];
        if (v >= uiNumVertices || v >= vertexToNode.size())
            return -1;
        const unsigned int n = vertexToNode[v];
        return n < static_cast<unsigned int>(iNumNodes) ? static_cast<int>(n) : -1;
    };

    // Welded index per corner, and the representative node per welded index.
    KRIntArray aiCornerWeld;
    aiCornerWeld.Alloc(static_cast<int>(uiNumCorners), -1, true);
    KRIntArray aiRepresentative;
    aiRepresentative.ReserveCapacity(static_cast<int>(uiNumVertices));
    std::vector<unsigned int> auiVertexWeld(uiNumVertices, UINT_MAX);
    for (size_t c = 0; c < uiNumCorners; ++c)
    {
        const int iNode = cornerNode(c);
        if (iNode < 0)
        {
            aiCornerWeld[static_cast<int>(c)] = -1;
            continue;
        }
        // A render vertex welds once, at its first corner; its later corners
        // take the same index (the lowest welded index within reach of a
        // position never changes once handed out).
        unsigned int& uiVertexWeld = auiVertexWeld[triangles[c]];
        if (uiVertexWeld == UINT_MAX)
            uiVertexWeld = welder.weldVertex(renderVertices[triangles[c]]);
        const unsigned int w = uiVertexWeld;
        if (w == static_cast<unsigned int>(aiRepresentative.GetNumItems()))
            aiRepresentative.AddGrow(iNode);
        aiCornerWeld[static_cast<int>(c)] = static_cast<int>(w);
    }

    paiWeldedCorners->Alloc(static_cast<int>(uiNumCorners), -1, true);
    paiNodeToWelded->Alloc(iNumNodes, -1, true);
    for (int i = 0; i < iNumNodes; ++i)
        (*paiNodeToWelded)[i] = -1;
    for (size_t c = 0; c < uiNumCorners; ++c)
    {
        const int weldedIdx = aiCornerWeld[static_cast<int>(c)];
        const int origIndex = cornerNode(c);
        ZVL_ASSERT(weldedIdx >= 0);
        ZVL_ASSERT(origIndex >= 0);
        if (weldedIdx < 0 || origIndex < 0)
        {
            (*paiWeldedCorners)[static_cast<int>(c)] = -1;
            continue;
        }
        const int iRep = aiRepresentative[weldedIdx];
        (*paiWeldedCorners)[static_cast<int>(c)] = iRep;
        (*paiNodeToWelded)[origIndex] = iRep;
    }
}
