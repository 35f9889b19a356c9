// A plug-in that registers a calculator and then reports failure: the host
// must not keep the calculator once it closes the library.

#include "KVCResultCalculatorPlugin.h"
#include "RefusingCalculator.h"

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    const KVC_RegisterCalculatorParams params{4, 0, &kvctest::CreateRefusingCalculator, &kvctest::DestroyRefusingCalculator};
    services->registerCalculatorFunc("nullentry.calc", &params);
    services->setPluginInfoFunc("name", "null-entry");
    return nullptr;
}
