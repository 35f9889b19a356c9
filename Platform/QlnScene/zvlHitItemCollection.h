#pragma once

// The hits of one pick, in the order found.

#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {

class HitItem;

class HitItemCollection : public Object
{
public:
    HitItemCollection();
    ~HitItemCollection() override;

    void add(HitItem* hitItem);
    size_t count() const { return m_items.size(); }
    // Null (reported) past the end.
    const HitItem* item(size_t index) const;

private:
    std::vector<ref<HitItem>> m_items;
};

} // namespace zvl
