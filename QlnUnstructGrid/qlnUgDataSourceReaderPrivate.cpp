// Loading states from a host reader: geometries shared or per state,
// results read once per state (skipped when the group holds them), derived
// results computed from their base results, which stay in the group.

#include "qlnUgDataSourceReader_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"
#include "qlnUgResultInfo.h"

#include "qlnConstants.h"
#include "qlnConvert.h"

namespace qln {
namespace ug {

namespace {

zvl::String ugReaderText(const qln::Str& s) { return qln::Convert::toZvlString(s); }

// The next free id of a list: one past its largest id, at least 1.
int ugReaderNextFreeId(const std::vector<ResultInfo>& infos)
{
    // With ids 3, 7 and 5 the value goes 1, 4, 8 and stays 8. An empty list gives 1, and so does
    // one holding only ids below 1. Gaps such as 4 are not reused; the result is simply larger
    // than every id in the list, so counting up from it cannot meet an id already taken.
    int next = 1;
    for (const ResultInfo& info : infos)
        if (info.id() >= next) next = info.id() + 1;
    return next;
}

} // namespace

// Uses the group without testing it. index() and added() first turn away a null group and any kind
// outside SCALAR to SYMMETRIC_TENSOR, which is why the default branch can stand for the tensors. A
// fifth kind would need a case of its own here and in idAt().
size_t DataSourceReaderGroupIds::count(ResultType kind) const
{
    switch (kind)
    {
        case SCALAR: return m_group->scalarCount();
        case VECTOR: return m_group->vectorCount();
        case DISPLACEMENT: return m_group->displacementCount();
        default: return m_group->symmetricTensorCount();
    }
}

namespace {

// For a null result *id keeps its old value and the answer is false, so callers must test the
// return value before using the id.
template <class ResultT>
bool ugReaderIdOf(const ResultT* result, int* id)
{
    if (!result) return false;
    *id = result->resultId();
    return true;
}

} // namespace

// Turns a list position into the id stored there. False means the slot holds no result; index()
// leaves such a slot out of its map.
bool DataSourceReaderGroupIds::idAt(ResultType kind, size_t index, int* id) const
{
    switch (kind)
    {
        case SCALAR: return ugReaderIdOf(m_group->scalar(index), id);
        case VECTOR: return ugReaderIdOf(m_group->vector(index), id);
        case DISPLACEMENT: return ugReaderIdOf(m_group->displacement(index), id);
        default: return ugReaderIdOf(m_group->symmetricTensor(index), id);
    }
}

// Finds the position of a result id in the group's list of one kind, or UNDEFINED_SIZE_T when it
// is not there. Each kind has its own map, built at the first lookup, so a kind that is not asked
// for costs nothing. The subtraction used to pick the map relies on the four kinds having
// consecutive enum values that start at SCALAR.
size_t DataSourceReaderGroupIds::index(ResultType kind, int id)
{
    if (!QLNUG_CHECK(m_group && kind >= SCALAR && kind <= SYMMETRIC_TENSOR, nullptr)) return qln::UNDEFINED_SIZE_T;
    Map& m = m_maps[kind - SCALAR];
    const size_t n = count(kind);
    // The count is the one sign of change looked at. A map built over 3 results is rebuilt when
    // the group holds 4, but exchanging one result for another leaves the count equal and the old
    // map in use. Code that changes the group during a lookup object's life should therefore only
    // append.
    if (!m.built || m.count != n)
    {
        m.first.clear();
        m.first.reserve(n);
        for (size_t i = 0; i < n; ++i)
        {
            int resultId = 0;
            // The position i is stored, not a running number, so skipped empty slots do not shift
            // the positions after them. emplace leaves an existing key alone, so if two results
            // share an id the one at the lower position is found.
            if (idAt(kind, i, &resultId)) m.first.emplace(resultId, i);
        }
        m.count = n;
        m.built = true;
    }
    const auto it = m.first.find(id);
    return it == m.first.end() ? qln::UNDEFINED_SIZE_T : it->second;
}

// Call it after the result has gone into the group, because it compares the group's new count and
// last entry with the map. Without it lookups would still be right, but each add would change the
// count and make the next lookup read the entire list again.
void DataSourceReaderGroupIds::added(ResultType kind, int id)
{
    if (!m_group || kind < SCALAR || kind > SYMMETRIC_TENSOR) return;
    Map& m = m_maps[kind - SCALAR];
    const size_t n = count(kind);
    int lastId = 0;
    // Taken in when it went in at the end, as an add puts it; otherwise the
    // list is read again at the next lookup.
    if (m.built && n == m.count + 1 && idAt(kind, n - 1, &lastId) && lastId == id)
    {
        // Example: the map covers 3 results, the group now has 4 and the last one has id 12. Then
        // 12 is stored with position 3 and the count becomes 4, so the next index() call finds the
        // map up to date.
        m.first.emplace(id, n - 1);
        m.count = n;
    }
}

DataSourceReaderPrivate::DataSourceReaderPrivate(DataReader* reader, DataSourcePrivate* owner)
    : m_dataReader(reader), m_owner(owner)
{
}

// Lets the reader fill the directory, then adds the derived results. When the reader fails, the
// derived step is not run and both derived maps keep what they held before the call.
bool DataSourceReaderPrivate::initializeDirectory(DataSourceDirectory* directory, Error* error)
{
    if (!QLNUG_CHECK(m_dataReader && directory, nullptr)) return false;
    // A reader sets one result, state or part at a time, each looked up by
    // its id first.
    const DataSourceDirectoryIdScope fill(directory);
    if (!m_dataReader->initializeDirectory(directory, error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error initializing the Directory"));
        return false;
    }
    // Has to come after the reader's fill: the derived entries are built from the results listed
    // by then, and their ids start above the largest ids the reader used.
    addDerivedResultsToDirectory(directory);
    return true;
}

// Expects a directory that lists the reader's own results only, since each vector listed gets
// component scalars, whatever its origin. The ids follow from the order of the lists and loops, so
// the same directory content gives the same derived ids, while one more vector result shifts the
// ids of the derived scalars registered after it.
void DataSourceReaderPrivate::addDerivedResultsToDirectory(DataSourceDirectory* directory)
{
    // Part of the fill when the directory is initialized; a scope of its own
    // when called alone.
    const DataSourceDirectoryIdScope registration(directory);
    m_derivedScalarResults.clear();
    m_derivedVectorResults.clear();
    // The four lists are copies taken before anything is registered. The vectors added below for
    // displacements and tensors are therefore not in the list the first loop walks, and they get
    // no component scalars of their own.
    const std::vector<ResultInfo> scalars = directory->scalarResultInfos();
    const std::vector<ResultInfo> vectors = directory->vectorResultInfos();
    const std::vector<ResultInfo> displacements = directory->displacementResultInfos();
    const std::vector<ResultInfo> tensors = directory->symmetricTensorResultInfos();
    // Scalars and vectors are numbered separately, as an id is unique only within its kind. If the
    // reader's largest scalar id is 5 and its largest vector id is 2, the first derived scalar
    // becomes 6 and the first derived vector 3.
    int nextScalarId = ugReaderNextFreeId(scalars);
    int nextVectorId = ugReaderNextFreeId(vectors);

    // This loop and the ones below step through the operations as integers, so the enum must keep
    // each range, from X_COMPONENT to MAGNITUDE for instance, unbroken and in order. An operation
    // inserted inside a range would be registered here and must then be handled by the matching
    // deriveScalar() or deriveVector().
    for (const ResultInfo& info : vectors)
        for (int op = X_COMPONENT; op <= MAGNITUDE; ++op)
            registerDerivedScalarResult(directory, nextScalarId++, info.name(), info.resultMapping(), VECTOR, info.id(),
                                        static_cast<DeriveOperation>(op));
    for (const ResultInfo& info : displacements)
    {
        for (int op = X_COMPONENT; op <= MAGNITUDE; ++op)
            registerDerivedScalarResult(directory, nextScalarId++, info.name(), info.resultMapping(), DISPLACEMENT,
                                        info.id(), static_cast<DeriveOperation>(op));
        // A displacement gives one derived vector besides its scalars. Its registered base type is
        // DISPLACEMENT, which is what readDerivedVectorResult() later switches on.
        registerDerivedVectorResult(directory, nextVectorId++, info.name(), info.resultMapping(), DISPLACEMENT, info.id(),
                                    DISPLACEMENT_VECTOR);
    }
    for (const ResultInfo& info : tensors)
    {
        for (int op = XX_COMPONENT; op <= PRINCIPAL_3; ++op)
            registerDerivedScalarResult(directory, nextScalarId++, info.name(), info.resultMapping(), SYMMETRIC_TENSOR,
                                        info.id(), static_cast<DeriveOperation>(op));
        for (int op = PRINCIPAL_VECTOR_1; op <= PRINCIPAL_VECTOR_3; ++op)
            registerDerivedVectorResult(directory, nextVectorId++, info.name(), info.resultMapping(), SYMMETRIC_TENSOR,
                                        info.id(), static_cast<DeriveOperation>(op));
    }
}

// Records the derived result twice: in the directory, where it is listed like any other scalar,
// and in the map that loadState() consults. Both entries need the same id. An id that is only in
// the directory would be taken for a result to be read and requested from the reader.
void DataSourceReaderPrivate::registerDerivedScalarResult(DataSourceDirectory* directory, int resultId,
                                                          qln::Str baseName, ResultMapping mapping,
                                                          ResultType baseResultType, int baseResultId,
                                                          DeriveOperation deriveOperation)
{
    QLNUG_CHECK(deriveOperation != qln::ug::NOT_DERIVED, nullptr);
    QLNUG_CHECK(deriveOperation != qln::ug::UNKNOWN_DERIVE_OPERATION, nullptr);
    const qln::Str name = ResultInfo::deriveOperationName(deriveOperation) + " " + baseName;
    // The derived result takes over the mapping of its base, so a scalar derived from an element
    // vector is an element scalar and goes through the node averaging in ugReaderLoadResults().
    directory->setResultInfo(ResultInfo(SCALAR, resultId, name, mapping, baseResultType, baseResultId, deriveOperation));
    m_derivedScalarResults[resultId] = DeriveInfo{baseResultType, baseResultId, deriveOperation};
}

// Works as registerDerivedScalarResult() does, but with the vector list and the vector map. The
// two maps are separate because a scalar and a vector may have the same id.
void DataSourceReaderPrivate::registerDerivedVectorResult(DataSourceDirectory* directory, int resultId,
                                                          qln::Str baseName, ResultMapping mapping,
                                                          ResultType baseResultType, int baseResultId,
                                                          DeriveOperation deriveOperation)
{
    QLNUG_CHECK(deriveOperation != qln::ug::NOT_DERIVED, nullptr);
    QLNUG_CHECK(deriveOperation != qln::ug::UNKNOWN_DERIVE_OPERATION, nullptr);
    // The vector made from a displacement keeps the plain name of its base; the principal vectors
    // get the operation name in front, as the derived scalars do.
    const qln::Str name = deriveOperation == DISPLACEMENT_VECTOR
                              ? baseName
                              : ResultInfo::deriveOperationName(deriveOperation) + " " + baseName;
    directory->setResultInfo(ResultInfo(VECTOR, resultId, name, mapping, baseResultType, baseResultId, deriveOperation));
    m_derivedVectorResults[resultId] = DeriveInfo{baseResultType, baseResultId, deriveOperation};
}

// Takes the geometry from the first state the owner holds, whichever state id that is. Null is an
// ordinary answer: no state is loaded yet, the index is out of range, or the slot is empty, for
// example because that first state is the one being loaded. loadState() then reads the geometry
// from the reader.
DataGeometry* DataSourceReaderPrivate::findSingleGeometry(size_t geometryIndex)
{
    if (m_owner->stateCount() == 0) return nullptr;
    DataState* first = m_owner->state(0);
    if (!first || geometryIndex >= first->geometryCount()) return nullptr;
    return first->geometry(geometryIndex);
}

namespace {

// The directory's record is usable for reading when it is the record asked
// for and its mapping is known.
bool ugReaderInfoUsable(const ResultInfo& info, int resultId, Error* error)
{
    // The id is compared because the lookups return a record by value and so cannot signal a
    // missing entry with null; a record with a different id is not the one asked for.
    if (info.id() == resultId && info.resultMapping() != UNKNOWN_RESULT_MAPPING) return true;
    QLNUG_LOG_ERROR(zvl::String("Result Id or mapping not supported"));
    Error::safeSetErrorCode(error, Error::ERR_GENERAL);
    return false;
}

// The text must have its four places in the order name, id, state, geometry. For the scalar text
// with name Stress, id 4, state 2 and geometry 0 this gives "Error loading scalar result: Stress
// (ID:4). State:2, GeoIdx:0".
zvl::String ugReaderResultLine(const char* text, const qln::Str& name, int id, int stateId, size_t geometryIndex)
{
    return zvl::String(text).arg(ugReaderText(name)).arg(id).arg(stateId).arg(static_cast<unsigned long long>(geometryIndex));
}

// What loading differs in between the four result kinds: whether a record
// without a known mapping is refused (kChecksInfo), whether element results
// get their node average (kAverages), the calls and the failure line; only
// scalars and vectors have derived results.
struct UgReaderScalarKind
{
    using Result = DataResultScalar;
    static constexpr bool kChecksInfo = true;
    static constexpr bool kAverages = true;
    static constexpr ResultType kType = SCALAR;
    static ResultInfo find(const DataSourceDirectory* directory, int id) { return directory->findScalarResultInfo(id); }
    static Result* make(int id, const ResultInfo& info) { return new Result(id, info.resultMapping()); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readScalarResult(stateId, g, id, result, error);
    }
    static void add(DataResultGroup* group, Result* result) { group->addScalar(result); }
    static zvl::String failure(const ResultInfo& info, int id, int stateId, size_t g)
    {
        return ugReaderResultLine("Error loading scalar result: %1 (ID:%2). State:%3, GeoIdx:%4", info.name(), id,
                                  stateId, g);
    }
    static constexpr const char* kDerivedFailure = "Error loading derived scalar result: %1 (ID:%2). State:%3, GeoIdx:%4";
};

struct UgReaderVectorKind
{
    using Result = DataResultVector;
    static constexpr bool kChecksInfo = true;
    static constexpr bool kAverages = true;
    static constexpr ResultType kType = VECTOR;
    static ResultInfo find(const DataSourceDirectory* directory, int id) { return directory->findVectorResultInfo(id); }
    static Result* make(int id, const ResultInfo& info) { return new Result(id, info.resultMapping()); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readVectorResult(stateId, g, id, result, error);
    }
    static void add(DataResultGroup* group, Result* result) { group->addVector(result); }
    static zvl::String failure(const ResultInfo& info, int id, int stateId, size_t g)
    {
        return ugReaderResultLine("Error loading vector result: %1 (ID:%2). State:%3, GeoIdx:%4", info.name(), id,
                                  stateId, g);
    }
    static constexpr const char* kDerivedFailure = "Error loading derived vector result: %1 (ID:%2). State:%3, GeoIdx:%4";
};

struct UgReaderDisplacementKind
{
    using Result = DataResultDisplacement;
    // A displacement result is made from its id alone, so the mapping in its directory record
    // plays no part in direct loading, and make() ignores the record.
    static constexpr bool kChecksInfo = false;
    static constexpr bool kAverages = false;
    static constexpr ResultType kType = DISPLACEMENT;
    static ResultInfo find(const DataSourceDirectory* directory, int id)
    {
        return directory->findDisplacementResultInfo(id);
    }
    static Result* make(int id, const ResultInfo&) { return new Result(id); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readDisplacementResult(stateId, g, id, result, error);
    }
    static void add(DataResultGroup* group, Result* result) { group->addDisplacement(result); }
    static zvl::String failure(const ResultInfo&, int id, int stateId, size_t g)
    {
        return zvl::String("Error loading displacement result ID: %1. State:%2, GeoIdx:%3")
            .arg(id)
            .arg(stateId)
            .arg(static_cast<unsigned long long>(g));
    }
    // ugReaderLoadResults() names this member for each kind, so it has to exist for the template
    // to compile. The line is not logged for this kind, because loadState() passes no derived map
    // with it.
    static constexpr const char* kDerivedFailure = "";
};

struct UgReaderTensorKind
{
    using Result = DataResultSymmetricTensor;
    static constexpr bool kChecksInfo = true;
    // Tensor results are handed to the group as read. Scalars derived from an element tensor are
    // still averaged, as they pass through the loader as scalars.
    static constexpr bool kAverages = false;
    static constexpr ResultType kType = SYMMETRIC_TENSOR;
    static ResultInfo find(const DataSourceDirectory* directory, int id)
    {
        return directory->findSymmetricTensorResultInfo(id);
    }
    static Result* make(int id, const ResultInfo& info) { return new Result(id, info.resultMapping()); }
    static bool read(DataReader* reader, int stateId, size_t g, int id, Result* result, Error* error)
    {
        return reader->readSymmetricTensorResult(stateId, g, id, result, error);
    }
    static void add(DataResultGroup* group, Result* result) { group->addSymmetricTensor(result); }
    static zvl::String failure(const ResultInfo&, int id, int stateId, size_t g)
    {
        return zvl::String("Error loading symmetric tensor result ID: %1. State:%2, GeoIdx:%3")
            .arg(id)
            .arg(stateId)
            .arg(static_cast<unsigned long long>(g));
    }
    static constexpr const char* kDerivedFailure = "";
};

// Loads the results of one kind into a geometry's result group: ids already
// loaded and custom results are passed over, derived results (those in the
// derived map, when the kind has one) are computed from their base, the
// others are read. False on the first failure.
template <class Kind, class DerivedMapT, class ReadDerivedFn>
bool ugReaderLoadResults(const std::vector<int>& ids, DataResultGroup* group, DataSourceReaderGroupIds& held,
                         const DataSourceDirectory* directory, DataReader* reader, int stateId, size_t g, Error* error,
                         const DerivedMapT* derivedResults, ReadDerivedFn readDerived)
{
    using ResultT = typename Kind::Result;
    // An id that appears twice in the list is loaded once: the first round reports it to held, and
    // the second finds it there. The same test passes over a base result that an earlier derived
    // result has already put into the group.
    for (int id : ids)
    {
        if (held.index(Kind::kType, id) != qln::UNDEFINED_SIZE_T) continue;
        const ResultInfo info = Kind::find(directory, id);
        // Tested before the record check, so a custom result is skipped even if its mapping is
        // unknown, instead of failing the load.
        if (info.isCustom()) continue;
        if (Kind::kChecksInfo && !ugReaderInfoUsable(info, id, error)) return false;
        // The result belongs to this reference alone until Kind::add(). On a failed read or
        // derivation the early return lets go of it, and the group never sees a partly filled
        // result.
        qln::PtrRef<ResultT> result = Kind::make(id, info);
        // Without a derived map the iterator is only a default-made placeholder of the right type.
        // It must not be compared or followed, which is why the next condition tests the map
        // pointer first.
        const auto derived = derivedResults ? derivedResults->find(id) : typename DerivedMapT::const_iterator();
        if (derivedResults && derived != derivedResults->end())
        {
            // Computes the values from the base result, which the callback fetches or reads
            // itself. If reading the base fails, two lines are logged: one for the base, then this
            // one for the derived result.
            if (!readDerived(derived, result.p()))
            {
                QLNUG_LOG_ERROR(ugReaderResultLine(Kind::kDerivedFailure, info.name(), id, stateId, g));
                return false;
            }
        }
        else if (!Kind::read(reader, stateId, g, id, result.p(), error))
        {
            QLNUG_LOG_ERROR(Kind::failure(info, id, stateId, g));
            return false;
        }
        // if constexpr removes the call for kinds that do not average, so their result classes
        // need no computeNodeAverage().
        if constexpr (Kind::kAverages)
        {
            // Must follow the reading or deriving, as it works on the values just filled in. For a
            // derived result the average is thus made from the derived element values. Results
            // that are already per node need none.
            if (info.resultMapping() != PER_NODE) result->computeNodeAverage(group->geometry());
        }
        Kind::add(group, result.p());
        // Only after the add, since added() expects the new result to be the last in the group's
        // list.
        held.added(Kind::kType, id);
    }
    return true;
}

// The loader's stand-in for kinds without derived results.
struct UgReaderNoDerived
{
    template <class IteratorT, class ResultT>
    bool operator()(const IteratorT&, ResultT*) const
    {
        // Counts as a failed derivation if it were called. The loader does not get here while the
        // derived map passed along with it is null.
        return false;
    }
};

} // namespace

// Adds to a state that is already loaded, or builds a new one. What the state already holds is not
// read again, so a later call with a larger spec reads just the difference. On failure a new state
// is dropped, as it has not been given to the owner yet; an existing state keeps the results that
// were added before the failure.
bool DataSourceReaderPrivate::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    if (!QLNUG_CHECK(m_dataReader, nullptr)) return false;
    DataSourceDirectory* directory = m_owner->directory();
    if (!QLNUG_CHECK(directory, nullptr)) return false;
    const size_t geometryCount = m_owner->geometryCount();
    const size_t index = m_owner->stateIndex(stateId);
    // The reference keeps a new state alive until addState() at the end. For a known id it refers
    // to the owner's own state, which is then changed in place.
    qln::PtrRef<DataState> state =
        index == qln::UNDEFINED_SIZE_T ? qln::PtrRef<DataState>(new DataState(stateId, geometryCount)) : m_owner->state(index);
    if (!QLNUG_CHECK(state, nullptr)) return false;

    const std::vector<int> scalarIds = spec.scalarResultIds();
    const std::vector<int> vectorIds = spec.vectorResultIds();
    const std::vector<int> displacementIds = spec.displacementResultIds();
    const std::vector<int> tensorIds = spec.symmetricTensorResultIds();

    // Both counts limit the loop because an existing state keeps the geometry count it was made
    // with. With 3 geometries in the source and 2 in the state, indices 0 and 1 are visited.
    for (size_t g = 0; g < geometryCount && g < state->geometryCount(); ++g)
    {
        if (!state->geometry(g))
        {
            qln::PtrRef<DataGeometry> geometry;
            // If the reader says this geometry does not change between states, the one from the
            // first loaded state is used again. Example: loading state 1 first reads geometry 0;
            // loading state 2 then takes that geometry and makes no readGeometry() call.
            if (!m_dataReader->hasNewGeometryForEachState(g)) geometry = findSingleGeometry(g);
            if (!geometry)
            {
                geometry = new DataGeometry;
                Error ownError;
                if (!m_dataReader->readGeometry(stateId, g, geometry.p(), &ownError))
                {
                    QLNUG_LOG_ERROR(zvl::String("Error loading geometry. State:%1, GeoIdx:%2")
                                        .arg(stateId)
                                        .arg(static_cast<unsigned long long>(g)));
                    return false;
                }
            }
            // Has to be done before the results are asked for, because the state finds the result
            // group by its geometry.
            state->setGeometry(g, geometry.p());
        }
        DataResultGroup* resultGroup = state->results(state->geometry(g));
        if (!QLNUG_CHECK(resultGroup, nullptr)) return false;

        DataReader* reader = m_dataReader.p();
        // A typed null pointer, as the loader's map type is deduced from this argument and a bare
        // nullptr would not give one. The map type itself does not matter for displacements and
        // tensors.
        const DerivedScalarResultMap* noDerived = nullptr;
        // Belongs to this one group, so a new one is made for each geometry. All four passes below
        // share it, which lets the later passes see the base results that the derived ones brought
        // in.
        DataSourceReaderGroupIds held(resultGroup);
        // The passes run in this order and stop at the first failure. Suppose scalar 6 is derived
        // from vector 2 and the spec asks for both: the scalar pass reads vector 2 into the group
        // to compute 6, and the vector pass then finds 2 in held and does not read it again.
        if (!ugReaderLoadResults<UgReaderScalarKind>(
                scalarIds, resultGroup, held, directory, reader, stateId, g, error, &m_derivedScalarResults,
                [&](const DerivedScalarResultMap::const_iterator& derived, DataResultScalar* result) {
                    return readDerivedScalarResult(resultGroup, held, derived, stateId, g, result, error);
                }) ||
            !ugReaderLoadResults<UgReaderVectorKind>(
                vectorIds, resultGroup, held, directory, reader, stateId, g, error, &m_derivedVectorResults,
                [&](const DerivedVectorResultMap::const_iterator& derived, DataResultVector* result) {
                    return readDerivedVectorResult(resultGroup, held, derived, stateId, g, result, error);
                }) ||
            !ugReaderLoadResults<UgReaderDisplacementKind>(displacementIds, resultGroup, held, directory, reader,
                                                           stateId, g, error, noDerived, UgReaderNoDerived()) ||
            !ugReaderLoadResults<UgReaderTensorKind>(tensorIds, resultGroup, held, directory, reader, stateId, g,
                                                     error, noDerived, UgReaderNoDerived()))
            return false;

        // A group has a single transformation result, without an id, so a test for its presence
        // takes the place of the lookup through held.
        if (spec.loadTransformationResult() && !resultGroup->transformation())
        {
            qln::PtrRef<DataResultTransformation> result = new DataResultTransformation;
            if (!m_dataReader->readTransformationResult(stateId, g, result.p(), error))
            {
                QLNUG_LOG_ERROR(zvl::String("Error loading transformation result. State:%1, GeoIdx:%2")
                                    .arg(stateId)
                                    .arg(static_cast<unsigned long long>(g)));
                return false;
            }
            resultGroup->setTransformation(result.p());
        }
    }

    // A new state joins the owner only now, when all its geometries and results are in, so the
    // source does not list a half-loaded state. An existing state is in the list already and must
    // not be added again.
    if (index == qln::UNDEFINED_SIZE_T) return m_owner->addState(state.p());
    return true;
}

namespace {

// A base result the group lacks is read once and kept in the group; the one
// already there is used as it is.
template <class ResultT, class AtFn, class MakeFn, class ReadFn, class AddFn>
const ResultT* ugReaderBaseResult(DataSourceReaderGroupIds& held, const DataSourceDirectory* directory, ResultType type,
                                  int baseId, int stateId, size_t g, Error* error, const char* failure, AtFn at,
                                  MakeFn make, ReadFn read, AddFn add)
{
    const size_t index = held.index(type, baseId);
    // Falls through to reading when the position is known but the group returns no result for it.
    if (index != qln::UNDEFINED_SIZE_T)
        if (const ResultT* loaded = at(index)) return loaded;
    const ResultInfo info = directory->findResultInfo(type, baseId);
    // Applies to each kind of base, displacements included: the base must be listed in the
    // directory with a known mapping, or the derived result cannot be loaded.
    if (!ugReaderInfoUsable(info, baseId, error)) return nullptr;
    qln::PtrRef<ResultT> base = make(info);
    if (!read(base.p()))
    {
        QLNUG_LOG_ERROR(ugReaderResultLine(failure, info.name(), baseId, stateId, g));
        return nullptr;
    }
    // The group must take the result before this function returns, since the local reference ends
    // here and the caller gets a plain pointer. That pointer is good for as long as the group
    // keeps the result.
    add(base.p());
    held.added(type, baseId);
    return base.p();
}

// Ties the general base lookup to the group's vector list and the reader's vector call. The two
// functions below do the same for their kinds, so the rule of reading a base once is written in
// one place.
const DataResultVector* ugReaderBaseVector(DataResultGroup* group, DataSourceReaderGroupIds& held, DataReader* reader,
                                           const DataSourceDirectory* directory, int baseId, int stateId, size_t g,
                                           Error* error)
{
    return ugReaderBaseResult<DataResultVector>(
        held, directory, VECTOR, baseId, stateId, g, error,
        "Error loading base vector result: %1 (ID:%2). State:%3, GeoIdx:%4",
        [&](size_t index) { return group->vector(index); },
        [&](const ResultInfo& info) { return new DataResultVector(baseId, info.resultMapping()); },
        [&](DataResultVector* base) { return reader->readVectorResult(stateId, g, baseId, base, error); },
        [&](DataResultVector* base) { group->addVector(base); });
}

const DataResultDisplacement* ugReaderBaseDisplacement(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                                       DataReader* reader, const DataSourceDirectory* directory,
                                                       int baseId, int stateId, size_t g, Error* error)
{
    return ugReaderBaseResult<DataResultDisplacement>(
        held, directory, DISPLACEMENT, baseId, stateId, g, error,
        "Error loading base displacement result: %1 (ID:%2). State:%3, GeoIdx:%4",
        [&](size_t index) { return group->displacement(index); },
        [&](const ResultInfo&) { return new DataResultDisplacement(baseId); },
        [&](DataResultDisplacement* base) { return reader->readDisplacementResult(stateId, g, baseId, base, error); },
        [&](DataResultDisplacement* base) { group->addDisplacement(base); });
}

const DataResultSymmetricTensor* ugReaderBaseTensor(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                                    DataReader* reader, const DataSourceDirectory* directory,
                                                    int baseId, int stateId, size_t g, Error* error)
{
    return ugReaderBaseResult<DataResultSymmetricTensor>(
        held, directory, SYMMETRIC_TENSOR, baseId, stateId, g, error,
        "Error loading base symmetric tensor result: %1 (ID:%2). State:%3, GeoIdx:%4",
        [&](size_t index) { return group->symmetricTensor(index); },
        [&](const ResultInfo& info) { return new DataResultSymmetricTensor(baseId, info.resultMapping()); },
        [&](DataResultSymmetricTensor* base) {
            return reader->readSymmetricTensorResult(stateId, g, baseId, base, error);
        },
        [&](DataResultSymmetricTensor* base) { group->addSymmetricTensor(base); });
}

} // namespace

// Fetches the base result named in the map entry, then lets it fill the given scalar. For an entry
// {VECTOR, 2, X_COMPONENT}, vector 2 is taken from the group or read into it, and its X component
// goes into result. The entry is an iterator into the member map, so that map must not change
// while a load is running.
bool DataSourceReaderPrivate::readDerivedScalarResult(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                                      const DerivedScalarResultMap::const_iterator& entry, int stateId,
                                                      size_t geometryIndex, DataResultScalar* result, Error* error)
{
    if (!QLNUG_CHECK(group && result, nullptr)) return false;
    const DataSourceDirectory* directory = m_owner->directory();
    const DeriveInfo& derive = entry->second;
    const DeriveOperation operation = static_cast<DeriveOperation>(derive.deriveOperation);
    switch (derive.baseResultType)
    {
        case VECTOR:
        {
            const DataResultVector* base =
                ugReaderBaseVector(group, held, m_dataReader.p(), directory, derive.baseResultId, stateId,
                                   geometryIndex, error);
            if (!base) return false;
            if (!QLNUG_CHECK_AS(operation >= X_COMPONENT && operation <= MAGNITUDE, "0", nullptr)) return true;
            return base->deriveScalar(operation, result);
        }
        case DISPLACEMENT:
        {
            // The displacement derivations need the geometry as a second input. It is checked
            // before the base is fetched, so nothing is read when it is missing.
            const DataGeometry* geometry = group->geometry();
            if (!QLNUG_CHECK(geometry, nullptr)) return false;
            const DataResultDisplacement* base = ugReaderBaseDisplacement(group, held, m_dataReader.p(), directory,
                                                                          derive.baseResultId, stateId, geometryIndex, error);
            if (!base) return false;
            if (!QLNUG_CHECK_AS(operation >= X_COMPONENT && operation <= MAGNITUDE, "0", nullptr)) return true;
            return base->deriveScalar(operation, result, geometry);
        }
        case SYMMETRIC_TENSOR:
        {
            const DataResultSymmetricTensor* base =
                ugReaderBaseTensor(group, held, m_dataReader.p(), directory, derive.baseResultId, stateId,
                                   geometryIndex, error);
            if (!base) return false;
            if (!QLNUG_CHECK_AS(operation >= XX_COMPONENT && operation <= PRINCIPAL_3, "0", nullptr)) return true;
            return base->deriveScalar(operation, result);
        }
        // A scalar has no derivations, so an entry with any other base type is a registration
        // mistake: it is reported below and fails the load.
        default: break;
    }
    QLNUG_CHECK_AS(false, nullptr, "Unhandled derived scalar result operation");
    return false;
}

// The vector counterpart of readDerivedScalarResult(). Vectors are derived from displacements and
// symmetric tensors only, the two bases that addDerivedResultsToDirectory() registers for them;
// another base type fails here without a message, and the loader logs the derived failure line.
bool DataSourceReaderPrivate::readDerivedVectorResult(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                                      const DerivedVectorResultMap::const_iterator& entry, int stateId,
                                                      size_t geometryIndex, DataResultVector* result, Error* error)
{
    if (!QLNUG_CHECK(group && result, nullptr)) return false;
    const DataSourceDirectory* directory = m_owner->directory();
    const DeriveInfo& derive = entry->second;
    const DeriveOperation operation = static_cast<DeriveOperation>(derive.deriveOperation);
    switch (derive.baseResultType)
    {
        case DISPLACEMENT:
        {
            const DataGeometry* geometry = group->geometry();
            if (!QLNUG_CHECK(geometry, nullptr)) return false;
            const DataResultDisplacement* base = ugReaderBaseDisplacement(group, held, m_dataReader.p(), directory,
                                                                          derive.baseResultId, stateId, geometryIndex, error);
            if (!base) return false;
            if (!QLNUG_CHECK_AS(operation == DISPLACEMENT_VECTOR, "0", nullptr)) return true;
            return base->deriveVector(operation, result, geometry);
        }
        case SYMMETRIC_TENSOR:
        {
            const DataResultSymmetricTensor* base =
                ugReaderBaseTensor(group, held, m_dataReader.p(), directory, derive.baseResultId, stateId,
                                   geometryIndex, error);
            if (!base) return false;
            if (!QLNUG_CHECK_AS(operation >= PRINCIPAL_VECTOR_1 && operation <= PRINCIPAL_VECTOR_3, "0", nullptr))
                return true;
            // No geometry is passed here, unlike for displacements: the principal vectors come
            // from the tensor values alone.
            return base->deriveVector(operation, result);
        }
        default: return false;
    }
}

} // namespace ug
} // namespace qln
