#include "../PartFeatureTestSupport.h"

#include "Algorithms/KROBasicParticle.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "Foundation/KROMatrix4.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// The states model's two hexahedra (x 0..2) in the uniform field (2, 0, 0),
// and a second display part of the same data moved along x by fShift (2:
// touching the first, more: a gap between them).
struct FrameTraceModel
{
    partfeattest::PartFeatModel model;
    KRPart* pSecond = nullptr;

    FrameTraceModel(const char* pszName, double fShift) : model(pszName)
    {
        KRVectorArray aVectors;
        for (int n = 0; n < 12; ++n)
            aVectors.AddGrow(KRVector(2.0, 0.0, 0.0));
        KRDataPartVectorResult* pVectors = model.pState->GetVectorPart(model.pPart->GetID(), KRResultID(3, -1));
        pVectors->CopyVectors(aVectors);
        pVectors->RecomputeMinMax();
        model.pPart->GetDataPart()->GetElements()->ComputeNeighbourInformation();

        const int iSlot = model.pFrame->GetNumParts();
        pSecond = model.pPart->Clone();
        model.pFrame->SetNumParts(iSlot + 1);
        model.pFrame->SetPart(iSlot, pSecond);
        pSecond->SetPartIndex(iSlot);
        model.frameSet->SetNumParts(iSlot + 1);
        KRMatrix4 shift;
        shift.LoadIdentity();
        shift.Translate(fShift, 0.0, 0.0);
        pSecond->SetPartTransformationMatrix(&shift);
    }
};

std::vector<double> FrameTraceXs(const KRParticleTraceData* pData)
{
    std::vector<double> xs;
    for (int i = 0; pData && i < pData->GetNumPoints(); ++i)
        xs.push_back(pData->GetPosition(i).x);
    return xs;
}

void ExpectXs(const std::vector<double>& expected, const std::vector<double>& actual, const char* pszName)
{
    ASSERT_EQ(expected.size(), actual.size()) << pszName;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-6) << pszName << " point " << i;
}

} // namespace

// Paths through two parts: hand-over to the touching part, extrapolation
// over a gap, both directions sharing one point budget.
TEST(FrameParticleTraces, TracesAcrossPartsInBothDirections)
{
    struct Case
    {
        const char* pszName;
        double fShift;
        double fStartX;
        bool bBackward, bForward, bExtrapolate;
        int iMaxPoints;
        std::vector<double> xs;
    };
    const Case cases[] = {
        // Each part's segment repeats its start point. Without extrapolation
        // the hand-over search takes the on-surface threshold and finds the
        // touching part on its face; with it the threshold is 0, which the
        // face point (a float position) misses, and the first extrapolation
        // step (2 x 1.5 from the start element's centroid x .2 / 20 = .03)
        // lands in the next part.
        {"forward, touching part", 2.0, 0.25, false, true, false, 100, {0.25, 1, 2, 2, 3, 4}},
        {"forward, touching part, extrapolating", 2.0, 0.25, false, true, true, 100, {0.25, 1, 2, 2.03, 3, 4}},
        // Over the gap of .1 in steps of 2 x 1.5 x .2 / 20 = .03: found at 2.12.
        {"forward, over a gap", 2.1, 0.25, false, true, true, 100, {0.25, 1, 2, 2.12, 3.1, 4.1}},
        {"forward, gap without extrapolation", 2.1, 0.25, false, true, false, 100, {0.25, 1, 2}},
        // Leaving the moved part at 2.1, 0.5 from its element's centroid
        // (2.6 in world space): steps of .01 reach the first part at 2.
        // (Mended: the centroid in the part's own space, 0.6, gave steps of
        // .032 and a path resumed at 1.972.)
        {"backward over a gap from the moved part", 2.1, 2.35, true, false, true, 100, {0, 1, 2, 2.1, 2.35}},
        {"backward only ends at the start", 2.0, 1.25, true, false, true, 100, {0, 1, 1.25}},
        {"both: backward reversed, start twice", 2.0, 1.25, true, true, false, 100, {0, 1, 1.25, 1.25, 2, 2, 3, 4}},
        {"one budget for both directions", 2.0, 1.25, true, true, true, 4, {0, 1, 1.25, 1.25}},
    };
    for (const Case& c : cases)
    {
        FrameTraceModel m(c.pszName[0] == 'f' ? "frame-trace-forward" : "frame-trace-both", c.fShift);
        zvl::ref<KRBasicParticle> method = new KRBasicParticle;
        KRParticleTraceParameters params;
        params.SetDefault(method.p());
        params.SetVectorID(KRResultID(3, -1));
        params.SetMapScalarID(KRResultID(1, -1));
        params.SetStartPosition(KRVector(c.fStartX, 0.5, 0.5));
        params.SetBackward(c.bBackward);
        params.SetForward(c.bForward);
        params.SetExtrapolateOutOfPart(c.bExtrapolate);
        params.SetMaxNumPoints(c.iMaxPoints);
        KRDisplayParticleTrace display(m.model.pFrame, 0, 0, 0);
        ASSERT_TRUE(m.model.pFrame->ComputeParticleTrace(params, &display)) << c.pszName;
        ExpectXs(c.xs, FrameTraceXs(display.GetData()), c.pszName);
        ASSERT_TRUE(display.GetData()->HasMapScalars()) << c.pszName;
        EXPECT_EQ(params.GetVersion(), display.GetComputedParameters().GetVersion()) << c.pszName;
    }
}

TEST(FrameParticleTraces, StartOutsideEveryPartGivesNoData)
{
    FrameTraceModel m("frame-trace-outside", 2.0);
    zvl::ref<KRBasicParticle> method = new KRBasicParticle;
    KRParticleTraceParameters params;
    params.SetDefault(method.p());
    params.SetVectorID(KRResultID(3, -1));
    params.SetStartPosition(KRVector(9.0, 0.5, 0.5));
    KRDisplayParticleTrace display(m.model.pFrame, 0, 0, 0);
    EXPECT_FALSE(m.model.pFrame->ComputeParticleTrace(params, &display));
    EXPECT_EQ(nullptr, display.GetData());

    // A part that cannot trace (no such vector result) fails the trace.
    params.SetStartPosition(KRVector(0.25, 0.5, 0.5));
    params.SetVectorID(KRResultID(9, -1));
    EXPECT_FALSE(m.model.pFrame->ComputeParticleTrace(params, &display));
    EXPECT_EQ(nullptr, display.GetData());
}
