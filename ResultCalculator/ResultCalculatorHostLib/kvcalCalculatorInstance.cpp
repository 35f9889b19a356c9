#include "kvcalCalculatorInstance.h"

#include "kvcalCalculatorMetaData.h"
#include "kvcalCalculatorParams.h"
#include "kvcalHostMetaData.h"

#include <cassert>

namespace kvcal {

CalculatorInstance::CalculatorInstance(const std::string& calculatorId, KVCResultCalculator* calculator,
                                       KVC_DestroyCalculatorFunc destroyCalculatorFunc)
    : m_calculatorId(calculatorId), m_wrappedCalculator(calculator), m_destroyWrappedCalculatorFunc(destroyCalculatorFunc)
{
    assert((m_wrappedCalculator));
    assert((m_destroyWrappedCalculatorFunc));
}

CalculatorInstance::~CalculatorInstance()
{
    assert((m_wrappedCalculator));
    assert((m_destroyWrappedCalculatorFunc));
    if (m_wrappedCalculator && m_destroyWrappedCalculatorFunc) m_destroyWrappedCalculatorFunc(m_wrappedCalculator);
    m_wrappedCalculator = nullptr;
}

bool CalculatorInstance::initialize(const HostMetaData& hostMetaData, const KVCInitOptions& initOptions,
                                    CalculatorMetaData* calculatorMetaData, KVCError* error)
{
    if (!m_wrappedCalculator) return false;
    return m_wrappedCalculator->initialize(hostMetaData, initOptions, calculatorMetaData, error);
}

void CalculatorInstance::getCalculatorParams(CalculatorParams* params) const
{
    if (m_wrappedCalculator) m_wrappedCalculator->getCalculatorParams(params);
}

bool CalculatorInstance::setCalculatorParams(const CalculatorParams& params)
{
    if (!m_wrappedCalculator) return false;
    return m_wrappedCalculator->setCalculatorParams(params);
}

} // namespace kvcal
