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

namespace oxml {
// A frame fitted inside its size to the picture's width-to-height ratio,
// respectively to an aspect ratio; the size stays when the picture has no
// area, the ratio is no positive number or the new size is no positive int.
void FitFrameToImage(int& cx, int& cy, int iImageWidth, int iImageHeight);
void FitFrameToRatio(int& cx, int& cy, float fAspectRatio);
} // namespace oxml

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

// The presentation package editor: its fields and the KRFx tag reader of a
// slide (here), the slide list, duplication, removal and clean-up
// (KROOpenXMLPptArchiveSlides.cpp), the text and picture setters
// (KROOpenXMLPptArchiveSetters.cpp), the 3D viewer controls of slides
// (KROOpenXMLPptArchiveControls.cpp) and the tables (KROOpenXMLTables.cpp).
//
// A slide is addressed by its file name (slide3.xml) or, when that is
// empty, by a tag it carries in the slide content list. Operations that
// duplicate or remove slides rebuild the slide content list, so entries
// taken from it are invalid afterwards.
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

    // Slides (KROOpenXMLPptArchiveSlides.cpp).
    // Rebuilds the list from the slide relationship parts in slide number
    // order; false when the presentation part (without which no reader opens
    // the package) or a slide cannot be read, or no slide holds a tag. The
    // part that could not be read goes to *psUnreadable when given (empty
    // when none).
    [[nodiscard]] bool CreateSlideContentList(KRString* psUnreadable = nullptr);
    // The r:id of every slide-list entry; true when there is one.
    [[nodiscard]] bool GetPresentationSlideIdList(KRStringArray* pIds);
    int SlideCount();
    // A slide-list entry for the slide part, before the entry of that
    // relationship id or at the end; its identifier is above every one
    // present (refused at the int limit).
    [[nodiscard]] bool AddSlideToPresentationXml(const KRString& sSlideFile, const KRString& sBeforeId);
    [[nodiscard]] bool RemoveSlideFromPresentationDoc(KRString& sId);
    // Copies the slide with its own tags parts, charts and notes slides
    // under the next free slide name, placed right before the source, and
    // rebuilds the slide content list. Without bRebuildList the list only
    // gains the copy's entry, at its end, and the other entries stay as they
    // were read: a caller that makes many copies and finds slides by their
    // file names reads each slide once instead of every slide per copy.
    [[nodiscard]] bool DuplicateSlide(const KRString& sSlideFile, KRString& sNewSlideFile, bool bRebuildList = true);
    [[nodiscard]] bool CopyAndUpdateOriginalDocuments(const KRString& sRelsPath);
    void UpdateSlideReferences(const KRString& sRelsPath, const KRString& sOldSlideFile,
                               const KRString& sNewSlideFile);
    // By the slide's relationship id in the presentation's relationships.
    [[nodiscard]] bool RemoveSlide(KRString& sId);
    bool IsControlInSlide(const KRString& sSlidePath, const KRString& sId);
    [[nodiscard]] bool RemoveUnreferredActiveX();
    // The last editing step before Close: unused drawings, control parts
    // and pictures, then every obsolete part.
    [[nodiscard]] bool RemoveUnusedFiles();
    bool GetWmfFilesUsedInVmlFiles(const KRStringArray& asDrawings, KRStringArray& asTargets);
    const KRStringArray& GetNewSlides() const { return m_aNewSlides; }

    // Texts and pictures (KROOpenXMLPptArchiveSetters.cpp). Tags of text
    // shapes match in any letter case, those of pictures exactly.
    [[nodiscard]] bool SetText(const KRString& sTag, const KRFormattedTextArray& runs, const KRString& sNewTag,
                               const KRString& sSlideFile);
    [[nodiscard]] bool SetText(const KRString& sTag, const KRString& sText, const KRString& sNewTag,
                               const KRString& sSlideFile);
    [[nodiscard]] bool SetTextTag(const KRString& sTag, const KRString& sNewTag, const KRString& sSlideFile);
    [[nodiscard]] bool SetImage(const KRString& sDescription, const KRString& sTag, const KRString& sImagePath,
                                int iImageWidth, int iImageHeight, const KRString& sNewName,
                                const KRString& sSlideFile, const KRString& sHyperlink);
    [[nodiscard]] bool RenamePicture(const KRString& sTag, const KRString& sSlideFile, const KRString& sNewName);

    // 3D viewer controls (KROOpenXMLPptArchiveControls.cpp).
    [[nodiscard]] bool SetKRFX(const KRString& sTag, const KRString& sKrfxPath, KRString sPicturePath,
                               const KRString& sNewName, const KRString& sSlideFile);
    [[nodiscard]] bool ConvertKrfxInSlide(const KRString& sTag, const KRString& sUnused, const KRString& sPicturePath,
                                          float fAspectRatio, const KRString& sNewName, const KRString& sSlideFile,
                                          const KRString& sHyperlink);
    // A copy of the picture element, given its name, a shape id above those
    // of the slide and the picture's relationship, becomes the slide's
    // topmost shape; the caller keeps the element.
    [[nodiscard]] bool InsertImage(const KRString& sPicturePath, const KRString& sName, const KRString& sSlideFile,
                                   KRXmlElement* pPicture, const KRString& sHyperlink);
    void RemovePluginWarningLinksFromSlide(const KRString& sSlideFile);

    // Tables (KROOpenXMLTables.cpp): fills every graphic frame named by the
    // tag on the slide, and names it anew when the new tag is not blank.
    [[nodiscard]] bool SetTable(const KRString& sTag, const qln::rep::Table& table, const KRString& sNewTag,
                                const KRString& sSlideFile);
    [[nodiscard]] bool SetGraphicFrameTag(const KRString& sTag, const KRString& sNewTag, const KRString& sSlideFile);

    // The plug-in warning text that RemovePluginWarningLinksFromSlide finds.
    static const wchar_t* const sm_szPluginWarning;

protected:
    // The slide of that file name, or the first carrying the tag when the
    // name is empty; null when none.
    KRSlideContent* FindSlide(const KRString& sTag, const KRString& sSlideFile) const;
    KRString SlideRelsPath(const KRString& sSlideFile) const;
    // The shape tree of the slide (found as FindSlide finds it) read into
    // the document, with the slide's file name; null when there is none.
    KRXmlElement* ReadSlideShapeTree(const KRString& sTag, const KRString& sSlideFile, KRXmlDocument& slide,
                                     KRString& sSlide);
    // The file names of the parts directly in the slides folder.
    KRStringArray SlideFiles();
    // The content of the slide part (file name, relationship id, relationship
    // part and tags); null when the part cannot be read.
    KRSlideContent* ReadSlideContent(const KRString& sSlideFile, const KRString& sRelId);

    KRString m_sSlidesFolder;
    KRString m_sPresentationXmlPath;
    KRStringArray m_aNewSlides;
    int m_iMaxSlideId = 255;
    KRSlideContentPtrArray* m_pSlideContentArray;
    int m_iNextPictureId = 10042;
};
