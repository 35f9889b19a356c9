#include "qlnPropertyConvert.h"

#include "qlnConvert.h"
#include "zvlPropertySet.h"

namespace qln {

PtrRef<PropertySet> PropertyConvert::toPropertySet(const zvl::PropertySet& propertySet)
{
    PtrRef<PropertySet> converted = new PropertySet(Convert::toStr(propertySet.classType()));
    const std::vector<zvl::String>& keys = propertySet.allKeys();
    const std::vector<zvl::Variant>& values = propertySet.allValues();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) converted->setValue(Convert::toStr(keys[i]), values[i]);
    return converted;
}

} // namespace qln
