// The parts of a package kept as a folder, as its relationships reach
// them, and what goes when the chart's frame is cut out of a template: a
// package built in the test, with a chart whose workbook is a folder of its
// own, a second chart that stays, a picture both charts' parts reach, and
// a link out of the package.

#include "KRPackageParts.h"
#include "KRTemplateCut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a test can write its parts in any order. The stream is a
// temporary that closes at the end of the statement, so the file is complete before the next call
// reads it; binary mode keeps the line breaks as given for the exact comparisons later.
void PartsWrite(const fs::path& file, const std::string& sText)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << sText;
}

// pszMode is pasted straight after the target's closing quote, so it has to bring its own leading
// space, as in " TargetMode=\"External\"". Each element ends its line, which lets the tests see
// whether a removal takes the line break along.
std::string PartsRelationship(const char* pszId, const char* pszTarget, const char* pszMode = "")
{
    return std::string("<Relationship Id=\"") + pszId + "\" Type=\"t\" Target=\"" + pszTarget + "\"" + pszMode +
           "/>\n";
}

// Builds both the inputs and the expected texts, so an equal result shows that the declaration,
// the order and the line breaks survived a removal untouched.
std::string PartsRelationships(const std::string& sBody)
{
    return "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"r\">\n" + sBody + "</Relationships>\n";
}

TEST(KRPackageParts, NamesAttributesAndRelationshipsAsTheyStand)
{
    // Either kind of quote delimits a value, a space inside it belongs to it, and spaces around
    // the equals sign are skipped.
    EXPECT_EQ("a b", KRAttributeValue("<x Id='a b' Target=\"t\"", "Id"));
    EXPECT_EQ("t", KRAttributeValue("<x Id='a' Target = \"t\"", "Target"));
    EXPECT_EQ("", KRAttributeValue("<x XId=\"a\"", "Id")) << "a longer name that ends like it";
    EXPECT_EQ("", KRAttributeValue("<x Id=\"a", "Id")) << "a value without its end";
    EXPECT_EQ("", KRAttributeValue("<x Id", "Id"));

    // Any attribute with the r: prefix counts, whatever follows the prefix: id, embed and link
    // give rId2, rId7 and rId9. The same characters as text between tags (rId3), a prefix with no
    // name after it (rId4) and an empty value give nothing.
    EXPECT_EQ((std::set<std::string>{"rId2", "rId7", "rId9"}),
              KRRelationshipIdsNamed("<c:chart r:id=\"rId2\"/><a:blip r:embed='rId7' r:link=\"rId9\"/><w:t>r:id=\"rId3\"</w:t>"
                                     "<x r:=\"rId4\"/><x r:id=\"\"/>"));

    // Four elements, of which three count: an empty tag, one with a separate end tag and an
    // external one. RelationshipX merely begins with the name and must be neither read nor
    // removed.
    const std::string sRels = PartsRelationships(PartsRelationship("rId1", "a.xml") +
                                                 "<Relationship Id=\"rId2\" Target=\"b.xml\"></Relationship>\n" +
                                                 PartsRelationship("rId3", "http://x/", " TargetMode=\"External\"") +
                                                 "<RelationshipX Id=\"rId4\"/>");
    const std::vector<KRRelationship> relationships = KRRelationshipsIn(sRels);
    ASSERT_EQ(3u, relationships.size());
    EXPECT_EQ("rId2", relationships[1].sId);
    EXPECT_EQ("b.xml", relationships[1].sTarget);
    EXPECT_TRUE(relationships[2].bExternal);
    // rId2 goes with its end tag and one line break, so no blank line stays behind. rId5 names no
    // relationship here and is passed over without harm.
    EXPECT_EQ(PartsRelationships(PartsRelationship("rId1", "a.xml") +
                                 PartsRelationship("rId3", "http://x/", " TargetMode=\"External\"") +
                                 "<RelationshipX Id=\"rId4\"/>"),
              KRRemoveRelationships(sRels, {"rId2", "rId5"}));
    EXPECT_EQ(sRels, KRRemoveRelationships(sRels, {}));
    // A text cut off inside a tag reads as far as it goes.
    EXPECT_EQ(1u, KRRelationshipsIn("<Relationship Id=\"a\"/><Relationship Id=\"b\"").size());

    // An empty source stands for the package itself, and an empty expected part means the target
    // leads nowhere inside it. From /ppt/slides/slide2.xml the file name is dropped, ".." leads to
    // /ppt, and charts/chart1.xml is added. From /word/document.xml the first ".." reaches the
    // root and the second would climb above it, hence the empty result. A target with a leading
    // slash ignores the source's folder.
    struct
    {
        const char* pszSource;
        const char* pszTarget;
        const char* pszPart;
    } const names[] = {{"/ppt/slides/slide2.xml", "../charts/chart1.xml", "/ppt/charts/chart1.xml"},
                       {"/word/document.xml", "charts/chart1.xml", "/word/charts/chart1.xml"},
                       {"/word/document.xml", "/word/./media//x.png", "/word/media/x.png"},
                       {"", "word/document.xml", "/word/document.xml"},
                       {"/word/document.xml", "../../x.xml", ""}};
    for (const auto& name : names)
        EXPECT_EQ(name.pszPart, KRResolvePartName(name.pszSource, name.pszTarget)) << name.pszTarget;
    // The relationships lie in a _rels folder beside the part, under the part's file name plus
    // .rels. For the package itself that file name is empty, which leaves /_rels/.rels.
    EXPECT_EQ("/ppt/slides/_rels/slide2.xml.rels", KRRelationshipsPartOf("/ppt/slides/slide2.xml"));
    EXPECT_EQ("/_rels/.rels", KRRelationshipsPartOf(""));
}

TEST(KRPackageParts, CuttingTheChartsFrameTakesWhatOnlyItReached)
{
    const fs::path package = fs::path(::testing::TempDir()) / "krpackageparts";
    // The folder has a fixed name, and a failed ASSERT below returns before the clean-up at the
    // end, so what an earlier run left must go first.
    fs::remove_all(package);
    PartsWrite(package / "_rels/.rels", PartsRelationships(PartsRelationship("rId1", "word/document.xml")));
    const std::string sKeptFrame = "<w:sdt><w:tag w:val=\"SIT5_CHART\"/><c:chart r:id=\"rId5\"/>"
                                   "<a:blip r:embed=\"rId6\"/></w:sdt>";
    PartsWrite(package / "word/document.xml",
               "<w:body><w:sdt><w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr><c:chart r:id=\"rId3\"/>"
               "<a:blip r:embed=\"rId6\"/></w:sdt>" + sKeptFrame + "</w:body>");
    // The document's text names no r:id for rId1, the styles. It must survive all the same, which
    // is why the ids to remove are taken from the text cut out and not from whatever the kept text
    // fails to name.
    PartsWrite(package / "word/_rels/document.xml.rels",
               PartsRelationships(PartsRelationship("rId1", "styles.xml") + PartsRelationship("rId3", "charts/chart1.xml") +
                                  PartsRelationship("rId5", "charts/chart2.xml") +
                                  PartsRelationship("rId6", "media/shared.png") +
                                  PartsRelationship("rId9", "http://x/", " TargetMode=\"External\"")));
    PartsWrite(package / "word/styles.xml", "<styles/>");
    PartsWrite(package / "word/charts/chart1.xml", "<chart/>");
    // The picture is reached twice, from here and by rId6 of the document, so losing this chart
    // must not take it away.
    PartsWrite(package / "word/charts/_rels/chart1.xml.rels",
               PartsRelationships(PartsRelationship("rId1", "../embeddings/Book1.xlsx") +
                                  PartsRelationship("rId2", "../media/shared.png")));
    PartsWrite(package / "word/embeddings/Book1.xlsx/xl/workbook.xml", "<workbook/>");
    PartsWrite(package / "word/embeddings/Book1.xlsx/[Content_Types].xml", "<Types/>");
    PartsWrite(package / "word/charts/chart2.xml", "<chart/>");
    PartsWrite(package / "word/media/shared.png", "png");
    const std::string sTypes = "<Types>\n<Default Extension=\"xml\" ContentType=\"x\"/>\n"
                               "<Default Extension=\"xlsx\" ContentType=\"s\"/>\n"
                               "<Default Extension=\"png\" ContentType=\"p\"/>\n"
                               "<Override PartName=\"/word/document.xml\" ContentType=\"d\"/>\n"
                               "<Override PartName=\"/word/charts/chart1.xml\" ContentType=\"c\"/>\n"
                               "<Override PartName=\"/word/charts/chart2.xml\" ContentType=\"c\"/>\n</Types>\n";
    PartsWrite(package / "[Content_Types].xml", sTypes);

    // Taken before anything is cut, since the drop below needs to know what used to be reached.
    // The workbook's folder counts as one part and its inner files are not listed; the external
    // link adds nothing.
    const std::set<std::string> before = KRReachableParts(package);
    EXPECT_EQ((std::set<std::string>{"/word/document.xml", "/word/styles.xml", "/word/charts/chart1.xml",
                                     "/word/charts/chart2.xml", "/word/media/shared.png",
                                     "/word/embeddings/Book1.xlsx"}),
              before);

    // The frame goes, as krfreport cuts it; the relationships only it named
    // go from the document's, then whatever the package reaches no more.
    std::string sRemoved;
    // The temporary stream lives until the whole statement ends, so the text is copied out before
    // it closes. The count of removed elements is not wanted here, hence the nullptr.
    const std::string sKept = KRRemoveElementsHolding(
        std::string(std::istreambuf_iterator<char>(std::ifstream(package / "word/document.xml").rdbuf()), {}),
        "w:sdt", "<w:tag w:val=\"SIT2_CHART\"", nullptr, &sRemoved);
    EXPECT_EQ("<w:body>" + sKeptFrame + "</w:body>", sKept);
    // The cut text names rId3 and rId6, the kept text rId5 and rId6; taking the second set from
    // the first leaves rId3.
    std::set<std::string> ids = KRRelationshipIdsNamed(sRemoved);
    for (const std::string& sId : KRRelationshipIdsNamed(sKept))
        ids.erase(sId);
    EXPECT_EQ(std::set<std::string>{"rId3"}, ids) << "the picture the kept frame shows too stays related";
    std::string sWhy;
    // The relationships have to go before the parts: with rId3 still in place chart1.xml would
    // still be reached, and nothing would be dropped.
    ASSERT_TRUE(KRRemovePartRelationships(package, "/word/document.xml", ids, &sWhy)) << sWhy;
    ASSERT_TRUE(KRDropPartsNoLongerReached(package, before, &sWhy)) << sWhy;

    EXPECT_FALSE(fs::exists(package / "word/charts/chart1.xml"));
    EXPECT_FALSE(fs::exists(package / "word/charts/_rels/chart1.xml.rels"));
    EXPECT_FALSE(fs::exists(package / "word/embeddings/Book1.xlsx")) << "the workbook's folder, all of it";
    EXPECT_TRUE(fs::exists(package / "word/charts/chart2.xml"));
    EXPECT_TRUE(fs::exists(package / "word/media/shared.png")) << "still reached from the document";
    EXPECT_TRUE(fs::exists(package / "word/styles.xml"));
    EXPECT_EQ(PartsRelationships(PartsRelationship("rId1", "styles.xml") +
                                 PartsRelationship("rId5", "charts/chart2.xml") +
                                 PartsRelationship("rId6", "media/shared.png") +
                                 PartsRelationship("rId9", "http://x/", " TargetMode=\"External\"")),
              KRPackageText(package / "word/_rels/document.xml.rels"));
    // The xlsx default goes with the last part of that extension and chart1.xml loses its
    // override, while png stays for the shared picture.
    EXPECT_EQ("<Types>\n<Default Extension=\"xml\" ContentType=\"x\"/>\n"
              "<Default Extension=\"png\" ContentType=\"p\"/>\n"
              "<Override PartName=\"/word/document.xml\" ContentType=\"d\"/>\n"
              "<Override PartName=\"/word/charts/chart2.xml\" ContentType=\"c\"/>\n</Types>\n",
              KRPackageText(package / "[Content_Types].xml"));
    // The cut text was not written back, so document.xml on disk still names rId3. The chart is
    // gone from the set because parts are reached through the relationships, not through the ids
    // in the text.
    EXPECT_EQ((std::set<std::string>{"/word/document.xml", "/word/styles.xml", "/word/charts/chart2.xml",
                                     "/word/media/shared.png"}),
              KRReachableParts(package));

    // Nothing more to drop: the package stays as it is.
    const std::string sTypesAfter = KRPackageText(package / "[Content_Types].xml");
    ASSERT_TRUE(KRDropPartsNoLongerReached(package, KRReachableParts(package), &sWhy)) << sWhy;
    EXPECT_EQ(sTypesAfter, KRPackageText(package / "[Content_Types].xml"));
    fs::remove_all(package);
}

} // namespace
