#pragma once

// Node coordinates of one part, with optional node ids. A front over the
// engine's node container: nothing is stored here, every write goes straight
// into the engine storage that the display model reads.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataNodesPrivate;

class DataNodes : public qln::RefCountedObject
{
public:
    explicit DataNodes(bool withNodeIds);
    ~DataNodes() override;

    size_t nodeCount() const;
    qln::Vec3d node(size_t nodeIndex) const;
    // x, y, z per node, contiguous; null for an empty container.
    const double* rawNodesPointer() const;
    // Null without ids.
    const int* rawIdsPointer() const;

    void resize(size_t nodeCount);
    void setNode(size_t nodeIndex, const qln::Vec3d& node);
    void setNodes(const std::vector<qln::Vec3d>& nodes);
    void setNodes(const double* nodes, size_t nodeCount);
    void setNodesFloat(const float* nodes, size_t nodeCount);

    [[nodiscard]] bool hasNodeIds() const;
    int nodeId(size_t nodeIndex) const;
    // The lowest index holding the id (linear search), UNDEFINED_SIZE_T when
    // none does.
    size_t nodeIndex(int nodeId) const;
    void setNodeId(size_t nodeIndex, int nodeId);
    // Replaces the ids (and turns them on); the count must match nodeCount().
    void setNodeIds(const std::vector<int>& nodeIds);
    void setNodeIds(const int* nodeIds, size_t nodeCount);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataNodesPrivate> m_pimpl;

private:
    DataNodes(const DataNodes&) = delete;
    DataNodes& operator=(const DataNodes&) = delete;
};

} // namespace ug
} // namespace qln
