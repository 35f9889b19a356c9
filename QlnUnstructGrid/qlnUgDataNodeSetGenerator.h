#pragma once

// Node sets from a rectangle or polygon drawn in a view, from a plane, or
// from every node of a model frame. Unlike elements, nodes of every part of
// the frame count, shown or not; positions are those the frame shows
// (displaced, and moved by the part's transformation). Each call returns a
// new set with the given id.

#include "qlnUgDataNodeSet.h"

#include "qlnPimplPointerHolder.h"
#include "qlnPlane.h"
#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace vis {
class View;
}

namespace ug {

class DataNodeSetGeneratorPrivate;
class UnstructGridModel;

class DataNodeSetGenerator
{
public:
    // The model must outlive the generator.
    DataNodeSetGenerator(const UnstructGridModel& model, size_t frameIndex);
    ~DataNodeSetGenerator();

    // Null when a corner of the rectangle does not unproject. Nodes on the
    // rectangle's boundary count as inside.
    qln::PtrRef<DataNodeSet> createFromRegion(int setId, int x, int y, unsigned int width, unsigned int height,
                                              const qln::vis::View& view) const;
    // Null when the polygon cannot be turned into partitioners.
    qln::PtrRef<DataNodeSet> createFromPolygon(int setId, const std::vector<qln::Vec2f>& polygon,
                                               const qln::vis::View& view) const;
    // Nodes whose position relative to the plane is in the mask (the bits
    // of DataElementSetGenerator::PlanePosition).
    qln::PtrRef<DataNodeSet> createFromPlane(int setId, const qln::Plane& plane, int positionMask) const;
    qln::PtrRef<DataNodeSet> createAllNodes(int setId) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataNodeSetGeneratorPrivate> m_pimpl;

private:
    DataNodeSetGenerator(const DataNodeSetGenerator&) = delete;
    DataNodeSetGenerator& operator=(const DataNodeSetGenerator&) = delete;
};

} // namespace ug
} // namespace qln
