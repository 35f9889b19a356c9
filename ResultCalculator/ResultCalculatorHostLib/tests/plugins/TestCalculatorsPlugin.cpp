// A plug-in of test calculators, built from the plug-in interface header
// alone. The build compiles it into several libraries, each naming the ids
// it registers (KVCTEST_SUM, KVCTEST_MAGNITUDE, KVCTEST_PACK,
// KVCTEST_NULLABLE; a calculator without an id is left out), so that every
// test can load a library whose ids no other load took.
//
// - sum: factor * the sum of all packed input values (parameter "factor",
//   default 1, negative refused). Its inputs: the host indices listed in the
//   init string ("0,2"), or the first two scalars. An input above 1e308
//   (undefined) leaves the output unwritten.
// - magnitude: the length of the first vector result.
// - pack: a vector (input value count, sum of (k + 1) * input k, last input
//   value) over the host indices of the init string: shows exactly what the
//   host packed. Without an init string it does not apply.
// - nullable: magnitude, whose create function returns null after an
//   instance was given the parameter "createReturnsNull" other than 0.
// Init string "refuse" makes sum and pack refuse with an error text, "none"
// makes them accept without inputs.

#include "KVCResultCalculatorPlugin.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef KVCTEST_PLUGIN_NAME
#define KVCTEST_PLUGIN_NAME "test-calculators"
#endif

namespace {

const KVC_FrameworkServices* g_services = nullptr;
bool g_createReturnsNull = false;

enum class Kind
{
    Sum,
    Magnitude,
    Pack,
    Nullable
};

// The indices of a comma-separated list; false for a word that is no number.
bool ParseIndices(const std::string& text, std::vector<size_t>* indices)
{
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || !end || *end) return false;
        indices->push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

class TestCalculator : public KVCResultCalculator
{
public:
    explicit TestCalculator(Kind kind) : m_kind(kind) {}

    bool initialize(const KVCHostMetaData& host, const KVCInitOptions& options, KVCCalculatorMetaData* meta,
                    KVCError* error) override
    {
        const std::string init = options.initString().utf8();
        const std::string requestedId = options.resultIdString().utf8();
        std::vector<size_t> inputs;
        if (init == "refuse")
        {
            error->setError(KVCString::fromUtf8("refused by request"));
            return false;
        }
        if (init == "none")
        {
            // Accepted without inputs.
        }
        else if (!init.empty() && m_kind != Kind::Magnitude && m_kind != Kind::Nullable)
        {
            if (!ParseIndices(init, &inputs))
            {
                error->setError(KVCString::fromUtf8(("not an index list: " + init).c_str()));
                return false;
            }
        }
        else if (m_kind == Kind::Sum)
        {
            for (size_t i = 0; i < host.resultCount() && inputs.size() < 2; ++i)
                if (host.resultInfo(i).type() == KVC_RESULT_SCALAR) inputs.push_back(i);
            if (inputs.size() < 2) return false;
        }
        else if (m_kind == Kind::Magnitude || m_kind == Kind::Nullable)
        {
            for (size_t i = 0; i < host.resultCount() && inputs.empty(); ++i)
                if (host.resultInfo(i).type() == KVC_RESULT_VECTOR) inputs.push_back(i);
            if (inputs.empty()) return false;
        }
        else
        {
            return false;
        }

        static const char* const names[] = {"Sum", "Magnitude", "Pack", "Nullable"};
        static const char* const ids[] = {"SUM", "MAGNITUDE", "PACK", "NULLABLE"};
        const int k = static_cast<int>(m_kind);
        meta->setOutputResultType(m_kind == Kind::Pack ? KVC_RESULT_VECTOR : KVC_RESULT_SCALAR);
        meta->setOutputResultName(KVCString::fromUtf8(names[k]));
        meta->setOutputResultIdString(KVCString::fromUtf8(requestedId.empty() ? ids[k] : requestedId.c_str()));
        for (size_t index : inputs) meta->addInputResultIndex(index);
        return true;
    }

    void getCalculatorParams(KVCCalculatorParams* params) const override
    {
        if (m_kind == Kind::Sum) params->setValue(KVCString::fromUtf8("factor"), m_factor);
    }

    bool setCalculatorParams(const KVCCalculatorParams& params) override
    {
        const KVCString createReturnsNull = KVCString::fromUtf8("createReturnsNull");
        if (m_kind == Kind::Nullable && params.hasKey(createReturnsNull))
            g_createReturnsNull = params.value(createReturnsNull) != 0.0;
        const KVCString factor = KVCString::fromUtf8("factor");
        if (m_kind != Kind::Sum || !params.hasKey(factor)) return true;
        if (params.value(factor) < 0.0) return false;
        m_factor = params.value(factor);
        return true;
    }

    void calculateValue(const double* in, size_t inCount, double* out, size_t outCount) const override
    {
        switch (m_kind)
        {
            case Kind::Sum:
            {
                double sum = 0.0;
                for (size_t k = 0; k < inCount; ++k)
                {
                    if (in[k] > 1e308) return;
                    sum += in[k];
                }
                out[0] = m_factor * sum;
                return;
            }
            case Kind::Magnitude:
            case Kind::Nullable:
                out[0] = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
                return;
            case Kind::Pack:
            {
                double weighted = 0.0;
                for (size_t k = 0; k < inCount; ++k) weighted += static_cast<double>(k + 1) * in[k];
                if (outCount < 3) return;
                out[0] = static_cast<double>(inCount);
                out[1] = weighted;
                out[2] = inCount > 0 ? in[inCount - 1] : 0.0;
                return;
            }
        }
    }

private:
    Kind m_kind;
    double m_factor = 1.0;
};

template <Kind kind>
KVCResultCalculator* CreateCalculator()
{
    if (kind == Kind::Nullable)
    {
        // Plug-in information belongs to the entry point only: the host
        // refuses it here.
        g_services->setPluginInfoFunc("created", "yes");
        if (g_createReturnsNull) return nullptr;
    }
    return new TestCalculator(kind);
}

void DestroyCalculator(KVCResultCalculator* calculator)
{
    delete calculator;
}

template <Kind kind>
void Register(const KVC_FrameworkServices* services, const char* id)
{
    const KVC_RegisterCalculatorParams params{KVC_API_VERSION_MAJOR, KVC_API_VERSION_MINOR, &CreateCalculator<kind>,
                                              &DestroyCalculator};
    services->registerCalculatorFunc(id, &params);
}

void Shutdown()
{
    if (g_services) g_services->logFunc(3, "shutdown " KVCTEST_PLUGIN_NAME);
}

} // namespace

KVC_PLUGIN_EXPORT KVC_PluginShutdownFunc initializeResultCalculatorPlugin(const KVC_FrameworkServices* services)
{
    g_services = services;
    services->setPluginInfoFunc("name", KVCTEST_PLUGIN_NAME);
    services->setPluginInfoFunc("author", "first");
    services->setPluginInfoFunc("author", "kit tests");
#ifdef KVCTEST_SUM
    Register<Kind::Sum>(services, KVCTEST_SUM);
#endif
#ifdef KVCTEST_MAGNITUDE
    Register<Kind::Magnitude>(services, KVCTEST_MAGNITUDE);
#endif
#ifdef KVCTEST_PACK
    Register<Kind::Pack>(services, KVCTEST_PACK);
#endif
#ifdef KVCTEST_NULLABLE
    Register<Kind::Nullable>(services, KVCTEST_NULLABLE);
#endif
    return &Shutdown;
}
