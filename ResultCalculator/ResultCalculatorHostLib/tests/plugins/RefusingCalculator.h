#pragma once

// A calculator that applies to nothing, with the create and destroy
// functions of a plug-in that offers it: for test plug-ins whose point lies
// in their registration, not in their computation.

#include "KVCResultCalculatorPlugin.h"

namespace kvctest {

class RefusingCalculator : public KVCResultCalculator
{
public:
    bool initialize(const KVCHostMetaData&, const KVCInitOptions&, KVCCalculatorMetaData*, KVCError*) override
    {
        return false;
    }
    void getCalculatorParams(KVCCalculatorParams*) const override {}
    bool setCalculatorParams(const KVCCalculatorParams&) override { return true; }
    void calculateValue(const double*, size_t, double*, size_t) const override {}
};

inline KVCResultCalculator* CreateRefusingCalculator()
{
    return new RefusingCalculator;
}

inline void DestroyRefusingCalculator(KVCResultCalculator* calculator)
{
    delete calculator;
}

} // namespace kvctest
