#pragma once

// All hits of one pick ray, in the order the pick found them.

#include "qlnUgHitItem.h"

#include "qlnPimplPointerHolder.h"

#include <cstddef>

namespace qln {
namespace ug {

class HitItemCollectionPrivate;

class HitItemCollection
{
public:
    HitItemCollection();
    HitItemCollection(const HitItemCollection& other);
    HitItemCollection& operator=(const HitItemCollection& other);
    virtual ~HitItemCollection();

    size_t count() const;
    // A copy; a default item past the end (after the failed check).
    HitItem item(size_t index) const;
    // Appends a copy; no duplicate check.
    void add(const HitItem& item);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<HitItemCollectionPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
