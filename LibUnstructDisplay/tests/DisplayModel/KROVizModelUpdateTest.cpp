/*
 * Checks how a frame set's generator turns database states into the index, vertex and render data
 * of each frame's parts. One fixture puts frames together by hand for the lookup and reuse rules;
 * the other lets the generator set frames up, then runs either the per-part functor directly or
 * the whole UpdateVizModel(). Data passes from a part's elements or polygons to index data, then
 * to vertices and render parts. Later frames take index data from the first equal part of an
 * earlier frame, so the order in which frames are built matters. Timing counters and captured log
 * lines show which path was taken.
 */
#include "../DisplayModelTestSupport.h"
#include "DataModel/KRODataFEMElements.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "Foundation/KRONodes.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "zvlPart.h"
#include "DisplayModel/KROUpdateFrameVizPartsFunctor.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "zvlFunctorRange.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KROProgress.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROZvlConvertApi.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "KeptObjectsTestSupport.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// The states model with one frame per state, parts made by hand as the
// generator would.
struct VizUpdateFrames
{
    // Declared ahead of frameSet because members are destroyed in reverse order: the frame set's
    // reference goes first, while the database is still held.
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;

    // The frames bypass the generator's setup, so a test gets known parts with no index, vertex or
    // render data built for them.
    VizUpdateFrames(const std::string& name, int iNumStates)
        : database(displaytest::LoadStatesModel(name, iNumStates))
    {
        frameSet->SetNumFrames(iNumStates);
        // State IDs count from 1 and frame indices from 0, so state 3 lands in frame 2.
        for (int s = 1; s <= iNumStates; ++s)
            frameSet->SetFrame(s - 1, displaytest::MakeStateFrame(*frameSet, database->GetStateByID(s)));
    }
    // The destructor body runs before any member is released, so the frames go while both the
    // frame set and the database are still there.
    ~VizUpdateFrames() { frameSet->SetNumFrames(0); }

    // Neither the frame nor the index is checked, so this must not be called for a frame that a
    // test has set to null.
    KRPart* Part(int iFrame, int iPart) { return frameSet->GetFrame(iFrame)->GetPart(iPart); }
    const KRFrameGenerator* Generator() const { return frameSet->GetGenerator(); }
};

// Gives the first part whose data part has elements, or -1 when there is none, so callers assert
// the result before indexing with it. The states model has two parts, which lets tests write the
// other one as 1 - index.
int VizUpdateElementPartIndex(KRFrame* pFrame)
{
    for (int p = 0; p < pFrame->GetNumParts(); ++p)
        if (pFrame->GetPart(p)->GetDataPart()->GetElements()) return p;
    return -1;
}

// The second argument of FindEqualPart() bounds the search: frames with a lower index are looked
// at, starting from 0, and the first hit wins over a nearer one.
TEST(VizModelUpdate, FindEqualPartTakesTheFirstEarlierFrameWithTheSameGeometryAndPart)
{
    // Three frames are needed so that a search bounded by 2 has two candidates, frames 0 and 1,
    // and can show which one it prefers.
    VizUpdateFrames model("viz-find-equal", 3);
    const KRFrameGenerator* pGenerator = model.Generator();
    for (int p = 0; p < 2; ++p)
    {
        const KRPartInstanceID id = model.Part(2, p)->GetID();
        // Frame 0 has no earlier frame; later frames find frame 0's part,
        // although its state differs.
        EXPECT_EQ(nullptr, pGenerator->FindEqualPart(id, 0));
        EXPECT_EQ(model.Part(0, p), pGenerator->FindEqualPart(id, 1));
        // Frame 1 holds an equal part too, yet frame 0's is returned, so all later frames end up
        // sharing with one and the same part.
        EXPECT_EQ(model.Part(0, p), pGenerator->FindEqualPart(id, 2));
        // The state ID does differ between the two parts, which proves that the hits above did not
        // compare it.
        EXPECT_NE(model.Part(0, p)->GetID().iStateID, id.iStateID);
    }
    // A copy with nothing but iID changed: geometry and state still agree with frame 0's part, so
    // the miss comes from the part number alone.
    KRPartInstanceID other = model.Part(0, 0)->GetID();
    other.iID += 100;
    EXPECT_EQ(nullptr, pGenerator->FindEqualPart(other, 2));
    // Null frames are skipped: frame 1's part is then the first.
    const KRPartInstanceID id = model.Part(1, 0)->GetID();
    KRPart* pExpected = model.Part(1, 0);
    model.frameSet->SetFrame(0, nullptr);
    // With frame 0 null and the bound at 2, frame 1 is the one frame left to search, and it holds
    // the very part the ID was taken from.
    EXPECT_EQ(pExpected, pGenerator->FindEqualPart(id, 2));
}

// The inputs of one build, as canReuseTriangleData receives them.
struct VizReuseInputs
{
    // The one field without a default. It has to be set before the struct is used, and must not be
    // null when passed to VizReuseRecorded(), which reads its version.
    const KRNodes* nodes;
    bool splitPerElementFace = false;
    bool flatShading = true;
    bool textured = false;
    bool removeInnerSurfaces = true;
    bool useFirstOrderSurfaces = false;
    double displacementScaleFactor = 1.0;
    // 60 degrees in radians, about 1.0472.
    double outlineCreaseAngle = 60.0 * M_PI / 180.0;
};

// Spreads the struct over the argument list. Five bools and then two doubles stand side by side
// there, so a swapped pair would still compile; keep the order in step with the declaration.
bool VizReuseAsk(const KRFrameGenerator* pGenerator, const KRPart* pPart, const VizReuseInputs& in)
{
    return pGenerator->canReuseTriangleData(pPart, in.nodes, in.splitPerElementFace, in.flatShading, in.textured,
                                            in.removeInnerSurfaces, in.useFirstOrderSurfaces,
                                            in.displacementScaleFactor, in.outlineCreaseAngle);
}

// Index data recorded as built from the part's elements and the inputs.
zvl::ref<KRVizDataIFS> VizReuseRecorded(const KRPart* pPart, const VizReuseInputs& in)
{
    // No index arrays are filled in, just the context record. That is enough because the tests
    // using it ask whether reuse is allowed and never draw from the data.
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    KRVizDataPartContext& ctx = ifs->partContext;
    const KRDataFEMElements* pElements = pPart->GetDataPart()->GetElements();
    ctx.elements = pElements;
    // The versions are copied at this moment, so a later IncreaseVersion() on the elements or
    // nodes leaves the record behind and makes it stale.
    ctx.elementsVersion = static_cast<int>(pElements->GetVersion());
    ctx.nodes = in.nodes;
    ctx.nodesVersion = in.nodes->GetVersion();
    ctx.displacementScaleFactor = in.displacementScaleFactor;
    ctx.outlineCreaseAngle = in.outlineCreaseAngle;
    ctx.splitPerElementFace = in.splitPerElementFace;
    ctx.flatShading = in.flatShading;
    ctx.textured = in.textured;
    ctx.removeInnerSurfaces = in.removeInnerSurfaces;
    ctx.useFirstOrderSurfaces = in.useFirstOrderSurfaces;
    return ifs;
}

// Starts from a record that matches the request exactly, then breaks one thing at a time. Each
// refusal therefore has a single cause.
TEST(VizModelUpdate, TriangleDataIsReusedOnlyForTheRecordedInputs)
{
    VizUpdateFrames model("viz-reuse-triangles", 1);
    const int iPart = VizUpdateElementPartIndex(model.frameSet->GetFrame(0));
    ASSERT_GE(iPart, 0);
    KRPart* pPart = model.Part(0, iPart);
    const KRFrameGenerator* pGenerator = model.Generator();
    VizReuseInputs base;
    base.nodes = pPart->GetNodes();
    // Fatal because the record made below reads the nodes' version through this pointer.
    ASSERT_TRUE(base.nodes);

    // No index data yet: nothing to reuse.
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));
    // A null part is answered with false.
    EXPECT_FALSE(VizReuseAsk(pGenerator, nullptr, base));
    // The temporary reference ends with this statement, so from here on the part has to keep the
    // index data alive itself.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    EXPECT_TRUE(VizReuseAsk(pGenerator, pPart, base));

    // A different object from the part's nodes, so the first case below is told apart by address.
    // The lambda captures it by reference, so it has to outlive the loop over the cases.
    const KRNodes otherNodes(false, false);
    struct Case
    {
        const char* what;
        // Applied to a fresh copy of the base inputs, so changes do not pile up from case to case.
        std::function<void(VizReuseInputs&)> change;
    };
    // The crease angle is compared without a tolerance: adding 1e-12 to about 1.0472 gives a
    // different double, since neighbours there lie about 2e-16 apart, and that is enough to
    // refuse. NaN compares unequal to every number, so it refuses as well.
    const Case cases[] = {
            {"other nodes", [&](VizReuseInputs& in) { in.nodes = &otherNodes; }},
            {"no nodes", [](VizReuseInputs& in) { in.nodes = nullptr; }},
            {"split per element face", [](VizReuseInputs& in) { in.splitPerElementFace = true; }},
            {"smooth", [](VizReuseInputs& in) { in.flatShading = false; }},
            {"textured", [](VizReuseInputs& in) { in.textured = true; }},
            {"inner surfaces kept", [](VizReuseInputs& in) { in.removeInnerSurfaces = false; }},
            {"first-order surfaces", [](VizReuseInputs& in) { in.useFirstOrderSurfaces = true; }},
            {"scale factor", [](VizReuseInputs& in) { in.displacementScaleFactor = 2.0; }},
            {"crease angle", [](VizReuseInputs& in) { in.outlineCreaseAngle += 1e-12; }},
            {"NaN crease angle",
             [](VizReuseInputs& in) { in.outlineCreaseAngle = std::numeric_limits<double>::quiet_NaN(); }},
    };
    for (const Case& c : cases)
    {
        VizReuseInputs changed = base;
        c.change(changed);
        EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, changed)) << c.what;
    }

    // A NaN recorded never matches, not even itself.
    VizReuseInputs nan = base;
    // Record and request are made from this same struct, so every other field agrees and the NaN
    // alone can cause the refusal.
    nan.displacementScaleFactor = std::numeric_limits<double>::quiet_NaN();
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, nan).p());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, nan));

    // Data filtered by element flags is never reused.
    zvl::ref<KRVizDataIFS> filtered = VizReuseRecorded(pPart, base);
    // The recorded inputs all match the request here, so the flag overrules an otherwise perfect
    // match.
    filtered->partContext.elementFilterApplied = true;
    pPart->SetVizDataIFS(filtered.p());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));

    // A new version of the nodes or of the elements rebuilds.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    // The nodes object stays the same and just its version moves on. Comparing pointers alone
    // would miss this and keep triangles built from old positions.
    pPart->GetNodes()->IncreaseVersion();
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));
    // Recording again takes up the raised nodes version. The request is granted once more, so the
    // next refusal can come only from the elements' version.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    EXPECT_TRUE(VizReuseAsk(pGenerator, pPart, base));
    pPart->GetDataPart()->GetElements()->IncreaseVersion();
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));

    // Index data recorded from another element block.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    // The model's two parts have indices 0 and 1, so 1 - iPart is the other one.
    KRPart* pFaceSetPart = model.Part(0, 1 - iPart);
    // Both parts now hold the same index data, whose record still names the quads' elements. The
    // request's inputs match that record, so the refusal has to come from the part's own elements.
    pFaceSetPart->SetVizDataIFS(pPart->GetVizDataIFS());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pFaceSetPart, base));
}

// Frames and parts made by the generator's setup over the states model,
// every part visible; the quads part and the face-set part are found by kind.
struct VizBuildFrames
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Not owned here: it belongs with the frame set and is fetched once the capabilities and the
    // database are in place.
    KRFrameGenerator* pGenerator = nullptr;

    // The capabilities come first: configuring them drops every frame.
    VizBuildFrames(const std::string& name, int iNumStates, bool bFlatInterpolation = true, int iDisplacementID = -1)
        : database(displaytest::LoadStatesModel(name, iNumStates))
    {
        // The shader pipeline flag is what decides whether flat normal interpolation can be used,
        // and so how many vertices flat shading needs. Fixed function stays on in both settings,
        // leaving a way to draw when shaders are off.
        zvl::OpenGLCapabilities caps;
        caps.setSupportsShaderBasedPipeline(bFlatInterpolation);
        caps.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetDatabase(database.p());
        pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        // Two states give the IDs {1, 2} and, after the setup, frames 0 and 1.
        for (int s = 1; s <= iNumStates; ++s)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        // The model IDs are read from state 1 and used for the whole frame set. Without metadata
        // for that state they are left unset.
        const KRDataStateInfo* pInfo = database->GetMetaData()->GetStates().GetByID(1);
        if (pInfo) pGenerator->SetFEMModelIDs(pInfo->GetModelIDs());
        // -1 stands for no displacement result. Tests that need displaced nodes pass 4.
        pGenerator->SetDisplacementID(iDisplacementID);
        KRError error;
        // The states, models and displacement must be set before this call, which makes the frames
        // and parts from them. EXPECT is used because a fatal gtest assertion returns from the
        // function and does not compile in a constructor; tests check the number of frames or
        // parts themselves before relying on them.
        EXPECT_TRUE(pGenerator->SetupDisplayModelStructures(nullptr, -1, false, &error));
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
            for (int p = 0; p < frameSet->GetFrame(f)->GetNumParts(); ++p)
            {
                Attributes(f, p).SetVisible(true);
                // The file's nodes lie on a line; the quads get a 3 x 2 grid
                // in the plane z = 0 (nodes 0-2 at y = 0, 3-5 at y = 1).
                KRNodes* pNodes = Part(f, p)->GetNodes();
                // Node 4 goes to (4 % 3, 4 / 3) = (1, 1). The position depends on the index alone,
                // so writing twice to nodes shared between parts or frames gives the same grid. A
                // part without nodes is skipped. This happens before the first build, so no built
                // data holds the old positions.
                for (int n = 0; pNodes && n < pNodes->GetNumNodes(); ++n)
                    pNodes->GetNodePtr()[n] = KRVector(n % 3, n / 3, 0.0);
            }
    }
    ~VizBuildFrames()
    {
        // The frames are dropped first and the database is detached after them, both while the
        // database member still holds its reference.
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }

    KRPart* Part(int f, int p) { return frameSet->GetFrame(f)->GetPart(p); }
    // Returns a reference into the part's own attributes, so a setter called on it acts on that
    // part in that frame alone. Tests that want a setting in two frames have to make it twice.
    KRPartAttributes& Attributes(int f, int p) { return Part(f, p)->GetPartAttributes()->GetPartAttributes(); }
    // Looks in frame 0 and the tests use the answer for every frame, as the parts come in the same
    // order. It must not be called once frame 0 has been set to null.
    int QuadsPart() { return VizUpdateElementPartIndex(frameSet->GetFrame(0)); }
    // Runs the per-part functor on the calling thread, over all parts of one frame as a single
    // range. It leaves out what UpdateVizModel() does around it, so index data, vertices and
    // counters can be looked at on their own.
    void Build(int f, KRUpdateFrameVizPartsFunctorTiming* pTiming)
    {
        KRFrame* pFrame = frameSet->GetFrame(f);
        // The update computes the neighbours of visible parts' blocks first.
        for (int p = 0; p < pFrame->GetNumParts(); ++p)
            if (KRDataFEMElements* pElements = Part(f, p)->GetDataPart()->GetElements())
                pElements->ComputeNeighbourInformation();
        // The functor adds to the counters it is given. Passing the same timing object to several
        // builds gives running totals, which the tests' expected numbers take into account.
        KRUpdateFrameVizPartsFunctor functor(pGenerator, pFrame, f, pTiming);
        functor(zvl::FunctorRange<int>(0, pFrame->GetNumParts()));
    }
};

struct VizBuildCase
{
    const char* what;
    bool smooth;
    bool shaderPipeline;
    bool splitAll;
    size_t triangles;
    // Smooth: 6 shared nodes. Flat with flat interpolation: 6 + 4 = 10, as OpenGL takes a flat
    // value from one provoking vertex, so one own vertex per triangle can carry its normal. Flat
    // otherwise: 2 quads x 4 corners = 8.
    size_t vertices;
};

TEST(VizModelUpdate, QuadsPartTrianglesAndVerticesFollowTheShading)
{
    // Two quads over six nodes: four triangles. Smooth over one plane keeps
    // the six nodes; flat with flat normal interpolation adds one vertex per
    // triangle; flat without it (or splitting all) gives each quad face its
    // own four vertices.
    const VizBuildCase cases[] = {
            {"smooth", true, true, false, 4, 6},
            {"flat, flat interpolation", false, true, false, 4, 10},
            {"flat, no flat interpolation", false, false, false, 4, 8},
            {"flat, split all", false, true, true, 4, 8},
    };
    for (const VizBuildCase& c : cases)
    {
        // A new model for each case, so that no triangles are left over to be reused and the
        // pipeline flag can differ.
        VizBuildFrames model("viz-build-shading", 1, c.shaderPipeline);
        ASSERT_EQ(1, model.frameSet->GetNumFrames());
        const int q = model.QuadsPart();
        ASSERT_GE(q, 0);
        model.Attributes(0, q).SetSmooth(c.smooth);
        // This switch holds for the whole frame set, while smooth belongs to the part. Both have
        // to be set before the build that is to follow them.
        model.frameSet->SetFlatShadingSplitAllVertices(c.splitAll);
        KRUpdateFrameVizPartsFunctorTiming timing;
        model.Build(0, &timing);
        const KRPart* pPart = model.Part(0, q);
        const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
        const KRVizDataVertices* pVertices = pPart->GetVizDataVertices();
        ASSERT_TRUE(pIFS && pVertices) << c.what;
        EXPECT_EQ(c.triangles, pIFS->triangleCount()) << c.what;
        ASSERT_TRUE(pVertices->trianglesVertexArray()) << c.what;
        EXPECT_EQ(c.vertices, pVertices->trianglesVertexArray()->size()) << c.what;
        // Maps each drawn vertex back to the node it was made from, so it must be as long as the
        // position array even where a node is drawn several times.
        ASSERT_TRUE(pIFS->trianglesVertexOrigIndices.notNull());
        EXPECT_EQ(c.vertices, pIFS->trianglesVertexOrigIndices->size()) << c.what;
        // Every vertex sits on the node it came from.
        const KRNodes* pNodes = pPart->GetNodes();
        for (size_t v = 0; v < c.vertices; ++v)
        {
            // Nodes are stored as doubles and vertices as floats, hence the casts before
            // comparing. z is left out because the whole grid lies at 0.
            const KRVector& node = pNodes->Get(static_cast<int>((*pIFS->trianglesVertexOrigIndices)[v]));
            const zvl::Vec3f pos = (*pVertices->trianglesVertexArray())[v];
            EXPECT_FLOAT_EQ(static_cast<float>(node.x), pos.x()) << c.what << " vertex " << v;
            EXPECT_FLOAT_EQ(static_cast<float>(node.y), pos.y()) << c.what << " vertex " << v;
        }
        // Per triangle its element: two triangles for each quad.
        ASSERT_EQ(4u, pIFS->trianglesSourceElementIndices->size());
        // Four entries, two of them 0, leave two for the other quad.
        EXPECT_EQ(2, std::count(pIFS->trianglesSourceElementIndices->begin(),
                                pIFS->trianglesSourceElementIndices->end(), 0u));
        EXPECT_EQ(2, static_cast<int>(timing.parts)) << "both visible parts built";
    }
}

// One timing object runs through all builds of this test, so each expected count includes those
// before it.
TEST(VizModelUpdate, LaterFramesShareTheIndexDataAndRebuildsReuseTriangles)
{
    VizBuildFrames model("viz-build-reuse", 2);
    ASSERT_EQ(2, model.frameSet->GetNumFrames());
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    KRUpdateFrameVizPartsFunctorTiming timing;
    // Frame 0 has to be built first: frame 1 takes its index data from frame 0's equal part and
    // would find none there the other way round.
    model.Build(0, &timing);
    model.Build(1, &timing);
    for (int p = 0; p < 2; ++p)
    {
        ASSERT_TRUE(model.Part(0, p)->GetVizDataIFS());
        EXPECT_EQ(model.Part(0, p)->GetVizDataIFS(), model.Part(1, p)->GetVizDataIFS()) << "part " << p;
    }
    // Two parts in each of two frames, shared ones included.
    EXPECT_EQ(4, static_cast<int>(timing.parts));
    // Taking over an equal part's whole index data is not counted as triangle reuse. That counter
    // is for a part that rebuilds and keeps its own earlier triangles.
    EXPECT_EQ(0, static_cast<int>(timing.triangleDataReused));

    // A rebuild of frame 0 with the mesh on keeps the quads' triangles and
    // builds only the mesh: the outer edges and the shared edge, no diagonal.
    const KRVizDataIFS* pOld = model.Part(0, q)->GetVizDataIFS();
    model.Attributes(0, q).SetMesh(true);
    model.Build(0, &timing);
    const KRVizDataIFS* pNew = model.Part(0, q)->GetVizDataIFS();
    ASSERT_TRUE(pNew);
    // The index data object is new because the mesh was added to it. Frame 1's part still holds
    // the old one, which the build of frame 0 does not alter.
    EXPECT_NE(pOld, pNew);
    // Compares the array pointers, not their contents: the triangles were handed over, not
    // computed again to equal values.
    EXPECT_EQ(pOld->trianglesIndices(), pNew->trianglesIndices());
    // One and not two, as the face-set part was rebuilt as well but carries no reuse record.
    EXPECT_EQ(1, static_cast<int>(timing.triangleDataReused));
    EXPECT_EQ(0, static_cast<int>(timing.elementMeshReused));
    ASSERT_TRUE(pNew->elementMeshIndices());
    // Two quads have 4 + 4 edges, less 1 counted twice, so 7 lines of two indices each.
    EXPECT_EQ(7u * 2u, pNew->elementMeshIndices()->size());
    // Again: the mesh is shared too.
    model.Build(0, &timing);
    EXPECT_EQ(2, static_cast<int>(timing.triangleDataReused));
    EXPECT_EQ(1, static_cast<int>(timing.elementMeshReused));

    // A hidden part keeps what it had and is not counted.
    const int iParts = timing.parts;
    model.Attributes(0, q).SetVisible(false);
    const KRVizDataIFS* pKept = model.Part(0, q)->GetVizDataIFS();
    model.Build(0, &timing);
    EXPECT_EQ(pKept, model.Part(0, q)->GetVizDataIFS());
    // The one that is added is the face-set part, which is still visible.
    EXPECT_EQ(iParts + 1, static_cast<int>(timing.parts));
}

TEST(VizModelUpdate, FaceSetPartBuildsFromItsPolygons)
{
    // The face set's one triangle (nodes 5, 4, 2): three vertices, smooth;
    // flat adds the triangle's own vertex. The mesh gives its three edges.
    struct Case
    {
        bool smooth;
        size_t vertices;
    };
    // Smooth uses the 3 corners as they are; flat has 3 + 1 = 4 vertices.
    for (const Case& c : {Case{true, 3}, Case{false, 4}})
    {
        VizBuildFrames model("viz-build-faceset", 1);
        const int f = 1 - model.QuadsPart();
        ASSERT_TRUE(model.Part(0, f)->GetDataPart()->GetIFS());
        model.Attributes(0, f).SetSmooth(c.smooth);
        model.Attributes(0, f).SetMesh(true);
        KRUpdateFrameVizPartsFunctorTiming timing;
        model.Build(0, &timing);
        const KRVizDataIFS* pIFS = model.Part(0, f)->GetVizDataIFS();
        const KRVizDataVertices* pVertices = model.Part(0, f)->GetVizDataVertices();
        ASSERT_TRUE(pIFS && pVertices && pVertices->trianglesVertexArray());
        EXPECT_EQ(1u, pIFS->triangleCount());
        EXPECT_EQ(c.vertices, pVertices->trianglesVertexArray()->size()) << "smooth " << c.smooth;
        ASSERT_TRUE(pIFS->elementMeshIndices());
        // Three edges of two indices each.
        EXPECT_EQ(6u, pIFS->elementMeshIndices()->size());
        // Built from polygons: no reuse record, so a rebuild builds again;
        // only the quads part reuses its triangles.
        EXPECT_EQ(nullptr, pIFS->partContext.elements);
        model.Build(0, &timing);
        EXPECT_EQ(1, static_cast<int>(timing.triangleDataReused));
    }
}

// Connectivity is the same in each state but positions are not, so index data can be shared
// between displaced frames while every frame needs vertices of its own.
TEST(VizModelUpdate, DisplacedLaterFrameSharesIndexDataWithItsOwnVertices)
{
    VizBuildFrames model("viz-build-displaced", 2, true, 4);
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    for (int f = 0; f < 2; ++f)
    {
        model.Attributes(f, q).SetDisplacements(true);
        model.Attributes(f, q).SetSmooth(true);
        // Fatal because without displaced nodes the frames would be drawn alike and the comparison
        // below would read through a null pointer.
        ASSERT_TRUE(model.Part(f, q)->GetDisplacedNodes());
    }
    KRUpdateFrameVizPartsFunctorTiming timing;
    model.Build(0, &timing);
    model.Build(1, &timing);
    const KRPart* pPart0 = model.Part(0, q);
    const KRPart* pPart1 = model.Part(1, q);
    ASSERT_TRUE(pPart0->GetVizDataIFS() && pPart1->GetVizDataVertices());
    EXPECT_EQ(pPart0->GetVizDataIFS(), pPart1->GetVizDataIFS());
    EXPECT_NE(pPart0->GetVizDataVertices(), pPart1->GetVizDataVertices());
    // Frame 1's vertices sit on its own displaced nodes.
    const KRVizDataIFS* pIFS = pPart1->GetVizDataIFS();
    const KRVizDataVertices::VertexArray* pPositions = pPart1->GetVizDataVertices()->trianglesVertexArray();
    ASSERT_TRUE(pPositions && pIFS->trianglesVertexOrigIndices.notNull());
    ASSERT_EQ(pIFS->trianglesVertexOrigIndices->size(), pPositions->size());
    // Positions are looked up in frame 1's nodes through origin indices that were built for frame
    // 0. That works because those indices are node numbers, which mean the same node in both
    // frames.
    const KRNodes* pDisplaced = pPart1->GetDisplacedNodes();
    for (size_t v = 0; v < pPositions->size(); ++v)
    {
        const KRVector& node = pDisplaced->Get(static_cast<int>((*pIFS->trianglesVertexOrigIndices)[v]));
        EXPECT_FLOAT_EQ(static_cast<float>(node.x), (*pPositions)[v].x()) << "vertex " << v;
        EXPECT_FLOAT_EQ(static_cast<float>(node.y), (*pPositions)[v].y()) << "vertex " << v;
    }
}

// The update computes beside its walk of the element faces the displaced
// positions of exactly the parts whose builds start from them: visible
// parts built from their elements with their displacements shown; not a
// hidden part, one shown undisplaced, nor a face-set part.
TEST(VizModelUpdate, BuildsFromDisplacedElementsOnlyForVisibleDisplacedElementParts)
{
    struct Case
    {
        const char* what;
        bool faceSet;
        bool visible;
        bool displacements;
        bool expected;
    };
    // Each of the last three rows changes one condition of the first, so all three conditions are
    // shown to be needed.
    const Case cases[] = {
            {"visible, displaced", false, true, true, true},
            {"visible, undisplaced", false, true, false, false},
            {"hidden, displaced", false, false, true, false},
            {"face set, displaced", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        VizBuildFrames model("viz-build-displaced-from", 1, true, 4);
        const int p = c.faceSet ? 1 - model.QuadsPart() : model.QuadsPart();
        ASSERT_GE(model.QuadsPart(), 0);
        model.Attributes(0, p).SetVisible(c.visible);
        model.Attributes(0, p).SetDisplacements(c.displacements);
        KRUpdateFrameVizPartsFunctorTiming timing;
        // The functor is asked but never run, so the answer comes from the part's kind and
        // attributes and not from data that was built earlier.
        const KRUpdateFrameVizPartsFunctor functor(model.pGenerator, model.frameSet->GetFrame(0), 0, &timing);
        EXPECT_EQ(c.expected, functor.BuildsFromDisplacedElements(model.Part(0, p))) << c.what;
    }
    // A null part is answered with false.
    VizBuildFrames model("viz-build-displaced-from", 1, true, 4);
    KRUpdateFrameVizPartsFunctorTiming timing;
    const KRUpdateFrameVizPartsFunctor functor(model.pGenerator, model.frameSet->GetFrame(0), 0, &timing);
    EXPECT_FALSE(functor.BuildsFromDisplacedElements(nullptr));
}

// ---------------------------------------------------------------------------
// The whole update

class VizUpdateAbortProgress : public KRProgress
{
public:
    // Keeps the texts in the order they arrive, so the last one is what the update said before it
    // returned.
    std::vector<std::string> messages;

protected:
    // Asks for an abort at every check, so the update stops at the first one it makes.
    bool OnCheckAbort() override { return true; }
    void OnUpdateMessage(const KRString& sMessage) override
    {
        messages.push_back(KRZvlConvertApi::toUtf8StdString(sMessage));
    }
};

// Matches on part of a line, which lets tests leave out values that vary from run to run, such as
// the time used.
bool VizUpdateLogged(const logtest::CaptureAllLevels& log, const std::string& text)
{
    // Held in a local so that begin() and end() come from the same vector, even if messages()
    // returns a new one for each call.
    const std::vector<std::string> lines = log.messages();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Counts lines, not occurrences: a line holding the text twice counts once.
int VizUpdateLoggedCount(const logtest::CaptureAllLevels& log, const std::string& text)
{
    const std::vector<std::string> lines = log.messages();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

TEST(VizModelUpdate, UpdateBuildsEveryFrameOrOnlyTheOneAsked)
{
    VizBuildFrames model("viz-update-frames", 2);
    ASSERT_EQ(2, model.frameSet->GetNumFrames());
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    // Hiding the quads in both frames leaves one visible part per frame, so the part counts in the
    // log are easy to follow.
    model.Attributes(0, q).SetVisible(false);
    model.Attributes(1, q).SetVisible(false);
    // Has to exist before the update, as it is the source of the lines looked for below.
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    // An index that matches no frame builds nothing, but the update runs to
    // its end.
    EXPECT_TRUE(model.pGenerator->UpdateVizModel(7, nullptr, false));
    EXPECT_EQ(nullptr, model.Part(0, 1 - q)->GetVizDataIFS());
    EXPECT_TRUE(VizUpdateLogged(log, ".. KRFrameGenerator::UpdateVizModel(): Time used: "));
    EXPECT_TRUE(VizUpdateLogged(log, "Reuse: TriangleData: 0, MeshData: 0, OutlineData: 0 (Num parts: 0)"));
    EXPECT_EQ(0, VizUpdateLoggedCount(log, "Part updated ("));

    // Frame 1 alone: its visible part shares the data of frame 0's part,
    // which this call does not build (none yet).
    EXPECT_TRUE(model.pGenerator->UpdateVizModel(1, nullptr, false));
    // Frame 1 takes what its equal part has, even if that is nothing, and does not build data
    // itself. A frame updated alone therefore depends on frame 0 having been built before.
    EXPECT_EQ(nullptr, model.Part(1, 1 - q)->GetVizDataIFS());
    // One debug line per part of the built frame, visible or not.
    EXPECT_EQ(2, VizUpdateLoggedCount(log, "Part updated ("));

    // -1 asks for all frames. Frame 0 gets its data first, so frame 1 now finds something to
    // share.
    EXPECT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
    const KRVizDataIFS* pShared = model.Part(0, 1 - q)->GetVizDataIFS();
    ASSERT_TRUE(pShared);
    EXPECT_EQ(pShared, model.Part(1, 1 - q)->GetVizDataIFS());
    EXPECT_EQ(nullptr, model.Part(0, q)->GetVizDataIFS()) << "hidden parts are not built";
    // One visible part in each of the two frames; the hidden quads are not counted.
    EXPECT_TRUE(VizUpdateLogged(log, "(Num parts: 2)"));

    // Frame 1 again, frame 0 left as it is: frame 0's part is still the
    // first equal part.
    model.Part(1, 1 - q)->SetVizDataIFS(nullptr);
    // The same call as before, but now frame 0 has data, so frame 1 gets it back without any other
    // frame being rebuilt.
    EXPECT_TRUE(model.pGenerator->UpdateVizModel(1, nullptr, false));
    EXPECT_EQ(pShared, model.Part(1, 1 - q)->GetVizDataIFS());
    EXPECT_FALSE(model.frameSet->GetDisplayModelBeingUpdated());
}

TEST(VizModelUpdate, AbortBeforeTheFirstFrameLeavesEveryPartAsItWas)
{
    VizBuildFrames model("viz-update-abort", 2);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    VizUpdateAbortProgress progress;
    // False tells the caller that the update was cut short, unlike the call for a frame that does
    // not exist, which returns true.
    EXPECT_FALSE(model.pGenerator->UpdateVizModel(-1, &progress, false));
    for (int f = 0; f < 2; ++f)
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(nullptr, model.Part(f, p)->GetVizDataIFS()) << f << " " << p;
    // Fatal because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.messages.empty());
    EXPECT_EQ("Aborted by user..", progress.messages.back());
    // The time line is written when an update runs to its end, so its absence shows that this one
    // left early.
    EXPECT_FALSE(VizUpdateLogged(log, "Time used"));
    // The display-model bracket is closed on the way out.
    EXPECT_FALSE(model.frameSet->GetDisplayModelBeingUpdated());
}

TEST(VizModelUpdate, BuiltPartsGetTheBoxOfWhatTheyDraw)
{
    VizBuildFrames model("viz-update-boxes", 1);
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    KRPart* pQuads = model.Part(0, q);
    KRPart* pFaceSet = model.Part(0, 1 - q);
    model.Attributes(0, 1 - q).SetVisible(false);
    // The box starts out dirty, so a valid box afterwards can only come from the update.
    EXPECT_TRUE(pQuads->GetStoredBoundingBox().IsDirty());
    EXPECT_TRUE(model.pGenerator->UpdateVizModel(0, nullptr, false));
    // The quads span the 3 x 2 node grid.
    const KRBox& box = pQuads->GetStoredBoundingBox();
    EXPECT_FALSE(box.IsDirty());
    EXPECT_EQ(KRVector(0, 0, 0), box.m_min);
    // x runs over n % 3 = 0..2 and y over n / 3 = 0..1.
    EXPECT_EQ(KRVector(2, 1, 0), box.m_max);
    // A hidden part gets no box.
    EXPECT_TRUE(pFaceSet->GetStoredBoundingBox().IsDirty());
    // The frame's box takes the parts' boxes.
    KRBox frameBox;
    ASSERT_TRUE(model.frameSet->GetFrame(0)->GetBoundingBox(&frameBox, false, true, false));
    EXPECT_EQ(KRVector(2, 1, 0), frameBox.m_max);
}

// Renewing needs all of these at once: frame index -1 or 0, a batch size above 0, optimization on
// and no filtering on the fringe result. The rows that expect no renewal each break one of them.
TEST(VizModelUpdate, SplitBatchesAreRenewedOnlyAtFrameZeroWithALimitAndNoScalarFilter)
{
    struct Case
    {
        const char* what;
        int frameIndex;
        int batchSize;
        bool optimize;
        bool scalarFilter;
        bool renewed;
    };
    const Case cases[] = {
            {"all frames", -1, 1000, true, false, true},
            {"frame 0", 0, 1000, true, false, true},
            {"frame 1 only replays", 1, 1000, true, false, false},
            {"no limit", -1, 0, true, false, false},
            {"scalar filtering", -1, 1000, true, true, false},
            {"no optimization", -1, 1000, false, false, false},
    };
    for (const Case& c : cases)
    {
        VizBuildFrames model("viz-update-batches", 2);
        model.frameSet->SetOptimizeZvlParts(c.optimize);
        model.frameSet->SetOptimizeZvlPartsBatchSize(c.batchSize);
        if (c.scalarFilter)
        {
            // The same ID goes to the generator's fringe result and to the scalar settings, so the
            // filter applies to the result being shown.
            const KRResultID id(1, -1);
            model.pGenerator->SetFringeResultID(id);
            zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
            settings->SetResultID(id);
            settings->EnableFiltering(true);
            model.frameSet->AddScalarSettings(settings.p());
        }
        // A marker object put in before the update. The reference keeps it alive even if the
        // generator drops it, so a new object cannot get the same address and the pointer
        // comparison stays meaningful.
        zvl::ref<KRZvlPartOptimizerSplitBatches> before = new KRZvlPartOptimizerSplitBatches;
        model.pGenerator->SetPartOptimizerSplitBatches(before.p());
        EXPECT_TRUE(model.pGenerator->UpdateVizModel(c.frameIndex, nullptr, false)) << c.what;
        KRZvlPartOptimizerSplitBatches* pAfter = model.pGenerator->GetPartOptimizerSplitBatches();
        ASSERT_TRUE(pAfter) << c.what;
        EXPECT_EQ(c.renewed, pAfter != before.p()) << c.what;
    }
}

TEST(VizModelUpdate, UpdateMakesEveryFeatureRecompute)
{
    // Runs once without displacements and once with result 4, as the particle traces' parameters
    // behave differently in the two.
    for (const int iDisplacementID : {-1, 4})
    {
        VizBuildFrames model("viz-update-features", 1, true, iDisplacementID);
        KRFrameSet& fs = *model.frameSet;
        // One of each feature is added, so that index 0 exists in every manager when the versions
        // are read.
        fs.GetCutPlaneManager()->Add(-1, false);
        fs.GetCutSurfaceManager()->Add(-1, false);
        fs.GetIsoSurfaceManager()->Add(-1, false);
        fs.GetIsoVolumeManager()->Add(-1, false);
        KRParticleTraceGroup* pGroup = new KRParticleTraceGroup;
        KRVectorArray seeds;
        seeds.AddGrow(KRVector(0, 0, 0));
        pGroup->SetSeedPoints(seeds);
        // The group is used again through the raw pointer after this, so the manager has to keep
        // it for the rest of the loop body.
        fs.GetParticleTraceManager()->AddGroup(pGroup);
        // Reads the present versions at each call, in a fixed order that the expected list has to
        // follow: entry 4 is the traces' parameters and entry 5 the group's attributes.
        const auto versions = [&] {
            return std::vector<int>{fs.GetCutPlaneManager()->GetParameters(0)->GetVersion(),
                                    fs.GetCutSurfaceManager()->GetParameters(0)->GetVersion(),
                                    fs.GetIsoSurfaceManager()->GetParameters(0)->GetVersion(),
                                    fs.GetIsoVolumeManager()->GetParameters(0)->GetVersion(),
                                    pGroup->internal_GetParticleTraceParameters(0)->GetVersion(),
                                    pGroup->GetAttributes().GetVersion()};
        };
        const std::vector<int> before = versions();
        EXPECT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
        const std::vector<int> after = versions();
        // The traces' parameters follow only displaced geometry.
        const std::vector<int> expected = {1, 1, 1, 1, iDisplacementID >= 0 ? 1 : 0, 1};
        // Compares differences because setting up a feature may raise its version already. Without
        // displacements the steps are 1, 1, 1, 1, 0, 1, so one update raises a version once, not
        // once per internal pass.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(expected[i], after[i] - before[i]) << "feature " << i << ", displacement " << iDisplacementID;
    }
}

TEST(VizModelUpdate, FreeingMemoryDropsTheStatesUnlessFeaturesNeedThem)
{
    for (const bool bCutPlane : {false, true})
    {
        VizBuildFrames model("viz-update-free", 2);
        if (bCutPlane) model.frameSet->GetCutPlaneManager()->Add(-1, false);
        // The third argument asks for the memory to be freed; the other tests pass false and go on
        // using the parts' data afterwards.
        EXPECT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, true));
        for (int f = 0; f < 2; ++f)
        {
            const KRFrame* pFrame = model.frameSet->GetFrame(f);
            EXPECT_EQ(bCutPlane, pFrame->GetDataState() != nullptr) << "frame " << f;
            // Frame f shows state f + 1. The state is gone from the database too, not just from
            // the frame.
            EXPECT_EQ(bCutPlane, model.database->GetStateByID(f + 1) != nullptr) << "frame " << f;
            // Freed parts keep only what drawing needs: the index and vertex
            // data that render parts were made from go too.
            EXPECT_EQ(bCutPlane, model.Part(f, 0)->GetVizDataIFS() != nullptr) << "frame " << f;
            EXPECT_EQ(bCutPlane, model.Part(f, 0)->GetDataPart() != nullptr) << "frame " << f;
        }
    }
}

// Data as a fresh build makes it: the part's data is dropped first, and
// frame 0 is taken away so that no equal part is found.
void VizUpdateRebuildFresh(VizBuildFrames& model, int f, int p)
{
    // Clears this part's data and nothing more: taking frame 0 away is left to the caller. Both
    // steps are needed, since the old record would let the triangles be reused and an equal part
    // would hand over its own.
    model.Part(f, p)->SetVizDataIFS(nullptr);
    model.Part(f, p)->SetVizDataVertices(nullptr);
    KRUpdateFrameVizPartsFunctorTiming timing;
    model.Build(f, &timing);
    // Guards the helper itself. If triangles were reused here, comparing against the result would
    // prove nothing.
    EXPECT_EQ(0, static_cast<int>(timing.triangleDataReused));
}

// Takes data obtained by sharing and by reuse, then builds the same part from nothing and has the
// generator's own check compare them, for both kinds of shading.
TEST(VizModelUpdate, ReusedDataEqualsWhatAFreshBuildMakes)
{
    for (const bool bSmooth : {true, false})
    {
        VizBuildFrames model("viz-update-dbg", 2);
        const int q = model.QuadsPart();
        ASSERT_GE(q, 0);
        for (int f = 0; f < 2; ++f)
            model.Attributes(f, q).SetSmooth(bSmooth);
        ASSERT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
        // Frame 1 shares frame 0's data; its own rebuild reuses its triangles.
        zvl::ref<KRVizDataIFS> shared = model.Part(1, q)->GetVizDataIFS();
        // These references keep the data alive after the part's own pointers are cleared and
        // replaced further down.
        zvl::ref<KRVizDataVertices> sharedVertices = model.Part(1, q)->GetVizDataVertices();
        ASSERT_EQ(model.Part(0, q)->GetVizDataIFS(), shared.p());
        // Frame 0 has no earlier frame to share with, so its second update makes a new index
        // object and passes on the triangles its record allows.
        ASSERT_TRUE(model.pGenerator->UpdateVizModel(0, nullptr, false));
        zvl::ref<KRVizDataIFS> own = model.Part(0, q)->GetVizDataIFS();
        zvl::ref<KRVizDataVertices> ownVertices = model.Part(0, q)->GetVizDataVertices();
        EXPECT_NE(shared.p(), own.p());
        EXPECT_EQ(shared->trianglesIndices(), own->trianglesIndices()) << "own triangles reused";

        // Frame 1 is now left without an earlier equal part and has to build. The data taken from
        // frame 0 lives on in the references above.
        model.frameSet->SetFrame(0, nullptr);
        VizUpdateRebuildFresh(model, 1, q);
        EXPECT_TRUE(KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(model.Part(1, q), shared.p(),
                                                                        sharedVertices.p()))
                << "smooth " << bSmooth;
        EXPECT_TRUE(KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(model.Part(1, q), own.p(), ownVertices.p()))
                << "smooth " << bSmooth;
        // A change of shading builds other data, which the check sees.
        model.Attributes(1, q).SetSmooth(!bSmooth);
        // Rebuilding with the opposite shading changes the vertex count, 6 for smooth against 10
        // for flat, so the old data cannot match whichever way the loop started.
        VizUpdateRebuildFresh(model, 1, q);
        EXPECT_FALSE(KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(model.Part(1, q), shared.p(),
                                                                         sharedVertices.p()))
                << "smooth " << bSmooth;
    }
}

TEST(VizModelUpdate, DebugArrayCompareTable)
{
    zvl::ref<zvl::Array<unsigned int>> a = new zvl::Array<unsigned int>(3);
    zvl::ref<zvl::Array<unsigned int>> b = new zvl::Array<unsigned int>(3);
    // Gets 0, 1 and so equals the start of the longer array. Comparing elements up to the shorter
    // length would find no difference; the size has to be checked.
    zvl::ref<zvl::Array<unsigned int>> shorter = new zvl::Array<unsigned int>(2);
    for (unsigned int i = 0; i < 3; ++i)
        (*a)[i] = (*b)[i] = i;
    for (unsigned int i = 0; i < 2; ++i)
        (*shorter)[i] = i;
    // Two missing arrays count as equal and one missing array does not, so data that was never
    // built on either side does not upset the comparison.
    EXPECT_TRUE(KRFrameGenerator::DbgArrayEqual(static_cast<const zvl::Array<unsigned int>*>(nullptr), nullptr));
    EXPECT_FALSE(KRFrameGenerator::DbgArrayEqual(a.p(), nullptr));
    EXPECT_FALSE(KRFrameGenerator::DbgArrayEqual(nullptr, a.p()));
    EXPECT_FALSE(KRFrameGenerator::DbgArrayEqual(a.p(), shorter.p()));
    EXPECT_TRUE(KRFrameGenerator::DbgArrayEqual(a.p(), b.p()));
    (*b)[2] = 7;
    // 0, 1, 2 against 0, 1, 7: the difference is in the last element, so the comparison has to
    // reach the end.
    EXPECT_FALSE(KRFrameGenerator::DbgArrayEqual(a.p(), b.p()));
    // Missing data never passes the reuse check.
    EXPECT_FALSE(KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(nullptr, nullptr, nullptr));
}

} // namespace

// ---------------------------------------------------------------------------
// Render parts after the update, and the frame's quick update over them

TEST(VizModelUpdate, VisiblePartsGetRenderPartsAndHiddenOnesNone)
{
    VizBuildFrames model("viz-update-render-parts", 2);
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    model.Attributes(0, 1 - q).SetVisible(false);
    model.Attributes(1, 1 - q).SetVisible(false);
    ASSERT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
    for (int f = 0; f < 2; ++f)
    {
        const KRVizPartBundle& bundle = model.Part(f, q)->GetVizPartBundle();
        // Fatal because part 0 of the bundle is read next.
        ASSERT_GE(bundle.partCount(), 1u) << f;
        EXPECT_EQ(KRVizPartBundle::TRIANGLES, bundle.partType(0)) << f;
        EXPECT_TRUE(bundle.part(0)->effect()) << f;
        // A hidden part's bundle is left empty but is still there to be asked.
        EXPECT_EQ(0u, model.Part(f, 1 - q)->GetVizPartBundle().partCount()) << f;
    }
}

TEST(VizModelUpdate, LaterFramesShareTheEqualPartsUndeformedOverlay)
{
    // The overlay needs displaced parts; later frames take the first frame's
    // render parts through the equal part.
    VizBuildFrames model("viz-update-undeformed", 2, true, 4);
    // Displacement result 4 gives the parts displaced nodes; without them there would be no
    // undeformed shape to lay over the model.
    const int q = model.QuadsPart();
    ASSERT_GE(q, 0);
    model.Attributes(0, 1 - q).SetVisible(false);
    model.Attributes(1, 1 - q).SetVisible(false);
    for (int f = 0; f < 2; ++f)
        model.Attributes(f, q).SetDisplacements(true);
    // The overlay is switched on for the whole frame set, while displacements are switched on per
    // part and frame. Both are needed before the update.
    model.frameSet->GetAttributes().SetUndeformedModel(true);
    model.frameSet->GetAttributes().SetUndeformedDrawStyle(KR_DRAWSTYLE_OUTLINE);
    ASSERT_TRUE(model.Part(1, q)->GetDisplacedNodes());
    ASSERT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
    const KRVizPartBundle& first = model.Part(0, q)->GetUndeformedVizPartBundle();
    const KRVizPartBundle& later = model.Part(1, q)->GetUndeformedVizPartBundle();
    ASSERT_GE(first.partCount(), 1u);
    ASSERT_EQ(first.partCount(), later.partCount());
    // Compares pointers: the undeformed shape does not change from state to state, so one set of
    // render parts serves both frames.
    for (size_t i = 0; i < first.partCount(); ++i)
        EXPECT_EQ(first.part(i), later.part(i)) << i;
    // Without the overlay shown no equal part is asked for and none is built.
    model.frameSet->GetAttributes().SetUndeformedModel(false);
    ASSERT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
    // Switching the overlay off also clears what the earlier update had made, so no old overlay
    // stays in the bundle.
    EXPECT_EQ(0u, model.Part(1, q)->GetUndeformedVizPartBundle().partCount());
}

TEST(VizModelUpdate, VisibilityQuickUpdateBuildsTheFrameWhenAPartLacksItsRenderData)
{
    struct Case
    {
        const char* what;
        KRDrawStyle style;
        bool fullUpdate;
    };
    // The quads have no line elements: the lines style finds no line indices.
    const Case cases[] = {
        {"surface style has its data", KR_DRAWSTYLE_SURFACE, false},
        {"lines style lacks line indices", KR_DRAWSTYLE_LINES, true},
    };
    for (const Case& c : cases)
    {
        VizBuildFrames model("viz-update-quick-fallback", 1);
        const int q = model.QuadsPart();
        ASSERT_GE(q, 0);
        model.Attributes(0, 1 - q).SetVisible(false);
        ASSERT_TRUE(model.pGenerator->UpdateVizModel(-1, nullptr, false));
        // Changed after the full update, so the part's data was made for the style it had before.
        // The quick update has to find out whether that data also covers the new style.
        model.Attributes(0, q).SetDrawStyle(c.style);
        // Taken before the quick update, as the bundle's first part is replaced by it.
        const qlntest::KeptObjects<zvl::Part> before(model.Part(0, q)->GetVizPartBundle().part(0));
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        model.frameSet->GetFrame(0)->QuickUpdate(KR_QUICK_UPDATE_VISIBILITY, 0);
        EXPECT_EQ(c.fullUpdate, VizUpdateLogged(log, "KRFrame::QuickUpdate() - Quick Update causing a normal update "
                                                     "due to part becoming visible and is not up-to-date."))
            << c.what;
        // The second message shows that the full update really ran and was not just announced.
        EXPECT_EQ(c.fullUpdate, VizUpdateLogged(log, "KRFrameGenerator::UpdateVizModel() called")) << c.what;
        // Either way the part's render parts are new: rebuilt by the task or
        // by the full update.
        EXPECT_NE(before[0], model.Part(0, q)->GetVizPartBundle().part(0)) << c.what;
        // A task other than 0 never falls back.
        logtest::CaptureAllLevels later("qln.zvl.unstruct");
        // The quads still have no line indices after the full update, so what set off the fallback
        // above is missing here as well, and this kind of update has to go on without it.
        model.frameSet->GetFrame(0)->QuickUpdate(KR_QUICK_UPDATE_REBUILD, 0);
        EXPECT_FALSE(VizUpdateLogged(later, "UpdateVizModel() called")) << c.what;
    }
}
