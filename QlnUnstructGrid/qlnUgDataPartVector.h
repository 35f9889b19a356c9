#pragma once

// The vectors of one part, x, y, z per item, over the engine's per-part
// vector result (with its cached range of vector lengths).

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataPartVectorPrivate;

class DataPartVector : public qln::RefCountedObject
{
public:
    DataPartVector();
    ~DataPartVector() override;

    size_t count() const;
    qln::Vec3d value(size_t index) const;
    void setValue(size_t index, const qln::Vec3d& value);
    void setValueUndefined(size_t index);
    void setValues(const std::vector<qln::Vec3d>& values);
    void setValues(const double* values, size_t count);
    void setValuesFloat(const float* values, size_t count);
    // 0 deletes the array (the raw pointers become null); new vectors are
    // undefined.
    void resize(size_t count);
    double* rawValuePointer();
    const double* rawValuePointer() const;
    [[nodiscard]] bool magnitudeRange(double* min, double* max) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartVectorPrivate> m_pimpl;

private:
    DataPartVector(const DataPartVector&) = delete;
    DataPartVector& operator=(const DataPartVector&) = delete;
};

} // namespace ug
} // namespace qln
