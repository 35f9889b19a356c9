#pragma once

// The views the host asks the layer to create, each with its selection and
// its info record, and a current view, which exists whenever views do. The
// facade connects no model to a view.

#include "qlnAppViewInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
// add() hands out a reference to a view: the caller needs the whole class.
#include "qlnVisView.h"

#include <cstddef>

namespace qln {
namespace app {

class Selection;
class ViewsPrivate;

class Views : public qln::RefCountedObject
{
public:
    static Views* instance();
    ~Views() override;

    size_t count() const;
    qln::vis::View* get(size_t index);
    qln::vis::View* current();
    size_t currentIndex() const;
    void setCurrent(qln::vis::View* view);
    void setCurrentIndex(size_t index);
    size_t indexOf(const qln::vis::View* view) const;

    // A new view with a new selection; it becomes current.
    qln::PtrRef<qln::vis::View> add();
    // The view and its selection leave the lists; true.
    bool remove(size_t index);
    bool remove(qln::vis::View* view);
    bool removeCurrent();

    ViewInfo currentViewInfo() const;
    ViewInfo viewInfo(size_t index) const;
    ViewInfo viewInfo(qln::vis::View* view) const;
    Selection* currentViewSelection();
    Selection* viewSelection(size_t index);
    Selection* viewSelection(qln::vis::View* view);

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<ViewsPrivate> m_pimpl;

private:
    Views();
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;
};

} // namespace app
} // namespace qln
