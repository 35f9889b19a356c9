#include "KRF/KROKRFTovrexGeometryBlock.h"

#include "KRFBlockTestSupport.h"
#include "KRFHostileFiles.h"

#include "../Foundation/EngineTestSupport.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFPartBlockInfo.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::TempPath;
using krftest::WrittenFile;

namespace {

std::vector<int> TovrexValues(const KRIntArray& array)
{
    return std::vector<int>(array.GetDataPtr(), array.GetDataPtr() + array.GetNumItems());
}

KRIntArray TovrexIntArray(const std::vector<int>& values)
{
    KRIntArray array;
    for (int v : values)
        array.AddGrow(v);
    return array;
}

struct Step
{
    int iNumber;
    std::vector<int> faceSets;
    std::vector<int> elements;
    int iGeometryID = -1;
    int iStateID = -1;
    const wchar_t* pszName = L"";
    float fTime = FLT_MAX;
};

KRFTovrexGeometryStep* NewStep(const Step& s)
{
    KRFTovrexGeometryStep* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = s.iNumber;
    pStep->iStateID = s.iStateID < 0 ? s.iNumber : s.iStateID;
    pStep->iGeometryID = s.iGeometryID;
    pStep->sName = KRString(s.pszName);
    pStep->fTime = s.fTime;
    pStep->aiFaceSetIDs = TovrexIntArray(s.faceSets);
    pStep->aiElementBlockIDs = TovrexIntArray(s.elements);
    return pStep;
}

// A file with one geometry block #1 of the steps, written by the block.
std::string GeometryFile(const std::string& name, bool bBinary, bool bCompressed, const std::vector<Step>& steps,
                         const wchar_t* pszName = L"Model")
{
    return WrittenFile(name, bBinary, bCompressed, [&](KRFParser& writer) {
        KRFTovrexGeometryBlock block(&writer, 1);
        block.SetName(KRString(pszName));
        for (const Step& s : steps)
            EXPECT_TRUE(block.AddStep(NewStep(s)));
        EXPECT_TRUE(block.WriteBlock()) << name;
    });
}

KRFTovrexGeometryBlock* ParsedGeometry(KRFParser& parser)
{
    EXPECT_TRUE(parser.ParseFile(nullptr));
    return BlockOf<KRFTovrexGeometryBlock>(parser, KRF_TOVREXGEOMETRY, 1);
}

// A read geometry block of an ASCII text (the lines after its keyword line).
struct ASCIIGeometry
{
    explicit ASCIIGeometry(const std::string& text, const std::string& before = "")
        : pParser(NewParser("geometry-ascii", "*KRF-1.00\n" + before + "*TOVREXGEOMETRY 1\n" + text))
    {
        pBlock = ParsedGeometry(*pParser);
        EXPECT_TRUE(pBlock && pBlock->ReadBlock());
    }
    std::unique_ptr<KRFParser> pParser;
    KRFTovrexGeometryBlock* pBlock = nullptr;
};

void ExpectSteps(const KRFTovrexGeometryBlock& block, const std::vector<Step>& expected, const std::string& context)
{
    ASSERT_EQ(static_cast<int>(expected.size()), block.GetNumSteps()) << context;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const KRFTovrexGeometryStep& step = *block.GetStep(static_cast<int>(i));
        const Step& e = expected[i];
        EXPECT_EQ(e.iNumber, step.iStepNumber) << context << " step " << i;
        EXPECT_EQ(e.iStateID < 0 ? e.iNumber : e.iStateID, step.iStateID) << context << " step " << i;
        EXPECT_EQ(e.iGeometryID, step.iGeometryID) << context << " step " << i;
        EXPECT_EQ(std::wstring(e.pszName), std::wstring(~step.sName)) << context << " step " << i;
        EXPECT_EQ(e.fTime, step.fTime) << context << " step " << i;
        EXPECT_EQ(e.faceSets, TovrexValues(step.aiFaceSetIDs)) << context << " step " << i;
        EXPECT_EQ(e.elements, TovrexValues(step.aiElementBlockIDs)) << context << " step " << i;
    }
}

// An element block stand-in: a block of type "*ELEMENTS" with the part
// information the geometry block asks for.
class PartElementBlock : public KRFBlock, public KRFPartBlockInfo
{
public:
    PartElementBlock(KRFParser* pParser, int iBlockID, int iNodeBlockID, const wchar_t* pszName, int iPartID)
        : KRFBlock(pParser, iBlockID), m_iNodeBlockID(iNodeBlockID), m_sName(pszName), m_iPartID(iPartID)
    {
        m_blockType = KRF_ELEMENTS;
    }
    bool ParseBlock() override { return true; }
    bool ReadBlock() override { return m_bRead = true; }
    bool WriteBlock() override { return false; }
    int GetSize() override { return 0; }
    void FreeBlock() override { m_bRead = false; }

    int GetNodeBlockID() const override { return m_iNodeBlockID; }
    KRString GetName() const override { return m_sName; }
    int GetPartID() const override { return m_iPartID; }
    const KRRGBColor* GetColor() const override { return &m_color; }

private:
    int m_iNodeBlockID;
    KRString m_sName;
    int m_iPartID;
    KRRGBColor m_color{0.25f, 0.5f, 0.75f};
};

} // namespace

// ---------------------------------------------------------------------------
// Round trips

TEST(KRFTovrexGeometryBlock, ReadsWhatItWrites)
{
    std::vector<int> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(100 + 2 * i);
    const std::vector<Step> small = {
        {1, {2, 3}, {7}, 10, -1, L"first", 0.5f},
        {5, {4}, {}, 12, -1, L"", FLT_MAX},
        {9, {}, {8, 9}, -1, -1, L"last", 2.0f},
    };
    const std::vector<Step> large = {{1, many, {1}, -1, -1, L"", 0.0f}, {2, {5}, many, -1, -1, L"", 1.0f}};
    struct Case
    {
        const char* pszName;
        const std::vector<Step>* pSteps;
        // Step ids without a stored id are numbered 1, 2, ... when several.
        std::vector<int> geometryIDs;
    };
    const Case cases[] = {{"small", &small, {10, 12, -1}}, {"large", &large, {1, 2}}};
    for (const Case& c : cases)
    {
        for (int iForm = 0; iForm < 3; ++iForm)
        {
            const bool bBinary = iForm > 0;
            const bool bCompressed = iForm == 2;
            const std::string context = std::string(c.pszName) + (bBinary ? " binary" : " ascii") +
                                        (bCompressed ? " compressed" : "");
            auto pParser = NewParser("geometry-round-trip",
                                     GeometryFile("geometry-round-trip.krf", bBinary, bCompressed, *c.pSteps));
            KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
            ASSERT_TRUE(pBlock) << context;
            EXPECT_EQ(L"Model", std::wstring(~pBlock->GetName())) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            std::vector<Step> expected = *c.pSteps;
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i].iGeometryID = c.geometryIDs[i];
            ExpectSteps(*pBlock, expected, context);
        }
    }
}

TEST(KRFTovrexGeometryBlock, WritesTheASCIIForm)
{
    const std::string file = GeometryFile("geometry-write.krf", false, false,
                                          {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {12}, 4, -1, L"one", 0.123456789f},
                                           {7, {}, {}, -1, -1, L"", FLT_MAX},
                                           {8, {3}, {}, -1, -1, L"", 2.5f}});
    EXPECT_EQ("*KRF-1.00\n\n*TOVREXGEOMETRY 1\n%NAME \"Model\"\n"
              "%STEP 1\n%STEPNAME \"one\"\n%STEPTIME 0.123457\n%GEOMETRY_ID 4\n%INDEXEDFACESET\n"
              "1, 2, 3, 4, 5, 6, 7, 8, 9, \n10\n%ELEMENTS\n12\n"
              "%STEP 7\n"
              "%STEP 8\n%STEPTIME 2.5\n%INDEXEDFACESET\n3\n\n",
              file);
}

TEST(KRFTovrexGeometryBlock, WritesTheBinaryLayout)
{
    const std::string file =
        GeometryFile("geometry-write.krf", true, false, {{3, {5}, {6, 7}, 9, 4, L"s", 1.5f}}, L"G");
    const std::string expected = Bytes()
                                     .Header(1)
                                     .Ints({1008, 1, 100, 124})
                                     .Text80("G")
                                     .Ints({1, 1, 1})
                                     .Int(3)
                                     .Text80("s")
                                     .Float(1.5f)
                                     .Ints({2, 1, 0, -1, 4, 9, 6, 7, 5})
                                     .Int(-999)
                                     .str();
    EXPECT_EQ(expected, file);
}

// ---------------------------------------------------------------------------
// ASCII text

namespace {

struct TextStepsCase
{
    const char* pszName;
    std::string text;
    std::vector<Step> steps;
};

// Reads each case's block text after the blocks of before and checks its
// steps; several steps without "%GEOMETRY_ID" are numbered 1, 2, ...
void ExpectTextSteps(const std::vector<TextStepsCase>& cases, const std::string& before = "")
{
    for (const TextStepsCase& c : cases)
    {
        ASCIIGeometry geometry(c.text, before);
        ASSERT_TRUE(geometry.pBlock) << c.pszName;
        std::vector<Step> expected = c.steps;
        int iWithout = 0;
        for (const Step& s : expected)
            iWithout += s.iGeometryID < 0 ? 1 : 0;
        if (iWithout > 1)
        {
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i].iGeometryID = static_cast<int>(i) + 1;
        }
        ExpectSteps(*geometry.pBlock, expected, c.pszName);
    }
}

} // namespace

TEST(KRFTovrexGeometryBlock, ReadsASCIISteps)
{
    ExpectTextSteps({
        // Without "%STEP": one step numbered 1, and ids are face sets.
        {"no-step-line", "3, 4\n5\n", {{1, {3, 4, 5}, {}}}},
        // "%STEP" does not reset the kind of the ids.
        {"kind-kept", "%ELEMENTS\n4\n%STEP 2\n6\n", {{1, {}, {4}}, {2, {}, {6}}}},
        // Steps before the first id line are one, renumbered.
        {"renumbered", "%STEP 1\n%STEP 2\n8\n", {{2, {8}, {}}}},
        {"names-and-times",
         "%STEP 1\n%STEPNAME \"a\"\n%STEPTIME 0.25\n%GEOMETRY_ID 3\n%INDEXEDFACESET\n1\n%STEP 2\n%STEPNAME \"b\"\n"
         "%STEPTIME x\n%ELEMENTS\n2\n",
         {{1, {1}, {}, 3, -1, L"a", 0.25f}, {2, {}, {2}, -1, -1, L"b", 0.0f}}},
        // Pins a mended fault: the second pass took the next step of the list
        // for every "%STEP" line, so steps written out of order got each
        // other's parts.
        {"out-of-order", "%STEP 5\n%STEPNAME \"five\"\n50\n%STEP 2\n%STEPNAME \"two\"\n20\n%STEP 9\n90\n",
         {{2, {20}, {}, -1, -1, L"two"}, {5, {50}, {}, -1, -1, L"five"}, {9, {90}, {}}}},
        // A first step without ids merges with the next one.
        {"empty-first-step", "%STEP 7\n%STEP 8\n%INDEXEDFACESET\n3\n", {{8, {3}, {}}}},
        {"no-lines", "", {{1, {}, {}}}},
    });
}

namespace {

// Face sets 2 and 3 and element blocks 5 and 9 over one node.
const char* const s_pszListedBlocks = "*NODES 1\n0 0 0\n*INDEXEDFACESET 2\n%NODES #1\n1 -1\n"
                                      "*INDEXEDFACESET 3\n%NODES #1\n1 -1\n*ELEMENTS 5\n%NODES #1\n%POINTS\n1\n"
                                      "*ELEMENTS 9\n%NODES #1\n%POINTS\n1\n";

} // namespace

// A range stands for first, first + 1, ..., last, the blocks the file
// lacks too: each names a part, and a block that is missing is refused
// where the list is loaded, as a single id is (a range once named only the
// blocks the file holds, so "2-5" without blocks 4 and 5 loaded as two
// parts). A reversed range stands for no id.
TEST(KRFTovrexGeometryBlock, RangesStandForEveryIdInThem)
{
    ExpectTextSteps(
        {
            {"face-sets", "1-3, 7\n", {{1, {1, 2, 3, 7}, {}}}},
            {"elements", "%ELEMENTS\n2-5\n", {{1, {}, {2, 3, 4, 5}}}},
            {"kind-of-list", "%INDEXEDFACESET\n4-6\n%ELEMENTS\n1-3\n", {{1, {4, 5, 6}, {1, 2, 3}}}},
            {"ends-and-reversed", "%ELEMENTS\n5-5, 6-8, 9-9, 9-5\n", {{1, {}, {5, 6, 7, 8, 9}}}},
            {"per-step", "%STEP 1\n%ELEMENTS\n-2\n%STEP 2\n8-9\n%STEP 3\n%INDEXEDFACESET\n3-4\n",
             {{1, {}, {0, 1, 2}}, {2, {}, {8, 9}}, {3, {3, 4}, {}}}},
        },
        s_pszListedBlocks);
}

namespace {

// A compressed file of one geometry step that lists element block 2
// iNumIDs times, in a section whose stream is padded to iStoredBytes stored
// bytes (its size word aside).
std::string RepeatedIDsFile(int iNumIDs, long long iStoredBytes)
{
    krfhostile::Words step;
    step.Int(1).Text80("step").Float(0.0f).Ints({iNumIDs, 0, 0, -1, 1, 1});
    for (int i = 0; i < iNumIDs; ++i)
        step.Int(2);
    std::string section = krfhostile::CompressedSection(step.str());
    if (static_cast<long long>(section.size()) - 4 < iStoredBytes)
        section.resize(static_cast<size_t>(iStoredBytes + 4), '\0');
    krfhostile::Words file;
    file.CompressedFileHeader().Ints({1008, 1, 100, static_cast<int32_t>(section.size())}).Text80("geometry");
    return file.Ints({1, 1, 1}).Bytes(section).Int(-999).str();
}

} // namespace

// Pins a mended fault: a compressed step's list was held only to what its
// stream unpacks to, so 1.9 KB of one id repeated made 10 million parts at
// open (40 million from 6 KB). Ids beyond the blocks of the listed kind the
// file holds (here none) take a sixteenth of a stored byte each: the bound
// exactly and one id past it.
TEST(KRFTovrexGeometryBlock, ACompressedListNamesNoMoreIdsThanItsStoredBytesHold)
{
    for (const int iNumIDs : {16 * 4096, 16 * 4096 + 1})
    {
        SCOPED_TRACE(iNumIDs);
        auto pParser = NewParser("geometry-repeated-ids", RepeatedIDsFile(iNumIDs, 4096));
        KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
        ASSERT_TRUE(pBlock);
        KRFLog log;
        const bool bRead = iNumIDs <= 16 * 4096;
        EXPECT_EQ(bRead, pBlock->ReadBlock());
        EXPECT_EQ(!bRead, log.Contains("Block data too short for its item count"));
        if (bRead)
        {
            EXPECT_EQ(iNumIDs, pBlock->GetNumElmentBlocks(0));
        }
    }
}

// A list written again keeps what its ranges stand for, the ids of blocks
// the file lacks too, in either form (mended: the binary twin of "2-5"
// without blocks 4 and 5 lost both references for good).
TEST(KRFTovrexGeometryBlock, WritesEveryIdOfARangeAgain)
{
    auto pParser = NewParser("geometry-range-written",
                             std::string("*KRF-1.00\n") + s_pszListedBlocks + "*TOVREXGEOMETRY 1\n%ELEMENTS\n2-5, 9\n");
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    for (int iForm = 0; iForm < 3; ++iForm)
    {
        SCOPED_TRACE(iForm);
        const std::string written =
            krftest::WrittenBlock("geometry-range-twin.krf", *pBlock, iForm > 0, iForm == 2, true);
        auto pTwin = NewParser("geometry-range-twin-read.krf", written);
        KRFTovrexGeometryBlock* pTwinBlock = ParsedGeometry(*pTwin);
        ASSERT_TRUE(pTwinBlock && pTwinBlock->ReadBlock());
        ExpectSteps(*pTwinBlock, {{1, {}, {2, 3, 4, 5, 9}}}, "twin");
    }
}

// Pins a mended fault: a range stood for every id in it without a bound, so
// 20 steps of "2 -1000000" (722 bytes) made a million parts each. Ranges
// that stand for more ids than the file has bytes are refused before any id
// of them is made, whether the blocks they name are there or not.
TEST(KRFTovrexGeometryBlock, RefusesRangesOfMoreIdsThanTheFileHasBytes)
{
    for (const char* pszList : {"%ELEMENTS\n2 -1000000\n", "%STEP 1\n%ELEMENTS\n-98765.4\n", "1-2000000000\n"})
    {
        SCOPED_TRACE(pszList);
        auto pParser = NewParser("geometry-wide-range",
                                 std::string("*KRF-1.00\n") + s_pszListedBlocks + "*TOVREXGEOMETRY 1\n" + pszList);
        KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
        ASSERT_TRUE(pBlock);
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock());
        EXPECT_TRUE(log.Contains("The block's id ranges name more blocks than the file could list"));
        EXPECT_FALSE(pBlock->IsRead());
    }
}

namespace {

// A text file of 40 face sets whose geometry lists them with ranges, iWords
// ranges "1-40" (40 ids each) in one list, padded by a comment line to
// iFileSize bytes.
std::string FileOfRanges(int iWords, size_t uiFileSize)
{
    std::string blocks = "*NODES 1\n0 0 0\n";
    for (int i = 1; i <= 40; ++i)
        blocks += "*INDEXEDFACESET " + std::to_string(i) + "\n%NODES #1\n1 -1\n";
    std::string list;
    for (int i = 0; i < iWords; ++i)
        list += "1-40,";
    const std::string head = "*KRF-1.00\n";
    const std::string body = blocks + "*TOVREXGEOMETRY 1\n" + list + "\n";
    const size_t uiPad = uiFileSize - head.size() - body.size() - 2;
    return head + "#" + std::string(uiPad, 'x') + "\n" + body;
}

} // namespace

// What the ranges of a file stand for is bounded by the file's bytes, which
// could list as many ids one by one: a list of many ranges over the blocks
// the file holds must not make ids by the million from a few kilobytes. The
// bound stands at the file's size exactly; what a block took is given back
// when it drops its lists, so it reads again.
TEST(KRFTovrexGeometryBlock, RangesStandForNoMoreIdsThanTheFileHasBytes)
{
    const int iWords = 50;
    const size_t uiIDs = 40u * iWords;
    auto pExact = NewParser("geometry-ranges-exact", FileOfRanges(iWords, uiIDs));
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pExact);
    ASSERT_TRUE(pBlock);
    for (int iRead = 0; iRead < 3; ++iRead)
    {
        ASSERT_TRUE(pBlock->ReadBlock()) << iRead;
        EXPECT_EQ(static_cast<int>(uiIDs), pBlock->GetNumIndexedFaceSets(0)) << iRead;
        pBlock->FreeBlock();
    }

    auto pShort = NewParser("geometry-ranges-one-short", FileOfRanges(iWords, uiIDs - 1));
    pBlock = ParsedGeometry(*pShort);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("The block's id ranges name more blocks than the file could list"));
}

TEST(KRFTovrexGeometryBlock, ReadsNameAndDescription)
{
    ASCIIGeometry named("%NAME \"Car\"\n%DESCRIPTION \"Body\"\n1\n");
    EXPECT_EQ(L"Car", std::wstring(~named.pBlock->GetName()));
    ASCIIGeometry described("%DESCRIPTION \"Body\"\n1\n");
    EXPECT_EQ(L"Body", std::wstring(~described.pBlock->GetName()));
    EXPECT_EQ(0, described.pBlock->GetDescriptionBlockID());
    // A quoted text holding "#" names a description block instead.
    ASCIIGeometry referenced("%DESCRIPTION \"see #12\"\n1\n", "*DESCRIPTION 12\n%BEGIN\nx\n%END\n");
    EXPECT_EQ(12, referenced.pBlock->GetDescriptionBlockID());
    EXPECT_TRUE(referenced.pBlock->GetName().IsEmpty());
}

TEST(KRFTovrexGeometryBlock, FirstPassRefusesBadASCIIBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"step-twice", "1\n%STEP 4\n2\n%STEP 4\n3\n", "Step 4 in geometry block (ID 1) already defined"},
        {"step-of-the-first", "%STEP 3\n1\n%STEP 3\n2\n", "Step 3 in geometry block (ID 1) already defined"},
        {"illegal-directive", "%PARTS\n1\n", "Illegal directive found.\nBlock Type: *TOVREXGEOMETRY. ID: 1"},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("geometry-bad", "*KRF-1.00\n*TOVREXGEOMETRY 1\n" + c.text);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

TEST(KRFTovrexGeometryBlock, EqualGeometryIDsAreReassigned)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        std::vector<int> storedIDs;
        std::vector<int> geometryIDs;
        bool bWarning;
    };
    const Case cases[] = {
        {"two-without", "%STEP 1\n1\n%STEP 2\n2\n", {1, 2}, {1, 2}, false},
        {"two-equal", "%STEP 1\n%GEOMETRY_ID 5\n1\n%STEP 2\n%GEOMETRY_ID 5\n2\n", {1, 2}, {1, 2}, true},
        {"distinct", "%STEP 1\n%GEOMETRY_ID 5\n1\n%STEP 2\n%GEOMETRY_ID 6\n2\n", {5, 6}, {5, 6}, false},
        // A single step without an id keeps -1; its geometry id is its number.
        {"single", "%STEP 7\n1\n", {-1}, {7}, false},
    };
    for (const Case& c : cases)
    {
        KRFLog log;
        ASCIIGeometry geometry(c.text);
        ASSERT_TRUE(geometry.pBlock) << c.pszName;
        std::vector<int> stored;
        for (int i = 0; i < geometry.pBlock->GetNumSteps(); ++i)
            stored.push_back(geometry.pBlock->GetStep(i)->iGeometryID);
        EXPECT_EQ(c.storedIDs, stored) << c.pszName;
        KRIntArray aiIDs = TovrexIntArray({42});
        EXPECT_EQ(static_cast<int>(c.geometryIDs.size()), geometry.pBlock->GetGeometryIDs(&aiIDs)) << c.pszName;
        std::vector<int> expected = {42};
        expected.insert(expected.end(), c.geometryIDs.begin(), c.geometryIDs.end());
        EXPECT_EQ(expected, TovrexValues(aiIDs)) << c.pszName;
        EXPECT_EQ(c.bWarning, log.Contains("Non-unique Geometry IDs used. IDs are reassigned.")) << c.pszName;
        if (c.bWarning)
        {
            EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("Non-unique Geometry IDs used."));
        }
    }
    // The single step is written without "%GEOMETRY_ID".
    const std::string file = GeometryFile("geometry-single.krf", false, false, {{7, {1}, {}}}, L"");
    EXPECT_EQ(std::string::npos, file.find("GEOMETRY_ID"));
}

// ---------------------------------------------------------------------------
// Binary fixtures

namespace {

// A binary geometry block #1: header record of the given own size, step
// count as stored, and the data section's words as given; the stored data
// size is the section's unless one is given.
std::string BinaryGeometryFile(int iHeaderSize, int iNumSteps, const Bytes& section, bool bCompressedFile = false,
                               const int* piStoredDataSize = nullptr)
{
    Bytes data;
    if (bCompressedFile)
        data.Int(-1);
    data.Raw(section.str());
    Bytes file;
    file.Header(bCompressedFile ? 2 : 1, 4, bCompressedFile ? 1 : 0);
    file.Ints({1008, 1, iHeaderSize, piStoredDataSize ? *piStoredDataSize : static_cast<int>(data.str().size())})
        .Text80("  Bin  ")
        .Int(iNumSteps);
    if (iHeaderSize > 92)
        file.Int(1);
    if (iHeaderSize > 96)
        file.Int(1);
    for (int i = 100; i < iHeaderSize; i += 4)
        file.Int(0);
    return file.Raw(data.str()).Int(-999).str();
}

// One step record with or without the state and geometry id words.
Bytes& StepRecord(Bytes& data, int iNumber, int iNumElements, int iNumFaceSets, int iStateID, int iGeometryID,
                  bool bWithIDs = true)
{
    data.Int(iNumber).Text80(" name ").Float(1.5f).Ints({iNumElements, iNumFaceSets, 0, -1});
    if (bWithIDs)
        data.Ints({iStateID, iGeometryID});
    return data;
}

} // namespace

TEST(KRFTovrexGeometryBlock, ReadsBinaryHeadersOfEveryLength)
{
    // Without the flags (own size 92) no state or geometry ids are stored:
    // both are the step number; a stored negative state id is the number.
    Bytes plain;
    StepRecord(plain, 4, 1, 1, 0, 0, false).Ints({8, 9});
    auto pPlain = NewParser("geometry-binary-92", BinaryGeometryFile(92, 1, plain));
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pPlain);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(L"Bin", std::wstring(~pBlock->GetName())) << "trimmed";
    EXPECT_EQ(1, pBlock->GetStep(0)->iStepNumber) << "placeholder";
    ASSERT_TRUE(pBlock->ReadBlock());
    ExpectSteps(*pBlock, {{4, {9}, {8}, 4, 4, L"name", 1.5f}}, "92");

    Bytes flagged;
    StepRecord(flagged, 4, 0, 1, -3, 6).Int(9);
    StepRecord(flagged, 6, 0, 0, 11, 7);
    auto pFlagged = NewParser("geometry-binary-1024", BinaryGeometryFile(1024, 2, flagged));
    pBlock = ParsedGeometry(*pFlagged);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ExpectSteps(*pBlock, {{4, {9}, {}, 6, 4, L"name", 1.5f}, {6, {}, {}, 7, 11, L"name", 1.5f}}, "1024");

    auto pShort = NewParser("geometry-binary-88", BinaryGeometryFile(88, 1, plain));
    KRFLog log;
    EXPECT_FALSE(pShort->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal header size found."));
}

// Pins a mended fault: the stored step count sized the step list unchecked,
// so a negative one could not be taken and a huge one allocated without end.
TEST(KRFTovrexGeometryBlock, FirstPassRefusesStepCountsBeyondTheSection)
{
    Bytes one;
    StepRecord(one, 1, 0, 0, 1, 1);
    struct Case
    {
        const char* pszName;
        int iNumSteps;
        bool bCompressedFile;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"negative", -2, false, "Illegal number of steps found."},
        {"one-more", 2, false, "Block data too short for its item count"},
        {"huge", INT_MAX, false, "Block data too short for its item count"},
        {"huge-compressed", 0x1000000, true, "Block data too short for its item count"},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("geometry-step-count", BinaryGeometryFile(100, c.iNumSteps, one, c.bCompressedFile));
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    // Pins a mended fault: a negative stored data size skipped the check, so
    // 100 million placeholder steps were made before the size was refused.
    for (bool bCompressedFile : {false, true})
    {
        const int iNegative = -1610612496;
        auto pParser = NewParser("geometry-negative-size",
                                 BinaryGeometryFile(100, 100000000, one, bCompressedFile, &iNegative));
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << bCompressedFile;
        EXPECT_TRUE(log.Contains("Illegal data size found.")) << bCompressedFile;
        KRFTovrexGeometryBlock* pBlock =
            static_cast<KRFTovrexGeometryBlock*>(pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
        EXPECT_TRUE(!pBlock || pBlock->GetNumSteps() == 0) << bCompressedFile;
    }
    // Pins a mended fault: the count was held against the stored data size
    // only, so a file of a few hundred bytes that states a large section and
    // as many steps as fit into it made that many placeholder steps (from a
    // section of 2 GB, 19 million, gigabytes) before the missing section was
    // found. The count is refused before anything is sized by it; the heap
    // bound of the whole open is held by the allocation tests.
    struct Forged
    {
        bool bCompressedFile;
        const char* pszMessage;
    };
    for (const Forged& f : {Forged{false, "Block data too short for its item count"},
                            Forged{true, "Block data too short for its item count"}})
    {
        const int iForgedSize = 64 << 20;
        auto pParser = NewParser("geometry-forged-size",
                                 BinaryGeometryFile(100, iForgedSize / 112, one, f.bCompressedFile, &iForgedSize));
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << f.bCompressedFile;
        EXPECT_TRUE(log.Contains(f.pszMessage)) << f.bCompressedFile;
        KRFTovrexGeometryBlock* pBlock =
            static_cast<KRFTovrexGeometryBlock*>(pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
        EXPECT_TRUE(!pBlock || pBlock->GetNumSteps() == 0) << f.bCompressedFile;
    }
    // The other end: a stored size that the file holds exactly, one step.
    const int iExact = 112;
    auto pExact = NewParser("geometry-exact-size", BinaryGeometryFile(100, 1, one, false, &iExact));
    KRFTovrexGeometryBlock* pExactBlock = ParsedGeometry(*pExact);
    ASSERT_TRUE(pExactBlock && pExactBlock->ReadBlock()) << "a section the file holds exactly";
    EXPECT_EQ(1, pExactBlock->GetNumSteps());
    auto pFits = NewParser("geometry-step-count-fits", BinaryGeometryFile(100, 1, one, true));
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pFits);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << "one step in a compressed file";
    EXPECT_EQ(1, pBlock->GetNumSteps());
}

// The step count is held against the section by the record each step
// takes at least, which the header's flags lengthen: 104 bytes, 108 with
// the state id word (a header of 96 bytes), 112 with the geometry id word
// too (100 bytes). A section of exactly three such records holds three
// steps; one byte less is refused before any step is made.
TEST(KRFTovrexGeometryBlock, StepCountsAreHeldToTheRecordTheFlagsMake)
{
    const struct
    {
        int iHeaderSize;
        int iIDWords;
    } cases[] = {{92, 0}, {96, 1}, {100, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.iHeaderSize);
        Bytes records;
        for (int s = 1; s <= 3; ++s)
        {
            StepRecord(records, s, 0, 0, 0, 0, false);
            for (int w = 0; w < c.iIDWords; ++w)
                records.Int(s + 10 * w);
        }
        ASSERT_EQ(3u * (104 + 4 * c.iIDWords), records.str().size());
        auto pExact = NewParser("geometry-records-exact", BinaryGeometryFile(c.iHeaderSize, 3, records));
        KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pExact);
        ASSERT_TRUE(pBlock && pBlock->ReadBlock());
        EXPECT_EQ(3, pBlock->GetNumSteps());

        Bytes short1;
        short1.Raw(records.str().substr(0, records.str().size() - 1));
        auto pShort = NewParser("geometry-records-short", BinaryGeometryFile(c.iHeaderSize, 3, short1));
        KRFLog log;
        EXPECT_FALSE(pShort->ParseFile(nullptr));
        EXPECT_TRUE(log.Contains("Block data too short for its item count"));
        KRFTovrexGeometryBlock* pShortBlock =
            static_cast<KRFTovrexGeometryBlock*>(pShort->GetBlock(KRF_TOVREXGEOMETRY, 1));
        EXPECT_TRUE(!pShortBlock || pShortBlock->GetNumSteps() == 0);
    }
}

// Pins a mended fault: the stored list lengths nE and nF sized the id lists
// unchecked.
TEST(KRFTovrexGeometryBlock, RefusesListLengthsBeyondTheSection)
{
    struct Case
    {
        const char* pszName;
        int iNumElements;
        int iNumFaceSets;
    };
    const Case cases[] = {{"negative-elements", -1, 0}, {"negative-face-sets", 0, -4}, {"huge", 0x20000000, 0x20000000},
                          {"one-more", 2, 0}};
    for (const Case& c : cases)
    {
        Bytes data;
        StepRecord(data, 1, c.iNumElements, c.iNumFaceSets, 1, 1).Int(5);
        auto pParser = NewParser("geometry-list-length", BinaryGeometryFile(100, 1, data));
        KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_TRUE(log.Contains("Block data too short for its item count")) << c.pszName;
    }
}

TEST(KRFTovrexGeometryBlock, BinaryBlockWithoutSteps)
{
    auto pParser = NewParser("geometry-no-steps", BinaryGeometryFile(100, 0, Bytes()));
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("No steps in geometry block\nBlock Type: *TOVREXGEOMETRY. ID: 1"));
    EXPECT_EQ(-1, pBlock->GetGeometryIndex(0));
}

// Pins a mended fault: a read after a failed one appended to the lists that
// the failed read had filled.
TEST(KRFTovrexGeometryBlock, ReadAfterAFailedReadStartsFromEmptyLists)
{
    for (bool bBinary : {false, true})
    {
        const std::string good =
            bBinary ? GeometryFile("geometry-retry.krf", true, false, {{1, {3}, {}}, {2, {4}, {}}})
                    : std::string("*KRF-1.00\n*TOVREXGEOMETRY 1\n%STEP 1\n3\n%STEP 2\n4\n");
        std::string bad = good;
        if (bBinary)
        {
            // The second step's face set count (behind the first step's
            // record and id) made too large.
            const size_t uiCount = 16 + 8 + 100 + 116 + 92;
            const int32_t iTooMany = 1000;
            std::memcpy(&bad[uiCount], &iTooMany, 4);
        }
        else
        {
            bad.replace(bad.find("%STEP 2"), 7, "%STEP 9");
        }
        const std::string path = TempPath("geometry-retry-read.krf");
        krftest::WriteFile(path, good);
        KRFParser parser(krftest::Path(path));
        KRFTovrexGeometryBlock* pBlock = ParsedGeometry(parser);
        ASSERT_TRUE(pBlock) << bBinary;
        // The file changed under the parsed blocks (reopened, so that no
        // buffered bytes stay), and back.
        krftest::WriteFile(path, bad);
        ASSERT_TRUE(parser.OpenInputFile());
        EXPECT_FALSE(pBlock->ReadBlock()) << bBinary;
        EXPECT_EQ((std::vector<int>{3}), TovrexValues(pBlock->GetStep(0)->aiFaceSetIDs)) << "filled before the failure";
        krftest::WriteFile(path, good);
        ASSERT_TRUE(parser.OpenInputFile());
        ASSERT_TRUE(pBlock->ReadBlock()) << bBinary;
        ExpectSteps(*pBlock, {{1, {3}, {}, 1}, {2, {4}, {}, 2}}, bBinary ? "binary" : "ascii");
    }
}

// ---------------------------------------------------------------------------
// Lookups

TEST(KRFTovrexGeometryBlock, FindsTheGeometryStepOfAState)
{
    struct Case
    {
        std::string text;
        std::vector<int> geometryIndices;   // of state indices 0, 1, 2, ...
    };
    const Case cases[] = {
        {"%STEP 1\n1\n%STEP 10\n2\n", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {"%STEP 3\n1\n%STEP 7\n2\n", {-1, -1, 0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ASCIIGeometry geometry(c.text);
        for (size_t i = 0; i < c.geometryIndices.size(); ++i)
            EXPECT_EQ(c.geometryIndices[i], geometry.pBlock->GetGeometryIndex(static_cast<int>(i))) << i;
        EXPECT_EQ(-1, geometry.pBlock->GetGeometryIndex(-1));
    }

}

// The binary second pass replaces the placeholder numbers, and the lookups
// follow.
TEST(KRFTovrexGeometryBlock, LookupsFollowTheStoredStepNumbers)
{
    Bytes data;
    StepRecord(data, 3, 0, 1, 3, 3).Int(5);
    StepRecord(data, 7, 0, 1, 7, 7).Int(6);
    auto pParser = NewParser("geometry-binary-numbers", BinaryGeometryFile(100, 2, data));
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(0, pBlock->GetGeometryIndex(0));
    EXPECT_EQ(2, pBlock->GetLastStepNumber());
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(-1, pBlock->GetGeometryIndex(0));
    EXPECT_EQ(0, pBlock->GetGeometryIndex(2));
    EXPECT_EQ(1, pBlock->GetGeometryIndex(6));
    EXPECT_EQ(7, pBlock->GetLastStepNumber());
    EXPECT_EQ(1, pBlock->GetStepIndexByStepNumber(7));
    EXPECT_EQ(5, pBlock->GetIndexedFaceSetID(4, 0));
}

TEST(KRFTovrexGeometryBlock, NumbersPartsFaceSetsFirst)
{
    ASCIIGeometry geometry("%INDEXEDFACESET\n11, 12\n%ELEMENTS\n21, 22, 23\n");
    const KRFTovrexGeometryBlock& block = *geometry.pBlock;
    const int aiFaceSets[] = {11, 12, -1, -1, -1, -1};
    const int aiElements[] = {-1, -1, 21, 22, 23, -1};
    for (int iPart = 0; iPart < 6; ++iPart)
    {
        EXPECT_EQ(aiFaceSets[iPart], block.GetIndexedFaceSetID(0, iPart)) << iPart;
        EXPECT_EQ(aiElements[iPart], block.GetElementBlockID(0, iPart)) << iPart;
    }
    EXPECT_EQ(-1, block.GetIndexedFaceSetID(0, -1));
    EXPECT_EQ(-1, block.GetElementBlockID(0, -1));
    EXPECT_EQ(2, block.GetNumIndexedFaceSets(0));
    EXPECT_EQ(3, block.GetNumElmentBlocks(0));
    EXPECT_EQ(0, block.GetNumIndexedFaceSets(1));
    EXPECT_EQ(0, block.GetNumElmentBlocks(-1));
    // The one step has no geometry id: its number stands for it.
    EXPECT_EQ(1, block.GetElementBlockGeometryID(22));
    EXPECT_EQ(-1, block.GetElementBlockGeometryID(11));
    EXPECT_EQ(5, geometry.pBlock->GetSize());
}

TEST(KRFTovrexGeometryBlock, AnswersForThePartsBlocks)
{
    const std::string before = "*NODES 3\n0 0 0\n*INDEXEDFACESET 11\n%NODES #3\n%NAME \"Lid\"\n%PART_ID 70\n"
                               "%COLORS 1 0 0\n1 -1\n*INDEXEDFACESET 12\n%NODES #3\n1 -1\n";
    ASCIIGeometry geometry("%STEP 1\n11, 12, 13\n%ELEMENTS\n21, 22\n%STEP 2\n12\n", before);
    KRFTovrexGeometryBlock& block = *geometry.pBlock;
    ASSERT_TRUE(geometry.pParser->AddBlock(new PartElementBlock(nullptr, 21, 4, L"Beam", 80)));

    struct Case
    {
        int iPart;
        int iStep;
        const wchar_t* pszName;
        int iPartID;
        bool bColor;
        int iNodeBlockID;   // of state 0
    };
    const Case cases[] = {
        {0, 0, L"Lid", 70, true, 3},
        {1, 0, L"", -1, false, 3},
        // A listed block that is missing: empty, -1, no colour, node block 0.
        {2, 0, L"", -1, false, 0},
        {3, 0, L"Beam", 80, true, 4},
        {4, 0, L"", -1, false, 0},
        {5, 0, L"", -1, false, 0},
        // A negative step index stands for the step with the most parts.
        {0, -1, L"Lid", 70, true, 3},
        {0, 1, L"", -1, false, 3},
    };
    for (const Case& c : cases)
    {
        const std::string context = std::to_string(c.iPart) + " " + std::to_string(c.iStep);
        EXPECT_EQ(std::wstring(c.pszName), std::wstring(~block.GetPartName(c.iPart, c.iStep))) << context;
        EXPECT_EQ(c.iPartID, block.GetPartID(c.iPart, c.iStep)) << context;
        KRRGBColor color(9, 9, 9);
        EXPECT_EQ(c.bColor, block.GetPartColor(&color, c.iPart, c.iStep)) << context;
        if (c.bColor && c.iPart == 0)
        {
            EXPECT_EQ(KRRGBColor(1, 0, 0), color) << context;
        }
        if (c.iStep == 0)
        {
            EXPECT_EQ(c.iNodeBlockID, block.GetNodeBlockID(0, c.iPart)) << context;
        }
    }
    int iStep = -5;
    EXPECT_EQ(5, block.GetMaxNumberOfParts(&iStep));
    EXPECT_EQ(0, iStep);

    // Freeing a part frees its block.
    KRFIndexedFaceSetBlock* pLid = BlockOf<KRFIndexedFaceSetBlock>(*geometry.pParser, KRF_INDEXEDFACESET, 11);
    ASSERT_TRUE(pLid && pLid->ReadBlock());
    block.FreePart(0, 0);
    EXPECT_FALSE(pLid->IsRead());

    // A block whose steps have no parts answers none.
    ASCIIGeometry empty("");
    iStep = -5;
    EXPECT_EQ(0, empty.pBlock->GetMaxNumberOfParts(&iStep));
    EXPECT_EQ(-5, iStep);
    EXPECT_TRUE(empty.pBlock->GetPartName(0, -1).IsEmpty());
    EXPECT_EQ(-1, empty.pBlock->GetPartID(0, -1));
    KRRGBColor color;
    EXPECT_FALSE(empty.pBlock->GetPartColor(&color, 0, -1));
}

// ---------------------------------------------------------------------------
// State, verification, writing

TEST(KRFTovrexGeometryBlock, FreeKeepsTheSteps)
{
    ASCIIGeometry geometry("%STEP 3\n%STEPNAME \"s\"\n%GEOMETRY_ID 8\n1, 2\n");
    KRFTovrexGeometryBlock& block = *geometry.pBlock;
    EXPECT_EQ(L"*TOVREXGEOMETRY - ID: 1\nName: \nNum Steps: 1\nSTEP Idx:1 - Geo:8, State:3, StepNum:3, Name:s"
              L"\n%INDEXEDFACESET\n1, 2, ",
              std::wstring(~block.GetBlockInfo()));
    block.FreeBlock();
    EXPECT_FALSE(block.IsRead());
    ASSERT_EQ(1, block.GetNumSteps());
    EXPECT_EQ(3, block.GetStep(0)->iStepNumber);
    EXPECT_EQ(8, block.GetStep(0)->iGeometryID);
    EXPECT_EQ(0, block.GetSize());
    EXPECT_EQ(L"*TOVREXGEOMETRY - ID: 1\nName: \nNum Steps: 1", std::wstring(~block.GetBlockInfo()));
    ASSERT_TRUE(block.ReadBlock());
    EXPECT_EQ(2, block.GetSize());
}

TEST(KRFTovrexGeometryBlock, VerifiesTheBlocksItRefersTo)
{
    struct Case
    {
        const char* pszName;
        std::string before;
        std::string text;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"all-there", "*NODES 1\n0 0 0\n*INDEXEDFACESET 4\n%NODES #1\n1 -1\n", "4\n", nullptr},
        {"description", "", "%DESCRIPTION #6\n", "Description block (*DESCRIPTION) with ID = 6 not found in file."},
        {"face-set", "", "%STEP 2\n4\n",
         "Indexed face set (*INDEXEDFACESET) with ID = 4 not found in file. Referenced in step 2"},
        {"elements", "", "%STEP 3\n%ELEMENTS\n5\n",
         "Element block (*ELEMENTS) with ID = 5 not found in file. Referenced in step 3"},
    };
    for (const Case& c : cases)
    {
        ASCIIGeometry geometry(c.text, c.before);
        ASSERT_TRUE(geometry.pBlock) << c.pszName;
        KRFLog log;
        EXPECT_EQ(c.pszMessage == nullptr, geometry.pBlock->VerifyBlock()) << c.pszName;
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        }
    }
    KRFParser parser(KRString(L""));
    KRFTovrexGeometryBlock unparsed(&parser, 1);
    KRFLog log;
    EXPECT_FALSE(unparsed.VerifyBlock());
    EXPECT_TRUE(log.Contains("Geometry block not parsed."));
}

TEST(KRFTovrexGeometryBlock, RefusesWhatCannotBeWritten)
{
    KRFLog log;
    WrittenFile("geometry-write-empty.krf", false, false, [](KRFParser& writer) {
        KRFTovrexGeometryBlock block(&writer, 1);
        EXPECT_FALSE(block.WriteBlock());
    });
    EXPECT_TRUE(log.Contains("No steps in block"));

    // Pins a mended fault: a block of a file that was not read holds no
    // lists and was written with steps without parts.
    auto pParser = NewParser("geometry-unread", "*KRF-1.00\n*TOVREXGEOMETRY 1\n1\n");
    KRFTovrexGeometryBlock* pBlock = ParsedGeometry(*pParser);
    ASSERT_TRUE(pBlock);
    const std::string file = krftest::WrittenBlock("geometry-write-unread.krf", *pBlock, false, false, false);
    EXPECT_TRUE(log.Contains("Block not read"));
    EXPECT_EQ("*KRF-1.00\n\n", file);

    // A step number that exists already is refused and stays the caller's.
    KRFParser parser(KRString(L""));
    KRFTovrexGeometryBlock block(&parser, 1);
    EXPECT_TRUE(block.AddStep(NewStep({2, {}, {}})));
    KRFTovrexGeometryStep* pSecond = NewStep({2, {}, {}});
    EXPECT_FALSE(block.AddStep(pSecond));
    delete pSecond;
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(block.AddStep(nullptr));
    EXPECT_EQ(nullptr, block.GetStep(1));
}
