// Situations: the host's list, capture from the current model and view,
// the recovery folder (a failed save keeps the previous copy), the rename
// in a situation folder (a failed rewrite keeps the folder's file), and
// export and import of archives, checked with the zip kit, the situation
// reader, Debian's python3 zipfile and unzip. Every test works in a
// temporary folder of its own, so leftovers of a call show.

#include "AppTestSupport.h"

#include "qlnAppSituations.h"
#include "Situations/qlnAppSituations_p.h"

#include "qlnUgDataElementSet.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFile.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "qlnImage.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"
#include "qlnVisView.h"

#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include "zvlLogger.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using qln::app::Situations;
using qln::ug::Situation;

namespace {

// Binary mode hands back the bytes unchanged, so contents can be compared or altered byte by byte.
// A file that cannot be opened gives an empty string, just as an empty file does, so existence has
// to be checked separately.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns bare names, sorted because a directory iterator promises no order; capitals come before
// small letters, so "Situation.xml" precedes "notes.txt". The error code makes a folder that
// cannot be opened give an empty list and not an exception, so a missing folder and an empty one
// look alike here.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A situation with texts, user data and two property sets of several value
// types, all told apart by `tag`.
qln::PtrRef<Situation> taggedSituation(const std::string& tag)
{
    qln::PtrRef<Situation> situation = new Situation;
    // The angle brackets and the ampersand, like the quotes in the user data below, must be
    // escaped in XML. A round trip through Situation.xml therefore tests the escaping too.
    situation->setName("name " + tag + " <&>");
    situation->setDescription("description of " + tag);
    situation->setSourceModelFile("/models/" + tag + ".krfx");
    situation->setUserData("tag", tag);
    situation->setUserData("with space", "value \"" + tag + "\"");
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("scalar_settings");
    // The id is the length of the tag, so it only tells tags of different lengths apart: "one" and
    // "two" both give 3, "three" gives 5. The texts are what distinguishes tags of equal length.
    set->setValue("result_id", qln::Variant(static_cast<int>(tag.size())));
    // 0.25 and the color parts below have exact binary values, so they can be compared for
    // equality after being written as text and read back.
    set->setValue("range", qln::Variant(0.25));
    set->setValue("flag", qln::Variant(true));
    set->setValue("label", qln::Variant("label " + tag));
    set->setValue("point", qln::Variant(qln::Vec3d(1, 2, 3)));
    situation->propertyCollection()->addPropertySet(set.p());
    qln::PtrRef<qln::PropertySet> second = new qln::PropertySet("part_settings");
    second->setValue("color", qln::Variant(qln::Color3f(0.5f, 0.25f, 1.0f)));
    situation->propertyCollection()->addPropertySet(second.p());
    return situation;
}

// Texts, user data and property sets agree, value by value.
void expectSameContent(const Situation& expected, const Situation& actual)
{
    // Element sets and the snapshot are left out of this comparison; the test that rewrites a
    // folder checks those itself.
    EXPECT_EQ(actual.name(), expected.name());
    EXPECT_EQ(actual.description(), expected.description());
    EXPECT_EQ(actual.sourceModelFile(), expected.sourceModelFile());
    EXPECT_EQ(actual.allUserData(), expected.allUserData());
    const qln::PropertySetCollection& a = *actual.propertyCollection();
    const qln::PropertySetCollection& e = *expected.propertyCollection();
    // A failure here leaves only this helper, and the calling test goes on. It still has to be
    // fatal, since the loop uses the expected count to index both collections.
    ASSERT_EQ(a.count(), e.count());
    for (size_t i = 0; i < e.count(); ++i)
    {
        EXPECT_EQ(a.propertySet(i)->classType(), e.propertySet(i)->classType()) << i;
        EXPECT_EQ(a.propertySet(i)->allKeys(), e.propertySet(i)->allKeys()) << i;
        EXPECT_TRUE(a.propertySet(i)->allValues() == e.propertySet(i)->allValues()) << i;
    }
}

// Gives the names in archive order. An archive that does not open yields an empty list, the same
// as one without entries, and an entry whose header cannot be read is left out, so callers compare
// the whole list.
std::vector<std::string> entryNames(const std::string& archivePath)
{
    std::vector<std::string> names;
    CZipArchive archive;
    if (!archive.Open(archivePath, CZipArchive::zipOpenReadOnly)) return names;
    for (int i = 0; i < archive.GetCount(); ++i)
    {
        CZipFileHeader header;
        if (archive.GetFileInfo(header, i)) names.push_back(header.GetFileName());
    }
    archive.Close();
    return names;
}

// An archive of the given entries (name, bytes), built in memory.
void writeOuterArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    CZipMemFile mem;
    CZipArchive archive;
    // The fatal checks return from this helper only. The calling test carries on with whatever is
    // at the path.
    ASSERT_TRUE(archive.Open(mem, CZipArchive::zipCreate));
    for (const auto& entry : entries)
    {
        CZipMemFile bytes;
        bytes.Write(entry.second.data(), entry.second.size());
        ASSERT_TRUE(archive.AddNewFile(bytes, entry.first, -1, 7, 65536));
    }
    // The archive is closed before its bytes are taken: a zip ends with its central directory,
    // which can be written only when the entries are complete.
    archive.Close();
    ASSERT_TRUE(CZipFile::WriteWhole(path, mem.GetData(), mem.GetLength()));
}

// The bytes of a situation archive as the grid API writes it.
std::string situationArchiveBytes(const Situation& situation, const std::string& path)
{
    // The bytes go through a real file, which stays at the given path. Callers choose a path
    // outside the tmp folder so that the file does not appear in leftovers(). The check is not
    // fatal because the function returns a value.
    EXPECT_TRUE(qln::ug::SituationIo::writeArchiveFile(&situation, path.c_str()));
    return fileText(path);
}

// While alive: files may grow to `bytes` at most, and a write past that
// fails instead of ending the process.
class FileSizeLimit
{
public:
    // The limit and the signal setting hold for the whole process, not for one file. Tests
    // therefore keep the object in a small block around the call that is meant to fail, and look
    // at files and log lines after the block.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit is lowered. Its default action ends the process;
        // when it is ignored, a write beyond the limit returns an error that the tested code can
        // handle.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit changes. The hard limit keeps its value, so the destructor can raise
        // the soft one again without special rights.
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the signal handler. In the other order there would be a moment
    // with the low limit and the default action both in force.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Copying is ruled out because the second destructor would put the old settings back once
    // more, possibly over those of a newer object.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Tests assert this first: without the limit in force the write would succeed and the test
    // would prove nothing about failures.
    bool set() const { return m_set; }

private:
    rlimit m_previous;
    void (*m_previousHandler)(int);
    bool m_set = false;
};

// While alive: the temporary folder is the one given (TMPDIR).
class TemporaryFolder
{
public:
    // Objects may be nested, as in the tests that build one per table row inside the fixture's
    // own. Each remembers the value it found, so destroying them in reverse order leads back step
    // by step.
    explicit TemporaryFolder(const std::string& folder)
    {
        const char* previous = std::getenv("TMPDIR");
        // An unset variable and an empty one are different states. The flag records which it was,
        // so that the destructor removes a variable that did not exist and does not leave an empty
        // one behind.
        m_hadPrevious = previous != nullptr;
        // The text is copied because setenv may invalidate the pointer that getenv returned. The
        // test for null matters, as a std::string cannot be built from a null pointer.
        if (previous) m_previous = previous;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (m_hadPrevious)
            setenv("TMPDIR", m_previous.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Situations is a singleton that outlives a test, so its list and its recovery folder are reset
// both before and after each one. A test's files live under m_folder, and TMPDIR points to the tmp
// folder below it, where leftovers() looks for what a call did not clean up. The tests drive the
// facade and then judge it by returned objects, files on disk and recorded log lines.
class AppSituations : public apptest::AppFacadeTest
{
protected:
    void SetUp() override
    {
        apptest::AppFacadeTest::SetUp();
        Situations::instance()->removeAll();
        Situations::instance()->setRecoveryFolder("");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test, so tests do not see each other's files, and
        // whatever an earlier run left there is deleted.
        m_folder = qlntest::tempDir() + "/situations-" + info->name();
        std::filesystem::remove_all(m_folder);
        // Creating tmp creates m_folder as well. Both must exist before TMPDIR is pointed there.
        std::filesystem::create_directories(m_folder + "/tmp");
        m_temp.reset(new TemporaryFolder(m_folder + "/tmp"));
    }
    void TearDown() override
    {
        // The steps of SetUp are undone here, with TMPDIR put back before the base class cleans
        // up.
        m_temp.reset();
        Situations::instance()->removeAll();
        Situations::instance()->setRecoveryFolder("");
        apptest::AppFacadeTest::TearDown();
    }
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    // What a call left in the temporary folder.
    std::vector<std::string> leftovers() const { return namesIn(m_folder + "/tmp"); }

    // The recovery situation with the texts and sets of `tag`.
    Situation* recoveryTagged(const std::string& tag)
    {
        // captureRecovery() hands out the facade's own object, the same one on every call, so what
        // is set below is what saveRecovery() writes. The name stays "Recovery" and the source
        // file is not taken from the tag; tests tell saves apart by a description such as
        // "description of old".
        Situation* recovery = Situations::instance()->captureRecovery();
        const qln::PtrRef<Situation> content = taggedSituation(tag);
        recovery->setDescription(content->description());
        recovery->setAllUserData(content->allUserData());
        recovery->setPropertyCollection(content->propertyCollection());
        return recovery;
    }

    std::string m_folder;
    std::unique_ptr<TemporaryFolder> m_temp;
};

} // namespace

// A situation may be listed more than once. After adding a, b and a, the count is 3, the index of
// a is its first position, 0, and a has gained two references, one per entry. Removing position 0
// leaves b and a, so a is found at 1 with one reference fewer.
TEST_F(AppSituations, ListKeepsEntriesByIdentity)
{
    Situations* situations = Situations::instance();
    const qln::PtrRef<Situation> a = new Situation;
    const qln::PtrRef<Situation> b = new Situation;
    const qln::PtrRef<Situation> stranger = new Situation;
    // References are counted from this starting value, so the test does not depend on how many the
    // local pointer holds.
    const int before = a->refCount();
    situations->add(a.p());
    situations->add(b.p());
    situations->add(a.p());
    EXPECT_EQ(situations->situationsCount(), 3u);
    EXPECT_EQ(a->refCount(), before + 2);
    EXPECT_EQ(situations->situationIndex(a.p()), 0u);
    EXPECT_EQ(situations->situationIndex(b.p()), 1u);
    EXPECT_EQ(situations->situationIndex(stranger.p()), qln::UNDEFINED_SIZE_T);
    EXPECT_EQ(situations->situation(2), a.p());
    const Situations* constSituations = situations;
    EXPECT_EQ(constSituations->situation(1), b.p());
    situations->remove(0);
    EXPECT_EQ(situations->situationIndex(a.p()), 1u);
    EXPECT_EQ(situations->situationIndex(b.p()), 0u);
    EXPECT_EQ(a->refCount(), before + 1);
    situations->removeAll();
    EXPECT_EQ(situations->situationsCount(), 0u);
    EXPECT_EQ(a->refCount(), before);
}

TEST_F(AppSituations, IndexPastTheEndFailsItsCheck)
{
    Situations* situations = Situations::instance();
    const qln::PtrRef<Situation> a = new Situation;
    situations->add(a.p());
    std::filesystem::create_directories(path("folder"));
    // The folder holds a readable situation, so the update further down has no reason to fail
    // except its index.
    ASSERT_TRUE(qln::ug::SituationIo::writeFolder(a.p(), path("folder").c_str()));
    // The last entry is the boundary that works.
    EXPECT_EQ(situations->situation(0), a.p());

    ugtest::ContinueAndRecord misuse;
    EXPECT_EQ(situations->situation(1), nullptr);
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    misuse.clear();
    situations->remove(1);
    EXPECT_EQ(situations->situationsCount(), 1u);
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    misuse.clear();
    EXPECT_FALSE(situations->updateSituationInfo(1, path("folder").c_str(), "n", "d"));
    EXPECT_UG_CHECK(misuse, "index < count()", "");
    // The name is still the empty one of a new situation: the index was refused before any text
    // was set.
    EXPECT_EQ(a->name(), "");
}

TEST_F(AppSituations, RecoveryFolderTakesForwardSlashes)
{
    Situations* situations = Situations::instance();
    std::filesystem::create_directories(path("work/recovery"));
    // On Linux a backslash is an ordinary character in a file name. Left as it is, this text would
    // not name the folder that was just created, and the checks below would not find the file in
    // it.
    situations->setRecoveryFolder((m_folder + "\\work\\recovery").c_str());
    EXPECT_FALSE(situations->recoverySituationExists());
    // The unnamed stream is destroyed at the end of the statement, so the file is complete and
    // closed before the next line looks for it. Its content is no situation, which shows that the
    // existence check goes by the file's presence.
    std::ofstream(path("work/recovery/Situation.xml")) << "<x/>";
    EXPECT_TRUE(situations->recoverySituationExists());
    // The stored text is the one written to: its backslashes are gone.
    recoveryTagged("slashes");
    situations->saveRecovery();
    EXPECT_EQ(namesIn(path("work/recovery")), (std::vector<std::string>{"Situation.xml"}));
    const qln::PtrRef<Situation> loaded = situations->loadRecovery();
    ASSERT_TRUE(loaded.notNull());
    EXPECT_EQ(loaded->description(), "description of slashes");
}

TEST_F(AppSituations, CaptureNeedsACurrentModelAndView)
{
    Situations* situations = Situations::instance();
    Situation* recovery = situations->captureRecovery();
    ASSERT_NE(recovery, nullptr);
    // A planted marker set shows whether a refused capture touches the recovery situation. Had the
    // sets been cleared before the check for a model and a view, the count below would be 0.
    recovery->setPropertyCollection(new qln::PropertySetCollection);
    recovery->propertyCollection()->addPropertySet(new qln::PropertySet("marker"));
    EXPECT_TRUE(situations->captureCurrent().isNull());
    EXPECT_EQ(situations->captureRecovery(), recovery);
    EXPECT_EQ(recovery->propertyCollection()->count(), 1u);

    // A model without a view is not enough either.
    ASSERT_NE(qln::app::Models::instance()->open(apptest::krfFile("capture-no-view", 2).c_str(), nullptr), nullptr);
    EXPECT_TRUE(situations->captureCurrent().isNull());
    EXPECT_EQ(recovery->propertyCollection()->count(), 1u);
}

TEST_F(AppSituations, CaptureTakesModelViewAndSourceFile)
{
    const std::string file = apptest::krfFile("capture", 2);
    ASSERT_NE(qln::app::Models::instance()->open(file.c_str(), nullptr), nullptr);
    ASSERT_TRUE(apptest::updateCurrentModel());
    // The capture needs a view besides the model. The return value is discarded on purpose, as the
    // test does not use the view itself.
    static_cast<void>(qln::app::Views::instance()->add());
    Situations* situations = Situations::instance();

    const qln::PtrRef<Situation> current = situations->captureCurrent();
    ASSERT_TRUE(current.notNull());
    EXPECT_EQ(current->sourceModelFile(), file);
    EXPECT_EQ(current->name(), "");
    EXPECT_EQ(current->description(), "");
    const qln::PropertySetCollection& sets = *current->propertyCollection();
    EXPECT_GT(sets.count(), 0u);
    EXPECT_GT(sets.countOfType("camera"), 0u) << "the view's sets follow the model's";
    // Capturing only returns the situation. Putting it on the list is left to the caller.
    EXPECT_EQ(situations->situationsCount(), 0u);
    EXPECT_NE(situations->captureCurrent().p(), current.p());

    // The recovery situation is captured anew each time, from nothing.
    Situation* recovery = situations->captureRecovery();
    recovery->setDescription("kept");
    EXPECT_EQ(recovery->name(), "Recovery");
    EXPECT_EQ(recovery->sourceModelFile(), file);
    EXPECT_EQ(recovery->propertyCollection()->count(), sets.count());
    // The second capture has to replace the sets, not append to them: if there were 10 sets,
    // appending would make 20. The description set in between survives, because a capture sets the
    // name but leaves that text alone.
    EXPECT_EQ(situations->captureRecovery(), recovery);
    EXPECT_EQ(recovery->propertyCollection()->count(), sets.count());
    EXPECT_EQ(recovery->name(), "Recovery");
    EXPECT_EQ(recovery->description(), "kept");
}

TEST_F(AppSituations, SavedRecoveryLoadsAsANewSituation)
{
    Situations* situations = Situations::instance();
    // Neither "deep" nor "recovery" exists yet, so the save must create both levels.
    situations->setRecoveryFolder(path("deep/recovery").c_str());
    EXPECT_FALSE(situations->recoverySituationExists());
    Situation* recovery = recoveryTagged("first");
    situations->saveRecovery();
    EXPECT_TRUE(situations->recoverySituationExists());
    EXPECT_EQ(namesIn(path("deep/recovery")), (std::vector<std::string>{"Situation.xml"}));

    const qln::PtrRef<Situation> loaded = situations->loadRecovery();
    const qln::PtrRef<Situation> again = situations->loadRecovery();
    ASSERT_TRUE(loaded.notNull());
    ASSERT_TRUE(again.notNull());
    // A load builds a new situation each time. A caller can change what it gets without altering
    // the stored recovery situation or an earlier load.
    EXPECT_NE(loaded.p(), recovery);
    EXPECT_NE(loaded.p(), again.p());
    expectSameContent(*recovery, *loaded);
    EXPECT_EQ(loaded->name(), "Recovery");

    // A second save replaces the first.
    recovery->setDescription("second");
    situations->saveRecovery();
    EXPECT_EQ(situations->loadRecovery()->description(), "second");
    EXPECT_EQ(namesIn(path("deep/recovery")), (std::vector<std::string>{"Situation.xml"}));
}

// Files beside the situation stay; the situation file is replaced.
TEST_F(AppSituations, SaveIntoAFolderWithOtherFilesKeepsThem)
{
    Situations* situations = Situations::instance();
    std::filesystem::create_directories(path("recovery"));
    std::ofstream(path("recovery/notes.txt")) << "notes";
    situations->setRecoveryFolder(path("recovery").c_str());
    recoveryTagged("old");
    situations->saveRecovery();
    // This save finds a Situation.xml already in place, so it covers the replacement of an
    // existing file next to a foreign one.
    recoveryTagged("new");
    situations->saveRecovery();
    EXPECT_EQ(namesIn(path("recovery")), (std::vector<std::string>{"Situation.xml", "notes.txt"}));
    EXPECT_EQ(fileText(path("recovery/notes.txt")), "notes");
    EXPECT_EQ(situations->loadRecovery()->description(), "description of new");
}

// Mended: the old copy was deleted before the write, so a failed write lost
// the only recovery copy. Now the old copy stays readable, and nothing of
// the failed write is left.
TEST_F(AppSituations, FailedSaveKeepsThePreviousRecoveryCopy)
{
    Situations* situations = Situations::instance();
    situations->setRecoveryFolder(path("recovery").c_str());
    recoveryTagged("kept");
    situations->saveRecovery();
    const std::string saved = fileText(path("recovery/Situation.xml"));
    // The limit below is 100 bytes. A file of more than 200 shows that a situation like this
    // cannot fit under it, and "lost" has as many letters as "kept", so the next write is of a
    // like size.
    ASSERT_GT(saved.size(), 200u);

    recoveryTagged("lost");
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    {
        // The block ends the limit right after the save, so the files can be examined and the
        // recovery loaded under normal conditions.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.set());
        situations->saveRecovery();
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "Could not save recovery situation to folder: " + path("recovery"));
    EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
    EXPECT_EQ(fileText(path("recovery/Situation.xml")), saved);
    EXPECT_EQ(namesIn(path("recovery")), (std::vector<std::string>{"Situation.xml"}));
    const qln::PtrRef<Situation> loaded = situations->loadRecovery();
    ASSERT_TRUE(loaded.notNull());
    EXPECT_EQ(loaded->description(), "description of kept");
}

TEST_F(AppSituations, SaveThatCannotWriteWarnsAndChangesNothing)
{
    Situations* situations = Situations::instance();
    struct Case
    {
        const char* name;
        std::string folder;
        std::string message;
    };
    std::ofstream(path("plain-file")) << "a file";
    // The last two rows block the path at different points: in one a parent of the folder is a
    // plain file, in the other the folder's own path is. The first row ends earlier, with a
    // message of its own, because there is no path to try.
    const Case cases[] = {
        {"no folder set", "", "Recovery folder not set."},
        {"a folder below a file", path("plain-file/recovery"),
         "Could not save recovery situation to folder: " + path("plain-file/recovery")},
        {"a file in the folder's place", path("plain-file"),
         "Could not save recovery situation to folder: " + path("plain-file")},
    };
    recoveryTagged("unwritten");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        situations->setRecoveryFolder(c.folder.c_str());
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        situations->saveRecovery();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].message, c.message);
        EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
        EXPECT_EQ(fileText(path("plain-file")), "a file");
    }
    // These are the file made above and the tmp folder from SetUp. Nothing else in the list means
    // that no row left a folder or a partial file behind.
    EXPECT_EQ(namesIn(m_folder), (std::vector<std::string>{"plain-file", "tmp"}));
}

// The recovery folder goes with its situation file; anything else in it
// keeps the folder.
TEST_F(AppSituations, RemoveRecoveryDeletesTheSituationFileOnly)
{
    Situations* situations = Situations::instance();
    // No folder set: nothing happens, and nothing is logged.
    {
        // The recorder listens from the debug level up, so an empty list means that not even a
        // minor message was logged.
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        situations->removeRecovery();
        EXPECT_TRUE(log.lines().empty());
    }
    for (const bool otherFile : {false, true})
    {
        SCOPED_TRACE(otherFile ? "with another file" : "the situation file alone");
        const std::string folder = path(otherFile ? "busy" : "alone");
        situations->setRecoveryFolder(folder.c_str());
        recoveryTagged("removed");
        situations->saveRecovery();
        if (otherFile) std::ofstream(folder + "/other.txt") << "other";
        situations->removeRecovery();
        EXPECT_FALSE(situations->recoverySituationExists());
        // The flag doubles as the expected answer: the folder "alone" has to disappear with its
        // situation file, while "busy" has to remain because of other.txt.
        EXPECT_EQ(std::filesystem::exists(folder), otherFile);
        if (otherFile)
        {
            EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"other.txt"}));
        }
    }
}

TEST_F(AppSituations, DeleteFolderAnswersWhetherTheFolderWent)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        bool gone;
    };
    const Case cases[] = {
        {"the situation file alone", {"Situation.xml"}, true},
        {"an empty folder", {}, true},
        {"another file beside it", {"Situation.xml", "Snapshot.png"}, false},
        {"another file alone", {"ElementSets.xml"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = path("delete");
        std::filesystem::create_directories(folder);
        for (const std::string& file : c.files) std::ofstream(folder + "/" + file) << "x";
        EXPECT_EQ(qln::app::SituationsPrivate::deleteFolder(folder.c_str()), c.gone);
        EXPECT_EQ(std::filesystem::exists(folder), !c.gone);
        EXPECT_FALSE(std::filesystem::exists(folder + "/Situation.xml"));
        // The rows share one path, so whatever a row left must go before the next one creates its
        // files.
        std::filesystem::remove_all(folder);
    }
    // A folder that was never there gives false, even though it is absent afterwards as well.
    EXPECT_FALSE(qln::app::SituationsPrivate::deleteFolder(path("never-made").c_str()));
}

TEST_F(AppSituations, LoadWithoutRecoveryCopyAnswersNull)
{
    Situations* situations = Situations::instance();
    // This folder is only named, never created, so there is no copy to read.
    situations->setRecoveryFolder(path("empty").c_str());
    ugtest::UgLogRecorder app(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    // The reader logs under a name of its own, so it gets its own recorder. The facade's single
    // line is then counted without the reader's error mixed in.
    ugtest::UgLogRecorder reader("qln.comp.UnstructGrid", zvl::Logger::LL_DEBUG);
    EXPECT_TRUE(situations->loadRecovery().isNull());
    ASSERT_EQ(app.lines().size(), 1u);
    EXPECT_EQ(app.lines()[0].message, "No recover situation found");
    EXPECT_EQ(app.lines()[0].level, zvl::Logger::LL_INFO);
    EXPECT_EQ(reader.errors().size(), 1u) << "the reader reports first";
}

// The line reaches a host that listens on "qln" at the info level, and not
// one that listens at the warning level.
TEST_F(AppSituations, AHostListeningAtInfoHearsThatNoRecoveryCopyIsFound)
{
    Situations* situations = Situations::instance();
    situations->setRecoveryFolder(path("empty").c_str());
    for (const int level : {zvl::Logger::LL_WARNING, zvl::Logger::LL_INFO})
    {
        logtest::HostListening host(level);
        EXPECT_TRUE(situations->loadRecovery().isNull());
        // The comparison gives both expectations at once: at the warning level the line must not
        // be heard, at the info level it must.
        EXPECT_EQ(host.heard(apptest::APP_LOGGER, zvl::Logger::LL_INFO, "No recover situation found"),
                  level == zvl::Logger::LL_INFO)
            << "level " << level;
    }
}

// The entry is renamed and the folder's situation file rewritten with the
// entry's sets, texts, source file and user data; the folder's element-set
// and snapshot files stay as they were.
TEST_F(AppSituations, UpdateSituationInfoRewritesTheFolder)
{
    const std::string folder = path("stored");
    qln::PtrRef<Situation> stored = taggedSituation("stored");
    qln::PtrRef<qln::ug::DataElementSet> set = new qln::ug::DataElementSet(4);
    set->addItem(qln::ug::DataElementSetItem(1, 2, 3));
    stored->addElementSet(set.p());
    stored->addElementSetInfo(qln::ug::SetInfo(4, "set", "items"));
    stored->setSnapshot(new qln::Image(4, 3));
    ASSERT_TRUE(qln::ug::SituationIo::writeFolder(stored.p(), folder.c_str()));
    const std::vector<std::string> files = namesIn(folder);
    // More than two files means that something lies beside the situation file. Otherwise the later
    // comparison of names would say nothing about the other files.
    ASSERT_GT(files.size(), 2u);

    // The entry has neither element sets nor a snapshot. Those read back at the end can therefore
    // only come from the files that were already in the folder.
    const qln::PtrRef<Situation> entry = taggedSituation("entry");
    Situations::instance()->add(entry.p());
    EXPECT_TRUE(Situations::instance()->updateSituationInfo(0, folder.c_str(), "Renamed", "New text"));
    EXPECT_EQ(entry->name(), "Renamed");
    EXPECT_EQ(entry->description(), "New text");
    EXPECT_EQ(namesIn(folder), files);

    const qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(qln::ug::SituationIo::readFolder(read.p(), folder.c_str()));
    // The texts and sets must now be the entry's, including the new name and description, although
    // the folder was first written from the situation tagged "stored".
    expectSameContent(*entry, *read);
    EXPECT_EQ(read->elementSetInfos().size(), 1u);
    ASSERT_NE(read->snapshot(), nullptr);
    EXPECT_EQ(read->snapshot()->width(), 4u);
}

TEST_F(AppSituations, UpdateSituationInfoWithoutSituationFileChangesNothing)
{
    const qln::PtrRef<Situation> entry = taggedSituation("entry");
    Situations::instance()->add(entry.p());
    std::filesystem::create_directories(path("no-situation"));
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    EXPECT_FALSE(Situations::instance()->updateSituationInfo(0, path("no-situation").c_str(), "Renamed", "text"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message,
              "Situation folder  \"" + path("no-situation") + "\" not found. Situation name noe changed.");
    EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
    // Without a situation file the call gives up before it renames the entry, so the list and the
    // folder stay in step. A rewrite that fails later behaves differently, as the next test shows.
    EXPECT_EQ(entry->name(), "name entry <&>");
    EXPECT_EQ(entry->description(), "description of entry");
    EXPECT_TRUE(namesIn(path("no-situation")).empty());
}

// Mended as the recovery save: the rewrite no longer truncates the folder's
// situation file before it knows the write succeeds.
TEST_F(AppSituations, FailedRewriteKeepsTheFoldersSituation)
{
    const std::string folder = path("stored");
    const qln::PtrRef<Situation> stored = taggedSituation("stored");
    ASSERT_TRUE(qln::ug::SituationIo::writeFolder(stored.p(), folder.c_str()));
    const std::string saved = fileText(folder + "/Situation.xml");
    const qln::PtrRef<Situation> entry = taggedSituation("entry");
    Situations::instance()->add(entry.p());
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    // The result is declared outside the block so that it can be checked once the limit is lifted.
    // It starts as true, so only the call's own answer can make it false.
    bool updated = true;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.set());
        updated = Situations::instance()->updateSituationInfo(0, folder.c_str(), "Renamed", "New text");
    }
    EXPECT_FALSE(updated);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "Could not update situation name to folder: " + folder);
    // The entry has its new texts although the write failed; only the folder keeps the old ones. A
    // caller that gets false here must not assume that the entry is unchanged.
    EXPECT_EQ(entry->name(), "Renamed");
    EXPECT_EQ(entry->description(), "New text");
    EXPECT_EQ(fileText(folder + "/Situation.xml"), saved);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Situation.xml"}));
}

// Each situation is one entry, situation_001 onwards, that the situation
// reader reads back; zip tools outside the kit accept the archive; the
// temporary folder is left as it was.
TEST_F(AppSituations, ExportWritesOneNumberedEntryPerSituation)
{
    const std::vector<qln::PtrRef<Situation>> kept = {taggedSituation("one"), taggedSituation("two"),
                                                      taggedSituation("three")};
    // The list holds plain pointers, so the vector above has to keep its references until the
    // export is done and the contents have been compared.
    std::vector<const Situation*> list;
    for (const qln::PtrRef<Situation>& s : kept) list.push_back(s.p());
    const std::string archivePath = path("three.zip");
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    Situations::instance()->exportSituations(list, archivePath.c_str());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(leftovers().empty());
    ASSERT_EQ(entryNames(archivePath),
              (std::vector<std::string>{"situation_001", "situation_002", "situation_003"}));

    CZipArchive archive;
    ASSERT_TRUE(archive.Open(archivePath, CZipArchive::zipOpenReadOnly));
    for (int i = 0; i < 3; ++i)
    {
        // The entry names have no extension, so each entry is extracted under a name made here and
        // then read as a situation archive.
        const std::string name = "entry-" + std::to_string(i) + ".sitx";
        ASSERT_TRUE(archive.ExtractFile(i, m_folder, name, 65536));
        const qln::PtrRef<Situation> read = new Situation;
        ASSERT_TRUE(qln::ug::SituationIo::readArchiveFile(read.p(), path(name).c_str()));
        expectSameContent(*kept[i], *read);
    }
    archive.Close();

    // Each entry is itself a zip, so the script opens archives inside the archive. testzip()
    // returns None when every checksum matches, and reading Situation.xml from the inner archives
    // shows that they are intact too. A failed assert makes python exit with a code other than 0.
    const std::string python = "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                               "assert z.testzip() is None; "
                               "assert z.namelist() == ['situation_001', 'situation_002', 'situation_003']; "
                               "[zipfile.ZipFile(z.open(n)).read('Situation.xml') for n in z.namelist()]\" " +
                               archivePath;
    EXPECT_EQ(std::system(python.c_str()), 0) << python;
    // The -t option tests the entries without extracting them, and an exit code of 0 means that no
    // error was found.
    const std::string unzip = "unzip -tq " + archivePath + " > /dev/null";
    EXPECT_EQ(std::system(unzip.c_str()), 0) << unzip;
}

TEST_F(AppSituations, ExportOfNothingWritesAnArchiveWithoutEntries)
{
    Situations::instance()->exportSituations({}, path("empty.zip").c_str());
    // A zip without entries is not an empty file, since it still has the record that ends an
    // archive. The comparison also fails if no file was written, because fileText() then gives an
    // empty string.
    EXPECT_EQ(fileText(path("empty.zip")), CZipArchive::EmptyArchiveBytes());
    EXPECT_TRUE(leftovers().empty());
}

// Three digits at least: the thousandth entry has four.
TEST_F(AppSituations, ExportNumbersPastNineHundredNinetyNine)
{
    const qln::PtrRef<Situation> small = new Situation;
    // One situation listed a thousand times is enough, as only the numbering matters. The entry at
    // index i is numbered i + 1, so index 998 gives 999 and index 999 gives 1000.
    const std::vector<const Situation*> list(1000, small.p());
    Situations::instance()->exportSituations(list, path("thousand.zip").c_str());
    const std::vector<std::string> names = entryNames(path("thousand.zip"));
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names[0], "situation_001");
    EXPECT_EQ(names[9], "situation_010");
    EXPECT_EQ(names[998], "situation_999");
    EXPECT_EQ(names[999], "situation_1000");
    EXPECT_TRUE(leftovers().empty());
}

// A situation that cannot be written leaves a gap: its number is skipped,
// the others are written, and the warning says so.
TEST_F(AppSituations, ExportLeavesOutASituationThatCannotBeWritten)
{
    const qln::PtrRef<Situation> first = taggedSituation("first");
    const qln::PtrRef<Situation> third = taggedSituation("third");
    ugtest::ContinueAndRecord misuse;
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    // The null in the middle is the situation that cannot be written. The numbers follow the
    // position in the list, not the number of entries written, so the third situation stays
    // situation_003.
    Situations::instance()->exportSituations({first.p(), nullptr, third.p()}, path("gap.zip").c_str());
    EXPECT_EQ(entryNames(path("gap.zip")), (std::vector<std::string>{"situation_001", "situation_003"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "Could not add situation file to archive");
    EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
    EXPECT_TRUE(leftovers().empty());
}

// Without a temporary folder nothing is written and nothing is said; an
// archive that cannot be created is a failed write, which says why.
TEST_F(AppSituations, ExportThatCannotStartWritesNothing)
{
    const qln::PtrRef<Situation> one = taggedSituation("one");
    struct Case
    {
        const char* name;
        std::string temp;
        std::string archive;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"no temporary folder", "", path("a.zip"), {}},
        {"a temporary folder that does not exist", path("missing"), path("b.zip"), {}},
        {"an archive that cannot be created", m_folder + "/tmp", path("missing/c.zip"),
         {"Could not write situations archive file: " + path("missing/c.zip") +
          ": Cannot create the file: No such file or directory"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This replaces the fixture's TMPDIR for one row and gives it back at the end of the loop
        // body. An empty value has to count as having no temporary folder.
        TemporaryFolder temp(c.temp);
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        Situations::instance()->exportSituations({one.p()}, c.archive.c_str());
        std::vector<std::string> warnings;
        for (const auto& line : log.lines()) warnings.push_back(line.message);
        // Whole lists are compared, so a row with no expected warnings also proves that the export
        // stayed silent, and the last row that it warned just once.
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_FALSE(std::filesystem::exists(c.archive));
    }
    EXPECT_TRUE(leftovers().empty());
}

// An export archive is whole at its path or the path keeps what it held,
// whichever write fails, a situation's own archive in the temporary folder
// included; the failure is said once, with the system's reason, and
// nothing is left in the temporary folder.
TEST_F(AppSituations, ExportsPassTheFailureTable)
{
    const qln::PtrRef<Situation> one = taggedSituation("one");
    const qln::PtrRef<Situation> two = taggedSituation("two");
    qlntest::WriteFailureTableOptions options;
    options.targetName = "situations.zip";
    qlntest::RunWriteFailureTable(
        "situations export",
        [&](const std::string& target) {
            // The recorders are created inside the callback, so the messages of one run are not
            // carried over into the outcome of another.
            ugtest::UgLogRecorder app(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
            ugtest::UgLogRecorder grid;
            ugtest::UgLogRecorder krfx("qln.zvl.unstruct.krfx");
            Situations::instance()->exportSituations({one.p(), two.p()}, target.c_str());
            qlntest::WriteOutcome outcome;
            // exportSituations() returns nothing, so silence on the application's logger is taken
            // as success.
            outcome.ok = app.lines().empty();
            for (const auto& line : app.lines()) outcome.error += line.message + "\n";
            // The system's reason may be logged by the layers below and not by the facade. Their
            // errors are added to the text so that the table can find it there.
            for (const ugtest::UgLogRecorder* log : {&grid, &krfx})
                for (const std::string& message : log->errors()) outcome.error += message + "\n";
            EXPECT_TRUE(leftovers().empty());
            if (outcome.ok)
            {
                // The entries are listed only after a success. After a failure the target may
                // rightly hold what it held before, or not exist.
                EXPECT_EQ(entryNames(target), (std::vector<std::string>{"situation_001", "situation_002"}));
            }
            return outcome;
        },
        options);
}

// An import gives back what an export took: names, descriptions, user data
// and property sets; nothing is listed and nothing is left behind.
TEST_F(AppSituations, ImportRoundTripsAnExport)
{
    const std::vector<qln::PtrRef<Situation>> kept = {taggedSituation("alpha"), taggedSituation("beta"),
                                                      taggedSituation("gamma")};
    Situations::instance()->exportSituations({kept[0].p(), kept[1].p(), kept[2].p()}, path("round.zip").c_str());
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    const std::vector<qln::PtrRef<Situation>> imported = Situations::instance()->importSituations(path("round.zip").c_str());
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(imported.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        expectSameContent(*kept[i], *imported[i]);
        // The imported situations are new objects, so the agreement just checked comes from the
        // archive and not from shared data.
        EXPECT_NE(imported[i].p(), kept[i].p());
    }
    // The import only returns what it read; a caller that wants the situations listed has to add
    // them.
    EXPECT_EQ(Situations::instance()->situationsCount(), 0u);
    EXPECT_TRUE(leftovers().empty());
}

// Every entry is tried whatever its name, and none is extracted under its
// own name; an entry that is no situation archive is skipped without a
// message of the import's own (the reader reports it).
TEST_F(AppSituations, ImportSkipsAnEntryThatIsNoSituation)
{
    // Real situation bytes go into the first and the last entry, so these two can be skipped only
    // because of their names, and the plain text between them only because of its content.
    const std::string first = situationArchiveBytes(*taggedSituation("first"), path("first.sitx"));
    const std::string third = situationArchiveBytes(*taggedSituation("third"), path("third.sitx"));
    writeOuterArchive(path("mixed.zip"),
                      {{"../../escaped.sitx", first}, {"situation_002", "not a situation"}, {"dir/x", third}});
    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    ugtest::UgLogRecorder reader("qln.comp.UnstructGrid", zvl::Logger::LL_DEBUG);
    const std::vector<qln::PtrRef<Situation>> imported = Situations::instance()->importSituations(path("mixed.zip").c_str());
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0]->name(), "name first <&>");
    EXPECT_EQ(imported[1]->name(), "name third <&>");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reader.errors().size(), 1u);
    EXPECT_TRUE(leftovers().empty());
    // Taken from the tmp folder, "../../escaped.sitx" leads to m_folder and then to the folder
    // above it, which is this path. Taken from a folder inside tmp it would end in m_folder, which
    // the next line covers.
    EXPECT_FALSE(std::filesystem::exists(qlntest::tempDir() + "/escaped.sitx"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/escaped.sitx"));
}

// An entry that cannot be extracted is reported by its position counted
// from 0; the next entries are imported all the same.
TEST_F(AppSituations, ImportReportsAnEntryThatCannotBeExtracted)
{
    const std::string one = situationArchiveBytes(*taggedSituation("one"), path("one.sitx"));
    const std::string two = situationArchiveBytes(*taggedSituation("two"), path("two.sitx"));
    writeOuterArchive(path("damaged.zip"), {{"situation_001", one}, {"situation_002", two}});
    // The first entry's CRC, in its local and its central header.
    std::string bytes = fileText(path("damaged.zip"));
    // In a zip the CRC starts 14 bytes into a local header and 16 bytes after the signature of a
    // central one. The same bit is flipped in both, so the two headers still agree with each other
    // and the mismatch appears when the data is extracted.
    bytes[14] ^= 0x01;
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    bytes[central + 16] ^= 0x01;
    ASSERT_TRUE(CZipFile::WriteWhole(path("damaged.zip"), bytes.data(), bytes.size()));

    ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
    const std::vector<qln::PtrRef<Situation>> imported = Situations::instance()->importSituations(path("damaged.zip").c_str());
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0]->name(), "name two <&>");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "Could not extract situation number 0 in archive file: " + path("damaged.zip"));
    EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AppSituations, ImportThatCannotStartAnswersNothing)
{
    std::ofstream(path("text.zip")) << "no archive at all";
    // The temporary situation lives until the end of this statement, so its plain pointer stays
    // valid for the whole export.
    Situations::instance()->exportSituations({taggedSituation("one").p()}, path("good.zip").c_str());
    struct Case
    {
        const char* name;
        std::string temp;
        std::string archive;
        std::string message;
    };
    // The first two rows use a good archive with a bad temporary folder, the last two the reverse,
    // so each row has a single cause of failure. Unlike the export, which stays silent without a
    // temporary folder, the import warns about it.
    const Case cases[] = {
        {"no temporary folder", "", path("good.zip"), "Could not access temp folder"},
        {"a temporary folder that does not exist", path("missing"), path("good.zip"), "Could not access temp folder"},
        {"no archive", m_folder + "/tmp", path("missing.zip"),
         "Could not open situations archive file: " + path("missing.zip")},
        {"no zip archive", m_folder + "/tmp", path("text.zip"),
         "Could not open situations archive file: " + path("text.zip")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder temp(c.temp);
        ugtest::UgLogRecorder log(apptest::APP_LOGGER, zvl::Logger::LL_DEBUG);
        EXPECT_TRUE(Situations::instance()->importSituations(c.archive.c_str()).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].message, c.message);
        EXPECT_EQ(log.lines()[0].level, zvl::Logger::LL_WARNING);
    }
    EXPECT_TRUE(leftovers().empty());
}

// Mended: export and import used the same temporary names in the temporary
// folder on every call, so two processes at once exported or imported each
// other's situations. Files of those names, even links to files of others,
// are now neither read nor written.
TEST_F(AppSituations, ExportAndImportUseTemporaryFilesOfTheirOwn)
{
    const std::string temp = m_folder + "/tmp";
    const std::string precious = path("precious.txt");
    std::ofstream(precious) << "precious";
    // The link leads to a file outside the temporary folder. Writing to this name would change
    // that file, which is why its text is compared after the export.
    std::filesystem::create_symlink(precious, temp + "/temp_situation_001");
    const std::string stranger = situationArchiveBytes(*taggedSituation("stranger"), path("stranger.sitx"));
    // These files hold a readable situation, so an import that picked one up would not fail but
    // return "stranger". Comparing the result with the two exported situations would reveal that.
    std::ofstream(temp + "/temp_situation_001.sitx", std::ios::binary) << stranger;
    std::ofstream(temp + "/temp_situation_002.sitx", std::ios::binary) << stranger;
    // The folder is not empty in this test, so the final check compares with this list of three
    // names and does not expect an empty folder.
    const std::vector<std::string> before = leftovers();

    const qln::PtrRef<Situation> own = taggedSituation("own");
    const qln::PtrRef<Situation> second = taggedSituation("second");
    Situations::instance()->exportSituations({own.p(), second.p()}, path("own.zip").c_str());
    EXPECT_EQ(fileText(precious), "precious");
    // The link itself must survive too: replacing it with a regular file would leave the precious
    // text intact and escape the check above.
    EXPECT_TRUE(std::filesystem::is_symlink(temp + "/temp_situation_001"));
    const std::vector<qln::PtrRef<Situation>> imported = Situations::instance()->importSituations(path("own.zip").c_str());
    ASSERT_EQ(imported.size(), 2u);
    expectSameContent(*own, *imported[0]);
    expectSameContent(*second, *imported[1]);
    EXPECT_EQ(fileText(temp + "/temp_situation_001.sitx"), stranger);
    EXPECT_EQ(leftovers(), before);
}
