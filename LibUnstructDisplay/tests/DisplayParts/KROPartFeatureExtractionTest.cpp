#include "../DisplayModelTestSupport.h"
#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "KROCutPlaneParameters.h"
#include "KROCutSurfaceParameters.h"
#include "KRODataDisplacements.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROFeatureExtractionResult.h"
#include "KROFrameSetPartAttributes.h"
#include "KROIFS.h"
#include "KROIsoSurfaceParameters.h"
#include "KROIsoVolumeParameters.h"
#include "KROMatrix4.h"
#include "KRONodes.h"
#include "KROPartResults.h"
#include "KRORealArray.h"
#include "KROVectorArray.h"
#include "KROVectorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The loaded model's element part rebuilt as two unit hexahedra side by side
// in x (x 0..2, y and z 0..1; node n = x + 3y + 6z): the file's own nodes lie
// on a line, which no plane cuts into anything. The state's node scalar 1
// and node vectors 3 are refilled for the twelve nodes (10 + n and (1, n, 0));
// its element scalar 2 (1, -1) fits the two hexahedra as it is.
zvl::ref<KRNodes> PartFeatGridNodes(double fZ)
{
    KRVectorArray* pPositions = new KRVectorArray;
    for (int n = 0; n < 12; ++n)
        pPositions->AddGrow(KRVector(n % 3, (n / 3) % 2, n / 6 + fZ));
    zvl::ref<KRNodes> nodes(new KRNodes(pPositions, nullptr, nullptr));
    nodes->ComputeBoundingBox();
    return nodes;
}

struct PartFeatModel
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    KRDataState* pState = nullptr;

    explicit PartFeatModel(const char* pszName)
    {
        database = displaytest::LoadStatesModel(pszName, 1);
        frameSet->SetDatabase(database.p());
        pState = database->GetStateByID(1);
        pFrame = displaytest::MakeStateFrame(*frameSet, pState);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, pFrame);
        frameSet->SetNumParts(pFrame->GetNumParts());
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pCandidate = pFrame->GetPart(i);
            pCandidate->SetPartIndex(i);
            if (pCandidate->GetDataPart() && pCandidate->GetDataPart()->GetNumElements() > 0)
                pPart = pCandidate;
        }
        EXPECT_NE(nullptr, pPart);
        zvl::ref<KRNodes> grid = PartFeatGridNodes(0.0);
        zvl::ref<KRDataFEMElements> hexes(krtest::MakeHexBlock(krtest::HexGrid{2, 1, 1}));
        pPart->GetDataPart()->SetElements(hexes.p());
        pPart->GetDataPart()->SetNodes(grid.p());
        pPart->SetNodes(grid.p());
        KRRealArray afValues;
        KRVectorArray aVectors;
        for (int n = 0; n < 12; ++n)
        {
            afValues.AddGrow(10.0 + n);
            aVectors.AddGrow(KRVector(1.0, n, 0.0));
        }
        pState->GetScalarPart(pPart->GetID(), KRResultID(1, -1))->CopyResults(afValues);
        pState->GetVectorPart(pPart->GetID(), KRResultID(3, -1))->CopyVectors(aVectors);
    }

    const KRDataPartScalarResult* Scalar(int iID) const { return pState->GetScalarPart(pPart->GetID(), KRResultID(iID, -1)); }
    const KRDataPartVectorResult* Vector(int iID) const { return pState->GetVectorPart(pPart->GetID(), KRResultID(iID, -1)); }
};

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
