// A full rebuild of a model of 10,000 parts of 100 triangles each (66
// vertices and a matrix per part, 1M triangles): classify, merge, convert to
// float, build the index sets and compute normals. BM_GeoRebuildCopyBaseline
// is the floor in the same run: one memcpy of the parts' vertex and index
// bytes into a fresh buffer. The argument is the number of looks (render
// classes); the fan, polyline and point runs use models of the same size.

#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

const size_t kGeoRebuildParts = 10000;
// Must equal the size of geoRebuildGrid's result, 6 x 11. BM_GeoRebuildCopyBaseline uses it as the
// length of its memcpy, so a larger value would read past the end of each vertex vector.
const size_t kGeoRebuildVertices = 66;
const size_t kGeoRebuildTriangles = 100;

// Can be called before every model: the static makes the initialization run only the first time.
void initializeGeoRebuildBench()
{
    static const bool s_initialized = [] {
        Instance instance;
        return GeometryComponent::initialize(&instance);
    }();
    (void)s_initialized;
}

// A 6 x 11 vertex grid: 100 triangles over 66 vertices.
std::vector<Vec3d> geoRebuildGrid(size_t part)
{
    std::vector<Vec3d> vertices;
    vertices.reserve(kGeoRebuildVertices);
    for (size_t j = 0; j < 6; ++j)
        for (size_t i = 0; i < 11; ++i)
            vertices.push_back(Vec3d(static_cast<double>(i), static_cast<double>(j), static_cast<double>(part % 97)));
    return vertices;
}

// Each of the 5 x 10 cells is split along its diagonal a-d, giving 300 indices. The largest is d =
// 65 for j = 4, i = 9, the last vertex of the grid.
std::vector<unsigned int> geoRebuildGridIndices()
{
    std::vector<unsigned int> indices;
    for (unsigned int j = 0; j < 5; ++j)
    {
        for (unsigned int i = 0; i < 10; ++i)
        {
            const unsigned int a = j * 11 + i, b = a + 1, c = a + 11, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    return indices;
}

enum GeoRebuildKind
{
    GEO_REBUILD_TRIANGLES,
    GEO_REBUILD_FANS,
    GEO_REBUILD_POLYLINES,
    GEO_REBUILD_POINTS
};

// Returns the model without updating it, since the update is what geoRunRebuild times. looks must
// not be 0, because it is the divisor that spreads the parts over the looks.
PtrRef<GeometryModel> geoRebuildModel(GeoRebuildKind kind, size_t looks)
{
    initializeGeoRebuildBench();
    PtrRef<GeometryModel> model = new GeometryModel;
    const std::vector<unsigned int> indices = geoRebuildGridIndices();
    std::vector<std::vector<unsigned int>> polylines;
    // Turns each triangle into a line through its three corners, so the polyline run has 100 lines
    // per part and reads the same 300 indices as the triangle run.
    for (size_t t = 0; t < kGeoRebuildTriangles; ++t)
        polylines.push_back({indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    for (size_t p = 0; p < kGeoRebuildParts; ++p)
    {
        std::vector<Vec3d> vertices = geoRebuildGrid(p);
        PtrRef<Data> data;
        switch (kind)
        {
        case GEO_REBUILD_TRIANGLES: data = new DataIndexedTriangles(vertices, indices); break;
        case GEO_REBUILD_FANS:
            // A fan of n triangles needs n + 2 vertices: the centre, one starting vertex and one
            // more per triangle. The grid's 66 vertices therefore grow to 102, the 36 new ones
            // being default-constructed.
            vertices.resize(kGeoRebuildTriangles + 2);
            data = new DataTriangleFan(vertices);
            break;
        case GEO_REBUILD_POLYLINES: data = new DataIndexedPolylines(vertices, polylines); break;
        case GEO_REBUILD_POINTS: data = new DataPoints(vertices); break;
        }
        PtrRef<Part> part = new Part(data.p());
        Mat4d matrix;
        // Row 0, column 3 holds the x translation, so each part has a matrix of its own.
        matrix.setRowCol(0, 3, static_cast<double>(p));
        part->setTransformation(matrix);
        // Up to 1024 looks whose colours differ in their bytes.
        const size_t look = p % looks;
        // The look is split into two base-32 digits, the low one for red and the high one for
        // green. Look 345 gives 345 % 32 = 25 and 345 / 32 = 10, so red 25/31 and green 10/31. One
        // step of 1/31 is about 8 of 255, so neighbouring looks stay apart as bytes.
        part->settings()->addEffect(new EffectColor(
            Color3f(static_cast<float>(look % 32) / 31.0f, static_cast<float>(look / 32 % 32) / 31.0f, 0.5f)));
        model->addPart(part.p());
    }
    return model;
}

// The model is built once, outside the timing. The first pass updates a fresh model and later
// passes repeat the update with no change in between, so the argument true is what asks for the
// full work each time.
void geoRunRebuild(benchmark::State& state, GeoRebuildKind kind)
{
    PtrRef<GeometryModel> model = geoRebuildModel(kind, static_cast<size_t>(state.range(0)));
    for (auto _ : state) model->update(true);
    state.counters["rendered"] = static_cast<double>(model->renderedPartCount());
}

void BM_GeoRebuildTriangles(benchmark::State& state)
{
    geoRunRebuild(state, GEO_REBUILD_TRIANGLES);
}

void BM_GeoRebuildFans(benchmark::State& state)
{
    geoRunRebuild(state, GEO_REBUILD_FANS);
}

void BM_GeoRebuildPolylines(benchmark::State& state)
{
    geoRunRebuild(state, GEO_REBUILD_POLYLINES);
}

void BM_GeoRebuildPoints(benchmark::State& state)
{
    geoRunRebuild(state, GEO_REBUILD_POINTS);
}

// All parts copy from the same index vector, but each has its own vertex vector, so the reads of
// the vertices are spread over memory.
void BM_GeoRebuildCopyBaseline(benchmark::State& state)
{
    std::vector<std::vector<Vec3d>> vertices;
    for (size_t p = 0; p < kGeoRebuildParts; ++p) vertices.push_back(geoRebuildGrid(p));
    const std::vector<unsigned int> indices = geoRebuildGridIndices();
    const size_t vertexBytes = kGeoRebuildVertices * sizeof(Vec3d);
    const size_t indexBytes = indices.size() * sizeof(unsigned int);
    for (auto _ : state)
    {
        // Allocated inside the loop, so the cost of getting fresh memory is timed as well. Plain
        // new leaves the bytes uninitialized, which avoids a second write over the buffer.
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[kGeoRebuildParts * (vertexBytes + indexBytes)]);
        unsigned char* out = buffer.get();
        for (size_t p = 0; p < kGeoRebuildParts; ++p)
        {
            std::memcpy(out, vertices[p].data(), vertexBytes);
            out += vertexBytes;
            std::memcpy(out, indices.data(), indexBytes);
            out += indexBytes;
        }
        benchmark::DoNotOptimize(buffer.get());
        // Together with the escaped pointer this forces the copied bytes to count as used;
        // otherwise the compiler could drop the copies.
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_GeoRebuildCopyBaseline)->Unit(benchmark::kMillisecond);
// The arguments range from one class holding all 10,000 parts to 1000 classes of 10 parts each.
// Values above 1024 would repeat colours and add no further looks.
BENCHMARK(BM_GeoRebuildTriangles)->Arg(10)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoRebuildFans)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoRebuildPolylines)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoRebuildPoints)->Arg(10)->Unit(benchmark::kMillisecond);
