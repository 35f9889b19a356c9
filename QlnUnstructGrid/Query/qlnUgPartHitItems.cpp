// The elements of one part that a region or polygon pick found.

#include "Query/qlnUgPartHitItems_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

// A new object carries the private defaults: state and part ids of -1, geometry index 0, undefined
// frame and part indices, and no elements.
PartHitItems::PartHitItems() : m_pimpl(new PartHitItemsPrivate) {}

// Duplicates the private object, element list included, so later changes to either copy leave the
// other alone.
PartHitItems::PartHitItems(const PartHitItems& other) : m_pimpl(new PartHitItemsPrivate(*other.m_pimpl)) {}

PartHitItems& PartHitItems::operator=(const PartHitItems& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

PartHitItems::~PartHitItems() = default;

int PartHitItems::stateId() const { return m_pimpl->m_stateId; }
void PartHitItems::setStateId(int stateId) { m_pimpl->m_stateId = stateId; }
size_t PartHitItems::frameIndex() const { return m_pimpl->m_frameIndex; }
void PartHitItems::setFrameIndex(size_t frameIndex) { m_pimpl->m_frameIndex = frameIndex; }
size_t PartHitItems::geometryIndex() const { return m_pimpl->m_geometryIndex; }
void PartHitItems::setGeometryIndex(size_t geometryIndex) { m_pimpl->m_geometryIndex = geometryIndex; }
int PartHitItems::partId() const { return m_pimpl->m_partId; }
void PartHitItems::setPartId(int partId) { m_pimpl->m_partId = partId; }
size_t PartHitItems::partIndex() const { return m_pimpl->m_partIndex; }
void PartHitItems::setPartIndex(size_t partIndex) { m_pimpl->m_partIndex = partIndex; }
// The reference points into the private object: setElementIndices() or an assignment to this
// object changes the list behind it and can invalidate iterators held on it.
const std::vector<unsigned int>& PartHitItems::elementIndices() const { return m_pimpl->m_elementIndices; }

void PartHitItems::setElementIndices(const std::vector<unsigned int>& elementIndices)
{
    m_pimpl->m_elementIndices = elementIndices;
}

size_t PartHitItems::elementCount() const { return m_pimpl->m_elementIndices.size(); }

// The index is a position in the element list, not an element index: with a list of {4, 9}, index
// 1 gives an item for element 9.
HitItem PartHitItems::elementHitItem(size_t index) const
{
    HitItem item;
    // The list comes from a pick the caller may have edited: an index past
    // it reads nothing.
    if (!QLNUG_CHECK_AS(index < m_pimpl->m_elementIndices.size(), "index < elementCount()", "Invalid index"))
        return item;
    item.setItemType(HitItem::PART);
    item.setItemIndex(m_pimpl->m_partIndex);
    // For a part hit the item is the part itself, so the item index and id repeat the part's.
    item.setItemId(m_pimpl->m_partId);
    item.setPartId(m_pimpl->m_partId);
    item.setStateId(m_pimpl->m_stateId);
    item.setFrameIndex(m_pimpl->m_frameIndex);
    item.setGeometryIndex(m_pimpl->m_geometryIndex);
    item.setElementIndex(m_pimpl->m_elementIndices[index]);
    return item;
}

} // namespace ug
} // namespace qln
