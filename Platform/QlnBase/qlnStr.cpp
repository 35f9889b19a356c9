#include "qlnStr.h"

#include "zvlCharArray.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace qln {

namespace {

// Placeholder replacement and number formatting are the framework string's,
// so public and framework texts format the same way.
zvl::String qlnStrToFramework(const std::string& utf8)
{
    return zvl::String::fromUtf8(utf8.c_str());
}

std::string qlnStrUtf8Of(const zvl::String& s)
{
    const zvl::CharArray utf8 = s.toUtf8();
    return std::string(utf8.ptr(), utf8.size());
}

Str qlnStrFromFramework(const zvl::String& s)
{
    return Str(qlnStrUtf8Of(s));
}

} // namespace

Str::Str(const wchar_t* str)
{
    if (str)
    {
        m_utf8 = qlnStrUtf8Of(zvl::String(str));
    }
}

Str::Str(const std::wstring& str)
    : m_utf8(qlnStrUtf8Of(zvl::String(str)))
{
}

std::wstring Str::toStdWString() const
{
    return qlnStrToFramework(m_utf8).toStdWString();
}

Str Str::arg(const Str& a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(qlnStrToFramework(a.m_utf8))); }
Str Str::arg(int a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a)); }
Str Str::arg(long long a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a)); }
Str Str::arg(unsigned int a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a)); }
Str Str::arg(unsigned long a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a)); }
Str Str::arg(unsigned long long a) const { return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a)); }

Str Str::arg(double a, char format, int precision) const
{
    return qlnStrFromFramework(qlnStrToFramework(m_utf8).arg(a, 0, format, precision));
}

namespace {

// The length of the UTF-8 sequence that starts at this byte (a stray
// continuation byte counts as one character of its own).
size_t qlnStrSequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

} // namespace

// Greedy matching with one backtrack point: the last "*" seen takes one more
// character whenever the rest fails. Every "*" after it supersedes it, so
// the walk is linear in the text times the pattern at worst, without
// recursion or allocation.
bool Str::matches(const Str& pattern) const
{
    const std::string& text = m_utf8;
    const std::string& pat = pattern.m_utf8;
    size_t t = 0, p = 0;
    size_t starPattern = std::string::npos, starText = 0;
    while (t < text.size())
    {
        if (p < pat.size() && pat[p] == '*')
        {
            starPattern = ++p;
            starText = t;
            continue;
        }
        if (p < pat.size())
        {
            const size_t textLength = std::min(qlnStrSequenceLength(static_cast<unsigned char>(text[t])), text.size() - t);
            if (pat[p] == '?')
            {
                t += textLength;
                ++p;
                continue;
            }
            const size_t patLength = std::min(qlnStrSequenceLength(static_cast<unsigned char>(pat[p])), pat.size() - p);
            if (patLength == textLength && pat.compare(p, patLength, text, t, textLength) == 0)
            {
                t += textLength;
                p += patLength;
                continue;
            }
        }
        if (starPattern == std::string::npos) return false;
        // Let the last "*" swallow one more character and retry after it.
        starText += std::min(qlnStrSequenceLength(static_cast<unsigned char>(text[starText])), text.size() - starText);
        t = starText;
        p = starPattern;
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

Str Str::toLower() const
{
    return qlnStrFromFramework(qlnStrToFramework(m_utf8).toLower());
}

std::vector<Str> Str::split(const Str& separator) const
{
    std::vector<Str> pieces;
    if (separator.m_utf8.empty())
    {
        pieces.push_back(*this);
        return pieces;
    }
    size_t start = 0;
    for (;;)
    {
        const size_t found = m_utf8.find(separator.m_utf8, start);
        if (found == std::string::npos) break;
        pieces.push_back(Str(m_utf8.substr(start, found - start)));
        start = found + separator.m_utf8.size();
    }
    pieces.push_back(Str(m_utf8.substr(start)));
    return pieces;
}

int Str::toInt(bool* ok) const
{
    // Read here rather than by the framework string, which stops at the
    // first character that is no digit and calls "12x" a number.
    const std::string& s = m_utf8;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t end = n;
    while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    bool negative = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long magnitude = 0;
    bool valid = i < end;
    for (; valid && i < end; ++i)
    {
        if (s[i] < '0' || s[i] > '9' || magnitude > 2147483648LL) valid = false;
        else magnitude = magnitude * 10 + (s[i] - '0');
    }
    const long long value = negative ? -magnitude : magnitude;
    valid = valid && value >= INT_MIN && value <= INT_MAX;
    if (ok) *ok = valid;
    return valid ? static_cast<int>(value) : 0;
}

Str Str::number(int value)
{
    return Str(std::to_string(value));
}

Str Str::number(unsigned int value)
{
    return Str(std::to_string(value));
}

Str Str::numberFromAddress(const void* address)
{
    static const char kQlnStrHexDigits[] = "0123456789abcdef";
    std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(address);
    char text[2 + 2 * sizeof(bits) + 1];
    char* end = text + sizeof(text) - 1;
    *end = '\0';
    char* begin = end;
    do
    {
        *--begin = kQlnStrHexDigits[bits & 0xf];
        bits >>= 4;
    } while (bits != 0);
    *--begin = 'x';
    *--begin = '0';
    return Str(begin);
}

Str Str::number(double value, char format, int precision)
{
    return Str(zvl::String::numberText(value, format, precision));
}

unsigned int Str::toUInt() const
{
    return qlnStrToFramework(m_utf8).toUInt(0u);
}

double Str::toDouble() const
{
    return zvl::String::utf8ToDouble(m_utf8.c_str());
}

float Str::toFloat() const
{
    return zvl::String::utf8ToFloat(m_utf8.c_str());
}

} // namespace qln
