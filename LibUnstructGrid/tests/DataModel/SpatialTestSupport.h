#pragma once

// Node sets and element blocks with geometry for the point-location tests:
// jittered grids cut into elements of every volume type, mixed with shells,
// duplicated elements and element numbering that does not follow space.

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"

#include "../Foundation/EngineTestRandom.h"
#include "ElementBlockTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace krtest {

// A node set of the positions, its box computed.
inline void FillNodes(KRNodes* pNodes, const std::vector<KRVector>& positions)
{
    for (const KRVector& p : positions)
        pNodes->AddGrow(p);
    pNodes->ComputeBoundingBox();
}

// The corners of the unit cube in hexahedron order.
inline std::vector<KRVector> UnitCube()
{
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// Signed volume of a tetrahedron, positive when its table faces point out.
inline double TetVolume(const KRVector& a, const KRVector& b, const KRVector& c, const KRVector& d)
{
    return ((b - a) ^ (c - a)) * (d - a) / 6.0;
}

// A grid of cells over jittered nodes, each cell cut at random into a
// hexahedron, a polyhedron cube, six tetrahedra, two pentahedra, or left as a
// shell on its bottom face, or as a hole. Elements are then shuffled, and
// some are listed a second time further on (overlaps).
struct RandomMesh
{
    std::vector<KRVector> positions;
    std::vector<ElementSpec> elements;

    RandomMesh(Lcg* pRng, int nx, int ny, int nz, double fJitter)
    {
        const HexGrid grid{nx, ny, nz};
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                    positions.push_back(KRVector(i, j, k) + pRng->NextVector() * fJitter);
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    AddCell(pRng, grid.Cell(i, j, k));
        for (size_t e = elements.size(); e > 1; --e)
            std::swap(elements[e - 1], elements[static_cast<size_t>((pRng->Next() + 1.0) / 2.0 * e) % e]);
        const size_t n = elements.size();
        for (size_t e = 0; e < n; e += 7)
            elements.push_back(elements[e]);
    }

    void AddCell(Lcg* pRng, const std::vector<int>& c)
    {
        const int iKind = static_cast<int>((pRng->Next() + 1.0) * 3.5);
        switch (iKind)
        {
        case 0:
        case 1:
            elements.push_back({KRFEM_HEXAHEDRONS, c});
            break;
        case 2:
            elements.push_back({KRFEM_POLYHEDRONS, c});
            break;
        case 3:
        {
            static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                            {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
            for (const auto& t : kTets)
            {
                std::vector<int> tet = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
                if (TetVolume(positions[tet[0]], positions[tet[1]], positions[tet[2]], positions[tet[3]]) < 0)
                    std::swap(tet[1], tet[2]);
                elements.push_back({KRFEM_TETRAHEDRONS, tet});
            }
            break;
        }
        case 4:
            elements.push_back({KRFEM_PENTAHEDRONS, {c[0], c[1], c[2], c[4], c[5], c[6]}});
            elements.push_back({KRFEM_PENTAHEDRONS, {c[0], c[2], c[3], c[4], c[6], c[7]}});
            break;
        case 5:
            elements.push_back({KRFEM_QUADS, {c[0], c[1], c[2], c[3]}});
            break;
        default:
            break; // a hole
        }
    }

    KRDataFEMElements* MakeBlock() const { return MakeMixedBlock(elements); }
};

} // namespace krtest
