// The data source's own changes to its states, element sets and directory,
// its custom-result step, engine result ids, result ranges and the part
// metadata made from host geometries.

#include "qlnUgDataSource_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgDataState_p.h"
#include "qlnUgLog_p.h"
#include "qlnUgResultInfo.h"

#include "qlnConstants.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KRORange.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace qln {
namespace ug {

// Replaces the directory as well as the count: a new one is configured over the database's
// metadata before it becomes m_directory. A directory pointer fetched earlier must be fetched
// again, as reload() does. The database has to be set first, since the metadata comes from it;
// without one, neither the count nor the directory changes.
void DataSourcePrivate::setGeometryCount(size_t geometryCount)
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    m_geometryCount = geometryCount;
    zvl::ref<DataSourceDirectory> directory(new DataSourceDirectory);
    directory->m_pimpl->configure(m_database->GetMetaData(), geometryCount);
    m_directory = directory;
}

// Registers the state in the id list, the state list, the id index and, when it has an engine
// state, the database. All checks come before the first change, so a refused state leaves nothing
// half added.
bool DataSourcePrivate::addState(DataState* state)
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return false;
    if (!QLNUG_CHECK(state, nullptr)) return false;
    if (state->geometryCount() != m_geometryCount)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, nullptr,
                                        "All states in a DataSource must have the same number of geometries");
        return false;
    }
    m_stateIds.push_back(state->id());
    m_states.push_back(state);
    // Done after the push, so size() - 1 is the new state's own position: the third state gets 2.
    // An id that is already indexed keeps its earlier position, because emplace does not
    // overwrite.
    m_stateIdIndex.emplace(state->id(), m_stateIds.size() - 1);
    invalidateIndex();
    if (KRDataState* krState = state->m_pimpl->krState()) m_database->AddState(krState);
    return true;
}

// m_states and m_stateIds run in parallel, so both must lose the same position. The id is read
// before the erase because the index and the database are updated by id afterwards.
void DataSourcePrivate::removeState(size_t index)
{
    if (!QLNUG_CHECK(index < m_states.size(), "Invalid index")) return;
    const int id = m_stateIds[index];
    m_states.erase(index);
    m_stateIds.erase(m_stateIds.begin() + static_cast<std::ptrdiff_t>(index));
    if (index == m_stateIds.size())
    {
        // The last state: no position moves; its id leaves the index unless
        // an earlier state with the same id is the one indexed.
        const auto it = m_stateIdIndex.find(id);
        if (it != m_stateIdIndex.end() && it->second == index) m_stateIdIndex.erase(it);
    }
    else
    {
        // Later positions have dropped by one. With ids 10, 20, 30, removing position 1 moves 30
        // from 2 to 1, while the old index would still say 2.
        rebuildStateIdIndex();
    }
    invalidateIndex();
    if (m_database.notNull()) m_database->DeleteStateByID(id);
}

// The lists, the id index and the engine's states are emptied together. The database check comes
// first, so without a database the lists keep their content too.
void DataSourcePrivate::removeAllStates()
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    m_states.clear();
    m_stateIds.clear();
    m_stateIdIndex.clear();
    invalidateIndex();
    m_database->SetNumStates(0);
}

namespace {

// The set-count invariant: one public set per engine set of the manager.
bool ugSourceSetsInStep(const zvl::Collection<DataElementSet>& sets, KRDatabase* database)
{
    const KRDataSetManager* manager = database->GetSetManager();
    // The manager is tested before its count is read, so a null manager fails the check instead of
    // being dereferenced. The add and remove methods stop on false before changing anything.
    return QLNUG_CHECK_AS(manager && sets.size() == static_cast<size_t>(manager->GetNumSets()),
                          "m_dataElementSets.size() == (size_t)m_database->GetSetManager()->GetNumSets()", nullptr);
}

} // namespace

void DataSourcePrivate::addElementSet(DataElementSet* set)
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    if (!ugSourceSetsInStep(m_dataElementSets, m_database.p())) return;
    if (!QLNUG_CHECK(set, nullptr)) return;
    // The set manager holds one set per id; a set it refuses is not listed
    // either, so the two stay in step.
    const int added = m_database->GetSetManager()->AddSet(set->m_pimpl->krSet());
    if (!QLNUG_CHECK(added >= 0, "An element set with this id is already in the DataSource")) return;
    m_dataElementSets.push_back(set);
}

// A set that is not in m_dataElementSets is ignored without a report. Otherwise it leaves both the
// engine's manager and the public list, which keeps their counts equal.
void DataSourcePrivate::removeElementSet(const DataElementSet* set)
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    if (!ugSourceSetsInStep(m_dataElementSets, m_database.p())) return;
    const size_t position = m_dataElementSets.indexOf(set);
    if (position >= m_dataElementSets.size()) return;
    KRDataSetManager* manager = m_database->GetSetManager();
    for (int i = 0; i < manager->GetNumSets(); ++i)
    {
        // The engine position is found by comparing set objects, not taken from the public
        // position, so the two lists need not share an order. The loop stops at the match, since
        // deleting changes the count it runs on.
        if (manager->GetSet(i) == set->m_pimpl->krSet())
        {
            manager->DeleteSet(i);
            break;
        }
    }
    m_dataElementSets.erase(position);
    // Checked again after the change: if the manager held no matching set, only the public list
    // has shrunk and the counts now differ. The result is not used here; the check only reports.
    ugSourceSetsInStep(m_dataElementSets, m_database.p());
}

void DataSourcePrivate::removeAllElementSets()
{
    if (!QLNUG_CHECK(m_database.notNull(), nullptr)) return;
    if (!ugSourceSetsInStep(m_dataElementSets, m_database.p())) return;
    m_dataElementSets.clear();
    m_database->GetSetManager()->SetNumSets(0);
}

// Runs the generator carried by the result info on a state that must already be in this source.
// The generator receives the info's arguments and the state itself, and its return value becomes
// the outcome of this call.
bool DataSourcePrivate::computeCustomResult(const DataSource* source, int stateId, const ResultInfo& info)
{
    const size_t stateIdx = stateIndex(stateId);
    if (!QLNUG_CHECK(stateIdx != qln::UNDEFINED_SIZE_T, nullptr)) return false;
    DataState* dataState = m_states[stateIdx];
    if (!QLNUG_CHECK(dataState, nullptr)) return false;
    const CustomResultGenerator* generator = info.customResultGenerator();
    if (!QLNUG_CHECK(generator, nullptr)) return false;
    return generator->generate(source, info, info.customResultArguments(), dataState);
}

// Pairs a result id with a section id from the metadata. Negative ids pass through with section
// -1, without a lookup or a log entry. A non-negative id that has no info is logged and gives
// KR_NO_RESULT_ID.
KRResultID DataSourcePrivate::getKRResultID(KRFEMResultType type, int resultId) const
{
    if (m_database.isNull()) return KR_NO_RESULT_ID;
    if (resultId < 0) return KRResultID(resultId, -1);
    const KRDatabaseMetaData* meta = m_database->GetMetaData();
    const KRDataResultInfoINPArray* list = meta ? meta->GetResults(type) : nullptr;
    const KRDataResultInfo* krInfo = nullptr;
    // The directory's id index answers the four kinds it lists, without a
    // walk over the list (a host asking each result's range made one per
    // call): it has this very list for a kind it lists over this metadata.
    const DataSourceDirectoryPrivate* dir = m_directory.notNull() ? m_directory->m_pimpl.get() : nullptr;
    const ResultType kind = DataResultGroupPrivate::resultType(type);
    // Equal list pointers prove that a position from the directory counts in the same list that
    // GetAt() reads. In any other case a position could name the wrong info, so the id is searched
    // for in the list itself.
    if (list && dir && dir->resultList(kind) == list)
    {
        const int position = dir->resultPosition(kind, resultId);
        krInfo = position >= 0 ? list->GetAt(position) : nullptr;
    }
    else if (list)
    {
        krInfo = list->GetByID(resultId);
    }
    if (!krInfo)
    {
        QLNUG_LOG_ERROR(zvl::String("Result of type %1 with ID %2 did not have any corresponding result Info.")
                            .arg(static_cast<int>(type))
                            .arg(resultId));
        return KR_NO_RESULT_ID;
    }
    const KRIntArray& sections = krInfo->GetResultSectionIDs();
    // The first section is used: result 7 with sections 3 and 4 gives (7, 3), and with no sections
    // (7, -1).
    return KRResultID(resultId, sections.GetNumItems() > 0 ? sections.Get(0) : -1);
}

namespace {

// A new part info with the part's id, named after it.
KRDataFEMPartInfo* ugSourceNewPartInfo(int partId)
{
    KRDataFEMPartInfo* info = new KRDataFEMPartInfo;
    info->SetID(partId);
    char name[32];
    std::snprintf(name, sizeof(name), "Part Id: %d", partId);
    info->SetName(KRString(name));
    return info;
}

} // namespace

// Brings one geometry's part infos in line with its parts. Equal, nonzero counts are matched by
// position, and names stay as they are. Otherwise infos are only added, never removed: infos 1, 2
// and parts 2, 3, 5 end as 1, 2, 3, 5.
void DataSourcePrivate::updatePartInfoFromGeometry(size_t geometryIndex, const DataGeometry* geometry)
{
    KRDatabaseMetaData* krMetaData = m_database.notNull() ? m_database->GetMetaData() : nullptr;
    if (!QLNUG_CHECK(krMetaData, nullptr)) return;
    if (!QLNUG_CHECK_AS(geometryIndex < static_cast<size_t>(krMetaData->GetGeometries().GetSize()),
                        "geoIdx < (size_t)krMetaData->GetGeometries()->GetSize()", nullptr))
        return;
    KRDataFEMGeometryInfo* geoInfo = krMetaData->GetGeometries().GetAt(static_cast<int>(geometryIndex));
    if (!QLNUG_CHECK(geoInfo, nullptr)) return;
    if (!QLNUG_CHECK(geometry, nullptr)) return;
    KRDataFEMPartInfoINPArray& partInfos = geoInfo->GetParts();
    // Ids change in place and parts join: the directory's id index sees it.
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::PARTS);
    const size_t partCount = geometry->partCount();
    if (partInfos.GetSize() > 0 && static_cast<size_t>(partInfos.GetSize()) == partCount)
    {
        // Matched by position: only the ids follow the geometry.
        for (size_t p = 0; p < partCount; ++p)
        {
            const DataPart* part = geometry->part(p);
            KRDataFEMPartInfo* partInfo = partInfos.GetAt(static_cast<int>(p));
            if (!QLNUG_CHECK(part && partInfo, nullptr)) continue;
            partInfo->SetID(part->partId());
        }
        return;
    }
    // Without part infos every part gets one; otherwise only the parts whose
    // id has none yet.
    const bool hadPartInfos = partInfos.GetSize() > 0;
    for (size_t p = 0; p < partCount; ++p)
    {
        const DataPart* part = geometry->part(p);
        if (!part) continue;
        if (hadPartInfos && partInfos.GetByID(part->partId())) continue;
        partInfos.Add(ugSourceNewPartInfo(part->partId()));
    }
}

namespace {

// The two ends are tested separately, so the first value can set both. A NaN fails both
// comparisons and leaves the range as it was.
void ugSourceWiden(double lo, double hi, double* min, double* max)
{
    if (lo < *min) *min = lo;
    if (hi > *max) *max = hi;
}

} // namespace

// Looks for the range in the state's own results first and asks the engine's data interface when
// they give none. Vectors count by magnitude and displacements by distance moved. The outputs are
// written only when the call returns true.
bool DataSourcePrivate::resultRange(KRFEMResultType type, int stateId, int resultId, double* min, double* max)
{
    if (!QLNUG_CHECK(min && max, nullptr)) return false;
    const KRResultID krId = getKRResultID(type, resultId);
    const size_t index = stateIndex(stateId);
    const DataState* state = index != qln::UNDEFINED_SIZE_T ? m_states[index] : nullptr;
    if (state)
    {
        // The range starts inverted, so the first value found replaces both ends.
        double lo = DBL_MAX;
        double hi = -DBL_MAX;
        // setGeometryCount() can change m_geometryCount after a state was added, so the state's
        // own count bounds the loop as well.
        for (size_t g = 0; g < m_geometryCount && g < state->geometryCount(); ++g)
        {
            const DataGeometry* geometry = state->geometry(g);
            const DataResultGroup* group = geometry ? state->results(geometry) : nullptr;
            if (!group) continue;
            if (type == KRFEM_RESTYPE_SCALAR)
            {
                const size_t r = group->scalarIndex(resultId);
                const DataResultScalar* result = r != qln::UNDEFINED_SIZE_T ? group->scalar(r) : nullptr;
                // A null result ends the loop before its first pass, so a geometry without this
                // result adds nothing.
                for (size_t p = 0; result && p < result->partCount(); ++p)
                {
                    double a = 0.0;
                    double b = 0.0;
                    if (const DataPartScalar* part = result->part(p))
                        if (part->valueRange(&a, &b)) ugSourceWiden(a, b, &lo, &hi);
                }
            }
            else if (type == KRFEM_RESTYPE_VECTOR)
            {
                const size_t r = group->vectorIndex(resultId);
                const DataResultVector* result = r != qln::UNDEFINED_SIZE_T ? group->vector(r) : nullptr;
                for (size_t p = 0; result && p < result->partCount(); ++p)
                {
                    double a = 0.0;
                    double b = 0.0;
                    if (const DataPartVector* part = result->part(p))
                        if (part->magnitudeRange(&a, &b)) ugSourceWiden(a, b, &lo, &hi);
                }
            }
            else if (type == KRFEM_RESTYPE_DISPLACEMENT)
            {
                const size_t r = group->displacementIndex(resultId);
                const DataResultDisplacement* result = r != qln::UNDEFINED_SIZE_T ? group->displacement(r) : nullptr;
                for (size_t p = 0; result && p < result->partCount() && p < geometry->partCount(); ++p)
                {
                    const DataPartDisplacement* partRes = result->part(p);
                    const DataPart* part = geometry->part(p);
                    if (!partRes || !part || !part->nodes()) continue;
                    // The loop below uses one index for both arrays, so the counts must match or
                    // it would read past the shorter one. A part that differs is left out, and the
                    // others still count.
                    if (!QLNUG_CHECK(part->nodes()->nodeCount() == partRes->count(), nullptr)) continue;
                    const double* values = partRes->rawValuePointer();
                    const double* nodes = part->nodes()->rawNodesPointer();
                    for (size_t i = 0; values && nodes && i < partRes->count(); ++i)
                    {
                        // The stored values are displaced positions, not offsets, so the node's
                        // coordinates are subtracted. Node (1, 0, 0) with value (4, 4, 0) gives
                        // (3, 4, 0), a length of 5.
                        const double dx = values[3 * i] - nodes[3 * i];
                        const double dy = values[3 * i + 1] - nodes[3 * i + 1];
                        const double dz = values[3 * i + 2] - nodes[3 * i + 2];
                        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
                        ugSourceWiden(length, length, &lo, &hi);
                    }
                }
            }
        }
        // The test is strict. With no values lo stays above hi, and a constant result such as 5 to
        // 5 has lo equal to hi; both go on to the data interface.
        if (lo < hi)
        {
            *min = lo;
            *max = hi;
            return true;
        }
    }

    KRDataInterface* dataInterface = m_database.notNull() ? m_database->GetInterface() : nullptr;
    if (!dataInterface) return false;
    KRRealMinMax total;
    for (size_t g = 0; g < m_geometryCount; ++g)
    {
        KRRealMinMax range;
        // Each geometry is asked in turn, and a single one without an answer fails the whole call,
        // leaving the outputs unwritten.
        if (!dataInterface->GetResultMinMax(type, krId, static_cast<int>(g), stateId, &range)) return false;
        total.Update(range, true);
    }
    *min = total.min;
    *max = total.max;
    return true;
}

} // namespace ug
} // namespace qln
