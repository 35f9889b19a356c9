// Files that belong together: complete or absent, the main file last.

#include "zvlFileWriteFaults.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"

#include "FileWriteFailureTable.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

using qlntest::FileWriteFaultScope;
using qlntest::WriteOutcome;
using zvl::FileWriteFaults;
using zvl::FileWriteGroup;
using zvl::FileWriter;

namespace {

std::string groupBytes(size_t count, char first)
{
    std::string bytes(count, first);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(first + i % 13);
    return bytes;
}

bool groupWrite(FileWriter* writer, const std::string& bytes)
{
    return writer && writer->write(bytes.data(), bytes.size());
}

// An OBJ-like group: two parts, then the main file.
WriteOutcome writeFileGroup(const std::string& target)
{
    FileWriteGroup group;
    bool ok = groupWrite(group.addFile(target + ".png"), groupBytes(900, 'a'));
    ok = ok && groupWrite(group.addFile(target + ".mtl"), groupBytes(600, 'k'));
    ok = ok && groupWrite(group.addFile(target), groupBytes(1200, 'A'));
    WriteOutcome outcome;
    outcome.ok = ok && group.commit();
    outcome.error = group.errorText();
    return outcome;
}

// A bundle folder: its files made inside the group's new folder.
WriteOutcome writeFolderGroup(const std::string& target)
{
    FileWriteGroup group;
    const std::string folder = group.addFolder(target);
    bool ok = !folder.empty();
    for (const char* name : {"index.txt", "data.bin", "more.bin"})
    {
        if (!ok) break;
        const std::string path = folder + "/" + name;
        FileWriter writer;
        const std::string bytes = groupBytes(700, name[0]);
        ok = writer.openNew(path) && writer.write(bytes.data(), bytes.size()) && writer.commit();
        if (!ok) group.fail(path, writer.errorText());
    }
    WriteOutcome outcome;
    outcome.ok = ok && group.commit();
    outcome.error = group.errorText();
    return outcome;
}

} // namespace

TEST(FileWriteGroup, FileGroupsPassTheFailureTable)
{
    // The texture stood there before and comes back; the material did not
    // and is removed again.
    qlntest::WriteFailureTableOptions options;
    options.earlierNeighbours = {"out.bin.png"};
    qlntest::RunWriteFailureTable("file group", writeFileGroup, options);
}

TEST(FileWriteGroup, FolderGroupsPassTheFailureTable)
{
    qlntest::WriteFailureTableOptions options;
    options.targetName = "bundle";
    options.folderTarget = true;
    qlntest::RunWriteFailureTable("folder group", writeFolderGroup, options);
}

TEST(FileWriteGroup, TheMainFileTakesItsPlaceLast)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "order");
    FileWriteGroup group;
    ASSERT_TRUE(groupWrite(group.addFile(folder + "/part"), "part"));
    ASSERT_TRUE(groupWrite(group.addFile(folder + "/main"), "main"));
    // Nothing is in place before the commit.
    EXPECT_EQ(2u, qlntest::wft::leftovers(folder).size());
    EXPECT_EQ(0u, qlntest::wft::snapshot(folder).count("part"));
    {
        // The second rename is the main file's: the part is taken back.
        FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, 2, EACCES);
        EXPECT_FALSE(group.commit());
    }
    EXPECT_EQ("Permission denied", group.errorText());
    EXPECT_EQ(folder + "/main", group.errorTarget());
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

TEST(FileWriteGroup, AFolderIsReplacedAsAWholeAndMadeFoldersGoOnFailure)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "folders");
    const std::string pictures = folder + "/report/pictures";
    ASSERT_EQ(0, ::mkdir((folder + "/report").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir(pictures.c_str(), 0777));
    qlntest::wft::writeAll(pictures + "/old.jpg", "old picture");
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);

    const auto write = [&](bool failLast) {
        FileWriteGroup group;
        const std::string made = group.addFolder(pictures + "/");
        FileWriter picture;
        bool ok = !made.empty() && picture.openNew(made + "/new.jpg") && picture.write("new picture", 11) &&
                  picture.commit();
        ok = ok && group.makeFolders(folder + "/report/styles/print");
        ok = ok && groupWrite(group.addFile(folder + "/report/styles/print/a.css"), "css");
        ok = ok && groupWrite(group.addFile(folder + "/report/index.html"), "html");
        if (!failLast) return ok && group.commit();
        FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, 3, EACCES);
        return ok && group.commit();
    };
    EXPECT_FALSE(write(true));
    EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << "the made folders go, the old pictures come back";

    ASSERT_TRUE(write(false));
    const std::map<std::string, std::string> after = {
        {"report", "folder"},
        {"report/index.html", "file html"},
        {"report/pictures", "folder"},
        {"report/pictures/new.jpg", "file new picture"},
        {"report/styles", "folder"},
        {"report/styles/print", "folder"},
        {"report/styles/print/a.css", "file css"},
    };
    EXPECT_EQ(after, qlntest::wft::snapshot(folder)) << "the old picture went with its folder";
}

TEST(FileWriteGroup, ARefusedOrFailedMemberFailsTheWholeGroup)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "refused");
    ASSERT_EQ(0, ::mkfifo((folder + "/fifo").c_str(), 0666));
    qlntest::wft::writeAll(folder + "/file", "a file");
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    struct Case
    {
        const char* what;
        std::function<void(FileWriteGroup&)> step;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a fifo as a member file", [&](FileWriteGroup& g) { g.addFile(folder + "/fifo"); },
         "'" + folder + "/fifo' is not a regular file"},
        {"a file as a member folder", [&](FileWriteGroup& g) { g.addFolder(folder + "/file"); },
         "'" + folder + "/file' is not a folder"},
        {"a file in the way of a folder", [&](FileWriteGroup& g) { (void)g.makeFolders(folder + "/file/sub"); },
         "'" + folder + "/file' is not a folder"},
        {"the caller's own failure", [&](FileWriteGroup& g) { g.fail(folder + "/x", "it went wrong"); },
         "it went wrong"},
    };
    for (const Case& c : cases)
    {
        FileWriteGroup group;
        ASSERT_TRUE(groupWrite(group.addFile(folder + "/first"), "first")) << c.what;
        c.step(group);
        EXPECT_TRUE(group.failed()) << c.what;
        EXPECT_EQ(c.reason, group.errorText()) << c.what;
        EXPECT_EQ(nullptr, group.addFile(folder + "/later")) << c.what << ": a failed group takes no more";
        EXPECT_FALSE(group.commit()) << c.what;
        EXPECT_EQ(c.reason, group.errorText()) << c.what;
        EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << c.what;
    }
}
