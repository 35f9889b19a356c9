#pragma once

// Axis-aligned bounding box of doubles. The empty box has its minimum corner
// at +DBL_MAX and its maximum at -DBL_MAX, so the first added point makes it a
// box of zero extent and every later point only needs a per-axis min/max. A
// box is valid when max >= min on every axis; a NaN coordinate makes it
// invalid. Adding a NaN point coordinate changes nothing on that axis.

#include "zvlMatrix4.h"
#include "zvlString.h"
#include "zvlVector3.h"

namespace zvl {

template <typename T> class Array;

class BoundingBox
{
public:
    BoundingBox();
    // The corners are taken as they are (no reordering).
    BoundingBox(const Vec3d& min, const Vec3d& max);
    BoundingBox(const Vec3f& min, const Vec3f& max);

    void reset();
    bool isValid() const;

    void add(const Vec3d& point);
    void add(const Vec3f& point);
    void add(const Array<Vec3d>& points);
    void add(const Array<Vec3f>& points);
    // An invalid box changes nothing.
    void add(const BoundingBox& box);

    // The accessors below assert that the box is valid.
    const Vec3d& min() const;
    const Vec3d& max() const;
    Vec3d center() const;
    Vec3d extent() const;
    // Half the length of the diagonal.
    double radius() const;

    // Faces count as inside.
    bool contains(const Vec3d& point) const;
    // Boxes that only touch intersect.
    bool intersects(const BoundingBox& box) const;

    // The eight corners: the four of the min-z face counterclockwise from min
    // (seen from +z), then the same four on the max-z face.
    void cornerVertices(Vec3d* corners) const;

    // Grows by amount / 2 on every side (shrinks for a negative amount).
    void expand(double amount);

    // The smallest box around the eight transformed corners; an invalid box
    // stays as it is.
    void transform(const Mat4d& matrix);
    BoundingBox getTransformed(const Mat4d& matrix) const;

    // One line: "BoundingBox: min: x=.. y=.. z=.. max: x=.. y=.. z=..".
    String debugString() const;

private:
    void addPoint(double x, double y, double z)
    {
        if (x < m_min.x()) m_min.x() = x;
        if (x > m_max.x()) m_max.x() = x;
        if (y < m_min.y()) m_min.y() = y;
        if (y > m_max.y()) m_max.y() = y;
        if (z < m_min.z()) m_min.z() = z;
        if (z > m_max.z()) m_max.z() = z;
    }

    Vec3d m_min;
    Vec3d m_max;
};

} // namespace zvl
