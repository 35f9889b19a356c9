#pragma once

// Conversions between the framework's property sets, in which the kit reads
// and writes view properties, and the public ones.

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"

#include "zvlRef.h"

namespace zvl {
class PropertySet;
class PropertySetCollection;
}

namespace qln {

class PropertySetCollection;

class PropertyConvert
{
public:
    // A new public set with the same class type and the same keys and
    // values, in the same order.
    static PtrRef<PropertySet> toPropertySet(const zvl::PropertySet& propertySet);
    // A new framework collection of copies of the sets, in order.
    static zvl::ref<zvl::PropertySetCollection> toZvlPropertySetCollection(const PropertySetCollection& collection);
};

} // namespace qln
