// Unrolling of generic groups: one copy of a group's content per admitted
// generic snapshot, numbered for it, in the order of the generic indices.

#include "HtmlReportTestSupport.h"

#include "impl/XBHtmlDocument.h"

#include "Foundation/KROIntArray.h"

#include <gtest/gtest.h>

using htmltest::kr;
using htmltest::utf8;

namespace {

// Snapshots: 1 image, 2 KRFx model, 3 table, 4 image.
XBSnapshotCollection GroupSnapshots()
{
    XBSnapshotCollection snapshots;
    snapshots.push_back(htmltest::imageSnapshot("one").p());
    snapshots.push_back(htmltest::krfxSnapshot("two", "https://viewer/two").p());
    snapshots.push_back(htmltest::tableSnapshot("three", {{"a"}}).p());
    snapshots.push_back(htmltest::imageSnapshot("four").p());
    return snapshots;
}

KRIntArray Indices(std::initializer_list<int> values)
{
    KRIntArray indices;
    for (int v : values) indices.AddGrow(v);
    return indices;
}

std::string GroupTag(const std::string& name)
{
    return "<tvxrepsit name=\"" + name + "\"></tvxrepsit>";
}

std::string GroupOf(const std::string& content)
{
    return "<tvxrepgroup>" + content + "</tvxrepgroup>";
}

TEST(HtmlGroupsTest, UnrollsGroupsPerAdmittedSnapshot)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::initializer_list<int> indices;
        int use3dPlugin;
        std::string result;
    } cases[] = {
        {"a group without tags, once per index inside the list", "a" + GroupOf("x") + "b", {0, 1, 7, 2}, 1, "axxxb"},
        {"no indices remove every group", "a" + GroupOf(GroupTag("SIT_TITLE")) + "b" + GroupOf("y") + "c", {}, 1, "abc"},
        {"repeats in the given order", GroupOf(GroupTag("SIT_TITLE")), {2, 0, 2}, 1,
         GroupTag("SIT3_TITLE") + GroupTag("SIT1_TITLE") + GroupTag("SIT3_TITLE")},
        {"every tag of a copy gets the number", GroupOf(GroupTag("SIT_TITLE") + GroupTag("SIT_$DATABASE_NAME") + GroupTag("REF_SIT_TEXT")),
         {2}, 1, GroupTag("SIT3_TITLE") + GroupTag("SIT3_$DATABASE_NAME") + GroupTag("REF_SIT3_TEXT")},
        {"a static name in a group gains the number too", GroupOf(GroupTag("SIT2_TITLE")), {2}, 1, GroupTag("SIT32_TITLE")},
        {"picture groups: image snapshots", GroupOf(GroupTag("SIT_PICTURE")), {0, 1, 2, 3}, 1,
         GroupTag("SIT1_PICTURE") + GroupTag("SIT4_PICTURE")},
        {"KRFx groups: KRFx snapshots with the plug-in", GroupOf(GroupTag("SIT_KRFX")), {0, 1, 2, 3}, 1, GroupTag("SIT2_KRFX")},
        {"KRFx groups: image snapshots too without it", GroupOf(GroupTag("SIT_KRFX")), {0, 1, 2, 3}, 0,
         GroupTag("SIT1_KRFX") + GroupTag("SIT2_KRFX") + GroupTag("SIT4_KRFX")},
        {"table groups: table snapshots", GroupOf(GroupTag("SIT_TABLE") + GroupTag("SIT_TITLE")), {0, 1, 2, 3}, 1,
         GroupTag("SIT3_TABLE") + GroupTag("SIT3_TITLE")},
        {"several kinds admit any of theirs", GroupOf(GroupTag("SIT_PICTURE") + GroupTag("SIT_TABLE")), {0, 1, 2}, 1,
         GroupTag("SIT1_PICTURE") + GroupTag("SIT1_TABLE") + GroupTag("SIT3_PICTURE") + GroupTag("SIT3_TABLE")},
        {"a group never closed stays with the text after it", "a" + GroupOf("x") + "<tvxrepgroup>" + GroupTag("SIT_TITLE"), {0},
         1, "ax<tvxrepgroup>" + GroupTag("SIT_TITLE")},
        {"a nameless tag no snapshot is admitted for disappears", "a" + GroupOf("<tvxrepsit>p</tvxrepsit>" + GroupTag("SIT_TABLE")),
         {0}, 1, "a"},
    };
    for (const Case& c : cases)
    {
        XBHtmlDocument document(qln::Str("x.html"));
        document.setDocumentContent(kr(c.text));
        EXPECT_TRUE(document.unrollGroups(GroupSnapshots(), Indices(c.indices), c.use3dPlugin)) << c.what;
        EXPECT_EQ(utf8(document.getDocumentContent()), c.result) << c.what;
    }
}

TEST(HtmlGroupsTest, UnrollsOnce)
{
    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr(GroupOf(GroupTag("SIT_TITLE"))));
    EXPECT_TRUE(document.unrollGroups(GroupSnapshots(), Indices({0}), 1));
    document.setDocumentContent(kr(GroupOf(GroupTag("SIT_TITLE"))));
    EXPECT_TRUE(document.unrollGroups(GroupSnapshots(), Indices({0, 1}), 1));
    EXPECT_EQ(utf8(document.getDocumentContent()), GroupOf(GroupTag("SIT_TITLE")));
}

TEST(HtmlGroupsTest, RefusesATagWithoutName)
{
    reptest::ReportLog log;
    XBHtmlDocument document(qln::Str("x.html"));
    const std::string text = GroupOf("a") + "b" + GroupOf("<tvxrepsit>p</tvxrepsit>") + "c";
    document.setDocumentContent(kr(text));
    EXPECT_FALSE(document.unrollGroups(GroupSnapshots(), Indices({0}), 1));
    EXPECT_TRUE(log.has("Error unrolling generic tags"));
    // The groups unrolled so far stay; the flag stays clear.
    EXPECT_EQ(utf8(document.getDocumentContent()), "ab" + GroupOf("<tvxrepsit>p</tvxrepsit>") + "c");
    EXPECT_FALSE(document.unrollGroups(GroupSnapshots(), Indices({0}), 1));

    KRString content = kr("<tvxrepsit name='SIT_TITLE'>p</tvxrepsit>");
    EXPECT_FALSE(document.unrollGenericTagsInGroup(content, GroupSnapshots(), Indices({0}), 1));
    EXPECT_EQ(utf8(content), "<tvxrepsit name='SIT_TITLE'>p</tvxrepsit>");
}

TEST(HtmlGroupsTest, KeepsTagIndexes)
{
    XBGenericTagIndexes tags;
    tags.AddTag(kr("SIT_TITLE"));
    tags.AddTag(kr("SIT_TITLE"));
    EXPECT_EQ(tags.GetSize(), 2);
    EXPECT_EQ(utf8(tags.GetTagText(1)), "SIT_TITLE");
    EXPECT_EQ(utf8(tags.GetTagText(2)), "");
    EXPECT_EQ(utf8(tags.GetTagText(-1)), "");
}

} // namespace
