#include "Algorithms/KROPartitioner.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROCoord2D.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include "../DataModel/ElementBlockTestSupport.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using krtest::ExpectAssert;
constexpr unsigned char POS = KRPartitionPlane::POSITIVE;
constexpr unsigned char ON = KRPartitionPlane::ON;
constexpr unsigned char NEG = KRPartitionPlane::NEGATIVE;

KRPartitionPlane MakePlane(const KRPlane& plane, unsigned char ubMask, bool bRequire = false, int iID = -1)
{
    KRPartitionPlane partitionPlane;
    partitionPlane.SetID(iID);
    partitionPlane.SetPlane(plane);
    partitionPlane.SetPositionMask(ubMask);
    partitionPlane.SetRequireMatch(bRequire);
    return partitionPlane;
}

KRVectorArray MakeCoords(const std::vector<KRVector>& points)
{
    KRVectorArray aCoords;
    for (const KRVector& point : points)
        aCoords.AddGrow(point);
    return aCoords;
}

// The frustum of the rectangle (-1, -1, 1, 1) between near 1 and far 10,
// looking down -z.
// With bOnCounts the planes also accept points on them, as region tests of
// polygons, elements and boxes need.
std::unique_ptr<KRPartitionerPlanes> MakeFrustum(const KRMatrix4& viewMatrix, bool bOnCounts = false)
{
    std::unique_ptr<KRPartitionerPlanes> pFrustum(new KRPartitionerPlanes);
    EXPECT_TRUE(pFrustum->SetupFromViewSpec(KRFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, viewMatrix));
    for (int i = 0; bOnCounts && i < pFrustum->GetNumPlanes(); ++i)
        pFrustum->GetPlane(i)->SetPositionMask(KRPartitionPlane::POSITIVE | KRPartitionPlane::ON);
    return pFrustum;
}

KRMatrix4 Identity()
{
    KRMatrix4 m;
    m.LoadIdentity();
    return m;
}

// ---------------------------------------------------------------------------
// One plane

TEST(KRPartitionPlane, DefaultsToTheXYPlaneWithoutMask)
{
    const KRPartitionPlane plane;
    EXPECT_EQ(-1, plane.GetID());
    EXPECT_EQ(KR_XY_PLANE, *plane.GetPlane());
    EXPECT_EQ(0, plane.GetPositionMask());
    EXPECT_FALSE(plane.GetRequireMatch());
    ExpectAssert([&] { static_cast<void>(plane.Evaluate(KRVector(0, 0, 1))); }, "m_ubPositionMask != 0");
}

TEST(KRPartitionPlane, PointClassesUseTheStoredCoefficients)
{
    // z = 1 written with a normal of length 2: the signed value is 2z - 2.
    const KRPlane plane(0, 0, 2, -2);
    struct Case
    {
        KRVector point;
        unsigned char ubClass;
    };
    const Case cases[] = {
            {KRVector(5, 5, 2), POS},  {KRVector(0, 0, 1), ON},   {KRVector(0, 0, 0), NEG},
            {KRVector(0, 0, 1 + 1e-70), ON}, {KRVector(0, 0, 1 + 1e-9), POS},
    };
    for (const Case& c : cases)
        for (unsigned char ubMask : {POS, ON, NEG, static_cast<unsigned char>(POS | ON)})
            EXPECT_EQ((c.ubClass & ubMask) != 0, MakePlane(plane, ubMask).Evaluate(c.point))
                    << c.point.z << " mask " << int(ubMask);
}

TEST(KRPartitionPlane, PointSetClasses)
{
    const KRPartitionPlane onOnly = MakePlane(KR_XY_PLANE, ON);
    const KRPartitionPlane posOnly = MakePlane(KR_XY_PLANE, POS);
    const KRPartitionPlane negOnly = MakePlane(KR_XY_PLANE, NEG);
    // Both sides, or a point on the plane: ON.
    EXPECT_TRUE(onOnly.Evaluate(MakeCoords({{0, 0, 1}, {0, 0, -1}})));
    EXPECT_TRUE(onOnly.Evaluate(MakeCoords({{0, 0, 1}, {1, 1, 0}})));
    EXPECT_FALSE(posOnly.Evaluate(MakeCoords({{0, 0, 1}, {1, 1, 0}})));
    EXPECT_TRUE(posOnly.Evaluate(MakeCoords({{0, 0, 1}, {0, 0, 2}})));
    EXPECT_TRUE(negOnly.Evaluate(MakeCoords({{0, 0, -1}, {0, 0, -2}})));
    EXPECT_FALSE(posOnly.Evaluate(MakeCoords({{0, 0, -1}, {0, 0, -2}})));

    // The indexed form reads only the listed points.
    const KRVectorArray aCoords = MakeCoords({{0, 0, 1}, {0, 0, -1}, {0, 0, 3}});
    const int aiPositive[2] = {0, 2};
    EXPECT_TRUE(posOnly.Evaluate(aCoords, aiPositive, 2));
    EXPECT_FALSE(onOnly.Evaluate(aCoords, aiPositive, 2));
    EXPECT_FALSE(posOnly.Evaluate(aCoords, aiPositive, 0));
    ExpectAssert([&] { static_cast<void>(posOnly.Evaluate(aCoords, nullptr, 2)); }, "piIndices");
    ExpectAssert([&] { static_cast<void>(posOnly.Evaluate(KRVectorArray())); }, "aCoords.GetNumItems() > 0");
    krtest::ContinueOnAssert keepGoing;
    // No point is classed NEGATIVE.
    EXPECT_TRUE(negOnly.Evaluate(KRVectorArray()));
    // An index past the points (as connectivity from a file may hold) is
    // not read: the set does not match.
    const int aiOutside[2] = {0, 3};
    EXPECT_FALSE(posOnly.Evaluate(aCoords, aiOutside, 2));
}

// ---------------------------------------------------------------------------
// Walks over the planes

TEST(KRPartitionerPlanes, MatchCountAndRequiredPlanes)
{
    // A: z > 0, not required; B: x > 0, required.
    KRPartitionerPlanes partitioner;
    EXPECT_EQ(0, partitioner.AddPlane(MakePlane(KR_XY_PLANE, POS, false, 7)));
    EXPECT_EQ(1, partitioner.AddPlane(MakePlane(KR_YZ_PLANE, POS, true, 8)));
    const KRVector onlyA(-1, 0, 1);
    const KRVector onlyB(1, 0, -1);
    const KRVector both(1, 0, 1);
    // All planes must match.
    EXPECT_FALSE(partitioner.Evaluate(onlyA));
    EXPECT_FALSE(partitioner.Evaluate(onlyB));
    EXPECT_TRUE(partitioner.Evaluate(both));
    // One match is enough, and B is not looked at once A matched.
    partitioner.SetMinNumMatches(1);
    EXPECT_TRUE(partitioner.Evaluate(onlyA));
    EXPECT_TRUE(partitioner.Evaluate(onlyB));
    EXPECT_FALSE(partitioner.Evaluate(KRVector(-1, 0, -1)));
    // No match needed: the first plane that does not reject decides.
    partitioner.SetMinNumMatches(0);
    EXPECT_TRUE(partitioner.Evaluate(KRVector(-1, 0, -1)));

    // Point sets go through the same walk.
    partitioner.SetMinNumMatches(-1);
    EXPECT_TRUE(partitioner.Evaluate(MakeCoords({both, KRVector(2, 2, 2)})));
    EXPECT_FALSE(partitioner.Evaluate(MakeCoords({both, onlyA})));
    const KRVectorArray aCoords = MakeCoords({onlyA, both});
    const int aiBoth[1] = {1};
    EXPECT_TRUE(partitioner.Evaluate(aCoords, aiBoth, 1));
}

TEST(KRPartitionerPlanes, WithoutPlanesNothingMatchesButEverySphere)
{
    const KRPartitionerPlanes empty;
    const KRVectorArray aCoords = MakeCoords({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const int aiTriangle[3] = {0, 1, 2};
    EXPECT_FALSE(empty.Evaluate(KRVector(0, 0, 0)));
    EXPECT_FALSE(empty.Evaluate(aCoords));
    EXPECT_FALSE(empty.Evaluate(aCoords, aiTriangle, 3));
    EXPECT_FALSE(empty.EvaluatePolygon(aCoords, aiTriangle, 3));
    EXPECT_FALSE(empty.EvaluateLine(KRVector(0, 0, 0), KRVector(1, 1, 1)));
    krtest::BlockRef block(krtest::MakeMixedBlock({{KRFEM_TRIANGLES, {0, 1, 2}}}));
    EXPECT_FALSE(empty.EvaluateElement(block.get(), 0, aCoords));
    EXPECT_TRUE(empty.EvaluateSphere(KRVector(0, 0, 0), 1.0f));
}

TEST(KRPartitionerPlanes, PlanesAreFoundChangedAndRemoved)
{
    KRPartitionerPlanes partitioner;
    for (int iID : {4, 5, 4, 6})
        partitioner.AddPlane(MakePlane(KRPlane(iID, 0, 0, 0), POS, false, iID));
    partitioner.SetMinNumMatches(2);
    EXPECT_EQ(4, partitioner.GetNumPlanes());
    EXPECT_EQ(0, partitioner.GetPlaneIndex(4));
    EXPECT_EQ(-1, partitioner.GetPlaneIndex(9));
    EXPECT_EQ(partitioner.GetPlane(1), partitioner.GetPlaneByID(5));
    EXPECT_EQ(nullptr, partitioner.GetPlaneByID(9));
    EXPECT_EQ(nullptr, static_cast<const KRPartitionerPlanes&>(partitioner).GetPlaneID(9));

    std::unique_ptr<KRPartitioner> pClone(partitioner.Clone());
    auto* pPlanes = dynamic_cast<KRPartitionerPlanes*>(pClone.get());
    ASSERT_NE(nullptr, pPlanes);
    pPlanes->GetPlane(0)->SetPositionMask(NEG);
    EXPECT_EQ(POS, partitioner.GetPlane(0)->GetPositionMask());
    ASSERT_EQ(4, pPlanes->GetNumPlanes());
    EXPECT_EQ(6, pPlanes->GetPlane(3)->GetID());
    // The clone keeps the minimum of 2: x > 0 matches planes 1 to 3.
    EXPECT_TRUE(pPlanes->Evaluate(KRVector(1, 0, 0)));

    EXPECT_FALSE(partitioner.DeletePlaneByID(9));
    EXPECT_EQ(4, partitioner.GetNumPlanes());
    EXPECT_TRUE(partitioner.DeletePlaneByID(4));
    EXPECT_EQ((std::vector<int>{5, 4, 6}),
              (std::vector<int>{partitioner.GetPlane(0)->GetID(), partitioner.GetPlane(1)->GetID(),
                                partitioner.GetPlane(2)->GetID()}));
    partitioner.DeletePlane(1);
    EXPECT_EQ(6, partitioner.GetPlane(1)->GetID());
    ExpectAssert([&] { partitioner.DeletePlane(2); }, "iIndex >= 0 && iIndex < GetNumPlanes()");
    partitioner.ClearPlanes();
    EXPECT_EQ(0, partitioner.GetNumPlanes());
}

// ---------------------------------------------------------------------------
// View frusta

TEST(KRPartitionerPlanes, FrustumFromTheViewRectangle)
{
    const std::unique_ptr<KRPartitionerPlanes> pFrustum = MakeFrustum(Identity());
    const KRPartitionerPlanes& frustum = *pFrustum;
    ASSERT_EQ(6, frustum.GetNumPlanes());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(-1, frustum.GetPlane(i)->GetID());
        EXPECT_EQ(POS, frustum.GetPlane(i)->GetPositionMask());
        EXPECT_TRUE(frustum.GetPlane(i)->GetRequireMatch());
    }
    EXPECT_TRUE(frustum.Evaluate(KRVector(0, 0, -5)));
    EXPECT_TRUE(frustum.Evaluate(KRVector(4.9, -4.9, -5)));
    for (const KRVector& outside : {KRVector(0, 0, -0.5), KRVector(0, 0, -11), KRVector(8, 0, -5), KRVector(0, -6, -5)})
        EXPECT_FALSE(frustum.Evaluate(outside)) << outside.x << " " << outside.y << " " << outside.z;
}

TEST(KRPartitionerPlanes, FrustumPlanesAreCarriedIntoWorldSpace)
{
    // The eye looks from z = 5 down -z: world z = 0 is eye z = -5. Planes
    // added before are carried along.
    KRMatrix4 view = Identity();
    view.Translate(0, 0, -5);
    KRPartitionerPlanes frustum;
    frustum.AddPlane(MakePlane(KRPlane(0, 0, 1, 0), POS | ON, false, 3));
    ASSERT_TRUE(frustum.SetupFromViewSpec(KRFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, view));
    EXPECT_EQ(7, frustum.GetNumPlanes());
    EXPECT_NEAR(-5.0, frustum.GetPlaneByID(3)->GetPlane()->D, 1e-12);
    EXPECT_TRUE(frustum.Evaluate(KRVector(0, 0, 0)));
    EXPECT_FALSE(frustum.Evaluate(KRVector(0, 0, 4.8)));
    EXPECT_FALSE(MakeFrustum(Identity())->Evaluate(KRVector(0, 0, 0)));
}

TEST(KRPartitionerPlanes, FrustumRefusesANearOfZero)
{
    KRPartitionerPlanes frustum;
    EXPECT_FALSE(frustum.SetupFromViewSpec(KRFloatRect(-1, -1, 1, 1), 0.0f, 10.0f, Identity()));
    EXPECT_EQ(0, frustum.GetNumPlanes());
}

// Pins a mended fault: a view matrix without inverse left nothing to
// transform the planes by; they were used untransformed.
TEST(KRPartitionerPlanes, FrustumRefusesAViewMatrixWithoutInverse)
{
    KRPartitionerPlanes frustum;
    frustum.AddPlane(MakePlane(KR_XY_PLANE, POS));
    KRMatrix4 flat = Identity();
    flat.Scale(1, 1, 0);
    EXPECT_FALSE(frustum.SetupFromViewSpec(KRFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, flat));
    ASSERT_EQ(1, frustum.GetNumPlanes());
    EXPECT_EQ(KR_XY_PLANE, *frustum.GetPlane(0)->GetPlane());
    // The minimum is still "all planes".
    EXPECT_TRUE(frustum.Evaluate(KRVector(0, 0, 1)));
}

// ---------------------------------------------------------------------------
// Segments, polygons and elements

TEST(KRPartitionerPlanes, SegmentsCrossingTheFrustum)
{
    const std::unique_ptr<KRPartitionerPlanes> pFrustum = MakeFrustum(Identity());
    const KRPartitionerPlanes& frustum = *pFrustum;
    struct Case
    {
        KRVector p0;
        KRVector p1;
        bool bAccepted;
    };
    const Case cases[] = {
            {{0, 0, -3}, {0, 0, -4}, true},       // both ends inside
            {{-20, 0, -5}, {20, 0, -5}, true},    // through the sides
            {{0, 0, 0}, {0, 0, -20}, true},       // through near and far
            {{-20, 0, -12}, {20, 0, -12}, false}, // beyond the far plane
            {{-20, 30, -5}, {20, 30, -5}, false}, // above the frustum
            {{7, 0, -5}, {20, 0, -5}, false},     // beside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bAccepted, frustum.EvaluateLine(c.p0, c.p1)) << c.p0.x << " " << c.p0.z;
}

TEST(KRPartitionerPlanes, PolygonsAndElementsAcceptedThroughAnEdge)
{
    // Corners all outside, one edge through the frustum; a second triangle
    // wholly beyond the far plane.
    const KRVectorArray aCoords = MakeCoords({{-20, 0, -5}, {20, 0, -5}, {0, 40, -5}, {0, 0, -30}, {5, 0, -30}, {0, 5, -30}});
    const int aiCrossing[3] = {0, 1, 2};
    const int aiBeyond[3] = {3, 4, 5};
    krtest::BlockRef block(krtest::MakeMixedBlock({{KRFEM_TRIANGLES, {0, 1, 2}}, {KRFEM_TRIANGLES, {3, 4, 5}}}));

    // The corner sets must match enough planes before the edges count; the
    // crossing triangle's corners straddle the side planes, which only
    // planes accepting ON take.
    const std::unique_ptr<KRPartitionerPlanes> pStrict = MakeFrustum(Identity());
    EXPECT_FALSE(pStrict->EvaluatePolygon(aCoords, aiCrossing, 3));
    EXPECT_FALSE(pStrict->EvaluateElement(block.get(), 0, aCoords));

    const std::unique_ptr<KRPartitionerPlanes> pWide = MakeFrustum(Identity(), true);
    EXPECT_TRUE(pWide->Evaluate(aCoords, aiCrossing, 3));
    // Every rotation of the corner list, so that the crossing edge is also
    // the closing edge (last corner back to the first).
    const int aiRotations[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const int* piRotation : aiRotations)
        EXPECT_TRUE(pWide->EvaluatePolygon(aCoords, piRotation, 3)) << piRotation[0];
    EXPECT_FALSE(pWide->EvaluatePolygon(aCoords, aiBeyond, 3));
    EXPECT_TRUE(pWide->EvaluateElement(block.get(), 0, aCoords));
    EXPECT_FALSE(pWide->EvaluateElement(block.get(), 1, aCoords));

    // The edges decide, not the area: a triangle around the frustum's cross
    // section has corners on both sides of every side plane, but no edge
    // passes through the frustum.
    const KRVectorArray aAround = MakeCoords({{-100, -100, -5}, {100, -100, -5}, {0, 100, -5}});
    EXPECT_TRUE(pWide->Evaluate(aAround, aiCrossing, 3));
    EXPECT_FALSE(pWide->EvaluatePolygon(aAround, aiCrossing, 3));
}

TEST(KRPartitionerPlanes, ElementTestStaysInsideItsConnectivity)
{
    const std::unique_ptr<KRPartitionerPlanes> pFrustum = MakeFrustum(Identity());
    const KRPartitionerPlanes& frustum = *pFrustum;
    const KRVectorArray aCoords = MakeCoords({{0, 0, -5}, {0.1, 0, -5}, {0, 0.1, -5}});
    // A triangle naming a node past the coordinates (as a file may give it)
    // is reported and does not match.
    krtest::BlockRef block(krtest::MakeMixedBlock({{KRFEM_TRIANGLES, {0, 1, 7}}, {KRFEM_TRIANGLES, {0, 1, 2}}}));
    ExpectAssert([&] { static_cast<void>(frustum.EvaluateElement(block.get(), 0, aCoords)); }, "piIndices[i] < aCoords.GetNumItems()");
    ExpectAssert([&] { static_cast<void>(frustum.EvaluateElement(nullptr, 0, aCoords)); }, "pElements");
    krtest::ContinueOnAssert keepGoing;
    EXPECT_FALSE(frustum.EvaluateElement(block.get(), 0, aCoords));
    EXPECT_TRUE(frustum.EvaluateElement(block.get(), 1, aCoords));
    EXPECT_FALSE(frustum.EvaluateElement(block.get(), 2, aCoords));
}

// ---------------------------------------------------------------------------
// Boxes and spheres

TEST(KRPartitionerPlanes, BoxesAroundAndBesideTheFrustum)
{
    const std::unique_ptr<KRPartitionerPlanes> pFrustum = MakeFrustum(Identity(), true);
    // Enclosing: the corners straddle every plane.
    EXPECT_TRUE(pFrustum->EvaluateIntersectWith(KRBox(KRVector(-50, -50, -50), KRVector(50, 50, 50))));
    // Inside, and a slab through the frustum with every corner outside.
    EXPECT_TRUE(pFrustum->EvaluateIntersectWith(KRBox(KRVector(-0.5, -0.5, -3), KRVector(0.5, 0.5, -2))));
    EXPECT_TRUE(pFrustum->EvaluateIntersectWith(KRBox(KRVector(-50, -0.1, -5), KRVector(50, 0.1, -4))));
    // Wholly beyond the far plane, or beside the frustum.
    EXPECT_FALSE(pFrustum->EvaluateIntersectWith(KRBox(KRVector(-50, -50, -40), KRVector(50, 50, -20))));
    EXPECT_FALSE(pFrustum->EvaluateIntersectWith(KRBox(KRVector(30, -1, -6), KRVector(40, 1, -4))));
    // Every plane must accept ON.
    const std::unique_ptr<KRPartitionerPlanes> pStrict = MakeFrustum(Identity());
    ExpectAssert([&] { static_cast<void>(pStrict->EvaluateIntersectWith(KRBox(KRVector(-1, -1, -1), KRVector(1, 1, 1)))); },
                 "GetPlane(i)->GetPositionMask() & KRPartitionPlane::ON");
}

TEST(KRPartitionerPlanes, SphereRejectedOnlyWhollyBehindAPlane)
{
    KRPartitionerPlanes partitioner;
    // z > 0 with a normal of length 2; masks and minimum play no part.
    partitioner.AddPlane(MakePlane(KRPlane(0, 0, 2, 0), NEG, true));
    partitioner.SetMinNumMatches(5);
    const KRVector centre(3, 3, -2);
    EXPECT_FALSE(partitioner.EvaluateSphere(centre, 1.5f));
    EXPECT_TRUE(partitioner.EvaluateSphere(centre, 2.5f));
    EXPECT_TRUE(partitioner.EvaluateSphere(KRVector(0, 0, 7), 0.0f));
}

TEST(KRPartitionerPlanes, ExpandGrowsTheRegionOnEverySide)
{
    // The unit cube with inward normals, some not of unit length.
    KRPartitionerPlanes cube;
    const KRPlane planes[6] = {KRPlane(2, 0, 0, 0),  KRPlane(-1, 0, 0, 1), KRPlane(0, 3, 0, 0),
                               KRPlane(0, -1, 0, 1), KRPlane(0, 0, 1, 0),  KRPlane(0, 0, -0.5, 0.5)};
    for (const KRPlane& plane : planes)
        cube.AddPlane(MakePlane(plane, POS));
    EXPECT_FALSE(cube.Evaluate(KRVector(-0.5, 0.5, 0.5)));
    cube.Expand(1.0f);
    for (const KRVector& near : {KRVector(-0.5, 0.5, 0.5), KRVector(0.5, 1.5, 0.5), KRVector(0.5, 0.5, -0.9)})
        EXPECT_TRUE(cube.Evaluate(near)) << near.x << " " << near.y << " " << near.z;
    for (const KRVector& far : {KRVector(-1.5, 0.5, 0.5), KRVector(0.5, 2.5, 0.5), KRVector(0.5, 0.5, 2.1)})
        EXPECT_FALSE(cube.Evaluate(far)) << far.x << " " << far.y << " " << far.z;
    // The coefficients come out normalised.
    EXPECT_NEAR(1.0, cube.GetPlane(0)->GetPlane()->A, 1e-12);
    EXPECT_NEAR(1.0, cube.GetPlane(0)->GetPlane()->D, 1e-12);
}

} // namespace
