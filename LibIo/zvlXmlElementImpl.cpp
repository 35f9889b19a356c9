// Attribute texts are UTF-8; numbers go through the C-locale formatter and
// parser of the framework (zvl::String::number, zvl::NumberParser), never
// through TinyXML's locale-bound queries, so "0.5" means one half whatever
// LC_NUMERIC says.
#include "zvlXmlElementImpl.h"

#include "zvlXmlAttributeText.h"

#include "zvlColor3.h"
#include "zvlNumberParser.h"
#include "zvlVector3.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

namespace zvl {

namespace {

// Every name and text that goes into TinyXML passes through here. The setters and lookups use the
// result only as a temporary, whose c_str() stays valid just until the end of the full expression,
// so the pointer must not be kept.
std::string xmlUtf8(const String& text)
{
    const CharArray bytes = text.toUtf8();
    return std::string(bytes.ptr(), bytes.size());
}

// "%g" with six significant digits, C locale.
std::string xmlNumberText(double value)
{
    // Only six digits survive: 1234567 is stored as "1.23457e+06". A float widened to double still
    // reads cleanly, 0.1f giving "0.1".
    const CharArray text = String::number(value, 'g', 6).toAscii();
    return std::string(text.ptr(), text.size());
}

// The parts of a text split at blanks (runs count as one separator).
std::vector<std::string> xmlSplitAtBlanks(const char* text)
{
    // Only ' ' separates. " 1  2 3 " gives three parts, but a tab stays inside its part, so "1\t2
    // 3" gives two.
    std::vector<std::string> parts;
    const char* p = text;
    while (*p)
    {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        // Trailing blanks bring the loop here with nothing left to read; without the test they
        // would add an empty part and spoil the callers' count of three.
        if (p > start) parts.emplace_back(start, static_cast<size_t>(p - start));
    }
    return parts;
}

} // namespace

XmlElementImpl::XmlElementImpl(const String& name) : TiXmlElement(xmlUtf8(name)) {}

// TinyXML builds a string from the pointer, which null would make undefined, so null becomes an
// empty name.
XmlElementImpl::XmlElementImpl(const char* rawName) : TiXmlElement(rawName ? rawName : "") {}

XmlElementImpl::~XmlElementImpl() {}

XmlElementImpl* XmlElementImpl::fromNode(TiXmlNode* node)
{
    // ToElement() turns away texts and comments; the cast then gives null for a plain
    // TiXmlElement. It must stay a dynamic or static cast, since the interface and the TinyXML
    // node are separate bases at different addresses.
    return node && node->ToElement() ? dynamic_cast<XmlElementImpl*>(node) : nullptr;
}

const XmlElementImpl* XmlElementImpl::fromNode(const TiXmlNode* node)
{
    return node && node->ToElement() ? dynamic_cast<const XmlElementImpl*>(node) : nullptr;
}

const char* XmlElementImpl::rawAttribute(const String& name) const
{
    // The pointer leads into the attribute's own storage and goes stale once that attribute is
    // changed or removed.
    return Attribute(xmlUtf8(name).c_str());
}

void XmlElementImpl::setAttributeBool(const String& name, bool value)
{
    setAttributeString(name, String(value ? "true" : "false"));
}

void XmlElementImpl::setAttributeString(const String& name, const String& value)
{
    // An existing attribute of this name has its value replaced, so names stay unique within the
    // element.
    SetAttribute(xmlUtf8(name).c_str(), xmlUtf8(value).c_str());
}

void XmlElementImpl::setAttributeInt(const String& name, int value)
{
    SetAttribute(xmlUtf8(name).c_str(), std::to_string(value).c_str());
}

void XmlElementImpl::setAttributeInt64(const String& name, int64_t value)
{
    setAttributeString(name, String(std::to_string(value)));
}

void XmlElementImpl::setAttributeFloat(const String& name, float value)
{
    // FLT_MAX is the mark for "no value" and is matched exactly; -FLT_MAX is written as a number.
    setAttributeString(name, String(value == FLT_MAX ? std::string("Undefined") : xmlNumberText(value)));
}

void XmlElementImpl::setAttributeDouble(const String& name, double value)
{
    // The mark here is DBL_MAX. A float's FLT_MAX widened to double does not match it and is
    // written as "3.40282e+38".
    setAttributeString(name, String(value == DBL_MAX ? std::string("Undefined") : xmlNumberText(value)));
}

void XmlElementImpl::setAttributeVector(const String& name, const Vector3<double>& value)
{
    // The components get no "Undefined" mark. (1, 0.5, -2) becomes "1 0.5 -2", the form
    // getAttributeVector splits again.
    setAttributeString(name, String(xmlNumberText(value.x()) + " " + xmlNumberText(value.y()) + " " +
                                    xmlNumberText(value.z())));
}

void XmlElementImpl::setAttributeColor(const String& name, const Color3f& value)
{
    setAttributeString(name, String(xmlNumberText(value.r()) + " " + xmlNumberText(value.g()) + " " +
                                    xmlNumberText(value.b())));
}

bool XmlElementImpl::getAttributeBool(const String& name, bool defaultValue, bool* found) const
{
    // Streamed elements (XmlVisitedElement) convert through the same XmlAttributeText functions,
    // so a text reads alike in both forms.
    return XmlAttributeText::toBool(rawAttribute(name), defaultValue, found);
}

String XmlElementImpl::getAttributeString(const String& name, const String& defaultValue, bool* found) const
{
    return XmlAttributeText::toString(rawAttribute(name), defaultValue, found);
}

int XmlElementImpl::getAttributeInt(const String& name, int defaultValue, bool* found) const
{
    return XmlAttributeText::toInt(rawAttribute(name), defaultValue, found);
}

int64_t XmlElementImpl::getAttributeInt64(const String& name, int64_t defaultValue, bool* found) const
{
    return XmlAttributeText::toInt64(rawAttribute(name), defaultValue, found);
}

float XmlElementImpl::getAttributeFloat(const String& name, float defaultValue, bool* found) const
{
    return XmlAttributeText::toFloat(rawAttribute(name), defaultValue, found);
}

double XmlElementImpl::getAttributeDouble(const String& name, double defaultValue, bool* found) const
{
    return XmlAttributeText::toDouble(rawAttribute(name), defaultValue, found);
}

Vector3<double> XmlElementImpl::getAttributeVector(const String& name, const Vector3<double>& defaultValue,
                                                   bool* found) const
{
    // Cleared first so that the early return reports an absent or empty attribute as not found.
    if (found) *found = false;
    const char* text = rawAttribute(name);
    if (!text || !*text) return defaultValue;
    // Set before the parts are counted: "1 2" returns the default with found true, which tells a
    // malformed value from a missing one.
    if (found) *found = true;
    const std::vector<std::string> parts = xmlSplitAtBlanks(text);
    if (parts.size() != 3) return defaultValue;
    return Vector3<double>(NumberParser::parseDouble(parts[0].c_str()), NumberParser::parseDouble(parts[1].c_str()),
                           NumberParser::parseDouble(parts[2].c_str()));
}

Color3f XmlElementImpl::getAttributeColor(const String& name, const Color3f& defaultValue, bool* found) const
{
    if (found) *found = false;
    const char* text = rawAttribute(name);
    if (!text || !*text) return defaultValue;
    if (found) *found = true;
    // Same rules as getAttributeVector: exactly three parts, or the default. The components are
    // parsed as doubles, then narrowed, with no clamping to a range.
    const std::vector<std::string> parts = xmlSplitAtBlanks(text);
    if (parts.size() != 3) return defaultValue;
    return Color3f(static_cast<float>(NumberParser::parseDouble(parts[0].c_str())),
                   static_cast<float>(NumberParser::parseDouble(parts[1].c_str())),
                   static_cast<float>(NumberParser::parseDouble(parts[2].c_str())));
}

void XmlElementImpl::getAttributes(std::vector<String>& names, std::vector<String>& values)
{
    // Appends in document order without clearing the vectors. Names and values pair up by index
    // only if both had the same size on entry.
    for (const TiXmlAttribute* attribute = FirstAttribute(); attribute; attribute = attribute->Next())
    {
        names.push_back(String(attribute->Name()));
        values.push_back(String(attribute->Value()));
    }
}

XmlElement* XmlElementImpl::firstChildElement()
{
    // TinyXML skips texts and comments. The result still belongs to the tree and must not be
    // deleted by the caller.
    return fromNode(FirstChildElement());
}

const XmlElement* XmlElementImpl::firstChildElement() const
{
    return fromNode(FirstChildElement());
}

XmlElement* XmlElementImpl::firstChildElement(const String& name)
{
    return fromNode(FirstChildElement(xmlUtf8(name).c_str()));
}

const XmlElement* XmlElementImpl::firstChildElement(const String& name) const
{
    return fromNode(FirstChildElement(xmlUtf8(name).c_str()));
}

XmlElement* XmlElementImpl::nextSiblingElement()
{
    return fromNode(NextSiblingElement());
}

const XmlElement* XmlElementImpl::nextSiblingElement() const
{
    return fromNode(NextSiblingElement());
}

XmlElement* XmlElementImpl::nextSiblingElement(const String& name)
{
    // The search starts behind this element, so firstChildElement(name) followed by repeated calls
    // here visits the children of that name in order.
    return fromNode(NextSiblingElement(xmlUtf8(name).c_str()));
}

const XmlElement* XmlElementImpl::nextSiblingElement(const String& name) const
{
    return fromNode(NextSiblingElement(xmlUtf8(name).c_str()));
}

XmlElement* XmlElementImpl::addChildElement(const String& name, const String& valueText)
{
    XmlElementImpl* child = new XmlElementImpl(name);
    // An empty text adds no node, so the child stays without content.
    if (!valueText.isEmpty()) child->setValueText(valueText);
    // The tree owns the child from here on; the returned pointer lasts until the child or an
    // ancestor is removed.
    LinkEndChild(child);
    return child;
}

bool XmlElementImpl::removeChildElement(XmlElement* element)
{
    XmlElementImpl* child = dynamic_cast<XmlElementImpl*>(element);
    // Null and anything but a direct child, a grandchild included, are refused and left untouched.
    if (!child || child->Parent() != this) return false;
    // TinyXML deletes the child with its whole subtree, so pointers to any of them dangle after a
    // true result.
    return RemoveChild(child);
}

String XmlElementImpl::name() const
{
    return String(Value());
}

String XmlElementImpl::valueText() const
{
    // Only the first direct text counts, CDATA included: with "x", an element and "y" as children
    // in that order the result is "x". Texts inside child elements are not looked at.
    for (const TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (const TiXmlText* text = node->ToText()) return String::fromUtf8(text->Value());
    }
    return String();
}

bool XmlElementImpl::setValueText(const String& text)
{
    const std::string bytes = xmlUtf8(text);
    for (TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (TiXmlText* textNode = node->ToText())
        {
            // Changed in place, so the node keeps its position and CDATA flag; further texts stay
            // as they are.
            textNode->SetValue(bytes.c_str());
            return true;
        }
    }
    // With no text yet, the new one goes behind any child elements. Unlike addChildElement, an
    // empty text makes a node here too.
    LinkEndChild(new TiXmlText(bytes.c_str()));
    return true;
}

} // namespace zvl
