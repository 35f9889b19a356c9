// Result-to-export maps: per value a values block is to hold, in the order
// of the written geometry, the index of the source value in the part's
// result array (-1: the source has none). The geometry writers and these
// maps take the same decisions from the same inputs (draw style, the
// surface-element switch, expanded elements, the visible elements), so a
// values block always lines up with its node or element block.
//
// Every map is built in one pass over the index arrays into an array sized
// once for its entry count; nothing is allocated per entry. The only search
// is the element face of a drawn triangle, among the few faces of its
// source element.

#include "KRFxExport/KROKRFxExport.h"
#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlAssert.h"
#include "zvlVertexCompactor.h"

#include <algorithm>
#include <memory>

namespace {

typedef zvl::Array<unsigned int> KRMapUIntArray;

size_t KRMapSize(const KRMapUIntArray* pArray)
{
    return pArray ? pArray->size() : 0;
}

// Entry i of a per-vertex or per-primitive array (the node a vertex shows,
// the source element of a primitive), or -1 when there is none.
int KRMapEntry(const KRMapUIntArray* pArray, size_t i)
{
    if (!pArray || i >= pArray->size()) return -1;
    const unsigned int uiEntry = (*pArray)[i];
    return uiEntry > 0x7fffffffu ? -1 : static_cast<int>(uiEntry);
}

// Appends to a map that was sized once for all its entries.
class KRMapWriter
{
public:
    // Empties the map and sizes it for nCount entries; a map that already
    // has the room keeps its buffer (a caller that builds map after map
    // into one array touches fresh memory once).
    KRMapWriter(KRIntArray* paiMap, size_t nCount) : m_paiMap(paiMap)
    {
        if (nCount == 0 || nCount > 0x7fffffff)
        {
            m_paiMap->Free();
            return;
        }
        const int iCount = static_cast<int>(nCount);
        if (m_paiMap->GetNumAllocated() >= iCount)
            m_paiMap->SetNumItems(iCount);
        else if (!m_paiMap->SizeUnfilled(iCount))
            return;
        m_piOut = m_paiMap->GetDataPtr();
        m_nRoom = nCount;
    }
    ~KRMapWriter() { m_paiMap->SetNumItems(static_cast<int>(m_nUsed)); }
    KRMapWriter(const KRMapWriter&) = delete;
    KRMapWriter& operator=(const KRMapWriter&) = delete;
    void Add(int iEntry)
    {
        if (m_nUsed < m_nRoom) m_piOut[m_nUsed++] = iEntry;
    }
    // The next n entries to fill (fewer when the map has no room left),
    // counted as used; their number in *pnTaken.
    int* Take(size_t n, size_t* pnTaken)
    {
        *pnTaken = std::min(n, m_nRoom - m_nUsed);
        int* piOut = m_piOut + m_nUsed;
        m_nUsed += *pnTaken;
        return piOut;
    }
    // The first n entries of an array, each as an index (-1 above the int
    // range), in one tight pass.
    void AddAll(const KRMapUIntArray* pArray, size_t n)
    {
        size_t nTaken = 0;
        int* piOut = Take(std::min(n, KRMapSize(pArray)), &nTaken);
        const unsigned int* puiIn = nTaken > 0 ? pArray->ptr() : nullptr;
        for (size_t i = 0; i < nTaken; ++i)
            piOut[i] = puiIn[i] > 0x7fffffffu ? -1 : static_cast<int>(puiIn[i]);
    }

private:
    KRIntArray* m_paiMap;
    int* m_piOut = nullptr;
    size_t m_nRoom = 0;
    size_t m_nUsed = 0;
};

// The surface-element condition of the polygon-model geometry: a surface or
// hidden-line drawn part without expanded elements, switch on.
bool KRMapSurfaceElements(const KRPart& part)
{
    const KRFrameSetPartAttributes* pAttributes = part.GetPartAttributes();
    const KRDrawStyle drawStyle = pAttributes ? pAttributes->GetPartAttributes().GetDrawStyle() : KR_DRAWSTYLE_NONE;
    return FEATURE_FLAG_SURFACE_EXPORT && (drawStyle == KR_DRAWSTYLE_SURFACE || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES) &&
           !part.HasExpandedElements();
}

// The first position in [iStart, iEnd) of the connectivity that holds the
// node, or -1.
inline int KRMapFindNode(const int* piConnects, int iStart, int iEnd, unsigned int uiNode)
{
    for (int j = iStart; j < iEnd; ++j)
    {
        if (static_cast<unsigned int>(piConnects[j]) == uiNode) return j;
    }
    return -1;
}

// The element-node entries of one kind of drawn primitive: per vertex its
// source element's start plus the first position of the vertex's node in
// the element's node list; -1 when the element does not hold the node (its
// value does not exist: the value at the element start minus one would be
// the previous element's). The element's node list is looked up once per
// primitive, straight from the connectivity arrays (checked against them),
// as this runs for every drawn vertex of the model.
void KRMapAddElementNodes(KRMapWriter& out, const KRDataFEMElements& elements, const KRMapUIntArray* pIndices,
                          size_t nPerPrimitive, const KRMapUIntArray* pVertexNodes, const KRMapUIntArray* pSources)
{
    const size_t nPrimitives = KRMapSize(pIndices) / nPerPrimitive;
    size_t nTaken = 0;
    int* piOut = out.Take(nPrimitives * nPerPrimitive, &nTaken);
    if (nTaken == 0) return;
    const size_t nNumElements = static_cast<size_t>(std::max(elements.GetNumElements(), 0));
    const int* piStarts = nNumElements > 0 ? elements.GetElementStartsPtr() : nullptr;
    const KRIntArray& aiConnects = elements.GetElementNodes();
    const int iNumConnects = aiConnects.GetNumItems();
    const int* piConnects = iNumConnects > 0 ? aiConnects.GetDataPtr() : nullptr;
    const unsigned int* puiIndices = pIndices->ptr();
    const size_t nVertexNodes = KRMapSize(pVertexNodes);
    const unsigned int* puiVertexNodes = nVertexNodes > 0 ? pVertexNodes->ptr() : nullptr;
    const size_t nSources = KRMapSize(pSources);
    const unsigned int* puiSources = nSources > 0 ? pSources->ptr() : nullptr;
    for (size_t p = 0; p * nPerPrimitive < nTaken; ++p)
    {
        const size_t nElement = p < nSources ? puiSources[p] : nNumElements;
        int iStart = 0;
        int iEnd = 0;
        if (nElement < nNumElements && piConnects)
        {
            iStart = piStarts[nElement];
            iEnd = nElement + 1 < nNumElements ? piStarts[nElement + 1] : iNumConnects;
            ZVL_ASSERT_AS(iStart >= 0 && iStart <= iEnd && iEnd <= iNumConnects, "elementNodes");
            if (iStart < 0 || iStart > iEnd || iEnd > iNumConnects) iEnd = iStart = 0;
        }
        const size_t nFirst = p * nPerPrimitive;
        const size_t nLast = std::min(nFirst + nPerPrimitive, nTaken);
        for (size_t k = nFirst; k < nLast; ++k)
        {
            const unsigned int uiVertex = puiIndices[k];
            const unsigned int uiNode = uiVertex < nVertexNodes ? puiVertexNodes[uiVertex] : 0xffffffffu;
            piOut[k] = uiNode > 0x7fffffffu ? -1 : KRMapFindNode(piConnects, iStart, iEnd, uiNode);
        }
    }
}

// The global index of the element face a drawn triangle lies on: the first
// face of its source element that holds all three of its nodes.
int KRMapTriangleSurface(const KRDataFEMElements& elements, int iElement, const int aiNodes[3])
{
    if (iElement < 0 || iElement >= elements.GetNumElements()) return -1;
    int aiFace[256];
    const int iNumSurfaces = elements.GetNumElementSurfaces(iElement);
    int iSurface = -1;
    for (int s = 0; s < iNumSurfaces && s < 255 && iSurface < 0; ++s)
    {
        int iNumFaceNodes = 0;
        if (!elements.GetElementSurface(iElement, static_cast<unsigned char>(s), aiFace, 256, &iNumFaceNodes, false))
            continue;
        bool bAll = true;
        for (int k = 0; k < 3 && bAll; ++k)
        {
            bool bFound = false;
            for (int f = 0; f < iNumFaceNodes && !bFound; ++f)
                bFound = aiFace[f] == aiNodes[k];
            bAll = bFound;
        }
        if (bAll) iSurface = s;
    }
    const int iElementSurfaceIdx = iSurface < 0 ? -1 : elements.GetElementSurfaceStart(iElement) + iSurface;
    ZVL_ASSERT(iElementSurfaceIdx >= 0);
    return iElementSurfaceIdx;
}

// The outline-as-beams map: compacted outline vertices, then line vertices
// (node mappings), or per outline and line segment its first node
// (elements), or the node of every segment end (element nodes).
void KRMapOutline(const KRVizDataIFS& ifs, const KRVizDataVertices* pVertices, KRFEMResultMappingType eMapping,
                  KRIntArray* paiMap)
{
    const KRMapUIntArray* pOutline = ifs.outlineMeshIndices();
    const KRMapUIntArray* pTriangleNodes = ifs.trianglesVertexOrigIndices.p();
    const KRMapUIntArray* pLineNodes = ifs.linesVertexOrigIndices.p();
    const KRVizDataVertices::VertexArray* pTriangleVertices = pVertices ? pVertices->trianglesVertexArray() : nullptr;
    std::unique_ptr<zvl::VertexCompactor> compactor;
    zvl::ref<KRMapUIntArray> kept;
    if (KRMapSize(pOutline) > 0 && pTriangleVertices)
    {
        compactor.reset(new zvl::VertexCompactor(*pOutline, *pTriangleVertices));
        kept = compactor->perVertexOriginalIndices();
    }
    const size_t nKept = KRMapSize(kept.p());
    const size_t nLineVertices = pVertices ? (pVertices->linesVertexArray.notNull() ? pVertices->linesVertexArray->size() : 0) : 0;
    const size_t nLineIndices = KRMapSize(ifs.linesIndices.p());
    const size_t nOutlineIndices = nKept > 0 ? KRMapSize(pOutline) : 0;
    size_t nCount = 0;
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES: nCount = nLineVertices + nKept; break;
    case KRFEM_RESMAPPING_ELEMENT: nCount = nLineIndices / 2 + nOutlineIndices / 2; break;
    case KRFEM_RESMAPPING_ELEMENT_NODES: nCount = nLineIndices + nOutlineIndices; break;
    default: break;
    }
    KRMapWriter out(paiMap, nCount);
    if (nKept > 0)
    {
        if (eMapping == KRFEM_RESMAPPING_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
        {
            for (size_t i = 0; i < nKept; ++i)
                out.Add(KRMapEntry(pTriangleNodes, (*kept)[i]));
        }
        else if (eMapping == KRFEM_RESMAPPING_ELEMENT || eMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
        {
            const size_t nStep = eMapping == KRFEM_RESMAPPING_ELEMENT ? 2 : 1;
            for (size_t i = 0; i + nStep <= nOutlineIndices; i += nStep)
                out.Add(KRMapEntry(pTriangleNodes, (*pOutline)[i]));
        }
    }
    if (!pLineNodes) return;
    if (eMapping == KRFEM_RESMAPPING_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        for (size_t v = 0; v < nLineVertices; ++v)
            out.Add(KRMapEntry(pLineNodes, v));
    }
    else if (eMapping == KRFEM_RESMAPPING_ELEMENT || eMapping == KRFEM_RESMAPPING_ELEMENT_NODES)
    {
        // Line vertices are shared between segments: a segment's ends are
        // the vertices its indices name, as for the outline segments.
        const size_t nStep = eMapping == KRFEM_RESMAPPING_ELEMENT ? 2 : 1;
        for (size_t i = 0; i + nStep <= nLineIndices; i += nStep)
            out.Add(KRMapEntry(pLineNodes, (*ifs.linesIndices)[i]));
    }
}

// The drawn-primitives map: triangle, line and point vertices (nodes),
// triangles, segments and points (elements and element nodes), triangles
// (element faces).
void KRMapDrawn(const KRPart& part, const KRVizDataIFS& ifs, const KRDataFEMElements* pElements,
                KRFEMResultMappingType eMapping, KRIntArray* paiMap)
{
    const KRMapUIntArray* pTriangles = ifs.trianglesIndices();
    const KRMapUIntArray* pLines = ifs.linesIndices.p();
    const KRMapUIntArray* pPoints = ifs.pointsIndices.p();
    const KRMapUIntArray* const apVertexNodes[3] = {ifs.trianglesVertexOrigIndices.p(), ifs.linesVertexOrigIndices.p(),
                                                    ifs.pointsVertexOrigIndices.p()};
    const KRMapUIntArray* const apSources[3] = {ifs.trianglesSourceElementIndices.p(),
                                                ifs.linesSourceElementIndices.p(),
                                                ifs.pointsSourceElementIndices.p()};
    const size_t anPrimitives[3] = {ifs.triangleCount(), ifs.lineCount(), ifs.pointCount()};
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
    {
        const KRVizDataVertices* pVertices = part.GetVizDataVertices();
        KRMapWriter out(paiMap, pVertices ? pVertices->totalVertexCount() : 0);
        for (const KRMapUIntArray* pVertexNodes : apVertexNodes)
            out.AddAll(pVertexNodes, KRMapSize(pVertexNodes));
        break;
    }
    case KRFEM_RESMAPPING_ELEMENT:
    {
        KRMapWriter out(paiMap, anPrimitives[0] + anPrimitives[1] + anPrimitives[2]);
        // Primitives without a source element have none to give.
        for (int k = 0; k < 3; ++k)
        {
            const size_t nKnown = std::min(anPrimitives[k], KRMapSize(apSources[k]));
            out.AddAll(apSources[k], nKnown);
            for (size_t p = nKnown; p < anPrimitives[k]; ++p)
                out.Add(-1);
        }
        break;
    }
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    {
        KRMapWriter out(paiMap, 3 * anPrimitives[0] + 2 * anPrimitives[1] + anPrimitives[2]);
        const KRMapUIntArray* const apIndices[3] = {pTriangles, pLines, pPoints};
        for (int k = 0; k < 3; ++k)
            KRMapAddElementNodes(out, *pElements, apIndices[k], static_cast<size_t>(3 - k), apVertexNodes[k],
                                 apSources[k]);
        break;
    }
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        KRMapWriter out(paiMap, anPrimitives[0]);
        for (size_t t = 0; t < anPrimitives[0]; ++t)
        {
            const int aiNodes[3] = {KRMapEntry(apVertexNodes[0], (*pTriangles)[3 * t]),
                                    KRMapEntry(apVertexNodes[0], (*pTriangles)[3 * t + 1]),
                                    KRMapEntry(apVertexNodes[0], (*pTriangles)[3 * t + 2])};
            out.Add(KRMapTriangleSurface(*pElements, KRMapEntry(apSources[0], t), aiNodes));
        }
        break;
    }
    default: ZVL_FAIL_MSG("Unsupported result mapping"); break;
    }
}

} // namespace

void KRFxExport::GetResultToExportMap(const KRPart* pPart, KRFEMResultMappingType eMapping, KRIntArray* paiMap,
                                      bool bOutline) const
{
    ZVL_ASSERT_AS(pPart && paiMap, "pPart && paiMap");
    if (!pPart || !paiMap) return;
    const KRVizDataIFS* pVizIfs = pPart->GetVizDataIFS();
    ZVL_ASSERT_AS(pVizIfs, "pVizIfs");
    if (!pVizIfs) return;
    if (pVizIfs->triangleCount() + pVizIfs->lineCount() + pVizIfs->pointCount() == 0) return;
    if (bOutline)
    {
        KRMapOutline(*pVizIfs, pPart->GetVizDataVertices(), eMapping, paiMap);
        return;
    }
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    if (eMapping == KRFEM_RESMAPPING_ELEMENT_NODES || eMapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
    {
        ZVL_ASSERT_AS(pElements, "elements");
        if (!pElements) return;
    }
    if (KRMapSurfaceElements(*pPart))
    {
        std::shared_ptr<PartSurfaceElementGenerator> shared;
        if (m_bKeepMapGenerators)
        {
            std::shared_ptr<PartSurfaceElementGenerator>& kept = m_mapGenerators[MapGeneratorKey(
                pVizIfs, pPart->GetVizDataVertices(), pPart->GetDataPart(), pPart->GetPartAttributes())];
            if (!kept) kept = std::make_shared<PartSurfaceElementGenerator>(pPart);
            shared = kept;
        }
        else
        {
            shared = std::make_shared<PartSurfaceElementGenerator>(pPart);
        }
        PartSurfaceElementGenerator& generator = *shared;
        switch (eMapping)
        {
        case KRFEM_RESMAPPING_NODES: generator.setNodeIndices(paiMap); return;
        case KRFEM_RESMAPPING_ELEMENT: generator.setElementIndices(paiMap); return;
        case KRFEM_RESMAPPING_ELEMENT_NODES: generator.setElementNodeIndices(paiMap); return;
        case KRFEM_RESMAPPING_ELEMENT_SURFACES: generator.setElementSurfaceIndices(paiMap, pElements); return;
        default: ZVL_FAIL_MSG("Unsupported result mapping"); return;
        }
    }
    KRMapDrawn(*pPart, *pVizIfs, pElements, eMapping, paiMap);
}

void KRFxExport::GetVisibleNodesMap(KRIntArray* paiMap, KRUbyteArray* paubElementFlags, const KRFrameSet* pFrameSet,
                                    const KRFrame* pFrame, const KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(paiMap && paubElementFlags, );
    KRIntArray aiCompact;
    GetVisibleNodeArrayWithCompactIndices(&aiCompact, paubElementFlags, pFrameSet, pFrame, pPart);
    const int* piCompact = aiCompact.GetDataPtr();
    const int iNumNodes = aiCompact.GetNumItems();
    size_t nVisible = 0;
    for (int n = 0; n < iNumNodes; ++n)
        nVisible += piCompact[n] >= 0 ? 1 : 0;
    if (nVisible == 0) return;
    KRMapWriter out(paiMap, nVisible);
    for (int n = 0; n < iNumNodes; ++n)
    {
        if (piCompact[n] >= 0) out.Add(n);
    }
}

void KRFxExport::GetVisibleItemsMap(KRIntArray* paiMap, KRFEMResultMappingType eMapping, const KRFrameSet* pFrameSet,
                                    const KRFrame* pFrame, const KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(paiMap && pFrameSet && pFrame && pPart, );
    KRUbyteArray aubFlags;
    if (eMapping == KRFEM_RESMAPPING_NODES)
    {
        GetVisibleNodesMap(paiMap, &aubFlags, pFrameSet, pFrame, pPart);
        return;
    }
    KRIntArray aiCompactNodes;
    GetVisibleNodeArrayWithCompactIndices(&aiCompactNodes, &aubFlags, pFrameSet, pFrame, pPart);
    const KRDataFEMElements* pElements = pPart->GetDataPart() ? pPart->GetDataPart()->GetElements() : nullptr;
    if (!pElements) return;
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    const unsigned char* pubFlags = aubFlags.GetNumItems() > 0 ? aubFlags.GetDataPtr() : nullptr;
    const unsigned char ubMask = pGenerator->GetElementVisibleMask();
    const unsigned char ubCriterion = pGenerator->GetElementVisibleCriterion();
    const int iNumElements = pElements->GetNumElements();
    // Entries per visible element, in the compact (element) order.
    auto entries = [&](int e) -> int {
        switch (eMapping)
        {
        case KRFEM_RESMAPPING_ELEMENT: return 1;
        case KRFEM_RESMAPPING_ELEMENT_NODES: return pElements->GetNumElementNodes(e);
        case KRFEM_RESMAPPING_ELEMENT_SURFACES: return pElements->GetNumElementSurfaces(e);
        default: return 0;
        }
    };
    auto first = [&](int e) -> int {
        switch (eMapping)
        {
        case KRFEM_RESMAPPING_ELEMENT: return e;
        case KRFEM_RESMAPPING_ELEMENT_NODES: return pElements->GetElementStart(e);
        default: return pElements->GetElementSurfaceStart(e);
        }
    };
    size_t nCount = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        if (pElements->IsElementVisible(e, pubFlags, ubMask, ubCriterion)) nCount += static_cast<size_t>(entries(e));
    }
    KRMapWriter out(paiMap, nCount);
    for (int e = 0; e < iNumElements; ++e)
    {
        if (!pElements->IsElementVisible(e, pubFlags, ubMask, ubCriterion)) continue;
        const int iFirst = first(e);
        const int iNum = entries(e);
        for (int k = 0; k < iNum; ++k)
            out.Add(iFirst < 0 ? -1 : iFirst + k);
    }
}
