#pragma once

// 4x4 matrix of the framework. Points are column vectors (p' = M * p), so in
// A * B the matrix B acts first. The sixteen values are kept column by column
// (row r, column c at index 4 * c + r), the layout graphics interfaces take.
// Transforming a point uses the fourth column as translation and does no
// perspective division; a direction ignores the fourth column.

#include "zvlVector3.h"
#include "zvlVector4.h"

#include <cmath>
#include <utility>

namespace zvl {

template <typename T>
class Matrix4
{
public:
    // The identity.
    Matrix4() { setIdentity(); }

    // The values in reading order: row 0 first.
    Matrix4(T m00, T m01, T m02, T m03,
            T m10, T m11, T m12, T m13,
            T m20, T m21, T m22, T m23,
            T m30, T m31, T m32, T m33)
    {
        const T rows[16] = { m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33 };
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) setRowCol(r, c, rows[4 * r + c]);
    }

    template <typename U>
    explicit Matrix4(const Matrix4<U>& o)
    {
        for (int i = 0; i < 16; ++i) m_v[i] = static_cast<T>(o.ptr()[i]);
    }

    T rowCol(int row, int col) const { return m_v[4 * col + row]; }
    void setRowCol(int row, int col, T value) { m_v[4 * col + row] = value; }
    T& operator()(int row, int col) { return m_v[4 * col + row]; }
    const T& operator()(int row, int col) const { return m_v[4 * col + row]; }

    // The sixteen values, column by column.
    const T* ptr() const { return m_v; }
    T* ptr() { return m_v; }

    void setIdentity()
    {
        for (int i = 0; i < 16; ++i) m_v[i] = (i % 5 == 0) ? T(1) : T(0);
    }
    void setZero()
    {
        for (int i = 0; i < 16; ++i) m_v[i] = T(0);
    }
    bool isIdentity() const { return *this == Matrix4(); }

    Vector3<T> translation() const { return Vector3<T>(rowCol(0, 3), rowCol(1, 3), rowCol(2, 3)); }
    void setTranslation(const Vector3<T>& t)
    {
        setRowCol(0, 3, t.x());
        setRowCol(1, 3, t.y());
        setRowCol(2, 3, t.z());
    }
    static Matrix4 fromTranslation(const Vector3<T>& t)
    {
        Matrix4 m;
        m.setTranslation(t);
        return m;
    }

    // The rotation by `angle` radians about `axis` (normalized here; a
    // positive angle turns counterclockwise seen from the axis tip). The
    // values are computed in double precision and rounded to T once, so a
    // float matrix holds the rounded double rotation. An axis that cannot be
    // normalized (zero or not finite) gives the identity.
    static Matrix4 fromRotation(const Vector3<T>& axis, T angle)
    {
        Matrix4 m;
        double x = static_cast<double>(axis.x()), y = static_cast<double>(axis.y()), z = static_cast<double>(axis.z());
        const double len = std::sqrt(x * x + y * y + z * z);
        if (!(len > 0.0) || !std::isfinite(len)) return m;
        x /= len;
        y /= len;
        z /= len;
        const double a = static_cast<double>(angle);
        const double s = std::sin(a), c = std::cos(a), t = 1.0 - c;
        const double rows[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                                   {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                                   {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) m.setRowCol(r, col, static_cast<T>(rows[r][col]));
        return m;
    }

    // this = translation(t) * this: the translation acts after the matrix.
    // Adds t times the bottom row to the top three rows; columns whose
    // bottom value is 0 stay exactly as they were.
    void translatePreMultiply(const Vector3<T>& t)
    {
        for (int col = 0; col < 4; ++col)
        {
            const T w = rowCol(3, col);
            if (w == T(0)) continue;
            for (int r = 0; r < 3; ++r) (*this)(r, col) += t[r] * w;
        }
    }

    void transpose()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = r + 1; c < 4; ++c) std::swap(m_v[4 * c + r], m_v[4 * r + c]);
    }

    // Inverts in place by Gauss-Jordan elimination with partial pivoting.
    // A singular matrix (a zero or not finite pivot) is left unchanged and
    // answers false.
    bool invert()
    {
        double a[4][8];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                a[r][c] = static_cast<double>(rowCol(r, c));
                a[r][c + 4] = (r == c) ? 1.0 : 0.0;
            }

        for (int col = 0; col < 4; ++col)
        {
            int pivot = col;
            for (int r = col + 1; r < 4; ++r)
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
            const double p = a[pivot][col];
            if (!(p != 0.0) || !std::isfinite(p)) return false;
            if (pivot != col)
                for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);

            for (int c = 0; c < 8; ++c) a[col][c] /= p;
            for (int r = 0; r < 4; ++r)
            {
                if (r == col) continue;
                const double f = a[r][col];
                if (f == 0.0) continue;
                for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
            }
        }

        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (!std::isfinite(a[r][c + 4])) return false;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) setRowCol(r, c, static_cast<T>(a[r][c + 4]));
        return true;
    }

    // The inverse; when the matrix is singular, the matrix itself and false
    // through `ok`.
    Matrix4 getInverted(bool* ok = nullptr) const
    {
        Matrix4 m = *this;
        const bool inverted = m.invert();
        if (ok) *ok = inverted;
        return m;
    }

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b)
    {
        Matrix4 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                T sum = a.rowCol(r, 0) * b.rowCol(0, c);
                for (int k = 1; k < 4; ++k) sum += a.rowCol(r, k) * b.rowCol(k, c);
                m.setRowCol(r, c, sum);
            }
        return m;
    }
    Matrix4& operator*=(const Matrix4& b) { return *this = *this * b; }

    friend Vector4<T> operator*(const Matrix4& m, const Vector4<T>& v)
    {
        Vector4<T> out;
        for (int r = 0; r < 4; ++r)
            out[r] = m.rowCol(r, 0) * v[0] + m.rowCol(r, 1) * v[1] + m.rowCol(r, 2) * v[2] + m.rowCol(r, 3) * v[3];
        return out;
    }

    Vector3<T> transformPoint(const Vector3<T>& p) const
    {
        return Vector3<T>(rowCol(0, 0) * p.x() + rowCol(0, 1) * p.y() + rowCol(0, 2) * p.z() + rowCol(0, 3),
                          rowCol(1, 0) * p.x() + rowCol(1, 1) * p.y() + rowCol(1, 2) * p.z() + rowCol(1, 3),
                          rowCol(2, 0) * p.x() + rowCol(2, 1) * p.y() + rowCol(2, 2) * p.z() + rowCol(2, 3));
    }
    Vector3<T> transformVector(const Vector3<T>& d) const
    {
        return Vector3<T>(rowCol(0, 0) * d.x() + rowCol(0, 1) * d.y() + rowCol(0, 2) * d.z(),
                          rowCol(1, 0) * d.x() + rowCol(1, 1) * d.y() + rowCol(1, 2) * d.z(),
                          rowCol(2, 0) * d.x() + rowCol(2, 1) * d.y() + rowCol(2, 2) * d.z());
    }

    // Exact comparison of all sixteen values.
    friend bool operator==(const Matrix4& a, const Matrix4& b)
    {
        for (int i = 0; i < 16; ++i)
            if (!(a.m_v[i] == b.m_v[i])) return false;
        return true;
    }
    friend bool operator!=(const Matrix4& a, const Matrix4& b) { return !(a == b); }

private:
    T m_v[16];
};

typedef Matrix4<float> Mat4f;
typedef Matrix4<double> Mat4d;

} // namespace zvl
