// The framework string. Narrow conversions append to one buffer byte by byte;
// number formatting goes through std::to_chars (classic-locale text whatever
// the process locale is); integer parsing is a small decimal scanner that
// follows the rules of the standard formatted stream input, and so does
// floating point parsing, which takes the characters as that input does and
// converts them with the framework's C-locale number parser.
#include "zvlString.h"

#include "zvlAssert.h"
#include "zvlNumberParser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <locale>

namespace zvl {

// The same value as std::wstring::npos, so find and findLast can hand on the library's result
// without translating it.
const size_t String::npos = static_cast<size_t>(-1);

namespace {

// Handed out by operator[] after a failed index check under the continue
// action, so a bad position never reaches memory outside the string.
wchar_t s_outOfRangeChar = 0;

// A fixed set: the space and the codes 9 to 13. Trimming and number parsing therefore do not vary
// with the process locale, and a no-break space is not trimmed.
bool isTrimSpace(wchar_t c)
{
    return c == 32 || (c >= 9 && c <= 13);
}

// Widens every byte as a signed 8-bit value (0x80..0xFF become -128..-1).
std::wstring widenBytes(const char* str, size_t len)
{
    std::wstring result(len, L'\0');
    for (size_t i = 0; i < len; ++i)
    {
        result[i] = static_cast<wchar_t>(static_cast<signed char>(str[i]));
    }
    return result;
}

// Writes the digits from the end of the buffer backwards. The largest 64-bit value has 20 digits,
// so with a sign at most 21 of the 24 places are used.
std::wstring unsignedText(unsigned long long value, bool negative)
{
    wchar_t buf[24];
    wchar_t* end = buf + 24;
    wchar_t* p = end;
    // The body runs before the test so that 0 still gives one digit.
    do
    {
        *--p = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) *--p = L'-';
    return std::wstring(p, end);
}

std::wstring signedText(long long value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest value valid: -9223372036854775808 has no
    // positive long long counterpart, but its magnitude fits the unsigned type.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    return unsignedText(magnitude, negative);
}

// Decimal integer input as the standard stream extracts a long long in the
// classic locale: leading white space, an optional sign, then at least one
// digit; the first other character ends the number. Out of range fails.
bool parseInt64(const std::wstring& s, long long* value)
{
    *value = 0;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && isTrimSpace(s[i])) ++i;

    bool negative = false;
    if (i < n && (s[i] == L'+' || s[i] == L'-'))
    {
        negative = s[i] == L'-';
        ++i;
    }

    // The negative range reaches one further than the positive one, so "-9223372036854775808"
    // parses while the same digits without the sign fail.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    unsigned long long magnitude = 0;
    bool anyDigit = false;
    bool overflow = false;
    for (; i < n && s[i] >= L'0' && s[i] <= L'9'; ++i)
    {
        anyDigit = true;
        const unsigned digit = static_cast<unsigned>(s[i] - L'0');
        // Tests before multiplying, so magnitude never passes the limit. At magnitude
        // 922337203685477580 with next digit 8, the positive limit gives (limit - 8) / 10 =
        // 922337203685477579, which is smaller, so the number overflows. The negative limit gives
        // 922337203685477580 and the digit is accepted.
        if (overflow || magnitude > (limit - digit) / 10)
        {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!anyDigit || overflow) return false;

    *value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    return true;
}

void parseInC(const wchar_t* text, const wchar_t** end, double* value)
{
    *value = NumberParser::parseDouble(text, end);
}

void parseInC(const wchar_t* text, const wchar_t** end, float* value)
{
    *value = NumberParser::parseFloat(text, end);
}

void parseInC(const char* text, const char** end, double* value)
{
    *value = NumberParser::parseDouble(text, end);
}

void parseInC(const char* text, const char** end, float* value)
{
    *value = NumberParser::parseFloat(text, end);
}

// Floating-point input as the standard stream extracts it in the classic
// locale: leading white space, then the characters that can go on a decimal
// number (a sign, digits with one point, after a digit an exponent with its
// sign) are taken, and all of them must convert. No hexadecimal, infinity or
// NaN text; out of range fails.
// The text is the n characters at s, read up to a zero one.
template <typename T, typename C>
bool parseFloating(const C* s, size_t n, T* value)
{
    *value = 0;
    size_t i = 0;
    while (i < n && isTrimSpace(s[i])) ++i;
    // The sign belongs to the text that is converted, so the start is noted after the white space
    // and before the sign.
    const size_t start = i;
    if (i < n && (s[i] == C('+') || s[i] == C('-'))) ++i;

    bool mantissaDigit = false;
    bool point = false;
    bool exponent = false;
    bool exponentDigit = false;
    // Finds how far the stream input would read, without converting anything. In " -12.5e3kg" the
    // scan starts at index 1 and stops at the 'k' at index 8, and the characters between convert
    // to -12500. A second point, a point after the exponent letter or an exponent letter before
    // any digit also ends the scan.
    for (; i < n; ++i)
    {
        const C c = s[i];
        if (c >= C('0') && c <= C('9'))
        {
            (exponent ? exponentDigit : mantissaDigit) = true;
        }
        else if (c == C('.') && !point && !exponent)
        {
            point = true;
        }
        else if ((c == C('e') || c == C('E')) && mantissaDigit && !exponent)
        {
            exponent = true;
            // A sign is allowed only directly after the exponent letter, so it is taken together
            // with the letter. Anywhere later a sign ends the number, as in "1e5-2", which reads
            // as 1e5.
            if (i + 1 < n && (s[i + 1] == C('+') || s[i + 1] == C('-'))) ++i;
        }
        else
        {
            break;
        }
    }
    // The number parser would read "1e" as 1 and leave the letter. The stream has already taken
    // the letter by then and fails, so this case is refused before the conversion.
    if (!mantissaDigit || (exponent && !exponentDigit)) return false;

    const C* const text = s;
    const C* end = text;
    T parsed = 0;
    // The parser receives no length, so the text must end with a zero character even though n is
    // known. Both kinds of caller meet this: c_str() of the wide string and a C string whose
    // length was just counted.
    parseInC(text + start, &end, &parsed);
    if (end != text + i)
    {
        // Only a "0x" after the taken zero makes the C library read further:
        // the stream took just the zero.
        if (end < text + i) return false;
        // For "-0x10" the scan took "-0", so the value is a zero that keeps its sign, not -16.
        parsed = s[start] == C('-') ? -T(0) : T(0);
    }
    // The scan admits no infinity text, so an infinite result can only come from a number too
    // large for T, such as "1e999". Numbers too small for T are not refused and give a denormal or
    // zero.
    if (std::isinf(parsed)) return false;
    *value = parsed;
    return true;
}

// Shared end of the numeric conversions. A failure returns 0 whatever was parsed, so callers may
// pass a value that is out of range or already truncated. The flag pointer may be null.
template <typename T>
T withFlag(bool success, T value, bool* ok)
{
    if (ok) *ok = success;
    return success ? value : T(0);
}

} // namespace

String::String() {}

String::String(const char* str)
{
    // A null pointer gives an empty string. The length stops at the first zero byte, whereas the
    // std::string constructor below uses the stored size and keeps embedded zeros.
    if (str) m_string = widenBytes(str, std::char_traits<char>::length(str));
}

String::String(const std::string& str)
    : m_string(widenBytes(str.data(), str.size()))
{
}

String::String(const wchar_t* str)
{
    if (str) m_string = str;
}

String::String(const std::wstring& str)
    : m_string(str)
{
}

String::String(const String& other)
    : m_string(other.m_string)
{
}

String::String(char ch)
    : m_string(1, std::use_facet<std::ctype<wchar_t>>(std::locale::classic()).widen(ch))
{
}

String::String(int value) : m_string(signedText(value)) {}
String::String(long long value) : m_string(signedText(value)) {}
String::String(unsigned int value) : m_string(unsignedText(value, false)) {}
String::String(unsigned long value) : m_string(unsignedText(value, false)) {}
String::String(unsigned long long value) : m_string(unsignedText(value, false)) {}
String::String(float value) : String(number(static_cast<double>(value))) {}
String::String(double value) : String(number(value)) {}

// The parameter is already a copy, so swapping it in handles self-assignment, and a copy that
// throws leaves this string as it was. The old text is released with the parameter.
String& String::operator=(String other)
{
    swap(other);
    return *this;
}

void String::swap(String& other)
{
    m_string.swap(other.m_string);
}

size_t String::size() const
{
    return m_string.size();
}

bool String::isEmpty() const
{
    return m_string.empty();
}

wchar_t& String::operator[](size_t pos)
{
    ZVL_ASSERT(pos < size());
    if (pos >= size())
    {
        s_outOfRangeChar = 0;
        return s_outOfRangeChar;
    }
    return m_string[pos];
}

const wchar_t& String::operator[](size_t pos) const
{
    ZVL_ASSERT(pos < size());
    if (pos >= size())
    {
        s_outOfRangeChar = 0;
        return s_outOfRangeChar;
    }
    return m_string[pos];
}

void String::resize(size_t n)
{
    // Growth is filled with zero characters, which count in size() although a reader of c_str()
    // stops at the first of them.
    m_string.resize(n, L'\0');
}

void String::reserve(size_t n)
{
    m_string.reserve(n);
}

const wchar_t* String::c_str() const
{
    return m_string.c_str();
}

std::wstring String::toStdWString() const
{
    return m_string;
}

bool String::operator==(const String& rhs) const
{
    return m_string == rhs.m_string;
}

bool String::operator!=(const String& rhs) const
{
    return m_string != rhs.m_string;
}

bool String::operator==(const wchar_t* rhs) const
{
    // A null pointer compares equal to an empty string. It must be caught here because the library
    // comparison needs a valid pointer.
    return rhs ? m_string == rhs : m_string.empty();
}

bool String::operator<(const String& rhs) const
{
    // Explicitly by signed 32-bit code, whatever the library's wide compare does.
    return std::lexicographical_compare(m_string.begin(), m_string.end(), rhs.m_string.begin(), rhs.m_string.end(),
                                        [](wchar_t a, wchar_t b) {
                                            // Bytes from 0x80 up were widened to negative codes,
                                            // so they sort before ASCII: 0xFF is held as -1 and
                                            // comes ahead of 'a' (97).
                                            return static_cast<int32_t>(a) < static_cast<int32_t>(b);
                                        });
}

String String::operator+(const String& rhs) const
{
    String result(*this);
    result.m_string += rhs.m_string;
    return result;
}

String& String::operator+=(const String& rhs)
{
    m_string += rhs.m_string;
    return *this;
}

String operator+(const char* a, const String& b)
{
    return String(a) + b;
}

String String::toLower() const
{
    String result(*this);
    // Maps one character to one character, so the length never changes. Which letters are mapped
    // depends on the C library's current locale.
    for (wchar_t& c : result.m_string) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return result;
}

String String::toUpper() const
{
    String result(*this);
    for (wchar_t& c : result.m_string) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return result;
}

String String::trimmedLeft() const
{
    size_t first = 0;
    while (first < m_string.size() && isTrimSpace(m_string[first])) ++first;
    return String(m_string.substr(first));
}

String String::trimmedRight() const
{
    size_t end = m_string.size();
    while (end > 0 && isTrimSpace(m_string[end - 1])) --end;
    return String(m_string.substr(0, end));
}

// The two scans share their bounds, so a string of nothing but white space ends with first equal
// to end and gives an empty result.
String String::trimmed() const
{
    size_t first = 0;
    size_t end = m_string.size();
    while (first < end && isTrimSpace(m_string[first])) ++first;
    while (end > first && isTrimSpace(m_string[end - 1])) --end;
    return String(m_string.substr(first, end - first));
}

String String::simplified() const
{
    const std::wstring trimmedText = trimmed().m_string;
    String result;
    result.m_string.reserve(trimmedText.size());
    bool inSpace = false;
    for (wchar_t c : trimmedText)
    {
        // Inner white space is judged by the C library's wide test, which may know more characters
        // than isTrimSpace. Each run becomes one plain space, so "a \t b" gives "a b".
        if (std::iswspace(static_cast<wint_t>(c)))
        {
            if (!inSpace) result.m_string.push_back(L' ');
            inSpace = true;
        }
        else
        {
            result.m_string.push_back(c);
            inSpace = false;
        }
    }
    return result;
}

size_t String::find(const String& str, size_t start) const
{
    return m_string.find(str.m_string, start);
}

// The start is the last position at which a match may begin, not where the text searched ends;
// npos searches the whole string.
size_t String::findLast(const String& str, size_t start) const
{
    return m_string.rfind(str.m_string, start);
}

bool String::startsWith(const String& str) const
{
    // The library cuts the compared range at the end of this string, so a longer prefix compares
    // unequal without a separate length test.
    return m_string.compare(0, str.size(), str.m_string) == 0;
}

bool String::endsWith(const String& str) const
{
    // Without this test the subtraction below would wrap around for a suffix longer than the
    // string.
    if (str.size() > size()) return false;
    return m_string.compare(size() - str.size(), str.size(), str.m_string) == 0;
}

// The start must lie inside the string; a start equal to the size also fails the check and gives
// an empty string. A length that reaches past the end is cut there, so npos takes the rest.
String String::subString(size_t start, size_t length) const
{
    const size_t pos = start;
    ZVL_ASSERT(pos < size());
    if (pos >= size()) return String();
    return String(m_string.substr(pos, length));
}

void String::replace(const String& before, const String& after)
{
    // An empty search text would match at the same position again and again, and the loop below
    // would never advance.
    if (before.isEmpty()) return;
    size_t pos = m_string.find(before.m_string);
    if (pos == std::wstring::npos) return;

    // Build the result in one pass so many replacements stay linear.
    std::wstring result;
    result.reserve(m_string.size());
    size_t from = 0;
    while (pos != std::wstring::npos)
    {
        result.append(m_string, from, pos - from);
        result += after.m_string;
        // The search goes on after the match in the old text, so inserted text is never searched:
        // replacing "a" by "aa" ends. Matches do not overlap, and "aaa" with "aa" replaced by "b"
        // gives "ba".
        from = pos + before.size();
        pos = m_string.find(before.m_string, from);
    }
    result.append(m_string, from, std::wstring::npos);
    // This string stays untouched until here, so before or after may be the very string that is
    // being changed.
    m_string.swap(result);
}

// The delimiters are a set of single characters, not a separator sequence. Runs of them count as
// one and no empty token is produced: ",a,,b" split at "," gives "a" and "b". With no delimiters a
// non-empty string is returned whole, as one token.
std::vector<String> String::split(const String& delimiters) const
{
    std::vector<String> tokens;
    if (delimiters.isEmpty())
    {
        if (!isEmpty()) tokens.push_back(*this);
        return tokens;
    }
    const size_t n = m_string.size();
    size_t i = 0;
    while (i < n)
    {
        i = m_string.find_first_not_of(delimiters.m_string, i);
        if (i == std::wstring::npos) break;
        size_t end = m_string.find_first_of(delimiters.m_string, i);
        if (end == std::wstring::npos) end = n;
        tokens.push_back(String(m_string.substr(i, end - i)));
        i = end;
    }
    return tokens;
}

CharArray String::toAscii() const
{
    CharArray result;
    for (wchar_t c : m_string)
    {
        const uint32_t code = static_cast<uint32_t>(c);
        result.push_back(code < 255 ? static_cast<char>(code) : '?');
    }
    return result;
}

std::string String::toStdString() const
{
    // The text is passed as a bare pointer, so a zero character inside the string ends the result
    // there.
    return std::string(toAscii().ptr());
}

CharArray String::toUtf8() const
{
    CharArray result;
    // Makes a continuation byte: the marker bits 10 and the six code bits that start at shift.
    auto cont = [](uint32_t c, int shift) { return static_cast<char>(0x80 + ((c >> shift) & 0x3F)); };
    for (wchar_t ch : m_string)
    {
        const uint32_t c = static_cast<uint32_t>(ch);
        if (c < 0x80)
        {
            result.push_back(static_cast<char>(c));
        }
        else if (c < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 + (c >> 6)));
            result.push_back(cont(c, 0));
        }
        else if (c < 0x10000)
        {
            // For code 0x20AC the three bytes are 0xE0 + 2 = 0xE2, then 0x80 + 0x02 = 0x82 and
            // 0x80 + 0x2C = 0xAC.
            result.push_back(static_cast<char>(0xE0 + (c >> 12)));
            result.push_back(cont(c, 6));
            result.push_back(cont(c, 0));
        }
        else if (c < 0x200000)
        {
            // This form and the two longer ones below cover codes up to 0x7FFFFFFF, beyond the
            // Unicode range, and fromUtf8 reads the same lengths back.
            result.push_back(static_cast<char>(0xF0 + (c >> 18)));
            for (int shift = 12; shift >= 0; shift -= 6) result.push_back(cont(c, shift));
        }
        else if (c < 0x4000000)
        {
            result.push_back(static_cast<char>(0xF8 + (c >> 24)));
            for (int shift = 18; shift >= 0; shift -= 6) result.push_back(cont(c, shift));
        }
        else if (c < 0x80000000)
        {
            result.push_back(static_cast<char>(0xFC + (c >> 30)));
            for (int shift = 24; shift >= 0; shift -= 6) result.push_back(cont(c, shift));
        }
        // Negative codes have no UTF-8 form and are dropped.
    }
    return result;
}

String String::fromAscii(const char* str, size_t length)
{
    if (!str) return String();
    if (length == npos) length = std::char_traits<char>::length(str);
    return String(widenBytes(str, length));
}

String String::fromUtf8(const char* utfStr)
{
    String result;
    if (!utfStr) return result;
    const size_t n = std::char_traits<char>::length(utfStr);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utfStr);
    // Each character takes at least one byte, so the byte count is enough room for the result.
    result.m_string.reserve(n);

    size_t i = 0;
    while (i < n)
    {
        const unsigned b = s[i];
        size_t k = 1;
        uint32_t value = 0;
        uint32_t lead = 0;
        // Tested from the longest form down, because a lead byte of a long form also passes the
        // tests for the shorter ones. The payload bits are moved straight to their final place:
        // 0xE2 gives k = 3 and lead = 2 << 12 = 0x2000.
        if (b >= 0xFC)      { k = 6; lead = (b & 0x01u) << 30; }
        else if (b >= 0xF8) { k = 5; lead = (b & 0x03u) << 24; }
        else if (b >= 0xF0) { k = 4; lead = (b & 0x07u) << 18; }
        else if (b >= 0xE0) { k = 3; lead = (b & 0x0Fu) << 12; }
        else if (b >= 0xC0) { k = 2; lead = (b & 0x1Fu) << 6; }

        if (k == 1)
        {
            // A stray continuation byte in lead position (file names and
            // environment values can hold one) keeps its signed 8-bit value,
            // as the 8-bit constructor does; it is not worth an assertion.
            value = b < 0x80 ? b : static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(b)));
        }
        else if (i + k - 1 < n)
        {
            value = lead;
            // Each following byte adds six bits, highest first. After 0xE2, the bytes 0x82 and
            // 0xAC add 0x80 and 0x2C to 0x2000, which gives 0x20AC.
            for (size_t j = 1; j < k; ++j) value += static_cast<uint32_t>(s[i + j] & 0x3F) << (6 * (k - 1 - j));
        }
        // A sequence cut off by the end of the text leaves value at 0, so one zero character
        // stands for it, and the step by k then ends the loop.
        result.m_string.push_back(static_cast<wchar_t>(value));
        i += k;
    }
    return result;
}

String String::number(float value, char format, int precision)
{
    // Widening to double is exact, so the digits show the value the float really holds: 0.1f with
    // format 'g' and precision 10 gives 0.1000000015.
    return number(static_cast<double>(value), format, precision);
}

// Formats e, f and g work as in printf, and a negative precision means 6. Any other format letter
// gives an empty text.
std::string String::numberText(double value, char format, int precision)
{
    std::chars_format fmt;
    switch (format)
    {
    case 'e': case 'E': fmt = std::chars_format::scientific; break;
    case 'f': case 'F': fmt = std::chars_format::fixed; break;
    case 'g': case 'G': fmt = std::chars_format::general; break;
    default: return std::string();
    }
    if (precision < 0) precision = 6;

    // Most numbers fit a buffer on the stack; fixed notation of 1e308 needs
    // 309 digits before the point.
    char shortText[64];
    std::string text;
    std::to_chars_result rc = std::to_chars(shortText, shortText + sizeof(shortText), value, fmt, precision);
    if (rc.ec == std::errc())
    {
        text.assign(shortText, rc.ptr);
    }
    else
    {
        // The longest case is fixed notation: a sign, 309 digits, the point and precision digits.
        // That is 311 characters plus the precision, so 340 leaves room.
        text.resize(static_cast<size_t>(precision) + 340);
        rc = std::to_chars(&text[0], &text[0] + text.size(), value, fmt, precision);
        if (rc.ec != std::errc()) return std::string();
        text.resize(static_cast<size_t>(rc.ptr - text.data()));
    }
    // std::to_chars writes lower case only. The capital formats are made here, which turns
    // 1.23e+03 into 1.23E+03 and also affects the words for infinity and NaN.
    if (format == 'E' || format == 'F' || format == 'G')
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

String String::number(double value, char format, int precision)
{
    const std::string text = numberText(value, format, precision);
    String result;
    result.m_string.assign(text.begin(), text.end());
    return result;
}

double String::toDouble(bool* ok) const
{
    double value = 0;
    const bool success = parseFloating(m_string.c_str(), m_string.size(), &value);
    return withFlag(success, value, ok);
}

float String::toFloat(bool* ok) const
{
    float value = 0;
    const bool success = parseFloating(m_string.c_str(), m_string.size(), &value);
    return withFlag(success, value, ok);
}

namespace {

// Whether the UTF-8 text is plain ASCII: then its bytes are the characters
// fromUtf8 gives, and a number reads the same from either.
bool isAsciiText(const char* utf8, size_t* length)
{
    // The length is stored only on success, so a caller must not use it after a false result.
    size_t n = 0;
    for (; utf8[n]; ++n)
        if (static_cast<unsigned char>(utf8[n]) >= 0x80) return false;
    *length = n;
    return true;
}

} // namespace

double String::utf8ToDouble(const char* utf8, bool* ok)
{
    size_t n = 0;
    // Null also takes this way: fromUtf8 turns it into an empty string, which then fails to parse
    // and gives 0. The direct way below saves building a wide string.
    if (!utf8 || !isAsciiText(utf8, &n)) return fromUtf8(utf8).toDouble(ok);
    double value = 0;
    const bool success = parseFloating(utf8, n, &value);
    return withFlag(success, value, ok);
}

float String::utf8ToFloat(const char* utf8, bool* ok)
{
    size_t n = 0;
    if (!utf8 || !isAsciiText(utf8, &n)) return fromUtf8(utf8).toFloat(ok);
    float value = 0;
    const bool success = parseFloating(utf8, n, &value);
    return withFlag(success, value, ok);
}

int String::toInt(bool* ok) const
{
    long long value = 0;
    // "3000000000" parses as a 64-bit number but fails the range test. The narrowing cast on the
    // next line still runs, and withFlag replaces its result by 0.
    const bool success = parseInt64(m_string, &value) && value >= INT_MIN && value <= INT_MAX;
    return withFlag(success, static_cast<int>(value), ok);
}

long long String::toInt64(bool* ok) const
{
    long long value = 0;
    const bool success = parseInt64(m_string, &value);
    return withFlag(success, value, ok);
}

unsigned int String::toUInt(bool* ok) const
{
    long long value = 0;
    // A negative number fails here and does not wrap around, so "-1" gives 0 with the flag false,
    // while "-0" is accepted as 0.
    const bool success = parseInt64(m_string, &value) && value >= 0 && value <= 4294967295LL;
    return withFlag(success, static_cast<unsigned int>(value), ok);
}

unsigned long long String::toUInt64(bool* ok) const
{
    long long value = 0;
    // The text goes through the signed parser, so the accepted range is 0 to 9223372036854775807.
    const bool success = parseInt64(m_string, &value) && value >= 0;
    return withFlag(success, static_cast<unsigned long long>(value), ok);
}

// The flag separates a parsed zero from a failure: "0" returns 0, while an empty string returns
// the default. The other overloads with a default work the same way.
double String::toDouble(double defaultValue) const
{
    bool ok = false;
    const double value = toDouble(&ok);
    return ok ? value : defaultValue;
}

float String::toFloat(float defaultValue) const
{
    bool ok = false;
    const float value = toFloat(&ok);
    return ok ? value : defaultValue;
}

int String::toInt(int defaultValue) const
{
    bool ok = false;
    const int value = toInt(&ok);
    return ok ? value : defaultValue;
}

long long String::toInt64(long long defaultValue) const
{
    bool ok = false;
    const long long value = toInt64(&ok);
    return ok ? value : defaultValue;
}

unsigned int String::toUInt(unsigned int defaultValue) const
{
    bool ok = false;
    const unsigned int value = toUInt(&ok);
    return ok ? value : defaultValue;
}

unsigned long long String::toUInt64(unsigned long long defaultValue) const
{
    bool ok = false;
    const unsigned long long value = toUInt64(&ok);
    return ok ? value : defaultValue;
}

// Fills the placeholders with the lowest number, all of them at once, so chained calls fill "%1",
// "%2" and so on in turn. Each call scans the text anew, which means that a placeholder brought in
// by one argument takes part in the next call. Without placeholders the string is returned
// unchanged.
String String::arg(const String& a, int fieldWidth, const wchar_t& fillChar) const
{
    const ArgInfo info = findSmallestArgs(*this);
    if (info.occurrences == 0) return *this;
    return replaceArgs(*this, info, fieldWidth, a, fillChar);
}

String String::arg(char a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(String(a), fieldWidth, fillChar);
}

String String::arg(int a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(static_cast<long long>(a), fieldWidth, fillChar);
}

String String::arg(long long a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(String(a), fieldWidth, fillChar);
}

String String::arg(unsigned int a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(String(a), fieldWidth, fillChar);
}

String String::arg(unsigned long a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(String(a), fieldWidth, fillChar);
}

String String::arg(unsigned long long a, int fieldWidth, const wchar_t& fillChar) const
{
    return arg(String(a), fieldWidth, fillChar);
}

String String::arg(float a, int fieldWidth, char format, int precision, const wchar_t& fillChar) const
{
    // The number becomes text first, so the width and the fill character apply to the finished
    // digits, sign included.
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

String String::arg(double a, int fieldWidth, char format, int precision, const wchar_t& fillChar) const
{
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

int digitValue(const wchar_t& ch)
{
    return (ch >= L'0' && ch <= L'9') ? static_cast<int>(ch - L'0') : -1;
}

namespace {

// Finds the next placeholder at or after pos: returns its start, and sets its
// number and length (2 or 3); returns npos when none is left. The scan and
// the substitution share it so both parse placeholders the same way.
size_t nextPlaceholder(const wchar_t* s, size_t n, size_t pos, int* number, size_t* length)
{
    while (pos < n)
    {
        while (pos < n && s[pos] != L'%') ++pos;
        // A '%' as the last character cannot start a placeholder, so "100%" holds none.
        if (pos + 1 >= n) return String::npos;
        const int first = digitValue(s[pos + 1]);
        if (first < 0)
        {
            // Steps over this '%' only, so the character after it is examined again: "%%1" holds a
            // placeholder at index 1.
            ++pos;
            continue;
        }
        // A second digit always belongs to the number: "%12" is placeholder 12, never placeholder
        // 1 followed by a 2.
        const int second = pos + 2 < n ? digitValue(s[pos + 2]) : -1;
        if (second >= 0)
        {
            *number = first * 10 + second;
            *length = 3;
        }
        else
        {
            *number = first;
            *length = 2;
        }
        return pos;
    }
    return String::npos;
}

} // namespace

ArgInfo findSmallestArgs(const String& str)
{
    ArgInfo info;
    const wchar_t* s = str.c_str();
    const size_t n = str.size();
    int number = 0;
    size_t length = 0;
    for (size_t pos = nextPlaceholder(s, n, 0, &number, &length); pos != String::npos;
         pos = nextPlaceholder(s, n, pos + length, &number, &length))
    {
        if (number > info.minArgNumber) continue;
        // A lower number restarts the counts. In "%2 %1 %01" the count for 2 is dropped, and the
        // result is number 1 with two occurrences and a total length of 5. The lengths are summed
        // because "%1" and "%01" are the same number in different sizes.
        if (number < info.minArgNumber)
        {
            info.minArgNumber = number;
            info.occurrences = 0;
            info.totalLength = 0;
        }
        ++info.occurrences;
        info.totalLength += static_cast<int>(length);
    }
    return info;
}

String replaceArgs(const String& str, const ArgInfo& info, int fieldWidth, const String& arg, const wchar_t& fillChar)
{
    if (info.occurrences <= 0) return str;
    // Keeps the subtraction in resultLength from wrapping around when the counts do not fit the
    // string.
    ZVL_ASSERT_RETURN(info.totalLength >= 0 && static_cast<size_t>(info.totalLength) <= str.size(), str);

    // The sign of the width only chooses the side of the padding. The negation is done in long
    // long because the lowest int has no positive int counterpart.
    const size_t width = static_cast<size_t>(fieldWidth < 0 ? -static_cast<long long>(fieldWidth) : fieldWidth);
    const size_t argLength = arg.size();
    const size_t paddedLength = std::max(width, argLength);
    const size_t padCount = paddedLength - argLength;
    // For "%1 of %1" with argument "7" and width 3 this is 8 - 4 + 2 * 3 = 10, the length of "  7
    // of   7".
    const size_t resultLength = str.size() - static_cast<size_t>(info.totalLength)
                                + static_cast<size_t>(info.occurrences) * paddedLength;

    std::wstring buffer(resultLength, L'\0');
    wchar_t* const resultBuffer = &buffer[0];
    wchar_t* const resultEnd = resultBuffer + resultLength;
    wchar_t* rc = resultBuffer;
    const wchar_t* s = str.c_str();
    const size_t n = str.size();

    // Copies up to count characters, never past the end of the result, so an
    // ArgInfo that does not belong to the string cannot overrun the buffer.
    auto put = [&](const wchar_t* from, size_t count) {
        count = std::min(count, static_cast<size_t>(resultEnd - rc));
        std::copy(from, from + count, rc);
        rc += count;
    };
    auto fill = [&](size_t count) {
        count = std::min(count, static_cast<size_t>(resultEnd - rc));
        std::fill(rc, rc + count, fillChar);
        rc += count;
    };

    size_t from = 0;
    int number = 0;
    size_t length = 0;
    for (size_t pos = nextPlaceholder(s, n, 0, &number, &length); pos != String::npos;
         pos = nextPlaceholder(s, n, pos + length, &number, &length))
    {
        // Higher numbers are passed over without moving from, so their text is copied unchanged
        // with the next piece.
        if (number != info.minArgNumber) continue;
        put(s + from, pos - from);
        // A positive width pads before the argument and aligns it right; a negative one pads after
        // it and aligns it left. An argument longer than the width is not cut, as padCount is then
        // 0.
        if (fieldWidth > 0) fill(padCount);
        put(arg.c_str(), argLength);
        if (fieldWidth < 0) fill(padCount);
        from = pos + length;
    }
    put(s + from, n - from);
    ZVL_ASSERT(((rc - resultBuffer) >= 0) && (static_cast<size_t>(rc - resultBuffer) == resultLength));

    // Drops the unwritten tail if fewer characters were produced than the counts promised.
    buffer.resize(static_cast<size_t>(rc - resultBuffer));
    ZVL_ASSERT(rc == resultBuffer + resultLength);
    return String(buffer);
}

} // namespace zvl
