// Report tables in word-processor documents: the table filler on small
// tables (same shape, reshaped without a grid) and the word archive's
// setter on the report document package, which is checked afterwards.
// The slide tables are tested with the presentation editor; both kinds
// here for the parts large tables are written to, and for body rows
// printed beside the tree against the same rows built as elements.

#include "impl/KROOpenXMLTables.h"
#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROOpenXMLWordArchive.h"

#include "qlnRepTable.h"

#include "OfficeEditTestSupport.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <string>
#include <vector>

using officetest::contains;
using officetest::text;

TEST(OfficeWordTables, FillsDocumentTables)
{
    struct Case
    {
        const char* name;
        const char* tableXml;
        size_t columns;
        std::vector<std::string> expected;
    };
    const char* const pszCell = "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>t</w:t></w:r></w:p></w:tc>";
    const std::string sameShape = std::string("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid>") +
                                  "<w:tr>" + pszCell + pszCell + "</w:tr><w:tr><w:tc><w:p/></w:tc>" + pszCell + "</w:tr></w:tbl>";
    const std::string noGrid = std::string("<w:tbl><w:tblPr/><w:tr>") + pszCell + pszCell + pszCell + "</w:tr></w:tbl>";
    const Case cases[] = {
        {"same shape", sameShape.c_str(), 2,
         {"<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid>", "<w:t>r0c1</w:t>",
          "<w:tc><w:p><w:r><w:t>r1c0</w:t></w:r></w:p></w:tc>", "<w:t>r2c1</w:t>"}},
        {"reshaped without grid", noGrid.c_str(), 2,
         {"<w:tblGrid><w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"1500\"/></w:tblGrid>",
          "<w:tc><w:tcPr><w:tcW w:w=\"1500\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>r2c1</w:t></w:r></w:p></w:tc>"}},
    };
    for (const Case& c : cases)
    {
        KRXmlDocument doc;
        const std::string xml = std::string("<w:body>") + c.tableXml + "<w:p/></w:body>";
        ASSERT_TRUE(doc.ParseBytes(xml.data(), xml.size()));
        KROpenXMLTables::FillWordTable(doc.GetRootElement()->GetFirstChildElement(KRString(L"w:tbl")), officeedit::numberedTable(3, c.columns));
        const std::string out = officeedit::squeezed(doc.PrintCompact());
        for (const std::string& e : c.expected) EXPECT_TRUE(contains(out, e)) << c.name << ": " << e << "\n" << out;
        EXPECT_EQ(1, officeedit::count(out, "<w:tbl>")) << c.name;
        EXPECT_TRUE(contains(out, "</w:tbl><w:p/>")) << "the table keeps its place";
        EXPECT_FALSE(contains(out, ">t<")) << c.name;
    }
}

TEST(OfficeWordTables, TheArchiveFillsTheTablesOfTaggedControls)
{
    struct Case
    {
        size_t columns;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {2, {"<w:t>r0c1</w:t>", "<w:tblW w:w=\"4000\" w:type=\"dxa\"/>", "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"}},
        {3, {"<w:t>r2c2</w:t>", "<w:gridCol w:w=\"1333\"/><w:gridCol w:w=\"1333\"/><w:gridCol w:w=\"1333\"/>"}},
    };
    for (const Case& c : cases)
    {
        const KRString sPath = officetest::zipPackage("report-document", "tables.docx");
        KROpenXMLWordArchive package;
        ASSERT_TRUE(package.Open(sPath, XB_ZIP_OPEN));
        ASSERT_TRUE(package.SetTable(KRString(L"SIT_TABLE"), officeedit::numberedTable(3, c.columns)));
        // A control around a cell holds no table: nothing changes.
        ASSERT_TRUE(package.SetTable(KRString(L"SIT1_TABLE"), officeedit::numberedTable(3, c.columns)));
        ASSERT_TRUE(package.Close());
        ASSERT_TRUE(package.ReOpenFile());
        const std::string body = officeedit::squeezed(officetest::entryText(package, "word/document.xml"));
        for (const std::string& e : c.expected) EXPECT_TRUE(contains(body, e)) << c.columns << ": " << e;
        EXPECT_FALSE(contains(body, ">Head 1<"));
        EXPECT_TRUE(contains(body, "<w:t>value</w:t>"));
        EXPECT_EQ(2, officeedit::count(body, "<w:tbl>"));
        ASSERT_TRUE(package.Close());
        officetest::checkPackage(sPath);
        if (c.columns == 3) officetest::keepPackage(sPath, "tables.docx");
    }
}

namespace {

// A table whose cells mix numbers with texts the printer escapes, texts
// with spaces at either end, empty and non-ASCII texts.
qln::rep::Table TablesTestMixedTable(size_t rows, size_t columns)
{
    const char* const apszTexts[] = {"12.5",          " lead", "trail ", "a&b<c>\"q\" 's'", "",
                                     "\xc3\xa4\xe2\x82\xac", "-1.5e+07", "x  y"};
    qln::rep::Table table(rows, columns);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
        {
            const std::string s = (r + c) % 3 != 0 ? std::to_string(r) + "." + std::to_string(c)
                                                   : std::string(apszTexts[(r + c) / 3 % 8]);
            (void)table.setValue(r, c, qln::Str(s.c_str()));
        }
    return table;
}

// FNV-1a over the bytes.
unsigned long long TablesTestDigest(const std::string& bytes)
{
    unsigned long long h = 14695981039346656037ull;
    for (const unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace

// The parts that large tables are filled into, pinned by their size and
// digest: any change of the bytes written shows here.
TEST(OfficeTables, LargeTablesWriteTheirPartsByteForByte)
{
    struct Case
    {
        const char* name;
        bool slide;
        bool batch;
        size_t rows;
        size_t columns;
        size_t size;
        unsigned long long digest;
    };
    const Case cases[] = {
        {"slide, same shape", true, false, 2000, 2, 801161, 0x09ced5931834c170ull},
        {"slide, reshaped", true, false, 600, 10, 1118783, 0xa198954b3564af10ull},
        {"document, same shape", false, false, 2000, 2, 449048, 0xc4bf64c2d50a794aull},
        {"document, reshaped", false, false, 600, 10, 631493, 0xc347226faf6d27eaull},
        {"document in a batch, same shape", false, true, 2000, 2, 449048, 0xc4bf64c2d50a794aull},
        {"document in a batch, reshaped", false, true, 600, 10, 631493, 0xc347226faf6d27eaull},
    };
    // Parsing follows TinyXML's process-wide white-space setting, which
    // other tests change: the digests are of TinyXML's default.
    struct Condensed
    {
        const bool bWas = TiXmlBase::IsWhiteSpaceCondensed();
        Condensed() { TiXmlBase::SetCondenseWhiteSpace(true); }
        ~Condensed() { TiXmlBase::SetCondenseWhiteSpace(bWas); }
    } condensed;
    for (const Case& c : cases)
    {
        const qln::rep::Table table = TablesTestMixedTable(c.rows, c.columns);
        std::string part;
        if (c.slide)
        {
            const KRString sPath = officetest::zipPackage("slideshow", "large-table.pptx");
            KROpenXMLPresentation package;
            ASSERT_TRUE(package.Open(sPath, XB_ZIP_OPEN));
            ASSERT_TRUE(package.CreateSlideContentList());
            ASSERT_TRUE(package.SetTable(KRString(L"SIT1_TABLE"), table, KRString(), KRString(L"slide1.xml")));
            ASSERT_TRUE(package.Close());
            ASSERT_TRUE(package.ReOpenFile());
            part = officetest::entryText(package, "ppt/slides/slide1.xml");
            ASSERT_TRUE(package.Close());
        }
        else
        {
            const KRString sPath = officetest::zipPackage("report-document", "large-table.docx");
            KROpenXMLWordArchive package;
            ASSERT_TRUE(package.Open(sPath, XB_ZIP_OPEN));
            if (c.batch) package.BeginDocumentBatch();
            ASSERT_TRUE(package.SetTable(KRString(L"SIT_TABLE"), table));
            if (c.batch)
            {
                ASSERT_TRUE(package.EndDocumentBatch());
            }
            ASSERT_TRUE(package.Close());
            ASSERT_TRUE(package.ReOpenFile());
            part = officetest::entryText(package, "word/document.xml");
            ASSERT_TRUE(package.Close());
        }
        EXPECT_EQ(c.size, part.size()) << c.name;
        EXPECT_EQ(c.digest, TablesTestDigest(part)) << c.name;
    }
}

namespace {

// The slide frame's table filled with its rows built as elements and with
// its rows printed: the two prints of the frame.
std::pair<std::string, std::string> TablesTestSlidePrints(const std::string& tableXml, const qln::rep::Table& table)
{
    const std::string xml = "<p:graphicFrame><a:graphic><a:graphicData>" + tableXml +
                            "</a:graphicData></a:graphic></p:graphicFrame>";
    KRXmlDocument built;
    KRXmlDocument printed;
    EXPECT_TRUE(built.ParseBytes(xml.data(), xml.size()));
    EXPECT_TRUE(printed.ParseBytes(xml.data(), xml.size()));
    KRXmlPrintedChildrenList rows;
    EXPECT_TRUE(KROpenXMLTables::FillSlideTable(built.GetRootElement(), table));
    EXPECT_TRUE(KROpenXMLTables::FillSlideTable(printed.GetRootElement(), table, &rows));
    EXPECT_EQ(1u, rows.size());
    return {built.PrintCompact(), printed.PrintCompact(rows)};
}

// The same for a document body, through the document's table filling.
std::pair<std::string, std::string> TablesTestWordPrints(const std::string& bodyXml, const qln::rep::Table& table,
                                                         size_t uPrinted)
{
    const std::string xml = "<w:document><w:body>" + bodyXml + "</w:body></w:document>";
    KROpenXMLWordDocument built;
    KROpenXMLWordDocument printed;
    EXPECT_TRUE(built.ParseBytes(xml.data(), xml.size()));
    EXPECT_TRUE(printed.ParseBytes(xml.data(), xml.size()));
    KRXmlPrintedChildrenList rows;
    EXPECT_TRUE(built.SetTable(KRString(L"T"), table));
    printed.FillTables(KRString(L"T"), table, &rows);
    EXPECT_EQ(uPrinted, rows.size());
    return {built.PrintCompact(), printed.PrintCompact(rows)};
}

// Where two prints part, with some text around.
std::string TablesTestDifference(const std::pair<std::string, std::string>& prints)
{
    const auto parted = std::mismatch(prints.first.begin(), prints.first.end(), prints.second.begin(), prints.second.end());
    const size_t uAt = static_cast<size_t>(parted.first - prints.first.begin());
    if (uAt == prints.first.size() && uAt == prints.second.size()) return std::string();
    const size_t uFrom = uAt < 80 ? 0 : uAt - 80;
    return "at " + std::to_string(uAt) + ":\n" + prints.first.substr(uFrom, 160) + "\n" + prints.second.substr(uFrom, 160);
}

std::string TablesTestSdt(const std::string& content, bool bGroup = false)
{
    return std::string("<w:sdt><w:sdtPr><w:tag w:val=\"T\"/>") + (bGroup ? "<w:group/>" : "") +
           "</w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

} // namespace

// Rows printed beside the tree print what their elements print, for every
// form a template cell takes: a cell without a run, paragraph or text
// body, a text held as CDATA or after a comment, merge marks, two runs,
// rows shorter than the grid, a single row, another column count.
TEST(OfficeTables, PrintedSlideRowsEqualTheirElements)
{
    const std::string tc = "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1200\"/>"
                           "<a:t>x</a:t></a:r><a:endParaRPr lang=\"de-DE\" sz=\"1400\"/></a:p></a:txBody><a:tcPr/></a:tc>";
    const std::string grid3 = "<a:tblPr firstRow=\"1\"/><a:tblGrid><a:gridCol w=\"100\"/><a:gridCol w=\"200\"/>"
                              "<a:gridCol w=\"300\"/></a:tblGrid>";
    struct Case
    {
        const char* name;
        std::string bodyRow;
    };
    const Case cases[] = {
        {"plain cells", "<a:tr h=\"300\">" + tc + tc + tc + "</a:tr>"},
        {"no run, no paragraph, no text body",
         "<a:tr h=\"300\"><a:tc><a:txBody><a:bodyPr/><a:p><a:endParaRPr lang=\"fr-FR\"/></a:p></a:txBody></a:tc>"
         "<a:tc><a:txBody><a:bodyPr/></a:txBody><a:tcPr/></a:tc><a:tc><a:tcPr marL=\"5\"/></a:tc></a:tr>"},
        {"CDATA, a comment, no a:t",
         "<a:tr><a:tc><a:txBody><a:p><a:r><a:t><![CDATA[old]]></a:t></a:r></a:p></a:txBody></a:tc>"
         "<a:tc><a:txBody><a:p><a:r><a:t><!--c--></a:t></a:r></a:p></a:txBody></a:tc>"
         "<a:tc><a:txBody><a:p><a:r><a:rPr b=\"1\"/></a:r></a:p></a:txBody></a:tc></a:tr>"},
        {"merge marks, two runs",
         "<a:tr h=\"1\"><a:tc gridSpan=\"2\"><a:txBody><a:p><a:r><a:t>a</a:t></a:r><a:r><a:t>kept</a:t></a:r>"
         "</a:p><a:p><a:r><a:t>second</a:t></a:r></a:p></a:txBody></a:tc><a:tc hMerge=\"1\" vMerge=\"1\">" +
             tc.substr(6) + tc + "</a:tr>"},
        {"a row shorter than the grid", "<a:tr h=\"2\">" + tc + "</a:tr>"},
    };
    const qln::rep::Table table = TablesTestMixedTable(40, 3);
    for (const Case& c : cases)
    {
        // The template's header row is its first; the body row its second.
        const auto prints = TablesTestSlidePrints("<a:tbl>" + grid3 + "<a:tr h=\"9\">" + tc + tc + tc + "</a:tr>" +
                                                      c.bodyRow + "<a:tr h=\"7\">" + tc + "</a:tr></a:tbl>",
                                                  table);
        EXPECT_EQ("", TablesTestDifference(prints)) << c.name;
        EXPECT_TRUE(contains(prints.second, "39.1")) << c.name;
        // A single row template: its row is the body row too.
        const auto single = TablesTestSlidePrints("<a:tbl>" + grid3 + c.bodyRow + "</a:tbl>", table);
        EXPECT_EQ("", TablesTestDifference(single)) << c.name;
        // Another column count: plain cells of the first row's properties.
        const auto reshaped = TablesTestSlidePrints("<a:tbl>" + grid3 + c.bodyRow + "</a:tbl>", TablesTestMixedTable(7, 5));
        EXPECT_EQ("", TablesTestDifference(reshaped)) << c.name;
    }
}

TEST(OfficeTables, PrintedDocumentRowsEqualTheirElements)
{
    const std::string tc = "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc>";
    const std::string grid2 = "<w:tblPr/><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/></w:tblGrid>";
    const std::string header = "<w:tr>" + tc + tc + "</w:tr>";
    struct Case
    {
        const char* name;
        std::string body;
        // The tables whose rows are printed.
        size_t printed;
    };
    const Case cases[] = {
        {"same shape", TablesTestSdt("<w:tbl>" + grid2 + header + "<w:tr>" + tc + tc + "</w:tr></w:tbl>"), 1},
        {"no paragraph, CDATA, kept spaces, merges",
         TablesTestSdt("<w:tbl>" + grid2 + header +
                       "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge/></w:tcPr></w:tc><w:tc><w:p><w:r>"
                       "<w:t xml:space=\"default\"><![CDATA[c]]></w:t></w:r></w:p></w:tc></w:tr></w:tbl>"),
         1},
        {"a comment in the text, a row shorter than the grid",
         TablesTestSdt("<w:tbl>" + grid2 + header + "<w:tr><w:tc><w:p><w:r><w:t><!--c--></w:t></w:r></w:p></w:tc>"
                                                    "</w:tr></w:tbl>"),
         1},
        {"reshaped without a grid", TablesTestSdt("<w:tbl><w:tblPr/><w:tr>" + tc + tc + tc + "</w:tr></w:tbl>"), 1},
        {"two controls", TablesTestSdt("<w:tbl>" + grid2 + header + "</w:tbl>") + "<w:p/>" +
                             TablesTestSdt("<w:tbl><w:tblPr/>" + header + "</w:tbl>"),
         2},
        // The control inside the outer table's cell is copied with that
        // cell: its rows are elements, the outer table's are printed.
        {"a control in a table's cell",
         TablesTestSdt("<w:tbl>" + grid2 + header + "<w:tr><w:tc>" +
                       TablesTestSdt("<w:tbl>" + grid2 + header + "</w:tbl>") + "<w:p/></w:tc>" + tc + "</w:tr></w:tbl>"),
         1},
        // The group's first table is the inner control's, filled first,
        // then taken by the group as its template: elements both.
        {"a group around a control",
         TablesTestSdt(TablesTestSdt("<w:tbl>" + grid2 + header + "</w:tbl>") + "<w:tbl>" + grid2 + header + "</w:tbl>",
                       true),
         1},
        {"a control in an untagged table",
         "<w:tbl>" + grid2 + "<w:tr><w:tc>" + TablesTestSdt("<w:tbl>" + grid2 + header + "</w:tbl>") +
             "<w:p/></w:tc>" + tc + "</w:tr></w:tbl>",
         0},
    };
    const qln::rep::Table table = TablesTestMixedTable(40, 2);
    for (const Case& c : cases)
    {
        const auto prints = TablesTestWordPrints(c.body, table, c.printed);
        EXPECT_EQ("", TablesTestDifference(prints)) << c.name;
        EXPECT_TRUE(contains(prints.second, "39.1")) << c.name;
    }
}
