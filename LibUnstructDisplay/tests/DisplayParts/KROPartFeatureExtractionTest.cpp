#include "../PartFeatureTestSupport.h"

#include "Algorithms/KROBasicParticle.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleComputeStatus.h"
#include "Algorithms/KROParticlePartParams.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace {

using partfeattest::PartFeatGridNodes;
using partfeattest::PartFeatModel;

KRCutPlaneParameters PartFeatPlane(double fX)
{
    KRCutPlaneParameters params;
    params.SetPos(KRVector(fX, 0.5, 0.0));
    params.SetNormal(KRVector(1.0, 0.0, 0.0));
    return params;
}

std::vector<float> PartFeatVertices(const KRFeatureExtractionResult& result)
{
    std::vector<float> out;
    if (!result.vertexArray.p())
        return out;
    for (size_t i = 0; i < result.vertexArray->size(); ++i)
        for (int c = 0; c < 3; ++c)
            out.push_back((*result.vertexArray)[i][c]);
    return out;
}

std::vector<double> PartFeatValues(const KRDataPartScalarResult* pResult)
{
    std::vector<double> out;
    if (pResult && pResult->GetResults())
        for (int i = 0; i < pResult->GetNumResults(); ++i)
            out.push_back(pResult->GetValue(i));
    return out;
}

using PartFeatResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

} // namespace

// The wrapper's cut equals the data part's own cut with the state's node
// scalar (its own mapping) and element scalar (node averages asked for).
TEST(DisplayPartFeatures, CutPlaneMatchesTheDataPartWithStateResults)
{
    PartFeatModel model("part-feat-cut");
    const KRDataFEMPart& data = *model.pPart->GetDataPart();
    struct Case
    {
        int iScalarID;
        bool bPerNode;
        KRFEMResultMappingType expected;
    };
    for (const Case& c : {Case{1, false, KRFEM_RESMAPPING_NODES}, Case{2, false, KRFEM_RESMAPPING_ELEMENT},
                          Case{2, true, KRFEM_RESMAPPING_NODES}})
    {
        KRCutPlaneParameters params = PartFeatPlane(0.5);
        params.SetMapScalarID(KRResultID(c.iScalarID, -1));
        params.SetUsePerNodeScalarResult(c.bPerNode);
        PartFeatResultPtr wrapped(model.pPart->ComputeCutPlane(params));
        ASSERT_TRUE(wrapped) << c.iScalarID;
        const KRDataPartScalarResult* pScalar = model.Scalar(c.iScalarID);
        ASSERT_NE(nullptr, pScalar);
        PartFeatResultPtr direct(data.ComputeCutPlane(params, c.expected, KRFEM_RESMAPPING_UNKNOWN, *data.GetNodes(),
                                                      nullptr, pScalar->GetResults(c.expected), nullptr,
                                                      KRFEM_RESMAPPING_UNKNOWN, nullptr));
        ASSERT_TRUE(direct);
        EXPECT_EQ(PartFeatVertices(*direct), PartFeatVertices(*wrapped));
        ASSERT_TRUE(wrapped->pDataScl);
        EXPECT_EQ(c.expected, wrapped->pDataScl->GetResultMapping());
        EXPECT_EQ(PartFeatValues(direct->pDataScl), PartFeatValues(wrapped->pDataScl));
        EXPECT_EQ(model.pPart->GetPartIndex(), wrapped->partIndex);
        EXPECT_EQ(model.pPart->GetID(), wrapped->partInstanceID);
    }
    // Without a data part nothing is cut.
    KRPart bare;
    EXPECT_EQ(nullptr, bare.ComputeCutPlane(PartFeatPlane(0.5)));
}

// A transformed part is cut with the plane moved into its space and the
// result carries the part's matrix; the geometry stays local.
TEST(DisplayPartFeatures, CutPlaneOfATransformedPartMovesThePlaneAndCarriesTheMatrix)
{
    PartFeatModel model("part-feat-moved");
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(5.0, 0.0, 0.0);
    model.pPart->SetPartTransformationMatrix(&shift);
    PartFeatResultPtr wrapped(model.pPart->ComputeCutPlane(PartFeatPlane(5.5)));
    ASSERT_TRUE(wrapped);
    const KRDataFEMPart& data = *model.pPart->GetDataPart();
    PartFeatResultPtr direct(data.ComputeCutPlane(PartFeatPlane(0.5), KRFEM_RESMAPPING_UNKNOWN, KRFEM_RESMAPPING_UNKNOWN,
                                                  *data.GetNodes(), nullptr, nullptr, nullptr, KRFEM_RESMAPPING_UNKNOWN,
                                                  nullptr));
    ASSERT_TRUE(direct);
    EXPECT_EQ(PartFeatVertices(*direct), PartFeatVertices(*wrapped));
    EXPECT_DOUBLE_EQ(5.0, wrapped->transformationMatrix.rowCol(0, 3));
    PartFeatResultPtr undeformed(model.pPart->ComputeUndeformedCutPlane(PartFeatPlane(5.5)));
    ASSERT_TRUE(undeformed);
    EXPECT_EQ(PartFeatVertices(*direct), PartFeatVertices(*undeformed));
    EXPECT_EQ(nullptr, undeformed->pDataScl);
}

// In a mode-shape frame the cut goes through the undeformed nodes at factor
// 0 and through nodes halfway to the displaced ones at 0.5.
TEST(DisplayPartFeatures, ModeShapeFrameCutsInterpolatedNodes)
{
    PartFeatModel model("part-feat-mode");
    zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
    zvl::ref<KRNodes> displaced = PartFeatGridNodes(2.0);
    data->SetNodes(displaced.p(), true);
    zvl::ref<KRPartDisplacements> holder = new KRPartDisplacements;
    holder->SetDataPart(data.p());
    model.pPart->SetDisplacements(holder.p());
    model.pPart->GetPartAttributes()->GetPartAttributes().SetDisplacements(true);
    model.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    struct Case
    {
        float fFactor;
        float fZ;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 1.0f}, Case{1.0f, 2.0f}})
    {
        model.pFrame->SetModeShapeInterpolationFactor(c.fFactor);
        PartFeatResultPtr cut(model.pPart->ComputeCutPlane(PartFeatPlane(0.5)));
        ASSERT_TRUE(cut && cut->vertexArray.p() && cut->vertexArray->size() > 0) << c.fFactor;
        float fLowest = 1e30f;
        for (size_t i = 0; i < cut->vertexArray->size(); ++i)
            fLowest = std::min(fLowest, (*cut->vertexArray)[i].z());
        EXPECT_FLOAT_EQ(c.fZ, fLowest) << c.fFactor;
    }
    // A state frame shows the current (displaced) nodes.
    model.pFrame->SetFrameType(KR_FRAME_TYPE_STATE);
    PartFeatResultPtr cut(model.pPart->ComputeCutPlane(PartFeatPlane(0.5)));
    ASSERT_TRUE(cut && cut->vertexArray.p() && cut->vertexArray->size() > 0);
    for (size_t i = 0; i < cut->vertexArray->size(); ++i)
        EXPECT_LE(2.0f, (*cut->vertexArray)[i].z());
}

// Mapped vectors used as displacements move the cut's vertices along the
// normal by the normal component times the scale (the auto scale when on);
// without vector settings the vertices stay (there is no scale to use).
TEST(DisplayPartFeatures, CutPlaneVectorDisplacementFollowsTheSettings)
{
    PartFeatModel model("part-feat-vecdisp");
    KRCutPlaneParameters params = PartFeatPlane(0.5);
    params.SetMapVectorID(KRResultID(3, -1));
    params.SetUseMappedVectorAsDisplacements(true);
    PartFeatResultPtr plain(model.pPart->ComputeCutPlane(params));
    ASSERT_TRUE(plain && plain->vertexArray.p() && plain->vertexArray->size() > 0);
    for (size_t i = 0; i < plain->vertexArray->size(); ++i)
        EXPECT_FLOAT_EQ(0.5f, (*plain->vertexArray)[i].x());

    zvl::ref<KRVectorSettings> settings = new KRVectorSettings;
    settings->SetResultID(KRResultID(3, -1));
    settings->SetVectorScaleFactor(2.0);
    ASSERT_TRUE(model.frameSet->AddVectorSettings(settings.p()));
    // The vectors (1, n, 0) have the normal component 1 everywhere.
    struct Case
    {
        bool bAutoScale;
        float fX;
    };
    for (const Case& c : {Case{false, 2.5f}, Case{true, 0.5f + static_cast<float>(settings->GetCurrentAutoScaleFactor())}})
    {
        settings->EnableAutoScale(c.bAutoScale);
        PartFeatResultPtr moved(model.pPart->ComputeCutPlane(params));
        ASSERT_TRUE(moved && moved->vertexArray.p());
        ASSERT_EQ(plain->vertexArray->size(), moved->vertexArray->size());
        for (size_t i = 0; i < moved->vertexArray->size(); ++i)
            EXPECT_FLOAT_EQ(c.fX, (*moved->vertexArray)[i].x()) << c.bAutoScale;
    }
}

// Mended fault: element vectors stay one per polygon on the cut, so there is
// no vector per vertex to move it by; the vertices stay where the cut put
// them instead of reading past the vectors.
TEST(DisplayPartFeatures, CutPlaneKeepsVerticesWithoutOneVectorPerVertex)
{
    PartFeatModel model("part-feat-vecdisp-element");
    KRDataPartVectorResult* pVectors = model.pState->GetVectorPart(model.pPart->GetID(), KRResultID(3, -1));
    KRVectorArray aPerElement;
    aPerElement.AddGrow(KRVector(1.0, 0.0, 0.0));
    aPerElement.AddGrow(KRVector(1.0, 0.0, 0.0));
    pVectors->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    pVectors->CopyVectors(aPerElement);
    zvl::ref<KRVectorSettings> settings = new KRVectorSettings;
    settings->SetResultID(KRResultID(3, -1));
    settings->EnableAutoScale(false);
    settings->SetVectorScaleFactor(2.0);
    ASSERT_TRUE(model.frameSet->AddVectorSettings(settings.p()));
    KRCutPlaneParameters params = PartFeatPlane(0.5);
    params.SetMapVectorID(KRResultID(3, -1));
    params.SetUsePerNodeVectorResult(false);
    params.SetUseMappedVectorAsDisplacements(true);
    PartFeatResultPtr cut(model.pPart->ComputeCutPlane(params));
    ASSERT_TRUE(cut && cut->vertexArray.p() && cut->vertexArray->size() > 0);
    ASSERT_TRUE(cut->pDataVec);
    EXPECT_NE(KRFEM_RESMAPPING_NODES, cut->pDataVec->GetResultMapping());
    for (size_t i = 0; i < cut->vertexArray->size(); ++i)
        EXPECT_FLOAT_EQ(0.5f, (*cut->vertexArray)[i].x());
}

// Isosurfaces: the iso scalar by its own mapping, contour values per node
// for any mapping but element nodes; the result matches the data part's.
TEST(DisplayPartFeatures, IsoSurfaceMatchesTheDataPartWithStateResults)
{
    PartFeatModel model("part-feat-iso");
    KRIsoSurfaceParameters params;
    params.SetID(1);
    params.SetIsoScalarID(KRResultID(1, -1));
    params.SetIsoScalarValue(12.5);
    params.SetMapScalarID(KRResultID(2, -1));
    params.SetUsePerNodeScalarResultForMap(false);
    params.SetContourLinesID(KRResultID(2, -1));
    PartFeatResultPtr wrapped(model.pPart->ComputeIsoSurface(params));
    ASSERT_TRUE(wrapped);
    const KRDataFEMPart& data = *model.pPart->GetDataPart();
    const KRDataPartScalarResult* pIso = model.Scalar(1);
    const KRDataPartScalarResult* pElement = model.Scalar(2);
    PartFeatResultPtr direct(data.ComputeIsoSurface(
        params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT, KRFEM_RESMAPPING_UNKNOWN, *data.GetNodes(),
        pIso->GetResults(), nullptr, pElement->GetResults(), nullptr, KRFEM_RESMAPPING_NODES,
        pElement->GetResults(KRFEM_RESMAPPING_NODES)));
    ASSERT_TRUE(direct);
    EXPECT_EQ(PartFeatVertices(*direct), PartFeatVertices(*wrapped));
    ASSERT_TRUE(wrapped->pDataScl && direct->pDataScl);
    EXPECT_EQ(PartFeatValues(direct->pDataScl), PartFeatValues(wrapped->pDataScl));
    EXPECT_EQ(PartFeatValues(direct->pDataContour), PartFeatValues(wrapped->pDataContour));

    // No iso scalar in the state: nothing.
    params.SetIsoScalarID(KRResultID(9, -1));
    EXPECT_EQ(nullptr, model.pPart->ComputeIsoSurface(params));
}

// An isovolume with per-node vectors asked for gets node vectors while its
// mapped scalar keeps its own (element) mapping.
TEST(DisplayPartFeatures, IsoVolumeMatchesTheDataPartWithStateResults)
{
    PartFeatModel model("part-feat-isovol");
    KRIsoVolumeParameters params;
    params.SetID(1);
    params.SetIsoScalarID(KRResultID(1, -1));
    params.SetMinIsoScalarValue(11.5);
    params.SetMaxIsoScalarValue(13.5);
    params.SetMapScalarID(KRResultID(2, -1));
    params.SetMapVectorID(KRResultID(3, -1));
    params.SetUsePerNodeScalarResultForMap(false);
    params.SetUsePerNodeVectorResult(true);
    PartFeatResultPtr wrapped(model.pPart->ComputeIsoVolume(params));
    ASSERT_TRUE(wrapped);
    const KRDataFEMPart& data = *model.pPart->GetDataPart();
    PartFeatResultPtr direct(data.ComputeIsoVolume(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT,
                                                   KRFEM_RESMAPPING_NODES, *data.GetNodes(), model.Scalar(1)->GetResults(),
                                                   nullptr, model.Scalar(2)->GetResults(),
                                                   model.Vector(3)->GetVectors(KRFEM_RESMAPPING_NODES)));
    ASSERT_TRUE(direct);
    EXPECT_EQ(PartFeatVertices(*direct), PartFeatVertices(*wrapped));
    ASSERT_TRUE(wrapped->pDataScl && direct->pDataScl && wrapped->pDataVec && direct->pDataVec);
    EXPECT_EQ(PartFeatValues(direct->pDataScl), PartFeatValues(wrapped->pDataScl));
    EXPECT_EQ(direct->pDataVec->GetNumVectors(), wrapped->pDataVec->GetNumVectors());
    EXPECT_EQ(model.pPart->GetID(), wrapped->partInstanceID);
}

// A cut surface samples the part's node scalar into the holder the feature
// result carries, at the surface's nodes; a transformed part is sampled at
// the surface's nodes taken into its space.
TEST(DisplayPartFeatures, CutSurfaceSamplesIntoTheResultsHolders)
{
    PartFeatModel model("part-feat-cutsurf");
    KRCutSurfaceParameters params;
    KRVectorArray* pPoints = new KRVectorArray;
    pPoints->AddGrow(KRVector(0.5, 0.5, 0.5));
    pPoints->AddGrow(KRVector(1.5, 0.5, 0.5));
    zvl::ref<KRNodes> points = new KRNodes(pPoints, nullptr, nullptr);
    params.SetNodes(points.p());
    zvl::ref<KRIFS> ifs = new KRIFS;
    params.SetIFS(ifs.p());
    params.SetMapScalarID(KRResultID(1, -1));
    KRFeatureExtractionResult result;
    EXPECT_FALSE(KRPart().ComputeCutSurface(params, &result));
    result.pDataScl = new KRDataPartScalarResult;
    result.pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(model.pPart->ComputeCutSurface(params, &result));
    // Node values 10 + n: the hexahedra's centres average 15 and 16.
    EXPECT_EQ((std::vector<double>{15.0, 16.0}), PartFeatValues(result.pDataScl));

    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(5.0, 0.0, 0.0);
    model.pPart->SetPartTransformationMatrix(&shift);
    pPoints->Set(size_t(0), KRVector(5.5, 0.5, 0.5));
    pPoints->Set(size_t(1), KRVector(6.5, 0.5, 0.5));
    result.pDataScl->SetAllValues(0.0);
    ASSERT_TRUE(model.pPart->ComputeCutSurface(params, &result));
    EXPECT_EQ((std::vector<double>{15.0, 16.0}), PartFeatValues(result.pDataScl));
}

namespace {

// The two hexahedra in the uniform field (2, 0, 0), neighbours known; the
// particle starts in element 0 or 1 at y = z = 0.5.
struct PartFeatTraceRun
{
    int iCount = 0;
    KRParticleComputeStatus out;
    KRVectorArray positions;
    KRRealArray times;
    KRRealArray scalars;
    KRVectorArray orientations;
    int iLastElement = -1;
};

void PartFeatUniformField(PartFeatModel* pModel, const KRVector& vector)
{
    KRVectorArray aVectors;
    for (int n = 0; n < 12; ++n)
        aVectors.AddGrow(vector);
    KRDataPartVectorResult* pVectors = pModel->pState->GetVectorPart(pModel->pPart->GetID(), KRResultID(3, -1));
    pVectors->CopyVectors(aVectors);
    pVectors->RecomputeMinMax();
    pModel->pPart->GetDataPart()->GetElements()->ComputeNeighbourInformation();
}

PartFeatTraceRun PartFeatTrace(const PartFeatModel& model, double fStartX, int iElement, int iMaxPoints,
                               double fMaxTime, bool bBackward)
{
    KRBasicParticle method;
    KRParticleComputeStatus start;
    start.m_position = KRVector(fStartX, 0.5, 0.5);
    start.m_vectorID = KRResultID(3, -1);
    start.m_mapScalarID = KRResultID(1, -1);
    start.SetLocation(model.pPart->GetPartIndex(), iElement, -1);
    start.SetStatus(0.0, KR_PARTICLE_MOVED);
    PartFeatTraceRun run;
    KRVector velocity;
    run.iCount = model.pPart->ComputeParticleTrace(&method, iMaxPoints, fMaxTime, bBackward, start, &run.out,
                                                   &run.positions, &run.times, &run.scalars, &run.orientations,
                                                   &run.iLastElement, &velocity);
    return run;
}

std::vector<double> PartFeatXs(const KRVectorArray& positions)
{
    std::vector<double> xs;
    for (int i = 0; i < positions.GetNumItems(); ++i)
        xs.push_back(positions.Get(static_cast<size_t>(i)).x);
    return xs;
}

} // namespace

// One straight segment per element: the trace ends where the particle
// leaves the part, at the point budget, or before the point past the
// maximum time; backwards it runs against the field and back in time.
TEST(DisplayPartFeatures, ParticleTraceStopsByStatusBudgetAndTime)
{
    PartFeatModel model("part-feat-trace");
    PartFeatUniformField(&model, KRVector(2.0, 0.0, 0.0));
    struct Case
    {
        const char* pszName;
        double fStartX;
        int iElement;
        int iMaxPoints;
        double fMaxTime;
        bool bBackward;
        std::vector<double> xs;
        std::vector<double> times;
        KRParticleStatus eStatus;
        int iLastElement;
    };
    const Case cases[] = {
        {"leaves", 0.25, 0, 100, DBL_MAX, false, {0.25, 1.0, 2.0}, {0.0, 0.375, 0.875}, KR_PARTICLE_LEFT_PART, 1},
        {"budget", 0.25, 0, 2, DBL_MAX, false, {0.25, 1.0}, {0.0, 0.375}, KR_PARTICLE_MOVED, -1},
        // The out status is the step that passed the time (it left the part).
        {"time", 0.25, 0, 100, 0.5, false, {0.25, 1.0}, {0.0, 0.375}, KR_PARTICLE_LEFT_PART, -1},
        {"backward", 1.75, 1, 100, DBL_MAX, true, {1.75, 1.0, 0.0}, {0.0, -0.375, -0.875}, KR_PARTICLE_LEFT_PART, 0},
    };
    for (const Case& c : cases)
    {
        const PartFeatTraceRun run = PartFeatTrace(model, c.fStartX, c.iElement, c.iMaxPoints, c.fMaxTime, c.bBackward);
        ASSERT_EQ(static_cast<int>(c.xs.size()), run.iCount) << c.pszName;
        const std::vector<double> xs = PartFeatXs(run.positions);
        ASSERT_EQ(c.xs.size(), xs.size()) << c.pszName;
        for (size_t i = 0; i < xs.size(); ++i)
        {
            EXPECT_NEAR(c.xs[i], xs[i], 1e-12) << c.pszName;
            EXPECT_NEAR(c.times[i], run.times.Get(static_cast<int>(i)), 1e-12) << c.pszName;
        }
        EXPECT_EQ(run.iCount, run.scalars.GetNumItems()) << c.pszName;
        EXPECT_EQ(run.iCount, run.orientations.GetNumItems()) << c.pszName;
        EXPECT_EQ(c.eStatus, run.out.m_eStatus) << c.pszName;
        EXPECT_EQ(c.iLastElement, run.iLastElement) << c.pszName;
    }
}

// A transformed part traces in its own space and reports world positions
// and a world out status.
TEST(DisplayPartFeatures, ParticleTraceOfATransformedPartIsInWorldSpace)
{
    PartFeatModel model("part-feat-trace-moved");
    PartFeatUniformField(&model, KRVector(2.0, 0.0, 0.0));
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(5.0, 0.0, 0.0);
    model.pPart->SetPartTransformationMatrix(&shift);
    const PartFeatTraceRun run = PartFeatTrace(model, 5.25, 0, 100, DBL_MAX, false);
    ASSERT_EQ(3, run.iCount);
    const std::vector<double> xs = PartFeatXs(run.positions);
    EXPECT_NEAR(5.25, xs[0], 1e-12);
    EXPECT_NEAR(6.0, xs[1], 1e-12);
    EXPECT_NEAR(7.0, xs[2], 1e-12);
    EXPECT_NEAR(7.0, run.out.m_position.x, 1e-12);
}

// A particle that does not move ends with status 3 and its point is not
// repeated; a part without the vector result fails with -1 and appends
// nothing.
TEST(DisplayPartFeatures, ParticleTraceStallsAndFailures)
{
    PartFeatModel model("part-feat-trace-stall");
    PartFeatUniformField(&model, KRVector(0.0, 0.0, 0.0));
    const PartFeatTraceRun stalled = PartFeatTrace(model, 0.25, 0, 100, DBL_MAX, false);
    EXPECT_EQ(1, stalled.iCount);
    EXPECT_EQ(1, stalled.positions.GetNumItems());
    EXPECT_EQ(KR_PARTICLE_STOPPED, stalled.out.m_eStatus);

    KRBasicParticle method;
    KRParticleComputeStatus start;
    start.m_vectorID = KRResultID(7, -1);
    KRParticleComputeStatus out;
    KRVectorArray positions;
    EXPECT_EQ(-1, model.pPart->ComputeParticleTrace(&method, 10, DBL_MAX, false, start, &out, &positions, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, positions.GetNumItems());
    KRParticlePartParams params;
    EXPECT_FALSE(model.pPart->PopulateParticlePartParams(start, &params));
}

// Node tables shorter than the node array (a file may say so) are not
// handed to the methods, which index them by node.
TEST(DisplayPartFeatures, ParticleParamsRefuseShortNodeTables)
{
    PartFeatModel model("part-feat-trace-short");
    KRParticleComputeStatus status;
    status.m_vectorID = KRResultID(3, -1);
    status.m_mapScalarID = KRResultID(1, -1);
    KRParticlePartParams params;
    ASSERT_TRUE(model.pPart->PopulateParticlePartParams(status, &params));
    EXPECT_TRUE(params.IsValid());
    EXPECT_NE(nullptr, params.m_pfMapScalars);
    // The longest vector (1, 11, 0) sets the stopping speed.
    EXPECT_DOUBLE_EQ(122.0 / 1e8, params.m_fMinSquaredSpeed);

    KRRealArray afShort;
    afShort.AddGrow(1.0);
    model.pState->GetScalarPart(model.pPart->GetID(), KRResultID(1, -1))->CopyResults(afShort);
    ASSERT_TRUE(model.pPart->PopulateParticlePartParams(status, &params));
    EXPECT_EQ(nullptr, params.m_pfMapScalars);
    KRVectorArray aShort;
    aShort.AddGrow(KRVector(1.0, 0.0, 0.0));
    model.pState->GetVectorPart(model.pPart->GetID(), KRResultID(3, -1))->CopyVectors(aShort);
    EXPECT_FALSE(model.pPart->PopulateParticlePartParams(status, &params));
}
