// The grid API's entry points that take a path, given one that names a fifo
// or a character device: each refuses it at once and says what the path
// is. A fifo blocked them for ever in open() or dlopen(), and /dev/zero fed
// a reader until it ran out of memory; a hang fails this executable by its
// short timeout.

#include "../Situations/UgSituationTestSupport.h"

#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgSituationIo.h"

#include "NotAFileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using qln::ug::Error;

namespace {

// Every error line of the loggers the entry points report on.
class UgFileKindLog
{
public:
    std::vector<std::string> errors() const
    {
        std::vector<std::string> all;
        for (const ugtest::UgLogRecorder* log : {&m_grid, &m_krf, &m_krfx, &m_engineKrf, &m_engineKrfx, &m_plugins})
            for (const std::string& message : log->errors()) all.push_back(message);
        return all;
    }

private:
    ugtest::UgLogRecorder m_grid{"qln.comp.UnstructGrid"};
    ugtest::UgLogRecorder m_krf{"qln.comp.UnstructGrid.krf"};
    ugtest::UgLogRecorder m_krfx{"qln.comp.UnstructGrid.krfx"};
    ugtest::UgLogRecorder m_engineKrf{"qln.zvl.unstruct.krf"};
    ugtest::UgLogRecorder m_engineKrfx{"qln.zvl.unstruct.krfx"};
    ugtest::UgLogRecorder m_plugins{"qln.comp.ImportCae"};
};

bool UgFileKindHas(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& logged : lines)
        if (logged == line) return true;
    return false;
}

std::string UgFileKindFolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

// Each entry point on a fifo and on a link to /dev/zero (and on /dev/zero
// itself where the name is free): false, the error code where it takes an
// error object, and the line that names the path and what it is.
TEST(UgFileKinds, EntryPointsRefuseAFifoOrADeviceAtOnce)
{
    using Call = std::function<bool(const std::string&, Error*)>;
    const auto krfx = [](bool (*open)(qln::ug::DataSourceKRFx*, const std::string&, Error*)) -> Call {
        return [open](const std::string& path, Error* error) {
            qln::PtrRef<qln::ug::DataSourceKRFx> source = new qln::ug::DataSourceKRFx(1);
            return open(source.p(), path, error);
        };
    };
    const struct Entry
    {
        const char* what;
        const char* name;
        bool anyName;
        // The call, with the path as the reader takes it.
        Call call;
        // The refusal's line before the path's sentence; PATH stands for the
        // path.
        std::string line;
        int code;
    } entries[] = {
        {"DataSourceKRF::open", "model.krf", true,
         [](const std::string& path, Error* error) {
             qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
             return source->open(path.c_str(), error);
         },
         "Error opening file, ", Error::ERR_USER_DEFINED},
        {"DataSourceKRFx::open", "model.krfx", false,
         krfx([](qln::ug::DataSourceKRFx* s, const std::string& p, Error* e) { return s->open(p.c_str(), e); }),
         "Error opening file, ", Error::ERR_FILE_OPEN},
        {"DataSourceKRFx::openCase by position", "model.krfx", false,
         krfx([](qln::ug::DataSourceKRFx* s, const std::string& p, Error* e) { return s->openCase(p.c_str(), 1, e); }),
         "Error opening file, ", Error::ERR_FILE_OPEN},
        {"DataSourceKRFx::openCaseById", "model.krfx", false,
         krfx([](qln::ug::DataSourceKRFx* s, const std::string& p, Error* e) { return s->openCaseById(p.c_str(), 1, e); }),
         "Error opening file, ", Error::ERR_FILE_OPEN},
        {"DataSourceInterface::loadResultCalculatorPlugin", "plugin.so", false,
         [](const std::string& path, Error*) {
             return qln::ug::DataSourceInterface::loadResultCalculatorPlugin(path.substr(0, path.size() - 3).c_str());
         },
         "Error loading plugin dynamic library: ", Error::ERR_NOT_SET},
        {"SituationIo::readFolder", "Situation.xml", false,
         [](const std::string& path, Error*) {
             qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
             return qln::ug::SituationIo::readFolder(situation.p(), UgFileKindFolderOf(path).c_str());
         },
         "Failed loading situation. PATH could not be openend: ", Error::ERR_NOT_SET},
    };
    int folder = 0;
    for (const Entry& entry : entries)
    {
        const std::string root = qlntest::tempDir() + "/ug-filekinds-" + std::to_string(++folder);
        const std::vector<qlntest::NotAFile> paths = qlntest::makeNotAFiles(root, entry.name, entry.anyName);
        ASSERT_EQ(entry.anyName ? 3u : 2u, paths.size()) << entry.what;
        for (const qlntest::NotAFile& path : paths)
        {
            SCOPED_TRACE(std::string(entry.what) + " on " + path.kind);
            UgFileKindLog log;
            Error error;
            EXPECT_FALSE(entry.call(path.path, &error));
            EXPECT_EQ(entry.code, error.errorCode());
            std::string line = entry.line;
            const size_t token = line.find("PATH");
            if (token != std::string::npos) line.replace(token, 4, path.path);
            line += path.problem;
            const std::vector<std::string> errors = log.errors();
            EXPECT_TRUE(UgFileKindHas(errors, line)) << line << "\nnot among:\n" << ::testing::PrintToString(errors);
        }
    }
}

// In a situation folder only the situation document decides: a fifo or a
// device in the place of the snapshot, the element-set document or a data
// file is passed over at once, as a missing one is, and the read succeeds.
TEST(UgFileKinds, ASituationFolderReadsPastAFifoOrADeviceInItsOtherFiles)
{
    const qln::PtrRef<qln::ug::Situation> rich = ugsit::RichSituation();
    const struct
    {
        const char* file;
        size_t sets;
        bool snapshot;
        const char* error;
    } cases[] = {
        {"Snapshot.png", 3, false, nullptr},
        {"ElementSets.xml", 0, true, "Failed loading element sets for situation. ElementSets.xml could not be openend"},
        {"ElementSetData-5.dat", 3, true, nullptr},
    };
    int folder = 0;
    for (const auto& c : cases)
    {
        for (const char* kind : {"fifo", "character device"})
        {
            SCOPED_TRACE(std::string(c.file) + " as a " + kind);
            const std::string path = qlntest::tempDir() + "/ug-filekinds-sit-" + std::to_string(++folder);
            ASSERT_TRUE(qln::ug::SituationIo::writeFolder(rich.p(), path.c_str()));
            const std::string file = path + "/" + c.file;
            ASSERT_EQ(0, ::unlink(file.c_str()));
            ASSERT_EQ(0, std::string(kind) == "fifo" ? ::mkfifo(file.c_str(), 0666) : ::symlink("/dev/zero", file.c_str()));
            UgFileKindLog log;
            qln::PtrRef<qln::ug::Situation> read = new qln::ug::Situation;
            ASSERT_TRUE(qln::ug::SituationIo::readFolder(read.p(), path.c_str()));
            EXPECT_EQ(rich->name(), read->name());
            EXPECT_EQ(c.snapshot, read->snapshot() != nullptr);
            ASSERT_EQ(c.sets, read->elementSets().size());
            if (c.sets == 3)
            {
                // The set of the data file in question (id -5) is read empty.
                size_t items = 0;
                for (const qln::ug::DataElementSet* set : read->elementSets()) items += set->itemCount();
                size_t expected = 0;
                for (const qln::ug::DataElementSet* set : rich->elementSets()) expected += set->itemCount();
                EXPECT_EQ(std::string(c.file) == "ElementSetData-5.dat" ? expected - 1 : expected, items);
            }
            EXPECT_EQ(c.error ? std::vector<std::string>{c.error} : std::vector<std::string>(), log.errors());
        }
    }
}
