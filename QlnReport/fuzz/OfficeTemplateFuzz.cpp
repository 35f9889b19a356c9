// Fuzz harness of the office package layer as a report meets a template:
// the input is opened as a presentation package in memory, for update, and
// walked as the report creators walk it: the tags of every slide part, the
// relationships of every relationship part by every kind, the KRFx files
// the 3D viewer controls refer to, the conversion of older controls, the
// position and size of every VML shape, and every chart part filled from a
// small table (which rewrites the chart and its embedded workbook). Then
// the presentation report's flow on the same copy: the slide content list,
// every setter with fixed values on the first tag of its kind of every
// listed slide, each slide with generic tags duplicated, filled and
// removed, and the final clean-up.
//
// The same input is then edited as a word-processor package
// (OfficeTemplateFuzzWord.h) and given to the presentation report creator
// as a template (OfficeTemplateFuzzPresentationReport.h).
//
// Assertions continue, as in a host that does not stop on them; with
// KRF_FUZZ_DEFAULT_ASSERT the process keeps its default action.

#include "KRFFuzzFiles.h"
#include "OfficeTemplateFuzzPresentationReport.h"
#include "OfficeTemplateFuzzWord.h"

#include "qlnRepTable.h"

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROCoord2D.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include "ZipMemFile.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void OfficeFuzzSetupOnce()
{
    static const bool s_bSetup = [] {
        krffuzz::Setup();
        zvl::LogManager::instance()->logger(zvl::String("qln.comp.Report"))->setLevel(0);
        return true;
    }();
    (void)s_bSetup;
}

bool OfficeFuzzEndsWith(const KRString& s, const wchar_t* pszEnd)
{
    const KRString sEnd(pszEnd);
    return s.Length() >= sEnd.Length() && s.Mid(s.Length() - sEnd.Length()) == sEnd;
}

// A picture file for the setters, written once.
const KRString& OfficeFuzzPicture()
{
    static const KRString s_sPath = [] {
        static const char s_acPng[] =
            "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
            "\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04"
            "\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        const std::string path =
            (std::filesystem::temp_directory_path() / ("office-fuzz-" + std::to_string(getpid()) + ".png")).string();
        std::ofstream(path, std::ios::binary).write(s_acPng, sizeof(s_acPng) - 1);
        return KRString(path.c_str());
    }();
    return s_sPath;
}

KRString OfficeFuzzFirst(const KRStringArray* pTags)
{
    return pTags && pTags->GetNumItems() > 0 ? pTags->Get(0) : KRString(L"SIT_NONE");
}

// Every setter on the first tag of its kind of the slide; false when the
// archive could not be opened again after one of them.
bool OfficeFuzzFillSlide(KROpenXMLPresentation& package, const KRSlideContent& slide, const qln::rep::Table& table)
{
    const KRString sSlide = slide.GetSlideFilename();
    const KRString sText = OfficeFuzzFirst(slide.GetTextTags());
    const KRString sPicture = OfficeFuzzFirst(slide.GetPictureTags());
    const KRString sKrfx = OfficeFuzzFirst(slide.GetKRFxTags());
    const KRString sTable = OfficeFuzzFirst(slide.GetTableTags());
    const KRString sChart = OfficeFuzzFirst(slide.GetChartTags());
    (void)package.SetText(OfficeFuzzFirst(slide.GetTitleTags()), KRString(L"Title"), KRString(L"SIT1_TITLE"), sSlide);
    (void)package.SetText(sText, KRString(L"Text"), KRString(), sSlide);
    (void)package.SetTextTag(sText, KRString(L"SIT1_TEXT"), sSlide);
    (void)package.SetImage(KRString(L"d"), sPicture, OfficeFuzzPicture(), 4, 3, KRString(L"SIT1_PICTURE"), sSlide,
                           KRString(L"https://example.com"));
    (void)package.RenamePicture(KRString(L"SIT1_PICTURE"), sSlide, KRString(L"SIT2_PICTURE"));
    if (package.IsClosed() && !package.ReOpenFile()) return false;
    (void)package.SetKRFX(sKrfx, KRString(L"/tmp/model.krfx"), KRString(), KRString(L"SIT1_KRFX"), sSlide);
    if (package.IsClosed() && !package.ReOpenFile()) return false;
    (void)package.ConvertKrfxInSlide(KRString(L"SIT1_KRFX"), KRString(), OfficeFuzzPicture(), 1.5f, KRString(), sSlide,
                                     KRString());
    if (package.IsClosed() && !package.ReOpenFile()) return false;
    (void)package.SetTable(sTable, table, KRString(L"SIT1_TABLE"), sSlide);
    (void)package.SetGraphicFrameTag(sChart, KRString(L"SIT1_CHART"), sSlide);
    if (package.IsClosed() && !package.ReOpenFile()) return false;
    (void)package.SetChart(KRString(L"SIT1_CHART"), KRChartData(table), KRString(L"SIT2_CHART"), sSlide);
    return !package.IsClosed() || package.ReOpenFile();
}

void OfficeFuzzReport(KROpenXMLPresentation& package, const qln::rep::Table& table)
{
    if (!package.CreateSlideContentList()) return;
    // Copies: the list is rebuilt by the structural operations.
    std::vector<KRSlideContent> aSlides;
    const KRSlideContentPtrArray& list = *package.GetSlideContentArray();
    for (int i = 0; i < list.GetSize() && i < 8; ++i) aSlides.push_back(*list.GetAt(i));
    for (const KRSlideContent& slide : aSlides)
    {
        if (slide.IsGeneric(false) || slide.IsGeneric(true))
        {
            KRString sCopy;
            if (package.DuplicateSlide(slide.GetSlideFilename(), sCopy) || !sCopy.IsEmpty())
            {
                if (package.IsClosed() && !package.ReOpenFile()) return;
                KRSlideContent copy(slide);
                copy.SetSlideFilename(sCopy);
                if (package.GetSlideContentArray()->GetSlideByName(sCopy) && !OfficeFuzzFillSlide(package, copy, table))
                    return;
            }
            if (package.IsClosed() && !package.ReOpenFile()) return;
            KRString sId = slide.GetSlideRelId();
            (void)package.RemoveSlide(sId);
        }
        else if (package.GetSlideContentArray()->GetSlideByName(slide.GetSlideFilename()) &&
                 !OfficeFuzzFillSlide(package, slide, table))
        {
            return;
        }
        if (package.IsClosed() && !package.ReOpenFile()) return;
    }
    (void)package.RemoveUnusedFiles();
}

void OfficeFuzzPackage(const std::vector<uint8_t>& bytes)
{
    // A growing copy: the package is edited in place.
    XBZipMemFile memFile;
    memFile.GetMemFile()->Write(bytes.data(), bytes.size());
    memFile.GetMemFile()->Seek(0);
    KROpenXMLPresentation package;
    if (!package.Open(&memFile, XB_ZIP_OPEN)) return;
    KRStringArray asNames;
    if (!package.FindFiles(KRString(L""), true, &asNames)) return;
    const int iCount = asNames.GetNumItems() < 64 ? asNames.GetNumItems() : 64;
    KRStringArray asList;
    KRStringArray asIds;
    for (int i = 0; i < iCount && !package.IsClosed(); ++i)
    {
        const KRString& sName = asNames.Get(i);
        if (sName.StartsWith(KRString(L"ppt/slides/slide")) && OfficeFuzzEndsWith(sName, L".xml"))
        {
            KROpenXMLSlideDocument slide(false, &package);
            if (!package.ReadXmlFile(sName, &slide)) continue;
            KRSlideContent content;
            content.SetSlideFilename(sName.Mid(11));
            (void)slide.GetSlideTags(&content);
            KRIntArray aiIndexes;
            (void)content.GetStaticSituationIndexes(SIT_TAG_PICTURE, aiIndexes);
            (void)content.HasMixedKRFxTags();
        }
        else if (OfficeFuzzEndsWith(sName, L".rels"))
        {
            for (TargetType eKind : {TARGET_ACTIVEX, TARGET_IMAGE, TARGET_TAGS, TARGET_VML_DRAWING, TARGET_CHART,
                                     TARGET_NOTES_SLIDE})
                (void)package.GetRelsRelationFiles(sName, eKind, &asList, &asIds);
        }
        else if (OfficeFuzzEndsWith(sName, L".vml") || OfficeFuzzEndsWith(sName, L".xml"))
        {
            KROpenXMLDocument doc;
            if (!package.ReadXmlFile(sName, &doc)) continue;
            KROArray<KRXmlElement*, KRXmlElement*> aShapes;
            KROpenXMLDocument::FindAllElements(doc.GetRootElement(), KRString(L"v:shape"), &aShapes, true, true);
            for (int s = 0; s < aShapes.GetSize(); ++s)
            {
                int x = 0, y = 0, cx = 0, cy = 0;
                if (doc.GetShapePosAndSize(aShapes.GetAt(s), x, y, cx, cy, 1))
                    (void)doc.GetNewSizeFromAspectRatio(KRIntSize2D(cx, cy), 1.5f);
            }
        }
    }
    (void)package.GetReferredKrfxFiles(&asList, false);
    package.ConvertFromOldPlugin();
    qln::rep::Table table(3, 3);
    const char* const apszCells[9] = {"x", "a", "b", "1", "2", "n/a", "2.5", "4", "5"};
    for (size_t c = 0; c < 9; ++c) (void)table.setValue(c / 3, c % 3, qln::Str(apszCells[c]));
    const KRChartData chart(table);
    for (int i = 0; i < iCount && !package.IsClosed(); ++i)
    {
        const KRString& sName = asNames.Get(i);
        if (sName.StartsWith(KRString(L"ppt/charts/chart")) && OfficeFuzzEndsWith(sName, L".xml"))
            (void)package.UpdateChart(sName, chart);
        if (package.IsClosed() && !package.ReOpenFile()) return;
    }
    OfficeFuzzReport(package, table);
    package.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OfficeFuzzSetupOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    OfficeFuzzPackage(bytes);
    officefuzzword::Run(bytes);
    officefuzzpptreport::Run(bytes);
    return 0;
}
