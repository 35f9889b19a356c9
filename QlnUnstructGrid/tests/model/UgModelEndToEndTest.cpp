// The grid model end to end: a native-format file of a 10 x 10 x 10 cell
// hexahedron grid over 0 .. 0.1 opens through the file data source, a model
// shows two states with the file's scalar as fringes, a cutting plane
// through the grid's centre maps the scalar, an isosurface of the scalar
// cuts the grid, one full update builds everything, and a ray through the
// plane's centre lists the plane among its hits. The features go in through
// the frame set's feature managers, the records the model shares with them.

#include "UgModelTestSupport.h"

#include "../../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgHitItemCollection.h"
#include "qlnUgResultInfo.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"

using namespace qln::ug;

namespace {

TEST(UgModelEndToEnd, AFileThroughTheModelToFeaturesAndPicks)
{
    const std::string path = krftest::TempPath("ug-end-to-end-grid.krfb");
    ASSERT_TRUE(krbench::WriteHexGridModelFile(path, 10, 2));
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1, 2});
    const int scalarId = source->directory()->scalarResultInfos().at(0).id();
    model->modelSpec().setFringesResultId(scalarId);

    KRFrameSet* fs = model->internal_krFrameSet();
    const KRResultID scalar = model->m_pimpl->krResultId(KRFEM_RESTYPE_SCALAR, scalarId);
    KRCutPlaneManager* cuts = fs->GetCutPlaneManager();
    const int cut = cuts->Add(-1, false);
    ASSERT_EQ(0, cut);
    cuts->GetParameters(cut)->SetPos(KRVector(0.05, 0.05, 0.05));
    cuts->GetParameters(cut)->SetNormal(KRVector(0.0, 0.0, 1.0));
    cuts->GetParameters(cut)->SetMapScalarID(scalar);
    KRIsoSurfaceManager* isos = fs->GetIsoSurfaceManager();
    const int iso = isos->Add(-1, false);
    isos->GetParameters(iso)->SetIsoScalarID(scalar);
    isos->GetParameters(iso)->SetIsoScalarValue(60.0);

    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    ASSERT_EQ(2u, model->frameCount());
    ASSERT_EQ(0u, model->currentFrameIndex());
    const KRFrame* frame = fs->GetFrame(0);
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(1, frame->GetNumParts());
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        const KRPart* part = frame->GetPart(p);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(2, part->GetID().iID) << "the file's part";
        const zvl::Array<zvl::Vector2<float>>* fringe = part->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
        ASSERT_NE(nullptr, fringe) << "fringe texture coordinates";
        EXPECT_EQ(part->GetVizDataVertices()->trianglesVertexArray()->size(), fringe->size());
    }

    // The frame's cut lies in the plane z = 0.05 across the whole grid and
    // carries the mapped scalar; the isosurface lies inside the grid.
    ASSERT_EQ(1, frame->GetNumCutPlanes());
    const KRDisplayCutPlane* plane = frame->GetCutPlane(0);
    ASSERT_NE(nullptr, plane);
    ASSERT_GT(plane->GetNumFeatureExtractionResults(), 0);
    const KRBox cutBox = plane->GetBoundingBox();
    EXPECT_NEAR(0.05, cutBox.m_min.z, 1e-6);
    EXPECT_NEAR(0.05, cutBox.m_max.z, 1e-6);
    EXPECT_NEAR(0.0, cutBox.m_min.x, 1e-6);
    EXPECT_NEAR(0.1, cutBox.m_max.y, 1e-6);
    KRRealMinMax mapped;
    EXPECT_TRUE(plane->GetScalarMinMax(scalar, &mapped));
    ASSERT_EQ(1, frame->GetNumIsoSurfaces());
    const KRDisplayIsoSurface* surface = frame->GetIsoSurface(0);
    ASSERT_NE(nullptr, surface);
    ASSERT_GT(surface->GetNumFeatureExtractionResults(), 0);
    const KRBox isoBox = surface->GetBoundingBox();
    EXPECT_GE(isoBox.m_min.x, -1e-6);
    EXPECT_LE(isoBox.m_max.z, 0.1 + 1e-6);

    // A ray down through the plane's centre lists the plane, by its index.
    HitItemCollection hits;
    ASSERT_TRUE(model->rayIntersectAllHits(qln::Ray(qln::Vec3d(0.0503, 0.0507, 1.0), qln::Vec3d(0, 0, -1)), &hits));
    bool planeHit = false;
    for (size_t i = 0; i < hits.count(); ++i)
    {
        const HitItem h = hits.item(i);
        if (h.itemType() != HitItem::CUTTING_PLANE) continue;
        planeHit = true;
        EXPECT_EQ(0u, h.itemIndex());
        EXPECT_EQ(1, h.stateId());
        EXPECT_NEAR(0.05, h.intersectionPoint().z(), 1e-6);
    }
    EXPECT_TRUE(planeHit);
}

} // namespace
