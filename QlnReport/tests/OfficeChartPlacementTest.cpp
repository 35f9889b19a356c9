// Chart placement: a slide's tagged graphic frames and a document's tagged
// content controls lead to the chart parts that get filled; repeated chart
// references get parts of their own (with relationship parts, workbook
// copies and content types, opened again by openpyxl); obsolete chart
// parts lose their relationships before they are deleted.

#include "impl/KROOpenXMLPptArchive.h"
#include "impl/KROOpenXMLWordArchive.h"

#include "OfficeTestSupport.h"

#include "qlnRepTable.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using officetest::contains;
using officetest::entryText;
using officetest::text;

namespace {

// A header row and two data rows. The last cell, 20, is the value the tests look for in a chart
// part to see whether it was filled.
qln::rep::Table ChartPlaceTable()
{
    qln::rep::Table table(3, 2);
    const char* cells[3][2] = {{"t", "f"}, {"1", "10"}, {"2", "20"}};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 2; ++c) EXPECT_TRUE(table.setValue(r, c, qln::Str(cells[r][c])));
    return table;
}

// A package copy in the temporary folder, opened for update.
template <class TPackage>
KRString ChartPlaceOpen(TPackage& package, const std::string& fixture, const std::string& name)
{
    const KRString sPath = officetest::zipPackage(fixture, name);
    EXPECT_TRUE(package.Open(sPath, XB_ZIP_OPEN));
    return sPath;
}

// The slide list of a presentation whose slides the test names itself.
class ChartPlacePresentation : public KROpenXMLPresentation
{
public:
    // Adds an entry to the slide list by file name only. SetChart is given the same name and
    // passes over slides that are not in this list.
    void AddSlide(const wchar_t* pszFile)
    {
        auto* pSlide = new KRSlideContent;
        pSlide->SetSlideFilename(KRString(pszFile));
        m_pSlideContentArray->Add(pSlide);
    }
};

// Writes the embedded workbook to disk, lets Python open it and returns what the script prints,
// for example ['Sheet1'] and a line feed. The file names are fixed, so each call overwrites the
// files of the one before.
std::string ChartPlaceOpenpyxl(XBZipArchive& package, const std::string& entry)
{
    const std::string book = reptest::path("placement-book.xlsx");
    // The unnamed stream is destroyed at the end of the statement, which closes the file; the
    // workbook and the script are therefore complete before Python starts.
    std::ofstream(book, std::ios::binary) << entryText(package, entry);
    const std::string script = reptest::path("placement-book.py");
    std::ofstream(script) << "import sys, warnings\n"
                             "warnings.simplefilter('ignore')\n"
                             "import openpyxl\n"
                             "print(openpyxl.load_workbook(sys.argv[1]).sheetnames)\n";
    return officetest::run(std::string(QLN_PYTHON3) + " " + script + " " + book).first;
}

} // namespace

TEST(ChartPlacement, SlideFramesCarryingTheTag)
{
    ChartPlacePresentation package;
    const KRString sPath = ChartPlaceOpen(package, "presentation", "placement.pptx");
    package.AddSlide(L"slide1.xml");
    // The chart data refers to this table instead of copying it, so the table has to outlive it.
    const qln::rep::Table table = ChartPlaceTable();
    const KRChartData data(table);
    // A second frame of the same tag on the slide, pointing at the same
    // chart: both are filled, and both renamed.
    std::string slide = entryText(package, "ppt/slides/slide1.xml");
    const size_t begin = slide.find("<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"9\"");
    // 17 is the length of the closing tag, so end lies just behind it and the range from begin to
    // end covers one whole frame.
    const size_t end = slide.find("</p:graphicFrame>", begin) + 17;
    ASSERT_NE(std::string::npos, begin);
    slide.insert(end, slide.substr(begin, end - begin));
    ASSERT_TRUE(package.WriteDataRaw(KRString(L"ppt/slides/slide1.xml"), slide.data(),
                                     static_cast<unsigned int>(slide.size()), true));
    // The third argument is the new name of the frames. Later calls have to ask for SIT4_CHART,
    // since SIT1_CHART no longer occurs on the slide.
    ASSERT_TRUE(package.SetChart(KRString(L"SIT1_CHART"), data, KRString(L"SIT4_CHART"), KRString(L"slide1.xml")));
    const std::string written = entryText(package, "ppt/slides/slide1.xml");
    EXPECT_FALSE(contains(written, "name=\"SIT1_CHART\""));
    const size_t first = written.find("name=\"SIT4_CHART\"");
    ASSERT_NE(std::string::npos, first);
    // The search starts one character behind the first hit, so it succeeds only if the second
    // frame was renamed as well.
    EXPECT_NE(std::string::npos, written.find("name=\"SIT4_CHART\"", first + 1));
    EXPECT_TRUE(contains(entryText(package, "ppt/charts/chart1.xml"), "<c:v>20</c:v>"));
    // A slide without the tag, or not in the list, is no failure.
    EXPECT_TRUE(package.SetChart(KRString(L"SIT9_CHART"), data, KRString(), KRString(L"slide1.xml")));
    EXPECT_TRUE(package.SetChart(KRString(L"SIT4_CHART"), data, KRString(), KRString(L"slide9.xml")));
    // Empty chart data is refused before anything is read.
    const qln::rep::Table empty(0, 0);
    EXPECT_FALSE(package.SetChart(KRString(L"SIT4_CHART"), KRChartData(empty), KRString(), KRString(L"slide1.xml")));
    // A frame whose chart has no relationship id.
    slide = entryText(package, "ppt/slides/slide1.xml");
    const size_t id = slide.find(" r:id=\"rId2\"");
    ASSERT_NE(std::string::npos, id);
    // The 12 characters are the attribute with its leading space. Only the first occurrence goes,
    // yet one frame without an id is enough to make the whole call answer false.
    slide.erase(id, 12);
    ASSERT_TRUE(package.WriteDataRaw(KRString(L"ppt/slides/slide1.xml"), slide.data(),
                                     static_cast<unsigned int>(slide.size()), true));
    EXPECT_FALSE(package.SetChart(KRString(L"SIT4_CHART"), data, KRString(), KRString(L"slide1.xml")));
    package.Close();
    // The check reads the file by its path, so the package is closed first.
    officetest::checkPackage(sPath);
}

TEST(ChartPlacement, RepeatedDocumentChartsGetPartsOfTheirOwn)
{
    KROpenXMLWordArchive package;
    const KRString sPath = ChartPlaceOpen(package, "report-document", "placement.docx");
    // A chart referenced once needs no copy: nothing is written.
    const std::string before = entryText(package, "word/document.xml");
    // SyncCharts runs once before the group is expanded and once after it, which shows that it
    // acts on repeated references only.
    ASSERT_TRUE(package.SyncCharts());
    EXPECT_EQ(before, entryText(package, "word/document.xml"));
    EXPECT_EQ("<none>", entryText(package, "word/charts/chart2.xml"));

    // The chart's group repeated three times.
    ASSERT_TRUE(package.ExpandGroup([] {
        // Builds the index array in place. The indices count from 0 and the tags from 1, so index
        // 2 becomes SIT3_CHART in the document.
        KRIntArray a;
        for (int i : {0, 1, 2}) a.AddGrow(i);
        return a;
    }(), KRString(L"SIT_CHART")));
    ASSERT_TRUE(package.SyncCharts());
    // The first copy keeps the existing chart part, and the other two get the next free numbers:
    // rId4 with chart2 and rId5 with chart3.
    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    EXPECT_TRUE(contains(rels, "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                               "chart\" Target=\"charts/chart2.xml\""));
    EXPECT_TRUE(contains(rels, "Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                               "chart\" Target=\"charts/chart3.xml\""));
    const std::string types = entryText(package, "[Content_Types].xml");
    EXPECT_TRUE(contains(types, "PartName=\"/word/charts/chart3.xml\""));
    EXPECT_TRUE(contains(entryText(package, "word/charts/_rels/chart3.xml.rels"),
                         "Target=\"../embeddings/Microsoft_Office_Excel_Worksheet3.xlsx\""));
    // Opening both copies with a second reader shows that they are complete workbooks and not just
    // entries with the right names.
    for (const char* book : {"word/embeddings/Microsoft_Office_Excel_Worksheet2.xlsx",
                             "word/embeddings/Microsoft_Office_Excel_Worksheet3.xlsx"})
        EXPECT_EQ("['Sheet1']\n", ChartPlaceOpenpyxl(package, book)) << book;

    KROpenXMLWordDocument doc;
    ASSERT_TRUE(package.ReadXmlFile(KRString(L"word/document.xml"), &doc));
    KRStringArray asIds;
    // Ties the numbering together: the third tag leads to rId5, which the relationships above
    // connect with chart3.xml.
    EXPECT_TRUE(doc.GetChartRelationIds(KRString(L"SIT3_CHART"), asIds));
    ASSERT_EQ(1, asIds.GetNumItems());
    EXPECT_EQ("rId5", text(asIds.Get(0)));
    // The array still holds rId5 from the call before, so the count of 0 shows that a failed
    // search empties it.
    EXPECT_FALSE(doc.GetChartRelationIds(KRString(L"SIT9_CHART"), asIds));
    EXPECT_EQ(0, asIds.GetNumItems());

    const qln::rep::Table table = ChartPlaceTable();
    ASSERT_TRUE(package.SetChart(KRString(L"SIT3_CHART"), KRChartData(table)));
    EXPECT_TRUE(contains(entryText(package, "word/charts/chart3.xml"), "<c:v>20</c:v>"));
    // Before the copies were made, the three tags shared chart1. It must stay unfilled now, or the
    // charts would still share a part.
    EXPECT_FALSE(contains(entryText(package, "word/charts/chart1.xml"), "<c:v>20</c:v>"));
    package.Close();
    officetest::checkPackage(sPath);
}

TEST(ChartPlacement, ObsoleteChartsLoseTheirRelationships)
{
    KROpenXMLWordArchive package;
    const KRString sPath = ChartPlaceOpen(package, "report-document", "obsolete.docx");
    package.AddObsoleteFile(KRString(L"word\\charts\\chart1.xml"));
    package.AddObsoleteFile(KRString(L"word\\charts\\_rels\\chart1.xml.rels"));
    package.AddObsoleteFile(KRString(L"word\\embeddings\\Microsoft_Office_Excel_Worksheet1.xlsx"));
    package.AddObsoleteFile(KRString(L"word\\charts\\chart9.xml"));
    // The paths were queued with backslashes, while the entries are read back below with forward
    // slashes; the deletion has to match the two forms.
    ASSERT_TRUE(package.DeleteObsoleteFiles());
    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    EXPECT_FALSE(contains(rels, "charts/chart1.xml"));
    // Only the relationship of the deleted chart may go; the others in the same part stay.
    EXPECT_TRUE(contains(rels, "Id=\"rId2\""));
    for (const char* entry : {"word/charts/chart1.xml", "word/charts/_rels/chart1.xml.rels",
                              "word/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx"})
        EXPECT_EQ("<none>", entryText(package, entry)) << entry;
    // The list is emptied by the deletion, so a second call would not meet the same paths again.
    EXPECT_EQ(0, package.GetObsoleteFiles().GetNumItems());
    // A content type left behind would name a part that is no longer in the package.
    EXPECT_FALSE(contains(entryText(package, "[Content_Types].xml"), "/word/charts/chart1.xml"));
    package.Close();
    officetest::checkPackage(sPath);
}
