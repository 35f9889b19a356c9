#pragma once

// What the three report creators share: their settings (the repositories,
// the template path, the generic snapshot indices, the 3D plug-in flag) and
// the first steps of every generation: the component check, the snapshots
// of a repository and, for the office packages, the copy of the template to
// the report's working package (KROReportOutput.h) and its opening for
// update.
//
// The template is the user's only copy of it: an output path that names the
// template file (also by another spelling, through a link or as a hard
// link) is refused before anything is written, since the copy would replace
// the template by itself and a failed filling would leave it edited.

#include "impl/XBHtmlDocument.h"

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"

#include <functional>
#include <vector>

class KROpenXMLArchive;
class KRReportOutput;

namespace zvl {
class String;
}

namespace qln {
namespace rep {

class ReportCreatorPrivateBase
{
public:
    ReportCreatorPrivateBase(Repository* repository, const Str& templatePath);
    virtual ~ReportCreatorPrivateBase();
    ReportCreatorPrivateBase(const ReportCreatorPrivateBase&) = delete;
    ReportCreatorPrivateBase& operator=(const ReportCreatorPrivateBase&) = delete;

    // Null clears it.
    void setReferenceRepository(Repository* repository);
    // The indices as given, unchecked and unsorted.
    void setGenericSituationIndices(std::vector<unsigned int> indices);
    void setUse3dPlugin(bool use3dPlugin);

    PtrRef<Repository> m_repository;
    PtrRef<Repository> m_referenceRepository;
    KRString m_sTemplatePath;
    KRIntArray m_aGenericIndices;
    bool m_bUse3dPlugin = true;
};

// The settings of the presentation and word-processor creators.
class ReportCreatorOfficePrivate : public ReportCreatorPrivateBase
{
public:
    using ReportCreatorPrivateBase::ReportCreatorPrivateBase;
    void setEmbedKRFx(bool embedKRFx) { m_bEmbedKRFx = embedKRFx; }

    bool m_bEmbedKRFx = true;
};

// The shared generation steps. Errors are logged on "qln.comp.Report".
class ReportGeneration
{
public:
    // Step 1: the component is initialized; otherwise an assertion and the
    // error "ReportComponent component has not been properly initialized.".
    [[nodiscard]] static bool componentReady();
    // The snapshots of the repository in its order; none for null.
    static void collectSnapshots(const Repository* repository, XBSnapshotCollection& snapshots);
    // Steps 1 and 2: the component check and the repository's snapshots
    // (when there are none, the given message is logged).
    [[nodiscard]] static bool prepareSnapshots(const ReportCreatorPrivateBase& creator,
                                               const zvl::String& noSnapshotsMessage, XBSnapshotCollection& snapshots);
    // Refuses an output that is the template file.
    [[nodiscard]] static bool refuseTemplateAsOutput(const KRString& templatePath, const KRString& outputPath);
    // Step 3 of the office creators: the template copied to the report's
    // working package, never over the template itself.
    [[nodiscard]] static bool copyTemplate(const KRString& templatePath, KRReportOutput& output);
    // An office report from step 3 on: the template copied to the working
    // package, the filling (which opens the package and closes it when it
    // succeeds), the package dropped when it failed, and the report put in
    // place or dropped (KRReportOutput::Finish).
    [[nodiscard]] static bool makeOfficeReport(const KRString& templatePath, KRReportOutput& output,
                                               KROpenXMLArchive& package, const std::function<bool()>& fill);
    // Step 4 of the office creators: opens the working package for update,
    // or logs the message and answers false. A failed commit of the package
    // is kept for the report's one line (KRReportOutput::Finish).
    [[nodiscard]] static bool openPackage(KROpenXMLArchive& package, const KRReportOutput& output,
                                          const zvl::String& cannotOpenMessage);
    // Both paths name one existing file.
    static bool sameFile(const KRString& first, const KRString& second);
};

} // namespace rep
} // namespace qln
