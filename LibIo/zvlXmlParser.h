#pragma once

// The parser behind XmlDocumentImpl: one pass over a document's bytes that
// builds the adopted tree (XmlElementImpl objects, texts ahead of child
// elements, comments, declarations and unknown nodes dropped) directly.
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

#include <cstddef>
#include <string>

namespace zvl {

class XmlElementImpl;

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
        TOO_MANY_ATTRIBUTES
    };

    // Parses text[0, length), read up to its first zero byte. On PARSED,
    // *root is the first top-level element, detached and owned by the
    // caller, with "xmlns" as its first attribute: the document's own value
    // or, without one, namespaceUri. condenseWhiteSpace is TinyXML's
    // process-wide setting.
    static Result parse(const char* text, size_t length, bool condenseWhiteSpace, const char* namespaceUri,
                        XmlElementImpl** root);

    // What a refusal other than MALFORMED was about, naming the limit ("nests
    // elements deeper than 256 levels"); empty for PARSED and MALFORMED.
    static std::string limitText(Result result);
};

} // namespace zvl
