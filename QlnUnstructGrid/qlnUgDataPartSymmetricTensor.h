#pragma once

// The symmetric tensors of one part, six doubles per item (xx, yy, zz, xy,
// yz, zx), over the engine's per-part tensor result. value() hands out a view
// that reads and writes the item's six doubles in place.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnSymmetricTensor.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataPartSymmetricTensorPrivate;

class DataPartSymmetricTensor : public qln::RefCountedObject
{
public:
    DataPartSymmetricTensor();
    ~DataPartSymmetricTensor() override;

    size_t count() const;
    const qln::SymmetricTensor& value(size_t index) const;
    qln::SymmetricTensor& value(size_t index);
    void setValue(size_t index, const qln::SymmetricTensor& value);
    void setValueUndefined(size_t index);
    void setValues(const std::vector<qln::SymmetricTensor>& values);
    void setValues(const double* values, size_t count);
    void resize(size_t count);
    double* rawValuePointer();
    const double* rawValuePointer() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartSymmetricTensorPrivate> m_pimpl;

private:
    DataPartSymmetricTensor(const DataPartSymmetricTensor&) = delete;
    DataPartSymmetricTensor& operator=(const DataPartSymmetricTensor&) = delete;
};

} // namespace ug
} // namespace qln
