/*
 * Presents an engine vector result as per-part results; the id lives in the engine result, while
 * the mapping is kept in the private object and stamped on each part as it is added.
 */
#include "qlnUgDataResultVector.h"

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPartVector.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultVector_p.h"
#include "qlnUgResultNodeAverage_p.h"

namespace qln {
namespace ug {

DataResultVector::DataResultVector(int resultId, ResultMapping mapping)
    : m_pimpl(new DataResultVectorPrivate)
{
    m_pimpl->krVectorResult()->SetID(KRResultID(resultId, -1));
    m_pimpl->m_mapping = mapping;
}

DataResultVector::~DataResultVector() = default;

int DataResultVector::resultId() const
{
    return m_pimpl->krVectorResult()->GetID().iID;
}

ResultMapping DataResultVector::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultVector::partCount() const
{
    return m_pimpl->m_parts.count();
}

DataPartVector* DataResultVector::part(size_t partIndex)
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

const DataPartVector* DataResultVector::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

void DataResultVector::addPart(DataPartVector* part)
{
    // Done before the part joins the list so that its engine part carries this result's mapping; a
    // null part skips this step but still goes to the list's add().
    if (part) part->m_pimpl->krPart()->SetResultMapping(DataResultGroupPrivate::mappingType(m_pimpl->m_mapping));
    m_pimpl->m_parts.add(m_pimpl->krVectorResult(), part);
}

void DataResultVector::removeAllParts()
{
    m_pimpl->m_parts.removeAll(m_pimpl->krVectorResult());
}

void DataResultVector::computeNodeAverage(const DataGeometry* geometry)
{
    // A mismatch does not stop the call: the averaging helper gets the outcome as a flag, along
    // with a geometry that may be null.
    const bool matches = QLNUG_CHECK(geometry && geometry->partCount() == partCount(), nullptr);
    ugComputeNodeAverage(m_pimpl->m_parts, geometry, matches);
}

} // namespace ug
} // namespace qln
