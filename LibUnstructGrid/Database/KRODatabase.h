#pragma once

// KRDatabase: the engine's access point to one data source: its data
// interface, its directory (the metadata), the states loaded from it and
// its data sets.
//
// Opening reads the directory only. States are loaded one at a time on
// demand (AddState), with one geometry object shared by every model whose
// geometry id is the same; the loaded states answer lookups across them and
// are dropped again when no client uses them (DeleteUnreferencedItems).
// Sources without an interface (memory and host readers) fill the metadata
// and the states themselves; the loading operations do nothing for them.
//
// Geometry sharing asks, for every model loaded, which geometry of the
// loaded states first has an id. Gathering all states for each question
// would make loading S states cost O(S^2), so the answer comes from a map of
// id to first geometry in gather order. The map is stamped with the version
// of the links between states, models and geometries (KRGeometryLinkVersion)
// and rebuilt when that version moved; a model appended at the very end of
// the gather order by loading extends it in place. Finding a loaded state by
// id works the same way (KRStateIDVersion), so a new state costs no walk of
// the states loaded before it.
//
// Result calculators: the database holds the registry of calculator
// factories and owns the manager of the calculators that serve it; a host
// creates, re-creates and deletes calculators and changes their parameters
// through it, and the metadata's result infos follow. A state load runs the
// calculators of the requested calculated results.
//
// Sources: KRODatabase.cpp (record, opening, reloading, displacement scale
// factors, geometry lookup), KRODatabaseLoad.cpp (states and sets),
// KRODatabaseLookups.cpp (lookups, vector results, bounding box),
// KRODatabaseClients.cpp (client usage, unloading), KRODatabaseStaleness.cpp
// (stale marks), KRODatabaseCalculators.cpp (result calculators).

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORealArray.h"
#include "Database/KROResultCalculatorManager.h"
#include "DataModel/KROResultCalculatorRegistry.h"
#include "Foundation/KROResultIDArray.h"
#include "DataModel/KROStaleObjectSet.h"
#include "Foundation/KROStringArray.h"
#include "zvlRef.h"

#include <map>
#include <unordered_map>

class KRBox;
class KRDatabaseMetaData;
class KRDataFEMGeometry;
class KRDataFEMGeometryPtrArray;
class KRDataFEMModelPtrArray;
class KRDataInterface;
class KRDataSetManager;
class KRError;
class KRIntArray;
class KRProgress;
class KRResultCalculatorParams;
class KRStateSpec;

namespace zvl {
class Logger;
}

// Its states and data sets read the directory and the loaded states through
// KRDataStateOwner, so the data model needs none of the database's headers.
class KRDatabase : public KRRefCountClass, public KRDataStateOwner
{
public:
    // Takes ownership of the interface (null for sources without one).
    explicit KRDatabase(KRDataInterface* pInterface);
    ~KRDatabase() override;

    KRDatabase(const KRDatabase&) = delete;
    KRDatabase& operator=(const KRDatabase&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetFilenames(const KRStringArray& asFilenames) { m_aFilenames = asFilenames; }
    void SetFilename(const KRString& sFilename);
    const KRStringArray& GetFilenames() const { return m_aFilenames; }
    void SetDescription(KRString sDescription) { m_sDescription = sDescription; }
    KRString GetDescription() const { return m_sDescription; }

    KRDataInterface* GetInterface() { return m_pInterface; }
    const KRDataInterface* GetInterface() const { return m_pInterface; }
    KRDatabaseMetaData* GetMetaData() { return m_pMetaData; }
    const KRDatabaseMetaData* GetMetaData() const { return m_pMetaData; }
    // The first state info of the metadata with the id (null without one),
    // through the database's map of the ids: callers on the host's thread
    // that look states up once per state of thousands do not search the
    // list each time (the map is a cache the call may rebuild).
    const KRDataStateInfo* GetStateInfoByID(int iStateID) const;
    KRDataSetManager* GetSetManager() { return m_pSetManager; }
    const KRDataSetManager* GetSetManager() const { return m_pSetManager; }

    // ------------------------------------------------------------------
    // Loaded states (slots may be empty)

    int GetNumStates() const { return m_apStates.GetSize(); }
    // The index is asserted; may be null.
    KRDataState* GetState(int iIndex) { return m_apStates.GetAt(iIndex); }
    const KRDataState* GetState(int iIndex) const { return m_apStates.GetAt(iIndex); }
    // The first loaded state with the id, and its index (-1 when none), from
    // the id map: a lookup per state does not walk the states.
    KRDataState* GetStateByID(int iStateID);
    const KRDataState* GetStateByID(int iStateID) const;
    int GetStateIndex(int iStateID) const { return FindLoadedStateIndex(iStateID); }
    // Appends and references the state (its id must be set) and becomes its
    // parent; the new index.
    int AddState(KRDataState* pState);
    // States cut off are released; new slots are empty.
    void SetNumStates(int iNumStates);
    void DeleteState(int iIndex);
    bool DeleteStateByID(int iStateID);

    // ------------------------------------------------------------------
    // Geometries of the loaded states

    // Appends each distinct geometry (by address) of the loaded states, in
    // state order and model order, that the output does not hold yet. An
    // id list that is null or empty filters nothing.
    void GatherFEMGeometries(KRDataFEMGeometryPtrArray* papFEMGeometries, const KRIntArray* paiStateIDs,
                             const KRIntArray* paiModelIDs) const;
    // The first gathered geometry with the id; null when none has it.
    KRDataFEMGeometry* GetFEMGeometryByID(int iGeometryID);
    const KRDataFEMGeometry* GetFEMGeometryByID(int iGeometryID) const;

    // ------------------------------------------------------------------
    // Opening and closing

    [[nodiscard]] virtual bool IsOpen() const;
    // Opens the interface with the file names and reads the directory.
    [[nodiscard]] virtual bool Open(KRProgress* pProgress, KRError* pError);
    // Closes the interface; states, metadata and sets stay.
    virtual void Close();
    // Reopens the source; keeps the loaded states whose names still exist
    // when the directory's structure did not change.
    [[nodiscard]] virtual bool Reload(KRProgress* pProgress, KRError* pError);
    // Reads the directory again; loaded states stay as they are.
    [[nodiscard]] virtual bool UpdateMetaData(KRProgress* pProgress, KRError* pError);

    // ------------------------------------------------------------------
    // State and set loading

    // Loads or refreshes one state: its models, their shared geometries and
    // the requested results; reuses what is loaded unless forced or stale.
    [[nodiscard]] virtual bool AddState(int iStateID, const KRStateSpec& spec, bool bForce, KRProgress* pProgress,
                                        KRError* pError);
    // AddState for each id in order (no error object); false at the first
    // failure.
    [[nodiscard]] virtual bool AddStates(const KRIntArray& aiStateIDs, const KRStateSpec& spec, bool bForce,
                                         KRProgress* pProgress);
    // Reads the listed sets that the set manager does not hold yet.
    [[nodiscard]] virtual bool AddSets(const KRIntArray* paiSetIDs, KRError* pError);

    // ------------------------------------------------------------------
    // Client usage, staleness and unloading

    void RegisterClientResultUsage(void* pClient, const KRResultIDArray& aScalarIDs,
                                   const KRResultIDArray& aVectorIDs);
    void RemoveClient(void* pClient);
    // Appends every id any client uses, each once (outputs not cleared).
    void GetResultsReferencedByClients(KRResultIDArray* pScalars, KRResultIDArray* pVectors) const;
    // Drops the loaded states nothing else holds and the results no client
    // uses (switch on, or stale); true.
    virtual bool DeleteUnreferencedItems();
    void SetDeleteUnreferencedData(bool bDelete) { m_bDeleteUnreferencedData = bDelete; }
    [[nodiscard]] bool GetDeleteUnreferencedData() const { return m_bDeleteUnreferencedData; }
    // Marks loaded objects to be read again by the next load that asks for
    // them.
    // Scalars, vectors and tensors by result id and section, displacements
    // by result id alone.
    void SetResultAsStale(KRFEMResultType eType, KRResultID resultID);
    void SetTransformationResultAsStale(int iTransformationID);
    void SetGeometryAsStale(int iModelID);
    [[nodiscard]] bool IsObjectStale(KRRefCountClass* pObject) const;
    void ClearStaleFlags() { m_staleObjects.clear(); }

    // ------------------------------------------------------------------
    // Lookups across the loaded states

    int GetNumParts(const KRIntArray* paiStateIDs, const KRIntArray* paiModelIDs, KRDataState** ppState) const;
    KRPartInstanceID GetPartID(int iIndex, const KRIntArray* paiStateIDs, const KRIntArray* paiModelIDs) const;
    // The user id of a node (type 1) or element (types 4 to 7) of a part
    // item; -1 otherwise or when anything is missing.
    int GetPartItemID(KRItemType eType, const KRPartItem& item) const;
    void GatherFEMModels(int iGeometryID, KRDataFEMModelPtrArray* papFEMModels, const KRIntArray* paiStateIDs,
                         const KRIntArray* paiModelIDs);
    KRDataFEMModel* GetFEMModel(int iStateID, int iModelID);
    const KRDataFEMModel* GetFEMModel(int iStateID, int iModelID) const;
    // The smallest id from 0 up that no gathered geometry has.
    int GetUnusedFEMGeometryID();
    // False when two gathered geometries have the same id.
    [[nodiscard]] bool VerifyFEMGeometryIDs();
    // Turns a displacement result into a vector result of the same id in
    // every loaded model, then in the metadata.
    [[nodiscard]] bool CreateVectorResult(int iDisplacementID, bool bKeepDisplacements, bool bReplace);
    // The union of the loaded states' boxes; false without a loaded state.
    [[nodiscard]] bool GetBoundingBox(KRBox* pBox, int iDisplacementID, int iTransformationID);

    // ------------------------------------------------------------------
    // Displacement scale factors

    // Rescales that displacement result in every loaded state and records
    // the factor for later loads.
    void ScaleDisplacements(double fFactor, int iDisplacementID, KRResultID vectorID);
    // The recorded factor; the largest double when none is recorded.
    double GetDisplacementScaleFactor(int iDisplacementID) const;
    void ClearAllDisplacementScaleFactors();
    // Applies the directory's default scale factors that differ from 1.
    void SetDisplacementScalingFromMetaData();

    // Releases every loaded state, clears the metadata and every set.
    virtual void ClearAll();

    // ------------------------------------------------------------------
    // Result calculators

    // Null allowed; used by the next Open and by the calls below.
    void SetResultCalculatorRegistry(const KRResultCalculatorRegistry* pRegistry);
    // Adds a calculator made from the registered one with that id, under a
    // new result id; false, with the calculator's reason in the error text
    // when it gave one, when it cannot be made.
    [[nodiscard]] bool CreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                              const KRString& sInitString, KRString* psErrorMessage);
    // Re-makes the calculator with a new init string; its loaded results
    // become stale.
    [[nodiscard]] bool RecreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                                const KRString& sInitString, KRString* psErrorMessage);
    // Removes the calculator and its result info; computed results stay.
    bool DeleteResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString);
    // The calculator that produces the result must exist and produce that
    // kind (asserted). Accepted parameters make its loaded results stale.
    [[nodiscard]] bool SetResultCalculatorParams(KRFEMResultType resultType, int resultId,
                                                 const KRResultCalculatorParams& params);
    [[nodiscard]] bool GetResultCalculatorParams(KRFEMResultType resultType, int resultId,
                                                 KRResultCalculatorParams* pParams) const;

protected:
    // The calculator step of opening: drops the manager and, when the
    // registry holds calculators, makes one of those that accept the
    // metadata and lets it list their results in the metadata.
    void ChooseResultCalculators();

private:
    // KRDataStateOwner, for the states and data sets (KRODatabase.cpp).
    const KRDataStateInfo* FindStateInfo(int iStateID) const override;
    KRString GetSetName(int iSetID) const override;
    KRString GetSetDescription(int iSetID) const override;
    int GetNumLoadedStates() const override { return GetNumStates(); }
    const KRDataState* GetLoadedState(int iIndex) const override { return GetState(iIndex); }

    KRResultCalculator* FindResultCalculator(KRFEMResultType resultType, int resultId) const;
    // The model's scalar, vector or tensor of that id, or its displacements
    // of the id part; null for another kind or when the model has none.
    static KRRefCountClass* FindModelResult(KRDataFEMModel& model, KRFEMResultType eType, KRResultID resultID);

    // Per-model steps of AddState (KRODatabaseLoad.cpp).
    struct LoadContext;
    [[nodiscard]] bool LoadModel(LoadContext& ctx, int iModelID);
    [[nodiscard]] bool LoadGeometry(LoadContext& ctx, KRDataFEMModel* pModel, int iGeometryID, int iTotal);
    [[nodiscard]] bool LoadResults(LoadContext& ctx, KRDataFEMModel* pModel);
    void RunCalculators(LoadContext& ctx, KRDataFEMModel* pModel);

    // The id map of geometry sharing: valid when its stamp equals the
    // current link version.
    void RebuildGeometryMap() const;
    const std::unordered_map<int, KRDataFEMGeometry*>& GeometryMap() const;
    // After a load appended a geometry to the very end of the gather order:
    // extends a valid map instead of dropping it.
    void NoteGeometryAppended(bool bMapWasValid, KRDataFEMGeometry* pGeometry) const;
    [[nodiscard]] bool GeometryMapValid() const;
    // The first index of a loaded state with the id (the same answer as
    // GetStateIndex), from a map kept against the state id version.
    int FindLoadedStateIndex(int iStateID) const;
    // Appends a new, empty state and keeps both maps valid.
    int AppendLoadedState(KRDataState* pState);
    // The index of the first directory state info with the id, or -1, from
    // an index checked against the directory's list on every question.
    int FindStateInfoIndex(int iStateID) const;

    int m_iID;
    KRString m_sName;
    KRStringArray m_aFilenames;
    KRString m_sDescription;
    KRDataInterface* m_pInterface;
    KRDatabaseMetaData* m_pMetaData;
    KRDataSetManager* m_pSetManager;
    KRDataStateIPArray m_apStates;
    KRIntArray m_aiDisplacementIDs;
    KRRealArray m_afDisplacementScaleFactors;
    int m_iCurrentStateIndex;
    std::map<void*, KRResultIDArray> m_clientScalarUsage;
    std::map<void*, KRResultIDArray> m_clientVectorUsage;
    zvl::ref<zvl::Logger> m_logger;
    KRStaleObjectSet m_staleObjects;
    bool m_bDeleteUnreferencedData;
    zvl::cref<KRResultCalculatorRegistry> m_resultCalculatorRegistry;
    zvl::ref<KRResultCalculatorManager> m_compatibleResCalcs;

    mutable std::unordered_map<int, KRDataFEMGeometry*> m_geometryByID;
    mutable unsigned long long m_ulGeometryMapVersion;
    mutable std::unordered_map<int, int> m_stateIndexByID;
    mutable unsigned long long m_ulStateMapVersion;
    KRDataStateInfoIDIndex m_stateInfoIndex;
};
