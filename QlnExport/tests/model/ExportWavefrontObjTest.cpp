// The OBJ, MTL and legend PNG files of a frame, read back as text and held
// against what the visualization query gives for every part.

#include "ExportShellModel.h"

#include "Obj/qlnExpExportWavefrontObj_p.h"
#include "qlnExpExportWavefrontObj.h"

#include "qlnUgColorMapper.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgPartSettings.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgVisualizationPartQuery.h"

#include "qlnCoreComponent.h"

#include "AssertTestSupport.h"
#include "FileWriteFailureTable.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qln;

namespace {

// Gives a test an empty directory of its own, with a slash at the end so that callers can append a
// file name directly. Clearing it first matters: a file left by an earlier run would satisfy the
// existence checks below. The single quotes keep a blank in the temporary path from splitting the
// shell's arguments. The shell's result is dropped, so a directory that could not be made shows up
// later as a failed save.
std::string objTestDir(const std::string& name)
{
    const std::string dir = ::testing::TempDir() + "objexport-" + name + "/";
    (void)std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    return dir;
}

// Reads the whole file as bytes, without newline translation, so it serves the PNG files as well
// as the text ones. A file that cannot be opened gives an empty string, not an error; the checks
// on size or content in the callers then fail.
std::string objReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool objExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

// Splits at line feeds. Blank lines stay as empty strings, which keeps the positions of the header
// lines fixed (header, blank, mtllib). A line feed at the very end adds no extra entry.
std::vector<std::string> objLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// One group of an OBJ file as written: its group line, material and the
// lines of each kind in order.
struct ObjGroup
{
    std::string groupLine;
    std::string material;
    std::vector<std::string> vertices, textures, normals, faces;
    // Lets a test check sequence and counts with one string comparison: a plain group of four
    // vertices and two triangles reads "mvvvvnnnnff". A line of a kind the parser does not know
    // adds '?', so it breaks the comparison instead of passing unseen.
    std::string order; // one letter per line after the group line
};

// Cuts the file at its "g " lines. Each prefix includes the blank after the keyword; without it
// "v" would also match the "vt" and "vn" lines.
std::vector<ObjGroup> objGroups(const std::vector<std::string>& lines)
{
    std::vector<ObjGroup> groups;
    for (const std::string& line : lines)
    {
        if (line.rfind("g ", 0) == 0)
        {
            groups.emplace_back();
            groups.back().groupLine = line;
            continue;
        }
        // Lines before the first group (the header and the mtllib line) belong to no group and are
        // passed over, and so are blank lines, which therefore leave no mark in the order string.
        if (groups.empty() || line.empty()) continue;
        ObjGroup& g = groups.back();
        // The comma joins the assignment and the order letter into one statement, so both belong
        // to the same branch of the chain. 7 is the length of "usemtl " with its blank.
        if (line.rfind("usemtl ", 0) == 0) g.material = line.substr(7), g.order += 'm';
        else if (line.rfind("v ", 0) == 0) g.vertices.push_back(line), g.order += 'v';
        else if (line.rfind("vt ", 0) == 0) g.textures.push_back(line), g.order += 't';
        else if (line.rfind("vn ", 0) == 0) g.normals.push_back(line), g.order += 'n';
        else if (line.rfind("f ", 0) == 0) g.faces.push_back(line), g.order += 'f';
        else g.order += '?';
    }
    return groups;
}

// Six significant digits with trailing zeros dropped: 1 gives "1" and 0.25 gives "0.25". snprintf
// takes the decimal point from the process locale, so a test that changes the locale must restore
// it before it builds expected text with this.
std::string objG(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The blank after the last number is part of the expected line, as the exporter writes it.
// Comparisons are on whole lines, so dropping it here would fail all of them.
std::string objVertexLine(const char* word, const Vec3d& v)
{
    return std::string(word) + " " + objG(v.x()) + " " + objG(v.y()) + " " + objG(v.z()) + " ";
}

// The PNG's width and height from its header.
std::pair<unsigned, unsigned> objPngSize(const std::string& path)
{
    const std::string bytes = objReadText(path);
    // A PNG starts with an 8 byte signature, then the length and type of the header chunk, 4 bytes
    // each. Width therefore lies at byte 16 and height at byte 20, and 24 bytes are the least that
    // can hold both. A missing or foreign file gives {0, 0}, so callers that compare width with
    // height also check that the width is not 0.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256. The step through uint8_t is
    // needed where char is signed; a byte of 0x80 or more would otherwise be extended with ones
    // and spoil the higher bytes.
    auto be = [&](size_t at) {
        return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
               (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
    };
    return {be(16), be(20)};
}

std::string objHeader()
{
    return std::string("# Wavefront OBJ exported by Quillon Studio Modules ") + CoreComponent::versionString();
}

// Runs a check script with Debian's python3; its output (first line "ok"
// when the file passed).
std::string objRunScript(const std::string& script, const std::string& arguments)
{
    // Standard error is merged into the output, so a Python traceback ends up in the failure
    // message of the test. The arguments go to the shell as they stand; callers put the quotes
    // around paths themselves.
    const std::string command =
            std::string("/usr/bin/python3 ") + QLN_EXPORT_TEST_SCRIPTS + "/" + script + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run " + command;
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    // The status goes to the end of the output, so that the words the script printed first stay at
    // the start, where the callers look for "ok".
    if (status != 0) output += "(exit status " + std::to_string(status) + ")";
    return output;
}

// VTK's OBJ reader on the file, against the query's triangles of the parts
// whose surfaces the file holds, in order (textured ones with their texture
// coordinates); then the text rules.
void objCheckWithReaders(const std::string& objPath, ug::UnstructGridModel* model,
                         const std::vector<std::pair<int, bool>>& surfaces)
{
    // The expected file begins with the number of triangles, which is known only after all
    // surfaces are read. The corners are therefore collected in a stream of their own and written
    // after the count.
    std::ostringstream expected;
    size_t triangles = 0;
    std::ostringstream corners;
    for (const std::pair<int, bool>& surface : surfaces)
    {
        ug::VisualizationPartQuery query(model, 0, 0, surface.first);
        std::vector<unsigned int> indices;
        std::vector<Vec3d> vertices, normals;
        std::vector<Vec2f> textures;
        query.visibleIndexedTriangles(&indices, &vertices);
        query.visibleNodesNormals(&normals);
        // These are the coordinates as the query gives them, whereas the vt lines of the OBJ file
        // hold half of the second one.
        if (surface.second) query.visibleNodesTextureCoordinates(&textures);
        triangles += indices.size() / 3;
        // One line per triangle corner, with the index already resolved to position and normal. A
        // node shared by two triangles appears twice, so the comparison does not depend on how the
        // file numbers its vertices.
        for (unsigned int i : indices)
        {
            corners.precision(9);
            corners << vertices[i].x() << ' ' << vertices[i].y() << ' ' << vertices[i].z() << ' ' << normals[i].x()
                    << ' ' << normals[i].y() << ' ' << normals[i].z() << ' ';
            if (surface.second)
                corners << textures[i].x() << ' ' << textures[i].y() << '\n';
            else
                corners << "- -\n";
        }
    }
    const std::string expectedPath = objPath + ".expected";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the script below opens it; a named stream would still be open then, perhaps
    // with part of its text unwritten.
    std::ofstream(expectedPath) << triangles << '\n' << corners.str();
    const std::string vtk = objRunScript("obj_vtk_check.py", "'" + objPath + "' '" + expectedPath + "'");
    // rfind with position 0 matches at the start of the text only, so this is a "starts with"
    // test. The whole output is shown when it fails.
    EXPECT_EQ(0u, vtk.rfind("ok ", 0)) << vtk;
    const std::string text = objRunScript("obj_text_check.py", "'" + objPath + "'");
    EXPECT_EQ(0u, text.rfind("ok ", 0)) << text;
}

// A fringed shell of nodes with the values 0 to 6 (x + y) over four filled
// contour levels whose bounds lie between the values, each level in a colour
// of its own, none grey: a vertex shows the colour of the level its value
// lies in, or it shows the wrong part of the legend picture.
const double g_fringeBounds[] = {-0.5, 1.5, 3.5, 5.5, 7.5};
const std::array<uint8_t, 3> g_fringeColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// Finds the level by walking up the inner bounds. The value 3 passes 1.5 but not 3.5, so it stays
// in level 1, green. A value equal to a bound belongs to the level above it. Values below the
// first bound give the first colour and values above the last bound give the last one, since the
// walk stops at level 3.
std::array<uint8_t, 3> objFringeColourOf(double value)
{
    size_t level = 0;
    while (level + 1 < 4 && value >= g_fringeBounds[level + 1]) ++level;
    return g_fringeColours[level];
}

// Writes the fringed shell as dir/fringes.obj and beside it fringes.expected:
// per vertex "x y z r g b", the fringe colour of the vertex's value.
void objWriteFringedShell(const std::string& dir)
{
    // A shell of 4 by 2 quads has x + y from 0 to 6, so all four levels occur: 0 and 1 are red, 2
    // and 3 green, 4 and 5 blue, 6 yellow.
    exptest::ShellModel m({{3, 4, 2, 0}});
    ug::ColorMapper* mapper = m.model->scalarSettings(1)->colorMapper();
    // Five bounds enclose four levels, so four colours follow. They must stay in the order of
    // g_fringeColours, because the expected colours are taken from that table and not from the
    // mapper.
    mapper->setTypeFilledContours(std::vector<double>(std::begin(g_fringeBounds), std::end(g_fringeBounds)));
    mapper->setCustomFilledContoursColors({Color3f(1, 0, 0), Color3f(0, 1, 0), Color3f(0, 0, 1), Color3f(1, 1, 0)});
    // A failed ASSERT leaves only this helper, not the test that called it. The caller then goes
    // on and fails at its own first check of the files.
    ASSERT_TRUE(m.update(true));
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(dir + "fringes.obj")));
    ug::VisualizationPartQuery query(m.model.p(), 0, 0, 3);
    std::vector<unsigned int> indices;
    std::vector<Vec3d> vertices;
    query.visibleIndexedTriangles(&indices, &vertices);
    ASSERT_FALSE(vertices.empty());
    std::ofstream expected(dir + "fringes.expected");
    for (const Vec3d& v : vertices)
    {
        // The scalar is not queried. It is recomputed from the position, which works because the
        // model's result at a node is defined as x + y.
        const std::array<uint8_t, 3> c = objFringeColourOf(v.x() + v.y());
        expected << v.x() << ' ' << v.y() << ' ' << v.z() << ' ' << int(c[0]) << ' ' << int(c[1]) << ' ' << int(c[2])
                 << '\n';
    }
}

} // namespace

// What any OBJ viewer does with a texture coordinate (u, v): it samples the
// texel in column floor(u W) and row floor(v H) counted from the picture's
// bottom, which a PNG file stores last. Read here from the files themselves:
// the vt lines, and the PNG through libpng, rows as stored.
TEST(ExportWavefrontObj, EveryVertexSamplesTheFringeColourOfItsValue)
{
    const std::string dir = objTestDir("fringe-colours");
    objWriteFringedShell(dir);
    png_image png{};
    // libpng's simplified reader requires the version to be set before the first call and the rest
    // of the structure to be zero, hence the braces in the declaration above.
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, (dir + "fringes_Scalar1.png").c_str()));
    // The format has to be chosen between the two read calls: PNG_IMAGE_SIZE depends on it, and so
    // does the conversion done by the finishing call. With RGB a pixel takes 3 bytes, and the row
    // stride of 0 passed below means rows packed without gaps.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, topDown.data(), 0, nullptr));
    const unsigned int width = png.width;
    const unsigned int height = png.height;

    const std::vector<ObjGroup> groups = objGroups(objLines(objReadText(dir + "fringes.obj")));
    ASSERT_EQ(1u, groups.size());
    const ObjGroup& g = groups[0];
    // Vertex i and texture coordinate i are paired by their place in the group, which makes sense
    // only if there are as many of one as of the other.
    ASSERT_EQ(g.vertices.size(), g.textures.size());
    ASSERT_FALSE(g.vertices.empty());
    for (size_t i = 0; i < g.vertices.size(); ++i)
    {
        double x, y, z, u, v;
        ASSERT_EQ(3, std::sscanf(g.vertices[i].c_str(), "v %lf %lf %lf", &x, &y, &z)) << g.vertices[i];
        ASSERT_EQ(2, std::sscanf(g.textures[i].c_str(), "vt %lf %lf", &u, &v)) << g.textures[i];
        // A coordinate of exactly 1 would give a column one past the picture: with a width of 256,
        // floor(1 * 256) is 256. The minimum brings it back to the last column, 255, and the next
        // line does the same for rows.
        const unsigned int column = std::min(width - 1, static_cast<unsigned int>(std::floor(u * width)));
        const unsigned int fromBottom = std::min(height - 1, static_cast<unsigned int>(std::floor(v * height)));
        // The rows in memory run from the top down while v counts from the bottom, so row 0 from
        // the bottom is the stored row height - 1. The factor 3 is the number of bytes of an RGB
        // pixel.
        const uint8_t* texel = topDown.data() + (size_t(height - 1 - fromBottom) * width + column) * 3;
        const std::array<uint8_t, 3> got{texel[0], texel[1], texel[2]};
        EXPECT_EQ(objFringeColourOf(x + y), got) << g.vertices[i] << " at " << g.textures[i];
    }
}

// The same through VTK's OBJ importer, which reads the OBJ, the MTL and the
// PNG as a VTK-based viewer does.
TEST(ExportWavefrontObj, VtkImporterShowsEveryVertexInTheFringeColourOfItsValue)
{
#ifndef QLN_EXPORT_TEST_HAS_VTK
    GTEST_SKIP() << "python3-vtk9 was not found when the build was configured";
#else
    const std::string dir = objTestDir("fringe-colours-vtk");
    objWriteFringedShell(dir);
    const std::string vtk = objRunScript("obj_vtk_fringes_check.py", "'" + dir + "fringes.obj' '" + dir +
                                                                        "fringes.mtl' '" + dir + "fringes.expected'");
    EXPECT_EQ(0u, vtk.rfind("ok 1 textured actors", 0)) << vtk;
#endif
}

TEST(ExportWavefrontObj, PartsBecomeGroupsNumberedAcrossTheFileWithSharedMaterials)
{
    exptest::ShellModel m({{3, 2, 1, 0}, {4, 1, 1, 1}, {5, 1, 1, 2}});
    // Parts 3 and 4 get the same colour so that they must share a material, while part 5 differs
    // in both colour and opacity.
    for (int id : {3, 4}) m.model->partSettings(0, id)->setColor(Color3f(1, 0, 0));
    m.model->partSettings(0, 5)->setColor(Color3f(0, 0, 1));
    m.model->partSettings(0, 5)->setOpacity(0.5f);
    m.namePart(4, "two\nlines");
    ASSERT_TRUE(m.update(false));

    const std::string dir = objTestDir("colours");
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(dir + "shells.obj")));
    const std::vector<std::string> lines = objLines(objReadText(dir + "shells.obj"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(objHeader(), lines[0]);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("mtllib shells.mtl", lines[2]);

    const std::vector<ObjGroup> groups = objGroups(lines);
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ("g GeoIndex=0 DrawStyle=Triangles PartID=3 PartName=\"Part Id: 3\"", groups[0].groupLine);
    EXPECT_EQ("g GeoIndex=0 DrawStyle=Triangles PartID=4 PartName=\"two lines\"", groups[1].groupLine)
            << "a line break in a name would end the group line";
    // The number packs red, green, blue and alpha from the highest byte down. Opaque red is
    // 0xFF0000FF, which is 4278190335. Blue with opacity 0.5 is 0x0000FF7F, that is 255 * 256 +
    // 127 = 65407.
    EXPECT_EQ("Color_4278190335", groups[0].material);
    EXPECT_EQ(groups[0].material, groups[1].material) << "same colour and opacity, one material";
    EXPECT_EQ("Color_65407", groups[2].material) << "blue 255, alpha 127";

    // The number of vertices in the groups already checked. OBJ numbers run through the whole file
    // from 1, while the query's indices start at 0 for each part. If the earlier groups hold 6
    // vertices, index 0 of the next group must appear as 7.
    uint32_t vertexOffset = 0;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        SCOPED_TRACE(i);
        const ObjGroup& g = groups[i];
        // Group i is taken to be part 3 + i. This holds because the part ids follow one another
        // without gaps and the group lines checked above show the same order.
        ug::VisualizationPartQuery query(m.model.p(), 0, 0, 3 + int(i));
        std::vector<unsigned int> indices;
        std::vector<Vec3d> vertices, normals;
        query.visibleIndexedTriangles(&indices, &vertices);
        query.visibleNodesNormals(&normals);
        // The exact sequence expected in a group without textures: the material, then all
        // vertices, all normals and all faces. It also ensures that there are no vt lines and
        // nothing unknown.
        const std::string order = "m" + std::string(vertices.size(), 'v') + std::string(normals.size(), 'n') +
                                  std::string(indices.size() / 3, 'f');
        EXPECT_EQ(order, g.order);
        ASSERT_EQ(vertices.size(), g.vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            EXPECT_EQ(objVertexLine("v", vertices[v]), g.vertices[v]);
            EXPECT_EQ(objVertexLine("vn", normals[v]), g.normals[v]);
        }
        for (size_t f = 0; f < indices.size() / 3; ++f)
        {
            std::string face = "f";
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t n = indices[3 * f + c] + 1 + vertexOffset;
                // The empty place between the two slashes stands for the missing texture number.
                // Vertex and normal share a number because one normal is written per vertex.
                face += " " + std::to_string(n) + "//" + std::to_string(n);
            }
            EXPECT_EQ(face, g.faces[f]);
        }
        vertexOffset += uint32_t(vertices.size());
    }

    const std::string mtl = objReadText(dir + "shells.mtl");
    // Comparing the whole text shows that three groups gave just two materials. The order is that
    // of the names as text: "Color_4278190335" comes before "Color_65407" because '4' sorts before
    // '6', although its number is larger. Opacity appears in the name of a material but in no line
    // below it.
    EXPECT_EQ("# Wavefront MTL exported by Quillon Studio Modules " + std::string(CoreComponent::versionString()) +
                      "\n\nnewmtl Color_4278190335\nKd 1 0 0\n\nnewmtl Color_65407\nKd 0 0 1\n",
              mtl)
            << "colour materials once each, in name order";
    objCheckWithReaders(dir + "shells.obj", m.model.p(), {{3, false}, {4, false}, {5, false}});
}

TEST(ExportWavefrontObj, FringesGiveATextureMaterialWithASquareLegendWrittenOnce)
{
    exptest::ShellModel m({{3, 1, 1, 0}, {4, 2, 1, 1}, {5, 1, 1, 2}});
    // With the model's fringes on, this part alone goes back to its plain colour. The file then
    // mixes a group without texture coordinates and groups with them, which is where vertex and
    // texture numbers drift apart.
    m.model->partSettings(0, 3)->setFringesVisible(false);
    ASSERT_TRUE(m.update(true));

    const std::string dir = objTestDir("fringes");
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(dir + "result.final.obj")));
    // Mended: the base name ended at the first dot, so that result.final.obj
    // and result.draft.obj in one folder wrote over each other's materials.
    EXPECT_TRUE(objExists(dir + "result.final.mtl")) << "the base name ends at the last dot";
    const std::vector<ObjGroup> groups = objGroups(objLines(objReadText(dir + "result.final.obj")));
    ASSERT_EQ(3u, groups.size());
    EXPECT_EQ(0u, groups[0].textures.size());
    EXPECT_EQ("result.final_Scalar1", groups[1].material);
    EXPECT_EQ("result.final_Scalar1", groups[2].material);

    // Corners: the first group vertex//normal, the next ones
    // vertex/texture/normal with texture numbers from 1.
    EXPECT_EQ(0u, groups[0].faces[0].find("f 1//1 ")) << groups[0].faces[0];
    ug::VisualizationPartQuery query(m.model.p(), 0, 0, 4);
    std::vector<unsigned int> indices;
    std::vector<Vec3d> vertices;
    std::vector<Vec2f> textures;
    query.visibleIndexedTriangles(&indices, &vertices);
    query.visibleNodesTextureCoordinates(&textures);
    ASSERT_EQ(vertices.size(), groups[1].textures.size());
    // The first coordinate is written unchanged and the second is halved: (0.25, 1) becomes "vt
    // 0.25 0.5 ".
    for (size_t v = 0; v < textures.size(); ++v)
        EXPECT_EQ("vt " + objG(textures[v].x()) + " " + objG(textures[v].y() / 2) + " ", groups[1].textures[v]);
    // The group before has no texture coordinates, so texture numbers still start at 1 here while
    // vertex and normal numbers are moved on by its vertices. With 4 vertices before and a first
    // index of 0, the face must begin "f 5/1/5 ".
    const size_t first = indices[0] + 1;
    const size_t before = groups[0].vertices.size();
    EXPECT_EQ(0u, groups[1].faces[0].find("f " + std::to_string(first + before) + "/" + std::to_string(first) + "/" +
                                          std::to_string(first + before) + " "))
            << groups[1].faces[0];
    EXPECT_EQ("m" + std::string(vertices.size(), 'v') + std::string(vertices.size(), 't') +
                      std::string(vertices.size(), 'n') + std::string(indices.size() / 3, 'f'),
              groups[1].order);
    const std::string mtl = objReadText(dir + "result.final.mtl");
    EXPECT_NE(std::string::npos, mtl.find("\nnewmtl result.final_Scalar1\nmap_Kd result.final_Scalar1.png\n")) << mtl;
    // The search starts one character after the first hit, so it finds a second map_Kd if there is
    // one. The check above has already made sure that the first exists.
    EXPECT_EQ(std::string::npos, mtl.find("map_Kd", mtl.find("map_Kd") + 1)) << "one texture material";

    PtrRef<Image> legend = new Image;
    query.fringesLegendTextureImage(legend.p());
    const std::pair<unsigned, unsigned> size = objPngSize(dir + "result.final_Scalar1.png");
    // The query's legend picture is the reference. The file must keep its width and take that same
    // width as its height, whatever height the legend had.
    EXPECT_EQ(legend->width(), size.first);
    EXPECT_EQ(legend->width(), size.second) << "square";
    objCheckWithReaders(dir + "result.final.obj", m.model.p(), {{3, false}, {4, true}, {5, true}});
}

// The names an OBJ file's lines give, as a reader takes them: the words of
// a line split at blanks. Each name (the material library, every material a
// group uses, the texture of each material) must be one word, and the files
// they name must lie beside the OBJ file (mended: "my model.obj" wrote
// "mtllib my model.mtl", which readers take for two libraries, neither
// there, and drew the model without its texture).
TEST(ExportWavefrontObj, NamesWithBlanksOrDotsGiveMaterialsThatReadersFind)
{
    // One plain and one fringed part, so a correct library has one colour material and one texture
    // material, and one group uses the texture.
    exptest::ShellModel m({{3, 1, 1, 0}, {4, 2, 1, 1}});
    m.model->partSettings(0, 3)->setFringesVisible(false);
    ASSERT_TRUE(m.update(true));
    const std::string dir = objTestDir("names");
    // Splits at blanks and tabs alike, as a reader of the format does. A name with either inside
    // would come out as two words and fail the size checks below.
    const auto words = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        std::string word;
        while (in >> word) out.push_back(word);
        return out;
    };
    struct Case
    {
        const char* obj;
        // The stem the exporter must use for the library, the texture material and the picture.
        // Blank, tab and '#' each become an underscore, and just the part after the last dot is
        // cut off, so "block.v1" keeps its dot. The OBJ file itself keeps the name it was given.
        const char* base;
    } const cases[] = {{"my model.obj", "my_model"}, {"a\tb#c.obj", "a_b_c"}, {"block.v1.obj", "block.v1"},
                       {"block.v2.obj", "block.v2"}, {".hidden.obj", ".hidden"}};
    for (const Case& c : cases)
    {
        exp::ExportWavefrontObj exporter(m.model.p(), 0);
        ASSERT_TRUE(exporter.save(Str(dir + c.obj))) << c.obj;
        const std::vector<std::string> lines = objLines(objReadText(dir + c.obj));
        ASSERT_GT(lines.size(), 2u) << c.obj;
        const std::vector<std::string> library = words(lines[2]);
        ASSERT_EQ((std::vector<std::string>{"mtllib", std::string(c.base) + ".mtl"}), library) << c.obj;
        ASSERT_TRUE(objExists(dir + library[1])) << c.obj;
        // Every material the groups use is one word that the library
        // defines; a texture's map_Kd names a picture beside the OBJ file.
        std::map<std::string, std::string> textures;
        // Carries the name from a newmtl line to the map_Kd line that follows it, so the map links
        // each texture material with its picture.
        std::string material;
        for (const std::string& line : objLines(objReadText(dir + library[1])))
        {
            const std::vector<std::string> w = words(line);
            if (w.size() == 2 && w[0] == "newmtl") material = w[1];
            if (w.size() == 2 && w[0] == "map_Kd") textures[material] = w[1];
            // The shapes allowed for a library line: empty, a comment, a keyword with one name, or
            // Kd with its three numbers. A name with a blank in it would make a line of three
            // words and fail here.
            EXPECT_TRUE(w.empty() || w[0] == "#" || w.size() == 2 || (w[0] == "Kd" && w.size() == 4))
                    << c.obj << ": " << line;
        }
        ASSERT_EQ(1u, textures.size()) << c.obj;
        EXPECT_EQ(std::string(c.base) + "_Scalar1", textures.begin()->first) << c.obj;
        EXPECT_EQ(std::string(c.base) + "_Scalar1.png", textures.begin()->second) << c.obj;
        // A width above 0 means that the picture named in the library exists under that very name
        // and has a PNG header.
        EXPECT_NE(0u, objPngSize(dir + textures.begin()->second).first) << c.obj;
        size_t textured = 0;
        for (const std::string& line : lines)
        {
            const std::vector<std::string> w = words(line);
            if (w.empty() || w[0] != "usemtl") continue;
            ASSERT_EQ(2u, w.size()) << c.obj << ": " << line;
            // count gives 1 for a material that has a texture and 0 for a plain colour, so the sum
            // is the number of textured groups.
            textured += textures.count(w[1]);
        }
        EXPECT_EQ(1u, textured) << c.obj << ": the fringed part's group uses the texture material";
        const std::string text = objRunScript("obj_text_check.py", "'" + dir + c.obj + "'");
        EXPECT_EQ(0u, text.rfind("ok ", 0)) << c.obj << ": " << text;
    }
    // Two names that begin alike keep their own materials.
    EXPECT_NE(std::string::npos, objReadText(dir + "block.v1.mtl").find("map_Kd block.v1_Scalar1.png"));
    EXPECT_NE(std::string::npos, objReadText(dir + "block.v2.mtl").find("map_Kd block.v2_Scalar1.png"));
}

TEST(ExportWavefrontObj, CutSurfacesCarryNoNormalsAndFollowThePlaneMaterial)
{
    // The model holds the cube of part 20 and no shells. The cube reaches from z = 2 to z = 3, so
    // planes through (0.5, 0.5, 2.5) cut it through the middle.
    exptest::ShellModel m({}, false, true);
    PtrRef<ug::CuttingPlane> plain = new ug::CuttingPlane;
    plain->setPoint(Vec3d(0.5, 0.5, 2.5));
    plain->setNormal(Vec3d(0, 0, 1));
    plain->setPlaneSurfaceVisible(true);
    // Needed on both planes because part 20 is hidden further down: the cut has to come from a
    // part that is itself not shown.
    plain->setComputeFromVisibleParts(false);
    plain->setUseSourcePartColor(false);
    plain->setSurfaceColor(Color3f(0, 1, 0));
    m.model->addCuttingPlane(plain.p());
    PtrRef<ug::CuttingPlane> fringed = new ug::CuttingPlane;
    fringed->setPoint(Vec3d(0.5, 0.5, 2.5));
    fringed->setNormal(Vec3d(1, 0, 0));
    fringed->setPlaneSurfaceVisible(true);
    fringed->setComputeFromVisibleParts(false);
    // This plane names the scalar result itself. The model is updated with its own fringes off, so
    // the texture on this cut comes from the plane's setting and not from the part's.
    fringed->setMapScalarResultId(1);
    m.model->addCuttingPlane(fringed.p());
    m.model->partSettings(0, 20)->setVisible(false);
    ASSERT_TRUE(m.update(false));

    const std::string dir = objTestDir("cuts");
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(dir + "cut.obj")));
    const std::vector<ObjGroup> groups = objGroups(objLines(objReadText(dir + "cut.obj")));
    ASSERT_EQ(2u, groups.size()) << "a hidden part still gets its cut groups";
    EXPECT_EQ("g GeoIndex=0 DrawStyle=Triangles PartID=20 PartName=\"Part Id: 20\" CuttingPlaneIdx=\"0\"", groups[0].groupLine);
    EXPECT_EQ("g GeoIndex=0 DrawStyle=Triangles PartID=20 PartName=\"Part Id: 20\" CuttingPlaneIdx=\"1\"", groups[1].groupLine);
    // 16711935 is 0x00FF00FF: green 255 and alpha 255, the colour set on the plane and not that of
    // the part.
    EXPECT_EQ("Color_16711935", groups[0].material) << "green, opaque";
    EXPECT_EQ("cut_Scalar1", groups[1].material);
    for (const ObjGroup& g : groups) EXPECT_TRUE(g.normals.empty());
    ASSERT_FALSE(groups[0].faces.empty());
    // With neither normals nor texture coordinates a corner is a bare vertex number, as in "f 1 2
    // 3".
    EXPECT_EQ(std::string::npos, groups[0].faces[0].find('/')) << groups[0].faces[0];
    const size_t firstVertex = groups[0].vertices.size() + 1;
    ASSERT_FALSE(groups[1].faces.empty());
    EXPECT_NE(std::string::npos, groups[1].faces[0].find("/")) << groups[1].faces[0];
    // A slash but no double slash: the corners of the fringed cut have the form vertex/texture,
    // with no place for a normal.
    EXPECT_EQ(std::string::npos, groups[1].faces[0].find("//")) << groups[1].faces[0];
    EXPECT_EQ(groups[1].vertices.size(), groups[1].textures.size());
    // Vertex numbers continue after the first cut; texture numbers start at 1.
    std::istringstream corners(groups[1].faces[0].substr(2));
    std::string corner;
    while (corners >> corner)
    {
        const size_t slash = corner.find('/');
        const unsigned long v = std::stoul(corner.substr(0, slash));
        const unsigned long t = std::stoul(corner.substr(slash + 1));
        EXPECT_GE(v, firstVertex);
        // The first cut has vertices but no texture coordinates, so the two numbers differ by
        // exactly its vertex count. After 4 vertices the first corner of this group could read
        // "5/1".
        EXPECT_EQ(v - groups[0].vertices.size(), t);
    }
    const std::pair<unsigned, unsigned> size = objPngSize(dir + "cut_Scalar1.png");
    EXPECT_GT(size.first, 0u);
    EXPECT_EQ(size.first, size.second);
    const std::string text = objRunScript("obj_text_check.py", "'" + dir + "cut.obj'");
    EXPECT_EQ(0u, text.rfind("ok 2 groups", 0)) << text;
}

// Texture numbers run on across every group that has them: fringed part
// surfaces, then two fringed cut surfaces one after the other, then a plain
// one. Each corner of a group names its own vertex and texture coordinate:
// the same place in the group's lines of each kind.
TEST(ExportWavefrontObj, TextureNumbersRunOnAcrossFringedCutSurfaces)
{
    exptest::ShellModel m({{3, 2, 2, 0}}, false, true);
    const struct
    {
        Vec3d normal;
        // A result id of -1 leaves the third plane without fringes, so a plain group follows the
        // textured ones.
        int scalarId;
    } planes[] = {{Vec3d(1, 0, 0), 1}, {Vec3d(0, 1, 0), 1}, {Vec3d(0, 0, 1), -1}};
    std::vector<PtrRef<ug::CuttingPlane>> kept;
    for (const auto& p : planes)
    {
        PtrRef<ug::CuttingPlane> plane = new ug::CuttingPlane;
        plane->setPoint(Vec3d(0.5, 0.5, 2.5));
        plane->setNormal(p.normal);
        plane->setPlaneSurfaceVisible(true);
        plane->setComputeFromVisibleParts(false);
        plane->setMapScalarResultId(p.scalarId);
        m.model->addCuttingPlane(plane.p());
        kept.push_back(plane);
    }
    ASSERT_TRUE(m.update(true));

    const std::string dir = objTestDir("cut-textures");
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    ASSERT_TRUE(exporter.save(Str(dir + "cuts.obj")));
    const std::vector<ObjGroup> groups = objGroups(objLines(objReadText(dir + "cuts.obj")));
    // The surfaces of all parts come first, here parts 3 and 20, and then the cuts in the order in
    // which the planes were added.
    ASSERT_EQ(5u, groups.size()) << "two fringed surfaces, three cut surfaces";
    EXPECT_EQ(std::string::npos, groups[1].groupLine.find("CuttingPlaneIdx"));
    EXPECT_NE(std::string::npos, groups[2].groupLine.find("CuttingPlaneIdx=\"0\""));
    EXPECT_NE(std::string::npos, groups[3].groupLine.find("CuttingPlaneIdx=\"1\""));
    EXPECT_NE(std::string::npos, groups[4].groupLine.find("CuttingPlaneIdx=\"2\""));
    const std::vector<size_t> textured = {0, 1, 2, 3};
    for (size_t i : textured) EXPECT_EQ(groups[i].vertices.size(), groups[i].textures.size()) << i;
    EXPECT_TRUE(groups[4].textures.empty());

    // Two separate counts, since a group without texture coordinates moves on the vertex numbers
    // alone. Both are raised after a group is checked, so inside the loop they hold the totals of
    // the groups before it.
    unsigned long verticesBefore = 0, texturesBefore = 0;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const ObjGroup& g = groups[i];
        ASSERT_FALSE(g.faces.empty()) << i;
        for (const std::string& face : g.faces)
        {
            std::istringstream corners(face.substr(2));
            std::string corner;
            while (corners >> corner)
            {
                const size_t slash = corner.find('/');
                // In a plain group there is no slash, so slash is npos and substr takes the whole
                // corner as the vertex number.
                const unsigned long v = std::stoul(corner.substr(0, slash));
                // Numbers start at 1, so a group that follows n vertices and has k of its own owns
                // the numbers n + 1 to n + k. A corner outside that range would borrow a vertex
                // from another group.
                ASSERT_GT(v, verticesBefore) << i << ": " << face;
                ASSERT_LE(v, verticesBefore + g.vertices.size()) << i << ": " << face;
                if (g.textures.empty())
                {
                    EXPECT_EQ(std::string::npos, slash) << i << ": " << face;
                    continue;
                }
                ASSERT_NE(std::string::npos, slash) << i << ": " << face;
                const unsigned long t = std::stoul(corner.substr(slash + 1));
                EXPECT_EQ(v - verticesBefore, t - texturesBefore) << "group " << i << ": " << face;
            }
        }
        verticesBefore += g.vertices.size();
        texturesBefore += g.textures.size();
    }
    const std::string text = objRunScript("obj_text_check.py", "'" + dir + "cuts.obj'");
    EXPECT_EQ(0u, text.rfind("ok 5 groups", 0)) << text;
}

TEST(ExportWavefrontObj, NothingVisibleMakesNoFiles)
{
    exptest::ShellModel m({{3, 1, 1, 0}}, true);
    m.model->partSettings(0, 3)->setVisible(false);
    // Part 9 stays visible but draws its quad as lines, and it also has a beam and a point
    // element. So there is something on screen, yet no surface to export, and that must count as
    // nothing.
    m.model->partSettings(0, 9)->setDrawStyle(ug::PartSettings::LINES);
    ASSERT_TRUE(m.update(false));
    const std::string dir = objTestDir("nothing");
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    EXPECT_FALSE(exporter.save(Str(dir + "none.obj")));
    EXPECT_FALSE(objExists(dir + "none.obj"));
    EXPECT_FALSE(objExists(dir + "none.mtl"));
}

// The numbers are the C locale's whatever the process locale says.
TEST(ExportWavefrontObj, NumbersKeepTheDecimalPointUnderADecimalCommaLocale)
{
    // 0.25 needs a decimal separator and is exact in binary, so the written text is certain:
    // "0.25", or "0,25" if the locale got through.
    exptest::ShellModel m({{3, 1, 1, 0.25}});
    ASSERT_TRUE(m.update(true));
    const std::string dir = objTestDir("locale");
    // Copied into a string because the text setlocale returns may be overwritten by the next call
    // to it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale here";
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    const bool saved = exporter.save(Str(dir + "comma.obj"));
    // Restored before any ASSERT can leave the test; otherwise the tests that follow in this
    // process would run under the comma locale. The expected text built further down also relies
    // on it.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(saved);
    const std::string text = objReadText(dir + "comma.obj");
    EXPECT_NE(std::string::npos, text.find("v 0 0 0.25 \n")) << text;
    EXPECT_EQ(std::string::npos, text.find(',')) << text;
    objCheckWithReaders(dir + "comma.obj", m.model.p(), {{3, true}});
}

// The OBJ, MTL and PNG files are one group: a failure at any step of any of
// them (the table's writes, closes and renames, and targets that are no
// regular file) answers false, logs the reason once and leaves all three
// as they were.
TEST(ExportWavefrontObj, TheFilesPassTheWriteFailureTableTogether)
{
    // One fringed and one plain part, so that a successful export writes all three files and the
    // library holds both kinds of material.
    exptest::ShellModel m({{3, 6, 6, 0}, {4, 2, 2, 1}});
    m.model->partSettings(0, 4)->setFringesVisible(false);
    ASSERT_TRUE(m.update(true));
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    qlntest::WriteFailureTableOptions options;
    options.targetName = "frame.obj";
    // The two files the exporter writes beside the target. They have to match the names it derives
    // from frame.obj, or the table would watch files that the export does not touch.
    options.earlierNeighbours = {"frame.mtl", "frame_Scalar1.png"};
    qlntest::RunWriteFailureTable(
        "Wavefront OBJ export",
        [&](const std::string& target) {
            // Made anew for each run of the table, so the text handed back holds the messages of
            // this one save.
            logtest::CaptureAllLevels capture("qln.comp.Export");
            qlntest::WriteOutcome outcome;
            outcome.ok = exporter.save(Str(target));
            outcome.error = capture.joined();
            // A run that answers true must also have left complete files: two groups, a library
            // that names the picture, and a square picture that is not empty.
            if (outcome.ok)
            {
                const std::string base = target.substr(0, target.size() - 4);
                EXPECT_EQ(2u, objGroups(objLines(objReadText(target))).size());
                EXPECT_NE(std::string::npos, objReadText(base + ".mtl").find("map_Kd frame_Scalar1.png"));
                const std::pair<unsigned, unsigned> size = objPngSize(base + "_Scalar1.png");
                EXPECT_GT(size.first, 0u);
                EXPECT_EQ(size.first, size.second);
            }
            return outcome;
        },
        options);
}

// The OBJ file is begun first but takes its place last, after the texture
// its groups name and the material library: a viewer that finds the OBJ
// file finds what it names. A failed rename names the file it was for, and
// the files placed before it get their earlier forms back.
TEST(ExportWavefrontObj, TheObjFileTakesItsPlaceAfterItsTextureAndMaterials)
{
    exptest::ShellModel m({{3, 2, 2, 0}});
    ASSERT_TRUE(m.update(true));
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    const std::string folder = qlntest::wft::freshFolder("ExportWavefrontObj", "placing");
    // Gives each file a text of its own, so the snapshots show which file was replaced or whether
    // two were mixed up.
    const auto writeEarlierFiles = [&folder] {
        for (const char* name : {"frame.obj", "frame.mtl", "frame_Scalar1.png"})
            qlntest::wft::writeAll(folder + "/" + name, std::string("earlier ") + name);
    };
    writeEarlierFiles();
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    {
        // The three renames of a clean export.
        qlntest::FileWriteFaultScope counting;
        ASSERT_TRUE(exporter.save(Str(folder + "/frame.obj")));
        EXPECT_EQ(3, zvl::FileWriteFaults::counted(zvl::FileWriteFaults::STEP_RENAME));
    }
    writeEarlierFiles();
    // The successful export has replaced the three files, so they are written again. Equality with
    // the first snapshot also shows that the export left no additional file in the folder.
    ASSERT_EQ(before, qlntest::wft::snapshot(folder));
    // The order in which the files take their places: if rename 1 fails the message must name the
    // picture, for rename 2 the library and for rename 3 the OBJ file.
    const char* placed[] = {"frame_Scalar1.png", "frame.mtl", "frame.obj"};
    for (int rename = 1; rename <= 3; ++rename)
    {
        SCOPED_TRACE(rename);
        logtest::CaptureAllLevels capture("qln.comp.Export");
        {
            // The inner braces end the fault before the checks, so they read the folder with file
            // handling back to normal.
            qlntest::FileWriteFaultScope fault(zvl::FileWriteFaults::STEP_RENAME, rename, EACCES);
            EXPECT_FALSE(exporter.save(Str(folder + "/frame.obj")));
        }
        const std::string target = folder + "/" + placed[rename - 1];
        EXPECT_EQ(std::vector<std::string>{"Cannot write the Wavefront OBJ export file '" + target +
                                           "': Permission denied"},
                  capture.messages());
        // For rename 2 the picture was already in place, and for rename 3 the library too. Both
        // must have been put back to their earlier contents, not merely left alone.
        EXPECT_EQ(before, qlntest::wft::snapshot(folder));
    }
}

// Mended: a texture that could not be written let the export go on and
// answer true, with a material naming a picture that was not there.
TEST(ExportWavefrontObj, ATextureThatCannotBeWrittenFailsTheWholeExport)
{
    exptest::ShellModel m({{3, 4, 4, 0}});
    ASSERT_TRUE(m.update(true));
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    const std::string folder = qlntest::wft::freshFolder("ExportWavefrontObj", "texture");
    qlntest::wft::writeAll(folder + "/frame.obj", "earlier obj");
    // A directory under the picture's name is a target that cannot be replaced by a file. It is
    // made before the snapshot, so it is part of the state that must remain.
    ASSERT_EQ(0, ::mkdir((folder + "/frame_Scalar1.png").c_str(), 0777));
    const std::map<std::string, std::string> before = qlntest::wft::snapshot(folder);
    logtest::CaptureAllLevels capture("qln.comp.Export");
    EXPECT_FALSE(exporter.save(Str(folder + "/frame.obj")));
    EXPECT_EQ(before, qlntest::wft::snapshot(folder)) << "no MTL file, the earlier OBJ file kept";
    const std::string png = folder + "/frame_Scalar1.png";
    EXPECT_EQ(std::vector<std::string>{"Cannot write the Wavefront OBJ export file '" + png + "': '" + png +
                                       "' is not a regular file"},
              capture.messages());
}

TEST(ExportWavefrontObj, FilesThatCannotBeMadeAnswerFalseWithTheReason)
{
    exptest::ShellModel m({{3, 2, 2, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportWavefrontObj exporter(m.model.p(), 0);
    // The folder starts empty, so the last check of the test can simply ask that it still is.
    const std::string folder = qlntest::wft::freshFolder("ExportWavefrontObj", "unmade");
    struct Case
    {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"no/such/folder/x.obj", "Cannot write the Wavefront OBJ export file '" + folder +
                                     "/no/such/folder/x.obj': No such file or directory"},
        // The material library would be written over the OBJ file.
        {"x.mtl", "Cannot write the Wavefront OBJ file '" + folder +
                      "/x.mtl': Its material library would take the same name"},
    };
    for (const Case& c : cases)
    {
        logtest::CaptureAllLevels capture("qln.comp.Export");
        EXPECT_FALSE(exporter.save(Str(folder + "/" + c.name))) << c.name;
        // The list must hold exactly this message: a second report of the same failure would fail
        // the test as well as a missing one.
        EXPECT_EQ(std::vector<std::string>{c.message}, capture.messages()) << c.name;
    }
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
}

TEST(ExportWavefrontObj, ColourNamesPackTheTruncatedChannels)
{
    EXPECT_EQ("Color_4278190335", exp::ExportWavefrontObjPrivate::colorName(Color4f(1, 0, 0, 1)));
    // 0.5 * 255 is 127.5, which is cut to 127, or 0x7F. Four such bytes make 0x7F7F7F7F, which is
    // 2139062143; rounding up would give 0x80 in each channel and another name.
    EXPECT_EQ("Color_2139062143", exp::ExportWavefrontObjPrivate::colorName(Color4f(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ("Color_0", exp::ExportWavefrontObjPrivate::colorName(Color4f(0, 0, 0, 0)));
}

// Rows of the square: the first w - x copy row 0, the last x copy row 1,
// x = round((h - 1) w / h).
TEST(ExportWavefrontObj, SquareTexturesRepeatTheFirstTwoRows)
{
    struct Case
    {
        unsigned int width, height, rowsOfRowOne;
    };
    // For 5 by 2 the formula gives round(2.5) = 3, so rows 0 and 1 copy row 0 and rows 2 to 4 copy
    // row 1. For 4 by 3 it gives round(2.67) = 3, and the third row of the picture is not used.
    // With height 1 no row 1 is needed. The 1 by 2 picture shrinks to a single pixel taken from
    // row 1.
    for (const Case& c : {Case{4, 1, 0}, Case{4, 2, 2}, Case{5, 2, 3}, Case{4, 3, 3}, Case{1, 2, 1}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PtrRef<Image> image = new Image(c.width, c.height);
        // Green holds the number of the source row, so a row of the result tells where it was
        // copied from.
        for (unsigned int y = 0; y < c.height; ++y)
            for (unsigned int x = 0; x < c.width; ++x) image->setPixel(x, y, uint8_t(x), uint8_t(y), 7, 255);
        ASSERT_TRUE(exp::ExportWavefrontObjPrivate::createSquareTexture(image.p()));
        ASSERT_EQ(c.width, image->width());
        ASSERT_EQ(c.width, image->height());
        for (unsigned int y = 0; y < c.width; ++y)
        {
            const uint8_t expectedRow = y < c.width - c.rowsOfRowOne ? 0 : 1;
            // Four bytes per pixel, and offset 1 is the green byte of the first pixel in row y.
            EXPECT_EQ(expectedRow, image->rawPointer()[size_t(y) * c.width * 4 + 1]) << "row " << y;
        }
    }
    PtrRef<Image> empty = new Image;
    asserttest::expectAssertRefused([&] { (void)exp::ExportWavefrontObjPrivate::createSquareTexture(empty.p()); },
                                    "width > 0", nullptr, asserttest::MessagePlace::Anywhere);
}

// What the model cannot give (no source, no state) is reported and answered
// by false without any file.
TEST(ExportWavefrontObj, AModelWithoutSourceOrStatesIsRefused)
{
    const std::string dir = objTestDir("refused");
    PtrRef<ug::UnstructGridModel> empty = new ug::UnstructGridModel;
    exp::ExportWavefrontObj noSource(empty.p(), 0);
    asserttest::expectAssertRefused([&] { (void)noSource.save(Str(dir + "a.obj")); }, "directory", nullptr,
                                    asserttest::MessagePlace::Anywhere);

    exptest::ShellModel m({{3, 1, 1, 0}});
    ASSERT_TRUE(m.update(false));
    exp::ExportWavefrontObj pastTheStates(m.model.p(), 0);
    // The state ids are emptied after the exporter was made. The refusal therefore comes from
    // save, which looks at the model's states as they are at that moment.
    m.model->modelSpec().setStateIds({});
    asserttest::expectAssertRefused([&] { (void)pastTheStates.save(Str(dir + "b.obj")); }, "stateIds.size() > 0",
                                    nullptr, asserttest::MessagePlace::Anywhere);
    // Two states give the frame indices 0 and 1, so the exporter below with index 2 is the first
    // one past the end.
    m.model->modelSpec().setStateIds({1, 1});
    exp::ExportWavefrontObj frameTwo(m.model.p(), 2);
    {
        // Here a failed assertion lets the code run on, which tests the other half of the rule:
        // save must still answer false by itself. Each of the two conditions is expected to be
        // reported once.
        asserttest::ContinueOnAssert asserts;
        EXPECT_FALSE(noSource.save(Str(dir + "a.obj")));
        EXPECT_FALSE(frameTwo.save(Str(dir + "c.obj")));
        EXPECT_EQ(1u, asserts.countOf("directory"));
        EXPECT_EQ(1u, asserts.countOf("m_frameIndex < stateIds.size()"));
    }
    // Covers both ways of refusing. None of the saves above may leave an OBJ file or a library
    // behind.
    for (const char* name : {"a.obj", "b.obj", "c.obj", "a.mtl", "b.mtl", "c.mtl"}) EXPECT_FALSE(objExists(dir + name));
}
