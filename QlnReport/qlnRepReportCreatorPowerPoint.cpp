// The presentation report creator: the public forwarding and the report
// flow. After the steps every creator shares (component, snapshots, the
// template copied to the output path and opened for update) the flow fills
// the static slides, unrolls the generic ones, drops the parts no slide
// uses, closes the package, embeds the KRFx files its 3D viewer controls
// name and deletes the report's temporary files.
//
// Temporary files are deleted on every way out, also after a failure: they
// are created under fresh names for each report, so a file left behind
// would stay in the temporary folder for good. The package is closed before
// they go (its editor is destroyed first), since a failed report's copy is
// still committed as far as it got.

#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorPowerPoint_p.h"

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROReportLog.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qln {
namespace rep {

namespace {

// Deletes the report's temporary files when the report ends.
class PptTemporaryFiles
{
public:
    explicit PptTemporaryFiles(std::function<void()> remove) : m_remove(std::move(remove)) {}
    ~PptTemporaryFiles() { m_remove(); }
    PptTemporaryFiles(const PptTemporaryFiles&) = delete;
    PptTemporaryFiles& operator=(const PptTemporaryFiles&) = delete;

private:
    std::function<void()> m_remove;
};

// The slide's static tag positions of the kind.
KRIntArray PptStaticPositions(const KRSlideContent& slide, SitTypeTag eKind)
{
    KRIntArray aiPositions;
    (void)slide.GetStaticSituationIndexes(eKind, aiPositions);
    return aiPositions;
}

} // namespace

ReportCreatorPowerPointPrivate::~ReportCreatorPowerPointPrivate() {}

bool ReportCreatorPowerPointPrivate::generate(const Str& outputPath)
{
    return createReport(outputPath.toStdWString());
}

bool ReportCreatorPowerPointPrivate::createReport(const std::wstring& outputPath)
{
    removeTemporaryFiles();
    m_krfxFiles.Free();
    m_krfxFileSet.clear();
    // Declared before the package, so that the package is closed first.
    const PptTemporaryFiles temporaryFiles([this] { removeTemporaryFiles(); });

    const KRString sOutputPath = ug::Convert::toKRString(outputPath);
    XBSnapshotCollection snapshots;
    if (!ReportGeneration::prepare(*this, sOutputPath,
                                   zvl::String("Could not create report file. No active snapshots in repository."),
                                   snapshots))
        return false;
    KROpenXMLPresentation package;
    const zvl::String cannotOpen("Could not open output file.\n"
                                 "It might be open in PowerPoint, have an invalid name/path or be read only.");
    if (!ReportGeneration::openPackage(package, sOutputPath, cannotOpen)) return false;
    package.ConvertFromOldPlugin();
    XBSnapshotCollection refSnapshots;
    ReportGeneration::collectSnapshots(m_referenceRepository.p(), refSnapshots);

    KRString sUnreadable;
    if (!package.CreateSlideContentList(&sUnreadable))
    {
        // A template whose presentation part cannot be read would give a
        // package no reader opens.
        if (!sUnreadable.IsEmpty())
        {
            sUnreadable.Replace(L'\\', L'/');
            KRReportLog::Error(zvl::String("Could not create report file. Not able to read %1 of the template.")
                                   .arg(zvl::String(sUnreadable)),
                               ZVL_CODE_LOCATION);
        }
        return false;
    }
    if (package.GetSlideContentArray()->HasMixedKRFxTags().GetNumItems() > 0)
    {
        KRReportLog::Error(zvl::String("One or more slides contains both static and generic KRFx snapshots."),
                           ZVL_CODE_LOCATION);
        return false;
    }

    // The static slides as they are now: no static setter adds or removes
    // a slide, but the copies keep the pass independent of the list.
    std::vector<KRSlideContent> aStatic;
    {
        const std::unique_ptr<KRSlideContentRefArray> pStatic(package.GetSlideContentArray()->GetStaticSlides());
        for (int i = 0; i < pStatic->GetSize(); ++i)
        {
            const KRSlideContent* pSlide = pStatic->GetAt(i);
            if (!pSlide)
            {
                KRReportLog::Error(zvl::String("Error adding snapshots."), ZVL_CODE_LOCATION);
                return false;
            }
            aStatic.push_back(*pSlide);
        }
    }
    for (const KRSlideContent& slide : aStatic)
    {
        const KRString sSlide = slide.GetSlideFilename();
        // The KRFx setter's picture mode is never chosen here: its pictures
        // go into the picture shapes the picture setter has just filled
        // with the same images, so choosing it would only leave KRFx shapes
        // unfilled.
        const bool bPictureMode = false;
        const bool bFilled =
            setStaticTitle(package, sSlide, PptStaticPositions(slide, SIT_TAG_TITLE), snapshots, false) &&
            setStaticTitle(package, sSlide, PptStaticPositions(slide, SIT_TAG_TITLE_REF), refSnapshots, true) &&
            setStaticText(package, sSlide, PptStaticPositions(slide, SIT_TAG_TEXT), snapshots, false) &&
            setStaticText(package, sSlide, PptStaticPositions(slide, SIT_TAG_TEXT_REF), refSnapshots, true) &&
            setStaticPicture(package, sSlide, PptStaticPositions(slide, SIT_TAG_PICTURE), snapshots, false) &&
            setStaticPicture(package, sSlide, PptStaticPositions(slide, SIT_TAG_PICTURE_REF), refSnapshots, true) &&
            setStaticKRFx(package, sSlide, PptStaticPositions(slide, SIT_TAG_KRFX), snapshots, bPictureMode, false) &&
            setStaticKRFx(package, sSlide, PptStaticPositions(slide, SIT_TAG_KRFX_REF), refSnapshots, bPictureMode,
                          true) &&
            setStaticMacro(package, sSlide, *slide.GetMacroTags(), snapshots, false) &&
            setStaticMacro(package, sSlide, *slide.GetMacroRefTags(), refSnapshots, true) &&
            setStaticTable(package, sSlide, PptStaticPositions(slide, SIT_TAG_TABLE), snapshots, false) &&
            setStaticTable(package, sSlide, PptStaticPositions(slide, SIT_TAG_TABLE_REF), refSnapshots, true) &&
            setStaticChart(package, sSlide, PptStaticPositions(slide, SIT_TAG_CHART), snapshots, false) &&
            setStaticChart(package, sSlide, PptStaticPositions(slide, SIT_TAG_CHART_REF), refSnapshots, true);
        if (!bFilled) return false;
    }

    if (!addGenericSlides(package, snapshots, refSnapshots)) return false;
    (void)package.RemoveUnusedFiles();
    // Everything is written now: a close that fails leaves no report.
    if (!package.Close()) return false;
    if (m_bEmbedKRFx && package.ReOpenFile())
    {
        (void)package.EmbedAllKrfxFilesInArchive(false);
        (void)package.Close();
    }
    return true;
}

void ReportCreatorPowerPointPrivate::removeTemporaryFiles()
{
    for (int i = 0; i < m_tempImageFiles.GetNumItems(); ++i) Utils::remove(ug::Convert::toStr(m_tempImageFiles.Get(i)));
    for (const auto& entry : m_krfxTempFiles) Utils::remove(ug::Convert::toStr(entry.second));
    m_tempImageFiles.Free();
    m_tempImageKeys.Free();
    m_tempImageSnapshots.clear();
    m_tempImageIndex.clear();
    m_krfxTempFiles.clear();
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

bool ReportCreatorPowerPoint::validate(Str* report) const
{
    return m_pimpl->validate(report);
}

bool ReportCreatorPowerPoint::summarize(const Str& templatePath, Str* summary)
{
    return ReportCreatorPowerPointPrivate::summarize(templatePath, summary);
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
