#pragma once

// The failure table of the write rule (zvlFileWriter.h), for any writer:
// the writer is run once cleanly, with the file-write seam counting its
// writes, closes and renames, and then once per case of a table, each time
// over an earlier target in a folder of its own:
//
//   fails at the first write, in the middle, at the last write (no space
//   left on the device), at its first and last close (an input/output
//   error), at its first and last rename (permission denied);
//   the target is a fifo, a folder (for a folder writer: a regular file),
//   a socket or a character device node (made with mknod in the table's
//   own folder, never one of the system's; skipped with a message where
//   the process may not make one);
//   the target is a symbolic link (written: the link is replaced, the file
//   it named stays as it was).
//
// Each failing case asserts that the writer said no, that its error text
// carries the reason exactly once ("No space left on device", "'PATH' is
// not a regular file"), and that the folder is byte for byte what it was:
// no temporary file left, no part of a group left, the earlier target
// unchanged. A case whose step the writer does not take twice (a middle of
// one write, a first and a last of one close) is run once.
//
// Usage, in a test:
//
//   qlntest::RunWriteFailureTable("KRF binary", [](const std::string& target) {
//       qlntest::WriteOutcome outcome;
//       ... write the file at target, outcome.ok = whether it said yes,
//       outcome.error = every error text its usual path gave ...
//       return outcome;
//   });

#include "QlnTestSupport.h"
#include "zvlFileWriteFaults.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qlntest {

// What a writer under test answered: whether it wrote, and the texts its
// error path carried (log lines, a returned reason), joined.
struct WriteOutcome
{
    bool ok = false;
    std::string error;
};

using WriterUnderTest = std::function<WriteOutcome(const std::string& target)>;

struct WriteFailureTableOptions
{
    // The target's name inside the table's folder.
    std::string targetName = "out.bin";
    // A writer of a whole folder (FileWriteGroup::addFolder): its target is
    // a folder, an earlier one holds a file, and a target of any other kind
    // (a regular file among them) is refused as "'PATH' is not a folder".
    bool folderTarget = false;
    // Further files standing beside the target before each case (the other
    // members of a group written over an earlier one); they too must come
    // out as they were.
    std::vector<std::string> earlierNeighbours;
    // The earlier target's bytes (a file the writer can read, for a writer
    // that updates one), instead of a text of the table's own.
    std::string earlierBytes;
    // A writer that updates its target: the earlier target stands there in
    // the clean run too.
    bool updates = false;
};

// The seam armed for a scope.
class FileWriteFaultScope
{
public:
    // Counting only.
    FileWriteFaultScope() { zvl::FileWriteFaults::count(); }
    FileWriteFaultScope(zvl::FileWriteFaults::Step step, int n, int errorCode)
    {
        zvl::FileWriteFaults::arm(step, n, errorCode);
    }
    ~FileWriteFaultScope() { zvl::FileWriteFaults::disarm(); }
    FileWriteFaultScope(const FileWriteFaultScope&) = delete;
    FileWriteFaultScope& operator=(const FileWriteFaultScope&) = delete;
};

namespace wft {

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A regular file in a snapshot: a short text as it is, anything longer by
// its size and hash, so that a difference reads in a line.
inline std::string fileEntry(const std::string& bytes)
{
    if (bytes.size() <= 80) return "file " + bytes;
    return "file of " + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
}

// Every entry under the folder (links not followed), with what it is and,
// for files, what they hold.
inline void listInto(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>* out)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) continue;
        std::string what;
        if (S_ISREG(status.st_mode)) what = fileEntry(readAll(path));
        else if (S_ISLNK(status.st_mode))
        {
            char target[4096];
            const ssize_t length = ::readlink(path.c_str(), target, sizeof(target));
            what = "link " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
        }
        else if (S_ISDIR(status.st_mode)) what = "folder";
        else if (S_ISFIFO(status.st_mode)) what = "fifo";
        else if (S_ISSOCK(status.st_mode)) what = "socket";
        else if (S_ISCHR(status.st_mode)) what = "character device " + std::to_string(major(status.st_rdev)) + "," +
                                                 std::to_string(minor(status.st_rdev));
        else what = "other";
        (*out)[prefix + name] = what;
        if (S_ISDIR(status.st_mode)) listInto(path, prefix + name + "/", out);
    }
}

inline std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    listInto(folder, "", &entries);
    return entries;
}

inline void removeTree(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return;
    if (!S_ISDIR(status.st_mode))
    {
        ::unlink(path.c_str());
        return;
    }
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) removeTree(path + "/" + name);
    ::rmdir(path.c_str());
}

// Entries a writer left under temporary names (they start with a dot).
inline std::vector<std::string> leftovers(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : snapshot(folder))
    {
        const std::string& path = entry.first;
        const size_t slash = path.rfind('/');
        if (path[slash == std::string::npos ? 0 : slash + 1] == '.') found.push_back(path);
    }
    return found;
}

// A fresh, empty folder of the table.
inline std::string freshFolder(const std::string& table, const std::string& kase)
{
    static int s_counter = 0;
    std::string name;
    for (char c : table + "-" + kase) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    const std::string folder = tempDir() + "/wft-" + std::to_string(++s_counter) + "-" + name;
    removeTree(folder);
    ::mkdir(folder.c_str(), 0777);
    return folder;
}

inline size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// A special file of one kind at the path; empty, or why it could not be
// made.
inline std::string makeSpecial(const std::string& kind, const std::string& path)
{
    int result = 0;
    if (kind == "fifo") result = ::mkfifo(path.c_str(), 0666);
    else if (kind == "folder") result = ::mkdir(path.c_str(), 0777);
    else if (kind == "character device") result = ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7));
    else if (kind == "socket")
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof(address.sun_path)) return "the path is too long for a socket";
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        result = fd < 0 ? -1 : ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        const int error = errno;
        if (fd >= 0) ::close(fd);
        errno = error;
    }
    return result == 0 ? std::string() : std::string(std::strerror(errno));
}

} // namespace wft

inline void RunWriteFailureTable(const std::string& table, const WriterUnderTest& writer,
                                 const WriteFailureTableOptions& options = WriteFailureTableOptions())
{
    using zvl::FileWriteFaults;
    const std::string earlier =
        options.earlierBytes.empty() ? "the earlier target, which no failure may touch\n" : options.earlierBytes;
    // The earlier target at the path: a file, or a folder holding one.
    const auto makeEarlier = [&](const std::string& path) {
        if (!options.folderTarget) return wft::writeAll(path, earlier);
        ::mkdir(path.c_str(), 0777);
        wft::writeAll(path + "/earlier.txt", earlier);
    };
    const auto prepareEarlier = [&](const std::string& folder) {
        makeEarlier(folder + "/" + options.targetName);
        for (const std::string& neighbour : options.earlierNeighbours)
            wft::writeAll(folder + "/" + neighbour, "earlier " + neighbour + "\n");
    };

    // The clean run: how many steps the writer takes.
    int writes = 0, closes = 0, renames = 0;
    {
        const std::string folder = wft::freshFolder(table, "clean");
        const std::string target = folder + "/" + options.targetName;
        if (options.updates) makeEarlier(target);
        WriteOutcome outcome;
        {
            FileWriteFaultScope counting;
            outcome = writer(target);
            writes = FileWriteFaults::counted(FileWriteFaults::STEP_WRITE);
            closes = FileWriteFaults::counted(FileWriteFaults::STEP_CLOSE);
            renames = FileWriteFaults::counted(FileWriteFaults::STEP_RENAME);
        }
        ASSERT_TRUE(outcome.ok) << table << ": the clean run failed: " << outcome.error;
        struct stat status;
        ASSERT_EQ(0, ::lstat(target.c_str(), &status)) << table << ": the clean run wrote no " << target;
        EXPECT_TRUE(options.folderTarget ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) << table;
        ASSERT_GE(writes, 1) << table << ": the writer does not write through the file writer";
        ASSERT_GE(closes, 1) << table;
        ASSERT_GE(renames, 1) << table << ": the writer does not rename its file into place";
        EXPECT_EQ(std::vector<std::string>(), wft::leftovers(folder)) << table << ": the clean run left these";
        wft::removeTree(folder);
    }

    struct FaultCase
    {
        const char* name;
        FileWriteFaults::Step step;
        int n;
        int errorCode;
    };
    std::vector<FaultCase> cases = {{"first write", FileWriteFaults::STEP_WRITE, 1, ENOSPC}};
    if (writes >= 3) cases.push_back({"middle write", FileWriteFaults::STEP_WRITE, (writes + 1) / 2, ENOSPC});
    if (writes >= 2) cases.push_back({"last write", FileWriteFaults::STEP_WRITE, writes, ENOSPC});
    cases.push_back({"first close", FileWriteFaults::STEP_CLOSE, 1, EIO});
    if (closes >= 2) cases.push_back({"last close", FileWriteFaults::STEP_CLOSE, closes, EIO});
    cases.push_back({"first rename", FileWriteFaults::STEP_RENAME, 1, EACCES});
    if (renames >= 2) cases.push_back({"last rename", FileWriteFaults::STEP_RENAME, renames, EACCES});

    // The writes of a clean run over the same earlier target as the cases.
    const auto countWrites = [&]() {
        const std::string folder = wft::freshFolder(table, "recount");
        const std::string target = folder + "/" + options.targetName;
        if (options.updates) makeEarlier(target);
        int counted = 0;
        {
            FileWriteFaultScope counting;
            static_cast<void>(writer(target));
            counted = FileWriteFaults::counted(FileWriteFaults::STEP_WRITE);
        }
        wft::removeTree(folder);
        return counted;
    };

    for (FaultCase c : cases)
    {
        const std::string folder = wft::freshFolder(table, c.name);
        prepareEarlier(folder);
        const std::map<std::string, std::string> before = wft::snapshot(folder);
        WriteOutcome outcome;
        bool fired = false;
        // An output that holds the time it was written (a model archive's
        // export time, deflated) can take a byte more or less when the
        // second turns between runs, and so a write more or less in units
        // of the seam's: a write case that never fired is counted again and
        // run at its place in the new count, a few times at most.
        for (int attempt = 0;; ++attempt)
        {
            {
                FileWriteFaultScope fault(c.step, c.n, c.errorCode);
                outcome = writer(folder + "/" + options.targetName);
                fired = FileWriteFaults::fired();
            }
            if (fired || c.step != FileWriteFaults::STEP_WRITE || c.n == 1 || attempt == 3) break;
            const int recounted = countWrites();
            if (recounted == writes) break;
            c.n = c.n == writes ? recounted : (recounted + 1) / 2;
            writes = recounted;
            wft::removeTree(folder);
            ::mkdir(folder.c_str(), 0777);
            prepareEarlier(folder);
        }
        const std::string reason = std::strerror(c.errorCode);
        EXPECT_TRUE(fired) << table << ", " << c.name << ": the step was never taken";
        EXPECT_FALSE(outcome.ok) << table << ", " << c.name << ": a failed write reported as success";
        EXPECT_EQ(1u, wft::occurrences(outcome.error, reason))
            << table << ", " << c.name << ": the reason \"" << reason << "\" once, in: " << outcome.error;
        EXPECT_EQ(before, wft::snapshot(folder)) << table << ", " << c.name << ": the folder changed";
        wft::removeTree(folder);
    }

    for (const char* kind : {"fifo", "folder", "regular file", "socket", "character device"})
    {
        // A folder is what a folder writer writes, a file what a file
        // writer does.
        if (std::string(kind) == (options.folderTarget ? "folder" : "regular file")) continue;
        const std::string folder = wft::freshFolder(table, kind);
        const std::string target = folder + "/" + options.targetName;
        const std::string why = std::string(kind) == "regular file" ? (wft::writeAll(target, earlier), std::string())
                                                                     : wft::makeSpecial(kind, target);
        if (!why.empty())
        {
            std::printf("note: %s: the %s target is skipped: it cannot be made here (%s)\n", table.c_str(), kind,
                        why.c_str());
            ::testing::Test::RecordProperty(std::string("skipped ") + kind, why);
            wft::removeTree(folder);
            continue;
        }
        const std::map<std::string, std::string> before = wft::snapshot(folder);
        const WriteOutcome outcome = writer(target);
        const std::string refusal = "'" + target + (options.folderTarget ? "' is not a folder" : "' is not a regular file");
        EXPECT_FALSE(outcome.ok) << table << ", " << kind << " target: written";
        EXPECT_EQ(1u, wft::occurrences(outcome.error, refusal))
            << table << ", " << kind << " target: \"" << refusal << "\" once, in: " << outcome.error;
        EXPECT_EQ(before, wft::snapshot(folder)) << table << ", " << kind << " target: the folder changed";
        wft::removeTree(folder);
    }

    {
        const std::string folder = wft::freshFolder(table, "link");
        const std::string target = folder + "/" + options.targetName;
        makeEarlier(folder + "/linked");
        const std::map<std::string, std::string> linkedBefore = wft::snapshot(folder);
        ASSERT_EQ(0, ::symlink("linked", target.c_str()));
        const WriteOutcome outcome = writer(target);
        EXPECT_TRUE(outcome.ok) << table << ", link target: " << outcome.error;
        struct stat status;
        ASSERT_EQ(0, ::lstat(target.c_str(), &status));
        EXPECT_TRUE(options.folderTarget ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode))
            << table << ", link target: the link is still there";
        std::map<std::string, std::string> linkedAfter;
        for (const auto& entry : wft::snapshot(folder))
            if (entry.first.compare(0, 6, "linked") == 0) linkedAfter.insert(entry);
        EXPECT_EQ(linkedBefore, linkedAfter) << table << ", link target: written through";
        EXPECT_EQ(std::vector<std::string>(), wft::leftovers(folder)) << table << ", link target: left these";
        wft::removeTree(folder);
    }
}

} // namespace qlntest
