// The static tags of a presentation report: the setters that fill the
// shapes whose tags name a snapshot by number, and the report's temporary
// files.
//
// Each setter walks the positions its tags name in ascending order and
// stops at the first one past its snapshot list, so numbers beyond the
// repository leave their shapes as they are (the KRFx setter gives them an
// empty control instead). Positions below 0 never reach the setters: the
// slide content reads a tag numbered 0 as naming no snapshot, and such a
// shape stays as the template has it.
//
// The picture cache returns one JPEG file per snapshot to every tag of the
// report that shows it. It knows a snapshot by its name and by the snapshot
// itself: the main and the reference repository name their snapshots
// independently, so a name alone would give a reference snapshot the main
// snapshot's picture.

#include "qlnRepReportCreatorPowerPoint_p.h"

#include "qlnRepTable.h"

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROReportLog.h"
#include "impl/KROReportOutput.h"
#include "impl/KROReportTempFiles.h"
#include "impl/qlnRepUtils.h"

#include "qlnImage.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "Foundation/KROFile.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <map>
#include <string>

namespace qln {
namespace rep {

namespace {

const char* const s_pszPptTempPrefix = "Quillon_Report_Tmp";

// The snapshot at the position, null past the list's end.
const Snapshot* PptStaticSnapshot(const XBSnapshotCollection& snapshots, int iPosition)
{
    if (iPosition < 0 || static_cast<size_t>(iPosition) >= snapshots.size()) return nullptr;
    return snapshots.at(static_cast<size_t>(iPosition));
}

bool PptStaticPastEnd(const XBSnapshotCollection& snapshots, int iPosition)
{
    return iPosition >= 0 && static_cast<size_t>(iPosition) >= snapshots.size();
}

// The walk of one static setter over its tag positions, in order: a position
// past the snapshots ends it (true), a missing snapshot is passed over, and
// fill(position, snapshot) answers whether to go on.
template <class Fill>
bool PptStaticEach(const KRIntArray& positions, const XBSnapshotCollection& snapshots, Fill fill)
{
    for (int k = 0; k < positions.GetNumItems(); ++k)
    {
        const int i = positions.Get(k);
        if (PptStaticPastEnd(snapshots, i)) return true;
        const Snapshot* pSnapshot = PptStaticSnapshot(snapshots, i);
        if (pSnapshot && !fill(i, *pSnapshot)) return false;
    }
    return true;
}

// The title, expanded with the field values when the snapshot has some,
// or always, as slide text: the values as they are, the title as written
// (mended: its own character references were turned into characters);
// false after the expansion's message.
bool PptStaticTitle(const Snapshot& snapshot, bool bAlways, KRString* psTitle)
{
    *psTitle = ug::Convert::toKRString(snapshot.title());
    const std::map<Str, Str> fieldValues = snapshot.fieldValues();
    return !(bAlways || !fieldValues.empty()) ||
           Utils::expandSnapshotText(snapshot.name(), fieldValues, true, psTitle, true);
}

KRString PptStaticUrl(const Snapshot& snapshot)
{
    return ug::Convert::toKRString(snapshot.cloudViewerUrl());
}

int PptStaticWidth(const Image* pImage)
{
    return pImage ? static_cast<int>(pImage->width()) : 0;
}

int PptStaticHeight(const Image* pImage)
{
    return pImage ? static_cast<int>(pImage->height()) : 0;
}

void PptStaticError(const char* pszMessage)
{
    KRReportLog::Error(zvl::String(pszMessage), ZVL_CODE_LOCATION);
}

} // namespace

KRString ReportCreatorPowerPointPrivate::numberedTag(bool reference, int number, const wchar_t* kind)
{
    return KRString(reference ? L"REF_SIT" : L"SIT") + KRString::Make(number) + L"_" + kind;
}

KRString ReportCreatorPowerPointPrivate::genericTag(bool reference, const wchar_t* kind)
{
    return KRString(reference ? L"REF_SIT_" : L"SIT_") + kind;
}

float ReportCreatorPowerPointPrivate::aspectRatio(const Image* image)
{
    if (!image || image->width() == 0 || image->height() == 0) return 1.0f;
    return static_cast<float>(image->width()) / static_cast<float>(image->height());
}

PtrRef<Image> ReportCreatorPowerPointPrivate::snapshotPicture(const Snapshot* snapshot)
{
    if (!snapshot) return PtrRef<Image>();
    if (snapshot->type() == Snapshot::KRFX_MODEL)
        return PtrRef<Image>(Utils::snapshotFromMemoryFile(snapshot->modelKRFx()));
    return PtrRef<Image>(snapshot->image());
}

bool ReportCreatorPowerPointPrivate::setStaticTitle(KROpenXMLPresentation& presentation, const KRString& slide,
                                                    const KRIntArray& positions,
                                                    const XBSnapshotCollection& snapshots, bool reference)
{
    return PptStaticEach(positions, snapshots, [&](int i, const Snapshot& snapshot) {
        KRString sTitle;
        if (!PptStaticTitle(snapshot, false, &sTitle)) return false;
        if (presentation.SetText(numberedTag(reference, i + 1, L"TITLE"), sTitle, KRString(), slide))
            return true;
        PptStaticError("Error setting new title.");
        return false;
    });
}

bool ReportCreatorPowerPointPrivate::setStaticText(KROpenXMLPresentation& presentation, const KRString& slide,
                                                   const KRIntArray& positions,
                                                   const XBSnapshotCollection& snapshots, bool reference)
{
    return PptStaticEach(positions, snapshots, [&](int i, const Snapshot& snapshot) {
        KRString sText = ug::Convert::toKRString(snapshot.description());
        const std::map<Str, Str> fieldValues = snapshot.fieldValues();
        if (!fieldValues.empty() && !Utils::expandSnapshotText(snapshot.name(), fieldValues, false, &sText)) return false;
        KRFormattedTextArray runs;
        Utils::convertHtmlToFormattedTextArray(sText, runs, false);
        KRFormattedTextToPlain(runs);
        if (presentation.SetText(numberedTag(reference, i + 1, L"TEXT"), runs, KRString(), slide)) return true;
        PptStaticError("Error setting new description text.");
        return false;
    });
}

bool ReportCreatorPowerPointPrivate::setStaticPicture(KROpenXMLPresentation& presentation, const KRString& slide,
                                                      const KRIntArray& positions,
                                                      const XBSnapshotCollection& snapshots, bool reference)
{
    return PptStaticEach(positions, snapshots, [&](int i, const Snapshot& snapshot) {
        if (snapshot.type() == Snapshot::TABLE) return true;
        KRString sPicture;
        if (!createTemporaryImageFile(sPicture, &snapshot)) return false;
        const PtrRef<Image> image = snapshotPicture(&snapshot);
        KRString sTitle;
        if (!PptStaticTitle(snapshot, true, &sTitle)) return false;
        if (presentation.SetImage(sTitle, numberedTag(reference, i + 1, L"PICTURE"), sPicture,
                                  PptStaticWidth(image.p()), PptStaticHeight(image.p()), KRString(), slide,
                                  PptStaticUrl(snapshot)))
            return true;
        PptStaticError("Error adding image file to archive.");
        return false;
    });
}

bool ReportCreatorPowerPointPrivate::setStaticKRFx(KROpenXMLPresentation& presentation, const KRString& slide,
                                                   const KRIntArray& positions,
                                                   const XBSnapshotCollection& snapshots, bool pictureMode,
                                                   bool reference)
{
    for (int k = 0; k < positions.GetNumItems(); ++k)
    {
        const int i = positions.Get(k);
        const KRString sTag = numberedTag(reference, i + 1, L"KRFX");
        if (PptStaticPastEnd(snapshots, i))
        {
            (void)presentation.SetKRFX(sTag, KRString(), KRString(), KRString(), slide);
            (void)presentation.Close();
            (void)presentation.ReOpenFile();
            continue;
        }
        const Snapshot* pSnapshot = PptStaticSnapshot(snapshots, i);
        if (!pSnapshot || pSnapshot->type() == Snapshot::TABLE) continue;
        const bool bImageSnapshot = pSnapshot->type() == Snapshot::IMAGE;
        KRString sPicture;
        (void)createTemporaryImageFile(sPicture, pSnapshot);
        const PtrRef<Image> image = snapshotPicture(pSnapshot);
        if (pictureMode)
        {
            KRString sTitle;
            if (image.notNull() && !PptStaticTitle(*pSnapshot, true, &sTitle)) return false;
            if (image.notNull())
                (void)presentation.SetImage(sTitle, numberedTag(reference, i + 1, L"PICTURE"), sPicture,
                                            PptStaticWidth(image.p()), PptStaticHeight(image.p()), KRString(), slide,
                                            PptStaticUrl(*pSnapshot));
            else
                KRReportLog::Debug(zvl::String("Error adding image file to archive. Snapshot does not exist."),
                                   ZVL_CODE_LOCATION);
            continue;
        }
        if (!m_bUse3dPlugin || bImageSnapshot)
        {
            // The slide is named: two slides may show the same snapshot, and
            // the first slide carrying the tag has lost its control already.
            if (!presentation.ConvertKrfxInSlide(sTag, sPicture, sPicture, aspectRatio(image.p()), KRString(), slide,
                                                 PptStaticUrl(*pSnapshot)))
            {
                PptStaticError("Error converting KRFX file.");
                return false;
            }
            continue;
        }
        const KRString sKrfx = krfxFilePath(presentation, i + 1, reference);
        if (!krfxFileWritten(sKrfx))
        {
            if (!saveModel(*pSnapshot, sKrfx)) return false;
            addKrfxFile(sKrfx);
        }
        if (!presentation.SetKRFX(sTag, sKrfx, sPicture, KRString(), slide)) return false;
    }
    return true;
}

bool ReportCreatorPowerPointPrivate::setStaticMacro(KROpenXMLPresentation& presentation, const KRString& slide,
                                                    const KRStringArray& fieldTags,
                                                    const XBSnapshotCollection& snapshots, bool reference)
{
    for (size_t s = 0; s < snapshots.size(); ++s)
    {
        const Snapshot* pSnapshot = snapshots.at(s);
        if (!pSnapshot) continue;
        const std::map<Str, Str> fieldValues = pSnapshot->fieldValues();
        if (fieldValues.empty()) continue;
        const KRStringArray asKeys = Utils::getKeysFromFieldValues(fieldValues);
        const KRStringArray asValues = Utils::getValuesFromFieldValues(fieldValues);
        const KRString sPrefix = numberedTag(reference, static_cast<int>(s + 1), L"$");
        for (int k = 0; k < asKeys.GetNumItems() && k < asValues.GetNumItems(); ++k)
        {
            const KRString sTag = sPrefix + asKeys.Get(k);
            if (fieldTags.Find(sTag) < 0) continue;
            // A field shape the template gives no text body is passed over,
            // with a message (template content, never an assertion).
            if (!presentation.SetText(sTag, asValues.Get(k), KRString(), slide))
                KRReportLog::Error(zvl::String("Error setting field value '%1'.").arg(zvl::String(sTag)),
                                   ZVL_CODE_LOCATION);
        }
    }
    return true;
}

bool ReportCreatorPowerPointPrivate::setStaticTable(KROpenXMLPresentation& presentation, const KRString& slide,
                                                    const KRIntArray& positions,
                                                    const XBSnapshotCollection& snapshots, bool reference)
{
    return PptStaticEach(positions, snapshots, [&](int i, const Snapshot& snapshot) {
        if (snapshot.type() != Snapshot::TABLE) return true;
        // A table snapshot without its table cannot fill the frame either.
        const Table* pTable = snapshot.table();
        if (pTable && presentation.SetTable(numberedTag(reference, i + 1, L"TABLE"), *pTable, KRString(), slide))
            return true;
        PptStaticError("Error setting table.");
        return false;
    });
}

bool ReportCreatorPowerPointPrivate::setStaticChart(KROpenXMLPresentation& presentation, const KRString& slide,
                                                    const KRIntArray& positions,
                                                    const XBSnapshotCollection& snapshots, bool reference)
{
    return PptStaticEach(positions, snapshots, [&](int i, const Snapshot& snapshot) {
        if (snapshot.type() != Snapshot::TABLE) return true;
        const Table* pTable = snapshot.table();
        if (pTable)
        {
            KRChartData chart(*pTable);
            chart.SetTitle(ug::Convert::toKRString(snapshot.title()));
            if (presentation.SetChart(numberedTag(reference, i + 1, L"CHART"), chart, KRString(), slide)) return true;
        }
        PptStaticError("Error creating chart.");
        return false;
    });
}

bool ReportCreatorPowerPointPrivate::createTemporaryImageFile(KRString& path, const Snapshot* snapshot)
{
    if (!snapshot) return false;
    const auto known = m_tempImageIndex.find(snapshot);
    if (known != m_tempImageIndex.end())
    {
        const int i = known->second;
        const KRString sKnown = m_tempImageFiles.Get(i);
        if (m_tempImageKeys.Get(i) == ug::Convert::toKRString(snapshot->name()) &&
            Utils::exists(ug::Convert::toStr(sKnown)))
        {
            path = sKnown;
            return true;
        }
        // Gone (or the snapshot renamed since): written anew below.
        m_tempImageFiles.Delete(i, 1);
        m_tempImageKeys.Delete(i, 1);
        m_tempImageSnapshots.erase(static_cast<size_t>(i));
        m_tempImageIndex.clear();
        for (size_t k = 0; k < m_tempImageSnapshots.size(); ++k)
            m_tempImageIndex[m_tempImageSnapshots.at(k)] = static_cast<int>(k);
    }
    path = KRString();
    const PtrRef<Image> image = snapshotPicture(snapshot);
    if (image.isNull()) return false;
    std::string sFile;
    if (!createExclusiveTempFile(Utils::tempPath().toStdString(), std::string(s_pszPptTempPrefix) + "_", ".jpg",
                                 sFile))
    {
        PptStaticError("Error creating temporary file.");
        return false;
    }
    // A picture that could not be written fails the report, with why
    // (outside a report the picture's own message says why).
    const bool bSaved = m_pOutput ? m_pOutput->SavePicture(*image, ug::Convert::toKRString(Str(sFile)))
                                  : Utils::saveImageAsJpeg(*image, Str(sFile));
    if (!bSaved)
    {
        Utils::remove(Str(sFile));
        PptStaticError("Error creating temporary file.");
        return false;
    }
    path = ug::Convert::toKRString(Str(sFile));
    addTempImageFile(path, snapshot);
    return true;
}

void ReportCreatorPowerPointPrivate::addTempImageFile(const KRString& path, const Snapshot* snapshot)
{
    m_tempImageFiles.AddGrow(path);
    m_tempImageKeys.AddGrow(snapshot ? ug::Convert::toKRString(snapshot->name()) : KRString());
    m_tempImageSnapshots.push_back(snapshot);
    if (snapshot) m_tempImageIndex[snapshot] = m_tempImageFiles.GetNumItems() - 1;
}

KRString ReportCreatorPowerPointPrivate::krfxFilePath(const KROpenXMLPresentation& presentation, int number,
                                                      bool reference)
{
    if (!m_bEmbedKRFx)
    {
        // Beside the output: its folder, its name without extension (the
        // package being edited is a working copy of another name).
        const KRString sOutput = m_pOutput ? m_pOutput->OutputPath() : presentation.GetFilename();
        const int iSlash = sOutput.Find(L'/', -1, false);
        const int iBackslash = sOutput.Find(L'\\', -1, false);
        const int iFolderEnd = iSlash > iBackslash ? iSlash : iBackslash;
        const KRString sFolder = iFolderEnd >= 0 ? sOutput.Left(iFolderEnd + 1) : KRString(L"");
        return sFolder + KRGetFileName(sOutput, false) + (reference ? L"_REF" : L"") + L"_SIT" +
               KRString::Make(number) + L"-1.krfx";
    }
    const KRString sBase =
        KRString(s_pszPptTempPrefix) + (reference ? L"_REF" : L"") + L"_" + KRString::Make(number) + L"_1";
    const auto found = m_krfxTempFiles.find(std::wstring(~sBase));
    if (found != m_krfxTempFiles.end()) return found->second;
    std::string sFile;
    if (!createExclusiveTempFile(Utils::tempPath().toStdString(), ug::Convert::toStr(sBase).toStdString() + "_",
                                 ".krfx", sFile))
    {
        PptStaticError("Error creating temporary file.");
        return KRString();
    }
    const KRString sPath = ug::Convert::toKRString(Str(sFile));
    m_krfxTempFiles.emplace(std::wstring(~sBase), sPath);
    return sPath;
}

bool ReportCreatorPowerPointPrivate::krfxFileWritten(const KRString& path) const
{
    return m_krfxFileSet.count(std::wstring(~path)) > 0;
}

void ReportCreatorPowerPointPrivate::addKrfxFile(const KRString& path)
{
    m_krfxFiles.AddGrow(path);
    m_krfxFileSet.emplace(~path);
}

bool ReportCreatorPowerPointPrivate::saveModel(const Snapshot& snapshot, const KRString& path)
{
    const ug::KRFxMemoryFile* pModel = snapshot.modelKRFx();
    if (!pModel || path.IsEmpty() || !pModel->internal_krfxZipMemFile()) return false;
    // Outside a report the file is written where it is named.
    if (!m_pOutput) return pModel->internal_krfxZipMemFile()->Save(path);
    return m_pOutput->SaveModel(*pModel->internal_krfxZipMemFile(), path, !m_bEmbedKRFx);
}

} // namespace rep
} // namespace qln
