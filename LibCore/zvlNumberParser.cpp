// The C library's readers with an explicit C locale (strtod_l and its
// relatives), created once: switching the thread locale or imbuing a stream
// per number would cost far more than the conversion itself.
//
// Floats come in bulk from text files (coordinates and results, millions of
// them), mostly as short decimals such as "%g" writes. Those are read by a
// fast path whose result is exactly the C library's: the digits as an
// integer and a power of ten, rounded once by exact float or double
// operations (zvlExactDecimal.h). Every other text (more digits, larger
// exponents, hexadecimal, inf, nan) goes to the C library.
#include "zvlNumberParser.h"

#include "zvlAssert.h"
#include "zvlExactDecimal.h"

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
    return floatFromExactDouble(mantissa, power, result);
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
