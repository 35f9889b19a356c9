// The display-model KRFx exporter writes by the kit's write rule: a case
// file is complete or the name keeps what it named, a failure says why,
// and a model that shows nothing is refused instead of written.

#include "ExportShellModel.h"

#include "qlnExpExportKRFx.h"

#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgModelSettings.h"

#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace qln;

namespace {

std::string krfxRuleJoined(const logtest::CaptureAllLevels& capture)
{
    std::string joined;
    for (const std::string& message : capture.messages()) joined += message + "\n";
    return joined;
}

// The file opens again through the kit's own reader.
bool krfxRuleOpens(const std::string& path, std::string* why = nullptr)
{
    PtrRef<ug::DataSourceKRFx> source = new ug::DataSourceKRFx(5);
    ug::Error error;
    const bool opened = source->open(Str(path), &error);
    if (!opened && why)
        *why = error.userDefinedErrorMessage().toStdString() + " (code " + std::to_string(error.errorCode()) + ")";
    return opened;
}

} // namespace

TEST(ExportKRFxWriteRule, CasesPassTheFailureTable)
{
    exptest::ShellModel m({{3, 6, 6, 0}, {4, 5, 4, 1}});
    ASSERT_TRUE(m.update(true));
    for (const exp::ExportKRFx::ExportType type : {exp::ExportKRFx::DISPLAY_MODEL_ONLY, exp::ExportKRFx::FULL_ELEMENT_MODEL})
    {
        qlntest::WriteFailureTableOptions options;
        options.targetName = "case.krfx";
        qlntest::RunWriteFailureTable(
            type == exp::ExportKRFx::DISPLAY_MODEL_ONLY ? "display-model case" : "full-model case",
            [&](const std::string& target) {
                logtest::CaptureAllLevels capture("qln.zvl.unstruct.krfx");
                exp::ExportKRFx exporter(type, m.model.p());
                exporter.setCompressionLevel(0);
                exporter.addUserTextFile("notes", "a text entry");
                qlntest::WriteOutcome outcome;
                outcome.ok = exporter.saveCase(Str(target));
                // The destructor would close an archive left open.
                static_cast<void>(exporter.close());
                outcome.error = krfxRuleJoined(capture);
                if (outcome.ok)
                {
                    std::string why;
                    EXPECT_TRUE(krfxRuleOpens(target, &why)) << why;
                }
                return outcome;
            },
            options);
    }
}

TEST(ExportKRFxWriteRule, AFailedAppendLeavesTheArchiveAsItWas)
{
    exptest::ShellModel m({{3, 6, 6, 0}});
    ASSERT_TRUE(m.update(true));
    const std::string folder = qlntest::wft::freshFolder("ExportKRFxWriteRule", "append");
    const std::string path = folder + "/cases.krfx";
    {
        exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
        ASSERT_TRUE(exporter.saveCase(Str(path)));
    }
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    for (const zvl::FileWriteFaults::Step step : {zvl::FileWriteFaults::STEP_WRITE, zvl::FileWriteFaults::STEP_RENAME})
    {
        logtest::CaptureAllLevels capture("qln.zvl.unstruct.krfx");
        {
            exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
            // The second write of the new archive, or its one rename.
            qlntest::FileWriteFaultScope fault(step, step == zvl::FileWriteFaults::STEP_WRITE ? 2 : 1, ENOSPC);
            EXPECT_FALSE(exporter.appendCase(Str(path))) << step;
        }
        EXPECT_EQ(1u, qlntest::wft::occurrences(krfxRuleJoined(capture), "No space left on device"))
            << step << ": " << krfxRuleJoined(capture);
        EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << step;
    }
}

// Mended: a display-model case of a model whose frames were dropped (by a
// change of the rendering settings, or by showing the model in a view) was
// written and reported as saved, and the kit's reader refused the file.
TEST(ExportKRFxWriteRule, AModelWithoutFramesIsRefusedWithAReason)
{
    exptest::ShellModel m({{3, 2, 2, 0}});
    ASSERT_TRUE(m.update(true));
    m.model->modelSettings().setOptimizePartRendering(false);
    ASSERT_EQ(0u, m.model->frameCount());
    const std::string folder = qlntest::wft::freshFolder("ExportKRFxWriteRule", "frameless");
    const std::string path = folder + "/frameless.krfx";
    qlntest::wft::writeAll(path, "earlier");
    for (const exp::ExportKRFx::ExportType type : {exp::ExportKRFx::DISPLAY_MODEL_ONLY, exp::ExportKRFx::FULL_ELEMENT_MODEL})
    {
        logtest::CaptureAllLevels capture("qln.zvl.unstruct.krfx");
        {
            exp::ExportKRFx exporter(type, m.model.p());
            EXPECT_FALSE(exporter.saveCase(Str(path))) << type;
        }
        EXPECT_EQ(1u, qlntest::wft::occurrences(krfxRuleJoined(capture), "The model shows no frame"))
            << type << ": " << krfxRuleJoined(capture);
        const std::map<std::string, std::string> expected = {{"frameless.krfx", "file earlier"}};
        EXPECT_EQ(expected, qlntest::wft::snapshot(folder)) << type;
    }
    // Updated again, it is written and reads back.
    ASSERT_TRUE(m.update(true));
    exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
    ASSERT_TRUE(exporter.saveCase(Str(path)));
    std::string why;
    EXPECT_TRUE(krfxRuleOpens(path, &why)) << why;
}
