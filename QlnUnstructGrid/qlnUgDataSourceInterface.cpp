// Loading through the engine database: a public state spec becomes the
// engine's spec (public result ids with their first section, the first
// transformation result alone), custom results are computed before the
// database is asked, and every load ends with the refresh of the public
// objects. The calculator operations pass their strings on to the database.

#include "qlnUgDataSourceInterface.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceDirectoryIdIndex_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgError_p.h"
#include "qlnUgLog_p.h"
#include "qlnUgResultCalculatorParams_p.h"

#include "qlnConstants.h"

#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <set>

namespace qln {
namespace ug {

// Loads states, reports result ranges and runs result calculators through the engine database that
// internal_database returns. loadState turns a public spec into engine id arrays, lets
// computeCustomResults run, calls AddState and then refreshes the public objects;
// loadCustomResultBaseDependencies goes through loadState for the results that custom ones build
// on. Where a database is needed, ugIfaceOpened reports a missing one and the method returns false
// or an empty string. Calculator calls change result lists behind the directory, so they notify
// its id index. Calculator parameters are reached by result type and id, looked up first from the
// two id strings.
DataSourceInterface::DataSourceInterface(int dataSourceId) : DataSource(dataSourceId) {}

// Asks the directory for the base results behind each requested id, merges them into one spec and
// loads that for the same state. False means a dependency of an unsupported type or a failed load.
bool DataSourceInterface::loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    // The level is tested first so that the message is not built when it would be dropped.
    if (logger->isInfoEnabled())
        logger->info(zvl::String("Loading custom result base dependencies for state %1").arg(stateId), ZVL_CODE_LOCATION);
    const DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;

    std::vector<ResultInfo> gathered;
    // Pairs each id list of the spec with its result type, so that one loop serves the four kinds.
    const struct
    {
        std::vector<int> ids;
        ResultType type;
    } kinds[4] = {{spec.scalarResultIds(), SCALAR},
                  {spec.vectorResultIds(), VECTOR},
                  {spec.displacementResultIds(), DISPLACEMENT},
                  {spec.symmetricTensorResultIds(), SYMMETRIC_TENSOR}};
    for (const auto& kind : kinds)
    {
        for (int id : kind.ids)
        {
            const ResultInfo info = dir->findResultInfo(kind.type, id);
            QLNUG_CHECK(info.isValid(), nullptr);
            const std::vector<ResultInfo> dependencies = dir->customResultBaseDependencies(info);
            gathered.insert(gathered.end(), dependencies.begin(), dependencies.end());
        }
    }
    // Nothing to load counts as success; going on would ask loadState to add the state with an
    // empty spec.
    if (gathered.empty()) return true;

    // Sets drop duplicates: two custom results that both build on scalar 3 request it once.
    std::set<int> ids[4];
    for (const ResultInfo& info : gathered)
    {
        // Guards the index on the next line, since a type outside this range would reach past the
        // four slots. It returns before anything is loaded.
        if (info.type() < SCALAR || info.type() > SYMMETRIC_TENSOR) return false;
        // SCALAR goes to slot 0 and SYMMETRIC_TENSOR to slot 3. The spec below reads the slots as
        // scalar, vector, displacement, symmetric tensor, so the enum has to number the kinds in
        // that order.
        ids[info.type() - SCALAR].insert(info.id());
    }
    DataStateSpec dependencySpec;
    dependencySpec.setScalarResultIds(std::vector<int>(ids[0].begin(), ids[0].end()));
    dependencySpec.setVectorResultIds(std::vector<int>(ids[1].begin(), ids[1].end()));
    dependencySpec.setDisplacementResultIds(std::vector<int>(ids[2].begin(), ids[2].end()));
    dependencySpec.setSymmetricTensorResultIds(std::vector<int>(ids[3].begin(), ids[3].end()));
    // This method has no error parameter, so the code loadState stores here ends with the call and
    // the caller sees just false.
    Error error;
    if (!loadState(stateId, dependencySpec, &error)) return false;
    m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    return true;
}

namespace {

// Used for displacements and sets, which the engine spec takes as plain ids; scalars, vectors and
// tensors go through ugIfaceResultIds.
KRIntArray ugIfaceIntArray(const std::vector<int>& ids)
{
    KRIntArray array;
    for (int id : ids) array.AddGrow(id);
    return array;
}

KRResultIDArray ugIfaceResultIds(const DataSourcePrivate& source, KRFEMResultType type, const std::vector<int>& ids)
{
    KRResultIDArray array;
    // The type goes along because the id is looked up per kind: scalar 3 and vector 3 are
    // different results.
    for (int id : ids) array.AddGrow(source.getKRResultID(type, id));
    return array;
}

// The database of an opened source, or null after the failed check.
template <class DatabaseT>
DatabaseT* ugIfaceOpened(DatabaseT* database)
{
    // A failed check reports and execution goes on, so null is handed back and the caller has to
    // test for it. As a template it serves const and non-const databases, and with them the const
    // methods.
    QLNUG_CHECK(database, "The DataSource must be opened first");
    return database;
}

} // namespace

bool DataSourceInterface::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    // The engine spec holds pointers to these local arrays, so they are declared at function level
    // and must outlive the AddState call.
    KRResultIDArray scalars = ugIfaceResultIds(*m_pimpl, KRFEM_RESTYPE_SCALAR, spec.scalarResultIds());
    KRResultIDArray vectors = ugIfaceResultIds(*m_pimpl, KRFEM_RESTYPE_VECTOR, spec.vectorResultIds());
    KRResultIDArray tensors = ugIfaceResultIds(*m_pimpl, KRFEM_RESTYPE_TENSOR, spec.symmetricTensorResultIds());
    KRIntArray displacements = ugIfaceIntArray(spec.displacementResultIds());
    KRIntArray sets = ugIfaceIntArray(spec.setIds());
    // Declared outside the block that fills it, since its address is still in use when AddState
    // runs.
    KRIntArray transformations;
    KRStateSpec krSpec;
    krSpec.m_paScalarResultIDs = &scalars;
    krSpec.m_paVectorResultIDs = &vectors;
    krSpec.m_paTensorResultIDs = &tensors;
    krSpec.m_paiDisplacementIDs = &displacements;
    krSpec.m_paiSetIDs = &sets;
    KRDatabase* database = internal_database();
    // The database may still be null here, as the opened check comes only after the custom
    // results.
    if (spec.loadTransformationResult() && database && database->GetMetaData())
    {
        KRIntArray all;
        database->GetMetaData()->GetAllTransformationResultIDs(&all);
        // With transformation ids 4 and 9, only 4 is requested. With none, the pointer in the spec
        // is left at its initial value.
        if (all.GetNumItems() > 0)
        {
            transformations.AddGrow(all.Get(0));
            krSpec.m_paiTransformationIDs = &transformations;
        }
    }

    // A false here or from the opened check below leaves the caller's error untouched; an error
    // code is set just when AddState fails.
    if (!computeCustomResults(stateId, spec)) return false;
    if (!ugIfaceOpened(database)) return false;

    KRError krError;
    if (!database->AddState(stateId, krSpec, false, nullptr, &krError))
    {
        QLNUG_LOG_ERROR(zvl::String("Error adding state from built-in interface. UnstructErrorCode: %1")
                            .arg(static_cast<int>(krError.GetError())));
        Error::safeSetErrorCode(error, KRErrorCodeToErrorCode(krError));
        return false;
    }
    // Reached only after a successful AddState, so a failed load leaves the public objects without
    // a refresh.
    m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    return true;
}

void DataSourceInterface::discardState(int stateId)
{
    const size_t index = stateIndex(stateId);
    // An id that is not loaded gives UNDEFINED_SIZE_T and is ignored, so discarding a state twice
    // does no harm.
    if (index != qln::UNDEFINED_SIZE_T) m_pimpl->removeState(index);
}

// The three range methods differ just in the engine type they pass; the private record does the
// lookup and fills min and max.
bool DataSourceInterface::scalarRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_SCALAR, stateId, resultId, min, max);
}

bool DataSourceInterface::vectorRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_VECTOR, stateId, resultId, min, max);
}

bool DataSourceInterface::displacementRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_DISPLACEMENT, stateId, resultId, min, max);
}

qln::Str DataSourceInterface::primaryFilename() const
{
    const KRDatabase* database = ugIfaceOpened(internal_database());
    // The first filename counts as the primary one; an unopened source and a database without
    // filenames both give an empty string.
    if (!database || database->GetFilenames().GetNumItems() == 0) return qln::Str();
    return Convert::toStr(database->GetFilenames().Get(0));
}

qln::Str DataSourceInterface::description() const
{
    const KRDatabase* database = ugIfaceOpened(internal_database());
    return database ? Convert::toStr(database->GetDescription()) : qln::Str();
}

namespace {

// A calculator made or dropped adds or removes its result in the metadata
// beside the directory: the directory's id index is told.
void ugIfaceNoteCalculatorResults()
{
    // The calculator calls carry id strings and not the kind of result, so the four lists a result
    // can be in are all marked.
    for (DataSourceDirectoryIdIndex::List list :
         {DataSourceDirectoryIdIndex::SCALARS, DataSourceDirectoryIdIndex::VECTORS,
          DataSourceDirectoryIdIndex::DISPLACEMENTS, DataSourceDirectoryIdIndex::TENSORS})
        DataSourceDirectoryIdIndex::noteChanged(list);
}

// The engine's error text goes to the caller's string, empty when it gave
// none, whatever the outcome.
template <class CallFn>
bool ugIfaceCalculatorCall(KRDatabase* database, qln::Str* errorMessage, CallFn call)
{
    KRString krMessage;
    // With a null database the call is skipped and the message stays empty, so the caller's string
    // is still overwritten, with an empty text.
    const bool done = database && call(database, &krMessage);
    // Told even when the call failed, so the index does not depend on what a failed call left in
    // the lists.
    if (database) ugIfaceNoteCalculatorResults();
    if (errorMessage) *errorMessage = Convert::toStr(krMessage);
    return done;
}

} // namespace

bool DataSourceInterface::createResultCalculator(const qln::Str& calculatorId, const qln::Str& initString,
                                                 const qln::Str& resultIdString, qln::Str* errorMessage)
{
    return ugIfaceCalculatorCall(ugIfaceOpened(internal_database()), errorMessage, [&](KRDatabase* database, KRString* message) {
        // The engine takes the result id string before the init string, the reverse of this
        // method's parameters. Both are strings, so a mix-up would compile.
        return database->CreateResultCalculator(Convert::toKRString(calculatorId), Convert::toKRString(resultIdString),
                                                Convert::toKRString(initString), message);
    });
}

bool DataSourceInterface::recreateResultCalculator(const qln::Str& calculatorId, const qln::Str& initString,
                                                   const qln::Str& resultIdString, qln::Str* errorMessage)
{
    return ugIfaceCalculatorCall(ugIfaceOpened(internal_database()), errorMessage, [&](KRDatabase* database, KRString* message) {
        // Same swapped order of result id string and init string as in createResultCalculator.
        return database->RecreateResultCalculator(Convert::toKRString(calculatorId), Convert::toKRString(resultIdString),
                                                  Convert::toKRString(initString), message);
    });
}

bool DataSourceInterface::deleteResultCalculator(const qln::Str& calculatorId, const qln::Str& resultIdString)
{
    KRDatabase* database = ugIfaceOpened(internal_database());
    if (!database) return false;
    // The engine gives no error text for a deletion, so this does not go through
    // ugIfaceCalculatorCall and notifies the index itself.
    const bool deleted =
        database->DeleteResultCalculator(Convert::toKRString(calculatorId), Convert::toKRString(resultIdString));
    ugIfaceNoteCalculatorResults();
    return deleted;
}

namespace {

// The result an instance makes, as the engine type and id; false when no
// instance makes one under these ids.
bool ugIfaceCalculatorResult(const KRDatabase* database, const qln::Str& calculatorId, const qln::Str& resultIdString,
                             KRFEMResultType* type, int* id)
{
    // The database must not be null here; both callers return before this call when it is.
    const KRDatabaseMetaData* meta = database->GetMetaData();
    return meta && meta->FindResultCalculatorResult(Convert::toKRString(calculatorId),
                                                    Convert::toKRString(resultIdString), type, id);
}

} // namespace

bool DataSourceInterface::setResultCalculatorParams(const qln::Str& calculatorId, const qln::Str& resultIdString,
                                                    const ResultCalculatorParams& params)
{
    KRDatabase* database = ugIfaceOpened(internal_database());
    if (!database) return false;
    // Starting values only: the lookup has to succeed before type and id are used.
    KRFEMResultType type = KRFEM_RESTYPE_SCALAR;
    int id = -1;
    if (!ugIfaceCalculatorResult(database, calculatorId, resultIdString, &type, &id)) return false;
    return database->SetResultCalculatorParams(type, id, params.m_pimpl->m_params);
}

bool DataSourceInterface::getResultCalculatorParams(const qln::Str& calculatorId, const qln::Str& resultIdString,
                                                    ResultCalculatorParams* params) const
{
    const KRDatabase* database = ugIfaceOpened(internal_database());
    // A missing database has already been reported by ugIfaceOpened, and params is checked only
    // when there is one.
    if (!database || !QLNUG_CHECK(params, nullptr)) return false;
    KRFEMResultType type = KRFEM_RESTYPE_SCALAR;
    int id = -1;
    if (!ugIfaceCalculatorResult(database, calculatorId, resultIdString, &type, &id)) return false;
    // Writes straight into the caller's params object through its private record.
    return database->GetResultCalculatorParams(type, id, &params->m_pimpl->m_params);
}

// Makes the geometry count follow the number of models in the metadata. It reads the database
// without the opened check, since a source without one is a valid case here and gives 0.
void DataSourceInterface::updateDirectoryFromDatabase()
{
    const KRDatabase* database = internal_database();
    const size_t count = database && database->GetMetaData()
                             ? static_cast<size_t>(database->GetMetaData()->GetModels().GetSize())
                             : 0;
    internal_setGeometryCount(count);
}

} // namespace ug
} // namespace qln
