#pragma once

// Public plane A*x + B*y + C*z + D = 0. The default plane is all zero and not
// valid.

#include "qlnVector.h"

#include <cmath>

namespace qln {

class Plane
{
public:
    Plane() : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0) {}
    Plane(double A, double B, double C, double D) : m_A(A), m_B(B), m_C(C), m_D(D) {}

    double A() const { return m_A; }
    double B() const { return m_B; }
    double C() const { return m_C; }
    double D() const { return m_D; }
    void set(double A, double B, double C, double D) { m_A = A; m_B = B; m_C = C; m_D = D; }

    // A plane needs a normal that is not zero.
    bool isValid() const { return m_A != 0.0 || m_B != 0.0 || m_C != 0.0; }
    Vec3d normal() const { return Vec3d(m_A, m_B, m_C); }
    // The point of the plane nearest the origin; the origin for a plane
    // that is not valid.
    Vec3d pointInPlane() const
    {
        const double lengthSquared = m_A * m_A + m_B * m_B + m_C * m_C;
        if (!(lengthSquared > 0.0)) return Vec3d();
        const double t = -m_D / lengthSquared;
        return Vec3d(m_A * t, m_B * t, m_C * t);
    }

    // False (plane unchanged) for a zero normal.
    bool setFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
    {
        Vec3d n = normal;
        if (!n.normalize()) return false;
        set(n.x(), n.y(), n.z(), -n.dot(point));
        return true;
    }

    // Signed distance; the normal need not be of unit length.
    double distance(const Vec3d& point) const
    {
        const double len = normal().length();
        return len > 0.0 ? (normal().dot(point) + m_D) / len : 0.0;
    }

    bool operator==(const Plane& o) const { return m_A == o.m_A && m_B == o.m_B && m_C == o.m_C && m_D == o.m_D; }
    bool operator!=(const Plane& o) const { return !(*this == o); }

private:
    double m_A;
    double m_B;
    double m_C;
    double m_D;
};

} // namespace qln
