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
#include <vector>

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

void FitFrameToRatio(int& cx, int& cy, float fAspectRatio)
{
    if (!(fAspectRatio > 0.0f) || cy == 0) return;
    const float r = static_cast<float>(cx) / static_cast<float>(cy);
    int iFitted = 0;
    if (r < fAspectRatio)
    {
        if (SetterPositiveInt(static_cast<float>(cx) / fAspectRatio, iFitted)) cy = iFitted;
    }
    else if (SetterPositiveInt(static_cast<float>(cy) * fAspectRatio, iFitted))
    {
        cx = iFitted;
    }
}

} // namespace oxml

namespace {

// A shape of the tree's direct children that carries the tag.
struct SetterShape
{
    KRXmlElement* pShape;
    KRXmlElement* pProps;
};

// The direct children of the kind (p:sp or p:pic) whose non-visual
// properties carry the tag: in any letter case for text shapes, exactly for
// pictures.
std::vector<SetterShape> SetterShapes(KRXmlElement* pTree, const wchar_t* pszKind, const KRString& sTag)
{
    const bool bText = KRString(pszKind) == L"p:sp";
    const KRString sProps(bText ? L"p:nvSpPr/p:cNvPr" : L"p:nvPicPr/p:cNvPr");
    std::vector<SetterShape> aShapes;
    for (KRXmlElement* pShape = oxml::FirstChild(pTree, pszKind); pShape;
         pShape = pShape->GetNextSiblingElement(KRString(pszKind)))
    {
        KRXmlElement* pProps = pShape->GetFirstChildFromPath(sProps);
        const KRString sName = oxml::Attribute(pProps, L"name");
        if (pProps && (bText ? sName.CompareNoCase(sTag) == 0 : sName == sTag)) aShapes.push_back({pShape, pProps});
    }
    return aShapes;
}

} // namespace

KRXmlElement* KROpenXMLPresentation::ReadSlideShapeTree(const KRString& sTag, const KRString& sSlideFile,
                                                        KRXmlDocument& slide, KRString& sSlide)
{
    const KRSlideContent* pSlide = FindSlide(sTag, sSlideFile);
    if (!pSlide) return nullptr;
    sSlide = pSlide->GetSlideFilename();
    if (!ReadXmlFile(m_sSlidesFolder + sSlide, &slide)) return nullptr;
    return SetterShapeTree(slide);
}

bool KROpenXMLPresentation::SetText(const KRString& sTag, const KRFormattedTextArray& runs, const KRString& sNewTag,
                                    const KRString& sSlideFile)
{
    KROpenXMLSlideDocument slide(false, this);
    KRString sSlide;
    KRXmlElement* pTree = ReadSlideShapeTree(sTag, sSlideFile, slide, sSlide);
    if (!pTree) return false;
    for (const SetterShape& shape : SetterShapes(pTree, L"p:sp", sTag))
    {
        KRXmlElement* pBody = oxml::FirstChild(shape.pShape, L"p:txBody");
        if (!pBody || !slide.EditTextElement(pBody, runs)) return false;
        if (!sNewTag.IsEmpty()) shape.pProps->AddAttributeString(KRString(L"name"), sNewTag);
    }
    return WriteXmlFile(m_sSlidesFolder + sSlide, slide, true);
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
    KRXmlDocument slide;
    KRString sSlide;
    KRXmlElement* pTree = ReadSlideShapeTree(sTag, sSlideFile, slide, sSlide);
    if (!pTree) return false;
    for (const SetterShape& shape : SetterShapes(pTree, L"p:sp", sTag))
    {
        if (!oxml::FirstChild(shape.pShape, L"p:txBody")) return false;
        shape.pProps->AddAttributeString(KRString(L"name"), sNewTag);
    }
    return WriteXmlFile(m_sSlidesFolder + sSlide, slide, true);
}

bool KROpenXMLPresentation::SetImage(const KRString& sDescription, const KRString& sTag, const KRString& sImagePath,
                                     int iImageWidth, int iImageHeight, const KRString& sNewName,
                                     const KRString& sSlideFile, const KRString& sHyperlink)
{
    std::FILE* pFile = oxml::OpenSourceFile(sImagePath);
    if (!pFile) return false;
    std::fclose(pFile);
    KRXmlDocument slide;
    KRString sSlide;
    KRXmlElement* pTree = ReadSlideShapeTree(sTag, sSlideFile, slide, sSlide);
    if (!pTree) return false;
    const KRString sRels = SlideRelsPath(sSlide);
    const bool bLink = !sHyperlink.IsBlank();
    KRString sImageId;
    const std::vector<SetterShape> aPictures = SetterShapes(pTree, L"p:pic", sTag);
    for (const SetterShape& picture : aPictures)
    {
        KRXmlElement* pProps = picture.pProps;
        pProps->AddAttributeString(KRString(L"descr"), sDescription);
        if (!sNewName.IsEmpty()) pProps->AddAttributeString(KRString(L"name"), sNewName);
        if (KRXmlElement* pBlip = picture.pShape->GetFirstChildFromPath(KRString(L"p:blipFill/a:blip")))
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
        if (KRXmlElement* pExt = picture.pShape->GetFirstChildFromPath(KRString(L"p:spPr/a:xfrm/a:ext")))
        {
            int cx = pExt->GetAttributeInt(KRString(L"cx"), 0);
            int cy = pExt->GetAttributeInt(KRString(L"cy"), 0);
            oxml::FitFrameToImage(cx, cy, iImageWidth, iImageHeight);
            pExt->AddAttributeInt(KRString(L"cx"), cx);
            pExt->AddAttributeInt(KRString(L"cy"), cy);
        }
    }
    if (aPictures.empty() || !WriteXmlFile(m_sSlidesFolder + sSlide, slide, true)) return false;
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
    KRXmlDocument slide;
    KRString sSlide;
    KRXmlElement* pTree = ReadSlideShapeTree(sTag, sSlideFile, slide, sSlide);
    if (!pTree) return false;
    const std::vector<SetterShape> aPictures = SetterShapes(pTree, L"p:pic", sTag);
    if (aPictures.empty()) return false;
    aPictures.front().pProps->AddAttributeString(KRString(L"name"), sNewName);
    return WriteXmlFile(m_sSlidesFolder + sSlide, slide, true);
}
