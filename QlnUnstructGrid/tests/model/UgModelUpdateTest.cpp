// The model's update road: its refusals with their logs and codes, the
// generator inputs it passes, the mode-shape table, the reader load's
// progress and abort, the discard of states no frame holds, reload, the
// frame shown afterwards, the partial updates' engine tasks, and a memory,
// a native-format and a host-reader source each updating to frames.

#include "UgModelTestSupport.h"

#include "Model/qlnUgFrameSet_p.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgDisplacementSettings.h"
#include "qlnUgElement.h"
#include "qlnUgDataElements.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"

#include "qlnConstants.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;
using ugtest::UgRecordingProgress;

namespace {

// The closing log line of every refusal that comes from the directory check. It follows a first
// line that names the missing item.
const char* const kUgSpecFailed =
        "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory";

// Copies an engine array into a vector, which the test macros can compare and print in one step,
// order included.
std::vector<int> ugIntsOf(const KRIntArray& array)
{
    std::vector<int> out;
    for (int i = 0; i < array.GetNumItems(); ++i) out.push_back(array.Get(i));
    return out;
}

// Goes through m_pimpl to reach the model's own FrameSet type, where internal_krFrameSet() hands
// out the engine's KRFrameSet. The pointer belongs to the model and is good only while that lives.
FrameSet* ugFrameSet(UnstructGridModel* model) { return model->m_pimpl->krFrameSet(); }

// A memory state of one part (id 10): two hexahedra along x, the scalar 1
// per node with the node index as value.
qln::PtrRef<DataState> ugMemoryState(int id)
{
    qln::PtrRef<DataState> state = new DataState(id, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataPart> part = new DataPart(10);
    qln::PtrRef<DataNodes> nodes = new DataNodes(false);
    std::vector<qln::Vec3d> positions;
    // The divisions are on integers: i / 4 gives x from 0 to 2, (i % 4) / 2 gives y and i % 2
    // gives z. Node 7, for example, lies at (1, 1, 1).
    for (int i = 0; i < 12; ++i) positions.push_back(qln::Vec3d(i / 4, (i % 4) / 2, i % 2));
    nodes->setNodes(positions);
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    // Nodes b to b + 3 share one x plane, so the second element, {4, 8, 10, 6, 5, 9, 11, 7},
    // shares nodes 4 to 7 with the first. The first four corners go round the face at z = 0, the
    // last four round z = 1 in the same order.
    for (unsigned int b : {0u, 4u}) elements->addElement(Element::HEXAHEDRONS, {b, b + 4, b + 6, b + 2, b + 1, b + 5, b + 7, b + 3});
    part->setNodes(nodes.p());
    part->setElements(elements.p());
    geometry->addPart(part.p());
    state->setGeometry(0, geometry.p());
    qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    qln::PtrRef<DataPartScalar> values = new DataPartScalar;
    std::vector<double> v;
    // The values must be as many as the nodes, 12, because the result is declared per node.
    for (int i = 0; i < 12; ++i) v.push_back(i);
    values->setValues(v);
    // The values carry no part id of their own here; they are the first entry of the result as
    // part 10 is the first of the geometry.
    scalar->addPart(values.p());
    // Results are kept by geometry, so the state is asked for those of the geometry that was just
    // set.
    state->results(geometry.p())->addScalar(scalar.p());
    return state;
}

// A memory source whose custom-result step fails.
class UgRefusingMemorySource : public DataSourceMemory
{
public:
    // Everything but the overridden step is inherited, so states, directory and checks work as in
    // an ordinary memory source and only that step can stop the update.
    UgRefusingMemorySource() : DataSourceMemory(8, 1) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return false; }
};

} // namespace

// The step that fails is the source's own, and the model adds nothing to it: callers get false
// with an untouched error object, in the whole update as in the update by frame.
TEST(UgModelUpdate, AFailedCustomResultStepStopsWithoutLogOrCode)
{
    qln::PtrRef<UgRefusingMemorySource> source = new UgRefusingMemorySource;
    ASSERT_TRUE(source->addState(ugMemoryState(1).p()));
    source->updateDirectoryFromStates();
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Error::ERR_NOT_SET, error.errorCode());
    EXPECT_EQ(0u, model->frameCount());
    // Starting succeeds and announces one frame, because the custom-result step is run only when
    // the frame itself is updated. The failure therefore shows in the next call and not here.
    ASSERT_EQ(1u, model->startUpdateVisualizationPerFrame(&error));
    EXPECT_FALSE(model->updateVisualizationForFrame(0, &error));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Error::ERR_NOT_SET, error.errorCode());
}

TEST(UgModelUpdate, RefusalsLogWhatFailedAndSetTheirCode)
{
    // One refusal: how to bring it about, the complete log in order, and the code. The set-up
    // functions capture nothing, so they fit a plain function pointer.
    struct Case
    {
        const char* what;
        void (*setUp)(UgReaderModel&);
        std::vector<std::string> errors;
        Error::Code code;
    };
    // In the vector lists -1 stands for no result and is passed over, and 2 is known, so the last
    // id is the one reported. The check stops at its first miss: each directory case logs one
    // specific line and then the closing one.
    const Case cases[] = {
        {"unknown state", [](UgReaderModel& m) { m.model->modelSpec().setStateIds({1, 99, 2}); },
         {"Data Source Directory has no StateInfo for state with id 99", kUgSpecFailed}, Error::ERR_GENERAL},
        {"unknown fringes", [](UgReaderModel& m) { m.model->modelSpec().setFringesResultId(77); },
         {"Data Source Directory has no ResultInfo for the fringes result with id 77", kUgSpecFailed}, Error::ERR_GENERAL},
        {"unknown vector", [](UgReaderModel& m) { m.model->modelSpec().setVectorResultIds({-1, 2, 8}); },
         {"Data Source Directory has no VectorInfo for vector result with id 8", kUgSpecFailed}, Error::ERR_GENERAL},
        // Id 0 is the first id that is checked: the boundary of every list.
        {"unknown state 0", [](UgReaderModel& m) { m.model->modelSpec().setStateIds({1, 0}); },
         {"Data Source Directory has no StateInfo for state with id 0", kUgSpecFailed}, Error::ERR_GENERAL},
        {"unknown fringes 0", [](UgReaderModel& m) { m.model->modelSpec().setFringesResultId(0); },
         {"Data Source Directory has no ResultInfo for the fringes result with id 0", kUgSpecFailed}, Error::ERR_GENERAL},
        {"unknown vector 0", [](UgReaderModel& m) { m.model->modelSpec().setVectorResultIds({-1, 2, 0}); },
         {"Data Source Directory has no VectorInfo for vector result with id 0", kUgSpecFailed}, Error::ERR_GENERAL},
        {"no transformation",
         [](UgReaderModel& m) {
             // The reader's directory lists a transformation result, so it has to be taken out
             // before asking for one can fail. Visibility, in the next case, is not listed to
             // begin with.
             m.source->directory()->setTransformationResult(false);
             m.model->modelSpec().setTransformationResult(true);
         },
         {"Data Source Directory has no Transformation Result registered", kUgSpecFailed}, Error::ERR_GENERAL},
        {"no visibility", [](UgReaderModel& m) { m.model->modelSpec().setVisibilityResult(true); },
         {"Data Source Directory has no Visibility Result registered", kUgSpecFailed}, Error::ERR_GENERAL},
        {"mode shape of two states", [](UgReaderModel& m) { m.model->modelSpec().modeShapeAnimation().setFrameCount(8); },
         {"A single state must be specified when modeShapeAnimationStepCount is > 0"}, Error::ERR_GENERAL},
        {"mode shape of an unknown type",
         [](UgReaderModel& m) {
             // The single state gets past the check on the number of states; with the two default
             // ones this case would end with the message of the case before it.
             m.model->modelSpec().setStateId(1);
             m.model->modelSpec().modeShapeAnimation().setFrameCount(4);
             m.model->modelSpec().modeShapeAnimation().setAnimationMode(ModeShapeAnimation::AnimationType(3));
         },
         {"Illegal mode shape animation type"}, Error::ERR_GENERAL},
    };
    // A fresh model for each case keeps one refused specification from reaching the next.
    for (const Case& c : cases)
    {
        UgReaderModel m;
        // Valid states come first, so each set-up only has to spoil one thing. The case of a mode
        // shape over two states relies on this list as it stands.
        m.model->modelSpec().setStateIds({1, 2});
        c.setUp(m);
        // Taken before the update and compared after it: an equal count shows that the refusal
        // came before any loading.
        const int geometryReads = m.reader->calls["readGeometry"];
        ugtest::UgLogRecorder log;
        Error error;
        EXPECT_FALSE(m.update(UnstructGridModel::FULL_UPDATE, nullptr, &error)) << c.what;
        EXPECT_EQ(c.errors, log.errors()) << c.what;
        EXPECT_EQ(c.code, error.errorCode()) << c.what;
        EXPECT_EQ(0u, m.model->frameCount()) << c.what;
        EXPECT_EQ(geometryReads, m.reader->calls["readGeometry"]) << c.what << ": nothing loaded";
    }
}

// The check has to run before the specification is handed to the generator. Otherwise a refused
// list would stay there and a later generation could start from it.
TEST(UgModelUpdate, ARefusedCheckLeavesTheGeneratorAsItWas)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1, 99});
    EXPECT_FALSE(m.update());
    EXPECT_EQ(0, ugFrameSet(m.model.p())->GetGenerator()->GetStateIDs().GetNumItems());
}

TEST(UgModelUpdate, APartTheDirectoryLacksFailsTheCheck)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1});
    // This update passes with the same specification, so the failure of the second one is due to
    // the changed directory alone.
    ASSERT_TRUE(m.update());
    // Geometry 0 is left with part 20 only, while the state has parts 10 and 20; part 10 is the
    // one to be missed.
    m.source->directory()->removeAllPartInfos(0);
    m.source->directory()->setPartInfo(0, PartInfo(20, "kept"));
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(m.update(UnstructGridModel::FULL_UPDATE, nullptr, &error));
    EXPECT_EQ((std::vector<std::string>{"Data Source Directory has no PartInfo for part with id 10", kUgSpecFailed}),
              log.errors());
    EXPECT_EQ(Error::ERR_GENERAL, error.errorCode());
}

TEST(UgModelUpdate, TheGeneratorGetsTheSpecification)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    // Not in ascending order, to show that the generator receives the list in the order given and
    // frame 0 belongs to state 3.
    spec.setStateIds({3, 1});
    spec.setFringesResultId(5);
    spec.setContourLinesResultId(1);
    // Geometry 0, part 20, result 1: this part alone departs from the fringes result 5 set for the
    // model.
    spec.setOverridePartFringesResultId(0, 20, 1);
    spec.setDisplacementResultId(1);
    spec.setTransformationResult(true);
    spec.setVectorResultIds({2});
    ASSERT_TRUE(m.update());
    const KRFrameGenerator* gen = ugFrameSet(m.model.p())->GetGenerator();
    EXPECT_EQ((std::vector<int>{3, 1}), ugIntsOf(gen->GetStateIDs()));
    EXPECT_EQ(5, gen->GetFringeResultID().iID);
    EXPECT_EQ(1, gen->GetContourLinesResultID().iID);
    EXPECT_EQ(1, gen->GetDisplacementID());
    // The switch in the specification turns into a list of one result id on the engine's side.
    ASSERT_EQ(1, gen->GetTransformationResultIDs().GetNumItems());
    ASSERT_EQ(1, gen->GetVectorResultIDs().GetNumItems());
    EXPECT_EQ(2, gen->GetVectorResultIDs().Get(0).iID);
    EXPECT_EQ(1u, gen->GetOverridePartFringesResultIDMap().size());
    // Part 20 resolves to its override 1, and part 10, which has none, falls back to the model's
    // 5.
    EXPECT_EQ(1, gen->GetEffectiveFringesResultID(KRFrameSetPartIdent(0, 20)).iID);
    EXPECT_EQ(5, gen->GetEffectiveFringesResultID(KRFrameSetPartIdent(0, 10)).iID);
    EXPECT_EQ(0, gen->GetNumModeShapeFrames());
    EXPECT_FALSE(gen->GetModeShapeInterpolateScalars()) << "off without mode-shape frames";
    EXPECT_EQ(2u, m.model->frameCount());

    // The generator takes the sets whether or not the generation that
    // follows finds them.
    struct SetCase
    {
        std::vector<int> sets;
        bool complement;
        KRSetMode mode;
    };
    // The mode depends on both inputs. With no sets the complement flag has no effect and the mode
    // is 0; with set 4 it is 1 for the set itself and 2 for its complement.
    for (const SetCase& c : {SetCase{{}, true, KRSetMode(0)}, SetCase{{4}, false, KRSetMode(1)}, SetCase{{4}, true, KRSetMode(2)}})
    {
        spec.setVisibleSetIds(c.sets);
        spec.setShowComplementOfVisibleSets(c.complement);
        // The answer is dropped on purpose, as only the generator's inputs are looked at here.
        static_cast<void>(m.update());
        EXPECT_EQ(c.sets, ugIntsOf(gen->GetVisibleSetIDs()));
        EXPECT_EQ(c.mode, gen->GetSetMode()) << c.sets.size() << c.complement;
    }
}

// Mended: an override the host removed no longer shows after the next update.
TEST(UgModelUpdate, RemovedOverridesLeaveTheGenerator)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1});
    spec.setFringesResultId(5);
    spec.setOverridePartFringesResultId(0, 20, 1);
    ASSERT_TRUE(m.update());
    // The map is empty from here on. The second update must therefore replace the generator's
    // overrides as a whole; merely adding the current ones would leave part 20 showing result 1.
    spec.removeAllOverridePartFringesResultIds();
    ASSERT_TRUE(m.update());
    EXPECT_TRUE(ugFrameSet(m.model.p())->GetGenerator()->GetOverridePartFringesResultIDMap().empty());
}

TEST(UgModelUpdate, ModeShapeSettingsBecomeGeneratorSwitches)
{
    // The model's two settings on the left, the engine's switches they must become on the right.
    struct Case
    {
        ModeShapeAnimation::InterpolationType interpolation;
        ModeShapeAnimation::AnimationType animation;
        bool interpolateScalars;
        KRModeShapeInterpolationType engineType;
        bool onlyPositive, bounce;
    };
    // The animation type splits into two switches: QUARTER stays positive and does not bounce,
    // HALF stays positive and bounces, FULL takes both signs and bounces. The last row gives an
    // interpolation value outside the named ones, which is treated as SINE.
    const Case cases[] = {
        {ModeShapeAnimation::LINEAR, ModeShapeAnimation::QUARTER, true, KR_MODE_SHAPE_INTERPOLATION_LINEAR, true, false},
        {ModeShapeAnimation::SINE, ModeShapeAnimation::HALF, false, KR_MODE_SHAPE_INTERPOLATION_SINE, true, true},
        {ModeShapeAnimation::LINEAR, ModeShapeAnimation::FULL, true, KR_MODE_SHAPE_INTERPOLATION_LINEAR, false, true},
        {ModeShapeAnimation::InterpolationType(5), ModeShapeAnimation::FULL, false, KR_MODE_SHAPE_INTERPOLATION_SINE, false, true},
    };
    // Because the numbering differs, the setting has to be translated by name; passing the number
    // through would swap the two kinds.
    EXPECT_EQ(1, int(KR_MODE_SHAPE_INTERPOLATION_LINEAR)) << "the engine numbers them in reverse";
    for (const Case& c : cases)
    {
        UgReaderModel m;
        ModelSpec& spec = m.model->modelSpec();
        // A mode shape takes exactly one state; more are refused before the generator is reached.
        spec.setStateId(2);
        spec.setDisplacementResultId(1);
        ModeShapeAnimation& modeShape = spec.modeShapeAnimation();
        // A frame count above 0 is what turns the animation on, and it replaces the number of
        // states as the number of frames.
        modeShape.setFrameCount(3);
        modeShape.setInterpolationMode(c.interpolation);
        modeShape.setAnimationMode(c.animation);
        modeShape.setInterpolateScalars(c.interpolateScalars);
        ASSERT_TRUE(m.update()) << c.animation;
        const KRFrameGenerator* gen = ugFrameSet(m.model.p())->GetGenerator();
        EXPECT_EQ(3, gen->GetNumModeShapeFrames());
        EXPECT_EQ(c.engineType, gen->GetModeShapeInterpolationType()) << c.interpolation;
        EXPECT_EQ(c.onlyPositive, gen->GetModeShapeOnlyPositive()) << c.animation;
        EXPECT_EQ(c.bounce, gen->GetModeShapeBounce()) << c.animation;
        EXPECT_EQ(c.interpolateScalars, gen->GetModeShapeInterpolateScalars());
        EXPECT_EQ(3u, m.model->frameCount());
        for (size_t f = 0; f < 3; ++f)
        {
            m.model->setCurrentFrameIndex(f);
            // The list has one entry but there are three frames, so the state of frames 1 and 2
            // cannot be found by index; the single entry answers for them all.
            EXPECT_EQ(2, m.model->currentStateId()) << "mode-shape frames all show the one state";
        }
    }
}

TEST(UgModelUpdate, AReaderLoadReportsHalfThenTheGenerationFromZero)
{
    // Four states make the rounding visible: the load owns the first half of the scale, and steps
    // of 12.5 are cut to whole percentages.
    UgReaderModel m({1, 2, 3, 4});
    m.model->modelSpec().setStateIds({1, 2, 3, 4});
    UgRecordingProgress progress;
    ASSERT_TRUE(m.update(UnstructGridModel::FULL_UPDATE, &progress));
    // Guards the reads below, which need a fifth value and a last one that is not part of the
    // load.
    ASSERT_GT(progress.reported.size(), 5u);
    // After each state comes 50 * n / 4, cut down: 12, 25, 37 and 50.
    EXPECT_EQ((std::vector<int>{12, 25, 37, 50}), std::vector<int>(progress.reported.begin(), progress.reported.begin() + 4));
    EXPECT_LT(progress.reported[4], 12) << "the display pipeline starts again from 0";
    EXPECT_EQ(100, progress.reported.back());
    EXPECT_EQ(4u, m.model->frameCount());
}

TEST(UgModelUpdate, AnAbortDuringTheReaderLoadStopsWithCodeOne)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1, 2, 3});
    UgRecordingProgress progress;
    // The recorder answers true when its count exceeds this number, so the first question gets no
    // and the second gets yes.
    progress.abortAfterQuestions = 1;
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(m.update(UnstructGridModel::FULL_UPDATE, &progress, &error));
    EXPECT_EQ(Error::ERR_USER_ABORT, error.errorCode());
    EXPECT_EQ(std::vector<std::string>{"The user has aborted the update of the visualization."}, log.errors());
    // With three states the first one reports 50 / 3 = 16. The second state is read, but the abort
    // is noticed before its 33 is reported.
    EXPECT_EQ(std::vector<int>{16}, progress.reported) << "one state reported, the abort after the second";
    EXPECT_EQ(0u, m.model->frameCount());
}

TEST(UgModelUpdate, AFailingReaderStopsWithItsCode)
{
    qln::PtrRef<ugtest::UgFailingReader> reader = new ugtest::UgFailingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(3, reader.p());
    ASSERT_TRUE(source->open("x", nullptr));
    // Set after the file is open, so the source and its directory are in order and the failure
    // falls in the middle of the update.
    reader->failing = {"readScalarResult"};
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1});
    // Without a result in the specification the scalar would not be needed and its failing read
    // not reached.
    model->modelSpec().setFringesResultId(1);
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
    ASSERT_FALSE(log.errors().empty());
    // Only the last line is fixed, since the reader may log lines of its own before the model's.
    EXPECT_EQ("Error reading data from DataReader.", log.errors().back());
}

TEST(UgModelUpdate, AFailedGenerationLogsTheEngineCode)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-generation", 2);
    qln::PtrRef<ugtest::UgKRFTestSource> source = new ugtest::UgKRFTestSource(4);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    // The two switches are turned only after open has succeeded; from then on the engine's
    // requests for data fail.
    source->recording()->forward = false;
    source->recording()->answer = false;
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1});
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error));
    // Asserted first because the next line reads the only entry.
    ASSERT_EQ(1u, log.errors().size());
    // Position 0 means the message starts with this text. The engine's number after it is left
    // open.
    EXPECT_EQ(0u, log.errors()[0].find("Error generating display model. UnstructErrorCode: ")) << log.errors()[0];
    EXPECT_EQ(0u, model->frameCount());
}

TEST(UgModelUpdate, SourcesOfEveryKindUpdateToFrames)
{
    // Host reader.
    UgReaderModel reader;
    reader.model->modelSpec().setStateIds({1, 2, 3});
    reader.model->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(reader.update());
    EXPECT_EQ(3u, reader.model->frameCount());
    // Frame 2 is the last of three, so a valid box there shows that the last state was built too.
    EXPECT_TRUE(reader.model->frameBoundingBox(2).isValid());

    // Native-format file.
    const std::string path = ugtest::ugModelKrfFile("ug-model-kinds", 2);
    qln::PtrRef<DataSourceKRF> krf = new DataSourceKRF(5);
    ASSERT_TRUE(krf->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> krfModel = new UnstructGridModel;
    krfModel->setDataSource(krf.p());
    krfModel->modelSpec().setStateIds({1, 2});
    krfModel->modelSpec().setFringesResultId(1);
    krfModel->modelSpec().setDisplacementResultId(4);
    // Looks without creating, unlike displacementSettings(), so it can show that the settings do
    // not exist until the update makes them.
    EXPECT_EQ(nullptr, krfModel->existingDisplacementSettings(4));
    ASSERT_TRUE(krfModel->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_EQ(2u, krfModel->frameCount());
    EXPECT_EQ(2u, krf->stateCount());
    EXPECT_NE(nullptr, krfModel->existingDisplacementSettings(4)) << "made for the displacement in use";

    // Memory source.
    qln::PtrRef<DataSourceMemory> memory = new DataSourceMemory(6, 1);
    ASSERT_TRUE(memory->addState(ugMemoryState(1).p()));
    ASSERT_TRUE(memory->addState(ugMemoryState(2).p()));
    memory->updateDirectoryFromStates();
    qln::PtrRef<UnstructGridModel> memoryModel = new UnstructGridModel;
    memoryModel->setDataSource(memory.p());
    // Reversed against the order in which the states were added, so frame 0 has to follow the
    // specification and show state 2.
    memoryModel->modelSpec().setStateIds({2, 1});
    memoryModel->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(memoryModel->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_EQ(2u, memoryModel->frameCount());
    const qln::BoundingBox box = memoryModel->frameBoundingBox(0);
    ASSERT_TRUE(box.isValid());
    // The two hexahedra along x end at 2, which confirms that the positions given in memory reach
    // the frame unchanged.
    EXPECT_DOUBLE_EQ(2.0, box.max().x());
    EXPECT_EQ(2, memoryModel->currentStateId());
}

TEST(UgModelUpdate, ASecondUpdateLoadsNothingAndReloadLoadsEveryState)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-reload", 3);
    qln::PtrRef<ugtest::UgCountingKRFSource> source = new ugtest::UgCountingKRFSource(4);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1, 2, 3});
    model->modelSpec().setFringesResultId(1);
    model->modelSpec().setDisplacementResultId(4);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    // Kept as the measure for both later comparisons. The exact number is up to the engine, so
    // only a lower bound is tested.
    const int first = source->counting->reads;
    EXPECT_GE(first, 6) << "geometry, scalar and displacement of three states";
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_EQ(first, source->counting->reads) << "nothing changed, nothing read";
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE_RELOAD, nullptr, nullptr));
    // The total must grow by at least first - 3 reads. If the first update made 9, the total after
    // the reload has to be 15 or more.
    EXPECT_GE(source->counting->reads, 2 * first - 3) << "every state read again";
    EXPECT_EQ(3u, model->frameCount());
    // A reload must leave the states as well loaded as a first update does, so the plain update
    // after it reads nothing.
    const int reloaded = source->counting->reads;
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_EQ(reloaded, source->counting->reads);
}

// A reload once left a host reader's loaded data alone: a host whose file
// changed got the old values back. It goes through the reader again.
TEST(UgModelUpdate, AReloadReadsAHostReadersDataAgain)
{
    UgReaderModel m({1, 2});
    m.model->modelSpec().setStateIds({1, 2});
    m.model->modelSpec().setFringesResultId(1);
    // A reference, so the later look-ups see the reader's running counts and not a copy from this
    // moment.
    std::map<std::string, int>& calls = m.reader->calls;
    // Temperature of states 1 and 2: 100 s + 10 p + i over two parts of 12
    // nodes, plus the reader's shift.
    const auto range = [&] {
        // The lambda also fails the test if no range is found; otherwise the two zeros could pass
        // for one.
        double min = 0, max = 0;
        EXPECT_TRUE(m.model->scalarRange(1, &min, &max));
        return std::vector<double>{min, max};
    };
    const auto reads = [&] { return std::vector<int>{calls["readGeometry"], calls["readScalarResult"]}; };
    ASSERT_TRUE(m.update());
    EXPECT_EQ((std::vector<int>{1, 2}), reads()) << "one shared geometry, the scalar of each state";
    // The minimum is state 1, part 0, node 0: 100. The maximum is state 2, part 1, node 11: 200 +
    // 10 + 11 = 221.
    EXPECT_EQ((std::vector<double>{100, 221}), range());

    // Changes what the reader would deliver from now on. The values already loaded must not move
    // until something reads again.
    m.reader->scalarShift = 1000;
    ASSERT_TRUE(m.update());
    EXPECT_EQ((std::vector<int>{1, 2}), reads()) << "a plain update reuses what is loaded";
    EXPECT_EQ((std::vector<double>{100, 221}), range());

    // Taken just before the reload, to show that exactly one more open belongs to it.
    const int opens = calls["open"];
    ASSERT_TRUE(m.update(UnstructGridModel::FULL_UPDATE_RELOAD));
    EXPECT_EQ(opens + 1, calls["open"]) << "the reader opens its file again";
    // The counts add up over the test: the shared geometry goes from 1 to 2, the scalars of two
    // states from 2 to 4.
    EXPECT_EQ((std::vector<int>{2, 4}), reads()) << "every state read again";
    EXPECT_EQ((std::vector<double>{1100, 1221}), range()) << "the reader's new values are shown";
    EXPECT_EQ(2u, m.model->frameCount());
    // The states read again take the place of the old ones and are not added beside them.
    EXPECT_EQ(2u, m.source->stateCount());

    ASSERT_TRUE(m.update());
    EXPECT_EQ((std::vector<int>{2, 4}), reads());
    EXPECT_EQ((std::vector<double>{1100, 1221}), range());
}

TEST(UgModelUpdate, AReloadWhoseReaderCannotOpenStopsWithItsCode)
{
    qln::PtrRef<ugtest::UgFailingReader> reader = new ugtest::UgFailingReader;
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(3, reader.p());
    ASSERT_TRUE(source->open("x", nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateIds({1});
    model->modelSpec().setFringesResultId(1);
    // A complete update first, so there is a loaded state and a frame that the failed reload could
    // lose.
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    const int scalarReads = reader->calls["readScalarResult"];
    // Replaces the list of failing calls; open worked above and fails only when the reload repeats
    // it.
    reader->failing = {"open"};
    ugtest::UgLogRecorder log;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL_UPDATE_RELOAD, nullptr, &error));
    EXPECT_EQ(Error::ERR_FILE_READ, error.errorCode());
    // The order matters: the source logs the cause, then the model its general message for a
    // failed load.
    EXPECT_EQ((std::vector<std::string>{"Error opening file", "Error reading data from DataReader."}), log.errors());
    EXPECT_EQ(scalarReads, reader->calls["readScalarResult"]) << "nothing read after the failed open";
    // The reload must open the reader before it lets go of anything, otherwise a failed open would
    // leave the host with no data at all.
    EXPECT_EQ(1u, source->stateCount()) << "the loaded state stays";
    EXPECT_EQ(1u, model->frameCount());
}

TEST(UgModelUpdate, StatesNoFrameHoldsAreDiscardedAfterTheUpdate)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-discard", 3);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // Two models on one source: a state may be discarded only when neither of them has a frame of
    // it.
    qln::PtrRef<UnstructGridModel> other = new UnstructGridModel;
    model->setDataSource(source.p());
    other->setDataSource(source.p());
    other->modelSpec().setStateId(1);
    ASSERT_TRUE(other->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    model->modelSpec().setStateIds({1, 2, 3});
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_EQ(3u, source->stateCount());

    // The discards are logged at debug level, so the recorder is opened for that level, and only
    // after the first updates, to leave their lines out.
    ugtest::UgLogRecorder log("qln.comp.UnstructGrid", zvl::Logger::LL_DEBUG);
    model->modelSpec().setStateIds({3});
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    // Three states go down to two: 3 is in this model's frame, 1 in the other's, and 2 in none.
    EXPECT_EQ(2u, source->stateCount()) << "state 1 stays: the other model shows it";
    EXPECT_NE(qln::UNDEFINED_SIZE_T, source->stateIndex(1));
    EXPECT_NE(qln::UNDEFINED_SIZE_T, source->stateIndex(3));
    std::vector<std::string> discards;
    // The update logs other lines at this level as well, so only those that begin with the word
    // are kept.
    for (const auto& line : log.lines())
        if (line.message.find("Discarding") == 0) discards.push_back(line.message);
    EXPECT_EQ(std::vector<std::string>{"Discarding state id=2, as it is not in use"}, discards);
    // The source and its database have to lose a state together; otherwise the engine would go on
    // holding data that the source no longer lists.
    EXPECT_EQ(static_cast<int>(source->stateCount()), source->internal_database()->GetNumStates());
}

TEST(UgModelUpdate, TheShownFrameStaysWhenItStillExists)
{
    UgReaderModel m({1, 2, 3, 4, 5, 6});
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(m.update());
    // The last of six frames, the one most easily lost when the frames are rebuilt.
    m.model->setCurrentFrameIndex(5);
    ASSERT_TRUE(m.update());
    EXPECT_EQ(5u, m.model->currentFrameIndex());
    spec.setStateIds({1, 2, 3});
    ASSERT_TRUE(m.update());
    // Index 5 no longer exists among three frames. The model goes back to frame 0 and does not
    // settle on the last one left.
    EXPECT_EQ(0u, m.model->currentFrameIndex());
}

TEST(UgModelUpdate, AFailedUpdateKeepsOnlyStatesTheSourceHolds)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1, 2});
    ASSERT_TRUE(m.update());
    spec.setStateIds({2, 99, 1});
    EXPECT_FALSE(m.update());
    // The unknown 99 is struck out and the order of the rest is kept, so the specification is
    // usable again without the host's help.
    EXPECT_EQ((std::vector<int>{2, 1}), spec.stateIds());

    // Only unknown states: frame 0's state, while frames are left.
    spec.setStateIds({98, 99});
    EXPECT_FALSE(m.update());
    // The frames are still those of the only successful update, made for states 1 and 2. Frame 0
    // therefore answers with its own state 1, although the list before this one began with 2.
    EXPECT_EQ(std::vector<int>{1}, spec.stateIds());

    UgReaderModel fresh;
    fresh.model->modelSpec().setStateIds({98});
    EXPECT_FALSE(fresh.update());
    EXPECT_TRUE(fresh.model->modelSpec().stateIds().empty()) << "no frames: nothing to keep";
}

TEST(UgModelUpdate, EveryUpdateTellsTheViews)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1});
    // Setting the source may notify as well, so the count starts here with the two updates.
    m.model->clearNotifications();
    EXPECT_TRUE(m.update());
    m.model->modelSpec().setStateIds({77});
    EXPECT_FALSE(m.update());
    // One for the update that worked and one for the one that was refused: the views hear of both.
    // Asserted because the second entry is read next.
    ASSERT_EQ(2u, m.model->notifications().size());
    EXPECT_EQ(1, m.model->notifications()[1].action);
    // No single view is named, since the update concerns every view that shows the model.
    EXPECT_EQ(nullptr, m.model->notifications()[1].view);
}

// Each partial update asks the engine for one quick-update task (or none)
// and never loads; the table gives the task counts after one call.
TEST(UgModelUpdate, PartialUpdatesRunTheirEngineTask)
{
    struct Case
    {
        int action;
        int task; // -1: none
    };
    // The action numbers and the engine's task numbers do not run in step: action 1 starts task 1
    // but action 2 task 0. Actions 8 to 11 share task 8, and 5 and 13 succeed without any task.
    const Case cases[] = {{1, 1}, {2, 0}, {3, 2}, {4, 5}, {5, -1}, {6, 7}, {7, 4},
                          {8, 8}, {9, 8}, {10, 8}, {11, 8}, {13, -1}};
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1, 2});
    m.model->modelSpec().setFringesResultId(1);
    ASSERT_TRUE(m.update());
    // Geometry and scalar reads added up; the same sum after the loop proves that none of the
    // actions loaded anything.
    const int loads = m.reader->calls["readGeometry"] + m.reader->calls["readScalarResult"];
    FrameSet* fs = ugFrameSet(m.model.p());
    for (const Case& c : cases)
    {
        unsigned int before[9];
        // The counters keep running from call to call, so each action is measured against the
        // values just before it.
        for (int t = 0; t < 9; ++t) before[t] = fs->QuickUpdateCount(KRQuickUpdateTask(t));
        ugtest::UgLogRecorder log;
        EXPECT_TRUE(m.update(UnstructGridModel::UpdateAction(c.action))) << c.action;
        // All nine tasks are compared, not only the expected one, so a task started in addition
        // would be found. For -1 no index matches and every count has to stay.
        for (int t = 0; t < 9; ++t)
            EXPECT_EQ(before[t] + (t == c.task ? 1u : 0u), fs->QuickUpdateCount(KRQuickUpdateTask(t)))
                    << "action " << c.action << " task " << t;
        // Even an action without a task logs its time, and it logs nothing else.
        ASSERT_EQ(1u, log.lines().size()) << c.action;
        // Only the beginning is compared, as the time that follows differs from run to run.
        const std::string prefix = "UnstructGridModel::updateVisualization(" + std::to_string(c.action) + "): Time used: ";
        EXPECT_EQ(0u, log.lines()[0].message.find(prefix)) << log.lines()[0].message;
        EXPECT_EQ(2u, m.model->frameCount());
    }
    EXPECT_EQ(loads, m.reader->calls["readGeometry"] + m.reader->calls["readScalarResult"]);
}

TEST(UgModelUpdate, ScalingTheDisplacementMovesNodesAtTheNodePositionUpdate)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-scale", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(2);
    // The displacement must be in the specification before the full update, as the partial update
    // below loads nothing and can only scale what is there.
    model->modelSpec().setDisplacementResultId(4);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    const qln::BoundingBox before = model->frameBoundingBox(0);
    ASSERT_TRUE(before.isValid());
    DisplacementSettings* settings = model->displacementSettings(4);
    ASSERT_NE(nullptr, settings);
    // The new factor alone moves nothing in the frames. It takes effect with the node position
    // update in the next step.
    settings->setScaleFactor(2.0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::NODE_POSITIONS, nullptr, nullptr));
    // Asked for again after the update: the first box is a value of its own and keeps the old
    // extent for the comparison.
    const qln::BoundingBox after = model->frameBoundingBox(0);
    ASSERT_TRUE(after.isValid());
    EXPECT_FALSE(before == after) << "the displaced nodes moved and the boxes followed";
}
