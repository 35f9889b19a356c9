// KRString keeps its text in one array of wchar_t with a cached length (-1 when
// stale, e.g. after the buffer was handed out for writing). Every place that
// walks the text bounds itself by the buffer length, so a buffer filled
// without a terminator is reported and cut, never read past its end.
//
// Edits that change the length build the result in one freshly sized buffer
// and adopt it; appends reuse the buffer when it has room, so callers that
// build long texts size the buffer once and append in place.

#include "Foundation/KROString.h"

#include "zvlAssert.h"
#include "zvlNumberParser.h"
#include "zvlString.h"
#include "zvlSystem.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <new>
#include <vector>

namespace {

// The longest results are short: "%d" gives at most 11 characters (-2147483648) and "%g" at most
// 13 (-1.79769e+308), so 64 leaves ample room.
const int NUMBER_BUFFER_LENGTH = 64;

// iswspace already covers tabs and line ends; bAlsoControlChars adds the remaining control
// characters, which Unquote wants gone and the plain trims keep.
bool IsTrimmable(wchar_t cChr, bool bAlsoControlChars)
{
    return std::iswspace(static_cast<wint_t>(cChr)) || (bAlsoControlChars && std::iswcntrl(static_cast<wint_t>(cChr)));
}

// Folding maps one character to one character, so the case conversions can work in place without
// touching the cached length. The result depends on the process's character locale. FindMatch and
// CompareNoCase compare in this form.
wint_t FoldUpper(wchar_t cChr)
{
    return std::towupper(static_cast<wint_t>(cChr));
}

// The single-character searches and the single-character Replace compare in lower case, unlike the
// string searches, which fold to upper case.
wint_t FoldLower(wchar_t cChr)
{
    return std::towlower(static_cast<wint_t>(cChr));
}

// The value goes through a variadic call, so T must be exactly what szFormat expects; that is why
// the callers widen float to double for "%g".
template <typename T>
KRString MakeNumber(const wchar_t* szFormat, T value)
{
    wchar_t buffer[NUMBER_BUFFER_LENGTH];
    // Leaves an empty text rather than stale stack contents should the formatting fail before it
    // writes.
    buffer[0] = L'\0';
    const zvl::CNumericScope cNumeric;
    zvl::System::swprintf(buffer, NUMBER_BUFFER_LENGTH, szFormat, value);
    return KRString(buffer);
}

// Engine texts go into files and must read back anywhere: numbers are
// formatted with a decimal point whatever the process locale.
int FormatInto(char* buffer, size_t iSize, const char* szFormat, va_list args)
{
    // The scope object has to live until the formatting call has returned, so it needs a name; an
    // unnamed temporary would end with its own statement.
    const zvl::CNumericScope cNumeric;
    return std::vsnprintf(buffer, iSize, szFormat, args);
}

int FormatInto(wchar_t* buffer, size_t iSize, const wchar_t* szFormat, va_list args)
{
    const zvl::CNumericScope cNumeric;
    return std::vswprintf(buffer, iSize, szFormat, args);
}

// Formats into the fixed formatting buffer and returns the number of
// characters the output needs. vswprintf reports -1 both for output that does
// not fit and for an encoding failure, and leaves the buffer unterminated then;
// every negative result counts as overflow (KR_MAX_FORMAT_LENGTH), and the
// output is redone into a cleared buffer, so what was written before the cut
// stays, terminated, with no stale characters behind it.
template <typename Char>
int FormatIntoBuffer(Char (&buffer)[KR_MAX_FORMAT_LENGTH], const Char* szFormat, va_list args)
{
    buffer[0] = 0;
    // A missing format counts as overflow: the text becomes empty and the length check in
    // AssignFormatted fails.
    if (!szFormat) return KR_MAX_FORMAT_LENGTH;

    // The first formatting call uses up args, so the second attempt needs a copy taken beforehand.
    va_list argsRetry;
    va_copy(argsRetry, args);
    int iNumWritten = FormatInto(buffer, KR_MAX_FORMAT_LENGTH, szFormat, args);
    // Narrow output that is merely too long does not come here: vsnprintf then returns the full
    // length needed and has already stored the cut, terminated text.
    if (iNumWritten < 0)
    {
        std::fill(buffer, buffer + KR_MAX_FORMAT_LENGTH, Char(0));
        FormatInto(buffer, KR_MAX_FORMAT_LENGTH, szFormat, argsRetry);
        iNumWritten = KR_MAX_FORMAT_LENGTH;
    }
    // Ends just the local copy; args stays with whoever started it.
    va_end(argsRetry);
    buffer[KR_MAX_FORMAT_LENGTH - 1] = 0;
    return iNumWritten;
}

// Output of KR_MAX_FORMAT_LENGTH - 10 characters or more fails the check; under
// the continue action the string still gets the (possibly cut) text. Wide
// output keeps the search position, narrow output is converted as a new string.
void AssignFormatted(KRString& str, const wchar_t* buffer, int iNumWritten)
{
    ZVL_ASSERT(iNumWritten < (KR_MAX_FORMAT_LENGTH - 10));
    str.Assign(buffer, -1);
}

void AssignFormatted(KRString& str, const char* buffer, int iNumWritten)
{
    ZVL_ASSERT(iNumWritten < (KR_MAX_FORMAT_LENGTH - 10));
    str = KRString(buffer);
}

// The formatting of both character widths: into the fixed buffer, then into
// the string.
template <typename Char>
void FormatIntoString(KRString& str, const Char* szFormat, va_list args)
{
    // The whole output is built on the stack before str changes, so the arguments may point into
    // str's own text. Each call takes KR_MAX_FORMAT_LENGTH characters of stack.
    Char buffer[KR_MAX_FORMAT_LENGTH];
    AssignFormatted(str, buffer, FormatIntoBuffer(buffer, szFormat, args));
}

template <typename Char>
KRString MakeFormatted(const Char* szFormat, va_list args)
{
    KRString str;
    FormatIntoString(str, szFormat, args);
    return str;
}

// The factories with format checks: a format must not take strings of the
// other character width (pszForeign), reported under the text pszCheck.
template <typename Char>
KRString MakeChecked(const Char* szFormat, va_list args, const char* pszForeign, const char* pszCheck)
{
    // A null format passes this check, because a null string has length 0 and Find gives -1; it is
    // then handled as overflow in FormatIntoBuffer.
    ZVL_ASSERT_AS(KRString(szFormat).Find(pszForeign) == -1, pszCheck);
    return MakeFormatted(szFormat, args);
}

// Ends a factory's argument list however the factory is left, also by a
// format check that throws.
class ArgListEnd
{
public:
    // Holds a reference, so the guard must be declared after the va_list and after va_start. The
    // returned string is complete before the destructor ends the list.
    explicit ArgListEnd(va_list& args) : m_args(args) {}
    ~ArgListEnd() { va_end(m_args); }
    ArgListEnd(const ArgListEnd&) = delete;
    ArgListEnd& operator=(const ArgListEnd&) = delete;

private:
    va_list& m_args;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction, assignment, conversion

void KRString::Ground()
{
    // Frees nothing, so it belongs in constructors, before any other member is used; on a string
    // that already holds text it would leak both buffers.
    m_pdata = nullptr;
    m_iStringLength = 0;
    m_iBufferLength = 0;
    m_iSearchPos = 0;
    m_pszShortChar = nullptr;
}

// Gives a null string, which differs from an empty one: IsNull is true, there is no buffer, and it
// compares unequal to L"".
KRString::KRString()
{
    Ground();
}

// A null pointer leaves the string null, while L"" allocates a one-character buffer and gives an
// empty, non-null string.
KRString::KRString(const wchar_t* pszString)
{
    Ground();
    if (pszString) Assign(pszString, -1);
}

KRString::KRString(const char* pszString)
{
    Ground();
    if (!pszString) return;

    // The first call just measures. The bytes are decoded by the process's character locale, and a
    // sequence invalid there gives -1, which leaves the string null.
    size_t iSize = std::mbstowcs(nullptr, pszString, 0);
    if (iSize == static_cast<size_t>(-1) || iSize >= static_cast<size_t>(INT_MAX)) return;

    wchar_t* pdata = new (std::nothrow) wchar_t[iSize + 1];
    ZVL_ASSERT_RETURN(pdata, );
    std::mbstowcs(pdata, pszString, iSize + 1);
    pdata[iSize] = L'\0';
    AdoptBuffer(pdata, static_cast<int>(iSize));
}

// Copies the text but not the spare room of the other buffer, its search position or its ShortChar
// cache.
KRString::KRString(const KRString& other)
{
    Ground();
    if (other.m_pdata) Assign(other.m_pdata, other.Length());
}

KRString::KRString(int iValue)
    : KRString(MakeNumber(L"%d", iValue))
{
}

KRString::KRString(float fValue)
    : KRString(MakeNumber(L"%g", static_cast<double>(fValue)))
{
}

KRString::KRString(double dValue)
    : KRString(MakeNumber(L"%g", dValue))
{
}

// A zero character gives an empty, non-null string, because Assign measures the text up to its
// first terminator.
KRString::KRString(wchar_t cChr)
{
    Ground();
    const wchar_t text[2] = { cChr, L'\0' };
    Assign(text, -1);
}

KRString::KRString(const zvl::String& str)
{
    Ground();
    *this = KRString(str.c_str());
}

// Pointers obtained from operator~, GetBuffer and ShortChar end their life here.
KRString::~KRString()
{
    delete[] m_pdata;
    delete[] m_pszShortChar;
}

KRString& KRString::operator=(const KRString& other)
{
    // Assigning a string to itself works because Assign copies before it frees. A null source
    // makes this string null, and the buffer shrinks or grows to fit the text exactly.
    Assign(other.m_pdata, other.m_pdata ? other.Length() : -1);
    m_iSearchPos = 0;
    return *this;
}

KRString& KRString::operator=(const wchar_t* pszString)
{
    Assign(pszString, -1);
    m_iSearchPos = 0;
    return *this;
}

// The core of every copying assignment. A negative iLength means "measure up to the terminator";
// otherwise at most iLength characters are taken, which is how Mid and the tokenizers cut out a
// piece. The search position is left alone; the assignment operators reset it themselves.
void KRString::Assign(const wchar_t* pszString, int iLength)
{
    if (!pszString)
    {
        delete[] m_pdata;
        m_pdata = nullptr;
        m_iBufferLength = 0;
        UpdateStringLength();
        return;
    }

    size_t iLen = iLength >= 0 ? static_cast<size_t>(iLength) : std::wcslen(pszString);
    // Keeps iLen + 1, the buffer length stored as an int, from overflowing.
    ZVL_ASSERT_RETURN(iLen < static_cast<size_t>(INT_MAX), );

    // The old buffer goes only after the copy, so the text may come from it.
    wchar_t* pdata = new (std::nothrow) wchar_t[iLen + 1];
    ZVL_ASSERT_RETURN(pdata, );
    // Stops at a terminator inside the first iLen characters and fills the rest with zeros, so the
    // final length can be below iLength; UpdateStringLength measures it again for that reason.
    std::wcsncpy(pdata, pszString, iLen);
    pdata[iLen] = L'\0';

    delete[] m_pdata;
    m_pdata = pdata;
    m_iBufferLength = static_cast<int>(iLen) + 1;
    UpdateStringLength();
}

// Takes ownership of an array from new[] that holds iLength + 1 characters with the terminator at
// iLength. Neither is checked. pdata must not be the current buffer, which is freed first, and any
// source text must have been copied by then. The search position stays.
void KRString::AdoptBuffer(wchar_t* pdata, int iLength)
{
    delete[] m_pdata;
    m_pdata = pdata;
    m_iBufferLength = iLength + 1;
    m_iStringLength = iLength;
}

KRString::operator zvl::String() const
{
    return zvl::String(~*this);
}

KRString::operator zvl::String()
{
    return zvl::String(~*this);
}

// Never returns null, so the result can go straight to C functions. The pointer into the buffer is
// valid until an edit replaces that buffer.
const wchar_t* KRString::operator~() const
{
    return m_pdata ? m_pdata : KR_EMPTY_STRING;
}

wchar_t* KRString::GetBuffer()
{
    // Whoever gets the pointer may change the text, so the cached length is dropped. The next
    // non-const Length() caches it again and would miss later writes through the same pointer;
    // call GetBuffer again before writing more. Up to GetBufferLength() characters fit, terminator
    // included.
    m_iStringLength = -1;
    return m_pdata;
}

// Converts into a cache owned by this string. Each call on a non-null string frees the previous
// result, so at most one returned pointer is valid at a time. Returns null for a null string or
// when a character has no form in the current locale.
const char* KRString::ShortChar() const
{
    if (!m_pdata) return nullptr;

    size_t iSize = std::wcstombs(nullptr, m_pdata, 0);
    delete[] m_pszShortChar;
    m_pszShortChar = nullptr;
    if (iSize == static_cast<size_t>(-1)) return nullptr;

    char* psz = new (std::nothrow) char[iSize + 1];
    if (!psz) return nullptr;
    std::wcstombs(psz, m_pdata, iSize + 1);
    psz[iSize] = '\0';
    m_pszShortChar = psz;
    return m_pszShortChar;
}

// pszString must have room for iSize + 1 characters, because the terminator goes to index iSize.
// With iSize 0 just that terminator is written. Longer text is cut.
bool KRString::GetShortChar(char* pszString, int iSize) const
{
    ZVL_ASSERT_RETURN(pszString, false);
    ZVL_ASSERT_RETURN(iSize >= 0, false);

    // wcstombs writes no terminator when it fills the space, so the buffer is cleared first and
    // closed explicitly afterwards.
    std::memset(pszString, 0, static_cast<size_t>(iSize));
    if (m_pdata) std::wcstombs(pszString, m_pdata, static_cast<size_t>(iSize));
    pszString[iSize] = '\0';
    return true;
}

// ---------------------------------------------------------------------------
// Formatting

KRString KRString::Make(int iValue)
{
    return MakeNumber(L"%d", iValue);
}

KRString KRString::Make(unsigned int iValue)
{
    return MakeNumber(L"%u", iValue);
}

KRString KRString::Make(float fValue)
{
    return MakeNumber(L"%g", static_cast<double>(fValue));
}

// "%g" keeps six significant digits: 1234567.0 becomes 1.23457e+06. Text made here does not in
// general read back as the same value.
KRString KRString::Make(double dValue)
{
    return MakeNumber(L"%g", dValue);
}

// Output longer than the fixed buffer is cut. A format containing "%ls" fails the check before
// anything is formatted.
KRString KRString::MakeForm(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const ArgListEnd end(args);
    return MakeChecked(szFormat, args, "%ls", "KRString(szFormat).Find(\"%ls\") == -1");
}

KRString KRString::MakeFormWide(const wchar_t* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const ArgListEnd end(args);
    return MakeChecked(szFormat, args, "%s", "KRString(szFormat).Find(\"%s\") == -1");
}

// Applies no check for strings of the other width, unlike MakeForm. The caller started args and
// must end it.
KRString KRString::MakeFormArgList(const char* szFormat, va_list args)
{
    return MakeFormatted(szFormat, args);
}

KRString KRString::MakeFormArgListWide(const wchar_t* szFormat, va_list args)
{
    return MakeFormatted(szFormat, args);
}

void KRString::FormatV(const wchar_t* szFormat, va_list args)
{
    FormatIntoString(*this, szFormat, args);
}

void KRString::FormatV(const char* szFormat, va_list args)
{
    FormatIntoString(*this, szFormat, args);
}

// ---------------------------------------------------------------------------
// Length and state

// Length of the text within the buffer; the buffer length when no terminator
// is there (a buffer filled through GetBuffer without one).
int KRString::TextLengthInBuffer() const
{
    if (!m_pdata) return 0;
    // Bounded by the buffer length, so a result equal to m_iBufferLength is the sign that no
    // terminator exists.
    return static_cast<int>(wcsnlen(m_pdata, static_cast<size_t>(m_iBufferLength)));
}

// A const string can neither store the length nor write a terminator, so a stale length is
// measured on each call. For a full buffer of 8 without terminator the result is min(8, 7) = 7,
// the same length UpdateStringLength would cut to.
int KRString::Length() const
{
    if (m_iStringLength >= 0) return m_iStringLength;
    return std::min(TextLengthInBuffer(), std::max(m_iBufferLength - 1, 0));
}

// Refreshes the cache and, through UpdateStringLength, also repairs a missing terminator; the
// editing methods call it first and can then write at m_pdata[length].
int KRString::Length()
{
    if (m_iStringLength < 0) UpdateStringLength();
    return m_iStringLength;
}

void KRString::UpdateStringLength()
{
    m_iStringLength = TextLengthInBuffer();
    // Normal cases leave here: a null string (length 0, buffer length 0) or a terminator found
    // inside the buffer.
    if (m_iStringLength == 0 || m_iStringLength < m_iBufferLength) return;

    // No terminator in the buffer: cut the text before reporting, so the string
    // stays usable whatever the failed-assert action does.
    m_pdata[m_iBufferLength - 1] = L'\0';
    m_iStringLength = m_iBufferLength - 1;
    zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "m_iStringLength == 0 || m_iStringLength < m_iBufferLength", nullptr);
}

bool KRString::IsNull() const
{
    if (m_pdata)
    {
        // Rules the class keeps: a buffer exists exactly when m_iBufferLength is above 0, and -1
        // is the one negative length, meaning stale.
        ZVL_ASSERT(m_iBufferLength > 0);
        ZVL_ASSERT(m_iStringLength >= -1);
        return false;
    }
    ZVL_ASSERT(m_iBufferLength == 0);
    ZVL_ASSERT(m_iStringLength == 0 || m_iStringLength == -1);
    return true;
}

bool KRString::IsEmpty() const
{
    return IsNull() || Length() == 0;
}

// Null and empty strings count as blank. Just these four characters are blank here, while the
// trims go by iswspace and take more, such as a vertical tab.
bool KRString::IsBlank() const
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i];
        if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r') return false;
    }
    return true;
}

int KRString::GetBufferLength() const
{
    return m_iBufferLength;
}

// iBufferLength counts the terminator. A smaller buffer cuts the text: "hello" with 4 becomes
// "hel". A null string becomes empty and non-null. When the allocation fails, the string is
// unchanged.
bool KRString::SetBufferLength(int iBufferLength)
{
    ZVL_ASSERT_RETURN(iBufferLength > 0, false);
    if (iBufferLength == m_iBufferLength) return true;

    wchar_t* pdata = new (std::nothrow) wchar_t[iBufferLength];
    if (!pdata) return false;

    const int iCopy = std::min(TextLengthInBuffer(), iBufferLength - 1);
    if (iCopy > 0) std::wmemcpy(pdata, m_pdata, static_cast<size_t>(iCopy));
    // Clears everything behind the text, so a caller that fills the buffer partly through
    // GetBuffer still finds a terminator.
    std::wmemset(pdata + iCopy, L'\0', static_cast<size_t>(iBufferLength - iCopy));

    delete[] m_pdata;
    m_pdata = pdata;
    m_iBufferLength = iBufferLength;
    m_iStringLength = iCopy;
    return true;
}

// Assigning the text to itself reallocates it to length + 1 and so gives up spare room that
// SetBufferLength reserved.
void KRString::TrimBuffer()
{
    if (m_pdata) Assign(m_pdata, Length());
}

// Returns the text length, or -1 for a null string. Unlike UpdateStringLength it cuts an
// unterminated text without reporting it, and it leaves the cached length as it was.
int KRString::ZeroTerminate()
{
    if (!m_pdata) return -1;
    const int iLength = TextLengthInBuffer();
    if (iLength < m_iBufferLength) return iLength;
    m_pdata[m_iBufferLength - 1] = L'\0';
    return m_iBufferLength - 1;
}

// ---------------------------------------------------------------------------
// Character access

wchar_t KRString::GetAt(int iPos) const
{
    ZVL_ASSERT_RETURN(iPos >= 0, L'\0');
    // This check also stops a null string, whose buffer length is 0, before m_pdata is read.
    // Position Length() is allowed and gives the terminator.
    ZVL_ASSERT_RETURN(iPos < m_iBufferLength, L'\0');
    ZVL_ASSERT_RETURN(iPos <= Length(), L'\0');
    return m_pdata[iPos];
}

wchar_t KRString::operator[](int iPos) const
{
    return GetAt(iPos);
}

void KRString::SetAt(int iPos, wchar_t cChr)
{
    ZVL_ASSERT_RETURN(iPos >= 0, );
    ZVL_ASSERT_RETURN(iPos < m_iBufferLength, );
    // The terminator may be rewritten at Length(), but any other character there would leave the
    // text without an end.
    ZVL_ASSERT_RETURN(iPos < Length() || (cChr == '\0' && iPos == Length()), );
    m_pdata[iPos] = cChr;
    // A zero written inside the text shortens it, so the length has to be measured again.
    m_iStringLength = -1;
}

// A position behind the text but inside the buffer is accepted and changes nothing visible; the
// length drops just when iPos lies before the current end. The buffer keeps its size.
void KRString::Trunc(int iPos)
{
    if (!m_pdata) return;
    ZVL_ASSERT_RETURN(iPos >= 0 && iPos < m_iBufferLength, );
    // Must be read before the zero is written, because a stale length would otherwise be measured
    // from the cut text.
    const int iLength = Length();
    m_pdata[iPos] = L'\0';
    if (iPos < iLength) m_iStringLength = iPos;
}

// ---------------------------------------------------------------------------
// Comparison

bool KRString::operator==(const KRString& other) const
{
    if (m_pdata && other.m_pdata) return std::wcscmp(m_pdata, other.m_pdata) == 0;
    // Two null strings are equal, and a null string never equals an empty one.
    return !m_pdata && !other.m_pdata;
}

bool KRString::operator==(const wchar_t* pszString) const
{
    if (m_pdata && pszString) return std::wcscmp(m_pdata, pszString) == 0;
    return !m_pdata && !pszString;
}

bool KRString::operator!=(const KRString& other) const
{
    return !(*this == other);
}

bool KRString::operator!=(const wchar_t* pszString) const
{
    return !(*this == pszString);
}

// Orders null before every non-null string, the empty one included. An iCharCount of -1 compares
// whole texts; 0 makes any two non-null strings equal.
int KRString::Compare(const KRString& other, int iCharCount) const
{
    ZVL_ASSERT(iCharCount >= -1);
    if (!m_pdata || !other.m_pdata)
    {
        if (!m_pdata && !other.m_pdata) return 0;
        return m_pdata ? 1 : -1;
    }
    if (iCharCount < 0) return std::wcscmp(m_pdata, other.m_pdata);
    return std::wcsncmp(m_pdata, other.m_pdata, static_cast<size_t>(iCharCount));
}

int KRString::CompareNoCase(const KRString& other, int iCharCount) const
{
    ZVL_ASSERT(iCharCount >= -1);
    if (!m_pdata || !other.m_pdata)
    {
        if (!m_pdata && !other.m_pdata) return 0;
        return m_pdata ? 1 : -1;
    }
    const wchar_t* a = m_pdata;
    const wchar_t* b = other.m_pdata;
    // Reads stay inside both texts: characters that differ return, and equal ones end the loop at
    // the terminator, which both then reach together.
    for (int i = 0; iCharCount < 0 || i < iCharCount; ++i)
    {
        const wint_t ca = FoldUpper(a[i]);
        const wint_t cb = FoldUpper(b[i]);
        if (ca != cb)
        {
            // The terminator is tested before the folded values, so the text that ends first sorts
            // first: "ab" comes before "ABc".
            if (a[i] == L'\0') return -1;
            if (b[i] == L'\0') return 1;
            return ca < cb ? -1 : 1;
        }
        if (a[i] == L'\0') break;
    }
    return 0;
}

// Null counts as empty here and in operator>, so neither sorts before the other although
// operator== calls them different.
bool KRString::operator<(const KRString& other) const
{
    return std::wcscmp(~*this, ~other) < 0;
}

bool KRString::operator>(const KRString& other) const
{
    return std::wcscmp(~*this, ~other) > 0;
}

// An empty prefix matches every non-null text, since zero characters are compared. A null prefix
// matches just a null string.
bool KRString::StartsWith(const KRString& str) const
{
    return Compare(str, str.Length()) == 0;
}

bool KRString::StartsWithNoCase(const KRString& str) const
{
    return CompareNoCase(str, str.Length()) == 0;
}

// ---------------------------------------------------------------------------
// Search

int KRString::FindMatch(const wchar_t* pszPattern, int iPatternLength, int iStart, bool bForward, bool bCaseSensitive) const
{
    // Returns the index of the first match met walking from iStart, or -1. An empty or null
    // pattern matches nowhere.
    const int iLength = Length();
    const int M = iPatternLength;
    // -1 stands for the last place the pattern fits, meant for backward searches: "abc" in
    // "abcabc" starts at 6 - 3 = 3. When the pattern is longer than the text the result is
    // negative and the next line rejects it.
    if (iStart == -1) iStart = iLength - M;
    // A start where the pattern no longer fits gives -1 in both directions; a backward search does
    // not slide down to the first place that fits.
    if (iStart >= iLength || iStart < 0 || iLength == 0 || M <= 0 || iStart + M > iLength) return -1;

    const int iLast = bForward ? iLength - M : 0;
    const int iStep = bForward ? 1 : -1;
    for (int i = iStart;; i += iStep)
    {
        bool bMatch;
        if (bCaseSensitive)
        {
            bMatch = m_pdata[i] == pszPattern[0] && std::wmemcmp(m_pdata + i, pszPattern, static_cast<size_t>(M)) == 0;
        }
        else
        {
            bMatch = true;
            for (int k = 0; k < M && bMatch; ++k) bMatch = FoldUpper(m_pdata[i + k]) == FoldUpper(pszPattern[k]);
        }
        if (bMatch) return i;
        // iStart lies between 0 and iLength - M, so a step of 1 or -1 is certain to land on iLast
        // and the endless loop ends.
        if (i == iLast) break;
    }
    return -1;
}

int KRString::Find(const KRString& str, int iStart, bool bForward, bool bCaseSensitive) const
{
    return FindMatch(str.m_pdata, str.Length(), iStart, bForward, bCaseSensitive);
}

// iStart -1 means the last character. The terminator lies outside the range searched, so looking
// for a zero character gives -1.
int KRString::Find(wchar_t cChr, int iStart, bool bForward, bool bCaseSensitive) const
{
    const int iLength = Length();
    if (iStart == -1) iStart = iLength - 1;
    if (iStart < 0 || iStart >= iLength) return -1;

    const wint_t cFolded = FoldLower(cChr);
    const int iStep = bForward ? 1 : -1;
    for (int i = iStart; i >= 0 && i < iLength; i += iStep)
    {
        if (bCaseSensitive ? m_pdata[i] == cChr : FoldLower(m_pdata[i]) == cFolded) return i;
    }
    return -1;
}

// An empty str counts as not contained, because FindMatch finds nothing for a pattern of length 0.
bool KRString::Contains(const KRString& str) const
{
    return Find(str, 0, true, true) != -1;
}

bool KRString::ContainsNoCase(const KRString& str) const
{
    return Find(str, 0, true, false) != -1;
}

int KRString::FindAll(wchar_t cChr, int iStart, bool bForward) const
{
    const int iLength = Length();
    if (iStart == -1) iStart = iLength - 1;
    if (iStart < 0 || iStart >= iLength) return 0;

    const wchar_t* pBegin = bForward ? m_pdata + iStart : m_pdata;
    // Backwards covers positions 0 to iStart inclusive, hence the + 1 for the exclusive end. The
    // direction decides which part is counted, not the count within it.
    const wchar_t* pEnd = bForward ? m_pdata + iLength : m_pdata + iStart + 1;
    return static_cast<int>(std::count(pBegin, pEnd, cChr));
}

int KRString::FindFirstNumber() const
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i)
    {
        if (m_pdata[i] >= L'0' && m_pdata[i] <= L'9')
        {
            // A sign directly before the digit belongs to the number: "ab-12" gives 2, the
            // position of the minus. A leading point does not: ".5" gives 1.
            if (i > 0 && (m_pdata[i - 1] == L'-' || m_pdata[i - 1] == L'+')) return i - 1;
            return i;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Substrings

KRString KRString::Mid(int iStart, int iCount) const
{
    const int iLength = Length();
    // Starts out empty rather than null, so a range outside the text gives L"" and callers need no
    // null test.
    KRString str(L"");
    if (iStart < 0 || iStart >= iLength) return str;
    // Comparing with the remaining length avoids computing iStart + iCount, which could overflow.
    // A negative count means the rest: from "hello", (1, 3) gives "ell" and (3, 10) gives "lo".
    if (iCount < 0 || iCount > iLength - iStart) iCount = iLength - iStart;
    str.Assign(m_pdata + iStart, iCount);
    return str;
}

// A negative count gives the whole text, as in Mid.
KRString KRString::Left(int iCount) const
{
    return Mid(0, iCount);
}

KRString KRString::Right(int iCount) const
{
    // A count above the length is held at start 0 and gives the whole text; a count of 0 starts at
    // the end and gives an empty one.
    return Mid(std::max(Length() - iCount, 0));
}

// iEnd is inclusive, and negative means the last character. Unlike Mid, an end beyond the text is
// not clipped: from "hello", (1, 3) gives "ell" but (1, 5) gives "".
KRString KRString::GetSubString(int iStart, int iEnd) const
{
    const int iLength = Length();
    if (iEnd < 0) iEnd = iLength - 1;
    if (iStart < 0 || iStart >= iLength || iEnd < iStart || iEnd >= iLength) return KRString(L"");
    return Mid(iStart, iEnd - iStart + 1);
}

// ---------------------------------------------------------------------------
// Case and trimming

void KRString::ToLower()
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i) m_pdata[i] = static_cast<wchar_t>(FoldLower(m_pdata[i]));
}

void KRString::ToUpper()
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i) m_pdata[i] = static_cast<wchar_t>(FoldUpper(m_pdata[i]));
}

KRString KRString::AsLower() const
{
    KRString str(*this);
    str.ToLower();
    return str;
}

KRString KRString::AsUpper() const
{
    KRString str(*this);
    str.ToUpper();
    return str;
}

KRString KRString::AsTrimmed() const
{
    KRString str(*this);
    str.Trim(false);
    return str;
}

void KRString::Capitalize()
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i)
    {
        // A space alone begins a word; after a tab, a hyphen or a line end the letter is lowered:
        // "two-part NAME" becomes "Two-part Name".
        const bool bWordStart = i == 0 || m_pdata[i - 1] == L' ';
        m_pdata[i] = static_cast<wchar_t>(bWordStart ? FoldUpper(m_pdata[i]) : FoldLower(m_pdata[i]));
    }
}

void KRString::DeCaptitalize()
{
    const int iLength = Length();
    for (int i = 0; i < iLength; ++i)
    {
        // Raises the first character and lowers the rest: "HELLO World" becomes "Hello world".
        m_pdata[i] = static_cast<wchar_t>(i == 0 ? FoldUpper(m_pdata[i]) : FoldLower(m_pdata[i]));
    }
}

void KRString::TrimLeft(bool bAlsoControlChars)
{
    const int iLength = Length();
    int iFirst = 0;
    while (iFirst < iLength && IsTrimmable(m_pdata[iFirst], bAlsoControlChars)) ++iFirst;
    if (iFirst == 0) return;
    // Source and target overlap, which wmemmove allows and wmemcpy does not. The buffer keeps its
    // size, so spare room stays usable.
    std::wmemmove(m_pdata, m_pdata + iFirst, static_cast<size_t>(iLength - iFirst));
    m_pdata[iLength - iFirst] = L'\0';
    m_iStringLength = iLength - iFirst;
}

void KRString::TrimRight(bool bAlsoControlChars)
{
    int iLength = Length();
    while (iLength > 0 && IsTrimmable(m_pdata[iLength - 1], bAlsoControlChars)) --iLength;
    // A null string has length 0 and no buffer to terminate.
    if (m_pdata) m_pdata[iLength] = L'\0';
    m_iStringLength = iLength;
}

void KRString::Trim(bool bAlsoControlChars)
{
    // Trimming the right end first leaves fewer characters for TrimLeft to move; a text of
    // whitespace alone is already empty by then.
    TrimRight(bAlsoControlChars);
    TrimLeft(bAlsoControlChars);
}

// Trims, turns tabs into spaces and reduces runs of them to one: "a \t b" becomes "a b". Line ends
// inside the text stay.
void KRString::Nicify()
{
    Trim(false);
    const int iLength = Length();
    int iOut = 0;
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i] == L'\t' ? L' ' : m_pdata[i];
        if (c == L' ' && iOut > 0 && m_pdata[iOut - 1] == L' ') continue;
        // Writes in place; iOut never gets ahead of i, so no character is overwritten before it is
        // read.
        m_pdata[iOut++] = c;
    }
    if (m_pdata) m_pdata[iOut] = L'\0';
    m_iStringLength = iOut;
}

int KRString::StripCharacter(wchar_t cChr)
{
    ZVL_ASSERT_RETURN(cChr != '\0', 0);
    const int iLength = Length();
    // Counting first gives the exact size of the new buffer and lets a text without cChr, or a
    // null string, leave without an allocation.
    const int iCount = static_cast<int>(std::count(m_pdata, m_pdata + iLength, cChr));
    if (iCount == 0) return 0;

    wchar_t* pdata = new (std::nothrow) wchar_t[iLength - iCount + 1];
    ZVL_ASSERT_RETURN(pdata, 0);
    wchar_t* pEnd = std::remove_copy(m_pdata, m_pdata + iLength, pdata, cChr);
    *pEnd = L'\0';
    AdoptBuffer(pdata, iLength - iCount);
    return iCount;
}

// ---------------------------------------------------------------------------
// Editing

KRString KRString::operator+(const KRString& other) const
{
    KRString str;
    // Just two null strings give a null result; with one of them null the other's text is copied
    // and the result is non-null.
    if (!m_pdata && !other.m_pdata) return str;

    const int iLen1 = Length();
    const int iLen2 = other.Length();
    // The limit is moved to the right-hand side because adding the two lengths first could
    // overflow an int.
    ZVL_ASSERT_RETURN(iLen1 < INT_MAX - 1 - iLen2, str);
    wchar_t* tmpstr = new (std::nothrow) wchar_t[iLen1 + iLen2 + 1];
    ZVL_ASSERT_RETURN(tmpstr, str);
    if (iLen1 > 0) std::wmemcpy(tmpstr, m_pdata, static_cast<size_t>(iLen1));
    if (iLen2 > 0) std::wmemcpy(tmpstr + iLen1, other.m_pdata, static_cast<size_t>(iLen2));
    tmpstr[iLen1 + iLen2] = L'\0';
    str.AdoptBuffer(tmpstr, iLen1 + iLen2);
    return str;
}

// Rebuilds the text as this + other in a buffer of exactly the combined
// length; the search position stays.
void KRString::AppendRebuild(const wchar_t* pszOther, int iOtherLength)
{
    // Appending an empty, non-null text to a null string therefore yields an empty, non-null
    // string.
    if (!m_pdata && !pszOther) return;

    const int iLength = Length();
    ZVL_ASSERT_RETURN(iLength < INT_MAX - 1 - iOtherLength, );
    wchar_t* tmpstr = new (std::nothrow) wchar_t[iLength + iOtherLength + 1];
    ZVL_ASSERT_RETURN(tmpstr, );
    if (iLength > 0) std::wmemcpy(tmpstr, m_pdata, static_cast<size_t>(iLength));
    if (iOtherLength > 0) std::wmemcpy(tmpstr + iLength, pszOther, static_cast<size_t>(iOtherLength));
    tmpstr[iLength + iOtherLength] = L'\0';
    // The old buffer is freed here, after both copies, so pszOther may point into this string's
    // own text.
    AdoptBuffer(tmpstr, iLength + iOtherLength);
}

KRString& KRString::operator+=(const KRString& other)
{
    const int iOtherLength = other.Length();
    // A stale length goes to AppendRebuild, which measures the text first.
    if (m_iStringLength >= 0)
    {
        if (iOtherLength == 0) return *this;
        // The strict comparison keeps a place for the terminator: 3 + 4 = 7 fits a buffer of 8, 3
        // + 5 = 8 does not. A null string has buffer length 0 and never passes.
        if (m_iStringLength + iOtherLength < m_iBufferLength)
        {
            // Appending a string to itself reads [0, len) and writes behind it.
            std::wmemcpy(m_pdata + m_iStringLength, other.m_pdata, static_cast<size_t>(iOtherLength));
            m_iStringLength += iOtherLength;
            m_pdata[m_iStringLength] = L'\0';
            return *this;
        }
    }
    AppendRebuild(other.m_pdata, iOtherLength);
    return *this;
}

// Rebuilds the buffer on every call, even when there is room. Loops that rely on a buffer sized in
// advance have to append a KRString or they lose that room at the first append.
KRString& KRString::operator+=(const wchar_t* pszString)
{
    const size_t iOtherLength = pszString ? std::wcslen(pszString) : 0;
    ZVL_ASSERT_RETURN(iOtherLength < static_cast<size_t>(INT_MAX), *this);
    AppendRebuild(pszString, static_cast<int>(iOtherLength));
    return *this;
}

int KRString::Replace(const KRString& sFind, const KRString& sReplacement, int iMaxCount, bool bCaseSensitive)
{
    // Both lengths are taken before anything changes, and the new text is built apart from the
    // old, so sFind or sReplacement may be this string itself. A null or empty replacement deletes
    // the matches.
    const int iFindLength = sFind.Length();
    const int iReplacementLength = sReplacement.Length();
    if (iFindLength <= 0) return 0;

    // Non-overlapping matches, left to right in the unchanged text.
    std::vector<int> aiMatches;
    // Each search resumes behind the previous match and inserted text is not searched again:
    // replacing "aa" by "a" in "aaa" finds position 0 alone and gives "aa".
    for (int iPos = FindMatch(sFind.m_pdata, iFindLength, 0, true, bCaseSensitive); iPos != -1;
         iPos = FindMatch(sFind.m_pdata, iFindLength, iPos + iFindLength, true, bCaseSensitive))
    {
        // An iMaxCount of 0 means no limit.
        if (iMaxCount != 0 && static_cast<int>(aiMatches.size()) == iMaxCount) break;
        aiMatches.push_back(iPos);
    }
    if (aiMatches.empty()) return 0;

    const int iCount = static_cast<int>(aiMatches.size());
    const int iLength = Length();
    // Computed in 64 bits, since many matches with a long replacement can exceed an int: 100000
    // matches growing by 30000 each add 3000000000.
    const long long iNewLength = iLength + static_cast<long long>(iCount) * (iReplacementLength - iFindLength);
    ZVL_ASSERT_RETURN(iNewLength < INT_MAX, 0);

    wchar_t* pdata = new (std::nothrow) wchar_t[static_cast<size_t>(iNewLength) + 1];
    ZVL_ASSERT_RETURN(pdata, 0);
    wchar_t* pOut = pdata;
    int iFrom = 0;
    // For each match, copies the untouched text before it and then the replacement; iFrom marks
    // where the next untouched stretch begins.
    for (int iPos : aiMatches)
    {
        pOut = std::copy(m_pdata + iFrom, m_pdata + iPos, pOut);
        pOut = std::copy(sReplacement.m_pdata, sReplacement.m_pdata + iReplacementLength, pOut);
        iFrom = iPos + iFindLength;
    }
    pOut = std::copy(m_pdata + iFrom, m_pdata + iLength, pOut);
    *pOut = L'\0';
    AdoptBuffer(pdata, static_cast<int>(iNewLength));
    return iCount;
}

int KRString::Replace(wchar_t cFrom, wchar_t cTo, int iMaxCount, bool bCaseSensitive)
{
    const int iLength = Length();
    const wint_t cFolded = FoldLower(cFrom);
    int iCount = 0;
    for (int i = 0; i < iLength; ++i)
    {
        if (iMaxCount > 0 && iCount == iMaxCount) break;
        if (bCaseSensitive ? m_pdata[i] == cFrom : FoldLower(m_pdata[i]) == cFolded)
        {
            m_pdata[i] = cTo;
            ++iCount;
        }
    }
    // Writing a terminator into the text shortens it, so the cached length no longer holds.
    if (iCount > 0 && cTo == L'\0') m_iStringLength = -1;
    return iCount;
}

// Brings the text to iLength characters: "7" padded to 3 with '0' at the front becomes "007". A
// longer text is cut when bTruncate is set and otherwise kept; both return true. False means a
// negative length or a failed allocation.
bool KRString::Pad(int iLength, wchar_t cPadChr, bool bPadAtEnd, bool bTruncate)
{
    ZVL_ASSERT_RETURN(iLength >= 0, false);
    const int iCurrLength = Length();
    if (iCurrLength == iLength) return true;
    if (iCurrLength > iLength)
    {
        if (bTruncate) Trunc(iLength);
        return true;
    }

    const int iPadLength = iLength - iCurrLength;
    wchar_t* ppad = new (std::nothrow) wchar_t[iPadLength + 1];
    if (!ppad) return false;
    std::wmemset(ppad, cPadChr, static_cast<size_t>(iPadLength));
    ppad[iPadLength] = L'\0';
    KRString sPadString;
    sPadString.AdoptBuffer(ppad, iPadLength);
    ZVL_ASSERT(sPadString.Length() + iCurrLength == iLength);

    if (bPadAtEnd)
    {
        *this += sPadString;
    }
    else
    {
        // Padding in front shifts the whole text, so it is rebuilt. Assign keeps the search
        // position, which then points at other characters than before.
        KRString str = sPadString + *this;
        Assign(str.m_pdata, str.Length());
    }
    return true;
}

bool KRString::Quote(wchar_t cQuote)
{
    const int iLength = Length();
    if (iLength == 0)
    {
        // An empty or null string becomes the pair of quotes alone.
        const wchar_t text[3] = { cQuote, cQuote, L'\0' };
        Assign(text, 2);
        return true;
    }

    // Each end is looked at separately and just the missing quote is added, so quoting a text
    // twice does not double the quotes.
    const bool bOpen = m_pdata[0] != cQuote;
    const bool bClose = m_pdata[iLength - 1] != cQuote;
    if (!bOpen && !bClose) return true;

    const int iNewLength = iLength + (bOpen ? 1 : 0) + (bClose ? 1 : 0);
    wchar_t* pdata = new (std::nothrow) wchar_t[iNewLength + 1];
    ZVL_ASSERT_RETURN(pdata, false);
    wchar_t* pOut = pdata;
    if (bOpen) *pOut++ = cQuote;
    pOut = std::copy(m_pdata, m_pdata + iLength, pOut);
    if (bClose) *pOut++ = cQuote;
    *pOut = L'\0';
    AdoptBuffer(pdata, iNewLength);
    return true;
}

// Removes whitespace and control characters around the quotes, then the quotes; what lies between
// them is kept as it is. Without an opening quote the string is unchanged and the result is false.
bool KRString::Unquote(wchar_t cQuote, bool bClosingQuoteRequired)
{
    if (!m_pdata) return false;

    KRString sTrimmed(*this);
    sTrimmed.Trim(true);
    const int iLength = sTrimmed.Length();
    if (sTrimmed.IsBlank() || sTrimmed.m_pdata[0] != cQuote) return false;

    bool bClosingFound = false;
    if (iLength == 1)
    {
        Assign(L"", 0);
    }
    else
    {
        bClosingFound = sTrimmed.m_pdata[iLength - 1] == cQuote;
        // Skips the opening quote and drops the closing one if present: a trimmed text of 4
        // characters with both quotes leaves 2, and a bare pair leaves an empty string.
        Assign(sTrimmed.m_pdata + 1, iLength - (bClosingFound ? 2 : 1));
    }
    // With bClosingQuoteRequired a missing closing quote returns false, yet the opening quote has
    // been removed by then.
    return bClosingQuoteRequired ? bClosingFound : true;
}

// Cuts at the character found, which goes as well; false leaves the text unchanged.
bool KRString::Trunc(wchar_t cChr, int iStart, bool bForward)
{
    const int iPos = Find(cChr, iStart, bForward, true);
    if (iPos < 0) return false;
    Trunc(iPos);
    return true;
}

bool KRString::Trunc(const KRString& str, int iStart, bool bForward)
{
    const int iPos = Find(str, iStart, bForward, true);
    if (iPos < 0) return false;
    Trunc(iPos);
    return true;
}

bool KRString::Trunc(char cChr, int iStart, bool bForward)
{
    wchar_t cWide = L'\0';
    // Puts the conversion back into its initial state, so the result does not depend on earlier
    // mbtowc calls.
    std::mbtowc(nullptr, nullptr, 0);
    // Fails for a byte that is not a complete character in the current locale, such as one byte of
    // a longer UTF-8 sequence.
    if (std::mbtowc(&cWide, &cChr, 1) < 0) return false;
    return Trunc(cWide, iStart, bForward);
}

// ---------------------------------------------------------------------------
// Scanning
//
// The scanners walk the text once from the search position; none of them
// copies more than the word or token it returns.

namespace {

bool IsWordSeparator(wchar_t cChr)
{
    // Line ends do not separate words; GetNextWord cuts them off the end of a word instead.
    return cChr == L' ' || cChr == L'\t' || cChr == L',';
}

bool IsLineEnd(wchar_t cChr)
{
    return cChr == L'\n' || cChr == L'\r';
}

bool IsDigit(wchar_t cChr)
{
    return cChr >= L'0' && cChr <= L'9';
}

bool IsSpace(wchar_t cChr)
{
    return std::iswspace(static_cast<wint_t>(cChr)) != 0;
}

} // namespace

KRString KRString::GetFirstWord()
{
    // Words, tokens and GetRest share this one position, so starting one kind of scan ends any
    // other in progress on the same string.
    m_iSearchPos = 0;
    return GetNextWord();
}

KRString KRString::GetNextWord()
{
    const int iLength = Length();
    while (m_iSearchPos < iLength && (m_pdata[m_iSearchPos] == L' ' || m_pdata[m_iSearchPos] == L'\t')) ++m_iSearchPos;
    // An empty result is the end signal for loops over words.
    if (m_iSearchPos >= iLength) return KRString(L"");

    // The first character belongs to the word whatever it is, so a comma
    // right after a separator starts a word.
    const int iStart = m_iSearchPos;
    int iEnd = iStart + 1;
    while (iEnd < iLength && !IsWordSeparator(m_pdata[iEnd])) ++iEnd;
    // Steps over the one separator that ended the word, possibly to a position past the end; the
    // scanners therefore test with >=.
    m_iSearchPos = iEnd + 1;

    int iWordLength = iEnd - iStart;
    if (IsLineEnd(m_pdata[iStart + iWordLength - 1]))
    {
        --iWordLength;
        // Removes the second character of a CR LF pair: "ab\r\n" goes from 4 to 3 to 2. A word
        // made of one line-end character has become empty above.
        if (iWordLength >= 2 && IsLineEnd(m_pdata[iStart + iWordLength - 1])) --iWordLength;
    }
    KRString sWord;   // Assign makes it non-null even for an empty word
    sWord.Assign(m_pdata + iStart, iWordLength);
    return sWord;
}

// iIndex counts from 0. Asking for a word beyond the last gives an empty string, and the search
// position ends behind the last word read.
KRString KRString::GetWord(int iIndex)
{
    KRString sWord = GetFirstWord();
    for (int i = 0; i < iIndex && !sWord.IsEmpty(); ++i) sWord = GetNextWord();
    return sWord;
}

KRString KRString::GetRest() const
{
    if (m_iSearchPos >= Length()) return KRString(L"");
    return Mid(m_iSearchPos);
}

// Hands out the token from the search position up to the separator at
// iSeparatorPos (-1: none followed, the token is the rest of the text) and
// moves the search position past the separator.
KRString KRString::TakeToken(int iSeparatorPos, int iSeparatorLength, bool* pbFound)
{
    const int iLength = Length();
    // The callers have already dealt with an exhausted text, so at least one character is left
    // here.
    ZVL_ASSERT_RETURN(m_iSearchPos < iLength, KRString());
    const bool bSeparatorFound = iSeparatorPos >= 0;
    const int iTokenPos = bSeparatorFound ? iSeparatorPos : iLength;
    ZVL_ASSERT_RETURN(iTokenPos >= m_iSearchPos, KRString());
    ZVL_ASSERT_RETURN(iTokenPos <= iLength, KRString());

    KRString sStr;
    sStr.Assign(m_pdata + m_iSearchPos, iTokenPos - m_iSearchPos);
    ZVL_ASSERT(!sStr.IsNull());
    // Without a separator the position goes past the end, and the next call reports the end. A
    // separator as the very last character also ends the scan: "a;" gives "a" and no empty token
    // after it.
    m_iSearchPos = bSeparatorFound ? iSeparatorPos + iSeparatorLength : iLength + 1;
    // The last token also reports false: "a;b" gives "a" with true, "b" with false, then a null
    // string with false. Loops must therefore test the token with IsNull to avoid losing the last
    // one.
    if (pbFound && !bSeparatorFound) *pbFound = false;
    return sStr;
}

KRString KRString::GetFirstToken(wchar_t cSeparator, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(cSeparator, pbFound);
}

KRString KRString::GetNextToken(wchar_t cSeparator, bool* pbFound)
{
    if (pbFound) *pbFound = true;
    if (m_iSearchPos >= Length())
    {
        if (pbFound) *pbFound = false;
        // Null marks the end of the tokens, while an empty token between two separators is
        // non-null: "a;;b" gives "a", "" and "b".
        return KRString();
    }
    return TakeToken(Find(cSeparator, m_iSearchPos, true, true), 1, pbFound);
}

KRString KRString::GetFirstToken(const KRString& sSeparator, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(sSeparator, pbFound);
}

KRString KRString::GetNextToken(const KRString& sSeparator, bool* pbFound)
{
    const int iNumCharsInSeparator = sSeparator.Length();
    ZVL_ASSERT(iNumCharsInSeparator > 0);
    if (pbFound) *pbFound = true;
    if (m_iSearchPos >= Length())
    {
        if (pbFound) *pbFound = false;
        return KRString();
    }
    // An empty separator matches nowhere: the token is the rest of the text.
    const int iTokenPos = iNumCharsInSeparator > 0 ? Find(sSeparator, m_iSearchPos, true, true) : -1;
    return TakeToken(iTokenPos, iNumCharsInSeparator, pbFound);
}

KRString KRString::GetFirstToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound)
{
    m_iSearchPos = 0;
    return GetNextToken(cSeparator, cStartEscape, cEndEscape, pbFound);
}

// Separators between the start and end escape do not split, and the escapes stay in the token:
// a;"b;c";d gives a, then "b;c" with its quotes, then d. An escape left open runs to the end of
// the text.
KRString KRString::GetNextToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound)
{
    ZVL_ASSERT(cSeparator != cStartEscape);
    ZVL_ASSERT(cSeparator != cEndEscape);
    if (pbFound) *pbFound = true;
    const int iLength = Length();
    if (m_iSearchPos >= iLength)
    {
        if (pbFound) *pbFound = false;
        return KRString();
    }

    int iTokenPos = -1;
    bool bInQuote = false;
    for (int i = m_iSearchPos; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i];
        // Tested before the start escape, so both escapes may be the same character: the second
        // one then closes instead of opening again.
        if (bInQuote)
        {
            if (c == cEndEscape) bInQuote = false;
        }
        else if (c == cSeparator)
        {
            ZVL_ASSERT(iTokenPos == -1);
            iTokenPos = i;
            break;
        }
        else if (c == cStartEscape)
        {
            bInQuote = true;
        }
    }
    return TakeToken(iTokenPos, 1, pbFound);
}

int KRString::GetNumTokens(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape) const
{
    ZVL_ASSERT(cSeparator != cStartEscape);
    ZVL_ASSERT(cSeparator != cEndEscape);

    // Runs of separators count once, and separators after the last content
    // add nothing.
    const int iLength = Length();
    // Counts one token plus one for each run of separators, so an empty text counts as 1. For
    // "a;;b;" the count rises to 3 and drops to 2 at the end, while GetNextToken returns 3 tokens,
    // the empty one included.
    int iNumTokens = 1;
    int iLastSeparator = -1;
    int iLastContent = -1;
    bool bInQuote = false;
    bool bPreviousWasSeparator = false;
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i];
        if (bInQuote)
        {
            iLastContent = i;
            if (c == cEndEscape) bInQuote = false;
            continue;
        }
        if (c == cSeparator)
        {
            if (!bPreviousWasSeparator) ++iNumTokens;
            iLastSeparator = i;
            bPreviousWasSeparator = true;
            continue;
        }
        bPreviousWasSeparator = false;
        if (c == cStartEscape) bInQuote = true;
        // Control characters are no content, so a line end behind the last separator adds no
        // token: "a;\n" counts as 1.
        if (!std::iswcntrl(static_cast<wint_t>(c))) iLastContent = i;
    }
    if (iLastSeparator > iLastContent) --iNumTokens;
    return iNumTokens;
}

int KRString::GetNumWords() const
{
    const int iLength = Length();
    int iNumWords = 0;
    // Acts as a separator before the text, so a word at position 0 is counted.
    wchar_t cPrevious = L' ';
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i];
        // A comma after a separator starts a word of its own, as in GetNextWord: "a , b" counts 3.
        if (IsWordSeparator(cPrevious) && c != L' ' && c != L'\t' && !IsLineEnd(c)) ++iNumWords;
        cPrevious = c;
    }
    return iNumWords;
}

int KRString::GetNumLines() const
{
    const int iLength = Length();
    if (iLength == 0) return 0;
    const int iNumLineFeeds = static_cast<int>(std::count(m_pdata, m_pdata + iLength, L'\n'));
    // A line feed at the very end closes the last line rather than opening another: "a\nb" and
    // "a\nb\n" both give 2. A carriage return alone does not count.
    return iNumLineFeeds + 1 - (m_pdata[iLength - 1] == L'\n' ? 1 : 0);
}

// Uses the shared search position, so it must not be called in the middle of a word or token loop
// on the same string.
int KRString::CountNumberWords(bool bWithPoint)
{
    int iCount = 0;
    for (KRString sWord = GetFirstWord(); !sWord.IsEmpty(); sWord = GetNextWord())
    {
        // The point alone decides the kind: in "1 2.5 3e4" the words 1 and 3e4 count as integers
        // and 2.5 as a float.
        if (sWord.IsNumber(false) && (sWord.Find(L'.') != -1) == bWithPoint) ++iCount;
    }
    return iCount;
}

int KRString::GetNumInts()
{
    return CountNumberWords(false);
}

int KRString::GetNumFloats()
{
    return CountNumberWords(true);
}

// ---------------------------------------------------------------------------
// Number reading
//
// Floating-point text is read in the C locale, so files written with '.' read
// the same whatever decimal point the process locale uses. Integers are read
// by hand: the C library's scanf leaves out-of-range values undefined, here
// they give the default like any other text that does not convert.

namespace {

// Whitespace of 8-bit text: the C locale's, so bytes of other characters
// never separate numbers.
bool IsSpace(char cChr)
{
    return cChr == ' ' || (cChr >= '\t' && cChr <= '\r');
}

bool IsDigit(char cChr)
{
    return cChr >= '0' && cChr <= '9';
}

// The leading decimal integer (after whitespace and an optional sign) of the
// text up to pszEnd (null: up to the terminator) when there is one and it lies
// within [iMin, iMax]; the position after its last digit, or null. Wide text
// and the 8-bit lines of text files are read by the same rules.
template <typename Char>
const Char* ScanLeadingInteger(const Char* psz, long long iMin, long long iMax, long long& iValue,
                               const Char* pszEnd = nullptr)
{
    // The end is compared before the character is read, so with pszEnd the text needs no
    // terminator.
    const auto inText = [pszEnd](const Char* p) { return pszEnd ? p < pszEnd && *p : *p != 0; };
    while (inText(psz) && IsSpace(*psz)) ++psz;
    if (!inText(psz)) return nullptr;
    const bool bNegative = *psz == Char('-');
    if (*psz == Char('-') || *psz == Char('+')) ++psz;
    // A sign must be followed directly by a digit: "- 5" does not convert.
    if (!inText(psz) || !IsDigit(*psz)) return nullptr;

    // Accumulate the magnitude against the limit of the sign in question.
    const unsigned long long iLimit = bNegative ? static_cast<unsigned long long>(-(iMin + 1)) + 1 : static_cast<unsigned long long>(iMax);
    unsigned long long iMagnitude = 0;
    // Stops at the first character that is not a digit and leaves it to the caller: "12abc" gives
    // 12 and a pointer to the a.
    for (; inText(psz) && IsDigit(*psz); ++psz)
    {
        const unsigned long long iDigit = static_cast<unsigned long long>(*psz - Char('0'));
        // Tests before multiplying, so the magnitude cannot overflow. With the limit 2147483647
        // and 214748364 read so far, a 7 passes, (2147483647 - 7) / 10 = 214748364, and an 8
        // fails, since that gives 214748363.
        if (iMagnitude > (iLimit - iDigit) / 10) return nullptr;
        iMagnitude = iMagnitude * 10 + iDigit;
    }
    // Negates while still unsigned, because the magnitude of the smallest value, 2147483648 for an
    // int, has no positive counterpart in the signed type.
    iValue = bNegative ? static_cast<long long>(0 - iMagnitude) : static_cast<long long>(iMagnitude);
    return psz;
}

bool ReadLeadingInteger(const wchar_t* psz, long long iMin, long long iMax, long long& iValue)
{
    return ScanLeadingInteger(psz, iMin, iMax, iValue) != nullptr;
}

// A number in the forms of wcstod over the whole text: fails when anything
// but whitespace follows the number.
bool ReadWholeDouble(const wchar_t* psz, double& dValue)
{
    const wchar_t* pEnd = nullptr;
    // dValue is written even when the function then fails, so callers must not use it after false.
    dValue = zvl::NumberParser::parseDouble(psz, &pEnd);
    if (!pEnd) return false;
    for (; *pEnd; ++pEnd)
    {
        if (!IsSpace(*pEnd)) return false;
    }
    return true;
}

} // namespace

// Returns where reading stopped so the caller can go on from there. On null *piValue keeps its old
// value.
const wchar_t* KRScanInt(const wchar_t* pszText, int* piValue, const wchar_t* pszEnd)
{
    ZVL_ASSERT_RETURN(pszText && piValue, nullptr);
    long long iValue = 0;
    const wchar_t* pEnd = ScanLeadingInteger(pszText, INT_MIN, INT_MAX, iValue, pszEnd);
    if (pEnd) *piValue = static_cast<int>(iValue);
    return pEnd;
}

namespace {

char LowerASCII(char c)
{
    // Setting this bit lowers ASCII letters but alters other characters too: a terminator becomes
    // a space. A result equal to a lower-case letter can come from that letter or its capital
    // alone, so compare it with letters.
    return static_cast<char>(c | 0x20);
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (LowerASCII(c) >= 'a' && LowerASCII(c) <= 'f');
}

// The text that a formatted scan's "%f" takes from pszNumber (at the sign or
// first digit): greedy, without stepping back, so a dangling exponent ("1e",
// "0x1p+") is taken along and a started word that cannot become a number
// ("0x", "infi") fails. Null when the conversion fails.
const char* ScanFloatText(const char* p)
{
    if (*p == '+' || *p == '-') ++p;
    if (LowerASCII(*p) == 'i')
    {
        // The comparisons stop at the first mismatch, and a terminator never matches a letter, so
        // nothing behind the end of the text is read.
        if (LowerASCII(p[1]) != 'n' || LowerASCII(p[2]) != 'f') return nullptr;
        p += 3;
        // "inf" is complete by itself, but a further i commits to the long form, and anything
        // other than "infinity" then fails.
        if (LowerASCII(*p) != 'i') return p;
        static const char s_szInity[] = "inity";
        for (int i = 0; i < 5; ++i)
        {
            if (LowerASCII(p[i]) != s_szInity[i]) return nullptr;
        }
        return p + 5;
    }
    if (LowerASCII(*p) == 'n')
    {
        // "nan" alone: a formatted scan takes no parenthesised payload.
        return LowerASCII(p[1]) == 'a' && LowerASCII(p[2]) == 'n' ? p + 3 : nullptr;
    }
    const bool bHex = p[0] == '0' && LowerASCII(p[1]) == 'x';
    // In hexadecimal, e is a digit: "0x1e3" is read as digits to the end, and p introduces the
    // exponent instead.
    bool (*const isDigit)(char) = bHex ? IsHexDigit : static_cast<bool (*)(char)>(IsDigit);
    if (bHex) p += 2;
    bool bDigits = false;
    for (; isDigit(*p); ++p) bDigits = true;
    bool bPoint = false;
    if (*p == '.')
    {
        bPoint = true;
        for (++p; isDigit(*p); ++p) bDigits = true;
    }
    // "0x." still reads as 0; a decimal needs a digit.
    if (!bDigits && !(bHex && bPoint)) return nullptr;
    if (bDigits && LowerASCII(*p) == (bHex ? 'p' : 'e'))
    {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // The exponent may have no digits at all; the letter and sign are consumed regardless.
        for (; IsDigit(*p); ++p) {}
    }
    return p;
}

} // namespace

// Returns the position behind the number, or null when there is none, in which case *pfValue is
// left as ScanFloatText found it.
const char* KRScanFloat(const char* pszText, float* pfValue)
{
    ZVL_ASSERT_RETURN(pszText && pfValue, nullptr);
    const char* pszNumber = pszText;
    while (IsSpace(*pszNumber)) ++pszNumber;
    // Nearly every number of a file is a short decimal, read in one pass.
    if (const char* pszShortEnd = zvl::NumberParser::scanShortDecimal(pszNumber, pfValue)) return pszShortEnd;
    // The end and the value come from different readers: for "1e+x" this stops at the x, while the
    // value is that of the longest number in it, 1.
    const char* pszEnd = ScanFloatText(pszNumber);
    if (!pszEnd) return nullptr;
    const char* p = pszNumber + (*pszNumber == '+' || *pszNumber == '-' ? 1 : 0);
    // Set directly, so that text in parentheses behind "nan", which ScanFloatText leaves unread,
    // plays no part in the value.
    if (LowerASCII(*p) == 'n')
        *pfValue = *pszNumber == '-' ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
    else
        // The value of the longest number in that text, as strtof reads it
        // (in the C locale).
        *pfValue = zvl::NumberParser::parseFloat(pszNumber);
    return pszEnd;
}

// pszEnd lets a line inside a larger buffer be read without a terminator of its own.
const char* KRScanInt(const char* pszText, int* piValue, const char* pszEnd)
{
    ZVL_ASSERT_RETURN(pszText && piValue, nullptr);
    long long iValue = 0;
    const char* pEnd = ScanLeadingInteger(pszText, INT_MIN, INT_MAX, iValue, pszEnd);
    if (pEnd) *piValue = static_cast<int>(iValue);
    return pEnd;
}

// The text as a terminated C string for the C library's readers; a buffer
// filled through GetBuffer without a terminator is read through a copy.
const wchar_t* KRString::TerminatedText(KRString& sCopy) const
{
    // The result points into this string or into sCopy, so sCopy has to outlive its use; the
    // callers keep it as a local for that reason. A known length implies that a terminator exists.
    if (m_iStringLength >= 0 || TextLengthInBuffer() < m_iBufferLength) return ~*this;
    sCopy.Assign(m_pdata, Length());
    return ~sCopy;
}

bool KRString::IsNumber(bool bAllowFortranExponent) const
{
    const int iLength = Length();
    if (iLength == 0) return false;

    // Whitespace may surround the number but not split it.
    bool bStarted = false;
    bool bEnded = false;
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = m_pdata[i];
        if (IsSpace(c))
        {
            // Whitespace before the first number character leaves this false. In "1 2" the space
            // sets it and the 2 then fails.
            bEnded = bStarted;
            continue;
        }
        if (bEnded) return false;
        bStarted = true;
        // Looks at each character by itself, not at the order: "1-2" passes too. Whether the text
        // converts is decided by AsInt or AsDouble.
        const bool bNumberChar = IsDigit(c) || c == L'+' || c == L'-' || c == L'.' || c == L'E' || c == L'e' ||
                                 (bAllowFortranExponent && (c == L'D' || c == L'd'));
        if (!bNumberChar) return false;
    }
    return true;
}

// Reads the leading integer and ignores what follows: "12abc" gives 12 and "3.7" gives 3. Text
// without a leading integer or outside the int range, such as 2147483648, gives iDefault.
int KRString::AsInt(int iDefault) const
{
    KRString sCopy;
    long long iValue = 0;
    if (IsEmpty() || !ReadLeadingInteger(TerminatedText(sCopy), INT_MIN, INT_MAX, iValue)) return iDefault;
    return static_cast<int>(iValue);
}

long long KRString::AsInt64(long long iDefault) const
{
    KRString sCopy;
    long long iValue = 0;
    if (IsEmpty() || !ReadLeadingInteger(TerminatedText(sCopy), LLONG_MIN, LLONG_MAX, iValue)) return iDefault;
    return iValue;
}

// The whole text must be one number, unlike in AsInt: "12abc" gives fDefault, while whitespace
// after the number is accepted.
float KRString::AsFloat(float fDefault) const
{
    KRString sCopy;
    double dValue = 0.0;
    if (IsEmpty() || !ReadWholeDouble(TerminatedText(sCopy), dValue)) return fDefault;
    // IEEE floats: a value beyond the float range becomes an infinity.
    static_assert(std::numeric_limits<float>::is_iec559, "float conversion relies on IEEE rounding");
    return static_cast<float>(dValue);
}

double KRString::AsDouble(double dDefault) const
{
    KRString sCopy;
    double dValue = 0.0;
    if (IsEmpty() || !ReadWholeDouble(TerminatedText(sCopy), dValue)) return dDefault;
    return dValue;
}

bool KRString::AsBool(bool bDefault) const
{
    if (IsEmpty()) return bDefault;
    // The first character alone decides: "Yes" is true, "nothing" is false. Leading whitespace is
    // not skipped, so " 1" gives bDefault.
    switch (m_pdata[0])
    {
    case L'0': case L'F': case L'N': case L'f': case L'n':
        return false;
    case L'1': case L'T': case L'Y': case L't': case L'y':
        return true;
    default:
        return bDefault;
    }
}

// FLT_MAX means that no number was found. From "T=-1.5e+3K" the digit at 3 is found, the end stops
// at the K, the minus at 2 is added, and the result is -1500.
float KRString::GetFirstFloat(int iStart) const
{
    ZVL_ASSERT_RETURN(iStart >= 0, FLT_MAX);
    const int iLength = Length();

    int iBegin = iStart;
    while (iBegin < iLength && !IsDigit(m_pdata[iBegin])) ++iBegin;
    if (iBegin >= iLength) return FLT_MAX;

    int iEnd = iBegin + 1;
    for (; iEnd < iLength; ++iEnd)
    {
        const wchar_t c = m_pdata[iEnd];
        // A plus or minus continues the number just behind an exponent letter, so "1-2" stops at
        // the minus and gives 1.
        const bool bExponentSign = (c == L'+' || c == L'-') && (m_pdata[iEnd - 1] == L'e' || m_pdata[iEnd - 1] == L'E');
        if (!IsDigit(c) && c != L'.' && c != L'e' && c != L'E' && !bExponentSign) break;
    }
    // The sign counts when it lies at iStart or later; a character before the start position is
    // not looked at.
    if (iBegin > iStart && (m_pdata[iBegin - 1] == L'+' || m_pdata[iBegin - 1] == L'-')) --iBegin;
    // The stretch is collected by character alone and may not be a number: "1.2.3" is taken as a
    // whole, fails in AsFloat and gives FLT_MAX.
    return Mid(iBegin, iEnd - iBegin).AsFloat(FLT_MAX);
}
