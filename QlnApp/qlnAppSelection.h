#pragma once

// The picked items of one view: hit items of one kind, each with the id of
// the geometry it lay on when it was added. The host adds hits it picked
// itself, or names a node, element, element node, element surface or point
// of the current part, and the selection picks along the line of sight
// from the current view's eye through it (the first hit is taken, whatever
// lies in front). Without multi-selection every add replaces the item.

#include "qlnUgHitItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace app {

class SelectionPrivate;

class Selection : public qln::RefCountedObject
{
public:
    enum ItemType
    {
        ELEMENT = 1,
        NODE = 2,
        ELEMENT_NODE = 3,
        ELEMENT_SURFACE = 4,
        COORDINATE = 5
    };

    // Empty, item type 0 (no kind), multi-selection off.
    Selection();
    ~Selection() override;

    size_t count();
    [[nodiscard]] bool isMultiSelectionEnabled() const;
    // Keeps the items.
    void enableMultiSelection(bool enable);
    ItemType itemType() const;
    // Another kind empties the selection.
    void setItemType(ItemType type);

    // Each answers count() after the add.
    size_t add(const qln::ug::HitItem& hitItem);
    size_t addNode(size_t index);
    size_t addElement(size_t index);
    size_t addElementNode(size_t elementIndex, size_t localNodeIndex);
    size_t addElementSurface(size_t elementIndex, size_t surfaceIndex);
    size_t addCoordinate(const qln::Vec3d& coordinate);

    void set(size_t index, const qln::ug::HitItem& item);
    qln::ug::HitItem get(size_t index);
    void remove(size_t index);
    void removeAll();
    int initialGeometryId(size_t index) const;

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<SelectionPrivate> m_pimpl;

private:
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
};

} // namespace app
} // namespace qln
