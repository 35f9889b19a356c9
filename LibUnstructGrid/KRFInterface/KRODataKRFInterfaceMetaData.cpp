// The directory of an opened native file: geometries with their parts,
// results of every kind, states, result sections, transformations and sets,
// answered from the parsed blocks before anything is loaded.
//
// Result blocks that share a result id make one result info, so the lists are
// indexed by id while they are built (first match), keeping many blocks
// linear. The directory refuses records without an id (-1): blocks and step
// records that a file leaves without one cannot be requested and are not
// listed.

#include "KRFInterface/KRODataKRFInterface.h"

#include "Foundation/KROBaseTypes.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataResultSectionsOfResults.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"
#include "KRFBlocks/KROKRFTransformationBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Native mapping codes of a *RESULTS block, in the order they are tried, and
// the mapping types they stand for.
const struct
{
    // The table order settles a block that holds values under more than one code: with codes 3 and
    // 1 both present, FirstMappingOf meets 1 first and reports KRFEM_RESMAPPING_ELEMENT.
    int iNativeCode;
    KRFEMResultMappingType eMapping;
} s_aMappings[] = {{0, KRFEM_RESMAPPING_NODES},
                   {1, KRFEM_RESMAPPING_ELEMENT},
                   {3, KRFEM_RESMAPPING_ELEMENT_NODES},
                   {4, KRFEM_RESMAPPING_ELEMENT_SURFACES}};

// The properties of precomputed features that name their results.
struct FeatureResultProperty
{
    // Both fields must fit: GetStepResultInfo asks a group for iPropertyID only when the group's
    // class equals iClassType.
    int iClassType;
    int iPropertyID;
};
// A class may stand in several rows. One iso surface group can name two scalar results, so a match
// must not end the search through the table.
const FeatureResultProperty s_aFeatureScalars[] = {{KR_CT_CUTPLANE, KR_PR_CP_MAP_SCALAR_RES_ID},
                                                   {KR_CT_ISO_SURFACE, KR_PR_IS_ISO_SCALAR_RESULT_ID},
                                                   {KR_CT_ISO_SURFACE, KR_PR_IS_MAP_SCALAR_RESULT_ID},
                                                   {KR_CT_PARTICLE_TRACE, KR_PR_PT_MAP_SCALAR_RES_ID}};
const FeatureResultProperty s_aFeatureVectors[] = {{KR_CT_CUTPLANE, KR_PR_CP_MAP_VECTOR_RES_ID},
                                                   {KR_CT_ISO_SURFACE, KR_PR_IS_MAP_VECTOR_RESULT_ID},
                                                   {KR_CT_PARTICLE_TRACE, KR_PR_PT_TRACE_VECTOR_ID},
                                                   {KR_CT_PARTICLE_TRACE, KR_PR_PT_MAP_VECTOR_ID}};

// The result id a property holds (an int or a result id); -1 for any other
// value.
int FeatureResultID(const KRPropertyValue& value)
{
    // The stored type has to be checked before a getter is chosen. Callers drop every negative id,
    // so -1 reads as "names no result".
    switch (value.GetPropertyType())
    {
    case KR_PT_INT:
        return value.GetInt();
    case KR_PT_RESULT_ID:
        return value.GetResultID().iID;
    default:
        return -1;
    }
}

// A property carries an id but no result name, so one is made up: (true, 7) gives "Precomputed
// cut/iso/pt vector [7]".
KRString PrecomputedName(bool bVectors, int iResultID)
{
    return KRString::MakeFormWide(L"Precomputed cut/iso/pt %ls [%d]", bVectors ? L"vector" : L"scalar", iResultID);
}

// A result info list with an index of its ids (first match), for the
// getters that merge blocks by result id.
class IndexedInfos
{
public:
    // Entries already in the list are indexed too, so an instance can be put on a filled list.
    // emplace leaves an existing key alone, which is what makes the first of two equal ids win.
    // The list must outlive this object, and changes made to it other than through Add are not
    // seen by the index.
    explicit IndexedInfos(KRDataResultInfoINPArray* paInfos) : m_paInfos(paInfos)
    {
        for (int i = 0; i < paInfos->GetSize(); ++i)
            if (KRDataResultInfo* pInfo = paInfos->GetAt(i))
                m_byID.emplace(pInfo->GetID(), pInfo);
    }
    // Returns null for an id that is not indexed. The pointer refers to the entry in the list, so
    // changes made through it show up there.
    KRDataResultInfo* Find(int iID) const
    {
        const auto it = m_byID.find(iID);
        return it == m_byID.end() ? nullptr : it->second;
    }
    // Appends a new info with the id, name, type and mapping; null for the
    // id -1, which the directory refuses.
    KRDataResultInfo* Add(int iID, const KRString& sName, KRFEMResultType eType, KRFEMResultMappingType eMapping)
    {
        // Tested before the allocation, so a refused id leaves neither an object nor an entry
        // behind.
        if (iID == -1)
            return nullptr;
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(iID);
        pInfo->SetName(sName);
        pInfo->SetResultType(eType);
        pInfo->SetMappingType(eMapping);
        m_paInfos->Add(pInfo);
        // Add does not look for duplicates. A second info with the same id is appended to the
        // list, while the index keeps pointing to the first; callers that want one info per id
        // must call Find beforehand.
        m_byID.emplace(iID, pInfo);
        return pInfo;
    }

private:
    // Borrowed from the caller; the index below holds plain pointers to the same infos and deletes
    // none of them.
    KRDataResultInfoINPArray* m_paInfos;
    std::unordered_map<int, KRDataResultInfo*> m_byID;
};

// The part of a scalar or vector info getter that differs by kind.
struct ResultKind
{
    // GetStepResultInfo keeps one constant instance for scalars and one for vectors, so both kinds
    // run through the same loop. The pointers refer to string literals and file-level tables, and
    // the count must be that of the table pointed to.
    KRFBlockType blockType;
    KRFEMResultType eType;
    const char* pszReadError;
    const FeatureResultProperty* pFeatureProperties;
    size_t uiNumFeatureProperties;
};

// Works for block classes that offer IsMappingPresent(code, step). A block with none of the listed
// codes is still listed, with the mapping unknown.
template <class Block>
KRFEMResultMappingType FirstMappingOf(const Block& block)
{
    for (const auto& mapping : s_aMappings)
        if (block.IsMappingPresent(mapping.iNativeCode, -1))
            return mapping.eMapping;
    return KRFEM_RESMAPPING_UNKNOWN;
}

// The two block classes are told apart at run time because the caller holds only a base pointer.
// Null or another class falls through both casts and gives the unknown mapping. The block must
// have been read before, since its steps list their value blocks only then.
KRFEMResultMappingType FirstMappingPresent(KRFBlock* pBlock)
{
    if (const auto* pScalar = dynamic_cast<const KRFTovrexScalarBlock*>(pBlock))
        return FirstMappingOf(*pScalar);
    if (const auto* pVector = dynamic_cast<const KRFTovrexVectorBlock*>(pBlock))
        return FirstMappingOf(*pVector);
    return KRFEM_RESMAPPING_UNKNOWN;
}

// The -1 for other block classes is filtered by the caller, which collects only ids from 0 up.
int SectionID(KRFBlock* pBlock)
{
    if (const auto* pScalar = dynamic_cast<const KRFTovrexScalarBlock*>(pBlock))
        return pScalar->GetSectionID();
    if (const auto* pVector = dynamic_cast<const KRFTovrexVectorBlock*>(pBlock))
        return pVector->GetSectionID();
    return -1;
}

} // namespace

// Returns false in every case, so a caller can set the error, log and leave with a single "return
// Fail(...)". The code location logged is the one in here, the same for all callers, so the
// message has to tell which step failed.
bool KRDataKRFInterface::Fail(KRError* pError, KRError::ErrorCode code, const zvl::String& sMessage) const
{
    KRError::SafeSetError(pError, code);
    LogError(sMessage, ZVL_CODE_LOCATION);
    return false;
}

// Looks only for the presence of the block and reads nothing, so a true result does not promise
// that ReadGeometryBlock will succeed. Without a parser the answer is false.
bool KRDataKRFInterface::HasGeometry() const
{
    return m_pParser && m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1) != nullptr;
}

// Builds one line of text without breaks, for example "Filename   : a.krf Compressed : No Binary
// : Yes". The last entry is the inverse of IsAsciiFile.
KRString KRDataKRFInterface::GetKRFInfo() const
{
    ZVL_ASSERT_RETURN(m_pParser, KRString(L""));
    KRString sInfo(L"Filename   : ");
    sInfo += m_pParser->GetInputFileName();
    sInfo += IsCompressed() ? L" Compressed : Yes" : L" Compressed : No";
    sInfo += m_pParser->IsAsciiFile() ? L" Binary     : No" : L" Binary     : Yes";
    return sInfo;
}

// Fails at once when nothing is open. If the reopening fails, the former parser is already gone
// and is not brought back.
bool KRDataKRFInterface::Reload()
{
    if (!m_pParser)
        return false;
    // Close forgets the name.
    KRStringArray asFiles;
    // The name has to be copied into the array while the parser that supplies it still exists.
    asFiles.AddGrow(m_pParser->GetInputFileName());
    // Closing only releases the parser; the reopening reports.
    static_cast<void>(Close());
    // Passing no error object leaves the return value as the caller's only answer. This is the
    // guarded Open, so an allocation that fails while reopening also comes back as false.
    return Open(asFiles, nullptr, nullptr);
}

// Runs as the step inside GetMetaData, which turns a failed allocation into a refusal. The getters
// fill the lists one after the other; what describes the file as a whole follows once all of them
// have succeeded.
bool KRDataKRFInterface::ReadMetaData(KRDatabaseMetaData* pMetaData, KRProgress* /*pProgress*/, KRError* pError)
{
    ZVL_ASSERT_RETURN(pMetaData, false);
    // A file without geometry is not an error: the call succeeds and leaves the metadata as it was
    // passed in.
    if (!HasGeometry())
        return true;
    // The chain stops at the first getter that fails, and lists filled up to then stay filled.
    // Scalars and vectors must come before the result sections, which are gathered from those two
    // lists.
    if (!GetGeometryInfo(&pMetaData->GetGeometries(), pError) || !GetScalarResultInfo(&pMetaData->GetScalars(), pError) ||
        !GetVectorResultInfo(pMetaData, pError) || !GetDisplacementInfo(&pMetaData->GetDisplacements()) ||
        !GetElementResultInfo(&pMetaData->GetElementResults(), pError) ||
        !GetVisibilityResultInfo(&pMetaData->GetVisibilityResults()) ||
        !GetTransformationInfo(&pMetaData->GetTransformations()) || !GetStateInfo(&pMetaData->GetStates()) ||
        !GetResultSectionInfo(&pMetaData->GetResultSections(), &pMetaData->GetScalars(), &pMetaData->GetVectors()) ||
        !GetSetInfo(&pMetaData->GetSets(), pError))
        return false;

    KRDataFEMModelInfo* pModel = new KRDataFEMModelInfo;
    // GetStateInfo gives this same id to every state as its model, so the two places must change
    // together.
    pModel->SetID(KRF_FEM_MODEL_ID);
    pModel->SetName(KRString(L""));
    pModel->SetReadFromInterface(true);
    pMetaData->GetModels().Add(pModel);

    KRDataFEMSimulationInfo& simulation = pMetaData->GetSimulationInfo();
    simulation.SetType(KRFEM_SIMULATION_OTHER);
    simulation.SetSolutionType(KRFEM_SOLUTION_OTHER);
    pMetaData->SetFeatureExtractionMode(HasPreComputedFeatures() ? KR_FEATURES_PRECOMPUTED : KR_FEATURES_COMPUTED);
    simulation.SetDescription(GetFileDescription());
    const KRDataStateInfoINPArray& aStates = pMetaData->GetStates();
    // Only the first listed state decides: a name such as "Time 0.5" makes the solution transient,
    // whatever the later states are called. GetStateInfo must therefore have filled the list
    // already.
    if (aStates.GetSize() > 0 && aStates.GetAt(0))
    {
        if (aStates.GetAt(0)->GetName().ContainsNoCase(KRString(L"time")))
            simulation.SetSolutionType(KRFEM_SOLUTION_TRANSIENT);
    }
    return true;
}

bool KRDataKRFInterface::GetGeometryInfo(KRDataFEMGeometryInfoINPArray* paGeometryInfos, KRError* pError)
{
    ZVL_ASSERT_RETURN(paGeometryInfos && m_pParser, false);
    KRFTovrexGeometryBlock* pGeometry = ReadGeometryBlock(pError);
    if (!pGeometry)
        return false;
    // Cleared only after the block has been read, so a failed read leaves the caller's list
    // untouched.
    paGeometryInfos->RemoveAll();
    for (int i = 0; i < pGeometry->GetNumSteps(); ++i)
    {
        const KRFTovrexGeometryStep* pStep = pGeometry->GetStep(i);
        // A step passed over (told at the open) offers no geometry: its
        // parts could never be made.
        if (!pStep || pStep->iRepeatedBlockID >= 0)
            continue;
        KRDataFEMGeometryInfo* pInfo = new KRDataFEMGeometryInfo;
        // A step without an id is numbered by its position from 1: the third step, i = 2, gets 3.
        // Steps passed over still count in i, so leaving one out does not shift the numbers of
        // those after it.
        pInfo->SetGeometryID(pStep->iGeometryID >= 0 ? pStep->iGeometryID : i + 1);
        pInfo->SetName(pGeometry->GetName());
        // One index j runs over face sets and element blocks together: 2 face sets and 3 element
        // blocks give the parts 0 to 4.
        const int iNumParts = pStep->aiFaceSetIDs.GetNumItems() + pStep->aiElementBlockIDs.GetNumItems();
        for (int j = 0; j < iNumParts; ++j)
        {
            int iPartID = pGeometry->GetPartID(j, i);
            if (iPartID < 0)
                iPartID = j + 1;
            KRString sName = pGeometry->GetPartName(j, i);
            // The made-up name uses the id after its own replacement, so a nameless first part
            // with a negative id becomes "Part 1" with id 1.
            if (sName.IsBlank())
                sName = KRString::MakeForm("Part %d", iPartID);
            KRDataFEMPartInfo* pPart = new KRDataFEMPartInfo;
            pPart->SetID(iPartID);
            pPart->SetName(sName);
            pInfo->GetParts().Add(pPart);
        }
        paGeometryInfos->Add(pInfo);
    }
    return true;
}

// Returns the geometry block ready for use, or null after the failure has been reported, so
// callers only pass the failure on. m_pParser is used unchecked; callers must have tested it. A
// block of an unexpected class counts as missing.
KRFTovrexGeometryBlock* KRDataKRFInterface::ReadGeometryBlock(KRError* pError)
{
    auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
    if (!pGeometry)
        Fail(pError, KRError::KR_ERR_MISSING_DATA, zvl::String("No geometry block found in KRF file."));
    else if (!pGeometry->ReadBlock())
        Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading geometry block."));
    else
        return pGeometry;
    return nullptr;
}

// Builds the list in two passes: result blocks merged by id, then results that only the properties
// of precomputed features name. The order matters, because the second pass skips ids the first has
// found. The list and the parser are not checked here; the two public getters do that.
bool KRDataKRFInterface::GetStepResultInfo(KRDataResultInfoINPArray* paInfos, bool bVectors, KRError* pError)
{
    static const ResultKind s_scalars = {KRF_TOVREXSCALAR,
                                         KRFEM_RESTYPE_SCALAR,
                                         "Error reading scalar block.",
                                         s_aFeatureScalars,
                                         sizeof s_aFeatureScalars / sizeof s_aFeatureScalars[0]};
    static const ResultKind s_vectors = {KRF_TOVREXVECTOR,
                                         KRFEM_RESTYPE_VECTOR,
                                         "Error reading vector block.",
                                         s_aFeatureVectors,
                                         sizeof s_aFeatureVectors / sizeof s_aFeatureVectors[0]};
    const ResultKind& kind = bVectors ? s_vectors : s_scalars;
    // Collects each newly listed id for NextUnusedID. It is not cleared here, so a repeated call
    // appends the same ids again; that does not change the answer, which depends only on the
    // largest.
    std::vector<int>& aiUsedIDs = bVectors ? m_aiUsedVectorIDs : m_aiUsedScalarIDs;
    paInfos->RemoveAll();
    // The index must be made after RemoveAll, or it would point to infos that are no longer in the
    // list.
    IndexedInfos infos(paInfos);
    // The sections of each info in block order, each once; given to the
    // infos after the last block.
    struct Sections
    {
        // The array keeps the order of the blocks and the set finds repeats without searching the
        // array, so many sections stay cheap.
        KRIntArray aiIDs;
        std::unordered_set<int> listed;
    };
    std::unordered_map<KRDataResultInfo*, Sections> sectionsOfInfo;
    const int iNumBlocks = m_pParser->GetNumBlocks(kind.blockType);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFResultStepBlock*>(m_pParser->GetBlockByIndex(kind.blockType, b));
        // One missing or unreadable block refuses the whole list. Reading comes first because
        // FirstMappingPresent depends on it.
        if (!pBlock || !pBlock->ReadBlock())
            return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String(kind.pszReadError));
        const int iResultID = pBlock->GetResultID();
        KRDataResultInfo* pInfo = infos.Find(iResultID);
        if (!pInfo)
        {
            // Name and mapping are taken from the first block with an id; later blocks add only
            // their section. Blocks (id 5, section 1), (5, 2) and (5, 1) give one info with the
            // sections 1 and 2.
            pInfo = infos.Add(iResultID, pBlock->GetName(), kind.eType, FirstMappingPresent(pBlock));
            // Null here means the id was -1, so the block adds no section and no used id either.
            if (!pInfo)
                continue;
            aiUsedIDs.push_back(iResultID);
        }
        const int iSectionID = SectionID(pBlock);
        // Blocks of one result name different sections; a repeated section
        // of a damaged file is listed once.
        if (iSectionID >= 0)
        {
            // The entry is created on first use, so a result whose blocks name no section stays
            // out of the map and gets no section list at all.
            Sections& sections = sectionsOfInfo[pInfo];
            if (sections.listed.insert(iSectionID).second)
                sections.aiIDs.AddGrow(iSectionID);
        }
    }
    // The map's own order is arbitrary, but each entry writes only to its own info, and the ids
    // inside keep the block order.
    for (auto& entry : sectionsOfInfo)
        entry.first->SetResultSectionIDs(entry.second.aiIDs);
    // Without precomputed features the property blocks need not be read at all.
    if (!HasPreComputedFeatures())
        return true;
    const int iNumProperties = m_pParser->GetNumBlocks(KRF_PROPERTIES);
    for (int b = 0; b < iNumProperties; ++b)
    {
        // Unlike the result blocks above, a properties block that is missing or of another class
        // is passed over: it could only add results.
        auto* pBlock = dynamic_cast<KRFPropertiesBlock*>(m_pParser->GetBlockByIndex(KRF_PROPERTIES, b));
        if (!pBlock)
            continue;
        // A group that fails to read is still asked: it holds what was read.
        static_cast<void>(pBlock->ReadBlock());
        const KRLegacyPropertyGroupAPI* pGroup = pBlock->GetProperties();
        ZVL_ASSERT_MSG(pGroup, "pGroup");
        if (!pGroup)
            continue;
        // Goes through the whole table even after a match, since a class can have several rows.
        for (size_t p = 0; p < kind.uiNumFeatureProperties; ++p)
        {
            const FeatureResultProperty& property = kind.pFeatureProperties[p];
            if (pGroup->GetClassType() != property.iClassType)
                continue;
            const KRPropertyValue* pValue = pGroup->GetPropertyByID(property.iPropertyID);
            if (!pValue)
                continue;
            const int iResultID = FeatureResultID(*pValue);
            // A result already listed, from a block or an earlier property, keeps its real name
            // and mapping. As negative ids end here too, the Add below cannot be refused.
            if (iResultID < 0 || infos.Find(iResultID))
                continue;
            infos.Add(iResultID, PrecomputedName(bVectors, iResultID), kind.eType, KRFEM_RESMAPPING_NODES);
            aiUsedIDs.push_back(iResultID);
        }
    }
    return true;
}

bool KRDataKRFInterface::GetScalarResultInfo(KRDataResultInfoINPArray* paScalarInfos, KRError* pError)
{
    // GetStepResultInfo uses both pointers without a check, so they are tested here.
    ZVL_ASSERT_RETURN(paScalarInfos && m_pParser, false);
    return GetStepResultInfo(paScalarInfos, false, pError);
}

bool KRDataKRFInterface::GetVectorResultInfo(KRDatabaseMetaData* pMetaData, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser && pMetaData, false);
    return GetStepResultInfo(&pMetaData->GetVectors(), true, pError);
}

// Adds a single precomputed result to a list that may already hold others, and records its id so
// that NextUnusedID will not hand it out later.
void KRDataKRFInterface::AddPrecomputedResult(KRDataResultInfoINPArray* paInfos, int iResultID, bool bVectors)
{
    ZVL_ASSERT_RETURN(paInfos, );
    // A negative or already listed id changes nothing, neither the list nor the used ids.
    if (iResultID < 0 || paInfos->GetByID(iResultID))
        return;
    // The temporary index goes through the whole list just for this one Add, so the cost of a call
    // grows with the list.
    IndexedInfos(paInfos).Add(iResultID,
                              PrecomputedName(bVectors, iResultID),
                              bVectors ? KRFEM_RESTYPE_VECTOR : KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES);
    (bVectors ? m_aiUsedVectorIDs : m_aiUsedScalarIDs).push_back(iResultID);
}

void KRDataKRFInterface::AddPrecomputeScalarResult(KRDataResultInfoINPArray* paScalarInfos, int iResultID)
{
    AddPrecomputedResult(paScalarInfos, iResultID, false);
}

void KRDataKRFInterface::AddPrecomputeVectorResult(KRDataResultInfoINPArray* paVectorInfos, int iResultID)
{
    AddPrecomputedResult(paVectorInfos, iResultID, true);
}

namespace {

// Returns the larger of kFirstUnusedResultID and the largest used id plus one. If the constant
// were 100, the used ids 3 and 7 would give 100 and the next call 101, while 250 would give 251.
// Gaps between used ids are not filled.
int NextUnusedID(std::vector<int>& aiUsedIDs)
{
    const int iLargest = aiUsedIDs.empty() ? 0 : *std::max_element(aiUsedIDs.begin(), aiUsedIDs.end());
    const int iID = iLargest < KRDataKRFInterface::kFirstUnusedResultID ? KRDataKRFInterface::kFirstUnusedResultID
                                                                        : iLargest + 1;
    // Recording the id is what makes the next call return a different one.
    aiUsedIDs.push_back(iID);
    return iID;
}

} // namespace

// Scalars and vectors are counted apart, so the same number can be given out once for each kind.
int KRDataKRFInterface::GetNextUnusedScalarID()
{
    return NextUnusedID(m_aiUsedScalarIDs);
}

int KRDataKRFInterface::GetNextUnusedVectorID()
{
    return NextUnusedID(m_aiUsedVectorIDs);
}

// Lists the displacement blocks, or vector results in their place when the file has none. The
// displacement blocks are not read here; the vector blocks must be, to learn their mapping.
bool KRDataKRFInterface::GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos)
{
    ZVL_ASSERT_RETURN(paDisplacementInfos && m_pParser, false);
    paDisplacementInfos->RemoveAll();
    // One info per block, repeated ids included.
    const auto fAdd = [&](const KRFResultStepBlock& block) -> KRDataResultInfo* {
        // The null return also tells the caller below that there is no info to give a scale factor
        // to.
        if (block.GetResultID() == -1)
            return nullptr;
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(block.GetResultID());
        pInfo->SetName(block.GetName());
        pInfo->SetResultType(KRFEM_RESTYPE_DISPLACEMENT);
        pInfo->SetMappingType(KRFEM_RESMAPPING_NODES);
        paDisplacementInfos->Add(pInfo);
        return pInfo;
    };
    const int iNumDisplacements = m_pParser->GetNumBlocks(KRF_TOVREXDISPLACEMENT);
    for (int b = 0; b < iNumDisplacements; ++b)
    {
        const auto* pBlock =
            dynamic_cast<const KRFTovrexDisplacementBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXDISPLACEMENT, b));
        if (KRDataResultInfo* pInfo = pBlock ? fAdd(*pBlock) : nullptr)
        {
            // Only infos from real displacement blocks get a scale factor and are marked for
            // loading by default; vector results offered in their place keep the defaults of a new
            // info.
            pInfo->SetDefaultScaleFactor(pBlock->GetDefaultScaleFactor());
            pInfo->SetLoadDefault(true);
        }
    }
    // Counts blocks, not infos: a file whose displacement blocks were all refused for their id
    // still does not fall back to vectors.
    if (iNumDisplacements > 0)
        return true;
    // Without displacement blocks every vector result with node values can
    // displace the nodes. Its steps list their value blocks only once read.
    const int iNumVectors = m_pParser->GetNumBlocks(KRF_TOVREXVECTOR);
    for (int b = 0; b < iNumVectors; ++b)
    {
        auto* pBlock = dynamic_cast<KRFTovrexVectorBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXVECTOR, b));
        // Code 0 is the node mapping of s_aMappings. A vector block that fails to read is left out
        // instead of failing the list.
        if (pBlock && pBlock->ReadBlock() && pBlock->IsMappingPresent(0, -1))
            fAdd(*pBlock);
    }
    return true;
}

// Makes one info per block without asking Find, so blocks that share an id are each listed.
// Nothing is read here, and the mapping is given as unknown.
bool KRDataKRFInterface::GetVisibilityResultInfo(KRDataResultInfoINPArray* paVisibilityInfos)
{
    ZVL_ASSERT_RETURN(paVisibilityInfos && m_pParser, false);
    paVisibilityInfos->RemoveAll();
    IndexedInfos infos(paVisibilityInfos);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_TOVREXVISIBILITY);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock = dynamic_cast<KRFTovrexVisibilityBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXVISIBILITY, b));
        // The returned pointer is not needed: a block with the id -1 is refused inside Add and
        // simply does not appear.
        if (pBlock)
            infos.Add(pBlock->GetID(), pBlock->GetName(), KRFEM_RESTYPE_VISIBILITY, KRFEM_RESMAPPING_UNKNOWN);
    }
    return true;
}

bool KRDataKRFInterface::GetElementResultInfo(KRDataResultInfoINPArray* paElementResultInfos, KRError* pError)
{
    ZVL_ASSERT_RETURN(paElementResultInfos && m_pParser, false);
    paElementResultInfos->RemoveAll();
    IndexedInfos infos(paElementResultInfos);
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_TOVREXPOSITIONRESULT);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        auto* pBlock =
            dynamic_cast<KRFTovrexPositionResultBlock*>(m_pParser->GetBlockByIndex(KRF_TOVREXPOSITIONRESULT, b));
        // As with scalars and vectors, one missing or unreadable block refuses the whole list.
        if (!pBlock || !pBlock->ReadBlock())
            return Fail(pError, KRError::KR_ERR_READ_FAILED, zvl::String("Error reading block."));
        // The first block with an id supplies the name. An id of -1 is never indexed, so it
        // reaches Add each time and is refused there.
        if (!infos.Find(pBlock->GetResultID()))
            infos.Add(pBlock->GetResultID(), pBlock->GetName(), KRFEM_RESTYPE_ELEMENT, KRFEM_RESMAPPING_ELEMENT);
    }
    return true;
}

// Two block types can hold transformations, and only one of them is listed: the old type is looked
// at only when the file has no block of the other, even if none of those had a usable id. Repeated
// ids are each listed.
bool KRDataKRFInterface::GetTransformationInfo(KRDataTransformationInfoINPArray* paTransformationInfos)
{
    ZVL_ASSERT_RETURN(paTransformationInfos && m_pParser, false);
    paTransformationInfos->RemoveAll();
    const auto fAdd = [&](int iID, const KRString& sName) {
        if (iID == -1)
            return;
        KRDataTransformationInfo* pInfo = new KRDataTransformationInfo;
        pInfo->SetID(iID);
        pInfo->SetName(sName);
        paTransformationInfos->Add(pInfo);
    };
    const int iNumTovrex = m_pParser->GetNumBlocks(KRF_TOVREXTRANSFORMATION);
    for (int b = 0; b < iNumTovrex; ++b)
    {
        if (auto* pBlock = dynamic_cast<KRFTovrexTransformationBlock*>(
                m_pParser->GetBlockByIndex(KRF_TOVREXTRANSFORMATION, b)))
            fAdd(pBlock->GetResultID(), pBlock->GetName());
    }
    if (iNumTovrex > 0)
        return true;
    const int iNumOld = m_pParser->GetNumBlocks(KRF_TRANSFORMATIONS);
    for (int b = 0; b < iNumOld; ++b)
    {
        if (auto* pBlock = dynamic_cast<KRFTransformationBlock*>(m_pParser->GetBlockByIndex(KRF_TRANSFORMATIONS, b)))
            fAdd(pBlock->GetID(), pBlock->GetName());
    }
    return true;
}

// Takes the states from m_aStateInfos rather than from the blocks, so those records must have been
// filled before the directory is asked for.
bool KRDataKRFInterface::GetStateInfo(KRDataStateInfoINPArray* paStateInfos)
{
    ZVL_ASSERT_RETURN(paStateInfos && m_pParser, false);
    paStateInfos->RemoveAll();
    KRIntArray aiModelIDs;
    aiModelIDs.AddGrow(KRF_FEM_MODEL_ID);
    for (const KRFTovrexStateInfo& record : m_aStateInfos)
    {
        // A step without a step of the source in the file has no state id;
        // one whose geometry step is passed over could never load.
        if (record.m_iStateID == -1 || IsGeometryPassedOver(record.m_iStepNumber - 1))
            continue;
        KRDataStateInfo* pInfo = new KRDataStateInfo;
        pInfo->SetID(record.m_iStateID);
        pInfo->SetName(record.m_sName);
        // An undefined value must not be widened as if it were a number; DBL_MAX takes its place.
        pInfo->SetReferenceValue(KRIsUndefined(record.m_fRefValue) ? DBL_MAX
                                                                   : static_cast<double>(record.m_fRefValue));
        pInfo->SetReferenceType(static_cast<KRFEMReferenceType>(record.m_iRefType));
        pInfo->SetGroup(record.m_bGroup);
        pInfo->SetParentID(record.m_iParentID);
        KRIntArray aiGeometryIDs;
        // Each state refers to exactly one geometry, that of its own step.
        aiGeometryIDs.AddGrow(GetGeometryID(record.m_iStepNumber - 1));
        pInfo->SetGeometryIDs(aiGeometryIDs);
        pInfo->SetModelIDs(aiModelIDs);
        paStateInfos->Add(pInfo);
    }
    return true;
}

bool KRDataKRFInterface::GetResultSectionInfo(KRDataResultSectionInfoINPArray* paSections,
                                              KRDataResultInfoINPArray* paScalarInfos,
                                              KRDataResultInfoINPArray* paVectorInfos)
{
    // Relies on the section ids GetStepResultInfo has given to the scalar and vector infos, so it
    // must run after both getters. The constant true lets the method stand in the chain of
    // ReadMetaData.
    KRAddSectionsOfResults(paSections, paScalarInfos, paVectorInfos);
    return true;
}

bool KRDataKRFInterface::GetSetInfo(KRDataSetInfoINPArray* paSetInfos, KRError* pError)
{
    ZVL_ASSERT_RETURN(paSetInfos && m_pParser, false);
    // Only the success of the read counts; the block itself is not used. A failure returns before
    // the list is cleared.
    if (!ReadGeometryBlock(pError))
        return false;
    paSetInfos->RemoveAll();
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_SET);
    for (int b = 0; b < iNumBlocks; ++b)
    {
        const auto* pBlock = dynamic_cast<const KRFSetBlock*>(m_pParser->GetBlockByIndex(KRF_SET, b));
        // Sets without an id, and blocks of another class, are skipped without an error. Sets that
        // share an id each get an info.
        if (!pBlock || pBlock->GetSetID() == -1)
            continue;
        KRDataSetInfo* pInfo = new KRDataSetInfo;
        pInfo->SetID(pBlock->GetSetID());
        pInfo->SetName(pBlock->GetName());
        pInfo->SetItemType(pBlock->GetItemType());
        paSetInfos->Add(pInfo);
    }
    return true;
}

// Any text found is enough for true; the texts themselves are dropped. The search runs anew on
// each call, three times for one complete directory: for the scalars, the vectors and the
// extraction mode.
bool KRDataKRFInterface::HasPreComputedFeatures() const
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    std::vector<KRString> asTexts;
    FindFeatureTexts(nullptr, true, &asTexts);
    return !asTexts.empty();
}
