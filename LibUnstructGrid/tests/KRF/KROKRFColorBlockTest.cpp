#include "KRF/KROKRFColorBlock.h"

#include "KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// The parsed colour block #2 of a text (the lines after its keyword line).
struct ParsedColors
{
    explicit ParsedColors(const std::string& text, bool bFastParsing = true)
        : pParser(NewParser("colors", "*KRF-1.00\n*COLORS 2\n" + text))
    {
        pParser->SetFastParsing(bFastParsing);
        bParsed = pParser->ParseFile(nullptr);
        pBlock = BlockOf<KRFColorBlock>(*pParser, KRF_COLORS, 2);
    }
    std::unique_ptr<KRFParser> pParser;
    KRFColorBlock* pBlock = nullptr;
    bool bParsed = false;
};

// The text a read block writes of itself.
std::string Written(KRFColorBlock& block)
{
    return WrittenBlock("colors-written.krf", block, false, false, true);
}

} // namespace

// The colours are read, scaled to 0..1 and clamped, and written back; the
// written text is what the block holds.
TEST(KRFColorBlock, ReadsScalesAndClampsColours)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        int iSize;
        std::string written;
    };
    const Case cases[] = {
        {"bytes-by-default", "255 128 0\n", 1, "*COLORS 2\n%FLOAT_COLORS\n1 0.501961 0\n"},
        {"bytes", "%BYTE_COLORS\n510 -3 51\n", 1, "*COLORS 2\n%FLOAT_COLORS\n1 0 0.2\n"},
        {"floats", "%FLOAT_COLORS\n0.5 1.5 -0.25\n0.125 0.25 1\n", 2,
         "*COLORS 2\n%FLOAT_COLORS\n0.5 1 0\n0.125 0.25 1\n"},
        {"ids", "%WITH_ID\n%FLOAT_COLORS\n7 0.5 0.5 0.5\n9 1 0 1\n", 2,
         "*COLORS 2\n%WITH_ID\n%FLOAT_COLORS\n7 0.5 0.5 0.5\n9 1 0 1\n"},
        {"comments-and-next-block", "# c\n0 0 255\n*NODES 1\n0 0 0\n", 1, "*COLORS 2\n%FLOAT_COLORS\n0 0 1\n"},
        // Pins a mended fault: option lines among the colour lines were read
        // as colours, and the last colours were lost.
        {"option-between", "%FLOAT_COLORS\n1 0 0\n%FLOAT_COLORS\n0 1 0\n", 2,
         "*COLORS 2\n%FLOAT_COLORS\n1 0 0\n0 1 0\n"},
    };
    for (const Case& c : cases)
    {
        ParsedColors colors(c.text);
        ASSERT_TRUE(colors.bParsed && colors.pBlock) << c.pszName;
        EXPECT_EQ(c.iSize, colors.pBlock->GetSize()) << c.pszName;
        ASSERT_TRUE(colors.pBlock->ReadBlock()) << c.pszName;
        EXPECT_EQ("*KRF-1.00\n\n" + c.written, Written(*colors.pBlock)) << c.pszName;
    }
}

// Pins a mended fault: the colours, held scaled to 0..1, were written with
// "%BYTE_COLORS" or no encoding, so a reader took them for bytes and divided
// them by 255 once more.
TEST(KRFColorBlock, WrittenColoursReadBackUnchanged)
{
    ParsedColors first("%WITH_ID\n3 255 51 0\n4 0 102 255\n");
    ASSERT_TRUE(first.pBlock && first.pBlock->ReadBlock());
    const std::string once = Written(*first.pBlock);
    auto pAgain = NewParser("colors-again", once);
    ASSERT_TRUE(pAgain->ParseFile(nullptr));
    KRFColorBlock* pAgainBlock = BlockOf<KRFColorBlock>(*pAgain, KRF_COLORS, 2);
    ASSERT_TRUE(pAgainBlock && pAgainBlock->ReadBlock());
    EXPECT_EQ(once, Written(*pAgainBlock));
    EXPECT_EQ("*KRF-1.00\n\n*COLORS 2\n%WITH_ID\n%FLOAT_COLORS\n3 1 0.2 0\n4 0 0.4 1\n", once);
}

TEST(KRFColorBlock, FirstPassRefusesBadLines)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        bool bFastParsing;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"unknown-option", "%RGB\n1 1 1\n", true, "Unknown Identifier found in block."},
        {"three-with-ids", "%WITH_ID\n1 2 3\n", false,
         "Error in normal values. \nEach line must contain 4 values when using %WITH_ID"},
        {"four-without-ids", "1 2 3 4\n", false,
         "Error in normal values. \nEach line must contain 3 values when using %NO_ID (default)"},
    };
    for (const Case& c : cases)
    {
        KRFLog log;
        ParsedColors colors(c.text, c.bFastParsing);
        EXPECT_FALSE(colors.bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *COLORS. ID: 2")) << c.pszName;
    }
    // Fast parsing counts the short line as a colour.
    ParsedColors fast("%WITH_ID\n1 2 3\n");
    ASSERT_TRUE(fast.bParsed && fast.pBlock);
    EXPECT_EQ(1, fast.pBlock->GetSize());
}

TEST(KRFColorBlock, BlockWithoutColourLinesDoesNotRead)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"before-next-block", "%FLOAT_COLORS\n*NODES 1\n0 0 0\n", "Error reading normals values"},
        {"at-end-of-file", "%FLOAT_COLORS\n", "Error skipping directives"},
    };
    for (const Case& c : cases)
    {
        ParsedColors colors(c.text);
        ASSERT_TRUE(colors.bParsed && colors.pBlock) << c.pszName;
        EXPECT_EQ(0, colors.pBlock->GetSize()) << c.pszName;
        KRFLog log;
        EXPECT_FALSE(colors.pBlock->ReadBlock()) << c.pszName;
        EXPECT_FALSE(colors.pBlock->IsRead()) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        // Nothing is held to write.
        KRFLog writeLog;
        WrittenBlock("colors-unread.krf", *colors.pBlock, false, false, false);
        EXPECT_TRUE(writeLog.Contains("No normals in block")) << c.pszName;
    }
}

TEST(KRFColorBlock, FreeAndReadAgain)
{
    ParsedColors colors("%FLOAT_COLORS\n0.5 0.5 0.5\n");
    ASSERT_TRUE(colors.pBlock && colors.pBlock->ReadBlock());
    colors.pBlock->FreeBlock();
    EXPECT_FALSE(colors.pBlock->IsRead());
    EXPECT_EQ(1, colors.pBlock->GetSize());
    KRFLog log;
    WrittenBlock("colors-freed.krf", *colors.pBlock, false, false, false);
    EXPECT_TRUE(log.Contains("No normals in block"));
    ASSERT_TRUE(colors.pBlock->ReadBlock());
    EXPECT_EQ("*KRF-1.00\n\n*COLORS 2\n%FLOAT_COLORS\n0.5 0.5 0.5\n", Written(*colors.pBlock));
}

// The block has no binary form: in a binary file its first pass fails
// clearly, and it is never written into one.
TEST(KRFColorBlock, HasNoBinaryForm)
{
    for (bool bCompressed : {false, true})
    {
        const std::string file = Bytes().Header(bCompressed ? 2 : 1, 4, bCompressed ? 1 : 0)
                                     .Ints({1003, 2, 8, 12, 1, 2, 3, -999})
                                     .str();
        auto pParser = NewParser("colors-binary", file);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << bCompressed;
        EXPECT_TRUE(log.Contains("This block kind has no binary form and cannot stand in a binary file"))
            << bCompressed;
    }

    ParsedColors colors("1 2 3\n");
    ASSERT_TRUE(colors.pBlock && colors.pBlock->ReadBlock());
    for (bool bCompressed : {false, true})
    {
        KRFLog log;
        const std::string file = WrittenBlock("colors-to-binary.krf", *colors.pBlock, true, bCompressed, false);
        EXPECT_TRUE(log.Contains("cannot be written to a binary file")) << bCompressed;
        EXPECT_EQ(bCompressed ? 24u : 16u, file.size()) << "the file header alone";
    }

    // Not parsed: nothing to write.
    KRFParser parser(KRString(L""));
    KRFColorBlock unparsed(&parser, 1);
    KRFLog log;
    WrittenBlock("colors-unparsed.krf", unparsed, false, false, false);
    EXPECT_TRUE(log.Contains("Block not parsed"));
}
