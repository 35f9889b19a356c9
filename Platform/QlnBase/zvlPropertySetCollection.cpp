#include "zvlPropertySetCollection.h"

#include "zvlAssert.h"

namespace zvl {

PropertySetCollection::PropertySetCollection() {}

PropertySetCollection::PropertySetCollection(const PropertySetCollection& other) : Object(other)
{
    *this = other;
}

PropertySetCollection& PropertySetCollection::operator=(const PropertySetCollection& other)
{
    if (this == &other) return *this;
    std::vector<ref<PropertySet>> sets;
    sets.reserve(other.m_sets.size());
    for (const ref<PropertySet>& set : other.m_sets)
        sets.push_back(ref<PropertySet>(new PropertySet(*set)));
    m_sets.swap(sets);
    return *this;
}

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

size_t PropertySetCollection::propertySetCountOfType(const String& classType) const
{
    size_t count = 0;
    for (const ref<PropertySet>& set : m_sets)
        count += set->classType() == classType ? 1 : 0;
    return count;
}

PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index)
{
    for (const ref<PropertySet>& set : m_sets)
    {
        if (set->classType() != classType) continue;
        if (index == 0) return set.p();
        --index;
    }
    return nullptr;
}

const PropertySet* PropertySetCollection::propertySetOfType(const String& classType, size_t index) const
{
    return const_cast<PropertySetCollection*>(this)->propertySetOfType(classType, index);
}

} // namespace zvl
