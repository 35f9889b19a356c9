#include "KRF/KROKRFInternalStringBlock.h"

#include "KRFBlockTestSupport.h"
#include "KRFTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::Bytes;
using krftest::KRFLog;
using krftest::Path;
using krftest::TempPath;
using krftest::Text;
using krftest::WriteFile;
using krftest::WrittenFile;

namespace {

std::unique_ptr<KRFParser> Parsed(const std::string& name, const std::string& contents)
{
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    std::unique_ptr<KRFParser> pParser(new KRFParser(Path(path)));
    EXPECT_TRUE(pParser->ParseFile(nullptr)) << name;
    return pParser;
}

} // namespace

TEST(KRFInternalStringBlock, TextRoundTripsThroughBothEncodingsAndCompression)
{
    struct Case
    {
        bool bBinary;
        bool bCompressed;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases)
    {
        const std::string sFile = WrittenFile("internal-string", c.bBinary, c.bCompressed, [](KRFParser& writer) {
            KRFInternalStringBlock block(&writer, 20004);
            block.SetString(KRString(L"boundingbox;0;0;0;2;5;3"));
            EXPECT_TRUE(block.WriteBlock());
        });
        std::unique_ptr<KRFParser> pParser = Parsed("internal-string-parse", sFile);
        KRFInternalStringBlock* pBlock =
            dynamic_cast<KRFInternalStringBlock*>(pParser->GetBlock(KRF_INTERNALSTRING, 20004));
        ASSERT_TRUE(pBlock) << c.bBinary;
        ASSERT_TRUE(pBlock->ReadBlock());
        // ASCII lines keep their line ends.
        const std::wstring sExpected = std::wstring(L"boundingbox;0;0;0;2;5;3") + (c.bBinary ? L"" : L"\n");
        EXPECT_EQ(sExpected, Text(*pBlock->GetString()));
        EXPECT_EQ(static_cast<int>(sExpected.size()), pBlock->GetSize());
        pBlock->FreeBlock();
        EXPECT_TRUE(pBlock->IsRead());
        EXPECT_EQ(L"*INTERNALSTRING - ID: 20004\n" + sExpected, Text(pBlock->GetBlockInfo()));
    }
}

TEST(KRFInternalStringBlock, ASCIIOptionLinesBeforeTheTextAreNoText)
{
    std::unique_ptr<KRFParser> pParser =
        Parsed("internal-string-options", "*KRF-1.00\n*INTERNALSTRING 3\n%PARTICLETRACE 4\nfirst\n%kept\nsecond\n"
                                          "*INTERNALSTRING 4\n%only\n");
    KRFBlock* pBlock = pParser->GetBlock(KRF_INTERNALSTRING, 3);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(L"first\n%kept\nsecond\n", Text(*static_cast<KRFInternalStringBlock*>(pBlock)->GetString()));
    // The last block holds option lines only: no text line ends its header.
    KRFLog log;
    EXPECT_FALSE(pParser->GetBlock(KRF_INTERNALSTRING, 4)->ReadBlock());
    EXPECT_TRUE(log.Contains("Error skipping header"));
}

TEST(KRFInternalStringBlock, RefusesAHeaderRecordBelowItsSize)
{
    const std::string path = TempPath("internal-string-header");
    WriteFile(path, Bytes().Header(1).Ints({1022, 1, 4, 0, -999}).str());
    KRFParser parser(Path(path));
    KRFLog log;
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal header size found."));
}
