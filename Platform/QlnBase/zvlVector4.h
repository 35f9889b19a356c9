/*
 * Names the four components over the array of the base class, which supplies the arithmetic, and
 * converts to and from three-component vectors with a separate w.
 */
#pragma once

#include "zvlVector3.h"
#include "zvlVectorBase.h"

namespace zvl {

// Four-component vector. Default construction gives the zero vector.
template <typename T>
class Vector4 : public VectorBase<T, 4, Vector4>
{
public:
    Vector4() { set(T(0), T(0), T(0), T(0)); }
    Vector4(T x, T y, T z, T w) { set(x, y, z, w); }
    Vector4(const Vector3<T>& xyz, T w) { set(xyz.x(), xyz.y(), xyz.z(), w); }
    // Explicit because a narrowing conversion, such as double to float, can lose precision.
    template <typename U>
    explicit Vector4(const Vector4<U>& o)
    {
        set(static_cast<T>(o.x()), static_cast<T>(o.y()), static_cast<T>(o.z()), static_cast<T>(o.w()));
    }

    void set(T x, T y, T z, T w) { this->m_v[0] = x; this->m_v[1] = y; this->m_v[2] = z; this->m_v[3] = w; }

    T& x() { return this->m_v[0]; }
    T& y() { return this->m_v[1]; }
    T& z() { return this->m_v[2]; }
    T& w() { return this->m_v[3]; }
    const T& x() const { return this->m_v[0]; }
    const T& y() const { return this->m_v[1]; }
    const T& z() const { return this->m_v[2]; }
    const T& w() const { return this->m_v[3]; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    Vector3<T> xyz() const { return Vector3<T>(x(), y(), z()); }
};

typedef Vector4<float> Vec4f;
typedef Vector4<double> Vec4d;

} // namespace zvl
