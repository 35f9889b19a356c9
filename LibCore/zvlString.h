#pragma once

#include "zvlCharArray.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zvl {

// The framework's text value: one 32-bit wide character per code point, no
// null state, no cached narrow copy. Characters are never validated, so codes
// above U+10FFFF, surrogates and negative codes pass through unchanged.
class String
{
public:
    static const size_t npos;

    String();
    String(const char* str);
    String(const std::string& str);
    String(const wchar_t* str);
    String(const std::wstring& str);
    String(const String& other);
    String(char ch);
    String(int value);
    String(long long value);
    String(unsigned int value);
    String(unsigned long value);
    String(unsigned long long value);
    String(float value);
    String(double value);

    String& operator=(String other);
    void swap(String& other);

    size_t size() const;
    bool isEmpty() const;
    wchar_t& operator[](size_t pos);
    const wchar_t& operator[](size_t pos) const;
    void resize(size_t n);
    // Room for n characters in all, so a long text built by appending is
    // not copied again each time it outgrows its storage.
    void reserve(size_t n);
    const wchar_t* c_str() const;
    std::wstring toStdWString() const;

    bool operator==(const String& rhs) const;
    bool operator!=(const String& rhs) const;
    bool operator==(const wchar_t* rhs) const;
    bool operator<(const String& rhs) const;
    String operator+(const String& rhs) const;
    String& operator+=(const String& rhs);

    String toLower() const;
    String toUpper() const;
    String trimmedLeft() const;
    String trimmedRight() const;
    String trimmed() const;
    String simplified() const;

    size_t find(const String& str, size_t start = 0) const;
    size_t findLast(const String& str, size_t start = npos) const;
    bool startsWith(const String& str) const;
    bool endsWith(const String& str) const;
    String subString(size_t start, size_t length = npos) const;
    void replace(const String& before, const String& after);
    std::vector<String> split(const String& delimiters = String(" ")) const;

    CharArray toAscii() const;
    std::string toStdString() const;
    CharArray toUtf8() const;
    static String fromAscii(const char* str, size_t length = npos);
    static String fromUtf8(const char* utfStr);

    static String number(float value, char format = 'g', int precision = -1);
    static String number(double value, char format = 'g', int precision = -1);
    // The ASCII text of number(value, format, precision), without the
    // string.
    static std::string numberText(double value, char format = 'g', int precision = -1);

    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    long long toInt64(bool* ok = nullptr) const;
    unsigned int toUInt(bool* ok = nullptr) const;
    unsigned long long toUInt64(bool* ok = nullptr) const;

    double toDouble(double defaultValue) const;
    float toFloat(float defaultValue) const;
    // toDouble(ok) and toFloat(ok) of the string fromUtf8 makes of the text,
    // without making it when the text is plain ASCII (a bulk reader's
    // numbers).
    static double utf8ToDouble(const char* utf8, bool* ok = nullptr);
    static float utf8ToFloat(const char* utf8, bool* ok = nullptr);
    int toInt(int defaultValue) const;
    long long toInt64(long long defaultValue) const;
    unsigned int toUInt(unsigned int defaultValue) const;
    unsigned long long toUInt64(unsigned long long defaultValue) const;

    // Replace every placeholder that carries the smallest number ("%1" to
    // "%99", "%0") by the argument, padded to |fieldWidth| with fillChar
    // (on the left for a positive width, on the right for a negative one).
    String arg(const String& a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(char a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(int a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(long long a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(unsigned int a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(unsigned long a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(unsigned long long a, int fieldWidth = 0, const wchar_t& fillChar = L' ') const;
    String arg(float a, int fieldWidth = 0, char format = 'g', int precision = -1, const wchar_t& fillChar = L' ') const;
    String arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1, const wchar_t& fillChar = L' ') const;

private:
    std::wstring m_string;
};

String operator+(const char* a, const String& b);

// Result of the placeholder scan: the smallest placeholder number, how many
// placeholders carry it, and their total length (percent sign and digits).
struct ArgInfo
{
    int minArgNumber = 2147483647;
    int occurrences = 0;
    int totalLength = 0;
};

int digitValue(const wchar_t& ch);
ArgInfo findSmallestArgs(const String& str);
String replaceArgs(const String& str, const ArgInfo& info, int fieldWidth, const String& arg, const wchar_t& fillChar);

} // namespace zvl
