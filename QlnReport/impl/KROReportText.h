#pragma once

// Text between the engine's wide string and the UTF-8 bytes of documents and
// archive entries, as the report library stores it: the engine's UTF-8
// conversion, with text that has no UTF-8 form (negative codes, lone
// surrogates) written as the empty text. ASCII, the rule for names,
// numbers and most reports, takes a copy loop without intermediate strings.

#include "Foundation/KROString.h"

#include <cstddef>
#include <string>

class KRReportText
{
public:
    // The UTF-8 bytes; *pbConverted (when given) tells whether the text had
    // a UTF-8 form (else the result is empty).
    static std::string ToUtf8(const KRString& sText, bool* pbConverted = nullptr);
    // The text of at most uSize bytes (less when a zero byte comes first).
    static KRString FromUtf8(const char* pszText, size_t uSize);
    static KRString FromUtf8(const char* pszText);
    // Whether the bytes are UTF-8 that the two conversions give back
    // unchanged: well-formed (shortest forms, no surrogates, nothing beyond
    // U+10FFFF) and without a zero byte.
    static bool IsUtf8(const char* pszText, size_t uSize);
};
