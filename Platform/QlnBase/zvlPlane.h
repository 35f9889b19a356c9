#pragma once

// Plane A*x + B*y + C*z + D = 0. (A, B, C) is its normal, of any length; the
// default plane (0, 0, 0, 0) has no normal and is invalid. Reference counted
// so it can be shared, but copied by value as well.

#include "zvlMatrix4.h"
#include "zvlObject.h"
#include "zvlVector3.h"

namespace zvl {

template <typename T> class Array;

class Plane : public Object
{
public:
    // Side codes of side().
    enum Side
    {
        FRONT = 0,   // where the normal points to
        BACK = 1,
        ON = 2,
        BOTH = 3     // point sets only
    };

    Plane();
    Plane(double A, double B, double C, double D);
    Plane(const Plane& other) = default;
    Plane& operator=(const Plane& other) = default;

    friend bool operator==(const Plane& x, const Plane& y)
    {
        return x.m_A == y.m_A && x.m_B == y.m_B && x.m_C == y.m_C && x.m_D == y.m_D;
    }
    friend bool operator!=(const Plane& x, const Plane& y) { return !(x == y); }

    double A() const { return m_A; }
    double B() const { return m_B; }
    double C() const { return m_C; }
    double D() const { return m_D; }

    bool isValid() const;
    // Asserts that the normal is not zero.
    void set(double A, double B, double C, double D);
    // False, plane unchanged, for a zero normal; the normal is kept as given.
    bool setFromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    // Normal (p2 - p1) x (p3 - p1); false, plane unchanged, for points on one
    // line.
    bool setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);

    // (A, B, C), not normalized.
    Vec3d normal() const;
    // Signed distance of the plane from the origin along the unit normal.
    double distanceToOrigin() const;
    // The point of the plane nearest the origin.
    Vec3d pointInPlane() const;
    void flip();

    // Moves the plane with the matrix: the image of every point of the plane
    // lies on the result, and points in front stay in front.
    bool transform(const Mat4d& matrix);

    // The plane equation's value at the point (signed, not normalized).
    double distanceSquared(const Vec3d& point) const;
    // Signed distance, positive in front.
    double distance(const Vec3d& point) const;

    // The vector's component in the plane; false (output untouched) for a
    // vector parallel to the normal.
    bool projectVector(const Vec3d& vector, Vec3d* projectedVector) const;
    Vec3d projectPoint(const Vec3d& point) const;

    // The line where two planes meet: the point on it whose coordinate on
    // the line direction's dominant axis is 0, and the unit direction
    // (optional). False for parallel planes.
    bool intersect(const Plane& other, Vec3d* point, Vec3d* direction) const;
    // Where the segment from a to b meets the plane, ends included.
    bool intersect(const Vec3d& a, const Vec3d& b, Vec3d* intersection) const;

    int side(const Vec3d& point) const;
    int side(const Array<Vec3d>& points) const;

    // The invalid plane (0, 0, 0, 0) when the input defines no plane.
    static Plane fromPointAndNormal(const Vec3d& point, const Vec3d& normal);
    static Plane fromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3);

private:
    double m_A;
    double m_B;
    double m_C;
    double m_D;
};

} // namespace zvl
