// Entries whole in memory are deflated and inflated by libdeflate in one
// call: the bytes must stay standard raw deflate both ways. What the kit
// deflates inflates with zlib on its own, with libzip and with Python's
// zipfile, CRC and sizes agreeing; what zlib deflated (through libzip)
// inflates with libdeflate, and the kit extracts it whole into memory, by
// pieces into a sink and into the caller's room alike. The entries take
// every path: empty, a byte, text, bytes that do not compress, and entries
// larger than any buffer of the kit (the 128 KiB pieces, the 256 KiB input
// reads, the 1 MiB the writer once gathered). A damaged stream extracted
// whole fails with the reason its streamed extraction gives.
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipTestBytes.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ZipInteropEntry
{
    const char* pszName;
    std::string bytes;
};

std::vector<ZipInteropEntry> ZipInteropEntries()
{
    std::string text;
    for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    return {
        {"empty", std::string()},
        {"one", "x"},
        {"text.txt", text},
        {"random.bin", ZipStreamRandomBytes(2u << 20, 7)},
        {"grid.dat", ZipTestGridPositions(72)},
    };
}

std::string ZipInteropPath(const std::string& name)
{
    const std::string folder = qlntest::tempDir() + "/zip-interop";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

// A new archive file of the entries, added at the level and smartness.
void ZipInteropWriteArchive(const std::string& path, const std::vector<ZipInteropEntry>& entries, int iLevel,
                            int iSmartness)
{
    std::remove(path.c_str());
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    for (const ZipInteropEntry& entry : entries)
    {
        CZipMemFile in;
        in.Attach(reinterpret_cast<unsigned char*>(const_cast<char*>(entry.bytes.data())), entry.bytes.size());
        ASSERT_TRUE(archive.AddNewFile(in, entry.pszName, iLevel, iSmartness, 65536)) << entry.pszName;
    }
    archive.Close();
}

// The raw deflate stream of an entry, as stored, through libzip.
std::string ZipInteropRawStream(zip_t* pZip, zip_uint64_t uIndex, zip_stat_t* pStat)
{
    EXPECT_EQ(zip_stat_index(pZip, uIndex, 0, pStat), 0);
    std::string stream(static_cast<size_t>(pStat->comp_size), '\0');
    zip_file_t* pFile = zip_fopen_index(pZip, uIndex, ZIP_FL_COMPRESSED);
    EXPECT_NE(pFile, nullptr);
    if (!pFile) return std::string();
    if (!stream.empty())
    {
        EXPECT_EQ(zip_fread(pFile, &stream[0], stream.size()), static_cast<zip_int64_t>(stream.size()));
    }
    zip_fclose(pFile);
    return stream;
}

// zlib inflating a raw stream whole: the bytes, and whether the stream ended
// exactly at the end of its bytes.
std::string ZipInteropZlibInflate(const std::string& stream, size_t uSize, bool* pbEndedAtEnd)
{
    std::string out(uSize + 1, '\0');
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    const int iResult = inflate(&zs, Z_FINISH);
    *pbEndedAtEnd = iResult == Z_STREAM_END && zs.avail_in == 0;
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(ZipDeflateInteropTest, WhatTheKitDeflatesInflatesWithZlibLibzipAndPython)
{
    const std::vector<ZipInteropEntry> entries = ZipInteropEntries();
    const std::string path = ZipInteropPath("kit-deflated.zip");
    // Smartness 0: the empty and the one-byte entry are deflated too.
    ZipInteropWriteArchive(path, entries, 6, 0);
    if (HasFatalFailure()) return;
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &iError);
    ASSERT_NE(pZip, nullptr) << "libzip error " << iError;
    ASSERT_EQ(zip_get_num_entries(pZip, 0), static_cast<zip_int64_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const ZipInteropEntry& entry = entries[i];
        SCOPED_TRACE(entry.pszName);
        zip_stat_t stat;
        const std::string stream = ZipInteropRawStream(pZip, i, &stat);
        EXPECT_STREQ(stat.name, entry.pszName);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        EXPECT_EQ(stat.size, entry.bytes.size());
        EXPECT_EQ(stat.crc, crc32(0L, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                                  static_cast<uInt>(entry.bytes.size())));
        bool bEndedAtEnd = false;
        EXPECT_EQ(ZipInteropZlibInflate(stream, entry.bytes.size(), &bEndedAtEnd), entry.bytes);
        EXPECT_TRUE(bEndedAtEnd);
        // libzip's own inflating, which checks the CRC as it reads.
        std::string bytes(entry.bytes.size(), '\0');
        zip_file_t* pFile = zip_fopen_index(pZip, i, 0);
        ASSERT_NE(pFile, nullptr);
        EXPECT_EQ(zip_fread(pFile, bytes.empty() ? nullptr : &bytes[0], bytes.size()),
                  static_cast<zip_int64_t>(bytes.size()));
        char cMore = 0;
        EXPECT_EQ(zip_fread(pFile, &cMore, 1), 0);
        zip_fclose(pFile);
        EXPECT_EQ(bytes, entry.bytes);
    }
    zip_close(pZip);
    // Python's zipfile checks every entry's CRC and size; the grid's bytes
    // are compared whole.
    const std::string grid = ZipInteropPath("grid.expected");
    std::ofstream(grid, std::ios::binary) << entries.back().bytes;
    const std::string python = "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                               "assert z.testzip() is None; "
                               "assert z.namelist() == ['empty', 'one', 'text.txt', 'random.bin', 'grid.dat']; "
                               "assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist()); "
                               "assert z.read('grid.dat') == open(sys.argv[2], 'rb').read()\" " +
                               path + " " + grid;
    EXPECT_EQ(std::system(python.c_str()), 0) << python;
}

namespace {

// An archive of the entries deflated by libzip, which deflates with zlib.
std::string ZipInteropZlibArchive(const std::vector<ZipInteropEntry>& entries, const std::string& name)
{
    const std::string path = ZipInteropPath(name);
    std::remove(path.c_str());
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &iError);
    EXPECT_NE(pZip, nullptr);
    if (!pZip) return path;
    for (const ZipInteropEntry& entry : entries)
    {
        zip_source_t* pSource = zip_source_buffer(pZip, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t iIndex = zip_file_add(pZip, entry.pszName, pSource, 0);
        EXPECT_GE(iIndex, 0) << entry.pszName;
        EXPECT_EQ(zip_set_file_compression(pZip, static_cast<zip_uint64_t>(iIndex), ZIP_CM_DEFLATE, 6), 0);
    }
    EXPECT_EQ(zip_close(pZip), 0);
    return path;
}

// Pieces handed to a sink: their bytes in order, and how many lay in the
// room at their offset (with room given).
struct ZipInteropPieces
{
    std::string bytes;
    const unsigned char* pubRoom = nullptr;
    size_t uPieces = 0;
    size_t uInPlace = 0;
    static bool Take(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset)
    {
        ZipInteropPieces* pSelf = static_cast<ZipInteropPieces*>(pContext);
        EXPECT_EQ(uOffset, pSelf->bytes.size());
        EXPECT_LE(uBytes, CZipArchive::kPieceBytes);
        pSelf->bytes.append(reinterpret_cast<const char*>(pPiece), uBytes);
        ++pSelf->uPieces;
        pSelf->uInPlace += pSelf->pubRoom && pPiece == pSelf->pubRoom + uOffset;
        return true;
    }
};

} // namespace

TEST(ZipDeflateInteropTest, WhatZlibDeflatedInflatesWithLibdeflateAndThroughTheKit)
{
    const std::vector<ZipInteropEntry> entries = ZipInteropEntries();
    const std::string path = ZipInteropZlibArchive(entries, "zlib-deflated.zip");
    int iError = 0;
    zip_t* pZip = zip_open(path.c_str(), ZIP_RDONLY, &iError);
    ASSERT_NE(pZip, nullptr);
    libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
    ASSERT_NE(pDecompressor, nullptr);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(entries[i].pszName);
        zip_stat_t stat;
        const std::string stream = ZipInteropRawStream(pZip, i, &stat);
        ASSERT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        std::string out(entries[i].bytes.size() + 1, '\0');
        size_t uIn = 0;
        size_t uOut = 0;
        EXPECT_EQ(libdeflate_deflate_decompress_ex(pDecompressor, stream.data(), stream.size(), &out[0], out.size(),
                                                   &uIn, &uOut),
                  LIBDEFLATE_SUCCESS);
        EXPECT_EQ(uIn, stream.size());
        out.resize(uOut);
        EXPECT_EQ(out, entries[i].bytes);
    }
    libdeflate_free_decompressor(pDecompressor);
    zip_close(pZip);

    // The kit on the archive file and on its image in memory: whole into a
    // memory file, by pieces, and into the caller's room.
    CZipMemFile image;
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        image.Write(bytes.data(), bytes.size());
    }
    for (const bool bInMemory : {false, true})
    {
        SCOPED_TRACE(bInMemory ? "in memory" : "file");
        CZipArchive archive;
        ASSERT_TRUE(bInMemory ? archive.Open(image, CZipArchive::zipOpenReadOnly)
                              : archive.Open(path, CZipArchive::zipOpenReadOnly));
        // The largest entry last and first: the kept buffers serve either.
        for (const size_t i : {size_t(3), size_t(0), size_t(1), size_t(2), size_t(4), size_t(3)})
        {
            const std::string& expected = entries[i].bytes;
            SCOPED_TRACE(entries[i].pszName);
            const int iIndex = archive.FindFile(entries[i].pszName);
            ASSERT_GE(iIndex, 0);
            CZipMemFile out;
            ASSERT_TRUE(archive.ExtractFile(iIndex, out, 65536));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()), expected);
            ZipInteropPieces streamed;
            ASSERT_TRUE(archive.ExtractFileTo(iIndex, 65536, &ZipInteropPieces::Take, &streamed));
            EXPECT_EQ(streamed.bytes, expected);
            std::vector<unsigned char> room(expected.size() + 1, 0);
            ZipInteropPieces placed;
            placed.pubRoom = room.data();
            ASSERT_TRUE(archive.ExtractFileTo(iIndex, 65536, &ZipInteropPieces::Take, &placed, room.data()));
            EXPECT_EQ(placed.bytes, expected);
            EXPECT_EQ(placed.uInPlace, placed.uPieces);
            EXPECT_EQ(placed.uPieces, (expected.size() + CZipArchive::kPieceBytes - 1) / CZipArchive::kPieceBytes);
        }
        archive.Close();
    }
}

namespace {

void ZipInteropPut32(std::string& bytes, size_t uAt, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i) bytes[uAt + static_cast<size_t>(i)] = static_cast<char>((uiValue >> (8 * i)) & 0xFF);
}

uint32_t ZipInteropGet32(const std::string& bytes, size_t uAt)
{
    uint32_t uiValue = 0;
    for (int i = 3; i >= 0; --i) uiValue = (uiValue << 8) | static_cast<unsigned char>(bytes[uAt + static_cast<size_t>(i)]);
    return uiValue;
}

// The message an extraction throws, or "" when it does not.
template <class FExtract>
std::string ZipInteropThrown(FExtract fExtract)
{
    try
    {
        fExtract();
    }
    catch (const CZipException& e)
    {
        return e.GetErrorDescription();
    }
    return std::string();
}

} // namespace

// A stream extracted whole that cannot give its entry is inflated again as
// it streams, so the reason is the one the streamed extraction gives: data
// cut short, a declared size too small or too large; a damaged byte fails
// either way. A compressed size beyond the archive is not read whole at all
// (nothing beyond the archive is allocated), and streams.
TEST(ZipDeflateInteropTest, DamagedStreamsExtractedWholeFailAsTheyFailStreamed)
{
    const std::string data = ZipTestGridPositions(40);
    const std::string path = ZipInteropZlibArchive({{"grid.dat", data}}, "damaged-source.zip");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t uCentral = bytes.find("PK\x01\x02");
    ASSERT_NE(uCentral, std::string::npos);
    const uint32_t uiCompressed = ZipInteropGet32(bytes, uCentral + 20);
    const size_t uData = 30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]);
    ASSERT_LT(uData + uiCompressed, uCentral + 1);
    struct Case
    {
        const char* pszWhat;
        uint32_t uiCompressed;
        uint32_t uiSize;
        size_t uFlipAt;
        const char* pszMessage;
    };
    const uint32_t uiSize = static_cast<uint32_t>(data.size());
    const Case cases[] = {
        {"cut short", uiCompressed / 2, uiSize, 0, "Entry data shorter than its declared size."},
        {"declared too small", uiCompressed, uiSize - 1000, 0, "Entry data longer than its declared size."},
        {"declared too large", uiCompressed, uiSize + 1000, 0, "Entry data shorter than its declared size."},
        {"damaged", uiCompressed, uiSize, uData + uiCompressed / 3, nullptr},
        // Not read whole: streamed, the stream ends before the bytes do.
        {"compressed beyond the archive", static_cast<uint32_t>(bytes.size()) + 1000, uiSize, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        std::string forged = bytes;
        for (const size_t uAt : {size_t(18), uCentral + 20}) ZipInteropPut32(forged, uAt, c.uiCompressed);
        for (const size_t uAt : {size_t(22), uCentral + 24}) ZipInteropPut32(forged, uAt, c.uiSize);
        if (c.uFlipAt > 0) forged[c.uFlipAt] = static_cast<char>(forged[c.uFlipAt] ^ 0x5A);
        const std::string forgedPath = ZipInteropPath("damaged.zip");
        std::ofstream(forgedPath, std::ios::binary | std::ios::trunc) << forged;
        CZipArchive archive;
        ASSERT_TRUE(archive.Open(forgedPath, CZipArchive::zipOpenReadOnly));
        const std::string whole = ZipInteropThrown([&] {
            CZipMemFile out;
            archive.ExtractFile(0, out, 65536);
        });
        const std::string streamed = ZipInteropThrown([&] {
            ZipInteropPieces pieces;
            archive.ExtractFileTo(0, 65536, &ZipInteropPieces::Take, &pieces);
        });
        archive.Close(true);
        if (c.pszMessage)
        {
            EXPECT_EQ(whole, c.pszMessage);
            EXPECT_EQ(streamed, c.pszMessage);
        }
        else
        {
            // Two inflaters may differ on whether a damaged stream still
            // decodes; either way the entry is refused.
            EXPECT_TRUE(whole == "Entry data is damaged." || whole == "CRC error") << whole;
            EXPECT_TRUE(streamed == "Entry data is damaged." || streamed == "CRC error") << streamed;
        }
    }
}

namespace {

// Whether a program can be run by that name.
bool ZipInteropHasProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Each zip level tries its own libdeflate levels, the small entries the
// near-optimal one too, the large ones by a slice: whatever it chose, the
// archive reads in the kit and in outside readers, unzip and Python's
// zipfile, which check every CRC and size; entries of fewer than five bytes
// are stored (smartness 7), every other one deflated.
TEST(ZipDeflateInteropTest, ArchivesAtLevelsOneSixAndNineReadInTheKitUnzipAndPython)
{
    const std::vector<ZipInteropEntry> entries = {
        {"empty", std::string()},
        {"four", "abcd"},
        {"Database001/StateInfo/StateInfo0001.xml", ZipTestStateDocument(20)},
        {"Database001/StateInfo/StateInfo0002.xml", ZipTestStateDocument(400)},
        {"Database001/Nodes/Nodes0001.dat", ZipTestGridPositions(40)},
        {"Database001/Elements/Elements0001-0001.dat", ZipTestGridConnectivity(30)},
        {"Database001/ResultValues/ResultValues0001.dat", ZipTestGridField(40)},
        {"picture.jpg", ZipStreamRandomBytes(300000, 5)},
    };
    const bool bUnzip = ZipInteropHasProgram("unzip");
    const bool bPython = ZipInteropHasProgram("/usr/bin/python3");
    const std::string expected = ZipInteropPath("nodes.expected");
    std::ofstream(expected, std::ios::binary | std::ios::trunc) << entries[4].bytes;
    for (const int iLevel : {1, 6, 9})
    {
        SCOPED_TRACE(iLevel);
        const std::string path = ZipInteropPath("level-" + std::to_string(iLevel) + ".zip");
        ZipInteropWriteArchive(path, entries, iLevel, 7);
        if (HasFatalFailure()) return;
        {
            CZipArchive archive;
            ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
            for (const ZipInteropEntry& entry : entries)
            {
                SCOPED_TRACE(entry.pszName);
                const int iIndex = archive.FindFile(entry.pszName);
                ASSERT_GE(iIndex, 0);
                CZipFileHeader header;
                ASSERT_TRUE(archive.GetFileInfo(header, iIndex));
                EXPECT_EQ(header.m_iMethod, entry.bytes.size() < 5 ? CZipFileHeader::methodStore
                                                                   : CZipFileHeader::methodDeflate);
                CZipMemFile out;
                ASSERT_TRUE(archive.ExtractFile(iIndex, out, 65536));
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()), entry.bytes);
            }
            archive.Close();
        }
        if (bUnzip)
        {
            const std::string unzip = "unzip -tqq " + path;
            EXPECT_EQ(std::system(unzip.c_str()), 0) << unzip;
        }
        if (bPython)
        {
            const std::string python =
                "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                "assert z.testzip() is None; "
                "assert all(i.compress_type == (zipfile.ZIP_STORED if i.file_size < 5 else zipfile.ZIP_DEFLATED) "
                "for i in z.infolist()); "
                "assert z.read('Database001/Nodes/Nodes0001.dat') == open(sys.argv[2], 'rb').read()\" " +
                path + " " + expected;
            EXPECT_EQ(std::system(python.c_str()), 0) << python;
        }
    }
    if (!bUnzip || !bPython)
        GTEST_SKIP() << "not checked by " << (bUnzip ? "" : "unzip ") << (bPython ? "" : "/usr/bin/python3 ")
                     << "(not found): scripts/install-deps.sh installs them";
}
