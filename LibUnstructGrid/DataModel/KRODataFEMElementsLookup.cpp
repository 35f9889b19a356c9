// The block's cached lookups and its consistency check.
//
// Readers convert one id per item they read and particle tracing asks for
// the elements around a node at every step, so a scan of the block per
// question makes both quadratic. Both questions therefore go through maps
// (KRIntMultiMap) that are built on first use in one linear pass and dropped
// by every change they depend on; their answers are exactly the scans':
// the first element holding an id, and every element listing a node, in
// ascending order, once per entry. The elements around an edge are those
// around its first node that hold the edge on one of their faces.

#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KROElementCornerRuns.h"
#include "Foundation/KROString.h"
#include "Foundation/KROUtils.h"

#include "zvlAssert.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Cached maps

const KRIntMultiMap& KRDataFEMElements::IDMap() const
{
    if (!m_idToIndex.IsBuilt())
    {
        // Ids are read up to the element count, as Find always did.
        const int iCount = m_paiIDs ? std::min(m_paiIDs->GetNumItems(), GetNumElements()) : 0;
        m_idToIndex.Build(m_paiIDs ? m_paiIDs->GetDataPtr() : nullptr, iCount, nullptr, iCount);
    }
    return m_idToIndex;
}

const KRIntMultiMap& KRDataFEMElements::NodeAdjacency() const
{
    if (!m_nodeToElements.IsBuilt())
        m_nodeToElements.Build(m_aiElementNodes.GetDataPtr(), GetNumElementNodes(), m_aiStartNodes.GetDataPtr(),
                               GetNumElements());
    return m_nodeToElements;
}

const KRElementCornerRuns* KRDataFEMElements::GetCornerRuns() const
{
    if (const KRElementCornerRuns* pReady = GetReadyCornerRuns())
        return pReady;
    std::unique_ptr<KRElementCornerRuns> pNew = StartCornerRuns();
    if (!pNew)
        return nullptr;
    KRElementCornerRunsSlot& slot = *m_pCornerRuns;
    const KRElementCornerRuns* pRuns = slot.pReady.load(std::memory_order_acquire);
    if (!pRuns)
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        pRuns = slot.pReady.load(std::memory_order_relaxed);
        if (!pRuns)
        {
            pNew->AppendChunks(m_aiStartNodes.GetDataPtr(), m_aiElementNodes.GetDataPtr(),
                               pNew->GetNumChunksOfBlock());
            slot.pRuns = std::move(pNew);
            pRuns = slot.pRuns.get();
            slot.pReady.store(pRuns, std::memory_order_release);
        }
    }
    const int iNumCorners = KRFEM_ELEMENT_DESCRIPTIONS[m_singleElementType].ubNumPrimaryNodes;
    return pRuns->Matches(GetNumElements(), GetNumElementNodes(), iNumCorners) ? pRuns : nullptr;
}

const KRElementCornerRuns* KRDataFEMElements::GetReadyCornerRuns() const
{
    const KRFEMElementType type = m_singleElementType;
    if (m_pElementTypes || !KRFEMIsValidElementType(type) || type == KRFEM_POLYHEDRONS || GetNumElements() == 0)
        return nullptr;
    const KRElementCornerRuns* pRuns = m_pCornerRuns->pReady.load(std::memory_order_acquire);
    const int iNumCorners = KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPrimaryNodes;
    return pRuns && pRuns->Matches(GetNumElements(), GetNumElementNodes(), iNumCorners) ? pRuns : nullptr;
}

std::unique_ptr<KRElementCornerRuns> KRDataFEMElements::StartCornerRuns() const
{
    const KRFEMElementType type = m_singleElementType;
    if (m_pElementTypes || !KRFEMIsValidElementType(type) || type == KRFEM_POLYHEDRONS || GetNumElements() == 0)
        return nullptr;
    const int iNumCorners = KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPrimaryNodes;
    return std::unique_ptr<KRElementCornerRuns>(
        new KRElementCornerRuns(GetNumElements(), GetNumElementNodes(), iNumCorners));
}

void KRDataFEMElements::KeepCornerRuns(std::unique_ptr<KRElementCornerRuns> pRuns) const
{
    const KRFEMElementType type = m_singleElementType;
    if (!pRuns || !pRuns->IsComplete() || m_pElementTypes || !KRFEMIsValidElementType(type) ||
        type == KRFEM_POLYHEDRONS ||
        !pRuns->Matches(GetNumElements(), GetNumElementNodes(), KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPrimaryNodes))
        return;
    KRElementCornerRunsSlot& slot = *m_pCornerRuns;
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.pReady.load(std::memory_order_relaxed))
        return;
    slot.pRuns = std::move(pRuns);
    slot.pReady.store(slot.pRuns.get(), std::memory_order_release);
}

void KRDataFEMElements::DropCornerRuns()
{
    // Changes of the block are not made while it is read, so no lock.
    if (m_pCornerRuns && m_pCornerRuns->pReady.load(std::memory_order_relaxed))
    {
        m_pCornerRuns->pReady.store(nullptr, std::memory_order_relaxed);
        m_pCornerRuns->pRuns.reset();
    }
}

// ---------------------------------------------------------------------------
// Ids

int KRDataFEMElements::Find(int iID) const
{
    if (!m_paiIDs)
        return -1;
    return IDMap().FindFirst(iID);
}

int KRDataFEMElements::FindIndices(const int* piIDs, int iNumIDs, int* piIndices) const
{
    ZVL_ASSERT_RETURN(iNumIDs >= 0, 0);
    ZVL_ASSERT_RETURN(iNumIDs == 0 || (piIDs && piIndices), 0);
    std::fill(piIndices, piIndices + iNumIDs, -1);
    if (!m_paiIDs || iNumIDs == 0)
        return 0;
    const KRIntMultiMap& map = IDMap();
    int iNumFound = 0;
    for (int i = 0; i < iNumIDs; ++i)
    {
        piIndices[i] = map.FindFirst(piIDs[i]);
        iNumFound += piIndices[i] >= 0 ? 1 : 0;
    }
    return iNumFound;
}

// ---------------------------------------------------------------------------
// Elements around a node or an edge

bool KRDataFEMElements::GetElementsFromNode(int iNode, KRIntArray* paiElementIndices) const
{
    ZVL_ASSERT_RETURN(paiElementIndices, false);
    const KRIntMultiMap& map = NodeAdjacency();
    if (map.IsComplete())
    {
        const int* piElements = nullptr;
        const int iNum = map.Find(iNode, &piElements);
        if (iNum > 0)
            paiElementIndices->AddGrow(piElements, iNum);
        return true;
    }
    // Overlapping runs (forged starts): the scan the map stands for.
    const int iNumElements = GetNumElements();
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    for (int e = 0; e < iNumElements; ++e)
    {
        int iStart = 0;
        int iNumNodes = 0;
        if (!ElementRange(e, &iStart, &iNumNodes))
            continue;
        for (int k = 0; k < iNumNodes; ++k)
            if (piConnectivity[iStart + k] == iNode)
                paiElementIndices->AddGrow(e);
    }
    return true;
}

bool KRDataFEMElements::GetElementsFromEdge(int iNodeA, int iNodeB, KRIntArray* paiElementIndices) const
{
    ZVL_ASSERT_RETURN(paiElementIndices, false);
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    // Whether a face ring of element e (first-order faces, polyhedron faces)
    // holds the two nodes one after the other.
    auto holdsEdge = [&](int e) {
        int iStart = 0;
        int iNumNodes = 0;
        if (!ElementRange(e, &iStart, &iNumNodes))
            return false;
        const int* piNodes = piConnectivity + iStart;
        if (std::find(piNodes, piNodes + iNumNodes, iNodeB) == piNodes + iNumNodes)
            return false;
        const KRFEMElementType type = TypeAt(e);
        const int iNumSurfaces = SurfaceCount(e, type);
        for (int s = 0; s < iNumSurfaces; ++s)
        {
            const unsigned char* pubLocal = nullptr;
            const int iNumRing = SurfaceLocalNodes(e, type, s, true, iNumNodes, &pubLocal);
            for (int i = 0; i < iNumRing; ++i)
            {
                const int a = piNodes[pubLocal[i]];
                const int b = piNodes[pubLocal[i + 1 < iNumRing ? i + 1 : 0]];
                if ((a == iNodeA && b == iNodeB) || (a == iNodeB && b == iNodeA))
                    return true;
            }
        }
        return false;
    };

    const KRIntMultiMap& map = NodeAdjacency();
    if (!map.IsComplete())
    {
        const int iNumElements = GetNumElements();
        for (int e = 0; e < iNumElements; ++e)
        {
            int iStart = 0;
            int iNumNodes = 0;
            if (ElementRange(e, &iStart, &iNumNodes) &&
                std::find(piConnectivity + iStart, piConnectivity + iStart + iNumNodes, iNodeA) !=
                        piConnectivity + iStart + iNumNodes &&
                holdsEdge(e))
                paiElementIndices->AddGrow(e);
        }
        return true;
    }
    // Every ring node is a node of its element: the elements holding the
    // edge are among those around its first node (ascending, each listed
    // once per entry, so repeats are skipped).
    const int* piElements = nullptr;
    const int iNum = map.Find(iNodeA, &piElements);
    for (int i = 0; i < iNum; ++i)
        if ((i == 0 || piElements[i] != piElements[i - 1]) && holdsEdge(piElements[i]))
            paiElementIndices->AddGrow(piElements[i]);
    return true;
}

// ---------------------------------------------------------------------------
// Consistency

namespace {

bool Fail(KRString* psError, const KRString& text)
{
    if (psError)
        *psError = text;
    return false;
}

} // namespace

bool KRDataFEMElements::ElementsFitQuickly(int iNumNodes, bool bNodesChecked, bool* pbAnyPolyhedron) const
{
    const int iNumElements = GetNumElements();
    const int iNumConnects = GetNumElementNodes();
    const int* piStarts = m_aiStartNodes.GetDataPtr();
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();
    *pbAnyPolyhedron = !m_pElementTypes && m_singleElementType == KRFEM_POLYHEDRONS;
    if (iNumElements > 0 && piStarts[0] != 0)
        return false;
    const bool bNodesFit = bNodesChecked || KRAllIndicesBelow(piConnectivity, iNumConnects, iNumNodes);

    // Elements of one type of a fixed node count fit exactly when element e
    // starts at e * count and the last ends at the connectivity's end: plain
    // compares, in runs of a fixed length the optimiser turns into vector
    // code (the general walk below takes its types and counts per element).
    const unsigned int uiSingle = static_cast<unsigned int>(m_singleElementType);
    if (!m_pElementTypes && iNumElements > 0 && uiSingle < static_cast<unsigned int>(KRFEM_NUM_ELEMENT_TYPES) &&
        m_singleElementType != KRFEM_POLYHEDRONS)
    {
        const int iCount = KRFEM_ELEMENT_DESCRIPTIONS[uiSingle].ubNumNodes;
        if (static_cast<long long>(iNumElements) * iCount != iNumConnects)
            return false;
        // Every e * iCount fits an int: the product above does.
        constexpr int kStartsPerRun = 16;
        unsigned int uiBad = 0;
        int e = 0;
        for (; e + kStartsPerRun <= iNumElements; e += kStartsPerRun)
        {
            unsigned int uiRun = 0;
            for (int k = 0; k < kStartsPerRun; ++k)
                uiRun |= piStarts[e + k] != (e + k) * iCount ? 1u : 0u;
            uiBad |= uiRun;
        }
        for (; e < iNumElements; ++e)
            uiBad |= piStarts[e] != e * iCount ? 1u : 0u;
        return uiBad == 0 && bNodesFit;
    }

    // The node count every type needs; a polyhedron takes any count up to
    // 255, a type outside the table none (its flag is raised on its own).
    int aiTypeNodes[KRFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
        aiTypeNodes[t] = KRFEM_ELEMENT_DESCRIPTIONS[t].ubNumNodes;
    // Flags are ORed without branches; counts are taken in 64 bits, since
    // forged starts may lie anywhere.
    unsigned int uiBad = 0;
    unsigned int uiPolyhedron = 0;
    const auto visit = [&](int e, KRFEMElementType type) {
        const long long llStart = piStarts[e];
        const long long llEnd = e + 1 < iNumElements ? piStarts[e + 1] : iNumConnects;
        const long long llCount = llEnd - llStart;
        const unsigned int uiType = static_cast<unsigned int>(type);
        const unsigned int uiKnown = uiType < static_cast<unsigned int>(KRFEM_NUM_ELEMENT_TYPES) ? 1u : 0u;
        const unsigned int uiPoly = uiType == static_cast<unsigned int>(KRFEM_POLYHEDRONS) ? 1u : 0u;
        const long long llNeeded = aiTypeNodes[uiKnown ? uiType : 0];
        uiPolyhedron |= uiPoly;
        uiBad |= static_cast<unsigned int>(llCount < 0) | static_cast<unsigned int>(llEnd > iNumConnects) |
                 (uiKnown ^ 1u) | (uiPoly ? static_cast<unsigned int>(llCount > 255)
                                          : static_cast<unsigned int>(llCount != llNeeded));
    };
    const int iNumTyped = m_pElementTypes ? std::min(m_iNumElementTypes, iNumElements) : 0;
    for (int e = 0; e < iNumTyped; ++e)
        visit(e, m_pElementTypes[e]);
    for (int e = std::max(iNumTyped, 0); e < iNumElements; ++e)
        visit(e, m_singleElementType);
    if (m_pElementTypes)
        *pbAnyPolyhedron = uiPolyhedron != 0;

    return uiBad == 0 && bNodesFit;
}

bool KRDataFEMElements::ReportElementMisfit(int iNumNodes, KRString* psError) const
{
    const int iNumElements = GetNumElements();
    const int iNumConnects = GetNumElementNodes();
    const int* piStarts = m_aiStartNodes.GetDataPtr();
    const int* piConnectivity = m_aiElementNodes.GetDataPtr();

    for (int e = 0; e < iNumElements; ++e)
    {
        const int iStart = piStarts[e];
        const int iEnd = e + 1 < iNumElements ? piStarts[e + 1] : iNumConnects;
        if (e == 0 && iStart != 0)
            return Fail(psError, KRString::MakeForm("element 0 starts at %d, not at 0", iStart));
        if (iEnd < iStart || iEnd > iNumConnects)
            return Fail(psError, KRString::MakeForm("element %d ends at %d, outside %d .. %d", e, iEnd, iStart,
                                                    iNumConnects));
        const KRFEMElementType type = TypeAt(e);
        if (!KRFEMIsValidElementType(type))
            return Fail(psError, KRString::MakeForm("element %d has the unknown type %d", e, static_cast<int>(type)));
        const int iNumNodes = iEnd - iStart;
        if (type == KRFEM_POLYHEDRONS ? iNumNodes > 255 : iNumNodes != KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes)
            return Fail(psError, KRString::MakeForm("element %d of type %d has %d nodes", e, static_cast<int>(type),
                                                    iNumNodes));
    }
    for (int i = 0; i < iNumConnects; ++i)
        if (piConnectivity[i] < 0 || piConnectivity[i] >= iNumNodes)
            return Fail(psError, KRString::MakeForm("connectivity entry %d holds node %d, outside 0 .. %d", i,
                                                    piConnectivity[i], iNumNodes - 1));
    return true;
}

bool KRDataFEMElements::CheckConsistency(int iNumNodes, KRString* psError, bool bNodesChecked) const
{
    // Loaded blocks nearly always fit: one branch-free pass over the starts,
    // types and connectivity says so, and only a block that does not is
    // walked again element by element to name its first problem.
    bool bAnyPolyhedron = false;
    if (!ElementsFitQuickly(iNumNodes, bNodesChecked, &bAnyPolyhedron) && !ReportElementMisfit(iNumNodes, psError))
        return false;

    const int iNumElements = GetNumElements();
    const int iNumConnects = GetNumElementNodes();
    const int* piStarts = m_aiStartNodes.GetDataPtr();

    // Polyhedra: one polyhedron per polyhedron element, read in element order
    // as ComputeDerivedPolyhedronData reads them.
    const size_t uiNumPolyhedra = m_polyhedronFaceCounts.size();
    if (!bAnyPolyhedron && m_elementPolyhedronIndexArray.empty())
        return true;
    if (m_elementPolyhedronIndexArray.size() != static_cast<size_t>(iNumElements))
        return Fail(psError, KRString::MakeForm("%d polyhedron indices for %d elements",
                                                static_cast<int>(m_elementPolyhedronIndexArray.size()), iNumElements));
    if (m_polyhedronFaceNodeCountsStart.size() != uiNumPolyhedra ||
        m_polyhedronFaceLocalNodesStart.size() != uiNumPolyhedra || m_polyhedronEdgeCounts.size() != uiNumPolyhedra ||
        m_polyhedronEdgeLocalNodesStart.size() != uiNumPolyhedra)
        return Fail(psError, KRString::MakeForm("face counts for %d polyhedra, start and edge lists of another length",
                                                static_cast<int>(uiNumPolyhedra)));
    std::vector<bool> used(uiNumPolyhedra, false);
    size_t uiFace = 0;
    size_t uiLocal = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        const int iPoly = m_elementPolyhedronIndexArray[static_cast<size_t>(e)];
        if (TypeAt(e) != KRFEM_POLYHEDRONS)
        {
            if (iPoly != -1)
                return Fail(psError, KRString::MakeForm("element %d is no polyhedron but has polyhedron %d", e, iPoly));
            continue;
        }
        if (iPoly < 0 || static_cast<size_t>(iPoly) >= uiNumPolyhedra || used[static_cast<size_t>(iPoly)])
            return Fail(psError, KRString::MakeForm("polyhedron element %d has the polyhedron index %d", e, iPoly));
        used[static_cast<size_t>(iPoly)] = true;
        const int iNumElementNodes = (e + 1 < iNumElements ? piStarts[e + 1] : iNumConnects) - piStarts[e];
        const int iNumFaces = m_polyhedronFaceCounts[static_cast<size_t>(iPoly)];
        for (int f = 0; f < iNumFaces; ++f, ++uiFace)
        {
            if (uiFace >= m_polyhedronFaceNodeCounts.size())
                return Fail(psError, KRString::MakeForm("polyhedron element %d has more faces than the face list", e));
            const size_t uiNumFaceNodes = m_polyhedronFaceNodeCounts[uiFace];
            if (uiLocal + uiNumFaceNodes > m_polyhedronFaceLocalNodes.size())
                return Fail(psError, KRString::MakeForm("face %d of polyhedron element %d runs past the local nodes",
                                                        f, e));
            for (size_t k = 0; k < uiNumFaceNodes; ++k, ++uiLocal)
                if (m_polyhedronFaceLocalNodes[uiLocal] >= iNumElementNodes)
                    return Fail(psError, KRString::MakeForm("face %d of polyhedron element %d names local node %d of %d",
                                                            f, e, m_polyhedronFaceLocalNodes[uiLocal],
                                                            iNumElementNodes));
        }
    }
    if (std::find(used.begin(), used.end(), false) != used.end())
        return Fail(psError, KRString::MakeForm("%d polyhedra for fewer polyhedron elements",
                                                static_cast<int>(uiNumPolyhedra)));
    if (uiFace != m_polyhedronFaceNodeCounts.size() || uiLocal != m_polyhedronFaceLocalNodes.size())
        return Fail(psError, KRString::MakeForm("the polyhedra use %d of %d faces and %d of %d local nodes",
                                                static_cast<int>(uiFace),
                                                static_cast<int>(m_polyhedronFaceNodeCounts.size()),
                                                static_cast<int>(uiLocal),
                                                static_cast<int>(m_polyhedronFaceLocalNodes.size())));
    return true;
}
