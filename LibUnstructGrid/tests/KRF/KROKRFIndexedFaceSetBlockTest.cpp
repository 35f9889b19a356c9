/*
 * Exercises the indexed face set block of KRF files from both ends: blocks are filled in memory
 * and written, and written or hand-made files are parsed and read back. Reading takes two passes.
 * ParseFile checks the options, header and stored counts, and ReadBlock, or GetIFS on a block not
 * yet read, then loads the polygons. Inside a block the references are kept as 0-based indices or
 * node ids, with a start per polygon; in a file the indices are 1-based and the last reference of
 * a polygon is negated. FaceSetFile and BinaryFaceSetFile make the input and PolygonsOf turns a
 * block back into nested vectors, so most tests compare whole polygons. Failures are told apart by
 * the pass that refuses and by the logged message.
 */
#include "KRF/KROKRFIndexedFaceSetBlock.h"

#include "KRFBlockTestSupport.h"

#include "../Foundation/EngineTestSupport.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFNodeBlock.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenFile;

namespace {

using Polygons = std::vector<std::vector<int>>;

// Appends value by value, so the array's item count equals the vector's size and an empty vector
// gives an empty array.
KRIntArray IntArray(const std::vector<int>& values)
{
    KRIntArray array;
    for (int v : values)
        array.AddGrow(v);
    return array;
}

// Returns a copy, so the values can still be compared after the block frees or replaces its
// arrays. The array must exist, but it may be empty.
std::vector<int> FaceSetValues(const KRIntArray& array)
{
    return std::vector<int>(array.GetDataPtr(), array.GetDataPtr() + array.GetNumItems());
}

// The polygons of a block, in memory terms.
Polygons PolygonsOf(const KRFIndexedFaceSetBlock& block)
{
    // The starts must ascend and stay within the references, since the iterators below are formed
    // without a check. Tests that set bad starts on purpose therefore don't come through here.
    Polygons polygons;
    const std::vector<int> connects = FaceSetValues(*block.GetConnects());
    const std::vector<int> starts = FaceSetValues(*block.GetPolygonStart());
    for (size_t i = 0; i < starts.size(); ++i)
    {
        // A polygon ends where the next one starts, and the last one ends with the references.
        // With starts {0, 3} and five references the polygons take [0, 3) and [3, 5).
        const size_t uiEnd = i + 1 < starts.size() ? static_cast<size_t>(starts[i + 1]) : connects.size();
        polygons.emplace_back(connects.begin() + starts[i], connects.begin() + static_cast<long>(uiEnd));
    }
    return polygons;
}

// Fills a block in memory with the polygons (and ids when given).
void FillBlock(KRFIndexedFaceSetBlock& block, const Polygons& polygons, const std::vector<int>& ids)
{
    // The room for references is fixed by Allocate before the first polygon is added, so the sizes
    // are summed up first.
    int iNumConnects = 0;
    for (const auto& polygon : polygons)
        iNumConnects += static_cast<int>(polygon.size());
    // Room for ids is made only when ids are given. A non-empty list must then hold an id for each
    // polygon, because ids[i] is read unchecked below.
    block.Allocate(static_cast<int>(polygons.size()), iNumConnects, !ids.empty());
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        // A failed ASSERT leaves only this function, not the test that called it, so the caller
        // goes on with a partly filled block. It also requires the void return type. The id -1
        // stands for "no id".
        ASSERT_TRUE(block.AddPolygon(polygons[i].data(), static_cast<int>(polygons[i].size()),
                                     ids.empty() ? -1 : ids[i]));
    }
}

// A file of a node block #1 of iNumNodes nodes (with ids 101, 102, ... when
// asked) and a face set block #2 filled with the polygons, written by the
// blocks themselves.
std::string FaceSetFile(const std::string& name, bool bBinary, bool bCompressed, const Polygons& polygons,
                        const std::vector<int>& ids, zvl::TriState tsMapping, bool bNodeIDs, int iNumNodes = 8)
{
    // The node block is written ahead of the face set and carries the id 1 that SetNodeBlockID
    // refers to. The default of 8 nodes covers the indices 0 to 7.
    return WrittenFile(name, bBinary, bCompressed, [&](KRFParser& writer) {
        krftest::WriteNodeBlock(writer, iNumNodes, bNodeIDs);

        KRFIndexedFaceSetBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.SetName(KRString(L"Skin"));
        block.SetPartID(42);
        block.SetPolygonNodeIDMapping(tsMapping);
        FillBlock(block, polygons, ids);
        EXPECT_TRUE(block.WriteBlock()) << name;
    });
}

// Runs the first pass and looks up the block without loading its polygons, so GetConnects and the
// like have nothing to show until ReadBlock or GetIFS is called.
KRFIndexedFaceSetBlock* ParsedFaceSet(KRFParser& parser, int iBlockID = 2)
{
    // ASSERT_TRUE can't be used in a function that returns a value. A failed parse is recorded
    // here, and the callers assert on the returned pointer before they use it.
    EXPECT_TRUE(parser.ParseFile(nullptr));
    return BlockOf<KRFIndexedFaceSetBlock>(parser, KRF_INDEXEDFACESET, iBlockID);
}

// Six nodes without ids, so 1-based references from 1 to 6 are in range and a block with an
// undecided mapping reads as indices. The text ends with a newline so that a test can append its
// block directly.
const char* const ASCII_NODES = "*KRF-1.00\n*NODES 1\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n";

// A binary face set block #2 over node block #1: header record of the given
// own size, counts as stored, the section values as given. In a compressed
// file (bStored) every section is stored as it is behind a size word of -1.
std::string BinaryFaceSetFile(const std::vector<int>& section, int iNumPolygons, int iNumConnects, int iWithID,
                              int iHeaderSize = 124, int iMapping = 0, bool bOtherOrder = false,
                              bool bStored = false)
{
    // The section is built apart from the file because its size in bytes must stand in the header,
    // ahead of the data.
    Bytes data(bOtherOrder);
    // The size word is part of the section, so it counts in the data size of the header: three
    // values make 12 bytes as they are and 16 when stored.
    if (bStored)
        data.Int(-1);
    for (int v : section)
        data.Int(v);
    Bytes file(bOtherOrder);
    // The node block holds a single node of three floats, 12 bytes, or 16 with the size word in
    // front. Face sets built here may refer to nodes beyond it, since ReadBlock accepts such
    // references.
    if (bStored)
        file.Header(2, 4, 1).Ints({1001, 1, 16, 16, 0, 1, -1});
    else
        file.Header(1).Ints({1001, 1, 16, 12, 0, 1});
    file.Float(0).Float(0).Float(0).Int(-999);
    // The header size counts from its own word: size, data size and node block id take 12 bytes,
    // the name 80, the colour 12 and the id flag with the two counts 12, which makes 116. The part
    // id and the mapping bring it to 124.
    file.Ints({1006, 2, iHeaderSize, static_cast<int>(data.str().size()), 1}).Text80("Binary skin");
    file.Float(0.25f).Float(0.5f).Float(1.0f).Ints({iWithID, iNumPolygons, iNumConnects});
    if (iHeaderSize > 116)
        file.Int(7);
    if (iHeaderSize > 120)
        file.Int(iMapping);
    // Fills a header longer than 124 bytes with words the reader has to skip. A size of 1024 gives
    // (1024 - 124) / 4 = 225 of them.
    for (int i = 124; i < iHeaderSize; i += 4)
        file.Int(55);
    return file.Raw(data.str()).Int(-999).str();
}

} // namespace

// ---------------------------------------------------------------------------
// Round trips

TEST(KRFIndexedFaceSetBlock, ReadsWhatItWrites)
{
    // Mixes sizes from one to four vertices and uses index 0 as well as 7, the last of the eight
    // nodes, so a slip in the 1-based shift or in the negated last reference shows up.
    const Polygons small = {{0, 1, 2}, {3, 4, 5, 6}, {7}, {2, 1}};
    Polygons large;
    for (int i = 0; i < 2000; ++i)
        large.push_back({i % 7, (i + 1) % 7, (i + 2) % 7, 7});
    // The ids run downwards from 5000 to 3001, so an id can't be mistaken for the position of its
    // polygon.
    std::vector<int> largeIDs;
    for (int i = 0; i < 2000; ++i)
        largeIDs.push_back(5000 - i);
    struct Case
    {
        const char* pszName;
        const Polygons* pPolygons;
        std::vector<int> ids;
        zvl::TriState tsMapping;
        bool bNodeIDs;
    };
    const Case cases[] = {
        {"indices", &small, {}, zvl::TS_FALSE, false},
        {"indices-with-ids", &small, {9, 8, 7, 6}, zvl::TS_FALSE, true},
        // Undecided over a node block without ids: indices.
        {"undecided-indices", &small, {}, zvl::TS_UNDEFINED, false},
        // Node ids, stated or taken from the node block.
        {"node-ids", &small, {1, 2, 3, 4}, zvl::TS_TRUE, true},
        {"undecided-node-ids", &small, {}, zvl::TS_UNDEFINED, true},
        // Large enough for a compressed section.
        {"large", &large, largeIDs, zvl::TS_FALSE, false},
    };
    for (const Case& c : cases)
    {
        // Node ids are the indices shifted to 101, 102, ...
        Polygons polygons = *c.pPolygons;
        // An undecided mapping is settled by the node block: with node ids the references are ids,
        // without them they are indices. The expected polygons have to follow the same rule.
        const bool bNodeIDRefs = c.tsMapping == zvl::TS_TRUE || (c.tsMapping == zvl::TS_UNDEFINED && c.bNodeIDs);
        if (bNodeIDRefs)
        {
            // Indices 0 to 7 become 101 to 108, the ids that FaceSetFile gives its eight nodes.
            // Ids go to the file unshifted, so the same numbers are expected back.
            for (auto& polygon : polygons)
                for (int& v : polygon)
                    v += 101;
        }
        for (int iForm = 0; iForm < 3; ++iForm)
        {
            // The forms are 0 for ASCII, 1 for plain binary and 2 for compressed binary.
            const bool bBinary = iForm > 0;
            const bool bCompressed = iForm == 2;
            const std::string context = std::string(c.pszName) + (bBinary ? " binary" : " ascii") +
                                        (bCompressed ? " compressed" : "");
            const std::string file =
                FaceSetFile("ifs-round-trip.krf", bBinary, bCompressed, polygons, c.ids, c.tsMapping, c.bNodeIDs);
            auto pParser = NewParser("ifs-round-trip-read.krf", file);
            KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
            ASSERT_TRUE(pBlock) << context;
            // These values are checked before ReadBlock because the first pass already takes them
            // from the header or the option lines.
            EXPECT_EQ(1, pBlock->GetNodeBlockID()) << context;
            EXPECT_EQ(42, pBlock->GetPartID()) << context;
            EXPECT_EQ(L"Skin", std::wstring(~pBlock->GetName())) << context;
            EXPECT_EQ(nullptr, pBlock->GetColor()) << context << ": the colour is not written";
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(polygons, PolygonsOf(*pBlock)) << context;
            // A block without ids still has to return an array, an empty one, since the result is
            // dereferenced in the cases without ids too.
            EXPECT_EQ(c.ids, FaceSetValues(*pBlock->GetIDs())) << context;
            EXPECT_EQ(static_cast<int>(polygons.size()), pBlock->GetSize()) << context;

            zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
            ASSERT_TRUE(pIFS) << context;
            ASSERT_EQ(static_cast<int>(polygons.size()), pIFS->GetNumPolygons()) << context;
            for (int i = 0; i < pIFS->GetNumPolygons(); ++i)
            {
                int iStart = 0;
                int iNumVertices = 0;
                ASSERT_TRUE(pIFS->GetPolygonExtent(i, &iStart, &iNumVertices)) << context;
                const int* piConnects = pIFS->GetConnects()->GetDataPtr() + iStart;
                // Asserting inside the loop ends the test at the first wrong polygon, so a broken
                // large set doesn't report up to 2000 failures.
                ASSERT_EQ(polygons[static_cast<size_t>(i)],
                          std::vector<int>(piConnects, piConnects + iNumVertices)) << context << " polygon " << i;
                // The source index of a face set polygon is its position in the block, which shows
                // that none was dropped or reordered on the way.
                ASSERT_EQ(i, pIFS->GetSourceIndex(i)) << context;
            }
        }
    }
}

TEST(KRFIndexedFaceSetBlock, WritesTheASCIIForm)
{
    // No node block is written here, yet both blocks are accepted: writing needs the id of the
    // node block but not the block itself.
    const std::string file = WrittenFile("ifs-write-ascii.krf", false, false, [](KRFParser& writer) {
        KRFIndexedFaceSetBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.SetPartID(5);
        FillBlock(block, {{0, 1, 2}, {4}}, {7, 8});
        EXPECT_TRUE(block.WriteBlock());

        KRFIndexedFaceSetBlock ids(&writer, 3);
        ids.SetNodeBlockID(1);
        ids.SetName(KRString(L"Lid"));
        ids.SetPolygonNodeIDMapping(zvl::TS_TRUE);
        FillBlock(ids, {{11, 12}}, {});
        EXPECT_TRUE(ids.WriteBlock());
    });
    // Indices 0, 1, 2 with id 7 become "7 1 2 -3", shifted by one with the last negated, and the
    // single index 4 becomes -5. Node ids 11 and 12 are written unshifted as "11 -12". A mapping
    // left undecided comes out as node indices here, and a part id that was not set gets no line.
    EXPECT_EQ("*KRF-1.00\n\n"
              "*INDEXEDFACESET 2\n%NODES #1\n%NAME \"\"\n%WITH_ID\n%MAP_NODE_INDICES\n%PART_ID 5\n7 1 2 -3 \n8 -5 \n\n"
              "*INDEXEDFACESET 3\n%NODES #1\n%NAME \"Lid\"\n%NO_ID\n%MAP_NODE_IDS\n11 -12 \n\n",
              file);
}

TEST(KRFIndexedFaceSetBlock, WritesTheBinaryLayout)
{
    const std::string file = WrittenFile("ifs-write-binary.krf", true, false, [](KRFParser& writer) {
        KRFIndexedFaceSetBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.SetName(KRString(L"Lid"));
        block.SetPartID(3);
        // The colour is set so that the layout below can show it is not carried over: the three
        // floats are written as -1.
        block.SetColor(KRRGBColor(0.5f, 0.5f, 0.5f));
        FillBlock(block, {{0, 1, 2}, {4}}, {7, 8});
        EXPECT_TRUE(block.WriteBlock());
    });
    // The data size of 24 is six words: two ids and four references. The words after the colour
    // are the id flag, 2 polygons, 4 references, part id 3 and 0 for node indices.
    const std::string expected = Bytes()
                                     .Header(1)
                                     .Ints({1006, 2, 124, 24, 1})
                                     .Text80("Lid")
                                     .Float(-1)
                                     .Float(-1)
                                     .Float(-1)
                                     .Ints({1, 2, 4, 3, 0})
                                     .Ints({7, 1, 2, -3, 8, -5})
                                     .Int(-999)
                                     .str();
    EXPECT_EQ(expected, file);
}

// ---------------------------------------------------------------------------
// ASCII fixtures

TEST(KRFIndexedFaceSetBlock, ReadsASCIIPolygons)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        Polygons polygons;
        std::vector<int> ids;
    };
    // With "%WITH_ID" the first number of a line is the id, so "9 -6" is polygon 9 with the single
    // index 5. "%NO_ID" after it turns that off again. Under "%MAP_NODE_IDS" the numbers 1 2 -3
    // stay 1, 2, 3, and the block reads even though the node block has no ids.
    const Case cases[] = {
        {"indices", "%NODES #1\n1 2 -3\n", {{0, 1, 2}}, {}},
        {"with-ids", "%NODES #1\n%WITH_ID\n7 1 2 -3\n9 -6\n", {{0, 1, 2}, {5}}, {7, 9}},
        {"commas-and-tabs", "%NODES #1\n1,2\t3, -4\n", {{0, 1, 2, 3}}, {}},
        {"comments", "%NODES #1\n# note\n1 -2\n; note\n3 -4\n", {{0, 1}, {2, 3}}, {}},
        {"last-option-decides", "%NODES #1\n%WITH_ID\n%NO_ID\n1 -2\n", {{0, 1}}, {}},
        {"next-block-follows", "%NODES #1\n1 -2\n*NODES 9\n0 0 0\n", {{0, 1}}, {}},
        {"node-ids", "%NODES #1\n%MAP_NODE_IDS\n1 2 -3\n", {{1, 2, 3}}, {}},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("ifs-ascii", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n" + c.text);
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_EQ(c.polygons, PolygonsOf(*pBlock)) << c.pszName;
        EXPECT_EQ(c.ids, FaceSetValues(*pBlock->GetIDs())) << c.pszName;
    }
}

TEST(KRFIndexedFaceSetBlock, ReadsASCIIOptions)
{
    auto pParser = NewParser("ifs-ascii-options",
                             std::string(ASCII_NODES) +
                                 "*INDEXEDFACESET 2\n%NODES #1\n%DESCRIPTION \"Outer #2 skin\"\n%COLORS 0.5 x 1\n"
                                 "%PART_ID 17\n1 -2\n");
    KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
    ASSERT_TRUE(pBlock);
    // No mapping option is given, and the first pass leaves the question open instead of settling
    // it by the node block.
    EXPECT_EQ(zvl::TS_UNDEFINED, pBlock->GetPolygonNodeIDMapping());
    // The "#" inside the quotes belongs to the text and does not start a comment.
    EXPECT_EQ(L"Outer #2 skin", std::wstring(~pBlock->GetName())) << "the description stands in for the name";
    ASSERT_NE(nullptr, pBlock->GetColor());
    // The "x" can't be read as a number and counts as 0, while the component after it keeps its
    // place.
    EXPECT_EQ(KRRGBColor(0.5f, 0.0f, 1.0f), *pBlock->GetColor());
    EXPECT_EQ(17, pBlock->GetPartID());
    EXPECT_TRUE(pBlock->VerifyBlock());
    // The info text shows the stored name, which is still empty. The description replaces it only
    // in GetName, and only until a name is set.
    EXPECT_EQ(L"*INDEXEDFACESET - ID: 2\nName: \nPart ID: 17", std::wstring(~pBlock->GetBlockInfo()));
    pBlock->SetName(KRString(L"Named"));
    EXPECT_EQ(L"Named", std::wstring(~pBlock->GetName()));
}

TEST(KRFIndexedFaceSetBlock, FirstPassRefusesBadASCIIBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    // These are faults that show without decoding a polygon. The "no-data" case is refused because
    // another block follows it; a block with no data at the end of the file is accepted, as
    // BlockWithoutPolygonsGivesAnEmptyFaceSet shows.
    const Case cases[] = {
        {"nodes-without-hash", "%NODES 1\n1 -2\n", "No node block ID specified in %NODES. Missing #ID."},
        {"unknown-option", "%NODES #1\n%COLOURS 1 1 1\n1 -2\n", "Illegal token found"},
        {"directive-in-data", "%NODES #1\n1 -2\n%WITH_ID\n3 -4\n", "A directive (%XX) was found in the data section."},
        {"no-data", "%NODES #1\n*NODES 9\n0 0 0\n", "No data in indexed face set block."},
        {"negative-node-block", "%NODES #-4\n1 -2\n",
         "No valid node block is referenced in the header of *INDEXEDFACESET."},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("ifs-ascii-bad", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n" + c.text);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        // The block type and id must follow the message directly, which ties the refusal to the
        // face set and not to the node block before it.
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *INDEXEDFACESET. ID: 2")) << c.pszName;
    }
}

TEST(KRFIndexedFaceSetBlock, SecondPassRefusesBadASCIIPolygons)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    // A last value v stands for the index -v - 1: -3 gives 2, but a positive 3 would give -4. An
    // inner 0 would give -1, and -2147483648 has no positive counterpart in an int. The first pass
    // lets all of these through, as well as a reference to a node block that does not exist.
    const Case cases[] = {
        // The last vertex written positive gives a negative reference.
        {"positive-last-vertex", "%NODES #1\n1 2 3\n", "Inconsistent data. Illegal one based indices"},
        {"index-zero", "%NODES #1\n0 -1\n", "Inconsistent data. Illegal one based indices"},
        {"most-negative", "%NODES #1\n1 -2147483648\n", "Inconsistent data. Illegal one based indices"},
        // Pins a mended fault: a line holding only an id negated the last
        // reference of the polygon before it.
        {"id-only", "%NODES #1\n%WITH_ID\n7 1 -2\n8\n", "A polygon line without vertex references was found."},
        // Without a "%NODES" line the block refers to node block #0.
        {"no-nodes-line", "1 -2\n", "IFS block #2 refers to node block #0. The node block is not found."},
        {"missing-node-block", "%NODES #5\n1 -2\n",
         "IFS block #2 refers to node block #5. The node block is not found."},
    };
    for (const Case& c : cases)
    {
        auto pParser = NewParser("ifs-ascii-bad-read", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n" + c.text);
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        // The log is opened after the first pass, so the message found in it comes from ReadBlock.
        KRFLog log;
        EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_FALSE(pBlock->IsRead()) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        // GetIFS on a block that can't be read gives null and not a face set with part of the
        // polygons.
        EXPECT_EQ(nullptr, pBlock->GetIFS()) << c.pszName;
    }
}

TEST(KRFIndexedFaceSetBlock, BlockWithoutPolygonsGivesAnEmptyFaceSet)
{
    auto pParser = NewParser("ifs-ascii-empty", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n%NODES #1\n");
    KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
    ASSERT_TRUE(pBlock);
    // There is no ReadBlock before this call: GetIFS reads the block on its own. A block without
    // polygons gives a valid, empty face set, where a failure would give null.
    zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
    ASSERT_TRUE(pIFS);
    EXPECT_EQ(0, pIFS->GetNumPolygons());
    EXPECT_EQ(0, pIFS->GetNumConnects());

    // Without "%NODES" the block reads over a node block #0.
    auto pZero = NewParser("ifs-ascii-node-block-zero", "*KRF-1.00\n*NODES 0\n0 0 0\n1 1 1\n*INDEXEDFACESET 2\n1 -2\n");
    KRFIndexedFaceSetBlock* pOverZero = ParsedFaceSet(*pZero);
    ASSERT_TRUE(pOverZero);
    ASSERT_TRUE(pOverZero->ReadBlock());
    EXPECT_EQ((Polygons{{0, 1}}), PolygonsOf(*pOverZero));
}

// Pins a mended fault: the face set's vertex count is a byte, and a longer
// polygon wrapped it.
TEST(KRFIndexedFaceSetBlock, FaceSetsTakePolygonsOfAtMost255Vertices)
{
    for (int iNumVertices : {255, 256})
    {
        std::string line;
        // The references cycle through 1 to 5 and so stay within the six nodes; only the last gets
        // the minus sign. The length of the polygon is then the one thing that can be refused.
        for (int v = 1; v <= iNumVertices; ++v)
            line += (v == iNumVertices ? "-" : "") + std::to_string(v % 5 + 1) + " ";
        auto pParser = NewParser("ifs-long-polygon", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n%NODES #1\n" +
                                                         line + "\n1 -2\n");
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock);
        KRFLog log;
        zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
        if (iNumVertices == 255)
        {
            ASSERT_TRUE(pIFS);
            EXPECT_EQ(255, pIFS->GetNumPolygonVertices(0));
            // The short polygon after the long one shows that the count of 255 does not spill over
            // into its neighbour.
            EXPECT_EQ(2, pIFS->GetNumPolygonVertices(1));
        }
        else
        {
            EXPECT_FALSE(pIFS);
            EXPECT_TRUE(log.Contains("Polygon 0 has 256 vertices. A face set takes at most 255 vertices per polygon."));
            // The limit belongs to the face set, not to the block, so the polygons stay available
            // in the block although GetIFS gives null.
            EXPECT_TRUE(pBlock->IsRead()) << "the block itself reads";
        }
    }
}

// The face set's vertex counts are counted while the section is read, in
// pieces and (for runs of polygons) eight values at a time: polygons of every
// size from 1 to 255, ending anywhere within and across the pieces, must
// come out with the starts and counts of their own, in every file form.
TEST(KRFIndexedFaceSetBlock, FaceSetsCountEveryPolygonOfALargeSection)
{
    Polygons polygons;
    int iNumConnects = 0;
    // The loop runs on the number of references, not of polygons, so the section holds at least
    // 300000 of them whatever the sizes come to.
    for (int i = 0; iNumConnects < 300000; ++i)
    {
        // Mostly short polygons, now and then a long one up to 255.
        const int iSize = i % 97 == 0 ? 255 - i % 13 : 1 + (i * 7) % 9;
        // Short polygons have 1 to 9 vertices and every 97th has 243 to 255. Polygon 0 has 255,
        // polygon 1 has 1 + 7 % 9 = 8 and polygon 97 has 255 - 97 % 13 = 249. The uneven sizes
        // make the ends fall at changing offsets.
        std::vector<int> polygon;
        for (int v = 0; v < iSize; ++v)
            polygon.push_back((i + v) % 8);
        iNumConnects += iSize;
        polygons.push_back(polygon);
    }
    std::vector<int> ids;
    for (size_t i = 0; i < polygons.size(); ++i)
        ids.push_back(static_cast<int>(i) + 10);
    // Ids add a word in front of each polygon, which moves the polygon ends in the file and must
    // not be counted as a vertex.
    for (bool bWithIDs : {false, true})
    {
        for (int iForm = 0; iForm < 3; ++iForm)
        {
            const std::string context =
                std::string(bWithIDs ? "ids " : "") + (iForm == 0 ? "ascii" : iForm == 1 ? "binary" : "compressed");
            const std::string file = FaceSetFile("ifs-counts.krf", iForm > 0, iForm == 2, polygons,
                                                 bWithIDs ? ids : std::vector<int>(), zvl::TS_FALSE, false);
            auto pParser = NewParser("ifs-counts-read.krf", file);
            KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
            ASSERT_TRUE(pBlock) << context;
            zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
            ASSERT_TRUE(pIFS) << context;
            ASSERT_EQ(static_cast<int>(polygons.size()), pIFS->GetNumPolygons()) << context;
            KRString sError;
            // The 8 is the node count of the written node block; the references (i + v) % 8 lie
            // between 0 and 7.
            EXPECT_TRUE(pIFS->CheckConsistency(8, &sError)) << context << ": " << ~sError;
            // Sums up the sizes as they were generated. Each stored start must equal this sum, so
            // a single wrong count shows at the polygon that follows it.
            int iStart = 0;
            for (int i = 0; i < pIFS->GetNumPolygons(); ++i)
            {
                const std::vector<int>& polygon = polygons[static_cast<size_t>(i)];
                ASSERT_EQ(iStart, pIFS->GetPolygonStart(i)) << context << " polygon " << i;
                ASSERT_EQ(static_cast<int>(polygon.size()), pIFS->GetNumPolygonVertices(i)) << context << " polygon " << i;
                const int* piConnects = pIFS->GetConnects(i);
                ASSERT_EQ(polygon, std::vector<int>(piConnects, piConnects + polygon.size())) << context;
                iStart += static_cast<int>(polygon.size());
            }
        }
    }
}

// A polygon of 256 vertices anywhere in a large section is refused by
// number, whether the read counted it or the arrays were replaced since.
TEST(KRFIndexedFaceSetBlock, FaceSetsRefuseALongPolygonDeepInTheSection)
{
    // With quads in front of it the long polygon starts at reference 40001 * 4 = 160004, far
    // behind the beginning of the section. Its index 5 is valid, so only the length is at fault.
    Polygons polygons(50000, std::vector<int>{0, 1, 2, 3});
    polygons[40001] = std::vector<int>(256, 5);
    for (int iForm = 0; iForm < 3; ++iForm)
    {
        for (bool bWithIDs : {false, true})
        {
            // All polygons share the id 3, which is accepted: ids need not be unique.
            const std::string file =
                FaceSetFile("ifs-long-deep.krf", iForm > 0, iForm == 2, polygons,
                            bWithIDs ? std::vector<int>(polygons.size(), 3) : std::vector<int>(), zvl::TS_FALSE, false);
            auto pParser = NewParser("ifs-long-deep-read.krf", file);
            KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
            ASSERT_TRUE(pBlock);
            KRFLog log;
            EXPECT_EQ(nullptr, pBlock->GetIFS()) << iForm << bWithIDs;
            // The number in the message is the 0-based position in the block, not the polygon's
            // id, which is 3 in the runs with ids.
            EXPECT_TRUE(log.Contains("Polygon 40001 has 256 vertices.")) << iForm << bWithIDs;
            EXPECT_TRUE(pBlock->IsRead());
        }
    }

    // Arrays replaced after the read are counted afresh.
    const std::string file = FaceSetFile("ifs-long-replaced.krf", true, false, {{0, 1, 2}, {3}}, {}, zvl::TS_FALSE, false);
    auto pParser = NewParser("ifs-long-replaced-read.krf", file);
    KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    // Both arrays are replaced, so counts taken while reading two polygons of 3 and 1 vertices no
    // longer apply. With 300 references and starts {0, 10} the second polygon runs to the end and
    // has 290.
    pBlock->SetConnects(IntArray(std::vector<int>(300, 1)));
    pBlock->SetPolygonStart(IntArray({0, 10}));
    KRFLog log;
    EXPECT_EQ(nullptr, pBlock->GetIFS());
    EXPECT_TRUE(log.Contains("Polygon 1 has 290 vertices."));
    // The same 300 references split at 0, 100 and 299 give 100, 199 and 1 vertices, all within the
    // limit. The earlier refusal does not stick to the block.
    pBlock->SetPolygonStart(IntArray({0, 100, 299}));
    zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
    ASSERT_TRUE(pIFS);
    EXPECT_EQ(100, pIFS->GetNumPolygonVertices(0));
    EXPECT_EQ(199, pIFS->GetNumPolygonVertices(1));
    EXPECT_EQ(1, pIFS->GetNumPolygonVertices(2));
}

// The block keeps its arrays once GetIFS has read it (readers keep face set
// blocks read); the face set has copies of its own.
TEST(KRFIndexedFaceSetBlock, FaceSetsCopyTheArraysOfABlockThatStaysRead)
{
    const Polygons polygons = {{0, 1, 2}, {3}, {4, 5, 6, 7}};
    for (bool bBinary : {false, true})
    {
        const std::string file = FaceSetFile("ifs-copies.krf", bBinary, false, polygons, {4, 5, 6}, zvl::TS_FALSE, false);
        auto pParser = NewParser("ifs-copies-read.krf", file);
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock);
        zvl::ref<KRIFS> pIFS(pBlock->GetIFS());
        ASSERT_TRUE(pIFS) << bBinary;
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), FaceSetValues(*pIFS->GetConnects())) << bBinary;
        EXPECT_EQ(4, pIFS->GetNumPolygonVertices(2)) << bBinary;
        EXPECT_TRUE(pBlock->IsRead()) << bBinary;
        EXPECT_EQ(polygons, PolygonsOf(*pBlock)) << bBinary;
        EXPECT_EQ((std::vector<int>{4, 5, 6}), FaceSetValues(*pBlock->GetIDs())) << bBinary;
        // Writing into the face set must leave the block at 0. If the two shared an array, the
        // block would show 7 here and so would the second face set below.
        pIFS->GetConnects()->Set(0, 7);
        EXPECT_EQ(0, pBlock->GetConnects()->Get(0)) << bBinary;
        // A second face set of the same block counts alike.
        zvl::ref<KRIFS> pAgain(pBlock->GetIFS());
        ASSERT_TRUE(pAgain) << bBinary;
        EXPECT_EQ(3, pAgain->GetNumPolygonVertices(0)) << bBinary;
        EXPECT_EQ(0, pAgain->GetConnects()->Get(0)) << bBinary;
    }
}

TEST(KRFIndexedFaceSetBlock, FreeAndReadAgain)
{
    for (bool bBinary : {false, true})
    {
        const std::string file =
            FaceSetFile("ifs-free.krf", bBinary, false, {{0, 1, 2}, {3}}, {4, 5}, zvl::TS_FALSE, false);
        auto pParser = NewParser("ifs-free-read.krf", file);
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << bBinary;
        // Freeing drops the polygons but not what the first pass learned about the block, so
        // ReadBlock can load them again without another ParseFile.
        pBlock->FreeBlock();
        EXPECT_FALSE(pBlock->IsRead());
        EXPECT_EQ(0, pBlock->GetNumPolygons());
        EXPECT_EQ(0, pBlock->GetNumConnects());
        ASSERT_TRUE(pBlock->ReadBlock()) << bBinary;
        EXPECT_EQ((Polygons{{0, 1, 2}, {3}}), PolygonsOf(*pBlock)) << bBinary;
        EXPECT_EQ((std::vector<int>{4, 5}), FaceSetValues(*pBlock->GetIDs())) << bBinary;
    }
}

namespace {

// The block base's line scanner, which reads the polygon lines.
struct LineScanner : KRFIndexedFaceSetBlock
{
    using KRFBlock::ScanLineInts;
};

} // namespace

// The scanner takes as many words as the first pass counts (GetNumWords), so
// both passes see the same polygons, and reads each as its leading integer.
TEST(KRFIndexedFaceSetBlock, ScansAsManyWordsAsTheFirstPassCounts)
{
    struct Case
    {
        const wchar_t* pszLine;
        std::vector<int> values;
    };
    // A comma right after a number only ends it, while one after a blank or another comma starts a
    // word that reads as 0. So "8,9 , -10" gives 8, 9, 0, -10. Reading stops at the first
    // character that is no digit, and a word without a number is 0. Numbers outside the int range
    // also give 0 and are not clamped, but leading zeros do no harm.
    const Case cases[] = {
        {L"1 2 -3\n", {1, 2, -3}},
        {L"  7\t8,9 , -10\r\n", {7, 8, 9, 0, -10}},
        // A comma that starts a word is a word of its own.
        {L"1,,2", {1, 0, 2}},
        {L"12abc -3x +4", {12, -3, 4}},
        {L"x 5", {0, 5}},
        {L"2147483647 -2147483648 2147483648 -2147483649", {INT_MAX, INT_MIN, 0, 0}},
        {L"00000000000000000042 -0", {42, 0}},
        {L"-", {0}},
        {L"", {}},
    };
    for (size_t iCase = 0; iCase < sizeof cases / sizeof cases[0]; ++iCase)
    {
        const Case& c = cases[iCase];
        const KRString sLine(c.pszLine);
        // The room for 8 values exceeds the longest line here, which has five words. The filler 99
        // is in no expected list, so a word that is counted but not stored shows up in the
        // comparison.
        std::vector<int> values(8, 99);
        const int iNumWords = LineScanner::ScanLineInts(sLine, values.data(), 8);
        EXPECT_EQ(sLine.GetNumWords(), iNumWords) << iCase;
        values.resize(static_cast<size_t>(iNumWords));
        EXPECT_EQ(c.values, values) << iCase;
    }
    // Words beyond the room are counted, not stored.
    int aiTwo[3] = {0, 0, 77};
    // The returned count can exceed the room, so a caller must compare the two before it relies on
    // the values. The third element lies beyond the stated room of 2 and has to keep its 77.
    EXPECT_EQ(4, LineScanner::ScanLineInts(KRString(L"1 2 3 4"), aiTwo, 2));
    EXPECT_EQ(77, aiTwo[2]);
}

// ---------------------------------------------------------------------------
// Binary fixtures

TEST(KRFIndexedFaceSetBlock, ReadsBinaryHeaders)
{
    struct Case
    {
        const char* pszName;
        int iHeaderSize;
        int iMapping;
        bool bOtherOrder;
        int iPartID;
        zvl::TriState tsMapping;
        Polygons polygons;
    };
    // A header of 116 bytes ends before the part id, which then stays -1, and one of 120 ends
    // before the mapping. Words past 124 are skipped. The section 1, -2, -5 gives the indices 0, 1
    // and 4, or the ids 1, 2 and 5 when the mapping word is 1.
    const Case cases[] = {
        {"full", 124, 0, false, 7, zvl::TS_FALSE, {{0, 1}, {4}}},
        {"other-order", 124, 0, true, 7, zvl::TS_FALSE, {{0, 1}, {4}}},
        {"node-ids", 124, 1, false, 7, zvl::TS_TRUE, {{1, 2}, {5}}},
        // Without the mapping word: undecided, and the node block has no ids.
        {"120", 120, 0, false, 7, zvl::TS_UNDEFINED, {{0, 1}, {4}}},
        {"116", 116, 0, false, -1, zvl::TS_UNDEFINED, {{0, 1}, {4}}},
        {"longer", 1024, 0, true, 7, zvl::TS_FALSE, {{0, 1}, {4}}},
    };
    for (const Case& c : cases)
    {
        // A single vertex written as -5 is the reference 5.
        auto pParser = NewParser("ifs-binary-header",
                                 BinaryFaceSetFile({1, -2, -5}, 2, 3, 0, c.iHeaderSize, c.iMapping, c.bOtherOrder));
        KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
        ASSERT_TRUE(pBlock) << c.pszName;
        EXPECT_EQ(c.iPartID, pBlock->GetPartID()) << c.pszName;
        EXPECT_EQ(c.tsMapping, pBlock->GetPolygonNodeIDMapping()) << c.pszName;
        EXPECT_EQ(L"Binary skin", std::wstring(~pBlock->GetName())) << c.pszName;
        ASSERT_NE(nullptr, pBlock->GetColor()) << c.pszName;
        EXPECT_EQ(KRRGBColor(0.25f, 0.5f, 1.0f), *pBlock->GetColor()) << c.pszName;
        // The file has only one node, yet index 4 reads: ReadBlock does not compare the references
        // with the node count.
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_EQ(c.polygons, PolygonsOf(*pBlock)) << c.pszName;
    }

    // The builder still writes 116 bytes of header here and only the stated size is 112, so the
    // refusal rests on the size word.
    auto pShort = NewParser("ifs-binary-header-112", BinaryFaceSetFile({1, -2}, 1, 2, 0, 112));
    KRFLog log;
    EXPECT_FALSE(pShort->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal header size found.\nBlock Type: *INDEXEDFACESET. ID: 2"));
}

// Pins a mended fault: the stored counts sized the arrays unchecked, so
// forged counts allocated gigabytes or read past the data section.
TEST(KRFIndexedFaceSetBlock, FirstPassRefusesStoredCountsBeyondTheSection)
{
    struct Case
    {
        const char* pszName;
        int iNumPolygons;
        int iNumConnects;
        int iWithID;
        const char* pszMessage;
    };
    // The section has three words. Four polygons can't share three references, as each needs at
    // least one. Two polygons with ids need 2 + 3 = 5 words. 0x7fffffff references of 4 bytes
    // would wrap to -4 in 32-bit arithmetic, so that case also covers the size calculation itself.
    const Case cases[] = {
        {"negative-polygons", -1, 3, 0, "Illegal number of polygons found."},
        {"more-polygons-than-references", 4, 3, 0, "Illegal number of polygons found."},
        {"huge-references", 2, 0x7fffffff, 0, "Block data too short for its item count"},
        {"one-reference-more", 2, 4, 0, "Block data too short for its item count"},
        // Ids promised by the flag need a word per polygon more.
        {"ids-without-room", 2, 3, 1, "Block data too short for its item count"},
    };
    for (const Case& c : cases)
    {
        auto pParser =
            NewParser("ifs-binary-counts", BinaryFaceSetFile({1, -2, -5}, c.iNumPolygons, c.iNumConnects, c.iWithID));
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *INDEXEDFACESET. ID: 2")) << c.pszName;
    }
}

// Pins a mended fault: the polygons of the section were read until their
// last reference whatever the counts, writing past the arrays when they held
// more references than counted and leaving references unset when fewer.
TEST(KRFIndexedFaceSetBlock, RefusesPolygonsThatDisagreeWithTheCounts)
{
    struct Case
    {
        const char* pszName;
        std::vector<int> section;
        int iNumPolygons;
        int iNumConnects;
        int iWithID;
    };
    // Ten quads: long enough to be walked several values at a time.
    std::vector<int> quads;
    for (int i = 0; i < 10; ++i)
        quads.insert(quads.end(), {1, 2, 3, -4});
    // All of these counts fit the size of the section, so the first pass can't object and only
    // walking the polygons shows the mismatch. Nine quads use 36 of the 40 references and eleven
    // would need 44. With ids, {9, 1, 2, -3, 8, -4} holds 3 + 1 = 4 references where 3 are stated.
    const Case cases[] = {
        {"runs-past-the-count", {1, 2, 3, -4}, 1, 3, 0},
        {"quads-end-early", quads, 9, 40, 0},
        {"quads-run-past", quads, 11, 40, 0},
        {"never-ends", {1, 2, 3}, 1, 3, 0},
        {"ends-early", {1, -2, 3}, 1, 3, 0},
        {"with-ids-runs-past", {9, 1, 2, -3, 8, -4}, 2, 3, 1},
        {"with-ids-ends-early", {9, -1, 8, -4, 5}, 2, 3, 1},
    };
    for (const Case& c : cases)
    {
        // Both forms must refuse alike, whether the section stands in the file as it is or behind
        // a size word.
        for (bool bCompressed : {false, true})
        {
            const std::string file = BinaryFaceSetFile(c.section, c.iNumPolygons, c.iNumConnects, c.iWithID, 124, 0,
                                                       false, bCompressed);
            auto pParser = NewParser("ifs-binary-mismatch", file);
            KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
            ASSERT_TRUE(pBlock) << c.pszName << " " << bCompressed;
            KRFLog log;
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName << " " << bCompressed;
            EXPECT_TRUE(log.Contains("Internal error. Wrong number of connectivities.")) << c.pszName;
            EXPECT_FALSE(pBlock->IsRead());
        }
    }
}

// A polygon's last reference written as 0 or as the most negative number is
// no 1-based index, wherever it stands in the section.
TEST(KRFIndexedFaceSetBlock, RefusesIllegalBinaryIndices)
{
    for (int iLast : {0, INT_MIN})
    {
        // The bad value lands at word 3, 23 or 39 of the 40, counted from 0: near the front, in
        // the middle and at the very end of the section.
        for (int iPolygon : {0, 5, 9})
        {
            std::vector<int> quads;
            // Zero has no 1-based meaning, and INT_MIN can't be negated within an int. The counts
            // of 10 polygons and 40 references still match the section, so they are not what gets
            // refused.
            for (int i = 0; i < 10; ++i)
                quads.insert(quads.end(), {1, 2, 3, i == iPolygon ? iLast : -4});
            auto pParser = NewParser("ifs-binary-illegal", BinaryFaceSetFile(quads, 10, 40, 0));
            KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
            ASSERT_TRUE(pBlock);
            KRFLog log;
            EXPECT_FALSE(pBlock->ReadBlock()) << iLast << " " << iPolygon;
            EXPECT_TRUE(log.Contains("Inconsistent data. Illegal one based indices")) << iLast << " " << iPolygon;
            EXPECT_EQ(0, pBlock->GetNumConnects()) << "nothing half read is kept";
        }
    }
}

// Pins a mended fault: a compressed section's size is known only once it is
// unpacked, and the counts must fit it before anything is sized by them.
TEST(KRFIndexedFaceSetBlock, SecondPassRefusesCountsBeyondACompressedSection)
{
    // The 2000 equal quads take 8000 words, a long and regular section.
    Polygons polygons;
    for (int i = 0; i < 2000; ++i)
        polygons.push_back({0, 1, 2, 3});
    std::string file = FaceSetFile("ifs-compressed-count.krf", true, true, polygons, {}, zvl::TS_FALSE, false);
    // The face set block follows the file header (24 bytes) and the node
    // block (type, id, 16-byte record, data size word and section, marker).
    int32_t iNodeDataSize = 0;
    // The data size is the fourth word of the node block, after type, id and header size, hence
    // the offset 12. The node data may be compressed, so its size is taken from the file instead
    // of being computed.
    std::memcpy(&iNodeDataSize, &file[24 + 12], 4);
    const size_t uiFaceSet = 24 + 8 + 16 + static_cast<size_t>(iNodeDataSize) + 4;
    int32_t iTypeID = 0;
    std::memcpy(&iTypeID, &file[uiFaceSet], 4);
    // Guards the offset worked out above. If the layout ahead of the face set changed, the forged
    // counts would land in other bytes and the test would prove nothing.
    ASSERT_EQ(1006, iTypeID);
    // The two counts lie at offsets 116 and 120 of the block.
    const int32_t iForged = 0x10000000;
    // Both counts get the same value, so there are not more polygons than references and the check
    // on the polygon count passes. At 4 bytes each, 0x10000000 references would take 1 GiB.
    std::memcpy(&file[uiFaceSet + 116], &iForged, 4);
    std::memcpy(&file[uiFaceSet + 120], &iForged, 4);
    auto pParser = NewParser("ifs-compressed-forged", file);
    KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
    // The first pass must accept the forged file; the refusal is expected from ReadBlock.
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

// ---------------------------------------------------------------------------
// Filling in memory and writing

TEST(KRFIndexedFaceSetBlock, AddsPolygonsWithinItsRoom)
{
    KRFParser parser(KRString(L""));
    KRFIndexedFaceSetBlock block(&parser, 1);
    const int aiRefs[] = {3, 4, 5};
    EXPECT_FALSE(block.AddPolygon(aiRefs, 3, -1)) << "no room";

    // Room for two polygons and four references in all. The refused calls between the accepted
    // ones must use up none of it, or the last reference would no longer fit.
    block.Allocate(2, 4, false);
    EXPECT_FALSE(block.AddPolygon(aiRefs, 3, 7)) << "an id without id room";
    EXPECT_FALSE(block.AddPolygon(aiRefs, 0, -1)) << "no vertex";
    EXPECT_TRUE(block.AddPolygon(aiRefs, 3, -1));
    EXPECT_FALSE(block.AddPolygon(aiRefs, 2, -1)) << "one reference left";
    // Passes the single reference 5, which takes the fourth and last place.
    EXPECT_TRUE(block.AddPolygon(aiRefs + 2, 1, -1));
    EXPECT_FALSE(block.AddPolygon(aiRefs, 1, -1)) << "full";
    EXPECT_EQ((Polygons{{3, 4, 5}, {5}}), PolygonsOf(block));

    // Allocating again discards the polygons and decides anew about ids. From here on an id is
    // required, where it was refused before.
    block.Allocate(1, 3, true);
    EXPECT_EQ(0, block.GetNumPolygons());
    EXPECT_FALSE(block.AddPolygon(aiRefs, 3, -1)) << "no id with id room";
    EXPECT_TRUE(block.AddPolygon(aiRefs, 3, 9));
    EXPECT_EQ((std::vector<int>{9}), FaceSetValues(*block.GetIDs()));

    // Stays in force to the end of the test, so the call with the null pointer, the one that is
    // expected to assert, comes last.
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(block.AddPolygon(nullptr, 1, -1));
}

TEST(KRFIndexedFaceSetBlock, SetPolygonsCopiesFromTheStartAndDropsTheIDs)
{
    KRFParser parser(KRString(L""));
    KRFIndexedFaceSetBlock block(&parser, 1);
    FillBlock(block, {{1, 2, 3}, {4, 5}}, {7, 8});
    const int aiRefs[] = {9, 9};
    const int aiStarts[] = {0};
    block.SetPolygons(aiRefs, 2, aiStarts, 1);
    // Only the first two of the five references are overwritten and the arrays keep their sizes.
    // The start given is 0, as before, so the starts remain {0, 3}.
    EXPECT_EQ((std::vector<int>{9, 9, 3, 4, 5}), FaceSetValues(*block.GetConnects()));
    EXPECT_EQ((std::vector<int>{0, 3}), FaceSetValues(*block.GetPolygonStart()));
    EXPECT_EQ(0, block.GetIDs()->GetNumItems());

    // These setters replace whole arrays, sizes included, each on its own. Between the calls the
    // references and starts may disagree, so the block should be used only after the last one.
    block.SetConnects(IntArray({1, 2}));
    block.SetPolygonStart(IntArray({0, 1}));
    block.SetIDs(IntArray({5, 6}));
    EXPECT_EQ((Polygons{{1}, {2}}), PolygonsOf(block));
    EXPECT_EQ((std::vector<int>{5, 6}), FaceSetValues(*block.GetIDs()));
}

TEST(KRFIndexedFaceSetBlock, RefusesWhatCannotBeWritten)
{
    struct Case
    {
        const char* pszName;
        std::vector<int> connects;
        std::vector<int> starts;
        std::vector<int> ids;
        zvl::TriState tsMapping;
        const char* pszMessage;
    };
    // Starts {0, 0} leave the first polygon empty, {0, 5} points past two references, and {1}
    // leaves reference 0 in no polygon. Index 0 is fine under an index mapping because it is
    // written as 1, but the index -1 would be written as 0.
    const Case cases[] = {
        {"ids-per-polygon", {0, 1, 2}, {0, 2}, {4}, zvl::TS_FALSE, "Num IDs differs from num. polygons"},
        // A node id of 0 or less would read back as the end of a polygon.
        {"node-id-zero", {3, 0, 2}, {0}, {}, zvl::TS_TRUE, "Vertex references must be positive"},
        {"negative-index", {1, -1}, {0}, {}, zvl::TS_FALSE, "Vertex references must be positive"},
        {"polygon-without-vertex", {1, 2}, {0, 0}, {}, zvl::TS_FALSE,
         "Polygon starts disagree with the vertex references."},
        {"start-beyond-references", {1, 2}, {0, 5}, {}, zvl::TS_FALSE,
         "Polygon starts disagree with the vertex references."},
        {"references-before-the-first-start", {1, 2}, {1}, {}, zvl::TS_FALSE,
         "Polygon starts disagree with the vertex references."},
    };
    for (const Case& c : cases)
    {
        for (bool bBinary : {false, true})
        {
            KRFLog log;
            WrittenFile("ifs-write-refused.krf", bBinary, false, [&](KRFParser& writer) {
                KRFIndexedFaceSetBlock block(&writer, 2);
                block.SetPolygonNodeIDMapping(c.tsMapping);
                // The setters take the contradictory arrays without complaint; it is WriteBlock
                // that compares them.
                block.SetConnects(IntArray(c.connects));
                block.SetPolygonStart(IntArray(c.starts));
                block.SetIDs(IntArray(c.ids));
                EXPECT_FALSE(block.WriteBlock()) << c.pszName;
            });
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName << " " << bBinary;
        }
    }
}

// Pins a mended fault: a block of a file that was not read holds no polygons
// and was written as an empty block.
TEST(KRFIndexedFaceSetBlock, RefusesWritingABlockNotRead)
{
    auto pParser = NewParser("ifs-unread", std::string(ASCII_NODES) + "*INDEXEDFACESET 2\n%NODES #1\n1 -2\n");
    // The block has been through the first pass only, so it knows its options but holds no
    // polygons.
    KRFIndexedFaceSetBlock* pBlock = ParsedFaceSet(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    const std::string file = WrittenFile("ifs-write-unread.krf", false, false, [pBlock](KRFParser& writer) {
        // Points the block at the writing parser, so that WriteBlock addresses the new file and
        // not the one it came from.
        pBlock->SetParser(&writer);
        EXPECT_FALSE(pBlock->WriteBlock());
    });
    // The writer is lent by WrittenFile for the length of the call, so the block is given back its
    // own parser before anything else uses it.
    pBlock->SetParser(pParser.get());
    EXPECT_TRUE(log.Contains("Block not read"));
    // The file holds nothing but its header: the refusal comes before any line of the block is
    // written.
    EXPECT_EQ("*KRF-1.00\n\n", file);
}
