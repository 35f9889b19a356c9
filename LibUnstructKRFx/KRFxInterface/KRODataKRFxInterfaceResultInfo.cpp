// The result part of a KRFx case's directory and the lookups that find a
// result's blocks.
//
// All Results blocks of one result type and result ID make one info; the
// infos are found by ID through maps while they are built, and the sections
// of an info through a set, so many blocks stay linear. Per-state lists are
// built result by result from the states the Results blocks name (a state
// lists a result exactly when a block of that kind and ID has an entry for
// it), appending to lists found through a map of state IDs: no list is
// searched. A block whose only entry has state ID -1 holds the values of
// every state (as the value getters read it), so every state lists it; the
// entries such blocks add over all states are bounded. Results blocks are found by (type, result ID, section ID) through
// a map built once per directory run, the first in block order as a scan
// would find it.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// The legacy feature groups and, per group, the properties that name the
// results a precomputed feature was made from, in the order they are taken.
struct KRFxLegacyFeatureResult
{
    // ID of the group property to look up; the entry counts only when that property exists and
    // holds a result ID value.
    int iPropertyID;
    // Chooses the target: true puts the placeholder among the vector results, false among the
    // scalars.
    bool bVector;
};
// One feature class and the result properties read from its groups. Only the first iNumResults
// entries of aResults are visited, so a class with fewer than three pads the rest with filler.
struct KRFxLegacyFeatureGroup
{
    int iClassType;
    KRFxLegacyFeatureResult aResults[3];
    int iNumResults;
};
// The cutting plane row has a count of 2, so its {0, false} filler is never looked up. A new row
// must keep its count equal to the number of real entries, and a class with more than three
// properties needs a larger aResults.
const KRFxLegacyFeatureGroup s_aKRFxLegacyFeatureGroups[] = {
    {KR_CT_CUTPLANE, {{KR_PR_CP_MAP_SCALAR_RES_ID, false}, {KR_PR_CP_MAP_VECTOR_RES_ID, true}, {0, false}}, 2},
    {KR_CT_ISO_SURFACE,
     {{KR_PR_IS_ISO_SCALAR_RESULT_ID, false}, {KR_PR_IS_MAP_SCALAR_RESULT_ID, false}, {KR_PR_IS_MAP_VECTOR_RESULT_ID, true}},
     3},
    {KR_CT_ISO_VOLUME,
     {{KR_PR_IV_ISO_SCALAR_RESULT_ID, false}, {KR_PR_IV_MAP_SCALAR_RESULT_ID, false}, {KR_PR_IV_MAP_VECTOR_RESULT_ID, true}},
     3},
    {KR_CT_PARTICLE_TRACE,
     {{KR_PR_PT_MAP_SCALAR_RES_ID, false}, {KR_PR_PT_TRACE_VECTOR_ID, true}, {KR_PR_PT_MAP_VECTOR_ID, true}},
     3}};

// Most state list entries that results serving every state (a single entry
// of state -1) may add over all states: such an entry costs a few bytes of
// the archive but one list entry per state.
const long long KRFX_MAX_EVERY_STATE_LIST_ENTRIES = 1LL << 24;

// Adds or completes one placeholder info of a precomputed feature's result.
void KRFxAddPrecomputedResult(KRDataResultInfoINPArray* pInfos, KRResultID resultID, bool bVector)
{
    // An info that already exists under this ID keeps its name, type and mapping, and at most
    // gains a section. Results read from Results blocks therefore win over placeholders, provided
    // they are added first, as GetResultInfo does.
    ZVL_ASSERT_RETURN(pInfos, );
    KRDataResultInfo* pInfo = pInfos->GetByID(resultID.iID);
    // A negative ID creates nothing, so callers can pass the ID of an unset mapping without
    // checking it.
    if (!pInfo && resultID.iID >= 0)
    {
        pInfo = new KRDataResultInfo;
        pInfo->SetID(resultID.iID);
        pInfo->SetName(KRString::MakeForm(bVector ? "Precomputed cut/iso/pt vector [%d]"
                                                  : "Precomputed cut/iso/pt scalar [%d]",
                                          resultID.iID));
        pInfo->SetResultType(bVector ? KRFEM_RESTYPE_VECTOR : KRFEM_RESTYPE_SCALAR);
        pInfo->SetMappingType(KRFEM_RESMAPPING_NODES);
        pInfos->Add(pInfo);
    }
    // A negative section ID means the result is named without a section; the info then stays as it
    // is.
    if (!pInfo || resultID.iSectionID < 0) return;
    // The list is fetched into a local array, extended and set again. Starting without an info, ID
    // 7 with section 2 creates it with sections [2], section 5 then makes it [2, 5], and section 2
    // once more changes nothing.
    KRIntArray aiSections = pInfo->GetResultSectionIDs();
    if (aiSections.Find(resultID.iSectionID) >= 0) return;
    aiSections.AddGrow(resultID.iSectionID);
    pInfo->SetResultSectionIDs(aiSections);
}

} // namespace

// The map holds plain pointers to blocks of m_pDatabase, so it must be dropped before lookups may
// run against other blocks. Clearing the flag makes the next GetResultBlock call build the map
// anew; clearing the map alone would leave every lookup empty.
void KRDataKRFxInterface::ForgetResultBlockLookups()
{
    m_resultBlocks.clear();
    m_bResultBlocksIndexed = false;
    for (StoredFeatureIndex& index : m_storedFeatureIndex) index = StoredFeatureIndex();
}

// Rebuilds the result arrays in a fixed order: infos from Results blocks, placeholders for
// precomputed features, the per-state lists, then derived results. The states must already be in
// pMetaData, because the per-state step only fills lists of states it finds there. On failure the
// arrays keep the infos added so far.
bool KRDataKRFxInterface::GetResultInfo(KRDatabaseMetaData* pMetaData, KRError* pError)
{
    ZVL_ASSERT_MSG(pMetaData && m_pAccess, "pMetaData && m_pAccess");
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!pMetaData || !m_pDatabase) return false;
    // The slot number is the numeric result type, so this order must match the enum values. Slot 0
    // belongs to no type and stays null, which is why the loop below starts at 1.
    KRDataResultInfoINPArray* apArrays[] = {nullptr,
                                            &pMetaData->GetScalars(),
                                            &pMetaData->GetVectors(),
                                            &pMetaData->GetDisplacements(),
                                            &pMetaData->GetVisibilityResults(),
                                            &pMetaData->GetTensors(),
                                            &pMetaData->GetElementResults()};
    for (int t = 1; t <= 6; ++t) apArrays[t]->RemoveAll();
    m_derivedResultInfos.clear();
    ForgetResultBlockLookups();

    const int iDatabaseID = m_pDatabase->GetID();
    // One map per result type, indexed like apArrays: scalar 3 and vector 3 are separate results
    // with an info each.
    std::unordered_map<int, KRDataResultInfo*> infoByID[7];
    // Sections of each info in block order, handed to the infos when the
    // build ends (also when it fails: the infos keep what they gathered).
    struct KRFxInfoSections
    {
        KRIntArray aiIDs;
        // Mirrors aiIDs for a quick duplicate test; aiIDs alone keeps the block order.
        std::unordered_set<int> listed;
    };
    std::unordered_map<KRDataResultInfo*, KRFxInfoSections> sectionsOf;
    // Every error return in the block loop goes through here, so the sections gathered up to that
    // point reach their infos before the error is reported.
    const auto fail = [&](int iCode, const zvl::String& sMessage, const zvl::CodeLocation& location) {
        for (auto& entry : sectionsOf) entry.first->SetResultSectionIDs(entry.second.aiIDs);
        return Fail(pError, iCode, sMessage, location);
    };

    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_RESULTS);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxResultBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_RESULTS, b));
        ZVL_ASSERT_MSG(pBlock, "pResultBlock");
        if (!pBlock) continue;
        // The block must be read before its result ID, name and attributes are used below.
        if (!pBlock->ReadBlock())
        {
            return fail(KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        const KRResultID resultID = pBlock->GetResultID();
        if (resultID.iID < 0)
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Illegal result ID %1 found in result block (block ID %2) (DB ID %3)")
                            .arg(resultID.iID)
                            .arg(pBlock->GetID())
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        if (pBlock->GetName().IsBlank())
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Result block (block ID %1) has empty result name (DB ID %2)")
                            .arg(pBlock->GetID())
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        const int iType = static_cast<int>(pBlock->GetResultType());
        // Besides rejecting bad data, this check keeps iType within the bounds of infoByID and
        // apArrays, both of which are indexed with it next.
        if (iType < KRFEM_RESTYPE_SCALAR || iType > KRFEM_RESTYPE_ELEMENT)
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Illegal result type %1 found in result block (block ID %2) (DB ID %3)")
                            .arg(iType)
                            .arg(pBlock->GetID())
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        // A reference into the map: a new ID yields a null slot here, and the assignment further
        // down fills that slot, so the next block with this type and ID finds the info.
        KRDataResultInfo*& pInfo = infoByID[iType][resultID.iID];
        if (!pInfo)
        {
            // Held by a unique_ptr until it is complete, so the error returns for displacement
            // results below free it. Name, base result, mapping and attributes come from the first
            // block of a result; later blocks contribute only their section ID.
            std::unique_ptr<KRDataResultInfo> info(new KRDataResultInfo);
            info->SetID(resultID.iID);
            info->SetName(pBlock->GetName());
            info->SetBaseResultID(pBlock->GetBaseResultID());
            info->SetDeriveOperation(pBlock->GetDeriveOperation());
            // The base is looked up under the base's own ID but with this block's section ID. If
            // there is no such block, the base result type is not set. The first call here also
            // builds the block map that was dropped at the start.
            if (const KRFxResultBlock* pBase = GetResultBlock(
                    pBlock->GetBaseResultType(), KRResultID(pBlock->GetBaseResultID(), resultID.iSectionID)))
                info->SetBaseResultType(pBase->GetResultType());
            info->SetResultType(pBlock->GetResultType());
            info->SetMappingType(pBlock->GetResultMapping());
            info->SetStrainType(pBlock->GetStrainType());
            const KRStringArray asNames = pBlock->GetAttributeNames();
            for (int i = 0; i < asNames.GetNumItems(); ++i)
                info->SetAttribute(asNames[i], pBlock->GetAttribute(asNames[i]));
            if (iType == KRFEM_RESTYPE_DISPLACEMENT)
            {
                // Displacements must be nodal and without sections. Both checks come before the
                // info is put into the array, so a rejected displacement leaves no info behind.
                if (pBlock->GetResultMapping() != KRFEM_RESMAPPING_NODES)
                {
                    return fail(KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Displacement result (result block ID %1) is not a nodal result. (DB ID %2)")
                                    .arg(pBlock->GetID())
                                    .arg(iDatabaseID),
                                ZVL_CODE_LOCATION);
                }
                if (resultID.iSectionID != -1)
                {
                    return fail(KRError::KR_ERR_MISSING_DATA,
                                zvl::String("Displacement result (result block ID %1) uses a section ID %2, not "
                                            "supported. (DB ID %3)")
                                    .arg(pBlock->GetID())
                                    .arg(resultID.iSectionID)
                                    .arg(iDatabaseID),
                                ZVL_CODE_LOCATION);
                }
                info->SetLoadDefault(true);
                info->SetDefaultScaleFactor(pBlock->GetDefaultScaleFactor());
            }
            // The pointer is released before it is added, so the unique_ptr no longer deletes an
            // info that the array and the map now refer to.
            pInfo = info.release();
            apArrays[iType]->Add(pInfo);
            // A first block without a section is finished. One with a section goes on, so that its
            // own section is recorded as well.
            if (resultID.iSectionID == -1) continue;
        }
        // A further block of the result: it adds a section not seen before.
        if (resultID.iSectionID < 0)
        {
            // Reached when a block without a usable section meets a result that already has an
            // info, or when a first block has a section ID below -1. For scalar 5, a block with
            // section -1 followed by one with section 2 is accepted, but a second block with
            // section -1 ends here, even if the first block had a section.
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Result (block ID %1) uses the result ID %2 which has already been used. (DB ID %3)")
                            .arg(pBlock->GetID())
                            .arg(resultID.iID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        KRFxInfoSections& sections = sectionsOf[pInfo];
        // The insert doubles as the duplicate test: its second member is false when the section
        // was already listed for this info.
        if (!sections.listed.insert(resultID.iSectionID).second)
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Result block (block ID %1) uses the result section ID %2 which has already been "
                                    "used. (DB ID %3)")
                            .arg(pBlock->GetID())
                            .arg(resultID.iSectionID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        sections.aiIDs.AddGrow(resultID.iSectionID);
    }
    // This has to come before the placeholders are added. They extend the section lists stored in
    // the infos, and setting the gathered lists afterwards would overwrite those additions.
    for (auto& entry : sectionsOf) entry.first->SetResultSectionIDs(entry.second.aiIDs);

    if (HasPreComputedFeatures())
    {
        AddResultInfoFromLegacyPrecomputedItems(pMetaData);
        AddResultInfoFromPrecomputedItems(pMetaData);
    }
    // Runs after the infos are complete, since the order of IDs in the state lists follows the
    // order of the info arrays, and before derived results are added, so those are not considered
    // for the lists.
    if (!AssignPerStateResults(pMetaData, pError)) return false;

    // Derived results are offered for an archive of one full-database case.
    int iNumCases = 0;
    KRFxInfoCase firstCase;
    // The conditions are evaluated left to right, so firstCase is examined only after GetCase has
    // filled it. If the access object is absent or one of its calls fails, derived results are
    // left out and the function still succeeds.
    if (m_pAccess && m_pAccess->GetNumCases(&iNumCases) && iNumCases == 1 && m_pAccess->GetCase(0, &firstCase) &&
        firstCase.m_bFullDatabase)
        AddDerivedResultInfos(pMetaData);
    return true;
}

void KRDataKRFxInterface::AddPrecomputeScalarResult(KRDataResultInfoINPArray* pInfos, KRResultID resultID)
{
    KRFxAddPrecomputedResult(pInfos, resultID, false);
}

void KRDataKRFxInterface::AddPrecomputeVectorResult(KRDataResultInfoINPArray* pInfos, KRResultID resultID)
{
    KRFxAddPrecomputedResult(pInfos, resultID, true);
}

// Visits the blocks kind by kind and adds a placeholder for each result they name that has no info
// yet. Placeholders made before an unreadable block is met are kept.
void KRDataKRFxInterface::AddResultInfoFromPrecomputedItems(KRDatabaseMetaData* pMetaData)
{
    ZVL_ASSERT_RETURN(pMetaData && m_pDatabase, );
    KRDataResultInfoINPArray* pScalars = &pMetaData->GetScalars();
    KRDataResultInfoINPArray* pVectors = &pMetaData->GetVectors();
    // These blocks give a bare result ID, so section -1 is passed and no section is added. An ID
    // below 0 is ignored by the helper.
    const auto scalar = [pScalars](int iID) { AddPrecomputeScalarResult(pScalars, KRResultID(iID, -1)); };
    const auto vector = [pVectors](int iID) { AddPrecomputeVectorResult(pVectors, KRResultID(iID, -1)); };
    static const KRFxBlockType s_aeKinds[] = {KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, KRFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                                              KRFX_BLOCK_PRECOMPUTED_ISOVOLUME,
                                              KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP};
    for (KRFxBlockType eKind : s_aeKinds)
    {
        const int iNumBlocks = m_pDatabase->GetNumBlocks(eKind);
        for (int b = 0; b < iNumBlocks; ++b)
        {
            KRFxBlock* pBlock = m_pDatabase->GetBlockByIndex(eKind, b);
            ZVL_ASSERT_MSG(pBlock, "pItemBlock");
            if (!pBlock) continue;
            // A block that cannot be read ends the placeholders; the
            // directory goes on without them.
            if (!pBlock->ReadBlock())
            {
                LogError(zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()), ZVL_CODE_LOCATION);
                return;
            }
            // The concrete class decides which getters apply. Isosurfaces and isovolumes name two
            // scalars, the one the surface or volume was made from and the one mapped on it; the
            // other two kinds name one scalar.
            if (const auto* pPlane = dynamic_cast<const KRFxPrecomputedCuttingPlaneBlock*>(pBlock))
            {
                scalar(pPlane->GetMapScalarResultID());
                vector(pPlane->GetMapVectorResultID());
            }
            else if (const auto* pSurface = dynamic_cast<const KRFxPrecomputedIsosurfaceBlock*>(pBlock))
            {
                scalar(pSurface->GetIsoScalarResultID());
                scalar(pSurface->GetMapScalarResultID());
                vector(pSurface->GetMapVectorResultID());
            }
            else if (const auto* pVolume = dynamic_cast<const KRFxPrecomputedIsovolumeBlock*>(pBlock))
            {
                scalar(pVolume->GetIsoScalarResultID());
                scalar(pVolume->GetMapScalarResultID());
                vector(pVolume->GetMapVectorResultID());
            }
            else if (const auto* pTraces = dynamic_cast<const KRFxPrecomputedParticleTraceGroupBlock*>(pBlock))
            {
                scalar(pTraces->GetMapScalarResultID());
                vector(pTraces->GetVectorResultID());
            }
        }
    }
}

// Does for features stored as legacy properties what AddResultInfoFromPrecomputedItems does for
// blocks. Here the property value is a full result ID, so a section ID it carries is added to the
// info too.
void KRDataKRFxInterface::AddResultInfoFromLegacyPrecomputedItems(KRDatabaseMetaData* pMetaData)
{
    ZVL_ASSERT_RETURN(pMetaData, );
    zvl::ref<KRLegacyPropertyGroupAPI> caseGroup(new KRLegacyPropertyGroupAPI);
    // When the legacy properties cannot be read, no placeholders are added and the directory goes
    // on without an error.
    if (!ReadLegacyPropertiesFromArchive(m_currentCase.m_iID, caseGroup.p())) return;
    for (int g = 0; g < caseGroup->GetNumGroups(); ++g)
    {
        const KRLegacyPropertyGroupAPI* pGroup = caseGroup->GetGroup(g);
        if (!pGroup) continue;
        for (const KRFxLegacyFeatureGroup& feature : s_aKRFxLegacyFeatureGroups)
        {
            // A group whose class type matches no row of the table passes through without effect.
            if (pGroup->GetClassType() != feature.iClassType) continue;
            for (int r = 0; r < feature.iNumResults; ++r)
            {
                const KRFxLegacyFeatureResult& result = feature.aResults[r];
                const KRPropertyValue* pValue = pGroup->GetPropertyByID(result.iPropertyID);
                // Only a result identifier names a result here.
                if (!pValue || pValue->GetPropertyType() != KR_PT_RESULT_ID) continue;
                if (result.bVector)
                    AddPrecomputeVectorResult(&pMetaData->GetVectors(), pValue->GetResultID());
                else
                    AddPrecomputeScalarResult(&pMetaData->GetScalars(), pValue->GetResultID());
            }
        }
    }
}

// Works in two passes: the first collects from the Results blocks which states each result names,
// the second walks the infos in array order and appends their IDs to the states' lists. Going
// result by result avoids searching every result for every state.
bool KRDataKRFxInterface::AssignPerStateResults(KRDatabaseMetaData* pMetaData, KRError* pError)
{
    ZVL_ASSERT_RETURN(pMetaData && m_pDatabase, false);
    KRDataStateInfoINPArray& aStates = pMetaData->GetStates();
    const int iNumStates = aStates.GetSize();
    if (iNumStates == 0) return true;

    // The kinds with per-state lists, in the order of the state's lists.
    static const KRFEMResultType s_aeKinds[] = {KRFEM_RESTYPE_SCALAR, KRFEM_RESTYPE_VECTOR, KRFEM_RESTYPE_DISPLACEMENT,
                                                KRFEM_RESTYPE_TENSOR};
    // Gives -1 for types without a per-state list, such as visibility and element results, whose
    // blocks are then skipped.
    const auto kindIndex = [](KRFEMResultType eType) {
        for (int k = 0; k < 4; ++k)
            if (s_aeKinds[k] == eType) return k;
        return -1;
    };
    // Per kind and result ID the state IDs its blocks name, and whether a
    // block serves every state (one entry of state -1).
    struct KRFxResultStates
    {
        // May hold repeated IDs, for example when several section blocks of one result name the
        // same state; the append step removes the repeats.
        std::vector<int> aiStateIDs;
        bool bEveryState = false;
    };
    std::unordered_map<int, KRFxResultStates> statesOf[4];
    // Counts results, not blocks: a result with three section blocks that each serve every state
    // counts once, because bEveryState is already set for the second and third.
    long long llEveryStateResults = 0;
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_RESULTS);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxResultBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_RESULTS, b));
        ZVL_ASSERT_MSG(pBlock, "pResultBlock");
        if (!pBlock) continue;
        const int k = kindIndex(pBlock->GetResultType());
        if (k < 0 || !pBlock->ReadBlock()) continue;
        // All section blocks of a result share this entry, so a state lists the result as soon as
        // one of its sections has values there.
        KRFxResultStates& states = statesOf[k][pBlock->GetResultID().iID];
        const int iNumEntries = pBlock->GetNumStates();
        // A single entry of state -1 holds the values of every state, as
        // the value getters read it.
        const KRFxResultState* pOnly = iNumEntries == 1 ? pBlock->GetState(0) : nullptr;
        // State -1 has this meaning only when it is the block's sole entry. In a block with
        // several entries it is treated like an ordinary state ID.
        if (pOnly && pOnly->iStateID == -1 && !states.bEveryState)
        {
            states.bEveryState = true;
            ++llEveryStateResults;
        }
        for (int e = 0; e < iNumEntries; ++e)
            if (const KRFxResultState* pEntry = pBlock->GetState(e)) states.aiStateIDs.push_back(pEntry->iStateID);
    }

    // Checked before the lists are built, so an excessive count fails without allocating them. The
    // limit is 16,777,216: with 1000 states, 16,777 such results give 16,777,000 entries and pass,
    // while 16,778 give 16,778,000 and fail. The product is computed in long long, so it does not
    // overflow int.
    if (llEveryStateResults * iNumStates > KRFX_MAX_EVERY_STATE_LIST_ENTRIES)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("%1 results with values for every state would list more than %2 results over the %3 "
                                "states (DB ID %4)")
                        .arg(static_cast<int>(llEveryStateResults))
                        .arg(static_cast<int>(KRFX_MAX_EVERY_STATE_LIST_ENTRIES))
                        .arg(iNumStates)
                        .arg(m_pDatabase->GetID()),
                    ZVL_CODE_LOCATION);
    }

    // State positions by state ID (the first state of an ID, as lookups by
    // ID answer; the directory's states have distinct IDs).
    std::unordered_map<int, int> stateByID;
    // Maps IDs to positions because the lists below are indexed by position in aStates, while the
    // blocks name states by ID.
    stateByID.reserve(static_cast<size_t>(iNumStates));
    for (int s = 0; s < iNumStates; ++s)
        if (const KRDataStateInfo* pState = aStates.GetAt(s)) stateByID.emplace(pState->GetID(), s);

    const KRDataResultInfoINPArray* apArrays[] = {&pMetaData->GetScalars(), &pMetaData->GetVectors(),
                                                  &pMetaData->GetDisplacements(), &pMetaData->GetTensors()};
    // One list per state, reused for all four kinds. Clearing a vector normally keeps its memory,
    // so later kinds need fewer allocations.
    std::vector<std::vector<int>> lists(static_cast<size_t>(iNumStates));
    for (int k = 0; k < 4; ++k)
    {
        for (std::vector<int>& list : lists) list.clear();
        std::unordered_set<int> visited;
        const KRDataResultInfoINPArray& aInfos = *apArrays[k];
        for (int i = 0; i < aInfos.GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = aInfos.GetAt(i);
            // Each ID is handled once per kind. The append step relies on this, since it compares
            // only with the last ID in a list: with infos 3, 5, 3 a second pass over 3 would find
            // 5 at the end and list 3 again.
            if (!pInfo || !visited.insert(pInfo->GetID()).second) continue;
            const int iID = pInfo->GetID();
            const auto it = statesOf[k].find(iID);
            // An info without Results blocks, such as a placeholder for a precomputed feature, is
            // listed by no state.
            if (it == statesOf[k].end()) continue;
            // Results go in array order, so a state that several entries
            // name gets the ID once, right after the previous result's.
            const auto append = [&lists, iID](int s) {
                // For result 4 with entries for states 10, 10 and 20 at positions 0 and 1, the
                // first entry puts 4 in list 0, the second finds 4 at the end and adds nothing,
                // and the third puts 4 in list 1.
                std::vector<int>& list = lists[static_cast<size_t>(s)];
                if (list.empty() || list.back() != iID) list.push_back(iID);
            };
            if (it->second.bEveryState)
            {
                for (int s = 0; s < iNumStates; ++s) append(s);
                // The collected state IDs need no look here, as every state already has the
                // result.
                continue;
            }
            for (int iStateID : it->second.aiStateIDs)
            {
                // An entry for a state that is not in the directory is ignored.
                const auto state = stateByID.find(iStateID);
                if (state != stateByID.end()) append(state->second);
            }
        }
        // States without results of this kind are given an empty list as well, so each state is
        // set once per kind.
        for (int s = 0; s < iNumStates; ++s)
        {
            KRDataStateInfo* pState = aStates.GetAt(s);
            if (!pState) continue;
            const std::vector<int>& list = lists[static_cast<size_t>(s)];
            KRIntArray aiIDs;
            if (!list.empty()) aiIDs.AddGrow(list.data(), static_cast<int>(list.size()));
            // The case numbers follow the order of s_aeKinds and of apArrays above; the three must
            // be changed together.
            switch (k)
            {
            case 0:
                pState->SetScalarResultIDs(&aiIDs);
                break;
            case 1:
                pState->SetVectorResultIDs(&aiIDs);
                break;
            case 2:
                pState->SetDisplacementResultIDs(&aiIDs);
                break;
            default:
                pState->SetTensorResultIDs(&aiIDs);
                break;
            }
        }
    }
    return true;
}

// Returns the block for an exact match of type, ID and section, or null. The first call builds the
// map and later calls reuse it until ForgetResultBlockLookups runs. A section is not replaced by
// -1 or the other way round, so asking for section 2 does not find a block stored without a
// section.
KRFxResultBlock* KRDataKRFxInterface::GetResultBlock(KRFEMResultType eType, KRResultID resultID)
{
    ZVL_ASSERT_RETURN(m_pDatabase, nullptr);
    if (!m_bResultBlocksIndexed)
    {
        // Set before the loop and regardless of what it finds, so a database without Results
        // blocks is not scanned again at each lookup.
        m_bResultBlocksIndexed = true;
        const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_RESULTS);
        for (int b = 0; b < iNumBlocks; ++b)
        {
            auto* pBlock = dynamic_cast<KRFxResultBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_RESULTS, b));
            ZVL_ASSERT_MSG(pBlock, "pBlock");
            if (!pBlock) continue;
            const KRResultID id = pBlock->GetResultID();
            // emplace leaves an existing key alone. If the blocks at index 2 and 5 share type, ID
            // and section, the one at index 2 is returned.
            m_resultBlocks.emplace(std::make_tuple(static_cast<int>(pBlock->GetResultType()), id.iID, id.iSectionID),
                                   pBlock);
        }
    }
    const auto it = m_resultBlocks.find(std::make_tuple(static_cast<int>(eType), resultID.iID, resultID.iSectionID));
    return it == m_resultBlocks.end() ? nullptr : it->second;
}

// Finds the ID of the block that a result's values for one part belong to: the node block for a
// nodal mapping, otherwise the block the part itself refers to. It returns -1 when the geometry,
// the state or the geometry index is not available.
int KRDataKRFxInterface::GetMapResultBlockID(int iPartID, int iGeometryIndex, KRFEMResultMappingType eMapping,
                                             int iStateID)
{
    ZVL_ASSERT_RETURN(m_pDatabase, -1);
    auto* pGeometry = dynamic_cast<KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!pGeometry || !pGeometry->ReadBlock()) return -1;
    const KRFxGeometryState* pState = pGeometry->GetStateByID(iStateID);
    if (!pState || iGeometryIndex < 0 || iGeometryIndex >= pState->GetGeometryCountPerState()) return -1;
    const int iNumParts = pState->GetPartCount(iGeometryIndex);
    if (iNumParts <= 0) return -1;

    // A result asks part after part of one geometry: the state keeps its
    // parts indexed by ID (first match).
    const int iPartIndex = pState->FindPartIndex(iGeometryIndex, iPartID);
    const KRFxGeometryPart part = iPartIndex >= 0 ? pState->GetPart(iGeometryIndex, iPartIndex) : KRFxGeometryPart();

    // For mappings other than nodal, the part's own block is the answer and its type does not
    // matter.
    if (eMapping != KRFEM_RESMAPPING_NODES) return part.blockID;
    if (part.blockType == KRFX_BLOCK_ELEMENTS)
    {
        auto* pElements = dynamic_cast<KRFxElementBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_ELEMENTS, part.blockID));
        // A part refers to its nodes only through its element or face set block, so that block has
        // to be found first and then asked for its node block ID.
        return pElements ? pElements->GetOrParseNodeBlockID() : -1;
    }
    ZVL_ASSERT_MSG(part.blockType == KRFX_BLOCK_INDEXED_FACE_SET, "geoPart.blockType == KRFX_INDEXEDFACESET");
    if (part.blockType != KRFX_BLOCK_INDEXED_FACE_SET) return -1;
    auto* pFaceSet =
        dynamic_cast<KRFxIndexedFaceSetBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_INDEXED_FACE_SET, part.blockID));
    return pFaceSet ? pFaceSet->GetOrParseNodeBlockID() : -1;
}

// Searches the item blocks in order and returns the first that matches type, item ID and the
// current case. An item with the same ID in another case is passed over, so the answer depends on
// m_currentCase.
KRFxPrecomputedItemBlock* KRDataKRFxInterface::GetPrecomputedItemBlock(KRFxPrecomputedType eType, int iItemID)
{
    ZVL_ASSERT_RETURN(m_pDatabase, nullptr);
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_ITEM);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock =
            dynamic_cast<KRFxPrecomputedItemBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_PRECOMPUTED_ITEM, b));
        ZVL_ASSERT_MSG(pBlock, "pBlock");
        if (!pBlock) continue;
        if (!pBlock->ReadBlock())
        {
            LogError(zvl::String("Unable to read precomputed item block (block ID %1) (DB ID %2)")
                         .arg(pBlock->GetID())
                         .arg(m_pDatabase->GetID()),
                     ZVL_CODE_LOCATION);
            // The search stops at an unreadable block, even if a later one would match. A null
            // result can therefore mean either a missing item or a failed read; only the failed
            // read is logged.
            return nullptr;
        }
        if (pBlock->GetItemType() == eType && pBlock->GetItemID() == iItemID &&
            pBlock->GetCaseID() == m_currentCase.m_iID)
            return pBlock;
    }
    return nullptr;
}
