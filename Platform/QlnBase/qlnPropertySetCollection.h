#pragma once

// An ordered, shared list of public property sets: the form in which the
// data sources hand out a file's view properties and in which the property
// handlers' users collect them. The sets are shared, never copied, also by a
// copy of the collection. Beside the list the collection keeps, per class
// type, the positions of that type's sets in list order, kept in step with
// addPropertySet, so that reaching the n-th set of a type costs no scan of
// the list.

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <map>
#include <vector>

namespace qln {

class PropertySetCollection : public RefCountedObject
{
public:
    PropertySetCollection() = default;
    // The copy shares the sets of the original.
    PropertySetCollection(const PropertySetCollection& other) = default;
    PropertySetCollection& operator=(const PropertySetCollection& other) = default;

    size_t count() const { return m_sets.size(); }
    // Null for an index past the end.
    PropertySet* propertySet(size_t index);
    const PropertySet* propertySet(size_t index) const;
    // The number of sets whose class type equals the text exactly.
    size_t countOfType(const Str& classType) const;
    // The index-th set of the class type, in list order; null past the end.
    PropertySet* propertySetOfType(const Str& classType, size_t index);
    const PropertySet* propertySetOfType(const Str& classType, size_t index) const;
    // Appends the set (shared, not copied); a null set is not added. The set
    // is filed under its class type as it is now.
    void addPropertySet(PropertySet* propertySet);

private:
    const std::vector<size_t>* positionsOfType(const Str& classType) const;

    std::vector<PtrRef<PropertySet>> m_sets;
    std::map<Str, std::vector<size_t>> m_positionsByType;
};

} // namespace qln
