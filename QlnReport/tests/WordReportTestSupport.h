#pragma once

// Helpers of the word-processor report tests: templates made from the report
// document package with a main document of the test's own (content controls,
// groups, tables, charts and 3D controls written as text by the builders
// below), KRFx model snapshots with a stored preview picture, the temporary
// files a report leaves, and what python-docx and openpyxl read of a
// finished report.

#include "HtmlReportTestSupport.h"
#include "OfficeTestSupport.h"

#include "qlnUgKRFxMemoryFile.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROStringArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wordtest {

inline std::string sdt(const std::string& tag, const std::string& content, int id = 1)
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/><w:id w:val=\"" + std::to_string(id) +
           "\"/></w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

inline std::string paragraph(const std::string& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A text control showing its placeholder text.
inline std::string textSdt(const std::string& tag, const std::string& placeholder = "placeholder")
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag +
           "\"/><w:placeholder><w:docPart w:val=\"DefaultPlaceholder\"/></w:placeholder><w:showingPlcHdr/>"
           "</w:sdtPr><w:sdtContent>" +
           paragraph(placeholder) + "</w:sdtContent></w:sdt>";
}

inline std::string group(const std::string& tag, const std::string& content)
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/><w:group/></w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}

// A picture control of 2 x 1.5 inches showing the template's picture.
inline std::string pictureSdt(const std::string& tag)
{
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag +
           "\"/><w:picture/></w:sdtPr><w:sdtContent><w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" "
           "distL=\"0\" distR=\"0\"><wp:extent cx=\"1828800\" cy=\"1371600\"/><wp:docPr id=\"1\" name=\"Picture "
           "1\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"placeholder\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
           "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"1371600\"/></a:xfrm><a:prstGeom "
           "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r></w:p></w:sdtContent></w:sdt>";
}

// A table control: a header row and a template row of two cells.
inline std::string tableSdt(const std::string& tag)
{
    const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>";
    return sdt(tag, "<w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol "
                    "w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" +
                        cell + paragraph("Head 1") + "</w:tc>" + cell + paragraph("Head 2") + "</w:tc></w:tr><w:tr>" +
                        cell + paragraph("a") + "</w:tc>" + cell + paragraph("b") + "</w:tc></w:tr></w:tbl>" +
                        paragraph(""));
}

// A chart control showing the template's chart.
inline std::string chartSdt(const std::string& tag)
{
    return sdt(tag, "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent "
                    "cx=\"4572000\" cy=\"2743200\"/><wp:docPr id=\"5\" name=\"Chart 1\"/><a:graphic><a:graphicData "
                    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart r:id=\"rId3\"/>"
                    "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>");
}

// A 3D viewer control so named.
inline std::string control(const std::string& name)
{
    return "<w:p><w:r><w:object w:dxaOrig=\"4000\" w:dyaOrig=\"3000\"><v:shape id=\"_x0000_i1025\" "
           "type=\"#_x0000_t75\" style=\"width:200pt;height:150pt\" o:ole=\"\"><v:imagedata r:id=\"rId2\" "
           "o:title=\"\"/></v:shape><w:control r:id=\"rId1\" w:name=\"" +
           name + "\" w:shapeid=\"_x0000_i1025\"/></w:object></w:r></w:p>";
}

inline std::string documentXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
           "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
           "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"><w:body>" +
           body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
}

// The report document package at the path, its main document made of the
// body.
inline void writeTemplate(const std::string& path, const std::string& body)
{
    // Documents keep their white space, as a report's repository sets it.
    zvl::XmlDocument::preserveWhiteSpace(true);
    std::filesystem::remove(path);
    ASSERT_TRUE(officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / "report-document", path));
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_OPEN));
    const std::string xml = documentXml(body);
    ASSERT_TRUE(archive.WriteDataRaw(KRString(L"word/document.xml"), xml.data(), static_cast<unsigned int>(xml.size()),
                                     true));
    ASSERT_TRUE(archive.Close());
}

inline std::string entry(const std::string& package, const std::string& name)
{
    XBZipArchive archive;
    if (!archive.Open(KRString(package.c_str()), XB_ZIP_OPEN_READ_ONLY)) return "<no package>";
    return officetest::entryText(archive, name);
}

inline std::vector<std::string> entries(const std::string& package, const std::string& folder)
{
    XBZipArchive archive;
    KRStringArray names;
    std::vector<std::string> out;
    if (!archive.Open(KRString(package.c_str()), XB_ZIP_OPEN_READ_ONLY) ||
        !archive.FindFiles(KRString(folder.c_str()), true, &names))
        return out;
    for (int i = 0; i < names.GetNumItems(); ++i) out.push_back(officetest::text(names.Get(i)));
    std::sort(out.begin(), out.end());
    return out;
}

// The files of the temporary folder that a report creator names as its own.
inline std::vector<std::string> reportTempFiles()
{
    std::vector<std::string> out;
    for (const auto& file : std::filesystem::directory_iterator(qlntest::tempDir()))
        if (file.path().filename().string().find("Quillon_Report_Tmp") != std::string::npos)
            out.push_back(file.path().filename().string());
    return out;
}

// A picture whose every pixel differs from its neighbours' in colour.
inline qln::PtrRef<qln::Image> picture(unsigned int width, unsigned int height)
{
    qln::PtrRef<qln::Image> image(new qln::Image(width, height));
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            image->setPixel(x, y, static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 53),
                            static_cast<uint8_t>((x + y) * 11), 255);
    return image;
}

// A KRFx model whose first case holds a preview picture of the size (none
// for 0 x 0).
inline qln::PtrRef<qln::ug::KRFxMemoryFile> model(unsigned int width, unsigned int height)
{
    qln::PtrRef<qln::ug::KRFxMemoryFile> file(new qln::ug::KRFxMemoryFile());
    KRFxAccess access;
    EXPECT_TRUE(access.Open(file->internal_krfxZipMemFile(), KR_ZIP_CREATE));
    const std::string main = "<?xml version=\"1.0\"?><KRF xmlns=\"x\"><FileInfo><DigitalSignature/></FileInfo>"
                             "<Cases/><Databases/></KRF>\n";
    EXPECT_TRUE(access.WriteDataRaw(KRString(L"KRF.xml"), main.data(), static_cast<unsigned int>(main.size()), false));
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
    pRoot->setAttributeInt(zvl::String("ID"), 1);
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    EXPECT_TRUE(access.AddCase(doc.p(), false));
    const std::string body = width > 0 ? "<Snapshot>Snap.jpg</Snapshot>" : "";
    const std::string caseXml = "<?xml version=\"1.0\"?><Case ID=\"1\" Folder=\"Case001\">" + body + "</Case>";
    EXPECT_TRUE(access.WriteDataRaw(KRString(L"Case001\\Case.xml"), caseXml.data(),
                                    static_cast<unsigned int>(caseXml.size()), true));
    if (width > 0)
    {
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        EXPECT_TRUE(image->Alloc(static_cast<int>(width), static_cast<int>(height), true));
        for (unsigned int i = 0; i < width * height * 3; ++i)
            image->GetImageDataPtr()[i] = static_cast<unsigned char>(i * 7);
        EXPECT_TRUE(access.WriteImage(KRString(L"Case001\\Snap.jpg"), *image));
    }
    EXPECT_TRUE(access.Close());
    return file;
}

inline qln::PtrRef<qln::rep::Snapshot> modelSnapshot(const std::string& title, unsigned int width = 6,
                                                     unsigned int height = 4)
{
    qln::PtrRef<qln::rep::Snapshot> snapshot = htmltest::krfxSnapshot(title, "https://viewer.example/" + title);
    qln::PtrRef<qln::ug::KRFxMemoryFile> file = model(width, height);
    snapshot->setModelKRFx(file.p());
    return snapshot;
}

// The output of a Python script written to the temporary folder and run on
// the package (warnings off: the readers warn about the test packages'
// missing styles); the script must succeed.
inline std::string runScript(const std::string& name, const std::string& text, const std::string& package)
{
    const std::string script = reptest::path(name);
    std::ofstream(script) << text;
    const auto result = officetest::run(std::string(QLN_PYTHON3) + " -W ignore " + script + " '" + package + "'");
    EXPECT_EQ(0, result.second) << result.first;
    return result.first;
}

// What python-docx reads at every tagged content control of the report, in
// document order: "tag: text", the texts of the control's paragraphs joined
// by "|", and for a control holding a table, its rows as "[cell|cell]".
inline std::string docxTags(const std::string& package)
{
    return runScript("word-report-tags.py",
                     "import sys, docx, docx.table\n"
                     "from docx.oxml.ns import qn\n"
                     "d = docx.Document(sys.argv[1])\n"
                     "def text(e):\n"
                     "    return ''.join(t.text or '' for t in e.iter(qn('w:t')))\n"
                     "for s in d.element.body.iter(qn('w:sdt')):\n"
                     "    tag = s.find(qn('w:sdtPr') + '/' + qn('w:tag'))\n"
                     "    if tag is None: continue\n"
                     "    c = s.find(qn('w:sdtContent'))\n"
                     "    tbl = c.find('.//' + qn('w:tbl'))\n"
                     "    if tbl is not None:\n"
                     "        t = docx.table.Table(tbl, d)\n"
                     "        rows = ['[' + '|'.join(cell.text for cell in r.cells) + ']' for r in t.rows]\n"
                     "        print(tag.get(qn('w:val')) + ': ' + ' '.join(rows))\n"
                     "    else:\n"
                     "        ps = [text(p) for p in c.iter(qn('w:p'))] or [text(c)]\n"
                     "        print(tag.get(qn('w:val')) + ': ' + '|'.join(ps))\n",
                     package);
}

// Every embedded workbook of the report as openpyxl reads it: the workbook's
// name, then each row of its first sheet as "a|b|c".
inline std::string workbooks(const std::string& package)
{
    return runScript("word-report-books.py",
                     "import sys, io, zipfile, openpyxl\n"
                     "z = zipfile.ZipFile(sys.argv[1])\n"
                     "for n in sorted(z.namelist()):\n"
                     "    if not n.endswith('.xlsx'): continue\n"
                     "    print(n)\n"
                     "    ws = openpyxl.load_workbook(io.BytesIO(z.read(n))).worksheets[0]\n"
                     "    for row in ws.iter_rows(values_only=True):\n"
                     "        print('|'.join('' if v is None else str(v) for v in row))\n",
                     package);
}

} // namespace wordtest
