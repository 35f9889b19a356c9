// The settings, items and part-attribute blocks of Brisk files, read as a
// user reads them: the parser files placeholders, the typed block takes one
// over with Clone and reads it.

#include "KRF/KROKRFItemsBlock.h"
#include "KRF/KROKRFPartAttributesBlock.h"
#include "KRF/KROKRFSettingsBlock.h"
#include "KRF/KROKRFUnknownBlock.h"

#include "KRFBriskTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

using krftest::BriskFile;
using krftest::Bytes;
using krftest::ITEMS_ID;
using krftest::KRFLog;
using krftest::PART_ATTRIBUTES_ID;
using krftest::Path;
using krftest::Rec;
using krftest::RecordToWrite;
using krftest::SETTINGS_ID;
using krftest::Swapped;
using krftest::TempPath;
using krftest::WriteBriskBlock;
using krftest::WriteFile;

namespace {

// A parsed file and a typed block cloned from the placeholder of the type
// and id; null when cloning fails.
struct BriskParsed
{
    // Declared ahead of the block on purpose: members are destroyed in reverse order, so the block
    // goes first and the parser it was constructed with outlives it.
    std::unique_ptr<KRFBriskParser> pParser;
    std::unique_ptr<KRFBlock> pBlock;
};

// Runs the whole path a caller takes: the contents go to a temporary file, the parser files each
// block as a KRF_UNKNOWN placeholder, and a new typed block takes over the one with the given id.
// A parse failure or a missing placeholder is reported here. A refused takeover is not; it only
// leaves pBlock null, so a test must check pBlock before using it.
template <class Block>
BriskParsed Clone(const std::string& name, const std::string& contents, int iBlockID)
{
    BriskParsed parsed;
    const std::string path = TempPath(name);
    WriteFile(path, contents);
    parsed.pParser.reset(new KRFBriskParser(Path(path)));
    EXPECT_TRUE(parsed.pParser->ParseFile(nullptr)) << name;
    KRFBlock* pPlaceholder = parsed.pParser->GetBlock(KRF_UNKNOWN, iBlockID);
    EXPECT_TRUE(pPlaceholder) << name;
    if (!pPlaceholder)
        return parsed;
    // Held by its own pointer until the takeover succeeds, so a refused block is deleted here and
    // never reaches the caller.
    std::unique_ptr<Block> pBlock(new Block(parsed.pParser.get(), iBlockID));
    if (pBlock->Clone(pPlaceholder))
        parsed.pBlock = std::move(pBlock);
    return parsed;
}

// The cast is unchecked: it holds only for a result of Clone<KRFSettingsBlock>. A null block stays
// null, which is why the tests assert pBlock first.
KRFSettingsBlock* Settings(BriskParsed& parsed)
{
    return static_cast<KRFSettingsBlock*>(parsed.pBlock.get());
}

// Spreads consecutive values over the fields, so that a single number tells both the record and
// the field it came from. Scalar(20.0f) has a legend from 20 to 21 and a filter from 22 to 23,
// none of which occurs in Scalar(10.0f).
KRFScalarSettings Scalar(float fBase)
{
    KRFScalarSettings s;
    s.fLegendMin = fBase;
    s.fLegendMax = fBase + 1.0f;
    s.iFilter = 1;
    s.fFilterMin = fBase + 2.0f;
    s.fFilterMax = fBase + 3.0f;
    return s;
}

// A node block behind the Brisk blocks, so that reading past a block's data
// section would meet its words.
void WriteTrailingNodes(KRFParser& writer)
{
    // The fourth word, 12, equals the byte size of the three floats written below; change both
    // together.
    for (int iWord : {1001, 1, 16, 12, 0, 1})
        EXPECT_TRUE(writer.Write(iWord));
    for (float f : {1.0f, 2.0f, 3.0f})
        EXPECT_TRUE(writer.Write(f));
    EXPECT_TRUE(writer.WriteEOB());
}

} // namespace

// The same filled record is written with four different sizes, so the expectations differ only by
// how many of its bytes the file holds. Two scalar records and a vector record follow it; they are
// found only if the reader advances by the size stored in the file and not by the size of its own
// struct.
TEST(KRFSettingsBlock, ReadsTovrexRecordsOfEverySizeAndTheRecordsBehindThem)
{
    KRFTovrexSettings t;
    t.iShowInfoBox = 1;
    t.iBackgroundType = 3;
    t.afBackgroundColor2[1] = 0.5f;
    KRFSetRecordText(t.szLegendDescription, KRString(L"stress"));
    t.iTraceMaxPoints = 321;
    // This field ends at byte 948, the smallest size among the cases. The four values set after it
    // are therefore the ones that can be cut off.
    t.fReserved944 = 9.0f;
    t.fMeshFactor = 1.5f;
    t.iInterstateFrames = 4;
    t.iNumContourLevels = 12;
    // The last element of the array, so that a copy ending early inside the colours would show.
    // The clipping planes below are set at their last index for the same reason.
    t.afLegendColors[15][2] = 42.0f;
    t.aiClippingCutPlanes[5] = 2;

    struct Case
    {
        // The size the record states for itself in the file. The other members are what the tail
        // fields must hold after reading: the written value where the record reaches that far, the
        // default otherwise.
        int iOwnSize;
        float fMeshFactor;
        int iNumContourLevels;
        float fLastLegendBlue;
        int iLastClipping;
    } cases[] = {
        // Only the fields every record holds; the tail keeps its defaults.
        {948, FLT_MAX, -1, FLT_MAX, -1},
        // Fields up to offset 996 (the read reaches 1000 with it).
        {1000, 1.5f, 12, FLT_MAX, -1},
        {1224, 1.5f, 12, 42.0f, 2},
        // 76 bytes beyond the known fields are skipped.
        {1300, 1.5f, 12, 42.0f, 2},
    };
    for (const Case& c : cases)
    {
        const std::string sFile = BriskFile("settings-sizes", [&](KRFParser& writer) {
            // The header counts the records by type in the order Tovrex, scalar, vector, plot, and
            // the records must follow in that same order. Here {1, 2, 1, 0} stands for one Tovrex
            // record, two scalar records, one vector record and no plot record.
            WriteBriskBlock(writer, SETTINGS_ID, 7, {1, 2, 1, 0},
                            {Rec(t, c.iOwnSize), Rec(Scalar(10.0f)), Rec(Scalar(20.0f)), Rec(KRFVectorSettings())});
            WriteTrailingNodes(writer);
        });
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-sizes-parse", sFile, 1002);
        ASSERT_TRUE(parsed.pBlock) << c.iOwnSize;
        KRFSettingsBlock* pSettings = Settings(parsed);
        // Taking over the placeholder does not load any records; until ReadBlock has run, the
        // getter returns null.
        EXPECT_EQ(nullptr, pSettings->GetTovrexSettings());
        ASSERT_TRUE(pSettings->ReadBlock()) << c.iOwnSize;
        const KRFTovrexSettings* pT = pSettings->GetTovrexSettings();
        ASSERT_TRUE(pT);
        // The size from the file is kept as it is, even the 1300 that exceeds the known fields.
        EXPECT_EQ(c.iOwnSize, pT->iStructSize);
        EXPECT_EQ(1, pT->iShowInfoBox);
        EXPECT_EQ(3, pT->iBackgroundType);
        EXPECT_EQ(0.5f, pT->afBackgroundColor2[1]);
        // Only index 1 was set before writing, so index 0 still carries the default. Colours read
        // one float off their place would fail this pair of checks.
        EXPECT_EQ(-1.0f, pT->afBackgroundColor2[0]);
        EXPECT_STREQ("stress", pT->szLegendDescription);
        EXPECT_EQ(321, pT->iTraceMaxPoints);
        EXPECT_EQ(-999, pT->iTraceDirection);
        EXPECT_EQ(c.fMeshFactor, pT->fMeshFactor) << c.iOwnSize;
        EXPECT_EQ(c.iNumContourLevels, pT->iNumContourLevels) << c.iOwnSize;
        EXPECT_EQ(c.fLastLegendBlue, pT->afLegendColors[15][2]) << c.iOwnSize;
        EXPECT_EQ(c.iLastClipping, pT->aiClippingCutPlanes[5]) << c.iOwnSize;
        // The records behind the Tovrex record are read from their place.
        ASSERT_TRUE(pSettings->GetScalarSettings(1));
        EXPECT_EQ(10.0f, pSettings->GetScalarSettings(0)->fLegendMin);
        // 23 is 20 + 3, the last float of the second scalar record, so both scalar records were
        // read from the right place after a Tovrex record of any of the four sizes.
        EXPECT_EQ(23.0f, pSettings->GetScalarSettings(1)->fFilterMax);
        // An index equal to the count gives null, not a default record.
        EXPECT_EQ(nullptr, pSettings->GetScalarSettings(2));
        EXPECT_EQ(1, pSettings->GetNumVectorSettings());
        EXPECT_EQ(FLT_MAX, pSettings->GetVectorSettings(0)->fScaleFactor);
        EXPECT_EQ(nullptr, pSettings->GetPlotSettings());
        // One Tovrex, two scalar and one vector record: 1 + 2 + 1 = 4.
        EXPECT_EQ(4, pSettings->GetSize());
    }
}

// Pins a mended fault: scalar records of 24 to 27 bytes were read as 28
// bytes, shifting every record behind them.
TEST(KRFSettingsBlock, ShortScalarRecordsKeepTheirDefaultsBeyondTheirSize)
{
    // The last field, fFilterMax, fills bytes 24 to 27. Size 24 ends right before it, 25 and 27
    // cut it in the middle, 28 holds it whole, and 40 adds 12 bytes that have to be skipped.
    for (int iOwnSize : {24, 25, 27, 28, 40})
    {
        const std::string sFile = BriskFile("settings-short-scalar", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 2, 0, 0}, {Rec(Scalar(1.0f), iOwnSize), Rec(Scalar(5.0f))});
        });
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-short-scalar-parse", sFile, 1002);
        ASSERT_TRUE(parsed.pBlock);
        ASSERT_TRUE(Settings(parsed)->ReadBlock()) << iOwnSize;
        const KRFScalarSettings* pFirst = Settings(parsed)->GetScalarSettings(0);
        EXPECT_EQ(3.0f, pFirst->fFilterMin);
        // A partly stored float counts as absent: at 25 or 27 bytes the field keeps FLT_MAX, while
        // from 28 bytes on it is 1 + 3 = 4.
        EXPECT_EQ(iOwnSize >= 28 ? 4.0f : FLT_MAX, pFirst->fFilterMax) << iOwnSize;
        // The second record starts directly behind the stated size of the first, so this value is
        // right only if the reader moved on by exactly iOwnSize bytes.
        EXPECT_EQ(5.0f, Settings(parsed)->GetScalarSettings(1)->fLegendMin) << iOwnSize;
        EXPECT_EQ(nullptr, Settings(parsed)->GetTovrexSettings());
    }
}

// A plot record shorter than its full 428 bytes is not an error: the block still reads and still
// hands out a settings object, but with the defaults in it. This differs from the other settings
// records, which are refused below their smallest size.
TEST(KRFSettingsBlock, ReadsAPlotRecordOnlyWhenItIsComplete)
{
    KRFPlotSettings plot;
    plot.aiValues268[3] = 17;
    for (int iOwnSize : {8, 428})
    {
        const std::string sFile = BriskFile("settings-plot", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 0, 0, 1}, {Rec(plot, iOwnSize)});
        });
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-plot-parse", sFile, 1002);
        ASSERT_TRUE(parsed.pBlock);
        ASSERT_TRUE(Settings(parsed)->ReadBlock());
        ASSERT_TRUE(Settings(parsed)->GetPlotSettings());
        EXPECT_EQ(iOwnSize == 428 ? 17 : -1, Settings(parsed)->GetPlotSettings()->aiValues268[3]);
        // The plot record is left out of the block's size, so a block that holds nothing else
        // reports 0.
        EXPECT_EQ(0, Settings(parsed)->GetSize());
    }
}

// Each size lies four bytes below one that other tests here read successfully: 944 against 948, 20
// against 24, and 68 against the full vector record of 72.
TEST(KRFSettingsBlock, RefusesRecordsBelowTheirSmallestSize)
{
    const KRFTovrexSettings t;
    const KRFScalarSettings s;
    const KRFVectorSettings v;
    struct Case
    {
        std::vector<RecordToWrite> records;
        std::vector<int> header;
        const char* pszMessage;
    };
    const Case cases[] = {
        {{Rec(t, 944)}, {1, 0, 0, 0}, "Wrong size of Tovrex Settings struct."},
        {{Rec(s, 20)}, {0, 1, 0, 0}, "Wrong size of Scalar Settings struct."},
        {{Rec(v, 68)}, {0, 0, 1, 0}, "Wrong size of Vector Settings struct."},
    };
    for (const Case& c : cases)
    {
        const std::string sFile = BriskFile("settings-too-small", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, c.header, c.records);
        });
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-too-small-parse", sFile, 1002);
        if (!parsed.pBlock)
        {
            // The first pass already finds the section too short for the
            // smallest record.
            continue;
        }
        KRFLog log;
        EXPECT_FALSE(Settings(parsed)->ReadBlock()) << c.pszMessage;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszMessage;
        // A refused read must not leave the block marked as read, or a caller could go on to use
        // its records.
        EXPECT_FALSE(Settings(parsed)->IsRead());
    }
}

// Pins a mended fault: the header counts sized the record arrays before any
// check, and records were read straight from the file into the next block.
TEST(KRFSettingsBlock, RefusesCountsAndRecordsBeyondTheDataSection)
{
    {
        // Two billion vector records announced in a section of 72 bytes.
        const std::string sFile = BriskFile("settings-huge-count", [&](KRFParser& writer) {
            // At 72 bytes a record this count asks for 144 billion bytes, more than a 32-bit
            // integer can hold. The comparison with the section's size must therefore not rest on
            // a product that wraps around.
            WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 0, 2000000000, 0}, {Rec(KRFVectorSettings())});
        });
        // The steps of the Clone helper are written out because the helper deletes a refused
        // block, while this test still needs it to show that ReadBlock fails on it too.
        const std::string path = TempPath("settings-huge-count-parse");
        WriteFile(path, sFile);
        KRFBriskParser parser(Path(path));
        ASSERT_TRUE(parser.ParseFile(nullptr));
        KRFSettingsBlock block(&parser, 1002);
        KRFLog log;
        EXPECT_FALSE(block.Clone(parser.GetBlock(KRF_UNKNOWN, 1002)));
        EXPECT_TRUE(log.Contains("Block data too short for its item count"));
        EXPECT_FALSE(block.ReadBlock());
    }
    {
        // A scalar record whose own size reaches past the section's end,
        // into the node block behind it.
        const std::string sFile = BriskFile("settings-overrun", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 1, 0, 0}, {Rec(Scalar(1.0f), 28)}, 28);
            WriteTrailingNodes(writer);
        });
        // Forge the record's own size: 28 becomes 60.
        std::string sForged = sFile;
        // Searches for the size word 28 followed by 1.0f, the fLegendMin of Scalar(1.0f), both
        // with the low byte first. The explicit length of 8 is needed because the pattern contains
        // zero bytes, at which a plain C string would end.
        const size_t uiSize = sForged.find(std::string("\x1c\0\0\0\0\0\x80\x3f", 8));
        ASSERT_NE(std::string::npos, uiSize);
        // Changing the low byte is enough, since both 28 and 60 fit into one byte. The record now
        // claims 32 bytes more than it has, and the 40 bytes of the trailing node block cover
        // them, so the read is stopped by the section's limit and not by the end of the file.
        sForged[uiSize] = 60;
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-overrun-parse", sForged, 1002);
        // Taking over the block succeeds because one scalar record fits by count. The record's own
        // size is examined only when the records are read.
        ASSERT_TRUE(parsed.pBlock);
        KRFLog log;
        EXPECT_FALSE(Settings(parsed)->ReadBlock());
        EXPECT_TRUE(log.Contains("Position beyond the end of the data section"));
    }
}

TEST(KRFSettingsBlock, ReadsAnotherByteOrderAndStoredSectionsOfCompressedFiles)
{
    KRFVectorSettings v;
    v.fScaleFactor = 2.5f;
    v.iColorMode = 1;
    // One writer serves both variants, so the files carry the same block and the same expectations
    // apply to each.
    const auto fWrite = [&](KRFParser& writer) {
        WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 0, 1, 0}, {Rec(v)});
    };
    const std::string files[] = {Swapped(BriskFile("settings-order", fWrite)),
                                 BriskFile("settings-compressed", fWrite, true)};
    for (const std::string& sFile : files)
    {
        BriskParsed parsed = Clone<KRFSettingsBlock>("settings-variant-parse", sFile, 1002);
        ASSERT_TRUE(parsed.pBlock);
        ASSERT_TRUE(Settings(parsed)->ReadBlock());
        EXPECT_EQ(2.5f, Settings(parsed)->GetVectorSettings(0)->fScaleFactor);
        // An integer read in the wrong byte order would show at once: 1 would become 16777216.
        EXPECT_EQ(1, Settings(parsed)->GetVectorSettings(0)->iColorMode);
    }
}

// Covers the life of an items block: the counts are known after the takeover, the records only
// after ReadBlock, and FreeBlock drops the records again.
TEST(KRFItemsBlock, ReadsTheItemsThatFollowTheHeader)
{
    KRFItemCutplane plane;
    plane.afPoint[0] = 1.0f;
    plane.afNormal[2] = 1.0f;
    plane.iGridSizeJ = 8;
    KRFItemCutplane plane2;
    plane2.iVisible = 1;
    KRFItemIsoSurface iso;
    iso.fIsoValue = 0.25f;
    KRFItemParticeTrace trace;
    trace.iNumSeedsX = 2;
    KRFItemNodePlot nodePlot;
    nodePlot.aiReserved4[1] = 5;
    const std::string sFile = BriskFile("items", [&](KRFParser& writer) {
        // The counts stand for cut planes, iso surfaces, particle traces, traces and node plots.
        // The records follow in that order, and a type with count 0, here the traces, takes no
        // space.
        WriteBriskBlock(writer, ITEMS_ID, 4, {2, 1, 1, 0, 1},
                        {Rec(plane), Rec(plane2), Rec(iso), Rec(trace), Rec(nodePlot)});
        WriteTrailingNodes(writer);
    });
    BriskParsed parsed = Clone<KRFItemsBlock>("items-parse", sFile, 1001);
    ASSERT_TRUE(parsed.pBlock);
    KRFItemsBlock* pItems = static_cast<KRFItemsBlock*>(parsed.pBlock.get());
    EXPECT_EQ(2, pItems->GetNumCutplanes());
    EXPECT_EQ(1, pItems->GetNumParticleTraces());
    // Two cut planes, one iso surface, no trace and one node plot make 4; the particle trace is
    // not part of the sum.
    EXPECT_EQ(4, pItems->GetSize());
    EXPECT_EQ(nullptr, pItems->GetCutPlane(0));
    // The second round shows that freeing drops only the records: what ReadBlock needs to find
    // them again in the file survives.
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        ASSERT_TRUE(pItems->ReadBlock());
        EXPECT_EQ(1.0f, pItems->GetCutPlane(0)->afPoint[0]);
        EXPECT_EQ(8, pItems->GetCutPlane(0)->iGridSizeJ);
        EXPECT_EQ(-1, pItems->GetCutPlane(0)->iGridSizeI);
        EXPECT_EQ(1, pItems->GetCutPlane(1)->iVisible);
        EXPECT_EQ(nullptr, pItems->GetCutPlane(2));
        EXPECT_EQ(0.25f, pItems->GetIsoSurface(0)->fIsoValue);
        EXPECT_EQ(2, pItems->GetParticleTrace(0)->iNumSeedsX);
        EXPECT_EQ(nullptr, pItems->GetTrace(0));
        EXPECT_EQ(5, pItems->GetNodePlot(0)->aiReserved4[1]);
        // Freed and read again.
        pItems->FreeBlock();
        EXPECT_FALSE(pItems->IsRead());
        EXPECT_EQ(nullptr, pItems->GetIsoSurface(0));
    }
}

// Unlike settings records, which may be longer than the known fields, an item has to match its
// struct exactly. Each header announces one item of one type, so the message can only come from
// that type's check.
TEST(KRFItemsBlock, ItemSizesAreNeverTolerant)
{
    struct Case
    {
        RecordToWrite record;
        std::vector<int> header;
        const char* pszMessage;
    };
    KRFItemCutplane plane;
    KRFItemIsoSurface iso;
    KRFItemParticeTrace trace;
    KRFItemTrace item;
    KRFItemNodePlot nodePlot;
    const Case cases[] = {
        {Rec(plane, 48), {1, 0, 0, 0, 0}, "Wrong size of Cutplane struct."},
        {Rec(iso, 12), {0, 1, 0, 0, 0}, "Wrong size of Iso Surface struct."},
        {Rec(trace, 48), {0, 0, 1, 0, 0}, "Wrong size of Particle Traces struct."},
        {Rec(item, 16), {0, 0, 0, 1, 0}, "Wrong size of Trace struct."},
        {Rec(nodePlot, 16), {0, 0, 0, 0, 1}, "Wrong size of Node Plot struct."},
    };
    for (const Case& c : cases)
    {
        const std::string sFile = BriskFile("items-sizes", [&](KRFParser& writer) {
            WriteBriskBlock(writer, ITEMS_ID, 1, c.header, {c.record});
        });
        BriskParsed parsed = Clone<KRFItemsBlock>("items-sizes-parse", sFile, 1001);
        // The takeover accepts these blocks; the wrong size is noticed when ReadBlock reaches the
        // record.
        ASSERT_TRUE(parsed.pBlock);
        KRFLog log;
        EXPECT_FALSE(parsed.pBlock->ReadBlock()) << c.pszMessage;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszMessage;
    }
}

TEST(KRFItemsBlock, CountsParticleTracesApartFromItsSize)
{
    KRFItemParticeTrace trace;
    const std::string sFile = BriskFile("items-traces", [&](KRFParser& writer) {
        WriteBriskBlock(writer, ITEMS_ID, 1, {0, 0, 2, 0, 0}, {Rec(trace), Rec(trace)});
    });
    BriskParsed parsed = Clone<KRFItemsBlock>("items-traces-parse", sFile, 1001);
    ASSERT_TRUE(parsed.pBlock);
    // Zero here does not mean an empty block. Code that looks for particle traces has to ask for
    // their own count, which is 2.
    EXPECT_EQ(0, parsed.pBlock->GetSize());
    EXPECT_EQ(2, static_cast<KRFItemsBlock*>(parsed.pBlock.get())->GetNumParticleTraces());
}

// This header is a single count, the number of parts, and the block is filed under id 0. The
// second half writes one record with a size of 224 bytes and expects it to be refused while
// reading.
TEST(KRFPartAttributesBlock, ReadsOneRecordPerPartOfExactlyItsSize)
{
    KRFPartAttributes part;
    part.iDrawStyle = 5;
    part.fOpacity = 0.5f;
    part.afColor4[1] = 0.25f;
    const std::string sFile = BriskFile("parts", [&](KRFParser& writer) {
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {2}, {Rec(part), Rec(KRFPartAttributes())});
    });
    BriskParsed parsed = Clone<KRFPartAttributesBlock>("parts-parse", sFile, 0);
    ASSERT_TRUE(parsed.pBlock);
    KRFPartAttributesBlock* pParts = static_cast<KRFPartAttributesBlock*>(parsed.pBlock.get());
    EXPECT_EQ(2, pParts->GetNumParts());
    EXPECT_EQ(2, pParts->GetSize());
    ASSERT_TRUE(pParts->ReadBlock());
    EXPECT_EQ(5, pParts->GetAttributes(0)->iDrawStyle);
    EXPECT_EQ(0.5f, pParts->GetAttributes(0)->fOpacity);
    EXPECT_EQ(0.25f, pParts->GetAttributes(0)->afColor4[1]);
    // The second record was written with its defaults, so -1 shows that the values of part 0 did
    // not spill into part 1.
    EXPECT_EQ(-1, pParts->GetAttributes(1)->iDrawStyle);
    EXPECT_EQ(nullptr, pParts->GetAttributes(2));
    // Indices are checked at both ends: the count itself and negative values give null.
    EXPECT_EQ(nullptr, pParts->GetAttributes(-1));

    const std::string sWrong = BriskFile("parts-wrong", [&](KRFParser& writer) {
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {1}, {Rec(part, 224)});
    });
    BriskParsed wrong = Clone<KRFPartAttributesBlock>("parts-wrong-parse", sWrong, 0);
    ASSERT_TRUE(wrong.pBlock);
    KRFLog log;
    EXPECT_FALSE(wrong.pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Wrong size of Part Attributes struct"));
}

TEST(KRFBriskBlocks, HaveNoASCIIFormAndNoWriter)
{
    const std::string path = TempPath("brisk-blocks-ascii");
    WriteFile(path, "*KRF-1.00\n*SETTINGS 1\n1 2 3\n");
    KRFBriskParser parser(Path(path));
    // The header has to be passed before any block is parsed, so that ParseBlock meets the parser
    // in the state of an opened ASCII file.
    ASSERT_TRUE(parser.OpenInputFile());
    ASSERT_TRUE(parser.CheckFileHeader());
    struct Case
    {
        // The blocks are built on the parser declared above the array, which therefore outlives
        // them.
        std::unique_ptr<KRFBlock> pBlock;
        const char* pszASCII;
        const char* pszWrite;
    } cases[] = {
        {std::unique_ptr<KRFBlock>(new KRFSettingsBlock(&parser, 1)),
         "ASCII version of Tovrex Settings Block is not implemented yet.",
         "KRFSettingsBlock::WriteBlock, not implemented yet."},
        {std::unique_ptr<KRFBlock>(new KRFItemsBlock(&parser, 1)), "ASCII version of Items Block is not implemented yet.",
         "KRFItemsBlock::WriteBlock, not implemented yet."},
        {std::unique_ptr<KRFBlock>(new KRFPartAttributesBlock(&parser, 1)),
         "ASCII version of Part Attributes Block is not implemented yet.",
         "KRFPartAttributesBlock::WriteBlock, not implemented yet"},
    };
    // Taken by reference because a case owns its block through a unique_ptr and cannot be copied.
    for (Case& c : cases)
    {
        KRFLog log;
        EXPECT_FALSE(c.pBlock->ParseBlock());
        EXPECT_TRUE(log.Contains(c.pszASCII)) << c.pszASCII;
        EXPECT_FALSE(c.pBlock->WriteBlock());
        EXPECT_TRUE(log.Contains(c.pszWrite)) << c.pszWrite;
        // With neither a successful parse nor a takeover behind it, the block has nothing to read,
        // and ReadBlock reports failure.
        EXPECT_FALSE(c.pBlock->ReadBlock());
    }
}
