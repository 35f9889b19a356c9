// The frame set's feature update and the cutting plane's render parts.
//
// The scene: a native file of the 100^3 hexahedra of BenchHexGrid.h over the
// unit cube as one part, opened and set up through the frame generator, its
// node scalar refilled with the sphere field of BenchSphereField.h; the
// frame set renders on the shader path.
//
// BM_CutOblique/100: the data part's cut through the centre with normal
// (1, 2, 3), the field mapped (IntersectionBench's case, on this run's part).
// BM_FeatureUpdate/1 and /4: UpdateCutIsoParticle(0) recomputing that plane
// (its description changes each iteration so that its version steps), render parts
// built; with /4 the plane clips and three more planes through the centre
// (normals (3, 2, 1), (2, 3, 1), (1, 3, 2)) are recomputed with it. /1
// should stay within 1.2x of BM_CutOblique, /4 within 1.2x of four of them.
// BM_FeatureUpdateUnchanged/4: the second call with nothing changed (version
// compares and the clip-plane set): microseconds.
// BM_CutPlaneZvlParts/1000: UpdateZvlParts of one result of 1000 x 1000
// quads (2M triangles, 1M vertices) with a node scalar mapped; ms.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "KROCutPlaneAttributes.h"
#include "KROCutPlaneManager.h"
#include "KROCutPlaneParameters.h"
#include "KRODataFEMElements.h"
#include "KRODataFEMPart.h"
#include "KRODataKRFInterface.h"
#include "KRODataResultInfo.h"
#include "KRODataScalarResult.h"
#include "KRODataState.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KRODisplayCutPlane.h"
#include "KROFeatureExtractionResult.h"
#include "KROFrame.h"
#include "KROFrameGenerator.h"
#include "KROFrameSet.h"
#include "KROFrameSetPartAttributes.h"
#include "KROIntArray.h"
#include "KRONodes.h"
#include "KROPart.h"
#include "KRORealArray.h"
#include "KROStringArray.h"
#include "zvlOpenGLCapabilities.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const KRVector kFeatBenchNormals[4] = {KRVector(1, 2, 3), KRVector(3, 2, 1), KRVector(2, 3, 1), KRVector(1, 3, 2)};

class FeatBenchModel
{
public:
    explicit FeatBenchModel(int iCells)
    {
        const std::string path = krbench::TempFile("feature-bench-" + std::to_string(iCells) + ".krfb");
        if (krbench::FileSize(path) <= 0)
            krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, iCells, 1); });
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        m_frameSet->ConfigureRenderingCapabilities(capabilities);

        KRStringArray asFiles;
        asFiles.AddGrow(KRString(path.c_str()));
        m_database = new KRDatabase(new KRDataKRFInterface);
        m_database->SetID(1);
        m_database->SetFilenames(asFiles);
        if (!m_database->Open(nullptr, nullptr))
            return;
        m_frameSet->SetDatabase(m_database.p());
        const KRDatabaseMetaData& metaData = *m_database->GetMetaData();
        if (metaData.GetScalars().GetSize() == 0)
            return;
        m_scalarID = KRResultID(metaData.GetScalars().GetAt(0)->GetID(), -1);

        // The planes exist before the data model so that their scalar is loaded.
        KRCutPlaneManager* pManager = m_frameSet->GetCutPlaneManager();
        for (int i = 0; i < 4; ++i)
        {
            const int iIndex = pManager->Add(-1, false);
            pManager->SetPos(iIndex, KRVector(0.5, 0.5, 0.5));
            pManager->SetNormal(iIndex, kFeatBenchNormals[i]);
            pManager->SetMapScalarID(iIndex, m_scalarID);
        }

        KRFrameGenerator* pGenerator = m_frameSet->GetGenerator();
        KRIntArray aiStates;
        aiStates.AddGrow(1);
        pGenerator->SetStateIDs(aiStates);
        pGenerator->SetFEMModelIDs(metaData.GetStates().GetByID(1)->GetModelIDs());
        if (!pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) ||
            !pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr) || m_frameSet->GetNumFrames() != 1)
            return;

        KRFrame* pFrame = m_frameSet->GetFrame(0);
        for (int p = 0; p < pFrame->GetNumParts(); ++p)
        {
            KRPart* pPart = pFrame->GetPart(p);
            if (!pPart || !pPart->GetDataPart() || pPart->GetDataPart()->GetNumElements() == 0)
                continue;
            m_pPart = pPart;
        }
        if (!m_pPart)
            return;
        // The file's node scalar becomes the sphere field over the same nodes.
        zvl::ref<KRNodes> nodes(krbench::MakeSphereFieldNodes(iCells, &m_field));
        KRDataPartScalarResult* pScalar = pFrame->GetDataState()->GetScalarPart(m_pPart->GetID(), m_scalarID);
        if (!pScalar || m_pPart->GetNodes()->GetNumNodes() != nodes->GetNumNodes())
            return;
        pScalar->CopyResults(m_field);
        pScalar->RecomputeMinMax();
        m_bReady = true;
    }
    ~FeatBenchModel()
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }

    bool Ready() const { return m_bReady; }
    KRFrameSet& FrameSet() { return *m_frameSet; }
    KRCutPlaneManager& Planes() { return *m_frameSet->GetCutPlaneManager(); }
    const KRDataFEMPart& DataPart() const { return *m_pPart->GetDataPart(); }
    const KRNodes& Nodes() const { return *m_pPart->GetNodes(); }
    const KRRealArray& Field() const { return m_field; }

    // Shows the first iNumPlanes planes (the first clipping when there are
    // more), the others hidden and without clipping.
    void UsePlanes(int iNumPlanes)
    {
        for (int i = 0; i < Planes().GetNumPlanes(); ++i)
        {
            Planes().GetAttributes(i)->SetVisible(i < iNumPlanes);
            Planes().GetAttributes(i)->SetUseClipping(i == 0 && iNumPlanes > 1);
        }
    }

private:
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    KRPart* m_pPart = nullptr;
    KRResultID m_scalarID;
    KRRealArray m_field;
    bool m_bReady = false;
};

FeatBenchModel& FeatBenchModelOf(int iCells)
{
    static std::unique_ptr<FeatBenchModel> pModel;
    static int iModelCells = 0;
    if (!pModel || iModelCells != iCells)
    {
        pModel.reset();
        pModel.reset(new FeatBenchModel(iCells));
        iModelCells = iCells;
    }
    return *pModel;
}

// The cut parameters of the benchmark's first plane, as the frame cuts it.
size_t FeatBenchTriangles(const KRDisplayCutPlane* pPlane)
{
    size_t n = 0;
    for (int i = 0; pPlane && i < pPlane->GetNumFeatureExtractionResults(); ++i)
    {
        const KRFeatureExtractionResult* pResult = pPlane->GetFeatureExtractionResults(i);
        n += pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
    }
    return n;
}

void BM_CutOblique(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(static_cast<int>(state.range(0)));
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0.5, 0.5, 0.5));
    params.SetNormal(KRVector(1, 2, 3));
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pResult(model.DataPart().ComputeCutPlane(
            params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, model.Nodes(), nullptr, &model.Field(), nullptr,
            KRFEM_RESMAPPING_NODES, nullptr));
        uiNumTriangles = pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
        benchmark::DoNotOptimize(uiNumTriangles);
    }
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
}

void BM_FeatureUpdate(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    const int iNumPlanes = static_cast<int>(state.range(0));
    model.UsePlanes(iNumPlanes);
    model.FrameSet().UpdateCutIsoParticle(0);
    int iStep = 0;
    for (auto _ : state)
    {
        // A new version of the first plane: with /4 it clips, so all four
        // are computed again.
        model.Planes().GetParameters(0)->SetDescription(KRString(++iStep % 2 ? L"a" : L"b"));
        model.FrameSet().UpdateCutIsoParticle(0);
    }
    const KRFrame* pFrame = model.FrameSet().GetFrame(0);
    state.counters["triangles"] = static_cast<double>(FeatBenchTriangles(pFrame->GetCutPlane(0)));
    state.counters["parts"] = static_cast<double>(
        const_cast<KRFrame*>(pFrame)->GetCutPlane(0)->GetMainPartList()->partCount());
}

void BM_FeatureUpdateUnchanged(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UsePlanes(static_cast<int>(state.range(0)));
    model.FrameSet().UpdateCutIsoParticle(0);
    for (auto _ : state)
        model.FrameSet().UpdateCutIsoParticle(0);
}

// One result of n x n quads in the plane z = 0, a node scalar mapped.
struct ZvlBenchPlane
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRDisplayCutPlane plane;

    explicit ZvlBenchPlane(int n)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        const KRResultID id(1, -1);
        KRCutPlaneManager* pManager = frameSet->GetCutPlaneManager();
        pManager->Add(10, false);
        pManager->SetMapScalarID(0, id);
        KRColorLegend* pLegend = new KRColorLegend;
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(id);
        pLegend->SetRange(KRRealRange(0.0, 1.0), true);
        pLegend->Generate();
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        plane.SetComputedParameters(*pManager->GetParameters(0));

        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        const size_t nSide = static_cast<size_t>(n) + 1;
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>(nSide * nSide));
        KRRealArray afValues;
        afValues.Alloc(static_cast<int>(nSide * nSide), -1, true);
        for (size_t j = 0; j < nSide; ++j)
            for (size_t i = 0; i < nSide; ++i)
            {
                (*vertices)[j * nSide + i] = zvl::Vec3f(static_cast<float>(i) / n, static_cast<float>(j) / n, 0.0f);
                afValues.Set(static_cast<int>(j * nSide + i), static_cast<double>(i + j) / (2.0 * n));
            }
        pResult->SetVertexArray(vertices.p());
        pResult->trianglesIndices = new zvl::Array<unsigned int>;
        pResult->trianglesIndices->reserve(static_cast<size_t>(n) * n * 6);
        for (size_t j = 0; j < static_cast<size_t>(n); ++j)
            for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            {
                const unsigned int a = static_cast<unsigned int>(j * nSide + i);
                const unsigned int b = a + 1, c = a + static_cast<unsigned int>(nSide), d = c + 1;
                for (unsigned int k : {a, b, d, a, d, c})
                    pResult->trianglesIndices->add(k);
            }
        pResult->pDataScl = new KRDataPartScalarResult;
        pResult->pDataScl->CopyResults(afValues);
        pResult->pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pResult->pDataScl->RecomputeMinMax();
        plane.AddFeatureExtractionResults(pResult);
    }
};

void BM_CutPlaneZvlParts(benchmark::State& state)
{
    ZvlBenchPlane bench(static_cast<int>(state.range(0)));
    KRCutPlaneAttributes attributes;
    for (auto _ : state)
        bench.plane.UpdateZvlParts(bench.frameSet.p(), attributes, 0);
    const zvl::DrawableGeo* pGeo = bench.plane.GetMainPartList()->part(0)->drawable();
    state.counters["triangles"] = pGeo ? static_cast<double>(pGeo->triangleCount()) : 0.0;
}

} // namespace

BENCHMARK(BM_CutOblique)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeatureUpdate)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeatureUpdateUnchanged)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutPlaneZvlParts)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
