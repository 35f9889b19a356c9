// The model object: construction, the data source (a new one, or the same
// again, empties the registries and frames), frames and the state shown,
// boxes, the model text, element-set colours, the view hooks, the beam
// expansion of frame 0 and the particle trace time.

#include "UgModelTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgDisplacementSettings.h"
#include "qlnUgElement.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"

#include "qlnConstants.h"
#include "qlnVisView.h"

#include "zvlClipPlaneSet.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPlane.h"

#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Parts 1, 3 and 8 of two beams each and part 9 of one quad, all in one
// geometry.
qln::PtrRef<DataState> ugBeamState(int id)
{
    // The numbers are chosen so that every part can be told apart: parts 1, 3 and 8 hold the same
    // kind of elements and differ only in id and height, so a test that treats them differently
    // must be going by the id.
    qln::PtrRef<DataState> state = new DataState(id, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    for (int partId : {1, 3, 8, 9})
    {
        qln::PtrRef<DataPart> part = new DataPart(partId);
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        // Each part is the unit square lifted to z = partId, so part 3 lies at z = 3 and no two
        // parts overlap.
        nodes->setNodes(std::vector<qln::Vec3d>{{0, 0, 1.0 * partId}, {1, 0, 1.0 * partId}, {1, 1, 1.0 * partId}, {0, 1, 1.0 * partId}});
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        if (partId == 9)
            elements->addElement(Element::QUADS, {0, 1, 2, 3});
        else
        {
            // The two beams meet at node 1 and form an L. Node 3 belongs to the part but to no
            // beam.
            elements->addElement(Element::BEAMS, {0, 1});
            elements->addElement(Element::BEAMS, {1, 2});
        }
        part->setNodes(nodes.p());
        part->setElements(elements.p());
        geometry->addPart(part.p());
    }
    state->setGeometry(0, geometry.p());
    return state;
}

// Finds the part by the id of its engine data, since its position in the frame need not follow the
// id. A null answer can mean no frame, no such part or a part without a manager, so a caller that
// wants to tell these apart has to check the update first.
const KRElementExpansionManager* ugExpansions(UnstructGridModel* model, int partId)
{
    KRFrame* frame = model->internal_krFrameSet()->GetFrame(0);
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
    {
        KRDataFEMPart* data = frame->GetPart(p)->GetDataPart();
        // A frame part may come without data, and such a part is passed over rather than ending
        // the search.
        if (data && data->GetID() == partId) return data->GetElements()->GetExpansionManager();
    }
    return nullptr;
}

} // namespace

TEST(UgModel, ANewModelHasNothingToShow)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    EXPECT_EQ(nullptr, model->dataSource());
    EXPECT_EQ(0u, model->frameCount());
    // The missing frame has two faces: the index is UNDEFINED_SIZE_T here, while the model text
    // further down prints it as -1.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, model->currentFrameIndex());
    EXPECT_EQ(-1, model->currentStateId());
    EXPECT_EQ(1, model->internal_krFrameSet()->GetID());
    EXPECT_FALSE(model->internal_krFrameSet()->GetOptimizeZvlParts());
    EXPECT_FALSE(model->boundingBox().isValid());
    EXPECT_TRUE(model->internal_overlayItems().empty());
    EXPECT_TRUE(model->internal_canAddToViewWithCapabilities(zvl::OpenGLCapabilities()));
    EXPECT_EQ(qln::Color3f(1, 1, 1), model->elementSetColor(3)) << "a set the frame set has no attributes for";
    // A colour set for an unknown set is dropped, not kept for later, so reading it back still
    // gives the white default.
    model->setElementSetColor(3, qln::Color3f(1, 0, 0));
    EXPECT_EQ(qln::Color3f(1, 1, 1), model->elementSetColor(3));
    model->setName("wing");
    // Without frames the text ends after its first line; the part, element and node counts only
    // follow once there is a frame to count.
    EXPECT_EQ("UnstructGridModel - name: wing\nCurrent frame: -1 (stateId: -1) of 0 frames\n",
              model->modelInfo().toStdString());
}

TEST(UgModel, SettingTheSameSourceAgainStillEmptiesRegistriesAndFrames)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-source", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    EXPECT_EQ(source.p(), model->dataSource());
    EXPECT_EQ(source->internal_database(), model->internal_krFrameSet()->GetDatabase());
    // The specification names a state but no displacement, so the settings asked for below come
    // from the call itself and not from a result in use.
    model->modelSpec().setStateId(1);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    // Asking for displacement 4 puts its settings in the registry. That entry is what the null
    // from existingDisplacementSettings proves gone after the source is set again.
    ASSERT_NE(nullptr, model->displacementSettings(4));
    EXPECT_EQ(nullptr, model->displacementSettings(7)) << "not a displacement of the source";
    EXPECT_EQ(1u, model->frameCount());

    // The pointer is the one already held. A shortcut that returned early for an equal source
    // would leave the old frame and settings in place and fail the next two checks.
    model->setDataSource(source.p());
    EXPECT_EQ(0u, model->frameCount());
    EXPECT_EQ(nullptr, model->existingDisplacementSettings(4));
    EXPECT_EQ(std::vector<int>{1}, model->modelSpec().stateIds()) << "the spec stays";

    // A null source is accepted and detaches the engine's frame set from the database.
    model->setDataSource(nullptr);
    EXPECT_EQ(nullptr, model->internal_krFrameSet()->GetDatabase());
}

TEST(UgModel, ClearingTheVisualizationKeepsSourceAndSpecification)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1, 2});
    ASSERT_TRUE(m.update());
    // Cleared after the update, which notifies as well, so that the single notification counted
    // below belongs to clearVisualization alone.
    m.model->clearNotifications();
    m.model->clearVisualization();
    EXPECT_EQ(0u, m.model->frameCount());
    EXPECT_EQ(-1, m.model->currentStateId());
    EXPECT_EQ(m.source.p(), m.model->dataSource());
    EXPECT_EQ(1u, m.model->notifications().size());
    // Nothing is set again before this update: the two frames can only come from the source and
    // state list that were kept.
    ASSERT_TRUE(m.update());
    EXPECT_EQ(2u, m.model->frameCount());
}

TEST(UgModel, FramesTellTheirStateAndBoxes)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    // The order is deliberately unsorted. Frame 1 must show state 1, the second entry of the list;
    // had the ids been sorted, it would show state 2.
    spec.setStateIds({3, 1, 2});
    ASSERT_TRUE(m.update());
    ASSERT_EQ(3u, m.model->frameCount());
    m.model->clearNotifications();
    m.model->setCurrentFrameIndex(1);
    EXPECT_EQ(1u, m.model->currentFrameIndex());
    EXPECT_EQ(1, m.model->currentStateId());
    EXPECT_EQ(1u, m.model->notifications().size());

    // Two parts of two hexahedra along x, part p shifted by p on z.
    const qln::BoundingBox frame = m.model->frameBoundingBox(0);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(qln::Vec3d(0, 0, 0), frame.min());
    // Two unit hexahedra give x = 2, and z = 2 is the height 1 plus the shift 1 of the second
    // part.
    EXPECT_EQ(qln::Vec3d(2, 1, 2), frame.max());
    // The arguments are frame index, geometry index and part id. The part is named by its id 20,
    // not by its position, and a miss in either of the last two gives an invalid box without a
    // report.
    const qln::BoundingBox part = m.model->partBoundingBox(0, 0, 20);
    ASSERT_TRUE(part.isValid());
    EXPECT_EQ(qln::Vec3d(0, 0, 1), part.min());
    EXPECT_FALSE(m.model->partBoundingBox(0, 0, 30).isValid()) << "no such part";
    EXPECT_FALSE(m.model->partBoundingBox(0, 1, 20).isValid()) << "no such geometry";
    EXPECT_TRUE(m.model->boundingBox().isValid());

    const std::string info = m.model->modelInfo().toStdString();
    // The counts are those of one frame: 2 parts of 12 nodes make 24, where all three frames
    // together would make 72.
    EXPECT_EQ("UnstructGridModel - name: \nCurrent frame: 1 (stateId: 1) of 3 frames\n"
              "Part count: 2, Element count: 4, Node count: 24\n",
              info);
}

// Mended: a frame past the state list shows a state the list does not
// name, and frame indices past the frames give empty boxes after the report.
TEST(UgModel, IndicesPastTheListsAreReportedAndAnsweredSafely)
{
    UgReaderModel m;
    ModelSpec& spec = m.model->modelSpec();
    spec.setStateIds({1, 2, 3});
    ASSERT_TRUE(m.update());
    m.model->setCurrentFrameIndex(2);
    // No update follows, so three frames remain while the list shrinks to two. The state id is
    // looked up in the list at the moment of the call, and index 2 now has no entry.
    spec.setStateIds({1, 2});
    EXPECT_EQ(-1, m.model->currentStateId());
    spec.setStateIds({2});
    EXPECT_EQ(2, m.model->currentStateId()) << "one state names every frame";

    // Records failed checks and lets the test run on, which makes it possible to look at what the
    // calls return after the report.
    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(m.model->frameBoundingBox(3).isValid());
    EXPECT_FALSE(m.model->partBoundingBox(7, 0, 10).isValid());
    EXPECT_UG_CHECK(record, "", "Illegal frame index specified");
    // Emptied so that the next expectation sees only the report of setCurrentFrameIndex, whose
    // text differs by carrying its condition.
    record.clear();
    m.model->setCurrentFrameIndex(5);
    EXPECT_UG_CHECK(record, "frameIndex < frameCount()", "Illegal frame index specified");
    m.model->setCurrentFrameIndex(0);
}

TEST(UgModel, ClippingIsPassedOnOnlyWhenItChanges)
{
    UgReaderModel m;
    m.model->modelSpec().setStateIds({1});
    ASSERT_TRUE(m.update());
    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureDesktopOpenGLSupport(1, 0, true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(fixedFunction);
    ASSERT_TRUE(view->addModel(m.model.p()));
    m.model->clearNotifications();
    // The first call on a view without planes already counts as no change, so it returns 0 and
    // notifies nobody.
    EXPECT_EQ(0u, m.model->internal_detectAndConfigureViewClippingInModel(*view, nullptr));
    EXPECT_TRUE(m.model->notifications().empty());

    zvl::ref<zvl::ClipPlaneSet> planes = new zvl::ClipPlaneSet;
    planes->addPlane(zvl::Plane(0, 0, 1, 0));
    view->setClipPlanes(planes.p());
    EXPECT_EQ(1u, m.model->internal_detectAndConfigureViewClippingInModel(*view, nullptr));
    ASSERT_EQ(1u, m.model->notifications().size());
    // The notification names the view whose clipping changed, unlike those of an update, which
    // carry a null view.
    EXPECT_EQ(view.p(), m.model->notifications()[0].view);
    // The planes are the same as in the call before, which shows that the model compares with what
    // it took over last time.
    EXPECT_EQ(0u, m.model->internal_detectAndConfigureViewClippingInModel(*view, nullptr)) << "no change";
    view->setClipPlanes(nullptr);
    // Removing the planes returns 1 as well: the result tells of a change and is not the number of
    // planes.
    EXPECT_EQ(1u, m.model->internal_detectAndConfigureViewClippingInModel(*view, nullptr));
    view->removeModel(m.model.p());
}

TEST(UgModel, DebugCodeOneExpandsTheBeamsOfFrameZero)
{
    qln::PtrRef<DataSourceMemory> source = new DataSourceMemory(2, 1);
    ASSERT_TRUE(source->addState(ugBeamState(1).p()));
    // Must come before the update, which checks the requested state against the directory and
    // refuses one that it does not list.
    source->updateDirectoryFromStates();
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    // The other code runs first, while nothing is expanded yet; after code 1 a null manager could
    // no longer be expected.
    model->internal_debug(2);
    EXPECT_EQ(nullptr, ugExpansions(model.p(), 1)) << "other codes do nothing";
    model->internal_debug(1);
    struct Case
    {
        int partId;
        float radius;
    };
    for (const Case& c : {Case{1, 0.375f}, Case{3, 0.8f}})
    {
        const KRElementExpansionManager* manager = ugExpansions(model.p(), c.partId);
        ASSERT_NE(nullptr, manager) << c.partId;
        // One expansion serves all elements of the part, which is why looking at index 0 is
        // enough.
        EXPECT_TRUE(manager->GetMapAllElementsToSingleExpansion());
        // The cast gives null for any other cross section, so the assertion after it checks the
        // kind of shape before its radius is read.
        const auto* cylinder = dynamic_cast<const KRBeamCrossSectionCylinder*>(manager->GetExpansion(0));
        ASSERT_NE(nullptr, cylinder);
        EXPECT_FLOAT_EQ(c.radius, cylinder->GetRadius());
        EXPECT_EQ(30u, cylinder->GetNumSlices());
    }
    // Part 8 has the same two beams as parts 1 and 3, so its null comes from the part id, while
    // that of part 9 comes from having a quad only.
    EXPECT_EQ(nullptr, ugExpansions(model.p(), 8)) << "part 8 is left out";
    EXPECT_EQ(nullptr, ugExpansions(model.p(), 9)) << "no beams";
}

TEST(UgModel, DebugCodeOneWithoutFramesIsReported)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ugtest::ContinueAndRecord record;
    // The expansion works on frame 0, which a new model lacks; the call must report this and
    // return.
    model->internal_debug(1);
    EXPECT_UG_CHECK(record, "", "Illegal frame index specified");
}

TEST(UgModel, TheParticleTraceTimeReachesTheRenderableModel)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setParticleTraceTime(2.5);
    EXPECT_DOUBLE_EQ(2.5, model->particleTraceTime());
    EXPECT_EQ(1u, model->notifications().size());
}

TEST(UgModel, TheDisplacementRangeNeedsFramesAndOutputs)
{
    const std::string path = ugtest::ugModelKrfFile("ug-model-range", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    // Both outputs start at 0, so the positive maximum expected below must have been written by
    // the call.
    double min = 0, max = 0;
    EXPECT_FALSE(model->displacementRange(&min, &max)) << "no frames";
    model->modelSpec().setStateIds({1, 2});
    model->modelSpec().setDisplacementResultId(4);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    EXPECT_TRUE(model->displacementRange(&min, &max));
    EXPECT_LE(min, max);
    EXPECT_GT(max, 0.0);
    ugtest::ContinueAndRecord record;
    // Frames and a displacement exist by now, so only the null output can be the reason for the
    // refusal.
    EXPECT_FALSE(model->displacementRange(nullptr, &max));
    EXPECT_UG_CHECK(record, "min && max", "");
}
