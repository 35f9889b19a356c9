#pragma once

// Shared arithmetic of the fixed-size vectors Vector2, Vector3 and Vector4.
// The derived class gives the component names and the constructors; this base
// gives component access, element-wise arithmetic, dot product, length and
// normalisation once for every dimension.

#include <cmath>
#include <cstddef>

namespace zvl {

template <typename T, int N, template <typename> class V>
class VectorBase
{
public:
    typedef T ValueType;
    static constexpr int DIMENSION = N;

    T& operator[](int i) { return m_v[i]; }
    const T& operator[](int i) const { return m_v[i]; }
    T* ptr() { return m_v; }
    const T* ptr() const { return m_v; }

    V<T>& operator+=(const V<T>& o) { for (int i = 0; i < N; ++i) m_v[i] += o.m_v[i]; return self(); }
    V<T>& operator-=(const V<T>& o) { for (int i = 0; i < N; ++i) m_v[i] -= o.m_v[i]; return self(); }
    V<T>& operator*=(T s) { for (int i = 0; i < N; ++i) m_v[i] *= s; return self(); }
    V<T>& operator/=(T s) { for (int i = 0; i < N; ++i) m_v[i] /= s; return self(); }

    friend V<T> operator+(V<T> a, const V<T>& b) { return a += b; }
    friend V<T> operator-(V<T> a, const V<T>& b) { return a -= b; }
    friend V<T> operator*(V<T> a, T s) { return a *= s; }
    friend V<T> operator*(T s, V<T> a) { return a *= s; }
    friend V<T> operator/(V<T> a, T s) { return a /= s; }
    friend V<T> operator-(V<T> a)
    {
        for (int i = 0; i < N; ++i) a.m_v[i] = -a.m_v[i];
        return a;
    }

    // Exact comparison of every component.
    friend bool operator==(const V<T>& a, const V<T>& b)
    {
        for (int i = 0; i < N; ++i)
            if (!(a.m_v[i] == b.m_v[i])) return false;
        return true;
    }
    friend bool operator!=(const V<T>& a, const V<T>& b) { return !(a == b); }

    T dot(const V<T>& o) const
    {
        T sum = m_v[0] * o.m_v[0];
        for (int i = 1; i < N; ++i) sum += m_v[i] * o.m_v[i];
        return sum;
    }
    T lengthSquared() const { return dot(self()); }
    T length() const { return std::sqrt(lengthSquared()); }
    bool isZero() const
    {
        for (int i = 0; i < N; ++i)
            if (m_v[i] != T(0)) return false;
        return true;
    }

    // Scales to unit length; a zero (or not finite) length leaves the vector
    // unchanged and answers false.
    bool normalize()
    {
        const T len = length();
        if (!(len > T(0)) || !std::isfinite(len)) return false;
        return (*this /= len, true);
    }
    V<T> getNormalized() const
    {
        V<T> copy = self();
        copy.normalize();
        return copy;
    }

protected:
    V<T>& self() { return static_cast<V<T>&>(*this); }
    const V<T>& self() const { return static_cast<const V<T>&>(*this); }

    T m_v[N];
};

} // namespace zvl
