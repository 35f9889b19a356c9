#pragma once

// The private state that every data source shares: its loaded states (with
// their ids), its engine database and its element sets, kept in step with the
// states and sets loaded in the database, and the lookup of the public object
// that wraps a given engine object.
//
// The lookups answer as a search over the loaded states in order would (the
// first state, then the first slot, whose geometry or result group holds a
// wrapper). A rebuild asks once per engine object, so that search would make
// rebuilding one state cost as much as all states hold. Instead an index from
// engine object to (wrapper, state, slot) answers: it is filled from all
// states when it is stale, and each slot the rebuild remakes is entered
// at once. An entry is used only after checking that its state and slot still
// hold the wrapper; otherwise the search decides. Public objects wrap
// distinct engine objects (a wrapper is made only when none is found), so a
// checked entry is the search's answer. Changes that the host makes to groups
// and slots count in DataResultGroupPrivate::hostChangeCount and make the
// index stale.

#include "qlnUgDataElementSet.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"

#include "Database/KRODatabase.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

#include "zvlCollection.h"
#include "zvlRef.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class KRDataDisplacements;
class KRDataFEMGeometry;
class KRDataScalarResult;
class KRDataTensorResult;
class KRDataVectorResult;

namespace qln {
namespace ug {

class DataGeometry;
class DataResultDisplacement;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultVector;
class DataSource;
class DataStatePrivate;
class ResultInfo;

class DataSourcePrivate
{
public:
    explicit DataSourcePrivate(int dataSourceId);
    ~DataSourcePrivate();

    int dataSourceId() const { return m_dataSourceId; }

    KRDatabase* database() { return m_database.p(); }
    const KRDatabase* database() const { return m_database.p(); }
    void setDatabase(KRDatabase* database) { m_database = database; }

    size_t geometryCount() const { return m_geometryCount; }
    // Stores the count and makes a new directory over the database's
    // metadata for it, replacing the previous directory.
    void setGeometryCount(size_t geometryCount);
    DataSourceDirectory* directory() { return m_directory.p(); }
    const DataSourceDirectory* directory() const { return m_directory.p(); }

    size_t stateCount() const { return m_states.size(); }
    DataState* state(size_t index) { return m_states[index]; }
    const DataState* state(size_t index) const { return m_states[index]; }
    // UNDEFINED_SIZE_T when no loaded state has the id; the first state with
    // the id otherwise, from an index kept in step with the state list.
    size_t stateIndex(int stateId) const;
    // Appends the state and adds its engine state to the database; false
    // (nothing changed) when its geometry count is not the source's.
    bool addState(DataState* state);
    void removeState(size_t index);
    void removeAllStates();

    size_t elementSetCount() const { return m_dataElementSets.size(); }
    DataElementSet* elementSet(size_t index) { return m_dataElementSets[index]; }
    const DataElementSet* elementSet(size_t index) const { return m_dataElementSets[index]; }
    size_t elementSetIndex(int setId) const;
    // Each keeps the sets in step with the database's set manager.
    void addElementSet(DataElementSet* set);
    void removeElementSet(const DataElementSet* set);
    void removeAllElementSets();

    // Runs the custom result's generator for a loaded state.
    bool computeCustomResult(const DataSource* source, int stateId, const ResultInfo& info);

    // The engine id of a public result id: the id with the first section the
    // metadata lists for it (-1 for none); a negative id as (id, -1); (-1, -1)
    // without a database, and for an id the metadata does not list (logged).
    KRResultID getKRResultID(KRFEMResultType type, int resultId) const;

    // Creates the metadata's part infos of a geometry index from a host
    // geometry ("Part Id: %d"), or renumbers them by position when their
    // count matches the geometry's parts.
    void updatePartInfoFromGeometry(size_t geometryIndex, const DataGeometry* geometry);

    // The range of a result in one state (engine kinds 1 scalar, 2 vector,
    // 3 displacement): from the loaded state when it gives a range that is
    // not empty or constant, else from the data interface.
    bool resultRange(KRFEMResultType type, int stateId, int resultId, double* min, double* max);

    // Rebuilds the public states and element sets from the database: all
    // states (frame index UNDEFINED_SIZE_T or a negative state id) or the
    // state of one frame (frame 0 starts a new list).
    void updateNqObjects(size_t frameIndex, int stateId);

    DataGeometry* findDataGeometry(const KRDataFEMGeometry* krGeometry);
    DataResultScalar* findDataResultScalar(const KRDataScalarResult* krScalar);
    DataResultVector* findDataResultVector(const KRDataVectorResult* krVector);
    DataResultSymmetricTensor* findDataResultSymmetricTensor(const KRDataTensorResult* krTensor);
    DataResultDisplacement* findDataResultDisplacement(const KRDataDisplacements* krDisplacements);

    // Called by a state's rebuild for each slot it has remade.
    void noteSlotRebuilt(const DataStatePrivate* state, size_t slot);

    // Off: the lookups search the states in order (for comparison).
    void setLookupIndexEnabled(bool enabled) { m_indexEnabled = enabled; }

    enum UgWrapperKind
    {
        UG_WRAPS_GEOMETRY,
        UG_WRAPS_SCALAR,
        UG_WRAPS_VECTOR,
        UG_WRAPS_TENSOR,
        UG_WRAPS_DISPLACEMENT
    };

private:
    struct UgWrapperEntry
    {
        void* wrapper;
        size_t state;
        size_t slot;
    };

    void* find(UgWrapperKind kind, const void* krObject);
    // The search in state order; the state and slot of the answer when given.
    void* search(UgWrapperKind kind, const void* krObject, size_t* stateOut, size_t* slotOut) const;
    // The wrapper that state s, slot g shows for the engine object, or null.
    void* wrapperAt(UgWrapperKind kind, const void* krObject, size_t s, size_t g) const;
    void indexSlot(size_t s, size_t g);
    void rebuildStateIdIndex();
    void reindexAll();
    void invalidateIndex() { m_indexValid = false; }

    int m_dataSourceId;
    zvl::Collection<DataState> m_states;
    std::vector<int> m_stateIds;
    zvl::ref<KRDatabase> m_database;
    zvl::Collection<DataElementSet> m_dataElementSets;
    size_t m_geometryCount;
    zvl::ref<DataSourceDirectory> m_directory;
    // State id to the position of the first loaded state with it.
    std::unordered_map<int, size_t> m_stateIdIndex;

    std::unordered_map<const void*, UgWrapperEntry> m_index;
    bool m_indexEnabled;
    bool m_indexValid;
    unsigned long long m_indexHostChanges;
    size_t m_rebuildingState;
};

} // namespace ug
} // namespace qln
