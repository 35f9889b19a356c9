#pragma once

// A set of element items across the parts of a model, kept sorted in the
// engine set object that the engine side reads.

#include "qlnUgDataElementSetItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataElementSetPrivate;

class DataElementSet : public qln::RefCountedObject
{
public:
    explicit DataElementSet(int setId);
    // A new set with the items of the other.
    DataElementSet(const DataElementSet& other, int setId);
    ~DataElementSet() override;

    int id() const;
    size_t itemCount() const;
    size_t itemIndex(const DataElementSetItem& item) const;
    DataElementSetItem item(size_t index) const;
    // Sorted insert unless present. Element indices must stay below the
    // engine's int limit.
    void addItem(const DataElementSetItem& item);
    // Appends one item per index without looking for members, then sorts.
    void addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices);
    void removeItem(const DataElementSetItem& item);
    void removeAllItems();
    std::vector<size_t> elementIndicesForPart(int geometryId, int partId) const;
    void unionWith(const DataElementSet& other);
    void intersect(const DataElementSet& other);
    void subtract(const DataElementSet& other);
    // Items equal one by one (ids are not compared).
    [[nodiscard]] bool isEqual(const DataElementSet& other) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataElementSetPrivate> m_pimpl;

private:
    DataElementSet(const DataElementSet&) = delete;
    DataElementSet& operator=(const DataElementSet&) = delete;
};

} // namespace ug
} // namespace qln
