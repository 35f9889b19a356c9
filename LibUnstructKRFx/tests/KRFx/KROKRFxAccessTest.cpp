/*
 * Drives the archive class through real zip files in a temporary folder and through archives held
 * in memory, checking results, entry order and message texts. A typical test makes an archive with
 * MakeZip or by opening one for creation, writes entries, closes it and reads it back. Closing is
 * the step that commits the entries, so checks on the finished file or on a memory archive's bytes
 * come after it. Messages objects collect the error texts raised while they live, so where one is
 * declared decides which calls it covers. Entry indexes are checked by number, so the order in
 * which entries are written matters.
 */
#include "KRFxTestSupport.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlArray.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace krfxtest;

namespace {

// Copies the names in order, duplicates included, so that one EXPECT_EQ compares a whole listing
// and prints both sides when they differ.
std::vector<std::string> KRFxNames(const KRStringArray& as)
{
    std::vector<std::string> names;
    for (int i = 0; i < as.GetNumItems(); ++i) names.push_back(U(as.Get(i)));
    return names;
}

// A file counts when its name ends in .krfx in any letter case, it opens as a zip, and it has an
// entry spelled exactly KRF.xml at the top level. Each of the other files breaks one of these
// conditions, so a false result points at one rule.
TEST(KRFxAccessTest, RecognisesArchivesByExtensionAndTopLevelMainDocument)
{
    // The main document comes second on purpose: it need not be the first entry of the archive.
    MakeZip(TempPath("good.KRFX"), {{"a/b.xml", "x"}, {"KRF.xml", MainDocumentText()}});
    MakeZip(TempPath("folder.krfx"), {{"sub/KRF.xml", MainDocumentText()}});
    MakeZip(TempPath("case.krfx"), {{"KRF.XML", MainDocumentText()}});
    MakeZip(TempPath("good.zip"), {{"KRF.xml", MainDocumentText()}});
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is checked.
    std::ofstream(TempPath("nozip.krfx")) << "not a zip archive";
    // An archive created and closed without entries must not count as a KRFx file, whatever Close
    // leaves on disk for it.
    KRFxAccess empty;
    ASSERT_TRUE(empty.Open(K(TempPath("empty.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(empty.Close());

    // Declared after the setup so that it covers the checks alone. The zero count at the end shows
    // that a refusal here is a plain answer, not a reported error, even for a missing file.
    Messages messages;
    EXPECT_TRUE(KRFxAccess::IsKRFxFile(K(TempPath("good.KRFX"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("folder.krfx"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("case.krfx"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("good.zip"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("nozip.krfx"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("empty.krfx"))));
    EXPECT_FALSE(KRFxAccess::IsKRFxFile(K(TempPath("missing.krfx"))));
    EXPECT_EQ(messages.Count(), 0u);
}

// The name rule alone, for an archive yet to be written: the check's own
// reason for a name without .krfx, in any case of letters, the file there
// or not.
TEST(KRFxAccessTest, NameRuleGivesTheChecksReason)
{
    const std::string sNot = "its name does not end in .krfx";
    // The text after the last dot of the last path part decides: "s.krfx.txt" fails, "krfx" has no
    // dot before it, and in "dir.krfx/s" the extension belongs to the folder. An empty reason
    // means the name is accepted.
    const std::pair<const char*, std::string> cases[] = {
        {"s.krfx", ""}, {"s.KRFX", ""}, {"a.b.krfx", ""}, {"s.txt", sNot}, {"s.krfx.txt", sNot},
        {"krfx", sNot}, {"s.krf", sNot}, {"dir.krfx/s", sNot}, {"", sNot}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, KRFxAccess::CheckKRFxName(K(TempPath(c.first))).toStdString()) << c.first;
    zvl::String sReason;
    std::ofstream(TempPath("named.txt")) << "any";
    // This file exists, so the result comes from its name, and the full check must hand back the
    // same wording as the name check.
    EXPECT_EQ(KRFxAccess::KRFX_FILE_NOT_KRFX, KRFxAccess::CheckKRFxFile(K(TempPath("named.txt")), &sReason));
    EXPECT_EQ(sNot, sReason.toStdString());
}

// Takes one access object through a series of refused opens. After each group it must still work:
// the closed object can create an archive, and the open one keeps its entries.
TEST(KRFxAccessTest, OpenRefusalsLeaveStateAlone)
{
    const std::string path = TempPath("open.krfx");
    KRFxAccess access;
    {
        // The collector sits in its own block, so the texts found in it stem from these three
        // refused opens and not from later calls.
        Messages messages;
        EXPECT_FALSE(access.Open(K(TempPath("missing.krfx")), KR_ZIP_OPEN_READ_ONLY));
        EXPECT_TRUE(messages.Has("File not found. '" + TempPath("missing.krfx") + "'"));
        // A name made of blanks is treated like no name at all.
        EXPECT_FALSE(access.Open(K("  "), KR_ZIP_OPEN));
        EXPECT_TRUE(messages.Has("No filename specified."));
        MakeZip(TempPath("other.krfx"), {{"KRF.xml", MainDocumentText()}});
        // The file is a valid archive, so the mode value outside the known ones is the sole reason
        // for the refusal. It shows up as an archive that is still closed after the attempt.
        EXPECT_FALSE(access.Open(K(TempPath("other.krfx")), static_cast<KRZipAccessMode>(5)));
        EXPECT_TRUE(messages.Has("File still closed after opening it."));
    }
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText()));
    {
        Messages messages;
        EXPECT_FALSE(access.Open(K(path), KR_ZIP_OPEN));
        EXPECT_TRUE(messages.Has("The archive is open, close it before opening."));
    }
    // The open archive is still usable.
    EXPECT_TRUE(access.IsFileInArchive(K("KRF.xml")));
    EXPECT_TRUE(access.Close());
    // Closing an archive that is already closed succeeds, so callers need not track whether they
    // closed it. The file name outlives Close, which is what lets ReOpenFile work without a name.
    EXPECT_TRUE(access.Close());
    EXPECT_EQ(U(access.GetFilename()), path);

    std::ofstream(TempPath("nozip.krfx")) << "not a zip archive";
    Messages messages;
    EXPECT_FALSE(access.Open(K(TempPath("nozip.krfx")), KR_ZIP_OPEN));
    EXPECT_TRUE(messages.Has("Error opening file. Error returned from file access library : Not a zip archive"));
    EXPECT_TRUE(messages.Has("File still closed after opening it."));
    EXPECT_FALSE(access.Open(K(TempPath("no/dir/x.krfx")), KR_ZIP_CREATE));
    // Index 2 relies on the failed open of nozip.krfx having posted exactly two messages, at 0 and
    // 1. Calling rfind with position 0 tests for a prefix, because the rest of the text comes from
    // the zip library and may differ between systems.
    EXPECT_EQ(messages.All()[2].rfind("File creation error. Error returned from file access library : ", 0), 0u);
}

// Creating discards whatever the file held, while reopening keeps the entries and allows more to
// be added.
TEST(KRFxAccessTest, CreateTruncatesAndReopenKeepsEntries)
{
    const std::string path = TempPath("create.krfx");
    // This content could not be opened as a zip, so the creation succeeds only if the old bytes
    // are dropped rather than parsed.
    std::ofstream(path) << "old content that is no archive";
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    EXPECT_FALSE(access.IsClosed());
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText()));
    ASSERT_TRUE(access.Close());
    EXPECT_TRUE(KRFxAccess::IsKRFxFile(K(path)));

    // No name is passed: the object uses the one remembered from the first Open. The write that
    // follows shows that the archive is reopened for writing.
    ASSERT_TRUE(access.ReOpenFile());
    ASSERT_TRUE(WriteText(access, "Database001\\Data.dat", "0123456789"));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    // Written with a backslash and read with a slash, both name the same entry. KRF.xml from the
    // first session does not get in the way of the new one.
    EXPECT_EQ(ReadText(access, "Database001/Data.dat"), "0123456789");
    {
        Messages messages;
        // The open itself succeeds in read-only mode; the refusal comes at the first write.
        EXPECT_FALSE(WriteText(access, "x", "y"));
        EXPECT_TRUE(messages.Has("The file is read only."));
    }
    ASSERT_TRUE(access.Close());
}

// Names are looked up by full path, with backslash and slash treated alike but letter case kept
// apart.
TEST(KRFxAccessTest, LookupConvertsSeparatorsAndIsCaseSensitive)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("lookup.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText()));
    ASSERT_TRUE(WriteText(access, "Database001\\Nodes\\Nodes0001.xml", "<Nodes/>"));
    // The result is the entry's index in the archive: KRF.xml was written first and has 0, so this
    // one has 1. Not found gives -1.
    EXPECT_EQ(access.InternalFindFile(K("Database001\\Nodes\\Nodes0001.xml"), KRFxAccess::LOG_ERRORS), 1);
    EXPECT_EQ(access.InternalFindFile(K("Database001/Nodes/Nodes0001.xml"), KRFxAccess::LOG_ERRORS), 1);
    EXPECT_EQ(access.InternalFindFile(K("KRF.XML"), KRFxAccess::LOG_ERRORS), -1);
    // A bare file name does not match an entry that lies in a folder.
    EXPECT_EQ(access.InternalFindFile(K("Nodes0001.xml"), KRFxAccess::LOG_ERRORS), -1);
    // The escapes are the UTF-8 bytes of letters outside ASCII. They check that such names survive
    // storing, lookup and separator conversion; as the third entry it gets index 2.
    ASSERT_TRUE(WriteText(access, "D\xC3\xA4ta\\\xC3\xA9.xml", "<x/>"));
    EXPECT_EQ(access.InternalFindFile(K("D\xC3\xA4ta/\xC3\xA9.xml"), KRFxAccess::LOG_ERRORS), 2);
    EXPECT_EQ(ReadText(access, "D\xC3\xA4ta\\\xC3\xA9.xml"), "<x/>");
    ASSERT_TRUE(access.Close());
    Messages messages;
    // On a closed archive this query answers false without a message, whereas the lookup with
    // LOG_ERRORS below returns -1 and says why.
    EXPECT_FALSE(access.IsFileInArchive(K("KRF.xml")));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(access.InternalFindFile(K("KRF.xml"), KRFxAccess::LOG_ERRORS), -1);
    EXPECT_TRUE(messages.Has("Archive is not open."));
}

TEST(KRFxAccessTest, ListsFoldersAndFiles)
{
    const std::string path = TempPath("list.krfx");
    // The archive holds file entries and none for folders, so the folder lists have to be derived
    // from the entry paths. Case001 occurs in two entries but must be listed once. The order is
    // used further down, where entries are addressed by index.
    MakeZip(path, {{"KRF.xml", "k"},
                   {"Case001/Case.xml", "c"},
                   {"Database001/Database.xml", "d"},
                   {"Database001/Nodes/Nodes0001.xml", "n"},
                   {"Case001/Snapshot.jpg", "s"}});
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRStringArray asFolders;
    // Without recursion just the first level below the given folder is returned; with it, deeper
    // folders such as Database001\Nodes are added.
    ASSERT_TRUE(access.FindSubFolders(K(""), false, &asFolders));
    EXPECT_EQ(KRFxNames(asFolders), (std::vector<std::string>{"Case001", "Database001"}));
    KRStringArray asAll;
    ASSERT_TRUE(access.FindSubFolders(K(""), true, &asAll));
    EXPECT_EQ(KRFxNames(asAll), (std::vector<std::string>{"Case001", "Database001", "Database001\\Nodes"}));
    KRStringArray asUnder;
    ASSERT_TRUE(access.FindSubFolders(K("Database001"), false, &asUnder));
    // Results carry the full path from the archive root, not one relative to the folder asked for.
    EXPECT_EQ(KRFxNames(asUnder), (std::vector<std::string>{"Database001\\Nodes"}));

    KRStringArray asFiles;
    ASSERT_TRUE(access.FindFiles(K("Database001"), false, &asFiles));
    // File names come back with slashes as stored in the zip, while folder names above come back
    // with backslashes. Code that joins or compares the two has to allow for that.
    EXPECT_EQ(KRFxNames(asFiles), (std::vector<std::string>{"Database001/Database.xml"}));
    KRStringArray asDeep;
    ASSERT_TRUE(access.FindFiles(K("Database001"), true, &asDeep));
    EXPECT_EQ(KRFxNames(asDeep),
              (std::vector<std::string>{"Database001/Database.xml", "Database001/Nodes/Nodes0001.xml"}));
    KRString sFolder;
    // Index 3 is Database001/Nodes/Nodes0001.xml, so its folder is Database001\Nodes. Entry 0 lies
    // at the top level and gives an empty folder, and 5 is one past the last entry and is refused.
    ASSERT_TRUE(access.GetInternalFilePath(3, sFolder));
    EXPECT_EQ(U(sFolder), "Database001\\Nodes");
    ASSERT_TRUE(access.GetInternalFilePath(0, sFolder));
    EXPECT_EQ(U(sFolder), "");
    EXPECT_FALSE(access.GetInternalFilePath(5, sFolder));
    EXPECT_TRUE(access.Close());
}

// Follows an XML entry through writing, a refused second write, replacement and reading, then
// covers empty and malformed content.
TEST(KRFxAccessTest, XmlEntriesWriteReadAndReplaceAtEnd)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("xml.krfx")), KR_ZIP_CREATE));
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    doc->createRootElement(zvl::String("Database"), 3, zvl::String("ns"))->setAttributeString(zvl::String("Name"),
                                                                                             zvl::String("One"));
    // The last argument is the overwrite flag. False is enough for a new name, but the same call
    // fails below once the entry exists.
    ASSERT_TRUE(access.WriteXmlFile(K("Database001\\Database.xml"), *doc, false));
    ASSERT_TRUE(WriteText(access, "other", "other bytes"));
    {
        Messages messages;
        EXPECT_FALSE(access.WriteXmlFile(K("Database001\\Database.xml"), *doc, false));
        EXPECT_TRUE(messages.Has("Xml file 'Database001\\Database.xml' exists in archive, and overwrite flag is not set"));
    }
    doc->getRootElement(zvl::String())->setAttributeString(zvl::String("Name"), zvl::String("Two"));
    ASSERT_TRUE(access.WriteXmlFile(K("Database001\\Database.xml"), *doc, true));
    // The entry was written first, at index 0, with "other" behind it. Finding it at 1 shows that
    // overwriting removes the old entry and appends the new one, so indexes kept from before a
    // replacement are stale.
    EXPECT_EQ(access.InternalFindFile(K("Database001\\Database.xml"), KRFxAccess::SILENT), 1);

    zvl::ref<zvl::XmlDocument> back = zvl::XmlDocument::create();
    ASSERT_TRUE(access.ReadXmlFile(K("Database001\\Database.xml"), back.p()));
    EXPECT_TRUE(back->getRootElement(zvl::String("Database"))->getAttributeString(zvl::String("Name"), zvl::String()) ==
                zvl::String("Two"));

    ASSERT_TRUE(WriteText(access, "empty.xml", ""));
    // An entry without bytes reads successfully and leaves the document without a root, so the
    // content read before is gone. Callers must check the root even after a successful read.
    EXPECT_TRUE(access.ReadXmlFile(K("empty.xml"), back.p()));
    EXPECT_EQ(back->getRootElement(zvl::String()), nullptr);
    ASSERT_TRUE(WriteText(access, "broken.xml", "<a><b></a>"));
    Messages messages;
    // Mismatched tags make the read fail, and no half-parsed tree is left in the document.
    EXPECT_FALSE(access.ReadXmlFile(K("broken.xml"), back.p()));
    EXPECT_TRUE(messages.Has("Error parsing Xml contents"));
    EXPECT_EQ(back->getRootElement(zvl::String()), nullptr);
    EXPECT_FALSE(access.InternalReadXmlFile(K("broken.xml"), KRFxAccess::SILENT, back.p()));
    // The count stays at the one message from the logged read, so the SILENT read failed without
    // adding its own.
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(access.Close());

    Messages closed;
    EXPECT_FALSE(access.WriteXmlFile(K("a.xml"), *doc, true));
    EXPECT_TRUE(closed.Has("Cannot write Xml file 'a.xml', archive is not open."));
}

// An entry can be written piecemeal: OpenNewFile, then WriteNewFile as often as needed, then
// CloseNewFile. The pieces are joined as they are, so line ends are up to the caller.
TEST(KRFxAccessTest, StreamedEntryCollectsItsText)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("stream.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(access.OpenNewFile(K("Database001\\Values.txt")));
    ASSERT_TRUE(access.WriteNewFile(K("1.5 2.5\n")));
    ASSERT_TRUE(access.WriteNewFile(K("UNDEF\n")));
    ASSERT_TRUE(access.CloseNewFile());
    // The finished entry can be read back before the archive itself is closed.
    EXPECT_EQ(ReadText(access, "Database001\\Values.txt"), "1.5 2.5\nUNDEF\n");
    Messages messages;
    // Closing or writing without an entry opened first fails with a message instead of being
    // ignored. Once the archive is closed, OpenNewFile is refused as well.
    EXPECT_FALSE(access.CloseNewFile());
    EXPECT_TRUE(messages.Has("Error closing new file."));
    EXPECT_FALSE(access.WriteNewFile(K("x")));
    EXPECT_TRUE(messages.Has("Error writing new file"));
    EXPECT_TRUE(access.Close());
    EXPECT_FALSE(access.OpenNewFile(K("x")));
    EXPECT_TRUE(messages.Has("Error opening new file"));
}

TEST(KRFxAccessTest, FileDetailsReportCompressionBinaryDigestAndPassword)
{
    const std::string path = TempPath("details.krfx");
    // Holds the entries of one archive and the three flags expected for it. No case is encrypted,
    // so that flag needs no field.
    struct Case { std::vector<ZipEntrySpec> entries; bool bCompressed; bool bBinary; bool bSigned; };
    const std::string repeated(1000, 'a');
    // The same 1000 letters give "not compressed" with the third entry field true and "compressed"
    // without it. An empty entry is enough to report compression even with that field true. An
    // entry ending in .dat, in any letter case, makes the file binary, and text in the
    // DigitalSignature element makes it signed.
    const Case cases[] = {
        {{{"KRF.xml", MainDocumentText(), true}, {"Database001/Data.txt", repeated, true}}, false, false, false},
        {{{"KRF.xml", MainDocumentText(), true}, {"x/empty", "", true}}, true, false, false},
        {{{"KRF.xml", MainDocumentText(), true}, {"Database001/Data.dAt", repeated}}, true, true, false},
        {{{"KRF.xml", MainDocumentText("<FileInfo><DigitalSignature>ABC</DigitalSignature></FileInfo>"), true}},
         false, false, true},
    };
    for (const Case& c : cases)
    {
        MakeZip(path, c.entries);
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        // Each flag starts as the opposite of what is expected, so an output that GetFileDetails
        // leaves untouched fails the test.
        bool bCompressed = !c.bCompressed, bSigned = !c.bSigned, bEncrypted = true, bBinary = !c.bBinary;
        ASSERT_TRUE(access.GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary));
        EXPECT_EQ(bCompressed, c.bCompressed);
        EXPECT_EQ(bBinary, c.bBinary);
        EXPECT_EQ(bSigned, c.bSigned);
        EXPECT_FALSE(bEncrypted);
        // The outputs are optional: the call succeeds with null for all four.
        ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, nullptr, nullptr));
        EXPECT_TRUE(access.Close());
    }
}

// The same access class works on a memory file instead of a path. The test covers creating,
// saving, loading and copying such a file, and the limits of one that wraps a caller's buffer.
TEST(KRFxAccessTest, MemoryArchivesCreateReadAndCannotGrowAttachedBuffers)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    ASSERT_TRUE(access.Open(mem.p(), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText()));
    ASSERT_TRUE(WriteText(access, "Case001\\Case.xml", "<Case/>"));
    ASSERT_TRUE(access.Close());
    // An archive opened from memory has no file name.
    EXPECT_TRUE(access.GetFilename().IsEmpty());

    KRUbyteArray aubBytes;
    ASSERT_TRUE(mem->GetData(&aubBytes));
    // A zip without entries consists of its 22-byte end record, so a larger size shows that the
    // entries reached the memory file on Close.
    ASSERT_GT(aubBytes.GetNumItems(), 22);
    const std::string path = TempPath("saved.krfx");
    ASSERT_TRUE(mem->Save(K(path)));
    EXPECT_TRUE(KRFxAccess::IsKRFxFile(K(path)));

    zvl::ref<KRFxZipMemFile> loaded(new KRFxZipMemFile());
    ASSERT_TRUE(loaded->Load(K(path)));
    ASSERT_TRUE(access.Open(loaded.p(), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_EQ(ReadText(access, "Case001\\Case.xml"), "<Case/>");
    EXPECT_TRUE(access.Close());

    zvl::ref<KRFxZipMemFile> copied(new KRFxZipMemFile());
    ASSERT_TRUE(copied->CopyData(aubBytes));
    // The buffer is declared before the memory file and so destroyed after it, which keeps the
    // pointer given to SetData valid for that object's whole life.
    std::vector<unsigned char> buffer(aubBytes.GetDataPtr(), aubBytes.GetDataPtr() + aubBytes.GetNumItems());
    zvl::ref<KRFxZipMemFile> attached(new KRFxZipMemFile());
    attached->SetData(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_TRUE(access.Open(attached.p(), KR_ZIP_OPEN));
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    doc->createRootElement(zvl::String("X"), -1, zvl::String());
    Messages messages;
    // The new entry would need more room than the attached buffer has, so the write fails. The
    // archive must come through it unharmed: the old entry still reads and Close succeeds.
    EXPECT_FALSE(access.WriteXmlFile(K("x.xml"), *doc, false));
    EXPECT_TRUE(messages.Has("Could not write Xml file 'x.xml' to archive"));
    EXPECT_EQ(ReadText(access, "KRF.xml"), MainDocumentText());
    EXPECT_TRUE(access.Close());

    EXPECT_FALSE(mem->Save(K(TempPath("no/dir/x.krfx"))));
    EXPECT_FALSE(loaded->Load(K(TempPath("missing.krfx"))));
    zvl::ref<KRFxZipMemFile> fresh(new KRFxZipMemFile());
    KRUbyteArray aubEmpty;
    // A memory file that was never filled hands out an empty array and reports success.
    ASSERT_TRUE(fresh->GetData(&aubEmpty));
    EXPECT_EQ(aubEmpty.GetNumItems(), 0);
}

// libzip writes everything when the archive closes: a commit that fails (a
// full disk, a vanished folder) must make Close fail with the library's text.
TEST(KRFxAccessTest, CloseReportsFailedCommit)
{
    // The folder must exist while the archive is opened, since creating a file in a missing folder
    // is refused at once. Removing it afterwards moves the failure to the commit.
    const std::string dir = TempPath("vanishing");
    std::filesystem::create_directory(dir);
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(dir + "/a.krfx"), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText()));
    std::filesystem::remove_all(dir);
    Messages messages;
    EXPECT_FALSE(access.Close());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.All()[0].rfind("Error returned from file access library : ", 0), 0u);
    // The object counts as closed even though Close failed, so calling Close again is no way to
    // retry.
    EXPECT_TRUE(access.IsClosed());
}

// A whole archive can be stored as one entry of another. The inner one is closed first, because
// its bytes are complete only then.
TEST(KRFxAccessTest, AddNewFileStoresWholeMemoryArchive)
{
    zvl::ref<KRFxZipMemFile> inner(new KRFxZipMemFile());
    KRFxAccess innerAccess;
    ASSERT_TRUE(innerAccess.Open(inner.p(), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(innerAccess, "KRF.xml", MainDocumentText()));
    ASSERT_TRUE(innerAccess.Close());
    KRUbyteArray aubInner;
    ASSERT_TRUE(inner->GetData(&aubInner));

    KRFxAccess outer;
    ASSERT_TRUE(outer.Open(K(TempPath("outer.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(outer.AddNewFile(*inner, K("UserData\\inner.krfx")));
    const std::string stored = ReadText(outer, "UserData\\inner.krfx");
    // The string is built from pointer and length because zip data contains zero bytes, at which a
    // plain C string would end.
    EXPECT_EQ(stored, std::string(reinterpret_cast<const char*>(aubInner.GetDataPtr()),
                                  static_cast<size_t>(aubInner.GetNumItems())));
    EXPECT_TRUE(outer.Close());
}

} // namespace
