// The picture of a state: the grid model is set up as a host sets it up
// (its ModelSpec, displacement, part and scalar settings, features),
// and drawn as the tools draw a model.

#include "KRPicture.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"

#include "qlnUgColorMapper.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneData.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDisplacementSettings.h"
#include "qlnUgError.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfaceData.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettings.h"
#include "qlnUgResultInfo.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnInstance.h"
#include "qlnVisView.h"

#include "../KRToolMessages.h"

#include <chrono>

namespace {

using PictureClock = std::chrono::steady_clock;

// The bands of the fringes and the legend bar.
constexpr int kPictureFringeBands = 24;

double PictureSecondsSince(PictureClock::time_point start)
{
    return std::chrono::duration<double>(PictureClock::now() - start).count();
}

qln::Vec3d PictureVector(const KRVector& v)
{
    return qln::Vec3d(v.x, v.y, v.z);
}

} // namespace

qln::PtrRef<qln::ug::DataSourceInterface> KROpenPictureSource(const std::string& sFile, int iCase, std::string* psWhy)
{
    krtool::Format eFormat = krtool::FORMAT_NONE;
    if (!krtool::ReadyToOpen(sFile, krtool::FORMAT_KRF | krtool::FORMAT_KRFX, iCase, &eFormat, psWhy))
        return nullptr;
    const bool bArchive = eFormat == krtool::FORMAT_KRFX;
    static qln::Instance s_instance;
    if (!qln::ug::UnstructGridComponent::isInitialized() && !qln::ug::UnstructGridComponent::initialize(&s_instance))
    {
        *psWhy = "cannot initialize the grid library";
        return nullptr;
    }
    qln::ug::Error error;
    krtool::Log().Mark();
    const qln::Str file(sFile);
    if (!bArchive)
    {
        qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
        if (source->open(file, &error))
            return source.p();
        *psWhy = krtool::OpenFailure(sFile, iCase, false, error);
        return nullptr;
    }
    qln::PtrRef<qln::ug::DataSourceKRFx> source = new qln::ug::DataSourceKRFx(1);
    if (iCase > 0 ? source->openCaseById(file, iCase, &error) : source->open(file, &error))
        return source.p();
    *psWhy = krtool::OpenFailure(sFile, iCase, true, error);
    return nullptr;
}

KRPicture::KRPicture(qln::ug::DataSourceInterface* pSource) : m_source(pSource) {}

KRPicture::~KRPicture()
{
    // The view lets go of the model before the model lets go of the source.
    if (m_picture && m_model.notNull())
        m_picture->View()->removeModel(m_model.p());
}

bool KRPicture::Build(const KRPictureRequest& request, std::string* psWhy)
{
    const PictureClock::time_point start = PictureClock::now();
    m_request = request;
    const qln::ug::DataSourceDirectory* pDirectory = m_source->directory();
    if (!pDirectory || pDirectory->findStateInfo(request.iStateID).id() != request.iStateID)
    {
        *psWhy = "no state " + std::to_string(request.iStateID);
        return false;
    }
    // The context is made while the state loads; Draw waits for it.
    KRPictureLook look;
    look.uWidth = request.uWidth;
    look.uHeight = request.uHeight;
    look.viewDirection = request.viewDirection;
    look.sFontFile = request.sFontFile;
    m_picture.reset(new KRFramePicture(look));
    m_picture->StartContext();

    // The model joins the view first: it builds its looks for the view's
    // fixed-function pipeline.
    m_model = new qln::ug::UnstructGridModel;
    if (!m_picture->View()->addModel(m_model.p()))
    {
        *psWhy = "the view refuses the model";
        return false;
    }
    m_model->setDataSource(m_source.p());
    qln::ug::ModelSpec& spec = m_model->modelSpec();
    spec.setStateId(request.iStateID);
    spec.setFringesResultId(request.iScalarID);
    // The first displacement result, when the file has one, deforms the
    // model at the scale asked for; at the scale 0 it moves nothing, which
    // the displacement settings do not take (they ignore a zero factor).
    const std::vector<qln::ug::ResultInfo> displacements = pDirectory->displacementResultInfos();
    if (!request.bUndeformed && request.dScale != 0.0 && !displacements.empty())
    {
        const int iDisplacementID = displacements.front().id();
        spec.setDisplacementResultId(iDisplacementID);
        qln::ug::DisplacementSettings* pSettings = m_model->displacementSettings(iDisplacementID);
        if (pSettings && request.dScale != 1.0)
            pSettings->setScaleFactor(request.dScale);
    }

    // The features: the model loads the scalars they name, and computes them
    // when it shows the frame.
    m_cuts.clear();
    m_isos.clear();
    for (const KRPictureCut& cut : request.cuts)
    {
        qln::PtrRef<qln::ug::CuttingPlane> plane = new qln::ug::CuttingPlane;
        plane->setPoint(PictureVector(cut.point));
        plane->setNormal(PictureVector(cut.normal));
        plane->setMapScalarResultId(request.iScalarID);
        m_model->addCuttingPlane(plane.p());
        m_cuts.push_back(plane);
    }
    for (const KRPictureIso& iso : request.isos)
    {
        qln::PtrRef<qln::ug::Isosurface> surface = new qln::ug::Isosurface;
        surface->setIsoScalarResultId(iso.iScalarID);
        surface->setIsoValue(iso.dValue);
        surface->setMapScalarResultId(request.iScalarID);
        m_model->addIsosurface(surface.p());
        m_isos.push_back(surface);
        // The picture shows the fringes' legend only.
        if (iso.iScalarID != request.iScalarID)
            if (qln::ug::ScalarSettings* pSettings = m_model->scalarSettings(iso.iScalarID))
                pSettings->setLegendVisibilityMode(qln::ug::ScalarSettings::NEVER);
    }
    // Behind cutting planes and isosurfaces the model shows its outline, as
    // wide as the legend's lines in a picture of its size (mended: 1 pixel
    // at any size, lost in a large picture).
    if (!request.cuts.empty() || !request.isos.empty())
        for (size_t g = 0; g < pDirectory->geometryCountPerState(); ++g)
            for (const qln::ug::PartInfo& part : pDirectory->partInfos(g))
                if (qln::ug::PartSettings* pSettings = m_model->partSettings(g, part.id()))
                {
                    pSettings->setDrawStyle(qln::ug::PartSettings::OUTLINE);
                    pSettings->setLineWidth(KRFramePicture::LineWidth(request.uWidth, request.uHeight));
                }

    qln::ug::Error error;
    krtool::Log().Mark();
    if (!m_model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error) ||
        m_model->frameCount() < 1)
    {
        *psWhy = "cannot build the display model of state " + std::to_string(request.iStateID) + ": " +
                 krtool::Reason(error, "readable");
        return false;
    }
    // The fringes in 24 bands of equal width over the result's range, the
    // legend's bar with them.
    qln::ug::ScalarSettings* pFringes = m_model->scalarSettings(request.iScalarID);
    if (pFringes && pFringes->colorMapper())
    {
        pFringes->colorMapper()->setTypeFilledContoursUniform(kPictureFringeBands);
        if (!m_model->updateVisualization(qln::ug::UnstructGridModel::COLOR_LEGENDS, nullptr, &error))
        {
            *psWhy = "cannot colour the fringes of state " + std::to_string(request.iStateID) + ": " +
                     krtool::Reason(error, "readable");
            return false;
        }
    }
    m_dBuildSeconds = PictureSecondsSince(start);
    return true;
}

std::vector<const KRDataFEMModel*> KRPicture::LoadedModels() const
{
    std::vector<const KRDataFEMModel*> models;
    const KRDatabase* pDatabase = m_source->internal_database();
    const KRDataStateInfo* pStateInfo = pDatabase && pDatabase->GetMetaData()
                                            ? pDatabase->GetMetaData()->GetStates().GetByID(m_request.iStateID)
                                            : nullptr;
    for (int m = 0; pStateInfo && m < pStateInfo->GetModelIDs().GetNumItems(); ++m)
        if (const KRDataFEMModel* pModel = pDatabase->GetFEMModel(m_request.iStateID, pStateInfo->GetModelIDs()[m]))
            models.push_back(pModel);
    return models;
}

bool KRPicture::Draw(qln::Image* pImage, KRPictureReport* pReport, std::string* psWhy)
{
    if (!m_picture || m_model.isNull())
    {
        *psWhy = "nothing built to draw";
        return false;
    }
    KRPictureReport& report = *pReport;
    report = KRPictureReport();
    report.dBuildSeconds = m_dBuildSeconds;
    return m_picture->Draw(m_model.p(), m_request.iScalarID, "state " + std::to_string(m_request.iStateID), pImage,
                           &report, psWhy);
}

std::vector<size_t> KRPicture::FeatureItems(bool bIsos) const
{
    std::vector<size_t> items;
    const int iStateID = m_request.iStateID;
    if (bIsos)
    {
        for (const qln::PtrRef<qln::ug::Isosurface>& surface : m_isos)
        {
            qln::ug::IsosurfaceData data;
            surface->data(iStateID, &data);
            std::vector<unsigned int> triangles;
            data.allTriangles(&triangles);
            items.push_back(triangles.size() / 3);
        }
        return items;
    }
    for (const qln::PtrRef<qln::ug::CuttingPlane>& plane : m_cuts)
    {
        qln::ug::CuttingPlaneData data;
        plane->data(iStateID, &data);
        std::vector<unsigned int> triangles;
        std::vector<unsigned int> lines;
        data.allTriangles(&triangles);
        data.allLines(&lines);
        items.push_back(triangles.size() / 3 + lines.size() / 2);
    }
    return items;
}
