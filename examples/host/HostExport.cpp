// The export API: the sample's data source as a KRFx file (whole and for
// chosen states), a display-model KRFx archive of two cases with view
// properties, a logo, a snapshot, a user text file and 2D plot data (on disk
// and in memory), Wavefront OBJ and compact geometry files and a web
// viewer's model; then the grid API reads what was written: the archive's
// cases through the file browser, their properties and plots through the
// KRFx source and the plot applier.

#include "Host.h"

#include "qlnExpExportComponent.h"
#include "qlnExpExportConstantRemoteModel.h"
#include "qlnExpExportDataSourceKRFx.h"
#include "qlnExpExportKRFx.h"
#include "qlnExpExportQgeo.h"
#include "qlnExpExportWavefrontObj.h"
#include "qlnExpPropertyBuilderKRFx.h"
#include "qlnExpPropertyBuilderPlot2d.h"

#include "qlnPltOverlayPlot.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"
#include "qlnUgPropertyApplierPlot2d.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"
#include "qlnVisCamera.h"
#include "qlnVisFont.h"
#include "qlnVisView.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace host {
namespace {

// Uses the overload that takes an error code, so a path that cannot be examined gives false
// instead of throwing.
bool exists(const qln::Str& path)
{
    std::error_code error;
    return std::filesystem::exists(path.toStdString(), error);
}

// What was written, read back through the grid API.
void readBack(Run& run, const qln::Str& archive, qln::ug::KRFxMemoryFile* memory)
{
    using namespace qln::ug;
    // Needs both archives finished: the one on disk with its two cases, and the one in memory with
    // the full element model.
    KRFxFileBrowser browser;
    // The two static questions are asked of the path first; the browser is initialized only if the
    // file is a KRFx file and not encrypted.
    run.check(KRFxFileBrowser::isKRFxFile(archive) && !KRFxFileBrowser::isEncrypted(archive) &&
                  browser.initialize(archive),
              "the file browser opens the archive");
    qln::PtrRef<qln::PropertySet> info = new qln::PropertySet("file_info");
    // The middle test goes from index 1 to an id, back to an index and to the id again. It does
    // not need to know the id's text, which is not fixed here.
    run.check(browser.caseCount() == 2 && browser.caseName(0) == qln::Str("Pressure") &&
                  browser.caseId(browser.caseIndex(browser.caseId(1))) == browser.caseId(1) &&
                  browser.fileInfo(info.p()) && browser.caseSnapshot(0) != nullptr,
              "the archive lists its cases, information and snapshot");
    KRFxFileBrowser memoryBrowser;
    // The text file was added to the exporter that wrote into memory, not to the one behind the
    // archive on disk, so it is looked for here.
    run.check(memoryBrowser.initialize(memory) && memoryBrowser.userTextFileCount() == 1 &&
                  memoryBrowser.userTextFileName(0) == qln::Str("notes") &&
                  memoryBrowser.userTextFileContent(0) == qln::Str("made by the host example"),
              "the archive in memory holds the user text file");

    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(5);
    Error error;
    // Index 0 is the case written by saveCase; the appended case follows at 1. The file was
    // exported with DISPLAY_MODEL_ONLY, and the source has to report that.
    run.check(source->openCase(archive, 0, &error) && source->isDisplayModelOnly() &&
                  source->caseName() == qln::Str("Pressure"),
              "the first case opens as a display model");
    qln::PtrRef<qln::PropertySetCollection> properties = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    // The first case is the one to ask, since the properties and images were cleared before the
    // second was appended. The counts are lower bounds, so more entries do no harm.
    run.check(source->caseProperties(properties.p(), images.p()) && properties->countOfType("viewer") >= 1 &&
                  images->count() >= 1,
              "the case's view properties and images read back");
    // Plot data is kept for the exporter's life and written again with the
    // appended case, into the same database; plot blocks carry no name.
    run.check(source->plotDataCount() == 2 && source->plotDataVariableCount(0) == 2 &&
                  source->plotDataVariableValues(0, 1).size() == 3,
              "the case's plot data reads back");
    // Takes both the properties, where the plot is described, and the source, so it can be made
    // only after caseProperties has filled the collection.
    PropertyApplierPlot2d plots(properties.p(), source.p());
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(12);
    // Stays null if there is not exactly one plot or if the font is missing; the check below tests
    // for that before it asks for curves and title.
    qln::PtrRef<qln::plt::OverlayPlot> plot =
        plots.plotCount() == 1 && font.notNull() ? plots.createOverlayPlot(0, font.p()) : nullptr;
    run.check(plot.notNull() && plot->curveCount() == 1 && plot->title() == qln::Str("Pressure over time"),
              "the stored plot comes back as an overlay plot");

    qln::PtrRef<DataSourceKRFx> fromMemory = new DataSourceKRFx(6);
    // The steps depend on each other from left to right, so a file is looked for only after save
    // reported success.
    run.check(fromMemory->openCase(memory, 0, &error) && memory->save(run.path("memory.krfx")) &&
                  exists(run.path("memory.krfx")),
              "an archive in memory opens and saves");
}

} // namespace

// Writes each export format in turn and reads the archives back at the end. Most failures are only
// recorded, so a failed export shows up again in the checks of readBack.
void useExport(Run& run)
{
    using qln::exp::ExportKRFx;
    run.check(qln::exp::ExportComponent::isInitialized() && qln::exp::ExportComponent::version() == 199424,
              "the export component is up");
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    run.check(source->open(qln::Str(run.krfFile.c_str()), &error), "the sample opens for export");

    qln::exp::ExportDataSourceKRFx whole(source.p());
    whole.setCompressionLevel(6);
    whole.setExportSurfaceOnly(false);
    qln::ug::DataStateSpec lastState;
    lastState.setScalarResultIds({5});
    // The list in front selects state 3 and the specification selects scalar 5, so the file holds
    // this one state and not the whole source.
    run.check(whole.write({3}, lastState, run.path("last-state.krfx")) && exists(run.path("last-state.krfx")),
              "one state of the source is written as a KRFx file");

    // The model opens the sample through a source of its own and shows state 1, independent of the
    // source used above.
    qln::PtrRef<qln::ug::UnstructGridModel> model = sampleModel(run, {1});
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    (void)view->camera()->setFromLookAt(qln::Vec3d(1, 0.5, 10), qln::Vec3d(1, 0.5, 0), qln::Vec3d(0, 1, 0));

    // The case's view properties, a 2D plot among them.
    qln::PtrRef<qln::PropertySetCollection> properties = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    // The builder files what it is given into these two collections. They reach the exporter
    // later, through addProperties and addResources, so the additions have to be finished before
    // that.
    qln::exp::PropertyBuilderKRFx viewProperties(properties.p(), images.p());
    viewProperties.addFromModel(*model);
    viewProperties.addFromView(*view);
    viewProperties.addViewTitle("Plate");
    viewProperties.addDefaultFramesPerSecond(10);
    viewProperties.addStartAnimation(false);
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(12);
    // Without a font no plot can be made. The rest of the export goes on, but readBack then misses
    // the stored plot as well.
    if (run.check(font.notNull(), "the default font is there for the plot"))
    {
        qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
        plot->setTitle("Pressure over time");
        // Three times and three pressures, paired by position: 0.25 goes with 1000.
        plot->addCurve("Node 1", {0.25, 0.5, 0.75}, {1000, 2000, 3000});
        // Files the plot into the same collection as the view properties, which is how it travels
        // with the case and is found again by the plot applier.
        qln::exp::PropertyBuilderPlot2d plotProperties(properties.p());
        plotProperties.addFromPlot2d(*plot);
    }
    qln::PtrRef<qln::Image> logo = new qln::Image(8, 4);
    qln::PtrRef<qln::Image> snapshot = new qln::Image(16, 16);

    const qln::Str archive = run.path("display.krfx");
    ExportKRFx display(ExportKRFx::DISPLAY_MODEL_ONLY, model.p());
    display.setCaseName("Pressure");
    display.setCaseDescription("State 1 with the pressure");
    display.addProperties(*properties);
    display.addResources(*images);
    display.setCustomLogo(logo.p(), ExportKRFx::BOTTOM_RIGHT);
    display.setSnapshotImage(snapshot.p());
    // Returns the index of the added block, 0 for the first. Each name goes with one list of
    // values, two names and two lists of three here, and readBack asks for exactly these sizes.
    run.check(display.addPlotData("Pressure over time", {"time", "pressure"},
                                  {{0.25, 0.5, 0.75}, {1000, 2000, 3000}}) == 0,
              "plot data is added");
    // Creates the archive with its first case; appendCase below needs a file that is already
    // there.
    run.check(display.saveCase(archive), "the display model is saved");
    // The second case goes without the first one's properties and logo.
    display.setCaseName("Again");
    // The exporter keeps its settings from one case to the next, so whatever the second case
    // should not have must be taken away. A null image removes the logo.
    display.setCustomLogo(nullptr, ExportKRFx::BOTTOM_RIGHT);
    display.clearPropertiesAndResources();
    // close runs only after a successful append, and before readBack opens the archive.
    run.check(display.appendCase(archive) && display.close(), "a second case is appended");

    // A fresh exporter, so nothing set for the display cases carries over into this archive.
    ExportKRFx full(ExportKRFx::FULL_ELEMENT_MODEL, model.p());
    full.setCaseName("Full");
    run.check(full.addUserTextFile("notes", "made by the host example"), "a user text file is added");
    qln::PtrRef<qln::ug::KRFxMemoryFile> memory = new qln::ug::KRFxMemoryFile;
    // The target is the memory file instead of a path. It is held here until readBack has used it.
    run.check(full.saveCase(memory.p()), "the full element model is saved in memory");

    qln::exp::ExportWavefrontObj obj(model.p(), 0);
    qln::exp::ExportQgeo qgeo(model.p(), 0);
    // The presence of the file is tested for the OBJ export; for the compact geometry the return
    // value of save has to do.
    run.check(obj.save(run.path("plate.obj")) && qgeo.save(run.path("plate.qgeo")) && exists(run.path("plate.obj")),
              "the frame is written as Wavefront OBJ and compact geometry files");

    qln::exp::ExportConstantRemoteModel remote;
    remote.setModel(model.p());
    // Uses the camera placed above, so the web model opens with the view that went into the case's
    // properties.
    remote.setDefaultCamera(*view->camera());
    remote.setDefaultParticleTraceStepCount(10);
    // Writes the same model three times, as a folder and as two kinds of bundle, and stops at the
    // first that fails.
    run.check(qln::exp::ExportConstantRemoteModel::dataFormatVersion() > 0 && remote.save(run.path("web")) &&
                  remote.saveBinBundle(run.path("web.bin")) && remote.saveJsBundle(run.path("web.js")),
              "the web viewer's model is written as a folder and as bundles");

    // Comes last because it needs the display archive closed and the memory archive saved.
    readBack(run, archive, memory.p());
    std::printf("export: KRFx file, 2 display cases, OBJ, compact geometry and web model written\n");
}

} // namespace host
