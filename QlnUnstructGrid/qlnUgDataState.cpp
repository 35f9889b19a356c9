/*
 * Pairs the public slots of a simulation state with the FEM models of its engine state. Slot i
 * stands for model i, and a slot's geometry is reached through its result group, so a slot without
 * a group has no geometry. A host fills the slots with setGeometry, which writes through to the
 * engine. updateNqObjects works the other way and remakes the public objects from what the engine
 * models hold. Both depend on the slot count and the model count staying equal, as the constructor
 * sets them up.
 */
#include "qlnUgDataState.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry_p.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState_p.h"

#include "DataModel/KRODataFEMModel.h"

#include "qlnConstants.h"

#include <limits>

namespace qln {
namespace ug {

DataState::DataState(int stateId, size_t geometryCount)
    : m_pimpl(new DataStatePrivate)
{
    zvl::ref<KRDataState> krState(new KRDataState);
    krState->SetID(stateId);
    m_pimpl->setKRState(krState.p());
    // Models are added from index 0 on, so a model already present would shift model i away from
    // slot i.
    QLNUG_CHECK_AS(krState->GetNumFEMModels() == 0, "m_krState->GetNumFEMModels() == 0", nullptr);
    // Model ids are of type int. A count that is too large leaves a state with its id but without
    // models or slots.
    if (!QLNUG_CHECK(geometryCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    for (size_t i = 0; i < geometryCount; ++i)
    {
        zvl::ref<KRDataFEMModel> model(new KRDataFEMModel);
        model->SetID(static_cast<int>(i));
        krState->AddFEMModel(model.p());
    }
    m_pimpl->m_resultGroups.resize(geometryCount);
}

DataState::~DataState() = default;

int DataState::id() const
{
    const KRDataState* krState = m_pimpl->krState();
    if (!QLNUG_CHECK_AS(krState, "m_pimpl->krState()", nullptr)) return -1;
    return krState->GetID();
}

size_t DataState::geometryCount() const
{
    return m_pimpl->m_resultGroups.size();
}

// A null answer means either an index out of range, which fails the check, or a slot that has no
// group yet, which does not.
DataGeometry* DataState::geometry(size_t globalGeometryIndex)
{
    if (!QLNUG_CHECK(globalGeometryIndex < geometryCount(), "Invalid index")) return nullptr;
    DataResultGroup* group = m_pimpl->m_resultGroups[globalGeometryIndex];
    return group ? group->m_pimpl->geometry() : nullptr;
}

const DataGeometry* DataState::geometry(size_t globalGeometryIndex) const
{
    return const_cast<DataState*>(this)->geometry(globalGeometryIndex);
}

// The count is tested first so that a state without slots answers null and does not fail the index
// check in geometry().
DataGeometry* DataState::firstGeometry()
{
    return geometryCount() > 0 ? geometry(0) : nullptr;
}

const DataGeometry* DataState::firstGeometry() const
{
    return geometryCount() > 0 ? geometry(0) : nullptr;
}

// A group that the slot held before gives up its engine results as well:
// otherwise the engine model would keep results that the state no longer
// lists, and the display would show them.
void DataState::setGeometry(size_t globalGeometryIndex, DataGeometry* geometry)
{
    // Both arguments are checked before the return, so a call that is wrong in both fails both
    // checks.
    const bool inRange = QLNUG_CHECK(globalGeometryIndex < geometryCount(), "Invalid index");
    const bool given = QLNUG_CHECK(geometry, "geometry cannot be NULL");
    if (!inRange || !given) return;
    // The model is looked up before anything changes, so a failure here leaves the slot as it was.
    KRDataFEMModel* femModel = m_pimpl->krState()->GetFEMModel(static_cast<int>(globalGeometryIndex));
    if (!QLNUG_CHECK(femModel, nullptr)) return;

    if (DataResultGroup* old = m_pimpl->m_resultGroups[globalGeometryIndex])
    {
        // The old group gives up its results while it still has its model; the next call takes the
        // model away.
        old->m_pimpl->releaseEngineResults();
        old->m_pimpl->setFEMModel(nullptr);
    }
    // A new group is made even when the slot already holds this same geometry, so setting it again
    // drops the results.
    zvl::ref<DataResultGroup> group(new DataResultGroup(geometry));
    m_pimpl->m_resultGroups.set(globalGeometryIndex, group.p());
    femModel->SetGeometry(geometry->m_pimpl->krGeometry());
    group->m_pimpl->setFEMModel(femModel);
    // The slot now shows other wrappers. The count tells the data source that its index from
    // engine objects to wrappers is stale.
    DataResultGroupPrivate::noteHostChange();
}

// Compares addresses, not contents. With one geometry in slots 0 and 2, the group of slot 0 is the
// answer, and that of slot 2 cannot be reached this way.
DataResultGroup* DataState::results(const DataGeometry* geometry)
{
    if (!QLNUG_CHECK(geometry, "geometry cannot be NULL")) return nullptr;
    for (size_t i = 0; i < m_pimpl->m_resultGroups.size(); ++i)
    {
        DataResultGroup* group = m_pimpl->m_resultGroups[i];
        if (group && group->m_pimpl->geometry() == geometry) return group;
    }
    return nullptr;
}

const DataResultGroup* DataState::results(const DataGeometry* geometry) const
{
    return const_cast<DataState*>(this)->results(geometry);
}

DataResultGroup* DataState::resultsFirstGeometry()
{
    DataGeometry* first = firstGeometry();
    return first ? results(first) : nullptr;
}

const DataResultGroup* DataState::resultsFirstGeometry() const
{
    return const_cast<DataState*>(this)->resultsFirstGeometry();
}

// An empty slot fails a check here, while a part id that the geometry does not know simply gives
// null.
DataPart* DataState::findPart(size_t globalGeometryIndex, int partId)
{
    if (!QLNUG_CHECK(globalGeometryIndex < geometryCount(), "Invalid index")) return nullptr;
    DataGeometry* geo = geometry(globalGeometryIndex);
    if (!QLNUG_CHECK(geo, nullptr)) return nullptr;
    const size_t index = geo->partIndex(partId);
    return index == qln::UNDEFINED_SIZE_T || index >= geo->partCount() ? nullptr : geo->part(index);
}

const DataPart* DataState::findPart(size_t globalGeometryIndex, int partId) const
{
    return const_cast<DataState*>(this)->findPart(globalGeometryIndex, partId);
}

DataGeometry* DataStatePrivate::geometryFromKRGeometry(const KRDataFEMGeometry* krGeometry) const
{
    for (size_t i = 0; i < m_resultGroups.size(); ++i)
    {
        const DataResultGroup* group = m_resultGroups[i];
        DataGeometry* geometry = group ? group->m_pimpl->geometry() : nullptr;
        if (geometry && geometry->m_pimpl->krGeometry() == krGeometry) return geometry;
    }
    return nullptr;
}

// Goes slot by slot: find or make the geometry wrapper, update it, keep or replace the group, then
// update the group's results.
void DataStatePrivate::updateNqObjects(DataSourcePrivate* source)
{
    QLNUG_CHECK_AS(m_krState.notNull() && m_krState->GetParent(), "db", nullptr);
    // The slots are not resized here: three models against two slots fail the check and leave the
    // state unchanged.
    if (!QLNUG_CHECK(m_krState->GetNumFEMModels() == (int)m_resultGroups.size(), nullptr)) return;

    for (size_t i = 0; i < m_resultGroups.size(); ++i)
    {
        KRDataFEMModel* krModel = m_krState->GetFEMModel(static_cast<int>(i));
        // A slot that fails keeps its old group, and the remaining slots are still rebuilt.
        if (!QLNUG_CHECK(krModel, nullptr)) continue;
        KRDataFEMGeometry* krGeometry = krModel->GetGeometry();
        if (!QLNUG_CHECK(krGeometry, nullptr)) continue;

        // An existing wrapper is looked for first, so that an engine geometry keeps a single
        // public object. The reference keeps a newly made one alive until a group takes it.
        zvl::ref<DataGeometry> geometry(source ? source->findDataGeometry(krGeometry) : geometryFromKRGeometry(krGeometry));
        if (geometry.isNull())
        {
            geometry = new DataGeometry;
            geometry->m_pimpl->setKRGeometry(krGeometry);
        }
        geometry->m_pimpl->updateNqObjects(source);

        DataResultGroup* group = m_resultGroups[i];
        // With the same wrapper the group stays, so pointers to it remain good. Otherwise the
        // group is replaced without releasing its engine results, unlike in setGeometry, because
        // here the engine is the side being read.
        if (!group || group->m_pimpl->geometry() != geometry.p())
        {
            zvl::ref<DataResultGroup> made(new DataResultGroup(geometry.p()));
            made->m_pimpl->setFEMModel(krModel);
            m_resultGroups.set(i, made.p());
            group = made.p();
        }
        else
        {
            group->m_pimpl->setFEMModel(krModel);
        }
        group->m_pimpl->updateNqObjects(source);
        // Entered only once the group is complete, so that the slots rebuilt next can find this
        // slot's wrappers through the index.
        if (source) source->noteSlotRebuilt(this, i);
    }
}

} // namespace ug
} // namespace qln
