#pragma once

// Public string: UTF-8 text in a std::string. Text goes in and out as UTF-8
// or as wide characters; qln::Convert turns it into the framework's string.
// arg() replaces numbered placeholders %1, %2, ... the framework's way.

#include <cstddef>
#include <string>
#include <vector>

namespace qln {

class Str
{
public:
    Str() {}
    Str(const char* utf8) : m_utf8(utf8 ? utf8 : "") {}
    Str(const std::string& utf8) : m_utf8(utf8) {}
    Str(const wchar_t* str);
    Str(const std::wstring& str);

    const std::string& toStdString() const { return m_utf8; }
    const char* toUtf8() const { return m_utf8.c_str(); }
    const char* c_str() const { return m_utf8.c_str(); }
    std::wstring toStdWString() const;
    static Str fromUtf8(const char* utf8) { return Str(utf8); }

    // Size in bytes of the UTF-8 form.
    size_t size() const { return m_utf8.size(); }
    bool isEmpty() const { return m_utf8.empty(); }

    bool operator==(const Str& o) const { return m_utf8 == o.m_utf8; }
    bool operator!=(const Str& o) const { return m_utf8 != o.m_utf8; }
    bool operator<(const Str& o) const { return m_utf8 < o.m_utf8; }
    Str operator+(const Str& o) const { return Str(m_utf8 + o.m_utf8); }
    Str& operator+=(const Str& o) { m_utf8 += o.m_utf8; return *this; }

    // The lowest-numbered placeholder (%1 .. %99) is replaced everywhere it
    // occurs; a string without placeholders is returned unchanged.
    Str arg(const Str& a) const;
    Str arg(int a) const;
    Str arg(long long a) const;
    Str arg(unsigned int a) const;
    Str arg(unsigned long a) const;
    Str arg(unsigned long long a) const;
    Str arg(double a, char format = 'g', int precision = -1) const;

    // Lower case, by the framework string's rule.
    Str toLower() const;
    // The pieces between the separators, empty ones included, so n
    // separators always give n + 1 pieces ("a,,b" gives "a", "", "b"). An
    // empty separator gives the whole text as one piece.
    std::vector<Str> split(const Str& separator) const;
    // The decimal integer the text spells (spaces around it allowed); 0 and
    // *ok false when it is not one or lies outside the int range.
    int toInt(bool* ok = nullptr) const;
    // Whether the whole text matches a wildcard pattern: "*" stands for any
    // run of characters (none included), "?" for exactly one character (a
    // whole UTF-8 sequence); every other character stands for itself, case
    // counted. There is no escape: a pattern cannot ask for a literal "*"
    // or "?" alone. An empty pattern matches the empty text only.
    bool matches(const Str& pattern) const;

    static Str number(int value);
    static Str number(unsigned int value);
    static Str number(double value, char format = 'g', int precision = -1);
    // A name for an object while it lives: the address in hexadecimal, so
    // one object always gives the same text and two live objects differ.
    static Str numberFromAddress(const void* address);

    // Number conversions independent of the process locale (a point is the
    // decimal separator); text that is not a number, or a number out of the
    // type's range, gives 0.
    unsigned int toUInt() const;
    double toDouble() const;
    float toFloat() const;

private:
    std::string m_utf8;
};

} // namespace qln
