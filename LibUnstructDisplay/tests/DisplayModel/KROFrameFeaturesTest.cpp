/*
 * Drives a frame's update calls for cut planes, isosurfaces, isovolumes, cut surfaces and
 * pre-computed particle traces on a small part model, and checks what is computed again, where
 * results come from and what is logged. Feature parameters are added to the frame set's managers,
 * the managers' arrays are passed to the frame, and the frame then holds display objects with the
 * results. Most proof comes from the log: a capture is opened just before an update and its lines
 * are counted by prefix, so the wording of those lines is under test too. For pre-computed
 * features an interface with fixed answers and call counters takes the place of a real reader.
 */
#include "../PartFeatureTestSupport.h"

#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "KROZvlEffectFactorySoftware.h"
#include "zvlPart.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "Foundation/KROIFS.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROZvlConvertApi.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using partfeattest::PartFeatModel;

namespace {

// Counts the log lines that start with the text.
int FrameFeatCount(const logtest::CaptureAllLevels& log, const std::string& prefix)
{
    // The comparison is cut to the length of the message, so a message shorter than the prefix,
    // even an empty one, is simply no match and nothing is thrown. Text after the prefix, such as
    // a time that varies from run to run, is ignored.
    int n = 0;
    for (const std::string& message : log.messages())
        n += message.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

// A native-format interface whose stored features are a cut plane and an
// isosurface of one marked result each and no isovolume; it counts what it
// is asked.
class FrameFeatStoredFeatures : public KRDataKRFInterface
{
public:
    // Answers every request with one new result. Its part index 77 is a mark that lets a test tell
    // a delivered plane from a computed one, which carries the index of the model's part. The grid
    // argument is left untouched.
    bool GetCutPlane(const KRCutPlaneParameters&, int iStateID, KRFeatureExtractionResultPtrArray* papResults,
                     KRCutPlaneGrid**, KRProgress*, KRError*) override
    {
        ++m_iCutPlaneCalls;
        m_iStateID = iStateID;
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        pResult->partIndex = 77;
        papResults->Add(pResult);
        return true;
    }
    // Works like the cut plane answer but marks its result with 78, so the two kinds cannot be
    // mistaken for each other. The state is not recorded here.
    bool GetIsoSurface(const KRIsoSurfaceParameters&, int, KRFeatureExtractionResultPtrArray* papResults,
                       KRProgress*, KRError*) override
    {
        ++m_iIsoSurfaceCalls;
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        pResult->partIndex = 78;
        papResults->Add(pResult);
        return true;
    }
    // Counts the request before declining it, so a test can see that the interface was asked
    // although the frame had to compute the isovolume itself.
    bool GetIsoVolume(const KRIsoVolumeParameters&, int, KRFeatureExtractionResultPtrArray*, KRProgress*,
                      KRError*) override
    {
        ++m_iIsoVolumeCalls;
        return false;
    }

    // Traces below m_iTracesAnswered are delivered: two points, times
    // index + 1 and index + 3.
    bool GetParticleTrace(int, int iTraceIndex, const KRParticleTraceParameters&, int, KRParticleTraceData* pTrace,
                          KRProgress*, KRError*) override
    {
        // Refused requests count as well: with one trace answered and two asked for, the counter
        // reads 2.
        ++m_iTraceCalls;
        if (iTraceIndex >= m_iTracesAnswered)
            return false;
        pTrace->Configure(true, false, true, 2);
        // The time is set on the index that AddPoint returns, so a point has to exist before it
        // gets its time. Trace 0 ends up with times 1 and 3, trace 1 with 2 and 4.
        for (int i = 0; i < 2; ++i)
            pTrace->SetTimeValue(pTrace->AddPoint(KRVector(i, 0, 0)), iTraceIndex + 1 + 2 * i);
        // Comes after both times are set, because the range is taken from them; the last checks of
        // the trace test read it back through the frame.
        pTrace->ComputeTimeRange();
        return true;
    }

    int m_iCutPlaneCalls = 0;
    int m_iIsoSurfaceCalls = 0;
    int m_iIsoVolumeCalls = 0;
    // Written by cut plane requests only; it stays at -1 until the first one arrives.
    int m_iStateID = -1;
    int m_iTraceCalls = 0;
    // At 0 every trace is refused; a test raises it to let the first traces through.
    int m_iTracesAnswered = 0;
};

// Adds a plane through (fX, 0.5, 0.5) that faces along x. The returned pointer refers to the
// manager's own parameters, so a test can move the plane through it later and the next update sees
// the change.
KRCutPlaneParameters* FrameFeatAddPlane(KRFrameSet* pFrameSet, double fX)
{
    KRCutPlaneManager* pManager = pFrameSet->GetCutPlaneManager();
    const int i = pManager->Add(-1, false);
    KRCutPlaneParameters* pParams = pManager->GetParameters(i);
    pParams->SetPos(KRVector(fX, 0.5, 0.5));
    pParams->SetNormal(KRVector(1.0, 0.0, 0.0));
    return pParams;
}

// Adds an isosurface of scalar result 1 at the given value. As with the planes, the returned
// pointer is the way to change the value between updates.
KRIsoSurfaceParameters* FrameFeatAddIso(KRFrameSet* pFrameSet, double fValue)
{
    KRIsoSurfaceManager* pManager = pFrameSet->GetIsoSurfaceManager();
    KRIsoSurfaceParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
    pParams->SetIsoScalarID(KRResultID(1, -1));
    pParams->SetIsoScalarValue(fValue);
    return pParams;
}

} // namespace

// Isosurfaces are computed lazily: the first update computes both, an
// update without changes none, a changed iso value only its own surface and
// the force flag both again.
TEST(FrameFeatures, IsoSurfacesRecomputeOnlyChangedParameters)
{
    // Declared before the model, so it is destroyed after it: the model is given a plain pointer
    // to this factory.
    zvl::ref<KRZvlEffectFactory> effects = new KRZvlEffectFactorySoftware;
    PartFeatModel model("frame-feat-iso", nullptr, effects.p());
    KRIsoSurfaceParameters* pFirst = FrameFeatAddIso(model.frameSet.p(), 12.5);
    KRIsoSurfaceParameters* pSecond = FrameFeatAddIso(model.frameSet.p(), 14.5);
    // A reference to the manager's array, not a copy, so values set through pFirst and pSecond
    // reach the update without fetching the array again.
    const KRIsoSurfaceParametersPtrArray& apParams = model.frameSet->GetIsoSurfaceManager()->GetParameterArray();
    struct Step
    {
        const char* pszName;
        bool bForce;
        double fFirst;
        double fSecond;
        bool bComputed;
        int iFirstLines;
        int iSecondLines;
    };
    // The steps build on each other, since each is judged against what the step before left
    // computed. In "second moved" the second value goes from 14.5 to 15.5 while the first stays at
    // 12.5, so only surface (2) logs a line, and one computed surface is enough for the update to
    // return true.
    const Step steps[] = {{"first", false, 12.5, 14.5, true, 1, 1},
                          {"unchanged", false, 12.5, 14.5, false, 0, 0},
                          {"second moved", false, 12.5, 15.5, true, 0, 1},
                          {"forced", true, 12.5, 15.5, true, 1, 1}};
    for (const Step& step : steps)
    {
        // Both setters run in every step, also with the value already held. The "unchanged" step
        // relies on this: setting 12.5 and 14.5 again must not make either surface out of date.
        pFirst->SetIsoScalarValue(step.fFirst);
        pSecond->SetIsoScalarValue(step.fSecond);
        // A new capture for each step, so that lines of earlier steps are not counted again.
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        EXPECT_EQ(step.bComputed, model.pFrame->UpdateIsoSurfaces(apParams, step.bForce, nullptr)) << step.pszName;
        EXPECT_EQ(step.iFirstLines, FrameFeatCount(log, "Iso surface (1) computed. Triangle count: ")) << step.pszName;
        EXPECT_EQ(step.iSecondLines, FrameFeatCount(log, "Iso surface (2) computed. Triangle count: ")) << step.pszName;
    }
    ASSERT_EQ(2, model.pFrame->GetNumIsoSurfaces());
    const KRDisplayIsoSurface* pDisplay = model.pFrame->GetIsoSurface(1);
    // The display surface keeps the parameters it was last computed from, version included. Equal
    // versions show that the move to 15.5 reached it, and not just the manager.
    EXPECT_DOUBLE_EQ(15.5, pDisplay->GetComputedParameters().GetIsoScalarValue());
    EXPECT_EQ(pSecond->GetVersion(), pDisplay->GetComputedParameters().GetVersion());
    ASSERT_EQ(1, pDisplay->GetNumFeatureExtractionResults());
    EXPECT_EQ(model.pPart->GetID(), pDisplay->GetFeatureExtractionResults(0)->partInstanceID);
    // The computation ends with the render parts, built with the manager's
    // attributes.
    const zvl::Part* pSurface = pDisplay->GetSurfacePart(pDisplay->GetFeatureExtractionResults(0));
    ASSERT_NE(nullptr, pSurface);
    // The name is built from the display surface's own ID and the position of the result, which is
    // 0 for the only one.
    EXPECT_EQ("Iso ID: " + std::to_string(pDisplay->GetID()) + ", FER: 0 : Surface", pSurface->name());

    model.pFrame->DeleteAllIsoSurfaces();
    EXPECT_EQ(0, model.pFrame->GetNumIsoSurfaces());
}

// Moving a cutting plane that does not clip recomputes it alone; moving one
// that clips recomputes every plane. The log line shows the plane received.
TEST(FrameFeatures, ClippingPlaneChangesRecomputeEveryPlane)
{
    PartFeatModel model("frame-feat-clip");
    // Neither plane has clipping switched on yet, so the first half of the test sees them as
    // independent of each other.
    KRCutPlaneParameters* pFirst = FrameFeatAddPlane(model.frameSet.p(), 0.5);
    KRCutPlaneParameters* pSecond = FrameFeatAddPlane(model.frameSet.p(), 1.5);
    const KRCutPlaneParametersPtrArray& apParams = model.frameSet->GetCutPlaneManager()->GetParameterArray();
    {
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        EXPECT_TRUE(model.pFrame->UpdateCutPlanes(apParams, false, nullptr));
        const std::vector<std::string> messages = log.messages();
        // This prefix runs on past the counts, so it also checks that the plane gave 2 triangles
        // and no lines; it stops just before the time. It is an ASSERT because the rest of the
        // block looks into the same messages.
        ASSERT_EQ(1, FrameFeatCount(log, "Cut plane (1) computed. Triangle count: 2. Line count: 0. Time: "));
        // The point and normal stand somewhere inside a line, not at its start, so the helper that
        // counts prefixes cannot find them and the messages are searched in full.
        bool bPlaneShown = false;
        for (const std::string& m : messages)
            bPlaneShown |= m.find("Point: <0.5, 0.5, 0.5>, Normal: <1, 0, 0>") != std::string::npos;
        EXPECT_TRUE(bPlaneShown);
    }
    ASSERT_EQ(2, model.pFrame->GetNumCutPlanes());
    EXPECT_EQ(1, model.pFrame->GetCutPlane(0)->GetNumFeatureExtractionResults());

    // Moves the second plane from x = 1.5 to x = 1.25. Plane (1) is unchanged and has to stay
    // silent in the log.
    pSecond->SetPos(KRVector(1.25, 0.5, 0.5));
    {
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        EXPECT_TRUE(model.pFrame->UpdateCutPlanes(apParams, false, nullptr));
        EXPECT_EQ(0, FrameFeatCount(log, "Cut plane (1) computed."));
        EXPECT_EQ(1, FrameFeatCount(log, "Cut plane (2) computed."));
    }
    // Index 0 is the plane that logs as (1). From here on it clips, so its move to x = 0.75
    // affects plane (2) as well. Plane (2) itself has not changed since its last computation, so
    // its log line can only be caused by the other plane.
    model.frameSet->GetCutPlaneManager()->GetAttributes(0)->SetUseClipping(true);
    pFirst->SetPos(KRVector(0.75, 0.5, 0.5));
    {
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        EXPECT_TRUE(model.pFrame->UpdateCutPlanes(apParams, false, nullptr));
        EXPECT_EQ(1, FrameFeatCount(log, "Cut plane (1) computed."));
        EXPECT_EQ(1, FrameFeatCount(log, "Cut plane (2) computed."));
    }
    model.pFrame->DeleteAllCutPlanes();
    EXPECT_EQ(0, model.pFrame->GetNumCutPlanes());
}

// With the undeformed model shown, a plane that also cuts it holds the
// deformed results first, then the undeformed copies in the undeformed
// colour; a plane without the option holds the deformed results only.
TEST(FrameFeatures, UndeformedCopiesFollowTheDeformedResults)
{
    PartFeatModel model("frame-feat-undeformed");
    // The frame set shows the undeformed model in both passes of the loop; only the option of the
    // plane differs. The result count therefore shows that both settings are needed for a copy.
    model.frameSet->GetAttributes().SetUndeformedModel(true);
    model.frameSet->GetAttributes().SetUndeformedColor(KRByteColor(1, 2, 3));
    KRCutPlaneParameters* pPlane = FrameFeatAddPlane(model.frameSet.p(), 0.5);
    const KRCutPlaneParametersPtrArray& apParams = model.frameSet->GetCutPlaneManager()->GetParameterArray();
    for (bool bAlso : {false, true})
    {
        // The update below is not forced, so switching this option must by itself make the plane
        // out of date; otherwise the second pass would still hold the single result of the first.
        pPlane->SetAlsoComputeForUndeformedModel(bAlso);
        EXPECT_TRUE(model.pFrame->UpdateCutPlanes(apParams, false, nullptr));
        const KRDisplayCutPlane* pDisplay = model.pFrame->GetCutPlane(0);
        // One part gives one deformed result, and the option adds one undeformed copy: 1, then 2.
        // The count has to hold before index 1 is read.
        ASSERT_EQ(bAlso ? 2 : 1, pDisplay->GetNumFeatureExtractionResults()) << bAlso;
        EXPECT_FALSE(pDisplay->GetFeatureExtractionResults(0)->HasOverrideSurfaceColor());
        if (bAlso)
        {
            const KRFeatureExtractionResult* pCopy = pDisplay->GetFeatureExtractionResults(1);
            ASSERT_TRUE(pCopy->HasOverrideSurfaceColor());
            EXPECT_EQ(KRByteColor(1, 2, 3), pCopy->GetOverrideSurfaceColor());
            EXPECT_TRUE(pCopy->HasOverrideDrawStyle());
        }
    }
}

// With mirroring on (one pass, no master plane) every part result gets one
// mirrored copy drawn with the pass's matrix.
TEST(FrameFeatures, MirroredCuttingPlaneCopiesCarryThePassMatrix)
{
    PartFeatModel model("frame-feat-mirror");
    KRMirrorHandler* pMirror = model.frameSet->GetMirrorHandler();
    pMirror->SetEnabled(true);
    pMirror->SetNumPasses(1);
    // A plane that cuts the part where its mirrored source lies as well:
    // the pass reflects across x = 0, which sends x = 0.5 to x = -0.5.
    FrameFeatAddPlane(model.frameSet.p(), 0.5);
    // The helper's x normal is replaced by z, giving the plane z = 0.5. Reflection across x = 0
    // takes (0.5, 0.5, 0.5) to (-0.5, 0.5, 0.5), which is still on that plane, so both the part
    // and its mirrored source are cut. With the x normal the reflected point would lie off the
    // plane.
    KRCutPlaneParameters* pPlane = model.frameSet->GetCutPlaneManager()->GetParameters(0);
    pPlane->SetNormal(KRVector(0.0, 0.0, 1.0));
    EXPECT_TRUE(model.pFrame->UpdateCutPlanes(model.frameSet->GetCutPlaneManager()->GetParameterArray(), false,
                                              nullptr));
    const KRDisplayCutPlane* pDisplay = model.pFrame->GetCutPlane(0);
    ASSERT_EQ(2, pDisplay->GetNumFeatureExtractionResults());
    KRMatrix4 pass;
    // The expected matrix is taken from the mirror handler for pass 0 rather than written out, so
    // the test checks that the copy carries the handler's matrix and not which matrix that is.
    ASSERT_TRUE(pMirror->GetTransformationMatrix(0, &pass));
    const zvl::Mat4d expected = KRZvlConvertApi::toMat4d(pass);
    // Result 0 is the cut of the part itself; the mirrored copy follows at index 1.
    const zvl::Mat4d& actual = pDisplay->GetFeatureExtractionResults(1)->transformationMatrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(expected.rowCol(r, c), actual.rowCol(r, c)) << r << c;
}

// A mode-shape frame whose generator interpolates scalars scales the
// feature's values by the frame's factor.
TEST(FrameFeatures, ModeShapeFrameScalesMappedScalars)
{
    PartFeatModel model("frame-feat-modeshape");
    KRCutPlaneParameters* pPlane = FrameFeatAddPlane(model.frameSet.p(), 0.5);
    // Without a mapped scalar there would be no values on the plane to scale.
    pPlane->SetMapScalarID(KRResultID(1, -1));
    const KRCutPlaneParametersPtrArray& apParams = model.frameSet->GetCutPlaneManager()->GetParameterArray();
    ASSERT_TRUE(model.pFrame->UpdateCutPlanes(apParams, false, nullptr));
    const KRDataPartScalarResult* pValues = model.pFrame->GetCutPlane(0)->GetFeatureExtractionResults(0)->pDataScl;
    // An empty result would let the comparison loop at the end pass without checking anything.
    ASSERT_TRUE(pValues && pValues->GetNumResults() > 0);
    // The full values are copied out because the next update may replace the result object; the
    // pointer is fetched again afterwards for the same reason.
    std::vector<double> full;
    for (int i = 0; i < pValues->GetNumResults(); ++i)
        full.push_back(pValues->GetValue(i));

    // Three settings act together: the generator must interpolate scalars, the frame must be of
    // the mode-shape type, and the frame supplies the factor.
    model.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
    model.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    // 0.5 has an exact float representation, so widening it to double adds no error and the halves
    // can be compared directly: a value of 15 would have to become 7.5.
    model.pFrame->SetModeShapeInterpolationFactor(0.5f);
    // Forced, because the plane's own parameters are the same as in the first update and so give
    // no reason to compute it again.
    ASSERT_TRUE(model.pFrame->UpdateCutPlanes(apParams, true, nullptr));
    pValues = model.pFrame->GetCutPlane(0)->GetFeatureExtractionResults(0)->pDataScl;
    ASSERT_TRUE(pValues);
    ASSERT_EQ(static_cast<int>(full.size()), pValues->GetNumResults());
    for (int i = 0; i < pValues->GetNumResults(); ++i)
        EXPECT_DOUBLE_EQ(0.5 * full[static_cast<size_t>(i)], pValues->GetValue(i));
}

// A pre-computed database's interface is asked first: a delivered plane is
// taken as it is (only the pre-computed line logged); an isovolume it
// cannot deliver is computed. A computed database never asks it.
TEST(FrameFeatures, PrecomputedFeaturesComeFromTheInterface)
{
    // The plain pointer is kept to reset and read the counters while the model is alive. The test
    // does not delete the interface, which it has handed to the model.
    FrameFeatStoredFeatures* pStored = new FrameFeatStoredFeatures;
    PartFeatModel model("frame-feat-stored", pStored);
    FrameFeatAddPlane(model.frameSet.p(), 0.5);
    KRIsoVolumeManager* pVolumes = model.frameSet->GetIsoVolumeManager();
    KRIsoVolumeParameters* pVolume = pVolumes->GetParameters(pVolumes->Add(-1, false));
    pVolume->SetIsoScalarID(KRResultID(1, -1));
    pVolume->SetMinIsoScalarValue(11.5);
    pVolume->SetMaxIsoScalarValue(13.5);

    struct Case
    {
        KRFeatureExtractionMode eMode;
        int iCutPlaneCalls;
        int iIsoVolumeCalls;
        int iPartIndex;
    };
    // Both modes run on one model, computed first. The part index separates the sources: the index
    // of the model's part when the plane is cut here, 77 when it was delivered.
    for (const Case& c : {Case{KR_FEATURES_COMPUTED, 0, 0, model.pPart->GetPartIndex()}, Case{KR_FEATURES_PRECOMPUTED, 1, 1, 77}})
    {
        model.database->GetMetaData()->SetFeatureExtractionMode(c.eMode);
        pStored->m_iCutPlaneCalls = 0;
        pStored->m_iIsoVolumeCalls = 0;
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        // Forced, since the parameters do not change between the two modes and an ordinary update
        // could leave the results of the first pass in place.
        EXPECT_TRUE(model.pFrame->UpdateCutPlanes(model.frameSet->GetCutPlaneManager()->GetParameterArray(), true,
                                                  nullptr));
        EXPECT_TRUE(
            model.pFrame->UpdateIsoVolumes(model.frameSet->GetIsoVolumeManager()->GetParameterArray(), true, nullptr));
        EXPECT_EQ(c.iCutPlaneCalls, pStored->m_iCutPlaneCalls);
        EXPECT_EQ(c.iIsoVolumeCalls, pStored->m_iIsoVolumeCalls);
        const KRDisplayCutPlane* pPlane = model.pFrame->GetCutPlane(0);
        ASSERT_EQ(1, pPlane->GetNumFeatureExtractionResults());
        EXPECT_EQ(c.iPartIndex, pPlane->GetFeatureExtractionResults(0)->partIndex);
        const bool bStored = c.eMode == KR_FEATURES_PRECOMPUTED;
        EXPECT_EQ(bStored ? 1 : 0, FrameFeatCount(log, "Pre-computed cutplane read from interface."));
        EXPECT_EQ(bStored ? 0 : 1, FrameFeatCount(log, "Cut plane (1) computed."));
        // Expected in both modes: the interface is asked for the isovolume in pre-computed mode
        // but declines, and the frame then computes it just as in computed mode.
        EXPECT_EQ(1, FrameFeatCount(log, "Iso volume (1) computed. Time: "));
        EXPECT_EQ(1, model.pFrame->GetIsoVolume(0)->GetNumFeatureExtractionResults());
    }
    // The recorded state started at -1 and only the pre-computed pass wrote it, so this checks
    // that the frame asked for the plane at its own data state.
    EXPECT_EQ(model.pFrame->GetDataStateID(), pStored->m_iStateID);
}

// A pre-computed database's isosurface is taken as the interface delivers
// it: no part is cut and no computed line is logged.
TEST(FrameFeatures, PrecomputedIsoSurfaceIsTakenAsDelivered)
{
    FrameFeatStoredFeatures* pStored = new FrameFeatStoredFeatures;
    zvl::ref<KRZvlEffectFactory> effects = new KRZvlEffectFactorySoftware;
    PartFeatModel model("frame-feat-stored-iso", pStored, effects.p());
    // The mode is set before the first update, so no computed surface exists that could be
    // mistaken for the delivered one. That also makes forcing unnecessary below.
    model.database->GetMetaData()->SetFeatureExtractionMode(KR_FEATURES_PRECOMPUTED);
    FrameFeatAddIso(model.frameSet.p(), 12.5);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    EXPECT_TRUE(
        model.pFrame->UpdateIsoSurfaces(model.frameSet->GetIsoSurfaceManager()->GetParameterArray(), false, nullptr));
    EXPECT_EQ(1, pStored->m_iIsoSurfaceCalls);
    EXPECT_EQ(1, FrameFeatCount(log, "Pre-computed iso surface read from interface."));
    EXPECT_EQ(0, FrameFeatCount(log, "Iso surface (1) computed."));
    const KRDisplayIsoSurface* pDisplay = model.pFrame->GetIsoSurface(0);
    ASSERT_EQ(1, pDisplay->GetNumFeatureExtractionResults());
    EXPECT_EQ(78, pDisplay->GetFeatureExtractionResults(0)->partIndex);
    // The display surface records its parameters for a delivered surface too, just as it does
    // after computing one.
    EXPECT_DOUBLE_EQ(12.5, pDisplay->GetComputedParameters().GetIsoScalarValue());
}

// A cut surface samples the frame's parts at its own nodes into its one
// result; its timing line is logged.
TEST(FrameFeatures, CutSurfaceSamplesTheFramesParts)
{
    PartFeatModel model("frame-feat-cutsurf");
    KRCutSurfaceManager* pManager = model.frameSet->GetCutSurfaceManager();
    KRCutSurfaceParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
    KRVectorArray* pPoints = new KRVectorArray;
    pPoints->AddGrow(KRVector(0.5, 0.5, 0.5));
    pPoints->AddGrow(KRVector(1.5, 0.5, 0.5));
    zvl::ref<KRNodes> points = new KRNodes(pPoints, nullptr, nullptr);
    // Nothing is ever added to this object, yet two values are expected below, so the number of
    // results follows the nodes and not this.
    zvl::ref<KRIFS> ifs = new KRIFS;
    pParams->SetNodes(points.p());
    pParams->SetIFS(ifs.p());
    pParams->SetMapScalarID(KRResultID(1, -1));
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    EXPECT_TRUE(model.pFrame->UpdateCutSurfaces(pManager->GetParameterArray(), false, nullptr));
    EXPECT_EQ(1, FrameFeatCount(log, "cut surface (1) computed. Time: "));
    // A cut surface has one result, returned by reference, where planes and isosurfaces have a
    // list to index.
    const KRDataPartScalarResult* pValues = model.pFrame->GetCutSurface(0)->GetFeatureExtractionResults().pDataScl;
    ASSERT_TRUE(pValues);
    ASSERT_EQ(2, pValues->GetNumResults());
    // The two nodes differ only by 1 in x and their values by 1 as well, so mixing up the nodes
    // would show.
    EXPECT_DOUBLE_EQ(15.0, pValues->GetValue(0));
    EXPECT_DOUBLE_EQ(16.0, pValues->GetValue(1));
    // Nothing has changed since the first update, so nothing is computed. As with the other update
    // calls, false here means no work was done and is not an error.
    EXPECT_FALSE(model.pFrame->UpdateCutSurfaces(pManager->GetParameterArray(), false, nullptr));
}

// Pre-computed traces: a computed database loads nothing; loading reads
// the out-of-date traces, all of them when forced; traces whose versions
// match are neither read nor counted as loaded, so a mix reports false.
TEST(FrameFeatures, PrecomputedParticleTracesLoadWhatIsOutOfDate)
{
    FrameFeatStoredFeatures* pStored = new FrameFeatStoredFeatures;
    PartFeatModel model("frame-feat-traces", pStored);
    KRParticleTraceManager* pManager = model.frameSet->GetParticleTraceManager();
    // With no group added yet there is no trace to load, and the call reports true. Once traces
    // exist, the same call in computed mode reports false, as the first step below shows.
    EXPECT_TRUE(model.pFrame->LoadPrecomputedParticleTraces(pManager, false, nullptr));
    zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
    group->SetID(5);
    KRVectorArray seeds;
    seeds.AddGrow(KRVector(0.25, 0.5, 0.5));
    seeds.AddGrow(KRVector(0.75, 0.5, 0.5));
    group->SetSeedPoints(seeds);
    pManager->AddGroup(group.p());
    // Makes the frame's display traces from the manager's groups, one for each seed point, hence
    // 2. They hold no data yet, so the time range checked next is not valid.
    model.pFrame->SyncDisplayParticleTracesWithManager(pManager);
    ASSERT_EQ(2, model.pFrame->GetNumParticleTraces());
    EXPECT_FALSE(model.pFrame->GetParticleTraceTimeRange().IsValid(false));

    struct Step
    {
        const char* pszName;
        KRFeatureExtractionMode eMode;
        int iAnswered;
        bool bForce;
        bool bBumpVersion;
        bool bUpToDate;
        int iCalls;
        const char* pszLine;
    };
    // Each step starts from the traces the step before left loaded. In "one of two" both are asked
    // for and only trace 0 arrives; "rest" then asks for trace 1 alone. That call still reports
    // false, although both are loaded afterwards, because trace 0 was not read in it. "current"
    // finds nothing to read and reports true without logging.
    const Step steps[] = {
        {"computed", KR_FEATURES_COMPUTED, 2, false, false, false, 0, nullptr},
        {"one of two", KR_FEATURES_PRECOMPUTED, 1, false, false, false, 2, "Some pre-computed particle trace(s) read from interface."},
        {"rest", KR_FEATURES_PRECOMPUTED, 2, false, false, false, 1, "Some pre-computed particle trace(s) read from interface."},
        {"current", KR_FEATURES_PRECOMPUTED, 2, false, false, true, 0, nullptr},
        {"forced", KR_FEATURES_PRECOMPUTED, 2, true, false, true, 2, "All pre-computed particle trace(s) read from interface."},
        {"changed", KR_FEATURES_PRECOMPUTED, 2, false, true, true, 2, "All pre-computed particle trace(s) read from interface."},
    };
    for (const Step& step : steps)
    {
        model.database->GetMetaData()->SetFeatureExtractionMode(step.eMode);
        pStored->m_iTracesAnswered = step.iAnswered;
        pStored->m_iTraceCalls = 0;
        // Raising the version of the group puts both of its traces out of date, so the "changed"
        // step reads two without being forced.
        if (step.bBumpVersion)
            group->IncreaseVersion();
        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        EXPECT_EQ(step.bUpToDate, model.pFrame->LoadPrecomputedParticleTraces(pManager, step.bForce, nullptr))
            << step.pszName;
        EXPECT_EQ(step.iCalls, pStored->m_iTraceCalls) << step.pszName;
        // The expected line and nothing else.
        EXPECT_EQ(step.pszLine ? 1u : 0u, log.messages().size()) << step.pszName;
        if (step.pszLine)
        {
            EXPECT_EQ(1, FrameFeatCount(log, step.pszLine)) << step.pszName;
        }
    }
    // Trace 0 spans times 1..3, trace 1 times 2..4.
    const KRRealRange range = model.pFrame->GetParticleTraceTimeRange();
    // The frame's range covers both traces: the smaller start of 1 and 2, and the larger end of 3
    // and 4.
    EXPECT_DOUBLE_EQ(1.0, range.min);
    EXPECT_DOUBLE_EQ(4.0, range.max);
    // The version was raised in the last step, so a match shows that the reload also renewed the
    // parameters stored with the trace.
    EXPECT_EQ(group->internal_GetParticleTraceParameters(1)->GetVersion(),
              model.pFrame->GetParticleTrace(1)->GetComputedParameters().GetVersion());
    model.pFrame->DeleteAllParticleTraces();
    EXPECT_EQ(0, model.pFrame->GetNumParticleTraces());
}
