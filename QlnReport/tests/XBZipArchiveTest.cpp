// The zip wrapper: modes and their refusals, lookups with either separator,
// folder listings, whole entries, renaming, passwords, and the kit-failure
// rule (a failure closes the archive, nothing is thrown, Close reports a
// failed write).

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "ReportTestSupport.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"

#include "ZipMemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A null from ShortChar becomes an empty text, since a std::string must not be built from a null
// pointer.
std::string ZipTestText(const KRString& s)
{
    const char* psz = s.ShortChar();
    return psz ? psz : "";
}

// Keeps the order of the array, so comparing with an expected list also checks the order of the
// names.
std::vector<std::string> ZipTestList(const KRStringArray& as)
{
    std::vector<std::string> out;
    for (int i = 0; i < as.GetNumItems(); ++i) out.push_back(ZipTestText(as.Get(i)));
    return out;
}

// Writes without the overwrite flag, so a name that is already in the archive makes it return
// false.
bool ZipTestAdd(XBZipArchive& archive, const char* pszName, const std::string& text)
{
    return archive.WriteDataRaw(KRString(pszName), text.data(), static_cast<unsigned int>(text.size()), false);
}

std::string ZipTestRead(XBZipArchive& archive, const char* pszName)
{
    XBZipMemFile mem;
    const int iIndex = archive.FindFile(KRString(pszName));
    // The index is tested first, so ExtractFile is not called with the -1 of a failed lookup.
    if (iIndex < 0 || !archive.ExtractFile(iIndex, &mem)) return "<none>";
    KRUbyteArray bytes;
    EXPECT_TRUE(mem.GetData(&bytes));
    // Built with an explicit length so that zero bytes inside an entry are kept.
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), static_cast<size_t>(bytes.GetNumItems()));
}

// One archive object goes through all refusals and then through a full life on the same path:
// created, reopened, created again and opened read only. Each step relies on the state the step
// before left behind.
TEST(XBZipArchiveTest, ModesAndTheirRefusals)
{
    reptest::ReportLog log;
    const KRString missing = reptest::krPath("missing.zip");
    XBZipArchive archive;
    // Both modes need an existing file; only XB_ZIP_CREATE makes a new one.
    for (XBZipAccessMode eMode : {XB_ZIP_OPEN, XB_ZIP_OPEN_READ_ONLY})
    {
        EXPECT_FALSE(archive.Open(missing, eMode));
        EXPECT_TRUE(log.has("File name '" + ZipTestText(missing) + "' not found"));
        // The name is remembered even though the opening failed.
        EXPECT_TRUE(archive.GetFilename() == missing);
    }
    EXPECT_FALSE(archive.Open(KRString(L"  "), XB_ZIP_CREATE));
    EXPECT_TRUE(log.has("No file name."));
    // No opening has succeeded up to here, so there is nothing to open again.
    EXPECT_FALSE(archive.ReOpenFile());
    // A value outside the enumeration matches no mode. Nothing gets opened, and the check made
    // after opening reports it.
    EXPECT_FALSE(archive.Open(missing, static_cast<XBZipAccessMode>(7)));
    EXPECT_TRUE(log.has("File still closed after opening it."));

    ASSERT_TRUE(archive.Open(missing, XB_ZIP_CREATE));
    EXPECT_FALSE(archive.IsReadOnly());
    ASSERT_TRUE(ZipTestAdd(archive, "a.txt", "alpha"));
    // The second Open is refused without harm to the first: the archive stays open and keeps its
    // file name.
    EXPECT_FALSE(archive.Open(reptest::krPath("other.zip"), XB_ZIP_CREATE));
    EXPECT_TRUE(log.has("The archive is open, close it before opening."));
    EXPECT_TRUE(archive.GetFilename() == missing);
    ASSERT_TRUE(archive.Close());
    // A created archive reopens for update with what was written.
    ASSERT_TRUE(archive.ReOpenFile());
    // Reopening must not repeat the create mode, which would empty the archive and lose a.txt.
    EXPECT_FALSE(archive.IsReadOnly());
    EXPECT_EQ(ZipTestRead(archive, "a.txt"), "alpha");
    ASSERT_TRUE(archive.Close());
    // Creating over an existing archive empties it.
    ASSERT_TRUE(archive.Open(missing, XB_ZIP_CREATE));
    EXPECT_EQ(archive.FindFile(KRString(L"a.txt")), -1);
    ASSERT_TRUE(archive.Close());
    // The close above had no entries to write, yet the file must be there, because opening read
    // only refuses a missing file.
    ASSERT_TRUE(archive.Open(missing, XB_ZIP_OPEN_READ_ONLY));
    EXPECT_TRUE(archive.IsReadOnly());
    EXPECT_FALSE(ZipTestAdd(archive, "b.txt", "beta"));
    EXPECT_TRUE(log.has("File is read only."));
}

// Shows which failed lookups are silent. A name that is simply absent gives -1 without a message,
// while a blank name or a closed archive gives -1 and is logged.
TEST(XBZipArchiveTest, LookupsTakeEitherSeparatorAndExactCase)
{
    reptest::ReportLog log;
    XBZipMemFile mem;
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    EXPECT_EQ(archive.FindFile(KRString(L"x")), -1);
    // Stored with backslashes and then found under both spellings at index 0, the first entry.
    ASSERT_TRUE(ZipTestAdd(archive, "ppt\\slides\\slide1.xml", "s1"));
    EXPECT_EQ(archive.FindFile(KRString(L"ppt/slides/slide1.xml")), 0);
    EXPECT_EQ(archive.FindFile(KRString(L"ppt\\slides\\slide1.xml")), 0);
    EXPECT_EQ(archive.FindFile(KRString(L"PPT/slides/slide1.xml")), -1);
    // Checked before the blank name, so it covers the plain misses above, including the one in the
    // empty archive.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(archive.FindFile(KRString(L" ")), -1);
    EXPECT_TRUE(log.has("No such file name: ' '"));
    ASSERT_TRUE(archive.Close());
    EXPECT_EQ(archive.FindFile(KRString(L"ppt/slides/slide1.xml")), -1);
    EXPECT_TRUE(log.has("Archive is not open."));
}

TEST(XBZipArchiveTest, ListsFilesAndFolders)
{
    reptest::ReportLog log;
    XBZipMemFile mem;
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    // The order matters, as files are listed in the order they were added. The folders ending in
    // digits serve the search for the next folder number.
    for (const char* pszName : {"top.xml", "ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels",
                                "ppt/media/image1.png", "ppt/media2/image2.png", "a/x", "a/b/y", "c/z",
                                "Case1/k", "Case10/k", "Case2/k", "Other7/k", "Case/k"})
        ASSERT_TRUE(ZipTestAdd(archive, pszName, "data"));
    // A folder has to be given with backslashes, although the names returned have forward slashes.
    // Given as ppt/slides, the call still succeeds but finds nothing.
    const struct
    {
        const wchar_t* pszFolder;
        bool bRecursive;
        std::vector<std::string> names;
    } aFiles[] = {{L"ppt\\slides", false, {"ppt/slides/slide1.xml"}},
                  {L"ppt\\slides", true, {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"}},
                  {L"ppt\\media", false, {"ppt/media/image1.png", "ppt/media2/image2.png"}},
                  {L"ppt/slides", false, {}}};
    for (const auto& c : aFiles)
    {
        KRStringArray asNames;
        ASSERT_TRUE(archive.FindFiles(KRString(c.pszFolder), c.bRecursive, &asNames));
        EXPECT_EQ(ZipTestList(asNames), c.names) << ZipTestText(KRString(c.pszFolder));
    }
    // The array is not cleared by a call: the same single file c/z is appended twice, giving 2
    // items.
    KRStringArray asTwice;
    ASSERT_TRUE(archive.FindFiles(KRString(L"c"), false, &asTwice));
    ASSERT_TRUE(archive.FindFiles(KRString(L"c"), false, &asTwice));
    EXPECT_EQ(asTwice.GetNumItems(), 2);

    KRStringArray asTop;
    // Folders come back sorted by character code, capitals ahead of small letters and Case10 ahead
    // of Case2, not in the order they were added.
    ASSERT_TRUE(archive.FindSubFolders(KRString(L""), false, &asTop));
    EXPECT_EQ(ZipTestList(asTop), (std::vector<std::string>{"Case", "Case1", "Case10", "Case2", "Other7", "a", "c"}));
    KRStringArray asBelowA;
    ASSERT_TRUE(archive.FindSubFolders(KRString(L"a"), false, &asBelowA));
    // A folder below another is given with its full path from the top of the archive, joined by a
    // backslash.
    EXPECT_EQ(ZipTestList(asBelowA), std::vector<std::string>{"a\\b"});
    // The result is one more than the highest number after the prefix: Case1, Case2 and Case10
    // give 11. Case has no number and Other7 has another prefix, so neither counts. Without a
    // match, as for None, numbering starts at 1.
    EXPECT_EQ(archive.GetNextFolderIdx(KRString(L""), KRString(L"Case")), 11);
    EXPECT_EQ(archive.GetNextFolderIdx(KRString(L""), KRString(L"None")), 1);

    EXPECT_FALSE(archive.FindFiles(KRString(L""), true, nullptr));
    EXPECT_TRUE(log.has("Array with filenames is NULL"));
    EXPECT_FALSE(archive.FindSubFolders(KRString(L""), true, nullptr));
    EXPECT_TRUE(log.has("Array of sub folder names is NULL."));
    KRString sFolder(L"unchanged");
    // The archive has 13 entries, so index 99 is out of range; the call fails and must leave the
    // caller's string alone.
    EXPECT_FALSE(archive.GetInternalFilePath(99, sFolder));
    EXPECT_TRUE(sFolder == KRString(L"unchanged"));
    ASSERT_TRUE(archive.GetInternalFilePath(archive.FindFile(KRString(L"a/b/y")), sFolder));
    EXPECT_TRUE(sFolder == KRString(L"a\\b"));
}

// Folder entries, as zip -r stores every folder ahead of its files, were
// once listed as files: a package reader then took ppt/slides/ for a slide.
TEST(XBZipArchiveTest, ListsTheFilesOfAnArchiveWithFolderEntries)
{
    // Declared outside the inner block, because it carries the closed archive over to a second
    // archive object that reads it.
    XBZipMemFile mem;
    {
        XBZipArchive archive;
        ASSERT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
        // The files are as empty as the folder entries, so size cannot tell them apart; only the
        // slash at the end of the name does.
        for (const char* pszName : {"ppt/", "ppt/presentation.xml", "ppt/slides/", "ppt/slides/slide1.xml",
                                    "ppt/slides/_rels/", "ppt/slides/_rels/slide1.xml.rels", "ppt/media/", "a/", "a/b/"})
            ASSERT_TRUE(ZipTestAdd(archive, pszName, ""));
        ASSERT_TRUE(archive.Close());
    }
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(&mem, XB_ZIP_OPEN_READ_ONLY));
    // The rows for media and a expect no names: these folders hold only folder entries, and even a
    // recursive listing must leave those out.
    const struct
    {
        const wchar_t* pszFolder;
        bool bRecursive;
        std::vector<std::string> names;
    } aFiles[] = {{L"ppt\\slides", false, {"ppt/slides/slide1.xml"}},
                  {L"ppt\\slides\\_rels", false, {"ppt/slides/_rels/slide1.xml.rels"}},
                  {L"ppt\\slides", true, {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"}},
                  {L"ppt\\media", true, {}},
                  {L"a", true, {}},
                  {L"", true, {"ppt/presentation.xml", "ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"}}};
    for (const auto& c : aFiles)
    {
        KRStringArray asNames;
        ASSERT_TRUE(archive.FindFiles(KRString(c.pszFolder), c.bRecursive, &asNames));
        EXPECT_EQ(ZipTestList(asNames), c.names) << ZipTestText(KRString(c.pszFolder)) << " " << c.bRecursive;
    }
    // The folders themselves are still there.
    KRStringArray asBelowA;
    ASSERT_TRUE(archive.FindSubFolders(KRString(L"a"), false, &asBelowA));
    EXPECT_EQ(ZipTestList(asBelowA), std::vector<std::string>{"a\\b"});
    // A folder entry is found when its name is asked for with the slash at the end.
    EXPECT_GE(archive.FindFile(KRString(L"ppt/slides/")), 0);
}

// Takes entries through adding, a refused second add, renaming and deleting. The archive is
// reopened in between, so the later checks read what was really written.
TEST(XBZipArchiveTest, WholeEntriesDeleteAndRename)
{
    reptest::ReportLog log;
    const KRString path = reptest::krPath("whole.zip");
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(path, XB_ZIP_CREATE));
    XBZipMemFile in;
    KRUbyteArray bytes;
    bytes.AddGrow('q');
    bytes.AddGrow('r');
    ASSERT_TRUE(in.CopyData(bytes));
    ASSERT_TRUE(archive.AddNewFile(in, KRString(L"one")));
    // The kit refuses a second entry of one name.
    EXPECT_FALSE(archive.AddNewFile(in, KRString(L"one")));
    ASSERT_TRUE(ZipTestAdd(archive, "two", "second"));
    // A null target is refused and logged, and the archive stays usable, as the read that follows
    // shows.
    EXPECT_FALSE(archive.ExtractFile(0, nullptr));
    EXPECT_TRUE(log.has("XBZipMemFile pointer is NULL."));
    EXPECT_EQ(ZipTestRead(archive, "one"), "qr");
    // Renaming never replaces an entry: a target name already in use is refused, just as an absent
    // source is.
    EXPECT_FALSE(archive.Rename(KRString(L"one"), KRString(L"two")));
    EXPECT_FALSE(archive.Rename(KRString(L"absent"), KRString(L"three")));
    // The backslash in the new name works as a folder separator, so after reopening the entry is
    // found as dir/renamed.
    ASSERT_TRUE(archive.Rename(KRString(L"one"), KRString(L"dir\\renamed")));
    ASSERT_TRUE(archive.Close());
    ASSERT_TRUE(archive.ReOpenFile());
    EXPECT_EQ(archive.FindFile(KRString(L"one")), -1);
    EXPECT_EQ(ZipTestRead(archive, "dir/renamed"), "qr");
    EXPECT_FALSE(archive.Delete(KRString(L"absent")));
    ASSERT_TRUE(archive.Delete(KRString(L"two")));
    // A deleted entry is gone for lookups at once, before the close.
    EXPECT_EQ(archive.FindFile(KRString(L"two")), -1);
    ASSERT_TRUE(archive.Close());
}

// A password applies to entries written after it was set, and IsEncrypted answers for the entries
// present, not for the password.
TEST(XBZipArchiveTest, PasswordsEncryptLaterEntries)
{
    reptest::ReportLog log;
    XBZipMemFile mem;
    XBZipArchive archive;
    // A password can be set only while the archive is open, so it has to follow Open.
    EXPECT_FALSE(archive.SetPassword(KRString(L"secret")));
    EXPECT_TRUE(log.has("File is closed."));
    ASSERT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    ASSERT_TRUE(ZipTestAdd(archive, "plain", "not encrypted"));
    EXPECT_FALSE(archive.IsEncrypted());
    ASSERT_TRUE(archive.SetPassword(KRString(L"secret")));
    ASSERT_TRUE(archive.WriteDataRaw(KRString(L"empty"), nullptr, 0, false));
    // An empty entry is not encrypted, so the answer stays false although a password is set.
    EXPECT_FALSE(archive.IsEncrypted());
    ASSERT_TRUE(ZipTestAdd(archive, "hidden", "encrypted text"));
    EXPECT_TRUE(archive.IsEncrypted());
    ASSERT_TRUE(archive.Close());
    // A closed archive reports false, whatever it was a moment ago.
    EXPECT_FALSE(archive.IsEncrypted());
    ASSERT_TRUE(archive.ReOpenFile());
    // The password is given again after reopening, before the encrypted entry is read.
    ASSERT_TRUE(archive.SetPassword(KRString(L"secret")));
    EXPECT_EQ(ZipTestRead(archive, "hidden"), "encrypted text");
    ASSERT_TRUE(archive.Close());
}

// A kit failure closes the archive and is logged with the kit's text;
// nothing is thrown, and ReOpenFile can open it again.
TEST(XBZipArchiveTest, KitFailuresCloseTheArchive)
{
    reptest::ReportLog log;
    // A fixed memory buffer: extraction into it cannot grow it.
    XBZipMemFile source;
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(&source, XB_ZIP_CREATE));
    ASSERT_TRUE(ZipTestAdd(archive, "e", "some bytes"));
    // Declared ahead of the memory file that wraps it, so the buffer outlives its user.
    unsigned char aubSmall[2] = {0, 0};
    XBZipMemFile fixed;
    // The entry has 10 bytes and this buffer 2, so extracting it has to fail.
    fixed.SetData(aubSmall, 2);
    EXPECT_FALSE(archive.ExtractFile(0, &fixed));
    // The failure lay with the target, yet it is the archive that gets closed; callers must reopen
    // it before going on.
    EXPECT_TRUE(archive.IsClosed());
    EXPECT_TRUE(log.has("Error returned from file access library : The memory file cannot grow."));
    EXPECT_EQ(archive.FindFile(KRString(L"e")), -1);
    EXPECT_TRUE(log.has("Archive is not open."));
    // Nothing was committed; the memory file still takes an archive.
    ASSERT_TRUE(archive.ReOpenFile());
    ASSERT_TRUE(archive.Close());
}

// The kit writes everything at the close: a write that fails makes the close
// fail, with the kit's text.
TEST(XBZipArchiveTest, CloseReportsAFailedWrite)
{
    reptest::ReportLog log;
    const std::string dir = reptest::path("vanishing");
    std::filesystem::create_directory(dir);
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(KRString((dir + "/a.zip").c_str()), XB_ZIP_CREATE));
    ASSERT_TRUE(ZipTestAdd(archive, "x", "payload"));
    // Adding worked because nothing is written before the close. Without its folder, the file
    // cannot be written when the close tries to.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(archive.Close());
    // A failed close still leaves the archive closed and not half open.
    EXPECT_TRUE(archive.IsClosed());
    bool bLogged = false;
    // Only the fixed start of the message is compared, since the rest is the kit's own text.
    for (const std::string& message : log.messages())
        bLogged = bLogged || message.rfind("Error returned from file access library : ", 0) == 0;
    EXPECT_TRUE(bLogged);
}

TEST(XBZipArchiveTest, MemFileCopiesWrapsSavesAndLoads)
{
    XBZipMemFile mem;
    KRUbyteArray hundred;
    hundred.Alloc(100, -1, true);
    for (int i = 0; i < 100; ++i) hundred.Set(i, static_cast<unsigned char>(i));
    ASSERT_TRUE(mem.CopyData(hundred));
    KRUbyteArray ten;
    ten.Alloc(10, -1, true);
    for (int i = 0; i < 10; ++i) ten.Set(i, 200);
    // Copying ten bytes over a hundred replaces the start and does not shorten the file. The
    // length stays 100, byte 9 becomes 200 and byte 10 keeps its 10.
    ASSERT_TRUE(mem.CopyData(ten));
    KRUbyteArray out;
    ASSERT_TRUE(mem.GetData(&out));
    ASSERT_EQ(out.GetNumItems(), 100);
    EXPECT_EQ(out.Get(9), 200);
    EXPECT_EQ(out.Get(10), 10);
    XBZipMemFile empty;
    KRUbyteArray none;
    // Reading a memory file that never got data succeeds and gives an empty array.
    ASSERT_TRUE(empty.GetData(&none));
    EXPECT_EQ(none.GetNumItems(), 0);
    unsigned char aubBuffer[4] = {1, 2, 3, 4};
    XBZipMemFile wrapped;
    wrapped.SetData(aubBuffer, 4);
    // A wrapped buffer of 4 bytes cannot grow, so copying 100 bytes into it is refused.
    EXPECT_FALSE(wrapped.CopyData(hundred));

    // Save does not create missing folders; it returns false.
    EXPECT_FALSE(mem.Save(reptest::krPath("no/dir/file.bin")));
    ASSERT_TRUE(mem.Save(reptest::krPath("saved.bin")));
    XBZipMemFile loaded;
    EXPECT_FALSE(loaded.Load(reptest::krPath("missing.bin")));
    ASSERT_TRUE(loaded.Load(reptest::krPath("saved.bin")));
    KRUbyteArray back;
    ASSERT_TRUE(loaded.GetData(&back));
    EXPECT_EQ(back.GetNumItems(), 100);
}

} // namespace

// An archive kept in memory is updated, closed and opened again several
// times: each opening reads what the last close wrote (the kit once let
// libzip free the memory file's buffer on such a commit).
TEST(XBZipArchiveTest, MemoryArchiveUpdatesSurviveReopening)
{
    // Outlives every opening below and is the only place where the content is kept between them.
    XBZipMemFile mem;
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    ASSERT_TRUE(ZipTestAdd(archive, "a.txt", "first"));
    ASSERT_TRUE(archive.Close());
    // Each round writes a longer text, of 200, 400, 600 and 800 bytes, so the memory file has to
    // take a larger archive at every close.
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE(archive.ReOpenFile());
        const std::string text = std::string(200 * (round + 1), static_cast<char>('a' + round));
        // Replaces a.txt, while the next line adds a new entry, so both kinds of update pass
        // through the same commit.
        ASSERT_TRUE(archive.WriteDataRaw(KRString(L"a.txt"), text.data(), static_cast<unsigned int>(text.size()), true));
        ASSERT_TRUE(ZipTestAdd(archive, ("n" + std::to_string(round) + ".txt").c_str(), text));
        ASSERT_TRUE(archive.Close());
        // Reopened before reading, so the texts come from the committed bytes and not from changes
        // still pending.
        ASSERT_TRUE(archive.ReOpenFile());
        EXPECT_EQ(text, ZipTestRead(archive, "a.txt"));
        EXPECT_EQ(text, ZipTestRead(archive, ("n" + std::to_string(round) + ".txt").c_str()));
        ASSERT_TRUE(archive.Close());
    }
}
