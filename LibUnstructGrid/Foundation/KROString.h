#pragma once

// KRString: the engine's wide-character text value. One heap buffer, deep
// copies, and a distinction between a null string (no buffer) and an empty
// one (a buffer holding only the terminator): both are empty, but only two
// null strings compare equal.

#include <cstdarg>

namespace zvl { class String; }

// Size in characters of the formatting buffer; formatted text must stay below
// KR_MAX_FORMAT_LENGTH - 10 characters.
constexpr int KR_MAX_FORMAT_LENGTH = 4000;

// What operator~ hands out for a null string, so the C-string accessor never
// returns null.
inline constexpr wchar_t KR_EMPTY_STRING[] = L"";

class KRString
{
public:
    KRString();
    KRString(const wchar_t* pszString);
    KRString(const char* pszString);
    KRString(const KRString& other);
    explicit KRString(int iValue);
    explicit KRString(float fValue);
    explicit KRString(double dValue);
    explicit KRString(wchar_t cChr);
    KRString(const zvl::String& str);
    ~KRString();

    KRString& operator=(const KRString& other);
    KRString& operator=(const wchar_t* pszString);
    void Assign(const wchar_t* pszString, int iLength);

    // A null string gives an empty framework string.
    operator zvl::String() const;
    operator zvl::String();

    const wchar_t* operator~() const;
    wchar_t* GetBuffer();
    const char* ShortChar() const;
    [[nodiscard]] bool GetShortChar(char* pszString, int iSize) const;

    // Formatting. The wide forms take strings as "%ls".
    static KRString Make(int iValue);
    static KRString Make(unsigned int iValue);
    static KRString Make(float fValue);
    static KRString Make(double dValue);
    static KRString MakeForm(const char* szFormat, ...);
    static KRString MakeFormWide(const wchar_t* szFormat, ...);
    static KRString MakeFormArgList(const char* szFormat, va_list args);
    static KRString MakeFormArgListWide(const wchar_t* szFormat, va_list args);
    void FormatV(const wchar_t* szFormat, va_list args);
    void FormatV(const char* szFormat, va_list args);

    // Length and state
    int Length() const;
    int Length();
    void UpdateStringLength();
    [[nodiscard]] bool IsEmpty() const;
    [[nodiscard]] bool IsNull() const;
    [[nodiscard]] bool IsBlank() const;
    int GetBufferLength() const;
    [[nodiscard]] bool SetBufferLength(int iBufferLength);
    void TrimBuffer();
    int ZeroTerminate();

    // Character access
    wchar_t GetAt(int iPos) const;
    wchar_t operator[](int iPos) const;
    void SetAt(int iPos, wchar_t cChr);
    void Trunc(int iPos);

    // Comparison
    bool operator==(const KRString& other) const;
    bool operator==(const wchar_t* pszString) const;
    bool operator!=(const KRString& other) const;
    bool operator!=(const wchar_t* pszString) const;
    int Compare(const KRString& other, int iCharCount = -1) const;
    int CompareNoCase(const KRString& other, int iCharCount = -1) const;
    bool operator<(const KRString& other) const;
    bool operator>(const KRString& other) const;
    [[nodiscard]] bool StartsWith(const KRString& str) const;
    [[nodiscard]] bool StartsWithNoCase(const KRString& str) const;

    // Search
    int Find(const KRString& str, int iStart = 0, bool bForward = true, bool bCaseSensitive = true) const;
    int Find(wchar_t cChr, int iStart = 0, bool bForward = true, bool bCaseSensitive = true) const;
    [[nodiscard]] bool Contains(const KRString& str) const;
    [[nodiscard]] bool ContainsNoCase(const KRString& str) const;
    int FindAll(wchar_t cChr, int iStart = 0, bool bForward = true) const;
    int FindFirstNumber() const;

    // Substrings
    KRString Mid(int iStart, int iCount = -1) const;
    KRString Left(int iCount) const;
    KRString Right(int iCount) const;
    KRString GetSubString(int iStart, int iEnd = -1) const;

    // Case and trimming
    void ToLower();
    void ToUpper();
    KRString AsLower() const;
    KRString AsUpper() const;
    KRString AsTrimmed() const;
    void Capitalize();
    void DeCaptitalize();
    void TrimLeft(bool bAlsoControlChars = false);
    void TrimRight(bool bAlsoControlChars = false);
    void Trim(bool bAlsoControlChars = false);
    void Nicify();
    int StripCharacter(wchar_t cChr);

    // Editing
    KRString operator+(const KRString& other) const;
    KRString& operator+=(const KRString& other);
    KRString& operator+=(const wchar_t* pszString);
    int Replace(const KRString& sFind, const KRString& sReplacement, int iMaxCount = 0, bool bCaseSensitive = true);
    int Replace(wchar_t cFrom, wchar_t cTo, int iMaxCount = 0, bool bCaseSensitive = true);
    bool Pad(int iLength, wchar_t cPadChr = L' ', bool bPadAtEnd = true, bool bTruncate = false);
    bool Quote(wchar_t cQuote = L'"');
    bool Unquote(wchar_t cQuote = L'"', bool bClosingQuoteRequired = true);
    bool Trunc(wchar_t cChr, int iStart = 0, bool bForward = true);
    bool Trunc(const KRString& str, int iStart = 0, bool bForward = true);
    bool Trunc(char cChr, int iStart = 0, bool bForward = true);

    // Scanning. Words are separated by blanks, TABs and commas; tokens by one
    // separator character or string. The scanners keep their place in the
    // search position: a GetFirst call starts from 0, the GetNext calls go on
    // from where the previous word or token ended. The flag, when given, tells
    // whether a separator followed the token.
    KRString GetFirstWord();
    KRString GetNextWord();
    KRString GetWord(int iIndex);
    KRString GetRest() const;
    KRString GetFirstToken(wchar_t cSeparator, bool* pbFound = nullptr);
    KRString GetNextToken(wchar_t cSeparator, bool* pbFound = nullptr);
    KRString GetFirstToken(const KRString& sSeparator, bool* pbFound = nullptr);
    KRString GetNextToken(const KRString& sSeparator, bool* pbFound = nullptr);
    KRString GetFirstToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound = nullptr);
    KRString GetNextToken(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape, bool* pbFound = nullptr);
    int GetNumTokens(wchar_t cSeparator, wchar_t cStartEscape, wchar_t cEndEscape) const;
    int GetNumWords() const;
    int GetNumLines() const;
    int GetNumInts();
    int GetNumFloats();

    // Number reading. Decimal points are always '.', whatever the process
    // locale says; text that does not convert gives the caller's default.
    [[nodiscard]] bool IsNumber(bool bAllowFortranExponent = false) const;
    int AsInt(int iDefault = 0) const;
    long long AsInt64(long long iDefault = 0) const;
    float AsFloat(float fDefault = 0.0f) const;
    double AsDouble(double dDefault = 0.0) const;
    [[nodiscard]] bool AsBool(bool bDefault = false) const;
    float GetFirstFloat(int iStart = 0) const;

private:
    void Ground();
    void AdoptBuffer(wchar_t* pdata, int iLength);
    void AppendRebuild(const wchar_t* pszOther, int iOtherLength);
    int TextLengthInBuffer() const;
    int FindMatch(const wchar_t* pszPattern, int iPatternLength, int iStart, bool bForward, bool bCaseSensitive) const;
    KRString TakeToken(int iSeparatorPos, int iSeparatorLength, bool* pbFound);
    int CountNumberWords(bool bWithPoint);
    const wchar_t* TerminatedText(KRString& sCopy) const;

    wchar_t* m_pdata;
    int m_iStringLength;
    int m_iBufferLength;
    int m_iSearchPos;
    mutable char* m_pszShortChar;
};

// Integer scanning over raw wide text, for readers that take many numbers
// from one line: no copy, no allocation (the decimals of such lines are read
// with zvl::NumberParser). Skips leading whitespace, reads one integer and
// returns the position after it; null when no integer starts there or it lies
// outside the int range, and the value is then left alone. Reads no further
// than pszEnd when one is given, so it can take a number out of the middle of
// a text.
const wchar_t* KRScanInt(const wchar_t* pszText, int* piValue, const wchar_t* pszEnd = nullptr);
// The same over 8-bit text (the lines of text files before any widening);
// only ASCII white space is skipped.
const char* KRScanInt(const char* pszText, int* piValue, const char* pszEnd = nullptr);
// One "%f" conversion of a formatted scan over zero-terminated 8-bit text,
// with the C library's results in the C locale: skips white space, takes the
// longest text that can start a number (a dangling exponent included) and
// fails when that is no number ("0x", "infi", "."). Returns the position after
// the text taken, or null (the value is then left alone).
const char* KRScanFloat(const char* pszText, float* pfValue);
