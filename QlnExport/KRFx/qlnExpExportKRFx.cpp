// The display-model KRFx exporter is a thin layer over the engine case
// writer: the setters write the writer's settings, the content (properties,
// images, snapshot, logo, plots, user texts) is kept here and handed over
// with every case, and a save runs create or open, the case, the user text
// files and the close. Every step is checked: a case, a text entry or the
// close (libzip writes the archive when it closes) that fails makes the save
// false. Misuse that the assertion handler lets through (no memory file, a
// logo without collections) also answers false instead of reading null.
//
// A save that fails drops its archive uncommitted, so the file keeps what
// it held (nothing, for a new one): a later close or the destructor would
// otherwise commit the half-written case. A shared database's archive is
// kept open once it holds a complete case, so the cases saved before stay
// (the failed one is not listed in it).

#include "KRFx/qlnExpExportKRFx_p.h"

#include "qlnExpExportComponent.h"

#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "qlnConvert.h"
#include "qlnImageResources.h"
#include "qlnPropertyConvert.h"

#include "DataModel/KROImage.h"
#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

namespace qln {
namespace exp {

namespace {

const char* const s_expNotInitialized = "Export Component has not been properly initialized.";

const char* krfxLogoCorner(ExportKRFx::OverlayPosition position)
{
    switch (position)
    {
    case ExportKRFx::TOP_LEFT: return "top_left";
    case ExportKRFx::TOP_RIGHT: return "top_right";
    case ExportKRFx::BOTTOM_LEFT: return "bottom_left";
    case ExportKRFx::BOTTOM_RIGHT: return "bottom_right";
    }
    return nullptr;
}

} // namespace

ExportKRFxPrivate::ExportKRFxPrivate(ExportKRFx::ExportType exportType, ug::UnstructGridModel* exportModel,
                                     bool forceIdenticalDatabase)
    : krfxExport(new KRFxExport(forceIdenticalDatabase)), model(exportModel)
{
    KRFxExportSettings* settings = krfxExport->GetExportSettings();
    settings->m_sExportApplication = ug::Convert::toKRString(Str("Rire Vadirurova"));
    settings->m_bPolygonModel = exportType == ExportKRFx::DISPLAY_MODEL_ONLY;
}

bool ExportKRFxPrivate::componentReady() const
{
    if (ExportComponent::isInitialized()) return true;
    ZVL_FAIL_MSG(s_expNotInitialized);
    zvl::Logger* logger = zvl::LogManager::instance()->logger("qln.comp.Export");
    if (logger && logger->isErrorEnabled()) logger->error(s_expNotInitialized, ZVL_CODE_LOCATION);
    return false;
}

bool ExportKRFxPrivate::save(const Str& fileName, bool append)
{
    if (!componentReady()) return false;
    const KRString krFileName = ug::Convert::toKRString(fileName);
    if (model.isNull()) return false;
    const bool opened = append ? krfxExport->Open(krFileName) : krfxExport->Create(krFileName);
    if (!opened) return abandon();

    zvl::ref<zvl::PropertySetCollection> caseProperties;
    if (properties.notNull()) caseProperties = PropertyConvert::toZvlPropertySetCollection(*properties);
    zvl::ref<KRRGBImage> snapshotImage;
    if (snapshot.notNull() && snapshot->width() > 0 && snapshot->height() > 0)
    {
        snapshotImage = new KRRGBImage;
        ug::Convert::toKRRGBImage(*snapshot, snapshotImage.p());
    }
    if (!addCustomLogoProperties(caseProperties.p())) return abandon();
    return writeCase(caseProperties.p(), snapshotImage.p());
}

bool ExportKRFxPrivate::save(ug::KRFxMemoryFile* memoryFile, bool append)
{
    if (!componentReady()) return false;
    ZVL_ASSERT_RETURN(memoryFile, false);
    KRFxZipMemFile* zipMemFile = memoryFile->internal_krfxZipMemFile();
    ZVL_ASSERT_AS(zipMemFile, "pkrMemFile");
    if (!zipMemFile || model.isNull()) return false;
    const bool opened = append ? krfxExport->Open(zipMemFile) : krfxExport->Create(zipMemFile);
    if (!opened) return abandon();

    zvl::ref<zvl::PropertySetCollection> caseProperties;
    if (properties.notNull()) caseProperties = PropertyConvert::toZvlPropertySetCollection(*properties);
    zvl::ref<KRRGBImage> snapshotImage;
    if (snapshot.notNull() && snapshot->width() > 0 && snapshot->height() > 0)
    {
        const std::vector<uint8_t> rgb = snapshot->getAsRgb();
        snapshotImage = new KRRGBImage;
        if (!snapshotImage->SetRGBData(rgb.data(), static_cast<int>(snapshot->width()),
                                       static_cast<int>(snapshot->height())))
            snapshotImage = nullptr;
    }
    // A memory save writes no custom logo.
    return writeCase(caseProperties.p(), snapshotImage.p());
}

bool ExportKRFxPrivate::addCustomLogoProperties(zvl::PropertySetCollection* caseProperties)
{
    if (customLogo.isNull()) return true;
    // The logo's image goes into the kept collection and its overlay set
    // into the case's; without both the case would name an image it lacks.
    ZVL_ASSERT_AS(caseProperties && imageResources.notNull(), "properties && imageResources");
    if (!caseProperties || imageResources.isNull()) return false;

    const Str logoName = Str("CustomLogo") + Str::number(krfxExport->GetCaseCount());
    zvl::ref<KRRGBImage> logo = new KRRGBImage;
    ug::Convert::toKRRGBImage(*customLogo, logo.p());
    logo->SetName(ug::Convert::toKRString(logoName));
    (void)imageResources->AddImage(logo.p());

    zvl::ref<zvl::PropertySet> overlay = new zvl::PropertySet(zvl::String(KRFxPC_OverlayImage::classType()));
    caseProperties->addPropertySet(overlay.p());
    overlay->setValue(zvl::String(KRFxPC_OverlayImage::IMAGE_NAME.keyword()),
                      zvl::Variant(Convert::toZvlString(logoName)));
    if (const char* corner = krfxLogoCorner(customLogoPosition))
        overlay->setValue(zvl::String(KRFxPC_OverlayImage::LAYOUT_CORNER.keyword()),
                          zvl::Variant(zvl::String(corner)));
    return true;
}

bool ExportKRFxPrivate::writeCase(const zvl::PropertySetCollection* caseProperties, const KRRGBImage* snapshotImage)
{
    KRFrameSet* frameSet = model->internal_krFrameSet();
    if (!frameSet) return abandon();
    if (krfxExport->AddCase(frameSet, caseProperties, imageResources.p(), snapshotImage, plotData, nullptr) < 0)
        return abandon();
    if (!writeUserTextFiles()) return abandon();
    if (!krfxExport->IsIdenticalDatabaseForced()) return krfxExport->Close();
    return true;
}

bool ExportKRFxPrivate::abandon()
{
    if (!krfxExport->IsIdenticalDatabaseForced() || krfxExport->GetCaseCount() == 0) krfxExport->Discard();
    return false;
}

bool ExportKRFxPrivate::writeUserTextFiles()
{
    bool allWritten = true;
    for (const auto& entry : userTextFiles)
    {
        if (!krfxExport->WriteTextFile(ug::Convert::toKRString(entry.first), ug::Convert::toKRString(entry.second)))
            allWritten = false;
    }
    return allWritten;
}

ExportKRFx::ExportKRFx(ExportType exportType, ug::UnstructGridModel* model) : ExportKRFx(exportType, model, false)
{
}

ExportKRFx::ExportKRFx(ExportType exportType, ug::UnstructGridModel* model, bool forceIdenticalDatabase)
    : m_pimpl(new ExportKRFxPrivate(exportType, model, forceIdenticalDatabase))
{
}

ExportKRFx::~ExportKRFx() = default;

bool ExportKRFx::close()
{
    return m_pimpl->krfxExport->Close();
}

void ExportKRFx::setVisiblePartsOnly(bool visiblePartsOnly)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bVisiblePartsOnly = visiblePartsOnly;
}

void ExportKRFx::setStartAnimation(bool startAnimation)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bStartAnimation = startAnimation;
}

void ExportKRFx::setCompressionLevel(unsigned int compressionLevel)
{
    ZVL_ASSERT(compressionLevel <= 9);
    KRFxExportSettings* settings = m_pimpl->krfxExport->GetExportSettings();
    settings->m_iCompressionLevel = static_cast<int>(compressionLevel <= 9 ? compressionLevel : 9);
    settings->m_bCompress = compressionLevel > 0;
}

void ExportKRFx::setPassword(const Str& password)
{
    KRFxExportSettings* settings = m_pimpl->krfxExport->GetExportSettings();
    settings->m_sPassword = ug::Convert::toKRString(password);
    settings->m_bUsePassword = !password.isEmpty();
}

void ExportKRFx::setCreateSignature(bool createSignature)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bCreateSignature = createSignature;
}

void ExportKRFx::setExportRelativeValues(bool exportRelativeValues)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bExportRelativeValues = exportRelativeValues;
}

void ExportKRFx::setWriteAsciiDataFiles(bool writeAsciiDataFiles)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bWriteAsciiDataFiles = writeAsciiDataFiles;
}

void ExportKRFx::setRelativeDisplacements(bool relativeDisplacements)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bRelativeDisplacements = relativeDisplacements;
}

void ExportKRFx::setExportOnlyVisibleElements(bool onlyVisibleElements)
{
    m_pimpl->krfxExport->GetExportSettings()->m_bOnlyVisibleElements = onlyVisibleElements;
}

void ExportKRFx::setCaseName(const Str& caseName)
{
    m_pimpl->krfxExport->GetExportSettings()->m_sCaseName = ug::Convert::toKRString(caseName);
}

void ExportKRFx::setCaseDescription(const Str& caseDescription)
{
    m_pimpl->krfxExport->GetExportSettings()->m_sCaseDescription = ug::Convert::toKRString(caseDescription);
}

void ExportKRFx::addProperties(const PropertySetCollection& properties)
{
    if (m_pimpl->properties.isNull()) m_pimpl->properties = new PropertySetCollection;
    for (size_t i = 0; i < properties.count(); ++i)
    {
        const PropertySet* set = properties.propertySet(i);
        if (!set) continue;
        PtrRef<PropertySet> copy = new PropertySet(set->classType());
        for (size_t k = 0; k < set->allKeys().size() && k < set->allValues().size(); ++k)
            copy->setValue(set->allKeys()[k], set->allValues()[k]);
        m_pimpl->properties->addPropertySet(copy.p());
    }
}

void ExportKRFx::addResources(const ImageResources& resources)
{
    if (m_pimpl->imageResources.isNull()) m_pimpl->imageResources = new KRImageCollection;
    for (const auto& entry : resources.allImageResources())
    {
        const Image* image = entry.second.p();
        ZVL_ASSERT_AS(image, "nqImage");
        if (!image) continue;
        zvl::ref<KRRGBImage> krImage = new KRRGBImage;
        ug::Convert::toKRRGBImage(*image, krImage.p());
        krImage->SetName(ug::Convert::toKRString(entry.first));
        // A name or id already in the collection keeps its first image.
        (void)m_pimpl->imageResources->AddImage(krImage.p());
    }
}

void ExportKRFx::clearPropertiesAndResources()
{
    m_pimpl->imageResources = nullptr;
    m_pimpl->properties = nullptr;
}

void ExportKRFx::setSnapshotImage(Image* image)
{
    m_pimpl->snapshot = image;
}

void ExportKRFx::setCustomLogo(Image* image, OverlayPosition position)
{
    m_pimpl->customLogo = image;
    m_pimpl->customLogoPosition = position;
}

bool ExportKRFx::addUserTextFile(const Str& fileName, const Str& text)
{
    // The archive has no entry for a blank name: kept, it would fail every
    // later save of this exporter, so it is refused here, where it is given.
    const KRString krFileName = ug::Convert::toKRString(fileName);
    ZVL_ASSERT_MSG(!krFileName.IsBlank(), "fileName cannot be blank");
    if (krFileName.IsBlank()) return false;
    m_pimpl->userTextFiles[fileName] = text;
    return true;
}

size_t ExportKRFx::addPlotData(const Str& title, const std::vector<Str>& variableNames,
                               const std::vector<std::vector<double>>& variableValues)
{
    ZVL_ASSERT(variableNames.size() == variableValues.size());
    KRPlotData plot(ug::Convert::toKRString(title));
    for (size_t i = 0; i < variableNames.size() && i < variableValues.size(); ++i)
        plot.addVariable(ug::Convert::toKRString(variableNames[i]), variableValues[i]);
    m_pimpl->plotData.push_back(plot);
    return m_pimpl->plotData.size() - 1;
}

bool ExportKRFx::saveCase(const Str& fileName)
{
    if (fileName.isEmpty()) return false;
    return m_pimpl->save(fileName, false);
}

bool ExportKRFx::appendCase(const Str& fileName)
{
    if (fileName.isEmpty()) return false;
    return m_pimpl->save(fileName, true);
}

bool ExportKRFx::saveCase(ug::KRFxMemoryFile* krfxMemoryFile)
{
    ZVL_ASSERT_MSG(krfxMemoryFile, "krfxMemoryFile cannot be NULL");
    if (!krfxMemoryFile) return false;
    return m_pimpl->save(krfxMemoryFile, false);
}

bool ExportKRFx::appendCase(ug::KRFxMemoryFile* krfxMemoryFile)
{
    ZVL_ASSERT_MSG(krfxMemoryFile, "krfxMemoryFile cannot be NULL");
    if (!krfxMemoryFile) return false;
    return m_pimpl->save(krfxMemoryFile, true);
}

} // namespace exp
} // namespace qln
