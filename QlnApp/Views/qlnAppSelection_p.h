#pragma once

// The items of a selection with the geometry id each was added on
// (parallel lists), the item kind and the multi-selection flag.

#include "qlnAppSelection.h"

#include "qlnUgHitItem.h"

#include "qlnVector.h"

#include <vector>

namespace qln {
namespace ug {
class DataPart;
class UnstructGridModel;
} // namespace ug
namespace app {

class SelectionPrivate
{
public:
    virtual ~SelectionPrivate() = default;

    // The geometry id of the loaded state's geometry the hit lies on; false
    // after a failed check (no source, no state id, state not loaded).
    [[nodiscard]] bool geometryIdOf(const qln::ug::HitItem& item, const char* stateIdText, int* geometryId) const;
    // "m_multiSelect || index == 0" and "index < count()".
    [[nodiscard]] bool checkItemIndex(size_t index) const;

    std::vector<qln::ug::HitItem> m_items;
    std::vector<int> m_initialGeometryId;
    Selection::ItemType m_itemType = static_cast<Selection::ItemType>(0);
    bool m_multiSelect = false;
};

} // namespace app
} // namespace qln
