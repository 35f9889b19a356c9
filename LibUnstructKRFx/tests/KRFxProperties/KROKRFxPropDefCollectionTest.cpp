// The schema's services: validation of property sets against every class,
// and the HTML documentation page.

#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One schema class with its compile-time type erased. The property classes are separate template
// arguments with no common type to loop over, so the tests copy what they need into these plain
// rows and iterate at run time. A row owns nothing: its pointers refer to the static members of
// the property class.
struct PropDefCollectionClass
{
    const char* classType;
    // Array of count pointers to definitions. The tests dereference each entry without a null
    // check.
    const KRFxPropDef* const* registry;
    size_t count;
    // The class's own check. It takes the set as it is and does not look at the set's class type;
    // the list may be null in the collection check, but here the tests always pass one.
    bool (*validate)(const zvl::PropertySet&, std::vector<zvl::String>*);
};

// Works for a type that offers classType(), sm_propDefsArr and sm_propDefsCount and for which
// KRFxPropClassDef can be instantiated. Anything else fails to compile.
template <class TPropClass>
PropDefCollectionClass PropDefCollectionClassOf()
{
    // Aggregate initialization goes by position, so this order has to follow the field order of
    // the struct.
    return {TPropClass::classType(), TPropClass::sm_propDefsArr, TPropClass::sm_propDefsCount,
            &KRFxPropClassDef<TPropClass>::validate};
}

// The list is written out by hand and its order matters: the page test expects the sections of the
// documentation in exactly this order. A class added to the schema has to be entered here at its
// schema position, or the page comparison fails, and the loops over all classes would not cover
// it.
std::vector<PropDefCollectionClass> PropDefCollectionAllClasses()
{
    return {PropDefCollectionClassOf<KRFxPC_Background>(),
            PropDefCollectionClassOf<KRFxPC_OverlayImage>(),
            PropDefCollectionClassOf<KRFxPC_Camera>(),
            PropDefCollectionClassOf<KRFxPC_ViewClippingPlane>(),
            PropDefCollectionClassOf<KRFxPC_ResultSelection>(),
            PropDefCollectionClassOf<KRFxPC_SetProperties>(),
            PropDefCollectionClassOf<KRFxPC_StateSelection>(),
            PropDefCollectionClassOf<KRFxPC_ColorMapperFilledContoursUniform>(),
            PropDefCollectionClassOf<KRFxPC_ColorMapperFilledContours>(),
            PropDefCollectionClassOf<KRFxPC_ColorMapperContinuous>(),
            PropDefCollectionClassOf<KRFxPC_OverlayColorLegend>(),
            PropDefCollectionClassOf<KRFxPC_ScalarSettings>(),
            PropDefCollectionClassOf<KRFxPC_VectorSettings>(),
            PropDefCollectionClassOf<KRFxPC_PartSettings>(),
            PropDefCollectionClassOf<KRFxPC_CuttingPlane>(),
            PropDefCollectionClassOf<KRFxPC_Isosurface>(),
            PropDefCollectionClassOf<KRFxPC_Isovolume>(),
            PropDefCollectionClassOf<KRFxPC_ParticleTraceGroup>(),
            PropDefCollectionClassOf<KRFxPC_MirrorSettings>(),
            PropDefCollectionClassOf<KRFxPC_ViewerProperties>(),
            PropDefCollectionClassOf<KRFxPC_OverlayPlot>(),
            PropDefCollectionClassOf<KRFxPC_OverlayPlotCurve>()};
}

// A value of the type; for a text, the given word.
zvl::Variant PropDefCollectionValueOf(zvl::Variant::Type type, const std::string& text = "any")
{
    // The literal picks the variant's type through the constructor overload, so the suffixes
    // count: 3u gives UINT where 3 would give INT, and 0.5f gives FLOAT where 0.5 gives DOUBLE.
    // The checks compare types exactly, so a lost suffix would break the tests.
    switch (type)
    {
    case zvl::Variant::INT: return zvl::Variant(-3);
    case zvl::Variant::UINT: return zvl::Variant(3u);
    case zvl::Variant::DOUBLE: return zvl::Variant(0.5);
    case zvl::Variant::FLOAT: return zvl::Variant(0.5f);
    case zvl::Variant::BOOL: return zvl::Variant(true);
    case zvl::Variant::VEC3D: return zvl::Variant(zvl::Vec3d(1, 2, 3));
    case zvl::Variant::COLOR3F: return zvl::Variant(zvl::Color3f(1, 0, 0));
    // The only case that reads the text argument; callers may pass a word for any type.
    case zvl::Variant::STRING: return zvl::Variant(zvl::String(text));
    case zvl::Variant::ARRAY: return zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(1), zvl::Variant("x")});
    // A default-constructed variant, whose type is named 'Invalid' in messages. A type that is
    // missing above ends up here.
    default: return zvl::Variant();
    }
}

// The first legal value of an enumerated text, else any word.
std::string PropDefCollectionLegalWord(const KRFxPropDef& def)
{
    // The legal values come as one comma-separated text. For "perspective, ortho" the comma is at
    // index 11, which gives "perspective". With a single value find() returns npos and substr()
    // takes the whole text.
    const std::string legal = def.legalValues();
    return legal.empty() ? "any" : legal.substr(0, legal.find(','));
}

std::vector<std::string> PropDefCollectionTexts(const std::vector<zvl::String>& messages)
{
    // Plain strings let a test compare the whole list at once, so number, order and wording of the
    // messages are all checked, and a failure prints them readably.
    std::vector<std::string> texts;
    for (const zvl::String& m : messages) texts.push_back(m.toStdString());
    return texts;
}

// Builds a set from literal key and value pairs. Neither the class type nor the keys are checked
// here, which lets tests build sets the schema does not know.
zvl::ref<zvl::PropertySet> PropDefCollectionSet(const char* classType,
                                                const std::vector<std::pair<const char*, zvl::Variant>>& values)
{
    zvl::ref<zvl::PropertySet> set(new zvl::PropertySet(zvl::String(classType)));
    // Values are set in the order listed. The message order test depends on this, because it
    // expects the complaints in the same order.
    for (const auto& entry : values) set->setValue(zvl::String(entry.first), entry.second);
    return set;
}

std::string PropDefCollectionTypeName(zvl::Variant::Type type)
{
    return zvl::Variant::typeName(type);
}

std::string PropDefCollectionTempPath(const std::string& name)
{
    // The process id keeps test processes running at the same time apart, and the name keeps the
    // tests within one process apart.
    return ::testing::TempDir() + "krfx-propdoc-" + std::to_string(::getpid()) + "-" + name;
}

std::vector<std::string> PropDefCollectionReadLines(const std::string& path)
{
    // Binary mode turns off newline translation, so a carriage return in the page would stay in
    // the line and break the exact comparisons. A file that cannot be opened gives an empty list,
    // so callers make sure the page exists before they use front() or back().
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool PropDefCollectionFileExists(const std::string& path)
{
    struct stat info;
    // True for anything stat() can reach, be it a file, a folder or a device. Every failure of
    // stat() counts as absent.
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

// Every class accepts a set holding every one of its keywords with a value of
// the keyword's type (a legal word for enumerated texts), and the collection
// check sends each set to its own class.
TEST(KRFxPropDefCollection, EveryClassAcceptsEachKeywordWithItsType)
{
    // Filled with one set per class during the loop, then checked as a whole at the end.
    zvl::ref<zvl::PropertySetCollection> collection(new zvl::PropertySetCollection);
    for (const PropDefCollectionClass& cls : PropDefCollectionAllClasses())
    {
        zvl::ref<zvl::PropertySet> set(new zvl::PropertySet(zvl::String(cls.classType)));
        for (size_t i = 0; i < cls.count; ++i)
        {
            const KRFxPropDef& def = *cls.registry[i];
            // Internal keywords are included, since validation accepts them too. The legal word is
            // needed because the fallback "any" would be refused by an enumerated text.
            set->setValue(zvl::String(def.keyword()),
                          PropDefCollectionValueOf(def.valueType(), PropDefCollectionLegalWord(def)));
        }
        std::vector<zvl::String> messages;
        EXPECT_TRUE(cls.validate(*set, &messages)) << cls.classType;
        // The streamed part runs only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.empty()) << cls.classType << ": " << messages.front().toStdString();
        // The local ref ends with each iteration, while the collection is read after the loop.
        // This relies on the collection holding a reference of its own.
        collection->addPropertySet(set.p());
    }
    std::vector<zvl::String> messages;
    // The same sets again, now found through their class types: a class the collection check did
    // not know would be reported as a group that does not exist.
    EXPECT_TRUE(KRFxPropDefCollection::validate(*collection, &messages));
    EXPECT_TRUE(messages.empty());
}

// Every definition of every class refuses a value of each other type, with
// the type message naming both types; an enumerated text refuses a word
// outside its legal values.
TEST(KRFxPropDefCollection, EveryClassRefusesOtherTypesAndIllegalWords)
{
    // Has to match the cases of PropDefCollectionValueOf. A type listed here but not handled there
    // would yield an invalid variant, and the expected message would name the wrong type.
    const zvl::Variant::Type types[] = {zvl::Variant::INT,   zvl::Variant::UINT,    zvl::Variant::DOUBLE,
                                        zvl::Variant::FLOAT, zvl::Variant::BOOL,    zvl::Variant::VEC3D,
                                        zvl::Variant::COLOR3F, zvl::Variant::STRING, zvl::Variant::ARRAY};
    // Counts the enumerated texts met, so that the test cannot pass without having tried the
    // second half of the loop body.
    int iEnumerated = 0;
    for (const PropDefCollectionClass& cls : PropDefCollectionAllClasses())
    {
        for (size_t i = 0; i < cls.count; ++i)
        {
            const KRFxPropDef& def = *cls.registry[i];
            const std::string prefix = std::string("Property ") + cls.classType + "::" + def.keyword();
            for (zvl::Variant::Type type : types)
            {
                // The definition's own type is the one that must pass, which the test before this
                // one covers.
                if (type == def.valueType()) continue;
                zvl::ref<zvl::PropertySet> set =
                    PropDefCollectionSet(cls.classType, {{def.keyword(), PropDefCollectionValueOf(type)}});
                std::vector<zvl::String> messages;
                EXPECT_FALSE(cls.validate(*set, &messages)) << prefix;
                // Exactly one message is expected. An enumerated text given a number is therefore
                // reported for its type alone, with no second complaint about legal values.
                EXPECT_EQ(PropDefCollectionTexts(messages),
                          std::vector<std::string>{prefix + " has illegal data type. Type is '" +
                                                   PropDefCollectionTypeName(type) + "' but should be '" +
                                                   PropDefCollectionTypeName(def.valueType()) + "'."});
            }
            // Only texts go on from here. An array definition may have legal values as well, but
            // its items are not checked against them.
            if (def.valueType() != zvl::Variant::STRING || std::string(def.legalValues()).empty()) continue;
            ++iEnumerated;
            zvl::ref<zvl::PropertySet> set =
                PropDefCollectionSet(cls.classType, {{def.keyword(), zvl::Variant("no_such_word")}});
            std::vector<zvl::String> messages;
            EXPECT_FALSE(cls.validate(*set, &messages)) << prefix;
            // The message quotes the legal values text unchanged, separators included.
            EXPECT_EQ(PropDefCollectionTexts(messages),
                      std::vector<std::string>{prefix + " has illegal value. Value is 'no_such_word', but legal "
                                                        "values are '" +
                                               def.legalValues() + "'."});
        }
    }
    // Zero would mean that no illegal word was tried at all.
    EXPECT_GT(iEnumerated, 0);
}

// Table-driven: each row puts a single key into a set of its own, so it yields one message at
// most.
TEST(KRFxPropDefCollection, EdgeCasesOfOneSet)
{
    struct Case
    {
        const char* classType;
        const char* key;
        zvl::Variant value;
        std::vector<std::string> messages; // empty: the set passes
    };
    // A std::string and not a literal, because the rows join it with + and two literals cannot be
    // added.
    const std::string typeMismatch = " has illegal data type. Type is '";
    // The rows pin exact matching. Types are not widened: 30.0f is refused where a Double is
    // wanted, and 3 where a UInt is. Words must equal one whole entry of the legal values, so
    // 'Ortho' fails on case and 'perspective, ortho' fails although it is the full list.
    const Case cases[] = {
        {"camera", "projection_type", zvl::Variant("ortho"), {}},
        {"camera", "projection_type", zvl::Variant("Ortho"),
         {"Property camera::projection_type has illegal value. Value is 'Ortho', but legal values are "
          "'perspective, ortho'."}},
        // The value is compared untrimmed.
        {"camera", "projection_type", zvl::Variant(" ortho"),
         {"Property camera::projection_type has illegal value. Value is ' ortho', but legal values are "
          "'perspective, ortho'."}},
        {"camera", "projection_type", zvl::Variant("perspective, ortho"),
         {"Property camera::projection_type has illegal value. Value is 'perspective, ortho', but legal values "
          "are 'perspective, ortho'."}},
        {"camera", "field_of_view_y_degrees", zvl::Variant(30.0f),
         {"Property camera::field_of_view_y_degrees" + typeMismatch + "Float' but should be 'Double'."}},
        {"camera", "field_of_view_y_degrees", zvl::Variant(30.0), {}},
        {"overlay_plot", "width", zvl::Variant(3),
         {"Property overlay_plot::width" + typeMismatch + "Int' but should be 'UInt'."}},
        {"overlay_plot", "width", zvl::Variant(3u), {}},
        {"camera", "EYE", zvl::Variant(zvl::Vec3d(0, 0, 1)), {"Property camera::EYE does not exist."}},
        {"camera", "", zvl::Variant(1), {"Property camera:: does not exist."}},
        // An internal keyword is a keyword.
        {"part_settings", "contour_lines_type", zvl::Variant(2), {}},
        // Arrays pass whatever their items, even under legal values.
        {"overlay_color_legend", "marker_position", zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(7)}), {}},
        // A text without legal values passes whatever it holds.
        {"overlay_image", "image_name", zvl::Variant("  anything at all "), {}},
        {"overlay_image", "image_name", zvl::Variant(), {"Property overlay_image::image_name" + typeMismatch +
                                                          "Invalid' but should be 'String'."}},
        // Keys and values appear as they are, placeholders included.
        {"camera", "%3%1", zvl::Variant(1), {"Property camera::%3%1 does not exist."}},
        {"camera", "projection_type", zvl::Variant("%4"),
         {"Property camera::projection_type has illegal value. Value is '%4', but legal values are "
          "'perspective, ortho'."}},
    };
    for (const Case& c : cases)
    {
        zvl::ref<zvl::PropertySetCollection> collection(new zvl::PropertySetCollection);
        // Goes through the collection check, so finding the class by its type is covered too. The
        // temporary ref lives until the end of this statement, by which time the collection has
        // taken the set.
        collection->addPropertySet(PropDefCollectionSet(c.classType, {{c.key, c.value}}).p());
        std::vector<zvl::String> messages;
        // An empty list of expected messages doubles as the expected answer true.
        EXPECT_EQ(KRFxPropDefCollection::validate(*collection, &messages), c.messages.empty()) << c.key;
        EXPECT_EQ(PropDefCollectionTexts(messages), c.messages) << c.key;
        // Without a list: the same answer.
        EXPECT_EQ(KRFxPropDefCollection::validate(*collection, nullptr), c.messages.empty()) << c.key;
    }
}

TEST(KRFxPropDefCollection, UnknownGroupsAndMessageOrder)
{
    // With no sets there is nothing to refuse, so the answer is true and the list stays empty.
    zvl::ref<zvl::PropertySetCollection> empty(new zvl::PropertySetCollection);
    std::vector<zvl::String> messages;
    EXPECT_TRUE(KRFxPropDefCollection::validate(*empty, &messages));
    EXPECT_TRUE(messages.empty());

    // Five outcomes in one collection: two unknown groups, a valid set, and a set mixing good and
    // bad keys. It shows that checking goes on after the first failure.
    zvl::ref<zvl::PropertySetCollection> collection(new zvl::PropertySetCollection);
    // Class types are exact: none of the keys of these two sets is looked at.
    collection->addPropertySet(PropDefCollectionSet("Camera", {{"nonsense", zvl::Variant(1)}}).p());
    // Has a trailing space and no values. The unknown class type alone is enough for a message.
    collection->addPropertySet(PropDefCollectionSet("camera ", {}).p());
    // A valid set between bad ones adds no message and does not turn the overall answer back to
    // true.
    collection->addPropertySet(PropDefCollectionSet("background", {{"single_background_color",
                                                                    zvl::Variant(zvl::Color3f(0, 0, 0))}})
                                   .p());
    // The valid "eye" sits between two unknown keys. Messages follow the order of insertion:
    // sorted by key, projection_type would come before second_bad.
    collection->addPropertySet(
        PropDefCollectionSet("camera", {{"first_bad", zvl::Variant(1)},
                                        {"eye", zvl::Variant(zvl::Vec3d(0, 0, 1))},
                                        {"second_bad", zvl::Variant(2)},
                                        {"projection_type", zvl::Variant(1)}})
            .p());
    // Messages are appended, so an entry already in the list has to survive in first place.
    messages.push_back(zvl::String("earlier"));
    EXPECT_FALSE(KRFxPropDefCollection::validate(*collection, &messages));
    // Six entries: the earlier one, one for each of the two unknown groups, none for background
    // and three for camera. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(PropDefCollectionTexts(messages),
              (std::vector<std::string>{"earlier", "Property group 'Camera' does not exist.",
                                        "Property group 'camera ' does not exist.",
                                        "Property camera::first_bad does not exist.",
                                        "Property camera::second_bad does not exist.",
                                        "Property camera::projection_type has illegal data type. Type is 'Int' but "
                                        "should be 'String'."}));
    EXPECT_FALSE(KRFxPropDefCollection::validate(*collection, nullptr));
}

TEST(KRFxPropDefCollection, ClassCheckIgnoresTheClassTypeOfTheSet)
{
    // The set calls itself background but holds one key of each class, so either class's check
    // finds exactly one stranger. The class name in the message comes from the template argument,
    // not from the set.
    zvl::ref<zvl::PropertySet> set = PropDefCollectionSet(
        "background", {{"single_background_color", zvl::Variant(zvl::Color3f(0, 0, 0))},
                       {"eye", zvl::Variant(zvl::Vec3d(0, 0, 1))}});
    std::vector<zvl::String> messages;
    EXPECT_FALSE(KRFxPropClassDef<KRFxPC_Camera>::validate(*set, &messages));
    EXPECT_EQ(PropDefCollectionTexts(messages),
              std::vector<std::string>{"Property camera::single_background_color does not exist."});
    // Needed because validate() appends; the first message would otherwise still be in the list.
    messages.clear();
    EXPECT_FALSE(KRFxPropClassDef<KRFxPC_Background>::validate(*set, &messages));
    EXPECT_EQ(PropDefCollectionTexts(messages), std::vector<std::string>{"Property background::eye does not exist."});
}

// ---- The documentation page ---------------------------------------------------

TEST(KRFxPropDefCollection, PageHasEverySectionAndEveryDocumentedRow)
{
    const std::string path = PropDefCollectionTempPath("page.html");
    // ASSERT, because everything below reads the page by fixed line index.
    ASSERT_TRUE(KRFxPropDefCollection::generateDocumentation(zvl::String(path)));
    const std::vector<std::string> lines = PropDefCollectionReadLines(path);
    // The fixed indexes below go up to 51, so this keeps them within the list.
    ASSERT_GT(lines.size(), 60u);

    // Head: title, a 40-line style block, then the body's opening lines.
    EXPECT_EQ(lines[0], "<HTML>");
    EXPECT_EQ(lines[1], "<HEAD>");
    EXPECT_EQ(lines[2], "<TITLE>Quillon KRFx File Format - Properties Documentation</TITLE>");
    EXPECT_EQ(lines[3], "  <style type=\"text/css\">");
    EXPECT_EQ(lines[4], "    body, table, div, p, dl {");
    EXPECT_EQ(lines[5], "      color : black;");
    EXPECT_EQ(lines[39], "    a.elRef {");
    EXPECT_EQ(lines[40], "    }");
    EXPECT_EQ(lines[41], "  </style>");
    EXPECT_EQ(lines[42], "  <br>");
    EXPECT_EQ(lines[43], "</HEAD>");
    EXPECT_EQ(lines[44], "<BODY>");
    EXPECT_EQ(lines[45], "");
    EXPECT_EQ(lines[46], "<div class=\"contents\">");
    EXPECT_EQ(lines[47], "<h1>Quillon KRFx File Format - Properties Documentation</h1>");
    EXPECT_EQ(lines[50], "  <hr>");
    EXPECT_EQ(lines[51], "</div>");

    // Sections in schema order, one row per definition that is not internal.
    const std::string tableHead =
        "<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td><td width='80'>Type</td>"
        "<td width='70'>Default Value</td><td width='200'>Legal Values</td><td>Description</td></tr>";
    // The page is read back into two records: sections keeps the order of the headings, rows the
    // number of table rows for each class type.
    std::vector<std::string> sections;
    std::map<std::string, int> rows;
    // First line after the closing tag of the contents block at 51.
    size_t i = 52;
    // 16 is the length of the heading's opening text up to and including the quote. The loop ends
    // at the first line that is not a section heading, which should be the footer.
    while (i < lines.size() && lines[i].compare(0, 16, "<h2>Class type='") == 0)
    {
        // Cuts 16 characters off the front and the 6 of the closing quote and tag off the end. A
        // heading for camera is 28 characters long, so 28 - 16 - 6 = 6 characters remain:
        // "camera".
        const std::string classType = lines[i].substr(16, lines[i].size() - 16 - 6);
        EXPECT_EQ(lines[i].substr(lines[i].size() - 6), "'</h2>");
        sections.push_back(classType);
        EXPECT_EQ(lines[i + 1].compare(0, 3, "<p>"), 0) << classType;
        EXPECT_EQ(lines[i + 2], tableHead) << classType;
        // Skips heading, description and table head. The table head holds its own row on the same
        // line as the table tag, so it is not counted below.
        i += 3;
        while (i < lines.size() && lines[i].compare(0, 4, "<tr>") == 0)
        {
            ++rows[classType];
            ++i;
        }
        // Has to stop the test here, since the next line reads lines[i].
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i], "</table>") << classType;
        ++i;
    }
    std::vector<std::string> expectedSections;
    int iTotalRows = 0;
    for (const PropDefCollectionClass& cls : PropDefCollectionAllClasses())
    {
        expectedSections.push_back(cls.classType);
        int iDocumented = 0;
        // Internal definitions count as 0, because the page leaves them out.
        for (size_t d = 0; d < cls.count; ++d) iDocumented += cls.registry[d]->internal() ? 0 : 1;
        // For a class without any row the map lookup creates an entry of 0, which is the right
        // count.
        EXPECT_EQ(rows[cls.classType], iDocumented) << cls.classType;
        iTotalRows += rows[cls.classType];
    }
    // Compares names and order together, so a missing, doubled or misplaced section fails.
    EXPECT_EQ(sections, expectedSections);
    EXPECT_EQ(sections.size(), 22u);
    // Fixed totals guard against the page and the registries shrinking together, which the
    // comparison above would not notice. Adding or removing a documented definition means changing
    // this number, and a new class changes the 22 as well.
    EXPECT_EQ(iTotalRows, 263);
    EXPECT_EQ(rows["overlay_color_legend"], 24);
    EXPECT_EQ(rows["part_settings"], 23);

    // Footer: the time without leading zeros, a closing line, the end tags.
    ASSERT_EQ(lines.size(), i + 4);
    // Checks the form of the time, not its range: 9:5:0 matches and 09:05:00 does not, but 99
    // would pass as an hour.
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("<hr><p>File updated: [0-9]{4}-([1-9]|1[0-2])-([1-9]|[12][0-9]|3[01]) "
                                                      "(0|[1-9][0-9]?):(0|[1-9][0-9]?):(0|[1-9][0-9]?)<br>")))
        << lines[i];
    EXPECT_EQ(lines[i + 1].substr(lines[i + 1].size() - 4), "</p>");
    EXPECT_EQ(lines[i + 2], "</BODY>");
    EXPECT_EQ(lines[i + 3], "</HTML>");
    std::remove(path.c_str());
}

TEST(KRFxPropDefCollection, PageRowsShowTheDefinitionsUnescaped)
{
    const std::string path = PropDefCollectionTempPath("rows.html");
    ASSERT_TRUE(KRFxPropDefCollection::generateDocumentation(zvl::String(path)));
    const std::vector<std::string> lines = PropDefCollectionReadLines(path);
    // Compares whole lines, so a row must match in every cell, width and tag.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("<tr><td width='220'>projection_type</td><td width='80'>String</td><td width='70'>perspective"
                    "</td><td width='200'>perspective, ortho</td><td>Projection type</td></tr>"));
    // No default and no legal values: empty cells.
    EXPECT_TRUE(has("<tr><td width='220'>width</td><td width='80'>UInt</td><td width='70'></td><td width='200'>"
                    "</td><td>Width of plot</td></tr>"));
    // Descriptions are markup.
    EXPECT_TRUE(has(std::string("<p>") + KRFxPC_ParticleTraceGroup::sm_classDescription + "</p>"));
    // Makes sure the description really contains markup. Without it the check above could not tell
    // raw output from escaped output.
    EXPECT_NE(std::string(KRFxPC_ParticleTraceGroup::sm_classDescription).find("<br>"), std::string::npos);
    // Internal definitions are left off.
    for (const std::string& line : lines)
    {
        // The brackets match a complete table cell, so the keyword may still be mentioned within a
        // description.
        EXPECT_EQ(line.find(">contour_lines_type<"), std::string::npos);
        EXPECT_EQ(line.find(">max_num_tick_marks<"), std::string::npos);
    }
    std::remove(path.c_str());
}

TEST(KRFxPropDefCollection, PageReplacesAnEarlierFile)
{
    const std::string path = PropDefCollectionTempPath("twice.html");
    {
        // The inner block closes the stream, so the old content is on disk before the page is
        // written.
        std::ofstream old(path);
        // One very long line. If a shorter page were written over it without truncation, the rest
        // of the x's would follow the end tag and show up in the last line.
        old << std::string(200000, 'x') << "\n";
    }
    ASSERT_TRUE(KRFxPropDefCollection::generateDocumentation(zvl::String(path)));
    const size_t nFirst = PropDefCollectionReadLines(path).size();
    ASSERT_TRUE(KRFxPropDefCollection::generateDocumentation(zvl::String(path)));
    const std::vector<std::string> lines = PropDefCollectionReadLines(path);
    // A second run that appended to the page would double the number of lines.
    EXPECT_EQ(lines.size(), nFirst);
    EXPECT_EQ(lines.front(), "<HTML>");
    EXPECT_EQ(lines.back(), "</HTML>");
    std::remove(path.c_str());
}

TEST(KRFxPropDefCollection, PageInAMissingFolderFails)
{
    // Only a name; the folder is not created. The call has to fail and must not create the folder
    // on its own.
    const std::string folder = PropDefCollectionTempPath("no-such-folder");
    EXPECT_FALSE(KRFxPropDefCollection::generateDocumentation(zvl::String(folder + "/page.html")));
    EXPECT_FALSE(PropDefCollectionFileExists(folder));
}

// Mended fault: write errors after the open went unnoticed and the page was
// reported written. A device that takes no byte refuses the first line.
TEST(KRFxPropDefCollection, PageReportsAFailedWrite)
{
    // The device is a Linux feature; elsewhere the test counts as skipped, not as passed.
    if (!PropDefCollectionFileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // The open succeeds here, so the false can only come from checking the stream after writing.
    EXPECT_FALSE(KRFxPropDefCollection::generateDocumentation(zvl::String("/dev/full")));
}

// Mended fault: the name went through an 8-bit conversion that turned a
// non-ASCII character into "?" or one byte of its code, so another file was
// written. The page lands under the name as given.
TEST(KRFxPropDefCollection, PageKeepsANonAsciiFileName)
{
    // Two characters on purpose: U+00FC fits into a single Latin-1 byte, U+20AC does not. The
    // escapes keep the source file itself plain ASCII.
    const std::wstring wideName = L"Seite-\u00fc\u20ac.html";
    const std::string folder = PropDefCollectionTempPath("names");
    // A folder of its own, open to the current user only. mkdir() also fails if the folder already
    // exists, so the test starts with an empty one.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The folder comes in as UTF-8 bytes and the file name as wide characters, so each part uses
    // the conversion that fits it.
    const zvl::String name = zvl::String::fromUtf8(folder.c_str()) + zvl::String("/") + zvl::String(wideName);
    ASSERT_TRUE(KRFxPropDefCollection::generateDocumentation(name));
    // The expected bytes on disk: U+00FC is c3 bc in UTF-8 and U+20AC is e2 82 ac.
    const std::string utf8Path = folder + "/Seite-\xc3\xbc\xe2\x82\xac.html";
    EXPECT_TRUE(PropDefCollectionFileExists(utf8Path));
    // The two names a lossy conversion could produce: both characters replaced, or the first kept
    // as its single byte fc and only the second replaced.
    EXPECT_FALSE(PropDefCollectionFileExists(folder + "/Seite-??.html"));
    EXPECT_FALSE(PropDefCollectionFileExists(folder + "/Seite-\xfc?.html"));
    EXPECT_EQ(PropDefCollectionReadLines(utf8Path).back(), "</HTML>");
    // The file goes first, because rmdir() removes only an empty folder.
    std::remove(utf8Path.c_str());
    ::rmdir(folder.c_str());
}
