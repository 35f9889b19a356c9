// The picture of a state: the frame set is set up as a host would set it
// up (generator ids, scalar settings, feature managers, part attributes),
// and its scene model is drawn as the tools draw a frame.

#include "KRPicture.h"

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
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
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

namespace {

using PictureClock = std::chrono::steady_clock;

double PictureSecondsSince(PictureClock::time_point start)
{
    return std::chrono::duration<double>(PictureClock::now() - start).count();
}

// What a feature of frame 0 drew: its triangles and line segments over
// every part it cut.
template <class TFeature>
size_t PictureFeatureItems(const TFeature* pFeature)
{
    size_t uItems = 0;
    for (int r = 0; pFeature && r < pFeature->GetNumFeatureExtractionResults(); ++r)
    {
        const KRFeatureExtractionResult* pResult = pFeature->GetFeatureExtractionResults(r);
        if (!pResult)
            continue;
        if (pResult->trianglesIndices.notNull())
            uItems += pResult->trianglesIndices->size() / 3;
        if (pResult->linesIndices.notNull())
            uItems += pResult->linesIndices->size() / 2;
    }
    return uItems;
}

} // namespace

zvl::ref<KRDatabase> KROpenPictureDatabase(const std::string& sFile, int iCase, std::string* psWhy)
{
    return krinfo::OpenDatabase(sFile, krtool::FORMAT_KRF | krtool::FORMAT_KRFX, iCase, psWhy);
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
    m_aiCutIDs.clear();
    m_aiIsoIDs.clear();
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
        m_aiCutIDs.push_back(pCuts->GetID(iIndex));
        pCuts->SetPos(iIndex, cut.point);
        pCuts->SetNormal(iIndex, cut.normal);
        pCuts->SetMapScalarID(iIndex, fringeID);
    }
    KRIsoSurfaceManager* pIsos = m_frameSet->GetIsoSurfaceManager();
    for (const KRPictureIso& iso : request.isos)
    {
        const int iIndex = pIsos->Add(-1, false);
        m_aiIsoIDs.push_back(pIsos->GetID(iIndex));
        pIsos->SetIsoScalarID(iIndex, KRResultID(iso.iScalarID, -1));
        pIsos->SetIsoScalarValue(iIndex, iso.dValue);
        pIsos->SetMapScalarID(iIndex, fringeID);
    }

    KRError error;
    krtool::Log().Mark();
    if (!pGenerator->GenerateDisplayModel(-1, nullptr, false, false, &error) || m_frameSet->GetNumFrames() < 1)
    {
        *psWhy = "cannot build the display model of state " + std::to_string(request.iStateID) + ": " +
                 krtool::Reason(error, "readable");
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

std::vector<size_t> KRPicture::FeatureItems(bool bIsos) const
{
    const std::vector<int>& aiIDs = bIsos ? m_aiIsoIDs : m_aiCutIDs;
    std::vector<size_t> items(aiIDs.size(), 0);
    const KRFrame* pFrame = m_frameSet.notNull() && m_frameSet->GetNumFrames() > 0 ? m_frameSet->GetFrame(0) : nullptr;
    for (size_t i = 0; pFrame && i < aiIDs.size(); ++i)
    {
        const int iIndex = bIsos ? pFrame->FindIsoSurface(aiIDs[i]) : pFrame->FindCutPlane(aiIDs[i]);
        if (iIndex >= 0)
            items[i] = bIsos ? PictureFeatureItems(pFrame->GetIsoSurface(iIndex))
                             : PictureFeatureItems(pFrame->GetCutPlane(iIndex));
    }
    return items;
}
