#pragma once

// A per-item formula of a custom result: told how many doubles each argument
// supplies per item and how many it writes, it computes one item at a time.
// The generator sets both dimensions before the first item of a generation.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class CustomResultFunctionPrivate;

class CustomResultFunction : public qln::RefCountedObject
{
public:
    CustomResultFunction();
    ~CustomResultFunction() override;

    // Computes one item: pointer j reads inputDimension(j) doubles of
    // argument j, the output pointer takes outputDimension() doubles. The
    // base writes nothing and answers false.
    [[nodiscard]] virtual bool computeItem(const std::vector<const double*>& inputs, double* output);

    void setInputDimensions(const std::vector<size_t>& inputDimensions);
    void setOutputDimension(size_t outputDimension);
    size_t inputCount() const;
    // 0 past the last argument (after the failed check).
    size_t inputDimension(size_t argumentIndex) const;
    // The largest size_t until set.
    size_t outputDimension() const;

private:
    CustomResultFunction(const CustomResultFunction&) = delete;
    CustomResultFunction& operator=(const CustomResultFunction&) = delete;

    qln::internal::PimplPointerHolder<CustomResultFunctionPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
