// Charts with embedded workbooks on the test presentation: the series,
// formulas and caches of line and scatter charts, titles, the refusals, the
// rewritten workbook (read back by openpyxl as a second reader), column
// letters, and chart copies with their workbooks.

#include "impl/KROOpenXMLPptArchive.h"

#include "OfficeTestSupport.h"

#include "AssertTestSupport.h"
#include "ReportTestSupport.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROStringArray.h"
#include "ZipMemFile.h"
#include "qlnRepTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using officetest::contains;
using officetest::entryText;
using officetest::text;
using qln::Str;
using qln::rep::Table;

namespace {

// The first row sets the column count. Each setValue is expected to succeed, so a row that does
// not fit shows up here and not later as a puzzling chart.
Table ChartTestTable(const std::vector<std::vector<std::string>>& cells)
{
    Table table(cells.size(), cells.empty() ? 0 : cells[0].size());
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) EXPECT_TRUE(table.setValue(r, c, Str(cells[r][c].c_str())));
    return table;
}

// The rows openpyxl reads from Sheet1 of the workbook, and the table's ref.
std::string ChartTestOpenpyxl(XBZipArchive& package, const std::string& entry)
{
    // The workbook and the script go to fixed paths that each call overwrites. Both unnamed
    // streams close at the end of their statements, before Python reads the files.
    const std::string book = reptest::path("chart-book.xlsx");
    std::ofstream(book, std::ios::binary) << entryText(package, entry);
    const std::string script = reptest::path("chart-book.py");
    std::ofstream(script) << "import sys, warnings\n"
                             "warnings.simplefilter('ignore')\n"
                             "import openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1])['Sheet1']\n"
                             "print([[c.value for c in r] for r in ws.iter_rows()])\n"
                             "print({n: ws.tables[n].ref for n in ws.tables})\n";
    // The output has two lines: the cell values row by row, then each table's name with its range,
    // such as {'Table1': 'A1:C6'}.
    return officetest::run(std::string(QLN_PYTHON3) + " " + script + " " + book).first;
}

// Gives each test its own copy of the presentation, opened for update, so that no test sees the
// changes of another.
class OfficeChart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = officetest::zipPackage("presentation", "chart.pptx");
        ASSERT_TRUE(m_package.Open(m_path, XB_ZIP_OPEN));
    }
    // Several tests close the package themselves before they check the file, so Close has to bear
    // a second call.
    void TearDown() override { m_package.Close(); }

    KRString m_path;
    KROpenXMLPresentation m_package;
};

// chart1 is the line chart and fills Worksheet1; chart2 is the scatter chart and fills Worksheet2.
const KRString s_lineChart(L"ppt/charts/chart1.xml");
const KRString s_scatterChart(L"ppt/charts/chart2.xml");

} // namespace

TEST(ChartData, ColumnLettersAndTitles)
{
    // The letters count without a zero digit: 25 is Z, and 26 starts over with two letters, AA.
    // Index 701 is the last with two, ZZ. The largest int is included because index + 1 no longer
    // fits into an int there.
    const std::pair<int, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},  {27, "AB"},
                                                 {51, "AZ"}, {52, "BA"},  {701, "ZZ"}, {702, "AAA"},
                                                 {2147483647, "FXSHRXX"}};
    for (const auto& c : cases) EXPECT_EQ(c.second, text(KRChartData::GetColumnIDFromIndex(c.first))) << c.first;
    Table table(1, 1);
    table.setChartXAxisTitle(Str("Time"));
    table.setChartYAxisTitle(Str("Force"));
    KRChartData data(table);
    data.SetTitle(KRString(L"Run"));
    const KRChartData copy(data);
    EXPECT_EQ("Time", text(copy.GetXAxisTitle()));
    EXPECT_EQ("Force", text(copy.GetYAxisTitle()));
    EXPECT_EQ("Run", text(copy.GetTitle()));
    // A copy of the chart data points to the same table, so the table has to outlive every copy.
    EXPECT_EQ(&table, copy.GetTableData());
    // From here on a failed assertion is counted and execution goes on, which lets the test see
    // both the empty result and the assertion's own text.
    asserttest::ContinueOnAssert asserts;
    EXPECT_EQ("", text(KRChartData::GetColumnIDFromIndex(-1)));
    EXPECT_EQ(1u, asserts.countOf("iIndex >= 0"));
}

TEST_F(OfficeChart, LineChartShowsTheTable)
{
    // The first data row holds the awkward values: a number with blanks around it and a text among
    // numbers. The second has a number in exponent form.
    Table table = ChartTestTable({{"Time", "Force", "Moment"},
                                  {" 2.5 ", "1", "n/a"},
                                  {"3", "1e3", "4"},
                                  {"4", "2", "5"},
                                  {"5", "3", "6"},
                                  {"6", "4", "7"}});
    table.setChartXAxisTitle(Str("Seconds"));
    KRChartData data(table);
    data.SetTitle(KRString(L"New title"));
    ASSERT_TRUE(m_package.UpdateChart(s_lineChart, data));
    const std::string chart = entryText(m_package, "ppt/charts/chart1.xml");
    // The title's first run takes the text, the others are emptied.
    EXPECT_TRUE(contains(chart, "<a:t>New title</a:t></a:r><a:r><a:rPr lang=\"en-US\" /><a:t></a:t></a:r>"));
    // The x axis title had no runs: it gets a whole rich text body.
    EXPECT_TRUE(contains(chart, "<c:title><c:overlay val=\"0\" /><c:tx><c:rich><a:bodyPr /><a:lstStyle /><a:p><a:pPr>"
                                "<a:defRPr /></a:pPr><a:r><a:rPr /><a:t>Seconds</a:t></a:r><a:endParaRPr /></a:p>"));
    // Six rows with the header in row 1 put the data in rows 2 to 6. Columns B and C each give a
    // name cell and a value range, and column A is used by both series.
    for (const char* formula : {"Sheet1!$B$1", "Sheet1!$B$2:$B$6", "Sheet1!$C$1", "Sheet1!$C$2:$C$6", "Sheet1!$A$2:$A$6"})
        EXPECT_TRUE(contains(chart, std::string("<c:f>") + formula + "</c:f>")) << formula;
    // The blanks around 2.5 are gone in the cache, and column A serves the line chart as its
    // categories.
    EXPECT_TRUE(contains(chart, "<c:ser><c:idx val=\"0\" /><c:order val=\"0\" /><c:tx><c:strRef><c:f>Sheet1!$B$1</c:f>"
                                "<c:strCache><c:ptCount val=\"1\" /><c:pt idx=\"0\"><c:v>Force</c:v></c:pt></c:strCache>"
                                "</c:strRef></c:tx><c:marker><c:symbol val=\"none\" /></c:marker><c:cat><c:numRef>"
                                "<c:f>Sheet1!$A$2:$A$6</c:f><c:numCache><c:formatCode>General</c:formatCode>"
                                "<c:ptCount val=\"5\" /><c:pt idx=\"0\"><c:v>2.5</c:v></c:pt>"));
    // The cache keeps the spelling of the table, 1e3, while openpyxl reads the same cell of the
    // workbook as 1000.0.
    EXPECT_TRUE(contains(chart, "<c:pt idx=\"1\"><c:v>1e3</c:v></c:pt>"));
    // The text n/a becomes the point value 0 in the chart's cache; the workbook keeps it as text,
    // as the rows read by openpyxl show.
    EXPECT_TRUE(contains(chart, "<c:ptCount val=\"5\" /><c:pt idx=\"0\"><c:v>0</c:v></c:pt>"));
    EXPECT_FALSE(contains(chart, "Old"));
    // c:xVal belongs to scatter charts; the line chart has c:cat in its place.
    EXPECT_FALSE(contains(chart, "c:xVal"));
    // The group's other children stay after the series.
    EXPECT_TRUE(contains(chart, "</c:ser><c:marker val=\"1\" /><c:axId val=\"100\" />"));

    const std::string book = ChartTestOpenpyxl(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx");
    EXPECT_EQ("[['Time', 'Force', 'Moment'], [2.5, 1, 'n/a'], [3, 1000.0, 4], [4, 2, 5], [5, 3, 6], [6, 4, 7]]\n"
              "{'Table1': 'A1:C6'}\n",
              book);
    // The package is closed before the file is checked by its path.
    m_package.Close();
    officetest::checkPackage(m_path);
    officetest::keepPackage(m_path, "chart-line.pptx");
}

TEST_F(OfficeChart, ScatterChartAndWorkbookParts)
{
    Table table = ChartTestTable({{"x", "a", "b"}, {"1", "2", "3"}, {"2", "4", "6"}, {"3", "6", "9"}, {"4", "8", "12"},
                                  {"5", "10", "15"}});
    ASSERT_TRUE(m_package.UpdateChart(s_scatterChart, KRChartData(table)));
    const std::string chart = entryText(m_package, "ppt/charts/chart2.xml");
    // The same table layout as for a line chart, but column A now feeds c:xVal and the other
    // columns c:yVal.
    EXPECT_TRUE(contains(chart, "<c:xVal><c:numRef><c:f>Sheet1!$A$2:$A$6</c:f>"));
    EXPECT_TRUE(contains(chart, "<c:yVal><c:numRef><c:f>Sheet1!$C$2:$C$6</c:f>"));
    EXPECT_FALSE(contains(chart, "<c:cat>"));

    // The workbook is itself a ZIP archive inside the package. It is extracted to memory and
    // opened from there, so mem has to live as long as book.
    XBZipMemFile mem;
    ASSERT_TRUE(m_package.ExtractFile(m_package.FindFile(KRString(L"ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx")),
                                      &mem));
    XBZipArchive book;
    ASSERT_TRUE(book.Open(&mem, XB_ZIP_OPEN_READ_ONLY));
    const std::string sheet = entryText(book, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(contains(sheet, "<dimension ref=\"A1:C6\" />"));
    // Header cells have the type "s": their values 0, 1 and 2 are not numbers of the table but
    // indices into the shared strings x, a and b.
    EXPECT_TRUE(contains(sheet, "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\" "
                                "t=\"s\"><v>1</v></c><c r=\"C1\" s=\"1\" t=\"s\"><v>2</v></c></row>"));
    // Numbers stand directly in their cells. C6 closes the last row and tableParts follows at
    // once, so no rows of the template are left over.
    EXPECT_TRUE(contains(sheet, "<c r=\"C6\" s=\"1\"><v>15</v></c></row></sheetData><tableParts"));
    // Only the three header texts are counted, since the other cells are all numbers.
    EXPECT_TRUE(contains(entryText(book, "xl/sharedStrings.xml"),
                         "count=\"3\" uniqueCount=\"3\"><si><t>x</t></si><si><t>a</t></si><si><t>b</t></si></sst>"));
    const std::string tablePart = entryText(book, "xl/tables/table1.xml");
    EXPECT_TRUE(contains(tablePart, "displayName=\"SIT_CHART\""));
    EXPECT_TRUE(contains(tablePart, "ref=\"A1:C6\""));
    // Excel expects the column names of a table to equal the texts of its header cells, so they
    // are rewritten together with the sheet.
    EXPECT_TRUE(contains(tablePart, "<tableColumns count=\"3\"><tableColumn id=\"1\" name=\"x\" /><tableColumn id=\"2\" "
                                    "name=\"a\" /><tableColumn id=\"3\" name=\"b\" /></tableColumns>"));
    book.Close();
    m_package.Close();
    officetest::checkPackage(m_path);
    officetest::keepPackage(m_path, "chart-scatter.pptx");
}

TEST_F(OfficeChart, EdgeTables)
{
    // Header only: no points, one empty series per further column.
    Table header = ChartTestTable({{"x", "a", "b"}});
    ASSERT_TRUE(m_package.UpdateChart(s_lineChart, KRChartData(header)));
    std::string chart = entryText(m_package, "ppt/charts/chart1.xml");
    // With the header as the only row, the last row number is 1, so the range runs from row 2 to
    // row 1 and the point count is 0.
    EXPECT_TRUE(contains(chart, "<c:f>Sheet1!$A$2:$A$1</c:f><c:numCache><c:formatCode>General</c:formatCode>"
                                "<c:ptCount val=\"0\" /></c:numCache>"));
    // Three columns give two series, with the indices 0 and 1, so an index 2 would be one too
    // many.
    EXPECT_TRUE(contains(chart, "<c:idx val=\"1\" />"));
    EXPECT_FALSE(contains(chart, "<c:idx val=\"2\" />"));
    EXPECT_TRUE(contains(ChartTestOpenpyxl(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx"),
                         "[['x', 'a', 'b']]"));
    // A single column with a header only: every series goes.
    Table single = ChartTestTable({{"x"}});
    // This update succeeds and leaves chart1 without a series to build on; the steps that follow
    // use the scatter chart.
    ASSERT_TRUE(m_package.UpdateChart(s_lineChart, KRChartData(single)));
    EXPECT_FALSE(contains(entryText(m_package, "ppt/charts/chart1.xml"), "<c:ser>"));

    // Refusals that leave the chart and its workbook untouched.
    const std::string before = entryText(m_package, "ppt/charts/chart2.xml");
    const std::string bookBefore = entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx");
    Table empty(0, 0);
    // One column is accepted above with a header alone, but refused here, where a data row exists
    // without any series to hold its values.
    Table oneColumn = ChartTestTable({{"x"}, {"1"}});
    // The text n/a stands in the x column this time. An x value that is no number refuses the
    // whole table, whereas a y value of that kind was cached as 0 in the line chart.
    Table badX = ChartTestTable({{"x", "a"}, {"1", "2"}, {"n/a", "3"}});
    for (const Table* pTable : {&empty, &oneColumn, &badX})
    {
        EXPECT_FALSE(m_package.UpdateChart(s_scatterChart, KRChartData(*pTable)));
        EXPECT_EQ(before, entryText(m_package, "ppt/charts/chart2.xml"));
        EXPECT_EQ(bookBefore, entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx"));
    }
    // 28 columns: the last is AB.
    std::vector<std::vector<std::string>> wide(2, std::vector<std::string>(28, "1"));
    Table wideTable = ChartTestTable(wide);
    ASSERT_TRUE(m_package.UpdateChart(s_scatterChart, KRChartData(wideTable)));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/charts/chart2.xml"), "<c:f>Sheet1!$AB$2:$AB$2</c:f>"));
    EXPECT_TRUE(contains(ChartTestOpenpyxl(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx"),
                         "{'Table1': 'A1:AB2'}"));
}

TEST_F(OfficeChart, OtherChartsAndMissingWorkbooks)
{
    Table table = ChartTestTable({{"x", "a"}, {"1", "2"}});
    // A bar chart stays as it is.
    std::string bar = entryText(m_package, "ppt/charts/chart1.xml");
    // 13 and 14 are the lengths of the opening and the closing tag, so exactly the tags are
    // exchanged.
    bar.replace(bar.find("<c:lineChart>"), 13, "<c:barChart>");
    bar.replace(bar.find("</c:lineChart>"), 14, "</c:barChart>");
    ASSERT_TRUE(m_package.WriteDataRaw(s_lineChart, bar.data(), static_cast<unsigned int>(bar.size()), true));
    // A chart of another kind is no failure: the answer is true although the part stays byte for
    // byte the same.
    EXPECT_TRUE(m_package.UpdateChart(s_lineChart, KRChartData(table)));
    EXPECT_EQ(bar, entryText(m_package, "ppt/charts/chart1.xml"));
    // rId1 names no workbook: the chart is rewritten, the answer is false.
    const std::string rels = "<Relationships><Relationship Id=\"rId1\" Type=\"t\" Target=\"../charts/style1.xml\"/>"
                             "</Relationships>";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/charts/_rels/chart2.xml.rels"), rels.data(),
                                       static_cast<unsigned int>(rels.size()), true));
    // False does not always mean that nothing was written. Here the chart part already shows the
    // new table when the missing workbook is found.
    EXPECT_FALSE(m_package.UpdateChart(s_scatterChart, KRChartData(table)));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/charts/chart2.xml"), "<c:v>a</c:v>"));
    // A template without the plot area's layout is reported: logged, not
    // asserted (the template is a file).
    std::string noLayout = entryText(m_package, "ppt/charts/chart2.xml");
    // The 12 characters are the whole empty element, which goes without leaving anything in its
    // place.
    noLayout.replace(noLayout.find("<c:layout />"), 12, "");
    ASSERT_TRUE(m_package.WriteDataRaw(s_scatterChart, noLayout.data(), static_cast<unsigned int>(noLayout.size()), true));
    asserttest::ContinueOnAssert asserts;
    reptest::ReportLog log;
    EXPECT_FALSE(m_package.UpdateChart(s_scatterChart, KRChartData(table)));
    EXPECT_TRUE(log.has("Chart part 'ppt/charts/chart2.xml' has no c:layout"));
    EXPECT_EQ(0u, asserts.count());
}

namespace {

// The XML text with every element of that name renamed.
std::string ChartTestRenamed(std::string xml, const std::string& name, const std::string& newName)
{
    // The character after the name is part of each pattern, so only whole names match: renaming
    // c:chart leaves c:chartSpace alone.
    for (const std::string& from : {"<" + name + ">", "<" + name + " ", "<" + name + "/", "</" + name + ">"})
    {
        // Keeps what stands before the name and the character after it. For "</c:ser>" that is 8 -
        // 1 - 5 = 2 characters, "</", then the new name and ">".
        const std::string to = from.substr(0, from.size() - 1 - name.size()) + newName + from.back();
        // The search goes on behind the inserted text, so a replacement is never searched again.
        for (size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + to.size()))
            xml.replace(at, from.size(), to);
    }
    return xml;
}

// The workbook's bytes with one entry's elements of that name renamed, or,
// without a name, the entry left out; every other entry copied.
std::string ChartTestEditedBook(const std::string& book, const std::string& entry, const std::string& name = "",
                                const std::string& newName = "")
{
    XBZipMemFile source;
    source.GetMemFile()->Write(book.data(), book.size());
    // Puts the position back to the start after writing, before the archive reads the bytes.
    source.GetMemFile()->Seek(0);
    XBZipArchive in;
    EXPECT_TRUE(in.Open(&source, XB_ZIP_OPEN_READ_ONLY));
    KRStringArray asNames;
    EXPECT_TRUE(in.FindFiles(KRString(), true, &asNames));
    XBZipMemFile edited;
    {
        // The block ends the output archive before its bytes are taken. A ZIP file's central
        // directory stands at its end and is written on closing, so the bytes would be incomplete
        // earlier.
        XBZipArchive out;
        EXPECT_TRUE(out.Open(&edited, XB_ZIP_CREATE));
        for (int i = 0; i < asNames.GetNumItems(); ++i)
        {
            const std::string entryName = text(asNames.Get(i));
            std::string bytes = entryText(in, entryName);
            if (entryName == entry)
            {
                if (name.empty()) continue;
                const std::string renamed = ChartTestRenamed(bytes, name, newName);
                // A name that does not occur would leave the workbook unchanged and the case
                // without its defect; this check makes such a slip visible.
                EXPECT_NE(renamed, bytes) << entry << ": " << name;
                bytes = renamed;
            }
            EXPECT_TRUE(out.WriteDataRaw(asNames.Get(i), bytes.data(), static_cast<unsigned int>(bytes.size()), false));
        }
        EXPECT_TRUE(out.Close());
    }
    CZipMemFile* pBytes = edited.GetMemFile();
    // The string copies the bytes, because edited and its memory go away on return.
    return std::string(reinterpret_cast<const char*>(pBytes->GetData()), pBytes->GetLength());
}

} // namespace

// A template's chart or workbook that lacks what the update fills is the
// template's fault: the update answers false after a message naming it, no
// assertion is raised (a host may stop on those), and the stored workbook
// stays as it was.
TEST_F(OfficeChart, ChartsAndWorkbooksWithoutTheirPartsAreRefusedWithAMessage)
{
    Table table = ChartTestTable({{"x", "a"}, {"1", "2"}});
    const std::string bookEntry = "ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx";
    const std::string chart = entryText(m_package, "ppt/charts/chart2.xml");
    const std::string book = entryText(m_package, bookEntry);
    const std::string bookName = "Chart workbook 'ppt/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx' has no ";
    // Each case damages either the chart or the workbook and leaves the other as it was, so the
    // message can come from one cause only.
    const struct
    {
        const char* what;
        std::string chart;
        std::string book;
        std::string message;
    } cases[] = {
        {"no shared strings", chart, ChartTestEditedBook(book, "xl/sharedStrings.xml"),
         bookName + "part xl/sharedStrings.xml with the root sst"},
        {"shared strings of another root", chart, ChartTestEditedBook(book, "xl/sharedStrings.xml", "sst", "other"),
         bookName + "part xl/sharedStrings.xml with the root sst"},
        {"no table part", chart, ChartTestEditedBook(book, "xl/tables/table1.xml"),
         bookName + "part xl/tables/table1.xml with the root table"},
        {"no table columns", chart, ChartTestEditedBook(book, "xl/tables/table1.xml", "tableColumns", "columns"),
         bookName + "tableColumns in xl/tables/table1.xml"},
        {"no worksheet", chart, ChartTestEditedBook(book, "xl/worksheets/sheet1.xml"),
         bookName + "part xl/worksheets/sheet1.xml with the root worksheet"},
        {"no sheet data", chart, ChartTestEditedBook(book, "xl/worksheets/sheet1.xml", "sheetData", "data"),
         bookName + "sheetData in xl/worksheets/sheet1.xml"},
        {"no dimension", chart, ChartTestEditedBook(book, "xl/worksheets/sheet1.xml", "dimension", "size"),
         bookName + "dimension in xl/worksheets/sheet1.xml"},
        {"another root", ChartTestRenamed(chart, "c:chartSpace", "c:space"), book,
         "Chart part 'ppt/charts/chart2.xml' has no c:chartSpace/c:chart"},
        {"no chart", ChartTestRenamed(chart, "c:chart", "c:graph"), book,
         "Chart part 'ppt/charts/chart2.xml' has no c:chartSpace/c:chart"},
        {"no plot area", ChartTestRenamed(chart, "c:plotArea", "c:area"), book,
         "Chart part 'ppt/charts/chart2.xml' has no c:plotArea"},
        {"no x axis", ChartTestRenamed(chart, "c:valAx", "c:axis"), book,
         "Chart part 'ppt/charts/chart2.xml' has no c:valAx"},
        {"no series", ChartTestRenamed(chart, "c:ser", "c:series"), book,
         "Chart part 'ppt/charts/chart2.xml' has no c:ser in its chart group"},
    };
    for (const auto& c : cases)
    {
        // Both parts are written again for each case, so neither the damage nor a partial update
        // of the previous case carries over.
        ASSERT_TRUE(m_package.WriteDataRaw(s_scatterChart, c.chart.data(), static_cast<unsigned int>(c.chart.size()), true));
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(bookEntry.c_str()), c.book.data(),
                                           static_cast<unsigned int>(c.book.size()), true));
        // Created after the parts are written and anew for each case, so the count and the
        // messages belong to this update alone.
        asserttest::ContinueOnAssert asserts;
        reptest::ReportLog log;
        EXPECT_FALSE(m_package.UpdateChart(s_scatterChart, KRChartData(table))) << c.what;
        EXPECT_TRUE(log.has(c.message)) << c.what;
        EXPECT_EQ(0u, asserts.count()) << c.what;
        // The comparison is with the workbook of this case, damaged or not, and not with the one
        // of the template.
        EXPECT_EQ(c.book, entryText(m_package, bookEntry)) << c.what;
    }
}

TEST_F(OfficeChart, DuplicatesAChartWithItsWorkbook)
{
    KRXmlDocument copy;
    ASSERT_TRUE(m_package.ReadXmlFile(s_lineChart, &copy));
    TargetType eKind = TARGET_CHART;
    // chart1 and chart2 exist, so the saved copy gets the next free number, 3.
    ASSERT_EQ("../charts/chart3.xml", text(m_package.RenameAndSaveDocument(copy, eKind, true)));
    // This call is given only the source's name, not that of the copy, so it has to follow the
    // renaming above.
    ASSERT_TRUE(m_package.DuplicateChartDocuments(KRString(L"../charts/chart1.xml"), true));
    // The target is relative to the folder of the chart, hence the leading "../".
    EXPECT_EQ("../embeddings/Microsoft_Office_Excel_Worksheet3.xlsx",
              text(m_package.GetTargetOfId(KRString(L"ppt/charts/_rels/chart3.xml.rels"), KRString(L"rId1"))));
    EXPECT_EQ(entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx"),
              entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet3.xlsx"));
    EXPECT_TRUE(contains(entryText(m_package, "[Content_Types].xml"), "PartName=\"/ppt/charts/chart3.xml\""));
    const KRStringArray& asObsolete = m_package.GetObsoleteFiles();
    // The source's chart, relationships and workbook are listed as obsolete but not deleted yet:
    // the steps below still read its workbook.
    ASSERT_EQ(3, asObsolete.GetNumItems());
    EXPECT_EQ("ppt/charts/chart1.xml", text(asObsolete.Get(0)));
    EXPECT_EQ("ppt/charts/_rels/chart1.xml.rels", text(asObsolete.Get(1)));
    EXPECT_EQ("ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx", text(asObsolete.Get(2)));
    // The copy is a chart of its own: filling it leaves the source alone.
    const std::string source = entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx");
    Table table = ChartTestTable({{"x", "a"}, {"1", "2"}});
    ASSERT_TRUE(m_package.UpdateChart(KRString(L"ppt/charts/chart3.xml"), KRChartData(table)));
    EXPECT_EQ(source, entryText(m_package, "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx"));
    // A relationship part without rId1.
    const std::string rels = "<Relationships><Relationship Id=\"rId2\" Type=\"t\" Target=\"x\"/></Relationships>";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/charts/_rels/chart2.xml.rels"), rels.data(),
                                       static_cast<unsigned int>(rels.size()), true));
    // Without rId1 there is no way from the chart to its workbook, so nothing can be duplicated
    // and the answer is false.
    EXPECT_FALSE(m_package.DuplicateChartDocuments(KRString(L"../charts/chart2.xml"), false));
}
