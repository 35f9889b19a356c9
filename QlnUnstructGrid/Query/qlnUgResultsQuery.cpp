// Values at items, read with one data-interface query per call.
//
// Each item becomes the key (part id, item id) and its geometry items (one,
// or one per element node or element surface). Items repeating a key are
// not asked again: one open-addressing table over the keys, made in one pass
// over the items, gives each item the first item of its key, and matches the
// interface's records back to the items asked. The result records the caller
// passes in are reused (emptied, their storage kept), so a query repeated
// over the same list allocates nothing per item. The interface's answer
// comes from a file and is checked before it is used: the record count, the
// total and per-record component counts, and that every record names a
// queried key; a mismatch makes the call fail instead of filling results
// from the wrong values.

#include "Query/qlnUgResultsQuery_p.h"
#include "Query/qlnUgResultsQueryResult_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

namespace qln {
namespace ug {

namespace {

uint64_t ugQueryKey(int partId, int itemId)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(partId)) << 32) | static_cast<uint32_t>(itemId);
}

// The first item of each key: open addressing over a power of two of at
// least 1.25 times the keys, linear probing. The table outgrows the caches
// for large lists, so callers that know their next keys ask the slot to be
// fetched ahead (prefetch).
class UgQueryKeyTable
{
public:
    explicit UgQueryKeyTable(size_t keyCount)
    {
        size_t size = 16;
        while (size < keyCount + keyCount / 4) size *= 2;
        m_slots.assign(size, Slot{0, qln::UNDEFINED_SIZE_T});
        m_mask = size - 1;
    }

    void prefetch(uint64_t key) const { __builtin_prefetch(&m_slots[slotOf(key)]); }

    // The first item of the key; item becomes it when the key is new.
    size_t firstOrAdd(uint64_t key, size_t item)
    {
        for (size_t s = slotOf(key);; s = (s + 1) & m_mask)
        {
            Slot& slot = m_slots[s];
            if (slot.first == qln::UNDEFINED_SIZE_T)
            {
                slot = Slot{key, item};
                return item;
            }
            if (slot.key == key) return slot.first;
        }
    }

    // The first item of the key; UNDEFINED_SIZE_T for a key not added.
    size_t first(uint64_t key) const
    {
        for (size_t s = slotOf(key);; s = (s + 1) & m_mask)
        {
            const Slot& slot = m_slots[s];
            if (slot.first == qln::UNDEFINED_SIZE_T || slot.key == key) return slot.first;
        }
    }

private:
    struct Slot
    {
        uint64_t key;
        size_t first;
    };

    // Fibonacci hashing: the product's top bits.
    size_t slotOf(uint64_t key) const
    {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & m_mask;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// Sub-items of one element for an element-node or element-surface mapping:
// the type's node or surface count; none for a polyhedron or an unknown
// type, whose counts the type table does not hold.
int ugQuerySubItemCount(KRFEMElementType type, KRFEMResultMappingType mapping)
{
    if (!KRFEMIsValidElementType(type) || type == KRFEM_POLYHEDRONS) return 0;
    const KRFEMElementDescription& description = KRFEM_ELEMENT_DESCRIPTIONS[type];
    return mapping == KRFEM_RESMAPPING_ELEMENT_NODES ? description.ubNumNodes : description.ubNumSurfaces;
}

void ugQueryEmpty(ResultsQueryResult* result)
{
    result->m_pimpl->m_data.clear();
    result->m_pimpl->m_spatialDimension = 0;
}

const KRIntArray* ugQueryStateResultIds(const KRDataStateInfo& state, KRFEMResultType type)
{
    switch (type)
    {
        case KRFEM_RESTYPE_SCALAR: return state.GetScalarResultIDs();
        case KRFEM_RESTYPE_VECTOR: return state.GetVectorResultIDs();
        case KRFEM_RESTYPE_TENSOR: return state.GetTensorResultIDs();
        default: return nullptr;
    }
}

} // namespace

KRDatabase* ResultsQueryPrivate::database() const { return dataSource ? dataSource->internal_database() : nullptr; }

KRDataFEMGeometry* ResultsQueryPrivate::prepareState(int stateId, size_t geometryIndex) const
{
    KRDatabase* db = database();
    if (!db || geometryIndex > static_cast<size_t>(INT32_MAX)) return nullptr;
    const int modelId = static_cast<int>(geometryIndex);
    // A state loaded without this geometry gets it added as well.
    if (!db->GetStateByID(stateId) || !db->GetFEMModel(stateId, modelId))
    {
        KRIntArray modelIds;
        modelIds.AddGrow(modelId);
        KRStateSpec spec;
        spec.m_paiModelIDs = &modelIds;
        if (!db->AddState(stateId, spec, false, nullptr, nullptr)) return nullptr;
    }
    KRDataFEMModel* model = db->GetFEMModel(stateId, modelId);
    return model ? model->GetGeometry() : nullptr;
}

const KRDataResultInfo* ResultsQueryPrivate::findResultInfo(KRFEMResultType type, int resultId, int stateId,
                                                            bool assertMissingInfo) const
{
    KRDatabase* db = database();
    const KRDatabaseMetaData* meta = db ? db->GetMetaData() : nullptr;
    if (!QLNUG_CHECK(meta, nullptr)) return nullptr;
    const KRDataStateInfo* state = db->GetStateInfoByID(stateId);
    if (!state) return nullptr;
    const KRIntArray* listed = ugQueryStateResultIds(*state, type);
    if (listed && listed->Find(resultId, 0, true) < 0) return nullptr;
    const KRDataResultInfoINPArray* infos = meta->GetResults(type);
    const KRDataResultInfo* info = infos ? infos->GetByID(resultId) : nullptr;
    if (!info && assertMissingInfo) QLNUG_CHECK(info, "No result info for the result id");
    return info;
}

bool ResultsQueryPrivate::queryValues(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                                      const std::vector<ResultsQueryItem>* items,
                                      std::vector<ResultsQueryResult>* results)
{
    if (!QLNUG_CHECK(items && results, "items and results cannot be NULL")) return false;
    if (items->empty())
    {
        results->clear();
        return true;
    }
    // Records already there are reused, not made again: a fresh record per
    // item would cost two allocations each. Each is emptied before it is
    // filled (the first item of a key) or overwritten (its repeats); a call
    // that fails empties them all.
    results->resize(items->size());
    if (fillValues(type, resultId, stateId, geometryIndex, *items, results)) return true;
    for (ResultsQueryResult& result : *results) ugQueryEmpty(&result);
    return false;
}

bool ResultsQueryPrivate::fillValues(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                                     const std::vector<ResultsQueryItem>& itemList,
                                     std::vector<ResultsQueryResult>* results)
{
    const std::vector<ResultsQueryItem>* items = &itemList;
    KRDatabase* db = database();
    if (!QLNUG_CHECK(db, "No database")) return false;
    const KRDataResultInfo* info = findResultInfo(type, resultId, stateId, true);
    if (!info) return false;
    KRDataInterface* dataInterface = db->GetInterface();
    if (!QLNUG_CHECK(dataInterface, "The data source has no data interface")) return false;
    KRDataFEMGeometry* geometry = prepareState(stateId, geometryIndex);
    if (!geometry) return false;

    const int dimension = info->GetDimension();
    if (!QLNUG_CHECK(dimension == 1 || dimension == 3 || dimension == 6, "Unsupported result dimension")) return false;
    const KRFEMResultMappingType mapping = info->GetMappingType();
    const KRIntArray& sections = info->GetResultSectionIDs();
    KRFEMQuerySpec spec;
    spec.SetFEMGeometry(geometry);
    spec.SetMappingType(mapping);
    spec.SetModelID(static_cast<int>(geometryIndex));
    KRIntArray stateIds;
    stateIds.AddGrow(stateId);
    spec.SetStateIDs(stateIds);
    KRIntArray resultIds;
    resultIds.AddGrow(resultId);
    spec.SetResultIDs(resultIds);
    spec.SetResultSectionID(sections.GetNumItems() > 0 ? sections.Get(0) : -1);
    spec.SetResultType(type);

    // Every item's key first (the ids the geometry carries, -1 where it has
    // none: the interfaces resolve an id to its index, and answer an item
    // without one under index + 1, which is the item's key then).
    const size_t itemCount = items->size();
    std::vector<uint64_t> keyOf;
    std::vector<int> carriedIds;
    keyOf.reserve(itemCount);
    carriedIds.reserve(itemCount);
    // Items come in runs of one part: its lookups are kept for the run.
    size_t runPart = qln::UNDEFINED_SIZE_T;
    const KRDataFEMPart* part = nullptr;
    const KRNodes* nodes = nullptr;
    const KRDataFEMElements* elements = nullptr;
    size_t runItems = 0;
    int partId = 0;
    for (size_t i = 0; i < itemCount; ++i)
    {
        const ResultsQueryItem& item = (*items)[i];
        if (item.partIndex() != runPart)
        {
            part = item.partIndex() < static_cast<size_t>(geometry->GetNumParts())
                       ? geometry->GetPart(static_cast<int>(item.partIndex()))
                       : nullptr;
            if (!QLNUG_CHECK(part, "Invalid part index")) return false;
            runPart = item.partIndex();
            partId = part->GetID();
            nodes = part->GetNodes();
            elements = part->GetElements();
            runItems = mapping == KRFEM_RESMAPPING_NODES ? (nodes ? static_cast<size_t>(nodes->GetNumNodes()) : 0)
                                                         : (elements ? static_cast<size_t>(elements->GetNumElements()) : 0);
        }
        int carriedId = -1;
        if (mapping == KRFEM_RESMAPPING_NODES)
        {
            if (!QLNUG_CHECK(nodes && item.index() < runItems, "Invalid node index")) return false;
            carriedId = nodes->GetID(static_cast<int>(item.index()));
        }
        else if (elements)
        {
            if (!QLNUG_CHECK(item.index() < runItems, "Invalid element index")) return false;
            carriedId = elements->GetElementID(static_cast<int>(item.index()));
        }
        carriedIds.push_back(carriedId);
        keyOf.push_back(ugQueryKey(partId, carriedId < 0 ? static_cast<int>(item.index()) + 1 : carriedId));
    }

    // The first item of each key is asked, later ones copy its values.
    // Geometry items follow the first items in item order.
    constexpr size_t kPrefetchAhead = 16;
    UgQueryKeyTable keys(itemCount);
    std::vector<size_t> firstOf;
    firstOf.reserve(itemCount);
    KRFEMGeometryItemArray geometryItems;
    // One growth step for all items with one geometry item each.
    static_cast<void>(geometryItems.SetSize(0, static_cast<int>(std::min<size_t>(itemCount, INT32_MAX))));
    // The key each answer record should carry, in the order asked.
    std::vector<std::pair<uint64_t, size_t>> asked;
    asked.reserve(itemCount);
    size_t expectedValues = 0;
    runPart = qln::UNDEFINED_SIZE_T;
    for (size_t i = 0; i < itemCount; ++i)
    {
        if (i + kPrefetchAhead < itemCount) keys.prefetch(keyOf[i + kPrefetchAhead]);
        firstOf.push_back(keys.firstOrAdd(keyOf[i], i));
        if (firstOf[i] != i) continue;
        ugQueryEmpty(&(*results)[i]);

        const ResultsQueryItem& item = (*items)[i];
        const int partIndex = static_cast<int>(item.partIndex());
        if (item.partIndex() != runPart)
        {
            runPart = item.partIndex();
            part = geometry->GetPart(partIndex);
            partId = part->GetID();
            elements = part->GetElements();
        }
        const KRIndexID partPair(partIndex, partId);
        const KRIndexID itemPair(static_cast<int>(item.index()), carriedIds[i]);
        int subItems = 1;
        if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES || mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES)
            subItems = elements ? ugQuerySubItemCount(elements->GetElementType(static_cast<int>(item.index())), mapping)
                                : 0;
        else if (mapping == KRFEM_RESMAPPING_ELEMENT && !elements)
            subItems = 0;
        if (subItems == 1)
            geometryItems.Add(KRFEMGeometryItem(partPair, itemPair));
        else
            for (int s = 0; s < subItems; ++s)
                geometryItems.Add(KRFEMGeometryItem(partPair, itemPair, static_cast<unsigned char>(s)));
        for (int s = 0; s < subItems; ++s) asked.emplace_back(keyOf[i], i);
        expectedValues += static_cast<size_t>(subItems) * static_cast<size_t>(dimension);
    }
    if (geometryItems.GetSize() == 0) return true;
    spec.SetItems(geometryItems);

    KRDataValueCollection collection;
    if (!dataInterface->Query(spec, &collection, nullptr, nullptr)) return false;

    // The answer must hold one record per geometry item, each of the
    // result's dimension, for the keys that were asked.
    const KRDataValuePtrArray& values = collection.GetValues();
    if (!QLNUG_CHECK_AS(values.GetSize() == geometryItems.GetSize(), "values.GetNumValues() == items.GetSize()",
                        "The data interface answered another number of values than items asked"))
        return false;
    // One pass over the records (each a heap object of its own): its
    // component count, the item it names (interfaces answer in the order
    // asked; any other order is matched through the table), and its values
    // written straight into that item's record. A record that fails a check
    // fails the call, which then empties every result.
    KRDataValue* const* records = values.GetSize() > 0 ? values.GetData(0) : nullptr;
    size_t totalComponents = 0;
    for (int v = 0; v < values.GetSize(); ++v)
    {
        const KRDataValue* value = records[v];
        const int components = value ? value->GetValues().GetNumItems() : -1;
        if (!QLNUG_CHECK_AS(components == dimension, "values.GetNumItems() == dimension",
                            "The data interface answered a value of another dimension"))
            return false;
        totalComponents += static_cast<size_t>(components);
        const uint64_t key = ugQueryKey(value->GetPartID(), value->GetItemID());
        const std::pair<uint64_t, size_t>& inOrder = asked[static_cast<size_t>(v)];
        const size_t i = key == inOrder.first ? inOrder.second : keys.first(key);
        if (!QLNUG_CHECK_AS(i != qln::UNDEFINED_SIZE_T, "item != NULL",
                            "The data interface answered a value for an item not asked"))
            return false;
        // Stored single-precision undefined markers come back as they are;
        // the public records hold undefined values as the largest double.
        ResultsQueryResultPrivate& result = *(*results)[i].m_pimpl;
        result.m_spatialDimension = dimension;
        const double* data = value->GetValues().GetDataPtr();
        for (int c = 0; c < dimension; ++c)
            result.m_data.push_back(data[c] > static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT) ? DBL_MAX : data[c]);
    }
    if (!QLNUG_CHECK_AS(totalComponents == expectedValues, "totalComponents == expectedComponents",
                        "The data interface answered another number of components than asked"))
        return false;
    // Repeats copy the record of their first item, which may lie anywhere:
    // its record, then the values it holds, are fetched ahead.
    constexpr size_t kRecordAhead = 16, kValuesAhead = 8;
    for (size_t i = 0; i < itemCount; ++i)
    {
        if (i + kRecordAhead < itemCount && firstOf[i + kRecordAhead] != i + kRecordAhead)
            __builtin_prefetch((*results)[firstOf[i + kRecordAhead]].m_pimpl.operator->());
        if (i + kValuesAhead < itemCount && firstOf[i + kValuesAhead] != i + kValuesAhead)
            __builtin_prefetch((*results)[firstOf[i + kValuesAhead]].m_pimpl->m_data.data());
        if (firstOf[i] != i) (*results)[i] = (*results)[firstOf[i]];
    }
    return true;
}

ResultsQuery::ResultsQuery(DataSource* dataSource) : m_pimpl(new ResultsQueryPrivate(dataSource))
{
    if (!QLNUG_CHECK(dataSource, "dataSource cannot be NULL")) return;
    QLNUG_CHECK(dataSource->internal_database(), "The data source has no database");
}

ResultsQuery::~ResultsQuery() = default;

bool ResultsQuery::scalars(int resultId, int stateId, size_t geometryIndex, const std::vector<ResultsQueryItem>* items,
                           std::vector<ResultsQueryResult>* results)
{
    return m_pimpl->queryValues(KRFEM_RESTYPE_SCALAR, resultId, stateId, geometryIndex, items, results);
}

bool ResultsQuery::vectors(int resultId, int stateId, size_t geometryIndex, const std::vector<ResultsQueryItem>* items,
                           std::vector<ResultsQueryResult>* results)
{
    return m_pimpl->queryValues(KRFEM_RESTYPE_VECTOR, resultId, stateId, geometryIndex, items, results);
}

bool ResultsQuery::tensors(int resultId, int stateId, size_t geometryIndex, const std::vector<ResultsQueryItem>* items,
                           std::vector<ResultsQueryResult>* results)
{
    return m_pimpl->queryValues(KRFEM_RESTYPE_TENSOR, resultId, stateId, geometryIndex, items, results);
}

} // namespace ug
} // namespace qln
