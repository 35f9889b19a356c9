#pragma once

// Public 4x4 matrix of doubles. Points are column vectors (p' = M * p); the
// values are stored column by column (row r, column c at index 4 * c + r), the
// framework matrix's layout, so a conversion is a plain copy.

#include "qlnVector.h"

namespace qln {

class Mat4d
{
public:
    Mat4d() { setIdentity(); }
    Mat4d(double m00, double m01, double m02, double m03,
          double m10, double m11, double m12, double m13,
          double m20, double m21, double m22, double m23,
          double m30, double m31, double m32, double m33)
    {
        const double rows[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) setRowCol(r, c, rows[4 * r + c]);
    }

    double rowCol(int row, int col) const { return m_v[4 * col + row]; }
    void setRowCol(int row, int col, double value) { m_v[4 * col + row] = value; }
    const double* ptr() const { return m_v; }
    double* ptr() { return m_v; }

    void setIdentity()
    {
        for (int i = 0; i < 16; ++i) m_v[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    void setZero()
    {
        for (int i = 0; i < 16; ++i) m_v[i] = 0.0;
    }
    bool isIdentity() const
    {
        for (int i = 0; i < 16; ++i)
            if (m_v[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
        return true;
    }
    bool isZero() const
    {
        for (int i = 0; i < 16; ++i)
            if (m_v[i] != 0.0) return false;
        return true;
    }

    bool operator==(const Mat4d& o) const
    {
        for (int i = 0; i < 16; ++i)
            if (!(m_v[i] == o.m_v[i])) return false;
        return true;
    }
    bool operator!=(const Mat4d& o) const { return !(*this == o); }

    Mat4d operator*(const Mat4d& o) const
    {
        Mat4d m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double s = 0.0;
                for (int k = 0; k < 4; ++k) s += rowCol(r, k) * o.rowCol(k, c);
                m.setRowCol(r, c, s);
            }
        return m;
    }

    // The point with w = 1, without the projective divide.
    Vec3d transformPoint(const Vec3d& p) const
    {
        return Vec3d(rowCol(0, 0) * p.x() + rowCol(0, 1) * p.y() + rowCol(0, 2) * p.z() + rowCol(0, 3),
                     rowCol(1, 0) * p.x() + rowCol(1, 1) * p.y() + rowCol(1, 2) * p.z() + rowCol(1, 3),
                     rowCol(2, 0) * p.x() + rowCol(2, 1) * p.y() + rowCol(2, 2) * p.z() + rowCol(2, 3));
    }

private:
    double m_v[16];
};

} // namespace qln
