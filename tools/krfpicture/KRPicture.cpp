// The picture of a state: the frame set is set up as a host would set it
// up (generator ids, scalar settings, feature managers, part attributes),
// and its scene model is drawn as the tools draw a frame.

#include "KRPicture.h"

#include "Database/KRODataInterfaceFactory.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROZvlFrameSetModel.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "KROColorLegend.h"

#include "zvlOpenGLCapabilities.h"

#include "../KRInfoReport.h"

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using PictureClock = std::chrono::steady_clock;

double PictureSecondsSince(PictureClock::time_point start)
{
    return std::chrono::duration<double>(PictureClock::now() - start).count();
}

// The cases of an archive, "1, 2", from a fresh interface on its first case.
std::string PictureArchiveCases(const std::string& sFile)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(sFile.c_str()));
    KRDataKRFxInterface archive;
    if (!archive.Open(asFiles, nullptr, nullptr))
        return std::string();
    std::string sCases;
    for (int i = 0; i < archive.GetNumCases(); ++i)
    {
        KRFxInfoCase info;
        if (archive.GetCase(i, &info))
            sCases += (sCases.empty() ? "" : ", ") + std::to_string(info.m_iID);
    }
    return sCases;
}

} // namespace

zvl::ref<KRDatabase> KROpenPictureDatabase(const std::string& sFile, int iCase, std::string* psWhy)
{
    struct stat info;
    if (stat(sFile.c_str(), &info) != 0)
    {
        *psWhy = "file not found";
        return nullptr;
    }
    if (S_ISDIR(info.st_mode))
    {
        *psWhy = "is a directory";
        return nullptr;
    }
    if (access(sFile.c_str(), R_OK) != 0)
    {
        *psWhy = "no read access";
        return nullptr;
    }
    KRStringArray asPath;
    asPath.AddGrow(KRString(sFile.c_str()));
    // The directory's rule (the first format that accepts the file, the
    // native one first) over the kit's two formats; a directory itself
    // belongs to a data manager, which a tool does not have.
    const KRDataKRFInterface krf;
    const KRDataKRFxInterface krfx;
    const KRDataInterfaceFactory* const apFormats[] = {&krf, &krfx};
    const KRDataInterfaceFactory* pFormat = nullptr;
    for (const KRDataInterfaceFactory* pCandidate : apFormats)
    {
        if (pCandidate->IsDatabase(asPath))
        {
            pFormat = pCandidate;
            break;
        }
    }
    if (!pFormat)
    {
        *psWhy = "neither a KRF file nor a KRFx archive";
        return nullptr;
    }
    const bool bArchive = pFormat->GetType() == KRDataInterfaceFactory::TYPE_ZIPPED;
    if (iCase > 0 && !bArchive)
    {
        *psWhy = "a KRF file has no cases; --case is for KRFx archives";
        return nullptr;
    }
    // An archive's case follows its path after a bar.
    KRStringArray asFiles;
    asFiles.AddGrow(KRString((iCase > 0 ? sFile + "|" + std::to_string(iCase) : sFile).c_str()));
    zvl::ref<KRDatabase> database(new KRDatabase(pFormat->CreateInterface()));
    database->SetID(1);
    database->SetFilenames(asFiles);
    KRError error;
    if (database->Open(nullptr, &error))
        return database;
    *psWhy = "cannot open: " + krinfo::ErrorText(error, bArchive ? "a KRFx archive" : "a KRF file");
    if (iCase > 0)
    {
        const std::string sCases = PictureArchiveCases(sFile);
        if (!sCases.empty())
            *psWhy = "no case " + std::to_string(iCase) + " (cases: " + sCases + ")";
    }
    return nullptr;
}

KRPicture::KRPicture(KRDatabase* pDatabase) : m_database(pDatabase) {}

KRPicture::~KRPicture()
{
    if (m_frameSet.notNull())
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }
}

bool KRPicture::Build(const KRPictureRequest& request, std::string* psWhy)
{
    const PictureClock::time_point start = PictureClock::now();
    m_request = request;
    const KRDatabaseMetaData& meta = *m_database->GetMetaData();
    const KRDataStateInfo* pStateInfo = meta.GetStates().GetByID(request.iStateID);
    if (!pStateInfo)
    {
        *psWhy = "no state " + std::to_string(request.iStateID);
        return false;
    }
    // The context is made while the state loads; Draw takes it over.
    m_context.Start(request.uWidth, request.uHeight);
    m_frameSet = new KRFrameSet;
    // The fixed-function pipeline only: the effect factories serve without
    // shader programs.
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsFixedFunction(true);
    capabilities.setSupportsShaderBasedPipeline(false);
    m_frameSet->ConfigureRenderingCapabilities(capabilities);
    m_frameSet->SetDatabase(m_database.p());
    KRFrameGenerator* pGenerator = m_frameSet->GetGenerator();
    KRIntArray aiStates;
    aiStates.AddGrow(request.iStateID);
    pGenerator->SetStateIDs(aiStates);
    pGenerator->SetFEMModelIDs(pStateInfo->GetModelIDs());
    const KRResultID fringeID(request.iScalarID, -1);
    pGenerator->SetFringeResultID(fringeID);
    // The first displacement result, when the file has one, deforms the
    // model at the scale asked for.
    if (!request.bUndeformed && meta.GetDisplacements().GetSize() > 0 && meta.GetDisplacements().GetAt(0))
    {
        const int iDisplacementID = meta.GetDisplacements().GetAt(0)->GetID();
        pGenerator->SetDisplacementID(iDisplacementID);
        if (request.dScale != 1.0)
            m_database->ScaleDisplacements(request.dScale, iDisplacementID, KR_NO_RESULT_ID);
    }
    zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
    settings->SetResultID(fringeID);
    m_frameSet->AddScalarSettings(settings.p());

    // The features, through the managers: the generator loads the scalars
    // they name, the frame computes them when it is shown.
    KRCutPlaneManager* pCuts = m_frameSet->GetCutPlaneManager();
    for (const KRPictureCut& cut : request.cuts)
    {
        const int iIndex = pCuts->Add(-1, false);
        pCuts->SetPos(iIndex, cut.point);
        pCuts->SetNormal(iIndex, cut.normal);
        pCuts->SetMapScalarID(iIndex, fringeID);
    }
    KRIsoSurfaceManager* pIsos = m_frameSet->GetIsoSurfaceManager();
    for (const KRPictureIso& iso : request.isos)
    {
        const int iIndex = pIsos->Add(-1, false);
        pIsos->SetIsoScalarID(iIndex, KRResultID(iso.iScalarID, -1));
        pIsos->SetIsoScalarValue(iIndex, iso.dValue);
        pIsos->SetMapScalarID(iIndex, fringeID);
    }

    KRError error;
    if (!pGenerator->GenerateDisplayModel(-1, nullptr, false, false, &error) || m_frameSet->GetNumFrames() < 1)
    {
        *psWhy = "cannot build the display model of state " + std::to_string(request.iStateID) + ": " +
                 krinfo::ErrorText(error, "readable");
        return false;
    }
    // Behind cutting planes and isosurfaces the model shows its outline.
    if (!request.cuts.empty() || !request.isos.empty())
    {
        m_frameSet->SetPartAttributeDrawStyle(KR_PI_PA_DRAW_STYLE, KR_DRAWSTYLE_OUTLINE, 0, -1);
        m_frameSet->QuickUpdate(KR_QUICK_UPDATE_VISIBILITY);
    }
    m_dBuildSeconds = PictureSecondsSince(start);
    return true;
}

std::vector<const KRDataFEMModel*> KRPicture::LoadedModels() const
{
    std::vector<const KRDataFEMModel*> models;
    const KRDataStateInfo* pStateInfo = m_database->GetMetaData()->GetStates().GetByID(m_request.iStateID);
    for (int m = 0; pStateInfo && m < pStateInfo->GetModelIDs().GetNumItems(); ++m)
        if (const KRDataFEMModel* pModel = m_database->GetFEMModel(m_request.iStateID, pStateInfo->GetModelIDs()[m]))
            models.push_back(pModel);
    return models;
}

bool KRPicture::Draw(zvl::TextureImage* pImage, KRPictureReport* pReport, std::string* psWhy)
{
    if (m_frameSet.isNull())
    {
        *psWhy = "nothing built to draw";
        return false;
    }
    KRPictureReport& report = *pReport;
    report = KRPictureReport();
    report.dBuildSeconds = m_dBuildSeconds;

    // The headless context first: without one there is nothing to draw on.
    PictureClock::time_point start = PictureClock::now();
    zvl::HeadlessOpenGLContext* pHeadless = m_context.Take(psWhy);
    report.dContextSeconds = PictureSecondsSince(start);
    if (!pHeadless)
        return false;

    // The frame set's scene model shows frame 0 as a view would; showing it
    // brings its cutting planes and isosurfaces up to date.
    start = PictureClock::now();
    zvl::ref<KRZvlFrameSetModel> model = new KRZvlFrameSetModel(m_frameSet.p());
    model->setFrameIndex(0);
    const double dShowSeconds = PictureSecondsSince(start);
    KRPictureLook look;
    look.uWidth = m_request.uWidth;
    look.uHeight = m_request.uHeight;
    look.viewDirection = m_request.viewDirection;
    look.sFontFile = m_request.sFontFile;
    KRColorLegend* pLegend = m_frameSet->GetColorLegend(KRLegendType(0), KRResultID(m_request.iScalarID, -1));
    const bool bDrawn = KRDrawFramePicture(model.p(), pLegend, look, "state " + std::to_string(m_request.iStateID),
                                           pHeadless, pImage, &report, psWhy);
    report.dFeatureSeconds += dShowSeconds;
    return bDrawn;
}
