#include "qlnPropertySetCollection.h"

namespace qln {

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    return index < m_sets.size() ? m_sets[index].p() : nullptr;
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    return index < m_sets.size() ? m_sets[index].p() : nullptr;
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    if (propertySet) m_sets.push_back(propertySet);
}

} // namespace qln
