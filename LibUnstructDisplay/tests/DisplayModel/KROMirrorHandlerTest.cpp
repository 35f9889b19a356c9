/*
 * Checks the geometry and the settings of KRMirrorHandler, which turns two planes into a series of
 * passes, each with its own transformation matrix. With reflection on, passes come in pairs of
 * reflections and rotations; with it off, they are rotations only. A separate master plane gives
 * one more reflection outside that series. The tests move sample points by the matrices and
 * compare coordinates, so they do not depend on how a matrix is stored.
 */
#include "AssertTestSupport.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"

#include <gtest/gtest.h>

namespace {

// A missing matrix is recorded as a failure but does not stop the test. The point is copied first
// because TransformPoint changes it in place.
KRVector Moved(const KRMirrorHandler& mirror, int iPass, const KRVector& p)
{
    KRMatrix4 m;
    EXPECT_TRUE(mirror.GetTransformationMatrix(iPass, &m)) << "pass " << iPass;
    KRVector q = p;
    q.TransformPoint(m);
    return q;
}

void ExpectNear(const KRVector& expected, const KRVector& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-6) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-6) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-6) << what;
}

} // namespace

TEST(MirrorHandler, ResetGivesTwoPerpendicularPlanesAndNoCopies)
{
    KRMirrorHandler mirror;
    EXPECT_EQ(KR_YZ_PLANE, mirror.GetPlane(1));
    EXPECT_EQ(KR_XY_PLANE, mirror.GetPlane(2));
    EXPECT_TRUE(mirror.IsReflect());
    EXPECT_FALSE(mirror.IsEnabled());
    EXPECT_EQ(0, mirror.GetNumPasses());
    EXPECT_EQ(3, mirror.GetMaxNumRepeatsFromPlanes());
    KRMatrix4 m;
    EXPECT_FALSE(mirror.GetMasterPlaneMatrix(&m));
    // When there is no master plane, the caller still ends up with an identity matrix.
    EXPECT_TRUE(m.IsIdentity());
}

TEST(MirrorHandler, PassesAlternateReflectionsAndRotations)
{
    struct Case
    {
        const char* name;
        KRPlane plane1, plane2;
        bool bReflect;
        int iPass;
        KRVector from, to;
    };
    // Theta is the angle between the planes, 90 degrees except in the parallel case. With
    // reflection on, rotations go by 2 theta, so passes 2 and 3 both turn by 180 degrees and give
    // the same point. Without reflection, pass n turns by (n + 1) * theta: 90 degrees takes (1, 2)
    // to (-2, 1). The fourth plane value is D in Ax + By + Cz + D = 0, so x = 1 has D = -1 and x =
    // 3 mirrors to 2 * 1 - 3 = -1.
    const Case cases[] = {
        {"reflect across x = 0", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), true, 0, {1, 2, 3}, {-1, 2, 3}},
        {"reflect across y = 0", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), true, 1, {1, 2, 3}, {1, -2, 3}},
        {"rotate by -2 theta", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), true, 2, {1, 2, 3}, {-1, -2, 3}},
        {"rotate by +2 theta", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), true, 3, {1, 2, 3}, {-1, -2, 3}},
        {"rotation only, pass 0", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), false, 0, {1, 2, 3}, {-2, 1, 3}},
        {"rotation only, pass 1", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), false, 1, {1, 2, 3}, {-1, -2, 3}},
        {"rotation only, pass 2", KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), false, 2, {1, 2, 3}, {2, -1, 3}},
        {"off-origin x = 1", KRPlane(1, 0, 0, -1), KRPlane(0, 1, 0, -2), true, 0, {3, 5, 7}, {-1, 5, 7}},
        {"off-origin y = 2", KRPlane(1, 0, 0, -1), KRPlane(0, 1, 0, -2), true, 1, {3, 5, 7}, {3, -1, 7}},
        {"off-origin rotation", KRPlane(1, 0, 0, -1), KRPlane(0, 1, 0, -2), true, 2, {3, 5, 7}, {-1, -1, 7}},
        {"parallel planes, pass 0", KRPlane(1, 0, 0, -1), KRPlane(1, 0, 0, -3), true, 0, {0, 2, 3}, {2, 2, 3}},
    };
    for (const Case& c : cases)
    {
        KRMirrorHandler mirror;
        mirror.SetPlane(1, c.plane1);
        mirror.SetPlane(2, c.plane2);
        mirror.SetReflect(c.bReflect);
        ExpectNear(c.to, Moved(mirror, c.iPass, c.from), c.name);
    }
    KRMirrorHandler mirror;
    // Passes repeat in groups of four, two reflected and then two rotated. Rotated passes keep the
    // handedness of the model, reflected ones flip it.
    for (int iPass = 0; iPass < 6; ++iPass)
        EXPECT_EQ(iPass == 0 || iPass == 1 || iPass == 4 || iPass == 5, mirror.IsPassReflected(iPass)) << iPass;
}

TEST(MirrorHandler, ParallelPlanesGiveOnlyTheFirstReflection)
{
    KRMirrorHandler mirror;
    mirror.SetPlane(1, KRPlane(1, 0, 0, -1));
    mirror.SetPlane(2, KRPlane(1, 0, 0, -3));
    KRMatrix4 m;
    // Parallel planes share no line to rotate about, so just the reflection in plane 1 exists.
    // With reflection off, pass 0 is itself a rotation and fails as well.
    EXPECT_FALSE(mirror.GetTransformationMatrix(1, &m));
    EXPECT_TRUE(m.IsIdentity());
    mirror.SetReflect(false);
    EXPECT_FALSE(mirror.GetTransformationMatrix(0, &m));
    EXPECT_FALSE(mirror.GetTransformationMatrix(0, nullptr));
}

TEST(MirrorHandler, MasterPlaneReflectsEverything)
{
    KRMirrorHandler mirror;
    mirror.SetMasterPlane(KRPlane(0, 1, 0, -2));
    KRMatrix4 m;
    ASSERT_TRUE(mirror.GetMasterPlaneMatrix(&m));
    // The plane is y = 2, so y = 5 goes to 2 * 2 - 5 = -1 while x and z stay.
    KRVector p(1, 5, 3);
    p.TransformPoint(m);
    ExpectNear(KRVector(1, -1, 3), p, "master");
    mirror.RemoveMasterPlane();
    EXPECT_FALSE(mirror.GetMasterPlaneMatrix(&m));
    asserttest::expectAssertRefused([&] { mirror.GetMasterPlaneMatrix(nullptr); }, "pMatrix", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(MirrorHandler, RepeatsFromPlaneAngles)
{
    struct Case
    {
        KRPlane plane1, plane2;
        int iRepeats;
    };
    // The count is 360 / angle - 1, the original taking one place: 90 degrees gives 3. The second
    // pair has normals 120 degrees apart, but the acute angle of 60 counts, giving 5. A plane of
    // zeros is no plane, so one valid plane leaves a single reflection and none leaves 0.
    const Case cases[] = {
        {KRPlane(1, 0, 0, 0), KRPlane(0, 1, 0, 0), 3},
        {KRPlane(1, 0, 0, 0), KRPlane(-0.5, 0.8660254037844386, 0, 0), 5},
        {KRPlane(1, 0, 0, 0), KRPlane(0, 0, 0, 0), 1},
        {KRPlane(0, 0, 0, 0), KRPlane(0, 0, 0, 0), 0},
    };
    for (const Case& c : cases)
    {
        KRMirrorHandler mirror;
        mirror.SetPlane(1, c.plane1);
        mirror.SetPlane(2, c.plane2);
        EXPECT_EQ(c.iRepeats, mirror.GetMaxNumRepeatsFromPlanes());
        mirror.SetRepeatsFromPlanes();
        EXPECT_EQ(c.iRepeats, mirror.GetNumPasses());
    }
}

TEST(MirrorHandler, PlaneSettersAndHelpers)
{
    KRMirrorHandler mirror;
    // Planes are numbered 1 and 2; a number outside that range changes nothing, while 0 addresses
    // both.
    mirror.SetShowPlane(3, true);
    EXPECT_FALSE(mirror.GetShowPlane(1) || mirror.GetShowPlane(2));
    mirror.SetShowPlane(0, true);
    EXPECT_TRUE(mirror.GetShowPlane(1) && mirror.GetShowPlane(2));
    mirror.SetSinglePlaneMirror(KRPlane(0, 1, 0, 0), 2.0f);
    // The offset ends up in D, so the plane y = 0 becomes y + 2 = 0. The call also enables
    // mirroring and sets one pass.
    EXPECT_EQ(KRPlane(0, 1, 0, 2), mirror.GetPlane(1));
    EXPECT_TRUE(mirror.IsEnabled());
    EXPECT_EQ(1, mirror.GetNumPasses());
    KRMirrorHandler rotated;
    EXPECT_TRUE(rotated.SetRotationAngle(90.0f, KR_ZAXIS_VEC, KRVector(0, 0, 0)));
    // A turn of 90 degrees about z takes the plane x = 0 to y = 0.
    const KRPlane& plane2 = rotated.GetPlane(2);
    EXPECT_NEAR(0.0, plane2.A, 1e-6);
    EXPECT_NEAR(1.0, plane2.B, 1e-6);
    EXPECT_NEAR(0.0, plane2.C, 1e-6);
    EXPECT_NEAR(0.0, plane2.D, 1e-6);
    const KRString info = KRMirrorHandler().GetInfo();
    // The text is compared whole, so changing a default, a label or the number format breaks this
    // check.
    EXPECT_EQ(KRString("Mirror settings:\n - Mirror drawing: OFF\n - Reflection symmetry: ON\n"
                       " - Plane 1 : 1x + 0y + 0z + 0 = 0\n - Plane 1 preview: OFF\n"
                       " - Plane 1 orientation: <0 1 0>\n"
                       " - Plane 2 : 0x + 0y + 1z + 0 = 0\n - Plane 2 preview: OFF\n"
                       " - Plane 2 orientation: <1 0 0>\n"),
              info);
}
