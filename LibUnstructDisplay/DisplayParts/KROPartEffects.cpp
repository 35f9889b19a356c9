// The look of a display part's render parts: effects, priorities, culling
// and hints.

#include "KROPart.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlVector3.h"

#include <cmath>

bool KRPart::IsClosedDrawableGeo(const zvl::DrawableGeo* pGeo)
{
    if (!pGeo || pGeo->normalArray().isNull()) return false;
    const zvl::Array<zvl::Vec3f>& normals = *pGeo->normalArray();
    const size_t n = normals.size();
    if (n == 0) return false;
    const zvl::Vec3f* p = normals.ptr();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        sx += p[i].x();
        sy += p[i].y();
        sz += p[i].z();
    }
    const double dn = static_cast<double>(n);
    sx /= dn;
    sy /= dn;
    sz /= dn;
    return std::sqrt(sx * sx + sy * sy + sz * sz) < 0.4;
}
