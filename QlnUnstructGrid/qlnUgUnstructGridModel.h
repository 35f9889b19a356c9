#pragma once

// The grid model: what a data source shows. Here only the state it shows
// now; the rest of the model comes with its own subsystem.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace ug {

class UnstructGridModelPrivate;

class UnstructGridModel : public qln::RefCountedObject
{
public:
    UnstructGridModel();
    ~UnstructGridModel() override;

    // -1 without a frame; the model spec's only state id when it lists
    // one; otherwise its state id at the current frame index.
    int currentStateId() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<UnstructGridModelPrivate> m_pimpl;

private:
    UnstructGridModel(const UnstructGridModel&) = delete;
    UnstructGridModel& operator=(const UnstructGridModel&) = delete;
};

} // namespace ug
} // namespace qln
