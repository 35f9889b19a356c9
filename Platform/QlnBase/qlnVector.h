#pragma once

// Public two- and three-component vectors. They are plain values with no
// dependency on the framework, so public headers can use them; qln::Convert
// turns them into the framework's vectors.

#include <cmath>

namespace qln {

template <typename T>
class Vector2
{
public:
    Vector2() : m_v{T(0), T(0)} {}
    Vector2(T x, T y) : m_v{x, y} {}

    T& x() { return m_v[0]; }
    T& y() { return m_v[1]; }
    T x() const { return m_v[0]; }
    T y() const { return m_v[1]; }
    void set(T x, T y) { m_v[0] = x; m_v[1] = y; }

    T& operator[](int i) { return m_v[i]; }
    T operator[](int i) const { return m_v[i]; }
    const T* ptr() const { return m_v; }
    T* ptr() { return m_v; }

    Vector2 operator+(const Vector2& o) const { return Vector2(x() + o.x(), y() + o.y()); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x() - o.x(), y() - o.y()); }
    Vector2 operator*(T s) const { return Vector2(x() * s, y() * s); }
    bool operator==(const Vector2& o) const { return x() == o.x() && y() == o.y(); }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    T length() const { return std::sqrt(x() * x() + y() * y()); }

private:
    T m_v[2];
};

template <typename T>
class Vector3
{
public:
    Vector3() : m_v{T(0), T(0), T(0)} {}
    Vector3(T x, T y, T z) : m_v{x, y, z} {}

    T& x() { return m_v[0]; }
    T& y() { return m_v[1]; }
    T& z() { return m_v[2]; }
    T x() const { return m_v[0]; }
    T y() const { return m_v[1]; }
    T z() const { return m_v[2]; }
    void set(T x, T y, T z) { m_v[0] = x; m_v[1] = y; m_v[2] = z; }

    T& operator[](int i) { return m_v[i]; }
    T operator[](int i) const { return m_v[i]; }
    const T* ptr() const { return m_v; }
    T* ptr() { return m_v; }

    Vector3 operator+(const Vector3& o) const { return Vector3(x() + o.x(), y() + o.y(), z() + o.z()); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x() - o.x(), y() - o.y(), z() - o.z()); }
    Vector3 operator*(T s) const { return Vector3(x() * s, y() * s, z() * s); }
    Vector3 operator-() const { return Vector3(-x(), -y(), -z()); }
    bool operator==(const Vector3& o) const { return x() == o.x() && y() == o.y() && z() == o.z(); }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    T dot(const Vector3& o) const { return x() * o.x() + y() * o.y() + z() * o.z(); }
    Vector3 cross(const Vector3& o) const
    {
        return Vector3(y() * o.z() - z() * o.y(), z() * o.x() - x() * o.z(), x() * o.y() - y() * o.x());
    }
    T lengthSquared() const { return dot(*this); }
    T length() const { return std::sqrt(lengthSquared()); }
    bool isZero() const { return x() == T(0) && y() == T(0) && z() == T(0); }

    // Scales to unit length; a zero or not finite length leaves the vector
    // as it is and answers false.
    bool normalize()
    {
        const T len = length();
        if (!(len > T(0)) || !std::isfinite(len)) return false;
        m_v[0] /= len;
        m_v[1] /= len;
        m_v[2] /= len;
        return true;
    }
    // Moves the point by a 4x4 matrix (qln::Mat4d or any type with
    // rowCol(row, column)), points taken as columns with w = 1.
    template <typename M>
    void transformPoint(const M& m)
    {
        const T px = x(), py = y(), pz = z();
        for (int r = 0; r < 3; ++r)
            m_v[r] = T(m.rowCol(r, 0) * px + m.rowCol(r, 1) * py + m.rowCol(r, 2) * pz + m.rowCol(r, 3));
    }

private:
    T m_v[3];
};

typedef Vector2<float> Vec2f;
typedef Vector2<double> Vec2d;
typedef Vector3<float> Vec3f;
typedef Vector3<double> Vec3d;

} // namespace qln
