#pragma once

// A triangle collector that ends in a drawable: the shape functions of
// GeometryUtils write into it as into any triangle builder, vertex ranges
// can be moved afterwards (one solid built around the origin, then placed),
// and drawableGeo() hands the mesh out as a drawable of one triangle list.

#include "zvlGeometryBuilderTriangles.h"
#include "zvlMatrix4.h"
#include "zvlRef.h"

#include <cstddef>

namespace zvl {

class DrawableGeo;

class GeometryBuilderDrawableGeo : public GeometryBuilderTriangles
{
public:
    GeometryBuilderDrawableGeo();
    ~GeometryBuilderDrawableGeo();

    // Transforms the vertices first to last (both included) as points by
    // the matrix. first past last is an empty range; a last past the
    // vertices is reported and changes nothing.
    void transformVertexRange(size_t first, size_t last, const Mat4f& matrix);

    // A new drawable holding copies of the vertices and one triangle list
    // (PT_TRIANGLES, 32-bit indices) of the triangles in the order added.
    // Later additions to the builder leave it as it is.
    ref<DrawableGeo> drawableGeo() const;
};

} // namespace zvl
