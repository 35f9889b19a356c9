// The exterior of a data part as surface elements. Collecting walks the
// faces that the element set's neighbour computation found without a
// neighbour (its outer-surface lists, already in element and face order),
// so the work beyond that computation is proportional to the surface, not
// to the volume; a part of shells and lines alone has no neighbour table
// and every face of it counts as exterior. Each face is appended to flat
// arrays (connectivity, face starts, counts, element and face indices, the
// element-node index of every entry) with quadratic faces reordered corners
// first, its nodes numbered by first use through one table over the part's
// nodes as they come.
//
// The element block is built by counting the surface elements per type
// first and filling each type's lists at their final size, so no list grows
// per element.

#include "KRFxDatabaseExport/KROKRFxDataFEMPartSurfaceGnerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxElementBlockGroup.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include "zvlAssert.h"

#include <array>
#include <memory>

namespace {

// The largest face node count an element set hands out (a polyhedron face
// counts its nodes in one byte), plus the one slot GetElementSurface wants
// beyond the count.
constexpr int kKRFxSurfaceFaceBuffer = 257;

// Positions in a face's node list, in the order they are written: corners
// first, then mid-side nodes; the centre node of a 9-node face is dropped.
const int kKRFxSixNodeOrder[6] = {0, 2, 4, 1, 3, 5};
const int kKRFxEightNodeOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
// Faces 0 and 5 of a Hexahedron_20 start at their second corner, so that
// the written quadrilateral keeps the orientation of the linear hexahedron's
// faces.
const int kKRFxHex20EndFaceOrder[8] = {2, 4, 6, 0, 3, 5, 7, 1};

} // namespace

KRFxDataFEMPartSurfaceGnerator::KRFxDataFEMPartSurfaceGnerator(KRDataFEMPart* pPart) : m_pPart(pPart) {}

KRFEMElementType KRFxDataFEMPartSurfaceGnerator::SurfaceElementType(int iNumNodes, KRFEMElementType partElementType)
{
    switch (iNumNodes)
    {
    case 1: return KRFEM_POINTS;
    case 2: return KRFEM_BEAMS;
    case 3: return KRFEM_TRIANGLES;
    case 4: return KRFEM_QUADS;
    default: break;
    }
    if (partElementType == KRFEM_POLYHEDRONS) return KRFEM_POLYHEDRONS;
    if (iNumNodes == 6) return KRFEM_TRIANGLES_6;
    if (iNumNodes == 8) return KRFEM_QUADS_8;
    return KRFEM_UNKNOWN_ELEMENT;
}

void KRFxDataFEMPartSurfaceGnerator::processPart()
{
    if (m_bProcessed) return;
    m_bProcessed = true;
    KRDataFEMElements* pElements = m_pPart ? m_pPart->GetElements() : nullptr;
    if (!pElements) return;
    pElements->ComputeNeighbourInformation();

    int aiFace[kKRFxSurfaceFaceBuffer];
    int iNumFaceNodes = 0;
    const auto addFace = [&](int e, int s) {
        if (pElements->GetElementSurface(e, static_cast<unsigned char>(s), aiFace, kKRFxSurfaceFaceBuffer,
                                         &iNumFaceNodes, false))
            AddFace(aiFace, iNumFaceNodes, e, static_cast<unsigned char>(s));
    };
    if (pElements->HasOuterSurfaceLists())
    {
        const std::vector<int>& outerElements = pElements->GetOuterSurfaceElements();
        const std::vector<unsigned char>& outerFaces = pElements->GetOuterSurfaceIndices();
        m_faceStarts.reserve(outerElements.size());
        for (size_t i = 0; i < outerElements.size() && i < outerFaces.size(); ++i)
            addFace(outerElements[i], outerFaces[i]);
    }
    else if (pElements->IsNeighbourInformationComputed())
    {
        // No volume elements: no face has a neighbour.
        for (int e = 0; e < pElements->GetNumElements(); ++e)
        {
            const int iNumFaces = pElements->GetNumElementSurfaces(e);
            for (int s = 0; s < iNumFaces && s < 255; ++s)
                addFace(e, s);
        }
    }
}

void KRFxDataFEMPartSurfaceGnerator::addSurface(const KRIntArray& aiFaceNodes, int iElement, unsigned char ubFace)
{
    processPart();
    AddFace(aiFaceNodes.GetDataPtr(), aiFaceNodes.GetNumItems(), iElement, ubFace);
}

void KRFxDataFEMPartSurfaceGnerator::AddFace(const int* piFaceNodes, int iNumNodes, int iElement,
                                             unsigned char ubFace)
{
    const KRDataFEMElements* pElements = m_pPart ? m_pPart->GetElements() : nullptr;
    ZVL_ASSERT_RETURN(pElements && iElement >= 0 && iElement < pElements->GetNumElements(), );
    const KRFEMElementType elementType = pElements->GetElementType(iElement);
    const int* piOrder = nullptr;
    int iNumWritten = iNumNodes;
    if (elementType != KRFEM_POLYHEDRONS && iNumNodes == 6)
        piOrder = kKRFxSixNodeOrder;
    else if (elementType != KRFEM_POLYHEDRONS && (iNumNodes == 8 || iNumNodes == 9))
    {
        piOrder = elementType == KRFEM_HEXAHEDRONS_20 && (ubFace == 0 || ubFace == 5) ? kKRFxHex20EndFaceOrder
                                                                                      : kKRFxEightNodeOrder;
        iNumWritten = 8;
    }
    if (SurfaceElementType(iNumWritten, elementType) == KRFEM_UNKNOWN_ELEMENT)
    {
        ZVL_FAIL_MSG("Unhandled element type!");
        return;
    }
    const int iNumPartNodes = m_pPart->GetNumNodes();
    for (int k = 0; k < iNumNodes; ++k)
        ZVL_ASSERT_RETURN(piFaceNodes[k] >= 0 && piFaceNodes[k] < iNumPartNodes, );
    m_faceStarts.push_back(m_connectivity.size());
    m_surfaceElements.push_back(iElement);
    m_faceIndices.push_back(ubFace);
    // Nodes are numbered by first use as they come.
    if (m_surfaceNodeOf.empty()) m_surfaceNodeOf.assign(static_cast<size_t>(iNumPartNodes), -1);
    for (int k = 0; k < iNumWritten; ++k)
    {
        const int iNode = piFaceNodes[piOrder ? piOrder[k] : k];
        int& iSurfaceNode = m_surfaceNodeOf[static_cast<size_t>(iNode)];
        if (iSurfaceNode < 0)
        {
            iSurfaceNode = static_cast<int>(m_surfaceNodes.size());
            m_surfaceNodes.push_back(iNode);
        }
        m_connectivity.push_back(static_cast<unsigned int>(iSurfaceNode));
        m_elementNodes.push_back(pElements->GetElementNodeFromElementAndNodeIndex(iElement, iNode));
    }
    m_nodeCounts.push_back(static_cast<unsigned char>(iNumWritten));
}

void KRFxDataFEMPartSurfaceGnerator::populateMap(KRIntArray* paiMap, KRFEMResultMappingType mapping)
{
    ZVL_ASSERT_RETURN(paiMap, );
    processPart();
    switch (mapping)
    {
    case KRFEM_RESMAPPING_NODES: copyData(paiMap, m_surfaceNodes); return;
    case KRFEM_RESMAPPING_ELEMENT: copyData(paiMap, m_surfaceElements); return;
    case KRFEM_RESMAPPING_ELEMENT_NODES: copyData(paiMap, m_elementNodes); return;
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
    {
        if (m_surfaceElements.empty()) return;
        const KRDataFEMElements* pElements = m_pPart->GetElements();
        paiMap->Alloc(static_cast<int>(m_surfaceElements.size()), -1, true);
        int* piMap = paiMap->GetDataPtr();
        for (size_t i = 0; i < m_surfaceElements.size(); ++i)
        {
            const int iStart = pElements->GetElementSurfaceStart(m_surfaceElements[i]);
            piMap[i] = iStart >= 0 ? iStart + m_faceIndices[i] : -1;
        }
        return;
    }
    default: ZVL_FAIL_MSG("Unhandled result mapping type"); return;
    }
}

void KRFxDataFEMPartSurfaceGnerator::addNodeBlock(KRFxNodeBlock* pNodeBlock, const KRIntArray* paiNodeIDs,
                                                  const KRMatrix4* /*pMatrix*/)
{
    ZVL_ASSERT_RETURN(pNodeBlock, );
    processPart();
    const KRNodes* pNodes = m_pPart ? m_pPart->GetNodes() : nullptr;
    const size_t nNodes = m_surfaceNodes.size();
    if (!pNodes || nNodes == 0) return;
    // IDs only when there is one per part node.
    if (paiNodeIDs && paiNodeIDs->GetNumItems() != pNodes->GetNumNodes()) paiNodeIDs = nullptr;
    std::vector<float> coordinates(3 * nNodes);
    std::vector<int> ids(paiNodeIDs ? nNodes : 0);
    for (size_t i = 0; i < nNodes; ++i)
    {
        const int n = m_surfaceNodes[i];
        const KRVector& v = pNodes->Get(n);
        coordinates[3 * i] = KRToStoredFloat(v.x);
        coordinates[3 * i + 1] = KRToStoredFloat(v.y);
        coordinates[3 * i + 2] = KRToStoredFloat(v.z);
        if (paiNodeIDs) ids[i] = paiNodeIDs->Get(n);
    }
    (void)pNodeBlock->SetNodes(coordinates.data(), static_cast<int>(nNodes), paiNodeIDs ? ids.data() : nullptr);
}

namespace {

// The lists of one surface element type while the element block is built.
struct KRFxSurfaceGroupData
{
    int iCount = 0;
    std::vector<int> connectivity;
    std::vector<int> elementIndices;
    std::vector<int> polyhedronElementNodeCounts;
    std::vector<int> polyhedronFaceCounts;
    std::vector<int> polyhedronFaceLocalNodes;
    std::vector<int> polyhedronFaceNodeCounts;
};

} // namespace

void KRFxDataFEMPartSurfaceGnerator::addElementBlocks(KRFxElementBlock* pElementBlock)
{
    ZVL_ASSERT_RETURN(pElementBlock, );
    processPart();
    const KRDataFEMElements* pElements = m_pPart ? m_pPart->GetElements() : nullptr;
    if (!pElements) return;
    const size_t nSurface = m_surfaceElements.size();

    // Count per type, then fill each type's lists at their final size.
    std::vector<unsigned char> types(nSurface);
    std::array<KRFxSurfaceGroupData, KRFEM_NUM_ELEMENT_TYPES> groups;
    std::array<size_t, KRFEM_NUM_ELEMENT_TYPES> entries{};
    for (size_t i = 0; i < nSurface; ++i)
    {
        const KRFEMElementType type =
            SurfaceElementType(m_nodeCounts[i], pElements->GetElementType(m_surfaceElements[i]));
        types[i] = static_cast<unsigned char>(type);
        ++groups[type].iCount;
        entries[type] += m_nodeCounts[i];
    }
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
    {
        KRFxSurfaceGroupData& group = groups[static_cast<size_t>(t)];
        if (group.iCount == 0) continue;
        group.elementIndices.reserve(static_cast<size_t>(group.iCount));
        group.connectivity.reserve(entries[static_cast<size_t>(t)]);
        if (t == KRFEM_POLYHEDRONS)
        {
            group.polyhedronElementNodeCounts.reserve(static_cast<size_t>(group.iCount));
            group.polyhedronFaceCounts.reserve(static_cast<size_t>(group.iCount));
            group.polyhedronFaceNodeCounts.reserve(static_cast<size_t>(group.iCount));
            group.polyhedronFaceLocalNodes.reserve(entries[static_cast<size_t>(t)]);
        }
    }
    for (size_t i = 0; i < nSurface; ++i)
    {
        KRFxSurfaceGroupData& group = groups[types[i]];
        const int iNumNodes = m_nodeCounts[i];
        group.elementIndices.push_back(static_cast<int>(i));
        const unsigned int* puiEntries = m_connectivity.data() + m_faceStarts[i];
        group.connectivity.insert(group.connectivity.end(), puiEntries, puiEntries + iNumNodes);
        if (types[i] != KRFEM_POLYHEDRONS) continue;
        // The face becomes a polyhedron of one face.
        group.polyhedronElementNodeCounts.push_back(iNumNodes);
        group.polyhedronFaceCounts.push_back(1);
        group.polyhedronFaceNodeCounts.push_back(iNumNodes);
        for (int k = 0; k < iNumNodes; ++k)
            group.polyhedronFaceLocalNodes.push_back(k);
    }
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
    {
        const KRFxSurfaceGroupData& data = groups[static_cast<size_t>(t)];
        if (data.iCount == 0) continue;
        std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
        group->elementType = static_cast<KRFEMElementType>(t);
        group->iNumElements = data.iCount;
        copyData(&group->aiElementIndices, data.elementIndices);
        copyData(&group->aiConnects, data.connectivity);
        copyData(&group->aiPolyhedronElementNodeCounts, data.polyhedronElementNodeCounts);
        copyData(&group->aiPolyhedronFaceCounts, data.polyhedronFaceCounts);
        copyData(&group->aiPolyhedronFaceNodeCounts, data.polyhedronFaceNodeCounts);
        copyData(&group->aiPolyhedronFaceLocalNodes, data.polyhedronFaceLocalNodes);
        if (pElementBlock->AddElementGroup(group.get())) (void)group.release();
    }
}

int KRFxDataFEMPartSurfaceGnerator::elementCount()
{
    processPart();
    return static_cast<int>(m_surfaceElements.size());
}

int KRFxDataFEMPartSurfaceGnerator::elementNodeCount()
{
    processPart();
    return static_cast<int>(m_connectivity.size());
}

void KRFxDataFEMPartSurfaceGnerator::copyData(KRIntArray* paiTarget, const std::vector<int>& values)
{
    ZVL_ASSERT_RETURN(paiTarget, );
    if (values.empty()) return;
    paiTarget->CopyData(values.data(), static_cast<int>(values.size()));
}
