#pragma once

// Part data of one triangle strip: no vertices, or at least three. Getters return copies;
// every effective change marks the owning model for a rebuild.

#include "qlnGeoData.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataTriangleStripPrivate;

class DataTriangleStrip : public Data
{
public:
    DataTriangleStrip();
    explicit DataTriangleStrip(const std::vector<Vec3d>& vertices);
    ~DataTriangleStrip() override;

    int type() const override;
    BoundingBox boundingBox() const override;

    std::vector<Vec3d> vertices() const;
    void setVertices(const std::vector<Vec3d>& vertices);
    void removeAll();
    size_t triangleCount() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<DataTriangleStripPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
