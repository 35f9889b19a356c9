// The write rule: beside the target, renamed over it only when complete;
// refused targets; the seam; the new-file and append forms.

#include "zvlFileWriteFaults.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"

#include "FileWriteFailureTable.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using qlntest::FileWriteFaultScope;
using qlntest::WriteOutcome;
using zvl::FileWriteFaults;
using zvl::FileWriter;

namespace {

std::string writerFolder(const std::string& name)
{
    return qlntest::wft::freshFolder("FileWriter", name);
}

// Bytes of a few kilobytes, so the seam's small writes make many of them.
std::string writerBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

WriteOutcome writeWholeOutcome(const std::string& target, const std::string& bytes)
{
    WriteOutcome outcome;
    outcome.ok = FileWriter::writeWhole(target, bytes.data(), bytes.size(), &outcome.error);
    return outcome;
}

} // namespace

TEST(FileWriter, WholeFilesPassTheFailureTable)
{
    const std::string bytes = writerBytes(3000);
    qlntest::RunWriteFailureTable("writeWhole", [&](const std::string& target) {
        return writeWholeOutcome(target, bytes);
    });
}

// An output that holds the time it was written can be a write shorter from
// one run to the next: the table's last write is then counted again, and
// the case still fails where it should.
TEST(FileWriter, TheTableFollowsAnOutputThatTakesAWriteLessAfterItsCleanRun)
{
    int runs = 0;
    qlntest::RunWriteFailureTable("a write less", [&](const std::string& target) {
        const size_t units = runs++ == 0 ? 8 : 7;
        return writeWholeOutcome(target, writerBytes(units * zvl::FileWriteFaults::WRITE_UNIT));
    });
    EXPECT_GT(runs, 2);
}

TEST(FileWriter, StreamedFilesPassTheFailureTable)
{
    // Many small writes through the stream, as the engine's writers make.
    qlntest::RunWriteFailureTable("stream", [](const std::string& target) {
        WriteOutcome outcome;
        FileWriter writer;
        bool ok = writer.open(target);
        for (int i = 0; ok && i < 500; ++i) ok = std::fprintf(writer.stream(), "line %d\n", i) > 0;
        outcome.ok = ok && writer.commit();
        outcome.error = writer.errorText();
        return outcome;
    });
}

TEST(FileWriter, TheTargetKeepsItsOldBytesUntilTheCommit)
{
    const std::string folder = writerFolder("until-commit");
    const std::string target = folder + "/target.txt";
    qlntest::wft::writeAll(target, "old");
    FileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.write("new bytes", 9));
    ASSERT_GE(writer.length(), 9);
    EXPECT_EQ("old", qlntest::wft::readAll(target));
    const std::vector<std::string> aside = qlntest::wft::leftovers(folder);
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(0u, aside[0].find(".target.txt.")) << aside[0];
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ("new bytes", qlntest::wft::readAll(target));
    EXPECT_TRUE(qlntest::wft::leftovers(folder).empty());
}

TEST(FileWriter, ADroppedFileLeavesTheTargetAsItWas)
{
    const std::string folder = writerFolder("dropped");
    const std::string target = folder + "/target.txt";
    qlntest::wft::writeAll(target, "old");
    {
        FileWriter writer;
        ASSERT_TRUE(writer.open(target));
        ASSERT_TRUE(writer.write("never seen", 10));
        // Neither committed nor discarded: the destructor drops it.
    }
    FileWriter writer;
    ASSERT_TRUE(writer.open(folder + "/fresh.txt"));
    writer.discard();
    EXPECT_EQ("old", qlntest::wft::readAll(target));
    const std::map<std::string, std::string> expected = {{"target.txt", "file old"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}

TEST(FileWriter, AReplacedFilePassesItsPermissionsOn)
{
    const std::string folder = writerFolder("permissions");
    const std::string target = folder + "/private.txt";
    qlntest::wft::writeAll(target, "old");
    ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
    ASSERT_TRUE(FileWriter::writeWhole(target, "new", 3));
    struct stat status;
    ASSERT_EQ(0, ::stat(target.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777u);
}

// A link at the target is the target, whatever it names: it is replaced by
// a new file of the process's own permissions, and what it named stays as
// it was: a fifo or a folder (which the writer would refuse as the target
// itself), a private file (whose permission bits belong to that file, not
// to the link), nothing at all.
TEST(FileWriter, ALinkIsReplacedWhateverItNames)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t fresh = 0666 & ~mask;
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string linked;
    };
    const std::vector<Case> cases = {
        {"a fifo", [](const std::string& path) { ASSERT_EQ("", qlntest::wft::makeSpecial("fifo", path)); }, "fifo"},
        {"a folder", [](const std::string& path) { ASSERT_EQ(0, ::mkdir(path.c_str(), 0700)); }, "folder"},
        {"a private file",
         [fresh](const std::string& path) {
             qlntest::wft::writeAll(path, "private");
             ASSERT_EQ(0, ::chmod(path.c_str(), fresh == 0600 ? 0640 : 0600));
         },
         "file private"},
        {"nothing", [](const std::string&) {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const bool streamed : {false, true})
        {
            const std::string folder = writerFolder(std::string("link to ") + c.what);
            c.make(folder + "/linked");
            ASSERT_EQ(0, ::symlink("linked", (folder + "/out.txt").c_str()));
            std::string reason;
            if (streamed)
            {
                FileWriter writer;
                ASSERT_TRUE(writer.open(folder + "/out.txt")) << writer.errorText();
                ASSERT_TRUE(writer.write("new", 3));
                ASSERT_TRUE(writer.commit()) << writer.errorText();
            }
            else
            {
                ASSERT_TRUE(FileWriter::writeWhole(folder + "/out.txt", "new", 3, &reason)) << reason;
            }
            std::map<std::string, std::string> expected = {{"out.txt", "file new"}};
            if (!c.linked.empty()) expected["linked"] = c.linked;
            EXPECT_EQ(expected, qlntest::wft::snapshot(folder)) << streamed;
            struct stat status;
            ASSERT_EQ(0, ::lstat((folder + "/out.txt").c_str(), &status));
            EXPECT_EQ(fresh, status.st_mode & 0777u) << streamed;
        }
    }
}

// The file beside the target is named after it within a file name's 255
// bytes, however long the target's name: a name of 255 bytes is written,
// new and over an earlier file, alone and in a group (which keeps the
// earlier file aside under a name of its own meanwhile); one of 256 bytes
// is the system's to refuse. Nothing is left beside the target.
TEST(FileWriter, NamesUpToTheFileSystemsLimitAreWritten)
{
    for (const size_t length : {200u, 201u, 254u, 255u})
    {
        SCOPED_TRACE(length);
        const std::string folder = writerFolder("long names");
        const std::string name(length, 'n');
        const std::string target = folder + "/" + name;
        std::string reason;
        ASSERT_TRUE(FileWriter::writeWhole(target, "new", 3, &reason)) << reason;
        ASSERT_TRUE(FileWriter::writeWhole(target, "newer", 5, &reason)) << reason;
        {
            zvl::FileWriteGroup group;
            zvl::FileWriter* member = group.addFile(target);
            ASSERT_NE(nullptr, member) << group.errorText();
            ASSERT_TRUE(member->write("grouped", 7));
            ASSERT_TRUE(group.commit()) << group.errorText();
        }
        const std::map<std::string, std::string> expected = {{name, "file grouped"}};
        EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
    }
    const std::string folder = writerFolder("too long a name");
    std::string reason;
    EXPECT_FALSE(FileWriter::writeWhole(folder + "/" + std::string(256, 'n'), "new", 3, &reason));
    EXPECT_EQ("File name too long", reason);
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

TEST(FileWriter, TheFirstFailureIsTheOneReported)
{
    const std::string folder = writerFolder("first-failure");
    FileWriter writer;
    const std::string bytes = writerBytes(2000);
    {
        FileWriteFaultScope fault(FileWriteFaults::STEP_WRITE, 2, ENOSPC);
        ASSERT_TRUE(writer.open(folder + "/out.bin"));
        // The seam's small buffer sends the bytes out at once.
        EXPECT_FALSE(writer.write(bytes.data(), bytes.size()));
    }
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(ENOSPC, writer.errorCode());
    // Later writes fail at once and keep the first reason.
    EXPECT_FALSE(writer.write("x", 1));
    EXPECT_FALSE(writer.writeAt(0, "x", 1));
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ("No space left on device", writer.errorText());
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

TEST(FileWriter, RefusesWhatIsNoFileName)
{
    const std::string folder = writerFolder("no-name");
    struct Case
    {
        const char* what;
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "No file name given"},
        {"folder syntax", folder + "/sub/", "'" + folder + "/sub/' is not a regular file"},
        {"missing folder", folder + "/missing/out.bin", "No such file or directory"},
    };
    for (const Case& c : cases)
    {
        FileWriter writer;
        EXPECT_FALSE(writer.open(c.path)) << c.what;
        EXPECT_EQ(c.reason, writer.errorText()) << c.what;
        EXPECT_FALSE(writer.commit()) << c.what;
        EXPECT_EQ(c.reason, writer.errorText()) << c.what << ": the reason survives the commit";
    }
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

TEST(FileWriter, WritesBackAndReadsBackBytesWrittenBefore)
{
    const std::string folder = writerFolder("random-access");
    FileWriter writer;
    ASSERT_TRUE(writer.open(folder + "/out.bin"));
    ASSERT_TRUE(writer.write("header-body", 11));
    ASSERT_TRUE(writer.writeAt(0, "HEADER", 6));
    char back[12] = {};
    EXPECT_EQ(11, writer.readAt(0, back, 11));
    EXPECT_EQ(std::string("HEADER-body"), back);
    // The stream goes on where it was.
    ASSERT_TRUE(writer.write("!", 1));
    EXPECT_EQ(12, writer.length());
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ("HEADER-body!", qlntest::wft::readAll(folder + "/out.bin"));
}

TEST(FileWriter, ANewFileIsMadeAtThePathOnlyWhereNothingStands)
{
    const std::string folder = writerFolder("new");
    const std::string taken = folder + "/taken";
    qlntest::wft::writeAll(taken, "kept");
    ASSERT_EQ(0, ::symlink("nowhere", (folder + "/dangling").c_str()));
    for (const std::string& path : {taken, folder + "/dangling"})
    {
        FileWriter writer;
        EXPECT_FALSE(writer.openNew(path)) << path;
        EXPECT_EQ("File exists", writer.errorText()) << path;
    }
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);

    FileWriter writer;
    ASSERT_TRUE(writer.openNew(folder + "/made"));
    ASSERT_TRUE(writer.write("in place", 8));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ("in place", qlntest::wft::readAll(folder + "/made"));

    // A failed one is removed again.
    FileWriter failing;
    ASSERT_TRUE(failing.openNew(folder + "/failing"));
    ASSERT_TRUE(failing.write("lost", 4));
    {
        FileWriteFaultScope fault(FileWriteFaults::STEP_CLOSE, 1, EIO);
        EXPECT_FALSE(failing.commit());
    }
    EXPECT_EQ("Input/output error", failing.errorText());
    std::map<std::string, std::string> after = qlntest::wft::snapshot(folder);
    after.erase("made");
    EXPECT_EQ(before, after);
}

TEST(FileWriter, AFailedAppendIsCutBackToTheFormerLength)
{
    const std::string folder = writerFolder("append");
    const std::string path = folder + "/log.txt";
    qlntest::wft::writeAll(path, "first\n");
    {
        FileWriter writer;
        ASSERT_TRUE(writer.openAppend(path));
        ASSERT_TRUE(writer.write("second\n", 7));
        ASSERT_TRUE(writer.commit());
    }
    EXPECT_EQ("first\nsecond\n", qlntest::wft::readAll(path));
    const std::string bytes = writerBytes(1000);
    for (const FileWriteFaults::Step step : {FileWriteFaults::STEP_WRITE, FileWriteFaults::STEP_CLOSE})
    {
        FileWriter writer;
        ASSERT_TRUE(writer.openAppend(path));
        FileWriteFaultScope fault(step, step == FileWriteFaults::STEP_WRITE ? 3 : 1, ENOSPC);
        const bool ok = writer.write(bytes.data(), bytes.size()) && writer.commit();
        EXPECT_FALSE(ok);
        writer.discard();
        EXPECT_EQ("No space left on device", writer.errorText());
        EXPECT_EQ("first\nsecond\n", qlntest::wft::readAll(path)) << "step " << step;
    }
    // Dropped appends are cut back too.
    {
        FileWriter writer;
        ASSERT_TRUE(writer.openAppend(path));
        ASSERT_TRUE(writer.write(bytes.data(), bytes.size()));
        ASSERT_GT(writer.length(), 13);
    }
    EXPECT_EQ("first\nsecond\n", qlntest::wft::readAll(path));
}

TEST(FileWriter, AppendsOnlyToARegularFile)
{
    const std::string folder = writerFolder("append-refused");
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0666));
    struct Case
    {
        std::string path;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{{fifo, "'" + fifo + "' is not a regular file"},
                                           {folder, "'" + folder + "' is not a regular file"},
                                           {folder + "/missing", "No such file or directory"},
                                           {"", "No file name given"}})
    {
        FileWriter writer;
        EXPECT_FALSE(writer.openAppend(c.path)) << c.path;
        EXPECT_EQ(c.reason, writer.errorText()) << c.path;
    }
}

TEST(FileWriteFaults, CountsAndFailsOnlyWhileArmed)
{
    const std::string folder = writerFolder("seam");
    const std::string bytes = writerBytes(1000);
    ASSERT_FALSE(FileWriteFaults::isArmed());
    ASSERT_TRUE(FileWriter::writeWhole(folder + "/quiet", bytes.data(), bytes.size()));
    {
        FileWriteFaultScope counting;
        ASSERT_TRUE(FileWriter::writeWhole(folder + "/counted", bytes.data(), bytes.size()));
        // Pieces of at most the seam's unit: four or more for a thousand
        // bytes.
        EXPECT_GE(FileWriteFaults::counted(FileWriteFaults::STEP_WRITE), 4);
        EXPECT_EQ(1, FileWriteFaults::counted(FileWriteFaults::STEP_CLOSE));
        EXPECT_EQ(1, FileWriteFaults::counted(FileWriteFaults::STEP_RENAME));
        EXPECT_FALSE(FileWriteFaults::fired());
    }
    {
        // The armed failure happens once: the next writer writes.
        FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, 1, EXDEV);
        std::string error;
        EXPECT_FALSE(FileWriter::writeWhole(folder + "/refused", "x", 1, &error));
        EXPECT_EQ("Invalid cross-device link", error);
        EXPECT_TRUE(FileWriteFaults::fired());
        EXPECT_TRUE(FileWriter::writeWhole(folder + "/after", "y", 1));
    }
    EXPECT_FALSE(FileWriteFaults::isArmed());
    const std::map<std::string, std::string> expected = {
        {"after", "file y"}, {"counted", qlntest::wft::fileEntry(bytes)}, {"quiet", qlntest::wft::fileEntry(bytes)}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}

TEST(FileWriter, ReplaceChecksTheTargetAgain)
{
    // Something put at the target while the file was written is not
    // replaced.
    const std::string folder = writerFolder("replace");
    const std::string target = folder + "/out.bin";
    FileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.write("late", 4));
    ASSERT_EQ(0, ::mkfifo(target.c_str(), 0666));
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ("'" + target + "' is not a regular file", writer.errorText());
    const std::map<std::string, std::string> expected = {{"out.bin", "fifo"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}

// Past three of the steps (16 MiB each) at which a replacing file has the
// disk writes of its pages started and the older ones waited for; not a
// whole number of pages.
const size_t kWrittenBackBytes = (size_t(50) << 20) + 123;

TEST(FileWriter, AFileWhoseWritesWereStartedHasExactlyItsBytes)
{
    const std::string bytes = writerBytes(kWrittenBackBytes);
    // Over a file (its writes are started as it goes) and where nothing
    // was (left to the system).
    for (const bool bReplacing : {true, false})
    {
        const std::string folder = writerFolder(bReplacing ? "written-back" : "written-new");
        const std::string target = folder + "/big.bin";
        if (bReplacing) qlntest::wft::writeAll(target, "old");
        FileWriter writer;
        ASSERT_TRUE(writer.open(target));
        // Pieces of many sizes, through the stream's buffer and past it.
        size_t uDone = 0;
        for (size_t uPiece = 1000; uDone < bytes.size(); uPiece = uPiece * 3 % 3000017 + 1)
        {
            const size_t uNow = std::min(uPiece, bytes.size() - uDone);
            ASSERT_TRUE(writer.write(bytes.data() + uDone, uNow));
            uDone += uNow;
        }
        EXPECT_EQ(bReplacing ? "old" : "", qlntest::wft::readAll(target)) << bReplacing;
        // Bytes long since on their way to the disk are written again, and
        // read back as written.
        ASSERT_TRUE(writer.writeAt(size_t(1) << 20, "0123456789", 10));
        char back[11] = {};
        EXPECT_EQ(10, writer.readAt(size_t(1) << 20, back, 10));
        EXPECT_EQ(std::string("0123456789"), back);
        EXPECT_EQ(static_cast<long long>(bytes.size()), writer.length());
        ASSERT_TRUE(writer.commit());
        std::string expected = bytes;
        expected.replace(size_t(1) << 20, 10, "0123456789");
        // Not EXPECT_EQ: a mismatch would print 50 MB.
        EXPECT_TRUE(qlntest::wft::readAll(target) == expected) << bReplacing;
        EXPECT_TRUE(qlntest::wft::leftovers(folder).empty()) << bReplacing;
    }
}

TEST(FileWriter, AFileWhoseWritesWereStartedLeavesTheTargetAsItWasWhenItFails)
{
    const std::string bytes = writerBytes(kWrittenBackBytes);
    // The write fails past the third step (pieces of the seam's unit).
    const int iLastWrite = static_cast<int>(kWrittenBackBytes / FileWriteFaults::WRITE_UNIT) - 10;
    for (const FileWriteFaults::Step step :
         {FileWriteFaults::STEP_WRITE, FileWriteFaults::STEP_CLOSE, FileWriteFaults::STEP_RENAME})
    {
        const std::string folder = writerFolder("written-back-failure-" + std::to_string(step));
        const std::string target = folder + "/big.bin";
        qlntest::wft::writeAll(target, "old");
        FileWriter writer;
        ASSERT_TRUE(writer.open(target));
        {
            FileWriteFaultScope fault(step, step == FileWriteFaults::STEP_WRITE ? iLastWrite : 1, ENOSPC);
            const bool bWritten = writer.write(bytes.data(), bytes.size());
            EXPECT_EQ(step != FileWriteFaults::STEP_WRITE, bWritten) << "step " << step;
            EXPECT_FALSE(writer.commit()) << "step " << step;
            EXPECT_TRUE(FileWriteFaults::fired()) << "step " << step;
        }
        EXPECT_EQ("No space left on device", writer.errorText()) << "step " << step;
        const std::map<std::string, std::string> expected = {{"big.bin", "file old"}};
        EXPECT_EQ(expected, qlntest::wft::snapshot(folder)) << "step " << step;
    }
}
