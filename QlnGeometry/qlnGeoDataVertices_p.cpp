#include "qlnGeoDataVertices_p.h"

#include "qlnGeoGeometryModel_p.h"
#include "zvlAssert.h"

#include <cfloat>
#include <utility>

namespace qln {
namespace geo {

DataVerticesPrivate::DataVerticesPrivate(unsigned int dirtyBit) : m_dirtyBit(dirtyBit)
{
}

DataVerticesPrivate::~DataVerticesPrivate() = default;

void DataVerticesPrivate::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    if (model && dirty()) model->addDirtyMask(m_dirtyBit);
}

void DataVerticesPrivate::setDirty(bool dirty)
{
    if (dirty && model()) model()->addDirtyMask(m_dirtyBit);
    GeometryModelPrivateObject::setDirty(dirty);
}

void DataVerticesPrivate::setVertices(const std::vector<Vec3d>& vertices)
{
    if (vertices.empty() && m_vertices.empty()) return;
    m_vertices = vertices;
    computeBoundingBox();
    setDirty(true);
}

void DataVerticesPrivate::setVertices(std::vector<Vec3d>&& vertices)
{
    if (vertices.empty() && m_vertices.empty()) return;
    m_vertices = std::move(vertices);
    computeBoundingBox();
    setDirty(true);
}

void DataVerticesPrivate::computeBoundingBox()
{
    // One pass of per-axis min/max kept in locals; the box's add() is an
    // out-of-line call per vertex.
    m_boundingBox.reset();
    if (m_vertices.empty()) return;
    double mn[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double mx[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const Vec3d& v : m_vertices)
    {
        for (int a = 0; a < 3; ++a)
        {
            const double c = v[a];
            if (c < mn[a]) mn[a] = c;
            if (c > mx[a]) mx[a] = c;
        }
    }
    m_boundingBox.add(Vec3d(mn[0], mn[1], mn[2]));
    m_boundingBox.add(Vec3d(mx[0], mx[1], mx[2]));
}

void DataVerticesPrivate::clearVertices()
{
    m_vertices.clear();
    m_boundingBox.reset();
    setDirty(true);
}

size_t DataVerticesPrivate::fanOrStripTriangleCount() const
{
    const size_t numVertices = m_vertices.size();
    ZVL_ASSERT((numVertices == 0) || (numVertices > 2));
    return numVertices > 2 ? numVertices - 2 : 0;
}

} // namespace geo
} // namespace qln
