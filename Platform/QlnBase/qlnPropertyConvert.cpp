#include "qlnPropertyConvert.h"

#include "qlnConvert.h"
#include "qlnPropertySetCollection.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

namespace qln {

PtrRef<PropertySet> PropertyConvert::toPropertySet(const zvl::PropertySet& propertySet)
{
    PtrRef<PropertySet> converted = new PropertySet(Convert::toStr(propertySet.classType()));
    const std::vector<zvl::String>& keys = propertySet.allKeys();
    const std::vector<zvl::Variant>& values = propertySet.allValues();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) converted->setValue(Convert::toStr(keys[i]), values[i]);
    return converted;
}

zvl::ref<zvl::PropertySetCollection> PropertyConvert::toZvlPropertySetCollection(const PropertySetCollection& collection)
{
    zvl::ref<zvl::PropertySetCollection> converted = new zvl::PropertySetCollection;
    for (size_t s = 0; s < collection.count(); ++s)
    {
        const PropertySet* set = collection.propertySet(s);
        if (!set) continue;
        zvl::ref<zvl::PropertySet> copy = new zvl::PropertySet(Convert::toZvlString(set->classType()));
        const std::vector<Str>& keys = set->allKeys();
        const std::vector<zvl::Variant>& values = set->allValues();
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
            copy->setValue(Convert::toZvlString(keys[i]), values[i]);
        converted->addPropertySet(copy.p());
    }
    return converted;
}

} // namespace qln
