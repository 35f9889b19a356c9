// The one conversion of qln::Convert whose target type belongs to the scene
// library, and the ray's own accessor over it: defined here, so that the
// core library keeps no reference to the scene library.

#include "qlnConvert.h"

#include "zvlRay.h"

namespace qln {

zvl::Ray Convert::toZvlRay(const Ray& ray)
{
    return zvl::Ray(toZvlVec3d(ray.origin()), toZvlVec3d(ray.direction()));
}

zvl::Ray Ray::internal_zvlRay() const { return Convert::toZvlRay(*this); }

} // namespace qln
