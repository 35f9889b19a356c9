// Unrolling of generic groups: one copy of a group's content per admitted
// generic snapshot, numbered for it, in the order of the generic indices.

#include "HtmlReportTestSupport.h"

#include "impl/XBHtmlDocument.h"

#include "Foundation/KROIntArray.h"

#include "ScalingTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// A group's content of as many tags, each named "SIT".
std::string SitTags(int tags)
{
    std::string content;
    for (int t = 0; t < tags; ++t)
        content += GroupTag("SIT");
    return content;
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

// Every place of a text replaced, left to right without overlaps.
std::string ReplacedEverywhere(const std::string& text, const std::string& find, const std::string& with)
{
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from))
    {
        out.append(text, from, at - from).append(with);
        from = at + find.size();
    }
    return out.append(text, from, std::string::npos);
}

// A group's copy as the plain rule makes it: each tag name in tag order
// replaced by its numbered form wherever it occurs.
std::string NumberedOneTagAtATime(const std::string& content, const std::vector<std::string>& tags, int number)
{
    std::string copy = content;
    for (const std::string& tag : tags)
        copy = ReplacedEverywhere(copy, tag, ReplacedEverywhere(tag, "SIT", "SIT" + std::to_string(number)));
    return copy;
}

XBSnapshotCollection ImageSnapshots(int count)
{
    XBSnapshotCollection snapshots;
    for (int i = 0; i < count; ++i)
        snapshots.push_back(htmltest::imageSnapshot("s" + std::to_string(i)).p());
    return snapshots;
}

// Random groups whose names and text mix "SIT", its letters, digits and
// names that begin with digits, "T" or "IT": names that match each other,
// their own numbered forms and the digits of the numbers; each copy must be
// what replacing one tag at a time gives.
TEST(HtmlGroupsTest, NumbersAsReplacingOneTagAtATimeDoes)
{
    const char* const pieces[] = {"SIT", "SIT", "SIT", "S", "I", "T", "IT", "1", "1", "2", "12", "_", "A"};
    const int numbers[] = {1, 11, 12, 3, 21, 2};
    const XBSnapshotCollection snapshots = ImageSnapshots(40);
    KRIntArray indices;
    for (int n : numbers)
        indices.AddGrow(n - 1);
    const auto check = [&](const std::string& content, const std::vector<std::string>& tags) {
        std::string expected;
        for (int n : numbers)
            expected += NumberedOneTagAtATime(content, tags, n);
        XBHtmlDocument document(qln::Str("x.html"));
        KRString group = kr(content);
        EXPECT_TRUE(document.unrollGenericTagsInGroup(group, snapshots, indices, 1)) << content;
        EXPECT_EQ(utf8(group), expected) << content;
        return utf8(group) == expected;
    };
    // The ways a name can match: its digits against numbers put before
    // (SIT1_TITLE after SIT_TITLE), beginning among an anchor's digits
    // (1SIT), at its "T" or "IT" followed by the digits (T1_SIT, IT12_SIT)
    // or at a "T" or "IT" without digits (T_SIT), ending among digits
    // (SIT1), overlapping itself (SITSIT) and repeated.
    const struct
    {
        std::string text;
        std::vector<std::string> tags;
    } cases[] = {
        {"xSIT_TITLE", {"SIT_TITLE", "SIT1_TITLE", "SIT11_TITLE"}},
        {"xSIT1SITy SIT21SIT", {"1SIT", "1SIT"}},
        {"xSITSITy", {"SIT", "1SIT", "21SIT"}},
        {"xSITSITy", {"1SIT", "SIT", "1SIT"}},
        {"SIT1_SIT SIT21_SIT", {"T1_SIT", "T21_SIT", "SIT_"}},
        {"SIT12_SIT", {"IT12_SIT", "IT1_SIT"}},
        {"SIT_SIT SI T_SIT", {"T_SIT", "IT_SIT"}},
        {"SIT_SIT", {"SIT_", "T_SIT"}},
        {"SIT_SIT", {"SIT_", "IT_SIT"}},
        {"SIT12 SIT1 SIT", {"SIT1", "SIT1", "SIT1", "SIT11"}},
        {"SIT1SIT1SIT1 SIT11SIT11", {"1SIT1"}},
        {"SITSITSIT SITSIT", {"SITSIT", "SITSIT", "SIT"}},
        {"SIT_S SIT_SIT", {"SIT_S", "SI", "T_S"}},
    };
    for (const auto& c : cases)
    {
        std::string content = c.text;
        for (const std::string& tag : c.tags)
            content += GroupTag(tag);
        check(content, c.tags);
    }

    std::mt19937 random(7);
    const auto piece = [&]() { return std::string(pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]); };
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<std::string> pool(1 + random() % 4);
        for (std::string& name : pool)
            for (unsigned k = 0, n = 1 + random() % 4; k < n; ++k)
                name += piece();
        std::string content;
        std::vector<std::string> tags;
        for (unsigned item = 0, n = 1 + random() % 8; item < n; ++item)
        {
            if (random() % 2 == 0)
            {
                tags.push_back(pool[random() % pool.size()]);
                content += GroupTag(tags.back());
            }
            else
            {
                for (unsigned k = 0, m = 1 + random() % 5; k < m; ++k)
                    content += piece();
            }
        }
        if (!check(content, tags))
            break;
    }
}

// A template of n tags in one group against one of 10n: the time grows
// with the tags (replacing one tag at a time took the tags times the
// content). Half the tags repeat one name, half have names of their own.
TEST(HtmlGroupsTest, UnrollsAGroupInTimeLinearInItsTags)
{
    const auto page = [](int tags) {
        std::string content;
        for (int t = 0; t < tags; ++t)
            content += GroupTag(t % 2 == 0 ? std::string("SIT_TITLE")
                                           : "SIT_$FIELD_" + std::string(1, char('a' + t % 26)) + std::to_string(t));
        return "<p>" + GroupOf(content) + "</p>";
    };
    const std::string small = page(1000);
    const std::string large = page(10000);
    const XBSnapshotCollection snapshots = ImageSnapshots(3);
    const KRIntArray indices = Indices({0, 2});
    const auto unroll = [&](const std::string& text) {
        XBHtmlDocument document(qln::Str("x.html"));
        document.setDocumentContent(kr(text));
        EXPECT_TRUE(document.unrollGroups(snapshots, indices, 1));
    };
    const double ratio = qlntest::growthRatio([&] { unroll(small); }, [&] { unroll(large); });
    EXPECT_LT(ratio, qlntest::kLinearGrowthBound);

    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr(page(4)));
    ASSERT_TRUE(document.unrollGroups(snapshots, indices, 1));
    EXPECT_EQ(utf8(document.getDocumentContent()), "<p>" + GroupTag("SIT1_TITLE") + GroupTag("SIT1_$FIELD_b1") +
                                                       GroupTag("SIT1_TITLE") + GroupTag("SIT1_$FIELD_d3") +
                                                       GroupTag("SIT3_TITLE") + GroupTag("SIT3_$FIELD_b1") +
                                                       GroupTag("SIT3_TITLE") + GroupTag("SIT3_$FIELD_d3") + "</p>");
}

// Tags named "SIT" number every "SIT" of the group once per tag: k tags put
// k * k numbers into a copy of k tags. Up to four times the group's size
// (and a kibibyte) they are written; beyond, the group is refused before
// the numbers are made.
TEST(HtmlGroupsTest, RefusesAGroupWhoseNumbersWouldOutgrowIt)
{
    const auto group = SitTags;
    const XBSnapshotCollection snapshots = ImageSnapshots(1);
    // A tag is 34 bytes: 140 tags put 19,600 numbers in 4,760 bytes (room
    // for 20,064); 150 tags 22,500 in 5,100 (room for 21,424).
    ASSERT_EQ(GroupTag("SIT").size(), 34u);
    {
        KRString content = kr(group(140));
        XBHtmlDocument document(qln::Str("x.html"));
        ASSERT_TRUE(document.unrollGenericTagsInGroup(content, snapshots, Indices({0}), 1));
        EXPECT_EQ(utf8(content), NumberedOneTagAtATime(group(140), std::vector<std::string>(140, "SIT"), 1));
    }
    reptest::ReportLog log;
    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr("a" + GroupOf(group(150)) + "b"));
    EXPECT_FALSE(document.unrollGroups(snapshots, Indices({0}), 1));
    EXPECT_TRUE(log.has("Generic group refused: numbering its tags would make a copy more than 4 times as large as the "
                        "group"));
    EXPECT_TRUE(log.has("Error unrolling generic tags"));
    EXPECT_EQ(utf8(document.getDocumentContent()), "a" + GroupOf(group(150)) + "b");
}

// Tags named "SIT", "SITSIT", ... beside a run of "SIT": each name occurs at
// nearly every place of the run, so their places grow with the names times
// the run (500 names beside 150,000 "SIT", 842 KB, took 3.3 GB and 24 s).
std::string OverlappingGroup(int names, int run, size_t filler)
{
    std::string content;
    for (int i = 0; i < run; ++i) content += "SIT";
    content += std::string(filler, 'x');
    std::string name;
    for (int k = 1; k <= names; ++k) content += GroupTag(name += "SIT");
    return content;
}

std::vector<std::string> OverlappingTags(int names)
{
    std::vector<std::string> tags;
    std::string name;
    for (int k = 1; k <= names; ++k) tags.push_back(name += "SIT");
    return tags;
}

// Every place where one of the names occurs, overlaps counted.
size_t PlacesOf(const std::string& content, const std::vector<std::string>& names)
{
    size_t places = 0;
    for (const std::string& name : names)
        for (size_t at = content.find(name); at != std::string::npos; at = content.find(name, at + 1)) ++places;
    return places;
}

// A tag "SIT12_X" that waits at every "SIT_X" of the text for digits that
// never come, between tags "Q1SIT", "Q2SIT", ... that each number a place:
// every change sends the waiting tag over its places again, so the checks
// grow with the tags times the places (20,000 of each, 1 MB, took 3.2 s).
std::string WaitingGroup(int places, int tags)
{
    std::string content;
    for (int i = 0; i < places; ++i) content += "SIT_X ";
    for (int t = 0; t < tags; ++t) content += GroupTag("SIT12_X") + GroupTag("Q" + std::to_string(t) + "SIT");
    return content;
}

// Mended fault: every place where any tag's name occurs was held and
// sorted, however many overlapped. A group's names may occur at as many
// places as it has bytes, and 4,096 more; at that limit the group is
// numbered as replacing one tag at a time numbers it, one place more is
// refused, and so is a group of the fault's shape.
TEST(HtmlGroupsTest, RefusesAGroupWhoseNamesOccurAtMorePlacesThanItHasBytes)
{
    const std::vector<std::string> tags = OverlappingTags(8);
    const std::string bare = OverlappingGroup(8, 1000, 0);
    const size_t places = PlacesOf(bare, tags);
    ASSERT_GT(places, bare.size() + 4096);
    const size_t fillerAtLimit = places - bare.size() - 4096;
    const XBSnapshotCollection snapshots = ImageSnapshots(1);
    {
        const std::string content = OverlappingGroup(8, 1000, fillerAtLimit);
        ASSERT_EQ(PlacesOf(content, tags), content.size() + 4096);
        KRString group = kr(content);
        XBHtmlDocument document(qln::Str("x.html"));
        ASSERT_TRUE(document.unrollGenericTagsInGroup(group, snapshots, Indices({0}), 1));
        EXPECT_EQ(utf8(group), NumberedOneTagAtATime(content, tags, 1));
    }
    const struct
    {
        std::string content;
    } refused[] = {{OverlappingGroup(8, 1000, fillerAtLimit - 1)}, {OverlappingGroup(100, 20000, 0)}};
    for (const auto& r : refused)
    {
        reptest::ReportLog log;
        XBHtmlDocument document(qln::Str("x.html"));
        document.setDocumentContent(kr("a" + GroupOf(r.content) + "b"));
        EXPECT_FALSE(document.unrollGroups(snapshots, Indices({0}), 1));
        EXPECT_EQ(log.messages(),
                  (std::vector<std::string>{"Generic group refused: its tag names occur at more than " +
                                                std::to_string(r.content.size() + 4096) + " places",
                                            "Error unrolling generic tags"}))
            << r.content.size();
        EXPECT_EQ(utf8(document.getDocumentContent()), "a" + GroupOf(r.content) + "b");
    }
}

// Mended fault: a tag's places were checked again after every change made
// by other tags, so places that wait for digits, between thousands of
// other tags, took the tags times the places. Numbering one copy may take
// 16 steps a byte of the group and 65,536 more.
TEST(HtmlGroupsTest, RefusesAGroupWhoseNumberingWouldCheckItsPlacesOverAndOver)
{
    const std::string content = WaitingGroup(4000, 800);
    reptest::ReportLog log;
    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr(GroupOf(content)));
    EXPECT_FALSE(document.unrollGroups(ImageSnapshots(1), Indices({0}), 1));
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Generic group refused: numbering its tags would take more than " +
                                            std::to_string(16 * content.size() + 65536) + " steps",
                                        "Error unrolling generic tags"}));
    // A few such tags are numbered as replacing one tag at a time does.
    const std::string few = WaitingGroup(200, 20);
    std::vector<std::string> tags;
    for (int t = 0; t < 20; ++t)
    {
        tags.push_back("SIT12_X");
        tags.push_back("Q" + std::to_string(t) + "SIT");
    }
    KRString group = kr(few);
    ASSERT_TRUE(document.unrollGenericTagsInGroup(group, ImageSnapshots(1), Indices({0}), 1));
    EXPECT_EQ(utf8(group), NumberedOneTagAtATime(few, tags, 1));
}

// The step cap at its limit. A check costs its place and the place's one
// "SIT". In WaitingGroup(places, tags) the first "SIT12_X" checks the
// waiting places and the tags' own names (and numbers those), the second
// checks them again (dropping the names, now of other digits), every later
// one checks only the waiting places, and each "QnSIT" checks its own name:
// 2 x places x tags + 6 x tags steps. Bytes after the tags raise the cap by
// 16 each, and make it meet those steps exactly: there the group is
// numbered, one byte fewer (16 steps less) it is refused.
TEST(HtmlGroupsTest, TheStepCapStandsOnItsLimit)
{
    const int places = 2000;
    const int tags = 104;
    const uint64_t steps = 2ull * places * tags + 6ull * tags;
    const std::string bare = WaitingGroup(places, tags);
    ASSERT_EQ((steps - 65536) % 16, 0u);
    ASSERT_GT((steps - 65536) / 16, bare.size());
    const size_t fillerAtLimit = (steps - 65536) / 16 - bare.size();
    std::vector<std::string> names;
    for (int t = 0; t < tags; ++t)
    {
        names.push_back("SIT12_X");
        names.push_back("Q" + std::to_string(t) + "SIT");
    }
    const XBSnapshotCollection snapshots = ImageSnapshots(1);
    {
        const std::string content = bare + std::string(fillerAtLimit, 'x');
        ASSERT_EQ(16 * content.size() + 65536, steps);
        KRString group = kr(content);
        XBHtmlDocument document(qln::Str("x.html"));
        ASSERT_TRUE(document.unrollGenericTagsInGroup(group, snapshots, Indices({0}), 1));
        EXPECT_EQ(utf8(group), NumberedOneTagAtATime(content, names, 1));
    }
    const std::string past = bare + std::string(fillerAtLimit - 1, 'x');
    reptest::ReportLog log;
    XBHtmlDocument document(qln::Str("x.html"));
    document.setDocumentContent(kr(GroupOf(past)));
    EXPECT_FALSE(document.unrollGroups(snapshots, Indices({0}), 1));
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Generic group refused: numbering its tags would take more than " +
                                            std::to_string(steps - 16) + " steps",
                                        "Error unrolling generic tags"}));
}

// The hostile groups of n and of 10n bytes: refusing them takes time
// linear in their bytes (holding every place took the names times the run,
// checking waiting places again the tags times the places).
TEST(HtmlGroupsTest, RefusesHostileGroupsInTimeLinearInTheirBytes)
{
    const XBSnapshotCollection snapshots = ImageSnapshots(1);
    const KRIntArray indices = Indices({0});
    const auto unroll = [&](const std::string& content) {
        KRString group = kr(content);
        XBHtmlDocument document(qln::Str("x.html"));
        static_cast<void>(document.unrollGenericTagsInGroup(group, snapshots, indices, 1));
    };
    const std::pair<std::string, std::string> shapes[] = {
        {OverlappingGroup(16, 1600, 0), OverlappingGroup(50, 16000, 0)},
        {WaitingGroup(500, 100), WaitingGroup(5000, 1000)},
    };
    for (const auto& shape : shapes)
    {
        const double ratio = qlntest::growthRatio([&] { unroll(shape.first); }, [&] { unroll(shape.second); }, 3);
        EXPECT_LT(ratio, qlntest::kLinearGrowthBound) << shape.second.size();
    }
}

// The cap counts the digits the numbers take: a snapshot numbered 10 puts
// two into each place where one numbered 9 puts one. 75 tags named "SIT"
// (2,550 bytes, room for 11,224) take 5,625 numbers: as single digits they
// fit, as two digits (11,250) they do not; 74 tags (room for 11,088) take
// 10,952 digits as twos and fit.
TEST(HtmlGroupsTest, TheGrowthCapCountsTheDigitsOfTheNumber)
{
    const auto group = SitTags;
    const XBSnapshotCollection snapshots = ImageSnapshots(10);
    const struct
    {
        int tags;
        int snapshotIndex;
        bool fits;
    } cases[] = {{75, 8, true}, {75, 9, false}, {74, 9, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tags) + " tags, snapshot " + std::to_string(c.snapshotIndex + 1));
        reptest::ReportLog log;
        KRString content = kr(group(c.tags));
        XBHtmlDocument document(qln::Str("x.html"));
        EXPECT_EQ(c.fits, document.unrollGenericTagsInGroup(content, snapshots, Indices({c.snapshotIndex}), 1));
        if (c.fits)
        {
            EXPECT_EQ(utf8(content), NumberedOneTagAtATime(group(c.tags), std::vector<std::string>(c.tags, "SIT"),
                                                           c.snapshotIndex + 1));
        }
        EXPECT_EQ(!c.fits, log.has("Generic group refused: numbering its tags would make a copy more than 4 times "
                                   "as large as the group"));
    }
}

} // namespace
