// A new archive file is written by the kit itself as its entries come: the
// bytes must read back the same before and after the close, libzip must find
// every local header consistent with the central directory, zip64 records
// must appear exactly where a value outgrows its field, and a failed write
// must show in the close and leave nothing half-written.
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipStreamWriter.h"
#include "ZipTestBytes.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// A folder of its own per test, so leftovers of a failed write show.
std::string ZipStreamFolder(const std::string& name)
{
    const std::string folder = qlntest::tempDir() + "/zipstream-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> ZipStreamFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool ZipStreamAdd(CZipArchive& archive, const std::string& name, const std::string& bytes, int iLevel)
{
    CZipMemFile in;
    in.Attach(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size());
    return archive.AddNewFile(in, name, iLevel, 7, 65536);
}

std::string ZipStreamRead(CZipArchive& archive, const std::string& name)
{
    CZipMemFile out;
    const int iIndex = archive.FindFile(name);
    EXPECT_GE(iIndex, 0) << name;
    if (iIndex < 0 || !archive.ExtractFile(iIndex, out, 65536)) return "<none>";
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

std::string ZipStreamFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last bytes of a file, where the end records lie.
std::string ZipStreamFileTail(const std::string& path, size_t uBytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    const std::streamoff start = size > static_cast<std::streamoff>(uBytes) ? size - static_cast<std::streamoff>(uBytes) : 0;
    in.seekg(start);
    std::string tail(static_cast<size_t>(size - start), '\0');
    in.read(&tail[0], static_cast<std::streamsize>(tail.size()));
    return tail;
}

// Names and contents as libzip reads them, with the consistency check that
// holds every local header against its central record.
std::vector<std::pair<std::string, std::string>> ZipStreamReadWithLibzip(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &iError);
    EXPECT_NE(pZip, nullptr) << "libzip error " << iError;
    if (!pZip) return entries;
    const zip_int64_t iCount = zip_get_num_entries(pZip, 0);
    for (zip_int64_t i = 0; i < iCount; ++i)
    {
        zip_stat_t stat;
        EXPECT_EQ(zip_stat_index(pZip, static_cast<zip_uint64_t>(i), 0, &stat), 0);
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        zip_file_t* pFile = zip_fopen_index(pZip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(pFile, nullptr) << stat.name;
        if (!pFile) continue;
        EXPECT_EQ(zip_fread(pFile, &bytes[0], bytes.size()), static_cast<zip_int64_t>(bytes.size())) << stat.name;
        zip_fclose(pFile);
        entries.emplace_back(stat.name, bytes);
    }
    zip_close(pZip);
    return entries;
}

std::string ZipStreamTextBytes(size_t uCount)
{
    std::string bytes;
    bytes.reserve(uCount);
    for (size_t i = 0; bytes.size() < uCount; ++i) bytes += "line " + std::to_string(i * 7919 % 10007) + "\n";
    bytes.resize(uCount);
    return bytes;
}

struct ZipStreamCase
{
    const char* pszName;
    std::string bytes;
    int iLevel;
    int iMethod;
};

// Each size and method takes its own path through the writer: stored with
// the CRC taken first or piece by piece (its header patched), deflated with
// the output gathered or written while it grows (its header patched), and
// the empty entry.
std::vector<ZipStreamCase> ZipStreamCases()
{
    return {
        {"small-stored.bin", ZipStreamRandomBytes(1000, 1), 0, CZipFileHeader::methodStore},
        {"large-stored.bin", ZipStreamRandomBytes(3u << 20, 2), 0, CZipFileHeader::methodStore},
        {"dir/small-deflated.txt", ZipStreamTextBytes(200000), 6, CZipFileHeader::methodDeflate},
        {"dir/large-deflated.bin", ZipStreamRandomBytes(3u << 20, 3), 1, CZipFileHeader::methodDeflate},
        {"empty", std::string(), -1, CZipFileHeader::methodStore},
        {"caf\xC3\xA9.txt", "na\xC3\xAFve", 9, CZipFileHeader::methodDeflate},
    };
}

TEST(ZipStreamWriterTest, NewArchiveFileRoundTripsBeforeAndAfterClose)
{
    const std::string folder = ZipStreamFolder("roundtrip");
    const std::string path = folder + "/a.zip";
    const std::vector<ZipStreamCase> cases = ZipStreamCases();
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    for (const ZipStreamCase& c : cases) ASSERT_TRUE(ZipStreamAdd(archive, c.pszName, c.bytes, c.iLevel)) << c.pszName;
    // A second entry of one name is refused; a removed one frees its name.
    EXPECT_FALSE(ZipStreamAdd(archive, "empty", "again", 0));
    ASSERT_TRUE(ZipStreamAdd(archive, "replaced", "old bytes", 0));
    ASSERT_TRUE(archive.RemoveFile(archive.FindFile("replaced")));
    ASSERT_TRUE(ZipStreamAdd(archive, "replaced", "new bytes", 0));
    ASSERT_EQ(archive.GetCount(), static_cast<int>(cases.size()) + 1);
    // Read back from the file being written.
    for (const ZipStreamCase& c : cases)
    {
        EXPECT_EQ(ZipStreamRead(archive, c.pszName), c.bytes) << c.pszName;
        CZipFileHeader header;
        ASSERT_TRUE(archive.GetFileInfo(header, archive.FindFile(c.pszName)));
        EXPECT_EQ(header.m_iMethod, c.iMethod) << c.pszName;
        EXPECT_EQ(header.m_uUncomprSize, c.bytes.size()) << c.pszName;
    }
    EXPECT_EQ(ZipStreamRead(archive, "replaced"), "new bytes");
    archive.Close();
    EXPECT_EQ(ZipStreamFolderNames(folder), std::vector<std::string>{"a.zip"});

    std::vector<std::pair<std::string, std::string>> expected;
    for (const ZipStreamCase& c : cases) expected.emplace_back(c.pszName, c.bytes);
    expected.emplace_back("replaced", "new bytes");
    EXPECT_EQ(ZipStreamReadWithLibzip(path), expected);
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    for (const auto& entry : expected) EXPECT_EQ(ZipStreamRead(archive, entry.first), entry.second) << entry.first;
    CZipFileHeader header;
    ASSERT_TRUE(archive.GetFileInfo(header, archive.FindFile("dir/small-deflated.txt")));
    EXPECT_EQ(header.m_iMethod, CZipFileHeader::methodDeflate);
    EXPECT_LT(header.m_uComprSize, header.m_uUncomprSize / 2);
    archive.Close();
}

// The end record takes zip64 form from 0xFFFF entries on (its 16-bit count
// would be all ones); one entry fewer keeps the plain form.
TEST(ZipStreamWriterTest, EntryCountSwitchesToZip64AtItsLimit)
{
    const std::string folder = ZipStreamFolder("count");
    for (const int iEntries : {65534, 65535})
    {
        SCOPED_TRACE(iEntries);
        const std::string path = folder + "/n" + std::to_string(iEntries) + ".zip";
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
        for (int i = 0; i < iEntries; ++i) ASSERT_TRUE(ZipStreamAdd(archive, std::to_string(i), std::to_string(i * 3), 0));
        archive.Close();
        const std::string bytes = ZipStreamFileTail(path, 200);
        EXPECT_EQ(bytes.find(std::string("PK\x06\x06", 4)) != std::string::npos, iEntries == 65535);
        EXPECT_EQ(bytes.find(std::string("PK\x06\x07", 4)) != std::string::npos, iEntries == 65535);
        int iError = 0;
        zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &iError);
        ASSERT_NE(pZip, nullptr) << iError;
        EXPECT_EQ(zip_get_num_entries(pZip, 0), iEntries);
        zip_close(pZip);
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        EXPECT_EQ(archive.GetCount(), iEntries);
        EXPECT_EQ(ZipStreamRead(archive, std::to_string(iEntries - 1)), std::to_string((iEntries - 1) * 3));
        archive.Close();
    }
}

uint32_t ZipStreamGet32(const std::string& s, size_t uAt)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[uAt + static_cast<size_t>(i)]);
    return v;
}

uint64_t ZipStreamGet64(const std::string& s, size_t uAt)
{
    return static_cast<uint64_t>(ZipStreamGet32(s, uAt)) | (static_cast<uint64_t>(ZipStreamGet32(s, uAt + 4)) << 32);
}

uint16_t ZipStreamGet16(const std::string& s, size_t uAt)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[uAt]) | (static_cast<unsigned char>(s[uAt + 1]) << 8));
}

// Sizes and offsets of 4 GiB cost too much to write in a test: the records
// are checked field by field on both sides of each limit.
TEST(ZipStreamWriterTest, CentralRecordsMoveExactlyTheValuesThatDoNotFitToZip64)
{
    const uint64_t ullMax32 = 0xFFFFFFFFull;
    struct Case
    {
        uint64_t ullSize, ullCompressed, ullOffset;
        bool bLocalZip64;
        // The zip64 values expected, in the format's order.
        std::vector<uint64_t> expected;
    };
    const Case cases[] = {
        {ullMax32 - 1, ullMax32 - 1, ullMax32 - 1, false, {}},
        {ullMax32, 10, 20, false, {ullMax32}},
        {30, ullMax32 + 5, 20, false, {ullMax32 + 5}},
        {30, 10, ullMax32, false, {ullMax32}},
        {5ull << 32, 4ull << 32, 7ull << 32, false, {5ull << 32, 4ull << 32, 7ull << 32}},
        // A local header with zip64 sizes gets them in the central record too.
        {30, 10, 20, true, {30, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ullSize);
        SCOPED_TRACE(c.ullOffset);
        CZipStreamWriter::Entry entry;
        entry.sName = "n";
        entry.ullSize = c.ullSize;
        entry.ullCompressed = c.ullCompressed;
        entry.ullHeaderOffset = c.ullOffset;
        entry.bLocalZip64 = c.bLocalZip64;
        std::string record;
        CZipStreamWriter::AppendCentralHeader(record, entry);
        ASSERT_EQ(record.size(), 46u + 1u + (c.expected.empty() ? 0u : 4u + 8u * c.expected.size()));
        const bool bSize64 = c.ullSize >= ullMax32 || c.bLocalZip64;
        const bool bCompressed64 = c.ullCompressed >= ullMax32 || c.bLocalZip64;
        EXPECT_EQ(ZipStreamGet32(record, 20), bCompressed64 ? ullMax32 : c.ullCompressed);
        EXPECT_EQ(ZipStreamGet32(record, 24), bSize64 ? ullMax32 : c.ullSize);
        EXPECT_EQ(ZipStreamGet32(record, 42), c.ullOffset >= ullMax32 ? ullMax32 : c.ullOffset);
        EXPECT_EQ(ZipStreamGet16(record, 6), c.expected.empty() ? 20 : 45);
        if (c.expected.empty()) continue;
        EXPECT_EQ(ZipStreamGet16(record, 47), 1);
        EXPECT_EQ(ZipStreamGet16(record, 49), 8 * c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(ZipStreamGet64(record, 51 + 8 * i), c.expected[i]) << i;
    }
    // The end record: plain up to one below each limit, zip64 from it on.
    struct EndCase
    {
        uint64_t ullEntries, ullOffset, ullBytes;
        bool bZip64;
    };
    const EndCase ends[] = {{0xFFFE, ullMax32 - 1, ullMax32 - 1, false},
                            {0xFFFF, 100, 100, true},
                            {3, ullMax32, 100, true},
                            {3, 100, ullMax32, true}};
    for (const EndCase& e : ends)
    {
        std::string record;
        CZipStreamWriter::AppendEnd(record, e.ullEntries, e.ullOffset, e.ullBytes);
        ASSERT_EQ(record.size(), e.bZip64 ? 22u + 56u + 20u : 22u);
        const size_t uEnd = record.size() - 22;
        EXPECT_EQ(ZipStreamGet16(record, uEnd + 10), std::min<uint64_t>(e.ullEntries, 0xFFFF));
        EXPECT_EQ(ZipStreamGet32(record, uEnd + 12), std::min(e.ullBytes, ullMax32));
        EXPECT_EQ(ZipStreamGet32(record, uEnd + 16), std::min(e.ullOffset, ullMax32));
        if (!e.bZip64) continue;
        EXPECT_EQ(ZipStreamGet64(record, 32), e.ullEntries);
        EXPECT_EQ(ZipStreamGet64(record, 40), e.ullBytes);
        EXPECT_EQ(ZipStreamGet64(record, 48), e.ullOffset);
        // The locator points at the zip64 record, which follows the directory.
        EXPECT_EQ(ZipStreamGet32(record, 56), 0x07064b50u);
        EXPECT_EQ(ZipStreamGet64(record, 64), e.ullOffset + e.ullBytes);
    }
    // Which entries reserve zip64 sizes in their local header.
    EXPECT_FALSE(CZipStreamWriter::MayNeedZip64(ullMax32 - 1, CZipStreamWriter::kStored));
    EXPECT_TRUE(CZipStreamWriter::MayNeedZip64(ullMax32, CZipStreamWriter::kStored));
    EXPECT_FALSE(CZipStreamWriter::MayNeedZip64(4000000000ull, CZipStreamWriter::kDeflated));
    EXPECT_TRUE(CZipStreamWriter::MayNeedZip64(ullMax32 - 1, CZipStreamWriter::kDeflated));
}

// A local header with zip64 sizes, as an entry that might reach 4 GiB gets
// one: libzip reads the archive, holding the local header against the
// central record.
TEST(ZipStreamWriterTest, LocalZip64SizesReadBackThroughLibzip)
{
    const std::string data = "zip64 sized entry";
    CZipStreamWriter::Entry entry;
    entry.sName = "big";
    entry.ullSize = entry.ullCompressed = data.size();
    entry.uiCrc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    entry.bLocalZip64 = true;
    entry.uiDosDate = (1 << 5) | 1;
    std::string bytes;
    CZipStreamWriter::AppendLocalHeader(bytes, entry);
    EXPECT_EQ(ZipStreamGet16(bytes, 28), 20);
    bytes += data;
    const uint64_t ullDirectory = bytes.size();
    CZipStreamWriter::AppendCentralHeader(bytes, entry);
    CZipStreamWriter::AppendEnd(bytes, 1, ullDirectory, bytes.size() - ullDirectory);
    const std::string path = ZipStreamFolder("local64") + "/a.zip";
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(ZipStreamReadWithLibzip(path), (std::vector<std::pair<std::string, std::string>>{{"big", data}}));
}

// Writes beyond this many bytes fail as on a full disk while it lives.
class ZipStreamFileSizeLimit
{
public:
    explicit ZipStreamFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ZipStreamFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous;
    void (*m_previousHandler)(int);
};

// A write that fails is told by the close, as libzip's commit tells it: the
// entries are taken, a small one (kept in memory) still reads back, a large
// one fails with the write's error, and the close throws it and leaves the
// path as it was (mended: it held an empty archive, made at the creation)
// with no temporary file beside it.
TEST(ZipStreamWriterTest, FailedWriteShowsInCloseAndLeavesNoFile)
{
    const std::string folder = ZipStreamFolder("full");
    const std::string path = folder + "/a.zip";
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    {
        ZipStreamFileSizeLimit limit(4096);
        EXPECT_TRUE(ZipStreamAdd(archive, "first", ZipStreamRandomBytes(100000, 4), 0));
        EXPECT_TRUE(ZipStreamAdd(archive, "second", "after the failure", 0));
    }
    EXPECT_EQ(ZipStreamRead(archive, "second"), "after the failure");
    try
    {
        ZipStreamRead(archive, "first");
        ADD_FAILURE() << "read back without an error";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Write error: File too large");
    }
    try
    {
        archive.Close();
        ADD_FAILURE() << "close without an error";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "Write error: File too large");
    }
    EXPECT_TRUE(archive.IsClosed());
    EXPECT_EQ(ZipStreamFolderNames(folder), std::vector<std::string>());
}

// The deflate state outlives its entries: one stopped by a failed write,
// its input half taken, leaves nothing of it to the next archive's entries,
// whatever their level.
TEST(ZipStreamWriterTest, AnEntryAfterAStoppedDeflateStartsClean)
{
    const std::string folder = ZipStreamFolder("after-stop");
    {
        CZipArchive failed;
        ASSERT_TRUE(failed.Open(folder + "/failed.zip", CZipArchive::zipCreate));
        {
            ZipStreamFileSizeLimit limit(4096);
            EXPECT_TRUE(ZipStreamAdd(failed, "big", ZipStreamRandomBytes(3u << 20, 6), 1));
        }
        EXPECT_THROW(failed.Close(), CZipException);
    }
    const std::string text = ZipStreamTextBytes(5000);
    const std::string path = folder + "/next.zip";
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipStreamAdd(archive, "fast", text, 1));
    ASSERT_TRUE(ZipStreamAdd(archive, "usual", text, 6));
    ASSERT_TRUE(ZipStreamAdd(archive, "none", "", 6));
    archive.Close();
    EXPECT_EQ(ZipStreamReadWithLibzip(path),
              (std::vector<std::pair<std::string, std::string>>{{"fast", text}, {"usual", text}, {"none", ""}}));
}

// The reader checks the CRC of what the writer wrote: a damaged data byte of
// a written archive fails its extraction.
TEST(ZipStreamWriterTest, DamagedDataOfAWrittenArchiveFailsItsCrc)
{
    const std::string path = ZipStreamFolder("crc") + "/a.zip";
    const std::string data = ZipStreamRandomBytes(5000, 5);
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipStreamAdd(archive, "x", data, 0));
    archive.Close();
    std::string bytes = ZipStreamFileBytes(path);
    const size_t uData = bytes.find(data);
    ASSERT_NE(uData, std::string::npos);
    bytes[uData + 2500] ^= 0x10;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    try
    {
        ZipStreamRead(archive, "x");
        ADD_FAILURE() << "no exception";
    }
    catch (const CZipException& e)
    {
        EXPECT_EQ(e.GetErrorDescription(), "CRC error");
    }
    archive.Close(true);
}

// Renaming an entry or writing an encrypted one hands the file written so
// far to libzip: positions, names and bytes stay, later entries follow, and
// nothing but the archive is left in the folder, whether it is closed or
// dropped.
TEST(ZipStreamWriterTest, RenameAndEncryptionHandTheFileToLibzip)
{
    ASSERT_TRUE(CZipArchive::IsAes256Supported());
    const std::string folder = ZipStreamFolder("handover");
    const std::string path = folder + "/a.zip";
    const std::string big = ZipStreamTextBytes(300000);
    std::string written;
    for (const bool bDrop : {false, true})
    {
        SCOPED_TRACE(bDrop);
        if (bDrop) written = ZipStreamFileBytes(path);
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
        ASSERT_TRUE(ZipStreamAdd(archive, "a", big, 6));
        ASSERT_TRUE(ZipStreamAdd(archive, "b", "bee", 0));
        EXPECT_FALSE(archive.SetFileName(0, "b"));
        ASSERT_TRUE(archive.SetFileName(0, "c"));
        ASSERT_TRUE(archive.SetEncryptionMethod(CZipArchive::encWinZipAes256));
        ASSERT_TRUE(archive.SetPassword("pw"));
        ASSERT_TRUE(ZipStreamAdd(archive, "secret", "hidden text", 6));
        EXPECT_EQ(archive.FindFile("c"), 0);
        EXPECT_EQ(ZipStreamRead(archive, "c"), big);
        EXPECT_EQ(ZipStreamRead(archive, "secret"), "hidden text");
        if (bDrop)
        {
            // The path keeps the archive the first round wrote.
            archive.Close(true);
            EXPECT_EQ(ZipStreamFileBytes(path), written);
            EXPECT_EQ(ZipStreamFolderNames(folder), std::vector<std::string>{"a.zip"});
            continue;
        }
        archive.Close();
        EXPECT_EQ(ZipStreamFolderNames(folder), std::vector<std::string>{"a.zip"});
        ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
        ASSERT_TRUE(archive.SetPassword("pw"));
        std::vector<std::string> names;
        for (int i = 0; i < archive.GetCount(); ++i)
        {
            CZipFileHeader header;
            ASSERT_TRUE(archive.GetFileInfo(header, i));
            names.push_back(header.GetFileName());
            EXPECT_EQ(header.IsEncrypted(), header.GetFileName() == "secret");
        }
        EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "secret"}));
        EXPECT_EQ(ZipStreamRead(archive, "c"), big);
        EXPECT_EQ(ZipStreamRead(archive, "b"), "bee");
        EXPECT_EQ(ZipStreamRead(archive, "secret"), "hidden text");
        archive.Close();
    }
}

} // namespace
