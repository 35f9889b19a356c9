#pragma once

// KRDatabase: the engine's access point to one data source: its data
// interface, its directory (the metadata), the states loaded from it and
// its data sets.
//
// What is here so far is the record and its lists: construction and
// destruction, the accessors, the list of loaded states and ClearAll.
// Opening, loading states through the interface, sharing geometries between
// states, displacement scale factors, client usage and staleness are not
// here yet.

#include "KROBaseAPI.h"
#include "KRODataState.h"

class KRDatabaseMetaData;
class KRDataInterface;
class KRDataSetManager;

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

private:
    int m_iID;
    KRDataInterface* m_pInterface;
    KRDatabaseMetaData* m_pMetaData;
    KRDataSetManager* m_pSetManager;
    KRDataStateIPArray m_apStates;
};
