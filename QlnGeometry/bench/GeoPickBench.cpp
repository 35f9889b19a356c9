// Picks on a model of 10,000 parts of 100 triangles each (1M
// triangles, each part moved by its own matrix), one render class. The ray
// falls straight down onto one triangle of a part in the middle.
// BM_GeoPickBruteForceBaseline is the floor in the same run: one loop of the
// same ray/triangle test over the same float triangles, in world
// coordinates, in a flat array (three corners per triangle).
// BM_GeoPickRegionBeside: a region pick with a rectangle beside every part;
// its floor BM_GeoPickRegionBoxBaseline tests the parts' world boxes
// against the rectangle's four planes. BM_GeoPickRegionItemsWhole: the
// items form (whole mode) over the whole model; its floor
// BM_GeoPickRegionCornerBaseline tests every triangle corner against the
// same planes.

#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartHitItems.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnVisView.h"
#include "zvlBoundingBox.h"
#include "zvlCamera.h"
#include "zvlPartitioner.h"
#include "zvlRay.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

// geoPickPartMatrix lays the parts out as 100 columns by 100 rows, which this count fills exactly.
const size_t kGeoPickParts = 10000;

// Vertex (i, j) has index j * 11 + i, the numbering geoPickGridIndices relies on. The grid spans
// 10 x 5 units and lies flat at z = part % 97, so z stays within 0 to 96.
std::vector<Vec3d> geoPickGrid(size_t part)
{
    std::vector<Vec3d> vertices;
    for (size_t j = 0; j < 6; ++j)
        for (size_t i = 0; i < 11; ++i)
            vertices.push_back(Vec3d(static_cast<double>(i), static_cast<double>(j), static_cast<double>(part % 97)));
    return vertices;
}

// Cell (i, j) yields triangles 2 * (j * 10 + i) and the one after it: first the half below the
// diagonal a-d, then the half above it. That makes 50 cells, 100 triangles and 300 indices.
std::vector<unsigned int> geoPickGridIndices()
{
    std::vector<unsigned int> indices;
    for (unsigned int j = 0; j < 5; ++j)
        for (unsigned int i = 0; i < 10; ++i)
        {
            const unsigned int a = j * 11 + i, b = a + 1, c = a + 11, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    return indices;
}

// The pitch of 12 x 7 leaves a gap of 2 units between the 10 x 5 grids, so parts never overlap in
// x and y. Part 5050 moves to (600, 350), and the last part, 9999, to (1188, 693).
Mat4d geoPickPartMatrix(size_t p)
{
    Mat4d matrix;
    matrix.setRowCol(0, 3, 12.0 * static_cast<double>(p % 100));
    matrix.setRowCol(1, 3, 7.0 * static_cast<double>(p / 100));
    return matrix;
}

// Hits part 5050 (column 50, row 50) at its local point (3.3, 2.6). That is cell i = 3, j = 2,
// above the diagonal since 0.6 > 0.3, so triangle 2 * 23 + 1 = 47. The offsets keep the ray off
// edges and corners, where two triangles could tie. The start at z = 1000 is above every part.
const Ray kGeoPickRay(Vec3d(12.0 * 50 + 3.3, 7.0 * 50 + 2.6, 1000.0), Vec3d(0.0, 0.0, -1.0));

PtrRef<GeometryModel> geoPickModel()
{
    static const bool s_initialized = [] {
        Instance instance;
        return GeometryComponent::initialize(&instance);
    }();
    (void)s_initialized;
    PtrRef<GeometryModel> model = new GeometryModel;
    const std::vector<unsigned int> indices = geoPickGridIndices();
    for (size_t p = 0; p < kGeoPickParts; ++p)
    {
        PtrRef<Part> part = new Part(new DataIndexedTriangles(geoPickGrid(p), indices));
        part->setTransformation(geoPickPartMatrix(p));
        model->addPart(part.p());
    }
    // Updating here keeps the rebuild out of the pick timings.
    model->update(true);
    return model;
}

// Window pixel (x, y) is world (x, y); the model spans 0..1200 x 0..700.
PtrRef<vis::View> geoPickView()
{
    PtrRef<vis::View> view = new vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 2000, 2000);
    // 2000 units over 2000 pixels gives the one-to-one mapping, so the pick rectangles can be
    // written in world units. The depth range of -500 to 500 leaves ample room for the parts' z of
    // 0 to 96.
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(2000, 2000), -500.0, 500.0);
    return view;
}

// The rectangle starts at x = 1500, while the last column of parts ends at x = 1198, so no part
// can be accepted.
void BM_GeoPickRegionBeside(benchmark::State& state)
{
    PtrRef<GeometryModel> model = geoPickModel();
    PtrRef<vis::View> view = geoPickView();
    std::vector<PtrRef<Part>> parts;
    for (auto _ : state)
    {
        // Emptied each pass so that results don't pile up; clear keeps the vector's capacity.
        parts.clear();
        benchmark::DoNotOptimize(model->regionIntersect(1500, 100, 200, 200, *view, true, &parts));
    }
}

void BM_GeoPickRegionBoxBaseline(benchmark::State& state)
{
    PtrRef<GeometryModel> model = geoPickModel();
    PtrRef<vis::View> view = geoPickView();
    // The rectangle must stay the same as in BM_GeoPickRegionBeside, or the two times no longer
    // compare.
    const zvl::ref<zvl::Partitioner> planes = view->internal_zvlCamera()->partitionerFromFrustum(
        1500, 100, 200, 200, zvl::PartitionPlane::FRONT | zvl::PartitionPlane::ON);
    // The boxes are gathered into a flat array before the loop, so only the plane tests are timed.
    // The minimum and maximum corners are enough to span each box.
    std::vector<zvl::BoundingBox> boxes;
    for (size_t p = 0; p < model->partCount(); ++p)
    {
        const BoundingBox b = model->part(p)->boundingBox();
        zvl::BoundingBox box;
        box.add(zvl::Vec3d(b.min().x(), b.min().y(), b.min().z()));
        box.add(zvl::Vec3d(b.max().x(), b.max().y(), b.max().z()));
        boxes.push_back(box);
    }
    for (auto _ : state)
    {
        size_t accepted = 0;
        for (const zvl::BoundingBox& box : boxes) accepted += planes->evaluate(box) ? 1 : 0;
        benchmark::DoNotOptimize(accepted);
    }
}

// The rectangle of 1300 x 800 encloses the whole model, which ends at (1198, 698).
void BM_GeoPickRegionItemsWhole(benchmark::State& state)
{
    PtrRef<GeometryModel> model = geoPickModel();
    PtrRef<vis::View> view = geoPickView();
    std::vector<PartHitItems> items;
    for (auto _ : state)
    {
        items.clear();
        benchmark::DoNotOptimize(model->regionIntersectPartItems(0, 0, 1300, 800, *view, false, &items));
    }
    // Read after the loop, so it gives the size of the list left by the last pass.
    state.counters["parts"] = static_cast<double>(items.size());
}

// Each part contributes one entry per index, not per vertex, so shared vertices are tested again
// for each triangle: 10,000 x 300 = 3,000,000 tests a pass. The rectangle has to match
// BM_GeoPickRegionItemsWhole.
void BM_GeoPickRegionCornerBaseline(benchmark::State& state)
{
    const std::vector<unsigned int> indices = geoPickGridIndices();
    std::vector<zvl::Vec3d> corners;
    for (size_t p = 0; p < kGeoPickParts; ++p)
    {
        const std::vector<Vec3d> grid = geoPickGrid(p);
        for (unsigned int i : indices) corners.push_back(zvl::Vec3d(grid[i].x(), grid[i].y(), grid[i].z()));
    }
    PtrRef<vis::View> view = geoPickView();
    const zvl::ref<zvl::Partitioner> planes =
        view->internal_zvlCamera()->partitionerFromFrustum(0, 0, 1300, 800, zvl::PartitionPlane::FRONT);
    for (auto _ : state)
    {
        size_t inside = 0;
        for (const zvl::Vec3d& c : corners) inside += planes->evaluate(c) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
}

void BM_GeoPickRay(benchmark::State& state)
{
    PtrRef<GeometryModel> model = geoPickModel();
    PtrRef<vis::View> view = new vis::View;
    HitItem item;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(model->rayIntersect(kGeoPickRay, *view, &item));
    }
    // Shows which item the last pick returned, so a change in the result is visible next to the
    // time.
    state.counters["item"] = static_cast<double>(item.itemIndex());
}

// Moving the corners to world coordinates and narrowing them to float happens before the loop; the
// timed part is only the search for the nearest hit.
void BM_GeoPickBruteForceBaseline(benchmark::State& state)
{
    const std::vector<unsigned int> indices = geoPickGridIndices();
    std::vector<zvl::Vec3f> corners;
    corners.reserve(kGeoPickParts * indices.size());
    for (size_t p = 0; p < kGeoPickParts; ++p)
    {
        const std::vector<Vec3d> grid = geoPickGrid(p);
        const Mat4d m = geoPickPartMatrix(p);
        for (unsigned int i : indices)
        {
            const Vec3d w = m.transformPoint(grid[i]);
            corners.push_back(zvl::Vec3f(static_cast<float>(w.x()), static_cast<float>(w.y()), static_cast<float>(w.z())));
        }
    }
    // Only the origin is taken from kGeoPickRay. The direction is written out again, so a change
    // there must be repeated here.
    const zvl::Ray ray(zvl::Vec3d(kGeoPickRay.origin().x(), kGeoPickRay.origin().y(), kGeoPickRay.origin().z()),
                       zvl::Vec3d(0.0, 0.0, -1.0));
    // The intersection test is called with double corners, so the conversion back from float is
    // part of the timed loop.
    auto widen = [](const zvl::Vec3f& v) { return zvl::Vec3d(v.x(), v.y(), v.z()); };
    for (auto _ : state)
    {
        bool found = false;
        double nearest = 0.0;
        size_t nearestTriangle = 0;
        for (size_t t = 0; t + 2 < corners.size(); t += 3)
        {
            double d = 0.0;
            // The found test lets the first hit in whatever nearest holds; after that only a
            // strictly smaller distance replaces it, so the earlier triangle wins a tie.
            if (ray.triangleIntersect(widen(corners[t]), widen(corners[t + 1]), widen(corners[t + 2]), &d) &&
                (!found || d < nearest))
            {
                found = true;
                nearest = d;
                // Three corners make a triangle: t = 1,515,141 gives 505,047, which is triangle 47
                // of part 5050.
                nearestTriangle = t / 3;
            }
        }
        benchmark::DoNotOptimize(nearestTriangle);
    }
}

} // namespace

// Each baseline is registered just before the benchmark it belongs to, so the pairs appear
// together in the report.
BENCHMARK(BM_GeoPickBruteForceBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPickRay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPickRegionBoxBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPickRegionBeside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPickRegionCornerBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPickRegionItemsWhole)->Unit(benchmark::kMillisecond);
