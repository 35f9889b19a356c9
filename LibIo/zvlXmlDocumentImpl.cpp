// Parsing never hands TinyXML's own nodes out: the parsed tree is copied into
// XmlElementImpl objects (adoption), keeping attributes in order and putting
// each element's texts ahead of its child elements; comments, declarations
// and other nodes below the root are dropped. Input nested deeper than the
// documented limit is refused by a cheap scan before TinyXML, whose parser
// and destructor recurse once per level, ever sees it.
#include "zvlXmlDocumentImpl.h"

#include "zvlArray.h"
#include "zvlFile.h"
#include "zvlXmlElementImpl.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace zvl {

namespace {

std::string xmlDocUtf8(const String& text)
{
    const CharArray bytes = text.toUtf8();
    return std::string(bytes.ptr(), bytes.size());
}

// Moves past the first occurrence of the terminator; null when it is missing.
const char* xmlSkipPast(const char* p, const char* terminator)
{
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : nullptr;
}

// Moves past the '>' that closes a tag, skipping quoted attribute values;
// null when the text ends first. selfClosing tells whether "/>" closed it.
const char* xmlSkipTag(const char* p, bool* selfClosing)
{
    char quote = 0;
    char previous = 0;
    for (; *p; previous = *p, ++p)
    {
        if (quote)
        {
            if (*p == quote) quote = 0;
        }
        else if (*p == '"' || *p == '\'')
        {
            quote = *p;
        }
        else if (*p == '>')
        {
            if (selfClosing) *selfClosing = previous == '/';
            return p + 1;
        }
    }
    return nullptr;
}

// Copies the attributes and texts of a parsed element, then its child
// elements, recursively; the depth is bounded by the scan before parsing.
void xmlCopyContent(const TiXmlElement& source, TiXmlElement& target)
{
    for (const TiXmlAttribute* attribute = source.FirstAttribute(); attribute; attribute = attribute->Next())
        target.SetAttribute(attribute->Name(), attribute->Value());
    for (const TiXmlNode* node = source.FirstChild(); node; node = node->NextSibling())
    {
        if (const TiXmlText* text = node->ToText())
        {
            TiXmlText* copy = new TiXmlText(text->Value());
            copy->SetCDATA(text->CDATA());
            target.LinkEndChild(copy);
        }
    }
    for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        XmlElementImpl* copy = new XmlElementImpl(child->Value());
        target.LinkEndChild(copy);
        xmlCopyContent(*child, *copy);
    }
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

bool XmlDocumentImpl::exceedsNestingDepth(const char* text, int maxDepth)
{
    int depth = 0;
    const char* p = text;
    while (p && *p)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (std::strncmp(p, "<!--", 4) == 0)
            p = xmlSkipPast(p + 4, "-->");
        else if (std::strncmp(p, "<![CDATA[", 9) == 0)
            p = xmlSkipPast(p + 9, "]]>");
        else if (p[1] == '?' || p[1] == '!')
            p = xmlSkipTag(p + 1, nullptr);
        else if (p[1] == '/')
        {
            if (depth > 0) --depth;
            p = xmlSkipTag(p + 1, nullptr);
        }
        else
        {
            bool selfClosing = false;
            p = xmlSkipTag(p + 1, &selfClosing);
            if (!selfClosing && ++depth > maxDepth) return true;
        }
    }
    return false;
}

bool XmlDocumentImpl::parseAndAdopt(const char* text)
{
    if (exceedsNestingDepth(text, MAX_NESTING_DEPTH)) return false;
    TiXmlDocument parsed;
    parsed.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    if (parsed.Error()) return false;
    const TiXmlElement* parsedRoot = parsed.RootElement();
    if (!parsedRoot) return false;
    adopt(*parsedRoot);
    return true;
}

void XmlDocumentImpl::adopt(const TiXmlElement& parsedRoot)
{
    XmlElementImpl* root = new XmlElementImpl(parsedRoot.Value());
    LinkEndChild(root);
    root->SetAttribute("xmlns", formatNamespaceUri());
    xmlCopyContent(parsedRoot, *root);
}

bool XmlDocumentImpl::loadFile(const String& fileName)
{
    FILE* file = File::fopen(fileName, String("rb"));
    if (!file) return false;
    std::string bytes;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, count);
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
    return parseAndAdopt(text.c_str());
}

bool XmlDocumentImpl::saveFile(const String& fileName)
{
    FILE* file = File::fopen(fileName, String("w"));
    if (!file) return false;
    SaveFile(file);
    const bool writeError = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !writeError;
}

bool XmlDocumentImpl::saveCompactFile(const String& fileName)
{
    std::ofstream out(xmlDocUtf8(fileName), std::ios::binary);
    if (!out) return false;
    out << static_cast<const TiXmlNode&>(*this);
    return true;
}

bool XmlDocumentImpl::setFromRawData(const Array<unsigned char>& data)
{
    if (data.empty())
    {
        clear();
        return true;
    }
    const char* bytes = reinterpret_cast<const char*>(data.ptr());
    if (data[data.size() - 1] == 0) return parseAndAdopt(bytes);
    std::string text(bytes, data.size());
    if (text.back() == '>')
        text.push_back('\0');
    else
        text.back() = '\0';
    return parseAndAdopt(text.c_str());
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
