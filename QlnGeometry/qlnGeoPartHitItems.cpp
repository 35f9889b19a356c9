/*
 * Gives read access to a pick result kept in a private object that each instance allocates for
 * itself, so changing a copy's vectors leaves the original alone.
 */
#include "qlnGeoPartHitItems.h"

#include "qlnGeoPartHitItems_p.h"

namespace qln {
namespace geo {

PartHitItems::PartHitItems() : m_pimpl(new PartHitItemsPrivate) {}

PartHitItems::PartHitItems(const PartHitItems& other) : m_pimpl(new PartHitItemsPrivate(*other.m_pimpl))
{
}

// Copies into the existing private object instead of replacing it, so references handed out
// earlier by the accessors now show the new contents.
PartHitItems& PartHitItems::operator=(const PartHitItems& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

PartHitItems::~PartHitItems() = default;

Part* PartHitItems::part()
{
    return m_pimpl->part;
}

const Part* PartHitItems::part() const
{
    return m_pimpl->part;
}

const std::vector<size_t>& PartHitItems::itemIndexArr() const
{
    return m_pimpl->itemIndices;
}

const std::vector<size_t>& PartHitItems::vertexIndexArr() const
{
    return m_pimpl->vertexIndices;
}

const std::vector<size_t>& PartHitItems::polylineSubIndexArr() const
{
    return m_pimpl->polylineSubIndices;
}

} // namespace geo
} // namespace qln
