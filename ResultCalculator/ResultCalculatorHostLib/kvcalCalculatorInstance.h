#pragma once

// The host's owner of one plug-in calculator object: it forwards the calls
// and, when deleted, hands the object back to the plug-in's destroy
// function, so the plug-in frees what it allocated. The plug-in library must
// still be loaded when an instance is deleted.
//
// A call that throws is caught here (kvcalPluginException.h): the instance
// keeps the exception's text and refuses every later call, since a
// calculator that threw may be left in any state. The caller asks failed()
// after a call that gives no answer of its own.

#include "KVCResultCalculatorPlugin.h"

#include <cstddef>
#include <string>

namespace kvcal {

class CalculatorMetaData;
class CalculatorParams;
class HostMetaData;

class CalculatorInstance
{
public:
    // The calculator and the destroy function must be given.
    CalculatorInstance(const std::string& calculatorId, KVCResultCalculator* calculator,
                       KVC_DestroyCalculatorFunc destroyCalculatorFunc);
    ~CalculatorInstance();

    CalculatorInstance(const CalculatorInstance&) = delete;
    CalculatorInstance& operator=(const CalculatorInstance&) = delete;

    std::string calculatorId() const { return m_calculatorId; }

    // Without a calculator (assertions off), or once a call threw, every
    // call answers false or leaves its outputs as they are. An initialize
    // that throws also gives the exception's text as its error.
    bool initialize(const HostMetaData& hostMetaData, const KVCInitOptions& initOptions,
                    CalculatorMetaData* calculatorMetaData, KVCError* error);
    void getCalculatorParams(CalculatorParams* params) const;
    bool setCalculatorParams(const CalculatorParams& params);
    // Called once per value: inline, so the host's loop pays one virtual
    // call into the plug-in and a test of a flag, nothing else (the try
    // block costs nothing until something is thrown).
    void calculateValue(const double* inputValues, size_t inputValueCount, double* outputValues,
                        size_t outputValueCount) const
    {
        if (!m_wrappedCalculator || m_failed)
            return;
        try
        {
            m_wrappedCalculator->calculateValue(inputValues, inputValueCount, outputValues, outputValueCount);
        }
        catch (...)
        {
            noteFailure("calculateValue");
        }
    }

    // Whether a call into the calculator threw, and what: "Calculator 'id'
    // threw an exception in operation: text".
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }

private:
    // Inside a catch block: keeps the text of the exception.
    void noteFailure(const char* operation) const;

    std::string m_calculatorId;
    KVCResultCalculator* m_wrappedCalculator;
    KVC_DestroyCalculatorFunc m_destroyWrappedCalculatorFunc;
    // Set by the const calls too: a failure is no state of the calculation.
    mutable bool m_failed = false;
    mutable std::string m_failure;
};

} // namespace kvcal
