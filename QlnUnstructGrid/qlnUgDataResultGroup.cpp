/*
 * Keeps two views of one geometry slot's results in step: the public result objects and the engine
 * model that holds their engine counterparts. A host edit changes the public list first, then its
 * id index, the engine model and last the shared change counter. updateNqObjects runs the other
 * way and rebuilds the public side from the engine model. Adds and the two setters need an engine
 * model bound through setFEMModel; the removeAll methods also work without one. The four list
 * kinds share the same templates, while transformation and visibility are single references
 * replaced whole.
 */
#include "qlnUgDataResultGroup.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgDataResultSymmetricTensor_p.h"
#include "qlnUgDataResultTransformation_p.h"
#include "qlnUgDataResultVector_p.h"
#include "qlnUgDataResultVisibility_p.h"
#include "qlnUgDataSource_p.h"

#include "qlnConstants.h"

namespace qln {
namespace ug {

// One counter for all groups, so a change in one group also makes lookups cached over another look
// stale. It is used with relaxed ordering: it tells that something changed but does not publish
// the lists' contents to another thread.
std::atomic<unsigned long long> DataResultGroupPrivate::sm_hostChanges(0);

namespace {

// Serves the const and non-const getters alike; the constness comes from the getter's return type.
// With 3 results the indices 0 to 2 answer, and 3 fails the check and gives null.
template <class TResult>
TResult* ugResultAt(const zvl::Collection<TResult>& results, size_t index)
{
    if (!QLNUG_CHECK(index < results.size(), "Invalid index")) return nullptr;
    return results[index];
}

// The group must be bound to an engine model and the result given; a
// refused add changes neither list.
bool ugCanAdd(const KRDataFEMModel* model, const void* result)
{
    // Both checks run before they are combined, so a call that lacks model and result fails each
    // of them; a direct && would stop at the first.
    const bool bound = QLNUG_CHECK_AS(model, "m_object", nullptr);
    const bool given = QLNUG_CHECK(result, nullptr);
    return bound && given;
}

// The public result that wraps the engine result; every visited entry must
// exist.
template <class TResult, class TKR, class Engine>
TResult* ugFindWrapper(const zvl::Collection<TResult>& results, const TKR* krResult, const char* condition, Engine engineOf)
{
    // Compares engine pointers, not ids, so two results that share an id are still told apart. The
    // walk ends at the first match, and a null entry fails the check and is passed over.
    for (size_t i = 0; i < results.size(); ++i)
    {
        TResult* result = results[i];
        if (!QLNUG_CHECK_AS(result, condition, nullptr)) continue;
        if (engineOf(result) == krResult) return result;
    }
    return nullptr;
}

} // namespace

// Only the geometry is given here. Until setFEMModel supplies an engine model, adds, setters and
// updateNqObjects are refused.
DataResultGroup::DataResultGroup(DataGeometry* geometry)
    : m_pimpl(new DataResultGroupPrivate(geometry))
{
}

// Defined here, where DataResultGroupPrivate is complete; the public header only forward-declares
// it.
DataResultGroup::~DataResultGroup() = default;

const DataGeometry* DataResultGroup::geometry() const
{
    return m_pimpl->geometry();
}

size_t DataResultGroup::scalarCount() const { return m_pimpl->m_scalars.size(); }
DataResultScalar* DataResultGroup::scalar(size_t index) { return ugResultAt(m_pimpl->m_scalars, index); }
const DataResultScalar* DataResultGroup::scalar(size_t index) const { return ugResultAt(m_pimpl->m_scalars, index); }
// Although const, a lookup may build the index, which writes its mutable members. Threads that
// look up ids in the same group at once need a lock of their own.
size_t DataResultGroup::scalarIndex(int resultId) const
{
    return m_pimpl->m_scalarIds.find(m_pimpl->m_scalars, resultId);
}

// There is no test for duplicates: a result added twice takes two positions, and scalarIndex
// answers the first.
void DataResultGroup::addScalar(DataResultScalar* scalar)
{
    if (!ugCanAdd(m_pimpl->femModel(), scalar)) return;
    m_pimpl->m_scalars.push_back(scalar);
    // Must follow the push_back: the index takes the last entry only if the list is exactly one
    // longer than its ids. With 3 ids and 4 results it takes entry 3; at any other length it drops
    // itself and is built again at the next lookup.
    m_pimpl->m_scalarIds.appended(m_pimpl->m_scalars);
    m_pimpl->femModel()->AddScalar(scalar->m_pimpl->krScalarResult());
    DataResultGroupPrivate::noteHostChange();
}

void DataResultGroup::removeAllScalars()
{
    m_pimpl->m_scalars.clear();
    m_pimpl->m_scalarIds.changed();
    // Without an engine model the public list is still emptied. The change is noted either way,
    // even if the list was empty before.
    if (m_pimpl->femModel()) m_pimpl->femModel()->SetNumScalars(0);
    DataResultGroupPrivate::noteHostChange();
}

size_t DataResultGroup::vectorCount() const { return m_pimpl->m_vectors.size(); }
DataResultVector* DataResultGroup::vector(size_t index) { return ugResultAt(m_pimpl->m_vectors, index); }
const DataResultVector* DataResultGroup::vector(size_t index) const { return ugResultAt(m_pimpl->m_vectors, index); }
size_t DataResultGroup::vectorIndex(int resultId) const
{
    return m_pimpl->m_vectorIds.find(m_pimpl->m_vectors, resultId);
}

void DataResultGroup::addVector(DataResultVector* vector)
{
    if (!ugCanAdd(m_pimpl->femModel(), vector)) return;
    m_pimpl->m_vectors.push_back(vector);
    m_pimpl->m_vectorIds.appended(m_pimpl->m_vectors);
    // The engine pointer handed over here is the key by which findVector recognises this wrapper
    // later.
    m_pimpl->femModel()->AddVector(vector->m_pimpl->krVectorResult());
    DataResultGroupPrivate::noteHostChange();
}

void DataResultGroup::removeAllVectors()
{
    m_pimpl->m_vectors.clear();
    m_pimpl->m_vectorIds.changed();
    if (m_pimpl->femModel()) m_pimpl->femModel()->SetNumVectors(0);
    DataResultGroupPrivate::noteHostChange();
}

size_t DataResultGroup::displacementCount() const { return m_pimpl->m_displacements.size(); }
DataResultDisplacement* DataResultGroup::displacement(size_t index) { return ugResultAt(m_pimpl->m_displacements, index); }
const DataResultDisplacement* DataResultGroup::displacement(size_t index) const
{
    return ugResultAt(m_pimpl->m_displacements, index);
}
size_t DataResultGroup::displacementIndex(int resultId) const
{
    return m_pimpl->m_displacementIds.find(m_pimpl->m_displacements, resultId);
}

// Takes the same four steps as addScalar; a refused call returns before the first of them and
// leaves the change counter alone.
void DataResultGroup::addDisplacement(DataResultDisplacement* displacement)
{
    if (!ugCanAdd(m_pimpl->femModel(), displacement)) return;
    m_pimpl->m_displacements.push_back(displacement);
    m_pimpl->m_displacementIds.appended(m_pimpl->m_displacements);
    m_pimpl->femModel()->AddDisplacements(displacement->m_pimpl->krDisplacements());
    DataResultGroupPrivate::noteHostChange();
}

void DataResultGroup::removeAllDisplacements()
{
    m_pimpl->m_displacements.clear();
    // The index is not told of a removal by appended, so it has to be dropped here and built again
    // from the new list.
    m_pimpl->m_displacementIds.changed();
    if (m_pimpl->femModel()) m_pimpl->femModel()->SetNumDisplacements(0);
    DataResultGroupPrivate::noteHostChange();
}

size_t DataResultGroup::symmetricTensorCount() const { return m_pimpl->m_symmetricTensors.size(); }
DataResultSymmetricTensor* DataResultGroup::symmetricTensor(size_t index)
{
    return ugResultAt(m_pimpl->m_symmetricTensors, index);
}
const DataResultSymmetricTensor* DataResultGroup::symmetricTensor(size_t index) const
{
    return ugResultAt(m_pimpl->m_symmetricTensors, index);
}
size_t DataResultGroup::symmetricTensorIndex(int resultId) const
{
    return m_pimpl->m_symmetricTensorIds.find(m_pimpl->m_symmetricTensors, resultId);
}

void DataResultGroup::addSymmetricTensor(DataResultSymmetricTensor* symmetricTensor)
{
    if (!ugCanAdd(m_pimpl->femModel(), symmetricTensor)) return;
    m_pimpl->m_symmetricTensors.push_back(symmetricTensor);
    m_pimpl->m_symmetricTensorIds.appended(m_pimpl->m_symmetricTensors);
    // The engine model calls these plain tensors, so its AddTensor, SetNumTensors and
    // GetNumTensors belong to the symmetric tensor list.
    m_pimpl->femModel()->AddTensor(symmetricTensor->m_pimpl->krTensorResult());
    DataResultGroupPrivate::noteHostChange();
}

void DataResultGroup::removeAllSymmetricTensors()
{
    m_pimpl->m_symmetricTensors.clear();
    m_pimpl->m_symmetricTensorIds.changed();
    if (m_pimpl->femModel()) m_pimpl->femModel()->SetNumTensors(0);
    DataResultGroupPrivate::noteHostChange();
}

DataResultTransformation* DataResultGroup::transformation() { return m_pimpl->m_transformation.p(); }
const DataResultTransformation* DataResultGroup::transformation() const { return m_pimpl->m_transformation.p(); }

// Null clears the transformation on both sides. Without an engine model the call returns before
// the public reference changes, so the two sides do not drift apart.
void DataResultGroup::setTransformation(DataResultTransformation* transformation)
{
    KRDataFEMModel* model = m_pimpl->femModel();
    if (!QLNUG_CHECK_AS(model, "m_object", nullptr)) return;
    m_pimpl->m_transformation = transformation;
    // Emptied before the add so that the engine model holds at most one transformation. Otherwise
    // a second call would leave two, and the count check in updateNqObjects would fail.
    model->DeleteAllTransformations();
    if (transformation) model->AddTransformations(transformation->m_pimpl->krTransformations());
    DataResultGroupPrivate::noteHostChange();
}

// Goes through the setter's null case, so unlike the removeAll methods it is refused while no
// engine model is bound, and the reference then stays.
void DataResultGroup::removeTransformation()
{
    setTransformation(nullptr);
}

DataResultVisibility* DataResultGroup::visibility() { return m_pimpl->m_visibility.p(); }
const DataResultVisibility* DataResultGroup::visibility() const { return m_pimpl->m_visibility.p(); }

void DataResultGroup::setVisibility(DataResultVisibility* visibility)
{
    KRDataFEMModel* model = m_pimpl->femModel();
    if (!QLNUG_CHECK_AS(model, "m_object", nullptr)) return;
    m_pimpl->m_visibility = visibility;
    // As with the transformation, the old entry goes first to keep the engine's count at one or
    // zero.
    model->DeleteAllVisibilityResults();
    if (visibility) model->AddVisibilityResult(visibility->m_pimpl->krVisibilityResult());
    DataResultGroupPrivate::noteHostChange();
}

void DataResultGroup::removeVisibility()
{
    setVisibility(nullptr);
}

// Used by updateNqObjects when it is given no source; reuse is then limited to the wrappers in
// this group's own list.
DataResultScalar* DataResultGroupPrivate::findScalar(const KRDataScalarResult* krScalar) const
{
    return ugFindWrapper(m_scalars, krScalar, "scalar",
                         [](const DataResultScalar* r) { return r->m_pimpl->krScalarResult(); });
}

DataResultVector* DataResultGroupPrivate::findVector(const KRDataVectorResult* krVector) const
{
    return ugFindWrapper(m_vectors, krVector, "vector",
                         [](const DataResultVector* r) { return r->m_pimpl->krVectorResult(); });
}

DataResultSymmetricTensor* DataResultGroupPrivate::findSymmetricTensor(const KRDataTensorResult* krTensor) const
{
    return ugFindWrapper(m_symmetricTensors, krTensor, "tensor",
                         [](const DataResultSymmetricTensor* r) { return r->m_pimpl->krTensorResult(); });
}

DataResultDisplacement* DataResultGroupPrivate::findDisplacement(const KRDataDisplacements* krDisplacements) const
{
    return ugFindWrapper(m_displacements, krDisplacements, "displacement",
                         [](const DataResultDisplacement* r) { return r->m_pimpl->krDisplacements(); });
}

// A missing engine model is accepted quietly here. The public lists and their id indexes stay
// valid, but a later updateNqObjects on the emptied model would clear them too.
void DataResultGroupPrivate::releaseEngineResults()
{
    KRDataFEMModel* model = m_femModel.p();
    if (!model) return;
    model->SetNumScalars(0);
    model->SetNumVectors(0);
    model->SetNumTensors(0);
    model->SetNumDisplacements(0);
    model->DeleteAllTransformations();
    model->DeleteAllVisibilityResults();
}

namespace {

// One list of the rebuild: a public result per engine result in the engine
// model's order, the one the source already holds when there is one.
template <class TResult, class TKR, class Count, class At, class Find, class Make, class Bind>
void ugRebuildResults(zvl::Collection<TResult>& list, const char* condition, Count count, At at, Find find, Make make,
                      Bind bind, DataSourcePrivate* source)
{
    // Built aside because find may walk the very list being replaced. The old list also keeps its
    // wrappers alive until the swap, so they can be reused.
    zvl::Collection<TResult> rebuilt;
    const int n = count();
    // A negative count must not reach the cast, where -1 would become a huge size.
    rebuilt.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int k = 0; k < n; ++k)
    {
        TKR* krResult = at(k);
        // A null engine entry is skipped, which moves later ones up: if slot 1 of 3 is null,
        // engine slot 2 ends up at public index 1.
        if (!QLNUG_CHECK_AS(krResult, condition, nullptr)) continue;
        zvl::ref<TResult> result(find(krResult));
        if (result.isNull())
        {
            result = make(krResult);
            // A wrapper is made with an engine result of its own; this replaces it with the
            // model's. A reused wrapper already holds krResult and needs no binding.
            bind(result.p(), krResult);
        }
        // Runs for reused wrappers as well, since their engine result may have gained or lost
        // parts since the last rebuild.
        result->m_pimpl->updateNqObjects(source);
        rebuilt.push_back(result);
    }
    list.swap(rebuilt);
}

} // namespace

void DataResultGroupPrivate::updateNqObjects(DataSourcePrivate* source)
{
    KRDataFEMModel* model = m_femModel.p();
    if (!QLNUG_CHECK_AS(model, "m_object", nullptr)) return;

    // The indexes are dropped explicitly because a rebuild can keep a list's length. If ids 5 and
    // 6 became 5 and 7, the sizes would still agree and a lookup of 7 would find nothing.
    m_scalarIds.changed();
    m_vectorIds.changed();
    m_symmetricTensorIds.changed();
    m_displacementIds.changed();
    ugRebuildResults<DataResultScalar, KRDataScalarResult>(
        m_scalars, "krScalar", [model] { return model->GetNumScalars(); }, [model](int k) { return model->GetScalar(k); },
        [this, source](KRDataScalarResult* kr) { return source ? source->findDataResultScalar(kr) : findScalar(kr); },
        [](KRDataScalarResult* kr) {
            // The mapping has to be passed here: binding swaps the engine result, which carries
            // the id, but leaves the wrapper's own m_mapping as constructed.
            return new DataResultScalar(kr->GetID().iID, mappingType(kr->GetResultMapping()));
        },
        [](DataResultScalar* r, KRDataScalarResult* kr) { r->m_pimpl->setKRScalarResult(kr); }, source);

    ugRebuildResults<DataResultVector, KRDataVectorResult>(
        m_vectors, "krVector", [model] { return model->GetNumVectors(); }, [model](int k) { return model->GetVector(k); },
        [this, source](KRDataVectorResult* kr) { return source ? source->findDataResultVector(kr) : findVector(kr); },
        [](KRDataVectorResult* kr) {
            return new DataResultVector(kr->GetID().iID, mappingType(kr->GetResultMapping()));
        },
        [](DataResultVector* r, KRDataVectorResult* kr) { r->m_pimpl->setKRVectorResult(kr); }, source);

    ugRebuildResults<DataResultSymmetricTensor, KRDataTensorResult>(
        m_symmetricTensors, "krTensor", [model] { return model->GetNumTensors(); },
        [model](int k) { return model->GetTensor(k); },
        [this, source](KRDataTensorResult* kr) {
            return source ? source->findDataResultSymmetricTensor(kr) : findSymmetricTensor(kr);
        },
        [](KRDataTensorResult* kr) {
            return new DataResultSymmetricTensor(kr->GetID().iID, mappingType(kr->GetResultMapping()));
        },
        [](DataResultSymmetricTensor* r, KRDataTensorResult* kr) { r->m_pimpl->setKRTensorResult(kr); }, source);

    ugRebuildResults<DataResultDisplacement, KRDataDisplacements>(
        m_displacements, "krDisplacements", [model] { return model->GetNumDisplacements(); },
        [model](int k) { return model->GetDisplacements(k); },
        [this, source](KRDataDisplacements* kr) {
            return source ? source->findDataResultDisplacement(kr) : findDisplacement(kr);
        },
        [](KRDataDisplacements* kr) { return new DataResultDisplacement(kr->GetID()); },
        [](DataResultDisplacement* r, KRDataDisplacements* kr) { r->m_pimpl->setKRDisplacements(kr); }, source);

    // None clears the reference and one is wrapped; more than one fails the check and leaves the
    // current reference as it was.
    if (model->GetNumTransformations() == 0)
    {
        m_transformation = nullptr;
    }
    else if (QLNUG_CHECK(m_femModel->GetNumTransformations() == 1, nullptr))
    {
        KRDataTransformations* krTransformation = model->GetTransformations(0);
        // A wrapper that already holds this engine object is kept, so pointers the host got from
        // transformation() stay current. The source is not asked for one.
        if (QLNUG_CHECK(krTransformation, nullptr) &&
            (m_transformation.isNull() || m_transformation->m_pimpl->krTransformations() != krTransformation))
        {
            m_transformation = new DataResultTransformation;
            m_transformation->m_pimpl->setKRTransformations(krTransformation);
        }
    }

    if (model->GetNumVisibilityResults() == 0)
    {
        m_visibility = nullptr;
    }
    else if (QLNUG_CHECK(m_femModel->GetNumVisibilityResults() == 1, nullptr))
    {
        KRDataVisibilityResult* krVisibilityResult = model->GetVisibilityResult(0);
        if (QLNUG_CHECK(krVisibilityResult, nullptr))
        {
            if (m_visibility.isNull() || m_visibility->m_pimpl->krVisibilityResult() != krVisibilityResult)
            {
                m_visibility = new DataResultVisibility;
                m_visibility->m_pimpl->setKRVisibilityResult(krVisibilityResult);
            }
            // Done on each rebuild that finds a visibility result, also when the wrapper was kept;
            // the transformation has no such step.
            m_visibility->m_pimpl->updateNqObjects(source);
        }
    }
}

} // namespace ug
} // namespace qln
