// The hits of one ray as one contiguous list of plain values: a pick through
// many parts appends without an allocation per hit beyond the list's growth.

#include "Query/qlnUgHitItemCollection_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

HitItemCollection::HitItemCollection() : m_pimpl(new HitItemCollectionPrivate) {}

HitItemCollection::HitItemCollection(const HitItemCollection& other)
    : m_pimpl(new HitItemCollectionPrivate(*other.m_pimpl))
{
}

HitItemCollection& HitItemCollection::operator=(const HitItemCollection& other)
{
    if (this != &other) m_pimpl->m_items = other.m_pimpl->m_items;
    return *this;
}

HitItemCollection::~HitItemCollection() = default;

size_t HitItemCollection::count() const { return m_pimpl->m_items.size(); }

HitItem HitItemCollection::item(size_t index) const
{
    if (!QLNUG_CHECK_AS(index < m_pimpl->m_items.size(), "index < m_items.size()", nullptr)) return HitItem();
    return m_pimpl->m_items[index];
}

void HitItemCollection::add(const HitItem& item) { m_pimpl->m_items.push_back(item); }

} // namespace ug
} // namespace qln
