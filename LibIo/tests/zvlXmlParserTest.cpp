// The bounded parser against TinyXML itself: a document must mean what it
// meant when TinyXML parsed it and the tree was adopted (texts ahead of
// child elements, comments, declarations and unknown nodes dropped, the
// root's "xmlns" first). Each input goes to XmlDocument::setFromRawData and
// to TinyXML's parser followed by that adoption; both trees are printed the
// same way and must agree, as must success and failure. A table holds the
// corners of TinyXML's reading, and a fixed-seed walk of mutations of it
// covers their mixtures.

#include "zvlArray.h"
#include "zvlXmlDocument.h"
#include "zvlXmlDocumentImpl.h"
#include "zvlXmlParser.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string XmlParserEscaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c < 32 || c > 126 || c == '\\')
        {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02x", c);
            out += sz;
        }
        else
        {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Elements with their attributes, texts (CDATA marked) in tree order.
void XmlParserPrint(const TiXmlNode& node, int iDepth, std::string& out)
{
    for (const TiXmlNode* p = node.FirstChild(); p; p = p->NextSibling())
    {
        out += std::string(static_cast<size_t>(iDepth), ' ');
        if (const TiXmlElement* pElement = p->ToElement())
        {
            out += "<" + XmlParserEscaped(pElement->Value());
            for (const TiXmlAttribute* a = pElement->FirstAttribute(); a; a = a->Next())
                out += " " + XmlParserEscaped(a->Name()) + "=" + XmlParserEscaped(a->Value());
            out += ">\n";
            XmlParserPrint(*p, iDepth + 1, out);
        }
        else if (const TiXmlText* pText = p->ToText())
        {
            out += (pText->CDATA() ? "cdata:" : "text:") + XmlParserEscaped(pText->Value()) + "\n";
        }
        else
        {
            out += "other\n";
        }
    }
}

// What adoption made of TinyXML's tree, before the parser builds it.
void XmlParserAdopt(const TiXmlElement& source, TiXmlElement& target)
{
    for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next()) target.SetAttribute(a->Name(), a->Value());
    for (const TiXmlNode* p = source.FirstChild(); p; p = p->NextSibling())
    {
        if (const TiXmlText* pText = p->ToText())
        {
            TiXmlText* pCopy = new TiXmlText(pText->Value());
            pCopy->SetCDATA(pText->CDATA());
            target.LinkEndChild(pCopy);
        }
    }
    for (const TiXmlElement* p = source.FirstChildElement(); p; p = p->NextSiblingElement())
    {
        TiXmlElement* pCopy = new TiXmlElement(p->Value());
        target.LinkEndChild(pCopy);
        XmlParserAdopt(*p, *pCopy);
    }
}

// TinyXML's reading: the text up to its end (the bytes are given whole,
// ending in '>'), padded with zero bytes so that its stepping over a UTF-8
// sequence cut by the end reads zeros, as the parser does.
bool XmlParserByTinyXml(const std::string& text, std::string* pPrinted)
{
    std::string padded = text;
    padded.append(8, '\0');
    TiXmlDocument parsed;
    parsed.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    const TiXmlElement* pRoot = parsed.RootElement();
    if (parsed.Error() || !pRoot) return false;
    TiXmlDocument adopted;
    TiXmlElement* pCopy = new TiXmlElement(pRoot->Value());
    adopted.LinkEndChild(pCopy);
    pCopy->SetAttribute("xmlns", zvl::XmlDocument::formatNamespaceUri());
    XmlParserAdopt(*pRoot, *pCopy);
    XmlParserPrint(adopted, 0, *pPrinted);
    return true;
}

// The streamed reading, gathered into a tree and printed as the adopted
// tree prints: texts ahead of child elements, the root's "xmlns" first, and
// every name, value and text cut at a zero byte as the tree's C strings are.
class XmlParserGatherer : public zvl::XmlVisitor
{
public:
    struct Node
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<std::pair<bool, std::string>> texts;
        std::vector<std::unique_ptr<Node>> children;
    };

    bool element(const zvl::XmlVisitedElement& element) override
    {
        EXPECT_EQ(static_cast<size_t>(element.depth()), m_open.size() + 1);
        std::unique_ptr<Node> node(new Node);
        node->name = Cut(element.name());
        for (size_t i = 0; i < element.numAttributes(); ++i)
            node->attributes.emplace_back(Cut(element.attributeName(i)), Cut(element.attributeValue(i)));
        Node* pNode = node.get();
        if (m_open.empty())
            m_root = std::move(node);
        else
            m_open.back()->children.push_back(std::move(node));
        m_open.push_back(pNode);
        return true;
    }
    bool text(int depth, const std::string& text, bool cdata) override
    {
        EXPECT_EQ(static_cast<size_t>(depth), m_open.size());
        m_open.back()->texts.emplace_back(cdata, Cut(text));
        return true;
    }
    bool endElement(int depth) override
    {
        EXPECT_EQ(static_cast<size_t>(depth), m_open.size());
        m_open.pop_back();
        return true;
    }

    void Print(std::string& out) const
    {
        if (!m_root) return;
        std::string xmlns = zvl::XmlDocument::formatNamespaceUri();
        for (const auto& a : m_root->attributes)
            if (a.first == "xmlns") xmlns = a.second;
        out += "<" + XmlParserEscaped(m_root->name) + " xmlns=" + XmlParserEscaped(xmlns);
        PrintRest(*m_root, 0, true, out);
    }

private:
    static std::string Cut(const std::string& text) { return std::string(text.c_str()); }
    void PrintRest(const Node& node, int iDepth, bool bRoot, std::string& out) const
    {
        for (const auto& a : node.attributes)
            if (!bRoot || a.first != "xmlns") out += " " + XmlParserEscaped(a.first) + "=" + XmlParserEscaped(a.second);
        out += ">\n";
        for (const auto& t : node.texts)
            out += std::string(static_cast<size_t>(iDepth + 1), ' ') + (t.first ? "cdata:" : "text:") +
                   XmlParserEscaped(t.second) + "\n";
        for (const auto& child : node.children)
        {
            out += std::string(static_cast<size_t>(iDepth + 1), ' ') + "<" + XmlParserEscaped(child->name);
            PrintRest(*child, iDepth + 1, false, out);
        }
    }

    std::unique_ptr<Node> m_root;
    std::vector<Node*> m_open;
};

// Both readings under TinyXML's process-wide white-space setting (create
// sets it to preserve, so condensing is set after it). The document gets the
// bytes with a final zero byte, so it reads them all.
void XmlParserExpectSame(const std::string& text, bool bCondense = false)
{
    std::string byTinyXml, byDocument;
    zvl::XmlDocument::preserveWhiteSpace(!bCondense);
    const bool bTinyXml = XmlParserByTinyXml(text, &byTinyXml);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlDocument::preserveWhiteSpace(!bCondense);
    doc->clear();
    const std::string bytes = text + std::string(1, '\0');
    const bool bDocument = doc->setFromRawData(
        zvl::Array<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    if (bDocument) XmlParserPrint(*static_cast<zvl::XmlDocumentImpl*>(doc.p()), 0, byDocument);
    zvl::XmlDocument::preserveWhiteSpace(true);
    EXPECT_EQ(bDocument, bTinyXml) << XmlParserEscaped(text);
    EXPECT_EQ(byDocument, byTinyXml) << XmlParserEscaped(text);
    // The streamed reading tells of the same tree, and fails where parsing
    // fails.
    XmlParserGatherer gatherer;
    const bool bVisited = zvl::XmlParser::visit(bytes.data(), bytes.size(), bCondense, gatherer) ==
                          zvl::XmlParser::PARSED;
    EXPECT_EQ(bVisited, bDocument) << XmlParserEscaped(text);
    if (!bVisited || !bDocument) return;
    std::string byVisit;
    gatherer.Print(byVisit);
    EXPECT_EQ(byVisit, byDocument) << XmlParserEscaped(text);
}

// Every node of a tree, of every kind, in tree order.
void XmlParserPrintWhole(const TiXmlNode& node, int iDepth, std::string& out)
{
    for (const TiXmlNode* p = node.FirstChild(); p; p = p->NextSibling())
    {
        out += std::string(static_cast<size_t>(iDepth), ' ');
        if (const TiXmlElement* pElement = p->ToElement())
        {
            out += "<" + XmlParserEscaped(pElement->Value());
            for (const TiXmlAttribute* a = pElement->FirstAttribute(); a; a = a->Next())
                out += " " + XmlParserEscaped(a->Name()) + "=" + XmlParserEscaped(a->Value());
            out += ">\n";
            XmlParserPrintWhole(*p, iDepth + 1, out);
        }
        else if (const TiXmlText* pText = p->ToText())
            out += (pText->CDATA() ? "cdata:" : "text:") + XmlParserEscaped(pText->Value()) + "\n";
        else if (const TiXmlDeclaration* pDecl = p->ToDeclaration())
            out += "decl:" + XmlParserEscaped(pDecl->Version()) + "|" + XmlParserEscaped(pDecl->Encoding()) + "|" +
                   XmlParserEscaped(pDecl->Standalone()) + "\n";
        else if (p->ToComment())
            out += "comment:" + XmlParserEscaped(p->Value()) + "\n";
        else
            out += "unknown:" + XmlParserEscaped(p->Value()) + "\n";
    }
}

// An element class of the caller's, as the whole form makes them.
class XmlParserOwnElement : public TiXmlElement
{
public:
    explicit XmlParserOwnElement(const char* pszName) : TiXmlElement(pszName) {}
};

TiXmlElement* XmlParserMakeOwnElement(const char* pszName)
{
    return new XmlParserOwnElement(pszName);
}

bool XmlParserAllOwn(const TiXmlNode& node)
{
    for (const TiXmlNode* p = node.FirstChild(); p; p = p->NextSibling())
    {
        if (p->ToElement() && (!dynamic_cast<const XmlParserOwnElement*>(p) || !XmlParserAllOwn(*p))) return false;
    }
    return true;
}

// The whole form against TinyXML's whole tree: the same nodes, success and
// failure, and every element one of the caller's.
void XmlParserExpectSameWhole(const std::string& text, bool bCondense = false)
{
    zvl::XmlDocument::preserveWhiteSpace(!bCondense);
    std::string padded = text;
    padded.append(8, '\0');
    TiXmlDocument parsed;
    parsed.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    std::string byTinyXml, byParser;
    if (!parsed.Error()) XmlParserPrintWhole(parsed, 0, byTinyXml);
    TiXmlDocument built;
    built.LinkEndChild(new TiXmlComment("kept"));
    const zvl::XmlParser::Result result =
        zvl::XmlParser::parseDocument(text.data(), text.size(), bCondense, XmlParserMakeOwnElement, &built);
    zvl::XmlDocument::preserveWhiteSpace(true);
    // A failed parse leaves the document as it was.
    ASSERT_TRUE(built.FirstChild() && built.FirstChild()->ToComment()) << XmlParserEscaped(text);
    built.RemoveChild(built.FirstChild());
    if (result == zvl::XmlParser::PARSED) XmlParserPrintWhole(built, 0, byParser);
    EXPECT_EQ(result == zvl::XmlParser::PARSED, !parsed.Error()) << XmlParserEscaped(text);
    EXPECT_EQ(byParser, byTinyXml) << XmlParserEscaped(text);
    EXPECT_TRUE(result != zvl::XmlParser::PARSED || built.FirstChild()) << XmlParserEscaped(text);
    EXPECT_TRUE(XmlParserAllOwn(built));
}

// Inputs whose bytes the parser must read as TinyXML does.
const char* const s_apszXmlParserCorners[] = {
    "<R/>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<R a=\"1\">\n\t<E>t</E>\n</R>",
    // Unknown nodes end at the first '>', quotes or not.
    "<!x \"><R><a/></R>",
    "<!DOCTYPE R [ <!ENTITY e \"v\"> ]><R>&e;</R>",
    "<?pi a=\"b>\"?><R/>",
    "<R><!x \">text</R>",
    // Declarations read their values as quoted attributes.
    "<?xml version=\"1>0\"?><R/>",
    "<?XML encoding='latin1'?><R a=\"&#233;\">&#xE9;</R>",
    "<?xml version?><R/>",
    "<R/><?xml version?>",
    "<R><?xml version=\"1\"?></R>",
    // Comments end at the first "-->", CDATA at the first "]]>".
    "<R><!-- a > b -- c -->x</R>",
    "<R><![CDATA[<a> & ]]]>y</R>",
    "<![CDATA[top]]><R/>",
    "<R><![CDATA[open</R>",
    // Entities: the named five, numeric ones, and the dropped '&'.
    "<R a=\"&amp;&lt;&gt;&quot;&apos;\">&amp;x&bogus;y&</R>",
    "<R>&#65;&#x42;&#x;&#;&#X43;</R>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>&#x10000;&#x20000000;&#233;</R>",
    "<R a=\"&#1234567890123;\"/>",
    // UTF-8 sequences are stepped over whole once the document is UTF-8.
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>\xC3<a/>t</R>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R a=\"\xE2\x82\"\"/>",
    "<R>\xC3<a/>t</R>",
    "\xEF\xBB\xBF<R>\xEF\xBB\xBF<a/></R>",
    "<\xEF\xBB\xBFR/>",
    // Names, attributes and their separators.
    "<R a=\"x\"b='y' c=z d=/>",
    "<R a=\"1\" a=\"2\"/>",
    "<R xmlns=\"mine\" b=\"2\"/>",
    "<R xmlns=\"a\" xmlns=\"b\"/>",
    "<R a=x\"y\"/>",
    "<R 1a=\"x\"/>",
    "<_a-b.c:d e_f=\"1\"/>",
    "<\x80R/>",
    "<R></R >",
    "<R></RR>",
    "<R></R",
    "<R>text",
    "< R/>",
    "<1/><R/>",
    // Texts: mixed with elements, white space only, around the root.
    "<R>a<b>c</b>d<e/>f</R>",
    "<R>\n\t<a/>\n</R>",
    "<R>  x  y  </R>",
    "text<R/>",
    "<R/>trailing text",
    "<R/><S/>",
    "<R/><S>",
    "<R/><!-- unterminated",
    "   ",
};

TEST(XmlParserTest, ReadsTheCornersAsTinyXmlDoes)
{
    for (const char* pszText : s_apszXmlParserCorners) XmlParserExpectSame(pszText);
    // And with white space condensed, TinyXML's other text mode.
    for (const char* pszText : {"<R>  a \n\t b  <c/>  d </R>", "<R a=\"  x  \">\n</R>", "<R><![CDATA[  x  ]]></R>"})
        XmlParserExpectSame(pszText, true);
}

TEST(XmlParserTest, WholeFormReadsTheCornersAsTinyXmlDoes)
{
    for (const char* pszText : s_apszXmlParserCorners) XmlParserExpectSameWhole(pszText);
    for (const char* pszText :
         {"<R>  a \n\t b  <c/>  d </R>", "<R a=\"  x  \">\n</R>", "<R><![CDATA[  x  ]]></R>", "<!-- c --><R/>"})
        XmlParserExpectSameWhole(pszText, true);
    // Mixed content keeps its order; every node kind in and around the root.
    XmlParserExpectSameWhole("<?xml version=\"1.0\" standalone=\"yes\"?><!-- top --><?mso-application x?>"
                             "<w:doc a=\"1\">one<b/>two<!-- in --><![CDATA[three]]><?pi?><c>four</c>five</w:doc>"
                             "<!-- after -->");
}

// Past the bounds the whole form refuses as the adopted form does.
TEST(XmlParserTest, WholeFormKeepsTheLimits)
{
    std::string deep;
    for (int i = 0; i <= zvl::XmlDocument::MAX_NESTING_DEPTH; ++i) deep += "<a>";
    TiXmlDocument built;
    EXPECT_EQ(zvl::XmlParser::parseDocument(deep.data(), deep.size(), false, XmlParserMakeOwnElement, &built),
              zvl::XmlParser::TOO_DEEP);
    std::string wide = "<R";
    for (int i = 0; i <= zvl::XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT; ++i) wide += " a" + std::to_string(i) + "=\"1\"";
    wide += "/>";
    EXPECT_EQ(zvl::XmlParser::parseDocument(wide.data(), wide.size(), false, XmlParserMakeOwnElement, &built),
              zvl::XmlParser::TOO_MANY_ATTRIBUTES);
    EXPECT_EQ(built.FirstChild(), nullptr);
}

// Mixtures of the corners: pieces of markup inserted, bytes dropped or
// changed, stretches repeated, from a fixed seed.
TEST(XmlParserTest, ReadsMutatedDocumentsAsTinyXmlDoes)
{
    static const char* const s_apszPieces[] = {
        "<", ">", "/", "</", "/>", "=", "\"", "'", "&", "&amp;", "&#65;", "&#x42;", "<!--", "-->", "<![CDATA[", "]]>",
        "<?xml ", "?>", "<!x \">", " ", "\n", "\t", "a", "R", "_", "1", "\xC3\xA9", "\xE2\x82\xAC", "\xC3", "\xEF\xBB\xBF",
        "encoding=\"UTF-8\"", "<a>", "</a>", "<a/>", "<b x='1'>", "</b>", " z=\"3\"", "\x7f", "\xff"};
    uint32_t uiState = 12345u;
    const auto next = [&uiState] {
        uiState = uiState * 1664525u + 1013904223u;
        return uiState >> 8;
    };
    const size_t nCorners = sizeof(s_apszXmlParserCorners) / sizeof(s_apszXmlParserCorners[0]);
    const size_t nPieces = sizeof(s_apszPieces) / sizeof(s_apszPieces[0]);
    for (int iRound = 0; iRound < 4000; ++iRound)
    {
        std::string text = s_apszXmlParserCorners[next() % nCorners];
        for (uint32_t k = 0, n = 1 + next() % 5; k < n; ++k)
        {
            const size_t at = next() % (text.size() + 1);
            switch (next() % 4)
            {
            case 0: text.insert(at, s_apszPieces[next() % nPieces]); break;
            case 1: text.erase(at, 1 + next() % 4); break;
            case 2:
                if (at < text.size()) text[at] = static_cast<char>(1 + next() % 255);
                break;
            default: text.insert(next() % (text.size() + 1), text.substr(at, next() % 16)); break;
            }
        }
        XmlParserExpectSame(text);
        XmlParserExpectSameWhole(text);
        if (HasFailure()) break;
    }
}

// A visitor's false ends the reading at once, and a streamed reading is
// refused at the same limits as parsing, each named.
TEST(XmlParserTest, StreamedReadingStopsAndKeepsTheLimits)
{
    struct Counter : zvl::XmlVisitor
    {
        int iElements = 0;
        int iStopAt = 0;
        bool element(const zvl::XmlVisitedElement&) override { return ++iElements != iStopAt; }
    };
    const std::string rows = "<T><r/><r/><r/><r/><r/></T>";
    Counter stopping;
    stopping.iStopAt = 3;
    EXPECT_EQ(zvl::XmlParser::visit(rows.data(), rows.size(), false, stopping), zvl::XmlParser::STOPPED);
    EXPECT_EQ(stopping.iElements, 3);

    std::string deep;
    for (int i = 0; i <= zvl::XmlDocument::MAX_NESTING_DEPTH; ++i) deep += "<a>";
    std::string wide = "<a";
    for (int i = 0; i <= zvl::XmlDocument::MAX_ATTRIBUTES_PER_ELEMENT; ++i) wide += " a" + std::to_string(i) + "=\"\"";
    wide += "/>";
    const struct
    {
        std::string text;
        zvl::XmlParser::Result eResult;
    } cases[] = {{deep, zvl::XmlParser::TOO_DEEP},
                 {wide, zvl::XmlParser::TOO_MANY_ATTRIBUTES},
                 {"<a><b></a>", zvl::XmlParser::MALFORMED},
                 {rows, zvl::XmlParser::PARSED}};
    for (const auto& c : cases)
    {
        Counter counter;
        EXPECT_EQ(zvl::XmlParser::visit(c.text.data(), c.text.size(), false, counter), c.eResult)
            << c.text.substr(0, 40);
    }
}

} // namespace
