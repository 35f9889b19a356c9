// Part results and render data over large arrays, each against a plain loop
// over the same arrays in the same run: interpolating 10M scalar values,
// interpolating 1M displaced nodes, vertex normals of 2M triangles and the
// 16-bit copy of a 6M-index triangle list. Each operation is one pass with
// its outputs allocated once.
//
// Arguments: mode (0 the operation, 1 the plain loop).
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Measures four bulk operations on part results and render data, each beside a hand-written loop
// that does equivalent work on the same input. The benchmark argument picks the side: 1 runs the
// plain loop, 0 the library call. Inputs are built before the timed loop and only read inside it,
// while the plain loops allocate their outputs in every iteration, so allocation is part of their
// time. Results go to DoNotOptimize so that the work is kept, and the items processed turn the
// times into rates per value, node, triangle or index.
constexpr int kNumValues = 10000000;
constexpr int kNumNodes = 1000000;
constexpr int kGridSide = 1000; // 1000 x 1000 quads: 2M triangles

zvl::ref<KRPartScalarResult> BenchScalar(double fOffset)
{
    zvl::ref<KRPartScalarResult> result = new KRPartScalarResult;
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray* pafValues = new KRRealArray;
    pafValues->Alloc(kNumValues, -1, true);
    double* pf = pafValues->GetDataPtr();
    // Values repeat every 1,000 entries, so with offsets 0 and 10 the two inputs span 0 to 999 and
    // 10 to 1009 and differ by 10 everywhere.
    for (int i = 0; i < kNumValues; ++i) pf[i] = fOffset + (i % 1000);
    pData->SetResults(pafValues);
    pData->SetResultMapping(KRFEM_RESMAPPING_NODES);
    result->SetDataScalarPart(pData);
    return result;
}

void BM_InterpolateScalars(benchmark::State& state)
{
    const zvl::ref<KRPartScalarResult> r0 = BenchScalar(0.0), r1 = BenchScalar(10.0);
    // Raw pointers into the arrays of r0 and r1, which therefore have to outlive the timed loop.
    const double* pa = r0->GetDataScalarPart()->GetResults()->GetDataPtr();
    const double* pb = r1->GetDataScalarPart()->GetResults()->GetDataPtr();
    const bool bPlain = state.range(0) == 1;
    for (auto _ : state)
    {
        if (bPlain)
        {
            std::vector<double> out(kNumValues);
            for (int i = 0; i < kNumValues; ++i)
            {
                const double a = pa[i], b = pb[i];
                // An input above 1e308 counts as undefined and makes the output DBL_MAX; blending
                // it would give a huge but ordinary-looking number. The data here never gets
                // there, so only the cost of the test is measured. For a = 5 and b = 15 the result
                // is 5 + 10 * 0.25 = 7.5.
                out[i] = (a > 1e308 || b > 1e308) ? DBL_MAX : a + (b - a) * 0.25;
            }
            // The range is found in a second pass over the output, and reading every value back
            // also keeps the blend from being dropped. With these inputs it ends at 2.5 and
            // 1001.5.
            double fMin = 1e300, fMax = -1e300;
            for (int i = 0; i < kNumValues; ++i)
            {
                fMin = out[i] < fMin ? out[i] : fMin;
                fMax = out[i] > fMax ? out[i] : fMax;
            }
            benchmark::DoNotOptimize(fMin + fMax);
        }
        else
        {
            // A new result object in each iteration, so its creation and destruction are timed
            // like those of the plain loop's vector.
            KRPartScalarResult result;
            result.CreateInterpolatedResult(*r0, *r1, 0.25);
            benchmark::DoNotOptimize(result.GetDataScalarPart());
        }
    }
    state.SetItemsProcessed(state.iterations() * kNumValues);
}
BENCHMARK(BM_InterpolateScalars)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

zvl::ref<KRPartDisplacements> BenchDisplacements(double fOffset)
{
    zvl::ref<KRPartDisplacements> result = new KRPartDisplacements;
    KRDataPartDisplacements* pData = new KRDataPartDisplacements;
    KRNodes* pNodes = new KRNodes(false, false);
    BENCH_REQUIRE(pNodes->SetNumNodes(kNumNodes));
    // Lays the nodes out as a flat 1000 x 1000 sheet at height fOffset, using integer division for
    // the row: node 2345 lands at (345, 2).
    for (int i = 0; i < kNumNodes; ++i) pNodes->Set(i, KRVector(i % 1000, i / 1000, fOffset));
    pData->SetNodes(pNodes);
    result->SetDataPart(pData);
    return result;
}

void BM_InterpolateDisplacements(benchmark::State& state)
{
    const zvl::ref<KRPartDisplacements> d0 = BenchDisplacements(0.0), d1 = BenchDisplacements(4.0);
    const KRVector* pa = d0->GetNodes()->GetNodePtr();
    const KRVector* pb = d1->GetNodes()->GetNodePtr();
    const bool bPlain = state.range(0) == 1;
    for (auto _ : state)
    {
        if (bPlain)
        {
            std::vector<KRVector> out(kNumNodes);
            // Halfway between the sheets at heights 0 and 4, so every node ends at z = 2.
            for (int i = 0; i < kNumNodes; ++i) out[i] = pa[i] + (pb[i] - pa[i]) * 0.5;
            KRBox box;
            // The box has to be emptied before the points are added, so that it spans these nodes
            // only.
            box.Reset();
            box.Add(out.data(), kNumNodes);
            benchmark::DoNotOptimize(box);
        }
        else
        {
            KRPartDisplacements result;
            result.CreateInterpolatedDisplacements(*d0, *d1, 0.5);
            benchmark::DoNotOptimize(result.GetNodes());
        }
    }
    state.SetItemsProcessed(state.iterations() * kNumNodes);
}
BENCHMARK(BM_InterpolateDisplacements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

typedef zvl::Vector3<float> BenchVec3f;

// A wavy height field of 1001 x 1001 vertices, stored row by row, with two triangles per quad. The
// waves make the normals differ from vertex to vertex.
struct BenchGrid
{
    zvl::ref<KRVizDataVertices::VertexArray> vertices;
    zvl::ref<zvl::Array<unsigned int>> triangles;

    BenchGrid()
    {
        const int n = kGridSide + 1;
        vertices = new KRVizDataVertices::VertexArray(static_cast<size_t>(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                (*vertices)[static_cast<size_t>(j) * n + i] =
                    BenchVec3f(static_cast<float>(i), static_cast<float>(j), std::sin(0.01f * i) * std::cos(0.01f * j));
        triangles = new zvl::Array<unsigned int>(static_cast<size_t>(kGridSide) * kGridSide * 6);
        unsigned int* p = triangles->ptr();
        for (int j = 0; j < kGridSide; ++j)
            for (int i = 0; i < kGridSide; ++i)
            {
                // Corners of one quad: a and b on row j, c and d above them on row j + 1. The
                // first quad has a = 0, b = 1, c = 1001, d = 1002 and yields triangles 0, 1, 1002
                // and 0, 1002, 1001. Both share the diagonal a-d and wind the same way, so their
                // normals point to the same side and do not cancel when summed.
                const unsigned int a = static_cast<unsigned int>(j * n + i), b = a + 1, c = a + n, d = c + 1;
                *p++ = a, *p++ = b, *p++ = d, *p++ = a, *p++ = d, *p++ = c;
            }
    }
};

void BM_TriangleNormals(benchmark::State& state)
{
    const BenchGrid grid;
    const bool bPlain = state.range(0) == 1;
    KRVizDataVertices data;
    // The vertices are set once up front, because computeTriangleNormals is handed only the
    // indices.
    data.setTrianglesVertexArray(grid.vertices.p());
    const BenchVec3f* pv = grid.vertices->ptr();
    const unsigned int* pi = grid.triangles->ptr();
    const size_t iNumVertices = grid.vertices->size();
    const size_t iNumTriangles = grid.triangles->size() / 3;
    for (auto _ : state)
    {
        if (bPlain)
        {
            std::vector<BenchVec3f> normals(iNumVertices);
            std::vector<int> counts(iNumVertices, 0);
            for (size_t t = 0; t < iNumTriangles; ++t)
            {
                const unsigned int a = pi[3 * t], b = pi[3 * t + 1], c = pi[3 * t + 2];
                BenchVec3f nrm = (pv[b] - pv[a]).cross(pv[c] - pv[a]);
                // Normalising before the sum gives each triangle the same weight whatever its
                // area.
                nrm.normalize();
                normals[a] += nrm, normals[b] += nrm, normals[c] += nrm;
                ++counts[a], ++counts[b], ++counts[c];
            }
            // Turns the sums into averages: a vertex inside the grid is shared by six triangles,
            // the corner vertex 0 by two. The count test avoids dividing by zero for a vertex no
            // triangle uses. The average is not normalised again, so it can be shorter than 1.
            for (size_t i = 0; i < iNumVertices; ++i)
                if (counts[i] > 0) normals[i] /= static_cast<float>(counts[i]);
            benchmark::DoNotOptimize(normals.data());
        }
        else
        {
            data.computeTriangleNormals(grid.triangles.p());
            benchmark::DoNotOptimize(data.trianglesVertexNormals.p());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(iNumTriangles));
}
BENCHMARK(BM_TriangleNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Indices below 65535: a grid of 255 x 255 quads repeated.
void BM_UShortIndexCopy(benchmark::State& state)
{
    const size_t iNumIndices = 6000000;
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(iNumIndices);
    // 7 and 65535 have no common factor, so each run of 65535 entries visits every value from 0 to
    // 65534 once, in strides of 7. Entry 10000 holds 70000 - 65535 = 4465.
    for (size_t i = 0; i < iNumIndices; ++i) (*indices)[i] = static_cast<unsigned int>((i * 7) % 65535);
    const bool bPlain = state.range(0) == 1;
    const unsigned int* pSource = indices->ptr();
    for (auto _ : state)
    {
        if (bPlain)
        {
            std::vector<unsigned short> copy(iNumIndices);
            // The narrowing loses nothing, as the largest index, 65534, fits 16 bits.
            for (size_t i = 0; i < iNumIndices; ++i) copy[i] = static_cast<unsigned short>(pSource[i]);
            benchmark::DoNotOptimize(copy.data());
        }
        else
        {
            // A new object in each iteration, so no index copy from an earlier one can be reused.
            KRVizDataIFS ifs;
            // 65534 is the largest index the fill above produces; change the two together.
            ifs.setTriangleIndices(indices.p(), 65534);
            benchmark::DoNotOptimize(ifs.trianglesIndicesUShort());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(iNumIndices));
}
BENCHMARK(BM_UShortIndexCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
