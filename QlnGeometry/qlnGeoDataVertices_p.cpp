/*
 * Stores the vertices and bounding box for the data kinds and tells the model which kind changed.
 * A change runs in a fixed order: store the vertices, bring the box up to date, then set the
 * object dirty, which adds the kind's bit to the attached model's mask.
 */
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
    // Data filled before it was attached had no model to mark, so its pending change is reported
    // now. A null model is passed to the base but gets no mark.
    if (model && dirty()) model->addDirtyMask(m_dirtyBit);
}

void DataVerticesPrivate::setDirty(bool dirty)
{
    // Only turning dirty touches the mask; setDirty(false) leaves the model's bits as they are.
    if (dirty && model()) model()->addDirtyMask(m_dirtyBit);
    GeometryModelPrivateObject::setDirty(dirty);
}

void DataVerticesPrivate::setVertices(const std::vector<Vec3d>& vertices)
{
    if (vertices.empty() && m_vertices.empty()) return;
    m_vertices = vertices;
    // Must precede setDirty(), so that the box already fits the new vertices when the model is
    // marked.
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
    // out-of-line call per vertex. The selects compile to min/max
    // instructions, not branches; a NaN coordinate is passed over, as add()
    // does.
    m_boundingBox.reset();
    // Without this return the starting extremes below would be added to the box as if they were
    // corners.
    if (m_vertices.empty()) return;
    double minX = DBL_MAX, minY = DBL_MAX, minZ = DBL_MAX;
    double maxX = -DBL_MAX, maxY = -DBL_MAX, maxZ = -DBL_MAX;
    for (const Vec3d& v : m_vertices)
    {
        const double x = v.x(), y = v.y(), z = v.z();
        minX = x < minX ? x : minX;
        minY = y < minY ? y : minY;
        minZ = z < minZ ? z : minZ;
        maxX = x > maxX ? x : maxX;
        maxY = y > maxY ? y : maxY;
        maxZ = z > maxZ ? z : maxZ;
    }
    // Two opposite corners are enough to span the box: vertices (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0) and (3, 5, 0).
    m_boundingBox.add(Vec3d(minX, minY, minZ));
    m_boundingBox.add(Vec3d(maxX, maxY, maxZ));
}

// Marks the model even if nothing was stored, so callers test for empty data first.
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
    // The test guards the unsigned subtraction: 1 - 2 would wrap to a huge count.
    return numVertices > 2 ? numVertices - 2 : 0;
}

} // namespace geo
} // namespace qln
