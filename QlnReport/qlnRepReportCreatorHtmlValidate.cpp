// Validation and summary of HTML templates. Validation scans the template as
// text, as generation does, and runs one pass for the repository and one for
// the reference repository (XBHtmlDocument::validateDocument); its report is
// plain text of sections, each a header, a 36-hyphen separator and its
// lines. The summary reads the template as XML instead, so a template that
// is not well-formed can be generated but not summarized; its lines end in
// "\r\n" and its separators have 33 (35 for field values) hyphens.

#include "qlnRepReportCreatorHtml_p.h"

#include "impl/KROReportLog.h"
#include "impl/KROXmlDocument.h"
#include "impl/KROXmlElement.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

namespace qln {
namespace rep {

namespace {

// Tells a user what a template holds and whether the repositories can fill it, without writing a
// report. Validation works on a creator's repositories and generic indices, and joins the texts of
// two passes under their headers. The summary is static and walks the element tree twice: once by
// group for the generic tags, once from the root for the static ones. Both build their text in a
// local string that the public method hands over at the end, on failure as well.
const wchar_t* const s_htmlValSeparator = L"------------------------------------\n";
const wchar_t* const s_htmlSumSeparator = L"---------------------------------\r\n";
const wchar_t* const s_htmlSumFieldSeparator = L"-----------------------------------\r\n";

// The last generic index is at least the count; false for an empty list.
bool HtmlValLastOutOfRange(const KRIntArray& indices, size_t uCount)
{
    // An empty list has no last entry to read, so it must be answered first.
    if (indices.GetNumItems() == 0) return false;
    // Indices come from unsigned values: one that no int holds reads as
    // negative here and is out of range too.
    const int iLast = indices.GetLast();
    // With a count of 3, a last index of 3 is out of range and 2 is not. The sign is tested first
    // because the cast would turn a negative value into a huge one.
    return iLast < 0 || static_cast<size_t>(iLast) >= uCount;
}

KRString HtmlSumLine(int iNumber, const wchar_t* pszWhat)
{
    // Number 2 and "Title" give "Snapshot #2: Title" and a line end.
    return KRString(L"Snapshot #") + KRString::Make(iNumber) + KRString(L": ") + KRString(pszWhat) +
           KRString(L"\r\n");
}

} // namespace

bool ReportCreatorHtmlPrivate::validate(Str* report) const
{
    KRString sReport(L"");
    const bool bValid = validateTemplate(sReport);
    // A caller that wants only the verdict may pass null.
    if (report) *report = ug::Convert::toStr(sReport);
    return bValid;
}

bool ReportCreatorHtmlPrivate::validateTemplate(KRString& report) const
{
    XBSnapshotCollection snapshots;
    ReportGeneration::collectSnapshots(m_repository.p(), snapshots);
    // A null repository also ends here, since collectSnapshots then gives an empty list.
    if (snapshots.empty())
    {
        report = KRString(L"No active snapshots in repository");
        return false;
    }
    XBHtmlDocument document(ug::Convert::toStr(m_sTemplatePath));
    if (!document.open()) return false;
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);

    const KRString sSeparator(s_htmlValSeparator);
    if (HtmlValLastOutOfRange(m_aGenericIndices, snapshots.size()))
        report += KRString(L"GENERIC SNAPSHOTS\n") + sSeparator + KRString(L"Generic snapshots is out of repository's range\n\n");
    report += KRString(L"VALIDATION OF REPOSITORY\n") + sSeparator;
    KRString sPass(L"");
    const bool bMainValid = document.validateDocument(snapshots, m_aGenericIndices, false, sPass);
    // A blank pass text means the pass had nothing to say, and the section then states so itself.
    report += sPass.IsBlank() ? KRString(L"No warnings or errors found\n\n") : sPass;

    // The reference section is gathered apart from the report, because whether it is shown is
    // known only after its pass has run.
    KRString sSection(L"");
    if (refSnapshots.size() > snapshots.size())
        sSection += KRString(L"Repository and referred repository do not have same number of snapshots\n\n\n");
    if (!refSnapshots.empty() && HtmlValLastOutOfRange(m_aGenericIndices, refSnapshots.size()))
        sSection += KRString(L"GENERIC SNAPSHOTS\n") + sSeparator +
                    KRString(L"Generic snapshots is out of reference repository's range\n\n\n");
    KRString sRefPass(L"");
    // Runs without a reference repository too, on an empty list, so its verdict counts in the
    // result either way.
    const bool bRefValid = document.validateDocument(refSnapshots, m_aGenericIndices, true, sRefPass);
    const bool bValid = bMainValid && bRefValid;
    if (!sRefPass.IsBlank()) sSection += sRefPass;
    else if (sSection.IsEmpty()) sSection += KRString(L"No warnings or errors found");
    // Without reference snapshots the section shows only when validation failed, and a failure of
    // the main pass alone is enough for that.
    if (!refSnapshots.empty() || !bValid) report += KRString(L"VALIDATION OF REFERENCE REPOSITORY\n") + sSeparator + sSection;
    return bValid;
}

bool ReportCreatorHtmlPrivate::summarize(const Str& templatePath, Str* summary)
{
    KRString sSummary(L"");
    const bool bRead = summarizeTemplate(ug::Convert::toKRString(templatePath), sSummary);
    if (summary) *summary = ug::Convert::toStr(sSummary);
    return bRead;
}

bool ReportCreatorHtmlPrivate::summarizeTemplate(const KRString& templatePath, KRString& summary)
{
    KRXmlDocument document;
    if (!document.LoadFile(templatePath))
    {
        summary += KRString(L"Could not open file. Please check the HTML syntax. Closing tags are required!");
        KRReportLog::Error(zvl::String("Could not open file %1.Please check the HTML syntax. Closing tags are required for summary!")
                               .arg(zvl::String(templatePath)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    KRXmlElement* pRoot = document.GetRootElement(KRString(L"html"));
    // A document that loads but gives no html root counts as read, and its summary stays empty.
    if (!pRoot) return true;

    const KRString sSit(HTML_SIT_TAG_NAME);
    KROArray<KRXmlElement*, KRXmlElement*> groups;
    // Groups nested in other groups are found as well, and the tags of an inner group then count
    // for the outer one too.
    findAllElements(pRoot, KRString(HTML_GROUP_TAG_NAME), groups);
    if (groups.GetSize() > 0) summary += KRString(L"Generic groups:\r\n") + KRString(s_htmlSumSeparator);
    static const wchar_t* const s_kindLines[] = {L"Title\r\n", L"Description\r\n", L"Image\r\n",
                                                 L"KRFx 3D Model\r\n", L"Table data\r\n", L"Field Values\r\n"};
    for (int g = 0; g < groups.GetSize(); ++g)
    {
        KROArray<KRXmlElement*, KRXmlElement*> tags;
        findAllElements(groups.GetAt(g), sSit, tags);
        // One flag for each entry of s_kindLines, so a kind used several times in a group is
        // listed once, in the order of that array and not of the template.
        bool abKinds[6] = {false, false, false, false, false, false};
        bool bAny = false;
        for (int t = 0; t < tags.GetSize(); ++t)
        {
            const KRString sName = tags.GetAt(t)->GetAttributeString(KRString(L"name"), KRString(L""));
            // A static tag inside a group is passed over here; the walk from the root lists it
            // below.
            if (!Utils::isTagGeneric(sName)) continue;
            const XBHtmlTagType iKind = getTagType(sName);
            // Field values are placed in slot 5 by hand, while the other kinds use their enum
            // value as the slot. s_kindLines must therefore keep the order of the enum; a kind
            // outside 0 to 5 is skipped.
            const int iSlot = iKind == XB_HTML_TAG_FIELD ? 5 : iKind;
            if (iSlot < 0 || iSlot > 5) continue;
            abKinds[iSlot] = true;
            bAny = true;
        }
        if (!bAny)
        {
            // Groups are numbered from 0 in both messages, so the first one is group 0.
            summary += KRString(L"Group number ") + KRString::Make(g) +
                       KRString(L" contains no generic tags and will not be unrolled\r\n");
            continue;
        }
        summary += KRString(L"Content of generic group ") + KRString::Make(g) + KRString(L":\r\n");
        for (int k = 0; k < 6; ++k)
            if (abKinds[k]) summary += KRString(s_kindLines[k]);
        summary += KRString(L"\r\n");
    }

    summary += KRString(L"\r\nStatic snapshots\r\n") + KRString(s_htmlSumSeparator) +
               KRString(L"The following snapshots are referenced:\r\n");
    KROArray<KRXmlElement*, KRXmlElement*> tags;
    findAllElements(pRoot, sSit, tags);
    // Field lines are held back during the walk, so that they follow all the other static lines
    // under a header of their own.
    KRString sFields(L"");
    for (int t = 0; t < tags.GetSize(); ++t)
    {
        const KRString sName = tags.GetAt(t)->GetAttributeString(KRString(L"name"), KRString(L""));
        if (Utils::isTagGeneric(sName)) continue;
        const int n = Utils::getTagIndex(sName);
        switch (getTagType(sName))
        {
        case XB_HTML_TAG_TITLE: summary += HtmlSumLine(n, L"Title"); break;
        case XB_HTML_TAG_TEXT: summary += HtmlSumLine(n, L"Text"); break;
        case XB_HTML_TAG_PICTURE: summary += HtmlSumLine(n, L"Image"); break;
        case XB_HTML_TAG_KRFX: summary += HtmlSumLine(n, L"KRFx 3D Model"); break;
        case XB_HTML_TAG_TABLE: summary += HtmlSumLine(n, L"Table data"); break;
        // Other kinds show a fixed word, but a field shows its whole tag name: number 2 and
        // SIT2_$FIELD give "Snapshot #2: SIT2_$FIELD".
        case XB_HTML_TAG_FIELD: sFields += HtmlSumLine(n, ~sName); break;
        default: break;
        }
    }
    if (!sFields.IsEmpty())
        summary += KRString(L"\r\nField values\r\n") + KRString(s_htmlSumFieldSeparator) + sFields;
    return true;
}

void ReportCreatorHtmlPrivate::findAllElements(KRXmlElement* parent, const KRString& name,
                                               KROArray<KRXmlElement*, KRXmlElement*>& elements)
{
    if (!parent) return;
    for (KRXmlElement* pChild = parent->GetFirstChildElement(); pChild; pChild = pChild->GetNextSiblingElement())
    {
        // A match is added before its children are searched, which keeps document order, and the
        // search goes on inside it. The starting element itself is not tested, and elements is
        // appended to, so callers pass a fresh array.
        if (KRString(pChild->Value()) == name) elements.Add(pChild);
        findAllElements(pChild, name, elements);
    }
}

XBHtmlTagType ReportCreatorHtmlPrivate::getTagType(const KRString& name)
{
    return XBHtmlDocument::findSitTypeFromName(name);
}

} // namespace rep
} // namespace qln
