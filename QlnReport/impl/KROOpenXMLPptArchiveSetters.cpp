// Texts and pictures of the tagged shapes of a slide. Each setter reads the
// slide, walks the direct children of its shape tree of the kind it fills,
// changes every shape that carries the tag and writes the slide back once.
//
// A picture's relationship id is made from its tag, so setting one tag
// again would give a second relationship of the same id; the relationship
// of that id is replaced instead, which keeps the package valid and lets a
// picture be set more than once. A frame is fitted to the picture's aspect
// ratio only when the new size is a positive int: a picture of no width or
// height, or a ratio that would overflow, keeps the frame's size.

#include "impl/KROOpenXMLPptArchive.h"

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLArchive_p.h"

#include <cstdio>

namespace {

// The shape tree of the read slide; null when the root is no slide.
KRXmlElement* SetterShapeTree(KRXmlDocument& slide)
{
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    return pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
}

// A float made the int it holds when it is a positive int.
bool SetterPositiveInt(float fValue, int& iValue)
{
    if (!(fValue >= 1.0f && fValue < 2147483648.0f)) return false;
    iValue = static_cast<int>(fValue);
    return true;
}

} // namespace

namespace oxml {

void FitFrameToImage(int& cx, int& cy, int iWidth, int iHeight)
{
    if (iWidth <= 0 || iHeight <= 0) return;
    const float rx = static_cast<float>(cx) / static_cast<float>(iWidth);
    const float ry = static_cast<float>(cy) / static_cast<float>(iHeight);
    int iFitted = 0;
    if (rx > ry)
    {
        if (SetterPositiveInt(static_cast<float>(iWidth) * ry, iFitted)) cx = iFitted;
    }
    else if (SetterPositiveInt(static_cast<float>(iHeight) * rx, iFitted))
    {
        cy = iFitted;
    }
}

} // namespace oxml

bool KROpenXMLPresentation::SetText(const KRString& sTag, const KRFormattedTextArray& runs, const KRString& sNewTag,
                                    const KRString& sSlideFile)
{
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    KRXmlElement* pTree = SetterShapeTree(slide);
    if (!pTree) return false;
    for (KRXmlElement* pShape = oxml::FirstChild(pTree, L"p:sp"); pShape;
         pShape = pShape->GetNextSiblingElement(KRString(L"p:sp")))
    {
        KRXmlElement* pProps = pShape->GetFirstChildFromPath(KRString(L"p:nvSpPr/p:cNvPr"));
        if (!pProps || oxml::Attribute(pProps, L"name").CompareNoCase(sTag) != 0) continue;
        KRXmlElement* pBody = oxml::FirstChild(pShape, L"p:txBody");
        if (!pBody || !slide.EditTextElement(pBody, runs)) return false;
        if (!sNewTag.IsEmpty()) pProps->AddAttributeString(KRString(L"name"), sNewTag);
    }
    return WriteXmlFile(sPath, slide, true);
}

bool KROpenXMLPresentation::SetText(const KRString& sTag, const KRString& sText, const KRString& sNewTag,
                                    const KRString& sSlideFile)
{
    KRFormattedTextArray runs;
    KRFormattedText run;
    run.m_sText = sText;
    runs.Add(run);
    return SetText(sTag, runs, sNewTag, sSlideFile);
}

bool KROpenXMLPresentation::SetTextTag(const KRString& sTag, const KRString& sNewTag, const KRString& sSlideFile)
{
    if (sNewTag.IsEmpty()) return false;
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    KRXmlElement* pTree = SetterShapeTree(slide);
    if (!pTree) return false;
    for (KRXmlElement* pShape = oxml::FirstChild(pTree, L"p:sp"); pShape;
         pShape = pShape->GetNextSiblingElement(KRString(L"p:sp")))
    {
        KRXmlElement* pProps = pShape->GetFirstChildFromPath(KRString(L"p:nvSpPr/p:cNvPr"));
        if (!pProps || oxml::Attribute(pProps, L"name").CompareNoCase(sTag) != 0) continue;
        if (!oxml::FirstChild(pShape, L"p:txBody")) return false;
        pProps->AddAttributeString(KRString(L"name"), sNewTag);
    }
    return WriteXmlFile(sPath, slide, true);
}

bool KROpenXMLPresentation::SetImage(const KRString& sDescription, const KRString& sTag, const KRString& sImagePath,
                                     int iImageWidth, int iImageHeight, const KRString& sNewName,
                                     const KRString& sSlideFile, const KRString& sHyperlink)
{
    std::FILE* pFile = oxml::OpenSourceFile(sImagePath);
    if (!pFile) return false;
    std::fclose(pFile);
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    KRXmlElement* pTree = SetterShapeTree(slide);
    if (!pTree) return false;
    const KRString sRels = SlideRelsPath(pSlide->GetSlideFilename());
    const bool bLink = !sHyperlink.IsBlank();
    KRString sImageId;
    bool bFound = false;
    for (KRXmlElement* pPic = oxml::FirstChild(pTree, L"p:pic"); pPic;
         pPic = pPic->GetNextSiblingElement(KRString(L"p:pic")))
    {
        KRXmlElement* pProps = pPic->GetFirstChildFromPath(KRString(L"p:nvPicPr/p:cNvPr"));
        if (!pProps || oxml::Attribute(pProps, L"name") != sTag) continue;
        bFound = true;
        pProps->AddAttributeString(KRString(L"descr"), sDescription);
        if (!sNewName.IsEmpty()) pProps->AddAttributeString(KRString(L"name"), sNewName);
        if (KRXmlElement* pBlip = pPic->GetFirstChildFromPath(KRString(L"p:blipFill/a:blip")))
        {
            sImageId = sTag == L"SIT_PICTURE" ? KRString(L"rId") + sNewName + L"_GENERIC" : KRString(L"rId") + sTag;
            pBlip->AddAttributeString(KRString(L"r:embed"), sImageId);
        }
        if (bLink)
        {
            KRXmlElement* pClick = oxml::FirstChild(pProps, L"a:hlinkClick");
            if (!pClick) pClick = pProps->AddChildElement(KRString(L"a:hlinkClick"));
            pClick->AddAttributeString(KRString(L"r:id"), sImageId + L"_C");
        }
        if (KRXmlElement* pExt = pPic->GetFirstChildFromPath(KRString(L"p:spPr/a:xfrm/a:ext")))
        {
            int cx = pExt->GetAttributeInt(KRString(L"cx"), 0);
            int cy = pExt->GetAttributeInt(KRString(L"cy"), 0);
            oxml::FitFrameToImage(cx, cy, iImageWidth, iImageHeight);
            pExt->AddAttributeInt(KRString(L"cx"), cx);
            pExt->AddAttributeInt(KRString(L"cy"), cy);
        }
    }
    if (!bFound || !WriteXmlFile(sPath, slide, true)) return false;
    KRString sTarget;
    if (!AddMediaFileToArchive(sImagePath, sTarget)) return false;
    // A relationship of the id from an earlier setting of the tag is
    // replaced, never doubled.
    if (!sImageId.IsEmpty() && !GetTargetOfId(sRels, sImageId).IsEmpty() && !RemoveRelationFromRelsFile(sRels, sImageId))
        return false;
    if (AddTargetInRelsFile(sRels, KRString(sm_szRelationTypeImage), sTarget, KRString(), sImageId).IsEmpty())
        return false;
    if (!bLink) return true;
    const KRString sLinkId = sImageId + L"_C";
    if (!GetTargetOfId(sRels, sLinkId).IsEmpty() && !RemoveRelationFromRelsFile(sRels, sLinkId)) return false;
    return !AddTargetInRelsFile(sRels, KRString(sm_szRelationTypeHyperLink), sHyperlink, KRString(L"External"), sLinkId)
                .IsEmpty();
}

bool KROpenXMLPresentation::RenamePicture(const KRString& sTag, const KRString& sSlideFile, const KRString& sNewName)
{
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return false;
    const KRString sPath = m_sSlidesFolder + pSlide->GetSlideFilename();
    KROpenXMLSlideDocument slide(false, this);
    if (!ReadXmlFile(sPath, &slide)) return false;
    KRXmlElement* pTree = SetterShapeTree(slide);
    if (!pTree) return false;
    for (KRXmlElement* pPic = oxml::FirstChild(pTree, L"p:pic"); pPic;
         pPic = pPic->GetNextSiblingElement(KRString(L"p:pic")))
    {
        KRXmlElement* pProps = pPic->GetFirstChildFromPath(KRString(L"p:nvPicPr/p:cNvPr"));
        if (!pProps || oxml::Attribute(pProps, L"name") != sTag) continue;
        pProps->AddAttributeString(KRString(L"name"), sNewName);
        return WriteXmlFile(sPath, slide, true);
    }
    return false;
}
