#pragma once

// The scalar values of one part, one double per item (what an item is, the
// owning result's mapping says). A front over the engine's per-part scalar
// result: the values are the engine's values, with its cached range.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataPartScalarPrivate;

class DataPartScalar : public qln::RefCountedObject
{
public:
    DataPartScalar();
    ~DataPartScalar() override;

    size_t count() const;
    double value(size_t index) const;
    void setValue(size_t index, double value);
    void setValues(const std::vector<double>& values);
    void setValues(const double* values, size_t count);
    // Floats are widened unchanged (float undefined markers stay as they are).
    void setValuesFloat(const float* values, size_t count);
    // New values are undefined (DBL_MAX).
    void resize(size_t count);
    // The engine's contiguous values; call updateMinMax() after writing.
    double* rawValuePointer();
    const double* rawValuePointer() const;
    void updateMinMax();
    // False (outputs untouched) when no value is defined.
    [[nodiscard]] bool valueRange(double* min, double* max) const;
    [[nodiscard]] bool hasNodeAverageValues() const;
    double nodeAverageValue(size_t nodeIndex) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataPartScalarPrivate> m_pimpl;

private:
    DataPartScalar(const DataPartScalar&) = delete;
    DataPartScalar& operator=(const DataPartScalar&) = delete;
};

} // namespace ug
} // namespace qln
