#pragma once

// KRDatabaseMetaData: the directory of one data source, what exists in it
// before anything is loaded: the simulation, its models, states (and state
// groups), geometries with their parts, results of every kind, transformation
// results, sets and result sections. A data interface fills it when the
// database opens; the database, the display model and the writers read it.
//
// Every list owns its records, keeps them in the order they were added, and
// refuses (by assertion) a record without an id; it does not check that ids
// are unique, and a look-up by id answers the first record in list order.

#include "Foundation/KROBaseAPI.h"
#include "Database/KRODataElementPropertyInfo.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

class KRDataFEMPartInfo;
class KRIntArray;
class KRResultIDArray;
class KRString;

// Where the display model gets cutting planes, isosurfaces, isovolumes, cut
// surfaces and particle traces from.
enum KRFeatureExtractionMode : int
{
    KR_FEATURES_COMPUTED = 0,     // computed from the model
    KR_FEATURES_PRECOMPUTED = 1   // stored in the file, fetched through the data interface
};

class KRDatabaseMetaData : public KRRefCountClass
{
public:
    KRDatabaseMetaData();
    ~KRDatabaseMetaData() override;
    KRDatabaseMetaData(const KRDatabaseMetaData&) = delete;
    KRDatabaseMetaData& operator=(const KRDatabaseMetaData&) = delete;

    KRDataFEMSimulationInfo& GetSimulationInfo() { return m_simulationInfo; }
    const KRDataFEMSimulationInfo& GetSimulationInfo() const { return m_simulationInfo; }
    KRFeatureExtractionMode GetFeatureExtractionMode() const { return m_eFeatureExtractionMode; }
    void SetFeatureExtractionMode(KRFeatureExtractionMode eMode) { m_eFeatureExtractionMode = eMode; }
    [[nodiscard]] bool GetHasDefaultColors() const { return m_bHasDefaultColors; }

    KRDataFEMModelInfoINPArray& GetModels() { return m_aModels; }
    const KRDataFEMModelInfoINPArray& GetModels() const { return m_aModels; }
    KRDataStateInfoINPArray& GetStates() { return m_aStates; }
    const KRDataStateInfoINPArray& GetStates() const { return m_aStates; }
    KRDataFEMGeometryInfoINPArray& GetGeometries() { return m_aGeometries; }
    const KRDataFEMGeometryInfoINPArray& GetGeometries() const { return m_aGeometries; }
    KRDataResultInfoINPArray& GetScalars() { return m_aScalars; }
    const KRDataResultInfoINPArray& GetScalars() const { return m_aScalars; }
    KRDataResultInfoINPArray& GetVectors() { return m_aVectors; }
    const KRDataResultInfoINPArray& GetVectors() const { return m_aVectors; }
    KRDataResultInfoINPArray& GetTensors() { return m_aTensors; }
    const KRDataResultInfoINPArray& GetTensors() const { return m_aTensors; }
    KRDataResultInfoINPArray& GetDisplacements() { return m_aDisplacements; }
    const KRDataResultInfoINPArray& GetDisplacements() const { return m_aDisplacements; }
    KRDataResultInfoINPArray& GetVisibilityResults() { return m_aVisibilityResults; }
    const KRDataResultInfoINPArray& GetVisibilityResults() const { return m_aVisibilityResults; }
    KRDataResultInfoINPArray& GetElementResults() { return m_aElementResults; }
    const KRDataResultInfoINPArray& GetElementResults() const { return m_aElementResults; }
    KRDataTransformationInfoINPArray& GetTransformations() { return m_aTransformations; }
    const KRDataTransformationInfoINPArray& GetTransformations() const { return m_aTransformations; }
    KRDataSetInfoINPArray& GetSets() { return m_aSets; }
    const KRDataSetInfoINPArray& GetSets() const { return m_aSets; }
    KRDataResultSectionInfoINPArray& GetResultSections() { return m_aResultSections; }
    KRDataResultSectionGroupInfoINPArray& GetResultSectionGroups() { return m_aResultSectionGroups; }
    // The list of a result type; null for a value that is not a result type.
    KRDataResultInfoINPArray* GetResults(KRFEMResultType eType);
    const KRDataResultInfoINPArray* GetResults(KRFEMResultType eType) const;

    // Id listings: each empties the output, writes every id of its list once
    // in list order and returns the number of records in the list it walked.
    // State groups are counted but not listed.
    int GetAllStateIDs(KRIntArray* paiStateIDs) const;
    int GetAllFEMModelIDs(KRIntArray* paiFEMModelIDs) const;
    // The union of the geometry records' id lists; counts geometry records.
    int GetAllFEMGeometryIDs(KRIntArray* paiFEMGeometryIDs) const;
    // The union of the part ids of every geometry; counts geometry records.
    int GetAllPartIDs(KRIntArray* paiPartIDs) const;
    int GetAllScalarIDs(KRIntArray* paiScalarIDs) const;
    int GetAllVectorIDs(KRIntArray* paiVectorIDs) const;
    int GetAllDisplacementIDs(KRIntArray* paiDisplacementIDs) const;
    int GetAllTensorIDs(KRIntArray* paiTensorIDs) const;
    int GetAllVisibilityIDs(KRIntArray* paiVisibilityIDs) const;
    int GetAllElementResultIDs(KRIntArray* paiElementResultIDs) const;
    int GetAllTransformationResultIDs(KRIntArray* paiTransformationIDs) const;
    // Every set id, duplicates kept.
    int GetAllSetIDs(KRIntArray* paiSetIDs) const;

    // Result ids with sections: (id, section) for each section of a result,
    // (id, -1) for a result without sections, each pair once.
    int GetAllScalarResultIDs(KRResultIDArray* paResultIDs) const;
    int GetAllVectorResultIDs(KRResultIDArray* paResultIDs) const;
    int GetAllDisplacementResultIDs(KRResultIDArray* paResultIDs) const;
    int GetAllTensorResultIDs(KRResultIDArray* paResultIDs) const;
    int GetAllElementResultResultIDs(KRResultIDArray* paResultIDs) const;
    static int GetAllResultIDsFromArray(const KRDataResultInfoINPArray* paResultInfos, KRResultIDArray* paResultIDs);

    // The part record of (geometry id, part id): the first geometry record
    // that covers the geometry id (every one for -1) and lists the part.
    KRDataFEMPartInfo* GetFEMPartInfo(KRPartID partID);
    const KRDataFEMPartInfo* GetFEMPartInfo(KRPartID partID) const;

    // The result a result calculator produces: searches the scalars, vectors,
    // tensors and displacements for a record with that calculator id and
    // effective identifier string; on a hit gives its type, id and index in
    // the list of its type.
    [[nodiscard]] bool FindResultCalculatorResult(const KRString& sCalculatorId, const KRString& sIDString,
                                                  KRFEMResultType* peType, int* piID, int* piIndex = nullptr) const;

    // Empties every list but the section groups, deleting their records. The
    // simulation info and the two switches stay.
    void ClearAll();

    static KRString GetAnalysisTypeAsText(KRFEMSimulationType eType);
    static KRString GetSolutionTypeAsText(KRFEMSolutionType eType);

private:
    KRDataFEMSimulationInfo m_simulationInfo;
    KRFeatureExtractionMode m_eFeatureExtractionMode;
    bool m_bHasDefaultColors;
    KRDataFEMModelInfoINPArray m_aModels;
    KRDataStateInfoINPArray m_aStates;
    KRDataFEMGeometryInfoINPArray m_aGeometries;
    KRDataResultInfoINPArray m_aScalars;
    KRDataResultInfoINPArray m_aVectors;
    KRDataResultInfoINPArray m_aTensors;
    KRDataResultInfoINPArray m_aDisplacements;
    KRDataResultInfoINPArray m_aVisibilityResults;
    KRDataResultInfoINPArray m_aElementResults;
    KRDataTransformationInfoINPArray m_aTransformations;
    KRDataSetInfoINPArray m_aSets;
    KRDataResultSectionInfoINPArray m_aResultSections;
    KRDataResultSectionGroupInfoINPArray m_aResultSectionGroups;
    KRDataElementPropertiesINPArray m_aElementProperties;
};
