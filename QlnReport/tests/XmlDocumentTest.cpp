// The XML document: declaration, root, files, and parsing through the
// bounded parser, which makes every element one of ours (TinyXML's own
// Parse included) and refuses documents beyond the limits.

#include "impl/KROXmlDocument.h"

#include "QlnTestSupport.h"

#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Joins with a plain slash and makes no directory, so a name with a directory part that does not
// exist gives a path that cannot be opened.
std::string XmlDocTestPath(const char* pszName)
{
    return qlntest::tempDir() + "/" + pszName;
}

TEST(XmlDocumentTest, DeclarationAndRoot)
{
    KRXmlDocument doc(true);
    // The constructor's true puts a declaration in at once, so the document prints one before it
    // has a root.
    EXPECT_EQ(doc.PrintCompact(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
    // Changes the declaration in place: the print below still holds one, not two.
    ASSERT_TRUE(doc.SetDeclaration(KRString(L"1.1"), KRString(L"latin1"), KRString(L"no")));
    EXPECT_EQ(doc.PrintCompact(), "<?xml version=\"1.1\" encoding=\"latin1\" standalone=\"no\" ?>");
    // An id of -1 and a namespace of blanks alone each leave their attribute out, so this root has
    // none.
    KRXmlElement* pPlain = doc.CreateRootElement(KRString(L"R"), -1, KRString(L" "));
    EXPECT_EQ(pPlain->FirstAttribute(), nullptr);
    KRXmlDocument other;
    // 0 is a real id, unlike -1, and is written. The namespace goes in first, so xmlns is the
    // first attribute and ID the last.
    KRXmlElement* pRoot = other.CreateRootElement(KRString(L"R"), 0, KRString(L"urn:x"));
    EXPECT_STREQ(pRoot->FirstAttribute()->Name(), "xmlns");
    EXPECT_STREQ(pRoot->LastAttribute()->Name(), "ID");
    EXPECT_STREQ(pRoot->LastAttribute()->Value(), "0");
    EXPECT_EQ(other.GetRootElement(), pRoot);
    // A name of blanks counts as no name and gives the root whatever it is called; other names
    // must match exactly, so "r" does not find "R".
    EXPECT_EQ(other.GetRootElement(KRString(L"  ")), pRoot);
    EXPECT_EQ(other.GetRootElement(KRString(L"R")), pRoot);
    EXPECT_EQ(other.GetRootElement(KRString(L"r")), nullptr);
    KRXmlDocument empty;
    EXPECT_EQ(empty.GetRootElement(), nullptr);
}

TEST(XmlDocumentTest, ParsesEveryNodeIntoElementsOfOurs)
{
    // White space kept, as the repository sets it.
    zvl::XmlDocument::preserveWhiteSpace(true);
    // The double space shows whether white space is kept, and the CDATA holds markup that must
    // stay text and not become an element.
    const std::string text = "<?xml version=\"1.0\"?><!-- c --><r a=\"1\">x  y<b/>tail<![CDATA[<z>]]></r>";
    KRXmlDocument doc;
    // ParseBytes adds behind what the document already holds, so this comment must still be the
    // first child, ahead of the parsed declaration.
    doc.LinkEndChild(new TiXmlComment("before"));
    ASSERT_TRUE(doc.ParseBytes(text.data(), text.size()));
    EXPECT_EQ(doc.FirstChild()->ValueStr(), "before");
    const KRXmlElement* pRoot = doc.GetRootElement(KRString(L"r"));
    ASSERT_NE(pRoot, nullptr);
    // The value is the first text child alone; "tail" and the CDATA behind the child element are
    // not joined to it.
    EXPECT_TRUE(pRoot->GetValue() == KRString(L"x  y"));
    ASSERT_NE(pRoot->GetFirstChildElement(KRString(L"b")), nullptr);
    EXPECT_EQ(doc.PrintCompact(), "<!--before--><?xml version=\"1.0\" ?><!-- c --><r a=\"1\">x  y<b />tail<![CDATA[<z>]]></r>");
    // TinyXML's own entry comes to the same parser.
    KRXmlDocument viaTinyXml;
    viaTinyXml.Parse("<a><b><c/></b></a>");
    const KRXmlElement* pA = viaTinyXml.GetRootElement();
    ASSERT_NE(pA, nullptr);
    EXPECT_NE(pA->GetFirstChildFromPath(KRString(L"b/c")), nullptr);
    // A copy is made of our elements.
    KRXmlDocument copy(viaTinyXml);
    ASSERT_NE(copy.GetRootElement(), nullptr);
    EXPECT_NE(copy.GetRootElement()->GetFirstChildFromPath(KRString(L"b/c")), nullptr);
}

TEST(XmlDocumentTest, RefusesMalformedAndOversizedDocuments)
{
    std::string deep;
    // The loop includes its limit, so it opens one level more than is allowed: 257 for a limit of
    // 256. None is closed, yet the depth is what gets reported, as it is met before the end of the
    // text.
    for (int i = 0; i <= zvl::XmlDocument::MAX_NESTING_DEPTH; ++i) deep += "<a>";
    const struct
    {
        std::string text;
        int iErrorId;
        const char* pszText;
    } aCases[] = {{"", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "Error document empty."},
                  {"<r><x></r>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, "Error parsing Element."},
                  {deep, TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, "nests elements deeper than 256 levels"}};
    for (const auto& c : aCases)
    {
        KRXmlDocument doc;
        // Stands for earlier content. A partly parsed tree left behind it would make the first and
        // last child differ.
        doc.LinkEndChild(new TiXmlComment("kept"));
        EXPECT_FALSE(doc.ParseBytes(c.text.data(), c.text.size()));
        EXPECT_TRUE(doc.Error());
        // Too deep a nesting shares its id with a malformed element; the text alone tells the two
        // apart.
        EXPECT_EQ(doc.ErrorId(), c.iErrorId);
        EXPECT_EQ(doc.ErrorText(), c.pszText);
        // Left as it was.
        EXPECT_EQ(doc.FirstChild(), doc.LastChild());
    }
}

TEST(XmlDocumentTest, LoadsAndSavesFiles)
{
    KRXmlDocument doc(true);
    KRXmlElement* pRoot = doc.CreateRootElement(KRString(L"R"));
    pRoot->AddChildElement(KRString(L"t"), KRString(L"\u00e9l\u00e8ve"));
    const std::string path = XmlDocTestPath("doc.xml");
    ASSERT_TRUE(doc.SaveFile(KRString(path.c_str())));
    KRXmlDocument back;
    // LoadFile replaces the content where ParseBytes adds to it: after the load the declaration
    // comes first and this comment is gone.
    back.LinkEndChild(new TiXmlComment("cleared"));
    ASSERT_TRUE(back.LoadFile(KRString(path.c_str())));
    EXPECT_EQ(back.FirstChild()->ToDeclaration() != nullptr, true);
    ASSERT_NE(back.GetRootElement(KRString(L"R")), nullptr);
    EXPECT_TRUE(back.GetRootElement()->GetFirstChildElement(KRString(L"t"))->GetValue() ==
                KRString(L"\u00e9l\u00e8ve"));

    std::FILE* pEmpty = std::fopen(XmlDocTestPath("empty.xml").c_str(), "wb");
    std::fclose(pEmpty);
    EXPECT_FALSE(back.LoadFile(KRString(XmlDocTestPath("empty.xml").c_str())));
    EXPECT_FALSE(back.LoadFile(KRString(XmlDocTestPath("missing.xml").c_str())));
    // The same document has just failed on the empty file, so this id must come from the latest
    // call.
    EXPECT_EQ(back.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
    // Saving does not make missing directories; it fails.
    EXPECT_FALSE(doc.SaveFile(KRString(XmlDocTestPath("no/such/dir.xml").c_str())));
}

} // namespace

TEST(XmlDocumentTest, PrintsTextsIntoElementsAndAroundAText)
{
    const std::string xml = "<a><b>x</b><c/><d><e k=\"1\"/></d></a>";
    KRXmlDocument doc;
    ASSERT_TRUE(doc.ParseBytes(xml.data(), xml.size()));
    const TiXmlElement* pRoot = doc.RootElement();
    // One element holds a text and the other a child element. The given text goes in behind
    // either, just before the end tag, and as it stands: it is not escaped a second time or laid
    // out anew.
    const TiXmlElement* pB = pRoot->FirstChildElement("b");
    const TiXmlElement* pD = pRoot->FirstChildElement("d");
    // In print order whatever the list's order; none prints as PrintCompact.
    EXPECT_EQ("<a><b>x&lt;B&gt;</b><c /><d><e k=\"1\" /><D/></d></a>",
              doc.PrintCompact({{pD, "<D/>"}, {pB, "&lt;B&gt;"}}));
    EXPECT_EQ(doc.PrintCompact(), doc.PrintCompact(KRXmlPrintedChildrenList()));

    const std::string tagged = "<t k=\"v\"><!--c-->hi<u/>there</t>";
    KRXmlDocument other;
    ASSERT_TRUE(other.ParseBytes(tagged.data(), tagged.size()));
    // The comment is the first child, so the text to split at is the one after it.
    const TiXmlNode* pHi = other.RootElement()->FirstChild()->NextSibling();
    ASSERT_TRUE(pHi && pHi->ToText());
    // The text itself is in neither half: the first ends right before it, the second starts right
    // after it and carries the end tag. Putting another text between the halves gives the whole
    // element again.
    const auto around = KRXmlDocument::PrintCompactAround(*other.RootElement(), pHi->ToText());
    EXPECT_EQ("<t k=\"v\"><!--c-->", around.first);
    EXPECT_EQ("<u />there</t>", around.second);
    // With no text to split at, the first half is the whole print.
    EXPECT_EQ("<t k=\"v\"><!--c-->hi<u />there</t>",
              KRXmlDocument::PrintCompactAround(*other.RootElement(), nullptr).first);
}
