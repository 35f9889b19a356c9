#pragma once

// KRXmlDocument: a TinyXML document whose elements are KRXmlElements, with
// the declaration, the root element, and loading and saving by path.
//
// Parsing never goes through TinyXML's own parser: text is read by the
// framework's bounded parser (zvlXmlParser.h) in its whole-document form,
// which builds the same nodes TinyXML would (declarations, comments,
// unknown nodes, texts and CDATA sections, elements, in document order) but
// makes every element a KRXmlElement, never recurses, and refuses documents
// beyond the framework's limits (size, nesting depth, element and attribute
// counts). TinyXML's own Parse is routed to it as well. A failed parse sets
// TinyXML's error state (ErrorId, ErrorDesc) and leaves the nodes as they
// were.

#include "impl/KROXmlElement.h"

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Text printed into an element after its own children, as further children
// would print there: the rows of a large table printed from prototypes
// into the part's text instead of being built as elements, which would
// take some twenty times the memory of their text. The element must have
// children of its own, so that its end tag is printed.
struct KRXmlPrintedChildren
{
    const TiXmlElement* pElement = nullptr;
    std::string sText;
};
using KRXmlPrintedChildrenList = std::vector<KRXmlPrintedChildren>;

class KRXmlDocument : public TiXmlDocument
{
public:
    // With bDeclaration: version "1.0", encoding "UTF-8", standalone "yes".
    explicit KRXmlDocument(bool bDeclaration = false);
    KRXmlDocument(const KRXmlDocument& other);
    KRXmlDocument& operator=(const KRXmlDocument& other);
    ~KRXmlDocument() override;

    // Replaces the values of a leading declaration, or appends one.
    bool SetDeclaration(const KRString& sVersion, const KRString& sEncoding, const KRString& sStandalone);
    // A new top-level element; "xmlns" when the namespace is not blank, then
    // "ID" when the id is 0 or more.
    KRXmlElement* CreateRootElement(const KRString& sName, int iID = -1, const KRString& sXmlns = KRString());
    // The first top-level element; null when there is none or, with a name
    // that is not blank, when it is named otherwise.
    KRXmlElement* GetRootElement(const KRString& sName = KRString());
    const KRXmlElement* GetRootElement(const KRString& sName = KRString()) const;

    // Clears the document and reads the file (line ends made "\n").
    bool LoadFile(const KRString& sPath);
    // Indented printing.
    bool SaveFile(const KRString& sPath) const;

    // Parses the bytes (up to the first zero byte among them) and appends
    // their nodes; false, with the error state set, leaves them unchanged.
    bool ParseBytes(const char* pData, size_t uSize);
    // TinyXML's entry to parsing, answered by ParseBytes.
    const char* Parse(const char* p, TiXmlParsingData* pData = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;
    // The document printed in stream mode: no indentation, no line breaks.
    std::string PrintCompact() const;
    // The same with each text of the list printed into its element.
    std::string PrintCompact(const KRXmlPrintedChildrenList& aPrinted) const;
    // The node printed as PrintCompact prints it, apart from one text node
    // below it: what comes before that text and what comes after it (the
    // whole node first without one).
    static std::pair<std::string, std::string> PrintCompactAround(const TiXmlNode& node, const TiXmlText* pHole);
    // What the last failed parse was about: the limit it exceeded, or
    // TinyXML's description of the error.
    std::string ErrorText() const;

protected:
    TiXmlNode* Clone() const override;

private:
    std::string m_sExceededLimit;
};
