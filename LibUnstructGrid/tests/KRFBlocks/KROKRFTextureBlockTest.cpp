/*
 * Checks texture blocks in their binary header variants, their round trip through binary and
 * compressed files, and the input they refuse, then shows that user blocks are skipped. ParseFile
 * reads the texture header, and the pixels stay out of memory until ReadBlock. The image size is
 * therefore first held against the data section in ReadBlock, so a block with an absurd size still
 * parses. Pixels are 3 bytes each, stored row by row.
 */
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "KRFBlocks/KROKRFUserBlock.h"

#include "../KRF/KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// A texture block of the given header size (96 has no category) over the
// given pixel bytes.
std::string TextureFile(int iHeaderSize, int iSizeX, int iSizeY, int iCategory, const std::string& pixels,
                        int iDataSize = -1)
{
    Bytes bytes;
    // The header size counts from its own word: two size words, 80 bytes of name and two image
    // sizes make 8 + 80 + 8 = 96, and the category brings it to 100. A negative iDataSize stands
    // for the true length of the pixels.
    bytes.Header(1).Ints({1020, 3, iHeaderSize, iDataSize < 0 ? static_cast<int>(pixels.size()) : iDataSize});
    bytes.Text80("wood").Ints({iSizeX, iSizeY});
    if (iHeaderSize > 96)
        bytes.Int(iCategory);
    // Sizes above 100 are filled up with zero words, two of them for 108. For 92 the bytes written
    // are the same as for 96 and just the stated size is lower.
    for (int i = 100; i < iHeaderSize; i += 4)
        bytes.Int(0);
    return bytes.Raw(pixels).Int(-999).str();
}

// Byte i is i * 7 + 1 cut to 8 bits. As 7 is odd, 256 bytes in a row all differ, so a read that
// starts at a wrong offset gives a wrong value.
std::string Pixels(int iNumBytes)
{
    std::string pixels;
    for (int i = 0; i < iNumBytes; ++i)
        pixels.push_back(static_cast<char>(i * 7 + 1));
    return pixels;
}

} // namespace

TEST(KRFTextureBlock, ReadsHeaderFormsAndPixels)
{
    struct Case
    {
        const char* pszName;
        int iHeaderSize;
        int iCategory;
        const wchar_t* pszCategoryLine;
    };
    // A 96-byte header has no room for the category, so the 5 given here is not written and 0 is
    // expected. An unfamiliar category such as 7 keeps its number but is shown as "Texture". In
    // the 108-byte header the two extra words must be skipped, or the pixels would start 8 bytes
    // too early.
    const Case aCases[] = {
        {"no-category", 96, 5, L"\nCategory: Texture (0)"},
        {"snapshot", 100, 1, L"\nCategory: Snapshot (1)"},
        {"other", 100, 7, L"\nCategory: Texture (7)"},
        {"longer", 108, 0, L"\nCategory: Texture (0)"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("texture-") + c.pszName,
                                 TextureFile(c.iHeaderSize, 2, 3, c.iCategory, Pixels(18)));
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFTextureBlock* pBlock = BlockOf<KRFTextureBlock>(*pParser, KRF_TEXTURES, 3);
        ASSERT_TRUE(pBlock) << c.pszName;
        // The size counts pixels, 2 * 3 = 6, while the data section has 18 bytes.
        EXPECT_EQ(6, pBlock->GetSize()) << c.pszName;
        EXPECT_EQ(std::wstring(L"*TEXTURES - ID: 3\nName: wood\nSize: 2 x 3") + c.pszCategoryLine,
                  krftest::Text(pBlock->GetBlockInfo()))
            << c.pszName;
        // There are no pixels between ParseFile and ReadBlock, nor after FreeBlock, so callers
        // must be ready for a null pointer.
        EXPECT_FALSE(pBlock->GetTextureData());
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        // Pixel (1, 2) starts at byte (2 * 2 + 1) * 3 = 15.
        EXPECT_EQ(static_cast<unsigned char>(15 * 7 + 1), pBlock->GetTextureData()[15]) << c.pszName;
        pBlock->FreeBlock();
        EXPECT_FALSE(pBlock->GetTextureData());
    }
}

TEST(KRFTextureBlock, WritesAndReadsBinaryForms)
{
    for (bool bCompressed : {false, true})
    {
        const std::string name = bCompressed ? "texture-rt-compressed" : "texture-rt-binary";
        KRFParser writer(KRString(L""));
        KRFTextureBlock block(&writer, 8);
        block.SetName(KRString(L"grid"));
        block.SetSize(40, 50);
        block.SetImageCategory(1);
        // 40 * 50 pixels of 3 bytes make 6000. The array is handed to the block and not deleted
        // here, yet the comparison below still reads it through pubPixels, so the block has to
        // stay in scope until then.
        unsigned char* pubPixels = new unsigned char[6000];
        // The values 0 to 12 repeat without end, which gives the compressed form something to
        // shrink.
        for (int i = 0; i < 6000; ++i)
            pubPixels[i] = static_cast<unsigned char>(i % 13);
        block.SetTextureData(pubPixels);
        const std::string bytes = WrittenBlock(name, block, true, bCompressed, true);
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRFTextureBlock* pRead = BlockOf<KRFTextureBlock>(*pParser, KRF_TEXTURES, 8);
        ASSERT_TRUE(pRead) << name;
        EXPECT_EQ(std::wstring(L"grid"), krftest::Text(pRead->GetName()));
        EXPECT_EQ(1, pRead->GetImageCategory());
        ASSERT_TRUE(pRead->ReadBlock()) << name;
        // Both strings are built with an explicit length, because every 13th byte is 0 and would
        // otherwise end the comparison early.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pubPixels), 6000),
                  std::string(reinterpret_cast<const char*>(pRead->GetTextureData()), 6000))
            << name;
    }
}

TEST(KRFTextureBlock, RefusesWhatItCannotReadOrWrite)
{
    KRFLog log;
    // For ASCII textures the refusal comes in the first pass, so ParseFile itself returns false.
    auto pASCII = NewParser("texture-ascii", "*KRF-1.00\n*TEXTURES 3\n1 2 3\n");
    EXPECT_FALSE(pASCII->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("ASCII version of Textures Block is not implemented yet.\nBlock Type: *TEXTURES. ID: 3"));

    KRFParser writer(KRString(L""));
    KRFTextureBlock empty(&writer, 4);
    // A block without pixels must be refused before any of it is written: the output is the bare
    // file header and not a block cut off in the middle. The ASCII case below expects the same.
    EXPECT_EQ(Bytes().Header(1).str(), WrittenBlock("texture-no-pixels", empty, true, false, false));
    EXPECT_TRUE(log.Contains("No texture data available"));
    KRFTextureBlock block(&writer, 5);
    block.SetSize(1, 1);
    block.SetTextureData(new unsigned char[3]());
    EXPECT_EQ("*KRF-1.00\n\n", WrittenBlock("texture-to-ascii", block, false, false, false));
    EXPECT_TRUE(log.Contains("Cannot write ascii texture values"));

    struct Case
    {
        const char* pszName;
        std::string file;
        const char* pszMessage;
    };
    // Pins a mended fault: size x * size y * 3 wrapped in int and was
    // allocated before the section was seen to hold it.
    const Case aCases[] = {
        {"negative", TextureFile(100, -2, 3, 0, Pixels(18)), "Error allocating memory texture"},
        {"wrapping", TextureFile(100, 65536, 21846, 0, Pixels(18)), "Error reading texture values"},
        {"largest", TextureFile(100, 2147483647, 2147483647, 0, Pixels(18)), "Error reading texture values"},
        {"short", TextureFile(100, 3, 3, 0, Pixels(18)), "Error reading texture values"},
        {"empty-section", TextureFile(100, 1, 1, 0, ""), "Error reading texture values"},
    };
    // "wrapping" asks for 65536 * 21846 * 3 = 4,295,098,368 bytes, which in 32 bits would come out
    // as a harmless-looking 131,072. "largest" goes beyond a signed 64-bit number too. "short"
    // needs 27 bytes and has 18. A negative side has a message of its own, and in each case the
    // block must be left without pixels.
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("texture-bad-") + c.pszName, c.file);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFTextureBlock* pBlock = BlockOf<KRFTextureBlock>(*pParser, KRF_TEXTURES, 3);
        ASSERT_TRUE(pBlock);
        EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_FALSE(pBlock->GetTextureData()) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    // 92 is one word less than the smallest header, and that is noticed in the first pass.
    auto pSmall = NewParser("texture-header-small", TextureFile(92, 1, 1, 0, Pixels(3)));
    EXPECT_FALSE(pSmall->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal header size found."));
}

TEST(KRFUserBlock, SkipsItsContents)
{
    // User block 2 has an option line and data, 3 has data alone, and 4 has an option line and
    // then the end of the file.
    auto pParser = NewParser("user-ascii", "*KRF-1.00\n*USER 2\n%ANY\nwhatever 1 2\n*USER 3\nx\n*USER 4\n%ONLY\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    for (int iID : {2, 3})
    {
        KRFUserBlock* pBlock = BlockOf<KRFUserBlock>(*pParser, KRF_USER, iID);
        ASSERT_TRUE(pBlock);
        EXPECT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(0, pBlock->GetSize());
        // Writing a user block counts as done but adds nothing after the file header, so its
        // contents do not survive a rewrite.
        EXPECT_EQ("*KRF-1.00\n\n", WrittenBlock("user-written", *pBlock, false, false, true));
    }
    // The last block holding only option lines: its header runs to the end.
    KRFUserBlock* pLast = BlockOf<KRFUserBlock>(*pParser, KRF_USER, 4);
    ASSERT_TRUE(pLast);
    KRFLog log;
    EXPECT_FALSE(pLast->ReadBlock());
    EXPECT_TRUE(log.Contains("Error skipping header\nBlock Type: *USER. ID: 4"));

    // The header of 12 bytes is the words 12, 8 and 77. The 8 bytes of data are the words 1 and 2,
    // followed by the end marker. ReadBlock accepts them without giving them a meaning.
    auto pBinary = NewParser("user-binary", Bytes().Header(1).Ints({1021, 2, 12, 8, 77, 1, 2, -999}).str());
    ASSERT_TRUE(pBinary->ParseFile(nullptr));
    KRFUserBlock* pBlock = BlockOf<KRFUserBlock>(*pBinary, KRF_USER, 2);
    ASSERT_TRUE(pBlock);
    EXPECT_TRUE(pBlock->ReadBlock());
}
