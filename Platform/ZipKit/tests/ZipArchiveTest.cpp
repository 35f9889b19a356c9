#include "ZipAes.h"
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFile.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipPathComponent.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ZipTestPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

std::string ZipEntryText(CZipArchive& archive, int iIndex)
{
    CZipMemFile out;
    EXPECT_TRUE(archive.ExtractFile(iIndex, out, 65536));
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

bool ZipAddText(CZipArchive& archive, const std::string& name, const std::string& text, int iLevel = -1)
{
    CZipMemFile in;
    in.Write(text.data(), text.size());
    return archive.AddNewFile(in, name, iLevel, 7, 65536);
}

// A new archive file at the path holding the text stored (entry 0) and
// deflated (entry 1): committed and opened again for reading, or still
// open with both entries pending.
// The archive's bytes with its first entry's stored data (text) flipped at
// each end in turn: extracting the entry fails its CRC.
void ZipExpectEitherEndDamagedFailsItsCrc(const std::string& bytes, const std::string& text, const std::string& name)
{
    // The data follows the local header, its name and its extra field.
    const size_t uData = 30 + static_cast<unsigned char>(bytes[26]) + 256u * static_cast<unsigned char>(bytes[27]) +
                         static_cast<unsigned char>(bytes[28]) + 256u * static_cast<unsigned char>(bytes[29]);
    ASSERT_TRUE(bytes.compare(uData, text.size(), text) == 0);
    for (const size_t uAt : {uData, uData + text.size() - 1})
    {
        SCOPED_TRACE(uAt - uData);
        std::string damaged = bytes;
        damaged[uAt] = static_cast<char>(damaged[uAt] ^ 0x20);
        const std::string damagedPath = ZipTestPath(name);
        std::ofstream(damagedPath, std::ios::binary) << damaged;
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(damagedPath, CZipArchive::zipOpenReadOnly));
        CZipMemFile out;
        try
        {
            archive.ExtractFile(0, out, 65536);
            ADD_FAILURE() << "no exception";
        }
        catch (const CZipException& e)
        {
            EXPECT_EQ(e.GetErrorDescription(), "CRC error");
        }
        archive.Close(true);
    }
}

void ZipOpenStoredAndDeflated(CZipArchive& archive, const std::string& path, const std::string& text, bool bCommitted)
{
    std::remove(path.c_str());
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "stored.txt", text, 0));
    ASSERT_TRUE(ZipAddText(archive, "deflated.txt", text, 6));
    if (bCommitted)
    {
        archive.Close();
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    }
}

std::vector<std::string> ZipNames(const CZipArchive& archive)
{
    std::vector<std::string> names;
    for (int i = 0; i < archive.GetCount(); ++i)
    {
        CZipFileHeader header;
        EXPECT_TRUE(archive.GetFileInfo(header, i));
        names.push_back(header.GetFileName());
    }
    return names;
}

TEST(ZipArchiveTest, WritesInMemoryAndServesPendingEntriesBeforeCommit)
{
    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    const std::string big(100000, 'x');
    ASSERT_TRUE(ZipAddText(archive, "a\\b.txt", big));
    ASSERT_TRUE(ZipAddText(archive, "tiny", "abc"));
    // Pending entries are found and read back before anything is written.
    EXPECT_EQ(archive.FindFile("a/b.txt"), 0);
    EXPECT_EQ(archive.FindFile("a\\b.txt"), 0);
    EXPECT_EQ(archive.FindFile("A/B.TXT"), -1);
    EXPECT_EQ(ZipEntryText(archive, 0), big);
    // A second entry of one name is refused.
    EXPECT_FALSE(ZipAddText(archive, "tiny", "again"));
    archive.Close();
    EXPECT_TRUE(archive.IsClosed());

    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(ZipNames(archive), (std::vector<std::string>{"a/b.txt", "tiny"}));
    CZipFileHeader header;
    ASSERT_TRUE(archive.GetFileInfo(header, 0));
    EXPECT_EQ(header.m_uUncomprSize, big.size());
    EXPECT_LT(header.GetCompressionRatio(), 100);
    ASSERT_TRUE(archive.GetFileInfo(header, 1));
    // Entries below 5 bytes are stored.
    EXPECT_EQ(header.m_iMethod, CZipFileHeader::methodStore);
    EXPECT_EQ(header.GetCompressionRatio(), 100);
    EXPECT_EQ(ZipEntryText(archive, 0), big);
    EXPECT_EQ(ZipEntryText(archive, 1), "abc");
    EXPECT_FALSE(ZipAddText(archive, "c", "read-only"));
    EXPECT_FALSE(archive.GetFileInfo(header, 2));
    archive.Close();
}

TEST(ZipArchiveTest, ReplacedEntryMovesToEndAndPositionsCountLiveEntries)
{
    const std::string path = ZipTestPath("replace.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "one", "1111111"));
    ASSERT_TRUE(ZipAddText(archive, "two", "2222222"));
    ASSERT_TRUE(ZipAddText(archive, "three", "3333333"));
    archive.Close();

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpen));
    ASSERT_TRUE(archive.RemoveFile(archive.FindFile("one")));
    EXPECT_EQ(archive.GetCount(), 2);
    EXPECT_EQ(archive.FindFile("two"), 0);
    ASSERT_TRUE(ZipAddText(archive, "one", "new one"));
    EXPECT_EQ(archive.FindFile("one"), 2);
    EXPECT_EQ(ZipEntryText(archive, 2), "new one");
    EXPECT_EQ(ZipEntryText(archive, 1), "3333333");
    archive.Close();

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(ZipNames(archive), (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(ZipEntryText(archive, 2), "new one");
    archive.Close();
}

TEST(ZipArchiveTest, StreamedEntryIsAddedWhenClosed)
{
    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    ASSERT_TRUE(archive.OpenNewFile("s.txt", -1));
    EXPECT_FALSE(ZipAddText(archive, "other", "while streaming"));
    ASSERT_TRUE(archive.WriteNewFile("hello ", 6));
    ASSERT_TRUE(archive.WriteNewFile("world", 5));
    ASSERT_TRUE(archive.CloseNewFile());
    EXPECT_FALSE(archive.CloseNewFile());
    EXPECT_EQ(ZipEntryText(archive, archive.FindFile("s.txt")), "hello world");
    archive.Close();
}

TEST(ZipArchiveTest, EmptyArchivesAreWrittenAsEndRecordOnly)
{
    const std::string path = ZipTestPath("empty.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    // Nothing at the path until the archive is complete.
    EXPECT_FALSE(std::filesystem::exists(path));
    archive.Close();
    EXPECT_EQ(std::filesystem::file_size(path), 22u);

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpen));
    ASSERT_TRUE(ZipAddText(archive, "x", "xxxxxx"));
    archive.Close();
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpen));
    ASSERT_TRUE(archive.RemoveFile(0));
    archive.Close();
    EXPECT_EQ(std::filesystem::file_size(path), 22u);
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(archive.GetCount(), 0);
    archive.Close();
}

TEST(ZipArchiveTest, OpenFailuresThrowWithLibraryText)
{
    CZipArchive archive;
    EXPECT_THROW(archive.Open(ZipTestPath("missing.zip"), CZipArchive::zipOpenReadOnly), CZipException);
    EXPECT_TRUE(archive.IsClosed());
    const std::string notZip = ZipTestPath("not.zip");
    FILE* pFile = std::fopen(notZip.c_str(), "wb");
    std::fputs("this is no zip archive at all", pFile);
    std::fclose(pFile);
    try
    {
        archive.Open(notZip, CZipArchive::zipOpen);
        FAIL() << "no exception";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Not a zip archive");
    }
    EXPECT_THROW(archive.Open(ZipTestPath("no/dir/new.zip"), CZipArchive::zipCreate), CZipException);
    EXPECT_FALSE(archive.Open(notZip, 7));
}

// libzip writes everything at zip_close: a commit that fails must show.
TEST(ZipArchiveTest, FailedCommitThrowsAndClosesArchive)
{
    const std::string dir = ZipTestPath("gone");
    std::filesystem::create_directory(dir);
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(dir + "/a.zip", CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "x", "xxxxxxxx"));
    std::filesystem::remove_all(dir);
    EXPECT_THROW(archive.Close(), CZipException);
    EXPECT_TRUE(archive.IsClosed());
}

// A rename keeps the entry's data and position; a name another entry bears
// is refused, since such an archive would not open again.
TEST(ZipArchiveTest, RenamesEntriesInPlace)
{
    const std::string path = ZipTestPath("rename.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "a.txt", "first entry"));
    ASSERT_TRUE(ZipAddText(archive, "b.txt", "second entry"));
    archive.Close();

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpen));
    EXPECT_FALSE(archive.SetFileName(0, "b.txt"));
    EXPECT_FALSE(archive.SetFileName(5, "c.txt"));
    EXPECT_TRUE(archive.SetFileName(0, "dir\\c.txt"));
    EXPECT_EQ(archive.FindFile("dir/c.txt"), 0);
    EXPECT_EQ(archive.FindFile("a.txt"), -1);
    // An entry added in this session renames too.
    ASSERT_TRUE(ZipAddText(archive, "new.txt", "third entry"));
    EXPECT_TRUE(archive.SetFileName(2, "newer.txt"));
    archive.Close();

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(ZipNames(archive), (std::vector<std::string>{"dir/c.txt", "b.txt", "newer.txt"}));
    EXPECT_EQ(ZipEntryText(archive, 0), "first entry");
    EXPECT_EQ(ZipEntryText(archive, 2), "third entry");
    EXPECT_FALSE(archive.SetFileName(1, "x.txt"));
    archive.Close();
}

TEST(ZipArchiveTest, AddsFilesFromDisk)
{
    const std::string source = ZipTestPath("source.bin");
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    ASSERT_TRUE(CZipFile::WriteWhole(source, bytes.data(), bytes.size()));

    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    // Pieces smaller than the file, and an empty file.
    EXPECT_TRUE(archive.AddNewFile(source, "in/source.bin", -1, 7, 4096));
    ASSERT_TRUE(CZipFile::WriteWhole(ZipTestPath("empty.bin"), "", 0));
    EXPECT_TRUE(archive.AddNewFile(ZipTestPath("empty.bin"), "empty.bin", -1, 7, 65536));
    EXPECT_FALSE(archive.AddNewFile(ZipTestPath("missing.bin"), "missing.bin", -1, 7, 65536));
    EXPECT_FALSE(archive.AddNewFile(source, "in/source.bin", -1, 7, 65536));
    // A file that tells no length (the system's files report none) is read
    // piece by piece to its end.
    std::ifstream told("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(told)), std::istreambuf_iterator<char>());
    ASSERT_GT(cmdline.size(), 8u);
    EXPECT_TRUE(archive.AddNewFile("/proc/self/cmdline", "cmdline", -1, 7, 4));
    archive.Close();
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly));
    ASSERT_EQ(archive.GetCount(), 3);
    EXPECT_EQ(ZipEntryText(archive, 0), bytes);
    EXPECT_EQ(ZipEntryText(archive, 1), "");
    EXPECT_EQ(ZipEntryText(archive, 2), cmdline);
    archive.Close();
}

// Auto-close lets the memory file go when the archive closes, after the
// commit; without it the memory file keeps the archive.
TEST(ZipArchiveTest, AutoCloseEmptiesTheMemoryFile)
{
    for (const bool bAutoClose : {false, true})
    {
        CZipMemFile mem;
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate, bAutoClose));
        ASSERT_TRUE(ZipAddText(archive, "x", "xxxxxxxx"));
        archive.Close();
        EXPECT_EQ(mem.GetLength() == 0, bAutoClose);
        // Either way the memory file takes a new archive afterwards.
        ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
        ASSERT_TRUE(ZipAddText(archive, "y", "yyyyyyyy"));
        archive.Close();
        ASSERT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly, bAutoClose));
        EXPECT_EQ(ZipNames(archive), std::vector<std::string>{"y"});
        archive.Close(true);
        EXPECT_EQ(mem.GetLength() == 0, bAutoClose);
    }
}

TEST(ZipArchiveTest, CloseCanStampTheFileWithItsNewestEntry)
{
    const std::string path = ZipTestPath("stamped.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "x", "xxxxxxxx"));
    archive.Close();
    // Back-date the file, then let a commit without new entries stamp it.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(48));
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpen));
    ASSERT_TRUE(archive.SetFileName(0, "y"));
    archive.Close(false, true);
    const auto after = std::filesystem::last_write_time(path);
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(ZipNames(archive), std::vector<std::string>{"y"});
    archive.Close();
    // The entry was written two days after the back-dated time (the zip
    // time has two-second steps).
    EXPECT_GT(after - before, std::chrono::hours(47));
    EXPECT_LT(std::chrono::abs(std::filesystem::file_time_type::clock::now() - after), std::chrono::hours(1));
}

TEST(ZipArchiveTest, FixedBufferArchiveCannotGrow)
{
    CZipMemFile source;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(source, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "x", "xxxxxxxx"));
    archive.Close();
    std::vector<unsigned char> buffer(source.GetData(), source.GetData() + source.GetLength());

    CZipMemFile fixed;
    fixed.Attach(buffer.data(), buffer.size());
    ASSERT_TRUE(archive.Open(fixed, CZipArchive::zipOpen));
    EXPECT_FALSE(ZipAddText(archive, "y", "yyyyyyyy"));
    EXPECT_EQ(ZipEntryText(archive, 0), "xxxxxxxx");
    archive.Close();
    EXPECT_EQ(fixed.GetData(), buffer.data());
}

TEST(ZipArchiveTest, FolderEntriesDoNotExtract)
{
    CZipMemFile mem;
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* pSource = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_source_keep(pSource);
        zip_t* pZip = zip_open_from_source(pSource, ZIP_TRUNCATE, &error);
        ASSERT_NE(pZip, nullptr);
        ASSERT_GE(zip_dir_add(pZip, "Database001", ZIP_FL_ENC_UTF_8), 0);
        ASSERT_EQ(zip_close(pZip), 0);
        zip_stat_t stat;
        ASSERT_EQ(zip_source_stat(pSource, &stat), 0);
        ASSERT_EQ(zip_source_open(pSource), 0);
        mem.SetLength(stat.size);
        ASSERT_EQ(zip_source_read(pSource, mem.GetData(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_source_close(pSource);
        zip_source_free(pSource);
    }
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly));
    CZipFileHeader header;
    ASSERT_TRUE(archive.GetFileInfo(header, 0));
    EXPECT_EQ(header.GetFileName(), "Database001/");
    EXPECT_TRUE(header.IsDirectory());
    CZipMemFile out;
    EXPECT_FALSE(archive.ExtractFile(0, out, 65536));
    archive.Close();
}

// WinZip AES-256 both ways: entries we encrypt read with libzip directly,
// entries libzip encrypts read through the kit, and a wrong password throws.
TEST(ZipArchiveTest, Aes256EntriesInteroperateWithLibzip)
{
    ASSERT_TRUE(CZipArchive::IsAes256Supported());
    const std::string ours = ZipTestPath("ours-aes.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(ours, CZipArchive::zipCreate));
    ASSERT_TRUE(archive.SetEncryptionMethod(CZipArchive::encWinZipAes256));
    ASSERT_TRUE(archive.SetPassword("s\xC3\xA9same"));
    ASSERT_TRUE(ZipAddText(archive, "secret.txt", "the secret text"));
    ASSERT_TRUE(ZipAddText(archive, "empty", ""));
    archive.Close();

    int iError = 0;
    zip_t* pZip = zip_open(ours.c_str(), ZIP_RDONLY, &iError);
    ASSERT_NE(pZip, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(pZip, 0, 0, &stat), 0);
    EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
    ASSERT_EQ(zip_stat_index(pZip, 1, 0, &stat), 0);
    EXPECT_EQ(stat.encryption_method, ZIP_EM_NONE);
    zip_file_t* pFile = zip_fopen_index_encrypted(pZip, 0, 0, "s\xC3\xA9same");
    ASSERT_NE(pFile, nullptr);
    char aText[64] = {};
    EXPECT_EQ(zip_fread(pFile, aText, sizeof(aText)), 15);
    EXPECT_STREQ(aText, "the secret text");
    zip_fclose(pFile);
    EXPECT_EQ(zip_fopen_index_encrypted(pZip, 0, 0, "wrong"), nullptr);
    zip_discard(pZip);

    // The kit decrypts itself: a damaged byte of the data fails the entry's
    // authentication, which is no wrong password.
    std::string bytes;
    {
        FILE* pOurs = std::fopen(ours.c_str(), "rb");
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pOurs)) > 0;) bytes.append(buffer, n);
        std::fclose(pOurs);
    }
    // The local header, its name and extra field, the salt and verifier.
    const size_t uDataStart =
        30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]) + 16 + 2;
    bytes[uDataStart + 3] ^= 0x10;
    CZipMemFile damaged;
    damaged.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(archive.Open(damaged, CZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(archive.SetPassword("s\xC3\xA9same"));
    EXPECT_FALSE(archive.IsPasswordRefused(0));
    try
    {
        CZipMemFile out;
        archive.ExtractFile(0, out, 65536);
        ADD_FAILURE() << "no exception";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Entry data is damaged.");
        EXPECT_FALSE(e.IsWrongPassword());
    }
    archive.Close(true);

    const std::string theirs = ZipTestPath("theirs-aes.zip");
    pZip = zip_open(theirs.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    ASSERT_NE(pZip, nullptr);
    const char szText[] = "written by libzip";
    zip_source_t* pSource = zip_source_buffer(pZip, szText, std::strlen(szText), 0);
    const zip_int64_t iIndex = zip_file_add(pZip, "theirs.txt", pSource, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(iIndex, 0);
    ASSERT_EQ(zip_file_set_encryption(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_EM_AES_256, "pw"), 0);
    ASSERT_EQ(zip_close(pZip), 0);

    ASSERT_TRUE(archive.Open(theirs, CZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(archive.SetPassword("pw"));
    CZipFileHeader header;
    ASSERT_TRUE(archive.GetFileInfo(header, 0));
    EXPECT_TRUE(header.IsEncrypted());
    EXPECT_EQ(ZipEntryText(archive, 0), szText);
    archive.Close();

    ASSERT_TRUE(archive.Open(theirs, CZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(archive.SetPassword("wrong"));
    CZipMemFile out;
    try
    {
        archive.ExtractFile(0, out, 65536);
        FAIL() << "no exception";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Wrong password provided");
        EXPECT_TRUE(e.IsWrongPassword());
    }
    archive.Close(true);
}

// The password test opens the entry only: a refusal says the password is
// wrong (or missing), anything else is no refusal, and the archive stays
// open either way.
TEST(ZipArchiveTest, PasswordRefusalIsToldWithoutClosing)
{
    const std::string path = ZipTestPath("refusal.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "plain.txt", "plain text"));
    ASSERT_TRUE(archive.SetEncryptionMethod(CZipArchive::encWinZipAes256));
    ASSERT_TRUE(archive.SetPassword("pw"));
    ASSERT_TRUE(ZipAddText(archive, "secret.txt", "secret text"));
    archive.Close();
    struct Case
    {
        const char* pszPassword;
        const char* pszEntry;
        bool bRefused;
    };
    const Case cases[] = {{"pw", "secret.txt", false}, {"wrong", "secret.txt", true}, {"", "secret.txt", true},
                          {"wrong", "plain.txt", false}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        ASSERT_TRUE(archive.SetPassword(c.pszPassword));
        EXPECT_EQ(archive.IsPasswordRefused(archive.FindFile(c.pszEntry)), c.bRefused)
            << c.pszEntry << " with '" << c.pszPassword << "'";
        EXPECT_FALSE(archive.IsClosed());
        if (!c.bRefused)
        {
            EXPECT_FALSE(ZipEntryText(archive, archive.FindFile(c.pszEntry)).empty());
        }
        archive.Close();
    }
}

// An entry under an encryption libzip cannot undo (here the "strong
// encryption" flag) is refused for its method whether or not a password is
// set, and refusing it leaks nothing (libzip 1.7 leaks the entry's sources,
// the archive's own among them, when it is asked to open one with a
// password).
TEST(ZipArchiveTest, EntriesOfAnUnknownEncryptionAreRefusedForTheirMethod)
{
    const std::string path = ZipTestPath("strong.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "strong.dat", "not really encrypted", 0));
    archive.Close();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // General purpose flags: encrypted (bit 0) and strong encryption (bit 6),
    // in the local header (offset 6) and the central one (offset 8).
    const size_t uCentral = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_EQ(bytes.compare(0, 4, std::string("PK\x03\x04", 4)), 0);
    ASSERT_NE(uCentral, std::string::npos);
    bytes[6] = bytes[uCentral + 8] = 0x41;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (const char* pszPassword : {"pw", ""})
    {
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        ASSERT_TRUE(archive.SetPassword(pszPassword));
        // No password at all is a refusal for want of one.
        EXPECT_EQ(archive.IsPasswordRefused(0), !*pszPassword) << "'" << pszPassword << "'";
        CZipMemFile out;
        try
        {
            archive.ExtractFile(0, out, 65536);
            ADD_FAILURE() << "no exception";
        }
        catch (const CZipException& e)
        {
            EXPECT_EQ(e.GetErrorDescription(), *pszPassword ? "Encryption method not supported" : "No password provided");
        }
        archive.Close(true);
    }
}

// Creating an archive, committing it and saving a file never open the
// file at the path for writing: a link there is replaced, and the file it
// pointed to keeps its bytes.
TEST(ZipArchiveTest, WritingReplacesLinksAndLeavesTheirTargets)
{
    const std::string target = ZipTestPath("link-target.txt");
    const std::string link = ZipTestPath("link.zip");
    const auto reset = [&] {
        std::filesystem::remove(link);
        FILE* pFile = std::fopen(target.c_str(), "wb");
        std::fputs("precious", pFile);
        std::fclose(pFile);
        std::filesystem::create_symlink(target, link);
    };
    const auto targetText = [&] {
        char sz[32] = {};
        FILE* pFile = std::fopen(target.c_str(), "rb");
        const size_t n = std::fread(sz, 1, sizeof(sz) - 1, pFile);
        std::fclose(pFile);
        return std::string(sz, n);
    };
    reset();
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(link, CZipArchive::zipCreate));
    EXPECT_EQ(targetText(), "precious");
    ASSERT_TRUE(ZipAddText(archive, "a.txt", "archived"));
    archive.Close();
    EXPECT_EQ(targetText(), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    ASSERT_TRUE(archive.Open(link, CZipArchive::zipOpenReadOnly));
    EXPECT_EQ(ZipEntryText(archive, 0), "archived");
    archive.Close();

    // An archive left empty is written the same way.
    reset();
    ASSERT_TRUE(archive.Open(link, CZipArchive::zipCreate));
    archive.Close();
    EXPECT_EQ(targetText(), "precious");
    EXPECT_EQ(std::filesystem::file_size(link), 22u);

    reset();
    ASSERT_TRUE(CZipFile::WriteWhole(link, "saved", 5));
    EXPECT_EQ(targetText(), "precious");
    EXPECT_EQ(std::filesystem::file_size(link), 5u);

    // A write that cannot finish leaves the path as it was, with no
    // temporary file behind.
    CZipFile file;
    ASSERT_TRUE(file.Open(link, CZipFile::modeWriteCreate));
    ASSERT_TRUE(file.Write("half", 4));
    file.Discard();
    EXPECT_EQ(std::filesystem::file_size(link), 5u);
    size_t nEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(qlntest::tempDir()))
        nEntries += entry.path().filename().string().find(".link.zip.") == 0;
    EXPECT_EQ(nEntries, 0u);
}

// Mended: libzip takes the first of two entries of one name and other
// readers the last, so one archive read as two; it is refused.
TEST(ZipArchiveTest, RefusesTwoEntriesOfOneName)
{
    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "KRF.xml", "<first/>", 0));
    ASSERT_TRUE(ZipAddText(archive, "KRF.xmX", "<second/>", 0));
    archive.Close();
    // The second name becomes the first in every header that holds it.
    std::string bytes(reinterpret_cast<const char*>(mem.GetData()), mem.GetLength());
    for (size_t at = bytes.find("KRF.xmX"); at != std::string::npos; at = bytes.find("KRF.xmX")) bytes[at + 6] = 'l';
    CZipMemFile twice;
    twice.Write(bytes.data(), bytes.size());
    try
    {
        archive.Open(twice, CZipArchive::zipOpenReadOnly);
        FAIL() << "no exception";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Two entries of the archive are named 'KRF.xml'.");
    }
    EXPECT_TRUE(archive.IsClosed());
}

// Stored entries are read by the kit itself now: their CRC is still
// checked, and a damaged byte fails the extraction.
TEST(ZipArchiveTest, StoredAndDeflatedEntriesCheckTheirCrc)
{
    for (const int iLevel : {0, 1})
    {
        CZipMemFile mem;
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
        ASSERT_TRUE(ZipAddText(archive, "x.txt", std::string(1000, 'a') + "marker" + std::string(1000, 'b'), iLevel));
        archive.Close();
        std::string bytes(reinterpret_cast<const char*>(mem.GetData()), mem.GetLength());
        // The CRC field of both headers, so the data itself stays whole.
        bytes[14] ^= 0x01;
        const size_t uCentral = bytes.find("PK\x01\x02");
        ASSERT_NE(uCentral, std::string::npos);
        bytes[uCentral + 16] ^= 0x01;
        CZipMemFile damaged;
        damaged.Write(bytes.data(), bytes.size());
        ASSERT_TRUE(archive.Open(damaged, CZipArchive::zipOpenReadOnly));
        CZipMemFile out;
        try
        {
            archive.ExtractFile(0, out, 65536);
            ADD_FAILURE() << "no exception at level " << iLevel;
        }
        catch (const CZipException& e)
        {
            EXPECT_EQ(e.GetErrorDescription(), "CRC error") << iLevel;
            EXPECT_FALSE(e.IsWrongPassword());
        }
        archive.Close(true);
    }
}

// A stored entry is read as two parts (all bytes but the last, then the
// last) so that libzip takes no CRC of its own: every length reads whole,
// around the piece size too, and a damaged byte at either end, in either
// part, fails the CRC the kit takes.
TEST(ZipArchiveTest, StoredEntriesReadWholeAndFailTheirCrcAtEitherEnd)
{
    const size_t uPiece = CZipArchive::kPieceBytes;
    for (const size_t uLength : {size_t(0), size_t(1), size_t(2), size_t(3), uPiece - 1, uPiece, uPiece + 1,
                                 2 * uPiece + 5})
    {
        SCOPED_TRACE(uLength);
        std::string text;
        for (size_t i = 0; i < uLength; ++i) text += static_cast<char>('a' + (i * 7 + i / 13) % 26);
        const std::string path = ZipTestPath("zip-stored-lengths.zip");
        std::remove(path.c_str());
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
        ASSERT_TRUE(ZipAddText(archive, "s.txt", text, 0));
        archive.Close();
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        EXPECT_EQ(ZipEntryText(archive, 0), text);
        archive.Close();
        if (uLength == 0) continue;
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ZipExpectEitherEndDamagedFailsItsCrc(bytes, text, "zip-stored-damaged.zip");
    }
}

// The kit derives WinZip AES keys itself (without libcrypto's PBKDF2, which
// allocates per round): the same bytes as libcrypto gives, for passwords of
// every length around the 64-byte block (a longer one is hashed first) and
// each salt size.
TEST(ZipArchiveTest, AesKeysAreThoseOfPbkdf2HmacSha1)
{
    for (const size_t uPassword : {0u, 1u, 8u, 63u, 64u, 65u, 119u, 120u, 200u})
    {
        std::string sPassword;
        for (size_t i = 0; i < uPassword; ++i) sPassword.push_back(static_cast<char>('!' + (i * 7) % 90));
        for (const int iKeyBytes : {16, 24, 32})
        {
            unsigned char aubSalt[16];
            for (int i = 0; i < 16; ++i) aubSalt[i] = static_cast<unsigned char>(i * 31 + iKeyBytes);
            CZipAesKeyStore store;
            const CZipAesKeys* pKeys = store.Get(sPassword, aubSalt, iKeyBytes);
            ASSERT_NE(pKeys, nullptr);
            unsigned char aubExpected[66];
            ASSERT_EQ(PKCS5_PBKDF2_HMAC(sPassword.data(), static_cast<int>(sPassword.size()), aubSalt, iKeyBytes / 2,
                                        1000, EVP_sha1(), 2 * iKeyBytes + 2, aubExpected),
                      1);
            EXPECT_EQ(std::memcmp(pKeys->aubEncrypt, aubExpected, static_cast<size_t>(iKeyBytes)), 0) << uPassword;
            EXPECT_EQ(std::memcmp(pKeys->aubAuthenticate, aubExpected + iKeyBytes, static_cast<size_t>(iKeyBytes)),
                      0)
                << uPassword;
            EXPECT_EQ(std::memcmp(pKeys->aubVerifier, aubExpected + 2 * iKeyBytes, 2), 0) << uPassword;
            // Asked again, the store answers with the keys it keeps.
            EXPECT_EQ(store.Get(sPassword, aubSalt, iKeyBytes), pKeys);
        }
    }
}

TEST(ZipArchiveTest, PathComponentGivesFolderPart)
{
    EXPECT_EQ(CZipPathComponent("a/b/c.xml").GetFilePath(), "a/b");
    EXPECT_EQ(CZipPathComponent("c.xml").GetFilePath(), "");
    EXPECT_EQ(CZipPathComponent("a\\c.xml").GetFilePath(), "a");
}

TEST(ZipArchiveTest, MemFileGrowsOwnBufferAndHandsItOver)
{
    CZipMemFile mem;
    const std::string text(5000, 'q');
    mem.Write(text.data(), text.size());
    EXPECT_EQ(mem.GetLength(), 5000u);
    mem.Seek(10);
    char aBuf[4];
    EXPECT_EQ(mem.Read(aBuf, 4), 4u);
    unsigned char* pBuffer = mem.Detach();
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer[4999], 'q');
    std::free(pBuffer);
    EXPECT_EQ(mem.GetLength(), 0u);

    unsigned char aFixed[8] = {};
    mem.Attach(aFixed, sizeof(aFixed));
    EXPECT_THROW(mem.Write(text.data(), 9), CZipException);
    EXPECT_EQ(mem.Detach(), nullptr);
}

} // namespace

namespace {

// A sink that checks the pieces follow each other and keeps their bytes
// flipped (a reader converting while it copies); it stops after iStopAfter
// pieces when that is positive.
struct ZipPieceCollector
{
    std::string bytes;
    size_t uPieces = 0;
    size_t uLargest = 0;
    size_t iStopAfter = 0;
    static bool Take(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset)
    {
        ZipPieceCollector* pSelf = static_cast<ZipPieceCollector*>(pContext);
        EXPECT_EQ(uOffset, pSelf->bytes.size());
        EXPECT_GT(uBytes, 0u);
        for (size_t i = 0; i < uBytes; ++i) pSelf->bytes.push_back(static_cast<char>(pPiece[i] ^ 0xFF));
        pSelf->uLargest = std::max(pSelf->uLargest, uBytes);
        return ++pSelf->uPieces != pSelf->iStopAfter;
    }
};

} // namespace

// Stored, deflated and not yet committed entries come to the sink piece by
// piece, in order, each no larger than the archive's piece: the sink's
// conversion does not touch what the CRC is taken of, and a sink that stops
// ends the extraction without an exception.
TEST(ZipArchiveTest, SinkTakesEveryPieceInOrder)
{
    std::string text;
    for (int i = 0; i < 300000; ++i) text += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    std::string flipped = text;
    for (char& c : flipped) c = static_cast<char>(c ^ 0xFF);
    for (const bool bCommitted : {true, false})
    {
        const std::string path = ZipTestPath(bCommitted ? "zip-pieces.zip" : "zip-pieces-pending.zip");
        CZipArchive archive;
        ASSERT_NO_FATAL_FAILURE(ZipOpenStoredAndDeflated(archive, path, text, bCommitted));
        for (int iIndex : {0, 1})
        {
            SCOPED_TRACE(std::string(bCommitted ? "committed " : "pending ") + (iIndex == 0 ? "stored" : "deflated"));
            ZipPieceCollector collector;
            ASSERT_TRUE(archive.ExtractFileTo(iIndex, 4096, &ZipPieceCollector::Take, &collector));
            EXPECT_EQ(collector.bytes, flipped);
            EXPECT_GT(collector.uPieces, 2u);
            EXPECT_LE(collector.uLargest, CZipArchive::kPieceBytes);
            ZipPieceCollector stopping;
            stopping.iStopAfter = 2;
            EXPECT_FALSE(archive.ExtractFileTo(iIndex, 4096, &ZipPieceCollector::Take, &stopping));
            EXPECT_EQ(stopping.uPieces, 2u);
            EXPECT_FALSE(archive.IsClosed());
        }
        archive.Close();
    }
}

namespace {

std::string ZipFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files of the folder whose names begin with the prefix.
size_t ZipFilesStartingWith(const std::string& folder, const std::string& prefix)
{
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename().string().compare(0, prefix.size(), prefix) == 0;
    return n;
}

// An entry goes to a file of a name the caller chooses, in a folder; its
// stored path is not used, and the target is replaced whole (a link at it
// too).
TEST(ZipArchiveTest, ExtractsEntryIntoFolderUnderNewName)
{
    std::string big;
    for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    const std::string folder = ZipTestPath("extract-named");
    std::filesystem::create_directories(folder);
    const std::string path = ZipTestPath("extract-named.zip");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "deep/inside/big.bin", big, 6));
    ASSERT_TRUE(ZipAddText(archive, "empty", ""));
    ASSERT_TRUE(ZipAddText(archive, "../escape", "stays in"));
    archive.Close();

    const std::string target = folder + "/renamed.sitx";
    ASSERT_TRUE(CZipFile::WriteWhole(target, "older and longer than nothing", 29));
    const std::string linked = ZipTestPath("extract-link-target.txt");
    ASSERT_TRUE(CZipFile::WriteWhole(linked, "precious", 8));
    std::filesystem::create_symlink(linked, folder + "/link.sitx");

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(archive.ExtractFile(0, folder, "renamed.sitx", 4096));
    EXPECT_EQ(ZipFileText(target), big);
    ASSERT_TRUE(archive.ExtractFile(1, folder, "renamed.sitx", 65536));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    ASSERT_TRUE(archive.ExtractFile(2, folder, "link.sitx", 65536));
    EXPECT_EQ(ZipFileText(folder + "/link.sitx"), "stays in");
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "/link.sitx"));
    EXPECT_EQ(ZipFileText(linked), "precious");
    // A link to nothing is no free name either: the file it names is not made.
    const std::string nowhere = ZipTestPath("extract-link-nowhere.txt");
    std::filesystem::remove(nowhere);
    std::filesystem::create_symlink(nowhere, folder + "/dangling.sitx");
    ASSERT_TRUE(archive.ExtractFile(2, folder, "dangling.sitx", 65536));
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "/dangling.sitx"));
    EXPECT_EQ(ZipFileText(folder + "/dangling.sitx"), "stays in");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // A new name: the entry alone, nothing left beside it.
    ASSERT_TRUE(archive.ExtractFile(0, folder, "fresh.sitx", 4096));
    EXPECT_EQ(ZipFileText(folder + "/fresh.sitx"), big);
    EXPECT_EQ(ZipFilesStartingWith(folder, "."), 0u);
    EXPECT_FALSE(std::filesystem::exists(ZipTestPath("escape")));
    EXPECT_FALSE(std::filesystem::exists(folder + "/deep"));
    archive.Close();
}

TEST(ZipArchiveTest, NamedExtractionRefusals)
{
    const std::string folder = ZipTestPath("extract-refused");
    std::filesystem::create_directories(folder);
    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "entry", "entry bytes"));
    archive.Close();
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly));
    const struct
    {
        int iIndex;
        std::string sFolder;
        std::string sName;
    } cases[] = {
        {-1, folder, "out"}, {1, folder, "out"}, {0, folder, ""}, {0, folder, "."}, {0, folder, ".."},
        {0, folder, "sub/out"}, {0, folder, std::string("o\0t", 3)}, {0, folder + "/missing", "out"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(archive.ExtractFile(c.iIndex, c.sFolder, c.sName, 65536)) << c.iIndex << " " << c.sFolder << " " << c.sName;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The boundary that works: the last entry, a name of one character.
    EXPECT_TRUE(archive.ExtractFile(0, folder, "o", 65536));
    EXPECT_EQ(ZipFileText(folder + "/o"), "entry bytes");
    archive.Close();
}

// A damaged entry throws as the extraction into memory does, and leaves the
// target as it was with nothing beside it.
TEST(ZipArchiveTest, DamagedEntryLeavesNamedTargetAsItWas)
{
    const std::string folder = ZipTestPath("extract-damaged");
    std::filesystem::create_directories(folder);
    CZipMemFile mem;
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipAddText(archive, "x.txt", std::string(1000, 'a') + "marker" + std::string(1000, 'b'), 1));
    archive.Close();
    std::string bytes(reinterpret_cast<const char*>(mem.GetData()), mem.GetLength());
    bytes[14] ^= 0x01;
    const size_t uCentral = bytes.find("PK\x01\x02");
    ASSERT_NE(uCentral, std::string::npos);
    bytes[uCentral + 16] ^= 0x01;
    CZipMemFile damaged;
    damaged.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(CZipFile::WriteWhole(folder + "/kept.txt", "kept", 4));
    ASSERT_TRUE(archive.Open(damaged, CZipArchive::zipOpenReadOnly));
    // Over a file, and under a new name (written in place, then removed).
    for (const char* pszName : {"kept.txt", "new.txt"})
    {
        try
        {
            archive.ExtractFile(0, folder, pszName, 65536);
            ADD_FAILURE() << "no exception " << pszName;
        }
        catch (const CZipException& e)
        {
            EXPECT_EQ(e.GetErrorDescription(), "CRC error") << pszName;
        }
        EXPECT_FALSE(archive.IsClosed()) << pszName;
    }
    archive.Close(true);
    EXPECT_EQ(ZipFileText(folder + "/kept.txt"), "kept");
    EXPECT_EQ(ZipFilesStartingWith(folder, "."), 0u);
    EXPECT_EQ(ZipFilesStartingWith(folder, ""), 1u);
}

// A new file made at the path itself: there from the opening on, only where
// nothing stands (a file or a link there stays untouched), kept by Close and
// removed by Discard.
TEST(ZipArchiveTest, ANewFileIsMadeInPlaceOnlyWhereNothingIs)
{
    const std::string folder = ZipTestPath("file-new");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/made";
    CZipFile file;
    ASSERT_TRUE(file.Open(path, CZipFile::modeWriteNew));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(file.Write("made here", 9));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ZipFileText(path), "made here");
    EXPECT_EQ(ZipFilesStartingWith(folder, ""), 1u);

    const std::string linked = folder + "/linked";
    std::filesystem::create_symlink(folder + "/nowhere", linked);
    for (const std::string& taken : {path, linked})
    {
        EXPECT_FALSE(file.Open(taken, CZipFile::modeWriteNew)) << taken;
        EXPECT_FALSE(file.Write("x", 1)) << taken;
    }
    EXPECT_EQ(ZipFileText(path), "made here");
    EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere"));

    const std::string dropped = folder + "/dropped";
    ASSERT_TRUE(file.Open(dropped, CZipFile::modeWriteNew));
    EXPECT_TRUE(file.Write("part", 4));
    file.Discard();
    EXPECT_FALSE(std::filesystem::exists(dropped));
    EXPECT_FALSE(file.Open(folder + "/", CZipFile::modeWriteNew));
    EXPECT_EQ(ZipFilesStartingWith(folder, ""), 2u);
}

} // namespace

namespace {

// A sink over room the extraction writes into: it notes whether each piece
// lay in the room at its offset, and copies those that did not.
struct ZipPlacedPieces
{
    std::vector<unsigned char> room;
    size_t uPieces = 0;
    size_t uInPlace = 0;
    static bool Take(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset)
    {
        ZipPlacedPieces* pSelf = static_cast<ZipPlacedPieces*>(pContext);
        EXPECT_LE(uOffset + uBytes, pSelf->room.size());
        if (uOffset + uBytes > pSelf->room.size()) return false;
        ++pSelf->uPieces;
        if (pPiece == pSelf->room.data() + uOffset)
            ++pSelf->uInPlace;
        else
            std::memcpy(pSelf->room.data() + uOffset, pPiece, uBytes);
        return true;
    }
};

} // namespace

// With room given, committed entries (stored and deflated) are written
// straight into it and every piece handed lies there; entries not yet
// committed may come from where they are held. Either way the room ends up
// with the entry's bytes.
TEST(ZipArchiveTest, PlacedExtractionWritesIntoTheRoom)
{
    std::string text;
    for (int i = 0; i < 300000; ++i) text += static_cast<char>('a' + (i * 5 + i / 17) % 26);
    for (const bool bCommitted : {true, false})
    {
        const std::string path = ZipTestPath(bCommitted ? "zip-placed.zip" : "zip-placed-pending.zip");
        CZipArchive archive;
        ASSERT_NO_FATAL_FAILURE(ZipOpenStoredAndDeflated(archive, path, text, bCommitted));
        for (int iIndex : {0, 1})
        {
            SCOPED_TRACE(std::string(bCommitted ? "committed " : "pending ") + (iIndex == 0 ? "stored" : "deflated"));
            ZipPlacedPieces placed;
            placed.room.assign(text.size(), 0);
            ASSERT_TRUE(archive.ExtractFileTo(iIndex, 4096, &ZipPlacedPieces::Take, &placed, placed.room.data()));
            EXPECT_EQ(std::string(placed.room.begin(), placed.room.end()), text);
            EXPECT_GT(placed.uPieces, 2u);
            if (bCommitted)
            {
                EXPECT_EQ(placed.uInPlace, placed.uPieces);
            }
        }
        archive.Close();
    }
}

// One archive extracts entries of any size in any order: the pieces of a
// large entry after small ones are whole kPieceBytes pieces but the last,
// and a small or empty entry after a large one gets its own bytes only,
// stored or deflated, as the first extraction of the archive or a later one.
TEST(ZipArchiveTest, EntriesOfMixedSizesExtractInAnyOrder)
{
    std::string big;
    for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + (i * 3 + i / 11) % 26);
    const std::string small = "ten bytes!";
    const std::string path = ZipTestPath("zip-mixed-sizes.zip");
    std::remove(path.c_str());
    {
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
        // Smartness 0: the empty entry is deflated too, not stored.
        for (const int iLevel : {0, 6})
            for (const std::string* pText : std::vector<const std::string*>{&small, &big, nullptr})
            {
                CZipMemFile in;
                if (pText) in.Write(pText->data(), pText->size());
                const std::string name = std::to_string(iLevel) + "-" + std::to_string(pText ? pText->size() : 0);
                ASSERT_TRUE(archive.AddNewFile(in, name, iLevel, 0, 65536));
            }
        archive.Close();
    }
    const std::string empty;
    // Entries: stored small, big, empty, then deflated small, big, empty.
    const std::vector<const std::string*> texts = {&small, &big, &empty, &small, &big, &empty};
    const std::vector<std::vector<int>> orders = {{2, 0, 1, 0, 2}, {5, 3, 4, 3, 5}, {0, 4, 2, 1, 3, 5}, {1, 5, 0}};
    for (const std::vector<int>& order : orders)
    {
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        for (const int iIndex : order)
        {
            SCOPED_TRACE("order from " + std::to_string(order.front()) + ", entry " + std::to_string(iIndex));
            const std::string& text = *texts[static_cast<size_t>(iIndex)];
            EXPECT_EQ(ZipEntryText(archive, iIndex), text);
            ZipPieceCollector collector;
            ASSERT_TRUE(archive.ExtractFileTo(iIndex, 4096, &ZipPieceCollector::Take, &collector));
            std::string flipped = text;
            for (char& c : flipped) c = static_cast<char>(c ^ 0xFF);
            EXPECT_EQ(collector.bytes, flipped);
            EXPECT_GE(collector.uPieces, (text.size() + CZipArchive::kPieceBytes - 1) / CZipArchive::kPieceBytes);
            // A stored entry's last byte may come as a piece of its own.
            EXPECT_GE(collector.uLargest, std::min(text.empty() ? 0 : text.size() - 1, CZipArchive::kPieceBytes));
            EXPECT_LE(collector.uLargest, std::min(text.size(), CZipArchive::kPieceBytes));
        }
        archive.Close();
    }
}

namespace {

// A sink over the room of a placed extraction that checks, as each piece
// comes, that it lies in the room at its offset, follows the piece before
// and holds the entry's bytes already; it stops after iStopAfter pieces when
// that is positive.
struct ZipCheckedPlacedPieces
{
    const std::string* pText = nullptr;
    std::vector<unsigned char> room;
    size_t uHanded = 0;
    size_t uPieces = 0;
    size_t uWrong = 0;
    size_t iStopAfter = 0;
    static bool Take(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset)
    {
        ZipCheckedPlacedPieces* pSelf = static_cast<ZipCheckedPlacedPieces*>(pContext);
        const bool bSound = uOffset == pSelf->uHanded && uBytes > 0 && uOffset + uBytes <= pSelf->room.size() &&
                            pPiece == pSelf->room.data() + uOffset &&
                            std::memcmp(pPiece, pSelf->pText->data() + uOffset, uBytes) == 0;
        pSelf->uWrong += bSound ? 0 : 1;
        pSelf->uHanded = uOffset + uBytes;
        return ++pSelf->uPieces != pSelf->iStopAfter;
    }
};

} // namespace

// Long stored entries extracted into their place are read there a few
// pieces ahead of the sink: on both sides of the length where that starts,
// every piece reaches the sink in order with its bytes in place, a sink that
// stops ends the extraction after exactly its pieces (the archive reads on),
// and a damaged byte at either end fails the CRC.
TEST(ZipArchiveTest, LongStoredEntriesReadAheadOfTheSink)
{
    const size_t uFrom = CZipArchive::kReadAheadFrom;
    for (const size_t uLength : {uFrom - 1, uFrom, uFrom + CZipArchive::kPieceBytes + 3})
    {
        SCOPED_TRACE(uLength);
        std::string text(uLength, '\0');
        for (size_t i = 0; i < uLength; ++i) text[i] = static_cast<char>((i * 7 + i / 4099) % 251);
        const std::string path = ZipTestPath("zip-stored-long.zip");
        std::remove(path.c_str());
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
        ASSERT_TRUE(ZipAddText(archive, "long.bin", text, 0));
        archive.Close();
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        for (const size_t iStopAfter : {size_t(0), size_t(1), size_t(3)})
        {
            SCOPED_TRACE("stop after " + std::to_string(iStopAfter));
            ZipCheckedPlacedPieces placed;
            placed.pText = &text;
            placed.room.assign(uLength, 0);
            placed.iStopAfter = iStopAfter;
            EXPECT_EQ(archive.ExtractFileTo(0, 65536, &ZipCheckedPlacedPieces::Take, &placed, placed.room.data()),
                      iStopAfter == 0);
            EXPECT_EQ(placed.uWrong, 0u);
            EXPECT_FALSE(archive.IsClosed());
            if (iStopAfter == 0)
            {
                EXPECT_EQ(placed.uHanded, uLength);
                EXPECT_GE(placed.uPieces, uLength / CZipArchive::kPieceBytes);
            }
            else
            {
                EXPECT_EQ(placed.uPieces, iStopAfter);
            }
        }
        EXPECT_TRUE(ZipEntryText(archive, 0) == text);
        archive.Close();
        ZipExpectEitherEndDamagedFailsItsCrc(ZipFileText(path), text, "zip-stored-long-damaged.zip");
    }
}
