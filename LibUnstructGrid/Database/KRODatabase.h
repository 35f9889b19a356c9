#pragma once

// KRDatabase: the engine's access point to one data source: its data
// interface, its directory (the metadata), the states loaded from it and
// its data sets.
//
// What is here so far is the record and its lists: construction and
// destruction, the accessors, the list of loaded states and ClearAll.
// Opening, loading states through the interface, sharing geometries between
// states, displacement scale factors and client usage are not here yet.
//
// Result calculators: the database holds the registry of calculator
// factories and owns the manager of the calculators that serve it; a host
// creates, re-creates and deletes calculators and changes their parameters
// through it, and the metadata's result infos follow (in
// KRODatabaseCalculators.cpp).

#include "KROBaseAPI.h"
#include "KRODataState.h"
#include "KROFEMResultTypes.h"
#include "KROIdentifiers.h"
#include "KROResultCalculatorManager.h"
#include "KROResultCalculatorRegistry.h"
#include "KROStaleObjectSet.h"
#include "zvlRef.h"

class KRDatabaseMetaData;
class KRDataInterface;
class KRDataSetManager;
class KRResultCalculatorParams;
class KRString;

class KRDatabase : public KRRefCountClass
{
public:
    // Takes ownership of the interface (null for sources without one).
    explicit KRDatabase(KRDataInterface* pInterface);
    ~KRDatabase() override;

    KRDatabase(const KRDatabase&) = delete;
    KRDatabase& operator=(const KRDatabase&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    KRDataInterface* GetInterface() { return m_pInterface; }
    const KRDataInterface* GetInterface() const { return m_pInterface; }
    KRDatabaseMetaData* GetMetaData() { return m_pMetaData; }
    const KRDatabaseMetaData* GetMetaData() const { return m_pMetaData; }
    KRDataSetManager* GetSetManager() { return m_pSetManager; }
    const KRDataSetManager* GetSetManager() const { return m_pSetManager; }

    // ------------------------------------------------------------------
    // Loaded states (slots may be empty)

    int GetNumStates() const { return m_apStates.GetSize(); }
    // The index is asserted; may be null.
    KRDataState* GetState(int iIndex) { return m_apStates.GetAt(iIndex); }
    const KRDataState* GetState(int iIndex) const { return m_apStates.GetAt(iIndex); }
    KRDataState* GetStateByID(int iStateID) { return m_apStates.GetByID(iStateID); }
    const KRDataState* GetStateByID(int iStateID) const { return m_apStates.GetByID(iStateID); }
    int GetStateIndex(int iStateID) const { return m_apStates.FindID(iStateID); }
    // Appends and references the state (its id must be set) and becomes its
    // parent; the new index.
    int AddState(KRDataState* pState);
    // States cut off are released; new slots are empty.
    void SetNumStates(int iNumStates);
    void DeleteState(int iIndex);
    bool DeleteStateByID(int iStateID);

    // Releases every loaded state, clears the metadata and every set.
    virtual void ClearAll();

    // ------------------------------------------------------------------
    // Staleness: loaded objects marked to be read again

    // Marks the result of that kind in every model of every loaded state:
    // scalars, vectors and tensors by result id and section, displacements
    // by result id alone.
    void SetResultAsStale(KRFEMResultType eType, KRResultID resultID);
    bool IsObjectStale(KRRefCountClass* pObject) const;

    // ------------------------------------------------------------------
    // Result calculators

    // Null allowed; used by the next Open and by the calls below.
    void SetResultCalculatorRegistry(const KRResultCalculatorRegistry* pRegistry);
    // Adds a calculator made from the registered one with that id, under a
    // new result id; false, with the calculator's reason in the error text
    // when it gave one, when it cannot be made.
    bool CreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                const KRString& sInitString, KRString* psErrorMessage);
    // Re-makes the calculator with a new init string; its loaded results
    // become stale.
    bool RecreateResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString,
                                  const KRString& sInitString, KRString* psErrorMessage);
    // Removes the calculator and its result info; computed results stay.
    bool DeleteResultCalculator(const KRString& sCalculatorId, const KRString& sResultIdString);
    // The calculator that produces the result must exist and produce that
    // kind (asserted). Accepted parameters make its loaded results stale.
    bool SetResultCalculatorParams(KRFEMResultType resultType, int resultId, const KRResultCalculatorParams& params);
    bool GetResultCalculatorParams(KRFEMResultType resultType, int resultId, KRResultCalculatorParams* pParams) const;

protected:
    // The calculator step of opening: drops the manager and, when the
    // registry holds calculators, makes one of those that accept the
    // metadata and lets it list their results in the metadata.
    void ChooseResultCalculators();

private:
    KRResultCalculator* FindResultCalculator(KRFEMResultType resultType, int resultId) const;

    int m_iID;
    KRDataInterface* m_pInterface;
    KRDatabaseMetaData* m_pMetaData;
    KRDataSetManager* m_pSetManager;
    KRDataStateIPArray m_apStates;
    KRStaleObjectSet m_staleObjects;
    zvl::cref<KRResultCalculatorRegistry> m_resultCalculatorRegistry;
    zvl::ref<KRResultCalculatorManager> m_compatibleResCalcs;
};
