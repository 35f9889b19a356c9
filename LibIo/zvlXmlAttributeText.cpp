// Booleans take 1/0 and yes/on/true, no/off/false in any case; integers
// optional white space, a sign and decimal digits (what follows is ignored,
// a value out of range is none); floating-point values the framework's
// C-locale parser, with "Undefined" for the largest finite value.

#include "zvlXmlAttributeText.h"

#include "zvlNumberParser.h"

#include <cfloat>
#include <climits>
#include <cstring>

namespace zvl {

namespace {

bool xmlTextIsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// False when no digit comes or the value leaves the range.
bool xmlTextToInteger(const char* text, long long minValue, long long maxValue, long long* value)
{
    const char* p = text;
    while (xmlTextIsBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    // Accumulate towards the negative end, which holds the larger magnitude.
    long long result = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = *p - '0';
        if (result < (LLONG_MIN + digit) / 10) return false;
        result = result * 10 - digit;
    }
    if (!negative)
    {
        if (result == LLONG_MIN) return false;
        result = -result;
    }
    if (result < minValue || result > maxValue) return false;
    *value = result;
    return true;
}

// The value of a floating-point text, or defaultValue; largest for
// "Undefined".
double xmlTextToReal(const char* text, double defaultValue, double largest, bool* found)
{
    if (found) *found = false;
    if (!text || !*text) return defaultValue;
    if (found) *found = true;
    if (std::strcmp(text, "Undefined") == 0) return largest;
    const char* end = nullptr;
    const double value = NumberParser::parseDouble(text, &end);
    return end != text ? value : defaultValue;
}

} // namespace

bool XmlAttributeText::toBool(const char* text, bool defaultValue, bool* found)
{
    if (found) *found = false;
    if (!text || !*text) return defaultValue;
    if (found) *found = true;
    if (text[0] == '1') return true;
    if (text[0] == '0') return false;
    const String lower = String(text).toLower();
    if (lower == L"yes" || lower == L"on" || lower == L"true") return true;
    if (lower == L"no" || lower == L"off" || lower == L"false") return false;
    return defaultValue;
}

String XmlAttributeText::toString(const char* text, const String& defaultValue, bool* found)
{
    if (found) *found = text != nullptr;
    return text ? String::fromUtf8(text) : defaultValue;
}

int XmlAttributeText::toInt(const char* text, int defaultValue, bool* found)
{
    long long value = 0;
    const bool ok = text && xmlTextToInteger(text, INT_MIN, INT_MAX, &value);
    if (found) *found = ok;
    return ok ? static_cast<int>(value) : defaultValue;
}

int64_t XmlAttributeText::toInt64(const char* text, int64_t defaultValue, bool* found)
{
    long long value = 0;
    const bool ok = text && xmlTextToInteger(text, LLONG_MIN, LLONG_MAX, &value);
    if (found) *found = ok;
    return ok ? static_cast<int64_t>(value) : defaultValue;
}

float XmlAttributeText::toFloat(const char* text, float defaultValue, bool* found)
{
    // Narrowed from the double read ("Undefined" stays FLT_MAX).
    return static_cast<float>(xmlTextToReal(text, defaultValue, FLT_MAX, found));
}

double XmlAttributeText::toDouble(const char* text, double defaultValue, bool* found)
{
    return xmlTextToReal(text, defaultValue, DBL_MAX, found);
}

} // namespace zvl
