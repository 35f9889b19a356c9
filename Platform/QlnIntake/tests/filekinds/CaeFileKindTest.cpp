// The import data source given a path that names a fifo or a character
// device, as a model file or as a result file: it refuses it at once and
// says what the path is. A fifo blocked the open for ever, and /dev/zero
// was read until the process ran out of memory; a hang fails this
// executable by its short timeout.

#include "qlnImpCaeDataSourceCae.h"

#include "qlnUgError.h"

#include "NotAFileTestSupport.h"
#include "QlnTestSupport.h"

#include "qlnPtrRef.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kCaeOneTriangle = "# vtk DataFile Version 2.0\n"
                                    "One triangle\n"
                                    "ASCII\n"
                                    "DATASET UNSTRUCTURED_GRID\n"
                                    "POINTS 3 float\n"
                                    "0 0 0  1 0 0  1 1 0\n"
                                    "CELLS 1 4\n"
                                    "3 0 1 2\n"
                                    "CELL_TYPES 1\n"
                                    "5\n";

std::vector<std::string> CaeErrors(const logtest::CaptureLogger& log)
{
    std::vector<std::string> errors;
    for (const zvl::LogEvent& event : log.events())
        if (event.level() == zvl::Logger::LL_ERROR) errors.push_back(event.message().toStdString());
    return errors;
}

} // namespace

TEST(CaeFileKinds, AFifoOrADeviceIsRefusedAtOnceAsAModelOrAResultFile)
{
    const std::string root = qlntest::tempDir() + "/cae-filekinds";
    const std::vector<qlntest::NotAFile> paths = qlntest::makeNotAFiles(root, "model.vtk", true);
    ASSERT_EQ(3u, paths.size());
    const std::string model = root + "/model.vtk";
    std::ofstream(model) << kCaeOneTriangle;
    for (const qlntest::NotAFile& path : paths)
    {
        SCOPED_TRACE(path.kind);
        const std::string line = "Cannot read " + path.path + ": " + path.problem;
        {
            logtest::CaptureLogger log("qln.comp.ImportCae");
            qln::PtrRef<qln::imp::cae::DataSourceCae> source = new qln::imp::cae::DataSourceCae(1);
            qln::ug::Error error;
            EXPECT_FALSE(source->openFiles({qln::Str(model), qln::Str(path.path)}, &error));
            EXPECT_EQ(qln::ug::Error::ERR_FILE_OPEN, error.errorCode());
            EXPECT_EQ(std::vector<std::string>{line}, CaeErrors(log));
        }
        {
            qln::PtrRef<qln::imp::cae::DataSourceCae> source = new qln::imp::cae::DataSourceCae(1);
            ASSERT_TRUE(source->openFiles({qln::Str(model)}, nullptr));
            logtest::CaptureLogger log("qln.comp.ImportCae");
            qln::ug::Error error;
            EXPECT_FALSE(source->addSecondaryFile(qln::Str(path.path), &error));
            EXPECT_EQ(qln::ug::Error::ERR_FILE_OPEN, error.errorCode());
            EXPECT_EQ(std::vector<std::string>{line}, CaeErrors(log));
        }
    }
}
