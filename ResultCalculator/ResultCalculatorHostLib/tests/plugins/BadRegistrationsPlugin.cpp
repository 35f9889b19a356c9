// A plug-in whose registrations break the contract one way each, in a known
// order, and which logs and sets information the host must refuse or mend.
// Its one good calculator ("bad.good") lets the load succeed.

#include "KVCResultCalculatorPlugin.h"
#include "RefusingCalculator.h"

namespace {

const KVC_FrameworkServices* g_services = nullptr;

using kvctest::CreateRefusingCalculator;
using kvctest::DestroyRefusingCalculator;

void Shutdown()
{
    g_services->logFunc(3, "shutdown bad-registrations");
}

} // namespace

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    g_services = services;
    const KVC_RegisterCalculatorParams good{4, 0, &CreateRefusingCalculator, &DestroyRefusingCalculator};
    const KVC_RegisterCalculatorParams oldMajor{3, 0, &CreateRefusingCalculator, &DestroyRefusingCalculator};
    const KVC_RegisterCalculatorParams newMinor{4, 7, &CreateRefusingCalculator, &DestroyRefusingCalculator};
    const KVC_RegisterCalculatorParams noCreate{4, 0, nullptr, &DestroyRefusingCalculator};
    const KVC_RegisterCalculatorParams noDestroy{4, 0, &CreateRefusingCalculator, nullptr};

    services->registerCalculatorFunc("bad.good", &good);
    services->registerCalculatorFunc("bad.major3", &oldMajor);
    services->registerCalculatorFunc("bad.good", &good);
    services->registerCalculatorFunc("bad.nocreate", &noCreate);
    services->registerCalculatorFunc("bad.nodestroy", &noDestroy);
    services->registerCalculatorFunc("bad.noparams", nullptr);
    services->registerCalculatorFunc(nullptr, &good);
    services->registerCalculatorFunc("bad.minor7", &newMinor);

    services->setPluginInfoFunc(nullptr, "value");
    services->setPluginInfoFunc("key", nullptr);
    services->logFunc(9, "level nine");
    services->logFunc(2, nullptr);
    return &Shutdown;
}
