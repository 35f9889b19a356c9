// Value queries of a native file: the values of single nodes or elements
// over states and results, read from the *RESULTS blocks of each step
// without building whole results.
//
// The items are resolved to indices once per query. Each state then costs
// the same: its step index and the step block come from indexes built at
// opening, the part-to-block table is kept per geometry id, and the lookups
// of node ids in a node block go through a table built on first use. Every
// index that reaches a value array (node and element positions, source
// indices, connectivity starts, sub-indices) is checked against the part and
// the values first; what falls outside gives the undefined value.

#include "KRFInterface/KRODataKRFInterface.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataValueCollection.h"
#include "Foundation/KROError.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFPartBlockInfo.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <utility>

// Translates the engine's mapping into the *RESULTS mapping code, the reverse of
// GetFEMMappingType. A mapping without a counterpart gives -1; ReadQuery turns
// KRFEM_RESMAPPING_UNKNOWN away before QueryValues asks for a code.
int KRDataKRFInterface::GetKRFMappingType(KRFEMResultMappingType mapping)
{
    switch (mapping)
    {
    case KRFEM_RESMAPPING_NODES:
        return KRF_RESULT_PER_NODE;
    case KRFEM_RESMAPPING_ELEMENT:
        return KRF_RESULT_PER_ELEMENT;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return KRF_RESULT_PER_ELEMENT_NODE;
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return KRF_RESULT_PER_ELEMENT_FACE;
    default:
        return -1;
    }
}

// Walks states, then results, then the *RESULTS blocks listed for that step, and lets QueryValues
// pick out the items a block serves. Values are therefore appended in that order, not in the order
// of the items. A failure ends the query at once and leaves the values added so far in
// pCollection, so a caller must go by the return value. An item that no listed block maps to adds
// no value and is no error.
bool KRDataKRFInterface::ReadQuery(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection, KRProgress* pProgress,
                               KRError* pError)
{
    ZVL_ASSERT_AS(pCollection, "pCollection");
    if (!pCollection || !m_pParser)
        return false;
    // Sets the caller's error code, logs the message and returns false, so that a refusal is a
    // single return statement.
    const auto fail = [&](KRError::ErrorCode iCode, const zvl::String& sMessage) {
        ReportError(pError, iCode, sMessage);
        return false;
    };
    if (spec.GetModelID() != 0)
        return fail(KRError::KR_ERR_INVALID_REQUEST,
                    zvl::String("Only model %1 is available from the KRF interface").arg(0));
    if (spec.GetMappingType() == KRFEM_RESMAPPING_UNKNOWN)
        return fail(KRError::KR_ERR_INVALID_REQUEST, zvl::String("No mapping specified"));
    KRProgress::SafeSetMessage(pProgress, KRString(L"Processing Query..."));
    // The query works on its own copy because ComputeIndices writes the resolved part and item
    // indices into the spec, and the caller's spec is const.
    KRFEMQuerySpec query(spec);
    // An item left unresolved keeps its pairs and finds no block below.
    static_cast<void>(ComputeIndices(&query));

    const KRIntArray& aiStateIDs = query.GetStateIDs();
    const KRIntArray& aiResultIDs = query.GetResultIDs();
    const int iTotal = aiStateIDs.GetNumItems() * aiResultIDs.GetNumItems();
    const int iDimension = query.GetResultDim();
    int iCount = 0;
    for (int s = 0; s < aiStateIDs.GetNumItems(); ++s)
    {
        const int iStateID = aiStateIDs[s];
        const int iStepIndex = GetStepIndex(iStateID);
        for (int r = 0; r < aiResultIDs.GetNumItems(); ++r)
        {
            // The division is reached only when both lists have entries, so iTotal is not zero
            // here. With 2 states and 3 results iTotal is 6 and the progress runs 0, 16, 33, 50,
            // 66, 83; the call after the loops reports 100.
            KRProgress::SafeUpdate(pProgress, iCount * 100 / iTotal);
            ++iCount;
            const int iResultID = aiResultIDs[r];
            KRFResultStepBlock* pStep = nullptr;
            const wchar_t* pszKeyword = nullptr;
            // The dimension chooses the kind of step block: 1 takes a scalar block, 3 a vector
            // block, anything else ends the query. Both lookups return the first block of the
            // result id whose section matches, and a negative section id matches any section. The
            // keyword is kept for the error message below.
            if (iDimension == 1)
            {
                pStep = GetScalarBlock(iResultID, query.GetResultSectionID());
                pszKeyword = L"*TOVREXSCALAR";
            }
            else if (iDimension == 3)
            {
                pStep = GetVectorBlock(iResultID, query.GetResultSectionID());
                pszKeyword = L"*TOVREXVECTOR";
            }
            else
            {
                return fail(KRError::KR_ERR_MISSING_DATA,
                            zvl::String("Dimension %1 not supported in KRF Query.").arg(iDimension));
            }
            if (!pStep)
                return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Could not find the block in the KRF file."));
            // The step block has to be read before it is asked which *RESULTS blocks it lists for
            // the step.
            if (!pStep->ReadBlock())
                return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
            const int iNumBlocks = pStep->GetNumResultBlocks(iStepIndex);
            for (int i = 0; i < iNumBlocks; ++i)
            {
                const int iID = pStep->GetResultBlockID(iStepIndex, i);
                auto* pBlock = dynamic_cast<KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, iID));
                if (!pBlock)
                    return fail(KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Could not find *RESULTS block with ID #%1. Referenced by %2 block with "
                                            "ID #%3")
                                    .arg(iID)
                                    .arg(zvl::String(pszKeyword))
                                    .arg(pStep->GetID()));
                if (!QueryValues(query, pCollection, pBlock, iStateID, iResultID))
                {
                    LogError(zvl::String(iDimension == 1 ? "Error querying scalar results from KRF file."
                                                         : "Error querying vector results from KRF file."),
                             ZVL_CODE_LOCATION);
                    return false;
                }
                // The values wanted have been copied into the collection by now, so the block can
                // give up its arrays before the next one is read. This keeps the memory of a query
                // over many states down to about one block's values.
                pBlock->FreeBlock();
            }
        }
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

namespace {

// The value position of a per-node item without ids: the source index of
// node ii of the part, -1 when the part or the node is not there.
int NodeSourceIndex(const KRDataFEMGeometry* pGeometry, int iPartIndex, int iNodeIndex)
{
    const KRDataFEMPart* pPart = pGeometry ? pGeometry->GetPart(iPartIndex) : nullptr;
    const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
    // A node index outside the part and nodes without source indices both end as -1, which the
    // range test in QueryValues turns into the undefined value.
    if (!pNodes || !pNodes->IsValidNodeIdx(iNodeIndex) || !pNodes->HasSourceIndices())
        return -1;
    return pNodes->GetSourceIndex(iNodeIndex);
}

// The value position of a per-element-node item: the element's start in
// the part's connectivity plus the node within it, -1 when the element is
// not in the part or the element has no such node (255: none asked).
int ElementNodePosition(const KRDataFEMGeometry* pGeometry, int iPartIndex, int iElementIndex,
                        unsigned char ubSubIndex)
{
    const KRDataFEMPart* pPart = pGeometry ? pGeometry->GetPart(iPartIndex) : nullptr;
    const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
    // The order of these tests matters: the element index is checked before GetNumElementNodes is
    // asked about that element, and the marker for no sub-index is sorted out before the sub-index
    // is compared with the node count.
    if (!pElements || iElementIndex < 0 || iElementIndex >= pElements->GetNumElements() ||
        ubSubIndex == KRFEMGeometryItem::NO_SUB_INDEX || ubSubIndex >= pElements->GetNumElementNodes(iElementIndex))
        return -1;
    // Values per element node lie one element after the other. In a part whose elements have 4, 4
    // and 8 nodes, element 2 starts at 8, so its node 3 takes value 11.
    return pElements->GetElementStart(iElementIndex) + ubSubIndex;
}

} // namespace

// Adds the values one *RESULTS block holds for the items of the query. An item belongs to the
// block when the node or element block its part was built from, as GetMapResultBlockID gives it,
// is the block these results map to. A block of another mapping or dimension returns true without
// adding anything; false means a missing argument or a block that could not be read.
bool KRDataKRFInterface::QueryValues(const KRFEMQuerySpec& spec, KRDataValueCollection* pCollection,
                                     KRFResultBlock* pResultBlock, int iStateID, int iResultID)
{
    ZVL_ASSERT_AS(pCollection && pResultBlock, "pCollection && pResultBlock");
    if (!pCollection || !pResultBlock)
        return false;
    const KRFEMResultMappingType mapping = spec.GetMappingType();
    const int iMapTo = pResultBlock->GetMapToBlockID(GetKRFMappingType(mapping));
    const int iDimension = spec.GetResultDim();
    // The test for a negative target is needed for the comparison in the loop: GetMapResultBlockID
    // answers -1 for a part it cannot place, and such an item would otherwise match a block whose
    // target is -1 as well.
    if (iMapTo < 0 || iDimension != pResultBlock->GetDimension())
        return true;
    const bool bWithID = pResultBlock->WithID();
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    bool bRead = false;
    for (int k = 0; k < spec.GetNumItems(); ++k)
    {
        const KRFEMGeometryItem& item = *spec.GetItem(k);
        const KRIndexID part = item.GetPart();
        const KRIndexID itemPair = item.GetItem();
        if (GetMapResultBlockID(part.iIdx, mapping, iStateID) != iMapTo)
            continue;
        // Reading waits for the first item that maps to this block and happens once per call, so a
        // block that serves none of the items costs a few lookups but no values.
        if (!bRead && !pResultBlock->ReadBlock())
        {
            LogError(zvl::String("Error reading block."), ZVL_CODE_LOCATION);
            return false;
        }
        bRead = true;
        KRDataValue value;
        value.SetModelID(spec.GetModelID());
        value.SetStateID(iStateID);
        value.SetResultID(iResultID);
        value.SetPartID(part.iID);
        // An item given by index alone is reported under its one-based number, so index 4 becomes
        // id 5. This matches ComputeIndices, which turns an id into an index by subtracting one
        // where the file has no ids.
        value.SetItemID(itemPair.iID >= 0 ? itemPair.iID : itemPair.iIdx + 1);
        value.SetSubIndex(item.GetSubIndex());
        // Ids in the block name value positions; else positions come from
        // the item's index in its part.
        const int iIndex = bWithID ? (itemPair.iID >= 0 ? pResultBlock->GetIndex(itemPair.iID) : -1) : itemPair.iIdx;
        if (iDimension == 1)
        {
            const KRFloatArray* pValues = pResultBlock->Get1DValues();
            // Without an array of single values the item gets no entry at all. That differs from a
            // position outside the array, for which an entry holding the undefined value is added.
            if (!pValues)
                continue;
            int iPosition = -1;
            // With ids in the block, iIndex is already a value position. Without them it counts
            // nodes within the part, and the part's source indices lead to the file's order: if
            // node 2 of the part has source index 17, value 17 is taken.
            if (mapping == KRFEM_RESMAPPING_NODES)
                iPosition = bWithID ? iIndex : NodeSourceIndex(pGeometry, part.iIdx, iIndex);
            else if (mapping == KRFEM_RESMAPPING_ELEMENT)
                iPosition = iIndex;
            else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES)
                iPosition = ElementNodePosition(pGeometry, part.iIdx, iIndex, item.GetSubIndex());
            // Per element face values are not answered: undefined.
            value.SetValue(iPosition >= 0 && iPosition < pValues->GetNumItems()
                               ? static_cast<double>((*pValues)[iPosition])
                               : DBL_MAX);
        }
        else
        {
            const KRVectorArray* pVectors = pResultBlock->Get3DValues();
            if (!pVectors)
                continue;
            // Starts undefined, so that an index outside the block's vectors still adds an entry
            // for the item.
            KRVector vector;
            vector.SetUndefined();
            if (iIndex >= 0 && iIndex < pVectors->GetNumItems())
                vector = (*pVectors)[iIndex];
            value.SetValue(vector);
        }
        pCollection->AddValue(value);
    }
    return true;
}

// Gives the id of the block a part was built from: its node block for the per-node mapping, else
// its face set or element block; -1 when the state, the geometry or the part is not there. The
// tables describe one geometry at a time, so consecutive states that share a geometry id reuse
// them, while states that alternate between geometries rebuild them at each change.
// ClearResultCaches empties them.
int KRDataKRFInterface::GetMapResultBlockID(int iPartIndex, KRFEMResultMappingType mapping, int iStateID)
{
    const int iStepIndex = GetStepIndex(iStateID);
    if (iStepIndex < 0 || !m_pParser)
        return -1;
    const int iGeometryID = GetGeometryID(iStepIndex);
    // An id of -1 marks the tables as empty. A step whose own geometry id is -1 passes this test
    // with empty tables and is then turned away by the size check below.
    if (iGeometryID != m_iMapCacheGeometryID)
    {
        // Emptied first, so that a failed build is tried again next time.
        m_iMapCacheGeometryID = -1;
        m_aiMapCacheBlockIDs.clear();
        m_aiMapCacheNodeBlockIDs.clear();
        auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
        if (!pGeometry || !pGeometry->ReadBlock())
            return -1;
        const int iStep = pGeometry->GetGeometryIndex(iStepIndex);
        const KRFTovrexGeometryStep* pStep = iStep >= 0 ? static_cast<const KRFTovrexGeometryBlock*>(pGeometry)->GetStep(iStep) : nullptr;
        if (!pStep || pStep->aiFaceSetIDs.GetNumItems() + pStep->aiElementBlockIDs.GetNumItems() <= 0)
            return -1;
        // A block that cannot be found still takes a place in both tables, with -1. The position
        // in the tables is the part index, so leaving the entry out would shift the parts behind
        // it onto the wrong blocks.
        const auto add = [&](KRFBlockType type, int iBlockID) {
            auto* pBlock = dynamic_cast<KRFPartBlockInfo*>(m_pParser->GetBlock(type, iBlockID));
            m_aiMapCacheBlockIDs.push_back(pBlock ? iBlockID : -1);
            m_aiMapCacheNodeBlockIDs.push_back(pBlock ? pBlock->GetNodeBlockID() : -1);
        };
        // Face sets come before element blocks, the same part order ComputeIndices uses. With 2
        // face sets and 3 element blocks, parts 0 and 1 are face sets and part 3 is the second
        // element block.
        for (int i = 0; i < pStep->aiFaceSetIDs.GetNumItems(); ++i)
            add(KRF_INDEXEDFACESET, pStep->aiFaceSetIDs[i]);
        for (int i = 0; i < pStep->aiElementBlockIDs.GetNumItems(); ++i)
            add(KRF_ELEMENTS, pStep->aiElementBlockIDs[i]);
        // Set last, once both tables are complete, since this id is what declares them valid.
        m_iMapCacheGeometryID = iGeometryID;
    }
    if (iPartIndex < 0 || static_cast<size_t>(iPartIndex) >= m_aiMapCacheBlockIDs.size())
        return -1;
    return mapping == KRFEM_RESMAPPING_NODES ? m_aiMapCacheNodeBlockIDs[static_cast<size_t>(iPartIndex)]
                                             : m_aiMapCacheBlockIDs[static_cast<size_t>(iPartIndex)];
}

int KRDataKRFInterface::FirstNodePosition(int iNodeBlockID, const KRIntArray& aiIDs, int iNodeID)
{
    // (id, position) pairs sorted once per node block: eight bytes a node,
    // and the first position of an id is the first pair of that id.
    auto inserted = m_nodePositionsByID.emplace(iNodeBlockID, std::vector<std::pair<int, int>>());
    std::vector<std::pair<int, int>>& pairs = inserted.first->second;
    // The table is filled only when emplace has just created it. Later calls for the same node
    // block id do not look at aiIDs, so the table stays right only while the block's ids are
    // unchanged; ClearResultCaches drops it.
    if (inserted.second)
    {
        pairs.reserve(static_cast<size_t>(aiIDs.GetNumItems()));
        for (int i = 0; i < aiIDs.GetNumItems(); ++i)
            pairs.emplace_back(aiIDs[i], i);
        std::sort(pairs.begin(), pairs.end());
    }
    // INT_MIN sorts before any position, so the search lands on the first pair of the id. The ids
    // 7, 3, 7 give the pairs (3,1), (7,0), (7,2): asking for 7 finds position 0, while asking for
    // 5 also stops at (7,0), whose id differs, and gives -1.
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(iNodeID, INT_MIN));
    return it != pairs.end() && it->first == iNodeID ? it->second : -1;
}

// Fills in the part and item indices of the spec. The spec's own resolution is tried first; when
// it fails, the ids are looked up in the file's geometry, element and node blocks. On a missing or
// unreadable block the method returns false at once: items already handled keep their new indices,
// and the current and later ones stay as they were.
bool KRDataKRFInterface::ComputeIndices(KRFEMQuerySpec* pSpec)
{
    ZVL_ASSERT_AS(pSpec && m_pParser, "pSpec && m_pParser");
    if (!pSpec || !m_pParser)
        return false;
    if (pSpec->ComputeIndices())
        return true;
    const KRFEMResultMappingType mapping = pSpec->GetMappingType();
    const auto fail = [&](const zvl::String& sMessage) {
        LogError(sMessage, ZVL_CODE_LOCATION);
        return false;
    };
    for (int k = 0; k < pSpec->GetNumItems(); ++k)
    {
        KRFEMGeometryItem* pItem = pSpec->GetItemPtr(k);
        KRIndexID part = pItem->GetPart();
        KRIndexID item = pItem->GetItem();
        // Part ids count from one, so part id 3 is index 2. A part without an id keeps the index
        // it came with.
        if (part.iID >= 0)
            part.iIdx = part.iID - 1;
        // Items are resolved against the geometry of the query's first state, and the resulting
        // indices serve all its states. An item without an id, or a query without states, keeps
        // its item index.
        if (pSpec->GetStateIDs().GetNumItems() > 0 && item.iID >= 0)
        {
            const int iStepIndex = GetStepIndex(pSpec->GetStateIDs()[0]);
            auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
            if (!pGeometry || !pGeometry->ReadBlock())
                return fail(zvl::String("Tovrex Geometry Block (*TOVREXGEOMETRY) with id = %1 not found in KRF file.")
                                .arg(1));
            const int iStep = pGeometry->GetGeometryIndex(iStepIndex);
            const KRFTovrexGeometryStep* pStep =
                iStep >= 0 ? static_cast<const KRFTovrexGeometryBlock*>(pGeometry)->GetStep(iStep) : nullptr;
            // Both counts fall to zero when the step is not found, so the range test on the part
            // index below also keeps pStep from being used while it is null.
            const int iNumFaceSets = pStep ? pStep->aiFaceSetIDs.GetNumItems() : 0;
            const int iNumElementBlocks = pStep ? pStep->aiElementBlockIDs.GetNumItems() : 0;
            const int c = part.iIdx;
            // A part the geometry step does not have: the item stays
            // unresolved and finds no block.
            if (c >= 0 && c < iNumFaceSets + iNumElementBlocks)
            {
                int iNodeBlockID = -1;
                if (c < iNumFaceSets)
                {
                    const int iID = pStep->aiFaceSetIDs[c];
                    auto* pFaceSet = dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iID));
                    if (!pFaceSet)
                        return fail(zvl::String("Cannot find IFS block %1.").arg(iID));
                    iNodeBlockID = pFaceSet->GetNodeBlockID();
                }
                else
                {
                    const int iID = pStep->aiElementBlockIDs[c - iNumFaceSets];
                    auto* pElements = dynamic_cast<KRFElementBlock*>(m_pParser->GetBlock(KRF_ELEMENTS, iID));
                    if (!pElements)
                        return fail(zvl::String("Cannot find element block %1.").arg(iID));
                    // The element block's contents are read only when an element index is wanted.
                    // For node values its node block id is enough, which saves reading the
                    // connectivity.
                    if (mapping == KRFEM_RESMAPPING_ELEMENT || mapping == KRFEM_RESMAPPING_ELEMENT_NODES ||
                        mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
                    {
                        if (!pElements->ReadBlock())
                            return fail(zvl::String("Error reading block."));
                        // A block without ids numbers its elements from one in file order, so id 1
                        // is index 0.
                        item.iIdx = pElements->WithID() ? pElements->GetElementIndex(item.iID) : item.iID - 1;
                    }
                    iNodeBlockID = pElements->GetNodeBlockID();
                }
                if (mapping == KRFEM_RESMAPPING_NODES)
                {
                    auto* pNodes = dynamic_cast<KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, iNodeBlockID));
                    if (!pNodes)
                        return fail(zvl::String("Cannot find node block %1.").arg(iNodeBlockID));
                    if (!pNodes->ReadBlock())
                        return fail(zvl::String("Error reading block."));
                    item.iIdx = pNodes->WithID() ? FirstNodePosition(iNodeBlockID, *pNodes->GetIDs(), item.iID)
                                                 : item.iID - 1;
                }
            }
        }
        // The pairs above are copies, so the item changes only here. The part index is stored even
        // when the item itself could not be placed.
        pItem->SetPart(part);
        pItem->SetItem(item);
    }
    return true;
}
