// Cases written by the display-model KRFx exporter, read back through the
// kit's KRFx reader: the archive's index, the case's view properties, user
// text entries, snapshot and plot blocks, and the parts, states and results
// a data source finds in it.

#include "ExportShellModel.h"

#include "qlnUgConvert_p.h"
#include "qlnExpExportKRFx.h"

#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgKRFxMemoryFile.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROStringArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxBlockType.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qln;

namespace {

// TempDir() ends in a path separator, so the name is appended directly. Removing a leftover of an
// earlier run matters to the tests that append to the path or check that no file appeared there.
// The result of the removal is ignored because a missing file is the normal case.
std::string krfxTestPath(const std::string& name)
{
    const std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

KRString krfxK(const std::string& text)
{
    return ug::Convert::toKRString(Str(text));
}

// One overload for each string type, the engine's and the viewer library's, so that expectations
// compare plain UTF-8 std::string values.
std::string krfxU(const KRString& text)
{
    return ug::Convert::toStr(text).toUtf8();
}

std::string krfxU(const zvl::String& text)
{
    // The bytes are copied into the std::string within this statement, while the temporary
    // returned by toUtf8() still exists.
    return std::string(text.toUtf8().ptr());
}

// What a written archive holds, read through the engine's access.
struct KRFxWritten
{
    // While this is false the other fields keep their defaults, so a test asserts it before it
    // draws conclusions from zeros or empty lists.
    bool opened = false;
    bool displayModelOnly = false;
    std::vector<KRFxInfoCase> cases;
    int databaseCount = 0;
    // Class types of the first case's view property sets, in order.
    std::vector<std::string> propertyClasses;
    // Null when the archive did not open or has no case. With at least one case it is set, and
    // then empty if that case has no properties file.
    zvl::ref<zvl::PropertySetCollection> properties;
    // Both sizes stay 0 when the first case has no snapshot.
    int snapshotWidth = 0;
    int snapshotHeight = 0;
    // Stays 0 as well when the case's database is not found or does not parse.
    int plotBlocks = 0;
    // The texts of alpha and beta, in that order, with "-" for an entry the archive lacks. Empty
    // when there is no case.
    std::vector<std::string> entries;
};

// Expects an opened access and a freshly constructed result, since the lists are appended to
// without being cleared. Failed reads are recorded with EXPECT, so the remaining fields are still
// filled for the calling test.
void krfxReadWritten(KRFxAccess& access, KRFxWritten* written)
{
    int caseCount = 0;
    EXPECT_TRUE(access.GetNumCases(&caseCount));
    EXPECT_TRUE(access.GetNumDatabases(&written->databaseCount));
    for (int i = 0; i < caseCount; ++i)
    {
        // The element is added before GetCase fills it, so the size of cases equals the reported
        // case count even if a read fails.
        written->cases.emplace_back();
        EXPECT_TRUE(access.GetCase(i, &written->cases.back()));
    }
    EXPECT_TRUE(access.IsDisplayModelOnly(&written->displayModelOnly));
    // Everything below reads cases[0], so an archive without cases has to stop here.
    if (caseCount == 0) return;
    // Created before the entry is looked for: a case without properties then gives an empty
    // collection, which krfxLastSet can ask for its count.
    written->properties = new zvl::PropertySetCollection;
    const KRString folder = written->cases[0].m_sFolder;
    const KRString propertiesEntry = folder + KRFxAccess::GetPathSeparator() + krfxK("KRFxProperties.xml");
    // A missing properties file is not a test failure here. It leaves propertyClasses empty, which
    // is what a case saved without properties is expected to show.
    if (access.IsFileInArchive(propertiesEntry) && access.ReadProperties(propertiesEntry, written->properties.p()))
        for (size_t s = 0; s < written->properties->count(); ++s)
            written->propertyClasses.push_back(krfxU(written->properties->propertySet(s)->classType()));
    KRRGBImage snapshot;
    // The snapshot is found by the case's own id, not by its position in the index.
    if (access.GetCaseSnapshot(written->cases[0].m_iID, &snapshot))
    {
        written->snapshotWidth = snapshot.GetSize().width;
        written->snapshotHeight = snapshot.GetSize().height;
    }
    KRFxInfoDatabase info;
    // The way to the plots leads from the case's database id to the database's path and then to
    // its parsed blocks. The id is needed because cases may share a database, as they do with a
    // forced identical one.
    if (access.GetDatabaseByID(written->cases[0].m_iDatabaseID, &info))
    {
        KRFxDatabase database(&access);
        if (database.Parse(info.m_sPath, nullptr)) written->plotBlocks = database.GetNumBlocks(KRFX_BLOCK_PLOT_2D);
    }
    // The exporter is given names such as "alpha", while the archive entry has the ".txt" ending
    // and lies in "UserData".
    for (const char* name : {"UserData\\alpha.txt", "UserData\\beta.txt"})
    {
        KRString text;
        const bool found = access.IsFileInArchive(krfxK(name)) && access.ReadDataString(krfxK(name), &text);
        // The dash tells a missing entry from one whose text is empty.
        written->entries.push_back(found ? krfxU(text) : std::string("-"));
    }
}

KRFxWritten krfxReadFile(const std::string& path)
{
    KRFxWritten written;
    KRFxAccess access;
    written.opened = access.Open(krfxK(path), KR_ZIP_OPEN_READ_ONLY);
    if (!written.opened) return written;
    krfxReadWritten(access, &written);
    EXPECT_TRUE(access.Close());
    return written;
}

// Opens the zip data held by the memory file itself, with no detour over the disk, and then reads
// it as krfxReadFile reads a file.
KRFxWritten krfxReadMemory(ug::KRFxMemoryFile* memoryFile)
{
    KRFxWritten written;
    KRFxAccess access;
    written.opened = access.Open(memoryFile->internal_krfxZipMemFile(), KR_ZIP_OPEN_READ_ONLY);
    if (!written.opened) return written;
    krfxReadWritten(access, &written);
    EXPECT_TRUE(access.Close());
    return written;
}

// Each call builds a separate collection with one "viewer" set, so handing over two of them shows
// whether sets of the same class are both kept.
PtrRef<PropertySetCollection> krfxHostProperties(const char* title)
{
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    PtrRef<PropertySet> viewer = new PropertySet("viewer");
    viewer->setValue("view_title", title);
    collection->addPropertySet(viewer.p());
    return collection;
}

PtrRef<Image> krfxImage(unsigned int width, unsigned int height)
{
    PtrRef<Image> image = new Image(width, height);
    // Red grows with x and green with y, so neighbouring pixels differ. The casts would wrap from
    // x = 7 (280 becomes 24) and from y = 5 (300 becomes 44), but the largest image here, 4 by 3,
    // reaches just 120 in both.
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) image->setPixel(x, y, uint8_t(40 * x), uint8_t(60 * y), 90, 255);
    return image;
}

// Needs a result with at least one case, as properties is null otherwise. The returned pointer
// belongs to that collection, so the result has to outlive it.
const zvl::PropertySet* krfxLastSet(const KRFxWritten& written)
{
    return written.properties->count() ? written.properties->propertySet(written.properties->count() - 1) : nullptr;
}

} // namespace

TEST(ExportKRFx, ACaseCarriesTheModelAndEverythingAddedToTheExporter)
{
    // The first number of each group is the part id, which the data source gives back below as 3
    // and 4.
    exptest::ShellModel m({{3, 2, 2, 0}, {4, 1, 1, 1}});
    ASSERT_TRUE(m.update(true));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    exporter.addProperties(*krfxHostProperties("first"));
    exporter.addProperties(*krfxHostProperties("second"));
    PtrRef<ImageResources> resources = new ImageResources;
    resources->addImageResource("stripes", krfxImage(2, 2).p());
    exporter.addResources(*resources);
    exporter.setSnapshotImage(krfxImage(4, 3).p());
    // Saving to a file with a logo requires that properties and image resources were added too.
    // MisuseIsReportedAndRefused shows the refusal of a logo alone.
    exporter.setCustomLogo(krfxImage(3, 3).p(), exp::ExportKRFx::BOTTOM_LEFT);
    EXPECT_EQ(0u, exporter.addPlotData("load", {"t", "f"}, {{0, 1}, {2, 3}}));
    // The values hold one row per variable name: "t" is 0, 1, 2 and "q" is 5, 6, 7. The return
    // value is the position of the plot, counted from 0.
    EXPECT_EQ(1u, exporter.addPlotData("heat", {"t", "q"}, {{0, 1, 2}, {5, 6, 7}}));
    EXPECT_TRUE(exporter.addUserTextFile("beta", "old"));
    // A name given twice keeps the later text, so beta is expected as "new".
    EXPECT_TRUE(exporter.addUserTextFile("beta", "new"));
    EXPECT_TRUE(exporter.addUserTextFile("alpha", "a"));
    exporter.setCaseName("Front");

    const std::string path = krfxTestPath("ExportKRFxFull.krfx");
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    const KRFxWritten written = krfxReadFile(path);
    ASSERT_TRUE(written.opened);
    EXPECT_TRUE(written.displayModelOnly);
    ASSERT_EQ(1u, written.cases.size());
    EXPECT_EQ("Front", krfxU(written.cases[0].m_sName));
    // Two host sets and the logo's set make three. The check is a lower bound, so the exporter may
    // place sets of its own between them.
    ASSERT_GE(written.propertyClasses.size(), 3u);
    EXPECT_EQ("viewer", written.propertyClasses[0]);
    EXPECT_EQ("viewer", written.propertyClasses[1]) << "both added sets, in call order";
    const zvl::PropertySet* overlay = krfxLastSet(written);
    ASSERT_TRUE(overlay);
    EXPECT_EQ("overlay_image", krfxU(overlay->classType())) << "after the host's sets";
    EXPECT_EQ("CustomLogo0", krfxU(overlay->value(zvl::String("image_name")).getString()));
    EXPECT_EQ("bottom_left", krfxU(overlay->value(zvl::String("layout_corner")).getString()));
    EXPECT_EQ(4, written.snapshotWidth);
    EXPECT_EQ(3, written.snapshotHeight);
    EXPECT_EQ(2, written.plotBlocks);
    EXPECT_EQ((std::vector<std::string>{"a", "new"}), written.entries);

    // The model's parts, state and result as a data source finds them.
    PtrRef<ug::DataSourceKRFx> source = new ug::DataSourceKRFx(5);
    ug::Error error;
    ASSERT_TRUE(source->open(Str(path), &error));
    // Asserted, not just expected, because the part list is then asked for geometry 0.
    ASSERT_EQ(1u, source->directory()->geometryCountPerState());
    std::vector<int> partIds;
    for (const ug::PartInfo& info : source->directory()->partInfos(0)) partIds.push_back(info.id());
    EXPECT_EQ((std::vector<int>{3, 4}), partIds);
    ASSERT_EQ(1u, source->directory()->stateInfos().size());
    EXPECT_EQ(1, source->directory()->stateInfos()[0].id());
    EXPECT_EQ(1u, source->directory()->scalarResultInfos().size());
}

TEST(ExportKRFx, TheLogoSetFollowsItsCornerAndMemorySavesHaveNone)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportKRFx exporter(exp::ExportKRFx::FULL_ELEMENT_MODEL, m.model.p());
    // Empty collections are enough to meet the logo's precondition: they have to be given, not
    // filled.
    exporter.addProperties(PropertySetCollection());
    exporter.addResources(ImageResources());
    exporter.setCustomLogo(krfxImage(2, 2).p(), static_cast<exp::ExportKRFx::OverlayPosition>(7));
    exporter.setSnapshotImage(new Image(0, 5));
    const std::string path = krfxTestPath("ExportKRFxCorner.krfx");
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    const KRFxWritten written = krfxReadFile(path);
    EXPECT_FALSE(written.displayModelOnly);
    const zvl::PropertySet* overlay = krfxLastSet(written);
    ASSERT_TRUE(overlay);
    EXPECT_EQ("overlay_image", krfxU(overlay->classType()));
    EXPECT_FALSE(overlay->hasKey(zvl::String("layout_corner"))) << "no corner of that number";
    EXPECT_EQ(0, written.snapshotWidth) << "an empty snapshot is not written";

    PtrRef<ug::KRFxMemoryFile> memory = new ug::KRFxMemoryFile;
    // The same exporter still has its logo set, so its absence here comes from the kind of target
    // and not from a changed setup.
    ASSERT_TRUE(exporter.saveCase(memory.p()));
    const KRFxWritten inMemory = krfxReadMemory(memory.p());
    ASSERT_TRUE(inMemory.opened);
    // Without a case propertyClasses would be empty, and the loop below would pass without
    // checking anything.
    ASSERT_EQ(1u, inMemory.cases.size());
    for (const std::string& type : inMemory.propertyClasses) EXPECT_NE("overlay_image", type);

    // After clearing, the next case has neither properties nor images.
    exporter.clearPropertiesAndResources();
    // A logo still set would make the file save fail its check, now that the properties and
    // resources are gone.
    exporter.setCustomLogo(nullptr, exp::ExportKRFx::TOP_LEFT);
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    // The path held a case with an overlay set before, so the empty list also shows that saveCase
    // replaces the earlier content instead of adding to it.
    EXPECT_TRUE(krfxReadFile(path).propertyClasses.empty());
}

TEST(ExportKRFx, AForcedIdenticalDatabaseCollectsAppendedCasesUntilClosed)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p(), true);
    const std::string path = krfxTestPath("ExportKRFxForced.krfx");
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    ASSERT_TRUE(exporter.appendCase(Str(path)));
    EXPECT_FALSE(exporter.appendCase(Str(krfxTestPath("ExportKRFxForcedOther.krfx")))) << "another file";
    // With a forced identical database the archive stays open across the calls, so it has to be
    // closed before it is read.
    ASSERT_TRUE(exporter.close());
    const KRFxWritten written = krfxReadFile(path);
    EXPECT_EQ(2u, written.cases.size());
    // The saved and the appended case refer to one shared database.
    EXPECT_EQ(1, written.databaseCount);

    // Appending to a file without a forced database adds a case too.
    exp::ExportKRFx appender(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    // No close() follows: without a forced database the file can be read as soon as appendCase
    // returns.
    ASSERT_TRUE(appender.appendCase(Str(path)));
    EXPECT_EQ(3u, krfxReadFile(path).cases.size());
}

// Mended: once a user text file was kept, every later appendCase failed:
// the text was written again as a second entry of the archive's one
// "UserData" folder, which the zip layer refused. Every case hands the
// kept texts on again, and the archive keeps one entry per name with the
// latest text, with a forced identical database and without.
TEST(ExportKRFx, AppendedCasesWriteTheKeptUserTextsOverTheirEntries)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    for (const bool forced : {false, true})
    {
        SCOPED_TRACE(forced ? "forced identical database" : "a database per case");
        // Computed inside the loop so that the file of the first round is removed before the
        // second one starts.
        const std::string path = krfxTestPath("ExportKRFxAppendedTexts.krfx");
        exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p(), forced);
        EXPECT_TRUE(exporter.addUserTextFile("alpha", "first"));
        ASSERT_TRUE(exporter.saveCase(Str(path)));
        EXPECT_TRUE(exporter.addUserTextFile("alpha", "second"));
        EXPECT_TRUE(exporter.addUserTextFile("beta", "b"));
        ASSERT_TRUE(exporter.appendCase(Str(path)));
        // The second append writes beta over an entry made by an append, where alpha's first entry
        // came from saveCase.
        ASSERT_TRUE(exporter.appendCase(Str(path)));
        if (forced)
        {
            ASSERT_TRUE(exporter.close());
        }

        const KRFxWritten written = krfxReadFile(path);
        ASSERT_TRUE(written.opened);
        EXPECT_EQ(3u, written.cases.size());
        EXPECT_EQ((std::vector<std::string>{"second", "b"}), written.entries);
        // krfxReadFile looks entries up by name and would not notice a duplicate, so the folder's
        // entries are listed and counted here.
        KRFxAccess access;
        ASSERT_TRUE(access.Open(krfxK(path), KR_ZIP_OPEN_READ_ONLY));
        KRStringArray names;
        ASSERT_TRUE(access.FindFiles(krfxK("UserData"), true, &names));
        EXPECT_EQ(2, names.GetNumItems()) << "one entry per name";
        EXPECT_TRUE(access.Close());
    }
}

// The archive is written when it closes: a close that fails (here, the
// folder does not exist) fails the save.
TEST(ExportKRFx, SavesThatCannotBeWrittenAnswerFalse)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    EXPECT_FALSE(exporter.saveCase(Str("")));
    EXPECT_FALSE(exporter.appendCase(Str("")));
    const std::string missing = krfxTestPath("no-such-folder/x.krfx");
    EXPECT_FALSE(exporter.saveCase(Str(missing)));

    // The constructor accepts a null model, and the refusal comes with the save.
    exp::ExportKRFx noModel(exp::ExportKRFx::DISPLAY_MODEL_ONLY, nullptr);
    const std::string path = krfxTestPath("ExportKRFxNoModel.krfx");
    EXPECT_FALSE(noModel.saveCase(Str(path)));
    // krfxTestPath removed any earlier file, so one found here could come just from the refused
    // save.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(file) << "nothing written";
    if (file) std::fclose(file);
    PtrRef<ug::KRFxMemoryFile> memory = new ug::KRFxMemoryFile;
    EXPECT_FALSE(noModel.saveCase(memory.p()));
}

TEST(ExportKRFx, MisuseIsReportedAndRefused)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    // The highest accepted level is 9, so 10 is the first value beyond the range.
    asserttest::expectAssertRefused([&] { exporter.setCompressionLevel(10); }, "compressionLevel <= 9", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { (void)exporter.saveCase(static_cast<ug::KRFxMemoryFile*>(nullptr)); },
                                    "krfxMemoryFile", "krfxMemoryFile cannot be NULL",
                                    asserttest::MessagePlace::Anywhere);
    // Two names with a single row of values break the rule of one row per name.
    asserttest::expectAssertRefused([&] { (void)exporter.addPlotData("p", {"a", "b"}, {{1}}); },
                                    "variableNames.size() == variableValues.size()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    exporter.setCustomLogo(krfxImage(2, 2).p(), exp::ExportKRFx::TOP_RIGHT);
    const std::string path = krfxTestPath("ExportKRFxLogoAlone.krfx");
    asserttest::expectAssertRefused([&] { (void)exporter.saveCase(Str(path)); }, "properties && imageResources",
                                    nullptr, asserttest::MessagePlace::Anywhere);

    // Under the continue action each answers false instead of reading null.
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(exporter.saveCase(Str(path)));
    EXPECT_FALSE(exporter.appendCase(static_cast<ug::KRFxMemoryFile*>(nullptr)));
    // The same checks already failed above, where the assertion threw. A count of one covers the
    // call made under the continue action.
    EXPECT_EQ(1u, asserts.countOf("properties && imageResources"));
    EXPECT_EQ(1u, asserts.countOf("krfxMemoryFile cannot be NULL"));
}

// A blank text file name was once kept and then failed every later save of
// the exporter: it is refused where it is given, and the saves go on.
TEST(ExportKRFx, ABlankUserTextFileNameIsRefusedAndLaterSavesSucceed)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    const char* const blanks[] = {"", " ", "\t", "\r\n", " \t\r\n "};
    for (const char* blank : blanks)
    {
        SCOPED_TRACE(std::string("name '") + blank + "'");
        asserttest::expectAssertRefused([&] { (void)exporter.addUserTextFile(Str(blank), "lost"); },
                                        "!krFileName.IsBlank()", "fileName cannot be blank",
                                        asserttest::MessagePlace::Anywhere);
    }
    {
        asserttest::ContinueOnAssert asserts;
        for (const char* blank : blanks) EXPECT_FALSE(exporter.addUserTextFile(Str(blank), "lost")) << blank;
        // One report per blank name, five in all, so no blank slips through on the strength of
        // another's report.
        EXPECT_EQ(sizeof(blanks) / sizeof(blanks[0]), asserts.countOf("fileName cannot be blank"));
    }
    // One character besides the blanks makes a name (its entry is written,
    // or the save below would fail).
    EXPECT_TRUE(exporter.addUserTextFile("alpha", "a"));
    // A leading space does not make a name blank. The reader looks for alpha and beta only, so
    // this text does not show in the entries compared below.
    EXPECT_TRUE(exporter.addUserTextFile(" x", "x"));

    const std::string path = krfxTestPath("ExportKRFxBlankText.krfx");
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    const KRFxWritten written = krfxReadFile(path);
    ASSERT_TRUE(written.opened);
    // beta was not added in this test, hence the dash in second place.
    EXPECT_EQ((std::vector<std::string>{"a", "-"}), written.entries) << "only the named texts";
    ASSERT_TRUE(exporter.saveCase(Str(path))) << "a second save as well";
    PtrRef<ug::KRFxMemoryFile> memory = new ug::KRFxMemoryFile;
    ASSERT_TRUE(exporter.saveCase(memory.p()));
    EXPECT_EQ((std::vector<std::string>{"a", "-"}), krfxReadMemory(memory.p()).entries);
}
