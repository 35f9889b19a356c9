#pragma once

#include "zvlVectorBase.h"

namespace zvl {

// Two-component vector. Default construction gives the zero vector.
template <typename T>
class Vector2 : public VectorBase<T, 2, Vector2>
{
public:
    Vector2() { set(T(0), T(0)); }
    Vector2(T x, T y) { set(x, y); }
    template <typename U>
    explicit Vector2(const Vector2<U>& o) { set(static_cast<T>(o.x()), static_cast<T>(o.y())); }

    void set(T x, T y) { this->m_v[0] = x; this->m_v[1] = y; }

    T& x() { return this->m_v[0]; }
    T& y() { return this->m_v[1]; }
    const T& x() const { return this->m_v[0]; }
    const T& y() const { return this->m_v[1]; }
};

typedef Vector2<float> Vec2f;
typedef Vector2<double> Vec2d;

} // namespace zvl
