/*
 * Checks the base class of all KRF blocks through TestBlock: messages, reference counts, framing,
 * header records, item readers and comma-separated lists. Most tests write a small ASCII or binary
 * file, open a parser on it and let a block read from the parser's current position. That position
 * is shared state: a block must be found, parsed, returned to its start and moved past its header
 * before its items are read, and each read begins where the last one ended. Tests often read one
 * more word or line afterwards to prove that the position is exact. Buffers are preset with odd
 * values so that an item the reader did not write is noticed.
 */
#include "KRF/KROKRFBlock.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "KRFTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using krftest::Bytes;
using krftest::KRFLog;
using krftest::OpenParser;
using krftest::Path;
using krftest::ReadFile;
using krftest::TempPath;
using krftest::TestBlock;
using krftest::Text;

namespace {

// An ASCII file holding one "*NODES 3" block with the given lines, the
// parser standing behind its keyword line, and a parsed block on it.
struct ASCIIBlock
{
    // The steps have to run in this order: FindNextBlock stops at the keyword line, ParseBlock
    // runs through the block, and GotoBlockStart goes back to its first line. EXPECT is used
    // because the ASSERT macros return from the function, which a constructor does not allow.
    explicit ASCIIBlock(const std::string& name, const std::string& lines, bool bSkipHeader = true)
        : pParser(OpenParser(name, "*KRF-1.00\n*NODES 3\n" + lines)), block(pParser.get(), 3)
    {
        KRFBlockType type = KRF_UNKNOWN;
        int iID = 0;
        bool bEOF = false;
        EXPECT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
        EXPECT_TRUE(block.ParseBlock());
        EXPECT_TRUE(block.GotoBlockStart());
        // Without this step the reader stays right behind the keyword line, so a test can have
        // lines beginning with '%' read as items.
        if (bSkipHeader)
        {
            EXPECT_TRUE(block.SkipHeader());
        }
    }

    // Must stay declared before the block, which is constructed with the raw pointer and uses it
    // for as long as it lives.
    std::unique_ptr<KRFParser> pParser;
    TestBlock block;
};

// A binary file holding one "*NODES 3" block whose data section holds the
// given bytes, the section loaded.
struct BinaryBlock
{
    // The words of the block are its type, its ID, the header size of 8 bytes, the size of the
    // section, the section itself and the end marker -999. The 8 bytes cover the two size words.
    // With bOther the whole file is written in the other byte order.
    BinaryBlock(const std::string& name, const std::string& section, bool bOther = false)
        : pParser(OpenParser(name, Bytes(bOther).Header(1).str() +
                                       Bytes(bOther).Ints({1001, 3, 8, static_cast<int>(section.size())}).str() +
                                       section + Bytes(bOther).Int(-999).str())),
          block(pParser.get(), 3)
    {
        KRFBlockType type = KRF_UNKNOWN;
        int iID = 0;
        bool bEOF = false;
        EXPECT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
        EXPECT_TRUE(block.ParseBlock());
        EXPECT_EQ(static_cast<int>(section.size()), block.GetDataSize());
        EXPECT_TRUE(block.GotoBlockStart());
        EXPECT_TRUE(block.SkipHeader());
        // Has to follow SkipHeader, since the section is loaded from the current file position.
        EXPECT_TRUE(pParser->StartReadDataBlock(block.GetDataSize()));
    }

    std::unique_ptr<KRFParser> pParser;
    TestBlock block;
};

// Copies the whole array, so a comparison with the result checks the number of items as well as
// their values.
std::vector<int> Items(const KRIntArray& ai)
{
    return std::vector<int>(ai.GetDataPtr(), ai.GetDataPtr() + ai.GetNumItems());
}

} // namespace

// ---------------------------------------------------------------------------
// Identity, reporting and framing

TEST(KRFBlock, ReportsInItsOwnWords)
{
    KRFParser parser(KRString(L""));
    TestBlock block(&parser, 3);
    KRFLog log;
    // Error returns false, so a method can report and fail in one return statement. It appends the
    // type and ID of the block to the text, in a wording that differs from GetBlockInfo.
    EXPECT_FALSE(block.Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Block not parsed\nBlock Type: *NODES. ID: 3", log.Messages()[0]);
    EXPECT_EQ(zvl::Logger::LL_ERROR, log.LevelOf("Block not parsed"));
    EXPECT_EQ(L"*NODES - ID: 3", Text(block.GetBlockInfo()));
    EXPECT_EQ(L"*NODES", Text(block.GetToken()));
    EXPECT_TRUE(block.VerifyBlock());
}

TEST(KRFBlock, ABlockNotYetTypedIsUnknown)
{
    // Overrides the virtual methods with stubs and sets no type, which leaves the values of the
    // base class constructor to be seen: unknown type, data size -1, neither parsed nor read.
    struct Untyped : KRFBlock
    {
        using KRFBlock::KRFBlock;
        bool ParseBlock() override { return false; }
        bool ReadBlock() override { return false; }
        bool WriteBlock() override { return false; }
        int GetSize() override { return 0; }
        void FreeBlock() override {}
    };
    Untyped block(nullptr, 8);
    EXPECT_EQ(KRF_UNKNOWN, block.GetType());
    EXPECT_EQ(L"*UNKNOWN", Text(block.GetToken()));
    EXPECT_EQ(-1, block.GetDataSize());
    EXPECT_FALSE(block.IsParsed());
    EXPECT_FALSE(block.IsRead());
}

TEST(KRFBlock, ReleaseDeletesAtTheLastReference)
{
    int iDeleted = 0;
    TestBlock* pBlock = new TestBlock(nullptr, 1, KRF_NODES, &iDeleted);
    // A new block starts with a count of 0, so the first AddRef gives 1. Release returns the count
    // that is left and deletes the block at 0, after which the pointer must not be used.
    EXPECT_EQ(1, pBlock->AddRef());
    EXPECT_EQ(2, pBlock->AddRef());
    EXPECT_EQ(1, pBlock->Release());
    EXPECT_EQ(0, iDeleted);
    EXPECT_EQ(0, pBlock->Release());
    EXPECT_EQ(1, iDeleted);
}

TEST(KRFBlock, WritesItsHeaderAndEnd)
{
    for (bool bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary ? "binary" : "ascii");
        const std::string path = TempPath(bBinary ? "block-header-binary" : "block-header-ascii");
        KRFParser parser(KRString(L""));
        parser.SetOutputFile(Path(path));
        ASSERT_TRUE(parser.CreateOutputFile(bBinary, false));
        TestBlock block(&parser, 3);
        ASSERT_TRUE(block.WriteHeader());
        ASSERT_TRUE(block.WriteEOB());
        // The file is closed before it is read back, so that its contents are complete.
        ASSERT_TRUE(parser.CloseOutputFile());
        if (bBinary)
        {
            // The block in binary is its type word, its ID and the end marker -999. The ASCII form
            // below has no marker word and ends with a blank line.
            EXPECT_EQ(Bytes().Header(1).Ints({1001, 3, -999}).str(), ReadFile(path));
        }
        else
        {
            EXPECT_EQ("*KRF-1.00\n\n*NODES 3\n\n", ReadFile(path));
        }
    }
}

TEST(KRFBlock, AcceptsHeaderSizesFromTheMinimumTo1024)
{
    KRFParser parser(KRString(L""));
    TestBlock block(&parser, 3);
    KRFLog log;
    // Both limits are inclusive: 16 and 1024 pass, 15 and 1025 fail. INT_MIN makes sure that the
    // test of the lower limit does not overflow. Each refusal logs one message, three in all.
    EXPECT_TRUE(block.ValidateHeaderSize(1024, 16));
    EXPECT_TRUE(block.ValidateHeaderSize(16, 16));
    EXPECT_FALSE(block.ValidateHeaderSize(1025, 16));
    EXPECT_FALSE(block.ValidateHeaderSize(15, 16));
    EXPECT_FALSE(block.ValidateHeaderSize(INT_MIN, 16));
    EXPECT_EQ(3u, log.Count());
    EXPECT_TRUE(log.Contains("Illegal header size found.\nBlock Type: *NODES. ID: 3"));
}

TEST(KRFBlock, FindsTheEndMarkerBehindTheDataSection)
{
    // Three blocks, each announcing a header of 8 bytes. The first has a section of 4 bytes, the
    // word 11, and then the marker. In the second the word 12 stands where the marker is expected.
    // The third gives a section size of -4 with the marker right behind it.
    const std::string sFile =
        Bytes().Header(1).Ints({1001, 3, 8, 4, 11, -999}).Ints({1001, 4, 8, 4, 11, 12}).Ints({1001, 5, 8, -4, -999}).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("end-marker", sFile);
    KRFLog log;
    KRFBlockType type = KRF_UNKNOWN;
    int iID = 0;
    bool bEOF = false;
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    TestBlock good(pParser.get(), 3);
    ASSERT_TRUE(good.ParseBlock());
    EXPECT_EQ(4, good.GetDataSize());

    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    TestBlock bad(pParser.get(), 4);
    EXPECT_FALSE(bad.ParseBlock());
    // A failed parse leaves no size behind: the 4 from the header is not kept, and the value is -1
    // as in a block never parsed.
    EXPECT_EQ(-1, bad.GetDataSize());
    EXPECT_TRUE(log.Contains("End of block marker not found at expected position.\nBlock Type: *NODES. ID: 4"));

    // Fault mended: a negative data size passed for "no section" whenever
    // the next word happened to be the end marker.
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    TestBlock negative(pParser.get(), 5);
    EXPECT_FALSE(negative.ParseBlock());
    EXPECT_EQ(-1, negative.GetDataSize());
    EXPECT_TRUE(log.Contains("Illegal data size found."));
}

TEST(KRFBlock, SkipsItsHeaderInEitherEncoding)
{
    // SkipHeader passes both option lines and leaves the reader in front of the first data line,
    // which the next ReadLine must return whole.
    ASCIIBlock ascii("skip-header-ascii", "%WITH_ID\n%OPTION 2\n1 2 3\n");
    KRString sLine;
    ASSERT_TRUE(ascii.pParser->ReadLine(&sLine));
    EXPECT_EQ(L"1 2 3\n", Text(sLine));

    // With nothing but option lines there is no data to stop at, so SkipHeader fails. The
    // constructor is told not to call it, as it would expect success.
    ASCIIBlock onlyOptions("skip-header-options-only", "%WITH_ID\n", false);
    EXPECT_FALSE(onlyOptions.block.SkipHeader());

    // A header record of 12 bytes: one word more than the two common ones.
    const std::string sFile = Bytes().Header(1).Ints({1001, 3, 12, 4, 77, 55, -999}).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("skip-header-binary", sFile);
    KRFBlockType type = KRF_UNKNOWN;
    int iID = 0;
    bool bEOF = false;
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    TestBlock block(pParser.get(), 3);
    ASSERT_TRUE(block.ParseBlock());
    ASSERT_TRUE(block.GotoBlockStart());
    // The header covers the words 12, 4 and 77. SkipHeader has to go by the stored size: stepping
    // over the two common words alone would leave the reader at 77 and not at the data word 55.
    ASSERT_TRUE(block.SkipHeader());
    int iWord = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_EQ(55, iWord);
}

TEST(KRFBlock, CloneParsesAnotherBlocksText)
{
    ASCIIBlock source("clone", "1 2\n3 4\n5 6\n");
    source.block.ReadBlock();
    TestBlock copy(source.pParser.get(), 9, KRF_SET);
    // The copy takes over where the source's text lies, not what was read from it. It counts as
    // parsed but not read, even though the source has been read, and it keeps its own ID and type.
    ASSERT_TRUE(copy.Clone(&source.block));
    EXPECT_TRUE(copy.IsParsed());
    EXPECT_FALSE(copy.IsRead());
    EXPECT_EQ(3, copy.GetSize());
    EXPECT_EQ(source.block.GetBlockStartPos(), copy.GetBlockStartPos());

    KRFParser other(KRString(L""));
    TestBlock foreign(&other, 1);
    // A start position only means something in the file of the parser it came from, so cloning
    // from a block of another parser is stopped by an assertion.
    krtest::ExpectAssert([&] { static_cast<void>(foreign.Clone(&source.block)); }, "pSource->m_pParser == m_pParser");
    krtest::ExpectAssert([&] { static_cast<void>(foreign.Clone(nullptr)); }, "pSource");
}

TEST(KRFBlock, OptionLineHelpers)
{
    KRFParser parser(KRString(L""));
    TestBlock block(&parser, 1);
    struct Case
    {
        const wchar_t* pszLine;
        const wchar_t* pszString;  // null: no string
        int iID;
    };
    // GetString returns what stands between the quotes; without a closing quote it runs to the end
    // of the line, less the line break. No quote at all gives a null string, which is distinct
    // from the empty string of two adjacent quotes. GetIDOfLine takes the number behind the first
    // '#', blanks allowed, so "#7#8" gives 7; without a number it gives 0.
    const Case aCases[] = {
        {L"%NAME \"Left wing\" #12\n", L"Left wing", 12},
        {L"%NAME \"open to the end\r\n", L"open to the end", 0},
        {L"%NAME none #7#8\n", nullptr, 7},
        {L"%REF # 42 tail\n", nullptr, 42},
        {L"%REF #x\n", nullptr, 0},
        {L"%EMPTY \"\"\n", L"", 0},
    };
    for (const Case& c : aCases)
    {
        KRString sLine(c.pszLine);
        const KRString sText = block.GetString(sLine);
        if (c.pszString)
        {
            EXPECT_EQ(c.pszString, Text(sText)) << c.pszLine;
        }
        else
        {
            EXPECT_TRUE(sText.IsNull()) << c.pszLine;
        }
        EXPECT_EQ(c.iID, block.GetIDOfLine(sLine)) << c.pszLine;
    }
}

// ---------------------------------------------------------------------------
// Header records

TEST(KRFBlockRecords, OptionalFieldsComeOnlyFromInsideTheOwnSize)
{
    // The two optional fields are expected to hold -1 and 255 when the record is too short for
    // them. The name is used for the trace and the file.
    struct Case
    {
        const char* pszName;
        int iOwnSize;
        int iPartID;
        int iMapping;
        int iNextWord;  // the first word behind the record
    };
    // The fields every record has take 116 bytes: three words, 80 bytes of name, three floats and
    // three words. A size of 120 adds the part ID and 124 the mapping. At 116 the word 33
    // therefore belongs to the data behind the record and must still be there for the next read.
    const Case aCases[] = {
        {"minimum", 116, -1, 255, 33},
        {"with-part", 120, 33, 255, 44},
        {"full", 124, 33, 44, 55},
        {"longer", 200, 33, 44, 1000},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The record's words in file order; its own size decides how many of
        // them belong to it.
        Bytes record;
        record.Ints({c.iOwnSize, 0, 5}).Text80("  surface ").Float(0.5f).Float(0.25f).Float(0.125f).Ints({1, 20, 60});
        record.Ints({33, 44, 55});
        // The words up to 55 make 128 bytes. The record of 200 bytes is filled up with 72 more,
        // which the reader has to skip to arrive at 1000.
        record.Raw(std::string(static_cast<size_t>(std::max(0, c.iOwnSize - 128)), '\x7f'));
        const std::string sFile = Bytes().Header(1).str() + record.str() + Bytes().Int(1000).str();
        std::unique_ptr<KRFParser> pParser = OpenParser(std::string("record-ifs-") + c.pszName, sFile);
        TestBlock block(pParser.get(), 1, KRF_INDEXEDFACESET);
        KRFIndexedFaceSetHeader header;
        ASSERT_TRUE(block.ReadRecord(&header));
        EXPECT_EQ(c.iOwnSize, header.iHeaderSize);
        EXPECT_EQ(5, header.iNodeBlockID);
        EXPECT_EQ(L"  surface ", Text(KRFGetRecordText(header.szName)));
        EXPECT_EQ(0.25f, header.afColor[1]);
        EXPECT_EQ(60, header.iNumNodeRefs);
        EXPECT_EQ(c.iPartID, header.iPartID);
        EXPECT_EQ(c.iMapping, header.iNodeRefMapping);
        int iWord = 0;
        ASSERT_TRUE(pParser->ReadOneInt(&iWord));
        EXPECT_EQ(c.iNextWord, iWord);
    }
}

TEST(KRFBlockRecords, AShortScalarHeaderHasNoStateIDs)
{
    // The size of 92 covers two words, 80 bytes of name and the step count. The next word is the
    // end marker, which must not be taken for the result ID.
    const std::string sFile = Bytes(true).Header(1).Ints({92, 4}).Text80("stress").Int(3).Int(-999).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("record-scalar-short", sFile);
    TestBlock block(pParser.get(), 1, KRF_TOVREXSCALAR);
    KRFScalarHeader header;
    // Set beforehand to show that ReadRecord puts absent fields back to their defaults and does
    // not leave old contents in the structure.
    header.iResultID = 17;
    ASSERT_TRUE(block.ReadRecord(&header));
    EXPECT_EQ(4, header.iDataSize);
    EXPECT_EQ(3, header.iNumSteps);
    EXPECT_EQ(-1, header.iResultID);
    EXPECT_EQ(-1, header.iSectionID);
    EXPECT_EQ(0, header.iWithStateIDs);
    EXPECT_EQ(L"stress", Text(KRFGetRecordText(header.szName)));
}

TEST(KRFBlockRecords, AnOwnSizeThatIsNoMultipleOfFourEndsTheRecordInPlace)
{
    // Fault mended: a field that only began inside the own size was read as
    // a whole, leaving the file two bytes into the data behind the record.
    const std::string sFile =
        Bytes().Header(1).Ints({94, 0}).Text80("x").Int(2).Raw("\x01\x02").Int(-999).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("record-odd-size", sFile);
    TestBlock block(pParser.get(), 1, KRF_TOVREXSCALAR);
    KRFScalarHeader header;
    // The size of 94 leaves two bytes behind the 92 that are always there, too few for the result
    // ID. The field keeps its default, the two bytes are skipped, and the marker is read at its
    // proper place.
    ASSERT_TRUE(block.ReadRecord(&header));
    EXPECT_EQ(2, header.iNumSteps);
    EXPECT_EQ(-1, header.iResultID);
    int iMarker = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iMarker));
    EXPECT_EQ(-999, iMarker);
}

TEST(KRFBlockRecords, RejectsOwnSizesOutsideTheKindsRange)
{
    // One byte under this kind's minimum of 92, one byte over the common limit of 1024, and a
    // negative size.
    for (int iOwnSize : {91, 1025, -8})
    {
        SCOPED_TRACE(iOwnSize);
        // The 200 bytes of filling make the file long enough for a scalar record, so the refusal
        // comes from the size and not from the end of the file.
        const std::string sFile = Bytes().Header(1).Ints({iOwnSize, 0}).Raw(std::string(200, '\0')).str();
        std::unique_ptr<KRFParser> pParser = OpenParser("record-bad-size", sFile);
        TestBlock block(pParser.get(), 1, KRF_TOVREXSCALAR);
        KRFLog log;
        KRFScalarHeader header;
        EXPECT_FALSE(block.ReadRecord(&header));
        EXPECT_TRUE(log.Contains("Illegal header size found.\nBlock Type: *TOVREXSCALAR. ID: 1"));
    }
}

TEST(KRFBlockRecords, CrossSectionRecordsAreReadWithoutAMinimum)
{
    // Own size 12: the counts of eccentricities and offsets are absent.
    // Own size 4: the three leading words are read all the same.
    const std::string sFile = Bytes().Header(1).Ints({12, 3, 5}).Ints({4, 2, 6, 88}).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("record-cross-section", sFile);
    TestBlock block(pParser.get(), 1, KRF_CROSSECTIONS);
    KRFCrossectionSubHeader first;
    first.iNumEccentricities = 9;
    ASSERT_TRUE(block.ReadRecord(&first));
    EXPECT_EQ(3, first.iCrossectionID);
    EXPECT_EQ(5, first.iNumParameters);
    EXPECT_EQ(0, first.iNumEccentricities);
    EXPECT_EQ(0, first.iWithYZOffsets);
    KRFCrossectionSubHeader second;
    ASSERT_TRUE(block.ReadRecord(&second));
    EXPECT_EQ(4, second.iHeaderSize);
    EXPECT_EQ(6, second.iNumParameters);
    int iWord = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_EQ(88, iWord);
}

TEST(KRFBlockRecords, RecordsWrittenWholeReadBackEqual)
{
    const std::string path = TempPath("record-round-trip");
    KRFDisplacementHeader written;
    // The name field has 80 bytes, one of them for the terminator, so 79 of the 90 characters are
    // kept.
    KRFSetRecordText(written.szName, KRString(std::wstring(90, L'd').c_str()));
    written.iNumSteps = 4;
    written.iResultID = 12;
    written.fScaleFactor = 2.5f;
    written.iRelative = 1;
    {
        KRFParser writer(KRString(L""));
        writer.SetOutputFile(Path(path));
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        // The structure is written as it lies in memory, so its members have to match the layout
        // of the file exactly. The test sets no size of its own, and ReadRecord accepts the
        // record, so a new structure already carries a valid header size.
        ASSERT_TRUE(writer.Write(reinterpret_cast<const unsigned char*>(&written), sizeof written));
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    // The file header takes 16 bytes and the displacement record 108.
    EXPECT_EQ(16u + 108u, ReadFile(path).size());
    KRFParser reader(Path(path));
    ASSERT_TRUE(reader.OpenInputFile());
    ASSERT_TRUE(reader.CheckFileHeader());
    TestBlock block(&reader, 1, KRF_TOVREXDISPLACEMENT);
    KRFDisplacementHeader read;
    ASSERT_TRUE(block.ReadRecord(&read));
    // Compares all bytes at once, so a member added to the structure but not read back would show
    // here too.
    EXPECT_EQ(0, std::memcmp(&written, &read, sizeof read));
    EXPECT_EQ(std::wstring(79, L'd'), Text(KRFGetRecordText(read.szName)));
}

// ---------------------------------------------------------------------------
// Item readers: ASCII

TEST(KRFBlockReaders, RefuseBlocksNotParsedAndEmptyCounts)
{
    ASCIIBlock a("readers-refuse", "1 2 3\n");
    KRFLog log;
    // Takes back what the constructor of ASCIIBlock did; the readers test this flag before they
    // touch the file.
    a.block.SetParsed(false);
    KRIntArray ai;
    int aiValues[3];
    EXPECT_FALSE(a.block.ReadData(&ai, 3, 1, nullptr));
    EXPECT_FALSE(a.block.ReadData(aiValues, 3, 1, nullptr));
    EXPECT_TRUE(log.Contains("Block not parsed\nBlock Type: *NODES. ID: 3"));
    a.block.SetParsed(true);
    // The second argument is the number of values per item and the third the number of items. Zero
    // in either is refused with a message, and the array stays empty.
    EXPECT_FALSE(a.block.ReadData(&ai, 0, 1, nullptr));
    EXPECT_FALSE(a.block.ReadData(&ai, 3, 0, nullptr));
    EXPECT_TRUE(log.Contains("No values in block. Cannot read block"));
    EXPECT_FALSE(a.block.ReadData(aiValues, 3, 0, nullptr));
    KRVector vec;
    EXPECT_FALSE(a.block.Read3DData(nullptr, &vec, nullptr, 0));
    EXPECT_TRUE(log.Contains("No nodes in block. Cannot read block"));
    EXPECT_EQ(0, ai.GetNumItems());
}

// Integer lines are read in two ways, chosen by the number of values per item, and the two differ
// in what a malformed word does to the rest of the line.
TEST(KRFBlockReaders, ScanIntegerLines)
{
    struct Case
    {
        const char* pszLine;
        int iValuesPerItem;
        bool bIDs;
        int iID;
        std::vector<int> values;
    };
    // The formatted scan gives up at the first character that does not fit: "1.5 2 3" yields 1,
    // stops at ".5" and leaves 0 for the rest. The scan by words, used for nine values, loses only
    // the bad word: "x" gives 0 and "4abc" gives 4. A word ",2" counts as one value of 0, so the 3
    // behind it moves into the third place and the last value is missing.
    const Case aCases[] = {
        {"7 1 2 3\n", 3, true, 7, {1, 2, 3}},
        {"1 2 3\n", 3, false, 0, {1, 2, 3}},
        // A formatted scan stops at a comma.
        {"1,2,3\n", 3, false, 0, {1, 0, 0}},
        {"  4\t5 6 extra 9\n", 3, false, 0, {4, 5, 6}},
        {"1.5 2 3\n", 3, false, 0, {1, 0, 0}},
        {"9\n", 0, true, 9, {}},
        {"*ELEMENTS 4\n", 2, false, 0, {0, 0}},
        {"%OPTION\n", 1, true, 0, {0}},
        {"99999999999 1\n", 2, false, 0, {0, 0}},
        // More than eight values: words, commas separate, missing words read 0.
        {"1,2,3,4,5,6,7,8,9\n", 9, false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"5 1 , 2 3 4 5 6 7 8\n", 9, true, 5, {1, 0, 2, 3, 4, 5, 6, 7, 8}},
        {"5 1 ,2 3 4 5 6 7 8\n", 9, true, 5, {1, 0, 3, 4, 5, 6, 7, 8, 0}},
        {"1 2 3\n", 9, false, 0, {1, 2, 3, 0, 0, 0, 0, 0, 0}},
        {"1,,2 x 4abc 6 7 8 9 10\r\n", 9, false, 0, {1, 0, 0, 4, 6, 7, 8, 9, 10}},
    };
    int iCase = 0;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLine);
        // The line right behind the keyword line, whatever it begins with.
        ASCIIBlock a("scan-ints-" + std::to_string(iCase++), c.pszLine, false);
        // The additional element gives the reader a valid address even in the case without values,
        // where only the ID is read. It is removed before the comparison.
        std::vector<int> values(c.values.size() + 1, -5);
        int iID = -5;
        ASSERT_TRUE(a.block.ReadData(values.data(), c.iValuesPerItem, 1, c.bIDs ? &iID : nullptr));
        values.pop_back();
        EXPECT_EQ(c.values, values);
        if (c.bIDs)
        {
            EXPECT_EQ(c.iID, iID);
        }
    }
}

TEST(KRFBlockReaders, ScanFloatLinesIndependentOfTheLocale)
{
    // In such a locale the decimal sign is a comma, and the C library's conversions would read
    // "1,5" as one and a half. The readers must take the point in any locale, so "1,5" gives 1 and
    // the scan stops at the comma.
    krtest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    // The two readers mark what is missing differently: the buffer reader stores 0 for a value and
    // for an ID, the array reader FLT_MAX for a value and -1 for an ID. A caller that changes from
    // one to the other must adapt its test for missing numbers.
    struct Case
    {
        const char* pszLine;
        int iValuesPerItem;
        std::vector<float> rawValues;    // the float buffer reader
        std::vector<float> arrayValues;  // the float array reader
        int iRawID;
        int iArrayID;
    };
    // With four values the line is taken word by word: "," and "x" each cost one value, and "4e1"
    // still arrives as 40. An unreadable ID does not disturb the values behind it.
    const Case aCases[] = {
        {"3 1.5 -2e3 0.25\n", 3, {1.5f, -2000.0f, 0.25f}, {1.5f, -2000.0f, 0.25f}, 3, 3},
        {"4 1,5\n", 2, {1.0f, 0.0f}, {1.0f, FLT_MAX}, 4, 4},
        {"\n", 1, {0.0f}, {FLT_MAX}, 0, -1},
        {"8 1 2 3 4\n", 4, {1, 2, 3, 4}, {1, 2, 3, 4}, 8, 8},
        {"8 1.5 , x 4e1\n", 4, {1.5f, 0.0f, 0.0f, 40.0f}, {1.5f, FLT_MAX, FLT_MAX, 40.0f}, 8, 8},
        {"8 1 2\n", 4, {1, 2, 0, 0}, {1, 2, FLT_MAX, FLT_MAX}, 8, 8},
        {"x 1 2 3 4\n", 4, {1, 2, 3, 4}, {1, 2, 3, 4}, 0, -1},
    };
    int iCase = 0;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLine);
        const std::string name = "scan-floats-" + std::to_string(iCase++);
        ASCIIBlock raw(name, c.pszLine, false);
        std::vector<float> rawValues(static_cast<size_t>(c.iValuesPerItem), -7.0f);
        int iID = -7;
        ASSERT_TRUE(raw.block.ReadData(rawValues.data(), c.iValuesPerItem, 1, &iID));
        EXPECT_EQ(c.rawValues, rawValues);
        EXPECT_EQ(c.iRawID, iID);

        // The array reader gets a file of its own, because the first reader has already used up
        // the line.
        ASCIIBlock array(name + "-array", c.pszLine, false);
        KRFloatArray afValues;
        afValues.Alloc(c.iValuesPerItem, -1, true);
        afValues.SetAllItems(-7.0f);
        KRIntArray aiIDs;
        aiIDs.Alloc(1, -1, true);
        ASSERT_TRUE(array.block.ReadData(&afValues, c.iValuesPerItem, 1, &aiIDs));
        EXPECT_EQ(c.arrayValues, std::vector<float>(afValues.GetDataPtr(), afValues.GetDataPtr() + c.iValuesPerItem));
        EXPECT_EQ(c.iArrayID, aiIDs[0]);
    }
}

TEST(KRFBlockReaders, ReadExactlyTheItemCountUpToTheEndOfTheFile)
{
    // Lines beginning with '*' or '%' are items like any other, and items
    // past the end of the file get no numbers.
    ASCIIBlock a("items-to-eof", "1 10\n%OPT 2\n3 30");
    // Left empty for the reader to size, whereas the array of IDs is given its four items
    // beforehand.
    KRIntArray aiValues;
    KRIntArray aiIDs;
    aiIDs.Alloc(4, -1, true);
    ASSERT_TRUE(a.block.ReadData(&aiValues, 1, 4, &aiIDs));
    // "%OPT 2" is taken as the second item and yields 0 for both ID and value. The third line
    // counts although no line break ends it, and the fourth item lies past the end of the file.
    // Success is reported all the same, so the result does not tell whether lines were missing.
    EXPECT_EQ((std::vector<int>{10, 0, 30, 0}), Items(aiValues));
    EXPECT_EQ((std::vector<int>{1, 0, 3, 0}), Items(aiIDs));
    EXPECT_EQ(4, aiValues.GetNumAllocated());

    ASCIIBlock f("items-to-eof-floats", "1 0.5\n");
    KRFloatArray afValues;
    afValues.Alloc(3, -1, true);
    KRIntArray aiFloatIDs;
    aiFloatIDs.Alloc(3, -1, true);
    ASSERT_TRUE(f.block.ReadData(&afValues, 1, 3, &aiFloatIDs));
    EXPECT_EQ(0.5f, afValues[0]);
    EXPECT_EQ(FLT_MAX, afValues[1]);
    EXPECT_EQ(FLT_MAX, afValues[2]);
    EXPECT_EQ(-1, aiFloatIDs[2]);
}

TEST(KRFBlockReaders, ReadVectorsAndPairs)
{
    // The second line has one number too many, which is ignored; the third has only its first
    // component, and the other two become 0.
    ASCIIBlock vectors("vectors", "4 1 2 3\n5 4.5 5 6 7\n6 8\n");
    KRVectorArray aVectors;
    aVectors.Alloc(3, -1, true);
    KRIntArray aiIDs;
    aiIDs.Alloc(3, -1, true);
    ASSERT_TRUE(vectors.block.ReadData(&aVectors, 3, &aiIDs));
    EXPECT_EQ(KRVector(1, 2, 3), aVectors[0]);
    EXPECT_EQ(KRVector(4.5, 5, 6), aVectors[1]);
    EXPECT_EQ(KRVector(8, 0, 0), aVectors[2]);
    EXPECT_EQ((std::vector<int>{4, 5, 6}), Items(aiIDs));

    ASCIIBlock pairs("vector-pairs", "1 2 3 4 5 6\n0.1 0.2 0.3\n");
    KRVector aFirst[2];
    KRVector aSecond[2];
    // A null pointer for the IDs means that the lines hold none, so the first number already
    // belongs to the first vector. The second line has three numbers only, which leaves its second
    // vector at zero.
    ASSERT_TRUE(pairs.block.Read3DData(nullptr, aFirst, aSecond, 2));
    EXPECT_EQ(KRVector(1, 2, 3), aFirst[0]);
    EXPECT_EQ(KRVector(4, 5, 6), aSecond[0]);
    EXPECT_EQ(KRVector(0.1f, 0.2f, 0.3f), aFirst[1]);
    EXPECT_EQ(KRVector(0, 0, 0), aSecond[1]);

    ASCIIBlock values("vector-values", "9 1 2 3 4.5\n");
    KRVector vec;
    float fValue = 0.0f;
    int iID = 0;
    ASSERT_TRUE(values.block.Read1DData(&iID, &vec, &fValue, 1));
    EXPECT_EQ(9, iID);
    EXPECT_EQ(KRVector(1, 2, 3), vec);
    EXPECT_EQ(4.5f, fValue);
    // The value is not optional as the ID is: a null pointer for it runs into an assertion.
    krtest::ExpectAssert([&] { static_cast<void>(values.block.Read1DData(&iID, &vec, nullptr, 1)); }, "pfData");
}

TEST(KRFBlockReaders, RefuseAnASCIICountThatNoFileCouldHold)
{
    // The array would be sized from the count before a line is read.
    ASCIIBlock a("ascii-forged-count", "1 2 3\n");
    KRFLog log;
    KRIntArray aiValues;
    EXPECT_FALSE(a.block.ReadData(&aiValues, 1, 1000000000, nullptr));
    EXPECT_FALSE(a.block.ReadData(&aiValues, 100000000, 1, nullptr));
    // The product of the two counts is far beyond an int. The comparison with the file has to be
    // made in a wider type, or a wrapped product could pass.
    EXPECT_FALSE(a.block.ReadData(&aiValues, INT_MAX, INT_MAX, nullptr));
    EXPECT_EQ(0, aiValues.GetNumAllocated());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

// ---------------------------------------------------------------------------
// Item readers: binary

TEST(KRFBlockReaders, ReadBinaryItemsFromTheSection)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "other byte order" : "this byte order");
        // Two items of an ID and two integers, one item of an ID and two floats, and one of an ID,
        // a vector and a value: 14 words. The reads below must come in this order, as each starts
        // where the one before stopped.
        const std::string section = Bytes(bOther)
                                        .Ints({11, 1, 2, 12, 3, 4})
                                        .Int(21)
                                        .Float(0.5f)
                                        .Float(1.5f)
                                        .Int(31)
                                        .Float(1)
                                        .Float(2)
                                        .Float(3)
                                        .Float(9.5f)
                                        .str();
        BinaryBlock b(bOther ? "binary-items-other" : "binary-items", section, bOther);
        KRIntArray aiValues;
        KRIntArray aiIDs;
        aiIDs.Alloc(2, -1, true);
        ASSERT_TRUE(b.block.ReadData(&aiValues, 2, 2, &aiIDs));
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(aiValues));
        EXPECT_EQ((std::vector<int>{11, 12}), Items(aiIDs));
        float afValues[2] = {};
        int iID = 0;
        ASSERT_TRUE(b.block.ReadData(afValues, 2, 1, &iID));
        EXPECT_EQ(21, iID);
        EXPECT_EQ(1.5f, afValues[1]);
        KRVector vec;
        float fValue = 0.0f;
        ASSERT_TRUE(b.block.Read1DData(&iID, &vec, &fValue, 1));
        EXPECT_EQ(31, iID);
        EXPECT_EQ(KRVector(1, 2, 3), vec);
        EXPECT_EQ(9.5f, fValue);
        // The section is used up. Another word follows in the file, the end marker, but a reader
        // must not go past the section to fetch it.
        EXPECT_FALSE(b.block.ReadData(afValues, 1, 1, nullptr));
    }
}

TEST(KRFBlockReaders, AShortSectionStopsTheReaderAfterTheItemsItHolds)
{
    BinaryBlock b("binary-short-section", Bytes().Ints({1, 2, 3}).str());
    int aiValues[4] = {-1, -1, -1, -1};
    // Three words make one item of two values and half of another. The buffer reader delivers the
    // whole item and then returns false, so a caller may find valid values in the buffer after a
    // failure.
    EXPECT_FALSE(b.block.ReadData(aiValues, 2, 2, nullptr));
    EXPECT_EQ(1, aiValues[0]);
    EXPECT_EQ(2, aiValues[1]);
}

TEST(KRFBlockReaders, RefuseABinaryCountBeyondTheSection)
{
    BinaryBlock b("binary-forged-count", Bytes().Ints({1, 2, 3, 4}).str());
    KRFLog log;
    KRIntArray aiValues;
    EXPECT_FALSE(b.block.ReadData(&aiValues, 1, 5, nullptr));
    // The 2000000000 values still fit an int, but their 8000000000 bytes do not, so the size must
    // be computed in a wider type before it is compared with the 16 bytes of the section.
    EXPECT_FALSE(b.block.ReadData(&aiValues, 2000000, 1000, nullptr));
    EXPECT_EQ(0, aiValues.GetNumAllocated());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    // The refused calls consumed nothing, so the same section can still be read from its first
    // word.
    ASSERT_TRUE(b.block.ReadData(&aiValues, 2, 2, nullptr));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(aiValues));
}

TEST(KRFBlockReaders, CheckItemCountAgainstTheDataLeft)
{
    BinaryBlock b("binary-check-count", Bytes().Ints({1, 2, 3, 4}).str());
    KRFLog log;
    // The arguments are the number of items, the values per item and the bytes per item. The
    // section has 16 bytes: two items of 8 just fit, three would need 24. A negative count is
    // refused.
    EXPECT_TRUE(b.block.CheckItemCount(2, 2, 8));
    EXPECT_FALSE(b.block.CheckItemCount(3, 2, 8));
    EXPECT_FALSE(b.block.CheckItemCount(-1, 1, 4));
    EXPECT_FALSE(b.block.CheckItemCount(INT_MAX, INT_MAX, 4LL * INT_MAX));
    // Items without any bytes in the section cannot exceed it, so any count passes here.
    EXPECT_TRUE(b.block.CheckItemCount(1000, 1, 0));
}

// ---------------------------------------------------------------------------
// Comma-separated lists

TEST(KRFBlockLists, ReadValuesAndRangesUpToTheNextKeywordOrOption)
{
    ASCIIBlock a("list-read", "1, 3-5, 9\n10 11\n%STEP 2\n");
    KRIntArray aiValues;
    // The item already in the array has to stay in front: the reader appends and does not clear.
    aiValues.AddGrow(-1);
    ASSERT_TRUE(a.block.ReadCommaSeparatedData(&aiValues));
    EXPECT_EQ((std::vector<int>{-1, 1, 3, 4, 5, 9, 10, 11}), Items(aiValues));
    KRString sLine;
    // To see that the list is over, the reader must take the option line and then give it back, or
    // the caller would lose it.
    ASSERT_TRUE(a.pParser->ReadLine(&sLine));
    EXPECT_EQ(L"%STEP 2\n", Text(sLine));
}

TEST(KRFBlockLists, CountsAgreeWithWhatIsRead)
{
    KRFParser parser(KRString(L""));
    TestBlock block(&parser, 1);
    struct Case
    {
        const char* pszLine;
        std::vector<int> values;
    };
    // A range with its end below its start is empty. A missing number counts as 0, so "-5" runs
    // from 0 to 5, while "3-" runs from 3 to 0 and holds nothing. In "2-4-9" the range ends at 4
    // and the rest of the word is ignored. A word that is no number still takes one place with the
    // value 0.
    const Case aCases[] = {
        {"1, 3-5, 9\n", {1, 3, 4, 5, 9}},
        {"5-3\n", {}},
        {"-5\n", {0, 1, 2, 3, 4, 5}},
        {"1 , 2\n", {1, 0, 2}},
        {"1,,2\n", {1, 0, 0}},
        {"2-4-9 x\n", {2, 3, 4, 0}},
        {"3-\n", {}},
    };
    int iCase = 0;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszLine);
        KRString sLine(c.pszLine);
        // A caller may size its buffer from this count and pass it on to the reader, which insists
        // on an exact match. Both must therefore split a line by the same rules.
        EXPECT_EQ(static_cast<int>(c.values.size()), block.GetNumCommaSeparatedValues(sLine));
        ASCIIBlock a("list-count-" + std::to_string(iCase++), c.pszLine);
        std::vector<int> values(c.values.size() + 1, -3);
        ASSERT_TRUE(a.block.ReadCommaSeparatedData(values.data(), static_cast<int>(c.values.size())));
        values.pop_back();
        EXPECT_EQ(c.values, values);
    }
}

TEST(KRFBlockLists, AListOfAnotherLengthIsAnError)
{
    ASCIIBlock a("list-mismatch", "1-3\n");
    KRFLog log;
    int aiValues[4] = {};
    // The length has to match exactly: three values are refused for a buffer of four as well as
    // for one of two. The message speaks of too many values in this case also.
    EXPECT_FALSE(a.block.ReadCommaSeparatedData(aiValues, 4));
    EXPECT_TRUE(log.Contains("ReadCommaSeparatedData: Internal error. To many values found."));
    ASCIIBlock b("list-mismatch-long", "1-3\n");
    EXPECT_FALSE(b.block.ReadCommaSeparatedData(aiValues, 2));
}

TEST(KRFBlockLists, AHugeRangeIsRefusedBeforeItIsExpanded)
{
    // Fault mended: a range of a few characters expanded to billions of
    // values before the count was compared.
    ASCIIBlock a("list-huge-range", "0-2147483647\n");
    KRFLog log;
    int aiValues[3] = {};
    EXPECT_FALSE(a.block.ReadCommaSeparatedData(aiValues, 3));
    EXPECT_TRUE(log.Contains("To many values found."));
    KRString sLine(L"0-2147483647, 1-2147483647\n");
    // The first range alone has 2147483648 values, one more than an int can hold. The count stops
    // at INT_MAX and does not wrap to a negative number.
    EXPECT_EQ(INT_MAX, a.block.GetNumCommaSeparatedValues(sLine));
    // Fault mended: the list of any length expanded the range up to the
    // int limit; it stops past 2^20 values.
    ASCIIBlock b("list-huge-range-array", "1-2000000000\n");
    KRIntArray aiList;
    EXPECT_FALSE(b.block.ReadCommaSeparatedData(&aiList));
    EXPECT_TRUE(log.Contains("To many values found."));
    EXPECT_LE(aiList.GetNumItems(), 1 << 20);
}

TEST(KRFBlockLists, WritesNineValuesThenTenPerLine)
{
    const std::string path = TempPath("list-write");
    KRFParser parser(KRString(L""));
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    TestBlock block(&parser, 1);
    KRIntArray aiValues;
    // The values 1 to 25 fill a line of nine and a line of ten and leave six for the last. Full
    // lines end with their separator and the blank behind it; the last value has none.
    aiValues.AssignConsecutive(25, 1);
    ASSERT_TRUE(block.WriteCommaSeparatedData(aiValues));
    KRIntArray aiEmpty;
    // An empty list succeeds and writes nothing, not even a line break.
    ASSERT_TRUE(block.WriteCommaSeparatedData(aiEmpty));
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ("*KRF-1.00\n\n"
              "1, 2, 3, 4, 5, 6, 7, 8, 9, \n"
              "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, \n"
              "20, 21, 22, 23, 24, 25\n",
              ReadFile(path));
}

// ---------------------------------------------------------------------------
// Formatted scans against the C library

TEST(KRFBlockReaders, FormattedScansGiveTheCLibrarysResults)
{
    // Each token is followed by a second number, so a token that the C
    // library takes greedily ("1e" of "1e 7") or refuses ("0x") shows in
    // the second value too.
    const char* const apszTokens[] = {
        "1.5",   "-2e3",  "+.5",   "5.",     "1e",     "1e+",     "1.e",    "0e",     "1e5x",  "0x1p3",
        "0x1A",  "0x",    "-0x",   "0x.",    "0x.8",   "0x1p",    "0x1p+",  "0xp",    ".",     "+.",
        "-",     "inf",   "-INF",  "infi",   "infinity", "nan",   "nan(1)", "1..2",   "1,5",   "007",
        "-0",    "3.4028236e38", "1e-46", "1e400", "0.1e", "1.5d3", "+-1", "--1",   "x",     "123456789",
    };
    int iCase = 0;
    for (const char* pszToken : apszTokens)
    {
        SCOPED_TRACE(pszToken);
        const std::string line = std::string(pszToken) + " 7\n";

        float afExpected[2] = {0.0f, 0.0f};
        // sscanf leaves a number untouched when it cannot convert it. With both preset to 0 the
        // expectation matches what the buffer reader stores for missing values.
        std::sscanf(line.c_str(), "%f %f", &afExpected[0], &afExpected[1]);
        ASCIIBlock floats("scan-c-float-" + std::to_string(iCase), line, false);
        float afValues[2] = {-9.0f, -9.0f};
        ASSERT_TRUE(floats.block.ReadData(afValues, 2, 1, nullptr));
        for (int i = 0; i < 2; ++i)
        {
            // NaN is not equal to itself, so an ordinary comparison would fail even where both
            // sides agree.
            if (std::isnan(afExpected[i]))
            {
                EXPECT_TRUE(std::isnan(afValues[i]));
            }
            else
            {
                EXPECT_EQ(afExpected[i], afValues[i]) << i;
            }
        }

        // Integers the C library leaves undefined (out of range) are not
        // compared.
        int aiExpected[2] = {0, 0};
        std::sscanf(line.c_str(), "%d %d", &aiExpected[0], &aiExpected[1]);
        // The number in the file name is advanced only here, after both files of a token have used
        // it.
        ASCIIBlock ints("scan-c-int-" + std::to_string(iCase++), line, false);
        int aiValues[2] = {-9, -9};
        ASSERT_TRUE(ints.block.ReadData(aiValues, 2, 1, nullptr));
        EXPECT_EQ(aiExpected[0], aiValues[0]);
        EXPECT_EQ(aiExpected[1], aiValues[1]);
    }
}

TEST(KRFBlockReaders, ScansLeaveTheLineOfTheParserReadable)
{
    // Lines are scanned as 8-bit text; the engine string of the current
    // line still shows the last line read.
    ASCIIBlock a("scan-current-line", "1 2\n3 4\n*NODES 4\n");
    // Taken before anything is read and held as a reference, so it shows that the same string
    // object follows the reader from line to line.
    const KRString& sLine = a.pParser->GetCurrentLine();
    int aiValues[4] = {};
    ASSERT_TRUE(a.block.ReadData(aiValues, 2, 2, nullptr));
    EXPECT_EQ(L"3 4\n", Text(sLine));
    EXPECT_EQ(std::string("3 4\n"), a.pParser->GetCurrentLineText());
    // The length includes the line break: three characters and the newline.
    EXPECT_EQ(4, a.pParser->GetCurrentLineLength());
}

// ---------------------------------------------------------------------------
// Runs of binary items

TEST(KRFBlockReaders, BinaryRunsCountEveryWordAndKeepWholeItems)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "other byte order" : "this byte order");
        // Three whole items of id and vector and half of a fourth.
        Bytes section(bOther);
        // An item is an ID and three floats, 16 bytes. The numbers differ in each component, so
        // swapped or shifted words are noticed.
        for (int i = 0; i < 3; ++i)
            section.Int(10 + i).Float(1.0f * i).Float(2.0f * i).Float(-0.5f * i);
        section.Ints({13}).Float(7.0f);
        BinaryBlock b(bOther ? "binary-runs-other" : "binary-runs", section.str(), bOther);
        KRFLog log;
        KRVectorArray aVectors;
        aVectors.Alloc(4, -1, true);
        aVectors.SetAllItems(KRVector(9, 9, 9));
        KRIntArray aiIDs;
        aiIDs.Alloc(4, -1, true);
        aiIDs.SetAllItems(-1);
        // Finding and parsing the block have read bytes as well; the count starts anew so that
        // only the items are measured.
        b.pParser->ClearReadCount();
        // The vector reader does not refuse the count of four in advance, as the integer array
        // reader does. It delivers three items, logs an error and returns false.
        EXPECT_FALSE(b.block.ReadData(&aVectors, 4, &aiIDs));
        // The 8 bytes of the unfinished fourth item are not counted, which agrees with the
        // position checked at the end. The fourth vector and its ID keep their preset values.
        EXPECT_EQ(3 * 16, b.pParser->GetReadCount());
        EXPECT_EQ((std::vector<int>{10, 11, 12, -1}), Items(aiIDs));
        EXPECT_EQ(KRVector(2, 4, -1), aVectors[2]);
        EXPECT_EQ(KRVector(9, 9, 9), aVectors[3]);
        EXPECT_TRUE(log.Contains("Error reading one vector from file"));
        // The reader stands behind the last whole item.
        int iID = 0;
        ASSERT_TRUE(b.pParser->ReadOneInt(&iID));
        EXPECT_EQ(13, iID);
    }
}

TEST(KRFBlockReaders, WordIntegersOf8BitTextMatchTheWideScan)
{
    // Covers lone and doubled commas, tabs, carriage returns without a line feed, missing line
    // ends, empty text and numbers just inside and outside the range of an int.
    const char* const apszLines[] = {
        "1 2 3\n", "1,2,,3\r\n", " ,5 x7 8y\t-9", "99999999999 +4 -2147483648 2147483648", ",", "", "  \n",
        "a , b\r\n", "\t,\t,", "7\r", "1 \r\n",
    };
    for (const char* pszLine : apszLines)
    {
        SCOPED_TRACE(pszLine);
        std::vector<int> wide(8, 55);
        std::vector<int> narrow(8, 55);
        // At most six values are asked for, while the buffers hold eight. Comparing the whole
        // buffers also covers the places a scan leaves unwritten.
        const int iWide = TestBlock::ScanLineInts(KRString(pszLine), wide.data(), 6);
        EXPECT_EQ(iWide, TestBlock::ScanLineInts(pszLine, narrow.data(), 6));
        EXPECT_EQ(wide, narrow);
        // The first passes count the words of the 8-bit text.
        EXPECT_EQ(KRString(pszLine).GetNumWords(), TestBlock::CountLineWords(pszLine));
    }
}
