/*
 * Grows an axis-aligned box from points. An empty box holds inverted limits, so the first point
 * added replaces both of them and no separate flag is needed. The readers and transform() test
 * isValid() before they use the limits.
 */
#include "qlnBoundingBox.h"

#include <cfloat>

namespace qln {

BoundingBox::BoundingBox()
{
    reset();
}

BoundingBox::BoundingBox(const Vec3d& min, const Vec3d& max)
    : m_min(min), m_max(max)
{
}

void BoundingBox::reset()
{
    m_min.set(DBL_MAX, DBL_MAX, DBL_MAX);
    // -DBL_MAX, not DBL_MIN, which is the smallest positive normal double.
    m_max.set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
}

bool BoundingBox::isValid() const
{
    return m_min.x() <= m_max.x() && m_min.y() <= m_max.y() && m_min.z() <= m_max.z();
}

void BoundingBox::add(const Vec3d& point)
{
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < m_min[i]) m_min[i] = point[i];
        // Not an else: the first point, say x = 5, must set both limits to 5.
        if (point[i] > m_max[i]) m_max[i] = point[i];
    }
}

void BoundingBox::add(const BoundingBox& box)
{
    // The inverted corners of an empty box would stretch this one to the whole double range.
    if (!box.isValid()) return;
    add(box.m_min);
    add(box.m_max);
}

Vec3d BoundingBox::center() const
{
    return isValid() ? (m_min + m_max) * 0.5 : Vec3d();
}

Vec3d BoundingBox::extent() const
{
    return isValid() ? m_max - m_min : Vec3d();
}

bool BoundingBox::contains(const Vec3d& point) const
{
    if (!isValid()) return false;
    for (int i = 0; i < 3; ++i)
        if (point[i] < m_min[i] || point[i] > m_max[i]) return false;
    return true;
}

void BoundingBox::transform(const Mat4d& matrix)
{
    if (!isValid()) return;
    const Vec3d lo = m_min;
    const Vec3d hi = m_max;
    reset();
    for (int corner = 0; corner < 8; ++corner)
    {
        // The bits of corner pick the sides: 5 (binary 101) takes hi x, lo y, hi z.
        const Vec3d p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        add(matrix.transformPoint(p));
    }
}

} // namespace qln
