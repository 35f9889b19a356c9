/*
 * Checks the index before handing out a plane by value; past the end the caller gets a
 * default-constructed Plane.
 */
#include "zvlClipPlaneSet.h"

#include "zvlAssert.h"

namespace zvl {

ClipPlaneSet::ClipPlaneSet() = default;

ClipPlaneSet::~ClipPlaneSet() = default;

Plane ClipPlaneSet::plane(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_planes.size(), Plane());
    return m_planes[index];
}

} // namespace zvl
