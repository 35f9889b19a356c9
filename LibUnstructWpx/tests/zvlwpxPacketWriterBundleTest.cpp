/*
 * Checks the writers that pack a whole export into a single bundle file, one binary and one as
 * JSON or script text. The small tests pin the byte layout of the header and of a block by hand.
 * The larger ones feed one shared set of sample packets through the common writer interface,
 * finish the file, read it back and compare packet by packet. Size limits, gaps in the indices and
 * failing files are covered too, with the logged message checked along with the false result.
 */
#include "WpxTestSupport.h"

#include "zvlwpxBundleHeader.h"
#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxPacketWriterBinBundle.h"
#include "zvlwpxPacketWriterJsBundle.h"

#include "zvlBase64.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using wpxtest::sampleFragment;
using wpxtest::sampleFrame;

typedef std::vector<uint8_t> Bytes;

std::string readText(const std::string& path)
{
    const Bytes bytes = wpxtest::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Splits at newlines and drops them. Blank lines inside the text stay as empty strings, but a
// final newline adds no entry: "a\n\nb\n" gives "a", "" and "b". A test that cares about the final
// newline therefore has to look at the text itself.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Everything the driver hands a writer, in the driver's order.
struct SampleExport
{
    zvlwpx::PktLowResGridDirectory gridDirectory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    // Each packet sits at the position that equals its index, because the read-back checks use the
    // block id to look up the sample to compare with.
    std::vector<zvlwpx::PktFrame> frames = {sampleFrame(0, 2), sampleFrame(1, 1)};
    std::vector<zvlwpx::PktFragment> fragments;
    zvlwpx::PktFragmentDirectory fragmentDirectory;
    zvl::String modelInfo = zvl::String("{\n  \"frameCount\": 2\n}\n");

    // The fragment sizes are made-up numbers, not taken from the fragments. That is enough here,
    // since the round trip only checks that the array comes back unchanged.
    SampleExport()
    {
        wpxtest::sampleLowResGrids(&gridDirectory, &grids);
        for (uint32_t f = 0; f < 4; ++f) fragments.push_back(sampleFragment(f, 1 + 3 * f));
        fragmentDirectory.sizeUnit = 10;
        fragmentDirectory.fragmentSizeArr = {1, 2, 3, 4};
    }

    // Frame 1 comes between fragments 2 and 3, and the model info comes last, so a writer that
    // sorts or moves packets shows it in the file. Finishing is left to the caller, which may
    // first want to read the byte count. A failed ASSERT in here ends only this helper, not the
    // test that called it.
    void writeTo(zvlwpx::PacketWriter* writer) const
    {
        ASSERT_TRUE(writer->initializeOutputs());
        ASSERT_TRUE(writer->writeLowResGridsAndDirectory(gridDirectory, grids));
        ASSERT_TRUE(writer->writeFrame(frames[0]));
        for (size_t f : {0u, 1u, 2u}) ASSERT_TRUE(writer->writeFragment(fragments[f]));
        ASSERT_TRUE(writer->writeFrame(frames[1]));
        ASSERT_TRUE(writer->writeFragment(fragments[3]));
        ASSERT_TRUE(writer->writeFragmentDirectory(fragmentDirectory));
        ASSERT_TRUE(writer->writeModelInfo(modelInfo));
    }
};

TEST(BundleHeader, IsTheMagicTheTotalSizeAndFourZeroWords)
{
    EXPECT_EQ(std::string("wpxbundle_ver001"), zvlwpx::BundleHeader::asciiMagicString());
    // Eight different bytes make a wrong byte order visible: the size must come out with its
    // lowest byte, 0x08, first.
    const Bytes header = zvlwpx::BundleHeader::encodeHeader(0x0102030405060708ull);
    Bytes expected = {'w', 'p', 'x', 'b', 'u', 'n', 'd', 'l', 'e', '_', 'v', 'e', 'r', '0', '0', '1',
                      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    // The magic takes 16 bytes and the size 8, so filling up to 40 adds the 16 zero bytes of the
    // four empty words.
    expected.resize(40, 0);
    EXPECT_EQ(expected, header);
}

TEST(BundleBlock, CountsItsTwelveByteHeadInItsSize)
{
    zvlwpx::ByteArrayOutputStream stream;
    ASSERT_TRUE(zvlwpx::BundleBlock::encodeBlock(zvlwpx::BlockType::FRAGMENT, 0x01020304u, {}, &stream));
    ASSERT_TRUE(zvlwpx::BundleBlock::encodeBlock(zvlwpx::BlockType::MODEL_INFO, 0, {'{', '}'}, &stream));
    // Each head is size, type and id, four bytes each with the lowest byte first. The first block
    // has no payload, so its size is 12 (0x0C), which happens to equal its type. The second
    // carries two bytes, so its size is 14 (0x0E) and its type is 1.
    const Bytes expected = {0x0C, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
                            0x0E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, '{', '}'};
    EXPECT_EQ(expected, stream.byteArray());
}

// Block sizes are unsigned 32-bit, head included.
TEST(BundleBlock, FitsPayloadsUpToTheSizeFieldsRange)
{
    struct Case
    {
        uint64_t payload;
        uint64_t maxBlockBytes;
        bool fits;
    };
    // A payload fits when payload + 12 is at most the limit. 0xFFFFFFFF - 12 lands exactly on the
    // largest size and one byte more does not fit. In the last row the limit is below the head
    // itself: an unsigned 11 - 12 would wrap to a huge value and accept the payload, so the answer
    // must be false there.
    const Case cases[] = {
        {0, 12, true},
        {1, 12, false},
        {0xFFFFFFFFull - 12, 0xFFFFFFFFull, true},
        {0xFFFFFFFFull - 11, 0xFFFFFFFFull, false},
        {0, 11, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, zvlwpx::BundleBlock::payloadFits(c.payload, c.maxBlockBytes)) << c.payload;

    zvlwpx::ByteArrayOutputStream stream;
    wpxtest::WpxErrors errors;
    // Only the head is encoded, so no payload of 4 GB is needed. The limit passed in lies far
    // above 32 bits, which leaves the size field itself as the reason to refuse: 0xFFFFFFFF - 11 +
    // 12 is 0x100000000. A refused head must leave the stream untouched.
    EXPECT_FALSE(zvlwpx::BundleBlock::encodeBlockHead(zvlwpx::BlockType::FRAME, 7, 0xFFFFFFFFull - 11,
                                                      0xFFFFFFFFFFull, &stream));
    EXPECT_EQ("Bundle block of type 11 and id 7 would pass the 32-bit block size", errors.last());
    EXPECT_EQ(0u, stream.numBytesWritten());
}

TEST(PacketWriterBinBundle, WritesTheHeaderTheModelInfoAndTheBlocksByHand)
{
    const std::string path = wpxtest::freshFolder("bin-small") + "/model.wpxbin";
    zvlwpx::PacketWriterBinBundle writer{zvl::String(path)};
    ASSERT_TRUE(writer.initializeOutputs());
    ASSERT_TRUE(writer.writeFrame(zvlwpx::PktFrame()));
    zvlwpx::PktFragmentDirectory directory;
    directory.sizeUnit = 10;
    ASSERT_TRUE(writer.writeFragmentDirectory(directory));
    // The empty frame takes 12 + 17 bytes and the directory 12 + 10. The 40-byte file header is
    // not part of the count.
    EXPECT_EQ(29u + 22u, writer.numBytesWritten());
    ASSERT_TRUE(writer.writeModelInfo(zvl::String("{}")));
    ASSERT_TRUE(writer.finializeOutputs());

    // The total of 105 is the header's 40 bytes plus blocks of 14, 29 and 22. The model info was
    // handed over last and still stands first among the blocks.
    Bytes expected = {'w', 'p', 'x', 'b', 'u', 'n', 'd', 'l', 'e', '_', 'v', 'e', 'r', '0', '0', '1',
                      105, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes blocks = {
        14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, '{', '}',                        // model info
        29, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0,                                  // frame 0
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                     //   empty frame
        22, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,                                   // fragment directory
        1, 0, 10, 0, 0, 0, 0, 0, 0, 0,                                         //   unit 10, no sizes
    };
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(expected, wpxtest::readFileBytes(path));
}

TEST(PacketWriterBinBundle, PutsTheModelInfoFirstAndTheRestInArrivalOrder)
{
    const SampleExport sample;
    const std::string path = wpxtest::freshFolder("bin-roundtrip") + "/model.wpxbin";
    zvlwpx::PacketWriterBinBundle writer{zvl::String(path)};
    sample.writeTo(&writer);
    // Read after the model info was handed over but before the file is finished. It is compared
    // below with the sum over the blocks found in the file.
    const uint64_t blockBytes = writer.numBytesWritten();
    ASSERT_TRUE(writer.finializeOutputs());

    wpxtest::BinBundle bundle;
    std::string why;
    ASSERT_TRUE(wpxtest::readBinBundle(wpxtest::readFileBytes(path), &bundle, &why)) << why;
    struct Expected
    {
        uint8_t type;
        uint32_t id;
    };
    // Pairs of block type and id. The types are 1 for the model info, 3 for the grid directory, 13
    // for a grid, 11 for a frame, 12 for a fragment and 2 for the fragment directory. Apart from
    // the leading model info this follows the calls in writeTo, with frame 1 ahead of fragment 3.
    const Expected order[] = {{1, 0},  {3, 0},  {13, 0}, {13, 1}, {11, 0}, {12, 0},
                              {12, 1}, {12, 2}, {11, 1}, {12, 3}, {2, 0}};
    // Has to stop the test on a mismatch, since the loop indexes the expected order by the number
    // of blocks read.
    ASSERT_EQ(std::size(order), bundle.blocks.size());
    uint64_t counted = 0;
    for (size_t b = 0; b < bundle.blocks.size(); ++b)
    {
        const wpxtest::BundleBlock& block = bundle.blocks[b];
        EXPECT_EQ(order[b].type, block.type) << b;
        EXPECT_EQ(order[b].id, block.id) << b;
        // Block 0 is the model info, which the binary writer leaves out of its byte count. The
        // others count with their 12-byte head.
        if (b > 0) counted += 12 + block.payload.size();
        switch (block.type)
        {
        case 1:
            EXPECT_EQ(sample.modelInfo.toStdString(), std::string(block.payload.begin(), block.payload.end()));
            break;
        case 3:
        {
            zvlwpx::PktLowResGridDirectory directory;
            ASSERT_TRUE(wpxtest::decodeExactly(block.payload, &wpxtest::readLowResGridDirectory, &directory, &why))
                << why;
            wpxtest::expectSameLowResGridDirectory(sample.gridDirectory, directory);
            break;
        }
        case 13:
        {
            zvlwpx::PktLowResGrid grid;
            ASSERT_TRUE(wpxtest::decodeExactly(block.payload, &wpxtest::readLowResGrid, &grid, &why)) << why;
            wpxtest::expectSameLowResGrid(sample.grids[block.id], grid);
            break;
        }
        case 11:
        {
            zvlwpx::PktFrame frame;
            ASSERT_TRUE(wpxtest::decodeExactly(block.payload, &wpxtest::readFrame, &frame, &why)) << why;
            wpxtest::expectSameFrame(sample.frames[block.id], frame);
            break;
        }
        case 12:
        {
            zvlwpx::PktFragment fragment;
            ASSERT_TRUE(wpxtest::decodeExactly(block.payload, &wpxtest::readFragment, &fragment, &why)) << why;
            wpxtest::expectSameFragment(sample.fragments[block.id], fragment);
            break;
        }
        case 2:
        {
            zvlwpx::PktFragmentDirectory directory;
            ASSERT_TRUE(wpxtest::decodeExactly(block.payload, &wpxtest::readFragmentDirectory, &directory, &why))
                << why;
            EXPECT_EQ(sample.fragmentDirectory.fragmentSizeArr, directory.fragmentSizeArr);
            break;
        }
        }
    }
    EXPECT_EQ(blockBytes, counted);
}

// A block whose size field would not hold its length is refused; the
// limit is lowered so small packets reach it, and a block that ends right
// at it is still taken.
TEST(PacketWriterBinBundle, RefusesABlockBeyondItsSizeFieldAndAFileItCannotWrite)
{
    const zvlwpx::PktFrame small = sampleFrame(0, 0);
    const zvlwpx::PktFrame large = sampleFrame(1, 1);
    const std::string folder = wpxtest::freshFolder("bin-limit");
    // The second argument lowers the largest block size to exactly the small frame with its head.
    // The large frame has to be the bigger packet for this test to mean anything. The message
    // still speaks of the 32-bit size, whatever limit was passed.
    zvlwpx::PacketWriterBinBundle writer(zvl::String(folder + "/a.wpxbin"), 12 + small.packetSize());
    wpxtest::WpxErrors errors;
    EXPECT_TRUE(writer.writeFrame(small));
    EXPECT_FALSE(writer.writeFrame(large));
    EXPECT_EQ("Bundle block of type 11 and id 1 would pass the 32-bit block size", errors.last());
    // The refused frame adds nothing, so the count stays at that of the accepted one.
    EXPECT_EQ(12 + small.packetSize(), writer.numBytesWritten());

    // Constructing the writer reports nothing about the missing folder. The failure shows when the
    // outputs are finished.
    zvlwpx::PacketWriterBinBundle nowhere{zvl::String(folder + "/no/such/b.wpxbin")};
    EXPECT_FALSE(nowhere.finializeOutputs());
    EXPECT_EQ("Cannot create file: " + folder + "/no/such/b.wpxbin: No such file or directory", errors.last());

    // A full disk at the close: the reason, and no bundle.
    zvlwpx::PacketWriterBinBundle full{zvl::String(folder + "/full.wpxbin")};
    ASSERT_TRUE(full.writeFrame(small));
    {
        // Makes the first close inside this scope fail with ENOSPC. The inner block ends the fault
        // before the checks that follow.
        qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_CLOSE, 1, ENOSPC);
        EXPECT_FALSE(full.finializeOutputs());
    }
    EXPECT_EQ("Error writing file: " + folder + "/full.wpxbin: No space left on device", errors.last());
    EXPECT_FALSE(wpxtest::fileExists(folder + "/full.wpxbin"));
}

// Cuts the bare object out of a script bundle so that both forms can go through the same reader.
// Plain JSON is returned as it is.
std::string bundleObjectText(const std::string& text, bool script)
{
    if (!script) return text;
    const size_t first = text.find('\n');
    // Finds the first line that is just a closing brace. Nested braces are indented and so do not
    // match, and the unindented one of the "if" in the tail comes later.
    const size_t last = text.find("\n}\n");
    // Starts after the first line and ends behind the newline that follows the brace. For "v
    // =\n{\n}\nx" first is 3 and last is 5, so four characters from position 4 are taken:
    // "{\n}\n".
    return text.substr(first + 1, last + 2 - first);
}

// The same packets come back from a ".json" and a ".js" bundle; only the
// script one is wrapped in the assignment and the push onto the page's
// shared array.
// Both bundles are single files of the write rule: every failing step of
// the table answers false with the reason logged once and the earlier file
// kept, targets that are no regular file are refused, a link is replaced.
TEST(PacketWriterBundles, PassTheWriteFailureTable)
{
    const SampleExport sample;
    for (const bool binary : {true, false})
    {
        qlntest::WriteFailureTableOptions options;
        // The name matters for the script writer: the ending ".js" selects the wrapped form, whose
        // last line is checked below.
        options.targetName = binary ? "model.wpx" : "model.js";
        qlntest::RunWriteFailureTable(
            binary ? "binary bundle" : "script bundle",
            [&](const std::string& target) {
                // Created anew for each run, along with the writer, so messages from one failing
                // step cannot show up in the outcome of another.
                wpxtest::WpxErrors errors;
                std::unique_ptr<zvlwpx::PacketWriter> writer;
                if (binary)
                    writer.reset(new zvlwpx::PacketWriterBinBundle(zvl::String(target)));
                else
                    writer.reset(new zvlwpx::PacketWriterJsBundle(zvl::String(target)));
                sample.writeTo(writer.get());
                qlntest::WriteOutcome outcome;
                outcome.ok = writer->finializeOutputs();
                // All messages are joined, one per line, so a reason that is logged twice can be
                // told from one that is logged once.
                for (const std::string& message : errors.messages()) outcome.error += message + "\n";
                if (outcome.ok && binary)
                {
                    EXPECT_EQ(0, readText(target).compare(0, 16, "wpxbundle_ver001"));
                }
                if (outcome.ok && !binary)
                {
                    EXPECT_EQ("WPX_BASE64_MODEL_BUNDLE_ARR.push(WPX_BASE64_MODEL_BUNDLE_OBJ)",
                              linesOf(readText(target)).back());
                }
                return outcome;
            },
            options);
    }
}

TEST(PacketWriterJsBundle, CarriesTheModelAndEveryPacketAsBase64)
{
    const SampleExport sample;
    const std::string folder = wpxtest::freshFolder("js-roundtrip");
    struct Case
    {
        std::string fileName;
        bool script;
    };
    // The last name ends in ".js" but has ".json" before it, and it must still give plain JSON
    // without the script wrapper.
    const Case cases[] = {{"model.json", false}, {"model.js", true}, {"model.json.js", false}};
    nlohmann::json firstObject;
    for (const Case& c : cases)
    {
        const std::string path = folder + "/" + c.fileName;
        zvlwpx::PacketWriterJsBundle writer{zvl::String(path)};
        sample.writeTo(&writer);
        // This writer counts the raw packet bytes of frames and fragments only. The grids, the
        // directories and the model info add nothing, and neither does the growth through Base64.
        uint64_t packetBytes = 0;
        for (const auto& f : sample.frames) packetBytes += f.packetSize();
        for (const auto& f : sample.fragments) packetBytes += f.packetSize();
        EXPECT_EQ(packetBytes, writer.numBytesWritten()) << c.fileName;
        ASSERT_TRUE(writer.finializeOutputs()) << c.fileName;

        const std::string text = readText(path);
        const std::vector<std::string> lines = linesOf(text);
        // Also guards the step back by five lines from the end below.
        ASSERT_GE(lines.size(), 8u);
        if (c.script)
        {
            EXPECT_EQ("var WPX_BASE64_MODEL_BUNDLE_OBJ =", lines.front());
            // The array is created only if the page does not have it yet. Several bundles loaded
            // into one page thus add to the same array instead of replacing it.
            const std::vector<std::string> tail(lines.end() - 5, lines.end());
            EXPECT_EQ(std::vector<std::string>({"", "if (typeof WPX_BASE64_MODEL_BUNDLE_ARR === \"undefined\") {",
                                                "    var WPX_BASE64_MODEL_BUNDLE_ARR = []", "}",
                                                "WPX_BASE64_MODEL_BUNDLE_ARR.push(WPX_BASE64_MODEL_BUNDLE_OBJ)"}),
                      tail);
        }
        else
        {
            EXPECT_EQ("{", lines.front()) << c.fileName;
            EXPECT_EQ("}", lines.back()) << c.fileName;
        }
        // Checked on the text because the split lines look the same with and without a final
        // newline.
        EXPECT_EQ('\n', text.back());
        // The model description is nested: later lines two spaces deeper,
        // no trailing blank line.
        EXPECT_NE(std::string::npos, text.find("  \"bundleMagic\": \"wpxbundle_ver001\",\n"
                                               "  \"modelInfo\": {\n    \"frameCount\": 2\n  },\n"
                                               "  \"frameArr\": [\n"));

        wpxtest::ScriptBundle bundle;
        std::string why;
        ASSERT_TRUE(wpxtest::readScriptBundleObject(bundleObjectText(text, c.script), &bundle, &why))
            << c.fileName << ": " << why;
        EXPECT_EQ(2, bundle.object["modelInfo"]["frameCount"].get<int>());
        ASSERT_EQ(2u, bundle.frames.size());
        for (uint32_t f = 0; f < 2; ++f) wpxtest::expectSameFrame(sample.frames[f], bundle.frames.at(f));
        ASSERT_EQ(4u, bundle.fragments.size());
        for (uint32_t f = 0; f < 4; ++f) wpxtest::expectSameFragment(sample.fragments[f], bundle.fragments.at(f));
        // A json value starts as null, so the first case stores its object and the later ones are
        // compared with it. The file name may change the wrapping but not the content.
        if (firstObject.is_null())
            firstObject = bundle.object;
        else
            EXPECT_EQ(firstObject, bundle.object) << c.fileName;
    }
}

TEST(PacketWriterJsBundle, StandsNullForIndicesNeverReceived)
{
    const std::string path = wpxtest::freshFolder("js-gaps") + "/gaps.json";
    // Frame 2 arrives first, then frame 0, then frame 2 again, and frame 1 never comes. The array
    // then has three entries, up to the highest index received.
    zvlwpx::PacketWriterJsBundle writer{zvl::String(path)};
    ASSERT_TRUE(writer.writeFrame(sampleFrame(2, 0)));
    ASSERT_TRUE(writer.writeFrame(sampleFrame(0, 0)));
    ASSERT_TRUE(writer.writeFrame(sampleFrame(2, 1)));   // replaces the first frame 2
    ASSERT_TRUE(writer.writeModelInfo(zvl::String("{}  \n\n")));
    ASSERT_TRUE(writer.finializeOutputs());

    // Encodes the packet alone, without the 12-byte block head that the binary bundle puts in
    // front.
    const auto encoded = [](const zvlwpx::PktFrame& frame) {
        zvlwpx::ByteArrayOutputStream bytes;
        frame.writeToStream(&bytes);
        return zvl::Base64::encode(bytes.byteArray().data(), bytes.byteArray().size());
    };
    // The null keeps each frame at the array position of its index. The blanks and newlines after
    // the model info are gone, so the comma follows the brace directly, and an array without
    // packets still takes an opening and a closing line.
    const std::vector<std::string> expected = {
        "{",
        "  \"bundleMagic\": \"wpxbundle_ver001\",",
        "  \"modelInfo\": {},",
        "  \"frameArr\": [",
        "    \"" + encoded(sampleFrame(0, 0)) + "\",",
        "    null,",
        "    \"" + encoded(sampleFrame(2, 1)) + "\"",
        "  ],",
        "  \"fragmentArr\": [",
        "  ]",
        "}",
    };
    EXPECT_EQ(expected, linesOf(readText(path)));

    wpxtest::WpxErrors errors;
    zvlwpx::PacketWriterJsBundle nowhere{zvl::String(wpxtest::freshFolder("js-gaps") + "/no/x.js")};
    EXPECT_FALSE(nowhere.finializeOutputs());
    EXPECT_NE(std::string::npos, errors.last().find("Cannot create file: "));
    EXPECT_NE(std::string::npos, errors.last().find(": No such file or directory")) << errors.last();
}

} // namespace
