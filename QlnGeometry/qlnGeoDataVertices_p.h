#pragma once

// What the five data kinds share on their private side: the vertices, their
// bounding box (recomputed whenever the vertices change, so reading it never
// scans), and the kind's bit of the model's dirty mask, added whenever the
// object turns dirty or is attached while dirty.

#include "qlnBoundingBox.h"
#include "qlnGeoGeometryModelPrivateObject_p.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataVerticesPrivate : public GeometryModelPrivateObject
{
public:
    explicit DataVerticesPrivate(unsigned int dirtyBit);
    ~DataVerticesPrivate() override;

    void refModel(GeometryModelPrivate* model) override;
    void setDirty(bool dirty) override;

    const std::vector<Vec3d>& vertices() const { return m_vertices; }
    const BoundingBox& boundingBox() const { return m_boundingBox; }
    void setVertices(const std::vector<Vec3d>& vertices);
    // Takes the array over (the generators hand over what they made).
    void setVertices(std::vector<Vec3d>&& vertices);
    void computeBoundingBox();

protected:
    // Empties the vertices and the box and sets the object dirty.
    void clearVertices();
    // n - 2 triangles of a fan or strip of n vertices; 0 (reported) for
    // one or two vertices.
    size_t fanOrStripTriangleCount() const;

private:
    unsigned int m_dirtyBit;
    std::vector<Vec3d> m_vertices;
    BoundingBox m_boundingBox;
};

} // namespace geo
} // namespace qln
