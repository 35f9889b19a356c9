#include "qlnStr.h"

#include "zvlCharArray.h"
#include "zvlString.h"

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

Str Str::number(int value)
{
    return qlnStrFromFramework(zvl::String(value));
}

Str Str::number(double value, char format, int precision)
{
    return qlnStrFromFramework(zvl::String::number(value, format, precision));
}

std::vector<Str> Str::split(const Str& delimiters) const
{
    std::vector<Str> pieces;
    for (const zvl::String& piece : qlnStrToFramework(m_utf8).split(qlnStrToFramework(delimiters.m_utf8)))
        pieces.push_back(qlnStrFromFramework(piece));
    return pieces;
}

int Str::toInt() const
{
    return qlnStrToFramework(m_utf8).toInt(0);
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
