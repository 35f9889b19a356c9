#pragma once

// The XML form of a property-set collection: one "PropertySetCollection"
// element, one "PropertySet" element per set (attribute "classType"), and
// one element per valid value named after its type ("Int", "UInt", "Double",
// "Float", "Bool", "Vec3d", "Color3f", "String", "Array") with the value as
// text and its key in "key". Arrays hold one child element per valid item
// and nest. Reading is lenient: names match in any letter case, and values
// that do not convert or have no key are passed over. Stateless; nothing is
// logged.

namespace zvl {

class PropertySet;
class PropertySetCollection;
class String;
class Variant;
class XmlElement;

class PropertyXmlSerializer
{
public:
    static void toXml(const PropertySetCollection& collection, XmlElement* parent);
    static void toPropertySetCollection(const XmlElement& collectionElement, PropertySetCollection* collection);

private:
    static void createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent);
    static XmlElement* createAddXmlElementFromVariant(const Variant& value, XmlElement* parent);
    static XmlElement* createAddXmlElementFromArrayVariant(const Variant& value, XmlElement* parent);
    static String valueTextFromVec3dVariant(const Variant& value);
    static String valueTextFromColor3fVariant(const Variant& value);

    static PropertySet* createPropertySetFromXmlElement(const XmlElement& element);
    static Variant variantFromXmlElement(const XmlElement& element);
    static Variant variantFromVec3dValueText(const String& text);
    static Variant variantFromColor3fValueText(const String& text);
    static Variant arrayVariantFromXmlElement(const XmlElement& element);
};

} // namespace zvl
