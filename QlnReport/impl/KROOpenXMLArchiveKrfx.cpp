// 3D viewer controls and the KRFx files they show. A control part is an
// ActiveX part whose root carries the viewer's class identifier; its
// "FileURL" property names a KRFx file on disk or, once embedded, a copy in
// the package ("Embedded[" reference id "]"). Embedding copies each distinct
// file once, records the original path in the reference list and redirects
// every control that named it.
//
// The "FileURL" of a template decides which file on disk is copied into the
// report, and a template is outside input: only files that open as KRFx
// archives are embedded, so a template cannot smuggle another file of the
// user's disk into the package it makes. Reference ids are numbered as the
// other ids are: a list whose largest number is INT_MAX and has no gap
// takes no more.

#include "impl/KROOpenXMLArchive.h"

#include "impl/KROOpenXMLArchive_p.h"

#include "KRFx/KROKRFxAccess.h"


#include <algorithm>
#include <climits>
#include <vector>

const wchar_t* const KROpenXMLArchive::sm_szViewerClassId = L"{6F1C3B2A-7D45-4E8B-9A60-2C5D8E1F4B37}";
// ConvertFromOldPlugin picks the relationships it moves by this type, so the value has to match
// what existing packages contain.
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeKrfx = L"urn:qln:relationships:krfx";
const wchar_t* const KROpenXMLArchive::sm_szKrfxReferenceNamespace = L"urn:qln:report:krfxReferencedFiles";

namespace {

const wchar_t* const s_szKrfxProperty = L"ax:ocxPr";
// This part sits in the folder m_sKrfxFolder. Its krfxPath elements pair a reference id (rId) with
// the path the file had before it was embedded (originalPath).
const wchar_t* const s_szKrfxReferenceList = L"krfxReferenceIds.xml";

// The property element of that name, or null.
KRXmlElement* KrfxProperty(KRXmlElement* pRoot, const wchar_t* pszName)
{
    for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szKrfxProperty); p; p = p->GetNextSiblingElement())
        if (oxml::Attribute(p, L"ax:name") == pszName) return p;
    return nullptr;
}

// The path without its last component ("/r/a/out.pptx" gives "/r/a").
KRString KrfxCutLast(const KRString& sPath)
{
    // The search runs backwards from the end, so it finds the last slash. A path without a slash
    // gives an empty string, not the path itself.
    const int iSlash = sPath.Find(L'/', -1, false);
    return iSlash >= 0 ? sPath.Left(iSlash) : KRString();
}

} // namespace

KRStringArray KROpenXMLArchive::ListViewerControlParts()
{
    KRStringArray asEntries;
    // A failed search clears whatever it may have collected, so callers loop over an empty list
    // and need no error check of their own.
    if (!FindFiles(m_sAppFolder + sm_szPathSeparator + L"activeX", true, &asEntries)) asEntries.Free();
    return asEntries;
}

// False covers both a part that cannot be read and a control of another class, and callers skip
// either. The document must be fresh, because the part is read into it; that is why the loops
// below declare one per part.
bool KROpenXMLArchive::ReadViewerControl(const KRString& sPart, KRXmlDocument& doc)
{
    KRXmlElement* pRoot = oxml::ReadPart(*this, sPart, doc);
    return pRoot && oxml::Attribute(pRoot, L"ax:classid") == sm_szViewerClassId;
}

// Clones the control part behind the relationship sTemplateId, registers the clone under sNewId in
// the same relationship part, then points its FileURL at sKrfxPath. The caller supplies sNewId,
// and nothing here checks that it is still free.
bool KROpenXMLArchive::AddActiveXPluginFile(const KRString& sRelsPath, const KRString& sKrfxPath,
                                            const KRString& sTemplateId, const KRString& sNewId)
{
    KRXmlDocument rels;
    KRXmlElement* pRelsRoot = oxml::ReadPart(*this, sRelsPath, rels);
    if (!pRelsRoot) return oxml::Lacks(KRString(L"Relationship part '") + sRelsPath + L"'", "root element");
    KRXmlElement* pTemplate = oxml::FirstChild(pRelsRoot, L"Relationship");
    while (pTemplate && oxml::Attribute(pTemplate, L"Id") != sTemplateId)
        pTemplate = pTemplate->GetNextSiblingElement(KRString(L"Relationship"));
    if (!pTemplate) return false;

    // Word targets are relative to the application folder, while the others start with "..". With
    // a folder named "ppt", "../activeX/a.xml" becomes "ppt/activeX/a.xml"; in Word the folder is
    // simply put in front. The new Target further down is written back in the same two forms.
    const bool bWord = m_sAppFolder == sm_szWord;
    KRString sTemplatePart = oxml::Attribute(pTemplate, L"Target");
    if (bWord)
        sTemplatePart = m_sAppFolder + L"/" + sTemplatePart;
    else
        sTemplatePart.Replace(KRString(L".."), m_sAppFolder);
    KROpenXMLDocument control;
    if (!ReadXmlFile(sTemplatePart, &control)) return false;
    TargetType eKind = TARGET_ACTIVEX;
    KRString sNewPart = RenameAndSaveDocument(control, eKind, true);
    if (sNewPart.IsEmpty()) return false;
    // Without the leading "../" the name is relative to the application folder, the one form from
    // which the content type entry, the relationship target and the part path are all built.
    sNewPart.Replace(KRString(L"../"), KRString());
    (void)AddContentToContentTypesXml(KRString(L"/") + m_sAppFolder + L"/" + sNewPart, OXML_CONTENT_ACTIVEX);

    KRXmlElement* pRel = pRelsRoot->AddChildElement(KRString(L"Relationship"));
    pRel->AddAttributeString(KRString(L"Id"), sNewId);
    pRel->AddAttributeString(KRString(L"Type"), KRString(sm_szRelationTypeControl));
    pRel->AddAttributeString(KRString(L"Target"), bWord ? sNewPart : KRString(L"../") + sNewPart);
    if (!WriteXmlFile(sRelsPath, rels, true)) return false;

    const KRString sPartPath = m_sAppFolder + L"/" + sNewPart;
    KROpenXMLDocument added;
    // The stored clone is read back into a second document, and the path is set there, so the
    // template's own part keeps its FileURL.
    if (!ReadXmlFile(sPartPath, &added)) return false;
    (void)SetKrfxPathForPlugin(added, sKrfxPath);
    return WriteXmlFile(sPartPath, added, true);
}

// Shortens a path to its bare file name when the file lies in the package's own folder:
// "C:\r\m.krfx" beside "C:\r\out.pptx" gives "m.krfx". A file in a subfolder or elsewhere keeps
// the path exactly as passed, backslashes included, since only the copies are normalised.
KRString KROpenXMLArchive::GetControlKrfxReference(const KRString& sKrfxPath) const
{
    KRString sFile = sKrfxPath;
    sFile.Replace(L'\\', L'/');
    KRString sPackage = GetFilename();
    sPackage.Replace(L'\\', L'/');
    const int iFileSlash = sFile.Find(L'/', -1, false);
    const int iPackageSlash = sPackage.Find(L'/', -1, false);
    // The embedding resolves a bare file name against the package's folder.
    if (iFileSlash >= 0 && iPackageSlash >= 0 && sFile.Left(iFileSlash) == sPackage.Left(iPackageSlash))
        return sFile.Mid(iFileSlash + 1);
    return sKrfxPath;
}

// The result tells whether a FileURL property was already there, not whether the call worked:
// after false with a root present, the property has been added with the path. Only a document
// without a root is left unchanged. Saving is up to the caller.
bool KROpenXMLArchive::SetKrfxPathForPlugin(KRXmlDocument& doc, const KRString& sKrfxPath)
{
    KRXmlElement* pRoot = doc.GetRootElement();
    if (!pRoot) return false;
    if (KRXmlElement* pFile = KrfxProperty(pRoot, L"FileURL"))
    {
        pFile->AddAttributeString(KRString(L"ax:value"), sKrfxPath);
        return true;
    }
    KRXmlElement* pNew = pRoot->AddChildElement(KRString(s_szKrfxProperty));
    pNew->AddAttributeString(KRString(L"ax:name"), KRString(L"FileURL"));
    pNew->AddAttributeString(KRString(L"ax:value"), sKrfxPath);
    return false;
}

// The old value must equal the stored attribute text exactly, so pass the spelling found in the
// control, not a resolved path. The count covers parts that were changed and also written; a
// failed write is not counted.
int KROpenXMLArchive::ReplacePathToKrfxFileInPlugins(const KRString& sOldValue, const KRString& sNewValue)
{
    const KRStringArray asParts = ListViewerControlParts();
    int iCount = 0;
    for (int i = 0; i < asParts.GetNumItems(); ++i)
    {
        KRXmlDocument doc;
        if (!ReadViewerControl(asParts.Get(i), doc)) continue;
        for (KRXmlElement* p = oxml::FirstChild(doc.GetRootElement(), s_szKrfxProperty); p;
             p = p->GetNextSiblingElement())
        {
            if (oxml::Attribute(p, L"ax:value") != sOldValue) continue;
            p->AddAttributeString(KRString(L"ax:value"), sNewValue);
            if (WriteXmlFile(asParts.Get(i), doc, true)) ++iCount;
            break;
        }
    }
    return iCount;
}

// Adds the distinct FileURL values to the list and returns how many were new, which can be less
// than the list's size if it came in with entries. With bEmbedded it collects reference ids,
// otherwise paths; a closing bracket in the value tells the two apart.
int KROpenXMLArchive::GetReferredKrfxFiles(KRStringArray* pList, bool bEmbedded)
{
    if (!pList) return 0;
    const KRStringArray asParts = ListViewerControlParts();
    int iAdded = 0;
    for (int i = 0; i < asParts.GetNumItems(); ++i)
    {
        KRXmlDocument doc;
        if (!ReadViewerControl(asParts.Get(i), doc)) continue;
        const KRXmlElement* pFile = KrfxProperty(doc.GetRootElement(), L"FileURL");
        if (!pFile) continue;
        KRString sValue = oxml::Attribute(pFile, L"ax:value");
        const int iClose = sValue.Find(L']');
        if (bEmbedded)
        {
            const int iOpen = sValue.Find(L'[');
            if (iClose < 0 || iOpen > iClose) continue;
            // For "Embedded[k7]" the brackets are at 8 and 11, so Mid(9, 2) yields "k7".
            sValue = sValue.Mid(iOpen + 1, iClose - iOpen - 1);
        }
        else if (iClose >= 0)
        {
            continue;
        }
        // BinSearch needs sorted input and the previous round may have appended a value, hence the
        // sort before the lookup. The sort after the loop covers the last addition.
        pList->Sort();
        if (pList->BinSearch(sValue) >= 0) continue;
        pList->AddGrow(sValue);
        ++iAdded;
    }
    pList->Sort();
    return iAdded;
}

// With bAdd, records sFilePath under a new id and hands that id back in sReferenceId; otherwise
// sReferenceId is input and names the element to remove. Removing from a list that is absent or
// has no root returns false, while adding then starts a new list.
bool KROpenXMLArchive::UpdateKrfxPathReference(KRString& sReferenceId, KRString sFilePath, bool bAdd)
{
    const KRString sListPart = m_sKrfxFolder + s_szKrfxReferenceList;
    const KRString sPrefix(sm_szKrfxRelationId);
    KRXmlDocument doc;
    KRXmlElement* pRoot = FindFile(sListPart) >= 0 ? oxml::ReadPart(*this, sListPart, doc) : nullptr;
    if (pRoot)
    {
        std::vector<int> aiNumbers;
        for (KRXmlElement* p = oxml::FirstChild(pRoot, L"krfxPath"); p; p = p->GetNextSiblingElement())
        {
            const KRString sId = oxml::Attribute(p, L"rId");
            if (bAdd)
            {
                aiNumbers.push_back(sId.Mid(sPrefix.Length()).AsInt(0));
                continue;
            }
            if (sId == sReferenceId)
            {
                pRoot->RemoveChild(p);
                // RemoveChild frees the element, so the loop must end here, before its step asks p
                // for the next sibling.
                break;
            }
            if (oxml::Attribute(p, L"originalPath") == sFilePath) break;
        }
        if (!bAdd)
        {
            // A list that has become empty is deleted as a part rather than stored without
            // entries.
            if (!pRoot->FirstChildElement()) return Delete(sListPart);
            return WriteXmlFile(sListPart, doc, true);
        }
        // The smallest positive number no element uses.
        std::sort(aiNumbers.begin(), aiNumbers.end());
        // Walks the sorted numbers looking for the first gap: 1, 2, 4 stops at 4 because 4 > 3,
        // and gives 3. Duplicates and numbers below 1 never open a gap, as iPrevious only grows.
        // Without a gap, as in 1, 2, iNew stays 0 and the successor 3 is taken.
        int iPrevious = 0;
        int iNew = 0;
        for (int iNumber : aiNumbers)
        {
            if (iNumber > iPrevious + 1)
            {
                iNew = iPrevious + 1;
                break;
            }
            iPrevious = std::max(iPrevious, iNumber);
        }
        if (iNew == 0 && !oxml::NextNumber(iPrevious, iNew)) return false;
        sReferenceId = sPrefix + KRString::Make(iNew);
        KRXmlElement* pPath = pRoot->AddChildElement(KRString(L"krfxPath"));
        pPath->AddAttributeString(KRString(L"rId"), sReferenceId);
        pPath->AddAttributeString(KRString(L"originalPath"), sFilePath);
        return WriteXmlFile(sListPart, doc, true);
    }
    if (!bAdd) return false;
    // A new list, or one rebuilt in place of a list without a root: its
    // first id must not name a stored file left by the lost list.
    int iFirst = 1;
    // With stored files for numbers 1 and 2, the new list starts at 3.
    while (FindFile(m_sKrfxFolder + sPrefix + KRString::Make(iFirst) + L".krfx") >= 0)
        if (!oxml::NextNumber(iFirst, iFirst)) return false;
    KRXmlDocument fresh(true);
    KRXmlElement* pList = fresh.CreateRootElement(KRString(L"krfxReferencedFiles"), -1,
                                                  KRString(sm_szKrfxReferenceNamespace));
    sReferenceId = sPrefix + KRString::Make(iFirst);
    KRXmlElement* pPath = pList->AddChildElement(KRString(L"krfxPath"));
    pPath->AddAttributeString(KRString(L"rId"), sReferenceId);
    pPath->AddAttributeString(KRString(L"originalPath"), sFilePath);
    return WriteXmlFile(sListPart, fresh, true);
}

// Resolves the path, reserves an id, checks the file, stores the copy, registers its content type
// and relationship, and redirects the controls last. A value that is already an embedded reference
// returns true at once and leaves sStoredName untouched.
bool KROpenXMLArchive::EmbedKrfxInArchive(const KRString& sFileUrl, KRString& sStoredName)
{
    if (sFileUrl.Contains(KRString(sm_szEmbeddedKeyWord))) return true;
    KRString sPackage = GetFilename();
    sPackage.Replace(L'\\', L'/');
    KRString sSlashed = sFileUrl;
    sSlashed.Replace(L'\\', L'/');
    KRString sResolved;
    int iLevels = 0;
    for (int iAt = sFileUrl.Find(KRString(L"../")); iAt >= 0; iAt = sFileUrl.Find(KRString(L"../"), iAt + 3))
        ++iLevels;
    if (iLevels > 0)
    {
        sResolved = sPackage;
        // One cut more than there are "../" steps, because the first removes the package's file
        // name. For "/r/a/out.pptx" and "../m/x.krfx" two cuts leave "/r", and the text after the
        // last "../" makes "/r/m/x.krfx".
        for (int i = 0; i <= iLevels; ++i) sResolved = KrfxCutLast(sResolved);
        sResolved += KRString(L"/") + sFileUrl.Mid(sFileUrl.Find(KRString(L"../"), -1, false) + 3);
    }
    else if (sFileUrl.Contains(KRString(L"./")))
    {
        KRString sRest = sFileUrl;
        // The dot goes but the slash stays to join the folder: "./m/x.krfx" beside "/r/a/out.pptx"
        // becomes "/r/a/m/x.krfx".
        sRest.Replace(KRString(L"./"), KRString(L"/"));
        sResolved = KrfxCutLast(sPackage) + sRest;
    }
    else if (!sSlashed.Contains(KRString(L"/")))
    {
        sResolved = KrfxCutLast(sPackage) + L"/" + sFileUrl;
    }
    else
    {
        sResolved = sSlashed;
    }

    KRString sId;
    // The list records the path as the control spells it, not the resolved one.
    if (!UpdateKrfxPathReference(sId, sFileUrl, true)) return false;
    sStoredName = sId + L".krfx";
    const KRString sEntry = m_sKrfxFolder + sStoredName;
    std::FILE* pFile = oxml::OpenSourceFile(sResolved);
    if (!pFile) return false;
    std::fclose(pFile);
    if (!KRFxAccess::IsKRFxFile(sResolved)) return false;
    // The source has been opened and recognised as KRFx by now, so an entry of the same name is
    // not deleted for a file that cannot replace it.
    if (FindFile(sEntry) >= 0 && !Delete(sEntry)) return false;
    // A control is redirected only to a copy that was stored.
    if (!WriteFile(sEntry, sResolved)) return false;
    if (!AddContentToContentTypesXml(KRString(sm_szKrfxRelationId), OXML_CONTENT_DEFAULT)) return false;
    if (AddFileToPresentationRels(sStoredName).IsEmpty()) return false;
    KRString sEmbedded(sm_szEmbeddedTemplate);
    // The placeholder is replaced by the id without ".krfx", which is the text
    // GetReferredKrfxFiles later cuts out from between the brackets.
    sEmbedded.Replace(KRString(sm_szEmbeddedTemplateFileName), sId);
    // Matching uses the original sFileUrl because that is what the controls still hold. If no
    // control was rewritten, the embedding counts as failed.
    return ReplacePathToKrfxFileInPlugins(sFileUrl, sEmbedded) > 0;
}

// The paths are collected before the first embedding, since each embedding rewrites the values
// being listed. A failure is noted and the loop goes on. With nothing to embed the result is true.
// The summary needs both bSummary and a target string.
bool KROpenXMLArchive::EmbedAllKrfxFilesInArchive(bool bSummary, KRString* psSummary)
{
    KRStringArray asValues;
    (void)GetReferredKrfxFiles(&asValues, false);
    KRStringArray asFailed;
    int iReferred = 0;
    int iEmbedded = 0;
    for (int i = 0; i < asValues.GetNumItems(); ++i)
    {
        const KRString sValue = asValues.Get(i);
        // A control with an empty FileURL names no file, so it counts neither as referred nor as
        // failed.
        if (sValue.IsEmpty()) continue;
        ++iReferred;
        KRString sStored;
        if (EmbedKrfxInArchive(sValue, sStored))
            ++iEmbedded;
        else
            asFailed.AddGrow(sValue);
    }
    const bool bAll = asFailed.GetNumItems() == 0;
    if (bSummary && psSummary)
    {
        KRString sText;
        if (!bAll)
        {
            sText = L"Failed to embed:\n";
            for (int i = 0; i < asFailed.GetNumItems(); ++i) sText += KRString(L"\"") + asFailed.Get(i) + L"\"\n";
            sText += L"\n";
        }
        sText += KRString::MakeForm("%d of %d KRFx files embedded", iEmbedded, iReferred);
        sText += bAll ? L"\n\nEmbedding successful." : L"\n\nEmbedding unsuccessful.";
        *psSummary = sText;
    }
    return bAll;
}

// Renames old property names in the viewer controls, then moves the KRFx relationships from the
// main part's relationships to those of the package.
void KROpenXMLArchive::ConvertFromOldPlugin()
{
    const KRStringArray asParts = ListViewerControlParts();
    for (int i = 0; i < asParts.GetNumItems(); ++i)
    {
        KRXmlDocument doc;
        if (!ReadViewerControl(asParts.Get(i), doc)) continue;
        for (KRXmlElement* p = oxml::FirstChild(doc.GetRootElement(), s_szKrfxProperty); p;
             p = p->GetNextSiblingElement())
        {
            const KRString sName = oxml::Attribute(p, L"ax:name");
            if (sName == L"_cx")
                p->AddAttributeString(KRString(L"ax:name"), KRString(L"_ExtentX"));
            else if (sName == L"_cy")
                p->AddAttributeString(KRString(L"ax:name"), KRString(L"_ExtentY"));
            else if (sName == L"TOOLBAR")
            {
                const bool bOn = oxml::Attribute(p, L"ax:value") == L"ON";
                p->AddAttributeString(KRString(L"ax:name"), KRString(L"Toolbar"));
                p->AddAttributeString(KRString(L"ax:value"), KRString(bOn ? L"0" : L"1"));
            }
        }
        (void)WriteXmlFile(asParts.Get(i), doc, true);
    }

    KRXmlDocument mainRels;
    KRXmlDocument packageRels;
    KRXmlElement* pMain = oxml::ReadPart(*this, m_sMainRelsPath, mainRels);
    KRXmlElement* pPackage = oxml::ReadPart(*this, KRString(sm_szRelsPath), packageRels);
    // Both relationship parts must be readable before any entry moves, as an entry taken from one
    // has to arrive in the other.
    if (!pMain || !pPackage) return;
    KRXmlElement* p = oxml::FirstChild(pMain, L"Relationship");
    while (p)
    {
        // The next sibling is fetched first because RemoveChild below frees p.
        KRXmlElement* pNext = p->GetNextSiblingElement();
        if (oxml::Attribute(p, L"Type") == sm_szRelationTypeKrfx)
        {
            // Package relationships resolve from the package root, so the target gains the
            // application folder: "krfx/a.krfx" under "ppt" becomes "ppt/krfx/a.krfx".
            // InsertEndChild then stores a copy of the element, which is why the original still
            // has to be removed.
            p->AddAttributeString(KRString(L"Target"), m_sAppFolder + L"/" + oxml::Attribute(p, L"Target"));
            pPackage->InsertEndChild(*p);
            pMain->RemoveChild(p);
        }
        p = pNext;
    }
    // Failures leave the old layout, which readers of both forms accept.
    (void)WriteXmlFile(m_sMainRelsPath, mainRels, true);
    (void)WriteXmlFile(KRString(sm_szRelsPath), packageRels, true);
}
