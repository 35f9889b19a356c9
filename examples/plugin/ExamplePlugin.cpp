// A result-calculator plug-in built apart from the kit, against the one
// header the kit installs for plug-ins and nothing else of it:
//
//   c++ -std=c++17 -shared -fPIC -fvisibility=hidden $(pkg-config --cflags qlnmesh) \
//       ExamplePlugin.cpp -o libexampleplugin.so
//
// It registers one calculator, "example.scaled": a scalar result that is
// the first scalar result of the data times a factor (parameter "factor",
// 2 until a host sets another; a negative factor is refused). A host loads
// it with qln::ug::DataSourceInterface::loadResultCalculatorPlugin("<path
// without .so>") before it opens a file; a source of the file then makes
// the result with createResultCalculator("example.scaled", "", ID, ...),
// and its directory lists it under the id string ID as "Scaled <name of
// the first scalar>".

#include "KVCResultCalculatorPlugin.h"

#include <string>

namespace {

const char* const s_pszCalculatorId = "example.scaled";

class ScaledCalculator : public KVCResultCalculator
{
public:
    bool initialize(const KVCHostMetaData& host, const KVCInitOptions& options, KVCCalculatorMetaData* meta,
                    KVCError* /*error*/) override
    {
        for (size_t i = 0; i < host.resultCount(); ++i)
        {
            const KVCResultInfo& input = host.resultInfo(i);
            if (input.type() != KVC_RESULT_SCALAR) continue;
            const std::string requested = options.resultIdString().utf8();
            meta->setOutputResultType(KVC_RESULT_SCALAR);
            meta->setOutputResultName(KVCString::fromUtf8(("Scaled " + std::string(input.name().utf8())).c_str()));
            meta->setOutputResultIdString(KVCString::fromUtf8(requested.empty() ? "SCALED" : requested.c_str()));
            meta->addInputResultIndex(i);
            return true;
        }
        // No scalar to scale: the calculator does not apply to this data.
        return false;
    }

    void getCalculatorParams(KVCCalculatorParams* params) const override
    {
        params->setValue(KVCString::fromUtf8("factor"), m_factor);
    }

    bool setCalculatorParams(const KVCCalculatorParams& params) override
    {
        const KVCString factor = KVCString::fromUtf8("factor");
        if (!params.hasKey(factor)) return true;
        if (params.value(factor) < 0.0) return false;
        m_factor = params.value(factor);
        return true;
    }

    void calculateValue(const double* inputValues, size_t inputValueCount, double* outputValues,
                        size_t outputValueCount) const override
    {
        if (inputValueCount < 1 || outputValueCount < 1) return;
        outputValues[0] = m_factor * inputValues[0];
    }

private:
    double m_factor = 2.0;
};

KVCResultCalculator* CreateCalculator()
{
    return new ScaledCalculator;
}

void DestroyCalculator(KVCResultCalculator* calculator)
{
    delete calculator;
}

void Shutdown() {}

} // namespace

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    if (!services || services->apiVersionMajor != KVC_API_VERSION_MAJOR) return nullptr;
    services->setPluginInfoFunc("name", "example");
    const KVC_RegisterCalculatorParams params{KVC_API_VERSION_MAJOR, KVC_API_VERSION_MINOR, &CreateCalculator,
                                              &DestroyCalculator};
    if (!services->registerCalculatorFunc(s_pszCalculatorId, &params)) return nullptr;
    return &Shutdown;
}
