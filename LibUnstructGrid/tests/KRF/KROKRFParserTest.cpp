/*
 * Exercises the reading layers of KRFParser one above the other: recognising a file, checking its
 * header, delivering lines or binary words, and finding the next block. Most tests write a small
 * file, open it with OpenParser, which by default also takes the header, and then read from the
 * first block on. ScanAll plays the part of the blocks: after every header that FindNextBlock
 * reports it moves past the contents, since the next search starts from the current position. Line
 * reads, raw reads and seeks share one file position, and several tests mix them to show that they
 * agree.
 */
#include "KRF/KROKRFParser.h"

#include "KRFTestSupport.h"

#include "Foundation/KROFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using krftest::Bytes;
using krftest::KRFLog;
using krftest::OpenParser;
using krftest::Path;
using krftest::TempPath;
using krftest::Text;
using krftest::WriteFile;

namespace {

struct Found
{
    KRFBlockType type;
    int iID;
};

// Every block header the scan finds up to the end of the file; false when the
// scan fails before.
bool ScanAll(KRFParser& parser, std::vector<Found>* pFound)
{
    // Two ways lead out with a result: a failing call gives false, and the end-of-file flag gives
    // true. The blocks found before a failure stay in pFound.
    for (;;)
    {
        KRFBlockType type = KRF_ILLEGAL_BLOCK_TYPE;
        int iID = 0;
        bool bEOF = false;
        if (!parser.FindNextBlock(&type, &iID, &bEOF))
            return false;
        if (bEOF)
            return true;
        pFound->push_back({type, iID});
        // Pass over the block's contents the way a block's first pass does.
        if (parser.IsAsciiFile())
        {
            KRString sLine;
            // ReadLine passes over blank lines, so an empty string can only mean the end of the
            // file. Contents therefore run up to the next line that starts with '*' or to the end.
            do
            {
                if (!parser.ReadLine(&sLine))
                    return false;
            } while (!sLine.IsEmpty() && sLine[0] != L'*');
            // The line that ended the loop is the next block's keyword line. Without handing it
            // back FindNextBlock would start behind it and miss that block.
            if (!sLine.IsEmpty())
                parser.SetPendingLine();
        }
        else
        {
            // The header size counts the two size words just read, hence the 8 taken off: with
            // sizes 8 and 12 the seek covers 12 bytes. It stops in front of the end marker, which
            // the next FindNextBlock takes.
            int iHeaderSize = 0;
            int iDataSize = 0;
            if (!parser.ReadOneInt(&iHeaderSize) || !parser.ReadOneInt(&iDataSize) ||
                !parser.SeekForward(iHeaderSize - 8 + iDataSize))
                return false;
        }
    }
}

std::vector<int> IDs(const std::vector<Found>& found)
{
    std::vector<int> ids;
    for (const Found& f : found)
        ids.push_back(f.iID);
    return ids;
}

} // namespace

// ---------------------------------------------------------------------------
// Recognition

TEST(KRFParser, RecognisesKRFFilesOfEitherEncodingAndByteOrder)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        bool bKRF;
    };
    // Recognition is looser than the header check. Text in front of *KRF- on the first line is
    // accepted here, and three magic words suffice without a version, while CheckFileHeader
    // refuses both. The other way round, a comment in the first line fails here but passes there.
    const Case aCases[] = {
        {"ascii", "*KRF-1.00\n*NODES 1\n", true},
        {"ascii-blanks-before", "  *KRF-1.00\n", true},
        {"ascii-text-before", "header *KRF-2.00 trailer\n", true},
        {"ascii-comment-first", "# made by hand\n*KRF-1.00\n", false},
        {"ascii-other", "*NODES 1\n", false},
        {"binary", Bytes().Header(1).Int(1001).str(), true},
        {"binary-other-order", Bytes(true).Header(2, 4, 1).str(), true},
        {"binary-header-only", Bytes().Header(1).str(), true},
        {"binary-magic-only", Bytes().Ints({231272, -160871, 251271}).str(), true},
        {"binary-wrong-magic", Bytes().Ints({231272, -160871, 251272, 1}).str(), false},
        {"binary-short", Bytes().Ints({231272, -160871}).str(), false},
        {"empty", "", false},
    };
    // One parser without a file of its own looks at all the files, so a result must not depend on
    // the file examined before.
    KRFParser parser(KRString(L""));
    for (const Case& c : aCases)
    {
        const std::string path = TempPath(std::string("recognise-") + c.pszName);
        WriteFile(path, c.contents);
        // Set to true before each call, so that false afterwards shows that the call wrote the
        // flag. The argument may also be null, as the second call has it.
        bool bBrisk = true;
        EXPECT_EQ(c.bKRF, parser.IsKRFFile(Path(path), &bBrisk)) << c.pszName;
        EXPECT_FALSE(bBrisk) << c.pszName;
        EXPECT_EQ(c.bKRF, parser.IsKRFFile(Path(path), nullptr)) << c.pszName;
    }
}

// A file that cannot be opened is answered before the flag is written, so the caller's value
// survives.
TEST(KRFParser, RecognitionOfAMissingFileLeavesTheBriskFlag)
{
    KRFParser parser(KRString(L""));
    bool bBrisk = true;
    EXPECT_FALSE(parser.IsKRFFile(Path(TempPath("does-not-exist.krf")), &bBrisk));
    EXPECT_TRUE(bBrisk);
}

TEST(KRFParser, TellsBinaryFromTextByTheFirst1024Bytes)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        bool bBinary;
    };
    // The explicit lengths matter where a literal holds a zero byte, which would otherwise end the
    // string. The bytes FF FE at the start make a file text even with control bytes behind them,
    // but 3 bytes are too short for that and 5 are enough. In the last row the control byte has
    // offset 1024 and so lies just outside the window.
    const Case aCases[] = {
        {"text", "abc\tdef\r\nghi\n", false},
        {"empty", "", false},
        {"control-byte", std::string("ab\x1b", 3), true},
        {"byte-255", "ab\xff", true},
        {"zero", std::string("ab\0c", 4), true},
        {"bom-with-controls", std::string("\xff\xfe\x01\x02\x03", 5), false},
        {"short-bom", std::string("\xff\xfe\x01", 3), true},
        {"control-after-1024", std::string(1024, 'a') + "\x01", false},
    };
    KRFParser parser(KRString(L""));
    for (const Case& c : aCases)
    {
        const std::string path = TempPath(std::string("binary-") + c.pszName);
        WriteFile(path, c.contents);
        FILE* pFile = std::fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, pFile);
        // Starts away from the beginning on purpose. The check must look from byte 0, or it would
        // miss the leading FF FE and call that file binary, and it must leave the position at 0
        // for the next reader.
        std::fseek(pFile, 2, SEEK_SET);
        EXPECT_EQ(c.bBinary, parser.CheckBinary(pFile)) << c.pszName;
        EXPECT_EQ(0L, std::ftell(pFile)) << c.pszName;
        std::fclose(pFile);
    }
}

// ---------------------------------------------------------------------------
// Headers

TEST(KRFParser, ReadsTheVersionOfAnASCIIHeader)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        bool bAccepted;
        // A value of -1 marks rows whose header is refused before a version is read; for these the
        // version is not compared.
        int iVersion;
        // Null demands that nothing at all was logged.
        const char* pszMessage;
    };
    // The version is the whole part of the number behind the first dash: 2.99 gives 2, and 2-7
    // stops at the second dash. Text that is no number, an empty version and nan all give 0 and
    // are accepted, while 1e30 is held at INT_MAX and refused as too high.
    const Case aCases[] = {
        {"v1", "*KRF-1.00\n", true, 1, nullptr},
        {"v2-99", "*KRF-2.99\n", true, 2, nullptr},
        {"v3", "*KRF-3\n", false, 3, "Wrong KRF file version"},
        {"not-a-number", "*KRF-abc\n", true, 0, nullptr},
        {"empty-version", "*KRF-\n", true, 0, nullptr},
        {"second-dash", "*KRF-2-7\n", true, 2, nullptr},
        {"huge", "*KRF-1e30\n", false, INT_MAX, "Wrong KRF file version"},
        {"nan", "*KRF-nan\n", true, 0, nullptr},
        {"comments-first", "# comment\n\n! another\n*KRF-1.00\n", true, 1, nullptr},
        {"blanks-before", "  *KRF-1.00\n", false, -1, "Illegal KRF ASCII header"},
        {"no-dash", "*KRF\n", false, -1, "Illegal KRF ASCII header"},
        {"other-keyword", "*NODES 1\n", false, -1, "Illegal KRF ASCII header"},
        {"no-line", "\n\n", false, -1, "Illegal KRF ASCII header"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string path = TempPath(std::string("ascii-header-") + c.pszName);
        WriteFile(path, c.contents);
        KRFParser parser(Path(path));
        ASSERT_TRUE(parser.OpenInputFile());
        KRFLog log;
        EXPECT_EQ(c.bAccepted, parser.CheckFileHeader());
        // Holds for the refused rows as well: the encoding is settled before the header line is
        // judged.
        EXPECT_TRUE(parser.IsAsciiFile());
        if (c.iVersion >= 0)
        {
            EXPECT_EQ(c.iVersion, parser.GetFileVersion());
        }
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage));
        }
        else
        {
            EXPECT_EQ(0u, log.Count());
        }
    }
}

TEST(KRFParser, ChecksABinaryHeaderInEitherByteOrder)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "other byte order" : "this byte order");
        // Info record of 12 bytes: the reader skips the 8 bytes behind the
        // compressed flag and stands at the first block.
        std::unique_ptr<KRFParser> pParser = OpenParser(
            bOther ? "binary-header-other" : "binary-header",
            Bytes(bOther).Header(2, 12, 1).Ints({77, 78, 1001, 5}).str());
        EXPECT_FALSE(pParser->IsAsciiFile());
        EXPECT_EQ(2, pParser->GetFileVersion());
        EXPECT_TRUE(pParser->IsCompressedFile());
        // Words behind the header must be swapped too. Without that, 1001 (0x3E9) from the file in
        // the other byte order would arrive as 0xE9030000.
        int iWord = 0;
        ASSERT_TRUE(pParser->ReadOneInt(&iWord));
        EXPECT_EQ(1001, iWord);
        ASSERT_TRUE(pParser->ReadOneInt(&iWord));
        EXPECT_EQ(5, iWord);
    }
}

TEST(KRFParser, RejectsBadBinaryHeaders)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        const char* pszMessage;
    };
    // A wrong magic word is refused without a message, whereas a version out of range or a file
    // that ends inside the header is logged. The last row announces an info record of 4 bytes but
    // ends before its compressed flag.
    const Case aCases[] = {
        {"wrong-magic", Bytes().Ints({231272, -160871, 7, 1}).str(), nullptr},
        {"version-3", Bytes().Header(3, 4, 0).str(), "Wrong KRF file version"},
        {"no-version", Bytes().Ints({231272, -160871, 251271}).str(), "Error reading one int from KRF file"},
        {"no-info", Bytes().Ints({231272, -160871, 251271, 2, 4}).str(), "Error reading one int from KRF file"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The last argument keeps OpenParser from taking the header, so that the test can make
        // that call itself and see its result.
        std::unique_ptr<KRFParser> pParser =
            OpenParser(std::string("bad-binary-header-") + c.pszName, c.contents, false);
        KRFLog log;
        EXPECT_FALSE(pParser->CheckFileHeader());
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage));
        }
        else
        {
            EXPECT_EQ(0u, log.Count());
        }
    }
}

TEST(KRFParser, VersionOneFilesAreNeverCompressed)
{
    // The two words behind the version 1 header would read as a size and a set compressed flag if
    // they were taken for an info record. In version 1 there is no such record, and they belong to
    // what follows.
    std::unique_ptr<KRFParser> pParser = OpenParser("binary-v1", Bytes().Header(1).Ints({1, 1}).str());
    EXPECT_EQ(1, pParser->GetFileVersion());
    EXPECT_FALSE(pParser->IsCompressedFile());

    std::unique_ptr<KRFParser> pFlagZero = OpenParser("binary-v2-plain", Bytes().Header(2, 4, 0).str());
    EXPECT_FALSE(pFlagZero->IsCompressedFile());
}

TEST(KRFParser, SkipHeaderPassesOverTheHeaderFromTheStart)
{
    // The info record of 8 bytes holds the flag and the word 55, so the first block word is 1001.
    // It is read once before SkipHeader and must come again after it, which shows that the skip
    // starts from the beginning of the file and not from the current position.
    std::unique_ptr<KRFParser> pBinary =
        OpenParser("skip-header-binary", Bytes().Header(2, 8, 1).Ints({55, 1001, 4}).str());
    int iWord = 0;
    ASSERT_TRUE(pBinary->ReadOneInt(&iWord));
    ASSERT_TRUE(pBinary->SkipHeader());
    ASSERT_TRUE(pBinary->ReadOneInt(&iWord));
    EXPECT_EQ(1001, iWord);

    std::unique_ptr<KRFParser> pASCII = OpenParser("skip-header-ascii", "*KRF-1.00\n*NODES 3\n");
    ASSERT_TRUE(pASCII->SkipHeader());
    KRString sLine;
    ASSERT_TRUE(pASCII->ReadLine(&sLine));
    EXPECT_EQ(L"*NODES 3\n", Text(sLine));
}

// ---------------------------------------------------------------------------
// Lines

TEST(KRFParser, ReadLinePassesOverBlankAndCommentLines)
{
    std::unique_ptr<KRFParser> pParser =
        OpenParser("lines", "*KRF-1.00\n\n   \t\r\n# c1\n! c2\n; c3\n*NODES 1\r\n 1 2 3\nlast", true);
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"*NODES 1\r\n", Text(sLine));
    EXPECT_EQ(7, pParser->GetLineNumber());
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L" 1 2 3\n", Text(sLine));
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"last", Text(sLine));
    // The end of the file is no failure: ReadLine returns true with an empty string that is not
    // null, and does so again on further calls without raising the line number. Callers have to
    // test for the empty line to end their loops.
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_TRUE(sLine.IsEmpty());
    EXPECT_FALSE(sLine.IsNull());
    EXPECT_TRUE(pParser->IsAtEndOfFile());
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_TRUE(sLine.IsEmpty());
    EXPECT_EQ(9, pParser->GetLineNumber());
}

TEST(KRFParser, HandsBackThePendingLineOnce)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("pending", "*KRF-1.00\n*NODES 1\n*ELEMENTS 2\n");
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    // Marks the line just read as unread, so the next ReadLine returns it again, and the one after
    // that goes on in the file.
    pParser->SetPendingLine();
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"*NODES 1\n", Text(sLine));
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"*ELEMENTS 2\n", Text(sLine));

    // Moving the file drops a handed-back line.
    long long iPos = 0;
    ASSERT_TRUE(pParser->GetCurrentFilePos(&iPos));
    pParser->SetPendingLine();
    // The target is the position the file already has, behind the last line, and still the
    // handed-back line is dropped. The next read therefore meets the end of the file. A return
    // value of 0 means success here.
    EXPECT_EQ(0, pParser->GotoFilePos(iPos));
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_TRUE(sLine.IsEmpty());
}

TEST(KRFParser, DeliversALongLineInPieces)
{
    const std::string sLong(9000, '7');
    std::unique_ptr<KRFParser> pParser = OpenParser("long-line", "*KRF-1.00\n" + sLong + "\nnext\n");
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    // A piece holds at most 8191 characters, one less than the 8192 of the line buffer, which
    // leaves room for the terminator.
    EXPECT_EQ(8191, sLine.Length());
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    // The rest of the line: 9000 - 8191 = 809 digits and the line end.
    EXPECT_EQ(std::wstring(809, L'7') + L"\n", Text(sLine));
    // Every piece counts as a line of its own: the header is 1 and the two pieces are 2 and 3.
    EXPECT_EQ(3, pParser->GetLineNumber());
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"next\n", Text(sLine));
}

TEST(KRFParser, WidensLinesByTheLocaleAndSkipsTextThatDoesNotConvert)
{
    // The test main runs under a UTF-8 locale; the byte 0xC3 alone is no
    // UTF-8 character.
    std::unique_ptr<KRFParser> pParser =
        OpenParser("non-ascii-lines", "*KRF-1.00\nname \xC3\xA9t\xC3\xA9\nbad \xC3\nok\n");
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"name \u00E9t\u00E9\n", Text(sLine));
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"ok\n", Text(sLine));
    EXPECT_EQ(4, pParser->GetLineNumber());
}

TEST(KRFParser, SplitsLinesAsTheCLibrarysLineReadWould)
{
    // Several times the read buffer, with lines that straddle its refills:
    // pieces of long lines, blank and comment lines, CR LF ends, a zero byte
    // inside a line and a last line without its end. The C library's line
    // read of 8192 bytes is the reference for the text, the line count, the
    // position and the end-of-file state after every line.
    std::mt19937 random(11);
    // The fixed seed gives the same lines on each run of a build, so a failing index can be looked
    // into again.
    std::string sContents = "*KRF-1.00\n";
    // Lengths around the limit of 8191 characters per piece. With its line end, 8190 just fits.
    // 8191 leaves a piece with nothing but the line end, which is skipped as blank, and 8192
    // leaves one character and the line end. 20000 needs three pieces.
    const size_t aiLongLengths[] = {8190, 8191, 8192, 9000, 20000};
    while (sContents.size() < (5u << 20))
    {
        // Kinds 0 to 5 are the special cases, each about one line in forty. Kind 4 has ordinary
        // text and differs only in its CR LF end, added at the bottom of the loop.
        const unsigned uiKind = random() % 40;
        std::string sLine;
        if (uiKind == 0)
            sLine = std::string(aiLongLengths[random() % 5], static_cast<char>('a' + random() % 26));
        else if (uiKind == 1)
            sLine = "   \t";
        else if (uiKind == 2)
            sLine = "# comment";
        else if (uiKind == 3)
            sLine = std::string("12 \0 34", 7);
        else if (uiKind == 5)
            sLine = "\xC3\xA9t\xC3\xA9 4 5";
        else
            sLine = std::to_string(random()) + " " + std::to_string(random() % 1000) + ".25 -1e-3";
        sContents += sLine + (uiKind == 4 ? "\r\n" : "\n");
    }
    // Without a line end the last read runs into the end of the file, so this is the line for
    // which the end-of-file state must be set along with its text.
    sContents += "1 2 3";
    const std::string path = TempPath("lines-against-fgets");
    WriteFile(path, sContents);

    struct Line
    {
        std::string text;
        int iNumber;
        long long iPos;
        bool bEOF;
    };
    std::vector<Line> expected;
    {
        // Binary mode keeps CR LF and the byte offsets as they are in the file, which the
        // comparison of positions relies on.
        FILE* pFile = std::fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, pFile);
        std::vector<char> buffer(8192);
        int iNumber = 0;
        while (std::fgets(buffer.data(), 8192, pFile))
        {
            ++iNumber;
            // The string ends at the first zero byte, so the kind with a zero inside is expected
            // as "12 " with length 3, even though the position moves past the whole line.
            const std::string text(buffer.data());
            // A comment sign counts only as the first character, and this also applies to the
            // later pieces of a long line, which look like lines of their own here.
            const bool bComment = !text.empty() && (text[0] == '#' || text[0] == '!' || text[0] == ';');
            if (bComment || text.find_first_not_of(" \t\r\n") == std::string::npos)
                continue;
            // Recorded are the line number with the skipped lines included, the position behind
            // the line and whether the read touched the end of the file.
            expected.push_back({text, iNumber, static_cast<long long>(std::ftell(pFile)), std::feof(pFile) != 0});
        }
        std::fclose(pFile);
    }

    // The header is not checked here, so the first line delivered is the header line itself, just
    // as in the reference list.
    KRFParser parser(Path(path));
    ASSERT_TRUE(parser.OpenInputFile());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_TRUE(parser.ReadNextLineText());
        const Line& line = expected[i];
        ASSERT_EQ(line.text, parser.GetCurrentLineText()) << i;
        ASSERT_EQ(static_cast<int>(line.text.size()), parser.GetCurrentLineLength());
        ASSERT_EQ(line.iNumber, parser.GetLineNumber());
        // The parser reads ahead into its buffer. The position it reports must still be the one
        // behind the current line and not the one behind the buffered bytes.
        long long iPos = 0;
        ASSERT_TRUE(parser.GetCurrentFilePos(&iPos));
        ASSERT_EQ(line.iPos, iPos) << i;
        ASSERT_EQ(line.bEOF, parser.IsAtEndOfFile()) << i;
    }
    ASSERT_TRUE(parser.ReadNextLineText());
    EXPECT_EQ(0, parser.GetCurrentLineLength());
    EXPECT_TRUE(parser.IsAtEndOfFile());

    // Going back, inside the buffered bytes and before them, reads the same
    // lines again.
    for (size_t i : {expected.size() - 3, size_t(5), expected.size() / 2})
    {
        SCOPED_TRACE(i);
        // iPos lies behind line i, so the next line read is i + 1. The first index is size - 3, so
        // that i + 2 is still the last line in the list.
        ASSERT_EQ(0, parser.GotoFilePos(expected[i].iPos));
        // A successful seek must clear the end-of-file state left by the loop above.
        EXPECT_FALSE(parser.IsAtEndOfFile());
        ASSERT_TRUE(parser.ReadNextLineText());
        EXPECT_EQ(expected[i + 1].text, parser.GetCurrentLineText());
        KRString sLine;
        ASSERT_TRUE(parser.ReadLine(&sLine));
        // The range constructor turns each byte into one wide character. That equals the parser's
        // conversion for plain ASCII text only, so the lines picked by these three indices must
        // hold no other characters, which matters when the seed or the mix of kinds is changed.
        EXPECT_EQ(std::wstring(expected[i + 2].text.begin(), expected[i + 2].text.end()), Text(sLine));
    }
}

TEST(KRFParser, KeepsTheCurrentLineWhileTheInputMovesOn)
{
    // A line is terminated where it lies in the input buffer, over the first
    // byte of what follows: raw reads, seeks and the end of the file must see
    // that byte, and the line must stay the current one.
    std::unique_ptr<KRFParser> pParser = OpenParser("line-in-place", "*KRF-1.00\nfirst 1\nWXYZ\nlast 2\n");
    // The parse stands behind "first 1" now, and the terminator of that line lies where the W of
    // the next line belongs.
    ASSERT_TRUE(pParser->ReadNextLineText());
    ASSERT_STREQ("first 1\n", pParser->GetCurrentLineText());
    long long iPos = 0;
    ASSERT_TRUE(pParser->GetCurrentFilePos(&iPos));
    unsigned char aubBytes[4] = {0, 0, 0, 0};
    // Raw reads continue where the line ended. Getting "WXYZ" whole shows that the byte under the
    // terminator was put back, and the two comparisons below that the line kept its text all the
    // same.
    ASSERT_TRUE(pParser->ReadBytes(aubBytes, 4));
    EXPECT_EQ("WXYZ", std::string(aubBytes, aubBytes + 4));
    EXPECT_STREQ("first 1\n", pParser->GetCurrentLineText());
    EXPECT_EQ(L"first 1\n", Text(pParser->GetCurrentLine()));

    // The rest of the line after the raw bytes is blank.
    ASSERT_TRUE(pParser->ReadNextLineText());
    ASSERT_STREQ("last 2\n", pParser->GetCurrentLineText());
    // A seek moves the file but not the current line, which changes only with the next read.
    ASSERT_EQ(0, pParser->GotoFilePos(iPos));
    EXPECT_STREQ("last 2\n", pParser->GetCurrentLineText());
    ASSERT_TRUE(pParser->ReadNextLineText());
    EXPECT_STREQ("WXYZ\n", pParser->GetCurrentLineText());
    ASSERT_EQ(0, pParser->GotoFilePos(0));
    // The wide form is asked for after a seek, so it has to come from the kept line and not from
    // the bytes at the new position.
    EXPECT_EQ(L"WXYZ\n", Text(pParser->GetCurrentLine()));
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"*KRF-1.00\n", Text(sLine));
}

TEST(KRFParser, ReadLineWithoutAnOpenFileFails)
{
    KRFParser parser(KRString(L"nothing"));
    KRFLog log;
    KRString sLine(L"old");
    // No open file is a real failure and returns false, unlike the end of a file. The old text is
    // cleared even so.
    EXPECT_FALSE(parser.ReadLine(&sLine));
    EXPECT_TRUE(sLine.IsEmpty());
    EXPECT_TRUE(log.Contains("Error reading line from ASCII KRF"));
}

// ---------------------------------------------------------------------------
// The ASCII block scan

TEST(KRFParser, AnalyzesKeywordLines)
{
    struct Case
    {
        const wchar_t* pszLine;
        bool bKnown;
        KRFBlockType type;
        int iID;
    };
    // Blank, tab and comma all separate the id. A missing or non-numeric id gives 0, and 4abc
    // gives 4. Keywords are matched with their case, so *nodes is not known. An unknown keyword
    // gives KRF_UNKNOWN with -1, while a line without '*' gives KRF_ILLEGAL_BLOCK_TYPE, which lets
    // a caller tell a foreign block from plain data.
    const Case aCases[] = {
        {L"*NODES 12\n", true, KRF_NODES, 12},
        {L"*NODES\n", true, KRF_NODES, 0},
        {L"*NODES", true, KRF_NODES, 0},
        {L"  *ELEMENTS\t7\r\n", true, KRF_ELEMENTS, 7},
        {L"*RESULTS,5", true, KRF_RESULTS, 5},
        {L"*SET 4abc", true, KRF_SET, 4},
        {L"*SET x", true, KRF_SET, 0},
        {L"*UNKNOWN 4", true, KRF_UNKNOWN, 4},
        {L"*nodes 1", false, KRF_UNKNOWN, -1},
        {L"*MYBLOCK 3", false, KRF_UNKNOWN, -1},
        {L"NODES 1", false, KRF_ILLEGAL_BLOCK_TYPE, -1},
        {L"", false, KRF_ILLEGAL_BLOCK_TYPE, -1},
    };
    KRFParser parser(KRString(L""));
    for (const Case& c : aCases)
    {
        // No row expects the id 99, so a match shows that the id is written in the failing cases
        // too.
        KRFBlockType type = KRF_NODES;
        int iID = 99;
        EXPECT_EQ(c.bKnown, parser.AnalyzeASCIIBlockHeader(KRString(c.pszLine), type, iID)) << c.pszLine;
        EXPECT_EQ(c.type, type) << c.pszLine;
        EXPECT_EQ(c.iID, iID) << c.pszLine;
    }
}

TEST(KRFParser, ScansASCIIBlocksPastCommentsUnknownKeywordsAndAppendedHeaders)
{
    // Three of the seven keyword lines are no blocks to report. *MYBLOCK is passed over together
    // with its contents, and so is *UNKNOWN, although AnalyzeASCIIBlockHeader knows that keyword.
    // The second *KRF-1.00 comes from joining two files, and the search goes on behind it, past
    // its comment.
    const std::string sFile =
        "*KRF-1.00\n"
        "# comment\n"
        "*NODES 1\n"
        "1 0 0 0\n"
        "\n"
        "*MYBLOCK 9\n"
        "stuff\n"
        "%OPTION\n"
        "*UNKNOWN 4\n"
        "*ELEMENTS 2\n"
        "%TRIANGLES\n"
        "*KRF-1.00\n"
        "! appended file\n"
        "*NODES 3\n";
    std::unique_ptr<KRFParser> pParser = OpenParser("ascii-scan", sFile);
    KRFLog log;
    std::vector<Found> found;
    ASSERT_TRUE(ScanAll(*pParser, &found));
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ(KRF_NODES, found[0].type);
    EXPECT_EQ(KRF_ELEMENTS, found[1].type);
    EXPECT_EQ(KRF_NODES, found[2].type);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), IDs(found));
    EXPECT_TRUE(log.Contains("An unknown block was found in the file.\nLine: 6: '*MYBLOCK 9'"));
    EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("An unknown block"));
}

TEST(KRFParser, ASCIIScanFailures)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        const char* pszMessage;
    };
    // Plain data may stand neither in front of the first keyword nor behind an appended header.
    // The two places give different messages, and in the second row NODES 1 is still found before
    // the scan fails.
    const Case aCases[] = {
        {"no-keyword", "*KRF-1.00\n1 2 3\n", "Block Not Found. '\nLine: 2\nContents: 1 2 3\n'"},
        {"appended-then-data", "*KRF-1.00\n*NODES 1\n*KRF-1.00\n1 2 3\n", "Illegal block header. \nLine: 4"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<KRFParser> pParser = OpenParser(std::string("ascii-scan-") + c.pszName, c.contents);
        KRFLog log;
        std::vector<Found> found;
        EXPECT_FALSE(ScanAll(*pParser, &found));
        EXPECT_TRUE(log.Contains(c.pszMessage)) << (log.Count() ? log.Messages()[0] : std::string());
    }
}

TEST(KRFParser, ASCIIScanEndsAtTheEndOfTheFile)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        size_t uiNumBlocks;
    };
    const Case aCases[] = {
        {"no-blocks", "*KRF-1.00\n", 0},
        {"unknown-last", "*KRF-1.00\n*NODES 1\n*MYBLOCK 1\nabc\n", 1},
        // A keyword line without a line end right after an unknown block is
        // not seen: the file ends with it.
        {"unknown-then-unterminated", "*KRF-1.00\n*MYBLOCK 1\n*NODES 2", 0},
        {"unterminated-keyword", "*KRF-1.00\n*NODES 2", 1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<KRFParser> pParser = OpenParser(std::string("ascii-eof-") + c.pszName, c.contents);
        KRFLog log;
        std::vector<Found> found;
        // Running out of lines is the normal end for all rows, with or without blocks found, so
        // the scan returns true and only the count differs.
        EXPECT_TRUE(ScanAll(*pParser, &found));
        EXPECT_EQ(c.uiNumBlocks, found.size());
    }
}

TEST(KRFParser, FileContextOfALongLineIsTheWholeLine)
{
    // Fault mended: the context was formatted into the 4000-character
    // formatting buffer, so a long line failed an assertion.
    const std::string sLong = "1 " + std::string(6000, '5');
    // The line has 6002 characters and its end: longer than the 4000 of the formatting buffer, but
    // below the 8191 of one piece, so it is still read as a single line.
    std::unique_ptr<KRFParser> pParser = OpenParser("context-long", "*KRF-1.00\n" + sLong + "\n");
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"\nLine: 2\nContents: " + Text(sLine), Text(pParser->GetFileContext()));
}

// ---------------------------------------------------------------------------
// The binary block scan

TEST(KRFParser, ScansBinaryBlocksInEitherByteOrder)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "other byte order" : "this byte order");
        // The block with no data in the middle shows that the scan finds the next block when there
        // is nothing to pass over between the header record and the end marker.
        const std::string sFile = Bytes(bOther)
                                      .Header(1)
                                      .Block(1001, 1, std::string(12, 'x'))
                                      .Block(1007, 2, "")
                                      .Block(1008, 1, std::string(4, 'y'))
                                      .str();
        std::unique_ptr<KRFParser> pParser = OpenParser(bOther ? "scan-other" : "scan", sFile);
        std::vector<Found> found;
        ASSERT_TRUE(ScanAll(*pParser, &found));
        ASSERT_EQ(3u, found.size());
        EXPECT_EQ(KRF_NODES, found[0].type);
        EXPECT_EQ(KRF_ELEMENTS, found[1].type);
        EXPECT_EQ(KRF_TOVREXGEOMETRY, found[2].type);
        EXPECT_EQ((std::vector<int>{1, 2, 1}), IDs(found));
    }
}

TEST(KRFParser, BinaryScanStandsAtTheHeaderRecord)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("scan-position", Bytes().Header(1).Block(1001, 4, "").str());
    KRFBlockType type = KRF_ILLEGAL_BLOCK_TYPE;
    int iID = 0;
    bool bEOF = false;
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    long long iPos = 0;
    ASSERT_TRUE(pParser->GetCurrentFilePos(&iPos));
    // 16 bytes of file header (three magic words and the version) plus 4 for the type and 4 for
    // the id. FindNextBlock stops there and leaves the sizes to the block, whose first word read
    // is then the header size.
    EXPECT_EQ(24, iPos);
    int iHeaderSize = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iHeaderSize));
    EXPECT_EQ(8, iHeaderSize);
}

TEST(KRFParser, SkipsBinaryBlocksOfNewerKinds)
{
    // 1040 lies inside the legal range of 1001 to 1500 but stands for no kind this parser has.
    // Such a block is skipped by its sizes inside FindNextBlock, with a message, so ScanAll never
    // gets to see it.
    const std::string sFile = Bytes().Header(1).Block(1040, 3, std::string(20, 'z')).Block(1001, 1, "").str();
    std::unique_ptr<KRFParser> pParser = OpenParser("scan-newer", sFile);
    KRFLog log;
    std::vector<Found> found;
    ASSERT_TRUE(ScanAll(*pParser, &found));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(KRF_NODES, found[0].type);
    EXPECT_TRUE(log.Contains("An unknown block was found in the file.\nBlock Type: 1040, ID: 3."));
}

TEST(KRFParser, ReadsAppendedBinaryFilesAsOne)
{
    // A version 2 header also has an info record, here 4 bytes with the flag alone. The scan must
    // pass over all of it when it meets the second header between two blocks.
    const std::string sFirst = Bytes().Header(2, 4, 0).Block(1001, 1, "").str();
    const std::string sSecond = Bytes().Header(2, 4, 0).Block(1001, 2, "").str();
    std::unique_ptr<KRFParser> pParser = OpenParser("appended-v2", sFirst + sSecond);
    std::vector<Found> found;
    ASSERT_TRUE(ScanAll(*pParser, &found));
    EXPECT_EQ((std::vector<int>{1, 2}), IDs(found));

    const std::string sV1 = Bytes().Header(1).Block(1001, 1, "").str();
    std::unique_ptr<KRFParser> pV1 = OpenParser("appended-v1", sV1 + sV1);
    found.clear();
    ASSERT_TRUE(ScanAll(*pV1, &found));
    // The same file twice gives id 1 twice: the scan reports what it finds and leaves duplicates
    // to its caller.
    EXPECT_EQ((std::vector<int>{1, 1}), IDs(found));

    // Only the first file's version decides whether an info record follows.
    std::unique_ptr<KRFParser> pMixed = OpenParser("appended-mixed", sV1 + sSecond);
    KRFLog log;
    found.clear();
    // The parser took version 1 from the first header, so it goes on right behind the second
    // header's version word. There it meets 4, the size of the info record, and takes it for a
    // block type.
    EXPECT_FALSE(ScanAll(*pMixed, &found));
    EXPECT_TRUE(log.Contains("Illegal block type found: 4. Legal range: 1001 - 1500"));
}

TEST(KRFParser, BinaryScanFailures)
{
    struct Case
    {
        const char* pszName;
        std::string blocks;
        const char* pszMessage;
    };
    // The position 40 in the fourth row adds up from 16 bytes of file header, 8 for type and id, 8
    // for the two sizes, 4 data bytes and the 4 bytes of the word read as the end marker, which is
    // 0. A zero in place of a type fails without a message.
    const Case aCases[] = {
        {"zero-word", Bytes().Int(0).str(), nullptr},
        {"type-1000", Bytes().Ints({1000, 1}).str(), "Illegal block type found: 1000. Legal range: 1001 - 1500"},
        {"type-1501", Bytes().Ints({1501, 1}).str(), "Illegal block type found: 1501. Legal range: 1001 - 1500"},
        {"newer-kind-without-marker", Bytes().Ints({1040, 3, 8, 4, 0, 0}).str(),
         "Unknown block.\nType: 1040, ID: 3. End marker found: 0. Filepos: 40"},
        {"truncated-id", Bytes().Int(1001).str(), "Error reading one int from KRF file"},
        {"truncated-newer-kind", Bytes().Ints({1040, 3}).str(), "Error reading one int from KRF file"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<KRFParser> pParser =
            OpenParser(std::string("scan-fail-") + c.pszName, Bytes().Header(1).str() + c.blocks);
        KRFLog log;
        KRFBlockType type = KRF_NODES;
        int iID = 0;
        bool bEOF = false;
        EXPECT_FALSE(pParser->FindNextBlock(&type, &iID, &bEOF));
        // The flag must stay false on a failure. A file that breaks off inside a block is an
        // error, while one that ends where a type would start is the normal end.
        EXPECT_FALSE(bEOF);
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << (log.Count() ? log.Messages()[0] : std::string());
        }
        else
        {
            EXPECT_EQ(0u, log.Count());
        }
    }
}

TEST(KRFParser, SkipsSeekWithinTheFileOnly)
{
    // Fault mended: the skip over a block of a newer kind took its header
    // and data sizes as a 32-bit sum, which wrapped to a small skip, and a
    // skip past the end of the file succeeded.
    const std::string sFile = Bytes()
                                  .Header(1)
                                  .Ints({1040, 3, INT_MAX, INT_MAX})
                                  .Raw(std::string(64, 'z'))
                                  .Int(-999)
                                  .str();
    std::unique_ptr<KRFParser> pParser = OpenParser("skip-overflow", sFile);
    KRFLog log;
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    bool bEOF = false;
    // The sizes ask for a skip of 2147483647 - 8 + 2147483647 = 4294967286 bytes, which only a
    // 64-bit sum can hold and which lies far beyond the 100 bytes of this file.
    EXPECT_FALSE(pParser->FindNextBlock(&type, &iID, &bEOF));
    EXPECT_TRUE(log.Contains("Position beyond the end of the file"));

    // Skips move the position exactly, up to the end of the file.
    ASSERT_EQ(0, pParser->GotoFilePos(16));
    // From 16 over the four block words, which end at 32, and 4 bytes into the run of 'z':
    // position 36. The next word is therefore four times 0x7a.
    ASSERT_TRUE(pParser->SeekForward(20));
    long long iPos = 0;
    ASSERT_TRUE(pParser->GetCurrentFilePos(&iPos));
    EXPECT_EQ(36, iPos);
    int iWord = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_EQ(0x7a7a7a7a, iWord);
    // The position is 40 after the word read, so 100 more bytes would end at 140 and are refused.
    // The position must not have moved, because the skip of 100 - 40 = 60 below is measured from
    // 40 and has to land exactly on the end.
    EXPECT_FALSE(pParser->SeekForward(static_cast<int>(sFile.size())));
    ASSERT_TRUE(pParser->SkipForward(static_cast<long long>(sFile.size()) - 40));
    ASSERT_TRUE(pParser->GetCurrentFilePos(&iPos));
    EXPECT_EQ(static_cast<long long>(sFile.size()), iPos);
}

TEST(KRFParser, BinaryScanEndsAtTheEndOfTheFile)
{
    struct Case
    {
        const char* pszName;
        std::string blocks;
    };
    // All of these count as a clean end: no more bytes, a last end marker, fewer than the four
    // bytes of a type word, and a joined file that holds a header but no block.
    const Case aCases[] = {
        {"nothing", ""},
        {"after-marker", Bytes().Int(-999).str()},
        {"partial-word", "\x01\x02"},
        {"appended-header-only", Bytes().Header(1).str()},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<KRFParser> pParser =
            OpenParser(std::string("scan-eof-") + c.pszName, Bytes().Header(1).str() + c.blocks);
        KRFBlockType type = KRF_NODES;
        int iID = 0;
        bool bEOF = false;
        EXPECT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
        EXPECT_TRUE(bEOF);
    }
}

// ---------------------------------------------------------------------------
// State

TEST(KRFParser, ResetRestoresTheReadingStateButKeepsTheVersion)
{
    // The other byte order, version 2 and the set flag move the state away from its start values,
    // so that Reset has something to undo.
    std::unique_ptr<KRFParser> pParser = OpenParser("reset", Bytes(true).Header(2, 4, 1).Int(7).str());
    int iWord = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iWord));
    // Makes sure the count is above zero first, as the 0 expected after Reset would otherwise
    // prove nothing.
    EXPECT_GT(pParser->GetReadCount(), 0);
    pParser->Reset();
    EXPECT_TRUE(pParser->IsAsciiFile());
    EXPECT_FALSE(pParser->IsCompressedFile());
    EXPECT_EQ(0, pParser->GetReadCount());
    // The version is the one value here that outlives Reset, so a caller can still ask for it when
    // the file is closed.
    EXPECT_EQ(2, pParser->GetFileVersion());
    EXPECT_TRUE(pParser->GetInputFileName().IsEmpty());
    long long iPos = 0;
    // With the file closed a position can be neither asked for nor set: the first call returns
    // false and the second a value other than 0.
    EXPECT_FALSE(pParser->GetCurrentFilePos(&iPos));
    EXPECT_NE(0, pParser->GotoFilePos(0));
}

TEST(KRFParser, OpeningNeedsAnExistingNamedFile)
{
    KRFLog log;
    KRFParser unnamed(KRString(L""));
    // Without a name there is nothing to open, and the message differs from the one for a named
    // file that does not exist, which quotes the path.
    EXPECT_FALSE(unnamed.OpenInputFile());
    EXPECT_TRUE(log.Contains("KRF Parser: No file specified."));

    KRFParser missing(Path(TempPath("missing.krf")));
    EXPECT_FALSE(missing.OpenInputFile());
    EXPECT_TRUE(log.Contains("Error opening KRF file: '" + TempPath("missing.krf") + "'"));
}
