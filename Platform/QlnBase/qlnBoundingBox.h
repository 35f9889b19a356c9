#pragma once

// Public axis-aligned box. A new box is empty (not valid) until a point is
// added; adding an empty box changes nothing.

#include "qlnMat4d.h"
#include "qlnVector.h"

namespace qln {

class BoundingBox
{
public:
    BoundingBox();
    BoundingBox(const Vec3d& min, const Vec3d& max);

    void reset();
    bool isValid() const;

    void add(const Vec3d& point);
    void add(const BoundingBox& box);

    const Vec3d& min() const { return m_min; }
    const Vec3d& max() const { return m_max; }
    Vec3d center() const;
    Vec3d extent() const;
    bool contains(const Vec3d& point) const;

    // Replaces the box by the box around its eight transformed corners; an
    // empty box stays empty.
    void transform(const Mat4d& matrix);

    bool operator==(const BoundingBox& o) const { return m_min == o.m_min && m_max == o.m_max; }
    bool operator!=(const BoundingBox& o) const { return !(*this == o); }

private:
    Vec3d m_min;
    Vec3d m_max;
};

} // namespace qln
