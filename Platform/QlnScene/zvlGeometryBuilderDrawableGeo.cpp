#include "zvlGeometryBuilderDrawableGeo.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"

namespace zvl {

GeometryBuilderDrawableGeo::GeometryBuilderDrawableGeo() = default;

GeometryBuilderDrawableGeo::~GeometryBuilderDrawableGeo() = default;

void GeometryBuilderDrawableGeo::transformVertexRange(size_t first, size_t last, const Mat4f& matrix)
{
    if (first > last) return;
    ZVL_ASSERT_RETURN(last < vertexCount(), );
    // The triangle builder hands its vertex array out read-only; the array
    // is the builder's own and was never made const.
    Vec3f* points = const_cast<Array<Vec3f>&>(vertices()).ptr();
    for (size_t i = first; i <= last; ++i) points[i] = matrix.transformPoint(points[i]);
}

ref<DrawableGeo> GeometryBuilderDrawableGeo::drawableGeo() const
{
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(new Array<Vec3f>(vertices()));
    ref<PrimitiveSetIndexedUInt> set = new PrimitiveSetIndexedUInt(PT_TRIANGLES);
    set->setIndices(new Array<unsigned int>(triangles()));
    geo->addPrimitiveSet(set.p());
    return geo;
}

} // namespace zvl
