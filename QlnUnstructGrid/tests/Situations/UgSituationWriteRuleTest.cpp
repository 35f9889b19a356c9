// Situation folders and archives on the write rule: a folder's files take
// their places together, the situation document last, or the folder keeps
// what it held (an earlier situation's files, and its other files, which
// the new situation does not write, stay either way); an archive is whole
// at its path or the path keeps what it held. A failure is said once, with
// the system's reason.

#include "UgSituationTestSupport.h"

#include "Situations/qlnUgSituationIo_p.h"
#include "qlnUgSituationIo.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using qln::ug::Situation;
using qln::ug::SituationIo;
using namespace ugsit;

namespace {

// Every error of the loggers a situation write reports on.
class SitRuleLog
{
public:
    SitRuleLog() : m_grid(), m_app("qln.comp.app"), m_krfx("qln.zvl.unstruct.krfx") {}
    std::string joined() const
    {
        std::string text;
        for (const ugtest::UgLogRecorder* log : {&m_grid, &m_app, &m_krfx})
            for (const std::string& message : log->errors()) text += message + "\n";
        return text;
    }
    std::vector<std::string> gridErrors() const { return m_grid.errors(); }

private:
    ugtest::UgLogRecorder m_grid;
    ugtest::UgLogRecorder m_app;
    ugtest::UgLogRecorder m_krfx;
};

std::string SitRuleFolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

// The table's target is the situation document; the other files of an
// earlier situation stand beside it and come out as they were when a step
// fails.
TEST(UgSituationWriteRule, FoldersPassTheFailureTable)
{
    qln::PtrRef<Situation> situation = RichSituation();
    qlntest::WriteFailureTableOptions options;
    options.targetName = "Situation.xml";
    options.earlierNeighbours = {"Snapshot.png", "ElementSets.xml", "ElementSetData3.dat", "ElementSetData-5.dat",
                                 "ElementSetData12.dat"};
    qlntest::RunWriteFailureTable(
        "situation folder",
        [&](const std::string& target) {
            SitRuleLog log;
            qlntest::WriteOutcome outcome;
            const std::string folder = SitRuleFolderOf(target);
            outcome.ok = SituationIo::writeFolder(situation.p(), folder.c_str());
            outcome.error = log.joined();
            if (outcome.ok)
            {
                qln::PtrRef<Situation> read = new Situation;
                EXPECT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
                EXPECT_EQ(3u, read->elementSets().size());
                EXPECT_EQ(SetData({1, 2, 3}), BytesOf(folder + "/ElementSetData-5.dat"));
            }
            return outcome;
        },
        options);
}

TEST(UgSituationWriteRule, ArchivesPassTheFailureTable)
{
    qln::PtrRef<Situation> situation = RichSituation();
    qlntest::WriteFailureTableOptions options;
    options.targetName = "situation.sitx";
    qlntest::RunWriteFailureTable(
        "situation archive",
        [&](const std::string& target) {
            SitRuleLog log;
            qlntest::WriteOutcome outcome;
            outcome.ok = SituationIo::writeArchiveFile(situation.p(), target.c_str());
            outcome.error = log.joined();
            if (outcome.ok)
            {
                qln::PtrRef<Situation> read = new Situation;
                EXPECT_TRUE(SituationIo::readArchiveFile(read.p(), target.c_str()));
                EXPECT_EQ(3u, read->elementSets().size());
            }
            return outcome;
        },
        options);
}

// The folder itself: what stands in its way is refused before anything is
// written, and the folders made for it go again when it fails.
TEST(UgSituationWriteRule, AFolderInTheWayOrNotMadeLeavesNothing)
{
    qln::PtrRef<Situation> situation = RichSituation();
    const struct
    {
        const char* what;
        const char* kind;
        const char* folder;
        const char* blocked;
    } cases[] = {
        {"a file where the folder goes", "file", "sit", "sit"},
        {"a fifo where the folder goes", "fifo", "sit", "sit"},
        {"a file where a parent goes", "file", "parent/sit", "parent"},
        {"a file below new folders", "file", "new/deeper/blocker/sit", "new/deeper/blocker"},
    };
    for (const auto& c : cases)
    {
        const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", c.what);
        const std::string blocked = root + "/" + c.blocked;
        // Folders above the blocked one are made by the test, except for
        // the last case, where the writer makes them and must take them
        // back.
        if (std::string(c.what) == "a file below new folders")
        {
            ASSERT_EQ(0, ::mkdir((root + "/new").c_str(), 0777));
            ASSERT_EQ(0, ::mkdir((root + "/new/deeper").c_str(), 0777));
        }
        if (std::string(c.kind) == "fifo")
        {
            ASSERT_EQ(0, ::mkfifo(blocked.c_str(), 0666));
        }
        else
        {
            qlntest::wft::writeAll(blocked, "in the way");
        }
        const auto before = qlntest::wft::snapshot(root);
        SitRuleLog log;
        const std::string folder = root + "/" + c.folder;
        EXPECT_FALSE(SituationIo::writeFolder(situation.p(), folder.c_str())) << c.what;
        EXPECT_EQ(std::vector<std::string>{"Could not write situation file: " + folder + "/Situation.xml: '" + blocked +
                                           "' is not a folder"},
                  log.gridErrors())
            << c.what;
        EXPECT_EQ(before, qlntest::wft::snapshot(root)) << c.what;
    }

    // Missing parents are made, and taken back when the folder fails.
    const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", "made parents");
    const std::string folder = root + "/a/b/sit";
    {
        qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_WRITE, 1, ENOSPC);
        SitRuleLog log;
        EXPECT_FALSE(SituationIo::writeFolder(situation.p(), folder.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Could not write situation file: " + folder +
                                           "/Snapshot.png: No space left on device"},
                  log.gridErrors());
    }
    EXPECT_TRUE(qlntest::wft::snapshot(root).empty());
    ASSERT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
    // Made as the format makes its folders: mode 0775, less the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(0, ::stat(folder.c_str(), &status));
    EXPECT_EQ(static_cast<mode_t>(0775 & ~mask), status.st_mode & 0777);
}

// A failure of the disk is the folder's; the failure the situation format
// names for one file (a data file or the element-set document that cannot
// be created where a folder stands) fails that file alone. Which file a
// disk failure hits is named in the line.
TEST(UgSituationWriteRule, AWriteErrorFailsTheFolderWhereARefusedFileFailsAlone)
{
    qln::PtrRef<Situation> situation = RichSituation();
    const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", "sets");
    const std::string folder = root + "/sit";
    ASSERT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
    const auto before = qlntest::wft::snapshot(root);
    // Snapshot, element-set document, three data files, situation document:
    // each closes once, in that order.
    const struct
    {
        int close;
        std::string message;
    } cases[] = {
        {1, "Could not write situation file: " + folder + "/Snapshot.png: Input/output error"},
        {2, "Could not write element sets file: " + folder + "/ElementSets.xml: Input/output error"},
        {4, "Could not create element file: " + folder + "/ElementSetData-5.dat: Input/output error"},
        {6, "Could not write situation file: " + folder + "/Situation.xml: Input/output error"},
    };
    for (const auto& c : cases)
    {
        SitRuleLog log;
        {
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_CLOSE, c.close, EIO);
            EXPECT_FALSE(SituationIo::writeFolder(situation.p(), folder.c_str())) << c.close;
        }
        EXPECT_EQ(std::vector<std::string>{c.message}, log.gridErrors()) << c.close;
        EXPECT_EQ(before, qlntest::wft::snapshot(root)) << c.close;
    }

    // The element-set document refused: no data files, the rest written.
    const std::string refused = root + "/refused";
    ASSERT_EQ(0, ::mkdir(refused.c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((refused + "/ElementSets.xml").c_str(), 0777));
    {
        SitRuleLog log;
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), refused.c_str()));
        EXPECT_EQ(std::vector<std::string>{"Could not write element sets file: " + refused + "/ElementSets.xml"},
                  log.gridErrors());
    }
    const std::map<std::string, std::string> entries = qlntest::wft::snapshot(refused);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"ElementSets.xml", "Situation.xml", "Snapshot.png"}), names);
}

// The snapshot's outcome is ignored: where a folder stands at its place,
// it is left out without a word and everything else of the folder is
// written, the situation document last.
TEST(UgSituationWriteRule, ARefusedSnapshotIsLeftOutAndTheRestIsWritten)
{
    qln::PtrRef<Situation> situation = RichSituation();
    ASSERT_NE(situation->snapshot(), nullptr);
    const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", "snapshot refused");
    const std::string folder = root + "/sit";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((folder + "/Snapshot.png").c_str(), 0777));
    {
        SitRuleLog log;
        EXPECT_TRUE(SituationIo::writeFolder(situation.p(), folder.c_str()));
        EXPECT_EQ("", log.joined());
    }
    const std::map<std::string, std::string> entries = qlntest::wft::snapshot(folder);
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"ElementSetData-5.dat", "ElementSetData12.dat", "ElementSetData3.dat",
                                        "ElementSets.xml", "Situation.xml", "Snapshot.png"}),
              names);
    EXPECT_EQ("folder", entries.at("Snapshot.png"));
    EXPECT_EQ("file " + SetData({1, 2, 3}), entries.at("ElementSetData-5.dat"));
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(SituationIo::readFolder(read.p(), folder.c_str()));
    EXPECT_EQ(situation->name(), read->name());
    EXPECT_EQ(3u, read->elementSets().size());
    EXPECT_EQ(nullptr, read->snapshot());
}

// A folder named by a link is not written through (it was, and the folder
// the link named took the situation's files): a new folder with all of
// them replaces the link, a dangling one too, and the linked folder keeps
// what it held. A failed write leaves the link. Inside a real folder a link
// at a file's place is replaced by the file, the file it named untouched.
TEST(UgSituationWriteRule, AFolderLinkIsReplacedByTheSituationsFolder)
{
    qln::PtrRef<Situation> situation = RichSituation();
    const std::vector<std::string> written = {"ElementSetData-5.dat", "ElementSetData12.dat", "ElementSetData3.dat",
                                              "ElementSets.xml",      "Situation.xml",        "Snapshot.png"};
    const struct
    {
        const char* what;
        const char* link;
        const char* shown;
    } cases[] = {
        {"a link to a folder", "real", "sit"},
        {"a link to a folder, named with a slash", "real", "sit/"},
        {"a dangling link", "missing", "sit"},
    };
    for (const auto& c : cases)
    {
        const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", c.what);
        ASSERT_EQ(0, ::mkdir((root + "/real").c_str(), 0777));
        qlntest::wft::writeAll(root + "/real/Situation.xml", "the linked folder's own");
        qlntest::wft::writeAll(root + "/real/other.txt", "stays");
        ASSERT_EQ(0, ::symlink(c.link, (root + "/sit").c_str()));
        SitRuleLog log;
        ASSERT_TRUE(SituationIo::writeFolder(situation.p(), (root + "/" + c.shown).c_str())) << c.what;
        EXPECT_TRUE(log.gridErrors().empty()) << c.what;

        const auto entries = qlntest::wft::snapshot(root);
        EXPECT_EQ("folder", entries.at("sit")) << c.what;
        std::vector<std::string> names;
        for (const auto& entry : qlntest::wft::snapshot(root + "/sit"))
        {
            names.push_back(entry.first);
            EXPECT_EQ(0u, entry.second.rfind("file", 0)) << entry.first;
        }
        EXPECT_EQ(written, names) << c.what;
        EXPECT_EQ("file the linked folder's own", entries.at("real/Situation.xml")) << c.what;
        EXPECT_EQ("file stays", entries.at("real/other.txt")) << c.what;
        EXPECT_EQ(4u + written.size(), entries.size()) << c.what;

        qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(SituationIo::readFolder(read.p(), (root + "/sit").c_str())) << c.what;
        EXPECT_EQ(situation->name(), read->name()) << c.what;
        EXPECT_EQ(3u, read->elementSets().size()) << c.what;
        struct stat status;
        ASSERT_EQ(0, ::stat((root + "/sit").c_str(), &status));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(static_cast<mode_t>(0775 & ~mask), status.st_mode & 0777) << c.what;
    }

    // A write that fails leaves the link and the linked folder as they were.
    const std::string root = qlntest::wft::freshFolder("UgSituationWriteRule", "failed link");
    ASSERT_EQ(0, ::mkdir((root + "/real").c_str(), 0777));
    qlntest::wft::writeAll(root + "/real/Situation.xml", "the linked folder's own");
    ASSERT_EQ(0, ::symlink("real", (root + "/sit").c_str()));
    const auto before = qlntest::wft::snapshot(root);
    for (int write : {1, 3})
    {
        SitRuleLog log;
        {
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_WRITE, write, ENOSPC);
            EXPECT_FALSE(SituationIo::writeFolder(situation.p(), (root + "/sit").c_str()));
        }
        ASSERT_EQ(1u, log.gridErrors().size()) << write;
        EXPECT_NE(std::string::npos, log.gridErrors()[0].find(": No space left on device")) << log.gridErrors()[0];
        EXPECT_EQ(0u, log.gridErrors()[0].rfind("Could not ", 0)) << log.gridErrors()[0];
        EXPECT_EQ(before, qlntest::wft::snapshot(root)) << write;
    }

    // In a real folder a link at a file's place is replaced.
    const std::string plain = qlntest::wft::freshFolder("UgSituationWriteRule", "file link");
    ASSERT_EQ(0, ::mkdir((plain + "/sit").c_str(), 0777));
    qlntest::wft::writeAll(plain + "/elsewhere.xml", "another file");
    ASSERT_EQ(0, ::symlink("../elsewhere.xml", (plain + "/sit/Situation.xml").c_str()));
    ASSERT_TRUE(SituationIo::writeFolder(qln::PtrRef<Situation>(new Situation).p(), (plain + "/sit").c_str()));
    const auto entries = qlntest::wft::snapshot(plain);
    EXPECT_EQ("file another file", entries.at("elsewhere.xml"));
    EXPECT_EQ(0u, entries.at("sit/Situation.xml").rfind("file", 0));
}
