#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "Features/KROCutPlaneManager.h"
#include "Foundation/KROMatrix4.h"
#include "zvlRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using krtest::ExpectAssert;

namespace {

// Adds a plane through the point with the normal; clipping as given.
int AddClipPlane(KRCutPlaneManager* m, const KRVector& pos, const KRVector& normal, bool bClip)
{
    const int i = m->Add(-1, false);
    m->SetPos(i, pos);
    m->SetNormal(i, normal);
    m->GetAttributes(i)->SetUseClipping(bClip);
    return i;
}

} // namespace

TEST(CutPlaneClipping, PointIsClippedStrictlyBehindAnyClippingPlane)
{
    KRCutPlaneManager m;
    EXPECT_FALSE(m.IsClippingEnabled());
    AddClipPlane(&m, KRVector(0, 0, 0), KRVector(0, 0, 2), true);    // id 0: z >= 0 visible
    AddClipPlane(&m, KRVector(1, 0, 0), KRVector(-1, 0, 0), true);   // id 1: x <= 1 visible
    AddClipPlane(&m, KRVector(0, 5, 0), KRVector(0, 1, 0), false);   // id 2: no clipping
    AddClipPlane(&m, KRVector(0, 9, 0), KRVector(0, 0, 0), true);    // id 3: no normal, clips nothing
    EXPECT_TRUE(m.IsClippingEnabled());
    struct Case
    {
        KRVector point;
        int skip;
        bool clipped;
    };
    const Case cases[] = {
        {KRVector(0.5, 0, 0), -1, false},     // exactly on plane 0
        {KRVector(1, 0, 1), -1, false},       // exactly on plane 1
        {KRVector(0.5, 0, -1), -1, true},     // behind plane 0 only
        {KRVector(2, 0, 1), -1, true},        // behind plane 1 only
        {KRVector(0.5, 0, -1), 0, false},     // plane 0 skipped
        {KRVector(2, 0, -1), 0, true},        // plane 1 still clips
        {KRVector(0.5, 0, 1), -1, false},     // behind plane 2, which does not clip
        {KRVector(0.5, -9, 1), -1, false},
    };
    for (bool bAll : {false, true})
    {
        m.SetMustBeBehindAllCuttingPlanesToClip(bAll);
        for (const Case& c : cases)
            EXPECT_EQ(c.clipped, m.IsPointClipped(0, c.point, c.skip)) << c.point.x << " " << c.point.z;
    }
}

TEST(CutPlaneClipping, PerFrameMatrixMovesThePlaneOfItsFrameOnly)
{
    KRCutPlaneManager m;
    AddClipPlane(&m, KRVector(0, 0, 0), KRVector(0, 0, 1), true);
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(0, 0, 2);
    KRMatrix4Array matrices;
    matrices.AddGrow(shift);
    m.GetParameters(0)->SetPerFrameTransformationMatrices(matrices);
    const KRVector p(0, 0, 1);
    EXPECT_TRUE(m.IsPointClipped(0, p, -1));
    // No matrix for frame 1: the untransformed plane.
    EXPECT_FALSE(m.IsPointClipped(1, p, -1));
}

TEST(CutPlaneClipping, RayFiltersLeaveTheRayAloneWithoutOtherClippingPlanes)
{
    KRCutPlaneManager m;
    zvl::Ray ray(zvl::Vec3d(0, 0, 5), zvl::Vec3d(0, 0, -1));
    m.UpdateRayDistanceFilterForGeneralPicking(0, &ray);
    EXPECT_EQ(nullptr, ray.distanceFilter());
    AddClipPlane(&m, KRVector(0, 0, 0), KRVector(0, 0, 1), true);
    AddClipPlane(&m, KRVector(0, 0, 0), KRVector(1, 0, 0), false);
    m.UpdateRayDistanceFilterForCuttingPlanePicking(0, 0, &ray);
    EXPECT_EQ(nullptr, ray.distanceFilter());
    ExpectAssert([&] { m.UpdateRayDistanceFilterForCuttingPlanePicking(0, -1, &ray); }, "iPickedPlaneID >= 0");
}

TEST(CutPlaneClipping, RayFilterIntersectsAFilterTheRayCarries)
{
    KRCutPlaneManager m;
    AddClipPlane(&m, KRVector(0, 0, 0), KRVector(0, 0, 1), true);   // z >= 0 visible
    zvl::Ray ray(zvl::Vec3d(0, 0, 5), zvl::Vec3d(0, 0, -1));
    zvl::ref<zvl::RayDistanceFilter> existing = new zvl::RayDistanceFilter;
    existing->setLegalSquaredDistanceRanges({{4.0, 49.0}});
    ray.setDistanceFilter(existing.get());
    m.UpdateRayDistanceFilterForGeneralPicking(0, &ray);
    ASSERT_NE(nullptr, ray.distanceFilter());
    // Visible up to distance 5 (squared 25), intersected with 4..49.
    const zvl::RayDistanceRanges& r = ray.distanceFilter()->legalSquaredDistanceRanges();
    ASSERT_EQ(1u, r.size());
    EXPECT_DOUBLE_EQ(4.0, r[0].minSquaredDistance);
    EXPECT_DOUBLE_EQ(25.0, r[0].maxSquaredDistance);
    // The ray's own filter is not changed.
    EXPECT_DOUBLE_EQ(49.0, existing->legalSquaredDistanceRanges()[0].maxSquaredDistance);
    // A triangle at z = -1 lies in the clipped part and is not hit.
    double t = 0;
    EXPECT_FALSE(ray.triangleIntersect(zvl::Vec3d(-1, -1, -1), zvl::Vec3d(1, -1, -1), zvl::Vec3d(0, 1, -1), &t));
    EXPECT_TRUE(ray.triangleIntersect(zvl::Vec3d(-1, -1, 1), zvl::Vec3d(1, -1, 1), zvl::Vec3d(0, 1, 1), &t));
}

// The filters against a direct test of the points along random rays, in
// both flag settings: a point passes the general filter when the clipping
// planes leave it visible (behind none, or with the flag not behind all),
// and the cutting-plane filter of plane k when it lies in front of every
// other clipping plane (flag clear) or behind every other one (flag set).
TEST(CutPlaneClipping, RayFiltersAgreeWithDirectPointTestsAlongRandomRays)
{
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto randomVector = [&] { return KRVector(u(rng), u(rng), u(rng)); };
    int nCompared = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        KRCutPlaneManager m;
        const int nPlanes = 1 + trial % 4;
        for (int k = 0; k < nPlanes; ++k)
            AddClipPlane(&m, randomVector(), randomVector(), k != 2);
        // Frame 1 moves plane 0.
        KRMatrix4 shift;
        shift.LoadIdentity();
        shift.Translate(0.3, -0.2, 0.1);
        KRMatrix4Array matrices;
        matrices.AddGrow(shift);
        matrices.AddGrow(shift);
        m.GetParameters(0)->SetPerFrameTransformationMatrices(matrices);
        const int iFrame = trial % 2;

        const zvl::Vec3d origin(3 * u(rng), 3 * u(rng), 3 * u(rng));
        const zvl::Vec3d direction(u(rng), u(rng), u(rng));
        for (bool bAll : {false, true})
        {
            m.SetMustBeBehindAllCuttingPlanesToClip(bAll);
            const int iPicked = trial % nPlanes;
            zvl::Ray general(origin, direction);
            zvl::Ray picking(origin, direction);
            m.UpdateRayDistanceFilterForGeneralPicking(iFrame, &general);
            m.UpdateRayDistanceFilterForCuttingPlanePicking(iFrame, m.GetID(iPicked), &picking);
            for (int s = 0; s < 200; ++s)
            {
                const double t = 6.0 * s / 199.0;
                const KRVector p(origin.x() + t * direction.x(), origin.y() + t * direction.y(),
                                 origin.z() + t * direction.z());
                // Side of every clipping plane; points too near a plane are
                // left out (rounding decides there).
                bool bNear = false;
                int nBehind = 0;
                int nClipping = 0;
                int nBehindOthers = 0;
                int nOthers = 0;
                for (int k = 0; k < nPlanes; ++k)
                {
                    if (!m.GetAttributes(k)->GetUseClipping())
                        continue;
                    KRVector pos = m.GetPos(k);
                    KRVector normal = m.GetNormal(k);
                    if (k == 0)
                    {
                        pos.TransformPoint(matrices.Get(iFrame));
                        normal.TransformVector(matrices.Get(iFrame));
                    }
                    normal.Normalize();
                    const double f = normal * (p - pos);
                    if (std::fabs(f) < 1e-9)
                        bNear = true;
                    ++nClipping;
                    nBehind += f < 0 ? 1 : 0;
                    if (k != iPicked)
                    {
                        ++nOthers;
                        nBehindOthers += f < 0 ? 1 : 0;
                    }
                }
                if (bNear)
                    continue;
                const bool bVisible = bAll ? (nClipping == 0 || nBehind < nClipping) : nBehind == 0;
                const double d2 = t * t * direction.dot(direction);
                const bool bGeneralPasses = !general.distanceFilter() || general.distanceFilter()->isSquaredDistanceLegal(d2);
                EXPECT_EQ(bVisible, bGeneralPasses) << trial << " " << bAll << " " << t;
                if (!bAll)
                {
                    EXPECT_EQ(!m.IsPointClipped(iFrame, p, -1), bGeneralPasses) << trial << " " << t;
                }
                const bool bPickVisible = bAll ? nBehindOthers == nOthers : nBehindOthers == 0;
                const bool bPickPasses = !picking.distanceFilter() || picking.distanceFilter()->isSquaredDistanceLegal(d2);
                EXPECT_EQ(bPickVisible, bPickPasses) << trial << " " << bAll << " " << t;
                ++nCompared;
            }
        }
    }
    EXPECT_GT(nCompared, 10000);
}
