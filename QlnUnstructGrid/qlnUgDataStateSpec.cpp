/*
 * Holds the ids that say what to load for one state. Setters and getters copy whole vectors, so a
 * later change to the caller's vector does not reach the spec, and the ids are neither checked nor
 * sorted.
 */
#include "qlnUgDataStateSpec.h"

#include "qlnUgCheck_p.h"
#include "qlnUgResultInfo.h"

namespace qln {
namespace ug {

class DataStateSpecPrivate
{
public:
    std::vector<int> scalarResultIds;
    std::vector<int> vectorResultIds;
    std::vector<int> displacementResultIds;
    std::vector<int> symmetricTensorResultIds;
    // Off by default and with the lists empty, so a new spec asks for nothing until something is
    // set.
    bool loadTransformationResult = false;
    std::vector<int> setIds;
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
void DataStateSpec::setSetIds(const std::vector<int>& ids) { m_pimpl->setIds = ids; }
std::vector<int> DataStateSpec::setIds() const { return m_pimpl->setIds; }

void DataStateSpec::setResultIds(const std::vector<ResultInfo>& infos)
{
    DataStateSpecPrivate& d = *m_pimpl;
    // All four lists are emptied first, also those that no info refers to. Infos of scalar 4,
    // vector 2 and scalar 1 leave scalars {4, 1}, vectors {2} and the other two lists empty; an
    // empty input clears all four.
    d.scalarResultIds.clear();
    d.vectorResultIds.clear();
    d.displacementResultIds.clear();
    d.symmetricTensorResultIds.clear();
    for (const ResultInfo& info : infos)
    {
        switch (info.type())
        {
            case SCALAR: d.scalarResultIds.push_back(info.id()); break;
            case VECTOR: d.vectorResultIds.push_back(info.id()); break;
            case DISPLACEMENT: d.displacementResultIds.push_back(info.id()); break;
            case SYMMETRIC_TENSOR: d.symmetricTensorResultIds.push_back(info.id()); break;
            // Only this info is dropped; the loop goes on, so the infos after it are still taken.
            default: QLNUG_CHECK_AS(false, "0", nullptr); break;
        }
    }
}

} // namespace ug
} // namespace qln
