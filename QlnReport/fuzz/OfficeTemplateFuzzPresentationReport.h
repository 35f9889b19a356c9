#pragma once

// The presentation report half of the office template harness: the input is
// written as a template file in a folder of this process and handed to the
// presentation report creator over a fixed repository (an image with field
// values, a KRFx model with a stored picture, a table; the same snapshots
// as the reference repository): validated, summarized, and generated into
// the folder with the KRFx models embedded, once with the 3D plug-in and
// once without. The temporary folder is the harness's own: a report that
// leaves a temporary file behind stops the run.

#include "ReportKrfxModel.h"

#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorPowerPoint.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnImage.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "zvlAssert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace officefuzzpptreport {

struct Fixture
{
    qln::PtrRef<qln::rep::Repository> repository;
    std::filesystem::path folder;
};

// Initializes the report component (generation needs it) and builds the
// repository, once. The assertion action the harness chose stays.
inline const Fixture& SetupOnce()
{
    static const Fixture* s_pFixture = [] {
        const zvl::Assert::FailedAction eAction = zvl::Assert::failedAssertAction();
        qln::InitializationOptions options;
        qln::Instance instance(options);
        (void)qln::rep::ReportComponent::initialize(&instance);
        zvl::Assert::setFailedAssertAction(eAction);

        Fixture* pFixture = new Fixture();
        pFixture->folder = std::filesystem::temp_directory_path() / ("qln-ppt-report-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pFixture->folder / "tmp");
        setenv("TMPDIR", (pFixture->folder / "tmp").c_str(), 1);

        pFixture->repository = new qln::rep::Repository();
        qln::PtrRef<qln::rep::Snapshot> image(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        image->setTitle(qln::Str("Stress $(TIME)"));
        image->setDescription(qln::Str("<b>Max</b><br>$(TIME)"));
        image->setFieldValues({{qln::Str("TIME"), qln::Str("1 s")}});
        qln::PtrRef<qln::Image> picture(new qln::Image(4, 2));
        image->setImage(picture.p());
        qln::PtrRef<qln::rep::Snapshot> model(new qln::rep::Snapshot(qln::rep::Snapshot::KRFX_MODEL));
        model->setModelKRFx(reptestmodel::krfxModel(4, 4, 1).p());
        model->setCloudViewerUrl(qln::Str("https://viewer/m"));
        qln::PtrRef<qln::rep::Snapshot> table(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
        qln::PtrRef<qln::rep::Table> cells(new qln::rep::Table(2, 2));
        (void)cells->setValue(0, 0, qln::Str("h"));
        (void)cells->setValue(1, 1, qln::Str("2.5"));
        table->setTable(cells.p());
        for (qln::rep::Snapshot* pSnapshot : {image.p(), model.p(), table.p()}) pFixture->repository->addSnapshot(pSnapshot);
        return pFixture;
    }();
    return *s_pFixture;
}

inline void Run(const std::vector<uint8_t>& bytes)
{
    const Fixture& fixture = SetupOnce();
    const std::filesystem::path templatePath = fixture.folder / "template.pptx";
    {
        std::ofstream out(templatePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const qln::Str sTemplate(templatePath.string());
    qln::Str summary;
    (void)qln::rep::ReportCreatorPowerPoint::summarize(sTemplate, &summary);

    qln::rep::ReportCreatorPowerPoint creator(fixture.repository.p(), sTemplate);
    creator.setReferenceRepository(fixture.repository.p());
    creator.setGenericSnapshotIndices({2, 0, 1, 7});
    qln::Str report;
    (void)creator.validate(&report);
    for (bool bUse3dPlugin : {true, false})
    {
        creator.setUse3dPlugin(bUse3dPlugin);
        (void)creator.generate(qln::Str((fixture.folder / "report.pptx").string()));
        for (const auto& file : std::filesystem::directory_iterator(fixture.folder / "tmp"))
        {
            const std::string name = file.path().filename().string();
            if (name.compare(0, 18, "Quillon_Report_Tmp") != 0) continue;
            std::fprintf(stderr, "a report left its temporary file %s\n", name.c_str());
            std::abort();
        }
    }
}

} // namespace officefuzzpptreport
