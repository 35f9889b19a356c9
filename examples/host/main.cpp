// A host of the kit, built against the installed headers and libraries only.
// It initializes every component with one core library instance (failed
// assertions throw, so any misuse ends the run) and prints their versions,
// prints the states of the native (KRF) file named on the command line,
// then uses every public class of the grid, 2D plot, geometry, export,
// report and application APIs on that file and on data of its own (the
// parts in Host.h), checking what each call gives back. Last it draws and
// picks the block of BLOCK in views of its own, made with no arguments (with
// an overlay plot, a captured situation applied to a new view, a view clip
// plane), and a geometry model of its own triangles, and hears a failed
// open through a log destination of its own. It writes only into the work folder it is
// given. Exit code 0 when every check passed.
//
//   qlnhost testdata/plate.krf PLUGIN WORKFOLDER TEMPLATES testdata/block.krf
//
// PLUGIN is the example result-calculator plug-in (examples/plugin/), as
// its path without the library extension; TEMPLATES a folder of report
// templates: report.html, and the presentation and word-processor packages
// report.pptx and report.docx (the templates krfreport installs into
// share/qln/krfreport/, the packages zipped). Where no offscreen picture
// can be drawn, the drawing says "skipped: ..." and the rest goes on.

#include "Host.h"

#include "qlnAppAppComponent.h"
#include "qlnExpExportComponent.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnPtrRef.h"
#include "qlnRepReportComponent.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgError.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

namespace host {

bool Run::check(bool ok, const char* what)
{
    ++checks;
    if (!ok)
    {
        ++failures;
        std::fprintf(stderr, "qlnhost: failed: %s\n", what);
    }
    return ok;
}

qln::Str Run::path(const char* name) const
{
    return qln::Str((std::filesystem::path(workFolder) / name).string());
}

} // namespace host

namespace {

// The states of the file, as the grid API lists them.
bool printStates(const char* fileName)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    if (!source->open(qln::Str(fileName), &error))
    {
        std::fprintf(stderr, "qlnhost: cannot open %s (error %d)\n", fileName, static_cast<int>(error.errorCode()));
        return false;
    }
    const std::vector<qln::ug::StateInfo> states = source->directory()->stateInfos();
    std::printf("%zu states\n", states.size());
    for (const qln::ug::StateInfo& state : states)
        std::printf("state %d \"%s\" at %g\n", state.id(), state.name().c_str(), state.referenceValue());
    source->close();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: qlnhost FILE.krf PLUGIN WORKFOLDER TEMPLATES BLOCK.krf\n");
        return 2;
    }

    qln::InitializationOptions options;
    options.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    qln::Instance instance(options);
    if (!qln::ug::UnstructGridComponent::initialize(&instance) || !qln::plt::Plot2dComponent::initialize(&instance) ||
        !qln::geo::GeometryComponent::initialize(&instance) || !qln::exp::ExportComponent::initialize(&instance) ||
        !qln::rep::ReportComponent::initialize(&instance) || !qln::app::AppComponent::initialize(&instance))
    {
        std::fprintf(stderr, "qlnhost: a component refused the instance\n");
        return 1;
    }
    std::printf("qlnmesh %s\n", qln::ug::UnstructGridComponent::versionString().c_str());
    std::printf("qlnchart %s\n", qln::plt::Plot2dComponent::versionString().c_str());
    std::printf("qlnshapes %s\n", qln::geo::GeometryComponent::versionString().c_str());
    std::printf("qlnwriter %s\n", qln::exp::ExportComponent::versionString().c_str());
    std::printf("qlndocs %s\n", qln::rep::ReportComponent::versionString().c_str());
    std::printf("qlnworkspace %s\n", qln::app::AppComponent::versionString().c_str());
    if (!printStates(argv[1])) return 1;

    host::Run run;
    run.krfFile = argv[1];
    run.plugin = argv[2];
    run.workFolder = argv[3];
    run.templateFolder = argv[4];
    run.blockFile = argv[5];
    std::error_code error;
    std::filesystem::create_directories(run.workFolder, error);
    try
    {
        host::useGridData(run);
        host::useGridModel(run);
        host::useProperties(run);
        host::usePlot(run);
        host::useGeometry(run);
        host::useExport(run);
        host::useReports(run);
        host::useApplication(run);
        host::useView(run);
    }
    catch (const std::exception& e)
    {
        // A failed assertion of the kit: the host misused something.
        run.check(false, e.what());
    }
    if (run.failures > 0)
    {
        std::fprintf(stderr, "qlnhost: %d of %d checks failed\n", run.failures, run.checks);
        return 1;
    }
    std::printf("every check passed\n");
    return 0;
}
