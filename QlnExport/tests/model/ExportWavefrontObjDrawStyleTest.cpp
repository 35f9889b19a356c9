// Which draw styles put a part's surface into the OBJ file: the three
// surface styles do, every line, point, outline and hidden style does not,
// both when deciding whether there is anything to export and when writing
// the groups.

#include "ExportShellModel.h"

#include "qlnExpExportWavefrontObj.h"

#include "qlnUgPartSettings.h"
#include "qlnUgVisualizationPartQuery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qln;

namespace {

std::string objStyleDir(const std::string& name)
{
    const std::string dir = ::testing::TempDir() + "objexport-style-" + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The group lines of an OBJ file, in order.
std::vector<std::string> objStyleGroupLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> groups;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("g ", 0) == 0) groups.push_back(line);
    return groups;
}

bool objStyleExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

std::string objStyleGroupLine(int partId)
{
    return "g GeoIndex=0 DrawStyle=Triangles PartID=" + std::to_string(partId) + " PartName=\"Part Id: " +
           std::to_string(partId) + "\"";
}

} // namespace

TEST(ExportWavefrontObjDrawStyle, OnlyTheThreeSurfaceStylesExportTheSurface)
{
    struct Case
    {
        ug::PartSettings::DrawStyle style;
        bool surface;
    };
    const Case cases[] = {
        {ug::PartSettings::SURFACE, true},
        {ug::PartSettings::SURFACE_MESH, true},
        {ug::PartSettings::SURFACE_OUTLINE_MESH, true},
        {ug::PartSettings::LINES, false},
        {ug::PartSettings::POINTS, false},
        {ug::PartSettings::OUTLINE, false},
        {ug::PartSettings::HIDDEN_LINES_REMOVED, false},
        {ug::PartSettings::NONE, false},
    };
    for (const Case& c : cases)
    {
        const int style = static_cast<int>(c.style);
        SCOPED_TRACE("draw style " + std::to_string(style));
        // Part 3 takes the style under test; part 4 stays a plain surface,
        // so the file exists whatever part 3 shows.
        exptest::ShellModel m({{3, 2, 1, 0}, {4, 1, 1, 1}});
        m.model->partSettings(0, 3)->setDrawStyle(c.style);
        ASSERT_TRUE(m.update(false));
        ASSERT_TRUE(ug::VisualizationPartQuery(m.model.p(), 0, 0, 3).hasTriangles())
                << "the style alone must decide, not a frame without triangles";

        const std::string dir = objStyleDir(std::to_string(style));
        exp::ExportWavefrontObj exporter(m.model.p(), 0);
        ASSERT_TRUE(exporter.save(Str(dir + "both.obj")));
        std::vector<std::string> expected;
        if (c.surface) expected.push_back(objStyleGroupLine(3));
        expected.push_back(objStyleGroupLine(4));
        EXPECT_EQ(expected, objStyleGroupLines(dir + "both.obj"));

        // With part 4 hidden, part 3's style alone decides whether there is
        // anything to export at all.
        m.model->partSettings(0, 4)->setVisible(false);
        ASSERT_TRUE(m.update(false));
        exp::ExportWavefrontObj alone(m.model.p(), 0);
        EXPECT_EQ(c.surface, alone.save(Str(dir + "alone.obj")));
        EXPECT_EQ(c.surface, objStyleExists(dir + "alone.obj"));
        if (c.surface)
        {
            EXPECT_EQ(std::vector<std::string>{objStyleGroupLine(3)}, objStyleGroupLines(dir + "alone.obj"));
        }
    }
}
