/*
 * Names the three components over the base class's array and adds the cross product; the other
 * arithmetic comes from the base.
 */
#pragma once

#include "zvlVectorBase.h"

namespace zvl {

// Three-component vector. Default construction gives the zero vector.
template <typename T>
class Vector3 : public VectorBase<T, 3, Vector3>
{
public:
    Vector3() { set(T(0), T(0), T(0)); }
    Vector3(T x, T y, T z) { set(x, y, z); }
    template <typename U>
    explicit Vector3(const Vector3<U>& o) { set(static_cast<T>(o.x()), static_cast<T>(o.y()), static_cast<T>(o.z())); }

    void set(T x, T y, T z) { this->m_v[0] = x; this->m_v[1] = y; this->m_v[2] = z; }

    T& x() { return this->m_v[0]; }
    T& y() { return this->m_v[1]; }
    T& z() { return this->m_v[2]; }
    const T& x() const { return this->m_v[0]; }
    const T& y() const { return this->m_v[1]; }
    const T& z() const { return this->m_v[2]; }

    // The order of the operands matters: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and swapping
    // them gives (0, 0, -1).
    Vector3 cross(const Vector3& o) const
    {
        return Vector3(y() * o.z() - z() * o.y(), z() * o.x() - x() * o.z(), x() * o.y() - y() * o.x());
    }
};

typedef Vector3<float> Vec3f;
typedef Vector3<double> Vec3d;

} // namespace zvl
