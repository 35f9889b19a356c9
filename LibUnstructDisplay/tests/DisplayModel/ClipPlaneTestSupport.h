#pragma once

// Clip plane sets for the clipping tests of the display model.

#include "zvlClipPlaneSet.h"
#include "zvlPlane.h"

#include <vector>

namespace cliptest {

inline zvl::ClipPlaneSet PlaneSet(const std::vector<zvl::Plane>& planes, bool bBehindAll)
{
    zvl::ClipPlaneSet set;
    for (const zvl::Plane& p : planes) set.addPlane(p);
    set.setMustBeBehindAllPlanesToClip(bBehindAll);
    return set;
}

inline const zvl::Plane kA(1, 0, 0, 1), kB(0, 1, 0, 2), kC(0, 0, 1, 3), kShadow(0, 0, -1, 5);

} // namespace cliptest
