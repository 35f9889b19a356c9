#include "../PartFeatureTestSupport.h"

#include "AssertTestSupport.h"
#include "KeptObjectsTestSupport.h"
#include "LogTestSupport.h"
#include "Database/KRODataStateInfo.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "FeatureDisplay/KROVizIncrementalParticleTrace.h"
#include "FeatureDisplay/KROVizPointSampleParticleTrace.h"
#include "zvlCollection.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlUniformSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A plate x, y in [-1, 1], z in [0, 0.2] of 10 x 10 x 1 hexahedra in the
// rotating field (-y, x, 0): particles circle the z axis at angular speed
// 1. The loaded states model gives the states; each state's element part
// gets the plate and the field, and its time is fTimes[s].
struct RotatingFieldFrames
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;

    RotatingFieldFrames(const char* pszName, const std::vector<double>& afTimes)
    {
        const int nStates = static_cast<int>(afTimes.size());
        database = displaytest::LoadStatesModel(pszName, nStates);
        frameSet->SetDatabase(database.p());
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        const krtest::HexGrid grid{10, 10, 1};
        KRVectorArray* pPositions = new KRVectorArray;
        KRVectorArray aField;
        for (int k = 0; k <= grid.nz; ++k)
            for (int j = 0; j <= grid.ny; ++j)
                for (int i = 0; i <= grid.nx; ++i)
                {
                    const KRVector p(-1.0 + 0.2 * i, -1.0 + 0.2 * j, 0.2 * k);
                    pPositions->AddGrow(p);
                    aField.AddGrow(KRVector(-p.y, p.x, 0.0));
                }
        zvl::ref<KRNodes> nodes(new KRNodes(pPositions, nullptr, nullptr));
        nodes->ComputeBoundingBox();
        zvl::ref<KRDataFEMElements> hexes(krtest::MakeHexBlock(grid));
        hexes->ComputeNeighbourInformation();

        frameSet->SetNumFrames(nStates);
        for (int s = 0; s < nStates; ++s)
        {
            KRDataState* pState = database->GetStateByID(s + 1);
            pState->GetMetaData()->SetReferenceType(KRFEM_REFERENCE_TIME);
            pState->GetMetaData()->SetReferenceValue(afTimes[static_cast<size_t>(s)]);
            KRFrame* pFrame = displaytest::MakeStateFrame(*frameSet, pState);
            frameSet->SetFrame(s, pFrame);
            frameSet->SetNumParts(pFrame->GetNumParts());
            for (int i = 0; i < pFrame->GetNumParts(); ++i)
            {
                KRPart* pPart = pFrame->GetPart(i);
                pPart->SetPartIndex(i);
                KRDataFEMPart* pDataPart = pPart->GetDataPart();
                if (!pDataPart || pDataPart->GetNumElements() == 0)
                {
                    // Only the plate takes particles.
                    pPart->SetDataPart(nullptr);
                    continue;
                }
                pDataPart->SetElements(hexes.p());
                pDataPart->SetNodes(nodes.p());
                pPart->SetNodes(nodes.p());
                KRDataPartVectorResult* pVectors = pState->GetVectorPart(pPart->GetID(), KRResultID(3, -1));
                pVectors->CopyVectors(aField);
                pVectors->RecomputeMinMax();
            }
        }
    }

    KRParticleTraceManager* Manager() { return frameSet->GetParticleTraceManager(); }

    // A group of seeds following the field, forward and backward, at most
    // iMaxPoints points per trace.
    KRParticleTraceGroup* AddGroup(const std::vector<KRVector>& seeds, int iMaxPoints, bool bTransient)
    {
        zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
        group->SetID(Manager()->GetUnusedGroupID());
        group->SetVectorID(KRResultID(3, -1));
        group->SetMaxNumPoints(iMaxPoints);
        KRVectorArray aSeeds;
        for (const KRVector& seed : seeds) aSeeds.AddGrow(seed);
        group->SetSeedPoints(aSeeds);
        for (int i = 0; i < group->GetNumTraces(); ++i)
            group->internal_GetParticleTraceParameters(i)->SetTransientTrace(bTransient);
        Manager()->AddGroup(group.p());
        return group.p();
    }

    const KRParticleTraceData* Data(int iFrame, int iTrace) const
    {
        const KRFrame* pFrame = frameSet->GetFrame(iFrame);
        return pFrame && iTrace < pFrame->GetNumParticleTraces() ? pFrame->GetParticleTrace(iTrace)->GetData()
                                                                 : nullptr;
    }
};

double FrameTracesFirstTime(const KRParticleTraceData& data) { return data.GetTimeArray()->Get(0); }
double FrameTracesLastTime(const KRParticleTraceData& data)
{
    return data.GetTimeArray()->Get(data.GetNumPoints() - 1);
}
KRVector FrameTracesLast(const KRParticleTraceData& data) { return data.GetPosition(data.GetNumPoints() - 1); }

void ExpectSamePosition(const KRVector& a, const KRVector& b, const char* pszWhat)
{
    EXPECT_NEAR(a.x, b.x, 1e-9) << pszWhat;
    EXPECT_NEAR(a.y, b.y, 1e-9) << pszWhat;
    EXPECT_NEAR(a.z, b.z, 1e-9) << pszWhat;
}

} // namespace

// A transient trace over three states: each frame starts where the previous
// frame's trace ended, at its own time, and stops at the next frame's time;
// the last frame runs until the point budget is spent. Backward tracing is
// off in every frame.
TEST(FrameSetParticleTraces, TransientTracesContinueFromFrameToFrame)
{
    RotatingFieldFrames model("pt_transient", {0.0, 1.0, 2.0});
    const KRVector seed(0.5, 0.0, 0.1);
    model.AddGroup({seed}, 400, true);

    // Frame 1 is asked for, but a transient trace is traced in every frame.
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(1, false, nullptr));
    const KRParticleTraceData* apData[3] = {model.Data(0, 0), model.Data(1, 0), model.Data(2, 0)};
    for (int j = 0; j < 3; ++j)
    {
        ASSERT_NE(nullptr, apData[j]) << "frame " << j;
        ASSERT_NE(nullptr, apData[j]->GetTimeArray()) << "frame " << j;
        ASSERT_GT(apData[j]->GetNumPoints(), 2) << "frame " << j;
        EXPECT_NEAR(static_cast<double>(j), FrameTracesFirstTime(*apData[j]), 1e-12) << "frame " << j;
    }
    ExpectSamePosition(seed, apData[0]->GetPosition(0), "frame 0 starts at the seed (no backward run)");
    for (int j = 0; j < 2; ++j)
    {
        // The trace stops at its last step within the next frame's time
        // (the plate's cells take about 0.4 time units each).
        const KRParticleTraceData& data = *apData[j];
        EXPECT_LE(FrameTracesLastTime(data), j + 1.0) << "frame " << j;
        EXPECT_GT(FrameTracesLastTime(data), j + 0.5) << "frame " << j;
        EXPECT_LT(data.GetNumPoints(), 400) << "frame " << j;
        ExpectSamePosition(FrameTracesLast(data), apData[j + 1]->GetPosition(0), "continued in the next frame");
    }
    // The last frame has no end time: it runs until the particle leaves the
    // plate.
    EXPECT_GT(FrameTracesLastTime(*apData[2]), 3.0);
    const KRVector end = FrameTracesLast(*apData[2]);
    EXPECT_NEAR(1.0, std::max(std::fabs(end.x), std::fabs(end.y)), 1e-9);

    // Current everywhere: nothing is traced again.
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(apData[2], model.Data(2, 0));
}

// With one frame a transient trace keeps its backward run and has no time
// limit: the seed lies inside the path, twice.
TEST(FrameSetParticleTraces, OneFrameKeepsTheBackwardSetting)
{
    RotatingFieldFrames model("pt_oneframe", {0.0});
    const KRVector seed(0.5, 0.0, 0.1);
    model.AddGroup({seed}, 60, true);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    const KRParticleTraceData* pData = model.Data(0, 0);
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(60, pData->GetNumPoints());
    int iSeedHits = 0;
    for (int i = 0; i < pData->GetNumPoints(); ++i)
        if ((pData->GetPosition(i) - seed).Length() < 1e-12)
            ++iSeedHits;
    EXPECT_EQ(2, iSeedHits);
    EXPECT_GT((pData->GetPosition(0) - seed).Length(), 0.01);
}

// Stationary traces are traced in the frame asked for only (every frame for
// any negative index), each from its seed through its own state; a changed
// parameter retraces, a forced call retraces all but user-supplied data.
TEST(FrameSetParticleTraces, StationaryTracesFollowTheFrameAskedForAndTheirVersions)
{
    RotatingFieldFrames model("pt_stationary", {0.0, 1.0, 2.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1), KRVector(0.0, 0.7, 0.1)}, 50, false);

    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(1, false, nullptr));
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ(nullptr, model.Data(0, t)) << t;
        ASSERT_NE(nullptr, model.Data(1, t)) << t;
        EXPECT_EQ(nullptr, model.Data(2, t)) << t;
        // From the seed, both directions, at frame 1's time.
        EXPECT_EQ(50, model.Data(1, t)->GetNumPoints());
    }
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(1, false, nullptr));

    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(-7, false, nullptr));
    EXPECT_NE(nullptr, model.Data(0, 0));
    EXPECT_NE(nullptr, model.Data(2, 1));

    // Trace 1's data in frame 2 comes from the host: kept through a new
    // version and a forced call, while its sibling is traced again.
    KRDisplayParticleTrace* pUser = model.frameSet->GetFrame(2)->GetParticleTrace(1);
    zvl::ref<KRParticleTraceData> userData = new KRParticleTraceData;
    pUser->SetData(userData.p());
    pUser->SetUserDefinedData(true);
    const qlntest::KeptObjects<KRParticleTraceData> sibling(model.Data(2, 0));
    pGroup->IncreaseVersion();
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(2, true, nullptr));
    EXPECT_EQ(userData.p(), model.Data(2, 1));
    EXPECT_NE(sibling[0], model.Data(2, 0));
    EXPECT_NE(sibling[0], nullptr);
}

// A seed outside the plate gives no data, counts as traced for its version
// and is not tried again; without groups every frame's display traces go.
TEST(FrameSetParticleTraces, FailedStartsAndEmptyManagers)
{
    RotatingFieldFrames model("pt_failed", {0.0, 1.0});
    model.AddGroup({KRVector(5.0, 5.0, 5.0)}, 20, false);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(nullptr, model.Data(0, 0));
    EXPECT_EQ(1, model.frameSet->GetFrame(1)->GetNumParticleTraces());
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));

    model.Manager()->RemoveAllGroups();
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(0, model.frameSet->GetFrame(0)->GetNumParticleTraces());
    EXPECT_EQ(0, model.frameSet->GetFrame(1)->GetNumParticleTraces());

    zvl::ref<KRFrameSet> empty = new KRFrameSet;
    EXPECT_FALSE(empty->UpdateParticleTraces(-1, true, nullptr));
}

// Visuals are remade for traces whose group attributes changed (all when
// forced), without tracing; a trace without data records the version too.
TEST(FrameSetParticleTraces, VisualsFollowTheAttributesVersion)
{
    RotatingFieldFrames model("pt_visuals", {0.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1), KRVector(5.0, 5.0, 5.0)}, 20, false);
    pGroup->GetAttributes().SetFringes(false);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    KRFrame* pFrame = model.frameSet->GetFrame(0);
    const int iVersion = pGroup->GetAttributes().GetVersion();
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(iVersion, pFrame->GetParticleTrace(t)->GetParticleTraceAttributesVersion()) << t;
    // The traced trace's visual covers the frame's trace time range.
    const KRDisplayParticleTrace* pTraced = pFrame->GetParticleTrace(0);
    EXPECT_EQ(pFrame->GetParticleTraceTimeRange(), pTraced->GetVisualTimeRange());
    EXPECT_EQ(100.0, pTraced->GetVisualNumPulses());
    // The frame's trace render model holds the visuals for the time.
    zvl::Collection<zvl::Part> traceParts;
    pFrame->GetParticleTraceZvlModel(DBL_MAX)->allParts(&traceParts);
    EXPECT_GT(traceParts.size(), 0u);

    pGroup->GetAttributes().SetPointSamplingNumPulses(7.0);
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    EXPECT_EQ(iVersion + 1, pFrame->GetParticleTrace(1)->GetParticleTraceAttributesVersion());
    EXPECT_EQ(7.0, pTraced->GetVisualNumPulses());

    // A quick update of the legend remakes at once; other tasks only mark.
    KRDisplayParticleTrace* pMarked = pFrame->GetParticleTrace(1);
    pMarked->QuickUpdate(KR_QUICK_UPDATE_VISIBILITY, model.frameSet.p(), 0);
    EXPECT_EQ(-1, pMarked->GetParticleTraceAttributesVersion());
    pMarked->QuickUpdate(KR_QUICK_UPDATE_LEGEND, model.frameSet.p(), 0);
    EXPECT_EQ(iVersion + 1, pMarked->GetParticleTraceAttributesVersion());
}

// The draw type picks the visual: tubes and lines grow up to a time,
// spheres, comets and arrows are sampled in pulses over the frame's trace
// time range; a hidden trace or one without data has none.
TEST(FrameSetParticleTraces, DrawTypesPickTheVisual)
{
    RotatingFieldFrames model("pt_drawtypes", {0.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1), KRVector(5.0, 5.0, 5.0)}, 40, false);
    pGroup->GetAttributes().SetFringes(false);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    KRDisplayParticleTrace* pTrace = model.frameSet->GetFrame(0)->GetParticleTrace(0);
    const KRDisplayParticleTrace* pNoData = model.frameSet->GetFrame(0)->GetParticleTrace(1);
    struct Case
    {
        KRParticleTraceDrawType type;
        bool bShow, bIncremental, bPointSample;
    };
    const Case cases[] = {
        {KR_PTDT_LINES, true, true, false},   {KR_PTDT_CYLINDERS, true, true, false},
        {KR_PTDT_SPHERES, true, false, true}, {KR_PTDT_RIBBONS, true, true, false},
        {KR_PTDT_COMETS, true, false, true},  {KR_PTDT_ARROWS, true, false, true},
        {KR_PTDT_ARROWS, false, false, false},
    };
    for (const Case& c : cases)
    {
        pGroup->GetAttributes().SetDrawType(c.type);
        pGroup->GetAttributes().SetShowTrace(c.bShow);
        model.frameSet->UpdateParticleTracesVisualRepresentation(0, false);
        EXPECT_EQ(c.bIncremental, pTrace->GetIncrementalVisual() != nullptr) << c.type;
        EXPECT_EQ(c.bPointSample, pTrace->GetPointSampleVisual() != nullptr) << c.type;
        EXPECT_EQ(pGroup->GetAttributes().GetVersion(), pNoData->GetParticleTraceAttributesVersion()) << c.type;
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        pTrace->GetZvlVisualRepresentation(DBL_MAX, list.p());
        EXPECT_EQ(c.bShow ? 1u : 0u, list->partCount()) << c.type;
    }
}

// A point-sampled trace with a pulse count that gives no usable period (not
// positive) shows nothing instead of stepping by zero or backwards.
TEST(FrameSetParticleTraces, PulsesWithoutAPeriodShowNothing)
{
    RotatingFieldFrames model("pt_pulses", {0.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1)}, 40, false);
    pGroup->GetAttributes().SetFringes(false);
    pGroup->GetAttributes().SetDrawType(KR_PTDT_SPHERES);
    for (const double fPulses : {0.0, -3.0})
    {
        pGroup->GetAttributes().SetPointSamplingNumPulses(fPulses);
        model.frameSet->UpdateParticleTraces(0, false, nullptr);
        KRDisplayParticleTrace* pTrace = model.frameSet->GetFrame(0)->GetParticleTrace(0);
        ASSERT_NE(nullptr, pTrace->GetPointSampleVisual());
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        pTrace->GetZvlVisualRepresentation(0.5, list.p());
        EXPECT_EQ(0u, list->partCount()) << fPulses;
    }
}

// The frame-set feature update traces the frame it updates; the log line
// counts every trace of the manager, not only those traced.
TEST(FrameSetParticleTraces, FeatureUpdateTracesItsFrameAndLogsTheTraceCount)
{
    RotatingFieldFrames model("pt_featureupdate", {0.0, 1.0, 2.0});
    std::vector<KRVector> seeds;
    for (int i = 0; i < 40; ++i) seeds.push_back(KRVector(-0.9 + 0.045 * i, 0.05, 0.1));
    KRParticleTraceGroup* pGroup = model.AddGroup(seeds, 10, false);
    model.frameSet->UpdateCutIsoParticle(1);
    EXPECT_EQ(nullptr, model.Data(0, 0));
    EXPECT_NE(nullptr, model.Data(1, 0));
    EXPECT_EQ(nullptr, model.Data(2, 39));

    pGroup->internal_GetParticleTraceParameters(3)->SetMaxNumPoints(12);
    pGroup->internal_GetParticleTraceParameters(17)->SetMaxNumPoints(12);
    logtest::CaptureAllLevels capture("qln.zvl.unstruct");
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(1, false, nullptr));
    size_t nLines = 0;
    for (const std::string& line : capture.messages())
        if (line.find("particle traces") != std::string::npos)
        {
            ++nLines;
            EXPECT_EQ(0u, line.find("Computed 40 particle traces. Time: ")) << line;
        }
    EXPECT_EQ(1u, nLines);
    EXPECT_EQ(12, model.Data(1, 3)->GetNumPoints());
}

// Mended fault: data without times (as a stored legacy trace is read) has
// no time range to step or sample in; at the undefined time (the time that
// passes its reset range) a line shows it whole without asking for a step,
// spheres sample nothing, and no assertion is met on the way.
TEST(FrameSetParticleTraces, DataWithoutTimesIsDrawnWholeOrNotSampled)
{
    RotatingFieldFrames model("pt_notimes", {0.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1), KRVector(0.0, 0.5, 0.1)}, 20, false);
    pGroup->GetAttributes().SetFringes(false);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    KRDisplayParticleTrace* pTrace = model.frameSet->GetFrame(0)->GetParticleTrace(1);
    zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
    data->Configure(false, false, false, 3);
    for (int i = 0; i < 3; ++i) data->AddPoint(KRVector(0.1 * i, 0.5, 0.1));
    ASSERT_EQ(nullptr, data->GetTimeArray());
    pTrace->SetData(data.p());
    pTrace->SetUserDefinedData(true);
    for (const KRParticleTraceDrawType type : {KR_PTDT_LINES, KR_PTDT_SPHERES})
    {
        pGroup->GetAttributes().SetDrawType(type);
        model.frameSet->UpdateParticleTracesVisualRepresentation(0, false);
        asserttest::ContinueOnAssert scope;
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        pTrace->GetZvlVisualRepresentation(DBL_MAX, list.p());
        EXPECT_EQ(type == KR_PTDT_LINES ? 1u : 0u, list->partCount()) << type;
        EXPECT_EQ(0u, scope.count()) << type;
    }
}

// Switching view clipping changes the factory pair: every frame's trace
// visuals are made again, once, with clipping effects, while the traces
// themselves are kept (nothing is traced). An unchanged switch does nothing.
TEST(FrameSetParticleTraces, ViewClippingSwitchRemakesVisualsWithoutTracing)
{
    RotatingFieldFrames model("pt_viewclip", {0.0, 1.0, 2.0});
    KRParticleTraceGroup* pGroup = model.AddGroup({KRVector(0.5, 0.0, 0.1), KRVector(0.0, 0.7, 0.1)}, 20, false);
    pGroup->GetAttributes().SetFringes(false);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    const int iVersion = pGroup->GetAttributes().GetVersion();
    const auto clipsPlanes = [&](int iFrame) {
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        model.frameSet->GetFrame(iFrame)->GetParticleTrace(0)->GetZvlVisualRepresentation(DBL_MAX, list.p());
        EXPECT_EQ(1u, list->partCount());
        return list->partCount() == 1 &&
               list->part(0)->effect()->uniformSet().uniformByName("u_clipPlaneCount") != nullptr;
    };
    std::vector<const KRParticleTraceData*> apData;
    std::vector<const void*> apVisuals;
    for (int f = 0; f < 3; ++f)
    {
        apData.push_back(model.Data(f, 0));
        apVisuals.push_back(model.frameSet->GetFrame(f)->GetParticleTrace(0)->GetIncrementalVisual());
        ASSERT_NE(nullptr, apVisuals.back());
        EXPECT_FALSE(clipsPlanes(f)) << f;
    }

    logtest::CaptureAllLevels capture("qln.zvl.unstruct");
    EXPECT_TRUE(model.frameSet->SetViewClippingActive(true, false));
    EXPECT_TRUE(model.frameSet->IsAnyClippingActive());
    for (const std::string& line : capture.messages())
        EXPECT_EQ(std::string::npos, line.find("particle traces")) << line;
    for (int f = 0; f < 3; ++f)
    {
        KRDisplayParticleTrace* pTrace = model.frameSet->GetFrame(f)->GetParticleTrace(0);
        EXPECT_EQ(apData[static_cast<size_t>(f)], pTrace->GetData()) << f;
        EXPECT_EQ(iVersion, pTrace->GetParticleTraceAttributesVersion()) << f;
        EXPECT_TRUE(clipsPlanes(f)) << f;
        apVisuals[static_cast<size_t>(f)] = pTrace->GetIncrementalVisual();
    }

    // The same flags again: no quick update, the visuals stay.
    EXPECT_FALSE(model.frameSet->SetViewClippingActive(true, false));
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(apVisuals[static_cast<size_t>(f)],
                  model.frameSet->GetFrame(f)->GetParticleTrace(0)->GetIncrementalVisual())
            << f;

    // Back to no clipping: the visuals lose the clipping uniforms again.
    EXPECT_TRUE(model.frameSet->SetViewClippingActive(false, false));
    for (int f = 0; f < 3; ++f)
        EXPECT_FALSE(clipsPlanes(f)) << f;
}

// Without frames the flags are stored and reported as changed (each flag on
// its own), with nothing to update.
TEST(FrameSetParticleTraces, ViewClippingFlagsWithoutFrames)
{
    struct Case
    {
        bool bView, bDropShadow, bChanged, bClipping;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, true, true},  {true, false, false, true},
        {true, true, true, true},     {false, true, true, true}, {false, false, true, false},
    };
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bView << c.bDropShadow);
        EXPECT_EQ(c.bChanged, frameSet->SetViewClippingActive(c.bView, c.bDropShadow));
        EXPECT_EQ(c.bClipping, frameSet->IsAnyClippingActive());
        EXPECT_EQ(0, frameSet->GetNumFrames());
    }
}
