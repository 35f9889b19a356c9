// Exporting the rebuilt model of 10,000 parts of 100 triangles (10 looks)
// as a compact geometry file, against BM_GeoExportFwriteBaseline in the
// same run: the same number of bytes written with one fwrite into the same
// folder.

#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

// Builds the model and updates it before returning, so the timed loop in BM_GeoExportGeometry
// covers the export alone.
PtrRef<GeometryModel> geoExportBenchModel()
{
    // A function-local static runs its initializer once per process, so a second call builds
    // another model without initializing again.
    static const bool s_initialized = [] {
        Instance instance;
        return GeometryComponent::initialize(&instance);
    }();
    (void)s_initialized;
    PtrRef<GeometryModel> model = new GeometryModel;
    std::vector<unsigned int> indices;
    for (unsigned int j = 0; j < 5; ++j)
        for (unsigned int i = 0; i < 10; ++i)
        {
            // Vertices are numbered row by row, 11 to a row, so c sits one row above a. For j = 1,
            // i = 2: a = 13, b = 14, c = 24, d = 25, giving triangles 13-14-25 and 13-25-24.
            const unsigned int a = j * 11 + i, b = a + 1, c = a + 11, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    for (size_t p = 0; p < 10000; ++p)
    {
        std::vector<Vec3d> vertices;
        for (size_t j = 0; j < 6; ++j)
            for (size_t i = 0; i < 11; ++i) vertices.push_back(Vec3d(double(i), double(j), double(p % 97)));
        PtrRef<Part> part = new Part(new DataIndexedTriangles(vertices, indices));
        Mat4d matrix;
        matrix.setRowCol(0, 3, static_cast<double>(p));
        part->setTransformation(matrix);
        // Red takes the ten values 0.0 to 0.9, so part 23 gets 0.3 and shares its look with part
        // 13.
        part->settings()->addEffect(new EffectColor(Color3f(static_cast<float>(p % 10) / 10.0f, 0.5f, 0.5f)));
        model->addPart(part.p());
    }
    model->update(true);
    return model;
}

// Gets the size by seeking to the end; binary mode makes the offset a byte count. A file that
// can't be opened counts as 0.
long geoExportBenchFileSize(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void BM_GeoExportGeometry(benchmark::State& state)
{
    PtrRef<GeometryModel> model = geoExportBenchModel();
    const std::string path = krbench::ProcessTempFile("GeoExportBench.qgeo");
    for (auto _ : state)
    {
        if (!model->internal_exportGeometry(Str(path))) state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(geoExportBenchFileSize(path));
    std::remove(path.c_str());
}

// The total is 4 x 4,980,073 = 19,920,292 bytes. It is worked out by hand, so a change to the
// grid, part count or looks in geoExportBenchModel must be carried over here.
void BM_GeoExportFwriteBaseline(benchmark::State& state)
{
    // Header, 10 records of 7 ints, 660,000 vertices of 3 floats, 1M x 3 indices.
    const size_t bytes = 4 * (3 + 10 * 7 + 660000 * 3 + 3000000);
    const std::vector<unsigned char> buffer(bytes, 1);
    const std::string path = krbench::ProcessTempFile("GeoExportBaseline.bin");
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The null test comes first, so fwrite never gets a null file; a short write counts as a
        // failure too.
        if (!file || std::fwrite(buffer.data(), 1, bytes, file) != bytes) state.SkipWithError("write failed");
        // Closing belongs to the timed work, because fclose flushes what stdio still holds.
        if (file) std::fclose(file);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_GeoExportFwriteBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoExportGeometry)->Unit(benchmark::kMillisecond);
