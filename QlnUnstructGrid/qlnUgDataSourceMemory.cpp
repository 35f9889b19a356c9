// The memory source's directory rebuild and derived results.
//
// The rebuild walks the states once: the ids it has described are kept in
// sets, so a state costs what its own results cost however many states came
// before it (the directory's lists are not searched per result). Derived
// results are computed group by group with the derive operations of the
// base results; the whole set is computed chain by chain, the deepest
// derived base first, each result once, and a chain whose bases come back to
// a result already in it is refused rather than followed round.

#include "qlnUgDataSourceMemory.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataSourceDirectory_p.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgResultInfo.h"

#include "qlnConvert.h"
#include "qlnConstants.h"

#include "Database/KRODatabase.h"

#include "zvlRef.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace qln {
namespace ug {

DataSourceMemory::DataSourceMemory(int dataSourceId, size_t geometryCountPerState) : DataSource(dataSourceId)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    database->SetID(dataSourceId);
    internal_setDatabase(database.p());
    internal_setGeometryCount(geometryCountPerState);
}

DataSourceMemory::~DataSourceMemory() = default;

bool DataSourceMemory::loadCustomResultBaseDependencies(int, const DataStateSpec&) { return true; }

bool DataSourceMemory::addState(DataState* state) { return m_pimpl->addState(state); }

void DataSourceMemory::removeAllStates() { m_pimpl->removeAllStates(); }

namespace {

qln::Str ugMemName(const char* format, int id) { return qln::Convert::toStr(zvl::String(format).arg(id)); }

// Describes each result of a group's list whose id no info has yet.
template <class ResultAtFn, class DescribeFn>
void ugMemDescribe(size_t count, std::unordered_set<int>& described, ResultAtFn resultAt, DescribeFn describe)
{
    for (size_t r = 0; r < count; ++r)
    {
        const auto* result = resultAt(r);
        if (!QLNUG_CHECK(result, nullptr)) continue;
        if (described.insert(result->resultId()).second) describe(*result);
    }
}

} // namespace

void DataSourceMemory::updateDirectoryFromStates()
{
    DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return;
    // One state and one result at a time, each looked up by its id.
    const DataSourceDirectoryIdScope fill(dir);
    const size_t geometryCount = m_pimpl->geometryCount();
    dir->removeAllStateInfos();
    for (size_t g = 0; g < geometryCount; ++g) dir->removeAllPartInfos(g);
    dir->removeAllScalarResultInfos();
    dir->removeAllVectorResultInfos();
    dir->removeAllDisplacementResultInfos();
    dir->setTransformationResult(false);
    dir->setVisibilityResult(false);

    std::unordered_set<int> states, scalars, vectors, displacements;
    bool hasTransformation = false;
    bool hasVisibility = false;
    for (size_t s = 0; s < m_pimpl->stateCount(); ++s)
    {
        DataState* state = m_pimpl->state(s);
        if (!QLNUG_CHECK(state, nullptr)) continue;
        if (states.insert(state->id()).second)
            dir->addStateInfo(StateInfo(state->id(), ugMemName("State Id: %1", state->id()), 0.0));
        for (size_t g = 0; g < geometryCount && g < state->geometryCount(); ++g)
        {
            const DataGeometry* geometry = state->geometry(g);
            if (!QLNUG_CHECK(geometry, nullptr)) continue;
            m_pimpl->updatePartInfoFromGeometry(g, geometry);
            const DataResultGroup* group = state->results(geometry);
            if (!group) continue;
            ugMemDescribe(
                group->scalarCount(), scalars, [group](size_t r) { return group->scalar(r); },
                [dir](const DataResultScalar& result) {
                    dir->setResultInfo(ResultInfo(SCALAR, result.resultId(), ugMemName("Scalar result Id: %1", result.resultId()),
                                                  result.resultMapping()));
                });
            ugMemDescribe(
                group->vectorCount(), vectors, [group](size_t r) { return group->vector(r); },
                [dir](const DataResultVector& result) {
                    dir->setResultInfo(ResultInfo(VECTOR, result.resultId(), ugMemName("Vector result Id: %1", result.resultId()),
                                                  result.resultMapping()));
                });
            ugMemDescribe(
                group->displacementCount(), displacements, [group](size_t r) { return group->displacement(r); },
                [dir](const DataResultDisplacement& result) {
                    dir->setResultInfo(ResultInfo(DISPLACEMENT, result.resultId(),
                                                  ugMemName("Displacement result Id: %1", result.resultId()), PER_NODE));
                });
            hasTransformation = hasTransformation || group->transformation();
            hasVisibility = hasVisibility || group->visibility();
        }
    }
    if (hasTransformation) dir->setTransformationResult(true);
    if (hasVisibility) dir->setVisibilityResult(true);
}

namespace {

// Fills the derived result of one group from its base; false when the pair
// of kinds offers no such derivation (after the failed check).
bool ugMemDerive(DataResultGroup& group, const ResultInfo& info, size_t baseIdx, DataResultScalar* scalar,
                 DataResultVector* vector)
{
    const DeriveOperation op = info.deriveOperation();
    const DataGeometry* geometry = group.geometry();
    switch (info.baseResultType())
    {
        case VECTOR:
            if (scalar) return group.vector(baseIdx)->deriveScalar(op, scalar);
            return QLNUG_CHECK_AS(false, "0", nullptr);
        case DISPLACEMENT:
            return scalar ? group.displacement(baseIdx)->deriveScalar(op, scalar, geometry)
                          : group.displacement(baseIdx)->deriveVector(op, vector, geometry);
        default:
            return scalar ? group.symmetricTensor(baseIdx)->deriveScalar(op, scalar)
                          : group.symmetricTensor(baseIdx)->deriveVector(op, vector);
    }
}

size_t ugMemIndexOf(const DataResultGroup& group, ResultType type, int id)
{
    switch (type)
    {
        case SCALAR: return group.scalarIndex(id);
        case VECTOR: return group.vectorIndex(id);
        case DISPLACEMENT: return group.displacementIndex(id);
        case SYMMETRIC_TENSOR: return group.symmetricTensorIndex(id);
        default: return qln::UNDEFINED_SIZE_T;
    }
}

} // namespace

bool DataSourceMemory::updateDerivedResult(ResultType type, int resultId)
{
    const DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;
    const ResultInfo info = dir->findResultInfo(type, resultId);
    if (!info.isValid() || info.baseResultId() < 0) return false;
    const ResultType baseType = info.baseResultType();
    const ResultType derivedType = info.type();
    if (!QLNUG_CHECK(baseType == VECTOR || baseType == DISPLACEMENT || baseType == SYMMETRIC_TENSOR, nullptr) ||
        !QLNUG_CHECK(derivedType == SCALAR || derivedType == VECTOR, nullptr))
        return false;

    const size_t geometryCount = m_pimpl->geometryCount();
    for (size_t s = 0; s < m_pimpl->stateCount(); ++s)
    {
        DataState* state = m_pimpl->state(s);
        if (!QLNUG_CHECK(state, nullptr)) continue;
        for (size_t g = 0; g < geometryCount && g < state->geometryCount(); ++g)
        {
            DataGeometry* geometry = state->geometry(g);
            if (!QLNUG_CHECK(geometry, nullptr)) continue;
            DataResultGroup* group = state->results(geometry);
            if (!group) continue;
            // A group without the base result has nothing to derive from.
            const size_t baseIdx = ugMemIndexOf(*group, baseType, info.baseResultId());
            if (!QLNUG_CHECK(baseIdx != qln::UNDEFINED_SIZE_T, nullptr)) continue;
            size_t derivedIdx = ugMemIndexOf(*group, derivedType, resultId);
            if (derivedIdx == qln::UNDEFINED_SIZE_T)
            {
                if (derivedType == SCALAR)
                    group->addScalar(new DataResultScalar(resultId, info.resultMapping()));
                else
                    group->addVector(new DataResultVector(resultId, info.resultMapping()));
                derivedIdx = ugMemIndexOf(*group, derivedType, resultId);
            }
            if (derivedIdx == qln::UNDEFINED_SIZE_T) continue;
            ugMemDerive(*group, info, baseIdx, derivedType == SCALAR ? group->scalar(derivedIdx) : nullptr,
                        derivedType == VECTOR ? group->vector(derivedIdx) : nullptr);
        }
    }
    return true;
}

bool DataSourceMemory::updateAllDerivedResults()
{
    DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return true;
    // Each derived result and each link of its chain is looked up by id.
    const DataSourceDirectoryIdScope lookups(dir);
    std::vector<ResultInfo> derived;
    for (const ResultInfo& info : dir->scalarResultInfos())
        if (info.baseResultId() >= 0) derived.push_back(info);
    for (const ResultInfo& info : dir->vectorResultInfos())
        if (info.baseResultId() >= 0) derived.push_back(info);

    std::unordered_set<int> doneScalars, doneVectors;
    for (const ResultInfo& info : derived)
    {
        QLNUG_CHECK(info.baseResultId() >= 0, nullptr);
        std::vector<ResultInfo> chain{info};
        ResultInfo baseInfo = dir->findResultInfo(info.baseResultType(), info.baseResultId());
        QLNUG_CHECK(baseInfo.isValid(), nullptr);
        bool cycle = false;
        while (baseInfo.isValid() && baseInfo.baseResultId() >= 0)
        {
            // A base already in the chain closes a cycle: the chain has no
            // non-derived start and is left out.
            const bool seen = std::any_of(chain.begin(), chain.end(), [&baseInfo](const ResultInfo& link) {
                return link.type() == baseInfo.type() && link.id() == baseInfo.id();
            });
            if (!QLNUG_CHECK_AS(!seen, "!seen", "Derived results whose bases form a cycle are not computed"))
            {
                cycle = true;
                break;
            }
            chain.push_back(baseInfo);
            QLNUG_CHECK(baseInfo.type() == SCALAR || baseInfo.type() == VECTOR, nullptr);
            baseInfo = dir->findResultInfo(baseInfo.baseResultType(), baseInfo.baseResultId());
            QLNUG_CHECK(baseInfo.isValid(), nullptr);
        }
        if (cycle) continue;
        for (auto link = chain.rbegin(); link != chain.rend(); ++link)
        {
            // Each link names a derived result of the directory, which the
            // update finds.
            if (link->type() == SCALAR && doneScalars.insert(link->id()).second)
                static_cast<void>(updateDerivedResult(SCALAR, link->id()));
            else if (link->type() == VECTOR && doneVectors.insert(link->id()).second)
                static_cast<void>(updateDerivedResult(VECTOR, link->id()));
        }
    }
    return true;
}

} // namespace ug
} // namespace qln
