// The text writer against the document it stands in for: the same elements
// built as a tree and saved (file layout) or taken as raw data (raw-data
// layout) must give the writer's bytes exactly, for every element form and
// for the texts whose escaping has corners.

#include "zvlArray.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "zvlXmlTextWriter.h"

#include "AssertTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using zvl::String;
using zvl::XmlTextWriter;

namespace {

std::string XmlWriterSaved(zvl::XmlDocument& doc, XmlTextWriter::Layout layout)
{
    if (layout == XmlTextWriter::RAW_DATA_LAYOUT)
    {
        zvl::Array<unsigned char> data;
        doc.getAsRawData(data);
        return std::string(reinterpret_cast<const char*>(data.ptr()), data.size());
    }
    const std::string path = qlntest::tempDir() + "/text-writer.xml";
    EXPECT_TRUE(doc.saveFile(String(path)));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Texts whose escaping has a corner: the five escaped characters, bytes
// below 32, UTF-8, texts that look like character references (escaped as
// any other '&'), and the double quote that turns the attribute's quotes.
const char* const XML_WRITER_TEXTS[] = {
    "plain",      "a&b",        "<tag>",      "say \"hi\"", "it's",        "tab\there", "line\nbreak\r",
    "\x01\x1f\x7f", "\xE2\x82\xAC \xC3\xA9", "&#x41;", "&#x41", "x&#x", "&#", "&#x3C<>'\";z",
    "'both\" quotes'", " ", "&amp;",
};

// One document of every form: empty, text, empty text and children, to
// three levels, each text as an attribute and as an element's text.
void XmlWriterBuild(zvl::XmlDocument* doc, XmlTextWriter* writer)
{
    zvl::XmlElement* root = doc->createRootElement(String("Root"), -1, String("urn:kit"));
    root->setAttributeString(String("version"), String("1"));
    writer->openElement("Root");
    writer->addAttribute("xmlns", "urn:kit");
    writer->addAttribute("version", "1");

    root->addChildElement(String("Empty"), String());
    writer->openElement("Empty");
    writer->closeElement();
    root->addChildElement(String("EmptyText"), String())->setValueText(String());
    writer->openElement("EmptyText");
    writer->addText("");
    writer->closeElement();

    zvl::XmlElement* group = root->addChildElement(String("Group"), String());
    writer->openElement("Group");
    for (const char* text : XML_WRITER_TEXTS)
    {
        const String value = String::fromUtf8(text);
        zvl::XmlElement* item = group->addChildElement(String("Item"), value);
        item->setAttributeString(String("v"), value);
        writer->openElement("Item");
        writer->addAttribute("v", text);
        writer->addText(text);
        writer->closeElement();
    }
    zvl::XmlElement* nested = group->addChildElement(String("Nested"), String());
    nested->setAttributeString(String("a&b"), String("x"));
    nested->addChildElement(String("Leaf"), String());
    writer->openElement("Nested");
    writer->addAttribute("a&b", "x");
    writer->openElement("Leaf");
    writer->closeElement();
    writer->closeElement();
    writer->closeElement();
    writer->closeElement();
}

TEST(XmlTextWriterTest, WritesTheBytesTheDocumentGivesInBothLayouts)
{
    for (XmlTextWriter::Layout layout : {XmlTextWriter::FILE_LAYOUT, XmlTextWriter::RAW_DATA_LAYOUT})
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        XmlTextWriter writer(layout);
        XmlWriterBuild(doc.p(), &writer);
        EXPECT_EQ(XmlWriterSaved(*doc, layout), writer.text()) << layout;
    }
}

TEST(XmlTextWriterTest, ARootAloneIsOneLineAfterTheDeclaration)
{
    const struct
    {
        XmlTextWriter::Layout layout;
        bool withText;
        const char* expected;
    } cases[] = {
        {XmlTextWriter::FILE_LAYOUT, false, "<R a=\"1\" />\n"},
        {XmlTextWriter::RAW_DATA_LAYOUT, false, "<R a=\"1\" />\n"},
        {XmlTextWriter::FILE_LAYOUT, true, "<R a=\"1\">t</R>\n"},
        {XmlTextWriter::RAW_DATA_LAYOUT, true, "<R a=\"1\">t</R>\n"},
    };
    for (const auto& c : cases)
    {
        XmlTextWriter writer(c.layout);
        writer.openElement("R");
        writer.addAttribute("a", "1");
        if (c.withText) writer.addText("t");
        writer.closeElement();
        EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n") + c.expected,
                  writer.text());
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        doc->createRootElement(String("R"), -1, String())->setAttributeString(String("a"), String("1"));
        if (c.withText) doc->getRootElement(String())->setValueText(String("t"));
        EXPECT_EQ(XmlWriterSaved(*doc, c.layout), writer.text());
    }
}

// Misuse is reported and ignored: what is written stays well formed.
TEST(XmlTextWriterTest, MisuseIsReportedAndIgnored)
{
    asserttest::ContinueOnAssert failures;
    XmlTextWriter writer(XmlTextWriter::RAW_DATA_LAYOUT);
    writer.closeElement();
    writer.openElement("R");
    writer.addText("t");
    writer.addAttribute("late", "x");
    writer.addText("again");
    writer.openElement("Child");
    writer.closeElement();
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<R>t</R>\n"),
              writer.text());
    const std::string content = "(m_depth > 0 && m_open[m_depth - 1].content == NO_CONTENT)";
    EXPECT_EQ((std::vector<std::string>{"ASSERT:  (m_depth > 0)", "ASSERT:  " + content, "ASSERT:  " + content,
                                        "ASSERT:  (parent.content != TEXT_CONTENT)"}),
              failures.lines());
}

} // namespace
