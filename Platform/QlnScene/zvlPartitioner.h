#pragma once

// A convex volume as the intersection of partition planes, each letting
// through the sides of its mask. A point is accepted when every plane lets
// its side through. A box takes, per plane, FRONT when all its corners are
// in front, BACK when all are behind and ON otherwise: with FRONT | ON a box
// is accepted unless some plane has it wholly behind (it may reach into the
// volume); with FRONT alone only a box wholly inside is accepted.

#include "zvlBoundingBox.h"
#include "zvlObject.h"
#include "zvlPartitionPlane.h"

#include <vector>

namespace zvl {

class Partitioner : public Object
{
public:
    Partitioner();
    Partitioner(const Partitioner& other);
    ~Partitioner() override;

    void addPlane(const PartitionPlane& plane) { m_planes.push_back(plane); }
    size_t planeCount() const { return m_planes.size(); }
    const PartitionPlane& plane(size_t index) const { return m_planes[index]; }

    bool evaluate(const Vec3d& point) const;
    bool evaluate(const BoundingBox& box) const;
    // Whether the segment a-b meets the closed volume (each plane's side
    // and its boundary); the ends of the piece inside go to insideA and
    // insideB when given.
    bool evaluateLine(const Vec3d& a, const Vec3d& b, Vec3d* insideA, Vec3d* insideB) const;

    // Moves every plane with the matrix (the volume follows the points).
    void transform(const Mat4d& matrix);

private:
    Partitioner& operator=(const Partitioner&) = delete;
    std::vector<PartitionPlane> m_planes;
};

} // namespace zvl
