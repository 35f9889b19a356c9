// The directory's listings and look-ups. Records are kept and searched in
// list order, as readers and the grid API expect the first record with an id
// to win. The id listings report each id once: they collect through a hash
// set once the output grows, so listing a long result or part list stays
// linear instead of testing every id against everything collected before.

#include "Database/KRODatabaseMetaData.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROUniqueIDCollector.h"

#include "zvlAssert.h"

namespace {

// Every record's id once, in list order; the number of slots walked.
template <class List>
int CollectRecordIDs(const List& aList, KRIntArray* paiIDs)
{
    // The helper is a template because models, results and transformations have different record
    // types. It asks of a list only GetSize, indexing and a GetID on its records.
    KRUniqueIDCollector collector(paiIDs);
    for (int i = 0; i < aList.GetSize(); ++i)
        if (const auto* pRecord = aList[i])
            collector.Add(pRecord->GetID());
    // The result counts slots, not ids written. For records with ids 4, 4, a null slot and 7, the
    // output receives 4 and 7 while 4 is returned, so callers must take the number of ids from the
    // array.
    return aList.GetSize();
}

// One body serves the const and the non-const GetFEMPartInfo. Geometry records are walked in list
// order and the first one holding the part wins; nullptr means that no record matched.
template <class Metadata, class PartInfo>
PartInfo* FindPartInfo(Metadata& metadata, KRPartID partID)
{
    auto& aGeometries = metadata.GetGeometries();
    for (int i = 0; i < aGeometries.GetSize(); ++i)
    {
        auto* pGeoInfo = aGeometries[i];
        ZVL_ASSERT(pGeoInfo);
        // Where execution continues after the assert, this test skips the empty slot instead of
        // dereferencing it.
        if (!pGeoInfo)
            continue;
        // A geometry id of -1 matches every record, so {-1, 5} finds part 5 in the first geometry
        // that has one. Otherwise the record is asked through FindID, since one record can list
        // several geometry ids.
        if (partID.iGeometryID != -1 && !pGeoInfo->FindID(partID.iGeometryID))
            continue;
        // A matching geometry without the part does not end the search, as a later record may list
        // the same geometry id and hold it.
        if (PartInfo* pPartInfo = pGeoInfo->GetParts().GetByID(partID.iID))
            return pPartInfo;
    }
    return nullptr;
}

} // namespace

KRDatabaseMetaData::KRDatabaseMetaData()
    : m_eFeatureExtractionMode(KR_FEATURES_COMPUTED)
    , m_bHasDefaultColors(false)
{
}

KRDatabaseMetaData::~KRDatabaseMetaData() = default;

KRDataResultInfoINPArray* KRDatabaseMetaData::GetResults(KRFEMResultType eType)
{
    // Adding const to this selects the const overload; without it the call would resolve to this
    // method again and recurse without end. Casting const away from the result is valid because
    // this object is itself not const here.
    return const_cast<KRDataResultInfoINPArray*>(static_cast<const KRDatabaseMetaData*>(this)->GetResults(eType));
}

const KRDataResultInfoINPArray* KRDatabaseMetaData::GetResults(KRFEMResultType eType) const
{
    // The pointer refers to the member list itself, not a copy, so changes made through it change
    // the directory. KRFEM_RESTYPE_NONE, or a value outside the listed cases, ends in nullptr,
    // which callers must test for.
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        return &m_aScalars;
    case KRFEM_RESTYPE_VECTOR:
        return &m_aVectors;
    case KRFEM_RESTYPE_DISPLACEMENT:
        return &m_aDisplacements;
    case KRFEM_RESTYPE_VISIBILITY:
        return &m_aVisibilityResults;
    case KRFEM_RESTYPE_TENSOR:
        return &m_aTensors;
    case KRFEM_RESTYPE_ELEMENT:
        return &m_aElementResults;
    case KRFEM_RESTYPE_NONE:
        break;
    }
    return nullptr;
}

int KRDatabaseMetaData::GetAllStateIDs(KRIntArray* paiStateIDs) const
{
    // A null output gives 0, the same value as a directory with no states.
    ZVL_ASSERT_RETURN(paiStateIDs, 0);
    KRUniqueIDCollector collector(paiStateIDs);
    for (int i = 0; i < m_aStates.GetSize(); ++i)
    {
        const KRDataStateInfo* pState = m_aStates[i];
        // States that belong to a group are left out of the listing but still count in the return
        // value: with ten records, three of them grouped, at most seven ids are added and 10 is
        // returned.
        if (pState && !pState->GetGroup())
            collector.Add(pState->GetID());
    }
    return m_aStates.GetSize();
}

int KRDatabaseMetaData::GetAllFEMModelIDs(KRIntArray* paiFEMModelIDs) const
{
    ZVL_ASSERT_RETURN(paiFEMModelIDs, 0);
    return CollectRecordIDs(m_aModels, paiFEMModelIDs);
}

int KRDatabaseMetaData::GetAllFEMGeometryIDs(KRIntArray* paiFEMGeometryIDs) const
{
    ZVL_ASSERT_RETURN(paiFEMGeometryIDs, 0);
    // A record can carry several geometry ids, so the output may be longer than the return value.
    // Records with ids {1, 2} and {2, 3} yield 1, 2, 3 and return 2.
    KRUniqueIDCollector collector(paiFEMGeometryIDs);
    for (int i = 0; i < m_aGeometries.GetSize(); ++i)
    {
        const KRDataFEMGeometryInfo* pGeoInfo = m_aGeometries[i];
        if (!pGeoInfo)
            continue;
        const KRIntArray& aiIDs = pGeoInfo->GetGeometryIDs();
        for (int k = 0; k < aiIDs.GetNumItems(); ++k)
            collector.Add(aiIDs[k]);
    }
    return m_aGeometries.GetSize();
}

int KRDatabaseMetaData::GetAllPartIDs(KRIntArray* paiPartIDs) const
{
    ZVL_ASSERT_RETURN(paiPartIDs, 0);
    // Part ids are merged across geometries: part 5 present in two of them is listed once, and the
    // id alone does not tell which geometry it came from. The return value counts geometry
    // records, not parts.
    KRUniqueIDCollector collector(paiPartIDs);
    for (int i = 0; i < m_aGeometries.GetSize(); ++i)
    {
        const KRDataFEMGeometryInfo* pGeoInfo = m_aGeometries[i];
        if (!pGeoInfo)
            continue;
        const KRDataFEMPartInfoINPArray& aParts = pGeoInfo->GetParts();
        for (int k = 0; k < aParts.GetSize(); ++k)
            if (const KRDataFEMPartInfo* pPart = aParts[k])
                collector.Add(pPart->GetID());
    }
    return m_aGeometries.GetSize();
}

int KRDatabaseMetaData::GetAllScalarIDs(KRIntArray* paiScalarIDs) const
{
    ZVL_ASSERT_RETURN(paiScalarIDs, 0);
    return CollectRecordIDs(m_aScalars, paiScalarIDs);
}

int KRDatabaseMetaData::GetAllVectorIDs(KRIntArray* paiVectorIDs) const
{
    ZVL_ASSERT_RETURN(paiVectorIDs, 0);
    return CollectRecordIDs(m_aVectors, paiVectorIDs);
}

int KRDatabaseMetaData::GetAllDisplacementIDs(KRIntArray* paiDisplacementIDs) const
{
    ZVL_ASSERT_RETURN(paiDisplacementIDs, 0);
    return CollectRecordIDs(m_aDisplacements, paiDisplacementIDs);
}

int KRDatabaseMetaData::GetAllTensorIDs(KRIntArray* paiTensorIDs) const
{
    ZVL_ASSERT_RETURN(paiTensorIDs, 0);
    return CollectRecordIDs(m_aTensors, paiTensorIDs);
}

int KRDatabaseMetaData::GetAllVisibilityIDs(KRIntArray* paiVisibilityIDs) const
{
    ZVL_ASSERT_RETURN(paiVisibilityIDs, 0);
    return CollectRecordIDs(m_aVisibilityResults, paiVisibilityIDs);
}

int KRDatabaseMetaData::GetAllElementResultIDs(KRIntArray* paiElementResultIDs) const
{
    ZVL_ASSERT_RETURN(paiElementResultIDs, 0);
    return CollectRecordIDs(m_aElementResults, paiElementResultIDs);
}

int KRDatabaseMetaData::GetAllTransformationResultIDs(KRIntArray* paiTransformationIDs) const
{
    ZVL_ASSERT_RETURN(paiTransformationIDs, 0);
    return CollectRecordIDs(m_aTransformations, paiTransformationIDs);
}

int KRDatabaseMetaData::GetAllSetIDs(KRIntArray* paiSetIDs) const
{
    ZVL_ASSERT_RETURN(paiSetIDs, 0);
    const int iNumSets = m_aSets.GetSize();
    // With no sets the output is cut to zero items, so ids left from an earlier call are not taken
    // for set ids.
    if (iNumSets > 0)
        paiSetIDs->Alloc(iNumSets);
    else
        paiSetIDs->SetNumItems(0);
    // Unlike the other id listings, this one adds ids directly without a collector, so an id held
    // by two set records appears twice.
    for (int i = 0; i < iNumSets; ++i)
        if (const KRDataSetInfo* pSet = m_aSets[i])
            paiSetIDs->Add(pSet->GetID());
    return iNumSets;
}

int KRDatabaseMetaData::GetAllScalarResultIDs(KRResultIDArray* paResultIDs) const
{
    return GetAllResultIDsFromArray(&m_aScalars, paResultIDs);
}

int KRDatabaseMetaData::GetAllVectorResultIDs(KRResultIDArray* paResultIDs) const
{
    return GetAllResultIDsFromArray(&m_aVectors, paResultIDs);
}

int KRDatabaseMetaData::GetAllDisplacementResultIDs(KRResultIDArray* paResultIDs) const
{
    return GetAllResultIDsFromArray(&m_aDisplacements, paResultIDs);
}

int KRDatabaseMetaData::GetAllTensorResultIDs(KRResultIDArray* paResultIDs) const
{
    return GetAllResultIDsFromArray(&m_aTensors, paResultIDs);
}

int KRDatabaseMetaData::GetAllElementResultResultIDs(KRResultIDArray* paResultIDs) const
{
    return GetAllResultIDsFromArray(&m_aElementResults, paResultIDs);
}

// Expands each result into pairs of result id and section id, dropping repeated pairs. The return
// value counts result records, which can differ from the number of pairs.
int KRDatabaseMetaData::GetAllResultIDsFromArray(const KRDataResultInfoINPArray* paResultInfos,
                                                 KRResultIDArray* paResultIDs)
{
    ZVL_ASSERT_RETURN(paResultIDs, 0);
    ZVL_ASSERT_RETURN(paResultInfos, 0);
    KRUniqueResultIDCollector collector(paResultIDs);
    for (int i = 0; i < paResultInfos->GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = (*paResultInfos)[i];
        ZVL_ASSERT(pInfo);
        if (!pInfo)
            continue;
        const KRIntArray& aiSectionIDs = pInfo->GetResultSectionIDs();
        const int iNumSections = aiSectionIDs.GetNumItems();
        // A result without sections still needs an entry, so it gets section -1. Result 3 with
        // sections 1 and 2 plus result 4 with none give (3, 1), (3, 2), (4, -1), and 2 is
        // returned.
        if (iNumSections == 0)
            collector.Add(KRResultID(pInfo->GetID(), -1));
        for (int k = 0; k < iNumSections; ++k)
            collector.Add(KRResultID(pInfo->GetID(), aiSectionIDs[k]));
    }
    return paResultInfos->GetSize();
}

KRDataFEMPartInfo* KRDatabaseMetaData::GetFEMPartInfo(KRPartID partID)
{
    // The template arguments are written out because PartInfo appears only in the return type and
    // cannot be deduced.
    return FindPartInfo<KRDatabaseMetaData, KRDataFEMPartInfo>(*this, partID);
}

const KRDataFEMPartInfo* KRDatabaseMetaData::GetFEMPartInfo(KRPartID partID) const
{
    return FindPartInfo<const KRDatabaseMetaData, const KRDataFEMPartInfo>(*this, partID);
}

// Both the calculator id and the id string must match. The outputs are optional and are written
// only on a match, so on false they keep whatever the caller put there.
bool KRDatabaseMetaData::FindResultCalculatorResult(const KRString& sCalculatorId, const KRString& sIDString,
                                                    KRFEMResultType* peType, int* piID, int* piIndex) const
{
    struct Searched
    {
        const KRDataResultInfoINPArray& aList;
        KRFEMResultType eType;
    };
    // The order decides which result wins when several lists hold a match: a scalar comes before a
    // vector, then tensors, then displacements. Visibility and element results are not searched.
    const Searched aSearched[] = {{m_aScalars, KRFEM_RESTYPE_SCALAR},
                                  {m_aVectors, KRFEM_RESTYPE_VECTOR},
                                  {m_aTensors, KRFEM_RESTYPE_TENSOR},
                                  {m_aDisplacements, KRFEM_RESTYPE_DISPLACEMENT}};
    for (const Searched& searched : aSearched)
    {
        for (int i = 0; i < searched.aList.GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = searched.aList[i];
            if (!pInfo || pInfo->GetResultCalculatorId() != sCalculatorId || !pInfo->HasIDString(sIDString))
                continue;
            if (peType)
                *peType = searched.eType;
            if (piID)
                *piID = pInfo->GetID();
            // The index is the slot within the list of the reported type, null slots included, so
            // it fits the list that GetResults returns for that type.
            if (piIndex)
                *piIndex = i;
            return true;
        }
    }
    return false;
}

// Empties the record lists but leaves the feature extraction mode and the default colors flag as
// they are. A list pointer obtained from GetResults still refers to the same list, now empty.
void KRDatabaseMetaData::ClearAll()
{
    m_aModels.RemoveAll();
    m_aStates.RemoveAll();
    m_aGeometries.RemoveAll();
    m_aScalars.RemoveAll();
    m_aVectors.RemoveAll();
    m_aTensors.RemoveAll();
    m_aVisibilityResults.RemoveAll();
    m_aDisplacements.RemoveAll();
    m_aTransformations.RemoveAll();
    m_aElementResults.RemoveAll();
    m_aSets.RemoveAll();
    m_aResultSections.RemoveAll();
    m_aElementProperties.RemoveAll();
}

KRString KRDatabaseMetaData::GetAnalysisTypeAsText(KRFEMSimulationType eType)
{
    return KRDataFEMSimulationInfo::GetSimulationTypeAsString(eType);
}

KRString KRDatabaseMetaData::GetSolutionTypeAsText(KRFEMSolutionType eType)
{
    return KRDataFEMSimulationInfo::GetSolutionTypeAsString(eType);
}
