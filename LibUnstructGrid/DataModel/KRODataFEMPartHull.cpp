// The hull of a part's isovolume: the pieces of element faces that lie inside
// the iso range. With values per element these are the whole faces between an
// in-range element and the rest; with values per node or element node the
// part's outer faces, clipped triangle by triangle to the range.
//
// Strategy: with values per node or element node only the outer faces count,
// a few per cent of a solid mesh's faces, and the block lists them when it
// computes its neighbour information. When no element is left out by the flags (the
// flags are checked once, 64 bytes at a time) the hull walks that list
// instead of sweeping the table. Otherwise (a face towards a left-out
// element is a hull face too, and the table need not pair faces both ways,
// so the faces towards an element cannot be found from its own entries)
// the elements are swept, each element's entries read in a row, and the
// faces found are listed the same way. The listed faces lie scattered
// through the arrays, so each face's connectivity is fetched 16 faces ahead
// and its node values 8 faces ahead. A face with no node value inside the
// range and none below it (or none above it) gives no piece, so it is
// passed over before its triangles are split. Values per element keep the
// element sweep that clips nothing; blocks without a neighbour table ask for
// each face's neighbour. Every way gives the same triangles in the same
// order.
//
// Everything is gathered in growable buffers and copied into the caller's
// arrays once at the end; face node lists go into a fixed buffer, so nothing
// is allocated per face.

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace {

// Face node counts are bytes, so 256 entries hold any face whole.
constexpr int kMaxHullFaceNodes = 256;

// One corner of an emitted triangle with the mapped values it carries.
struct HullCorner
{
    KRVector pos;
    double fScalar;
    KRVector vector;
};

template <typename T, typename ArrayT>
void CopyOut(const std::vector<T>& values, ArrayT* pArray)
{
    if (values.empty() || !pArray)
        return;
    pArray->Alloc(static_cast<int>(values.size()), -1, true);
    std::memcpy(static_cast<void*>(pArray->GetDataPtr()), values.data(), values.size() * sizeof(T));
}

} // namespace

void GetTriangleLocalCoords(int iTriangle, int iNumFaceNodes, int* piCorner0, int* piCorner1, int* piCorner2)
{
    static const int s_aiSix[4][3] = {{0, 1, 5}, {1, 3, 5}, {1, 2, 3}, {5, 3, 4}};
    static const int s_aiEight[6][3] = {{0, 1, 7}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {1, 3, 7}, {3, 5, 7}};
    const int* piTriangle = nullptr;
    if (iNumFaceNodes == 6 && iTriangle >= 0 && iTriangle < 4)
        piTriangle = s_aiSix[iTriangle];
    else if (iNumFaceNodes == 8 && iTriangle >= 0 && iTriangle < 6)
        piTriangle = s_aiEight[iTriangle];
    if (piTriangle)
    {
        *piCorner0 = piTriangle[0];
        *piCorner1 = piTriangle[1];
        *piCorner2 = piTriangle[2];
        return;
    }
    *piCorner0 = 0;
    *piCorner1 = iTriangle + 1;
    *piCorner2 = iTriangle + 2;
}

namespace {

// The array position that a mapping gives for an element and a node; -1 when
// it gives none.
int MappedPosition(KRFEMResultMappingType mapping, const KRDataFEMElements* pElements, int iElementIndex,
                   int iNodeIndex)
{
    switch (mapping)
    {
    case KRFEM_RESMAPPING_ELEMENT:
        return iElementIndex;
    case KRFEM_RESMAPPING_NODES:
        return iNodeIndex;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        ZVL_ASSERT(pElements);
        if (!pElements || iElementIndex < 0 || iElementIndex >= pElements->GetNumElements())
            return -1;
        return pElements->GetElementNodeFromElementAndNodeIndex(iElementIndex, iNodeIndex);
    default:
        ZVL_ASSERT_MSG(false, "Mapping not supported");
        return -1;
    }
}

} // namespace

double KRDataFEMPart::GetScalarValue(KRFEMResultMappingType mapping, const KRRealArray* pafValues, int iElementIndex,
                                     int iNodeIndex) const
{
    const int iPos = MappedPosition(mapping, m_pElements, iElementIndex, iNodeIndex);
    if (!pafValues || iPos < 0 || iPos >= pafValues->GetNumItems())
        return DBL_MAX;
    return pafValues->GetDataPtr()[iPos];
}

KRVector KRDataFEMPart::GetVectorValue(KRFEMResultMappingType mapping, const KRVectorArray* paVectors,
                                       int iElementIndex, int iNodeIndex) const
{
    const int iPos = MappedPosition(mapping, m_pElements, iElementIndex, iNodeIndex);
    if (!paVectors || iPos < 0 || iPos >= paVectors->GetNumItems())
        return KR_UNDEFINED_VECTOR;
    return paVectors->GetDataPtr()[iPos];
}

KRVector KRDataFEMPart::InterpolateNode(KRFEMResultMappingType isoMapping, const KRRealArray* pafIsoSclField,
                                        const KRNodes& nodes, int iElementIndex, int iNodeA, int iNodeB,
                                        double fValue, KRFEMResultMappingType mapScalarMapping,
                                        const KRRealArray* pafScalars, double* pfScalar,
                                        KRFEMResultMappingType vectorMapping, const KRVectorArray* paVectors,
                                        KRVector* pVector) const
{
    const double fA = GetScalarValue(isoMapping, pafIsoSclField, iElementIndex, iNodeA);
    const double fB = GetScalarValue(isoMapping, pafIsoSclField, iElementIndex, iNodeB);
    const double fLo = fA < fB ? fA : fB;
    const double fHi = fA < fB ? fB : fA;
    const int iLow = fB > fA ? iNodeA : iNodeB;
    const int iHigh = iLow == iNodeA ? iNodeB : iNodeA;
    const double t = (fHi - fLo > 0.0) ? (fValue - fLo) / (fHi - fLo) : 1.0;
    if (!nodes.IsValidNodeIdx(iLow) || !nodes.IsValidNodeIdx(iHigh))
        return KR_UNDEFINED_VECTOR;
    const KRVector& low = nodes.Get(iLow);
    const KRVector& high = nodes.Get(iHigh);
    if (pafScalars && pfScalar)
    {
        const double sLow = GetScalarValue(mapScalarMapping, pafScalars, iElementIndex, iLow);
        const double sHigh = GetScalarValue(mapScalarMapping, pafScalars, iElementIndex, iHigh);
        *pfScalar = sLow + t * (sHigh - sLow);
    }
    if (paVectors && pVector)
    {
        const KRVector vLow = GetVectorValue(vectorMapping, paVectors, iElementIndex, iLow);
        const KRVector vHigh = GetVectorValue(vectorMapping, paVectors, iElementIndex, iHigh);
        *pVector = vLow + (vHigh - vLow) * t;
    }
    return low + (high - low) * t;
}

namespace {

// Gathers the triangles of one call and the corners' mapped values.
class HullCollector
{
public:
    HullCollector(const KRDataFEMPart& part, const KRNodes& nodes, KRFEMResultMappingType isoMapping,
                  const KRRealArray* pafIso, KRFEMResultMappingType scalarMapping, const KRRealArray* pafScalars,
                  KRFEMResultMappingType vectorMapping, const KRVectorArray* paVectors)
        : m_part(part), m_nodes(nodes), m_isoMapping(isoMapping), m_pafIso(pafIso), m_scalarMapping(scalarMapping),
          m_pafScalars(pafScalars), m_vectorMapping(vectorMapping), m_paVectors(paVectors)
    {
        if (m_isoMapping == KRFEM_RESMAPPING_NODES && m_pafIso)
        {
            m_pfNodeIso = m_pafIso->GetDataPtr();
            m_iNumNodeIso = m_pafIso->GetNumItems();
        }
    }

    // The iso value at a node of an element, as GetScalarValue reads it;
    // values per node are read straight from the array.
    double IsoAt(int iElement, int iNode) const
    {
        if (m_pfNodeIso)
            return (iNode >= 0 && iNode < m_iNumNodeIso) ? m_pfNodeIso[iNode] : DBL_MAX;
        return m_part.GetScalarValue(m_isoMapping, m_pafIso, iElement, iNode);
    }

    // The node values per node, for fetching ahead; null under the other
    // mappings.
    const double* NodeIsoValues(int* piCount) const
    {
        *piCount = m_iNumNodeIso;
        return m_pfNodeIso;
    }

    // A face node as a corner, with its own mapped values.
    HullCorner Node(int iElement, int iNode) const
    {
        HullCorner corner{m_nodes.Get(iNode), DBL_MAX, KR_UNDEFINED_VECTOR};
        if (m_pafScalars && m_scalarMapping != KRFEM_RESMAPPING_ELEMENT)
            corner.fScalar = m_part.GetScalarValue(m_scalarMapping, m_pafScalars, iElement, iNode);
        if (m_paVectors && m_vectorMapping != KRFEM_RESMAPPING_ELEMENT)
            corner.vector = m_part.GetVectorValue(m_vectorMapping, m_paVectors, iElement, iNode);
        return corner;
    }

    // The point on edge a-b where the iso field takes the value.
    HullCorner Cut(int iElement, int iNodeA, int iNodeB, double fValue) const
    {
        HullCorner corner{KRVector(), DBL_MAX, KR_UNDEFINED_VECTOR};
        corner.pos = m_part.InterpolateNode(m_isoMapping, m_pafIso, m_nodes, iElement, iNodeA, iNodeB, fValue,
                                            m_scalarMapping, m_pafScalars, &corner.fScalar, m_vectorMapping,
                                            m_paVectors, &corner.vector);
        return corner;
    }

    void Emit(int iElement, const HullCorner& c0, const HullCorner& c1, const HullCorner& c2)
    {
        const HullCorner* apCorners[3] = {&c0, &c1, &c2};
        for (const HullCorner* pCorner : apCorners)
            m_positions.push_back(pCorner->pos);
        m_sources.push_back(iElement);
        if (m_pafScalars)
        {
            if (m_scalarMapping == KRFEM_RESMAPPING_ELEMENT)
                m_scalars.push_back(m_part.GetScalarValue(m_scalarMapping, m_pafScalars, iElement, -1));
            else
                for (const HullCorner* pCorner : apCorners)
                    m_scalars.push_back(pCorner->fScalar);
        }
        if (m_paVectors)
        {
            if (m_vectorMapping == KRFEM_RESMAPPING_ELEMENT)
                m_vectors.push_back(m_part.GetVectorValue(m_vectorMapping, m_paVectors, iElement, -1));
            else
                for (const HullCorner* pCorner : apCorners)
                    m_vectors.push_back(pCorner->vector);
        }
    }

    void EmitNodes(int iElement, int iNode0, int iNode1, int iNode2)
    {
        Emit(iElement, Node(iElement, iNode0), Node(iElement, iNode1), Node(iElement, iNode2));
    }

    // Clips the face triangle over nodes n[0..2] (corner order) to the range.
    void Clip(int iElement, const int* piNodes, double fLower, double fUpper);

    // The pieces of an outer face (its first-order nodes) inside the range.
    void AddOuterFace(int iElement, const int* piFaceNodes, int iNumFaceNodes, double fLower, double fUpper);

    std::vector<KRVector> m_positions;
    std::vector<double> m_scalars;
    std::vector<KRVector> m_vectors;
    std::vector<int> m_sources;

private:
    const KRDataFEMPart& m_part;
    const KRNodes& m_nodes;
    KRFEMResultMappingType m_isoMapping;
    const KRRealArray* m_pafIso;
    KRFEMResultMappingType m_scalarMapping;
    const KRRealArray* m_pafScalars;
    KRFEMResultMappingType m_vectorMapping;
    const KRVectorArray* m_paVectors;
    const double* m_pfNodeIso = nullptr;
    int m_iNumNodeIso = 0;
};

void HullCollector::AddOuterFace(int e, const int* piFaceNodes, int iNumFaceNodes, double fLower, double fUpper)
{
    // Node indices come from the block: a face reaching past the node set
    // makes no triangles.
    bool bNodesValid = true;
    int iNumInside = 0;
    int iNumBelow = 0;
    int iNumAbove = 0;
    for (int k = 0; k < iNumFaceNodes; ++k)
    {
        bNodesValid = bNodesValid && m_nodes.IsValidNodeIdx(piFaceNodes[k]);
        const double v = IsoAt(e, piFaceNodes[k]);
        iNumInside += (v >= fLower && v <= fUpper) ? 1 : 0;
        iNumBelow += v < fLower ? 1 : 0;
        iNumAbove += v > fUpper ? 1 : 0;
    }
    if (!bNodesValid)
        return;
    // Without an inside node a triangle gives pieces only when it has a
    // corner below and one above the range (an undefined value, which is
    // not below, drops it): a face lacking either gives none.
    if (iNumInside == 0 && (iNumBelow == 0 || iNumAbove == 0))
        return;
    for (int t = 0; t + 2 < iNumFaceNodes; ++t)
    {
        int c0 = 0;
        int c1 = 0;
        int c2 = 0;
        GetTriangleLocalCoords(t, iNumFaceNodes, &c0, &c1, &c2);
        const int aiTriangle[3] = {piFaceNodes[c0], piFaceNodes[c1], piFaceNodes[c2]};
        if (iNumInside == iNumFaceNodes)
            EmitNodes(e, aiTriangle[0], aiTriangle[1], aiTriangle[2]);
        else
            Clip(e, aiTriangle, fLower, fUpper);
    }
}

void HullCollector::Clip(int e, const int* piNodes, double fLower, double fUpper)
{
    // Corner numbers (0 to 2) of the inside, below and above corners, each
    // list in corner order.
    int aiInside[3];
    int aiBelow[3];
    int aiAbove[3];
    int numInside = 0;
    int numBelow = 0;
    int numAbove = 0;
    for (int c = 0; c < 3; ++c)
    {
        const double v = m_part.GetScalarValue(m_isoMapping, m_pafIso, e, piNodes[c]);
        if (KRIsUndefined(v))
            return;
        if (v >= fLower && v <= fUpper)
            aiInside[numInside++] = c;
        else if (v > fUpper)
            aiAbove[numAbove++] = c;
        else
            aiBelow[numBelow++] = c;
    }
    switch (numInside)
    {
    case 3:
        EmitNodes(e, piNodes[0], piNodes[1], piNodes[2]);
        break;
    case 0:
    {
        if (numBelow == 0 || numAbove == 0)
            break;
        const int lone = numBelow == 1 ? aiBelow[0] : aiAbove[0];
        const int o1 = piNodes[lone == 0 ? 1 : 0];
        const int o2 = piNodes[lone == 2 ? 1 : 2];
        const HullCorner p1 = Cut(e, piNodes[lone], o1, fLower);
        const HullCorner p2 = Cut(e, piNodes[lone], o1, fUpper);
        const HullCorner p3 = Cut(e, piNodes[lone], o2, fLower);
        const HullCorner p4 = Cut(e, piNodes[lone], o2, fUpper);
        Emit(e, p1, p2, p3);
        Emit(e, p2, p4, p3);
        break;
    }
    case 1:
    {
        const int in0 = piNodes[aiInside[0]];
        const HullCorner inside = Node(e, in0);
        if (numBelow == 2 || numAbove == 2)
        {
            const int* piOut = numBelow == 2 ? aiBelow : aiAbove;
            const double b = numBelow == 2 ? fLower : fUpper;
            const HullCorner p1 = Cut(e, in0, piNodes[piOut[0]], b);
            const HullCorner p2 = Cut(e, in0, piNodes[piOut[1]], b);
            if (aiInside[0] == 1)
                Emit(e, p1, inside, p2);
            else
                Emit(e, p1, p2, inside);
            break;
        }
        ZVL_ASSERT(numBelow == 1 && numAbove == 1);
        const int a = piNodes[aiAbove[0]];
        const int b = piNodes[aiBelow[0]];
        const HullCorner p1 = Cut(e, in0, a, fUpper);
        const HullCorner p2 = Cut(e, in0, b, fLower);
        const HullCorner p3 = Cut(e, b, a, fUpper);
        const HullCorner p4 = Cut(e, b, a, fLower);
        Emit(e, inside, p1, p3);
        Emit(e, inside, p3, p4);
        Emit(e, inside, p4, p2);
        break;
    }
    case 2:
    {
        const int oCorner = numBelow == 1 ? aiBelow[0] : aiAbove[0];
        const int o = piNodes[oCorner];
        const double b = numBelow == 1 ? fLower : fUpper;
        const HullCorner in0 = Node(e, piNodes[aiInside[0]]);
        const HullCorner in1 = Node(e, piNodes[aiInside[1]]);
        const HullCorner u = Cut(e, piNodes[aiInside[0]], o, b);
        const HullCorner v = Cut(e, piNodes[aiInside[1]], o, b);
        if (oCorner == 1)
        {
            Emit(e, in0, u, v);
            Emit(e, in0, v, in1);
        }
        else
        {
            Emit(e, in0, v, u);
            Emit(e, in0, in1, v);
        }
        break;
    }
    default:
        break;
    }
}

// Whether the flags leave out any of the elements.
bool ExcludesAnyElement(const unsigned char* pubFlags, int iNumElements, unsigned char ubMask,
                        unsigned char ubCriterion)
{
    if (!pubFlags)
        return false;
    constexpr int kRun = 64;
    unsigned char ubDiffers = 0;
    int e = 0;
    for (; e + kRun <= iNumElements; e += kRun)
    {
        for (int i = 0; i < kRun; ++i)
            ubDiffers |= static_cast<unsigned char>((pubFlags[e + i] & ubMask) ^ ubCriterion);
        if (ubDiffers)
            return true;
    }
    for (; e < iNumElements; ++e)
        ubDiffers |= static_cast<unsigned char>((pubFlags[e] & ubMask) ^ ubCriterion);
    return ubDiffers != 0;
}

// Clips the listed outer faces, fetching the connectivity of the faces
// kAhead on and the node values of the faces kAhead / 2 on early.
void ClipOuterFaces(HullCollector& hull, const KRDataFEMElements& block, const std::vector<int>& elements,
                    const std::vector<unsigned char>& faces, double fLower, double fUpper)
{
    constexpr size_t kAhead = 16;
    const int iNumElements = block.GetNumElements();
    const int* piElementStarts = block.GetElementStartsPtr();
    const int* piConnectivity = block.GetElementNodes().GetDataPtr();
    const int iNumConnectivity = block.GetElementNodes().GetNumItems();
    int iNumNodeValues = 0;
    const double* pfNodeValues = hull.NodeIsoValues(&iNumNodeValues);
    const size_t uiNumFaces = std::min(elements.size(), faces.size());
    // The connectivity start of the listed element at i, -1 when none.
    auto startAt = [&](size_t i) {
        const int e = elements[i];
        return (e >= 0 && e < iNumElements && piElementStarts[e] < iNumConnectivity) ? piElementStarts[e] : -1;
    };
    int aiFaceNodes[kMaxHullFaceNodes];
    for (size_t i = 0; i < uiNumFaces; ++i)
    {
        if (i + 2 * kAhead < uiNumFaces && elements[i + 2 * kAhead] >= 0 && elements[i + 2 * kAhead] < iNumElements)
            __builtin_prefetch(piElementStarts + elements[i + 2 * kAhead]);
        if (i + kAhead < uiNumFaces)
        {
            const int iStart = startAt(i + kAhead);
            if (iStart >= 0)
                __builtin_prefetch(piConnectivity + iStart);
        }
        if (pfNodeValues && i + kAhead / 2 < uiNumFaces)
        {
            // The values of the element's first nodes (the corners of the
            // table types come first).
            const int iStart = startAt(i + kAhead / 2);
            const int iEnd = iStart >= 0 ? std::min(iStart + 8, iNumConnectivity) : iStart;
            for (int j = iStart; j < iEnd; ++j)
                if (piConnectivity[j] >= 0 && piConnectivity[j] < iNumNodeValues)
                    __builtin_prefetch(pfNodeValues + piConnectivity[j]);
        }
        const int e = elements[i];
        if (e < 0 || e >= iNumElements)
            continue;
        int iNumFaceNodes = 0;
        if (!block.GetElementSurface(e, faces[i], aiFaceNodes, kMaxHullFaceNodes, &iNumFaceNodes, true) ||
            iNumFaceNodes < 3 || iNumFaceNodes > kMaxHullFaceNodes)
            continue;
        hull.AddOuterFace(e, aiFaceNodes, iNumFaceNodes, fLower, fUpper);
    }
}

bool CopyOutHull(const HullCollector& hull, KRVectorArray* pHullTriangleNodes, KRRealArray* pHullMapScalarArray,
                 KRVectorArray* pHullMapVectorArray, KRIntArray* pHullSourceIndices)
{
    CopyOut(hull.m_positions, pHullTriangleNodes);
    CopyOut(hull.m_scalars, pHullMapScalarArray);
    CopyOut(hull.m_vectors, pHullMapVectorArray);
    CopyOut(hull.m_sources, pHullSourceIndices);
    ZVL_ASSERT(pHullTriangleNodes->GetNumItems() % 3 == 0);
    return pHullTriangleNodes->GetNumItems() > 0;
}

} // namespace

bool KRDataFEMPart::GenerateHullTriangles(const KRNodes& nodes, double fLower, double fUpper,
                                          KRFEMResultMappingType isoMapping, const KRRealArray* pafIsoSclField,
                                          KRFEMResultMappingType mapScalarMapping, const KRRealArray* pafScalars,
                                          KRFEMResultMappingType vectorMapping, const KRVectorArray* paVectors,
                                          const unsigned char* pubElementFlags, unsigned char ubMask,
                                          unsigned char ubCriterion, KRVectorArray* pHullTriangleNodes,
                                          KRRealArray* pHullMapScalarArray, KRVectorArray* pHullMapVectorArray,
                                          KRIntArray* pHullSourceIndices) const
{
    ZVL_ASSERT_RETURN(pHullTriangleNodes && pHullMapScalarArray && pHullMapVectorArray && pHullSourceIndices, false);
    if (!m_pElements || !pafIsoSclField)
        return false;
    const KRDataFEMElements& block = *m_pElements;
    HullCollector hull(*this, nodes, isoMapping, pafIsoSclField, mapScalarMapping,
                       pHullMapScalarArray ? pafScalars : nullptr, vectorMapping,
                       pHullMapVectorArray ? paVectors : nullptr);
    const int iNumElements = block.GetNumElements();
    const bool bPerElement = isoMapping == KRFEM_RESMAPPING_ELEMENT;
    if (!bPerElement && block.HasOuterSurfaceLists() &&
        !ExcludesAnyElement(pubElementFlags, iNumElements, ubMask, ubCriterion))
    {
        ClipOuterFaces(hull, block, block.GetOuterSurfaceElements(), block.GetOuterSurfaceIndices(), fLower, fUpper);
        return CopyOutHull(hull, pHullTriangleNodes, pHullMapScalarArray, pHullMapVectorArray, pHullSourceIndices);
    }
    auto excluded = [&](int e) { return pubElementFlags && (pubElementFlags[e] & ubMask) != ubCriterion; };
    const KRIntArray* paiNeighbours = block.GetNeighbours();
    const KRIntArray* paiSurfaceStarts = block.GetElementSurfaceStarts();
    const bool bNeighbourTable = paiNeighbours && paiSurfaceStarts && paiSurfaceStarts->GetNumItems() >= iNumElements;
    const int* piNeighbours = bNeighbourTable ? paiNeighbours->GetDataPtr() : nullptr;
    const int* piSurfaceStarts = bNeighbourTable ? paiSurfaceStarts->GetDataPtr() : nullptr;
    const long long iNumNeighbourEntries = bNeighbourTable ? paiNeighbours->GetNumItems() : 0;
    // A block of one table type gives every element the same face count.
    const KRFEMElementType singleType = block.GetSingleElementType();
    const bool bSingleType =
            !block.GetElementTypes() && KRFEMIsValidElementType(singleType) && singleType != KRFEM_POLYHEDRONS;
    const int iSingleTypeFaces = bSingleType ? block.GetNumElementSurfaces(0, singleType) : -1;
    // With values per node the faces found are clipped once the sweep is
    // done, as the listed ones are.
    std::vector<int> outerElements;
    std::vector<unsigned char> outerFaces;
    int aiFaceNodes[kMaxHullFaceNodes];
    for (int e = 0; e < iNumElements; ++e)
    {
        if (excluded(e))
            continue;
        const double fElement = bPerElement ? GetScalarValue(isoMapping, pafIsoSclField, e, -1) : 0.0;
        if (bPerElement && !(fElement >= fLower && fElement <= fUpper))
            continue;
        const int iNumFaces = iSingleTypeFaces >= 0 ? iSingleTypeFaces : block.GetNumElementSurfaces(e);
        const int iStart = piNeighbours ? piSurfaceStarts[e] : -1;
        const int* piEntries = (iStart >= 0 && static_cast<long long>(iStart) + iNumFaces <= iNumNeighbourEntries)
                                       ? piNeighbours + iStart
                                       : nullptr;
        if (piEntries && !bPerElement)
        {
            // The element's entries lie inside the table: read them in a
            // row, without the per-face checks below.
            for (int s = 0; s < iNumFaces && s < 255; ++s)
            {
                const int iNeighbour = piEntries[s];
                if (static_cast<unsigned int>(iNeighbour) < static_cast<unsigned int>(iNumElements) &&
                    !excluded(iNeighbour))
                    continue;
                outerElements.push_back(e);
                outerFaces.push_back(static_cast<unsigned char>(s));
            }
            continue;
        }
        for (int s = 0; s < iNumFaces && s < 255; ++s)
        {
            int iNeighbour = -1;
            if (piNeighbours)
            {
                // The neighbour table read directly, with GetNeighbour's
                // bounds checks.
                const long long iPos = static_cast<long long>(piSurfaceStarts[e]) + s;
                iNeighbour = (piSurfaceStarts[e] >= 0 && iPos < iNumNeighbourEntries) ? piNeighbours[iPos] : -1;
            }
            else if (!block.GetNeighbour(e, s, &iNeighbour))
                iNeighbour = -1;
            if (iNeighbour >= iNumElements)
                iNeighbour = -1;
            if (iNeighbour >= 0 && excluded(iNeighbour))
                iNeighbour = -1;
            if (bPerElement)
            {
                const double v = iNeighbour < 0 ? DBL_MAX : GetScalarValue(isoMapping, pafIsoSclField, iNeighbour, -1);
                if (iNeighbour >= 0 && v >= fLower && v <= fUpper)
                    continue;
            }
            else
            {
                if (iNeighbour < 0)
                {
                    outerElements.push_back(e);
                    outerFaces.push_back(static_cast<unsigned char>(s));
                }
                continue;
            }
            int iNumFaceNodes = 0;
            if (!block.GetElementSurface(e, static_cast<unsigned char>(s), aiFaceNodes, kMaxHullFaceNodes,
                                         &iNumFaceNodes, true) ||
                iNumFaceNodes < 3 || iNumFaceNodes > kMaxHullFaceNodes)
                continue;
            // Node indices come from the block: a face reaching past the
            // node set makes no triangles.
            bool bNodesValid = true;
            for (int k = 0; k < iNumFaceNodes; ++k)
                bNodesValid = bNodesValid && nodes.IsValidNodeIdx(aiFaceNodes[k]);
            if (!bNodesValid)
                continue;
            for (int k = 0; k + 2 < iNumFaceNodes; ++k)
                hull.EmitNodes(e, aiFaceNodes[0], aiFaceNodes[k + 1], aiFaceNodes[k + 2]);
        }
    }
    ClipOuterFaces(hull, block, outerElements, outerFaces, fLower, fUpper);
    return CopyOutHull(hull, pHullTriangleNodes, pHullMapScalarArray, pHullMapVectorArray, pHullSourceIndices);
}
