#include "qlnPropertyConvert.h"

#include "qlnConvert.h"
#include "qlnPropertySetCollection.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

namespace qln {

Variant::Type PropertyConvert::toVariantType(zvl::Variant::Type type)
{
    const int number = static_cast<int>(type);
    return number >= Variant::INVALID && number <= Variant::ARRAY ? static_cast<Variant::Type>(number)
                                                                  : Variant::INVALID;
}

Variant PropertyConvert::toVariant(const zvl::Variant& value)
{
    switch (value.type())
    {
    case zvl::Variant::INVALID: return Variant();
    case zvl::Variant::INT: return Variant(value.getInt());
    case zvl::Variant::UINT: return Variant(value.getUInt());
    case zvl::Variant::DOUBLE: return Variant(value.getDouble());
    case zvl::Variant::FLOAT: return Variant(value.getFloat());
    case zvl::Variant::BOOL: return Variant(value.getBool());
    case zvl::Variant::VEC3D: return Variant(Convert::toVec3d(value.getVec3d()));
    case zvl::Variant::COLOR3F: return Variant(Convert::toColor3f(value.getColor3f()));
    case zvl::Variant::STRING: return Variant(Convert::toStr(value.getString()));
    case zvl::Variant::ARRAY:
    {
        const std::vector<zvl::Variant>& items = value.arrayItems();
        std::vector<Variant> converted;
        converted.reserve(items.size());
        for (const zvl::Variant& item : items) converted.push_back(toVariant(item));
        return Variant(converted);
    }
    }
    return Variant();
}

zvl::Variant PropertyConvert::toZvlVariant(const Variant& value)
{
    switch (value.type())
    {
    case Variant::INVALID: return zvl::Variant();
    case Variant::INT: return zvl::Variant(value.getInt());
    case Variant::UINT: return zvl::Variant(value.getUInt());
    case Variant::DOUBLE: return zvl::Variant(value.getDouble());
    case Variant::FLOAT: return zvl::Variant(value.getFloat());
    case Variant::BOOL: return zvl::Variant(value.getBool());
    case Variant::VEC3D: return zvl::Variant(Convert::toZvlVec3d(value.getVec3d()));
    case Variant::COLOR3F: return zvl::Variant(Convert::toZvlColor3f(value.getColor3f()));
    case Variant::STRING: return zvl::Variant(Convert::toZvlString(value.stringValue()));
    case Variant::ARRAY:
    {
        const std::vector<Variant>& items = value.arrayItems();
        std::vector<zvl::Variant> converted;
        converted.reserve(items.size());
        for (const Variant& item : items) converted.push_back(toZvlVariant(item));
        return zvl::Variant(converted);
    }
    }
    return zvl::Variant();
}

PtrRef<PropertySet> PropertyConvert::toPropertySet(const zvl::PropertySet& propertySet)
{
    PtrRef<PropertySet> converted = new PropertySet(Convert::toStr(propertySet.classType()));
    const std::vector<zvl::String>& keys = propertySet.allKeys();
    const std::vector<zvl::Variant>& values = propertySet.allValues();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        converted->setValue(Convert::toStr(keys[i]), toVariant(values[i]));
    return converted;
}

zvl::ref<zvl::PropertySet> PropertyConvert::toZvlPropertySet(const PropertySet& propertySet)
{
    zvl::ref<zvl::PropertySet> converted = new zvl::PropertySet(Convert::toZvlString(propertySet.classType()));
    const std::vector<Str>& keys = propertySet.allKeys();
    const std::vector<Variant>& values = propertySet.allValues();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        converted->setValue(Convert::toZvlString(keys[i]), toZvlVariant(values[i]));
    return converted;
}

zvl::ref<zvl::PropertySetCollection> PropertyConvert::toZvlPropertySetCollection(const PropertySetCollection& collection)
{
    zvl::ref<zvl::PropertySetCollection> converted = new zvl::PropertySetCollection;
    for (size_t s = 0; s < collection.count(); ++s)
    {
        const PropertySet* set = collection.propertySet(s);
        if (!set) continue;
        zvl::ref<zvl::PropertySet> copy = toZvlPropertySet(*set);
        converted->addPropertySet(copy.p());
    }
    return converted;
}

} // namespace qln
