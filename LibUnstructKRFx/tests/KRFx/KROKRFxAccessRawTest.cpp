/*
 * Exercises raw reading and writing of archive entries: round trips, naming rules, declared sizes,
 * checksums, passwords and byte swapping. Tests write archives through the access object or build
 * them with MakeZip, in some cases change bytes in the file before opening it, and then read.
 * Failures come in two kinds: a read refused because of its declared sizes leaves the archive
 * open, while an error during the actual reading closes it. After the second kind the archive has
 * to be opened again, and its password set again, before the next read.
 */
#include "KRFxTestSupport.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace krfxtest;

namespace {

// Rewrites the uncompressed size (or, with bCompressed, the compressed size)
// in every local and central header of a one-entry archive, as a forger
// would.
void KRFxForgeDeclaredSize(const std::string& path, uint32_t uiSize, bool bCompressed = false)
{
    std::stringstream text;
    // Loads the whole file, since the headers are patched in memory and the file is then written
    // anew.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string bytes = text.str();
    // ZIP stores numbers with the lowest byte first: 1000, or 0x3E8, becomes E8 03 00 00.
    auto put = [&bytes, uiSize](size_t uPos) {
        for (int i = 0; i < 4; ++i) bytes[uPos + static_cast<size_t>(i)] = static_cast<char>((uiSize >> (8 * i)) & 0xff);
    };
    // A central header has 46 fixed bytes, so the bound keeps every patched field inside the
    // buffer. The scan goes by signature alone and would also patch entry data containing one, so
    // the test contents must stay free of them.
    for (size_t uPos = 0; uPos + 46 < bytes.size(); ++uPos)
    {
        // The sizes sit two bytes further on in the central header than in the local one, because
        // it has an additional version field. Both copies are changed so that they agree.
        if (bytes.compare(uPos, 4, std::string("PK\x03\x04", 4)) == 0) put(uPos + (bCompressed ? 18 : 22));
        if (bytes.compare(uPos, 4, std::string("PK\x01\x02", 4)) == 0) put(uPos + (bCompressed ? 20 : 24));
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(KRFxAccessRawTest, WritesAndReadsEntriesIncludingEmptyOnes)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("raw.krfx")), KR_ZIP_CREATE));
    const std::string big(300000, 'z');
    ASSERT_TRUE(WriteText(access, "Database001\\big.dat", big));
    ASSERT_TRUE(access.WriteDataRaw(K("Database001\\empty.dat"), nullptr, 0, false));
    ASSERT_TRUE(access.Close());
    // Reopening makes the reads below come from the saved file.
    ASSERT_TRUE(access.Open(K(TempPath("raw.krfx")), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_EQ(ReadText(access, "Database001\\big.dat"), big);
    KRFxZipRawData data;
    // An empty entry reads successfully but gives a null pointer and zero bytes, so callers must
    // check the count before using the pointer.
    ASSERT_TRUE(access.ReadDataRaw(K("Database001\\empty.dat"), &data));
    EXPECT_EQ(data.DataPtr(), nullptr);
    EXPECT_EQ(data.NumBytes(), 0u);
    Messages messages;
    EXPECT_FALSE(access.ReadDataRaw(K("missing.dat"), &data));
    EXPECT_TRUE(messages.Has("Unable to read raw data from 'missing.dat', file not found."));
    // A silent read fails in the same way without reporting, hence the count stays at 1.
    EXPECT_FALSE(access.InternalReadDataRaw(K("missing.dat"), KRFxAccess::SILENT, &data));
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(access.Close());
}

TEST(KRFxAccessRawTest, WriteRefusesClosedArchiveAndBlankName)
{
    KRFxAccess access;
    Messages messages;
    EXPECT_FALSE(WriteText(access, "a", "b"));
    EXPECT_TRUE(messages.Has("Archive is not open."));
    ASSERT_TRUE(access.Open(K(TempPath("blank.krfx")), KR_ZIP_CREATE));
    // A name made of a single space counts as no name at all.
    EXPECT_FALSE(WriteText(access, " ", "b"));
    EXPECT_TRUE(messages.Has("No filename specified."));
    EXPECT_TRUE(access.Close());
}

// libzip refuses a second entry of one name, so writing a name twice without
// replacing fails instead of leaving two entries.
TEST(KRFxAccessRawTest, DuplicateNamesAreRefusedUnlessReplaced)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(TempPath("dup.krfx")), KR_ZIP_CREATE));
    ASSERT_TRUE(WriteText(access, "a.dat", "first"));
    ASSERT_TRUE(WriteText(access, "b.dat", "other"));
    {
        Messages messages;
        EXPECT_FALSE(WriteText(access, "a.dat", "second"));
        EXPECT_TRUE(messages.Has("Could not add file 'a.dat' to archive"));
        // Adding an empty entry is bound by the same rule but has its own message.
        EXPECT_FALSE(access.WriteDataRaw(K("a.dat"), nullptr, 0, true));
        EXPECT_TRUE(messages.Has("Could not add empty file 'a.dat' to archive"));
    }
    // Replacing removes the old entry and appends the new one: b.dat moves up to index 0 and a.dat
    // lands at 1.
    ASSERT_TRUE(WriteText(access, "a.dat", "replaced", true));
    EXPECT_EQ(access.InternalFindFile(K("a.dat"), KRFxAccess::SILENT), 1);
    access.SetForceCheckForExistingFileAndDelete();
    // No replace argument is passed here; the forced check set just before is what lets the write
    // succeed.
    ASSERT_TRUE(WriteText(access, "b.dat", "forced"));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(K(TempPath("dup.krfx")), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_EQ(ReadText(access, "a.dat"), "replaced");
    EXPECT_EQ(ReadText(access, "b.dat"), "forced");
    EXPECT_TRUE(access.Close());
}

// A forged declared size must neither make the reader allocate what the
// entry cannot hold nor let the stream run past the declared size (a forged
// 1,000-byte entry once gave 10 MB).
TEST(KRFxAccessRawTest, RejectsForgedDeclaredSizes)
{
    // Ten MiB of zeros deflate to roughly 10 KB, near the format's limit, so a small entry can
    // truly expand about a thousandfold.
    const std::string zeros(10 * 1024 * 1024, '\0');
    struct Case
    {
        const char* name;
        bool bStore;
        std::string bytes;
        uint32_t uiForged;
        bool bCompressedSize;
        const char* pszMessage;
        bool bClosed;
    };
    // Sizes that are impossible from the headers alone are refused before reading: 100 stored
    // bytes cannot be 1000, and some 10 KB cannot inflate to 4 GB. A size that is 1000 too large
    // is still plausible, so it shows only when the data ends early; one that is too small shows
    // when data runs past it.
    const Case cases[] = {
        {"Database001/short.dat", false, zeros, 1000, false,
         "Error returned from file access library : Entry data longer than its declared size.", true},
        {"Database001/huge.dat", false, zeros, 0xFFFFFFF0u, false,
         "Unable to read raw data from 'Database001/huge.dat', its declared size exceeds what its compressed bytes "
         "can hold.",
         false},
        {"Database001/long.dat", false, zeros, 10 * 1024 * 1024 + 1000, false,
         "Error returned from file access library : Entry data shorter than its declared size.", true},
        {"Database001/stored.dat", true, std::string(100, 's'), 1000, false,
         "Unable to read raw data from 'Database001/stored.dat', its declared size exceeds its stored bytes.", false},
        // A compressed size beyond the archive would let any declared size pass
        // the expansion check.
        {"Database001/wide.dat", false, zeros, 3000000, true,
         "Unable to read raw data from 'Database001/wide.dat', its compressed size exceeds the archive.", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath("forged.krfx");
        MakeZip(path, {{c.name, c.bytes, c.bStore}});
        KRFxForgeDeclaredSize(path, c.uiForged, c.bCompressedSize);
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY)) << c.name;
        Messages messages;
        KRFxZipRawData data;
        EXPECT_FALSE(access.ReadDataRaw(K(c.name), &data)) << c.name;
        EXPECT_EQ(data.NumBytes(), 0u);
        EXPECT_TRUE(messages.Has(c.pszMessage)) << c.name << ": " << (messages.Count() ? messages.All()[0] : "");
        EXPECT_EQ(access.IsClosed(), c.bClosed) << c.name;
        // Close must return true whether or not the failed read has already closed the archive.
        EXPECT_TRUE(access.Close());
    }
}

TEST(KRFxAccessRawTest, DamagedDataFailsItsChecksum)
{
    const std::string path = TempPath("damaged.krfx");
    // Stored without compression, so the run of 300 letters can be found literally in the file.
    MakeZip(path, {{"Database001/a.dat", std::string(300, 'q'), true}});
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string bytes = text.str();
    // One letter in the middle changes while all lengths stay the same, so only the checksum can
    // reveal the damage.
    bytes[bytes.find(std::string(300, 'q')) + 150] = 'Q';
    std::ofstream(path, std::ios::binary) << bytes;
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    Messages messages;
    KRFxZipRawData data;
    EXPECT_FALSE(access.ReadDataRaw(K("Database001/a.dat"), &data));
    EXPECT_TRUE(messages.Has("Error returned from file access library : CRC error")) << (messages.Count() ? messages.All()[0] : "");
    EXPECT_TRUE(access.IsClosed());
}

TEST(KRFxAccessRawTest, WrongPasswordQuietReadFailsAndClosesArchive)
{
    const std::string path = TempPath("locked.krfx");
    MakeZip(path, {{"KRF.xml", MainDocumentText(), false, "right"}});
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    // Setting a password succeeds even when it is wrong; it is put to the test only when an entry
    // is read.
    ASSERT_TRUE(access.SetPassword(K("wrong")));
    Messages messages;
    KRFxZipRawData data;
    EXPECT_FALSE(access.InternalReadDataRaw(K("KRF.xml"), KRFxAccess::SILENT, &data));
    EXPECT_EQ(messages.Count(), 0u);
    // Even a silent failure closes the archive. With no message to go by, a caller learns this
    // only from IsClosed.
    EXPECT_TRUE(access.IsClosed());
    // Closing forgets the password.
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_FALSE(access.ReadDataRaw(K("KRF.xml"), &data));
    EXPECT_TRUE(messages.Has("Error returned from file access library : No password provided"));
    // The failed read closed the archive again, so each further attempt starts with Open.
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    ASSERT_TRUE(access.SetPassword(K("wrong")));
    EXPECT_FALSE(access.ReadDataRaw(K("KRF.xml"), &data));
    EXPECT_TRUE(messages.Has("Error returned from file access library : Wrong password provided"));
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    ASSERT_TRUE(access.SetPassword(K("right")));
    EXPECT_EQ(ReadText(access, "KRF.xml"), MainDocumentText());
    EXPECT_TRUE(access.Close());
}

TEST(KRFxAccessRawTest, ByteSwapReversesEachWord)
{
    KRFxZipRawData data;
    unsigned char* pBytes = static_cast<unsigned char*>(std::malloc(10));
    for (int i = 0; i < 10; ++i) pBytes[i] = static_cast<unsigned char>(i);
    data.SetPayload(pBytes, 10);
    data.ByteSwapData(4);
    // With words of 4 bytes, 0 1 2 3 becomes 3 2 1 0 and 4 5 6 7 becomes 7 6 5 4. The last two
    // bytes do not fill a word and keep their order.
    const unsigned char aExpected[10] = {3, 2, 1, 0, 7, 6, 5, 4, 8, 9};
    EXPECT_EQ(std::memcmp(data.DataPtr(), aExpected, 10), 0);
    // A word size of 0 leaves the data unchanged.
    data.ByteSwapData(0);
    EXPECT_EQ(std::memcmp(data.DataPtr(), aExpected, 10), 0);
}

} // namespace
