// A plug-in that throws where the host calls into it. Built twice:
// with KVCTEST_THROW_IN_ENTRY its entry point registers a calculator, sets
// information and then throws (a std::runtime_error, or with
// KVCTEST_THROW_NON_STANDARD an int); without it the entry point succeeds
// and the plug-in's calculators and shutdown function throw:
// - "throw.create": its create function throws;
// - "throw.calc": initialize throws for the init string "throw",
//   setCalculatorParams for the parameter "throw", getCalculatorParams once
//   "throwOnGet" was set, calculateValue for an input above 100, and its
//   destroy function throws;
// - "throw.vector": as "throw.calc" with a vector output, whose
//   calculateValue writes three components and throws for an input above
//   100;
// - the shutdown function throws after it logged "shutdown throwing".

#include "KVCResultCalculatorPlugin.h"

#include <stdexcept>
#include <string>

namespace {

const KVC_FrameworkServices* g_services = nullptr;

class ThrowingCalculator : public KVCResultCalculator
{
public:
    explicit ThrowingCalculator(KVCResultType output) : m_output(output) {}
    bool initialize(const KVCHostMetaData&, const KVCInitOptions& options, KVCCalculatorMetaData* meta,
                    KVCError*) override
    {
        if (std::string(options.initString().utf8()) == "throw")
            throw std::runtime_error("initialize broke");
        meta->setOutputResultType(m_output);
        meta->setOutputResultName(KVCString::fromUtf8(m_output == KVC_RESULT_VECTOR ? "ThrownVector" : "Thrown"));
        meta->setOutputResultIdString(KVCString::fromUtf8("THROWN"));
        meta->addInputResultIndex(0);
        return true;
    }
    void getCalculatorParams(KVCCalculatorParams* params) const override
    {
        if (m_throwOnGet)
            throw std::runtime_error("getCalculatorParams broke");
        params->setValue(KVCString::fromUtf8("throwOnGet"), 0.0);
    }
    bool setCalculatorParams(const KVCCalculatorParams& params) override
    {
        if (params.hasKey(KVCString::fromUtf8("throw")))
            throw std::invalid_argument("setCalculatorParams broke");
        m_throwOnGet =
            params.hasKey(KVCString::fromUtf8("throwOnGet")) && params.value(KVCString::fromUtf8("throwOnGet")) != 0.0;
        return true;
    }
    void calculateValue(const double* inputValues, size_t inputValueCount, double* outputValues,
                        size_t outputValueCount) const override
    {
        if (inputValueCount < 1 || outputValueCount < 1)
            return;
        if (inputValues[0] > 100.0)
            throw std::out_of_range("calculateValue broke at " + std::to_string(inputValues[0]));
        for (size_t i = 0; i < (m_output == KVC_RESULT_VECTOR ? 3u : 1u) && i < outputValueCount; ++i)
            outputValues[i] = (2.0 + double(i)) * inputValues[0];
    }

private:
    KVCResultType m_output;
    bool m_throwOnGet = false;
};

KVCResultCalculator* CreateThrowingCalculator()
{
    return new ThrowingCalculator(KVC_RESULT_SCALAR);
}

#ifndef KVCTEST_THROW_IN_ENTRY
KVCResultCalculator* CreateThrowingVectorCalculator()
{
    return new ThrowingCalculator(KVC_RESULT_VECTOR);
}
#endif

void DestroyAndThrow(KVCResultCalculator* calculator)
{
    delete calculator;
    throw std::runtime_error("destroy broke");
}

#ifndef KVCTEST_THROW_IN_ENTRY
KVCResultCalculator* CreateThrows()
{
    throw std::runtime_error("create broke");
}

void ShutdownAndThrow()
{
    g_services->logFunc(3, "shutdown throwing");
    throw std::runtime_error("shutdown broke");
}
#endif

} // namespace

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    g_services = services;
#ifdef KVCTEST_THROW_IN_ENTRY
    const KVC_RegisterCalculatorParams params{4, 0, &CreateThrowingCalculator, &DestroyAndThrow};
    services->registerCalculatorFunc(KVCTEST_THROW_IN_ENTRY, &params);
    services->setPluginInfoFunc("name", "throwing-entry");
#ifdef KVCTEST_THROW_NON_STANDARD
    throw 42;
#else
    throw std::runtime_error("entry point broke");
#endif
#else
    const KVC_RegisterCalculatorParams create{4, 0, &CreateThrows, &DestroyAndThrow};
    const KVC_RegisterCalculatorParams calc{4, 0, &CreateThrowingCalculator, &DestroyAndThrow};
    const KVC_RegisterCalculatorParams vector{4, 0, &CreateThrowingVectorCalculator, &DestroyAndThrow};
    services->registerCalculatorFunc("throw.create", &create);
    services->registerCalculatorFunc("throw.calc", &calc);
    services->registerCalculatorFunc("throw.vector", &vector);
    services->setPluginInfoFunc("name", "throwing-calls");
    return &ShutdownAndThrow;
#endif
}
