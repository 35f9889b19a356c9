#include "../DisplayModelTestSupport.h"
#include "KRODataFEMElements.h"
#include "KROFrameGenerator.h"
#include "KRONodes.h"
#include "KROVizDataIFS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// The states model with one frame per state, parts made by hand as the
// generator would.
struct VizUpdateFrames
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;

    VizUpdateFrames(const std::string& name, int iNumStates)
        : database(displaytest::LoadStatesModel(name, iNumStates))
    {
        frameSet->SetNumFrames(iNumStates);
        for (int s = 1; s <= iNumStates; ++s)
            frameSet->SetFrame(s - 1, displaytest::MakeStateFrame(*frameSet, database->GetStateByID(s)));
    }
    ~VizUpdateFrames() { frameSet->SetNumFrames(0); }

    KRPart* Part(int iFrame, int iPart) { return frameSet->GetFrame(iFrame)->GetPart(iPart); }
    const KRFrameGenerator* Generator() const { return frameSet->GetGenerator(); }
};

int VizUpdateElementPartIndex(KRFrame* pFrame)
{
    for (int p = 0; p < pFrame->GetNumParts(); ++p)
        if (pFrame->GetPart(p)->GetDataPart()->GetElements()) return p;
    return -1;
}

TEST(VizModelUpdate, FindEqualPartTakesTheFirstEarlierFrameWithTheSameGeometryAndPart)
{
    VizUpdateFrames model("viz-find-equal", 3);
    const KRFrameGenerator* pGenerator = model.Generator();
    for (int p = 0; p < 2; ++p)
    {
        const KRPartInstanceID id = model.Part(2, p)->GetID();
        // Frame 0 has no earlier frame; later frames find frame 0's part,
        // although its state differs.
        EXPECT_EQ(nullptr, pGenerator->FindEqualPart(id, 0));
        EXPECT_EQ(model.Part(0, p), pGenerator->FindEqualPart(id, 1));
        EXPECT_EQ(model.Part(0, p), pGenerator->FindEqualPart(id, 2));
        EXPECT_NE(model.Part(0, p)->GetID().iStateID, id.iStateID);
    }
    KRPartInstanceID other = model.Part(0, 0)->GetID();
    other.iID += 100;
    EXPECT_EQ(nullptr, pGenerator->FindEqualPart(other, 2));
    // Null frames are skipped: frame 1's part is then the first.
    const KRPartInstanceID id = model.Part(1, 0)->GetID();
    KRPart* pExpected = model.Part(1, 0);
    model.frameSet->SetFrame(0, nullptr);
    EXPECT_EQ(pExpected, pGenerator->FindEqualPart(id, 2));
}

// The inputs of one build, as canReuseTriangleData receives them.
struct VizReuseInputs
{
    const KRNodes* nodes;
    bool splitPerElementFace = false;
    bool flatShading = true;
    bool textured = false;
    bool removeInnerSurfaces = true;
    bool useFirstOrderSurfaces = false;
    double displacementScaleFactor = 1.0;
    double outlineCreaseAngle = 60.0 * M_PI / 180.0;
};

bool VizReuseAsk(const KRFrameGenerator* pGenerator, const KRPart* pPart, const VizReuseInputs& in)
{
    return pGenerator->canReuseTriangleData(pPart, in.nodes, in.splitPerElementFace, in.flatShading, in.textured,
                                            in.removeInnerSurfaces, in.useFirstOrderSurfaces,
                                            in.displacementScaleFactor, in.outlineCreaseAngle);
}

// Index data recorded as built from the part's elements and the inputs.
zvl::ref<KRVizDataIFS> VizReuseRecorded(const KRPart* pPart, const VizReuseInputs& in)
{
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    KRVizDataPartContext& ctx = ifs->partContext;
    const KRDataFEMElements* pElements = pPart->GetDataPart()->GetElements();
    ctx.elements = pElements;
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

TEST(VizModelUpdate, TriangleDataIsReusedOnlyForTheRecordedInputs)
{
    VizUpdateFrames model("viz-reuse-triangles", 1);
    const int iPart = VizUpdateElementPartIndex(model.frameSet->GetFrame(0));
    ASSERT_GE(iPart, 0);
    KRPart* pPart = model.Part(0, iPart);
    const KRFrameGenerator* pGenerator = model.Generator();
    VizReuseInputs base;
    base.nodes = pPart->GetNodes();
    ASSERT_TRUE(base.nodes);

    // No index data yet: nothing to reuse.
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));
    EXPECT_FALSE(VizReuseAsk(pGenerator, nullptr, base));
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    EXPECT_TRUE(VizReuseAsk(pGenerator, pPart, base));

    const KRNodes otherNodes(false, false);
    struct Case
    {
        const char* what;
        std::function<void(VizReuseInputs&)> change;
    };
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
    nan.displacementScaleFactor = std::numeric_limits<double>::quiet_NaN();
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, nan).p());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, nan));

    // Data filtered by element flags is never reused.
    zvl::ref<KRVizDataIFS> filtered = VizReuseRecorded(pPart, base);
    filtered->partContext.elementFilterApplied = true;
    pPart->SetVizDataIFS(filtered.p());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));

    // A new version of the nodes or of the elements rebuilds.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    pPart->GetNodes()->IncreaseVersion();
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    EXPECT_TRUE(VizReuseAsk(pGenerator, pPart, base));
    pPart->GetDataPart()->GetElements()->IncreaseVersion();
    EXPECT_FALSE(VizReuseAsk(pGenerator, pPart, base));

    // Index data recorded from another element block.
    pPart->SetVizDataIFS(VizReuseRecorded(pPart, base).p());
    KRPart* pFaceSetPart = model.Part(0, 1 - iPart);
    pFaceSetPart->SetVizDataIFS(pPart->GetVizDataIFS());
    EXPECT_FALSE(VizReuseAsk(pGenerator, pFaceSetPart, base));
}

} // namespace
