// Hit items from ray picks on the 1M-triangle wavy surface
// (UgWavySurfaceBench.h), held against the engine's picks they wrap and
// against VTK's cell locator on the same triangles.
//
// The 10,000 rays are the same in the Python peer: ray k starts at
// (1.5 + 32.4 h2(k), 1.5 + 32.4 h3(k), 5) and goes along
// (0.4 (h5(k) - 0.5), 0.4 (h7(k) - 0.5), -1), hb the radical inverse of
// k + 1 in base b; tilted rays cross the waves more than once.
//
// BM_PickHitRays/0 KRFrameSet::Pick alone, /1 UnstructGridModel::rayIntersect
// (the nearest hit as a hit item): within 1.1x of /0. /2
// KRFrameSet::PickReturnAll alone, /3 rayIntersectAllHits + firstItems(0):
// within 1.1x of /2. Counters cold_ms (first pass), best_ms (fastest of the
// rest) and us_per_ray (best). /1 per ray within 2x of
// vtkCellLocator::IntersectWithLine:
//   /usr/bin/python3 QlnUnstructGrid/bench/vtk_cell_locator_hit_items.py
// in the same minute (it prints the locator's build time and the time per
// ray, Python call included).
//
// BM_PickHitBruteForce: the nearest hits of /1 on the first 200 rays against
// a brute-force ray-triangle test over every drawn triangle; an error when
// a hit, its point or its element differs.
//
// The engine's part pick (KRPart::PickDrawableGeo through
// zvl::DrawableGeo::rayIntersect) tests the triangles the drawable's face
// tree names; the first pick of the part builds that tree, so cold_ms of
// the first benchmark run holds the build. Counter tree_MB: the bytes the
// tree holds, tree_B_per_face per triangle.
//
//   build/release/LibUnstructGrid/PickHitItemsBench

#include "UgWavySurfaceBench.h"

#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"

#include "DataModel/KROSelection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DisplayParts/KRODrawableFaceTree.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include "qlnRay.h"

#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlRay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kHitRayCount = 10000;
constexpr int kHitBruteRays = 200;

double HitRadicalInverse(unsigned int k, unsigned int base)
{
    double f = 1.0, r = 0.0;
    for (unsigned int i = k + 1; i > 0; i /= base)
    {
        f /= base;
        r += f * (i % base);
    }
    return r;
}

const std::vector<qln::Ray>& HitRays()
{
    static std::vector<qln::Ray> rays;
    if (!rays.empty()) return rays;
    for (unsigned int k = 0; k < kHitRayCount; ++k)
        rays.push_back(qln::Ray(qln::Vec3d(1.5 + 32.4 * HitRadicalInverse(k, 2), 1.5 + 32.4 * HitRadicalInverse(k, 3), 5.0),
                                qln::Vec3d(0.4 * (HitRadicalInverse(k, 5) - 0.5), 0.4 * (HitRadicalInverse(k, 7) - 0.5), -1.0)));
    return rays;
}

using HitClock = std::chrono::steady_clock;

// The nearest crossing of the ray with triangle (a, b, c), in units of the
// ray's direction (Moeller-Trumbore); negative for none.
double HitRayTriangle(const qln::Ray& ray, const qln::Vec3d& a, const qln::Vec3d& b, const qln::Vec3d& c)
{
    const qln::Vec3d e1 = b - a, e2 = c - a;
    const qln::Vec3d p = ray.direction().cross(e2);
    const double det = e1.dot(p);
    if (std::fabs(det) < 1e-14) return -1.0;
    const qln::Vec3d s = ray.origin() - a;
    const double u = s.dot(p) / det;
    if (u < 0.0 || u > 1.0) return -1.0;
    const qln::Vec3d q = s.cross(e1);
    const double v = ray.direction().dot(q) / det;
    if (v < 0.0 || u + v > 1.0) return -1.0;
    return e2.dot(q) / det;
}

void BM_PickHitRays(benchmark::State& state)
{
    qln::ug::UnstructGridModel* model = ugbench::WavySurfaceModel();
    if (!model) return state.SkipWithError("model failed");
    const std::vector<qln::Ray>& rays = HitRays();
    std::vector<zvl::Ray> engineRays;
    for (const qln::Ray& ray : rays) engineRays.push_back(ray.internal_zvlRay());
    const KRFrameSet* frameSet = model->internal_krFrameSet();
    const int mode = static_cast<int>(state.range(0));
    double cold = 0.0, best = 0.0;
    int passes = 0;
    size_t hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        const auto start = HitClock::now();
        if (mode == 0 || mode == 2)
        {
            for (const zvl::Ray& ray : engineRays)
            {
                KRRaySpecification spec;
                spec.m_ray = ray;
                KRPickResult result;
                const bool hit = mode == 0 ? frameSet->Pick(spec, 0, &result) : frameSet->PickReturnAll(spec, 0, &result);
                hits += hit ? static_cast<size_t>(result.GetNumItems()) : 0;
            }
        }
        else if (mode == 1)
        {
            for (const qln::Ray& ray : rays)
            {
                qln::ug::HitItem item;
                hits += model->rayIntersect(ray, &item) ? 1 : 0;
            }
        }
        else
        {
            for (const qln::Ray& ray : rays)
            {
                qln::ug::HitItemCollection all;
                if (!model->rayIntersectAllHits(ray, &all)) continue;
                const qln::ug::HitItemCollection nearest = all.firstItems(0.0);
                hits += nearest.count();
                benchmark::DoNotOptimize(nearest.item(0).distanceAlongRay());
            }
        }
        const double seconds = std::chrono::duration<double>(HitClock::now() - start).count();
        state.SetIterationTime(seconds);
        if (passes++ == 0)
            cold = seconds;
        else
            best = best == 0.0 ? seconds : std::min(best, seconds);
    }
    if (passes == 1) best = cold;
    state.counters["cold_ms"] = cold * 1e3;
    state.counters["best_ms"] = best * 1e3;
    state.counters["us_per_ray"] = best * 1e6 / kHitRayCount;
    state.counters["hits"] = static_cast<double>(hits);
    const KRPart* part = frameSet->GetFrame(0)->GetPartByID(KRPartInstanceID(-1, 0, -1, 1));
    for (size_t i = 0; part && i < part->GetVizPartBundle().partCount(); ++i)
    {
        const zvl::Part* renderPart = part->GetVizPartBundle().part(i);
        const zvl::DrawableGeo* geo = renderPart ? renderPart->drawable() : nullptr;
        if (const auto* tree = geo ? dynamic_cast<const KRDrawableFaceTree*>(geo->faceIndex()) : nullptr)
        {
            state.counters["tree_MB"] = static_cast<double>(tree->GetMemorySize()) / (1 << 20);
            state.counters["tree_B_per_face"] =
                static_cast<double>(tree->GetMemorySize()) / static_cast<double>(tree->faceCount());
        }
    }
}
BENCHMARK(BM_PickHitRays)->DenseRange(0, 3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PickHitBruteForce(benchmark::State& state)
{
    qln::ug::UnstructGridModel* model = ugbench::WavySurfaceModel();
    if (!model) return state.SkipWithError("model failed");
    const KRPart* part = model->internal_krFrameSet()->GetFrame(0)->GetPartByID(KRPartInstanceID(-1, 0, -1, 1));
    const KRVizDataIFS* ifs = part ? part->GetVizDataIFS() : nullptr;
    const KRVizDataVertices* vertices = part ? part->GetVizDataVertices() : nullptr;
    if (!ifs || !ifs->trianglesIndices() || !ifs->trianglesSourceElementIndices || !vertices ||
        !vertices->trianglesVertexArray())
        return state.SkipWithError("no drawn triangles");
    const zvl::Array<unsigned int>& indices = *ifs->trianglesIndices();
    const zvl::Array<unsigned int>& elements = *ifs->trianglesSourceElementIndices;
    std::vector<qln::Vec3d> corners;
    corners.reserve(vertices->trianglesVertexArray()->size());
    for (const zvl::Vector3<float>& v : *vertices->trianglesVertexArray()) corners.push_back(qln::Vec3d(v.x(), v.y(), v.z()));
    const std::vector<qln::Ray>& rays = HitRays();
    size_t mismatches = 0, hits = 0;
    for (auto _ : state)
    {
        mismatches = hits = 0;
        for (int r = 0; r < kHitBruteRays; ++r)
        {
            const qln::Ray& ray = rays[static_cast<size_t>(r)];
            double nearest = std::numeric_limits<double>::max();
            size_t nearestTriangle = 0;
            for (size_t t = 0; t + 2 < indices.size(); t += 3)
            {
                const double at = HitRayTriangle(ray, corners[indices[t]], corners[indices[t + 1]], corners[indices[t + 2]]);
                if (at >= 0.0 && at < nearest)
                {
                    nearest = at;
                    nearestTriangle = t / 3;
                }
            }
            qln::ug::HitItem item;
            const bool hit = model->rayIntersect(ray, &item);
            const bool bruteHit = nearest != std::numeric_limits<double>::max();
            hits += hit ? 1 : 0;
            if (hit != bruteHit)
                ++mismatches;
            else if (hit && ((item.intersectionPoint() - ray.pointAt(nearest)).length() > 1e-4 ||
                             item.elementIndex() != elements[nearestTriangle]))
                ++mismatches;
        }
    }
    state.counters["rays"] = kHitBruteRays;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["mismatches"] = static_cast<double>(mismatches);
    if (mismatches > 0) state.SkipWithError("nearest hits differ from brute force");
}
BENCHMARK(BM_PickHitBruteForce)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
