// Outer surface, beam lines and points of one element block.
//
// Strategy: one pass over the elements per generator, appending to growable
// buffers that are copied into the output arrays once at the end. Without an
// element filter a surface is covered exactly when it has a neighbour, so
// the triangles come from the block's list of outer surfaces alone (in
// element and surface order, as the pass would meet them): the neighbour
// table, four bytes per face, is never built for a block that is only
// shown. With a filter the inner-surface test reads the block's neighbour
// table directly (the entry of the surface's running index, then the
// neighbour's flag byte) instead of going through the checked per-surface
// queries, because it runs once for every surface of the block while only
// the few outer surfaces produce triangles; the answer is the one
// IsSurfaceVisible gives. The per-element queries (type, surface count, node
// range) stay the block's own.

#include "DataModel/KRODataFEMSurfaceExtractor.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROFEMElementSurface.h"

#include "zvlArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <vector>

namespace {

// The block's neighbour table as plain arrays: whether surface s of element
// e is not covered by a neighbour that passes the flag filter. A block
// without volume elements keeps no table and covers nothing; entries outside
// the table (which a consistent block never has) count as uncovered.
class NeighbourTable
{
public:
    // bUsed false: the table is not read (nor built for it).
    NeighbourTable(const KRDataFEMElements& elements, const unsigned char* pubFlags, unsigned char ubMask,
                   unsigned char ubValue, bool bUsed)
        : m_pubFlags(pubFlags), m_ubMask(ubMask), m_ubValue(ubValue), m_iNumElements(elements.GetNumElements())
    {
        if (!bUsed)
            return;
        const KRIntArray* paiNeighbours = elements.GetNeighbours();
        const KRIntArray* paiStarts = elements.GetElementSurfaceStarts();
        if (!paiNeighbours || !paiStarts)
            return;
        m_piNeighbours = paiNeighbours->GetDataPtr();
        m_iNumNeighbours = paiNeighbours->GetNumItems();
        m_piStarts = paiStarts->GetDataPtr();
        m_iNumStarts = paiStarts->GetNumItems();
    }

    bool Uncovered(int e, int s) const
    {
        if (!m_piNeighbours || e >= m_iNumStarts)
            return true;
        const int iStart = m_piStarts[e];
        const long long iPos = static_cast<long long>(iStart) + s;
        if (iStart < 0 || iPos >= m_iNumNeighbours)
            return true;
        const int iNeighbour = m_piNeighbours[iPos];
        if (iNeighbour < 0 || iNeighbour >= m_iNumElements)
            return true;
        return m_pubFlags && (m_pubFlags[iNeighbour] & m_ubMask) != m_ubValue;
    }

private:
    const unsigned char* m_pubFlags;
    unsigned char m_ubMask;
    unsigned char m_ubValue;
    int m_iNumElements;
    const int* m_piNeighbours = nullptr;
    int m_iNumNeighbours = 0;
    const int* m_piStarts = nullptr;
    int m_iNumStarts = 0;
};

// The node list of element e when it holds at least the nodes its type reads
// (any count for a polyhedron, whose faces the block checks itself); null
// for an element whose start or count does not fit the connectivity.
const int* ElementNodes(const KRDataFEMElements& elements, int e, KRFEMElementType type)
{
    const int iNumConnects = elements.GetNumElementNodes(-1);
    const int iStart = elements.GetElementStart(e);
    const int iEnd = e + 1 < elements.GetNumElements() ? elements.GetElementStart(e + 1) : iNumConnects;
    if (iStart < 0 || iEnd < iStart || iEnd > iNumConnects)
        return nullptr;
    if (type != KRFEM_POLYHEDRONS &&
        (!KRFEMIsValidElementType(type) || iEnd - iStart < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes))
        return nullptr;
    return elements.GetElementNodes().GetDataPtr() + iStart;
}

template <typename T>
zvl::ref<zvl::Array<T>> MakeArray(const std::vector<T>& values)
{
    return zvl::ref<zvl::Array<T>>(new zvl::Array<T>(values.data(), values.size()));
}

// Overwrites a requested per-item array with the collected values.
template <typename T>
void AssignIfAsked(zvl::Array<T>* pArray, const std::vector<T>& values)
{
    if (pArray)
        pArray->assign(values.data(), values.size());
}

} // namespace

KRDataFEMSurfaceExtractor::KRDataFEMSurfaceExtractor(const KRDataFEMElements& elements) : m_elements(elements) {}

KRDataFEMSurfaceExtractor::~KRDataFEMSurfaceExtractor() = default;

void KRDataFEMSurfaceExtractor::setElementFlagsFilter(const unsigned char* elementFlags, unsigned char flagMask,
                                                      unsigned char flagValue)
{
    m_pubElementFlags = elementFlags;
    m_ubFlagMask = flagMask;
    m_ubFlagValue = flagValue;
}

void KRDataFEMSurfaceExtractor::setRemoveInnerSurfaces(bool removeInnerSurfaces)
{
    m_bRemoveInnerSurfaces = removeInnerSurfaces;
}

void KRDataFEMSurfaceExtractor::setUseFirstOrderSurfaces(bool useFirstOrderSurfaces)
{
    m_bUseFirstOrderSurfaces = useFirstOrderSurfaces;
}

void KRDataFEMSurfaceExtractor::setElementSurfaceVisibilityMasks(const KRUbyteArray& masks)
{
    if (masks.GetNumItems() == 0)
        m_elementSurfaceVisibilityMasks.Free();
    else
        m_elementSurfaceVisibilityMasks = masks;
}

bool KRDataFEMSurfaceExtractor::elementSurfaceVisible(int elementIndex, int surfaceIndex) const
{
    ZVL_ASSERT_RETURN(elementIndex >= 0, false);
    ZVL_ASSERT_RETURN(elementIndex < m_elementSurfaceVisibilityMasks.GetNumItems(), false);
    if (surfaceIndex < 0 || surfaceIndex >= 8)
        return false;
    return (m_elementSurfaceVisibilityMasks.GetDataPtr()[elementIndex] >> surfaceIndex) & 1;
}

zvl::ref<zvl::Array<unsigned int>> KRDataFEMSurfaceExtractor::generateTriangles(
        zvl::Array<unsigned int>* sourceElements, zvl::Array<unsigned int>* surfaceNumbers,
        zvl::Array<unsigned char>* surfaceIndices) const
{
    std::vector<unsigned int> triangles;
    std::vector<unsigned int> elementsOut;
    std::vector<unsigned int> numbersOut;
    std::vector<unsigned char> indicesOut;
    auto finish = [&]() {
        AssignIfAsked(sourceElements, elementsOut);
        AssignIfAsked(surfaceNumbers, numbersOut);
        AssignIfAsked(surfaceIndices, indicesOut);
        return MakeArray(triangles);
    };
    ZVL_ASSERT_RETURN(m_elements.IsNeighbourInformationComputed(), finish());

    const bool bMasks = m_elementSurfaceVisibilityMasks.GetNumItems() > 0;
    // Surface s of element e (of its type and node list), numbered
    // uiSurfaceNumber + s, unless masked.
    auto addSurface = [&](int e, KRFEMElementType type, const int* piNodes, int s, unsigned int uiSurfaceNumber) {
        if (bMasks && !elementSurfaceVisible(e, s))
            return;
        const size_t uiFirst = triangles.size();
        if (type == KRFEM_POLYHEDRONS)
            m_elements.AddTrianglesFromPolyhedronSurface(&triangles, piNodes, e, s);
        else
            KRAddTrianglesFromElementSurface(&triangles, type, piNodes, s, m_bUseFirstOrderSurfaces);
        const size_t uiNumTriangles = (triangles.size() - uiFirst) / 3;
        if (sourceElements)
            elementsOut.insert(elementsOut.end(), uiNumTriangles, static_cast<unsigned int>(e));
        if (surfaceNumbers)
            numbersOut.insert(numbersOut.end(), uiNumTriangles, uiSurfaceNumber + static_cast<unsigned int>(s));
        if (surfaceIndices)
            indicesOut.insert(indicesOut.end(), uiNumTriangles, static_cast<unsigned char>(s));
    };
    const int iNumElements = m_elements.GetNumElements();
    if (m_bRemoveInnerSurfaces && !m_pubElementFlags && m_elements.HasOuterSurfaceLists())
    {
        GenerateOuterTriangles(addSurface);
        return finish();
    }

    const NeighbourTable neighbours(m_elements, m_pubElementFlags, m_ubFlagMask, m_ubFlagValue,
                                    m_bRemoveInnerSurfaces);
    unsigned int uiSurfaceNumber = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const KRFEMElementType type = m_elements.GetElementType(e);
        const int iNumSurfaces = m_elements.GetNumElementSurfaces(e);
        const int* piNodes = iNumSurfaces > 0 && m_elements.IsElementVisible(e, m_pubElementFlags, m_ubFlagMask,
                                                                             m_ubFlagValue)
                                     ? ElementNodes(m_elements, e, type)
                                     : nullptr;
        // An element that takes no part, or whose nodes do not fit its type,
        // still numbers its surfaces.
        for (int s = 0; piNodes && s < iNumSurfaces; ++s)
        {
            if (m_bRemoveInnerSurfaces && !neighbours.Uncovered(e, s))
                continue;
            addSurface(e, type, piNodes, s, uiSurfaceNumber);
        }
        uiSurfaceNumber += static_cast<unsigned int>(iNumSurfaces > 0 ? iNumSurfaces : 0);
    }
    return finish();
}

template <class AddSurface>
void KRDataFEMSurfaceExtractor::GenerateOuterTriangles(AddSurface addSurface) const
{
    // The listed surfaces in the pass's order, each numbered by its
    // element's running start: a product for a block of one table type,
    // else the surface counts of the elements before it, summed as the list
    // goes on.
    const std::vector<int>& elements = m_elements.GetOuterSurfaceElements();
    const std::vector<unsigned char>& surfaces = m_elements.GetOuterSurfaceIndices();
    const int iNumElements = m_elements.GetNumElements();
    const KRFEMElementType singleType = m_elements.GetSingleElementType();
    const bool bSingleType =
            !m_elements.GetElementTypes() && KRFEMIsValidElementType(singleType) && singleType != KRFEM_POLYHEDRONS;
    const unsigned int uiSingleCount =
            bSingleType ? static_cast<unsigned int>(KRFEMGetNumElementSurfaces(singleType)) : 0;
    unsigned int uiStart = 0;
    int iNext = 0;
    int iElement = -1;
    KRFEMElementType type = KRFEM_NULL_ELEMENT;
    int iNumSurfaces = 0;
    const int* piNodes = nullptr;
    const size_t uiNumListed = std::min(elements.size(), surfaces.size());
    for (size_t i = 0; i < uiNumListed; ++i)
    {
        const int e = elements[i];
        if (e < 0 || e >= iNumElements || e < iElement)
            continue;
        if (e != iElement)
        {
            iElement = e;
            if (bSingleType)
                uiStart = uiSingleCount * static_cast<unsigned int>(e);
            for (; !bSingleType && iNext < e; ++iNext)
            {
                const int iCount = m_elements.GetNumElementSurfaces(iNext);
                uiStart += static_cast<unsigned int>(iCount > 0 ? iCount : 0);
            }
            type = m_elements.GetElementType(e);
            iNumSurfaces = m_elements.GetNumElementSurfaces(e);
            piNodes = iNumSurfaces > 0 ? ElementNodes(m_elements, e, type) : nullptr;
        }
        if (piNodes && surfaces[i] < iNumSurfaces)
            addSurface(e, type, piNodes, surfaces[i], uiStart);
    }
}

zvl::ref<zvl::Array<unsigned int>> KRDataFEMSurfaceExtractor::generateLines(
        zvl::Array<unsigned int>* sourceElements) const
{
    std::vector<unsigned int> lines;
    std::vector<unsigned int> elementsOut;
    const KRElementExpansionManager* pExpansions = m_elements.GetExpansionManager();
    // A block of one other type has none: its elements are not walked.
    const bool bNone = !m_elements.GetElementTypes() && !m_elements.HasElementType(KRFEM_BEAMS) &&
                       !m_elements.HasElementType(KRFEM_BEAMS_3);
    const int iNumElements = bNone ? 0 : m_elements.GetNumElements();
    for (int e = 0; e < iNumElements; ++e)
    {
        const KRFEMElementType type = m_elements.GetElementType(e);
        if (type != KRFEM_BEAMS && type != KRFEM_BEAMS_3)
            continue;
        if (pExpansions && pExpansions->GetElementExpansion(e))
            continue;
        if (!m_elements.IsElementVisible(e, m_pubElementFlags, m_ubFlagMask, m_ubFlagValue))
            continue;
        const int* piNodes = ElementNodes(m_elements, e, type);
        if (!piNodes)
            continue;
        lines.push_back(static_cast<unsigned int>(piNodes[0]));
        lines.push_back(static_cast<unsigned int>(piNodes[1]));
        if (type == KRFEM_BEAMS_3)
        {
            lines.push_back(static_cast<unsigned int>(piNodes[1]));
            lines.push_back(static_cast<unsigned int>(piNodes[2]));
        }
        if (sourceElements)
            elementsOut.insert(elementsOut.end(), type == KRFEM_BEAMS_3 ? 2 : 1, static_cast<unsigned int>(e));
    }
    AssignIfAsked(sourceElements, elementsOut);
    return MakeArray(lines);
}

zvl::ref<zvl::Array<unsigned int>> KRDataFEMSurfaceExtractor::generatePoints(
        zvl::Array<unsigned int>* sourceElements) const
{
    std::vector<unsigned int> points;
    std::vector<unsigned int> elementsOut;
    const bool bNone = !m_elements.GetElementTypes() && !m_elements.HasElementType(KRFEM_POINTS);
    const int iNumElements = bNone ? 0 : m_elements.GetNumElements();
    for (int e = 0; e < iNumElements; ++e)
    {
        const KRFEMElementType type = m_elements.GetElementType(e);
        if (type != KRFEM_POINTS || !m_elements.IsElementVisible(e, m_pubElementFlags, m_ubFlagMask, m_ubFlagValue))
            continue;
        const int* piNodes = ElementNodes(m_elements, e, type);
        if (!piNodes)
            continue;
        points.push_back(static_cast<unsigned int>(piNodes[0]));
        if (sourceElements)
            elementsOut.push_back(static_cast<unsigned int>(e));
    }
    AssignIfAsked(sourceElements, elementsOut);
    return MakeArray(points);
}
