/*
 * Runs the generation from a model file to render data and checks what is built, reused, rebound
 * or refused on the way. PopulateDataModel loads the requested states, SetupDisplayModelStructures
 * builds frames and parts bound to them, and GenerateDisplayModel does both and then fills the
 * parts' render data. PipelineModel holds the database and the frame set that the tests share as a
 * fixture, and its Run performs the first two steps in their required order. Many checks compare
 * pointers, because reuse of a frame, part or result object shows in its address, while log lines
 * show whether something was created or dropped.
 */
#include "../DisplayModelTestSupport.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROProgress.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The states model opened but with no state loaded, shown by a frame set
// whose generator asks for scalar 1 as fringes, vectors 3 and
// displacements 4.
struct PipelineModel
{
    // Declared before frameSet, so it is destroyed after it: members go in reverse order.
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator* pGenerator = nullptr;

    PipelineModel(const std::string& name, int iNumStates, const std::vector<int>& stateIDs)
        : database(new KRDatabase(new KRDataKRFInterface))
    {
        database->SetID(1);
        database->SetFilenames(
                krftest::ModelFile(name, krftest::AllForms()[1], krfres::StatesResultModel(iNumStates)));
        KRError error;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // is recorded here and the setup goes on.
        EXPECT_TRUE(database->Open(nullptr, &error));
        // The generation builds render parts, which need effect factories.
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetDatabase(database.p());
        pGenerator = frameSet->GetGenerator();
        KRIntArray aiStates;
        for (int s : stateIDs)
            aiStates.AddGrow(s);
        pGenerator->SetStateIDs(aiStates);
        // The metadata is available once the file is open, before a state is loaded. The models of
        // state 1 are used for every requested state, so the states have to share their models.
        const KRDataStateInfo* pInfo = database->GetMetaData()->GetStates().GetByID(1);
        EXPECT_TRUE(pInfo);
        if (pInfo)
            pGenerator->SetFEMModelIDs(pInfo->GetModelIDs());
        pGenerator->SetFringeResultID(KRResultID(1, -1));
        pGenerator->SetVectorResultID(KRResultID(3, -1));
        pGenerator->SetDisplacementID(4);
    }
    ~PipelineModel()
    {
        // Frames first, then the database: the frames and their parts point to data that the
        // database's states hold.
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }

    bool Run(KRProgress* pProgress = nullptr, bool bDiscard = false, KRError* pError = nullptr)
    {
        // The setup binds to states that the first step loaded, so it is skipped when that step
        // fails. The -1 stands for all states of the model spec; another value names a single
        // state ID.
        return pGenerator->PopulateDataModel(pProgress, -1, bDiscard, pError) &&
               pGenerator->SetupDisplayModelStructures(pProgress, -1, bDiscard, pError);
    }
    // Parts are listed frame by frame: with two parts per frame, index 2 is part 0 of frame 1.
    // Every slot must hold a frame, as the pointers are used unchecked. Two lists taken at
    // different times are equal only if the same part objects are still in the same slots.
    std::vector<const KRPart*> Parts() const
    {
        std::vector<const KRPart*> parts;
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
            for (int p = 0; p < frameSet->GetFrame(f)->GetNumParts(); ++p)
                parts.push_back(frameSet->GetFrame(f)->GetPart(p));
        return parts;
    }
};

// Looks for the text anywhere in a line, over everything captured since the log object was made. A
// check that something was not logged therefore needs a capture started after the earlier runs.
bool PipelineLogged(const logtest::CaptureAllLevels& log, const std::string& text)
{
    const std::vector<std::string> lines = log.messages();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Asks to abort from the given check on.
class PipelineAbortProgress : public KRProgress
{
public:
    explicit PipelineAbortProgress(int iAbortAt) : m_iAbortAt(iAbortAt) {}
    int checks = 0;

protected:
    // Counts from 1 and stays true once reached: with 3 the answers are false, false, true, true.
    // The count can be read afterwards to see how often the caller asked.
    bool OnCheckAbort() override { return ++checks >= m_iAbortAt; }

private:
    int m_iAbortAt;
};

TEST(FrameGeneratorPipeline, StatesBecomeFramesWithPartsBoundToTheirState)
{
    PipelineModel model("pipeline-frames", 2, {1, 2});
    // The capture starts before the run so that the creation messages checked at the end are in
    // it.
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    ASSERT_TRUE(model.Run());
    EXPECT_EQ(2, model.database->GetNumStates());
    ASSERT_EQ(2, model.frameSet->GetNumFrames());
    for (int f = 0; f < 2; ++f)
    {
        const KRFrame* pFrame = model.frameSet->GetFrame(f);
        // The requested IDs are 1 and 2 in slot order, so frame f shows state f + 1.
        KRDataState* pState = model.database->GetStateByID(f + 1);
        ASSERT_TRUE(pFrame && pState);
        EXPECT_EQ(f + 1, pFrame->GetDataStateID());
        EXPECT_EQ(pState, pFrame->GetDataState());
        ASSERT_EQ(2, pFrame->GetNumParts());
        for (int p = 0; p < pFrame->GetNumParts(); ++p)
        {
            const KRPart* pPart = pFrame->GetPart(p);
            ASSERT_TRUE(pPart);
            // The part slot p of the frame is the part slot p of the state, and the ID found here
            // is the key for the result lookups below.
            const KRPartInstanceID id = pState->GetPartInstanceID(p, nullptr);
            EXPECT_TRUE(pPart->GetID() == id);
            EXPECT_EQ(pState->GetFEMPart(p, nullptr), pPart->GetDataPart());
            // Every result object describes this frame's state.
            ASSERT_TRUE(pPart->GetScalarResult());
            EXPECT_EQ(pState->GetScalarPart(id, KRResultID(1, -1)), pPart->GetScalarResult()->GetDataScalarPart());
            ASSERT_EQ(1, pPart->GetNumVectorResults());
            ASSERT_TRUE(pPart->GetDisplacements());
            // The displaced nodes are the state's own array, not a copy, so equal pointers are
            // expected.
            EXPECT_EQ(pState->GetDisplacementPart(id, 4)->GetNodes(), pPart->GetDisplacedNodes());
        }
    }
    EXPECT_TRUE(PipelineLogged(log, "KRFrame created. StateID: 2"));
    EXPECT_TRUE(PipelineLogged(log, "KRPartScalarResult created."));
    EXPECT_TRUE(PipelineLogged(log, "Displacements updated."));
    EXPECT_FALSE(model.frameSet->GetDisplayModelBeingUpdated());
}

TEST(FrameGeneratorPipeline, SecondSetupWithTheSameModelSpecMakesNoFrameOrPart)
{
    PipelineModel model("pipeline-reuse", 2, {1, 2});
    ASSERT_TRUE(model.Run());
    const KRFrame* pFrame0 = model.frameSet->GetFrame(0);
    // Kept to compare addresses after the second run.
    const std::vector<const KRPart*> parts = model.Parts();
    // Started after the first run, whose creation messages would otherwise defeat the EXPECT_FALSE
    // checks below.
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    ASSERT_TRUE(model.Run());
    EXPECT_EQ(pFrame0, model.frameSet->GetFrame(0));
    // Two states with two parts each.
    EXPECT_EQ(4u, parts.size());
    EXPECT_EQ(parts, model.Parts());
    EXPECT_FALSE(PipelineLogged(log, "KRFrame created."));
    EXPECT_FALSE(PipelineLogged(log, "Displacements updated."));

    // Other states in the same slots: the frames stay, their parts follow.
    KRIntArray aiStates;
    // Slot 0 now asks for state 2 and slot 1 for state 1, while the number of frames stays the
    // same.
    aiStates.AddGrow(2);
    aiStates.AddGrow(1);
    model.pGenerator->SetStateIDs(aiStates);
    ASSERT_TRUE(model.Run());
    EXPECT_EQ(pFrame0, model.frameSet->GetFrame(0));
    EXPECT_EQ(2, model.frameSet->GetFrame(0)->GetDataStateID());
    EXPECT_EQ(model.database->GetStateByID(2), model.frameSet->GetFrame(0)->GetDataState());

    // Discarding makes everything anew.
    ASSERT_TRUE(model.Run(nullptr, true));
    // The count is checked and not the addresses, since a new frame may be allocated where an old
    // one was.
    EXPECT_EQ(2, model.frameSet->GetNumFrames());
}

TEST(FrameGeneratorPipeline, ResultsNoLongerAskedForAreDropped)
{
    PipelineModel model("pipeline-drop", 1, {1});
    ASSERT_TRUE(model.Run());
    // An empty array, a displacement ID of -1 and a result ID of (-1, -1) each mean that nothing
    // is asked for.
    model.pGenerator->SetVectorResultIDs(KRResultIDArray());
    model.pGenerator->SetDisplacementID(-1);
    model.pGenerator->SetFringeResultID(KRResultID(-1, -1));
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    // The setup alone is enough: the data stays loaded in the state, and the parts let go of their
    // result objects.
    ASSERT_TRUE(model.pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    ASSERT_EQ(2u, model.Parts().size());
    for (const KRPart* pPart : model.Parts())
    {
        EXPECT_EQ(0, pPart->GetNumVectorResults());
        EXPECT_FALSE(pPart->GetDisplacements());
        EXPECT_FALSE(pPart->GetScalarResult());
    }
    EXPECT_TRUE(PipelineLogged(log, "KRPartVectorResult deleted. ID: 3"));
}

// Gives every part of the state an element result with id 7 and the scaling
// factor; the per-part objects, by part slot.
std::vector<KRDataPartElementResult*> PipelineAddElementResults(KRDataState* pState, float fScaling)
{
    std::vector<KRDataPartElementResult*> parts;
    for (int m = 0; m < pState->GetNumFEMModels(); ++m)
    {
        KRDataFEMModel* pModel = pState->GetFEMModel(m);
        zvl::ref<KRDataElementResult> result = new KRDataElementResult;
        // The tests ask the generator for this same ID, 7.
        result->SetID(KRResultID(7, -1));
        const int iNumParts = pModel->GetGeometry()->GetNumParts();
        // The slots have to exist before SetPart fills them.
        result->SetNumParts(iNumParts);
        for (int p = 0; p < iNumParts; ++p)
        {
            zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
            part->SetScalingFactor(fScaling);
            result->SetPart(p, part.p());
            parts.push_back(part.p());
        }
        pModel->AddElementResult(result.p());
    }
    return parts;
}

// A frame reused for another state once kept the old state's element
// results; every result object now describes the state passed in.
TEST(FrameGeneratorPipeline, ReusedFrameRebindsElementResultsToItsNewState)
{
    PipelineModel model("pipeline-element-results", 2, {1});
    // The file has no element results: they are added to the loaded states,
    // and asked for only when the parts are set up.
    ASSERT_TRUE(model.pGenerator->PopulateDataModel(nullptr, -1, false, nullptr));
    // The factor 2 marks state 1 and the factor 3 below marks state 2, so the scale read from a
    // part tells which state it is bound to.
    PipelineAddElementResults(model.database->GetStateByID(1), 2.0f);
    model.pGenerator->SetElementResultID(KRResultID(7, -1));
    ASSERT_TRUE(model.pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    const std::vector<const KRPart*> parts = model.Parts();
    ASSERT_EQ(2u, parts.size());
    const KRPartElementResult* pBefore = parts[0]->GetElementResultByID(KRResultID(7, -1));
    ASSERT_TRUE(pBefore);
    EXPECT_EQ(2.0, pBefore->GetScaleFactor());

    KRIntArray aiState2;
    aiState2.AddGrow(2);
    model.pGenerator->SetStateIDs(aiState2);
    // The request is withdrawn while state 2 is loaded, because the file cannot supply result 7,
    // and is made again once the state is there.
    model.pGenerator->SetElementResultIDs(KRResultIDArray());
    ASSERT_TRUE(model.pGenerator->PopulateDataModel(nullptr, -1, false, nullptr));
    model.pGenerator->SetElementResultID(KRResultID(7, -1));
    const std::vector<KRDataPartElementResult*> state2 = PipelineAddElementResults(model.database->GetStateByID(2), 3.0f);
    ASSERT_TRUE(model.pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    // The single frame and its parts are reused for state 2, which is the situation this test
    // needs.
    EXPECT_EQ(parts, model.Parts());
    ASSERT_EQ(state2.size(), parts.size());
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const KRPartElementResult* pResult = parts[p]->GetElementResultByID(KRResultID(7, -1));
        ASSERT_TRUE(pResult);
        // Each part points to the data object of state 2 for its own slot, not merely to one with
        // the right scale.
        EXPECT_EQ(state2[p], pResult->GetDataElementResultPart()) << p;
        EXPECT_EQ(3.0, pResult->GetScaleFactor());
    }
    // The result object itself survives the change of state; what it points to has been exchanged.
    EXPECT_EQ(pBefore, parts[0]->GetElementResultByID(KRResultID(7, -1)));
}

TEST(FrameGeneratorPipeline, ModelSpecErrorsAreRefusedWithTheirMessages)
{
    PipelineModel model("pipeline-errors", 2, {1, 2});
    // Mode shape frames are clones of one state's frame, so asking for 8 of them with two states
    // is contradictory.
    model.pGenerator->SetNumModeShapeFrames(8);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    EXPECT_FALSE(model.pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    EXPECT_TRUE(PipelineLogged(log, "Mode shape animation requires only one state specified."));
    // The refusal comes before a frame is made, and the flag checked next is not left set.
    EXPECT_EQ(0, model.frameSet->GetNumFrames());
    EXPECT_FALSE(model.frameSet->GetDisplayModelBeingUpdated());

    // A state the model spec does not name: nothing to do.
    model.pGenerator->SetNumModeShapeFrames(0);
    // State 7 is not among the requested 1 and 2, which counts as success and loads nothing.
    EXPECT_TRUE(model.pGenerator->PopulateDataModel(nullptr, 7, false, nullptr));
    EXPECT_EQ(0, model.database->GetNumStates());

    // Without a database there is no ID to report, and the message shows -1.
    zvl::ref<KRFrameSet> noDatabase = new KRFrameSet;
    EXPECT_FALSE(noDatabase->GetGenerator()->PopulateDataModel(nullptr, -1, false, nullptr));
    EXPECT_TRUE(PipelineLogged(log, "Database not found: ID: -1"));
}

TEST(FrameGeneratorPipeline, AbortAfterTheFirstStateKeepsOneFrameAndOneState)
{
    // State 1 is loaded without asking, and the question before state 2 ends the run, so state 3
    // is not reached.
    PipelineModel model("pipeline-abort", 3, {1, 2, 3});
    // Only the second and later states are asked; the first ask aborts.
    PipelineAbortProgress progress(1);
    KRError error;
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    EXPECT_FALSE(model.pGenerator->PopulateDataModel(&progress, -1, false, &error));
    EXPECT_EQ(KRError::KR_ERR_ABORTED, error.GetError());
    EXPECT_EQ(1, progress.checks);
    // The list of state IDs is cut from three to one, so it still matches the one frame and the
    // one loaded state.
    EXPECT_EQ(1, model.pGenerator->GetStateIDs().GetNumItems());
    EXPECT_EQ(1, model.frameSet->GetNumFrames());
    EXPECT_EQ(1, model.database->GetNumStates());
    EXPECT_TRUE(PipelineLogged(log, "Animation setup aborted."));
}

TEST(FrameGeneratorPipeline, ModeShapeSetupClonesTheStateFrame)
{
    PipelineModel model("pipeline-mode-shape", 1, {1});
    // One state and four frames: slot 0 holds the state's frame and slots 1 to 3 its clones.
    model.pGenerator->SetNumModeShapeFrames(4);
    ASSERT_TRUE(model.Run());
    ASSERT_EQ(4, model.frameSet->GetNumFrames());
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(KR_FRAME_TYPE_MODE_SHAPE, model.frameSet->GetFrame(f)->GetFrameType());
    // Switched off: the clones go and one state frame is made.
    model.pGenerator->SetNumModeShapeFrames(0);
    ASSERT_TRUE(model.Run());
    // The frame count is again the number of states, 1, and the remaining frame is no longer of
    // the mode shape type.
    ASSERT_EQ(1, model.frameSet->GetNumFrames());
    EXPECT_EQ(KR_FRAME_TYPE_STATE, model.frameSet->GetFrame(0)->GetFrameType());
}

TEST(FrameGeneratorPipeline, UpdateHelpersBracketTheUpdateOnce)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    {
        KRFrameSetDisplayModelUpdateHelper outer(frameSet.p());
        EXPECT_TRUE(frameSet->GetDisplayModelBeingUpdated());
        {
            // The inner helper ends here, while the outer one is still active. If its destructor
            // cleared the flag, the check after this block would fail.
            KRFrameSetDisplayModelUpdateHelper inner(frameSet.p());
        }
        EXPECT_TRUE(frameSet->GetDisplayModelBeingUpdated());
    }
    EXPECT_FALSE(frameSet->GetDisplayModelBeingUpdated());
}

// ---------------------------------------------------------------------------
// The three steps in one call

// Records every percentage reported.
class PipelinePercentProgress : public KRProgress
{
public:
    std::vector<int> reported;

protected:
    void OnUpdateProgress(int iPctCompl) override { reported.push_back(iPctCompl); }
};

// The settings of the fringe result, which the update reads for its range;
// the result-settings step makes them in an application.
void PipelineAddFringeSettings(PipelineModel& model)
{
    zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
    // Must be the ID that PipelineModel sets as fringe result, otherwise the update does not find
    // the settings for the result it draws.
    settings->SetResultID(KRResultID(1, -1));
    model.frameSet->AddScalarSettings(settings.p());
}

TEST(FrameGeneratorPipeline, GenerateDisplayModelTakesTheFileToRenderData)
{
    PipelineModel model("pipeline-generate", 2, {1, 2});
    PipelineAddFringeSettings(model);
    PipelinePercentProgress progress;
    KRError error;
    // The first argument is a frame index, unlike the state ID taken by the two separate steps; -1
    // covers all frames.
    ASSERT_TRUE(model.pGenerator->GenerateDisplayModel(-1, &progress, false, false, &error));
    ASSERT_EQ(2, model.frameSet->GetNumFrames());
    for (const KRPart* pPart : model.Parts())
    {
        ASSERT_TRUE(pPart->GetVizDataIFS());
        EXPECT_TRUE(pPart->GetVizDataIFS()->hasTriangles());
    }
    // The three windows follow each other and end at 100.
    ASSERT_FALSE(progress.reported.empty());
    // Equal neighbours are allowed, so a step may begin on the percentage at which the one before
    // ended.
    EXPECT_TRUE(std::is_sorted(progress.reported.begin(), progress.reported.end()));
    EXPECT_EQ(100, progress.reported.back());
    EXPECT_FALSE(model.frameSet->GetDisplayModelBeingUpdated());
}

// The host's frame index used to be read from the state ids unchecked; with
// interstate frames it can pass their end.
TEST(FrameGeneratorPipeline, GenerateDisplayModelRefusesAFrameIndexPastTheStateIds)
{
    PipelineModel model("pipeline-generate-index", 2, {1, 2});
    PipelineAddFringeSettings(model);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    // Two state IDs give the valid indices 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(model.pGenerator->GenerateDisplayModel(2, nullptr, false, false, nullptr));
    EXPECT_TRUE(PipelineLogged(log, "No state id at frame index 2 (2 state ids)."));
    // The index is checked before anything is loaded or built, so both counts are still 0.
    EXPECT_EQ(0, model.database->GetNumStates());
    EXPECT_EQ(0, model.frameSet->GetNumFrames());
    // After a whole generation, the last valid index updates its frame.
    ASSERT_TRUE(model.pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    KRPart* pPart = model.frameSet->GetFrame(1)->GetPart(0);
    // The render data is removed to make the update visible. The pointer pPart stays usable
    // because a run without discarding keeps the parts.
    pPart->SetVizDataIFS(nullptr);
    EXPECT_TRUE(model.pGenerator->GenerateDisplayModel(1, nullptr, false, false, nullptr));
    EXPECT_TRUE(pPart->GetVizDataIFS());
}

TEST(FrameGeneratorPipeline, ParallelAndSerialGenerationGiveIdenticalData)
{
    // Each way of generating gets its own model and file, so neither can reuse data that the other
    // has built.
    PipelineModel serial("pipeline-generate-serial", 3, {1, 2, 3});
    PipelineModel parallel("pipeline-generate-parallel", 3, {1, 2, 3});
    PipelineAddFringeSettings(serial);
    PipelineAddFringeSettings(parallel);
    ASSERT_TRUE(serial.pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    ASSERT_TRUE(parallel.pGenerator->ParallelGenerateDisplayModel(-1, nullptr, false, false));
    const std::vector<const KRPart*> serialParts = serial.Parts();
    const std::vector<const KRPart*> parallelParts = parallel.Parts();
    ASSERT_EQ(serialParts.size(), parallelParts.size());
    // Three states with two parts each. Checking both sizes first matters because the loop reads
    // the two lists with one index.
    ASSERT_EQ(6u, serialParts.size());
    for (size_t i = 0; i < serialParts.size(); ++i)
        EXPECT_TRUE(KRFrameGenerator::DbgCheckIfReuseWasIndeedPossible(serialParts[i], parallelParts[i]->GetVizDataIFS(),
                                                                       parallelParts[i]->GetVizDataVertices()))
                << "part " << i;
}

TEST(FrameGeneratorPipeline, GenerateDisplayModelAbortedInTheUpdateSetsErrorCodeOne)
{
    PipelineModel model("pipeline-generate-abort", 1, {1});
    PipelineAddFringeSettings(model);
    // One state: steps 1 and 2 never ask, the update asks first.
    PipelineAbortProgress progress(1);
    KRError error;
    EXPECT_FALSE(model.pGenerator->GenerateDisplayModel(-1, &progress, false, false, &error));
    EXPECT_EQ(KRError::KR_ERR_ABORTED, error.GetError());
    EXPECT_EQ(1, model.frameSet->GetNumFrames());
    // The setup had finished, so the frame and its part exist, but the part has no render data
    // yet.
    EXPECT_EQ(nullptr, model.frameSet->GetFrame(0)->GetPart(0)->GetVizDataIFS());
}

// Steps 1 and 2 leave the displacement range and box to the positions'
// recipe, taken when first read: a frame never drawn displaced never
// computes its positions, and a state whose range nobody reads costs no
// pass.
TEST(FrameGeneratorPipeline, SetupLeavesDisplacedPositionsPendingWithTheirRange)
{
    PipelineModel model("pipeline-pending", 2, {1, 2});
    ASSERT_TRUE(model.Run());
    int iChecked = 0;
    for (const KRPart* pPart : model.Parts())
    {
        const KRPartDisplacements* pDisplacements = pPart->GetDisplacements();
        if (!pDisplacements || !pDisplacements->GetDataPart())
            continue;
        // The cast is needed because the part gives out const data, while ComputeMinMax changes
        // the stored range.
        KRDataPartDisplacements* pData = const_cast<KRDataPartDisplacements*>(pDisplacements->GetDataPart());
        EXPECT_TRUE(pData->HasPendingPositions());
        EXPECT_TRUE(pData->HasPendingRange());
        EXPECT_FALSE(pData->IsPositionsBoundingBoxDirty());
        // The range over the computed positions is the same.
        const KRRealMinMax fromRecipe = pData->GetMinMax();
        ASSERT_TRUE(pData->GetNodes());
        pData->ComputeMinMax(pPart->GetNodes());
        EXPECT_EQ(fromRecipe.min, pData->GetMinMax().min);
        EXPECT_EQ(fromRecipe.max, pData->GetMinMax().max);
        // Keeps the two comparisons from passing on ranges that are both zero.
        EXPECT_GT(fromRecipe.max, 0.0);
        ++iChecked;
    }
    // The loop skips parts without displacement data, and without this check the test would pass
    // if it skipped them all.
    EXPECT_GT(iChecked, 0);
}

// The part's box follows new displaced positions (forced) and is otherwise
// recomputed only when dirty; the part's transformation is taken from the
// state again.
TEST(FrameGeneratorPipeline, PartResultsUpdateTheBoxAndTheTransformation)
{
    PipelineModel model("pipeline-part-box", 2, {1, 2});
    PipelineAddFringeSettings(model);
    ASSERT_TRUE(model.pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    KRPart* pPart = model.frameSet->GetFrame(0)->GetPart(0);
    ASSERT_TRUE(pPart->GetVizDataVertices());
    // A copy, since the part's box is replaced below.
    const KRBox built = pPart->GetStoredBoundingBox();
    // A box unlike the generated one, so that it can be recognised. It is marked as not dirty,
    // because a dirty box would be recomputed even without new displacements.
    KRBox stale(-9, -9, -9, -8, -8, -8);
    stale.SetDirty(false);
    KRMatrix4 moved;
    moved.LoadIdentity();
    moved.Translate(1, 2, 3);
    bool bDisplacementsChanged = false;

    // The same state again: nothing new, the stored box stays.
    pPart->SetBoundingBox(stale);
    // The identity moved by (1, 2, 3) is a matrix the state does not have; it disappears only if
    // the update takes the transformation from the state.
    pPart->SetPartTransformationMatrix(&moved);
    ASSERT_TRUE(model.pGenerator->UpdatePartResults(pPart, model.database->GetStateByID(1), true,
                                                    &bDisplacementsChanged));
    EXPECT_FALSE(bDisplacementsChanged);
    EXPECT_TRUE(pPart->GetStoredBoundingBox() == stale);
    EXPECT_EQ(nullptr, pPart->GetPartTransformationMatrix()) << "the state's parts have no matrix";

    // Another state's displacements: the box is computed again.
    pPart->SetPartTransformationMatrix(&moved);
    // The first update removed the matrix, so it was set again for this one. The stale box is
    // still stored and not dirty, so it is the change of displacements from state 1 to state 2
    // that forces the new box.
    ASSERT_TRUE(model.pGenerator->UpdatePartResults(pPart, model.database->GetStateByID(2), true,
                                                    &bDisplacementsChanged));
    EXPECT_TRUE(bDisplacementsChanged);
    // The generated box is back in place of the stale one, which shows that it was computed again.
    EXPECT_TRUE(pPart->GetStoredBoundingBox() == built);
    EXPECT_FALSE(pPart->GetStoredBoundingBox().IsDirty());
    EXPECT_EQ(nullptr, pPart->GetPartTransformationMatrix());
}

} // namespace
