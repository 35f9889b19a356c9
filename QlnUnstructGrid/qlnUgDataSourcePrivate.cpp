/*
 * Keeps the public wrapper objects of a source in step with the engine objects of its database,
 * and finds the wrapper that belongs to a given engine object. A refresh reuses a state or set
 * wrapper while it still stands for the same engine object, so pointers the host holds survive it.
 * The typed finders share one lookup through an index keyed by engine address; its entries are
 * hints, confirmed against the live lists before they are returned. Entries record positions in
 * the state list, so replacing that list must invalidate the index.
 */
#include "qlnUgDataSource_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultSymmetricTensor_p.h"
#include "qlnUgDataResultVector_p.h"
#include "qlnUgDataState_p.h"

#include "qlnConstants.h"

#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

namespace qln {
namespace ug {

// The index starts enabled but not valid, so the first lookup builds it. The undefined rebuilding
// position means that no state is being refreshed.
DataSourcePrivate::DataSourcePrivate(int dataSourceId)
    : m_dataSourceId(dataSourceId),
      m_geometryCount(0),
      m_indexEnabled(true),
      m_indexValid(false),
      m_indexHostChanges(0),
      m_rebuildingState(qln::UNDEFINED_SIZE_T)
{
}

DataSourcePrivate::~DataSourcePrivate() = default;

size_t DataSourcePrivate::stateIndex(int stateId) const
{
    const auto it = m_stateIdIndex.find(stateId);
    return it == m_stateIdIndex.end() ? qln::UNDEFINED_SIZE_T : it->second;
}

// With a repeated id the first position wins, because emplace leaves an existing key alone: ids 5,
// 7, 5 give 5 at 0 and 7 at 1.
void DataSourcePrivate::rebuildStateIdIndex()
{
    m_stateIdIndex.clear();
    for (size_t i = 0; i < m_stateIds.size(); ++i) m_stateIdIndex.emplace(m_stateIds[i], i);
}

size_t DataSourcePrivate::elementSetIndex(int setId) const
{
    for (size_t i = 0; i < m_dataElementSets.size(); ++i)
    {
        const DataElementSet* set = m_dataElementSets[i];
        if (set && set->id() == setId) return i;
    }
    return qln::UNDEFINED_SIZE_T;
}

// Works in two modes. Without a frame index or with a negative state id it brings the whole state
// list in line with the database; otherwise it appends the one state with that id, and frame 0
// empties the list first. Both modes then refresh the element sets.
void DataSourcePrivate::updateNqObjects(size_t frameIndex, int stateId)
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    KRDatabase* db = m_database.p();

    if (frameIndex == qln::UNDEFINED_SIZE_T || stateId < 0)
    {
        zvl::Timer timer;
        bool needToUpdateDataStateArr = true;
        // Equal counts are not enough to keep the list: each position must also wrap the very
        // engine state now found there. One replaced engine state or one empty slot forces the
        // rebuild.
        if (static_cast<size_t>(db->GetNumStates()) == m_states.size())
        {
            needToUpdateDataStateArr = false;
            for (size_t i = 0; i < m_states.size(); ++i)
            {
                const KRDataState* krState = db->GetState(static_cast<int>(i));
                QLNUG_CHECK(krState, nullptr);
                if (!m_states[i] || m_states[i]->m_pimpl->krState() != krState)
                {
                    needToUpdateDataStateArr = true;
                    break;
                }
            }
        }
        if (needToUpdateDataStateArr)
        {
            zvl::Collection<DataState> states;
            std::vector<int> ids;
            for (int k = 0; k < db->GetNumStates(); ++k)
            {
                KRDataState* krState = db->GetState(k);
                if (!QLNUG_CHECK(krState, nullptr)) continue;
                const int id = krState->GetID();
                // The id lookup still answers for the old list, since the new lists are swapped in
                // only after the loop. A wrapper is reused only when both id and engine pointer
                // match; an engine state recreated under the same id gets a new wrapper.
                const size_t existing = stateIndex(id);
                zvl::ref<DataState> state;
                if (existing != qln::UNDEFINED_SIZE_T && m_states[existing] &&
                    m_states[existing]->m_pimpl->krState() == krState)
                {
                    state = m_states[existing];
                }
                else
                {
                    state = new DataState(id, static_cast<size_t>(krState->GetNumFEMModels()));
                    state->m_pimpl->setKRState(krState);
                }
                states.push_back(state);
                ids.push_back(id);
            }
            // States and ids are parallel lists and must change together. The id map and the
            // wrapper index both store positions in them, so both are renewed here, before the
            // states below are refreshed.
            m_states.swap(states);
            m_stateIds.swap(ids);
            rebuildStateIdIndex();
            invalidateIndex();
        }
        // Runs even when the list was kept, because the contents of an unchanged engine state may
        // differ. The position is published so that noteSlotRebuilt need not search for the state.
        for (size_t i = 0; i < m_states.size(); ++i)
        {
            DataState* state = m_states[i];
            if (!QLNUG_CHECK(state, nullptr)) continue;
            m_rebuildingState = i;
            state->m_pimpl->updateNqObjects(this);
        }
        m_rebuildingState = qln::UNDEFINED_SIZE_T;

        zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
        if (logger->isDebugEnabled())
        {
            logger->debug(zvl::String("DataSourcePrivate::updateNqObjects(): Update DataState Time used: %1 "
                                      "(needToUpdateDataStateArr: %2)")
                              .arg(timer.elapsedTime())
                              .arg(needToUpdateDataStateArr ? 1 : 0),
                          ZVL_CODE_LOCATION);
        }
    }
    else
    {
        // Frame 0 starts a new sequence; later frames add to what is there. Appending moves no
        // earlier state, so the index stays usable and is invalidated only here.
        if (frameIndex == 0)
        {
            m_states.clear();
            m_stateIds.clear();
            m_stateIdIndex.clear();
            invalidateIndex();
        }
        KRDataState* krState = db->GetStateByID(stateId);
        if (QLNUG_CHECK(krState, nullptr))
        {
            zvl::ref<DataState> state(new DataState(krState->GetID(), static_cast<size_t>(krState->GetNumFEMModels())));
            state->m_pimpl->setKRState(krState);
            m_states.push_back(state);
            m_stateIds.push_back(krState->GetID());
            // Taken after the push, so the position is the size less one: the first state gets 1 -
            // 1 = 0.
            m_stateIdIndex.emplace(krState->GetID(), m_stateIds.size() - 1);
            m_rebuildingState = m_states.size() - 1;
            state->m_pimpl->updateNqObjects(this);
            m_rebuildingState = qln::UNDEFINED_SIZE_T;
        }
    }

    // Element sets: keep the public sets that already wrap the engine sets.
    zvl::Collection<DataElementSet> sets;
    KRDataSetManager* manager = db->GetSetManager();
    // Without a set manager the count is 0 and the list ends up empty, which drops the sets kept
    // so far.
    const int setCount = manager ? manager->GetNumSets() : 0;
    for (int k = 0; k < setCount; ++k)
    {
        KRDataSet* krSet = manager->GetSet(k);
        if (!QLNUG_CHECK(krSet, nullptr)) continue;
        const size_t existing = elementSetIndex(krSet->GetID());
        zvl::ref<DataElementSet> set;
        if (existing != qln::UNDEFINED_SIZE_T && m_dataElementSets[existing]->m_pimpl->krSet() == krSet)
        {
            set = m_dataElementSets[existing];
        }
        else
        {
            set = new DataElementSet(krSet->GetID());
            set->m_pimpl->setKRSet(krSet);
        }
        sets.push_back(set);
    }
    m_dataElementSets.swap(sets);
}

// The lookup passes wrappers as untyped pointers. The cast back is valid because the kind given
// here decides which wrapper type wrapperAt returns; kind and cast must be changed together.
DataGeometry* DataSourcePrivate::findDataGeometry(const KRDataFEMGeometry* krGeometry)
{
    return static_cast<DataGeometry*>(find(UG_WRAPS_GEOMETRY, krGeometry));
}

DataResultScalar* DataSourcePrivate::findDataResultScalar(const KRDataScalarResult* krScalar)
{
    return static_cast<DataResultScalar*>(find(UG_WRAPS_SCALAR, krScalar));
}

DataResultVector* DataSourcePrivate::findDataResultVector(const KRDataVectorResult* krVector)
{
    return static_cast<DataResultVector*>(find(UG_WRAPS_VECTOR, krVector));
}

DataResultSymmetricTensor* DataSourcePrivate::findDataResultSymmetricTensor(const KRDataTensorResult* krTensor)
{
    return static_cast<DataResultSymmetricTensor*>(find(UG_WRAPS_TENSOR, krTensor));
}

DataResultDisplacement* DataSourcePrivate::findDataResultDisplacement(const KRDataDisplacements* krDisplacements)
{
    return static_cast<DataResultDisplacement*>(find(UG_WRAPS_DISPLACEMENT, krDisplacements));
}

// Decides whether one slot of one state holds the wrapper of an engine object; both the search and
// the check of index entries rely on it. Positions may be stale, so they are range-checked and a
// vanished state or slot simply gives null.
void* DataSourcePrivate::wrapperAt(UgWrapperKind kind, const void* krObject, size_t s, size_t g) const
{
    if (s >= m_states.size() || !m_states[s]) return nullptr;
    DataState* state = m_states[s];
    const zvl::Collection<DataResultGroup>& groups = state->m_pimpl->m_resultGroups;
    if (g >= groups.size() || !groups[g]) return nullptr;
    DataGeometry* geometry = groups[g]->m_pimpl->geometry();
    if (!geometry) return nullptr;
    if (kind == UG_WRAPS_GEOMETRY)
    {
        // The search asks the state for the first slot wrapping the engine
        // geometry.
        return geometry->m_pimpl->krGeometry() == krObject ? state->m_pimpl->geometryFromKRGeometry(geometry->m_pimpl->krGeometry()) : nullptr;
    }
    // The search reads the group that the state gives for this geometry.
    const DataResultGroup* group = state->results(geometry);
    if (!group) return nullptr;
    const DataResultGroupPrivate& p = *group->m_pimpl;
    switch (kind)
    {
        case UG_WRAPS_SCALAR: return p.findScalar(static_cast<const KRDataScalarResult*>(krObject));
        case UG_WRAPS_VECTOR: return p.findVector(static_cast<const KRDataVectorResult*>(krObject));
        case UG_WRAPS_TENSOR: return p.findSymmetricTensor(static_cast<const KRDataTensorResult*>(krObject));
        case UG_WRAPS_DISPLACEMENT: return p.findDisplacement(static_cast<const KRDataDisplacements*>(krObject));
        case UG_WRAPS_GEOMETRY: break;
    }
    return nullptr;
}

// Goes through states and then slots in order, so the earliest holder answers. The output
// positions are written only on a hit.
void* DataSourcePrivate::search(UgWrapperKind kind, const void* krObject, size_t* stateOut, size_t* slotOut) const
{
    for (size_t s = 0; s < m_states.size(); ++s)
    {
        const DataState* state = m_states[s];
        if (!QLNUG_CHECK(state, nullptr)) continue;
        const size_t slots = state->m_pimpl->m_resultGroups.size();
        for (size_t g = 0; g < slots; ++g)
        {
            void* wrapper = wrapperAt(kind, krObject, s, g);
            if (!wrapper) continue;
            if (stateOut) *stateOut = s;
            if (slotOut) *slotOut = g;
            return wrapper;
        }
    }
    return nullptr;
}

// Enters the geometry and results of one slot into the index. Both positions must be in range.
void DataSourcePrivate::indexSlot(size_t s, size_t g)
{
    DataState* state = m_states[s];
    const DataResultGroup* slotGroup = state ? state->m_pimpl->m_resultGroups[g] : nullptr;
    DataGeometry* geometry = slotGroup ? slotGroup->m_pimpl->geometry() : nullptr;
    if (!geometry) return;
    // An entry that still checks out stays: the search answers the earlier
    // holder (the same wrapper) as well.
    auto enter = [this, s, g](UgWrapperKind kind, const void* krObject, void* wrapper) {
        auto it = m_index.find(krObject);
        if (it != m_index.end() && wrapperAt(kind, krObject, it->second.state, it->second.slot) == it->second.wrapper)
            return;
        m_index[krObject] = UgWrapperEntry{wrapper, s, g};
    };
    enter(UG_WRAPS_GEOMETRY, geometry->m_pimpl->krGeometry(), geometry);
    const DataResultGroup* group = state->results(geometry);
    // Results are reachable only through the group the state gives for the geometry. If slots 0
    // and 1 share a geometry and the state answers with the group of slot 0, slot 1 adds no
    // results, just as the search would find none through it.
    if (group != slotGroup) return;
    const DataResultGroupPrivate& p = *group->m_pimpl;
    for (size_t i = 0; i < p.m_scalars.size(); ++i)
        if (DataResultScalar* r = p.m_scalars[i]) enter(UG_WRAPS_SCALAR, r->m_pimpl->krScalarResult(), r);
    for (size_t i = 0; i < p.m_vectors.size(); ++i)
        if (DataResultVector* r = p.m_vectors[i]) enter(UG_WRAPS_VECTOR, r->m_pimpl->krVectorResult(), r);
    for (size_t i = 0; i < p.m_symmetricTensors.size(); ++i)
        if (DataResultSymmetricTensor* r = p.m_symmetricTensors[i]) enter(UG_WRAPS_TENSOR, r->m_pimpl->krTensorResult(), r);
    for (size_t i = 0; i < p.m_displacements.size(); ++i)
        if (DataResultDisplacement* r = p.m_displacements[i]) enter(UG_WRAPS_DISPLACEMENT, r->m_pimpl->krDisplacements(), r);
}

// Visits the slots in the order of the search, so a wrapper held by states 0 and 3 is entered for
// state 0. The change count is stored last, to show later which host changes the index covers.
void DataSourcePrivate::reindexAll()
{
    m_index.clear();
    for (size_t s = 0; s < m_states.size(); ++s)
    {
        const DataState* state = m_states[s];
        if (!state) continue;
        for (size_t g = 0; g < state->m_pimpl->m_resultGroups.size(); ++g) indexSlot(s, g);
    }
    m_indexValid = true;
    m_indexHostChanges = DataResultGroupPrivate::hostChangeCount();
}

// Adds a refilled slot to a valid index. An invalid one is left alone, as the next lookup rebuilds
// it entirely. Entries for wrappers the slot no longer holds are not removed here; find detects
// them.
void DataSourcePrivate::noteSlotRebuilt(const DataStatePrivate* state, size_t slot)
{
    if (!m_indexEnabled || !m_indexValid) return;
    // The published position is only a shortcut: if it does not lead to this state, the list is
    // searched, and a state outside the list is ignored.
    size_t s = m_rebuildingState;
    if (s >= m_states.size() || !m_states[s] || m_states[s]->m_pimpl.get() != state)
    {
        s = qln::UNDEFINED_SIZE_T;
        for (size_t i = 0; i < m_states.size(); ++i)
            if (m_states[i] && m_states[i]->m_pimpl.get() == state) s = i;
        if (s == qln::UNDEFINED_SIZE_T) return;
    }
    indexSlot(s, slot);
}

void* DataSourcePrivate::find(UgWrapperKind kind, const void* krObject)
{
    if (!m_indexEnabled) return search(kind, krObject, nullptr, nullptr);
    // A changed count means that result groups were altered by the host since the last indexing,
    // so no entry or absence can be relied on.
    if (!m_indexValid || m_indexHostChanges != DataResultGroupPrivate::hostChangeCount()) reindexAll();
    const auto it = m_index.find(krObject);
    // A miss is final and starts no search. Every change that makes a new wrapper reachable must
    // therefore be indexed, invalidate the index or raise the host change count.
    if (it == m_index.end()) return nullptr;
    if (wrapperAt(kind, krObject, it->second.state, it->second.slot) == it->second.wrapper) return it->second.wrapper;
    // The holder entered has let the wrapper go: the search decides.
    size_t s = 0;
    size_t g = 0;
    void* wrapper = search(kind, krObject, &s, &g);
    // If states 0 and 2 shared the wrapper and state 0 dropped it, the entry now points to state
    // 2. With no holder left it is erased, so the next lookup misses at once.
    if (wrapper)
        it->second = UgWrapperEntry{wrapper, s, g};
    else
        m_index.erase(it);
    return wrapper;
}

} // namespace ug
} // namespace qln
