// Views own their entries: add appends a view, its info and its selection
// and makes the view current; remove takes the three out together and
// moves the current index by the shared removal rule.

#include "qlnAppViews.h"

#include "qlnPtrRef.h"
#include "Views/qlnAppViews_p.h"

namespace qln {
namespace app {

// Created on the first call and held by the static reference, so the returned pointer is borrowed
// and must not be deleted by callers.
Views* Views::instance()
{
    static qln::PtrRef<Views> s_instance;
    if (s_instance.isNull()) s_instance = new Views;
    return s_instance.p();
}

Views::Views() : m_pimpl(new ViewsPrivate) {}

Views::~Views() = default;

size_t Views::count() const
{
    return m_pimpl->m_views.size();
}

// The list keeps its own reference; the returned pointer is borrowed.
qln::vis::View* Views::get(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return nullptr;
    return m_pimpl->m_views[index].second.p();
}

// Having no view is an ordinary state, so it gives null here without reaching get(), whose index
// check would report a failure.
qln::vis::View* Views::current()
{
    if (count() == 0) return nullptr;
    return get(m_pimpl->m_currentIndex.value());
}

size_t Views::currentIndex() const
{
    return m_pimpl->m_currentIndex.value();
}

// A view that is not in the list leaves the current index as it was.
void Views::setCurrent(qln::vis::View* view)
{
    const size_t index = indexOf(view);
    if (!QLNAPP_CHECK_FOUND(index, "View not found : cannot set it as current.")) return;
    setCurrentIndex(index);
}

void Views::setCurrentIndex(size_t index)
{
    m_pimpl->m_currentIndex.set(index, count(), internal::CurrentIndex::NONE_REFUSED);
}

// Compares object addresses. The index holds only until a removal before it shifts the entries.
size_t Views::indexOf(const qln::vis::View* view) const
{
    return internal::appIndexOfObject(
        m_pimpl->m_views, view,
        [](const std::pair<ViewInfo, qln::PtrRef<qln::vis::View>>& entry) { return entry.second.p(); });
}

// Both lists are extended before the index moves, because setToLast needs the count with the new
// view in it: from two views the count becomes 3 and the current index 2. The caller shares
// ownership through the returned reference.
qln::PtrRef<qln::vis::View> Views::add()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    m_pimpl->m_views.emplace_back(ViewInfo(), view);
    m_pimpl->m_selections.emplace_back(new Selection);
    m_pimpl->m_currentIndex.setToLast(count());
    return view;
}

// True on each path, a refused index included; count() shows whether a view went.
bool Views::remove(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return true;
    internal::appEraseAt(&m_pimpl->m_views, index);
    internal::appEraseAt(&m_pimpl->m_selections, index);
    // Must follow the erasures, as count() has to be the reduced length.
    m_pimpl->m_currentIndex.afterRemoval(count());
    return true;
}

bool Views::remove(qln::vis::View* view)
{
    const size_t index = indexOf(view);
    if (!QLNAPP_CHECK_FOUND(index, "View not found : cannot remove it")) return true;
    return remove(index);
}

bool Views::removeCurrent()
{
    // Without a current view nothing is removed and nothing is looked up by index.
    if (current()) static_cast<void>(remove(currentIndex()));
    return true;
}

ViewInfo Views::currentViewInfo() const
{
    // The empty list is sorted out first, so checkSet is asked only when there are views to choose
    // from.
    if (count() == 0 || !m_pimpl->m_currentIndex.checkSet()) return ViewInfo();
    return viewInfo(m_pimpl->m_currentIndex.value());
}

ViewInfo Views::viewInfo(size_t index) const
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return ViewInfo();
    return m_pimpl->m_views[index].first;
}

// A view that is not listed ends in the index form's check and gives a default record. Records are
// returned by value, so edits to one do not reach the list.
ViewInfo Views::viewInfo(qln::vis::View* view) const
{
    return viewInfo(indexOf(view));
}

Selection* Views::currentViewSelection()
{
    if (count() == 0 || !m_pimpl->m_currentIndex.checkSet()) return nullptr;
    return viewSelection(m_pimpl->m_currentIndex.value());
}

// Borrowed from the list; removing the view drops the list's reference to its selection as well.
Selection* Views::viewSelection(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, count())) return nullptr;
    return m_pimpl->m_selections[index].p();
}

Selection* Views::viewSelection(qln::vis::View* view)
{
    return viewSelection(indexOf(view));
}

} // namespace app
} // namespace qln
