#include "KRF/KROKRFElementBlock.h"

#include "KRFBlockTestSupport.h"
#include "KRFBriskTestSupport.h"
#include "KRFHostileFiles.h"

#include "Foundation/KROColor.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFNodeBlock.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::Swapped;
using krftest::WrittenBlock;
using krftest::WrittenFile;

namespace {

std::vector<int> Values(const KRIntArray& array)
{
    return std::vector<int>(array.GetDataPtr(), array.GetDataPtr() + array.GetNumItems());
}

// A group as the tests state it: type, node references, ids, block
// references.
struct Group
{
    KRFEMElementType type;
    std::vector<int> connects;
    std::vector<int> ids;
    int iCrossections;
    int iDirections;
};

bool operator==(const Group& a, const Group& b)
{
    return a.type == b.type && a.connects == b.connects && a.ids == b.ids && a.iCrossections == b.iCrossections &&
           a.iDirections == b.iDirections;
}

std::ostream& operator<<(std::ostream& out, const Group& g)
{
    out << "{type " << g.type << ", connects";
    for (int v : g.connects)
        out << ' ' << v;
    out << ", ids";
    for (int v : g.ids)
        out << ' ' << v;
    return out << ", #" << g.iCrossections << ", #" << g.iDirections << "}";
}

std::vector<Group> GroupsOf(const KRFElementBlock& block)
{
    std::vector<Group> groups;
    for (int i = 0; i < block.GetNumElementGroups(); ++i)
    {
        const KRFElementBlockGroup* p = block.GetElementGroup(i);
        groups.push_back({p->elementType, Values(p->aiConnects), Values(p->aiElementIDs), p->iCrossectionsBlockID,
                          p->iDirectionsBlockID});
    }
    return groups;
}

void Fill(KRFElementBlock& block, const std::vector<Group>& groups)
{
    for (const Group& g : groups)
    {
        const int n = KRFElementBlock::NodesPerElement(g.type);
        const int iCount = n > 0 ? static_cast<int>(g.connects.size()) / n : static_cast<int>(g.ids.size());
        ASSERT_TRUE(block.AddElements(g.type, g.connects.data(), iCount, g.ids.empty() ? nullptr : g.ids.data(),
                                      g.iCrossections, g.iDirections));
    }
}

// A file of a node block #1 of eight nodes (with ids 101 ... 108 when asked)
// and element block #2 named "abbaxyyx" with part id 42, filled with the
// groups, written by the blocks themselves.
std::string ElementFile(const std::string& name, bool bBinary, bool bCompressed, const std::vector<Group>& groups,
                        zvl::TriState tsMapping, bool bNodeIDs)
{
    return WrittenFile(name, bBinary, bCompressed, [&](KRFParser& writer) {
        krftest::WriteNodeBlock(writer, 8, bNodeIDs);

        KRFElementBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        // Each four characters read the same backwards, so that the name
        // survives the word swap that makes the other byte order.
        block.SetName(KRString(L"abbaxyyx"));
        block.SetPartID(42);
        block.SetElementNodeIDMapping(tsMapping);
        Fill(block, groups);
        EXPECT_TRUE(block.WriteBlock()) << name;
    });
}

KRFElementBlock* Parsed(KRFParser& parser, int iBlockID = 2)
{
    EXPECT_TRUE(parser.ParseFile(nullptr));
    return BlockOf<KRFElementBlock>(parser, KRF_ELEMENTS, iBlockID);
}

const char* const NODES = "*KRF-1.00\n*NODES 1\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n";

// An ASCII file of node block #1 and the element block lines given.
std::string ASCIIElements(const std::string& lines)
{
    return std::string(NODES) + "*ELEMENTS 2\n%NODES #1\n" + lines;
}

} // namespace

// ---------------------------------------------------------------------------
// Round trips

TEST(KRFElementBlock, ReadsWhatItWritesInEveryForm)
{
    // 0-based indices; with node ids the tests shift them to 101, ...
    const std::vector<Group> mixed = {
        {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}, {10, 11}, -1, -1},
        {KRFEM_BEAMS, {0, 1, 1, 2, 2, 3}, {12, 13, 14}, 5, 6},
        {KRFEM_TRIANGLES, {0, 1, 2}, {9}, -1, -1},
        {KRFEM_TETRAHEDRONS_10, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}, {40}, -1, 3},
    };
    std::vector<Group> large = {{KRFEM_QUADS, {}, {}, -1, -1}};
    for (int i = 0; i < 3000; ++i)
    {
        for (int k = 0; k < 4; ++k)
            large[0].connects.push_back((i + k) % 8);
    }
    struct Case
    {
        const char* pszName;
        std::vector<Group> groups;
        zvl::TriState tsMapping;
        bool bNodeIDs;
    };
    std::vector<Group> withoutIDs = mixed;
    for (Group& g : withoutIDs)
        g.ids.clear();
    const Case cases[] = {
        {"indices-with-ids", mixed, zvl::TS_FALSE, false},
        {"indices", withoutIDs, zvl::TS_FALSE, true},
        {"node-ids", mixed, zvl::TS_TRUE, false},
        {"undecided-node-ids", withoutIDs, zvl::TS_UNDEFINED, true},
        {"undecided-indices", mixed, zvl::TS_UNDEFINED, false},
        // Large enough for a compressed section.
        {"large", large, zvl::TS_FALSE, false},
        {"one-group-with-ids", {mixed[0]}, zvl::TS_FALSE, false},
    };
    for (const Case& c : cases)
    {
        std::vector<Group> groups = c.groups;
        const bool bNodeIDRefs = c.tsMapping == zvl::TS_TRUE || (c.tsMapping == zvl::TS_UNDEFINED && c.bNodeIDs);
        for (Group& g : groups)
        {
            for (int& v : g.connects)
                v += bNodeIDRefs ? 101 : 0;
        }
        const bool bIDs = !groups[0].ids.empty();
        for (int iForm = 0; iForm < 4; ++iForm)
        {
            const bool bBinary = iForm > 0;
            const bool bCompressed = iForm == 2;
            const bool bOtherOrder = iForm == 3;
            const std::string context = std::string(c.pszName) + " form " + std::to_string(iForm);
            std::string file = ElementFile("elements-round-trip.krf", bBinary, bCompressed, groups, c.tsMapping,
                                           c.bNodeIDs);
            if (bOtherOrder)
                file = Swapped(file);
            auto pParser = NewParser("elements-round-trip-read.krf", file);
            KRFElementBlock* pBlock = Parsed(*pParser);
            ASSERT_TRUE(pBlock) << context;
            EXPECT_TRUE(pBlock->VerifyBlock()) << context;
            EXPECT_EQ(1, pBlock->GetNodeBlockID()) << context;
            EXPECT_EQ(42, pBlock->GetPartID()) << context;
            EXPECT_EQ(L"abbaxyyx", std::wstring(~pBlock->GetName())) << context;
            EXPECT_EQ(nullptr, pBlock->GetColor()) << context << ": the colour is not written";
            EXPECT_EQ(bIDs, pBlock->WithID()) << context;
            ASSERT_EQ(static_cast<int>(groups.size()), pBlock->GetNumElementGroups()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(groups, GroupsOf(*pBlock)) << context;
            EXPECT_EQ(groups.size() > 1, pBlock->GetElementExpansions()) << context;

            // The element set: the groups one after the other.
            const auto fCheckSet = [&](const KRDataFEMElements* pElements, const std::string& how) {
                ASSERT_TRUE(pElements) << context << how;
                int e = 0;
                for (const Group& g : groups)
                {
                    const int n = KRFElementBlock::NodesPerElement(g.type);
                    for (size_t k = 0; k < g.connects.size() / n; ++k, ++e)
                    {
                        ASSERT_EQ(g.type, pElements->GetElementType(e)) << context << how << " " << e;
                        ASSERT_EQ(n, pElements->GetNumElementNodes(e)) << context << how << " " << e;
                        const int* piNodes = pElements->GetElementNodes(e);
                        EXPECT_TRUE(std::equal(piNodes, piNodes + n, g.connects.begin() + k * n))
                            << context << how << " " << e;
                        EXPECT_EQ(bIDs ? g.ids[k] : -1, pElements->GetElementID(e)) << context << how << " " << e;
                    }
                }
                EXPECT_EQ(e, pElements->GetNumElements()) << context << how;
            };
            fCheckSet(zvl::ref<KRDataFEMElements>(pBlock->GetFEMElements()).p(), " copied");
            EXPECT_TRUE(pBlock->IsRead()) << context;
            EXPECT_EQ(groups, GroupsOf(*pBlock)) << context;

            // Freed and read again: the same.
            pBlock->FreeBlock();
            EXPECT_FALSE(pBlock->IsRead());
            EXPECT_EQ(static_cast<int>(groups.size()), pBlock->GetNumElementGroups()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(groups, GroupsOf(*pBlock)) << context;

            // Taken over: a block of one group hands its values to the set
            // and is left to be read again; one of several groups is copied
            // and stays read.
            fCheckSet(zvl::ref<KRDataFEMElements>(pBlock->TakeFEMElements()).p(), " taken");
            const bool bHandedOver = groups.size() == 1;
            EXPECT_EQ(!bHandedOver, pBlock->IsRead()) << context;
            EXPECT_EQ(static_cast<int>(groups.size()), pBlock->GetNumElementGroups()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(groups, GroupsOf(*pBlock)) << context;
            if (bIDs)
            {
                EXPECT_EQ(0, pBlock->GetElementIndex(groups[0].ids[0])) << context;
            }
        }
    }
}

TEST(KRFElementBlock, WritesTheASCIIForm)
{
    auto pParser = NewParser("elements-ascii-layout.krf", ASCIIElements("%BEAMS\n"));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFElementBlock block(pParser.get(), 7);
    block.SetNodeBlockID(1);
    block.SetName(KRString(L"Frame"));
    block.SetPartID(3);
    const int aiBeams[] = {0, 1, 1, 2};
    const int aiIDs[] = {5, 6};
    ASSERT_TRUE(block.AddElements(KRFEM_BEAMS, aiBeams, 2, aiIDs, 4, -1));
    const std::string text = WrittenBlock("elements-ascii-layout-out.krf", block, false, false, true);
    // The node block of the writer is unknown, so an undecided mapping
    // (here the constructor's "indices") writes 1-based indices.
    EXPECT_EQ("*KRF-1.00\n\n*ELEMENTS 7\n%NODES #1\n%NAME \"Frame\"\n%WITH_ID\n%MAP_NODE_INDICES\n%PART_ID 3\n"
              "%BEAMS\n%CROSSECTIONS #4\n5 1 2 \n6 2 3 \n\n",
              text);
}

// An empty group is written as its lone element-type line and read back as
// such.
TEST(KRFElementBlock, WritesAnEmptyGroupAsItsTypeLine)
{
    auto pParser = NewParser("elements-empty-group.krf", ASCIIElements("%BEAMS\n%TRIANGLES\n1 2 3\n"));
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    const std::string text = WrittenBlock("elements-empty-group-out.krf", *pBlock, false, false, true);
    EXPECT_NE(std::string::npos, text.find("%MAP_NODE_INDICES\n%BEAMS\n%TRIANGLES\n1 2 3 \n\n")) << text;
    auto pAgain = NewParser("elements-empty-group-again.krf", std::string(NODES) + text.substr(text.find("*ELEMENTS")));
    KRFElementBlock* pRead = Parsed(*pAgain);
    ASSERT_TRUE(pRead && pRead->ReadBlock());
    EXPECT_EQ(GroupsOf(*pBlock), GroupsOf(*pRead));
}

TEST(KRFElementBlock, WritesTheBinaryHeader)
{
    KRFParser parser{KRString(L"")};
    KRFElementBlock block(&parser, 3);
    block.SetNodeBlockID(1);
    block.SetPartID(9);
    block.SetElementNodeIDMapping(zvl::TS_TRUE);
    const int aiPoint[] = {17};
    ASSERT_TRUE(block.AddElements(KRFEM_POINTS, aiPoint, 1, nullptr, -1, -1));
    const std::string bytes = WrittenBlock("elements-binary-layout.krf", block, true, false, true);
    const std::string expected = Bytes()
                                     .Header(1)
                                     .Ints({1007, 3, 124, 20 + 4, 1})
                                     .Text80("")
                                     .Float(-1)
                                     .Float(-1)
                                     .Float(-1)
                                     .Ints({0, 1, 1, 9, 1})
                                     .Ints({20, 18, 1, -1, -1, 17, -999})
                                     .str();
    EXPECT_EQ(expected, bytes);
}

// ---------------------------------------------------------------------------
// ASCII first and second pass

TEST(KRFElementBlock, ReadsASCIIDataSections)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        std::vector<Group> groups;
        bool bExpansions;
    };
    const Case cases[] = {
        // Element lines before any element-type line: 8-node hexahedra.
        {"initial-hexahedra", "1 2 3 4 5 6 7 8\n", {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}, {}, -1, -1}}, false},
        // A first element-type line types the initial group.
        {"beams-first", "%BEAMS\n1 2\n3 4\n", {{KRFEM_BEAMS, {0, 1, 2, 3}, {}, -1, -1}}, false},
        // Two element-type lines in a row leave an empty group.
        {"empty-group",
         "%BEAMS\n%TRIANGLES\n1 2 3\n%POINTS\n8\n",
         {{KRFEM_BEAMS, {}, {}, -1, -1}, {KRFEM_TRIANGLES, {0, 1, 2}, {}, -1, -1}, {KRFEM_POINTS, {7}, {}, -1, -1}},
         false},
        {"crossections",
         "%BEAMS\n%CROSSECTIONS #5\n%DIRECTIONS #6\n1 2\n",
         {{KRFEM_BEAMS, {0, 1}, {}, 5, 6}},
         true},
        // Pins a mended fault: a group reference between element lines was
        // read as an element by the second pass.
        {"reference-between-elements",
         "%BEAMS\n1 2\n%CROSSECTIONS #5\n3 4\n%QUADS\n1 2 3 4\n%DIRECTIONS #2\n5 6 7 8\n",
         {{KRFEM_BEAMS, {0, 1, 2, 3}, {}, 5, -1}, {KRFEM_QUADS, {0, 1, 2, 3, 4, 5, 6, 7}, {}, -1, 2}},
         true},
        {"ids-and-comments",
         "%WITH_ID\n%TRIANGLES\n# comment\n7 1 2 3\n\n9 4 5 6\n",
         {{KRFEM_TRIANGLES, {0, 1, 2, 3, 4, 5}, {7, 9}, -1, -1}},
         false},
        // Options followed by the end of the file: one empty hexahedron group.
        {"no-elements", "%NAME \"x\"\n", {{KRFEM_HEXAHEDRONS, {}, {}, -1, -1}}, false},
        {"wide-elements",
         "%HEXAHEDRONS_20\n1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 1 2 3 4\n",
         {{KRFEM_HEXAHEDRONS_20, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}, {}, -1, -1}},
         false},
    };
    for (const Case& c : cases)
    {
        for (bool bFast : {true, false})
        {
            // A keyword behind the block, unless the block is to end the file.
            const bool bFollowed = std::string(c.pszName) != "no-elements";
            auto pParser = NewParser("elements-ascii-sections.krf",
                                     ASCIIElements(c.lines) + (bFollowed ? "*NODES 3\n1 2 3\n" : ""));
            pParser->SetFastParsing(bFast);
            KRFElementBlock* pBlock = Parsed(*pParser);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_EQ(c.bExpansions, pBlock->GetElementExpansions()) << c.pszName;
            ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
            EXPECT_EQ(c.groups, GroupsOf(*pBlock)) << c.pszName;
            // The keyword behind the block is found.
            EXPECT_EQ(bFollowed, pParser->GetBlock(KRF_NODES, 3) != nullptr) << c.pszName;
        }
    }
}

TEST(KRFElementBlock, RefusesBadASCIIBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string file;
        bool bFast;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"no-node-block", std::string(NODES) + "*ELEMENTS 2\n1 2 3 4 5 6 7 8\n", true,
         "No valid node block is referenced in the header of *ELEMENTS."},
        {"nodes-without-hash", std::string(NODES) + "*ELEMENTS 2\n%NODES 1\n", true,
         "No node block ID specified in %NODES. Missing #"},
        {"no-data", ASCIIElements("*NODES 3\n"), true, "No data in element block"},
        {"unknown-word", ASCIIElements("%BEAMS\n%FOO 1\n"), true,
         "Unknown element type identifier found in block: %%FOO"},
        {"option-among-elements", ASCIIElements("1 2 3 4 5 6 7 8\n%WITH_ID\n"), true,
         "Unknown element type identifier found in block: %%WITH_ID"},
        {"wrong-node-count", ASCIIElements("%TRIANGLES\n1 2 3 4\n"), false,
         "Wrong number of nodes for element: 4 found, 3 required"},
        {"wrong-count-with-id", ASCIIElements("%WITH_ID\n1 2 3 4 5 6 7 8\n"), false,
         "Wrong number of nodes for element: 7 found, 8 required"},
        // Pins a mended fault: polyhedra have no fixed node count, and the
        // type table asserted on them.
        {"polyhedra", ASCIIElements("%POLYHEDRONS\n1 2 3 4\n"), true,
         "Polyhedron elements (%POLYHEDRONS) cannot be held in an element block"},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("elements-ascii-bad.krf", c.file);
        pParser->SetFastParsing(c.bFast);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *ELEMENTS. ID: 2")) << c.pszName;
        EXPECT_FALSE(pParser->GetBlock(KRF_ELEMENTS, 2)) << c.pszName;
    }
}

// Pins a mended fault: a negative element id reached the element set, which
// asserts on it.
TEST(KRFElementBlock, RefusesNegativeElementIDs)
{
    for (bool bBinary : {false, true})
    {
        const std::string file =
            bBinary ? Bytes().Header(1).Ints({1001, 1, 16, 12, 0, 1}).Float(0).Float(0).Float(0).Int(-999).str() +
                          Bytes().Ints({1007, 2, 124, 28, 1}).Text80("").Float(-1).Float(-1).Float(-1).str() +
                          Bytes().Ints({1, 1, 1, 7, 0, 20, 18, 1, -1, -1, -4, 1, -999}).str()
                    : ASCIIElements("%WITH_ID\n%POINTS\n-4 1\n");
        auto pParser = NewParser("elements-negative-id.krf", file);
        KRFElementBlock* pBlock = Parsed(*pParser);
        ASSERT_TRUE(pBlock) << bBinary;
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock()) << bBinary;
        EXPECT_TRUE(log.Contains("Illegal element id -4. Element ids must be 0 or more.")) << bBinary;
        EXPECT_FALSE(pBlock->IsRead());
    }
}

TEST(KRFElementBlock, ResolvesAnUndecidedMappingByTheNodeBlock)
{
    struct Case
    {
        const char* pszName;
        std::string nodes;
        std::string elementLines;
        bool bRead;
        std::vector<int> connects;
    };
    const Case cases[] = {
        {"node-ids", "*KRF-1.00\n*NODES 1\n%WITH_ID\n10 0 0 0\n20 0 0 0\n", "%BEAMS\n10 20\n", true, {10, 20}},
        {"node-indices", "*KRF-1.00\n*NODES 1\n0 0 0\n0 0 0\n", "%BEAMS\n1 2\n", true, {0, 1}},
        {"no-node-block", "*KRF-1.00\n", "%BEAMS\n1 2\n", true, {0, 1}},
        {"index-zero", "*KRF-1.00\n*NODES 1\n0 0 0\n", "%BEAMS\n0 1\n", false, {}},
        {"stated-indices", "*KRF-1.00\n*NODES 1\n%WITH_ID\n10 0 0 0\n", "%MAP_NODE_INDICES\n%BEAMS\n1 1\n", true,
         {0, 0}},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("elements-mapping.krf", c.nodes + "*ELEMENTS 2\n%NODES #1\n" + c.elementLines);
        KRFElementBlock* pBlock = Parsed(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        if (c.elementLines[1] == 'B')
        {
            EXPECT_EQ(zvl::TS_UNDEFINED, pBlock->GetElementNodeIDMapping()) << c.pszName;
        }
        KRFLog log;
        ASSERT_EQ(c.bRead, pBlock->ReadBlock()) << c.pszName;
        if (!c.bRead)
        {
            EXPECT_TRUE(log.Contains("Inconsistent data. Illegal one based indices")) << c.pszName;
            continue;
        }
        EXPECT_EQ(c.connects, Values(pBlock->GetElementGroup(0)->aiConnects)) << c.pszName;
    }
}

// Pins a mended fault: a block read under an undecided mapping wrote its
// node ids as indices through another parser, which does not know the node
// block, and a binary file stored the mapping as undecided beside
// references written by a decision.
TEST(KRFElementBlock, WritesReferencesAsWhatTheReadMadeOfThem)
{
    auto pParser = NewParser("elements-undecided.krf", "*KRF-1.00\n*NODES 1\n%WITH_ID\n10 0 0 0\n20 0 0 0\n"
                                                        "*ELEMENTS 2\n%NODES #1\n%BEAMS\n10 20\n");
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    const std::string text = WrittenBlock("elements-undecided-out.krf", *pBlock, false, false, true);
    EXPECT_NE(std::string::npos, text.find("%MAP_NODE_IDS\n%BEAMS\n10 20 \n")) << text;
    const std::string binary = WrittenBlock("elements-undecided-out.krfb", *pBlock, true, false, true);
    // The mapping word of the header record: node ids.
    int32_t iMapping = 0;
    std::memcpy(&iMapping, binary.data() + 16 + 8 + 120, 4);
    EXPECT_EQ(1, iMapping);
}

// ---------------------------------------------------------------------------
// Binary first and second pass

namespace {

// A binary file of node block #1 (two nodes) and element block #2 with the
// given header record words after the node block id and text (colour, with-id
// flag, group count, optional fields) and section words.
// The same over a data section given as its bytes (a stored one begins
// with its -1).
std::string BinaryElementsOfSection(int iHeaderSize, const std::vector<int>& headerTail, const std::string& data,
                                    bool bOtherOrder, bool bStored)
{
    Bytes file(bOtherOrder);
    if (bStored)
        file.Header(2, 4, 1).Ints({1001, 1, 16, 28, 0, 2, -1});
    else
        file.Header(1).Ints({1001, 1, 16, 24, 0, 2});
    file.Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Int(-999);
    file.Ints({1007, 2, iHeaderSize, static_cast<int>(data.size()), 1}).Text80("Header text");
    file.Float(0.25f).Float(0.5f).Float(1.0f);
    for (int v : headerTail)
        file.Int(v);
    return file.Raw(data).Int(-999).str();
}

std::string BinaryElements(int iHeaderSize, const std::vector<int>& headerTail, const std::vector<int>& section,
                           bool bOtherOrder = false, bool bStored = false)
{
    Bytes data(bOtherOrder);
    if (bStored)
        data.Int(-1);
    for (int v : section)
        data.Int(v);
    return BinaryElementsOfSection(iHeaderSize, headerTail, data.str(), bOtherOrder, bStored);
}

} // namespace

TEST(KRFElementBlock, ReadsBinaryHeaderVariants)
{
    struct Case
    {
        const char* pszName;
        int iHeaderSize;
        std::vector<int> headerTail;
        std::vector<int> section;
        bool bGroupHeaders;
        int iPartID;
        zvl::TriState tsMapping;
        std::vector<Group> groups;
    };
    const Case cases[] = {
        // A 112-byte header: no group headers, part id -1, undecided mapping
        // (node indices over a node block without ids).
        {"short-header", 112, {0, 1}, {1, 1, 1, 2}, false, -1, zvl::TS_UNDEFINED,
         {{KRFEM_BEAMS, {0, 1}, {}, -1, -1}}},
        {"full-header", 124, {1, 1, 1, 7, 1}, {20, 9, 1, 3, -1, 5, 1, 2, 1, 2, 1, 2, 1, 2}, true, 7, zvl::TS_TRUE,
         {{KRFEM_HEXAHEDRONS, {1, 2, 1, 2, 1, 2, 1, 2}, {5}, 3, -1}}},
        // A longer header and a longer group header are skipped over.
        {"long-headers", 132, {0, 1, 1, 7, 0, 55, 66}, {24, 18, 1, -1, -1, 77, 2}, true, 7, zvl::TS_FALSE,
         {{KRFEM_POINTS, {1}, {}, -1, -1}}},
        // A type id the table does not list: Unknown, no node references.
        {"unknown-type", 124, {0, 1, 1, -1, 0}, {20, 500, 2, -1, -1}, true, -1, zvl::TS_FALSE,
         {{KRFEM_UNKNOWN_ELEMENT, {}, {}, -1, -1}}},
    };
    for (const Case& c : cases)
    {
        for (bool bOtherOrder : {false, true})
        {
            auto pParser = NewParser("elements-binary-header.krf",
                                     BinaryElements(c.iHeaderSize, c.headerTail, c.section, bOtherOrder));
            KRFElementBlock* pBlock = Parsed(*pParser);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_EQ(c.iPartID, pBlock->GetPartID()) << c.pszName;
            EXPECT_EQ(c.tsMapping, pBlock->GetElementNodeIDMapping()) << c.pszName;
            EXPECT_EQ(L"Header text", std::wstring(~pBlock->GetName())) << c.pszName;
            ASSERT_TRUE(pBlock->GetColor()) << c.pszName;
            EXPECT_EQ(0.5f, pBlock->GetColor()->g) << c.pszName;
            ASSERT_EQ(1, pBlock->GetNumElementGroups()) << c.pszName;
            EXPECT_EQ(KRFEM_NULL_ELEMENT, pBlock->GetElementGroup(0)->elementType) << "before the read";
            ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
            EXPECT_EQ(c.groups, GroupsOf(*pBlock)) << c.pszName;
            EXPECT_EQ(c.groups[0].iCrossections >= 0, pBlock->GetElementExpansions()) << c.pszName;
        }
    }
}

// Pins mended faults: the header's group count created that many groups, and
// a group's element count sized its arrays, before either was checked
// against the data section.
TEST(KRFElementBlock, RefusesCountsBeyondTheDataSection)
{
    struct Case
    {
        const char* pszName;
        std::vector<int> headerTail;
        std::vector<int> section;
        bool bParses;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"groups", {0, 0x7fffffff, 1, -1, 0}, {20, 18, 0, -1, -1}, false,
         "Block data too short for its element groups"},
        {"negative-groups", {0, -1, 1, -1, 0}, {}, false, "Illegal number of element groups found."},
        {"elements", {0, 1, 1, -1, 0}, {20, 9, 0x10000000, -1, -1, 1, 2}, true,
         "Block data too short for its item count"},
        {"negative-elements", {0, 1, 1, -1, 0}, {20, 9, -3, -1, -1}, true, "Illegal number of elements found."},
        {"unknown-elements", {0, 1, 1, -1, 0}, {20, 999, 0x7fffffff, -1, -1}, true,
         "Block data too short for its item count"},
        {"group-header-size", {0, 1, 1, -1, 0}, {12, 9, 0, -1, -1}, true, "Illegal header size found."},
        {"ids", {1, 1, 1, -1, 0}, {20, 18, 2, -1, -1, 1, 1, 2}, true, "Block data too short for its item count"},
    };
    for (const Case& c : cases)
    {
        for (bool bStored : {false, true})
        {
            auto pParser =
                NewParser("elements-binary-counts.krf", BinaryElements(124, c.headerTail, c.section, false, bStored));
            KRFLog log;
            EXPECT_EQ(c.bParses, pParser->ParseFile(nullptr)) << c.pszName;
            KRFElementBlock* pBlock = BlockOf<KRFElementBlock>(*pParser, KRF_ELEMENTS, 2);
            if (c.bParses)
            {
                ASSERT_TRUE(pBlock) << c.pszName;
                EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
                EXPECT_FALSE(pBlock->IsRead()) << c.pszName;
                EXPECT_EQ(0, pBlock->GetElementGroup(0)->aiConnects.GetNumItems()) << c.pszName;
            }
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName << " " << bStored;
        }
    }
}

// With group headers a group takes its 20-byte group header record in the
// data section: a plain section of exactly 20 n bytes holds n groups at
// open, one byte less is refused there, before any group is made.
TEST(KRFElementBlock, GroupsWithHeadersTakeTheirHeaderRecordEach)
{
    for (int iNumGroups : {1, 4})
    {
        Bytes records;
        for (int i = 0; i < iNumGroups; ++i)
            records.Ints({20, 18, 0, -1, -1});
        const std::string section = records.str();
        ASSERT_EQ(20u * static_cast<size_t>(iNumGroups), section.size());
        for (const size_t uBytes : {section.size(), section.size() - 1})
        {
            const std::string what = std::to_string(iNumGroups) + " groups in " + std::to_string(uBytes) + " bytes";
            auto pParser = NewParser("elements-group-records.krf",
                                     BinaryElementsOfSection(124, {0, iNumGroups, 1, -1, 0}, section.substr(0, uBytes),
                                                             false, false));
            KRFLog log;
            const bool bHolds = uBytes == section.size();
            EXPECT_EQ(bHolds, pParser->ParseFile(nullptr)) << what;
            EXPECT_EQ(!bHolds, log.Contains("Block data too short for its element groups")) << what;
            KRFElementBlock* pBlock = BlockOf<KRFElementBlock>(*pParser, KRF_ELEMENTS, 2);
            if (!bHolds)
            {
                EXPECT_EQ(nullptr, pBlock) << what;
                continue;
            }
            ASSERT_TRUE(pBlock) << what;
            EXPECT_EQ(iNumGroups, pBlock->GetNumElementGroups()) << what;
            ASSERT_TRUE(pBlock->ReadBlock()) << what;
            EXPECT_EQ(0, pBlock->GetNumElements()) << what;
        }
    }
}

// A compressed section may unpack to more than it stores: groups of a
// point or a beam each take a few compressed bytes, fewer than their group
// headers.
TEST(KRFElementBlock, CountsGroupsOfACompressedSectionByItsUnpackedSize)
{
    const std::string file = WrittenFile("elements-many-groups.krf", true, true, [](KRFParser& writer) {
        KRFElementBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        for (int i = 0; i < 3000; ++i)
        {
            const int aiRefs[2] = {i, i + 1};
            EXPECT_TRUE(block.AddElements(i % 2 ? KRFEM_BEAMS : KRFEM_POINTS, aiRefs, 1, nullptr, -1, -1));
        }
        EXPECT_TRUE(block.WriteBlock());
    });
    ASSERT_LT(file.size(), 3000u * 20u) << "the section is compressed";
    auto pParser = NewParser("elements-many-groups-read.krf", file);
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(3000, pBlock->GetNumElementGroups());
    EXPECT_EQ(KRFEM_BEAMS, pBlock->GetElementGroup(2999)->elementType);
    EXPECT_EQ(3000, pBlock->GetNumElements());
    EXPECT_EQ(2999, pBlock->GetElementGroup(2999)->aiConnects[0]);
}

// Pins a mended fault: elements that hold no value (an unknown type
// without ids) were held to the section's size group by group, so groups of
// them made the section's size many times over, and a compressed stream of
// zeros unpacked to as many as it liked (753 bytes made 400 million, 2.5
// GB). All of them together take a byte of the section as stored each.
TEST(KRFElementBlock, ElementsWithoutValuesTakeAStoredByteEach)
{
    for (bool bStored : {false, true})
    {
        for (int iSecond : {20, 21})
        {
            const std::string name = std::to_string(bStored) + " " + std::to_string(iSecond);
            auto pParser = NewParser("elements-valueless.krf",
                                     BinaryElements(124, {0, 2, 1, -1, 0},
                                                    {20, 999, 20, -1, -1, 20, 999, iSecond, -1, -1}, false, bStored));
            ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
            KRFElementBlock* pBlock = BlockOf<KRFElementBlock>(*pParser, KRF_ELEMENTS, 2);
            ASSERT_TRUE(pBlock) << name;
            KRFLog log;
            EXPECT_EQ(iSecond == 20, pBlock->ReadBlock()) << name;
            if (iSecond == 20)
            {
                EXPECT_EQ(40, pBlock->GetNumElements()) << name;
            }
            else
            {
                EXPECT_TRUE(log.Contains("Block data too short for its item count")) << name;
            }
        }
    }
}

namespace {

// A compressed file of one element block: iNumGroups groups stated over the
// stream of a section of iNumRecords zero group records (8 bytes each, no
// group headers); its stored size goes to *piStored.
std::string ZeroGroupsFile(int iNumGroups, int iNumRecords, long long* piStored)
{
    const std::string section = krfhostile::CompressedSection(std::string(8u * iNumRecords, '\0'));
    *piStored = static_cast<long long>(section.size()) - 4;
    Bytes file;
    file.Header(2, 4, 1).Ints({1007, 2, 112, static_cast<int32_t>(section.size()), 1}).Text80("zeros");
    file.Float(-1.0f).Float(-1.0f).Float(-1.0f).Ints({0, iNumGroups});
    return file.Raw(section).Int(-999).str();
}

} // namespace

// Pins a mended fault: the group count of a compressed section was held
// against what its stream unpacks to, and a stream of zeros unpacks to
// groups by the million (308 bytes made 20 million, 2.7 GB of group
// objects). Each group takes a byte of the section as stored: the bound
// stands on the stored size exactly, and one group more is refused before
// any group is made, although the stream holds it.
TEST(KRFElementBlock, GroupsOfACompressedSectionTakeAStoredByteEach)
{
    long long iStored = 0;
    ZeroGroupsFile(1, 100000, &iStored);
    ASSERT_GT(iStored, 8);
    ASSERT_LT(iStored, 100000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("elements-zero-groups-limit.krf", ZeroGroupsFile(iAtLimit, 100000, &iStored));
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetNumElementGroups());
    EXPECT_EQ(0, pBlock->GetNumElements());

    auto pPast = NewParser("elements-zero-groups-past.krf", ZeroGroupsFile(iAtLimit + 1, 100000, &iStored));
    KRFLog log;
    EXPECT_FALSE(pPast->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Block data too short for its element groups"));
    EXPECT_EQ(nullptr, BlockOf<KRFElementBlock>(*pPast, KRF_ELEMENTS, 2));
}

// ---------------------------------------------------------------------------
// Lookups

TEST(KRFElementBlock, LooksUpElementsByIDAsTheScanDoes)
{
    std::mt19937 random(7);
    KRFParser parser{KRString(L"")};
    KRFElementBlock block(&parser, 1);
    std::vector<int> allIDs;
    std::vector<int> points;
    for (int g = 0; g < 5; ++g)
    {
        const int iCount = 50 + g * 30;
        std::vector<int> ids;
        points.assign(2 * static_cast<size_t>(iCount), 0);
        // Repeats within and across groups; group 2 has no ids.
        for (int i = 0; i < iCount; ++i)
            ids.push_back(static_cast<int>(random() % 300));
        const bool bIDs = g != 2;
        ASSERT_TRUE(block.AddElements(g % 2 ? KRFEM_POINTS : KRFEM_BEAMS, points.data(), iCount,
                                      bIDs ? ids.data() : nullptr, g, -1));
        for (int i = 0; i < iCount; ++i)
            allIDs.push_back(bIDs ? ids[static_cast<size_t>(i)] : INT_MIN);
    }
    auto scan = [&](int iID) {
        const auto it = std::find(allIDs.begin(), allIDs.end(), iID);
        return it == allIDs.end() ? -1 : static_cast<int>(it - allIDs.begin());
    };
    for (int iID = -2; iID < 310; ++iID)
        ASSERT_EQ(scan(iID), block.GetElementIndex(iID)) << iID;
    for (int i = 0; i < static_cast<int>(allIDs.size()); ++i)
    {
        const int iID = allIDs[static_cast<size_t>(i)];
        ASSERT_EQ(iID == INT_MIN ? -1 : iID, block.GetElementID(i)) << i;
    }
    EXPECT_EQ(-1, block.GetElementID(-1));
    EXPECT_EQ(-1, block.GetElementID(static_cast<int>(allIDs.size())));
    EXPECT_EQ(0, block.GetNumElements(-1));
    EXPECT_EQ(0, block.GetNumElements(5));
    EXPECT_EQ(50, block.GetNumElements(0));

    // A change of the groups drops the index: a new first holder of id 1000
    // and a changed id.
    const int aiPoint[] = {0};
    const int aiNew[] = {1000};
    ASSERT_TRUE(block.AddElements(KRFEM_POINTS, aiPoint, 1, aiNew, 9, -1));
    EXPECT_EQ(static_cast<int>(allIDs.size()), block.GetElementIndex(1000));
    block.GetElementGroup(0)->aiElementIDs[0] = 2000;
    EXPECT_EQ(0, block.GetElementIndex(2000));
}

// The combined id array serves blocks whose elements all carry ids: the
// query tells them apart, at both ends (no element, every element) and for
// a group without ids among groups with them.
TEST(KRFElementBlock, TellsWhetherAllElementsHaveIDs)
{
    KRFParser parser{KRString(L"")};
    const int aiPoints[] = {0, 1};
    const int aiIDs[] = {7, 8};
    KRFElementBlock empty(&parser, 1);
    EXPECT_TRUE(empty.AllElementsHaveIDs()) << "no elements";
    KRFElementBlock all(&parser, 2);
    ASSERT_TRUE(all.AddElements(KRFEM_POINTS, aiPoints, 2, aiIDs, -1, -1));
    ASSERT_TRUE(all.AddElements(KRFEM_POINTS, aiPoints, 1, aiIDs, 3, -1));
    EXPECT_TRUE(all.AllElementsHaveIDs());
    KRFElementBlock mixed(&parser, 3);
    ASSERT_TRUE(mixed.AddElements(KRFEM_POINTS, aiPoints, 2, aiIDs, -1, -1));
    ASSERT_TRUE(mixed.AddElements(KRFEM_POINTS, aiPoints, 1, nullptr, 3, -1));
    EXPECT_FALSE(mixed.AllElementsHaveIDs());

    auto pParser = NewParser("elements-without-ids.krf", ASCIIElements("%POINTS\n1\n2\n"));
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(2, pBlock->GetNumElements());
    EXPECT_FALSE(pBlock->AllElementsHaveIDs());
}

TEST(KRFElementBlock, ReadLookupsFollowFreeAndRead)
{
    auto pParser = NewParser("elements-lookup.krf", ASCIIElements("%WITH_ID\n%POINTS\n30 1\n20 2\n%BEAMS\n10 1 2\n"
                                                                  "20 2 3\n"));
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(1, pBlock->GetElementIndex(20));
    EXPECT_EQ(2, pBlock->GetElementIndex(10));
    KRIntArray aiIDs;
    EXPECT_TRUE(pBlock->AllElementsHaveIDs());
    pBlock->GetCombinedElementIDArray(&aiIDs);
    EXPECT_EQ((std::vector<int>{30, 20, 10, 20}), Values(aiIDs));
    pBlock->FreeBlock();
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(1, pBlock->GetElementIndex(20));
    EXPECT_EQ(-1, pBlock->GetElementIndex(40));
    EXPECT_EQ(4, pBlock->GetSize());
    EXPECT_EQ(6, pBlock->GetNumElementNodes());
    EXPECT_EQ(L"*ELEMENTS - ID: 2\nName: \nPart ID: -1\nNode Block ID: #1\nNum Elements: 4\nNum Element Nodes: 6\n"
              L"Num Element Groups: 2",
              krftest::Text(pBlock->GetBlockInfo()));
}

// ---------------------------------------------------------------------------
// Filling, element sets and refusals

TEST(KRFElementBlock, FillsGroupsInMemory)
{
    KRFParser parser{KRString(L"")};
    KRFElementBlock block(&parser, 1);
    const int aiBeams[] = {0, 1, 1, 2, 2, 3};
    const int aiIDs[] = {1, 2, 3};
    ASSERT_TRUE(block.AddElements(KRFEM_BEAMS, aiBeams, 2, aiIDs, -1, -1));
    // Same type and references: the same group.
    ASSERT_TRUE(block.AddElements(KRFEM_BEAMS, aiBeams + 4, 1, aiIDs + 2, -1, -1));
    EXPECT_EQ(1, block.GetNumElementGroups());
    // Other references: a new group.
    ASSERT_TRUE(block.AddElements(KRFEM_BEAMS, aiBeams, 1, aiIDs, 4, -1));
    EXPECT_EQ(2, block.GetNumElementGroups());
    EXPECT_TRUE(block.WithID());

    KRFLog log;
    for (KRFEMElementType type : {KRFEM_UNKNOWN_ELEMENT, KRFEM_POLYHEDRONS, KRFEM_NULL_ELEMENT})
        EXPECT_FALSE(block.AddElements(type, aiBeams, 1, nullptr, -1, -1)) << type;
    EXPECT_TRUE(log.Contains("Illegal element type"));
    // Without ids into a group with ids, then ids again: refused.
    ASSERT_TRUE(block.AddElements(KRFEM_BEAMS, aiBeams, 1, nullptr, 4, -1));
    EXPECT_FALSE(block.AddElements(KRFEM_BEAMS, aiBeams, 1, aiIDs, 4, -1));
    EXPECT_TRUE(log.Contains("Number of IDs does not match number of elements"));
    // Such a block makes no element set and is not written.
    EXPECT_EQ(nullptr, block.GetFEMElements());
    block.SetNodeBlockID(1);
    EXPECT_FALSE(block.WriteBlock());
    EXPECT_EQ(2, block.GetNumElementGroups());
}

TEST(KRFElementBlock, MakesElementSetsOfOneOrManyTypes)
{
    KRFParser parser{KRString(L"")};
    KRFElementBlock single(&parser, 1);
    const int aiTriangles[] = {0, 1, 2, 2, 3, 0};
    ASSERT_TRUE(single.AddElements(KRFEM_TRIANGLES, aiTriangles, 2, nullptr, -1, -1));
    const zvl::ref<KRDataFEMElements> pSingle(single.GetFEMElements());
    ASSERT_TRUE(pSingle);
    EXPECT_EQ(nullptr, pSingle->GetElementTypes());
    EXPECT_EQ(KRFEM_TRIANGLES, pSingle->GetSingleElementType());
    EXPECT_EQ(3, pSingle->GetElementStart(1));
    EXPECT_EQ(nullptr, pSingle->GetIDArray());
    // A block filled in memory has nothing to read its values from again:
    // taking its elements copies them.
    const zvl::ref<KRDataFEMElements> pTaken(single.TakeFEMElements());
    ASSERT_TRUE(pTaken);
    EXPECT_EQ(6, pTaken->GetNumElementNodes());
    EXPECT_EQ(2, pTaken->GetElementNode(1, 0));
    EXPECT_EQ(2, single.GetNumElements());
    EXPECT_EQ(std::vector<int>(aiTriangles, aiTriangles + 6), Values(single.GetElementGroup(0)->aiConnects));

    // An empty block gives an empty set.
    KRFElementBlock empty(&parser, 2);
    const zvl::ref<KRDataFEMElements> pEmpty(empty.GetFEMElements());
    ASSERT_TRUE(pEmpty);
    EXPECT_EQ(0, pEmpty->GetNumElements());

    // A group given in memory without its node references is refused.
    KRFElementBlock broken(&parser, 3);
    KRFElementBlockGroup* pGroup = new KRFElementBlockGroup;
    pGroup->elementType = KRFEM_QUADS;
    pGroup->iNumElements = 3;
    ASSERT_TRUE(broken.AddElementGroup(pGroup));
    KRFLog log;
    EXPECT_EQ(nullptr, broken.GetFEMElements());
    EXPECT_TRUE(log.Contains("Number of element nodes does not match number of elements"));
    // A polyhedron group holding elements is not taken.
    KRFElementBlockGroup polyhedra;
    polyhedra.elementType = KRFEM_POLYHEDRONS;
    polyhedra.iNumElements = 1;
    EXPECT_FALSE(broken.AddElementGroup(&polyhedra));
}

TEST(KRFElementBlock, VerifiesItsReferences)
{
    struct Case
    {
        const char* pszName;
        std::string file;
        const char* pszMessage;
    };
    const Case cases[] = {
        {"node-block-zero", "*KRF-1.00\n*ELEMENTS 2\n%NODES #0\n", "No node block is specified in *ELEMENTS block."},
        {"missing-node-block", "*KRF-1.00\n*ELEMENTS 2\n%NODES #4\n",
         "Node block (*NODES) with id = 4 not found in file"},
        {"missing-description", ASCIIElements("%DESCRIPTION #3\n"),
         "Description block (*DESCRIPTION) with id = 3 not found in file"},
        {"fine", ASCIIElements("%DESCRIPTION \"text\"\n"), nullptr},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("elements-verify.krf", c.file);
        KRFElementBlock* pBlock = Parsed(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        KRFLog log;
        EXPECT_EQ(c.pszMessage == nullptr, pBlock->VerifyBlock()) << c.pszName;
        if (c.pszMessage)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        }
        else
        {
            EXPECT_EQ(L"text", std::wstring(~pBlock->GetName()));
        }
    }
}

TEST(KRFElementBlock, RefusesWritesItCannotMake)
{
    KRFParser parser{KRString(L"")};
    KRFElementBlock block(&parser, 1);
    KRFLog log;
    EXPECT_EQ(std::string("*KRF-1.00\n\n"), WrittenBlock("elements-no-node-block.krf", block, false, false, false));
    EXPECT_TRUE(log.Contains("No node block defined"));

    // A parsed block is written only once read.
    auto pParser = NewParser("elements-unread.krf", ASCIIElements("%BEAMS\n1 2\n"));
    KRFElementBlock* pParsed = Parsed(*pParser);
    ASSERT_TRUE(pParsed);
    WrittenBlock("elements-unread-out.krf", *pParsed, true, false, false);
    EXPECT_TRUE(log.Contains("Block not read"));
}

// References of a binary block are made zero-based piece by piece while
// they are read: a block of several pieces reads as one walk over it
// would (every form), and a reference below 1 anywhere (first piece, either
// side of a piece boundary, the last one; groups with and without ids,
// whose ids are split off in chunks) fails with the walk's message, in both
// byte orders.
TEST(KRFElementBlock, MakesReferencesZeroBasedPieceByPieceAsTheyAreRead)
{
    // 80,000 references: two pieces of 65,536 and ten chunks of ids.
    constexpr int kNumBeams = 40000;
    for (const bool bIDs : {false, true})
    {
        Group beams{KRFEM_BEAMS, {}, {}, -1, -1};
        for (int i = 0; i < 2 * kNumBeams; ++i)
            beams.connects.push_back((3 * i) % 8);
        for (int e = 0; bIDs && e < kNumBeams; ++e)
            beams.ids.push_back(e + 1);
        for (int iForm = 0; iForm < 4; ++iForm)
        {
            const std::string context = std::string(bIDs ? "ids" : "no ids") + ", form " + std::to_string(iForm);
            std::string file =
                ElementFile("elements-zero-based.krf", iForm > 0, iForm == 2, {beams}, zvl::TS_FALSE, false);
            auto pParser = NewParser("elements-zero-based-read.krf", iForm == 3 ? Swapped(file) : file);
            KRFElementBlock* pBlock = Parsed(*pParser);
            ASSERT_TRUE(pBlock) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(std::vector<Group>{beams}, GroupsOf(*pBlock)) << context;
        }
        // The writer refuses a reference below 1, so one is put into the
        // written words: the element block comes last, its words (id and
        // two references per element with ids) just before the end marker.
        const std::string written =
            ElementFile("elements-zero-based.krf", true, false, {beams}, zvl::TS_FALSE, false);
        const int iWordsPerBeam = bIDs ? 3 : 2;
        const size_t uiDataStart = written.size() - 4 - 4 * static_cast<size_t>(iWordsPerBeam) * kNumBeams;
        // A read that marks nodes makes its pieces zero-based in the same
        // pass and must refuse the same references; the smallest int has no
        // predecessor.
        for (const int iBad : {0, 5, 65535, 65536, 2 * kNumBeams - 1})
            for (const int32_t iBadValue : {0, -1, INT_MIN})
            {
                const size_t uiWord = static_cast<size_t>(iBad / 2) * iWordsPerBeam + (bIDs ? 1 : 0) + iBad % 2;
                std::string file = written;
                int32_t iWord = 0;
                std::memcpy(&iWord, &file[uiDataStart + 4 * uiWord], 4);
                ASSERT_EQ(beams.connects[static_cast<size_t>(iBad)] + 1, iWord) << iBad;
                iWord = iBadValue;
                std::memcpy(&file[uiDataStart + 4 * uiWord], &iWord, 4);
                for (const bool bOther : {false, true})
                    for (const bool bMark : {false, true})
                    {
                        const std::string context = std::string(bIDs ? "ids" : "no ids") + ", reference " +
                                                    std::to_string(iBadValue) + " at " + std::to_string(iBad) +
                                                    (bOther ? ", other byte order" : "") +
                                                    (bMark ? ", marking" : "");
                        auto pParser = NewParser("elements-zero-based-read.krf", bOther ? Swapped(file) : file);
                        KRFElementBlock* pBlock = Parsed(*pParser);
                        ASSERT_TRUE(pBlock) << context;
                        if (bMark)
                            pBlock->MarkNodesOnNextRead(8);
                        KRFLog log;
                        EXPECT_FALSE(pBlock->ReadBlock()) << context;
                        EXPECT_TRUE(log.Contains("Inconsistent data. Illegal one based indices")) << context;
                        EXPECT_FALSE(pBlock->IsRead()) << context;
                        EXPECT_EQ(0, pBlock->EveryNodeUsedByRead()) << context;
                    }
            }
    }
}

// A group whose references fill more than a few megabytes has its array
// prepared for writing over its whole length (by helper threads as well)
// while it is read piece by piece: it reads and marks its nodes as a short
// one does in every binary form, and a reference below 1 in its last piece
// still fails the read with the walk's message.
TEST(KRFElementBlock, ReadsALongGroupPreparedAheadOfItsPieces)
{
    // 1,500,000 references (6 MB): 23 pieces, the last one short.
    constexpr int kNumBeams = 750000;
    Group beams{KRFEM_BEAMS, {}, {}, -1, -1};
    std::mt19937 random(7);
    for (int i = 0; i < 2 * kNumBeams; ++i)
        beams.connects.push_back(static_cast<int>(random() % 8));
    beams.connects.back() = 7;
    for (int iForm = 1; iForm < 4; ++iForm)
    {
        const std::string context = "form " + std::to_string(iForm);
        const std::string file =
                ElementFile("elements-long.krf", true, iForm == 2, {beams}, zvl::TS_FALSE, false);
        auto pParser = NewParser("elements-long-read.krf", iForm == 3 ? Swapped(file) : file);
        KRFElementBlock* pBlock = Parsed(*pParser);
        ASSERT_TRUE(pBlock) << context;
        pBlock->MarkNodesOnNextRead(8);
        ASSERT_TRUE(pBlock->ReadBlock()) << context;
        EXPECT_EQ(8, pBlock->EveryNodeUsedByRead()) << context;
        EXPECT_EQ(std::vector<Group>{beams}, GroupsOf(*pBlock)) << context;
    }
    // The element block's references come last, just before the end marker.
    std::string file = ElementFile("elements-long.krf", true, false, {beams}, zvl::TS_FALSE, false);
    const size_t uiLastWord = file.size() - 4 - 4;
    int32_t iWord = 0;
    std::memcpy(&iWord, &file[uiLastWord], 4);
    ASSERT_EQ(8, iWord);
    iWord = 0;
    std::memcpy(&file[uiLastWord], &iWord, 4);
    auto pParser = NewParser("elements-long-read.krf", file);
    KRFElementBlock* pBlock = Parsed(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Inconsistent data. Illegal one based indices"));
    EXPECT_FALSE(pBlock->IsRead());
}

// A read asked to mark nodes tells whether the references named every node
// below the count and no other: only a binary read of node indices (every
// stored form, both byte orders) finds it, and only once; references spread
// over several pieces and groups count together.
TEST(KRFElementBlock, MarksEveryNodeOnlyWhenTheReferencesNameEachNodeBelowTheCount)
{
    std::vector<int> wide;
    for (int i = 0; i < 80000; ++i)
        wide.push_back(i % 40000);
    std::vector<int> wideLastMissing = wide;
    wideLastMissing[39999] = 0;
    wideLastMissing[79999] = 0;
    // The last node named only in the second piece.
    std::vector<int> wideLastInSecondPiece = wideLastMissing;
    wideLastInSecondPiece[70000] = 39999;
    struct Case
    {
        const char* pszName;
        std::vector<Group> groups;
        int iNodesToMark;
        zvl::TriState tsMapping;
        int iExpected;
    };
    const std::vector<Case> cases = {
        {"every node", {{KRFEM_QUADS, {3, 1, 2, 0}, {}, -1, -1}}, 4, zvl::TS_FALSE, 4},
        {"repeated references", {{KRFEM_BEAMS, {1, 0, 1, 2, 2, 0}, {}, -1, -1}}, 3, zvl::TS_FALSE, 3},
        {"one node unused", {{KRFEM_QUADS, {3, 1, 2, 0}, {}, -1, -1}}, 5, zvl::TS_FALSE, 0},
        {"reference beyond the count", {{KRFEM_QUADS, {0, 1, 2, 3}, {}, -1, -1}}, 3, zvl::TS_FALSE, 0},
        {"beyond the count then the rest", {{KRFEM_QUADS, {3, 0, 1, 2}, {}, -1, -1}}, 3, zvl::TS_FALSE, 0},
        {"two groups together",
         {{KRFEM_BEAMS, {0, 2}, {}, -1, -1}, {KRFEM_TRIANGLES, {1, 2, 3}, {}, -1, -1}},
         4,
         zvl::TS_FALSE,
         4},
        {"not asked", {{KRFEM_QUADS, {3, 1, 2, 0}, {}, -1, -1}}, 0, zvl::TS_FALSE, 0},
        {"references are ids", {{KRFEM_QUADS, {104, 102, 103, 101}, {}, -1, -1}}, 4, zvl::TS_TRUE, 0},
        {"element ids", {{KRFEM_QUADS, {3, 1, 2, 0}, {5}, -1, -1}}, 4, zvl::TS_FALSE, 0},
        {"two pieces", {{KRFEM_BEAMS, wide, {}, -1, -1}}, 40000, zvl::TS_FALSE, 40000},
        {"two pieces, last node unused", {{KRFEM_BEAMS, wideLastMissing, {}, -1, -1}}, 40000, zvl::TS_FALSE, 0},
        {"last node in the second piece",
         {{KRFEM_BEAMS, wideLastInSecondPiece, {}, -1, -1}},
         40000,
         zvl::TS_FALSE,
         40000},
    };
    for (const Case& c : cases)
    {
        for (int iForm = 0; iForm < 4; ++iForm)
        {
            const std::string context = std::string(c.pszName) + ", form " + std::to_string(iForm);
            const std::string file = ElementFile("elements-marks.krf", iForm > 0, iForm == 2, c.groups, c.tsMapping,
                                                 c.tsMapping == zvl::TS_TRUE);
            auto pParser = NewParser("elements-marks-read.krf", iForm == 3 ? Swapped(file) : file);
            KRFElementBlock* pBlock = Parsed(*pParser);
            ASSERT_TRUE(pBlock) << context;
            pBlock->MarkNodesOnNextRead(c.iNodesToMark);
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            // ASCII files are not marked.
            EXPECT_EQ(iForm == 0 ? 0 : c.iExpected, pBlock->EveryNodeUsedByRead()) << context;
            EXPECT_EQ(c.groups, GroupsOf(*pBlock)) << context;
            // A block already read reads nothing, so it knows nothing.
            pBlock->MarkNodesOnNextRead(c.iNodesToMark);
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(0, pBlock->EveryNodeUsedByRead()) << context;
            // The request was for one read only.
            pBlock->FreeBlock();
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(0, pBlock->EveryNodeUsedByRead()) << context;
        }
    }
}

namespace {

// A compressed file of element block 2 (over node block 1) of one group of
// iNumBeams beams from node 1 to node 1, in a section whose stream is padded
// to iStoredBytes stored bytes (its size word aside).
std::string RepeatedBeamsFile(int iNumBeams, long long iStoredBytes)
{
    krfhostile::Words group;
    group.Ints({1, iNumBeams});
    std::string payload = group.str();
    std::vector<int32_t> aiReferences(2 * static_cast<size_t>(iNumBeams), 1);
    payload.append(reinterpret_cast<const char*>(aiReferences.data()), 4 * aiReferences.size());
    std::string section = krfhostile::CompressedSection(payload);
    if (static_cast<long long>(section.size()) - 4 < iStoredBytes)
        section.resize(static_cast<size_t>(iStoredBytes + 4), '\0');
    krfhostile::Words file;
    file.CompressedFileHeader().Ints({1007, 2, 124, static_cast<int32_t>(section.size()), 1}).Text80("beams");
    file.Floats({-1.0f, -1.0f, -1.0f}).Ints({0, 1, 0, -1, 0});
    return file.Bytes(section).Int(-999).str();
}

} // namespace

// Pins a mended fault: a compressed element block was held only to what its
// stream unpacks to, so a few kilobytes of one repeated element stood for
// gigabytes of connectivity. What the groups take of the section (their type
// and count words too) is held to 2 MB whatever it stores, and beyond that
// to 256 times its stored bytes: the bounds exactly and one element past
// each, the stream holding every element.
TEST(KRFElementBlock, CompressedConnectivityTakesItsSectionsStoredBytes)
{
    const struct
    {
        const char* pszName;
        int iNumBeams;
        long long iStoredBytes;
        bool bRead;
    } cases[] = {
        {"allowance", (2 << 20) / 8 - 1, 0, true},
        {"past-the-allowance", (2 << 20) / 8, 0, false},
        {"at-the-ratio", (4 << 20) / 8 - 1, 16384, true},
        {"past-the-ratio", (4 << 20) / 8 - 1, 16383, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        auto pParser =
            NewParser(std::string("elements-repeated-") + c.pszName, RepeatedBeamsFile(c.iNumBeams, c.iStoredBytes));
        KRFElementBlock* pBlock = Parsed(*pParser);
        ASSERT_TRUE(pBlock);
        KRFLog log;
        EXPECT_EQ(c.bRead, pBlock->ReadBlock());
        EXPECT_EQ(!c.bRead, log.Contains("Error reading data section of a block into memory"));
        if (c.bRead)
        {
            EXPECT_EQ(c.iNumBeams, pBlock->GetNumElements());
        }
    }
}
