// Every component's refusal of work before it is initialized, in a process
// that initializes none of them: each entry point that needs its component
// fails one assertion that carries the component's message and no condition
// text, logs the same message as an error on the component's logger and
// answers its failure value. The application layer refuses nothing: its
// facades work before initialize.

#include "qlnAppAppComponent.h"
#include "qlnAppModels.h"
#include "qlnExpExportComponent.h"
#include "qlnExpExportKRFx.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"
#include "qlnRepRepository.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgError.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnVisFont.h"

#include "AssertTestSupport.h"
#include "LogTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using qln::PtrRef;
using qln::Str;

// Judges a table of entry points with one loop. A row's call builds its objects, tries the entry
// point and checks the answer, while the loop captures the row's logger and the failed assertions.
// Both are compared with the row's message as whole lists, so an extra assertion or error fails
// the row just as a missing one does. The rows depend on state shared by the whole process: a
// component initialized anywhere before the test would make its row meaningless, so the test first
// asserts that none is.
struct Refusal
{
    // Used only as the trace label that names the row when an expectation fails.
    const char* entry;
    const char* logger;
    // Null: the entry point works without its component.
    const char* message;
    // Runs the entry point; true when it answered as the row expects (its
    // failure value when it refuses, its work done when it does not).
    std::function<bool()> call;
};

// Several rows expect their output file not to exist, so a file of the same name already in this
// directory would fail them.
std::string tempPath(const std::string& name)
{
    return (std::filesystem::path(qlntest::tempDir()) / name).string();
}

// Opening a file and setting up the model work without the component; only the update is refused.
// The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value.
PtrRef<qln::ug::UnstructGridModel> plateModel()
{
    PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    EXPECT_TRUE(source->open(Str(QLN_TESTDATA_DIR "/plate.krf"), &error));
    PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1});
    return model;
}

template <class CreatorT>
bool reportRefused(const char* outputName)
{
    const std::string templatePath = tempPath("refusal-template.html");
    // The stream is a temporary, closed at the end of this statement, so the template is complete
    // on disk before a creator is given its path.
    std::ofstream(templatePath) << "<tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit>";
    PtrRef<qln::rep::Repository> repository = new qln::rep::Repository;
    CreatorT creator(repository.p(), Str(templatePath));
    const std::string output = tempPath(outputName);
    // The file is looked for only after generate has answered false, so a refusal that still left
    // an output behind counts as a failure.
    return !creator.generate(Str(output)) && !std::filesystem::exists(output);
}

TEST(ComponentRefusal, EachComponentRefusesWithItsMessageAlone)
{
    // ASSERT ends the test here if a component is already initialized, before any row can give a
    // misleading result.
    ASSERT_FALSE(qln::ug::UnstructGridComponent::isInitialized());
    ASSERT_FALSE(qln::exp::ExportComponent::isInitialized());
    ASSERT_FALSE(qln::rep::ReportComponent::isInitialized());
    ASSERT_FALSE(qln::geo::GeometryComponent::isInitialized());
    ASSERT_FALSE(qln::plt::Plot2dComponent::isInitialized());
    ASSERT_FALSE(qln::app::AppComponent::isInitialized());

    const char* const grid = "UnstructGrid component has not been properly initialized.";
    const char* const report = "ReportComponent component has not been properly initialized.";
    const std::vector<Refusal> refusals = {
        {"UnstructGridModel::updateVisualization", "qln.comp.UnstructGrid", grid,
         [] {
             PtrRef<qln::ug::UnstructGridModel> model = plateModel();
             qln::ug::Error error;
             // The call has to come first in the chain, since the error code and the frame count
             // are read as its results.
             return !model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error) &&
                    error.errorCode() == qln::ug::Error::ERR_GENERAL && model->frameCount() == 0;
         }},
        {"UnstructGridModel::startUpdateVisualizationPerFrame", "qln.comp.UnstructGrid", grid,
         [] {
             PtrRef<qln::ug::UnstructGridModel> model = plateModel();
             qln::ug::Error error;
             return model->startUpdateVisualizationPerFrame(&error) == 0 &&
                    error.errorCode() == qln::ug::Error::ERR_GENERAL;
         }},
        {"ExportKRFx::saveCase", "qln.comp.Export", "Export Component has not been properly initialized.",
         [] {
             qln::exp::ExportKRFx exporter(qln::exp::ExportKRFx::DISPLAY_MODEL_ONLY, plateModel().p());
             const std::string path = tempPath("refusal.krfx");
             return !exporter.saveCase(Str(path)) && !std::filesystem::exists(path);
         }},
        {"ReportCreatorHtml::generate", "qln.comp.Report", report,
         [] { return reportRefused<qln::rep::ReportCreatorHtml>("refusal.html"); }},
        {"ReportCreatorPowerPoint::generate", "qln.comp.Report", report,
         [] { return reportRefused<qln::rep::ReportCreatorPowerPoint>("refusal.pptx"); }},
        {"ReportCreatorWord::generate", "qln.comp.Report", report,
         [] { return reportRefused<qln::rep::ReportCreatorWord>("refusal.docx"); }},
        {"GeometryModel::update", "qln.comp.Geometry", "GeometryComponent component has not been properly initialized.",
         [] {
             PtrRef<qln::geo::GeometryModel> model = new qln::geo::GeometryModel;
             model->addPart(new qln::geo::Part(new qln::geo::DataPoints({qln::Vec3d(1, 1, 1)})));
             // The answer of update is not used here; that the added part was not rendered shows
             // the refusal.
             model->update(true);
             return model->renderedPartCount() == 0;
         }},
        {"OverlayPlot::addCurve", "qln.comp.Plot2d", "Plot2d component has not been properly initialized.",
         [] {
             PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(12);
             // Without a font there is no plot to try, so the row fails here instead of passing a
             // null font on.
             if (font.isNull()) return false;
             PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
             return plot->addCurve(Str("c"), {0, 1}, {0, 1}) == nullptr && plot->curveCount() == 0;
         }},
        {"Models::open", "qln.comp.app", nullptr,
         [] {
             qln::ug::Error error;
             qln::app::Models* models = qln::app::Models::instance();
             // The open runs before the count is read, so exactly one model must be listed
             // afterwards.
             const bool opened = models->open(Str(QLN_TESTDATA_DIR "/plate.krf"), &error) != nullptr &&
                                 models->count() == 1;
             // The facade outlives the test, so the model is closed here, after the result has
             // been stored.
             models->closeAll();
             return opened;
         }},
    };

    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.entry);
        // Made anew for each row and before the call, so it holds only events this row sent to its
        // own logger.
        logtest::CaptureAllLevels log(refusal.logger);
        std::vector<std::string> asserted;
        bool answered = false;
        {
            // The inner block ends the recording of assertions before the expectations below run.
            asserttest::ContinueOnAssert asserts;
            answered = refusal.call();
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test; other recorded lines are dropped.
            for (const std::string& line : asserts.lines())
                if (line.rfind("ASSERT: ", 0) == 0) asserted.push_back(line);
        }
        std::vector<std::string> errors;
        // Only errors are compared; messages of other levels may appear without failing the row.
        for (const zvl::LogEvent& event : log.events())
            if (event.level() == zvl::Logger::LL_ERROR) errors.push_back(event.message().toStdString());
        EXPECT_TRUE(answered);
        if (!refusal.message)
        {
            EXPECT_EQ(std::vector<std::string>{}, asserted);
            EXPECT_EQ(std::vector<std::string>{}, errors);
            // Leaving here also keeps the null message out of the strings built below.
            continue;
        }
        // Two spaces follow the colon because the condition's text, which would stand between
        // them, is empty. The Plot2d row expects: ASSERT:  'Plot2d component has not been properly
        // initialized.'
        EXPECT_EQ(std::vector<std::string>{std::string("ASSERT:  '") + refusal.message + "'"}, asserted);
        EXPECT_EQ(std::vector<std::string>{refusal.message}, errors);
    }
}

} // namespace
