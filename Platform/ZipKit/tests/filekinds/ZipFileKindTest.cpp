// The zip kit given a path that names no regular file to read: a fifo, a
// link to /dev/zero, /dev/zero itself or a folder. The disk file refuses it
// at once (a fifo blocked its open for ever, and /dev/zero fed an added
// file's read until memory ran out), so an entry added from such a path is
// refused and leaves the archive as it was; opening such a path as an
// archive is refused as well. A hang fails this executable by its short
// timeout.

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFile.h"
#include "ZipMemFile.h"

#include "NotAFileTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The kinds of path that are no regular file, in a folder of the test's
// own; the folder itself last.
std::vector<qlntest::NotAFile> ZipFileKinds(const std::string& name)
{
    const std::string folder = qlntest::tempDir() + "/zip-filekinds-" + name;
    std::vector<qlntest::NotAFile> kinds = qlntest::makeNotAFiles(folder, "entry.dat", true);
    if (kinds.size() == 3) kinds.push_back({"folder", folder, qlntest::notAFileProblem(folder, "a folder")});
    return kinds;
}

int ZipFileKindErrno(const qlntest::NotAFile& kind)
{
    return std::string(kind.kind) == "folder" ? EISDIR : EINVAL;
}

} // namespace

// Each kind is refused by the open for reading, with the errno of the
// refusal (EISDIR for a folder, EINVAL for the rest); a regular file, the
// one kind taken, opens and reads.
TEST(ZipFileKinds, TheDiskFileRefusesToReadWhatIsNoRegularFile)
{
    const std::vector<qlntest::NotAFile> kinds = ZipFileKinds("read");
    ASSERT_EQ(4u, kinds.size());
    for (const qlntest::NotAFile& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        CZipFile file;
        errno = 0;
        EXPECT_FALSE(file.Open(kind.path, CZipFile::modeRead));
        EXPECT_EQ(ZipFileKindErrno(kind), errno);
    }
    const std::string regular = qlntest::tempDir() + "/zip-filekinds-read/regular.dat";
    std::ofstream(regular, std::ios::binary | std::ios::trunc) << "the bytes";
    CZipFile file;
    ASSERT_TRUE(file.Open(regular, CZipFile::modeRead));
    char acBytes[16] = {};
    EXPECT_EQ(9u, file.Read(acBytes, sizeof(acBytes)));
    EXPECT_STREQ("the bytes", acBytes);
    EXPECT_FALSE(file.HasError());
}

// An entry added from such a path is refused and the archive gains nothing;
// one from a regular file is added beside it and reads back.
TEST(ZipFileKinds, AnEntryFromAPathThatIsNoRegularFileIsRefused)
{
    const std::vector<qlntest::NotAFile> kinds = ZipFileKinds("add");
    ASSERT_EQ(4u, kinds.size());
    const std::string regular = qlntest::tempDir() + "/zip-filekinds-add/regular.dat";
    std::ofstream(regular, std::ios::binary | std::ios::trunc) << "the bytes";
    const std::string path = qlntest::tempDir() + "/zip-filekinds-add.zip";
    std::remove(path.c_str());
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    for (const qlntest::NotAFile& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        EXPECT_FALSE(archive.AddNewFile(kind.path, "entry.dat", 6, 0, 65536));
        EXPECT_EQ(0, archive.GetCount());
    }
    ASSERT_TRUE(archive.AddNewFile(regular, "regular.dat", 6, 0, 65536));
    archive.Close();

    ASSERT_TRUE(archive.Open(path, CZipArchive::zipOpenReadOnly));
    ASSERT_EQ(1, archive.GetCount());
    CZipMemFile out;
    ASSERT_TRUE(archive.ExtractFile(archive.FindFile("regular.dat"), out, 65536));
    EXPECT_EQ("the bytes", std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()));
    archive.Close();
}

// Opened as an archive, such a path is refused before anything is read:
// for an update by the write rule's sentence (the archive would be written
// again there), for reading alone by the system's reason. A link to the
// device passes the write rule, which would replace the link, and is then
// refused by the read.
TEST(ZipFileKinds, AnArchiveAtAPathThatIsNoRegularFileIsRefused)
{
    const std::vector<qlntest::NotAFile> kinds = ZipFileKinds("open");
    ASSERT_EQ(4u, kinds.size());
    for (const qlntest::NotAFile& kind : kinds)
    {
        SCOPED_TRACE(kind.kind);
        for (const int iMode : {CZipArchive::zipOpen, CZipArchive::zipOpenReadOnly})
        {
            SCOPED_TRACE(iMode);
            CZipArchive archive;
            std::string sThrown = "nothing thrown";
            try
            {
                archive.Open(kind.path, iMode);
            }
            catch (const CZipException& e)
            {
                sThrown = e.GetErrorDescription();
            }
            const std::string sReason =
                "Can't open file: " + std::string(ZipFileKindErrno(kind) == EISDIR ? "Is a directory" : "Invalid argument");
            const bool bLink = std::string(kind.kind) == "character device";
            EXPECT_EQ(iMode == CZipArchive::zipOpen && !bLink ? "'" + kind.path + "' is not a regular file" : sReason,
                      sThrown);
            EXPECT_TRUE(archive.IsClosed());
        }
    }
}
