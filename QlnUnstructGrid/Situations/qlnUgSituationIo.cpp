// Situations in folders and in zip archives. The steps and their order are
// the same for both places; which step decides success is fixed: the
// situation document. A folder names its data files by the element-set
// document's "File" texts, which come from the file: only a plain file name
// inside the folder is opened (no separator, not "." or ".."), and a data
// file is read by its length, at most the document's item count, so no
// count in a file sizes an allocation. An archive is a plain container
// here (no main document, password or digest); an archive without its
// situation document is a failed write, since no reader opens it. A
// snapshot is a picture of a view: one whose header declares more than
// SITUATION_SNAPSHOT_MAX_PIXELS is refused before it is decoded (and, in
// an archive, before its entry is inflated), so a small file cannot make
// the reader allocate gigabytes.
//
// The situation document is written as text straight from the situation
// (the bytes its tree would save) and read by the direct reading of that
// text first; only a document it does not take is parsed into a tree, by
// the same calls as before, so every failure reads and logs as it did.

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

#include "zvlFile.h"
#include "zvlFileSystem.h"
#include "zvlXmlDocument.h"
#include "zvlXmlTextWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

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
// file's length, into the set.
void sitIoReadDataFile(const qln::Str& folder, const qln::Str& fileText, int itemCount, DataElementSet* set)
{
    if (itemCount <= 0 || !sitIoIsPlainFileName(fileText)) return;
    SitIoFile in(folder + "/" + fileText, "rb");
    if (!in.file || std::fseek(in.file, 0, SEEK_END) != 0) return;
    const long length = std::ftell(in.file);
    if (length <= 0 || std::fseek(in.file, 0, SEEK_SET) != 0) return;
    size_t items = static_cast<size_t>(length) / SITUATION_SET_ITEM_BYTES;
    if (items > static_cast<size_t>(itemCount)) items = static_cast<size_t>(itemCount);
    if (items == 0) return;
    // Read straight into the set: the block's bytes are copied once.
    SituationIoPrivate::SetItems setItems(set, items);
    void* room = setItems.room(items);
    if (room) setItems.filled(std::fread(room, SITUATION_SET_ITEM_BYTES, items, in.file));
}

// The text written as saveFile writes a document: the file opened by the
// same name, false when it cannot be opened, written or closed.
bool sitIoSaveText(const qln::Str& path, const std::string& text)
{
    FILE* file = zvl::File::fopen(sitIoZvl(path), zvl::String("w"));
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

// The bytes of a document file of at most the size a document may have,
// opened as loadFile opens it; false for any other.
bool sitIoLoadText(const qln::Str& path, std::string* text)
{
    FILE* file = zvl::File::fopen(sitIoZvl(path), zvl::String("rb"));
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && length <= static_cast<long>(zvl::XmlDocument::MAX_DOCUMENT_BYTES) &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        text->resize(static_cast<size_t>(length));
        ok = text->empty() || std::fread(&(*text)[0], 1, text->size(), file) == text->size();
    }
    std::fclose(file);
    return ok;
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
    const auto fetch = [&folder](const qln::Str& fileText, int itemCount, DataElementSet* set) {
        sitIoReadDataFile(folder, fileText, itemCount, set);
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

// An archive's data block extracted straight into its set: the whole items
// of the declared size get room, and each piece is copied into its place.
struct SitIoBlockPieces
{
    SituationIoPrivate::SetItems* items;
    uint8_t* room;
    size_t roomBytes;
};

bool sitIoBlockSize(void* context, size_t bytes)
{
    SitIoBlockPieces* pieces = static_cast<SitIoBlockPieces*>(context);
    const size_t itemCount = bytes / SITUATION_SET_ITEM_BYTES;
    pieces->room = static_cast<uint8_t*>(pieces->items->room(itemCount));
    pieces->roomBytes = pieces->room ? itemCount * SITUATION_SET_ITEM_BYTES : 0;
    return true;
}

bool sitIoBlockPiece(void* context, const unsigned char* piece, size_t bytes, size_t offset)
{
    SitIoBlockPieces* pieces = static_cast<SitIoBlockPieces*>(context);
    // A part item at the end has no room.
    if (offset < pieces->roomBytes)
        std::memcpy(pieces->room + offset, piece, std::min(bytes, pieces->roomBytes - offset));
    return true;
}

void sitIoReadArchiveSets(Situation* situation, KRFxAccess* access)
{
    const KRString documentName = Convert::toKRString(qln::Str(SETS_FILE));
    if (access->InternalFindFile(documentName, KRFxAccess::SILENT) < 0) return;
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    // The whole entry counts; the document's item count is not used.
    const auto fetch = [access](const qln::Str& fileText, int, DataElementSet* set) {
        SituationIoPrivate::SetItems items(set, 0);
        SitIoBlockPieces pieces{&items, nullptr, 0};
        const bool read =
            access->ReadDataRawPieces(Convert::toKRString(fileText), sitIoBlockSize, sitIoBlockPiece, &pieces);
        items.filled(read ? pieces.roomBytes / SITUATION_SET_ITEM_BYTES : 0);
    };
    if (!access->ReadXmlFile(documentName, document.p()) ||
        !SituationIoPrivate::readElementSets(document.p(), fetch, situation))
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading element sets for situation. %1 could not be openend", SETS_FILE));
}

// The snapshot's pixels sized for the decoded picture.
unsigned char* sitIoSnapshotRoom(void* context, int width, int height)
{
    qln::Image* image = static_cast<qln::Image*>(context);
    image->allocate(static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    return image->rawPointer();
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

    // Writing always stamps the situation, also one handed over as const.
    stampDate(const_cast<Situation*>(situation));
    const qln::Str path = sitIoJoin(folder, MAIN_FILENAME);
    if (!sitIoSaveText(path, writeSituationBodyText(situation, zvl::XmlTextWriter::FILE_LAYOUT)))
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
    bool read = false;
    {
        // The text goes before the picture and the sets come in.
        std::string text;
        read = sitIoLoadText(path, &text) && readBodyText(text.data(), text.size(), situation);
    }
    if (!read)
    {
        zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
        if (!document->loadFile(sitIoZvl(path)) || !readBody(document.p(), situation))
        {
            QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation. %1 could not be openend", path));
            return false;
        }
    }
    qln::PtrRef<qln::Image> snapshot =
        qln::ImageIoPng::loadImage(sitIoJoin(folder, IMAGE_FILE), SITUATION_SNAPSHOT_MAX_PIXELS);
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
    stampDate(const_cast<Situation*>(situation));
    const std::string body = writeSituationBodyText(situation, zvl::XmlTextWriter::RAW_DATA_LAYOUT);
    const bool bodyWritten =
        access.WriteXmlText(Convert::toKRString(qln::Str(MAIN_FILENAME)), body.data(), body.size(), true);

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
    KRFxZipRawData body;
    bool read = access.InternalFindFile(mainName, KRFxAccess::SILENT) >= 0 &&
                access.ReadXmlFileData(mainName, KRFxAccess::LOG_ERRORS, &body);
    if (read && !readBodyText(static_cast<const char*>(body.DataPtr()), body.NumBytes(), situation))
    {
        zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
        read = access.ParseXmlFileData(mainName, KRFxAccess::LOG_ERRORS, body, document.p()) &&
               readBody(document.p(), situation);
    }
    if (!read)
    {
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation. %1 could not be openend", MAIN_FILENAME));
        QLNUG_LOG_ERROR_ON(SIT_IO_APP_LOGGER, zvl::String("Failed to load situation from xml %1 in archive: %2")
                                                  .arg(zvl::String(MAIN_FILENAME))
                                                  .arg(sitIoZvl(fileName)));
        situation->setName(qln::Str());
        return false;
    }
    // The picture is decoded straight into the snapshot's RGBA pixels.
    qln::PtrRef<qln::Image> snapshot = new qln::Image;
    if (access.ReadImageRgba(Convert::toKRString(qln::Str(IMAGE_FILE)), sitIoSnapshotRoom, snapshot.p(),
                             SITUATION_SNAPSHOT_MAX_PIXELS))
    {
        snapshot->incrementVersion();
        situation->setSnapshot(snapshot.p());
    }
    sitIoReadArchiveSets(situation, &access);
    return true;
}

} // namespace ug
} // namespace qln
