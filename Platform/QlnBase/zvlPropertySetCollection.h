#pragma once

// An ordered list of property sets; it holds one reference on each.

#include "zvlObject.h"
#include "zvlPropertySet.h"
#include "zvlRef.h"

#include <vector>

namespace zvl {

class PropertySetCollection : public Object
{
public:
    PropertySetCollection();

    size_t count() const { return m_sets.size(); }
    // Index asserted; null past the end.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Appends the set (null is refused with an assertion and ignored).
    void addPropertySet(PropertySet* propertySet);
    // The first set of that class type, or null.
    PropertySet* firstPropertySetOfType(const String& classType);
    const PropertySet* firstPropertySetOfType(const String& classType) const;

private:
    std::vector<ref<PropertySet>> m_sets;
};

} // namespace zvl
