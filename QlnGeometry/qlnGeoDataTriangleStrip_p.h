#pragma once

#include "qlnGeoDataVertices_p.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataTriangleStripPrivate : public DataVerticesPrivate
{
public:
    DataTriangleStripPrivate();
    // Empties the object first, so a destroyed attached object marks its
    // model.
    ~DataTriangleStripPrivate() override;

    size_t triangleCount() const { return fanOrStripTriangleCount(); }
    void removeAll();
};

} // namespace geo
} // namespace qln
