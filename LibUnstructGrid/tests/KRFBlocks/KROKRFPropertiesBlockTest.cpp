#include "KRFBlocks/KROKRFPropertiesBlock.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include "../KRF/KRFBlockTestSupport.h"
#include "../KRF/KRFHostileFiles.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// A cut-plane group (class 115, two context items) with one value of every
// type that has a file form, and three ints under one id.
void FillGroup(KRLegacyPropertyGroupAPI& group)
{
    group.SetClassType(115);
    group.SetContext(0, 4);
    group.SetContext(1, -2);
    group.SetID(77);
    for (int i = 0; i < 3; ++i)
        group.AddInt(12003, 10 + i, false);
    group.AddFloat(12004, 0.25f, false);
    group.AddBool(12005, true, false);
    group.AddVector(12006, KRVector(1.5, -2.0, 1e-3), false);
    KRMatrix4 matrix;
    for (int k = 0; k < 16; ++k)
        matrix.v[k] = k * 0.5 - 3.0;
    group.AddMatrix4(12007, matrix, false);
    group.AddString(12008, KRString(L"label A"), false);
    group.AddString(12009, KRString(L""), false);
    group.AddByteColor(12010, KRByteColor(1, 128, 255), false);
    group.AddResultID(12011, KRResultID(5, -1), false);
    group.AddRGBAColor(12012, KRRGBAColor(0.5f, 0.25f, 1.0f, 0.75f), false);
    group.AddPartItem(12013, KRPartItem(3, 4, 5, 6, 7, 8), false);
}

// A binary properties block of class 115 (or another) over the given value
// records.
std::string PropertiesFile(int iNumValues, const std::string& records, int iContextSize = 12, int iNumContexts = 1,
                           int iClassType = 115)
{
    const std::string section = Bytes().Ints({iNumContexts, 4, 5}).str() + records;
    return Bytes()
               .Header(1)
               .Ints({1030, 3, 20, static_cast<int>(section.size()), iClassType, iNumValues, iContextSize})
               .str() +
           section + Bytes().Int(-999).str();
}

} // namespace

TEST(KRFPropertiesBlock, WritesAndReadsEveryValueType)
{
    for (bool bCompressed : {false, true})
    {
        const std::string name = bCompressed ? "properties-rt-compressed" : "properties-rt";
        KRFParser writer(KRString(L""));
        KRFPropertiesBlock block(&writer, 9);
        FillGroup(*block.GetProperties());
        const std::string bytes = WrittenBlock(name, block, true, bCompressed, true);
        // The section: the context (12 bytes) and 13 records of 16 bytes
        // with their payloads.
        EXPECT_EQ(12 + 13 * 16 + 3 * 4 + 4 + 4 + 12 + 64 + 8 + 1 + 12 + 8 + 16 + 24,
                  12 + block.GetPropertiesSize(block.GetProperties()));
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRFPropertiesBlock* pRead = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 9);
        ASSERT_TRUE(pRead) << name;
        EXPECT_EQ(13, pRead->GetSize());
        ASSERT_TRUE(pRead->ReadBlock()) << name;
        const KRLegacyPropertyGroupAPI& group = *pRead->GetProperties();
        EXPECT_EQ(115, group.GetClassType());
        EXPECT_EQ(9, group.GetID());
        EXPECT_EQ(4, group.GetContext(0));
        EXPECT_EQ(-2, group.GetContext(1));
        ASSERT_EQ(13, group.GetNumProperties());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(12003, group.GetProperty(i)->GetID());
            EXPECT_EQ(10 + i, group.GetProperty(i)->GetInt());
        }
        EXPECT_EQ(0.25f, group.GetProperty(3)->GetFloat());
        EXPECT_TRUE(group.GetProperty(4)->GetBool());
        EXPECT_EQ(static_cast<double>(1e-3f), group.GetProperty(5)->GetVector().z);
        EXPECT_EQ(4.5, group.GetProperty(6)->GetMatrix4().v[15]);
        EXPECT_EQ(std::wstring(L"label A"), krftest::Text(group.GetProperty(7)->GetString()));
        EXPECT_EQ(std::wstring(L""), krftest::Text(group.GetProperty(8)->GetString()));
        EXPECT_EQ(128, group.GetProperty(9)->GetByteColor().g);
        EXPECT_EQ(-1, group.GetProperty(10)->GetResultID().iSectionID);
        EXPECT_EQ(0.75f, group.GetProperty(11)->GetRGBAColor().a);
        const KRPartItem item = group.GetProperty(12)->GetPartItem();
        EXPECT_EQ(3, item.iStateID);
        EXPECT_EQ(4, item.iModelID);
        EXPECT_EQ(6, item.iID);
        EXPECT_EQ(8, item.ucSubItemIdx);
        const std::wstring info = krftest::Text(pRead->GetBlockInfo());
        EXPECT_NE(std::wstring::npos, info.find(L"*PROPERTIES - ID: 9\nID: 9\nNum properties: 13\nClass Type: KR_CT_CUTPLANE (ID: 115)\nContext: [0]:4  [1]:-2  "));
        EXPECT_NE(std::wstring::npos, info.find(L"(12008) = label A"));

        // A caller's reference keeps the group through FreeBlock; the block
        // reads the values again into a new group of the parsed class.
        zvl::ref<KRLegacyPropertyGroupAPI> pKept(pRead->GetProperties());
        pRead->FreeBlock();
        EXPECT_EQ(13, pKept->GetNumProperties());
        EXPECT_EQ(0, pRead->GetProperties()->GetNumProperties());
        // Pins a mended fault: the new group lost the class type, and a
        // second read returned true with an empty group.
        ASSERT_TRUE(pRead->ReadBlock());
        EXPECT_EQ(13, pRead->GetProperties()->GetNumProperties());
    }
}

TEST(KRFPropertiesBlock, ChoosesTheKeywordByClass)
{
    struct Case
    {
        int iClassType;
        int iTypeID;
        int iNumContext;
    };
    const Case aCases[] = {{124, 1030, 3}, {125, 1036, 2}, {128, 1036, 1}, {500, 1036, 3}};
    for (const Case& c : aCases)
    {
        KRFParser writer(KRString(L""));
        KRFPropertiesBlock block(&writer, 2);
        KRLegacyPropertyGroupAPI& group = *block.GetProperties();
        group.SetClassType(c.iClassType);
        if (c.iClassType >= 500)
            group.SetNumContextItems(c.iNumContext);
        for (int i = 0; i < c.iNumContext; ++i)
            group.SetContext(i, i);
        group.AddInt(50001, 7, false);
        const std::string name = "properties-class-" + std::to_string(c.iClassType);
        const std::string bytes = WrittenBlock(name, block, true, false, true);
        EXPECT_EQ(Bytes().Int(c.iTypeID).str(), bytes.substr(16, 4)) << c.iClassType;
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.iClassType;
        KRFPropertiesBlock* pRead = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 2);
        ASSERT_TRUE(pRead) << c.iClassType;
        EXPECT_EQ(KRF_PROPERTIES, pRead->GetType());
        ASSERT_TRUE(pRead->ReadBlock());
        // A user class keeps its class type but no context and no values.
        EXPECT_EQ(c.iClassType, pRead->GetProperties()->GetClassType());
        EXPECT_EQ(c.iClassType >= 500 ? 0 : 1, pRead->GetProperties()->GetNumProperties()) << c.iClassType;
    }
}

TEST(KRFPropertiesBlock, WritesRawValuesAsSubRecordsOnly)
{
    KRFParser writer(KRString(L""));
    KRFPropertiesBlock block(&writer, 2);
    KRLegacyPropertyGroupAPI& group = *block.GetProperties();
    group.SetClassType(128);
    group.SetContext(0, 3);
    const unsigned char aubRaw[3] = {1, 2, 3};
    EXPECT_TRUE(group.AddCreateProperty(12006, false)->SetRawData(aubRaw, 3, KR_PT_RAW));
    group.AddInt(12003, 42, false);
    // The raw value has no payload to write: a failed assertion, and the
    // writer goes on with its sub-record alone.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    const std::string bytes = WrittenBlock("properties-raw", block, true, false, true);
    zvl::Assert::setFailedAssertAction(zvl::Assert::THROW);
    EXPECT_NE(std::string::npos, bytes.find(Bytes().Ints({16, 3, 12006, 9, 16, 4, 12003, 1, 42}).str()));
    auto pParser = NewParser("properties-raw-in", bytes);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFPropertiesBlock* pRead = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 2);
    ASSERT_TRUE(pRead && pRead->ReadBlock());
    ASSERT_EQ(1, pRead->GetProperties()->GetNumProperties());
    EXPECT_EQ(42, pRead->GetProperties()->GetProperty(0)->GetInt());
}

TEST(KRFPropertiesBlock, RefusesGroupsItCannotWrite)
{
    KRFParser writer(KRString(L""));
    KRFPropertiesBlock block(&writer, 2);
    block.GetProperties()->SetClassType(115);
    block.GetProperties()->SetContext(0, 1);
    KRFLog log;
    EXPECT_EQ(Bytes().Header(1).str(), WrittenBlock("properties-unset-context", block, true, false, false));
    EXPECT_TRUE(log.Contains("Property block (class: 115) has an illegal context"));
    block.GetProperties()->SetContext(1, 1);
    EXPECT_EQ("*KRF-1.00\n\n", WrittenBlock("properties-ascii", block, false, false, false));
    EXPECT_TRUE(log.Contains("ASCII Settings not supported"));

    auto pASCII = NewParser("properties-ascii-in", "*KRF-1.00\n*PROPERTIES 3\n1\n");
    EXPECT_FALSE(pASCII->ParseFile(nullptr));
}

TEST(KRFPropertiesBlock, ReadsMalformedRecordsSafely)
{
    const std::string intRecord = Bytes().Ints({16, 4, 12003, 1, 42}).str();
    // Pins a mended fault: a record of a fixed type with another size is
    // stepped over whole, and the next record is read where it stands.
    const std::string wrongSize = Bytes().Ints({16, 8, 12004, 1, 1, 2}).str();
    const std::string longSub = Bytes().Ints({20, 4, 12005, 1, 0, 9}).str();
    const std::string rawRecord = Bytes().Ints({16, 3, 12006, 9}).str();
    const std::string boolSeven = Bytes().Ints({16, 4, 12007, 3, 7}).str();
    const std::string color300 = Bytes().Ints({16, 12, 12008, 7, 300, 1, 2}).str();
    struct Case
    {
        const char* pszName;
        std::string file;
        bool bParses;
        bool bReads;
        int iNumValues;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"skips-wrong-size", PropertiesFile(2, wrongSize + intRecord), true, true, 1,
         "Property value whose size does not fit its type skipped"},
        {"long-sub-record", PropertiesFile(2, longSub + intRecord), true, true, 2, nullptr},
        {"raw-no-payload", PropertiesFile(2, rawRecord + intRecord), true, true, 1, nullptr},
        {"bool-and-color", PropertiesFile(2, boolSeven + color300), true, true, 2, nullptr},
        {"string-negative", PropertiesFile(1, Bytes().Ints({16, -4, 12009, 6}).str()), true, false, 0,
         "Property value size beyond the data section"},
        {"string-beyond", PropertiesFile(1, Bytes().Ints({16, 400, 12009, 6, 0}).str()), true, false, 0,
         "Property value size beyond the data section"},
        {"count-beyond", PropertiesFile(5, intRecord), true, false, 0, "Block data too short for its item count"},
        {"two-contexts", PropertiesFile(1, intRecord, 12, 2), true, false, 0,
         "One and only one context per group supported."},
        {"sub-small", PropertiesFile(1, Bytes().Ints({12, 4, 12003, 1, 42}).str()), true, false, 0,
         "Illegal header size found."},
        {"id-minus-one", PropertiesFile(1, Bytes().Ints({16, 4, -1, 1, 42}).str()), true, false, 0,
         "Illegal property id found."},
        {"context-size", PropertiesFile(1, intRecord, 16), false, false, 0, "Illegal context size specified"},
        {"negative-count", PropertiesFile(-1, intRecord), false, false, 0, "Illegal number of properties found."},
        // Pins a mended fault: a number that is no class type reached the
        // class table's assertion. Both ends of the gaps in the table are
        // refused; a user class (from 500) parses.
        {"class-106", PropertiesFile(1, intRecord, 12, 1, 106), false, false, 0, "Illegal class type specified"},
        {"class-99", PropertiesFile(1, intRecord, 12, 1, 99), false, false, 0, "Illegal class type specified"},
        {"class-130", PropertiesFile(1, intRecord, 12, 1, 130), false, false, 0, "Illegal class type specified"},
        {"class-499", PropertiesFile(1, intRecord, 12, 1, 499), false, false, 0, "Illegal class type specified"},
        {"class-negative", PropertiesFile(1, intRecord, 12, 1, -7), false, false, 0, "Illegal class type specified"},
        {"class-500", PropertiesFile(1, intRecord, 12, 1, 500), true, true, 0, nullptr},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("properties-bad-") + c.pszName, c.file);
        KRFLog log;
        ASSERT_EQ(c.bParses, pParser->ParseFile(nullptr)) << c.pszName;
        if (c.bParses)
        {
            KRFPropertiesBlock* pBlock = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 3);
            ASSERT_TRUE(pBlock);
            ASSERT_EQ(c.bReads, pBlock->ReadBlock()) << c.pszName;
            if (c.bReads)
            {
                EXPECT_EQ(c.iNumValues, pBlock->GetProperties()->GetNumProperties()) << c.pszName;
            }
        }
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        }
    }
    auto pParser = NewParser("properties-bool-color", PropertiesFile(2, boolSeven + color300));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFPropertiesBlock* pBlock = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 3);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_TRUE(pBlock->GetProperties()->GetProperty(0)->GetBool());
    EXPECT_EQ(44, pBlock->GetProperties()->GetProperty(1)->GetByteColor().r);
}

namespace {

// A compressed file of one properties block of a class: iNumValues stated
// over the stream of a section of one context and iNumRecords equal integer
// values; its stored size (its size word aside) goes to *piStored.
std::string CompressedProperties(int iClassType, int iNumValues, int iNumRecords, long long* piStored)
{
    std::string payload = Bytes().Ints({1, 4, 5}).str();
    const std::string record = Bytes().Ints({16, 4, 12003, 1, 42}).str();
    for (int i = 0; i < iNumRecords; ++i)
        payload += record;
    const std::string section = krfhostile::CompressedSection(payload);
    *piStored = static_cast<long long>(section.size()) - 4;
    return Bytes().Header(2, 4, 1).Ints({1030, 3, 20, static_cast<int>(section.size()), iClassType, iNumValues, 12})
               .Raw(section)
               .Int(-999)
               .str();
}

} // namespace

// Pins a mended fault: the value count of a compressed file was held only
// against what its stream unpacks to, and each value became a property of
// its own: 5.4 KB of one repeated record stood for 4 million values (1 GB)
// and read. Each value takes a byte of the section as stored: the bound
// stands on the stored size exactly, and one value more is refused in the
// first pass, although the stream holds it. A user class keeps no values,
// so its count is not held so.
TEST(KRFPropertiesBlock, ValuesOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    CompressedProperties(115, 1, 20000, &iStored);
    // The stream holds more values than it stores bytes.
    ASSERT_GT(iStored, 16);
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("properties-compressed-limit", CompressedProperties(115, iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFPropertiesBlock* pBlock = BlockOf<KRFPropertiesBlock>(*pParser, KRF_PROPERTIES, 3);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetProperties()->GetNumProperties());
    EXPECT_EQ(42, pBlock->GetProperties()->GetProperty(iAtLimit - 1)->GetInt());

    auto pPast = NewParser("properties-compressed-past", CompressedProperties(115, iAtLimit + 1, 20000, &iStored));
    {
        KRFLog log;
        EXPECT_FALSE(pPast->ParseFile(nullptr));
        EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    }
    EXPECT_EQ(nullptr, BlockOf<KRFPropertiesBlock>(*pPast, KRF_PROPERTIES, 3));

    auto pUser = NewParser("properties-compressed-user", CompressedProperties(500, iAtLimit + 1, 20000, &iStored));
    ASSERT_TRUE(pUser->ParseFile(nullptr));
    KRFPropertiesBlock* pUserBlock = BlockOf<KRFPropertiesBlock>(*pUser, KRF_PROPERTIES, 3);
    ASSERT_TRUE(pUserBlock);
    ASSERT_TRUE(pUserBlock->ReadBlock());
    EXPECT_EQ(0, pUserBlock->GetProperties()->GetNumProperties());
}
