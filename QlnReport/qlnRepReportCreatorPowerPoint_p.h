#pragma once

// The presentation report creator's implementation. A report copies the
// template, opens the copy as a presentation package and fills it slide by
// slide: first the slides that name their snapshots by number (the static
// setters, qlnRepReportCreatorPowerPointStatic.cpp), then the generic
// slides, copied and filled once per generic snapshot
// (qlnRepReportCreatorPowerPointGeneric.cpp); validation and summaries of
// templates are in qlnRepReportCreatorPowerPointValidate.cpp.
//
// Snapshot pictures and KRFx models to be embedded go to temporary files
// created exclusively (KROReportTempFiles.h) under names beginning with
// "Quillon_Report_Tmp"; every one of them is deleted when the report ends,
// whether it succeeded or not. A snapshot's picture is encoded once per
// report, a KRFx model written once per snapshot number and side.

#include "qlnRepReportCreator_p.h"

#include "qlnRepSnapshot.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KROpenXMLPresentation;
class KRReportOutput;
class KRSlideContent;
class KRXmlDocument;

namespace qln {
class Image;

namespace rep {

class ReportCreatorPowerPointPrivate : public ReportCreatorOfficePrivate
{
public:
    using ReportCreatorOfficePrivate::ReportCreatorOfficePrivate;
    ~ReportCreatorPowerPointPrivate() override;

    bool generate(const Str& outputPath);
    bool createReport(const std::wstring& outputPath);

    // Static tags. Each takes the slide's file name, the zero-based
    // snapshot positions its tags name (ascending) and the snapshot list of
    // its side; the reference flag selects the "REF_" tags.
    [[nodiscard]] bool setStaticTitle(KROpenXMLPresentation& presentation, const KRString& slide,
                                      const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                      bool reference);
    [[nodiscard]] bool setStaticText(KROpenXMLPresentation& presentation, const KRString& slide,
                                     const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                     bool reference);
    [[nodiscard]] bool setStaticPicture(KROpenXMLPresentation& presentation, const KRString& slide,
                                        const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                        bool reference);
    // In picture mode the snapshots' pictures go into the picture shapes of
    // the same numbers and the KRFx shapes stay as they are.
    [[nodiscard]] bool setStaticKRFx(KROpenXMLPresentation& presentation, const KRString& slide,
                                     const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                     bool pictureMode, bool reference);
    // Every field value of every snapshot whose tag is among the slide's
    // field tags; always true.
    bool setStaticMacro(KROpenXMLPresentation& presentation, const KRString& slide, const KRStringArray& fieldTags,
                        const XBSnapshotCollection& snapshots, bool reference);
    [[nodiscard]] bool setStaticTable(KROpenXMLPresentation& presentation, const KRString& slide,
                                      const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                      bool reference);
    [[nodiscard]] bool setStaticChart(KROpenXMLPresentation& presentation, const KRString& slide,
                                      const KRIntArray& positions, const XBSnapshotCollection& snapshots,
                                      bool reference);

    // The snapshot's picture as a JPEG file of this report: the one written
    // for it before, or a new one. False, with the path emptied, when the
    // snapshot has no picture or the file cannot be written.
    [[nodiscard]] bool createTemporaryImageFile(KRString& path, const Snapshot* snapshot);
    void addTempImageFile(const KRString& path, const Snapshot* snapshot);

    // Generic slides (qlnRepReportCreatorPowerPointGeneric.cpp).
    [[nodiscard]] bool addGenericSlides(KROpenXMLPresentation& presentation, const XBSnapshotCollection& snapshots,
                                        const XBSnapshotCollection& refSnapshots);
    [[nodiscard]] bool duplicateGenericSlide(KROpenXMLPresentation& presentation, const KRSlideContent& slide,
                                             const XBSnapshotCollection& snapshots,
                                             const XBSnapshotCollection& refSnapshots);
    [[nodiscard]] bool updateSlideFromSituation(KROpenXMLPresentation& presentation, const KRString& slide,
                                                int number, const KRStringArray& tags, const Snapshot* snapshot,
                                                const KRString& path, bool reference);
    [[nodiscard]] bool renameGenericTags(KROpenXMLPresentation& presentation, const KRString& slide,
                                         const KRStringArray& tags, int number, bool reference);
    static bool hasGenericMediaTags(const KRStringArray& tags);
    static bool hasGenericTableTags(const KRStringArray& tags);
    static bool hasGenericMacros(const KRStringArray& tags, bool reference);

    // Validation and summary (qlnRepReportCreatorPowerPointValidate.cpp).
    bool validate(Str* report) const;
    bool validateTemplate(KRString& report, bool reference) const;
    static bool summarize(const Str& templatePath, Str* summary);
    static bool summarizeTemplate(const KRString& templatePath, KRString& summary);
    static bool validateTag(const KRString& tag, Snapshot::SnapshotType type, const XBSnapshotCollection& snapshots,
                            KRString& unmatched);
    // The zero-based position the tag's first number names (also below 0
    // for a number below 1, with its line), INT_MAX for a tag without one.
    static int validateSituationIndex(const KRString& tag, const XBSnapshotCollection& snapshots,
                                      KRString& unmatched);
    static bool validateSituationObject(const KRString& tag, Snapshot::SnapshotType type,
                                        const XBSnapshotCollection& snapshots, KRString& unmatched);
    static bool validateGenericTag(const KRString& tag, const XBSnapshotCollection& snapshots, KRString& unmatched);
    static bool validateTitleAndTextFields(KRXmlDocument& slide, KRString& emptyTags);
    static bool validateMacro(const KRString& tag, const XBSnapshotCollection& snapshots, bool reference,
                              KRString& unknownFields, KRString& fieldWarnings);

    // The picture a snapshot shows: for a KRFx model the one stored in the
    // model's first case, else the snapshot's image; null when there is none.
    static PtrRef<Image> snapshotPicture(const Snapshot* snapshot);
    // Width over height; 1 without a picture or for one of no height.
    static float aspectRatio(const Image* image);
    // "SIT3_TITLE", "REF_SIT3_TITLE"; "SIT_TITLE", "REF_SIT_TITLE".
    static KRString numberedTag(bool reference, int number, const wchar_t* kind);
    static KRString genericTag(bool reference, const wchar_t* kind);

    // The temporary JPEG files of the current report and, at the same
    // positions, the names and the snapshots they were written for.
    KRStringArray m_tempImageFiles;
    KRStringArray m_tempImageKeys;
    XBSnapshotCollection m_tempImageSnapshots;
    std::unordered_map<const Snapshot*, int> m_tempImageIndex;
    // The KRFx files written for the current report.
    KRStringArray m_krfxFiles;

private:
    // The report's steps from the opening of the working package on; false
    // at the first failure.
    [[nodiscard]] bool fillPackage(KROpenXMLPresentation& package, const XBSnapshotCollection& snapshots);
    // The KRFx file of a snapshot number and side: beside the output when
    // embedding is off, else a temporary file of this report, created on
    // the first request (empty when it cannot be created).
    KRString krfxFilePath(const KROpenXMLPresentation& presentation, int number, bool reference);
    // The snapshot's KRFx model written to the path: a temporary file to
    // embed, or a file beside the output that takes its place with the
    // report. False without a model, or when it cannot be written (the
    // report then fails with the reason).
    bool saveModel(const Snapshot& snapshot, const KRString& path);
    // Whether the path is among m_krfxFiles (looked up in a set of them).
    bool krfxFileWritten(const KRString& path) const;
    void addKrfxFile(const KRString& path);
    // Deletes this report's temporary files and forgets them.
    void removeTemporaryFiles();

    // The temporary KRFx files of the current report by their base name
    // ("Quillon_Report_Tmp_REF_3_1").
    std::map<std::wstring, KRString> m_krfxTempFiles;
    std::unordered_set<std::wstring> m_krfxFileSet;
    // The files of the report being made; null between reports.
    KRReportOutput* m_pOutput = nullptr;
};

} // namespace rep
} // namespace qln
