#pragma once

// The parser behind XmlDocumentImpl: one pass over a document's bytes that
// builds the adopted tree (XmlElementImpl objects, texts ahead of child
// elements, comments, declarations and unknown nodes dropped) directly. Its
// second form builds the whole tree with every node where it stands, for
// documents that are edited and written back.
//
// It reads markup as TinyXML 2.6 reads it, token for token: the same node
// kinds and their ends (an unknown "<!...>" ends at the first ">", quotes
// included), entities, UTF-8 lead bytes, white-space rules and errors, so a
// document means what it meant before. It differs in what TinyXML cannot
// give untrusted input: it never recurses (TinyXML's parser recurses once per
// level, so deep nesting overflowed the stack), never reads past the bytes it
// is given, builds one tree instead of a parsed tree plus its adopted copy,
// and stops at the limits of XmlDocument, so that no document can make it
// take more than linear time or a few times its size in memory.

#include "zvlString.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace zvl {

class XmlElementImpl;

// One element met by a streamed reading (XmlParser::visit): its depth (1 for
// the root), its name and its attributes as stored (UTF-8), read as the
// elements of a document read them. Valid during the visitor's call only.
class XmlVisitedElement
{
public:
    int depth() const { return m_depth; }
    const std::string& name() const { return m_name; }
    // The stored text, or null when the element has no such attribute.
    const char* rawAttribute(const char* name) const;
    bool getAttributeBool(const char* name, bool defaultValue) const;
    String getAttributeString(const char* name, const String& defaultValue) const;
    int getAttributeInt(const char* name, int defaultValue) const;
    float getAttributeFloat(const char* name, float defaultValue) const;
    // The attributes in document order.
    size_t numAttributes() const { return m_numAttributes; }
    const std::string& attributeName(size_t i) const { return m_attributes[i].first; }
    const std::string& attributeValue(size_t i) const { return m_attributes[i].second; }

    // The reader's steps: a new element, then its attributes (false for a
    // name the element has already).
    void start(int depth, const char* name, size_t nameLength);
    bool addAttribute(const std::string& name, const std::string& value);

private:
    int m_depth = 0;
    std::string m_name;
    // Kept between elements, so that their strings keep their room.
    std::vector<std::pair<std::string, std::string>> m_attributes;
    size_t m_numAttributes = 0;
};

// What a streamed reading reports, in document order, of the first
// top-level element and everything inside it. A false answer stops the
// reading.
class XmlVisitor
{
public:
    virtual ~XmlVisitor() {}
    virtual bool element(const XmlVisitedElement& element) = 0;
    // A text (or a CDATA section) directly inside the element at that
    // depth; texts of white space only are none, as in a document.
    virtual bool text(int depth, const std::string& text, bool cdata)
    {
        (void)depth;
        (void)text;
        (void)cdata;
        return true;
    }
    // The end of the element at that depth.
    virtual bool endElement(int depth)
    {
        (void)depth;
        return true;
    }
};

class XmlParser
{
public:
    enum Result
    {
        PARSED = 0,
        // Not well-formed, or no top-level element.
        MALFORMED,
        TOO_LARGE,
        TOO_DEEP,
        TOO_MANY_ELEMENTS,
        TOO_MANY_ATTRIBUTES,
        // A visitor stopped the reading.
        STOPPED
    };

    // Parses text[0, length), read up to its first zero byte. On PARSED,
    // *root is the first top-level element, detached and owned by the
    // caller, with "xmlns" as its first attribute: the document's own value
    // or, without one, namespaceUri. condenseWhiteSpace is TinyXML's
    // process-wide setting.
    static Result parse(const char* text, size_t length, bool condenseWhiteSpace, const char* namespaceUri,
                        XmlElementImpl** root);

    // Reads the document as parse does, under the same limits, building no
    // tree: the visitor is told of the root element, everything inside it
    // and its end (the rest of the document is read and checked, not
    // reported). Memory stays that of the largest element, so a table of a
    // million rows takes no more than one row. PARSED only when the whole
    // document parses (and the visitor never stopped it): a visitor that
    // acts on what it is told before the end must be ready to drop it.
    static Result visit(const char* text, size_t length, bool condenseWhiteSpace, XmlVisitor& visitor);

    // Makes the element of that name (as stored bytes) for parseDocument.
    using ElementFactory = TiXmlElement* (*)(const char* name);
    // The whole document as TinyXML's own parser builds it, in the same
    // bounds: every top-level node and every node below it in document order
    // (declarations, comments, unknown nodes, texts and CDATA sections,
    // elements made by createElement). On PARSED the nodes are appended to
    // document; on any other result it is left as it was. MALFORMED also
    // for a text that holds no node at all.
    static Result parseDocument(const char* text, size_t length, bool condenseWhiteSpace,
                                ElementFactory createElement, TiXmlNode* document);

    // What a refusal other than MALFORMED was about, naming the limit ("nests
    // elements deeper than 256 levels"); empty for PARSED and MALFORMED.
    static std::string limitText(Result result);
};

} // namespace zvl
