#pragma once

#include "qlnPtrRef.h"
#include "qlnVector.h"
#include "zvlMatrix4.h"

namespace zvl {
class DrawableGeo;
}

namespace qln {
namespace geo {

class DataIndexedTriangles;

class DataGeneratorPrivate
{
public:
    DataGeneratorPrivate() = delete;

    // The drawable's vertices moved by the matrix (single precision) and its
    // one list of triangle indices.
    static PtrRef<DataIndexedTriangles> createFromDrawableGeo(zvl::DrawableGeo* geo, const zvl::Matrix4<float>& matrix);
    // The vector turned about the axis by the angle (radians, counterclockwise
    // seen from the axis tip); unchanged for a zero axis.
    static Vec3d rotateVector(const Vec3d& axis, const Vec3d& vector, double angle);
};

} // namespace geo
} // namespace qln
