// Ear clipping: the outline is turned counter-clockwise (by its signed
// area), then a convex corner whose triangle holds no other outline point is
// cut off until three points are left. A straight corner adds no area and is
// dropped without a triangle. When a pass finds no ear the outline crosses
// itself and the triangulation fails as a whole.

#include "zvlTriangulator.h"

#include <algorithm>
#include <cstddef>

namespace zvl {

namespace {

double triangulatorCross(const Vec2d& o, const Vec2d& a, const Vec2d& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether p lies in the counter-clockwise triangle a, b, c (boundary included).
bool triangulatorPointInTriangle(const Vec2d& p, const Vec2d& a, const Vec2d& b, const Vec2d& c)
{
    return triangulatorCross(a, b, p) >= 0.0 && triangulatorCross(b, c, p) >= 0.0 &&
           triangulatorCross(c, a, p) >= 0.0;
}

// Whether the corner at i is an ear; straight corners answer through
// *straight.
bool triangulatorIsEar(const std::vector<Vec2d>& points, size_t i, bool* straight)
{
    const size_t n = points.size();
    const Vec2d& a = points[(i + n - 1) % n];
    const Vec2d& b = points[i];
    const Vec2d& c = points[(i + 1) % n];
    const double turn = triangulatorCross(a, b, c);
    *straight = turn == 0.0;
    if (turn <= 0.0) return false;
    for (size_t j = 0; j < n; ++j)
    {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        if (triangulatorPointInTriangle(points[j], a, b, c)) return false;
    }
    return true;
}

} // namespace

Triangulator::Triangulator(const ValueArray<Vec2d>& points) : m_points(points) {}

bool Triangulator::triangulate(std::vector<Vec2d>* triangles) const
{
    if (!triangles || m_points.size() < 3) return false;
    std::vector<Vec2d> points;
    points.reserve(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) points.push_back(m_points.val(i));

    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vec2d& p = points[i];
        const Vec2d& q = points[(i + 1) % points.size()];
        area += p.x() * q.y() - q.x() * p.y();
    }
    if (!(area != 0.0)) return false;
    if (area < 0.0) std::reverse(points.begin(), points.end());

    std::vector<Vec2d> out;
    out.reserve(3 * (points.size() - 2));
    while (points.size() > 3)
    {
        bool clipped = false;
        for (size_t i = 0; i < points.size() && !clipped; ++i)
        {
            bool straight = false;
            const bool ear = triangulatorIsEar(points, i, &straight);
            if (!ear && !straight) continue;
            if (ear)
            {
                const size_t n = points.size();
                out.push_back(points[(i + n - 1) % n]);
                out.push_back(points[i]);
                out.push_back(points[(i + 1) % n]);
            }
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return false;
    }
    if (triangulatorCross(points[0], points[1], points[2]) > 0.0) out.insert(out.end(), points.begin(), points.end());
    if (out.empty()) return false;
    triangles->insert(triangles->end(), out.begin(), out.end());
    return true;
}

} // namespace zvl
