#pragma once

// A set of node items across the parts of a model, held sorted in the public
// object (there is no engine object behind it).

#include "qlnUgDataNodeSetItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataNodeSetPrivate;

class DataNodeSet : public qln::RefCountedObject
{
public:
    explicit DataNodeSet(int setId);
    ~DataNodeSet() override;

    int id() const;
    size_t itemCount() const;
    size_t itemIndex(const DataNodeSetItem& item) const;
    DataNodeSetItem item(size_t index) const;
    void addItem(const DataNodeSetItem& item);
    void addItems(int geometryId, int partId, const std::vector<size_t>& nodeIndices);
    void removeItem(const DataNodeSetItem& item);
    void removeAllItems();
    void unionWith(const DataNodeSet& other);
    void intersect(const DataNodeSet& other);
    void subtract(const DataNodeSet& other);
    [[nodiscard]] bool isEqual(const DataNodeSet& other) const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataNodeSetPrivate> m_pimpl;

private:
    DataNodeSet(const DataNodeSet&) = delete;
    DataNodeSet& operator=(const DataNodeSet&) = delete;
};

} // namespace ug
} // namespace qln
