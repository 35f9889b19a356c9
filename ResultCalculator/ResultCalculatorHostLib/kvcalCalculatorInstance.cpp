/*
 * Passes calls on to a plug-in's calculator and stops using it after its first exception. Each
 * forwarding method first tests for a missing calculator or an earlier failure, then calls inside
 * a try block, and on a throw lets noteFailure set the flag that closes the other methods,
 * including the inline calculateValue in the header.
 */
#include "kvcalCalculatorInstance.h"

#include "kvcalCalculatorMetaData.h"
#include "kvcalCalculatorParams.h"
#include "kvcalHostMetaData.h"
#include "kvcalPluginException.h"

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
    try
    {
        // The failure flag is not tested here: a calculator that threw earlier still goes back to
        // its plug-in.
        if (m_wrappedCalculator && m_destroyWrappedCalculatorFunc)
            m_destroyWrappedCalculatorFunc(m_wrappedCalculator);
    }
    catch (...)
    {
        // Nobody is left to tell: the instance is going, and what the
        // plug-in failed to free is its own to lose.
    }
    m_wrappedCalculator = nullptr;
}

void CalculatorInstance::noteFailure(const char* operation) const
{
    // Set before the text is built, so the refusal holds even if building the string throws.
    m_failed = true;
    m_failure =
        "Calculator '" + m_calculatorId + "' threw an exception in " + operation + ": " + currentExceptionText();
}

bool CalculatorInstance::initialize(const HostMetaData& hostMetaData, const KVCInitOptions& initOptions,
                                    CalculatorMetaData* calculatorMetaData, KVCError* error)
{
    if (!m_wrappedCalculator || m_failed)
        return false;
    try
    {
        return m_wrappedCalculator->initialize(hostMetaData, initOptions, calculatorMetaData, error);
    }
    catch (...)
    {
        noteFailure("initialize");
    }
    // Reached only after a throw. The text marks a real error, where false without one means the
    // calculator does not apply.
    if (error)
        error->setError(KVCString::fromUtf8(m_failure.c_str()));
    return false;
}

void CalculatorInstance::getCalculatorParams(CalculatorParams* params) const
{
    if (!m_wrappedCalculator || m_failed)
        return;
    try
    {
        // Values the calculator set before a throw stay in params.
        m_wrappedCalculator->getCalculatorParams(params);
    }
    catch (...)
    {
        noteFailure("getCalculatorParams");
    }
}

bool CalculatorInstance::setCalculatorParams(const CalculatorParams& params)
{
    if (!m_wrappedCalculator || m_failed)
        return false;
    try
    {
        return m_wrappedCalculator->setCalculatorParams(params);
    }
    catch (...)
    {
        noteFailure("setCalculatorParams");
    }
    return false;
}

} // namespace kvcal
