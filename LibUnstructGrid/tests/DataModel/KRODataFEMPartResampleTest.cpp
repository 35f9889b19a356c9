/*
 * Samples the results of a 2 x 2 x 2 hexahedron part at the nodes of a cut surface with
 * ResampleResults and checks the values written for each node. The call finds the element that
 * holds a cut node, after applying a matrix if one is given, and takes the value from that element
 * or from its nodes. Fixture supplies the part with its source results, and CutSurface supplies
 * the points and the objects that are filled. Points outside the part, a search tree, moved nodes
 * and short or absent input are covered too.
 */
#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;

// s = x + 10 y + 100 z at every node of a 2 x 2 x 2 grid.
double Field(const KRVector& p) { return p.x + 10 * p.y + 100 * p.z; }

// Holds the part and two results per node. The scalar spells out the position, 111 at (1, 1, 1)
// and 222 at (2, 2, 2), and the vector is the position itself, so a sampled value tells which node
// it came from.
struct Fixture
{
    HexGrid grid{2, 2, 2};
    PartRef part;
    zvl::ref<KRDataPartScalarResult> nodeScalars{new KRDataPartScalarResult};
    zvl::ref<KRDataPartVectorResult> nodeVectors{new KRDataPartVectorResult};

    Fixture()
    {
        KRDataFEMElements* pBlock = krtest::MakeHexBlock(grid);
        part = PartRef(krtest::MakePart(1, pBlock, krtest::MakeGridNodes(grid)));
        part->GetNodes()->ComputeBoundingBox();
        KRRealArray* pValues = new KRRealArray;
        KRVectorArray* pVectors = new KRVectorArray;
        for (int i = 0; i < part->GetNumNodes(); ++i)
        {
            pValues->AddGrow(Field(part->GetNodes()->Get(i)));
            pVectors->AddGrow(part->GetNodes()->Get(i));
        }
        nodeScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
        nodeScalars->SetResults(pValues);
        nodeVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
        nodeVectors->SetVectors(pVectors);
    }
};

// A cut surface over the given points, with result objects to fill.
struct CutSurface
{
    zvl::ref<KRNodes> nodes;
    zvl::ref<KRIFS> ifs{new KRIFS};
    zvl::ref<KRDataPartScalarResult> fringes{new KRDataPartScalarResult};
    zvl::ref<KRDataPartVectorResult> vectors{new KRDataPartVectorResult};
    KRCutSurfaceResult result;

    explicit CutSurface(const std::vector<KRVector>& points) : nodes(krtest::MakeNodes(points))
    {
        // The result struct gets plain pointers to objects held by the refs above, so it may be
        // used only as long as this CutSurface lives.
        result.pNodes = nodes.p();
        result.pIFS = ifs.p();
        result.pFringes = fringes.p();
        result.pVectors = vectors.p();
    }
    double Value(int i) const { return fringes->GetValue(i); }
};

TEST(KRDataFEMPartResample, NodeValuesAtAndBetweenNodesAndOutside)
{
    Fixture f;
    // At a grid node, outside the part, and at the centre of element 0.
    CutSurface cut({KRVector(1, 1, 1), KRVector(5, 5, 5), KRVector(0.5, 0.5, 0.5)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), f.nodeVectors.p(), nullptr));
    // The result objects start out empty, and the call sizes them to one entry per cut node.
    ASSERT_EQ(cut.fringes->GetNumResults(), 3);
    ASSERT_EQ(cut.vectors->GetNumVectors(), 3);
    EXPECT_EQ(cut.Value(0), Field(KRVector(1, 1, 1)));
    EXPECT_EQ(cut.vectors->GetVector(0), KRVector(1, 1, 1));
    // Freshly sized values stay undefined outside the part.
    EXPECT_EQ(cut.Value(1), DBL_MAX);
    EXPECT_EQ(cut.vectors->GetVector(1), KR_UNDEFINED_VECTOR);
    // Equidistant corners: the mean of the element's node values.
    EXPECT_NEAR(cut.Value(2), Field(KRVector(0.5, 0.5, 0.5)), 1e-9);

    // Values already sized to the node count stay where no element holds the node.
    cut.fringes->SetValue(1, 42.0);
    // The fringes already hold three values for three nodes, so this call does not reset them, and
    // the 42 at the outside point survives. Vectors are left out by passing null.
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(1), 42.0);
}

TEST(KRDataFEMPartResample, ElementAndElementNodeMappings)
{
    Fixture f;
    zvl::ref<KRDataPartScalarResult> perElement(new KRDataPartScalarResult);
    perElement->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    KRRealArray* pValues = new KRRealArray;
    for (int e = 0; e < f.grid.NumElements(); ++e)
        pValues->AddGrow(1000.0 + e);
    perElement->SetResults(pValues);
    // The first point lies in cell (1, 0, 0), the second in cell (0, 1, 1). Neither is a cell
    // centre in all directions at once for the second, yet the element's value is expected as it
    // stands, without weighting.
    CutSurface cut({KRVector(1.5, 0.5, 0.5), KRVector(0.25, 1.75, 1.5)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, perElement.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(0), 1000.0 + f.grid.Element(1, 0, 0));
    EXPECT_EQ(cut.Value(1), 1000.0 + f.grid.Element(0, 1, 1));

    perElement->SetResultMapping(KRFEM_RESMAPPING_ELEMENT_NODES);
    // The same cut is used again, and both points still lie in elements. DBL_MAX must replace the
    // values of the first call, unlike at a point outside the part, where an earlier value stays.
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, perElement.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(0), DBL_MAX);
    EXPECT_EQ(cut.Value(1), DBL_MAX);
}

TEST(KRDataFEMPartResample, MatrixTakesCutPositionsIntoThePart)
{
    Fixture f;
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(1, 0, 0);
    // The shift takes (0, 1, 1) to the node (1, 1, 1) with value 111, and (1.5, 0, 0) to (2.5, 0,
    // 0), beyond the part's edge at x = 2. Unshifted or shifted the other way, the second point
    // would be inside, so it also settles the direction.
    CutSurface cut({KRVector(0, 1, 1), KRVector(1.5, 0, 0)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, &shift, f.nodeScalars.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(0), Field(KRVector(1, 1, 1)));
    EXPECT_EQ(cut.Value(1), DBL_MAX);
}

TEST(KRDataFEMPartResample, SearchTreeAndDisplacedNodes)
{
    Fixture f;
    f.part->CreateSearchTree(f.part->GetNodes());
    CutSurface cut({KRVector(1, 1, 1), KRVector(2, 2, 2)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(0), Field(KRVector(1, 1, 1)));
    EXPECT_EQ(cut.Value(1), Field(KRVector(2, 2, 2)));

    // Other positions given for the element nodes: sampled there.
    std::vector<KRVector> moved;
    for (int i = 0; i < f.part->GetNumNodes(); ++i)
        moved.push_back(f.part->GetNodes()->Get(i) + KRVector(10, 0, 0));
    zvl::ref<KRNodes> displaced(krtest::MakeNodes(moved));
    displaced->ComputeBoundingBox();
    // Elements are located by the displaced positions while the values still go by node number, so
    // (11, 1, 1) gives 111. The tree over the part's own nodes still exists, but it must not place
    // (1, 1, 1) in an element here.
    CutSurface shifted({KRVector(11, 1, 1), KRVector(1, 1, 1)});
    ASSERT_TRUE(f.part->ResampleResults(&shifted.result, nullptr, f.nodeScalars.p(), nullptr, displaced.p()));
    EXPECT_EQ(shifted.Value(0), Field(KRVector(1, 1, 1)));
    EXPECT_EQ(shifted.Value(1), DBL_MAX);
}

// Pins a mended fault: the part's tree was used whenever it had been built
// over the part's node array, even after the nodes moved in place, so
// points were located by the old positions.
TEST(KRDataFEMPartResample, StaleSearchTreeIsNotUsed)
{
    Fixture f;
    f.part->CreateSearchTree(f.part->GetNodes());
    KRNodes* pNodes = f.part->GetNodes();
    for (int i = 0; i < pNodes->GetNumNodes(); ++i)
        pNodes->Set(i, pNodes->Get(i) + KRVector(10, 0, 0));
    // The bounding box has to follow the move, as it still describes the old positions. The
    // scalars were filled before the move, so the node now at (11, 1, 1) keeps the value 111, and
    // the old centre of element 0 lies outside.
    pNodes->ComputeBoundingBox();
    CutSurface cut({KRVector(11, 1, 1), KRVector(0.5, 0.5, 0.5)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), nullptr, nullptr));
    EXPECT_EQ(cut.Value(0), Field(KRVector(1, 1, 1)));
    EXPECT_EQ(cut.Value(1), DBL_MAX);
}

// Pins a mended fault: per-node values were read at the element's node
// indices whatever the length of the result's arrays.
TEST(KRDataFEMPartResample, ShortResultArraysAreNotReadPast)
{
    Fixture f;
    zvl::ref<KRDataPartScalarResult> shortScalars(new KRDataPartScalarResult);
    shortScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRRealArray* pValues = new KRRealArray;
    pValues->AddGrow(1.0);
    pValues->AddGrow(2.0);
    shortScalars->SetResults(pValues);
    zvl::ref<KRDataPartVectorResult> shortVectors(new KRDataPartVectorResult);
    shortVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRVectorArray* pVectors = new KRVectorArray;
    pVectors->AddGrow(KRVector(1, 2, 3));
    shortVectors->SetVectors(pVectors);
    // This is the centre of the cell whose corners lie in the layers z = 1 and z = 2. With nine
    // nodes to a layer their numbers start at 9 or above, past the end of both the two scalars and
    // the one vector.
    CutSurface cut({KRVector(1.5, 1.5, 1.5)});
    ASSERT_TRUE(f.part->ResampleResults(&cut.result, nullptr, shortScalars.p(), shortVectors.p(), nullptr));
    EXPECT_EQ(cut.Value(0), DBL_MAX);
    EXPECT_EQ(cut.vectors->GetVector(0), KR_UNDEFINED_VECTOR);
}

TEST(KRDataFEMPartResample, PartWithoutElementsAndMissingMembers)
{
    zvl::ref<KRDataFEMPart> empty(krtest::MakePart(2, nullptr, krtest::MakeNodes({KRVector(0, 0, 0)})));
    CutSurface cut({KRVector(0, 0, 0)});
    Fixture f;
    // A part without an element block is reported by the return value false, and the result
    // objects stay unsized.
    EXPECT_FALSE(empty->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), nullptr, nullptr));
    EXPECT_EQ(cut.fringes->GetNumResults(), 0);
    // Only the pointer in the result is cleared, with a complete part and valid scalars, so the
    // exception can be put down to the absent face set alone.
    cut.result.pIFS = nullptr;
    EXPECT_THROW(static_cast<void>(f.part->ResampleResults(&cut.result, nullptr, f.nodeScalars.p(), nullptr, nullptr)),
                 std::logic_error);
}

} // namespace
