#pragma once

// One plane of a partitioner with the sides it accepts: a point is FRONT
// where the plane equation is positive, ON where it is exactly zero, BACK
// where it is negative; the accept mask ORs the sides let through.

#include "zvlPlane.h"

namespace zvl {

class PartitionPlane
{
public:
    enum SideMask : unsigned int
    {
        FRONT = 1,
        ON = 2,
        BACK = 4
    };

    PartitionPlane(const Plane& plane, unsigned int acceptMask) : m_plane(plane), m_acceptMask(acceptMask) {}

    const Plane& plane() const { return m_plane; }
    Plane& plane() { return m_plane; }
    unsigned int acceptMask() const { return m_acceptMask; }

    // The side of the point as a mask bit.
    unsigned int side(const Vec3d& point) const
    {
        const double value = m_plane.distanceSquared(point);
        return value > 0.0 ? FRONT : (value < 0.0 ? BACK : ON);
    }

private:
    Plane m_plane;
    unsigned int m_acceptMask;
};

} // namespace zvl
