#include "qlnSymmetricTensor.h"

#include <algorithm>
#include <cmath>

// Principal values: with q the mean of the diagonal and p the root mean square
// of the deviator, B = (A - qI) / p has eigenvalues 2cos(phi + 2k pi / 3) with
// cos(3 phi) = det(B) / 2. That needs one acos, one sqrt and two cosines per
// tensor and no iteration. Directions: the eigenvector of a simple eigenvalue
// is orthogonal to the rows of A - lambda I, so it is the largest of the three
// row cross products; the better separated end of the spectrum is solved first
// and the other directions are completed orthogonally, so a double
// eigenvalue still gives an orthonormal set.

namespace qln {

namespace {

const double QLN_TENSOR_TWO_PI_THIRDS = 2.0943951023931954923;

void qlnTensorEigenvalues(const double* v, double* e1, double* e2, double* e3)
{
    const double offDiagonal = v[3] * v[3] + v[4] * v[4] + v[5] * v[5];
    const double q = (v[0] + v[1] + v[2]) / 3.0;
    const double d0 = v[0] - q;
    const double d1 = v[1] - q;
    const double d2 = v[2] - q;
    const double p = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2.0 * offDiagonal) / 6.0);
    if (!(p > 0.0))
    {
        *e1 = *e2 = *e3 = q;
        return;
    }
    const double b0 = d0 / p, b1 = d1 / p, b2 = d2 / p;
    const double bxy = v[3] / p, byz = v[4] / p, bzx = v[5] / p;
    const double detB = b0 * (b1 * b2 - byz * byz) - bxy * (bxy * b2 - byz * bzx) + bzx * (bxy * byz - b1 * bzx);
    double r = std::min(1.0, std::max(-1.0, detB * 0.5));
    // A double root puts r at +-1, where rounding a few ulps off turns into an
    // error of sqrt(ulps) through acos: snap such values onto the root.
    if (std::fabs(r) > 1.0 - 4e-15) r = r > 0.0 ? 1.0 : -1.0;
    const double phi = std::acos(r) / 3.0;
    *e1 = q + 2.0 * p * std::cos(phi);
    *e3 = q + 2.0 * p * std::cos(phi + QLN_TENSOR_TWO_PI_THIRDS);
    *e2 = 3.0 * q - *e1 - *e3;
}

// Unit null vector of A - lambda I from its rows; false when the rows span
// less than a plane (lambda is a repeated eigenvalue).
bool qlnTensorNullVector(const double* v, double lambda, Vec3d* out)
{
    const Vec3d r0(v[0] - lambda, v[3], v[5]);
    const Vec3d r1(v[3], v[1] - lambda, v[4]);
    const Vec3d r2(v[5], v[4], v[2] - lambda);
    const Vec3d c[3] = {r0.cross(r1), r0.cross(r2), r1.cross(r2)};
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (c[i].lengthSquared() > c[best].lengthSquared()) best = i;
    const double scale = std::max(r0.lengthSquared(), std::max(r1.lengthSquared(), r2.lengthSquared()));
    if (!(c[best].lengthSquared() > 1e-24 * scale * scale)) return false;
    *out = c[best];
    return out->normalize();
}

// A unit vector orthogonal to the unit vector n.
Vec3d qlnTensorAnyPerpendicular(const Vec3d& n)
{
    const Vec3d axis = (std::fabs(n.x()) <= std::fabs(n.y()) && std::fabs(n.x()) <= std::fabs(n.z())) ? Vec3d(1, 0, 0)
                       : (std::fabs(n.y()) <= std::fabs(n.z()))                                     ? Vec3d(0, 1, 0)
                                                                                                      : Vec3d(0, 0, 1);
    Vec3d perp = n.cross(axis);
    perp.normalize();
    return perp;
}

// The direction at the second end, kept orthogonal to the first one.
Vec3d qlnTensorSecondEnd(const double* v, double lambda, const Vec3d& first)
{
    Vec3d dir;
    if (qlnTensorNullVector(v, lambda, &dir))
    {
        dir = dir - first * dir.dot(first);
        if (dir.normalize()) return dir;
    }
    return qlnTensorAnyPerpendicular(first);
}

void qlnTensorSignConvention(Vec3d* d)
{
    int big = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs((*d)[i]) > std::fabs((*d)[big])) big = i;
    if ((*d)[big] < 0.0) *d = -*d;
}

} // namespace

SymmetricTensor::SymmetricTensor()
    : m_v(m_own), m_own{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
{
}

SymmetricTensor::SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx)
    : m_v(m_own), m_own{xx, yy, zz, xy, yz, zx}
{
}

SymmetricTensor::SymmetricTensor(const SymmetricTensor& other)
    : m_v(m_own), m_own{other.m_v[0], other.m_v[1], other.m_v[2], other.m_v[3], other.m_v[4], other.m_v[5]}
{
}

SymmetricTensor::SymmetricTensor(double* sharedComponents)
    : m_v(sharedComponents), m_own{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
{
}

SymmetricTensor& SymmetricTensor::operator=(const SymmetricTensor& other)
{
    if (m_v != other.m_v)
    {
        set(other.m_v[0], other.m_v[1], other.m_v[2], other.m_v[3], other.m_v[4], other.m_v[5]);
    }
    return *this;
}

bool SymmetricTensor::operator==(const SymmetricTensor& o) const
{
    for (int i = 0; i < 6; ++i)
        if (!(m_v[i] == o.m_v[i])) return false;
    return true;
}

double SymmetricTensor::vonMises() const
{
    const double a = m_v[0] - m_v[1];
    const double b = m_v[1] - m_v[2];
    const double c = m_v[2] - m_v[0];
    const double shear = m_v[3] * m_v[3] + m_v[4] * m_v[4] + m_v[5] * m_v[5];
    return std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * shear);
}

void SymmetricTensor::principalValues(double* first, double* second, double* third) const
{
    qlnTensorEigenvalues(m_v, first, second, third);
}

double SymmetricTensor::firstPrincipalValue() const
{
    double e[3];
    qlnTensorEigenvalues(m_v, &e[0], &e[1], &e[2]);
    return e[0];
}

double SymmetricTensor::secondPrincipalValue() const
{
    double e[3];
    qlnTensorEigenvalues(m_v, &e[0], &e[1], &e[2]);
    return e[1];
}

double SymmetricTensor::thirdPrincipalValue() const
{
    double e[3];
    qlnTensorEigenvalues(m_v, &e[0], &e[1], &e[2]);
    return e[2];
}

void SymmetricTensor::principals(double values[3], Vec3d directions[3]) const
{
    qlnTensorEigenvalues(m_v, &values[0], &values[1], &values[2]);
    if (values[0] == values[2])
    {
        directions[0] = Vec3d(1, 0, 0);
        directions[1] = Vec3d(0, 1, 0);
        directions[2] = Vec3d(0, 0, 1);
        return;
    }
    // Solve the end whose value stands further from the middle one first.
    const bool firstIsolated = (values[0] - values[1]) >= (values[1] - values[2]);
    const int lead = firstIsolated ? 0 : 2;
    const int other = firstIsolated ? 2 : 0;
    Vec3d leadDir;
    if (!qlnTensorNullVector(m_v, values[lead], &leadDir))
    {
        leadDir = Vec3d(lead == 0 ? 1 : 0, 0, lead == 0 ? 0 : 1);
    }
    const Vec3d otherDir = qlnTensorSecondEnd(m_v, values[other], leadDir);
    directions[lead] = leadDir;
    directions[other] = otherDir;
    directions[1] = directions[2].cross(directions[0]);
    directions[1].normalize();
    for (int i = 0; i < 3; ++i) qlnTensorSignConvention(&directions[i]);
}

Vec3d SymmetricTensor::principalVector(int which) const
{
    double values[3];
    Vec3d directions[3];
    principals(values, directions);
    return directions[which] * values[which];
}

Vec3d SymmetricTensor::firstPrincipalVector() const { return principalVector(0); }
Vec3d SymmetricTensor::secondPrincipalVector() const { return principalVector(1); }
Vec3d SymmetricTensor::thirdPrincipalVector() const { return principalVector(2); }

SharedMemorySymmetricTensor::SharedMemorySymmetricTensor(double* components)
    : SymmetricTensor(components)
{
}

SharedMemorySymmetricTensor::SharedMemorySymmetricTensor(const SharedMemorySymmetricTensor& other)
    : SymmetricTensor(other.m_v)
{
}

SharedMemorySymmetricTensor& SharedMemorySymmetricTensor::operator=(const SymmetricTensor& other)
{
    SymmetricTensor::operator=(other);
    return *this;
}

SharedMemorySymmetricTensor& SharedMemorySymmetricTensor::operator=(const SharedMemorySymmetricTensor& other)
{
    SymmetricTensor::operator=(other);
    return *this;
}

} // namespace qln
