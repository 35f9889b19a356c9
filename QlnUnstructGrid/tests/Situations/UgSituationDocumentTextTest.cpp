// The situation document's text, written straight and read straight: the
// writers' bytes are those of the document's tree in both layouts, and a
// text read directly gives the situation, and the logged errors, that
// parsing it and reading the tree give. A text not in the writers' form is
// left to the parser untouched, and no mutation of a written text makes the
// two readings differ.

#include "UgSituationTestSupport.h"

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgSituationIo.h"

#include "zvlArray.h"
#include "zvlXmlTextWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using qln::ug::Situation;
using qln::ug::SituationIoPrivate;
using zvl::Variant;
using zvl::XmlTextWriter;
using namespace ugsit;

namespace {

// The tests loop over both layouts, since line breaks and indents are part of the bytes compared
// and of the form the direct reading accepts.
const XmlTextWriter::Layout SIT_TEXT_LAYOUTS[] = {XmlTextWriter::FILE_LAYOUT, XmlTextWriter::RAW_DATA_LAYOUT};

// Gives the tree's bytes by the route that belongs to the layout: from memory for raw data,
// through a saved file for the file layout. The file has one fixed name and is written again on
// each call.
std::string SavedTree(zvl::XmlDocument& document, XmlTextWriter::Layout layout)
{
    if (layout == XmlTextWriter::RAW_DATA_LAYOUT)
    {
        zvl::Array<unsigned char> data;
        document.getAsRawData(data);
        return std::string(reinterpret_cast<const char*>(data.ptr()), data.size());
    }
    const std::string path = TempPath("sit-text-tree.xml");
    EXPECT_TRUE(document.saveFile(zvl::String(path)));
    return BytesOf(path);
}

// Texts that the framework string mends or cuts: a zero byte, bytes that
// are no UTF-8, characters below 32, both quotes and markup.
qln::PtrRef<Situation> HardTextSituation()
{
    qln::PtrRef<Situation> situation = new Situation;
    // The length is given because a plain literal would end at the zero byte: 6 characters, the
    // zero and 5 more make 12.
    situation->setName(qln::Str(std::string("before\0after", 12)));
    // After two valid two-byte letters come FF and 80, neither of which can begin a UTF-8
    // sequence. The text ends with two bytes of a three-byte sequence.
    situation->setDescription("\xC3\xA9t\xC3\xA9 \xFF\x80 stray \xE2\x82");
    situation->setSourceModelFile("tab\tcr\rnl\n\x01");
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("quotes \"double\" 'single' <&>");
    set->setValue("\xC3\xA4-key", SitQ(Variant(zvl::String::fromUtf8("\xE2\x82\xAC &#x41; &amp;"))));
    set->setValue("blank", SitQ(Variant(zvl::String(" "))));
    set->setValue("cut", SitQ(Variant(zvl::String("\x02" "x"))));
    // An array that holds an empty array, a variant without a value and a blank string, three
    // items that a writer could easily drop or merge.
    set->setValue("nested", SitQ(Variant(std::vector<Variant>{Variant(std::vector<Variant>{}), Variant(), Variant(" ")})));
    collection->addPropertySet(set.p());
    situation->setPropertyCollection(collection.p());
    // Key and value are both empty, and the entry must still be kept beside the next one.
    situation->setUserData("", "");
    situation->setUserData("\xF0\x9F\x98\x80", "'");
    return situation;
}

// Everything a reading gives, as lines: the texts, the sets and the user
// data, then the errors it logged (the file's faults; no reading asserts).
struct SitReading
{
    bool read = false;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

// Reads one text by either route into a form that can be compared. The situation starts with the
// name "kept", so a refused reading that changed the name shows in the first line.
SitReading ReadText(const std::string& text, bool direct)
{
    SitReading reading;
    // Both recorders are set up before the reading starts, so they see everything it reports.
    ugtest::ContinueAndRecord checks;
    ugtest::UgLogRecorder log;
    qln::PtrRef<Situation> situation = new Situation;
    situation->setName("kept");
    if (direct)
    {
        // The direct reading gets the exact length and no closing zero byte, unlike the parser
        // below.
        reading.read = SituationIoPrivate::readBodyText(text.data(), text.size(), situation.p());
    }
    else
    {
        zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
        // A final zero byte: the parser reads the whole text.
        const std::string bytes = text + std::string(1, '\0');
        const zvl::Array<unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        // The tree is read only if parsing succeeded; otherwise read stays false and the lines
        // describe the untouched situation.
        reading.read = document->setFromRawData(data) && SituationIoPrivate::readBody(document.p(), situation.p());
    }
    // The first four lines are always name, description, source model file and date. The lines for
    // sets and user data follow in varying number, so a lost or added entry makes the lists
    // differ.
    reading.lines = {situation->name().toStdString(), situation->description().toStdString(),
                     situation->sourceModelFile().toStdString(), situation->date().toStdString()};
    if (situation->propertyCollection())
        for (const std::string& line : Lines(*situation->propertyCollection())) reading.lines.push_back(line);
    for (const auto& entry : situation->allUserData())
        reading.lines.push_back("user " + entry.first.toStdString() + "=" + entry.second.toStdString());
    reading.errors = log.errors();
    // Faults in the text must be logged as errors. A failed check means the reading misused the
    // library, and that fails the test on either route.
    EXPECT_TRUE(checks.messages().empty()) << checks.all();
    return reading;
}

// Requires that the direct reading takes the text, then that both routes agree on content and
// logged errors. An ASSERT here leaves only this helper, so the caller goes on with its next text.
void ExpectSameReading(const std::string& text, const std::string& what)
{
    const SitReading direct = ReadText(text, true);
    ASSERT_TRUE(direct.read) << what << "\n" << text;
    const SitReading tree = ReadText(text, false);
    ASSERT_TRUE(tree.read) << what;
    EXPECT_EQ(tree.lines, direct.lines) << what;
    EXPECT_EQ(tree.errors, direct.errors) << what;
}

std::string WrittenText(const qln::PtrRef<Situation>& situation, XmlTextWriter::Layout layout)
{
    // Stamps the caller's situation itself, not a copy, before it is written.
    SituationIoPrivate::stampDate(situation.p());
    return SituationIoPrivate::writeSituationBodyText(situation.p(), layout);
}

TEST(UgSituationDocumentText, WritesTheBytesOfTheDocumentsTree)
{
    for (const auto& situation : {RichSituation(), HardTextSituation(), qln::PtrRef<Situation>(new Situation)})
        for (XmlTextWriter::Layout layout : SIT_TEXT_LAYOUTS)
        {
            // The tree is built from the same unchanged situation as the text, so a difference can
            // only come from the two ways of writing.
            zvl::ref<zvl::XmlDocument> tree = SituationIoPrivate::createSituationBodyDocument(situation.p());
            EXPECT_EQ(SavedTree(*tree, layout), SituationIoPrivate::writeSituationBodyText(situation.p(), layout))
                << layout;
        }
}

TEST(UgSituationDocumentText, ReadsTheWritersTextsAsTheTreeReadsThem)
{
    // Three situations in two layouts give six texts. The last situation is empty, which covers a
    // document without sets or user data.
    for (const auto& situation : {RichSituation(), HardTextSituation(), qln::PtrRef<Situation>(new Situation)})
        for (XmlTextWriter::Layout layout : SIT_TEXT_LAYOUTS)
            ExpectSameReading(WrittenText(situation, layout), "layout " + std::to_string(layout));
}

// One writer's line changed at a time: what the direct reading still takes
// (decoded as the parser decodes), and what it leaves to the parser.
TEST(UgSituationDocumentText, TakesOnlyTheWritersFormAndDecodesAsTheParser)
{
    qln::PtrRef<Situation> situation = new Situation;
    situation->setName("n");
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("part");
    set->setValue("v", SitQ(Variant(zvl::Vec3d(1, 2, 3))));
    set->setValue("a", SitQ(Variant(std::vector<Variant>{Variant(1)})));
    collection->addPropertySet(set.p());
    situation->setPropertyCollection(collection.p());
    situation->setUserData("k", "u");
    // A fixed date, and no stamping before the text is written, so the base text does not depend
    // on the clock.
    situation->setDate("2024:1:2:3:4");
    const std::string written = SituationIoPrivate::writeSituationBodyText(situation.p(), XmlTextWriter::FILE_LAYOUT);
    // Replaces the first occurrence of a piece in a fresh copy of the written text, so each row
    // differs from it in one place. If the piece is not found, the text comes back unchanged and
    // could pass as a taken one; the EXPECT prevents that from going unnoticed.
    const auto with = [&written](const std::string& from, const std::string& to) {
        const size_t at = written.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        std::string text = written;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };

    // Texts the direct reading must accept. Some hold faulty values, such as a vector of two
    // numbers, where the logged errors have to agree too. In the overlong spelling, C1 84 decodes
    // to 1 * 64 + 4 = 68, the letter D, so the type still reads VEC3D.
    const struct
    {
        const char* what;
        std::string text;
    } taken[] = {
        {"the five entities and references below 128", with("<Name>n</Name>", "<Name>&lt;&amp;&gt;&quot;&apos;&#x41;&#x9;</Name>")},
        {"a text of white space only is none", with("<Name>n</Name>", "<Name> &#x20;&#x0A; </Name>")},
        {"a reference to zero ends the text", with("<Name>n</Name>", "<Name>a&#x00;b</Name>")},
        {"an empty text", with("<Name>n</Name>", "<Name></Name>")},
        {"UTF-8 in whole sequences", with("<Name>n</Name>", "<Name>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</Name>")},
        {"bytes that are no lead", with("<Name>n</Name>", "<Name>\x80\xC1\xF8</Name>")},
        {"a type name spelled with an overlong letter", with("type=\"VEC3D\"", "type=\"VEC3\xC1\x84\"")},
        {"raw markup characters that need no escape", with("<Name>n</Name>", "<Name>a'b\"c>d</Name>")},
        {"single quotes, as a value holding a double quote is written", with("name=\"v\"", "name='v\"'")},
        {"a vector of two numbers", with(">1 2 3<", ">1 2<")},
        {"a vector of blanks", with(">1 2 3<", ">  1   2 3 4 <")},
        {"an unknown type", with("type=\"VEC3D\"", "type=\"vec3d\"")},
        {"a key of another type with items", with("type=\"ARRAY\"", "type=\"INT\"")},
        {"no final line break", written.substr(0, written.size() - 1)},
    };
    for (const auto& t : taken) ExpectSameReading(t.text, t.what);

    // Texts the direct reading must hand over. That does not make them wrong: comments, CDATA and
    // decimal references are proper XML, while unpaired quotes are not. A new row belongs here
    // only if the writers never produce its form.
    const struct
    {
        const char* what;
        std::string text;
    } left[] = {
        {"a comment", with("<Name>n</Name>", "<!-- c --><Name>n</Name>")},
        {"a CDATA text", with("<Name>n</Name>", "<Name><![CDATA[n]]></Name>")},
        {"quotes that do not pair", with("name=\"v\"", "name='v\"")},
        {"a decimal reference", with("<Name>n</Name>", "<Name>&#65;</Name>")},
        {"a reference beyond 127", with("<Name>n</Name>", "<Name>&#xE9;</Name>")},
        {"a reference of three digits", with("<Name>n</Name>", "<Name>&#x041;</Name>")},
        {"another entity", with("<Name>n</Name>", "<Name>&nbsp;</Name>")},
        {"a raw tab", with("<Name>n</Name>", "<Name>a\tb</Name>")},
        {"a cut UTF-8 sequence", with("<Name>n</Name>", "<Name>\xE2\x82</Name>")},
        {"another indent", with("    <Name>", "  <Name>")},
        {"a line end of CR LF", with("<Name>n</Name>\n", "<Name>n</Name>\r\n")},
        {"attributes in another order", with("name=\"v\" type=\"VEC3D\"", "type=\"VEC3D\" name=\"v\"")},
        {"another element in the collection", with("<PropertySet classType=", "<Other classType=")},
        {"elements in another order", with("    <Name>n</Name>\n    <Description />\n", "    <Description />\n    <Name>n</Name>\n")},
        {"a byte-order mark", "\xEF\xBB\xBF" + written},
        {"text after the root", written + "x"},
        {"another root", with("<Situation ", "<Situations ")},
        {"no namespace", with("xmlns=\"", "xmlns2=\"")},
        {"an empty text", ""},
    };
    for (const auto& l : left)
    {
        // New recorders for each row, so a message is charged to the text that caused it.
        ugtest::ContinueAndRecord checks;
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        read->setName("kept");
        EXPECT_FALSE(SituationIoPrivate::readBodyText(l.text.data(), l.text.size(), read.p())) << l.what;
        // Handing over must leave no trace, because the parser's reading then fills the same
        // situation.
        EXPECT_EQ("kept", read->name().toStdString()) << l.what;
        EXPECT_TRUE(checks.messages().empty()) << l.what;
        EXPECT_TRUE(log.errors().empty()) << l.what;
    }

    // A version that is no integer: left to the tree's reading, which
    // refuses the document and logs why.
    for (const std::string& text : {with("version=\"1\"", "version=\"x\""), with("version=\"1\"", "version=\"\"")})
    {
        // The direct reading refuses silently, and the error comes from the tree's reading alone.
        // If both logged it, a user would see the same fault twice.
        const SitReading direct = ReadText(text, true);
        EXPECT_FALSE(direct.read) << text;
        EXPECT_TRUE(direct.errors.empty()) << text;
        const SitReading tree = ReadText(text, false);
        EXPECT_FALSE(tree.read) << text;
        EXPECT_EQ(std::vector<std::string>{"Situation document without a valid version"}, tree.errors) << text;
    }
}

// The direct reading builds the sets it has read before it meets what it
// does not take; a value whose text is wrong there must neither be
// reported nor reach the situation, so that the parser's reading, which
// follows, reports it once.
TEST(UgSituationDocumentText, ATextLeftToTheParserReportsOnlyTheTreesErrors)
{
    qln::PtrRef<Situation> situation = new Situation;
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    // Two sets with the same vector value, so that there are two faults to report and a repeated
    // report shows in the count.
    for (const char* classType : {"first", "second"})
    {
        qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(classType);
        set->setValue("v", SitQ(Variant(zvl::Vec3d(1, 2, 3))));
        collection->addPropertySet(set.p());
    }
    situation->setPropertyCollection(collection.p());
    situation->setUserData("k", "u");
    std::string text = WrittenText(situation, XmlTextWriter::FILE_LAYOUT);
    // The same search twice is intended: once the first vector has become ">1 2<", the next search
    // finds the one in the second set.
    for (const char* from : {">1 2 3<", ">1 2 3<"})
    {
        const size_t at = text.find(from);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, std::strlen(from), ">1 2<");
    }
    // A comment, which the parser takes, behind both sets.
    const size_t userData = text.find("    <UserData>");
    ASSERT_NE(std::string::npos, userData);
    text.insert(userData, "    <!-- c -->\n");

    {
        ugtest::ContinueAndRecord checks;
        ugtest::UgLogRecorder log;
        qln::PtrRef<Situation> read = new Situation;
        read->setName("kept");
        EXPECT_FALSE(SituationIoPrivate::readBodyText(text.data(), text.size(), read.p()));
        EXPECT_TRUE(checks.messages().empty()) << checks.all();
        EXPECT_TRUE(log.errors().empty());
        // The written name is empty, so "kept" shows that even a name read without trouble is not
        // passed on before the whole text is accepted.
        EXPECT_EQ("kept", read->name().toStdString());
        // Both sets stood ahead of the comment and had been read by then, yet neither reaches the
        // situation.
        EXPECT_EQ(0u, read->propertyCollection()->count());
        EXPECT_EQ(0u, read->userDataCount());
    }
    const SitReading tree = ReadText(text, false);
    ASSERT_TRUE(tree.read);
    // One error for each faulty vector. The document as a whole is still accepted.
    EXPECT_EQ(std::vector<std::string>(2, "Situation value of type VEC3D does not hold three numbers"), tree.errors);

    const std::string folder = TempPath("sit-text-left");
    // Writes a complete folder first and then replaces its document with the altered text; in the
    // other order the writer would overwrite it.
    ASSERT_TRUE(qln::ug::SituationIo::writeFolder(situation.p(), folder.c_str()));
    WriteBytes(folder + "/Situation.xml", text);
    ugtest::ContinueAndRecord checks;
    ugtest::UgLogRecorder log;
    qln::PtrRef<Situation> read = new Situation;
    ASSERT_TRUE(qln::ug::SituationIo::readFolder(read.p(), folder.c_str()));
    // Runs the full path, the direct attempt followed by the parser. Two errors are expected; if
    // the direct attempt logged as well, there would be four.
    EXPECT_EQ(tree.errors, log.errors());
    EXPECT_TRUE(checks.messages().empty()) << checks.all();
    ASSERT_EQ(2u, read->propertyCollection()->count());
    // A faulty vector costs only its own value: the set stays in the collection, and the user data
    // behind it is still read.
    EXPECT_FALSE(read->propertyCollection()->propertySet(1)->value("v").isValid());
    EXPECT_EQ("u", read->userData("k").toStdString());
}

// Mixtures: pieces of markup inserted, bytes dropped or changed, stretches
// repeated in a written text, from a fixed seed. Wherever the direct
// reading takes a text, parsing it and reading the tree give the same.
TEST(UgSituationDocumentText, MutatedTextsReadAsTheTreeReadsThem)
{
    qln::PtrRef<Situation> situation = new Situation;
    situation->setName("a&b");
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("part");
    set->setValue("i", SitQ(Variant(3)));
    set->setValue("c", SitQ(Variant(zvl::Color3f(0.25f, 0.5f, 1.0f))));
    set->setValue("a", SitQ(Variant(std::vector<Variant>{Variant(1.5), Variant("s")})));
    collection->addPropertySet(set.p());
    collection->addPropertySet(new qln::PropertySet("empty"));
    situation->setPropertyCollection(collection.p());
    situation->setUserData("k", "v");
    // Uses the raw data layout, so the mutations start from the form that the single changes above
    // do not cover.
    const std::string written = WrittenText(situation, XmlTextWriter::RAW_DATA_LAYOUT);

    // Mixes pieces that can keep a text acceptable, such as digits, spaces and escaped characters,
    // with pieces that break it, such as a lone angle bracket or the first half of a two-byte
    // letter.
    static const char* const pieces[] = {"<", ">", "/", "\"", "'", "&", "&amp;", "&#x41;", "&#x0;", " ", "\n", "\t",
                                         "0", "1.5", "ARRAY", "INT", "\xC3\xA4", "\xC3", "<Name />", "</PropertyKey>",
                                         "<ArrayKey type=\"INT\">2</ArrayKey>\n"};
    // A linear congruential generator; its unsigned arithmetic wraps at 32 bits by definition.
    uint32_t state = 271828u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat in very short cycles in such a generator: the lowest
        // bit merely alternates. Taken directly, they would make the choice among four changes
        // regular.
        return state >> 8;
    };
    int taken = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::string text = written;
        // One to three changes per round, each applied to the result of the one before. The number
        // is drawn once, at the start of the loop.
        for (uint32_t k = 0, n = 1 + next() % 3; k < n; ++k)
        {
            // The position may equal the size, which insert, erase and substr all accept as the
            // end of the text. Only the change of a single byte needs the check below.
            const size_t at = next() % (text.size() + 1);
            switch (next() % 4)
            {
            case 0: text.insert(at, pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))]); break;
            case 1: text.erase(at, 1 + next() % 4); break;
            case 2:
                // Gives 1 to 255, so this change never puts a zero byte into the text.
                if (at < text.size()) text[at] = static_cast<char>(1 + next() % 255);
                break;
            default: text.insert(next() % (text.size() + 1), text.substr(at, next() % 40)); break;
            }
        }
        const SitReading direct = ReadText(text, true);
        // A text that is handed over needs no comparison here, since the parser decides about it
        // alone. Only a text that is taken must agree.
        if (!direct.read) continue;
        ++taken;
        const SitReading tree = ReadText(text, false);
        EXPECT_TRUE(tree.read) << text;
        EXPECT_EQ(tree.lines, direct.lines) << text;
        EXPECT_EQ(tree.errors, direct.errors) << text;
        // Stops at the first round that fails, so one fault does not print hundreds of texts.
        if (HasFailure()) break;
    }
    // Most changes leave the writers' form; some keep it.
    EXPECT_GT(taken, 50);
}

} // namespace
