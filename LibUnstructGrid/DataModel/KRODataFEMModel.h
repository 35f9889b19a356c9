#pragma once

// KRDataFEMModel: one finite-element model of one state: a counted reference
// on the geometry it is defined on (shared with the models of other states)
// and its results in seven slot lists: displacements, scalars, vectors,
// tensors, element position results, transformations and visibility.
//
// Every list keeps insertion order; a slot may be empty (null) and lookups
// skip empty slots, scanning from slot 0 so that the first match wins. The
// model holds one reference on the object of each non-empty slot. Per-part
// entry i of every result belongs to part slot i of the geometry; callers
// map a part id to its slot with GetPartIndex.
//
// Lookups by id are linear scans: a model holds a handful of results, and
// the database replaces a reloaded result by deleting the old one and
// appending the new one, so the newest copy sits at the end.
//
// The set-building operations are implemented in KRODataFEMModelSets.cpp.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataTransformations.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "DataModel/KROStaleObjectSet.h"

class KRBox;
class KRDataFEMGeometry;
class KRDataSet;
class KRDataSetBulkAdd;
class KRIntArray;
class KRResultIDArray;

class KRDataFEMModel : public KRRefCountClass
{
public:
    KRDataFEMModel();
    ~KRDataFEMModel() override;

    KRDataFEMModel(const KRDataFEMModel&) = delete;
    KRDataFEMModel& operator=(const KRDataFEMModel&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    KRDataFEMGeometry* GetGeometry() { return m_pGeometry; }
    const KRDataFEMGeometry* GetGeometry() const { return m_pGeometry; }
    // References the new geometry (null allowed) and releases the old one.
    void SetGeometry(KRDataFEMGeometry* pGeometry);
    // The geometry's slot of the part with that id; -1 without geometry.
    int GetPartIndex(int iPartID) const;

    // ------------------------------------------------------------------
    // The seven result lists. For each: the slot count; a resize that
    // releases the results cut off (a negative count is refused); slot
    // access (the index is asserted, null outside); replacing a slot;
    // appending (returns the slot); removing a non-empty slot (later slots
    // move down); the first slot of an id; its result; removing it.

    int GetNumDisplacements() const;
    bool SetNumDisplacements(int iNum);
    KRDataDisplacements* GetDisplacements(int iIndex);
    const KRDataDisplacements* GetDisplacements(int iIndex) const;
    void SetDisplacements(int iIndex, KRDataDisplacements* pDisplacements);
    int AddDisplacements(KRDataDisplacements* pDisplacements);
    bool DeleteDisplacements(int iIndex);
    int GetDisplacementsIndex(int iID) const;
    KRDataDisplacements* GetDisplacementsByID(int iID);
    const KRDataDisplacements* GetDisplacementsByID(int iID) const;
    bool DeleteDisplacementsByID(int iID);
    // The listed ids (absent ones skipped); null: every displacement result.
    bool DeleteDisplacementsByID(const KRIntArray* paiIDs);

    int GetNumScalars() const;
    bool SetNumScalars(int iNum);
    KRDataScalarResult* GetScalar(int iIndex);
    const KRDataScalarResult* GetScalar(int iIndex) const;
    void SetScalar(int iIndex, KRDataScalarResult* pScalar);
    int AddScalar(KRDataScalarResult* pScalar);
    bool DeleteScalar(int iIndex);
    int GetScalarIndex(KRResultID id) const;
    KRDataScalarResult* GetScalarByID(KRResultID id);
    const KRDataScalarResult* GetScalarByID(KRResultID id) const;
    bool DeleteScalarByID(KRResultID id);
    bool DeleteScalarsByID(const KRResultIDArray& aIDs);

    int GetNumVectors() const;
    bool SetNumVectors(int iNum);
    KRDataVectorResult* GetVector(int iIndex);
    const KRDataVectorResult* GetVector(int iIndex) const;
    void SetVector(int iIndex, KRDataVectorResult* pVector);
    int AddVector(KRDataVectorResult* pVector);
    bool DeleteVector(int iIndex);
    int GetVectorIndex(KRResultID id) const;
    KRDataVectorResult* GetVectorByID(KRResultID id);
    const KRDataVectorResult* GetVectorByID(KRResultID id) const;
    bool DeleteVectorByID(KRResultID id);
    bool DeleteVectorsByID(const KRResultIDArray& aIDs);

    int GetNumTensors() const;
    bool SetNumTensors(int iNum);
    KRDataTensorResult* GetTensor(int iIndex);
    const KRDataTensorResult* GetTensor(int iIndex) const;
    void SetTensor(int iIndex, KRDataTensorResult* pTensor);
    int AddTensor(KRDataTensorResult* pTensor);
    bool DeleteTensor(int iIndex);
    int GetTensorIndex(KRResultID id) const;
    KRDataTensorResult* GetTensorByID(KRResultID id);
    const KRDataTensorResult* GetTensorByID(KRResultID id) const;
    bool DeleteTensorByID(KRResultID id);

    int GetNumElementResults() const;
    bool SetNumElementResults(int iNum);
    KRDataElementResult* GetElementResult(int iIndex);
    const KRDataElementResult* GetElementResult(int iIndex) const;
    void SetElementResult(int iIndex, KRDataElementResult* pResult);
    int AddElementResult(KRDataElementResult* pResult);
    bool DeleteElementResult(int iIndex);
    int GetElementResultIndex(KRResultID id) const;
    KRDataElementResult* GetElementResultByID(KRResultID id);
    const KRDataElementResult* GetElementResultByID(KRResultID id) const;
    bool DeleteElementResultByID(KRResultID id);
    bool DeleteElementResultsByID(const KRResultIDArray& aIDs);

    int GetNumTransformations() const;
    bool SetNumTransformations(int iNum);
    KRDataTransformations* GetTransformations(int iIndex);
    const KRDataTransformations* GetTransformations(int iIndex) const;
    void SetTransformations(int iIndex, KRDataTransformations* pTransformations);
    int AddTransformations(KRDataTransformations* pTransformations);
    bool DeleteTransformations(int iIndex);
    int GetTransformationsIndex(int iID) const;
    KRDataTransformations* GetTransformationsByID(int iID);
    const KRDataTransformations* GetTransformationsByID(int iID) const;
    bool DeleteTransformationsByID(int iID);
    bool DeleteAllTransformations();

    int GetNumVisibilityResults() const;
    bool SetNumVisibilityResults(int iNum);
    KRDataVisibilityResult* GetVisibilityResult(int iIndex);
    const KRDataVisibilityResult* GetVisibilityResult(int iIndex) const;
    void SetVisibilityResult(int iIndex, KRDataVisibilityResult* pResult);
    int AddVisibilityResult(KRDataVisibilityResult* pResult);
    bool DeleteVisibilityResult(int iIndex);
    int GetVisibilityResultIndex(int iID) const;
    KRDataVisibilityResult* GetVisibilityResultByID(int iID);
    const KRDataVisibilityResult* GetVisibilityResultByID(int iID) const;
    bool DeleteVisibilityResultByID(int iID);
    bool DeleteAllVisibilityResults();

    // ------------------------------------------------------------------
    // Ranges and boxes

    // The union of the matching results' records (result id -1: every
    // result of the kind); true when the union is a valid range. Scalars
    // read the values of the mapping and are merged whatever their bounds;
    // vector and displacement records with an undefined bound are left out.
    [[nodiscard]] bool GetScalarMinMax(KRResultID id, KRRealMinMax* pMinMax, KRFEMResultMappingType mapping) const;
    [[nodiscard]] bool GetVectorMinMax(KRResultID id, KRRealMinMax* pMinMax) const;
    [[nodiscard]] bool GetDisplacementMinMax(int iID, KRRealMinMax* pMinMax) const;

    // The node box of one part: the displaced nodes of that displacement
    // result when the model has it (no box when its entry for the part has
    // none), else the part's own nodes; transformed by that transformation
    // result's matrix of the part when the model has it. False without a
    // box.
    [[nodiscard]] bool GetPartBoundingBox(KRBox* pBox, int iPartIndex, int iDisplacementID, int iTransformationID);
    // The union of the part boxes (reset first); false only without geometry.
    [[nodiscard]] bool GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID);

    // ------------------------------------------------------------------
    // Derived displacements and vectors

    // Moves the displaced nodes of that displacement result to a new scale
    // factor, from the vector result when its result id is 0 or more.
    void ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID);
    // Displacement result (id = the vector's result id) from a vector
    // result: per part, the part's nodes moved by its vectors. Only parts
    // whose vectors are node-mapped, one per node, are built; other slots
    // keep what they had. Without bRebuild an existing target is kept as it
    // is; without bKeepSource the vector result is removed afterwards.
    [[nodiscard]] bool CreateDisplacements(KRResultID vectorID, bool bKeepSource, bool bRebuild);
    // Vector result (displacement id, -1) from a displacement result: per
    // part, displaced minus undeformed position. Only parts whose displaced
    // nodes are as many as the part's are built; other slots keep what
    // they had.
    [[nodiscard]] bool CreateVectorResult(int iDisplacementID, bool bKeepSource, bool bRebuild);

    // ------------------------------------------------------------------
    // Element sets

    // Adds the elements of the part (every part: -1) whose element value of
    // the scalar result lies in the range. An element set only; other sets
    // get nothing. False without that scalar or a geometry.
    [[nodiscard]] bool AddToSetByScalar(KRDataSet* pSet, KRResultID scalarID, int iPartID, KRRealRange range) const;
    // Adds the elements whose value in that user-property column is one of
    // the accepted values. False for a set that is not an element set or
    // without geometry.
    [[nodiscard]] bool AddToSetByUserProperty(KRDataSet* pSet, int iUserProperty, int iPartID,
                                              const KRIntArray& aiAcceptedValues) const;
    // The same selections gathered into a bulk addition, which merges once
    // what several models and states select.
    [[nodiscard]] bool AddToSetByScalar(KRDataSetBulkAdd& bulk, KRResultID scalarID, int iPartID,
                                        KRRealRange range) const;
    [[nodiscard]] bool AddToSetByUserProperty(KRDataSetBulkAdd& bulk, int iUserProperty, int iPartID,
                                              const KRIntArray& aiAcceptedValues) const;

    // ------------------------------------------------------------------
    // Pruning

    // Deletes, from the last slot down, the scalar and vector results whose
    // ids are not in the lists, and the element position and displacement
    // results none of whose per-part objects is referenced elsewhere: a
    // candidate is deleted when bDeleteUnreferenced is set or when it is in
    // the stale set (it leaves the set first). Returns the number deleted.
    int DeleteUnreferencedItems(const KRResultIDArray& aScalarIDs, const KRResultIDArray& aVectorIDs,
                                bool bDeleteUnreferenced, KRStaleObjectSet* pStaleObjectSet);

private:
    int m_iID;
    KRDataFEMGeometry* m_pGeometry;
    KRDataDisplacementPtrArray m_apDisplacements;
    KRDataScalarResultPtrArray m_apScalarResults;
    KRDataVectorResultPtrArray m_apVectorResults;
    KRDataTensorResultPtrArray m_apTensorResults;
    KRDataElementResultPtrArray m_apElementResults;
    KRDataTransformationPtrArray m_apTransformations;
    KRDataVisibilityResultPtrArray m_apVisibilityResults;
};

class KRDataFEMModelPtrArray : public KROArray<KRDataFEMModel*, KRDataFEMModel*>
{
};
