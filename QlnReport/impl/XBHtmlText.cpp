#include "impl/XBHtmlText.h"

#include "impl/KROReportText.h"

namespace {

// Mid(iStart) of a view: the bytes from iStart, none from outside.
std::string_view XBHtmlRest(std::string_view text, size_t uStart)
{
    return uStart < text.size() ? text.substr(uStart) : text.substr(text.size());
}

bool XBHtmlIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view XBHtmlSitName(std::string_view element)
{
    const size_t p = element.find("name");
    if (p == std::string_view::npos) return element.substr(0, 0);
    const size_t q1 = element.find('"', p);
    if (q1 == std::string_view::npos) return element.substr(0, 0);
    const size_t q2 = element.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return XBHtmlRest(element, q1 + 1);
    return element.substr(q1 + 1, q2 - q1 - 1);
}

XBHtmlTagType XBHtmlSitType(std::string_view name)
{
    std::string_view rest = name.substr(0, 0);
    if (name.compare(0, 3, "SIT") == 0)
        rest = name.substr(3);
    else if (name.compare(0, 7, "REF_SIT") == 0)
        rest = name.substr(7);
    const size_t u = rest.find('_');
    const std::string_view kind = u != std::string_view::npos ? rest.substr(u + 1) : rest;
    if (kind == "TITLE") return XB_HTML_TAG_TITLE;
    if (kind == "TEXT") return XB_HTML_TAG_TEXT;
    if (kind == "PICTURE") return XB_HTML_TAG_PICTURE;
    if (kind == "KRFX") return XB_HTML_TAG_KRFX;
    if (kind == "TABLE") return XB_HTML_TAG_TABLE;
    if (!kind.empty() && kind[0] == '$') return XB_HTML_TAG_FIELD;
    return XB_HTML_TAG_NONE;
}

// Its usual form, a few plain digits, is read here; any other goes to the
// reader of numbers (signs, points, exponents, numbers a float does not
// hold).
int XBHtmlSitNumber(std::string_view name)
{
    size_t uPrefix = 0;
    if (name.compare(0, 7, "REF_SIT") == 0)
        uPrefix = 7;
    else if (name.compare(0, 3, "SIT") == 0)
        uPrefix = 3;
    else
        return -1;
    const size_t u = name.find('_', uPrefix - 1);
    if (u == std::string_view::npos) return -1;
    // The digits first met in [uPrefix, u + 1), read as firstIntIn does.
    size_t uBegin = uPrefix;
    while (uBegin <= u && !XBHtmlIsDigit(name[uBegin])) ++uBegin;
    if (uBegin > u) return -1;
    size_t uEnd = uBegin;
    while (uEnd <= u && XBHtmlIsDigit(name[uEnd])) ++uEnd;
    const char cAfter = uEnd <= u ? name[uEnd] : '\0';
    // Seven digits: every such number is a float as it stands.
    const bool bPlain = uEnd - uBegin <= 7 && cAfter != '.' && cAfter != 'e' && cAfter != 'E' &&
                        !(uBegin > uPrefix && (name[uBegin - 1] == '+' || name[uBegin - 1] == '-'));
    if (bPlain)
    {
        int iValue = 0;
        for (size_t k = uBegin; k < uEnd; ++k) iValue = iValue * 10 + (name[k] - '0');
        return iValue;
    }
    return XBHtmlDocument::findSituationIndexFromName(XBHtmlEngineText(name));
}

KRString XBHtmlEngineText(std::string_view bytes)
{
    return KRReportText::FromUtf8(bytes.data(), bytes.size());
}
