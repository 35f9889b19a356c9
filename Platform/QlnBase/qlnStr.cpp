#include "qlnStr.h"

#include "zvlCharArray.h"
#include "zvlString.h"

#include <climits>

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
    return qlnStrFromFramework(zvl::String(value));
}

Str Str::number(double value, char format, int precision)
{
    return qlnStrFromFramework(zvl::String::number(value, format, precision));
}

unsigned int Str::toUInt() const
{
    return qlnStrToFramework(m_utf8).toUInt(0u);
}

double Str::toDouble() const
{
    return qlnStrToFramework(m_utf8).toDouble(0.0);
}

float Str::toFloat() const
{
    return qlnStrToFramework(m_utf8).toFloat(0.0f);
}

} // namespace qln
