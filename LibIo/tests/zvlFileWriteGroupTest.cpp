// Files that belong together: complete or absent, the main file last.

#include "zvlFileWriteFaults.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"

#include "FileWriteFailureTable.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using qlntest::FileWriteFaultScope;
using qlntest::WriteOutcome;
using zvl::FileWriteFaults;
using zvl::FileWriteGroup;
using zvl::FileWriter;

namespace {

// Yields a repeating run of thirteen byte values starting at first: groupBytes(15, 'a') is a to m,
// then a and b again. Members given different start letters get different contents, so one file
// standing in another's place would show.
std::string groupBytes(size_t count, char first)
{
    std::string bytes(count, first);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(first + i % 13);
    return bytes;
}

// A refused member comes back from addFile as null. Testing the pointer here lets a test chain the
// calls and get false for a refusal as well as for a failed write.
bool groupWrite(FileWriter* writer, const std::string& bytes)
{
    return writer && writer->write(bytes.data(), bytes.size());
}

// An OBJ-like group: two parts, then the main file.
WriteOutcome writeFileGroup(const std::string& target)
{
    FileWriteGroup group;
    // Each later member is added only while ok holds, so after a failure neither the other addFile
    // calls nor the commit run. The group is then left to its destructor, which has to remove what
    // was already written.
    bool ok = groupWrite(group.addFile(target + ".png"), groupBytes(900, 'a'));
    ok = ok && groupWrite(group.addFile(target + ".mtl"), groupBytes(600, 'k'));
    // Members are placed in the order they were added, so adding the main file last is what makes
    // it appear only once its parts are there.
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
    // The returned path is where the files are to be written, not the target itself. It is empty
    // when the folder is refused, and the loop below then stops before it opens anything.
    const std::string folder = group.addFolder(target);
    bool ok = !folder.empty();
    for (const char* name : {"index.txt", "data.bin", "more.bin"})
    {
        if (!ok) break;
        const std::string path = folder + "/" + name;
        FileWriter writer;
        const std::string bytes = groupBytes(700, name[0]);
        // The files are committed one by one inside the new folder, which is still out of sight of
        // the target. Only the group's commit puts the folder in place, so a half-filled bundle
        // does not show there.
        ok = writer.openNew(path) && writer.write(bytes.data(), bytes.size()) && writer.commit();
        // These writers are not members, so the group knows nothing of their failures. Without
        // this call errorText() below would not carry the writer's reason.
        if (!ok) group.fail(path, writer.errorText());
    }
    WriteOutcome outcome;
    outcome.ok = ok && group.commit();
    outcome.error = group.errorText();
    return outcome;
}

// A package edited in place after it was made, as the office reports edit
// theirs: kept beside the target, rewritten there by the rule (as the zip
// kit commits an update), then placed by the group after a file that goes
// beside it, which was closed as soon as it was written.
WriteOutcome writeEditedGroup(const std::string& target)
{
    WriteOutcome outcome;
    FileWriteGroup group;
    FileWriter first;
    std::string temporary;
    // The kept commit closes the file but leaves it under its temporary name, which it hands back,
    // instead of renaming it to the target. From here on the name in temporary is what the
    // function must look after.
    if (!first.open(target) || !first.write("first form", 10) || !first.commitKeepingTemporary(&temporary))
    {
        outcome.error = first.errorText();
        return outcome;
    }
    std::string reason;
    if (!FileWriter::writeWhole(temporary, groupBytes(1100, 'e').data(), 1100, &reason))
    {
        // The group has not been given the temporary yet, so this early return removes it by hand;
        // otherwise it would stay beside the target.
        static_cast<void>(std::remove(temporary.c_str()));
        outcome.error = reason;
        return outcome;
    }
    FileWriter beside;
    // The results are dropped on purpose: the writer is handed to the group whether or not it
    // opened and wrote, and the answer of addClosedFile decides.
    if (beside.open(target + ".krfx")) static_cast<void>(beside.write(groupBytes(700, 'm').data(), 700));
    bool ok = group.addClosedFile(beside);
    EXPECT_FALSE(beside.isOpen()) << "a member handed over closed";
    // The call stands before ok in the condition so that it runs even when the first member
    // failed. The group then takes the temporary over and removes it; with ok tested first, the
    // file would be left behind.
    ok = group.addWrittenFile(temporary, target) && ok;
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

TEST(FileWriteGroup, FilesWrittenByOtherMeansPassTheFailureTable)
{
    qlntest::WriteFailureTableOptions options;
    // The name is the table's target, out.bin, with the suffix that writeEditedGroup adds, so the
    // member written beside the package replaces an earlier file.
    options.earlierNeighbours = {"out.bin.krfx"};
    qlntest::RunWriteFailureTable("edited group", writeEditedGroup, options);
}

// The group owns a file written by other means once it is given: a refused
// target, or a group that failed before, removes it.
TEST(FileWriteGroup, AFileWrittenByOtherMeansGoesWhenItCannotBePlaced)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "written");
    ASSERT_EQ(0, ::mkfifo((folder + "/fifo").c_str(), 0666));
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    // Each call makes a new file under a temporary name beside out, so every block below hands
    // over one of its own and a file left by any of them would be an extra entry.
    const auto written = [&]() {
        const std::string temporary = FileWriter::besideName(folder + "/out", "tmp");
        qlntest::wft::writeAll(temporary, "written");
        return temporary;
    };
    {
        FileWriteGroup group;
        // The refusal comes from the fifo at the target, not from the written file. Though the
        // call returns false, the group has taken the file over and must remove it.
        EXPECT_FALSE(group.addWrittenFile(written(), folder + "/fifo"));
        EXPECT_EQ("'" + folder + "/fifo' is not a regular file", group.errorText());
        EXPECT_FALSE(group.commit());
    }
    EXPECT_EQ(before, qlntest::wft::snapshot(folder));
    {
        FileWriteGroup group;
        group.fail(folder + "/x", "it went wrong");
        EXPECT_FALSE(group.addWrittenFile(written(), folder + "/out"));
        EXPECT_EQ("it went wrong", group.errorText());
    }
    // Compared after the block has ended, so the group's destructor has run. No commit or discard
    // was called in that block.
    EXPECT_EQ(before, qlntest::wft::snapshot(folder));
    {
        FileWriteGroup group;
        ASSERT_TRUE(group.addWrittenFile(written(), folder + "/out"));
        // Here the file was accepted, so it is the discard of a group in good order that has to
        // remove it.
        group.discard();
    }
    EXPECT_EQ(before, qlntest::wft::snapshot(folder));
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
    // The target reported is the member's final path, not the temporary name that the failed
    // rename started from.
    EXPECT_EQ(folder + "/main", group.errorTarget());
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

// A main file begun before its parts (written while they are found) is
// still placed after them once moved last: its own rename is the last one.
TEST(FileWriteGroup, AMainFileBegunFirstIsPlacedLastWhenAsked)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "place-last");
    // With main moved last the renames run first part, second part, main, so failing the first
    // names the first part and failing the third names main. Were main still in its first place,
    // rename 1 would name main and rename 3 the second part.
    for (const int failingRename : {1, 3})
    {
        FileWriteGroup group;
        FileWriter* main = group.addFile(folder + "/main");
        ASSERT_TRUE(groupWrite(main, "main"));
        ASSERT_TRUE(groupWrite(group.addFile(folder + "/first part"), "part 1"));
        ASSERT_TRUE(groupWrite(group.addFile(folder + "/second part"), "part 2"));
        // The pointer from the first addFile is used again after two more members were added, so a
        // member must keep its address while the group grows.
        group.placeLast(main);
        {
            FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, failingRename, EACCES);
            EXPECT_FALSE(group.commit());
        }
        const std::string expectedTarget = failingRename == 1 ? "/first part" : "/main";
        EXPECT_EQ(folder + expectedTarget, group.errorTarget()) << failingRename;
        EXPECT_TRUE(qlntest::wft::snapshot(folder).empty()) << failingRename;
    }
    FileWriteGroup group;
    FileWriter* main = group.addFile(folder + "/main");
    ASSERT_TRUE(groupWrite(main, "main"));
    ASSERT_TRUE(groupWrite(group.addFile(folder + "/part"), "part"));
    // The same order with no fault armed: both files must arrive with their own contents, which
    // shows that moving a member does not mix it up with another.
    group.placeLast(main);
    ASSERT_TRUE(group.commit());
    const std::map<std::string, std::string> after = {{"main", "file main"}, {"part", "file part"}};
    EXPECT_EQ(after, qlntest::wft::snapshot(folder));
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
        // The trailing slash is deliberate: a folder target may be written with one and still
        // means the folder pictures.
        const std::string made = group.addFolder(pictures + "/");
        FileWriter picture;
        bool ok = !made.empty() && picture.openNew(made + "/new.jpg") && picture.write("new picture", 11) &&
                  picture.commit();
        // Only report exists, so two levels are made, styles and then print inside it. Both must
        // go again if the group fails.
        ok = ok && group.makeFolders(folder + "/report/styles/print");
        ok = ok && groupWrite(group.addFile(folder + "/report/styles/print/a.css"), "css");
        ok = ok && groupWrite(group.addFile(folder + "/report/index.html"), "html");
        if (!failLast) return ok && group.commit();
        // Armed only once all the members are written, so the count of three starts with the
        // commit. The scope has to outlive the commit, which is why the return stands inside it.
        FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, 3, EACCES);
        return ok && group.commit();
    };
    // The failing run comes first: it has to restore the tree exactly, and the good run below then
    // starts from the same state.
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

// A folder that keeps the other entries of the one it replaces: what the
// new folder does not hold comes along (files, folders merged, links), the
// new folder's own entries win, and a link at the target is replaced
// without taking on the folder it names.
// A new folder is made with the mode its writer asks for, less the
// process's umask, 0777 unless asked. Under the usual umask (022) a folder
// asked for 0775 looks as one of 0777 does, so the umask is cleared here to
// tell the modes apart.
TEST(FileWriteGroup, ANewFolderTakesTheModeAskedFor)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "folder-mode");
    // The umask belongs to the whole process, so the old value is kept and put back after the
    // loop. The checks in between are EXPECT, since an ASSERT that failed would return early and
    // leave the mask cleared for later tests.
    const mode_t mask = ::umask(0);
    for (const unsigned int mode : {0777u, 0775u, 0750u})
    {
        SCOPED_TRACE(mode);
        // The mode is printed in decimal, so the folders are made-511, made-509 and made-488 for
        // 0777, 0775 and 0750.
        const std::string target = folder + "/made-" + std::to_string(mode);
        FileWriteGroup group;
        // 0777 goes through the call without a mode, which checks the default argument; the other
        // two pass it, with false for keeping other entries.
        const std::string made = mode == 0777u ? group.addFolder(target) : group.addFolder(target, false, mode);
        EXPECT_FALSE(made.empty()) << group.errorText();
        EXPECT_TRUE(group.commit()) << group.errorText();
        struct stat status;
        // lstat does not follow links, so a link to a folder would not pass for the folder itself.
        EXPECT_EQ(0, ::lstat(target.c_str(), &status));
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(mode, status.st_mode & 0777u);
    }
    ::umask(mask);
}

TEST(FileWriteGroup, AFolderKeepingOtherEntriesCarriesWhatItDoesNotWrite)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "keep-others");
    const std::string target = folder + "/db";
    ASSERT_EQ(0, ::mkdir(target.c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((target + "/query").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((target + "/host").c_str(), 0777));
    qlntest::wft::writeAll(target + "/data.bin", "old data");
    qlntest::wft::writeAll(target + "/index.html", "the host's page");
    qlntest::wft::writeAll(target + "/query/old.dat", "old query");
    qlntest::wft::writeAll(target + "/query/nodes.dat", "old nodes");
    qlntest::wft::writeAll(target + "/host/notes.txt", "notes");
    // The link's text is relative, so it can be carried as it stands and still names the
    // index.html beside it.
    ASSERT_EQ(0, ::symlink("index.html", (target + "/start.html").c_str()));
    ASSERT_EQ(0, ::mkfifo((target + "/pipe").c_str(), 0666));

    const auto write = [&](const std::string& at, bool failPlacing) {
        FileWriteGroup group;
        const std::string made = group.addFolder(at, true);
        EXPECT_FALSE(made.empty());
        // The writer makes a query folder of its own, so the one in the old folder cannot simply
        // be moved across. The two have to be merged: old.dat comes along, while nodes.dat exists
        // in both and the new one stays.
        EXPECT_EQ(0, ::mkdir((made + "/query").c_str(), 0777));
        for (const std::pair<const char*, const char*>& file :
             {std::make_pair("data.bin", "new data"), std::make_pair("query/nodes.dat", "new nodes")})
        {
            FileWriter writer;
            EXPECT_TRUE(writer.openNew(made + "/" + file.first) && writer.write(file.second, std::strlen(file.second)) &&
                        writer.commit());
        }
        if (!failPlacing) return group.commit();
        // Failing the first rename stops the commit while the new folder is being placed. The old
        // entries, the fifo among them, must then still be where they were.
        FileWriteFaultScope fault(FileWriteFaults::STEP_RENAME, 1, EACCES);
        return group.commit();
    };

    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    EXPECT_FALSE(write(target, true));
    EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << "a failed group carries nothing anywhere";

    ASSERT_TRUE(write(target, false));
    const std::map<std::string, std::string> after = {
        {"db", "folder"},
        {"db/data.bin", "file new data"},
        {"db/host", "folder"},
        {"db/host/notes.txt", "file notes"},
        {"db/index.html", "file the host's page"},
        {"db/query", "folder"},
        {"db/query/nodes.dat", "file new nodes"},
        {"db/query/old.dat", "file old query"},
        {"db/start.html", "link index.html"},
    };
    EXPECT_EQ(after, qlntest::wft::snapshot(folder)) << "all but the fifo carried, the new files kept";

    const std::string linked = folder + "/linked";
    // The folder just written moves to linked and a link takes its former name, so the next write
    // meets a link where a real folder stood.
    ASSERT_EQ(0, ::rename(target.c_str(), linked.c_str()));
    ASSERT_EQ(0, ::symlink("linked", target.c_str()));
    ASSERT_TRUE(write(target, false));
    EXPECT_EQ("file new data", qlntest::wft::fileEntry(qlntest::wft::readAll(target + "/data.bin")));
    struct stat status;
    // The linked folder does hold an index.html, carried there by the run before. Finding one
    // under the target would mean that the link had been followed.
    EXPECT_NE(0, ::lstat((target + "/index.html").c_str(), &status)) << "nothing of the linked folder taken on";
    EXPECT_EQ(0, ::lstat((linked + "/index.html").c_str(), &status)) << "the linked folder stays";
}

// The group keeps the reason of its first failure and the target it
// concerns, whatever fails after it: a failure of the caller's own, a
// member whose write failed, a member refused at once; the commit that
// follows refuses with the same reason.
TEST(FileWriteGroup, TheFirstFailureIsKeptWhenLaterOnesFollow)
{
    const std::string folder = qlntest::wft::freshFolder("FileWriteGroup", "first failure");
    ASSERT_EQ(0, ::mkfifo((folder + "/fifo").c_str(), 0666));
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    // Each case causes one failure through first and states the target and reason the group must
    // report from then on.
    struct Case
    {
        const char* what;
        std::function<void(FileWriteGroup&)> first;
        std::string target;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"the caller's own", [&](FileWriteGroup& g) { g.fail(folder + "/a", "the first reason"); }, folder + "/a",
         "the first reason"},
        {"a member's write",
         [&](FileWriteGroup& g) {
             // Armed first: the member then writes in the seam's small
             // pieces, and its first one fails.
             FileWriteFaultScope fault(FileWriteFaults::STEP_WRITE, 1, ENOSPC);
             FileWriter* member = g.addFile(folder + "/member");
             ASSERT_NE(nullptr, member);
             EXPECT_FALSE(groupWrite(member, groupBytes(2000, 'w')));
         },
         folder + "/member", "No space left on device"},
        {"a refused member", [&](FileWriteGroup& g) { EXPECT_EQ(nullptr, g.addFile(folder + "/fifo")); },
         folder + "/fifo", "'" + folder + "/fifo' is not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileWriteGroup group;
        // A sound member is written first, so that each failure also has something to take away
        // again.
        ASSERT_TRUE(groupWrite(group.addFile(folder + "/part"), "part"));
        c.first(group);
        ASSERT_TRUE(group.failed());
        // Both later calls bring another target and another reason, so taking over either half of
        // them would show in the checks below.
        group.fail(folder + "/b", "a later reason");
        group.fail(folder + "/c", "a reason later still");
        EXPECT_EQ(c.reason, group.errorText());
        EXPECT_EQ(c.target, group.errorTarget());
        EXPECT_FALSE(group.commit());
        // Asked again after the commit, which must not put a reason of its own in place of the
        // first.
        EXPECT_EQ(c.reason, group.errorText());
        EXPECT_EQ(c.target, group.errorTarget());
        // The group is still alive here, so the files must be gone by the time the refused commit
        // returns, without waiting for the destructor.
        EXPECT_EQ(before, qlntest::wft::snapshot(folder));
    }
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
    // The steps drop what the calls return, so the group must record the refusal by itself. In the
    // makeFolders case the reason names the file that stands in the way, not the longer path that
    // was asked for.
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
        // Nothing is wrong with this path itself: null comes only from the earlier failure, so
        // callers must test the pointer even for a target that could be written.
        EXPECT_EQ(nullptr, group.addFile(folder + "/later")) << c.what << ": a failed group takes no more";
        EXPECT_FALSE(group.commit()) << c.what;
        EXPECT_EQ(c.reason, group.errorText()) << c.what;
        EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << c.what;
    }
}
