// Situations in folders and in zip archives. The steps and their order are
// the same for both places; which step decides success is fixed: the
// situation document.
//
// Both places are complete or absent. An archive is the zip kit's, written
// beside its path and renamed over it when closed (the write rule), and one
// whose situation document could not be written is dropped. A folder's
// files are the members of one file group (zvlFileWriteGroup.h), each
// written whole beside its place and closed, which take their places
// together, the situation document last; files of an earlier situation that
// the new one does not write stay, as the folder's other files do. A file
// whose own target is refused (a folder or a device where it goes) fails
// alone, as the folder's data files and element-set document always did:
// it is logged and left out. Any other failure (a full disk, a folder that
// cannot be made or written in, a failed rename) is the folder's: nothing of
// the new situation takes its place, and one line says why. A folder named
// by a symbolic link is not written through: a new folder with the
// situation's files replaces the link, and the folder it named stays as it
// was. A folder names its data files by the element-set document's "File"
// texts, which come from the file: only a plain file name inside the folder
// is opened (no separator, not "." or ".."), and a data file is read by its
// length, at most the document's item count, so no count in a file sizes
// an allocation; sets that name one data block share one reading of it
// (SitIoSharedBlocks). A fifo or a device in the place of a file is refused
// at once, never waited on or read without end. An archive is a plain container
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
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"
#include "zvlFileSystem.h"
#include "zvlXmlDocument.h"
#include "zvlXmlTextWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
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

// A "File" text names a data file of the folder only as a plain name.
bool sitIoIsPlainFileName(const qln::Str& name)
{
    const std::string& text = name.toStdString();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

// A file of the folder read: a fifo or a device in its place is refused at
// once, not waited on or read without end.
struct SitIoFile
{
    explicit SitIoFile(const qln::Str& path) : file(zvl::File::openForReading(path.toStdString())) {}
    ~SitIoFile()
    {
        if (file) std::fclose(file);
    }
    SitIoFile(const SitIoFile&) = delete;
    SitIoFile& operator=(const SitIoFile&) = delete;
    FILE* file;
};

// At most itemCount whole items of the folder's data file, sized by the
// file's length, into the set; the items read.
size_t sitIoReadDataFile(const qln::Str& folder, const qln::Str& fileText, int itemCount, DataElementSet* set)
{
    if (itemCount <= 0 || !sitIoIsPlainFileName(fileText)) return 0;
    SitIoFile in(folder + "/" + fileText);
    if (!in.file || std::fseek(in.file, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(in.file);
    if (length <= 0 || std::fseek(in.file, 0, SEEK_SET) != 0) return 0;
    size_t items = static_cast<size_t>(length) / SITUATION_SET_ITEM_BYTES;
    if (items > static_cast<size_t>(itemCount)) items = static_cast<size_t>(itemCount);
    if (items == 0) return 0;
    // Read straight into the set: the block's bytes are copied once.
    SituationIoPrivate::SetItems setItems(set, items);
    void* room = setItems.room(items);
    if (!room) return 0;
    const size_t read = std::fread(room, SITUATION_SET_ITEM_BYTES, items, in.file);
    setItems.filled(read);
    return read;
}

// Sets that name one data block share it: the block is read for the first
// of them, and each later one gets a copy of that set's items while all the
// copies together hold no more items than were read from the blocks (before
// repeats were dropped). A situation read twice and then written names each
// of its blocks from two sets; a forged document naming one block from
// thousands of sets would read it, or copy it, thousands of times.
class SitIoSharedBlocks
{
public:
    // The items of the block known by key into the set: read() for the
    // first set of the key (it answers the items it read), a copy of that
    // set's items for a later one.
    template <class TRead>
    void fetch(const std::string& key, DataElementSet* set, TRead read)
    {
        const auto found = m_firstSets.find(key);
        if (found == m_firstSets.end())
        {
            m_itemsRead += read();
            m_firstSets.emplace(key, set);
            return;
        }
        const DataElementSet* first = found->second;
        if (m_itemsCopied + first->itemCount() > m_itemsRead)
        {
            ++m_setsRefused;
            return;
        }
        m_itemsCopied += first->itemCount();
        set->unionWith(*first);
    }
    // One line for the sets refused a copy, if any.
    void report() const
    {
        if (m_setsRefused == 0) return;
        QLNUG_LOG_ERROR(zvl::String("Element sets read without items, as they share data blocks with other sets "
                                    "beyond the items the blocks hold: %1")
                            .arg(static_cast<unsigned long long>(m_setsRefused)));
    }

private:
    // The sets are the situation's, which holds them while it is read.
    std::unordered_map<std::string, const DataElementSet*> m_firstSets;
    size_t m_itemsRead = 0;
    size_t m_itemsCopied = 0;
    size_t m_setsRefused = 0;
};

// The bytes of a document file of at most the size a document may have,
// opened as loadFile opens it; false for any other.
bool sitIoLoadText(const qln::Str& path, std::string* text)
{
    FILE* file = zvl::File::openForReading(path.toStdString());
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

// Where the files of a folder go. A folder is written into in place: each
// file beside its own place, put there by the group with the others. A
// folder named by a symbolic link is not written through, as no writer of
// the kit writes through a link: a new folder is filled instead, which
// takes the link's place as a whole when the group commits; the folder the
// link names stays as it was (a link is replaced as it is, without
// carrying what the linked folder holds).
class SitIoFolder
{
public:
    SitIoFolder(zvl::FileWriteGroup& group, const qln::Str& folder) : m_group(group), m_folder(folder)
    {
        std::string target = folder.toStdString();
        while (target.size() > 1 && target.back() == '/') target.pop_back();
        struct stat status;
        if (!target.empty() && ::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            m_staging = group.addFolder(target, false, 0775);
        else
            static_cast<void>(group.makeFolders(folder.toStdString(), 0775));
    }

    // The path a file of the folder is known by.
    qln::Str path(const qln::Str& name) const { return m_folder + "/" + name; }

    // A refused place (a folder, a device, a fifo where the file goes) is
    // the file's own failure, which the folder's other files survive; a
    // new folder refuses none.
    bool refused(const qln::Str& name) const
    {
        return m_staging.empty() && !zvl::FileWriter::refusal(path(name).toStdString()).empty();
    }

    // The file written whole through write(writer). False when the group
    // failed (this file or an earlier one). With dropUnwritten, a file
    // whose write refused without a failure of the writer (a picture that
    // cannot be encoded) is left out.
    template <class TWrite>
    bool add(const qln::Str& name, TWrite write, bool dropUnwritten = false)
    {
        const std::string target = path(name).toStdString();
        zvl::FileWriter writer;
        if (m_staging.empty())
        {
            if (writer.open(target) && !write(writer) && dropUnwritten && !writer.failed())
            {
                writer.discard();
                return true;
            }
            return m_group.addClosedFile(writer);
        }
        if (m_group.failed()) return false;
        if (writer.openNew(m_staging + "/" + name.toStdString()))
        {
            if (!write(writer) && dropUnwritten && !writer.failed())
            {
                writer.discard();
                return true;
            }
            if (writer.commit()) return true;
        }
        m_group.fail(target, writer.errorText());
        return false;
    }

private:
    zvl::FileWriteGroup& m_group;
    qln::Str m_folder;
    // The new folder that replaces a link; empty when writing in place.
    std::string m_staging;
};

void sitIoWriteFolderSnapshot(const qln::Image& snapshot, SitIoFolder& folder)
{
    if (folder.refused(IMAGE_FILE)) return;
    static_cast<void>(folder.add(
        IMAGE_FILE, [&snapshot](zvl::FileWriter& writer) { return qln::ImageIoPng::saveImageTo(snapshot, &writer); },
        true));
}

void sitIoWriteFolderSets(const Situation* situation, SitIoFolder& folder)
{
    const size_t count = SituationIoPrivate::checkedElementSetCount(situation);
    zvl::ref<zvl::XmlDocument> document = SituationIoPrivate::createElementSetsDocument(situation);
    if (folder.refused(SETS_FILE))
    {
        QLNUG_LOG_ERROR(sitIoMessage("Could not write element sets file: %1", folder.path(SETS_FILE)));
        return;
    }
    if (!folder.add(SETS_FILE, [&document](zvl::FileWriter& writer) { return document->saveToStream(writer.stream()); }))
        return;
    const std::vector<const DataElementSet*> sets = situation->elementSets();
    const std::vector<SetInfo> infos = situation->elementSetInfos();
    for (size_t i = 0; i < count; ++i)
    {
        const qln::Str name = SituationIoPrivate::dataBlockName(infos[i].id());
        if (folder.refused(name))
        {
            QLNUG_LOG_ERROR(sitIoMessage("Could not create element file: %1", folder.path(name)));
            continue;
        }
        const std::vector<int32_t> data = SituationIoPrivate::createElementSetData(sets[i]);
        if (!folder.add(name, [&data](zvl::FileWriter& writer) {
                return data.empty() || writer.write(data.data(), data.size() * sizeof(int32_t));
            }))
            return;
    }
}

// The one line of a folder that could not be written, by the file the
// failure concerns, with the system's reason.
void sitIoLogFolderFailure(const qln::Str& folder, const zvl::FileWriteGroup& group)
{
    const std::string& target = group.errorTarget();
    const std::string sets = sitIoJoin(folder, SETS_FILE).toStdString();
    const std::string dataStart = sitIoJoin(folder, SETS_BASE).toStdString();
    const char* format = "Could not write situation file: %1: %2";
    qln::Str file = sitIoJoin(folder, MAIN_FILENAME);
    if (target == sets)
    {
        format = "Could not write element sets file: %1: %2";
        file = qln::Str(target);
    }
    else if (target.compare(0, dataStart.size(), dataStart) == 0)
    {
        format = "Could not create element file: %1: %2";
        file = qln::Str(target);
    }
    else if (target == sitIoJoin(folder, IMAGE_FILE).toStdString())
    {
        file = qln::Str(target);
    }
    QLNUG_LOG_ERROR(zvl::String(format).arg(sitIoZvl(file)).arg(zvl::String::fromUtf8(group.errorText().c_str())));
}

void sitIoReadFolderSets(Situation* situation, const qln::Str& folder)
{
    const qln::Str documentPath = sitIoJoin(folder, SETS_FILE);
    if (!zvl::FileSystem::fileExists(sitIoZvl(documentPath))) return;
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    // A file read with another item count gives other items.
    SitIoSharedBlocks blocks;
    const auto fetch = [&folder, &blocks](const qln::Str& fileText, int itemCount, DataElementSet* set) {
        blocks.fetch(fileText.toStdString() + '\0' + std::to_string(itemCount), set,
                     [&] { return sitIoReadDataFile(folder, fileText, itemCount, set); });
    };
    if (!document->loadFile(sitIoZvl(documentPath)) ||
        !SituationIoPrivate::readElementSets(document.p(), fetch, situation))
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading element sets for situation. %1 could not be openend", SETS_FILE));
    blocks.report();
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
    // The whole entry counts; the document's item count is not used. An
    // entry is known by its index, whatever name found it.
    SitIoSharedBlocks blocks;
    const auto fetch = [access, &blocks](const qln::Str& fileText, int, DataElementSet* set) {
        const KRString name = Convert::toKRString(fileText);
        const auto read = [&] {
            SituationIoPrivate::SetItems items(set, 0);
            SitIoBlockPieces pieces{&items, nullptr, 0};
            const bool done = access->ReadDataRawPieces(name, sitIoBlockSize, sitIoBlockPiece, &pieces);
            const size_t count = done ? pieces.roomBytes / SITUATION_SET_ITEM_BYTES : 0;
            items.filled(count);
            return count;
        };
        const int index = access->InternalFindFile(name, KRFxAccess::SILENT);
        // A missing entry is read (and logged) for each set that names it.
        if (index < 0) static_cast<void>(read());
        else blocks.fetch(std::to_string(index), set, read);
    };
    if (!access->ReadXmlFile(documentName, document.p()) ||
        !SituationIoPrivate::readElementSets(document.p(), fetch, situation))
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading element sets for situation. %1 could not be openend", SETS_FILE));
    blocks.report();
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
    // Every file of the folder is a member of one group, the situation
    // document last: the folder holds the new situation whole or the one
    // it held. Folders made for it go again when it fails.
    zvl::FileWriteGroup group;
    SitIoFolder files(group, folder);
    if (const qln::Image* snapshot = situation->snapshot())
        if (!group.failed()) sitIoWriteFolderSnapshot(*snapshot, files);
    if (!situation->elementSets().empty() && !group.failed()) sitIoWriteFolderSets(situation, files);

    // Writing always stamps the situation, also one handed over as const.
    stampDate(const_cast<Situation*>(situation));
    if (!group.failed())
    {
        const std::string text = writeSituationBodyText(situation, zvl::XmlTextWriter::FILE_LAYOUT);
        static_cast<void>(files.add(MAIN_FILENAME, [&text](zvl::FileWriter& writer) {
            return text.empty() || writer.write(text.data(), text.size());
        }));
    }
    if (group.commit()) return true;
    sitIoLogFolderFailure(folder, group);
    return false;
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
    // A fifo would block the reading, a device feed it without end.
    const std::string notAFile = zvl::File::nonRegularFileProblem(path.toStdString());
    if (!notAFile.empty())
    {
        QLNUG_LOG_ERROR(sitIoMessage("Failed loading situation. %1 could not be openend", path) +
                        zvl::String(": ") + zvl::String::fromUtf8(notAFile.c_str()));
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
    // No archive without its situation document: it is dropped, and the
    // path keeps what it held.
    if (!access.WriteXmlText(Convert::toKRString(qln::Str(MAIN_FILENAME)), body.data(), body.size(), true))
    {
        access.Discard();
        return false;
    }

    const qln::Image* snapshot = situation->snapshot();
    if (snapshot && snapshot->width() > 0 && snapshot->height() > 0)
    {
        KRRGBImage image;
        Convert::toKRRGBImage(*snapshot, &image);
        static_cast<void>(access.WriteImage(Convert::toKRString(qln::Str(IMAGE_FILE)), image));
    }
    if (!situation->elementSets().empty()) sitIoWriteArchiveSets(situation, &access);
    return access.Close();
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
