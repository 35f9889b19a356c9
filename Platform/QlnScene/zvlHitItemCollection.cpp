/*
 * Keeps hits in the order of the add() calls, neither sorted nor stripped of duplicates, so a
 * caller wanting the nearest compares distances itself.
 */
#include "zvlHitItemCollection.h"

#include "zvlAssert.h"
#include "zvlHitItem.h"

namespace zvl {

HitItemCollection::HitItemCollection() = default;

HitItemCollection::~HitItemCollection() = default;

void HitItemCollection::add(HitItem* hitItem)
{
    ZVL_ASSERT_RETURN(hitItem, );
    m_items.emplace_back(hitItem);
}

const HitItem* HitItemCollection::item(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_items.size(), nullptr);
    return m_items[index].p();
}

} // namespace zvl
