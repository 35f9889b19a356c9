/*
 * Feeds a data source from a file reader: it opens the file, builds the directory, loads states on
 * request and reads result ranges. Opening puts a new database into the shared private object,
 * then sets the geometry count, then lets the reader fill the directory; each step relies on the
 * one before. Range queries ask the base class first and read the file only when that gives
 * nothing. Reloading reopens the stored filename, compares the new directory with a snapshot of
 * the old one, and keeps loaded states only if the two match.
 */
#include "qlnUgDataSourceReader.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgDataSourceReader_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"

#include "qlnPtrRef.h"

#include "Database/KRODatabase.h"

#include <cfloat>

namespace qln {
namespace ug {

// The reader's private object is created in the body because it needs m_pimpl, which the base
// class has set up by then. A null reader is only reported here; open() and reload() check again
// and return false.
DataSourceReader::DataSourceReader(int dataSourceId, DataReader* reader)
    : DataSourceInterface(dataSourceId), m_readerPimpl(nullptr)
{
    QLNUG_CHECK(reader, "A reader must be provided");
    m_readerPimpl.reset(new DataSourceReaderPrivate(reader, m_pimpl.get()));
}

// Defaulted here, where DataSourceReaderPrivate is a complete type and can be deleted.
DataSourceReader::~DataSourceReader() = default;

// The file is opened before anything is cleared, so if that fails the current database, states and
// sets are not touched. A failure while filling the directory comes later, when the old content is
// already gone.
bool DataSourceReader::open(const qln::Str& filename, Error* error)
{
    DataReader* reader = m_readerPimpl->reader();
    if (!QLNUG_CHECK(reader, "A reader must be provided")) return false;
    if (!reader->open(filename, error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error opening file"));
        return false;
    }
    // There is no database before the first open, and the remove methods would report a failed
    // check without one.
    if (m_pimpl->database())
    {
        m_pimpl->removeAllStates();
        // The new database's set manager starts empty: the sets of the old
        // one go with it, so the sets stay in step with the manager.
        m_pimpl->removeAllElementSets();
    }
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    database->SetID(id());
    database->SetFilename(Convert::toKRString(filename));
    // The database must be in place before the geometry count is set: setGeometryCount() returns
    // early without one and builds the directory from its metadata.
    m_pimpl->setDatabase(database.p());
    m_pimpl->setGeometryCount(reader->geometryCount());
    if (!m_readerPimpl->initializeDirectory(directory(), error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error initializing the Directory"));
        return false;
    }
    // Stored only once the directory is filled, because reload() opens whatever name is kept here.
    m_readerPimpl->setFilename(filename);
    return true;
}

// Ends access to the file only; the database and the states already loaded stay in place.
void DataSourceReader::close()
{
    if (DataReader* reader = m_readerPimpl->reader()) reader->close();
    m_readerPimpl->setFilename(qln::Str());
}

// Custom results are computed first, and if that fails the reader is not asked to load the state.
bool DataSourceReader::loadState(int stateId, const DataStateSpec& spec, Error* error)
{
    // Every result of the spec (and every base of a derived one) is looked
    // up by its id.
    const DataSourceDirectoryIdScope load(directory());
    if (!computeCustomResults(stateId, spec)) return false;
    return m_readerPimpl->loadState(stateId, spec, error);
}

namespace {

// Widest value range of one result over all geometries of a state, read
// straight from the file; scalar and vector ranges differ only in the result
// kind, the read call and the per-part range (values or magnitudes).
template <class ResultT, class FindInfoFn, class ReadFn, class PartRangeFn>
bool ugReaderFileResultRange(const DataSourceDirectory* dir, DataReader* reader, size_t geometryCount, int stateId,
                             int resultId, const char* failureFormat, FindInfoFn findInfo, ReadFn read,
                             PartRangeFn partRange, double* min, double* max)
{
    if (!QLNUG_CHECK(min && max, nullptr)) return false;
    *min = DBL_MAX;
    *max = -DBL_MAX;
    if (!dir || !reader) return false;
    const ResultInfo info = findInfo(dir, resultId);
    // A negative id marks a result the directory does not know, so the file is not read for it.
    if (info.id() < 0) return false;
    for (size_t g = 0; g < geometryCount; ++g)
    {
        Error readError;
        // Each geometry gets a fresh result object that is used only for its range; it is not
        // added to a state, so the query leaves the loaded data as it was.
        qln::PtrRef<ResultT> result = new ResultT(resultId, info.resultMapping());
        if (!read(reader, stateId, g, resultId, result.p(), &readError))
        {
            QLNUG_LOG_ERROR(zvl::String(failureFormat)
                                .arg(resultId)
                                .arg(stateId)
                                .arg(static_cast<unsigned long long>(g)));
            // One unreadable geometry fails the whole query, and min and max may then hold a
            // partial range, so callers must go by the return value.
            return false;
        }
        for (size_t p = 0; p < result->partCount(); ++p)
        {
            double lo = 0.0;
            double hi = 0.0;
            const auto* part = result->part(p);
            if (!part || !partRange(part, &lo, &hi)) continue;
            if (lo < *min) *min = lo;
            if (hi > *max) *max = hi;
        }
    }
    // If no part gave a range, min is still DBL_MAX and max -DBL_MAX, which yields false. A
    // constant result, such as 5 to 5, counts as a valid range.
    return *min <= *max;
}

} // namespace

bool DataSourceReader::scalarRange(int stateId, int resultId, double* min, double* max)
{
    if (DataSourceInterface::scalarRange(stateId, resultId, min, max)) return true;
    return ugReaderFileResultRange<DataResultScalar>(
        directory(), m_readerPimpl->reader(), geometryCountPerState(), stateId, resultId,
        "Error loading scalar result: ID:%2. State:%3, GeoIdx:%4",
        [](const DataSourceDirectory* dir, int id) { return dir->findScalarResultInfo(id); },
        [](DataReader* reader, int state, size_t g, int id, DataResultScalar* result, Error* readError) {
            return reader->readScalarResult(state, g, id, result, readError);
        },
        [](const DataPartScalar* part, double* lo, double* hi) { return part->valueRange(lo, hi); }, min, max);
}

// Works as scalarRange() does, but the per-part range is taken over vector magnitudes, not
// components.
bool DataSourceReader::vectorRange(int stateId, int resultId, double* min, double* max)
{
    if (DataSourceInterface::vectorRange(stateId, resultId, min, max)) return true;
    return ugReaderFileResultRange<DataResultVector>(
        directory(), m_readerPimpl->reader(), geometryCountPerState(), stateId, resultId,
        "Error loading vector result: ID:%2. State:%3, GeoIdx:%4",
        [](const DataSourceDirectory* dir, int id) { return dir->findVectorResultInfo(id); },
        [](DataReader* reader, int state, size_t g, int id, DataResultVector* result, Error* readError) {
            return reader->readVectorResult(state, g, id, result, readError);
        },
        [](const DataPartVector* part, double* lo, double* hi) { return part->magnitudeRange(lo, hi); }, min, max);
}

namespace {

// The list without its custom results: those are put back after the
// directory is re-read, so they take no part in deciding whether it changed.
std::vector<ResultInfo> ugReaderPlainResults(const std::vector<ResultInfo>& infos)
{
    std::vector<ResultInfo> plain;
    plain.reserve(infos.size());
    for (const ResultInfo& info : infos)
        if (!info.isCustom()) plain.push_back(info);
    return plain;
}

} // namespace

// A reload that finds the same directory keeps the loaded states whose ids are still in it, and
// does not read their values again. Passing discardAllStates drops them all in either case.
bool DataSourceReader::reload(bool discardAllStates, Error* error)
{
    if (!m_pimpl->database())
    {
        Error::safeSetErrorCode(error, Error::ERR_GENERAL);
        QLNUG_LOG_ERROR(zvl::String("File not open, cannot reload."));
        return false;
    }
    DataReader* reader = m_readerPimpl->reader();
    if (!QLNUG_CHECK(reader, "A reader must be provided")) return false;
    DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;

    // These are copies, not references, because the directory is cleared and replaced before the
    // comparison.
    const size_t oldGeometryCount = dir->geometryCountPerState();
    const std::vector<ResultInfo> oldScalars = ugReaderPlainResults(dir->scalarResultInfos());
    const std::vector<ResultInfo> oldVectors = ugReaderPlainResults(dir->vectorResultInfos());
    const std::vector<ResultInfo> oldDisplacements = ugReaderPlainResults(dir->displacementResultInfos());
    const bool oldTransformation = dir->transformationResult();
    const bool oldVisibility = dir->visibilityResult();
    std::vector<std::vector<PartInfo>> oldParts(oldGeometryCount);
    for (size_t g = 0; g < oldGeometryCount; ++g) oldParts[g] = dir->partInfos(g);

    reader->close();
    if (!reader->open(m_readerPimpl->filename(), error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error opening file"));
        return false;
    }
    // Custom results have to be saved before clear(); the reader fills the directory from the
    // file, and they are put back at the end.
    const std::vector<ResultInfo> customInfos = dir->customResultInfos();
    dir->clear();

    m_pimpl->setGeometryCount(reader->geometryCount());
    // setGeometryCount() has installed a new directory, so the earlier pointer must not be used
    // any more.
    dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;
    if (!m_readerPimpl->initializeDirectory(dir, error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error initializing the Directory"));
        return false;
    }

    // The geometry counts are compared here so that the part loop below runs only when they are
    // equal; otherwise its index could exceed the new directory's geometries.
    bool changed = discardAllStates || dir->geometryCountPerState() != oldGeometryCount ||
                   ugReaderPlainResults(dir->scalarResultInfos()) != oldScalars ||
                   ugReaderPlainResults(dir->vectorResultInfos()) != oldVectors ||
                   ugReaderPlainResults(dir->displacementResultInfos()) != oldDisplacements ||
                   dir->transformationResult() != oldTransformation || dir->visibilityResult() != oldVisibility;
    for (size_t g = 0; !changed && g < oldGeometryCount; ++g)
        if (dir->partInfos(g) != oldParts[g]) changed = true;

    if (changed)
    {
        m_pimpl->removeAllStates();
    }
    else
    {
        // Runs from the last state to the first because removeState() moves later states down.
        // Removing position 2 of 4 moves state 3 to 2, and that one has already been handled.
        for (size_t i = stateCount(); i-- > 0;)
        {
            const DataState* state = m_pimpl->state(i);
            if (!QLNUG_CHECK(state, nullptr)) continue;
            // A lookup whose info carries a different id means the file no longer lists this
            // state.
            if (dir->findStateInfo(state->id()).id() != state->id()) m_pimpl->removeState(i);
        }
    }

    updateDirectoryFromDatabase();
    // Fetched again after the update, so the custom results go into the directory that is current
    // now.
    dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;
    const DataSourceDirectoryIdScope putBack(dir);
    for (const ResultInfo& info : customInfos) dir->setCustomResultInfo(info);
    return true;
}

} // namespace ug
} // namespace qln
