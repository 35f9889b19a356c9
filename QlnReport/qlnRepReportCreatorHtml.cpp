// The HTML report creator: the public forwarding and the generation. A
// generation copies the template to the output path before reading it, then
// fills a document made for the output path from the template's text and
// saves it over the copy; a failure after the copy leaves the copy there.

#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorHtml_p.h"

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
    if (!ReportGeneration::prepare(*this, m_sOutputPath, noSnapshots, snapshots)) return false;
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);

    XBHtmlDocument report(ug::Convert::toStr(m_sOutputPath));
    XBHtmlDocument templateDocument(ug::Convert::toStr(m_sTemplatePath));
    if (!templateDocument.open()) return false;
    report.setDocumentContentOf(templateDocument);
    return report.updateDocumentContent(snapshots, refSnapshots, m_aGenericIndices, m_bUse3dPlugin);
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
