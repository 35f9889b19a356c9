#pragma once

// Helpers of the presentation report tests: presentation templates built in
// the test from a list of slides, each a list of named shapes (titles, text
// boxes, pictures, tables, charts with their workbooks, 3D viewer
// controls), on the master, layout and theme of the slideshow test package;
// KRFx snapshots that hold real models with a stored picture;
// a temporary folder of the test's own; and readers of a finished package.

#include "HtmlReportTestSupport.h"
#include "OfficeFolderZip.h"
#include "OfficeTestSupport.h"
#include "ReportKrfxModel.h"

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "qlnRepReportCreatorPowerPoint.h"

#include "qlnUgKRFxMemoryFile.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "ZipMemFile.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ppttest {

enum class Kind
{
    Title,          // a title placeholder with a text run
    EmptyTitle,     // a title placeholder whose body holds no run
    BodilessTitle,  // a title placeholder without a text body
    Text,           // a text box with a text run
    Picture,
    Table,          // a table frame of 2 x 2 cells
    Chart,          // a chart frame with its chart part and workbook
    Control         // a 3D viewer control with its ActiveX part
};

struct Shape
{
    Kind kind;
    std::string name;
};

using Slide = std::vector<Shape>;

inline std::string slideshowPart(const std::string& name)
{
    return officezip::readFileBytes(std::filesystem::path(QLN_OFFICE_PACKAGES) / "slideshow" / name);
}

inline const char* kXmlHead()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

inline std::string relationship(const std::string& id, const std::string& type, const std::string& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"/>\n";
}

inline std::string relationships(const std::string& body)
{
    return std::string(kXmlHead()) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n" + body +
           "</Relationships>";
}

inline std::string offset(int index)
{
    return "<a:xfrm><a:off x=\"" + std::to_string(300000 + (index % 3) * 2900000) + "\" y=\"" +
           std::to_string(300000 + (index / 3) * 1500000) + "\"/><a:ext cx=\"2800000\" cy=\"1400000\"/></a:xfrm>";
}

inline std::string textBody(const std::string& text)
{
    return "<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>" + text +
           "</a:t></a:r></a:p></p:txBody>";
}

// The slide part, its relationships, and the chart and control parts it
// names (numbered from the given counters).
struct BuiltSlide
{
    std::string slide;
    std::string rels;
    std::vector<int> charts;
    std::vector<int> controls;
};

inline BuiltSlide buildSlide(const Slide& shapes, int& nextChart, int& nextControl)
{
    BuiltSlide built;
    std::string tree;
    std::string controls;
    std::string rels = relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml");
    int id = 2;
    int index = 0;
    for (const Shape& shape : shapes)
    {
        const std::string props = "<p:cNvPr id=\"" + std::to_string(id++) + "\" name=\"" + shape.name + "\"/>";
        const std::string place = "<p:spPr>" + offset(index++) + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>";
        switch (shape.kind)
        {
        case Kind::Title:
        case Kind::EmptyTitle:
        case Kind::BodilessTitle:
        {
            std::string body;
            if (shape.kind == Kind::Title) body = textBody("Template title");
            if (shape.kind == Kind::EmptyTitle) body = "<p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody>";
            tree += "<p:sp><p:nvSpPr>" + props + "<p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>" +
                    place + body + "</p:sp>";
            break;
        }
        case Kind::Text:
            tree += "<p:sp><p:nvSpPr>" + props + "<p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr>" + place +
                    textBody("Template text") + "</p:sp>";
            break;
        case Kind::Picture:
            tree += "<p:pic><p:nvPicPr>" + props + "<p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip/><a:stretch>"
                    "<a:fillRect/></a:stretch></p:blipFill>" + place + "</p:pic>";
            break;
        case Kind::Table:
        {
            std::string cells;
            for (const char* row : {"<a:t>Name</a:t>", "<a:t>Value</a:t>"})
                cells += std::string("<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/>") + row +
                         "</a:r></a:p></a:txBody><a:tcPr/></a:tc>";
            tree += "<p:graphicFrame><p:nvGraphicFramePr>" + props + "<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>"
                    "<p:xfrm><a:off x=\"3200000\" y=\"4800000\"/><a:ext cx=\"2800000\" cy=\"740000\"/></p:xfrm><a:graphic>"
                    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
                    "<a:tblPr firstRow=\"1\" bandRow=\"1\"/><a:tblGrid><a:gridCol w=\"1400000\"/><a:gridCol w=\"1400000\"/>"
                    "</a:tblGrid><a:tr h=\"370000\">" + cells + "</a:tr><a:tr h=\"370000\">" + cells +
                    "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
            break;
        }
        case Kind::Chart:
        {
            const int chart = nextChart++;
            const std::string rid = "rId" + std::to_string(10 + static_cast<int>(built.charts.size()));
            built.charts.push_back(chart);
            rels += relationship(rid, "chart", "../charts/chart" + std::to_string(chart) + ".xml");
            tree += "<p:graphicFrame><p:nvGraphicFramePr>" + props + "<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>"
                    "<p:xfrm><a:off x=\"6100000\" y=\"4200000\"/><a:ext cx=\"2900000\" cy=\"2400000\"/></p:xfrm><a:graphic>"
                    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
                    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"" + rid +
                    "\"/></a:graphicData></a:graphic></p:graphicFrame>";
            break;
        }
        case Kind::Control:
        {
            const int control = nextControl++;
            const std::string rid = "rId" + std::to_string(20 + static_cast<int>(built.controls.size()));
            built.controls.push_back(control);
            rels += relationship(rid, "control", "../activeX/activeX" + std::to_string(control) + ".xml");
            controls += "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                        "<mc:Choice xmlns:v=\"urn:schemas-microsoft-com:vml\" Requires=\"v\"><p:control spid=\"" +
                        std::to_string(1024 + control) + "\" name=\"Viewer\" r:id=\"" + rid +
                        "\" imgW=\"2000000\" imgH=\"1500000\"/></mc:Choice><mc:Fallback><p:control name=\"Viewer\" r:id=\"" +
                        rid + "\" imgW=\"2000000\" imgH=\"1500000\"><p:pic><p:nvPicPr>" + props +
                        "<p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip/><a:stretch><a:fillRect/></a:stretch>"
                        "</p:blipFill>" + place + "</p:pic></p:control></mc:Fallback></mc:AlternateContent>";
            break;
        }
        }
    }
    built.slide = std::string(kXmlHead()) +
                  "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                  "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree><p:nvGrpSpPr>"
                  "<p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" + tree + "</p:spTree>" +
                  (controls.empty() ? std::string() : "<p:controls>" + controls + "</p:controls>") + "</p:cSld></p:sld>";
    built.rels = relationships(rels);
    return built;
}

// The zipped bytes of a workbook folder of the slideshow package.
inline std::string workbookBytes()
{
    XBZipMemFile mem;
    {
        XBZipArchive book;
        EXPECT_TRUE(book.Open(&mem, XB_ZIP_CREATE));
        EXPECT_TRUE(officezip::addFolder(
            book, std::filesystem::path(QLN_OFFICE_PACKAGES) / "slideshow/ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx"));
        EXPECT_TRUE(book.Close());
    }
    KRUbyteArray bytes;
    EXPECT_TRUE(mem.GetData(&bytes));
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), static_cast<size_t>(bytes.GetNumItems()));
}

// A replacement that leaves the entry out of the template.
inline const std::string& leftOut()
{
    static const std::string s_leftOut("\0left out", 9);
    return s_leftOut;
}

// The template's entries; replaced maps an entry name to the bytes it holds
// instead (a part that does not parse, say), or to leftOut().
inline std::map<std::string, std::string> templateEntries(const std::vector<Slide>& slides,
                                                          const std::map<std::string, std::string>& replaced = {})
{
    std::map<std::string, std::string> entries;
    std::string overrides;
    const auto override = [&](const std::string& part, const std::string& type) {
        overrides += "<Override PartName=\"/" + part + "\" ContentType=\"application/" + type + "\"/>\n";
    };
    std::string slideList;
    std::string presentationRels = relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                                   relationship("rId2", "theme", "theme/theme1.xml");
    int nextChart = 1;
    int nextControl = 1;
    const std::string workbook = workbookBytes();
    for (size_t s = 0; s < slides.size(); ++s)
    {
        const std::string number = std::to_string(s + 1);
        const BuiltSlide built = buildSlide(slides[s], nextChart, nextControl);
        entries["ppt/slides/slide" + number + ".xml"] = built.slide;
        entries["ppt/slides/_rels/slide" + number + ".xml.rels"] = built.rels;
        override("ppt/slides/slide" + number + ".xml", "vnd.openxmlformats-officedocument.presentationml.slide+xml");
        const std::string rid = "rId" + std::to_string(s + 3);
        presentationRels += relationship(rid, "slide", "slides/slide" + number + ".xml");
        slideList += "<p:sldId id=\"" + std::to_string(256 + s) + "\" r:id=\"" + rid + "\"/>";
        for (int chart : built.charts)
        {
            const std::string c = std::to_string(chart);
            entries["ppt/charts/chart" + c + ".xml"] = slideshowPart("ppt/charts/chart1.xml");
            entries["ppt/charts/_rels/chart" + c + ".xml.rels"] = relationships(
                relationship("rId1", "package", "../embeddings/Microsoft_Office_Excel_Worksheet" + c + ".xlsx"));
            entries["ppt/embeddings/Microsoft_Office_Excel_Worksheet" + c + ".xlsx"] = workbook;
            override("ppt/charts/chart" + c + ".xml", "vnd.openxmlformats-officedocument.drawingml.chart+xml");
        }
        for (int control : built.controls)
        {
            const std::string c = std::to_string(control);
            entries["ppt/activeX/activeX" + c + ".xml"] = slideshowPart("ppt/activeX/activeX1.xml");
            override("ppt/activeX/activeX" + c + ".xml", "vnd.ms-office.activeX+xml");
        }
    }
    for (const char* part : {"ppt/slideMasters/slideMaster1.xml", "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                             "ppt/slideLayouts/slideLayout1.xml", "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                             "ppt/theme/theme1.xml", "docProps/app.xml", "_rels/.rels"})
        entries[part] = slideshowPart(part);
    entries["ppt/presentation.xml"] =
        std::string(kXmlHead()) +
        "<p:presentation xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:sldMasterIdLst><p:sldMasterId "
        "id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>" + slideList +
        "</p:sldIdLst><p:sldSz cx=\"9144000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>";
    entries["ppt/_rels/presentation.xml.rels"] = relationships(presentationRels);
    override("ppt/presentation.xml", "vnd.openxmlformats-officedocument.presentationml.presentation.main+xml");
    override("ppt/slideMasters/slideMaster1.xml", "vnd.openxmlformats-officedocument.presentationml.slideMaster+xml");
    override("ppt/slideLayouts/slideLayout1.xml", "vnd.openxmlformats-officedocument.presentationml.slideLayout+xml");
    override("ppt/theme/theme1.xml", "vnd.openxmlformats-officedocument.theme+xml");
    override("docProps/app.xml", "vnd.openxmlformats-officedocument.extended-properties+xml");
    entries["[Content_Types].xml"] =
        std::string(kXmlHead()) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
        "<Default Extension=\"xlsx\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\"/>\n" +
        overrides + "</Types>";
    for (const auto& entry : replaced)
    {
        if (entry.second == leftOut())
            entries.erase(entry.first);
        else
            entries[entry.first] = entry.second;
    }
    return entries;
}

// The template zipped to the path (replaced); answers the path.
inline std::string writeTemplate(const std::string& path, const std::vector<Slide>& slides,
                                 const std::map<std::string, std::string>& replaced = {})
{
    std::filesystem::remove(path);
    XBZipArchive archive;
    EXPECT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_CREATE));
    for (const auto& entry : templateEntries(slides, replaced)) EXPECT_TRUE(officezip::addBytes(archive, entry.first, entry.second));
    EXPECT_TRUE(archive.Close());
    return path;
}

// A KRFx snapshot with a model whose stored picture is width x height.
inline qln::PtrRef<qln::rep::Snapshot> krfxModelSnapshot(const std::string& title, unsigned int width,
                                                         unsigned int height, int seed)
{
    qln::PtrRef<qln::rep::Snapshot> snapshot = htmltest::krfxSnapshot(title, "https://viewer.example/" + title);
    const qln::PtrRef<qln::ug::KRFxMemoryFile> model = reptestmodel::krfxModel(width, height, seed);
    EXPECT_TRUE(model.notNull()) << title;
    snapshot->setModelKRFx(model.p());
    return snapshot;
}

// Points the temporary folder (TMPDIR) at a fresh folder of its own while it
// lives, so a test sees exactly the temporary files its reports leave.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& name) : m_previous(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "")
    {
        m_folder = htmltest::freshDir(name + "-tmp");
        setenv("TMPDIR", m_folder.c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (m_previous.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_previous.c_str(), 1);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_folder; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_previous;
    std::string m_folder;
};

// The package's entry names, sorted.
inline std::vector<std::string> entryNames(const std::string& path)
{
    XBZipArchive archive;
    std::vector<std::string> names;
    if (!archive.Open(KRString(path.c_str()), XB_ZIP_OPEN_READ_ONLY)) return names;
    KRStringArray asNames;
    if (archive.FindFiles(KRString(L""), true, &asNames))
        for (int i = 0; i < asNames.GetNumItems(); ++i) names.push_back(officetest::text(asNames.Get(i)));
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> entriesBeginningWith(const std::string& path, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& name : entryNames(path))
        if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(name);
    return found;
}

inline std::string entry(const std::string& path, const std::string& name)
{
    XBZipArchive archive;
    if (!archive.Open(KRString(path.c_str()), XB_ZIP_OPEN_READ_ONLY)) return "<no package>";
    return officetest::entryText(archive, name);
}

// The slide parts in presentation order (through the slide list and the
// presentation's relationships).
inline std::vector<std::string> slideOrder(const std::string& path)
{
    const std::string presentation = entry(path, "ppt/presentation.xml");
    const std::string rels = entry(path, "ppt/_rels/presentation.xml.rels");
    std::vector<std::string> order;
    for (size_t at = presentation.find("<p:sldId "); at != std::string::npos; at = presentation.find("<p:sldId ", at + 1))
    {
        const size_t id = presentation.find("r:id=\"", at) + 6;
        const std::string rid = presentation.substr(id, presentation.find('"', id) - id);
        const size_t rel = rels.find("Id=\"" + rid + "\"");
        const size_t target = rels.find("Target=\"slides/", rel) + 15;
        order.push_back(rels.substr(target, rels.find('"', target) - target));
    }
    return order;
}

// The names of a slide's shapes (cNvPr names) in document order.
inline std::vector<std::string> shapeNames(const std::string& slideXml)
{
    std::vector<std::string> names;
    for (size_t at = slideXml.find("<p:cNvPr "); at != std::string::npos; at = slideXml.find("<p:cNvPr ", at + 1))
    {
        const size_t name = slideXml.find("name=\"", at) + 6;
        const std::string value = slideXml.substr(name, slideXml.find('"', name) - name);
        if (!value.empty()) names.push_back(value);
    }
    return names;
}

// The texts of a slide's a:t elements, in document order.
inline std::vector<std::string> texts(const std::string& slideXml)
{
    std::vector<std::string> found;
    for (size_t at = slideXml.find("<a:t>"); at != std::string::npos; at = slideXml.find("<a:t>", at + 1))
        found.push_back(slideXml.substr(at + 5, slideXml.find("</a:t>", at) - at - 5));
    return found;
}

// Each slide in presentation order as one line: its shape names, then its
// texts ("SIT1_TITLE,SIT1_TEXT | Stress|Max").
inline std::vector<std::string> describe(const std::string& path)
{
    std::vector<std::string> lines;
    for (const std::string& slide : slideOrder(path))
    {
        const std::string xml = entry(path, "ppt/slides/" + slide);
        std::string line;
        for (const std::string& name : shapeNames(xml)) line += (line.empty() ? "" : ",") + name;
        line += " |";
        for (const std::string& text : texts(xml)) line += " " + text + " |";
        lines.push_back(line);
    }
    return lines;
}

// The relationship targets of a slide part by id ("rIdSIT1_PICTURE=../media/image1.jpeg"),
// in the order of the relationship part.
inline std::vector<std::string> slideTargets(const std::string& path, const std::string& slide)
{
    const std::string rels = entry(path, "ppt/slides/_rels/" + slide + ".rels");
    std::vector<std::string> found;
    for (size_t at = rels.find("<Relationship "); at != std::string::npos; at = rels.find("<Relationship ", at + 1))
    {
        const size_t id = rels.find("Id=\"", at) + 4;
        const size_t target = rels.find("Target=\"", at) + 8;
        found.push_back(rels.substr(id, rels.find('"', id) - id) + "=" + rels.substr(target, rels.find('"', target) - target));
    }
    return found;
}

// The FileURL a 3D viewer control part names ("<none>" without one).
inline std::string fileURL(const std::string& activeX)
{
    const std::string key = "ax:name=\"FileURL\" ax:value=\"";
    const size_t at = activeX.find(key);
    if (at == std::string::npos) return "<none>";
    const size_t value = at + key.size();
    return activeX.substr(value, activeX.find('"', value) - value);
}

// The bytes of a snapshot's KRFx model.
inline std::string modelBytes(const qln::rep::Snapshot& snapshot)
{
    const CZipMemFile* mem = snapshot.modelKRFx()->internal_krfxZipMemFile()->GetMemFile();
    return std::string(reinterpret_cast<const char*>(mem->GetData()), mem->GetLength());
}

// A repository of picture snapshots titled "Picture 1" and on.
inline qln::PtrRef<qln::rep::Repository> pictures(int count)
{
    std::vector<qln::PtrRef<qln::rep::Snapshot>> snapshots;
    for (int i = 0; i < count; ++i) snapshots.push_back(htmltest::imageSnapshot("Picture " + std::to_string(i + 1)));
    return htmltest::repository(snapshots);
}

struct Settings
{
    qln::rep::Repository* reference = nullptr;
    bool use3dPlugin = true;
    // The generic positions are set only when given.
    bool genericSet = false;
    std::vector<unsigned int> generic;
};

struct Run
{
    bool generated = false;
    std::vector<std::string> log;
    std::string output;
};

// The template of the slides filled from the repository in a temporary
// folder of its own, which the report must leave empty; a finished package
// must pass the package check.
inline Run generate(const std::string& name, const std::vector<Slide>& slides, qln::rep::Repository* repository,
                    const Settings& settings = Settings())
{
    TemporaryFolder temporary(name);
    const std::string dir = htmltest::freshDir(name);
    const std::string templateFile = writeTemplate(dir + "/t.pptx", slides);
    qln::rep::ReportCreatorPowerPoint creator(repository, qln::Str(templateFile));
    creator.setReferenceRepository(settings.reference);
    creator.setUse3dPlugin(settings.use3dPlugin);
    if (settings.genericSet) creator.setGenericSnapshotIndices(settings.generic);
    Run run;
    run.output = dir + "/out.pptx";
    reptest::ReportLog log;
    run.generated = creator.generate(qln::Str(run.output));
    run.log = log.messages();
    EXPECT_EQ(temporary.files(), std::vector<std::string>{}) << name;
    if (run.generated) officetest::checkPackage(KRString(run.output.c_str()));
    return run;
}

} // namespace ppttest
