#pragma once

// Part data of indexed polylines: vertices and one index list per polyline. Getters return copies;
// every effective change marks the owning model for a rebuild.

#include "qlnGeoData.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataIndexedPolylinesPrivate;

class DataIndexedPolylines : public Data
{
public:
    DataIndexedPolylines();
    DataIndexedPolylines(const std::vector<Vec3d>& vertices, const std::vector<std::vector<unsigned int>>& polylinesIndices);
    ~DataIndexedPolylines() override;

    int type() const override;
    BoundingBox boundingBox() const override;

    std::vector<Vec3d> vertices() const;
    void setVertices(const std::vector<Vec3d>& vertices);
    void removeAll();
    std::vector<std::vector<unsigned int>> polylinesIndices() const;
    void setPolylinesIndices(const std::vector<std::vector<unsigned int>>& polylinesIndices);
    size_t vertexCount() const;
    size_t polylineCount() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<DataIndexedPolylinesPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
