#pragma once

// The TinyXML-backed document: at once the interface and a TinyXML document.
// Parsing builds the tree of XmlElementImpl objects directly (zvlXmlParser.h),
// so every element of this document is one of ours.

#include "zvlXmlDocument.h"

#include <tinyxml.h>

#include <cstddef>
#include <string>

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
    bool saveToStream(FILE* stream) override;
    bool setFromRawData(const Array<unsigned char>& data) override;
    void getAsRawData(Array<unsigned char>& data) const override;
    const char* exceededLimit() const override;

private:
    // Parses the bytes (up to the first zero byte among them) and appends
    // their root; false leaves the document unchanged.
    bool parseAndAdopt(const char* text, size_t length);

    std::string m_exceededLimit;
};

} // namespace zvl
