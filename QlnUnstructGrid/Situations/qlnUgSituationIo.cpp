// Situations in folders and in zip archives. The steps and their order are
// the same for both places; which step decides success is fixed: the
// situation document. A folder names its data files by the element-set
// document's "File" texts, which come from the file: only a plain file name
// inside the folder is opened (no separator, not "." or ".."), and a data
// file is read by its length, at most the document's item count, so no
// count in a file sizes an allocation. An archive is a plain container
// here (no main document, password or digest); an archive without its
// situation document is a failed write, since no reader opens it.

#include "qlnUgSituationIo.h"

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgLog_p.h"
#include "qlnUgSituation.h"

#include "DataModel/KROImage.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"

#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnImageIoPng.h"

#include "zvlFileSystem.h"
#include "zvlXmlDocument.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace qln {
namespace ug {

namespace {

const char* const SIT_IO_APP_LOGGER = "qln.comp.app";

zvl::String sitIoZvl(const qln::Str& text)
{
    return qln::Convert::toZvlString(text);
}

zvl::String sitIoMessage(const char* format, const qln::Str& argument)
{
    return zvl::String(format).arg(sitIoZvl(argument));
}

qln::Str sitIoJoin(const qln::Str& folder, const char* name)
{
    return folder + "/" + name;
}

// Makes the folder with its missing parents (mode 0775). Each retry is on a
// strictly shorter path, so the creation ends.
void sitIoMakeFolder(const std::string& path)
{
    if (path.empty() || ::mkdir(path.c_str(), 0775) == 0 || errno == EEXIST) return;
    if (errno != ENOENT) return;
    const size_t slash = path.rfind('/');
    // No parent part to create: stop instead of retrying the same path.
    if (slash == std::string::npos || slash == 0) return;
    sitIoMakeFolder(path.substr(0, slash));
    if (::mkdir(path.c_str(), 0775) != 0 && errno != EEXIST) return;
}

// A "File" text names a data file of the folder only as a plain name.
bool sitIoIsPlainFileName(const qln::Str& name)
{
    const std::string& text = name.toStdString();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

struct SitIoFile
{
    SitIoFile(const qln::Str& path, const char* mode) : file(std::fopen(path.c_str(), mode)) {}
    ~SitIoFile()
    {
        if (file) std::fclose(file);
    }
    SitIoFile(const SitIoFile&) = delete;
    SitIoFile& operator=(const SitIoFile&) = delete;
    FILE* file;
};

// At most itemCount whole items of the folder's data file, sized by the
// file's length.
void sitIoReadDataFile(const qln::Str& folder, const qln::Str& fileText, int itemCount, std::vector<uint8_t>* bytes)
{
    if (itemCount <= 0 || !sitIoIsPlainFileName(fileText)) return;
    SitIoFile in(folder + "/" + fileText, "rb");
    if (!in.file || std::fseek(in.file, 0, SEEK_END) != 0) return;
    const long length = std::ftell(in.file);
    if (length <= 0 || std::fseek(in.file, 0, SEEK_SET) != 0) return;
    size_t items = static_cast<size_t>(length) / SITUATION_SET_ITEM_BYTES;
    if (items > static_cast<size_t>(itemCount)) items = static_cast<size_t>(itemCount);
    bytes->resize(items * SITUATION_SET_ITEM_BYTES);
    const size_t read = items > 0 ? std::fread(bytes->data(), SITUATION_SET_ITEM_BYTES, items, in.file) : 0;
    bytes->resize(read * SITUATION_SET_ITEM_BYTES);
}

void sitIoWriteFolderSets(const Situation* situation, const qln::Str& folder)
{
    const size_t count = SituationIoPrivate::checkedElementSetCount(situation);
    zvl::ref<zvl::XmlDocument> document = SituationIoPrivate::createElementSetsDocument(situation);
    const qln::Str documentPath = sitIoJoin(folder, SETS_FILE);
    if (!document->saveFile(sitIoZvl(documentPath)))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Could not write element sets file: %1", documentPath));
        return;
    }
    const std::vector<const DataElementSet*> sets = situation->elementSets();
    const std::vector<SetInfo> infos = situation->elementSetInfos();
    for (size_t i = 0; i < count; ++i)
    {
        const qln::Str path = folder + "/" + SituationIoPrivate::dataBlockName(infos[i].id());
        SitIoFile out(path, "wb");
        if (!out.file)
        {
            QLNUG_LOG_ERROR(sitIoMessage("Could not create element file: %1", path));
            continue;
        }
        const std::vector<int32_t> data = SituationIoPrivate::createElementSetData(sets[i]);
        if (!data.empty()) std::fwrite(data.data(), sizeof(int32_t), data.size(), out.file);
    }
}

void sitIoReadFolderSets(Situation* situation, const qln::Str& folder)
{
    const qln::Str documentPath = sitIoJoin(folder, SETS_FILE);
    if (!zvl::FileSystem::fileExists(sitIoZvl(documentPath))) return;
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    const auto fetch = [&folder](const qln::Str& fileText, int itemCount, std::vector<uint8_t>* bytes) {
        sitIoReadDataFile(folder, fileText, itemCount, bytes);
    };
    if (!document->loadFile(sitIoZvl(documentPath)) ||
        !SituationIoPrivate::readElementSets(document.p(), fetch, situation))
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading element sets for situation. %1 could not be openend", SETS_FILE));
}

void sitIoWriteArchiveSets(const Situation* situation, KRFxAccess* access)
{
    const size_t count = SituationIoPrivate::checkedElementSetCount(situation);
    zvl::ref<zvl::XmlDocument> document = SituationIoPrivate::createElementSetsDocument(situation);
    // What fails to be written here is logged by the archive layer.
    if (!access->WriteXmlFile(Convert::toKRString(qln::Str(SETS_FILE)), *document, true)) return;
    const std::vector<const DataElementSet*> sets = situation->elementSets();
    const std::vector<SetInfo> infos = situation->elementSetInfos();
    for (size_t i = 0; i < count; ++i)
    {
        const std::vector<int32_t> data = SituationIoPrivate::createElementSetData(sets[i]);
        const unsigned int byteCount = static_cast<unsigned int>(data.size() * sizeof(int32_t));
        static_cast<void>(access->WriteDataRaw(Convert::toKRString(SituationIoPrivate::dataBlockName(infos[i].id())),
                                               data.data(), byteCount, true));
    }
}

void sitIoReadArchiveSets(Situation* situation, KRFxAccess* access)
{
    const KRString documentName = Convert::toKRString(qln::Str(SETS_FILE));
    if (access->InternalFindFile(documentName, KRFxAccess::SILENT) < 0) return;
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    // The whole entry counts; the document's item count is not used.
    const auto fetch = [access](const qln::Str& fileText, int, std::vector<uint8_t>* bytes) {
        KRFxZipRawData data;
        if (!access->ReadDataRaw(Convert::toKRString(fileText), &data) || data.NumBytes() == 0) return;
        const uint8_t* begin = static_cast<const uint8_t*>(data.DataPtr());
        bytes->assign(begin, begin + data.NumBytes());
    };
    if (!access->ReadXmlFile(documentName, document.p()) ||
        !SituationIoPrivate::readElementSets(document.p(), fetch, situation))
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading element sets for situation. %1 could not be openend", SETS_FILE));
}

} // namespace

SituationIo::SituationIo() : m_pimpl(new SituationIoPrivate) {}

SituationIo::~SituationIo() = default;

bool SituationIo::readFolder(Situation* situation, const qln::Str& folder)
{
    return SituationIoPrivate::readFolder(situation, folder);
}

bool SituationIo::writeFolder(const Situation* situation, const qln::Str& folder)
{
    return SituationIoPrivate::writeFolder(situation, folder);
}

bool SituationIo::readArchiveFile(Situation* situation, const qln::Str& fileName)
{
    return SituationIoPrivate::readArchiveFile(situation, fileName);
}

bool SituationIo::writeArchiveFile(const Situation* situation, const qln::Str& fileName)
{
    return SituationIoPrivate::writeArchiveFile(situation, fileName);
}

bool SituationIoPrivate::writeFolder(const Situation* situation, const qln::Str& folder)
{
    if (!QLNUG_CHECK(situation, nullptr)) return false;
    // An unusable folder shows when the situation document cannot be saved.
    sitIoMakeFolder(folder.toStdString());
    if (const qln::Image* snapshot = situation->snapshot())
        static_cast<void>(qln::ImageIoPng::saveImage(*snapshot, sitIoJoin(folder, IMAGE_FILE)));
    if (!situation->elementSets().empty()) sitIoWriteFolderSets(situation, folder);

    zvl::ref<zvl::XmlDocument> document = createSituationBodyDocument(const_cast<Situation*>(situation));
    const qln::Str path = sitIoJoin(folder, MAIN_FILENAME);
    if (!document->saveFile(sitIoZvl(path)))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Could not write situation file: %1", path));
        return false;
    }
    return true;
}

bool SituationIoPrivate::readFolder(Situation* situation, const qln::Str& folder)
{
    if (!QLNUG_CHECK(situation, nullptr)) return false;
    const qln::Str path = sitIoJoin(folder, MAIN_FILENAME);
    if (!zvl::FileSystem::fileExists(sitIoZvl(path)))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation from folder: %1. Folder does not exist", folder));
        return false;
    }
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    if (!document->loadFile(sitIoZvl(path)) || !readBody(document.p(), situation))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation. %1 could not be openend", path));
        return false;
    }
    qln::PtrRef<qln::Image> snapshot = qln::ImageIoPng::loadImage(sitIoJoin(folder, IMAGE_FILE));
    if (snapshot.notNull()) situation->setSnapshot(snapshot.p());
    sitIoReadFolderSets(situation, folder);
    return true;
}

bool SituationIoPrivate::writeArchiveFile(const Situation* situation, const qln::Str& fileName)
{
    if (!QLNUG_CHECK(situation, nullptr)) return false;
    KRFxAccess access;
    if (!access.Open(Convert::toKRString(fileName), KR_ZIP_CREATE))
    {
        QLNUG_LOG_ERROR_ON(SIT_IO_APP_LOGGER, sitIoMessage("Could not create situations archive: %1", fileName));
        return false;
    }
    zvl::ref<zvl::XmlDocument> document = createSituationBodyDocument(const_cast<Situation*>(situation));
    const bool bodyWritten = access.WriteXmlFile(Convert::toKRString(qln::Str(MAIN_FILENAME)), *document, true);

    const qln::Image* snapshot = situation->snapshot();
    if (snapshot && snapshot->width() > 0 && snapshot->height() > 0)
    {
        KRRGBImage image;
        Convert::toKRRGBImage(*snapshot, &image);
        static_cast<void>(access.WriteImage(Convert::toKRString(qln::Str(IMAGE_FILE)), image));
    }
    if (!situation->elementSets().empty()) sitIoWriteArchiveSets(situation, &access);
    const bool closed = access.Close();
    return closed && bodyWritten;
}

bool SituationIoPrivate::readArchiveFile(Situation* situation, const qln::Str& fileName)
{
    if (!QLNUG_CHECK(situation, nullptr)) return false;
    KRFxAccess access;
    if (!access.Open(Convert::toKRString(fileName), KR_ZIP_OPEN_READ_ONLY))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Could not open situations archive: %1", fileName));
        situation->setName(qln::Str());
        return false;
    }
    const KRString mainName = Convert::toKRString(qln::Str(MAIN_FILENAME));
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    if (access.InternalFindFile(mainName, KRFxAccess::SILENT) < 0 || !access.ReadXmlFile(mainName, document.p()) ||
        !readBody(document.p(), situation))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation. %1 could not be openend", MAIN_FILENAME));
        QLNUG_LOG_ERROR_ON(SIT_IO_APP_LOGGER, zvl::String("Failed to load situation from xml %1 in archive: %2")
                                                  .arg(zvl::String(MAIN_FILENAME))
                                                  .arg(sitIoZvl(fileName)));
        situation->setName(qln::Str());
        return false;
    }
    KRRGBImage image;
    if (access.ReadImage(Convert::toKRString(qln::Str(IMAGE_FILE)), &image))
    {
        qln::PtrRef<qln::Image> snapshot = new qln::Image;
        Convert::toImage(image, snapshot.p());
        situation->setSnapshot(snapshot.p());
    }
    sitIoReadArchiveSets(situation, &access);
    return true;
}

} // namespace ug
} // namespace qln
