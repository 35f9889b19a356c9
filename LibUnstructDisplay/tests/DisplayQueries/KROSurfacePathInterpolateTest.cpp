#include "../PartFeatureTestSupport.h"

#include "AssertTestSupport.h"
#include "KRODataValueCollection.h"
#include "KROFEMGeometryItem.h"
#include "KROFEMQuerySpec.h"
#include "KROIFSTraverser.h"
#include "KROSurfacePath.h"
#include "KROVizDataIFS.h"
#include "KROVizDataVertices.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using partfeattest::PartFeatModel;

// Answers queries from the loaded states, as a source without its own query
// would, and counts them with the items each one asked for.
class CountingQueryInterface : public KRDataKRFInterface
{
public:
    const KRFrameSet* pFrameSet = nullptr;
    std::vector<int> itemsPerQuery;
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress*, KRError*) override
    {
        itemsPerQuery.push_back(spec.GetNumItems());
        return KRSurfacePath::DataSourceQuery(pFrameSet, spec, pValues);
    }
};

// The loaded two-hexahedra part (x 0..2, y and z 0..1, node n = x + 3y + 6z,
// node scalar 1 = 10 + n) drawn by its floor z = 0: triangles (0 1 4)
// (0 4 3) of hexahedron 0 and (1 2 5) (1 5 4) of hexahedron 1, one render
// vertex per node.
struct FloorPathModel
{
    CountingQueryInterface* pInterface = new CountingQueryInterface;
    PartFeatModel model{"surface-path-floor", pInterface};

    FloorPathModel()
    {
        pInterface->pFrameSet = model.frameSet.p();
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        const std::vector<unsigned int> tri = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        const std::vector<unsigned int> orig = {0, 1, 2, 3, 4, 5};
        const std::vector<unsigned int> src = {0, 0, 1, 1};
        ifs->setTriangleIndices(new zvl::Array<unsigned int>(tri.data(), tri.size()), 5);
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(orig.data(), orig.size());
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
        model.pPart->SetVizDataIFS(ifs.p());
        std::vector<zvl::Vector3<float>> v;
        for (int n = 0; n < 6; ++n)
            v.emplace_back(static_cast<float>(n % 3), static_cast<float>(n / 3), 0.0f);
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(v.data(), v.size()));
        model.pPart->SetVizDataVertices(vertices.p());
        model.pPart->ComputeBoundingBox(true);
    }

    KRSelectItem Node(int iNode) const
    {
        KRSelectItem item;
        item.ubPartType = 0;
        item.frame.Set(0, 1);
        item.part.Set(model.pPart->GetPartIndex(), model.pPart->GetID().iID);
        item.node.Set(iNode, -1);
        return item;
    }

    // A path along the floor's front edge from node 0 to node 2.
    bool Compute(KRSurfacePath& path, bool bSampling, int iNumSamples = 5)
    {
        path.SetSampling(bSampling);
        path.SetNumSamples(iNumSamples);
        return path.SetupFromSelection(model.frameSet.p(), KR_ITEM_NODE, {Node(0), Node(2)}, true);
    }
};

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

} // namespace
