// The Word report creator: the public forwarding and the generation steps
// shared with the other creators, ending with the copy of the template
// opened as a package for update.

#include "qlnRepReportCreatorWord.h"
#include "qlnRepReportCreatorWord_p.h"

#include "impl/KROOpenXMLArchive.h"

#include "qlnUgConvert_p.h"

#include "zvlString.h"

namespace qln {
namespace rep {

ReportCreatorWordPrivate::~ReportCreatorWordPrivate() {}

bool ReportCreatorWordPrivate::generate(const Str& outputPath)
{
    return createReport(outputPath.toStdWString());
}

bool ReportCreatorWordPrivate::createReport(const std::wstring& outputPath)
{
    const KRString sOutputPath = ug::Convert::toKRString(outputPath);
    XBSnapshotCollection snapshots;
    if (!ReportGeneration::prepare(*this, sOutputPath,
                                   zvl::String("Could not create report file. No active snapshots in repository."),
                                   snapshots))
        return false;
    KROpenXMLArchive package;
    const zvl::String cannotOpen("Could not open output file. It might be open in Word, have an invalid name/path or be "
                                "read only.");
    return ReportGeneration::openPackage(package, sOutputPath, cannotOpen);
}

ReportCreatorWord::ReportCreatorWord(Repository* repository, const Str& templatePath)
    : m_pimpl(new ReportCreatorWordPrivate(repository, templatePath))
{
}

ReportCreatorWord::~ReportCreatorWord() {}

bool ReportCreatorWord::generate(const Str& outputPath) const
{
    return m_pimpl->generate(outputPath);
}

void ReportCreatorWord::setReferenceRepository(Repository* repository)
{
    m_pimpl->setReferenceRepository(repository);
}

void ReportCreatorWord::setGenericSnapshotIndices(const std::vector<unsigned int>& indices)
{
    m_pimpl->setGenericSituationIndices(indices);
}

void ReportCreatorWord::setUse3dPlugin(bool use3dPlugin)
{
    m_pimpl->setUse3dPlugin(use3dPlugin);
}

void ReportCreatorWord::setEmbedKRFx(bool embedKRFx)
{
    m_pimpl->setEmbedKRFx(embedKRFx);
}

} // namespace rep
} // namespace qln
