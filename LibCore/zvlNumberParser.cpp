// The C library's readers with an explicit C locale (strtod_l and its
// relatives), created once: switching the thread locale or imbuing a stream
// per number would cost far more than the conversion itself.
#include "zvlNumberParser.h"

#include "zvlAssert.h"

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
    return parse<char, double>(text, end, strtod_l, strtod);
}

double NumberParser::parseDouble(const wchar_t* text, const wchar_t** end)
{
    return parse<wchar_t, double>(text, end, wcstod_l, wcstod);
}

float NumberParser::parseFloat(const char* text, const char** end)
{
    return parse<char, float>(text, end, strtof_l, strtof);
}

float NumberParser::parseFloat(const wchar_t* text, const wchar_t** end)
{
    return parse<wchar_t, float>(text, end, wcstof_l, wcstof);
}

} // namespace zvl
