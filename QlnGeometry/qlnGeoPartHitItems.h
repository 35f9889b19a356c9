#pragma once

// One part of the answer of a region pick with items: the part, its
// selected items (numbered after the part's data kind), the indices of its
// vertices inside the region (ascending) and, for polyline parts, the
// segment of each selected polyline (UNDEFINED_SIZE_T: the whole polyline).
// A value: copies are deep. The geometry model fills it; it holds no
// reference on the part.

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class Part;
class PartHitItemsPrivate;

class PartHitItems
{
public:
    PartHitItems();
    PartHitItems(const PartHitItems& other);
    PartHitItems& operator=(const PartHitItems& other);
    ~PartHitItems();

    Part* part();
    const Part* part() const;
    const std::vector<size_t>& itemIndexArr() const;
    const std::vector<size_t>& vertexIndexArr() const;
    const std::vector<size_t>& polylineSubIndexArr() const;

    // The component's own side fills it through it.
    internal::PimplPointerHolder<PartHitItemsPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
