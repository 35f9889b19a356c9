/*
 * Checks the starting values of a particle's compute status and of the per-part parameters, and
 * how both change. The status is filled in steps, from the trace parameters, then the location,
 * then time and state, and is read back through a copy. The parameters become valid once their
 * required pointers are set, and Clear undoes that.
 */
#include "Algorithms/KROParticleComputeStatus.h"

#include "Algorithms/KROParticlePartParams.h"
#include "Algorithms/KROParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(KRParticleComputeStatus, StartsUnplacedAndTakesTheTracesResults)
{
    KRParticleComputeStatus status;
    EXPECT_EQ(DBL_MAX, status.m_fTime);
    EXPECT_EQ(KR_PARTICLE_MOVED, status.m_eStatus);
    EXPECT_EQ(-1, status.m_iPartIndex);
    EXPECT_EQ(-1, status.m_iElementIndex);
    EXPECT_EQ(-1, status.m_iSurfaceIndex);
    EXPECT_EQ(KR_NO_RESULT_ID, status.m_vectorID);
    EXPECT_EQ(KR_UNDEFINED_VECTOR, status.m_velocity);
    EXPECT_EQ(KR_UNDEFINED_VECTOR, status.m_orientation);
    EXPECT_EQ(DBL_MAX, status.m_fMapScalar);

    KRParticleTraceParameters params;
    params.SetStartPosition(KRVector(1, 2, 3));
    params.SetVectorID(KRResultID(4, 1));
    params.SetMapScalarID(KRResultID(5, 2));
    status.SetMembersFromParams(params);
    // The part, element and surface indices all differ, so swapped arguments would be noticed.
    status.SetLocation(2, 30, 4);
    status.SetStatus(1.5, KR_PARTICLE_LEFT_PART);
    const KRParticleComputeStatus copy = status;
    EXPECT_EQ(KRVector(1, 2, 3), copy.m_position);
    EXPECT_EQ(KRResultID(4, 1), copy.m_vectorID);
    EXPECT_EQ(KRResultID(5, 2), copy.m_mapScalarID);
    EXPECT_EQ(2, copy.m_iPartIndex);
    EXPECT_EQ(30, copy.m_iElementIndex);
    EXPECT_EQ(4, copy.m_iSurfaceIndex);
    EXPECT_EQ(1.5, copy.m_fTime);
    EXPECT_EQ(KR_PARTICLE_LEFT_PART, copy.m_eStatus);
}

TEST(KRParticlePartParams, IsValidOnlyWithEveryRequiredPart)
{
    KRParticlePartParams params;
    EXPECT_FALSE(params.IsValid());
    EXPECT_EQ(0.0, params.m_fMinSquaredSpeed);
    // The address of this int is passed off as four unrelated types, so IsValid may compare these
    // pointers with null but must not follow them.
    int iStandIn = 0;
    const KRVector position;
    params.m_pPart = reinterpret_cast<const KRPart*>(&iStandIn);
    params.m_pState = reinterpret_cast<const KRDataState*>(&iStandIn);
    params.m_pElements = reinterpret_cast<const KRDataFEMElements*>(&iStandIn);
    params.m_pNodes = reinterpret_cast<const KRNodes*>(&iStandIn);
    params.m_pNodePositions = &position;
    EXPECT_FALSE(params.IsValid());
    params.m_pNodeVectors = &position;
    EXPECT_TRUE(params.IsValid());
    params.m_fMinSquaredSpeed = 2.0;
    // Set after IsValid has already returned true, so additional scalars are optional; Clear still
    // has to reset them.
    params.m_apfAdditionalScalars[9] = &params.m_fMinSquaredSpeed;
    params.Clear();
    EXPECT_FALSE(params.IsValid());
    EXPECT_EQ(nullptr, params.m_pNodeVectors);
    EXPECT_EQ(nullptr, params.m_apfAdditionalScalars[9]);
    EXPECT_EQ(0.0, params.m_fMinSquaredSpeed);
}
