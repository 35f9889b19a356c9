#pragma once

// The host's owner of one plug-in calculator object: it forwards the calls
// and, when deleted, hands the object back to the plug-in's destroy
// function, so the plug-in frees what it allocated. The plug-in library must
// still be loaded when an instance is deleted.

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

    // Without a calculator (assertions off) every call answers false or
    // leaves its outputs as they are.
    bool initialize(const HostMetaData& hostMetaData, const KVCInitOptions& initOptions,
                    CalculatorMetaData* calculatorMetaData, KVCError* error);
    void getCalculatorParams(CalculatorParams* params) const;
    bool setCalculatorParams(const CalculatorParams& params);
    // Called once per value: inline, so the host's loop pays one virtual
    // call into the plug-in and nothing else.
    void calculateValue(const double* inputValues, size_t inputValueCount, double* outputValues,
                        size_t outputValueCount) const
    {
        if (m_wrappedCalculator)
            m_wrappedCalculator->calculateValue(inputValues, inputValueCount, outputValues, outputValueCount);
    }

private:
    std::string m_calculatorId;
    KVCResultCalculator* m_wrappedCalculator;
    KVC_DestroyCalculatorFunc m_destroyWrappedCalculatorFunc;
};

} // namespace kvcal
