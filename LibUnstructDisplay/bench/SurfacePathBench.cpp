// Surface walk speed: time per traversal step of a 10-way-point path over a
// flat triangulated grid of about 10k and of about 1M triangles. The walker
// finds the polygons around its reference node through a table built once
// per view (excluded from the timing, as the weld is), so the time per step
// must not grow with the surface: the two sizes should stay within 2x.
//
// BM_QueryScalars times the query of a sampled path's values: the items of
// 2,049 samples (and of ten times as many) over element nodes, four per
// sample, each element shared by three neighbouring samples, through
// KRSurfacePath::QueryScalarsHelper (each distinct item once, through a hash)
// against the pairwise de-duplication it replaces (/1), over an interface
// that answers from memory. Compare the two in one run.
//
// BM_PathInterpolation: a path over the top face of the N = 100 hexahedral
// grid (1M elements, the scene of the shared peer vtk_filters.py) from
// the corner node (0, 0, 1) to the node (1, 0.5, 1), computed from its two
// way points, plus its 2,049-sample interpolation of an element-node result
// (each element node holding the sphere field s = |p - (0.5, 0.5, 0.5)| of
// its node), everything built per iteration (the part's surface view, its
// weld and node table, the walk, the query). Held against vtkProbeFilter
// probing the same 2,049 points of the same line on the same grid, its
// locator build included (probe_peer.py, same folder, same minute): below it.
#include "BenchDisplayGridModel.h"

#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "Foundation/KRORealArray.h"
#include "DisplayQueries/KROSP_IFS.h"
#include "DisplayQueries/KROSurfacePath.h"

#include "DataModel/KROSelection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class GridSurfaceBenchView : public KRSP_IFS
{
public:
    explicit GridSurfaceBenchView(int n) : m_n(n)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                m_nodes.emplace_back(i, j, 0.0);
    }
    int Node(int i, int j) const { return j * (m_n + 1) + i; }
    const KRVector& GetNode(int i) const override { return m_nodes[static_cast<size_t>(i)]; }
    const KRVector* GetNodePtr() const override { return m_nodes.data(); }
    int GetNumNodes() const override { return static_cast<int>(m_nodes.size()); }
    int GetNumPolygons() const override { return 2 * m_n * m_n; }
    const KRMatrix4* GetTransformationMatrix() const override { return nullptr; }
    bool GetPolygonsFromElement(int, KRIntArray*) const override { return false; }
    KRIntArray GetPolygonConnects(int p) const override
    {
        const int q = p / 2, i = q % m_n, j = q / m_n;
        KRIntArray a;
        const int c[2][3] = {{Node(i, j), Node(i + 1, j), Node(i + 1, j + 1)},
                             {Node(i, j), Node(i + 1, j + 1), Node(i, j + 1)}};
        a.AddGrow(c[p % 2], 3);
        return a;
    }
    KRVector GetPolygonCentroid(int) const override { return KRVector(0, 0, 0); }
    const KRPart* GetPart() const override { return nullptr; }
    int GetElementFromPolygon(int p) const override { return p / 2; }
    int GetPartElementFromPolygon(int p) const override { return p / 2; }
    bool IsPartBased() const override { return true; }
    bool SampleFeatureExtractionScalarValue(double*, const KRVector&, int) const override { return false; }

private:
    int m_n;
    std::vector<KRVector> m_nodes;
};

// Way points on a zig-zag across the grid; each stretch has about 60 steps
// whatever the grid size, so the steps measure the walk, not the distance.
void BM_TraversalStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    GridSurfaceBenchView view(n);
    const int c = n / 2;
    std::vector<int> way;
    for (int k = 0; k < 10; ++k)
        way.push_back(view.Node(c - 15 + 3 * k, (k % 2) ? c + 13 : c - 13));
    int64_t steps = 0;
    for (auto _ : state)
    {
        // Traversers are made (table built) and freed outside the timing.
        state.PauseTiming();
        std::vector<std::unique_ptr<KRIFSTraverser>> traversers;
        for (size_t k = 0; k + 1 < way.size(); ++k)
        {
            traversers.emplace_back(
                new KRIFSTraverser(&view, way[k], -1, view.GetNode(way[k]), view.GetNode(way[k + 1]), false));
            traversers.back()->TraverseStep();
        }
        state.ResumeTiming();
        for (std::unique_ptr<KRIFSTraverser>& pt : traversers)
        {
            KRIFSTraverser& t = *pt;
            KRIFSTraverser::KRIFSTraversalStatus s = KRIFSTraverser::KR_TRAVERSAL_CONTINUE;
            while (s == KRIFSTraverser::KR_TRAVERSAL_CONTINUE)
            {
                s = t.TraverseStep();
                ++steps;
            }
            benchmark::DoNotOptimize(t.m_path.avPoints.GetNumItems());
        }
        state.PauseTiming();
        traversers.clear();
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["ns/step"] = benchmark::Counter(static_cast<double>(steps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["triangles"] = 2.0 * n * n;
}
// Few iterations: each one builds nine node tables outside the timing.
BENCHMARK(BM_TraversalStep)->Arg(71)->Arg(708)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMicrosecond);

// Answers every item with its element index plus its sub-index.
class MemoryQueryBenchInterface : public KRDataKRFInterface
{
public:
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress*, KRError*) override
    {
        for (int k = 0; k < spec.GetNumItems(); ++k)
        {
            KRDataValue value; // SetValue appends: one record per item
            const KRFEMGeometryItem* pItem = spec.GetItem(k);
            value.SetValue(pItem->GetItem().iIdx + 0.25 * pItem->GetSubIndex());
            pValues->AddValue(value);
        }
        return true;
    }
};

// The de-duplication by pairwise comparison, for reference.
bool PairwiseQueryScalars(MemoryQueryBenchInterface& source, const KRFEMGeometryItemArray& aItems,
                          KRFEMQuerySpec& spec, KRRealArray& afResults)
{
    auto same = [](const KRFEMGeometryItem& a, const KRFEMGeometryItem& b) {
        return a.GetItem() == b.GetItem() && a.GetSubIndex() == b.GetSubIndex() && a.GetPart() == b.GetPart();
    };
    KRFEMGeometryItemArray aUnique;
    for (int k = 0; k < aItems.GetSize(); ++k)
    {
        bool bSeen = false;
        for (int u = 0; u < aUnique.GetSize() && !bSeen; ++u)
            bSeen = same(aUnique[u], aItems[k]);
        if (!bSeen)
            aUnique.Add(aItems[k]);
    }
    spec.SetItems(aUnique);
    KRDataValueCollection values;
    if (!source.Query(spec, &values, nullptr, nullptr))
        return false;
    afResults.Alloc(aItems.GetSize(), -1, true);
    for (int k = 0; k < aItems.GetSize(); ++k)
        for (int u = 0; u < aUnique.GetSize(); ++u)
            if (same(aUnique[u], aItems[k]))
            {
                afResults[k] = values.GetValues()[u]->GetValue();
                break;
            }
    return true;
}

void BM_QueryScalars(benchmark::State& state)
{
    const int iNumSamples = static_cast<int>(state.range(0));
    const bool bPairwise = state.range(1) != 0;
    KRFEMGeometryItemArray items;
    for (int i = 0; i < iNumSamples; ++i)
        for (int c = 0; c < 4; ++c)
            items.Add(KRFEMGeometryItem(KRIndexID(-1, 1), KRIndexID(i / 3, -1), static_cast<unsigned char>(c)));
    MemoryQueryBenchInterface source;
    KRRealArray results;
    for (auto _ : state)
    {
        KRFEMQuerySpec spec;
        const bool bOk = bPairwise ? PairwiseQueryScalars(source, items, spec, results)
                                   : KRSurfacePath::QueryScalarsHelper(&source, nullptr, items, spec, results);
        benchmark::DoNotOptimize(bOk);
        benchmark::DoNotOptimize(results.GetDataPtr());
    }
    state.counters["items"] = items.GetSize();
    state.counters["ns/item"] = benchmark::Counter(static_cast<double>(items.GetSize()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueryScalars)
    ->Args({2049, 0})
    ->Args({2049, 1})
    ->Args({20490, 0})
    ->Args({20490, 1})
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// The grid with its scalar turned into an element-node result: eight values
// per hexahedron, each its node's sphere-field value.
krbench::DisplayGridModel& PathBenchModel()
{
    static std::unique_ptr<krbench::DisplayGridModel> s_model;
    if (s_model)
        return *s_model;
    s_model.reset(new krbench::DisplayGridModel(100));
    if (!s_model->Ready())
        return *s_model;
    KRDatabase& database = s_model->Database();
    database.GetMetaData()->GetScalars().GetByID(s_model->ScalarID().iID)->SetMappingType(KRFEM_RESMAPPING_ELEMENT_NODES);
    KRDataPartScalarResult* pScalar = database.GetStateByID(1)->GetScalarPart(s_model->Part().GetID(), s_model->ScalarID());
    const KRDataFEMElements& block = s_model->Block();
    KRRealArray afNodal(*pScalar->GetResults());
    KRRealArray afElementNodes;
    afElementNodes.Alloc(8 * block.GetNumElements(), -1, true);
    for (int e = 0; e < block.GetNumElements(); ++e)
        for (int k = 0; k < 8; ++k)
            afElementNodes[block.GetElementStart(e) + k] = afNodal[block.GetElementNodes(e)[k]];
    pScalar->CopyResults(afElementNodes);
    pScalar->SetResultMapping(KRFEM_RESMAPPING_ELEMENT_NODES);
    return *s_model;
}

KRSelectItem PathBenchNode(krbench::DisplayGridModel& model, int i, int j, int k)
{
    KRSelectItem item;
    item.ubPartType = 0;
    item.frame.Set(0, 1);
    item.part.Set(model.Part().GetPartIndex(), model.Part().GetID().iID);
    item.node.Set(krbench::HexGridNode(model.Cells(), i, j, k), -1);
    return item;
}

void BM_PathInterpolation(benchmark::State& state)
{
    krbench::DisplayGridModel& model = PathBenchModel();
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    const int n = model.Cells();
    const KRSurfacePath::KRSelectItemArray way = {PathBenchNode(model, 0, 0, n), PathBenchNode(model, n, n / 2, n)};
    KRRealArray afX, afY;
    int iNumSamples = 0;
    double dLineError = 0.0, dValueError = 0.0;
    for (auto _ : state)
    {
        KRSurfacePath path;
        path.SetSampling(true);
        path.SetNumSamples(2049);
        if (!path.SetupFromSelection(&model.FrameSet(), KR_ITEM_NODE, way, true) ||
            !path.InterpolateScalars(model.ScalarID(), 1, afX, afY))
        {
            state.SkipWithError("path or interpolation failed");
            return;
        }
        iNumSamples = path.GetSamplePoints().GetNumItems();
        state.PauseTiming();
        // The samples lie on the straight line from (0, 0, 1) to (1, 0.5, 1),
        // where the peer probes, and their values approximate s there.
        dLineError = dValueError = 0.0;
        for (int i = 0; i < iNumSamples; ++i)
        {
            const KRVector& p = path.GetSamplePoints()[i];
            dLineError = std::max(dLineError, std::fabs(p.y - 0.5 * p.x) + std::fabs(p.z - 1.0));
            if (i < afY.GetNumItems())
                dValueError = std::max(dValueError, std::fabs(afY[i] - (p - KRVector(0.5, 0.5, 0.5)).Length()));
        }
        state.ResumeTiming();
    }
    state.counters["samples"] = iNumSamples;
    state.counters["lineError"] = dLineError;
    state.counters["valueError"] = dValueError;
}
BENCHMARK(BM_PathInterpolation)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
