// The primitive numbering of a display part: triangles first, then line
// segments, then points, each kind in the order of its index array; a
// corner's node is the node its render vertex was made from. The lookups
// read the shared index arrays directly; every index they take from those
// arrays is checked against the array it reads next, since the arrays of
// parts built from files need not agree with each other.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROSort.h"
#include "zvlAssert.h"

namespace {

// Value at i of an optional array, or the fallback when the array is absent
// or too short.
template <class T, class U>
U PartQueryArrayValue(const zvl::ref<zvl::Array<T>>& array, size_t i, U fallback)
{
    // The bound is tested before the read, so the fallback also covers an index past the end.
    return array.notNull() && i < array->size() ? static_cast<U>((*array)[i]) : fallback;
}

// Node index of the vertex, -1 when the vertex has no origin.
int PartQueryVertexNode(const zvl::ref<zvl::Array<unsigned int>>& origIndices, unsigned int uiVertex)
{
    if (origIndices.isNull() || uiVertex >= origIndices->size())
        return -1;
    const unsigned int uiNode = (*origIndices)[uiVertex];
    // A value above the int range would not survive the cast as a valid index, so it counts as no
    // node.
    return uiNode > 0x7FFFFFFFu ? -1 : int(uiNode);
}

} // namespace

int KRPart::GetNumPolygons() const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    return pIFS ? int(pIFS->triangleCount() + pIFS->lineCount() + pIFS->pointCount()) : 0;
}

// Counts corners, not primitives: 2 triangles, 3 segments and 4 points give 6 + 6 + 4 = 16, where
// GetNumPolygons gives 9.
int KRPart::GetNumConnects() const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    return pIFS ? int(pIFS->triangleCount() * 3 + pIFS->lineCount() * 2 + pIFS->pointCount()) : 0;
}

// The number is not range checked: a negative one yields 3 and one past the end yields 1, so
// callers check it first, as GetPolygonConnects does. The signed 64-bit counts keep a negative
// number from turning into a huge unsigned one in the comparison.
int KRPart::GetNumPolygonVertices(int iPolygon) const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    if (!pIFS)
        return -1;
    const long long T = (long long)pIFS->triangleCount();
    if (iPolygon < T)
        return 3;
    return iPolygon < T + (long long)pIFS->lineCount() ? 2 : 1;
}

// Subtracting the counts of the earlier kinds gives the position within a kind. With 2 triangles
// and 3 segments, polygon 4 is segment 2, and its corner 1 reads entry 2 * (4 - 2) + 1 = 5 of the
// segment indices. A corner the kind does not have gives -1.
int KRPart::GetPolygonNode(int iPolygon, int iCorner) const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    if (!pIFS || iPolygon < 0 || iCorner < 0)
        return -1;
    const size_t p = size_t(iPolygon);
    const size_t k = size_t(iCorner);
    const size_t T = pIFS->triangleCount();
    const size_t L = pIFS->lineCount();
    const size_t P = pIFS->pointCount();
    if (p < T)
        return k < 3 ? PartQueryVertexNode(pIFS->trianglesVertexOrigIndices, (*pIFS->trianglesIndices())[3 * p + k]) : -1;
    if (p < T + L)
        return k < 2 ? PartQueryVertexNode(pIFS->linesVertexOrigIndices, (*pIFS->linesIndices)[2 * (p - T) + k]) : -1;
    if (p < T + L + P)
        return k < 1 ? PartQueryVertexNode(pIFS->pointsVertexOrigIndices, (*pIFS->pointsIndices)[p - T - L]) : -1;
    return -1;
}

// The caller owns the returned array and must delete it. It is never null: a polygon out of range
// gives an empty one, and a corner without a node keeps its place as -1.
KRIntArray* KRPart::GetPolygonConnects(int iPolygon) const
{
    KRIntArray* paiConnects = new KRIntArray;
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull(), paiConnects);
    if (iPolygon < 0 || iPolygon >= GetNumPolygons())
        return paiConnects;
    const int iNumCorners = GetNumPolygonVertices(iPolygon);
    for (int k = 0; k < iNumCorners; ++k)
        paiConnects->AddGrow(GetPolygonNode(iPolygon, k));
    return paiConnects;
}

// Each kind has its own source array, indexed from zero: with 2 triangles and 3 segments, polygon
// 6 reads entry 6 - 2 - 3 = 1 of the point array. An absent or short array gives -1.
int KRPart::GetSourceIndex(int iPolygon) const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    if (!pIFS || iPolygon < 0)
        return -1;
    const size_t p = size_t(iPolygon);
    const size_t T = pIFS->triangleCount();
    const size_t L = pIFS->lineCount();
    const size_t P = pIFS->pointCount();
    unsigned int uiSource = KRVizDataIFS::UNDEFINED_UINT;
    if (p < T)
        uiSource = PartQueryArrayValue(pIFS->trianglesSourceElementIndices, p, KRVizDataIFS::UNDEFINED_UINT);
    else if (p < T + L)
        uiSource = PartQueryArrayValue(pIFS->linesSourceElementIndices, p - T, KRVizDataIFS::UNDEFINED_UINT);
    else if (p < T + L + P)
        uiSource = PartQueryArrayValue(pIFS->pointsSourceElementIndices, p - T - L, KRVizDataIFS::UNDEFINED_UINT);
    return uiSource > 0x7FFFFFFFu ? -1 : int(uiSource);
}

unsigned char KRPart::GetSourceSubIndex(int iPolygon) const
{
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    if (!pIFS || !pElements || GetSourceIndex(iPolygon) < 0)
        return 255;
    // The test of GetSourceIndex above has already turned away negative numbers, so the cast is
    // sound. The array is indexed by triangle number, and a polygon past its end gets 255.
    return PartQueryArrayValue(pIFS->trianglesSourceElementSurfaceLocalIndices, size_t(iPolygon), (unsigned char)255);
}

// The result is a position in the connectivity of all elements, not a node index: if the element
// starts at 8 and the node is third in its list, the result is 8 + 2 = 10. A node that is not in
// the source element's list gives -1.
int KRPart::GetElementNodeFromPolygonNode(int iPolygon, int iCorner) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && m_pDataPart, -1);
    const KRDataFEMElements* pElements = m_pDataPart->GetElements();
    const int iElement = GetSourceIndex(iPolygon);
    if (!pElements || iElement < 0 || iElement >= pElements->GetNumElements())
        return -1;
    const int iNode = GetPolygonNode(iPolygon, iCorner);
    const int* piNodes = pElements->GetElementNodes(iElement);
    if (iNode < 0 || !piNodes)
        return -1;
    const int iPosition = KRFindInt(piNodes, pElements->GetNumElementNodes(iElement), iNode, 1);
    return iPosition < 0 ? -1 : pElements->GetElementStart(iElement) + iPosition;
}

void KRPart::GetConnectsOrigIndices(KRIntArray* paiNodes) const
{
    ZVL_ASSERT_RETURN(paiNodes, );
    paiNodes->Free();
    const int iNumConnects = GetNumConnects();
    // A part without index data also has zero connects, so this return guards the use of pIFS
    // below.
    if (iNumConnects == 0)
        return;
    paiNodes->Alloc(iNumConnects, -1, true);
    int* piNodes = paiNodes->GetDataPtr();
    const KRVizDataIFS* pIFS = m_pVizDataIFS.p();
    int i = 0;
    const zvl::Array<unsigned int>* apLists[3] = {pIFS->trianglesIndices(), pIFS->linesIndices.p(),
                                                  pIFS->pointsIndices.p()};
    // Entries pair with apLists by position, since each kind has its own vertex numbering and so
    // its own table of origins.
    const zvl::ref<zvl::Array<unsigned int>>* apOrig[3] = {&pIFS->trianglesVertexOrigIndices,
                                                           &pIFS->linesVertexOrigIndices,
                                                           &pIFS->pointsVertexOrigIndices};
    for (int kind = 0; kind < 3; ++kind)
    {
        const zvl::Array<unsigned int>* pList = apLists[kind];
        // Only whole primitives are taken: a triangle list of 8 indices contributes 6. A stray
        // tail would otherwise shift the corners of the kinds that follow.
        const size_t n = pList ? pList->size() - pList->size() % (kind == 0 ? 3 : kind == 1 ? 2 : 1) : 0;
        // The second bound keeps the writes within the allocation should the lists hold more than
        // the counts say. A vertex without an origin still takes a slot, as -1, so later corners
        // stay in place.
        for (size_t j = 0; j < n && i < iNumConnects; ++j)
            piNodes[i++] = PartQueryVertexNode(*apOrig[kind], (*pList)[j]);
    }
}
