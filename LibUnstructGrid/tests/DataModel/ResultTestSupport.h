#pragma once

// Fixtures of the result tests: min/max checks, a part of two hexahedra sharing a face, the
// brute-force node averages that the results must reproduce, and a
// polyhedron with one face of the largest node count a face can have.

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KRORange.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <numeric>
#include <vector>

namespace krtest {

// A min/max record: bounds and the indices that supplied them.
inline void ExpectRecord(const KRRealMinMax& minMax, double fMin, int iMinIdx, double fMax, int iMaxIdx)
{
    EXPECT_DOUBLE_EQ(minMax.min, fMin);
    EXPECT_EQ(minMax.iMinIdx, iMinIdx);
    EXPECT_DOUBLE_EQ(minMax.max, fMax);
    EXPECT_EQ(minMax.iMaxIdx, iMaxIdx);
}

inline void ExpectEmpty(const KRRealMinMax& minMax)
{
    ExpectRecord(minMax, 1e300, -1, -1e300, -1);
}

// Two unit hexahedra side by side (grid 2 x 1 x 1, 12 nodes) over 13 nodes:
// node 12 belongs to no element.
struct TwoHexes
{
    TwoHexes()
    {
        const HexGrid grid{2, 1, 1};
        block = MakeHexBlock(grid);
        nodes = MakeGridNodes(grid);
        nodes->AddGrow(KRVector(9, 9, 9));
        part = MakePart(1, block.p(), nodes.p());
    }
    zvl::ref<KRDataFEMElements> block;
    zvl::ref<KRNodes> nodes;
    zvl::ref<KRDataFEMPart> part;
};

// The node averages by definition, walked element by element from the
// block's own starts: element values (2), element-node values at the
// element's connectivity positions (3) and one value per table surface (4).
inline std::vector<double> ReferenceNodeAverages(const KRDataFEMElements& block, int iNumNodes,
                                                 KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    std::vector<double> sums(static_cast<size_t>(iNumNodes), 0.0);
    std::vector<int> counts(static_cast<size_t>(iNumNodes), 0);
    auto add = [&](int iNode, double fValue) {
        if (fValue < 1e308)
        {
            sums[static_cast<size_t>(iNode)] += fValue;
            ++counts[static_cast<size_t>(iNode)];
        }
    };
    int iSurfaceValue = 0;
    for (int e = 0; e < block.GetNumElements(); ++e)
    {
        const int iStart = block.GetElementStart(e);
        const int iNumElementNodes = block.GetNumElementNodes(e);
        const KRFEMElementType type = block.GetElementType(e);
        for (int k = 0; k < iNumElementNodes; ++k)
        {
            const int iNode = block.GetElementNode(iStart + k);
            if (mapping == KRFEM_RESMAPPING_ELEMENT)
                add(iNode, values[static_cast<size_t>(e)]);
            else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
                add(iNode, values[static_cast<size_t>(iStart + k)]);
        }
        if (mapping != KRFEM_RESMAPPING_ELEMENT_SURFACES)
            continue;
        for (int s = 0; s < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces; ++s, ++iSurfaceValue)
        {
            const KRFEMElementSurface& surface = KRFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[s];
            for (int i = 0; i < surface.ubNumNodes; ++i)
                add(block.GetElementNode(iStart + surface.aubNodes[i]), values[static_cast<size_t>(iSurfaceValue)]);
        }
    }
    std::vector<double> averages(static_cast<size_t>(iNumNodes), DBL_MAX);
    for (size_t n = 0; n < averages.size(); ++n)
        if (counts[n] > 0)
            averages[n] = sums[n] / counts[n];
    return averages;
}

// One polyhedron of 255 nodes (numbered 0 to 254): face 0 runs through all
// of them, face 1 is the triangle (0, 1, 2).
inline KRDataFEMElements* MakeWidePolyhedron()
{
    constexpr int kNumNodes = 255;
    std::vector<int> nodes(kNumNodes);
    std::iota(nodes.begin(), nodes.end(), 0);
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(1, kNumNodes, true, false, false, 0, true));
    pBlock->SetElementStart(0, 0);
    pBlock->SetElementType(0, KRFEM_POLYHEDRONS);
    pBlock->SetElementNodes(0, kNumNodes, nodes.data());
    pBlock->SetNumElements(1);
    pBlock->SetNumPolyhedrons(1);
    pBlock->SetElementPolyhedronIndex(0, 0);
    pBlock->SetPolyhedronFaceCounts({2});
    std::vector<unsigned char> localNodes(nodes.begin(), nodes.end());
    localNodes.insert(localNodes.end(), {0, 1, 2});
    pBlock->SetPolyhedronFaceLocalNodes(localNodes);
    pBlock->SetPolyhedronFaceNodeCounts({static_cast<unsigned char>(kNumNodes), 3});
    EXPECT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    return pBlock;
}

} // namespace krtest
