// Parsing never hands TinyXML's own nodes out: the parser (zvlXmlParser.h)
// builds the adopted tree of XmlElementImpl objects straight from the bytes,
// keeping attributes in order and putting each element's texts ahead of its
// child elements; comments, declarations and other nodes below the root are
// dropped. The bytes are read where they lie: an entry's bytes and its tree
// are the only copies.
#include "zvlXmlDocumentImpl.h"

#include "zvlArray.h"
#include "zvlFile.h"
#include "zvlFileWriter.h"
#include "zvlXmlElementImpl.h"
#include "zvlXmlParser.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zvl {

namespace {

std::string xmlDocUtf8(const String& text)
{
    const CharArray bytes = text.toUtf8();
    return std::string(bytes.ptr(), bytes.size());
}

} // namespace

XmlDocumentImpl::XmlDocumentImpl()
{
    setDeclaration(String("1.0"), String("UTF-8"), String("yes"));
}

XmlDocumentImpl::~XmlDocumentImpl() {}

void XmlDocumentImpl::setDeclaration(const String& version, const String& encoding, const String& standalone)
{
    TiXmlDeclaration declaration(xmlDocUtf8(version).c_str(), xmlDocUtf8(encoding).c_str(),
                                 xmlDocUtf8(standalone).c_str());
    TiXmlNode* first = FirstChild();
    if (first && first->ToDeclaration())
        ReplaceChild(first, declaration);
    else
        LinkEndChild(declaration.Clone());
}

void XmlDocumentImpl::clear()
{
    Clear();
}

bool XmlDocumentImpl::error() const
{
    return Error();
}

XmlElement* XmlDocumentImpl::createRootElement(const String& name, int id, const String& namespaceUri)
{
    XmlElementImpl* root = new XmlElementImpl(name);
    LinkEndChild(root);
    if (!namespaceUri.isEmpty()) root->setAttributeString(String("xmlns"), namespaceUri);
    if (id >= 0) root->setAttributeInt(String("ID"), id);
    return root;
}

XmlElement* XmlDocumentImpl::getRootElement(const String& name)
{
    XmlElementImpl* root = XmlElementImpl::fromNode(RootElement());
    if (!root || (!name.isEmpty() && String(root->Value()) != name)) return nullptr;
    return root;
}

const XmlElement* XmlDocumentImpl::getRootElement(const String& name) const
{
    const XmlElementImpl* root = XmlElementImpl::fromNode(RootElement());
    if (!root || (!name.isEmpty() && String(root->Value()) != name)) return nullptr;
    return root;
}

bool XmlDocumentImpl::parseAndAdopt(const char* text, size_t length)
{
    XmlElementImpl* root = nullptr;
    const XmlParser::Result result =
        XmlParser::parse(text, length, TiXmlBase::IsWhiteSpaceCondensed(), formatNamespaceUri(), &root);
    m_exceededLimit = XmlParser::limitText(result);
    if (result != XmlParser::PARSED) return false;
    LinkEndChild(root);
    return true;
}

const char* XmlDocumentImpl::exceededLimit() const
{
    return m_exceededLimit.empty() ? nullptr : m_exceededLimit.c_str();
}

bool XmlDocumentImpl::loadFile(const String& fileName)
{
    m_exceededLimit.clear();
    // A fifo or a device is no document: refused at once, not read.
    FILE* file = File::openForReading(fileName);
    if (!file) return false;
    std::string bytes;
    char buffer[65536];
    size_t count = 0;
    // A file beyond the limit is refused without reading it whole.
    while (bytes.size() <= static_cast<size_t>(MAX_DOCUMENT_BYTES) &&
           (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, count);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return false;

    // Line ends become "\n", as TinyXML's own file loading does.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\r')
        {
            text.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        }
        else
        {
            text.push_back(bytes[i]);
        }
    }
    return parseAndAdopt(text.data(), text.size());
}

bool XmlDocumentImpl::saveFile(const String& fileName)
{
    FileWriter writer;
    return writer.open(xmlDocUtf8(fileName)) && saveToStream(writer.stream()) && writer.commit();
}

bool XmlDocumentImpl::saveToStream(FILE* stream)
{
    if (!stream) return false;
    SaveFile(stream);
    return std::ferror(stream) == 0;
}

bool XmlDocumentImpl::saveCompactFile(const String& fileName)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    Accept(&printer);
    return FileWriter::writeWhole(xmlDocUtf8(fileName), printer.CStr(), printer.Size());
}

bool XmlDocumentImpl::setFromRawData(const Array<unsigned char>& data)
{
    m_exceededLimit.clear();
    if (data.empty())
    {
        clear();
        return true;
    }
    // The bytes end at a zero byte, after a final '>', or one byte early (the
    // final line break): read in place, up to that end.
    const char* bytes = reinterpret_cast<const char*>(data.ptr());
    const unsigned char last = data[data.size() - 1];
    return parseAndAdopt(bytes, last == '>' || last == 0 ? data.size() : data.size() - 1);
}

void XmlDocumentImpl::getAsRawData(Array<unsigned char>& data) const
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    Accept(&printer);
    data.assign(reinterpret_cast<const unsigned char*>(printer.CStr()), printer.Size());
}

} // namespace zvl
