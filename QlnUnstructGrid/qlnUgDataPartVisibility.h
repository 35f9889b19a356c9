#pragma once

// One visibility byte per element of a part (1 visible), over the engine's
// per-part visibility result.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataPartVisibilityPrivate;

class DataPartVisibility : public qln::RefCountedObject
{
public:
    DataPartVisibility();
    ~DataPartVisibility() override;

    size_t count() const;
    // True when the element's byte is exactly 1.
    [[nodiscard]] bool value(size_t index) const;
    void setValue(size_t index, bool visible);
    void setValues(const std::vector<bool>& values);
    void setValues(const bool* values, size_t elementCount);
    // New bytes are 0 (not visible) until set.
    void resize(size_t count);
    unsigned char* rawValuePointer();
    const unsigned char* rawValuePointer() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartVisibilityPrivate> m_pimpl;

private:
    DataPartVisibility(const DataPartVisibility&) = delete;
    DataPartVisibility& operator=(const DataPartVisibility&) = delete;
};

} // namespace ug
} // namespace qln
