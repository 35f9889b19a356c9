#pragma once

// Element blocks built in the tests: structured hexahedral grids (as table
// hexahedra or as polyhedron cubes) filled the way a file reader fills them.

#include "DataModel/KRODataFEMElements.h"

#include <gtest/gtest.h>

#include <vector>

namespace krtest {

// Faces of a cube given as a polyhedron over the hexahedron's node order,
// outward like the table's hexahedron faces.
inline const std::vector<unsigned char>& CubeFaceLocalNodes()
{
    static const std::vector<unsigned char> faces = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4,
                                                     1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3};
    return faces;
}

struct HexGrid
{
    int nx, ny, nz;
    int Node(int i, int j, int k) const { return i + (nx + 1) * (j + (ny + 1) * k); }
    int Element(int i, int j, int k) const { return i + nx * (j + ny * k); }
    int NumElements() const { return nx * ny * nz; }
    // The eight nodes of cell (i, j, k) in hexahedron order.
    std::vector<int> Cell(int i, int j, int k) const
    {
        return {Node(i, j, k),         Node(i + 1, j, k),         Node(i + 1, j + 1, k),         Node(i, j + 1, k),
                Node(i, j, k + 1),     Node(i + 1, j, k + 1),     Node(i + 1, j + 1, k + 1),     Node(i, j + 1, k + 1)};
    }
    std::vector<int> Connectivity() const
    {
        std::vector<int> nodes;
        nodes.reserve(static_cast<size_t>(NumElements()) * 8);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                {
                    const std::vector<int> cell = Cell(i, j, k);
                    nodes.insert(nodes.end(), cell.begin(), cell.end());
                }
        return nodes;
    }
};

// A block of hexahedra of one type, filled as a reader does.
inline KRDataFEMElements* MakeHexBlock(const HexGrid& grid)
{
    const std::vector<int> nodes = grid.Connectivity();
    const int n = grid.NumElements();
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(n, n * 8, false, false, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
    for (int e = 0; e < n; ++e)
    {
        pBlock->SetElementStart(e, 8 * e);
        pBlock->SetElementNodes(e, 8, nodes.data() + 8 * e);
    }
    pBlock->SetNumElements(n);
    return pBlock;
}

// Elements given by type and node list; cubes marked as polyhedra get the
// cube's six faces.
struct ElementSpec
{
    KRFEMElementType type;
    std::vector<int> nodes;
};

inline KRDataFEMElements* MakeMixedBlock(const std::vector<ElementSpec>& elements)
{
    int iNumConnects = 0;
    int iNumPolyhedra = 0;
    for (const ElementSpec& spec : elements)
    {
        iNumConnects += static_cast<int>(spec.nodes.size());
        iNumPolyhedra += spec.type == KRFEM_POLYHEDRONS ? 1 : 0;
    }
    const int n = static_cast<int>(elements.size());
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(n, iNumConnects, true, false, false, 0, true));
    int iStart = 0;
    for (int e = 0; e < n; ++e)
    {
        pBlock->SetElementStart(e, iStart);
        pBlock->SetElementType(e, elements[static_cast<size_t>(e)].type);
        pBlock->SetElementNodes(e, static_cast<int>(elements[static_cast<size_t>(e)].nodes.size()),
                                elements[static_cast<size_t>(e)].nodes.data());
        iStart += static_cast<int>(elements[static_cast<size_t>(e)].nodes.size());
    }
    pBlock->SetNumElements(n);
    if (iNumPolyhedra == 0)
        return pBlock;

    pBlock->SetNumPolyhedrons(iNumPolyhedra);
    pBlock->SetPolyhedronFaceCounts(std::vector<unsigned char>(static_cast<size_t>(iNumPolyhedra), 6));
    std::vector<unsigned char> localNodes;
    int iPoly = 0;
    for (int e = 0; e < n; ++e)
    {
        if (elements[static_cast<size_t>(e)].type != KRFEM_POLYHEDRONS)
            continue;
        pBlock->SetElementPolyhedronIndex(e, iPoly++);
        localNodes.insert(localNodes.end(), CubeFaceLocalNodes().begin(), CubeFaceLocalNodes().end());
    }
    pBlock->SetPolyhedronFaceLocalNodes(localNodes);
    pBlock->SetPolyhedronFaceNodeCounts(std::vector<unsigned char>(static_cast<size_t>(6 * iNumPolyhedra), 4));
    EXPECT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    return pBlock;
}

// Holds one reference for the test's scope.
class BlockRef
{
public:
    explicit BlockRef(KRDataFEMElements* pBlock) : m_pBlock(pBlock) { KRRefCountClass::SafeAddRef(m_pBlock); }
    ~BlockRef() { KRRefCountClass::SafeRelease(m_pBlock); }
    BlockRef(const BlockRef&) = delete;
    BlockRef& operator=(const BlockRef&) = delete;
    KRDataFEMElements* operator->() const { return m_pBlock; }
    KRDataFEMElements& operator*() const { return *m_pBlock; }
    KRDataFEMElements* get() const { return m_pBlock; }

private:
    KRDataFEMElements* m_pBlock;
};

} // namespace krtest
