// The state list is the directory's, read anew on every call; the current
// state is whatever the current model shows, so the index is derived from
// the model's current state id. Choosing a state rewrites the model
// spec to that one state and runs a full update at once.

#include "qlnAppStates.h"

#include "qlnPtrRef.h"
#include "Component/qlnAppCurrentItem_p.h"
#include "Models/qlnAppStates_p.h"
#include "qlnAppModels.h"

#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridModel.h"

#include <vector>

namespace qln {
namespace app {

namespace {

// A null directory gives an empty list, so callers can ask for states without a model or data
// source and simply see none.
std::vector<qln::ug::StateInfo> appStateList(const qln::ug::DataSourceDirectory* directory)
{
    return directory ? directory->stateInfos() : std::vector<qln::ug::StateInfo>();
}

// The first position with the state id; UNDEFINED_SIZE_T when none.
size_t appStatePosition(const std::vector<qln::ug::StateInfo>& states, int stateId)
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].id() == stateId) return i;
    // The sentinel is no position: a caller has to test for it before indexing, as setCurrentInfo
    // does.
    return qln::UNDEFINED_SIZE_T;
}

} // namespace

qln::ug::UnstructGridModel* StatesPrivate::currentModel() const
{
    return Models::instance()->current();
}

qln::ug::DataSource* StatesPrivate::currentDataSource() const
{
    qln::ug::UnstructGridModel* model = currentModel();
    return model ? model->dataSource() : nullptr;
}

// Walks from model to data source to directory, each step passing a null on. A null answer
// therefore does not tell which of the three is missing.
qln::ug::DataSourceDirectory* StatesPrivate::currentDirectory() const
{
    qln::ug::DataSource* source = currentDataSource();
    return source ? source->directory() : nullptr;
}

// The object is made on the first call and held by the static reference, so callers get a borrowed
// pointer.
States* States::instance()
{
    static qln::PtrRef<States> s_instance;
    if (s_instance.isNull()) s_instance = new States;
    return s_instance.p();
}

States::States() : m_pimpl(new StatesPrivate) {}

States::~States() = default;

size_t States::count() const
{
    return appStateList(m_pimpl->currentDirectory()).size();
}

qln::ug::DataState* States::current()
{
    // The count is zero also without a model, data source or directory, so these cases return
    // quietly before the check below can report anything.
    if (count() == 0) return nullptr;
    qln::ug::UnstructGridModel* model = m_pimpl->currentModel();
    if (!QLNUG_CHECK_AS(model, "model", nullptr)) return nullptr;
    qln::ug::DataSource* source = model->dataSource();
    return source ? source->currentState(model) : nullptr;
}

// Looks the state up by the model's state id, not by position, and answers a default StateInfo
// wherever a link is missing.
qln::ug::StateInfo States::currentInfo() const
{
    if (count() == 0) return qln::ug::StateInfo();
    const qln::ug::UnstructGridModel* model = m_pimpl->currentModel();
    if (!QLNUG_CHECK_AS(model, "model", nullptr)) return qln::ug::StateInfo();
    const qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    if (!QLNUG_CHECK_AS(directory, "directory", nullptr)) return qln::ug::StateInfo();
    return directory->findStateInfo(model->currentStateId());
}

// Turns the model's state id into a position in the list: with ids 10, 20 and 30 and current id 20
// the answer is 1. A missing model returns quietly, a missing data source goes through the check.
size_t States::currentIndex() const
{
    const qln::ug::UnstructGridModel* model = m_pimpl->currentModel();
    if (!model) return qln::UNDEFINED_SIZE_T;
    if (!QLNUG_CHECK_AS(model->dataSource(), "dataSource", nullptr)) return qln::UNDEFINED_SIZE_T;
    const int stateId = model->currentStateId();
    // A negative id means that the model shows no state, so the list is not searched.
    if (stateId < 0) return qln::UNDEFINED_SIZE_T;
    return appStatePosition(appStateList(m_pimpl->currentDirectory()), stateId);
}

void States::setCurrentIndex(size_t index)
{
    // The list is read once, so the index is checked against the same entries it then picks from.
    const std::vector<qln::ug::StateInfo> states = appStateList(m_pimpl->currentDirectory());
    if (!QLNAPP_CHECK_INDEX(index, states.size())) return;
    qln::ug::UnstructGridModel* model = m_pimpl->currentModel();
    if (!model) return;
    // The spec takes the state's id, not its index: index 1 of ids 10, 20 and 30 sets 20. It has
    // to be written before the update that applies it, and the update's result is dropped, so the
    // caller learns of no failure.
    model->modelSpec().setStateId(states[index].id());
    static_cast<void>(model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
}

// Only the id of the given info counts, since indexOf compares nothing else. An id that is not in
// the list leaves the model as it is.
void States::setCurrentInfo(qln::ug::StateInfo info)
{
    const size_t index = indexOf(info);
    if (!QLNUG_CHECK_AS(index != qln::UNDEFINED_SIZE_T, "index != qln::UNDEFINED_SIZE_T", nullptr)) return;
    setCurrentIndex(index);
}

size_t States::indexOf(qln::ug::StateInfo info) const
{
    const qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    const std::vector<qln::ug::StateInfo> states = appStateList(directory);
    if (states.empty()) return qln::UNDEFINED_SIZE_T;
    if (!QLNUG_CHECK_AS(directory, "directory", nullptr)) return qln::UNDEFINED_SIZE_T;
    return appStatePosition(states, info.id());
}

// An index outside the list fails the check and gives a default StateInfo.
qln::ug::StateInfo States::info(size_t index) const
{
    const std::vector<qln::ug::StateInfo> states = appStateList(m_pimpl->currentDirectory());
    if (!QLNAPP_CHECK_INDEX(index, states.size())) return qln::ug::StateInfo();
    return states[index];
}

// Returns the state only when exactly one name matches. No match and several matches both give a
// default StateInfo, but only the second case is reported.
qln::ug::StateInfo States::info(const qln::Str& pattern) const
{
    const std::vector<qln::ug::StateInfo> states = appStateList(m_pimpl->currentDirectory());
    qln::ug::StateInfo found;
    for (const qln::ug::StateInfo& state : states)
    {
        if (!state.name().matches(pattern)) continue;
        // An id other than -1 says that an earlier state has matched already, so this one is the
        // second and the search ends without a choice.
        if (found.id() != -1)
        {
            QLNUG_CHECK_AS(false, "foundCount < 2", "Found multiple states sharing the given pattern.");
            return qln::ug::StateInfo();
        }
        found = state;
    }
    return found;
}

} // namespace app
} // namespace qln
