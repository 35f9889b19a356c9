/*
 * Forwards calls on the parameters to the engine's parameter set held in the private object, with
 * names converted to the engine's string type on the way in and back to the library's on the way
 * out.
 */
#include "qlnUgResultCalculatorParams_p.h"

#include "qlnConvert.h"

#include <utility>

namespace qln {
namespace ug {

ResultCalculatorParams::ResultCalculatorParams() : m_pimpl(new ResultCalculatorParamsPrivate) {}
ResultCalculatorParams::~ResultCalculatorParams() = default;

bool ResultCalculatorParams::hasKey(const qln::Str& key) const
{
    return m_pimpl->m_params.hasKey(qln::Convert::toZvlString(key));
}

double ResultCalculatorParams::value(const qln::Str& key) const
{
    return m_pimpl->m_params.value(qln::Convert::toZvlString(key));
}

void ResultCalculatorParams::setValue(const qln::Str& key, double value)
{
    m_pimpl->m_params.setValue(qln::Convert::toZvlString(key), value);
}

std::vector<qln::Str> ResultCalculatorParams::keyArray() const
{
    // The engine hands out names and values together, so the values are fetched too and dropped;
    // the names keep the order in which the engine lists them.
    std::vector<std::pair<zvl::String, double>> pairs;
    m_pimpl->m_params.allKeyValuePairs(&pairs);
    std::vector<qln::Str> keys;
    keys.reserve(pairs.size());
    for (const auto& pair : pairs) keys.push_back(qln::Convert::toStr(pair.first));
    return keys;
}

} // namespace ug
} // namespace qln
