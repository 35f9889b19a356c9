// A block's binary section written to an uncompressed file the parser
// created goes to the file as it is written, its header record written into
// the place kept for it; a section of a compressed file, or of blocks
// appended to a file, is gathered in memory until its record is written.
// The file's bytes are the same either way, for every kind of block.

#include "KRFBlockTestSupport.h"
#include "KRFTestSupport.h"

#include "KRF/KROKRFBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRF/KROKRFCommon.h"
#include "KRF/KROKRFParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using krftest::NewParser;

// The eight corners of a unit cube, the four at z = 0 first and then the four at z = 1. The cases
// below refer to this block as "%NODES #1" and to its corners by position, 1 to 8, so a changed
// order or count would break their element and face lists.
constexpr const char* kNodes = "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n";

// A binary file that holds its header alone, for blocks to be appended to.
std::string HeaderOnlyFile(const std::string& name)
{
    const std::string path = krftest::TempPath(name + "-head.krf");
    // A parser of its own, without an input file, makes the header, so that the parser under test
    // later meets the file as an existing one and has to take the append path.
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(krftest::Path(path));
    EXPECT_TRUE(writer.CreateOutputFile(true, false)) << name;
    // The file must be closed here: the caller hands the path straight to AppendFile of another
    // parser or reads its bytes.
    EXPECT_TRUE(writer.CloseOutputFile()) << name;
    return path;
}

// The parser's blocks, all read, written into a new file (streamed
// sections) or appended to a header alone (gathered sections).
std::string WrittenBlocks(KRFParser& parser, const std::string& name, bool bAppended)
{
    // Both branches leave the parser with an open output, and the rest is shared, so any
    // difference in the returned bytes comes from how the file was opened. The "-head" and "-new"
    // endings keep the two files apart. The checks are EXPECTs because ASSERT needs a function
    // that returns void.
    std::string path;
    if (bAppended)
    {
        path = HeaderOnlyFile(name);
        EXPECT_TRUE(parser.AppendFile(krftest::Path(path))) << name;
    }
    else
    {
        path = krftest::TempPath(name + "-new.krf");
        parser.SetOutputFile(krftest::Path(path));
        EXPECT_TRUE(parser.CreateOutputFile(true, false)) << name;
    }
    // Blocks go out in the parser's own order, supporting ones such as the nodes included, so that
    // two calls for one parser can be compared byte by byte.
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
        EXPECT_TRUE(parser.GetBlock(i)->WriteBlock()) << name << " block " << i;
    // Closing comes before reading, as the bytes are only compared once the writer has finished
    // the file.
    EXPECT_TRUE(parser.CloseOutputFile()) << name;
    return krftest::ReadFile(path);
}

} // namespace

// Each case is written from the same loaded blocks by both routes, then once more by
// WriteBlocksAsBinary from a fresh parser, and the three results must agree. Equal bytes could
// still be equally wrong, so the streamed file is also parsed and its block read.
TEST(KRFStreamedSections, EveryKindWritesTheBytesOfAGatheredSection)
{
    struct Case
    {
        const char* pszName;
        // The kind under test. The text may hold other blocks that this one refers to, but exactly
        // one of this kind.
        KRFBlockType kind;
        std::string text;
    };
    // One hexahedron over the cube, as element block 2. The geometry case lists that id in its
    // steps.
    const std::string elements = std::string(kNodes) + "*ELEMENTS 2\n%NODES #1\n%HEXAHEDRONS\n1 2 3 4 5 6 7 8\n";
    // The texts leave out the file's first line, which the loop adds. Several kinds appear with
    // their optional parts, such as ids, names, mixed element types or several steps, because
    // these change what the section holds.
    const Case aCases[] = {
        {"nodes", KRF_NODES, kNodes},
        {"nodes-with-ids", KRF_NODES, "*NODES 1\n%WITH_ID\n4 0 0 0\n9 1 0 0\n"},
        {"elements", KRF_ELEMENTS, elements},
        {"elements-with-ids", KRF_ELEMENTS,
         std::string(kNodes) + "*ELEMENTS 2\n%NODES #1\n%WITH_ID\n%QUADS\n5 1 2 3 4\n6 5 6 7 8\n%BEAMS\n7 1 5\n"},
        {"face-set", KRF_INDEXEDFACESET,
         std::string(kNodes) +
             "*INDEXEDFACESET 2\n%NODES #1\n%NAME \"Lid\"\n%WITH_ID\n%PART_ID 5\n7 1 2 -3 \n8 4 5 -6 \n"},
        {"geometry", KRF_TOVREXGEOMETRY, elements + "*TOVREXGEOMETRY 1\n%STEP 1\n%ELEMENTS\n2\n%STEP 2\n2\n"},
        {"results", KRF_RESULTS, std::string(kNodes) + "*RESULTS 5\n%DIMENSION 3\n%PER_NODE #1\n1 2 3\n4 5 6\n"},
        {"scalar", KRF_TOVREXSCALAR, "*TOVREXSCALAR 5\n%NAME \"T\"\n%STEP 1\n1\n%STEP 2\n%STEPNAME \"b\"\n2, 3\n"},
        {"vector", KRF_TOVREXVECTOR, "*TOVREXVECTOR 1\n%XVALUES\n%ZVALUES\n%STEP 2\n4\n"},
        {"transformation-steps", KRF_TOVREXTRANSFORMATION, "*TOVREXTRANSFORMATION 1\n%STEP 1\n4\n%STEP 2\n5, 6\n"},
        {"displacement", KRF_TOVREXDISPLACEMENT, "*TOVREXDISPLACEMENT 3\n%RELATIVE\n%STEP 1\n4\n%STEP 2\n5\n"},
        {"internal-string", KRF_INTERNALSTRING, "*INTERNALSTRING 3\n%PARTICLETRACE 4\nfirst\n%kept\nsecond\n"},
        {"position-results", KRF_POSITIONRESULTS,
         "*POSITIONRESULTS 1\n%DIMENSION 3\n%MAPTO_ELEMENTS #5\n%MAP_ID\n"
         "4 1 2 3 4 5 6\n8 1 2 3 4 5 6 101\n"},
        {"crossections", KRF_CROSSECTIONS,
         "*CROSSECTIONS 2\n%TYPE  pipe \n10 1\n%ECCENTRICITIES\n0 0 0 0 1 0\n%TYPE Box\n1, 2 3\n4 5 6\n"
         "%OFFSETS_YZ\n0.5 -0.25\n"},
        {"directions", KRF_DIRECTIONS, "*DIRECTIONS 3\n1 0 0\n%X\n0,1 0\n"},
        {"state-info", KRF_TOVREXSTATEINFO,
         "*TOVREXSTATEINFO 1\n%STATE_ID 2\n%STEP 3\n%REF_VALUE 0.25\n%STATE_ID 7\n%STEP 1\n"},
        {"set", KRF_SET, "*SET 2\n%MAP_ITEM_IDS\n%BLOCK #2\n0\n-5\n%BLOCK #3\n17\n"},
        {"element-properties", KRF_ELEMENTPROPERTIES,
         "*NODES 1\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n*ELEMENTS 12\n%NODES #1\n%TRIANGLES\n1 2 3\n2 3 4\n"
         "*ELEMENTPROPERTIES 4\n%ELEMENTS #12\n1\n2\n"},
        {"plot-series", KRF_2DPLOTSERIES,
         "*2DPLOTSERIES 3\n%NAME \"chart\"\n%XAXIS_NAME \"t\"\n%XAXIS_MAX 2.5\n%SERIES 7\n%SERIES_NAME \"a\"\n0 1\n"
         "1 2\n%SERIES 2\n%SERIES_UNIT \"mm\"\n5 6\n6 7\n7 8\n"},
        {"plot-data", KRF_2DPLOTDATA,
         "*2DPLOTDATA 6\n%NAME \"forces\"\n%SEPARATOR TAB\n%VARIABLE_NAMES\ntime\t\"F, x\"\n%VARIABLE_TYPES\n"
         "Time\tnone\n%VARIABLE_UNITS\ns\tN\n%DATA\n0\t1.5\n0.5\t-2\n1\t\"3\"\n"},
    };
    for (const Case& c : aCases)
    {
        const std::string name = std::string("streamed-") + c.pszName;
        const std::string text = "*KRF-1.00\n" + std::string(c.text);
        std::unique_ptr<KRFParser> pParser = NewParser(name, text);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        // Without this check, a text that gave only its supporting blocks would pass the
        // comparisons and never touch the kind it is meant for.
        ASSERT_EQ(1, pParser->GetNumBlocks(c.kind)) << name;
        // Parsing alone does not load a block's data, and a geometry block, for one, refuses to be
        // written unread.
        for (int i = 0; i < pParser->GetNumBlocks(); ++i)
            ASSERT_TRUE(pParser->GetBlock(i)->ReadBlock()) << name << " block " << i;
        // The same parser writes twice in a row, so the second call also shows that the first left
        // the blocks loaded and the parser ready for another output file.
        const std::string streamed = WrittenBlocks(*pParser, name + "-streamed", false);
        const std::string gathered = WrittenBlocks(*pParser, name + "-gathered", true);
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
        // contents.
        EXPECT_TRUE(streamed == gathered) << name << ": " << streamed.size() << " against " << gathered.size();

        // The twin of the text file is the same file.
        std::unique_ptr<KRFParser> pTwinSource = NewParser(name + "-source", text);
        ASSERT_TRUE(pTwinSource->ParseFile(nullptr)) << name;
        const std::string twinPath = krftest::TempPath(name + "-twin.krf");
        pTwinSource->SetOutputFile(krftest::Path(twinPath));
        int iFailedBlock = -2;
        bool bReadFailed = true;
        // The blocks of this parser have only been parsed; no ReadBlock call precedes the
        // conversion, unlike above.
        ASSERT_TRUE(pTwinSource->WriteBlocksAsBinary(&iFailedBlock, &bReadFailed)) << name;
        EXPECT_TRUE(krftest::ReadFile(twinPath) == gathered) << name;

        // And it reads back: the kind's block and its section are whole.
        std::unique_ptr<KRFParser> pRead = NewParser(name + "-read", streamed);
        ASSERT_TRUE(pRead->ParseFile(nullptr)) << name;
        KRFBlock* pBlock = pRead->GetBlockByIndex(c.kind, 0);
        ASSERT_TRUE(pBlock) << name;
        EXPECT_TRUE(pBlock->ReadBlock()) << name;
    }
}

// The kinds that have no text form, or that write only what was added to
// them (the steps of a position result): blocks made here.
TEST(KRFStreamedSections, BlocksMadeInMemoryWriteTheBytesOfAGatheredSection)
{
    struct Case
    {
        const char* pszName;
        // Makes the block for the parser it is given. The test then passes it to AddBlock and does
        // not delete it.
        std::function<KRFBlock*(KRFParser*)> fMake;
    };
    const Case aCases[] = {
        {"properties",
         [](KRFParser* pParser) {
             KRFPropertiesBlock* pBlock = new KRFPropertiesBlock(pParser, 2);
             KRLegacyPropertyGroupAPI& group = *pBlock->GetProperties();
             group.SetClassType(115);
             group.SetContext(0, 4);
             group.SetContext(1, -2);
             // Three values, 10, 11 and 12, under one id, followed by a float and a string, so the
             // section holds repeated ids and values of different types.
             for (int i = 0; i < 3; ++i)
                 group.AddInt(12003, 10 + i, false);
             group.AddFloat(12004, 0.25f, false);
             group.AddString(12008, KRString(L"label A"), false);
             return pBlock;
         }},
        {"texture",
         [](KRFParser* pParser) {
             KRFTextureBlock* pBlock = new KRFTextureBlock(pParser, 8);
             pBlock->SetName(KRString(L"grid"));
             pBlock->SetSize(40, 50);
             pBlock->SetImageCategory(1);
             // 6000 is 40 * 50 * 3, three bytes for each point of the size set above. The pattern
             // repeats every 13 bytes, which does not divide a row of 120, so neighbouring rows
             // differ and shifted data would show. The array is not deleted here once the block
             // has it.
             unsigned char* pubPixels = new unsigned char[6000];
             for (int i = 0; i < 6000; ++i)
                 pubPixels[i] = static_cast<unsigned char>(i % 13);
             pBlock->SetTextureData(pubPixels);
             return pBlock;
         }},
        {"position-steps",
         [](KRFParser* pParser) {
             KRFTovrexPositionResultBlock* pBlock = new KRFTovrexPositionResultBlock(pParser, 1);
             pBlock->SetResultID(9);
             // The steps are added out of order and with lists of different lengths. Step 3, for
             // example, gets time 1.5 and the ids 30, 31 and 32.
             for (int iStep : {5, 1, 3})
             {
                 KRFResultStepInfo* pStep = new KRFResultStepInfo;
                 pStep->iStepNumber = iStep;
                 pStep->fTime = 0.5f * iStep;
                 for (int k = 0; k < iStep; ++k)
                     pStep->aiResultBlockIDs.AddGrow(10 * iStep + k);
                 EXPECT_TRUE(pBlock->AddStep(pStep));
             }
             return pBlock;
         }},
    };
    for (const Case& c : aCases)
    {
        const std::string name = std::string("streamed-made-") + c.pszName;
        KRFParser writer(KRString(L""));
        KRFBlock* pBlock = c.fMake(&writer);
        ASSERT_TRUE(writer.AddBlock(pBlock)) << name;
        const std::string streamed = WrittenBlocks(writer, name + "-streamed", false);
        const std::string gathered = WrittenBlocks(writer, name + "-gathered", true);
        // Two empty or header-only results would compare equal, so a minimum size shows that a
        // block was really written.
        EXPECT_GT(streamed.size(), 100u) << name;
        EXPECT_TRUE(streamed == gathered) << name << ": " << streamed.size() << " against " << gathered.size();
    }
}

namespace {

// A record of one word (7) before a section announced as iDataSize bytes,
// into which the words are written: by a new file (the section streamed) or
// appended to a header alone (gathered). The file's bytes after its header,
// or "" when a write was refused.
std::string SectionFile(const std::string& name, bool bAppended, int iDataSize, std::initializer_list<int> words)
{
    KRFParser writer(KRString(L""));
    const std::string path = bAppended ? HeaderOnlyFile(name) : krftest::TempPath(name + "-new.krf");
    if (bAppended)
    {
        EXPECT_TRUE(writer.AppendFile(krftest::Path(path))) << name;
    }
    else
    {
        writer.SetOutputFile(krftest::Path(path));
        EXPECT_TRUE(writer.CreateOutputFile(true, false)) << name;
    }
    // The second argument is the size in bytes of the record that precedes the section: 4 here for
    // the single word 7, and 12 in the large test for three words.
    writer.StartWriteDataBlock(iDataSize, 4);
    bool bWritten = true;
    // The first refused word stops the writing, but the section is still finished below, so the
    // stored size is checked in that case too.
    for (int iWord : words)
        bWritten = bWritten && writer.Write(iWord);
    // Preset to a value no case announces, so a size that was never filled in fails the check.
    int iStoredSize = -1;
    const bool bFinished = writer.FinishWriteDataBlock(&iStoredSize);
    EXPECT_EQ(iDataSize, iStoredSize) << name;
    // The order matters: the section is finished first, then the record is written, and
    // WriteDataBlock completes the pair. The record still comes first in the file.
    if (!bWritten || !bFinished || !writer.Write(7) || !writer.WriteDataBlock() || !writer.CloseOutputFile())
        return "";
    // The file header takes 16 bytes; what follows is the record and the section.
    return krftest::ReadFile(path).substr(16);
}

} // namespace

TEST(KRFStreamedSections, SectionHoldsItsAnnouncedSizeAndNoMore)
{
    for (const bool bAppended : {false, true})
    {
        const std::string name = bAppended ? "section-gathered" : "section-streamed";
        // At the size: the record, then the section's words.
        EXPECT_EQ(krftest::Bytes().Ints({7, 1, 2}).str(), SectionFile(name + "-full", bAppended, 8, {1, 2})) << name;
        // Short of it: the rest is zeros.
        EXPECT_EQ(krftest::Bytes().Ints({7, 1, 0}).str(), SectionFile(name + "-short", bAppended, 8, {1})) << name;
        // One word past it: refused.
        krftest::KRFLog log;
        EXPECT_EQ("", SectionFile(name + "-past", bAppended, 8, {1, 2, 3})) << name;
        EXPECT_TRUE(log.Contains("Error writing one int to file")) << name;
    }
}

TEST(KRFStreamedSections, SectionsLargerThanTheChunkKeepTheirBytes)
{
    // Words written one by one and in runs, over several of the chunks a
    // section goes to the file through.
    std::vector<int> words(100000);
    // The multiplier is odd, so the low 32 bits differ for every index, and a lost, repeated or
    // swapped piece changes the bytes.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<int>(i * 2654435761u);
    const int iDataSize = static_cast<int>(4 * words.size());
    std::string files[2];
    for (const bool bAppended : {false, true})
    {
        const std::string name = bAppended ? "large-gathered" : "large-streamed";
        KRFParser writer(KRString(L""));
        const std::string path = bAppended ? HeaderOnlyFile(name) : krftest::TempPath(name + "-new.krf");
        if (bAppended)
        {
            ASSERT_TRUE(writer.AppendFile(krftest::Path(path)));
        }
        else
        {
            writer.SetOutputFile(krftest::Path(path));
            ASSERT_TRUE(writer.CreateOutputFile(true, false));
        }
        writer.StartWriteDataBlock(iDataSize, 12);
        size_t i = 0;
        // The pieces add up to the announced 400000 bytes: 30000 single words (120000), a run of
        // 50000 (200000), a run of 100 (400) and the last 19900 words one by one (79600).
        for (; i < 30000; ++i)
            ASSERT_TRUE(writer.Write(words[i]));
        // A run of more than a chunk, then one of less.
        ASSERT_TRUE(writer.Write(reinterpret_cast<const unsigned char*>(&words[i]), 4 * 50000));
        i += 50000;
        ASSERT_TRUE(writer.Write(reinterpret_cast<const unsigned char*>(&words[i]), 4 * 100));
        for (i += 100; i < words.size(); ++i)
            ASSERT_TRUE(writer.Write(words[i]));
        int iStoredSize = -1;
        ASSERT_TRUE(writer.FinishWriteDataBlock(&iStoredSize));
        EXPECT_EQ(iDataSize, iStoredSize);
        // The record carries the stored size, which is known only after FinishWriteDataBlock. This
        // is why it is written after the section's data although it stands before it.
        const int aiRecord[3] = {12, 34, iStoredSize};
        ASSERT_TRUE(writer.Write(reinterpret_cast<const unsigned char*>(aiRecord), 12));
        ASSERT_TRUE(writer.WriteDataBlock());
        ASSERT_TRUE(writer.Write(KRF_END_OF_BLOCK));
        ASSERT_TRUE(writer.CloseOutputFile());
        files[bAppended ? 1 : 0] = krftest::ReadFile(path);
    }
    // Built without the section calls, from a bare header, the record, the raw words and the end
    // mark, so a fault common to both routes is found as well.
    const std::string expected =
        krftest::ReadFile(HeaderOnlyFile("large-expected")) + krftest::Bytes().Ints({12, 34, iDataSize}).str() +
        std::string(reinterpret_cast<const char*>(words.data()), static_cast<size_t>(iDataSize)) +
        krftest::Bytes().Int(KRF_END_OF_BLOCK).str();
    EXPECT_TRUE(files[0] == expected) << files[0].size() << " against " << expected.size();
    EXPECT_TRUE(files[1] == expected) << files[1].size() << " against " << expected.size();
}
