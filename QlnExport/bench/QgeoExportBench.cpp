// The compact geometry writer on the 1M-quad shell (2M triangles over 1M
// vertices in one record), held in the same run against one fwrite of the
// same bytes (built once before the timing). Counters: cold_s (first save
// in the process), warm_s (best of the others) and the file's size.

#include "ExportBenchSupport.h"

#include "qlnExpExportQgeo.h"

#include "qlnUgVisualizationPartQuery.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const unsigned int kQgeoQuads = 1000;

void BM_QgeoSave(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kQgeoQuads, false);
    const std::string path = krbench::ProcessTempFile("QgeoExportBench.qgeo");
    qln::exp::ExportQgeo exporter(shell.model.p(), 0);
    expbench::ColdAndWarm(state, [&] { return exporter.save(qln::Str(path)); });
}
BENCHMARK(BM_QgeoSave)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QgeoFwriteFloor(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kQgeoQuads, false);
    qln::ug::VisualizationPartQuery query(shell.model.p(), 0, 0, 1);
    std::vector<unsigned int> indices;
    std::vector<qln::Vec3d> vertices;
    query.visibleIndexedTriangles(&indices, &vertices);
    std::vector<int32_t> words = {12072001, 0, 1, 1, 0, int32_t(vertices.size()), 0, -1, int32_t(indices.size() / 3), 3};
    for (const qln::Vec3d& v : vertices)
        for (double c : {v.x(), v.y(), v.z()})
        {
            const float f = static_cast<float>(c);
            int32_t w;
            std::memcpy(&w, &f, 4);
            words.push_back(w);
        }
    words.insert(words.end(), indices.begin(), indices.end());
    const std::string path = krbench::ProcessTempFile("QgeoExportBenchFloor.qgeo");
    expbench::ColdAndWarm(state, [&] {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        const bool written = std::fwrite(words.data(), 4, words.size(), file) == words.size();
        return std::fclose(file) == 0 && written;
    });
    state.counters["file_MB"] = 4.0 * words.size() / 1e6;
}
BENCHMARK(BM_QgeoFwriteFloor)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
