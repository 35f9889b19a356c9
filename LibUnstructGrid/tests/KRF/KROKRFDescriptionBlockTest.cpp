/*
 * Takes description blocks through parsing, reading, freeing and writing, using short texts handed
 * to NewParser. The lines are already collected by ParseFile, so GetSize is right before ReadBlock
 * and after FreeBlock, which change just the read state. Malformed blocks make the whole parse
 * fail, with a message that names the block type and id. The last test covers binary files, where
 * the block is refused in both directions.
 */
#include "KRF/KROKRFDescriptionBlock.h"

#include "KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

TEST(KRFDescriptionBlock, TakesTheTextBetweenBeginAndEnd)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        int iNumLines;
    };
    // Blank lines and lines starting with '#' or ';' are not counted, which leaves 3 of the 6
    // lines in "three-lines". Words behind %BEGIN or %END on the same line are ignored, and a
    // comma ends the word, so "%END," closes the text.
    const Case aCases[] = {
        {"empty", "%BEGIN\n%END\n", 0},
        {"three-lines", "%BEGIN and more\nfirst\n# comment\n\nsecond line\n; c\nthird\n%END\n", 3},
        // Only the first word closes the text, and only when it is "%END".
        {"end-as-prefix", "%BEGIN\n%ENDING is text\n%END of it\n", 1},
        {"end-after-comma", "%BEGIN\nx\n%END,\n", 1},
    };
    for (const Case& c : aCases)
    {
        // The *NODES block behind the description shows where parsing resumes: it is counted below
        // only if the description ended exactly at its %END.
        auto pParser = NewParser(std::string("description-") + c.pszName,
                                 "*KRF-1.00\n*DESCRIPTION 2\n" + c.block + "*NODES 1\n1 2 3\n");
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFDescriptionBlock* pBlock = BlockOf<KRFDescriptionBlock>(*pParser, KRF_DESCRIPTION, 2);
        ASSERT_TRUE(pBlock) << c.pszName;
        EXPECT_EQ(c.iNumLines, pBlock->GetSize()) << c.pszName;
        EXPECT_EQ(1, pParser->GetNumBlocks(KRF_NODES)) << c.pszName;
        // The second pass only moves over the block; freeing keeps the text.
        EXPECT_TRUE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_TRUE(pBlock->IsRead());
        pBlock->FreeBlock();
        EXPECT_FALSE(pBlock->IsRead());
        EXPECT_EQ(c.iNumLines, pBlock->GetSize()) << c.pszName;
    }
}

TEST(KRFDescriptionBlock, RefusesATextWithoutItsMarkers)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    // %BEGIN has to be the first line of the block; a later one does not help. A block keyword
    // ends the search for %END even if one follows, so a description can't hold a line such as
    // "*NODES 1".
    const Case aCases[] = {
        {"no-begin", "*DESCRIPTION 2\ntext\n%BEGIN\n%END\n", "%BEGIN not found in *DESCRIPTION block"},
        {"keyword-inside", "*DESCRIPTION 2\n%BEGIN\ntext\n*NODES 1\n%END\n",
         "No end of description block found. Missing %END"},
        {"end-of-file", "*DESCRIPTION 2\n%BEGIN\ntext\n", "No end of description block found. Missing %END"},
        {"empty-at-end", "*DESCRIPTION 2\n", "%BEGIN not found in *DESCRIPTION block"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("description-bad-") + c.pszName, "*KRF-1.00\n" + c.text);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *DESCRIPTION. ID: 2")) << c.pszName;
    }
}

TEST(KRFDescriptionBlock, WritesWhatItRead)
{
    // The leading blanks and the comma of the second line must survive, so lines are stored whole
    // and not as split words.
    const std::string text = "*KRF-1.00\n*DESCRIPTION 2\n%BEGIN\nfirst line\n  second, with words\n%END\n";
    auto pParser = NewParser("description-write-source", text);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFDescriptionBlock* pBlock = BlockOf<KRFDescriptionBlock>(*pParser, KRF_DESCRIPTION, 2);
    ASSERT_TRUE(pBlock);
    const std::string written = WrittenBlock("description-written.krf", *pBlock, false, false, true);
    // The stored lines keep their line ends: an empty line follows the text.
    EXPECT_EQ("*KRF-1.00\n\n*DESCRIPTION 2\n%BEGIN\nfirst line\n  second, with words\n\n%END\n", written);

    auto pAgain = NewParser("description-reread", written);
    ASSERT_TRUE(pAgain->ParseFile(nullptr));
    KRFDescriptionBlock* pReread = BlockOf<KRFDescriptionBlock>(*pAgain, KRF_DESCRIPTION, 2);
    ASSERT_TRUE(pReread);
    // Still 2: the empty line added by writing is skipped on parsing. That keeps the text from
    // growing with each round, and the second output equals the first.
    EXPECT_EQ(2, pReread->GetSize());
    const std::string rewritten = WrittenBlock("description-rewritten.krf", *pReread, false, false, true);
    EXPECT_EQ(written, rewritten);

    // This block never went through a parse. Writing must fail, and the message takes its id 5
    // from the constructor.
    KRFParser writer(KRString(L""));
    KRFDescriptionBlock unparsed(&writer, 5);
    KRFLog log;
    EXPECT_FALSE(unparsed.WriteBlock());
    EXPECT_TRUE(log.Contains("Block not parsed\nBlock Type: *DESCRIPTION. ID: 5"));
}

// Pins a mended fault: the block has no binary form, and in a binary file it
// took the binary bytes behind it for text lines.
TEST(KRFDescriptionBlock, HasNoBinaryForm)
{
    // The 12 is the true length of the text, 7 bytes for "%BEGIN\n" and 5 for "%END\n". The block
    // is well formed, so the refusal can only come from its kind.
    const std::string file =
        Bytes().Header(1).str() + Bytes().Ints({1005, 2, 8, 12}).Raw("%BEGIN\n%END\n").Int(-999).str();
    auto pParser = NewParser("description-binary", file);
    KRFLog log;
    EXPECT_FALSE(pParser->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("This block kind has no binary form and cannot stand in a binary file\nBlock Type: "
                             "*DESCRIPTION. ID: 2"));

    // Nor is it written into a binary file, which text lines would spoil.
    auto pASCII = NewParser("description-to-binary", "*KRF-1.00\n*DESCRIPTION 2\n%BEGIN\nx\n%END\n");
    ASSERT_TRUE(pASCII->ParseFile(nullptr));
    KRFDescriptionBlock* pBlock = BlockOf<KRFDescriptionBlock>(*pASCII, KRF_DESCRIPTION, 2);
    ASSERT_TRUE(pBlock);
    // The output is the file header alone, with no part of the block behind it.
    EXPECT_EQ(Bytes().Header(1).str(), WrittenBlock("description-binary-out.krf", *pBlock, true, false, false));
}
