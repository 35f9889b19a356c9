/*
 * Checks KRGetCoordSystemTransformation, which builds the matrix that carries one frame into
 * another. A frame is two axes and an optional origin; the third axis follows as their cross
 * product. Known bases are compared with written-out axis images, random frames by mapping there
 * and back, and the remaining tests cover absent origins and missing arguments. Tolerances are
 * loose where a rotation angle enters and tight where only origins are mapped.
 */
#include "Foundation/KROCoordSystem.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include "EngineTestRandom.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// v is a copy, so transforming it in place leaves the caller's vector alone. With bPoint set the
// translation applies too; otherwise v is a direction and is only rotated.
KRVector transformed(KRMatrix4 const& m, KRVector v, bool bPoint)
{
    if (bPoint)
        v.TransformPoint(m);
    else
        v.TransformVector(m);
    return v;
}

void expectVectorNear(KRVector const& a, KRVector const& b, double fTol)
{
    EXPECT_NEAR(a.x, b.x, fTol);
    EXPECT_NEAR(a.y, b.y, fTol);
    EXPECT_NEAR(a.z, b.z, fTol);
}

// Elements 12 to 14 hold the translation. The comparison is exact because without both origins
// nothing may be added there, not even rounding noise.
void expectNoTranslation(KRMatrix4 const& m)
{
    EXPECT_EQ(m.v[12], 0.0);
    EXPECT_EQ(m.v[13], 0.0);
    EXPECT_EQ(m.v[14], 0.0);
    EXPECT_EQ(m.v[15], 1.0);
}

} // namespace

TEST(KRCoordSystem, MapsAxesOfKnownBases)
{
    // Where the old x, y and z axes go.
    struct Case { const char* name; KRVector newB[2]; KRVector x, y, z; };
    // The third image follows from the first two: for the quarter turn y cross -x is z, so z
    // stays, and for the cyclic row y cross z is x. In the half turns an axis meets its own
    // opposite; their cross product is zero and gives no rotation axis, so these rows need another
    // way to find one.
    const Case cases[] = {
        {"quarter turn about z", {KR_YAXIS_VEC, KR_NEG_XAXIS_VEC}, KR_YAXIS_VEC, KR_NEG_XAXIS_VEC, KR_ZAXIS_VEC},
        {"half turn about y", {KR_NEG_XAXIS_VEC, KR_YAXIS_VEC}, KR_NEG_XAXIS_VEC, KR_YAXIS_VEC, KR_NEG_ZAXIS_VEC},
        {"half turn about z", {KR_NEG_XAXIS_VEC, KR_NEG_YAXIS_VEC}, KR_NEG_XAXIS_VEC, KR_NEG_YAXIS_VEC, KR_ZAXIS_VEC},
        {"half turn about x", {KR_XAXIS_VEC, KR_NEG_YAXIS_VEC}, KR_XAXIS_VEC, KR_NEG_YAXIS_VEC, KR_NEG_ZAXIS_VEC},
        {"cyclic", {KR_YAXIS_VEC, KR_ZAXIS_VEC}, KR_YAXIS_VEC, KR_ZAXIS_VEC, KR_XAXIS_VEC},
        {"same basis", {KR_XAXIS_VEC, KR_YAXIS_VEC}, KR_XAXIS_VEC, KR_YAXIS_VEC, KR_ZAXIS_VEC},
    };
    const KRVector orgB[2] = {KR_XAXIS_VEC, KR_YAXIS_VEC};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRMatrix4 m;
        ASSERT_TRUE(KRGetCoordSystemTransformation(orgB, c.newB, nullptr, nullptr, &m));
        // A half turn is the angle function's single-precision π: off by 1e-7.
        expectVectorNear(transformed(m, KR_XAXIS_VEC, true), c.x, 1e-6);
        expectVectorNear(transformed(m, KR_YAXIS_VEC, true), c.y, 1e-6);
        expectVectorNear(transformed(m, KR_ZAXIS_VEC, true), c.z, 1e-6);
        expectNoTranslation(m);
    }
}

TEST(KRCoordSystem, NearlyAlignedAxesGiveNoRotation)
{
    // The angle of these vectors is below what the angle function resolves.
    const KRVector orgB[2] = {KR_XAXIS_VEC, KR_YAXIS_VEC};
    // Both axes turn by about 1e-4 radian. The cosine is about 1 - 5e-9, which rounds to 1 in
    // single precision.
    const KRVector newB[2] = {KRVector(1.0, 1e-4, 0.0), KRVector(-1e-4, 1.0, 0.0)};
    KRMatrix4 m;
    ASSERT_TRUE(KRGetCoordSystemTransformation(orgB, newB, nullptr, nullptr, &m));
    EXPECT_TRUE(m.IsIdentity());
}

TEST(KRCoordSystem, RoundTripBetweenRandomFrames)
{
    // The fixed seed gives the same frames on each run, so the traced index i is enough to find a
    // failing pair again. An extra draw inside the loop shifts the frames after it.
    krtest::Lcg rng(0x9E3779B97F4A7C15ull);
    for (int i = 0; i < 100; ++i)
    {
        SCOPED_TRACE(i);
        KRVector a[2], b[2];
        krtest::RandomOrthonormalPair(&rng, a);
        krtest::RandomOrthonormalPair(&rng, b);
        const KRVector oa = rng.NextVector() * 50.0;
        const KRVector ob = rng.NextVector() * 50.0;

        KRMatrix4 ab, ba;
        ASSERT_TRUE(KRGetCoordSystemTransformation(a, b, &oa, &ob, &ab));
        // Swapping both the bases and the origins asks for the inverse transformation.
        ASSERT_TRUE(KRGetCoordSystemTransformation(b, a, &ob, &oa, &ba));

        // Rigid and proper: origins, axes and the third axis follow.
        expectVectorNear(transformed(ab, oa, true), ob, 1e-9);
        expectVectorNear(transformed(ab, a[0], false), b[0], 1e-6);
        expectVectorNear(transformed(ab, a[1], false), b[1], 1e-6);
        // A mirrored result could still map the first two axes correctly; the third would then
        // point the opposite way and fail here.
        expectVectorNear(transformed(ab, a[0] ^ a[1], false), b[0] ^ b[1], 1e-6);
        expectVectorNear(transformed(ab, oa + 3.0 * a[1], true), ob + 3.0 * b[1], 1e-5);

        // There and back again is the identity.
        const KRMatrix4 both = ba * ab;
        // In a 4x4 matrix the diagonal sits at 0, 5, 10 and 15, hence e % 5. Elements 12 to 14
        // near zero show that the two translations cancel as well.
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(both.v[e], (e % 5 == 0) ? 1.0 : 0.0, 1e-6) << "element " << e;
        const KRVector p = rng.NextVector() * 10.0;
        expectVectorNear(transformed(ba, transformed(ab, p, true), true), p, 1e-5);
    }
}

TEST(KRCoordSystem, TranslatesOnlyWithBothOrigins)
{
    const KRVector orgB[2] = {KR_XAXIS_VEC, KR_YAXIS_VEC};
    const KRVector newB[2] = {KR_YAXIS_VEC, KR_NEG_XAXIS_VEC};
    const KRVector oldOrigin(1.0, 2.0, 3.0);
    const KRVector newOrigin(-4.0, 5.0, 0.5);
    KRMatrix4 m;
    // A lone origin gives no distance to move by. It is ignored, not paired with zero, and the
    // call still succeeds.
    ASSERT_TRUE(KRGetCoordSystemTransformation(orgB, newB, &oldOrigin, nullptr, &m));
    expectNoTranslation(m);
    ASSERT_TRUE(KRGetCoordSystemTransformation(orgB, newB, nullptr, &newOrigin, &m));
    expectNoTranslation(m);

    // The shift is the new origin minus the rotated old one, not the plain difference. Here (1, 2,
    // 3) rotates to (-2, 1, 3), so the translation is (-2, 4, -2.5).
    ASSERT_TRUE(KRGetCoordSystemTransformation(orgB, newB, &oldOrigin, &newOrigin, &m));
    expectVectorNear(transformed(m, oldOrigin, true), newOrigin, 1e-12);
    // A point one unit along the old x axis lands one unit along the new one.
    expectVectorNear(transformed(m, oldOrigin + KR_XAXIS_VEC, true), newOrigin + KR_YAXIS_VEC, 1e-12);
}

TEST(KRCoordSystem, MissingArgumentsAreAsserted)
{
    const KRVector basis[2] = {KR_XAXIS_VEC, KR_YAXIS_VEC};
    KRMatrix4 m;
    // Both bases and the result matrix are required; the origins may be null, as the calls above
    // show.
    EXPECT_THROW(KRGetCoordSystemTransformation(nullptr, basis, nullptr, nullptr, &m), std::logic_error);
    EXPECT_THROW(KRGetCoordSystemTransformation(basis, nullptr, nullptr, nullptr, &m), std::logic_error);
    EXPECT_THROW(KRGetCoordSystemTransformation(basis, basis, nullptr, nullptr, nullptr), std::logic_error);
    krtest::ContinueOnAssert cont;
    // With the throw turned off the call must return false instead of writing through the null
    // result.
    EXPECT_FALSE(KRGetCoordSystemTransformation(basis, basis, nullptr, nullptr, nullptr));
}
