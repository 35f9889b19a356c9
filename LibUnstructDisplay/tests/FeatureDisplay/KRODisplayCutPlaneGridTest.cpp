/*
 * Checks the sampling grid that KRDisplayCutPlane::ComputeGrid lays over a plane's section through
 * a box: its size, the position and direction of its points, and the values the points take from
 * the cut triangles. The value tests follow one path: build a cut, attach scalars or vectors, add
 * it to the plane, then compute the grid. The cut has to be added first, because the values are
 * taken from the results the plane holds at that moment. Expected values are worked out
 * independently by the helpers at the top, and points too close to a triangle edge to be decided
 * are skipped.
 */
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// One row of the sizing table. A relative spacing is a fraction of the section's longer side, an
// absolute one a length. The expected numbers of points are compared only when computed is true.
struct GridCase
{
    const char* name;
    KRVector pos, normal;
    KRBox box;
    double spacing;
    bool relative;
    double rotation;
    bool computed;
    int numI, numJ;
};

// Spacing, rotation and offsets keep their defaults: a tenth of the longer side, no turn, and half
// a cell in from the corner.
KRCutPlaneParameters Params(const KRVector& pos, const KRVector& normal)
{
    KRCutPlaneParameters params;
    params.SetPos(pos);
    params.SetNormal(normal);
    return params;
}

// Shared vertices (x, y, z) and triangles, optional node or element values.
KRFeatureExtractionResult* MakeCut(const std::vector<zvl::Vec3f>& vertices, const std::vector<unsigned>& triangles)
{
    // The indices are taken unchecked, which the IndexBeyondVertices case depends on. The result
    // carries no values until AttachScalars or AttachVectors adds them.
    KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
    pResult->SetVertexArray(new zvl::Array<zvl::Vec3f>(vertices.data(), vertices.size()));
    pResult->trianglesIndices = new zvl::Array<unsigned int>(triangles.data(), triangles.size());
    return pResult;
}

// The mapping decides how many values are needed: one per triangle for ELEMENT, one per vertex for
// NODES, one per triangle corner for ELEMENT_NODES. The count is not checked here, so a test can
// attach too few on purpose.
void AttachScalars(KRFeatureExtractionResult* pResult, KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    // This array dies with the function, so its values are copied into the result instead of its
    // address being handed over.
    KRRealArray afValues;
    for (double f : values) afValues.AddGrow(f);
    pData->CopyResults(afValues);
    pData->SetResultMapping(mapping);
    pResult->pDataScl = pData;
}

// Follows the same counting rule as AttachScalars.
void AttachVectors(KRFeatureExtractionResult* pResult, KRFEMResultMappingType mapping, const std::vector<KRVector>& values)
{
    KRDataPartVectorResult* pData = new KRDataPartVectorResult;
    KRVectorArray aValues;
    for (const KRVector& v : values) aValues.AddGrow(v);
    pData->CopyVectors(aValues);
    pData->SetResultMapping(mapping);
    pResult->pDataVec = pData;
}

// Inverse squared distance mean, the reference for the grid's interpolation.
double ShepardReference(const KRVector* corners, const double* values, const KRVector& q)
{
    double sum = 0.0, weights = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const KRVector d = corners[k] - q;
        // The product of two vectors is their dot product, here the squared distance. With squared
        // distances 1, 4, 4 and values 10, 20, 40 the weights are 1, 0.25, 0.25 and the mean is 25
        // / 1.5 = 16.67. A point on a corner would divide by zero; callers rule that out with
        // SideOfXYTriangle first.
        const double w = 1.0 / (d * d);
        sum += w * values[k];
        weights += w;
    }
    return sum / weights;
}

// Inside the xy triangle by at least the margin (points near an edge are
// left to the crossing test and not checked).
int SideOfXYTriangle(const KRVector* c, const KRVector& q, double margin)
{
    int inside = 0, outside = 0;
    for (int k = 0; k < 3; ++k)
    {
        const KRVector& a = c[k];
        const KRVector& b = c[(k + 1) % 3];
        // Divided by the edge length, the cross product is the signed distance from the edge's
        // line, positive on its left. The corners must therefore run counter-clockwise; in
        // clockwise order an inner point would count as outside. An edge of length zero is not
        // allowed.
        const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (cross / len > margin) ++inside;
        if (cross / len < -margin) ++outside;
    }
    // Returns 1 for inside, -1 for outside and 0 for undecided. Lying beyond one edge is enough
    // for outside, even when the point is close to the line of another.
    return inside == 3 ? 1 : (outside > 0 ? -1 : 0);
}

} // namespace

TEST(DisplayCutPlaneGrid, SizesTheGridFromTheSectionThroughTheBox)
{
    const KRBox cube(0, 0, 0, 10, 10, 10);
    const KRBox slab(0, 0, 0, 8, 3, 1);
    // Widened from float on purpose: with the double 0.1 the spacing would be exactly 1 and the
    // count would come out one higher.
    const double defaultSpacing = static_cast<double>(0.1f);
    // Points per direction are side / spacing, truncated, plus one. RelativeQuarter: 0.25 * 8 = 2,
    // so 8 / 2 gives 5 and 3 / 2 gives 2. NormalAlongX measures the 4 by 2 section, not the box's
    // length of 10: the spacing is 1, giving 5 and 3. With a spacing of 20 the quotient is 0 and
    // one point remains. GridLinesBeyondInt has about 23200 points each way; four times their
    // product is about 2.15e9, just above the largest 32-bit int, although the number of points
    // itself fits.
    const GridCase cases[] = {
        // 10 / 1.0000000149011612 truncates to 9: ten points, not eleven.
        {"MidHeightDefaults", {5, 5, 5}, {0, 0, 1}, cube, defaultSpacing, true, 0.0, true, 10, 10},
        {"RelativeQuarter", {4, 1.5, 0.5}, {0, 0, 1}, slab, 0.25, true, 0.0, true, 5, 2},
        {"QuarterTurnSwapsDirections", {4, 1.5, 0.5}, {0, 0, 1}, slab, 0.25, true, kPi / 2, true, 2, 5},
        {"AbsoluteSpacingBeyondSection", {5, 5, 5}, {0, 0, 1}, cube, 20.0, false, 0.0, true, 1, 1},
        {"NormalAlongX", {5, 0, 0}, {1, 0, 0}, KRBox(0, 0, 0, 10, 4, 2), 0.25, true, 0.0, true, 3, 5},
        {"NormalAgainstX", {5, 0, 0}, {-3, 0, 0}, KRBox(0, 0, 0, 10, 4, 2), 0.25, true, 0.0, true, 3, 5},
        // An offset of 0 counts as positive: the lowest face is not crossed.
        {"PlaneOnLowestFace", {5, 5, 0}, {0, 0, 1}, cube, defaultSpacing, true, 0.0, false, 0, 0},
        {"PlaneOnHighestFace", {5, 5, 10}, {0, 0, 1}, cube, defaultSpacing, true, 0.0, true, 10, 10},
        {"PlaneBesideTheBox", {5, 5, 20}, {0, 0, 1}, cube, defaultSpacing, true, 0.0, false, 0, 0},
        {"ZeroNormal", {5, 5, 5}, {0, 0, 0}, cube, defaultSpacing, true, 0.0, false, 0, 0},
        // Mended: a tiny spacing used to overflow the int count before the
        // grid could refuse it; the grid lines' 4 * NumI * NumJ must fit too.
        {"SpacingOverflowingTheCount", {5, 5, 5}, {0, 0, 1}, cube, 1e-9, false, 0.0, false, 0, 0},
        {"GridLinesBeyondInt", {5, 5, 5}, {0, 0, 1}, cube, 10.0 / 23200.0, false, 0.0, false, 0, 0},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRDisplayCutPlane plane;
        // The grid there before marks its first point, which no computed
        // grid has: a new grid is told from it by content, not by address.
        KRCutPlaneGrid* pKept = new KRCutPlaneGrid(2, 2, false, false);
        const double dMark = std::nan("");
        pKept->GetNodes().Set(0, KRVector(dMark, dMark, dMark));
        plane.SetGrid(pKept);
        KRCutPlaneParameters params = Params(c.pos, c.normal);
        params.SetGridSpacing(c.spacing, c.relative);
        params.SetGridRotation(c.rotation);
        ASSERT_EQ(c.computed, plane.ComputeGrid(params, c.box));
        if (!c.computed)
        {
            // A refused computation has to leave the earlier grid in place with its contents
            // untouched.
            EXPECT_EQ(pKept, plane.GetGrid());
            EXPECT_TRUE(std::isnan(plane.GetGrid()->GetNodes()[0].x));
            continue;
        }
        const KRCutPlaneGrid* pGrid = plane.GetGrid();
        ASSERT_TRUE(pGrid);
        ASSERT_GT(pGrid->GetNodes().GetNumItems(), 0);
        EXPECT_FALSE(std::isnan(pGrid->GetNodes()[0].x)) << "a new grid";
        EXPECT_EQ(c.numI, pGrid->GetNumI());
        EXPECT_EQ(c.numJ, pGrid->GetNumJ());
        const int n = c.numI * c.numJ;
        // Samples about a hundred points of a large grid and all points of a small one. Without
        // the max, fewer than 97 points would give a step of 0 and a loop that never ends.
        for (int g = 0; g < n; g += std::max(1, n / 97))
        {
            const KRVector& point = pGrid->GetNodes()[g];
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
            KRVector unitNormal = c.normal;
            // With unit length the product below is a true distance from the plane; the normal
            // (-3, 0, 0) would otherwise triple it.
            unitNormal.Normalize();
            EXPECT_NEAR(0.0, unitNormal * (point - c.pos), 1e-9) << g;
            // No cut was added to this plane, so no point can have found a triangle.
            EXPECT_FALSE(pGrid->GetComputed()[g]);
        }
    }
}

TEST(DisplayCutPlaneGrid, PointsSitHalfACellInFromTheSectionCorner)
{
    KRDisplayCutPlane plane;
    ASSERT_TRUE(plane.ComputeGrid(Params({5, 5, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 10, 10)));
    const KRCutPlaneGrid* pGrid = plane.GetGrid();
    for (int j = 0; j < 10; ++j)
    {
        for (int i = 0; i < 10; ++i)
        {
            const KRVector& point = pGrid->GetNodes()[i + 10 * j];
            // The spacing only fixes the number of points. The cell size is the side divided by
            // the truncated quotient, 10 / 9, so point i lies at (i + 0.5) * 10 / 9 and the first
            // one at 0.5556.
            EXPECT_NEAR((i + 0.5) / 0.9, point.x, 1e-6);
            EXPECT_NEAR((j + 0.5) / 0.9, point.y, 1e-6);
            EXPECT_NEAR(5.0, point.z, 1e-12);
        }
    }
    // The last point of a row is 9.5 * 10 / 9, which is beyond the box side at 10. The value tests
    // have to expect such points without a triangle.
    EXPECT_NEAR(10.5556, pGrid->GetNodes()[99].x, 1e-4);
}

// A section that is not square: columns and rows each get the cell size of
// their own side. Plane z = 5 through (0,0,0)-(10,4,10) at the default
// spacing (a tenth of the longer side): 10 columns, 4 rows, point (i, j) at
// ((i + 0.5) * 10 / 9, (j + 0.5) * 4 / 3, 5), and each point inside the
// section takes the vector of the cut triangle it lies in.
TEST(DisplayCutPlaneGrid, OblongSectionGivesColumnsAndRowsTheirOwnCellSize)
{
    KRDisplayCutPlane plane;
    // Two triangles split the section along the diagonal from (0, 0) to (10, 4); the first lies
    // below it and gets the first vector.
    KRFeatureExtractionResult* pCut = MakeCut({{0, 0, 5}, {10, 0, 5}, {10, 4, 5}, {0, 4, 5}}, {0, 1, 2, 0, 2, 3});
    AttachVectors(pCut, KRFEM_RESMAPPING_ELEMENT, {{1, 0, 0}, {0, 2, 0}});
    plane.AddFeatureExtractionResults(pCut);
    ASSERT_TRUE(plane.ComputeGrid(Params({5, 2, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 4, 10)));
    const KRCutPlaneGrid* pGrid = plane.GetGrid();
    ASSERT_EQ(10, pGrid->GetNumI());
    ASSERT_EQ(4, pGrid->GetNumJ());
    ASSERT_TRUE(pGrid->GetVectors());
    // The corners of the two cut triangles again, counter-clockwise as SideOfXYTriangle needs
    // them.
    const KRVector lower[3] = {{0, 0, 5}, {10, 0, 5}, {10, 4, 5}};
    const KRVector upper[3] = {{0, 0, 5}, {10, 4, 5}, {0, 4, 5}};
    int inLower = 0, inUpper = 0;
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 10; ++i)
        {
            const int g = i + 10 * j;
            const KRVector& point = pGrid->GetNodes()[g];
            EXPECT_NEAR((i + 0.5) * 10.0 / 9.0, point.x, 1e-9) << i << ", " << j;
            EXPECT_NEAR((j + 0.5) * 4.0 / 3.0, point.y, 1e-9) << i << ", " << j;
            EXPECT_NEAR(5.0, point.z, 1e-12) << i << ", " << j;
            // The last column and row lie beyond the section.
            const bool inside = i < 9 && j < 3;
            // Column 8 is at x = 9.44 and column 9 at 10.56; row 2 is at y = 3.33 and row 3 at
            // 4.67. The section ends at 10 and 4.
            ASSERT_EQ(inside, pGrid->GetComputed()[g] != 0) << i << ", " << j;
            const KRVector vector = pGrid->GetVectors()->Get(g);
            if (!inside)
            {
                EXPECT_TRUE(vector.IsUndefined()) << i << ", " << j;
            }
            else if (SideOfXYTriangle(lower, point, 1e-6) > 0)
            {
                EXPECT_EQ(KRVector(1, 0, 0), vector) << i << ", " << j;
                ++inLower;
            }
            else if (SideOfXYTriangle(upper, point, 1e-6) > 0)
            {
                EXPECT_EQ(KRVector(0, 2, 0), vector) << i << ", " << j;
                ++inUpper;
            }
        }
    }
    // Makes sure both branches were really taken. Of the 27 points inside, (1, 0), (4, 1) and (7,
    // 2) lie on the diagonal and match neither, which leaves twelve on each side.
    EXPECT_GT(inLower, 5);
    EXPECT_GT(inUpper, 5);
}

TEST(DisplayCutPlaneGrid, QuarterTurnRotatesTheGridDirectionsInThePlane)
{
    const KRBox box(0, 0, 0, 10, 10, 10);
    KRDisplayCutPlane straight, turned;
    KRCutPlaneParameters params = Params({5, 5, 5}, {0, 0, 1});
    params.SetGridOffsetI(0.0);
    params.SetGridOffsetJ(0.0);
    ASSERT_TRUE(straight.ComputeGrid(params, box));
    params.SetGridRotation(kPi / 2);
    ASSERT_TRUE(turned.ComputeGrid(params, box));
    auto step = [](const KRCutPlaneGrid* pGrid, int from, int to) {
        return pGrid->GetNodes()[to] - pGrid->GetNodes()[from];
    };
    // The I direction of the turned grid is the straight grid's J direction
    // (up to its sign), and the other way round.
    const KRVector straightI = step(straight.GetGrid(), 0, 1), straightJ = step(straight.GetGrid(), 0, 10);
    const KRVector turnedI = step(turned.GetGrid(), 0, 1), turnedJ = step(turned.GetGrid(), 0, 10);
    // A dot product of zero means that the direction has turned by a right angle.
    EXPECT_NEAR(0.0, straightI * turnedI, 1e-9);
    EXPECT_NEAR(0.0, straightJ * turnedJ, 1e-9);
    // The cross product of parallel vectors is zero whichever way they point, so the sign does not
    // matter. Its squared length is compared, hence the tolerance 1e-18, the square of 1e-9.
    const KRVector parallelIJ = straightI ^ turnedJ, parallelJI = straightJ ^ turnedI;
    EXPECT_NEAR(0.0, parallelIJ * parallelIJ, 1e-18);
    EXPECT_NEAR(0.0, parallelJI * parallelJI, 1e-18);
}

TEST(DisplayCutPlaneGrid, ElementValuesGoToThePointsOfTheirTriangle)
{
    KRDisplayCutPlane plane;
    KRFeatureExtractionResult* pCut = MakeCut({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {0, 1, 2, 0, 2, 3});
    AttachScalars(pCut, KRFEM_RESMAPPING_ELEMENT, {1.0, 2.0});
    AttachVectors(pCut, KRFEM_RESMAPPING_ELEMENT, {{1, 0, 0}, {0, 2, 0}});
    plane.AddFeatureExtractionResults(pCut);
    KRCutPlaneParameters params = Params({5, 5, 5}, {0, 0, 1});
    params.SetGridOffsetI(0.25); // keeps every point off the diagonal
    // Column i is now at (i + 0.25) / 0.9 and row j at (j + 0.5) / 0.9. They would be equal only
    // for i - j = 0.25, which whole numbers cannot give. The last column, at 10.28, and the last
    // row, at 10.56, lie outside the cut.
    ASSERT_TRUE(plane.ComputeGrid(params, KRBox(0, 0, 0, 10, 10, 10)));
    const KRCutPlaneGrid* pGrid = plane.GetGrid();
    ASSERT_TRUE(pGrid->GetScalars() && pGrid->GetVectors());
    for (int g = 0; g < 100; ++g)
    {
        const KRVector& point = pGrid->GetNodes()[g];
        const bool inside = point.x < 10.0 && point.y < 10.0;
        ASSERT_EQ(inside, pGrid->GetComputed()[g] != 0) << g;
        if (!inside)
        {
            // A point without a triangle carries the undefined marks, not zeros that could pass
            // for real values.
            EXPECT_EQ(KR_UNDEFINED_REAL, pGrid->GetScalars()->Get(g));
            EXPECT_TRUE(pGrid->GetVectors()->Get(g).IsUndefined());
            continue;
        }
        // The first triangle has the corners (0, 0), (10, 0) and (10, 10), so it covers the points
        // below the diagonal.
        const bool first = point.x > point.y;
        EXPECT_EQ(first ? 1.0 : 2.0, pGrid->GetScalars()->Get(g)) << g;
        EXPECT_EQ(first ? KRVector(1, 0, 0) : KRVector(0, 2, 0), pGrid->GetVectors()->Get(g)) << g;
    }
}

TEST(DisplayCutPlaneGrid, FirstListedTriangleDecidesASharedPoint)
{
    KRDisplayCutPlane plane;
    // The same triangle twice, then again in a second result.
    KRFeatureExtractionResult* pCut = MakeCut({{0, 0, 5}, {20, 0, 5}, {0, 20, 5}}, {0, 1, 2, 0, 1, 2});
    AttachScalars(pCut, KRFEM_RESMAPPING_ELEMENT, {3.0, 4.0});
    KRFeatureExtractionResult* pLater = MakeCut({{0, 0, 5}, {20, 0, 5}, {0, 20, 5}}, {0, 1, 2});
    AttachScalars(pLater, KRFEM_RESMAPPING_ELEMENT, {5.0});
    // The order of these two calls matters: the result added first has precedence.
    plane.AddFeatureExtractionResults(pCut);
    plane.AddFeatureExtractionResults(pLater);
    ASSERT_TRUE(plane.ComputeGrid(Params({5, 5, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 10, 10)));
    const KRCutPlaneGrid* pGrid = plane.GetGrid();
    int computed = 0;
    for (int g = 0; g < 100; ++g)
    {
        if (!pGrid->GetComputed()[g]) continue;
        ++computed;
        // The value 4 would mean that a later triangle of the same result had won, and 5 that the
        // later result had.
        EXPECT_EQ(3.0, pGrid->GetScalars()->Get(g));
    }
    // Guards against a loop that checked nothing. The triangle reaches up to x + y = 20, which
    // takes in 97 of the 100 points clearly.
    EXPECT_GT(computed, 50);
}

TEST(DisplayCutPlaneGrid, InterpolatesNodeAndCornerValuesByInverseSquaredDistance)
{
    const KRVector corners[3] = {{1, 1, 5}, {9, 2, 5}, {3, 9, 5}};
    // The attached values and the expected corner values are kept apart because the mapping
    // decides which value belongs to which corner. With a single triangle over vertices 0, 1, 2
    // both mappings lead to the same order.
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        double cornerValues[3];
    };
    const Case cases[] = {
        {"Nodes", KRFEM_RESMAPPING_NODES, {10.0, 20.0, 40.0}, {10.0, 20.0, 40.0}},
        {"ElementNodes", KRFEM_RESMAPPING_ELEMENT_NODES, {7.0, -3.0, 1.0}, {7.0, -3.0, 1.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRDisplayCutPlane plane;
        KRFeatureExtractionResult* pCut = MakeCut({{1, 1, 5}, {9, 2, 5}, {3, 9, 5}}, {0, 1, 2});
        AttachScalars(pCut, c.mapping, c.values);
        plane.AddFeatureExtractionResults(pCut);
        ASSERT_TRUE(plane.ComputeGrid(Params({5, 5, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 10, 10)));
        const KRCutPlaneGrid* pGrid = plane.GetGrid();
        // Only scalars were attached, so the grid must not have a vector array.
        EXPECT_EQ(nullptr, pGrid->GetVectors());
        int checked = 0;
        for (int g = 0; g < 100; ++g)
        {
            const KRVector& q = pGrid->GetNodes()[g];
            const int side = SideOfXYTriangle(corners, q, 1e-6);
            // Skipping undecided points also keeps the reference clear of the corners, where it
            // would divide by zero.
            if (side == 0) continue;
            ASSERT_EQ(side > 0, pGrid->GetComputed()[g] != 0) << g;
            if (side < 0) continue;
            EXPECT_NEAR(ShepardReference(corners, c.cornerValues, q), pGrid->GetScalars()->Get(g), 1e-12) << g;
            ++checked;
        }
        // Fails if the skips above left hardly anything to compare.
        EXPECT_GT(checked, 10);
    }
}

TEST(DisplayCutPlaneGrid, TransformedCutIsFoundMovedAndSampledInItsOwnCoordinates)
{
    KRDisplayCutPlane plane;
    // Own coordinates at z = 0; the transformation moves the cut by (2, 0, 5).
    KRFeatureExtractionResult* pCut = MakeCut({{0, 0, 0}, {6, 0, 0}, {0, 6, 0}}, {0, 1, 2});
    AttachScalars(pCut, KRFEM_RESMAPPING_NODES, {1.0, 2.0, 3.0});
    AttachVectors(pCut, KRFEM_RESMAPPING_NODES, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    pCut->transformationMatrix.setTranslation(zvl::Vec3d(2, 0, 5));
    plane.AddFeatureExtractionResults(pCut);
    // The plane is at z = 5 while the cut's own vertices are at z = 0, so points find the triangle
    // only if the transformation is applied.
    ASSERT_TRUE(plane.ComputeGrid(Params({5, 5, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 10, 10)));
    const KRCutPlaneGrid* pGrid = plane.GetGrid();
    // The own corners moved by the translation: (6, 0, 0) becomes (8, 0, 5). These decide which
    // points must be computed, the own ones which value they get.
    const KRVector world[3] = {{2, 0, 5}, {8, 0, 5}, {2, 6, 5}};
    const KRVector own[3] = {{0, 0, 0}, {6, 0, 0}, {0, 6, 0}};
    const double values[3] = {1.0, 2.0, 3.0};
    int checked = 0;
    for (int g = 0; g < 100; ++g)
    {
        const KRVector& point = pGrid->GetNodes()[g];
        const int side = SideOfXYTriangle(world, point, 1e-6);
        if (side == 0) continue;
        ASSERT_EQ(side > 0, pGrid->GetComputed()[g] != 0) << g;
        if (side < 0) continue;
        // Takes the translation off again, so that the distances are measured in the cut's own
        // coordinates.
        const KRVector q = point - KRVector(2, 0, 5);
        EXPECT_NEAR(ShepardReference(own, values, q), pGrid->GetScalars()->Get(g), 1e-12);
        // The x components of the three node vectors. Only the first has one, so the expected x is
        // simply the first corner's share of the weight.
        const double vx[3] = {1, 0, 0};
        EXPECT_NEAR(ShepardReference(own, vx, q), pGrid->GetVectors()->Get(g).x, 1e-12);
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

TEST(DisplayCutPlaneGrid, CutsWithoutUsableDataLeavePointsUncomputedOrUndefined)
{
    // The two flags are separate because a point can find its triangle and still get no value:
    // with two values for three nodes it is computed, but its scalar stays undefined.
    struct Case
    {
        const char* name;
        std::vector<unsigned> triangles;
        std::vector<double> scalars; // node-mapped
        bool computed;
        bool definedScalar;
    };
    const Case cases[] = {
        {"NoTriangles", {}, {1, 1, 1}, false, false},
        {"IndexBeyondVertices", {0, 1, 7}, {1, 1, 1}, false, false},
        {"TooFewNodeValues", {0, 1, 2}, {1, 1}, true, false},
        {"Usable", {0, 1, 2}, {1, 1, 1}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRDisplayCutPlane plane;
        // The triangle is far larger than the box, so point 0 at (0.56, 0.56) lies well inside it.
        // A point without a triangle is then due to the indices, not to its position.
        KRFeatureExtractionResult* pCut = MakeCut({{-10, -10, 5}, {30, -10, 5}, {-10, 30, 5}}, c.triangles);
        AttachScalars(pCut, KRFEM_RESMAPPING_NODES, c.scalars);
        plane.AddFeatureExtractionResults(pCut);
        ASSERT_TRUE(plane.ComputeGrid(Params({5, 5, 5}, {0, 0, 1}), KRBox(0, 0, 0, 10, 10, 10)));
        const KRCutPlaneGrid* pGrid = plane.GetGrid();
        EXPECT_EQ(c.computed, pGrid->GetComputed()[0] != 0);
        // The scalar array is read in each case, so the grid must have one even when no triangle
        // could be used.
        EXPECT_EQ(c.definedScalar, pGrid->GetScalars()->Get(0) != KR_UNDEFINED_REAL);
        if (c.definedScalar)
        {
            // With three equal node values the weighted mean is 1 whatever the weights are.
            EXPECT_NEAR(1.0, pGrid->GetScalars()->Get(0), 1e-12);
        }
    }
}
