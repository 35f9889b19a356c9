#pragma once

// What the result readers of the KRFx interface share (...Results.cpp,
// ...ElementResults.cpp): the road a getter follows, the parts a values
// block applies to, the item count of a part per mapping, and which block
// item each part item takes. Everything a values block says (its link, its
// IDs, its counts) comes from the archive and is checked before use.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFEMResultTypes.h"
#include "KRFx/KROKRFxBlockType.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KRONodes.h"
#include "KRFInterface/KROPartBlockIndex.h"

#include "zvlAssert.h"

#include <algorithm>
#include <type_traits>
#include <vector>

// Which message a getter logs when a values block cannot be read.
enum KRFxResultReadFailure : int
{
    KRFX_READ_FAILURE_RESULT_IDS, // "Error reading results (result ID %1, section ID %2) (DB ID %3)"
    KRFX_READ_FAILURE_BLOCK,      // "Error reading block (DB ID %1)"
    KRFX_READ_FAILURE_PLAIN       // "Error reading results"
};

struct KRDataKRFxInterface::ResultRoad
{
    KRFEMResultType eKind;
    // The Results block asked for (a derived result asks for its base).
    KRResultID blockID;
    KRFxBlockType eValuesType;
    const wchar_t* pszProgress;
    // Scalars and tensors of a state without an entry are empty, not failed.
    bool bMissingStateSucceeds;
    KRFxResultReadFailure eReadFailure;
    // The values are placed by the Results block's mapping: a block whose
    // mapping the reader does not know (a text outside the table, or
    // "SurfaceNode") is refused before any values block is read.
    bool bMapped = false;
};

template <class TValues, bool bSetID, class TResult, class FApply>
bool KRDataKRFxInterface::FollowPartResultRoad(const ResultRoad& road, const KRFEMResultSpec& spec, TResult* pResult,
                                               KRProgress* pProgress, KRError* pError, const FApply& fApply,
                                               bool bDirect)
{
    const KRDataFEMGeometry* pFEMGeo = spec.GetFEMGeometry();
    ZVL_ASSERT_AS(pResult && pFEMGeo, "pResult && pFEMGeo");
    if (!pResult || !pFEMGeo)
        return false;
    const KRPartBlockIndex index(*pFEMGeo);
    return FollowResultRoad(
        road, spec, pProgress, pError,
        [&](const KRFxResultBlock&) {
            pResult->SetNumParts(pFEMGeo->GetNumParts());
            if constexpr (bSetID)
                pResult->SetID(spec.GetResultID());
        },
        [&](KRFxBlock& values, const KRFxResultBlock& results) {
            if (const auto* pValues = dynamic_cast<const TValues*>(&values))
                fApply(*pFEMGeo, index, *pValues, results);
        },
        [&](KRFxBlock& values, const KRFxResultBlock& results, bool* pbPlaced) {
            *pbPlaced = false;
            if constexpr (std::is_same<TValues, KRFxResultValuesBlock>::value &&
                          (std::is_same<TResult, KRDataScalarResult>::value ||
                           std::is_same<TResult, KRDataVectorResult>::value))
            {
                if (auto* pValues = bDirect ? dynamic_cast<KRFxResultValuesBlock*>(&values) : nullptr)
                    return PlaceValuesDirectly(*pFEMGeo, index, *pValues, results.GetResultMapping(), *pResult,
                                               pbPlaced);
            }
            return true;
        });
}

// The checks of the public block appliers: each missing argument raises its
// own assertion (the block's under its parameter name); true when none is
// missing.
[[nodiscard]] inline bool KRFxApplyArgumentsGiven(const void* pFEMGeo, const void* pBlock, const char* pszBlock,
                                                  const void* pResult)
{
    ZVL_ASSERT_AS(pFEMGeo, "pFEMGeo");
    ZVL_ASSERT_AS(pBlock, pszBlock);
    ZVL_ASSERT_AS(pResult, "pResult");
    return pFEMGeo && pBlock && pResult;
}

// What the public Apply...ResultBlock calls share: the arguments checked,
// then fApply(geometry, a part index of it, block, result). Always true.
template <class TBlock, class TResult, class FApply>
bool KRFxApplyToGivenBlock(const KRDataFEMGeometry* pFEMGeo, TBlock* pBlock, const char* pszBlock,
                           TResult* pResult, FApply fApply)
{
    if (KRFxApplyArgumentsGiven(pFEMGeo, pBlock, pszBlock, pResult))
        fApply(*pFEMGeo, KRPartBlockIndex(*pFEMGeo), *pBlock, *pResult);
    return true;
}

// The slots whose part links to a values block of the mapping: by node
// block for per-node values, by element block for the element mappings;
// none for any other mapping.
inline const std::vector<int>& KRFxLinkedSlots(const KRPartBlockIndex& index, KRFEMResultMappingType eMapping,
                                               int iMapToBlockID)
{
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
        return index.ByNodeBlock(iMapToBlockID);
    case KRFEM_RESMAPPING_ELEMENT:
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return index.ByElementBlock(iMapToBlockID);
    default:
        return KRPartBlockIndex::None();
    }
}

// The number of items a part has for the mapping.
inline int KRFxResultItemCount(const KRDataFEMPart& part, KRFEMResultMappingType eMapping)
{
    const KRDataFEMElements* pElements = part.GetElements();
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_NODES:
        return part.GetNumNodes();
    case KRFEM_RESMAPPING_ELEMENT:
        return part.GetNumElements();
    case KRFEM_RESMAPPING_ELEMENT_NODES:
        return pElements ? pElements->GetNumElementNodes() : 0;
    case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        return pElements ? pElements->GetNumElementSurfaces(-1) : 0;
    default:
        return 0;
    }
}

// Calls f(k, s) for every item k below iNumItems of the part, in order, with
// s the block item that item k takes (0 <= s < iNumValues), or -1 when it
// takes none, so that a new array is written in one pass. When the block
// and the part's items carry IDs (nodes per node, elements per element), s
// is the block position of item k's ID; otherwise items 0 to min(n, v) - 1
// take the node's source index (per node) or their own position.
// Element-node and element-surface values are matched by position only.
template <class F>
void KRFxForEachItemSource(const KRFxResultValuesBlock& block, const KRDataFEMPart& part,
                           KRFEMResultMappingType eMapping, int iNumItems, int iNumValues, F f)
{
    const KRNodes* pNodes = nullptr;
    const KRIntArray* paiItemIDs = nullptr;
    if (eMapping == KRFEM_RESMAPPING_NODES)
    {
        pNodes = part.GetNodes();
        if (pNodes && pNodes->HasIDs())
            paiItemIDs = pNodes->GetIDArray();
    }
    else if (eMapping == KRFEM_RESMAPPING_ELEMENT)
    {
        if (part.GetElements())
            paiItemIDs = part.GetElements()->GetIDArray();
    }
    else
    {
        const bool bResultIDs = block.WithID();
        ZVL_ASSERT_AS(!bResultIDs, "!bResultIDs");
    }
    int k = 0;
    if (block.WithID() && paiItemIDs && paiItemIDs->GetNumItems() > 0)
    {
        const int iCount = std::min(iNumItems, paiItemIDs->GetNumItems());
        const int* piIDs = paiItemIDs->GetDataPtr();
        for (; k < iCount; ++k)
        {
            // A negative ID names no value (the lookup refuses it).
            const int s = piIDs[k] >= 0 ? block.GetIndex(piIDs[k]) : -1;
            f(k, s >= 0 && s < iNumValues ? s : -1);
        }
    }
    else if (eMapping == KRFEM_RESMAPPING_NODES)
    {
        if (pNodes && pNodes->HasSourceIndices())
        {
            const KRIntArray& aiSources = *pNodes->GetSourceIndexArray();
            const int iCount = std::min({iNumItems, iNumValues, aiSources.GetNumItems()});
            const int* piSources = aiSources.GetDataPtr();
            for (; k < iCount; ++k)
            {
                const int s = piSources[k];
                f(k, s >= 0 && s < iNumValues ? s : -1);
            }
        }
    }
    else
    {
        const int iCount = std::min(iNumItems, iNumValues);
        for (; k < iCount; ++k)
            f(k, k);
    }
    for (; k < iNumItems; ++k)
        f(k, -1);
}
