/*
 * Reads, builds and prints XML documents on top of TinyXML's node tree. Loading by path gathers
 * the file's bytes, evens out the line ends and hands the text to ParseBytes, where TinyXML's own
 * Parse ends up too, so errors and exceeded limits are recorded in one place. Compact printing
 * runs a visitor over the tree; a second visitor notes byte offsets while it prints, and the
 * callers use these to splice ready-made text into the output or to split it in two.
 */
#include "impl/KROXmlDocument.h"

#include "impl/KROReportText.h"

#include "zvlAssert.h"
#include "zvlFile.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

KRXmlDocument::KRXmlDocument(bool bDeclaration)
{
    if (bDeclaration) SetDeclaration(KRString(L"1.0"), KRString(L"UTF-8"), KRString(L"yes"));
}

KRXmlDocument::KRXmlDocument(const KRXmlDocument& other) : TiXmlDocument(other) {}

KRXmlDocument& KRXmlDocument::operator=(const KRXmlDocument& other)
{
    if (this != &other)
    {
        TiXmlDocument::operator=(other);
        m_sExceededLimit = other.m_sExceededLimit;
    }
    return *this;
}

KRXmlDocument::~KRXmlDocument() {}

TiXmlNode* KRXmlDocument::Clone() const
{
    return new KRXmlDocument(*this);
}

bool KRXmlDocument::SetDeclaration(const KRString& sVersion, const KRString& sEncoding, const KRString& sStandalone)
{
    const TiXmlDeclaration declaration(KRReportText::ToUtf8(sVersion).c_str(), KRReportText::ToUtf8(sEncoding).c_str(),
                                       KRReportText::ToUtf8(sStandalone).c_str());
    // Only the first node is looked at. Without a declaration there, the new one goes to the end,
    // so on a document being built this must run before the root element is linked, or the
    // declaration would print after it.
    TiXmlNode* pFirst = FirstChild();
    if (pFirst && pFirst->ToDeclaration())
        *pFirst->ToDeclaration() = declaration;
    else
        LinkEndChild(declaration.Clone());
    return true;
}

KRXmlElement* KRXmlDocument::CreateRootElement(const KRString& sName, int iID, const KRString& sXmlns)
{
    KRXmlElement* pRoot = new KRXmlElement(sName);
    // From here the document owns the element; the caller gets a pointer to fill, not to delete.
    LinkEndChild(pRoot);
    if (!sXmlns.IsBlank()) pRoot->AddAttributeString(KRString(L"xmlns"), sXmlns);
    if (iID >= 0) pRoot->AddIDAttribute(iID);
    return pRoot;
}

KRXmlElement* KRXmlDocument::GetRootElement(const KRString& sName)
{
    return const_cast<KRXmlElement*>(static_cast<const KRXmlDocument*>(this)->GetRootElement(sName));
}

const KRXmlElement* KRXmlDocument::GetRootElement(const KRString& sName) const
{
    const TiXmlElement* pRoot = RootElement();
    if (!pRoot) return nullptr;
    // The name is compared as UTF-8 bytes, so case and any prefix must match exactly.
    if (!sName.IsBlank() && KRReportText::ToUtf8(sName) != pRoot->ValueStr()) return nullptr;
    return KRXmlElement::FromNode(pRoot);
}

bool KRXmlDocument::ParseBytes(const char* pData, size_t uSize)
{
    // State of an earlier failure is dropped first, so that after a success ErrorText does not
    // report an old limit.
    ClearError();
    m_sExceededLimit.clear();
    const zvl::XmlParser::Result result = zvl::XmlParser::parseDocument(
        pData, uSize, TiXmlBase::IsWhiteSpaceCondensed(), KRXmlElement::Create, this);
    if (result == zvl::XmlParser::PARSED) return true;
    m_sExceededLimit = zvl::XmlParser::limitText(result);
    // Parsing stops at the first zero byte, so data that begins with one counts as empty, like a
    // null pointer or a size of 0.
    const bool bEmpty = uSize == 0 || !pData || pData[0] == '\0';
    SetError(bEmpty ? TIXML_ERROR_DOCUMENT_EMPTY : TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr,
             TIXML_ENCODING_UNKNOWN);
    return false;
}

const char* KRXmlDocument::Parse(const char* p, TiXmlParsingData*, TiXmlEncoding)
{
    const size_t uSize = p ? std::strlen(p) : 0;
    // TinyXML's convention: the position after the parsed text on success, null on failure. The
    // parsing data and encoding passed in are not used.
    return ParseBytes(p, uSize) ? p + uSize : nullptr;
}

std::string KRXmlDocument::ErrorText() const
{
    return m_sExceededLimit.empty() ? std::string(ErrorDesc()) : m_sExceededLimit;
}

bool KRXmlDocument::LoadFile(const KRString& sPath)
{
    // The old nodes go before the file is opened, so a load that fails leaves an empty document,
    // not the former one.
    Clear();
    ClearError();
    m_sExceededLimit.clear();
    FILE* pFile = zvl::File::fopen(zvl::String(sPath), zvl::String("rb"));
    if (!pFile)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    std::string sBytes;
    char acBuffer[65536];
    // The size is tested before each read, so the bytes held pass the limit by at most one buffer
    // of 65536.
    size_t uCount = 0;
    // A file beyond the parser's limit is refused without reading it whole.
    while (sBytes.size() <= static_cast<size_t>(zvl::XmlDocument::MAX_DOCUMENT_BYTES) &&
           (uCount = std::fread(acBuffer, 1, sizeof(acBuffer), pFile)) > 0)
        sBytes.append(acBuffer, uCount);
    const bool bReadError = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bReadError)
    {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // Line ends become "\n", as TinyXML's own file loading makes them.
    std::string sText;
    sText.reserve(sBytes.size());
    for (size_t i = 0; i < sBytes.size(); ++i)
    {
        if (sBytes[i] != '\r')
        {
            sText.push_back(sBytes[i]);
            continue;
        }
        sText.push_back('\n');
        // A pair counts as one line end, a lone carriage return as one too: "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (i + 1 < sBytes.size() && sBytes[i + 1] == '\n') ++i;
    }
    return ParseBytes(sText.data(), sText.size());
}

bool KRXmlDocument::SaveFile(const KRString& sPath) const
{
    FILE* pFile = zvl::File::fopen(zvl::String(sPath), zvl::String("w"));
    if (!pFile) return false;
    const bool bPrinted = TiXmlDocument::SaveFile(pFile);
    // Must be asked before fclose, which ends the stream's life. The close then comes first in the
    // condition below, so the file is closed whatever the printing gave, and a failure to flush
    // the last bytes counts as a failed save.
    const bool bWriteError = std::ferror(pFile) != 0;
    return std::fclose(pFile) == 0 && bPrinted && !bWriteError;
}

namespace {

// TinyXML's compact printing, noting where given nodes print: an element's
// place is just before its end tag, a text's the place of its text, which
// is left out.
class KRXmlCutPrinter : public TiXmlVisitor
{
public:
    explicit KRXmlCutPrinter(std::vector<const TiXmlNode*> aCuts) : m_aCuts(std::move(aCuts))
    {
        m_printer.SetStreamPrinting();
    }

    bool VisitEnter(const TiXmlDocument& doc) override { return m_printer.VisitEnter(doc); }
    bool VisitExit(const TiXmlDocument& doc) override { return m_printer.VisitExit(doc); }
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* pFirst) override
    {
        return m_printer.VisitEnter(element, pFirst);
    }
    bool VisitExit(const TiXmlElement& element) override
    {
        // Noted after the children have printed and before the end tag does, which is the place
        // where a further child would go.
        Note(&element);
        return m_printer.VisitExit(element);
    }
    bool Visit(const TiXmlDeclaration& declaration) override { return m_printer.Visit(declaration); }
    // A noted text is not passed on to the printer; the true that Note gives also tells TinyXML to
    // go on with the siblings.
    bool Visit(const TiXmlText& text) override { return Note(&text) || m_printer.Visit(text); }
    bool Visit(const TiXmlComment& comment) override { return m_printer.Visit(comment); }
    bool Visit(const TiXmlUnknown& unknown) override { return m_printer.Visit(unknown); }

    const std::string& Text() { return m_printer.Str(); }
    // Per cut node met, in print order: its index among the cuts and its place.
    const std::vector<std::pair<size_t, size_t>>& Places() const { return m_aPlaces; }

private:
    bool Note(const TiXmlNode* pNode)
    {
        // Finds the first entry for a node, so an element listed twice would be noted once and the
        // count asserted in PrintCompact would not match.
        const auto it = std::find(m_aCuts.begin(), m_aCuts.end(), pNode);
        if (it == m_aCuts.end()) return false;
        m_aPlaces.emplace_back(static_cast<size_t>(it - m_aCuts.begin()), m_printer.Size());
        return true;
    }

    TiXmlPrinter m_printer;
    std::vector<const TiXmlNode*> m_aCuts;
    std::vector<std::pair<size_t, size_t>> m_aPlaces;
};

} // namespace

std::string KRXmlDocument::PrintCompact() const
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    Accept(&printer);
    return printer.Str();
}

std::string KRXmlDocument::PrintCompact(const KRXmlPrintedChildrenList& aPrinted) const
{
    if (aPrinted.empty()) return PrintCompact();
    std::vector<const TiXmlNode*> aCuts;
    size_t uSize = 0;
    for (const KRXmlPrintedChildren& printed : aPrinted)
    {
        // A childless element prints no end tag to print before.
        ZVL_ASSERT(printed.pElement && printed.pElement->FirstChild());
        aCuts.push_back(printed.pElement);
        uSize += printed.sText.size();
    }
    KRXmlCutPrinter printer(std::move(aCuts));
    Accept(&printer);
    const std::string& sTree = printer.Text();
    ZVL_ASSERT(printer.Places().size() == aPrinted.size());
    std::string sOut;
    sOut.reserve(sTree.size() + uSize);
    size_t uAt = 0;
    // Places come in print order, so their offsets rise whatever the order of the list, and
    // place.first leads back to the right text. With places 40 and 90 in a tree text of 120 bytes,
    // bytes 0 to 39 are copied, then a text, 40 to 89, the other text, and 90 to 119.
    for (const auto& place : printer.Places())
    {
        sOut.append(sTree, uAt, place.second - uAt);
        sOut += aPrinted[place.first].sText;
        uAt = place.second;
    }
    sOut.append(sTree, uAt, std::string::npos);
    return sOut;
}

std::pair<std::string, std::string> KRXmlDocument::PrintCompactAround(const TiXmlNode& node, const TiXmlText* pHole)
{
    // A null hole matches no visited node: nothing is noted, and the split falls at the end of the
    // text, leaving the second part empty.
    KRXmlCutPrinter printer({pHole});
    node.Accept(&printer);
    const std::string& sText = printer.Text();
    ZVL_ASSERT(!pHole || printer.Places().size() == 1);
    const size_t uAt = printer.Places().empty() ? sText.size() : printer.Places()[0].second;
    return {sText.substr(0, uAt), sText.substr(uAt)};
}
