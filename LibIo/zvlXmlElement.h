#pragma once

// One element of an XML document (see zvlXmlDocument.h): typed attribute
// access and navigation. Elements belong to their document and are never
// deleted by callers; a pointer stays valid until the element is removed or
// its document is cleared or destroyed.
//
// Numbers are written and read with '.' as the decimal point whatever the
// process locale, so a document reads back the same on every machine.

#include "zvlString.h"

#include <cstdint>
#include <vector>

namespace zvl {

template <typename T> class Vector3;
class Color3f;

class XmlElement
{
public:
    virtual ~XmlElement() {}

    virtual void setAttributeBool(const String& name, bool value) = 0;
    virtual void setAttributeString(const String& name, const String& value) = 0;
    virtual void setAttributeInt(const String& name, int value) = 0;
    virtual void setAttributeInt64(const String& name, int64_t value) = 0;
    // The largest finite value is written as "Undefined".
    virtual void setAttributeFloat(const String& name, float value) = 0;
    virtual void setAttributeDouble(const String& name, double value) = 0;
    virtual void setAttributeVector(const String& name, const Vector3<double>& value) = 0;
    virtual void setAttributeColor(const String& name, const Color3f& value) = 0;

    // Every getter returns the default when the attribute is absent; found,
    // when given, tells whether the attribute was there (and, for the
    // numeric getters, whether it held a number; see the sources).
    virtual bool getAttributeBool(const String& name, bool defaultValue, bool* found = nullptr) const = 0;
    virtual String getAttributeString(const String& name, const String& defaultValue, bool* found = nullptr) const = 0;
    virtual int getAttributeInt(const String& name, int defaultValue, bool* found = nullptr) const = 0;
    virtual int64_t getAttributeInt64(const String& name, int64_t defaultValue, bool* found = nullptr) const = 0;
    virtual float getAttributeFloat(const String& name, float defaultValue, bool* found = nullptr) const = 0;
    virtual double getAttributeDouble(const String& name, double defaultValue, bool* found = nullptr) const = 0;
    virtual Vector3<double> getAttributeVector(const String& name, const Vector3<double>& defaultValue,
                                               bool* found = nullptr) const = 0;
    virtual Color3f getAttributeColor(const String& name, const Color3f& defaultValue, bool* found = nullptr) const = 0;
    // Appends every attribute's name and value, in document order.
    virtual void getAttributes(std::vector<String>& names, std::vector<String>& values) = 0;

    virtual XmlElement* firstChildElement() = 0;
    virtual const XmlElement* firstChildElement() const = 0;
    virtual XmlElement* firstChildElement(const String& name) = 0;
    virtual const XmlElement* firstChildElement(const String& name) const = 0;
    virtual XmlElement* nextSiblingElement() = 0;
    virtual const XmlElement* nextSiblingElement() const = 0;
    virtual XmlElement* nextSiblingElement(const String& name) = 0;
    virtual const XmlElement* nextSiblingElement(const String& name) const = 0;

    virtual XmlElement* addChildElement(const String& name, const String& valueText) = 0;
    // Destroys a child with its subtree; false for null or a foreign element.
    virtual bool removeChildElement(XmlElement* element) = 0;

    virtual String name() const = 0;
    // The first text child only.
    virtual String valueText() const = 0;
    virtual bool setValueText(const String& text) = 0;
};

} // namespace zvl
