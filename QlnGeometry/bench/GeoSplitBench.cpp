// Crease-angle splitting of a 1M-triangle mesh (a 708 x 708 vertex grid of
// folded ridges, so that some vertices split) at 30 degrees, through the
// data generator. BM_GeoSplitNormalSumBaseline is the floor in the same
// run: one loop summing each triangle's unit normal into its three
// vertices over the same mesh.

#include "qlnGeoDataGenerator.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

// Gives 708 * 708 = 501264 vertices and 2 * 707 * 707 = 999698 triangles.
const unsigned int kGeoSplitSide = 708;

struct GeoSplitMesh
{
    std::vector<Vec3d> vertices;
    std::vector<unsigned int> indices;
};

const GeoSplitMesh& geoSplitMesh()
{
    // Built on the first call and kept for the whole run; both benchmarks ask for it before their
    // timed loops, so building it is not measured.
    static const GeoSplitMesh mesh = [] {
        GeoSplitMesh m;
        // Row by row, so vertex (i, j) lands at j * 708 + i, which the index loop relies on.
        // Heights across i run 0, 0.7, 1.4, 2.1, 2.8, 2.1, 1.4, 0.7 and repeat; the normals of
        // neighbouring slopes differ by about 70 degrees, well over the 30 degree crease angle.
        for (unsigned int j = 0; j < kGeoSplitSide; ++j)
            for (unsigned int i = 0; i < kGeoSplitSide; ++i)
                m.vertices.push_back(Vec3d(i, j, (i % 8 < 4 ? i % 4 : 4 - i % 4) * 0.7));  // ridges every 8
        for (unsigned int j = 0; j + 1 < kGeoSplitSide; ++j)
            for (unsigned int i = 0; i + 1 < kGeoSplitSide; ++i)
            {
                const unsigned int a = j * kGeoSplitSide + i, b = a + 1, c = a + kGeoSplitSide, d = c + 1;
                // Both triangles share the diagonal a-d and wind the same way; the first cell
                // gives 0, 1, 709 and 0, 709, 708.
                m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
            }
        return m;
    }();
    return mesh;
}

void BM_GeoSplitCreaseAngle(benchmark::State& state)
{
    // The benchmark library may enter this function several times; the static makes the
    // initialization run only once.
    static const bool s_initialized = [] {
        Instance instance;
        return GeometryComponent::initialize(&instance);
    }();
    (void)s_initialized;
    const GeoSplitMesh& mesh = geoSplitMesh();
    size_t outVertices = 0;
    for (auto _ : state)
    {
        PtrRef<DataIndexedTriangles> data = DataGenerator::createTriangles(mesh.vertices, mesh.indices, 30.0);
        outVertices = data->triangleCount();
    }
    state.counters["triangles out"] = static_cast<double>(outVertices);
    state.counters["triangles"] = static_cast<double>(mesh.indices.size() / 3);
}

void BM_GeoSplitNormalSumBaseline(benchmark::State& state)
{
    const GeoSplitMesh& mesh = geoSplitMesh();
    for (auto _ : state)
    {
        // Allocated anew in every pass, so the allocation counts towards the floor.
        std::vector<Vec3d> sums(mesh.vertices.size());
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        {
            const unsigned int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            Vec3d n = (mesh.vertices[b] - mesh.vertices[a]).cross(mesh.vertices[c] - mesh.vertices[a]);
            n.normalize();
            sums[a] = sums[a] + n;
            sums[b] = sums[b] + n;
            sums[c] = sums[c] + n;
        }
        benchmark::DoNotOptimize(sums.data());
    }
}

} // namespace

BENCHMARK(BM_GeoSplitNormalSumBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoSplitCreaseAngle)->Unit(benchmark::kMillisecond);
