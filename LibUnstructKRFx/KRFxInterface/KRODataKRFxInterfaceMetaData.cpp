// The directory of a KRFx case and the registry of the results derived on
// the fly from stored vectors, tensors and displacements.
//
// Everything comes from the blocks of the active database; no node, element
// or value data is loaded. Archive content is untrusted: the geometry counts
// of the GeometryInfo block, the Geometry block and the StateInfo block must
// agree before the geometry IDs are handed out, and every ID the directory
// lists must be one its lists accept.
//
// Registration of derived results is planned first, in 64 bits, and carried
// out only when every ID fits an int. The per-state result lists of the kinds
// it touches are held aside while it runs (KRFxStateResultLists), so that a
// derived result reaches the states that list its base through an index of
// the base kind's lists and each addition is an append; ordering by root is
// one stable partition over roots found through maps of the base lists.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Foundation/KROBaseTypes.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataResultSectionsOfResults.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <unordered_map>
#include <unordered_set>

// Sets the error code, logs the message under the caller's code location and returns false in
// every case, so a failing step can end with "return Fail(...)". Callers that return a pointer,
// such as ReadGeometryBlock, ignore the result and return null themselves.
bool KRDataKRFxInterface::Fail(KRError* pError, int iCode, const zvl::String& sMessage,
                               const zvl::CodeLocation& location) const
{
    KRError::SafeSetError(pError, static_cast<KRError::ErrorCode>(iCode));
    LogError(sMessage, location);
    return false;
}

// Fetches the Geometry block and reads it, or returns null with the error already set and logged,
// so callers just pass the failure on. The returned pointer belongs to the database and must not
// be deleted. The code for an unreadable block is a parameter because GetStateInfo reports it
// differently from the other callers; a block that is not there gives KR_ERR_MISSING_DATA for all
// of them.
KRFxGeometryBlock* KRDataKRFxInterface::ReadGeometryBlock(KRError* pError, int iReadFailureCode)
{
    ZVL_ASSERT_RETURN(m_pDatabase, nullptr);
    const int iDatabaseID = m_pDatabase->GetID();
    // dynamic_cast gives null both for an absent block and for a block of another class, so the
    // test below covers the two cases with one message.
    auto* pGeometry = dynamic_cast<KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!pGeometry)
    {
        Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("No geometry block found (DB ID %1)").arg(iDatabaseID),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    if (!pGeometry->ReadBlock())
    {
        Fail(pError, iReadFailureCode, zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID),
             ZVL_CODE_LOCATION);
        return nullptr;
    }
    return pGeometry;
}

// Fills the directory step by step and stops at the first step that fails, leaving in pMetaData
// whatever the earlier steps stored. The order matters: states and geometries must be listed
// before their counts can be compared, and the counts must agree before geometry IDs are handed
// out. The progress values mark off sixths of the run.
bool KRDataKRFxInterface::GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(pMetaData, false);
    KRProgress::SafeUpdate(pProgress, 0);
    // A case without a Geometry block is a success with nothing listed: the directory is not
    // touched and progress stays at 0.
    if (!HasGeometry()) return true;
    if (!GetSimulationInfo(pMetaData, pError)) return false;
    if (!GetGeometryAndModelInfo(&pMetaData->GetGeometries(), &pMetaData->GetModels(), pError)) return false;
    if (!GetStateInfo(&pMetaData->GetStates(), pError)) return false;
    // Must follow GetStateInfo, which reads the Geometry block; CheckGeometryCounts and
    // UpdateGeometryIDs fetch that block again without reading it.
    if (!CheckGeometryCounts(&pMetaData->GetGeometries(), &pMetaData->GetStates(), pError)) return false;
    UpdateGeometryIDs(&pMetaData->GetGeometries(), &pMetaData->GetStates());
    KRProgress::SafeUpdate(pProgress, 16);
    if (!GetResultInfo(pMetaData, pError)) return false;
    KRProgress::SafeUpdate(pProgress, 33);
    if (!GetTransformationInfo(&pMetaData->GetTransformations(), pError)) return false;
    KRProgress::SafeUpdate(pProgress, 50);
    if (!GetResultSectionInfo(&pMetaData->GetResultSections(), &pMetaData->GetScalars(), &pMetaData->GetVectors()))
        return false;
    KRProgress::SafeUpdate(pProgress, 66);
    if (!GetSetInfo(&pMetaData->GetSets(), pError)) return false;
    KRProgress::SafeUpdate(pProgress, 83);
    pMetaData->SetFeatureExtractionMode(HasPreComputedFeatures() ? KR_FEATURES_PRECOMPUTED : KR_FEATURES_COMPUTED);

    const KRDataFEMGeometryInfoINPArray& aGeometries = pMetaData->GetGeometries();
    // The table is rebuilt from scratch on each run that gets this far. It is indexed by position
    // in the geometry list, and a null entry keeps an empty part list so that later positions do
    // not shift.
    m_geometryArrPartIdArr.assign(static_cast<size_t>(aGeometries.GetSize()), std::vector<int>());
    for (int g = 0; g < aGeometries.GetSize(); ++g)
    {
        const KRDataFEMGeometryInfo* pInfo = aGeometries.GetAt(g);
        if (!pInfo) continue;
        KRIntArray aiPartIDs;
        pInfo->GetAllPartIDs(&aiPartIDs);
        m_geometryArrPartIdArr[static_cast<size_t>(g)].assign(aiPartIDs.GetDataPtr(),
                                                               aiPartIDs.GetDataPtr() + aiPartIDs.GetNumItems());
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

// Tests for presence alone. A block of an unexpected class passes here and is refused later by the
// cast in ReadGeometryBlock.
bool KRDataKRFxInterface::HasGeometry() const
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    return m_pDatabase->GetGeometryBlock() != nullptr;
}

// Copies the descriptive fields of the active database. It reads no block and sets no error; the
// sole failure is a null database or null target.
bool KRDataKRFxInterface::GetSimulationInfo(KRDatabaseMetaData* pMetaData, KRError* /*pError*/)
{
    ZVL_ASSERT_MSG(m_pDatabase && pMetaData, "m_pDatabase && pMetaData");
    if (!m_pDatabase || !pMetaData) return false;
    KRDataFEMSimulationInfo& simulation = pMetaData->GetSimulationInfo();
    simulation.SetType(m_pDatabase->GetSimulationType());
    simulation.SetSolutionType(m_pDatabase->GetSolutionType());
    simulation.SetTitle(m_pDatabase->GetName());
    simulation.SetSourceFilename(m_pDatabase->GetSourceName());
    // The access object is optional in this method: without one the file name is an empty string,
    // whereas GetGeometryAndModelInfo refuses to run without it.
    simulation.SetFilename(m_pAccess ? m_pAccess->GetFilename() : KRString());
    simulation.SetDescription(m_pDatabase->GetDescription());
    return true;
}

// Lists the geometries and their models, first from the GeometryInfo block and, when that yields
// nothing usable, from the Geometry block itself. pModelInfos may be null when the caller wants no
// models; pGeoInfos may not.
bool KRDataKRFxInterface::GetGeometryAndModelInfo(KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                                  KRDataFEMModelInfoINPArray* pModelInfos, KRError* pError)
{
    ZVL_ASSERT_MSG(pGeoInfos && m_pAccess, "pGeoInfos && m_pAccess");
    if (!pGeoInfos || !m_pAccess || !m_pDatabase) return false;
    if (GetGeometryInfoFromGeometryInfoBlock(pGeoInfos, pModelInfos, pError)) return true;

    if (pModelInfos)
    {
        // The second route knows no separate models, so one unnamed model with ID 0 stands for the
        // whole case. The GeometryInfo route adds one model per geometry instead.
        KRDataFEMModelInfo* pModel = new KRDataFEMModelInfo;
        pModel->SetID(0);
        pModel->SetName(KRString(L""));
        pModel->SetReadFromInterface(true);
        pModelInfos->Add(pModel);
    }
    KRFxGeometryBlock* pGeometry = ReadGeometryBlock(pError, KRError::KR_ERR_READ_FAILED);
    if (!pGeometry) return false;
    // A Geometry block that stores its own geometry count per state depends on the GeometryInfo
    // block to describe those geometries, so the legacy listing is used just for blocks without
    // such a count.
    if (pGeometry->HasGeometryCountPerState())
        return Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("No GeometryInfoBlock found."), ZVL_CODE_LOCATION);
    // GetGeometryInfoFromGeometryInfoBlock appends without clearing, so the list is emptied here
    // before the legacy listing fills it.
    pGeoInfos->RemoveAll();
    return pGeometry->GetLegacyGeometryInfo(pGeoInfos, pError);
}

// Turns each geometry of the GeometryInfo block into a geometry info with its parts, plus a model
// when pModelInfos is given. It works in two passes, first checking and then adding, so that a
// refused block leaves both lists as they were. That matters because GetGeometryAndModelInfo goes
// on to add its own model 0 after a false result, and would otherwise add it to a half-filled
// list.
bool KRDataKRFxInterface::GetGeometryInfoFromGeometryInfoBlock(KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                                               KRDataFEMModelInfoINPArray* pModelInfos,
                                                               KRError* pError)
{
    ZVL_ASSERT_MSG(pGeoInfos, "pGeoInfos");
    if (!pGeoInfos || !m_pDatabase) return false;
    // No block of this class is an ordinary outcome for the caller's second route, so false is
    // returned without setting an error.
    auto* pBlock = dynamic_cast<KRFxGeometryInfoBlock*>(m_pDatabase->GetGeometryInfoBlock());
    if (!pBlock) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    if (!pBlock->ReadBlock())
    {
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
    }
    // A count of 0 appends nothing; the geometry count check of the run
    // refuses it with its own message.
    const int iCount = pBlock->GetGeometryCountPerState();
    // Checking pass: nothing is allocated or added until the part IDs of all geometries have been
    // looked at.
    for (int g = 0; g < iCount; ++g)
    {
        const KRFxGeometryInfo geometry = pBlock->GetGeometryInfo(g);
        // The part list keys its parts by ID and has no place for a part
        // without one.
        for (int p = 0; p < geometry.GetNumPartInfos(); ++p)
        {
            const int iPartID = geometry.GetPartInfo(p).GetID();
            if (iPartID < 0)
            {
                return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                            zvl::String("Geometry info block (block ID %1) gives geometry %2 a part with the invalid "
                                        "part ID %3 (DB ID %4)")
                                .arg(pBlock->GetID())
                                .arg(g)
                                .arg(iPartID)
                                .arg(iDatabaseID),
                            ZVL_CODE_LOCATION);
            }
        }
    }
    for (int g = 0; g < iCount; ++g)
    {
        const KRFxGeometryInfo geometry = pBlock->GetGeometryInfo(g);
        KRDataFEMGeometryInfo* pInfo = new KRDataFEMGeometryInfo;
        // The geometry ID is the position in the block at first; UpdateGeometryIDs works on the
        // IDs later, once the states are known. The models keep the position as their ID.
        pInfo->SetGeometryID(g);
        for (int p = 0; p < geometry.GetNumPartInfos(); ++p)
        {
            const KRFxPartInfo part = geometry.GetPartInfo(p);
            KRDataFEMPartInfo* pPart = new KRDataFEMPartInfo;
            pPart->SetID(part.GetID());
            pPart->SetParentID(part.GetParentID());
            pPart->SetName(part.GetName());
            pPart->SetBoundaryCondition(part.GetBoundaryConditionFlag());
            pInfo->GetParts().Add(pPart);
        }
        // The list takes over the allocated info together with its parts; nothing here deletes
        // them.
        pGeoInfos->Add(pInfo);
        if (pModelInfos)
        {
            KRDataFEMModelInfo* pModel = new KRDataFEMModelInfo;
            pModel->SetID(g);
            pModel->SetName(KRString(L""));
            pModel->SetReadFromInterface(true);
            pModelInfos->Add(pModel);
        }
    }
    return true;
}

// Lists the states after checking them against the Geometry block. If a block is absent or
// unreadable, the caller's list is left alone; once both are read the list is cleared, so a later
// failure leaves it empty. Checks run over all states before the first one is added.
bool KRDataKRFxInterface::GetStateInfo(KRDataStateInfoINPArray* pStateInfo, KRError* pError)
{
    ZVL_ASSERT_MSG(pStateInfo, "pStateInfo");
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (!pStateInfo) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    auto* pStates = dynamic_cast<KRFxStateInfoBlock*>(m_pDatabase->GetStateInfoBlock());
    if (!pStates)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("No state info block found (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
    }
    if (!pStates->ReadBlock())
    {
        return Fail(pError, KRError::KR_ERR_READ_FAILED,
                    zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
    }
    // A Geometry block that cannot be read counts as missing content here.
    const KRFxGeometryBlock* pGeometry = ReadGeometryBlock(pError, KRError::KR_ERR_MISSING_DATA);
    if (!pGeometry) return false;
    pStateInfo->RemoveAll();

    const int iNumStates = pStates->GetNumStates();
    if (iNumStates == 0)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("State info block defines no states, at least one state definition is required. "
                                "(DB ID %1)")
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    // One geometry state serves every state; otherwise each state needs its
    // own. A Geometry block without states serves none (the geometry IDs are
    // handed out per geometry state).
    const int iNumGeometryStates = pGeometry->GetNumStates();
    // For a file of 5 states, 1 or 5 geometry states are accepted, while 0, 2 or 6 are refused.
    if (iNumGeometryStates != 1 && iNumGeometryStates != iNumStates)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("State info block defines %1 states, and the geometry block %2 states.\nIf the "
                                "geometry changes per state, it has to be defined for every state. (DB ID %3)")
                        .arg(iNumStates)
                        .arg(iNumGeometryStates)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    // The state list has no place for a state without an ID, and a second
    // state of one ID could never be asked for (lookups answer the first).
    std::unordered_set<int> stateIDs;
    stateIDs.reserve(static_cast<size_t>(iNumStates));
    for (int s = 0; s < iNumStates; ++s)
    {
        const KRFxStateInfo* pFileInfo = pStates->GetStateInfo(s);
        // A null entry is skipped here without an assert because the adding loop below reports it;
        // the resulting list can therefore be shorter than iNumStates.
        if (!pFileInfo) continue;
        if (pFileInfo->id < 0)
        {
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("State info block defines a state with the invalid state ID %1 (DB ID %2)")
                            .arg(pFileInfo->id)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        // insert() returns false in .second when the ID is already in the set, which makes this
        // one call both the lookup and the entry. With state IDs 1, 2, 1 the third state fails.
        if (!stateIDs.insert(pFileInfo->id).second)
        {
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("State info block defines the state ID %1 more than once (DB ID %2)")
                            .arg(pFileInfo->id)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
    }
    for (int s = 0; s < iNumStates; ++s)
    {
        const KRFxStateInfo* pFileInfo = pStates->GetStateInfo(s);
        ZVL_ASSERT_MSG(pFileInfo, "pFileInfo");
        if (!pFileInfo) continue;
        KRDataStateInfo* pInfo = new KRDataStateInfo;
        pInfo->SetID(pFileInfo->id);
        pInfo->SetName(pFileInfo->name);
        // The file's marker for an undefined reference value is replaced by DBL_MAX, so readers of
        // the directory test for DBL_MAX and not for the file's marker.
        pInfo->SetReferenceValue(KRIsUndefined(pFileInfo->refValue) ? DBL_MAX
                                                                     : static_cast<double>(pFileInfo->refValue));
        pInfo->SetReferenceType(pFileInfo->refType);
        pInfo->SetGroup(pFileInfo->group);
        pInfo->SetParentID(pFileInfo->parentID);
        pStateInfo->Add(pInfo);
    }
    return true;
}

// Makes sure that the geometry infos, the Geometry block and the states fit together before
// UpdateGeometryIDs relies on them. It reads nothing itself, so the Geometry block must have been
// read before, as GetStateInfo does.
bool KRDataKRFxInterface::CheckGeometryCounts(const KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                              const KRDataStateInfoINPArray* pStateInfos, KRError* pError)
{
    ZVL_ASSERT_MSG(pGeoInfos && pStateInfos, "pGeoInfos && pStateInfos");
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (!pGeoInfos || !pStateInfos) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    const auto* pGeometry = dynamic_cast<const KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!pGeometry)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("No geometry block found (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
    }
    const int iNumInfos = pGeoInfos->GetSize();
    const int iBlockCount = pGeometry->GetGeometryCountPerState();
    // Tested before the comparison with the Geometry block, since 0 infos against a block count of
    // 0 would agree and pass.
    if (iNumInfos == 0)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Geometry info block defines no geometries, at least one geometry definition is "
                                "required. (DB ID %1)")
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    if (iNumInfos != iBlockCount)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Geometry info block defines %1 geometries per state, and the geometry block %2 "
                                "geometries per state.\nEvery geometry of a state needs its geometry info. (DB ID %3)")
                        .arg(iNumInfos)
                        .arg(iBlockCount)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    // Every state info gets one geometry ID per geometry index: the table is
    // bounded as the Geometry block bounds its own geometries.
    const long long llGeometries = static_cast<long long>(pStateInfos->GetSize()) * iNumInfos;
    // The product is formed in 64 bits because two int counts can overflow: 100000 states of 50000
    // geometries give 5000000000, well above INT_MAX. It uses the number of listed states and not
    // of geometry states, so a single geometry state shared by many states still counts once per
    // state. A product equal to the limit is accepted.
    if (llGeometries > KRFxGeometryBlock::kMaxGeometries)
    {
        return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                    zvl::String("State info block defines %1 states of %2 geometries, more than %3 geometries. "
                                "(DB ID %4)")
                        .arg(pStateInfos->GetSize())
                        .arg(iNumInfos)
                        .arg(KRFxGeometryBlock::kMaxGeometries)
                        .arg(iDatabaseID),
                    ZVL_CODE_LOCATION);
    }
    return true;
}

// Hands the assignment of geometry IDs to the Geometry block, giving it both lists to work on. It
// has no way to report an error, which is why CheckGeometryCounts has to succeed first.
void KRDataKRFxInterface::UpdateGeometryIDs(KRDataFEMGeometryInfoINPArray* pGeoInfos,
                                            KRDataStateInfoINPArray* pStateInfos)
{
    ZVL_ASSERT_MSG(pGeoInfos && pStateInfos, "pGeoInfos && pStateInfos");
    ZVL_ASSERT_RETURN(m_pDatabase, );
    if (!pGeoInfos || !pStateInfos) return;
    auto* pGeometry = dynamic_cast<KRFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    ZVL_ASSERT_MSG(pGeometry, "pGeoBlock");
    if (!pGeometry) return;
    pGeometry->UpdateGeometryIDsBasedOnStateInfo(pGeoInfos, pStateInfos);
}

// Gives one info per transformation result block and demands a non-negative result ID that no
// earlier block has used. The list is cleared at the start and filled while checking, so after a
// failure it holds the blocks accepted so far and the caller has to go by the return value.
bool KRDataKRFxInterface::GetTransformationInfo(KRDataTransformationInfoINPArray* pTransformations, KRError* pError)
{
    ZVL_ASSERT_MSG(pTransformations && m_pAccess, "pTransformations && m_pAccess");
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (!pTransformations) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    pTransformations->RemoveAll();
    // The IDs accepted so far; this makes the uniqueness test one lookup per block instead of a
    // search through the list.
    std::unordered_set<int> listed;
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_TRANSFORMATION_RESULTS);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxTransformationResultsBlock*>(
            m_pDatabase->GetBlockByIndex(KRFX_BLOCK_TRANSFORMATION_RESULTS, b));
        ZVL_ASSERT_MSG(pBlock, "pTransformationBlock");
        if (!pBlock) continue;
        if (!pBlock->ReadBlock())
        {
            return Fail(pError, KRError::KR_ERR_READ_FAILED,
                        zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        }
        const int iResultID = pBlock->GetResultID();
        if (iResultID < 0)
        {
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Transformation result block (block ID %1) uses invalid result ID %2 (DB ID %3)")
                            .arg(pBlock->GetID())
                            .arg(iResultID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        if (!listed.insert(iResultID).second)
        {
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Transformation result block (block ID %1) uses non unique result ID %2 (DB ID "
                                    "%3)")
                            .arg(pBlock->GetID())
                            .arg(iResultID)
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        KRDataTransformationInfo* pInfo = new KRDataTransformationInfo;
        pInfo->SetID(iResultID);
        pInfo->SetName(pBlock->GetName());
        pInfo->SetLoadDefault(true);
        pTransformations->Add(pInfo);
    }
    return true;
}

// Reports success in every case, so GetMetaData never stops at this step.
bool KRDataKRFxInterface::GetResultSectionInfo(KRDataResultSectionInfoINPArray* pSections,
                                               KRDataResultInfoINPArray* pScalars, KRDataResultInfoINPArray* pVectors)
{
    KRAddSectionsOfResults(pSections, pScalars, pVectors);
    return true;
}

// Lists the sets with one info per set block. The infos are added while the blocks are checked, so
// a failure can leave the earlier sets in the list.
bool KRDataKRFxInterface::GetSetInfo(KRDataSetInfoINPArray* pSetInfo, KRError* pError)
{
    ZVL_ASSERT_MSG(pSetInfo, "pSetInfo");
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (!pSetInfo) return false;
    const int iDatabaseID = m_pDatabase->GetID();
    // Just the success of the read counts here; the block itself is not used. It comes before
    // RemoveAll, so a failed read leaves the caller's set list as it was.
    if (!ReadGeometryBlock(pError, KRError::KR_ERR_READ_FAILED)) return false;
    pSetInfo->RemoveAll();
    const int iNumBlocks = m_pDatabase->GetNumBlocks(KRFX_BLOCK_SET);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFxSetBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_SET, b));
        ZVL_ASSERT_MSG(pBlock, "pBlock");
        if (!pBlock) continue;
        // The infos need no more than ID, name and item type, so ReadMetaData is called in place
        // of the full ReadBlock used for the other blocks.
        if (!pBlock->ReadMetaData())
        {
            return Fail(pError, KRError::KR_ERR_READ_FAILED,
                        zvl::String("Error reading block (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        }
        // The set list has no place for a set without an ID.
        if (pBlock->GetSetID() < 0)
        {
            return Fail(pError, KRError::KR_ERR_MISSING_DATA,
                        zvl::String("Set block (block ID %1) uses invalid set ID %2 (DB ID %3)")
                            .arg(pBlock->GetID())
                            .arg(pBlock->GetSetID())
                            .arg(iDatabaseID),
                        ZVL_CODE_LOCATION);
        }
        KRDataSetInfo* pInfo = new KRDataSetInfo;
        pInfo->SetID(pBlock->GetSetID());
        pInfo->SetName(pBlock->GetName());
        pInfo->SetItemType(pBlock->GetItemType());
        pSetInfo->Add(pInfo);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Derived results

// The per-state result lists a registration reads and writes, held aside for
// one registration run. Base kinds (vector, displacement, tensor) are indexed
// by result ID on first use: the states (positions, ascending) that list a
// result, and those without a list of the kind (where every result of the
// kind exists). Target kinds (scalar, vector) are copied on first use and
// appended to; a new ID is looked for in a state's list only when the list
// may hold it (not above the largest ID listed at the start, or registered
// before in the run). Store() writes the changed lists back.
class KRFxStateResultLists
{
public:
    // Keeps plain pointers to the states, which must outlive this object. Null entries are left
    // out, so the state positions used throughout the class count the non-null states and can
    // differ from positions in the original list. A null list gives an object without states, on
    // which the other methods still work. No result list is loaded yet.
    explicit KRFxStateResultLists(KRDataStateInfoINPArray* pStates)
    {
        const int iNumStates = pStates ? pStates->GetSize() : 0;
        m_states.reserve(static_cast<size_t>(iNumStates));
        for (int s = 0; s < iNumStates; ++s)
        {
            KRDataStateInfo* pState = pStates->GetAt(s);
            ZVL_ASSERT_MSG(pState, "pStateInfo");
            if (pState) m_states.push_back(pState);
        }
    }

    // The states in which a derived result of a base of that kind and ID
    // exists.
    std::vector<int> StatesOfBase(KRFEMResultType eBaseType, int iBaseID)
    {
        // Kinds without an index, scalar among them, do not restrict the states, so all positions
        // are returned for them.
        const int iKind = BaseKind(eBaseType);
        if (iKind < 0)
        {
            std::vector<int> all(m_states.size());
            for (size_t s = 0; s < all.size(); ++s) all[s] = static_cast<int>(s);
            return all;
        }
        BaseIndex& index = IndexOf(iKind);
        const auto it = index.statesOf.find(iBaseID);
        // No state lists the ID, so what remains are the states without a list of this kind, where
        // every result of the kind is taken to exist.
        if (it == index.statesOf.end()) return index.statesWithoutList;
        // A state either has a list or has none, so the two inputs share no position and both are
        // ascending; merging gives an ascending result without repeats. With {0, 3} listing the
        // base and {1, 4} without a list the result is {0, 1, 3, 4}; state 2 has a list that lacks
        // the base and is left out. The result is a copy, so callers can go on to call Add, which
        // may change the index, while they loop over it.
        std::vector<int> states;
        states.reserve(it->second.size() + index.statesWithoutList.size());
        std::merge(it->second.begin(), it->second.end(), index.statesWithoutList.begin(),
                   index.statesWithoutList.end(), std::back_inserter(states));
        return states;
    }

    // Appends the ID to the state's list of the kind (scalar or vector)
    // when the state has that list and it does not hold the ID yet.
    void Add(int iState, KRFEMResultType eType, int iID)
    {
        // Target numbers are not base kind numbers: a vector is 1 here but 0 in BaseKind. Other
        // result types are never targets and are ignored.
        const int iTarget = eType == KRFEM_RESTYPE_SCALAR ? 0 : eType == KRFEM_RESTYPE_VECTOR ? 1 : -1;
        if (iTarget < 0) return;
        TargetLists& lists = ListsOf(iTarget);
        const size_t s = static_cast<size_t>(iState);
        // A state without a list of the kind already counts as having every result of it. Creating
        // a list with just the new ID would hide all the others.
        if (!lists.abPresent[s]) return;
        std::vector<int>& aiIDs = lists.ids[s];
        // Searching is skipped for IDs that cannot be present. If the largest listed ID at load
        // time was 40, ID 42 is appended directly on its first registration; ID 37, or 42 once it
        // has been registered, is searched for first. Both conditions are needed, since
        // iLargestListed does not rise with the additions.
        if ((iID <= lists.iLargestListed || lists.registered.count(iID)) &&
            std::find(aiIDs.begin(), aiIDs.end(), iID) != aiIDs.end())
            return;
        aiIDs.push_back(iID);
        // Marks the state for Store(); until then the state itself still shows its old list.
        lists.abChanged[s] = true;
        // A vector list is also a base list.
        if (iTarget == 1 && m_baseIndex[0].bBuilt) m_baseIndex[0].statesOf[iID].push_back(iState);
    }

    // Records an ID after its registration, so that a second registration of the same ID makes Add
    // search the lists again. It is called after the states have received the ID: within one
    // registration each state comes up once and needs no search.
    void MarkRegistered(KRFEMResultType eType, int iID)
    {
        const int iTarget = eType == KRFEM_RESTYPE_SCALAR ? 0 : eType == KRFEM_RESTYPE_VECTOR ? 1 : -1;
        if (iTarget >= 0) ListsOf(iTarget).registered.insert(iID);
    }

    // Whether the list already holds an info with the ID (first use builds
    // the list's ID set).
    bool HasID(KRDataResultInfoINPArray* pInfos, int iID)
    {
        // The query also enters the ID, so a second call with the same list and ID answers true.
        // Call it before adding the info to the list: on first use the set is built from the
        // list's contents, and an info added beforehand would make its own ID look taken.
        auto it = m_infoIDs.find(pInfos);
        if (it == m_infoIDs.end())
        {
            it = m_infoIDs.emplace(pInfos, std::unordered_set<int>()).first;
            for (int i = 0; i < pInfos->GetSize(); ++i)
                if (const KRDataResultInfo* pInfo = pInfos->GetAt(i)) it->second.insert(pInfo->GetID());
        }
        // insert() reports true for a new ID, hence the negation: new gives false, already held
        // gives true.
        return !it->second.insert(iID).second;
    }

    // Has to be called at the end of a run, as the destructor does not do it and additions not
    // stored are lost. Just the lists that gained an ID are written; states whose lists did not
    // change are not touched.
    void Store()
    {
        for (int iTarget = 0; iTarget < 2; ++iTarget)
        {
            TargetLists& lists = m_targets[iTarget];
            if (!lists.bLoaded) continue;
            for (size_t s = 0; s < m_states.size(); ++s)
            {
                if (!lists.abChanged[s]) continue;
                KRIntArray aiIDs;
                if (!lists.ids[s].empty()) aiIDs.AddGrow(lists.ids[s].data(), static_cast<int>(lists.ids[s].size()));
                if (iTarget == 0)
                    m_states[s]->SetScalarResultIDs(&aiIDs);
                else
                    m_states[s]->SetVectorResultIDs(&aiIDs);
                // Clearing the mark lets Store() be called again later without writing the same
                // lists twice.
                lists.abChanged[s] = false;
            }
        }
    }

private:
    struct BaseIndex
    {
        bool bBuilt = false;
        // Result ID to the positions of the states that list it. The positions must stay
        // ascending, because StatesOfBase merges them and AddIndexed compares with the last one
        // alone.
        std::unordered_map<int, std::vector<int>> statesOf;
        // Ascending positions of the states that return no list for this kind. An existing but
        // empty list does not count: such a state has none of the results.
        std::vector<int> statesWithoutList;
    };
    struct TargetLists
    {
        bool bLoaded = false;
        // One copy per state, by position. For a state without a list the copy is empty, and
        // abPresent tells this case from a list that is present but empty.
        std::vector<std::vector<int>> ids;
        std::vector<char> abPresent;
        std::vector<char> abChanged;
        // Largest ID over all states when the lists were loaded. INT_MIN stands for no listed ID,
        // which lets any ordinary new ID skip the search.
        int iLargestListed = INT_MIN;
        std::unordered_set<int> registered;
    };

    // Maps a result type to its place in m_baseIndex. StateList uses the same numbers, so a new
    // kind has to be added in both and the array enlarged.
    static int BaseKind(KRFEMResultType eType)
    {
        switch (eType)
        {
        case KRFEM_RESTYPE_VECTOR:
            return 0;
        case KRFEM_RESTYPE_DISPLACEMENT:
            return 1;
        case KRFEM_RESTYPE_TENSOR:
            return 2;
        default:
            return -1;
        }
    }

    // The state's list of a kind: the held-aside copy of a loaded target
    // kind, else the state's own.
    const KRIntArray* StateList(size_t s, int iKind) const
    {
        const KRDataStateInfo* pState = m_states[s];
        switch (iKind)
        {
        case 0:
            return pState->GetVectorResultIDs();
        case 1:
            return pState->GetDisplacementResultIDs();
        default:
            return pState->GetTensorResultIDs();
        }
    }

    // Builds the index of a kind in one pass over all states on first use and returns the same
    // index afterwards. Later vector additions do not cause a rebuild; Add enters them directly.
    BaseIndex& IndexOf(int iKind)
    {
        BaseIndex& index = m_baseIndex[iKind];
        if (index.bBuilt) return index;
        index.bBuilt = true;
        // Once the vector lists are held aside, the copies may contain IDs that the states will
        // not show before Store(). Building from the states then would miss vectors registered
        // earlier in the same run.
        const bool bHeldVectors = iKind == 0 && m_targets[1].bLoaded;
        for (size_t s = 0; s < m_states.size(); ++s)
        {
            const int iState = static_cast<int>(s);
            if (bHeldVectors)
            {
                if (!m_targets[1].abPresent[s])
                {
                    index.statesWithoutList.push_back(iState);
                    continue;
                }
                for (int iID : m_targets[1].ids[s]) AddIndexed(&index, iID, iState);
                continue;
            }
            const KRIntArray* paiIDs = StateList(s, iKind);
            if (!paiIDs)
            {
                index.statesWithoutList.push_back(iState);
                continue;
            }
            for (int i = 0; i < paiIDs->GetNumItems(); ++i) AddIndexed(&index, (*paiIDs)[i], iState);
        }
        return index;
    }

    // A state that lists an ID twice is indexed once.
    static void AddIndexed(BaseIndex* pIndex, int iID, int iState)
    {
        // States are visited in ascending order, so a repeat within one state can only be the last
        // entry. A state 2 that lists 7, 7, 9 gives {2} for ID 7 and {2} for ID 9.
        std::vector<int>& states = pIndex->statesOf[iID];
        if (states.empty() || states.back() != iState) states.push_back(iState);
    }

    // Copies the lists of a target kind from the states on first use. From then on the copies are
    // the valid ones, and changes made directly to a state's list would be overwritten by Store()
    // if that state is marked as changed.
    TargetLists& ListsOf(int iTarget)
    {
        TargetLists& lists = m_targets[iTarget];
        if (lists.bLoaded) return lists;
        lists.bLoaded = true;
        lists.ids.resize(m_states.size());
        lists.abPresent.assign(m_states.size(), 0);
        lists.abChanged.assign(m_states.size(), 0);
        for (size_t s = 0; s < m_states.size(); ++s)
        {
            const KRIntArray* paiIDs =
                iTarget == 0 ? m_states[s]->GetScalarResultIDs() : m_states[s]->GetVectorResultIDs();
            // abPresent stays 0 for this state, which makes Add pass it over.
            if (!paiIDs) continue;
            lists.abPresent[s] = 1;
            lists.ids[s].assign(paiIDs->GetDataPtr(), paiIDs->GetDataPtr() + paiIDs->GetNumItems());
            for (int iID : lists.ids[s]) lists.iLargestListed = std::max(lists.iLargestListed, iID);
        }
        return lists;
    }

    // Not owned. A position in this vector is the state number used by both indexes, the target
    // lists and the callers of StatesOfBase and Add.
    std::vector<KRDataStateInfo*> m_states;
    // By BaseKind: 0 vector, 1 displacement, 2 tensor.
    BaseIndex m_baseIndex[3];
    // 0 scalar, 1 vector, as chosen in Add and MarkRegistered.
    TargetLists m_targets[2];
    // Keyed by the address of the info list, so a list must stay in place for the life of this
    // object and should gain infos only after a HasID call for each new ID.
    std::unordered_map<const KRDataResultInfoINPArray*, std::unordered_set<int>> m_infoIDs;
};

namespace {

// The vector, displacement and tensor infos of a directory by ID (first in
// list order), for walking base links without searching the lists.
class KRFxResultRootLookup
{
public:
    // Takes a snapshot of the three lists. Infos added afterwards are not found, and the infos
    // must live as long as the lookup, which holds plain pointers to them. Scalars are not indexed
    // because a link to a scalar base is not followed.
    explicit KRFxResultRootLookup(const KRDatabaseMetaData& metaData)
    {
        Index(metaData.GetVectors(), &m_vectors);
        Index(metaData.GetDisplacements(), &m_displacements);
        Index(metaData.GetTensors(), &m_tensors);
    }

    // The info without a base the links lead to; null when a link names a
    // kind without a list here or an ID without an info, or when the walk
    // takes more steps than there are infos (it runs in a circle).
    const KRDataResultInfo* Root(const KRDataResultInfo* pInfo) const
    {
        // For a scalar derived from a principal direction vector that itself comes from a tensor,
        // the walk goes scalar, vector, tensor and returns the tensor. An info without a base is
        // its own root.
        const KRDataResultInfo* pCurrent = pInfo;
        for (size_t nSteps = 0; pCurrent && pCurrent->GetBaseResultID() >= 0; ++nSteps)
        {
            // A walk without a circle visits each indexed info at most once, so it needs no more
            // than m_nInfos steps. Without this limit, two infos that name each other as base
            // would loop forever.
            if (nSteps >= m_nInfos) return nullptr;
            pCurrent = Find(pCurrent->GetBaseResultType(), pCurrent->GetBaseResultID());
        }
        return pCurrent;
    }

private:
    typedef std::unordered_map<int, const KRDataResultInfo*> InfoByID;

    void Index(const KRDataResultInfoINPArray& aInfos, InfoByID* pByID)
    {
        pByID->reserve(static_cast<size_t>(aInfos.GetSize()));
        for (int i = 0; i < aInfos.GetSize(); ++i)
        {
            if (const KRDataResultInfo* pInfo = aInfos.GetAt(i))
            {
                // emplace keeps the existing entry when an ID occurs twice, so the first info in
                // list order wins.
                pByID->emplace(pInfo->GetID(), pInfo);
                ++m_nInfos;
            }
        }
    }

    const KRDataResultInfo* Find(KRFEMResultType eType, int iID) const
    {
        const InfoByID* pByID = eType == KRFEM_RESTYPE_VECTOR         ? &m_vectors
                                : eType == KRFEM_RESTYPE_DISPLACEMENT ? &m_displacements
                                : eType == KRFEM_RESTYPE_TENSOR       ? &m_tensors
                                                                      : nullptr;
        if (!pByID) return nullptr;
        const auto it = pByID->find(iID);
        return it == pByID->end() ? nullptr : it->second;
    }

    InfoByID m_vectors;
    InfoByID m_displacements;
    InfoByID m_tensors;
    // Counts all non-null infos, repeated IDs included. The count can therefore exceed the number
    // of map entries, which just makes the step limit in Root a little larger.
    size_t m_nInfos = 0;
};

// One more than the largest ID of the list, in 64 bits; 0 for an empty list.
long long KRFxNextResultInfoID(const KRDataResultInfoINPArray& aInfos)
{
    // Starting at -1 makes the result 0 for an empty list and for one holding nothing but negative
    // IDs. In 64 bits, a largest ID of INT_MAX still gives a correct successor instead of
    // overflowing.
    long long llLargest = -1;
    for (int i = 0; i < aInfos.GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = aInfos.GetAt(i);
        ZVL_ASSERT_MSG(pInfo, "pInfo");
        if (pInfo) llLargest = std::max(llLargest, static_cast<long long>(pInfo->GetID()));
    }
    return llLargest + 1;
}

// One registration of the plan.
struct KRFxPlannedDerivedResult
{
    // Points to the info object and not to a slot of its list, so the list may grow while the plan
    // is carried out.
    KRDataResultInfo* pBase;
    KRFEMResultType eType;
    KRFEMResultDeriveOperation eOperation;
    // Kept in 64 bits until the whole plan is known to fit; it is narrowed to int only when the
    // result is registered.
    long long llID;
};

} // namespace

// Gives the ID after the largest one in the list, or -1 when the largest is INT_MAX and no int is
// left. Callers must test for -1 before using the result as an ID; a null list gives 0.
int KRDataKRFxInterface::GetNextResultInfoID(KRDataResultInfoINPArray* pInfos)
{
    ZVL_ASSERT_RETURN(pInfos, 0);
    const long long llNext = KRFxNextResultInfoID(*pInfos);
    return llNext > INT_MAX ? -1 : static_cast<int>(llNext);
}

// Plans the derived results of all vectors, tensors and displacements, registers them if all IDs
// fit, and then orders the scalar and vector lists by root. Since planning ends before the first
// registration, the loops see just the vectors listed at the start: principal direction and
// displacement vectors made in this run get no components of their own. Displacement components
// are planned on the displacement directly.
void KRDataKRFxInterface::AddDerivedResultInfos(KRDatabaseMetaData* pMetaData)
{
    ZVL_ASSERT_RETURN(pMetaData, );
    KRDataResultInfoINPArray& aScalars = pMetaData->GetScalars();
    KRDataResultInfoINPArray& aVectors = pMetaData->GetVectors();
    KRDataResultInfoINPArray& aTensors = pMetaData->GetTensors();
    KRDataResultInfoINPArray& aDisplacements = pMetaData->GetDisplacements();

    // Each group of a base starts one ID above the previous group's last.
    long long llScalar = KRFxNextResultInfoID(aScalars);
    long long llVector = KRFxNextResultInfoID(aVectors);
    std::vector<KRFxPlannedDerivedResult> plan;
    // Room for the full plan: 4 components per vector, 10 scalars and 3 directions per tensor, and
    // 1 vector and 4 components per displacement.
    plan.reserve(static_cast<size_t>(4 * aVectors.GetSize() + 13 * aTensors.GetSize() + 5 * aDisplacements.GetSize()));
    const auto add = [&plan](KRDataResultInfo* pBase, KRFEMResultType eType,
                             std::initializer_list<KRFEMResultDeriveOperation> operations, long long* pllID) {
        // The counter moves on once before each group, which leaves one ID unused in front of it.
        // With a largest scalar ID of 10 the counter starts at 11; the first vector's components
        // get 12 to 15 and the next vector's 17 to 20. An empty scalar list starts its first group
        // at 1.
        ++*pllID;
        for (KRFEMResultDeriveOperation eOperation : operations) plan.push_back({pBase, eType, eOperation, (*pllID)++});
    };
    const std::initializer_list<KRFEMResultDeriveOperation> components = {
        KRFEM_DERIVE_X, KRFEM_DERIVE_Y, KRFEM_DERIVE_Z, KRFEM_DERIVE_MAGNITUDE};
    for (int i = 0; i < aVectors.GetSize(); ++i)
    {
        KRDataResultInfo* pBase = aVectors.GetAt(i);
        ZVL_ASSERT_MSG(pBase, "pBaseResultInfo");
        if (pBase) add(pBase, KRFEM_RESTYPE_SCALAR, components, &llScalar);
    }
    for (int i = 0; i < aTensors.GetSize(); ++i)
    {
        KRDataResultInfo* pBase = aTensors.GetAt(i);
        ZVL_ASSERT_MSG(pBase, "pBaseResultInfo");
        if (!pBase) continue;
        // Scalars and vectors have separate counters because their IDs need to be unique only
        // within their own list; the same number may appear in both.
        add(pBase, KRFEM_RESTYPE_SCALAR,
            {KRFEM_DERIVE_XX, KRFEM_DERIVE_YY, KRFEM_DERIVE_ZZ, KRFEM_DERIVE_XY, KRFEM_DERIVE_YZ, KRFEM_DERIVE_ZX,
             KRFEM_DERIVE_PRINCIPAL_1, KRFEM_DERIVE_PRINCIPAL_2, KRFEM_DERIVE_PRINCIPAL_3, KRFEM_DERIVE_VON_MISES},
            &llScalar);
        add(pBase, KRFEM_RESTYPE_VECTOR,
            {KRFEM_DERIVE_PRINCIPAL_DIR_1, KRFEM_DERIVE_PRINCIPAL_DIR_2, KRFEM_DERIVE_PRINCIPAL_DIR_3}, &llVector);
    }
    // A displacement whose vector the list holds already gets nothing.
    std::unordered_set<int> displacementsWithVector;
    for (int i = 0; i < aVectors.GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = aVectors.GetAt(i);
        if (pInfo && pInfo->GetDeriveOperation() == KRFEM_DERIVE_DISPLACEMENT_VECTOR)
            displacementsWithVector.insert(pInfo->GetBaseResultID());
    }
    for (int i = 0; i < aDisplacements.GetSize(); ++i)
    {
        KRDataResultInfo* pBase = aDisplacements.GetAt(i);
        ZVL_ASSERT_MSG(pBase, "pBaseResultInfo");
        // insert() does two jobs here: it detects displacements that already have a vector, and it
        // records this one so that a second displacement info with the same ID is passed over as
        // well. The components are skipped along with the vector.
        if (!pBase || !displacementsWithVector.insert(pBase->GetID()).second) continue;
        add(pBase, KRFEM_RESTYPE_VECTOR, {KRFEM_DERIVE_DISPLACEMENT_VECTOR}, &llVector);
        add(pBase, KRFEM_RESTYPE_SCALAR, components, &llScalar);
    }

    // IDs beyond the largest int: the file's IDs leave no room, nothing is
    // registered.
    const bool bFits = std::all_of(plan.begin(), plan.end(),
                                   [](const KRFxPlannedDerivedResult& r) { return r.llID <= INT_MAX; });
    // All or nothing: a single ID above INT_MAX drops the whole plan, so no base ends up with some
    // of its results. The two lists are still ordered below.
    if (bFits && !plan.empty())
    {
        // One object serves the whole plan, so each state list is copied once and each base index
        // built once, however many results are registered.
        KRFxStateResultLists lists(&pMetaData->GetStates());
        for (const KRFxPlannedDerivedResult& r : plan)
        {
            RegisterDerivedResult(pMetaData, r.eType, r.pBase, r.eOperation,
                                  r.eType == KRFEM_RESTYPE_SCALAR ? &aScalars : &aVectors, static_cast<int>(r.llID),
                                  &lists);
        }
        // Up to this call the new IDs are in the held copies alone; the states get them here.
        lists.Store();
    }
    OrderByRoot(pMetaData, KRFEM_RESTYPE_SCALAR);
    OrderByRoot(pMetaData, KRFEM_RESTYPE_VECTOR);
}

// Registers one result by itself, with its own state lists that are loaded and stored on each
// call. For many results use one shared KRFxStateResultLists with RegisterDerivedResult, as
// AddDerivedResultInfos does. With null metadata the info is still added, but no state receives
// its ID.
void KRDataKRFxInterface::RegisterNewDerivedResultInfo(KRDatabaseMetaData* pMetaData, KRFEMResultType eType,
                                                       KRDataResultInfo* pBaseResultInfo,
                                                       KRFEMResultDeriveOperation eOperation,
                                                       KRDataResultInfoINPArray* pResultInfoArray, int iNewID)
{
    KRFxStateResultLists lists(pMetaData ? &pMetaData->GetStates() : nullptr);
    RegisterDerivedResult(pMetaData, eType, pBaseResultInfo, eOperation, pResultInfoArray, iNewID, &lists);
    lists.Store();
}

// Creates the info of a derived result from its base, adds it to the list and enters its ID in the
// states where the base exists. The changes to the states remain in pLists until the caller stores
// them. iNewID must not be in use in pResultInfoArray.
void KRDataKRFxInterface::RegisterDerivedResult(KRDatabaseMetaData* /*pMetaData*/, KRFEMResultType eType,
                                                KRDataResultInfo* pBaseResultInfo,
                                                KRFEMResultDeriveOperation eOperation,
                                                KRDataResultInfoINPArray* pResultInfoArray, int iNewID,
                                                KRFxStateResultLists* pLists)
{
    ZVL_ASSERT_MSG(pBaseResultInfo, "pBaseResultInfo");
    ZVL_ASSERT_MSG(pResultInfoArray, "pResultInfoArray");
    if (!pBaseResultInfo || !pResultInfoArray || !pLists) return;

    KRDataResultInfo* pInfo = new KRDataResultInfo;
    pInfo->SetID(iNewID);
    pInfo->SetBaseResultID(pBaseResultInfo->GetID());
    // The base is named by ID and type together, because a vector and a tensor may have the same
    // ID. KRFxResultRootLookup follows this pair back to the base.
    pInfo->SetBaseResultType(pBaseResultInfo->GetResultType());
    pInfo->SetDeriveOperation(eOperation);
    pInfo->SetResultSectionIDs(pBaseResultInfo->GetResultSectionIDs());
    pInfo->SetDerivedName(pBaseResultInfo->GetName());
    pInfo->SetMappingType(pBaseResultInfo->GetMappingType());
    pInfo->SetResultType(eType);
    pInfo->SetStrainType(pBaseResultInfo->GetStrainType());
    const KRStringArray asNames = pBaseResultInfo->GetAttributeNames();
    for (int i = 0; i < asNames.GetNumItems(); ++i)
        pInfo->SetAttribute(asNames[i], pBaseResultInfo->GetAttributeValue(asNames[i]));
    // Asked before the Add below, since HasID builds its set from the list on first use and would
    // otherwise find the new info itself. A used ID raises the assert but does not end the
    // registration.
    const bool bUsed = pLists->HasID(pResultInfoArray, iNewID);
    ZVL_ASSERT_MSG(!bUsed, "CheckID(pObj)");
    pResultInfoArray->Add(pInfo);

    // States that neither list the base nor lack a list of its kind are passed over, so the
    // derived result is offered just where its base can be found.
    for (int iState : pLists->StatesOfBase(pBaseResultInfo->GetResultType(), pBaseResultInfo->GetID()))
        pLists->Add(iState, eType, iNewID);
    pLists->MarkRegistered(eType, iNewID);
    // A copy, independent of the list's own info; FindDerivedResult answers from these copies, and
    // reordering the list does not affect them.
    m_derivedResultInfos.push_back(*pInfo);
}

// Returns a copy of the info at the end of the base links, or a default info when the links break
// or run in a circle. Each call that has to follow a link indexes the three lists anew, so code
// asking for many roots should keep one KRFxResultRootLookup, as OrderByRoot does.
KRDataResultInfo KRDataKRFxInterface::GetRootResultInfo(const KRDataResultInfo* pInfo,
                                                        const KRDatabaseMetaData* pMetaData) const
{
    ZVL_ASSERT_RETURN(pInfo && pMetaData, KRDataResultInfo());
    // An info without a base is its own root, and answering here avoids building the lookup.
    if (pInfo->GetBaseResultID() < 0) return *pInfo;
    const KRDataResultInfo* pRoot = KRFxResultRootLookup(*pMetaData).Root(pInfo);
    return pRoot ? *pRoot : KRDataResultInfo();
}

// Sorts the scalar or vector list into five groups by the kind of root, keeping the list order
// within each group. It is a counting sort: find each group, count them, derive the start
// positions, then place the entries. Infos are moved and none is added or dropped. Any other
// result type is reported and leaves the lists alone.
void KRDataKRFxInterface::OrderByRoot(KRDatabaseMetaData* pMetaData, KRFEMResultType eType)
{
    ZVL_ASSERT_RETURN(pMetaData, );
    KRDataResultInfoINPArray* pInfos = eType == KRFEM_RESTYPE_SCALAR   ? &pMetaData->GetScalars()
                                       : eType == KRFEM_RESTYPE_VECTOR ? &pMetaData->GetVectors()
                                                                       : nullptr;
    if (!pInfos)
    {
        ZVL_FAIL_MSG("Unhandled result type");
        return;
    }
    // Groups in order: no base, root a vector, a tensor, a displacement, the
    // rest. Every info takes the list's type before any root is looked at.
    const int iNumInfos = pInfos->GetSize();
    for (int i = 0; i < iNumInfos; ++i)
        if (KRDataResultInfo* pInfo = pInfos->GetAt(i)) pInfo->SetResultType(eType);
    // Built after the types have been set, since the roots of a vector list can be members of that
    // same list. It is built once and used for all entries.
    const KRFxResultRootLookup lookup(*pMetaData);
    // Group 4 is the default, so null entries and infos whose root cannot be found go to the end.
    std::vector<unsigned char> groups(static_cast<size_t>(iNumInfos), 4);
    size_t anCounts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < iNumInfos; ++i)
    {
        const KRDataResultInfo* pInfo = pInfos->GetAt(i);
        unsigned char& group = groups[static_cast<size_t>(i)];
        if (pInfo && pInfo->GetBaseResultID() < 0)
            group = 0;
        else if (const KRDataResultInfo* pRoot = pInfo ? lookup.Root(pInfo) : nullptr)
            group = pRoot->GetResultType() == KRFEM_RESTYPE_VECTOR         ? 1
                    : pRoot->GetResultType() == KRFEM_RESTYPE_TENSOR       ? 2
                    : pRoot->GetResultType() == KRFEM_RESTYPE_DISPLACEMENT ? 3
                                                                            : 4;
        ++anCounts[group];
    }
    // Start position of each group as a running sum. Counts of 2, 3, 1, 0, 0 give the starts 0, 2,
    // 5, 6, 6.
    size_t anNext[5] = {0, 0, 0, 0, 0};
    for (int g = 1; g < 5; ++g) anNext[g] = anNext[g - 1] + anCounts[g - 1];
    // The new order is collected in a separate vector, because writing straight into the list
    // would overwrite pointers that have not been placed yet.
    std::vector<KRDataResultInfo*> ordered(static_cast<size_t>(iNumInfos));
    // Each placement moves its group's start on by one. Taking the entries in list order is what
    // keeps equal groups in their old order.
    for (int i = 0; i < iNumInfos; ++i) ordered[anNext[groups[static_cast<size_t>(i)]]++] = pInfos->GetAt(i);
    // The list keeps ownership: slots are rewritten without releasing.
    for (int i = 0; i < iNumInfos; ++i) pInfos->SetAt(i, ordered[static_cast<size_t>(i)], false);
}

// Finds the stored block from which a derived result is computed, working out the kind of the base
// from the operation alone. The range tests rely on the order of the enum: X to MAGNITUDE and XX
// to PRINCIPAL_DIR_3 must each stay consecutive, and an operation inserted between them would be
// taken for one of that kind. Operations outside these cases leave the type at KRFEM_RESTYPE_NONE.
KRFxResultBlock* KRDataKRFxInterface::GetBaseResultBlockFromDeriveOperation(KRResultID baseResultID,
                                                                            KRFEMResultDeriveOperation eOperation)
{
    KRFEMResultType eBaseType = KRFEM_RESTYPE_NONE;
    if (eOperation >= KRFEM_DERIVE_X && eOperation <= KRFEM_DERIVE_MAGNITUDE)
        eBaseType = KRFEM_RESTYPE_VECTOR;
    else if (eOperation >= KRFEM_DERIVE_XX && eOperation <= KRFEM_DERIVE_PRINCIPAL_DIR_3)
        eBaseType = KRFEM_RESTYPE_TENSOR;
    else if (eOperation == KRFEM_DERIVE_DISPLACEMENT_VECTOR)
        eBaseType = KRFEM_RESTYPE_DISPLACEMENT;
    KRFxResultBlock* pBlock = GetResultBlock(eBaseType, baseResultID);
    // X, Y, Z and magnitude are registered for displacements too, with the displacement itself as
    // base, so a component whose ID has no vector block is looked for among the displacements.
    if (!pBlock && eBaseType == KRFEM_RESTYPE_VECTOR) pBlock = GetResultBlock(KRFEM_RESTYPE_DISPLACEMENT, baseResultID);
    return pBlock;
}

// Tells whether an info carries what a computation needs: a base ID and a definite operation. The
// asserts report each unmet condition separately, and the return value tests all three again so
// that the answer does not depend on them.
bool KRDataKRFxInterface::IsComputableDerivedResult(const KRDataResultInfo& derived)
{
    ZVL_ASSERT_AS(derived.GetBaseResultID() >= 0, "derivedResultInfo.GetBaseResultID() >= 0");
    ZVL_ASSERT_AS(derived.GetDeriveOperation() != KRFEM_DERIVE_NONE,
                  "derivedResultInfo.GetDeriveOperation() != KR_DERIVE_NONE");
    ZVL_ASSERT_AS(derived.GetDeriveOperation() != KRFEM_DERIVE_UNSPECIFIED,
                  "derivedResultInfo.GetDeriveOperation() != KR_DERIVE_UNKNOWN");
    return derived.GetBaseResultID() >= 0 && derived.GetDeriveOperation() != KRFEM_DERIVE_NONE &&
           derived.GetDeriveOperation() != KRFEM_DERIVE_UNSPECIFIED;
}

// Looks up a result registered by RegisterDerivedResult and returns a copy of the first match.
// Type and ID must both match, since a scalar and a vector may share a number. When nothing
// matches, a default info is returned and the caller has to recognise it.
KRDataResultInfo KRDataKRFxInterface::FindDerivedResult(const KRFEMResultType& eType, int iID) const
{
    for (const KRDataResultInfo& info : m_derivedResultInfos)
    {
        ZVL_ASSERT_MSG(info.GetID() >= 0, "info.GetID() >= 0");
        if (info.GetResultType() == eType && info.GetID() == iID) return info;
    }
    return KRDataResultInfo();
}
