#pragma once

// The node positions of the small mixed-element scenes of the query tests:
// nodes 0..7 of the unit cube (node i at (i / 4, (i % 4) / 2, i % 2)), a
// tetrahedron apex 8 at (2, 0.5, 0.5) in front of the cube's x = 1 face, a
// beam end 9 at (-1, 0, 0) and a point 10 at (-2, 0, 0).

#include "qlnVector.h"

#include <vector>

namespace ugtest {

inline std::vector<qln::Vec3d> ugCubeScenePositions()
{
    std::vector<qln::Vec3d> p;
    for (int i = 0; i < 8; ++i) p.push_back(qln::Vec3d(i / 4, (i % 4) / 2, i % 2));
    p.push_back(qln::Vec3d(2, 0.5, 0.5));
    p.push_back(qln::Vec3d(-1, 0, 0));
    p.push_back(qln::Vec3d(-2, 0, 0));
    return p;
}

} // namespace ugtest
