// Situations: the list, the recovery copy, the rename in place, and the
// archives of many situations.
//
// Folder writes are the situation writer's (qln::ug::SituationIo): a folder
// holds the old situation or the new one, whole, at every moment, and after
// a failed write nothing in it has changed. Files the new situation does
// not write (an older snapshot or element-set file, a user's notes) stay.
//
// Export and import need files, since the grid API reads and writes
// situation archives by path: each call makes its own folder in the
// temporary folder (mkdtemp: a new name, mode 0700), so two calls or two
// processes never share a temporary file; inside it the entries keep their
// numbered names, each file is deleted when its entry is done, and the
// folder goes at the end of the call. Entries of an imported archive come
// from outside: they are extracted only under the numbered names, never
// under their stored paths. An export archive is complete or absent: the
// zip kit writes it beside its path and renames it over the path when it
// closes, and an export that meets a failed write (of the archive or of a
// situation's file) drops it, with a warning that says why.

#include "qlnAppSituations.h"

#include "Situations/qlnAppSituations_p.h"
#include "Component/qlnAppCurrentItem_p.h"
#include "qlnAppModels.h"
#include "qlnAppViews.h"

#include "qlnUgLog_p.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"
#include "qlnUgUnstructGridModel.h"

#include "Foundation/KROFile.h"

#include "ZipArchive.h"
#include "ZipException.h"

#include "qlnConstants.h"
#include "qlnConvert.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVisView.h"

#include "zvlFileSystem.h"
#include "zvlString.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace qln {
namespace app {

namespace {

// The situation writer's body file: a folder holds a situation when it
// holds this file.
const char* const MAIN_FILENAME = "Situation.xml";
const char* const SITUATIONS_LOGGER = "qln.comp.app";
const size_t SITUATIONS_ZIP_BUFFER = 65536;
// Smartness of the archive's entries: every rule of the zip kit.
const int SITUATIONS_ZIP_SMARTNESS = 7;

#define QLNAPP_SIT_WARNING(message) QLNUG_LOG_WARNING_ON(SITUATIONS_LOGGER, message)
#define QLNAPP_SIT_INFO(message) QLNUG_LOG_INFO_ON(SITUATIONS_LOGGER, message)

qln::Str sitJoin(const qln::Str& folder, const qln::Str& name)
{
    return folder + "/" + name;
}

zvl::String sitZvl(const qln::Str& text)
{
    return qln::Convert::toZvlString(text);
}

// prefix, the number in at least three digits with leading zeros, suffix.
qln::Str sitNumbered(const char* prefix, size_t number, const char* suffix)
{
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%03zu", number);
    return qln::Str(std::string(prefix) + digits + suffix);
}

// A folder of one operation: made afresh under a new name in the parent
// (mode 0700), emptied of its files and removed when the object goes.
class SitScratchFolder
{
public:
    SitScratchFolder(const qln::Str& parent, const char* prefix)
    {
        std::string pattern = parent.toStdString() + "/" + prefix + "XXXXXX";
        if (::mkdtemp(&pattern[0])) m_path = qln::Str(pattern);
    }
    ~SitScratchFolder()
    {
        if (m_path.isEmpty()) return;
        static_cast<void>(zvl::FileSystem::deleteAllFilesInDirectory(sitZvl(m_path)));
        static_cast<void>(zvl::FileSystem::deleteDirectory(sitZvl(m_path)));
    }
    SitScratchFolder(const SitScratchFolder&) = delete;
    SitScratchFolder& operator=(const SitScratchFolder&) = delete;

    bool made() const { return !m_path.isEmpty(); }
    const qln::Str& path() const { return m_path; }

private:
    qln::Str m_path;
};

qln::Str sitTempFolder()
{
    return qln::Convert::toStr(zvl::FileSystem::tempDirectoryPath());
}

// The current model and view, both or neither.
bool sitCurrentModelAndView(qln::ug::UnstructGridModel** model, qln::vis::View** view)
{
    *model = Models::instance()->current();
    *view = Views::instance()->current();
    return *model && *view;
}

void sitCaptureInto(qln::ug::Situation* situation, const qln::ug::UnstructGridModel& model,
                    const qln::vis::View& view)
{
    situation->capture(model, view);
    situation->setSourceModelFile(Models::instance()->currentInfo().filename());
}

} // namespace

Situations* Situations::instance()
{
    static qln::PtrRef<Situations> s_instance;
    if (s_instance.isNull()) s_instance = new Situations;
    return s_instance.p();
}

Situations::Situations() : m_pimpl(new SituationsPrivate) {}

Situations::~Situations() = default;

void Situations::setRecoveryFolder(const qln::Str& folder)
{
    m_pimpl->setRecoveryFolder(folder);
}

bool Situations::recoverySituationExists() const
{
    return m_pimpl->recoverySituationExists();
}

void Situations::add(qln::ug::Situation* situation)
{
    m_pimpl->add(situation);
}

void Situations::remove(size_t index)
{
    m_pimpl->remove(index);
}

void Situations::removeAll()
{
    m_pimpl->removeAll();
}

size_t Situations::situationsCount() const
{
    return m_pimpl->situationsCount();
}

qln::ug::Situation* Situations::situation(size_t index)
{
    return m_pimpl->situation(index);
}

const qln::ug::Situation* Situations::situation(size_t index) const
{
    return m_pimpl->situation(index);
}

size_t Situations::situationIndex(const qln::ug::Situation* situation) const
{
    return m_pimpl->situationIndex(situation);
}

bool Situations::updateSituationInfo(size_t index, const qln::Str& folder, const qln::Str& name,
                                     const qln::Str& description)
{
    return m_pimpl->renameSituation(index, folder, name, description);
}

qln::PtrRef<qln::ug::Situation> Situations::captureCurrent() const
{
    return m_pimpl->captureCurrent();
}

qln::ug::Situation* Situations::captureRecovery()
{
    return m_pimpl->captureRecovery();
}

void Situations::saveRecovery()
{
    m_pimpl->saveRecovery();
}

qln::PtrRef<qln::ug::Situation> Situations::loadRecovery() const
{
    return m_pimpl->loadRecovery();
}

void Situations::removeRecovery()
{
    m_pimpl->deleteRecoveryFolder();
}

void Situations::exportSituations(std::vector<const qln::ug::Situation*> situations, const qln::Str& archivePath)
{
    m_pimpl->exportSituations(situations, archivePath);
}

std::vector<qln::PtrRef<qln::ug::Situation>> Situations::importSituations(const qln::Str& archivePath)
{
    return m_pimpl->importSituations(archivePath);
}

SituationsPrivate::SituationsPrivate() : m_recoverySituation(new qln::ug::Situation)
{
    m_recoverySituation->setName("Recovery");
}

void SituationsPrivate::setRecoveryFolder(const qln::Str& folder)
{
    std::string text = folder.toStdString();
    for (char& c : text)
        if (c == '\\') c = '/';
    m_recoveryFolder = qln::Str(text);
}

bool SituationsPrivate::recoverySituationExists() const
{
    return exists(sitJoin(m_recoveryFolder, MAIN_FILENAME));
}

void SituationsPrivate::add(qln::ug::Situation* situation)
{
    m_situations.emplace_back(situation);
}

void SituationsPrivate::remove(size_t index)
{
    if (!QLNAPP_CHECK_INDEX(index, situationsCount())) return;
    internal::appEraseAt(&m_situations, index);
}

void SituationsPrivate::removeAll()
{
    m_situations.clear();
}

size_t SituationsPrivate::situationsCount() const
{
    return m_situations.size();
}

qln::ug::Situation* SituationsPrivate::situation(size_t index) const
{
    if (!QLNAPP_CHECK_INDEX(index, situationsCount())) return nullptr;
    return m_situations[index].p();
}

size_t SituationsPrivate::situationIndex(const qln::ug::Situation* situation) const
{
    return internal::appIndexOfObject(m_situations, situation,
                                      [](const qln::PtrRef<qln::ug::Situation>& entry) { return entry.p(); });
}

bool SituationsPrivate::renameSituation(size_t index, const qln::Str& folder, const qln::Str& name,
                                        const qln::Str& description)
{
    qln::ug::Situation* entry = situation(index);
    if (!entry) return false;
    if (!exists(sitJoin(folder, MAIN_FILENAME)))
    {
        QLNAPP_SIT_WARNING(
            zvl::String("Situation folder  \"%1\" not found. Situation name noe changed.").arg(sitZvl(folder)));
        return false;
    }
    entry->setName(name);
    entry->setDescription(description);

    // No element sets and no snapshot: only the body file is rewritten, and
    // the set and snapshot files of the folder stay as they are.
    qln::PtrRef<qln::ug::Situation> renamed = new qln::ug::Situation;
    renamed->setPropertyCollection(new qln::PropertySetCollection(*entry->propertyCollection()));
    renamed->setName(name);
    renamed->setDescription(description);
    renamed->setSourceModelFile(entry->sourceModelFile());
    renamed->setAllUserData(entry->allUserData());
    if (qln::ug::SituationIo::writeFolder(renamed.p(), folder)) return true;
    QLNAPP_SIT_WARNING(zvl::String("Could not update situation name to folder: %1").arg(sitZvl(folder)));
    return false;
}

qln::PtrRef<qln::ug::Situation> SituationsPrivate::captureCurrent() const
{
    qln::ug::UnstructGridModel* model = nullptr;
    qln::vis::View* view = nullptr;
    if (!sitCurrentModelAndView(&model, &view)) return qln::PtrRef<qln::ug::Situation>();
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    sitCaptureInto(situation.p(), *model, *view);
    return situation;
}

qln::ug::Situation* SituationsPrivate::captureRecovery()
{
    qln::ug::UnstructGridModel* model = nullptr;
    qln::vis::View* view = nullptr;
    if (!sitCurrentModelAndView(&model, &view)) return m_recoverySituation.p();
    // A new collection: the capture appends, and starts here from nothing.
    m_recoverySituation->setPropertyCollection(new qln::PropertySetCollection);
    sitCaptureInto(m_recoverySituation.p(), *model, *view);
    return m_recoverySituation.p();
}

void SituationsPrivate::saveRecovery()
{
    if (m_recoveryFolder.isEmpty())
    {
        QLNAPP_SIT_WARNING(zvl::String("Recovery folder not set."));
        return;
    }
    if (!qln::ug::SituationIo::writeFolder(m_recoverySituation.p(), m_recoveryFolder))
        QLNAPP_SIT_WARNING(zvl::String("Could not save recovery situation to folder: %1").arg(sitZvl(m_recoveryFolder)));
}

qln::PtrRef<qln::ug::Situation> SituationsPrivate::loadRecovery() const
{
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    if (!qln::ug::SituationIo::readFolder(situation.p(), m_recoveryFolder))
    {
        QLNAPP_SIT_INFO(zvl::String("No recover situation found"));
        return qln::PtrRef<qln::ug::Situation>();
    }
    return situation;
}

void SituationsPrivate::deleteRecoveryFolder()
{
    if (m_recoveryFolder.isEmpty()) return;
    static_cast<void>(deleteFolder(m_recoveryFolder));
}

void SituationsPrivate::exportSituations(const std::vector<const qln::ug::Situation*>& situations,
                                         const qln::Str& archivePath)
{
    const qln::Str temp = sitTempFolder();
    if (temp.isEmpty()) return;
    SitScratchFolder work(temp, "qln_situations_");
    if (!work.made()) return;
    const zvl::String notWritten = zvl::String("Could not write situations archive file: %1").arg(sitZvl(archivePath));
    CZipArchive archive;
    try
    {
        if (!archive.Open(archivePath.toStdString(), CZipArchive::zipCreate)) return;
    }
    catch (const CZipException& e)
    {
        QLNAPP_SIT_WARNING(notWritten + zvl::String(": ") + zvl::String::fromUtf8(e.GetErrorDescription().c_str()));
        return;
    }
    for (size_t i = 0; i < situations.size(); ++i)
    {
        const qln::Str file = sitJoin(work.path(), sitNumbered("temp_situation_", i + 1, ""));
        bool added = qln::ug::SituationIo::writeArchiveFile(situations[i], file);
        // A null entry is no situation: the writer refuses it (its check
        // says so) and its number is left out. Any other failure is a
        // failed write, which the situation writer has logged: the archive
        // is dropped.
        if (!added && !situations[i])
        {
            QLNAPP_SIT_WARNING(zvl::String("Could not add situation file to archive"));
            continue;
        }
        try
        {
            added = added && archive.AddNewFile(file.toStdString(), sitNumbered("situation_", i + 1, "").toStdString(),
                                                -1, SITUATIONS_ZIP_SMARTNESS, SITUATIONS_ZIP_BUFFER);
        }
        catch (const CZipException& e)
        {
            static_cast<void>(zvl::FileSystem::deleteFile(sitZvl(file)));
            archive.Close(true);
            QLNAPP_SIT_WARNING(notWritten + zvl::String(": ") + zvl::String::fromUtf8(e.GetErrorDescription().c_str()));
            return;
        }
        static_cast<void>(zvl::FileSystem::deleteFile(sitZvl(file)));
        if (!added)
        {
            archive.Close(true);
            QLNAPP_SIT_WARNING(notWritten);
            return;
        }
    }
    try
    {
        archive.Close();
    }
    catch (const CZipException& e)
    {
        // The kit has closed the archive and removed what it was writing.
        QLNAPP_SIT_WARNING(notWritten + zvl::String(": ") + zvl::String::fromUtf8(e.GetErrorDescription().c_str()));
    }
}

std::vector<qln::PtrRef<qln::ug::Situation>> SituationsPrivate::importSituations(const qln::Str& archivePath)
{
    std::vector<qln::PtrRef<qln::ug::Situation>> situations;
    const qln::Str temp = sitTempFolder();
    std::unique_ptr<SitScratchFolder> work;
    if (!temp.isEmpty()) work.reset(new SitScratchFolder(temp, "qln_situations_"));
    // A temporary folder that takes no folder of ours is of no use either.
    if (!work || !work->made())
    {
        QLNAPP_SIT_WARNING(zvl::String("Could not access temp folder"));
        return situations;
    }
    CZipArchive archive;
    bool opened = false;
    try
    {
        opened = archive.Open(archivePath.toStdString(), CZipArchive::zipOpenReadOnly);
    }
    catch (const CZipException&)
    {
        opened = false;
    }
    if (!opened)
    {
        QLNAPP_SIT_WARNING(zvl::String("Could not open situations archive file: %1").arg(sitZvl(archivePath)));
        return situations;
    }
    const int count = archive.GetCount();
    for (int i = 0; i < count; ++i)
    {
        const qln::Str name = sitNumbered("temp_situation_", static_cast<size_t>(i) + 1, ".sitx");
        bool extracted = false;
        try
        {
            extracted = archive.ExtractFile(i, work->path().toStdString(), name.toStdString(), SITUATIONS_ZIP_BUFFER);
        }
        catch (const CZipException&)
        {
            extracted = false;
        }
        if (!extracted)
        {
            QLNAPP_SIT_WARNING(zvl::String("Could not extract situation number %1 in archive file: %2")
                                   .arg(i)
                                   .arg(sitZvl(archivePath)));
            continue;
        }
        const qln::Str file = sitJoin(work->path(), name);
        qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
        if (qln::ug::SituationIo::readArchiveFile(situation.p(), file)) situations.push_back(situation);
        static_cast<void>(zvl::FileSystem::deleteFile(sitZvl(file)));
    }
    archive.Close(true);
    return situations;
}

bool SituationsPrivate::exists(const qln::Str& path)
{
    return KRCheckFileAccess(path.toStdWString().c_str(), KR_ACCESS_EXIST);
}

bool SituationsPrivate::deleteFolder(const qln::Str& folder)
{
    const qln::Str body = sitJoin(folder, MAIN_FILENAME);
    if (exists(body)) static_cast<void>(zvl::FileSystem::deleteFile(sitZvl(body)));
    return zvl::FileSystem::deleteDirectory(sitZvl(folder));
}

} // namespace app
} // namespace qln
