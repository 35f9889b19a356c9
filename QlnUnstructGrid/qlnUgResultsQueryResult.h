#pragma once

// The values a results query read for one item: one or more sub-items (one
// for a node or element, one per element node or element surface) of 1, 3
// or 6 components, stored one after another. The accessors check the
// dimension and the index they are asked for; after a failed check they
// answer undefined values (the largest double) and read nothing.

#include "qlnPimplPointerHolder.h"
#include "qlnSymmetricTensor.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace ug {

class ResultsQueryResultPrivate;

class ResultsQueryResult
{
public:
    ResultsQueryResult();
    ResultsQueryResult(const ResultsQueryResult& other);
    ResultsQueryResult& operator=(const ResultsQueryResult& other);
    ~ResultsQueryResult();

    // Components per sub-item (1, 3 or 6); the stored data stays.
    void setSpatialDimension(int dimension);
    // Appends one sub-item; false, and nothing added, when dataCount is not
    // the spatial dimension.
    [[nodiscard]] bool addSubItem(double* values, size_t dataCount);
    // 0 while the dimension is 0.
    size_t subItemCount() const;

    // Sub-item 0 of a result holding exactly one.
    double scalar() const;
    qln::Vec3d vector() const;
    qln::SymmetricTensor tensor() const;
    double subItemScalar(size_t subItemIndex) const;
    qln::Vec3d subItemVector(size_t subItemIndex) const;
    qln::SymmetricTensor subItemTensor(size_t subItemIndex) const;
    // Component-wise means over all sub-items (undefined components count
    // like any other value).
    double averageSubItemScalar() const;
    qln::Vec3d averageSubItemVector() const;
    qln::SymmetricTensor averageSubItemTensor() const;

    // Same dimension and the same data, element by element.
    bool operator==(const ResultsQueryResult& other) const;
    bool operator!=(const ResultsQueryResult& other) const { return !(*this == other); }

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ResultsQueryResultPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
