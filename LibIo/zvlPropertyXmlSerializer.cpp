/*
 * Converts a property-set collection to a tree of XML elements and back. Writing goes from
 * collection to set to value, and reading retraces the same levels in the other direction. In both
 * directions one function handles a single value and hands arrays to a helper that calls it again
 * for each item, so nested arrays need no code of their own. An invalid variant is the shared
 * signal for "nothing usable here": both directions leave such a value out and carry on with the
 * next. The element names written and the lower-case names compared on reading must be kept in
 * step.
 */
#include "zvlPropertyXmlSerializer.h"

#include "zvlAssert.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlString.h"
#include "zvlVariant.h"
#include "zvlXmlElement.h"

namespace zvl {

void PropertyXmlSerializer::toXml(const PropertySetCollection& collection, XmlElement* parent)
{
    ZVL_ASSERT_RETURN(parent, );
    XmlElement* collectionElement = parent->addChildElement("PropertySetCollection", String());
    if (!collectionElement) return;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        // A null set is passed over, so the element can hold fewer children than count().
        const PropertySet* propertySet = collection.propertySet(i);
        if (propertySet) createAddXmlElementFromPropertySet(*propertySet, collectionElement);
    }
}

void PropertyXmlSerializer::createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent)
{
    XmlElement* setElement = parent->addChildElement("PropertySet", String());
    if (!setElement) return;
    setElement->setAttributeString("classType", propertySet.classType());
    const std::vector<String>& keys = propertySet.allKeys();
    const std::vector<Variant>& values = propertySet.allValues();
    ZVL_ASSERT(keys.size() == values.size());
    // The shorter list bounds the loop, so neither index runs past its end: 3 keys and 2 values
    // give 2 elements.
    const size_t count = keys.size() < values.size() ? keys.size() : values.size();
    for (size_t i = 0; i < count; ++i)
    {
        // An invalid value leaves no trace in the XML, so its key is missing after reading back.
        if (!values[i].isValid()) continue;
        XmlElement* valueElement = createAddXmlElementFromVariant(values[i], setElement);
        // The key is added here, not where the element is made, because array items come from the
        // same function and carry no key.
        if (valueElement) valueElement->setAttributeString("key", keys[i]);
    }
}

// Returns the new element so that the caller can attach a key, or null when nothing was written. A
// type added to Variant needs a case here and a matching name in variantFromXmlElement.
XmlElement* PropertyXmlSerializer::createAddXmlElementFromVariant(const Variant& value, XmlElement* parent)
{
    switch (value.type())
    {
    case Variant::INVALID: return nullptr;
    case Variant::INT: return parent->addChildElement("Int", String(value.getInt()));
    case Variant::UINT: return parent->addChildElement("UInt", String(value.getUInt()));
    case Variant::DOUBLE: return parent->addChildElement("Double", String::number(value.getDouble(), 'g', 15));
    case Variant::FLOAT: return parent->addChildElement("Float", String::number(value.getFloat()));
    case Variant::BOOL: return parent->addChildElement("Bool", String(value.getBool() ? "true" : "false"));
    case Variant::VEC3D: return parent->addChildElement("Vec3d", valueTextFromVec3dVariant(value));
    case Variant::COLOR3F: return parent->addChildElement("Color3f", valueTextFromColor3fVariant(value));
    case Variant::STRING: return parent->addChildElement("String", value.getString());
    case Variant::ARRAY: return createAddXmlElementFromArrayVariant(value, parent);
    }
    ZVL_FAIL_MSG("Unhandled variant type");
    return nullptr;
}

// Recurses through createAddXmlElementFromVariant, one level for each array inside an array.
XmlElement* PropertyXmlSerializer::createAddXmlElementFromArrayVariant(const Variant& value, XmlElement* parent)
{
    XmlElement* arrayElement = parent->addChildElement("Array", String());
    if (!arrayElement) return nullptr;
    for (const Variant& item : value.arrayItems())
    {
        // Skipped items leave no gap: 1, invalid, 3 is written as two elements and reads back as
        // an array of two.
        if (item.isValid()) createAddXmlElementFromVariant(item, arrayElement);
    }
    return arrayElement;
}

// The single spaces between the components are what variantFromVec3dValueText splits on.
String PropertyXmlSerializer::valueTextFromVec3dVariant(const Variant& value)
{
    const Vec3d v = value.getVec3d();
    return String::number(v.x(), 'g', 15) + " " + String::number(v.y(), 'g', 15) + " " +
           String::number(v.z(), 'g', 15);
}

String PropertyXmlSerializer::valueTextFromColor3fVariant(const Variant& value)
{
    const Color3f c = value.getColor3f();
    return String::number(c.r()) + " " + String::number(c.g()) + " " + String::number(c.b());
}

// Adds to the collection without clearing it first. A set whose values are all unreadable is still
// added, with its class type.
void PropertyXmlSerializer::toPropertySetCollection(const XmlElement& collectionElement,
                                                   PropertySetCollection* collection)
{
    ZVL_ASSERT_RETURN(collection, );
    ZVL_ASSERT(collectionElement.name() == String("PropertySetCollection"));
    for (const XmlElement* child = collectionElement.firstChildElement("PropertySet"); child;
         child = child->nextSiblingElement("PropertySet"))
    {
        // The function returns a bare new object; the ref holds it while it is handed to the
        // collection.
        ref<PropertySet> propertySet = createPropertySetFromXmlElement(*child);
        collection->addPropertySet(propertySet.p());
    }
}

PropertySet* PropertyXmlSerializer::createPropertySetFromXmlElement(const XmlElement& element)
{
    PropertySet* propertySet = new PropertySet(element.getAttributeString("classType", String()));
    for (const XmlElement* child = element.firstChildElement(); child; child = child->nextSiblingElement())
    {
        const Variant value = variantFromXmlElement(*child);
        // One unreadable value costs only itself; the rest of the set is still read.
        if (!value.isValid()) continue;
        const String key = child->getAttributeString("key", String());
        if (!key.isEmpty()) propertySet->setValue(key, value);
    }
    return propertySet;
}

Variant PropertyXmlSerializer::variantFromXmlElement(const XmlElement& element)
{
    // Since the name is lowered once here, the names compared below must be in lower case.
    const String name = element.name().toLower();
    const String text = element.valueText();
    bool ok = false;
    if (name == String("int"))
    {
        const int value = text.toInt(&ok);
        // Failed conversion gives an invalid variant, not 0, so bad text can't pass for a real
        // zero.
        return ok ? Variant(value) : Variant();
    }
    if (name == String("uint"))
    {
        const unsigned int value = text.toUInt(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("double"))
    {
        const double value = text.toDouble(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("float"))
    {
        const float value = text.toFloat(&ok);
        return ok ? Variant(value) : Variant();
    }
    // Unlike the numbers, this can't fail: text other than "true" in any letter case, even empty
    // text, reads as false.
    if (name == String("bool")) return Variant(text.toLower() == String("true"));
    if (name == String("vec3d")) return variantFromVec3dValueText(text);
    if (name == String("color3f")) return variantFromColor3fValueText(text);
    if (name == String("string")) return Variant(text);
    if (name == String("array")) return arrayVariantFromXmlElement(element);
    // An unknown element name ends here and is skipped by both callers.
    return Variant();
}

Variant PropertyXmlSerializer::variantFromVec3dValueText(const String& text)
{
    const std::vector<String> parts = text.split(" ");
    // Exactly three parts are required: "1 2" gives an invalid variant, not a vector with a
    // filled-in component.
    if (parts.size() != 3) return Variant();
    double xyz[3];
    for (int i = 0; i < 3; ++i)
    {
        bool ok = false;
        xyz[i] = parts[i].toDouble(&ok);
        if (!ok) return Variant();
    }
    return Variant(Vec3d(xyz[0], xyz[1], xyz[2]));
}

Variant PropertyXmlSerializer::variantFromColor3fValueText(const String& text)
{
    const std::vector<String> parts = text.split(" ");
    if (parts.size() != 3) return Variant();
    float rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        bool ok = false;
        rgb[i] = parts[i].toFloat(&ok);
        // One bad component rejects the whole colour.
        if (!ok) return Variant();
    }
    return Variant(Color3f(rgb[0], rgb[1], rgb[2]));
}

Variant PropertyXmlSerializer::arrayVariantFromXmlElement(const XmlElement& element)
{
    // Nesting is bounded by the document's depth limit, checked at parse time.
    std::vector<Variant> items;
    for (const XmlElement* child = element.firstChildElement(); child; child = child->nextSiblingElement())
    {
        Variant item = variantFromXmlElement(*child);
        // Later items move up past an unreadable one: Int elements holding 1, x and 3 give the
        // array 1, 3.
        if (item.isValid()) items.push_back(item);
    }
    return Variant(items);
}

} // namespace zvl
