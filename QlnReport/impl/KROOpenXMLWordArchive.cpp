// The word-processor package editor: each operation reads the main
// document part into a fresh document, lets the document change it, writes
// it back, and then adds the media files and relationships the change
// needs (the part is written first, so a failure there leaves the filled
// part in the package). In a document batch the part is read once and the
// kept document stands for it until the batch ends or the package closes;
// the document's setters change nothing when they fail, and the two
// operations that may fail after changing it (a 3D control's file, chart
// copies) write the batch's document first and work on the part itself.
//
// Relationship ids of pictures are formed from their tag ("rId" + tag), so
// filling one tag twice finds the relationship already there and adds
// neither the file nor a second relationship of that id.
//
// A 3D control is pointed at its KRFx file by the file name alone when the
// file lies in the package's own folder (the report and its models move
// together), else by the full path.
//
// Expanding groups visits the content controls from the last to the first,
// so a later group is expanded before an earlier one and a nested group
// before the group around it; each copy goes in after the previous one in
// one pass over the copies.

#include "impl/KROOpenXMLWordArchive.h"

#include "impl/KROOpenXMLArchive_p.h"


namespace {

using WordArchiveList = KROArray<KRXmlElement*, KRXmlElement*>;

// Whether the group is one the tag selects.
bool WordArchiveSelects(KROpenXMLWordDocument& doc, KRXmlElement* pGroup, const KRString& sTag)
{
    if (sTag.IsEmpty()) return true;
    KRXmlElement* pCopy = KRXmlElement::FromNode(pGroup->Clone());
    if (!pCopy) return false;
    bool bSelected = false;
    WordArchiveList aSdts;
    KROpenXMLDocument::FindAllElements(pCopy, KRString(L"w:sdt"), &aSdts, true, false);
    bool bTagFound = false;
    for (int i = 0; i < aSdts.GetSize() && !bTagFound; ++i)
    {
        KRXmlElement* pSdt = aSdts.GetAt(i);
        if (doc.GetSdtName(pSdt) != sTag) continue;
        bTagFound = true;
        if (sTag == L"SIT_CHART" || sTag == L"SIT_TABLE")
            bSelected = KROpenXMLDocument::IsStdAroundContent(pSdt, sTag);
        else
            bSelected = true;
    }
    if (!bSelected)
    {
        WordArchiveList aControls;
        KROpenXMLDocument::FindAllElements(pCopy, KRString(L"w:control"), &aControls, true, false);
        for (int i = 0; i < aControls.GetSize() && !bSelected; ++i)
            bSelected = oxml::Attribute(aControls.GetAt(i), L"w:name") == sTag;
    }
    delete pCopy;
    return bSelected;
}

} // namespace

KROpenXMLWordArchive::KROpenXMLWordArchive()
{
    const KRString sSep(sm_szPathSeparator);
    m_sDocumentXmlPath = KRString(L"word") + sSep + L"document.xml";
    m_sMainRelsPath = KRString(L"word") + sSep + L"_rels" + sSep + L"document.xml.rels";
    m_sKrfxFolder = KRString(L"word") + sSep + L"krfxFiles" + sSep;
    m_sAppFolder = sm_szWord;
    m_sMediaFolder = KRString(L"word") + sSep + L"media" + sSep;
}

KROpenXMLWordArchive::~KROpenXMLWordArchive()
{
    Close();
}

void KROpenXMLWordArchive::DropBatchDocument()
{
    // An open package keeps its batch's document: opening it again fails.
    if (!IsClosed()) return;
    m_pBatchDocument.reset();
    m_bBatchDocumentChanged = false;
}

bool KROpenXMLWordArchive::Open(const KRString& sFilename, XBZipAccessMode eMode)
{
    DropBatchDocument();
    return KROpenXMLArchive::Open(sFilename, eMode);
}

bool KROpenXMLWordArchive::Open(XBZipMemFile* pMemFile, XBZipAccessMode eMode)
{
    DropBatchDocument();
    return KROpenXMLArchive::Open(pMemFile, eMode);
}

bool KROpenXMLWordArchive::Close()
{
    // The batch goes on when the package is opened again (ReOpenFile too),
    // reading the part anew.
    const bool bWritten = FlushDocumentBatch();
    return KROpenXMLArchive::Close() && bWritten;
}

void KROpenXMLWordArchive::BeginDocumentBatch()
{
    m_bDocumentBatch = true;
}

bool KROpenXMLWordArchive::EndDocumentBatch()
{
    const bool bWritten = FlushDocumentBatch();
    m_bDocumentBatch = false;
    m_pBatchDocument.reset();
    return bWritten;
}

bool KROpenXMLWordArchive::FlushDocumentBatch()
{
    if (!m_pBatchDocument || !m_bBatchDocumentChanged) return true;
    m_bBatchDocumentChanged = false;
    if (WriteXmlFile(m_sDocumentXmlPath, *m_pBatchDocument, true)) return true;
    // What the part holds is unknown now: it is read again.
    m_pBatchDocument.reset();
    return false;
}

KROpenXMLWordDocument* KROpenXMLWordArchive::EditDocument(KROpenXMLWordDocument& local)
{
    if (IsClosed()) return nullptr;
    if (!m_bDocumentBatch) return ReadXmlFile(m_sDocumentXmlPath, &local) ? &local : nullptr;
    if (!m_pBatchDocument)
    {
        auto pDocument = std::make_unique<KROpenXMLWordDocument>();
        if (!ReadXmlFile(m_sDocumentXmlPath, pDocument.get())) return nullptr;
        m_pBatchDocument = std::move(pDocument);
    }
    return m_pBatchDocument.get();
}

bool KROpenXMLWordArchive::ReadDocumentPart(KROpenXMLWordDocument& doc)
{
    if (!FlushDocumentBatch()) return false;
    m_pBatchDocument.reset();
    return !IsClosed() && ReadXmlFile(m_sDocumentXmlPath, &doc);
}

bool KROpenXMLWordArchive::WriteDocument(const KROpenXMLWordDocument& doc)
{
    if (&doc == m_pBatchDocument.get())
    {
        m_bBatchDocumentChanged = true;
        return true;
    }
    return WriteXmlFile(m_sDocumentXmlPath, doc, true);
}

void KROpenXMLWordArchive::GetDocumentContent(KRWordDocumentContent& content)
{
    KROpenXMLWordDocument local;
    if (KROpenXMLWordDocument* pDoc = EditDocument(local)) pDoc->GetDocumentContent(content);
}

float KROpenXMLWordArchive::GetRatio(SitTypeTag eType, const KRString& sTag, int iOccurrence)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    return pDoc ? pDoc->GetRatio(eType, sTag, iOccurrence) : 0.0f;
}

bool KROpenXMLWordArchive::SetTitle(const KRString& sTag, const KRString& sTitle)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    (void)pDoc->SetTitle(sTag, sTitle);
    return WriteDocument(*pDoc);
}

bool KROpenXMLWordArchive::SetText(const KRString& sTag, const KRFormattedTextArray& runs)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    (void)pDoc->SetText(sTag, runs);
    return WriteDocument(*pDoc);
}

bool KROpenXMLWordArchive::SetAllMacros(const KRStringArray& asTags, const KRFormattedTextArrayPtrArray& aValues)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    return pDoc && pDoc->SetAllMacros(asTags, aValues) && WriteDocument(*pDoc);
}

bool KROpenXMLWordArchive::SetImage(const KRString& sTag, const KRString& sImagePath, int iWidth, int iHeight,
                                    bool bInKRFx, const KRString& sPictureTag, const KRString& sHyperlink)
{
    // The document's setters change nothing when they fail, so a batch's
    // kept document stays as it was.
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    KRString sRelationTag = sTag;
    if (bInKRFx)
    {
        if (!pDoc->SetImageInKRFx(sTag, sPictureTag, iWidth, iHeight, sHyperlink)) return false;
        sRelationTag = sPictureTag;
    }
    else if (!pDoc->SetImage(sTag, iWidth, iHeight, sHyperlink))
    {
        return false;
    }
    if (!WriteDocument(*pDoc)) return false;
    const KRString sImageId = KRString(L"rId") + sRelationTag;
    if (!GetTargetOfId(m_sMainRelsPath, sImageId).IsEmpty()) return true;

    KRString sTarget;
    if (!AddMediaFileToArchive(sImagePath, sTarget)) return false;
    KRXmlDocument rels;
    KRXmlElement* pRelsRoot = oxml::ReadPart(*this, m_sMainRelsPath, rels);
    if (!pRelsRoot) return oxml::Lacks(KRString(L"Relationship part '") + m_sMainRelsPath + L"'", "root element");
    KRXmlElement* pImage = pRelsRoot->AddChildElement(KRString(L"Relationship"));
    pImage->AddAttributeString(KRString(L"Id"), sImageId);
    pImage->AddAttributeString(KRString(L"Type"), KRString(sm_szRelationTypeImage));
    pImage->AddAttributeString(KRString(L"Target"), sTarget);
    // The hyperlink's id may be left from an earlier fill whose picture
    // relationship was removed since: a second relationship of one id would
    // make the package invalid, so the old one gives way.
    const KRString sLinkId = sImageId + L"_C";
    for (KRXmlElement* p = oxml::FirstChild(pRelsRoot, L"Relationship"); p; p = p->GetNextSiblingElement())
    {
        if (oxml::Attribute(p, L"Id") != sLinkId) continue;
        pRelsRoot->RemoveChild(p);
        break;
    }
    if (!sHyperlink.IsBlank())
    {
        KRXmlElement* pLink = pRelsRoot->AddChildElement(KRString(L"Relationship"));
        pLink->AddAttributeString(KRString(L"Id"), sLinkId);
        pLink->AddAttributeString(KRString(L"Type"), KRString(sm_szRelationTypeHyperLink));
        pLink->AddAttributeString(KRString(L"Target"), sHyperlink);
        pLink->AddAttributeString(KRString(L"TargetMode"), KRString(L"External"));
    }
    return WriteXmlFile(m_sMainRelsPath, rels, true);
}

bool KROpenXMLWordArchive::SetKRFX(const KRString& sControlName, const KRString& sKrfxPath,
                                   const KRString& sPreviewPath)
{
    // The control is changed before the relationships, which may fail: a
    // batch's document is written first and this operation works on the
    // part, so a failure leaves the part as it was.
    KROpenXMLWordDocument doc;
    if (!ReadDocumentPart(doc)) return false;
    KRString sOldId, sNewId, sImageId;
    if (!doc.SetKRFX(sControlName, sOldId, sNewId, sImageId)) return false;
    if (!sPreviewPath.IsEmpty() && !sImageId.IsEmpty())
    {
        const KRString sOldTarget = GetTargetOfId(m_sMainRelsPath, sImageId);
        if (sOldTarget.IsEmpty()) return false;
        KRString sNewTarget;
        if (!AddMediaFileToArchive(sPreviewPath, sNewTarget)) return false;
        if (!ReplaceTargetInRelsFile(m_sMainRelsPath, sOldTarget, sNewTarget)) return false;
    }
    if (!WriteXmlFile(m_sDocumentXmlPath, doc, true)) return false;
    KRString sReference = GetControlKrfxReference(sKrfxPath);
    oxml::ToSeparator(sReference);
    if (!AddActiveXPluginFile(m_sMainRelsPath, sReference, sOldId, sNewId)) return false;
    return KeepLastRelationOfId(sNewId);
}

bool KROpenXMLWordArchive::KeepLastRelationOfId(const KRString& sId)
{
    // The control's new id is formed from its name, so filling a control a
    // second time (its former id then is that id) adds a relationship of
    // an id already present; the earlier ones give way, so the id stays
    // unique and names the new ActiveX part.
    KRXmlDocument rels;
    KRXmlElement* pRoot = oxml::ReadPart(*this, m_sMainRelsPath, rels);
    if (!pRoot) return false;
    KRXmlElement* pLast = nullptr;
    for (KRXmlElement* p = oxml::FirstChild(pRoot, L"Relationship"); p; p = p->GetNextSiblingElement())
        if (oxml::Attribute(p, L"Id") == sId) pLast = p;
    bool bRemoved = false;
    for (KRXmlElement* p = oxml::FirstChild(pRoot, L"Relationship"); p && p != pLast;)
    {
        KRXmlElement* pNext = p->GetNextSiblingElement();
        if (oxml::Attribute(p, L"Id") == sId)
        {
            pRoot->RemoveChild(p);
            bRemoved = true;
        }
        p = pNext;
    }
    return !bRemoved || WriteXmlFile(m_sMainRelsPath, rels, true);
}

bool KROpenXMLWordArchive::ExpandGroup(const KRIntArray& aiIndexes, const KRString& sTag)
{
    KROpenXMLWordDocument local;
    KROpenXMLWordDocument* pDoc = EditDocument(local);
    if (!pDoc) return false;
    pDoc->ExpandGroups(aiIndexes, sTag);
    return WriteDocument(*pDoc);
}

void KROpenXMLWordDocument::ExpandGroups(const KRIntArray& aiIndexes, const KRString& sTag)
{
    WordArchiveList aSdts;
    FindAllElements(Body(), KRString(L"w:sdt"), &aSdts, true, false);
    for (int i = aSdts.GetSize() - 1; i >= 0; --i)
    {
        KRXmlElement* pGroup = aSdts.GetAt(i);
        if (!IsSdtGroup(pGroup) || !WordArchiveSelects(*this, pGroup, sTag)) continue;
        WordArchiveList aCharts;
        FindAllElements(pGroup, KRString(L"c:chart"), &aCharts, true, false);
        if (aCharts.GetSize() > 0) continue;
        TiXmlNode* pParent = pGroup->Parent();
        if (!pParent) continue;
        KRXmlElement* pAnchor = pGroup;
        for (int k = 0; k < aiIndexes.GetNumItems(); ++k) pAnchor = InsertGroupCopy(pGroup, pAnchor, aiIndexes.Get(k));
        pParent->RemoveChild(pGroup);
    }
}
