/*
 * Checks the writer that spreads an export over a folder, with packets in data files and their
 * offsets in index files beside them. Tests write sample packets, finish the outputs and compare
 * what the folder reader returns, or look at the raw index words. Packets may arrive in any order,
 * but the files hold them by index, so much of the code is about packets that are held, missing or
 * repeated. The rest covers calls the writer refuses by assertion, files that cannot be created or
 * closed, and the limit set by 32-bit offsets.
 */
#include "WpxTestSupport.h"

#include "zvlwpxPacketWriterDatabase.h"

#include "AssertTestSupport.h"
#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using wpxtest::sampleFragment;
using wpxtest::sampleFrame;

typedef std::vector<uint8_t> Bytes;

// Returns the whole index as plain words, including the leading 1 that stands before the offsets.
// Fewer than four bytes left over at the end are ignored.
std::vector<uint32_t> offsetsOf(const std::string& indexPath)
{
    const Bytes bytes = wpxtest::readFileBytes(indexPath);
    std::vector<uint32_t> words;
    wpxtest::Cursor in(bytes);
    while (in.remaining() >= 4) words.push_back(in.u32());
    return words;
}

TEST(PacketWriterDatabase, WritesEveryPacketKindThatTheReaderGetsBackEqual)
{
    const std::string folder = wpxtest::freshFolder("db-roundtrip");
    zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
    ASSERT_TRUE(writer.initializeOutputs());
    // Bytes are counted before any packet arrives. The offsets checked in these tests start at 4,
    // so a data file holds four bytes ahead of its first packet.
    EXPECT_EQ(8u, writer.numBytesWritten());

    zvlwpx::PktLowResGridDirectory gridDirectory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    wpxtest::sampleLowResGrids(&gridDirectory, &grids);
    ASSERT_TRUE(writer.writeLowResGridsAndDirectory(gridDirectory, grids));

    const std::vector<zvlwpx::PktFrame> frames = {sampleFrame(0, 2), sampleFrame(1, 1)};
    std::vector<zvlwpx::PktFragment> fragments;
    for (uint32_t f = 0; f < 5; ++f) fragments.push_back(sampleFragment(f, 3 + 2 * f));
    // Fragments arrive out of order: 1 and 2 wait for 0.
    ASSERT_TRUE(writer.writeFrame(frames[0]));
    // Fragment 4 then has to wait for 3, so holding is tried once more after some fragments have
    // had their turn.
    for (uint32_t f : {1u, 2u, 0u, 4u, 3u}) ASSERT_TRUE(writer.writeFragment(fragments[f])) << f;
    ASSERT_TRUE(writer.writeFrame(frames[1]));

    zvlwpx::PktFragmentDirectory fragmentDirectory;
    fragmentDirectory.sizeUnit = 10;
    for (const zvlwpx::PktFragment& f : fragments)
        fragmentDirectory.fragmentSizeArr.push_back(zvlwpx::pktSizeInUnits(f.packetSize(), 10));
    ASSERT_TRUE(writer.writeFragmentDirectory(fragmentDirectory));
    // A model description with non-ASCII text is counted as UTF-8 bytes.
    const std::string modelInfoUtf8 = "{\"name\": \"Stra\xC3\x9F" "e \xE2\x86\x92 \xC3\xA9\"}";
    const zvl::String modelInfo = zvl::String::fromUtf8(modelInfoUtf8.c_str());
    // The text has 22 characters, but the sharp s and the accented e take two bytes each and the
    // arrow three, which makes 26 bytes. A count by characters would fall four short.
    ASSERT_EQ(22u, modelInfo.size());
    const uint64_t before = writer.numBytesWritten();
    ASSERT_TRUE(writer.writeModelInfo(modelInfo));
    EXPECT_EQ(before + modelInfoUtf8.size(), writer.numBytesWritten());
    ASSERT_TRUE(writer.finializeOutputs());

    // The 8 is the count right after initializeOutputs, and the last 4 comes with the grids. The
    // index files are left out of the count: no term here grows with the number of offsets.
    uint64_t expectedBytes = 8 + modelInfoUtf8.size() + fragmentDirectory.packetSize() + gridDirectory.packetSize() + 4;
    for (const auto& f : frames) expectedBytes += f.packetSize();
    for (const auto& f : fragments) expectedBytes += f.packetSize();
    for (const auto& g : grids) expectedBytes += g.packetSize();
    EXPECT_EQ(expectedBytes, writer.numBytesWritten());

    wpxtest::FolderDatabase db;
    std::string why;
    ASSERT_TRUE(wpxtest::readFolderDatabase(folder, &db, &why)) << why;
    ASSERT_EQ(2u, db.frameRecordCount);
    for (uint32_t f = 0; f < 2; ++f) wpxtest::expectSameFrame(frames[f], db.frames.at(f));
    ASSERT_EQ(5u, db.fragmentRecordCount);
    for (uint32_t f = 0; f < 5; ++f) wpxtest::expectSameFragment(fragments[f], db.fragments.at(f));
    EXPECT_EQ(modelInfoUtf8, db.modelInfo);
    ASSERT_TRUE(db.hasFragmentDirectory);
    EXPECT_EQ(fragmentDirectory.fragmentSizeArr, db.fragmentDirectory.fragmentSizeArr);
    ASSERT_TRUE(db.hasLowResGrids);
    wpxtest::expectSameLowResGridDirectory(gridDirectory, db.lowResGridDirectory);
    ASSERT_EQ(grids.size(), db.lowResGrids.size());
    for (size_t g = 0; g < grids.size(); ++g) wpxtest::expectSameLowResGrid(grids[g], db.lowResGrids[g]);
    // The grid index holds each grid's start and then the file's length.
    EXPECT_EQ(std::vector<uint32_t>({1, 4, static_cast<uint32_t>(4 + grids[0].packetSize()),
                                     static_cast<uint32_t>(4 + grids[0].packetSize() + grids[1].packetSize())}),
              offsetsOf(folder + "/lowResGrid_index.dat"));
}

TEST(PacketWriterDatabase, CommitsFramesInIndexOrderWhateverTheirArrival)
{
    const zvlwpx::PktFrame frame0 = sampleFrame(0, 1);
    const zvlwpx::PktFrame frame1 = sampleFrame(1, 2);
    const zvlwpx::PktFrame frame2 = sampleFrame(2, 0);
    // A frame ends where the next one starts, so these ends serve as the following offsets too.
    // The 4 is the start of the first frame.
    const uint32_t end0 = static_cast<uint32_t>(4 + frame0.packetSize());
    const uint32_t end1 = static_cast<uint32_t>(end0 + frame1.packetSize());
    struct Case
    {
        const char* what;
        std::vector<const zvlwpx::PktFrame*> arrival;
        std::vector<uint32_t> index;
    };
    // After the leading 1, word n + 1 is where frame n starts and word n + 2 is where it ends. In
    // "2 alone" the words 4, 4, 4 make frames 0 and 1 empty, and frame 2 runs from the third 4 to
    // the last word. With no frame at all only the leading 1 is left.
    const Case cases[] = {
        {"none", {}, {1}},
        {"0, 1", {&frame0, &frame1}, {1, 4, end0, end1}},
        {"1, 0", {&frame1, &frame0}, {1, 4, end0, end1}},
        // Frame 1 never comes: an empty range stands for it.
        {"0, 2", {&frame0, &frame2}, {1, 4, end0, end0, static_cast<uint32_t>(end0 + frame2.packetSize())}},
        {"2 alone", {&frame2}, {1, 4, 4, 4, static_cast<uint32_t>(4 + frame2.packetSize())}},
    };
    for (const Case& c : cases)
    {
        const std::string folder = wpxtest::freshFolder("db-order");
        zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
        ASSERT_TRUE(writer.initializeOutputs()) << c.what;
        // Starts from the 8 bytes that initializeOutputs has already counted.
        uint64_t expectedCount = 8;
        for (const zvlwpx::PktFrame* frame : c.arrival)
        {
            ASSERT_TRUE(writer.writeFrame(*frame)) << c.what;
            // Held or written, a frame counts at once.
            expectedCount += frame->packetSize();
            EXPECT_EQ(expectedCount, writer.numBytesWritten()) << c.what;
        }
        ASSERT_TRUE(writer.finializeOutputs()) << c.what;
        EXPECT_EQ(c.index, offsetsOf(folder + "/frameData_index.dat")) << c.what;
        // No fragment was written in these cases, so that index has to stay at its leading word.
        EXPECT_EQ(std::vector<uint32_t>({1}), offsetsOf(folder + "/fragmentData_index.dat")) << c.what;
        wpxtest::FolderDatabase db;
        std::string why;
        ASSERT_TRUE(wpxtest::readFolderDatabase(folder, &db, &why)) << c.what << ": " << why;
        // An empty range yields no frame in the reader's result. For "2 alone" the size is 1 and
        // the frame is still found under 2, so the result is keyed by frame index.
        EXPECT_EQ(c.arrival.size(), db.frames.size()) << c.what;
        for (const zvlwpx::PktFrame* frame : c.arrival) wpxtest::expectSameFrame(*frame, db.frames.at(frame->frameIndex));
    }
}

TEST(PacketWriterDatabase, RefusesARecordBelowWhatIsCommitted)
{
    const std::string folder = wpxtest::freshFolder("db-below");
    zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
    ASSERT_TRUE(writer.initializeOutputs());
    ASSERT_TRUE(writer.writeFrame(sampleFrame(0, 0)));
    // Frame 0 was written at once, as it was next in line, so one frame is committed and index 0
    // lies below that. The expected text is the asserted condition itself and has to follow any
    // change to its wording in the writer.
    asserttest::expectAssertRefused([&] { (void)writer.writeFrame(sampleFrame(0, 0)); },
                                    "frame.frameIndex >= m_numFramesCommittedToDisk", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    ASSERT_TRUE(writer.writeFragment(sampleFragment(0, 1)));
    asserttest::expectAssertRefused([&] { (void)writer.writeFragment(sampleFragment(0, 1)); },
                                    "fragment.fragmentIdx >= m_numFragmentsCommittedToDisk", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // Outputs can be opened only once per writer, as the data file is already there.
    asserttest::expectAssertRefused([&] { (void)writer.initializeOutputs(); }, "!m_frameDataFile", nullptr,
                                    asserttest::MessagePlace::Anywhere);

    // Without initializeOutputs there are no files to write a frame to, and the writer asserts
    // this instead of returning false.
    zvlwpx::PacketWriterDatabase uninitialized{zvl::String(folder)};
    asserttest::expectAssertRefused([&] { (void)uninitialized.writeFrame(sampleFrame(0, 0)); },
                                    "m_frameIndexFile && m_frameDataFile", nullptr,
                                    asserttest::MessagePlace::Anywhere);

    zvlwpx::PktLowResGridDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    wpxtest::sampleLowResGrids(&directory, &grids);
    // Leaves the directory with one grid more than the array, which breaks the rule that the two
    // have the same length.
    grids.pop_back();
    asserttest::expectAssertRefused([&] { (void)writer.writeLowResGridsAndDirectory(directory, grids); },
                                    "lowResGridDirectory.gridInfoArr.size() == lowResGridArr.size()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(PacketWriterDatabase, FailsAndSaysWhichFileCannotBeCreated)
{
    const std::string folder = wpxtest::freshFolder("db-missing") + "/not/there";
    zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
    wpxtest::WpxErrors errors;
    const std::string why = ": No such file or directory";
    EXPECT_FALSE(writer.initializeOutputs());
    // This message names the folder, as the call opens several files. The later calls each name
    // their own file.
    EXPECT_EQ("Cannot create the data files in folder: " + folder + why, errors.last());
    // The calls below do not depend on initializeOutputs having succeeded: each one tries its own
    // file and reports its own reason.
    EXPECT_FALSE(writer.writeModelInfo(zvl::String("{}")));
    EXPECT_EQ("Cannot create file: " + folder + "/modelInfo.json" + why, errors.last());
    EXPECT_FALSE(writer.writeFragmentDirectory(zvlwpx::PktFragmentDirectory()));
    EXPECT_EQ("Cannot create file: " + folder + "/fragmentSizeArr.dat" + why, errors.last());
    zvlwpx::PktLowResGridDirectory directory;
    std::vector<zvlwpx::PktLowResGrid> grids;
    // Both the directory and the array are empty, so their lengths agree and the call gets past
    // its assertion to the file.
    EXPECT_FALSE(writer.writeLowResGridsAndDirectory(directory, grids));
    EXPECT_EQ("Cannot create file: " + folder + "/lowResGrid.dat" + why, errors.last());
    EXPECT_EQ(4u, errors.messages().size()) << "one line per failed call";
    EXPECT_FALSE(wpxtest::fileExists(folder + "/lowResGridDirectory.dat"));
}

// Bytes that the file writer's buffer took fail only on their way out (a
// full disk that shows at a close, from the file writer's seam): the
// writer flushes and closes before it reports success, names the file and
// the reason once, and the failed file keeps what its path held.
TEST(PacketWriterDatabase, ReportsBytesThatFailOnTheirWayToTheDisk)
{
    struct Case
    {
        const char* fileName;
        // The close that fails, counted from the last call on.
        int close;
        std::function<bool(zvlwpx::PacketWriterDatabase&)> lastCall;
    };
    const Case cases[] = {
        {"frameData_index.dat", 2, [](zvlwpx::PacketWriterDatabase& w) { return w.finializeOutputs(); }},
        {"fragmentData.dat", 3, [](zvlwpx::PacketWriterDatabase& w) { return w.finializeOutputs(); }},
        {"modelInfo.json", 1, [](zvlwpx::PacketWriterDatabase& w) { return w.writeModelInfo(zvl::String("{}")); }},
        {"fragmentSizeArr.dat", 1,
         [](zvlwpx::PacketWriterDatabase& w) { return w.writeFragmentDirectory(zvlwpx::PktFragmentDirectory()); }},
        {"lowResGrid.dat", 1,
         [](zvlwpx::PacketWriterDatabase& w) {
             zvlwpx::PktLowResGridDirectory directory;
             std::vector<zvlwpx::PktLowResGrid> grids;
             wpxtest::sampleLowResGrids(&directory, &grids);
             return w.writeLowResGridsAndDirectory(directory, grids);
         }},
    };
    for (const Case& c : cases)
    {
        const std::string folder = wpxtest::freshFolder("db-full");
        // Puts old content at the path before the writer starts. The temporary stream is flushed
        // and closed at the end of this statement.
        std::ofstream(folder + "/" + c.fileName) << "earlier";
        zvlwpx::PacketWriterDatabase writer{zvl::String(folder)};
        ASSERT_TRUE(writer.initializeOutputs()) << c.fileName;
        ASSERT_TRUE(writer.writeFrame(sampleFrame(0, 1))) << c.fileName;
        ASSERT_TRUE(writer.writeFragment(sampleFragment(0, 5))) << c.fileName;
        // Starts listening only after the setup, so the comparison below with a list of one
        // message also proves that nothing else was logged.
        wpxtest::WpxErrors errors;
        {
            // Covers the last call alone, so the closes are counted from there and the earlier
            // calls run without a fault.
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_CLOSE, c.close, EIO);
            EXPECT_FALSE(c.lastCall(writer)) << c.fileName;
        }
        EXPECT_EQ(std::vector<std::string>{"Error writing file: " + folder + "/" + c.fileName +
                                           ": Input/output error"},
                  errors.messages())
            << c.fileName;
        const Bytes kept = wpxtest::readFileBytes(folder + "/" + c.fileName);
        // Holds also for the files that initializeOutputs works on, so new bytes must not reach
        // the final path before the close has succeeded.
        EXPECT_EQ("earlier", std::string(kept.begin(), kept.end())) << c.fileName;
    }
}

// Offsets are unsigned 32-bit: a packet that would take a data file past
// that range is refused, logged and not written, instead of wrapping an
// offset. The limit is lowered here so small packets reach it; a packet that
// ends exactly at the limit is still taken.
TEST(PacketWriterDatabase, RefusesAPacketThatWouldPassTheOffsetRange)
{
    const zvlwpx::PktFrame frame0 = sampleFrame(0, 1);
    const zvlwpx::PktFrame frame1 = sampleFrame(1, 1);
    const zvlwpx::PktFrame frame2 = sampleFrame(2, 0);
    // The 4 bytes ahead of the first frame count towards the limit, so frame 1 ends exactly on it
    // and frame 2 has no room left.
    const uint64_t limit = 4 + frame0.packetSize() + frame1.packetSize();
    struct Case
    {
        const char* what;
        std::vector<const zvlwpx::PktFrame*> arrival;
        std::vector<bool> writeResults;
        bool finalizeResult;
    };
    // In "one frame beyond" frame 2 is refused at once and not held, so finishing succeeds. In
    // "held beyond" it is accepted while it waits. Writing frame 1 then makes it due, so that call
    // returns false although frame 1 itself is written.
    const Case cases[] = {
        {"up to the limit", {&frame0, &frame1}, {true, true}, true},
        {"one frame beyond", {&frame0, &frame1, &frame2}, {true, true, false}, true},
        // A held frame is refused when its turn to be written comes, and
        // again when the end commits what is held.
        {"held beyond", {&frame2, &frame0, &frame1}, {true, true, false}, false},
    };
    // Shared by all three cases: a refused frame leaves no offset behind, and the last word equals
    // the limit.
    const std::vector<uint32_t> index = {1, 4, static_cast<uint32_t>(4 + frame0.packetSize()),
                                         static_cast<uint32_t>(limit)};
    for (const Case& c : cases)
    {
        const std::string folder = wpxtest::freshFolder("db-limit");
        wpxtest::WpxErrors errors;
        {
            // A writer that failed to finish closes its files when it goes.
            zvlwpx::PacketWriterDatabase writer(zvl::String(folder), limit);
            ASSERT_TRUE(writer.initializeOutputs());
            for (size_t n = 0; n < c.arrival.size(); ++n)
                EXPECT_EQ(c.writeResults[n], writer.writeFrame(*c.arrival[n])) << c.what << " " << n;
            EXPECT_EQ(c.finalizeResult, writer.finializeOutputs()) << c.what;
        }
        // Only the first case has two arrivals, and it is the one that must log nothing. The
        // others are checked by their last message, because a held frame may be refused more than
        // once.
        if (c.arrival.size() == 2)
            EXPECT_TRUE(errors.messages().empty()) << c.what;
        else
            EXPECT_EQ("File would grow past the limit of its 32-bit offsets: " + folder + "/frameData.dat",
                      errors.last())
                << c.what;
        // Read after the writer is gone, so its files are closed. This also holds for the case
        // where finishing returned false: frames 0 and 1 are there in full.
        EXPECT_EQ(index, offsetsOf(folder + "/frameData_index.dat")) << c.what;
        EXPECT_EQ(limit, wpxtest::readFileBytes(folder + "/frameData.dat").size()) << c.what;
    }
}

} // namespace
