// Generic slides of presentation reports: the copies a generic slide gets
// for each kind of snapshot, their order and numbers, the reference side
// (filled, numbered or left generic), pictures in place of KRFx models, the
// KRFx files that static and generic tags of one number share, and the
// failures of the step.

#include "PptReportTestSupport.h"


#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;
using ppttest::Kind;
using ppttest::Slide;

namespace {

TEST(PptReportGenericTest, CopiesStandWhereTheTemplateSlideWasInSnapshotOrder)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = ppttest::pictures(5);
    ppttest::Settings settings;
    settings.generic = {2, 0};
    settings.genericSet = true;
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-order",
        {Slide{{Kind::Title, "Opening"}}, Slide{{Kind::Picture, "SIT_PICTURE"}}, Slide{{Kind::Title, "Closing"}}},
        repository.p(), settings);
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"Opening | Template title |", "SIT1_PICTURE |", "SIT3_PICTURE |",
                                        "Closing | Template title |"}));
    EXPECT_EQ(ppttest::entry(run.output, "ppt/slides/slide2.xml"), "<none>");
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/media/"),
              (std::vector<std::string>{"ppt/media/image1.jpeg", "ppt/media/image2.jpeg"}));
}

// Which snapshots a generic slide is copied for, by what it holds. When no
// snapshot gives a copy, the template slide still goes.
TEST(PptReportGenericTest, SlidesAreCopiedForTheSnapshotsTheyCanShow)
{
    htmltest::initializeComponent();
    PtrRef<Repository> mixed = htmltest::repository({htmltest::imageSnapshot("Picture"),
                                                     ppttest::krfxModelSnapshot("Model", 4, 4, 1),
                                                     htmltest::tableSnapshot("Table", {{"x", "y"}})});
    PtrRef<Repository> pictures = ppttest::pictures(2);
    PtrRef<Repository> models =
        htmltest::repository({ppttest::krfxModelSnapshot("M1", 4, 4, 1), ppttest::krfxModelSnapshot("M2", 4, 4, 2)});
    PtrRef<Repository> tables =
        htmltest::repository({htmltest::tableSnapshot("T1", {{"a"}}), htmltest::tableSnapshot("T2", {{"b"}})});
    PtrRef<Repository> pictureAndTable =
        htmltest::repository({htmltest::imageSnapshot("Picture"), htmltest::tableSnapshot("Table", {{"x"}})});
    const struct
    {
        const char* what;
        Slide slide;
        Repository* repository;
        std::vector<std::string> slides;
    } cases[] = {
        {"a KRFx tag alone, pictures", Slide{{Kind::Control, "SIT_KRFX"}}, pictures.p(), {}},
        {"a picture tag alone, models", Slide{{Kind::Picture, "SIT_PICTURE"}}, models.p(), {}},
        {"a picture tag alone, tables", Slide{{Kind::Picture, "SIT_PICTURE"}}, tables.p(), {}},
        {"a table and a chart, pictures", Slide{{Kind::Table, "SIT_TABLE"}, {Kind::Chart, "SIT_CHART"}}, pictures.p(), {}},
        {"texts alone, every kind",
         Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Text, "SIT_TEXT"}, {Kind::Text, "SIT_$TIME"}},
         mixed.p(),
         {"SIT1_TITLE,SIT1_TEXT,SIT_$TIME | Picture | Template text |",
          "SIT2_TITLE,SIT2_TEXT,SIT_$TIME | Model | Template text |",
          "SIT3_TITLE,SIT3_TEXT,SIT_$TIME | Table | Template text |"}},
        // A numbered picture tag makes the slide neither one of texts alone
        // nor one for tables.
        {"a generic title and a numbered picture, a table",
         Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Picture, "SIT1_PICTURE"}},
         pictureAndTable.p(),
         {"SIT1_TITLE,SIT1_PICTURE | Picture |"}},
        {"a table and a chart, tables",
         Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Table, "SIT_TABLE"}, {Kind::Chart, "SIT_CHART"}},
         tables.p(),
         {"SIT1_TITLE,SIT1_TABLE,SIT1_CHART | T1 | a |", "SIT2_TITLE,SIT2_TABLE,SIT2_CHART | T2 | b |"}},
    };
    for (const auto& c : cases)
    {
        const ppttest::Run run =
            ppttest::generate("ppt-generic-kinds", {Slide{{Kind::Title, "Static"}}, c.slide}, c.repository);
        ASSERT_TRUE(run.generated) << c.what;
        EXPECT_EQ(run.log, std::vector<std::string>{}) << c.what;
        std::vector<std::string> expected = {"Static | Template title |"};
        expected.insert(expected.end(), c.slides.begin(), c.slides.end());
        EXPECT_EQ(ppttest::describe(run.output), expected) << c.what;
    }
}

// Each generic slide is unrolled once: a copy whose reference tags stay
// generic is never copied again.
TEST(PptReportGenericTest, EveryGenericSlideIsUnrolledOnce)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = ppttest::pictures(2);
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-once",
        {Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Text, "REF_SIT_TEXT"}}, Slide{{Kind::Title, "SIT_TITLE"}}},
        repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,REF_SIT_TEXT | Picture 1 | Template text |",
                                        "SIT2_TITLE,REF_SIT_TEXT | Picture 2 | Template text |", "SIT1_TITLE | Picture 1 |",
                                        "SIT2_TITLE | Picture 2 |"}));
}

// Positions are visited in the repository's order, once each; positions
// past the repository name nothing.
TEST(PptReportGenericTest, GenericPositionsAreTakenOnceInRepositoryOrder)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = ppttest::pictures(3);
    const struct
    {
        std::vector<unsigned int> generic;
        std::vector<std::string> slides;
    } cases[] = {
        {{1, 1, 7, 0}, {"SIT1_TITLE | Picture 1 |", "SIT2_TITLE | Picture 2 |"}},
        {{4294967295u}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        ppttest::Settings settings;
        settings.generic = c.generic;
        settings.genericSet = true;
        const ppttest::Run run = ppttest::generate(
            "ppt-generic-positions", {Slide{{Kind::Title, "Static"}}, Slide{{Kind::Title, "SIT_TITLE"}}}, repository.p(),
            settings);
        ASSERT_TRUE(run.generated);
        std::vector<std::string> expected = {"Static | Template title |"};
        expected.insert(expected.end(), c.slides.begin(), c.slides.end());
        EXPECT_EQ(ppttest::describe(run.output), expected) << c.generic.size();
    }
}

// The reference side of a copy is filled from the reference snapshot of
// its position; past the reference repository's end its tags are only
// numbered.
TEST(PptReportGenericTest, AShorterReferenceRepositoryNumbersTheReferenceTags)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = ppttest::pictures(3);
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("Reference", 4, 4)});
    ppttest::Settings settings;
    settings.reference = reference.p();
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-reference",
        {Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Picture, "SIT_PICTURE"}, {Kind::Picture, "REF_SIT_PICTURE"},
               {Kind::Text, "REF_SIT_TITLE"}}},
        repository.p(), settings);
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,SIT1_PICTURE,REF_SIT1_PICTURE,REF_SIT1_TITLE | Picture 1 | Reference |",
                                        "SIT2_TITLE,SIT2_PICTURE,REF_SIT2_PICTURE,REF_SIT2_TITLE | Picture 2 | Template text |",
                                        "SIT3_TITLE,SIT3_PICTURE,REF_SIT3_PICTURE,REF_SIT3_TITLE | Picture 3 | Template text |"}));
    // The numbered reference pictures past the end keep the template's
    // empty picture: four pictures in all.
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/media/").size(), 4u);
}

TEST(PptReportGenericTest, WithoutThePluginModelsBecomeNumberedPictures)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository =
        htmltest::repository({ppttest::krfxModelSnapshot("M1", 4, 4, 1), ppttest::krfxModelSnapshot("M2", 8, 4, 2)});
    ppttest::Settings settings;
    settings.use3dPlugin = false;
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-pictures", {Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Control, "SIT_KRFX"}}}, repository.p(), settings);
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,SIT1_PICTURE | M1 |", "SIT2_TITLE,SIT2_PICTURE | M2 |"}));
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/activeX/"), std::vector<std::string>{});
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/media/").size(), 2u);
}

// Generic field tags take the snapshot's field values; values without a
// tag are ignored, tags without a value keep their names. Generic titles
// are always expanded.
TEST(PptReportGenericTest, GenericFieldTagsTakeTheFieldValues)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> valued = htmltest::imageSnapshot("At $(TIME)");
    valued->setFieldValues({{Str("TIME"), Str("1.5 s")}, {Str("CASE"), Str("A")}});
    PtrRef<Snapshot> plain = htmltest::imageSnapshot("At $(TIME)");
    PtrRef<Repository> repository = htmltest::repository({valued, plain});
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-fields",
        {Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Text, "SIT_$TIME"}, {Kind::Text, "SIT_$OTHER"}}}, repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,SIT1_$TIME,SIT_$OTHER | At 1.5 s | 1.5 s | Template text |",
                                        "SIT2_TITLE,SIT_$TIME,SIT_$OTHER | At N/A | Template text | Template text |"}));
}

// A generic title shows its own text as written, character references
// too; the values come out as they are (mended: "P &amp; Q" read "P & Q").
// The slide's XML holds "&amp;" for each "&".
TEST(PptReportGenericTest, GenericTitlesShowCharacterReferencesAsWritten)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> valued = htmltest::imageSnapshot("P &amp; Q at $(TIME)");
    valued->setFieldValues({{Str("TIME"), Str("1 &lt; 2")}});
    PtrRef<Repository> repository = htmltest::repository({valued, htmltest::imageSnapshot("&quot;R&quot;")});
    const ppttest::Run run =
        ppttest::generate("ppt-generic-references", {Slide{{Kind::Title, "SIT_TITLE"}}}, repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE | P &amp;amp; Q at 1 &amp;lt; 2 |",
                                        "SIT2_TITLE | &amp;quot;R&amp;quot; |"}));
}

// The static and the generic tags of one number share the model's file;
// the reference side has its own.
TEST(PptReportGenericTest, StaticAndGenericTagsOfANumberShareTheModel)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = htmltest::repository({ppttest::krfxModelSnapshot("Main", 4, 4, 1)});
    PtrRef<Repository> reference = htmltest::repository({ppttest::krfxModelSnapshot("Reference", 4, 4, 2)});
    ppttest::Settings settings;
    settings.reference = reference.p();
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-shared",
        {Slide{{Kind::Control, "SIT1_KRFX"}},
         Slide{{Kind::Title, "SIT_TITLE"}, {Kind::Control, "SIT_KRFX"}, {Kind::Control, "REF_SIT_KRFX"}}},
        repository.p(), settings);
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_KRFX |", "SIT1_TITLE,SIT1_KRFX,REF_SIT1_KRFX | Main |"}));
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/krfxFiles/"),
              (std::vector<std::string>{"ppt/krfxFiles/krfx1.krfx", "ppt/krfxFiles/krfx2.krfx",
                                        "ppt/krfxFiles/krfxReferenceIds.xml"}));
    std::multiset<std::string> urls;
    for (const std::string& control : ppttest::entriesBeginningWith(run.output, "ppt/activeX/"))
        urls.insert(ppttest::fileURL(ppttest::entry(run.output, control)));
    EXPECT_EQ(urls, (std::multiset<std::string>{"Embedded[krfx1]", "Embedded[krfx1]", "Embedded[krfx2]"}));
}

// A reference table where a model is shown through the plug-in with
// reference KRFx tags has no picture for its control: the report ends.
TEST(PptReportGenericTest, AReferenceTableForAModelControlEndsTheReport)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = htmltest::repository({ppttest::krfxModelSnapshot("Main", 4, 4, 1)});
    PtrRef<Repository> reference = htmltest::repository({htmltest::tableSnapshot("Table", {{"a"}})});
    ppttest::Settings settings;
    settings.reference = reference.p();
    const ppttest::Run run = ppttest::generate(
        "ppt-generic-ref-table", {Slide{{Kind::Control, "SIT_KRFX"}, {Kind::Control, "REF_SIT_KRFX"}}}, repository.p(),
        settings);
    EXPECT_FALSE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{"Error adding image file to archive."});
}

} // namespace
