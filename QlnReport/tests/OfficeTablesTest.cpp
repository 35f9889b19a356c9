// Report tables in word-processor documents: the table filler on small
// tables (same shape, reshaped without a grid) and the word archive's
// setter on the report document package, which is checked afterwards.
// The slide tables are tested with the presentation editor.

#include "impl/KROOpenXMLTables.h"
#include "impl/KROOpenXMLPptArchive.h"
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
