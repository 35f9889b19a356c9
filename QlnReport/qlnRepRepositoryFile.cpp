// The repository file: a zip archive with one entry per image (JPEG bytes)
// or KRFx snapshot (the bytes of its in-memory archive), named by the
// snapshot, followed by the index "Project.xml" (stream-printed XML).
//
// Saving writes the archive beside the target and renames it over the
// target at the end, by the write rule of the zip kit: a failed save leaves
// the file that was there, and says why.
// Entry names are unique in a saved file (repeated snapshot names and the
// index's name get the unique-name rule's suffixes), so every snapshot
// finds its own entry again. Pictures and KRFx archives are compressed
// already: their entries are stored, the index is deflated.
//
// Loading reads an untrusted file: the index is parsed by the bounded
// parser, every entry is extracted within its checked declared size, an
// entry serves one snapshot only, and a table is only as large as the rows
// and cells the index holds for it. Before an entry is inflated whole, a
// picture entry is told from its first bytes (a JPEG within
// MAX_PICTURE_PIXELS), from the bytes the file holds for it (no more pixels
// than those bytes can encode, or a share of one small allowance of the
// file: a few kilobytes of deflated scan data of zeros may not ask for
// gigabytes) and from its scan data, counted as it
// inflates (no more pixels than the scan data can encode, no more padding
// than picture data), and a KRFx model entry from its first bytes (a zip
// archive's) and its inflation (that of compressed bytes). Nothing replaces
// the snapshots before the index has passed its checks, and an allocation
// that fails refuses what it was for: the picture, else the whole file,
// with a message, and the repository keeps what it held.
#include "qlnRepRepository_p.h"

#include "qlnRepTable.h"

#include "impl/KROReportLog.h"
#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"
#include "impl/qlnRepUtils.h"

#include "qlnImage.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROStringArray.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROZipEntries.h"

#include "ZipMemFile.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace qln {
namespace rep {

namespace {

const char* const REPOSITORY_INDEX = "Project.xml";
const char* const REPOSITORY_NAMESPACE = "http://schemas.qlnkit.org/report/repository/1.0";

KRString RepKR(const char* pszText)
{
    return KRString(pszText);
}

zvl::String RepZvl(const Str& text)
{
    return zvl::String(ug::Convert::toKRString(text));
}

// The entry names of a save: each snapshot's name made unique among the
// names given before it and the index's, by the unique-name rule.
std::vector<Str> RepUniqueEntryNames(const std::vector<PtrRef<Snapshot>>& situations)
{
    std::set<std::string> taken{REPOSITORY_INDEX};
    std::vector<Str> names;
    names.reserve(situations.size());
    for (const PtrRef<Snapshot>& situation : situations)
    {
        const std::string base = situation.isNull() || situation->name().toStdString().empty()
                                     ? std::string("situation")
                                     : situation->name().toStdString();
        std::string candidate = base;
        for (int counter = 1; taken.count(candidate); ++counter) candidate = base + std::to_string(counter);
        taken.insert(candidate);
        names.push_back(Str(candidate));
    }
    return names;
}

// "TableRow<i>" for i from 0 below iLimit, as the index names them; -1 for
// any other name.
int RepTableRowIndex(const char* pszName, int iLimit)
{
    const size_t uPrefix = std::strlen(XB_TABLEROW);
    if (std::strncmp(pszName, XB_TABLEROW, uPrefix) != 0) return -1;
    const char* pDigits = pszName + uPrefix;
    if (*pDigits < '0' || *pDigits > '9' || (*pDigits == '0' && pDigits[1])) return -1;
    long long llIndex = 0;
    for (const char* p = pDigits; *p; ++p)
    {
        if (*p < '0' || *p > '9') return -1;
        llIndex = llIndex * 10 + (*p - '0');
        if (llIndex >= iLimit) return -1;
    }
    return static_cast<int>(llIndex);
}

} // namespace

bool RepositoryPrivate::saveRepository(const Str& path)
{
    // The zip kit writes a new archive beside its path and renames it over
    // the path when it closes (the write rule): a save that fails is
    // dropped, and the path keeps what it held. The kit's failures are
    // logged by the archive wrapper with the system's reason.
    XBZipArchive archive;
    const zvl::String notWritten = zvl::String("Could not write the repository file '%1'").arg(RepZvl(path));
    if (!archive.Open(ug::Convert::toKRString(path), XB_ZIP_CREATE))
    {
        KRReportLog::Error(notWritten, ZVL_CODE_LOCATION);
        return false;
    }
    KRXmlDocument doc(true);
    KRXmlElement* root = doc.CreateRootElement(RepKR(XB_REPOSITORY_ROOT), -1, RepKR(REPOSITORY_NAMESPACE));
    root->AddAttributeInt(RepKR(XB_VERSIONNUMBER_STR), 2);
    bool bWritten = addSituationsToArchive(archive, root);
    archive.SetArchiveParameters(-1, 7, 65536, 65536);
    bWritten = bWritten && archive.WriteXmlFile(RepKR(REPOSITORY_INDEX), doc, false);
    if (!bWritten)
    {
        archive.Discard();
        return false;
    }
    // The kit writes the archive when it closes.
    if (archive.Close()) return true;
    KRReportLog::Error(notWritten, ZVL_CODE_LOCATION);
    return false;
}

bool RepositoryPrivate::addSituationsToArchive(XBZipArchive& archive, KRXmlElement* root)
{
    // Payloads are JPEG bytes and zip archives: stored as they are.
    archive.SetArchiveParameters(0, 7, 65536, 65536);
    const std::vector<Str> entryNames = RepUniqueEntryNames(m_situations);
    for (size_t i = 0; i < m_situations.size(); ++i)
    {
        const Snapshot* situation = m_situations[i].p();
        ZVL_ASSERT(situation);
        if (!situation) continue;
        if (!saveSituation(archive, root, situation, entryNames[i].toStdString())) return false;
    }
    return true;
}

bool RepositoryPrivate::saveSituation(XBZipArchive& archive, KRXmlElement* parent, const Snapshot* situation,
                                      const std::string& entryName)
{
    KRXmlElement* sitElement = parent->AddChildElement(RepKR(XB_SITUATION));
    const KRString sName = ug::Convert::toKRString(Str(entryName));
    sitElement->AddAttributeString(RepKR(XB_NAME), sName);
    sitElement->AddAttributeString(RepKR(XB_TITLE), ug::Convert::toKRString(situation->title()));
    sitElement->AddAttributeString(RepKR(XB_FILE), ug::Convert::toKRString(situation->cloudViewerUrl()));
    sitElement->AddAttributeString(RepKR(XB_SITUATIONSTATE), KRString(L"Active"));
    sitElement->AddChildElement(RepKR(XB_DESCRIPTION), ug::Convert::toKRString(situation->description()));
    const std::map<Str, Str> fieldValues = situation->fieldValues();
    sitElement->AddChildStringArray(RepKR(XB_MACROTABLENAMES), Utils::getKeysFromFieldValues(fieldValues));
    sitElement->AddChildStringArray(RepKR(XB_MACROTABLEVALUES), Utils::getValuesFromFieldValues(fieldValues));
    KRXmlElement* objElement = sitElement->AddChildElement(RepKR(XB_SITUATIONOBJECT));
    objElement->AddAttributeInt(RepKR(XB_SITUATIONOBJECT_TYPE), static_cast<int>(situation->type()));
    switch (situation->type())
    {
    case Snapshot::IMAGE: return saveSituationImage(archive, objElement, situation, entryName);
    case Snapshot::KRFX_MODEL: return saveSituationKRFx(archive, objElement, situation, entryName);
    case Snapshot::TABLE: saveSituationTable(objElement, situation, entryName); return true;
    default: ZVL_FAIL_MSG("Unhandled snapshot type"); return true;
    }
}

bool RepositoryPrivate::saveSituationImage(XBZipArchive& archive, KRXmlElement* objElement,
                                           const Snapshot* situation, const std::string& entryName)
{
    // Without a picture the index holds the snapshot alone, and a load gives
    // it back without one.
    const Image* image = situation->image();
    ZVL_ASSERT_AS(image, "situation->image()");
    if (!image) return true;
    const KRString sName = ug::Convert::toKRString(Str(entryName));
    objElement->AddAttributeString(RepKR(XB_NAME), sName);
    objElement->AddAttributeInt(RepKR("width"), static_cast<int>(image->width()));
    objElement->AddAttributeInt(RepKR("height"), static_cast<int>(image->height()));
    objElement->AddAttributeInt(RepKR("format"), 4);
    KRRGBImage rgb;
    ug::Convert::toKRRGBImage(*image, &rgb);
    zvl::Array<unsigned char> jpeg;
    if (!KRFxImageJpeg::saveImageToMemory(&rgb, &jpeg))
    {
        KRReportLog::Error(zvl::String("Error encoding JPEG image"), ZVL_CODE_LOCATION);
        return false;
    }
    return archive.WriteDataRaw(sName, jpeg.ptr(), static_cast<unsigned int>(jpeg.size()), false);
}

bool RepositoryPrivate::saveSituationKRFx(XBZipArchive& archive, KRXmlElement* objElement, const Snapshot* situation,
                                          const std::string& entryName)
{
    const KRString sName = ug::Convert::toKRString(Str(entryName));
    objElement->AddAttributeString(RepKR(XB_NAME), sName);
    const ug::KRFxMemoryFile* model = situation->modelKRFx();
    // Without a model the index holds the snapshot alone.
    if (!model) return true;
    // The model's bytes are written where they lie.
    const CZipMemFile* bytes = model->internal_krfxZipMemFile()->GetMemFile();
    if (bytes->GetLength() > KRZipEntries::MAX_ENTRY_BYTES)
    {
        KRReportLog::Error(zvl::String("The KRFx model of '%1' is too large for a repository file")
                               .arg(RepZvl(Str(entryName))),
                           ZVL_CODE_LOCATION);
        return false;
    }
    return archive.WriteDataRaw(sName, bytes->GetData(), static_cast<unsigned int>(bytes->GetLength()), false);
}

void RepositoryPrivate::saveSituationTable(KRXmlElement* objElement, const Snapshot* situation,
                                           const std::string& entryName)
{
    objElement->AddAttributeString(RepKR(XB_NAME), ug::Convert::toKRString(Str(entryName)));
    const Table* table = situation->table();
    ZVL_ASSERT_AS(table, "situation->table()");
    if (!table) return;
    objElement->AddAttributeString(RepKR(XB_PLOT_X_AXIS), ug::Convert::toKRString(table->chartXAxisTitle()));
    objElement->AddAttributeString(RepKR(XB_PLOT_Y_AXIS), ug::Convert::toKRString(table->chartYAxisTitle()));
    const size_t rowCount = table->rowCount();
    const size_t columnCount = table->columnCount();
    objElement->AddAttributeInt(RepKR(XB_TABLEROWCOUNT), static_cast<int>(rowCount));
    for (size_t row = 0; row < rowCount; ++row)
    {
        KRStringArray asCells;
        for (size_t column = 0; column < columnCount; ++column)
            asCells.AddGrow(ug::Convert::toKRString(table->value(row, column)));
        objElement->AddChildStringArray(RepKR((std::string(XB_TABLEROW) + std::to_string(row)).c_str()), asCells);
    }
    KRIntArray aiColumns;
    if (columnCount > 0) aiColumns.AssignConsecutive(static_cast<int>(columnCount), 0);
    objElement->AddChildIntArray(RepKR(XB_TABLECOLUMNS), aiColumns);
}

bool RepositoryPrivate::loadRepository(const Str& path)
{
    try
    {
        return loadRepositoryFile(path);
    }
    catch (const std::bad_alloc&)
    {
        // The message takes a little memory of its own, which the load has
        // given back by now, as a rule; without it the result alone tells.
        try
        {
            KRReportLog::Error(
                zvl::String("The repository file '%1' is not loaded: there is no memory for its content").arg(RepZvl(path)),
                ZVL_CODE_LOCATION);
        }
        catch (const std::bad_alloc&)
        {
        }
        return false;
    }
}

bool RepositoryPrivate::loadRepositoryFile(const Str& path)
{
    XBZipArchive archive;
    const KRString sIndex = RepKR(REPOSITORY_INDEX);
    if (!archive.Open(ug::Convert::toKRString(path), XB_ZIP_OPEN_READ_ONLY) || archive.FindFile(sIndex) < 0)
    {
        KRReportLog::Error(zvl::String("File not forund in archive: %1").arg(zvl::String(REPOSITORY_INDEX)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    KRXmlDocument doc;
    if (!archive.ReadXmlFile(sIndex, &doc)) return false;
    const KRXmlElement* root = doc.GetRootElement(RepKR(XB_REPOSITORY_ROOT));
    if (!root) return false;
    if (root->GetAttributeInt(RepKR(XB_VERSIONNUMBER_STR), -1) == -1)
        KRReportLog::Error(zvl::String("This an older version of the repository file format. Images and KRFx-files "
                                       "might not be possible to import."),
                           ZVL_CODE_LOCATION);
    const KRXmlElement* first = root->GetFirstChildElement(RepKR(XB_SITUATION));
    if (!first) return false;
    SnapshotList loaded;
    LoadState state;
    for (const KRXmlElement* element = first; element; element = element->GetNextSiblingElement())
        loadAndAddSituation(archive, element, &loaded, &state);
    m_situations.swap(loaded);
    archive.Close();
    return true;
}

void RepositoryPrivate::loadAndAddSituation(XBZipArchive& archive, const KRXmlElement* element, SnapshotList* list,
                                            LoadState* state)
{
    const KRXmlElement* objElement = element->GetFirstChildElement(RepKR(XB_SITUATIONOBJECT));
    const int iType = objElement ? objElement->GetAttributeInt(RepKR(XB_SITUATIONOBJECT_TYPE), -1) : -1;
    PtrRef<Snapshot> situation(new Snapshot(static_cast<Snapshot::SnapshotType>(iType)));
    const KRString sEmpty(L"");
    situation->setName(ug::Convert::toStr(element->GetAttributeString(RepKR(XB_NAME), sEmpty)));
    situation->setTitle(ug::Convert::toStr(element->GetAttributeString(RepKR(XB_TITLE), sEmpty)));
    situation->setCloudViewerUrl(ug::Convert::toStr(element->GetAttributeString(RepKR(XB_FILE), sEmpty)));
    if (const KRXmlElement* description = element->GetFirstChildElement(RepKR(XB_DESCRIPTION)))
        situation->setDescription(ug::Convert::toStr(description->GetValue()));
    const KRXmlElement* names = element->GetFirstChildElement(RepKR(XB_MACROTABLENAMES));
    const KRXmlElement* values = element->GetFirstChildElement(RepKR(XB_MACROTABLEVALUES));
    if (names && values)
    {
        KRStringArray asNames, asValues;
        if (names->GetStringArray(&asNames) && values->GetStringArray(&asValues))
        {
            // The names give the count; a name without a value gets the
            // empty text, and a repeated name keeps its first value.
            std::map<Str, Str> fieldValues;
            for (int i = 0; i < asNames.GetNumItems(); ++i)
                fieldValues.emplace(ug::Convert::toStr(asNames.Get(i)),
                                    i < asValues.GetNumItems() ? ug::Convert::toStr(asValues.Get(i)) : Str());
            situation->setFieldValues(fieldValues);
        }
    }
    for (const KRXmlElement* item = objElement; item; item = item->GetNextSiblingElement())
    {
        switch (iType)
        {
        case Snapshot::IMAGE: loadSituationImage(archive, item, situation.p(), state); break;
        case Snapshot::KRFX_MODEL: loadSituationKRFx(archive, item, situation.p(), state); break;
        case Snapshot::TABLE: loadSituationTable(item, situation.p()); break;
        default: break;
        }
    }
    list->push_back(situation);
}

namespace {

// The entry the element names, once per load: a second snapshot naming an
// entry already used gets nothing from it (a saved file never does that,
// and a forged one must not make one entry decode many times). -1 after a
// message when refused or, with bMessage, when missing.
int RepClaimEntry(XBZipArchive& archive, const KRString& sName, std::set<std::string>* usedEntries,
                  const char* pszMissing)
{
    const int iIndex = archive.FindFile(sName);
    if (iIndex < 0)
    {
        if (pszMissing) KRReportLog::Error(zvl::String(pszMissing), ZVL_CODE_LOCATION);
        return -1;
    }
    if (!usedEntries->insert(KRZipEntries::ToStoredName(sName)).second)
    {
        KRReportLog::Error(zvl::String("Entry '%1' of the repository file serves another snapshot already")
                               .arg(zvl::String(sName)),
                           ZVL_CODE_LOCATION);
        return -1;
    }
    return iIndex;
}

struct RepFreeBuffer
{
    void operator()(void* p) const { std::free(p); }
};

// Where a picture decodes: its image, and whether its pixels found no
// memory.
struct RepPicture
{
    Image* pImage;
    bool bNoMemory;
};

// The picture's pixels sized for the decoded JPEG; null, which refuses the
// decoding, when they cannot be had.
unsigned char* RepPictureRoom(void* pContext, int iWidth, int iHeight)
{
    RepPicture* pPicture = static_cast<RepPicture*>(pContext);
    try
    {
        pPicture->pImage->allocate(static_cast<unsigned int>(iWidth), static_cast<unsigned int>(iHeight));
    }
    catch (const std::bad_alloc&)
    {
        pPicture->bNoMemory = true;
        return nullptr;
    }
    return pPicture->pImage->rawPointer();
}

} // namespace

void RepositoryPrivate::loadSituationImage(XBZipArchive& archive, const KRXmlElement* element, Snapshot* situation,
                                           LoadState* state)
{
    const KRString sName = element->GetAttributeString(RepKR(XB_NAME), KRString(L""));
    situation->setName(ug::Convert::toStr(sName));
    if (RepClaimEntry(archive, sName, &state->usedEntries, "Image data not found in file") < 0) return;
    // The entry's first bytes first: no JPEG, or a picture beyond the cap,
    // is refused before the entry is inflated whole.
    KRZipEntries::PictureHead eHead = KRZipEntries::PICTURE_NOT_JPEG;
    int iWidth = 0;
    int iHeight = 0;
    if (!archive.CheckJpegHead(sName, MAX_PICTURE_PIXELS, &eHead, &iWidth, &iHeight)) return;
    if (eHead == KRZipEntries::PICTURE_TOO_LARGE)
    {
        KRReportLog::Error(zvl::String("Image of %1 x %2 pixels is too large for a report picture.")
                               .arg(iWidth)
                               .arg(iHeight),
                           ZVL_CODE_LOCATION);
        return;
    }
    if (eHead != KRZipEntries::PICTURE_SOUND)
    {
        KRReportLog::Error(zvl::String("Image is not valid JPEG format."), ZVL_CODE_LOCATION);
        return;
    }
    // Then the bytes the file holds for it: a picture has no more pixels
    // than they can encode, or it takes them from the file's allowance
    // (deflated, a flat picture shrinks to a few bytes, as forged scan data
    // of zeros do).
    const long long llPixels = static_cast<long long>(iWidth) * iHeight;
    unsigned long long ullStored = 0;
    if (!archive.GetStoredSize(sName, &ullStored)) return;
    const bool bBacked = static_cast<unsigned long long>(llPixels) <= ullStored * MAX_JPEG_PIXELS_PER_BYTE;
    if (!bBacked && llPixels > state->llUnbackedPixelsLeft)
    {
        KRReportLog::Error(zvl::String("Image '%1' of %2 x %3 pixels is refused: the %4 bytes the file holds for it "
                                       "cannot hold them, and the file may give only %5 more pixels beyond its bytes.")
                               .arg(zvl::String(sName))
                               .arg(iWidth)
                               .arg(iHeight)
                               .arg(ullStored)
                               .arg(state->llUnbackedPixelsLeft),
                           ZVL_CODE_LOCATION);
        return;
    }
    // Then what its bytes hold, counted as they inflate: a picture has no
    // more pixels than its scan data can encode, whatever padding lies
    // beside it.
    long long llCap = 0;
    if (!checkPictureData(archive, sName, iWidth, iHeight, &llCap)) return;
    unsigned int uiSize = 0;
    bool bError = false;
    std::unique_ptr<unsigned char, RepFreeBuffer> bytes(
        static_cast<unsigned char*>(archive.ReadDataRaw(sName, &uiSize, &bError)));
    if (bError) return;
    if (uiSize < 2 || bytes.get()[0] != 0xFF || bytes.get()[1] != 0xD8)
    {
        KRReportLog::Error(zvl::String("Image is not valid JPEG format."), ZVL_CODE_LOCATION);
        return;
    }
    zvl::Array<unsigned char> view;
    view.setSharedPtr(bytes.get(), uiSize);
    // Decoded straight into the snapshot's RGBA pixels.
    PtrRef<Image> image(new Image());
    RepPicture picture = {image.p(), false};
    std::string sRefusal;
    if (!KRFxImageJpeg::loadRgbaFromMemory(view, RepPictureRoom, &picture, llCap, &sRefusal) || image->isEmpty())
    {
        if (picture.bNoMemory)
            KRReportLog::Error(zvl::String("Image '%1' of %2 x %3 pixels is refused: there is no memory for its pixels.")
                                   .arg(zvl::String(sName))
                                   .arg(iWidth)
                                   .arg(iHeight),
                               ZVL_CODE_LOCATION);
        else if (!sRefusal.empty())
            KRReportLog::Error(
                zvl::String("Image '%1' is refused: %2.").arg(zvl::String(sName)).arg(zvl::String(sRefusal.c_str())),
                ZVL_CODE_LOCATION);
        else
            KRReportLog::Error(zvl::String("Image is not valid JPEG format."), ZVL_CODE_LOCATION);
        return;
    }
    if (!bBacked) state->llUnbackedPixelsLeft -= llPixels;
    situation->setImage(image.p());
}

bool RepositoryPrivate::checkPictureData(XBZipArchive& archive, const KRString& sName, int iWidth, int iHeight,
                                         long long* pllCap)
{
    KRFxImageJpeg::ScanDataCounter counter;
    unsigned long long ullDeclared = 0;
    if (!archive.MeasureJpegData(sName, KRFxImageJpeg::HEAD_BYTES, &counter, &ullDeclared)) return false;
    // Padding (comments, metadata, fill bytes) may take no more of the
    // entry than its scan data and a head: the kit's pictures have none.
    if (counter.OtherBytes() > KRFxImageJpeg::HEAD_BYTES + counter.ScanBytes())
    {
        KRReportLog::Error(zvl::String("Image '%1' is refused: most of its %2 bytes are no picture data.")
                               .arg(zvl::String(sName))
                               .arg(ullDeclared),
                           ZVL_CODE_LOCATION);
        return false;
    }
    const long long llPixels = static_cast<long long>(iWidth) * iHeight;
    const long long llCap = static_cast<long long>(counter.ScanBytes()) * MAX_JPEG_PIXELS_PER_BYTE;
    if (llPixels > llCap)
    {
        KRReportLog::Error(zvl::String("Image '%1' of %2 x %3 pixels is refused: its %4 bytes of picture data cannot "
                                       "hold them.")
                               .arg(zvl::String(sName))
                               .arg(iWidth)
                               .arg(iHeight)
                               .arg(counter.ScanBytes()),
                           ZVL_CODE_LOCATION);
        return false;
    }
    *pllCap = llCap < MAX_PICTURE_PIXELS ? llCap : MAX_PICTURE_PIXELS;
    return true;
}

void RepositoryPrivate::loadSituationKRFx(XBZipArchive& archive, const KRXmlElement* element, Snapshot* situation,
                                          LoadState* state)
{
    const KRString sName = element->GetAttributeString(RepKR(XB_NAME), KRString(L""));
    situation->setName(ug::Convert::toStr(sName));
    if (RepClaimEntry(archive, sName, &state->usedEntries, nullptr) < 0) return;
    // A KRFx model is a zip archive: told from its first bytes and its
    // sizes before it is inflated whole.
    KRZipEntries::ArchiveHead eHead = KRZipEntries::ARCHIVE_NOT_ZIP;
    unsigned long long ullDeclared = 0;
    if (!archive.CheckArchiveHead(sName, &eHead, &ullDeclared)) return;
    if (eHead == KRZipEntries::ARCHIVE_NOT_ZIP)
    {
        KRReportLog::Error(zvl::String("The KRFx model '%1' is not a zip archive; it is not loaded")
                               .arg(zvl::String(sName)),
                           ZVL_CODE_LOCATION);
        return;
    }
    if (eHead == KRZipEntries::ARCHIVE_INFLATED_BEYOND)
    {
        KRReportLog::Error(zvl::String("The KRFx model '%1' inflates to %2 bytes, more than %3 times its compressed "
                                       "bytes; it is not loaded")
                               .arg(zvl::String(sName))
                               .arg(ullDeclared)
                               .arg(static_cast<unsigned long long>(KRZipEntries::MAX_ARCHIVE_INFLATION)),
                           ZVL_CODE_LOCATION);
        return;
    }
    unsigned int uiSize = 0;
    bool bError = false;
    std::unique_ptr<unsigned char, RepFreeBuffer> bytes(
        static_cast<unsigned char*>(archive.ReadDataRaw(sName, &uiSize, &bError)));
    if (bError) return;
    // The extracted bytes become the model's as they are.
    PtrRef<ug::KRFxMemoryFile> model(new ug::KRFxMemoryFile());
    if (bytes) model->internal_krfxZipMemFile()->GetMemFile()->AttachOwned(bytes.release(), uiSize);
    situation->setModelKRFx(model.p());
}

void RepositoryPrivate::loadSituationTable(const KRXmlElement* element, Snapshot* situation)
{
    const KRString sEmpty(L"");
    situation->setName(ug::Convert::toStr(element->GetAttributeString(RepKR(XB_NAME), sEmpty)));
    const KRString sXAxis = element->GetAttributeString(RepKR(XB_PLOT_X_AXIS), sEmpty);
    const KRString sYAxis = element->GetAttributeString(RepKR(XB_PLOT_Y_AXIS), sEmpty);
    const int iRowCount = element->GetAttributeInt(RepKR(XB_TABLEROWCOUNT), -1);
    if (iRowCount < 0) return;
    // The rows the index holds, found in one pass: the table has no more
    // rows than the count, the limit and the row elements present allow.
    const int iLimit = iRowCount < MAX_TABLE_ROWS ? iRowCount : MAX_TABLE_ROWS;
    std::vector<const KRXmlElement*> rowElements;
    int iPresent = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const int iRow = RepTableRowIndex(child->Value(), iLimit);
        if (iRow < 0) continue;
        if (rowElements.size() <= static_cast<size_t>(iRow)) rowElements.resize(static_cast<size_t>(iRow) + 1, nullptr);
        if (rowElements[static_cast<size_t>(iRow)]) continue;
        rowElements[static_cast<size_t>(iRow)] = KRXmlElement::FromNode(child);
        ++iPresent;
    }
    const int iRows = iPresent < iLimit ? iPresent : iLimit;
    std::vector<KRStringArray> rows(static_cast<size_t>(iRows));
    long long llValues = 0;
    int iColumns = -1;
    for (int i = 0; i < iRows; ++i)
    {
        const KRXmlElement* rowElement = static_cast<size_t>(i) < rowElements.size() ? rowElements[i] : nullptr;
        if (!rowElement || !rowElement->GetStringArray(&rows[static_cast<size_t>(i)])) continue;
        if (iColumns < 0) iColumns = rows[static_cast<size_t>(i)].GetNumItems();
        llValues += rows[static_cast<size_t>(i)].GetNumItems();
    }
    // No row gives an empty table, with its titles.
    if (iColumns < 0) iColumns = 0;
    // Every cell is held by a value of the index, give or take short rows:
    // a few row elements with one long row cannot make a huge table.
    const long long llCells = static_cast<long long>(iRows) * iColumns;
    if (llCells > MAX_TABLE_CELLS || llCells > 4 * (llValues + iRows))
    {
        KRReportLog::Error(zvl::String("The table of '%1' holds fewer values than its size; it is not loaded")
                               .arg(RepZvl(situation->name())),
                           ZVL_CODE_LOCATION);
        return;
    }
    PtrRef<Table> table(new Table(static_cast<size_t>(iRows), static_cast<size_t>(iColumns)));
    for (int i = 0; i < iRows; ++i)
    {
        const KRStringArray& cells = rows[static_cast<size_t>(i)];
        for (int c = 0; c < cells.GetNumItems() && c < iColumns; ++c)
            (void)table->setValue(static_cast<size_t>(i), static_cast<size_t>(c), ug::Convert::toStr(cells.Get(c)));
    }
    table->setChartXAxisTitle(ug::Convert::toStr(sXAxis));
    table->setChartYAxisTitle(ug::Convert::toStr(sYAxis));
    situation->setTable(table.p());
}

} // namespace rep
} // namespace qln
