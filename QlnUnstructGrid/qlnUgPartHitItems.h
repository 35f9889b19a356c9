#pragma once

// The elements of one part found by a region or polygon pick: where the
// part lies (state, frame, geometry, part id and index) and the indices of
// its picked elements. elementHitItem turns one of them into a hit item of
// an element of a model part.

#include "qlnUgHitItem.h"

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
    // The part's index within its geometry.
    size_t partIndex() const;
    void setPartIndex(size_t partIndex);
    const std::vector<unsigned int>& elementIndices() const;
    void setElementIndices(const std::vector<unsigned int>& elementIndices);
    size_t elementCount() const;
    // The hit item of element `index` of the list; an index past the list
    // is a misuse and gives a default item.
    HitItem elementHitItem(size_t index) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<PartHitItemsPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
