#pragma once

// The TinyXML-backed document: at once the interface and a TinyXML document.
// Parsing goes through a temporary TinyXML document whose tree is then copied
// into XmlElementImpl objects (adoption), so every element of this document is
// one of ours.

#include "zvlXmlDocument.h"

#include <tinyxml.h>

namespace zvl {

class XmlElementImpl;

class XmlDocumentImpl : public XmlDocument, public TiXmlDocument
{
public:
    XmlDocumentImpl();
    ~XmlDocumentImpl() override;

    // Replaces a leading declaration, or appends one.
    void setDeclaration(const String& version, const String& encoding, const String& standalone);

    void clear() override;
    bool error() const override;
    XmlElement* createRootElement(const String& name, int id, const String& namespaceUri) override;
    XmlElement* getRootElement(const String& name) override;
    const XmlElement* getRootElement(const String& name) const override;
    bool loadFile(const String& fileName) override;
    bool saveFile(const String& fileName) override;
    bool saveCompactFile(const String& fileName) override;
    bool setFromRawData(const Array<unsigned char>& data) override;
    void getAsRawData(Array<unsigned char>& data) const override;

    // Whether the text (up to its terminating 0) nests elements deeper than
    // the limit. Counts start and end tags, skipping comments, CDATA,
    // declarations and quoted attribute values.
    static bool exceedsNestingDepth(const char* text, int maxDepth);

private:
    // Parses a 0-terminated text and adopts its root; false leaves the
    // document unchanged.
    bool parseAndAdopt(const char* text);
    void adopt(const TiXmlElement& parsedRoot);
};

} // namespace zvl
