#include "zvlPlane.h"

#include "zvlArray.h"
#include "zvlAssert.h"

namespace zvl {

Plane::Plane()
    : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0)
{
}

Plane::Plane(double A, double B, double C, double D)
    : m_A(A), m_B(B), m_C(C), m_D(D)
{
}

bool Plane::isValid() const
{
    return !(m_A == 0.0 && m_B == 0.0 && m_C == 0.0);
}

void Plane::set(double A, double B, double C, double D)
{
    ZVL_ASSERT(!(A == 0.0 && B == 0.0 && C == 0.0));
    m_A = A;
    m_B = B;
    m_C = C;
    m_D = D;
}

bool Plane::setFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    if (normal.isZero()) return false;
    m_A = normal.x();
    m_B = normal.y();
    m_C = normal.z();
    m_D = -normal.dot(point);
    return true;
}

bool Plane::setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    const Vec3d normal = (p2 - p1).cross(p3 - p1);
    if (normal.isZero()) return false;
    return setFromPointAndNormal(p1, normal);
}

Vec3d Plane::normal() const
{
    const Vec3d normal(m_A, m_B, m_C);
    ZVL_ASSERT(!normal.isZero());
    return normal;
}

double Plane::distanceToOrigin() const
{
    const double factor = Vec3d(m_A, m_B, m_C).length();
    ZVL_ASSERT(factor > 0.0);
    return -m_D / factor;
}

Vec3d Plane::pointInPlane() const
{
    return normal().getNormalized() * distanceToOrigin();
}

void Plane::flip()
{
    m_A = -m_A;
    m_B = -m_B;
    m_C = -m_C;
    m_D = -m_D;
}

bool Plane::transform(const Mat4d& matrix)
{
    // A normal is not a direction in the plane: under a scale that differs by
    // axis or a shear it must go through the inverse transpose of the linear
    // part, or the result would not hold the moved points. The cofactor
    // matrix is that inverse transpose times the determinant, so it needs no
    // division and is exact for the identity; the determinant's sign keeps
    // the front side in front under a mirroring.
    const auto m = [&matrix](int r, int c) { return matrix.rowCol(r, c); };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1);
        }
    const double det = m(0, 0) * cof[0][0] + m(0, 1) * cof[0][1] + m(0, 2) * cof[0][2];
    const double sign = det < 0.0 ? -1.0 : 1.0;

    const Vec3d n = normal();
    Vec3d moved;
    for (int r = 0; r < 3; ++r) moved[r] = sign * (cof[r][0] * n.x() + cof[r][1] * n.y() + cof[r][2] * n.z());
    return setFromPointAndNormal(matrix.transformPoint(pointInPlane()), moved);
}

double Plane::distanceSquared(const Vec3d& point) const
{
    return m_A * point.x() + m_B * point.y() + m_C * point.z() + m_D;
}

double Plane::distance(const Vec3d& point) const
{
    const double factor = Vec3d(m_A, m_B, m_C).length();
    ZVL_ASSERT(factor > 0.0);
    return distanceSquared(point) / factor;
}

bool Plane::projectVector(const Vec3d& vector, Vec3d* projectedVector) const
{
    ZVL_ASSERT_RETURN(projectedVector, false);
    const Vec3d n = normal();
    Vec3d t = n.cross(vector).cross(n);
    const double length = t.length();
    if (!(length > 0.0)) return false;
    t /= length;
    *projectedVector = t * vector.dot(t);
    return true;
}

Vec3d Plane::projectPoint(const Vec3d& point) const
{
    const Vec3d p0 = pointInPlane();
    Vec3d v;
    if (projectVector(point - p0, &v)) return p0 + v;
    return p0;
}

bool Plane::intersect(const Plane& other, Vec3d* point, Vec3d* direction) const
{
    ZVL_ASSERT_RETURN(point, false);
    const Vec3d d = normal().cross(other.normal());
    const Vec3d s(d.x() * d.x(), d.y() * d.y(), d.z() * d.z());
    const double A1 = m_A, B1 = m_B, C1 = m_C, D1 = m_D;
    const double A2 = other.m_A, B2 = other.m_B, C2 = other.m_C, D2 = other.m_D;

    if (s.z() > s.y() && s.z() > s.x() && s.z() != 0.0)
        *point = Vec3d(B1 * D2 - B2 * D1, A2 * D1 - A1 * D2, 0.0) * (1.0 / d.z());
    else if (s.y() > s.x() && s.y() != 0.0)
        *point = Vec3d(C2 * D1 - C1 * D2, 0.0, A1 * D2 - A2 * D1) * (1.0 / d.y());
    else if (s.x() == 0.0)
        return false;
    else
        *point = Vec3d(0.0, C1 * D2 - C2 * D1, B2 * D1 - B1 * D2) * (1.0 / d.x());

    if (direction) *direction = d.getNormalized();
    return true;
}

bool Plane::intersect(const Vec3d& a, const Vec3d& b, Vec3d* intersection) const
{
    const Vec3d n(m_A, m_B, m_C);
    const Vec3d v = b - a;
    const double t = (-m_D - n.dot(a)) / n.dot(v);
    if (!(t >= 0.0 && t <= 1.0)) return false;
    if (intersection) *intersection = a + v * t;
    return true;
}

int Plane::side(const Vec3d& point) const
{
    const double value = distanceSquared(point);
    if (value > 0.0) return FRONT;
    if (value < 0.0) return BACK;
    return ON;
}

int Plane::side(const Array<Vec3d>& points) const
{
    bool front = false;
    bool back = false;
    for (const Vec3d& p : points)
    {
        const int code = side(p);
        front |= code == FRONT;
        back |= code == BACK;
        if (front && back) return BOTH;
    }
    if (front) return FRONT;
    if (back) return BACK;
    return ON;
}

Plane Plane::fromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    Plane plane;
    plane.setFromPointAndNormal(point, normal);
    return plane;
}

Plane Plane::fromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    Plane plane;
    plane.setFromPoints(p1, p2, p3);
    return plane;
}

} // namespace zvl
