#pragma once

// KRFormattedText: one run of text with its formatting, as the presentation
// and word-processor editors write it: bold, underline, italic, a line break
// (a run of no text: a new paragraph in a slide, a break in a document) and
// a tab before the text (documents only). A plain value.
//
// KRFormattedTextArray holds runs by value; KRFormattedTextArrayPtrArray
// lends run arrays (one per field) without owning them.

#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

class KRFormattedText
{
public:
    KRFormattedText() = default;
    KRFormattedText(const KRString& sText, bool bBold, bool bItalic, bool bUnderline)
        : m_bBold(bBold), m_bUnderline(bUnderline), m_bItalic(bItalic), m_sText(sText)
    {
    }

    bool m_bBold = false;
    bool m_bUnderline = false;
    bool m_bItalic = false;
    bool m_bLineBreak = false;
    bool m_bTab = false;
    KRString m_sText;
};

class KRFormattedTextArray : public KROArray<KRFormattedText, const KRFormattedText&>
{
};

class KRFormattedTextArrayPtrArray : public KROArray<KRFormattedTextArray*, KRFormattedTextArray*>
{
};

// Office documents hold text, not HTML: the character references that field
// values get on expansion (and that HTML-like descriptions may hold) are
// turned back into their characters, "&amp;" last, so a value "a<b" reads
// "a<b" on the page and not "a&lt;b".
inline void KRFormattedTextToPlain(KRString& sText)
{
    if (sText.Find(L'&') < 0) return;
    sText.Replace(KRString(L"&lt;"), KRString(L"<"));
    sText.Replace(KRString(L"&gt;"), KRString(L">"));
    sText.Replace(KRString(L"&quot;"), KRString(L"\""));
    sText.Replace(KRString(L"&apos;"), KRString(L"'"));
    sText.Replace(KRString(L"&amp;"), KRString(L"&"));
}

inline void KRFormattedTextToPlain(KRFormattedTextArray& runs)
{
    for (int i = 0; i < runs.GetSize(); ++i) KRFormattedTextToPlain(runs.ElementAt(i).m_sText);
}
