// Validation and summary of word-processor templates. Both read the
// template's tags as generation reads them (KROpenXMLWordArchive::
// GetDocumentContent), from the template itself, read-only and without
// unrolling its groups, and write nothing. A template whose main document
// does not read cannot be opened, for them as for generation.
//
// Validation collects its lines in five texts (unmatched tags, generic tags
// outside groups, unused snapshots, unknown field values, field value
// warnings) and writes them as sections: a header line, a 36-hyphen
// separator, the lines and a blank line. Its result says whether every tag
// that names a snapshot names one of its kind; unknown tags, unused
// snapshots, field values and reference tags are reported but never make it
// false. The summary's lines end in "\r\n" and its separators have 33 (35
// before the field values) hyphens.
//
// Numbers come from template tags: a first number is read as a float, so one
// that no int holds is compared as it is and never converted to an int.

#include "qlnRepReportCreatorWord_p.h"

#include "impl/KROOpenXMLWordArchive.h"
#include "impl/KROReportTags.h"

#include "qlnRepSnapshot.h"

#include "qlnUgConvert_p.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace qln {
namespace rep {

namespace {

// Checks a template's tags against the snapshots of a repository, or describes a template without
// needing one. validateTemplate() reads the template once and hands its tags, kind by kind, to the
// validate helpers, which append finished lines to texts that it owns and puts in order in the
// report. For a tag that names a snapshot the checks run position, number, kind and stop at the
// first failure, so such a tag yields at most one line. summarizeTemplate() works from the tags
// alone. validate() and summarize() wrap these two, convert between the string types and accept a
// null result pointer.
const wchar_t* const s_wordValSeparator = L"------------------------------------\n";
const wchar_t* const s_wordSumSeparator = L"---------------------------------\r\n";
const wchar_t* const s_wordSumFieldSeparator = L"-----------------------------------\r\n";

// The tag's first number, truncated; false when the tag has none.
bool WordValFirstNumber(const KRWordDocumentTag& tag, double* pdNumber)
{
    // A float holds whole numbers exactly up to 16777216; a larger one may already arrive rounded.
    float fNumber = 0.0f;
    // Without a number *pdNumber stays untouched, so callers must go by the result. A number read
    // as 2.9 counts as 2: the fraction is dropped, not rounded.
    if (!KRReportTag::FirstNumber(tag.m_sTag, &fNumber)) return false;
    *pdNumber = std::trunc(static_cast<double>(fNumber));
    return true;
}

// Must hold before a cast to int, which is undefined for a double outside the range. Both limits
// are exact in a double, and a NaN fails the comparison.
bool WordValFitsInt(double dNumber)
{
    return dNumber >= static_cast<double>(INT_MIN) && dNumber <= static_cast<double>(INT_MAX);
}

// The number as the messages write it: decimal, exact also beyond int.
KRString WordValNumberText(double dNumber)
{
    // The value is already truncated, so "%.0f" has no fraction to round: 3e9 is written as
    // 3000000000.
    return WordValFitsInt(dNumber) ? KRString::Make(static_cast<int>(dNumber)) : KRString::MakeForm("%.0f", dNumber);
}

bool WordValIsReference(const KRString& sTag)
{
    return sTag.StartsWith(KRString(L"REF_"));
}

// Stops at the first match; an empty list gives false.
bool WordValAnyReference(const KRWordDocumentTagArray& tags)
{
    for (int i = 0; i < tags.GetSize(); ++i)
        if (WordValIsReference(tags.GetData(i)->m_sTag)) return true;
    return false;
}

// Adds the header even when there are no lines, so callers test the text for blank first.
void WordValAppendSection(KRString& report, const wchar_t* pszHeader, const KRString& sLines)
{
    report += KRString(pszHeader) + KRString(s_wordValSeparator) + sLines + KRString(L"\n\n");
}

} // namespace

// A null report drops only the text; the checks still run and give the same result.
bool ReportCreatorWordPrivate::validate(Str* report) const
{
    KRString sReport(L"");
    const bool bValid = validateTemplate(sReport);
    if (report) *report = ug::Convert::toStr(sReport);
    return bValid;
}

// Expects an empty report: the two early exits replace its text, while the sections below append
// to it and the closing message depends on it being blank.
bool ReportCreatorWordPrivate::validateTemplate(KRString& report) const
{
    XBSnapshotCollection snapshots;
    ReportGeneration::collectSnapshots(m_repository.p(), snapshots);
    // Tested before the template is opened, so with an empty repository this message comes even
    // when the template cannot be read.
    if (snapshots.empty())
    {
        report = KRString(L"No active snapshots in repository");
        return false;
    }
    KROpenXMLWordArchive archive;
    // The order matters: hasDocument() needs an archive that is already open.
    if (!archive.Open(m_sTemplatePath, XB_ZIP_OPEN_READ_ONLY) || !hasDocument(archive))
    {
        report = KRString(L"Not able to open template file");
        return false;
    }
    // An empty list stands for a reference repository that is not set as well as for one without
    // snapshots; the code below treats both alike.
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);
    KRWordDocumentContent content;
    archive.GetDocumentContent(content);

    KRString sUnmatched(L""), sGenericOutside(L""), sUnused(L""), sUnknownFields(L""), sWarnings(L"");
    bool bValid = true;
    // The entries refer to the arrays inside content and copy nothing, so content must outlive
    // them. Chart tags expect a TABLE snapshot, just as table tags do.
    const struct
    {
        const KRWordDocumentTagArray& tags;
        int iType;
    } kinds[] = {{content.m_aPictureTags, Snapshot::IMAGE},
                 {content.m_aTableTags, Snapshot::TABLE},
                 {content.m_aChartTags, Snapshot::TABLE},
                 {content.m_aKRFxTags, Snapshot::KRFX_MODEL}};
    // A failure does not end the loops: bValid only ever goes from true to false, and the
    // remaining tags still add their lines.
    for (const auto& kind : kinds)
        for (int i = 0; i < kind.tags.GetSize(); ++i)
            if (!validateTag(*kind.tags.GetData(i), kind.iType, snapshots, refSnapshots, sUnmatched, sGenericOutside))
                bValid = false;
    // Titles and texts suit a snapshot of any type, so there is no check of the kind here. A tag
    // that fails on its position is not checked for its number as well.
    for (const KRWordDocumentTagArray* pTags : {&content.m_aTextTags, &content.m_aTitleTags})
        for (int i = 0; i < pTags->GetSize(); ++i)
        {
            const KRWordDocumentTag& tag = *pTags->GetData(i);
            if (!validateTagPosition(tag, sGenericOutside))
                bValid = false;
            else if (!validateSituationIndex(tag, WordValIsReference(tag.m_sTag) ? refSnapshots : snapshots, sUnmatched))
                bValid = false;
        }
    // The helpers add to these two texts only when they also return false, so a valid result has
    // nothing to write here.
    if (!bValid)
    {
        if (!sUnmatched.IsBlank()) WordValAppendSection(report, L"Unmatched tags:\n", sUnmatched);
        if (!sGenericOutside.IsBlank()) WordValAppendSection(report, L"Generic tags outside group:\n", sGenericOutside);
    }

    KRString sUnknown(L"");
    for (int i = 0; i < content.m_aUnknownTags.GetSize(); ++i)
    {
        const KRWordDocumentTag& tag = *content.m_aUnknownTags.GetData(i);
        // A group can be among the unknown tags too; it is a container and not a misspelt tag, so
        // it gets no line.
        if (!tag.m_bIsGroup) sUnknown += tag.m_sTag + KRString(L": Unknown tag\n");
    }
    if (!sUnknown.IsEmpty())
        report += KRString(L"Unknown tags:\n") + KRString(s_wordValSeparator) + sUnknown + KRString(L"\n\n");

    (void)validateSituationUsage(snapshots, content, false, sUnused);
    // Appends to the same text as the pass before, so both repositories share one section.
    if (!refSnapshots.empty()) (void)validateSituationUsage(refSnapshots, content, true, sUnused);
    if (!sUnused.IsBlank()) WordValAppendSection(report, L"Unused snapshots\n", sUnused);

    // Each field tag is offered to both passes, and validateMacro() passes over a tag that belongs
    // to the other one. Without reference snapshots the second pass is left out, so the names in
    // "REF_" fields go unchecked.
    for (int i = 0; i < content.m_aMacroTags.GetSize(); ++i)
    {
        const KRWordDocumentTag& tag = *content.m_aMacroTags.GetData(i);
        (void)validateMacro(tag, snapshots, false, sUnknownFields, sWarnings);
        if (!refSnapshots.empty()) (void)validateMacro(tag, refSnapshots, true, sUnknownFields, sWarnings);
    }
    if (!sUnknownFields.IsBlank()) WordValAppendSection(report, L"Unknown field values\n", sUnknownFields);
    if (!sWarnings.IsBlank()) WordValAppendSection(report, L"Field value warnings\n", sWarnings);

    if (refSnapshots.empty())
    {
        bool bReferenceTags = false;
        for (const KRWordDocumentTagArray* pTags : {&content.m_aTitleTags, &content.m_aTextTags, &content.m_aPictureTags,
                                                    &content.m_aKRFxTags, &content.m_aTableTags})
            bReferenceTags = bReferenceTags || WordValAnyReference(*pTags);
        if (bReferenceTags)
            report += KRString(L"Reference tags\n") + KRString(s_wordValSeparator) +
                      KRString(L"Reference tags were found in template, but no reference repository specified\n\n");
    }
    archive.Close();
    // Nothing was appended by any section, so the reader gets a sentence instead of an empty
    // report.
    if (report.IsBlank()) report = KRString(L"No warnings or errors found");
    return bValid;
}

// Picks the list by the "REF_" prefix, then checks from the general to the particular. With 3
// snapshots, SIT5_PICTURE passes the position check, fails in validateSituationIndex() with
// "Snapshot 5 does not exist" and never reaches the check of its kind.
bool ReportCreatorWordPrivate::validateTag(const KRWordDocumentTag& tag, int iExpectedType,
                                           const XBSnapshotCollection& snapshots,
                                           const XBSnapshotCollection& refSnapshots, KRString& unmatched,
                                           KRString& genericOutside) const
{
    const bool bReference = WordValIsReference(tag.m_sTag);
    // Without reference snapshots a reference tag stays as it is: nothing
    // to check it against.
    if (bReference && refSnapshots.empty()) return true;
    const XBSnapshotCollection& list = bReference ? refSnapshots : snapshots;
    if (!validateTagPosition(tag, genericOutside)) return false;
    // A tag inside a group has no fixed snapshot to compare with, so its place in the group is
    // enough.
    if (tag.m_iGroupIndex >= 0) return true;
    return validateSituationIndex(tag, list, unmatched) && validateSituationObject(tag, iExpectedType, list, unmatched);
}

// A tag is generic when it has no number, and -1 means that no group encloses it; only both
// together fail. SIT3_TITLE passes anywhere, SIT_TITLE only within a group.
bool ReportCreatorWordPrivate::validateTagPosition(const KRWordDocumentTag& tag, KRString& genericOutside) const
{
    double dNumber = 0.0;
    if (WordValFirstNumber(tag, &dNumber) || tag.m_iGroupIndex != -1) return true;
    genericOutside += tag.m_sTag + KRString(L": Generic tag found outside group\n");
    return false;
}

// Snapshot numbers in tags start at 1. With 4 snapshots, 1 to 4 pass, while 0 and 5 add a line.
bool ReportCreatorWordPrivate::validateSituationIndex(const KRWordDocumentTag& tag,
                                                      const XBSnapshotCollection& snapshots,
                                                      KRString& unmatched) const
{
    if (tag.m_iGroupIndex >= 0) return true;
    double dNumber = 0.0;
    // No line is added here, because validateTagPosition(), which the callers run first, has
    // already reported a tag without a number outside a group.
    if (!WordValFirstNumber(tag, &dNumber)) return false;
    // Compared as doubles, so a number too large for int simply fails. With an empty list no
    // number passes.
    if (dNumber >= 1.0 && dNumber <= static_cast<double>(snapshots.size())) return true;
    unmatched += tag.m_sTag + KRString(L": Snapshot ") + WordValNumberText(dNumber) + KRString(L" does not exist\n");
    return false;
}

// Pictures and KRFx models stand in for each other: a picture tag accepts a KRFX_MODEL snapshot
// and a KRFx tag an IMAGE one. A TABLE expectation accepts nothing but TABLE.
bool ReportCreatorWordPrivate::validateSituationObject(const KRWordDocumentTag& tag, int iExpectedType,
                                                       const XBSnapshotCollection& snapshots,
                                                       KRString& unmatched) const
{
    double dNumber = 0.0;
    if (!WordValFirstNumber(tag, &dNumber)) return false;
    // Only a number in the list reaches here; anything else names nothing.
    if (!(dNumber >= 1.0 && dNumber <= static_cast<double>(snapshots.size()))) return false;
    // The range check above makes the cast and the subtraction valid: number 3 reads position 2.
    const int iType = snapshots.at(static_cast<size_t>(dNumber) - 1)->type();
    const bool bPicture = iType == Snapshot::IMAGE || iType == Snapshot::KRFX_MODEL;
    const bool bMatch = iExpectedType == Snapshot::TABLE ? iType == Snapshot::TABLE : bPicture;
    if (bMatch) return true;
    unmatched += tag.m_sTag + KRString(L": Snapshot does not match tag type\n");
    return false;
}

// Goes from the snapshots to the tags, the reverse of validateTag(): it builds the tag texts that
// would name each snapshot and looks them up. For the second snapshot of the reference list these
// start with "REF_SIT2_". A snapshot also counts as used when it is chosen for generic tags and
// the template has some.
bool ReportCreatorWordPrivate::validateSituationUsage(const XBSnapshotCollection& snapshots,
                                                      const KRWordDocumentContent& content, bool bReference,
                                                      KRString& unused) const
{
    const KRString sPrefix(bReference ? L"REF_SIT" : L"SIT");
    // Built once before the loop, since each snapshot asks for up to four texts.
    const WordTagLookup titles(content.m_aTitleTags), texts(content.m_aTextTags), pictures(content.m_aPictureTags),
        krfx(content.m_aKRFxTags), tables(content.m_aTableTags), charts(content.m_aChartTags);
    bool bGenericTags = false;
    for (const KRWordDocumentTagArray* pTags :
         {&content.m_aPictureTags, &content.m_aKRFxTags, &content.m_aTableTags, &content.m_aChartTags,
          &content.m_aTitleTags, &content.m_aTextTags, &content.m_aMacroTags})
        bGenericTags = bGenericTags || pTags->HasGenericTag();
    // A sorted copy, because binary_search() needs order and the setting keeps the indices as they
    // were given.
    std::vector<int> generic(m_aGenericIndices.GetDataPtr(), m_aGenericIndices.GetDataPtr() + m_aGenericIndices.GetNumItems());
    std::sort(generic.begin(), generic.end());

    const auto tag = [&sPrefix](int n, const wchar_t* pszKind) {
        return sPrefix + KRString::Make(n) + KRString(L"_") + KRString(pszKind);
    };
    for (size_t p = 0; p < snapshots.size(); ++p)
    {
        // p counts from 0 and the tags from 1. The generic indices are compared with p, so the
        // snapshot written as 3 in tags and messages is generic index 2.
        const int n = static_cast<int>(p) + 1;
        // Title and text tags count for a snapshot of any type; the others below count only for
        // the types they can show.
        bool bUsed = titles.Has(tag(n, L"TITLE")) || texts.Has(tag(n, L"TEXT"));
        if (!bUsed && bGenericTags) bUsed = std::binary_search(generic.begin(), generic.end(), static_cast<int>(p));
        if (!bUsed)
        {
            if (snapshots.at(p)->type() == Snapshot::TABLE)
                bUsed = tables.Has(tag(n, L"TABLE")) || charts.Has(tag(n, L"CHART"));
            else if (snapshots.at(p)->type() == Snapshot::IMAGE || snapshots.at(p)->type() == Snapshot::KRFX_MODEL)
                bUsed = pictures.Has(tag(n, L"PICTURE")) || krfx.Has(tag(n, L"KRFX"));
        }
        if (!bUsed) unused += KRString(L"Snapshot ") + KRString::Make(n) + KRString(L" not used.\n");
    }
    // Judges the whole text, including lines left by an earlier call with the same string.
    return unused.IsBlank();
}

// Peels the tag down to the bare field name, noting the prefixes on the way. REF_SIT2_$Mass$
// becomes SIT2_$Mass$, then $Mass$ with number 2, then Mass, which is looked up in the second
// reference snapshot. The messages about the name show the peeled form, those about the tag its
// full text.
bool ReportCreatorWordPrivate::validateMacro(const KRWordDocumentTag& tag, const XBSnapshotCollection& snapshots,
                                             bool bReference, KRString& unknownFields, KRString& warnings) const
{
    KRString sName = tag.m_sTag;
    bool bReferenceField = false;
    if (sName.StartsWith(KRString(L"REF_")))
    {
        sName.Replace(KRString(L"REF_"), KRString(), 1);
        bReferenceField = true;
    }
    bool bGeneric = false;
    if (sName.StartsWith(KRString(L"SIT_")))
    {
        sName.Replace(KRString(L"SIT_"), KRString());
        bGeneric = true;
    }
    // -1 stands for no number after "SIT", which holds for generic fields and for malformed ones;
    // bGeneric tells them apart.
    double dNumber = -1.0;
    // The number has to follow "SIT" directly, at position 3. A digit further on belongs to the
    // name and must not be taken for a snapshot number.
    if (sName.StartsWith(KRString(L"SIT")) && sName.FindFirstNumber() == 3)
    {
        dNumber = std::trunc(static_cast<double>(sName.GetFirstFloat(0)));
        // A number no int holds is kept as it is; no tag text spells it
        // as the "SIT" prefix would, so nothing is removed for it.
        if (WordValFitsInt(dNumber))
            sName.Replace(KRString(L"SIT") + KRString::Make(static_cast<int>(dNumber)) + KRString(L"_"), KRString());
    }
    sName.Replace(KRString(L"$"), KRString());
    // Leaves the tag to the pass for the other repository. This comes before any message,
    // otherwise a tag would be reported in both passes or looked up in the wrong list.
    if (bReferenceField != bReference) return unknownFields.IsEmpty() && warnings.IsEmpty();

    const KRString& sTag = tag.m_sTag;
    // Neither "SIT_" nor "SIT" with a number was found, so there is no snapshot to look in.
    if (dNumber == -1.0 && !bGeneric)
    {
        unknownFields += sTag + KRString(L": Syntax of field not correct\n");
        return false;
    }
    // Only a warning, and the search for the name goes on, so one tag can add a line to both
    // texts.
    if (dNumber == -1.0 && tag.m_iGroupIndex == -1) warnings += sTag + KRString(L": Generic field found outside group\n");
    const Str name = ug::Convert::toStr(sName);
    // The two range branches must come before the last one, which uses the number minus 1 as a
    // position.
    if (dNumber > static_cast<double>(snapshots.size()))
    {
        warnings += sTag + KRString(L": Snapshot ") + WordValNumberText(dNumber) + KRString(L" does not exist\n");
    }
    else if (dNumber < 1.0)
    {
        // A generic field may be filled from different snapshots, so the name is counted over the
        // list. With 3 snapshots, a count of 0 or 2 adds a line, and 3 adds none.
        size_t uHolding = 0;
        for (size_t i = 0; i < snapshots.size(); ++i)
        {
            const std::map<Str, Str> values = snapshots.at(i)->fieldValues();
            if (values.count(name) > 0) ++uHolding;
        }
        if (uHolding == 0)
            unknownFields += sName + KRString(L": Generic field not found in any snapshots\n");
        else if (uHolding < snapshots.size())
            unknownFields += sName + KRString(L": Generic field not found for all snapshots\n");
    }
    else if (snapshots.at(static_cast<size_t>(dNumber) - 1)->fieldValues().count(name) == 0)
    {
        unknownFields += sName + KRString(L": Unknown field name\n");
    }
    // Speaks for both texts as a whole, so lines from earlier tags make it false too.
    return unknownFields.IsEmpty() && warnings.IsEmpty();
}

// Static, as it needs no creator and no repository. The result says whether the template could be
// read, also when summary is null.
bool ReportCreatorWordPrivate::summarize(const Str& templatePath, Str* summary)
{
    KRString sSummary(L"");
    const bool bRead = summarizeTemplate(ug::Convert::toKRString(templatePath), sSummary);
    if (summary) *summary = ug::Convert::toStr(sSummary);
    return bRead;
}

// Makes two passes over the tags for the groups, and a third for the tags with a fixed snapshot
// number.
bool ReportCreatorWordPrivate::summarizeTemplate(const KRString& templatePath, KRString& summary)
{
    KROpenXMLWordArchive archive;
    if (!archive.Open(templatePath, XB_ZIP_OPEN_READ_ONLY) || !hasDocument(archive))
    {
        summary = KRString(L"Not able to open template file");
        return false;
    }
    KRWordDocumentContent content;
    archive.GetDocumentContent(content);
    // The rest works on content alone, so the file need not stay open while the text is built.
    archive.Close();
    const KRWordDocumentTagArray& all = *content.GetAllTags();

    // The kinds each group holds, in one pass over the tags: bit k for the
    // k-th kind of the list below.
    static const struct
    {
        SitTypeTag eType;
        const wchar_t* pszLine;
    } s_groupKinds[] = {{SIT_TAG_TITLE, L"Title\r\n"},        {SIT_TAG_TEXT, L"Description\r\n"},
                        {SIT_TAG_PICTURE, L"Image\r\n"},      {SIT_TAG_KRFX, L"KRFx 3D Model\r\n"},
                        {SIT_TAG_TABLE, L"Table data\r\n"},   {SIT_TAG_CHART, L"Table chart\r\n"},
                        {SIT_TAG_MACRO, L"Field values\r\n"}};
    // Counted first, because the count sizes the table of masks and bounds the group indices
    // below.
    int iGroups = 0;
    for (int i = 0; i < all.GetSize(); ++i)
        if (all.GetData(i)->m_bIsGroup) ++iGroups;
    std::vector<unsigned> groupKinds(static_cast<size_t>(iGroups), 0u);
    for (int i = 0; i < all.GetSize(); ++i)
    {
        const KRWordDocumentTag& tag = *all.GetData(i);
        // Skips tags outside groups, and keeps an index without a counted group from reaching past
        // the vector.
        if (tag.m_iGroupIndex < 0 || tag.m_iGroupIndex >= iGroups) continue;
        // A title sets bit 0 and a picture bit 2, so a group with both ends up with mask 5;
        // repeated tags change nothing.
        for (size_t k = 0; k < sizeof(s_groupKinds) / sizeof(s_groupKinds[0]); ++k)
            if (tag.m_eType == s_groupKinds[k].eType) groupKinds[static_cast<size_t>(tag.m_iGroupIndex)] |= 1u << k;
    }

    summary += KRString(L"Generic groups:\r\n") + KRString(s_wordSumSeparator);
    for (int g = 0; g < iGroups; ++g)
    {
        const unsigned uKinds = groupKinds[static_cast<size_t>(g)];
        // An empty mask means that no tag of the listed kinds lies in the group. Groups are
        // numbered from 0 here, unlike snapshots in tags.
        if (uKinds == 0)
        {
            summary += KRString(L"Group number ") + KRString::Make(g) +
                       KRString(L" contains no generic tags and will not be unrolled\r\n");
            continue;
        }
        summary += KRString(L"Content of generic group ") + KRString::Make(g) + KRString(L":\r\n");
        // Lines follow the order of the list, not that of the tags in the template.
        for (size_t k = 0; k < sizeof(s_groupKinds) / sizeof(s_groupKinds[0]); ++k)
            if (uKinds & (1u << k)) summary += KRString(s_groupKinds[k].pszLine);
        summary += KRString(L"\r\n");
    }
    if (iGroups == 0) summary += KRString(L"No generic groups found\r\n");

    summary += KRString(L"\r\nStatic snapshots\r\n") + KRString(s_wordSumSeparator) +
               KRString(L"The following snapshots are referenced:\r\n");
    // Field values are gathered aside during the loop, since they form a section of their own
    // after the other kinds.
    KRString sFields(L"");
    for (int i = 0; i < all.GetSize(); ++i)
    {
        const KRWordDocumentTag& tag = *all.GetData(i);
        // -1 marks a tag without a fixed snapshot number; those are covered by the groups part.
        if (tag.m_iSitIndex == -1) continue;
        const KRString sStart = KRString(L"Snapshot #") + KRString::Make(tag.m_iSitIndex) + KRString(L": ");
        // Stays null for field values and for types not listed, which then add no line to this
        // section.
        const wchar_t* pszKind = nullptr;
        switch (tag.m_eType)
        {
        case SIT_TAG_PICTURE: pszKind = L"Image"; break;
        case SIT_TAG_TITLE: pszKind = L"Title"; break;
        case SIT_TAG_TEXT: pszKind = L"Text"; break;
        case SIT_TAG_KRFX: pszKind = L"KRFx 3D Model"; break;
        case SIT_TAG_TABLE: pszKind = L"Table data"; break;
        case SIT_TAG_CHART: pszKind = L"Chart data"; break;
        case SIT_TAG_MACRO: sFields += sStart + tag.m_sTag + KRString(L"\r\n"); break;
        default: break;
        }
        // One line per tag, so a snapshot with a title and an image appears twice.
        if (pszKind) summary += sStart + KRString(pszKind) + KRString(L"\r\n");
    }
    if (!sFields.IsEmpty())
        summary += KRString(L"\r\nStatic snapshots: Field values\r\n") + KRString(s_wordSumFieldSeparator) + sFields;
    return true;
}

} // namespace rep
} // namespace qln
