// Fringe texture coordinates and render parts of one display part.
//
// BM_TextureCoordinates/<mapping>: CreateResultVertexTextureCoordinates over
// 10M drawn vertices (a grid of quad elements split into two triangles
// each, every triangle with its own three vertices, as flat shading draws
// them) for node (1), element (2), element-node (3) and element-surface (4)
// values. BM_LegendMapFringeColors/<mapping> is the reference: the legend's
// MapFringeColors over the same values through the same index list (one
// index per vertex for nodes and element nodes, one per triangle for
// elements and surfaces). Like the coordinates, it makes its output in
// every iteration (and frees it): both sides allocate. For elements and
// surfaces BM_LegendMapFringeColorsPerVertex/<mapping> maps through one
// index per drawn vertex (each vertex's source value), so both sides give
// one result per vertex. BM_OutputArrayFloor is the floor of the
// coordinates alone: 80 MB made, written once and freed. faults/iter counts
// page faults per iteration on each side.
//
// BM_UpdateZvlParts: the render parts of a 1M-triangle part with node
// fringes (texture coordinates included) against BM_PartTextureCoordinates,
// the texture coordinates of that part alone; the run fails unless the
// triangle part draws the part's own index and vertex arrays.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "zvlDrawableGeo.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const KRResultID kTexBenchResult(1, -1);

long long TexBenchMinorFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A display part over an nx x ny grid of quads, two triangles a quad, three
// own vertices a triangle; values per node, element, element node and
// element surface; a generated legend over the values' range.
struct TexBenchPart
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    zvl::ref<KRPartScalarResult> scalars[5];
    KRColorLegend* pLegend = nullptr;
    // Even levels: every value maps through its colour index.
    zvl::ref<KRColorLegend> evenLegend = new KRColorLegend;
    size_t nVertices = 0;
    // The value index each reference mapping reads, per mapping; and per
    // drawn vertex for elements and surfaces.
    std::vector<int> valueIndices[5];
    std::vector<int> vertexValueIndices[5];

    TexBenchPart(int nx, int ny)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        pPart->SetID(KRPartInstanceID(1, 1, 1, 1));
        dataPart->SetID(1);

        const int nNodesX = nx + 1;
        const size_t nElements = size_t(nx) * ny;
        const size_t nTriangles = 2 * nElements;
        nVertices = 3 * nTriangles;
        KRDataFEMElements* pElements = new KRDataFEMElements;
        BENCH_REQUIRE(pElements->Allocate(int(nElements), int(4 * nElements), true, false, false, 0, true));
        int* piConnectivity = pElements->GetElementNodes().GetDataPtr();
        KRFEMElementType* pTypes = pElements->GetElementTypes();
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const size_t e = size_t(j) * nx + i;
                const int a = j * nNodesX + i;
                const int quad[4] = {a, a + 1, a + 1 + nNodesX, a + nNodesX};
                for (int k = 0; k < 4; ++k)
                    piConnectivity[4 * e + k] = quad[k];
                pElements->SetElementStart(int(e), int(4 * e));
                pTypes[e] = KRFEM_QUADS;
            }
        dataPart->SetElements(pElements);
        pElements->ComputeNeighbourInformation();
        pPart->SetDataPart(dataPart.p());

        zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(nVertices);
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(nVertices);
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(nTriangles);
        ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(nTriangles);
        zvl::ref<KRVizDataVertices::VertexArray> positions = new KRVizDataVertices::VertexArray(nVertices);
        for (int m = 1; m <= 4; ++m)
            valueIndices[m].reserve(m == 1 || m == 3 ? nVertices : nTriangles);
        vertexValueIndices[2].reserve(nVertices);
        vertexValueIndices[4].reserve(nVertices);
        for (size_t e = 0; e < nElements; ++e)
        {
            static const int kCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (int h = 0; h < 2; ++h)
            {
                const size_t t = 2 * e + h;
                (*ifs->trianglesSourceElementIndices)[t] = unsigned(e);
                (*ifs->trianglesSourceElementSurfaceLocalIndices)[t] = 0;
                valueIndices[2].push_back(int(e));
                valueIndices[4].push_back(int(e));
                for (int c = 0; c < 3; ++c)
                {
                    vertexValueIndices[2].push_back(int(e));
                    vertexValueIndices[4].push_back(int(e));
                    const size_t v = 3 * t + c;
                    const int node = piConnectivity[4 * e + kCorners[h][c]];
                    (*indices)[v] = unsigned(v);
                    (*ifs->trianglesVertexOrigIndices)[v] = unsigned(node);
                    (*positions)[v] = zvl::Vec3f(float(node % nNodesX), float(node / nNodesX), 0.0f);
                    valueIndices[1].push_back(node);
                    valueIndices[3].push_back(int(4 * e + kCorners[h][c]));
                }
            }
        }
        ifs->setTriangleIndices(indices.p(), nVertices - 1);
        pPart->SetVizDataIFS(ifs.p());
        vertices->setTrianglesVertexArray(positions.p());
        vertices->computeTriangleNormals(indices.p());
        pPart->SetVizDataVertices(vertices.p());

        const size_t nNodes = size_t(nNodesX) * (ny + 1);
        const size_t anValues[5] = {0, nNodes, nElements, 4 * nElements, nElements};
        for (int m = 1; m <= 4; ++m)
        {
            KRRealArray* paValues = new KRRealArray;
            paValues->Alloc(int(anValues[m]), -1, true);
            double* pd = paValues->GetDataPtr();
            for (size_t k = 0; k < anValues[m]; ++k)
                pd[k] = 50.0 + 50.0 * std::sin(double(k) * 0.001);
            KRDataPartScalarResult* pData = new KRDataPartScalarResult;
            pData->SetResults(paValues);
            pData->SetResultMapping(KRFEMResultMappingType(m));
            scalars[m] = new KRPartScalarResult;
            scalars[m]->SetID(kTexBenchResult);
            scalars[m]->SetDataScalarPart(pData);
        }

        pLegend = new KRColorLegend;
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(kTexBenchResult);
        pLegend->SetRange(KRRealRange(0.0, 100.0), true);
        pLegend->Generate();
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        evenLegend->SetRange(KRRealRange(0.0, 100.0), true);
        evenLegend->SetMode(KR_LEGEND_LEVELS);
        evenLegend->SetNumLevels(20, true);
        evenLegend->Generate();
        pPart->SetScalarResult(scalars[1].p());
        frameSet->GetPartAttributes(0)->GetScalarAttributes().SetFringes(true);
        frameSet->GetGenerator()->SetFringeResultID(kTexBenchResult);
    }

    const KRColorLegend& Legend(bool bEven) const { return bEven ? *evenLegend : *pLegend; }

    zvl::ref<zvl::Array<zvl::Vector2<float>>> Coordinates(int iMapping, bool bEven) const
    {
        return pPart->CreateResultVertexTextureCoordinates(
            frameSet.p(), KRFEMResultMappingType(iMapping), nVertices, Legend(bEven), *scalars[iMapping],
            *ifs->trianglesIndices(), 3, *ifs->trianglesVertexOrigIndices, ifs->trianglesSourceElementIndices.p(),
            ifs->trianglesSourceElementSurfaceLocalIndices.p());
    }
};

// 10M vertices: 1291 x 1291 quads.
TexBenchPart& LargePart()
{
    static std::unique_ptr<TexBenchPart> part(new TexBenchPart(1291, 1291));
    return *part;
}

// 1M triangles: 707 x 707 quads.
TexBenchPart& MillionTrianglePart()
{
    static std::unique_ptr<TexBenchPart> part(new TexBenchPart(707, 707));
    return *part;
}

// Arguments: the mapping 1..4; the legend: 1 even levels, 0 the default
// interpolated ramp (uneven levels, mapped value by value).
void BM_TextureCoordinates(benchmark::State& state)
{
    const int iMapping = int(state.range(0));
    const bool bEven = state.range(1) != 0;
    TexBenchPart& part = LargePart();
    long long iAllocs = 0;
    const long long iFaults = TexBenchMinorFaults();
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = part.Coordinates(iMapping, bEven);
        iAllocs = qlnbench::Allocations() - iBefore;
        benchmark::DoNotOptimize(coords->ptr());
    }
    state.counters["faults/iter"] = double(TexBenchMinorFaults() - iFaults) / double(state.iterations());
    state.counters["Mvertices/s"] =
        benchmark::Counter(double(part.nVertices) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/iter"] = double(iAllocs);
    state.counters["evenLevels"] = part.Legend(bEven).HasEvenSpacedLevels() ? 1 : 0;
}
BENCHMARK(BM_TextureCoordinates)->ArgsProduct({{1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

// The legend's colour indices through an index list into an output made
// (left uninitialised, as the coordinates' is) and freed every iteration.
void TexBenchMapThrough(benchmark::State& state, const KRColorLegend& legend, const KRRealArray& values,
                        const std::vector<int>& aiIndices)
{
    const long long iFaults = TexBenchMinorFaults();
    for (auto _ : state)
    {
        std::unique_ptr<unsigned short[]> out(new unsigned short[aiIndices.size()]);
        legend.MapFringeColors(values.GetDataPtr(), values.GetNumItems(), aiIndices.data(), int(aiIndices.size()),
                               out.get());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.counters["faults/iter"] = double(TexBenchMinorFaults() - iFaults) / double(state.iterations());
    state.counters["outputs"] = double(aiIndices.size());
}

void BM_LegendMapFringeColors(benchmark::State& state)
{
    const int iMapping = int(state.range(0));
    TexBenchPart& part = LargePart();
    TexBenchMapThrough(state, part.Legend(state.range(1) != 0),
                       *part.scalars[iMapping]->GetDataScalarPart()->GetResults(), part.valueIndices[iMapping]);
}
BENCHMARK(BM_LegendMapFringeColors)->ArgsProduct({{1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_LegendMapFringeColorsPerVertex(benchmark::State& state)
{
    const int iMapping = int(state.range(0));
    TexBenchPart& part = LargePart();
    TexBenchMapThrough(state, part.Legend(true), *part.scalars[iMapping]->GetDataScalarPart()->GetResults(),
                       part.vertexValueIndices[iMapping]);
}
BENCHMARK(BM_LegendMapFringeColorsPerVertex)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor every mapping pays: the output array made and every entry set
// once (the undefined coordinate).
void BM_OutputArrayFloor(benchmark::State& state)
{
    const size_t n = LargePart().nVertices;
    const long long iFaults = TexBenchMinorFaults();
    for (auto _ : state)
    {
        zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = new zvl::Array<zvl::Vector2<float>>;
        coords->resize(n);
        zvl::Vector2<float>* p = coords->ptr();
        for (size_t v = 0; v < n; ++v)
            p[v].set(0.5f, 0.25f);
        benchmark::DoNotOptimize(coords->ptr());
    }
    state.counters["faults/iter"] = double(TexBenchMinorFaults() - iFaults) / double(state.iterations());
}
BENCHMARK(BM_OutputArrayFloor)->Unit(benchmark::kMillisecond);

void BM_UpdateZvlParts(benchmark::State& state)
{
    TexBenchPart& part = MillionTrianglePart();
    KRFrameSetPartAttributes* pAttributes = part.frameSet->GetPartAttributes(0);
    long long iAllocs = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        part.pPart->UpdateZvlParts(part.frameSet.p(), pAttributes, nullptr, 0);
        iAllocs = qlnbench::Allocations() - iBefore;
    }
    // The triangle part draws the part's own arrays.
    const KRVizPartBundle& bundle = part.pPart->GetVizPartBundle();
    const zvl::DrawableGeo* pGeo = bundle.partCount() > 0 ? bundle.part(0)->drawable() : nullptr;
    const auto* pSet = pGeo && pGeo->primitiveSetCount() == 1
                           ? dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(pGeo->primitiveSet(0))
                           : nullptr;
    if (!pSet || pSet->indices() != part.ifs->trianglesIndices() ||
        pGeo->vertexArray().p() != part.vertices->trianglesVertexArray() ||
        pGeo->normalArray().p() != part.vertices->trianglesVertexNormals.p())
        state.SkipWithError("the triangle part does not share the part's arrays");
    state.counters["triangles"] = double(part.ifs->triangleCount());
    state.counters["allocs/iter"] = double(iAllocs);
}
BENCHMARK(BM_UpdateZvlParts)->Unit(benchmark::kMillisecond);

void BM_PartTextureCoordinates(benchmark::State& state)
{
    TexBenchPart& part = MillionTrianglePart();
    for (auto _ : state)
    {
        zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = part.Coordinates(1, false);
        benchmark::DoNotOptimize(coords->ptr());
    }
}
BENCHMARK(BM_PartTextureCoordinates)->Unit(benchmark::kMillisecond);

} // namespace
