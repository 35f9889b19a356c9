// Picking speed: one ray against a display part of 1M triangles (a 1000 x
// 500 grid of quads) on the source path (index and vertex data) and on the
// render-part path (the same triangles in one drawable), against a plain
// loop of the ray-triangle test over the same triangles, the floor of any
// linear pick. The frame benchmark picks a frame of 10,000 small parts in
// a 100 x 100 layout: the parts' boxes cull all but the one under the ray.
// allocs/iter counts the heap allocations of one pick: none per primitive
// or per culled part.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DataModel/KROSelection.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPickGridX = 1000;
constexpr int kPickGridY = 500; // 1000 x 500 quads, two triangles each: 1M triangles
constexpr int kPickFrameSide = 100; // 100 x 100 parts

// A part of nx x ny unit quads at (x0, y0) in z = 0, one shell element per
// triangle, with a stored box; the vertices are the nodes.
KRPart* PickBenchGridPart(const KRFrameSet& frameSet, int nx, int ny, double x0, double y0,
                          zvl::ref<zvl::Array<unsigned int>>* pIndices, zvl::ref<zvl::Array<zvl::Vec3f>>* pVertices)
{
    KRPart* pPart = frameSet.CreatePart();
    // A grid has one more node than quads in each direction: 2 x 2 quads give 9 nodes and 8
    // triangles.
    const int iNumNodes = (nx + 1) * (ny + 1);
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);
    BENCH_REQUIRE(nodes->SetNumNodes(iNumNodes));
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(size_t(iNumNodes));
    zvl::ref<zvl::Array<unsigned int>> orig = new zvl::Array<unsigned int>(size_t(iNumNodes));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
        {
            // Nodes are numbered row by row. With nx = 2, the node at i = 1, j = 2 is 2 x 3 + 1 =
            // 7. The vertex gets the same number, which is why the orig array is the identity.
            const int n = j * (nx + 1) + i;
            nodes->Set(n, KRVector(x0 + i, y0 + j, 0.0));
            (*vertices)[size_t(n)] = zvl::Vec3f(float(x0 + i), float(y0 + j), 0.0f);
            (*orig)[size_t(n)] = unsigned(n);
        }
    const size_t iNumTriangles = size_t(2) * nx * ny;
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(3 * iNumTriangles);
    zvl::ref<zvl::Array<unsigned int>> sources = new zvl::Array<unsigned int>(iNumTriangles);
    KRDataFEMElements* pElements = new KRDataFEMElements;
    size_t k = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
        {
            // The corners run counter-clockwise seen from above, and the diagonal a-c splits the
            // quad. With nx = 2, the quad at i = 1, j = 0 has a = 1, b = 2, c = 5, d = 4 and gives
            // the triangles 1 2 5 and 1 5 4.
            const unsigned a = unsigned(j * (nx + 1) + i), b = a + 1, c = a + unsigned(nx) + 2, d = a + unsigned(nx) + 1;
            for (unsigned v : {a, b, c, a, c, d})
                (*indices)[k++] = v;
        }
    for (size_t t = 0; t < iNumTriangles; ++t)
    {
        // Elements are added in triangle order with none left out, so triangle t comes from
        // element t and the sources array can be the identity. A failed add would shift every
        // later element against its triangle.
        const int aiNodes[3] = {int((*indices)[3 * t]), int((*indices)[3 * t + 1]), int((*indices)[3 * t + 2])};
        BENCH_REQUIRE(pElements->AddElement(KRFEM_TRIANGLES, aiNodes, 3, int(t) + 1, -1));
        (*sources)[t] = unsigned(t);
    }
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    dataPart->SetElements(pElements);
    dataPart->SetNodes(nodes.p());
    pPart->SetDataPart(dataPart.p());
    pPart->SetNodes(nodes.p());
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    // The second argument is the highest vertex index in use. The last quad's corner c reaches it:
    // 8 for a 2 x 2 grid.
    ifs->setTriangleIndices(indices.p(), unsigned(iNumNodes - 1));
    ifs->trianglesVertexOrigIndices = orig;
    ifs->trianglesSourceElementIndices = sources;
    // A triangle element has a single surface, so the local surface index is 0 throughout.
    ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(iNumTriangles);
    for (size_t t = 0; t < iNumTriangles; ++t)
        (*ifs->trianglesSourceElementSurfaceLocalIndices)[t] = 0;
    pPart->SetVizDataIFS(ifs.p());
    zvl::ref<KRVizDataVertices> vizVertices = new KRVizDataVertices;
    vizVertices->setTrianglesVertexArray(vertices.p());
    pPart->SetVizDataVertices(vizVertices.p());
    // Two opposite corners are enough for the box. It has no thickness in z, so a box test must
    // accept flat boxes. The dirty flag is cleared after the corners are added and before the part
    // receives the box.
    KRBox box;
    box.Reset();
    box.Add(KRVector(x0, y0, 0.0));
    box.Add(KRVector(x0 + nx, y0 + ny, 0.0));
    box.SetDirty(false);
    pPart->SetBoundingBox(box);
    // The outputs are optional and share the part's own arrays, so the render part and the plain
    // loop work on the very data the source path uses.
    if (pIndices)
        *pIndices = indices;
    if (pVertices)
        *pVertices = vertices;
    return pPart;
}

// A frame set with a single frame. The two arrays are filled only for the big part and stay null
// in the frame of many parts.
struct PickBenchFrame
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    zvl::ref<zvl::Array<unsigned int>> indices;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices;

    explicit PickBenchFrame(int iNumParts)
    {
        // The part and frame counts are set before any slot is filled, and the frame gets the same
        // number of part slots as the frame set.
        frameSet->SetNumParts(iNumParts);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(iNumParts);
    }
    // The slot in the frame and the index stored in the part must agree, so they are set together
    // here.
    void SetPart(int iSlot, KRPart* pPart)
    {
        pFrame->SetPart(iSlot, pPart);
        pPart->SetPartIndex(iSlot);
    }
};

// The big part, picked on its source (render parts merged) or through one
// triangles render part (draw style surface, no merging).
PickBenchFrame& PickBenchBigPart(bool bRenderPart)
{
    // Each variant is built on first use and kept until the process ends, because the library may
    // call a benchmark function several times while it settles the iteration count. There are two
    // frames because the merging option belongs to the whole frame set and the two paths need
    // opposite settings.
    static PickBenchFrame* s_frames[2] = {nullptr, nullptr};
    PickBenchFrame*& pFrame = s_frames[bRenderPart ? 1 : 0];
    if (!pFrame)
    {
        pFrame = new PickBenchFrame(1);
        KRPart* pPart = PickBenchGridPart(*pFrame->frameSet, kPickGridX, kPickGridY, 0.0, 0.0, &pFrame->indices,
                                          &pFrame->vertices);
        pFrame->SetPart(0, pPart);
        pPart->GetPartAttributes()->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_SURFACE);
        pFrame->frameSet->SetOptimizeZvlParts(!bRenderPart);
        if (bRenderPart)
        {
            // The drawable takes the same vertex and index arrays as the source data, with all
            // triangles in one primitive set, so the two paths differ in how they reach the
            // triangles and not in the triangles themselves.
            zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
            geo->setVertexArray(pFrame->vertices.p());
            zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
            set->setIndices(pFrame->indices.p());
            geo->addPrimitiveSet(set.p());
            zvl::ref<zvl::Part> renderPart = new zvl::Part;
            renderPart->setDrawable(geo.p());
            pPart->GetVizPartBundle().addPart(renderPart.p(), KRVizPartBundle::TRIANGLES);
        }
    }
    return *pFrame;
}

// The ray meets z = 0 at (500.3, 250.6), that is at (0.3, 0.6) within its quad. As 0.6 > 0.3, this
// lies above the diagonal, inside the second triangle (a, c, d). Keep the point off edges and the
// diagonal, or neighbouring triangles could count as hit too.
zvl::Ray PickBenchRay()
{
    // Down onto the middle of a triangle near the grid's centre.
    return zvl::Ray(zvl::Vec3d(kPickGridX / 2 + 0.3, kPickGridY / 2 + 0.6, 10.0), zvl::Vec3d(0.0, 0.0, -1.0));
}

void PickBenchPart(benchmark::State& state, bool bRenderPart, bool bMultipleHits)
{
    // This may build the part, so it has to stay ahead of the timed loop.
    PickBenchFrame& frame = PickBenchBigPart(bRenderPart);
    const KRPart* pPart = frame.pFrame->GetPart(0);
    const zvl::Ray ray = PickBenchRay();
    KRPickResult result;
    long long iAllocs = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        const bool bHit = pPart->Pick(ray, &result, bMultipleHits);
        // Overwritten and not summed: the counter shows the last pick alone, so allocations made
        // only by the first pick don't appear when there are more iterations.
        iAllocs = qlnbench::Allocations() - iBefore;
        benchmark::DoNotOptimize(bHit);
    }
    // 2e-6 x 1000 x 500 = 1, so each iteration counts as one million triangles, and kIsRate
    // divides the total by the elapsed time.
    state.counters["Mtriangles/s"] = benchmark::Counter(2e-6 * kPickGridX * kPickGridY * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["allocs/iter"] = double(iAllocs);
    state.counters["items"] = result.GetNumItems();
}

void BM_PickPartSource(benchmark::State& state)
{
    PickBenchPart(state, false, false);
}
BENCHMARK(BM_PickPartSource)->Unit(benchmark::kMillisecond);

void BM_PickPartRenderPart(benchmark::State& state)
{
    PickBenchPart(state, true, false);
}
BENCHMARK(BM_PickPartRenderPart)->Unit(benchmark::kMillisecond);

// The grid is flat and the ray crosses one triangle, so there is no second hit to collect. The
// difference from BM_PickPartRenderPart is the cost of asking for all hits.
void BM_PickPartRenderPartAllHits(benchmark::State& state)
{
    PickBenchPart(state, true, true);
}
BENCHMARK(BM_PickPartRenderPartAllHits)->Unit(benchmark::kMillisecond);

// The floor: the ray-triangle test over every triangle, nothing else.
void BM_PickTriangleLoop(benchmark::State& state)
{
    // Only the index and vertex arrays of this frame are used; the part itself is not picked.
    PickBenchFrame& frame = PickBenchBigPart(false);
    const zvl::Array<unsigned int>& indices = *frame.indices;
    const zvl::Array<zvl::Vec3f>& v = *frame.vertices;
    const zvl::Ray ray = PickBenchRay();
    const size_t iNumTriangles = indices.size() / 3;
    for (auto _ : state)
    {
        // The sum over all tests goes to DoNotOptimize, which keeps the compiler from dropping the
        // loop.
        int iHits = 0;
        for (size_t t = 0; t < iNumTriangles; ++t)
        {
            const zvl::Vec3f& a = v[indices[3 * t]];
            const zvl::Vec3f& b = v[indices[3 * t + 1]];
            const zvl::Vec3f& c = v[indices[3 * t + 2]];
            // The stored floats are widened to double for each test, so this conversion is part of
            // the measured floor.
            iHits += ray.triangleIntersect_sphereRejectTest(zvl::Vec3d(a.x(), a.y(), a.z()),
                                                            zvl::Vec3d(b.x(), b.y(), b.z()),
                                                            zvl::Vec3d(c.x(), c.y(), c.z()), nullptr, nullptr);
        }
        benchmark::DoNotOptimize(iHits);
    }
    state.counters["Mtriangles/s"] = benchmark::Counter(2e-6 * kPickGridX * kPickGridY * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PickTriangleLoop)->Unit(benchmark::kMillisecond);

// 10,000 parts of 2 x 2 quads, 3 apart; the ray meets one of them.
void BM_PickFrameOfManyParts(benchmark::State& state)
{
    // Kept between calls like the big parts, so the 10,000 parts are built once and outside the
    // timed loop.
    static PickBenchFrame* s_frame = nullptr;
    if (!s_frame)
    {
        s_frame = new PickBenchFrame(kPickFrameSide * kPickFrameSide);
        s_frame->frameSet->SetOptimizeZvlParts(true);
        // Part (i, j) goes to slot j x 100 + i with its corner at (3i, 3j). It is 2 wide, which
        // leaves a gap of 1, so no two boxes touch and a vertical ray meets one box at most.
        for (int j = 0; j < kPickFrameSide; ++j)
            for (int i = 0; i < kPickFrameSide; ++i)
                s_frame->SetPart(j * kPickFrameSide + i,
                                 PickBenchGridPart(*s_frame->frameSet, 2, 2, 3.0 * i, 3.0 * j, nullptr, nullptr));
    }
    KRRaySpecification spec;
    // The ray comes down at (150.3, 150.6), inside the part at i = 50, j = 50, which is slot 5050
    // with a box from (150, 150) to (152, 152). The spacing of 3.0 must match the layout above.
    spec.m_ray = zvl::Ray(zvl::Vec3d(3.0 * 50 + 0.3, 3.0 * 50 + 0.6, 10.0), zvl::Vec3d(0.0, 0.0, -1.0));
    KRPickResult result;
    long long iAllocs = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        const bool bHit = s_frame->pFrame->Pick(spec, &result);
        iAllocs = qlnbench::Allocations() - iBefore;
        benchmark::DoNotOptimize(bHit);
    }
    state.counters["allocs/iter"] = double(iAllocs);
    state.counters["items"] = result.GetNumItems();
    // kInvert turns the rate of parts per second into seconds per part: a pick of 100 microseconds
    // over 10,000 parts shows as 10 nanoseconds.
    state.counters["time/part"] = benchmark::Counter(double(kPickFrameSide * kPickFrameSide) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickFrameOfManyParts)->Unit(benchmark::kMicrosecond);

} // namespace
