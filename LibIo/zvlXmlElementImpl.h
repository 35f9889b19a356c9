#pragma once

// The element of the TinyXML-backed document: at once the interface and a
// TinyXML element, so the tree's own links lead to objects that can be handed
// out without a lookup table.

#include "zvlXmlElement.h"

#include <tinyxml.h>

namespace zvl {

class XmlElementImpl : public XmlElement, public TiXmlElement
{
public:
    explicit XmlElementImpl(const String& name);
    // The name as stored bytes, taken over unchanged (adoption of a parsed
    // tree).
    explicit XmlElementImpl(const char* rawName);
    ~XmlElementImpl() override;

    // The interface object of a TinyXML element of a document of ours, or
    // null for any other node.
    static XmlElementImpl* fromNode(TiXmlNode* node);
    static const XmlElementImpl* fromNode(const TiXmlNode* node);

    void setAttributeBool(const String& name, bool value) override;
    void setAttributeString(const String& name, const String& value) override;
    void setAttributeInt(const String& name, int value) override;
    void setAttributeInt64(const String& name, int64_t value) override;
    void setAttributeFloat(const String& name, float value) override;
    void setAttributeDouble(const String& name, double value) override;
    void setAttributeVector(const String& name, const Vector3<double>& value) override;
    void setAttributeColor(const String& name, const Color3f& value) override;

    bool getAttributeBool(const String& name, bool defaultValue, bool* found) const override;
    String getAttributeString(const String& name, const String& defaultValue, bool* found) const override;
    int getAttributeInt(const String& name, int defaultValue, bool* found) const override;
    int64_t getAttributeInt64(const String& name, int64_t defaultValue, bool* found) const override;
    float getAttributeFloat(const String& name, float defaultValue, bool* found) const override;
    double getAttributeDouble(const String& name, double defaultValue, bool* found) const override;
    Vector3<double> getAttributeVector(const String& name, const Vector3<double>& defaultValue,
                                       bool* found) const override;
    Color3f getAttributeColor(const String& name, const Color3f& defaultValue, bool* found) const override;
    void getAttributes(std::vector<String>& names, std::vector<String>& values) override;

    XmlElement* firstChildElement() override;
    const XmlElement* firstChildElement() const override;
    XmlElement* firstChildElement(const String& name) override;
    const XmlElement* firstChildElement(const String& name) const override;
    XmlElement* nextSiblingElement() override;
    const XmlElement* nextSiblingElement() const override;
    XmlElement* nextSiblingElement(const String& name) override;
    const XmlElement* nextSiblingElement(const String& name) const override;

    XmlElement* addChildElement(const String& name, const String& valueText) override;
    bool removeChildElement(XmlElement* element) override;

    String name() const override;
    String valueText() const override;
    bool setValueText(const String& text) override;

private:
    // The attribute's stored text, or null when absent.
    const char* rawAttribute(const String& name) const;
};

} // namespace zvl
