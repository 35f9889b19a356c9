// Fuzz harness of the office package layer as a report meets a template:
// the input is opened as a presentation package in memory, for update, and
// walked as the report creators walk it: the tags of every slide part, the
// relationships of every relationship part by every kind, the KRFx files
// the 3D viewer controls refer to, the conversion of older controls, the
// position and size of every VML shape, and every chart part filled from a
// small table (which rewrites the chart and its embedded workbook).
//
// The same input is then edited as a word-processor package
// (OfficeTemplateFuzzWord.h).
//
// Assertions continue, as in a host that does not stop on them; with
// KRF_FUZZ_DEFAULT_ASSERT the process keeps its default action.

#include "KRFFuzzFiles.h"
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
    package.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OfficeFuzzSetupOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    OfficeFuzzPackage(bytes);
    officefuzzword::Run(bytes);
    return 0;
}
