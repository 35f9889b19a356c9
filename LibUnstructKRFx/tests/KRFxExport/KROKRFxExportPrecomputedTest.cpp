// Precomputed features of display-model-only cases: what the frames show of
// cutting planes (with their grids), cut surfaces, isosurfaces, isovolumes
// and particle traces reads back through the KRFx data interface's stored
// feature getters, geometry and values as the floats the blocks hold.

#include "KRFxExportResultsTestSupport.h"
#include "../KRFx/KRFxTestSupport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegendHandler.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace krfxrtest;
using krfxtest::TempPath;
using krfxtest::U;

namespace {

// The features of the tests: cutting planes at x = 0.5 (mapping the node
// scalar and vector, with a grid) and x = 1.5, the second hidden; a cut
// surface of one triangle at z = 0.5; an isosurface and an isovolume of the
// node scalar.
struct PrecompFeatures
{
    // The constructor does the whole job and the object keeps no state. It has to run before the
    // features are computed, since it just fills the managers of the frame set.
    explicit PrecompFeatures(KRFrameSet* pFrameSet)
    {
        KRCutPlaneManager* pPlanes = pFrameSet->GetCutPlaneManager();
        // The order fixes the indices the tests use: 0 is the plane at x = 0.5, 1 the hidden one
        // at 1.5, and 2 a visible one at 1.25 without a grid.
        for (double x : {0.5, 1.5, 1.25})
        {
            const int i = pPlanes->Add(-1, false);
            KRCutPlaneParameters* pPlane = pPlanes->GetParameters(i);
            pPlane->SetPos(KRVector(x, 1, 1));
            pPlane->SetNormal(KRVector(1, 0, 0));
            pPlane->SetMapScalarID(KRResultID(kNodeScalar, -1));
            pPlane->SetMapVectorID(KRResultID(kNodeVector, -1));
            // Comparing doubles with == works because x is a copy of the same literal, and 0.5 and
            // 1.5 are exact in binary.
            pPlane->SetComputeGrid(x == 0.5);
            pPlane->SetGridSpacing(0.5, false);
            pPlanes->GetAttributes(i)->SetShowVectors(true);
            pPlanes->GetAttributes(i)->SetVisible(x != 1.5);
        }
        KRCutSurfaceManager* pSurfaces = pFrameSet->GetCutSurfaceManager();
        KRCutSurfaceParameters* pSurface = pSurfaces->GetParameters(pSurfaces->Add(-1, false));
        // The nodes and the face set are handed to the parameters as raw pointers and are not
        // deleted here.
        KRNodes* pNodes = new KRNodes(false, false);
        for (const KRVector& v : {KRVector(0.25, 0.25, 0.5), KRVector(1.5, 0.25, 0.5), KRVector(0.25, 1.5, 0.5)})
            pNodes->AddGrow(v);
        pSurface->SetNodes(pNodes);
        KRIFS* pIFS = new KRIFS;
        // The polygon refers to the three nodes by the order in which they were added above.
        const int aiTriangle[] = {0, 1, 2};
        EXPECT_TRUE(pIFS->Allocate(1, 3));
        EXPECT_TRUE(pIFS->AddPolygon(aiTriangle, 3));
        pSurface->SetIFS(pIFS);
        pSurface->SetMapScalarID(KRResultID(kNodeScalar, -1));
        pSurface->SetMapVectorID(KRResultID(kNodeVector, -1));
        KRIsoVolumeManager* pVolumes = pFrameSet->GetIsoVolumeManager();
        const int v = pVolumes->Add(-1, false);
        KRIsoVolumeParameters* pVolume = pVolumes->GetParameters(v);
        pVolume->SetIsoScalarID(KRResultID(kNodeScalar, -1));
        pVolume->SetMinIsoScalarValue(10.5);
        pVolume->SetMaxIsoScalarValue(11.5);
        // The isovolume maps a scalar but no vector, which is why its pieces are later compared
        // with bVectors set to false.
        pVolume->SetMapScalarID(KRResultID(kNodeScalar, -1));
        // This setting is looked up in the isovolume block at the end of the first test.
        pVolumes->GetAttributes(v)->SetEnvironmentMapping(true);
    }
};

// Owns the pieces that the reader's getters put into the array. The destructor deletes them even
// when a failing ASSERT leaves the test early. It must not be copied, as both copies would delete
// the same pieces.
struct PrecompResults
{
    KRFeatureExtractionResultPtrArray a;
    ~PrecompResults()
    {
        for (int i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
};

// A null reference gives an empty vector, so a missing index array and an empty one compare equal.
std::vector<unsigned int> PrecompIndices(const zvl::ref<zvl::Array<unsigned int>>& indices)
{
    return indices ? std::vector<unsigned int>(indices->begin(), indices->end()) : std::vector<unsigned int>();
}

// One stored piece against the frame's own result: triangles, positions,
// fringes (through the vertices' origins when they were unshared) and
// vectors.
void ExpectSamePiece(const KRFeatureExtractionResult& shown, const KRFeatureExtractionResult& stored, bool bVectors)
{
    // This is the array in use for drawing, after any splitting of shared vertices, so the stored
    // piece must have one vertex for each entry.
    const zvl::Array<zvl::Vec3f>* pShownVertices = shown.CurrentVertexArray();
    ASSERT_TRUE(pShownVertices && stored.vertexArray);
    ASSERT_EQ(stored.vertexArray->size(), pShownVertices->size());
    // Stored where the piece is drawn: moved by its part's transformation.
    const KRMatrix4 transform = KRZvlConvertApi::toKRMatrix4(shown.transformationMatrix);
    for (size_t i = 0; i < pShownVertices->size(); ++i)
    {
        const zvl::Vec3f& v = (*pShownVertices)[i];
        // The position is transformed as a float vector and then compared exactly, without a
        // tolerance.
        KRVectorFloat expected(v.x(), v.y(), v.z());
        if (!transform.IsIdentity()) expected.TransformPoint(transform);
        EXPECT_EQ((*stored.vertexArray)[i], zvl::Vec3f(expected.x, expected.y, expected.z)) << i;
    }
    EXPECT_EQ(PrecompIndices(stored.trianglesIndices), PrecompIndices(shown.trianglesIndices));
    EXPECT_EQ(PrecompIndices(stored.linesIndices), PrecompIndices(shown.linesIndices));
    // A piece with neither triangles nor lines would pass the two comparisons above without
    // showing anything.
    EXPECT_FALSE(PrecompIndices(shown.trianglesIndices).empty() && PrecompIndices(shown.linesIndices).empty());
    ASSERT_TRUE(shown.pDataScl && stored.pDataScl);
    const KRRealArray& values = *shown.pDataScl->GetResults();
    ASSERT_EQ(stored.pDataScl->GetNumResults(), static_cast<int>(pShownVertices->size()));
    for (size_t i = 0; i < pShownVertices->size(); ++i)
    {
        // The stored piece has one value per vertex, while a split piece keeps its values per
        // original vertex. If vertex 7 was split off from vertex 2, stored value 7 must equal
        // shown value 2. Without a split, the index is used as it is.
        const unsigned int uiFrom = shown.IsSplit() ? (*shown.perVertexOriginalIndices)[i] : static_cast<unsigned int>(i);
        EXPECT_TRUE(RSame(stored.pDataScl->GetValue(static_cast<int>(i)), values.Get(static_cast<int>(uiFrom)))) << i;
    }
    if (!bVectors)
    {
        EXPECT_FALSE(stored.pDataVec);
        return;
    }
    ASSERT_TRUE(shown.pDataVec && stored.pDataVec && stored.pDataVec->GetVectors());
    ASSERT_EQ(stored.pDataVec->GetNumVectors(), static_cast<int>(pShownVertices->size()));
    for (size_t i = 0; i < pShownVertices->size(); ++i)
    {
        const unsigned int uiFrom = shown.IsSplit() ? (*shown.perVertexOriginalIndices)[i] : static_cast<unsigned int>(i);
        // The shown vector is taken to float and back to double first, because the stored one has
        // been through a float and would otherwise differ in the last digits.
        EXPECT_EQ(stored.pDataVec->GetVector(static_cast<int>(i)),
                  KRVectorFloat(shown.pDataVec->GetVector(static_cast<int>(uiFrom))).GetAsKRVector())
            << i;
    }
}

// Writes the frame set as the first case of a new file and returns its path. The writer is closed
// before returning, so the caller can open the file at once. Failures are recorded with EXPECT,
// since a function returning a string cannot use ASSERT.
std::string PrecompWrite(const std::string& name, KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties)
{
    const std::string path = TempPath(name + ".krfx");
    KRFxExport writer;
    EXPECT_TRUE(writer.Create(K(path)));
    EXPECT_EQ(writer.AddCase(pFrameSet, pProperties, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(writer.Close());
    return path;
}

} // namespace

TEST(KRFxExportPrecomputed, FeaturesOfEveryFrameReadBackThroughTheStoredFeatureGetters)
{
    RFrameSet model(RModelFile("precomp-features"));
    PrecompFeatures features(model.frameSet.p());
    ASSERT_TRUE(model.Generate());
    // Frames computed before the export keep what they hold; the first
    // plane gets a sampling grid of 2 x 3 points, the last one undefined
    // and not computed.
    KRCutPlaneManager* pPlanes = model.frameSet->GetCutPlaneManager();
    for (int f = 0; f < 2; ++f)
    {
        KRFrame* pFrame = model.frameSet->GetFrame(f);
        // This creates the planes that the grid below is put on, so it has to come before
        // GetCutPlane().
        ASSERT_TRUE(pFrame->UpdateCutPlanes(pPlanes->GetParameterArray(), false, nullptr));
        KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(2, 3, true, true);
        // Index i runs along y first, then z: in frame 1, point 3 lies at (0.5, 0.5, 0.6) and has
        // the scalar 13.1. Positions, scalars and vectors all depend on f, so a grid read from the
        // wrong state would not match.
        for (int i = 0; i < 6; ++i)
        {
            pGrid->GetNodes()[i] = KRVector(0.5, 0.5 * (i % 2), 0.5 * (i / 2) + 0.1 * f);
            pGrid->GetComputed()[i] = i < 5 ? 1 : 0;
            (*pGrid->GetScalars())[i] = i < 5 ? 10.0 * f + i + 0.1 : DBL_MAX;
            (*pGrid->GetVectors())[i] = KRVector(i, f, 1);
        }
        // The grid is handed to the frame's plane and not deleted here. The export then finds it
        // on a plane that is already computed.
        pFrame->GetCutPlane(0)->SetGrid(pGrid);
    }
    zvl::ref<zvl::PropertySetCollection> properties = new zvl::PropertySetCollection;
    // Both sets have the same class name and differ in the texture, so the check at the end can
    // tell which one was used.
    for (const char* pszName : {"marble", "granite"})
    {
        zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String("isovolume"));
        set->setValue(zvl::String("texture_image_name"), zvl::Variant(pszName));
        properties->addPropertySet(set.p());
    }
    const std::string path = PrecompWrite("precomp-features", model.frameSet.p(), properties.p());

    KRDataKRFxInterface reader;
    KRStringArray asFiles;
    asFiles.AddGrow(K(path));
    ASSERT_TRUE(reader.Open(asFiles, nullptr, nullptr));
    ASSERT_TRUE(reader.HasPrecomputedCuttingPlanes());
    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE(f);
        KRFrame* pFrame = model.frameSet->GetFrame(f);
        // The reader is asked by the frame's state ID, not by its index f.
        const int iStateID = pFrame->GetDataStateID();
        // Plane 1 is hidden and therefore not in the file, so it is left out.
        for (int p : {0, 2})
        {
            SCOPED_TRACE(p);
            const KRDisplayCutPlane* pShown = pFrame->GetCutPlane(p);
            ASSERT_TRUE(pShown);
            PrecompResults stored;
            KRCutPlaneGrid* pGrid = nullptr;
            ASSERT_TRUE(reader.GetCutPlane(*pPlanes->GetParameters(p), iStateID, &stored.a, &pGrid, nullptr, nullptr));
            // The grid comes back as a raw pointer that the test has to delete. Taking it over
            // right after the call keeps a failing ASSERT further down from leaking it. It stays
            // null for a plane without a grid.
            std::unique_ptr<KRCutPlaneGrid> grid(pGrid);
            int iPiece = 0;
            for (int r = 0; r < pShown->GetNumFeatureExtractionResults(); ++r)
            {
                // The frame's list can hold null entries, which have no counterpart in the file,
                // so stored pieces are counted separately. For the entries A, null, B the stored
                // pieces are 0 and 1.
                if (!pShown->GetFeatureExtractionResults(r)) continue;
                // This stops the test before iPiece runs past the end of the stored array.
                ASSERT_LT(iPiece, stored.a.GetSize());
                ExpectSamePiece(*pShown->GetFeatureExtractionResults(r), *stored.a[iPiece++], true);
            }
            // The loop alone would not notice surplus stored pieces; this does.
            EXPECT_EQ(iPiece, stored.a.GetSize());
            EXPECT_GT(iPiece, 0);
            const KRCutPlaneGrid* pShownGrid = pShown->GetGrid();
            // Plane 2 was set up without a grid, so the reader must return none, and the grid
            // checks below do not apply.
            if (p == 2)
            {
                EXPECT_FALSE(grid);
                continue;
            }
            ASSERT_TRUE(pShownGrid && grid);
            EXPECT_EQ(grid->GetNumI(), pShownGrid->GetNumI());
            EXPECT_EQ(grid->GetNumJ(), pShownGrid->GetNumJ());
            ASSERT_EQ(grid->GetNodes().GetNumItems(), pShownGrid->GetNodes().GetNumItems());
            ASSERT_GT(grid->GetNodes().GetNumItems(), 0);
            for (int i = 0; i < grid->GetNodes().GetNumItems(); ++i)
            {
                // A coordinate such as 0.6 is not exact as a float, so the shown node is rounded
                // in the same way before the comparison.
                EXPECT_EQ(grid->GetNodes()[i], KRVectorFloat(pShownGrid->GetNodes()[i]).GetAsKRVector()) << i;
                EXPECT_EQ(grid->GetComputed()[i], pShownGrid->GetComputed()[i]) << i;
                ASSERT_TRUE(grid->GetScalars() && grid->GetVectors());
                // The shown scalars have fractions such as 0.1 that a float cannot hold exactly,
                // and DBL_MAX at point 5, so they go through RSame().
                EXPECT_TRUE(RSame((*grid->GetScalars())[i], (*pShownGrid->GetScalars())[i])) << i;
                // These vectors consist of small whole numbers, which a float holds exactly, so no
                // rounding is needed.
                EXPECT_EQ((*grid->GetVectors())[i], (*pShownGrid->GetVectors())[i]) << i;
            }
        }
        // The cut surface: the frame's sampled values on its own nodes.
        const KRDisplayCutSurface* pSurface = pFrame->GetCutSurface(0);
        ASSERT_TRUE(pSurface);
        KRCutSurfaceParameters params = *model.frameSet->GetCutSurfaceManager()->GetParameters(0);
        // The result just points to objects that live elsewhere: nodes and faces belong to the
        // parameters, fringes and vectors are locals. They have to be connected before the call
        // and must stay alive while the result is used.
        KRCutSurfaceResult result;
        KRDataPartScalarResult fringes;
        KRDataPartVectorResult vectors;
        result.pNodes = params.GetNodes();
        result.pIFS = params.GetIFS();
        result.pFringes = &fringes;
        result.pVectors = &vectors;
        ASSERT_TRUE(reader.GetCutSurface(params, iStateID, &result, nullptr, nullptr));
        const KRDataPartScalarResult* pShownFringes = pSurface->GetFeatureExtractionResults().pDataScl;
        ASSERT_TRUE(pShownFringes);
        ASSERT_EQ(fringes.GetNumResults(), pShownFringes->GetNumResults());
        for (int i = 0; i < fringes.GetNumResults(); ++i)
            EXPECT_TRUE(RSame(fringes.GetValue(i), pShownFringes->GetValue(i))) << i;
        ASSERT_EQ(vectors.GetNumVectors(), 3);

        // The model's isosurface at 11.5 (the node scalar of state 2 lies
        // above it), and the isovolume of the frame.
        const KRDisplayIsoSurface* pIso = pFrame->GetIsoSurface(0);
        ASSERT_TRUE(pIso);
        PrecompResults iso;
        ASSERT_TRUE(reader.GetIsoSurface(*model.frameSet->GetIsoSurfaceManager()->GetParameters(0), iStateID, &iso.a,
                                         nullptr, nullptr));
        // A state without any isosurface is still a successful read: for the second frame the
        // getter returns true and leaves the array empty.
        EXPECT_EQ(iso.a.GetSize() > 0, f == 0);
        EXPECT_EQ(iso.a.GetSize(), pIso->GetNumFeatureExtractionResults());
        const KRDisplayIsoVolume* pVolume = pFrame->GetIsoVolume(0);
        ASSERT_TRUE(pVolume);
        PrecompResults volume;
        ASSERT_TRUE(reader.GetIsoVolume(*model.frameSet->GetIsoVolumeManager()->GetParameters(0), iStateID, &volume.a,
                                        nullptr, nullptr));
        // Null entries are skipped in the same way as for the cutting planes.
        int iPiece = 0;
        for (int r = 0; r < pVolume->GetNumFeatureExtractionResults(); ++r)
        {
            if (!pVolume->GetFeatureExtractionResults(r)) continue;
            ASSERT_LT(iPiece, volume.a.GetSize());
            ExpectSamePiece(*pVolume->GetFeatureExtractionResults(r), *volume.a[iPiece++], false);
        }
        EXPECT_EQ(iPiece, volume.a.GetSize());
    }
    // The reader is closed before the same file is opened again to look at its blocks.
    EXPECT_TRUE(reader.Close());

    // The visible planes took consecutive IDs, the hidden one none, the cut
    // surface and the model's isosurface the next ones; every isovolume
    // gets the last texture name of the properties.
    krfxwtest::WrittenBlocks blocks(path);
    EXPECT_EQ(blocks.Count(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE), 2);
    EXPECT_EQ(blocks.Block<KRFxPrecomputedCuttingPlaneBlock>(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 2)->GetCuttingPlaneID(),
              pPlanes->GetID(2));
    // The numbering runs across the feature types: the visible planes take 1 and 2, the cut
    // surface 3, the isosurface 4, and so the isovolume 5.
    auto* pVolumeBlock = blocks.Block<KRFxPrecomputedIsovolumeBlock>(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, 5);
    ASSERT_TRUE(pVolumeBlock);
    EXPECT_EQ(U(pVolumeBlock->GetTextureImageName()), "granite");
    EXPECT_TRUE(pVolumeBlock->GetTextureEnvironmentMapping());
}

TEST(KRFxExportPrecomputed, ParticleTracesOfASingleFrame)
{
    // The model is limited to one state because the export refuses particle traces for several
    // frames.
    RFrameSet model(RModelFile("precomp-traces"), {1});
    KRParticleTraceManager* pTraces = model.frameSet->GetParticleTraceManager();
    // Group A is hidden (three seeds), group B shown (two seeds).
    for (int g = 0; g < 2; ++g)
    {
        zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
        group->SetID(10 + g);
        KRVectorArray seeds;
        // Group 10 gets seeds at x = 0.25, 0.75 and 1.25, group 11 just the first two. The hidden
        // group comes first, so its traces shift the indices of the shown one within the frame.
        for (int k = 0; k < 3 - g; ++k)
            seeds.AddGrow(KRVector(0.25 + 0.5 * k, 0.5, 0.5));
        group->SetSeedPoints(seeds);
        group->SetVectorID(KRResultID(kNodeVector, -1));
        group->SetMapScalarID(KRResultID(kNodeScalar, -1));
        group->GetAttributes().SetShowTrace(g == 1);
        pTraces->AddGroup(group.p());
    }
    ASSERT_TRUE(model.Generate());
    const std::string path = PrecompWrite("precomp-traces", model.frameSet.p(), nullptr);
    KRDataKRFxInterface reader;
    KRStringArray asFiles;
    asFiles.AddGrow(K(path));
    ASSERT_TRUE(reader.Open(asFiles, nullptr, nullptr));
    const KRIntArray ids = reader.GetPrecomputedParticleTraceIDs();
    // Just the shown group is in the file, under the ID it was given and not renumbered.
    ASSERT_EQ(krfxwtest::Values(ids), std::vector<int>{11});
    const KRFrame* pFrame = model.frameSet->GetFrame(0);
    // The frame counts traces across both groups, hidden ones included: group A's three seeds take
    // 0 to 2, so trace t of group B is 3 + t. The reader counts within a group, so there the same
    // trace is t of group 11.
    for (int t = 0; t < 2; ++t)
    {
        // Group B's traces are the frame's traces 3 and 4.
        const KRParticleTraceData* pShown = pFrame->GetParticleTrace(3 + t)->GetData();
        ASSERT_TRUE(pShown);
        // A trace of a single point would compare little more than its start.
        ASSERT_GT(pShown->GetNumPoints(), 1);
        KRParticleTraceData stored;
        ASSERT_TRUE(reader.GetParticleTrace(11, t, KRParticleTraceParameters(), 1, &stored, nullptr, nullptr));
        ASSERT_EQ(stored.GetNumPoints(), pShown->GetNumPoints());
        for (int i = 0; i < stored.GetNumPoints(); ++i)
        {
            EXPECT_EQ(stored.GetPosition(i), KRVectorFloat(pShown->GetPosition(i)).GetAsKRVector()) << i;
            // Times are also stored as floats, so the shown time is narrowed and widened again
            // before the exact comparison.
            EXPECT_EQ(stored.GetTimeValue(i), static_cast<double>(static_cast<float>(pShown->GetTimeValue(i)))) << i;
            EXPECT_TRUE(RSame(stored.GetMapScalarValue(i), pShown->GetMapScalarValue(i))) << i;
        }
    }
    EXPECT_TRUE(reader.Close());
}

TEST(KRFxExportPrecomputed, FailuresEndTheCase)
{
    {
        // Traces need a single frame, shown or not.
        RFrameSet model(RModelFile("precomp-trace-frames"));
        // The group has no seeds and no vector. Its presence in a frame set with more than one
        // frame is enough to make the export fail.
        zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
        group->SetID(1);
        group->GetAttributes().SetShowTrace(false);
        model.frameSet->GetParticleTraceManager()->AddGroup(group.p());
        ASSERT_TRUE(model.Generate());
        // The collector is created before the write, so that it is in place when the error is
        // reported.
        krfxtest::Messages messages;
        KRFxExport writer;
        // The failure shows as the case ID -1, where a successful first case returns 1.
        EXPECT_EQ(krfxwtest::WriteCase(writer, TempPath("precomp-trace-frames.krfx"), model.frameSet.p()), -1);
        EXPECT_TRUE(messages.Has("Particle trace export only supported for single frame configurations"));
    }
}

// A values block that cannot be written ends the feature's export: the
// block of the feature, which would name it, is not written. The entry the
// values block would take is written beforehand, and the archive refuses a
// second entry of one name.
TEST(KRFxExportPrecomputed, AFailedValuesWriteEndsTheExport)
{
    struct Case
    {
        const char* name;
        int iTakenValuesID; // 1: the first fringes, 2: the first vectors
        KRFxBlockType eFeatureBlock;
        // The export step of one feature is called directly instead of through AddCase(), so no
        // other feature writes values blocks and the IDs below are predictable.
        std::function<bool(KRFxExport&, KRFxDatabase*, KRFrameSet*)> fExport;
    };
    // The cut surface comes twice because it writes its fringes first and its vectors second.
    // Taking entry 1 stops it at the fringes; taking entry 2 lets the fringes through and stops it
    // at the vectors.
    const Case cases[] = {
        {"precomp-fail-plane", 1, KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE,
         [](KRFxExport& w, KRFxDatabase* pDb, KRFrameSet* pFs) { return w.ExportCutplanes(pDb, pFs, 1, nullptr); }},
        {"precomp-fail-surface-fringes", 1, KRFX_BLOCK_PRECOMPUTED_ITEM,
         [](KRFxExport& w, KRFxDatabase* pDb, KRFrameSet* pFs) { return w.ExportCutSurfaces(pDb, pFs, 1, nullptr); }},
        {"precomp-fail-surface-vectors", 2, KRFX_BLOCK_PRECOMPUTED_ITEM,
         [](KRFxExport& w, KRFxDatabase* pDb, KRFrameSet* pFs) { return w.ExportCutSurfaces(pDb, pFs, 1, nullptr); }},
        {"precomp-fail-iso", 1, KRFX_BLOCK_PRECOMPUTED_ISOSURFACE,
         [](KRFxExport& w, KRFxDatabase* pDb, KRFrameSet* pFs) { return w.ExportIsoSurfaces(pDb, pFs, 1, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RFrameSet model(RModelFile(c.name), {1});
        PrecompFeatures features(model.frameSet.p());
        ASSERT_TRUE(model.Generate());
        // A failing ASSERT inside the lambda leaves just the lambda; the block counts after it are
        // still checked.
        const std::string path = krfxwtest::WriteBlocks(c.name, [&](KRFxDatabase& database) {
            const char* pszValues = KRFxDatabase::GetBlockElementName(KRFX_BLOCK_RESULT_VALUES);
            // The path has to be exactly the one the values block would get, with the ID padded to
            // four digits: ID 2 gives a name ending in 0002.dat. With another name there would be
            // no clash and the export would succeed.
            const KRString sTaken = database.GetFolder() + KRFxAccess::GetPathSeparator() +
                                    KRString::MakeForm("%s\\%s%.4d.dat", pszValues, pszValues, c.iTakenValuesID);
            const char acTaken[] = "taken";
            // The content does not matter, as the clash comes from the name alone.
            ASSERT_TRUE(database.GetAccess()->WriteDataRaw(sTaken, acTaken, sizeof(acTaken), false));
            krfxtest::Messages messages;
            KRFxExport writer;
            EXPECT_FALSE(c.fExport(writer, &database, model.frameSet.p()));
            EXPECT_TRUE(messages.Has("File write error"));
        });
        krfxwtest::WrittenBlocks blocks(path);
        EXPECT_EQ(blocks.Count(c.eFeatureBlock), 0);
        // Values blocks written before the clash remain: none when entry 1 was taken, and one, the
        // fringes, when entry 2 was taken.
        EXPECT_EQ(blocks.Count(KRFX_BLOCK_RESULT_VALUES), c.iTakenValuesID - 1);
    }
}

TEST(KRFxExportPrecomputed, APieceWithoutValuesNamesNoValuesBlock)
{
    RFrameSet model(RModelFile("precomp-no-values"), {1});
    PrecompFeatures features(model.frameSet.p());
    ASSERT_TRUE(model.Generate());
    // The cut surface of the frame, computed before the export, has mapped
    // fringes without values.
    KRFrame* pFrame = model.frameSet->GetFrame(0);
    ASSERT_TRUE(pFrame->UpdateCutSurfaces(model.frameSet->GetCutSurfaceManager()->GetParameterArray(), false, nullptr));
    // A reference to the frame's own result, not a copy, so the change below is what the export
    // sees.
    KRFeatureExtractionResult& surface = pFrame->GetCutSurface(0)->GetFeatureExtractionResults();
    ASSERT_TRUE(surface.pDataScl && surface.pDataVec);
    // The scalar result object stays in place and just loses its values. This is a different case
    // from a piece with no scalar result at all.
    surface.pDataScl->SetResults(nullptr);
    const std::string path = PrecompWrite("precomp-no-values", model.frameSet.p(), nullptr);
    krfxwtest::WrittenBlocks blocks(path);
    // The cut surface is item 3, after the two visible planes. It has one state, for the single
    // frame, and one part.
    auto* pItem = blocks.Block<KRFxPrecomputedItemBlock>(KRFX_BLOCK_PRECOMPUTED_ITEM, 3);
    ASSERT_TRUE(pItem && pItem->GetNumStates() == 1 && pItem->GetState(0)->apParts.GetSize() == 1);
    const KRFxPrecomputedItemPart& piece = *pItem->GetState(0)->apParts.GetAt(0);
    // -1 means that no values block is named. Real block IDs start at 1, as the vectors next to it
    // show.
    EXPECT_EQ(piece.m_iFringesResultBlockID, -1);
    EXPECT_GE(piece.m_iVectorResultBlockID, 1);
    EXPECT_EQ(blocks.Count(KRFX_BLOCK_RESULT_VALUES) > 0, true);
    // The ID must also lead to a block that exists, so missing fringes do not disturb the
    // reference to the vectors.
    EXPECT_TRUE(blocks.Block<KRFxResultValuesBlock>(KRFX_BLOCK_RESULT_VALUES, piece.m_iVectorResultBlockID));
}
