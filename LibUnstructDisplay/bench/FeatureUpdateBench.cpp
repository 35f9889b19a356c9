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
//
// Isosurfaces and isovolumes (the model also holds one isosurface, s = 0.3,
// and one isovolume, s from -1 to 0.3, both mapping the field; hidden unless
// a benchmark shows them):
// BM_IsoBare: the data part's isosurface plus its isovolume, computed as
// the frame computes them (BM_IsoSurface plus BM_IsoVolume on this run's
// part). BM_IsoFeatureUpdate: UpdateCutIsoParticle(0) recomputing both
// (their descriptions change each iteration), render parts built: within
// 1.2x of BM_IsoBare. BM_IsoZvlParts/0, 1, 2: UpdateZvlParts of an
// isovolume result of 1M triangles: plain, fringe-coloured (node scalar),
// with a texture image (per-vertex coordinates projected along the
// normals); ms.
//
// Cut surfaces (a separate model, the same scene plus one cut surface of
// 1M nodes spread uniformly over the grid, sorted cell by cell as in
// IsoVolumeBench's BM_ResampleResults, joined by a strip of 499,999 quads,
// the field mapped; the data part's search tree is built before timing):
// BM_CutSurfaceBare: the field resampled at the surface's nodes as the frame
// does it (BM_ResampleResults on this run's part, scalar only) plus one fan
// triangulation of the surface. BM_CutSurfaceFeatureUpdate:
// UpdateCutSurfaces(0) recomputing the surface (its description changes each
// iteration), render parts built: within 1.2x of BM_CutSurfaceBare.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchPoints.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "Features/KROCutSurfaceManager.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "DataModel/KROImage.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROIFSConverter.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROStringArray.h"
#include "zvlOpenGLCapabilities.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const KRVector kFeatBenchNormals[4] = {KRVector(1, 2, 3), KRVector(3, 2, 1), KRVector(2, 3, 1), KRVector(1, 3, 2)};

// The cut surface's nodes: iNumNodes points spread uniformly over the unit
// cube, sorted by the cell of the iCells^3 grid they fall in (the order of
// BM_ResampleResults' points, same seed).
KRNodes* FeatBenchCutSurfaceNodes(int iNumNodes, int iCells)
{
    const std::vector<KRVector> points = krbench::UniformPoints(iNumNodes, 0.0, iCells, true, 11);
    KRNodes* pNodes = new KRNodes(false, false);
    BENCH_REQUIRE(pNodes->SetNumNodes(iNumNodes));
    for (int i = 0; i < iNumNodes; ++i)
        pNodes->Set(i, points[static_cast<size_t>(i)] * (1.0 / iCells));
    return pNodes;
}

// A strip of quads over consecutive node pairs: quad j joins nodes 2j,
// 2j + 1, 2j + 3 and 2j + 2.
KRIFS* FeatBenchCutSurfaceStrip(int iNumNodes)
{
    const int iNumQuads = iNumNodes / 2 - 1;
    KRIFS* pIFS = new KRIFS;
    BENCH_REQUIRE(pIFS->Allocate(iNumQuads, 4 * iNumQuads));
    for (int j = 0; j < iNumQuads; ++j)
    {
        const int aiQuad[4] = {2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2};
        BENCH_REQUIRE(pIFS->AddPolygon(aiQuad, 4));
    }
    return pIFS;
}

class FeatBenchModel
{
public:
    // With iCutSurfaceNodes > 0 the model also holds one cut surface of
    // that many nodes (see FeatBenchCutSurfaceNodes), mapping the field.
    FeatBenchModel(int iCells, int iCutSurfaceNodes)
    {
        const std::string path = krbench::ProcessTempFile("feature-bench-" + std::to_string(iCells) + ".krfb");
        if (krbench::FileSize(path) <= 0)
        {
            krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, iCells, 1); });
            krbench::SyncFile(path);
        }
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
        KRIsoSurfaceManager* pIsoSurfaces = m_frameSet->GetIsoSurfaceManager();
        const int iIso = pIsoSurfaces->Add(-1, false);
        pIsoSurfaces->SetIsoScalarID(iIso, m_scalarID);
        pIsoSurfaces->SetIsoScalarValue(iIso, 0.3);
        pIsoSurfaces->SetMapScalarID(iIso, m_scalarID);
        KRIsoVolumeManager* pIsoVolumes = m_frameSet->GetIsoVolumeManager();
        const int iVolume = pIsoVolumes->Add(-1, false);
        pIsoVolumes->SetIsoScalarID(iVolume, m_scalarID);
        pIsoVolumes->SetMinIsoScalarValue(iVolume, -1.0);
        pIsoVolumes->SetMaxIsoScalarValue(iVolume, 0.3);
        pIsoVolumes->SetMapScalarID(iVolume, m_scalarID);
        pIsoSurfaces->GetAttributes(iIso)->SetVisible(false);
        pIsoVolumes->GetAttributes(iVolume)->SetVisible(false);
        if (iCutSurfaceNodes > 0)
        {
            KRCutSurfaceManager* pSurfaces = m_frameSet->GetCutSurfaceManager();
            const int iSurface = pSurfaces->Add(-1, false);
            zvl::ref<KRNodes> surfaceNodes(FeatBenchCutSurfaceNodes(iCutSurfaceNodes, iCells));
            zvl::ref<KRIFS> surfaceIFS(FeatBenchCutSurfaceStrip(iCutSurfaceNodes));
            pSurfaces->GetParameters(iSurface)->SetNodes(surfaceNodes.p());
            pSurfaces->GetParameters(iSurface)->SetIFS(surfaceIFS.p());
            pSurfaces->SetMapScalarID(iSurface, m_scalarID);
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
    KRIsoSurfaceManager& IsoSurfaces() { return *m_frameSet->GetIsoSurfaceManager(); }
    KRIsoVolumeManager& IsoVolumes() { return *m_frameSet->GetIsoVolumeManager(); }
    KRCutSurfaceManager& CutSurfaces() { return *m_frameSet->GetCutSurfaceManager(); }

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

// One model at a time (each holds a 1M-cell grid).
FeatBenchModel& FeatBenchModelOf(int iCells, int iCutSurfaceNodes = 0)
{
    static std::unique_ptr<FeatBenchModel> pModel;
    static int iModelCells = 0;
    static int iModelSurfaceNodes = 0;
    if (!pModel || iModelCells != iCells || iModelSurfaceNodes != iCutSurfaceNodes)
    {
        pModel.reset();
        pModel.reset(new FeatBenchModel(iCells, iCutSurfaceNodes));
        iModelCells = iCells;
        iModelSurfaceNodes = iCutSurfaceNodes;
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

// One result of n x n quads in the plane z = 0 over the unit square, with
// the node scalar (i + j) / 2n.
KRFeatureExtractionResult* FeatBenchQuadResult(int n)
{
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
    return pResult;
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

        KRFeatureExtractionResult* pResult = FeatBenchQuadResult(n);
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

void BM_IsoBare(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    const KRIsoSurfaceParameters& surface = *model.IsoSurfaces().GetParameters(0);
    const KRIsoVolumeParameters& volume = *model.IsoVolumes().GetParameters(0);
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pSurface(model.DataPart().ComputeIsoSurface(
            surface, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN, model.Nodes(),
            &model.Field(), nullptr, nullptr, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        std::unique_ptr<KRFeatureExtractionResult> pVolume(model.DataPart().ComputeIsoVolume(
            volume, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN, model.Nodes(),
            &model.Field(), nullptr, &model.Field(), nullptr));
        uiNumTriangles = (pSurface && pSurface->trianglesIndices ? pSurface->trianglesIndices->size() / 3 : 0) +
                         (pVolume && pVolume->trianglesIndices ? pVolume->trianglesIndices->size() / 3 : 0);
        benchmark::DoNotOptimize(uiNumTriangles);
    }
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
}

void BM_IsoFeatureUpdate(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    model.UsePlanes(0);
    model.IsoSurfaces().GetAttributes(0)->SetVisible(true);
    model.IsoVolumes().GetAttributes(0)->SetVisible(true);
    model.FrameSet().UpdateCutIsoParticle(0);
    int iStep = 0;
    for (auto _ : state)
    {
        const KRString sDescription(++iStep % 2 ? L"a" : L"b");
        model.IsoSurfaces().GetParameters(0)->SetDescription(sDescription);
        model.IsoVolumes().GetParameters(0)->SetDescription(sDescription);
        model.FrameSet().UpdateCutIsoParticle(0);
    }
    KRFrame* pFrame = model.FrameSet().GetFrame(0);
    size_t uiParts = 0;
    if (pFrame->GetIsoSurface(0))
        uiParts += pFrame->GetIsoSurface(0)->GetMainPartList()->partCount();
    if (pFrame->GetIsoVolume(0))
        uiParts += pFrame->GetIsoVolume(0)->GetMainPartList()->partCount();
    state.counters["parts"] = static_cast<double>(uiParts);
    model.IsoSurfaces().GetAttributes(0)->SetVisible(false);
    model.IsoVolumes().GetAttributes(0)->SetVisible(false);
}

// An isovolume holding one result of n x n quads in the plane z = 0 with a
// node scalar; mapped (fringes) or not, with a texture image or not.
struct IsoZvlBench
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRDisplayIsoVolume volume;
    KRIsoVolumeAttributes attributes;

    IsoZvlBench(int n, int iMode)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        const KRResultID id(1, -1);
        KRColorLegend* pLegend = new KRColorLegend;
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(id);
        pLegend->SetRange(KRRealRange(0.0, 1.0), true);
        pLegend->Generate();
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        KRIsoVolumeParameters parameters;
        parameters.SetID(1);
        if (iMode == 1)
            parameters.SetMapScalarID(id);
        volume.SetComputedParameters(parameters);
        if (iMode == 2)
        {
            zvl::ref<KRRGBImage> image = new KRRGBImage;
            const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
            BENCH_REQUIRE(image->SetRGBData(rgb, 2, 2));
            attributes.SetTextureImage(image.p());
        }

        KRFeatureExtractionResult* pResult = FeatBenchQuadResult(n);
        volume.AddFeatureExtractionResults(pResult);
    }
};

void BM_IsoZvlParts(benchmark::State& state)
{
    // 708 x 708 quads: 1.0M triangles.
    IsoZvlBench bench(708, static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.volume.UpdateZvlParts(bench.frameSet.p(), bench.attributes);
    const zvl::DrawableGeo* pGeo = bench.volume.GetMainPartList()->part(0)->drawable();
    state.counters["triangles"] = pGeo ? static_cast<double>(pGeo->triangleCount()) : 0.0;
    state.counters["texcoords"] = pGeo && pGeo->textureCoordArray() ? 1.0 : 0.0;
}

const int kFeatBenchCutSurfaceNodes = 1000000;

void BM_CutSurfaceBare(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100, kFeatBenchCutSurfaceNodes);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    // The first update builds the data part's search tree.
    model.FrameSet().UpdateCutSurfaces(0, true, nullptr);
    const KRCutSurfaceParameters& surface = *model.CutSurfaces().GetParameters(0);
    const int iNumNodes = surface.GetNodes()->GetNumNodes();
    zvl::ref<KRDataPartScalarResult> nodeScalars(new KRDataPartScalarResult);
    nodeScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
    nodeScalars->CopyResults(model.Field());
    zvl::ref<KRDataPartScalarResult> fringes(new KRDataPartScalarResult);
    fringes->SetNumResults(iNumNodes);
    KRCutSurfaceResult cut;
    cut.pNodes = surface.GetNodes();
    cut.pIFS = surface.GetIFS();
    cut.pFringes = fringes.p();
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        const bool bDone = model.DataPart().ResampleResults(&cut, nullptr, nodeScalars.p(), nullptr, &model.Nodes());
        benchmark::DoNotOptimize(bDone);
        const KRIFSConverter converter(*surface.GetIFS());
        zvl::ref<zvl::Array<unsigned int>> polygons(new zvl::Array<unsigned int>);
        zvl::ref<zvl::Array<unsigned int>> triangles = converter.generateTriangles(polygons.p());
        // Kept by its use after the loop; a read-write DoNotOptimize on it
        // lost the value in the sanitizer build.
        uiNumTriangles = triangles ? triangles->size() / 3 : 0;
    }
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
}

void BM_CutSurfaceFeatureUpdate(benchmark::State& state)
{
    FeatBenchModel& model = FeatBenchModelOf(100, kFeatBenchCutSurfaceNodes);
    if (!model.Ready())
    {
        state.SkipWithError("model not set up");
        return;
    }
    // The first update builds the data part's search tree.
    model.FrameSet().UpdateCutSurfaces(0, true, nullptr);
    int iStep = 0;
    for (auto _ : state)
    {
        model.CutSurfaces().GetParameters(0)->SetDescription(KRString(++iStep % 2 ? L"a" : L"b"));
        model.FrameSet().UpdateCutSurfaces(0, false, nullptr);
    }
    KRDisplayCutSurface* pSurface = model.FrameSet().GetFrame(0)->GetCutSurface(0);
    const KRFeatureExtractionResult* pResult = pSurface ? &pSurface->GetFeatureExtractionResults() : nullptr;
    state.counters["triangles"] = pResult && pResult->trianglesIndices.notNull()
                                      ? static_cast<double>(pResult->trianglesIndices->size() / 3)
                                      : 0.0;
    state.counters["surface_part"] = pSurface && pSurface->GetSurfacePart() ? 1.0 : 0.0;
}

} // namespace

BENCHMARK(BM_CutOblique)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeatureUpdate)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeatureUpdateUnchanged)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutPlaneZvlParts)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsoBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsoFeatureUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsoZvlParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CutSurfaceBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CutSurfaceFeatureUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
