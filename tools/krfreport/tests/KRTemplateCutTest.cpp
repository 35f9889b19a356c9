/*
 * Runs small texts through KRRemoveElementsHolding and compares what it leaves, how many elements
 * it counts and what it hands back as cut out. A table gives the cases, and one loop applies the
 * same checks to each row, so a new shape needs no more than a new row. A second test times the
 * cut on two texts of different length, to hold its cost to a single pass. The functions work on
 * strings in memory and share nothing but the table.
 */
#include "KRTemplateCut.h"

#include "ScalingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: a text, what to cut from it and what must be left. When nothing is to be
// removed, pszExpected repeats pszText and uRemoved is 0.
struct CutCase
{
    const char* pszWhat;
    const char* pszName;
    // Matched as plain characters, so its edges matter: the leading space makes the attribute's
    // name begin there, and the closing quote keeps SIT2_CHART from matching SIT2_CHART2.
    const char* pszMarker;
    const char* pszText;
    const char* pszExpected;
    // Counts the elements cut out, not those nested in them: a control that goes with an inner
    // control of the same name counts as 1.
    size_t uRemoved;
};

// The shapes the kit's templates give the chart (a presentation's graphic
// frame named by its cNvPr, a word-processor content control named by its
// tag, an HTML tag element named in its own start tag), and the shapes
// around them that must stay.
const CutCase s_aCases[] = {
    {"a frame named by the cNvPr inside it goes, its neighbours stay", "p:graphicFrame", " name=\"SIT2_CHART\"",
     "<p:spTree><p:graphicFrame><p:cNvPr id=\"5\" name=\"SIT2_TABLE\"/></p:graphicFrame>"
     "<p:graphicFrame><p:cNvPr id=\"6\" name=\"SIT2_CHART\"/><c:chart r:id=\"rId2\"/></p:graphicFrame>"
     "<p:sp><p:cNvPr id=\"7\" name=\"SIT3_TEXT\"/></p:sp></p:spTree>",
     "<p:spTree><p:graphicFrame><p:cNvPr id=\"5\" name=\"SIT2_TABLE\"/></p:graphicFrame>"
     "<p:sp><p:cNvPr id=\"7\" name=\"SIT3_TEXT\"/></p:sp></p:spTree>",
     1},
    {"a content control goes, not the one around it that holds it nor the next", "w:sdt",
     "<w:tag w:val=\"SIT2_CHART\"",
     "<w:sdt><w:sdtPr><w:tag w:val=\"GROUP\"/></w:sdtPr><w:sdtContent>"
     "<w:sdt><w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>"
     "<w:p>kept</w:p></w:sdtContent></w:sdt><w:sdt><w:sdtPr><w:tag w:val=\"SIT3_TEXT\"/></w:sdtPr></w:sdt>",
     "<w:sdt><w:sdtPr><w:tag w:val=\"GROUP\"/></w:sdtPr><w:sdtContent>"
     "<w:p>kept</w:p></w:sdtContent></w:sdt><w:sdt><w:sdtPr><w:tag w:val=\"SIT3_TEXT\"/></w:sdtPr></w:sdt>",
     1},
    {"a content control goes with the controls it holds", "w:sdt", "<w:tag w:val=\"SIT2_CHART\"",
     "a<w:sdt><w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr><w:sdtContent>"
     "<w:sdt><w:sdtPr><w:tag w:val=\"INNER\"/></w:sdtPr></w:sdt></w:sdtContent></w:sdt>b",
     "ab", 1},
    {"every element that carries the marker goes", "p:graphicFrame", " name=\"SIT2_CHART\"",
     "<p:graphicFrame><p:cNvPr name=\"SIT2_CHART\"/></p:graphicFrame>x"
     "<p:graphicFrame ><p:cNvPr name=\"SIT2_CHART\"/></p:graphicFrame>",
     "x", 2},
    {"the marker in the element's own start tag", "tvxrepsit", " name=\"SIT3_PICTURE\"",
     "<p><tvxrepsit name=\"SIT3_PICTURE\"><img src=\"chart.jpg\"/></tvxrepsit></p>"
     "<p><tvxrepsit name=\"SIT3_TEXT\">Caption</tvxrepsit></p>",
     "<p></p><p><tvxrepsit name=\"SIT3_TEXT\">Caption</tvxrepsit></p>", 1},
    {"an element written as one empty tag", "w:sdt", " w:val=\"SIT2_CHART\"",
     "<w:body><w:sdt w:val=\"SIT2_CHART\"/><w:p/></w:body>", "<w:body><w:p/></w:body>", 1},
    {"a longer name that begins with the element's is another element", "w:sdt", "<w:tag w:val=\"SIT2_CHART\"",
     "<w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr>", "<w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr>", 0},
    {"a marker outside any element of the name removes nothing", "p:graphicFrame", " name=\"SIT2_CHART\"",
     "<p:sp><p:cNvPr name=\"SIT2_CHART\"/></p:sp>", "<p:sp><p:cNvPr name=\"SIT2_CHART\"/></p:sp>", 0},
    {"a name that only begins like the marker's is another name", "p:graphicFrame", " name=\"SIT2_CHART\"",
     "<p:graphicFrame><p:cNvPr name=\"SIT2_CHART2\"/></p:graphicFrame>",
     "<p:graphicFrame><p:cNvPr name=\"SIT2_CHART2\"/></p:graphicFrame>", 0},
    {"the letter case of the element's name counts, as in the report library", "tvxrepsit",
     " name=\"SIT3_PICTURE\"", "<TVXREPSIT name=\"SIT3_PICTURE\">x</TVXREPSIT>",
     "<TVXREPSIT name=\"SIT3_PICTURE\">x</TVXREPSIT>", 0},
    {"an element whose end tag is missing stays", "p:graphicFrame", " name=\"SIT2_CHART\"",
     "<p:graphicFrame><p:cNvPr name=\"SIT2_CHART\"/>", "<p:graphicFrame><p:cNvPr name=\"SIT2_CHART\"/>", 0},
    {"a text without elements", "w:sdt", "<w:tag w:val=\"SIT2_CHART\"", "plain text", "plain text", 0},
};

TEST(KRTemplateCut, RemovesTheElementsThatHoldTheMarkerAndNothingElse)
{
    for (const CutCase& cut : s_aCases)
    {
        // Both outputs start with values no row expects, so a call that leaves them unset fails.
        // In the rows that remove nothing, the sum of sizes below holds only if sRemoved has been
        // emptied.
        size_t uRemoved = 99;
        std::string sRemoved = "left over";
        EXPECT_EQ(cut.pszExpected,
                  KRRemoveElementsHolding(cut.pszText, cut.pszName, cut.pszMarker, &uRemoved, &sRemoved))
                << cut.pszWhat;
        EXPECT_EQ(cut.uRemoved, uRemoved) << cut.pszWhat;
        // What was cut out is the rest of the text: the elements whole.
        EXPECT_EQ(std::string(cut.pszText).size(), std::string(cut.pszExpected).size() + sRemoved.size())
                << cut.pszWhat;
        // With nothing cut out sRemoved is empty and has no start tag to find. Where two elements
        // go, this looks at the beginning of the first one, and the sizes above account for the
        // rest.
        if (uRemoved > 0)
        {
            EXPECT_EQ(0u, sRemoved.find("<" + std::string(cut.pszName))) << cut.pszWhat << ": " << sRemoved;
        }
    }
}

// A document of n paragraphs (each with an empty content control of
// another tag) behind the marked control, against one of 10n: the cut
// reads the text once (mended: each tag after the last marker looked for a
// marker again to the text's end, so a document of 680 KB took a minute).
TEST(KRTemplateCut, CutsInTimeLinearInTheText)
{
    const std::string sMarked = "<w:sdt><w:sdtPr><w:tag w:val=\"SIT2_CHART\"/></w:sdtPr></w:sdt>";
    // The empty control has the name searched for but not the marker, so every paragraph after the
    // marked control offers one more candidate to turn down. That is the work whose growth is
    // measured.
    const std::string sParagraph = "<w:p><w:sdt w:val=\"OTHER\"/><w:r><w:t>x</w:t></w:r></w:p>";
    const auto documentOf = [&](size_t uParagraphs) {
        std::string sText;
        for (size_t i = 0; i < uParagraphs; ++i)
            sText += sParagraph;
        return sText;
    };
    // At 56 characters a paragraph this is 11,200 characters against 112,000.
    const std::string sSmall = documentOf(200);
    const std::string sLarge = documentOf(2000);
    // Cutting the marked control must leave exactly sRest, so comparing the lengths is enough
    // inside the timed part; the full text is compared once, after the timing. Joining the two
    // strings is timed as well, but its cost is linear too.
    const auto cut = [&](const std::string& sRest) {
        size_t uRemoved = 0;
        const std::string sOut = KRRemoveElementsHolding(sMarked + sRest, "w:sdt", "<w:tag w:val=\"SIT2_CHART\"",
                                                         &uRemoved);
        EXPECT_EQ(1u, uRemoved);
        EXPECT_EQ(sRest.size(), sOut.size());
    };
    // A single pass takes about ten times as long on the larger text, whereas a search to the end
    // from each tag would take about a hundred times as long.
    EXPECT_LT(qlntest::growthRatio([&] { cut(sSmall); }, [&] { cut(sLarge); }), qlntest::kLinearGrowthBound);
    // Called without either output, which are both optional.
    EXPECT_EQ(sLarge, KRRemoveElementsHolding(sMarked + sLarge, "w:sdt", "<w:tag w:val=\"SIT2_CHART\""));
}

} // namespace
