// The hits of one ray. The nearest-hit selection sorts (distance, position)
// pairs instead of the items themselves: the pairs are small, the order of
// equal distances is the insertion order without a stable sort, and the
// items move once, when the list is rebuilt in the sorted order.

#include "Query/qlnUgHitItemCollection_p.h"

#include "qlnUgCheck_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

HitItemCollection HitItemCollection::firstItems(double tolerance) const
{
    HitItemCollection nearest;
    std::vector<HitItem>& items = m_pimpl->m_items;
    if (items.empty()) return nearest;

    std::vector<std::pair<double, size_t>> order;
    order.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) order.emplace_back(items[i].distanceAlongRay(), i);
    std::sort(order.begin(), order.end());
    std::vector<HitItem> sorted;
    sorted.reserve(items.size());
    for (const auto& entry : order) sorted.push_back(items[entry.second]);
    items.swap(sorted);

    const double first = items[0].distanceAlongRay();
    nearest.m_pimpl->m_items.push_back(items[0]);
    for (size_t i = 1; i < items.size(); ++i)
    {
        if (!(std::fabs(items[i].distanceAlongRay() - first) <= tolerance)) break;
        nearest.m_pimpl->m_items.push_back(items[i]);
    }
    return nearest;
}

} // namespace ug
} // namespace qln
