// Result blocks and value blocks of the whole-database writer. The result
// blocks are made once from the request (one per selected result and
// section, one per transformation result) and kept in the registry; each
// state then writes, per part, one values block per result the part has,
// listed under that state in the result's block.
//
// A values block is gathered into one reused float buffer in a single pass
// (through the surface generator's index map in a surface-only export) and
// lent to the block, which writes it from there: no allocation, copy or call
// per value beyond the conversion. A value the source lacks (a map entry outside its values) and
// an undefined double are written as the largest float, which readers take
// as undefined.

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"

#include "KRFxDatabaseExport/KROKRFxDbExpResultBlocksToExport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFxBlocks/KROKRFxGeometryState.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

namespace {

// The state entry of a block (result or transformation results) for the
// state, added when it has none.
template <class TBlock>
KRFxResultState* KRFxDbExpStateEntry(TBlock* pBlock, int iStateID)
{
    // A state has many parts and each of them comes through here, so the entry made for the first
    // part is found again for the later ones, and their values block IDs gather in one list per
    // state.
    KRFxResultState* pEntry = pBlock->GetStateByID(iStateID);
    if (pEntry) return pEntry;
    pEntry = new KRFxResultState;
    pEntry->iStateID = iStateID;
    // The block takes the entry over when it accepts it; a refused entry still belongs to this
    // function and is deleted here. Callers take null as "nothing to list under" and skip the
    // result.
    if (!pBlock->AddState(pEntry))
    {
        delete pEntry;
        return nullptr;
    }
    return pEntry;
}

// The gathered values of one block: iDimension floats per item, item i from
// source item map[i] (or i without a map); a source item outside
// [0, iNumSource) is written undefined. fill(source index, out) writes one
// item.
template <class Fill>
int KRFxDbExpGather(std::vector<float>* pafOut, int iDimension, int iNumSource, const KRIntArray* paiMap, Fill fill)
{
    // With a map, the map alone sets how many items are written: 5 entries over a source of 100
    // items give 5 items, and an entry may name the same source item twice.
    const int iNumItems = paiMap ? paiMap->GetNumItems() : iNumSource;
    // The factors are widened before the product, so a large part does not overflow an int.
    // Resizing a vector to less keeps its capacity, which is what makes the reuse between parts
    // pay.
    pafOut->resize(static_cast<size_t>(iNumItems) * static_cast<size_t>(iDimension));
    // Taken after the resize, which may move the buffer; a pointer from an earlier gather must not
    // be used any more.
    float* pfOut = pafOut->data();
    const int* piMap = paiMap ? paiMap->GetDataPtr() : nullptr;
    for (int i = 0; i < iNumItems; ++i, pfOut += iDimension)
    {
        // For example, with 4 source items, dimension 3 and the map {2, -1, 4, 0}, items 0 and 3
        // come from source items 2 and 0, while items 1 and 2 get three FLT_MAX each, 12 floats in
        // all.
        const int iSource = piMap ? piMap[i] : i;
        if (iSource >= 0 && iSource < iNumSource)
            fill(iSource, pfOut);
        else
            std::fill(pfOut, pfOut + iDimension, FLT_MAX);
    }
    // The count is in items, not floats; WriteValues multiplies it by the dimension.
    return iNumItems;
}

// The gathered values of a block whose items are iDimension doubles one
// after the other, stored as KRToStoredFloat stores them: without a map
// all of them in one pass, with one item by item as KRFxDbExpGather gives
// them.
int KRFxDbExpGatherDoubles(std::vector<float>* pafOut, int iDimension, const double* pdSource, int iNumSource,
                           const KRIntArray* paiMap)
{
    // The range test on each source index is left to KRFxDbExpGather, so the lambda sees only
    // indices within the source.
    if (paiMap)
        return KRFxDbExpGather(pafOut, iDimension, iNumSource, paiMap, [pdSource, iDimension](int s, float* pf) {
            // Source item s starts s * iDimension doubles in: item 2 of a tensor set (dimension 6)
            // starts at double 12.
            const double* pd = pdSource + static_cast<size_t>(s) * static_cast<size_t>(iDimension);
            for (int k = 0; k < iDimension; ++k) pf[k] = KRToStoredFloat(pd[k]);
        });
    // Without a map no index can fall outside the source, so no test per item is needed and the
    // whole run is converted as one flat array, 10 vectors as 30 values.
    const size_t nValues = static_cast<size_t>(iNumSource) * static_cast<size_t>(iDimension);
    pafOut->resize(nValues);
    KRToStoredFloats(pdSource, nValues, pafOut->data());
    return iNumSource;
}

// The word is used for the console line only. A type without a case of its own, such as
// KRFEM_RESTYPE_ELEMENT, reads "scalar".
const char* KRFxDbExpKindWord(KRFEMResultType eType)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_VECTOR: return "vector";
    case KRFEM_RESTYPE_TENSOR: return "tensor";
    case KRFEM_RESTYPE_DISPLACEMENT: return "displacement";
    case KRFEM_RESTYPE_VISIBILITY: return "visibility result";
    default: return "scalar";
    }
}

// Node mapping has no case of its own: it takes the default, as does a mapping added to the
// enumeration later until it gets a case here.
const char* KRFxDbExpMappingTag(KRFEMResultMappingType eMapping)
{
    switch (eMapping)
    {
    case KRFEM_RESMAPPING_ELEMENT: return "[E]";
    case KRFEM_RESMAPPING_ELEMENT_NODES: return "[EN]";
    case KRFEM_RESMAPPING_ELEMENT_SURFACES: return "[EF]";
    default: return "[N]";
    }
}

} // namespace

void WriteConsoleResultInfo(KRDataResultInfo* pInfo)
{
    ZVL_ASSERT_RETURN(pInfo, );
    // The line is put together first and sent with one call. A scalar named Stress with element
    // node mapping gives a tab, then "Writing scalar Stress [EN]".
    const std::string sLine = std::string("\tWriting ") + KRFxDbExpKindWord(pInfo->GetResultType()) + " " +
                              KRZvlConvertApi::toUtf8StdString(pInfo->GetName()) + " " +
                              KRFxDbExpMappingTag(pInfo->GetMappingType()) + "\n";
    std::fputs(sLine.c_str(), stdout);
    // Standard output is usually fully buffered when it is not a terminal; without the flush,
    // progress would reach a reading process late and in lumps.
    std::fflush(stdout);
}

// ---- Result blocks ---------------------------------------------------------

bool KRFxDatabaseExport::CreateResultBlocks(const KRDatabaseMetaData* pMeta, const KRStateSpec& requested,
                                            KRFxDbExpResultBlocksToExport* pBlocks)
{
    ZVL_ASSERT_RETURN(pMeta && pBlocks, false);
    // One row ties the metadata's results of a kind to the request for them. A request comes in
    // one of two forms, as IDs with a section or as plain IDs, so at most one of the two request
    // pointers is set in a row.
    struct Kind
    {
        KRFEMResultType eType;
        const KRDataResultInfoINPArray* paInfos;
        const KRResultIDArray* paRequested;
        const KRIntArray* paiRequested;
    };
    // The order of the rows also decides the numbering of the blocks, because one counter runs
    // through all the kinds.
    const Kind kinds[] = {
        {KRFEM_RESTYPE_SCALAR, &pMeta->GetScalars(), requested.m_paScalarResultIDs, nullptr},
        {KRFEM_RESTYPE_VECTOR, &pMeta->GetVectors(), requested.m_paVectorResultIDs, nullptr},
        {KRFEM_RESTYPE_TENSOR, &pMeta->GetTensors(), requested.m_paTensorResultIDs, nullptr},
        {KRFEM_RESTYPE_DISPLACEMENT, &pMeta->GetDisplacements(), nullptr, requested.m_paiDisplacementIDs},
        {KRFEM_RESTYPE_VISIBILITY, &pMeta->GetVisibilityResults(), nullptr, requested.m_paiVisibilityIDs},
        {KRFEM_RESTYPE_ELEMENT, &pMeta->GetElementResults(), requested.m_paElementResultIDs, nullptr},
    };
    // Result block IDs start at 1 and are unique over the kinds, not within one: two selected
    // scalars and one selected vector become blocks 1, 2 and 3. A result that is not selected uses
    // up no number.
    int iNextResultBlockID = 1;
    for (const Kind& kind : kinds)
    {
        // A kind whose list is not requested gets no block.
        std::set<KRResultID> selectedResults;
        // Sets make the test per result cheap and let a result listed twice in the request count
        // once. For a plain-ID kind without a list, the selection below falls back to
        // selectedResults, which is then empty and selects nothing.
        std::unordered_set<int> selectedInfos;
        for (int i = 0; kind.paRequested && i < kind.paRequested->GetNumItems(); ++i)
            selectedResults.insert(kind.paRequested->Get(i));
        for (int i = 0; kind.paiRequested && i < kind.paiRequested->GetNumItems(); ++i)
            selectedInfos.insert(kind.paiRequested->Get(i));
        // The walk goes over the metadata, not over the request, so blocks are numbered in
        // metadata order and a requested ID the metadata does not know simply gets no block.
        for (int i = 0; i < kind.paInfos->GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = kind.paInfos->GetAt(i);
            ZVL_ASSERT_AS(pInfo, "pInfo");
            // The assertion above does not leave the loop, so a null entry is passed over here and
            // the other results still get their blocks.
            if (!pInfo) continue;
            const KRIntArray& aiSections = pInfo->GetResultSectionIDs();
            // A result without sections must still pass through once, hence the minimum of 1.
            // Result 7 with sections 10 and 20 gives the IDs (7, 10) and (7, 20); without sections
            // it gives the single ID (7, -1).
            for (int s = 0; s < std::max(aiSections.GetNumItems(), 1); ++s)
            {
                // This pair is the key the block is registered under, and the value writers look
                // the block up by a pair built from the state's lists. Both sides must keep -1 as
                // the mark for "no section".
                const KRResultID id(pInfo->GetID(), aiSections.GetNumItems() > 0 ? aiSections.Get(s) : -1);
                // Displacements and visibility results are asked for by ID,
                // which selects every section.
                const bool bSelected = kind.paiRequested ? selectedInfos.count(pInfo->GetID()) > 0
                                                         : selectedResults.count(id) > 0;
                if (!bSelected) continue;
                // The number is taken only after the selection test, which keeps the IDs free of
                // gaps.
                zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(m_krfxDatabase, iNextResultBlockID++);
                block->SetResultType(pInfo->GetResultType());
                block->SetResultMapping(pInfo->GetMappingType());
                block->SetResultID(id);
                block->SetName(pInfo->GetName());
                block->SetBaseResultID(pInfo->GetBaseResultID());
                block->SetBaseResultType(pInfo->GetBaseResultType());
                block->SetDeriveOperation(pInfo->GetDeriveOperation());
                block->SetStrainType(pInfo->GetStrainType());
                // WriteDisplacementResultValuesBlock reads the same setting to decide whether it
                // subtracts the undeformed positions. The setting must therefore not change during
                // an export, or the block would describe its values wrongly.
                if (kind.eType == KRFEM_RESTYPE_DISPLACEMENT)
                    block->SetRelativeDisplacementResults(m_settings.m_bRelativeDisplacements);
                // A derived result normally names the result and the operation it comes from. With
                // this setting the file presents it as a result in its own right, so that it does
                // not depend on its base result being in the file too.
                if (pInfo->GetDeriveOperation() != KRFEM_DERIVE_NONE && m_settings.m_bExportDerivedResultAsSelfContained)
                {
                    // These calls overwrite the base fields set from the metadata above and so
                    // have to come after them.
                    block->SetBaseResultID(-1);
                    block->SetBaseResultType(KRFEM_RESTYPE_NONE);
                    block->SetDeriveOperation(KRFEM_DERIVE_NONE);
                }
                if (!pBlocks->insert(kind.eType, id, block.p())) return false;
                // The registry was given a plain pointer, and the local reference ends with this
                // iteration. The held reference keeps the block alive for the value writers of all
                // later states.
                m_heldBlocks.push_back(block);
            }
        }
    }
    // Transformation blocks are numbered separately from result blocks, so both a result block and
    // a transformation block with ID 1 can exist.
    int iNextTransformationBlockID = 1;
    const KRIntArray* paiTransformations = requested.m_paiTransformationIDs;
    const KRDataTransformationInfoINPArray& transformations = pMeta->GetTransformations();
    for (int i = 0; i < transformations.GetSize(); ++i)
    {
        const KRDataTransformationInfo* pInfo = transformations.GetAt(i);
        ZVL_ASSERT_AS(pInfo, "pInfo");
        // Unlike the result kinds, a transformation list that is not given
        // selects every transformation.
        if (!pInfo || (paiTransformations && paiTransformations->Find(pInfo->GetID()) < 0)) continue;
        zvl::ref<KRFxTransformationResultsBlock> block =
            new KRFxTransformationResultsBlock(m_krfxDatabase, iNextTransformationBlockID++);
        // A transformation has no sections; its plain ID is the key here and in the registry, and
        // WriteTransformationResultValuesBlocks finds the block by it.
        block->SetResultID(pInfo->GetID());
        block->SetName(pInfo->GetName());
        (void)pBlocks->insertTransformation(pInfo->GetID(), block.p());
        // Held for the same reason as the result blocks: the registry's pointer alone would not
        // keep it alive.
        m_heldBlocks.push_back(block);
    }
    return true;
}

// ---- Value blocks of one part ---------------------------------------------------

bool KRFxDatabaseExport::WriteResultValuesBlocks(int iPartID, const KRStateSpec& spec, const KRDatabaseMetaData* pMeta,
                                                 const KRDataFEMModel* pModel, const KRFxGeometryState* pGeometryState,
                                                 const KRDataState* pState, KRFxDbExpResultBlocksToExport* pBlocks)
{
    // The chain stops at the first kind that fails, and the later kinds are then not tried. A kind
    // whose list is null answers true and does not hold up the others. Since the result kinds
    // share one counter for their values blocks, the order of the calls also sets the order of
    // those IDs within a part.
    return WriteScalarResultValuesBlocks(iPartID, spec.m_paScalarResultIDs, pMeta, pModel, pGeometryState, pState,
                                         pBlocks) &&
           WriteVectorResultValuesBlocks(iPartID, spec.m_paVectorResultIDs, pMeta, pModel, pGeometryState, pState,
                                         pBlocks) &&
           WriteTensorResultValuesBlocks(iPartID, spec.m_paTensorResultIDs, pMeta, pModel, pGeometryState, pState,
                                         pBlocks) &&
           WriteDisplacementResultValuesBlocks(iPartID, spec.m_paiDisplacementIDs, pMeta, pModel, pGeometryState,
                                               pState, pBlocks) &&
           WriteVisibilityResultValuesBlocks(iPartID, spec.m_paiVisibilityIDs, pMeta, pModel, pGeometryState, pState,
                                             pBlocks) &&
           WriteTransformationResultValuesBlocks(iPartID, spec.m_paiTransformationIDs, pMeta, pModel, pGeometryState,
                                                 pState, pBlocks);
}

namespace {

// Two overloads let the one loop in WriteKindValues run over either form of list; the list type
// picks the overload when the template is compiled.
KRResultID KRFxDbExpIDAt(const KRResultIDArray& aIDs, int i)
{
    return aIDs.Get(i);
}

// Kinds listed by plain ID get the section -1, so that the loop handles a KRResultID in every
// case; their getters then use the ID part only.
KRResultID KRFxDbExpIDAt(const KRIntArray& aiIDs, int i)
{
    return KRResultID(aiIDs.Get(i), -1);
}

} // namespace

// The loop every per-kind writer of results shares: for each listed result
// that has a block, its console line, its state entry, and the values block
// of the part when the state holds values for it.
template <class TList, class GetPart, class HasValues, class Mapping, class Write>
bool KRFxDatabaseExport::WriteKindValues(KRFEMResultType eType, const TList* pList, int iPartID,
                                         const KRDataResultInfoINPArray& infos, const KRDataFEMModel* pModel,
                                         const KRFxGeometryState* pGeometryState, const KRDataState* pState,
                                         KRFxDbExpResultBlocksToExport* pBlocks, GetPart getPart,
                                         HasValues hasValues, Mapping mapping, Write write)
{
    // A missing list means that this kind is not asked for, which is a success and not an error.
    if (!pList) return true;
    ZVL_ASSERT_AS(pState, "pDataState");
    ZVL_ASSERT_RETURN(pBlocks, false);
    // A missing state fails the export, whereas a missing model, geometry or geometry state only
    // means there is nothing to attach values to and counts as done.
    if (!pState) return false;
    if (!pModel || !pModel->GetGeometry() || !pGeometryState) return true;
    const int iStateID = pState->GetID();
    const int iModelID = pModel->GetID();
    // The place of the model within the state serves as the geometry index in the geometry state
    // below, so both must list the models in the same order.
    const int iGeometryIndex = pState->GetFEMModelIndex(iModelID);
    // State, model, geometry and part do not change within the loop, so one key serves the lookups
    // of every listed result.
    const KRPartInstanceID instance(iStateID, iModelID, pModel->GetGeometry()->GetID(), iPartID);
    for (int i = 0; i < pList->GetNumItems(); ++i)
    {
        const KRResultID id = KRFxDbExpIDAt(*pList, i);
        KRFxResultBlock* pBlock = pBlocks->get(eType, id);
        // No block means the result was not selected when CreateResultBlocks ran, so there is
        // nowhere to list its values.
        if (!pBlock) continue;
        // The const is cast away for the lookup and because WriteConsoleResultInfo takes a plain
        // pointer; nothing here changes the info.
        KRDataResultInfo* pInfo = const_cast<KRDataResultInfoINPArray&>(infos).GetByID(id.iID);
        ZVL_ASSERT_AS(pInfo, "pInfo");
        if (!pInfo) continue;
        WriteConsoleResultInfo(pInfo);
        // The entry is made before the values are looked up. A state is thus listed in the
        // result's block even when this part has none, and its list of values blocks may stay
        // empty.
        KRFxResultState* pEntry = KRFxDbExpStateEntry(pBlock, iStateID);
        if (!pEntry) continue;
        // The values refer to the part by the ID of its geometry block. The record is read from
        // the geometry state because that block may have been written for an earlier state with
        // the same geometry.
        const int iMapToBlockID = pGeometryState->GetPartByID(iGeometryIndex, iPartID).blockID;
        const auto* pPartResult = getPart(instance, id);
        // A part without values gets no block and uses up no number, so the IDs stay consecutive.
        if (!pPartResult || !hasValues(*pPartResult)) continue;
        const KRIntArray* paiMap = nullptr;
        if (m_settings.m_bExportSurfaceOnly)
        {
            // The map depends on the result's mapping, node or element for instance, so it is
            // built anew for each result; emptying it first keeps entries of the previous one out.
            m_aiMap.SetNumItems(0);
            // Only the mapping is passed, not the part. The surface generator must therefore
            // already hold the surface of this very part when the loop runs, or the values would
            // be picked for another one.
            m_surfaceGenerator.populateMap(&m_aiMap, mapping(*pPartResult));
            paiMap = &m_aiMap;
        }
        // The block is written under the current value of m_iNextResultValuesBlockID, which the
        // writer leaves unchanged. A failure returns before the ID is listed, so no entry names a
        // block that was not written.
        if (!write(*pPartResult, iMapToBlockID, paiMap)) return false;
        // Lists the ID just used and then moves on: with the counter at 12, block 12 has been
        // written, 12 is listed and the next block becomes 13. Advancing it anywhere else as well
        // would break this match.
        pEntry->aiValuesBlockIDs.AddGrow(m_iNextResultValuesBlockID++);
    }
    return true;
}

bool KRFxDatabaseExport::WriteScalarResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                       const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                       const KRFxGeometryState* pGeometryState,
                                                       const KRDataState* pState,
                                                       KRFxDbExpResultBlocksToExport* pBlocks)
{
    // The metadata's result list is handed on by reference below, so a null pointer has to be
    // stopped here, even when no result is listed.
    ZVL_ASSERT_RETURN(pMeta, false);
    // The four functions tell the shared loop how this kind fetches a part's values, whether there
    // are any, what they are mapped to and how one block is written. A new kind needs the same
    // four.
    return WriteKindValues(
        KRFEM_RESTYPE_SCALAR, paIDs, iPartID, pMeta->GetScalars(), pModel, pGeometryState, pState, pBlocks,
        [pState](KRPartInstanceID instance, KRResultID id) { return pState->GetScalarPart(instance, id); },
        [](const KRDataPartScalarResult& r) { return r.GetNumResults() != 0; },
        [](const KRDataPartScalarResult& r) { return r.GetResultMapping(); },
        [this](const KRDataPartScalarResult& r, int iMapTo, const KRIntArray* paiMap) {
            return WriteScalarResultValuesBlock(&r, iMapTo, paiMap);
        });
}

bool KRFxDatabaseExport::WriteVectorResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                       const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                       const KRFxGeometryState* pGeometryState,
                                                       const KRDataState* pState,
                                                       KRFxDbExpResultBlocksToExport* pBlocks)
{
    ZVL_ASSERT_RETURN(pMeta, false);
    // As for scalars, but emptiness is judged by the number of vectors, and the section in the ID
    // still takes part in the lookup.
    return WriteKindValues(
        KRFEM_RESTYPE_VECTOR, paIDs, iPartID, pMeta->GetVectors(), pModel, pGeometryState, pState, pBlocks,
        [pState](KRPartInstanceID instance, KRResultID id) { return pState->GetVectorPart(instance, id); },
        [](const KRDataPartVectorResult& r) { return r.GetNumVectors() != 0; },
        [](const KRDataPartVectorResult& r) { return r.GetResultMapping(); },
        [this](const KRDataPartVectorResult& r, int iMapTo, const KRIntArray* paiMap) {
            return WriteVectorResultValuesBlock(&r, iMapTo, paiMap);
        });
}

bool KRFxDatabaseExport::WriteTensorResultValuesBlocks(int iPartID, const KRResultIDArray* paIDs,
                                                       const KRDatabaseMetaData* pMeta, const KRDataFEMModel* pModel,
                                                       const KRFxGeometryState* pGeometryState,
                                                       const KRDataState* pState,
                                                       KRFxDbExpResultBlocksToExport* pBlocks)
{
    ZVL_ASSERT_RETURN(pMeta, false);
    // The count tested is that of whole tensors; their six components are dealt with in
    // WriteTensorResultValuesBlock.
    return WriteKindValues(
        KRFEM_RESTYPE_TENSOR, paIDs, iPartID, pMeta->GetTensors(), pModel, pGeometryState, pState, pBlocks,
        [pState](KRPartInstanceID instance, KRResultID id) { return pState->GetTensorPart(instance, id); },
        [](const KRDataPartTensorResult& r) { return r.GetNumTensors() != 0; },
        [](const KRDataPartTensorResult& r) { return r.GetResultMapping(); },
        [this](const KRDataPartTensorResult& r, int iMapTo, const KRIntArray* paiMap) {
            return WriteTensorResultValuesBlock(&r, iMapTo, paiMap);
        });
}

bool KRFxDatabaseExport::WriteDisplacementResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                             const KRDatabaseMetaData* pMeta,
                                                             const KRDataFEMModel* pModel,
                                                             const KRFxGeometryState* pGeometryState,
                                                             const KRDataState* pState,
                                                             KRFxDbExpResultBlocksToExport* pBlocks)
{
    ZVL_ASSERT_RETURN(pMeta, false);
    // Displacements are held as a set of node positions, so the emptiness test looks at the nodes
    // and the mapping is fixed to nodes rather than asked of the result. The lookup drops the
    // section.
    return WriteKindValues(
        KRFEM_RESTYPE_DISPLACEMENT, paiIDs, iPartID, pMeta->GetDisplacements(), pModel, pGeometryState, pState,
        pBlocks,
        [pState](KRPartInstanceID instance, KRResultID id) { return pState->GetDisplacementPart(instance, id.iID); },
        [](const KRDataPartDisplacements& r) { return r.GetNodes() && r.GetNodes()->GetNumNodes() > 0; },
        [](const KRDataPartDisplacements&) { return KRFEM_RESMAPPING_NODES; },
        [this, pModel, iPartID](const KRDataPartDisplacements& r, int iMapTo, const KRIntArray* paiMap) {
            // The geometry is used without a test because WriteKindValues returns before any write
            // when the model has none.
            const KRDataFEMPart* pPart = pModel->GetGeometry()->GetPartByID(iPartID);
            ZVL_ASSERT_AS(pPart, "pPart");
            // A part that is missing or has no nodes leaves the undeformed positions null. That
            // matters only with relative displacements, where the writer then fails; absolute
            // positions are written without them.
            const KRNodes* pUndeformed = pPart ? pPart->GetNodes() : nullptr;
            return WriteDisplacementResultValuesBlock(&r, iMapTo, paiMap,
                                                      pUndeformed ? pUndeformed->GetNodeArray() : nullptr);
        });
}

bool KRFxDatabaseExport::WriteVisibilityResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                           const KRDatabaseMetaData* pMeta,
                                                           const KRDataFEMModel* pModel,
                                                           const KRFxGeometryState* pGeometryState,
                                                           const KRDataState* pState,
                                                           KRFxDbExpResultBlocksToExport* pBlocks)
{
    ZVL_ASSERT_RETURN(pMeta, false);
    // Visibility holds one value per element, so the mapping is fixed to elements and a
    // surface-only export picks the values through the element map.
    return WriteKindValues(
        KRFEM_RESTYPE_VISIBILITY, paiIDs, iPartID, pMeta->GetVisibilityResults(), pModel, pGeometryState, pState,
        pBlocks,
        [pState](KRPartInstanceID instance, KRResultID id) { return pState->GetVisibilityPart(instance, id.iID); },
        [](const KRDataPartVisibilityResult& r) {
            return r.GetVisibility() && r.GetVisibility()->GetNumItems() > 0;
        },
        [](const KRDataPartVisibilityResult&) { return KRFEM_RESMAPPING_ELEMENT; },
        [this](const KRDataPartVisibilityResult& r, int iMapTo, const KRIntArray* paiMap) {
            return WriteVisibilityResultValuesBlock(&r, iMapTo, paiMap);
        });
}

bool KRFxDatabaseExport::WriteTransformationResultValuesBlocks(int iPartID, const KRIntArray* paiIDs,
                                                               const KRDatabaseMetaData* /*pMeta*/,
                                                               const KRDataFEMModel* pModel,
                                                               const KRFxGeometryState* pGeometryState,
                                                               const KRDataState* pState,
                                                               KRFxDbExpResultBlocksToExport* pBlocks)
{
    // Here a null list means that no matrix is written, while CreateResultBlocks takes a null list
    // as a request for every transformation. The spec of a state must therefore point to a filled
    // list for its matrices to get into the file.
    if (!paiIDs) return true;
    ZVL_ASSERT_AS(pState, "pDataState");
    ZVL_ASSERT_RETURN(pBlocks, false);
    if (!pState) return false;
    // Unlike in WriteKindValues, the model's geometry is not tested, since the lookup below does
    // not need its ID.
    if (!pModel || !pGeometryState) return true;
    const int iStateID = pState->GetID();
    const int iGeometryIndex = pState->GetFEMModelIndex(pModel->GetID());
    // State and geometry are left at -1: the matrix is asked of the state itself, by model and
    // part alone.
    const KRPartInstanceID instance(-1, pModel->GetID(), -1, iPartID);
    for (int i = 0; i < paiIDs->GetNumItems(); ++i)
    {
        const int iID = paiIDs->Get(i);
        KRFxTransformationResultsBlock* pBlock = pBlocks->getTransformation(iID);
        if (!pBlock) continue;
        KRFxResultState* pEntry = KRFxDbExpStateEntry(pBlock, iStateID);
        const KRMatrix4* pMatrix = pState->GetTransformationMatrix(instance, iID);
        // The state entry already exists at this point, so a state is listed under the
        // transformation even when this part has no matrix in it.
        if (!pEntry || !pMatrix) continue;
        // The record supplies both the ID and the type of the part's block, as the values block
        // has to name both. No index map is involved: one matrix moves the whole part, in a
        // surface-only export too.
        const KRFxGeometryPart record = pGeometryState->GetPartByID(iGeometryIndex, iPartID);
        // The number is only read here and advances after a successful write, when it is listed.
        zvl::ref<KRFxTransformationResultValuesBlock> block =
            new KRFxTransformationResultValuesBlock(m_krfxDatabase, m_iNextTransformationValuesBlockID);
        block->SetMapToBlockID(record.blockID);
        block->SetMapToBlockType(record.blockType);
        block->SetMatrix(*pMatrix);
        if (!block->WriteBlock())
        {
            LogError(zvl::String("Transformation result values block write error"), ZVL_CODE_LOCATION);
            return false;
        }
        // These blocks have a counter of their own, so their IDs are independent of those of the
        // result values blocks.
        pEntry->aiValuesBlockIDs.AddGrow(m_iNextTransformationValuesBlockID++);
    }
    return true;
}

// ---- Single value blocks -----------------------------------------------------------

bool KRFxDatabaseExport::WriteValues(int iDimension, int iMapToBlockID, float* pfValues, int iNumItems,
                                     const char* pszFailure)
{
    // The ID is read but not advanced; WriteKindValues does that once the block is written. The
    // block borrows the caller's buffer, so it must be written and finished with before the next
    // gather fills that buffer again.
    zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(m_krfxDatabase, m_iNextResultValuesBlockID);
    // The dimension tells how the flat run of floats splits into items: 60 floats of dimension 6
    // are 10 tensors. With no items nothing is lent, and an empty block is still written under its
    // ID.
    block->SetDimension(iDimension);
    block->SetMapToBlockID(iMapToBlockID);
    // The gathered values are written from the scratch buffer itself; a block
    // that cannot take them would be written empty, so that fails the write.
    if ((iNumItems > 0 && !block->ShareResults(pfValues, iNumItems * iDimension)) || !block->WriteBlock())
    {
        LogError(zvl::String(pszFailure), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxDatabaseExport::WriteScalarResultValuesBlock(const KRDataPartScalarResult* pResult, int iMapToBlockID,
                                                      const KRIntArray* paiMap)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    // Values still held as the file's floats are stored from them, as
    // widening them first would store them, without widening the part: that
    // would take a double per value for good, and a pass to make them.
    const std::shared_ptr<const KRFloatArray> pafFloats = pResult ? pResult->GetPendingFloats() : nullptr;
    // The shared pointer keeps the float array alive for as long as its data is read below. An
    // empty or absent array leads on to the doubles.
    if (pafFloats && pafFloats->GetNumItems() > 0)
    {
        const float* pf = pafFloats->GetDataPtr();
        // Each float is widened, passed through ConvertedValue and narrowed again, so the stored
        // number does not depend on which of the two forms the part held.
        const int iNumItems =
            KRFxDbExpGather(&m_afScratch, 1, pafFloats->GetNumItems(), paiMap, [pf](int s, float* pfOut) {
                *pfOut = KRToStoredFloat(KRDataPartScalarResult::ConvertedValue(static_cast<double>(pf[s])));
            });
        return WriteValues(1, iMapToBlockID, m_afScratch.data(), iNumItems, "Scalar result values block write error");
    }
    const KRRealArray* pafValues = pResult ? pResult->GetResults() : nullptr;
    // A missing array is a failure, but an empty one is not: it gives a block without items.
    ZVL_ASSERT_RETURN(pafValues, false);
    // An empty source yields 0 items even when there is a map. Gathering through the map would
    // instead write one undefined value for each of its entries.
    const int iNumItems = pafValues->GetNumItems() > 0 ? KRFxDbExpGatherDoubles(&m_afScratch, 1, pafValues->GetDataPtr(),
                                                                                pafValues->GetNumItems(), paiMap)
                                                       : 0;
    return WriteValues(1, iMapToBlockID, m_afScratch.data(), iNumItems, "Scalar result values block write error");
}

bool KRFxDatabaseExport::WriteVectorResultValuesBlock(const KRDataPartVectorResult* pResult, int iMapToBlockID,
                                                      const KRIntArray* paiMap)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    const KRVectorArray* paVectors = pResult ? pResult->GetVectors() : nullptr;
    ZVL_ASSERT_RETURN(paVectors, false);
    // The array is read below as one flat run of doubles, x, y, z of each vector in turn. Padding
    // or a further member in KRVector would shift all values after the first, so the build stops
    // instead.
    static_assert(sizeof(KRVector) == 3 * sizeof(double), "vectors are three packed doubles");
    const int iNumItems =
        paVectors->GetNumItems() > 0
            ? KRFxDbExpGatherDoubles(&m_afScratch, 3, reinterpret_cast<const double*>(paVectors->GetDataPtr()),
                                     paVectors->GetNumItems(), paiMap)
            : 0;
    return WriteValues(3, iMapToBlockID, m_afScratch.data(), iNumItems, "Vector result values block write error");
}

bool KRFxDatabaseExport::WriteTensorResultValuesBlock(const KRDataPartTensorResult* pResult, int iMapToBlockID,
                                                      const KRIntArray* paiMap)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    const KRRealArray* pafValues = pResult ? pResult->GetResults() : nullptr;
    ZVL_ASSERT_RETURN(pafValues, false);
    // Six components make a tensor, and the division keeps whole ones only: 18 values are 3
    // tensors. The map counts in tensors as well, so the gather needs this number and not that of
    // the doubles.
    const int iNumTensors = pafValues->GetNumItems() / 6;
    const int iNumItems =
        iNumTensors > 0 ? KRFxDbExpGatherDoubles(&m_afScratch, 6, pafValues->GetDataPtr(), iNumTensors, paiMap) : 0;
    return WriteValues(6, iMapToBlockID, m_afScratch.data(), iNumItems, "Tensor result values block write error");
}

bool KRFxDatabaseExport::WriteDisplacementResultValuesBlock(const KRDataPartDisplacements* pResult, int iMapToBlockID,
                                                            const KRIntArray* paiMap,
                                                            const KRVectorArray* paUndeformed)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    const KRNodes* pPositions = pResult ? pResult->GetNodes() : nullptr;
    // Without displaced positions there is nothing to write or to subtract from, so the export
    // fails here.
    ZVL_ASSERT_RETURN(pPositions && pPositions->GetNodeArray(), false);
    const KRVector* pv = pPositions->GetNodeArray()->GetDataPtr();
    const int iNumNodes = pPositions->GetNumNodes();
    // Relative: displaced position minus undeformed position, in double
    // precision; the sizes must agree.
    const KRVector* pvBase = nullptr;
    if (m_settings.m_bRelativeDisplacements)
    {
        // Nodes are paired by position in the two arrays, not by ID. With differing counts the
        // pairing would be meaningless and could read past the shorter array, so the write is
        // refused.
        const bool bSameCount = paUndeformed && paUndeformed->GetNumItems() == iNumNodes;
        ZVL_ASSERT_AS(bSameCount, "paRelativeValues->GetNumItems() == iNumNodes");
        if (!bSameCount) return false;
        pvBase = paUndeformed->GetDataPtr();
    }
    // Three cases: no nodes give an empty block, a base array gives differences item by item, and
    // otherwise the positions themselves are stored, in one pass when there is no map.
    const int iNumItems =
        iNumNodes <= 0 ? 0
        : pvBase       ? KRFxDbExpGather(&m_afScratch, 3, iNumNodes, paiMap,
                                         [pv, pvBase](int s, float* pf) {
                                             // Subtracting before narrowing keeps small movements
                                             // far from the origin. Near 100000 neighbouring
                                             // floats are about 0.008 apart, so a movement of
                                             // 0.001 would be lost if the two positions were made
                                             // floats first.
                                             const KRVector v = pv[s] - pvBase[s];
                                             pf[0] = KRToStoredFloat(v.x);
                                             pf[1] = KRToStoredFloat(v.y);
                                             pf[2] = KRToStoredFloat(v.z);
                                         })
                       : KRFxDbExpGatherDoubles(&m_afScratch, 3, reinterpret_cast<const double*>(pv), iNumNodes, paiMap);
    return WriteValues(3, iMapToBlockID, m_afScratch.data(), iNumItems,
                       "Displacement result values block write error");
}

bool KRFxDatabaseExport::WriteVisibilityResultValuesBlock(const KRDataPartVisibilityResult* pResult,
                                                          int iMapToBlockID, const KRIntArray* paiMap)
{
    ZVL_ASSERT_AS(pResult, "pResult");
    const KRUbyteArray* paubValues = pResult ? pResult->GetVisibility() : nullptr;
    ZVL_ASSERT_AS(paubValues, "paubValues");
    // The assertion does not return, so this test does; a part without a visibility array fails
    // the write.
    if (!paubValues) return false;
    const unsigned char* pub = paubValues->GetDataPtr();
    // Only a byte of exactly 1 counts as visible: 1 becomes 1.0, while 0, 2 or 255 become 0.0. A
    // map entry outside the array is stored as undefined, which stays distinct from hidden.
    const int iNumItems =
        paubValues->GetNumItems() > 0
            ? KRFxDbExpGather(&m_afScratch, 1, paubValues->GetNumItems(), paiMap,
                              [pub](int s, float* pf) { *pf = pub[s] == 1 ? 1.0f : 0.0f; })
            : 0;
    return WriteValues(1, iMapToBlockID, m_afScratch.data(), iNumItems,
                       "Visibility result values block write error");
}
