// The static tags of presentation reports: numbers past the repository,
// the expansion of titles and descriptions, tags whose snapshot is of
// another kind, KRFx shapes that become pictures, field values, and the
// KRFx setter's picture mode (never chosen by a report: a slide with only
// reference KRFx tags gets its controls filled).

#include "PptReportTestSupport.h"

#include "qlnRepReportCreatorPowerPoint_p.h"

#include "impl/KROOpenXMLPptArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;
using ppttest::Kind;
using ppttest::Slide;

namespace {

ppttest::Settings PptStaticWithReference(Repository* reference)
{
    ppttest::Settings settings;
    settings.reference = reference;
    return settings;
}

std::string PptStaticSlide(const ppttest::Run& run, int number = 1)
{
    return ppttest::entry(run.output, "ppt/slides/slide" + std::to_string(number) + ".xml");
}

TEST(PptReportStaticTest, NumbersPastTheRepositoryLeaveTheirShapes)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = ppttest::pictures(5);
    const ppttest::Run run = ppttest::generate(
        "ppt-past-end",
        {Slide{{Kind::Title, "SIT9_TITLE"}, {Kind::Text, "SIT9_TEXT"}, {Kind::Picture, "SIT9_PICTURE"},
               {Kind::Table, "SIT9_TABLE"}, {Kind::Chart, "SIT9_CHART"}, {Kind::Control, "SIT9_KRFX"}}},
        repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    EXPECT_EQ(ppttest::describe(run.output),
              std::vector<std::string>{"SIT9_TITLE,SIT9_TEXT,SIT9_PICTURE,SIT9_TABLE,SIT9_CHART,SIT9_KRFX | Template title | "
                                       "Template text | Name | Value | Name | Value |"});
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/media/"), std::vector<std::string>{});
    // The KRFx shape is given a control that shows no file.
    const std::vector<std::string> controls = ppttest::entriesBeginningWith(run.output, "ppt/activeX/");
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(ppttest::fileURL(ppttest::entry(run.output, controls[0])), "");
}

// A static title and text are expanded only when the snapshot has field
// values; a picture's description always is. Expanded values are escaped
// as for HTML and then turned back into slide text: "a<b" reads "a<b" on
// the slide, not "a&lt;b" (the slide's XML holds it as "a&lt;b").
TEST(PptReportStaticTest, TitlesAreExpandedWhenTheSnapshotHasFieldValues)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> plain = htmltest::imageSnapshot("Load $(TIME)");
    plain->setDescription(Str("At $(TIME)<br>done"));
    PtrRef<Snapshot> valued = htmltest::imageSnapshot("Load $(TIME) $(CASE)");
    valued->setDescription(Str("At $(TIME)"));
    valued->setFieldValues({{Str("CASE"), Str("a<b")}});
    PtrRef<Repository> repository = htmltest::repository({plain, valued});
    const ppttest::Run run = ppttest::generate(
        "ppt-expansion",
        {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Text, "SIT1_TEXT"}, {Kind::Picture, "SIT1_PICTURE"}},
         Slide{{Kind::Title, "SIT2_TITLE"}, {Kind::Text, "SIT2_TEXT"}, {Kind::Picture, "SIT2_PICTURE"}}},
        repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,SIT1_TEXT,SIT1_PICTURE | Load $(TIME) | At $(TIME) | done |",
                                        "SIT2_TITLE,SIT2_TEXT,SIT2_PICTURE | Load N/A a&lt;b | At N/A |"}));
    EXPECT_TRUE(officetest::contains(PptStaticSlide(run, 1), "name=\"SIT1_PICTURE\" descr=\"Load N/A\""));
    EXPECT_TRUE(officetest::contains(PptStaticSlide(run, 2), "name=\"SIT2_PICTURE\" descr=\"Load N/A a&lt;b\""));
}

// A title shows its own text as written, a character reference too, with
// field values and without; only the values' escapes are turned back
// (mended: "P &amp; Q" read "P & Q" on the slide and in the picture's
// description, while the description of the snapshot showed it as written).
// The slide's XML holds "&amp;" for each "&".
TEST(PptReportStaticTest, TitlesShowCharacterReferencesAsWritten)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> plain = htmltest::imageSnapshot("P &amp; Q &lt;b&gt;");
    PtrRef<Snapshot> valued = htmltest::imageSnapshot("P &amp; Q of $(NAME) &");
    valued->setFieldValues({{Str("NAME"), Str("R &amp; S <t>")}});
    PtrRef<Repository> repository = htmltest::repository({plain, valued});
    const ppttest::Run run = ppttest::generate(
        "ppt-references",
        {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Picture, "SIT1_PICTURE"}},
         Slide{{Kind::Title, "SIT2_TITLE"}, {Kind::Picture, "SIT2_PICTURE"}}},
        repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_TITLE,SIT1_PICTURE | P &amp;amp; Q &amp;lt;b&amp;gt; |",
                                        "SIT2_TITLE,SIT2_PICTURE | P &amp;amp; Q of R &amp;amp; S &lt;t&gt; &amp; |"}));
    EXPECT_TRUE(officetest::contains(PptStaticSlide(run, 1), "descr=\"P &amp;amp; Q &amp;lt;b&amp;gt;\""));
    EXPECT_TRUE(
        officetest::contains(PptStaticSlide(run, 2), "descr=\"P &amp;amp; Q of R &amp;amp; S &lt;t&gt; &amp;\""));
}

TEST(PptReportStaticTest, TagsOfAnotherKindThanTheirSnapshotStayAsTheyAre)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = htmltest::repository(
        {htmltest::tableSnapshot("Table", {{"a", "b"}}), htmltest::imageSnapshot("Picture"),
         ppttest::krfxModelSnapshot("Model", 4, 4, 1)});
    const ppttest::Run run = ppttest::generate(
        "ppt-kinds",
        {Slide{{Kind::Picture, "SIT1_PICTURE"}, {Kind::Control, "SIT1_KRFX"}, {Kind::Table, "SIT2_TABLE"},
               {Kind::Chart, "SIT2_CHART"}, {Kind::Table, "SIT3_TABLE"}, {Kind::Chart, "SIT3_CHART"}}},
        repository.p());
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    EXPECT_EQ(ppttest::describe(run.output),
              std::vector<std::string>{"SIT1_PICTURE,SIT2_TABLE,SIT2_CHART,SIT3_TABLE,SIT3_CHART,SIT1_KRFX | Name | Value | "
                                       "Name | Value | Name | Value | Name | Value |"});
    EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/media/"), std::vector<std::string>{});
    // Both charts keep the template's title.
    for (const char* chart : {"ppt/charts/chart1.xml", "ppt/charts/chart2.xml"})
        EXPECT_TRUE(officetest::contains(ppttest::entry(run.output, chart), "<a:t>Old</a:t>")) << chart;
    const std::vector<std::string> controls = ppttest::entriesBeginningWith(run.output, "ppt/activeX/");
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(ppttest::fileURL(ppttest::entry(run.output, controls[0])), "model.krfx");
}

// A KRFx shape becomes a picture for a picture snapshot, and for every
// snapshot without the 3D plug-in, fitted to the picture's aspect ratio.
// Two slides showing one snapshot both get theirs: the slide is named, so
// the second is not looked for on the first, whose control is gone.
TEST(PptReportStaticTest, KRFxShapesBecomePictures)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository =
        htmltest::repository({htmltest::imageSnapshot("Picture", 8, 4), ppttest::krfxModelSnapshot("Model", 4, 4, 1)});
    const std::vector<Slide> slides = {Slide{{Kind::Control, "SIT1_KRFX"}, {Kind::Control, "SIT2_KRFX"}},
                                       Slide{{Kind::Title, "SIT2_TITLE"}, {Kind::Control, "SIT2_KRFX"}}};
    const struct
    {
        bool use3dPlugin;
        std::vector<std::string> slides;
        size_t controls;
    } cases[] = {
        {true, {"SIT1_PICTURE,SIT2_KRFX |", "SIT2_TITLE,SIT2_KRFX | Model |"}, 2},
        {false, {"SIT1_PICTURE,SIT2_PICTURE |", "SIT2_TITLE,SIT2_PICTURE | Model |"}, 0},
    };
    for (const auto& c : cases)
    {
        ppttest::Settings settings;
        settings.use3dPlugin = c.use3dPlugin;
        const ppttest::Run run = ppttest::generate("ppt-convert", slides, repository.p(), settings);
        ASSERT_TRUE(run.generated) << c.use3dPlugin;
        EXPECT_EQ(run.log, std::vector<std::string>{}) << c.use3dPlugin;
        EXPECT_EQ(ppttest::describe(run.output), c.slides) << c.use3dPlugin;
        EXPECT_EQ(ppttest::entriesBeginningWith(run.output, "ppt/activeX/").size(), c.controls) << c.use3dPlugin;
        // The control's frame is 2800000 x 1400000: the 8 x 4 picture fits
        // it, the square model picture takes its height.
        const std::string first = PptStaticSlide(run, 1);
        const size_t at = first.find("name=\"SIT1_PICTURE\"");
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(first.find("<a:ext cx=\"2800000\" cy=\"1400000\"", at), std::string::npos);
        if (!c.use3dPlugin)
        {
            const size_t model = first.find("name=\"SIT2_PICTURE\"");
            ASSERT_NE(model, std::string::npos);
            EXPECT_NE(first.find("<a:ext cx=\"1400000\" cy=\"1400000\"", model), std::string::npos);
            EXPECT_TRUE(officetest::contains(PptStaticSlide(run, 2), "<a:ext cx=\"1400000\" cy=\"1400000\""));
        }
    }
}

TEST(PptReportStaticTest, FieldValuesFillTheirTagsExactly)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> first = htmltest::imageSnapshot("one");
    first->setFieldValues({{Str("TIME"), Str("1.5 s")}, {Str("CASE"), Str("A")}});
    PtrRef<Snapshot> second = htmltest::imageSnapshot("two");
    PtrRef<Snapshot> referenced = htmltest::imageSnapshot("ref");
    referenced->setFieldValues({{Str("TIME"), Str("9 s")}});
    PtrRef<Repository> repository = htmltest::repository({first, second});
    PtrRef<Repository> reference = htmltest::repository({referenced});
    const ppttest::Run run = ppttest::generate(
        "ppt-fields",
        {Slide{{Kind::Text, "SIT1_$TIME"}, {Kind::Text, "SIT2_$TIME"}, {Kind::Text, "REF_SIT1_$TIME"},
               {Kind::Text, "SIT1_$MISSING"}},
         Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Text, "SIT1_$time"}}},
        repository.p(), PptStaticWithReference(reference.p()));
    ASSERT_TRUE(run.generated);
    // A field tag is looked up exactly: the second slide names no field of
    // the snapshots.
    EXPECT_EQ(ppttest::describe(run.output),
              (std::vector<std::string>{"SIT1_$TIME,SIT2_$TIME,REF_SIT1_$TIME,SIT1_$MISSING | 1.5 s | Template text | 9 s | "
                                        "Template text |",
                                        "SIT1_TITLE,SIT1_$time | one | Template text |"}));
}

// A field tag on a shape that cannot hold text is the template's fault:
// logged, never asserted (a host may stop on those), and the report goes
// on.
TEST(PptReportStaticTest, AFieldThatCannotBeSetIsLoggedAndPassedOver)
{
    htmltest::initializeComponent();
    PtrRef<Snapshot> snapshot = htmltest::imageSnapshot("one");
    snapshot->setFieldValues({{Str("TIME"), Str("1.5 s")}});
    PtrRef<Repository> repository = htmltest::repository({snapshot});
    asserttest::ContinueOnAssert asserts;
    const ppttest::Run run = ppttest::generate(
        "ppt-field-assert", {Slide{{Kind::BodilessTitle, "SIT1_$TIME"}, {Kind::Title, "SIT1_TITLE"}}}, repository.p());
    EXPECT_TRUE(run.generated);
    EXPECT_EQ(asserts.count(), 0u);
    EXPECT_EQ(run.log, std::vector<std::string>{"Error setting field value 'SIT1_$TIME'."});
    EXPECT_EQ(ppttest::describe(run.output), std::vector<std::string>{"SIT1_$TIME,SIT1_TITLE | one |"});
}

// The report never chooses the picture mode: a slide with reference KRFx
// tags alone gets its controls filled from the reference models.
TEST(PptReportStaticTest, ReferenceKRFxTagsAloneAreFilled)
{
    htmltest::initializeComponent();
    PtrRef<Repository> repository = htmltest::repository({htmltest::imageSnapshot("main")});
    PtrRef<Repository> reference = htmltest::repository({ppttest::krfxModelSnapshot("ref", 4, 4, 2)});
    const ppttest::Run run = ppttest::generate(
        "ppt-ref-krfx", {Slide{{Kind::Title, "SIT1_TITLE"}, {Kind::Control, "REF_SIT1_KRFX"}, {Kind::Picture, "REF_SIT1_PICTURE"}}},
        repository.p(), PptStaticWithReference(reference.p()));
    ASSERT_TRUE(run.generated);
    EXPECT_EQ(run.log, std::vector<std::string>{});
    const std::vector<std::string> controls = ppttest::entriesBeginningWith(run.output, "ppt/activeX/");
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(ppttest::fileURL(ppttest::entry(run.output, controls[0])), "Embedded[krfx1]");
    EXPECT_EQ(ppttest::entry(run.output, "ppt/krfxFiles/krfx1.krfx"), ppttest::modelBytes(*reference->snapshot(0)));
}

// In picture mode the KRFx setter puts each snapshot's picture into the
// picture shape of its number and leaves the KRFx shape; a snapshot without
// a picture is said at debug level.
TEST(PptReportStaticTest, PictureModeFillsThePictureShapes)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-picture-mode");
    const std::string dir = htmltest::freshDir("ppt-picture-mode");
    const std::string path = ppttest::writeTemplate(
        dir + "/t.pptx", {Slide{{Kind::Control, "SIT1_KRFX"}, {Kind::Picture, "SIT1_PICTURE"}, {Kind::Control, "SIT2_KRFX"},
                                {Kind::Picture, "SIT2_PICTURE"}}});
    PtrRef<Repository> repository =
        htmltest::repository({ppttest::krfxModelSnapshot("model", 4, 4, 1), htmltest::krfxSnapshot("empty", "")});
    XBSnapshotCollection snapshots;
    qln::rep::ReportGeneration::collectSnapshots(repository.p(), snapshots);
    {
        qln::rep::ReportCreatorPowerPointPrivate creator(repository.p(), Str(path));
        KROpenXMLPresentation package;
        ASSERT_TRUE(package.Open(KRString(path.c_str()), XB_ZIP_OPEN));
        ASSERT_TRUE(package.CreateSlideContentList());
        KRIntArray positions;
        positions.AssignConsecutive(2, 0);
        logtest::CaptureAllLevels log("qln.comp.Report");
        EXPECT_TRUE(creator.setStaticKRFx(package, KRString(L"slide1.xml"), positions, snapshots, true, false));
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Error adding image file to archive. Snapshot does not exist."});
        ASSERT_EQ(log.events().size(), 1u);
        EXPECT_EQ(log.events()[0].level(), zvl::Logger::LL_DEBUG);
        ASSERT_TRUE(package.Close());
    }
    EXPECT_EQ(ppttest::slideTargets(path, "slide1.xml"),
              (std::vector<std::string>{"rId1=../slideLayouts/slideLayout1.xml", "rId20=../activeX/activeX1.xml",
                                        "rId21=../activeX/activeX2.xml", "rIdSIT1_PICTURE=../media/image1.jpeg",
                                        "rIdSIT1_PICTURE_C=https://viewer.example/model"}));
    for (const char* control : {"ppt/activeX/activeX1.xml", "ppt/activeX/activeX2.xml"})
        EXPECT_EQ(ppttest::fileURL(ppttest::entry(path, control)), "model.krfx") << control;
}

} // namespace

namespace {

// The picture cache: one file per snapshot, written again when it is gone;
// a snapshot of another repository that bears the same name has a file of
// its own (repositories name their snapshots independently).
TEST(PptReportStaticTest, ThePictureCacheKnowsEachSnapshot)
{
    htmltest::initializeComponent();
    ppttest::TemporaryFolder temporary("ppt-picture-cache");
    PtrRef<Repository> main = htmltest::repository({htmltest::imageSnapshot("main")});
    PtrRef<Repository> reference = htmltest::repository({htmltest::imageSnapshot("reference")});
    ASSERT_EQ(main->snapshot(0)->name().toStdString(), reference->snapshot(0)->name().toStdString());
    qln::rep::ReportCreatorPowerPointPrivate creator(main.p(), Str(temporary.path() + "/t.pptx"));
    KRString first;
    ASSERT_TRUE(creator.createTemporaryImageFile(first, main->snapshot(0)));
    KRString again;
    ASSERT_TRUE(creator.createTemporaryImageFile(again, main->snapshot(0)));
    EXPECT_EQ(officetest::text(again), officetest::text(first));
    KRString other;
    ASSERT_TRUE(creator.createTemporaryImageFile(other, reference->snapshot(0)));
    EXPECT_NE(officetest::text(other), officetest::text(first));
    EXPECT_EQ(temporary.files().size(), 2u);

    std::filesystem::remove(officetest::text(first));
    KRString renewed;
    ASSERT_TRUE(creator.createTemporaryImageFile(renewed, main->snapshot(0)));
    EXPECT_TRUE(htmltest::fileExists(officetest::text(renewed)));
    EXPECT_EQ(creator.m_tempImageFiles.GetNumItems(), 2);
    EXPECT_EQ(creator.m_tempImageKeys.GetNumItems(), 2);

    // No snapshot, and a snapshot without a picture: no file.
    KRString none(L"old");
    EXPECT_FALSE(creator.createTemporaryImageFile(none, nullptr));
    PtrRef<Snapshot> empty = htmltest::krfxSnapshot("empty", "");
    EXPECT_FALSE(creator.createTemporaryImageFile(none, empty.p()));
    EXPECT_EQ(officetest::text(none), "");
    EXPECT_EQ(temporary.files().size(), 2u);
    for (const std::string& file : temporary.files()) std::filesystem::remove(temporary.path() + "/" + file);
}

} // namespace
