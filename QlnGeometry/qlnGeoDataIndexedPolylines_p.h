#pragma once

#include "qlnGeoDataVertices_p.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataIndexedPolylinesPrivate : public DataVerticesPrivate
{
public:
    DataIndexedPolylinesPrivate();
    // Empties the object first, so a destroyed attached object marks its
    // model.
    ~DataIndexedPolylinesPrivate() override;

    const std::vector<std::vector<unsigned int>>& polylinesIndices() const { return m_polylinesIndices; }
    void setPolylinesIndices(const std::vector<std::vector<unsigned int>>& polylinesIndices);
    size_t vertexCount() const { return vertices().size(); }
    size_t polylineCount() const { return m_polylinesIndices.size(); }
    void removeAll();

private:
    std::vector<std::vector<unsigned int>> m_polylinesIndices;
};

} // namespace geo
} // namespace qln
