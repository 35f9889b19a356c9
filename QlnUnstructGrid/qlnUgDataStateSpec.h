#pragma once

// What to load for one state: the result ids of each kind and the element
// set ids, in the caller's order (duplicates kept), and whether to load the
// transformation result.

#include "qlnPimplPointerHolder.h"

#include <vector>

namespace qln {
namespace ug {

class DataStateSpecPrivate;
class ResultInfo;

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
    [[nodiscard]] bool loadTransformationResult() const;
    void setSetIds(const std::vector<int>& ids);
    std::vector<int> setIds() const;

    // Replaces the four result-id lists by the infos' ids, each in the list
    // of its kind; the set ids and the transformation flag stay. An info of
    // another kind is a misuse and is left out.
    void setResultIds(const std::vector<ResultInfo>& infos);

private:
    DataStateSpec(const DataStateSpec&) = delete;
    DataStateSpec& operator=(const DataStateSpec&) = delete;

    qln::internal::PimplPointerHolder<DataStateSpecPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
