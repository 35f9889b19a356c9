/*
 * Runs ComputeIsoSurface on small hexahedron and tetrahedron parts and compares triangles,
 * vertices and mapped scalars with counts that can be worked out by hand. The mapping passed
 * through the Iso helper selects one of two paths. With values per node the surface cuts through
 * the elements. With values per element it is made of the faces between neighbours on opposite
 * sides of the iso value, which needs neighbour information on the element block. When nothing is
 * found, the node path gives null and the element path an empty result.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

// Neighbour information and bounding box are computed before the part is put together. Passing
// false for bNeighbours leaves the block without neighbours, and the element path then finds no
// faces.
PartRef IsoSurfaceGridPart(const HexGrid& grid, bool bNeighbours = true)
{
    KRDataFEMElements* pBlock = krtest::MakeHexBlock(grid);
    if (bNeighbours)
        pBlock->ComputeNeighbourInformation();
    KRNodes* pNodes = krtest::MakeGridNodes(grid);
    pNodes->ComputeBoundingBox();
    return PartRef(krtest::MakePart(1, pBlock, pNodes));
}

KRRealArray IsoSurfaceReals(const std::vector<double>& values)
{
    KRRealArray array;
    if (!values.empty())
        array.CopyData(values.data(), static_cast<int>(values.size()));
    return array;
}

std::vector<double> IsoSurfaceValues(const KRRealArray* pValues)
{
    return pValues ? std::vector<double>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<double>();
}

// The two ids work as a pair. When iso and mapped are equal, the tests expect the iso value itself
// as the mapped result; when they differ, they expect the values passed as pafScalars.
KRIsoSurfaceParameters Params(double fIso, KRResultID iso, KRResultID mapped)
{
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(fIso);
    params.SetIsoScalarID(iso);
    params.SetMapScalarID(mapped);
    return params;
}

// Takes ownership of the returned raw pointer, so a null return can be tested as false. The
// positions come from the part's own nodes, and the vector mapping stays unknown because no
// vectors are passed.
ResultPtr Iso(const KRDataFEMPart& part, const KRIsoSurfaceParameters& params, KRFEMResultMappingType mapping,
              const KRRealArray& field, const KRRealArray* pafScalars = nullptr,
              KRFEMResultMappingType scalarMapping = KRFEM_RESMAPPING_UNKNOWN, const unsigned char* pubFlags = nullptr)
{
    return ResultPtr(part.ComputeIsoSurface(params, mapping, scalarMapping, KRFEM_RESMAPPING_UNKNOWN,
                                            *part.GetNodes(), &field, pubFlags, pafScalars, nullptr,
                                            KRFEM_RESMAPPING_NODES, nullptr));
}

size_t IsoSurfaceNumTriangles(const KRFeatureExtractionResult& result)
{
    return result.trianglesIndices.notNull() ? result.trianglesIndices->size() / 3 : 0;
}

TEST(KRDataFEMPartIsoSurface, NodeFieldCutsThroughTheElements)
{
    // s = z on a 2 x 2 x 2 grid: the iso value 0.5 is the plane z = 0.5,
    // oriented towards increasing s.
    const HexGrid grid{2, 2, 2};
    PartRef part = IsoSurfaceGridPart(grid);
    std::vector<double> z;
    // Nodes are numbered layer by layer in z with nine nodes to a layer, so the 27 values are nine
    // zeros, nine ones and nine twos.
    for (int k = 0; k <= 2; ++k)
        for (int n = 0; n < 9; ++n)
            z.push_back(k);
    const KRRealArray field = IsoSurfaceReals(z);
    ResultPtr pResult = Iso(*part, Params(0.5, KRResultID(3, 0), KRResultID(3, 0)), KRFEM_RESMAPPING_NODES, field,
                            nullptr, KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(pResult);
    // The plane crosses the four lower elements in one square each, 4 * 2 = 8 triangles. Nine
    // vertices, one for each of the 3 x 3 vertical edges, show that adjacent elements share their
    // crossings.
    EXPECT_EQ(8u, IsoSurfaceNumTriangles(*pResult));
    EXPECT_EQ(9u, pResult->vertexArray->size());
    for (size_t v = 0; v < pResult->vertexArray->size(); ++v)
        EXPECT_EQ(0.5f, pResult->vertexArray->get(v).z());
    // The expression below is the z component of the cross product (b - a) x (c - a). A positive
    // value means the first triangle's normal points towards larger z, where s grows.
    const zvl::Vec3f a = pResult->vertexArray->get(pResult->trianglesIndices->get(0));
    const zvl::Vec3f b = pResult->vertexArray->get(pResult->trianglesIndices->get(1));
    const zvl::Vec3f c = pResult->vertexArray->get(pResult->trianglesIndices->get(2));
    EXPECT_GT((b - a).x() * (c - a).y() - (b - a).y() * (c - a).x(), 0.0f) << "faces towards increasing s";
    // The iso field itself is mapped: every value is the iso value, and the
    // result says so.
    EXPECT_EQ(std::vector<double>(9, 0.5), IsoSurfaceValues(pResult->pDataScl->GetResults()));
    EXPECT_TRUE(pResult->GetMapScalarResultAllEqual());

    EXPECT_FALSE(Iso(*part, Params(7.0, KRResultID(3, 0), KRResultID(3, 0)), KRFEM_RESMAPPING_NODES, field))
        << "a value the field does not take cuts nothing";
}

TEST(KRDataFEMPartIsoSurface, CrossingsOnOneNodeCollapse)
{
    // Corner 3 just above the value, t within 1e-10 of 1 on all three
    // edges: one vertex, no polygon.
    KRNodes* pNodes = krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    pNodes->ComputeBoundingBox();
    PartRef part(krtest::MakePart(1, krtest::MakeMixedBlock({{KRFEM_TETRAHEDRONS, {0, 1, 2, 3}}}), pNodes));
    const KRRealArray field = IsoSurfaceReals({0, 0, 0, 1});
    EXPECT_FALSE(Iso(*part, Params(1.0 - 1e-12, KRResultID(), KRResultID()), KRFEM_RESMAPPING_NODES, field));
    // Halfway up, the edges 0-3, 1-3 and 2-3 are crossed at three separate points, which gives one
    // triangle. The null above therefore comes from the collapse and not from the way the part is
    // built.
    ResultPtr pResult = Iso(*part, Params(0.5, KRResultID(), KRResultID()), KRFEM_RESMAPPING_NODES, field);
    ASSERT_TRUE(pResult);
    EXPECT_EQ(1u, IsoSurfaceNumTriangles(*pResult));
}

TEST(KRDataFEMPartIsoSurface, ElementValuesGiveTheFacesBetweenSides)
{
    // Three cubes in a row with values 0, 1, 1 and the iso value 0.5: the
    // face between the first two, emitted once from the lower element.
    const HexGrid grid{3, 1, 1};
    PartRef part = IsoSurfaceGridPart(grid);
    // The second and third cube both lie above 0.5, so the face at x = 2 is no part of the surface
    // and only the one at x = 1 remains.
    const KRRealArray field = IsoSurfaceReals({0, 1, 1});
    const KRRealArray mapped = IsoSurfaceReals({5, 6, 7});
    ResultPtr pResult = Iso(*part, Params(0.5, KRResultID(1, 0), KRResultID(2, 0)), KRFEM_RESMAPPING_ELEMENT, field,
                            &mapped, KRFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(pResult);
    ASSERT_EQ(2u, IsoSurfaceNumTriangles(*pResult));
    EXPECT_EQ(6u, pResult->vertexArray->size()) << "every corner keeps its vertex";
    EXPECT_EQ(0u, pResult->trianglesSourceElementIndices->get(0));
    EXPECT_EQ(0u, pResult->trianglesSourceElementIndices->get(1));
    // Coincident corners of the two triangles share an index.
    const std::set<unsigned int> distinct(pResult->trianglesIndices->begin(), pResult->trianglesIndices->end());
    EXPECT_EQ(4u, distinct.size());
    for (size_t v = 0; v < 6; ++v)
        EXPECT_EQ(1.0f, pResult->vertexArray->get(v).x());
    // One value per triangle, both taken from source element 0 with its mapped value 5. The flag
    // below stays false although the two values agree; here the mapped id (2, 0) is not the iso id
    // (1, 0).
    EXPECT_EQ((std::vector<double>{5, 5}), IsoSurfaceValues(pResult->pDataScl->GetResults()));
    EXPECT_FALSE(pResult->GetMapScalarResultAllEqual());
}

TEST(KRDataFEMPartIsoSurface, ElementPathEdgeCases)
{
    const HexGrid grid{2, 1, 1};
    const double U = KR_UNDEFINED_REAL;
    struct Case
    {
        const char* name;
        std::vector<double> values;
        bool bNeighbours;
        std::vector<unsigned char> flags;
        size_t numTriangles;
    };
    // In the second case 0.5 beside 1 gives no face, so a value equal to the iso value does not
    // count as lying below it.
    const Case cases[] = {
        {"opposite sides", {0, 1}, true, {}, 2},
        {"value on the iso value", {0.5, 1}, true, {}, 0},
        // Mended: the undefined value counted as the largest number, so an
        // element beside one without a value grew a face.
        {"undefined neighbour", {0, U}, true, {}, 0},
        {"undefined element", {U, 0}, true, {}, 0},
        {"no neighbour information", {0, 1}, false, {}, 0},
        {"neighbour filtered out", {0, 1}, true, {4, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PartRef part = IsoSurfaceGridPart(grid, c.bNeighbours);
        const KRRealArray field = IsoSurfaceReals(c.values);
        KRIsoSurfaceParameters params = Params(0.5, KRResultID(1, 0), KRResultID(1, 0));
        // The mask is set in every case but matters only where flags are passed: the first case
        // has it too and still yields two triangles. In the last case element 0 carries the bit 4
        // and element 1 does not, which removes the face between them.
        params.SetElementVisibleMask(4, 4);
        ResultPtr pResult = Iso(*part, params, KRFEM_RESMAPPING_ELEMENT, field, nullptr, KRFEM_RESMAPPING_ELEMENT,
                                c.flags.empty() ? nullptr : c.flags.data());
        ASSERT_TRUE(pResult) << "the element path answers an empty result, not null";
        EXPECT_EQ(c.numTriangles, IsoSurfaceNumTriangles(*pResult));
    }
}

TEST(KRDataFEMPartIsoSurface, SameResultMapsTheIsoValuePerCorner)
{
    const HexGrid grid{2, 1, 1};
    PartRef part = IsoSurfaceGridPart(grid);
    const KRRealArray field = IsoSurfaceReals({0, 1});
    // One zero for each of the 3 x 2 x 2 nodes. Since both ids are equal these values must not be
    // used, and a zero in the output would show that they were.
    const KRRealArray mapped = IsoSurfaceReals({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ResultPtr pResult = Iso(*part, Params(0.5, KRResultID(1, 0), KRResultID(1, 0)), KRFEM_RESMAPPING_ELEMENT, field,
                            &mapped, KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(pResult);
    EXPECT_EQ(std::vector<double>(6, 0.5), IsoSurfaceValues(pResult->pDataScl->GetResults()));
    EXPECT_EQ(KRFEM_RESMAPPING_NODES, pResult->pDataScl->GetResultMapping());
    EXPECT_TRUE(pResult->GetMapScalarResultAllEqual());
}

} // namespace
