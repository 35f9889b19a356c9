// Fuzz harness of the situations import, as a host meets an archive of
// situations from elsewhere: the input is written as a file and imported,
// each entry extracted under a temporary name of the import's own and read
// with the situation reader; every situation read is looked at as a host
// does (texts, user data, property sets). The import works in a private
// temporary folder, which must be empty again after each input.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that archive data can reach must stay memory-safe.

#include "KRFFuzzFiles.h"

#include "qlnAppSituations.h"

#include "qlnUgSituation.h"

#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SituationImportFiles
{
    // The input as a file, outside the import's temporary folder.
    std::string archive;
    // The import's temporary folder (TMPDIR from the first input on).
    std::string temp;
};

const SituationImportFiles& SituationImportSetup()
{
    static const SituationImportFiles s_files = [] {
        krffuzz::Setup();
        for (const char* name : {"qln.comp.UnstructGrid", "qln.comp.app", "qln.zvl.unstruct.krfx"})
            zvl::LogManager::instance()->logger(zvl::String(name))->setLevel(0);
        SituationImportFiles files;
        files.archive = krffuzz::TempPath("situation-import.zip");
        files.temp = krffuzz::TempPath("situation-import-temp");
        std::error_code ec;
        std::filesystem::remove_all(files.temp, ec);
        std::filesystem::create_directories(files.temp, ec);
        setenv("TMPDIR", files.temp.c_str(), 1);
        return files;
    }();
    return s_files;
}

size_t SituationImportLook(const qln::ug::Situation& situation)
{
    size_t seen = situation.name().size() + situation.description().size() + situation.sourceModelFile().size();
    for (const auto& entry : situation.allUserData())
        seen += entry.first.size() + entry.second.size();
    const qln::PropertySetCollection* sets = situation.propertyCollection();
    for (size_t i = 0; sets && i < sets->count(); ++i)
        if (const qln::PropertySet* set = sets->propertySet(i))
            seen += set->count();
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SituationImportFiles& files = SituationImportSetup();
    if (!krffuzz::WriteFile(files.archive, std::vector<uint8_t>(data, data + size)))
        return 0;
    const std::vector<qln::PtrRef<qln::ug::Situation>> situations =
        qln::app::Situations::instance()->importSituations(files.archive.c_str());
    size_t seen = 0;
    for (const qln::PtrRef<qln::ug::Situation>& situation : situations)
        if (situation.notNull())
            seen += SituationImportLook(*situation);
    static_cast<void>(seen);
    std::error_code ec;
    // A temporary file left behind is a finding.
    if (!std::filesystem::is_empty(files.temp, ec) && !ec)
        std::abort();
    return 0;
}
