#pragma once

#include "qlnGeoDataVertices_p.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataPointsPrivate : public DataVerticesPrivate
{
public:
    DataPointsPrivate();
    // Empties the object first, so a destroyed attached object marks its
    // model.
    ~DataPointsPrivate() override;

    size_t pointCount() const { return vertices().size(); }
    void removeAll();
};

} // namespace geo
} // namespace qln
