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

const std::vector<size_t>* PropertySetCollection::positionsOfType(const Str& classType) const
{
    const auto it = m_positionsByType.find(classType);
    return it == m_positionsByType.end() ? nullptr : &it->second;
}

size_t PropertySetCollection::countOfType(const Str& classType) const
{
    const std::vector<size_t>* positions = positionsOfType(classType);
    return positions ? positions->size() : 0;
}

PropertySet* PropertySetCollection::propertySetOfType(const Str& classType, size_t index)
{
    const std::vector<size_t>* positions = positionsOfType(classType);
    return positions && index < positions->size() ? m_sets[(*positions)[index]].p() : nullptr;
}

const PropertySet* PropertySetCollection::propertySetOfType(const Str& classType, size_t index) const
{
    const std::vector<size_t>* positions = positionsOfType(classType);
    return positions && index < positions->size() ? m_sets[(*positions)[index]].p() : nullptr;
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    if (!propertySet) return;
    m_positionsByType[propertySet->classType()].push_back(m_sets.size());
    m_sets.push_back(propertySet);
}

} // namespace qln
