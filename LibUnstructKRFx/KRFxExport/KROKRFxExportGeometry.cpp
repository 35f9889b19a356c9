// The geometry of a case: one geometry state per frame that brings new
// display geometry, and per exported part one node block with an element
// block (or an indexed face set block) under one block ID. A part whose
// blocks this database already holds (the part block map) is referenced
// again instead of written twice, unless element filtering makes every
// state's displayed elements its own.
//
// The element-model writers work in bulk: elements are grouped by type with
// one counting pass and one filling pass over contiguous arrays (no
// per-element allocation), every output array is sized exactly before it is
// filled, and only the blocks of one part exist at a time. The visible-only
// writer compacts nodes and elements through index maps, and reduces the
// per-element arrays that travel with the elements (properties) to the
// visible elements in the same compact order.

#include "KRFxExport/KROKRFxExport.h"

#include "KRFxExport/KROKRFxElementGroups.h"

#include "DataModel/KROElementExpansion.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROIFS.h"
#include "Database/KRODatabase.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Copies element vectors into the single precision form the block holds. An empty input returns
// before any allocation and leaves the output as it was, so callers pass a fresh array.
void KRFxGeometryCopyVectors(KRVectorFloatArray* pavOut, const KRVectorArray& avIn)
{
    const int iCount = avIn.GetNumItems();
    if (iCount == 0) return;
    pavOut->Alloc(iCount, -1, true);
    KRVectorFloat* pvOut = pavOut->GetDataPtr();
    const KRVector* pvIn = avIn.GetDataPtr();
    for (int i = 0; i < iCount; ++i)
        pvOut[i] = KRVectorFloat(pvIn[i]);
}

// The polyhedron face lists of the listed polyhedra only, in list order:
// face count, run of face node counts and run of face local nodes of each.
void KRFxGeometryPolyhedronRuns(const KRDataFEMElements& elements, const std::vector<int>& polyhedra,
                                KRFxElementBlockGroup* pGroup)
{
    // The three lists are nested runs without stored offsets: one face count per polyhedron, one
    // node count per face, one local node per face corner. Where a polyhedron begins can therefore
    // only be found by summing up what precedes it.
    const std::vector<unsigned char>& faceCounts = elements.GetPolyhedronFaceCounts();
    const std::vector<unsigned char>& faceNodeCounts = elements.GetPolyhedronFaceNodeCounts();
    const std::vector<unsigned char>& faceLocalNodes = elements.GetPolyhedronFaceLocalNodes();
    // Where each polyhedron's runs start, from the counts themselves.
    std::vector<size_t> faceStart(faceCounts.size() + 1, 0);
    std::vector<size_t> nodeStart(faceCounts.size() + 1, 0);
    // With face counts 4 and 5 and face node counts 3,3,3,3,4,3,3,3,3 the face starts become 0, 4,
    // 9 and the node starts 0, 12, 28. Listing only polyhedron 1 then copies the count 5, the node
    // counts 4,3,3,3,3 and the 16 local nodes from position 12 on.
    for (size_t p = 0; p < faceCounts.size(); ++p)
    {
        faceStart[p + 1] = faceStart[p] + faceCounts[p];
        size_t nNodes = 0;
        for (size_t f = faceStart[p]; f < faceStart[p + 1] && f < faceNodeCounts.size(); ++f)
            nNodes += faceNodeCounts[f];
        nodeStart[p + 1] = nodeStart[p] + nNodes;
    }
    std::vector<unsigned char> counts;
    std::vector<unsigned char> nodeCounts;
    std::vector<unsigned char> localNodes;
    counts.reserve(polyhedra.size());
    for (int p : polyhedra)
    {
        // The listed numbers count polyhedra only, not elements. One outside the list is passed
        // over and adds to none of the three outputs, which keeps the runs in step with each
        // other.
        if (p < 0 || static_cast<size_t>(p) >= faceCounts.size()) continue;
        counts.push_back(faceCounts[static_cast<size_t>(p)]);
        // The ends are clamped to the real array lengths, so face or node lists shorter than the
        // counts promise shorten the copied run instead of being read past their end.
        const size_t f1 = std::min(faceStart[static_cast<size_t>(p) + 1], faceNodeCounts.size());
        for (size_t f = faceStart[static_cast<size_t>(p)]; f < f1; ++f)
            nodeCounts.push_back(faceNodeCounts[f]);
        const size_t n1 = std::min(nodeStart[static_cast<size_t>(p) + 1], faceLocalNodes.size());
        for (size_t n = nodeStart[static_cast<size_t>(p)]; n < n1; ++n)
            localNodes.push_back(faceLocalNodes[n]);
    }
    KRFxElementGroups::CopyBytes(&pGroup->aiPolyhedronFaceCounts, counts.data(), counts.size());
    KRFxElementGroups::CopyBytes(&pGroup->aiPolyhedronFaceNodeCounts, nodeCounts.data(), nodeCounts.size());
    KRFxElementGroups::CopyBytes(&pGroup->aiPolyhedronFaceLocalNodes, localNodes.data(), localNodes.size());
}

zvl::ref<KRFxElementBlock> KRFxGeometryNewElementBlock(KRFxDatabase* pDatabase, int iBlockID)
{
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(pDatabase, iBlockID);
    // A part's nodes and elements share one block ID, so the element block names its own ID as
    // that of its node block. The two writers must be called with the same ID for the pair to fit.
    block->SetNodeBlockID(iBlockID);
    block->SetElementNodeIDMapping(false);
    return block;
}

} // namespace

// ---- Part geometry ---------------------------------------------------------

bool KRFxExport::IsPartExported(const KRPart* pPart) const
{
    // ExportGeometry asks this both when it compares frames and when it writes parts, so a part
    // that is not written cannot make a frame count as new geometry.
    if (!pPart || pPart->GetNumNodes() <= 0) return false;
    const KRFrameSetPartAttributes* pPartAttr = pPart->GetPartAttributes();
    ZVL_ASSERT_RETURN(pPartAttr, false);
    // Visibility matters only under the visible-parts setting; without it a hidden part is
    // exported too.
    return !m_settings.m_bVisiblePartsOnly || pPartAttr->GetPartAttributes().GetVisible();
}

// Picks the form of one part, in this order: drawn geometry, visible elements, all elements, face
// set. The nodes go out before the elements or faces that refer to them, under the same block ID.
// The block type is set only on the paths that wrote a part; after a failure or a skip the caller
// must not rely on it.
bool KRFxExport::ExportPartGeometry(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet, const KRFrame* pFrame,
                                    const KRPart* pPart, int iBlockID, KRFxBlockType* peType, bool* pbSkipped)
{
    *pbSkipped = false;
    if (PolygonModeExportPossibleForPart(pFrameSet, pPart))
    {
        // The attributes are used without a check because IsPartExported has already turned away a
        // part that has none.
        const bool bOutline = pPart->GetPartAttributes()->GetPartAttributes().GetDrawStyle() == KR_DRAWSTYLE_OUTLINE;
        const KRNodes* pNodes = pPart->GetNodes();
        if (!WritePolygonModelNodes(pDatabase, pPart, pPart->GetVizDataVertices(), pPart->GetVizDataIFS(), iBlockID,
                                    pNodes ? pNodes->GetIDArray() : nullptr, nullptr, bOutline))
        {
            LogError(zvl::String("Error writing nodes to KRFx file"), ZVL_CODE_LOCATION);
            return false;
        }
        if (!WritePolygonModelElements(pDatabase, pPart, iBlockID, bOutline)) return false;
        *peType = KRFX_BLOCK_ELEMENTS;
        return true;
    }
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    // Without a data part there is nothing to write in the element model. This is a skip and not a
    // failure, and it is decided before any block is made, so the block ID stays free for the next
    // part.
    if (!pDataPart)
    {
        *pbSkipped = true;
        return true;
    }
    // The visible-elements setting works on element sets only. A part that has just a face set
    // falls through and is written whole.
    if (pDataPart->GetElements() && m_settings.m_bOnlyVisibleElements)
    {
        if (!WriteVisibleNodesAndElementsForPart(pDatabase, pFrameSet, pFrame, pPart, iBlockID))
        {
            LogError(zvl::String("Error writing visible nodes and elements to KRFx file"), ZVL_CODE_LOCATION);
            return false;
        }
        *peType = KRFX_BLOCK_ELEMENTS;
        return true;
    }
    if (!WriteNodes(pDatabase, pDataPart->GetNodes(), iBlockID, nullptr, nullptr))
    {
        LogError(zvl::String("Error writing nodes to KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }
    // A part with neither elements nor a face set also comes here and ends up with an element
    // block that has no groups, so the face set writer below is reached only with a face set
    // present.
    if (pDataPart->GetElements() || !pDataPart->GetIFS())
    {
        if (!WriteElementsGrouped(pDatabase, pDataPart, iBlockID))
        {
            LogError(zvl::String("Error writing elements to KRFx file"), ZVL_CODE_LOCATION);
            return false;
        }
        *peType = KRFX_BLOCK_ELEMENTS;
        return true;
    }
    if (!WriteIndexedFaceSet(pDatabase, pDataPart->GetIFS(), iBlockID, nullptr))
    {
        LogError(zvl::String("Error writing indexed face set to KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }
    *peType = KRFX_BLOCK_INDEXED_FACE_SET;
    return true;
}

// Walks the frames in order, adds a geometry state where the drawn geometry changes, and fills it
// with one reference per exported part. A reference points to blocks written now or to blocks
// found in the part block map, which outlives this call and so also serves later cases on the same
// database.
bool KRFxExport::ExportGeometry(KRFxDatabase* pDatabase, KRFxGeometryBlock* pGeometryBlock,
                                const KRFrameSet* pFrameSet, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pFrameSet && pGeometryBlock, false);
    if (!pDatabase || !pFrameSet->GetDatabase())
    {
        LogError(zvl::String("No database associated with the frameset"), ZVL_CODE_LOCATION);
        return false;
    }
    KRProgress::SafeUpdate(pProgress, 0);
    // Filtering matters only for the drawn geometry. A scalar filter on a part or a visibility
    // result can change the displayed elements from state to state even though the part itself is
    // the same, so block reuse and the lookup of existing states are both switched off for it.
    const bool bElementFiltering =
        m_settings.m_bPolygonModel &&
        (AnyPartsWithScalarFiltering(pFrameSet) || pFrameSet->GetGenerator()->GetVisibilityResultID() >= 0);
    int iAPIGeometryCounter = 0;
    int iNextBlockID = m_iNextBlockID;
    const int iNumFrames = GetNumFrames(pFrameSet);
    for (int i = 0; i < iNumFrames; ++i)
    {
        const KRFrame* pFrame = GetFrame(pFrameSet, i);
        ZVL_ASSERT_RETURN(pFrame, false);
        // The first frame has nothing to be compared with and counts as new. For later frames the
        // loop stops at the first exported part that differs.
        bool bNewGeometry = i == 0;
        if (!bNewGeometry)
        {
            const KRFrame* pPrevious = GetFrame(pFrameSet, i - 1);
            for (int p = 0; p < pFrame->GetNumParts() && !bNewGeometry; ++p)
            {
                const KRPart* pPart = pFrame->GetPart(p);
                if (!IsPartExported(pPart)) continue;
                // Parts are paired by their position in the frame. A part with no partner at that
                // position in the previous frame makes the geometry new.
                const KRPart* pOther = pPrevious && p < pPrevious->GetNumParts() ? pPrevious->GetPart(p) : nullptr;
                // Pointers are compared, not contents: frames that share the same index and vertex
                // objects draw the same geometry. Equal data held in two separate objects counts
                // as a change, which costs a comparison but no wrong reuse.
                bNewGeometry = !pOther || pOther->GetVizDataIFS() != pPart->GetVizDataIFS() ||
                               pOther->GetVizDataVertices() != pPart->GetVizDataVertices();
            }
        }
        const int iStateID = pFrame->GetDataStateID();
        // A state the block already holds, from an earlier frame or from an earlier case in a
        // reused database, is not added again. Under element filtering it is added regardless,
        // since its elements may differ this time.
        if (bNewGeometry && (bElementFiltering || !pGeometryBlock->HasStateWithID(iStateID)))
        {
            const KRDataState* pDataState = pFrame->GetDataState();
            ZVL_ASSERT_RETURN(pDataState, false);
            const int iNumModels = pDataState->GetNumFEMModels();
            auto* pState = new KRFxGeometryState(pDataState->GetID(), iNumModels);
            pGeometryBlock->AddState(pState);
            for (int m = 0; m < iNumModels; ++m)
            {
                const KRDataFEMModel* pModel = pDataState->GetFEMModel(m);
                if (!pModel || !pModel->GetGeometry()) continue;
                // Without filtering the data geometry's own ID is used, so states with the same
                // geometry carry the same ID. With filtering each model that has geometry gets a
                // fresh number: two states of two such models get 0, 1 and then 2, 3, and are not
                // taken for the same geometry.
                pState->SetAPIGeometryID(m, bElementFiltering ? iAPIGeometryCounter++ : pModel->GetGeometry()->GetID());
            }
            for (int p = 0; p < pFrame->GetNumParts(); ++p)
            {
                const KRPart* pPart = pFrame->GetPart(p);
                if (!IsPartExported(pPart)) continue;
                // The part names its model by ID while the state stores its geometries by index,
                // so the ID is translated and checked against the block's count before it is used
                // as a slot.
                const int iGeometryIndex = pDataState->GetFEMModelIndex(pPart->GetID().iModelID);
                ZVL_ASSERT_RETURN(iGeometryIndex >= 0 && iGeometryIndex < pGeometryBlock->GetGeometryCountPerState(),
                                  false);
                const KRPartInstanceID id = pPart->GetID();
                // The key joins the geometry ID and the part ID, because a part ID alone would mix
                // up parts of different geometries. The state is left out of the key on purpose of
                // reuse: the same part over ten states on one geometry is written once and
                // referenced ten times.
                const KRPartID partKey(id.iGeometryID, id.iID);
                KRFxGeometryPart reference;
                reference.partID = id.iID;
                const auto found = m_partBlockIDs.find(partKey);
                if (found != m_partBlockIDs.end() && !bElementFiltering)
                {
                    reference.blockID = found->second.iBlockID;
                    reference.blockType = found->second.eType;
                }
                else
                {
                    bool bSkipped = false;
                    KRFxBlockType eType = KRFX_BLOCK_ELEMENTS;
                    if (!ExportPartGeometry(pDatabase, pFrameSet, pFrame, pPart, iNextBlockID, &eType, &bSkipped))
                        return false;
                    // Leaves before the reference is added and before the ID is advanced, so the
                    // next part takes the ID this one did not use.
                    if (bSkipped) continue;
                    reference.blockID = iNextBlockID;
                    reference.blockType = eType;
                    // Under filtering a later state overwrites the entry, so the map then leads to
                    // the blocks written last for this part. The references of earlier states hold
                    // their own copy of the ID and are not affected.
                    m_partBlockIDs[partKey] = PartBlock{iNextBlockID, eType};
                }
                pState->AddGeometryPart(iGeometryIndex, reference);
                // The counter moves on for a reused part as well, so block IDs grow but need not
                // be consecutive. With parts written as 5 and 6, and both referenced again in the
                // next state, the next new part gets 9.
                ++iNextBlockID;
            }
        }
        KRProgress::SafeUpdate(pProgress, i, iNumFrames);
    }
    m_iNextBlockID = iNextBlockID;
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

// ---- Element-model writers -------------------------------------------------

bool KRFxExport::WriteNodes(KRFxDatabase* pDatabase, const KRNodes* pNodes, int iBlockID,
                            const KRIntArray* paiNodeMap, const KRMatrix4* pTransform)
{
    zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(pDatabase, iBlockID);
    const int iNumNodes = pNodes ? pNodes->GetNumNodes() : 0;
    const KRIntArray* paiIDs = pNodes ? pNodes->GetIDArray() : nullptr;
    // An ID array is used only if it has one entry per node. Otherwise the nodes are written as if
    // they had no IDs, since the entries could not be matched to nodes.
    if (paiIDs && paiIDs->GetNumItems() != iNumNodes) paiIDs = nullptr;
    if (iNumNodes > 0 && paiNodeMap)
    {
        // The map only tells which nodes to keep; its values are not used as positions here. Nodes
        // are added in source order, so the map must number the kept nodes upwards from 0 in that
        // order for the connectivity to fit. The map of GetVisibleNodeArrayWithCompactIndices
        // does: -1, 0, -1, 1, 2 writes nodes 1, 3 and 4 as 0, 1 and 2.
        const int iMapped = std::min(iNumNodes, paiNodeMap->GetNumItems());
        const int* piMap = paiNodeMap->GetDataPtr();
        int iCount = 0;
        for (int n = 0; n < iMapped; ++n)
            iCount += piMap[n] >= 0 ? 1 : 0;
        // If no node is kept, nothing is allocated and the block is still written, without nodes.
        if (iCount > 0 && block->Allocate(iCount, paiIDs != nullptr))
        {
            for (int n = 0; n < iMapped; ++n)
            {
                // Room was made for exactly the mapped nodes.
                if (piMap[n] >= 0)
                    static_cast<void>(block->AddNode(KRVectorFloat(pNodes->Get(n)), paiIDs ? paiIDs->Get(n) : -1));
            }
        }
    }
    else if (iNumNodes > 0)
    {
        block->SetNodesFromKRVectorArray(*pNodes->GetNodeArray(), paiIDs);
    }
    // The transform acts on the nodes already in the block, so it has to follow the filling; the
    // source nodes stay unchanged.
    if (pTransform) block->TransformNodes(*pTransform);
    if (!block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxExport::WriteElementsGrouped(KRFxDatabase* pDatabase, const KRDataFEMPart* pDataPart, int iBlockID)
{
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    // An element set without a type array has one type for all its elements, so there is nothing
    // to sort into groups and the single-type writer takes over.
    if (pElements && !pElements->GetElementTypes()) return WriteElements(pDatabase, pDataPart, iBlockID);

    zvl::ref<KRFxElementBlock> block = KRFxGeometryNewElementBlock(pDatabase, iBlockID);
    // A part with neither elements nor a face set gets an element block
    // without groups, as a set of unknown elements does.
    if (pElements)
    {
        KRFxElementTypeGroups groups;
        // No flags are passed, so every element is taken, and the two null maps below leave node
        // and element indices as they are in the source.
        groups.Build(*pElements, nullptr, 0, 0);
        for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
        {
            if (groups.Count(t) == 0) continue;
            KRFxElementBlockGroup* pGroup = KRFxElementGroups::MakeGroup(
                *pElements, static_cast<KRFEMElementType>(t), groups.Begin(t), groups.Count(t), nullptr, nullptr);
            // All polyhedra are written in source order here, so their face lists can be copied
            // whole, without the offset sums the visible-only writer needs.
            if (t == KRFEM_POLYHEDRONS) KRFxElementGroups::CopyWholePolyhedronLists(*pElements, pGroup);
            if (!KRFxElementGroups::AddGroup(block.p(), pGroup)) return false;
        }
    }
    return FinishElementBlock(pDatabase, block.p(), pElements, nullptr, 0);
}

bool KRFxExport::WriteElements(KRFxDatabase* pDatabase, const KRDataFEMPart* pDataPart, int iBlockID)
{
    zvl::ref<KRFxElementBlock> block = KRFxGeometryNewElementBlock(pDatabase, iBlockID);
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    ZVL_ASSERT(pElements);
    if (!pElements)
    {
        LogError(zvl::String("No data"), ZVL_CODE_LOCATION);
        return false;
    }
    // No group comes back when the set yields none. The block is then finished and written without
    // groups, which is not treated as an error.
    std::unique_ptr<KRFxElementBlockGroup> group(KRFxElementGroups::MakeSingleTypeGroup(*pElements));
    if (group)
    {
        const int iNumElements = group->iNumElements;
        const KRElementExpansionManager* pExpMgr = pElements->GetExpansionManager();
        // Directions and the expansion mapping are attached only if the first element has an
        // expansion, which stands as the test for the whole single-type set. Eccentricities are
        // optional on top of that.
        if (m_settings.m_bWriteCrossSections && pExpMgr && iNumElements > 0 && pExpMgr->GetElementExpansion(0))
        {
            group->aiCrossSectionMapping = pExpMgr->GetElementToExpansionMapping();
            KRFxGeometryCopyVectors(&group->avDirections, pExpMgr->GetDirections());
            if (pExpMgr->GetEccentricities())
                KRFxGeometryCopyVectors(&group->avEccentricities, *pExpMgr->GetEccentricities());
        }
        // Releasing the pointer passes the group on; it must not be touched after this call,
        // whatever the answer.
        if (!KRFxElementGroups::AddGroup(block.p(), group.release())) return false;
    }
    return FinishElementBlock(pDatabase, block.p(), pElements, nullptr, 0);
}

// Both element-model writers end here once their groups are in place. The element block itself is
// written last, because the cross section link and the properties must be in it by then. A null
// row list means that the block holds all elements of the source.
bool KRFxExport::FinishElementBlock(KRFxDatabase* pDatabase, KRFxElementBlock* pBlock,
                                    const KRDataFEMElements* pElements, const int* piRows, int iNumRows)
{
    const KRElementExpansionManager* pExpMgr = pElements ? pElements->GetExpansionManager() : nullptr;
    if (m_settings.m_bWriteCrossSections && pExpMgr && pExpMgr->GetNumExpansions(true) > 0)
    {
        // Cross sections go into a block of their own under the element block's ID. The link is
        // set only after that block was written, so the element block does not name one that
        // failed.
        if (!WriteCrossSections(pDatabase, pExpMgr, pBlock->GetID()))
        {
            LogError(zvl::String("Error writing cross sections."), ZVL_CODE_LOCATION);
            return false;
        }
        pBlock->SetCrossSectionsBlockID(pBlock->GetID());
        pBlock->SetNumEccentricitiesPerElement(pExpMgr->GetNumEccentricitiesPerElement());
    }
    if (m_settings.m_bWriteElementProperties && pElements)
    {
        for (int p = 0; p < pElements->GetNumUserProperties(); ++p)
        {
            const KRIntArray* paiProperties = pElements->GetUserPropertiesArray(p);
            ZVL_ASSERT_RETURN(paiProperties, false);
            if (paiProperties->GetNumItems() == 0) continue;
            // With all elements present the source array already has the right order and can be
            // passed on directly.
            if (!piRows)
            {
                pBlock->AddElementProperties(*paiProperties);
                continue;
            }
            // The block's elements are the listed ones, in list order.
            KRIntArray aiReduced;
            if (iNumRows > 0) aiReduced.Alloc(iNumRows, -1, true);
            for (int r = 0; r < iNumRows; ++r)
            {
                const int e = piRows[r];
                // A property array shorter than the element set gives 0 for the elements beyond
                // its end. Rows 0, 2, 3 over the values 7, 8, 9 give 7, 9, 0.
                aiReduced[r] = e < paiProperties->GetNumItems() ? paiProperties->Get(e) : 0;
            }
            pBlock->AddElementProperties(aiReduced);
        }
    }
    if (!pBlock->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Fills two arrays that belong together: flags per element of the part and, per node, its index
// among the nodes that visible elements use, or -1. The flags are returned so that the caller can
// repeat the same visibility test without computing them again.
void KRFxExport::GetVisibleNodeArrayWithCompactIndices(KRIntArray* paiNodeMap, KRUbyteArray* paubElementFlags,
                                                       const KRFrameSet* pFrameSet, const KRFrame* pFrame,
                                                       const KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(paiNodeMap && paubElementFlags && pFrameSet && pFrame && pPart, );
    const KRDataFEMElements* pElements = pPart->GetDataPart() ? pPart->GetDataPart()->GetElements() : nullptr;
    ZVL_ASSERT_RETURN(pElements, );
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    const int iNumElements = pElements->GetNumElements();
    paubElementFlags->Alloc(iNumElements > 0 ? iNumElements : 0, -1, true);
    unsigned char* pubFlags = paubElementFlags->GetDataPtr();
    // The flags start at zero so that each has a defined value whatever the generator fills in;
    // its answer is not looked at.
    for (int e = 0; e < iNumElements; ++e)
        pubFlags[e] = 0;
    if (iNumElements > 0) (void)pGenerator->ComputeElementFlags(pFrame, pPart, pubFlags);
    const int iNumNodes = pPart->GetNumNodes();
    paiNodeMap->Alloc(iNumNodes > 0 ? iNumNodes : 0, -1, true);
    int* piMap = paiNodeMap->GetDataPtr();
    for (int n = 0; n < iNumNodes; ++n)
        piMap[n] = -1;
    const unsigned char ubMask = pGenerator->GetElementVisibleMask();
    const unsigned char ubCriterion = pGenerator->GetElementVisibleCriterion();
    // First pass: the nodes of visible elements are only marked, with 0. A node shared by several
    // elements is simply marked again, and node indices outside the part are ignored.
    for (int e = 0; e < iNumElements; ++e)
    {
        if (!pElements->IsElementVisible(e, pubFlags, ubMask, ubCriterion)) continue;
        const int* piNodes = pElements->GetElementNodes(e);
        const int n = piNodes ? pElements->GetNumElementNodes(e) : 0;
        for (int k = 0; k < n; ++k)
        {
            if (piNodes[k] >= 0 && piNodes[k] < iNumNodes) piMap[piNodes[k]] = 0;
        }
    }
    int iCompact = 0;
    // Second pass: marks become running numbers in node order. Using 0 as the mark is no conflict
    // with the number 0, as each entry is visited once. Among five nodes with 1, 3 and 4 marked
    // the result is -1, 0, -1, 1, 2.
    for (int n = 0; n < iNumNodes; ++n)
    {
        if (piMap[n] == 0) piMap[n] = iCompact++;
    }
}

// Writes a part reduced to its visible elements. Nodes, connectivity, element indices and
// properties are all renumbered, and they fit together only because the same node map, flags, mask
// and criterion are used throughout.
bool KRFxExport::WriteVisibleNodesAndElementsForPart(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet,
                                                     const KRFrame* pFrame, const KRPart* pPart, int iBlockID)
{
    ZVL_ASSERT_RETURN(pDatabase && pFrameSet && pFrame && pPart && pPart->GetDataPart() &&
                          pPart->GetDataPart()->GetElements(),
                      false);
    const KRDataFEMElements& elements = *pPart->GetDataPart()->GetElements();
    KRIntArray aiNodeMap;
    KRUbyteArray aubFlags;
    GetVisibleNodeArrayWithCompactIndices(&aiNodeMap, &aubFlags, pFrameSet, pFrame, pPart);
    if (!WriteNodes(pDatabase, pPart->GetNodes(), iBlockID, &aiNodeMap, nullptr)) return false;

    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    const unsigned char* pubFlags = aubFlags.GetNumItems() > 0 ? aubFlags.GetDataPtr() : nullptr;
    const unsigned char ubMask = pGenerator->GetElementVisibleMask();
    const unsigned char ubCriterion = pGenerator->GetElementVisibleCriterion();
    // Compact element indices over the visible elements in element order,
    // and the polyhedron index of every element (polyhedra before it).
    const int iNumElements = elements.GetNumElements();
    std::vector<int> compact(static_cast<size_t>(iNumElements > 0 ? iNumElements : 0), -1);
    std::vector<int> visibleInOrder;
    std::vector<int> visiblePolyhedra;
    int iNumPolyhedra = 0;
    // With elements 0, 2 and 3 of four visible, the compact indices are 0, -1, 1, 2 and the list
    // of visible elements is 0, 2, 3. The one turns a source index into a written one, the other
    // turns it back.
    for (int e = 0; e < iNumElements; ++e)
    {
        const bool bPolyhedron = elements.GetElementType(e) == KRFEM_POLYHEDRONS;
        if (elements.IsElementVisible(e, pubFlags, ubMask, ubCriterion))
        {
            compact[static_cast<size_t>(e)] = static_cast<int>(visibleInOrder.size());
            visibleInOrder.push_back(e);
            if (bPolyhedron) visiblePolyhedra.push_back(iNumPolyhedra);
        }
        // Hidden polyhedra are counted as well, because the face lists hold all of them. If the
        // first of two polyhedra is hidden, the second is listed as number 1, not 0.
        if (bPolyhedron) ++iNumPolyhedra;
    }
    KRFxElementTypeGroups groups;
    // The grouping must use the same visibility test as the loop above, or a group would contain
    // elements whose compact index is -1.
    groups.Build(elements, pubFlags, ubMask, ubCriterion);
    zvl::ref<KRFxElementBlock> block = KRFxGeometryNewElementBlock(pDatabase, iBlockID);
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
    {
        if (groups.Count(t) == 0) continue;
        KRFxElementBlockGroup* pGroup = KRFxElementGroups::MakeGroup(elements, static_cast<KRFEMElementType>(t),
                                                              groups.Begin(t), groups.Count(t),
                                                              aiNodeMap.GetDataPtr(), compact.data());
        if (t == KRFEM_POLYHEDRONS) KRFxGeometryPolyhedronRuns(elements, visiblePolyhedra, pGroup);
        if (!KRFxElementGroups::AddGroup(block.p(), pGroup)) return false;
    }
    // Groups are sorted by type while properties follow element order, so the visible elements are
    // passed as rows in exactly the order the compact indices count them.
    return FinishElementBlock(pDatabase, block.p(), &elements, visibleInOrder.data(),
                              static_cast<int>(visibleInOrder.size()));
}

bool KRFxExport::WriteIndexedFaceSet(KRFxDatabase* pDatabase, const KRIFS* pIFS, int iBlockID,
                                     const KRIntArray* paiNodeMap)
{
    // Having no face set is answered with success and writes no block.
    if (!pIFS) return true;
    zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(pDatabase, iBlockID);
    block->SetNodeBlockID(iBlockID);
    block->SetPolygonNodeIDMapping(false);
    if (paiNodeMap)
    {
        // The renumbering works on a copy, since the face set belongs to the part and its indices
        // must stay valid there.
        KRIntArray aiConnects(*pIFS->GetConnects());
        int* piConnects = aiConnects.GetDataPtr();
        for (int i = 0; i < aiConnects.GetNumItems(); ++i)
        {
            // An index outside the map becomes -1 instead of reading beyond it. The assertion
            // states the expectation that every node a polygon uses is kept by the map.
            const int iNodeIdx =
                piConnects[i] >= 0 && piConnects[i] < paiNodeMap->GetNumItems() ? paiNodeMap->Get(piConnects[i]) : -1;
            ZVL_ASSERT(iNodeIdx >= 0);
            piConnects[i] = iNodeIdx;
        }
        block->SetConnects(aiConnects);
    }
    else
    {
        block->SetConnects(*pIFS->GetConnects());
    }
    // Renumbering replaces indices one for one and never removes any, so the polygon starts remain
    // valid with or without a map.
    if (pIFS->GetPolygonStart()) block->SetPolygonStart(*pIFS->GetPolygonStart());
    if (!block->WriteBlock())
    {
        LogError(zvl::String("Error writing the IFS block"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxExport::WriteCrossSections(KRFxDatabase* pDatabase, const KRElementExpansionManager* pExpMgr, int iBlockID)
{
    ZVL_ASSERT_RETURN(pDatabase && pExpMgr, false);
    ZVL_ASSERT_RETURN(pExpMgr->GetNumExpansions() > 0, false);
    zvl::ref<KRFxCrossSectionsBlock> block = new KRFxCrossSectionsBlock(pDatabase, iBlockID);
    for (int i = 0; i < pExpMgr->GetNumExpansions(true); ++i)
    {
        std::unique_ptr<KRFxCrossSectionData> data(new KRFxCrossSectionData);
        // Elements refer to cross sections by their position in this list. A missing expansion
        // therefore still adds an entry, of type none, so that the ones after it keep their index:
        // with expansion 1 missing, expansion 2 stays at position 2.
        const KRElementExpansion* pExpansion = pExpMgr->GetExpansion(i);
        if (pExpansion)
        {
            data->m_eType = pExpansion->GetCrossSectionType();
            pExpansion->GetParametersAndNames(data->m_asParameterNames, data->m_afParameterValues);
        }
        else
        {
            data->m_eType = KR_CROSSECTION_NONE;
        }
        block->Add(data.release());
    }
    if (!block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

KRFxGeometryState* KRFxExport::GetGeometryState(KRFxGeometryBlock* pGeometryBlock, const KRFrame* pFrame) const
{
    ZVL_ASSERT_RETURN(pGeometryBlock && pFrame, nullptr);
    const KRDataState* pState = pFrame->GetDataState();
    // The lookup goes by the data state's ID, the same ID under which ExportGeometry adds its
    // states. A frame without a data state gives null, so callers have to test the answer.
    return pState ? pGeometryBlock->GetStateByID(pState->GetID()) : nullptr;
}

// The answer holds for the whole frame set: one part in another draw style, or one that shows
// vectors while vector results exist, rules out beams for all. Hidden parts are asked too, and a
// frame set without parts answers true once both settings are on.
bool KRFxExport::GetExportOutlineModelAsBeams(const KRFrameSet* pFrameSet) const
{
    ZVL_ASSERT_RETURN(pFrameSet, false);
    if (!m_settings.m_bPolygonModel || !m_settings.m_bOutlineAsBeams) return false;
    // The vector attribute of a part counts only if the frame set has a vector result to draw;
    // without one it does not stand in the way.
    const bool bVectorResults = pFrameSet->GetGenerator()->GetVectorResultIDs().GetNumItems() > 0;
    for (int i = 0; i < pFrameSet->GetNumParts(); ++i)
    {
        const KRFrameSetPartAttributes* pPartAttr = pFrameSet->GetPartAttributes(i);
        ZVL_ASSERT_RETURN(pPartAttr, false);
        const KRPartAttributes& attributes = pPartAttr->GetPartAttributes();
        if (attributes.GetDrawStyle() != KR_DRAWSTYLE_OUTLINE || (attributes.GetVectors() && bVectorResults))
            return false;
    }
    return true;
}
