#include "zvlPropertySetCollection.h"

#include "zvlAssert.h"

namespace zvl {

PropertySetCollection::PropertySetCollection() {}

PropertySet* PropertySetCollection::propertySet(size_t index)
{
    ZVL_ASSERT(index < m_sets.size());
    return index < m_sets.size() ? m_sets[index].p() : nullptr;
}

const PropertySet* PropertySetCollection::propertySet(size_t index) const
{
    ZVL_ASSERT(index < m_sets.size());
    return index < m_sets.size() ? m_sets[index].p() : nullptr;
}

void PropertySetCollection::addPropertySet(PropertySet* propertySet)
{
    ZVL_ASSERT(propertySet);
    if (propertySet) m_sets.push_back(ref<PropertySet>(propertySet));
}

PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType)
{
    for (const ref<PropertySet>& set : m_sets)
    {
        if (set->classType() == classType) return set.p();
    }
    return nullptr;
}

const PropertySet* PropertySetCollection::firstPropertySetOfType(const String& classType) const
{
    return const_cast<PropertySetCollection*>(this)->firstPropertySetOfType(classType);
}

} // namespace zvl
