#pragma once

// The word-processor side of the office packages: the markers a template
// holds in its main document part (content controls tagged with report
// tags, group content controls repeated once per snapshot, and 3D viewer
// controls named with a tag), the document class that reads and fills them,
// and the package editor that reads the part, lets the document change it,
// writes it back and adds the media and relationships the change needs.
//
// A document is a short-lived object: one per package operation. The
// editor keeps nothing between operations but the open archive and its
// part names, so its operations may run in any order. A document batch is
// the exception: while one runs, the main document part is read once and
// kept, every operation edits the kept document, and it is written back
// when the batch ends or the package closes. A report fills one tag per
// operation, and a part rewritten per tag made a report of N snapshots cost
// N times the part, which grows with N.
//
// Sizes of pictures come from templates and from callers: a ratio or a
// product that no int holds keeps the frame's size (see
// KROpenXMLDocument::GetNewSizeFromAspectRatio).

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLArchive.h"
#include "impl/KROReportTags.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROTemplateArray.h"

#include <memory>

namespace qln {
namespace rep {
class Table;
} // namespace rep
} // namespace qln

// One marker of a document: a content control's tag, a 3D control's name,
// or "<group>" for a group content control.
class KRWordDocumentTag
{
public:
    KRWordDocumentTag() = default;
    KRWordDocumentTag(const KRString& sTag, int iSitIndex, const KRString& sParentTag, int iGroupIndex,
                      SitTypeTag eType, bool bIsGroup)
        : m_sTag(sTag), m_sParentTag(sParentTag), m_iGroupIndex(iGroupIndex), m_bIsGroup(bIsGroup), m_eType(eType),
          m_iSitIndex(iSitIndex)
    {
    }

    KRString m_sTag;
    // Tag of the group or control the entry was collected under; empty at
    // the top level.
    KRString m_sParentTag;
    // Number of the enclosing top-level group from 0; -1 outside one.
    int m_iGroupIndex = -1;
    bool m_bIsGroup = false;
    SitTypeTag m_eType = static_cast<SitTypeTag>(0);
    // The number after "SIT" (1 for the first snapshot); -1 without one.
    int m_iSitIndex = 0;
};

class KRWordDocumentTagArray : public KROArray<KRWordDocumentTag, const KRWordDocumentTag&>
{
public:
    // A top-level entry (no parent) with exactly this tag.
    bool Exists(const KRString& sTag) const;
    // Some entry begins with "SIT_" or "REF_SIT_".
    bool HasGenericTag() const;
    // Per entry with a digit: its first number truncated, minus one; in
    // order, duplicates kept.
    KRIntArray GetSitIndexes() const;
};

// The markers of a document by kind; every entry is in m_aAllTags as well.
class KRWordDocumentContent
{
public:
    // Appends the record to m_aAllTags and to the array of its kind (an
    // unhandled kind reaches only m_aAllTags and fails the assertion).
    void AddTag(SitTypeTag eType, const KRString& sTag, const KRString& sParentTag, int iGroupIndex, bool bIsGroup);
    // The array of the kind; null for an unhandled kind.
    const KRWordDocumentTagArray* GetTags(SitTypeTag eType) const;
    const KRWordDocumentTagArray* GetAllTags() const { return &m_aAllTags; }

    KRWordDocumentTagArray m_aPictureTags;
    KRWordDocumentTagArray m_aTextTags;
    KRWordDocumentTagArray m_aTitleTags;
    KRWordDocumentTagArray m_aKRFxTags;
    KRWordDocumentTagArray m_aTableTags;
    KRWordDocumentTagArray m_aChartTags;
    KRWordDocumentTagArray m_aUnknownTags;
    KRWordDocumentTagArray m_aMacroTags;
    KRWordDocumentTagArray m_aAllTags;

private:
    KRWordDocumentTagArray* ArrayOfKind(SitTypeTag eType);
};

// The main document part (word/document.xml) in memory.
class KROpenXMLWordDocument : public KROpenXMLDocument
{
public:
    KROpenXMLWordDocument();
    ~KROpenXMLWordDocument() override;

    // Reading the markers (KROOpenXMLWordDocument.cpp).
    KRString GetSdtName(const KRXmlElement* pSdt) const;
    void GetDocumentContent(KRWordDocumentContent& content);
    void GetElementSdtContent(KRXmlElement* pSdt, const KRString& sParentTag, int iGroupIndex,
                              KRWordDocumentContent& content);
    void GetElementControlsContent(KRXmlElement* pElement, const KRString& sParentTag, int iGroupIndex,
                                   KRWordDocumentContent& content);
    // A table in the control (group search) or around it.
    bool HasTable(KRXmlElement* pSdt);
    bool IsInSdtGroup(KRXmlElement* pElement);

    // Filling content controls and 3D controls (KROOpenXMLWordEditing.cpp).
    void RemovePlaceHolder(KRXmlElement* pSdtPr);
    bool EditTextElement(KRXmlElement* pSdt, const KRFormattedTextArray& runs);
    bool EditTextElement(KRXmlElement* pSdt, const KRString& sText);
    bool SetTitle(const KRString& sTag, const KRString& sTitle);
    bool SetText(const KRString& sTag, const KRFormattedTextArray& runs);
    [[nodiscard]] bool SetImage(const KRString& sTag, int iWidth, int iHeight, const KRString& sHyperlink);
    [[nodiscard]] bool SetAllMacros(const KRStringArray& asTags, const KRFormattedTextArrayPtrArray& aValues);
    bool SetImageInKRFx(const KRString& sControlName, const KRString& sPictureTag, int iWidth, int iHeight,
                        const KRString& sHyperlink);
    [[nodiscard]] bool SetKRFX(const KRString& sControlName, KRString& sOldId, KRString& sNewId,
                               KRString& sImageId);
    float GetRatio(SitTypeTag eType, const KRString& sTag, int iOccurrence);

    // Repeats every group the tag selects (every group for an empty tag)
    // once per index, from the last group to the first, and removes it; a
    // group holding a chart outside its controls stays as it is.
    void ExpandGroups(const KRIntArray& aiIndexes, const KRString& sTag);
    // Group renumbering for snapshot index i (tags get i + 1).
    KRXmlElement* UpdateGroupedElement(KRXmlElement* pCopy, KRXmlElement* pAnchor, int iIndex);
    void UpdateSdtsInGroup(KRXmlElement* pElement, int iIndex);
    void UpdateKRFxsInGroup(KRXmlElement* pElement, int iIndex);
    void UpdateMacrosInGroup(KRXmlElement* pElement, int iIndex);
    // UpdateGroupedElement on a copy of the group, made with one copy of
    // the group's content: the last element inserted.
    KRXmlElement* InsertGroupCopy(KRXmlElement* pGroup, KRXmlElement* pAnchor, int iIndex);

    // Tables (the table setters' source): fills the table of every control
    // tagged so; always true.
    bool SetTable(const KRString& sTag, const qln::rep::Table& table);
    // The same for a document written right after (with the list, see
    // KROpenXMLTables): the body rows of each table that nothing else
    // filled can reach are printed into the list.
    void FillTables(const KRString& sTag, const qln::rep::Table& table, KRXmlPrintedChildrenList* pPrinted);

    // Charts (KROOpenXMLChartPlacement.cpp).
    bool GetChartRelationIds(const KRString& sTag, KRStringArray& asIds);

    // The body of the part; null when the root is no w:document or has no
    // w:body.
    KRXmlElement* Body();
    // The content controls of the body (group search) tagged so, with a
    // w:sdtPr, in document order.
    void FindTaggedSdts(const KRString& sTag, KROArray<KRXmlElement*, KRXmlElement*>& aFound);

private:
    // Adds the control's entry (the group entry for a group); true for a
    // control that is no group.
    bool AddSdtEntry(KRXmlElement* pSdt, const KRString& sParentTag, int iGroupIndex,
                     KRWordDocumentContent& content);
};

// The word-processor package editor.
class KROpenXMLWordArchive : public KROpenXMLArchive
{
public:
    KROpenXMLWordArchive();
    // Closes the package, writing a batch's document first.
    ~KROpenXMLWordArchive() override;

    // Opening a closed package drops a batch's kept document (Close wrote
    // it): the batch goes on, reading the part anew.
    [[nodiscard]] bool Open(const KRString& sFilename, XBZipAccessMode eMode) override;
    [[nodiscard]] bool Open(XBZipMemFile* pMemFile, XBZipAccessMode eMode) override;
    // Writes a batch's changed document into the package, then closes it.
    bool Close() override;
    // The operations until EndDocumentBatch share one read of the main
    // document part.
    void BeginDocumentBatch();
    // Writes the kept document when an operation changed it and ends the
    // batch; false when that write failed.
    [[nodiscard]] bool EndDocumentBatch();

    void GetDocumentContent(KRWordDocumentContent& content);
    float GetRatio(SitTypeTag eType, const KRString& sTag, int iOccurrence);
    [[nodiscard]] bool SetTitle(const KRString& sTag, const KRString& sTitle);
    [[nodiscard]] bool SetText(const KRString& sTag, const KRFormattedTextArray& runs);
    [[nodiscard]] bool SetAllMacros(const KRStringArray& asTags, const KRFormattedTextArrayPtrArray& aValues);
    [[nodiscard]] bool SetImage(const KRString& sTag, const KRString& sImagePath, int iWidth, int iHeight,
                                bool bInKRFx, const KRString& sPictureTag, const KRString& sHyperlink);
    [[nodiscard]] bool SetKRFX(const KRString& sControlName, const KRString& sKrfxPath,
                               const KRString& sPreviewPath);
    [[nodiscard]] bool ExpandGroup(const KRIntArray& aiIndexes, const KRString& sTag);
    // Tables (the table setters' source).
    [[nodiscard]] bool SetTable(const KRString& sTag, const qln::rep::Table& table);

    // Charts (KROOpenXMLChartPlacement.cpp).
    [[nodiscard]] bool SetChart(const KRString& sTag, KRChartData data);
    [[nodiscard]] bool SyncCharts();
    // Drops the main document's relationships to obsolete chart parts, then
    // deletes every obsolete entry.
    [[nodiscard]] virtual bool DeleteObsoleteFiles();

    const KRString& GetDocumentXmlPath() const { return m_sDocumentXmlPath; }

protected:
    // The document an operation reads and edits: in a batch the kept one
    // (read on first use), else local, read from the part. Null when the
    // package is closed or the part cannot be read.
    KROpenXMLWordDocument* EditDocument(KROpenXMLWordDocument& local);
    // Stores what an operation changed: in a batch the kept document is
    // only marked changed, else the document is written to the part.
    [[nodiscard]] bool WriteDocument(const KROpenXMLWordDocument& doc);
    // The part itself read into doc, for an operation that may fail after
    // changing it: a batch's changes are written first and its kept
    // document is read again afterwards. False when closed, unreadable or
    // the batch's write failed.
    [[nodiscard]] bool ReadDocumentPart(KROpenXMLWordDocument& doc);
    // Removes every relationship of the id in the main relationships part
    // but the last.
    [[nodiscard]] bool KeepLastRelationOfId(const KRString& sId);

    KRString m_sDocumentXmlPath;

private:
    // Writes the kept document when it changed.
    bool FlushDocumentBatch();
    void DropBatchDocument();

    bool m_bDocumentBatch = false;
    std::unique_ptr<KROpenXMLWordDocument> m_pBatchDocument;
    bool m_bBatchDocumentChanged = false;
};
