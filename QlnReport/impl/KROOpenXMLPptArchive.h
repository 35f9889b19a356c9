#pragma once

// The presentation side of the office packages: the slide content list (the
// tags of each tagged slide, by kind and repository), the slide document
// (an XML slide part with its tag readers, element searches and the text
// setter of a shape) and the presentation package editor.
//
// Tags are read as the presentation readers split names: the head before
// the first "_" and the tail after the last one (KRReportTag). A slide's
// snapshot numbers follow the first-number rule.

#include "impl/KROOpenXMLArchive.h"
#include "impl/KROReportTags.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROTemplateArrayEx.h"

class KRFormattedTextArray;
class KROpenXMLPresentation;

class KRSlideContent
{
public:
    KRSlideContent();
    KRSlideContent(const KRSlideContent& other);
    KRSlideContent& operator=(const KRSlideContent& other) = default;
    ~KRSlideContent();

    void SetSlideFilename(const KRString& s) { m_sSlideFilename = s; }
    void SetSlideRelId(const KRString& s) { m_sSlideRelId = s; }
    void SetSlideRelsPath(const KRString& s) { m_sSlideRelsPath = s; }
    KRString GetSlideFilename() const { return m_sSlideFilename; }
    KRString GetSlideRelId() const { return m_sSlideRelId; }
    KRString GetSlideRelsPath() const { return m_sSlideRelsPath; }

#define KR_SLIDE_CONTENT_LIST(Name, Member)                  \
    void Set##Name(const KRStringArray& as) { Member = as; } \
    KRStringArray* Get##Name() { return &Member; }           \
    const KRStringArray* Get##Name() const { return &Member; }
    KR_SLIDE_CONTENT_LIST(TitleTags, m_aTitleTags)
    KR_SLIDE_CONTENT_LIST(PictureTags, m_aPictureTags)
    KR_SLIDE_CONTENT_LIST(KRFxTags, m_aKRFxTags)
    KR_SLIDE_CONTENT_LIST(TextTags, m_aTextTags)
    KR_SLIDE_CONTENT_LIST(MacroTags, m_aMacroTags)
    KR_SLIDE_CONTENT_LIST(TableTags, m_aTableTags)
    KR_SLIDE_CONTENT_LIST(ChartTags, m_aChartTags)
    KR_SLIDE_CONTENT_LIST(TitleRefTags, m_aTitleRefTags)
    KR_SLIDE_CONTENT_LIST(PictureRefTags, m_aPictureRefTags)
    KR_SLIDE_CONTENT_LIST(KRFxRefTags, m_aKRFxRefTags)
    KR_SLIDE_CONTENT_LIST(TextRefTags, m_aTextRefTags)
    KR_SLIDE_CONTENT_LIST(MacroRefTags, m_aMacroRefTags)
    KR_SLIDE_CONTENT_LIST(TableRefTags, m_aTableRefTags)
    KR_SLIDE_CONTENT_LIST(ChartRefTags, m_aChartRefTags)
    KR_SLIDE_CONTENT_LIST(UnknownTags, m_aUnknownTags)
#undef KR_SLIDE_CONTENT_LIST

    // A copy of the list of the kind; empty for a kind without a list.
    KRStringArray GetSitTags(SitTypeTag eKind) const;
    // The plain, respectively reference, title, text, picture, KRFx, field,
    // table and chart tags in this order.
    KRStringArray GetSitTags() const;
    KRStringArray GetRefTags() const;
    // Whether the plain (false) or reference (true) tags hold a generic one.
    bool IsGeneric(bool bReference) const;
    // The sorted distinct snapshot indexes the tags of the kind name.
    bool GetStaticSituationIndexes(SitTypeTag eKind, KRIntArray& aiIndexes) const;
    bool ContainsStaticTags() const;
    // Whether the tags of the kind are partly numbered and partly not.
    bool HasMixedKRFxTags(SitTypeTag eKind) const;
    bool HasMixedKRFxTags() const;
    bool HasGenericTextualTags() const;

private:
    // The list of the kind, or null (-1 included).
    const KRStringArray* ListOfKind(SitTypeTag eKind) const;

    KRString m_sSlideFilename;
    KRString m_sSlideRelId;
    KRString m_sSlideRelsPath;
    KRStringArray m_aTitleTags;
    KRStringArray m_aPictureTags;
    KRStringArray m_aKRFxTags;
    KRStringArray m_aTextTags;
    KRStringArray m_aMacroTags;
    KRStringArray m_aTableTags;
    KRStringArray m_aChartTags;
    KRStringArray m_aTitleRefTags;
    KRStringArray m_aPictureRefTags;
    KRStringArray m_aKRFxRefTags;
    KRStringArray m_aTextRefTags;
    KRStringArray m_aMacroRefTags;
    KRStringArray m_aTableRefTags;
    KRStringArray m_aChartRefTags;
    KRStringArray m_aUnknownTags;
};

// Slide contents lent by a list that owns them.
class KRSlideContentRefArray : public KROArray<KRSlideContent*, KRSlideContent*>
{
};

// Owns its slide contents.
class KRSlideContentPtrArray
    : public KRAEX<KRSlideContent*, KRANRC<KRSlideContent*>, KRADP*, KRANP<KRSlideContent*, KRADP*>>
{
public:
    KRSlideContentPtrArray();
    ~KRSlideContentPtrArray() override;

    // The first slide holding the name among its title, picture, KRFx,
    // text and chart tags (plain or reference) or unknown names.
    KRSlideContent* GetSlideByTag(const KRString& sTag) const;
    KRSlideContent* GetSlideByName(const KRString& sFileName) const;
    // The lists of the kind of every slide, in order (-1: unknown names);
    // answers their number.
    int GetTags(SitTypeTag eKind, KRStringArray& asTags) const;
    // New list (the caller's) of the slides holding static tags; the slides
    // stay owned by this list.
    KRSlideContentRefArray* GetStaticSlides() const;
    // 1-based positions of the slides with mixed KRFx tags.
    KRIntArray HasMixedKRFxTags() const;
};

class KROpenXMLSlideDocument : public KROpenXMLDocument
{
public:
    KROpenXMLSlideDocument(bool bDeclaration, KROpenXMLPresentation* pPresentation);
    ~KROpenXMLSlideDocument() override;

    // Reads every tag of the loaded slide into the content (whose file name
    // is set); false only for a null content.
    bool GetSlideTags(KRSlideContent* pContent);
    // The readers: tags, reference tags, names that are no tag (appended).
    bool GetTextTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    bool GetTitleTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    bool GetMacroTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    bool GetPictureTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    bool GetTableTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    bool GetChartTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown);
    // Read from the package by the presentation; false without one.
    bool GetKRFXTags(const KRString& sSlideFile, KRStringArray* pTags, KRStringArray* pRefTags,
                     KRStringArray* pUnknown);
    // Every element of the name below the root, in document order.
    static void FindAllElements(KRXmlElement* pRoot, const KRString& sName,
                                KROArray<KRXmlElement*, KRXmlElement*>* pList);
    // The p:control of the 3D viewer control whose fallback picture has
    // exactly this name; null when none.
    KRXmlElement* GetKRFxElementByName(const KRString& sName);
    // Replaces the paragraphs of the text body with the runs.
    bool EditTextElement(KRXmlElement* pTextBody, const KRFormattedTextArray& runs);

private:
    // The shape tree, or null when the root is no slide.
    KRXmlElement* ShapeTree();

    KROpenXMLPresentation* m_pPresentation;
};

// The presentation package editor. Here: its fields and the KRFx tag reader
// of a slide; slide listing, duplication and removal build on them.
class KROpenXMLPresentation : public KROpenXMLArchive
{
public:
    KROpenXMLPresentation();
    ~KROpenXMLPresentation() override;

    KRSlideContentPtrArray* GetSlideContentArray() { return m_pSlideContentArray; }
    // The KRFx tags of the 3D viewer controls of a slide part; true with
    // empty lists when the part cannot be read.
    bool GetKRFxTagsFromSlide(const KRString& sSlideFile, KRStringArray* pTags, KRStringArray* pRefTags,
                              KRStringArray* pUnknown);
    // Fills the chart of every graphic frame of the slide named by the tag,
    // renamed to the new tag when that is not blank (KROOpenXMLChartPlacement.cpp).
    [[nodiscard]] bool SetChart(const KRString& sTag, const KRChartData& data, const KRString& sNewTag,
                                const KRString& sSlideName);

protected:
    KRString m_sSlidesFolder;
    KRString m_sPresentationXmlPath;
    KRStringArray m_aNewSlides;
    int m_iMaxSlideId = 255;
    KRSlideContentPtrArray* m_pSlideContentArray;
    int m_iNextPictureId = 10042;
};
