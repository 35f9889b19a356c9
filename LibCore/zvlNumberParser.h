#pragma once

// Reading of floating-point numbers in the C locale, whatever the process or
// thread locale says, so that text written with '.' as the decimal point
// reads the same everywhere. The accepted forms and the results are those of
// strtod in the C locale: leading white space, an optional sign, decimal or
// hexadecimal ("0x") digits with an optional exponent, "inf", "infinity" and
// "nan" in any case. A value beyond the type's range gives plus or minus
// infinity, one below it the nearest denormal or zero; the float forms round
// the text once, to float.
//
// end, when given, gets the position after the number, or the start of the
// text when there is no number (the value is then 0). Made for bulk reading:
// no allocation and no locale switch per call.

namespace zvl {

// Formats numbers with '.' as the decimal point whatever the process
// locale: while it lives, the printf family on this thread runs in the C
// locale. Files written by the kit must read back on any machine.
class CNumericScope
{
public:
    CNumericScope();
    ~CNumericScope();
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    void* m_previous;
};

class NumberParser
{
public:
    static double parseDouble(const char* text, const char** end = nullptr);
    static double parseDouble(const wchar_t* text, const wchar_t** end = nullptr);
    static float parseFloat(const char* text, const char** end = nullptr);
    static float parseFloat(const wchar_t* text, const wchar_t** end = nullptr);
    // One "%f" conversion of a formatted scan, in one pass, when the text is
    // a plain decimal (no white space before it) that reads exactly without
    // the C library: the value goes to *value and the end that the scan
    // takes is returned, a dangling exponent ("1e", "1e+") included. Null,
    // with *value untouched, for any other text (hexadecimal, inf, nan, many
    // digits, large exponents, no number), which the caller reads by the
    // general path.
    static const char* scanShortDecimal(const char* text, float* value);
};

} // namespace zvl
