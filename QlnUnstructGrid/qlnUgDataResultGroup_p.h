#pragma once

#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVisibility.h"
#include "qlnUgEnums.h"

#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataResultInfo.h"
#include "Foundation/KROFEMResultTypes.h"

#include "qlnConstants.h"

#include "zvlCollection.h"
#include "zvlKeyIndex.h"
#include "zvlRef.h"

#include <atomic>
#include <vector>

class KRDataDisplacements;
class KRDataScalarResult;
class KRDataTensorResult;
class KRDataVectorResult;

namespace qln {
namespace ug {

class DataSourcePrivate;

// The positions of one of a group's result lists by result id, so that a
// lookup by id (scalarIndex and its kin) takes the same time however many
// results the group holds: a host asking the range of each of 40,000
// results walked the list once per call. Built from the list at the first
// lookup after it changed and kept up to date as results are appended; the
// group tells it of every change of the list (only the group changes it).
// A result's id is that of its engine result, given when it is made, so
// the ids of the results in a list do not change while they are there; an
// entry is still believed only while the result at its position has its
// id. The first result with an id answers it, as a walk of the list would.
class DataResultGroupIdIndex
{
public:
    template <class TResult>
    size_t find(const zvl::Collection<TResult>& results, int resultId) const;
    // Takes in the result just appended to the list.
    template <class TResult>
    void appended(const zvl::Collection<TResult>& results);
    // The list changed otherwise: the index is built again when asked.
    void changed() { m_built = false; }

private:
    struct IdHash
    {
        size_t operator()(int id) const { return zvl::hashUnits(&id, 1); }
    };

    template <class TResult>
    void build(const zvl::Collection<TResult>& results) const;
    template <class TResult>
    void take(const TResult* result) const;

    mutable bool m_built = false;
    // The list holds a null result (the group adds none): it is walked.
    mutable bool m_hasNull = false;
    // The results' ids, in list order.
    mutable std::vector<int> m_ids;
    mutable zvl::KeyIndex<int, IdHash> m_index;
};

class DataResultGroupPrivate
{
public:
    explicit DataResultGroupPrivate(DataGeometry* geometry) : m_geometry(geometry) {}

    DataGeometry* geometry() const { return m_geometry.p(); }
    KRDataFEMModel* femModel() const { return m_femModel.p(); }
    void setFEMModel(KRDataFEMModel* model) { m_femModel = model; }

    // The public result of this group that wraps the engine result, or null.
    DataResultScalar* findScalar(const KRDataScalarResult* krScalar) const;
    DataResultVector* findVector(const KRDataVectorResult* krVector) const;
    DataResultSymmetricTensor* findSymmetricTensor(const KRDataTensorResult* krTensor) const;
    DataResultDisplacement* findDisplacement(const KRDataDisplacements* krDisplacements) const;

    // Rebuilds the lists from the engine model, reusing the public results
    // that the source already holds for the same engine results.
    void updateNqObjects(DataSourcePrivate* source);

    // Drops every result of the engine model (the group stays as it is).
    void releaseEngineResults();

    // Strict converters of the result enumerations (a value outside the
    // lists fails an assertion and gets a fixed fallback).
    static ResultMapping mappingType(KRFEMResultMappingType mapping);
    static KRFEMResultMappingType mappingType(ResultMapping mapping);
    static ResultType resultType(KRFEMResultType type);
    static KRFEMResultType resultType(ResultType type);
    static StrainType strainType(KRFEMStrainType type);
    static KRFEMStrainType strainType(StrainType type);
    static DeriveOperation deriveOperation(KRFEMResultDeriveOperation operation);
    static KRFEMResultDeriveOperation deriveOperation(DeriveOperation operation);

    // Grows with every change the host makes to the result lists or the
    // geometry slots of any group or state, so that lookups cached over them
    // can tell they went stale.
    static unsigned long long hostChangeCount() { return sm_hostChanges.load(std::memory_order_relaxed); }
    static void noteHostChange() { sm_hostChanges.fetch_add(1, std::memory_order_relaxed); }

    // Changed only by the group, which tells each list's id index.
    zvl::Collection<DataResultScalar> m_scalars;
    zvl::Collection<DataResultVector> m_vectors;
    zvl::Collection<DataResultDisplacement> m_displacements;
    zvl::Collection<DataResultSymmetricTensor> m_symmetricTensors;
    DataResultGroupIdIndex m_scalarIds;
    DataResultGroupIdIndex m_vectorIds;
    DataResultGroupIdIndex m_displacementIds;
    DataResultGroupIdIndex m_symmetricTensorIds;
    zvl::ref<DataResultTransformation> m_transformation;
    zvl::ref<DataResultVisibility> m_visibility;

private:
    zvl::ref<DataGeometry> m_geometry;
    zvl::ref<KRDataFEMModel> m_femModel;

    static std::atomic<unsigned long long> sm_hostChanges;
};

template <class TResult>
void DataResultGroupIdIndex::build(const zvl::Collection<TResult>& results) const
{
    m_ids.clear();
    m_index = zvl::KeyIndex<int, IdHash>();
    m_hasNull = false;
    m_ids.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i) take(results[i]);
    m_built = true;
}

template <class TResult>
void DataResultGroupIdIndex::take(const TResult* result) const
{
    m_hasNull = m_hasNull || !result;
    m_ids.push_back(result ? result->resultId() : 0);
    m_index.added(m_ids);
}

template <class TResult>
size_t DataResultGroupIdIndex::find(const zvl::Collection<TResult>& results, int resultId) const
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!m_built || m_ids.size() != results.size()) build(results);
        if (m_hasNull) break;
        const size_t position = m_index.find(m_ids, resultId);
        if (position >= m_ids.size()) return qln::UNDEFINED_SIZE_T;
        const TResult* result = results[position];
        if (result->resultId() == resultId) return position;
        m_built = false;
    }
    // The list's own answer.
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i] && results[i]->resultId() == resultId) return i;
    return qln::UNDEFINED_SIZE_T;
}

template <class TResult>
void DataResultGroupIdIndex::appended(const zvl::Collection<TResult>& results)
{
    if (m_built && m_ids.size() + 1 == results.size())
        take(results[results.size() - 1]);
    else
        m_built = false;
}

} // namespace ug
} // namespace qln
