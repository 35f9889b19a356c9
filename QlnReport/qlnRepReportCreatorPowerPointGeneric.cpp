// The generic slides of a presentation report: each slide with tags that
// name no snapshot is copied once for every generic snapshot it can show,
// the copy's generic tags are filled from that snapshot (and the reference
// snapshot of the same position) while they are given numbers, and the
// template slide is removed.
//
// The generic slides are taken from the slide content list once, before the
// first copy, and visited from the last to the first by their file names:
// the list is rebuilt by every copy and removal, and a copy whose reference
// tags stay generic must never be unrolled again.

#include "qlnRepReportCreatorPowerPoint_p.h"

#include "qlnRepTable.h"

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROReportLog.h"
#include "impl/qlnRepUtils.h"

#include "qlnImage.h"
#include "qlnUgConvert_p.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <climits>
#include <vector>

namespace qln {
namespace rep {

namespace {

enum PptGenericOutcome
{
    PPT_GENERIC_SKIP,
    PPT_GENERIC_FILL,
    PPT_GENERIC_RENAME
};

// What a generic slide holds, from its content (all tag lists, both sides).
struct PptGenericSlideFlags
{
    bool bStatic = false;
    bool bText = false;
    bool bKRFx = false;
    bool bPicture = false;
    bool bTableOrChart = false;
    bool bTextOnly = false;
};

PptGenericSlideFlags PptGenericFlags(const KRSlideContent& slide)
{
    PptGenericSlideFlags flags;
    flags.bStatic = slide.ContainsStaticTags();
    flags.bText = slide.HasGenericTextualTags();
    flags.bKRFx = slide.GetKRFxTags()->GetNumItems() > 0 || slide.GetKRFxRefTags()->GetNumItems() > 0;
    flags.bPicture = slide.GetPictureTags()->GetNumItems() > 0 || slide.GetPictureRefTags()->GetNumItems() > 0;
    flags.bTableOrChart = slide.GetTableTags()->GetNumItems() > 0 || slide.GetTableRefTags()->GetNumItems() > 0 ||
                          slide.GetChartTags()->GetNumItems() > 0 || slide.GetChartRefTags()->GetNumItems() > 0;
    flags.bTextOnly = flags.bText && !flags.bKRFx && !flags.bPicture && !flags.bTableOrChart;
    return flags;
}

bool PptGenericHolds(const KRStringArray& tags, const wchar_t* pszTag)
{
    return tags.Find(KRString(pszTag)) >= 0;
}

bool PptGenericContains(const KRStringArray& tags, const wchar_t* pszText)
{
    const KRString sText(pszText);
    for (int i = 0; i < tags.GetNumItems(); ++i)
        if (tags.Get(i).Contains(sText)) return true;
    return false;
}

// Fill when the slide has text tags, else rename when it has static tags.
PptGenericOutcome PptGenericFallback(const PptGenericSlideFlags& flags)
{
    if (flags.bText) return PPT_GENERIC_FILL;
    return flags.bStatic ? PPT_GENERIC_RENAME : PPT_GENERIC_SKIP;
}

bool PptGenericEndsWith(const KRString& s, const wchar_t* pszEnd)
{
    const KRString sEnd(pszEnd);
    return s.Length() >= sEnd.Length() && s.Mid(s.Length() - sEnd.Length()) == sEnd;
}

void PptGenericError(const char* pszMessage)
{
    KRReportLog::Error(zvl::String(pszMessage), ZVL_CODE_LOCATION);
}

// The positions the generic indices name, as flags over the snapshot list.
std::vector<char> PptGenericPositions(const KRIntArray& indices, size_t uCount)
{
    std::vector<char> abGeneric(uCount, 0);
    for (int k = 0; k < indices.GetNumItems(); ++k)
    {
        const int i = indices.Get(k);
        if (i >= 0 && static_cast<size_t>(i) < uCount) abGeneric[static_cast<size_t>(i)] = 1;
    }
    return abGeneric;
}

} // namespace

bool ReportCreatorPowerPointPrivate::hasGenericMediaTags(const KRStringArray& tags)
{
    return PptGenericContains(tags, L"SIT_KRFX") || PptGenericContains(tags, L"SIT_PICTURE");
}

bool ReportCreatorPowerPointPrivate::hasGenericTableTags(const KRStringArray& tags)
{
    return PptGenericContains(tags, L"SIT_TABLE") || PptGenericContains(tags, L"SIT_CHART");
}

bool ReportCreatorPowerPointPrivate::hasGenericMacros(const KRStringArray& tags, bool reference)
{
    return PptGenericContains(tags, L"SIT_$") || (reference && PptGenericContains(tags, L"REF_SIT_$"));
}

bool ReportCreatorPowerPointPrivate::addGenericSlides(KROpenXMLPresentation& presentation,
                                                      const XBSnapshotCollection& snapshots,
                                                      const XBSnapshotCollection& refSnapshots)
{
    std::vector<KRSlideContent> aGeneric;
    const KRSlideContentPtrArray* pList = presentation.GetSlideContentArray();
    for (int i = 0; pList && i < pList->GetSize(); ++i)
    {
        const KRSlideContent* pSlide = pList->GetAt(i);
        if (!pSlide)
        {
            PptGenericError("Error adding general snapshots.");
            return false;
        }
        if (pSlide->IsGeneric(true) || pSlide->IsGeneric(false)) aGeneric.push_back(*pSlide);
    }
    for (auto it = aGeneric.rbegin(); it != aGeneric.rend(); ++it)
    {
        KRString sRelId = it->GetSlideRelId();
        if (!duplicateGenericSlide(presentation, *it, snapshots, refSnapshots)) return false;
        if (!presentation.RemoveSlide(sRelId)) return false;
    }
    return true;
}

bool ReportCreatorPowerPointPrivate::duplicateGenericSlide(KROpenXMLPresentation& presentation,
                                                           const KRSlideContent& slide,
                                                           const XBSnapshotCollection& snapshots,
                                                           const XBSnapshotCollection& refSnapshots)
{
    const KRStringArray asTags = slide.GetSitTags();
    const KRStringArray asRefTags = slide.GetRefTags();
    if (snapshots.empty() || (asTags.GetNumItems() == 0 && asRefTags.GetNumItems() == 0)) return true;
    const PptGenericSlideFlags flags = PptGenericFlags(slide);
    const KRString sSlide = slide.GetSlideFilename();
    const bool bMainMedia = PptGenericHolds(asTags, L"SIT_KRFX") || PptGenericHolds(asTags, L"SIT_PICTURE");
    const bool bRefMedia = PptGenericHolds(asRefTags, L"REF_SIT_KRFX") || PptGenericHolds(asRefTags, L"REF_SIT_PICTURE");
    const std::vector<char> abGeneric = PptGenericPositions(m_aGenericIndices, snapshots.size());

    for (size_t u = 0; u < snapshots.size(); ++u)
    {
        if (!abGeneric[u]) continue;
        // Numbers are ints in tag names.
        if (u >= static_cast<size_t>(INT_MAX)) break;
        const int n = static_cast<int>(u) + 1;
        const Snapshot* pSnapshot = snapshots.at(u);
        const Snapshot* pRefSnapshot = u < refSnapshots.size() ? refSnapshots.at(u) : nullptr;
        if (!pSnapshot) continue;
        const bool bRefPicture = pRefSnapshot && pRefSnapshot->type() != Snapshot::TABLE;
        KRString sPicture;
        KRString sRefPicture;
        KRString sKrfx;
        KRString sRefKrfx;
        bool bRefInUse = false;
        PptGenericOutcome eOutcome = PPT_GENERIC_SKIP;
        switch (pSnapshot->type())
        {
        case Snapshot::IMAGE:
            if (!flags.bPicture && !flags.bTextOnly) break;
            if (!bMainMedia && !bRefMedia)
            {
                eOutcome = PptGenericFallback(flags);
                break;
            }
            if (bMainMedia && !createTemporaryImageFile(sPicture, pSnapshot)) return false;
            if (bRefMedia)
            {
                bRefInUse = true;
                if (bRefPicture && !createTemporaryImageFile(sRefPicture, pRefSnapshot)) return false;
            }
            eOutcome = PPT_GENERIC_FILL;
            break;
        case Snapshot::KRFX_MODEL:
            if (!flags.bKRFx && !flags.bTextOnly) break;
            if (!m_bUse3dPlugin || (PptGenericHolds(asTags, L"SIT_PICTURE") && !PptGenericHolds(asTags, L"SIT_KRFX")))
            {
                if (!createTemporaryImageFile(sPicture, pSnapshot)) return false;
                if (bRefMedia)
                {
                    bRefInUse = true;
                    if (bRefPicture && !createTemporaryImageFile(sRefPicture, pRefSnapshot)) return false;
                }
                eOutcome = PPT_GENERIC_FILL;
                break;
            }
            if (!PptGenericHolds(asTags, L"SIT_KRFX"))
            {
                eOutcome = PptGenericFallback(flags);
                break;
            }
            bRefInUse = PptGenericHolds(asRefTags, L"REF_SIT_KRFX");
            // The same files the static KRFx tags of the number use.
            sKrfx = krfxFilePath(presentation, n, false);
            if (bRefInUse && pRefSnapshot) sRefKrfx = krfxFilePath(presentation, n, true);
            if (!krfxFileWritten(sKrfx))
            {
                (void)saveModel(*pSnapshot, sKrfx);
                addKrfxFile(sKrfx);
            }
            if (bRefInUse && !sRefKrfx.IsEmpty() && !krfxFileWritten(sRefKrfx) &&
                pRefSnapshot->type() == Snapshot::KRFX_MODEL)
            {
                (void)saveModel(*pRefSnapshot, sRefKrfx);
                addKrfxFile(sRefKrfx);
            }
            eOutcome = PPT_GENERIC_FILL;
            break;
        case Snapshot::TABLE:
            if (!flags.bTableOrChart && !flags.bTextOnly) break;
            if (!PptGenericHolds(asTags, L"SIT_TABLE") && !PptGenericHolds(asTags, L"SIT_CHART"))
            {
                eOutcome = PptGenericFallback(flags);
                break;
            }
            bRefInUse = PptGenericHolds(asRefTags, L"REF_SIT_TABLE") || PptGenericHolds(asRefTags, L"REF_SIT_CHART");
            eOutcome = PPT_GENERIC_FILL;
            break;
        default: break;
        }
        if (eOutcome == PPT_GENERIC_SKIP) continue;

        KRString sCopy;
        // The list gains the copy alone: slides are found by their file
        // names here, so the other entries need not be read again.
        if (!presentation.DuplicateSlide(sSlide, sCopy, false)) return false;
        const KRString sPath = !sPicture.IsEmpty() ? sPicture : sKrfx;
        if (eOutcome == PPT_GENERIC_RENAME)
        {
            if (!renameGenericTags(presentation, sCopy, asTags, n, false)) return false;
            if (u + 1 < snapshots.size() && !renameGenericTags(presentation, sCopy, asRefTags, n, true)) return false;
            continue;
        }
        if (!updateSlideFromSituation(presentation, sCopy, n, asTags, pSnapshot, sPath, false)) return false;
        if (!bRefInUse) continue;
        const KRString sRefPath = !sRefPicture.IsEmpty() ? sRefPicture : sRefKrfx;
        const bool bRefDone = pRefSnapshot
                                  ? updateSlideFromSituation(presentation, sCopy, n, asRefTags, pRefSnapshot, sRefPath, true)
                                  : renameGenericTags(presentation, sCopy, asRefTags, n, true);
        if (!bRefDone) return false;
    }
    return true;
}

bool ReportCreatorPowerPointPrivate::updateSlideFromSituation(KROpenXMLPresentation& presentation,
                                                              const KRString& slide, int number,
                                                              const KRStringArray& tags, const Snapshot* snapshot,
                                                              const KRString& path, bool reference)
{
    if (!snapshot) return false;
    // By extension: the folders of the path may hold any name.
    const KRString sImagePath =
        PptGenericEndsWith(path, L".jpg") || PptGenericEndsWith(path, L".png") ? path : KRString();
    const KRString sKrfxPath = PptGenericEndsWith(path, L".krfx") ? path : KRString();
    const bool bMedia = hasGenericMediaTags(tags);
    const bool bTable = snapshot->type() == Snapshot::TABLE;
    const KRString sUrl = ug::Convert::toKRString(snapshot->cloudViewerUrl());
    const std::map<Str, Str> fieldValues = snapshot->fieldValues();
    KRString sTitle = ug::Convert::toKRString(snapshot->title());
    if (!Utils::expandSnapshotText(snapshot->name(), fieldValues, true, &sTitle, true)) return false;

    if (bMedia && !bTable && (!sImagePath.IsEmpty() || !m_bUse3dPlugin))
    {
        const PtrRef<Image> image = snapshotPicture(snapshot);
        const int iWidth = image.notNull() ? static_cast<int>(image->width()) : 0;
        const int iHeight = image.notNull() ? static_cast<int>(image->height()) : 0;
        const KRString sNewTag = numberedTag(reference, number, L"PICTURE");
        const bool bPicture = presentation.SetImage(sTitle, genericTag(reference, L"PICTURE"), sImagePath, iWidth,
                                                    iHeight, sNewTag, slide, sUrl);
        const bool bConverted = presentation.ConvertKrfxInSlide(genericTag(reference, L"KRFX"), KRString(), sImagePath,
                                                                aspectRatio(image.p()), sNewTag, slide, sUrl);
        if (!bPicture && !bConverted)
        {
            PptGenericError("Error adding image file to archive.");
            return false;
        }
    }
    else if (bMedia && !sKrfxPath.IsEmpty())
    {
        KRString sPicture;
        if (!createTemporaryImageFile(sPicture, snapshot))
        {
            PptGenericError("Error adding image file to archive.");
            return false;
        }
        if (!presentation.SetKRFX(genericTag(reference, L"KRFX"), sKrfxPath, sPicture,
                                  numberedTag(reference, number, L"KRFX"), slide))
        {
            PptGenericError("Error adding KRFX file to archive.");
            return false;
        }
        if (!presentation.Close() || !presentation.ReOpenFile()) return false;
    }
    else if (bTable && hasGenericTableTags(tags))
    {
        const Table* pTable = snapshot->table();
        bool bSet = false;
        if (pTable)
        {
            bSet = presentation.SetTable(genericTag(reference, L"TABLE"), *pTable,
                                         numberedTag(reference, number, L"TABLE"), slide);
            KRChartData chart(*pTable);
            chart.SetTitle(ug::Convert::toKRString(snapshot->title()));
            bSet = presentation.SetChart(genericTag(reference, L"CHART"), chart,
                                         numberedTag(reference, number, L"CHART"), slide) ||
                   bSet;
        }
        if (!bSet)
        {
            PptGenericError("Error adding table data.");
            return false;
        }
    }

    if (tags.Find(genericTag(reference, L"TITLE")) >= 0 &&
        !presentation.SetText(genericTag(reference, L"TITLE"), sTitle, numberedTag(reference, number, L"TITLE"), slide))
    {
        PptGenericError("Error setting new title.");
        return false;
    }
    if (tags.Find(genericTag(reference, L"TEXT")) >= 0)
    {
        KRString sText = ug::Convert::toKRString(snapshot->description());
        if (!Utils::expandSnapshotText(snapshot->name(), fieldValues, false, &sText)) return false;
        KRFormattedTextArray runs;
        Utils::convertHtmlToFormattedTextArray(sText, runs, false);
        KRFormattedTextToPlain(runs);
        if (!presentation.SetText(genericTag(reference, L"TEXT"), runs, numberedTag(reference, number, L"TEXT"), slide))
        {
            PptGenericError("Error setting new description text.");
            return false;
        }
    }
    if (hasGenericMacros(tags, reference) && !fieldValues.empty())
    {
        const KRStringArray asKeys = Utils::getKeysFromFieldValues(fieldValues);
        const KRStringArray asValues = Utils::getValuesFromFieldValues(fieldValues);
        const KRString sNumbered = KRString(L"SIT") + KRString::Make(number) + L"_$";
        for (int k = 0; k < asKeys.GetNumItems() && k < asValues.GetNumItems(); ++k)
        {
            const KRString sTag = genericTag(reference, L"$") + asKeys.Get(k);
            if (tags.Find(sTag) < 0) continue;
            KRString sNewTag = sTag;
            sNewTag.Replace(KRString(L"SIT_$"), sNumbered);
            // A field shape the template gives no text body is passed over,
            // with a message (template content, never an assertion).
            if (!presentation.SetText(sTag, asValues.Get(k), sNewTag, slide))
                KRReportLog::Error(zvl::String("Error setting field value '%1'.").arg(zvl::String(sTag)),
                                   ZVL_CODE_LOCATION);
        }
    }
    return true;
}

bool ReportCreatorPowerPointPrivate::renameGenericTags(KROpenXMLPresentation& presentation, const KRString& slide,
                                                       const KRStringArray& tags, int number, bool reference)
{
    const KRString sPrefix = numberedTag(reference, number, L"");
    const auto holds = [&](const wchar_t* pszKind) { return tags.Find(genericTag(reference, pszKind)) >= 0; };
    if (holds(L"KRFX"))
    {
        if (!presentation.SetKRFX(genericTag(reference, L"KRFX"), KRString(), KRString(), sPrefix + L"KRFX", slide))
            return false;
        if (!presentation.Close() || !presentation.ReOpenFile()) return false;
    }
    if (holds(L"TABLE") && !presentation.SetGraphicFrameTag(genericTag(reference, L"TABLE"), sPrefix + L"TABLE", slide))
        return false;
    if (holds(L"CHART") && !presentation.SetGraphicFrameTag(genericTag(reference, L"CHART"), sPrefix + L"CHART", slide))
        return false;
    if (holds(L"PICTURE") && !presentation.RenamePicture(genericTag(reference, L"PICTURE"), slide, sPrefix + L"PICTURE"))
        return false;
    if (holds(L"TITLE") && !presentation.SetTextTag(genericTag(reference, L"TITLE"), sPrefix + L"TITLE", slide))
        return false;
    if (holds(L"TEXT") && !presentation.SetTextTag(genericTag(reference, L"TEXT"), sPrefix + L"TEXT", slide))
        return false;
    const KRString sNumbered = KRString(L"SIT") + KRString::Make(number) + L"_$";
    for (int i = 0; i < tags.GetNumItems(); ++i)
    {
        const KRString& sTag = tags.Get(i);
        if (!sTag.Contains(KRString(L"SIT_$"))) continue;
        KRString sNewTag = sTag;
        sNewTag.Replace(KRString(L"SIT_$"), sNumbered);
        if (!presentation.SetTextTag(sTag, sNewTag, slide)) return false;
    }
    return true;
}

} // namespace rep
} // namespace qln
