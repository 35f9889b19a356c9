#pragma once

// KRDataState: one loaded state of a database (a time step, frequency or
// load case) with the FEM models loaded for it. It answers the lookups over
// all of its models: models by index or id, geometries by id, parts by a
// running index across the models, the per-part results of a part instance,
// and ranges, boxes and totals across models. Its name and values are its
// entry in the database's metadata, found through the owning database.
//
// Running part index: the models are taken in slot order, or in the order
// of a list of model ids; models without geometry contribute nothing, every
// other model all part slots of its geometry, empty slots included.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataStateOwner.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROStaleObjectSet.h"
#include "Foundation/KROTemplateIDArray.h"

class KRBox;
class KRDataFEMGeometry;
class KRDataFEMPart;
class KRDataStateInfo;
class KRIntArray;
class KRMatrix4;
class KRRealMinMax;
class KRResultIDArray;

// The version of the ids of the states in databases: raised whenever a
// state in a database changes its id or joins one, and by the databases'
// own changes of their state lists. Id lookups over a state list compare it.
unsigned long long KRStateIDVersion();
void KRRaiseStateIDVersion();

class KRDataState : public KRRefCountClass
{
public:
    KRDataState();
    ~KRDataState() override;

    KRDataState(const KRDataState&) = delete;
    KRDataState& operator=(const KRDataState&) = delete;

    // ------------------------------------------------------------------
    // Identity and owner

    int GetID() const { return m_iID; }
    void SetID(int iID);
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }
    // The owning database (a plain back pointer, set by its state list).
    void SetParent(KRDataStateOwner* pParent);
    KRDataStateOwner* GetParent() const { return m_pParent; }
    // The state's entry in the database's metadata; null when there is none.
    KRDataStateInfo* GetMetaData();
    const KRDataStateInfo* GetMetaData() const;

    // ------------------------------------------------------------------
    // Models

    int GetNumFEMModels() const { return m_apFEMModels.GetSize(); }
    // The index is asserted; may be null.
    KRDataFEMModel* GetFEMModel(int iIndex) { return m_apFEMModels.GetAt(iIndex); }
    const KRDataFEMModel* GetFEMModel(int iIndex) const { return m_apFEMModels.GetAt(iIndex); }
    int GetFEMModelIndex(int iModelID) const;
    KRDataFEMModel* GetFEMModelByID(int iModelID);
    const KRDataFEMModel* GetFEMModelByID(int iModelID) const;
    // References and appends the model; returns its index.
    int AddFEMModel(KRDataFEMModel* pModel);
    // Replaces the model of an existing slot (null allowed).
    void SetFEMModel(int iIndex, KRDataFEMModel* pModel);
    // Models cut off are released; new slots are empty.
    bool SetNumFEMModels(int iNumModels);
    // Releases the model and removes its slot; false for an empty slot.
    bool DeleteFEMModel(int iIndex);
    // Appends the ids of the models present (the array is not cleared).
    void GetFEMModelIDs(KRIntArray* paiModelIDs) const;

    // ------------------------------------------------------------------
    // Geometries

    KRDataFEMGeometry* GetFEMGeometryByID(int iGeometryID);
    const KRDataFEMGeometry* GetFEMGeometryByID(int iGeometryID) const;
    // Appends each geometry id of the (listed) models once; the array is
    // not cleared.
    void GetFEMGeometryIDs(KRIntArray* paiGeometryIDs, const KRIntArray* paiModelIDs) const;
    int GetFEMModelIndexFromGeometryID(int iGeometryID) const;

    // ------------------------------------------------------------------
    // Parts across models (model-id list null: every model)

    int GetNumParts(const KRIntArray* paiModelIDs) const;
    // The model holding the running part index and the part's slot in its
    // geometry; false (outputs untouched) beyond the last part.
    [[nodiscard]] bool GetFEMModelAndPartIndex(int iGlobalIndex, int* piLocalIndex, KRDataFEMModel** ppModel,
                                               const KRIntArray* paiModelIDs);
    KRDataFEMModel* GetFEMModelByPartIndex(int iGlobalIndex, const KRIntArray* paiModelIDs);
    KRDataFEMPart* GetFEMPart(int iGlobalIndex, const KRIntArray* paiModelIDs);
    // (geometry id, part id, this state's id, model id); all -1 for no part.
    KRPartInstanceID GetPartInstanceID(int iGlobalIndex, const KRIntArray* paiModelIDs);

    // ------------------------------------------------------------------
    // Per-part results of a part instance: the part's entry in the result
    // with that id of the instance's model; null when any is missing.

    KRDataPartScalarResult* GetScalarPart(KRPartInstanceID instance, KRResultID id);
    const KRDataPartScalarResult* GetScalarPart(KRPartInstanceID instance, KRResultID id) const;
    KRDataPartVectorResult* GetVectorPart(KRPartInstanceID instance, KRResultID id);
    const KRDataPartVectorResult* GetVectorPart(KRPartInstanceID instance, KRResultID id) const;
    KRDataPartTensorResult* GetTensorPart(KRPartInstanceID instance, KRResultID id);
    const KRDataPartTensorResult* GetTensorPart(KRPartInstanceID instance, KRResultID id) const;
    KRDataPartElementResult* GetElementResultPart(KRPartInstanceID instance, KRResultID id);
    const KRDataPartElementResult* GetElementResultPart(KRPartInstanceID instance, KRResultID id) const;
    KRDataPartDisplacements* GetDisplacementPart(KRPartInstanceID instance, int iDisplacementID);
    const KRDataPartDisplacements* GetDisplacementPart(KRPartInstanceID instance, int iDisplacementID) const;
    KRDataPartVisibilityResult* GetVisibilityPart(KRPartInstanceID instance, int iVisibilityID);
    const KRDataPartVisibilityResult* GetVisibilityPart(KRPartInstanceID instance, int iVisibilityID) const;
    // Null also when the transformation result holds no matrix for the part.
    const KRMatrix4* GetTransformationMatrix(KRPartInstanceID instance, int iTransformationID) const;

    // ------------------------------------------------------------------
    // Whole-state operations

    void ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID);
    // The union of the models' ranges (model id -1: every model); true when
    // the union is a valid range.
    [[nodiscard]] bool GetScalarMinMax(int iModelID, KRResultID id, KRRealMinMax* pMinMax,
                                       KRFEMResultMappingType mapping) const;
    [[nodiscard]] bool GetVectorMinMax(int iModelID, KRResultID id, KRRealMinMax* pMinMax) const;
    [[nodiscard]] bool GetDisplacementMinMax(int iModelID, int iDisplacementID, KRRealMinMax* pMinMax) const;
    // The union of the models' boxes (reset first); false without any model.
    [[nodiscard]] bool GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID);
    // Sums of the geometry totals; a geometry two models share counts twice.
    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumElementNodes() const;
    // The sum of the models' deletions.
    int DeleteUnreferencedItems(const KRResultIDArray& aScalarIDs, const KRResultIDArray& aVectorIDs,
                                bool bDeleteUnreferenced, KRStaleObjectSet* pStaleObjectSet);

private:
    // Calls fn(model) for the models of the running part index, in order,
    // until it returns true; whether it did.
    template <class Fn>
    [[nodiscard]] bool ForEachPartModel(const KRIntArray* paiModelIDs, Fn fn) const;
    // The widened union of a model range over the models of an id.
    template <class Range>
    [[nodiscard]] bool UnionOverModels(int iModelID, KRRealMinMax* pMinMax, Range range) const;
    template <class Count>
    int SumOverGeometries(Count count) const;

    int m_iID;
    KRDataFEMModelPtrArray m_apFEMModels;
    KRDataStateOwner* m_pParent;
};

// The states of a database: each held by one reference, each added one
// getting the database as parent, found by id.
class KRDataStateIPArray
    : public KRAIP<KRDataState*, KRARC<KRDataState*>, KRDataStateOwner*, KRAP<KRDataState*, KRDataStateOwner*>>
{
public:
    ~KRDataStateIPArray() override = default;
};
