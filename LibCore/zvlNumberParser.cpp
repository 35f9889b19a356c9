// The C library's readers with an explicit C locale (strtod_l and its
// relatives), created once: switching the thread locale or imbuing a stream
// per number would cost far more than the conversion itself.
//
// Floats come in bulk from text files (coordinates and results, millions of
// them), mostly as short decimals such as "%g" writes. Those are read by a
// fast path whose result is exactly the C library's: when the decimal digits
// form an integer w of at most 2^24 and the power of ten p lies within
// -10..10, both w and 10^|p| are exact floats, so one float multiplication or
// division rounds the exact value once, as strtof does. Doubles take the
// same path with w up to 2^53 and p within -22..22, the exact doubles; a
// float beyond its own limits but within those takes the double, rounded
// once more to float, unless the double lies exactly halfway between two
// floats: only there could the second rounding differ from rounding the
// exact value, since the double lies on the same side of every other
// halfway point as the exact value (halfway points are doubles, and
// rounding keeps order). Every other text (more digits, larger exponents,
// hexadecimal, inf, nan) goes to the C library.
#include "zvlNumberParser.h"

#include "zvlAssert.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <wchar.h>

namespace zvl {

namespace {

// Never freed, so numbers can be read during static destruction too. Null
// only if the C library cannot create the C locale; the process locale's
// readers stand in then.
locale_t cLocale()
{
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

template <typename Char, typename Value, typename InC, typename InProcess>
Value parse(const Char* text, const Char** end, InC inC, InProcess inProcess)
{
    if (end) *end = text;
    ZVL_ASSERT_RETURN(text, Value(0));
    Char* stop = nullptr;
    const locale_t c = cLocale();
    const Value value = c ? inC(text, &stop, c) : inProcess(text, &stop);
    if (end) *end = stop;
    return value;
}

// The integers and powers of ten that are exact in each type.
template <typename Value>
struct ExactDecimals;

template <>
struct ExactDecimals<float>
{
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 24;
    static constexpr int kMaxPower = 10;
    static float power(int p)
    {
        static const float s_powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        return s_powers[p];
    }
};

template <>
struct ExactDecimals<double>
{
    static constexpr uint64_t kMaxMantissa = uint64_t(1) << 53;
    static constexpr int kMaxPower = 22;
    static double power(int p)
    {
        static const double s_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return s_powers[p];
    }
};

// mantissa * 10^power rounded once to the type, when the exact operands
// allow it.
template <typename Value>
bool exactDecimal(uint64_t mantissa, int power, Value* result)
{
    using Exact = ExactDecimals<Value>;
    if (mantissa > Exact::kMaxMantissa || power < -Exact::kMaxPower || power > Exact::kMaxPower) return false;
    *result = static_cast<Value>(mantissa);
    if (power >= 0)
        *result *= Exact::power(power);
    else
        *result /= Exact::power(-power);
    return true;
}

// A float from the double path: within its limits the double is a normal
// number of float range (below 2^53 * 1e22 and above 1e-22).
bool floatFromDouble(uint64_t mantissa, int power, float* result)
{
    double value = 0.0;
    if (!exactDecimal(mantissa, power, &value)) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The 29 fraction bits a float lacks hold exactly one half.
    if ((bits & 0x1FFFFFFFu) == 0x10000000u) return false;
    *result = static_cast<float>(value);
    return true;
}

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// The fast path: true with the value and the end when the text is a plain
// decimal that it reads exactly; false leaves the text to the C library.
// scanEnd, when given, gets the end that a formatted scan takes, which
// includes an exponent without digits ("1e", "1e+").
// The second chance of a type: floats try the double path, doubles have none.
bool widerDecimal(uint64_t mantissa, int power, float* result)
{
    return floatFromDouble(mantissa, power, result);
}

bool widerDecimal(uint64_t, int, double*)
{
    return false;
}

template <typename Char, typename Value>
bool parseShortDecimal(const Char* text, Value* value, const Char** end, const Char** scanEnd = nullptr)
{
    static_assert(FLT_EVAL_METHOD == 0, "float and double operations must round to their type");
    const Char* p = text;
    while (*p == Char(' ') || (*p >= Char('\t') && *p <= Char('\r'))) ++p;
    const bool negative = *p == Char('-');
    if (*p == Char('-') || *p == Char('+')) ++p;
    // "0x" starts a hexadecimal number.
    if (p[0] == Char('0') && (p[1] == Char('x') || p[1] == Char('X'))) return false;

    uint64_t mantissa = 0;
    int significant = 0;
    int power = 0;
    int digits = 0;
    for (; isDigit(*p); ++p, ++digits)
    {
        if (mantissa == 0 && *p == Char('0')) continue;
        if (++significant > 19) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - Char('0'));
    }
    if (*p == Char('.'))
    {
        for (++p; isDigit(*p); ++p, ++digits)
        {
            --power;
            if (mantissa == 0 && *p == Char('0')) continue;
            if (++significant > 19) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - Char('0'));
        }
    }
    if (digits == 0) return false;

    // An exponent counts only with at least one digit ("1e" reads as 1).
    const Char* greedyEnd = p;
    if (*p == Char('e') || *p == Char('E'))
    {
        const Char* q = p + 1;
        const bool negativeExponent = *q == Char('-');
        if (*q == Char('-') || *q == Char('+')) ++q;
        if (isDigit(*q))
        {
            int exponent = 0;
            for (; isDigit(*q); ++q)
            {
                if (exponent < 10000) exponent = exponent * 10 + (*q - Char('0'));
            }
            power += negativeExponent ? -exponent : exponent;
            p = q;
        }
        greedyEnd = q;
    }

    Value result = 0;
    if (mantissa != 0 && !exactDecimal(mantissa, power, &result) && !widerDecimal(mantissa, power, &result))
        return false;
    *value = negative ? -result : result;
    if (end) *end = p;
    if (scanEnd) *scanEnd = greedyEnd;
    return true;
}

} // namespace

CNumericScope::CNumericScope() : m_previous(nullptr)
{
    if (const locale_t c = cLocale()) m_previous = uselocale(c);
}

CNumericScope::~CNumericScope()
{
    if (m_previous) uselocale(static_cast<locale_t>(m_previous));
}

double NumberParser::parseDouble(const char* text, const char** end)
{
    double value = 0.0;
    if (text && parseShortDecimal(text, &value, end)) return value;
    return parse<char, double>(text, end, strtod_l, strtod);
}

double NumberParser::parseDouble(const wchar_t* text, const wchar_t** end)
{
    double value = 0.0;
    if (text && parseShortDecimal(text, &value, end)) return value;
    return parse<wchar_t, double>(text, end, wcstod_l, wcstod);
}

const char* NumberParser::scanShortDecimal(const char* text, float* value)
{
    ZVL_ASSERT_RETURN(text && value, nullptr);
    const char* scanEnd = nullptr;
    if (*text == ' ' || (*text >= '\t' && *text <= '\r')) return nullptr;
    return parseShortDecimal(text, value, static_cast<const char**>(nullptr), &scanEnd) ? scanEnd : nullptr;
}

float NumberParser::parseFloat(const char* text, const char** end)
{
    float value = 0.0f;
    if (text && parseShortDecimal(text, &value, end)) return value;
    return parse<char, float>(text, end, strtof_l, strtof);
}

float NumberParser::parseFloat(const wchar_t* text, const wchar_t** end)
{
    float value = 0.0f;
    if (text && parseShortDecimal(text, &value, end)) return value;
    return parse<wchar_t, float>(text, end, wcstof_l, wcstof);
}

} // namespace zvl
