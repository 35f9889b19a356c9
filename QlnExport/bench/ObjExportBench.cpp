// The OBJ writer on the 1M-quad shell with node fringes (2M triangles, one
// textured group with normals and texture coordinates), held in the same
// run against:
// - VTK's vtkOBJWriter writing the same triangles, normals and texture
//   coordinates (obj_write_peer.py, Debian's python3-vtk9), cold and warm;
// - the least work of its text: the query's numbers formatted with
//   std::to_chars into one buffer and written with one fwrite.
// Counters: cold_s (first save in the process) and warm_s (best of the
// others); the OBJ file's size.

#include "ExportBenchSupport.h"

#include "qlnExpExportWavefrontObj.h"

#include "qlnUgVisualizationPartQuery.h"

#include <charconv>
#include <filesystem>
#include <vector>

#ifndef QLN_EXPORT_BENCH_DIR
#define QLN_EXPORT_BENCH_DIR "."
#endif

namespace {

const unsigned int kObjQuads = 1000;

long long ObjFileSize(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const long long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void BM_ObjSave(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kObjQuads, true);
    // A folder of its own, as the export writes its material and texture
    // files beside the model.
    const std::string folder = krbench::ProcessTempFolder("ObjExportBench");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/ObjExportBench.obj";
    qln::exp::ExportWavefrontObj exporter(shell.model.p(), 0);
    expbench::ColdAndWarm(state, [&] { return exporter.save(qln::Str(path)); });
    state.counters["file_MB"] = ObjFileSize(path) / 1e6;
}
BENCHMARK(BM_ObjSave)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same numbers and lines, formatted straight into one buffer.
void BM_ObjToCharsFloor(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kObjQuads, true);
    qln::ug::VisualizationPartQuery query(shell.model.p(), 0, 0, 1);
    std::vector<unsigned int> indices;
    std::vector<qln::Vec3d> vertices, normals;
    std::vector<qln::Vec2f> textures;
    query.visibleIndexedTriangles(&indices, &vertices);
    query.visibleNodesNormals(&normals);
    query.visibleNodesTextureCoordinates(&textures);
    const std::string path = krbench::ProcessTempFile("ObjExportBenchFloor.obj");
    std::string buffer;
    expbench::ColdAndWarm(state, [&] {
        buffer.clear();
        buffer.reserve(128 * vertices.size() + 40 * indices.size());
        char text[32];
        auto put = [&](double value) {
            const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
            buffer.append(text, r.ptr);
            buffer += ' ';
        };
        for (const qln::Vec3d& v : vertices)
        {
            buffer += "v ";
            put(v.x()), put(v.y()), put(v.z());
            buffer += '\n';
        }
        for (const qln::Vec2f& t : textures)
        {
            buffer += "vt ";
            put(t.x()), put(t.y() / 2.0f);
            buffer += '\n';
        }
        for (const qln::Vec3d& n : normals)
        {
            buffer += "vn ";
            put(n.x()), put(n.y()), put(n.z());
            buffer += '\n';
        }
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            buffer += 'f';
            for (size_t c = 0; c < 3; ++c)
            {
                const std::to_chars_result r = std::to_chars(text, text + sizeof text, indices[i + c] + 1);
                for (int k = 0; k < 3; ++k)
                {
                    buffer += k == 0 ? ' ' : '/';
                    buffer.append(text, r.ptr);
                }
            }
            buffer += '\n';
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
        return std::fclose(file) == 0 && written;
    });
    state.counters["file_MB"] = buffer.size() / 1e6;
}
BENCHMARK(BM_ObjToCharsFloor)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ObjVtkPeer(benchmark::State& state)
{
    expbench::PythonPeer(state, std::string(QLN_EXPORT_BENCH_DIR) + "/obj_write_peer.py",
                         std::to_string(kObjQuads) + " " + krbench::ProcessTempFile("ObjExportBenchPeer.obj"));
}
BENCHMARK(BM_ObjVtkPeer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
