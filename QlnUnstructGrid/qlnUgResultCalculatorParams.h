#pragma once

// The named numeric parameters of one result calculator. The values live in
// the engine's own parameter set, which a data source hands to its database
// as it is, so there is no second copy to keep in step.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {

class ResultCalculatorParamsPrivate;

class ResultCalculatorParams
{
public:
    ResultCalculatorParams();
    ~ResultCalculatorParams();

    [[nodiscard]] bool hasKey(const qln::Str& key) const;
    // The largest double (the undefined value) when the name is absent.
    double value(const qln::Str& key) const;
    // Inserts the parameter or replaces its value.
    void setValue(const qln::Str& key, double value);
    // Every name, in ascending name order.
    std::vector<qln::Str> keyArray() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ResultCalculatorParamsPrivate> m_pimpl;

private:
    ResultCalculatorParams(const ResultCalculatorParams&) = delete;
    ResultCalculatorParams& operator=(const ResultCalculatorParams&) = delete;
};

} // namespace ug
} // namespace qln
