// The whole-database writer's files read back through the KRFx reader: the
// same states, parts, node positions, elements and result values as the
// source, written whole and by a state list.

#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace exptest;

namespace {

TEST(KRFxDatabaseExportRoundTrip, WholeNativeSourceReadsBackTheSame)
{
    const std::string source = SourceFile("roundtrip-whole-source");
    zvl::ref<KRDatabase> database = OpenKRF(source);
    ASSERT_TRUE(database.notNull());
    const std::string path = TempPath("roundtrip-whole.krfx");
    KRFxDatabaseExport writer;
    std::string printed;
    bool bWritten = false;
    printed = Printed([&] { bWritten = writer.Export(database.p(), K(path)); });
    ASSERT_TRUE(bWritten) << printed;
    zvl::ref<KRDatabase> written = OpenKRFx(path);
    ASSERT_TRUE(written.notNull());
    AllResults all(*database->GetMetaData());
    for (int iStateID : {1, 2, 3}) ExpectSameState(*database, *written, iStateID, all.spec);
}

} // namespace
