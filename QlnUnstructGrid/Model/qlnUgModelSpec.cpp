// The model spec stores what the host sets and checks nothing. The
// two operations that consult the data source reach it through the owning
// model; the removal of invalid ids walks the kept state list once per
// result, each state looked up through the directory's id index, so a long
// state list costs in proportion to its length.

#include "Model/qlnUgModelSpec_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include <set>

namespace qln {
namespace ug {

ModelSpec::ModelSpec() : m_pimpl(new ModelSpecPrivate) {}
ModelSpec::~ModelSpec() = default;

void ModelSpec::setStateId(int stateId)
{
    QLNUG_CHECK(stateId >= 0, "State ID must be zero or greater");
    // Replaces the whole list: after setStateIds with {1, 2}, setStateId(5) leaves {5}.
    m_pimpl->fields.stateIds = {stateId};
}

void ModelSpec::setStateIds(const std::vector<int>& stateIds) { m_pimpl->fields.stateIds = stateIds; }
std::vector<int> ModelSpec::stateIds() const { return m_pimpl->fields.stateIds; }

void ModelSpec::setFringesResultId(int resultId) { m_pimpl->fields.fringesResultId = resultId; }
int ModelSpec::fringesResultId() const { return m_pimpl->fields.fringesResultId; }

void ModelSpec::setOverridePartFringesResultId(size_t geometryIndex, int partId, int resultId)
{
    // A second call for the same geometry and part replaces the first. A result id of -1 is stored
    // like any other and does not remove the entry.
    m_pimpl->partFringes[std::make_pair(geometryIndex, partId)] = resultId;
}

int ModelSpec::overridePartFringesResultId(size_t geometryIndex, int partId) const
{
    const auto it = m_pimpl->partFringes.find(std::make_pair(geometryIndex, partId));
    // -1 stands for a part without an override, but also for an override that was set to -1; use
    // the effective id to find out what applies.
    return it == m_pimpl->partFringes.end() ? -1 : it->second;
}

int ModelSpec::effectiveFringesResultId(size_t geometryIndex, int partId) const
{
    const auto it = m_pimpl->partFringes.find(std::make_pair(geometryIndex, partId));
    // An entry wins even if it holds -1. With 7 as the model's fringes and -1 stored for geometry
    // 0, part 3, that part gets -1 while parts without an entry get 7.
    return it == m_pimpl->partFringes.end() ? m_pimpl->fields.fringesResultId : it->second;
}

void ModelSpec::removeAllOverridePartFringesResultIds() { m_pimpl->partFringes.clear(); }

std::vector<int> ModelSpec::allFringesResultIds() const
{
    // The set removes duplicates and sorts. Fringes 7 with overrides 3, 7 and -1 give {3, 7}; -1
    // is erased at the end because either source may have added it.
    std::set<int> ids;
    ids.insert(m_pimpl->fields.fringesResultId);
    for (const auto& entry : m_pimpl->partFringes) ids.insert(entry.second);
    ids.erase(-1);
    return std::vector<int>(ids.begin(), ids.end());
}

std::map<std::pair<size_t, int>, int> ModelSpec::internal_partFringesResultIdMap() const { return m_pimpl->partFringes; }

void ModelSpec::setContourLinesResultId(int resultId) { m_pimpl->fields.contourLinesResultId = resultId; }
int ModelSpec::contourLinesResultId() const { return m_pimpl->fields.contourLinesResultId; }

void ModelSpec::setVectorResultId(int resultId)
{
    // A negative id means no vectors and empties the list, so no -1 entry gets in this way. The
    // list setter below stores what it is given.
    m_pimpl->fields.vectorResultIds = resultId >= 0 ? std::vector<int>{resultId} : std::vector<int>();
}

void ModelSpec::setVectorResultIds(const std::vector<int>& resultIds) { m_pimpl->fields.vectorResultIds = resultIds; }
std::vector<int> ModelSpec::vectorResultIds() const { return m_pimpl->fields.vectorResultIds; }

void ModelSpec::setDisplacementResultId(int resultId) { m_pimpl->fields.displacementResultId = resultId; }
int ModelSpec::displacementResultId() const { return m_pimpl->fields.displacementResultId; }

void ModelSpec::setTransformationResult(bool apply) { m_pimpl->fields.transformationResult = apply; }
bool ModelSpec::transformationResult() const { return m_pimpl->fields.transformationResult; }

void ModelSpec::setVisibleSetId(int setId)
{
    // As with the single vector id, a negative set id empties the list.
    m_pimpl->fields.visibleSetIds = setId >= 0 ? std::vector<int>{setId} : std::vector<int>();
}

void ModelSpec::setVisibleSetIds(const std::vector<int>& setIds) { m_pimpl->fields.visibleSetIds = setIds; }
std::vector<int> ModelSpec::visibleSetIds() const { return m_pimpl->fields.visibleSetIds; }
void ModelSpec::setShowComplementOfVisibleSets(bool showComplement)
{
    m_pimpl->fields.showComplementOfVisibleSets = showComplement;
}
bool ModelSpec::showComplementOfVisibleSets() const { return m_pimpl->fields.showComplementOfVisibleSets; }

void ModelSpec::setVisibilityResult(bool apply) { m_pimpl->fields.visibilityResult = apply; }
bool ModelSpec::visibilityResult() const { return m_pimpl->fields.visibilityResult; }

void ModelSpec::setModelColorSource(ModelColorSource source) { m_pimpl->fields.modelColorSource = source; }
ModelSpec::ModelColorSource ModelSpec::modelColorSource() const { return m_pimpl->fields.modelColorSource; }

ModeShapeAnimation& ModelSpec::modeShapeAnimation() { return m_pimpl->modeShapeAnimation; }
const ModeShapeAnimation& ModelSpec::modeShapeAnimation() const { return m_pimpl->modeShapeAnimation; }

void ModelSpec::clear()
{
    // Replacing the whole record puts each of its fields back to its initial value, including
    // fields added later.
    m_pimpl->fields = ModelSpecPrivate::Fields();
    m_pimpl->modeShapeAnimation.clear();
}

namespace {

// The directory of the owning model's data source, or null.
const DataSourceDirectory* ugSpecDirectory(const ModelSpecPrivate& spec)
{
    // Null covers three cases: no model, a model without data source, and a data source without
    // directory. A non-null result therefore guarantees that the model and its data source exist.
    if (!spec.model()) return nullptr;
    const DataSource* source = spec.model()->dataSource();
    return source ? source->directory() : nullptr;
}

// Whether every listed state holds the result (true for an empty list).
template <typename Has>
bool ugSpecInEveryState(const std::vector<int>& stateIds, Has has)
{
    // Stops at the first state that lacks the result. With an empty list no state is asked, so the
    // callers' directory lookup alone decides.
    for (int stateId : stateIds)
        if (!has(stateId)) return false;
    return true;
}

} // namespace

void ModelSpec::setDefaultResults()
{
    // A spec of no model has no data source to ask: unchanged.
    const DataSourceDirectory* dir = ugSpecDirectory(*m_pimpl);
    if (!dir) return;
    ModelSpecPrivate::Fields& f = m_pimpl->fields;
    f.transformationResult = dir->transformationResult();
    // The chain needs no null tests, since a directory was found through the same model and data
    // source. A negative id means there is no default displacement.
    const int displacementId = m_pimpl->model()->dataSource()->defaultDispacementResultId();
    if (displacementId >= 0)
    {
        // Only the first state is asked, with -1 in its place when the spec lists none. If the
        // result is not there, the displacement id set earlier stays.
        const int firstState = f.stateIds.empty() ? -1 : f.stateIds.front();
        if (dir->hasDisplacementResult(firstState, displacementId)) f.displacementResultId = displacementId;
    }
    f.visibilityResult = dir->visibilityResult();
}

void ModelSpec::removeInvalidSpecifications()
{
    // Without a model there is no data source to check against: after the
    // report nothing changes.
    if (!QLNUG_CHECK_AS(m_pimpl->model(), "m_model", nullptr)) return;
    const DataSourceDirectory* dir = ugSpecDirectory(*m_pimpl);
    if (!dir)
    {
        // With a model but no directory, no id can be confirmed, so the spec is cleared. This
        // differs from the case without a model, which changes nothing.
        clear();
        return;
    }
    ModelSpecPrivate::Fields& f = m_pimpl->fields;
    std::vector<int> states;
    // A lookup counts as a hit only if the returned info carries the id asked for. Order and
    // repeated ids are kept.
    for (int id : f.stateIds)
        if (dir->findStateInfo(id).id() == id) states.push_back(id);
    // States must be filtered before the results, which are tested against the kept ones only.
    // With states {1, 2, 9} and 9 unknown, a result missing just in state 9 survives.
    f.stateIds = states;

    std::vector<int> vectors;
    for (int id : f.vectorResultIds)
    {
        // A vector result has to be known to the directory and be present in every kept state; the
        // cheaper lookup comes first.
        if (dir->findVectorResultInfo(id).id() != id) continue;
        if (ugSpecInEveryState(states, [&](int s) { return dir->hasVectorResult(s, id); })) vectors.push_back(id);
    }
    f.vectorResultIds = vectors;

    std::vector<int> sets;
    // Sets are checked against the directory alone, not per state.
    for (int id : f.visibleSetIds)
        if (dir->findSetInfo(id).id() == id) sets.push_back(id);
    f.visibleSetIds = sets;

    // Same two conditions as for vectors. For an unset id of -1 the outcome does not matter, as it
    // ends up as -1 either way.
    auto scalarKept = [&](int id) {
        return dir->findScalarResultInfo(id).id() == id &&
               ugSpecInEveryState(states, [&](int s) { return dir->hasScalarResult(s, id); });
    };
    if (!scalarKept(f.fringesResultId)) f.fringesResultId = -1;
    if (!scalarKept(f.contourLinesResultId)) f.contourLinesResultId = -1;
    const int d = f.displacementResultId;
    // The scalar test in negated form: failing either condition resets the displacement to -1.
    if (dir->findDisplacementResultInfo(d).id() != d ||
        !ugSpecInEveryState(states, [&](int s) { return dir->hasDisplacementResult(s, d); }))
        f.displacementResultId = -1;
    // Can only switch the flag off. True stays true if the directory has transformations, and
    // false stays false even when it does.
    if (f.transformationResult != dir->transformationResult()) f.transformationResult = false;
}

} // namespace ug
} // namespace qln
