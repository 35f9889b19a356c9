#pragma once

// Conversions between the framework's property sets, in which the kit reads,
// validates and writes view properties, and the public ones. Both variants
// number their types alike, so a type converts by its number and a value
// keeps its type; arrays convert item by item.

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"

#include "zvlVariant.h"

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
    // The public type of the same number; a number outside 0..9 gives
    // INVALID.
    static Variant::Type toVariantType(zvl::Variant::Type type);
    static Variant toVariant(const zvl::Variant& value);
    static zvl::Variant toZvlVariant(const Variant& value);

    // A new public set with the same class type and the same keys and
    // values, in the same order.
    static PtrRef<PropertySet> toPropertySet(const zvl::PropertySet& propertySet);
    // The same the other way.
    static zvl::ref<zvl::PropertySet> toZvlPropertySet(const PropertySet& propertySet);
    // A new framework collection of copies of the sets, in order.
    static zvl::ref<zvl::PropertySetCollection> toZvlPropertySetCollection(const PropertySetCollection& collection);
};

} // namespace qln
