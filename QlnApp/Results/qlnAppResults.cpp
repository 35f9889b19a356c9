// Every call builds its list from the directory anew (one pass over the
// directory's list of each kind it reads, filtered by the current state)
// and walks it; nothing is cached, so answers follow every change of the
// current model, state and part and every load, addition or removal.
// After a failed check of an info's kind the operation reports the checks
// of the calls it makes, as the public and private operations are layered,
// and then answers null instead of looking up a result of another kind.

#include "qlnAppResults.h"

#include "qlnPtrRef.h"
#include "Component/qlnAppCurrentItem_p.h"
#include "Results/qlnAppResults_p.h"
#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppStates.h"

#include "qlnUgDataGeometry.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgUnstructGridModel.h"

#include <string>

namespace qln {
namespace app {

namespace {

// Reported whenever a list is built without a directory. The list is then empty, so the counts
// answer 0 and a lookup by index fails its own range check as well.
const char* const kResultsNoDirectory = "There are no results, cannot return any.";

// The kinds of the list of all kinds, in its order.
const qln::ug::ResultType s_resultsAllKinds[] = {qln::ug::SCALAR, qln::ug::VECTOR, qln::ug::SYMMETRIC_TENSOR,
                                                 qln::ug::DISPLACEMENT};
// The order of the walk that removes dependent results.
const qln::ug::ResultType s_resultsRemovalKinds[] = {qln::ug::SCALAR, qln::ug::VECTOR, qln::ug::DISPLACEMENT,
                                                     qln::ug::SYMMETRIC_TENSOR};

// Whether the state has the result: the directory's answer by kind and id,
// which spares a copy of the info per test.
bool resultsStateHas(const qln::ug::DataSourceDirectory& directory, int stateId, const qln::ug::ResultInfo& info)
{
    // Ids are looked up together with the kind, so each kind has to reach its own query. A kind
    // not named here goes to the general query, which takes the whole info.
    switch (info.type())
    {
        case qln::ug::SCALAR: return directory.hasScalarResult(stateId, info.id());
        case qln::ug::VECTOR: return directory.hasVectorResult(stateId, info.id());
        case qln::ug::DISPLACEMENT: return directory.hasDisplacementResult(stateId, info.id());
        case qln::ug::SYMMETRIC_TENSOR: return directory.hasSymmetricTensorResult(stateId, info.id());
        default: return directory.hasResult(stateId, info);
    }
}

// The infos of a kind that the state has (all of them without a state),
// appended.
void resultsAppendKind(const qln::ug::DataSourceDirectory& directory, qln::ug::ResultType type,
                       const qln::ug::DataState* state, std::vector<qln::ug::ResultInfo>* infos)
{
    // A local copy of the directory's list, which is what allows the loop below to move infos out
    // of it.
    std::vector<qln::ug::ResultInfo> kind = directory.resultInfos(type);
    // Without a state there is nothing to filter by, so a model whose source has no current state
    // still lists all its results.
    if (!state)
    {
        infos->insert(infos->end(), kind.begin(), kind.end());
        return;
    }
    const int stateId = state->id();
    // The reference is not const because an accepted info is moved into the output; the remains in
    // the local list are not read again. The order of the directory is kept.
    for (qln::ug::ResultInfo& info : kind)
        if (resultsStateHas(directory, stateId, info)) infos->push_back(std::move(info));
}

size_t resultsPositionOf(const std::vector<qln::ug::ResultInfo>& infos, const qln::ug::ResultInfo& info)
{
    // The first equal entry wins. UNDEFINED_SIZE_T means not found, so callers must compare with
    // it before using the answer as an index.
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i] == info) return i;
    return qln::UNDEFINED_SIZE_T;
}

qln::ug::ResultInfo resultsAt(const std::vector<qln::ug::ResultInfo>& infos, size_t index, const char* condition)
{
    // On an empty list even index 0 fails, as 0 < 0 is false. The condition text comes from the
    // caller so that the report names the public count the index belongs to. The info is returned
    // by value because the list is a temporary of the calling function.
    if (!QLNUG_CHECK_AS(index < infos.size(), condition, nullptr)) return qln::ug::ResultInfo();
    return infos[index];
}

} // namespace

qln::ug::UnstructGridModel* ResultsPrivate::currentModel() const
{
    return Models::instance()->current();
}

qln::ug::DataSource* ResultsPrivate::currentDataSource() const
{
    // Each step of the chain from model to source to directory passes a null on, so callers need
    // to test only the pointer they asked for.
    qln::ug::UnstructGridModel* model = currentModel();
    return model ? model->dataSource() : nullptr;
}

qln::ug::DataSourceDirectory* ResultsPrivate::currentDirectory() const
{
    qln::ug::DataSource* source = currentDataSource();
    return source ? source->directory() : nullptr;
}

std::vector<qln::ug::ResultInfo> ResultsPrivate::currentInfos() const
{
    std::vector<qln::ug::ResultInfo> infos;
    const qln::ug::DataSourceDirectory* directory = currentDirectory();
    if (!QLNUG_CHECK_AS(directory, "directory != __null", kResultsNoDirectory)) return infos;
    const qln::ug::DataState* state = currentState();
    // The kinds follow each other in the order of s_resultsAllKinds, which fixes what an overall
    // index means: with 2 scalars and 3 vectors in the state, the first vector is at 2 and the
    // first tensor at 5. Reordering that table changes the index of results for every caller.
    for (qln::ug::ResultType type : s_resultsAllKinds) resultsAppendKind(*directory, type, state, &infos);
    return infos;
}

std::vector<qln::ug::ResultInfo> ResultsPrivate::currentInfos(qln::ug::ResultType type) const
{
    std::vector<qln::ug::ResultInfo> infos;
    const qln::ug::DataSourceDirectory* directory = currentDirectory();
    if (!QLNUG_CHECK_AS(directory, "directory != __null", kResultsNoDirectory)) return infos;
    resultsAppendKind(*directory, type, currentState(), &infos);
    return infos;
}

size_t ResultsPrivate::typedIndexOf(const qln::ug::ResultInfo& info) const
{
    // The position counts within the info's own kind. A first vector that follows 2 scalars in the
    // overall list is at 0 here.
    return resultsPositionOf(currentInfos(info.type()), info);
}

qln::ug::ResultInfo ResultsPrivate::wildCardInfo(const std::vector<qln::ug::ResultInfo>& infos,
                                                 const qln::Str& name) const
{
    // An empty list is answered without a "not found" report. When the cause is a missing
    // directory, currentInfos() has already reported that.
    if (infos.empty()) return qln::ug::ResultInfo();
    qln::ug::ResultInfo foundInfo;
    for (const qln::ug::ResultInfo& info : infos)
    {
        if (!info.name().matches(name)) continue;
        // A valid foundInfo doubles as the mark that an earlier entry matched. A second match
        // makes the pattern ambiguous, and the answer is then an invalid info and not the first
        // match; this is why the loop cannot stop at the first one.
        if (foundInfo.isValid())
        {
            QLNUG_CHECK_AS(false, "foundCount < 2", "Found multiple results sharing the given pattern.");
            return qln::ug::ResultInfo();
        }
        foundInfo = info;
    }
    if (!foundInfo.isValid())
    {
        // The text is kept in a named string so that the pointer from c_str() stays valid while
        // the check uses it.
        const std::string message = qln::Str("Wildcard %1 not found").arg(name).toStdString();
        QLNUG_CHECK_AS(false, "foundInfo.isValid()", message.c_str());
    }
    return foundInfo;
}

qln::ug::DataResultGroup* ResultsPrivate::currentResultGroupAndPartIndex(size_t* partIndex) const
{
    // The index is half of the answer: a group without it does not say which of its parts is the
    // current one.
    if (!QLNUG_CHECK_AS(partIndex, "partIndex", nullptr)) return nullptr;
    // A missing state or part ends the call without a report, and the caller's index keeps the
    // value it had. Callers may therefore use the index only when the returned group is not null.
    qln::ug::DataState* state = currentState();
    if (!state) return nullptr;
    const qln::ug::DataPart* part = Parts::instance()->current();
    if (!part) return nullptr;
    if (!QLNUG_CHECK_AS(currentDataSource(), "dataSource", nullptr)) return nullptr;
    if (!QLNUG_CHECK_AS(currentDirectory(), "directory", nullptr)) return nullptr;
    *partIndex = qln::UNDEFINED_SIZE_T;
    const qln::ug::DataGeometry* holder = nullptr;
    // Searches the geometries of the current state for the current part. With the part at position
    // 2 of geometry 0 and at position 0 of geometry 1, the answer is the group of geometry 1 and
    // index 0.
    for (size_t g = 0; g < state->geometryCount(); ++g)
    {
        const qln::ug::DataGeometry* geometry = state->geometry(g);
        // A null geometry is reported and passed over, so the remaining ones are still searched.
        if (!QLNUG_CHECK_AS(geometry, "geometry", nullptr)) continue;
        for (size_t p = 0; p < geometry->partCount(); ++p)
        {
            // Parts are compared by address: a different part object with equal content does not
            // count as the current part.
            if (geometry->part(p) != part) continue;
            // A later geometry that also holds the part wins.
            holder = geometry;
            *partIndex = p;
            // Leaves the loop over parts only; the walk over the geometries goes on.
            break;
        }
    }
    // The group is that of the geometry in which the index was found, so the two belong together
    // and must be replaced together. If no geometry holds the part, the group is null and the
    // index UNDEFINED_SIZE_T.
    return holder ? state->results(holder) : nullptr;
}

qln::ug::DataState* ResultsPrivate::currentState() const
{
    qln::ug::UnstructGridModel* model = currentModel();
    qln::ug::DataSource* source = model ? model->dataSource() : nullptr;
    // The source is asked with the model as key, so the model and the source used here have to
    // come from the same lookup.
    return source ? source->currentState(model) : nullptr;
}

bool ResultsPrivate::loadResult(const qln::ug::ResultInfo& info) const
{
    // Asks the source to load one result into the current state. Callers must look for the result
    // afterwards, because true does not prove that it is there.
    qln::ug::DataState* state = currentState();
    if (!QLNUG_CHECK_AS(state, "state", nullptr)) return false;
    qln::ug::DataSource* source = currentDataSource();
    if (!QLNUG_CHECK_AS(source, "dataSource", nullptr)) return false;
    // A source without the on-demand interface has nothing to load later. That counts as success,
    // and the search after the load decides.
    auto* onDemand = dynamic_cast<qln::ug::DataSourceInterface*>(source);
    if (!onDemand) return true;
    qln::ug::DataStateSpec spec;
    // The request names this one result, so a lookup does not ask for the others.
    spec.setResultIds({info});
    // The data source logs its own failures.
    qln::ug::Error error;
    return onDemand->loadState(state->id(), spec, &error);
}

namespace {

// The result of the kind in the group, loaded into the current state when
// the group lacks it; null (after the loading check) when it is still
// absent. The group and the part index are taken again after a load,
// which may rebuild the state's groups.
template <qln::ug::ResultType Kind>
typename ResultsKind<Kind>::Result* resultsInGroup(const ResultsPrivate& results, qln::ug::DataResultGroup* group,
                                                   const qln::ug::ResultInfo& info, size_t* partIndex)
{
    using K = ResultsKind<Kind>;
    // Expects the group and the part index from one call of currentResultGroupAndPartIndex(). In
    // the usual case the result is already in the group and both stay as they are.
    size_t index = K::indexIn(*group, info.id());
    if (index == qln::UNDEFINED_SIZE_T)
    {
        static_cast<void>(results.loadResult(info)); // found again or not, below
        // Replaces the old group pointer, which must not be used after the load, and writes the
        // new index through the caller's pointer. The new group can be null; that gives the
        // undefined index and ends in the same check as a result that is still absent.
        group = results.currentResultGroupAndPartIndex(partIndex);
        index = group ? K::indexIn(*group, info.id()) : qln::UNDEFINED_SIZE_T;
    }
    if (!QLNUG_CHECK_AS(index != qln::UNDEFINED_SIZE_T, "index != qln::UNDEFINED_SIZE_T", K::loadMessage))
        return nullptr;
    return K::at(*group, index);
}

} // namespace

// The member templates are defined in this .cpp, so they can be instantiated implicitly only here.
// The public functions below do that for the four kinds.
template <qln::ug::ResultType Kind>
typename ResultsKind<Kind>::Result* ResultsPrivate::currentDataResult(const qln::ug::ResultInfo& info)
{
    using K = ResultsKind<Kind>;
    // Ids are looked up within a kind, so without this test the id of a vector could find an
    // unrelated scalar that has the same id.
    if (!QLNUG_CHECK_AS(info.type() == Kind, K::privateCondition, K::privateResultMessage)) return nullptr;
    size_t partIndex = 0;
    qln::ug::DataResultGroup* group = currentResultGroupAndPartIndex(&partIndex);
    // The part index is needed here only for the lookup, since the returned result covers all
    // parts of the geometry.
    return group ? resultsInGroup<Kind>(*this, group, info, &partIndex) : nullptr;
}

template <qln::ug::ResultType Kind>
typename ResultsKind<Kind>::Part* ResultsPrivate::currentDataPart(const qln::ug::ResultInfo& info)
{
    using K = ResultsKind<Kind>;
    if (!QLNUG_CHECK_AS(info.type() == Kind, K::privateCondition, K::privatePartMessage))
    {
        // The data result reports the kind as well, and answers null.
        static_cast<void>(currentDataResult<Kind>(info));
        return nullptr;
    }
    // resultsInGroup() gets a pointer to this index and may change it when it loads, so it must
    // not be copied or tested before that call.
    size_t partIndex = qln::UNDEFINED_SIZE_T;
    qln::ug::DataResultGroup* group = currentResultGroupAndPartIndex(&partIndex);
    if (!group) return nullptr;
    typename K::Result* result = resultsInGroup<Kind>(*this, group, info, &partIndex);
    // A result can hold fewer parts than its geometry: index 2 in a result with 2 parts gives
    // null, without a report. The same test stops an undefined index.
    if (!result || partIndex >= result->partCount()) return nullptr;
    return result->part(partIndex);
}

Results* Results::instance()
{
    // The one instance is created on the first call and held by this static reference, so callers
    // get a plain pointer that they must not delete.
    static qln::PtrRef<Results> s_instance;
    if (s_instance.isNull()) s_instance = new Results;
    return s_instance.p();
}

Results::Results() : m_pimpl(new ResultsPrivate) {}

// Defaulted here, where ResultsPrivate is a complete type, so that the member holding it can
// destroy it.
Results::~Results() = default;

size_t Results::count() const
{
    // Builds the whole list just to count it. A loop over count() and resultInfo(i) repeats that
    // work at every step, and a change of state between two calls can shift the indices.
    return m_pimpl->currentInfos().size();
}

size_t Results::scalarCount() const
{
    return m_pimpl->currentInfos(qln::ug::SCALAR).size();
}

size_t Results::vectorCount() const
{
    return m_pimpl->currentInfos(qln::ug::VECTOR).size();
}

size_t Results::displacementCount() const
{
    return m_pimpl->currentInfos(qln::ug::DISPLACEMENT).size();
}

size_t Results::tensorCount() const
{
    return m_pimpl->currentInfos(qln::ug::SYMMETRIC_TENSOR).size();
}

size_t Results::indexOf(qln::ug::ResultInfo info) const
{
    // Searches the list of the current state, so a result that the directory knows but this state
    // lacks is not found.
    return resultsPositionOf(m_pimpl->currentInfos(), info);
}

namespace {

template <qln::ug::ResultType Kind>
size_t resultsKindIndexOf(const ResultsPrivate& results, const qln::ug::ResultInfo& info)
{
    using K = ResultsKind<Kind>;
    // A wrong kind is reported and answered with the same value as a result that is not found,
    // without building a list.
    if (!QLNUG_CHECK_AS(info.type() == Kind, K::indexOfCondition, K::indexOfMessage)) return qln::UNDEFINED_SIZE_T;
    return results.typedIndexOf(info);
}

} // namespace

size_t Results::scalarIndexOf(qln::ug::ResultInfo info) const
{
    return resultsKindIndexOf<qln::ug::SCALAR>(*m_pimpl, info);
}

size_t Results::vectorIndexOf(qln::ug::ResultInfo info) const
{
    return resultsKindIndexOf<qln::ug::VECTOR>(*m_pimpl, info);
}

size_t Results::displacementIndexOf(qln::ug::ResultInfo info) const
{
    return resultsKindIndexOf<qln::ug::DISPLACEMENT>(*m_pimpl, info);
}

size_t Results::tensorIndexOf(qln::ug::ResultInfo info) const
{
    return resultsKindIndexOf<qln::ug::SYMMETRIC_TENSOR>(*m_pimpl, info);
}

qln::ug::ResultInfo Results::resultInfo(size_t index) const
{
    // Undoes indexOf() as long as the model, the state and the directory's results stay the same.
    // An index from scalarIndexOf() and its siblings belongs to the lookup of the same kind, not
    // to this one.
    return resultsAt(m_pimpl->currentInfos(), index, "index < count()");
}

qln::ug::ResultInfo Results::scalarInfo(size_t index) const
{
    return resultsAt(m_pimpl->currentInfos(qln::ug::SCALAR), index, "index < scalarCount()");
}

qln::ug::ResultInfo Results::vectorInfo(size_t index) const
{
    return resultsAt(m_pimpl->currentInfos(qln::ug::VECTOR), index, "index < vectorCount()");
}

qln::ug::ResultInfo Results::displacementInfo(size_t index) const
{
    return resultsAt(m_pimpl->currentInfos(qln::ug::DISPLACEMENT), index, "index < displacementCount()");
}

qln::ug::ResultInfo Results::tensorInfo(size_t index) const
{
    return resultsAt(m_pimpl->currentInfos(qln::ug::SYMMETRIC_TENSOR), index, "index < tensorCount()");
}

qln::ug::ResultInfo Results::resultInfo(const qln::Str& name) const
{
    // Searches all kinds together, so a name shared by a scalar and a vector is ambiguous and
    // gives an invalid info. This happens with the vector and scalar results of principals() once
    // both are added; the lookups by kind below tell them apart.
    return m_pimpl->wildCardInfo(m_pimpl->currentInfos(), name);
}

qln::ug::ResultInfo Results::scalarInfo(const qln::Str& name) const
{
    return m_pimpl->wildCardInfo(m_pimpl->currentInfos(qln::ug::SCALAR), name);
}

qln::ug::ResultInfo Results::vectorInfo(const qln::Str& name) const
{
    return m_pimpl->wildCardInfo(m_pimpl->currentInfos(qln::ug::VECTOR), name);
}

qln::ug::ResultInfo Results::displacementInfo(const qln::Str& name) const
{
    return m_pimpl->wildCardInfo(m_pimpl->currentInfos(qln::ug::DISPLACEMENT), name);
}

qln::ug::ResultInfo Results::tensorInfo(const qln::Str& name) const
{
    return m_pimpl->wildCardInfo(m_pimpl->currentInfos(qln::ug::SYMMETRIC_TENSOR), name);
}

namespace {

// The public data and part result operations: their own check of the kind,
// then the private operation (which checks again), by info or by name.
template <qln::ug::ResultType Kind>
typename ResultsKind<Kind>::Result* resultsPublicResult(ResultsPrivate& results, const qln::ug::ResultInfo& info)
{
    using K = ResultsKind<Kind>;
    // The answer of this check is not used, because the private operation tests the kind again and
    // returns null. A wrong kind is thus reported twice.
    QLNUG_CHECK_AS(info.type() == Kind, K::publicCondition, K::publicResultMessage);
    return results.currentDataResult<Kind>(info);
}

template <qln::ug::ResultType Kind>
typename ResultsKind<Kind>::Part* resultsPublicPart(ResultsPrivate& results, const qln::ug::ResultInfo& info)
{
    using K = ResultsKind<Kind>;
    // A wrong kind is reported three times on this path: here, in currentDataPart() and in the
    // currentDataResult() that it calls. The answer is null.
    QLNUG_CHECK_AS(info.type() == Kind, K::publicCondition, K::publicPartMessage);
    return results.currentDataPart<Kind>(info);
}

// The info of all kinds that the name finds; invalid when none.
qln::ug::ResultInfo resultsByName(ResultsPrivate& results, const qln::Str& name)
{
    // The search is not limited to the kind the caller wants. A vector's name given to a scalar
    // lookup finds the vector, and the kind check of the private operation then refuses it.
    return results.wildCardInfo(results.currentInfos(), name);
}

} // namespace

qln::ug::DataResultScalar* Results::currentDataResultScalar(qln::ug::ResultInfo info)
{
    return resultsPublicResult<qln::ug::SCALAR>(*m_pimpl, info);
}

qln::ug::DataResultVector* Results::currentDataResultVector(qln::ug::ResultInfo info)
{
    return resultsPublicResult<qln::ug::VECTOR>(*m_pimpl, info);
}

qln::ug::DataResultSymmetricTensor* Results::currentDataResultTensor(qln::ug::ResultInfo info)
{
    return resultsPublicResult<qln::ug::SYMMETRIC_TENSOR>(*m_pimpl, info);
}

qln::ug::DataResultDisplacement* Results::currentDataResultDisplacement(qln::ug::ResultInfo info)
{
    return resultsPublicResult<qln::ug::DISPLACEMENT>(*m_pimpl, info);
}

qln::ug::DataResultScalar* Results::currentDataResultScalar(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    // A name that fits nothing, or more than one result, stops here on the negative id. The
    // private operation is called directly, so a name that finds another kind is reported once,
    // not twice as in the lookup by info.
    return info.id() < 0 ? nullptr : m_pimpl->currentDataResult<qln::ug::SCALAR>(info);
}

qln::ug::DataResultVector* Results::currentDataResultVector(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataResult<qln::ug::VECTOR>(info);
}

qln::ug::DataResultSymmetricTensor* Results::currentDataResultTensor(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataResult<qln::ug::SYMMETRIC_TENSOR>(info);
}

qln::ug::DataResultDisplacement* Results::currentDataResultDisplacement(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataResult<qln::ug::DISPLACEMENT>(info);
}

qln::ug::DataPartScalar* Results::currentDataPartScalar(qln::ug::ResultInfo info)
{
    return resultsPublicPart<qln::ug::SCALAR>(*m_pimpl, info);
}

qln::ug::DataPartVector* Results::currentDataPartVector(qln::ug::ResultInfo info)
{
    return resultsPublicPart<qln::ug::VECTOR>(*m_pimpl, info);
}

qln::ug::DataPartSymmetricTensor* Results::currentDataPartTensor(qln::ug::ResultInfo info)
{
    return resultsPublicPart<qln::ug::SYMMETRIC_TENSOR>(*m_pimpl, info);
}

qln::ug::DataPartDisplacement* Results::currentDataPartDisplacement(qln::ug::ResultInfo info)
{
    return resultsPublicPart<qln::ug::DISPLACEMENT>(*m_pimpl, info);
}

qln::ug::DataPartScalar* Results::currentDataPartScalar(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    // As in the lookup of results by name, the public check is bypassed. A name that finds another
    // kind is reported twice, by the private part and result operations.
    return info.id() < 0 ? nullptr : m_pimpl->currentDataPart<qln::ug::SCALAR>(info);
}

qln::ug::DataPartVector* Results::currentDataPartVector(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataPart<qln::ug::VECTOR>(info);
}

qln::ug::DataPartSymmetricTensor* Results::currentDataPartTensor(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataPart<qln::ug::SYMMETRIC_TENSOR>(info);
}

qln::ug::DataPartDisplacement* Results::currentDataPartDisplacement(const qln::Str& name)
{
    const qln::ug::ResultInfo info = resultsByName(*m_pimpl, name);
    return info.id() < 0 ? nullptr : m_pimpl->currentDataPart<qln::ug::DISPLACEMENT>(info);
}

namespace {

const char* const kResultsNotCustomToAdd =
    "Cannot add this result as custom result, there is no function to compute its values";
const char* const kResultsBaseNotFound =
    "Base argument not found in the data source directory. Maybe it was retrieved from another data source.";

} // namespace

void Results::add(qln::ug::ResultInfo info)
{
    // The checks in this function report and do not end the call; a missing directory does end it,
    // without a report.
    QLNUG_CHECK_AS(info.isCustom(), "info.isCustom()", kResultsNotCustomToAdd);
    qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    if (!directory) return;
    // The dependencies are worked out by the directory of the current source, so the info should
    // have been made while that source was current.
    const std::vector<qln::ug::ResultInfo> baseArgs = directory->customResultBaseDependencies(info);
    for (const qln::ug::ResultInfo& base : baseArgs)
    {
        // Kind and id alone do not prove that a base belongs to this directory. If the base is
        // scalar 3 named Pressure and the directory's scalar 3 is named Temperature, the lookup
        // succeeds and the comparison of names reports the mismatch.
        const qln::ug::ResultInfo testInfo = directory->findResultInfo(base.type(), base.id());
        QLNUG_CHECK_AS(testInfo.isValid(), "testInfo.isValid()", kResultsBaseNotFound);
        QLNUG_CHECK_AS(testInfo.name() == base.name(), "testInfo.name() == baseArgs[i].name()", kResultsBaseNotFound);
    }
    directory->setCustomResultInfo(info);
}

void Results::add(qln::ug::ResultInfo info, const qln::Str& name)
{
    QLNUG_CHECK_AS(info.isCustom(), "info.isCustom()", kResultsNotCustomToAdd);
    // The name has to be set before the info goes to the directory, so that it is registered under
    // the new one. An empty name keeps the name the info already has, for example P+Q from an
    // operator.
    if (!name.isEmpty()) info.setName(name);
    add(info);
}

void Results::remove(qln::ug::ResultInfo info)
{
    // The directory removes custom results only; a derived result handed
    // over by the walk below stays where it is.
    if (!QLNUG_CHECK_AS(info.isCustom(), "info.isCustom()",
                        "Only custom results can be removed and this isn't one of them."))
        return;
    qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    if (!directory) return;
    // Looked up first so that a result already removed, or one from another directory, is reported
    // and changes nothing.
    const qln::ug::ResultInfo testInfo = directory->findResultInfo(info.type(), info.id());
    if (!QLNUG_CHECK_AS(testInfo.isValid(), "testInfo.isValid()",
                        "This custom result cannot be found. Nothing has been done."))
        return;
    // Removed before its dependents are searched. The list below then no longer contains it, and
    // since each level of the recursion has one result fewer to look at, the recursion ends.
    directory->removeCustomResultInfo(info);

    // A copy of the lists as they are now, since the recursive calls change the directory while
    // the loop runs. The lists are not filtered by state, so dependents that the current state
    // lacks are found too.
    std::vector<qln::ug::ResultInfo> remaining;
    for (qln::ug::ResultType type : s_resultsRemovalKinds)
    {
        const std::vector<qln::ug::ResultInfo> kind = directory->resultInfos(type);
        remaining.insert(remaining.end(), kind.begin(), kind.end());
    }
    for (const qln::ug::ResultInfo& entry : remaining)
    {
        // An earlier step of this removal may have taken it away.
        if (!directory->findResultInfo(entry.type(), entry.id()).isValid()) continue;
        // Looks at direct arguments only; indirect users are reached by recursion. With B = A*2
        // and C = B+1, removing A finds B, removing B finds C, and when the outer loop comes to C
        // it is already gone and is skipped.
        bool usesInfo = false;
        if (entry.isCustom())
            for (const qln::ug::ResultInfo& argument : entry.customResultArguments())
                if (argument == info) usesInfo = true;
        // The second condition finds results derived from the removed one without being formulas
        // over it, such as a component. Id and kind are compared together, as results of different
        // kinds can have equal ids.
        if (usesInfo || (entry.baseResultId() == info.id() && entry.baseResultType() == info.type())) remove(entry);
    }
}

void Results::removeAll()
{
    qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    if (!directory) return;
    // Collected in full before the first removal, and from the directory instead of the current
    // state, so custom results that this state lacks are removed as well.
    std::vector<qln::ug::ResultInfo> infos;
    for (qln::ug::ResultType type : s_resultsRemovalKinds)
    {
        const std::vector<qln::ug::ResultInfo> kind = directory->resultInfos(type);
        infos.insert(infos.end(), kind.begin(), kind.end());
    }
    // remove() also takes the dependents, so a later entry of the list may already be gone;
    // without the lookup it would be reported as not found. Testing isCustom() first keeps the
    // results of the data source from being reported as not removable.
    for (const qln::ug::ResultInfo& info : infos)
        if (info.isCustom() && directory->findResultInfo(info.type(), info.id()).isValid()) remove(info);
}

} // namespace app
} // namespace qln
