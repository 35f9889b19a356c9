// Fuzz harness of HTML report templates as a host meets them: the input is
// a template's text, read for its tag names, unrolled, validated against a
// fixed repository (an image, a KRFx model, a table; the same snapshots as
// the reference repository), filled into a report in a folder of its own
// (pictures written beside it) and summarized from a file. Templates are
// text, so bytes that would make them binary become line ends.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that template text can reach must stay memory-safe.
// With KRF_FUZZ_THROW_ON_ASSERT set they throw, with KRF_FUZZ_DEFAULT_ASSERT
// the process keeps its default action (a report and abort).

#include "KRFFuzzFiles.h"

#include "qlnRepRepository.h"
#include "qlnRepReportCreatorHtml_p.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "impl/XBHtmlDocument.h"

#include "qlnImage.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "Foundation/KROIntArray.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct HtmlFuzzFixture
{
    qln::PtrRef<qln::rep::Repository> repository;
    XBSnapshotCollection snapshots;
    KRIntArray genericIndices;
    std::string folder;
};

const HtmlFuzzFixture& HtmlFuzzSetupOnce()
{
    static const HtmlFuzzFixture* s_pFixture = [] {
        krffuzz::Setup();
        zvl::LogManager::instance()->logger(zvl::String("qln.comp.Report"))->setLevel(0);
        HtmlFuzzFixture* pFixture = new HtmlFuzzFixture();
        pFixture->repository = new qln::rep::Repository();
        qln::PtrRef<qln::rep::Snapshot> image(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        image->setTitle(qln::Str("Stress $(TIME)"));
        image->setFieldValues({{qln::Str("TIME"), qln::Str("1 s")}});
        qln::PtrRef<qln::Image> picture(new qln::Image(4, 2));
        image->setImage(picture.p());
        qln::PtrRef<qln::rep::Snapshot> model(new qln::rep::Snapshot(qln::rep::Snapshot::KRFX_MODEL));
        qln::PtrRef<qln::ug::KRFxMemoryFile> memory(new qln::ug::KRFxMemoryFile());
        model->setModelKRFx(memory.p());
        model->setCloudViewerUrl(qln::Str("https://viewer/m"));
        qln::PtrRef<qln::rep::Snapshot> table(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
        qln::PtrRef<qln::rep::Table> cells(new qln::rep::Table(2, 2));
        (void)cells->setValue(0, 0, qln::Str("h"));
        table->setTable(cells.p());
        for (qln::rep::Snapshot* pSnapshot : {image.p(), model.p(), table.p()})
        {
            pFixture->repository->addSnapshot(pSnapshot);
            pFixture->snapshots.push_back(pSnapshot);
        }
        for (int i : {0, 1, 2, 1, 7}) pFixture->genericIndices.AddGrow(i);
        pFixture->folder = krffuzz::TempPath("html-template-fuzz");
        std::error_code error;
        std::filesystem::create_directories(pFixture->folder, error);
        return pFixture;
    }();
    return *s_pFixture;
}

void HtmlFuzzDocument(const HtmlFuzzFixture& fixture, const KRString& sText)
{
    XBHtmlDocument names(qln::Str(fixture.folder + "/names.html"));
    names.setDocumentContent(sText);
    KRStringArray tags;
    (void)names.getSitTagNames(tags);
    (void)names.unrollGroups(fixture.snapshots, fixture.genericIndices, 0);

    for (bool bReference : {false, true})
    {
        XBHtmlDocument validation(qln::Str(fixture.folder + "/validation.html"));
        validation.setDocumentContent(sText);
        KRString sReport;
        (void)validation.validateDocument(fixture.snapshots, fixture.genericIndices, bReference, sReport);
    }
    for (bool bUse3dPlugin : {true, false})
    {
        XBHtmlDocument report(qln::Str(fixture.folder + "/report.html"));
        report.setDocumentContent(sText);
        (void)report.updateDocumentContent(fixture.snapshots, fixture.snapshots, fixture.genericIndices, bUse3dPlugin);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const HtmlFuzzFixture& fixture = HtmlFuzzSetupOnce();
    std::vector<uint8_t> bytes(data, data + size);
    krffuzz::MakeText(bytes);
    const std::string text(bytes.begin(), bytes.end());
    HtmlFuzzDocument(fixture, qln::ug::Convert::toKRString(qln::Str(text)));

    const std::string path = fixture.folder + "/template.html";
    if (krffuzz::WriteFile(path, bytes))
    {
        KRString sSummary;
        (void)qln::rep::ReportCreatorHtmlPrivate::summarizeTemplate(KRString(path.c_str()), sSummary);
    }
    return 0;
}
