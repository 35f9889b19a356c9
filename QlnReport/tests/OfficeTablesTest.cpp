// Report tables in word-processor documents: the table filler on small
// tables (same shape, reshaped without a grid) and the word archive's
// setter on the report document package, which is checked afterwards.
// The slide tables are tested with the presentation editor.

#include "impl/KROOpenXMLTables.h"
#include "impl/KROOpenXMLWordArchive.h"

#include "qlnRepTable.h"

#include "OfficeEditTestSupport.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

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
