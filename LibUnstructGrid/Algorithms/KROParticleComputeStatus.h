#pragma once

// KRParticleComputeStatus: the state of one particle between the steps of a
// trace: where it is (position, part, element and face), its time, the
// outcome of the last step, the results it is traced by, and the values
// recorded for it. A plain value: copies carry every field.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROVector.h"

#include <cfloat>

class KRParticleTraceParameters;

// The outcome of one step.
enum KRParticleStatus
{
    // Moved; continues in the element and on the face recorded (face -1:
    // inside the element).
    KR_PARTICLE_MOVED = 0,
    // Reached a face without neighbour element: it left its part.
    KR_PARTICLE_LEFT_PART = 1,
    // Found in no part, even after extrapolation.
    KR_PARTICLE_NOT_FOUND = 2,
    // Stopped: too slow, or a step did not move it.
    KR_PARTICLE_STOPPED = 3,
    // No new position could be found.
    KR_PARTICLE_NO_POSITION = 4,
};

class KRParticleComputeStatus
{
public:
    KRParticleComputeStatus() = default;

    // The start position, the vector result and the mapped scalar result of
    // a trace.
    void SetMembersFromParams(const KRParticleTraceParameters& params);
    void SetLocation(int iPartIndex, int iElementIndex, int iSurfaceIndex)
    {
        m_iPartIndex = iPartIndex;
        m_iElementIndex = iElementIndex;
        m_iSurfaceIndex = iSurfaceIndex;
    }
    void SetStatus(double fTime, KRParticleStatus eStatus)
    {
        m_fTime = fTime;
        m_eStatus = eStatus;
    }

    KRVector m_position;
    double m_fTime = DBL_MAX;
    KRParticleStatus m_eStatus = KR_PARTICLE_MOVED;
    KRResultID m_vectorID;
    KRResultID m_mapScalarID;
    int m_iPartIndex = -1;
    int m_iElementIndex = -1;
    // -1: inside the element.
    int m_iSurfaceIndex = -1;
    KRVector m_velocity = KR_UNDEFINED_VECTOR;
    double m_fMapScalar = DBL_MAX;
    KRVector m_orientation = KR_UNDEFINED_VECTOR;
};
