#pragma once

// The elements of one part found by a region or polygon pick: where the
// part lies (state, frame, geometry, part id and index) and the indices of
// its picked elements.

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class PartHitItemsPrivate;

class PartHitItems
{
public:
    PartHitItems();
    PartHitItems(const PartHitItems& other);
    PartHitItems& operator=(const PartHitItems& other);
    ~PartHitItems();

    int stateId() const;
    void setStateId(int stateId);
    size_t frameIndex() const;
    void setFrameIndex(size_t frameIndex);
    size_t geometryIndex() const;
    void setGeometryIndex(size_t geometryIndex);
    int partId() const;
    void setPartId(int partId);
    size_t partIndex() const;
    void setPartIndex(size_t partIndex);
    const std::vector<unsigned int>& elementIndices() const;
    void setElementIndices(const std::vector<unsigned int>& elementIndices);
    size_t elementCount() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<PartHitItemsPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
