#pragma once

#include "zvlVectorBase.h"

#include <limits>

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

    // The marker of a vector that does not exist: the largest value in both
    // components.
    static const Vector2 UNDEFINED;
};

template <typename T>
const Vector2<T> Vector2<T>::UNDEFINED(std::numeric_limits<T>::max(), std::numeric_limits<T>::max());

typedef Vector2<float> Vec2f;
typedef Vector2<double> Vec2d;

} // namespace zvl
