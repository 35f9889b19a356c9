/*
 * Presents an engine visibility result as per-part visibilities; adding and removing hand the
 * engine result to m_parts, so that the part list and the engine are changed in one call.
 */
#include "qlnUgDataResultVisibility.h"

#include "qlnUgDataPartVisibility.h"
#include "qlnUgDataResultVisibility_p.h"

namespace qln {
namespace ug {

DataResultVisibility::DataResultVisibility()
    : m_pimpl(new DataResultVisibilityPrivate)
{
    // The same id that DataSourceDirectory::setVisibilityResult() gives to the metadata entry.
    m_pimpl->krVisibilityResult()->SetID(1);
}

DataResultVisibility::~DataResultVisibility() = default;

size_t DataResultVisibility::partCount() const
{
    return m_pimpl->m_parts.count();
}

DataPartVisibility* DataResultVisibility::part(size_t partIndex)
{
    // Guards the list access below, which gets no range check of its own here.
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

const DataPartVisibility* DataResultVisibility::part(size_t partIndex) const
{
    if (!QLNUG_CHECK(partIndex < partCount(), nullptr)) return nullptr;
    return m_pimpl->m_parts.at(partIndex);
}

void DataResultVisibility::addPart(DataPartVisibility* part)
{
    m_pimpl->m_parts.add(m_pimpl->krVisibilityResult(), part);
}

void DataResultVisibility::removeAllParts()
{
    m_pimpl->m_parts.removeAll(m_pimpl->krVisibilityResult());
}

} // namespace ug
} // namespace qln
