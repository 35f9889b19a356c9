// One table of tag names run through every reader of the tag grammar: the
// HTML document's kind and number, the generic test and prefix number of the
// report utilities, the presentation's split of shape names into prefix and
// kind word, and the word processor's record number (the two characters
// after "SIT").

#include "HtmlReportTestSupport.h"

#include "impl/KROReportTags.h"
#include "impl/XBHtmlDocument.h"
#include "impl/qlnRepUtils.h"

#include <gtest/gtest.h>

using htmltest::kr;

namespace {

// The kind a presentation shape name gives: its prefix says repository or
// reference, its last word the kind; a name with "_$" on a text shape holds
// a field.
int PresentationKind(const KRString& name)
{
    static const struct
    {
        const wchar_t* word;
        SitTypeTag kind;
    } kinds[] = {{L"PICTURE", SIT_TAG_PICTURE}, {L"TITLE", SIT_TAG_TITLE}, {L"TEXT", SIT_TAG_TEXT},
                 {L"KRFX", SIT_TAG_KRFX},       {L"TABLE", SIT_TAG_TABLE}, {L"CHART", SIT_TAG_CHART}};
    for (const auto& k : kinds)
    {
        if (KRReportTag::IsRefTagOfKind(name, k.word)) return k.kind + 1;
        if (KRReportTag::IsPlainTagOfKind(name, k.word)) return k.kind;
    }
    if (name.Contains(KRString(L"_$")))
    {
        if (KRReportTag::Head(name) == L"REF") return SIT_TAG_MACRO_REF;
        if (KRReportTag::Head(name).StartsWith(KRString(L"SIT"))) return SIT_TAG_MACRO;
    }
    return SIT_TAG_UNKNOWN;
}

TEST(ReportTagGrammarTest, EveryReaderReadsTheSameNames)
{
    struct Case
    {
        const char* name;
        XBHtmlTagType htmlKind;
        int htmlNumber;
        bool generic;
        int prefixNumber;
        int presentationKind;
        int recordNumber;
    } cases[] = {
        {"SIT1_TITLE", XB_HTML_TAG_TITLE, 1, false, 1, SIT_TAG_TITLE, 1},
        {"SIT_TITLE", XB_HTML_TAG_TITLE, -1, true, -1, SIT_TAG_TITLE, -1},
        {"REF_SIT2_PICTURE", XB_HTML_TAG_PICTURE, 2, false, 2, SIT_TAG_PICTURE_REF, 2},
        {"REF_SIT_TEXT", XB_HTML_TAG_TEXT, -1, true, -1, SIT_TAG_TEXT_REF, -1},
        {"SIT12_TEXT", XB_HTML_TAG_TEXT, 12, false, 12, SIT_TAG_TEXT, 12},
        {"REF_SIT12_TEXT", XB_HTML_TAG_TEXT, 12, false, 12, SIT_TAG_TEXT_REF, 12},
        {"SIT3_KRFX", XB_HTML_TAG_KRFX, 3, false, 3, SIT_TAG_KRFX, 3},
        {"SIT1_TABLE", XB_HTML_TAG_TABLE, 1, false, 1, SIT_TAG_TABLE, 1},
        // An HTML template has no chart tags.
        {"SIT1_CHART", XB_HTML_TAG_NONE, 1, false, 1, SIT_TAG_CHART, 1},
        {"SIT2_$DATABASE_NAME", XB_HTML_TAG_FIELD, 2, false, 2, SIT_TAG_MACRO, 2},
        {"SIT_$FRAME", XB_HTML_TAG_FIELD, -1, true, -1, SIT_TAG_MACRO, -1},
        {"REF_SIT_$FRAME", XB_HTML_TAG_FIELD, -1, true, -1, SIT_TAG_MACRO_REF, -1},
        {"SIT1_$", XB_HTML_TAG_FIELD, 1, false, 1, SIT_TAG_MACRO, 1},
        // Case matters.
        {"sit1_picture", XB_HTML_TAG_NONE, -1, false, -1, SIT_TAG_UNKNOWN, -1},
        {"SIT1_Picture", XB_HTML_TAG_NONE, 1, false, 1, SIT_TAG_UNKNOWN, 1},
        {"SIT", XB_HTML_TAG_NONE, -1, false, -1, SIT_TAG_UNKNOWN, -1},
        {"SITX_TITLE", XB_HTML_TAG_TITLE, -1, false, -1, SIT_TAG_TITLE, -1},
        {"TITLE", XB_HTML_TAG_NONE, -1, false, -1, SIT_TAG_UNKNOWN, -1},
        {"SIT0_TITLE", XB_HTML_TAG_TITLE, 0, false, 0, SIT_TAG_TITLE, 0},
        // A number no int holds is no number for the HTML reader (the
        // prefix reader takes the integer before the exponent).
        {"SIT1e30_TITLE", XB_HTML_TAG_TITLE, -1, false, 1, SIT_TAG_TITLE, 1},
        {"SIT99999999999_TITLE", XB_HTML_TAG_TITLE, -1, false, -1, SIT_TAG_TITLE, 99},
    };
    for (const Case& c : cases)
    {
        const KRString name = kr(c.name);
        EXPECT_EQ(XBHtmlDocument::findSitTypeFromName(name), c.htmlKind) << c.name;
        EXPECT_EQ(XBHtmlDocument::findSituationIndexFromName(name), c.htmlNumber) << c.name;
        EXPECT_EQ(qln::rep::Utils::isTagGeneric(name), c.generic) << c.name;
        EXPECT_EQ(qln::rep::Utils::getTagIndex(name), c.prefixNumber) << c.name;
        EXPECT_EQ(PresentationKind(name), c.presentationKind) << c.name;
        EXPECT_EQ(KRReportTag::RecordNumber(name), c.recordNumber) << c.name;
    }
}

} // namespace
