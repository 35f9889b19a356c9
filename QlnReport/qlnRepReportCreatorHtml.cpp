// The HTML report creator: the public forwarding and the generation. A
// generation reads the template, fills a document made for the output path
// from the template's text and saves it there with its pictures: the page
// and its pictures take their places together, or a failure leaves the
// output and the pictures beside it as they were (XBHtmlDocument.h). A write
// that fails is said once, with the system's reason, in the generation's
// last line (KROReportOutput.h); an output that cannot be made at all is
// said as the template copy says it, before anything is filled.

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorHtml_p.h"

#include "impl/KROReportOutput.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"

#include "zvlString.h"

namespace qln {
namespace rep {

ReportCreatorHtmlPrivate::ReportCreatorHtmlPrivate(Repository* repository, const Str& templatePath)
    : ReportCreatorPrivateBase(repository, templatePath)
{
}

ReportCreatorHtmlPrivate::~ReportCreatorHtmlPrivate() {}

bool ReportCreatorHtmlPrivate::generate(const Str& outputPath)
{
    return createReport(outputPath.toStdWString());
}

bool ReportCreatorHtmlPrivate::createReport(const std::wstring& outputPath)
{
    m_sOutputPath = ug::Convert::toKRString(outputPath);
    const zvl::String noSnapshots =
        zvl::String("Could not create report file (%1). No active snapshots in repository").arg(zvl::String(m_sOutputPath));
    XBSnapshotCollection snapshots;
    if (!ReportGeneration::prepareSnapshots(*this, noSnapshots, snapshots) ||
        !ReportGeneration::refuseTemplateAsOutput(m_sTemplatePath, m_sOutputPath))
        return false;
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);

    XBHtmlDocument report(ug::Convert::toStr(m_sOutputPath));
    XBHtmlDocument templateDocument(ug::Convert::toStr(m_sTemplatePath));
    if (!templateDocument.open())
    {
        Utils::logMissingSource(ug::Convert::toStr(m_sTemplatePath));
        return false;
    }
    // Where the template would have been copied: an output that cannot be
    // made fails before anything is filled, in the copy's words.
    if (!report.createFile())
    {
        Utils::logDestinationNotCreated(ug::Convert::toStr(m_sOutputPath), report.writeError());
        return false;
    }
    report.setDocumentContentOf(templateDocument);
    if (report.updateDocumentContent(snapshots, refSnapshots, m_aGenericIndices, m_bUse3dPlugin)) return true;
    if (!report.writeError().empty())
        KRReportOutput::LogWriteFailure(m_sOutputPath, report.writeErrorTarget(), report.writeError());
    return false;
}

ReportCreatorHtml::ReportCreatorHtml(Repository* repository, const Str& templatePath)
    : m_pimpl(new ReportCreatorHtmlPrivate(repository, templatePath))
{
}

ReportCreatorHtml::~ReportCreatorHtml() {}

bool ReportCreatorHtml::generate(const Str& outputPath) const
{
    return m_pimpl->generate(outputPath);
}

bool ReportCreatorHtml::validate(Str* report) const
{
    return m_pimpl->validate(report);
}

bool ReportCreatorHtml::summarize(const Str& templatePath, Str* summary)
{
    return ReportCreatorHtmlPrivate::summarize(templatePath, summary);
}

void ReportCreatorHtml::setReferenceRepository(Repository* repository)
{
    m_pimpl->setReferenceRepository(repository);
}

void ReportCreatorHtml::setGenericSnapshotIndices(const std::vector<unsigned int>& indices)
{
    m_pimpl->setGenericSituationIndices(indices);
}

void ReportCreatorHtml::setUse3dPlugin(bool use3dPlugin)
{
    m_pimpl->setUse3dPlugin(use3dPlugin);
}

} // namespace rep
} // namespace qln
