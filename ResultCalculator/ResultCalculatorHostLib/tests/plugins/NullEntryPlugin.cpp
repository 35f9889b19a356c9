// A plug-in that registers a calculator and then reports failure: the host
// must not keep the calculator once it closes the library.

#include "KVCResultCalculatorPlugin.h"

namespace {

class NeverCalculator : public KVCResultCalculator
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

KVCResultCalculator* Create()
{
    return new NeverCalculator;
}

void Destroy(KVCResultCalculator* calculator)
{
    delete calculator;
}

} // namespace

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    const KVC_RegisterCalculatorParams params{4, 0, &Create, &Destroy};
    services->registerCalculatorFunc("nullentry.calc", &params);
    services->setPluginInfoFunc("name", "null-entry");
    return nullptr;
}
