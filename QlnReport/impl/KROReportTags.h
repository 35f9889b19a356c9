#pragma once

// Report template tags: the kinds a tag names and the rules by which its
// snapshot number is read. A tag is "REF_" (optional), "SIT", an optional
// snapshot number (1 for the first snapshot), "_", then a kind word or "$"
// and a field key: SIT1_TITLE, SIT_TEXT, REF_SIT2_PICTURE, SIT_$FRAME_TIMESTEP.
// A kind of the reference repository is the plain kind plus 1.
//
// Three readers of the number are in use, each by its own callers: the
// first number anywhere in the tag (slide content, word-processor tag lists),
// the integer right after the prefix (template summaries, in the report
// utilities) and the two characters after "SIT" (word-processor tag records).

#include "Foundation/KROString.h"

enum SitTypeTag : int
{
    SIT_TAG_UNKNOWN = -1,
    SIT_TAG_PICTURE = 1,
    SIT_TAG_PICTURE_REF = 2,
    SIT_TAG_TITLE = 3,
    SIT_TAG_TITLE_REF = 4,
    SIT_TAG_TEXT = 5,
    SIT_TAG_TEXT_REF = 6,
    SIT_TAG_KRFX = 7,
    SIT_TAG_KRFX_REF = 8,
    SIT_TAG_MACRO = 9,
    SIT_TAG_MACRO_REF = 10,
    SIT_TAG_TABLE = 11,
    SIT_TAG_TABLE_REF = 12,
    SIT_TAG_CHART = 15,
    SIT_TAG_CHART_REF = 16
};

class KRReportTag
{
public:
    // First-number rule: the first number anywhere in the tag (a sign right
    // before its first digit included), read as a float; false when the tag
    // has no digit or the number taken is no valid number.
    static bool FirstNumber(const KRString& sTag, float* pfNumber);
    // The zero-based snapshot index of the first-number rule: the number
    // truncated, minus 1; -1 when there is no number, it is below 1 or no
    // int holds it.
    static int FirstNumberIndex(const KRString& sTag);
    // Prefix rule: the 1-based number after "SIT" or "REF_SIT"; -1 when the
    // tag begins with neither or no integer follows.
    static int PrefixNumber(const KRString& sTag);
    // Record rule: the integer the two characters after the first "SIT"
    // begin with (at most two digits); -1 when they begin with no digit.
    static int RecordNumber(const KRString& sTag);
    // Generic by prefix: begins with "SIT_" or "REF_SIT_".
    static bool IsGenericByPrefix(const KRString& sTag);

    // The parts of a name that the presentation readers look at: the text
    // before the first "_" and after the last one (the whole name for both
    // when it has none).
    static KRString Head(const KRString& sName);
    static KRString Tail(const KRString& sName);
    // A reference tag of the kind word (head "REF"), a plain one (head
    // beginning with "SIT"); both case-sensitive.
    static bool IsRefTagOfKind(const KRString& sName, const wchar_t* pszKindWord);
    static bool IsPlainTagOfKind(const KRString& sName, const wchar_t* pszKindWord);

    // What the HTML and presentation validations take of a field tag: a
    // leading "REF_" (bReference) and "SIT_" (bGeneric) removed, then
    // "SIT<n>_" when an integer (a sign before a digit included) follows
    // "SIT", n in iIndex (else -1). sField is what remains, the field's
    // marker character still in front.
    static void SplitFieldTag(const KRString& sTag, KRString& sField, bool& bReference, bool& bGeneric, int& iIndex);
};
