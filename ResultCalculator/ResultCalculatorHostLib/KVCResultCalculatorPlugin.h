#pragma once

// The contract between the kit and a result-calculator plug-in: the only
// header a plug-in compiles against, and it needs nothing but the standard
// library.
//
// A plug-in is a shared library built separately from the kit, so everything
// here is about agreeing on layouts: plain C records with fixed field offsets
// for the entry point, and abstract classes whose virtual slots both sides
// lay out the same way (slot order is part of the contract; never reorder or
// insert). Text crosses as KVCString, an owned zero-terminated UTF-8 buffer
// whose operations are all inline, so each side allocates and frees with the
// same code.
//
// A plug-in exports one C function, "initializeResultCalculatorPlugin",
// which receives the host's services record, registers its calculators
// through it and returns a shutdown function (null on failure). Values the
// host hands to a calculator live only for the duration of one call.

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------
// Text

class KVCString
{
public:
    // Never a null buffer: an empty string holds the terminating zero only.
    KVCString() : m_utf8(new char[1]) { m_utf8[0] = 0; }
    KVCString(const KVCString& other) : m_utf8(copyOf(other.m_utf8)) {}
    KVCString& operator=(const KVCString& other)
    {
        char* copy = copyOf(other.m_utf8);
        delete[] m_utf8;
        m_utf8 = copy;
        return *this;
    }
    ~KVCString()
    {
        delete[] m_utf8;
        m_utf8 = nullptr;
    }

    // A copy of the text; null gives an empty string.
    static KVCString fromUtf8(const char* text)
    {
        KVCString s;
        char* copy = copyOf(text);
        delete[] s.m_utf8;
        s.m_utf8 = copy;
        return s;
    }

    const char* utf8() const { return m_utf8; }
    size_t byteCount() const { return m_utf8 ? std::strlen(m_utf8) : 0; }
    bool operator<(const KVCString& other) const
    {
        return std::strcmp(m_utf8 ? m_utf8 : "", other.m_utf8 ? other.m_utf8 : "") < 0;
    }

private:
    static char* copyOf(const char* text)
    {
        const size_t count = text ? std::strlen(text) : 0;
        char* buffer = new char[count + 1];
        if (count > 0) std::memcpy(buffer, text, count);
        buffer[count] = 0;
        return buffer;
    }

    char* m_utf8;
};

// The kind of a result as calculators see it; no other value is defined.
enum KVCResultType
{
    KVC_RESULT_SCALAR = 0,
    KVC_RESULT_VECTOR = 1
};

// ---------------------------------------------------------------------------
// What the host shows a calculator (implemented by the host)

class KVCResultInfo
{
public:
    virtual ~KVCResultInfo() {}
    virtual KVCResultType type() const = 0;
    virtual const KVCString& name() const = 0;
};

// The results a calculator may take as inputs; an input is named by its
// index in this list.
class KVCHostMetaData
{
public:
    virtual ~KVCHostMetaData() {}
    virtual size_t resultCount() const = 0;
    virtual const KVCResultInfo& resultInfo(size_t index) const = 0;
};

class KVCInitOptions
{
public:
    virtual ~KVCInitOptions() {}
    virtual const KVCString& initString() const = 0;
    virtual const KVCString& resultIdString() const = 0;
};

// Filled by the calculator while it initializes. The interface has no
// virtual destructor: a calculator never owns one.
class KVCCalculatorMetaData
{
public:
    virtual void setOutputResultType(KVCResultType type) = 0;
    virtual void setOutputResultName(const KVCString& name) = 0;
    virtual void setOutputResultIdString(const KVCString& idString) = 0;
    // Inputs in the order their values are packed for calculateValue.
    virtual void addInputResultIndex(size_t index) = 0;

protected:
    ~KVCCalculatorMetaData() {}
};

class KVCCalculatorParams
{
public:
    virtual ~KVCCalculatorParams() {}
    virtual bool hasKey(const KVCString& key) const = 0;
    virtual double value(const KVCString& key) const = 0;
    virtual void setValue(const KVCString& key, double value) = 0;
};

class KVCError
{
public:
    virtual ~KVCError() {}
    virtual void setError(const KVCString& errorText) = 0;
};

// ---------------------------------------------------------------------------
// A calculator (implemented by the plug-in)

class KVCResultCalculator
{
public:
    // The destructor fills the two leading slots; the host destroys a
    // calculator only through the plug-in's destroy function.
    virtual ~KVCResultCalculator() {}

    // Picks the inputs from the host's list and fills the metadata. False
    // without an error text: the calculator does not apply to this data;
    // with a text: a real error.
    virtual bool initialize(const KVCHostMetaData& hostMetaData, const KVCInitOptions& initOptions,
                            KVCCalculatorMetaData* calculatorMetaData, KVCError* error) = 0;
    virtual void getCalculatorParams(KVCCalculatorParams* params) const = 0;
    // False refuses the values.
    virtual bool setCalculatorParams(const KVCCalculatorParams& params) = 0;
    // One output value from one packed input array: per input in metadata
    // order one value (scalar) or three (vector x, y, z); the output holds 1
    // value for a scalar output and 3 for a vector output.
    virtual void calculateValue(const double* inputValues, size_t inputValueCount, double* outputValues,
                                size_t outputValueCount) const = 0;
};

// ---------------------------------------------------------------------------
// The entry point and its records (C level, natural alignment)

constexpr int32_t KVC_API_VERSION_MAJOR = 4;
constexpr int32_t KVC_API_VERSION_MINOR = 0;

// The one symbol a plug-in library exports.
constexpr char KVC_PLUGIN_ENTRY_POINT[] = "initializeResultCalculatorPlugin";

extern "C" {

typedef KVCResultCalculator* (*KVC_CreateCalculatorFunc)();
typedef void (*KVC_DestroyCalculatorFunc)(KVCResultCalculator* calculator);

// Filled by a plug-in for each calculator it registers.
struct KVC_RegisterCalculatorParams
{
    int32_t apiVersionMajor;  // must equal KVC_API_VERSION_MAJOR
    int32_t apiVersionMinor;
    KVC_CreateCalculatorFunc createCalculatorFunc;  // may return null
    KVC_DestroyCalculatorFunc destroyCalculatorFunc;
};

// 1 accepted, 0 refused.
typedef int (*KVC_RegisterCalculatorFunc)(const char* calculatorIdString, const KVC_RegisterCalculatorParams* params);
// Levels 1 error, 2 warning, 3 info, 4 debug.
typedef void (*KVC_LogFunc)(int level, const char* text);
// Only while the entry point runs.
typedef void (*KVC_SetPluginInfoFunc)(const char* key, const char* value);

// Handed to the entry point.
struct KVC_FrameworkServices
{
    int32_t apiVersionMajor;
    int32_t apiVersionMinor;
    KVC_RegisterCalculatorFunc registerCalculatorFunc;
    KVC_LogFunc logFunc;
    KVC_SetPluginInfoFunc setPluginInfoFunc;
};

typedef void (*KVC_PluginShutdownFunc)();
typedef KVC_PluginShutdownFunc (*KVC_InitializePluginFunc)(const KVC_FrameworkServices* services);

} // extern "C"

// Marks a plug-in's entry point for export from a library built with hidden
// visibility.
#define KVC_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// A separately compiled plug-in reads these records at fixed offsets.
static_assert(sizeof(void*) == 8, "the plug-in records are laid out for 64-bit pointers");
static_assert(offsetof(KVC_FrameworkServices, apiVersionMajor) == 0, "KVC_FrameworkServices layout");
static_assert(offsetof(KVC_FrameworkServices, apiVersionMinor) == 4, "KVC_FrameworkServices layout");
static_assert(offsetof(KVC_FrameworkServices, registerCalculatorFunc) == 8, "KVC_FrameworkServices layout");
static_assert(offsetof(KVC_FrameworkServices, logFunc) == 16, "KVC_FrameworkServices layout");
static_assert(offsetof(KVC_FrameworkServices, setPluginInfoFunc) == 24, "KVC_FrameworkServices layout");
static_assert(sizeof(KVC_FrameworkServices) == 32, "KVC_FrameworkServices layout");
static_assert(offsetof(KVC_RegisterCalculatorParams, apiVersionMajor) == 0, "KVC_RegisterCalculatorParams layout");
static_assert(offsetof(KVC_RegisterCalculatorParams, apiVersionMinor) == 4, "KVC_RegisterCalculatorParams layout");
static_assert(offsetof(KVC_RegisterCalculatorParams, createCalculatorFunc) == 8, "KVC_RegisterCalculatorParams layout");
static_assert(offsetof(KVC_RegisterCalculatorParams, destroyCalculatorFunc) == 16,
              "KVC_RegisterCalculatorParams layout");
static_assert(sizeof(KVC_RegisterCalculatorParams) == 24, "KVC_RegisterCalculatorParams layout");
static_assert(sizeof(KVCString) == sizeof(char*), "KVCString is one buffer pointer");
