#include "qlnUgDataStateSpec.h"

namespace qln {
namespace ug {

class DataStateSpecPrivate
{
public:
    std::vector<int> scalarResultIds;
    std::vector<int> vectorResultIds;
    std::vector<int> displacementResultIds;
    std::vector<int> symmetricTensorResultIds;
    bool loadTransformationResult = false;
};

DataStateSpec::DataStateSpec() : m_pimpl(new DataStateSpecPrivate) {}
DataStateSpec::~DataStateSpec() = default;

void DataStateSpec::setScalarResultIds(const std::vector<int>& ids) { m_pimpl->scalarResultIds = ids; }
std::vector<int> DataStateSpec::scalarResultIds() const { return m_pimpl->scalarResultIds; }
void DataStateSpec::setVectorResultIds(const std::vector<int>& ids) { m_pimpl->vectorResultIds = ids; }
std::vector<int> DataStateSpec::vectorResultIds() const { return m_pimpl->vectorResultIds; }
void DataStateSpec::setDisplacementResultIds(const std::vector<int>& ids) { m_pimpl->displacementResultIds = ids; }
std::vector<int> DataStateSpec::displacementResultIds() const { return m_pimpl->displacementResultIds; }
void DataStateSpec::setSymmetricTensorResultIds(const std::vector<int>& ids) { m_pimpl->symmetricTensorResultIds = ids; }
std::vector<int> DataStateSpec::symmetricTensorResultIds() const { return m_pimpl->symmetricTensorResultIds; }
void DataStateSpec::setLoadTransformationResult(bool load) { m_pimpl->loadTransformationResult = load; }
bool DataStateSpec::loadTransformationResult() const { return m_pimpl->loadTransformationResult; }

} // namespace ug
} // namespace qln
