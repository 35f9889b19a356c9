#pragma once

// Builds a large element set quickly: the "unique" operations append without
// search or sorting, and createSet sorts once.

#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSetItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataElementSetBuilderPrivate;

class DataElementSetBuilder
{
public:
    explicit DataElementSetBuilder(int setId);
    virtual ~DataElementSetBuilder();

    void addItem(const DataElementSetItem& item);
    void addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices);
    // The caller guarantees that the items are not in the set yet.
    void addUniqueItem(const DataElementSetItem& item);
    void addUniqueItems(int geometryId, int partId, const std::vector<size_t>& elementIndices);
    // Sorts and hands out the set under construction (the same object on
    // every call).
    qln::PtrRef<DataElementSet> createSet();

private:
    DataElementSetBuilder(const DataElementSetBuilder&) = delete;
    DataElementSetBuilder& operator=(const DataElementSetBuilder&) = delete;

    qln::internal::PimplPointerHolder<DataElementSetBuilderPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
