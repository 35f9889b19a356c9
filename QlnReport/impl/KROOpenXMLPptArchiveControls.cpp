// 3D viewer controls in slides. A control stands in the slide's controls
// list twice, as a VML control (mc:Choice, with a shape in a VML drawing)
// and as a fallback control carrying a picture (mc:Fallback). SetKRFX gives
// the controls of a tag their own ActiveX part showing a KRFx file;
// ConvertKrfxInSlide replaces a control by an ordinary picture when the
// report is made without the viewer.
//
// Ids: the relationship id of a control is drawn from the C library's
// generator, as the viewer's packages have always named them, and drawn
// again while the slide's relationship part holds it; the shape id of an
// inserted picture is above every shape id of the slide. A picture frame is
// fitted to an aspect ratio only when the new size is a positive int.

#include "impl/KROOpenXMLPptArchive.h"

#include "impl/KROOpenXMLArchive_p.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

// Edits the 3D viewer controls of a slide, keeping three things in step: the slide part, its
// relationship part and the VML drawing with the control's shape. SetKRFX gives matching controls
// a new relationship id and then adds the part behind it; ConvertKrfxInSlide cuts the control out
// and passes a copy of its picture to InsertImage. The helpers read the slide afresh from the
// archive, so a caller must write its own document before calling them and not use it afterwards.
// Both operations end on the package after a commit by Close and ReOpenFile.
const wchar_t* const KROpenXMLPresentation::sm_szPluginWarning =
    L"Tovrex Plugin not installed. Press here to install plugin";

namespace {

// Null when the slide has no p:controls, so a loop started from the result simply does not run.
KRXmlElement* ControlsFirstAlternate(KRXmlElement* pSlideRoot)
{
    KRXmlElement* pControls = oxml::FirstChild(oxml::FirstChild(pSlideRoot, L"p:cSld"), L"p:controls");
    return pControls ? pControls->GetSubChildElement(pControls, KRString(L"mc:AlternateContent")) : nullptr;
}

// The ids of the relationship part.
std::set<std::wstring> ControlsRelationIds(XBZipArchive& archive, const KRString& sRelsPath)
{
    std::set<std::wstring> ids;
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(archive, sRelsPath, doc);
    for (KRXmlElement* p = oxml::FirstChild(pRoot, L"Relationship"); p; p = p->GetNextSiblingElement())
        ids.emplace(~oxml::Attribute(p, L"Id"));
    return ids;
}

// The relationship part of a VML drawing part.
KRString ControlsDrawingRels(const KRString& sDrawing)
{
    // Separators are unified first because the replacement looks for a backslash after the folder
    // name. For example, ppt/drawings/vmlDrawing1.vml becomes
    // ppt\drawings\_rels\vmlDrawing1.vml.rels.
    KRString sRels = sDrawing;
    oxml::ToSeparator(sRels);
    sRels.Replace(KRString(L"drawings\\"), KRString(L"drawings\\_rels\\"));
    return sRels + L".rels";
}

} // namespace

// Finds the controls by the name of their fallback picture, gives both forms of each the same new
// id, detaches the drawing that holds the shape, commits, and only then adds the ActiveX part with
// the old and new ids.
bool KROpenXMLPresentation::SetKRFX(const KRString& sTag, const KRString& sKrfxPath, KRString sPicturePath,
                                    const KRString& sNewName, const KRString& sSlideFile)
{
    (void)sPicturePath;
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    const KRString sRels = SlideRelsPath(pSlide->GetSlideFilename());
    KRXmlDocument slide;
    if (!ReadXmlFile(sPath, &slide)) return false;
    const std::set<std::wstring> ids = ControlsRelationIds(*this, sRels);
    KRString sNewId;
    // The number is padded to at least four digits, not cut to four: 7 gives sRid0007 and 12345
    // gives sRid12345.
    do
        sNewId = KRString::MakeForm("sRid%04d", std::rand());
    while (ids.count(std::wstring(~sNewId)) > 0);

    // Both are filled inside the loop and needed after it; if several controls carry the tag, the
    // last one decides. An empty shape id leaves the drawings untouched.
    KRString sShapeId;
    KRString sOldId;
    for (KRXmlElement* p = ControlsFirstAlternate(slide.GetRootElement(KRString(L"p:sld"))); p;
         p = p->GetNextSiblingElement(KRString(L"mc:AlternateContent")))
    {
        // The tag is compared with the name of the picture inside the fallback, in exact letter
        // case, not with the name of the control itself.
        KRXmlElement* pName = p->GetFirstChildFromPath(KRString(L"mc:Fallback/p:control/p:pic/p:nvPicPr/p:cNvPr"));
        if (!pName || oxml::Attribute(pName, L"name") != sTag) continue;
        if (!sNewName.IsEmpty()) pName->AddAttributeString(KRString(L"name"), sNewName);
        if (KRXmlElement* pChoice = p->GetFirstChildFromPath(KRString(L"mc:Choice/p:control")))
        {
            pChoice->AddAttributeString(KRString(L"r:id"), sNewId);
            if (!sNewName.IsEmpty()) pChoice->AddAttributeString(KRString(L"name"), sNewName);
            sShapeId = oxml::Attribute(pChoice, L"spid");
        }
        if (KRXmlElement* pFallback = p->GetFirstChildFromPath(KRString(L"mc:Fallback/p:control")))
        {
            // The old id must be read before the next line overwrites it, since
            // AddActiveXPluginFile is given both.
            sOldId = oxml::Attribute(pFallback, L"r:id");
            pFallback->AddAttributeString(KRString(L"r:id"), sNewId);
            if (!sNewName.IsEmpty()) pFallback->AddAttributeString(KRString(L"name"), sNewName);
        }
    }
    if (!sShapeId.IsEmpty())
    {
        // The VML drawing that holds the control's shape no longer belongs
        // to this slide; the clean-up deletes it once no slide uses it.
        KRStringArray asDrawings;
        KRStringArray asDrawingIds;
        if (GetRelsRelationFiles(sRels, TARGET_VML_DRAWING, &asDrawings, &asDrawingIds))
            for (int i = 0; i < asDrawings.GetNumItems() && i < asDrawingIds.GetNumItems(); ++i)
            {
                KRString sDrawing = asDrawings.Get(i);
                // A target is written relative to the slide's folder; with the dots replaced by
                // the application folder it names the part in the archive.
                sDrawing.Replace(KRString(L".."), m_sAppFolder);
                KRXmlDocument drawing;
                KRXmlElement* pRoot = oxml::ReadPart(*this, sDrawing, drawing);
                for (KRXmlElement* p = oxml::FirstChild(pRoot, L"v:shape"); p; p = p->GetNextSiblingElement())
                {
                    const KRString sSpid = oxml::Attribute(p, L"o:spid");
                    // The VML shape id carries a prefix that the control's spid lacks: in
                    // _x0000_s1026 the mark is found at 6, and the text from 8 on is 1026. Without
                    // the mark just the first character is dropped.
                    const int iAt = sSpid.Find(KRString(L"_s"));
                    if ((iAt >= 0 ? sSpid.Mid(iAt + 2) : sSpid.Mid(1)) != sShapeId) continue;
                    (void)RemoveRelationFromRelsFile(sRels, asDrawingIds.Get(i));
                    break;
                }
            }
    }
    if (!WriteXmlFile(sPath, slide, true)) return false;
    if (!Close() || !ReOpenFile()) return false;
    KRString sReference = GetControlKrfxReference(sKrfxPath);
    sReference.Replace(L'/', L'\\');
    return AddActiveXPluginFile(sRels, sReference, sOldId, sNewId);
}

// The order matters: the picture is cloned before its control is removed, the slide is written
// before the warning and picture steps read it again, and the commit comes last.
bool KROpenXMLPresentation::ConvertKrfxInSlide(const KRString& sTag, const KRString& sUnused,
                                               const KRString& sPicturePath, float fAspectRatio,
                                               const KRString& sNewName, const KRString& sSlideFile,
                                               const KRString& sHyperlink)
{
    (void)sUnused;
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sSlide = pSlide->GetSlideFilename();
    const KRString sPath = m_sSlidesFolder + sSlide;
    const KRString sRels = SlideRelsPath(sSlide);
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    // The code below relies on getting the fallback control: it takes the p:pic from it and climbs
    // two parents to reach the mc:AlternateContent.
    KRXmlElement* pControl = slide.GetKRFxElementByName(sTag);
    if (!pControl) return false;
    (void)RemoveRelationFromRelsFile(sRels, oxml::Attribute(pControl, L"r:id"));
    const KRXmlElement* pPic = oxml::FirstChild(pControl, L"p:pic");
    // A deep copy owned here, because removing the control further down destroys the original
    // picture with it.
    std::unique_ptr<KRXmlElement> picture(pPic ? KRXmlElement::FromNode(pPic->Clone()) : nullptr);
    if (KRXmlElement* pExt = picture ? picture->GetFirstChildFromPath(KRString(L"p:spPr/a:xfrm/a:ext")) : nullptr)
    {
        int cx = pExt->GetAttributeInt(KRString(L"cx"), 3300000);
        int cy = pExt->GetAttributeInt(KRString(L"cy"), 1700000);
        // One side shrinks and neither grows. From 3300000 by 1700000, a ratio of 1.5 gives a
        // width of 2550000, while a ratio of 2 gives a height of 1650000. A ratio of zero or less
        // changes nothing.
        oxml::FitFrameToRatio(cx, cy, fAspectRatio);
        pExt->AddAttributeInt(KRString(L"cx"), cx);
        pExt->AddAttributeInt(KRString(L"cy"), cy);
    }
    // The whole control goes: its relationship was removed above, and a VML
    // control left behind would name a relationship the slide lacks.
    TiXmlNode* pFallback = pControl->Parent();
    TiXmlNode* pAlternate = pFallback ? pFallback->Parent() : nullptr;
    if (!pAlternate || !pAlternate->Parent()) return false;
    // RemoveChild deletes the node and all below it, so pControl, pPic and pFallback must not be
    // used from here on.
    pAlternate->Parent()->RemoveChild(pAlternate);
    if (!WriteXmlFile(sPath, slide, true)) return false;

    KRStringArray asDrawings;
    if (GetRelsRelationFiles(sRels, TARGET_VML_DRAWING, &asDrawings, nullptr))
    {
        KRString sDrawing = asDrawings.Get(0);
        // The id is looked up by the target as the relationship part spells it, so this must come
        // before the dots are replaced.
        const KRString sDrawingId = GetIdOfTarget(sRels, sDrawing);
        sDrawing.Replace(KRString(L".."), m_sAppFolder);
        KRXmlDocument drawing;
        if (KRXmlElement* pRoot = oxml::ReadPart(*this, sDrawing, drawing))
        {
            // Counts what stays from the first v:shape on, siblings of other kinds included.
            // Elements ahead of it, such as a shape type, do not count, so a drawing whose single
            // shape is removed ends at 0.
            int iLeft = 0;
            for (KRXmlElement* p = oxml::FirstChild(pRoot, L"v:shape"); p;)
            {
                // Taken before the removal, which deletes p.
                KRXmlElement* pNext = p->GetNextSiblingElement();
                if (oxml::Attribute(p, L"id") == sTag)
                    pRoot->RemoveChild(p);
                else
                    ++iLeft;
                p = pNext;
            }
            if (iLeft == 0)
            {
                // The parts are only queued here; DeleteObsoleteFiles removes them later. The
                // relationship goes at once.
                m_aObsoleteFiles.AddGrow(sDrawing);
                m_aObsoleteFiles.AddGrow(ControlsDrawingRels(sDrawing));
                if (!RemoveRelationFromRelsFile(sRels, sDrawingId)) return false;
            }
            if (!WriteXmlFile(sDrawing, drawing, true)) return false;
        }
    }
    RemovePluginWarningLinksFromSlide(sSlide);
    KRString sName = sNewName.IsBlank() ? sTag : sNewName;
    // Applies to a given new name as well as to the tag: VIEW_KRFX1 becomes VIEW_PICTURE1.
    sName.Replace(KRString(L"KRFX"), KRString(L"PICTURE"));
    if (!picture || !InsertImage(sPicturePath, sName, sSlide, picture.get(), sHyperlink)) return false;
    return Close() && ReOpenFile();
}

// Stores the image file, adds its relationship, fills in the caller's p:pic with the new ids and
// name, and appends a copy of it to the shape tree. The caller keeps ownership of pPicture, which
// is changed in place.
bool KROpenXMLPresentation::InsertImage(const KRString& sPicturePath, const KRString& sName,
                                        const KRString& sSlideFile, KRXmlElement* pPicture,
                                        const KRString& sHyperlink)
{
    if (sSlideFile.IsEmpty() || !pPicture) return false;
    // Opened only to learn whether it can be read, before anything in the package is changed.
    std::FILE* pFile = oxml::OpenSourceFile(sPicturePath);
    if (!pFile) return false;
    std::fclose(pFile);
    const KRString sPath = m_sSlidesFolder + sSlideFile;
    const KRString sRels = SlideRelsPath(sSlideFile);
    KRXmlDocument slide;
    if (!ReadXmlFile(sPath, &slide)) return false;
    KRString sTarget;
    if (!AddMediaFileToArchive(sPicturePath, sTarget)) return false;
    const KRString sImageId =
        AddTargetInRelsFile(sRels, KRString(sm_szRelationTypeImage), sTarget, KRString(), KRString());
    if (sImageId.IsEmpty()) return false;
    const bool bLink = !sHyperlink.IsBlank();
    // Derived from the image id, so rId7 has its link under rId7_C; SetImage uses the same suffix.
    const KRString sLinkId = sImageId + L"_C";
    if (bLink)
    {
        // An equal image answers the id it already had: its link is replaced.
        if (!GetTargetOfId(sRels, sLinkId).IsEmpty() && !RemoveRelationFromRelsFile(sRels, sLinkId)) return false;
        if (AddTargetInRelsFile(sRels, KRString(sm_szRelationTypeHyperLink), sHyperlink, KRString(L"External"),
                                sLinkId)
                .IsEmpty())
            return false;
    }

    KRXmlElement* pProps = pPicture->GetFirstChildFromPath(KRString(L"p:nvPicPr/p:cNvPr"));
    KRXmlElement* pBlip = pPicture->GetFirstChildFromPath(KRString(L"p:blipFill/a:blip"));
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pTree = pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
    if (!pProps || !pBlip || !pTree) return false;
    // Above every shape id of the slide, so that no two shapes share one.
    KROArray<KRXmlElement*, KRXmlElement*> aNamed;
    KROpenXMLDocument::FindAllElements(pRoot, KRString(L"p:cNvPr"), &aNamed, true, true);
    // Starting one below the counter keeps the new id from falling under it. With a counter of
    // 100, a slide whose largest id is 57 gets 100, and one whose largest is 140 gets 141 and
    // moves the counter to 142.
    int iLargest = m_iNextPictureId - 1;
    for (int i = 0; i < aNamed.GetSize(); ++i)
    {
        const int iId = aNamed.GetAt(i)->GetAttributeInt(KRString(L"id"), 0);
        if (iId > iLargest) iLargest = iId;
    }
    int iShapeId = 0;
    if (!oxml::NextNumber(iLargest, iShapeId)) return false;
    // The counter stays at INT_MAX instead of overflowing.
    m_iNextPictureId = iShapeId < INT_MAX ? iShapeId + 1 : iShapeId;
    pProps->AddAttributeInt(KRString(L"id"), iShapeId);
    pProps->AddAttributeString(KRString(L"name"), sName);
    pBlip->AddAttributeString(KRString(L"r:embed"), sImageId);
    if (bLink)
    {
        // The cloned picture may already have a click link; it is reused so that the element is
        // not doubled.
        KRXmlElement* pClick = oxml::FirstChild(pProps, L"a:hlinkClick");
        if (!pClick) pClick = pProps->AddChildElement(KRString(L"a:hlinkClick"));
        pClick->AddAttributeString(KRString(L"r:id"), sLinkId);
    }
    // InsertEndChild stores a copy, so every change to pPicture has to be made before this line.
    // The last place in the tree draws the picture above the other shapes.
    if (!pTree->InsertEndChild(*pPicture)) return false;
    return WriteXmlFile(sPath, slide, true);
}

// Removes the text shapes whose first run is exactly the warning text. A slide that cannot be
// read, or has no shape tree, is left as it is.
void KROpenXMLPresentation::RemovePluginWarningLinksFromSlide(const KRString& sSlideFile)
{
    const KRString sPath = m_sSlidesFolder + sSlideFile;
    KRXmlDocument slide;
    if (!ReadXmlFile(sPath, &slide)) return;
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pTree = pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
    if (!pTree) return;
    const KRString sWarning(sm_szPluginWarning);
    // The walk begins at the first p:sp but passes over siblings of every kind; those without a
    // text body on this path stay.
    for (KRXmlElement* p = oxml::FirstChild(pTree, L"p:sp"); p;)
    {
        KRXmlElement* pNext = p->GetNextSiblingElement();
        const KRXmlElement* pText = p->GetFirstChildFromPath(KRString(L"p:txBody/a:p/a:r/a:t"));
        if (pText && pText->GetValue() == sWarning) pTree->RemoveChild(p);
        p = pNext;
    }
    (void)WriteXmlFile(sPath, slide, true);
}
