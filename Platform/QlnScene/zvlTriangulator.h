#pragma once

// Triangulation of a simple window polygon by ear clipping. Picks and view
// volumes only rely on two properties of the output: the triangles together
// cover the polygon's interior, and each is counter-clockwise (x to the
// right, y upwards), so that planes built along its edges face inwards. The
// polygon may be given in either winding and may be concave; ear clipping
// is quadratic to cubic in the vertex count, which suits hand-drawn outlines
// of some dozens of points.

#include "zvlValueArray.h"
#include "zvlVector2.h"

#include <vector>

namespace zvl {

class Triangulator
{
public:
    // The outline, in order; the last point connects back to the first.
    // The array must outlive the triangulator.
    explicit Triangulator(const ValueArray<Vec2d>& points);

    // Appends three points per triangle. False, with nothing appended, for
    // fewer than three points, an outline without area, or one that leaves
    // no ear (self-intersecting).
    bool triangulate(std::vector<Vec2d>* triangles) const;

private:
    const ValueArray<Vec2d>& m_points;
};

} // namespace zvl
