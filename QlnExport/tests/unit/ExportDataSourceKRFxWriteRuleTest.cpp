// The data-source export writes by the kit's write rule: the archive is
// complete at its path or the path keeps what it held, and a failure says
// why once.

#include "ExportTestSupport.h"

#include "qlnExpExportDataSourceKRFx.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"

#include "qlnPtrRef.h"

#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace exptest;

TEST(ExportDataSourceKRFxWriteRule, ArchivesPassTheFailureTable)
{
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    ASSERT_TRUE(source->open(qln::Str(SourceFile("write-rule").c_str()), &error));
    for (const unsigned int level : {0u, 6u})
    {
        qlntest::WriteFailureTableOptions options;
        options.targetName = "whole.krfx";
        qlntest::RunWriteFailureTable(
            level == 0 ? "data source, stored" : "data source, deflated",
            [&](const std::string& target) {
                logtest::CaptureAllLevels capture("qln.zvl.unstruct.krfx");
                qln::exp::ExportDataSourceKRFx exporter(source.p());
                exporter.setCompressionLevel(level);
                qlntest::WriteOutcome outcome;
                (void)Printed([&] { outcome.ok = exporter.write(qln::Str(target.c_str())); });
                for (const std::string& message : capture.messages()) outcome.error += message + "\n";
                if (outcome.ok)
                {
                    // What took the path's place opens as a whole archive.
                    qln::PtrRef<qln::ug::DataSourceKRFx> written = new qln::ug::DataSourceKRFx(2);
                    qln::ug::Error openError;
                    EXPECT_TRUE(written->open(qln::Str(target.c_str()), &openError)) << target;
                }
                return outcome;
            },
            options);
    }
}
