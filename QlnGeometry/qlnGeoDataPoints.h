#pragma once

// Part data of points: one point per vertex. Getters return copies;
// every effective change marks the owning model for a rebuild.

#include "qlnGeoData.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataPointsPrivate;

class DataPoints : public Data
{
public:
    DataPoints();
    explicit DataPoints(const std::vector<Vec3d>& vertices);
    ~DataPoints() override;

    int type() const override;
    BoundingBox boundingBox() const override;

    std::vector<Vec3d> vertices() const;
    void setVertices(const std::vector<Vec3d>& vertices);
    void removeAll();
    size_t pointCount() const;

    // The component's own side reaches the state through it.
    internal::PimplPointerHolder<DataPointsPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
