#include "KRF/KROKRFNodeBlock.h"

#include "KRFBlockTestSupport.h"
#include "KRFHostileFiles.h"

#include "../Foundation/EngineTestSupport.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;
using krftest::WrittenFile;

namespace {

struct Node
{
    int iID;
    float x, y, z;
};

// A binary node block of a version 1 file: header record of the given own
// size (padded behind the four known fields), the with-id flag, the nodes
// and the end marker; the count stored is the number of nodes given unless
// another is asked for.
std::string BinaryNodeFile(const std::vector<Node>& nodes, int iWithIDFlag, bool bOtherOrder = false,
                           int iHeaderSize = 16, int iStoredCount = INT_MIN)
{
    const bool bIDs = iWithIDFlag == 1;
    Bytes data(bOtherOrder);
    for (const Node& node : nodes)
    {
        if (bIDs)
            data.Int(node.iID);
        data.Float(node.x).Float(node.y).Float(node.z);
    }
    Bytes file(bOtherOrder);
    file.Header(1).Ints({1001, 3, iHeaderSize, static_cast<int>(data.str().size()), iWithIDFlag,
                         iStoredCount == INT_MIN ? static_cast<int>(nodes.size()) : iStoredCount});
    for (int i = 16; i < iHeaderSize; i += 4)
        file.Int(77);
    return file.Raw(data.str()).Int(-999).str();
}

void ExpectNodes(KRFNodeBlock& block, const std::vector<Node>& expected, bool bWithIDs, const std::string& context)
{
    ASSERT_EQ(static_cast<int>(expected.size()), block.GetSize()) << context;
    EXPECT_EQ(bWithIDs, block.WithID()) << context;
    const KRVectorArray& nodes = *block.GetNodes();
    const KRIntArray& ids = *static_cast<const KRFNodeBlock&>(block).GetIDs();
    EXPECT_EQ(bWithIDs ? static_cast<int>(expected.size()) : 0, ids.GetNumItems()) << context;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const int iIndex = static_cast<int>(i);
        EXPECT_EQ(static_cast<double>(expected[i].x), nodes[iIndex].x) << context << " node " << i;
        EXPECT_EQ(static_cast<double>(expected[i].y), nodes[iIndex].y) << context << " node " << i;
        EXPECT_EQ(static_cast<double>(expected[i].z), nodes[iIndex].z) << context << " node " << i;
        if (bWithIDs)
        {
            EXPECT_EQ(expected[i].iID, ids[iIndex]) << context << " node " << i;
        }
    }
}

KRFNodeBlock* ParsedNodes(KRFParser& parser, int iBlockID = 3)
{
    EXPECT_TRUE(parser.ParseFile(nullptr));
    return BlockOf<KRFNodeBlock>(parser, KRF_NODES, iBlockID);
}

} // namespace

// ---------------------------------------------------------------------------
// ASCII

TEST(KRFNodeBlock, ReadsASCIINodes)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        std::vector<Node> nodes;
        bool bWithIDs;
    };
    const Case aCases[] = {
        {"plain", "*NODES 3\n0.5 1 2\n-3 4e2 .25\n", {{0, 0.5f, 1, 2}, {1, -3, 400, 0.25f}}, false},
        {"ids", "*NODES 3\n%WITH_ID\n7 1 2 3\n9 4 5 6\n", {{7, 1, 2, 3}, {9, 4, 5, 6}}, true},
        {"last-option-decides", "*NODES 3\n%WITH_ID\n%NO_ID\n1 2 3\n", {{0, 1, 2, 3}}, false},
        {"comments-and-blanks", "*NODES 3\n# c\n1 2 3\n\n! c\n; c\n4 5 6\n", {{0, 1, 2, 3}, {1, 4, 5, 6}}, false},
        {"tabs", "*NODES 3\n%WITH_ID\n5\t1\t2\t3\n", {{5, 1, 2, 3}}, true},
        {"end-without-line-end", "*NODES 3\n1 2 3\n4 5 6", {{0, 1, 2, 3}, {1, 4, 5, 6}}, false},
        {"next-block-follows", "*NODES 3\n1 2 3\n*NODES 4\n9 9 9\n", {{0, 1, 2, 3}}, false},
        // Fast parsing counts the line; its first numbers are taken.
        {"five-numbers", "*NODES 3\n%WITH_ID\n1 2 3 4 5\n", {{1, 2, 3, 4}}, true},
        // Numbers are read at float precision.
        {"float-precision", "*NODES 3\n0.1 1e-7 123456789\n", {{0, 0.1f, 1e-7f, 123456789.0f}}, false},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("nodes-ascii-") + c.pszName, "*KRF-1.00\n" + c.text);
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        EXPECT_EQ(c.bWithIDs, pBlock->WithID()) << c.pszName << ": first pass";
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        ExpectNodes(*pBlock, c.nodes, c.bWithIDs, c.pszName);
    }
}

TEST(KRFNodeBlock, NodesOfAFileCutAfterTheFirstPassReadAsZeros)
{
    // The arrays are handed to the line reader unfilled, so every node must
    // be written even when the file ends early: lines past the end read as
    // empty lines, whose values are 0. The file is larger than the input
    // buffer, so the second pass reads the cut file.
    const int iNumNodes = 100000;
    std::string text = "*KRF-1.00\n*NODES 3\n%WITH_ID\n";
    for (int i = 0; i < iNumNodes; ++i)
        text += std::to_string(i + 1) + " 1.5 2.5 3.5\n";
    const std::string path = krftest::TempPath("nodes-cut-after-first-pass");
    krftest::WriteFile(path, text);
    KRFParser parser(krftest::Path(path));
    KRFNodeBlock* pBlock = ParsedNodes(parser);
    ASSERT_TRUE(pBlock);
    krftest::WriteFile(path, text.substr(0, text.size() / 2));
    ASSERT_TRUE(pBlock->ReadBlock());
    ASSERT_EQ(iNumNodes, pBlock->GetSize());
    const KRVectorArray& nodes = *pBlock->GetNodes();
    const KRIntArray& ids = *static_cast<const KRFNodeBlock*>(pBlock)->GetIDs();
    EXPECT_EQ(1, ids[0]);
    EXPECT_FLOAT_EQ(2.5f, static_cast<float>(nodes[0].y));
    for (int i = iNumNodes - 10; i < iNumNodes; ++i)
    {
        EXPECT_EQ(0, ids[i]) << i;
        EXPECT_EQ(0.0, nodes[i].x) << i;
        EXPECT_EQ(0.0, nodes[i].z) << i;
    }
}

// Pins a mended fault: option lines among the node lines were counted apart
// by the first pass but read as nodes by the second, which then lost the last
// nodes and stored zeros.
TEST(KRFNodeBlock, OptionLinesBetweenNodeLinesAreNoNodes)
{
    const std::string text = "*KRF-1.00\n*NODES 3\n%WITH_ID\n10 1 2 3\n%WITH_ID\n20 4 5 6\n"
                             "30 7 8 9\n%WITH_ID\n%WITH_ID\n40 1 1 1\n*NODES 4\n1 1 1\n";
    auto pParser = NewParser("nodes-option-between", text);
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    ExpectNodes(*pBlock, {{10, 1, 2, 3}, {20, 4, 5, 6}, {30, 7, 8, 9}, {40, 1, 1, 1}}, true, "between");
    EXPECT_EQ(3, pBlock->GetNodeIndex(40));
    // The block behind it is found and read as before.
    KRFNodeBlock* pNext = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 4);
    ASSERT_TRUE(pNext);
    ASSERT_TRUE(pNext->ReadBlock());
    EXPECT_EQ(1, pNext->GetSize());
}

TEST(KRFNodeBlock, FirstPassRefusesBadLines)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        bool bFast;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"unknown-option", "*NODES 3\n%WITH_IDS\n1 2 3 4\n", true, "Unknown Identifier found in block."},
        {"four-without-ids", "*NODES 3\n1 2 3 4\n", false,
         "Error in node values. \nEach line must contain 3 values when using %NO_ID (default)"},
        {"three-with-ids", "*NODES 3\n%WITH_ID\n1 2 3\n", false,
         "Error in node values. \nEach line must contain 4 values when using %WITH_ID"},
        {"five-with-ids", "*NODES 3\n%WITH_ID\n1 2 3 4 5\n", false,
         "Error in node values. \nEach line must contain 4 values when using %WITH_ID"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("nodes-bad-") + c.pszName, "*KRF-1.00\n" + c.text);
        pParser->SetFastParsing(c.bFast);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *NODES. ID: 3")) << c.pszName;
        EXPECT_TRUE(log.Contains("Error parsing block. Type: 0 ID: 3")) << c.pszName;
        EXPECT_EQ(0, pParser->GetNumBlocks()) << c.pszName;
    }
}

TEST(KRFNodeBlock, EmptyBlockReadsNoNodesUnlessItEndsTheFile)
{
    auto pParser = NewParser("nodes-empty", "*KRF-1.00\n*NODES 3\n%WITH_ID\n*NODES 5\n");
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(0, pBlock->GetSize());
    EXPECT_EQ(-1, pBlock->GetNodeIndex(0));

    // At the end of the file the header skip finds no line to stop at.
    KRFNodeBlock* pLast = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 5);
    ASSERT_TRUE(pLast);
    KRFLog log;
    EXPECT_FALSE(pLast->ReadBlock());
    EXPECT_TRUE(log.Contains("Error skipping header"));
    EXPECT_FALSE(pLast->IsRead());
}

// ---------------------------------------------------------------------------
// Binary

TEST(KRFNodeBlock, ReadsBinaryNodesOfEitherByteOrder)
{
    const std::vector<Node> nodes = {{11, 1.5f, -2, 3}, {7, 0, 0.25f, 1e6f}, {9, -1, -1, -1}};
    struct Case
    {
        const char* pszName;
        int iWithIDFlag;
        bool bOtherOrder;
        int iHeaderSize;
    };
    const Case aCases[] = {
        {"ids", 1, false, 16},
        {"ids-other-order", 1, true, 16},
        {"no-ids", 0, false, 16},
        {"no-ids-other-order", 0, true, 16},
        // Any flag but 1 means no ids: 12 bytes per node.
        {"flag-2", 2, false, 16},
        // A longer record: the fields behind the known four are skipped.
        {"header-20", 1, true, 20},
        {"header-1024", 0, false, 1024},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("nodes-binary-") + c.pszName,
                                 BinaryNodeFile(nodes, c.iWithIDFlag, c.bOtherOrder, c.iHeaderSize));
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        ExpectNodes(*pBlock, nodes, c.iWithIDFlag == 1, c.pszName);
    }
}

TEST(KRFNodeBlock, RefusesIllegalBinaryHeaderSizes)
{
    for (int iHeaderSize : {12, 1028})
    {
        auto pParser = NewParser("nodes-header-size", BinaryNodeFile({{1, 1, 2, 3}}, 0, false, iHeaderSize));
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << iHeaderSize;
        EXPECT_TRUE(log.Contains("Illegal header size found.")) << iHeaderSize;
    }
}

// Pins a mended fault: the stored node count sized the arrays unchecked, so a
// forged count allocated gigabytes or read past the section.
TEST(KRFNodeBlock, RefusesNodeCountsBeyondTheDataSection)
{
    const std::vector<Node> nodes = {{1, 1, 2, 3}, {2, 4, 5, 6}};
    struct Case
    {
        const char* pszName;
        int iWithIDFlag;
        int iStoredCount;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"one-more", 1, 3, "Block data too short for its item count"},
        {"huge", 0, 0x7fffffff, "Block data too short for its item count"},
        {"negative", 1, -5, "Illegal number of nodes found."},
        // Ids promised by the flag make 16-byte nodes: two nodes of 12 bytes
        // hold only one and a half.
        {"ids-without-room", 1, 2, nullptr},
    };
    for (const Case& c : aCases)
    {
        std::string file = BinaryNodeFile(nodes, c.iWithIDFlag, false, 16, c.iStoredCount);
        if (!c.pszMessage)
        {
            // Same count, but the section written without ids.
            file = BinaryNodeFile(nodes, 0, false, 16);
            const int32_t iFlag = 1;
            std::memcpy(&file[16 + 16], &iFlag, 4);
        }
        auto pParser = NewParser(std::string("nodes-count-") + c.pszName, file);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage ? c.pszMessage : "Block data too short for its item count"))
            << c.pszName;
    }
}

namespace {

// A compressed file with one node block of n nodes, written by the writer;
// the block's stored node count at offset 44 (24 bytes of file header, then
// type, id, own size, data size and the with-id flag).
std::string CompressedNodeFile(const std::string& name, int iNumNodes)
{
    return WrittenFile(name, true, true, [iNumNodes](KRFParser& writer) {
        KRFNodeBlock block(&writer, 3);
        KRVectorArray aNodes;
        for (int i = 0; i < iNumNodes; ++i)
            aNodes.AddGrow(KRVector(i, 2.0 * i, -i));
        block.SetNodes(aNodes, nullptr);
        EXPECT_TRUE(block.WriteBlock());
    });
}

} // namespace

// Pins a mended fault: a compressed section's size is known only once it is
// unpacked, and the count must fit it before anything is sized by it.
TEST(KRFNodeBlock, RefusesNodeCountsBeyondACompressedSection)
{
    for (int iNumNodes : {2, 1000})
    {
        std::string file = CompressedNodeFile("nodes-compressed-count", iNumNodes);
        const int32_t iForged = 0x10000000;
        std::memcpy(&file[44], &iForged, 4);
        auto pParser = NewParser("nodes-compressed-forged", file);
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock) << iNumNodes;
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock()) << iNumNodes;
        EXPECT_TRUE(log.Contains("Block data too short for its item count")) << iNumNodes;
        EXPECT_FALSE(pBlock->IsRead());
    }
}

// Pins a mended fault: the parse count of a compressed section, which sizes
// the node marks of an element read before the nodes are read, was given
// before anything checked it, so a forged header made the read allocate a
// byte per claimed node. It is given once the read has checked it.
TEST(KRFNodeBlock, GivesTheParsedCountOnlyOnceBytesBackIt)
{
    for (bool bForged : {false, true})
    {
        std::string file = CompressedNodeFile("nodes-compressed-parsed-count", 1000);
        const int32_t iForged = 0x7ffffff0;
        if (bForged)
            std::memcpy(&file[44], &iForged, 4);
        auto pParser = NewParser("nodes-compressed-parsed-count-read", file);
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock) << bForged;
        EXPECT_EQ(0, pBlock->GetNumParsedNodes()) << bForged;
        KRFLog log;
        EXPECT_EQ(!bForged, pBlock->ReadBlock()) << bForged;
        EXPECT_EQ(bForged ? 0 : 1000, pBlock->GetNumParsedNodes()) << bForged;
    }
    // A stored section's count is checked by the parse.
    const std::string stored = WrittenFile("nodes-stored-parsed-count", true, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 3);
        KRVectorArray aNodes;
        for (int i = 0; i < 7; ++i)
            aNodes.AddGrow(KRVector(i, 0, 0));
        block.SetNodes(aNodes, nullptr);
        EXPECT_TRUE(block.WriteBlock());
    });
    auto pParser = NewParser("nodes-stored-parsed-count-read", stored);
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(7, pBlock->GetNumParsedNodes());
}

// Pins a mended fault: with an empty data section the nodes were read from
// the file behind the block.
TEST(KRFNodeBlock, RefusesNodesWithoutADataSection)
{
    const std::string file = Bytes().Header(2, 4, 1).Ints({1001, 3, 16, 0, 0, 2, -999}).str() +
                             Bytes().Ints({1001, 4, 16, 28, 0, 2, -1, 1, 2, 3, 4, 5, 6, -999}).str();
    auto pParser = NewParser("nodes-compressed-empty-section", file);
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

namespace {

// A compressed file of node block #3: iNumNodes nodes with ids, all zero,
// in a section whose stream is followed by padding up to iStoredBytes
// stored bytes (its size word aside) when that is more than the stream.
std::string ZeroNodesFile(int iNumNodes, long long iStoredBytes)
{
    std::string section = krfhostile::CompressedSection(std::string(16u * static_cast<size_t>(iNumNodes), '\0'));
    if (static_cast<long long>(section.size()) - 4 < iStoredBytes)
        section.resize(static_cast<size_t>(iStoredBytes + 4), '\0');
    return Bytes()
        .Header(2, 4, 1)
        .Ints({1001, 3, 16, static_cast<int32_t>(section.size()), 1, iNumNodes})
        .Raw(section)
        .Int(-999)
        .str();
}

} // namespace

// Pins a mended fault: a compressed node block was held only to what its
// stream unpacks to, so 1.9 KB of a stream of zeros stood for 170 million
// nodes (2 GB unpacked, then 4 GB of vectors). Coordinates take 2 MB of a
// section whatever it stores, and beyond that 256 times its stored bytes
// (real ones compress five to sixteen times): the bounds exactly and one
// past each, the stream really holding every node.
TEST(KRFNodeBlock, CompressedNodesTakeTheirSectionsStoredBytes)
{
    const struct
    {
        const char* pszName;
        int iNumNodes;
        long long iStoredBytes;
        bool bRead;
    } cases[] = {
        {"allowance", 131072, 0, true},
        {"past-the-allowance", 131073, 0, false},
        {"at-the-ratio", 262144, 16384, true},
        {"past-the-ratio", 262144, 16383, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        auto pParser = NewParser(std::string("nodes-zero-") + c.pszName, ZeroNodesFile(c.iNumNodes, c.iStoredBytes));
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock);
        KRFLog log;
        EXPECT_EQ(c.bRead, pBlock->ReadBlock());
        EXPECT_EQ(!c.bRead, log.Contains("Error reading data section of a block into memory"));
        // A refused block reads nothing; the file goes on.
        ASSERT_EQ(c.bRead, pBlock->IsRead());
        if (c.bRead)
        {
            EXPECT_EQ(c.iNumNodes, pBlock->GetNodes()->GetNumItems());
        }
    }
}

// ---------------------------------------------------------------------------
// Lookup, state and memory

TEST(KRFNodeBlock, LooksUpNodesByID)
{
    auto pParser = NewParser("nodes-lookup", "*KRF-1.00\n*NODES 3\n%WITH_ID\n30 0 0 0\n10 1 1 1\n20 2 2 2\n"
                                             "*NODES 4\n0 0 0\n1 1 1\n");
    KRFNodeBlock* pIDs = ParsedNodes(*pParser);
    ASSERT_TRUE(pIDs && pIDs->ReadBlock());
    EXPECT_EQ(1, pIDs->GetNodeIndex(10));
    EXPECT_EQ(2, pIDs->GetNodeIndex(20));
    EXPECT_EQ(0, pIDs->GetNodeIndex(30));
    EXPECT_EQ(-1, pIDs->GetNodeIndex(15));
    EXPECT_EQ(-1, pIDs->GetNodeIndex(0));

    KRFNodeBlock* pPlain = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 4);
    ASSERT_TRUE(pPlain && pPlain->ReadBlock());
    EXPECT_EQ(0, pPlain->GetNodeIndex(0));
    EXPECT_EQ(1, pPlain->GetNodeIndex(1));
    EXPECT_EQ(-1, pPlain->GetNodeIndex(2));

    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_EQ(-1, pPlain->GetNodeIndex(-1));
}

// The id index follows the ids: a lookup after the ids changed answers from
// the new ids, never from an index built over the old ones.
TEST(KRFNodeBlock, LookupFollowsChangedIDs)
{
    auto pParser = NewParser("nodes-changed-ids", "*KRF-1.00\n*NODES 3\n%WITH_ID\n1 0 0 0\n2 1 1 1\n");
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(1, pBlock->GetNodeIndex(2));

    const float afNodes[] = {0, 0, 0, 1, 1, 1};
    const int aiIDs[] = {8, 5};
    pBlock->SetNodes(afNodes, 2, aiIDs);
    EXPECT_EQ(-1, pBlock->GetNodeIndex(2));
    EXPECT_EQ(1, pBlock->GetNodeIndex(5));

    pBlock->GetIDs()->Set(0, 2);
    EXPECT_EQ(0, pBlock->GetNodeIndex(2));

    // A block filled in memory finds its ids as well.
    KRFNodeBlock memory(pParser.get(), 9);
    KRIntArray aiMemoryIDs;
    aiMemoryIDs.AddGrow(40);
    aiMemoryIDs.AddGrow(4);
    KRVectorArray aMemoryNodes;
    aMemoryNodes.AddGrow(KRVector(1, 2, 3));
    aMemoryNodes.AddGrow(KRVector(4, 5, 6));
    memory.SetNodes(aMemoryNodes, &aiMemoryIDs);
    EXPECT_EQ(1, memory.GetNodeIndex(4));
    EXPECT_EQ(0, memory.GetNodeIndex(40));
}

TEST(KRFNodeBlock, FreeAndReadAgainGivesTheSameNodes)
{
    const std::vector<Node> nodes = {{4, 1, 2, 3}, {2, 4, 5, 6}};
    for (bool bBinary : {false, true})
    {
        const std::string file =
            bBinary ? BinaryNodeFile(nodes, 1) : std::string("*KRF-1.00\n*NODES 3\n%WITH_ID\n4 1 2 3\n2 4 5 6\n");
        auto pParser = NewParser("nodes-free", file);
        KRFNodeBlock* pBlock = ParsedNodes(*pParser);
        ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << bBinary;
        EXPECT_EQ(L"*NODES - ID: 3\nNum nodes: 2\nWith ID: 1", std::wstring(~pBlock->GetBlockInfo())) << bBinary;
        pBlock->FreeBlock();
        EXPECT_FALSE(pBlock->IsRead());
        EXPECT_TRUE(pBlock->IsParsed());
        EXPECT_TRUE(pBlock->WithID()) << "first-pass answer";
        EXPECT_EQ(L"*NODES - ID: 3\nNum nodes: 0\nWith ID: 1", std::wstring(~pBlock->GetBlockInfo())) << bBinary;
        ASSERT_TRUE(pBlock->ReadBlock()) << bBinary;
        ExpectNodes(*pBlock, nodes, true, bBinary ? "binary" : "ascii");
        EXPECT_EQ(0, pBlock->GetNodeIndex(4));
    }
}

TEST(KRFNodeBlock, FillsInMemory)
{
    KRFParser parser(KRString(L""));
    KRFNodeBlock block(&parser, 1);
    EXPECT_FALSE(block.AddNode(KRVector(1, 2, 3), 5)) << "no room";
    EXPECT_EQ(0, block.GetSize());

    block.Allocate(2, false);
    EXPECT_FALSE(block.WithID());
    EXPECT_TRUE(block.AddNode(KRVector(1, 2, 3), -1));
    // Room for nodes but none for ids: the node stays without its id.
    EXPECT_FALSE(block.AddNode(KRVector(4, 5, 6), 5));
    EXPECT_EQ(2, block.GetSize());
    EXPECT_EQ(0, block.GetIDs()->GetNumItems());
    EXPECT_FALSE(block.AddNode(KRVector(7, 8, 9), -1)) << "full";

    block.Allocate(2, true);
    EXPECT_TRUE(block.WithID());
    EXPECT_EQ(0, block.GetSize());
    EXPECT_TRUE(block.AddNode(KRVector(1, 1, 1), 8));
    EXPECT_EQ(0, block.GetNodeIndex(8));
    block.Allocate(0, false);
    EXPECT_EQ(1, block.GetSize()) << "a count of 0 does nothing";

    // The float form grows the nodes to the larger count.
    KRFNodeBlock floats(&parser, 2);
    const float afThree[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float afOne[] = {-1, -2, -3};
    floats.SetNodes(afThree, 3, nullptr);
    floats.SetNodes(afOne, 1, nullptr);
    ASSERT_EQ(3, floats.GetSize());
    EXPECT_EQ(-1.0, (*floats.GetNodes())[0].x);
    EXPECT_EQ(4.0, (*floats.GetNodes())[1].x);
    EXPECT_FALSE(floats.WithID());
}

// ---------------------------------------------------------------------------
// Writing

TEST(KRFNodeBlock, WritesASCIILines)
{
    const std::string withIDs = WrittenFile("nodes-write-ids.krf", false, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 3);
        const float afNodes[] = {0.5f, 1, 2, 1e-7f, 123456789.0f, -3};
        const int aiIDs[] = {7, 9};
        block.SetNodes(afNodes, 2, aiIDs);
        EXPECT_TRUE(block.WriteBlock());
    });
    EXPECT_EQ("*KRF-1.00\n\n*NODES 3\n%WITH_ID\n7 0.5 1 2\n9 1e-07 1.23457e+08 -3\n\n", withIDs);

    const std::string plain = WrittenFile("nodes-write-plain.krf", false, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 4);
        const float afNodes[] = {1, 2, 3};
        block.SetNodes(afNodes, 1, nullptr);
        EXPECT_TRUE(block.WriteBlock());
    });
    EXPECT_EQ("*KRF-1.00\n\n*NODES 4\n1 2 3\n\n", plain);
}

TEST(KRFNodeBlock, WritesAndReadsNumbersInTheCLocale)
{
    krtest::DecimalCommaLocale decimalComma;
    QLN_NEED_DECIMAL_COMMA_LOCALE(decimalComma);
    const std::string file = WrittenFile("nodes-write-locale.krf", false, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 1);
        const float afNodes[] = {0.5f, 1.25f, -2.5f};
        block.SetNodes(afNodes, 1, nullptr);
        EXPECT_TRUE(block.WriteBlock());
    });
    EXPECT_EQ("*KRF-1.00\n\n*NODES 1\n0.5 1.25 -2.5\n\n", file);
    auto pParser = NewParser("nodes-read-locale", file);
    KRFNodeBlock* pBlock = ParsedNodes(*pParser, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ExpectNodes(*pBlock, {{0, 0.5f, 1.25f, -2.5f}}, false, "decimal comma");
}

TEST(KRFNodeBlock, RefusesIDsThatDoNotMatchTheNodes)
{
    KRFLog log;
    const std::string file = WrittenFile("nodes-write-mismatch.krf", false, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 3);
        KRVectorArray aNodes;
        aNodes.AddGrow(KRVector(1, 2, 3));
        aNodes.AddGrow(KRVector(4, 5, 6));
        KRIntArray aiIDs;
        aiIDs.AddGrow(1);
        block.SetNodes(aNodes, &aiIDs);
        EXPECT_FALSE(block.WriteBlock());
    });
    EXPECT_TRUE(log.Contains("Num IDs differs from num. nodes"));
    EXPECT_EQ("*KRF-1.00\n\n*NODES 3\n", file) << "the keyword line stays";
}

// A block of a file that was not read holds no nodes; written it would come
// out empty, so it is refused.
TEST(KRFNodeBlock, RefusesWritingABlockNotRead)
{
    auto pParser = NewParser("nodes-unread", "*KRF-1.00\n*NODES 3\n1 2 3\n");
    KRFNodeBlock* pBlock = ParsedNodes(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_EQ("*KRF-1.00\n\n", WrittenBlock("nodes-write-unread.krf", *pBlock, false, false, false));
    EXPECT_TRUE(log.Contains("Block not read"));
}

TEST(KRFNodeBlock, WritesTheBinaryLayout)
{
    const std::string file = WrittenFile("nodes-write-binary.krf", true, false, [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 3);
        const float afNodes[] = {1, 2, 3, 4, 5, 6};
        const int aiIDs[] = {7, 9};
        block.SetNodes(afNodes, 2, aiIDs);
        EXPECT_TRUE(block.WriteBlock());
    });
    const std::string expected =
        Bytes().Header(1).Ints({1001, 3, 16, 32, 1, 2, 7}).Float(1).Float(2).Float(3).Int(9).Float(4).Float(5).Float(6)
            .Int(-999)
            .str();
    EXPECT_EQ(expected, file);
}

TEST(KRFNodeBlock, ReadsWhatItWrites)
{
    // 500 nodes make a section large enough to be compressed; 6,000 one
    // that an uncompressed file has read from the file instead of loaded.
    for (int iNumNodes : {1, 500, 6000})
    {
        KRVectorArray aNodes;
        KRIntArray aiIDs;
        const int iFirstID = std::max(1000, 2 * iNumNodes);
        for (int i = 0; i < iNumNodes; ++i)
        {
            aNodes.AddGrow(KRVector(0.5 * i, -1.0 * i, 3.0));
            aiIDs.AddGrow(iFirstID - i);
        }
        for (bool bBinary : {false, true})
        {
            for (bool bCompressed : {false, true})
            {
                if (!bBinary && bCompressed)
                    continue;
                const std::string context = std::to_string(iNumNodes) + (bBinary ? " binary" : " ascii") +
                                            (bCompressed ? " compressed" : "");
                const std::string file = WrittenFile("nodes-round-trip.krf", bBinary, bCompressed,
                                                     [&](KRFParser& writer) {
                                                         KRFNodeBlock block(&writer, 3);
                                                         block.SetNodes(aNodes, &aiIDs);
                                                         EXPECT_TRUE(block.WriteBlock()) << context;
                                                     });
                auto pParser = NewParser("nodes-round-trip-read.krf", file);
                KRFNodeBlock* pBlock = ParsedNodes(*pParser);
                ASSERT_TRUE(pBlock) << context;
                ASSERT_TRUE(pBlock->ReadBlock()) << context;
                ASSERT_EQ(iNumNodes, pBlock->GetSize()) << context;
                EXPECT_TRUE(*pBlock->GetNodes() == aNodes) << context;
                EXPECT_TRUE(*pBlock->GetIDs() == aiIDs) << context;
                EXPECT_EQ(iNumNodes - 1, pBlock->GetNodeIndex(iFirstID + 1 - iNumNodes)) << context;
            }
        }
    }
}
