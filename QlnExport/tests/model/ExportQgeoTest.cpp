// The compact geometry file of a frame, read back by its layout and held
// against what the visualization query gives for every part.

#include "ExportShellModel.h"

#include "qlnExpExportQgeo.h"

#include "qlnUgPartSettings.h"
#include "qlnUgVisualizationPartQuery.h"

#include "AssertTestSupport.h"
#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"
#include "QgeoTestReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace qln;

namespace {

std::string qgeoTestPath(const char* name)
{
    return ::testing::TempDir() + name;
}

std::vector<float> qgeoFloats(const std::vector<Vec3d>& vertices)
{
    std::vector<float> out;
    for (const Vec3d& v : vertices)
        out.insert(out.end(), {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())});
    return out;
}

std::vector<int32_t> qgeoInts(const std::vector<unsigned int>& indices)
{
    return std::vector<int32_t>(indices.begin(), indices.end());
}

} // namespace

TEST(ExportQgeo, RecordsFollowThePartsAndHoldWhatTheQueryShows)
{
    exptest::ShellModel m({{3, 2, 1, 0.5}}, true);
    m.model->partSettings(0, 3)->setColor(Color3f(1, 0, 0));
    m.model->partSettings(0, 9)->setColor(Color3f(0, 0.5f, 1));
    m.model->partSettings(0, 9)->setOpacity(0.5f);
    ASSERT_TRUE(m.update(false));

    const std::string path = qgeoTestPath("ExportQgeoParts.qgeo");
    exp::ExportQgeo exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(path.c_str())));
    const std::vector<unsigned char> bytes = qgeotest::ReadBytes(path);
    const qgeotest::QgeoFile file = qgeotest::ParseQgeo(bytes);
    ASSERT_TRUE(file.valid) << file.error;
    ASSERT_EQ(4u, file.records.size()) << "part 3 triangles; part 9 triangles, lines, points";
    EXPECT_EQ((std::vector<unsigned char>{0x41, 0x34, 0xB8, 0x00, 0, 0, 0, 0, 4, 0, 0, 0}),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12));

    ug::VisualizationPartQuery shell(m.model.p(), 0, 0, 3);
    std::vector<unsigned int> indices;
    std::vector<Vec3d> vertices;
    shell.visibleIndexedTriangles(&indices, &vertices);
    const qgeotest::QgeoRecord& r0 = file.records[0];
    EXPECT_EQ(3, r0.partId);
    EXPECT_EQ(0xFF0000FFu, r0.color);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 12 + 4, "\xFF\x00\x00\xFF", 4)) << "alpha, blue, green, red in the file";
    EXPECT_EQ(0, r0.normalsFlag);
    EXPECT_EQ(3, r0.nodesPerPrimitive);
    EXPECT_EQ(4, r0.primitiveCount) << "two quads, two triangles each";
    EXPECT_EQ(qgeoFloats(vertices), r0.vertices);
    EXPECT_EQ(qgeoInts(indices), r0.indices);

    ug::VisualizationPartQuery mixed(m.model.p(), 0, 0, 9);
    const int32_t kinds[] = {3, 2, 1};
    for (size_t r = 1; r < 4; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(9, file.records[r].partId);
        EXPECT_EQ(0x007FFF7Fu, file.records[r].color);
        EXPECT_EQ(kinds[r - 1], file.records[r].nodesPerPrimitive);
    }
    mixed.visibleIndexedTriangles(&indices, &vertices);
    EXPECT_EQ(qgeoFloats(vertices), file.records[1].vertices);
    EXPECT_EQ(qgeoInts(indices), file.records[1].indices);
    mixed.visibleIndexedLines(&indices, &vertices);
    EXPECT_EQ(1, file.records[2].primitiveCount);
    EXPECT_EQ(qgeoFloats(vertices), file.records[2].vertices);
    EXPECT_EQ(qgeoInts(indices), file.records[2].indices);
    mixed.visiblePoints(&vertices);
    EXPECT_EQ(qgeoFloats(vertices), file.records[3].vertices);
    EXPECT_EQ(1, file.records[3].vertexCount);
    EXPECT_EQ(1, file.records[3].primitiveCount);
    EXPECT_EQ(std::vector<int32_t>{0}, file.records[3].indices);
    std::remove(path.c_str());
}

// Nothing to write answers false and leaves the path as it was: an
// earlier file keeps its bytes, and where there was none no file appears.
TEST(ExportQgeo, AFrameShowingNothingAnswersFalseAndLeavesThePath)
{
    exptest::ShellModel m({{3, 1, 1, 0}});
    m.model->partSettings(0, 3)->setVisible(false);
    ASSERT_TRUE(m.update(false));
    const std::string folder = qlntest::wft::freshFolder("ExportQgeo", "nothing");
    exp::ExportQgeo exporter(m.model.p(), 0);
    EXPECT_FALSE(exporter.save(Str(folder + "/none.qgeo")));
    qlntest::wft::writeAll(folder + "/earlier.qgeo", "earlier");
    EXPECT_FALSE(exporter.save(Str(folder + "/earlier.qgeo")));
    const std::map<std::string, std::string> expected = {{"earlier.qgeo", "file earlier"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}

// A full disk used to be seen only at the close, and the file was written
// in place: every step of the write rule is checked, the reason logged once
// on the export logger and the earlier file kept.
TEST(ExportQgeo, FilesThatCannotBeMadeOrWrittenAnswerFalseWithTheReason)
{
    exptest::ShellModel m({{3, 8, 8, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportQgeo exporter(m.model.p(), 0);
    {
        logtest::CaptureAllLevels capture("qln.comp.Export");
        const std::string missing = qgeoTestPath("no/such/folder/x.qgeo");
        EXPECT_FALSE(exporter.save(Str(missing.c_str())));
        EXPECT_EQ(std::vector<std::string>{"Cannot write the compact geometry file '" + missing +
                                           "': No such file or directory"},
                  capture.messages());
    }
    qgeotest::RunQgeoWriteFailureTable("compact geometry export", "qln.comp.Export",
                                       [&](const std::string& target) { return exporter.save(Str(target)); }, 1);
}

// A model without a data source has no part list: the precondition is
// reported, and under the continue action the save answers false without
// touching the file.
TEST(ExportQgeo, AModelWithoutDataSourceIsRefused)
{
    PtrRef<ug::UnstructGridModel> model = new ug::UnstructGridModel;
    exp::ExportQgeo exporter(model.p(), 0);
    exp::ExportQgeo noModel(nullptr, 0);
    const std::string path = qgeoTestPath("ExportQgeoNoSource.qgeo");
    asserttest::expectAssertRefused([&] { (void)exporter.save(Str(path.c_str())); }, "directory", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(exporter.save(Str(path.c_str())));
    EXPECT_FALSE(noModel.save(Str(path.c_str())));
    EXPECT_EQ(2u, asserts.countOf("directory"));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(file);
    if (file) std::fclose(file);
}
