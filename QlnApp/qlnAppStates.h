#pragma once

// The states of the current model's data source, in the directory's order.
// The current state is the one the current model shows; choosing another
// makes it the model spec's only state and updates the model at
// once.

#include "qlnUgStateInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class DataState;
}

namespace app {

class StatesPrivate;

class States : public qln::RefCountedObject
{
public:
    static States* instance();
    ~States() override;

    size_t count() const;
    // The loaded state the current model shows; null when none is.
    qln::ug::DataState* current();
    qln::ug::StateInfo currentInfo() const;
    size_t currentIndex() const;
    void setCurrentIndex(size_t index);
    void setCurrentInfo(qln::ug::StateInfo info);
    // By state id alone.
    size_t indexOf(qln::ug::StateInfo info) const;
    qln::ug::StateInfo info(size_t index) const;
    // The one state whose name matches the wildcard pattern; a default
    // info when none does, and after the failed check when two do.
    qln::ug::StateInfo info(const qln::Str& pattern) const;

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<StatesPrivate> m_pimpl;

private:
    States();
    States(const States&) = delete;
    States& operator=(const States&) = delete;
};

} // namespace app
} // namespace qln
