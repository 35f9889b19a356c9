/*
 * Pairs a public scalar result with an engine scalar result and a part list that receives the
 * engine object with each change. The id is stored in the engine result, the mapping in the
 * private object, from where it is stamped on parts as they are added.
 */
#include "qlnUgDataResultScalar.h"

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup_p.h"
#include "qlnUgDataResultScalar_p.h"
#include "qlnUgResultNodeAverage_p.h"

namespace qln {
namespace ug {

DataResultScalar::DataResultScalar(int resultId, ResultMapping mapping)
    : m_pimpl(new DataResultScalarPrivate)
{
    m_pimpl->krScalarResult()->SetID(KRResultID(resultId, -1));
    m_pimpl->m_mapping = mapping;
}

DataResultScalar::~DataResultScalar() = default;

int DataResultScalar::resultId() const
{
    return m_pimpl->krScalarResult()->GetID().iID;
}

ResultMapping DataResultScalar::resultMapping() const
{
    return m_pimpl->m_mapping;
}

size_t DataResultScalar::partCount() const
{
    return m_pimpl->m_parts.count();
}

DataPartScalar* DataResultScalar::part(size_t partIndex)
{
    // Null has two meanings: an index out of range, which fails the check, or a slot whose part
    // has no values.
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

const DataPartScalar* DataResultScalar::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

void DataResultScalar::addPart(DataPartScalar* part)
{
    // A null part skips the stamping but is still added, so later parts keep the index of their
    // geometry part.
    if (part) part->m_pimpl->krPart()->SetResultMapping(DataResultGroupPrivate::mappingType(m_pimpl->m_mapping));
    m_pimpl->m_parts.add(m_pimpl->krScalarResult(), part);
}

void DataResultScalar::removeAllParts()
{
    m_pimpl->m_parts.removeAll(m_pimpl->krScalarResult());
}

void DataResultScalar::computeNodeAverage(const DataGeometry* geometry)
{
    // A null geometry makes this false before its part count is read. The outcome is passed on
    // instead of ending the call here.
    const bool matches = QLNUG_CHECK(geometry && geometry->partCount() == partCount(),
                                     "Geometry part count does not match the scalar result part count");
    ugComputeNodeAverage(m_pimpl->m_parts, geometry, matches);
}

} // namespace ug
} // namespace qln
