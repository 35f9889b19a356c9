// The shared part of the report creators: settings and the generation steps
// before the filling. See qlnRepReportCreator_p.h for why an output that is
// the template file is refused.

#include "qlnRepReportCreator_p.h"

#include "qlnRepReportComponent.h"

#include "impl/KROOpenXMLArchive.h"
#include "impl/KROReportLog.h"
#include "impl/KROReportOutput.h"

#include "qlnUgConvert_p.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <filesystem>
#include <system_error>

namespace qln {
namespace rep {

namespace {

// Holds the settings of a report creator and the checks, copying and closing that surround the
// filling of a report. A generation passes the component check, collects its snapshots and refuses
// the template as output before it writes. For package-based reports the template is then copied,
// the working copy filled through a callback, and the output finished with the package's commit
// error. Failures found here are logged where they occur, so callers mostly just return false.
const char* const s_repNotInitialized = "ReportComponent component has not been properly initialized.";

} // namespace

ReportCreatorPrivateBase::ReportCreatorPrivateBase(Repository* repository, const Str& templatePath)
    : m_repository(repository), m_sTemplatePath(ug::Convert::toKRString(templatePath))
{
    ZVL_ASSERT_MSG(repository, "A report creator needs a repository");
    // The default generic list is fixed here: three snapshots give three consecutive indices from
    // 0. Snapshots added later are still collected at generation but do not join this list.
    const size_t uCount = repository ? repository->snapshotCount() : 0;
    m_aGenericIndices.AssignConsecutive(static_cast<int>(uCount), 0);
}

ReportCreatorPrivateBase::~ReportCreatorPrivateBase() {}

void ReportCreatorPrivateBase::setReferenceRepository(Repository* repository)
{
    m_referenceRepository = repository;
}

void ReportCreatorPrivateBase::setGenericSituationIndices(std::vector<unsigned int> indices)
{
    // Emptied first, so a call replaces the earlier list, including the constructor's default. An
    // index too large for int turns negative in the cast, which HTML validation counts on when it
    // checks the range.
    m_aGenericIndices.SetNumItems(0);
    for (unsigned int uIndex : indices) m_aGenericIndices.AddGrow(static_cast<int>(uIndex));
}

void ReportCreatorPrivateBase::setUse3dPlugin(bool use3dPlugin)
{
    m_bUse3dPlugin = use3dPlugin;
}

bool ReportGeneration::componentReady()
{
    if (ReportComponent::isInitialized()) return true;
    // The assertion may be silent under the policy in force, so the same text also goes to the
    // report log.
    ZVL_FAIL_MSG(s_repNotInitialized);
    KRReportLog::Error(zvl::String(s_repNotInitialized), ZVL_CODE_LOCATION);
    return false;
}

void ReportGeneration::collectSnapshots(const Repository* repository, XBSnapshotCollection& snapshots)
{
    // Cleared before the null test, so a missing repository gives an empty list and not the
    // caller's old entries.
    snapshots.clear();
    if (!repository) return;
    snapshots.reserve(repository->snapshotCount());
    for (size_t i = 0; i < repository->snapshotCount(); ++i) snapshots.push_back(repository->snapshot(i));
}

bool ReportGeneration::prepareSnapshots(const ReportCreatorPrivateBase& creator,
                                        const zvl::String& noSnapshotsMessage, XBSnapshotCollection& snapshots)
{
    if (!componentReady()) return false;
    collectSnapshots(creator.m_repository.p(), snapshots);
    if (!snapshots.empty()) return true;
    KRReportLog::Error(noSnapshotsMessage, ZVL_CODE_LOCATION);
    return false;
}

// True means the output may be written; false means it is the template and the error is logged.
bool ReportGeneration::refuseTemplateAsOutput(const KRString& templatePath, const KRString& outputPath)
{
    if (!sameFile(templatePath, outputPath)) return true;
    KRReportLog::Error(
        zvl::String("Could not create report file (%1). It is the template file").arg(zvl::String(outputPath)),
        ZVL_CODE_LOCATION);
    return false;
}

bool ReportGeneration::copyTemplate(const KRString& templatePath, KRReportOutput& output)
{
    // The order matters: the refusal must come before the copy, which would otherwise write onto
    // its own source.
    return refuseTemplateAsOutput(templatePath, output.OutputPath()) && output.CopyTemplate(templatePath);
}

bool ReportGeneration::makeOfficeReport(const KRString& templatePath, KRReportOutput& output,
                                        KROpenXMLArchive& package, const std::function<bool()>& fill)
{
    // fill runs only after a successful copy, so it can rely on the working copy being there.
    const bool bMade = copyTemplate(templatePath, output) && fill();
    // A report that failed commits nothing more to its working copy.
    if (!bMade) package.Discard();
    // Finish is reached on failure too, and learns from bMade how the report ended.
    return output.Finish(bMade, package.CommitError());
}

bool ReportGeneration::openPackage(KROpenXMLArchive& package, const KRReportOutput& output,
                                   const zvl::String& cannotOpenMessage)
{
    package.KeepCommitErrors();
    // Opens the working copy at PackagePath. Commit errors are kept from before the opening, so
    // that makeOfficeReport can pass them to Finish.
    if (package.Open(output.PackagePath(), XB_ZIP_OPEN)) return true;
    KRReportLog::Error(cannotOpenMessage, ZVL_CODE_LOCATION);
    return false;
}

bool ReportGeneration::sameFile(const KRString& first, const KRString& second)
{
    // The files themselves are compared, not the spelling of their paths: "a/../t.html" and
    // "t.html" match when a exists. An output that does not exist yet is no match, so a first
    // generation goes ahead.
    const std::filesystem::path firstPath(ug::Convert::toStr(first).toStdString());
    const std::filesystem::path secondPath(ug::Convert::toStr(second).toStdString());
    std::error_code error;
    // False, with the error set, when either does not exist.
    return std::filesystem::equivalent(firstPath, secondPath, error) && !error;
}

} // namespace rep
} // namespace qln
