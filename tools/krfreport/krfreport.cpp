// krfreport: makes the three kinds of report of a result file. The file (a
// KRF file, or a KRFx archive's first case or its case --case N) is opened
// through the grid API as krfpicture opens it (KRPicture.h); every state is
// loaded once for the range of each scalar result, which makes a table (a
// row per state: the state id, then each scalar's minimum and maximum). A
// grid model shows the last state with the first scalar as fringes, deformed
// by the first displacement result, and is drawn offscreen through a view
// as krfpicture draws a model (tools/KRFramePicture.h). The table is also
// drawn as a chart picture by the 2D plot renderer, handed to the same view
// as an overlay item, for the HTML report, which has no charts of its own;
// its state axis runs over the states, ticking on whole numbers
// (KRStateAxis.h). The
// picture, the table and the chart picture (with the caption that every
// report shows under its chart), each with the field values of the model,
// make the repository; the HTML, presentation and word-processor templates
// kept as text in the templates folder beside this source (the two packages
// zipped into a temporary folder first, as the report tests zip theirs),
// each using every snapshot, are validated against it and filled into
// OUTDIR/<name>-report.html (with its JPEG pictures), .pptx and .docx, the
// name being the file's without its last extension (krtool::OutputBase). The
// HTML report places titles and table cells as markup, so its repository
// holds what the file says (names of results and states, the file's name)
// escaped; the office reports get it as it is (their titles and cells show
// it exactly; the texts it could reach, through field values only, are
// escaped and read back by the report library). What the file says is text,
// never a field reference, in every report: in titles and field values it
// is made literal (qln::rep::Utils::literalText), since the expansion
// searches the value inserted for one key by the keys after it, and names
// chained that way would multiply each other's length. A report whose texts
// cannot be expanded fails with the library's reason. A file of one state gets no
// chart (one point per curve draws nothing): its elements are cut out of
// the working copies of the templates (KRTemplateCut.h), and the chart's
// caption says why in its place.
//
//   krfreport [--verbose] [--templates DIR] [--case N] FILE OUTDIR
//
// An installed krfreport takes the templates installed with it
// (share/qln/krfreport of the prefix).
//
// It prints the table, each validation text, the files written and the
// seconds each step took. --templates takes the templates from another
// folder of the same shape (report.html and the package folders
// presentation/ and document/); --verbose shows the engine's log lines as
// well. Options stand anywhere among the arguments.
// --help and --version answer as in every tool of the kit
// (KRToolMessages.h). A result that covers fewer of a part's items than
// the part has, and a text file cut short, are warned of as krfinfo warns.
// A failure ends the program with one line saying what could not be done
// (a report that could not be made with the report library's reason) and
// exit code 1; a usage error exits with 2. The output files are checked
// before anything is loaded or drawn (none may be the input file or the
// HTML template, by another name or through a link neither), and the
// reports with their pictures are one group (KROutputGroup.h): a run that
// fails, or is stopped by a signal (KRStopCleanup.h), leaves OUTDIR as it
// was.

#include "../KRFramePicture.h"
#include "../KRInfoReport.h"
#include "../KROutputGroup.h"
#include "../KRStopCleanup.h"
#include "KRPackageParts.h"
#include "KRPicture.h"
#include "KRStateAxis.h"
#include "KRTemplateCut.h"

#include "impl/KROOfficeFolderZip.h"
#include "impl/qlnRepUtils.h"

#include "qlnRepFieldValuesGenerator.h"
#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPltCurve.h"
#include "qlnPltPlot.h"
#include "qlnPltPlotCurveLegend.h"

#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVisBackground.h"
#include "qlnVisOverlayItem.h"
#include "qlnVisView.h"

#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlFont.h"
#include "zvlFontBitmap.h"
#include "zvlFontFreeType.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector2.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#if !defined(KRFREPORT_TEMPLATES) || !defined(KRFREPORT_INSTALLED_TEMPLATES)
#error "KRFREPORT_TEMPLATES names the folder of the report templates, KRFREPORT_INSTALLED_TEMPLATES their installed place"
#endif

namespace {

using namespace krinfo;

const char* const s_pszTool = "krfreport";
// Both pictures come from one view (and its one offscreen context). An
// HTML page shows them at their pixel size, which fits the text width of a
// printed page.
const unsigned int s_uPictureWidth = 640;
const unsigned int s_uPictureHeight = 480;
const unsigned int s_uChartHeight = 400;

const krtool::Tool s_tool = {
    s_pszTool,
    "krfreport makes an HTML, a presentation and a word-processor report of a KRF file or a KRFx\n"
    "archive in OUTDIR: a table of each scalar's range per state, shown as table and chart (no chart\n"
    "for a file of one state), and a picture of the last state with the first scalar as fringes,\n"
    "filled into the kit's report templates.",
    "usage: krfreport [--verbose] [--templates DIR] [--case N] FILE OUTDIR",
    "options:\n"
    "  --templates DIR  take the templates from DIR (report.html, presentation/, document/)\n"
    "  --case N         the case of a KRFx archive (its first without it)\n"
    "  --verbose        show the engine's log lines as well\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the kit's version and exit\n"
    "\n"
    "OUTDIR must exist; the reports are named after FILE without its last extension\n"
    "(NAME-report.html, .pptx, .docx), and they and their pictures are written together or not at\n"
    "all (a run that fails or is stopped leaves OUTDIR as it was).\n"};

int ReportFail(const std::string& sWhat)
{
    std::fprintf(stderr, "%s: %s\n", s_pszTool, sWhat.c_str());
    return 1;
}

// A folder of its own for the working copies of the templates, removed with
// everything in it at the end, or by a stop (KRStopCleanup.h). The report
// library's own temporary files (the pictures it puts into the packages)
// go into it as well, so that a stop takes them along.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const char* pszBase = std::getenv("TMPDIR");
        m_sPath = krtool::StopCleanup::MakeFolder(std::string(pszBase && *pszBase ? pszBase : "/tmp") +
                                                  "/krfreport-XXXXXX");
        if (!m_sPath.empty())
            static_cast<void>(setenv("TMPDIR", m_sPath.c_str(), 1));
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        if (!m_sPath.empty())
        {
            std::filesystem::remove_all(m_sPath, error);
            krtool::StopCleanup::Forget(m_sPath);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

// Where each kind of report shows the chart of the ranges over the states:
// the elements that carry its tag in the template, by the marker that
// names them (KRTemplateCut.h). The chart is the third snapshot's picture
// in HTML, the table snapshot's (the second's) own chart in the office
// packages.
struct ReportChartElement
{
    const char* pszName;
    const char* pszMarker;
};
const ReportChartElement s_htmlChart = {"tvxrepsit", " name=\"SIT3_PICTURE\""};
const ReportChartElement s_slideChart = {"p:graphicFrame", " name=\"SIT2_CHART\""};
const ReportChartElement s_documentChart = {"w:sdt", "<w:tag w:val=\"SIT2_CHART\""};

// The text of a file with the chart's elements cut out; false with the
// reason when it cannot be read or written. *psRemoved (when given) takes
// the text cut out, *psKept what stays.
bool ReportCutChart(const std::filesystem::path& file, const ReportChartElement& chart, std::string* psWhy,
                    std::string* psRemoved = nullptr, std::string* psKept = nullptr)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
    {
        *psWhy = file.string() + ": cannot be read";
        return false;
    }
    const std::string sCut = KRRemoveElementsHolding(text.str(), chart.pszName, chart.pszMarker, nullptr, psRemoved);
    if (psKept)
        *psKept = sCut;
    return KRPackageWrite(file, sCut, psWhy);
}

// The template as the report library takes it, made in the temporary
// folder: the HTML page as it is (or a copy without the chart), a package
// folder zipped. Without the chart, the chart's elements are cut out of the
// copy (the HTML page; the slides or the main document of a package), and
// from a package the relationships only they used and the parts that only
// those reached, the chart and its workbook (KRPackageParts.h).
// "" with the reason in *psWhy when it cannot be made.
std::string ReportTemplate(const std::string& sTemplate, const std::string& sExtension, bool bWithoutChart,
                           const std::string& sInto, std::string* psWhy)
{
    namespace fs = std::filesystem;
    const std::string sOut = sInto + "/" + fs::path(sTemplate).filename().string() + (sExtension == ".html" ? "" : sExtension);
    try
    {
        if (sExtension == ".html")
        {
            if (!bWithoutChart)
                return sTemplate;
            fs::copy_file(sTemplate, sOut);
            return ReportCutChart(sOut, s_htmlChart, psWhy) ? sOut : std::string();
        }
        std::string sFolder = sTemplate;
        if (bWithoutChart)
        {
            sFolder = sOut + ".folder";
            fs::copy(sTemplate, sFolder, fs::copy_options::recursive);
            const std::set<std::string> reachedBefore = KRReachableParts(sFolder);
            const bool bSlides = sExtension == ".pptx";
            const char* pszParts = bSlides ? "ppt/slides" : "word";
            const fs::path parts = fs::path(sFolder) / pszParts;
            for (const fs::directory_entry& entry : fs::directory_iterator(parts))
            {
                const bool bPart = entry.is_regular_file() && entry.path().extension() == ".xml" &&
                                   (bSlides || entry.path().filename() == "document.xml");
                std::string sRemoved;
                std::string sKept;
                if (bPart && !ReportCutChart(entry.path(), bSlides ? s_slideChart : s_documentChart, psWhy,
                                             &sRemoved, &sKept))
                    return std::string();
                // The relationships that only the cut elements named.
                std::set<std::string> ids = KRRelationshipIdsNamed(sRemoved);
                for (const std::string& sId : KRRelationshipIdsNamed(sKept))
                    ids.erase(sId);
                const std::string sPart = std::string("/") + pszParts + "/" + entry.path().filename().string();
                if (bPart && !KRRemovePartRelationships(sFolder, sPart, ids, psWhy))
                    return std::string();
            }
            if (!KRDropPartsNoLongerReached(sFolder, reachedBefore, psWhy))
                return std::string();
        }
        if (officezip::zipFolder(sFolder, sOut))
            return sOut;
    }
    catch (const std::filesystem::filesystem_error& failure)
    {
        *psWhy = sTemplate + ": cannot be read: " + failure.code().message();
        return std::string();
    }
    *psWhy = sOut + ": cannot zip the template";
    return std::string();
}

// The label font, or the built-in bitmap font (with a warning) when the
// font file cannot be read.
zvl::ref<zvl::Font> ReportFont(unsigned int uHeight)
{
    const std::string sFontFile = zvl::FontFreeType::defaultFontFilePath();
    zvl::ref<zvl::Font> font = zvl::FontFreeType::create(sFontFile, KRFramePicture::FontPixelSize(uHeight)).p();
    if (font.notNull())
        return font;
    Warn(s_pszTool, "no font at " + sFontFile + "; chart labels in the built-in bitmap font");
    return new zvl::FontBitmap(uHeight >= 400 ? 2 : 1);
}

// The chart as an overlay item a view draws: the 2D plot renderer in the
// rectangle the view gives it.
class ReportChartItem : public qln::vis::OverlayItem
{
public:
    explicit ReportChartItem(qln::plt::Plot* pPlot) : m_plot(pPlot) {}

    unsigned int width() const override { return m_plot->sizeHint().x(); }
    unsigned int height() const override { return m_plot->sizeHint().y(); }
    void setSize(unsigned int uWidth, unsigned int uHeight) override
    {
        m_plot->setSize(zvl::Vector2<unsigned int>(uWidth, uHeight));
    }
    int priority() const override { return m_plot->priority(); }
    void setPriority(int iPriority) override { m_plot->setPriority(iPriority); }
    zvl::OverlayItem* internal_zvlOverlayItem() override { return m_plot.p(); }

private:
    zvl::ref<qln::plt::Plot> m_plot;
};

// The table as a chart: a curve per column after the first, over the first
// column's values, on a white page as the office charts have it, filling a
// picture of the view (which shows no model any more).
bool ReportDrawChart(const qln::rep::Table& table, const std::string& sTitle, qln::vis::View* pView,
                     qln::Image* pImage)
{
    zvl::ref<zvl::Font> font = ReportFont(s_uPictureHeight);
    zvl::ref<qln::plt::Plot> plot = new qln::plt::Plot(font.p());
    plot->setTitle(zvl::String::fromUtf8(sTitle.c_str()));
    plot->setBackgroundColor(zvl::Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    plot->setDrawBorder(false);
    plot->setAxisColor(zvl::Color3f(0.25f, 0.25f, 0.25f));
    plot->setAxisTextColor(zvl::Color3f(0.1f, 0.1f, 0.1f));
    plot->setGridLinesColor(zvl::Color3f(0.85f, 0.85f, 0.85f));
    plot->setCurveWidth(2.0f);
    plot->setShowMinMaxOnAxes(false);
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(qln::plt::PlotCurveLegend::BELOW);
    plot->xAxis().setTitle(zvl::String::fromUtf8(table.chartXAxisTitle().toStdString().c_str()));
    plot->yAxis().setTitle(zvl::String::fromUtf8(table.chartYAxisTitle().toStdString().c_str()));
    std::vector<double> adX;
    for (size_t r = 1; r < table.rowCount(); ++r)
        adX.push_back(std::atof(table.value(r, 0).toStdString().c_str()));
    // The first column holds state numbers: ticks on whole numbers only.
    if (!adX.empty())
    {
        const auto extent = std::minmax_element(adX.begin(), adX.end());
        KRFitStateAxis(&plot->xAxis(), *extent.first, *extent.second);
    }
    for (size_t c = 1; c < table.columnCount(); ++c)
    {
        std::vector<double> adY;
        std::vector<double> adCurveX;
        for (size_t r = 1; r < table.rowCount(); ++r)
        {
            const std::string sCell = table.value(r, c).toStdString();
            if (sCell.empty())
                continue;
            adCurveX.push_back(adX[r - 1]);
            adY.push_back(std::atof(sCell.c_str()));
        }
        qln::plt::Curve* pCurve = plot->addCurve(table.value(0, c), adCurveX, adY);
        // The office charts' first colours (the theme's accents).
        static const float s_afColors[6][3] = {{0.31f, 0.51f, 0.74f}, {0.75f, 0.31f, 0.30f}, {0.61f, 0.73f, 0.35f},
                                               {0.50f, 0.39f, 0.64f}, {0.29f, 0.67f, 0.78f}, {0.97f, 0.59f, 0.27f}};
        const float* pfColor = s_afColors[(c - 1) % 6];
        if (pCurve)
            pCurve->setColor(qln::Color3f(pfColor[0], pfColor[1], pfColor[2]));
    }
    plot->updateAxis(true);
    qln::PtrRef<ReportChartItem> item = new ReportChartItem(plot.p());
    item->setSize(s_uPictureWidth, s_uChartHeight);
    pView->background()->setSingleColor(qln::Color3f(1.0f, 1.0f, 1.0f));
    pView->setOverlayMargin(0);
    pView->addOverlayItem(item.p(), qln::vis::OverlayItem::BOTTOM_LEFT, qln::vis::OverlayItem::ABSOLUTE_POSITION);
    const bool bDrawn = pView->renderToImage(s_uPictureWidth, s_uChartHeight, pImage);
    pView->removeOverlayItem(item.p());
    return bDrawn;
}

// A validation text as printed: without its blank first and last lines,
// each line indented.
std::string ReportIndented(const std::string& sText)
{
    const size_t first = sText.find_first_not_of('\n');
    if (first == std::string::npos)
        return std::string();
    const size_t last = sText.find_last_not_of('\n');
    std::string sOut = "  ";
    for (size_t i = first; i <= last; ++i)
    {
        sOut += sText[i];
        if (sText[i] == '\n')
            sOut += "  ";
    }
    return sOut + "\n";
}

// The table with every cell as text of an HTML page. What a file says
// (names of results, states and the file itself) reaches titles and table
// cells, which the HTML report places as they are, as markup: the host
// escapes them first, as the report escapes the field values it fills in.
// The office reports take them as they are and show them exactly.
qln::PtrRef<qln::rep::Table> ReportHtmlTable(const qln::rep::Table& table)
{
    qln::PtrRef<qln::rep::Table> html = new qln::rep::Table(table.rowCount(), table.columnCount());
    for (size_t r = 0; r < table.rowCount(); ++r)
        for (size_t c = 0; c < table.columnCount(); ++c)
        {
            const std::string sCell = qln::rep::Utils::htmlText(table.value(r, c).toStdString());
            static_cast<void>(html->setValue(r, c, qln::Str(sCell)));
        }
    html->setChartXAxisTitle(qln::Str(qln::rep::Utils::htmlText(table.chartXAxisTitle().toStdString())));
    html->setChartYAxisTitle(qln::Str(qln::rep::Utils::htmlText(table.chartYAxisTitle().toStdString())));
    return html;
}

struct ReportStep
{
    std::string sLabel;
    double dSeconds;
};

struct ReportKind
{
    const char* pszLabel;
    std::string sTemplate;
    std::string sOutput;
    std::function<bool(qln::rep::Repository*, const std::string&, qln::Str*)> validate;
    std::function<bool(qln::rep::Repository*, const std::string&, const std::string&)> generate;
};

template <class Creator>
ReportKind ReportKindOf(const char* pszLabel, const std::string& sTemplate, const std::string& sOutput)
{
    ReportKind kind;
    kind.pszLabel = pszLabel;
    kind.sTemplate = sTemplate;
    kind.sOutput = sOutput;
    kind.validate = [](qln::rep::Repository* pRepository, const std::string& sTemplateFile, qln::Str* psText) {
        Creator creator(pRepository, qln::Str(sTemplateFile));
        return creator.validate(psText);
    };
    kind.generate = [](qln::rep::Repository* pRepository, const std::string& sTemplateFile,
                       const std::string& sOutputFile) {
        Creator creator(pRepository, qln::Str(sTemplateFile));
        return creator.generate(qln::Str(sOutputFile));
    };
    return kind;
}

// The files a report wrote, by name: the report and, for HTML, the
// pictures beside it, which the creator names after the report.
std::vector<std::string> ReportFiles(const krtool::OutputGroup& outputs, const std::string& sName)
{
    std::vector<std::string> files = {sName};
    const std::filesystem::path path(sName);
    if (path.extension() != ".html")
        return files;
    const std::string sPrefix = path.stem().string() + "_";
    for (const std::string& sWritten : outputs.Written())
        if (sWritten.compare(0, sPrefix.size(), sPrefix) == 0 && std::filesystem::path(sWritten).extension() == ".jpg")
            files.push_back(sWritten);
    return files;
}

// The templates installed beside the program (the path from its folder to
// theirs) when it runs from an installed prefix, else those of the source
// tree it was built from.
std::string DefaultTemplates()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
    {
        const std::filesystem::path installed = program.parent_path() / KRFREPORT_INSTALLED_TEMPLATES;
        if (std::filesystem::is_regular_file(installed / "report.html", error)) return installed.string();
    }
    return KRFREPORT_TEMPLATES;
}

int Report(const char* pszIn, int iCase, const std::string& sOutDir, const std::string& sTemplates)
{
    const Clock::time_point start = Clock::now();
    std::vector<ReportStep> steps;
    Clock::time_point stepStart = start;
    const auto step = [&](const std::string& sLabel) {
        steps.push_back(ReportStep{sLabel, SecondsSince(stepStart)});
        stepStart = Clock::now();
    };

    std::string sFileName = pszIn;
    sFileName = sFileName.substr(sFileName.find_last_of('/') == std::string::npos ? 0 : sFileName.find_last_of('/') + 1);
    const std::string sStem = krtool::OutputBase(sFileName);
    // The reports by name; they are made in the scratch folder of the
    // outputs and take their places in OUTDIR together.
    const std::string sBase = sStem + "-report";
    std::vector<ReportKind> kinds;
    kinds.push_back(ReportKindOf<qln::rep::ReportCreatorHtml>("HTML", sTemplates + "/report.html", sBase + ".html"));
    kinds.push_back(ReportKindOf<qln::rep::ReportCreatorPowerPoint>("presentation", sTemplates + "/presentation",
                                                                    sBase + ".pptx"));
    kinds.push_back(ReportKindOf<qln::rep::ReportCreatorWord>("word-processor", sTemplates + "/document",
                                                              sBase + ".docx"));
    // The report may replace neither the file nor the HTML template.
    const std::vector<std::string> asInputs = {pszIn, kinds[0].sTemplate};
    for (const ReportKind& kind : kinds)
    {
        const std::string sTarget = sOutDir + "/" + kind.sOutput;
        const std::string sProblem = krtool::OutputProblem(sTarget, asInputs);
        if (!sProblem.empty())
            return ReportFail(sTarget + ": cannot be written: " + sProblem);
        // The HTML page names its pictures after itself, in attributes
        // that a double quote would end.
        if (kind.sOutput.find('"') != std::string::npos && std::filesystem::path(kind.sOutput).extension() == ".html")
            return ReportFail(sTarget + ": cannot be written: a double quote in the name would end the names of the "
                                        "page's pictures in it");
        // The HTML template is a file, the packages are folders of text.
        std::error_code error;
        const bool bFolder = std::filesystem::path(kind.sOutput).extension() != ".html";
        if (bFolder ? !std::filesystem::is_directory(kind.sTemplate, error)
                    : !std::filesystem::is_regular_file(kind.sTemplate, error))
            return ReportFail(kind.sTemplate + ": no " + kind.pszLabel + " template " + (bFolder ? "folder" : "file"));
    }
    // A file that cannot be opened is told before Mesa's renderer starts.
    std::string sWhy;
    krtool::Format eFormat = krtool::FORMAT_NONE;
    if (!krtool::ReadyToOpen(pszIn, krtool::FORMAT_KRF | krtool::FORMAT_KRFX, iCase, &eFormat, &sWhy))
        return ReportFail(std::string(pszIn) + ": " + sWhy);

    qln::InitializationOptions options;
    static qln::Instance instance(options);
    if (!qln::ug::UnstructGridComponent::initialize(&instance) || !qln::rep::ReportComponent::initialize(&instance))
        return ReportFail("cannot initialize the grid and report libraries");
    // Mesa's renderer starts while the file loads.
    KRPictureLook look;
    look.uWidth = s_uPictureWidth;
    look.uHeight = s_uPictureHeight;
    KRFramePicture pictures(look);
    pictures.StartContext();

    qln::PtrRef<qln::ug::DataSourceInterface> source = KROpenPictureSource(pszIn, iCase, &sWhy);
    if (source.isNull())
        return ReportFail(std::string(pszIn) + ": " + sWhy);
    qln::ug::Error error;
    const std::string sCut = krtool::CutTextProblem(pszIn);
    if (!sCut.empty())
        Warn(s_pszTool, std::string(pszIn) + ": " + sCut);
    const qln::ug::DataSourceDirectory* pDirectory = source->directory();
    const std::vector<qln::ug::StateInfo> states =
            pDirectory ? pDirectory->stateInfos() : std::vector<qln::ug::StateInfo>();
    const std::vector<qln::ug::ResultInfo> scalars =
            pDirectory ? pDirectory->scalarResultInfos() : std::vector<qln::ug::ResultInfo>();
    const std::vector<qln::ug::ResultInfo> displacements =
            pDirectory ? pDirectory->displacementResultInfos() : std::vector<qln::ug::ResultInfo>();
    if (states.empty())
        return ReportFail(std::string(pszIn) + ": no state to report");
    if (scalars.empty())
        return ReportFail(std::string(pszIn) + ": no scalar result to report");
    step("open");

    // The range table: each state loaded with every scalar and
    // displacement (the warnings of results cut short cover them all), then
    // let go (the model loads the state it shows itself).
    qln::PtrRef<qln::rep::Table> table = new qln::rep::Table(states.size() + 1, 2 * scalars.size() + 1);
    static_cast<void>(table->setValue(0, 0, qln::Str("State")));
    std::vector<int> aiScalarIDs;
    for (size_t s = 0; s < scalars.size(); ++s)
    {
        aiScalarIDs.push_back(scalars[s].id());
        const std::string sName = scalars[s].name().toStdString();
        static_cast<void>(table->setValue(0, 2 * s + 1, qln::Str(sName + " min")));
        static_cast<void>(table->setValue(0, 2 * s + 2, qln::Str(sName + " max")));
    }
    table->setChartXAxisTitle(qln::Str("State"));
    table->setChartYAxisTitle(scalars.size() == 1 ? scalars[0].name() : qln::Str("Scalar value"));
    qln::ug::DataStateSpec spec;
    spec.setScalarResultIds(aiScalarIDs);
    std::vector<int> aiDisplacementIDs;
    for (const qln::ug::ResultInfo& displacement : displacements)
        aiDisplacementIDs.push_back(displacement.id());
    spec.setDisplacementResultIds(aiDisplacementIDs);
    KRDatabase* pDatabase = source->internal_database();
    for (size_t i = 0; i < states.size(); ++i)
    {
        const int iStateID = states[i].id();
        krtool::Log().Mark();
        if (!source->loadState(iStateID, spec, &error))
            return ReportFail(std::string(pszIn) + ": cannot load state " + std::to_string(iStateID) + ": " +
                              krtool::Reason(error, "readable"));
        const KRDataStateInfo* pState =
                pDatabase && pDatabase->GetMetaData() ? pDatabase->GetMetaData()->GetStates().GetByID(iStateID) : nullptr;
        for (int m = 0; pState && m < pState->GetModelIDs().GetNumItems(); ++m)
            if (const KRDataFEMModel* pModel = pDatabase->GetFEMModel(iStateID, pState->GetModelIDs()[m]))
                WarnLoadedModel(s_pszTool, *pDatabase->GetMetaData(), *pModel, iStateID);
        static_cast<void>(table->setValue(i + 1, 0, qln::Str::number(iStateID)));
        for (size_t s = 0; s < scalars.size(); ++s)
        {
            double dMin = 0.0;
            double dMax = 0.0;
            if (!source->scalarRange(iStateID, scalars[s].id(), &dMin, &dMax))
                continue;
            static_cast<void>(table->setValue(i + 1, 2 * s + 1, qln::Str::number(dMin)));
            static_cast<void>(table->setValue(i + 1, 2 * s + 2, qln::Str::number(dMax)));
        }
        source->discardState(iStateID);
    }
    step("ranges of " + std::to_string(scalars.size()) + " scalars in " + std::to_string(states.size()) + " states");

    // The model joins the view first: it builds its looks for the view's
    // fixed-function pipeline.
    const qln::ug::StateInfo& shown = states.back();
    const qln::ug::ResultInfo& fringes = scalars.front();
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    if (!pictures.View()->addModel(model.p()))
        return ReportFail("the view refuses the model");
    model->setDataSource(source.p());
    model->modelSpec().setStateId(shown.id());
    model->modelSpec().setFringesResultId(fringes.id());
    if (!displacements.empty())
        model->modelSpec().setDisplacementResultId(displacements.front().id());
    krtool::Log().Mark();
    if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error))
        return ReportFail(std::string(pszIn) + ": cannot show state " + std::to_string(shown.id()) + ": " +
                          krtool::Reason(error, "readable"));
    // The model's facts hold the file's names: literal text in every value.
    std::map<qln::Str, qln::Str> fieldValues = qln::rep::FieldValuesGenerator::getFieldValuesFromModel(model.p());
    for (auto& field : fieldValues)
        field.second = qln::rep::Utils::literalText(field.second);
    step("model of state " + std::to_string(shown.id()));

    KRPictureReport drawn;
    qln::PtrRef<qln::Image> picture = new qln::Image;
    if (!pictures.Draw(model.p(), fringes.id(), "state " + std::to_string(shown.id()), picture.p(), &drawn, &sWhy))
        return ReportFail(std::string(pszIn) + ": " + sWhy);
    if (!drawn.sMissingFont.empty())
        Warn(s_pszTool, "no font at " + drawn.sMissingFont + "; legend labels in the built-in bitmap font");
    for (const std::string& sCut : KRFramePicture::CutTextWarnings(drawn))
        Warn(s_pszTool, sCut);
    // The chart follows in the same view, without the model.
    pictures.View()->removeModel(model.p());
    step("picture");

    // One state makes one point per curve, which a chart over the states
    // does not show: the reports leave the chart out and say why where it
    // would stand.
    const bool bChart = states.size() > 1;
    const std::string sTableTitle = "Scalar ranges per state";
    qln::PtrRef<qln::Image> chart = new qln::Image;
    if (bChart)
    {
        krtool::Log().Mark();
        if (!ReportDrawChart(*table, sTableTitle, pictures.View(), chart.p()))
            return ReportFail("cannot draw the chart picture: " + krtool::Log().FirstError());
        step("chart picture");
    }

    // The repositories: the picture, the table, the chart picture, each
    // with the model's field values (a template can show any of them); the
    // HTML report's with what the file says escaped.
    // The description names the facts by their field keys: each report
    // shows the values the model gave.
    const auto literal = [](const std::string& sText) {
        return qln::rep::Utils::literalText(qln::Str(sText)).toStdString();
    };
    const std::string sPictureTitle = literal(fringes.name().toStdString()) + " on " + literal(sFileName) +
                                      ", state " + std::to_string(shown.id()) + " \"" +
                                      literal(shown.name().toStdString()) + "\"";
    const std::string sPictureText =
            std::string("$(FRAME_NUM_NODES) nodes and $(FRAME_NUM_ELEMENTS) elements (parts: $(CASE_NUM_PARTS))") +
            (displacements.empty() ? "" : ", deformed by $(DISPLACEMENT_RESULT_NAME)") +
            "; fringes of $(SCALAR_RESULT_NAME) from $(SCALAR_RESULT_MIN) to $(SCALAR_RESULT_MAX).";
    const std::string sTableText =
            bChart ? "The smallest and largest value of each scalar result in each of the $(DATABASE_NUM_STATES) states."
                   : "The smallest and largest value of each scalar result in the file's one state.";
    // The chart's caption, under the chart picture in HTML and under the
    // office reports' own chart of the table; without the chart, in its
    // place.
    const std::string sChartText =
            bChart ? "The same ranges over the state numbers: a curve for each minimum and maximum."
                   : "With one state there is no chart of the ranges over the states.";
    const qln::PtrRef<qln::rep::Table> htmlTable = ReportHtmlTable(*table);
    const auto repositoryOf = [&](bool bHtml) {
        qln::PtrRef<qln::rep::Repository> repository = new qln::rep::Repository;
        const auto add = [&](qln::rep::Snapshot::SnapshotType type, const char* pszName, const std::string& sTitle,
                             const std::string& sText) {
            qln::PtrRef<qln::rep::Snapshot> snapshot = new qln::rep::Snapshot(type);
            snapshot->setName(qln::Str(pszName));
            snapshot->setTitle(qln::Str(bHtml ? qln::rep::Utils::htmlText(sTitle) : sTitle));
            snapshot->setDescription(qln::Str(sText));
            snapshot->setFieldValues(fieldValues);
            repository->addSnapshot(snapshot.p());
            return snapshot;
        };
        add(qln::rep::Snapshot::IMAGE, "model", sPictureTitle, sPictureText)->setImage(picture.p());
        add(qln::rep::Snapshot::TABLE, "ranges", sTableTitle, sTableText)->setTable(bHtml ? htmlTable.p() : table.p());
        qln::PtrRef<qln::rep::Snapshot> chartSnapshot =
                add(qln::rep::Snapshot::IMAGE, "chart", sTableTitle, sChartText);
        if (bChart)
            chartSnapshot->setImage(chart.p());
        return repository;
    };
    const qln::PtrRef<qln::rep::Repository> htmlRepository = repositoryOf(true);
    const qln::PtrRef<qln::rep::Repository> officeRepository = repositoryOf(false);

    std::printf("File: %s, %zu states, %zu scalar results\n", pszIn, states.size(), scalars.size());
    std::printf("Shown: state %d \"%s\", fringes scalar %d \"%s\"\n", shown.id(), shown.name().toStdString().c_str(),
                fringes.id(), fringes.name().toStdString().c_str());
    std::printf("Table \"%s\":\n", sTableTitle.c_str());
    for (size_t r = 0; r < table->rowCount(); ++r)
    {
        for (size_t c = 0; c < table->columnCount(); ++c)
            std::printf("%s%s", c ? " | " : "  ", table->value(r, c).toStdString().c_str());
        std::printf("\n");
    }

    // The templates, then the reports; the report library's reason ends a
    // failed one.
    TemporaryFolder folder;
    if (folder.Path().empty())
        return ReportFail("cannot make a temporary folder for the templates");
    krtool::OutputGroup outputs;
    if (!outputs.Begin(s_pszTool, sOutDir, asInputs, &sWhy))
        return ReportFail(sOutDir + ": cannot be written: " + sWhy);
    std::vector<std::string> written;
    for (const ReportKind& kind : kinds)
    {
        // The packages are kept as folders of text.
        const std::string sExtension = std::filesystem::path(kind.sOutput).extension().string();
        const std::string sTemplateFile = ReportTemplate(kind.sTemplate, sExtension, !bChart, folder.Path(), &sWhy);
        if (sTemplateFile.empty())
            return ReportFail(sWhy);
        qln::rep::Repository* pRepository = sExtension == ".html" ? htmlRepository.p() : officeRepository.p();
        qln::Str text;
        const bool bValid = kind.validate(pRepository, sTemplateFile, &text);
        std::printf("Validation of the %s template:\n%s", kind.pszLabel, ReportIndented(text.toStdString()).c_str());
        if (!bValid)
            return ReportFail(kind.sTemplate + ": the " + kind.pszLabel + " template does not suit the repository");
        krtool::Log().Mark();
        if (!kind.generate(pRepository, sTemplateFile, outputs.Scratch(kind.sOutput)))
        {
            const std::string sReason = outputs.AsTargets(krtool::Log().FirstError());
            return ReportFail(outputs.Target(kind.sOutput) + ": cannot make the " + kind.pszLabel + " report" +
                              (sReason.empty() ? std::string() : ": " + sReason));
        }
        step(std::string(kind.pszLabel) + " report");
        for (const std::string& sFile : ReportFiles(outputs, kind.sOutput))
            written.push_back(sFile);
    }
    // The pictures before the page that shows them, the reports last.
    std::string sTarget;
    if (!outputs.Commit({kinds[0].sOutput, kinds[1].sOutput, kinds[2].sOutput}, &sTarget, &sWhy))
        return ReportFail(sTarget + ": cannot be written: " + krtool::OneLine(sWhy));

    std::printf("Files written:\n");
    for (const std::string& sFile : written)
        std::printf("  %s (%lld bytes)\n", outputs.Target(sFile).c_str(), FileSize(outputs.Target(sFile).c_str()));
    std::printf("Seconds:\n");
    for (const ReportStep& done : steps)
        std::printf("  %-40s %8.3f s\n", done.sLabel.c_str(), done.dSeconds);
    std::printf("  %-40s %8.3f s\n", "total", SecondsSince(start));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    krtool::Arguments arguments;
    const int iEnd = krtool::StartRun(s_tool, argc, argv, {{"--templates", true}, {"--case", true}}, &arguments);
    if (iEnd >= 0)
        return iEnd;
    std::string sTemplates = DefaultTemplates();
    for (const auto& option : arguments.options)
        if (option.first == "--templates")
            sTemplates = option.second;
    int iCase = 0;
    std::string sMistake = krtool::ReadCase(arguments, &iCase);
    if (sMistake.empty())
        sMistake = krtool::OperandsMistake(arguments.operands, {"FILE", "OUTDIR"});
    if (!sMistake.empty())
        return krtool::UsageError(s_tool, sMistake);
    return Report(arguments.operands[0].c_str(), iCase, arguments.operands[1], sTemplates);
}
