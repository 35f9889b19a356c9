#pragma once

// Part data of indexed triangles: vertices and three indices per triangle. Getters return copies;
// every effective change marks the owning model for a rebuild.

#include "qlnGeoData.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataIndexedTrianglesPrivate;

class DataIndexedTriangles : public Data
{
public:
    DataIndexedTriangles();
    DataIndexedTriangles(const std::vector<Vec3d>& vertices, const std::vector<unsigned int>& indices);
    ~DataIndexedTriangles() override;

    int type() const override;
    BoundingBox boundingBox() const override;

    std::vector<Vec3d> vertices() const;
    void setVertices(const std::vector<Vec3d>& vertices);
    void removeAll();
    std::vector<unsigned int> indices() const;
    // Asserts that the count is a multiple of 3, then stores the indices.
    void setIndices(const std::vector<unsigned int>& indices);
    size_t triangleCount() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<DataIndexedTrianglesPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
