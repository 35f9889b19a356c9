#pragma once

#include "qlnGeoDataVertices_p.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataIndexedTrianglesPrivate : public DataVerticesPrivate
{
public:
    DataIndexedTrianglesPrivate();
    // Empties the object first, so a destroyed attached object marks its
    // model.
    ~DataIndexedTrianglesPrivate() override;

    const std::vector<unsigned int>& indices() const { return m_indices; }
    void setIndices(const std::vector<unsigned int>& indices);
    // Takes the array over.
    void setIndices(std::vector<unsigned int>&& indices);
    size_t triangleCount() const;
    void removeAll();

private:
    std::vector<unsigned int> m_indices;
};

} // namespace geo
} // namespace qln
