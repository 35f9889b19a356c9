/*
 * Moves single particles through grids of unit cubes in a constant velocity field and checks
 * position, time, element, face and status after each ComputePoint call. In the first test each
 * result is the input of the next call, so the element and face it carries decide where the next
 * step starts.
 */
#include "Algorithms/KROElementStepParticle.h"

#include "ParticleFieldTestSupport.h"

#include <gtest/gtest.h>

namespace {

using krtest::HexGrid;
using krtest::ParticleField;

} // namespace

// Twenty steps per unit cube: 0.05 per call inside the element, then the
// exit face where the particle is handed on, and on in the next cube.
TEST(KRElementStepParticle, StepsAFractionOfTheElementThenToTheExitFace)
{
    ParticleField field(HexGrid{2, 1, 1}, [](const KRVector&) { return KRVector(1, 0, 0); });
    KRElementStepParticle method;
    KRParticleComputeStatus status = ParticleField::At(KRVector(0.12, 0.5, 0.5), 0);
    // 17 steps end at 0.12 + 0.85 = 0.97. An 18th full step would reach 1.02, beyond the face at x
    // = 1, so the next call is cut short there.
    for (int k = 1; k <= 17; ++k)
    {
        KRParticleComputeStatus next;
        ASSERT_TRUE(method.ComputePoint(field.params, false, status, &next, nullptr));
        EXPECT_NEAR(0.12 + 0.05 * k, next.m_position.x, 1e-12) << k;
        EXPECT_EQ(0, next.m_iElementIndex);
        EXPECT_EQ(-1, next.m_iSurfaceIndex);
        EXPECT_EQ(KR_PARTICLE_MOVED, next.m_eStatus);
        EXPECT_NEAR(0.05 * k, next.m_fTime, 1e-12);
        status = next;
    }

    KRParticleComputeStatus onFace;
    ASSERT_TRUE(method.ComputePoint(field.params, false, status, &onFace, nullptr));
    EXPECT_NEAR(1.0, onFace.m_position.x, 1e-12);
    EXPECT_EQ(1, onFace.m_iElementIndex);
    EXPECT_EQ(5, onFace.m_iSurfaceIndex);   // the second cube's -x face
    EXPECT_EQ(KR_PARTICLE_MOVED, onFace.m_eStatus);

    KRParticleComputeStatus inside;
    ASSERT_TRUE(method.ComputePoint(field.params, false, onFace, &inside, nullptr));
    // The step from the face has full length again: 1.0 + 0.05.
    EXPECT_NEAR(1.05, inside.m_position.x, 1e-12);
    EXPECT_EQ(1, inside.m_iElementIndex);
    EXPECT_EQ(-1, inside.m_iSurfaceIndex);
}

TEST(KRElementStepParticle, LeavesThePartAtABoundaryFace)
{
    ParticleField field(HexGrid{1, 1, 1}, [](const KRVector&) { return KRVector(0, 0, -3); });
    KRElementStepParticle method;
    KRParticleComputeStatus next;
    ASSERT_TRUE(method.ComputePoint(field.params, false, ParticleField::At(KRVector(0.5, 0.5, 0.01), 0), &next, nullptr));
    EXPECT_NEAR(0.0, next.m_position.z, 1e-12);
    EXPECT_EQ(KR_PARTICLE_LEFT_PART, next.m_eStatus);
    EXPECT_EQ(-1, next.m_iElementIndex);
    // The face is 0.01 away at speed 3, so the time is that of the shortened path.
    EXPECT_NEAR(0.01 / 3.0, next.m_fTime, 1e-12);
}
