/*
 * Gives access to the loaded states, directory and element sets held by the private object, adding
 * index checks in front of it. On top of that it checks the loaded states against the directory
 * and runs custom results. For custom results the base results are loaded first, then each
 * requested id is looked up in the directory, and those that turn out to be custom are computed
 * one by one. The directory is built from the database's metadata, so the database has to be set
 * before the geometry count.
 */
#include "qlnUgDataSource.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"

namespace qln {
namespace ug {

DataSource::DataSource(int dataSourceId) : m_pimpl(new DataSourcePrivate(dataSourceId)) {}
DataSource::~DataSource() = default;

void DataSource::internal_wasAssignedToModel(UnstructGridModel*) {}

int DataSource::id() const { return m_pimpl->dataSourceId(); }
size_t DataSource::stateCount() const { return m_pimpl->stateCount(); }
size_t DataSource::stateIndex(int stateId) const { return m_pimpl->stateIndex(stateId); }

DataState* DataSource::state(size_t stateIndex)
{
    if (!QLNUG_CHECK(stateIndex < stateCount(), "Invalid index")) return nullptr;
    return m_pimpl->state(stateIndex);
}

const DataState* DataSource::state(size_t stateIndex) const
{
    if (!QLNUG_CHECK(stateIndex < stateCount(), "Invalid index")) return nullptr;
    return m_pimpl->state(stateIndex);
}

size_t DataSource::geometryCountPerState() const { return m_pimpl->geometryCount(); }

const DataState* DataSource::currentState(const UnstructGridModel* model) const
{
    // Null has three causes: no model, a negative state id in the model, or an id that is not
    // among the loaded states. The last is tested before state() so that it does not trip the
    // index check there.
    if (!model) return nullptr;
    const int stateId = model->currentStateId();
    if (stateId < 0) return nullptr;
    const size_t index = stateIndex(stateId);
    return index == qln::UNDEFINED_SIZE_T ? nullptr : state(index);
}

DataState* DataSource::currentState(const UnstructGridModel* model)
{
    // Casting const away is allowed here because this overload runs on a non-const source; it
    // keeps the lookup in one place.
    return const_cast<DataState*>(static_cast<const DataSource*>(this)->currentState(model));
}

DataSourceDirectory* DataSource::directory() { return m_pimpl->directory(); }
const DataSourceDirectory* DataSource::directory() const { return m_pimpl->directory(); }

size_t DataSource::elementSetCount() const { return m_pimpl->elementSetCount(); }

DataElementSet* DataSource::elementSet(size_t index)
{
    if (!QLNUG_CHECK(index < elementSetCount(), "Invalid index")) return nullptr;
    return m_pimpl->elementSet(index);
}

const DataElementSet* DataSource::elementSet(size_t index) const
{
    if (!QLNUG_CHECK(index < elementSetCount(), "Invalid index")) return nullptr;
    return m_pimpl->elementSet(index);
}

size_t DataSource::elementSetIndex(int setId) const { return m_pimpl->elementSetIndex(setId); }
void DataSource::addElementSet(DataElementSet* set) { m_pimpl->addElementSet(set); }
void DataSource::removeElementSet(const DataElementSet* set) { m_pimpl->removeElementSet(set); }
void DataSource::removeAllElementSets() { m_pimpl->removeAllElementSets(); }

bool DataSource::isDataSourceValid(qln::Str* errorMessage) const
{
    auto fail = [errorMessage](const char* message) {
        if (errorMessage) *errorMessage = qln::Str(message);
        return false;
    };
    // With no states loaded there is nothing to compare, so the source counts as valid even
    // without a directory.
    const size_t count = stateCount();
    if (count == 0) return true;
    const DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return fail("Geometry count in DataState does not match meta data");
    const size_t geometryCount = dir->geometryCountPerState();
    // The part infos of a geometry index are the same for every state: each
    // index is converted once, when a state first needs it.
    std::vector<std::vector<PartInfo>> partInfos(geometryCount);
    // A separate flag is needed because a geometry without parts converts to an empty list, which
    // would look the same as one not converted yet.
    std::vector<bool> converted(geometryCount, false);
    // States that share a geometry share its answer: a geometry that passed
    // at an index is not compared again there.
    std::vector<const DataGeometry*> passed(geometryCount, nullptr);
    for (size_t s = 0; s < count; ++s)
    {
        const DataState* dataState = m_pimpl->state(s);
        if (!dataState) return fail("NULL state in DataSource is not allowed");
        if (dataState->geometryCount() != geometryCount)
            return fail("Geometry count in DataState does not match meta data");
        for (size_t g = 0; g < geometryCount; ++g)
        {
            const DataGeometry* geometry = dataState->geometry(g);
            if (!geometry) return fail("NULL DataGeometry in DataState's are not allowed");
            // Only the latest passed geometry is remembered per index: with geometries A, A, B, A
            // over four states, the second A is skipped and the last one is compared again. The
            // null test above must come first, since passed starts out null and a null geometry
            // would match it.
            if (geometry == passed[g]) continue;
            if (!converted[g])
            {
                partInfos[g] = dir->partInfos(g);
                converted[g] = true;
            }
            const std::vector<PartInfo>& parts = partInfos[g];
            if (geometry->partCount() != parts.size())
                return fail("Part count in DataGeometry does not match corresponding meta data");
            for (size_t p = 0; p < parts.size(); ++p)
            {
                const DataPart* part = geometry->part(p);
                // Parts are matched by position, not searched by id: with directory ids 5 and 7,
                // parts ordered 7, 5 fail. An empty part slot is accepted.
                if (part && part->partId() != parts[p].id())
                    return fail("DataPart ID does not match the PartInfo.id() in the meta data at the corresponding index");
            }
            passed[g] = geometry;
        }
    }
    return true;
}

int DataSource::defaultDispacementResultId() const
{
    const KRDatabase* database = internal_database();
    if (!database || !database->GetMetaData()) return -1;
    const KRDataResultInfoINPArray& list = database->GetMetaData()->GetDisplacements();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const KRDataResultInfo* pResInfo = list.GetAt(i);
        // A null entry is passed over and the search goes on, so a later default can still be
        // found.
        if (!QLNUG_CHECK(pResInfo, nullptr)) continue;
        if (pResInfo->GetLoadDefault()) return pResInfo->GetID();
    }
    return -1;
}

bool DataSource::computeCustomResult(int stateId, const ResultInfo& info)
{
    if (!QLNUG_CHECK(info.isValid(), nullptr)) return false;
    return m_pimpl->computeCustomResult(this, stateId, info);
}

bool DataSource::computeCustomResults(int stateId, const DataStateSpec& spec)
{
    // Must come first, since the computations below work from these base results.
    if (!loadCustomResultBaseDependencies(stateId, spec)) return false;
    const DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;
    const struct
    {
        std::vector<int> ids;
        ResultType type;
    } kinds[4] = {{spec.scalarResultIds(), SCALAR},
                  {spec.vectorResultIds(), VECTOR},
                  {spec.symmetricTensorResultIds(), SYMMETRIC_TENSOR},
                  {spec.displacementResultIds(), DISPLACEMENT}};
    for (const auto& kind : kinds)
    {
        for (int id : kind.ids)
        {
            // The spec supplies only ids; the generator and arguments come from the directory's
            // record, so a result not registered there as custom is skipped.
            const ResultInfo info = dir->findResultInfo(kind.type, id);
            // An unknown id is the loader's to report; it computes nothing here.
            QLNUG_CHECK(info.isValid(), nullptr);
            // Stopping here does not undo the results computed before the failure.
            if (info.isCustom() && !computeCustomResult(stateId, info)) return false;
        }
    }
    return true;
}

std::vector<ResultInfo> DataSource::customResultArguments(int stateId, const ResultInfo& info) const
{
    // The direct arguments come first, custom ones included, followed by the arguments of those
    // that are custom. For arguments B and C, where B is custom and needs D, the list is B, C, D.
    // Repeats are not removed. The custom results must not depend on each other in a circle,
    // because the recursion ends only at arguments that are not custom.
    std::vector<ResultInfo> arguments = info.customResultArguments();
    const DataSourceDirectory* dir = directory();
    if (!dir) return arguments;
    // Walked by index because the insert below can reallocate the vector, which would invalidate
    // iterators and references into it.
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const ResultType type = arguments[i].type();
        // Other types have no list in the directory, and findResultInfo() would raise a failed
        // check for them.
        if (type < SCALAR || type > SYMMETRIC_TENSOR) continue;
        const ResultInfo found = dir->findResultInfo(type, arguments[i].id());
        if (!found.isCustom()) continue;
        const std::vector<ResultInfo> nested = customResultArguments(stateId, found);
        arguments.insert(arguments.end(), nested.begin(), nested.end());
    }
    return arguments;
}

KRDatabase* DataSource::internal_database() { return m_pimpl->database(); }
const KRDatabase* DataSource::internal_database() const { return m_pimpl->database(); }
void DataSource::internal_setDatabase(KRDatabase* database) { m_pimpl->setDatabase(database); }
void DataSource::internal_setGeometryCount(size_t geometryCount) { m_pimpl->setGeometryCount(geometryCount); }

} // namespace ug
} // namespace qln
