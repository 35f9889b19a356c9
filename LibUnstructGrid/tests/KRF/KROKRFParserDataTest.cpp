/*
 * Runs KRFParser against files on disk to pin how single values and data sections are written,
 * framed and read back. Reading tests either build the exact bytes with the Bytes builder or let a
 * parser write them, then reopen the file and step over header, type id, block id and size word to
 * reach the section. From there the order is fixed: StartReadDataBlock with the framed size, reads
 * bounded by the section, then FinishReadDataBlock, after which the file must stand right behind
 * the section. Writing runs the other way round: the section is filled and finished first, because
 * its final size goes into the frame ahead of it. Text captured by KRFLog tells which failure path
 * a refused call took.
 */
#include "KRF/KROKRFParser.h"

#include "KRFTestSupport.h"

#include "Foundation/KROCompress.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using krftest::Bytes;
using krftest::KRFLog;
using krftest::OpenParser;
using krftest::Path;
using krftest::ReadFile;
using krftest::TempPath;
using krftest::Text;
using krftest::WriteFile;

namespace {

// Gives a pattern that repeats after 13 bytes, since 7 and 13 share no factor; with seed 1 it
// starts 1, 8, 2, 9. The short period makes it compress well, which the tests that expect a small
// stream depend on, while neighbouring bytes still differ, so a shifted read shows up.
std::string Payload(int iNumBytes, unsigned int uiSeed = 1)
{
    std::string bytes(static_cast<size_t>(iNumBytes), '\0');
    for (int i = 0; i < iNumBytes; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7 + uiSeed) % 13);
    return bytes;
}

std::string RandomBytes(int iNumBytes)
{
    // The seed is fixed, and the standard defines the generator's output for a seed, so a failing
    // run can be repeated with the same bytes.
    std::mt19937 random(42);
    std::string bytes(static_cast<size_t>(iNumBytes), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Reads the word in this machine's byte order, so it suits files the parser wrote here, not those
// built with Bytes(true). Nothing checks the offset: four bytes must exist from uiOffset on.
int32_t WordAt(const std::string& bytes, size_t uiOffset)
{
    int32_t iWord = 0;
    // Copying instead of casting the pointer keeps this valid for offsets that are not aligned for
    // an int.
    std::memcpy(&iWord, bytes.data() + uiOffset, 4);
    return iWord;
}

// Writes a file with one data section holding the payload, framed the way a
// block frames it: type id, block id, data size, the section, end marker.
// Returns the data size written into the frame.
int WriteSectionFile(const std::string& path, bool bCompressed, const std::string& payload)
{
    KRFParser parser(KRString(L""));
    parser.SetOutputFile(Path(path));
    EXPECT_TRUE(parser.CreateOutputFile(true, bCompressed));
    // Until FinishWriteDataBlock, writes are collected for the section and do not go to the file.
    // The size announced here is that of the unpacked payload, and it limits what can be written
    // into the section.
    parser.StartWriteDataBlock(static_cast<int>(payload.size()));
    EXPECT_TRUE(parser.Write(reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(payload.size())));
    int iDataSize = -1;
    EXPECT_TRUE(parser.FinishWriteDataBlock(&iDataSize));
    // With the section finished, Write goes to the file again, so these three words land in front
    // of the section although they are written after it was filled. The third must be iDataSize
    // rather than the payload's size: 1000 bytes stored in a compressed file are framed as 1004.
    EXPECT_TRUE(parser.Write(1001));
    EXPECT_TRUE(parser.Write(5));
    EXPECT_TRUE(parser.Write(iDataSize));
    // Puts the collected section into the file. It has to follow the frame words, or the section
    // would stand before its own size.
    EXPECT_TRUE(parser.WriteDataBlock());
    EXPECT_TRUE(parser.WriteEOB());
    EXPECT_TRUE(parser.CloseOutputFile());
    return iDataSize;
}

// Opens the file and positions it at the data section of its first block.
std::unique_ptr<KRFParser> OpenAtSection(const std::string& path, int* piDataSize)
{
    std::unique_ptr<KRFParser> pParser(new KRFParser(Path(path)));
    // EXPECT is used here because ASSERT returns from the function without a value, which does not
    // compile in a function that returns one. A failed step is therefore recorded and the
    // following steps still run.
    EXPECT_TRUE(pParser->OpenInputFile());
    EXPECT_TRUE(pParser->CheckFileHeader());
    int iWord = 0;
    // Type id and block id are read just to move past them; the second overwrites the first, and
    // callers get the size word alone.
    EXPECT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_TRUE(pParser->ReadOneInt(piDataSize));
    return pParser;
}

// Expects an active section of which nothing has been read yet: it asks for the whole section size
// from the current position, so an earlier read would make it run past the end and fail.
std::string SectionBytes(KRFParser& parser)
{
    std::string bytes(static_cast<size_t>(parser.GetDataBlockSize()), '\0');
    EXPECT_TRUE(parser.ReadBytes(reinterpret_cast<unsigned char*>(&bytes[0]), parser.GetDataBlockSize()));
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// Read primitives

TEST(KRFParserData, ReadsValuesInEitherByteOrder)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "other byte order" : "this byte order");
        // The zero at index 5 ends the text after five characters, yet the field still takes up 80
        // bytes. The second field below has no zero at all, so the reader has to stop by length.
        std::string text80(80, 'q');
        text80[5] = '\0';
        const std::string sFile = Bytes(bOther)
                                      .Header(1)
                                      .Int(-12345)
                                      .Float(2.5f)
                                      .Float(1.0f)
                                      .Float(-2.0f)
                                      .Float(0.25f)
                                      .Raw(text80)
                                      .Raw(std::string(80, 'w'))
                                      .Raw("\x01\x02\x03")
                                      .str();
        std::unique_ptr<KRFParser> pParser = OpenParser(bOther ? "values-other" : "values", sFile);
        // The header was consumed while opening the parser. Clearing the count here makes the
        // total at the end cover the values alone.
        pParser->ClearReadCount();
        int iValue = 0;
        float fValue = 0.0f;
        KRVector vec;
        KRString sText;
        unsigned char aubBytes[3] = {};
        ASSERT_TRUE(pParser->ReadOneInt(&iValue));
        ASSERT_TRUE(pParser->ReadOneFloat(&fValue));
        ASSERT_TRUE(pParser->ReadOneVector(&vec));
        ASSERT_TRUE(pParser->ReadC80AsString(&sText));
        EXPECT_EQ(-12345, iValue);
        EXPECT_EQ(2.5f, fValue);
        EXPECT_EQ(KRVector(1.0, -2.0, 0.25), vec);
        EXPECT_EQ(L"qqqqq", Text(sText));
        ASSERT_TRUE(pParser->ReadC80AsString(&sText));
        EXPECT_EQ(std::wstring(80, L'w'), Text(sText));
        ASSERT_TRUE(pParser->ReadBytes(aubBytes, 3));
        EXPECT_EQ(std::string("\x01\x02\x03"), std::string(reinterpret_cast<char*>(aubBytes), 3));
        // The sum is 183. The first text counts with its full 80 bytes although it yields five
        // characters.
        EXPECT_EQ(4 + 4 + 12 + 80 + 80 + 3, pParser->GetReadCount());
    }
}

TEST(KRFParserData, ReportsTheEndOfTheFileOnlyWhenAsked)
{
    // The file ends right behind its header, so the first read already meets the end.
    std::unique_ptr<KRFParser> pParser = OpenParser("eof-flag", Bytes().Header(1).str());
    int iValue = 42;
    bool bEOF = false;
    // Passing a flag turns the end of the file into a successful call that sets the flag and
    // leaves the target as it was, here 42. Without the flag the same read returns false and logs
    // an error, as the second half of the test shows.
    ASSERT_TRUE(pParser->ReadOneInt(&iValue, &bEOF));
    EXPECT_TRUE(bEOF);
    EXPECT_EQ(42, iValue);
    KRString sText(L"kept");
    ASSERT_TRUE(pParser->ReadC80AsString(&sText, &bEOF));
    EXPECT_TRUE(bEOF);
    EXPECT_EQ(L"kept", Text(sText));

    KRFLog log;
    EXPECT_FALSE(pParser->ReadOneInt(&iValue));
    float fValue = 0.0f;
    EXPECT_FALSE(pParser->ReadOneFloat(&fValue));
    KRVector vec;
    EXPECT_FALSE(pParser->ReadOneVector(&vec));
    char szText[80];
    EXPECT_FALSE(pParser->ReadC80(szText));
    unsigned char ub = 0;
    EXPECT_FALSE(pParser->ReadBytes(&ub, 1));
    EXPECT_TRUE(log.Contains("Error reading one int from KRF file"));
    EXPECT_TRUE(log.Contains("Error reading one float value"));
    EXPECT_TRUE(log.Contains("Error reading one vector from file"));
    EXPECT_TRUE(log.Contains("Error reading C80 string from file"));
    EXPECT_TRUE(log.Contains("Error reading bytes from file"));
    EXPECT_FALSE(pParser->ReadBytes(nullptr, 1));
    // Distances of zero or less succeed even at the end of the file, where no byte lies ahead.
    EXPECT_TRUE(pParser->SeekForward(0));
    EXPECT_TRUE(pParser->SeekForward(-5));
}

// ---------------------------------------------------------------------------
// Data sections

TEST(KRFParserData, SectionsRoundTrip)
{
    struct Case
    {
        const char* pszName;
        bool bCompressed;
        int iPayloadSize;
        int iSizeWord;  // -2: none written
    };
    // Sections in compressed files start with a size word: -1 when the payload follows as it is,
    // otherwise the unpacked size. The cases with 4096 and 4097 bytes sit on both sides of the
    // size at which the writer changes from storing to compressing. In an uncompressed file the
    // section is the bare payload.
    const Case aCases[] = {
        {"plain-1000", false, 1000, -2},
        {"stored-1000", true, 1000, -1},
        {"stored-4096", true, 4096, -1},
        {"compressed-4097", true, 4097, 4097},
        {"compressed-100000", true, 100000, 100000},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string path = TempPath(std::string("section-") + c.pszName);
        const std::string payload = Payload(c.iPayloadSize);
        const int iDataSize = WriteSectionFile(path, c.bCompressed, payload);
        const std::string sFile = ReadFile(path);
        // The header takes four words (16 bytes), or six (24 bytes) in a compressed file, and the
        // frame adds three words. The section therefore starts at offset 28 or 36.
        const size_t uiSection = (c.bCompressed ? 24u : 16u) + 12u;
        if (c.iSizeWord == -2)
        {
            EXPECT_EQ(c.iPayloadSize, iDataSize);
        }
        else
        {
            EXPECT_EQ(c.iSizeWord, WordAt(sFile, uiSection));
            if (c.iSizeWord < 0)
            {
                // The framed size includes the section's own size word, so 4096 stored bytes give
                // 4100.
                EXPECT_EQ(c.iPayloadSize + 4, iDataSize);
            }
            else
            {
                // The framed size counts stream and size word together and must still be below the
                // payload, which holds because the pattern repeats.
                EXPECT_LT(iDataSize, c.iPayloadSize);
            }
        }
        // The four extra bytes are the end marker. For plain-1000 this makes 28 + 1000 + 4 = 1032
        // bytes, which also proves that nothing else was written.
        EXPECT_EQ(uiSection + static_cast<size_t>(iDataSize) + 4u, sFile.size());
        EXPECT_EQ(-999, WordAt(sFile, sFile.size() - 4));

        int iFrameSize = 0;
        std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iFrameSize);
        EXPECT_EQ(iDataSize, iFrameSize);
        int iPayloadSize = -1;
        ASSERT_TRUE(pParser->StartReadDataBlock(iFrameSize, &iPayloadSize));
        // The size reported on start is that of the unpacked payload, without the size word, and
        // so differs from iFrameSize in each case of a compressed file.
        EXPECT_EQ(c.iPayloadSize, iPayloadSize);
        EXPECT_TRUE(pParser->InDataBlock());
        EXPECT_EQ(payload, SectionBytes(*pParser));
        pParser->FinishReadDataBlock();
        EXPECT_FALSE(pParser->InDataBlock());
        EXPECT_EQ(0, pParser->GetDataBlockSize());
        int iMarker = 0;
        ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
        EXPECT_EQ(-999, iMarker);
    }
}

TEST(KRFParserData, IncompressibleSectionsAreCompressedIntoALargerBuffer)
{
    // Random bytes grow under compression, so the first buffer of 1.1 times
    // the payload is too small and the second of four times is used.
    const std::string path = TempPath("section-random");
    const std::string payload = RandomBytes(20000);
    const int iDataSize = WriteSectionFile(path, true, payload);
    // 20004 is what the same payload would take if stored with its size word. Exceeding it shows
    // that the writer keeps the compressed form even when that form is the larger one.
    EXPECT_GT(iDataSize, 20004);
    int iFrameSize = 0;
    std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iFrameSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iFrameSize));
    EXPECT_EQ(payload, SectionBytes(*pParser));
}

TEST(KRFParserData, SectionWordsAreSwappedInFilesOfTheOtherByteOrder)
{
    // Swapping depends on what is read, not on the section as a whole: the int and the float are
    // turned round by their readers, while ReadBytes has to hand out "abcd" in file order.
    // Swapping all twelve bytes word by word on loading would break the last four.
    const std::string section = Bytes(true).Int(77).Float(1.5f).Raw("abcd").str();
    const std::string sFile =
        Bytes(true).Header(1).Ints({1001, 1, static_cast<int>(section.size())}).Raw(section).Int(-999).str();
    const std::string path = TempPath("section-swapped");
    WriteFile(path, sFile);
    int iDataSize = 0;
    std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
    int iValue = 0;
    float fValue = 0.0f;
    unsigned char aub[4] = {};
    ASSERT_TRUE(pParser->ReadOneInt(&iValue));
    ASSERT_TRUE(pParser->ReadOneFloat(&fValue));
    ASSERT_TRUE(pParser->ReadBytes(aub, 4));
    EXPECT_EQ(77, iValue);
    EXPECT_EQ(1.5f, fValue);
    EXPECT_EQ("abcd", std::string(reinterpret_cast<char*>(aub), 4));
}

TEST(KRFParserData, AnEmptySectionActivatesNothing)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("section-empty", Bytes().Header(1).Int(-999).str());
    int iPayloadSize = 55;
    // A size of zero counts as success, but no section becomes active and the size argument is
    // left alone, which is why it starts at a recognizable 55.
    ASSERT_TRUE(pParser->StartReadDataBlock(0, &iPayloadSize));
    EXPECT_EQ(55, iPayloadSize);
    EXPECT_FALSE(pParser->InDataBlock());
    // Finishing without an active section must not move the file position; the marker read next
    // would otherwise be missed.
    pParser->FinishReadDataBlock();
    int iMarker = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
    EXPECT_EQ(-999, iMarker);
}

TEST(KRFParserData, ASCIIFilesHaveNoSections)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("section-ascii", "*KRF-1.00\n*NODES 1\n");
    // The announced 100 bytes exceed the 19 bytes of this text file, and the call still succeeds.
    // For text files the size is not checked and no section is activated, so later reads go on in
    // the file.
    EXPECT_TRUE(pParser->StartReadDataBlock(100));
    EXPECT_FALSE(pParser->InDataBlock());
}

TEST(KRFParserData, NoReadGoesPastTheEndOfASection)
{
    // Six bytes hold one int and leave two over. The words behind the section make sure the file
    // itself could satisfy each read that follows, so a refusal can come from the section's limit
    // alone.
    const std::string sFile = Bytes().Header(1).Ints({1001, 1, 6}).Raw("abcdef").Ints({-999, 5, 6, 7}).str();
    const std::string path = TempPath("section-overrun");
    WriteFile(path, sFile);
    int iDataSize = 0;
    std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
    KRFLog log;
    int iValue = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iValue));
    // This int would need "ef" and two bytes of the end marker.
    EXPECT_FALSE(pParser->ReadOneInt(&iValue));
    EXPECT_TRUE(log.Contains("Error reading one int from KRF file"));
    int aiValues[2] = {};
    EXPECT_FALSE(pParser->ReadInts(aiValues, 1));
    EXPECT_FALSE(pParser->SeekForward(3));
    EXPECT_TRUE(log.Contains("Position beyond the end of the data section"));
    // The refused reads and the refused skip of three have not moved the position: exactly two
    // bytes are still there to skip.
    EXPECT_TRUE(pParser->SeekForward(2));
    EXPECT_EQ(0, pParser->GetRemainingInputSize());
    unsigned char ub = 0;
    EXPECT_FALSE(pParser->ReadBytes(&ub, 1));
    // A read of zero bytes succeeds at the end of the section, where one byte is refused.
    EXPECT_TRUE(pParser->ReadBytes(&ub, 0));
}

// Large sections of uncompressed files are read from the file instead of
// being loaded: every reader must deliver what a loaded section delivers,
// stop at the section's end although the file goes on, and leave the file
// behind the section. Sizes just below, at and well past the size from which
// sections stay in the file (64 KiB), in both byte orders; the largest takes
// several pieces in the item readers.
TEST(KRFParserData, LargeSectionsReadFromTheFileAsLoadedOnesDo)
{
    // Both formulas give values a float holds exactly, up to 40000.25 for the last component, so
    // the comparisons below can demand equality after the way through the file. Each value depends
    // on the item's index, so an item read from the wrong place is noticed.
    const auto fID = [](int i) { return 3 * i + 1; };
    const auto fVector = [](int i) { return KRVector(0.5 * i, -1.0 * i, i + 0.25); };
    for (bool bOther : {false, true})
    {
        // An item is an int and three floats, 16 bytes. The counts thus give 65520, 65536 and
        // 640000 bytes, with 65536 being exactly 64 KiB.
        for (int iNumItems : {4095, 4096, 40000})
        {
            SCOPED_TRACE(std::to_string(iNumItems) + (bOther ? " other byte order" : " this byte order"));
            Bytes section(bOther);
            for (int i = 0; i < iNumItems; ++i)
            {
                const KRVector v = fVector(i);
                section.Int(fID(i)).Float(static_cast<float>(v.x)).Float(static_cast<float>(v.y)).Float(
                    static_cast<float>(v.z));
            }
            const std::string sSection = section.str();
            const int iSize = static_cast<int>(sSection.size());
            // Words after the end marker, which a read past the section
            // would take for section bytes.
            const std::string sFile =
                Bytes(bOther).Header(1).Ints({1001, 1, iSize}).Raw(sSection).Ints({-999, 11, 12, 13, 14}).str();
            const std::string path = TempPath("section-in-file");
            WriteFile(path, sFile);
            int iDataSize = 0;
            std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
            int iPayloadSize = 0;
            ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize, &iPayloadSize));
            EXPECT_EQ(iSize, iPayloadSize);
            // The size and the active state must look the same to callers whether the section was
            // loaded or stays in the file.
            EXPECT_EQ(iSize, pParser->GetDataBlockSize());
            EXPECT_TRUE(pParser->InDataBlock());

            // The first item one value at a time.
            int iID = 0;
            KRVector vec;
            ASSERT_TRUE(pParser->ReadOneInt(&iID));
            ASSERT_TRUE(pParser->ReadOneVector(&vec));
            EXPECT_EQ(fID(0), iID);
            EXPECT_EQ(fVector(0), vec);
            // Half of the rest as vector items, then word items, a skip and
            // a run of ints.
            const int iVectors = (iNumItems - 1) / 2;
            std::vector<int> aiIDs(static_cast<size_t>(iNumItems));
            std::vector<KRVector> aVectors(static_cast<size_t>(iVectors));
            // With the two other pointers null, an item is taken as an int followed by one vector,
            // which matches the 16 bytes written above.
            ASSERT_TRUE(pParser->ReadVectorItems(aiIDs.data(), aVectors.data(), nullptr, nullptr, iVectors));
            for (int i = 0; i < iVectors; ++i)
            {
                ASSERT_EQ(fID(i + 1), aiIDs[static_cast<size_t>(i)]) << i;
                ASSERT_EQ(fVector(i + 1), aVectors[static_cast<size_t>(i)]) << i;
            }
            const int iFirstWords = 1 + iVectors;
            // Two items are left over for the skip and the last read. With 4096 items, one is read
            // singly, 2047 as vector items and 2046 as word items; item 4094 is skipped and item
            // 4095 is read as ints.
            const int iWordItems = iNumItems - iFirstWords - 2;
            std::vector<float> afWords(3 * static_cast<size_t>(iWordItems));
            ASSERT_TRUE(pParser->ReadWordItems(aiIDs.data(), afWords.data(), 3, iWordItems));
            for (int i = 0; i < iWordItems; ++i)
            {
                const KRVector v = fVector(iFirstWords + i);
                ASSERT_EQ(fID(iFirstWords + i), aiIDs[static_cast<size_t>(i)]) << i;
                // The third float is the last word of its item, so a wrong stride or a slip where
                // two pieces meet would show here.
                ASSERT_EQ(static_cast<float>(v.z), afWords[3 * static_cast<size_t>(i) + 2]) << i;
            }
            ASSERT_TRUE(pParser->SeekForward(16));
            int aiLast[4] = {};
            ASSERT_TRUE(pParser->ReadInts(aiLast, 4));
            // The other three words are the bits of floats read as ints, so the id is the one that
            // can be compared directly.
            EXPECT_EQ(fID(iNumItems - 1), aiLast[0]);
            EXPECT_EQ(0, pParser->GetRemainingInputSize());

            // The section ends here, although the file goes on.
            KRFLog log;
            EXPECT_FALSE(pParser->ReadOneInt(&iID));
            EXPECT_TRUE(log.Contains("Error reading one int from KRF file"));
            // The five words behind the section are 20 bytes, enough for a whole item of 16. The
            // read can fail only because the section's end is observed.
            EXPECT_FALSE(pParser->ReadWordItems(aiIDs.data(), afWords.data(), 3, 1));
            EXPECT_FALSE(pParser->ReadVectorItems(nullptr, aVectors.data(), nullptr, nullptr, 1));
            EXPECT_FALSE(pParser->SeekForward(1));
            EXPECT_TRUE(log.Contains("Position beyond the end of the data section"));
            // Here the section has been read to its end; a section that is left early is covered
            // by APartlyReadLargeSectionLeavesTheFileBehindIt.
            pParser->FinishReadDataBlock();
            EXPECT_FALSE(pParser->InDataBlock());
            int iMarker = 0;
            ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
            EXPECT_EQ(-999, iMarker);
        }
    }
}

// A read of megabytes from a section in the file takes what the read buffer
// holds, then the file in pieces, each prepared for writing first: the bytes
// arrive in order at their places, wherever the destination starts within a
// page, and the section's end still bounds the read.
TEST(KRFParserData, LargeReadsFromTheFileArriveWholeInPieces)
{
    // Three MiB and five bytes, so the length is no multiple of a page or of a power-of-two piece,
    // and the last piece is a short one.
    const int iSize = (3 << 20) + 5;
    const std::string sSection = RandomBytes(iSize);
    const std::string sFile = Bytes().Header(1).Ints({1001, 1, iSize}).Raw(sSection).Ints({-999, 77}).str();
    const std::string path = TempPath("section-in-file-pieces");
    WriteFile(path, sFile);
    for (size_t uiOffset : {size_t(0), size_t(1), size_t(4095)})
    {
        SCOPED_TRACE(uiOffset);
        int iDataSize = 0;
        std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
        ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
        // The buffer is filled with 0xA5 to reveal stray writes. The large read covers the indexes
        // from uiOffset to uiOffset + iSize - 2, so the next byte, and the one before uiOffset if
        // there is one, must keep that value.
        std::vector<unsigned char> aubRead(uiOffset + static_cast<size_t>(iSize) + 1, 0xA5);
        unsigned char ub = 0;
        // Taking one byte first leaves the rest of the read buffer to the large read and starts
        // that read at an odd place in the section.
        ASSERT_TRUE(pParser->ReadBytes(&ub, 1));
        ASSERT_TRUE(pParser->ReadBytes(aubRead.data() + uiOffset, iSize - 1));
        EXPECT_EQ(static_cast<unsigned char>(sSection[0]), ub);
        EXPECT_TRUE(std::memcmp(aubRead.data() + uiOffset, sSection.data() + 1, static_cast<size_t>(iSize) - 1) == 0);
        EXPECT_EQ(0xA5, aubRead[uiOffset + static_cast<size_t>(iSize) - 1]);
        if (uiOffset > 0)
        {
            EXPECT_EQ(0xA5, aubRead[uiOffset - 1]);
        }
        KRFLog log;
        // One byte and then iSize - 1 bytes have used up the section, although eight more bytes
        // follow in the file.
        EXPECT_FALSE(pParser->ReadBytes(&ub, 1));
        EXPECT_TRUE(log.Contains("Error reading"));
        pParser->FinishReadDataBlock();
        int aiWords[2] = {};
        ASSERT_TRUE(pParser->ReadInts(aiWords, 2));
        EXPECT_EQ(-999, aiWords[0]);
        EXPECT_EQ(77, aiWords[1]);
    }
}

TEST(KRFParserData, APartlyReadLargeSectionLeavesTheFileBehindIt)
{
    // At 200000 bytes the section is above the 64 KiB from which sections stay in the file.
    const std::string sSection(200000, 'x');
    const std::string sFile = Bytes().Header(1).Ints({1001, 1, 200000}).Raw(sSection).Ints({-999, 77}).str();
    const std::string path = TempPath("section-in-file-partly");
    WriteFile(path, sFile);
    int iDataSize = 0;
    std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
    unsigned char aub[3] = {};
    ASSERT_TRUE(pParser->ReadBytes(aub, 3));
    EXPECT_EQ('x', aub[2]);
    // Three bytes were read, so finishing has to pass over the other 199997. If it left the file
    // where reading stopped, the next ints would be made of 'x' bytes.
    pParser->FinishReadDataBlock();
    int aiWords[2] = {};
    ASSERT_TRUE(pParser->ReadInts(aiWords, 2));
    EXPECT_EQ(-999, aiWords[0]);
    EXPECT_EQ(77, aiWords[1]);
}

TEST(KRFParserData, RejectsForgedSectionSizes)
{
    // Every size here comes from the file; none may make the reader allocate
    // more than the file holds or what a stream really decodes to.
    const std::string stream = [] {
        const std::string payload = Payload(5000);
        KRUbyteArray aubSource;
        aubSource.Alloc(5000, -1, true);
        std::memcpy(aubSource.GetDataPtr(), payload.data(), payload.size());
        KRUbyteArray aubStream;
        // A real stream is needed for the case with the huge size: its bytes are sound and just
        // the size word in front of them is wrong, so the refusal has to come from comparing that
        // size with the stream.
        EXPECT_TRUE(KRCompress(aubSource, &aubStream));
        return std::string(reinterpret_cast<const char*>(aubStream.GetDataPtr()),
                           static_cast<size_t>(aubStream.GetNumItems()));
    }();
    struct Case
    {
        const char* pszName;
        bool bCompressed;
        int iDataSize;
        std::string section;
    };
    // The first two sizes go beyond the file, and the third is too short for the four-byte size
    // word. The fourth declares INT_MAX for a stream of 5000 bytes. The last is cut to 14 bytes,
    // the size word and ten bytes that merely begin like a bzip2 stream.
    const Case aCases[] = {
        {"beyond-file", false, 2000000000, "abcd"},
        {"compressed-beyond-file", true, INT_MAX, Bytes().Int(-1).Raw("abcd").str()},
        {"compressed-shorter-than-size-word", true, 3, "abc"},
        {"huge-uncompressed-size", true, static_cast<int>(stream.size()) + 4, Bytes().Int(INT_MAX).Raw(stream).str()},
        {"damaged-stream", true, 14, Bytes().Int(100).Raw("BZh9garbage").str().substr(0, 14)},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sFile = Bytes()
                                      .Header(c.bCompressed ? 2 : 1, 4, 1)
                                      .Ints({1001, 1, c.iDataSize})
                                      .Raw(c.section)
                                      .Int(-999)
                                      .str();
        const std::string path = TempPath(std::string("forged-") + c.pszName);
        WriteFile(path, sFile);
        int iDataSize = 0;
        std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iDataSize);
        KRFLog log;
        // A refused start must leave no trace: no active section and a size of zero, so that a
        // later read is not bounded by a section that was never set up.
        EXPECT_FALSE(pParser->StartReadDataBlock(iDataSize));
        EXPECT_FALSE(pParser->InDataBlock());
        EXPECT_EQ(0, pParser->GetDataBlockSize());
        EXPECT_TRUE(log.Contains("Error reading data section of a block into memory"));
    }
}

namespace {

// A parser that shows how much of its section it holds unpacked.
class UnpackedSectionParser : public KRFParser
{
public:
    using KRFParser::KRFParser;
    // Counts the bytes unpacked so far, whereas GetDataBlockSize gives the declared payload. The
    // tests below measure the gap between the two.
    int GetUnpackedSize() const { return m_aubDataBlock.GetNumItems(); }
    // Can exceed the item count when the array reserves room ahead, so it is the figure that shows
    // real memory use.
    int GetUnpackAllocation() const { return m_aubDataBlock.GetNumAllocated(); }
};

// The bzip2 stream of iNumBytes zero bytes or of the given bytes.
std::string Bzip2Stream(const std::string& source)
{
    // Half the source plus 1024 bytes is enough for repetitive data but not for long data that
    // does not shrink, for which the compression would fail. Callers therefore pass zeros or the
    // Payload pattern.
    std::string stream(source.size() / 2 + 1024, '\0');
    // Goes in as the room available and comes back as the length of the stream, to which the
    // buffer is then cut.
    unsigned int uiLength = static_cast<unsigned int>(stream.size());
    EXPECT_TRUE(KRCompress(&stream[0], &uiLength, const_cast<char*>(source.data()),
                           static_cast<unsigned int>(source.size())));
    stream.resize(uiLength);
    return stream;
}

// A file with one compressed data section: size word iDeclared, then the
// stream.
std::string CompressedSectionFile(int iDeclared, const std::string& stream)
{
    // The framed size is the stream plus four, because the size word belongs to the section: a
    // stream of 100 bytes is framed as 104. iDeclared is written as given, so a test can make it
    // contradict the stream.
    return Bytes()
        .Header(2, 4, 1)
        .Ints({1001, 1, static_cast<int>(stream.size()) + 4, iDeclared})
        .Raw(stream)
        .Int(-999)
        .str();
}

// Takes the same steps as OpenAtSection but returns the derived type, since the unpacked sizes can
// be asked of that type alone.
std::unique_ptr<UnpackedSectionParser> OpenAtCompressedSection(const std::string& path, int* piDataSize)
{
    std::unique_ptr<UnpackedSectionParser> pParser(new UnpackedSectionParser(Path(path)));
    EXPECT_TRUE(pParser->OpenInputFile());
    EXPECT_TRUE(pParser->CheckFileHeader());
    int iWord = 0;
    EXPECT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_TRUE(pParser->ReadOneInt(piDataSize));
    return pParser;
}

} // namespace

// Mended fault: a compressed section was unpacked up to its declared size
// when loaded, so a few kilobytes of stream that unpack to gigabytes cost
// gigabytes even for a block that needs 72 bytes of them.
TEST(KRFParserData, UnpacksACompressedSectionOnlyAsFarAsReadsReach)
{
    const int iPayload = 32 * 1024 * 1024;
    const std::string stream = Bzip2Stream(std::string(static_cast<size_t>(iPayload), '\0'));
    // A precondition of the test: a declared size above this bound would be refused on start and
    // nothing about unpacking on demand would be shown.
    EXPECT_LE(iPayload, KRMaxDecompressedSize(static_cast<long long>(stream.size())));
    const std::string path = TempPath("section-unpacked-on-demand");
    WriteFile(path, CompressedSectionFile(iPayload, stream));
    int iDataSize = 0;
    std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(path, &iDataSize);
    int iPayloadSize = 0;
    ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize, &iPayloadSize));
    EXPECT_EQ(iPayload, iPayloadSize);
    EXPECT_EQ(iPayload, pParser->GetDataBlockSize());
    // Starting the section records its size but unpacks nothing; the first read does that.
    EXPECT_EQ(0, pParser->GetUnpackedSize());
    // Six nodes of three floats: what a node block of six nodes takes.
    float afNodes[18] = {1.0f};
    // Eighteen floats are 72 bytes. The first one starts as 1, so a read that reports success
    // without storing anything would be noticed.
    ASSERT_TRUE(pParser->ReadFloats(afNodes, 18));
    EXPECT_EQ(0.0f, afNodes[0]);
    // Unpacking may run somewhat ahead of a small read, but must stay within 4096 bytes here, far
    // from the 32 MiB declared.
    EXPECT_LE(pParser->GetUnpackedSize(), 4096);
    // A run of values unpacks what it takes, at most about twice that.
    std::string run(100000, '\1');
    // The target is filled with ones beforehand, so the zeros compared next must have come from
    // the stream.
    ASSERT_TRUE(pParser->ReadBytes(reinterpret_cast<unsigned char*>(&run[0]), static_cast<int>(run.size())));
    EXPECT_EQ(std::string(run.size(), '\0'), run);
    EXPECT_LE(pParser->GetUnpackedSize(), 2 * (72 + 100000));
    // The end of the section is there when a read reaches it.
    ASSERT_TRUE(pParser->SeekForward(iPayload - 72 - 100000 - 4));
    int iLast = 1;
    EXPECT_TRUE(pParser->ReadOneInt(&iLast));
    EXPECT_EQ(0, iLast);
    EXPECT_FALSE(pParser->ReadOneInt(&iLast));
    pParser->FinishReadDataBlock();
    // Finishing drops the unpacked bytes, so the memory does not stay in use while the rest of the
    // file is read.
    EXPECT_EQ(0, pParser->GetUnpackedSize());
    int iMarker = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
    EXPECT_EQ(-999, iMarker);
}

TEST(KRFParserData, RefusesADeclaredSizeBeyondWhatTheStreamCanHold)
{
    // The bound: no bzip2 block is shorter than 173 bits or unpacks to more
    // than 46,620,000 bytes.
    EXPECT_EQ(0, KRMaxDecompressedSize(0));
    // Whole blocks are counted: 21 bytes are 168 bits and hold none, 22 bytes are 176 bits and
    // hold one, and 44 bytes are 352 bits and hold two of 173.
    EXPECT_EQ(0, KRMaxDecompressedSize(21));
    EXPECT_EQ(46620000LL, KRMaxDecompressedSize(22));
    EXPECT_EQ(93240000LL, KRMaxDecompressedSize(44));

    const std::string stream = Bzip2Stream(std::string(72, '\0'));
    const long long iBound = KRMaxDecompressedSize(static_cast<long long>(stream.size()));
    // Keeps iBound + 1 within an int, so the casts to the size word below do not change the value.
    ASSERT_LT(iBound, INT_MAX);
    const struct
    {
        const char* pszName;
        long long iDeclared;
        bool bLoads;
    } aCases[] = {
        {"at-the-bound", iBound, true},
        {"beyond-the-bound", iBound + 1, false},
        {"largest-size-word", INT_MAX, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string path = TempPath(std::string("section-bound-") + c.pszName);
        WriteFile(path, CompressedSectionFile(static_cast<int>(c.iDeclared), stream));
        int iDataSize = 0;
        std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(path, &iDataSize);
        KRFLog log;
        // The declared size is judged on start, before any unpacking. Being equal to the bound is
        // still accepted, and one byte more is refused.
        EXPECT_EQ(c.bLoads, pParser->StartReadDataBlock(iDataSize));
        EXPECT_EQ(c.bLoads, pParser->InDataBlock());
        EXPECT_EQ(0, pParser->GetUnpackedSize());
        EXPECT_EQ(!c.bLoads, log.Contains("Compressed data section declares more bytes than its stream can hold"));
        if (c.bLoads)
        {
            // The stream holds 72 bytes only.
            unsigned char aub[80];
            // The declared size would allow both reads. The second fails because the stream has
            // run out, so passing the bound does not promise that the bytes exist.
            EXPECT_TRUE(pParser->ReadBytes(aub, 72));
            EXPECT_FALSE(pParser->ReadBytes(aub, 1));
            pParser->FinishReadDataBlock();
        }
    }
}

TEST(KRFParserData, ReadsStopWhereTheStreamOrTheDeclaredSizeEnds)
{
    // A stream that ends before its declared size fails the reads beyond
    // its end; one that goes on after it is not unpacked beyond it; damaged
    // data fails the read that reaches it.
    const std::string payload = Payload(5000);
    const std::string stream = Bzip2Stream(payload);
    std::string damaged = stream;
    // XOR with a nonzero value changes each of the eight bytes for certain. They lie in the
    // middle, so the stream's opening bytes stay intact and the damage comes to light when a read
    // unpacks the data.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 8; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    const struct
    {
        const char* pszName;
        int iDeclared;
        const std::string* pStream;
        int iReadable;
    } aCases[] = {
        {"stream-shorter-than-size", 5001, &stream, 5000},
        {"stream-longer-than-size", 4999, &stream, 4999},
        {"stream-of-the-size", 5000, &stream, 5000},
        {"damaged-stream", 5000, &damaged, 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string path = TempPath(std::string("section-ends-") + c.pszName);
        WriteFile(path, CompressedSectionFile(c.iDeclared, *c.pStream));
        int iDataSize = 0;
        std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(path, &iDataSize);
        KRFLog log;
        // The start succeeds in all four cases, including the damaged one, because the content of
        // the stream is not examined until a read needs it.
        ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
        EXPECT_EQ(c.iDeclared, pParser->GetDataBlockSize());
        std::string bytes(static_cast<size_t>(c.iDeclared), '\0');
        unsigned char* pub = reinterpret_cast<unsigned char*>(&bytes[0]);
        // For the damaged stream no byte is readable: 5000 bytes fit into one bzip2 block, and a
        // block with an error yields nothing.
        if (c.iReadable > 0)
        {
            ASSERT_TRUE(pParser->ReadBytes(pub, c.iReadable));
            EXPECT_EQ(payload.substr(0, static_cast<size_t>(c.iReadable)), bytes.substr(0, static_cast<size_t>(c.iReadable)));
        }
        EXPECT_FALSE(pParser->ReadBytes(pub, 1));
        // The message is kept for damaged data. Running out of stream or reaching the declared
        // size fails the read without it.
        EXPECT_EQ(c.iReadable == 0, log.Contains("Error reading data section of a block into memory"));
        pParser->FinishReadDataBlock();
        // Leaving the section works from its framed size, not from how far unpacking got, so the
        // marker is found even after a failed read.
        int iMarker = 0;
        ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
        EXPECT_EQ(-999, iMarker);
    }
}

// Mended fault: a count from the file was trusted as far as the declared
// size and its bytes allocated before the stream had produced them.
TEST(KRFParserData, CountsTheStreamCannotBackAllocateOnlyWhatItProduces)
{
    const std::string stream = Bzip2Stream(Payload(10000));
    const int iDeclared = 40 * 1024 * 1024;
    // 40 MiB is 41943040 bytes, below the 46620000 that one block may unpack to, so the start
    // accepts the size and the false count reaches InputHolds.
    ASSERT_LE(iDeclared, KRMaxDecompressedSize(static_cast<long long>(stream.size())));
    const std::string path = TempPath("section-count-beyond-stream");
    WriteFile(path, CompressedSectionFile(iDeclared, stream));
    int iDataSize = 0;
    std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(path, &iDataSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
    // The question is answered by unpacking: the stream ends after 10000 bytes, so 40 MiB are
    // denied. What was produced on the way is kept and stays available.
    EXPECT_FALSE(pParser->InputHolds(iDeclared));
    EXPECT_EQ(10000, pParser->GetUnpackedSize());
    // The allocation follows what has been produced, at most doubling it, and not the count asked
    // for.
    EXPECT_LE(pParser->GetUnpackAllocation(), 2 * 10000);
    // InputHolds does not take bytes from the section, so the same position can be asked about
    // repeatedly. 10000 is the exact end of the stream and one more is denied.
    EXPECT_TRUE(pParser->InputHolds(10000));
    EXPECT_FALSE(pParser->InputHolds(10001));
    pParser->FinishReadDataBlock();
}

// Pins a mended fault: a read unpacked a compressed section as far as the
// counts of its block asked, up to the payload its size word declares, so
// a few kilobytes of a stream of zeros unpacked to gigabytes. A section of
// a small file unpacks to 64 MB at most, of a larger one to 64 times the
// file's size: a read that reaches the limit exactly unpacks and reads, one
// a byte past it is refused before anything is unpacked for it, and the
// limit follows the file's size.
TEST(KRFParserData, UnpacksNoSectionBeyondWhatTheFileVouchesFor)
{
    const long long iAllowance = 64LL << 20;
    // One byte more than 64 MiB, 67108865 in all, so the section itself could supply the byte that
    // lies just past the limit.
    const int iPayload = static_cast<int>(iAllowance) + 1;
    const std::string stream = Bzip2Stream(std::string(static_cast<size_t>(iPayload), '\0'));
    const std::string path = TempPath("section-unpack-limit");
    WriteFile(path, CompressedSectionFile(iPayload, stream));
    // The first run unpacks up to the limit and then asks for one byte more; the second asks for
    // too much at once. Together they show that a refusal neither discards unpacked bytes nor
    // unpacks new ones.
    for (bool bToTheLimitFirst : {true, false})
    {
        SCOPED_TRACE(bToTheLimitFirst);
        int iDataSize = 0;
        std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(path, &iDataSize);
        // The limit comes from the size of the file and is known before a section is started.
        EXPECT_EQ(iAllowance, pParser->GetUnpackLimit());
        ASSERT_TRUE(pParser->StartReadDataBlock(iDataSize));
        KRFLog log;
        if (bToTheLimitFirst)
        {
            EXPECT_TRUE(pParser->InputHolds(iAllowance));
            EXPECT_EQ(iAllowance, pParser->GetUnpackedSize());
            EXPECT_FALSE(log.Contains("Error reading data section of a block into memory"));
        }
        EXPECT_FALSE(pParser->InputHolds(iAllowance + 1));
        EXPECT_TRUE(log.Contains("Error reading data section of a block into memory"));
        EXPECT_EQ(bToTheLimitFirst ? iAllowance : 0, pParser->GetUnpackedSize());
        // What was unpacked stays readable; nothing more is unpacked.
        EXPECT_EQ(bToTheLimitFirst, pParser->InputHolds(iAllowance));
        // In the second run even one MiB is denied, although it is far below the limit: after a
        // refusal the section unpacks nothing further. In the first run the same bytes had been
        // unpacked before the refusal.
        EXPECT_EQ(bToTheLimitFirst, pParser->InputHolds(1 << 20));
        pParser->FinishReadDataBlock();
        int iMarker = 0;
        ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
        EXPECT_EQ(-999, iMarker);
    }
    // A larger file vouches for 64 times its size.
    const std::string large = TempPath("section-unpack-limit-large");
    // The zeros behind the end marker merely enlarge the file. At 3 MiB and a little more, 64
    // times its size is over 192 MiB and exceeds the fixed 64 MiB; the two rules meet at a file of
    // one MiB.
    WriteFile(large, CompressedSectionFile(1000, Bzip2Stream(std::string(1000, '\0'))) + std::string(3u << 20, '\0'));
    int iDataSize = 0;
    std::unique_ptr<UnpackedSectionParser> pParser = OpenAtCompressedSection(large, &iDataSize);
    EXPECT_EQ(64 * (static_cast<long long>(ReadFile(large).size())), pParser->GetUnpackLimit());
}

TEST(KRFParserData, WritesStayInsideTheAnnouncedSection)
{
    const std::string path = TempPath("section-write-overrun");
    KRFParser parser(KRString(L""));
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(true, false));
    KRFLog log;
    // Six bytes are announced: the int takes four and leaves two. The float, the 80-byte text and
    // the vector do not fit and must be refused whole, with no part of them written.
    parser.StartWriteDataBlock(6);
    EXPECT_TRUE(parser.Write(1));
    EXPECT_FALSE(parser.Write(2.0f));
    EXPECT_TRUE(log.Contains("Error writing one float to file"));
    EXPECT_FALSE(parser.WriteC80(KRString(L"x")));
    EXPECT_FALSE(parser.Write(KRVector(1, 2, 3)));
    const unsigned char aub[2] = {9, 8};
    // These two bytes fit exactly, which shows that the refused writes did not use up any room.
    // The section is then full, and a single further byte fails.
    EXPECT_TRUE(parser.Write(aub, 2));
    EXPECT_FALSE(parser.Write(aub, 1));
    int iDataSize = 0;
    ASSERT_TRUE(parser.FinishWriteDataBlock(&iDataSize));
    EXPECT_EQ(6, iDataSize);
    ASSERT_TRUE(parser.WriteDataBlock());
    ASSERT_TRUE(parser.CloseOutputFile());
    const std::string sFile = ReadFile(path);
    // The header of 16 bytes and the section of 6, as this test writes no frame and no end marker.
    // The int stands at offset 16 and the two bytes at offset 20, with nothing of the refused
    // values between them.
    ASSERT_EQ(22u, sFile.size());
    EXPECT_EQ(1, WordAt(sFile, 16));
    EXPECT_EQ("\x09\x08", sFile.substr(20));
}

TEST(KRFParserData, AnnouncedButUnwrittenSectionBytesAreZero)
{
    const std::string path = TempPath("section-zero-fill");
    KRFParser parser(KRString(L""));
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(true, false));
    parser.StartWriteDataBlock(8);
    ASSERT_TRUE(parser.Write(3));
    int iDataSize = 0;
    // The size handed back is the announced one, 8, although one int was written. The unwritten
    // half goes into the file as zeros and not as whatever the memory held.
    ASSERT_TRUE(parser.FinishWriteDataBlock(&iDataSize));
    ASSERT_TRUE(parser.WriteDataBlock());
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ(Bytes().Header(1).Ints({3, 0}).str(), ReadFile(path));
}

// ---------------------------------------------------------------------------
// Writer

TEST(KRFParserWriter, WritesTheFileHeaders)
{
    struct Case
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
        std::string expected;
    };
    // The text case also asks for compression, which has no effect there: the header is the plain
    // text one and the reader reports no compression. The binary headers are four words, or six
    // when compressed.
    const Case aCases[] = {
        {"ascii", false, true, "*KRF-1.00\n\n"},
        {"binary", true, false, Bytes().Ints({231272, -160871, 251271, 1}).str()},
        {"compressed", true, true, Bytes().Ints({231272, -160871, 251271, 2, 4, 1}).str()},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string path = TempPath(std::string("header-written-") + c.pszName);
        KRFParser writer(KRString(L""));
        writer.SetOutputFile(Path(path));
        ASSERT_TRUE(writer.CreateOutputFile(c.bBinary, c.bCompressed));
        ASSERT_TRUE(writer.CloseOutputFile());
        // No file is open any more, so closing a second time returns false.
        EXPECT_FALSE(writer.CloseOutputFile());
        EXPECT_EQ(c.expected, ReadFile(path));

        KRFParser reader(Path(path));
        // The check by name comes before OpenInputFile on the same reader and must not get in the
        // way of opening the file afterwards.
        EXPECT_TRUE(reader.IsKRFFile(Path(path), nullptr));
        ASSERT_TRUE(reader.OpenInputFile());
        EXPECT_TRUE(reader.CheckFileHeader());
        EXPECT_EQ(c.bBinary && c.bCompressed, reader.IsCompressedFile());
    }
}

TEST(KRFParserWriter, WritesValuesTextsAndLines)
{
    const std::string path = TempPath("writer-values");
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(Path(path));
    ASSERT_TRUE(writer.CreateOutputFile(true, false));
    // The double is stored as a four-byte float, so 0.1f is expected and not the double's eight
    // bytes.
    ASSERT_TRUE(writer.Write(0.1));
    ASSERT_TRUE(writer.Write(KRVector(1.0, 2.0, 3.0)));
    ASSERT_TRUE(writer.WriteC80(KRString(L"abc")));
    // A text longer than the field is cut to 80 characters and gets no terminating zero. "abc"
    // above also fills a whole field.
    ASSERT_TRUE(writer.WriteC80(KRString(std::wstring(100, L'z').c_str())));
    ASSERT_TRUE(writer.WriteEOB());
    ASSERT_TRUE(writer.WriteLine(KRString(L"")));
    ASSERT_TRUE(writer.WriteLine(KRString(L"line")));
    // Write adds no line end to a text, so "text" runs straight into "*NODES 7". WriteLine and
    // WriteLineForm end the line, WriteForm does not. An empty WriteLine gives a bare line end,
    // and texts enter the binary file as plain characters.
    ASSERT_TRUE(writer.Write(KRString(L"text")));
    ASSERT_TRUE(writer.WriteLineForm(L"%ls %d", L"*NODES", 7));
    ASSERT_TRUE(writer.WriteForm(L"%d,", 8));
    ASSERT_TRUE(writer.CloseOutputFile());

    const std::string expected = Bytes()
                                     .Header(1)
                                     .Float(0.1f)
                                     .Float(1.0f)
                                     .Float(2.0f)
                                     .Float(3.0f)
                                     .Text80("abc")
                                     .Raw(std::string(80, 'z'))
                                     .Int(-999)
                                     .Raw("\nline\ntext*NODES 7\n8,")
                                     .str();
    EXPECT_EQ(expected, ReadFile(path));
}

TEST(KRFParserWriter, CreateFailures)
{
    KRFLog log;
    KRFParser parser(KRString(L""));
    // A name made up of blanks and tabs is treated like an empty one and refused before any file
    // is created.
    parser.SetOutputFile(KRString(L" \t"));
    EXPECT_FALSE(parser.CreateOutputFile(true, false));
    EXPECT_TRUE(log.Contains("Output filename is blank"));

    // The folder does not exist, so creating the file fails. The same parser is used for each
    // attempt, as a failed one does not prevent the next. The mode in the message tells text files
    // ('w') from binary ones ('wb').
    const std::string path = TempPath("no-such-folder/out.krf");
    parser.SetOutputFile(Path(path));
    EXPECT_FALSE(parser.CreateOutputFile(false, false));
    EXPECT_TRUE(log.Contains("Error creating KRF file: '" + path + "' (mode: 'w')"));
    EXPECT_FALSE(parser.CreateOutputFile(true, false));
    EXPECT_TRUE(log.Contains("(mode: 'wb')"));
}

TEST(KRFParserWriter, AppendsInTheFileEncodingAndCompression)
{
    const std::string path = TempPath("append-compressed");
    {
        KRFParser writer(KRString(L""));
        writer.SetOutputFile(Path(path));
        ASSERT_TRUE(writer.CreateOutputFile(true, true));
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    const std::string payload = Payload(6000);
    KRFParser appender(KRString(L""));
    // Neither SetOutputFile nor CreateOutputFile is called: AppendFile takes the path and learns
    // encoding and compression from the header. The writer above has closed the file by then, and
    // the file holds just its header.
    ASSERT_TRUE(appender.AppendFile(Path(path)));
    EXPECT_TRUE(appender.IsCompressedFile());
    EXPECT_FALSE(appender.IsAsciiFile());
    appender.StartWriteDataBlock(6000);
    ASSERT_TRUE(appender.Write(reinterpret_cast<const unsigned char*>(payload.data()), 6000));
    int iDataSize = 0;
    ASSERT_TRUE(appender.FinishWriteDataBlock(&iDataSize));
    ASSERT_TRUE(appender.Write(1001));
    ASSERT_TRUE(appender.Write(1));
    ASSERT_TRUE(appender.Write(iDataSize));
    ASSERT_TRUE(appender.WriteDataBlock());
    ASSERT_TRUE(appender.WriteEOB());
    ASSERT_TRUE(appender.CloseOutputFile());

    const std::string sFile = ReadFile(path);
    // The section starts behind the 24-byte header and the three frame words, at offset 36. A size
    // word of 6000 instead of -1 shows that the appended section was really compressed, as its
    // payload is over 4096 bytes.
    EXPECT_EQ(6000, WordAt(sFile, 24 + 12));
    int iFrameSize = 0;
    std::unique_ptr<KRFParser> pParser = OpenAtSection(path, &iFrameSize);
    ASSERT_TRUE(pParser->StartReadDataBlock(iFrameSize));
    EXPECT_EQ(payload, SectionBytes(*pParser));
}

TEST(KRFParserWriter, AppendsTextToAnASCIIFile)
{
    const std::string path = TempPath("append-ascii");
    // The text ends with a line end, so the appended line starts on a line of its own; AppendFile
    // adds no separator.
    WriteFile(path, "*KRF-1.00\n*NODES 1\n");
    KRFParser appender(KRString(L""));
    ASSERT_TRUE(appender.AppendFile(Path(path)));
    EXPECT_TRUE(appender.IsAsciiFile());
    ASSERT_TRUE(appender.WriteLine(KRString(L"*NODES 2")));
    ASSERT_TRUE(appender.CloseOutputFile());
    EXPECT_EQ("*KRF-1.00\n*NODES 1\n*NODES 2\n", ReadFile(path));
}

TEST(KRFParserWriter, AppendFailures)
{
    KRFLog log;
    KRFParser parser(KRString(L""));
    EXPECT_FALSE(parser.AppendFile(KRString(L"")));
    EXPECT_TRUE(log.Contains("KRF Parser: No file specified."));

    const std::string missing = TempPath("append-missing.krf");
    EXPECT_FALSE(parser.AppendFile(Path(missing)));
    EXPECT_TRUE(log.Contains("Append: File not found: '" + missing + "'"));

    const std::string bad = TempPath("append-bad.krf");
    // The first line is not a KRF header. The file must be refused before anything is written to
    // it, which the comparison of its content afterwards confirms.
    WriteFile(bad, "*NODES 1\n");
    EXPECT_FALSE(parser.AppendFile(Path(bad)));
    EXPECT_TRUE(log.Contains("KRF File : '" + bad + "' has an error in the header"));
    EXPECT_EQ("*NODES 1\n", ReadFile(bad));

    // Fault mended: blocks appended to a file of the other byte order were
    // written in this machine's order and read back swapped.
    const std::string other = TempPath("append-other-order.krf");
    const std::string sOther = Bytes(true).Header(1).Block(1001, 1, "").str();
    WriteFile(other, sOther);
    EXPECT_FALSE(parser.AppendFile(Path(other)));
    EXPECT_TRUE(log.Contains("KRF File : '" + other + "' was written in the other byte order; cannot append to it"));
    // The refusal leaves no output open, so there is nothing to close, and the file keeps its
    // bytes exactly.
    EXPECT_FALSE(parser.CloseOutputFile());
    EXPECT_EQ(sOther, ReadFile(other));
}
