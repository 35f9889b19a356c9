#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;

PartRef GridPart(const HexGrid& grid, bool bNeighbours = true)
{
    KRDataFEMElements* pBlock = krtest::MakeHexBlock(grid);
    if (bNeighbours)
        pBlock->ComputeNeighbourInformation();
    return PartRef(krtest::MakePart(1, pBlock, krtest::MakeGridNodes(grid)));
}

KRRealArray Reals(const std::vector<double>& values)
{
    KRRealArray array;
    if (!values.empty())
        array.CopyData(values.data(), static_cast<int>(values.size()));
    return array;
}

// Per-node values of a field over the part's nodes.
template <typename F>
KRRealArray NodeField(const KRDataFEMPart& part, F f)
{
    std::vector<double> values;
    for (int i = 0; i < part.GetNumNodes(); ++i)
        values.push_back(f(part.GetNodes()->Get(i)));
    return Reals(values);
}

struct Hull
{
    KRVectorArray positions;
    KRRealArray scalars;
    KRVectorArray vectors;
    KRIntArray sources;
    bool bMade = false;

    int NumTriangles() const { return positions.GetNumItems() / 3; }
};

void Generate(const KRDataFEMPart& part, double fLower, double fUpper, KRFEMResultMappingType isoMapping,
              const KRRealArray& iso, Hull* pHull, KRFEMResultMappingType scalarMapping = KRFEM_RESMAPPING_UNKNOWN,
              const KRRealArray* pScalars = nullptr, KRFEMResultMappingType vectorMapping = KRFEM_RESMAPPING_UNKNOWN,
              const KRVectorArray* pVectors = nullptr, const unsigned char* pubFlags = nullptr)
{
    pHull->bMade = part.GenerateHullTriangles(*part.GetNodes(), fLower, fUpper, isoMapping, &iso, scalarMapping,
                                              pScalars, vectorMapping, pVectors, pubFlags, 1, 1, &pHull->positions,
                                              &pHull->scalars, &pHull->vectors, &pHull->sources);
}

KRVector Normal(const KRVectorArray& positions, int t)
{
    const KRVector a = positions.Get(static_cast<size_t>(3 * t));
    const KRVector b = positions.Get(static_cast<size_t>(3 * t + 1));
    const KRVector c = positions.Get(static_cast<size_t>(3 * t + 2));
    const KRVector u = b - a;
    const KRVector v = c - a;
    return KRVector(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

double Length(const KRVector& v) { return std::sqrt(v * v); }

TEST(KRDataFEMPartHull, TriangleSplitsOfFaces)
{
    struct Case
    {
        int iNumNodes;
        std::vector<int> expected; // three corners per triangle
    };
    const std::vector<Case> cases = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 0, 2, 3}},
        {5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {6, {0, 1, 5, 1, 3, 5, 1, 2, 3, 5, 3, 4}},
        {8, {0, 1, 7, 1, 2, 3, 3, 4, 5, 5, 6, 7, 1, 3, 7, 3, 5, 7}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> corners;
        for (int t = 0; t < c.iNumNodes - 2; ++t)
        {
            int a = -1, b = -1, d = -1;
            GetTriangleLocalCoords(t, c.iNumNodes, &a, &b, &d);
            corners.insert(corners.end(), {a, b, d});
        }
        EXPECT_EQ(corners, c.expected) << c.iNumNodes << " nodes";
    }
}

TEST(KRDataFEMPartHull, ValuesUnderEachMapping)
{
    const HexGrid grid{2, 1, 1};
    PartRef part = GridPart(grid);
    const KRRealArray perElement = Reals({10, 20});
    const KRRealArray perNode = NodeField(*part, [](const KRVector& p) { return p.x; });
    std::vector<double> elementNodes;
    for (int k = 0; k < 16; ++k)
        elementNodes.push_back(100 + k);
    const KRRealArray perElementNode = Reals(elementNodes);

    EXPECT_EQ(part->GetScalarValue(KRFEM_RESMAPPING_ELEMENT, &perElement, 1, 0), 20);
    EXPECT_EQ(part->GetScalarValue(KRFEM_RESMAPPING_NODES, &perNode, 1, grid.Node(2, 0, 0)), 2);
    // Element 1's local node 1 is node (2, 0, 0), at connectivity position 9.
    EXPECT_EQ(part->GetScalarValue(KRFEM_RESMAPPING_ELEMENT_NODES, &perElementNode, 1, grid.Node(2, 0, 0)), 109);
    // A node that is not the element's, or a position past the array, has no value.
    EXPECT_EQ(part->GetScalarValue(KRFEM_RESMAPPING_ELEMENT_NODES, &perElementNode, 1, grid.Node(0, 0, 0)), DBL_MAX);
    EXPECT_EQ(part->GetScalarValue(KRFEM_RESMAPPING_ELEMENT, &perElement, 2, 0), DBL_MAX);
    EXPECT_THROW(part->GetScalarValue(KRFEM_RESMAPPING_UNKNOWN, &perElement, 0, 0), std::logic_error);

    KRVectorArray vectors;
    vectors.AddGrow(KRVector(1, 2, 3));
    EXPECT_EQ(part->GetVectorValue(KRFEM_RESMAPPING_ELEMENT, &vectors, 0, -1), KRVector(1, 2, 3));
    EXPECT_EQ(part->GetVectorValue(KRFEM_RESMAPPING_ELEMENT, &vectors, 1, -1), KR_UNDEFINED_VECTOR);
}

TEST(KRDataFEMPartHull, InterpolatesFromTheLowerNode)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = GridPart(grid);
    const KRNodes& nodes = *part->GetNodes();
    const int a = grid.Node(0, 0, 0);
    const int b = grid.Node(1, 0, 0);
    // Values fall along the edge a -> b: the low node is b.
    KRRealArray iso = NodeField(*part, [](const KRVector& p) { return 4 - 4 * p.x; });
    KRRealArray mapped = NodeField(*part, [](const KRVector& p) { return 10 * p.x; });
    KRVectorArray vectors;
    for (int i = 0; i < part->GetNumNodes(); ++i)
        vectors.AddGrow(nodes.Get(i) * 2.0);
    double fScalar = DBL_MAX;
    KRVector vector = KR_UNDEFINED_VECTOR;
    const KRVector p = part->InterpolateNode(KRFEM_RESMAPPING_NODES, &iso, nodes, 0, a, b, 1.0, KRFEM_RESMAPPING_NODES,
                                             &mapped, &fScalar, KRFEM_RESMAPPING_NODES, &vectors, &vector);
    EXPECT_DOUBLE_EQ(p.x, 0.75);
    EXPECT_DOUBLE_EQ(fScalar, 7.5);
    EXPECT_DOUBLE_EQ(vector.x, 1.5);

    // t is not clamped.
    EXPECT_DOUBLE_EQ(part->InterpolateNode(KRFEM_RESMAPPING_NODES, &iso, nodes, 0, a, b, 6.0, KRFEM_RESMAPPING_NODES,
                                           nullptr, nullptr, KRFEM_RESMAPPING_NODES, nullptr, nullptr)
                         .x,
                     -0.5);
    // Equal values give the position of the edge's first node.
    KRRealArray flat = NodeField(*part, [](const KRVector&) { return 3.0; });
    EXPECT_EQ(part->InterpolateNode(KRFEM_RESMAPPING_NODES, &flat, nodes, 0, a, b, 3.0, KRFEM_RESMAPPING_NODES, nullptr,
                                    nullptr, KRFEM_RESMAPPING_NODES, nullptr, nullptr),
              nodes.Get(a));
}

TEST(KRDataFEMPartHull, ElementValuesGiveWholeFacesAgainstTheRest)
{
    // Three elements in a row; the middle one is out of range.
    const HexGrid grid{3, 1, 1};
    PartRef part = GridPart(grid);
    const KRRealArray iso = Reals({1.0, 5.0, 2.0});
    const KRRealArray mapped = Reals({7, 8, 9});
    Hull hull;
    Generate(*part, 1.0, 2.0, KRFEM_RESMAPPING_ELEMENT, iso, &hull, KRFEM_RESMAPPING_ELEMENT, &mapped);
    ASSERT_TRUE(hull.bMade);
    // Each in-range element shows all six faces: two triangles each.
    ASSERT_EQ(hull.NumTriangles(), 24);
    ASSERT_EQ(hull.sources.GetNumItems(), 24);
    ASSERT_EQ(hull.scalars.GetNumItems(), 24);
    for (int t = 0; t < 24; ++t)
    {
        const int e = t < 12 ? 0 : 2;
        EXPECT_EQ(hull.sources.Get(static_cast<size_t>(t)), e);
        EXPECT_EQ(hull.scalars.Get(static_cast<size_t>(t)), e == 0 ? 7 : 9);
    }
    EXPECT_EQ(hull.vectors.GetNumItems(), 0);

    // All in range: the face between neighbours gives nothing.
    const KRRealArray all = Reals({1.0, 1.5, 2.0});
    Hull whole;
    Generate(*part, 1.0, 2.0, KRFEM_RESMAPPING_ELEMENT, all, &whole);
    EXPECT_EQ(whole.NumTriangles(), 14 * 2);
    EXPECT_EQ(whole.scalars.GetNumItems(), 0);

    // An excluded neighbour counts as no neighbour; excluded elements give nothing.
    const unsigned char aubFlags[3] = {1, 0, 1};
    Hull flagged;
    Generate(*part, 1.0, 2.0, KRFEM_RESMAPPING_ELEMENT, all, &flagged, KRFEM_RESMAPPING_UNKNOWN, nullptr,
             KRFEM_RESMAPPING_UNKNOWN, nullptr, aubFlags);
    EXPECT_EQ(flagged.NumTriangles(), 24);
}

TEST(KRDataFEMPartHull, NothingQualifyingLeavesTheOutputsEmpty)
{
    const HexGrid grid{2, 1, 1};
    PartRef part = GridPart(grid);
    const KRRealArray perElement = Reals({5, 6});
    Hull hull;
    Generate(*part, 0, 1, KRFEM_RESMAPPING_ELEMENT, perElement, &hull);
    EXPECT_FALSE(hull.bMade);
    const KRRealArray perNode = NodeField(*part, [](const KRVector& p) { return 10 + p.x; });
    Generate(*part, 0, 1, KRFEM_RESMAPPING_NODES, perNode, &hull, KRFEM_RESMAPPING_NODES, &perNode);
    EXPECT_FALSE(hull.bMade);
    EXPECT_EQ(hull.positions.GetNumItems(), 0);
    EXPECT_EQ(hull.scalars.GetNumItems(), 0);
    EXPECT_EQ(hull.sources.GetNumItems(), 0);
    // No iso field, or no element block: nothing either.
    KRVectorArray positions;
    KRRealArray scalars;
    KRVectorArray vectors;
    KRIntArray sources;
    EXPECT_FALSE(part->GenerateHullTriangles(*part->GetNodes(), 0, 1, KRFEM_RESMAPPING_NODES, nullptr,
                                             KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES, nullptr, nullptr,
                                             0, 0, &positions, &scalars, &vectors, &sources));
}

TEST(KRDataFEMPartHull, NodeValuesInsideTheRangeGiveTheOuterBoundary)
{
    const HexGrid grid{2, 1, 1};
    PartRef part = GridPart(grid);
    const KRRealArray iso = NodeField(*part, [](const KRVector& p) { return p.z; });
    Hull hull;
    Generate(*part, 0.0, 1.0, KRFEM_RESMAPPING_NODES, iso, &hull, KRFEM_RESMAPPING_NODES, &iso);
    EXPECT_EQ(hull.NumTriangles(), 10 * 2);
    EXPECT_EQ(hull.scalars.GetNumItems(), 3 * hull.NumTriangles());

    // Without neighbour information every face of every element counts.
    PartRef loose = GridPart(grid, false);
    Hull all;
    Generate(*loose, 0.0, 1.0, KRFEM_RESMAPPING_NODES, iso, &all);
    EXPECT_EQ(all.NumTriangles(), 12 * 2);
}

// A linear field over a cube: clipping is exact, so every piece lies inside
// the range, carries the field's own value and position as mapped values,
// and the pieces cover exactly the area of the faces where the field lies in
// the range.
TEST(KRDataFEMPartHull, ClippedPiecesCoverTheInRangeAreaOfTheOuterFaces)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = GridPart(grid);
    auto field = [](const KRVector& p) { return p.x + 2 * p.y + 4 * p.z; };
    const KRRealArray iso = NodeField(*part, field);
    KRVectorArray positions;
    for (int i = 0; i < part->GetNumNodes(); ++i)
        positions.AddGrow(part->GetNodes()->Get(i));
    const double fLower = 1.5;
    const double fUpper = 4.5;
    Hull hull;
    Generate(*part, fLower, fUpper, KRFEM_RESMAPPING_NODES, iso, &hull, KRFEM_RESMAPPING_NODES, &iso,
             KRFEM_RESMAPPING_NODES, &positions);
    ASSERT_TRUE(hull.bMade);
    ASSERT_EQ(hull.scalars.GetNumItems(), hull.positions.GetNumItems());
    ASSERT_EQ(hull.vectors.GetNumItems(), hull.positions.GetNumItems());
    double fArea = 0.0;
    for (int t = 0; t < hull.NumTriangles(); ++t)
    {
        fArea += 0.5 * Length(Normal(hull.positions, t));
        for (int k = 0; k < 3; ++k)
        {
            const size_t i = static_cast<size_t>(3 * t + k);
            const KRVector p = hull.positions.Get(i);
            EXPECT_GE(field(p), fLower - 1e-12);
            EXPECT_LE(field(p), fUpper + 1e-12);
            EXPECT_NEAR(hull.scalars.Get(i), field(p), 1e-12);
            EXPECT_NEAR(Length(hull.vectors.Get(i) - p), 0.0, 1e-12);
        }
    }
    // The in-range area, face by face, by the midpoint rule.
    const int m = 400;
    double fExpected = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j)
                {
                    double q[3];
                    q[axis] = side;
                    q[(axis + 1) % 3] = (i + 0.5) / m;
                    q[(axis + 2) % 3] = (j + 0.5) / m;
                    const double v = field(KRVector(q[0], q[1], q[2]));
                    fExpected += (v >= fLower && v <= fUpper) ? 1.0 / (m * m) : 0.0;
                }
    EXPECT_NEAR(fArea, fExpected, 5e-3);
}

// Whole triangles and pieces with one or two corners inside keep the outward
// winding of the face they come from.
TEST(KRDataFEMPartHull, PiecesKeepTheWindingOfTheirFace)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = GridPart(grid);
    // The side faces run from below the range (z = 0) into it (z = 1).
    const KRRealArray iso = NodeField(*part, [](const KRVector& p) { return p.z; });
    Hull hull;
    Generate(*part, 0.25, 2.0, KRFEM_RESMAPPING_NODES, iso, &hull);
    // The top face whole, and on each side face a piece of one and of two triangles.
    ASSERT_EQ(hull.NumTriangles(), 2 + 4 * 3);
    const KRVector centre(0.5, 0.5, 0.5);
    for (int t = 0; t < hull.NumTriangles(); ++t)
    {
        KRVector c(0, 0, 0);
        for (int k = 0; k < 3; ++k)
            c += hull.positions.Get(static_cast<size_t>(3 * t + k)) * (1.0 / 3.0);
        EXPECT_GT(Normal(hull.positions, t) * (c - centre), 0.0) << "triangle " << t;
    }
}

TEST(KRDataFEMPartHull, BandBetweenTheBoundsAndDroppedUndefinedCorners)
{
    const HexGrid grid{1, 1, 1};
    PartRef part = GridPart(grid);
    // Side faces run from z = 0 (below) to z = 1 (above): each face triangle
    // with one corner on one side and two on the other gives the band of two.
    KRRealArray iso = NodeField(*part, [](const KRVector& p) { return p.z; });
    Hull band;
    Generate(*part, 0.25, 0.75, KRFEM_RESMAPPING_NODES, iso, &band);
    ASSERT_EQ(band.NumTriangles(), 4 * 2 * 2);
    for (int i = 0; i < band.positions.GetNumItems(); ++i)
    {
        const double z = band.positions.Get(static_cast<size_t>(i)).z;
        EXPECT_TRUE(z == 0.25 || z == 0.75) << z;
    }

    // One undefined node drops every face triangle it is a corner of.
    iso.Set(static_cast<size_t>(grid.Node(0, 0, 0)), DBL_MAX);
    Hull dropped;
    Generate(*part, -1.0, 2.0, KRFEM_RESMAPPING_NODES, iso, &dropped);
    int iExpected = 0;
    for (int f = 0; f < 6; ++f)
    {
        int aiFace[8];
        int iNumFaceNodes = 0;
        ASSERT_TRUE(part->GetElements()->GetElementSurface(0, static_cast<unsigned char>(f), aiFace, 8,
                                                           &iNumFaceNodes, true));
        for (int t = 0; t < iNumFaceNodes - 2; ++t)
        {
            int a = 0, b = 0, c = 0;
            GetTriangleLocalCoords(t, iNumFaceNodes, &a, &b, &c);
            const int iUndefined = grid.Node(0, 0, 0);
            iExpected += (aiFace[a] != iUndefined && aiFace[b] != iUndefined && aiFace[c] != iUndefined) ? 1 : 0;
        }
    }
    EXPECT_LT(iExpected, 12);
    EXPECT_EQ(dropped.NumTriangles(), iExpected);
}

} // namespace
