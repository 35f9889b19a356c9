// The entry rules that judge an entry before it is inflated whole: what an
// entry holding a zip archive shows of itself, and the scan data of a JPEG
// entry counted as it inflates.

#include "KRFx/KROZipEntries.h"

#include "KRFxHostileArchives.h"

#include "JpegTestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using krfxhostile::ZipEntry;

// An archive of the entries in memory, open for reading.
struct ZipEntriesArchive
{
    explicit ZipEntriesArchive(const std::vector<ZipEntry>& entries)
    {
        const std::string bytes = krfxhostile::ComposeZip(entries);
        mem.Write(bytes.data(), bytes.size());
        EXPECT_TRUE(archive.Open(mem, CZipArchive::zipOpenReadOnly));
    }
    ~ZipEntriesArchive() { archive.Close(true); }

    CZipMemFile mem;
    CZipArchive archive;
};

// A deflated entry whose stream inflates to the given bytes but whose
// headers declare uiDeclared: only the sizes and the first bytes are read.
ZipEntry ZipEntriesDeflated(const std::string& name, const std::string& bytes, uint32_t uiDeclared)
{
    ZipEntry entry;
    entry.name = name;
    entry.data = bytes;
    entry.iMethod = 8;
    entry.forgedStored = krfxhostile::RawDeflate(bytes);
    entry.uiDeclaredSize = uiDeclared;
    return entry;
}

} // namespace

// An entry holding a zip archive begins with a local header, or is the end
// record of an empty archive (22 bytes and a comment of at most 64 KiB), and
// inflates to at most 64 times its compressed bytes and a kibibyte.
TEST(ZipEntriesTest, AnArchiveEntryIsJudgedByItsHeadAndItsInflation)
{
    const std::string local = std::string("PK\x03\x04", 4) + std::string(200, 'x');
    const uint32_t uiLimit =
        static_cast<uint32_t>((krfxhostile::RawDeflate(local).size() + 1024) * KRZipEntries::MAX_ARCHIVE_INFLATION);
    ZipEntry stored;
    stored.name = "stored";
    stored.data = local;
    ZipEntry text;
    text.name = "text";
    text.data = "<KRF/>";
    ZipEntry endOnly;
    endOnly.name = "end only";
    endOnly.data = std::string("PK\x05\x06", 4) + std::string(18 + 65535, '\0');
    ZipEntry endTooLong = endOnly;
    endTooLong.name = "end too long";
    endTooLong.data += '\0';
    ZipEntry empty;
    empty.name = "empty";
    const struct
    {
        ZipEntry entry;
        KRZipEntries::ArchiveHead head;
    } cases[] = {
        {stored, KRZipEntries::ARCHIVE_SOUND},
        {ZipEntriesDeflated("at the limit", local, uiLimit), KRZipEntries::ARCHIVE_SOUND},
        {ZipEntriesDeflated("past the limit", local, uiLimit + 1), KRZipEntries::ARCHIVE_INFLATED_BEYOND},
        {text, KRZipEntries::ARCHIVE_NOT_ZIP},
        {endOnly, KRZipEntries::ARCHIVE_SOUND},
        {endTooLong, KRZipEntries::ARCHIVE_NOT_ZIP},
        {empty, KRZipEntries::ARCHIVE_EMPTY},
    };
    std::vector<ZipEntry> entries;
    for (const auto& c : cases) entries.push_back(c.entry);
    ZipEntriesArchive zip(entries);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        unsigned long long ullDeclared = 1;
        EXPECT_EQ(KRZipEntries::CheckArchiveHead(zip.archive, static_cast<int>(i), &ullDeclared), cases[i].head)
            << cases[i].entry.name;
        const unsigned long long ullExpected =
            cases[i].entry.forgedStored.empty() ? cases[i].entry.data.size() : cases[i].entry.uiDeclaredSize;
        EXPECT_EQ(ullDeclared, ullExpected) << cases[i].entry.name;
    }
}

// A JPEG entry's scan data are counted as it inflates, keeping nothing;
// the count stops once the rest outnumbers the allowance and every byte
// not yet counted (here within a padding of 5 MiB).
TEST(ZipEntriesTest, MeasuresTheScanDataOfAJpegEntryAsItInflates)
{
    jpegtest::Picture sound;
    sound.scanData = 300000;
    sound.padding = 1000;
    jpegtest::Picture padded;
    padded.padding = 5u << 20;
    ZipEntry soundEntry;
    soundEntry.name = "sound";
    soundEntry.data = jpegtest::Jpeg(sound);
    soundEntry.bDeflate = true;
    ZipEntry paddedEntry;
    paddedEntry.name = "padded";
    paddedEntry.data = jpegtest::Jpeg(padded);
    paddedEntry.bDeflate = true;
    ZipEntriesArchive zip({soundEntry, paddedEntry});

    KRFxImageJpeg::ScanDataCounter counter;
    unsigned long long ullDeclared = 0;
    ASSERT_TRUE(KRZipEntries::MeasureJpegData(zip.archive, 0, KRFxImageJpeg::HEAD_BYTES, &counter, &ullDeclared));
    EXPECT_EQ(ullDeclared, soundEntry.data.size());
    EXPECT_EQ(counter.ScanBytes(), 300000u);
    EXPECT_EQ(counter.OtherBytes(), soundEntry.data.size() - 300000u);

    KRFxImageJpeg::ScanDataCounter stopped;
    ASSERT_TRUE(KRZipEntries::MeasureJpegData(zip.archive, 1, KRFxImageJpeg::HEAD_BYTES, &stopped, &ullDeclared));
    EXPECT_EQ(ullDeclared, paddedEntry.data.size());
    EXPECT_EQ(stopped.ScanBytes(), 0u);
    // Stopped before the end, where the rest passed what the allowance and
    // the bytes still to come could make up for.
    EXPECT_LT(stopped.OtherBytes(), ullDeclared);
    EXPECT_GT(stopped.OtherBytes(), KRFxImageJpeg::HEAD_BYTES + (ullDeclared - stopped.OtherBytes()));
}
