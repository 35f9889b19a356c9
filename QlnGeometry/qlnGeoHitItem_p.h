/*
 * Holds a hit's values, which start out as null or undefined until set.
 */
#pragma once

#include "qlnConstants.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace geo {

class Part;

class HitItemPrivate
{
public:
    Part* part = nullptr;
    Vec3d intersectionPoint = UNDEFINED_VECTOR;
    size_t itemIndex = UNDEFINED_SIZE_T;
};

} // namespace geo
} // namespace qln
