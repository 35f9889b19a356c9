#include "SurfacePathValuesTestSupport.h"

#include "AssertTestSupport.h"
#include "DataModel/KRODataValueCollection.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "KROZvlPartSourceInfo.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using surfacepathtest::FloorPathModel;

std::vector<double> Values(const KRRealArray& a)
{
    return std::vector<double>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

void ExpectNear(const std::vector<double>& expected, const KRRealArray& actual, const char* what)
{
    ASSERT_EQ(expected.size(), static_cast<size_t>(actual.GetNumItems())) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[static_cast<int>(i)], 1e-12) << what << " " << i;
}

TEST(SurfacePathValues, NodeValuesAlongThePathWithItsLength)
{
    FloorPathModel m;
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, false));
    ASSERT_EQ(3, path.GetPathPoints().GetNumItems());
    KRRealArray x, y;
    x.AddGrow(-1.0); // the path version appends
    y.AddGrow(-1.0);
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(1, -1), 1, x, y));
    ExpectNear({-1, 0, 1, 2}, x, "x");
    ExpectNear({-1, 10, 11, 12}, y, "y");
    // One query per part-based traverser.
    EXPECT_EQ(static_cast<size_t>(path.GetNumTraversers()), m.pInterface->itemsPerQuery.size());
}

TEST(SurfacePathValues, ElementValuesAreTheMeanOfTheElementsAroundAPoint)
{
    FloorPathModel m;
    const KRDataPartScalarResult* pElementScalar = m.model.Scalar(2);
    ASSERT_NE(nullptr, pElementScalar);
    ASSERT_EQ(KRFEM_RESMAPPING_ELEMENT, pElementScalar->GetResultMapping());
    const double e0 = pElementScalar->GetValue(0), e1 = pElementScalar->GetValue(1);
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, false));
    KRRealArray x, y;
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(2, -1), 1, x, y));
    ExpectNear({e0, (e0 + e1) / 2, e1}, y, "y");
}

TEST(SurfacePathValues, SamplesBetweenNodePointsWeighBothNodes)
{
    FloorPathModel m;
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, true));
    ASSERT_EQ(5, path.GetSamplePoints().GetNumItems());
    KRRealArray x, y;
    x.AddGrow(-1.0); // the sampled version replaces
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(1, -1), 1, x, y));
    ExpectNear({0, 0.5, 1, 1.5, 2}, x, "x");
    ExpectNear({10, 10.5, 11, 11.5, 12}, y, "y");
    // One query for all samples, each distinct node once: nodes 0, 1, 2.
    ASSERT_EQ(1u, m.pInterface->itemsPerQuery.size());
    EXPECT_EQ(3, m.pInterface->itemsPerQuery[0]);
}

TEST(SurfacePathValues, ElementSamplesTakeTheirEndsOrTheCommonElements)
{
    FloorPathModel m;
    const KRDataPartScalarResult* pElementScalar = m.model.Scalar(2);
    const double e0 = pElementScalar->GetValue(0), e1 = pElementScalar->GetValue(1);
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, true));
    KRRealArray x, y;
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(2, -1), 1, x, y));
    // The first sample is the start point (element 0 alone); between nodes
    // 0 and 1 the common polygons come from element 0; the sample on node 1
    // (the end of its segment) takes both elements around node 1.
    ASSERT_EQ(5, y.GetNumItems());
    EXPECT_DOUBLE_EQ(e0, y[0]);
    EXPECT_DOUBLE_EQ(e0, y[1]);
    EXPECT_DOUBLE_EQ(e1, y[3]);
    EXPECT_DOUBLE_EQ(e1, y[4]);
}

// A value above 1e308 counts as undefined; a point with no defined value gets 0.
TEST(SurfacePathValues, UndefinedValuesAreLeftOutAndAloneGiveZero)
{
    FloorPathModel m;
    KRDataPartScalarResult* pScalar = m.model.pState->GetScalarPart(m.model.pPart->GetID(), KRResultID(1, -1));
    KRRealArray* pafValues = pScalar->GetResults();
    (*pafValues)[1] = DBL_MAX;
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, false));
    KRRealArray x, y;
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(1, -1), 1, x, y));
    ExpectNear({10, 0, 12}, y, "y");
}

TEST(SurfacePathValues, ResultWithoutInfoOrFailedQueryGivesFalse)
{
    FloorPathModel m;
    KRSurfacePath path;
    ASSERT_TRUE(m.Compute(path, false));
    KRRealArray x, y;
    EXPECT_FALSE(path.InterpolateScalars(KRResultID(99, -1), 1, x, y));
    // A state that is not loaded answers nothing: the value count misses.
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(path.InterpolateScalars(KRResultID(1, -1), 7, x, y));
    EXPECT_EQ(1u, asserts.countOf("apDataValues.GetSize() == iNumGeoItemsUnique"));
}

TEST(SurfacePathValues, QueryHelperAsksEachDistinctItemOnceAndMapsValuesBack)
{
    FloorPathModel m;
    const int iPartID = m.model.pPart->GetID().iID;
    KRFEMGeometryItemArray items;
    // Nodes 4, 2, 4, 0, 2 (with ids as the file gives them: none).
    for (int n : {4, 2, 4, 0, 2})
        items.Add(KRFEMGeometryItem(KRIndexID(-1, iPartID), KRIndexID(n, -1)));
    KRFEMQuerySpec spec;
    spec.SetResultType(KRFEM_RESTYPE_SCALAR);
    KRIntArray aiIDs, aiStates;
    aiIDs.AddGrow(1);
    aiStates.AddGrow(1);
    spec.SetResultIDs(aiIDs);
    spec.SetStateIDs(aiStates);
    spec.SetModelID(m.model.pPart->GetID().iModelID);
    spec.SetMappingType(KRFEM_RESMAPPING_NODES);
    spec.SetFEMGeometry(m.model.database->GetFEMGeometryByID(m.model.pPart->GetID().iGeometryID));
    KRRealArray values;
    ASSERT_TRUE(KRSurfacePath::QueryScalarsHelper(m.pInterface, m.model.frameSet.p(), items, spec, values));
    EXPECT_EQ((std::vector<double>{14, 12, 14, 10, 12}), Values(values));
    ASSERT_EQ(1u, m.pInterface->itemsPerQuery.size());
    EXPECT_EQ(3, m.pInterface->itemsPerQuery[0]);
    // Without an interface the loaded states answer the same.
    KRFEMQuerySpec spec2(spec);
    spec2.SetItems(KRFEMGeometryItemArray());
    KRRealArray direct;
    ASSERT_TRUE(KRSurfacePath::QueryScalarsHelper(nullptr, m.model.frameSet.p(), items, spec2, direct));
    EXPECT_EQ(Values(values), Values(direct));
    EXPECT_EQ(1u, m.pInterface->itemsPerQuery.size());
}

TEST(SurfacePathValues, DataSourceQueryRefusesWhatItCannotAnswer)
{
    FloorPathModel m;
    const KRPartInstanceID id = m.model.pPart->GetID();
    auto makeSpec = [&](int iModelID, bool bGeometry) {
        KRFEMQuerySpec spec;
        KRIntArray aiIDs, aiStates;
        aiIDs.AddGrow(1);
        aiStates.AddGrow(1);
        spec.SetResultIDs(aiIDs);
        spec.SetStateIDs(aiStates);
        spec.SetModelID(iModelID);
        spec.SetMappingType(KRFEM_RESMAPPING_NODES);
        if (bGeometry)
            spec.SetFEMGeometry(m.model.database->GetFEMGeometryByID(id.iGeometryID));
        spec.SetItem(KRFEMGeometryItem(KRIndexID(-1, id.iID), KRIndexID(2, -1)));
        return spec;
    };
    KRDataValueCollection values;
    ASSERT_TRUE(KRSurfacePath::DataSourceQuery(m.model.frameSet.p(), makeSpec(id.iModelID, true), &values));
    ASSERT_EQ(1, values.GetNumValues());
    EXPECT_EQ(12.0, values.GetValues()[0]->GetValue());
    EXPECT_EQ(3, values.GetValues()[0]->GetItemID()); // index + 1 without an id
    asserttest::ContinueOnAssert asserts;
    KRDataValueCollection none;
    // Mended: a model that the state lacks used to be read through a null.
    EXPECT_FALSE(KRSurfacePath::DataSourceQuery(m.model.frameSet.p(), makeSpec(id.iModelID + 50, true), &none));
    EXPECT_EQ(1u, asserts.countOf("model"));
    EXPECT_FALSE(KRSurfacePath::DataSourceQuery(m.model.frameSet.p(), makeSpec(id.iModelID, false), &none));
    EXPECT_EQ(1u, asserts.countOf("No FEM geometry in spec"));
    EXPECT_EQ(0, none.GetNumValues());
}

// A cut of the floor model's frame: a strip of two unit quads in z = 0.5
// with its own node scalar 100 + vertex.
TEST(SurfacePathValues, FeaturePathGivesTheCutsOwnValuesWhateverResultIsAsked)
{
    FloorPathModel m;
    KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;
    m.model.pFrame->GetCutPlaneList()->Add(pPlane);
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    std::vector<zvl::Vec3f> v;
    for (int n = 0; n < 6; ++n)
        v.emplace_back(static_cast<float>(n % 3), static_cast<float>(n / 3), 0.5f);
    const std::vector<unsigned int> tri = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    const std::vector<unsigned int> src = {0, 0, 1, 1};
    pResult->vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    pResult->trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    pResult->partInstanceID = m.model.pPart->GetID();
    KRDataPartScalarResult* pScl = new KRDataPartScalarResult;
    pScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRRealArray* pValues = new KRRealArray;
    for (int n = 0; n < 6; ++n)
        pValues->AddGrow(100.0 + n);
    pScl->SetResults(pValues);
    pResult->pDataScl = pScl;
    pPlane->AddFeatureExtractionResults(pResult);
    auto wayPoint = [](int iNode) {
        KRSelectItem item;
        item.ubPartType = KR_CUTPLANE;
        item.partTypeItem.Set(0, 1);
        item.frame.Set(0, 1);
        item.part.Set(0, 1);
        item.node.Set(iNode, -1);
        return item;
    };
    KRSurfacePath path;
    ASSERT_TRUE(path.SetupFromSelection(m.model.frameSet.p(), KR_ITEM_NODE, {wayPoint(0), wayPoint(2)}, true));
    for (int iResult : {1, 2})
    {
        KRRealArray x, y;
        ASSERT_TRUE(path.InterpolateScalars(KRResultID(iResult, -1), 1, x, y)) << iResult;
        ExpectNear({0, 1, 2}, x, "x");
        ExpectNear({100, 101, 102}, y, "y");
    }
    // Nothing was asked of the part's results.
    EXPECT_TRUE(m.pInterface->itemsPerQuery.empty());
}

} // namespace

namespace {

// A flat strip over the floor model's nodes 0..9 (A B C D P1 G Q1 P2 Q2 W,
// the part's nodes and the render vertices moved to the same places) where
// the straight line from D (node 3) to W (node 9) crosses edge (G, B), then
// edge (A, B) at 0.3 from A, then edge (C, A) 0.015 from A, which the walker
// snaps to node A (2% of the edge): an edge point followed by a node point of
// that edge, so the stretch between them runs along edge (A, B).
struct AlongEdgeFloorModel : FloorPathModel
{
    AlongEdgeFloorModel()
    {
        const std::vector<KRVector> positions = {
            {0, 0, 0},  {1, 0, 0},  {0, 1, 0},      {1.3, -0.05, 0}, {-1, -0.5, 0}, {-0.5, -0.5, 0},
            {-1, 1, 0}, {-2, -0.5, 0}, {-2, 1, 0}, {-3, 0.165, 0},  {1, 1, 1},     {2, 1, 1}};
        const std::vector<unsigned int> tri = {0, 5, 1, 5, 3, 1, 0, 1, 2, 0, 2, 6,
                                               0, 6, 4, 4, 6, 8, 4, 8, 7, 7, 8, 9};
        const std::vector<unsigned int> src = {0, 0, 0, 1, 1, 1, 1, 1};
        std::vector<unsigned int> orig;
        std::vector<zvl::Vector3<float>> v;
        KRVectorArray* pPositions = new KRVectorArray;
        for (size_t n = 0; n < positions.size(); ++n)
        {
            orig.push_back(static_cast<unsigned int>(n));
            v.emplace_back(static_cast<float>(positions[n].x), static_cast<float>(positions[n].y),
                           static_cast<float>(positions[n].z));
            pPositions->AddGrow(positions[n]);
        }
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        ifs->setTriangleIndices(new zvl::Array<unsigned int>(tri.data(), tri.size()), 11);
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(orig.data(), orig.size());
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
        model.pPart->SetVizDataIFS(ifs.p());
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(v.data(), v.size()));
        model.pPart->SetVizDataVertices(vertices.p());
        zvl::ref<KRNodes> nodes(new KRNodes(pPositions, nullptr, nullptr));
        nodes->ComputeBoundingBox();
        model.pPart->GetDataPart()->SetNodes(nodes.p());
        model.pPart->SetNodes(nodes.p());
        model.pPart->ComputeBoundingBox(true);
    }
};

} // namespace

// The walk records the crossing of edge (A, B) and then node A, where it
// snapped: samples between them take the edge point's two nodes (A 10, B 11,
// weighed 0.7 and 0.3) times 1 - r and node A times r, r their distance from
// the edge point over the stretch. (Without the along-edge rule the polygon
// common to both points would be asked, which fails on this stretch.)
TEST(SurfacePathValues, SamplesAlongAnEdgeWeighTheEdgePointAndTheNode)
{
    AlongEdgeFloorModel m;
    KRSurfacePath path;
    path.SetSampling(true);
    path.SetNumSamples(41);
    ASSERT_TRUE(path.SetupFromSelection(m.model.frameSet.p(), KR_ITEM_NODE, {m.Node(3), m.Node(9)}, true));
    ASSERT_LE(1, path.GetNumTraversers());
    const KRIFSTraverser* pT = path.GetTraverser(0);
    ASSERT_LE(4, pT->m_path.avPoints.GetNumItems());
    const KRVector q = pT->m_path.avPoints[2];
    EXPECT_TRUE(pT->IsPointOnMeshEdge(2));
    EXPECT_NEAR(0.3, q.x, 1e-12);
    EXPECT_NEAR(0.0, q.y, 1e-12);
    EXPECT_TRUE(pT->IsPointOnMeshNode(3));
    EXPECT_EQ(KRVector(0, 0, 0), pT->m_path.avPoints[3]);

    KRRealArray x, y;
    ASSERT_TRUE(path.InterpolateScalars(KRResultID(1, -1), 1, x, y));
    const KRSampledPath& samples = path.GetSampledPath();
    ASSERT_EQ(samples.GetNumSamples(), y.GetNumItems());
    int iAlongEdge = 0;
    for (int i = 0; i < samples.GetNumSamples(); ++i)
    {
        if (samples.aiTraverser[i] != 0 || samples.aiSegment[i] != 2)
            continue;
        const double r = (samples.avPoints[i] - q).Length() / 0.3;
        EXPECT_NEAR((1.0 - r) * 10.3 + r * 10.0, y[i], 1e-12) << i;
        ++iAlongEdge;
    }
    EXPECT_EQ(3, iAlongEdge);
}
