/*
 * Tests points, boxes and segments against a convex volume by going through its planes and
 * stopping at the first that rejects. With no planes, every point and every valid box passes.
 */
#include "zvlPartitioner.h"

#include <algorithm>

namespace zvl {

Partitioner::Partitioner() = default;

Partitioner::Partitioner(const Partitioner& other) : Object(), m_planes(other.m_planes) {}

Partitioner::~Partitioner() = default;

bool Partitioner::evaluate(const Vec3d& point) const
{
    for (const PartitionPlane& p : m_planes)
        if (!(p.side(point) & p.acceptMask())) return false;
    return true;
}

bool Partitioner::evaluate(const BoundingBox& box) const
{
    if (!box.isValid()) return false;
    const Vec3d lo = box.min(), hi = box.max();
    for (const PartitionPlane& p : m_planes)
    {
        // The box's corners farthest along and against the normal decide.
        const Vec3d n = p.plane().normal();
        // Each coordinate is picked by the sign of the normal: for the normal (1, 0, -2) the far
        // corner is (hi.x, lo.y, lo.z). A zero component adds nothing to the distance, so either
        // end would do.
        const Vec3d far(n.x() > 0 ? hi.x() : lo.x(), n.y() > 0 ? hi.y() : lo.y(), n.z() > 0 ? hi.z() : lo.z());
        const Vec3d near(n.x() > 0 ? lo.x() : hi.x(), n.y() > 0 ? lo.y() : hi.y(), n.z() > 0 ? lo.z() : hi.z());
        const double most = p.plane().distanceSquared(far), least = p.plane().distanceSquared(near);
        // With least -1 and most 3 the plane cuts the box, which counts as ON; so does a box that
        // merely touches it.
        const unsigned int side = least > 0.0 ? PartitionPlane::FRONT : (most < 0.0 ? PartitionPlane::BACK : PartitionPlane::ON);
        if (!(side & p.acceptMask())) return false;
    }
    return true;
}

bool Partitioner::evaluateLine(const Vec3d& a, const Vec3d& b, Vec3d* insideA, Vec3d* insideB) const
{
    // Clip the parameter range [0, 1] plane by plane (Liang-Barsky).
    double t0 = 0.0, t1 = 1.0;
    for (const PartitionPlane& p : m_planes)
    {
        const double da = p.plane().distanceSquared(a), db = p.plane().distanceSquared(b);
        if (da < 0.0 && db < 0.0) return false;
        // Signed distances -1 at a and 3 at b put the crossing at -1 / (-1 - 3) = 0.25, where the
        // segment enters; 3 and -1 give 0.75, where it leaves. The signs differ here, so the
        // divisor is never zero.
        if (da < 0.0) t0 = std::max(t0, da / (da - db));
        else if (db < 0.0) t1 = std::min(t1, da / (da - db));
        // Equal ends are kept: the segment then meets the volume in a single point.
        if (t0 > t1) return false;
    }
    if (insideA) *insideA = a + (b - a) * t0;
    if (insideB) *insideB = a + (b - a) * t1;
    return true;
}

void Partitioner::transform(const Mat4d& matrix)
{
    for (PartitionPlane& p : m_planes) p.plane().transform(matrix);
}

} // namespace zvl
