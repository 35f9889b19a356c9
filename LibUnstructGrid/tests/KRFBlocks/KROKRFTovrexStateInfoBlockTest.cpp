/*
 * Checks state information blocks, whose records describe states by id, step, name, reference
 * value and type, group flag and parent. Records are built with Info, written, parsed and compared
 * by ExpectInfo, or fed in as hand-made ASCII and binary blocks. ParseFile finds the number of
 * records and warns about lines it passes over; ReadBlock then creates the records and FreeBlock
 * drops them. In ASCII a %STATE_ID line opens a record and the option lines after it fill that
 * record, so their order matters.
 */
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::BlockOf;
using krftest::Bytes;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;
using krftest::WrittenAndParsed;

namespace {

KRFTovrexStateInfo Info(int iStateID, int iStep, const wchar_t* pszName, float fRef, int iRefType, bool bGroup,
                        int iParent)
{
    KRFTovrexStateInfo info;
    info.m_iStateID = iStateID;
    info.m_iStepNumber = iStep;
    info.m_sName = KRString(pszName);
    info.m_fRefValue = fRef;
    info.m_iRefType = iRefType;
    info.m_bGroup = bGroup;
    info.m_iParentID = iParent;
    return info;
}

// Floats are compared exactly, so reference values in the tables must survive the way through the
// file unchanged, as 0.5, 1250, -2 and FLT_MAX do. The context names the case and form in a
// failure message.
void ExpectInfo(const KRFTovrexStateInfo& expected, const KRFTovrexStateInfo& info, const std::string& context)
{
    EXPECT_EQ(expected.m_iStateID, info.m_iStateID) << context;
    EXPECT_EQ(expected.m_iStepNumber, info.m_iStepNumber) << context;
    EXPECT_EQ(std::wstring(~expected.m_sName), std::wstring(~info.m_sName)) << context;
    EXPECT_EQ(expected.m_fRefValue, info.m_fRefValue) << context;
    EXPECT_EQ(expected.m_iRefType, info.m_iRefType) << context;
    EXPECT_EQ(expected.m_bGroup, info.m_bGroup) << context;
    EXPECT_EQ(expected.m_iParentID, info.m_iParentID) << context;
}

} // namespace

TEST(KRFTovrexStateInfoBlock, WrittenStatesReadBackInEveryForm)
{
    // Written and expected records are kept apart because the block completes what is missing: a
    // record with id -1 and step 4 comes back with id 4 and the name "State 4".
    struct Case
    {
        const char* pszName;
        std::vector<KRFTovrexStateInfo> written;
        std::vector<KRFTovrexStateInfo> read;
    };
    // FLT_MAX means that there is no reference value and -1 that there is no parent. The first
    // case covers the reference types 0 to 3, a group, and two states that name it as their
    // parent, one of them placed before the group itself.
    const Case aCases[] = {
        {"states",
         {Info(10, 1, L"first", 0.5f, 0, false, -1), Info(11, 2, L"second", 1250.0f, 1, false, 20),
          Info(20, 3, L"group", FLT_MAX, 3, true, -1), Info(21, 4, L"load", -2.0f, 2, false, 20)},
         {Info(10, 1, L"first", 0.5f, 0, false, -1), Info(11, 2, L"second", 1250.0f, 1, false, 20),
          Info(20, 3, L"group", FLT_MAX, 3, true, -1), Info(21, 4, L"load", -2.0f, 2, false, 20)}},
        // No id: the step number; no name: "State <id>".
        {"completed", {Info(-1, 4, L"", FLT_MAX, 0, false, -1)}, {Info(4, 4, L"State 4", FLT_MAX, 0, false, -1)}},
    };
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : aCases)
        {
            const std::string context = std::string(c.pszName) + " " + form.pszName;
            auto pParser = WrittenAndParsed(std::string("stateinfo-") + c.pszName, form, [&](KRFParser& writer) {
                KRFTovrexStateInfoBlock block(&writer, 1);
                // Each record is copied to the heap since the block takes the pointer over and the
                // test does not delete it. The table entry stays untouched for the next form.
                for (const KRFTovrexStateInfo& info : c.written)
                    block.AddStateInfo(new KRFTovrexStateInfo(info));
                EXPECT_TRUE(block.WriteBlock()) << context;
            });
            KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
            ASSERT_TRUE(pBlock) << context;
            // GetSize already knows the count from the first pass, whereas GetNumStateInfos counts
            // loaded records and stays 0 until ReadBlock, and again after FreeBlock.
            EXPECT_EQ(static_cast<int>(c.read.size()), pBlock->GetSize()) << context << ": first pass";
            EXPECT_EQ(0, pBlock->GetNumStateInfos()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            ASSERT_EQ(static_cast<int>(c.read.size()), pBlock->GetNumStateInfos()) << context;
            for (size_t i = 0; i < c.read.size(); ++i)
                ExpectInfo(c.read[i], *pBlock->GetStateInfo(static_cast<int>(i)), context);
            pBlock->FreeBlock();
            EXPECT_EQ(0, pBlock->GetNumStateInfos()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context << " again";
            EXPECT_EQ(static_cast<int>(c.read.size()), pBlock->GetNumStateInfos()) << context;
        }
    }
}

TEST(KRFTovrexStateInfoBlock, ReadsAsciiFixtures)
{
    // Id 7 occurs twice on purpose, and the last record has two %STEP lines, of which the later
    // one counts. The unknown line inside the second record does not disturb it.
    auto pParser = ParsedText("stateinfo-ascii",
                              "*TOVREXSTATEINFO 1\n%STATE_ID\n%STEP 3\n%REF_VALUE 0.25\n%STATE_ID 7\n%STEP 1\n"
                              "%STATE_NAME \"b\"\n%UNKNOWN line\n%STATE_ID 7\n%STEP 2\n%STEP 0\n");
    KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    ASSERT_EQ(3, pBlock->GetNumStateInfos());
    // "%STATE_ID" without a value is 0.
    ExpectInfo(Info(0, 3, L"State 0", 0.25f, 0, false, -1), *pBlock->GetStateInfo(0), "first");
    // With a repeated id the first record is the one found, here at position 1.
    EXPECT_EQ(1, pBlock->GetStateIndex(7));
    EXPECT_EQ(pBlock->GetStateInfo(1), pBlock->GetStateInfoByID(7));
    EXPECT_EQ(pBlock->GetStateInfo(0), pBlock->GetStateInfoByStepNumber(3));
    // Step 2 was replaced by the %STEP 0 line after it, so no record carries it any more and the
    // search gives null.
    EXPECT_EQ(nullptr, pBlock->GetStateInfoByStepNumber(2));
    // The last record in file order, not the largest.
    EXPECT_EQ(0, pBlock->GetLastStepNumber());
}

TEST(KRFTovrexStateInfoBlock, OptionBeforeStateIdFailsTheRead)
{
    // Option lines have no record to fill until %STATE_ID has opened one. The first pass lets this
    // through, so the parser still has the block and the failure comes from ReadBlock.
    for (const char* pszOption : {"%STEP 1", "%STATE_NAME \"a\"", "%REF_VALUE 1", "%REF_TIME", "%REF_FREQUENCY",
                                  "%REF_LOADCASE", "%REF_OTHER", "%GROUP", "%PARENT 2"})
    {
        const std::string option(pszOption);
        auto pParser = ParsedText("stateinfo-no-id", "*TOVREXSTATEINFO 1\n" + option + "\n%STATE_ID 1\n");
        KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
        ASSERT_TRUE(pBlock) << option;
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock()) << option;
        // The message names the bare keyword: "%PARENT 2" is cut at the blank to "%PARENT". For an
        // option without a value find returns npos, and substr then keeps the whole text.
        EXPECT_TRUE(log.Contains("STATE_ID not defined before " + option.substr(0, option.find(' ')) +
                                 "\nBlock Type: *TOVREXSTATEINFO. ID: 1"))
            << option;
        EXPECT_FALSE(pBlock->IsRead()) << option;
    }
}

TEST(KRFTovrexStateInfoBlock, EmptyBlockReadsButDoesNotWrite)
{
    auto pParser = ParsedText("stateinfo-empty", "*TOVREXSTATEINFO 1\n*TOVREXSTATEINFO 2\n%STATE_ID 3\n");
    KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
    ASSERT_TRUE(pBlock);
    // A block without records is a valid, empty block when read, and its last step number is -1.
    // Writing it is an error, so such a block cannot make a round trip.
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(0, pBlock->GetNumStateInfos());
    EXPECT_EQ(-1, pBlock->GetLastStepNumber());
    KRFLog log;
    krftest::WrittenBlock("stateinfo-empty-written", *pBlock, false, false, false);
    EXPECT_TRUE(log.Contains("No state info in block"));
}

TEST(KRFTovrexStateInfoBlock, WritesOnlyWhatIsSet)
{
    KRFTovrexStateInfoBlock block(nullptr, 1);
    // State 5 leaves out what has no value: step 0, the empty name, FLT_MAX and parent -1 give no
    // lines. The reference type 0 is still written, as %REF_TIME.
    block.AddStateInfo(new KRFTovrexStateInfo(Info(5, 0, L"", FLT_MAX, 0, false, -1)));
    // Type 7 has no keyword and so leaves no %REF_ line for it, while parent 0 is a real parent
    // and is written. The value shrinks to six significant digits, 1.23457, so ASCII does not
    // preserve each float exactly.
    block.AddStateInfo(new KRFTovrexStateInfo(Info(6, 2, L"n", 1.23456789f, 7, true, 0)));
    const std::string text = krftest::WrittenBlock("stateinfo-lines", block, false, false, true);
    EXPECT_NE(text.find("*TOVREXSTATEINFO 1\n%STATE_ID 5\n%REF_TIME\n%STATE_ID 6\n%STEP 2\n%STATE_NAME \"n\"\n"
                        "%REF_VALUE 1.23457\n%GROUP\n%PARENT 0\n"),
              std::string::npos)
        << text;
}

namespace {

// A binary state information block of records of the given own size: the
// twelve words of the full record cut or padded to that size.
std::string BinaryStates(int iRecordSize, int iNumRecords, int iCount)
{
    Bytes data;
    for (int i = 0; i < iNumRecords; ++i)
    {
        Bytes record;
        // Four words, 80 bytes of name and the reference value make 16 + 80 + 4 = 100 bytes. The
        // type, the group flag and the parent add 4 bytes each, up to 112.
        record.Ints({iRecordSize, 0, 100 + i, i + 1}).Text80("s").Float(0.5f * i).Ints({1, 1, 7});
        std::string bytes = record.str();
        // The padding is not zero, so a reader that takes it for a field or for the start of the
        // next record gets an obviously wrong value.
        bytes.resize(static_cast<size_t>(iRecordSize), '\x11');
        data.Raw(bytes);
    }
    Bytes block;
    // iCount is written as given and need not match iNumRecords, which lets the caller state a
    // count that the data does not bear out.
    block.Ints({1031, 1, 12, static_cast<int>(data.str().size()), iCount});
    return block.Raw(data.str()).Int(-999).str();
}

} // namespace

TEST(KRFTovrexStateInfoBlock, ShortRecordsKeepLaterRecordsInPlace)
{
    // Pins a mended fault: records of own size 100 to 111 were read as 112
    // bytes, so every later record came from the wrong bytes.
    for (int iSize : {100, 104, 108, 112, 120})
    {
        auto pParser = ParsedBinary("stateinfo-short-" + std::to_string(iSize), BinaryStates(iSize, 3, 3));
        KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
        ASSERT_TRUE(pBlock) << iSize;
        ASSERT_TRUE(pBlock->ReadBlock()) << iSize;
        ASSERT_EQ(3, pBlock->GetNumStateInfos()) << iSize;
        for (int i = 0; i < 3; ++i)
        {
            // Records differ in id, step and reference value, so the second and third prove that
            // the reader advanced by the stated record size.
            const KRFTovrexStateInfo& info = *pBlock->GetStateInfo(i);
            EXPECT_EQ(100 + i, info.m_iStateID) << iSize;
            EXPECT_EQ(i + 1, info.m_iStepNumber) << iSize;
            EXPECT_EQ(0.5f * i, info.m_fRefValue) << iSize;
            // A field counts as present when the record reaches past its start: the type starts at
            // byte 100, the group flag at 104 and the parent at 108. A record of 104 bytes thus
            // has a type of 1 but keeps the defaults false and -1 for the other two.
            EXPECT_EQ(iSize > 100 ? 1 : 0, info.m_iRefType) << iSize;
            EXPECT_EQ(iSize > 104, info.m_bGroup) << iSize;
            EXPECT_EQ(iSize > 108 ? 7 : -1, info.m_iParentID) << iSize;
        }
    }
}

TEST(KRFTovrexStateInfoBlock, RefusesForgedBinaryCountsAndSizes)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        bool bParses;
        const char* pszMessage;
    };
    // The count is judged in the first pass: a million records cannot fit into 112 bytes. The size
    // of a record is first met in ReadBlock. "record-99" stores three records but states two, so
    // its 297 bytes are enough for the count and the record size is what gets refused. 1025 shows
    // that there is an upper limit as well.
    const Case aCases[] = {
        {"count-beyond-section", BinaryStates(112, 1, 1000000), false, "Block data too short for its item count"},
        {"negative-count", BinaryStates(112, 1, -1), false, "Illegal number of state infos found."},
        {"record-99", BinaryStates(99, 3, 2), true, "Illegal header size found."},
        {"record-1025", BinaryStates(1025, 1, 1), true, "Illegal header size found."},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = false;
        auto pParser = ParsedBinary(std::string("stateinfo-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_EQ(c.bParses, bParsed) << c.pszName;
        if (bParsed)
        {
            KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
            // No record may remain after a failed read, not even one created before the error was
            // met.
            EXPECT_EQ(0, pBlock->GetNumStateInfos()) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

TEST(KRFTovrexStateInfoBlock, LongNamesAreCutTo79Characters)
{
    // 90 characters go in and 79 come back, one less than the 80 bytes that the name takes in a
    // binary record. The form is picked by its position in AllForms(), so reordering that list
    // would change what is tested here.
    const std::wstring name(90, L'n');
    auto pParser = WrittenAndParsed("stateinfo-long-name", AllForms()[1], [&](KRFParser& writer) {
        KRFTovrexStateInfoBlock block(&writer, 1);
        block.AddStateInfo(new KRFTovrexStateInfo(Info(1, 1, name.c_str(), FLT_MAX, 0, false, -1)));
        EXPECT_TRUE(block.WriteBlock());
    });
    KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(name.substr(0, 79), std::wstring(~pBlock->GetStateInfo(0)->m_sName));
}

TEST(KRFTovrexStateInfoBlock, ReferenceValuesAloneOfTheDecimalComma)
{
    // The locale has to be in force for both the write and the read, so the object is created
    // first and lives to the end of the test.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    auto pParser = WrittenAndParsed("stateinfo-comma", AllForms()[0], [](KRFParser& writer) {
        KRFTovrexStateInfoBlock block(&writer, 1);
        // 0.125 is exact as a float and has digits after the point. Text conversion that follows
        // the locale would write a comma, or stop reading at the point and return 0.
        block.AddStateInfo(new KRFTovrexStateInfo(Info(1, 1, L"a", 0.125f, 0, false, -1)));
        EXPECT_TRUE(block.WriteBlock());
    });
    KRFTovrexStateInfoBlock* pBlock = BlockOf<KRFTovrexStateInfoBlock>(*pParser, KRF_TOVREXSTATEINFO, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(0.125f, pBlock->GetStateInfo(0)->m_fRefValue);
}

// A file that loads as less than its author wrote says why: each line the
// block does not know, and a block without a record, is a warning that
// names its line (the file's header is line 1).
TEST(KRFTovrexStateInfoBlock, TellsWhatItPassesOverWithTheLine)
{
    struct Case
    {
        const char* pszBlocks;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"*TOVREXSTATEINFO 1\n%STATE_ID 1\n%STEP 1\n%REF_TIME\n", {}},
        {"*TOVREXSTATEINFO 1\n%STATE_ID 1\n1 2 \"first\" 0\n%BOGUS 3\n%STEP 1\n",
         {"line 4: \"1 2 \"first\" 0\" in *TOVREXSTATEINFO 1 is passed over",
          "line 5: \"%BOGUS 3\" in *TOVREXSTATEINFO 1 is passed over"}},
        {"*TOVREXSTATEINFO 1\n1 1 \"first\" 0\n",
         {"line 3: \"1 1 \"first\" 0\" in *TOVREXSTATEINFO 1 is passed over",
          "line 2: *TOVREXSTATEINFO 1 without %STATE_ID is passed over"}},
        // Comment lines are no lines the block passes over, but count.
        {"# states\n*TOVREXSTATEINFO 4\n; none\n*TOVREXSTATEINFO 5\n%STATE_ID 1\n",
         {"line 3: *TOVREXSTATEINFO 4 without %STATE_ID is passed over"}},
    };
    for (const Case& c : cases)
    {
        KRFLog log;
        // Parsing alone has to produce the warnings. ReadBlock is not called, so a user learns of
        // passed-over lines even if the block is never loaded.
        auto pParser = ParsedText("stateinfo-passed-over", c.pszBlocks);
        std::vector<std::string> warnings;
        for (const std::string& message : log.Messages())
        {
            if (log.LevelOf(message) == zvl::Logger::LL_WARNING)
                warnings.push_back(message);
        }
        // Comparing the whole list also fixes the order and rules out extra warnings, which
        // matters for the first case, where none may appear.
        EXPECT_EQ(c.warnings, warnings) << c.pszBlocks;
    }
}
