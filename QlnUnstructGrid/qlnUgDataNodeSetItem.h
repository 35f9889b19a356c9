#pragma once

// One node of a set: geometry id, part id and the node's index within the
// part, ordered by geometry id, part id, then node index.

#include <cstddef>

namespace qln {
namespace ug {

class DataNodeSetItem
{
public:
    // Geometry and part id -1, node index UNDEFINED_SIZE_T.
    DataNodeSetItem();
    DataNodeSetItem(int geometryId, int partId, size_t nodeIndex);

    bool operator==(const DataNodeSetItem& other) const
    {
        return m_geometryId == other.m_geometryId && m_partId == other.m_partId && m_nodeIndex == other.m_nodeIndex;
    }
    bool operator!=(const DataNodeSetItem& other) const { return !(*this == other); }
    bool operator<(const DataNodeSetItem& other) const
    {
        if (m_geometryId != other.m_geometryId) return m_geometryId < other.m_geometryId;
        if (m_partId != other.m_partId) return m_partId < other.m_partId;
        return m_nodeIndex < other.m_nodeIndex;
    }
    bool operator>(const DataNodeSetItem& other) const { return other < *this; }

    int geometryId() const { return m_geometryId; }
    void setGeometryId(int geometryId) { m_geometryId = geometryId; }
    int partId() const { return m_partId; }
    void setPartId(int partId) { m_partId = partId; }
    size_t nodeIndex() const { return m_nodeIndex; }
    void setNodeIndex(size_t nodeIndex) { m_nodeIndex = nodeIndex; }

private:
    int m_geometryId;
    int m_partId;
    size_t m_nodeIndex;
};

} // namespace ug
} // namespace qln
