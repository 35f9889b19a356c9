/*
 * Runs ComputeIsoVolume on small parts and checks the closed surface around the region whose
 * values lie between a lower and an upper bound. That surface is put together from the isosurfaces
 * at the two bounds and the part of the outer hull inside the range, with the lower surface first.
 * The tests go from element values, where whole faces are taken, to node values that enclose or
 * miss the range, and end with a range that cuts through the elements. Mapped scalars and vectors
 * are checked against the triangles or corners they belong to.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using krtest::ElementSpec;
using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

// Prepares the block and the nodes before the part is built from them, so each test starts with
// neighbour information and a bounding box in place.
PartRef Part(KRDataFEMElements* pBlock, KRNodes* pNodes)
{
    pBlock->ComputeNeighbourInformation();
    pNodes->ComputeBoundingBox();
    return PartRef(krtest::MakePart(1, pBlock, pNodes));
}

PartRef IsoVolumeGridPart(const HexGrid& grid) { return Part(krtest::MakeHexBlock(grid), krtest::MakeGridNodes(grid)); }

// The default iMapVectorID of -1 stands for no mapped vectors: the result then has no vector
// object even if the call is given a vector array.
KRIsoVolumeParameters Params(double fLower, double fUpper, int iMapVectorID = -1)
{
    KRIsoVolumeParameters params;
    params.SetID(3);
    params.SetMinIsoScalarValue(fLower);
    params.SetMaxIsoScalarValue(fUpper);
    params.SetIsoScalarID(KRResultID(1, 0));
    params.SetMapVectorID(KRResultID(iMapVectorID, 0));
    return params;
}

// Calls f with the position of each node in node order, so value i belongs to node i, as
// KRFEM_RESMAPPING_NODES expects.
template <typename F>
KRRealArray IsoVolumeNodeField(const KRDataFEMPart& part, F f)
{
    KRRealArray values;
    for (int i = 0; i < part.GetNumNodes(); ++i)
        values.AddGrow(f(part.GetNodes()->Get(i)));
    return values;
}

size_t IsoVolumeNumTriangles(const KRFeatureExtractionResult& result)
{
    return result.trianglesIndices.notNull() ? result.trianglesIndices->size() / 3 : 0;
}

KRVector Vertex(const KRFeatureExtractionResult& result, unsigned int v)
{
    const zvl::Vec3f& p = result.vertexArray->get(v);
    return KRVector(p.x(), p.y(), p.z());
}

TEST(KRDataFEMPartIsoVolume, ElementValuesGiveTheBoundaryFacesOnly)
{
    const HexGrid grid{2, 1, 1};
    PartRef part = IsoVolumeGridPart(grid);
    KRRealArray iso;
    // The first value sits exactly on the lower bound 1.0 and its element still counts as inside.
    // If it were left out, only the six faces of the second cube would remain, 12 triangles
    // instead of 20.
    iso.AddGrow(1.0);
    iso.AddGrow(1.5);
    ResultPtr pResult(part->ComputeIsoVolume(Params(1.0, 2.0), KRFEM_RESMAPPING_ELEMENT, KRFEM_RESMAPPING_ELEMENT,
                                             KRFEM_RESMAPPING_UNKNOWN, *part->GetNodes(), &iso, nullptr, &iso,
                                             nullptr));
    ASSERT_TRUE(pResult);
    // Ten outer faces, two triangles each; the shared face is inside.
    EXPECT_EQ(IsoVolumeNumTriangles(*pResult), 20u);
    // 20 triangles with three corners each: the vertex array keeps one slot per corner, although
    // the indices below refer to only twelve of them.
    EXPECT_EQ(pResult->vertexArray->size(), 60u);
    EXPECT_TRUE(pResult->linesIndices.isNull());
    ASSERT_EQ(pResult->trianglesSourceElementIndices->size(), 20u);
    ASSERT_NE(pResult->pDataScl, nullptr);
    EXPECT_EQ(pResult->pDataScl->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
    ASSERT_EQ(pResult->pDataScl->GetNumResults(), 20);
    for (unsigned int t = 0; t < 20; ++t)
        EXPECT_EQ(pResult->pDataScl->GetValue(static_cast<int>(t)),
                  iso.Get(static_cast<size_t>(pResult->trianglesSourceElementIndices->get(t))));
    // Coincident corners share one vertex index: the part's twelve nodes.
    std::set<unsigned int> used;
    // Slot i still holds the position of corner i, even where index i refers to an earlier slot
    // for the same point. Comparing the two positions shows that sharing an index never moves a
    // corner.
    for (unsigned int i = 0; i < pResult->trianglesIndices->size(); ++i)
    {
        const unsigned int v = pResult->trianglesIndices->get(i);
        used.insert(v);
        EXPECT_EQ(Vertex(*pResult, v), Vertex(*pResult, i));
    }
    EXPECT_EQ(used.size(), 12u);
}

TEST(KRDataFEMPartIsoVolume, NodeRangeHoldingEveryValueGivesTheOuterBoundary)
{
    const HexGrid grid{2, 2, 2};
    PartRef part = IsoVolumeGridPart(grid);
    const KRRealArray iso = IsoVolumeNodeField(*part, [](const KRVector& p) { return p.z; });
    KRVectorArray vectors;
    for (int i = 0; i < part->GetNumNodes(); ++i)
        vectors.AddGrow(part->GetNodes()->Get(i));
    ResultPtr pResult(part->ComputeIsoVolume(Params(-1.0, 5.0), KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                             KRFEM_RESMAPPING_NODES, *part->GetNodes(), &iso, nullptr, nullptr,
                                             &vectors));
    ASSERT_TRUE(pResult);
    // The z values 0 to 2 all lie within -1 to 5, so nothing is cut. The hull has six sides of 2 x
    // 2 faces, 24 faces with two triangles each.
    EXPECT_EQ(IsoVolumeNumTriangles(*pResult), 24u * 2);
    // Without a map vector id the hull's vectors are not taken.
    EXPECT_EQ(pResult->pDataVec, nullptr);

    ResultPtr pWithVectors(part->ComputeIsoVolume(Params(-1.0, 5.0, 4), KRFEM_RESMAPPING_NODES,
                                                  KRFEM_RESMAPPING_UNKNOWN, KRFEM_RESMAPPING_NODES, *part->GetNodes(),
                                                  &iso, nullptr, nullptr, &vectors));
    ASSERT_TRUE(pWithVectors);
    ASSERT_NE(pWithVectors->pDataVec, nullptr);
    EXPECT_EQ(pWithVectors->pDataVec->GetNumVectors(), static_cast<int>(pWithVectors->vertexArray->size()));

    // A range below every value gives nothing.
    EXPECT_EQ(part->ComputeIsoVolume(Params(-3.0, -2.0), KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                     KRFEM_RESMAPPING_UNKNOWN, *part->GetNodes(), &iso, nullptr, nullptr, nullptr),
              nullptr);
}

// Pins a mended fault: the bounding isosurfaces lost their line segments but
// kept the segments' values after the triangle values, so the triangles
// appended after them (upper surface, hull) were matched with shifted
// values. A shell beside the cube gives such segments at both bounds.
TEST(KRDataFEMPartIsoVolume, LineValuesGoWithTheLines)
{
    std::vector<KRVector> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                       {1, 1, 1}, {0, 1, 1}, {0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}};
    // The quad at z = 3 comes first in the block and shares no node with the cube. The planes x =
    // 0.25 and x = 0.75 cut it in line segments, while they cut the cube in squares.
    PartRef part = Part(krtest::MakeMixedBlock({{KRFEM_QUADS, {8, 9, 10, 11}},
                                                {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}),
                        krtest::MakeNodes(positions));
    const KRRealArray iso = IsoVolumeNodeField(*part, [](const KRVector& p) { return p.x; });
    // A linear field per element node: every corner, cut or not, carries the
    // field at its own position.
    auto field = [](const KRVector& p) { return 10 * p.x + 100 * p.y + 1000 * p.z; };
    const KRDataFEMElements& block = *part->GetElements();
    KRRealArray mapped;
    // The values follow the block's own node list, four for the quad and then eight for the cube,
    // so a node is looked up through GetElementNode and not by its number.
    for (int k = 0; k < block.GetNumElementNodes(); ++k)
        mapped.AddGrow(field(positions[static_cast<size_t>(block.GetElementNode(k))]));
    ResultPtr pResult(part->ComputeIsoVolume(Params(0.25, 0.75), KRFEM_RESMAPPING_NODES,
                                             KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                             *part->GetNodes(), &iso, nullptr, &mapped, nullptr));
    ASSERT_TRUE(pResult);
    EXPECT_TRUE(pResult->linesIndices.isNull());
    EXPECT_TRUE(pResult->linesSourceElementIndices.isNull());
    // The lower surface comes first.
    EXPECT_FLOAT_EQ(static_cast<float>(Vertex(*pResult, 0).x), 0.25f);
    ASSERT_NE(pResult->pDataScl, nullptr);
    const size_t uiNumTriangles = IsoVolumeNumTriangles(*pResult);
    // The two squares cut through the cube make four triangles, so a larger count means that hull
    // triangles follow them and their values are tested as well.
    ASSERT_GT(uiNumTriangles, 4u);
    ASSERT_EQ(static_cast<size_t>(pResult->pDataScl->GetNumResults()), 3 * uiNumTriangles);
    // Value i belongs to triangle corner i, not to the vertex that the corner's index names, so
    // the position goes through trianglesIndices and the value does not. The tolerance allows for
    // vertices stored as floats, whose rounding the factor 1000 enlarges.
    for (unsigned int i = 0; i < 3 * uiNumTriangles; ++i)
    {
        const KRVector p = Vertex(*pResult, pResult->trianglesIndices->get(i));
        EXPECT_NEAR(pResult->pDataScl->GetValue(static_cast<int>(i)), field(p), 1e-3) << "corner " << i;
    }
}

} // namespace
