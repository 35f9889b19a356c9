// Topology of an element block: faces, edges, the running numbering of the
// faces of all elements, neighbours across faces, visibility and face sets.
//
// The neighbour information is computed in two parts. ComputeNeighbourInformation
// finds the outer surfaces at once (KRODataFEMElementsOuterFaces.cpp), which
// is all that showing a block needs; the neighbour table (four bytes per
// face) and the surface starts (four bytes per element) are built from the
// block the first time something asks for them, under the block's lock, and
// answer exactly as if built with the rest. A block of one table type
// answers its surface starts as products, without the start table.
//
// The table: every face of a volume element goes into a hash bucket chosen
// from its set of global nodes (whatever their order), so the two sides of a
// shared face always meet in one bucket, and faces are compared only within
// their bucket. The bucket is led by the face's smallest node index (times a
// spread of four, plus two bits of a mix of all its nodes): the bucket loop
// then runs in ascending smallest node, which in any mesh numbered by a
// mesher touches elements nearly in storage order, so the element data comes
// from cache instead of from random places in memory (the loop is bound by
// memory latency, not by comparisons). A plain sum of node indices, the
// classic key, also groups equal faces, but puts the faces of a regularly
// numbered grid into few crowded buckets and visits elements at random. With
// half as many buckets as faces a bucket holds a few faces, and the whole
// computation is linear in the number of faces. Face node lists are read in
// place from the type table or the polyhedron lists; no per-face objects.
//
// The buckets are built by a counting sort into flat arrays (bucket sizes,
// then each bucket's faces in ascending running index) rather than chained
// in a KRHash: a chain costs a 16-byte node per face and a pointer walk, the
// sorted arrays four bytes per face read in order. Walking a bucket from its
// end lists its faces newest first, exactly as a chain would, so the pairing
// (which for three or more coincident faces depends on that order) is the
// one ProcessBucket makes. A signature byte per face (from the mixed node
// sum) skips the node comparison of most faces that cannot be equal. The
// passes touch a few bytes per face; where page faults are expensive
// (virtual machines) the memory touched, not the comparisons, sets the time,
// so the scratch arrays are KRLargeBuffers and the neighbour entries hold
// each face's bucket while the buckets are sorted.
//
// HashSurface keeps the classic key, the sum of the face's node indices
// modulo the bucket count (in 64 bits, so it cannot overflow), for callers
// that bucket faces themselves. The pairing does not depend on the key: equal
// faces share a bucket under either, and within a bucket only the order of
// the equal faces among themselves (newest first) decides the pairs.
//
// Two faces are equal when they have the same node count and the same nodes
// counted with repetition, whatever their order and orientation. (Comparing
// only whether each node of one face occurs in the other would pair a
// collapsed face such as (1, 1, 5, 5) with an unrelated face (1, 5, 2, 4).)

#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KROFaceNodeKeys.h"
#include "DataModel/KRONeighbourTablesSlot.h"

#include "Foundation/KROFEMElementSurface.h"
#include "Foundation/KROHash.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROLargeBuffer.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFunctorRange.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlTimer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Room for the nodes of the largest face (a polyhedron face lists up to 255).
constexpr int kMaxTopologyFaceNodes = 256;

bool IsTopologyVolumeType(KRFEMElementType type)
{
    return KRFEMIsValidElementType(type) && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume;
}

bool IsTableType(KRFEMElementType type)
{
    return KRFEMIsValidElementType(type) && type != KRFEM_POLYHEDRONS;
}

// The bucket of a face: the sum of its global node indices modulo the
// bucket count. Equal faces give equal sums whatever their node order. The
// sum is taken in 64-bit unsigned arithmetic, where it cannot overflow for
// any face of up to 255 nodes, so the bucket always lies in 0 .. B - 1 (a
// forged negative index only moves a face to another bucket).
inline int SumBucket(const int* piNodes, const unsigned char* pubLocal, int iNumLocal, int iNumBuckets)
{
    uint64_t uiSum = 0;
    for (int i = 0; i < iNumLocal; ++i)
        uiSum += static_cast<uint64_t>(static_cast<uint32_t>(piNodes[pubLocal[i]]));
    return static_cast<int>(uiSum % static_cast<uint64_t>(iNumBuckets));
}

// Order-independent bucket of a face: its smallest node (as unsigned, so
// forged negative indices stay in range) spread by four, plus two bits of
// the sum of its mixed node indices, modulo the bucket count. The high half
// of that sum, when asked for, is the face's signature: equal faces have
// equal signatures, so faces of differing signatures need no comparison.
inline int FaceBucket(const int* piNodes, const unsigned char* pubLocal, int iNumLocal, int iNumBuckets,
                      uint32_t* puiSignature = nullptr)
{
    uint64_t uiMix = 0;
    uint32_t uiMin = UINT32_MAX;
    for (int i = 0; i < iNumLocal; ++i)
    {
        const int iNode = piNodes[pubLocal[i]];
        uiMix += KRFaceNodeKeys::MixNode(iNode);
        uiMin = std::min(uiMin, static_cast<uint32_t>(iNode));
    }
    if (puiSignature)
        *puiSignature = static_cast<uint32_t>(uiMix >> 32);
    return static_cast<int>((static_cast<uint64_t>(uiMin) * 4 + (uiMix & 3)) % static_cast<uint64_t>(iNumBuckets));
}

zvl::Logger* UnstructLogger()
{
    return zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
}

long long ClampToInt(long long iValue)
{
    return std::min<long long>(std::max<long long>(iValue, 0), INT_MAX);
}

} // namespace

// ---------------------------------------------------------------------------
// Quiet face access shared by every loop

int KRDataFEMElements::SurfaceGlobalNodes(int iIndex, int iSurface, bool bFirstOrder, int* piNodes) const
{
    int iStart = 0;
    int iNumElementNodes = 0;
    if (!ElementRange(iIndex, &iStart, &iNumElementNodes))
        return -1;
    const unsigned char* pubLocal = nullptr;
    const int iNumNodes =
            SurfaceLocalNodes(iIndex, TypeAt(iIndex), iSurface, bFirstOrder, iNumElementNodes, &pubLocal);
    const int* piElementNodes = m_aiElementNodes.GetDataPtr() + iStart;
    for (int i = 0; i < iNumNodes; ++i)
        piNodes[i] = piElementNodes[pubLocal[i]];
    return iNumNodes;
}

int KRDataFEMElements::PolyhedronSurfaceLocalNodes(int iIndex, int iSurface, int iNumElementNodes,
                                                   const unsigned char** ppubLocalNodes) const
{
    int iLocalStart = 0;
    int iNumNodes = 0;
    if (!PolyhedronFace(PolyhedronOf(iIndex), iSurface, &iLocalStart, &iNumNodes))
        return -1;
    const unsigned char* pubLocal = m_polyhedronFaceLocalNodes.data() + iLocalStart;
    for (int i = 0; i < iNumNodes; ++i)
        if (pubLocal[i] >= iNumElementNodes)
            return -1;
    *ppubLocalNodes = pubLocal;
    return iNumNodes;
}

// ---------------------------------------------------------------------------
// Counts

int KRDataFEMElements::GetNumElementSurfaces(int iElementIndex, KRFEMElementType type) const
{
    if (type != KRFEM_POLYHEDRONS)
        return KRFEMGetNumElementSurfaces(type);
    ZVL_ASSERT(iElementIndex >= 0 && iElementIndex <= static_cast<KRint>(m_elementPolyhedronIndexArray.size()));
    // The index array is read only inside it (the check above lets its end
    // through).
    const int iPolyIdx = (iElementIndex >= 0 && static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size())
                                 ? m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)]
                                 : -1;
    ZVL_ASSERT_RETURN(iPolyIdx >= 0, 0);
    ZVL_ASSERT_RETURN(iPolyIdx < GetNumPolyhedrons(), 0);
    return m_polyhedronFaceCounts[static_cast<size_t>(iPolyIdx)];
}

namespace {

// A count summed over a block: per element with per-element types, over the
// polyhedron lists with the single type polyhedron, else one element's count
// times the element count (countOf(0) answers for the single type).
template <class CountOf>
int BlockTotal(int iNumElements, bool bPerElementTypes, KRFEMElementType singleType,
               const std::vector<unsigned char>& polyhedronCounts, CountOf countOf)
{
    long long iTotal = 0;
    if (bPerElementTypes)
    {
        for (int e = 0; e < iNumElements; ++e)
            iTotal += countOf(e);
    }
    else if (singleType == KRFEM_POLYHEDRONS)
    {
        for (unsigned char ubCount : polyhedronCounts)
            iTotal += ubCount;
    }
    else
    {
        iTotal = static_cast<long long>(countOf(0)) * iNumElements;
    }
    return static_cast<int>(ClampToInt(iTotal));
}

} // namespace

int KRDataFEMElements::GetNumElementSurfaces(int iElementIndex) const
{
    if (iElementIndex >= 0)
    {
        ZVL_ASSERT_RETURN(iElementIndex < GetNumElements(), 0);
        return GetNumElementSurfaces(iElementIndex, TypeAt(iElementIndex));
    }
    return BlockTotal(GetNumElements(), m_pElementTypes != nullptr, m_singleElementType, m_polyhedronFaceCounts,
                      [this](int e) { return SurfaceCount(e, TypeAt(e)); });
}

int KRDataFEMElements::GetNumElementEdges(int iElementIndex, KRFEMElementType type) const
{
    if (type != KRFEM_POLYHEDRONS)
        return KRFEMGetNumElementEdges(type);
    const int iPolyIdx = (iElementIndex >= 0 && static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size())
                                 ? m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)]
                                 : -1;
    ZVL_ASSERT_RETURN(iPolyIdx >= 0, 0);
    ZVL_ASSERT_RETURN(static_cast<size_t>(iPolyIdx) < m_polyhedronEdgeCounts.size(), 0);
    return m_polyhedronEdgeCounts[static_cast<size_t>(iPolyIdx)];
}

int KRDataFEMElements::GetNumElementEdges(int iElementIndex) const
{
    if (iElementIndex >= 0)
    {
        ZVL_ASSERT_RETURN(iElementIndex < GetNumElements(), 0);
        return GetNumElementEdges(iElementIndex, TypeAt(iElementIndex));
    }
    auto edgeCount = [this](int e) -> int {
        const KRFEMElementType type = TypeAt(e);
        if (type == KRFEM_POLYHEDRONS)
        {
            const int iPoly = PolyhedronOf(e);
            return (iPoly >= 0 && static_cast<size_t>(iPoly) < m_polyhedronEdgeCounts.size())
                           ? m_polyhedronEdgeCounts[static_cast<size_t>(iPoly)]
                           : 0;
        }
        return KRFEMIsValidElementType(type) ? KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges : 0;
    };
    return BlockTotal(GetNumElements(), m_pElementTypes != nullptr, m_singleElementType, m_polyhedronEdgeCounts,
                      edgeCount);
}

// ---------------------------------------------------------------------------
// Surfaces, triangles and edges of one element

bool KRDataFEMElements::GetElementSurface(int iElementIndex, unsigned char ubSurface, KRIntArray* paiConnects) const
{
    ZVL_ASSERT_RETURN(paiConnects, false);
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), false);
    if (ubSurface == 255)
        return false;
    int aiNodes[kMaxTopologyFaceNodes];
    const int iNumNodes = SurfaceGlobalNodes(iElementIndex, ubSurface, false, aiNodes);
    ZVL_ASSERT_RETURN(iNumNodes >= 0, false);
    if (iNumNodes == 0)
    {
        paiConnects->Free();
        return true;
    }
    paiConnects->Alloc(iNumNodes, -1, true);
    for (int i = 0; i < iNumNodes; ++i)
        paiConnects->Set(i, aiNodes[i]);
    return true;
}

bool KRDataFEMElements::GetElementSurface(int elementIndex, unsigned char surfaceIndex, int* connectArr,
                                          int connectArrSize, int* numConnects, bool firstOrder) const
{
    ZVL_ASSERT_RETURN(connectArr && numConnects, false);
    ZVL_ASSERT_RETURN((elementIndex >= 0) && (elementIndex < GetNumElements()), false);
    if (surfaceIndex == 255)
        return false;
    int aiNodes[kMaxTopologyFaceNodes];
    const int iNumNodes = SurfaceGlobalNodes(elementIndex, surfaceIndex, firstOrder, aiNodes);
    ZVL_ASSERT_RETURN(iNumNodes >= 0, false);
    *numConnects = iNumNodes;
    ZVL_ASSERT_RETURN(*numConnects < connectArrSize, false);
    std::copy(aiNodes, aiNodes + iNumNodes, connectArr);
    return true;
}

KRIntArray* KRDataFEMElements::GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface) const
{
    // A face of n nodes has at most n triangles in the table or the fan.
    int aiTriangles[3 * kMaxTopologyFaceNodes];
    int iNumIndices = 0;
    KRIntArray* paiTriangles = new KRIntArray;
    if (GetElementSurfaceTriangles(iElementIndex, ubSurface, aiTriangles, 3 * kMaxTopologyFaceNodes, &iNumIndices) &&
        iNumIndices > 0)
        paiTriangles->AddGrow(aiTriangles, iNumIndices);
    return paiTriangles;
}

bool KRDataFEMElements::GetElementSurfaceTriangles(int elementIndex, unsigned char surfaceIndex,
                                                   int* surfaceTriangleIndices, int surfaceTriangleIndicesSize,
                                                   int* numIndices) const
{
    ZVL_ASSERT_RETURN(surfaceTriangleIndices && numIndices, false);
    *numIndices = 0;
    ZVL_ASSERT_RETURN((elementIndex >= 0) && (elementIndex < GetNumElements()), false);
    int iStart = 0;
    int iNumElementNodes = 0;
    if (!ElementRange(elementIndex, &iStart, &iNumElementNodes))
        return false;
    const int* piNodes = m_aiElementNodes.GetDataPtr() + iStart;
    const KRFEMElementType type = TypeAt(elementIndex);
    if (type == KRFEM_POLYHEDRONS)
    {
        const unsigned char* pubLocal = nullptr;
        const int iNumNodes = SurfaceLocalNodes(elementIndex, type, surfaceIndex, false, iNumElementNodes, &pubLocal);
        for (int j = 0; j + 2 < iNumNodes; ++j)
        {
            ZVL_ASSERT_RETURN(surfaceTriangleIndicesSize > (*numIndices) + 2, false);
            surfaceTriangleIndices[(*numIndices)++] = piNodes[pubLocal[0]];
            surfaceTriangleIndices[(*numIndices)++] = piNodes[pubLocal[j + 1]];
            surfaceTriangleIndices[(*numIndices)++] = piNodes[pubLocal[j + 2]];
        }
        return true;
    }
    if (!IsTableType(type) || iNumElementNodes < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes)
        return false;
    const KRFEMElementDescription& description = KRFEM_ELEMENT_DESCRIPTIONS[type];
    for (int k = 0; k < description.ubNumPolygons; ++k)
    {
        const KRFEMElementPolygon* elementPoly = &description.pPolygons[k];
        if (elementPoly->ubSurface != surfaceIndex)
            continue;
        ZVL_ASSERT(elementPoly->ubNumNodes == 3);
        if (elementPoly->ubNumNodes != 3)
            continue;
        ZVL_ASSERT_RETURN(surfaceTriangleIndicesSize > (*numIndices) + 2, false);
        for (int i = 0; i < 3; ++i)
            surfaceTriangleIndices[(*numIndices)++] = piNodes[elementPoly->aubNodes[i]];
    }
    return true;
}

bool KRDataFEMElements::GetElementEdge(int iElementIndex, unsigned char ubEdge, unsigned char* pubNodeA,
                                       unsigned char* pubNodeB) const
{
    ZVL_ASSERT_RETURN(pubNodeA && pubNodeB, false);
    *pubNodeA = 0;
    *pubNodeB = 0;
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), false);
    const KRFEMElementType type = TypeAt(iElementIndex);
    if (type != KRFEM_POLYHEDRONS)
    {
        const KRFEMElementEdge* pEdge = KRFEMGetElementEdge(type, ubEdge);
        if (!pEdge)
            return false;
        *pubNodeA = pEdge->aubNodes[0];
        *pubNodeB = pEdge->aubNodes[1];
        return true;
    }
    const int iPoly = PolyhedronOf(iElementIndex);
    ZVL_ASSERT_RETURN(iPoly >= 0, false);
    const size_t p = static_cast<size_t>(iPoly);
    ZVL_ASSERT_RETURN(p < m_polyhedronEdgeCounts.size() && ubEdge < m_polyhedronEdgeCounts[p], false);
    const long long iPos = (p < m_polyhedronEdgeLocalNodesStart.size() ? m_polyhedronEdgeLocalNodesStart[p] : -1) +
                           2LL * ubEdge;
    int iStart = 0;
    int iNumNodes = 0;
    if (iPos < 0 || iPos + 1 >= static_cast<long long>(m_polyhedronEdgeLocalNodes.size()) ||
        !ElementRange(iElementIndex, &iStart, &iNumNodes))
        return false;
    const unsigned char ubA = m_polyhedronEdgeLocalNodes[static_cast<size_t>(iPos)];
    const unsigned char ubB = m_polyhedronEdgeLocalNodes[static_cast<size_t>(iPos) + 1];
    if (ubA >= iNumNodes || ubB >= iNumNodes)
        return false;
    *pubNodeA = ubA;
    *pubNodeB = ubB;
    return true;
}

KRIntArray* KRDataFEMElements::GetElementEdges(int iElementIndex) const
{
    KRIntArray* paiEdges = new KRIntArray;
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), paiEdges);
    int iStart = 0;
    int iNumNodes = 0;
    if (!ElementRange(iElementIndex, &iStart, &iNumNodes))
        return paiEdges;
    const int* piNodes = m_aiElementNodes.GetDataPtr() + iStart;
    const int iNumEdges = GetNumElementEdges(iElementIndex, TypeAt(iElementIndex));
    for (int k = 0; k < iNumEdges && k < 256; ++k)
    {
        unsigned char ubA = 0;
        unsigned char ubB = 0;
        if (GetElementEdge(iElementIndex, static_cast<unsigned char>(k), &ubA, &ubB) && ubA < iNumNodes &&
            ubB < iNumNodes)
        {
            paiEdges->AddGrow(piNodes[ubA]);
            paiEdges->AddGrow(piNodes[ubB]);
        }
    }
    return paiEdges;
}

int KRDataFEMElements::AddTrianglesFromPolyhedronSurface(std::vector<unsigned int>* pTrianglesIndices,
                                                         const int* piNodeIndices, int iElementIndex, int iSurf) const
{
    ZVL_ASSERT_RETURN(piNodeIndices, 0);
    ZVL_ASSERT_RETURN(iSurf >= 0, 0);
    ZVL_ASSERT_RETURN(pTrianglesIndices, 0);
    int iStart = 0;
    int iNumElementNodes = 0;
    if (!ElementRange(iElementIndex, &iStart, &iNumElementNodes))
        return 0;
    const unsigned char* pubLocal = nullptr;
    const int iNumNodes = SurfaceLocalNodes(iElementIndex, KRFEM_POLYHEDRONS, iSurf, false, iNumElementNodes, &pubLocal);
    int iNumTriangles = 0;
    for (int j = 0; j + 2 < iNumNodes; ++j, ++iNumTriangles)
    {
        pTrianglesIndices->push_back(static_cast<unsigned int>(piNodeIndices[pubLocal[0]]));
        pTrianglesIndices->push_back(static_cast<unsigned int>(piNodeIndices[pubLocal[j + 1]]));
        pTrianglesIndices->push_back(static_cast<unsigned int>(piNodeIndices[pubLocal[j + 2]]));
    }
    return iNumTriangles;
}

// ---------------------------------------------------------------------------
// Running surface numbering

int KRDataFEMElements::GetElementSurfaceStart(int iElementIndex) const
{
    if (m_bNoVolumeElements)
        return iElementIndex;
    if (!m_bNeighbourInformation)
        return -1;
    // One table type: the start is the product the table would hold, so the
    // table need not be built.
    const int iNumElements = GetNumElements();
    if (!m_pElementTypes && IsTableType(m_singleElementType))
    {
        const long long iCount = SurfaceCount(0, m_singleElementType);
        const long long iTotal = iCount * iNumElements;
        if (iTotal > 0 && iTotal < INT_MAX)
        {
            ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < iNumElements, -1);
            return static_cast<int>(iCount * iElementIndex);
        }
    }
    const KRIntArray* paiStarts = SurfaceStartTable();
    ZVL_ASSERT_RETURN(paiStarts && iElementIndex >= 0 && iElementIndex < paiStarts->GetNumItems(), -1);
    return paiStarts->Get(iElementIndex);
}

void KRDataFEMElements::GetElementAndSurfaceFromElementSurfaceIndex(int iElementSurfaceIndex, int* piElementIndex,
                                                                    unsigned char* pubSurface) const
{
    ZVL_ASSERT_RETURN(piElementIndex && pubSurface, );
    *piElementIndex = -1;
    *pubSurface = 255;
    if (iElementSurfaceIndex < 0)
        return;
    const int iNumElements = GetNumElements();
    if (!m_pElementTypes && m_singleElementType != KRFEM_POLYHEDRONS)
    {
        const int iNumSurfaces = SurfaceCount(0, m_singleElementType);
        if (iNumSurfaces == 0 || iElementSurfaceIndex >= static_cast<long long>(iNumSurfaces) * iNumElements)
            return;
        *piElementIndex = iElementSurfaceIndex / iNumSurfaces;
        *pubSurface = static_cast<unsigned char>(iElementSurfaceIndex % iNumSurfaces);
        return;
    }
    long long iRunStart = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iNumSurfaces = SurfaceCount(e, TypeAt(e));
        if (iElementSurfaceIndex < iRunStart + iNumSurfaces)
        {
            *piElementIndex = e;
            *pubSurface = static_cast<unsigned char>(iElementSurfaceIndex - iRunStart);
            return;
        }
        iRunStart += iNumSurfaces;
    }
}

int KRDataFEMElements::GetNumElementSurfaceNodes(int iElementIndex) const
{
    const size_t uiNumLocal = m_polyhedronFaceLocalNodes.size();
    if (iElementIndex >= 0)
    {
        ZVL_ASSERT_RETURN(iElementIndex < GetNumElements(), 0);
        const KRFEMElementType type = TypeAt(iElementIndex);
        if (type != KRFEM_POLYHEDRONS)
            return KRFEMGetNumElementConnects(type);
        const int iPoly = PolyhedronOf(iElementIndex);
        ZVL_ASSERT_RETURN(iPoly >= 0, 0);
        const size_t p = static_cast<size_t>(iPoly);
        const std::vector<int>& starts = m_polyhedronFaceLocalNodesStart;
        if (p >= starts.size())
            return 0;
        const long long iBegin = starts[p];
        const long long iEnd = p + 1 < starts.size() ? starts[p + 1] : static_cast<long long>(uiNumLocal);
        return static_cast<int>(ClampToInt(iEnd - iBegin));
    }
    const int iNumElements = GetNumElements();
    long long iTotal = 0;
    if (m_pElementTypes)
    {
        for (int e = 0; e < iNumElements; ++e)
        {
            const KRFEMElementType type = TypeAt(e);
            if (IsTableType(type))
                iTotal += KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumConnects;
        }
        iTotal += static_cast<long long>(uiNumLocal);
    }
    else if (m_singleElementType == KRFEM_POLYHEDRONS)
    {
        iTotal = static_cast<long long>(uiNumLocal);
    }
    else if (IsTableType(m_singleElementType))
    {
        iTotal = static_cast<long long>(KRFEM_ELEMENT_DESCRIPTIONS[m_singleElementType].ubNumConnects) * iNumElements;
    }
    return static_cast<int>(ClampToInt(iTotal));
}

namespace {

// Node counts of the faces of one element: the full table surfaces, or the
// polyhedron's faces read at its first face in the face node-count list
// (0 for a face outside the list).
struct FaceNodeCounts
{
    KRFEMElementType type;
    const std::vector<unsigned char>* pPolyhedronCounts;
    long long iFirstFace;

    int operator[](int s) const
    {
        if (type != KRFEM_POLYHEDRONS)
            return IsTableType(type) && s < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces
                           ? KRFEM_ELEMENT_DESCRIPTIONS[type].pSurfaces[s].ubNumNodes
                           : 0;
        const long long iFace = iFirstFace + s;
        return (iFirstFace >= 0 && iFace < static_cast<long long>(pPolyhedronCounts->size()))
                       ? (*pPolyhedronCounts)[static_cast<size_t>(iFace)]
                       : 0;
    }
};

FaceNodeCounts FaceNodeCountsOf(const KRDataFEMElements& block, int e, KRFEMElementType type)
{
    long long iFirstFace = -1;
    if (type == KRFEM_POLYHEDRONS)
    {
        const int iPoly = block.GetPolyhedronIndexFromElementIndex(e);
        const std::vector<int>& firstFaces = block.GetPolyhedronFaceNodeCountsStart();
        if (iPoly >= 0 && iPoly < block.GetNumPolyhedrons() && static_cast<size_t>(iPoly) < firstFaces.size())
            iFirstFace = firstFaces[static_cast<size_t>(iPoly)];
    }
    return FaceNodeCounts{type, &block.GetPolyhedronFaceNodeCounts(), iFirstFace};
}

} // namespace

int KRDataFEMElements::GetElementSurfaceNodeStart(int iElementIndex, unsigned char ubSurface) const
{
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), -1);
    const KRFEMElementType elementType = TypeAt(iElementIndex);
    ZVL_ASSERT_RETURN(ubSurface < SurfaceCount(iElementIndex, elementType), -1);
    long long iPos = 0;
    if (!m_pElementTypes && IsTableType(m_singleElementType))
    {
        // One type: every element before contributes the same count.
        iPos = static_cast<long long>(KRFEM_ELEMENT_DESCRIPTIONS[m_singleElementType].ubNumSurfaceNodes) * iElementIndex;
        for (int s = 0; s < ubSurface; ++s)
            iPos += KRFEM_ELEMENT_DESCRIPTIONS[m_singleElementType].pSurfaces[s].ubNumNodes;
        return static_cast<int>(ClampToInt(iPos));
    }
    for (int e = 0; e < iElementIndex; ++e)
    {
        const KRFEMElementType type = TypeAt(e);
        if (IsTableType(type))
        {
            iPos += KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaceNodes;
            continue;
        }
        const FaceNodeCounts counts = FaceNodeCountsOf(*this, e, type);
        const int iNumSurfaces = SurfaceCount(e, type);
        for (int s = 0; s < iNumSurfaces; ++s)
            iPos += counts[s];
    }
    const FaceNodeCounts counts = FaceNodeCountsOf(*this, iElementIndex, elementType);
    for (int s = 0; s < ubSurface; ++s)
        iPos += counts[s];
    return static_cast<int>(ClampToInt(iPos));
}

void KRDataFEMElements::ComputeElementSurfaceNodeStartArray(KRIntArray* paiElementSurfaceNodeStart) const
{
    ZVL_ASSERT_RETURN(paiElementSurfaceNodeStart, );
    const int iNumElements = GetNumElements();
    if (iNumElements == 0 || GetNumElementSurfaceNodes(-1) <= 0)
        return;
    const int iNumSurfaces = GetNumElementSurfaces(-1);
    if (iNumSurfaces <= 0)
    {
        paiElementSurfaceNodeStart->Free();
        return;
    }
    paiElementSurfaceNodeStart->Alloc(iNumSurfaces, -1, true);
    // One running sum over the faces of all elements in running order.
    int* piStarts = paiElementSurfaceNodeStart->GetDataPtr();
    long long iPos = 0;
    int iSurfaceIndex = 0;
    for (int e = 0; e < iNumElements && iSurfaceIndex < iNumSurfaces; ++e)
    {
        const KRFEMElementType type = TypeAt(e);
        const FaceNodeCounts counts = FaceNodeCountsOf(*this, e, type);
        const int iCount = SurfaceCount(e, type);
        for (int s = 0; s < iCount && iSurfaceIndex < iNumSurfaces; ++s)
        {
            piStarts[iSurfaceIndex++] = static_cast<int>(ClampToInt(iPos));
            iPos += counts[s];
        }
    }
}

// ---------------------------------------------------------------------------
// Neighbours

void KRDataFEMElements::DeleteNeighbourInformation()
{
    // Changes of the block are not made while it is read, so no lock.
    delete m_paiNeighbours;
    m_paiNeighbours = nullptr;
    delete m_paiElementSurfaceStart;
    m_paiElementSurfaceStart = nullptr;
    if (m_pNeighbourTables)
    {
        m_pNeighbourTables->bSurfaceStarts.store(false, std::memory_order_relaxed);
        m_pNeighbourTables->bNeighbours.store(false, std::memory_order_relaxed);
    }
    m_bNeighbourInformation = false;
    m_bNoVolumeElements = false;
    std::vector<int>().swap(m_outerSurfaceElements);
    std::vector<unsigned char>().swap(m_outerSurfaceIndices);
}

int KRDataFEMElements::HashSurface(int iElementIndex, unsigned char ubSurface, int iNumBuckets) const
{
    ZVL_ASSERT_RETURN(iNumBuckets > 0, 0);
    int iStart = 0;
    int iNumElementNodes = 0;
    if (!ElementRange(iElementIndex, &iStart, &iNumElementNodes))
        return 0;
    const unsigned char* pubLocal = nullptr;
    const int iNumNodes =
            SurfaceLocalNodes(iElementIndex, TypeAt(iElementIndex), ubSurface, false, iNumElementNodes, &pubLocal);
    if (iNumNodes <= 0)
        return 0;
    return SumBucket(m_aiElementNodes.GetDataPtr() + iStart, pubLocal, iNumNodes, iNumBuckets);
}

bool KRDataFEMElements::SurfacesEqual(int iElement1, int iSurface1, int iElement2, int iSurface2) const
{
    int aiNodes1[kMaxTopologyFaceNodes];
    int aiNodes2[kMaxTopologyFaceNodes];
    const unsigned char* pSurface1 = nullptr;
    const unsigned char* pSurface2 = nullptr;
    int iStart1 = 0;
    int iStart2 = 0;
    int iNumElementNodes1 = 0;
    int iNumElementNodes2 = 0;
    int iNum1 = -1;
    int iNum2 = -1;
    if (ElementRange(iElement1, &iStart1, &iNumElementNodes1))
        iNum1 = SurfaceLocalNodes(iElement1, TypeAt(iElement1), iSurface1, false, iNumElementNodes1, &pSurface1);
    if (ElementRange(iElement2, &iStart2, &iNumElementNodes2))
        iNum2 = SurfaceLocalNodes(iElement2, TypeAt(iElement2), iSurface2, false, iNumElementNodes2, &pSurface2);
    ZVL_ASSERT_RETURN(pSurface1, false);
    ZVL_ASSERT_RETURN(pSurface2, false);
    if (iNum1 != iNum2)
        return false;
    KRFaceNodeKeys::SortedFaceNodes(m_aiElementNodes.GetDataPtr() + iStart1, pSurface1, iNum1, aiNodes1);
    KRFaceNodeKeys::SortedFaceNodes(m_aiElementNodes.GetDataPtr() + iStart2, pSurface2, iNum2, aiNodes2);
    return std::equal(aiNodes1, aiNodes1 + iNum1, aiNodes2);
}

namespace {

// A hash chain as a bucket cursor: newest surface first. It carries no
// signatures, so every pair of surfaces is compared.
class ChainCursor
{
public:
    explicit ChainCursor(const KRHashElement* pElement) : m_pElement(pElement) {}
    bool Valid() const { return m_pElement != nullptr; }
    int Value() const { return m_pElement->iValue; }
    uint32_t Signature() const { return 0; }
    ChainCursor Next() const { return ChainCursor(m_pElement->pNext); }

private:
    const KRHashElement* m_pElement;
};

// One bucket of the bucket-sorted surfaces: its running surface indices in
// ascending order, walked from the last so that the newest comes first, as
// in a hash chain. Each surface carries its signature.
class SortedCursor
{
public:
    SortedCursor(const int* piSurfaces, const unsigned char* pubSignatures, int iPos)
        : m_piSurfaces(piSurfaces), m_pubSignatures(pubSignatures), m_iPos(iPos)
    {
    }
    bool Valid() const { return m_iPos >= 0; }
    int Value() const { return m_piSurfaces[m_iPos]; }
    uint32_t Signature() const { return m_pubSignatures[m_piSurfaces[m_iPos]]; }
    SortedCursor Next() const { return SortedCursor(m_piSurfaces, m_pubSignatures, m_iPos - 1); }

private:
    const int* m_piSurfaces;
    const unsigned char* m_pubSignatures;
    int m_iPos;
};

} // namespace

template <class BucketCursor>
void KRDataFEMElements::PairBucketSurfaces(BucketCursor first, int* piNeighbours, int iNumEntries,
                                           const int* piSurfaceStart) const
{
    if (!first.Valid() || !piNeighbours || !piSurfaceStart)
        return;
    auto validEntry = [iNumEntries](int r) { return r >= 0 && r < iNumEntries; };

    if (!first.Next().Valid())
    {
        if (validEntry(first.Value()))
            piNeighbours[first.Value()] = -1;
        return;
    }

    // The surface of a bucket entry: its element (decoded from the entry,
    // which holds -(element + 2) until the surface is paired) and its sorted
    // global nodes.
    struct Face
    {
        int iElement = -1;
        int iSurface = -1;
        int iNumNodes = -1;
        int aiNodes[kMaxTopologyFaceNodes];
    };
    auto decode = [&](int r, Face& face) -> bool {
        const int iElement1 = -piNeighbours[r] - 2;
        ZVL_ASSERT_RETURN((iElement1 >= 0) && (iElement1 < GetNumElements()), false);
        const int iSurface1 = r - piSurfaceStart[iElement1];
        ZVL_ASSERT_RETURN(iSurface1 >= 0 && iSurface1 < SurfaceCount(iElement1, TypeAt(iElement1)), false);
        int iStart = 0;
        int iNumElementNodes = 0;
        const unsigned char* pubLocal = nullptr;
        face.iElement = iElement1;
        face.iSurface = iSurface1;
        face.iNumNodes = ElementRange(iElement1, &iStart, &iNumElementNodes)
                                 ? SurfaceLocalNodes(iElement1, TypeAt(iElement1), iSurface1, false, iNumElementNodes,
                                                     &pubLocal)
                                 : -1;
        if (face.iNumNodes < 0)
            return false;
        KRFaceNodeKeys::SortedFaceNodes(m_aiElementNodes.GetDataPtr() + iStart, pubLocal, face.iNumNodes, face.aiNodes);
        return true;
    };

    // Equal surfaces have equal signatures, so a differing signature skips
    // the comparison without changing its outcome; p is decoded when a first
    // candidate needs it.
    Face faceP;
    Face faceQ;
    for (BucketCursor p = first; p.Valid(); p = p.Next())
    {
        const int rp = p.Value();
        if (!validEntry(rp) || piNeighbours[rp] >= -1)
            continue;
        const uint32_t uiSignatureP = p.Signature();
        bool bDecodedP = false;
        for (BucketCursor q = p.Next(); q.Valid(); q = q.Next())
        {
            const int rq = q.Value();
            if (!validEntry(rq) || piNeighbours[rq] >= -1 || piNeighbours[rp] == piNeighbours[rq] ||
                q.Signature() != uiSignatureP)
                continue;
            if (!bDecodedP)
            {
                if (!decode(rp, faceP))
                    break;
                bDecodedP = true;
            }
            if (!decode(rq, faceQ))
                continue;
            if (faceP.iNumNodes == faceQ.iNumNodes &&
                std::equal(faceP.aiNodes, faceP.aiNodes + faceP.iNumNodes, faceQ.aiNodes))
            {
                piNeighbours[rp] = faceQ.iElement;
                piNeighbours[rq] = faceP.iElement;
            }
        }
    }
}

void KRDataFEMElements::ProcessBucket(const KRHashElement* pFirst)
{
    // Pairs into the tables when they are built (a caller that buckets the
    // faces itself builds them first).
    if (!m_pNeighbourTables->bNeighbours.load(std::memory_order_acquire) || !m_paiNeighbours ||
        !m_paiElementSurfaceStart)
        return;
    PairBucketSurfaces(ChainCursor(pFirst), m_paiNeighbours->GetDataPtr(), m_paiNeighbours->GetNumItems(),
                       m_paiElementSurfaceStart->GetDataPtr());
}

void KRProcessHashBucketsFunctor::operator()(const zvl::FunctorRange<int>& range) const
{
    for (int iBucket = range.begin(); iBucket < range.end(); ++iBucket)
        if (const KRHashElement* pFirst = m_hash.GetBucket(iBucket))
            m_elements.ProcessBucket(pFirst);
}

int KRDataFEMElements::RunningSurfaceTotal() const
{
    const int iNumElements = GetNumElements();
    long long iTotal = 0;
    for (int e = 0; e < iNumElements; ++e)
        iTotal += SurfaceCount(e, TypeAt(e));
    return iTotal > 0 && iTotal < INT_MAX ? static_cast<int>(iTotal) : 0;
}

void KRDataFEMElements::ComputeNeighbourInformation()
{
    zvl::Timer timer;
    if (IsNeighbourInformationComputed())
        return;
    if (!HasVolumeElements())
    {
        m_bNoVolumeElements = true;
        return;
    }
    m_bNeighbourInformation = true;

    // The per-element counts decide the numbering, so the total is taken
    // from them (a forged polyhedron list can make the block's total differ).
    long long iTotal = 0;
    for (int e = 0; e < GetNumElements(); ++e)
        iTotal += SurfaceCount(e, TypeAt(e));
    if (iTotal <= 0)
        return;
    ZVL_ASSERT_RETURN(iTotal < INT_MAX, );

    const bool bElementNodesMatchTypes = FindOuterSurfaces();

    zvl::Logger* pLogger = UnstructLogger();
    if (pLogger && pLogger->isDebugEnabled())
        pLogger->debug(zvl::String("ComputeNeighbourInformation(): time used: %2").arg(timer.elapsedTime()),
                       ZVL_CODE_LOCATION);
    // Reported last, so the information is complete whatever the action.
    ZVL_ASSERT(bElementNodesMatchTypes);
}

const KRIntArray* KRDataFEMElements::GetNeighbours() const
{
    return NeighbourTable();
}

const KRIntArray* KRDataFEMElements::GetElementSurfaceStarts() const
{
    return SurfaceStartTable();
}

const KRIntArray* KRDataFEMElements::SurfaceStartTable() const
{
    if (!m_bNeighbourInformation)
        return nullptr;
    KRNeighbourTablesSlot& slot = *m_pNeighbourTables;
    if (!slot.bSurfaceStarts.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        if (!slot.bSurfaceStarts.load(std::memory_order_relaxed))
        {
            BuildSurfaceStartTable();
            slot.bSurfaceStarts.store(true, std::memory_order_release);
        }
    }
    return m_paiElementSurfaceStart;
}

const KRIntArray* KRDataFEMElements::NeighbourTable() const
{
    if (!m_bNeighbourInformation)
        return nullptr;
    KRNeighbourTablesSlot& slot = *m_pNeighbourTables;
    if (!slot.bNeighbours.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        if (!slot.bNeighbours.load(std::memory_order_relaxed))
        {
            if (!slot.bSurfaceStarts.load(std::memory_order_relaxed))
            {
                BuildSurfaceStartTable();
                slot.bSurfaceStarts.store(true, std::memory_order_release);
            }
            BuildNeighbourTable();
            slot.bNeighbours.store(true, std::memory_order_release);
        }
    }
    return m_paiNeighbours;
}

void KRDataFEMElements::BuildSurfaceStartTable() const
{
    delete m_paiElementSurfaceStart;
    m_paiElementSurfaceStart = new KRIntArray;
    const int iNumSurfaces = RunningSurfaceTotal();
    if (iNumSurfaces <= 0)
        return;
    const int iNumElements = GetNumElements();
    // Written once in full (large ones fault in huge pages, see
    // KROLargeBuffer.h).
    m_paiElementSurfaceStart->Alloc(iNumElements, -1, false);
    m_paiElementSurfaceStart->SetNumItems(iNumElements);
    int* piSurfaceStart = m_paiElementSurfaceStart->GetDataPtr();
    int r = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iCount = SurfaceCount(e, TypeAt(e));
        piSurfaceStart[e] = iCount > 0 ? r : -1;
        r += iCount;
    }
}

// The neighbour table by a bucket sort of the faces. The neighbour entries
// first hold each surface's bucket (-1: left out of the buckets), the bucket
// sizes are counted, each bucket's surfaces are listed in ascending running
// index, and then the entries take their owners, -(e + 2), for the pairing;
// the surfaces left unpaired get -1 (they are the outer-surface lists').
void KRDataFEMElements::BuildNeighbourTable() const
{
    delete m_paiNeighbours;
    m_paiNeighbours = new KRIntArray;
    const int iNumSurfaces = RunningSurfaceTotal();
    if (iNumSurfaces <= 0 || !m_paiElementSurfaceStart ||
        m_paiElementSurfaceStart->GetNumItems() != GetNumElements())
        return;
    const int iNumElements = GetNumElements();
    m_paiNeighbours->Alloc(iNumSurfaces, -1, false);
    m_paiNeighbours->SetNumItems(iNumSurfaces);
    int* piNeighbours = m_paiNeighbours->GetDataPtr();
    const int* piSurfaceStart = m_paiElementSurfaceStart->GetDataPtr();

    const int iNumBuckets = std::max(iNumSurfaces / 2, 1);
    const size_t uiNumSurfaces = static_cast<size_t>(iNumSurfaces);
    KRLargeBuffer<unsigned char> pubSignatures;
    KRLargeBuffer<int> piBucketStart;
    KRLargeBuffer<int> piSorted;
    const bool bBuckets = pubSignatures.Allocate(uiNumSurfaces) &&
                          piBucketStart.Allocate(static_cast<size_t>(iNumBuckets) + 1) &&
                          piSorted.Allocate(uiNumSurfaces);
    if (bBuckets)
    {
        std::fill(piBucketStart.Get(), piBucketStart.Get() + iNumBuckets + 1, 0);
        const int* piConnectivity = m_aiElementNodes.GetDataPtr();
        int r = 0;
        for (int e = 0; e < iNumElements; ++e)
        {
            const KRFEMElementType type = TypeAt(e);
            const int iCount = SurfaceCount(e, type);
            int iStart = 0;
            int iNumElementNodes = 0;
            const bool bInserted = iCount > 0 && IsTopologyVolumeType(type);
            if (bInserted && !ElementRange(e, &iStart, &iNumElementNodes))
            {
                std::fill(piNeighbours + r, piNeighbours + r + iCount, -1);
                r += iCount;
                continue;
            }
            const int* piNodes = piConnectivity + iStart;
            for (int s = 0; s < iCount; ++s, ++r)
            {
                piNeighbours[r] = -1;
                if (!bInserted)
                    continue;
                const unsigned char* pubLocal = nullptr;
                const int iNumNodes = SurfaceLocalNodes(e, type, s, false, iNumElementNodes, &pubLocal);
                // A surface left out of the buckets keeps no neighbour.
                if (iNumNodes <= 0)
                    continue;
                uint32_t uiSignature = 0;
                const int iBucket = FaceBucket(piNodes, pubLocal, iNumNodes, iNumBuckets, &uiSignature);
                pubSignatures[static_cast<size_t>(r)] = static_cast<unsigned char>(uiSignature);
                piNeighbours[r] = iBucket;
                ++piBucketStart[static_cast<size_t>(iBucket) + 1];
            }
        }
        for (int b = 0; b < iNumBuckets; ++b)
            piBucketStart[static_cast<size_t>(b) + 1] += piBucketStart[static_cast<size_t>(b)];
        // Filled from the starts, which end up at the next bucket's start.
        for (int i = 0; i < iNumSurfaces; ++i)
            if (piNeighbours[i] >= 0)
                piSorted[static_cast<size_t>(piBucketStart[static_cast<size_t>(piNeighbours[i])]++)] = i;
    }

    int r = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iCount = SurfaceCount(e, TypeAt(e));
        for (int s = 0; s < iCount; ++s)
            piNeighbours[r++] = -(e + 2);
    }

    if (bBuckets)
    {
        const int* piSortedSurfaces = piSorted.Get();
        const unsigned char* pubSurfaceSignatures = pubSignatures.Get();
        const int* piBucketEnd = piBucketStart.Get();
        zvl::runFunctorRange(0, iNumBuckets, [&](const zvl::FunctorRange<int>& range) {
            for (int b = range.begin(); b < range.end(); ++b)
            {
                const int iBegin = b > 0 ? piBucketEnd[b - 1] : 0;
                const int iEnd = piBucketEnd[b];
                if (iEnd > iBegin)
                    PairBucketSurfaces(SortedCursor(piSortedSurfaces + iBegin, pubSurfaceSignatures,
                                                    iEnd - iBegin - 1),
                                       piNeighbours, iNumSurfaces, piSurfaceStart);
            }
        });
    }
    for (int i = 0; i < iNumSurfaces; ++i)
        if (piNeighbours[i] < 0)
            piNeighbours[i] = -1;
}

bool KRDataFEMElements::GetNeighbour(int iElementIndex, int iSurfaceIndex, int* piNeighbourElementIndex,
                                     int* piNeighbourSurfaceIndex) const
{
    ZVL_ASSERT_RETURN(piNeighbourElementIndex, false);
    ZVL_ASSERT_RETURN(iElementIndex >= 0, false);
    ZVL_ASSERT_RETURN(iSurfaceIndex >= 0, false);
    ZVL_ASSERT_RETURN(iElementIndex < GetNumElements(), false);
    ZVL_ASSERT_RETURN(iSurfaceIndex < GetNumElementSurfaces(iElementIndex, GetElementType(iElementIndex)), false);
    *piNeighbourElementIndex = -1;
    if (piNeighbourSurfaceIndex)
        *piNeighbourSurfaceIndex = -1;
    if (m_bNoVolumeElements)
        return true;
    const KRIntArray* paiNeighbours = NeighbourTable();
    const KRIntArray* paiStarts = m_paiElementSurfaceStart;
    if (!paiNeighbours || !paiStarts)
        return false;

    const int iNumEntries = paiNeighbours->GetNumItems();
    auto entry = [&](int e, int s) -> int {
        if (e < 0 || e >= paiStarts->GetNumItems())
            return -1;
        const int iStart = paiStarts->Get(e);
        const long long iPos = static_cast<long long>(iStart) + s;
        return (iStart >= 0 && iPos < iNumEntries) ? paiNeighbours->Get(static_cast<int>(iPos)) : -1;
    };
    const int iNeighbour = entry(iElementIndex, iSurfaceIndex);
    *piNeighbourElementIndex = iNeighbour;
    if (!piNeighbourSurfaceIndex || iNeighbour < 0)
        return true;
    const int iNumSurfaces = SurfaceCount(iNeighbour, TypeAt(iNeighbour));
    for (int i = 0; i < iNumSurfaces; ++i)
    {
        if (entry(iNeighbour, i) == iElementIndex)
        {
            *piNeighbourSurfaceIndex = i;
            return true;
        }
    }
    ZVL_FAIL_MSG("Unexpected loop termination");
    return true;
}

// ---------------------------------------------------------------------------
// Visibility

bool KRDataFEMElements::IsElementVisible(int iIndex, const unsigned char* pubFlags, unsigned char ubMask,
                                         unsigned char ubValue) const
{
    ZVL_ASSERT_RETURN((iIndex >= 0) && (iIndex < GetNumElements()), false);
    return !pubFlags || (pubFlags[iIndex] & ubMask) == ubValue;
}

bool KRDataFEMElements::IsSurfaceVisible(int iElementIndex, int iSurfaceIndex, const unsigned char* pubFlags,
                                         unsigned char ubMask, unsigned char ubValue) const
{
    if (m_bNoVolumeElements)
        return true;
    ZVL_ASSERT_RETURN(IsNeighbourInformationComputed(), true);
    int iNeighbour = -1;
    if (!GetNeighbour(iElementIndex, iSurfaceIndex, &iNeighbour) || iNeighbour < 0)
        return true;
    return !IsElementVisible(iNeighbour, pubFlags, ubMask, ubValue);
}

// ---------------------------------------------------------------------------
// Face sets
//
// CreateIFS counts first and allocates the face set once, then fills it
// without growth; both passes take the same elements and surfaces, and an
// element whose node list is shorter than its type needs is left out of both.

inline const int* KRDataFEMElements::CheckedElementNodes(int iIndex, KRFEMElementType type, int* piNumNodes) const
{
    int iStart = 0;
    int iNumNodes = 0;
    if (!ElementRange(iIndex, &iStart, &iNumNodes) || !KRFEMIsValidElementType(type))
        return nullptr;
    if (type != KRFEM_POLYHEDRONS && iNumNodes < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes)
        return nullptr;
    *piNumNodes = iNumNodes;
    return m_aiElementNodes.GetDataPtr() + iStart;
}

namespace {

// The neighbour arrays as plain values, taken once per face-set build: the
// loops write bytes, which could alias any member, so reading through the
// block would reload every pointer per face.
struct NeighbourView
{
    bool bNoVolumeElements;
    const int* piSurfaceStart;
    int iNumSurfaceStarts;
    const int* piNeighbours;
    int iNumNeighbours;
    int iNumElements;

    // Whether a surface is not covered by a visible neighbour.
    bool Uncovered(int iIndex, int iSurface, const unsigned char* pubFlags, unsigned char ubMask,
                   unsigned char ubValue) const
    {
        if (bNoVolumeElements || !piNeighbours || !piSurfaceStart || iIndex >= iNumSurfaceStarts)
            return true;
        const long long iPos = static_cast<long long>(piSurfaceStart[iIndex]) + iSurface;
        if (iPos < 0 || iPos >= iNumNeighbours)
            return true;
        return UncoveredBy(piNeighbours[iPos], pubFlags, ubMask, ubValue);
    }
    // The same for a surface whose neighbour entry is known.
    bool UncoveredBy(int iNeighbour, const unsigned char* pubFlags, unsigned char ubMask, unsigned char ubValue) const
    {
        if (static_cast<unsigned int>(iNeighbour) >= static_cast<unsigned int>(iNumElements))
            return true;
        return pubFlags && (pubFlags[iNeighbour] & ubMask) != ubValue;
    }
    // The neighbour entries of all iCount surfaces of an element when they
    // lie inside the array, else null (then ask per surface).
    const int* EntriesOf(int iIndex, int iCount) const
    {
        if (bNoVolumeElements || !piNeighbours || !piSurfaceStart || iIndex >= iNumSurfaceStarts)
            return nullptr;
        const int iStart = piSurfaceStart[iIndex];
        return (iStart >= 0 && static_cast<long long>(iStart) + iCount <= iNumNeighbours) ? piNeighbours + iStart
                                                                                          : nullptr;
    }
};

} // namespace

void KRDataFEMElements::GetPolygonInfoFromElement(int iElementIndex, KRFEMElementType type, int iSurf, int* piNumPolys,
                                                  int* piNumConnects, bool bFirstOrder) const
{
    ZVL_ASSERT_RETURN(piNumPolys && piNumConnects, );
    *piNumPolys = 0;
    *piNumConnects = 0;
    if (type != KRFEM_POLYHEDRONS)
    {
        KRFEMGetPolygonInfoFromElement(type, iSurf, piNumPolys, piNumConnects, bFirstOrder);
        return;
    }
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && static_cast<size_t>(iElementIndex) < m_elementPolyhedronIndexArray.size(), );
    ZVL_ASSERT_RETURN(m_elementPolyhedronIndexArray[static_cast<size_t>(iElementIndex)] >= 0, );
    int iStart = 0;
    int iNumElementNodes = 0;
    const unsigned char* pubLocal = nullptr;
    const int iNumNodes = ElementRange(iElementIndex, &iStart, &iNumElementNodes)
                                  ? SurfaceLocalNodes(iElementIndex, type, iSurf, false, iNumElementNodes, &pubLocal)
                                  : -1;
    if (iNumNodes < 3)
        return;
    *piNumPolys = iNumNodes - 2;
    *piNumConnects = 3 * iNumNodes - 6;
}

bool KRDataFEMElements::CreateIFSFromElement(int iElementIndex, KRFEMElementType type, const int* piNodeIndices,
                                             KRIFS* pIFS, int iSurf, bool bFirstOrder) const
{
    if (type != KRFEM_POLYHEDRONS)
        return KRCreateIFSFromElement(type, piNodeIndices, pIFS, iElementIndex, iSurf, bFirstOrder);
    ZVL_ASSERT_RETURN(piNodeIndices, false);
    ZVL_ASSERT_RETURN(pIFS, false);
    ZVL_ASSERT_RETURN(iSurf >= 0, false);
    ZVL_ASSERT_RETURN(PolyhedronOf(iElementIndex) >= 0, false);
    int iStart = 0;
    int iNumElementNodes = 0;
    const unsigned char* pubLocal = nullptr;
    const int iNumNodes = ElementRange(iElementIndex, &iStart, &iNumElementNodes)
                                  ? SurfaceLocalNodes(iElementIndex, type, iSurf, false, iNumElementNodes, &pubLocal)
                                  : -1;
    const unsigned char ubSurface = static_cast<unsigned char>(std::min(iSurf, 255));
    for (int j = 0; j + 2 < iNumNodes; ++j)
    {
        const unsigned char aubTriangle[3] = {pubLocal[0], pubLocal[j + 1], pubLocal[j + 2]};
        if (!pIFS->AddElementPolygon(piNodeIndices, aubTriangle, 3, iElementIndex, ubSurface))
            return false;
    }
    return true;
}

bool KRDataFEMElements::CreateIFS(KRIFS* pIFS, const unsigned char* pubFlags, unsigned char ubMask,
                                  unsigned char ubValue, bool bVisibleSurfacesOnly, bool bFirstOrder)
{
    ZVL_ASSERT_RETURN(pIFS, false);
    ComputeNeighbourInformation();
    const int iNumElements = GetNumElements();
    auto visible = [&](int e) { return !pubFlags || (pubFlags[e] & ubMask) == ubValue; };

    // A sweep over all elements notes every element that may give faces and
    // what it takes, so that the neighbours are read once: bit s for a taken
    // surface s < 6 (every table type has at most six), or "many" for an
    // element of more surfaces (a polyhedron), whose surfaces are taken
    // again, or "whole" for an element without surfaces (lines and points).
    // Only the noted elements (in a solid mesh those on its outer surface,
    // scattered through the arrays) are then checked, counted and filled,
    // each list walked with the next elements' data fetched ahead. The
    // source flag of an element depends only on whether it gives something.
    constexpr unsigned char kManySurfaces = 0x40;
    constexpr unsigned char kWholeElement = 0x80;
    constexpr int kMaskedSurfaces = 6;
    constexpr size_t kAhead = 16;
    std::unique_ptr<unsigned char[]> sourceFlags(new unsigned char[static_cast<size_t>(std::max(iNumElements, 1))]);
    std::vector<int> givingElements;
    std::vector<unsigned char> givingSurfaces;
    // Only the visible surfaces need the neighbour table.
    const KRIntArray* paiNeighbours = bVisibleSurfacesOnly ? NeighbourTable() : nullptr;
    const KRIntArray* paiStarts = paiNeighbours ? m_paiElementSurfaceStart : nullptr;
    const bool bArrays = paiNeighbours && paiStarts;
    const NeighbourView neighbours{m_bNoVolumeElements,
                                   bArrays ? paiStarts->GetDataPtr() : nullptr,
                                   bArrays ? paiStarts->GetNumItems() : 0,
                                   bArrays ? paiNeighbours->GetDataPtr() : nullptr,
                                   bArrays ? paiNeighbours->GetNumItems() : 0,
                                   iNumElements};
    auto takes = [&](int e, int s) {
        return !bVisibleSurfacesOnly || neighbours.Uncovered(e, s, pubFlags, ubMask, ubValue);
    };

    // Sweep.
    for (int e = 0; e < iNumElements; ++e)
    {
        unsigned char ubTaken = 0;
        const int iNumSurfaces = visible(e) ? SurfaceCount(e, TypeAt(e)) : -1;
        if (iNumSurfaces == 0)
            ubTaken = kWholeElement;
        const int* piEntries = bVisibleSurfacesOnly ? neighbours.EntriesOf(e, iNumSurfaces) : nullptr;
        for (int s = 0; s < iNumSurfaces; ++s)
            if (piEntries ? neighbours.UncoveredBy(piEntries[s], pubFlags, ubMask, ubValue) : takes(e, s))
                ubTaken = static_cast<unsigned char>(
                        iNumSurfaces > kMaskedSurfaces ? kManySurfaces : (ubTaken | (1u << s)));
        if (ubTaken)
        {
            givingElements.push_back(e);
            givingSurfaces.push_back(ubTaken);
        }
        sourceFlags[static_cast<size_t>(e)] = static_cast<unsigned char>(1 | (pubFlags ? pubFlags[e] : 0));
    }

    // Counting pass over the noted elements; an element whose node list does
    // not fit its type gives nothing after all.
    const int* piElementStarts = m_aiStartNodes.GetDataPtr();
    long long iNumPolys = 0;
    long long iNumConnects = 0;
    for (size_t i = 0; i < givingElements.size(); ++i)
    {
        if (i + kAhead < givingElements.size())
            __builtin_prefetch(piElementStarts + givingElements[i + kAhead]);
        const int e = givingElements[i];
        unsigned char& ubTaken = givingSurfaces[i];
        const KRFEMElementType type = TypeAt(e);
        int iNumNodes = 0;
        if (!CheckedElementNodes(e, type, &iNumNodes))
        {
            ubTaken = 0;
            continue;
        }
        if (ubTaken & kWholeElement)
        {
            ZVL_ASSERT(type != KRFEM_POLYHEDRONS);
            if (type == KRFEM_POLYHEDRONS)
            {
                ubTaken = 0;
                continue;
            }
            iNumPolys += KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPolygons;
            iNumConnects += KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumConnects;
        }
        else
        {
            const int iNumSurfaces = SurfaceCount(e, type);
            for (int s = 0; s < iNumSurfaces; ++s)
            {
                if ((ubTaken & kManySurfaces) ? !takes(e, s) : (ubTaken & (1u << s)) == 0)
                    continue;
                int iPolys = 0;
                int iConnects = 0;
                GetPolygonInfoFromElement(e, type, s, &iPolys, &iConnects, bFirstOrder);
                iNumPolys += iPolys;
                iNumConnects += iConnects;
            }
        }
        sourceFlags[static_cast<size_t>(e)] = static_cast<unsigned char>(pubFlags ? pubFlags[e] : 0);
    }
    if (iNumPolys <= 0 || iNumConnects <= 0)
        return true;
    ZVL_ASSERT_RETURN(iNumPolys < INT_MAX && iNumConnects < INT_MAX, false);
    if (!pIFS->Allocate(static_cast<int>(iNumPolys), static_cast<int>(iNumConnects), true, 0, true, false, false))
        return false;
    pIFS->SetSourceFlags(sourceFlags.release(), iNumElements);

    // Filling pass.
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    const int iNumConnectivity = GetNumElementNodes();
    for (size_t i = 0; i < givingElements.size(); ++i)
    {
        if (i + kAhead < givingElements.size() && givingSurfaces[i + kAhead])
        {
            const int iAheadStart = piElementStarts[givingElements[i + kAhead]];
            if (iAheadStart >= 0 && iAheadStart < iNumConnectivity)
                __builtin_prefetch(piConnectivity + iAheadStart);
        }
        const unsigned char ubTaken = givingSurfaces[i];
        if (!ubTaken)
            continue;
        const int e = givingElements[i];
        const KRFEMElementType type = TypeAt(e);
        int iNumNodes = 0;
        const int* piNodes = CheckedElementNodes(e, type, &iNumNodes);
        bool bOk = true;
        if (ubTaken & kWholeElement)
        {
            bOk = CreateIFSFromElement(e, type, piNodes, pIFS, -1, bFirstOrder);
        }
        else
        {
            const int iNumSurfaces = SurfaceCount(e, type);
            for (int s = 0; s < iNumSurfaces && bOk; ++s)
                if ((ubTaken & kManySurfaces) ? takes(e, s) : (ubTaken & (1u << s)) != 0)
                    bOk = CreateIFSFromElement(e, type, piNodes, pIFS, s, bFirstOrder);
        }
        if (!bOk)
        {
            pIFS->Free();
            return false;
        }
    }
    return true;
}
