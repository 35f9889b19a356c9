#include "KRFBlocks/KROKRFCrossections.h"
#include "KRFBlocks/KROKRFDirections.h"

#include "DataModel/KROElementExpansion.h"

#include "../KRF/KRFBlockTestSupport.h"
#include "../KRF/KRFHostileFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

std::string FloatWords(std::initializer_list<float> values)
{
    Bytes bytes;
    for (float fValue : values)
        bytes.Float(fValue);
    return bytes.str();
}

std::vector<float> Values(const KRFloatArray& afValues)
{
    return std::vector<float>(afValues.GetDataPtr(), afValues.GetDataPtr() + afValues.GetNumItems());
}

// Parses a file whose cross-section block #2 parses and reads it: without a
// message the read succeeds, with one it fails and logs the message with the
// block's keyword. The block, of the parser left in *ppParser.
KRFCrossections* ExpectCrossSectionsRead(const std::string& name, const std::string& file, const char* pszMessage,
                                         std::unique_ptr<KRFParser>* ppParser)
{
    *ppParser = NewParser(name, file);
    EXPECT_TRUE((*ppParser)->ParseFile(nullptr)) << name;
    KRFCrossections* pBlock = BlockOf<KRFCrossections>(**ppParser, KRF_CROSSECTIONS, 2);
    EXPECT_TRUE(pBlock) << name;
    if (!pBlock)
        return nullptr;
    KRFLog log;
    EXPECT_EQ(pszMessage == nullptr, pBlock->ReadBlock()) << name;
    if (pszMessage)
    {
        EXPECT_TRUE(log.Contains(std::string(pszMessage) + "\nBlock Type: *CROSSECTIONS. ID: 2")) << name;
    }
    return pBlock;
}

} // namespace

TEST(KRFCrossections, ReadsASCIISections)
{
    auto pParser = NewParser("crossections-ascii",
                             "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE  pipe \n10 1\n%ECCENTRICITIES\n0 0 0 0 1 0\n"
                             "%TYPE Box\n1, 2 3\n4 x 6\n%OFFSETS_YZ\n0.5 -0.25\n%COMMENT\n*DIRECTIONS 3\n");
    KRFLog log;
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Unknown identifier found in cross section result block."));
    KRFCrossections* pBlock = BlockOf<KRFCrossections>(*pParser, KRF_CROSSECTIONS, 2);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(2, pBlock->GetSize());
    EXPECT_EQ(KR_CROSSECTION_PIPE, pBlock->GetSectionType(0));
    EXPECT_EQ(KR_CROSSECTION_BOX, pBlock->GetSectionType(1));
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ((std::vector<float>{10, 1}), Values(pBlock->GetParameters(0)));
        EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 0, 6}), Values(pBlock->GetParameters(1)));
        EXPECT_EQ(1.0, pBlock->GetEccentricity(1, 0).y);
        EXPECT_EQ(0.5f, pBlock->GetOffsetY(1));
        EXPECT_EQ(-0.25f, pBlock->GetOffsetZ(1));
        // Read, free and read again: the same parameters, not doubled.
        pBlock->FreeBlock();
    }
}

TEST(KRFCrossections, RefusesBadASCIISections)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        bool bFastParsing;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"no-type", "1 2\n", true, "No %TYPE identifier in block"},
        {"iorh-six", "%TYPE IORH\n1 2 3 4 5 6\n", false, "Error in IORH cross section. \n7 values must be provided on the first line."},
        {"cone-three", "%TYPE CONE\n1 2 3\n", false, "Error in CONE cross section. \n2 values must be provided on the first line."},
        // Pins a mended fault: a data option at the block end took the next
        // block's keyword line as its data, and that block was lost.
        {"eccentricities-at-end", "%TYPE PIPE\n1 2\n%ECCENTRICITIES\n", true, "No data line after %ECCENTRICITIES"},
        {"center-at-end", "%TYPE PIPE\n1 2\n%CENTER_YZ\n", true, "No data line after %CENTER_YZ"},
        // Pins a mended fault: a type name the table does not know reached an
        // assertion and was read as no section.
        {"unknown-type", "%TYPE TEE\n1 2\n", true, "Unhandled cross section"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("crossections-bad-") + c.pszName,
                                 "*KRF-1.00\n*CROSSECTIONS 2\n" + c.lines + "*DIRECTIONS 3\n1 0 0\n");
        pParser->SetFastParsing(c.bFastParsing);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *CROSSECTIONS. ID: 2")) << c.pszName;
    }
    // With fast parsing the short IORH line parses and reads six values.
    auto pFast = NewParser("crossections-fast", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE IORH\n1 2 3 4 5 6\n");
    ASSERT_TRUE(pFast->ParseFile(nullptr));
    KRFCrossections* pBlock = BlockOf<KRFCrossections>(*pFast, KRF_CROSSECTIONS, 2);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(6, pBlock->GetParameters(0).GetNumItems());
}

// Pins a mended fault: the word counts of the eccentricity and offset lines
// were asserted, which file data reached; a line of another count fails the
// read, at both ends of what is taken.
TEST(KRFCrossections, RefusesDataLinesOfOtherWordCounts)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"eccentricities-3", "%ECCENTRICITIES\n0 0 1\n", nullptr},
        {"eccentricities-9", "%ECCENTRICITIES\n0 0 1 0 1 0 1 0 0\n", nullptr},
        {"eccentricities-2", "%ECCENTRICITIES\n0 1\n", "Eccentricities need 3, 6 or 9 values."},
        {"eccentricities-4", "%ECCENTRICITIES\n0 0 1 0\n", "Eccentricities need 3, 6 or 9 values."},
        {"eccentricities-10", "%ECCENTRICITIES\n0 0 1 0 1 0 1 0 0 1\n", "Eccentricities need 3, 6 or 9 values."},
        {"center-2", "%CENTER_YZ\n0.5 1\n", nullptr},
        {"center-1", "%CENTER_YZ\n0.5\n", "%CENTER_YZ needs 2 values."},
        {"offsets-3", "%OFFSETS_YZ\n0.5 1 2\n", "%OFFSETS_YZ needs 2 values."},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<KRFParser> pParser;
        ExpectCrossSectionsRead(std::string("crossections-words-") + c.pszName,
                                "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE PIPE\n1 2\n" + c.lines, c.pszMessage, &pParser);
    }
}

TEST(KRFCrossections, WritesAndReadsEveryForm)
{
    struct Form
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    };
    const Form aForms[] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    for (const Form& form : aForms)
    {
        const std::string name = std::string("crossections-rt-") + form.pszName;
        KRFParser writer(KRString(L""));
        KRFCrossections block(&writer, 4);
        // Enough sections for a compressed section.
        block.SetNumSections(300);
        for (int i = 0; i < 300; ++i)
        {
            KRFloatArray afParameters;
            for (int k = 0; k < 2 + i % 3; ++k)
                afParameters.AddGrow(0.5f * k + i);
            block.SetSectionType(KRCrossectionType(i % 9), i);
            block.SetParameters(afParameters, i);
        }
        block.SetEccentricities(KRVector(0, 0, 0), KRVector(0, 1, 0), KRVector(0, 0, 0), 1);
        block.SetYZOffsets(0.5f, -2.0f, 2);
        block.SetYZOffsets(1e-31f, 0.0f, 3);
        const std::string bytes = WrittenBlock(name, block, form.bBinary, form.bCompressed, true);
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRFCrossections* pRead = BlockOf<KRFCrossections>(*pParser, KRF_CROSSECTIONS, 4);
        ASSERT_TRUE(pRead && pRead->ReadBlock()) << name;
        ASSERT_EQ(300, pRead->GetSize()) << name;
        for (int i = 0; i < 300; ++i)
        {
            EXPECT_EQ(KRCrossectionType(i % 9), pRead->GetSectionType(i)) << name;
            EXPECT_EQ(Values(block.GetParameters(i)), Values(pRead->GetParameters(i))) << name << " " << i;
        }
        EXPECT_EQ(1.0, pRead->GetEccentricity(1, 1).y) << name;
        EXPECT_EQ(0.5f, pRead->GetOffsetY(2)) << name;
        EXPECT_EQ(-2.0f, pRead->GetOffsetZ(2)) << name;
        EXPECT_EQ(0.0f, pRead->GetOffsetY(3)) << name;
    }
}

TEST(KRFCrossections, WritesASCIILines)
{
    KRFParser writer(KRString(L""));
    KRFCrossections block(&writer, 4);
    block.SetNumSections(1);
    block.SetSectionType(KR_CROSSECTION_PIPE, 0);
    KRFloatArray afParameters;
    afParameters.AddGrow(1e-7f);
    afParameters.AddGrow(2.5f);
    block.SetParameters(afParameters, 0);
    block.SetEccentricities(KRVector(0, 0, 0), KRVector(0, 1, 0), KRVector(0, 0, 0), 0);
    block.SetYZOffsets(0.5f, 1e-31f, 0);
    EXPECT_EQ("*KRF-1.00\n\n*CROSSECTIONS 4\n%TYPE PIPE\n0.000000 2.500000 \n%ECCENTRICITIES\n0 0 0 0 1 0\n"
              "%CENTER_YZ\n0.5 1e-31\n\n",
              WrittenBlock("crossections-ascii-lines", block, false, false, true));
}

TEST(KRFCrossections, ReadsBinarySubRecordsByTheirOwnSize)
{
    // Sections of own size 12 (no eccentricities, no offsets), 24 (one word
    // more, skipped) and 16 (the eccentricity count only).
    const std::string section = Bytes().Ints({12, 1, 2}).Raw(FloatWords({3.0f, 4.0f})).str() +
                                Bytes().Ints({24, -999, 1, 0, 1, 77}).Float(5.0f).Raw(FloatWords({0.25f, 0.75f})).str() +
                                Bytes().Ints({16, 6, 0, 1}).Raw(FloatWords({1, 2, 3, 4, 5, 6, 7, 8, 9})).str();
    const std::string file = Bytes().Header(1).Ints({1028, 2, 12, static_cast<int>(section.size()), 3}).str() +
                             section + Bytes().Int(-999).str();
    auto pParser = NewParser("crossections-own-sizes", file);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFCrossections* pBlock = BlockOf<KRFCrossections>(*pParser, KRF_CROSSECTIONS, 2);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ((std::vector<float>{3, 4}), Values(pBlock->GetParameters(0)));
    EXPECT_EQ(KR_CROSSECTION_NONE, pBlock->GetSectionType(1));
    EXPECT_EQ((std::vector<float>{5}), Values(pBlock->GetParameters(1)));
    EXPECT_EQ(0.25f, pBlock->GetOffsetY(1));
    EXPECT_EQ(8.0, pBlock->GetEccentricity(2, 2).y);

    const std::string shortSection = Bytes().Ints({12, 1, 50}).Raw(FloatWords({3.0f, 4.0f})).str();
    auto pShort = NewParser("crossections-short", Bytes().Header(1).Ints({1028, 2, 12, 20, 1}).str() + shortSection +
                                                      Bytes().Int(-999).str());
    ASSERT_TRUE(pShort->ParseFile(nullptr));
    KRFCrossections* pShortBlock = BlockOf<KRFCrossections>(*pShort, KRF_CROSSECTIONS, 2);
    KRFLog log;
    ASSERT_TRUE(pShortBlock);
    EXPECT_FALSE(pShortBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

// Pins a mended fault: the type id, the eccentricity count and the offsets
// flag of a sub-record were asserted (the id through its conversion), which
// file data reached; a value outside its table fails the read, and the ends
// of each table read.
TEST(KRFCrossections, RefusesSubRecordValuesOutsideTheirTables)
{
    struct Case
    {
        const char* pszName;
        int iTypeID;
        int iNumEccentricities;
        int iWithOffsets;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"type-0", 0, 0, 0, nullptr},
        {"type-8", 8, 0, 0, nullptr},
        {"type-none", -999, 0, 0, nullptr},
        {"type-9", 9, 0, 0, "Unhandled cross section binary id"},
        {"type-minus-1", -1, 0, 0, "Unhandled cross section binary id"},
        {"eccentricities-3", 1, 3, 0, nullptr},
        {"eccentricities-4", 1, 4, 0, "Illegal number of eccentricities found."},
        {"eccentricities-negative", 1, -1, 0, "Illegal number of eccentricities found."},
        {"offsets-1", 1, 0, 1, nullptr},
        {"offsets-negative", 1, 0, -1, nullptr},
        {"offsets-2", 1, 0, 2, "Illegal offsets flag found."},
    };
    for (const Case& c : aCases)
    {
        Bytes record;
        record.Ints({20, c.iTypeID, 1, c.iNumEccentricities, c.iWithOffsets}).Float(2.0f);
        if (c.iNumEccentricities > 0)
            record.Raw(FloatWords({0, 0, 1, 0, 1, 0, 1, 0, 0}));
        if (c.iWithOffsets > 0)
            record.Raw(FloatWords({0.5f, 0.25f}));
        const std::string section = record.str();
        std::unique_ptr<KRFParser> pParser;
        const KRFCrossections* pBlock = ExpectCrossSectionsRead(
            std::string("crossections-sub-") + c.pszName,
            Bytes().Header(1).Ints({1028, 2, 12, static_cast<int>(section.size()), 1}).str() + section +
                Bytes().Int(-999).str(),
            c.pszMessage, &pParser);
        if (pBlock && !c.pszMessage)
        {
            EXPECT_EQ(KRCrossectionType(c.iTypeID), pBlock->GetSectionType(0)) << c.pszName;
        }
    }
}

namespace {

// A compressed file of one cross sections block: iNumSections stated over
// the stream of a section of iNumRecords sections of no parameters (12
// bytes each); its stored size (its size word aside) goes to *piStored.
std::string CompressedCrossSections(int iNumSections, int iNumRecords, long long* piStored)
{
    const std::string record = Bytes().Ints({12, 1, 0}).str();
    std::string records;
    for (int i = 0; i < iNumRecords; ++i)
        records += record;
    const std::string section = krfhostile::CompressedSection(records);
    *piStored = static_cast<long long>(section.size()) - 4;
    return Bytes().Header(2, 4, 1).Ints({1028, 2, 12, static_cast<int>(section.size()), iNumSections}).str() +
           section + Bytes().Int(-999).str();
}

} // namespace

// Pins a mended fault: the section count of a compressed file was held only
// against what its stream unpacks to, and every section became an object:
// 165 bytes of a stream of zeros made 10 million of them (1.3 GB) before
// the first record was refused. Each section takes a byte of the section as
// stored: the bound stands on the stored size exactly, and one section more
// is refused in the first pass, although the stream holds it.
TEST(KRFCrossections, SectionsOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    CompressedCrossSections(1, 20000, &iStored);
    ASSERT_GT(iStored, 12);
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("crossections-compressed-limit", CompressedCrossSections(iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFCrossections* pBlock = BlockOf<KRFCrossections>(*pParser, KRF_CROSSECTIONS, 2);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetSize());
    EXPECT_EQ(KR_CROSSECTION_PIPE, pBlock->GetSectionType(iAtLimit - 1));

    auto pPast = NewParser("crossections-compressed-past", CompressedCrossSections(iAtLimit + 1, 20000, &iStored));
    KRFLog log;
    EXPECT_FALSE(pPast->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    EXPECT_EQ(nullptr, BlockOf<KRFCrossections>(*pPast, KRF_CROSSECTIONS, 2));

    // A plain file's count past its section fails the read of the block
    // alone, as before.
    const std::string record = Bytes().Ints({12, 1, 0}).str();
    auto pPlain = NewParser("crossections-plain-past", Bytes().Header(1).Ints({1028, 2, 12, 12, 2}).str() + record +
                                                           Bytes().Int(-999).str());
    ASSERT_TRUE(pPlain->ParseFile(nullptr));
    KRFCrossections* pPlainBlock = BlockOf<KRFCrossections>(*pPlain, KRF_CROSSECTIONS, 2);
    ASSERT_TRUE(pPlainBlock);
    KRFLog plainLog;
    EXPECT_FALSE(pPlainBlock->ReadBlock());
    EXPECT_TRUE(plainLog.Contains("Block data too short for its item count"));
}

TEST(KRFDirections, ReadsAndWritesEveryForm)
{
    auto pParser = NewParser("directions-ascii", "*KRF-1.00\n*DIRECTIONS 3\n1 0 0\n%X\n0,1 0\n2 3\n");
    KRFLog log;
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Unknown Identifier found in directions block."));
    KRFDirections* pBlock = BlockOf<KRFDirections>(*pParser, KRF_DIRECTIONS, 3);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ASSERT_EQ(3, pBlock->GetSize());
    EXPECT_EQ(1.0, pBlock->GetDirection(1).y);
    EXPECT_EQ(3.0, pBlock->GetDirection(2).y);
    EXPECT_EQ(0.0, pBlock->GetDirection(2).z);

    auto pChecked = NewParser("directions-checked", "*KRF-1.00\n*DIRECTIONS 3\n2 3\n");
    pChecked->SetFastParsing(false);
    EXPECT_FALSE(pChecked->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("3 values must be specified for each direction.\nBlock Type: *DIRECTIONS. ID: 3"));

    for (int iForm = 0; iForm < 3; ++iForm)
    {
        const std::string name = "directions-rt-" + std::to_string(iForm);
        KRFParser writer(KRString(L""));
        KRFDirections block(&writer, 5);
        block.SetNumDirections(500);
        for (int i = 0; i < 500; ++i)
            block.SetDirection(KRVector(i, 0.5, -0.25 * (i % 4)), i);
        const std::string bytes = WrittenBlock(name, block, iForm > 0, iForm > 1, true);
        auto pIn = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pIn->ParseFile(nullptr)) << name;
        KRFDirections* pRead = BlockOf<KRFDirections>(*pIn, KRF_DIRECTIONS, 5);
        ASSERT_TRUE(pRead && pRead->ReadBlock()) << name;
        ASSERT_EQ(500, pRead->GetSize()) << name;
        EXPECT_EQ(499.0, pRead->GetDirection(499).x) << name;
        EXPECT_EQ(-0.75, pRead->GetDirection(499).z) << name;
    }
}
