// Parts are numbered over the shown state's geometries; the numbering is
// computed anew on every call from the geometries' part counts, so count()
// and get() walk geometries, not parts, and only indexOf() and the name
// search visit every part. A state may hold fewer geometries or parts than
// the directory lists: positions are checked against the state before a
// part is taken.

#include "qlnAppParts.h"

#include "Models/qlnAppParts_p.h"
#include "qlnAppModels.h"

#include "qlnPtrRef.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataState.h"
#include "qlnUgUnstructGridModel.h"

namespace qln {
namespace app {

namespace {

// The state's geometry at an index, asserted ("geo") to exist.
const qln::ug::DataGeometry* appPartsGeometry(const qln::ug::DataState* state, size_t g)
{
    const qln::ug::DataGeometry* geometry = state->geometry(g);
    // The check only reports; the null is returned all the same, so callers have to test the
    // result and skip it.
    QLNUG_CHECK_AS(geometry, "geo", nullptr);
    return geometry;
}

// The number of parts of the state, over its geometries.
size_t appPartsCountOf(const qln::ug::DataState* state)
{
    size_t total = 0;
    // A missing geometry adds nothing to the total. appPartsAt and indexOf skip it too, and the
    // three must agree or numbers and parts would drift apart.
    for (size_t g = 0; g < state->geometryCount(); ++g)
        if (const qln::ug::DataGeometry* geometry = appPartsGeometry(state, g)) total += geometry->partCount();
    return total;
}

// The part at a number of the state; null past the last.
qln::ug::DataPart* appPartsAt(qln::ug::DataState* state, size_t index)
{
    // Holds the number of the current geometry's first part. With geometries of 3 and 2 parts,
    // index 3 is not below 3, so first becomes 3; then 3 is below 5, and part 3 - 3 = 0 of the
    // second geometry is returned.
    size_t first = 0;
    for (size_t g = 0; g < state->geometryCount(); ++g)
    {
        const qln::ug::DataGeometry* geometry = appPartsGeometry(state, g);
        if (!geometry) continue;
        // Fetched again through the non-const state, since the function hands out a part that
        // callers may modify.
        if (index < first + geometry->partCount()) return state->geometry(g)->part(index - first);
        first += geometry->partCount();
    }
    return nullptr;
}

} // namespace

qln::ug::DataState* PartsPrivate::currentState() const
{
    Models* models = Models::instance();
    if (!QLNUG_CHECK_AS(models, "models", nullptr)) return nullptr;
    qln::ug::UnstructGridModel* model = models->current();
    qln::ug::DataSource* source = model ? model->dataSource() : nullptr;
    // The model is passed along because several models may share one source, each showing a state
    // of its own. The state is looked up afresh on every call, so all part numbers follow a change
    // of the current model or state.
    return source ? source->currentState(model) : nullptr;
}

qln::ug::DataSourceDirectory* PartsPrivate::currentDirectory() const
{
    qln::ug::UnstructGridModel* model = Models::instance()->current();
    qln::ug::DataSource* source = model ? model->dataSource() : nullptr;
    // Null when no model is current or the model has no source; callers test for it.
    return source ? source->directory() : nullptr;
}

Parts* Parts::instance()
{
    static qln::PtrRef<Parts> s_instance;
    if (s_instance.isNull()) s_instance = new Parts;
    return s_instance.p();
}

Parts::Parts() : m_pimpl(new PartsPrivate) {}

Parts::~Parts() = default;

size_t Parts::count() const
{
    const qln::ug::DataState* state = m_pimpl->currentState();
    return state ? appPartsCountOf(state) : 0;
}

qln::ug::DataPart* Parts::get(size_t index) const
{
    qln::ug::DataState* state = m_pimpl->currentState();
    // Without a state the count is 0, so every index fails here and the state is known to be
    // non-null below.
    if (!QLNAPP_CHECK_INDEX(index, state ? appPartsCountOf(state) : 0)) return nullptr;
    return appPartsAt(state, index);
}

qln::ug::DataPart* Parts::get(const qln::Str& pattern) const
{
    if (!QLNUG_CHECK_AS(Models::instance(), "models", nullptr)) return nullptr;
    qln::ug::DataState* state = m_pimpl->currentState();
    const qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    if (!state || !directory) return nullptr;
    qln::ug::DataPart* found = nullptr;
    size_t foundCount = 0;
    // Searches the directory, because names are listed there and not taken from the state's parts.
    // The position (g, j) in the directory is then used as the position in the state.
    for (size_t g = 0; g < directory->geometryCountPerState(); ++g)
    {
        const std::vector<qln::ug::PartInfo> infos = directory->partInfos(g);
        for (size_t j = 0; j < infos.size(); ++j)
        {
            if (!infos[j].name().matches(pattern)) continue;
            // Counted before the state is consulted, so a matching name without a part in this
            // state still makes the pattern ambiguous. One match in geometry 0 and another in
            // geometry 1 give a report and null.
            if (++foundCount >= 2)
            {
                QLNUG_CHECK_AS(false, "foundCount < 2", "Found multiple part names sharing the given pattern.");
                return nullptr;
            }
            // The state may hold fewer geometries or parts than its
            // directory lists: such a name stands for no part here.
            qln::ug::DataGeometry* geometry = g < state->geometryCount() ? state->geometry(g) : nullptr;
            // The loop goes on after a match, since only a full pass shows that the name is
            // unique.
            found = geometry && j < geometry->partCount() ? geometry->part(j) : nullptr;
        }
    }
    return found;
}

size_t Parts::indexOf(const qln::ug::DataPart* part) const
{
    const qln::ug::DataState* state = m_pimpl->currentState();
    if (!state) return qln::UNDEFINED_SIZE_T;
    // Runs on across geometries while p restarts in each, which gives the same numbering as
    // appPartsAt: with 3 and 2 parts, the second part of the second geometry is number 4.
    size_t number = 0;
    for (size_t g = 0; g < state->geometryCount(); ++g)
    {
        const qln::ug::DataGeometry* geometry = appPartsGeometry(state, g);
        if (!geometry) continue;
        for (size_t p = 0; p < geometry->partCount(); ++p, ++number)
            if (geometry->part(p) == part) return number;
    }
    return qln::UNDEFINED_SIZE_T;
}

qln::ug::DataPart* Parts::current() const
{
    qln::ug::DataState* state = m_pimpl->currentState();
    const size_t partCount = state ? appPartsCountOf(state) : 0;
    // A state without parts returns null quietly. Only when there are parts to choose from is a
    // missing choice reported.
    if (partCount == 0 || !m_pimpl->m_currentIndex.checkSet()) return nullptr;
    const size_t index = m_pimpl->m_currentIndex.value();
    // The stored index was checked against the state shown when it was set. If 5 was chosen and
    // the state shown now has 4 parts, this check stops the access.
    if (!QLNAPP_CHECK_INDEX(index, partCount)) return nullptr;
    return appPartsAt(state, index);
}

size_t Parts::currentIndex() const
{
    // The stored value as it is, not compared with the state shown now; current() makes that
    // comparison.
    return m_pimpl->m_currentIndex.value();
}

void Parts::setCurrent(qln::ug::DataPart* part)
{
    const size_t index = indexOf(part);
    if (!QLNAPP_CHECK_FOUND(index, "Part not found : cannot set it as current.")) return;
    setCurrentIndex(index);
}

void Parts::setCurrentIndex(size_t index)
{
    // The range is that of the state shown at this moment. UNDEFINED_SIZE_T is accepted as "none",
    // even when the state has no parts.
    m_pimpl->m_currentIndex.set(index, count(), internal::CurrentIndex::NONE_ALLOWED);
}

qln::ug::PartInfo Parts::info(size_t index) const
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return qln::ug::PartInfo();
    const qln::ug::DataPart* part = get(index);
    if (!QLNUG_CHECK_AS(part, "part", nullptr)) return qln::ug::PartInfo();
    const size_t geometry = geometryIndex(part);
    // The directory is asked by part id, not by position, so a part with a negative id gets the
    // default info.
    if (part->partId() < 0 || geometry == qln::UNDEFINED_SIZE_T) return qln::ug::PartInfo();
    const qln::ug::DataSourceDirectory* directory = m_pimpl->currentDirectory();
    return directory ? directory->findPartInfo(geometry, part->partId()) : qln::ug::PartInfo();
}

qln::ug::PartInfo Parts::info(const qln::ug::DataPart* part) const
{
    // A part that is not in the current state becomes UNDEFINED_SIZE_T and is reported as out of
    // range by the other overload.
    return info(indexOf(part));
}

qln::ug::PartInfo Parts::currentInfo() const
{
    // Keeps an empty state quiet. With parts present but none current, the undefined index goes on
    // to info() and is reported there.
    if (count() == 0) return qln::ug::PartInfo();
    return info(m_pimpl->m_currentIndex.value());
}

size_t Parts::geometryIndex(size_t index) const
{
    const qln::ug::DataPart* part = get(index);
    // A bad index has been reported by get() already; the caller sees UNDEFINED_SIZE_T.
    return part ? geometryIndex(part) : qln::UNDEFINED_SIZE_T;
}

size_t Parts::geometryIndex(const qln::ug::DataPart* part) const
{
    const qln::ug::DataState* state = m_pimpl->currentState();
    if (!state) return qln::UNDEFINED_SIZE_T;
    for (size_t g = 0; g < state->geometryCount(); ++g)
    {
        // Takes the geometry directly, so a missing one is passed over without a report. The
        // result counts missing geometries too, being the position in the state that info() passes
        // to the directory.
        const qln::ug::DataGeometry* geometry = state->geometry(g);
        if (!geometry) continue;
        for (size_t p = 0; p < geometry->partCount(); ++p)
            if (geometry->part(p) == part) return g;
    }
    return qln::UNDEFINED_SIZE_T;
}

} // namespace app
} // namespace qln
