// Geometry assembly of the native interface: the parts of a state's geometry
// step, each made from one face-set or element block over a node set of its
// own, with the beam expansions and element properties of element blocks.
//
// Node compaction is the hot path (KROPartNodeCompaction.h, shared with the
// KRFx reader): the used-node map and the id-to-index table of a node block
// are made once per node block while a geometry is assembled and shared by
// all parts on it, and the used nodes are numbered in node-block order.
//
// Every count and reference from the file is checked before it is used: a
// group's sections and directions are written only inside the group, and a
// reference outside the node block fails the part.

#include "KRFInterface/KRODataKRFInterface.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Foundation/KROIFS.h"
#include "KRFBlocks/KROKRFCrossections.h"
#include "KRFBlocks/KROKRFDirections.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFInterface/KROPartNodeCompaction.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <numeric>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Node compaction

namespace {

// What one node block offers compaction: its node count, and its ids turned
// into an index once (a table over the id range when the ids are dense, else
// the (id, index) pairs sorted by id). With repeated ids the first node wins.
struct NodeBlockScratch
{
    const KRFNodeBlock* pBlock = nullptr;
    const int* piIDs = nullptr;
    int iNumNodes = 0;
    // One entry per node; -1 between parts.
    std::vector<int> aiUsedMap;

    bool bIDIndexBuilt = false;
    long long iMinID = 0;
    std::vector<int> aiDenseIndex;
    std::vector<std::pair<int, int>> aSortedIDs;

    void BuildIDIndex()
    {
        bIDIndexBuilt = true;
        if (!piIDs || iNumNodes <= 0)
            return;
        const auto range = std::minmax_element(piIDs, piIDs + iNumNodes);
        iMinID = *range.first;
        const long long iSpan = static_cast<long long>(*range.second) - iMinID + 1;
        if (iSpan <= 2LL * iNumNodes + 1024)
        {
            aiDenseIndex.assign(static_cast<size_t>(iSpan), -1);
            for (int i = 0; i < iNumNodes; ++i)
            {
                int& iSlot = aiDenseIndex[static_cast<size_t>(piIDs[i] - iMinID)];
                if (iSlot < 0)
                    iSlot = i;
            }
            return;
        }
        aSortedIDs.resize(static_cast<size_t>(iNumNodes));
        for (int i = 0; i < iNumNodes; ++i)
            aSortedIDs[static_cast<size_t>(i)] = {piIDs[i], i};
        std::sort(aSortedIDs.begin(), aSortedIDs.end());
    }

    // The index of the first node with the id, -1 when none.
    int IndexOfID(int iID) const
    {
        if (!aiDenseIndex.empty())
        {
            const long long iPos = static_cast<long long>(iID) - iMinID;
            return iPos >= 0 && iPos < static_cast<long long>(aiDenseIndex.size())
                       ? aiDenseIndex[static_cast<size_t>(iPos)]
                       : -1;
        }
        const auto it = std::lower_bound(aSortedIDs.begin(), aSortedIDs.end(), std::make_pair(iID, INT_MIN));
        return it != aSortedIDs.end() && it->first == iID ? it->second : -1;
    }
};

} // namespace

// The scratch of the node blocks met while one geometry is assembled.
class KRFNodeCompaction
{
public:
    NodeBlockScratch& For(const KRFNodeBlock* pBlock, const int* piIDs, int iNumNodes)
    {
        NodeBlockScratch& scratch = m_scratch[pBlock];
        if (scratch.pBlock != pBlock || scratch.piIDs != piIDs || scratch.iNumNodes != iNumNodes)
        {
            scratch = NodeBlockScratch();
            scratch.pBlock = pBlock;
            scratch.piIDs = piIDs;
            scratch.iNumNodes = iNumNodes;
        }
        return scratch;
    }
    // Drops a block's scratch (its nodes and ids were handed over).
    void Forget(const KRFNodeBlock* pBlock) { m_scratch.erase(pBlock); }

    // The parts of the geometry to be made on each node block: counted
    // before the parts are made, ended as each is made; true when the
    // ended use was the block's last, so its nodes may be handed over.
    void CountNodeBlockUse(int iNodeBlockID) { ++m_nodeBlockUsesLeft[iNodeBlockID]; }
    bool EndNodeBlockUse(int iNodeBlockID)
    {
        const auto it = m_nodeBlockUsesLeft.find(iNodeBlockID);
        return it != m_nodeBlockUsesLeft.end() && --it->second == 0;
    }

private:
    std::unordered_map<const KRFNodeBlock*, NodeBlockScratch> m_scratch;
    std::unordered_map<int, int> m_nodeBlockUsesLeft;
};

namespace {

// The outcome of compacting one part's references.
struct CompactedNodes
{
    KRNodes* pNodes = nullptr;
    // Set when a reference names no node of the block: its value as the
    // block holds it.
    bool bBadReference = false;
    int iBadReference = 0;
};

// Rewrites the references (node ids with bIDs, else node indices) into
// indices of a new node set holding the used nodes of the block in block
// order, with their ids (when the block has them) and their block indices.
// When every node of the block is used and pTakeFrom is given (the block's
// last part), the set takes the block's arrays instead of copies. With
// bEveryNodeUsed (known from the read: the references are indices naming
// every node of the block and no other) the numbering is the identity and
// the references are left as they are without a walk over them.
CompactedNodes CompactNodes(NodeBlockScratch& scratch, const KRVectorArray& aBlockNodes, bool bIDs, int* piRefs,
                            int iNumRefs, KRFNodeBlock* pTakeFrom, bool bEveryNodeUsed)
{
    CompactedNodes result;
    const int n = scratch.iNumNodes;
    KRPartNodeNumbering numbering;
    const bool bIdentity = bEveryNodeUsed && !bIDs;
    if (!bIdentity)
    {
        if (bIDs && scratch.piIDs && !scratch.bIDIndexBuilt)
            scratch.BuildIDIndex();
        // Made on the first part that walks its references.
        if (scratch.aiUsedMap.size() != static_cast<size_t>(n))
            scratch.aiUsedMap.assign(static_cast<size_t>(n), -1);
        KRNumberPartNodes(
            scratch.aiUsedMap.data(), n, bIDs && scratch.piIDs,
            [&scratch](int iID) { return scratch.IndexOfID(iID); }, true, piRefs, iNumRefs, &numbering);
    }
    if (numbering.bBadReference)
    {
        result.bBadReference = true;
        result.iBadReference = numbering.iBadReference;
        return result;
    }
    const int iNumUsed = bIdentity ? n : static_cast<int>(numbering.aiUsed.size());
    // Every node used: the used nodes are the block's in order (aiUsed is
    // 0 .. n - 1), so the block's own arrays are the set's.
    if (iNumUsed > 0 && iNumUsed == n && pTakeFrom)
    {
        std::unique_ptr<KRVectorArray> paPositions(new KRVectorArray);
        std::unique_ptr<KRIntArray> paiIDs(scratch.piIDs ? new KRIntArray : nullptr);
        if (pTakeFrom->TakeNodes(*paPositions, paiIDs.get()))
        {
            std::unique_ptr<KRNodes> pNodes(new KRNodes(paPositions.release(), paiIDs.release(), nullptr));
            if (!pNodes->SetSourceIndicesInOrder(iNumUsed))
                throw std::bad_alloc();
            result.pNodes = pNodes.release();
            return result;
        }
    }
    if (bIdentity)
    {
        numbering.aiUsed.resize(static_cast<size_t>(n));
        std::iota(numbering.aiUsed.begin(), numbering.aiUsed.end(), 0);
    }
    result.pNodes = KRMakePartNodes(aBlockNodes.GetDataPtr(), scratch.piIDs, numbering.aiUsed);
    return result;
}

// Whether a block's node references are node ids: as its mapping says, or,
// when it gives none, when the node block has ids.
bool ReferencesAreIDs(zvl::TriState tsMapping, const KRFNodeBlock& nodes)
{
    if (tsMapping == zvl::TS_TRUE)
        return true;
    if (tsMapping == zvl::TS_FALSE)
        return false;
    return nodes.WithID();
}

// Compaction over a read node block, with the scratch shared by the parts of
// one geometry when there is one, else with scratch of its own. At the
// block's last part of a geometry (bLastUse) its arrays may be handed over.
// iEveryNodeUsed: the node count for which the element read found the
// references to name every node and no other (0 when not known).
CompactedNodes CompactBlockNodes(const std::shared_ptr<KRFNodeCompaction>& pShared, KRFNodeBlock& nodeBlock,
                                 bool bIDs, int* piRefs, int iNumRefs, bool bLastUse, int iEveryNodeUsed = 0)
{
    const KRVectorArray& aBlockNodes = *nodeBlock.GetNodes();
    const KRIntArray* paiBlockIDs = nodeBlock.GetIDs();
    // Ids count only when every node has one.
    const int* piBlockIDs = nodeBlock.WithID() && paiBlockIDs->GetNumItems() == aBlockNodes.GetNumItems()
                                ? paiBlockIDs->GetDataPtr()
                                : nullptr;
    std::shared_ptr<KRFNodeCompaction> pCompaction =
        pShared ? pShared : std::make_shared<KRFNodeCompaction>();
    NodeBlockScratch& scratch = pCompaction->For(&nodeBlock, piBlockIDs, aBlockNodes.GetNumItems());
    const bool bTake = pShared && bLastUse;
    const bool bEveryNodeUsed = iEveryNodeUsed > 0 && iEveryNodeUsed == aBlockNodes.GetNumItems();
    CompactedNodes result =
        CompactNodes(scratch, aBlockNodes, bIDs, piRefs, iNumRefs, bTake ? &nodeBlock : nullptr, bEveryNodeUsed);
    // The scratch may point at ids handed over; nothing of the geometry
    // uses the block again.
    if (bTake)
        pCompaction->Forget(&nodeBlock);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Beam expansions and element properties

namespace {

// The parameters each section type takes; types outside the table make no
// cross section.
int NumSectionParameters(KRCrossectionType type)
{
    switch (type)
    {
    case KR_CROSSECTION_IORH: return 6;
    case KR_CROSSECTION_PIPE: return 2;
    case KR_CROSSECTION_BOX: return 5;
    case KR_CROSSECTION_CYLINDER: return 1;
    case KR_CROSSECTION_L: return 5;
    case KR_CROSSECTION_CHANNEL: return 5;
    case KR_CROSSECTION_BAR: return 3;
    case KR_CROSSECTION_UNSYMMETRIC_I: return 8;
    case KR_CROSSECTION_CONE: return 2;
    default: return -1;
    }
}

// Adds the expansion of one section to the manager: its index, or -1 when
// the section makes none (a type outside the table, or fewer parameters
// than its type takes).
int AddSectionExpansion(KRElementExpansionManager& manager, const KRFCrossections& sections, int iSection)
{
    const KRCrossectionType type = sections.GetSectionType(iSection);
    if (type == KR_CROSSECTION_NONE)
        return manager.AddExpansion(nullptr);
    const int iNumParameters = NumSectionParameters(type);
    if (iNumParameters < 0)
    {
        ZVL_FAIL_MSG("Unhandled cross section type");
        return -1;
    }
    const KRFloatArray afParameters = sections.GetParameters(iSection);
    if (afParameters.GetNumItems() < iNumParameters)
        return -1;
    KRFloatArray afValues;
    afValues.Alloc(iNumParameters + 2, -1, true);
    afValues[0] = sections.GetOffsetY(iSection);
    afValues[1] = sections.GetOffsetZ(iSection);
    for (int k = 0; k < iNumParameters; ++k)
        afValues[k + 2] = afParameters[k];
    KRElementExpansion* pExpansion = KRElementExpansionManager::ElementExpansionFactory(type, afValues);
    if (!pExpansion)
        return -1;
    static_cast<KRBeamCrossSection*>(pExpansion)
        ->SetYZOffsets(sections.GetOffsetY(iSection), sections.GetOffsetZ(iSection));
    return manager.AddExpansion(pExpansion);
}

void SetSectionOfElement(KRElementExpansionManager& manager, int iElement, int iExpansion,
                         const KRFCrossections& sections, int iSection)
{
    manager.SetMapping(iElement, iExpansion);
    for (int k = 0; k < 3; ++k)
        manager.SetEccentricity(iElement, k, sections.GetEccentricity(k, iSection));
}

} // namespace

bool KRDataKRFInterface::CreateFEMElementExpansions(KRDataFEMElements* pElements, KRFElementBlock* pElementBlock)
{
    ZVL_ASSERT_RETURN(pElements && pElementBlock, true);
    ZVL_ASSERT_RETURN(m_pParser, true);
    if (!pElementBlock->GetElementExpansions())
        return true;
    // The set's count: a block whose values went over to the set is no
    // longer read.
    const int iNumElements = pElements->GetNumElements();
    KRElementExpansionManager* pManager = new KRElementExpansionManager(true, 3);
    pManager->SetNumItems(iNumElements, true);
    long long iOffset = 0;
    for (int g = 0; g < pElementBlock->GetNumElementGroups(); ++g)
    {
        const KRFElementBlockGroup* pGroup = static_cast<const KRFElementBlock*>(pElementBlock)->GetElementGroup(g);
        ZVL_ASSERT_AS(pGroup, "pGroup");
        if (!pGroup)
            continue;
        // Elements of the group that the manager holds: a file's counts may
        // claim more than the block has.
        const long long iRoom = std::max(0LL, static_cast<long long>(iNumElements) - iOffset);
        const int iGroupSize = static_cast<int>(std::min<long long>(std::max(0, pGroup->iNumElements), iRoom));
        const int iFirst = static_cast<int>(std::min<long long>(iOffset, iNumElements));
        auto* pSections = pGroup->iCrossectionsBlockID >= 0 ? dynamic_cast<KRFCrossections*>(m_pParser->GetBlock(
                                                                  KRF_CROSSECTIONS, pGroup->iCrossectionsBlockID))
                                                            : nullptr;
        // Mended faults: a section count neither 1 nor the group's size wrote
        // past the group and the manager, and a failed read handed on its
        // half-read sections. Sections now go only to the group's elements,
        // and a block that cannot be read gives none.
        if (pSections && pSections->ReadBlock())
        {
            const int iNumSections = std::max(0, pSections->GetSize());
            const int iMapped = std::min(iNumSections, iGroupSize);
            int iFirstExpansion = -1;
            for (int s = 0; s < iMapped; ++s)
            {
                const int x = AddSectionExpansion(*pManager, *pSections, s);
                if (s == 0)
                    iFirstExpansion = x;
                SetSectionOfElement(*pManager, iFirst + s, x, *pSections, s);
            }
            if (iNumSections == 1)
            {
                for (int e = 1; e < iGroupSize; ++e)
                    SetSectionOfElement(*pManager, iFirst + e, iFirstExpansion, *pSections, 0);
            }
        }
        auto* pDirections = pGroup->iDirectionsBlockID >= 0 ? dynamic_cast<KRFDirections*>(m_pParser->GetBlock(
                                                                  KRF_DIRECTIONS, pGroup->iDirectionsBlockID))
                                                            : nullptr;
        // Mended fault: a direction count other than the group's size wrote
        // past the group; only the group's elements get directions now.
        if (pDirections && pDirections->ReadBlock())
        {
            const int iMapped = std::min(std::max(0, pDirections->GetSize()), iGroupSize);
            for (int k = 0; k < iMapped; ++k)
                pManager->SetDirection(iFirst + k, pDirections->GetDirection(k));
        }
        iOffset += std::max(0, pGroup->iNumElements);
    }
    pElements->SetExpansionManager(pManager);
    return true;
}

bool KRDataKRFInterface::GetElementPropertiesBlocks(int iElementBlockID, KRIntArray* paiBlockIndices) const
{
    ZVL_ASSERT_RETURN(paiBlockIndices && m_pParser, true);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_ELEMENTPROPERTIES);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        const auto* pBlock =
            dynamic_cast<const KRFElementPropertiesBlock*>(m_pParser->GetBlockByIndex(KRF_ELEMENTPROPERTIES, i));
        if (pBlock && pBlock->GetElementBlockID() == iElementBlockID)
            paiBlockIndices->AddGrow(i);
    }
    return true;
}

bool KRDataKRFInterface::ReadElementProperties(KRDataFEMElements* pElements, int iElementBlockID)
{
    ZVL_ASSERT_RETURN(pElements && iElementBlockID >= 0, false);
    ZVL_ASSERT_RETURN(m_pParser, false);
    KRIntArray aiIndices;
    GetElementPropertiesBlocks(iElementBlockID, &aiIndices);
    for (int i = 0; i < aiIndices.GetNumItems(); ++i)
    {
        KRFBlock* pBlock = m_pParser->GetBlockByIndex(KRF_ELEMENTPROPERTIES, aiIndices[i]);
        ZVL_ASSERT_RETURN(pBlock, false);
        ZVL_ASSERT_RETURN(pBlock->GetType() == KRF_ELEMENTPROPERTIES, false);
        auto* pProperties = dynamic_cast<KRFElementPropertiesBlock*>(pBlock);
        if (!pProperties || !pProperties->ReadBlock())
        {
            LogError(zvl::String("Error reading element properties from KRF file. Block ID: %1").arg(pBlock->GetID()),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (!pElements->AddUserProperty(*pProperties->GetPropertyIDs()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Parts

namespace {

// The part being made: deleted, with what it holds, unless handed out.
using PartUnderConstruction = std::unique_ptr<KRDataFEMPart>;

// The face-set or element block a part is made from, named in the messages
// as "IFS block" or "Element block".
struct PartBlock
{
    const char* pszKind;
    int iBlockID;
    int iNodeBlockID;
};

// The node block the part's block refers to, or null with the message why.
KRFNodeBlock* FindNodeBlock(KRFParser& parser, const PartBlock& block, zvl::String* psMessage)
{
    if (block.iNodeBlockID < 0)
    {
        *psMessage = zvl::String("%1 %2 is not associated with any node block").arg(block.pszKind).arg(block.iBlockID);
        return nullptr;
    }
    auto* pNodeBlock = dynamic_cast<KRFNodeBlock*>(parser.GetBlock(KRF_NODES, block.iNodeBlockID));
    if (!pNodeBlock)
        *psMessage = zvl::String("%1 %2 has a reference to Node block %3 which does not exist.")
                         .arg(block.pszKind)
                         .arg(block.iBlockID)
                         .arg(block.iNodeBlockID);
    return pNodeBlock;
}

// A new part of the block with its links and id, and the node block it
// refers to; null, with the message why, when that node block is missing.
PartUnderConstruction StartPart(KRFParser& parser, const PartBlock& block, const KRPartInterfaceInfo& info,
                                int iPartID, KRFNodeBlock** ppNodeBlock, zvl::String* psMessage)
{
    PartUnderConstruction pPart(new KRDataFEMPart);
    pPart->SetInterfaceInfo(info);
    *ppNodeBlock = FindNodeBlock(parser, block, psMessage);
    if (!*ppNodeBlock)
        return nullptr;
    if (iPartID >= 0)
        pPart->SetID(iPartID);
    return pPart;
}

// The message names the reference as the file writes it: a node index is
// written from 1 and held from 0 once read (a node id is held as written).
zvl::String BadReferenceMessage(const PartBlock& block, int iReference, bool bIDs)
{
    const long long iWritten = bIDs ? iReference : static_cast<long long>(iReference) + 1;
    return zvl::String("%1 %2 with Node block %3 has a reference to node %4 which does not exist.")
        .arg(block.pszKind)
        .arg(block.iBlockID)
        .arg(block.iNodeBlockID)
        .arg(iWritten);
}

// The first node of a part whose position is not finite (an infinity or a
// NaN the file holds, which no later step can draw, bound or displace),
// named as the file names it: by its id, or by its number in the node block
// (from 1); empty when every position is finite. One pass that adds up
// v - v, which is 0 for finite components only, finds whether there is one.
zvl::String NonFiniteNodeMessage(const KRNodes& nodes, int iNodeBlockID)
{
    const int iNumNodes = nodes.GetNumNodes();
    const KRVector* pNodes = nodes.GetNodePtr();
    double dSum = 0.0;
    for (int i = 0; i < iNumNodes; ++i)
        dSum += (pNodes[i].x - pNodes[i].x) + (pNodes[i].y - pNodes[i].y) + (pNodes[i].z - pNodes[i].z);
    if (dSum == 0.0)
        return zvl::String();
    for (int i = 0; i < iNumNodes; ++i)
    {
        const KRVector& v = pNodes[i];
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
            continue;
        const long long iNode = nodes.HasIDs() ? nodes.GetID(i) : static_cast<long long>(nodes.GetSourceIndex(i)) + 1;
        return zvl::String("Node %1 of Node block %2 has a coordinate that is not finite.").arg(iNode).arg(iNodeBlockID);
    }
    return zvl::String();
}

} // namespace

KRDataFEMPart* KRDataKRFInterface::CreateFEMPart(KRFIndexedFaceSetBlock* pIFSBlock, int iPartID, KRError* pError)
{
    ZVL_ASSERT_RETURN(pIFSBlock && m_pParser, nullptr);
    const int iIFSID = pIFSBlock->GetID();
    const int iNodeBlockID = pIFSBlock->GetNodeBlockID();
    const auto fail = [&](KRError::ErrorCode code, const zvl::String& sMessage) -> KRDataFEMPart* {
        KRError::SafeSetError(pError, code);
        LogError(sMessage, ZVL_CODE_LOCATION);
        return nullptr;
    };
    KRPartInterfaceInfo info;
    info.iIFSBlockID = iIFSID;
    info.iNodeBlockID = iNodeBlockID;
    const PartBlock block{"IFS block", iIFSID, iNodeBlockID};
    KRFNodeBlock* pNodeBlock = nullptr;
    zvl::String sMessage;
    PartUnderConstruction pPart = StartPart(*m_pParser, block, info, iPartID, &pNodeBlock, &sMessage);
    if (!pPart)
        return fail(KRError::KR_ERR_MISSING_DATA, sMessage);
    const bool bLastNodeUse = m_pNodeCompaction && m_pNodeCompaction->EndNodeBlockUse(iNodeBlockID);
    zvl::ref<KRIFS> ifs(pIFSBlock->GetIFS());
    if (!ifs)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Error creating IFS from KRF file. IFS Block: %1, Node Block: %2")
                        .arg(iIFSID)
                        .arg(iNodeBlockID));
    if (!pNodeBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading node block. IFS Block: %1, Node Block: %2")
                        .arg(iIFSID)
                        .arg(iNodeBlockID));
    const bool bIDs = ReferencesAreIDs(pIFSBlock->GetPolygonNodeIDMapping(), *pNodeBlock);
    KRIntArray* paiConnects = ifs->GetConnects();
    const CompactedNodes compacted = CompactBlockNodes(m_pNodeCompaction, *pNodeBlock, bIDs, paiConnects->GetDataPtr(),
                                                       paiConnects->GetNumItems(), bLastNodeUse);
    if (compacted.bBadReference)
        return fail(KRError::KR_ERR_MISSING_DATA, BadReferenceMessage(block, compacted.iBadReference, bIDs));
    // A face set without vertices gets an empty node set.
    pPart->SetIFS(ifs.p());
    pPart->SetNodes(compacted.pNodes);
    const zvl::String sNonFinite = NonFiniteNodeMessage(*compacted.pNodes, iNodeBlockID);
    if (!sNonFinite.isEmpty())
        return fail(KRError::KR_ERR_READ_FAILED, sNonFinite);
    return pPart.release();
}

KRDataFEMPart* KRDataKRFInterface::CreateFEMPart(KRFElementBlock* pElementBlock, int iPartID, bool bTakeElements,
                                                 KRError* pError)
{
    ZVL_ASSERT_RETURN(pElementBlock && m_pParser, nullptr);
    const int iBlockID = pElementBlock->GetID();
    const int iNodeBlockID = pElementBlock->GetNodeBlockID();
    const auto fail = [&](KRError::ErrorCode code, const zvl::String& sMessage) -> KRDataFEMPart* {
        KRError::SafeSetError(pError, code);
        LogError(sMessage, ZVL_CODE_LOCATION);
        return nullptr;
    };
    // The node block is looked up here only to size the read's node marks;
    // a missing one fails below, after the read, as before.
    const auto* pMarkedNodeBlock =
        iNodeBlockID >= 0 ? dynamic_cast<const KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, iNodeBlockID)) : nullptr;
    if (pMarkedNodeBlock && pMarkedNodeBlock->GetNumParsedNodes() > 0)
        pElementBlock->MarkNodesOnNextRead(pMarkedNodeBlock->GetNumParsedNodes());
    if (!pElementBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading element block: %1").arg(iBlockID));
    // Taken now: the elements are handed over below.
    const int iEveryNodeUsed = pElementBlock->EveryNodeUsedByRead();
    KRPartInterfaceInfo info;
    info.iElementBlockID = iBlockID;
    info.iNodeBlockID = iNodeBlockID;
    const PartBlock block{"Element block", iBlockID, iNodeBlockID};
    KRFNodeBlock* pNodeBlock = nullptr;
    zvl::String sMessage;
    PartUnderConstruction pPart = StartPart(*m_pParser, block, info, iPartID, &pNodeBlock, &sMessage);
    if (!pPart)
        return fail(KRError::KR_ERR_MISSING_DATA, sMessage);
    const bool bLastNodeUse = m_pNodeCompaction && m_pNodeCompaction->EndNodeBlockUse(iNodeBlockID);
    zvl::ref<KRDataFEMElements> elements(bTakeElements ? pElementBlock->TakeFEMElements()
                                                       : pElementBlock->GetFEMElements());
    if (!elements)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Error creating elements from KRF file. Element Block: %1, Node Block: %2")
                        .arg(iBlockID)
                        .arg(iNodeBlockID));
    if (!CreateFEMElementExpansions(elements.p(), pElementBlock))
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Error creating element expansions from KRF file. Element Block: %1, Node Block: %2")
                        .arg(iBlockID)
                        .arg(iNodeBlockID));
    if (!ReadElementProperties(elements.p(), iBlockID))
        return fail(KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading element properties from KRF file. Element Block: %1").arg(iBlockID));
    if (!pNodeBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading node block: %1").arg(iNodeBlockID));
    if (pNodeBlock->GetNodes()->GetNumItems() == 0)
    {
        pPart->SetNodes(new KRNodes(new KRVectorArray, nullptr, nullptr));
        return pPart.release();
    }
    KRIntArray& aiConnects = elements->GetElementNodes();
    if (aiConnects.GetNumItems() <= 0)
        return pPart.release();
    const bool bIDs = ReferencesAreIDs(pElementBlock->GetElementNodeIDMapping(), *pNodeBlock);
    const CompactedNodes compacted =
        CompactBlockNodes(m_pNodeCompaction, *pNodeBlock, bIDs, aiConnects.GetDataPtr(), aiConnects.GetNumItems(),
                          bLastNodeUse, iEveryNodeUsed);
    if (compacted.bBadReference)
        return fail(KRError::KR_ERR_MISSING_DATA, BadReferenceMessage(block, compacted.iBadReference, bIDs));
    pPart->SetElements(elements.p());
    pPart->SetNodes(compacted.pNodes);
    const zvl::String sNonFinite = NonFiniteNodeMessage(*compacted.pNodes, iNodeBlockID);
    if (!sNonFinite.isEmpty())
        return fail(KRError::KR_ERR_READ_FAILED, sNonFinite);
    return pPart.release();
}

// ---------------------------------------------------------------------------
// Geometry

bool KRDataKRFInterface::ReadGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                     KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pGeometry && m_pParser, false);
    // The caller holds the geometry's reference, so a failure leaves it
    // without parts instead of deleting it.
    const auto abandon = [pGeometry] {
        pGeometry->SetNumParts(0);
        return false;
    };
    const auto fail = [&](KRError::ErrorCode code, const zvl::String& sMessage) {
        KRError::SafeSetError(pError, code);
        LogError(sMessage, ZVL_CODE_LOCATION);
        return abandon();
    };
    const int iStepIndex = GetStepIndex(spec.GetStateID());
    if (iStepIndex < 0 || iStepIndex >= GetNumSteps())
        return fail(KRError::KR_ERR_INVALID_REQUEST, zvl::String("State %1 does not exist").arg(spec.GetStateID()));
    ZVL_ASSERT(spec.GetGeometryID() == GetGeometryID(iStepIndex));
    auto* pGeometryBlock = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
    if (!pGeometryBlock)
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Tovrex Geometry Block (*TOVREXGEOMETRY) with id = %1 not found in KRF file.").arg(1));
    // Read at open; a block freed since reads again.
    if (!pGeometryBlock->ReadBlock())
        return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading geometry block."));
    pGeometry->SetNumParts(0);
    if (spec.GetGeometryID() >= 0)
        pGeometry->SetID(spec.GetGeometryID());
    const int iGeometryStep = pGeometryBlock->GetGeometryIndex(iStepIndex);
    if (iGeometryStep >= 0 && pGeometryBlock->GetStep(iGeometryStep)->iRepeatedBlockID >= 0)
        return fail(KRError::KR_ERR_INVALID_REQUEST,
                    KRZvlConvertApi::toString(KRFRepeatedPartMessage(*pGeometryBlock->GetStep(iGeometryStep))));
    const int nElem = pGeometryBlock->GetNumElmentBlocks(iGeometryStep);
    const int nIFS = pGeometryBlock->GetNumIndexedFaceSets(iGeometryStep);
    const int iNumParts = nIFS + nElem;
    pGeometry->SetNumParts(iNumParts);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Getting geometry..."));

    // The parts on one node block share its compaction scratch until the
    // blocks are freed below.
    struct ScratchScope
    {
        std::shared_ptr<KRFNodeCompaction>& m_pScratch;
        explicit ScratchScope(std::shared_ptr<KRFNodeCompaction>& pScratch) : m_pScratch(pScratch)
        {
            m_pScratch = std::make_shared<KRFNodeCompaction>();
        }
        ~ScratchScope() { m_pScratch.reset(); }
    } scratchScope(m_pNodeCompaction);

    // The parts per node block, so that the last one may take its arrays.
    for (int i = 0; i < nIFS + nElem; ++i)
    {
        const bool bIFS = i < nIFS;
        const int iID = bIFS ? pGeometryBlock->GetIndexedFaceSetID(iStepIndex, i)
                             : pGeometryBlock->GetElementBlockID(iStepIndex, i);
        if (bIFS)
        {
            if (auto* pIFSBlock = dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iID)))
                m_pNodeCompaction->CountNodeBlockUse(pIFSBlock->GetNodeBlockID());
        }
        else if (auto* pElementBlock = dynamic_cast<KRFElementBlock*>(m_pParser->GetBlock(KRF_ELEMENTS, iID)))
        {
            m_pNodeCompaction->CountNodeBlockUse(pElementBlock->GetNodeBlockID());
        }
    }

    std::unordered_set<int> usedPartIDs;
    int p = 0;
    // Puts a made part into slot p; a part id that a part of this geometry
    // has already is refused, since a geometry's part ids name its parts.
    const auto fPlace = [&](KRDataFEMPart* pPart) {
        if (!usedPartIDs.insert(pPart->GetID()).second)
        {
            const int iPartID = pPart->GetID();
            delete pPart;
            return fail(KRError::KR_ERR_READ_FAILED,
                        zvl::String("Part id %1 is given to more than one part of the geometry.").arg(iPartID));
        }
        pGeometry->SetPart(p, pPart);
        ++p;
        KRProgress::SafeUpdate(pProgress, p * 100 / iNumParts);
        return true;
    };
    for (int i = 0; i < nIFS; ++i)
    {
        const int iIFSID = pGeometryBlock->GetIndexedFaceSetID(iStepIndex, i);
        auto* pIFSBlock = dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iIFSID));
        if (!pIFSBlock)
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("The geometry refers to an IFS block with ID: %1, which does not exist.")
                            .arg(iIFSID));
        const int iPartID = pIFSBlock->GetPartID() >= 0 ? pIFSBlock->GetPartID() : p + 1;
        KRDataFEMPart* pPart = CreateFEMPart(pIFSBlock, iPartID, pError);
        if (!pPart)
            return abandon();
        if (!fPlace(pPart))
            return false;
    }
    // An element block that the geometry lists again keeps its values for
    // the next part; at its last use they go over to the part.
    std::unordered_map<int, int> usesLeft;
    for (int j = 0; j < nElem; ++j)
        ++usesLeft[pGeometryBlock->GetElementBlockID(iStepIndex, nIFS + j)];
    for (int j = 0; j < nElem; ++j)
    {
        const int iElementBlockID = pGeometryBlock->GetElementBlockID(iStepIndex, p);
        auto* pElementBlock = dynamic_cast<KRFElementBlock*>(m_pParser->GetBlock(KRF_ELEMENTS, iElementBlockID));
        if (!pElementBlock)
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("The geometry refers to an Element block with ID: %1, which does not exist.")
                            .arg(iElementBlockID));
        const int iPartID = pElementBlock->GetPartID() >= 0 ? pElementBlock->GetPartID() : p + 1;
        KRDataFEMPart* pPart = CreateFEMPart(pElementBlock, iPartID, --usesLeft[iElementBlockID] == 0, pError);
        if (!pPart)
            return abandon();
        if (!fPlace(pPart))
            return false;
    }
    for (const KRFBlockType type : {KRF_ELEMENTS, KRF_NODES})
    {
        for (int i = 0; i < m_pParser->GetNumBlocks(type); ++i)
        {
            if (KRFBlock* pBlock = m_pParser->GetBlockByIndex(type, i))
                pBlock->FreeBlock();
        }
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
