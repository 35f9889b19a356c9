// The report API: a repository of a picture, a table and a KRFx model, with
// the field values of a model, stored and read back; then an HTML, a
// presentation and a word-processor report of it, from the templates in the
// folder the host is given (report.html, report.pptx, report.docx).

#include "Host.h"

#include "qlnRepFieldValuesGenerator.h"
#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorHtml.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepReportCreatorWord.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnUgKRFxMemoryFile.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace host {

// Each stage uses the objects made by the one before: field values feed snapshot 1, the snapshots
// fill the repository, and the repository feeds the three creators. Results of run.check are not
// used to stop, so later stages guard themselves with && chains. display.krfx is only read here,
// so it must exist by the time snapshot 4 is filled.
void useReports(Run& run)
{
    using namespace qln::rep;
    run.check(ReportComponent::isInitialized() && ReportComponent::version() == 199424, "the report component is up");

    qln::PtrRef<qln::ug::UnstructGridModel> model = sampleModel(run, {3});
    const std::map<qln::Str, qln::Str> fields = FieldValuesGenerator::getFieldValuesFromModel(model.p());
    // count() comes first because at() throws when the key is missing.
    run.check(fields.count("FRAME_TIMESTEP") == 1 && fields.at("FRAME_TIMESTEP") == qln::Str("Final"),
              "the field values name the shown state");

    // Snapshot 1: a picture; 2: a table; 3: the table's chart as a picture
    // (the HTML report has no charts of its own); 4: the model as a KRFx file.
    qln::PtrRef<Snapshot> picture = new Snapshot(Snapshot::IMAGE);
    picture->setTitle("Pressure on the plate");
    // The placeholder is stored as written; expandedDescription() later puts in the value from the
    // fields, here "Final".
    picture->setDescription("State $(FRAME_TIMESTEP)");
    picture->setFieldValues(fields);
    qln::PtrRef<qln::Image> image = new qln::Image(64, 48);
    picture->setImage(image.p());
    qln::PtrRef<Table> ranges = new Table(2, 3);
    // Indices are row, column from zero: with 2 rows and 3 columns, (1, 2) is the last cell and
    // row 2 is refused, which this check counts as the right outcome.
    run.check(ranges->setValue(0, 0, "State") && ranges->setValue(1, 0, "3") && ranges->setValue(1, 2, "3000.62") &&
                  !ranges->setValue(2, 0, "beyond"),
              "a table takes values inside its cells only");
    ranges->setChartXAxisTitle("State");
    ranges->setChartYAxisTitle("Pressure");
    // Copied after the cells and axis titles are set, so finding "3000.62" in the reread
    // repository also shows that the copy carried its cells.
    qln::PtrRef<Table> copy = new Table(*ranges);
    qln::PtrRef<Snapshot> table = new Snapshot(Snapshot::TABLE);
    table->setTitle("Ranges");
    table->setTable(copy.p());
    qln::PtrRef<Snapshot> chart = new Snapshot(Snapshot::IMAGE);
    chart->setTitle("Ranges as a chart");
    chart->setImage(image.p());
    qln::PtrRef<Snapshot> krfx = new Snapshot(Snapshot::KRFX_MODEL);
    krfx->setTitle("Model");
    run.check(krfx->setModelKRFxFromFile(run.path("display.krfx")) && krfx->modelKRFx() != nullptr,
              "a snapshot takes a KRFx file as its model");
    krfx->setOriginalModelPath(qln::Str(run.krfFile.c_str()));

    // The order of adding fixes the positions: snapshot() counts from 0 while the validation text
    // counts from 1, so the model is snapshot(3) here and "Snapshot 4" in the messages.
    qln::PtrRef<Repository> repository = new Repository;
    repository->addSnapshot(picture.p());
    repository->addSnapshot(table.p());
    repository->addSnapshot(chart.p());
    repository->addSnapshot(krfx.p());
    run.check(repository->snapshotCount() == 4 && picture->expandedDescription().toStdString().find("Final") !=
                                                       std::string::npos,
              "a repository holds the snapshots; descriptions expand their fields");
    const qln::Str stored = run.path("reports.repository");
    qln::PtrRef<Repository> reread = new Repository;
    // The order matters: saving precedes loading the same file, and the count of 4 is confirmed
    // before snapshots 1 and 3 are dereferenced.
    run.check(repository->saveRepository(stored) && reread->loadRepository(stored) && reread->snapshotCount() == 4 &&
                  reread->snapshot(1)->table()->value(1, 2) == qln::Str("3000.62") &&
                  reread->snapshot(3)->type() == Snapshot::KRFX_MODEL,
              "a repository is stored and read back");

    const std::filesystem::path templates(run.templateFolder);
    // The creators get plain pointers to the repository; it is declared before them and so is
    // destroyed after them.
    ReportCreatorHtml html(repository.p(), qln::Str((templates / "report.html").string()));
    ReportCreatorPowerPoint presentation(repository.p(), qln::Str((templates / "report.pptx").string()));
    ReportCreatorWord document(repository.p(), qln::Str((templates / "report.docx").string()));
    presentation.setEmbedKRFx(false);
    document.setEmbedKRFx(false);
    html.setUse3dPlugin(false);
    html.setGenericSnapshotIndices({});
    html.setReferenceRepository(reread.p());
    qln::Str validation;
    qln::Str summary;
    // No template shows the model (snapshot 4): each validation warns of it.
    (void)html.validate(&validation);
    // The warning text is checked rather than validate()'s result. summarize() is static and needs
    // only the template's path, no creator or repository.
    run.check(validation.toStdString().find("Snapshot 4 not used") != std::string::npos &&
                  ReportCreatorHtml::summarize(qln::Str((templates / "report.html").string()), &summary) &&
                  !summary.isEmpty(),
              "the HTML template is validated against the repository and summarized");
    // Template and report share a file name and differ only by folder, so run.path() must not lead
    // into the template folder, or the output would land on the template.
    run.check(html.generate(run.path("report.html")), "the HTML report is made");
    (void)presentation.validate(&validation);
    run.check(validation.toStdString().find("Snapshot 4 not used") != std::string::npos &&
                  presentation.generate(run.path("report.pptx")),
              "the presentation report is made");
    run.check(ReportCreatorWord::summarize(qln::Str((templates / "report.docx").string()), &summary) &&
                  document.generate(run.path("report.docx")),
              "the word-processor report is made");
    std::printf("reports: HTML, presentation and word-processor reports of %zu snapshots\n",
                repository->snapshotCount());
}

} // namespace host
