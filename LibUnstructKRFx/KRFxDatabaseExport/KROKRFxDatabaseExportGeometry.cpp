// Node and element blocks of the whole-database writer's full element model:
// a part's nodes as one node block, its elements as one element block under
// the same block ID, one group per element type (element indices telling
// each element's place in the part) or, for a set of one single type, one
// group of the whole connectivity. The groups are the element-model groups
// the case writer makes (KRFxElementGroups), so both writers store an
// element set alike; every user property array travels with the elements.

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KRONodes.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxElementBlockGroup.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxExport/KROKRFxElementGroups.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

namespace {

zvl::ref<KRFxElementBlock> KRFxDbExpNewElementBlock(KRFxDatabase* pDatabase, int iBlockID)
{
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(pDatabase, iBlockID);
    block->SetNodeBlockID(iBlockID);
    block->SetElementNodeIDMapping(false);
    return block;
}

// Every non-empty user property array of the set, one row per element.
void KRFxDbExpAddUserProperties(KRFxElementBlock* pBlock, const KRDataFEMElements& elements)
{
    for (int p = 0; p < elements.GetNumUserProperties(); ++p)
    {
        const KRIntArray* paiProperties = elements.GetUserPropertiesArray(p);
        ZVL_ASSERT_AS(paiProperties, "paiProperties");
        if (paiProperties && paiProperties->GetNumItems() > 0) (void)pBlock->AddElementProperties(*paiProperties);
    }
}

} // namespace

bool KRFxDatabaseExport::WriteNodes(const KRNodes* pNodes)
{
    zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(m_krfxDatabase, m_iNextBlockID);
    if (pNodes && pNodes->GetNumNodes() > 0)
    {
        const KRIntArray* paiIDs = pNodes->GetIDArray();
        // IDs only when there is one per node.
        if (paiIDs && paiIDs->GetNumItems() != pNodes->GetNumNodes()) paiIDs = nullptr;
        const KRVectorArray& avNodes = *pNodes->GetNodeArray();
        std::vector<float>& coordinates = m_afScratch;
        coordinates.resize(3 * static_cast<size_t>(avNodes.GetNumItems()));
        static_assert(sizeof(KRVector) == 3 * sizeof(double), "positions are three packed doubles");
        KRToStoredFloats(reinterpret_cast<const double*>(avNodes.GetDataPtr()), coordinates.size(), coordinates.data());
        (void)block->SetNodes(coordinates.data(), avNodes.GetNumItems(), paiIDs ? paiIDs->GetDataPtr() : nullptr);
    }
    if (!block->WriteBlock())
    {
        LogError(zvl::String("Node block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxDatabaseExport::WriteElementsGrouped(const KRDataFEMPart* pPart)
{
    const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
    ZVL_ASSERT_AS(pElements, "pElements");
    if (!pElements || !pElements->GetElementTypes()) return WriteElements(pPart);

    zvl::ref<KRFxElementBlock> block = KRFxDbExpNewElementBlock(m_krfxDatabase, m_iNextBlockID);
    KRFxElementTypeGroups groups;
    groups.Build(*pElements, nullptr, 0, 0);
    for (int t = 0; t < KRFEM_NUM_ELEMENT_TYPES; ++t)
    {
        if (groups.Count(t) == 0) continue;
        KRFxElementBlockGroup* pGroup = KRFxElementGroups::MakeGroup(*pElements, static_cast<KRFEMElementType>(t),
                                                                     groups.Begin(t), groups.Count(t), nullptr,
                                                                     nullptr);
        if (t == KRFEM_POLYHEDRONS) KRFxElementGroups::CopyWholePolyhedronLists(*pElements, pGroup);
        if (!KRFxElementGroups::AddGroup(block.p(), pGroup))
        {
            LogError(zvl::String("Grouped element block write error"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    KRFxDbExpAddUserProperties(block.p(), *pElements);
    if (!block->WriteBlock())
    {
        LogError(zvl::String("Grouped element block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxDatabaseExport::WriteElements(const KRDataFEMPart* pPart)
{
    const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
    if (!pElements)
    {
        LogError(zvl::String("No elements data"), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<KRFxElementBlock> block = KRFxDbExpNewElementBlock(m_krfxDatabase, m_iNextBlockID);
    // A set of unknown elements gets a block without groups. The block (and
    // its group) goes at the end of this function, before the part: the
    // group borrows the part's connectivity and IDs.
    KRFxElementBlockGroup* pGroup = KRFxElementGroups::MakeSingleTypeGroup(*pElements, true);
    if (pGroup && !KRFxElementGroups::AddGroup(block.p(), pGroup))
    {
        LogError(zvl::String("Element block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    KRFxDbExpAddUserProperties(block.p(), *pElements);
    if (!block->WriteBlock())
    {
        LogError(zvl::String("Element block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}
