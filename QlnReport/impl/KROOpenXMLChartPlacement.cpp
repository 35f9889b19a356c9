// Chart placement: the tag of a slide's graphic frame or of a document's
// content control leads to the chart part the chart writer fills; charts
// that repetition left pointing at one part get parts of their own; and
// the main document's relationships to chart parts marked obsolete go
// before those parts are deleted.
//
// Every chart copy and update closes and reopens the package, so what was
// written is stored before the next part is read. New relationship ids come
// from the base package, which never hands out one already in the part.

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROOpenXMLWordArchive.h"

#include "impl/KROOpenXMLArchive_p.h"


namespace {

using ChartPlaceList = KROArray<KRXmlElement*, KRXmlElement*>;

} // namespace

bool KROpenXMLPresentation::SetChart(const KRString& sTag, const KRChartData& data, const KRString& sNewTag,
                                     const KRString& sSlideName)
{
    if (data.RowCount() == 0 || data.ColumnCount() == 0) return false;
    const KRSlideContent* pSlide = m_pSlideContentArray ? m_pSlideContentArray->GetSlideByName(sSlideName) : nullptr;
    if (!pSlide) return true;
    const KRString sSlideFile = pSlide->GetSlideFilename();
    const KRString sSlidePath = m_sSlidesFolder + sSlideFile;
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sSlidePath, &slide)) return true;
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pTree = pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
    if (!pTree) return false;
    ChartPlaceList aFrames;
    KROpenXMLSlideDocument::FindAllElements(pTree, KRString(L"p:graphicFrame"), &aFrames);
    const KRString sRelsPath = m_sSlidesFolder + L"_rels" + sm_szPathSeparator + sSlideFile + L".rels";
    for (int i = 0; i < aFrames.GetSize(); ++i)
    {
        KRXmlElement* pFrame = aFrames.GetAt(i);
        KRXmlElement* pName = pFrame->GetFirstChildFromPath(KRString(L"p:nvGraphicFramePr/p:cNvPr"));
        if (!pName || oxml::Attribute(pName, L"name") != sTag) continue;
        if (!sNewTag.IsBlank()) pName->AddAttributeString(KRString(L"name"), sNewTag);
        KRXmlElement* pChartElt = pFrame->GetFirstChildFromPath(KRString(L"a:graphic/a:graphicData/c:chart"));
        // Nothing is written through a frame without a chart.
        if (!pChartElt) return oxml::Lacks(KRString(L"Chart frame '") + sTag + L"'", "a:graphic/a:graphicData/c:chart");
        const KRString sId = oxml::Attribute(pChartElt, L"r:id");
        if (sId.IsBlank()) return false;
        KRString sChartPart = GetTargetOfId(sRelsPath, sId);
        sChartPart.Replace(KRString(L".."), m_sAppFolder);
        if (!WriteXmlFile(sSlidePath, slide, true)) return false;
        (void)UpdateChart(sChartPart, data);
    }
    return true;
}

bool KROpenXMLWordDocument::GetChartRelationIds(const KRString& sTag, KRStringArray& asIds)
{
    asIds.Free();
    ChartPlaceList aFound;
    FindTaggedSdts(sTag, aFound);
    for (int i = 0; i < aFound.GetSize(); ++i)
    {
        const KRString sId = oxml::Attribute(FindFirstElement(aFound.GetAt(i), KRString(L"c:chart")), L"r:id");
        if (!sId.IsBlank()) asIds.AddGrow(sId);
    }
    return asIds.GetNumItems() > 0;
}

bool KROpenXMLWordArchive::SetChart(const KRString& sTag, KRChartData data)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    KRStringArray asIds;
    (void)pDoc->GetChartRelationIds(sTag, asIds);
    for (int i = 0; i < asIds.GetNumItems(); ++i)
    {
        const KRString sChartPart = m_sAppFolder + L"/" + GetTargetOfId(m_sMainRelsPath, asIds.Get(i));
        if (!UpdateChart(sChartPart, data)) continue;
        Close();
        if (!ReOpenFile()) return false;
    }
    return true;
}

bool KROpenXMLWordArchive::SyncCharts()
{
    // Charts are renamed one by one and a later one may fail: the edits are
    // made on the part itself, never on a batch's kept document.
    KROpenXMLWordDocument doc;
    if (!ReadDocumentPart(doc)) return true;
    ChartPlaceList aCharts;
    KROpenXMLDocument::FindAllElements(doc.Body(), KRString(L"c:chart"), &aCharts, true, true);
    KRStringArray asSeen;
    bool bChanged = false;
    for (int i = 0; i < aCharts.GetSize(); ++i)
    {
        KRXmlElement* pChart = aCharts.GetAt(i);
        const KRString sId = oxml::Attribute(pChart, L"r:id");
        if (asSeen.Find(sId, 0, true) < 0)
        {
            asSeen.AddGrow(sId);
            continue;
        }
        const KRString sOldPart = m_sAppFolder + L"/" + GetTargetOfId(m_sMainRelsPath, sId);
        const KRString sNewPart = GetNextFileName(sOldPart);
        if (sNewPart.IsEmpty()) return false;
        KRXmlDocument chart;
        if (!ReadXmlFile(sOldPart, &chart) || !WriteXmlFile(sNewPart, chart, false)) return false;
        KRString sOldTarget = sOldPart;
        sOldTarget.Replace(m_sAppFolder, KRString(L".."), 1);
        (void)DuplicateChartDocuments(sOldTarget, false);
        Close();
        if (!ReOpenFile()) return false;
        const KRString sNewTarget = sNewPart.Mid(m_sAppFolder.Length() + 1);
        const KRString sNewId =
            AddTargetInRelsFile(m_sMainRelsPath, KRString(sm_szRelationTypeChart), sNewTarget, KRString(), KRString());
        if (sNewId.IsEmpty()) return false;
        pChart->AddAttributeString(KRString(L"r:id"), sNewId);
        bChanged = true;
    }
    return bChanged ? WriteXmlFile(m_sDocumentXmlPath, doc, true) : true;
}

bool KROpenXMLWordArchive::DeleteObsoleteFiles()
{
    Close();
    if (!ReOpenFile()) return false;
    const KRStringArray asObsolete = m_aObsoleteFiles;
    for (int i = 0; i < asObsolete.GetNumItems(); ++i)
    {
        KRString sEntry = asObsolete.Get(i);
        sEntry.Replace(L'\\', L'/');
        if (!sEntry.Contains(KRString(L"charts/chart")) || FindFile(sEntry) < 0) continue;
        const KRString sTarget = sEntry.Mid(m_sAppFolder.Length() + 1);
        const KRString sId = GetIdOfTarget(m_sMainRelsPath, sTarget);
        if (!RemoveRelationFromRelsFile(m_sMainRelsPath, sId)) return false;
    }
    return KROpenXMLArchive::DeleteObsoleteFiles();
}
