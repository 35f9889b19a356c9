// Validation and summary of presentation templates. Both open the template
// read-only and read it through the slide content list, as generation does.
// Validation runs one pass for the repository and, when one is set, one for
// the reference repository; its report is plain text of sections, each a
// header line, a 36-hyphen separator, its lines and a blank line. Only
// mixed KRFx tags, picture, KRFx, table and chart tags that fail their
// check and title or text tags naming no snapshot fail a pass; empty text
// shapes, field findings and unused snapshots are warnings. The summary
// ends its lines with "\r\n" and uses 33-hyphen separators.
//
// A template whose presentation part or one of whose slide parts cannot be
// read replaces the report by saying so and fails, as a template that
// cannot be opened does: generation refuses it, since no reader opens what
// it would make.
//
// A tag numbered 0 (or below) names no snapshot: it is reported as one that
// does not exist and fails the pass, as a number past the repository does.
// Lines are built by appending, never through a fixed-size format buffer:
// tag names are template text of any length.

#include "qlnRepReportCreatorPowerPoint_p.h"

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROReportTags.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"


#include <climits>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace qln {
namespace rep {

namespace {

const wchar_t* const s_pszPptValSeparator = L"------------------------------------\n";
const wchar_t* const s_pszPptSumSeparator = L"---------------------------------\r\n";

// The header has to end in its own line feed, because the separator is added directly behind it.
void PptValSection(KRString& sReport, const wchar_t* pszHeader, const KRString& sBody)
{
    sReport += KRString(pszHeader) + s_pszPptValSeparator + sBody + L"\n\n";
}

// The tags of the kind over all slides, sorted (without repeats when asked).
KRStringArray PptValTags(const KRSlideContentPtrArray& slides, SitTypeTag eKind, bool bUnique)
{
    KRStringArray asTags;
    (void)slides.GetTags(eKind, asTags);
    // With repeats kept, a tag is checked and reported as many times as GetTags returned it;
    // validateTemplate asks for unique tags only for pictures.
    if (bUnique)
        asTags.RemoveDuplicates(false);
    else
        asTags.Sort();
    return asTags;
}

// Copies the tags into a hash set, so repeats collapse and the set doesn't depend on the array
// afterwards.
std::unordered_set<std::wstring> PptValSet(const KRStringArray& asTags)
{
    std::unordered_set<std::wstring> set;
    for (int i = 0; i < asTags.GetNumItems(); ++i) set.emplace(~asTags.Get(i));
    return set;
}

// Images and KRFx models stand in for each other: a tag of either kind accepts a snapshot of
// either type.
bool PptValImageOrKRFx(int iType)
{
    return iType == Snapshot::IMAGE || iType == Snapshot::KRFX_MODEL;
}

// Relies on SitTypeTag placing each reference kind directly after its plain kind. An enumerator
// inserted between such a pair would make the reference pass read the wrong tags.
SitTypeTag PptValKind(SitTypeTag ePlain, bool bReference)
{
    return static_cast<SitTypeTag>(ePlain + (bReference ? 1 : 0));
}

// The number of the first-number rule as an int; false without one. Numbers
// beyond the int range are held at its ends.
bool PptValFirstNumber(const KRString& sTag, int& iNumber)
{
    // The fraction is cut toward zero, so 2.9 gives 2 and -0.5 gives 0. The comparison is made in
    // double before the cast, since casting an out-of-range value to int is undefined.
    float fNumber = 0.0f;
    if (!KRReportTag::FirstNumber(sTag, &fNumber)) return false;
    const double dNumber = std::trunc(static_cast<double>(fNumber));
    // The limits stop one short of the int range. validateSituationIndex subtracts 1, which at
    // INT_MIN + 1 still fits, and the largest position it can then return is INT_MAX - 2, which
    // leaves INT_MAX free to mean that the tag has no number.
    if (dNumber >= static_cast<double>(INT_MAX - 1))
        iNumber = INT_MAX - 1;
    else if (dNumber <= static_cast<double>(INT_MIN + 1))
        iNumber = INT_MIN + 1;
    else
        iNumber = static_cast<int>(dNumber);
    return true;
}

// A package part's path as written in zip listings, with "/".
KRString PptValPartName(KRString sPath)
{
    // Parts are addressed with backslashes in this code, as in the slide path built by
    // validateTemplate. The parameter is a copy, so the caller's path keeps them.
    sPath.Replace(L'\\', L'/');
    return sPath;
}

// Number 3 with the text Image gives "Snapshot #3: Image" and a line end.
KRString PptValSumLine(int iNumber, const wchar_t* pszWhat)
{
    return KRString(L"Snapshot #") + KRString::Make(iNumber) + L": " + pszWhat + L"\r\n";
}

} // namespace

// Returns true only if each pass that ran succeeded. A null report drops the text but not the
// result.
bool ReportCreatorPowerPointPrivate::validate(Str* report) const
{
    KRString sReport(L"");
    bool bValid = validateTemplate(sReport, false);
    // The call stands left of the && so that the reference pass runs, and adds its section, even
    // when the repository pass has failed.
    if (m_referenceRepository.notNull()) bValid = validateTemplate(sReport, true) && bValid;
    if (report) *report = ug::Convert::toStr(sReport);
    return bValid;
}

// Runs one pass. A pass that stops early assigns its message to the report instead of appending
// it, so a reference pass that stops this way also removes the repository's section.
bool ReportCreatorPowerPointPrivate::validateTemplate(KRString& report, bool reference) const
{
    const KRString sSeparator(s_pszPptValSeparator);
    if (!reference)
        report = KRString(L"\nVALIDATION OF REPOSITORY\n") + sSeparator;
    else
        report += KRString(L"\n\nVALIDATION OF REFERENCE REPOSITORY\n") + sSeparator;
    // The order of this collection defines the numbers in tags: snapshot n is the element at
    // position n - 1.
    XBSnapshotCollection snapshots;
    ReportGeneration::collectSnapshots(reference ? m_referenceRepository.p() : m_repository.p(), snapshots);
    // Tested before the template is opened, so with no snapshots the report says so even if the
    // template could not be opened either.
    if (snapshots.empty())
    {
        report = KRString(L"No active snapshots in repository");
        return false;
    }
    KROpenXMLPresentation package;
    if (!package.Open(m_sTemplatePath, XB_ZIP_OPEN_READ_ONLY))
    {
        report = KRString(L"Not able to open template file");
        return false;
    }
    // A template whose presentation part or a slide part cannot be read
    // gives no report, as generation refuses it; one without tags finds
    // nothing here.
    KRString sUnreadable;
    // Both conditions are needed: the call can return false without naming a part, and the pass
    // then goes on with the slide list as it is.
    if (!package.CreateSlideContentList(&sUnreadable) && !sUnreadable.IsEmpty())
    {
        report = KRString(L"Not able to read ") + PptValPartName(sUnreadable) + L" of the template file";
        return false;
    }
    // The package has to stay open while the checks run, because the slide parts are read from it
    // again further down.
    const KRSlideContentPtrArray& slides = *package.GetSlideContentArray();

    bool bValid = true;
    KRString sUnmatched(L"");
    // This check takes no reference flag, so with a reference repository set the same slides are
    // listed in both passes.
    const KRIntArray aiMixed = slides.HasMixedKRFxTags();
    for (int i = 0; i < aiMixed.GetNumItems(); ++i)
    {
        sUnmatched += KRString(L"Slide ") + KRString::Make(aiMixed.Get(i)) +
                      L" has both static and generic KRFx snapshots\n";
        bValid = false;
    }

    const KRStringArray asPictures = PptValTags(slides, PptValKind(SIT_TAG_PICTURE, reference), true);
    const KRStringArray asKRFx = PptValTags(slides, PptValKind(SIT_TAG_KRFX, reference), false);
    const KRStringArray asTables = PptValTags(slides, PptValKind(SIT_TAG_TABLE, reference), false);
    const KRStringArray asCharts = PptValTags(slides, PptValKind(SIT_TAG_CHART, reference), false);
    const KRStringArray asTexts = PptValTags(slides, PptValKind(SIT_TAG_TEXT, reference), false);
    const KRStringArray asTitles = PptValTags(slides, PptValKind(SIT_TAG_TITLE, reference), false);
    // Pairs each tag list with the snapshot type it needs. Chart tags are drawn from table
    // snapshots, so both lists ask for TABLE. The entries refer to the arrays above and copy
    // nothing.
    const struct
    {
        const KRStringArray& tags;
        Snapshot::SnapshotType type;
    } kinds[] = {{asPictures, Snapshot::IMAGE},
                 {asKRFx, Snapshot::KRFX_MODEL},
                 {asTables, Snapshot::TABLE},
                 {asCharts, Snapshot::TABLE}};
    // The loop doesn't stop at the first failure, so the report lists the findings for all four
    // kinds.
    for (const auto& kind : kinds)
        for (int i = 0; i < kind.tags.GetNumItems(); ++i)
            if (!validateTag(kind.tags.Get(i), kind.type, snapshots, sUnmatched)) bValid = false;
    // Title and text tags need a snapshot only when they name one.
    const auto checkIndex = [&](const KRStringArray& asTags) {
        for (int i = 0; i < asTags.GetNumItems(); ++i)
        {
            // INT_MAX means no number and has to be excluded first, as it would otherwise count as
            // a position past the end. With three snapshots, SIT4_TITLE gives position 3 and
            // fails, while SIT_TITLE passes. The snapshot's type is not looked at.
            const int iPosition = validateSituationIndex(asTags.Get(i), snapshots, sUnmatched);
            if (iPosition != INT_MAX && (iPosition < 0 || static_cast<size_t>(iPosition) >= snapshots.size()))
                bValid = false;
        }
    };
    checkIndex(asTexts);

    KRString sEmpty(L"");
    // Empty shapes are found in the slide XML itself. A slide missing from the list or not
    // readable here is skipped, and the result is ignored because an empty shape is only a
    // warning. Plain and reference tags are not told apart, so both passes list the same shapes.
    for (int i = 0; i < slides.GetSize(); ++i)
    {
        const KRSlideContent* pSlide = slides.GetAt(i);
        if (!pSlide) continue;
        KROpenXMLSlideDocument slide(false, &package);
        if (!package.ReadXmlFile(KRString(L"ppt\\slides\\") + pSlide->GetSlideFilename(), &slide)) continue;
        (void)validateTitleAndTextFields(slide, sEmpty);
    }
    if (!sEmpty.IsBlank()) report += KRString(L"Empty title/text tags:\n") + sSeparator + sEmpty + L"\n\n";

    // Titles are checked after the empty shapes but before the unmatched section is written, since
    // their lines belong in it.
    checkIndex(asTitles);
    // A pass can fail without a line here, because validateGenericTag returns false without adding
    // one; the section is then left out.
    if (!bValid && !sUnmatched.IsBlank()) PptValSection(report, L"Unmatched tags:\n", sUnmatched);

    const KRStringArray asFields = [&] {
        KRStringArray asAll;
        (void)slides.GetTags(PptValKind(SIT_TAG_MACRO, reference), asAll);
        return asAll;
    }();
    // Both strings collect over all field tags and are written as one section each after the loop.
    // Neither touches bValid.
    KRString sUnknownFields(L"");
    KRString sFieldWarnings(L"");
    for (int i = 0; i < asFields.GetNumItems(); ++i)
        (void)validateMacro(asFields.Get(i), snapshots, reference, sUnknownFields, sFieldWarnings);
    if (!sUnknownFields.IsBlank()) PptValSection(report, L"Unknown field values\n", sUnknownFields);
    if (!sFieldWarnings.IsBlank()) PptValSection(report, L"Field value warnings\n", sFieldWarnings);

    // Unused snapshots: looked up in sets, so the check grows with the tags
    // plus the snapshots.
    const KRString sPrefix(reference ? L"REF_" : L"");
    const std::unordered_set<std::wstring> titles = PptValSet(asTitles);
    const std::unordered_set<std::wstring> texts = PptValSet(asTexts);
    const std::unordered_set<std::wstring> krfx = PptValSet(asKRFx);
    const std::unordered_set<std::wstring> pictures = PptValSet(asPictures);
    const std::unordered_set<std::wstring> tables = PptValSet(asTables);
    const std::unordered_set<std::wstring> charts = PptValSet(asCharts);
    // The match is on the exact text of the tag, including case.
    const auto holds = [&](const std::unordered_set<std::wstring>& set, const KRString& sTag) {
        return set.count(std::wstring(~sTag)) > 0;
    };
    // Marks the positions listed in m_aGenericIndices, which count from 0, so that the loop below
    // needs no search per snapshot. Entries outside the collection are ignored.
    std::vector<char> abGeneric(snapshots.size(), 0);
    for (int k = 0; k < m_aGenericIndices.GetNumItems(); ++k)
    {
        const int iGeneric = m_aGenericIndices.Get(k);
        if (iGeneric >= 0 && static_cast<size_t>(iGeneric) < snapshots.size()) abGeneric[static_cast<size_t>(iGeneric)] = 1;
    }
    KRString sUnused(L"");
    // The INT_MAX bound keeps u + 1 within int for the casts below.
    for (size_t u = 0; u < snapshots.size() && u < static_cast<size_t>(INT_MAX); ++u)
    {
        // For u = 2 in the reference pass this is "REF_SIT3_", to which the kind is added, as in
        // REF_SIT3_TITLE.
        const KRString sNumbered = sPrefix + L"SIT" + KRString::Make(static_cast<int>(u + 1)) + L"_";
        const KRString sGeneric = sPrefix + L"SIT_";
        const bool g = abGeneric[u] != 0;
        // A numbered tag uses its snapshot directly; a generic tag uses it only if the snapshot's
        // position is marked as generic.
        const auto uses = [&](const std::unordered_set<std::wstring>& set, const wchar_t* pszKind) {
            return holds(set, sNumbered + pszKind) || (g && holds(set, sGeneric + pszKind));
        };
        // A title or text tag counts as use for a snapshot of any type. The tags for content are
        // looked up only if none is found.
        bool bUsed = holds(titles, sNumbered + L"TITLE") || holds(texts, sNumbered + L"TEXT") ||
                     (g && (holds(titles, sGeneric + L"TITLE") || holds(texts, sGeneric + L"TEXT")));
        const Snapshot* pSnapshot = snapshots.at(u);
        const int iType = pSnapshot ? pSnapshot->type() : 0;
        // Mirrors the type rules of validateTag: images and KRFx models are used by KRFX or
        // PICTURE tags, tables by TABLE or CHART tags.
        if (!bUsed && PptValImageOrKRFx(iType)) bUsed = uses(krfx, L"KRFX") || uses(pictures, L"PICTURE");
        if (!bUsed && iType == Snapshot::TABLE) bUsed = uses(tables, L"TABLE") || uses(charts, L"CHART");
        if (!bUsed) sUnused += KRString(L"Snapshot ") + KRString::Make(static_cast<int>(u + 1)) + L" not used.\n";
    }
    if (!sUnused.IsEmpty()) report += KRString(L"Unused snapshots\n") + sSeparator + sUnused;
    (void)package.Close();
    return bValid;
}

// Three outcomes: a tag without a number goes to the generic check, one with a number outside the
// collection fails with its line already added, and the rest are checked for type. The INT_MAX
// test has to come before the range test, which would reject it.
bool ReportCreatorPowerPointPrivate::validateTag(const KRString& tag, Snapshot::SnapshotType type,
                                                 const XBSnapshotCollection& snapshots, KRString& unmatched)
{
    const int iPosition = validateSituationIndex(tag, snapshots, unmatched);
    if (iPosition == INT_MAX) return validateGenericTag(tag, snapshots, unmatched);
    if (iPosition < 0 || static_cast<size_t>(iPosition) >= snapshots.size()) return false;
    return validateSituationObject(tag, type, snapshots, unmatched);
}

// Returns the position counted from 0, or INT_MAX without a number. A position outside the
// collection is returned as it is, after its line is added, so callers repeat the range test.
// Number 0 gives -1 and the line says "Snapshot 0 does not exist".
int ReportCreatorPowerPointPrivate::validateSituationIndex(const KRString& tag, const XBSnapshotCollection& snapshots,
                                                           KRString& unmatched)
{
    int iNumber = 0;
    if (!PptValFirstNumber(tag, iNumber)) return INT_MAX;
    const int iPosition = iNumber - 1;
    if (iPosition < 0 || static_cast<size_t>(iPosition) >= snapshots.size())
        unmatched += tag + L": Snapshot " + KRString::Make(iNumber) + L" does not exist\n";
    return iPosition;
}

bool ReportCreatorPowerPointPrivate::validateSituationObject(const KRString& tag, Snapshot::SnapshotType type,
                                                             const XBSnapshotCollection& snapshots,
                                                             KRString& unmatched)
{
    int iNumber = 0;
    // Only guards the access below and adds no line, because validateSituationIndex has already
    // reported such a number to validateTag's caller.
    if (!PptValFirstNumber(tag, iNumber) || iNumber < 1 || static_cast<size_t>(iNumber) > snapshots.size())
        return false;
    const Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(iNumber - 1));
    if (!pSnapshot) return false;
    const int iType = pSnapshot->type();
    // A KRFX tag on an image snapshot passes; a TABLE tag on one gets the mismatch line.
    if (iType == type || (PptValImageOrKRFx(iType) && PptValImageOrKRFx(type))) return true;
    unmatched += tag + L": Snapshot " + KRString::Make(iNumber) + L" does not match tag type\n";
    return false;
}

bool ReportCreatorPowerPointPrivate::validateGenericTag(const KRString& tag, const XBSnapshotCollection& snapshots,
                                                        KRString&)
{
    const bool bPicture = tag == L"SIT_PICTURE" || tag == L"REF_SIT_PICTURE";
    const bool bKnown = bPicture || tag == L"SIT_KRFX" || tag == L"REF_SIT_KRFX" || tag == L"SIT_TABLE" ||
                        tag == L"REF_SIT_TABLE" || tag == L"SIT_CHART" || tag == L"REF_SIT_CHART";
    // A tag without a number that is not one of the eight known generic names passes as long as
    // there is a snapshot at all.
    if (!bKnown) return !snapshots.empty();
    if (!bPicture) return true;
    // A generic picture slide gets no copy for a KRFx model.
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots.at(i) && snapshots.at(i)->type() == Snapshot::KRFX_MODEL) return false;
    return true;
}

// Adds a line for each title or text shape without text. False means either that such a shape was
// found or that the slide has no shape tree.
bool ReportCreatorPowerPointPrivate::validateTitleAndTextFields(KRXmlDocument& slide, KRString& emptyTags)
{
    KRXmlElement* pRoot = slide.GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pTree = pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
    if (!pTree) return false;
    bool bAllFilled = true;
    // Visits only shapes directly under the shape tree; those nested in group shapes are not
    // reached.
    for (KRXmlElement* pShape = pTree->GetFirstChildElement(KRString(L"p:sp")); pShape;
         pShape = pShape->GetNextSiblingElement(KRString(L"p:sp")))
    {
        const KRXmlElement* pProps = pShape->GetFirstChildFromPath(KRString(L"p:nvSpPr/p:cNvPr"));
        if (!pProps) continue;
        // The tag is the shape's name. The head lets through REF and whatever begins with SIT,
        // such as SIT3, and the tail then restricts the check to text and title tags.
        const KRString sName = pProps->GetAttributeString(KRString(L"name"), KRString(L""));
        const KRString sHead = KRReportTag::Head(sName);
        const KRString sTail = KRReportTag::Tail(sName);
        if (sHead != L"REF" && !sHead.StartsWith(KRString(L"SIT"))) continue;
        if (sTail != L"TEXT" && sTail != L"TITLE") continue;
        // Looks for the presence of a text element, not at its content.
        if (pShape->GetFirstChildFromPath(KRString(L"p:txBody/a:p/a:r/a:t"))) continue;
        emptyTags += sName + L": No body text for snapshot tag in template. Please enter some body text.\n";
        bAllFilled = false;
    }
    return bAllFilled;
}

// The two strings are shared by all calls of a pass, and the result is true only while both are
// empty. It therefore turns false for good once an earlier tag has left a finding.
bool ReportCreatorPowerPointPrivate::validateMacro(const KRString& tag, const XBSnapshotCollection& snapshots,
                                                   bool reference, KRString& unknownFields, KRString& fieldWarnings)
{
    KRString sField;
    bool bReferenceTag = false;
    bool bGeneric = false;
    int iIndex = -1;
    KRReportTag::SplitFieldTag(tag, sField, bReferenceTag, bGeneric, iIndex);
    // The name is used without its first character from here on, both for the key lookup and in
    // the messages.
    sField = sField.Mid(1);

    const auto clean = [&] { return unknownFields.IsEmpty() && fieldWarnings.IsEmpty(); };
    // A tag belonging to the other repository is left to that repository's pass.
    if (bReferenceTag != reference) return clean();
    if (!bGeneric && iIndex == -1)
    {
        unknownFields += tag + L": Syntax of field not correct\n";
        return false;
    }
    // Held at INT_MAX so that the comparison with iIndex stays within int.
    const int iCount = snapshots.size() < static_cast<size_t>(INT_MAX) ? static_cast<int>(snapshots.size()) : INT_MAX;
    const auto hasField = [&](const Snapshot* pSnapshot) {
        return pSnapshot && Utils::getKeysFromFieldValues(pSnapshot->fieldValues()).Find(sField) >= 0;
    };
    // Has to be decided before the last branch, which reads the snapshot at iIndex - 1. A number
    // past the end is a warning, while a field name that is not found goes to the unknown fields.
    if (iIndex > iCount)
    {
        fieldWarnings += tag + L": Snapshot " + KRString::Make(iIndex) + L" does not exist\n";
    }
    else if (iIndex < 1)
    {
        // A generic field should be present in every snapshot. Found in two of three, it is
        // reported as not found for all; a null snapshot counts as one without the field.
        int iFound = 0;
        for (size_t i = 0; i < snapshots.size(); ++i)
            if (hasField(snapshots.at(i))) ++iFound;
        if (iFound == 0)
            unknownFields += sField + L": Generic field not found in any snapshots\n";
        else if (iFound < iCount)
            unknownFields += sField + L": Generic field not found for all snapshots\n";
    }
    else if (!hasField(snapshots.at(static_cast<size_t>(iIndex - 1))))
    {
        unknownFields += sField + L": Unknown field name\n";
    }
    return clean();
}

// On failure the summary holds the message instead of the slide list. A null summary still gives
// the result.
bool ReportCreatorPowerPointPrivate::summarize(const Str& templatePath, Str* summary)
{
    KRString sSummary(L"");
    const bool bRead = summarizeTemplate(ug::Convert::toKRString(templatePath), sSummary);
    if (summary) *summary = ug::Convert::toStr(sSummary);
    return bRead;
}

bool ReportCreatorPowerPointPrivate::summarizeTemplate(const KRString& templatePath, KRString& summary)
{
    KROpenXMLPresentation package;
    if (!package.Open(templatePath, XB_ZIP_OPEN_READ_ONLY))
    {
        summary = KRString(L"Not able to open template file");
        return false;
    }
    (void)package.CreateSlideContentList();
    const KRSlideContentPtrArray& slides = *package.GetSlideContentArray();
    const KRString sSeparator(s_pszPptSumSeparator);
    // The kinds in the summary's order, with their static and generic lines.
    static const struct
    {
        SitTypeTag kind;
        const wchar_t* staticLine;
        const wchar_t* genericLine;
    } s_kinds[] = {{SIT_TAG_PICTURE, L"Image", L"Generic: Image\r\n"},
                   {SIT_TAG_TITLE, L"Title", L"Generic: Title\r\n"},
                   {SIT_TAG_TEXT, L"Text", L"Generic: Description\r\n"},
                   {SIT_TAG_KRFX, L"KRFx 3D Model", L"Generic: KRFx 3D model\r\n"},
                   {SIT_TAG_TABLE, L"Table data", L"Generic: Table data\r\n"},
                   {SIT_TAG_CHART, L"Chart data", L"Generic: Table chart\r\n"}};
    // The generic lines come in their own order: title, description, image,
    // KRFx, table, chart (positions in s_kinds).
    static const int s_aiGenericOrder[6] = {1, 2, 0, 3, 4, 5};
    for (int s = 0; s < slides.GetSize(); ++s)
    {
        const KRSlideContent* pSlide = slides.GetAt(s);
        // A null entry gets no section, but the numbering still counts it, since the slide number
        // comes from the list position.
        if (!pSlide) continue;
        bool abGeneric[6] = {false, false, false, false, false, false};
        KRString sStatic(L"");
        // Static lines are grouped by kind, with plain tags before reference tags within a kind.
        for (int k = 0; k < 6; ++k)
            for (bool bReference : {false, true})
            {
                const KRStringArray asTags = pSlide->GetSitTags(PptValKind(s_kinds[k].kind, bReference));
                for (int i = 0; i < asTags.GetNumItems(); ++i)
                {
                    // Generic tags only set a flag, so a slide shows each generic kind once,
                    // whereas every static tag adds its own line.
                    if (Utils::isTagGeneric(asTags.Get(i)))
                        abGeneric[k] = true;
                    else
                        sStatic += PptValSumLine(Utils::getTagIndex(asTags.Get(i)), s_kinds[k].staticLine);
                }
            }
        KRString sFields(L"");
        for (bool bReference : {false, true})
        {
            const KRStringArray asTags = pSlide->GetSitTags(PptValKind(SIT_TAG_MACRO, bReference));
            for (int i = 0; i < asTags.GetNumItems(); ++i)
            {
                const KRString& sTag = asTags.Get(i);
                // A negative index marks a generic field, which is listed by its whole tag instead
                // of a snapshot number.
                const int n = Utils::getTagIndex(sTag);
                sFields += n < 0 ? KRString(L"Generic: ") + sTag + L"\r\n" : PptValSumLine(n, ~sTag);
            }
        }
        const KRString sNumber = KRString::Make(s + 1);
        summary += KRString(L"Slide ") + sNumber + L":\r\n" + sSeparator;
        for (int k : s_aiGenericOrder)
            if (abGeneric[k]) summary += s_kinds[k].genericLine;
        // The line end follows even when there are no static lines, so each slide's block closes
        // with a blank line.
        summary += sStatic + L"\r\n";
        if (!sFields.IsEmpty())
            summary += KRString(L"\r\nSlide ") + sNumber + L" - Field values:\r\n" + sSeparator + sFields + L"\r\n\r\n";
    }
    (void)package.Close();
    return true;
}

} // namespace rep
} // namespace qln
