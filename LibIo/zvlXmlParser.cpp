// The bounded parser. Each reading step below is TinyXML 2.6's step of the
// same name, with "*p" read through at(), which gives 0 at the end of the
// bytes (TinyXML reads a zero-terminated string), and with the recursion of
// element parsing turned into a stack of open elements:
//
// - identify: "<?xml" (any case) a declaration, "<!--" a comment,
//   "<![CDATA[" a CDATA text, "<!" an unknown node, "<" followed by a letter,
//   "_" or a byte from 127 on an element, anything else after "<" an unknown
//   node. Unknown nodes end at the first ">", quotes or not; comments at the
//   first "-->"; CDATA at the first "]]>"; declarations read their version,
//   encoding and standalone values as quoted attributes.
// - texts and quoted attribute values decode entities (the five named ones
//   and numeric ones; any other "&" is dropped) and, once the document is
//   UTF-8, step over a character's whole UTF-8 sequence at once.
// - a text of white space only is no node; texts keep their white space
//   unless the process-wide condensing is on.
//
// Only the first top-level element is kept; the rest of the document is read
// all the same, since a fault anywhere fails the document as it did before.
//
// A streamed reading (visit) takes the same steps with no tree: each element
// is read into one XmlVisitedElement, which is handed to the visitor and
// then reused; texts and element ends go to the visitor as they come.

#include "zvlXmlParser.h"

#include "zvlXmlAttributeText.h"

#include "zvlXmlDocument.h"
#include "zvlXmlElementImpl.h"

#include <tinyxml.h>

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zvl {

namespace {

enum XmlParseEncoding
{
    XMLPARSE_UNKNOWN,
    XMLPARSE_UTF8,
    XMLPARSE_LEGACY
};

enum XmlParseNodeKind
{
    XMLPARSE_NONE,
    XMLPARSE_DECLARATION,
    XMLPARSE_COMMENT,
    XMLPARSE_CDATA,
    XMLPARSE_UNKNOWN_NODE,
    XMLPARSE_ELEMENT
};

// isspace of the C locale.
inline bool xmlParseIsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// TinyXML's letters: those of the C locale below 127, and every byte from
// 127 on (part of a character it does not try to classify).
inline bool xmlParseIsAlpha(unsigned char c)
{
    return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool xmlParseIsAlnum(unsigned char c)
{
    return xmlParseIsAlpha(c) || (c >= '0' && c <= '9');
}

// The bytes a UTF-8 lead byte stands for, as TinyXML's table gives them
// (invalid leads count one byte).
inline int xmlParseUtf8Step(unsigned char c)
{
    if (c < 0xC2) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return c < 0xF5 ? 4 : 1;
}

inline char xmlParseLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool xmlParseIsBlank(const std::string& text)
{
    for (char c : text)
        if (!xmlParseIsWhite(c)) return false;
    return true;
}

// TinyXML's conversion of a code point, up to 0x1FFFFF; larger ones give
// nothing.
void xmlParseAppendUtf8(unsigned long ucs, std::string* out)
{
    if (ucs < 0x80)
    {
        out->push_back(static_cast<char>(ucs));
    }
    else if (ucs < 0x800)
    {
        out->push_back(static_cast<char>(0xC0 | (ucs >> 6)));
        out->push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
    }
    else if (ucs < 0x10000)
    {
        out->push_back(static_cast<char>(0xE0 | (ucs >> 12)));
        out->push_back(static_cast<char>(0x80 | ((ucs >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
    }
    else if (ucs < 0x200000)
    {
        out->push_back(static_cast<char>(0xF0 | (ucs >> 18)));
        out->push_back(static_cast<char>(0x80 | ((ucs >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((ucs >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
    }
}

struct XmlParseEntity
{
    const char* text;
    size_t length;
    char value;
};

const XmlParseEntity s_xmlParseEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};

// An element whose content is being read, with what its end tag must name.
struct XmlParseFrame
{
    TiXmlElement* element;
    const char* name;
    size_t nameLength;
    // Texts go ahead of it once it is set (texts first, then elements).
    TiXmlNode* firstChildElement;
};

TiXmlElement* xmlParseAdoptedElement(const char* name)
{
    return new XmlElementImpl(name);
}

class XmlBoundedReader
{
public:
    // Whole: every node where it stands (parseDocument); otherwise the
    // adopted tree of the format's documents. With a visitor, elements are
    // reported instead of built.
    XmlBoundedReader(const char* end, bool condense, XmlParser::ElementFactory createElement, bool whole,
                     XmlVisitor* visitor = nullptr)
        : m_end(end), m_condense(condense), m_createElement(createElement), m_whole(whole), m_visitor(visitor)
    {
    }

    // The first top-level element goes to *root; in the whole form every
    // top-level node goes to *nodes instead.
    XmlParser::Result parseDocument(const char* text, const char* namespaceUri, TiXmlElement** root,
                                    std::vector<std::unique_ptr<TiXmlNode>>* nodes);

private:
    char at(const char* p) const { return p < m_end ? *p : '\0'; }
    const char* fail()
    {
        m_error = true;
        return nullptr;
    }
    const char* refuse(XmlParser::Result limit)
    {
        if (m_limit == XmlParser::PARSED) m_limit = limit;
        return fail();
    }
    // A visitor's answer: false stops the reading.
    const char* visited(bool goOn, const char* p) { return goOn ? p : refuse(XmlParser::STOPPED); }
    bool reporting() const { return m_visitor && m_reporting; }

    const char* skipWhiteSpace(const char* p) const;
    bool stringEqual(const char* p, const char* tag, bool ignoreCase) const;
    const char* readName(const char* p) const;
    const char* getChar(const char* p, std::string* out) const;
    const char* getEntity(const char* p, std::string* out) const;
    const char* readText(const char* p, std::string* text, bool trimWhiteSpace, const char* endTag) const;
    XmlParseNodeKind identify(const char* p) const;
    const char* parseDeclaration(const char* p, std::string* version, std::string* encoding,
                                 std::string* standalone);
    const char* parseComment(const char* p, std::string* value);
    const char* parseUnknown(const char* p, std::string* value);
    // The node that starts at p (anything but an element or a text) as
    // TinyXML makes it, and where its reading ended (null when it failed;
    // TinyXML keeps such a node all the same).
    std::unique_ptr<TiXmlNode> parseOtherNode(XmlParseNodeKind kind, const char** p);
    const char* parseCData(const char* p, std::string* value);
    const char* parseText(const char* p, std::string* value);
    const char* parseAttribute(const char* p, bool reportErrors, std::string* name, std::string* value);
    const char* parseOpenTag(const char* p, size_t depth, const char* namespaceUri, TiXmlElement** element,
                             bool* open);
    const char* parseElement(const char* p, const char* namespaceUri, TiXmlElement** element);
    // False when a visitor stopped the reading.
    bool addText(XmlParseFrame& frame, const std::string& text, bool cdata);

    const char* const m_end;
    const bool m_condense;
    const XmlParser::ElementFactory m_createElement;
    const bool m_whole;
    XmlVisitor* const m_visitor;
    // Whether the element read belongs to the first top-level one.
    bool m_reporting = true;
    XmlVisitedElement m_visited;
    XmlParseEncoding m_encoding = XMLPARSE_UNKNOWN;
    bool m_error = false;
    XmlParser::Result m_limit = XmlParser::PARSED;
    int m_numElements = 0;
    std::vector<XmlParseFrame> m_stack;
    std::string m_text;
    std::string m_name;
    std::string m_value;
};

const char* XmlBoundedReader::skipWhiteSpace(const char* p) const
{
    if (!p || !at(p)) return nullptr;
    if (m_encoding == XMLPARSE_UTF8)
    {
        while (at(p))
        {
            // Byte-order marks (and the two non-characters next to them) are
            // skipped as white space.
            const unsigned char c1 = static_cast<unsigned char>(at(p + 1));
            const unsigned char c2 = static_cast<unsigned char>(at(p + 2));
            if (static_cast<unsigned char>(*p) == 0xEF &&
                ((c1 == 0xBB && c2 == 0xBF) || (c1 == 0xBF && (c2 == 0xBE || c2 == 0xBF))))
            {
                p += 3;
                continue;
            }
            if (!xmlParseIsWhite(*p)) break;
            ++p;
        }
    }
    else
    {
        while (at(p) && xmlParseIsWhite(*p)) ++p;
    }
    return p;
}

bool XmlBoundedReader::stringEqual(const char* p, const char* tag, bool ignoreCase) const
{
    if (!p || !at(p)) return false;
    for (; *tag; ++p, ++tag)
    {
        const char c = at(p);
        if (!c || (ignoreCase ? xmlParseLower(c) != xmlParseLower(*tag) : c != *tag)) return false;
    }
    return true;
}

// Past the name that starts at p, or null when none starts there.
const char* XmlBoundedReader::readName(const char* p) const
{
    if (!p || !at(p) || !(xmlParseIsAlpha(static_cast<unsigned char>(*p)) || *p == '_')) return nullptr;
    while (at(p) && (xmlParseIsAlnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' ||
                     *p == ':'))
        ++p;
    return p;
}

const char* XmlBoundedReader::getChar(const char* p, std::string* out) const
{
    const int length = m_encoding == XMLPARSE_UTF8 ? xmlParseUtf8Step(static_cast<unsigned char>(*p)) : 1;
    if (length == 1)
    {
        if (*p == '&') return getEntity(p, out);
        out->push_back(*p);
        return p + 1;
    }
    // The whole sequence, whatever its bytes; zero bytes stand for those
    // past the end, which ends the reading.
    char bytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < length && p + i < m_end; ++i) bytes[i] = p[i];
    out->append(bytes, static_cast<size_t>(length));
    return m_end - p > length ? p + length : m_end;
}

const char* XmlBoundedReader::getEntity(const char* p, std::string* out) const
{
    if (at(p + 1) == '#' && at(p + 2))
    {
        const bool hex = at(p + 2) == 'x';
        if (hex && !at(p + 3)) return nullptr;
        const char* digits = p + (hex ? 3 : 2);
        const char* q = static_cast<const char*>(std::memchr(digits, ';', static_cast<size_t>(m_end - digits)));
        if (!q) return nullptr;
        const ptrdiff_t delta = q - p;
        // Read backwards from the ';' to the 'x' or '#', in TinyXML's
        // arithmetic (a 32-bit multiplier).
        unsigned long ucs = 0;
        unsigned mult = 1;
        for (--q; *q != (hex ? 'x' : '#'); --q)
        {
            unsigned digit = 0;
            if (*q >= '0' && *q <= '9')
                digit = static_cast<unsigned>(*q - '0');
            else if (hex && *q >= 'a' && *q <= 'f')
                digit = static_cast<unsigned>(*q - 'a' + 10);
            else if (hex && *q >= 'A' && *q <= 'F')
                digit = static_cast<unsigned>(*q - 'A' + 10);
            else
                return nullptr;
            ucs += mult * digit;
            mult *= hex ? 16u : 10u;
        }
        if (m_encoding == XMLPARSE_UTF8)
            xmlParseAppendUtf8(ucs, out);
        else
            out->push_back(static_cast<char>(ucs));
        return p + delta + 1;
    }
    for (const XmlParseEntity& entity : s_xmlParseEntities)
    {
        if (static_cast<size_t>(m_end - p) >= entity.length && std::memcmp(entity.text, p, entity.length) == 0)
        {
            out->push_back(entity.value);
            return p + entity.length;
        }
    }
    // Not an entity: the '&' is dropped.
    return p + 1;
}

const char* XmlBoundedReader::readText(const char* p, std::string* text, bool trimWhiteSpace,
                                       const char* endTag) const
{
    text->clear();
    if (!trimWhiteSpace || !m_condense)
    {
        while (p && at(p) && !stringEqual(p, endTag, false)) p = getChar(p, text);
    }
    else
    {
        bool whiteSpace = false;
        p = skipWhiteSpace(p);
        while (p && at(p) && !stringEqual(p, endTag, false))
        {
            if (xmlParseIsWhite(*p))
            {
                whiteSpace = true;
                ++p;
                continue;
            }
            if (whiteSpace)
            {
                text->push_back(' ');
                whiteSpace = false;
            }
            p = getChar(p, text);
        }
    }
    if (p && at(p)) p += std::strlen(endTag);
    return p && at(p) ? p : nullptr;
}

XmlParseNodeKind XmlBoundedReader::identify(const char* p) const
{
    p = skipWhiteSpace(p);
    if (!p || at(p) != '<') return XMLPARSE_NONE;
    if (stringEqual(p, "<?xml", true)) return XMLPARSE_DECLARATION;
    if (stringEqual(p, "<!--", false)) return XMLPARSE_COMMENT;
    if (stringEqual(p, "<![CDATA[", false)) return XMLPARSE_CDATA;
    if (stringEqual(p, "<!", false)) return XMLPARSE_UNKNOWN_NODE;
    const unsigned char next = static_cast<unsigned char>(at(p + 1));
    // A zero byte is no letter: the end of the bytes makes an unknown node.
    if (next && (xmlParseIsAlpha(next) || next == '_')) return XMLPARSE_ELEMENT;
    return XMLPARSE_UNKNOWN_NODE;
}

// Its failures set no error (TinyXML reads the values with attributes of no
// document): a broken declaration ends the document where it stands.
const char* XmlBoundedReader::parseDeclaration(const char* p, std::string* version, std::string* encoding,
                                               std::string* standalone)
{
    p = skipWhiteSpace(p) + 5;
    while (p && at(p))
    {
        if (*p == '>') return p + 1;
        p = skipWhiteSpace(p);
        if (stringEqual(p, "version", true))
            p = parseAttribute(p, false, &m_name, version);
        else if (stringEqual(p, "standalone", true))
            p = parseAttribute(p, false, &m_name, standalone);
        else if (stringEqual(p, "encoding", true))
            p = parseAttribute(p, false, &m_name, encoding);
        else
            while (p && at(p) && *p != '>' && !xmlParseIsWhite(*p)) ++p;
    }
    return nullptr;
}

const char* XmlBoundedReader::parseComment(const char* p, std::string* value)
{
    p = skipWhiteSpace(p) + 4;
    const char* start = p;
    while (at(p) && !stringEqual(p, "-->", false))
    {
        const char* dash = static_cast<const char*>(std::memchr(p + 1, '-', static_cast<size_t>(m_end - p - 1)));
        p = dash ? dash : m_end;
    }
    if (value) value->assign(start, static_cast<size_t>(p - start));
    return at(p) ? p + 3 : p;
}

const char* XmlBoundedReader::parseUnknown(const char* p, std::string* value)
{
    p = skipWhiteSpace(p) + 1;
    const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(m_end - p)));
    if (value) value->assign(p, static_cast<size_t>((close ? close : m_end) - p));
    return close ? close + 1 : m_end;
}

std::unique_ptr<TiXmlNode> XmlBoundedReader::parseOtherNode(XmlParseNodeKind kind, const char** p)
{
    std::string value;
    if (kind == XMLPARSE_DECLARATION)
    {
        std::string version, encoding, standalone;
        *p = parseDeclaration(*p, &version, &encoding, &standalone);
        return std::unique_ptr<TiXmlNode>(
            new TiXmlDeclaration(version.c_str(), encoding.c_str(), standalone.c_str()));
    }
    if (kind == XMLPARSE_COMMENT)
    {
        *p = parseComment(*p, &value);
        return std::unique_ptr<TiXmlNode>(new TiXmlComment(value.c_str()));
    }
    if (kind == XMLPARSE_CDATA)
    {
        *p = parseCData(*p, &value);
        TiXmlText* text = new TiXmlText(value.c_str());
        text->SetCDATA(true);
        return std::unique_ptr<TiXmlNode>(text);
    }
    *p = parseUnknown(*p, &value);
    TiXmlUnknown* unknown = new TiXmlUnknown();
    unknown->SetValue(value.c_str());
    return std::unique_ptr<TiXmlNode>(unknown);
}

const char* XmlBoundedReader::parseCData(const char* p, std::string* value)
{
    const char* start = p + 9;
    p = start;
    while (at(p) && !stringEqual(p, "]]>", false))
    {
        const char* bracket = static_cast<const char*>(std::memchr(p + 1, ']', static_cast<size_t>(m_end - p - 1)));
        p = bracket ? bracket : m_end;
    }
    value->assign(start, static_cast<size_t>(p - start));
    // What follows the "]]>" must not be the end of the bytes.
    if (at(p)) p += 3;
    return at(p) ? p : nullptr;
}

const char* XmlBoundedReader::parseText(const char* p, std::string* value)
{
    p = readText(p, value, true, "<");
    return p ? p - 1 : nullptr;
}

const char* XmlBoundedReader::parseAttribute(const char* p, bool reportErrors, std::string* name,
                                             std::string* value)
{
    value->clear();
    p = skipWhiteSpace(p);
    if (!p || !at(p)) return nullptr;
    const char* nameStart = p;
    p = readName(p);
    if (!p || !at(p)) return reportErrors ? fail() : nullptr;
    name->assign(nameStart, static_cast<size_t>(p - nameStart));
    p = skipWhiteSpace(p);
    if (!p || at(p) != '=') return reportErrors ? fail() : nullptr;
    p = skipWhiteSpace(p + 1);
    if (!p || !at(p)) return reportErrors ? fail() : nullptr;
    if (*p == '\'' || *p == '"')
    {
        const char quote[2] = {*p, '\0'};
        return readText(p + 1, value, false, quote);
    }
    // An unquoted value runs to white space, '/' or '>'; a quote inside it
    // is refused.
    while (at(p) && !xmlParseIsWhite(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"') return reportErrors ? fail() : nullptr;
        value->push_back(*p);
        ++p;
    }
    return p;
}

// Reads "<name attributes" up to ">" (open: its content follows) or "/>".
// The element is new and owned by the caller once p is returned.
const char* XmlBoundedReader::parseOpenTag(const char* p, size_t depth, const char* namespaceUri,
                                           TiXmlElement** element, bool* open)
{
    p = skipWhiteSpace(p);
    if (!p || at(p) != '<') return fail();
    p = skipWhiteSpace(p + 1);
    const char* nameStart = p;
    p = readName(p);
    if (!p || !at(p)) return fail();
    if (++m_numElements > XmlDocument::MAX_ELEMENTS_PER_DOCUMENT) return refuse(XmlParser::TOO_MANY_ELEMENTS);
    if (depth > static_cast<size_t>(XmlDocument::MAX_NESTING_DEPTH)) return refuse(XmlParser::TOO_DEEP);
    if (m_visitor)
        m_visited.start(static_cast<int>(depth), nameStart, static_cast<size_t>(p - nameStart));
    std::unique_ptr<TiXmlElement> created(m_visitor ? nullptr : m_createElement(std::string(nameStart, p).c_str()));
    // The root carries the format's namespace first; its own "xmlns"
    // replaces the value in that place.
    bool namespaceSet = namespaceUri != nullptr;
    if (namespaceUri && created) created->SetAttribute("xmlns", namespaceUri);
    int numAttributes = 0;
    while (p && at(p))
    {
        p = skipWhiteSpace(p);
        if (!p || !at(p)) return fail();
        if (*p == '/' || *p == '>')
        {
            if (*p == '/' && at(p + 1) != '>') return fail();
            *element = created.release();
            *open = *p == '>';
            p += *open ? 1 : 2;
            if (!reporting()) return p;
            p = visited(m_visitor->element(m_visited), p);
            return p && !*open ? visited(m_visitor->endElement(static_cast<int>(depth)), p) : p;
        }
        if (++numAttributes > XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT)
            return refuse(XmlParser::TOO_MANY_ATTRIBUTES);
        p = parseAttribute(p, true, &m_name, &m_value);
        if (!p || !at(p)) return fail();
        if (m_visitor)
        {
            if (!m_visited.addAttribute(m_name, m_value)) return fail();
            continue;
        }
        if (namespaceSet && m_name == "xmlns")
            namespaceSet = false;
        else if (created->Attribute(m_name.c_str()))
            return fail();
        created->SetAttribute(m_name.c_str(), m_value.c_str());
    }
    return fail();
}

bool XmlBoundedReader::addText(XmlParseFrame& frame, const std::string& text, bool cdata)
{
    if (m_visitor)
        return !reporting() || visited(m_visitor->text(static_cast<int>(m_stack.size()), text, cdata), text.c_str());
    // A text is cut at a zero byte (from "&#0;"), as copying it by its
    // C string always did.
    TiXmlText* node = new TiXmlText(text.c_str());
    node->SetCDATA(cdata);
    if (m_whole || !frame.firstChildElement)
    {
        frame.element->LinkEndChild(node);
        return true;
    }
    frame.element->InsertBeforeChild(frame.firstChildElement, *node);
    delete node;
    return true;
}

// An element with its whole content, depth first on an explicit stack of
// open elements; the steps between are TinyXML's ReadValue.
const char* XmlBoundedReader::parseElement(const char* p, const char* namespaceUri, TiXmlElement** element)
{
    TiXmlElement* top = nullptr;
    bool open = false;
    const char* nameStart = skipWhiteSpace(skipWhiteSpace(p) + 1);
    p = parseOpenTag(p, 1, namespaceUri, &top, &open);
    if (!p) return nullptr;
    std::unique_ptr<TiXmlElement> owned(top);
    if (!open)
    {
        *element = owned.release();
        return p;
    }
    m_stack.clear();
    m_stack.push_back({top, nameStart, static_cast<size_t>(readName(nameStart) - nameStart), nullptr});
    const char* withWhiteSpace = p;
    p = skipWhiteSpace(p);
    for (;;)
    {
        while (p && at(p))
        {
            if (*p != '<')
            {
                p = parseText(m_condense ? p : withWhiteSpace, &m_text);
                if (p && !xmlParseIsBlank(m_text) && !addText(m_stack.back(), m_text, false)) return nullptr;
            }
            else if (at(p + 1) == '/')
            {
                break;
            }
            else
            {
                const XmlParseNodeKind kind = identify(p);
                if (kind == XMLPARSE_ELEMENT)
                {
                    const char* childName = skipWhiteSpace(p + 1);
                    TiXmlElement* child = nullptr;
                    p = parseOpenTag(p, m_stack.size() + 1, nullptr, &child, &open);
                    if (!p) return nullptr;
                    XmlParseFrame& frame = m_stack.back();
                    if (child)
                    {
                        frame.element->LinkEndChild(child);
                        if (!frame.firstChildElement) frame.firstChildElement = child;
                    }
                    if (open)
                        m_stack.push_back(
                            {child, childName, static_cast<size_t>(readName(childName) - childName), nullptr});
                }
                else if (m_whole)
                {
                    m_stack.back().element->LinkEndChild(parseOtherNode(kind, &p).release());
                }
                else if (kind == XMLPARSE_CDATA)
                {
                    p = parseCData(p, &m_text);
                    if (p && !addText(m_stack.back(), m_text, true)) return nullptr;
                }
                else if (kind == XMLPARSE_COMMENT)
                    p = parseComment(p, nullptr);
                else if (kind == XMLPARSE_DECLARATION)
                    p = parseDeclaration(p, &m_value, &m_value, &m_value);
                else
                    p = parseUnknown(p, nullptr);
            }
            withWhiteSpace = p;
            p = skipWhiteSpace(p);
        }
        // The end tag: "</", the name, optional white space, ">".
        if (!p || !at(p)) return fail();
        const XmlParseFrame& frame = m_stack.back();
        if (static_cast<size_t>(m_end - p) < frame.nameLength + 2 ||
            std::memcmp(p + 2, frame.name, frame.nameLength) != 0)
            return fail();
        p = skipWhiteSpace(p + 2 + frame.nameLength);
        if (!p || at(p) != '>') return fail();
        ++p;
        if (reporting() && !visited(m_visitor->endElement(static_cast<int>(m_stack.size())), p)) return nullptr;
        m_stack.pop_back();
        if (m_stack.empty())
        {
            *element = owned.release();
            return p;
        }
        withWhiteSpace = p;
        p = skipWhiteSpace(p);
    }
}

XmlParser::Result XmlBoundedReader::parseDocument(const char* text, const char* namespaceUri, TiXmlElement** root,
                                                  std::vector<std::unique_ptr<TiXmlNode>>* nodes)
{
    const char* p = text;
    if (!at(p)) return XmlParser::MALFORMED;
    if (m_end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        m_encoding = XMLPARSE_UTF8;
    p = skipWhiteSpace(p);
    std::unique_ptr<TiXmlElement> first;
    bool haveRoot = false;
    while (p && at(p))
    {
        const XmlParseNodeKind kind = identify(p);
        if (kind == XMLPARSE_NONE) break;
        if (kind == XMLPARSE_ELEMENT)
        {
            TiXmlElement* element = nullptr;
            p = parseElement(p, haveRoot ? nullptr : namespaceUri, &element);
            if (!p) break;
            if (m_whole)
                nodes->emplace_back(element);
            else if (!haveRoot)
                first.reset(element);
            else
                delete element;
            haveRoot = true;
            m_reporting = false;
        }
        else if (kind == XMLPARSE_DECLARATION)
        {
            // The first declaration's encoding decides how the rest reads.
            std::string version, encoding, standalone;
            p = parseDeclaration(p, &version, &encoding, &standalone);
            if (m_encoding == XMLPARSE_UNKNOWN)
            {
                const char* enc = encoding.c_str();
                const bool utf8 = !*enc || strncasecmp(enc, "UTF-8", 5) == 0 || strncasecmp(enc, "UTF8", 4) == 0;
                m_encoding = utf8 ? XMLPARSE_UTF8 : XMLPARSE_LEGACY;
            }
            if (m_whole)
                nodes->emplace_back(new TiXmlDeclaration(version.c_str(), encoding.c_str(), standalone.c_str()));
        }
        else if (m_whole)
            nodes->push_back(parseOtherNode(kind, &p));
        else if (kind == XMLPARSE_COMMENT)
            p = parseComment(p, nullptr);
        else if (kind == XMLPARSE_CDATA)
            p = parseCData(p, &m_text);
        else
            p = parseUnknown(p, nullptr);
        p = skipWhiteSpace(p);
    }
    if (m_error) return m_limit != XmlParser::PARSED ? m_limit : XmlParser::MALFORMED;
    if (m_whole) return nodes->empty() ? XmlParser::MALFORMED : XmlParser::PARSED;
    if (!haveRoot) return XmlParser::MALFORMED;
    if (root) *root = first.release();
    return XmlParser::PARSED;
}

} // namespace

void XmlVisitedElement::start(int depth, const char* name, size_t nameLength)
{
    m_depth = depth;
    m_name.assign(name, nameLength);
    m_numAttributes = 0;
}

bool XmlVisitedElement::addAttribute(const std::string& name, const std::string& value)
{
    // Linear: an element holds at most MAX_ATTRIBUTES_PER_ELEMENT.
    if (rawAttribute(name.c_str())) return false;
    if (m_numAttributes == m_attributes.size()) m_attributes.emplace_back();
    m_attributes[m_numAttributes].first = name;
    m_attributes[m_numAttributes].second = value;
    ++m_numAttributes;
    return true;
}

const char* XmlVisitedElement::rawAttribute(const char* name) const
{
    for (size_t i = 0; i < m_numAttributes; ++i)
        if (m_attributes[i].first == name) return m_attributes[i].second.c_str();
    return nullptr;
}

bool XmlVisitedElement::getAttributeBool(const char* name, bool defaultValue) const
{
    return XmlAttributeText::toBool(rawAttribute(name), defaultValue, nullptr);
}

String XmlVisitedElement::getAttributeString(const char* name, const String& defaultValue) const
{
    return XmlAttributeText::toString(rawAttribute(name), defaultValue, nullptr);
}

int XmlVisitedElement::getAttributeInt(const char* name, int defaultValue) const
{
    return XmlAttributeText::toInt(rawAttribute(name), defaultValue, nullptr);
}

float XmlVisitedElement::getAttributeFloat(const char* name, float defaultValue) const
{
    return XmlAttributeText::toFloat(rawAttribute(name), defaultValue, nullptr);
}

XmlParser::Result XmlParser::parse(const char* text, size_t length, bool condenseWhiteSpace, const char* namespaceUri,
                                   XmlElementImpl** root)
{
    *root = nullptr;
    if (length > static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES)) return TOO_LARGE;
    const char* zero = static_cast<const char*>(std::memchr(text, 0, length));
    XmlBoundedReader reader(zero ? zero : text + length, condenseWhiteSpace, xmlParseAdoptedElement, false);
    TiXmlElement* element = nullptr;
    const Result result = reader.parseDocument(text, namespaceUri, &element, nullptr);
    // Made by xmlParseAdoptedElement.
    *root = static_cast<XmlElementImpl*>(element);
    return result;
}

XmlParser::Result XmlParser::parseDocument(const char* text, size_t length, bool condenseWhiteSpace,
                                           ElementFactory createElement, TiXmlNode* document)
{
    if (length > static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES)) return TOO_LARGE;
    const char* zero = static_cast<const char*>(std::memchr(text, 0, length));
    XmlBoundedReader reader(zero ? zero : text + length, condenseWhiteSpace, createElement, true);
    std::vector<std::unique_ptr<TiXmlNode>> nodes;
    const Result result = reader.parseDocument(text, nullptr, nullptr, &nodes);
    if (result != PARSED) return result;
    for (std::unique_ptr<TiXmlNode>& node : nodes) document->LinkEndChild(node.release());
    return PARSED;
}

XmlParser::Result XmlParser::visit(const char* text, size_t length, bool condenseWhiteSpace, XmlVisitor& visitor)
{
    if (length > static_cast<size_t>(XmlDocument::MAX_DOCUMENT_BYTES)) return TOO_LARGE;
    const char* zero = static_cast<const char*>(std::memchr(text, 0, length));
    XmlBoundedReader reader(zero ? zero : text + length, condenseWhiteSpace, xmlParseAdoptedElement, false, &visitor);
    return reader.parseDocument(text, nullptr, nullptr, nullptr);
}

std::string XmlParser::limitText(Result result)
{
    switch (result)
    {
    case TOO_LARGE: return "holds more than " + std::to_string(XmlDocument::MAX_DOCUMENT_BYTES) + " bytes";
    case TOO_DEEP:
        return "nests elements deeper than " + std::to_string(XmlDocument::MAX_NESTING_DEPTH) + " levels";
    case TOO_MANY_ELEMENTS:
        return "holds more than " + std::to_string(XmlDocument::MAX_ELEMENTS_PER_DOCUMENT) + " elements";
    case TOO_MANY_ATTRIBUTES:
        return "gives an element more than " + std::to_string(XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT) +
               " attributes";
    default: return std::string();
    }
}

} // namespace zvl
