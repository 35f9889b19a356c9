// The structure of a presentation package: the slide list of the
// presentation part, slide duplication with the parts a copy must own
// (tags, charts with their workbooks, notes slides), slide removal, and the
// clean-up passes that drop drawings, control parts and pictures no slide
// uses any more.
//
// Every step reads the part it needs into a fresh document and writes it
// back at once. Duplication commits nothing: the zip kit serves the parts
// written since opening when they are read back, and a commit rewrites the
// whole package, which would make a report of many copies as slow as many
// copies of the template. Numbers read from the
// template (slide identifiers, relationship numbers) are held against the
// int range before one is added, and a copy takes the next slide name that
// no part bears, so duplicating never replaces a slide.
//
// The clean-up reads each slide once and answers its questions from sorted
// lists, so its cost grows with the package, not with slides times
// controls.

#include "impl/KROOpenXMLPptArchive.h"

#include "impl/KROOpenXMLArchive_p.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t* const s_szSlidesSlideList = L"p:sldIdLst";

// The relationship-target form of a part path (ppt\media\x.wmf gives
// ../media/x.wmf).
KRString SlidesTargetForm(const KRString& sPath)
{
    KRString sTarget = sPath;
    sTarget.Replace(KRString(L"ppt"), KRString(L".."), 1);
    sTarget.Replace(L'\\', L'/');
    return sTarget;
}

// A relationship target inside the application folder made a part path.
KRString SlidesPartOfTarget(const KRString& sTarget)
{
    KRString sPart = sTarget;
    sPart.Replace(KRString(L".."), KRString(L"ppt"));
    return sPart;
}

// The first number of the text cut to an int; false without a number or
// when it does not fit.
bool SlidesFirstInt(const KRString& sText, int& iNumber)
{
    float fNumber = 0.0f;
    if (!KRReportTag::FirstNumber(sText, &fNumber)) return false;
    if (!(fNumber > -2147483648.0f && fNumber < 2147483648.0f)) return false;
    iNumber = static_cast<int>(fNumber);
    return true;
}

void SlidesSortUnique(std::vector<std::wstring>& aList)
{
    std::sort(aList.begin(), aList.end());
    aList.erase(std::unique(aList.begin(), aList.end()), aList.end());
}

bool SlidesHas(const std::vector<std::wstring>& aSorted, const KRString& s)
{
    return std::binary_search(aSorted.begin(), aSorted.end(), std::wstring(~s));
}

KRXmlElement* SlidesFirstEntry(KRXmlElement* pList)
{
    return pList ? pList->GetFirstChildElement() : nullptr;
}

void SlidesAppend(std::vector<std::wstring>& aList, const KRStringArray& as)
{
    for (int i = 0; i < as.GetNumItems(); ++i) aList.emplace_back(~as.Get(i));
}

} // namespace

// --- the slide list ------------------------------------------------------------

bool KROpenXMLPresentation::GetPresentationSlideIdList(KRStringArray* pIds)
{
    if (!pIds) return false;
    pIds->Free();
    KRXmlDocument doc;
    KRXmlElement* pList = oxml::FirstChild(oxml::ReadPart(*this, m_sPresentationXmlPath, doc), s_szSlidesSlideList);
    for (KRXmlElement* p = SlidesFirstEntry(pList); p; p = p->GetNextSiblingElement())
        pIds->AddGrow(oxml::Attribute(p, L"r:id"));
    return pIds->GetNumItems() > 0;
}

int KROpenXMLPresentation::SlideCount()
{
    KRXmlDocument doc;
    KRXmlElement* pList = oxml::FirstChild(oxml::ReadPart(*this, m_sPresentationXmlPath, doc), s_szSlidesSlideList);
    int iCount = 0;
    for (KRXmlElement* p = SlidesFirstEntry(pList); p; p = p->GetNextSiblingElement()) ++iCount;
    return iCount;
}

bool KROpenXMLPresentation::AddSlideToPresentationXml(const KRString& sSlideFile, const KRString& sBeforeId)
{
    const KRString sRelId = AddFileToPresentationRels(sSlideFile);
    if (sRelId.IsEmpty()) return false;
    KRXmlDocument doc;
    KRXmlElement* pList = oxml::FirstChild(oxml::ReadPart(*this, m_sPresentationXmlPath, doc), s_szSlidesSlideList);
    if (!pList) return false;
    KRXmlElement* pBefore = nullptr;
    for (KRXmlElement* p = SlidesFirstEntry(pList); p; p = p->GetNextSiblingElement())
    {
        if (!sBeforeId.IsEmpty() && oxml::Attribute(p, L"r:id") == sBeforeId) pBefore = p;
        const int iId = p->GetAttributeInt(KRString(L"id"), 0);
        if (iId > m_iMaxSlideId) m_iMaxSlideId = iId;
    }
    int iNewId = 0;
    if (!oxml::NextNumber(m_iMaxSlideId, iNewId)) return false;
    m_iMaxSlideId = iNewId;
    KRXmlElement* pEntry = pBefore ? pList->AddChildElementBefore(pBefore, KRString(L"p:sldId"))
                                   : pList->AddChildElement(KRString(L"p:sldId"));
    if (!pEntry) return false;
    pEntry->AddAttributeInt(KRString(L"id"), iNewId);
    pEntry->AddAttributeString(KRString(L"r:id"), sRelId);
    return WriteXmlFile(m_sPresentationXmlPath, doc, true);
}

bool KROpenXMLPresentation::RemoveSlideFromPresentationDoc(KRString& sId)
{
    if (sId.IsEmpty()) return false;
    KRXmlDocument doc;
    KRXmlElement* pList = oxml::FirstChild(oxml::ReadPart(*this, m_sPresentationXmlPath, doc), s_szSlidesSlideList);
    if (!pList) return false;
    for (KRXmlElement* p = SlidesFirstEntry(pList); p;)
    {
        KRXmlElement* pNext = p->GetNextSiblingElement();
        if (oxml::Attribute(p, L"r:id") == sId)
        {
            m_iMaxSlideId = p->GetAttributeInt(KRString(L"id"), 255);
            pList->RemoveChild(p);
        }
        p = pNext;
    }
    return WriteXmlFile(m_sPresentationXmlPath, doc, true);
}

// --- duplication ---------------------------------------------------------------

bool KROpenXMLPresentation::DuplicateSlide(const KRString& sSlideFile, KRString& sNewSlideFile, bool bRebuildList)
{
    if (sSlideFile.IsEmpty()) return false;
    m_aNewSlides.Free();
    KRXmlDocument slide;
    KRXmlDocument rels;
    if (!ReadXmlFile(m_sSlidesFolder + sSlideFile, &slide) || !ReadXmlFile(SlideRelsPath(sSlideFile), &rels))
        return false;

    // One above the largest slide relationship number, then on to the first
    // number that no slide part or slide relationship part bears.
    int n = 1;
    KRStringArray asIds;
    if (GetPresentationSlideIdList(&asIds))
    {
        int iLargest = 1;
        for (int i = 0; i < asIds.GetNumItems(); ++i)
        {
            float fNumber = 0.0f;
            if (!KRReportTag::FirstNumber(asIds.Get(i), &fNumber)) continue;
            // A number at the int limit has no successor.
            if (!(fNumber < 2147483648.0f)) return false;
            const int iNumber = static_cast<int>(fNumber);
            if (iNumber > iLargest) iLargest = iNumber;
        }
        if (!oxml::NextNumber(iLargest, n)) return false;
    }
    KRString sNew;
    for (;;)
    {
        sNew = KRString(L"slide") + KRString::Make(n) + L".xml";
        if (FindFile(m_sSlidesFolder + sNew) < 0 && FindFile(SlideRelsPath(sNew)) < 0) break;
        if (!oxml::NextNumber(n, n)) return false;
    }
    sNewSlideFile = sNew;
    m_aNewSlides.AddGrow(sNew);

    const KRString sNewRels = SlideRelsPath(sNew);
    // The results of the copying steps do not decide: a copy that lacks
    // some part is still a slide, and the rebuild below reports what holds.
    if (WriteXmlFile(sNewRels, rels, true))
    {
        (void)CopyAndUpdateOriginalDocuments(sNewRels);
        UpdateSlideReferences(sNewRels, sSlideFile, sNew);
    }
    (void)AddContentToContentTypesXml(KRString(sm_szPathSeparator) + m_sSlidesFolder + sNew, OXML_CONTENT_SLIDE);
    (void)WriteXmlFile(m_sSlidesFolder + sNew, slide, true);
    const KRString sSourceId = GetIdOfTarget(m_sMainRelsPath, KRString(L"slides/") + sSlideFile);
    for (int i = 0; i < m_aNewSlides.GetNumItems(); ++i)
        (void)AddSlideToPresentationXml(m_aNewSlides.Get(i), sSourceId);
    if (bRebuildList) return CreateSlideContentList();
    std::unique_ptr<KRSlideContent> pCopy(ReadSlideContent(sNew, GetIdOfTarget(m_sMainRelsPath, KRString(L"slides/") + sNew)));
    if (!pCopy) return false;
    m_pSlideContentArray->Add(pCopy.release());
    return true;
}

bool KROpenXMLPresentation::CopyAndUpdateOriginalDocuments(const KRString& sRelsPath)
{
    KRStringArray asTargets;
    for (TargetType eKind : {TARGET_TAGS, TARGET_CHART, TARGET_NOTES_SLIDE})
    {
        KRStringArray asOfKind;
        if (GetRelsRelationFiles(sRelsPath, eKind, &asOfKind, nullptr)) asTargets.AddGrow(asOfKind);
    }
    for (int i = 0; i < asTargets.GetNumItems(); ++i)
    {
        const KRString sTarget = asTargets.Get(i);
        TargetType eKind;
        if (sTarget.Contains(KRString(L"../tags/")))
            eKind = TARGET_TAGS;
        else if (sTarget.Contains(KRString(L"../charts/")))
            eKind = TARGET_CHART;
        else if (sTarget.Contains(KRString(L"../notesSlides/")))
            eKind = TARGET_NOTES_SLIDE;
        else
            return false;
        KRXmlDocument part;
        if (!ReadXmlFile(SlidesPartOfTarget(sTarget), &part)) return false;
        TargetType eSaved = eKind;
        const KRString sNewTarget = RenameAndSaveDocument(part, eSaved, true);
        if (sNewTarget.IsEmpty() || !ReplaceTargetInRelsFile(sRelsPath, sTarget, sNewTarget)) return false;
        const KRString sNewPart = SlidesPartOfTarget(sNewTarget);
        if (eKind == TARGET_TAGS)
        {
            if (!AddContentToContentTypesXml(KRString(L"/") + sNewPart, OXML_CONTENT_TAGS)) return false;
        }
        else if (eKind == TARGET_NOTES_SLIDE)
        {
            // The copy's relationship part is named after the copy itself,
            // whatever numbers the relationship folder holds.
            KRString sNotesRels = sTarget;
            sNotesRels.Replace(KRString(L"../notesSlides/"), KRString(L"../notesSlides/_rels/"));
            sNotesRels.Replace(KRString(L".xml"), KRString(L".xml.rels"));
            KRString sNewNotesRels = sNewTarget;
            sNewNotesRels.Replace(KRString(L"../notesSlides/"), KRString(L"../notesSlides/_rels/"));
            sNewNotesRels += L".rels";
            KRXmlDocument notesRels;
            if (ReadXmlFile(SlidesPartOfTarget(sNotesRels), &notesRels))
                (void)WriteXmlFile(SlidesPartOfTarget(sNewNotesRels), notesRels, true);
            if (!AddContentToContentTypesXml(KRString(L"/") + sNewPart, OXML_CONTENT_NOTES_SLIDE)) return false;
        }
        else
        {
            (void)DuplicateChartDocuments(sTarget, true);
        }
    }
    return true;
}

void KROpenXMLPresentation::UpdateSlideReferences(const KRString& sRelsPath, const KRString& sOldSlideFile,
                                                  const KRString& sNewSlideFile)
{
    KRStringArray asNotes;
    if (!GetRelsRelationFiles(sRelsPath, TARGET_NOTES_SLIDE, &asNotes, nullptr)) return;
    for (int i = 0; i < asNotes.GetNumItems(); ++i)
    {
        KRString sNotesRels = asNotes.Get(i);
        sNotesRels.Replace(KRString(L"../notesSlides/"), KRString(L"ppt/notesSlides/_rels/"));
        sNotesRels += L".rels";
        (void)ReplaceTargetInRelsFile(sNotesRels, KRString(L"../slides/") + sOldSlideFile,
                                      KRString(L"../slides/") + sNewSlideFile);
    }
}

// --- removal -------------------------------------------------------------------

bool KROpenXMLPresentation::RemoveSlide(KRString& sId)
{
    if (!Close() || !ReOpenFile()) return false;
    const KRString sTarget = GetTargetOfId(m_sMainRelsPath, sId);
    // An unknown id names no slide: nothing is removed.
    if (sTarget.IsEmpty()) return false;
    const KRString sPart = KRString(L"ppt/") + sTarget;
    const int iSlash = sPart.Find(L'/', -1, false);
    const KRString sRelsPart = sPart.Left(iSlash) + L"/_rels/" + sPart.Mid(iSlash + 1) + L".rels";
    if (!RemoveRelationFromRelsFile(m_sMainRelsPath, sId)) return false;
    if (!RemoveSlideFromPresentationDoc(sId)) return false;
    // A notes slide belongs to its slide: left behind, it would name a
    // missing part. It goes with the obsolete parts.
    KRStringArray asNotes;
    if (GetRelsRelationFiles(sRelsPart, TARGET_NOTES_SLIDE, &asNotes, nullptr))
        for (int i = 0; i < asNotes.GetNumItems(); ++i)
        {
            KRString sNotesRels = asNotes.Get(i);
            sNotesRels.Replace(KRString(L"../notesSlides/"), KRString(L"ppt/notesSlides/_rels/"));
            sNotesRels += L".rels";
            if (GetIdOfTarget(sNotesRels, KRString(L"../slides/") + sPart.Mid(iSlash + 1)).IsEmpty()) continue;
            m_aObsoleteFiles.AddGrow(SlidesPartOfTarget(asNotes.Get(i)));
            m_aObsoleteFiles.AddGrow(sNotesRels);
        }
    if (!Delete(sPart) || !Delete(sRelsPart)) return false;
    (void)CreateSlideContentList();
    return true;
}

bool KROpenXMLPresentation::IsControlInSlide(const KRString& sSlidePath, const KRString& sId)
{
    KRXmlDocument doc;
    if (!ReadXmlFile(sSlidePath, &doc)) return false;
    KRXmlElement* pRoot = doc.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pControls = oxml::FirstChild(oxml::FirstChild(pRoot, L"p:cSld"), L"p:controls");
    if (!pControls) return false;
    for (KRXmlElement* p = pControls->GetSubChildElement(pControls, KRString(L"mc:AlternateContent")); p;
         p = p->GetNextSiblingElement(KRString(L"mc:AlternateContent")))
        if (oxml::Attribute(p->GetFirstChildFromPath(KRString(L"mc:Fallback/p:control")), L"r:id") == sId)
            return true;
    return false;
}

namespace {

// The r:id of every fallback control of the slide part; false when the part
// cannot be read.
bool SlidesControlIds(XBZipArchive& archive, const KRString& sSlidePath, std::vector<std::wstring>& aIds)
{
    KRXmlDocument doc;
    if (!archive.ReadXmlFile(sSlidePath, &doc)) return false;
    KRXmlElement* pRoot = doc.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pControls = oxml::FirstChild(oxml::FirstChild(pRoot, L"p:cSld"), L"p:controls");
    if (!pControls) return true;
    for (KRXmlElement* p = pControls->GetSubChildElement(pControls, KRString(L"mc:AlternateContent")); p;
         p = p->GetNextSiblingElement(KRString(L"mc:AlternateContent")))
    {
        const KRXmlElement* pControl = p->GetFirstChildFromPath(KRString(L"mc:Fallback/p:control"));
        if (pControl) aIds.emplace_back(~oxml::Attribute(pControl, L"r:id"));
    }
    return true;
}

} // namespace

bool KROpenXMLPresentation::RemoveUnreferredActiveX()
{
    // The list is rebuilt for the callers; its answer does not decide, so a
    // package whose slides hold no tag any more (a report whose generic
    // slides got no copy) is cleaned up too, and its content types lose the
    // removed slides.
    (void)CreateSlideContentList();
    // Every slide part counts, tagged or not: the control ids some slide
    // uses, read once per slide. A slide that cannot be read stops the
    // clean-up, since the controls it uses are not known.
    const KRStringArray asSlides = SlideFiles();
    std::vector<std::wstring> aUsedIds;
    for (int i = 0; i < asSlides.GetNumItems(); ++i)
        if (!SlidesControlIds(*this, m_sSlidesFolder + asSlides.Get(i), aUsedIds)) return false;
    SlidesSortUnique(aUsedIds);
    // A part stays while a used relationship of any slide names it, so that
    // a part shared by two slides is not lost with the unused one.
    std::vector<std::wstring> aKept;
    std::vector<KRStringArray> aTargets(static_cast<size_t>(asSlides.GetNumItems()));
    std::vector<KRStringArray> aIds(aTargets.size());
    for (int i = 0; i < asSlides.GetNumItems(); ++i)
    {
        const size_t u = static_cast<size_t>(i);
        if (!GetRelsRelationFiles(SlideRelsPath(asSlides.Get(i)), TARGET_ACTIVEX, &aTargets[u], &aIds[u])) continue;
        for (int k = 0; k < aIds[u].GetNumItems() && k < aTargets[u].GetNumItems(); ++k)
            if (SlidesHas(aUsedIds, aIds[u].Get(k))) aKept.emplace_back(~aTargets[u].Get(k));
    }
    SlidesSortUnique(aKept);
    for (int i = 0; i < asSlides.GetNumItems(); ++i)
    {
        const size_t u = static_cast<size_t>(i);
        for (int k = 0; k < aIds[u].GetNumItems() && k < aTargets[u].GetNumItems(); ++k)
        {
            if (SlidesHas(aUsedIds, aIds[u].Get(k))) continue;
            const KRString sPart = SlidesPartOfTarget(aTargets[u].Get(k));
            if (!SlidesHas(aKept, aTargets[u].Get(k)) && FindFile(sPart) >= 0 && !Delete(sPart)) return false;
            // The unused relationship goes too, so that no relationship of
            // the package names a missing part.
            (void)RemoveRelationFromRelsFile(SlideRelsPath(asSlides.Get(i)), aIds[u].Get(k));
        }
    }
    return true;
}

bool KROpenXMLPresentation::GetWmfFilesUsedInVmlFiles(const KRStringArray& asDrawings, KRStringArray& asTargets)
{
    for (int i = 0; i < asDrawings.GetNumItems(); ++i)
    {
        KRString sDrawing = asDrawings.Get(i);
        oxml::ToSeparator(sDrawing);
        KRXmlDocument doc;
        KRXmlElement* pRoot = oxml::ReadPart(*this, sDrawing, doc);
        if (!pRoot) continue;
        KRString sRels = sDrawing;
        sRels.Replace(KRString(L"drawings\\"), KRString(L"drawings\\_rels\\"));
        sRels += L".rels";
        for (KRXmlElement* p = oxml::FirstChild(pRoot, L"v:shape"); p; p = p->GetNextSiblingElement(KRString(L"v:shape")))
        {
            if (!oxml::Attribute(p, L"id").Contains(KRString(L"_KRFX"))) continue;
            const KRXmlElement* pImage = oxml::FirstChild(p, L"v:imagedata");
            if (pImage) asTargets.AddGrow(GetTargetOfId(sRels, oxml::Attribute(pImage, L"o:relid")));
        }
    }
    return true;
}

bool KROpenXMLPresentation::RemoveUnusedFiles()
{
    const KRString sSep(sm_szPathSeparator);
    std::vector<std::wstring> aImages;
    std::vector<std::wstring> aControls;
    std::vector<std::wstring> aDrawingsUsed;
    const KRStringArray asSlides = SlideFiles();
    for (int i = 0; i < asSlides.GetNumItems(); ++i)
    {
        const KRString sRels = SlideRelsPath(asSlides.Get(i));
        KRStringArray asTargets;
        if (GetRelsRelationFiles(sRels, TARGET_IMAGE, &asTargets, nullptr)) SlidesAppend(aImages, asTargets);
        if (GetRelsRelationFiles(sRels, TARGET_ACTIVEX, &asTargets, nullptr)) SlidesAppend(aControls, asTargets);
        if (GetRelsRelationFiles(sRels, TARGET_VML_DRAWING, &asTargets, nullptr))
            SlidesAppend(aDrawingsUsed, asTargets);
    }
    SlidesSortUnique(aDrawingsUsed);

    KRStringArray asDrawings;
    if (!FindFiles(KRString(L"ppt") + sSep + L"drawings", false, &asDrawings)) asDrawings.Free();
    for (int i = asDrawings.GetNumItems() - 1; i >= 0; --i)
    {
        KRString sDrawing = asDrawings.Get(i);
        if (SlidesHas(aDrawingsUsed, SlidesTargetForm(sDrawing))) continue;
        oxml::ToSeparator(sDrawing);
        const KRString sName = sDrawing.Mid(sDrawing.Find(L'\\', -1, false) + 1);
        m_aObsoleteFiles.AddGrow(sDrawing);
        m_aObsoleteFiles.AddGrow(KRString(L"ppt") + sSep + L"drawings" + sSep + L"_rels" + sSep + sName + L".rels");
        asDrawings.Delete(i, 1);
    }
    KRStringArray asDrawingPictures;
    (void)GetWmfFilesUsedInVmlFiles(asDrawings, asDrawingPictures);

    std::vector<std::wstring> aUsed = aControls;
    aUsed.insert(aUsed.end(), aImages.begin(), aImages.end());
    SlidesAppend(aUsed, asDrawingPictures);
    // Every picture a kept drawing names stays too: deleting it would leave
    // the drawing's relationship without its part.
    for (int i = 0; i < asDrawings.GetNumItems(); ++i)
    {
        KRString sRels = asDrawings.Get(i);
        oxml::ToSeparator(sRels);
        sRels.Replace(KRString(L"drawings\\"), KRString(L"drawings\\_rels\\"));
        KRXmlDocument doc;
        KRXmlElement* pRoot = oxml::ReadPart(*this, sRels + L".rels", doc);
        for (KRXmlElement* p = oxml::FirstChild(pRoot, L"Relationship"); p; p = p->GetNextSiblingElement())
            aUsed.emplace_back(~oxml::Attribute(p, L"Target"));
    }
    SlidesSortUnique(aUsed);

    KRStringArray asCandidates;
    KRStringArray asFolder;
    if (FindFiles(KRString(L"ppt") + sSep + L"activeX", false, &asFolder)) asCandidates.AddGrow(asFolder);
    if (FindFiles(KRString(L"ppt") + sSep + L"media", false, &asFolder)) asCandidates.AddGrow(asFolder);
    for (int i = 0; i < asCandidates.GetNumItems(); ++i)
    {
        const KRString& sCandidate = asCandidates.Get(i);
        if (SlidesHas(aUsed, SlidesTargetForm(sCandidate))) continue;
        if (sCandidate.Contains(KRString(L".wmf")) || sCandidate.Contains(KRString(L".vml")) ||
            sCandidate.Contains(KRString(L".xml")))
            m_aObsoleteFiles.AddGrow(sCandidate);
    }
    if (!RemoveUnreferredActiveX()) return false;
    (void)DeleteObsoleteFiles();
    return true;
}

// --- the slide content list ----------------------------------------------------

bool KROpenXMLPresentation::CreateSlideContentList(KRString* psUnreadable)
{
    if (psUnreadable) *psUnreadable = KRString();
    if (!m_pSlideContentArray) return false;
    m_pSlideContentArray->SetSize(0);
    // The slides are found through their own relationship parts, but a
    // package whose presentation part cannot be read is none: no reader
    // opens what a report made of it would be.
    {
        KRXmlDocument presentation;
        if (!oxml::ReadPart(*this, m_sPresentationXmlPath, presentation))
        {
            if (psUnreadable) *psUnreadable = m_sPresentationXmlPath;
            return false;
        }
    }
    const KRString sRelsFolder = m_sSlidesFolder + L"_rels";
    KRStringArray asEntries;
    if (!FindFiles(sRelsFolder, false, &asEntries)) asEntries.Free();

    // Slide order: for k = 1 .. n the first entry numbered k moves to place
    // k - 1 (the numbers are read once).
    const int iCount = asEntries.GetNumItems();
    std::vector<KRString> aPaths(static_cast<size_t>(iCount));
    std::vector<int> aiNumbers(static_cast<size_t>(iCount), INT_MIN);
    for (int i = 0; i < iCount; ++i)
    {
        aPaths[static_cast<size_t>(i)] = asEntries.Get(i);
        (void)SlidesFirstInt(aPaths[static_cast<size_t>(i)], aiNumbers[static_cast<size_t>(i)]);
    }
    for (int k = 1; k <= iCount; ++k)
    {
        const auto it = std::find(aiNumbers.begin(), aiNumbers.end(), k);
        if (it == aiNumbers.end()) continue;
        const size_t uFrom = static_cast<size_t>(it - aiNumbers.begin());
        const size_t uTo = static_cast<size_t>(k - 1);
        const KRString sPath = aPaths[uFrom];
        aPaths.erase(aPaths.begin() + static_cast<std::ptrdiff_t>(uFrom));
        aiNumbers.erase(it);
        aPaths.insert(aPaths.begin() + static_cast<std::ptrdiff_t>(uTo), sPath);
        aiNumbers.insert(aiNumbers.begin() + static_cast<std::ptrdiff_t>(uTo), k);
    }

    // The presentation's relationships, read once: target to first id.
    std::map<std::wstring, KRString> slideIds;
    {
        KRXmlDocument rels;
        KRXmlElement* pRoot = oxml::ReadPart(*this, m_sMainRelsPath, rels);
        for (KRXmlElement* p = oxml::FirstChild(pRoot, L"Relationship"); p; p = p->GetNextSiblingElement())
            slideIds.emplace(~oxml::Attribute(p, L"Target"), oxml::Attribute(p, L"Id"));
    }
    for (KRString sPath : aPaths)
    {
        oxml::ToSeparator(sPath);
        const int iSep = sPath.Find(L'\\', -1, false);
        const int iDot = sPath.Find(L'.', -1, false);
        const KRString sFile = iDot > iSep ? sPath.Mid(iSep + 1, iDot - iSep - 1) : sPath.Mid(iSep + 1);
        const auto itId = slideIds.find(std::wstring(~(KRString(L"slides/") + sFile)));
        std::unique_ptr<KRSlideContent> pContent(ReadSlideContent(sFile, itId != slideIds.end() ? itId->second : KRString()));
        if (!pContent)
        {
            if (psUnreadable) *psUnreadable = m_sSlidesFolder + sFile;
            return false;
        }
        if (pContent->GetRefTags().GetNumItems() > 0 || pContent->GetSitTags().GetNumItems() > 0)
            m_pSlideContentArray->Add(pContent.release());
    }
    return m_pSlideContentArray->GetSize() > 0;
}

KRSlideContent* KROpenXMLPresentation::ReadSlideContent(const KRString& sSlideFile, const KRString& sRelId)
{
    auto pContent = std::make_unique<KRSlideContent>();
    pContent->SetSlideFilename(sSlideFile);
    pContent->SetSlideRelId(sRelId);
    pContent->SetSlideRelsPath(m_sSlidesFolder + L"_rels" + sm_szPathSeparator + sSlideFile + L".rels");
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(m_sSlidesFolder + sSlideFile, &slide)) return nullptr;
    (void)slide.GetSlideTags(pContent.get());
    return pContent.release();
}

// --- slide addressing ----------------------------------------------------------

KRSlideContent* KROpenXMLPresentation::FindSlide(const KRString& sTag, const KRString& sSlideFile) const
{
    return sSlideFile.IsEmpty() ? m_pSlideContentArray->GetSlideByTag(sTag)
                                : m_pSlideContentArray->GetSlideByName(sSlideFile);
}

KRStringArray KROpenXMLPresentation::SlideFiles()
{
    KRStringArray asEntries;
    KRStringArray asFiles;
    if (!FindFiles(m_sSlidesFolder.Left(m_sSlidesFolder.Length() - 1), false, &asEntries)) return asFiles;
    for (int i = 0; i < asEntries.GetNumItems(); ++i)
    {
        KRString sEntry = asEntries.Get(i);
        oxml::ToSeparator(sEntry);
        asFiles.AddGrow(sEntry.Mid(sEntry.Find(L'\\', -1, false) + 1));
    }
    return asFiles;
}

KRString KROpenXMLPresentation::SlideRelsPath(const KRString& sSlideFile) const
{
    return m_sSlidesFolder + L"_rels" + sm_szPathSeparator + sSlideFile + L".rels";
}
