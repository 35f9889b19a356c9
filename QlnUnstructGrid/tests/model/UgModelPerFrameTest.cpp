// Frames built one call at a time: the start's count, checks and discards,
// each frame's load and build, the one-time refresh after the last frame
// (vector scales, else auto-range legends), mode-shape frames that load
// nothing, and the defaults the model's frame set gives new legends and
// scalar settings.

#include "UgModelTestSupport.h"

#include "Model/qlnUgFrameSet_p.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROScalarSettings.h"
#include "KROColorLegend.h"

#include "qlnConstants.h"

#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Reaches the frame set behind the public model, for its update counters and generator. The model
// keeps ownership, so the pointer must not outlive it.
FrameSet* ugPfFrameSet(UnstructGridModel* model) { return model->m_pimpl->krFrameSet(); }

} // namespace

// The start only prepares and returns the number of frames; each later call loads and builds one
// frame, and the call for the last frame also refreshes the legends once.
TEST(UgModelPerFrame, FramesAreBuiltOneByOneAndTheLastRefreshesTheLegends)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1, 2, 3});
    spec.setFringesResultId(1);
    FrameSet* fs = ugPfFrameSet(m.model.p());
    ASSERT_EQ(3u, m.model->startUpdateVisualizationPerFrame(nullptr));
    EXPECT_EQ(0, m.reader->calls["readScalarResult"]) << "the start loads nothing";
    EXPECT_EQ(0u, m.model->frameCount());
    // Taken from the first frame instead of being fixed, so the test doesn't depend on how many
    // reads the reader needs for a state.
    int readsPerState = 0;
    for (size_t f = 0; f < 3; ++f)
    {
        // Sampled before each call so that the refresh can be pinned to the last frame: the count
        // must stay the same for f = 0 and 1 and rise by one for f = 2.
        const unsigned int legends = fs->QuickUpdateCount(KR_QUICK_UPDATE_LEGEND);
        // Cleared for each frame, so the count of 1 below belongs to this call alone.
        m.model->clearNotifications();
        ASSERT_TRUE(m.model->updateVisualizationForFrame(f, nullptr)) << f;
        EXPECT_EQ(f, m.model->currentFrameIndex());
        EXPECT_EQ(static_cast<int>(f + 1), m.model->currentStateId());
        EXPECT_EQ(1u, m.model->notifications().size());
        EXPECT_EQ(legends + (f == 2 ? 1u : 0u), fs->QuickUpdateCount(KR_QUICK_UPDATE_LEGEND)) << f;
        if (f == 0) readsPerState = m.reader->calls["readScalarResult"];
        // With k reads for the first frame the total must be 2k after the second and 3k after the
        // third. More would mean that a call loads states other than its own.
        EXPECT_EQ(static_cast<int>(f + 1) * readsPerState, m.reader->calls["readScalarResult"]) << "one state per call";
    }
    // Without this, a reader that was never called would satisfy the comparison above with 0 == 0.
    EXPECT_GT(readsPerState, 0);
    EXPECT_EQ(0u, fs->QuickUpdateCount(KR_QUICK_UPDATE_REBUILD));
}

// With vectors shown, the last frame triggers one rebuild and no legend refresh, although fringes
// are shown too.
TEST(UgModelPerFrame, AutoScaledVectorsAreRescaledInsteadOfTheLegends)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1, 2});
    spec.setFringesResultId(1);
    spec.setVectorResultIds({2});
    FrameSet* fs = ugPfFrameSet(m.model.p());
    ASSERT_EQ(2u, m.model->startUpdateVisualizationPerFrame(nullptr));
    ASSERT_TRUE(m.model->updateVisualizationForFrame(0, nullptr));
    // The vectors are not rescaled early: after the first of two frames the rebuild count is still
    // zero.
    EXPECT_EQ(0u, fs->QuickUpdateCount(KR_QUICK_UPDATE_REBUILD));
    ASSERT_TRUE(m.model->updateVisualizationForFrame(1, nullptr));
    EXPECT_EQ(1u, fs->QuickUpdateCount(KR_QUICK_UPDATE_REBUILD));
    EXPECT_EQ(0u, fs->QuickUpdateCount(KR_QUICK_UPDATE_LEGEND));
}

// All 12 frames come from a single state, so only the first call may request data from the source.
TEST(UgModelPerFrame, ModeShapeFramesLoadNothingAfterTheFirst)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-perframe-modeshape", 2);
    qln::PtrRef<ugtest::UgKRFTestSource> source = new ugtest::UgKRFTestSource(4);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    ModelSpec& spec = model->modelSpec();
    spec.setStateId(2);
    spec.setDisplacementResultId(4);
    spec.modeShapeAnimation().setFrameCount(12);
    ASSERT_EQ(12u, model->startUpdateVisualizationPerFrame(nullptr));
    // The settings for result 4 have to exist already after the start, before any frame is built.
    EXPECT_NE(nullptr, model->existingDisplacementSettings(4)) << "made by the start";
    EXPECT_TRUE(source->recording()->requests.empty()) << "the start loads nothing";
    ASSERT_TRUE(model->updateVisualizationForFrame(0, nullptr));
    const size_t loads = source->recording()->requests.size();
    // Makes the later comparison meaningful: if the first frame requested nothing, an unchanged
    // count would prove nothing.
    EXPECT_GE(loads, 1u);
    FrameSet* fs = ugPfFrameSet(model.p());
    for (size_t f = 1; f < 12; ++f)
        ASSERT_TRUE(model->updateVisualizationForFrame(f, nullptr)) << f;
    EXPECT_EQ(12u, model->frameCount());
    EXPECT_EQ(loads, source->recording()->requests.size()) << "later frames copy the first state";
    EXPECT_EQ(0u, fs->QuickUpdateCount(KR_QUICK_UPDATE_LEGEND)) << "no refresh after mode-shape frames";
    EXPECT_EQ(0u, fs->QuickUpdateCount(KR_QUICK_UPDATE_REBUILD));
    EXPECT_EQ(2, model->currentStateId());
}

// Each row breaks one rule of the specification. The start then returns 0 frames, sets a general
// error and logs exactly the listed messages in that order.
TEST(UgModelPerFrame, TheStartRefusesWhatTheFullUpdateRefuses)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*setUp)(ModelSpec&);
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"unknown state", [](ModelSpec& s) { s.setStateIds({1, 42}); },
         {"Data Source Directory has no StateInfo for state with id 42",
          "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory"}},
        {"mode shape of two states",
         [](ModelSpec& s) {
             s.setStateIds({1, 2});
             s.modeShapeAnimation().setFrameCount(3);
         },
         {"A single state must be specified when modeShapeAnimationStepCount is > 0"}},
        {"mode shape of an unknown type",
         [](ModelSpec& s) {
             // A single known state and a frame count above 0, so that the animation type is the
             // only thing wrong.
             s.setStateId(1);
             s.modeShapeAnimation().setFrameCount(3);
             s.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::AnimationType(-1));
         },
         {"Illegal mode shape animation type"}},
    };
    for (const Case& c : cases)
    {
        // A fresh model for each row, so no setting of one row reaches the next.
        UgReaderModel m;
        c.setUp(m.model->modelSpec());
        ugtest::UgLogRecorder log;
        Error error;
        EXPECT_EQ(0u, m.model->startUpdateVisualizationPerFrame(&error)) << c.what;
        EXPECT_EQ(Error::ERR_GENERAL, error.errorCode()) << c.what;
        EXPECT_EQ(c.errors, log.errors()) << c.what;
    }
}

// Contour lines, visible sets and per-part fringe overrides are set in the specification but must
// not reach the generator from this start; the state ids must.
TEST(UgModelPerFrame, TheStartPassesNeitherContourLinesNorSets)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1});
    spec.setContourLinesResultId(1);
    spec.setVisibleSetIds({3});
    spec.setOverridePartFringesResultId(0, 10, 5);
    ASSERT_EQ(1u, m.model->startUpdateVisualizationPerFrame(nullptr));
    const KRFrameGenerator* gen = ugPfFrameSet(m.model.p())->GetGenerator();
    // An id of -1 stands for no contour lines result, although result 1 was specified.
    EXPECT_EQ(-1, gen->GetContourLinesResultID().iID);
    EXPECT_EQ(0, gen->GetVisibleSetIDs().GetNumItems());
    EXPECT_TRUE(gen->GetOverridePartFringesResultIDMap().empty());
    EXPECT_EQ(1, gen->GetStateIDs().GetNumItems());
}

// Two models share one data source. Starting the second one drops states 1 and 3 from that source,
// even though the first model was built from them.
TEST(UgModelPerFrame, TheStartDiscardsEveryStateTheSpecificationDoesNotName)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-perframe-discard", 3);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> other = new UnstructGridModel;
    other->setDataSource(source.p());
    other->modelSpec().setStateIds({1, 2, 3});
    // Loads all three states into the shared source, so that there is something to discard.
    ASSERT_TRUE(other->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({2});
    ASSERT_EQ(1u, model->startUpdateVisualizationPerFrame(nullptr));
    EXPECT_EQ(1u, source->stateCount()) << "discarded whether or not another model shows them";
    EXPECT_NE(qln::UNDEFINED_SIZE_T, source->stateIndex(2));
    // State 2 must still be usable after the discard, which the valid bounding box confirms.
    ASSERT_TRUE(model->updateVisualizationForFrame(0, nullptr));
    EXPECT_TRUE(model->frameBoundingBox(0).isValid());
}

// Mended: a frame index past the state list stops after the report,
// without reading past the list.
TEST(UgModelPerFrame, AFramePastTheStateListIsRefused)
{
    // With two state ids the valid frame indices are 0 and 1, so index 2 is the first one out of
    // range.
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1, 2});
    ASSERT_EQ(2u, m.model->startUpdateVisualizationPerFrame(nullptr));
    ugtest::ContinueAndRecord record;
    m.model->clearNotifications();
    EXPECT_FALSE(m.model->updateVisualizationForFrame(2, nullptr));
    EXPECT_UG_CHECK(record, "frameIndex < stateIds.size()",
                    "frameIndex is out of range. Did you call startUpdateVisualizationPerFrame and set the state ids "
                    "in the modelSpec");
    EXPECT_EQ(1u, m.model->notifications().size()) << "the views are told either way";
    // The refused call leaves no empty frame behind.
    EXPECT_EQ(0u, m.model->frameCount());
}

// The failure starts only with the second frame, so the message must name state 2 and not the
// first state or the frame index.
TEST(UgModelPerFrame, AFailingReaderNamesTheState)
{
    qln::PtrRef<ugtest::UgFailingReader> reader = new ugtest::UgFailingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(3, reader.p());
    ASSERT_TRUE(source->open("x", nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1, 2});
    model->modelSpec().setFringesResultId(1);
    ASSERT_EQ(2u, model->startUpdateVisualizationPerFrame(nullptr));
    ASSERT_TRUE(model->updateVisualizationForFrame(0, nullptr));
    // Switched on after frame 0 has been built, which proves that the reader and the specification
    // work until then.
    reader->failing = {"readScalarResult"};
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(model->updateVisualizationForFrame(1, &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
    // Guards back() below, which is undefined on an empty list. Only the last error is compared,
    // so others may come before it.
    ASSERT_FALSE(log.errors().empty());
    EXPECT_EQ("Error reading data from DataReader for state: 2.", log.errors().back());
}

// Runs a normal full update and checks that the legend and scalar settings made along the way have
// the model's defaults, not merely that they exist.
TEST(UgModelFrameSet, NewScalarLegendsAndSettingsGetTheModelDefaults)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1});
    spec.setFringesResultId(1);
    ASSERT_TRUE(m.update());
    FrameSet* fs = ugPfFrameSet(m.model.p());
    // Taken from the generator, so that the lookups below use the same id under which the frame
    // set stored the legend and the settings.
    const KRResultID id = fs->GetGenerator()->GetFringeResultID();
    KRColorLegend* legend = fs->GetColorLegend(KRLegendType(0), id);
    ASSERT_NE(nullptr, legend);
    EXPECT_EQ(KR_LEGEND_LEVELS, legend->GetMode());
    EXPECT_EQ(10, legend->GetNumLevels());
    EXPECT_EQ(KR_OFF, legend->GetDrawAboveBelowColors());
    const KRScalarSettings* settings = fs->GetScalarSettings(id);
    ASSERT_NE(nullptr, settings);
    // The contour lines get the same 10 levels as the legend, so a change to one default has to
    // consider the other.
    EXPECT_EQ(10, settings->GetContourLines().GetNumLevels());
}
