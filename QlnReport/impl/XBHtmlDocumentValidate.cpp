// Checks of an HTML template against one repository: one pass for the
// repository's tags, one for the reference repository's (REF_SIT) tags.
// A pass unrolls the groups as a generation would, then reads the tag names
// (sorted, without repeats) and reports unknown kinds, numbers no snapshot
// answers, kinds the snapshot cannot fill, snapshots no tag uses, and field
// tags whose field the snapshots lack. The report lines are built by
// appending, never through a fixed-size format buffer: tag names are
// template text of any length.

#include "impl/XBHtmlDocument.h"
#include "impl/KROReportTags.h"

#include "impl/qlnRepUtils.h"

#include "qlnRepSnapshot.h"

#include "qlnUgConvert_p.h"

#include "Foundation/KROIntArray.h"

#include <vector>

namespace {

// The string is built on the first call and shared by later ones, so callers get a reference that
// stays valid while the program runs.
const KRString& XBValSeparator()
{
    static const KRString s_sSeparator(L"------------------------------------\n");
    return s_sSeparator;
}

// Appends to the report instead of replacing it, so sections keep the order of the calls. The body
// has to bring its own final newline; the two added here then leave blank lines before the next
// section.
void XBValSection(KRString& sReport, const wchar_t* pszHeader, const KRString& sBody)
{
    sReport += KRString(pszHeader) + XBValSeparator() + sBody + KRString(L"\n\n");
}

// Pictures and KRFx models are interchangeable here, which is looser than XBGroupAdmits, where a
// picture tag admits images only.
bool XBValIsImageOrKRFx(int iType)
{
    return iType == qln::rep::Snapshot::IMAGE || iType == qln::rep::Snapshot::KRFX_MODEL;
}

// The pairing of a picture, KRFx or table tag with the snapshot's type.
bool XBValTypeMatches(XBHtmlTagType iKind, int iType)
{
    if (iKind == XB_HTML_TAG_PICTURE || iKind == XB_HTML_TAG_KRFX) return XBValIsImageOrKRFx(iType);
    if (iKind == XB_HTML_TAG_TABLE) return iType == qln::rep::Snapshot::TABLE;
    // Other kinds, a title for instance, can be filled from a snapshot of whatever type.
    return true;
}

// Numbers in the report count from 1, as in tag names: index 0 is reported as snapshot 1.
void XBValReportAllUnused(KRString& sUnused, size_t uCount)
{
    for (size_t i = 0; i < uCount; ++i)
        sUnused += KRString(L"Snapshot ") + KRString::Make(static_cast<int>(i + 1)) + KRString(L" not used.\n");
}

// A null snapshot counts as lacking the field. The key list is fetched anew on each call, and Find
// gives a position, so 0 is a hit too.
bool XBValHasField(const qln::rep::Snapshot* pSnapshot, const KRString& sField)
{
    return pSnapshot && qln::rep::Utils::getKeysFromFieldValues(pSnapshot->fieldValues()).Find(sField) >= 0;
}

} // namespace

// Changes the document: unrollGroups rewrites m_sText, and once it has succeeded a further call
// leaves the text alone, so a second pass reads the copies made for the first pass's indices. The
// 1 passed as iUse3dPlugin makes a group with only KRFx tags admit KRFx models but no images.
// Findings are appended to sReport; the result is true only if no section was written.
bool XBHtmlDocument::validateDocument(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                      bool bReference, KRString& sReport)
{
    // A group that cannot be unrolled is said in the report: a pass that
    // failed must not read as one that found nothing.
    if (!unrollGroups(snapshots, genericIndices, 1))
    {
        XBValSection(sReport, L"Generic groups:\n", KRString(L"Error unrolling generic tags: a tag of a group has no name\n"));
        // Groups ahead of the failing one may already be replaced in m_sText, so the tags are not
        // checked against a half-unrolled text.
        return false;
    }
    KRString sUnmatched(L"");
    KRString sUnused(L"");
    KRString sUnknown(L"");
    (void)validateTags(sUnmatched, sUnused, sUnknown, snapshots, bReference);
    bool bValid = true;
    if (!sUnmatched.IsEmpty()) XBValSection(sReport, L"Unmatched tags:\n", sUnmatched);
    if (!sUnknown.IsEmpty()) XBValSection(sReport, L"Unknown tags:\n", sUnknown);
    if (!sUnused.IsEmpty()) XBValSection(sReport, L"Unused snapshots:\n", sUnused);
    // Validity follows from the three texts, which is why the result of validateTags can be
    // ignored above.
    bValid = sUnmatched.IsEmpty() && sUnknown.IsEmpty() && sUnused.IsEmpty();

    KRStringArray macros;
    if (getMacroNames(macros))
    {
        KRString sUnknownFields(L"");
        KRString sWarnings(L"");
        for (int i = 0; i < macros.GetNumItems(); ++i)
            (void)validateMacro(macros.Get(i), snapshots, bReference, sUnknownFields, sWarnings);
        if (!sUnknownFields.IsBlank())
        {
            XBValSection(sReport, L"Unknown field values\n", sUnknownFields);
            bValid = false;
        }
        // Warnings make the document invalid just as unknown fields do.
        if (!sWarnings.IsBlank())
        {
            XBValSection(sReport, L"Field value warnings\n", sWarnings);
            bValid = false;
        }
    }
    return bValid;
}

// Appends one line per finding to the three texts. The kind is checked before the REF_SIT filter,
// so a name of unknown kind is reported in both passes, while number and type are checked only in
// the pass the name belongs to.
bool XBHtmlDocument::validateTags(KRString& sUnmatched, KRString& sUnused, KRString& sUnknown,
                                  const XBSnapshotCollection& snapshots, bool bReference) const
{
    KRStringArray names;
    if (!scanSitTagNames(names))
    {
        XBValReportAllUnused(sUnused, snapshots.size());
        // A template without tags is valid only when there are no snapshots it could have used.
        return snapshots.empty();
    }
    bool bValid = true;
    // One flag per snapshot, at its number minus 1: SIT3_TITLE sets used[2].
    std::vector<char> used(snapshots.size(), 0);
    const KRString sRefPrefix(L"REF_SIT");
    for (int k = 0; k < names.GetNumItems(); ++k)
    {
        const KRString& sName = names.Get(k);
        const XBHtmlTagType iKind = findSitTypeFromName(sName);
        if (iKind == XB_HTML_TAG_NONE)
        {
            sUnknown += sName + KRString(L"\n");
            bValid = false;
            continue;
        }
        if (sName.StartsWith(sRefPrefix) != bReference) continue;
        const int n = findSituationIndexFromName(sName);
        if (n == -1)
        {
            sUnknown += sName + KRString(L"\n");
            bValid = false;
            continue;
        }
        // A number below 1 (SIT0_TITLE, SIT-2_TITLE) names no snapshot.
        if (n >= 1 && static_cast<size_t>(n - 1) < snapshots.size())
        {
            // Marked before the type check, so a snapshot with a mismatched tag gets the mismatch
            // line but no "not used" line as well.
            used[static_cast<size_t>(n - 1)] = 1;
            const qln::rep::Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(n - 1));
            if (pSnapshot && !XBValTypeMatches(iKind, pSnapshot->type()))
            {
                sUnmatched += sName + KRString(L": Snapshot does not match tag type\n");
                bValid = false;
            }
            continue;
        }
        sUnmatched += sName + KRString(L": Snapshot ") + KRString::Make(n) + KRString(L" does not exist\n");
        bValid = false;
    }
    for (size_t i = 0; i < used.size(); ++i)
    {
        if (used[i]) continue;
        sUnused += KRString(L"Snapshot ") + KRString::Make(static_cast<int>(i + 1)) + KRString(L" not used.\n");
        bValid = false;
    }
    return bValid;
}

// Collects the tag names containing a '$', which mark field tags. The caller's array is emptied
// first, and false means that none were found.
bool XBHtmlDocument::getMacroNames(KRStringArray& names) const
{
    names.SetNumItems(0);
    KRStringArray all;
    (void)getSitTagNames(all);
    for (int i = 0; i < all.GetNumItems(); ++i)
        if (all.Get(i).Find(L'$') >= 0) names.AddGrow(all.Get(i));
    return names.GetNumItems() > 0;
}

// The result covers the texts as a whole, not just this tag: once an earlier call has added a
// line, later calls return false even for a correct tag.
bool XBHtmlDocument::validateMacro(const KRString& sTag, const XBSnapshotCollection& snapshots, bool bReference,
                                   KRString& sUnknownFields, KRString& sWarnings) const
{
    KRString sField;
    bool bTagIsReference = false;
    bool bGeneric = false;
    int iIndex = -1;
    KRReportTag::SplitFieldTag(sTag, sField, bTagIsReference, bGeneric, iIndex);
    // The field is looked up without its '$' signs, since the snapshots' keys are compared with
    // the bare name.
    sField.Replace(KRString(L"$"), KRString(L""));

    const bool bWasClean = sUnknownFields.IsEmpty() && sWarnings.IsEmpty();
    // A tag of the other repository adds nothing here; the result just repeats the state left by
    // earlier calls.
    if (bTagIsReference != bReference) return bWasClean;
    if (!bGeneric && iIndex == -1)
    {
        sUnknownFields += KRString(L"Syntax of field name ") + sTag + KRString(L" is not correct\n");
        return false;
    }
    const int iCount = static_cast<int>(snapshots.size());
    // The index counts from 1, so with 3 snapshots index 3 is still accepted and 4 gets the
    // warning.
    if (iIndex > iCount)
    {
        sWarnings += KRString(L"Snapshot index ") + KRString::Make(iIndex) + KRString(L" does not exist. Field ") + sTag +
                     KRString(L" will not be replaced\n");
    }
    else if (iIndex < 1)
    {
        // Generic fields are counted over the whole collection, not just the generic indices. With
        // 3 snapshots, a count of 0 gives "not found in any", 1 or 2 give "not found for all", and
        // 3 adds nothing.
        int iFound = 0;
        for (size_t i = 0; i < snapshots.size(); ++i)
            if (XBValHasField(snapshots.at(i), sField)) ++iFound;
        if (iFound == 0)
            sUnknownFields += KRString(L"Generic field ") + sField + KRString(L" not found in any snapshots\n");
        else if (iFound < iCount)
            sUnknownFields += KRString(L"Generic field ") + sField + KRString(L" not found for all snapshots\n");
    }
    else
    {
        // The branches above leave iIndex between 1 and iCount, so the access stays in range.
        const qln::rep::Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(iIndex - 1));
        // A snapshot that is null or has no field values at all is passed over without a line;
        // only one that has values but lacks this field is reported.
        if (pSnapshot && !pSnapshot->fieldValues().empty() && !XBValHasField(pSnapshot, sField))
            sUnknownFields += KRString(L"Field name ") + sField + KRString(L" not found for snapshot ") +
                              KRString::Make(iIndex) + KRString(L" (") +
                              qln::ug::Convert::toKRString(pSnapshot->title()) + KRString(L")\n");
    }
    return sUnknownFields.IsEmpty() && sWarnings.IsEmpty();
}

// Uses the same prefix test as validateTags, so true means that at least one name would belong to
// the reference pass.
bool XBHtmlDocument::hasRefTags() const
{
    KRStringArray names;
    (void)getSitTagNames(names);
    for (int i = 0; i < names.GetNumItems(); ++i)
        if (names.Get(i).StartsWith(KRString(L"REF_SIT"))) return true;
    return false;
}
