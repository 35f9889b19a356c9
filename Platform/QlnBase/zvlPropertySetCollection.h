#pragma once

// An ordered list of property sets; it holds one reference on each. A copy
// (construction or assignment) copies every set: a caller that reworks the
// copy never changes the sets of the collection it came from.

#include "zvlObject.h"
#include "zvlPropertySet.h"
#include "zvlRef.h"

#include <vector>

namespace zvl {

class PropertySetCollection : public Object
{
public:
    PropertySetCollection();
    PropertySetCollection(const PropertySetCollection& other);
    PropertySetCollection& operator=(const PropertySetCollection& other);

    size_t count() const { return m_sets.size(); }
    // Index asserted; null past the end.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Appends the set (null is refused with an assertion and ignored).
    void addPropertySet(PropertySet* propertySet);
    // The first set of that class type, or null.
    PropertySet* firstPropertySetOfType(const String& classType);
    const PropertySet* firstPropertySetOfType(const String& classType) const;
    // The sets of one class type: their number, and the one at an index
    // counted among them (null past the end).
    size_t propertySetCountOfType(const String& classType) const;
    PropertySet* propertySetOfType(const String& classType, size_t index);
    const PropertySet* propertySetOfType(const String& classType, size_t index) const;

private:
    std::vector<ref<PropertySet>> m_sets;
};

} // namespace zvl
