#pragma once

// The parts of the state that the current model shows, numbered across its
// geometries (geometry after geometry, parts in order), with a current part
// index. Nothing is copied: every call reads the current model afresh. The
// current index is a plain number, reset only when a model is added to
// Models; the host sets it again when the shown state changes.

#include "qlnUgPartInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class DataPart;
}

namespace app {

class PartsPrivate;

class Parts : public qln::RefCountedObject
{
public:
    static Parts* instance();
    ~Parts() override;

    // 0 without a shown, loaded state.
    size_t count() const;
    qln::ug::DataPart* get(size_t index) const;
    // The one part whose name matches the wildcard pattern; null when none
    // does, and after the failed check when two do.
    qln::ug::DataPart* get(const qln::Str& pattern) const;
    size_t indexOf(const qln::ug::DataPart* part) const;

    qln::ug::DataPart* current() const;
    size_t currentIndex() const;
    void setCurrent(qln::ug::DataPart* part);
    // UNDEFINED_SIZE_T chooses no current part.
    void setCurrentIndex(size_t index);

    qln::ug::PartInfo info(size_t index) const;
    qln::ug::PartInfo info(const qln::ug::DataPart* part) const;
    qln::ug::PartInfo currentInfo() const;

    size_t geometryIndex(size_t index) const;
    size_t geometryIndex(const qln::ug::DataPart* part) const;

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<PartsPrivate> m_pimpl;

private:
    Parts();
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
};

} // namespace app
} // namespace qln
