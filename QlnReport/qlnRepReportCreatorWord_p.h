#pragma once

// The word-processor creator's private object: generation
// (qlnRepReportCreatorWord.cpp) and validation with the template summary
// (qlnRepReportCreatorWordValidate.cpp). The settings live in the office
// creators' shared base.

#include "qlnRepReportCreator_p.h"

#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <string>
#include <unordered_set>

class KROpenXMLWordArchive;
class KRReportOutput;
class KRWordDocumentContent;
class KRWordDocumentTag;
class KRWordDocumentTagArray;

namespace qln {
namespace rep {

// The top-level tags (no enclosing control) of one tag list, looked up by
// exact text: the answers of KRWordDocumentTagArray::Exists without a walk of
// the list per lookup. Generation and validation ask once per snapshot and
// kind, and a group unrolled for many snapshots holds as many tags.
class WordTagLookup
{
public:
    explicit WordTagLookup(const KRWordDocumentTagArray& tags);
    bool Has(const KRString& sTag) const { return m_tags.count(std::wstring(~sTag)) > 0; }

private:
    std::unordered_set<std::wstring> m_tags;
};

class ReportCreatorWordPrivate : public ReportCreatorOfficePrivate
{
public:
    using ReportCreatorOfficePrivate::ReportCreatorOfficePrivate;
    ~ReportCreatorWordPrivate() override;

    bool generate(const Str& outputPath) const;
    // True when the report was written and every snapshot tag was filled;
    // only then does it take the output's place (with the KRFx files it
    // names beside it): a report that failed leaves the output as it was.
    bool createReport(const std::wstring& outputPath) const;
    // Fills the field-value tags of the list (the "REF_" forms with
    // bReference).
    void replaceMacros(KROpenXMLWordArchive& archive, const XBSnapshotCollection& snapshots,
                       const KRWordDocumentContent& content, bool bReference) const;
    // Fills the title, text, picture, KRFx, table and chart tags of the
    // list; false when a snapshot failed (the later ones stay unfilled).
    // Every temporary file written is appended to tempFiles.
    [[nodiscard]] bool replaceSituationData(KROpenXMLWordArchive& archive, const XBSnapshotCollection& snapshots,
                                            const KRWordDocumentContent& content, const KRString& outputPath,
                                            bool bReference, KRStringArray& tempFiles) const;

    // The open package's main document reads as a word-processor document
    // (a w:document with a w:body).
    static bool hasDocument(KROpenXMLWordArchive& archive);

    // Validation and summary (qlnRepReportCreatorWordValidate.cpp).
    bool validate(Str* report) const;
    bool validateTemplate(KRString& report) const;
    bool validateTag(const KRWordDocumentTag& tag, int iExpectedType, const XBSnapshotCollection& snapshots,
                     const XBSnapshotCollection& refSnapshots, KRString& unmatched, KRString& genericOutside) const;
    bool validateTagPosition(const KRWordDocumentTag& tag, KRString& genericOutside) const;
    bool validateSituationIndex(const KRWordDocumentTag& tag, const XBSnapshotCollection& snapshots,
                                KRString& unmatched) const;
    bool validateSituationObject(const KRWordDocumentTag& tag, int iExpectedType,
                                 const XBSnapshotCollection& snapshots, KRString& unmatched) const;
    bool validateSituationUsage(const XBSnapshotCollection& snapshots, const KRWordDocumentContent& content,
                                bool bReference, KRString& unused) const;
    bool validateMacro(const KRWordDocumentTag& tag, const XBSnapshotCollection& snapshots, bool bReference,
                       KRString& unknownFields, KRString& warnings) const;
    static bool summarize(const Str& templatePath, Str* summary);
    static bool summarizeTemplate(const KRString& templatePath, KRString& summary);

private:
    // The report's steps from the opening of the working package on, its
    // temporary files deleted; false when a step or a pass failed.
    [[nodiscard]] bool fillPackage(KROpenXMLWordArchive& archive, const XBSnapshotCollection& snapshots,
                                   const KRString& outputPath) const;
    // The files of the report being made; null between reports.
    mutable KRReportOutput* m_pOutput = nullptr;
};

} // namespace rep
} // namespace qln
