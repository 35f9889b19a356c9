/*
 * Presents the engine displacements of one geometry as a list of parts. The private object holds
 * both the engine object and the part list, and adding or removing parts passes the engine object
 * to the list, so parts should be changed through these methods and not on one side alone.
 */
#include "qlnUgDataResultDisplacement.h"

#include "qlnUgDataPartDisplacement.h"
#include "qlnUgDataResultDisplacement_p.h"

namespace qln {
namespace ug {

DataResultDisplacement::DataResultDisplacement(int resultId)
    : m_pimpl(new DataResultDisplacementPrivate)
{
    m_pimpl->krDisplacements()->SetID(resultId);
}

DataResultDisplacement::~DataResultDisplacement() = default;

int DataResultDisplacement::resultId() const
{
    const KRDataDisplacements* krResult = m_pimpl->krDisplacements();
    return krResult ? krResult->GetID() : -1;
}

size_t DataResultDisplacement::partCount() const
{
    return m_pimpl->m_parts.count();
}

DataPartDisplacement* DataResultDisplacement::part(size_t partIndex)
{
    // With 2 parts the indices 0 and 1 pass, and 2 gives null.
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

const DataPartDisplacement* DataResultDisplacement::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

void DataResultDisplacement::addPart(DataPartDisplacement* part)
{
    m_pimpl->m_parts.add(m_pimpl->krDisplacements(), part);
}

void DataResultDisplacement::removeAllParts()
{
    m_pimpl->m_parts.removeAll(m_pimpl->krDisplacements());
}

} // namespace ug
} // namespace qln
