// The PowerPoint report creator: the public forwarding and the generation steps
// shared with the other creators, ending with the copy of the template
// opened as a package for update.

#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorPowerPoint_p.h"

#include "impl/KROOpenXMLPptArchive.h"

#include "qlnUgConvert_p.h"

#include "zvlString.h"

namespace qln {
namespace rep {

ReportCreatorPowerPointPrivate::~ReportCreatorPowerPointPrivate() {}

bool ReportCreatorPowerPointPrivate::generate(const Str& outputPath)
{
    return createReport(outputPath.toStdWString());
}

bool ReportCreatorPowerPointPrivate::createReport(const std::wstring& outputPath)
{
    const KRString sOutputPath = ug::Convert::toKRString(outputPath);
    XBSnapshotCollection snapshots;
    if (!ReportGeneration::prepare(*this, sOutputPath,
                                   zvl::String("Could not create report file. No active snapshots in repository."),
                                   snapshots))
        return false;
    KROpenXMLPresentation package;
    const zvl::String cannotOpen("Could not open output file.\n"
                                "It might be open in PowerPoint, have an invalid name/path or be read only.");
    return ReportGeneration::openPackage(package, sOutputPath, cannotOpen);
}

ReportCreatorPowerPoint::ReportCreatorPowerPoint(Repository* repository, const Str& templatePath)
    : m_pimpl(new ReportCreatorPowerPointPrivate(repository, templatePath))
{
}

ReportCreatorPowerPoint::~ReportCreatorPowerPoint() {}

bool ReportCreatorPowerPoint::generate(const Str& outputPath) const
{
    return m_pimpl->generate(outputPath);
}

void ReportCreatorPowerPoint::setReferenceRepository(Repository* repository)
{
    m_pimpl->setReferenceRepository(repository);
}

void ReportCreatorPowerPoint::setGenericSnapshotIndices(const std::vector<unsigned int>& indices)
{
    m_pimpl->setGenericSituationIndices(indices);
}

void ReportCreatorPowerPoint::setUse3dPlugin(bool use3dPlugin)
{
    m_pimpl->setUse3dPlugin(use3dPlugin);
}

void ReportCreatorPowerPoint::setEmbedKRFx(bool embedKRFx)
{
    m_pimpl->setEmbedKRFx(embedKRFx);
}

} // namespace rep
} // namespace qln
