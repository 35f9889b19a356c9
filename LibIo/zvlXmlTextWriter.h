#pragma once

// A document written straight to its text, byte for byte as an XmlDocument
// of the same elements gives it (XmlDocument::create's declaration, then the
// tree as TinyXML prints it), without building the tree: for the long
// documents that are written once and never looked at again, whose tree
// would take several allocations per element. Two layouts: the file's
// (saveFile, four blanks an indent level) and the raw data's (getAsRawData,
// a tab).
//
// An element holds its attributes and then either nothing (printed "<a />"),
// one text, or child elements; those are the forms the format's documents
// take, and the only ones written here. Names, values and texts are given as
// an element stores them: UTF-8 bytes, taken up to a zero byte. They are
// escaped as TinyXML escapes them: the five characters of markup by name
// (a "&#x" too: the library as built here copies no character reference
// through), bytes below 32 as "&#xNN;", and a value holding '"' is quoted
// with "'".

#include <cstddef>
#include <string>
#include <vector>

namespace zvl {

class XmlTextWriter
{
public:
    enum Layout
    {
        FILE_LAYOUT,
        RAW_DATA_LAYOUT
    };

    explicit XmlTextWriter(Layout layout);

    // A child of the open element (the root when none is open).
    void openElement(const char* name);
    // Before the element's text or children.
    void addAttribute(const char* name, const char* value);
    // The open element's one text (an empty one prints "<a></a>"); it then
    // takes no children.
    void addText(const char* text);
    void closeElement();

    // The document's bytes; whole once the root is closed.
    const std::string& text() const { return m_text; }

private:
    enum Content
    {
        NO_CONTENT,
        TEXT_CONTENT,
        CHILD_CONTENT
    };
    struct Open
    {
        std::string name;
        Content content;
    };

    void indent(size_t depth);
    // TinyXML's escaping of a name, value or text.
    void appendEscaped(const char* text, size_t length);

    const Layout m_layout;
    std::string m_text;
    // Kept between elements, so that their names keep their room.
    std::vector<Open> m_open;
    size_t m_depth = 0;
};

} // namespace zvl
