#pragma once

#include "qlnGeoDataVertices_p.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataTriangleFanPrivate : public DataVerticesPrivate
{
public:
    DataTriangleFanPrivate();
    // Empties the object first, so a destroyed attached object marks its
    // model.
    ~DataTriangleFanPrivate() override;

    size_t triangleCount() const { return fanOrStripTriangleCount(); }
    void removeAll();
};

} // namespace geo
} // namespace qln
