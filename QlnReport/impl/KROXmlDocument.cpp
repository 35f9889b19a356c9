#include "impl/KROXmlDocument.h"

#include "impl/KROReportText.h"

#include "zvlFile.h"
#include "zvlFileWriter.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlParser.h"

#include <cstdio>
#include <cstring>
#include <string>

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
    if (!sName.IsBlank() && KRReportText::ToUtf8(sName) != pRoot->ValueStr()) return nullptr;
    return KRXmlElement::FromNode(pRoot);
}

bool KRXmlDocument::ParseBytes(const char* pData, size_t uSize)
{
    ClearError();
    m_sExceededLimit.clear();
    const zvl::XmlParser::Result result = zvl::XmlParser::parseDocument(
        pData, uSize, TiXmlBase::IsWhiteSpaceCondensed(), KRXmlElement::Create, this);
    if (result == zvl::XmlParser::PARSED) return true;
    m_sExceededLimit = zvl::XmlParser::limitText(result);
    const bool bEmpty = uSize == 0 || !pData || pData[0] == '\0';
    SetError(bEmpty ? TIXML_ERROR_DOCUMENT_EMPTY : TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr,
             TIXML_ENCODING_UNKNOWN);
    return false;
}

const char* KRXmlDocument::Parse(const char* p, TiXmlParsingData*, TiXmlEncoding)
{
    const size_t uSize = p ? std::strlen(p) : 0;
    return ParseBytes(p, uSize) ? p + uSize : nullptr;
}

std::string KRXmlDocument::ErrorText() const
{
    return m_sExceededLimit.empty() ? std::string(ErrorDesc()) : m_sExceededLimit;
}

bool KRXmlDocument::LoadFile(const KRString& sPath)
{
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
        if (i + 1 < sBytes.size() && sBytes[i + 1] == '\n') ++i;
    }
    return ParseBytes(sText.data(), sText.size());
}

bool KRXmlDocument::SaveFile(const KRString& sPath) const
{
    // By the write rule: beside the file, renamed over it when complete.
    zvl::FileWriter writer;
    if (!writer.open(KRReportText::ToUtf8(sPath))) return false;
    const bool bPrinted = TiXmlDocument::SaveFile(writer.stream());
    return bPrinted && std::ferror(writer.stream()) == 0 && writer.commit();
}

std::string KRXmlDocument::PrintCompact() const
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    Accept(&printer);
    return printer.Str();
}
