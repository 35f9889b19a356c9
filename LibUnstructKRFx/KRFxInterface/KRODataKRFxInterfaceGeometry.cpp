// Geometry of the zipped format: the parts of one geometry index of one
// state, each made from an element block or an indexed face set block over
// a node set of its own, with the beam expansions and polyhedron faces of
// element blocks.
//
// Node compaction is the hot path (KROPartNodeCompaction.h, shared with the
// KRF reader): the used-node map (one entry per node of the largest node
// block met) is made once per geometry and shared by all its parts. The
// element routine numbers the used nodes in node-block order; the
// shared-node-block routine keeps the order of first reference.
//
// Archive content is untrusted: every block ID, count and reference is
// checked before it is used, every element set is checked whole before a
// part takes it, and a part ID that the geometry already has is refused.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROElementExpansion.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Foundation/KROIFS.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "Foundation/KRONodes.h"
#include "KRFInterface/KROPartNodeCompaction.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------------------
// Node compaction

namespace {

// The outcome of compacting one part's references.
struct KRFxCompactedNodes
{
    KRNodes* pNodes = nullptr;
    // Set when a reference names no node of the block: its stored value.
    bool bBadReference = false;
    int iBadReference = 0;
};

// Rewrites the references (node IDs with bIDs, else node block indices) into
// indices of a new node set holding the used nodes of the block, in block
// order with bBlockOrder, else in the order of their first reference, with
// their IDs (when the block has them) and their block indices. aiMap is the
// used-node map, all -1 between parts (grown here to the block's nodes);
// aiOrder lends its room to the list of used nodes. iEveryNodeUsed: the
// node count for which the element read found the references (indices) to
// name every node and no other, 0 when not known.
KRFxCompactedNodes CompactKRFxPartNodes(KRFxNodeBlock& nodeBlock, bool bIDs, bool bBlockOrder, int* piRefs,
                                        int iNumRefs, std::vector<int>& aiMap, std::vector<int>& aiOrder,
                                        int iEveryNodeUsed = 0)
{
    KRFxCompactedNodes result;
    const KRVectorFloatArray& avBlockNodes = nodeBlock.GetNodes();
    const int n = avBlockNodes.GetNumItems();
    const KRIntArray* paiBlockIDs = nodeBlock.GetIDs();
    const bool bWithIDs = nodeBlock.WithID() && paiBlockIDs->GetNumItems() == n;
    // Every node used, in block order: the numbering is the identity, so the
    // references stay as they are and the set is the block's nodes whole,
    // without a map or a walk over the references.
    if (bBlockOrder && !bIDs && n > 0 && iEveryNodeUsed == n)
    {
        result.pNodes = KRMakeWholeBlockNodes(avBlockNodes.GetDataPtr(), bWithIDs ? paiBlockIDs->GetDataPtr() : nullptr, n);
        return result;
    }
    if (aiMap.size() < static_cast<size_t>(n))
        aiMap.resize(static_cast<size_t>(n), -1);
    KRPartNodeNumbering numbering;
    numbering.aiUsed.swap(aiOrder);
    // IDs count only when every node has one; otherwise the block answers
    // with the value itself.
    KRNumberPartNodes(
        aiMap.data(), n, bIDs && nodeBlock.WithID(), [&nodeBlock](int iID) { return nodeBlock.GetNodeIndex(iID); },
        bBlockOrder, piRefs, iNumRefs, &numbering);
    numbering.aiUsed.swap(aiOrder);
    if (numbering.bBadReference)
    {
        result.bBadReference = true;
        result.iBadReference = numbering.iBadReference;
        return result;
    }
    result.pNodes = KRMakePartNodes(avBlockNodes.GetDataPtr(), bWithIDs ? paiBlockIDs->GetDataPtr() : nullptr, aiOrder);
    // Every node of the block in block order: the set says so, and readers
    // of per-node values take them without a lookup per node.
    if (bBlockOrder && n > 0 && aiOrder.size() == static_cast<size_t>(n) && !result.pNodes->SetSourceIndicesInOrder(n))
        throw std::bad_alloc();
    return result;
}

// The parameter values a section of the type takes (its two offsets
// included), as a section made from enough values reports them; 0 for a type
// that makes no section.
int KRFxSectionValueCount(KRCrossectionType eType)
{
    KRFloatArray afProbe;
    afProbe.Alloc(64, -1, true);
    std::unique_ptr<KRElementExpansion> pSection(KRElementExpansionManager::ElementExpansionFactory(eType, afProbe));
    if (!pSection)
        return 0;
    KRStringArray asNames;
    KRFloatArray afValues;
    pSection->GetParametersAndNames(asNames, afValues);
    return afValues.GetNumItems();
}

bool IsKRFxSectionType(KRCrossectionType eType)
{
    return eType >= KR_CROSSECTION_IORH && eType <= KR_CROSSECTION_CONE;
}

} // namespace

// ---------------------------------------------------------------------------
// Beam expansions and polyhedra

bool KRDataKRFxInterface::CreateFEMElementExpansions(KRDataFEMElements* pElements, KRFxElementBlock* pBlock)
{
    ZVL_ASSERT_RETURN(pElements && pBlock, false);
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    const int iSectionsID = pBlock->GetCrossSectionsBlockID();
    if (iSectionsID <= 0)
        return true;
    const int iDatabaseID = m_pDatabase->GetID();
    const int iBlockID = pBlock->GetID();
    const int iNumEcc = pBlock->GetNumEccentricitiesPerElement();
    // An eccentricity per beam node: three at most. A larger count from the
    // file would size the table far beyond anything the groups hold.
    if (iNumEcc > 3)
    {
        LogError(zvl::String("Illegal number of eccentricities per element %1 in Element Block (ID:%2) (DB ID %3)")
                     .arg(iNumEcc)
                     .arg(iBlockID)
                     .arg(iDatabaseID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    const int iNumElements = pElements->GetNumElements();
    auto* pSections = dynamic_cast<KRFxCrossSectionsBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_CROSS_SECTIONS,
                                                                                      iSectionsID));
    if (!pSections)
    {
        LogError(zvl::String("Could not find cross section %1. (DB ID %2)").arg(iSectionsID).arg(iDatabaseID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (!pSections->ReadBlock())
    {
        LogError(zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        return false;
    }
    std::unique_ptr<KRElementExpansionManager> pManager(new KRElementExpansionManager(iNumEcc > 0, iNumEcc));
    if (!pManager->SetNumItems(iNumElements, true))
        throw std::bad_alloc();

    // A section whose type makes none, or with fewer values than its type
    // takes, keeps its slot without a profile (its beams draw as lines).
    const int iNumSections = pSections->GetNumCrossSections();
    int aiValueCounts[KR_CROSSECTION_CONE + 1];
    std::fill(std::begin(aiValueCounts), std::end(aiValueCounts), -1);
    for (int s = 0; s < iNumSections; ++s)
    {
        const KRFxCrossSectionData* pData = pSections->GetCrossSection(s);
        KRElementExpansion* pExpansion = nullptr;
        if (pData && IsKRFxSectionType(pData->m_eType))
        {
            int& iCount = aiValueCounts[pData->m_eType];
            if (iCount < 0)
                iCount = KRFxSectionValueCount(pData->m_eType);
            if (iCount > 0 && pData->m_afParameterValues.GetNumItems() >= iCount)
                pExpansion = KRElementExpansionManager::ElementExpansionFactory(pData->m_eType,
                                                                                 pData->m_afParameterValues);
        }
        pManager->AddExpansion(pExpansion);
    }

    long long llOffset = 0;
    for (int g = 0; g < pBlock->GetNumElementGroups(); ++g)
    {
        const KRFxElementBlockGroup* pGroup = pBlock->GetElementGroup(g);
        if (!pGroup)
            continue;
        const long long llCount = pGroup->iNumElements;
        const long long llFirst = llOffset;
        llOffset += std::max(0LL, llCount);
        const int* piMapping = pGroup->aiCrossSectionMapping.GetDataPtr();
        if (pGroup->aiCrossSectionMapping.GetNumItems() == 0)
            continue;
        const long long llEcc = pGroup->avEccentricities.GetNumItems();
        if (iNumEcc > 0 && llEcc != iNumEcc * llCount)
        {
            LogError(zvl::String("Illegal number of eccentricities in Element Block (ID:%1, Group Idx: %2). Found: "
                                 "%3, expected: %4")
                         .arg(iBlockID)
                         .arg(g + 1)
                         .arg(llEcc)
                         .arg(iNumEcc * llCount),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (pGroup->aiCrossSectionMapping.GetNumItems() != llCount || pGroup->avDirections.GetNumItems() != llCount ||
            llFirst + llCount > iNumElements)
        {
            LogError(zvl::String("Cross-section mapping or directions not one per element in Element Block (ID:%1, "
                                 "Group Idx: %2) (DB ID %3)")
                         .arg(iBlockID)
                         .arg(g + 1)
                         .arg(iDatabaseID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        const KRVectorFloat* pDirections = pGroup->avDirections.GetDataPtr();
        const KRVectorFloat* pEcc = pGroup->avEccentricities.GetDataPtr();
        for (int k = 0; k < static_cast<int>(llCount); ++k)
        {
            const int iSection = piMapping[k];
            if (iSection < -1 || iSection >= iNumSections)
            {
                LogError(zvl::String("Cross section %1 of element %2 in Element Block (ID:%3, Group Idx: %4) is not "
                                     "one of the %5 cross sections of block %6 (DB ID %7)")
                             .arg(iSection)
                             .arg(k)
                             .arg(iBlockID)
                             .arg(g + 1)
                             .arg(iNumSections)
                             .arg(iSectionsID)
                             .arg(iDatabaseID),
                         ZVL_CODE_LOCATION);
                return false;
            }
            const int m = static_cast<int>(llFirst) + k;
            pManager->SetMapping(m, iSection);
            pManager->SetDirection(m, KRVector(pDirections[k].x, pDirections[k].y, pDirections[k].z));
            for (int e = 0; e < iNumEcc; ++e)
            {
                const KRVectorFloat& v = pEcc[static_cast<size_t>(k) * iNumEcc + e];
                pManager->SetEccentricity(m, e, KRVector(v.x, v.y, v.z));
            }
        }
    }
    pElements->SetExpansionManager(pManager.release());
    return true;
}

bool KRDataKRFxInterface::CreatePolyhedronData(KRDataFEMElements* pElements, KRFxElementBlock* pBlock)
{
    ZVL_ASSERT_RETURN(pElements && pBlock, false);
    const int iDatabaseID = m_pDatabase ? m_pDatabase->GetID() : -1;
    const int iBlockID = pBlock->GetID();
    const int iNumElements = pElements->GetNumElements();
    const auto refuse = [&](const char* pszWhy, int iGroup) {
        LogError(zvl::String("Polyhedron data of Element Block (ID:%1, Group Idx: %2) %3 (DB ID %4)")
                     .arg(iBlockID)
                     .arg(iGroup + 1)
                     .arg(zvl::String(pszWhy))
                     .arg(iDatabaseID),
                 ZVL_CODE_LOCATION);
        return false;
    };
    // The set keeps counts and local nodes as bytes: a value above 255 would
    // come back as another.
    const auto appendBytes = [](const KRIntArray& aiValues, std::vector<unsigned char>& aubOut) {
        const int* piValues = aiValues.GetDataPtr();
        for (int i = 0; i < aiValues.GetNumItems(); ++i)
        {
            if (piValues[i] < 0 || piValues[i] > 255)
                return false;
            aubOut.push_back(static_cast<unsigned char>(piValues[i]));
        }
        return true;
    };
    std::vector<unsigned char> aubFaceCounts;
    std::vector<unsigned char> aubLocalNodes;
    std::vector<unsigned char> aubNodeCounts;
    std::vector<int> aiElements;
    long long llOffset = 0;
    for (int g = 0; g < pBlock->GetNumElementGroups(); ++g)
    {
        const KRFxElementBlockGroup* pGroup = pBlock->GetElementGroup(g);
        if (!pGroup)
            continue;
        const long long llCount = std::max(0, pGroup->iNumElements);
        const long long llFirst = llOffset;
        llOffset += llCount;
        if (pGroup->aiPolyhedronFaceCounts.GetNumItems() == 0)
            continue;
        if (pGroup->elementType != KRFEM_POLYHEDRONS)
            return refuse("is given to a group of another element type", g);
        if (pGroup->aiPolyhedronFaceCounts.GetNumItems() != llCount)
            return refuse("does not give one face count per element", g);
        const bool bIndices = pGroup->aiElementIndices.GetNumItems() > 0;
        if (bIndices && pGroup->aiElementIndices.GetNumItems() != llCount)
            return refuse("does not give one element index per element", g);
        if (!appendBytes(pGroup->aiPolyhedronFaceCounts, aubFaceCounts) ||
            !appendBytes(pGroup->aiPolyhedronFaceLocalNodes, aubLocalNodes) ||
            !appendBytes(pGroup->aiPolyhedronFaceNodeCounts, aubNodeCounts))
            return refuse("holds a count or local node outside 0 to 255", g);
        const int* piIndices = pGroup->aiElementIndices.GetDataPtr();
        for (long long k = 0; k < llCount; ++k)
        {
            const long long llElement = bIndices ? piIndices[k] : llFirst + k;
            if (llElement < 0 || llElement >= iNumElements)
                return refuse("names an element outside the block", g);
            aiElements.push_back(static_cast<int>(llElement));
        }
    }
    if (aiElements.empty())
        return true;
    const int iNumPolyhedra = static_cast<int>(aiElements.size());
    pElements->SetNumPolyhedrons(iNumPolyhedra);
    pElements->SetPolyhedronFaceCounts(aubFaceCounts);
    for (int p = 0; p < iNumPolyhedra; ++p)
        pElements->SetElementPolyhedronIndex(aiElements[static_cast<size_t>(p)], p);
    pElements->SetPolyhedronFaceLocalNodes(aubLocalNodes);
    pElements->SetPolyhedronFaceNodeCounts(aubNodeCounts);
    return pElements->ComputeDerivedPolyhedronData();
}

// ---------------------------------------------------------------------------
// Parts

namespace {

// The face-set or element block a part is made from, named in the messages
// as "IFS block" or "Element block" / "element block".
struct KRFxPartSource
{
    const char* pszKind;     // at the start of a message
    const char* pszReferrer; // after "referenced by"
    int iBlockID;
    int iNodeBlockID;
};

zvl::String KRFxBadNodeMessage(const KRFxPartSource& source, int iValue, bool bIDs, int iDatabaseID)
{
    return zvl::String("Node block (block ID %1) referenced by %2 (block ID %3) does not contain node %4 %5. (DB ID %6)")
        .arg(source.iNodeBlockID)
        .arg(zvl::String(source.pszReferrer))
        .arg(source.iBlockID)
        .arg(zvl::String(bIDs ? "ID" : "Idx"))
        .arg(iValue)
        .arg(iDatabaseID);
}

} // namespace

KRDataFEMPart* KRDataKRFxInterface::StartPart(KRFxBlock& block, int iPartID, KRError* pError,
                                              KRFxNodeBlock** ppNodeBlock)
{
    const int iDatabaseID = m_pDatabase->GetID();
    if (!block.ReadBlock())
    {
        Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    // The node block ID comes with the read block.
    const bool bFaceSet = block.GetType() == KRFX_BLOCK_INDEXED_FACE_SET;
    const char* pszKind = bFaceSet ? "IFS block" : "Element block";
    KRPartInterfaceInfo info;
    info.iNodeBlockID = bFaceSet ? static_cast<KRFxIndexedFaceSetBlock&>(block).GetNodeBlockID()
                                 : static_cast<KRFxElementBlock&>(block).GetNodeBlockID();
    (bFaceSet ? info.iIFSBlockID : info.iElementBlockID) = block.GetID();
    const int iNodeBlockID = info.iNodeBlockID;
    std::unique_ptr<KRDataFEMPart> pPart(new KRDataFEMPart);
    pPart->SetInterfaceInfo(info);
    if (iNodeBlockID < 0)
    {
        Fail(pError, KRError::KR_ERR_MISSING_DATA,
             zvl::String("%1 (block ID %2) is not associated with any node block. (DB ID %3)")
                 .arg(zvl::String(pszKind))
                 .arg(block.GetID())
                 .arg(iDatabaseID),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    *ppNodeBlock = dynamic_cast<KRFxNodeBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_NODES, iNodeBlockID));
    if (!*ppNodeBlock)
    {
        Fail(pError, KRError::KR_ERR_MISSING_DATA,
             zvl::String("%1 (block ID %2) references node block (block ID %3) which does not exist. (DB ID %4)")
                 .arg(zvl::String(pszKind))
                 .arg(block.GetID())
                 .arg(iNodeBlockID)
                 .arg(iDatabaseID),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    pPart->SetID(iPartID);
    return pPart.release();
}

KRDataFEMPart* KRDataKRFxInterface::CreateFEMPart(KRFxIndexedFaceSetBlock* pBlock, int iPartID, KRError* pError)
{
    ZVL_ASSERT_RETURN(pBlock && m_pDatabase, nullptr);
    const int iDatabaseID = m_pDatabase->GetID();
    const auto fail = [&](KRError::ErrorCode eCode, const zvl::String& sMessage) -> KRDataFEMPart* {
        Fail(pError, eCode, sMessage, ZVL_CODE_LOCATION);
        return nullptr;
    };
    KRFxNodeBlock* pNodeBlock = nullptr;
    std::unique_ptr<KRDataFEMPart> pPart(StartPart(*pBlock, iPartID, pError, &pNodeBlock));
    if (!pPart)
        return nullptr;
    const KRFxPartSource source{"IFS block", "IFS block", pBlock->GetID(), pBlock->GetNodeBlockID()};
    zvl::ref<KRIFS> ifs(pBlock->GetIFS());
    if (!ifs)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("IFS block (block ID %1) does not make a face set. (DB ID %2)")
                        .arg(source.iBlockID)
                        .arg(iDatabaseID));
    if (!pNodeBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID));
    KRIntArray* paiConnects = ifs->GetConnects();
    const int iNumConnects = paiConnects ? paiConnects->GetNumItems() : 0;
    if (pNodeBlock->GetNodes().GetNumItems() == 0 || ifs->GetNumPolygons() == 0 || iNumConnects == 0)
    {
        pPart->SetNodes(new KRNodes(new KRVectorArray, nullptr, nullptr));
        pPart->SetIFS(ifs.p());
        return pPart.release();
    }
    const bool bIDs = pBlock->GetPolygonNodeIDMapping();
    const KRFxCompactedNodes compacted =
        CompactKRFxPartNodes(*pNodeBlock, bIDs, true, paiConnects->GetDataPtr(), iNumConnects,
                             m_geometryScratch.aiUsedMap, m_geometryScratch.aiOrder);
    if (compacted.bBadReference)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    KRFxBadNodeMessage(source, compacted.iBadReference, bIDs, iDatabaseID));
    pPart->SetIFS(ifs.p());
    pPart->SetNodes(compacted.pNodes);
    return pPart.release();
}

KRDataFEMPart* KRDataKRFxInterface::CreateFEMPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError)
{
    return CreateElementPart(pBlock, iPartID, pError, true, false, m_geometryScratch.aiUsedMap,
                             m_geometryScratch.aiOrder);
}

KRDataFEMPart* KRDataKRFxInterface::CreateFEMPart_reuse(KRFxElementBlock* pBlock, int iPartID, KRError* pError,
                                                        std::vector<unsigned char>& /*aubUsed*/,
                                                        std::vector<int>& aiNewIndex, std::vector<int>& aiOrder)
{
    return CreateElementPart(pBlock, iPartID, pError, false, false, aiNewIndex, aiOrder);
}

KRDataFEMPart* KRDataKRFxInterface::CreateElementPart(KRFxElementBlock* pBlock, int iPartID, KRError* pError,
                                                      bool bBlockOrder, bool bTakeElements,
                                                      std::vector<int>& aiUsedMap, std::vector<int>& aiOrder)
{
    ZVL_ASSERT_RETURN(pBlock && m_pDatabase, nullptr);
    const int iDatabaseID = m_pDatabase->GetID();
    const auto fail = [&](KRError::ErrorCode eCode, const zvl::String& sMessage) -> KRDataFEMPart* {
        Fail(pError, eCode, sMessage, ZVL_CODE_LOCATION);
        return nullptr;
    };
    KRFxNodeBlock* pNodeBlock = nullptr;
    std::unique_ptr<KRDataFEMPart> pPart(StartPart(*pBlock, iPartID, pError, &pNodeBlock));
    if (!pPart)
        return nullptr;
    const KRFxPartSource source{"Element block", "element block", pBlock->GetID(), pBlock->GetNodeBlockID()};
    const zvl::String sExpansionsFailed =
        zvl::String("Error creating element expansions from KRFx file. Element Block: %1, Node Block: %2")
            .arg(source.iBlockID)
            .arg(source.iNodeBlockID);
    // Counted before a hand-over, which empties a polyhedron group's list
    // and drops what the read found.
    const bool bWithElementNodes = pBlock->GetNumElementNodes() >= 1;
    const int iEveryNodeUsed = pBlock->EveryNodeUsedByRead();
    zvl::ref<KRDataFEMElements> elements(bTakeElements ? pBlock->TakeFEMElements() : pBlock->GetFEMElements());
    if (!elements)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Element block (block ID %1) does not make an element set. (DB ID %2)")
                        .arg(source.iBlockID)
                        .arg(iDatabaseID));
    if (!CreateFEMElementExpansions(elements.p(), pBlock))
        return fail(KRError::KR_ERR_MISSING_DATA, sExpansionsFailed);
    // The set keeps at most three arrays of one value per element and
    // ignores the others, and those of another length.
    for (int j = 0; j < pBlock->GetNumProperties(); ++j)
    {
        if (const KRIntArray* paiValues = pBlock->GetProperties(j))
            static_cast<void>(elements->AddUserProperty(*paiValues));
    }
    KRIntArray& aiConnects = elements->GetElementNodes();
    const bool bIDs = pBlock->GetElementNodeIDMapping();
    zvl::ref<KRNodes> nodes;
    // Indices naming every node of a block not read yet, taken in block
    // order: the numbering is the identity, and the positions go straight
    // into the part's doubles, without the block's float copy.
    if (bWithElementNodes && aiConnects.GetNumItems() >= 1 && bBlockOrder && !bIDs && iEveryNodeUsed > 0 &&
        !pNodeBlock->IsRead())
    {
        std::unique_ptr<KRVectorArray> paPositions(new KRVectorArray);
        std::unique_ptr<KRIntArray> paiIDs;
        bool bTaken = false;
        if (!pNodeBlock->ReadNodesAsDoubles(iEveryNodeUsed, paPositions.get(), &paiIDs, &bTaken))
            return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID));
        if (bTaken)
        {
            nodes = new KRNodes(paPositions.release(), paiIDs.release(), nullptr);
            if (!nodes->SetSourceIndicesInOrder(iEveryNodeUsed))
                throw std::bad_alloc();
        }
    }
    if (!nodes)
    {
        if (!pNodeBlock->ReadBlock())
            return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID));
        if (pNodeBlock->GetNodes().GetNumItems() == 0)
        {
            pPart->SetNodes(new KRNodes(new KRVectorArray, nullptr, nullptr));
            return pPart.release();
        }
        if (!bWithElementNodes || aiConnects.GetNumItems() < 1)
            return pPart.release();
        const KRFxCompactedNodes compacted =
            CompactKRFxPartNodes(*pNodeBlock, bIDs, bBlockOrder, aiConnects.GetDataPtr(), aiConnects.GetNumItems(),
                                 aiUsedMap, aiOrder, iEveryNodeUsed);
        if (compacted.bBadReference)
            return fail(KRError::KR_ERR_MISSING_DATA,
                        KRFxBadNodeMessage(source, compacted.iBadReference, bIDs, iDatabaseID));
        nodes = compacted.pNodes;
    }
    if (!CreatePolyhedronData(elements.p(), pBlock))
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Element block (block ID %1) holds polyhedron data that does not fit its elements. "
                                "(DB ID %2)")
                        .arg(source.iBlockID)
                        .arg(iDatabaseID));
    // Whole-set check before the part takes it: starts, node counts, node
    // indices inside the part's node set and polyhedron lists that add up.
    // Indices the read found to name exactly the nodes 0 .. n-1, which are
    // the part's nodes in block order, are not walked again.
    const bool bNodesChecked = bBlockOrder && !bIDs && iEveryNodeUsed > 0 && nodes->GetNumNodes() == iEveryNodeUsed;
    KRString sProblem;
    if (!elements->CheckConsistency(nodes->GetNumNodes(), &sProblem, bNodesChecked))
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Element block (block ID %1) makes an inconsistent element set: %2 (DB ID %3)")
                        .arg(source.iBlockID)
                        .arg(KRZvlConvertApi::toString(sProblem))
                        .arg(iDatabaseID));
    pPart->SetElements(elements.p());
    pPart->SetNodes(nodes.p());
    return pPart.release();
}

// ---------------------------------------------------------------------------
// Geometry

bool KRDataKRFxInterface::GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                      KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pGeometry && m_pDatabase, false);
    const int iDatabaseID = m_pDatabase->GetID();
    const auto fail = [&](KRError::ErrorCode eCode, const zvl::String& sMessage) {
        return Fail(pError, eCode, sMessage, ZVL_CODE_LOCATION);
    };
    auto* pGeometryBlock = dynamic_cast<KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!pGeometryBlock)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("No geometry block found (DB ID %1)").arg(iDatabaseID));
    if (!pGeometryBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID));
    const KRFxGeometryState* pState = pGeometryBlock->GetStateByID(spec.GetStateID());
    if (!pState)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error getting state"));
    const int G = spec.GetModelID();
    ZVL_ASSERT_RETURN(G >= 0 && static_cast<size_t>(G) < m_geometryArrPartIdArr.size(), false);
    // The meta data's geometry count and the state's come from different
    // blocks.
    if (G >= pState->GetGeometryCountPerState())
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("The geometry state of state %1 has no geometry %2. (DB ID %3)")
                        .arg(spec.GetStateID())
                        .arg(G)
                        .arg(iDatabaseID));

    pGeometry->SetNumParts(0);
    pGeometry->SetID(spec.GetGeometryID());
    const std::vector<int>& aiListedIDs = m_geometryArrPartIdArr[static_cast<size_t>(G)];
    const int N = static_cast<int>(aiListedIDs.size());
    const std::vector<KRFxGeometryPart> stateParts = pState->GetGeometryParts(G);
    const int P = static_cast<int>(stateParts.size());
    pGeometry->SetNumParts(N);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting geometry..."));

    // The element routine: the one that keeps first-reference order when
    // the first two parts are element blocks on one node block.
    bool bReuse = false;
    if (P > 1 && stateParts[0].blockType == KRFX_BLOCK_ELEMENTS && stateParts[1].blockType == KRFX_BLOCK_ELEMENTS)
    {
        auto* pFirst = dynamic_cast<KRFxElementBlock*>(
            m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, stateParts[0].blockID));
        auto* pSecond = dynamic_cast<KRFxElementBlock*>(
            m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, stateParts[1].blockID));
        bReuse = pFirst && pSecond && pFirst->GetOrParseNodeBlockID() == pSecond->GetOrParseNodeBlockID();
    }
    // The scratch lives for this call; its flags are all 0 between parts.
    struct KRFxScratchScope
    {
        GeometryScratch& scratch;
        ~KRFxScratchScope() { scratch = GeometryScratch(); }
    } scratchScope{m_geometryScratch};

    // An element block that the geometry lists again keeps its values for
    // the next part; at its last use they go over to the part.
    std::unordered_map<int, int> elementBlockUsesLeft;
    for (const KRFxGeometryPart& statePart : stateParts)
    {
        if (statePart.blockType == KRFX_BLOCK_ELEMENTS) ++elementBlockUsesLeft[statePart.blockID];
    }
    std::unordered_set<int> placedIDs;
    placedIDs.reserve(static_cast<size_t>(N));
    int S = 0;
    // A geometry's part IDs name its parts: an ID given twice is refused.
    const auto fPlace = [&](KRDataFEMPart* pPart) {
        const int iPartID = pPart->GetID();
        if (!placedIDs.insert(iPartID).second)
        {
            delete pPart;
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Part id %1 is given to more than one part of the geometry.").arg(iPartID));
        }
        pGeometry->SetPart(S, pPart);
        ++S;
        return true;
    };
    for (int i = 0; i < N; ++i)
    {
        KRFxGeometryPart part;
        int iPartID = -1;
        if (P == N)
        {
            part = stateParts[static_cast<size_t>(i)];
            iPartID = part.partID >= 0 ? part.partID : S + 1;
        }
        else
        {
            iPartID = aiListedIDs[static_cast<size_t>(i)];
            if (iPartID < 0)
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("The geometry lists the invalid part id %1. (DB ID %2)")
                                .arg(iPartID)
                                .arg(iDatabaseID));
            // A state that lacks some of the listed parts: its parts by ID,
            // the first of each.
            const int iStatePart = pState->FindPartIndex(G, iPartID);
            if (iStatePart < 0)
            {
                // The state lacks the part: a placeholder with its ID only.
                std::unique_ptr<KRDataFEMPart> pEmpty(new KRDataFEMPart);
                pEmpty->SetID(iPartID);
                if (!fPlace(pEmpty.release()))
                    return false;
                continue;
            }
            part = stateParts[static_cast<size_t>(iStatePart)];
        }
        KRDataFEMPart* pPart = nullptr;
        if (part.blockType == KRFX_BLOCK_INDEXED_FACE_SET)
        {
            auto* pBlock = dynamic_cast<KRFxIndexedFaceSetBlock*>(
                m_pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET, part.blockID));
            if (!pBlock)
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("The geometry part (Idx %1, ID %2) refers to an IFS block with ID %3 which "
                                        "does not exist. (DB ID %4)")
                                .arg(i)
                                .arg(iPartID)
                                .arg(part.blockID)
                                .arg(iDatabaseID));
            pPart = CreateFEMPart(pBlock, iPartID, pError);
        }
        else if (part.blockType == KRFX_BLOCK_ELEMENTS)
        {
            auto* pBlock =
                dynamic_cast<KRFxElementBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, part.blockID));
            if (!pBlock)
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("The geometry part (Idx %1, ID %2) refers to an element block with ID %3 "
                                        "which does not exist. (DB ID %4)")
                                .arg(i)
                                .arg(iPartID)
                                .arg(part.blockID)
                                .arg(iDatabaseID));
            pBlock->SetShellsOnlyFlag(m_bReadShellsOnly);
            pPart = CreateElementPart(pBlock, iPartID, pError, !bReuse, --elementBlockUsesLeft[part.blockID] == 0,
                                      m_geometryScratch.aiUsedMap, m_geometryScratch.aiOrder);
        }
        else
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Illegal block type specified for geometry part (Idx %1 ID %2) (DB ID %3)")
                            .arg(i)
                            .arg(iPartID)
                            .arg(iDatabaseID));
        }
        if (!pPart || !fPlace(pPart))
            return false;
        KRProgress::SafeUpdate(pProgress, static_cast<int>((static_cast<long long>(i) * 100 + 100) / N));
    }
    for (const KRFxBlockType eType : {KRFX_BLOCK_ELEMENTS, KRFX_BLOCK_NODES})
    {
        for (int b = 0; b < m_pDatabase->GetNumBlocks(eType); ++b)
        {
            if (KRFxBlock* pBlock = m_pDatabase->GetBlockByIndex(eType, b))
                pBlock->FreeBlock();
        }
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
