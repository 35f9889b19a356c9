/*
 * Checks how the Brisk parser tells Brisk files from plain ones, passes their headers, and walks
 * through blocks with either end marker. Most inputs are put together word by word, so that a
 * single word can be altered; others come from the Brisk writer and are read back. IsKRFFile only
 * probes a path, whereas CheckFileHeader needs an opened file and settles the parser's format,
 * version and byte order. Whole files are judged by the number of node blocks found, since a
 * misjudged header or marker would throw the parser off the blocks behind it.
 */
#include "KRF/KROKRFBriskParser.h"

#include "KRFBriskTestSupport.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <string>

using krftest::BriskFile;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::Path;
using krftest::Swapped;
using krftest::TempPath;
using krftest::WriteFile;

namespace {

// Node i gets the coordinates (i, 2i, -1). The function has to return void because ASSERT_TRUE
// leaves it with a plain return; a failure here is recorded but does not stop the calling test.
void WriteNodes(KRFParser& writer, int iBlockID, int iNumNodes)
{
    KRFNodeBlock block(&writer, iBlockID);
    KRVectorArray aNodes;
    for (int i = 0; i < iNumNodes; ++i)
        aNodes.AddGrow(KRVector(i, 2.0 * i, -1.0));
    block.SetNodes(aNodes, nullptr);
    ASSERT_TRUE(block.WriteBlock());
}

// The Brisk header words, then the version (and an info record for 2).
Bytes BriskHeader(int iVersion = 1, bool bOtherOrder = false)
{
    // The byte order stays with the returned object, so words that a caller appends come out in
    // the same order as the header.
    Bytes bytes(bOtherOrder);
    bytes.Ints({231272, -160871, -251271, -7897451, 8871211, 5, iVersion});
    if (iVersion >= 2)
        bytes.Ints({4, 0});
    return bytes;
}

// Returns -1 when parsing fails, which keeps a refused file apart from one that parses but has no
// node blocks.
int NumNodeBlocks(const std::string& name, const std::string& contents)
{
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    KRFBriskParser parser(Path(path));
    if (!parser.ParseFile(nullptr))
        return -1;
    return parser.GetNumBlocks(KRF_NODES);
}

} // namespace

TEST(KRFBriskParser, RecognisesPlainAndBriskFiles)
{
    const std::string sNodes = Bytes().Ints({1001, 1, 16, 0, 0, 0, -999}).str();
    struct Case
    {
        const char* pszName;
        std::string contents;
        bool bKRF;
        bool bBrisk;
    } cases[] = {
        {"plain-binary", Bytes().Header(1).str() + sNodes, true, false},
        {"plain-ascii", "*KRF-1.00\n*NODES 1\n1 2 3\n", true, false},
        {"brisk", BriskHeader().str() + sNodes, true, true},
        {"brisk-other-order", BriskHeader(1, true).Ints({1001, 1, 16, 0, 0, 0, -999}).str(), true, true},
        // Fewer than six words: neither plain nor Brisk.
        {"brisk-short", Bytes().Ints({231272, -160871, -251271, -7897451, 8871211}).str(), false, false},
        {"brisk-wrong-word", Bytes().Ints({231272, -160871, -251271, -7897451, 8871212, 0, 1}).str(), false, false},
        {"text", "just some text\n", false, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath(std::string("recognise-") + c.pszName);
        WriteFile(path, c.contents);
        KRFBriskParser parser(KRString(L""));
        // Starts as the opposite of the expected answer, so the check passes only if IsKRFFile
        // really sets the flag.
        bool bBrisk = !c.bBrisk;
        EXPECT_EQ(c.bKRF, parser.IsKRFFile(Path(path), &bBrisk)) << c.pszName;
        EXPECT_EQ(c.bBrisk, bBrisk) << c.pszName;
        EXPECT_EQ(c.bKRF, parser.IsKRFFile(Path(path), nullptr)) << c.pszName;
        // Probing a file leaves the parser itself unchanged; only a checked header makes it a
        // Brisk parser.
        EXPECT_FALSE(parser.IsBriskFile()) << c.pszName;
    }
    KRFBriskParser parser(KRString(L""));
    bool bBrisk = true;
    EXPECT_FALSE(parser.IsKRFFile(Path(TempPath("no-such-brisk-file")), &bBrisk));
    // When the file cannot be opened the flag is left as it was, so a caller must look at the
    // return value first.
    EXPECT_TRUE(bBrisk);
}

TEST(KRFBriskParser, ChecksTheBriskHeaderInEitherByteOrder)
{
    for (bool bOtherOrder : {false, true})
    {
        for (int iVersion : {1, 2})
        {
            const std::string path = TempPath("brisk-header");
            WriteFile(path, BriskHeader(iVersion, bOtherOrder).Ints({1001, 3, 16, 0, 0, 0, -47474747}).str());
            KRFBriskParser parser(Path(path));
            ASSERT_TRUE(parser.OpenInputFile());
            ASSERT_TRUE(parser.CheckFileHeader()) << bOtherOrder << iVersion;
            EXPECT_TRUE(parser.IsBriskFile());
            EXPECT_EQ(iVersion, parser.GetFileVersion());
            EXPECT_EQ(bOtherOrder, parser.SwapsBytes());
            int iWord = 0;
            ASSERT_TRUE(parser.ReadOneInt(&iWord));
            // Reading the block type as the next word shows that the header was consumed exactly:
            // 28 bytes for version 1, 36 for version 2.
            EXPECT_EQ(1001, iWord);
            // SkipHeader goes back and passes the same header.
            ASSERT_TRUE(parser.SkipHeader());
            ASSERT_TRUE(parser.ReadOneInt(&iWord));
            EXPECT_EQ(1001, iWord);
        }
    }
}

// The Brisk parser also takes plain files; CheckFileHeader and SkipHeader then follow the plain
// layout, and the first word behind it is again the block type.
TEST(KRFBriskParser, PlainFilesPassThePlainCheck)
{
    const std::string path = TempPath("brisk-plain-binary");
    WriteFile(path, Bytes().Header(1).Ints({1001, 1, 16, 0, 0, 0, -999}).str());
    KRFBriskParser parser(Path(path));
    ASSERT_TRUE(parser.OpenInputFile());
    ASSERT_TRUE(parser.CheckFileHeader());
    EXPECT_FALSE(parser.IsBriskFile());
    ASSERT_TRUE(parser.SkipHeader());
    int iWord = 0;
    ASSERT_TRUE(parser.ReadOneInt(&iWord));
    EXPECT_EQ(1001, iWord);
}

TEST(KRFBriskParser, RejectsBadHeadersWithTheirMessages)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        const char* pszMessage;
        // Whether the file still counts as Brisk after the refusal. With version 3 the leading
        // words have matched before the version is rejected, so the answer is true; in the other
        // two cases they never match.
        bool bBriskAfter;
    } cases[] = {
        {"version-3", BriskHeader(3).str(), "Wrong KRF file version", true},
        {"wrong-magic", Bytes().Ints({231272, -160871, -251271, -7897451, 1, 0, 1}).str(),
         "This file is not a properly formatted KRF Brisk file", false},
        {"text", "hello\n", "ASCII KRFBr not supported", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath(std::string("brisk-bad-") + c.pszName);
        WriteFile(path, c.contents);
        KRFBriskParser parser(Path(path));
        ASSERT_TRUE(parser.OpenInputFile());
        KRFLog log;
        EXPECT_FALSE(parser.CheckFileHeader()) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        EXPECT_EQ(c.bBriskAfter, parser.IsBriskFile()) << c.pszName;
    }
    // Without OpenInputFile the check fails with a message of its own instead of judging any
    // contents.
    KRFBriskParser parser(Path(TempPath("brisk-never-opened")));
    KRFLog log;
    EXPECT_FALSE(parser.CheckFileHeader());
    EXPECT_TRUE(log.Contains("Error opening KRF file: '"));
}

TEST(KRFBriskParser, AcceptsBothEndMarkersWhereThePlainParserTakesOne)
{
    // Written by the Brisk writer: every block ends with -47474747; a plain
    // node block closed by -999 follows.
    const std::string sFile = BriskFile("brisk-markers", [](KRFParser& writer) {
        WriteNodes(writer, 1, 3);
        WriteNodes(writer, 2, 1);
    }) + Bytes().Ints({1001, 3, 16, 0, 0, 0, -999}).str();
    // Makes sure the writer really emitted the Brisk marker; otherwise the count below would not
    // prove that both markers are accepted.
    EXPECT_NE(std::string::npos, sFile.find(Bytes().Int(-47474747).str()));
    EXPECT_EQ(3, NumNodeBlocks("brisk-markers-parse", sFile));

    // The same blocks behind a plain header: the plain parser stops at the
    // Brisk marker.
    const std::string sPlain = Bytes().Header(1).str() + sFile.substr(28);
    const std::string path = TempPath("plain-with-brisk-markers");
    WriteFile(path, sPlain);
    KRFParser plain(Path(path));
    KRFLog log;
    EXPECT_FALSE(plain.ParseFile(nullptr));
    // The Brisk parser accepts both markers whatever the header, so it still finds all three
    // blocks.
    EXPECT_EQ(3, NumNodeBlocks("brisk-parser-plain-header", sPlain));
}

// Three node blocks are separated by a Brisk and a plain header, as when files are joined end to
// end. Getting 3 requires each header to be skipped at its full length, info record included.
TEST(KRFBriskParser, SkipsAppendedHeadersOfEitherLayout)
{
    for (int iVersion : {1, 2})
    {
        const std::string sBlock = Bytes().Ints({1001, 0, 16, 0, 0, 0, -47474747}).str();
        std::string sFile = BriskHeader(iVersion).str();
        sFile += Bytes().Ints({1001, 1, 16, 0, 0, 0, -999}).str();
        // An appended Brisk header: six leading words and the version, then
        // (first file version 2) the info size word and that many bytes.
        Bytes appendedBrisk;
        appendedBrisk.Ints({231272, -160871, -251271, -7897451, 8871211, 9, iVersion});
        if (iVersion >= 2)
            appendedBrisk.Ints({4, 0});
        sFile += appendedBrisk.str() + Bytes().Ints({1001, 2, 16, 0, 0, 0, -47474747}).str();
        // An appended plain header.
        Bytes appendedPlain;
        // A plain header differs from a Brisk one in the sign of its third word and has its
        // version right behind that, so the two need different skip lengths.
        appendedPlain.Ints({231272, -160871, 251271, iVersion});
        if (iVersion >= 2)
            appendedPlain.Ints({4, 0});
        sFile += appendedPlain.str() + Bytes().Ints({1001, 3, 16, 0, 0, 0, -999}).str();
        EXPECT_EQ(3, NumNodeBlocks("brisk-appended", sFile)) << iVersion;
    }
}

TEST(KRFBriskParser, WritesTheBriskEndMarker)
{
    const std::string sFile = BriskFile("brisk-eob", [](KRFParser& writer) { EXPECT_TRUE(writer.WriteEOB()); });
    // The file must consist of the seven header words and the marker alone, with nothing added
    // when an otherwise empty file is closed.
    const std::string sExpected = Bytes().Ints({231272, -160871, -251271, -7897451, 8871211, 77, 1, -47474747}).str();
    EXPECT_EQ(sExpected, sFile);
    KRFBriskParser parser(KRString(L""));
    EXPECT_TRUE(parser.IsEndOfBlock(-999));
    EXPECT_TRUE(parser.IsEndOfBlock(-47474747));
    EXPECT_FALSE(parser.IsEndOfBlock(0));
}
