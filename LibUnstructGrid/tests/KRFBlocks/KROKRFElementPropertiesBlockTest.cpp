/*
 * Checks how a block of property ids, one per element, is parsed, read, written and verified,
 * using small KRF files built in memory. ParseFile is a first pass that yields size, name and
 * element block id; ReadBlock then loads the ids, so the tests parse, fetch the block by type and
 * id, and only then read. Links to another block are not checked until VerifyFile. Log messages
 * are compared as text, so rewording one in the block breaks a test here.
 */
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"

#include "../KRF/KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// Copies the ids out, so a result can be compared with a plain vector. An empty array gives an
// empty vector, which is how the test sees that FreeBlock dropped the values.
std::vector<int> IDs(const KRFElementPropertiesBlock& block)
{
    const KRIntArray& aiIDs = *block.GetPropertyIDs();
    return std::vector<int>(aiIDs.GetDataPtr(), aiIDs.GetDataPtr() + aiIDs.GetNumItems());
}

} // namespace

TEST(KRFElementPropertiesBlock, ReadsASCIIValueLines)
{
    auto pParser = NewParser("elemprops-ascii", "*KRF-1.00\n*ELEMENTPROPERTIES 4\n%NAME \"shells\"\n%ELEMENTS #12\n"
                                                "%OTHER 5\n7\n8 9 10\n x\n-3\n%NAME \"later\"\n21abc\n*SET 1\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFElementPropertiesBlock* pBlock = BlockOf<KRFElementPropertiesBlock>(*pParser, KRF_ELEMENTPROPERTIES, 4);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(4, pBlock->GetSize());
    EXPECT_EQ(12, pBlock->GetElementBlockID());
    // An option may stand between value lines, and the last %NAME wins over "shells".
    EXPECT_EQ(std::wstring(L"later"), krftest::Text(pBlock->GetName()));
    ASSERT_TRUE(pBlock->ReadBlock());
    // Only the leading integer of a line is kept: "8 9 10" gives 8 and "21abc" gives 21.
    EXPECT_EQ((std::vector<int>{7, 8, -3, 21}), IDs(*pBlock));
    pBlock->FreeBlock();
    EXPECT_TRUE(IDs(*pBlock).empty());
    // Freeing drops the values but not the block's place in the file, so a second read must give
    // the same ids.
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ((std::vector<int>{7, 8, -3, 21}), IDs(*pBlock));
}

TEST(KRFElementPropertiesBlock, WritesAndReadsEveryForm)
{
    struct Form
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    };
    const Form aForms[] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    KRIntArray aiIDs;
    // The values cycle from -4 (i = 0) to 12 (i = 16) and start again at i = 17, so negative ids,
    // zero and repeats all make the round trip.
    for (int i = 0; i < 3000; ++i)
        aiIDs.AddGrow(i % 17 - 4);
    for (const Form& form : aForms)
    {
        const std::string name = std::string("elemprops-rt-") + form.pszName;
        KRFParser writer(KRString(L""));
        KRFElementPropertiesBlock block(&writer, 5);
        block.SetPropertyIDs(&aiIDs);
        block.SetElementBlockID(9);
        block.SetName(KRString(L"beams"));
        const std::string bytes = WrittenBlock(name, block, form.bBinary, form.bCompressed, true);
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRFElementPropertiesBlock* pRead = BlockOf<KRFElementPropertiesBlock>(*pParser, KRF_ELEMENTPROPERTIES, 5);
        ASSERT_TRUE(pRead) << name;
        EXPECT_EQ(3000, pRead->GetSize()) << name;
        EXPECT_EQ(9, pRead->GetElementBlockID()) << name;
        EXPECT_EQ(std::wstring(L"beams"), krftest::Text(pRead->GetName())) << name;
        ASSERT_TRUE(pRead->ReadBlock()) << name;
        EXPECT_EQ(IDs(block), IDs(*pRead)) << name;
        // Read from the file and written again: the same bytes.
        EXPECT_EQ(bytes, WrittenBlock(name + "-again", *pRead, form.bBinary, form.bCompressed, true)) << name;
    }
}

TEST(KRFElementPropertiesBlock, VerifiesAgainstItsElementBlock)
{
    struct Case
    {
        const char* pszName;
        std::string option;
        const char* pszMessage;
    };
    // The element block #12 holds two triangles.
    const Case aCases[] = {
        {"no-hash", "%ELEMENTS 12\n1\n", "No element block is specified in *ELEMENTPROPERTIES block."},
        {"missing", "%ELEMENTS #13\n1\n", "Element block (*ELEMENTS) with ID = 13 not found in file"},
        {"count", "%ELEMENTS #12\n1\n",
         "Element block (*ELEMENTS) with ID = 12 has got 2 elements  while element properties block "
         "*ELEMENTPROPERTIES with ID = 4 has got 1 property IDs. These numbers must be equal."},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("elemprops-verify-") + c.pszName,
                                 "*KRF-1.00\n*NODES 1\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n*ELEMENTS 12\n%NODES #1\n%TRIANGLES\n1 2 3\n2 3 4\n"
                                 "*ELEMENTPROPERTIES 4\n" + c.option);
        // A bad reference does not stop parsing; the same file is refused only by VerifyFile
        // below.
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFLog log;
        EXPECT_FALSE(pParser->VerifyFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *ELEMENTPROPERTIES. ID: 4")) << c.pszName;
    }
    KRFParser writer(KRString(L""));
    // This block was made by hand and never went through ParseFile, so VerifyBlock has nothing to
    // check and must return false.
    KRFElementPropertiesBlock unparsed(&writer, 3);
    KRFLog log;
    EXPECT_FALSE(unparsed.VerifyBlock());
    EXPECT_TRUE(log.Contains("Element propeties block not parsed"));
}

TEST(KRFElementPropertiesBlock, RefusesMalformedBinaryBlocks)
{
    // The header size counts its own word: four ints (16 bytes) and the 80-byte text make 96. The
    // sizes and the count are passed in freely, so they can contradict the data that follows.
    auto block = [](int iHeaderSize, int iDataSize, int iCount, const std::string& data) {
        return Bytes().Header(1).Ints({1035, 4, iHeaderSize, iDataSize, iCount, 12}).Text80("p").str() + data +
               Bytes().Int(-999).str();
    };
    const std::string two = Bytes().Ints({1, 2}).str();
    struct Case
    {
        const char* pszName;
        std::string file;
        bool bParses;
        const char* pszMessage;
    };
    // Two ids take 8 bytes. A header of 92 is 4 bytes short, and a count of 3 would need 12 bytes
    // of data. A count of 0 with no data is consistent, so it parses and fails only in ReadBlock.
    const Case aCases[] = {
        {"header-small", block(92, 8, 2, two), false, "Illegal header size found."},
        {"count-beyond-section", block(96, 8, 3, two), false, "Block data too short for its item count"},
        {"negative-count", block(96, 8, -1, two), false, "Block data too short for its item count"},
        {"negative-data-size", block(96, -8, 2, two), false, "Illegal data size found."},
        {"no-ids", block(96, 0, 0, ""), true, "No values in block. Cannot read block"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("elemprops-binary-") + c.pszName, c.file);
        // The log has to exist before ParseFile, since the refused files report there, and it
        // lives on to catch the ReadBlock message of "no-ids".
        KRFLog log;
        ASSERT_EQ(c.bParses, pParser->ParseFile(nullptr)) << c.pszName;
        if (c.bParses)
        {
            KRFElementPropertiesBlock* pBlock = BlockOf<KRFElementPropertiesBlock>(*pParser, KRF_ELEMENTPROPERTIES, 4);
            ASSERT_TRUE(pBlock);
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
            EXPECT_TRUE(log.Contains("Error reading data block from file")) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}
