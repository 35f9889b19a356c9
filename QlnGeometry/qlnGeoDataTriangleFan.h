#pragma once

// Part data of one triangle fan: no vertices, or at least three. Getters return copies;
// every effective change marks the owning model for a rebuild.

#include "qlnGeoData.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataTriangleFanPrivate;

class DataTriangleFan : public Data
{
public:
    DataTriangleFan();
    explicit DataTriangleFan(const std::vector<Vec3d>& vertices);
    ~DataTriangleFan() override;

    int type() const override;
    BoundingBox boundingBox() const override;

    std::vector<Vec3d> vertices() const;
    void setVertices(const std::vector<Vec3d>& vertices);
    void removeAll();
    size_t triangleCount() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<DataTriangleFanPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
