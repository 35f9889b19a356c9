// The browser over archives written through the archive access: cases,
// descriptions, raw and JPEG snapshots, user files and the older property
// layout, opened from files, from memory files and from raw bytes.

#include "UgSituationTestSupport.h"

#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"

#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxZipMemFile.h"

using qln::ug::KRFxFileBrowser;
using qln::ug::KRFxMemoryFile;
using namespace ugsit;

namespace {

// The row order fixes the case indices that the tests expect: row 0 is "First", row 3 has no
// snapshot. Id 4 stands in rows 0 and 2, so a lookup by id meets a duplicate. Moving a row changes
// the expected indices below.
const std::vector<BrowserCase> BROWSER_CASES = {
    {4, "First", "<b>one</b>", "jpg"},
    {9, "Second", "", "raw"},
    {4, "Same id", "two", ""},
    {11, "Fourth", "", ""},
};

// Two of the four entries lie directly in UserData/. One lies a folder deeper, and one is in a
// folder whose name merely begins with UserData, which a prefix comparison without the slash would
// let in. One listed name has two dots and the other none, to test how the extension is cut.
const std::map<std::string, std::string> BROWSER_ENTRIES = {
    {"UserData/results.final.txt", "final text"},
    {"UserData/notes", "plain"},
    {"UserData/sub/deeper.txt", "not listed"},
    {"UserDataOld/other.txt", "not listed"},
};

} // namespace

TEST(UgKRFxFileBrowser, ListsCasesFromFileMemoryFileAndRawData)
{
    const std::string path = WriteBrowserArchive("browser-cases", BROWSER_CASES, BROWSER_ENTRIES, true);
    // Not const because setFromRawData takes a pointer to writable bytes. Declared ahead of the
    // memory files made from it, so it is destroyed after them and the pointer stays valid for the
    // whole test.
    std::string bytes = BytesOf(path);
    qln::PtrRef<KRFxMemoryFile> loaded = new KRFxMemoryFile;
    ASSERT_TRUE(loaded->internal_krfxZipMemFile()->Load(K(path)));
    qln::PtrRef<KRFxMemoryFile> raw = new KRFxMemoryFile;
    raw->setFromRawData(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    qln::PtrRef<KRFxMemoryFile> copy = new KRFxMemoryFile(*raw);

    EXPECT_TRUE(KRFxFileBrowser::isKRFxFile(path.c_str()));
    EXPECT_FALSE(KRFxFileBrowser::isEncrypted(path.c_str()));
    // Each row opens the same archive another way, so one block of expectations serves all four.
    // The lambdas capture the locals by reference and are called only while those are alive.
    const struct
    {
        const char* what;
        std::function<bool(KRFxFileBrowser&)> open;
    } opens[] = {
        {"file", [&](KRFxFileBrowser& b) { return b.initialize(path.c_str()); }},
        {"memory file", [&](KRFxFileBrowser& b) { return b.initialize(loaded.p()); }},
        {"raw data", [&](KRFxFileBrowser& b) { return b.initialize(raw.p()); }},
        {"copy of raw data", [&](KRFxFileBrowser& b) { return b.initialize(copy.p()); }},
    };
    for (const auto& o : opens)
    {
        SCOPED_TRACE(o.what);
        // A new browser for each source, so nothing read from the previous one can satisfy the
        // checks.
        KRFxFileBrowser browser;
        // A failed ASSERT leaves the whole test, not just this round, so later sources go
        // unchecked; the trace names the one that failed.
        ASSERT_TRUE(o.open(browser));
        ASSERT_EQ(4u, browser.caseCount());
        EXPECT_EQ("First", browser.caseName(0).toStdString());
        EXPECT_EQ("Second", browser.caseName(1).toStdString());
        EXPECT_EQ(9, browser.caseId(1));
        EXPECT_EQ(0, browser.caseIndex(4)) << "a shared id gives the lower index";
        EXPECT_EQ(1, browser.caseIndex(9));
        // Id 5 is in no row. The answer is -1, since 0 is a real index.
        EXPECT_EQ(-1, browser.caseIndex(5));
        EXPECT_EQ("<b>one</b>", browser.caseDescriptionHtml(0).toStdString());
        EXPECT_EQ("", browser.caseDescriptionHtml(1).toStdString());

        const qln::Image* jpeg = browser.caseSnapshot(0);
        ASSERT_NE(nullptr, jpeg);
        // Takes a reference of its own before another snapshot is asked for, so the height read
        // further down does not depend on what the browser still keeps.
        qln::PtrRef<const qln::Image> held = jpeg;
        EXPECT_EQ(16u, jpeg->width());
        EXPECT_EQ(nullptr, browser.caseSnapshot(3)) << "no snapshot";
        EXPECT_EQ(8u, held->height()) << "the earlier image stays";
        const qln::Image* rawImage = browser.caseSnapshot(1);
        ASSERT_NE(nullptr, rawImage);
        EXPECT_EQ(90, rawImage->rawPointer()[0]) << "raw snapshots keep their bytes";

        EXPECT_TRUE(browser.isLegacyFile());
        EXPECT_EQ("final text", browser.readTextFile("UserData/results.final.txt").toStdString());
        // A missing entry answers an empty text, the same as an entry without content would, so
        // the result alone does not tell the two apart.
        EXPECT_EQ("", browser.readTextFile("UserData/missing.txt").toStdString());
        ASSERT_EQ(2u, browser.userTextFileCount()) << "entries of sub-folders and other folders are left out";
        std::vector<std::string> names{browser.userTextFileName(0).toStdString(),
                                       browser.userTextFileName(1).toStdString()};
        std::vector<std::string> texts{browser.userTextFileContent(0).toStdString(),
                                       browser.userTextFileContent(1).toStdString()};
        // The test does not rely on the order in which the entries are listed. Names and texts are
        // swapped together, so each name must still match its own content.
        if (names[0] == "notes")
        {
            std::swap(names[0], names[1]);
            std::swap(texts[0], texts[1]);
        }
        EXPECT_EQ((std::vector<std::string>{"results.final", "notes"}), names) << "only the last extension goes";
        EXPECT_EQ((std::vector<std::string>{"final text", "plain"}), texts);
        // Index 2 equals the count and is the first one out of range; name and content both answer
        // empty text.
        EXPECT_EQ("", browser.userTextFileName(2).toStdString());
        EXPECT_EQ("", browser.userTextFileContent(2).toStdString());

        qln::PtrRef<qln::PropertySet> info = new qln::PropertySet("info");
        EXPECT_TRUE(browser.fileInfo(info.p()));
        // The fields are padded with zeros, and two spaces stand between date and time.
        EXPECT_EQ("2024-03-09  07:05:04", Text(SitZ(info->value("ExportDate")).getString()));
        EXPECT_EQ("The database", Text(SitZ(info->value("DatabaseName")).getString()));
    }
}

TEST(UgKRFxFileBrowser, FilesWithoutUserDataLegacyPropertiesOrDate)
{
    // The two false arguments leave out the older property layout and the export date.
    const std::string path = WriteBrowserArchive("browser-plain", {{1, "Only", "", ""}}, {}, false, false);
    KRFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(path.c_str()));
    EXPECT_FALSE(browser.isLegacyFile());
    EXPECT_EQ(0u, browser.userTextFileCount());
    EXPECT_EQ("", browser.userTextFileName(0).toStdString());
    qln::PtrRef<qln::PropertySet> info = new qln::PropertySet("info");
    EXPECT_TRUE(browser.fileInfo(info.p()));
    // A missing date is reported in the usual format with every digit zero, and fileInfo still
    // succeeds.
    EXPECT_EQ("0000-00-00  00:00:00", Text(SitZ(info->value("ExportDate")).getString()));
    EXPECT_FALSE(browser.fileInfo(nullptr));

    // A failed initialize leaves the browser closed; fileInfo still answers.
    EXPECT_FALSE(browser.initialize(TempPath("browser-missing.krfx").c_str()));
    // The same set is passed again, so a value stored by the earlier call would show here if this
    // call left it in place.
    EXPECT_TRUE(browser.fileInfo(info.p()));
    EXPECT_EQ("0000-00-00  00:00:00", Text(SitZ(info->value("ExportDate")).getString()));
    EXPECT_EQ("", Text(SitZ(info->value("DatabaseName")).getString()));
}

TEST(UgKRFxFileBrowser, MisuseIsReportedByItsCheck)
{
    // Must exist before the first misuse: it records failed checks and lets the test go on to look
    // at the returned fallback values.
    ugtest::ContinueAndRecord misuse;
    KRFxFileBrowser closed;
    EXPECT_EQ(0u, closed.caseCount());
    // The first text is the condition as written in the browser's source, so renaming the member
    // there means changing it here too.
    EXPECT_UG_CHECK(misuse, "!m_pimpl->krfxAccess.IsClosed()", "");
    // Drops the message of caseCount, so the count of 2 below stands for one message each from
    // caseIndex and userTextFileCount.
    misuse.clear();
    EXPECT_EQ(-1, closed.caseIndex(1));
    EXPECT_EQ(0u, closed.userTextFileCount());
    EXPECT_EQ(2u, misuse.count());

    const std::string path = WriteBrowserArchive("browser-bounds", {{1, "Only", "", ""}});
    KRFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(path.c_str()));
    // Starts the count afresh after opening. The archive has one case, so index 1 is out of range
    // in each of the next three calls, which gives three messages.
    misuse.clear();
    EXPECT_EQ(-1, browser.caseId(1));
    EXPECT_EQ("", browser.caseName(1).toStdString());
    EXPECT_EQ(nullptr, browser.caseSnapshot(1));
    EXPECT_EQ(3u, misuse.count());
    EXPECT_UG_CHECK(misuse, "", "Case index is out of bounds");
    EXPECT_EQ(1, browser.caseId(0)) << "index 0 is in range";
}

TEST(UgKRFxFileBrowser, APasswordAppliesToFilesOnly)
{
    const std::string path = WriteBrowserArchive("browser-password", {{1, "Only", "", ""}}, {}, false, true, "secret");
    EXPECT_TRUE(KRFxFileBrowser::isEncrypted(path.c_str()));
    // A file that is not there also answers false, so false does not prove that an archive can be
    // opened.
    EXPECT_FALSE(KRFxFileBrowser::isEncrypted(TempPath("browser-password-missing.krfx").c_str()));
    KRFxFileBrowser browser;
    browser.setPassword("wrong");
    ASSERT_TRUE(browser.initialize(path.c_str())) << "a wrong password is not refused here";
    // Since initialize succeeds even with a wrong password, the caller has to ask this afterwards
    // to learn whether the password fits.
    EXPECT_FALSE(browser.isPasswordValid());
    browser.setPassword("secret");
    // The new password is tried by opening the file again with the same browser.
    ASSERT_TRUE(browser.initialize(path.c_str()));
    EXPECT_TRUE(browser.isPasswordValid());
    EXPECT_EQ("Only", browser.caseName(0).toStdString());

    // A memory file is opened without the stored password.
    std::string bytes = BytesOf(path);
    qln::PtrRef<KRFxMemoryFile> memory = new KRFxMemoryFile;
    memory->setFromRawData(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    // The browser still holds "secret", which fitted the same bytes when they came from the file.
    // Opening succeeds, but the password counts as not valid.
    ASSERT_TRUE(browser.initialize(memory.p()));
    EXPECT_FALSE(browser.isPasswordValid());
}

TEST(UgKRFxMemoryFile, CopiesAreIndependentAndSaveTheirBytes)
{
    const std::string path = WriteBrowserArchive("memfile-copy", {{3, "Three", "", ""}});
    qln::PtrRef<KRFxMemoryFile> loaded = new KRFxMemoryFile;
    ASSERT_TRUE(loaded->internal_krfxZipMemFile()->Load(K(path)));
    // A copy has a buffer of its own that grows, so a writer can add to it.
    qln::PtrRef<KRFxMemoryFile> original = new KRFxMemoryFile(*loaded);
    qln::PtrRef<KRFxMemoryFile> copy = new KRFxMemoryFile(*original);
    // Filled by assignment where the other copy uses the constructor, so both ways are covered. It
    // is then assigned to itself, which must not lose its content; the loop below reads it back.
    qln::PtrRef<KRFxMemoryFile> assigned = new KRFxMemoryFile;
    *assigned = *original;
    *assigned = *assigned;
    // Other bytes written into the original change neither copy.
    const std::string other = WriteBrowserArchive("memfile-other", {{5, "Five", "", ""}}, {{"UserData/new.txt", "x"}});
    const std::string otherBytes = BytesOf(other);
    KRUbyteArray replacement;
    for (char c : otherBytes) replacement.AddGrow(static_cast<unsigned char>(c));
    // Puts the other archive's bytes into the original only after both copies were made; a buffer
    // shared with either copy would now show "Five" there.
    ASSERT_TRUE(original->internal_krfxZipMemFile()->CopyData(replacement));
    KRFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(original.p()));
    // Proves first that the original really changed; without that, unchanged copies would mean
    // nothing.
    EXPECT_EQ("Five", browser.caseName(0).toStdString());
    EXPECT_EQ(1u, browser.userTextFileCount());
    for (KRFxMemoryFile* file : {copy.p(), assigned.p()})
    {
        ASSERT_TRUE(browser.initialize(file));
        EXPECT_EQ(0u, browser.userTextFileCount());
        EXPECT_EQ("Three", browser.caseName(0).toStdString());
        // Both rounds save to the same path, so the second must replace the file left by the
        // first.
        const std::string saved = TempPath("memfile-copy-saved.krfx");
        ASSERT_TRUE(file->save(saved.c_str()));
        // Compares with the archive on disk, which nothing in this test writes to after it was
        // made.
        EXPECT_EQ(BytesOf(path), BytesOf(saved));
    }
    // The target folder does not exist, and save reports that by returning false.
    EXPECT_FALSE(copy->save(TempPath("memfile-no-folder/x.krfx").c_str()));
}
