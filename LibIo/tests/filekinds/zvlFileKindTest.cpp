// What a path is when a reader is given one that names no regular file, and
// the opening for reading that neither blocks on a fifo nor takes a device.

#include "zvlFile.h"
#include "zvlString.h"

#include "NotAFileTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using zvl::File;

namespace {

std::string FileKindFolder(const std::string& name)
{
    const std::string folder = qlntest::tempDir() + "/filekind-" + name;
    ::mkdir(folder.c_str(), 0777);
    return folder;
}

// A socket bound at the path (closed again: the node stays).
bool FileKindSocket(const std::string& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::strcpy(address.sun_path, path.c_str());
    ::unlink(path.c_str());
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return bound;
}

// The descriptors the process has open (the one that reads the list
// among them, as at every count).
size_t FileKindOpenDescriptors()
{
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing) return 0;
    size_t count = 0;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(listing);
    return count;
}

} // namespace

// Every kind that is no regular file is refused by the check and by the
// opening, at once and with the same sentence; a regular file, and a link
// to one, opens and reads; a missing path is left to the opening (errno).
TEST(FileKinds, EveryPathThatIsNoRegularFileIsRefusedAtOnceWithWhatItIs)
{
    const std::string folder = FileKindFolder("kinds");
    const std::string file = folder + "/file.txt";
    std::ofstream(file) << "the bytes";
    ASSERT_EQ(0, ::symlink("file.txt", (folder + "/link-to-file").c_str()));
    const std::string socket = folder + "/socket";
    ASSERT_TRUE(FileKindSocket(socket));
    std::vector<qlntest::NotAFile> kinds = qlntest::makeNotAFiles(folder, "name.bin", true);
    ASSERT_EQ(3u, kinds.size());
    kinds.push_back({"socket", socket, qlntest::notAFileProblem(socket, "a socket")});
    kinds.push_back({"folder", folder, qlntest::notAFileProblem(folder, "a folder")});
    for (const qlntest::NotAFile& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        EXPECT_EQ(kind.problem, File::nonRegularFileProblem(kind.path));
        EXPECT_EQ(zvl::String::fromUtf8(kind.problem.c_str()),
                  File::nonRegularFileProblem(zvl::String::fromUtf8(kind.path.c_str())));
        std::string problem = "not cleared";
        errno = 0;
        EXPECT_EQ(nullptr, File::openForReading(kind.path, &problem));
        EXPECT_EQ(kind.problem, problem);
        EXPECT_EQ(std::string(kind.kind) == "folder" ? EISDIR : EINVAL, errno);
        EXPECT_EQ(-1, File::openDescriptorForReading(kind.path, &problem));
        EXPECT_EQ(kind.problem, problem);
    }
    EXPECT_EQ("a fifo", File::nonRegularKind(kinds[0].path));
    EXPECT_EQ("a character device", File::nonRegularKind("/dev/zero"));

    for (const std::string& readable : {file, folder + "/link-to-file"})
    {
        SCOPED_TRACE(readable);
        EXPECT_EQ("", File::nonRegularFileProblem(readable));
        std::string problem = "not cleared";
        FILE* opened = File::openForReading(readable, &problem);
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ("", problem);
        char bytes[32] = {};
        EXPECT_EQ(9u, std::fread(bytes, 1, sizeof(bytes), opened));
        EXPECT_STREQ("the bytes", bytes);
        std::fclose(opened);
    }

    const std::string missing = folder + "/missing";
    EXPECT_EQ("", File::nonRegularFileProblem(missing));
    EXPECT_EQ("", File::nonRegularFileProblem(std::string()));
    std::string problem = "not cleared";
    errno = 0;
    EXPECT_EQ(nullptr, File::openForReading(missing, &problem));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("", problem);
}

// A refusal closes what it opened before it looked: a host that probes many
// paths (a folder of results, a fifo it was handed) must not run out of
// descriptors. A hundred refusals of each kind, by both openings, leave the
// count of open descriptors as it was.
TEST(FileKinds, ARefusedPathLeavesNoDescriptorOpen)
{
    const std::string folder = FileKindFolder("descriptors");
    std::vector<qlntest::NotAFile> kinds = qlntest::makeNotAFiles(folder, "name.bin", true);
    ASSERT_EQ(3u, kinds.size());
    kinds.push_back({"folder", folder, qlntest::notAFileProblem(folder, "a folder")});
    ASSERT_GT(FileKindOpenDescriptors(), 0u) << "the descriptors are counted";
    for (const qlntest::NotAFile& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        const size_t before = FileKindOpenDescriptors();
        for (int i = 0; i < 100; ++i)
        {
            std::string problem;
            ASSERT_EQ(-1, File::openDescriptorForReading(kind.path, &problem));
            ASSERT_EQ(kind.problem, problem);
            ASSERT_EQ(nullptr, File::openForReading(kind.path, &problem));
            ASSERT_EQ(kind.problem, problem);
        }
        EXPECT_EQ(before, FileKindOpenDescriptors());
    }
}
