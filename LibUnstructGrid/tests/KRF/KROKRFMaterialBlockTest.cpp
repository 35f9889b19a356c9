/*
 * Parses small KRF texts holding a material block and checks the outcome by writing the block out
 * again, so the expected values are plain text rather than getter results. Refused input is
 * checked through the failed parse and the logged message. The remaining tests cover freeing and
 * rereading a block, writing one that was never parsed, and the refusal of binary files in both
 * directions.
 */
#include "KRF/KROKRFMaterialBlock.h"

#include "KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// The lines the parsed block with the given parameter lines writes, after the
// keyword line.
std::string WrittenParameters(const std::string& name, const std::string& lines)
{
    auto pParser = NewParser(name, "*KRF-1.00\n*MATERIALS 3\n" + lines);
    EXPECT_TRUE(pParser->ParseFile(nullptr)) << name;
    KRFMaterialBlock* pBlock = BlockOf<KRFMaterialBlock>(*pParser, KRF_MATERIALS, 3);
    // EXPECT_TRUE above does not stop the run, so a missing block has to be caught here. The empty
    // string then fails the caller's comparison, because no case expects empty output.
    if (!pBlock)
        return std::string();
    const std::string written = WrittenBlock(name + "-written", *pBlock, false, false, true);
    // Checked and cut off here so that the cases list parameter lines alone.
    const std::string head = "*KRF-1.00\n\n*MATERIALS 3\n";
    EXPECT_EQ(head, written.substr(0, head.size())) << name;
    return written.substr(head.size());
}

} // namespace

TEST(KRFMaterialBlock, ReadsParameterLines)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        std::string written;
    };
    // Output has a fixed order and names all six parameters, whatever the input held. In the
    // second case %ALPHA 0.25 replaces the earlier 0.5, the comma and the tab both separate
    // values, and %DIFFUSE, which is not given, keeps 0.8.
    const Case aCases[] = {
        {"defaults", "",
         "%AMBIENT 0.2 0.2 0.2\n%DIFFUSE 0.8 0.8 0.8\n%SPECULAR 0 0 0\n%EMISSIVE 0 0 0\n%SHININESS 0\n%ALPHA 1\n"},
        {"any-order-last-wins",
         "%ALPHA 0.5\n%EMISSIVE 1 2 3\n%AMBIENT 0.1,0.2\t0.3\n%ALPHA 0.25\n%SPECULAR 4 5 6\n%SHININESS 128\n",
         "%AMBIENT 0.1 0.2 0.3\n%DIFFUSE 0.8 0.8 0.8\n%SPECULAR 4 5 6\n%EMISSIVE 1 2 3\n%SHININESS 128\n"
         "%ALPHA 0.25\n"},
        // A word that is no number reads as 0.
        {"no-number", "%DIFFUSE 1 x 0.5\n",
         "%AMBIENT 0.2 0.2 0.2\n%DIFFUSE 1 0 0.5\n%SPECULAR 0 0 0\n%EMISSIVE 0 0 0\n%SHININESS 0\n%ALPHA 1\n"},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.written, WrittenParameters(std::string("material-") + c.pszName, c.lines)) << c.pszName;
}

TEST(KRFMaterialBlock, RefusesBadParameterLines)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        const char* pszMessage;
    };
    // Both too few and too many values are refused, and a line of bare numbers gets the same
    // message as an unknown keyword.
    const Case aCases[] = {
        {"alpha-two", "%ALPHA 0.5 1\n", "Not 3 parameters to %ALPHA section"},
        {"alpha-none", "%ALPHA\n", "Not 3 parameters to %ALPHA section"},
        {"shininess-two", "%SHININESS 1 2\n", "Not 3 parameters to %SHININESS section"},
        {"ambient-two", "%AMBIENT 1 2\n", "Not 3 parameters to %AMBIENT section"},
        {"diffuse-four", "%DIFFUSE 1 2 3 4\n", "Not 3 parameters to %DIFFUSE section"},
        {"specular-two", "%SPECULAR 1 2\n", "Not 3 parameters to %SPECULAR section"},
        {"emissive-none", "%EMISSIVE\n", "Not 3 parameters to %EMISSIVE section"},
        {"numbers-only", "1 2 3\n", "Unknown Identifier found in block."},
        {"unknown-keyword", "%GLOW 1\n", "Unknown Identifier found in block."},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("material-bad-") + c.pszName, "*KRF-1.00\n*MATERIALS 3\n" + c.lines);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        // The type and ID behind the message show that the error was reported for this very block.
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *MATERIALS. ID: 3")) << c.pszName;
    }
}

TEST(KRFMaterialBlock, KeepsItsValuesThroughFreeAndRead)
{
    // 0.5 differs from the default alpha of 1, so a fall back to defaults would show in the
    // output. The node block behind it makes the material block end at a keyword, not at the end
    // of the file.
    auto pParser = NewParser("material-free", "*KRF-1.00\n*MATERIALS 3\n%ALPHA 0.5\n*NODES 1\n1 2 3\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFMaterialBlock* pBlock = BlockOf<KRFMaterialBlock>(*pParser, KRF_MATERIALS, 3);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(1, pBlock->GetSize());
    EXPECT_TRUE(pBlock->ReadBlock());
    pBlock->FreeBlock();
    EXPECT_FALSE(pBlock->IsRead());
    EXPECT_TRUE(pBlock->ReadBlock());
    const std::string written = WrittenBlock("material-free-written", *pBlock, false, false, true);
    EXPECT_NE(std::string::npos, written.find("%ALPHA 0.5\n"));

    KRFParser writer(KRString(L""));
    // Built directly on a parser that has read nothing, so the block has no parsed state and
    // writing must fail.
    KRFMaterialBlock unparsed(&writer, 5);
    KRFLog log;
    EXPECT_FALSE(unparsed.WriteBlock());
    EXPECT_TRUE(log.Contains("Block not parsed\nBlock Type: *MATERIALS. ID: 5"));
}

// Pins a mended fault: the block has no binary form, and in a binary file it
// took the binary bytes behind it for parameter lines.
TEST(KRFMaterialBlock, HasNoBinaryForm)
{
    // The record holds type 1004, ID 3, its own size of 8 and the data size 11, which is the
    // length of "%ALPHA 0.5" with its line end.
    const std::string file = Bytes(true).Header(1).str() + Bytes(true).Ints({1004, 3, 8, 11}).Raw("%ALPHA 0.5\n")
                                                               .Int(-999)
                                                               .str();
    auto pParser = NewParser("material-binary", file);
    KRFLog log;
    EXPECT_FALSE(pParser->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("This block kind has no binary form and cannot stand in a binary file\nBlock Type: "
                             "*MATERIALS. ID: 3"));

    auto pASCII = NewParser("material-to-binary", "*KRF-1.00\n*MATERIALS 3\n");
    ASSERT_TRUE(pASCII->ParseFile(nullptr));
    KRFMaterialBlock* pBlock = BlockOf<KRFMaterialBlock>(*pASCII, KRF_MATERIALS, 3);
    ASSERT_TRUE(pBlock);
    // Only the file header comes out: the refused block leaves no partial record behind.
    EXPECT_EQ(Bytes().Header(2, 4, 1).str(), WrittenBlock("material-binary-out.krf", *pBlock, true, true, false));
}
