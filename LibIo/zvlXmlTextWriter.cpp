// The two layouts differ only in the indent and in where the line breaks
// fall: the file's printing puts a break before each child element and
// before an end tag that follows children, and one after each top-level
// node; the raw data's printing puts one after each start tag that children
// follow, after each element that ends and after the declaration. Both come
// to the same text for the three element forms written here.

#include "zvlXmlTextWriter.h"

#include "zvlAssert.h"

#include <cstring>

namespace zvl {

namespace {

const char XML_TEXT_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

// The bytes TinyXML writes as they are.
struct XmlTextPlainBytes
{
    bool plain[256] = {};
    XmlTextPlainBytes()
    {
        for (int c = 32; c < 256; ++c) plain[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    }
};
const XmlTextPlainBytes XML_TEXT_PLAIN;

inline bool xmlTextIsPlain(unsigned char c)
{
    return XML_TEXT_PLAIN.plain[c];
}

} // namespace

XmlTextWriter::XmlTextWriter(Layout layout) : m_layout(layout)
{
    m_text.append(XML_TEXT_DECLARATION, sizeof(XML_TEXT_DECLARATION) - 1);
}

void XmlTextWriter::indent(size_t depth)
{
    if (m_layout == RAW_DATA_LAYOUT)
        m_text.append(depth, '\t');
    else
        m_text.append(4 * depth, ' ');
}

void XmlTextWriter::appendEscaped(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        const size_t run = i;
        while (i < length && xmlTextIsPlain(static_cast<unsigned char>(text[i]))) ++i;
        m_text.append(text + run, i - run);
        if (i == length) break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '&': m_text += "&amp;"; break;
        case '<': m_text += "&lt;"; break;
        case '>': m_text += "&gt;"; break;
        case '"': m_text += "&quot;"; break;
        case '\'': m_text += "&apos;"; break;
        default:
        {
            static const char hexDigits[] = "0123456789ABCDEF";
            const char reference[6] = {'&', '#', 'x', hexDigits[c >> 4], hexDigits[c & 15], ';'};
            m_text.append(reference, sizeof(reference));
            break;
        }
        }
        ++i;
    }
}

void XmlTextWriter::openElement(const char* name)
{
    if (m_depth > 0)
    {
        Open& parent = m_open[m_depth - 1];
        ZVL_ASSERT_RETURN(parent.content != TEXT_CONTENT, );
        if (parent.content == NO_CONTENT)
        {
            m_text.push_back('>');
            if (m_layout == RAW_DATA_LAYOUT) m_text.push_back('\n');
            parent.content = CHILD_CONTENT;
        }
        if (m_layout == FILE_LAYOUT) m_text.push_back('\n');
    }
    indent(m_depth);
    m_text.push_back('<');
    m_text += name;
    if (m_depth == m_open.size()) m_open.emplace_back();
    Open& open = m_open[m_depth++];
    open.name.assign(name);
    open.content = NO_CONTENT;
}

void XmlTextWriter::addAttribute(const char* name, const char* value)
{
    ZVL_ASSERT_RETURN(m_depth > 0 && m_open[m_depth - 1].content == NO_CONTENT, );
    const size_t valueLength = std::strlen(value);
    const char quote = std::memchr(value, '"', valueLength) ? '\'' : '"';
    m_text.push_back(' ');
    appendEscaped(name, std::strlen(name));
    m_text.push_back('=');
    m_text.push_back(quote);
    appendEscaped(value, valueLength);
    m_text.push_back(quote);
}

void XmlTextWriter::addText(const char* text)
{
    ZVL_ASSERT_RETURN(m_depth > 0 && m_open[m_depth - 1].content == NO_CONTENT, );
    m_text.push_back('>');
    appendEscaped(text, std::strlen(text));
    m_open[m_depth - 1].content = TEXT_CONTENT;
}

void XmlTextWriter::closeElement()
{
    ZVL_ASSERT_RETURN(m_depth > 0, );
    const Open& open = m_open[--m_depth];
    switch (open.content)
    {
    case NO_CONTENT:
        m_text += " />";
        break;
    case TEXT_CONTENT:
        m_text += "</";
        m_text += open.name;
        m_text.push_back('>');
        break;
    case CHILD_CONTENT:
        if (m_layout == FILE_LAYOUT) m_text.push_back('\n');
        indent(m_depth);
        m_text += "</";
        m_text += open.name;
        m_text.push_back('>');
        break;
    }
    if (m_layout == RAW_DATA_LAYOUT || m_depth == 0) m_text.push_back('\n');
}

} // namespace zvl
