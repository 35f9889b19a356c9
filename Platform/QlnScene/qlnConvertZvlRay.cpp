// The one conversion of qln::Convert whose target type belongs to the scene
// library: defined here, so that the core library keeps no reference to it.

#include "qlnConvert.h"

#include "zvlRay.h"

namespace qln {

zvl::Ray Convert::toZvlRay(const Ray& ray)
{
    return zvl::Ray(toZvlVec3d(ray.origin()), toZvlVec3d(ray.direction()));
}

} // namespace qln
