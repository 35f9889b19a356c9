#pragma once

// Helpers for placing particle trace seed points.

#include "qlnVector.h"

#include <vector>

namespace qln {
namespace ug {

class ParticleTraceUtils
{
public:
    // countU x countV points in the plane through the center with the given
    // normal, spacing apart, centred on the center: row by row along the
    // second in-plane direction, each row along the first.
    static std::vector<qln::Vec3d> computeGridPoints(const qln::Vec3d& centerPoint, const qln::Vec3d& planeNormal,
                                                     unsigned int countU, unsigned int countV, double spacing);

private:
    ParticleTraceUtils() = delete;
};

} // namespace ug
} // namespace qln
