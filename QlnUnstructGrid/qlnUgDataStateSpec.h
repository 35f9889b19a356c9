#pragma once

// What to load for one state: the result ids of each kind, in the caller's
// order (duplicates kept), and whether to load the transformation result.

#include "qlnPimplPointerHolder.h"

#include <vector>

namespace qln {
namespace ug {

class DataStateSpecPrivate;

class DataStateSpec
{
public:
    DataStateSpec();
    ~DataStateSpec();

    void setScalarResultIds(const std::vector<int>& ids);
    std::vector<int> scalarResultIds() const;
    void setVectorResultIds(const std::vector<int>& ids);
    std::vector<int> vectorResultIds() const;
    void setDisplacementResultIds(const std::vector<int>& ids);
    std::vector<int> displacementResultIds() const;
    void setSymmetricTensorResultIds(const std::vector<int>& ids);
    std::vector<int> symmetricTensorResultIds() const;
    void setLoadTransformationResult(bool load);
    bool loadTransformationResult() const;

private:
    DataStateSpec(const DataStateSpec&) = delete;
    DataStateSpec& operator=(const DataStateSpec&) = delete;

    qln::internal::PimplPointerHolder<DataStateSpecPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
