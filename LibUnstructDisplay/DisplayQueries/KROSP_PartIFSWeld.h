#pragma once

// The corner welding of a display part's surface for the walker. Render
// vertices are split at creases and between elements; the walker must see
// coincident corners as one node to cross those borders. Each triangle corner
// is welded by its render-vertex position (within 1e-10, through the scene
// library's grid welder); the node of the first corner that reached a welded
// position represents every corner there.

#include "zvlArray.h"
#include "zvlVector3.h"

class KRIntArray;

class KRSP_PartIFSWeld
{
public:
    static constexpr double kWeldTolerance = 1e-10;

    // Fills, for every triangle corner (three per triangle), the node that
    // represents its position, and for every node that a corner uses, its
    // representative (-1 for nodes no corner uses; the list is iNumNodes
    // long). A corner whose render vertex or node lies outside the arrays gets
    // -1 and is left out of the weld.
    static void WeldCorners(const zvl::Array<zvl::Vec3f>& renderVertices, const zvl::Array<unsigned int>& triangles,
                            const zvl::Array<unsigned int>& vertexToNode, int iNumNodes, double fCellSize,
                            KRIntArray* paiWeldedCorners, KRIntArray* paiNodeToWelded);
};
