// The edge order table is derived once, at library load, from the element
// type table instead of being stored as 49152 literal numbers: each entry
// lists the edges of its mask in ascending order, except where the mask is
// the cut of a tetrahedron, pyramid, pentahedron or hexahedron whose polygon
// must come out in boundary order. There the entry is the smallest
// (lexicographic) order of the edges in which consecutive edges, and the
// last and the first, share a face of every such element type. Those masks
// hold at most five edges, so trying the permutations in order is cheap.
//
// The polygon order is needed for a split of the corner nodes into two sides
// when:
//   - tetrahedron, pentahedron: both sides are connected along the edges;
//   - hexahedron: one side is a single corner, or the nodes of one face;
//   - pyramid: one side is a single corner.
// Other splits of the hexahedron and the pyramid may give several polygons
// or ones the caller orders itself.

#include "Foundation/KROElementEdgeHardTab.h"

#include "Foundation/KROFEMElement.h"
#include "zvlAssert.h"

#include <algorithm>
#include <array>

namespace {

const int kNumSlots = KR_ELEMENTEDGE_HARDTAB_NUMENTRIES * KR_ELEMENTEDGE_HARDTAB_NUMEDGES;

// Bit t of an entry: the order must run around the faces of cut type t.
const KRFEMElementType kCutTypes[] = {KRFEM_TETRAHEDRONS, KRFEM_PYRAMIDS, KRFEM_PENTAHEDRONS, KRFEM_HEXAHEDRONS};
const int kNumCutTypes = 4;

// Entries whose order no rule derives but which the stored table has always
// had; cut results depend on them, so they stay.
struct FixedEntry
{
    int iIndex;
    int iNumEdges;
    int aiEdges[4];
};
const FixedEntry kFixedEntries[] = {
    {51, 4, {0, 1, 5, 4}},
};

// Corner nodes, edges and faces of one cut type as bit masks.
struct CutType
{
    int iNumNodes = 0;
    int iNumEdges = 0;
    std::array<unsigned, 12> auEdgeNodes{};   // the two nodes of each edge
    std::array<unsigned, 12> auEdgeFaces{};   // the faces that hold each edge
    std::array<unsigned, 8> auNodeNeighbours{};
    std::array<unsigned, 6> auFaceNodes{};
    int iNumFaces = 0;
};

CutType DescribeCutType(KRFEMElementType eType)
{
    const KRFEMElementDescription& desc = KRFEM_ELEMENT_DESCRIPTIONS[eType];
    CutType cut;
    cut.iNumNodes = desc.ubNumPrimaryNodes;
    cut.iNumEdges = desc.ubNumEdges;
    cut.iNumFaces = desc.ubNumSurfaces;
    for (int f = 0; f < cut.iNumFaces; ++f)
        for (int k = 0; k < desc.pFirstOrderSurfaces[f].ubNumNodes; ++k)
            cut.auFaceNodes[f] |= 1u << desc.pFirstOrderSurfaces[f].aubNodes[k];
    for (int e = 0; e < cut.iNumEdges; ++e)
    {
        const unsigned a = desc.pEdges[e].aubNodes[0];
        const unsigned b = desc.pEdges[e].aubNodes[1];
        cut.auEdgeNodes[e] = (1u << a) | (1u << b);
        cut.auNodeNeighbours[a] |= 1u << b;
        cut.auNodeNeighbours[b] |= 1u << a;
        for (int f = 0; f < cut.iNumFaces; ++f)
            if ((cut.auFaceNodes[f] & cut.auEdgeNodes[e]) == cut.auEdgeNodes[e])
                cut.auEdgeFaces[e] |= 1u << f;
    }
    return cut;
}

bool IsConnected(const CutType& cut, unsigned uNodes)
{
    unsigned uReached = uNodes & (~uNodes + 1); // lowest node
    unsigned uFront = uReached;
    while (uFront)
    {
        unsigned uNext = 0;
        for (int n = 0; n < cut.iNumNodes; ++n)
            if (uFront & (1u << n))
                uNext |= cut.auNodeNeighbours[n];
        uFront = uNext & uNodes & ~uReached;
        uReached |= uFront;
    }
    return uReached == uNodes;
}

bool NeedsPolygonOrder(const CutType& cut, KRFEMElementType eType, unsigned uSide)
{
    const unsigned uAll = (1u << cut.iNumNodes) - 1;
    const unsigned uOther = uAll & ~uSide;
    const int iSideSize = __builtin_popcount(uSide);
    const bool bCorner = iSideSize == 1 || iSideSize == cut.iNumNodes - 1;
    switch (eType)
    {
    case KRFEM_TETRAHEDRONS:
    case KRFEM_PENTAHEDRONS:
        return IsConnected(cut, uSide) && IsConnected(cut, uOther);
    case KRFEM_PYRAMIDS:
        return bCorner;
    default:
        for (int f = 0; f < cut.iNumFaces; ++f)
            if (cut.auFaceNodes[f] == uSide || cut.auFaceNodes[f] == uOther)
                return true;
        return bCorner;
    }
}

bool RunsAroundFaces(const CutType& cut, const int* piEdges, int iNumEdges)
{
    for (int i = 0; i < iNumEdges; ++i)
        if (!(cut.auEdgeFaces[piEdges[i]] & cut.auEdgeFaces[piEdges[(i + 1) % iNumEdges]]))
            return false;
    return true;
}

void OrderAroundFaces(const std::array<CutType, kNumCutTypes>& aCuts, unsigned uTypes, int* piEdges, int iNumEdges)
{
    // piEdges comes in ascending, the lexicographically first permutation.
    do
    {
        bool bAll = true;
        for (int t = 0; t < kNumCutTypes && bAll; ++t)
            if (uTypes & (1u << t))
                bAll = RunsAroundFaces(aCuts[t], piEdges, iNumEdges);
        if (bAll)
            return;
    } while (std::next_permutation(piEdges, piEdges + iNumEdges));
    // Every cut type's polygon is a cycle of faces, so some order fits; should
    // the element table ever change so that none does, the entry stays ascending.
    ZVL_FAIL_MSG("no edge order runs around the faces of every cut element type");
    std::sort(piEdges, piEdges + iNumEdges);
}

const int* BuildHardTab()
{
    static int s_aiTable[kNumSlots];

    std::array<CutType, kNumCutTypes> aCuts;
    std::array<unsigned char, KR_ELEMENTEDGE_HARDTAB_NUMENTRIES> aubPolygonTypes{};
    for (int t = 0; t < kNumCutTypes; ++t)
    {
        const CutType& cut = aCuts[t] = DescribeCutType(kCutTypes[t]);
        // Each split once: the side that holds node 0.
        for (unsigned uSide = 1; uSide < (1u << cut.iNumNodes) - 1; uSide += 2)
        {
            if (!NeedsPolygonOrder(cut, kCutTypes[t], uSide))
                continue;
            unsigned uMask = 0;
            for (int e = 0; e < cut.iNumEdges; ++e)
                if (__builtin_popcount(cut.auEdgeNodes[e] & uSide) == 1)
                    uMask |= 1u << e;
            aubPolygonTypes[uMask] |= static_cast<unsigned char>(1u << t);
        }
    }

    for (int iMask = 0; iMask < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES; ++iMask)
    {
        int* piEntry = s_aiTable + iMask * KR_ELEMENTEDGE_HARDTAB_NUMEDGES;
        int iNumEdges = 0;
        for (int e = 0; e < KR_ELEMENTEDGE_HARDTAB_NUMEDGES; ++e)
            if (iMask & (1 << e))
                piEntry[iNumEdges++] = e;
        std::fill(piEntry + iNumEdges, piEntry + KR_ELEMENTEDGE_HARDTAB_NUMEDGES, -1);
        if (aubPolygonTypes[iMask] && iNumEdges > 3)
            OrderAroundFaces(aCuts, aubPolygonTypes[iMask], piEntry, iNumEdges);
    }

    for (const FixedEntry& fixed : kFixedEntries)
        std::copy(fixed.aiEdges, fixed.aiEdges + fixed.iNumEdges,
                  s_aiTable + fixed.iIndex * KR_ELEMENTEDGE_HARDTAB_NUMEDGES);
    return s_aiTable;
}

} // namespace

const int* KRElementEdgeHardTabEntry(int iHardTabIndex)
{
    // Built on first use, so a caller running during another unit's static
    // initialisation still finds it filled.
    static const int* const sg_piHardTab = BuildHardTab();

    ZVL_ASSERT_RETURN((iHardTabIndex >= 0) && (iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES), nullptr);
    return sg_piHardTab + iHardTabIndex * KR_ELEMENTEDGE_HARDTAB_NUMEDGES;
}

int KRLookupElementEdgeHardTab(int iHardTabIndex, int iEdge)
{
    ZVL_ASSERT_RETURN((iHardTabIndex >= 0) && (iHardTabIndex < KR_ELEMENTEDGE_HARDTAB_NUMENTRIES), -1);
    ZVL_ASSERT_RETURN((iEdge >= 0) && (iEdge < KR_ELEMENTEDGE_HARDTAB_NUMEDGES), -1);
    return KRElementEdgeHardTabEntry(iHardTabIndex)[iEdge];
}
