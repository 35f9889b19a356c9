/*
 * Keeps the parts a model reports as visible, in the order added. Null parts are refused, so
 * part() gives null only past the end.
 */
#include "zvlPartRenderHintCollection.h"

#include "zvlAssert.h"

namespace zvl {

PartRenderHintCollection::PartRenderHintCollection() = default;

PartRenderHintCollection::~PartRenderHintCollection() = default;

void PartRenderHintCollection::add(Part* part)
{
    ZVL_ASSERT_RETURN(part, );
    m_parts.push_back(part);
}

Part* PartRenderHintCollection::part(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_parts.size(), nullptr);
    return m_parts.at(index);
}

} // namespace zvl
