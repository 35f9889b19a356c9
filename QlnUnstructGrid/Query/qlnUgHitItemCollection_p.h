#pragma once

#include "qlnUgHitItemCollection.h"

#include <vector>

namespace qln {
namespace ug {

class HitItemCollectionPrivate
{
public:
    std::vector<HitItem> m_items;
};

} // namespace ug
} // namespace qln
