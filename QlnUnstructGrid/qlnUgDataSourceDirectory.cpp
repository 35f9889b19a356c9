// The directory's results, flags, parts and custom-result registry. Every
// getter converts engine info objects into fresh records; lookups convert
// only the records they return, and raise the kind's id counter to the
// list's highest id, as reading the whole list would. Lookups by id go
// through the id index (qlnUgDataSourceDirectoryIdIndex_p.h), which asks
// the list for an id it does not hold unless a fill or a load holds an id
// scope; every setter and remover tells the index what it changed.

#include "qlnUgDataSourceDirectory_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgResultInfo_p.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Foundation/KROStringArray.h"

#include <algorithm>
#include <cstdio>

namespace qln {
namespace ug {

namespace {

// Keeps the order and any duplicates of the values.
KRIntArray ugDirIntArray(const std::vector<int>& values)
{
    KRIntArray array;
    for (int v : values) array.AddGrow(v);
    return array;
}

KRFEMResultType ugDirEngineListType(ResultType type)
{
    // The default stands for SYMMETRIC_TENSOR; the only caller passes one of the four kinds that
    // have a list.
    switch (type)
    {
        case SCALAR: return KRFEM_RESTYPE_SCALAR;
        case VECTOR: return KRFEM_RESTYPE_VECTOR;
        case DISPLACEMENT: return KRFEM_RESTYPE_DISPLACEMENT;
        default: return KRFEM_RESTYPE_TENSOR;
    }
}

// The list of the id index that holds a kind's results (kinds 1 to 4).
DataSourceDirectoryIdIndex::List ugDirIdList(ResultType type)
{
    // The default stands for SYMMETRIC_TENSOR. Callers make sure first that the type has a list,
    // so a type without one does not end up on the tensor list.
    switch (type)
    {
        case SCALAR: return DataSourceDirectoryIdIndex::SCALARS;
        case VECTOR: return DataSourceDirectoryIdIndex::VECTORS;
        case DISPLACEMENT: return DataSourceDirectoryIdIndex::DISPLACEMENTS;
        default: return DataSourceDirectoryIdIndex::TENSORS;
    }
}

// The index of the first info answering the test, or -1; the kind's id
// counter is raised to the highest id of the list on the way.
template <class Test>
int ugDirScanList(const KRDataResultInfoINPArray& list, ResultType type, Test test)
{
    // Stays at -1 when no id was seen, in which case the counter is left alone.
    int highest = -1;
    const int found = DataSourceDirectoryIdIndex::scan(list, test, &highest);
    if (highest >= 0) ResultInfo::updateOrGetNextId(type, highest, true);
    return found;
}

} // namespace

// ---------------------------------------------------------------------------
// Private: configuration, record building and the registry

void DataSourceDirectoryPrivate::configure(KRDatabaseMetaData* metaData, size_t geometryCount)
{
    m_krMetaData = metaData;
    // Metadata that already describes models is taken as it is and geometryCount is ignored. Only
    // metadata without models gets placeholder entries, so what a database has described itself is
    // not overwritten.
    if (!metaData || metaData->GetModels().GetSize() > 0) return;
    for (size_t i = 0; i < geometryCount; ++i)
    {
        // Each index gets one model and one geometry. The two lists must stay equally long,
        // because geometryCountPerState() counts the models while the part methods index the
        // geometries. A count of 2 gives ids 0 and 1, named "Geometry 0" and "Geometry 1".
        KRDataFEMModelInfo* model = new KRDataFEMModelInfo;
        model->SetID(static_cast<int>(i));
        metaData->GetModels().Add(model);
        KRDataFEMGeometryInfo* geometry = new KRDataFEMGeometryInfo;
        // Large enough for any int: nine characters of text, at most eleven for the number and the
        // terminator.
        char name[48];
        std::snprintf(name, sizeof(name), "Geometry %d", static_cast<int>(i));
        geometry->SetName(Convert::toKRString(qln::Str(name)));
        geometry->SetGeometryID(static_cast<int>(i));
        metaData->GetGeometries().Add(geometry);
    }
}

KRDataResultInfoINPArray* DataSourceDirectoryPrivate::resultList(ResultType type) const
{
    // Returns the metadata's own list, so changes through the pointer are changes to the metadata.
    // Null means either no metadata or a type without a list; the public methods check both
    // beforehand and then dereference the result without a further test.
    KRDatabaseMetaData* meta = krMetaData();
    if (!meta) return nullptr;
    switch (type)
    {
        case SCALAR: return &meta->GetScalars();
        case VECTOR: return &meta->GetVectors();
        case DISPLACEMENT: return &meta->GetDisplacements();
        case SYMMETRIC_TENSOR: return &meta->GetTensors();
        default: return nullptr;
    }
}

int DataSourceDirectoryPrivate::resultPosition(ResultType type, int id, int* highest) const
{
    const KRDataResultInfoINPArray* list = resultList(type);
    // Set before the early return so that a caller can read it even when there is no list.
    if (highest) *highest = -1;
    if (!list) return -1;
    // The 0 fills the argument that part lookups use for the geometry index; result lists are not
    // kept per geometry.
    return m_idIndex.find(ugDirIdList(type), 0, *list, id, highest);
}

DataSourceDirectoryIdScope::DataSourceDirectoryIdScope(DataSourceDirectory* directory) : m_directory(directory)
{
    // A null directory makes the scope do nothing at either end.
    if (m_directory) m_directory->m_pimpl->m_idIndex.openScope();
}

DataSourceDirectoryIdScope::~DataSourceDirectoryIdScope()
{
    // Closing in the destructor ends the scope on every way out of the block, early returns
    // included.
    if (m_directory) m_directory->m_pimpl->m_idIndex.closeScope();
}

ResultInfo DataSourceDirectoryPrivate::resultInfoFrom(const KRDataResultInfo& krInfo, ResultType type) const
{
    // Builds the public record in two steps: the descriptive data comes from the engine info,
    // while the generator and arguments come from this directory's registry. The engine info holds
    // neither of these, so a result is reported as custom only if it is registered here.
    const ResultMapping mapping = DataResultGroupPrivate::mappingType(krInfo.GetMappingType());
    const qln::Str name = Convert::toStr(krInfo.GetName());
    // A symmetric tensor record is made without a base result or derive operation; the other kinds
    // can be derived and carry both.
    ResultInfo info = type == SYMMETRIC_TENSOR
                          ? ResultInfo(type, krInfo.GetID(), name, mapping)
                          : ResultInfo(type, krInfo.GetID(), name, mapping,
                                       DataResultGroupPrivate::resultType(krInfo.GetBaseResultType()),
                                       krInfo.GetBaseResultID(),
                                       DataResultGroupPrivate::deriveOperation(krInfo.GetDeriveOperation()));
    const KRStringArray names = krInfo.GetAttributeNames();
    for (int i = 0; i < names.GetNumItems(); ++i)
        info.setAttribute(Convert::toStr(names.Get(i)), Convert::toStr(krInfo.GetAttributeValue(names.Get(i))));
    info.setNature(Convert::toStr(krInfo.GetNature()));
    info.setIdString(Convert::toStr(krInfo.GetIDString()));
    info.setStrainType(DataResultGroupPrivate::strainType(krInfo.GetStrainType()));
    // Written straight into the record's private object, and left out for tensors.
    if (type != SYMMETRIC_TENSOR) info.m_pimpl->resultCalculatorId = Convert::toStr(krInfo.GetResultCalculatorId());
    const KRIntArray& sections = krInfo.GetResultSectionIDs();
    // An info without sections leaves the record's section ids as constructed.
    if (sections.GetNumItems() > 0)
    {
        std::vector<int> ids(static_cast<size_t>(sections.GetNumItems()));
        for (int i = 0; i < sections.GetNumItems(); ++i) ids[static_cast<size_t>(i)] = sections.Get(i);
        info.setSectionIds(ids);
    }
    // Keyed by type and id together, since ids are separate for each kind: scalar 3 and vector 3
    // are different entries.
    const auto generator = m_generators.find(Key(type, krInfo.GetID()));
    if (generator != m_generators.end())
    {
        const auto arguments = m_arguments.find(Key(type, krInfo.GetID()));
        // A generator registered without an arguments entry gets an empty list instead of failing.
        info.setCustomResultGenerator(generator->second.p(), arguments != m_arguments.end() ? arguments->second
                                                                                             : std::vector<ResultInfo>());
    }
    return info;
}

const CustomResultGenerator* DataSourceDirectoryPrivate::customResultGenerator(const ResultInfo& info) const
{
    // Null means that the result is not registered as custom, whatever the given record says about
    // itself.
    const auto it = m_generators.find(Key(info.type(), info.id()));
    return it == m_generators.end() ? nullptr : it->second.p();
}

std::vector<ResultInfo> DataSourceDirectoryPrivate::customResultArguments(const ResultInfo& info) const
{
    const auto it = m_arguments.find(Key(info.type(), info.id()));
    return it == m_arguments.end() ? std::vector<ResultInfo>() : it->second;
}

void DataSourceDirectoryPrivate::registerCustomResultInfo(const ResultInfo& info)
{
    // A record without a generator is refused, because an entry in m_generators is what marks a
    // result as custom when it is read back.
    if (!QLNUG_CHECK(info.isCustom(), nullptr)) return;
    const Key key(info.type(), info.id());
    // Registering the same type and id again replaces both entries. They are written and erased as
    // a pair so that arguments do not outlive their generator.
    m_generators[key] = info.customResultGenerator();
    m_arguments[key] = info.customResultArguments();
}

void DataSourceDirectoryPrivate::unregisterCustomResultInfo(const ResultInfo& info)
{
    // The record passed in must still be custom itself; its type and id alone are not enough.
    if (!QLNUG_CHECK(info.isCustom(), nullptr)) return;
    const Key key(info.type(), info.id());
    m_generators.erase(key);
    m_arguments.erase(key);
}

void DataSourceDirectoryPrivate::clearCustomResultInfos()
{
    // Only the registry is emptied. The engine infos stay in the metadata and are read back as
    // ordinary results from then on.
    m_arguments.clear();
    m_generators.clear();
}

SimulationType DataSourceDirectoryPrivate::simulationType(KRFEMSimulationType type)
{
    // Engine values are cast by number, so the public enum must keep the engine's numbering for 0
    // to 6. A value outside that range, such as 7, becomes OTHER_SIMULATION rather than an enum
    // value without a name.
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 6 ? static_cast<SimulationType>(value) : OTHER_SIMULATION;
}

SolutionType DataSourceDirectoryPrivate::solutionType(KRFEMSolutionType type)
{
    // Works like simulationType(), with 0 to 10 as the accepted range.
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 10 ? static_cast<SolutionType>(value) : OTHER_SOLUTION;
}

// ---------------------------------------------------------------------------
// Public: results

DataSourceDirectory::DataSourceDirectory() : m_pimpl(new DataSourceDirectoryPrivate) {}
DataSourceDirectory::~DataSourceDirectory() = default;

size_t DataSourceDirectory::geometryCountPerState() const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return 0;
    // Counts the models, not the geometries; configure() adds one of each per index when it fills
    // empty metadata.
    return static_cast<size_t>(m_pimpl->krMetaData()->GetModels().GetSize());
}

SimulationInfo DataSourceDirectory::simulationInfo() const
{
    SimulationInfo info;
    // Without metadata the caller gets a default-constructed record.
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return info;
    const KRDataFEMSimulationInfo& sim = m_pimpl->krMetaData()->GetSimulationInfo();
    info.setType(DataSourceDirectoryPrivate::simulationType(sim.GetType()));
    info.setSolutionType(DataSourceDirectoryPrivate::solutionType(sim.GetSolutionType()));
    info.setTitle(Convert::toStr(sim.GetTitle()));
    info.setDescription(Convert::toStr(sim.GetDescription()));
    info.setSourceFilename(Convert::toStr(sim.GetSourceFilename()));
    info.setFilename(Convert::toStr(sim.GetFilename()));
    return info;
}

std::vector<ResultInfo> DataSourceDirectory::resultInfos(ResultType type) const
{
    std::vector<ResultInfo> infos;
    if (!QLNUG_CHECK_AS(type >= SCALAR && type <= SYMMETRIC_TENSOR, nullptr,
                        "Cannot return result infos - there is no list for this result type."))
        return infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    // The two checks above cover the cases in which resultList() returns null, so the dereference
    // needs no test of its own.
    const KRDataResultInfoINPArray& list = *m_pimpl->resultList(type);
    infos.reserve(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const KRDataResultInfo* krResInfo = list.GetAt(i);
        // A null entry is left out, so a position in the returned vector need not equal the
        // position in the engine list.
        if (!QLNUG_CHECK(krResInfo, nullptr)) continue;
        infos.push_back(m_pimpl->resultInfoFrom(*krResInfo, type));
    }
    return infos;
}

std::vector<ResultInfo> DataSourceDirectory::scalarResultInfos() const { return resultInfos(SCALAR); }
std::vector<ResultInfo> DataSourceDirectory::vectorResultInfos() const { return resultInfos(VECTOR); }
std::vector<ResultInfo> DataSourceDirectory::displacementResultInfos() const { return resultInfos(DISPLACEMENT); }
std::vector<ResultInfo> DataSourceDirectory::symmetricTensorResultInfos() const { return resultInfos(SYMMETRIC_TENSOR); }

std::vector<qln::Str> DataSourceDirectory::resultNatures(ResultType type) const
{
    std::vector<qln::Str> natures;
    for (const ResultInfo& info : resultInfos(type))
        if (!info.nature().isEmpty()) natures.push_back(info.nature());
    // Sorting has to come first because std::unique removes only neighbouring duplicates: b, a, b
    // becomes a, b, b and then a, b.
    std::sort(natures.begin(), natures.end());
    natures.erase(std::unique(natures.begin(), natures.end()), natures.end());
    return natures;
}

ResultInfo DataSourceDirectory::findResultInfo(ResultType type, int resultId) const
{
    if (!QLNUG_CHECK_AS(type >= SCALAR && type <= SYMMETRIC_TENSOR, nullptr,
                        "Cannot find result info - result type does not have a list of result infos"))
        return ResultInfo();
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return ResultInfo();
    // The kind's id counter is raised to the list's highest id, as reading
    // the whole list would.
    int highest = -1;
    // Goes through the id index, so only the one matching info is converted into a record.
    const int index = m_pimpl->resultPosition(type, resultId, &highest);
    // Done whether or not the id was found, so that a failed lookup has the same effect on the
    // counter as a successful one.
    if (highest >= 0) ResultInfo::updateOrGetNextId(type, highest, true);
    // An unknown id gives a default record, which callers detect with isValid().
    return index < 0 ? ResultInfo() : m_pimpl->resultInfoFrom(*m_pimpl->resultList(type)->GetAt(index), type);
}

ResultInfo DataSourceDirectory::findScalarResultInfo(int resultId) const { return findResultInfo(SCALAR, resultId); }
ResultInfo DataSourceDirectory::findVectorResultInfo(int resultId) const { return findResultInfo(VECTOR, resultId); }
ResultInfo DataSourceDirectory::findDisplacementResultInfo(int resultId) const
{
    return findResultInfo(DISPLACEMENT, resultId);
}
ResultInfo DataSourceDirectory::findSymmetricTensorResultInfo(int resultId) const
{
    return findResultInfo(SYMMETRIC_TENSOR, resultId);
}

ResultInfo DataSourceDirectory::findResultInfo(ResultType type, const qln::Str& idString) const
{
    if (!QLNUG_CHECK_AS(type >= SCALAR && type <= SYMMETRIC_TENSOR, nullptr,
                        "Cannot find result info - result type does not have a list of result infos"))
        return ResultInfo();
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return ResultInfo();
    const KRDataResultInfoINPArray& list = *m_pimpl->resultList(type);
    // Converted once, outside the test, rather than again for each info in the list.
    const KRString krIdString = Convert::toKRString(idString);
    // The id index covers numeric ids only, so a search by id string walks the list. The engine's
    // HasIDString() decides what matches, and the first match wins.
    const int index = ugDirScanList(list, type,
                                    [&krIdString](const KRDataResultInfo& krInfo) { return krInfo.HasIDString(krIdString); });
    return index < 0 ? ResultInfo() : m_pimpl->resultInfoFrom(*list.GetAt(index), type);
}

ResultInfo DataSourceDirectory::findScalarResultInfo(const qln::Str& idString) const
{
    return findResultInfo(SCALAR, idString);
}
ResultInfo DataSourceDirectory::findVectorResultInfo(const qln::Str& idString) const
{
    return findResultInfo(VECTOR, idString);
}
ResultInfo DataSourceDirectory::findDisplacementResultInfo(const qln::Str& idString) const
{
    return findResultInfo(DISPLACEMENT, idString);
}
ResultInfo DataSourceDirectory::findSymmetricTensorResultInfo(const qln::Str& idString) const
{
    return findResultInfo(SYMMETRIC_TENSOR, idString);
}

std::vector<ResultInfo> DataSourceDirectory::derivedScalarResultInfos(int baseResultId) const
{
    std::vector<ResultInfo> infos;
    // Converts the whole scalar list and then filters it. Only the base id is compared, so the
    // results can have bases of different kinds that share this id; baseResultType() tells them
    // apart.
    for (const ResultInfo& info : scalarResultInfos())
        if (info.baseResultId() == baseResultId) infos.push_back(info);
    return infos;
}

std::vector<ResultInfo> DataSourceDirectory::derivedVectorResultInfos(int baseResultId) const
{
    std::vector<ResultInfo> infos;
    // Filters by the base id alone, as derivedScalarResultInfos() does.
    for (const ResultInfo& info : vectorResultInfos())
        if (info.baseResultId() == baseResultId) infos.push_back(info);
    return infos;
}

std::vector<ResultInfo> DataSourceDirectory::customResultInfos() const
{
    std::vector<ResultInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    // Sets the order of the answer: scalars, vectors, displacements, then tensors, each in list
    // order.
    const ResultType kinds[4] = {SCALAR, VECTOR, DISPLACEMENT, SYMMETRIC_TENSOR};
    for (ResultType kind : kinds)
    {
        const KRDataResultInfoINPArray& list = *m_pimpl->resultList(kind);
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const KRDataResultInfo* krResInfo = list.GetAt(i);
            if (!QLNUG_CHECK(krResInfo, nullptr)) continue;
            // The registry is asked before the conversion, so ordinary results cost no record. A
            // registered result whose engine info is gone is not reported, since the walk follows
            // the engine lists.
            if (m_pimpl->m_generators.count(DataSourceDirectoryPrivate::Key(kind, krResInfo->GetID())))
                infos.push_back(m_pimpl->resultInfoFrom(*krResInfo, kind));
        }
    }
    return infos;
}

std::vector<ResultInfo> DataSourceDirectory::customResultBaseDependencies(const ResultInfo& resultInfo) const
{
    std::vector<ResultInfo> dependencies;
    // Follows custom arguments down until only results that are not custom remain. If A takes B
    // and C, and B is custom and takes D, the answer is D, C: B itself is left out, unlike in
    // DataSource::customResultArguments(). Repeats are kept. The recursion uses the arguments
    // carried by the records, not the registry, and needs them to be free of circles.
    for (const ResultInfo& arg : resultInfo.customResultArguments())
    {
        QLNUG_CHECK(arg.isValid(), nullptr);
        if (arg.isCustom())
        {
            const std::vector<ResultInfo> nested = customResultBaseDependencies(arg);
            dependencies.insert(dependencies.end(), nested.begin(), nested.end());
        }
        else
        {
            dependencies.push_back(arg);
        }
    }
    return dependencies;
}

namespace {

// Adds or updates the engine info of one kind; see setScalarResultInfo.
void ugDirWriteResultInfo(DataSourceDirectoryPrivate& d, const ResultInfo& resultInfo, ResultType kind)
{
    // Callers have already checked the metadata and the type, so neither the metadata nor the list
    // is null here.
    KRDatabaseMetaData* meta = d.krMetaData();
    KRDataResultInfoINPArray& list = *d.resultList(kind);
    const int position = d.resultPosition(kind, resultInfo.id());
    // An id that is already present is updated in place, which keeps its position in the list and
    // leaves the states' id lists alone.
    KRDataResultInfo* krInfo = position >= 0 ? list.GetAt(position) : nullptr;
    if (!krInfo)
    {
        // The id, the type and the base result fields are written only when the info is created.
        // The fields further down are written for new and existing infos alike.
        krInfo = new KRDataResultInfo;
        krInfo->SetID(resultInfo.id());
        krInfo->SetResultType(ugDirEngineListType(kind));
        krInfo->SetBaseResultID(resultInfo.baseResultId());
        krInfo->SetBaseResultType(DataResultGroupPrivate::resultType(resultInfo.baseResultType()));
        krInfo->SetDeriveOperation(DataResultGroupPrivate::deriveOperation(resultInfo.deriveOperation()));
        list.Add(krInfo);
        // Has to follow the Add() directly, because the index is told about an entry that is
        // already at the end of the list.
        d.m_idIndex.noteAppended(ugDirIdList(kind), 0, list);
        // States without an explicit list of this kind hold every result of
        // it already.
        KRDataStateInfoINPArray& states = meta->GetStates();
        // Adds the new id to a state only if that state has an explicit list of the kind: a state
        // listing scalars 1 and 2 gets 3 as well, while a state without a list is not touched.
        // Running this only for new infos keeps an update from adding the id a second time.
        const auto join = [kind, &resultInfo](KRDataStateInfo* state) {
            if (!state) return;
            switch (kind)
            {
                case SCALAR:
                    if (state->GetScalarResultIDs()) state->AddScalarResultID(resultInfo.id());
                    break;
                case VECTOR:
                    if (state->GetVectorResultIDs()) state->AddVectorResultID(resultInfo.id());
                    break;
                case DISPLACEMENT:
                    if (state->GetDisplacementResultIDs()) state->AddDisplacementResultID(resultInfo.id());
                    break;
                default:
                    if (state->GetTensorResultIDs()) state->AddTensorResultID(resultInfo.id());
                    break;
            }
        };
        // In an id scope only the states known to list ids of the kind are
        // asked; they are in list order, as the walk meets them.
        const int kindIndex = static_cast<int>(kind) - static_cast<int>(SCALAR);
        // Without such a list of states, every state is visited instead; both ways end in the same
        // join.
        if (const std::vector<int>* listing = d.m_idIndex.listingStates(kindIndex, states))
        {
            // The positions were noted earlier, so one beyond the present end of the list is
            // passed over.
            for (int i : *listing)
                if (i < states.GetSize()) join(states.GetAt(i));
        }
        else
        {
            for (int i = 0; i < states.GetSize(); ++i) join(states.GetAt(i));
        }
    }
    krInfo->SetName(Convert::toKRString(resultInfo.name()));
    krInfo->SetIDString(Convert::toKRString(resultInfo.idString()));
    // Displacements are stored as nodal whatever mapping the record names.
    krInfo->SetMappingType(kind == DISPLACEMENT ? KRFEM_RESMAPPING_NODES
                                                : DataResultGroupPrivate::mappingType(resultInfo.resultMapping()));
    krInfo->SetResultCalculatorId(Convert::toKRString(resultInfo.resultCalculatorId()));
    // Cleared first so that an attribute no longer in the record does not survive the update.
    krInfo->DeleteAllAttributes();
    for (const qln::Str& name : resultInfo.attributeNames())
        krInfo->SetAttribute(Convert::toKRString(name), Convert::toKRString(resultInfo.attribute(name)));
    krInfo->SetNature(Convert::toKRString(resultInfo.nature()));
    if (!resultInfo.sectionIds().empty()) krInfo->SetResultSectionIDs(ugDirIntArray(resultInfo.sectionIds()));
}

} // namespace

void DataSourceDirectory::setResultInfo(ResultInfo info)
{
    // Only picks the setter for the type; the metadata check is made there.
    switch (info.type())
    {
        case SCALAR: setScalarResultInfo(info); return;
        case VECTOR: setVectorResultInfo(info); return;
        case DISPLACEMENT: setDisplacementResultInfo(info); return;
        case SYMMETRIC_TENSOR: setSymmetricTensorResultInfo(info); return;
        default: break;
    }
    QLNUG_CHECK_AS(false, nullptr, "Cannot set result info - result type does not have a list of result infos");
}

void DataSourceDirectory::setScalarResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // Keeps the lists uniform: a record of another kind would otherwise be stored among the
    // scalars and read back as one.
    if (!QLNUG_CHECK(resultInfo.type() == qln::ug::SCALAR, nullptr)) return;
    ugDirWriteResultInfo(*m_pimpl, resultInfo, SCALAR);
}

void DataSourceDirectory::setVectorResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // The type must match the list, as in setScalarResultInfo().
    if (!QLNUG_CHECK(resultInfo.type() == qln::ug::VECTOR, nullptr)) return;
    ugDirWriteResultInfo(*m_pimpl, resultInfo, VECTOR);
}

void DataSourceDirectory::setDisplacementResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // Beyond the type check, the mapping of the record is not used, since the writer stores
    // displacements as nodal.
    if (!QLNUG_CHECK(resultInfo.type() == qln::ug::DISPLACEMENT, nullptr)) return;
    ugDirWriteResultInfo(*m_pimpl, resultInfo, DISPLACEMENT);
}

void DataSourceDirectory::setSymmetricTensorResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // A tensor record read back later carries no base result, because resultInfoFrom() leaves it
    // out for this kind.
    if (!QLNUG_CHECK(resultInfo.type() == qln::ug::SYMMETRIC_TENSOR, nullptr)) return;
    ugDirWriteResultInfo(*m_pimpl, resultInfo, SYMMETRIC_TENSOR);
}

void DataSourceDirectory::setCustomResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(resultInfo.isCustom(), nullptr)) return;
    // Writes the part the engine can hold; the registration that follows keeps the generator and
    // arguments. Both are needed, as customResultInfos() reports only results found in the engine
    // list and in the registry.
    setResultInfo(resultInfo);
    m_pimpl->registerCustomResultInfo(resultInfo);
}

void DataSourceDirectory::removeCustomResultInfo(ResultInfo resultInfo)
{
    if (!QLNUG_CHECK(resultInfo.isCustom(), nullptr)) return;
    if (KRDataResultInfoINPArray* list = m_pimpl->resultList(resultInfo.type()))
    {
        // The index is told after the deletion, because the entries behind the removed one move up
        // and positions noted before no longer fit.
        list->DeleteByID(resultInfo.id());
        DataSourceDirectoryIdIndex::noteChanged(ugDirIdList(resultInfo.type()));
    }
    // Runs even when there was no list, so the generator does not stay registered.
    m_pimpl->unregisterCustomResultInfo(resultInfo);
}

void DataSourceDirectory::removeAllResultInfos(ResultType type)
{
    if (!QLNUG_CHECK_AS(type >= SCALAR && type <= SYMMETRIC_TENSOR, nullptr,
                        "Cannot remove result infos - result type does not have a list of result infos"))
        return;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // Empties the engine list only; the custom registry is separate and is emptied by
    // clearCustomResultInfos().
    m_pimpl->resultList(type)->RemoveAll();
    DataSourceDirectoryIdIndex::noteChanged(ugDirIdList(type));
}

void DataSourceDirectory::removeAllScalarResultInfos() { removeAllResultInfos(SCALAR); }
void DataSourceDirectory::removeAllVectorResultInfos() { removeAllResultInfos(VECTOR); }
void DataSourceDirectory::removeAllDisplacementResultInfos() { removeAllResultInfos(DISPLACEMENT); }
void DataSourceDirectory::removeAllSymmetricTensorResultInfos() { removeAllResultInfos(SYMMETRIC_TENSOR); }

// ---------------------------------------------------------------------------
// Public: flags and parts

bool DataSourceDirectory::transformationResult() const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    // This check does not affect the answer: two entries would fail it and still return true.
    QLNUG_CHECK_AS(m_pimpl->krMetaData()->GetTransformations().GetSize() < 2,
                   "m_pimpl->krMetaData()->GetTransformations()->GetSize() < 2", nullptr);
    return m_pimpl->krMetaData()->GetTransformations().GetSize() > 0;
}

void DataSourceDirectory::setTransformationResult(bool hasTransformationResult)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataTransformationInfoINPArray& list = m_pimpl->krMetaData()->GetTransformations();
    // The presence of an entry is the flag itself. Clearing first means that setting true twice
    // still leaves one entry, which keeps the limit checked in transformationResult().
    list.RemoveAll();
    if (!hasTransformationResult) return;
    KRDataTransformationInfo* info = new KRDataTransformationInfo;
    // The same id that DataResultTransformation gives to its engine result.
    info->SetID(1);
    info->SetName(Convert::toKRString(qln::Str("Transformation Result")));
    list.Add(info);
}

bool DataSourceDirectory::visibilityResult() const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    QLNUG_CHECK_AS(m_pimpl->krMetaData()->GetVisibilityResults().GetSize() < 2,
                   "m_pimpl->krMetaData()->GetVisibilityResults()->GetSize() < 2", nullptr);
    // As with transformations, having an entry is what counts, not what is in it.
    return m_pimpl->krMetaData()->GetVisibilityResults().GetSize() > 0;
}

void DataSourceDirectory::setVisibilityResult(bool hasVisibilityResult)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataResultInfoINPArray& list = m_pimpl->krMetaData()->GetVisibilityResults();
    // Cleared in both cases: for false this is the whole job, for true it prevents a second entry.
    list.RemoveAll();
    if (!hasVisibilityResult) return;
    KRDataResultInfo* info = new KRDataResultInfo;
    // The same id that DataResultVisibility gives to its engine result.
    info->SetID(1);
    info->SetName(Convert::toKRString(qln::Str("Visibility Result")));
    info->SetIDString(Convert::toKRString(qln::Str("VISIBILITY_RESULT")));
    list.Add(info);
}

namespace {

// The geometry info at the index, or null after the failed index check.
KRDataFEMGeometryInfo* ugDirGeometryInfo(KRDatabaseMetaData* meta, size_t globalGeometryIndex)
{
    const size_t count = static_cast<size_t>(meta->GetGeometries().GetSize());
    // Compared as size_t before the index is narrowed to int, so a very large index fails here
    // instead of wrapping to a valid position.
    if (!QLNUG_CHECK_AS(globalGeometryIndex < count, nullptr, "Illegal globalGeometryIndex specified")) return nullptr;
    KRDataFEMGeometryInfo* geoInfo = meta->GetGeometries().GetAt(static_cast<int>(globalGeometryIndex));
    if (!QLNUG_CHECK(geoInfo, nullptr)) return nullptr;
    return geoInfo;
}

PartInfo ugDirPartInfoFrom(const KRDataFEMPartInfo& krPartInfo)
{
    // The engine's part attributes become the record's part data, the reverse of what
    // setPartInfo() writes.
    PartInfo info(krPartInfo.GetID(), Convert::toStr(krPartInfo.GetName()));
    info.setBoundaryCondition(krPartInfo.GetBoundaryCondition());
    info.setParentId(krPartInfo.GetParentId());
    const KRStringArray names = krPartInfo.GetAttributeNames();
    for (int i = 0; i < names.GetNumItems(); ++i)
        info.setPartData(Convert::toStr(names.Get(i)), Convert::toStr(krPartInfo.GetAttributeValue(names.Get(i))));
    return info;
}

} // namespace

std::vector<PartInfo> DataSourceDirectory::partInfos(size_t globalGeometryIndex) const
{
    std::vector<PartInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataFEMGeometryInfo* geoInfo = ugDirGeometryInfo(m_pimpl->krMetaData(), globalGeometryIndex);
    if (!geoInfo) return infos;
    const KRDataFEMPartInfoINPArray& parts = geoInfo->GetParts();
    // Sized up front and filled by position, so that entry i describes part i of the geometry. A
    // null engine entry leaves a default record in its place instead of moving the later ones up;
    // DataSource::isDataSourceValid() compares parts by position and depends on this.
    infos.resize(static_cast<size_t>(parts.GetSize()));
    for (int i = 0; i < parts.GetSize(); ++i)
    {
        const KRDataFEMPartInfo* krPartInfo = parts.GetAt(i);
        if (!QLNUG_CHECK(krPartInfo, nullptr)) continue;
        infos[static_cast<size_t>(i)] = ugDirPartInfoFrom(*krPartInfo);
    }
    return infos;
}

void DataSourceDirectory::setPartInfo(size_t globalGeometryIndex, PartInfo info)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataFEMGeometryInfo* geoInfo = ugDirGeometryInfo(m_pimpl->krMetaData(), globalGeometryIndex);
    if (!geoInfo) return;
    KRDataFEMPartInfoINPArray& parts = geoInfo->GetParts();
    // The lookup is limited to this geometry, so the same part id can be used in several
    // geometries.
    const int position =
        m_pimpl->m_idIndex.find(DataSourceDirectoryIdIndex::PARTS, globalGeometryIndex, parts, info.id());
    KRDataFEMPartInfo* krPartInfo = position >= 0 ? parts.GetAt(position) : nullptr;
    if (!krPartInfo)
    {
        krPartInfo = new KRDataFEMPartInfo;
        krPartInfo->SetID(info.id());
        // New parts go to the end, so the order of the first calls fixes the positions that loaded
        // geometries are later compared against. Calling again with a known id changes the data
        // but not the position.
        parts.Add(krPartInfo);
        // Must come after the Add(), as the index is given the list with the new part in it.
        m_pimpl->m_idIndex.noteAppended(DataSourceDirectoryIdIndex::PARTS, globalGeometryIndex, parts);
    }
    krPartInfo->SetName(Convert::toKRString(info.name()));
    krPartInfo->SetBoundaryCondition(info.isBoundaryCondition());
    krPartInfo->SetParentID(info.parentId());
    // Part data is replaced as a whole: names missing from the new record are gone afterwards.
    krPartInfo->DeleteAllAttributes();
    for (const qln::Str& name : info.partDataNames())
        krPartInfo->SetAttribute(Convert::toKRString(name), Convert::toKRString(info.partDataValue(name)));
}

void DataSourceDirectory::removeAllPartInfos(size_t globalGeometryIndex)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataFEMGeometryInfo* geoInfo = ugDirGeometryInfo(m_pimpl->krMetaData(), globalGeometryIndex);
    if (!geoInfo) return;
    geoInfo->GetParts().RemoveAll();
    // Names the kind of list but no geometry, so the notice is not limited to the parts of this
    // one.
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::PARTS);
}

PartInfo DataSourceDirectory::findPartInfo(size_t globalGeometryIndex, int partId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return PartInfo();
    const KRDataFEMGeometryInfo* geoInfo = ugDirGeometryInfo(m_pimpl->krMetaData(), globalGeometryIndex);
    if (!geoInfo) return PartInfo();
    const KRDataFEMPartInfoINPArray& parts = geoInfo->GetParts();
    const int position = m_pimpl->m_idIndex.find(DataSourceDirectoryIdIndex::PARTS, globalGeometryIndex, parts, partId);
    // An id that is not in the geometry gives a default record, the same answer as for an illegal
    // geometry index.
    return position >= 0 ? ugDirPartInfoFrom(*parts.GetAt(position)) : PartInfo();
}

} // namespace ug
} // namespace qln
