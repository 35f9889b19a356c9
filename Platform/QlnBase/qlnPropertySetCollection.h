#pragma once

// An ordered, shared list of public property sets: the form in which the
// data sources hand out a file's view properties.

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace qln {

class PropertySetCollection : public RefCountedObject
{
public:
    PropertySetCollection() = default;

    size_t count() const { return m_sets.size(); }
    // Null for an index past the end.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // Appends the set (shared, not copied); a null set is not added.
    void addPropertySet(PropertySet* propertySet);

private:
    std::vector<PtrRef<PropertySet>> m_sets;
};

} // namespace qln
