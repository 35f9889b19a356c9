#pragma once

// All hits of one pick ray, in the order the pick found them, and the
// selection of the nearest ones. firstItems sorts the collection itself by
// distance (equal distances keep their insertion order), so that after it
// item(0) is the nearest hit; the rest of the scan then stops at the first
// hit beyond the tolerance.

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
    // The nearest hit and every following one whose distance differs from
    // it by at most the tolerance. Sorts this collection by distance first.
    HitItemCollection firstItems(double tolerance) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<HitItemCollectionPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
