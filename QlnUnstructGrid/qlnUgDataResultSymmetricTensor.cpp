/*
 * Pairs a public symmetric tensor result with an engine tensor result and a part list, in the same
 * way as the scalar result. Part changes go through the list, which is handed the engine object
 * each time.
 */
#include "qlnUgDataResultSymmetricTensor.h"

#include "qlnUgDataPartSymmetricTensor.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultSymmetricTensor_p.h"

namespace qln {
namespace ug {

DataResultSymmetricTensor::DataResultSymmetricTensor(int resultId, ResultMapping mapping)
    : m_pimpl(new DataResultSymmetricTensorPrivate)
{
    // The id is kept only in the engine result, so binding to another one changes what resultId
    // returns, while the mapping stays.
    m_pimpl->krTensorResult()->SetID(KRResultID(resultId, -1));
    m_pimpl->m_mapping = mapping;
}

DataResultSymmetricTensor::~DataResultSymmetricTensor() = default;

int DataResultSymmetricTensor::resultId() const
{
    return m_pimpl->krTensorResult()->GetID().iID;
}

ResultMapping DataResultSymmetricTensor::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultSymmetricTensor::partCount() const
{
    return m_pimpl->m_parts.count();
}

DataPartSymmetricTensor* DataResultSymmetricTensor::part(size_t partIndex)
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

const DataPartSymmetricTensor* DataResultSymmetricTensor::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

void DataResultSymmetricTensor::addPart(DataPartSymmetricTensor* part)
{
    // Parts take on the result's mapping, converted to the engine's enumeration, before they join
    // the list; a null part is added unstamped.
    if (part) part->m_pimpl->krPart()->SetResultMapping(DataResultGroupPrivate::mappingType(m_pimpl->m_mapping));
    m_pimpl->m_parts.add(m_pimpl->krTensorResult(), part);
}

void DataResultSymmetricTensor::removeAllParts()
{
    m_pimpl->m_parts.removeAll(m_pimpl->krTensorResult());
}

} // namespace ug
} // namespace qln
