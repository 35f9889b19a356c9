// The elements query over one part of a model frame (the picked-part scene
// of UgPickedPartSupport.h): positions as the frame shows them, displaced
// or interpolated along a mode shape, read from the frame once, at
// construction; volumes and mapping at the current positions; and the
// checks of the frame constructor.

#include "UgPickedPartSupport.h"

#include "qlnUgDataSourceMemory.h"
#include "qlnUgElementsQuery.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"

#include "qlnConstants.h"

using namespace qln::ug;
using ugtest::hlPositions;

namespace {

// Compares what an ElementsQuery reports with positions worked out by hand for a part displaced by
// the same amount at its nodes. The fixture updates the model while it is constructed, so frames
// exist before a test builds a query from a frame index, a geometry index and a part id. Its
// argument chooses the scene: 0 gives a single displaced frame, 4 gives four mode shape frames
// whose factor a test sets through frame(). Because a query reads its positions when it is built,
// the factor has to be set before that.
struct EqFrameModel
{
    explicit EqFrameModel(size_t modeShapeFrames) : source(new DataSourceMemory(9, 1)), model(new UnstructGridModel)
    {
        EXPECT_TRUE(source->addState(ugtest::hlState(false, false).p()));
        source->updateDirectoryFromStates();
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        model->modelSpec().setDisplacementResultId(3);
        model->modelSpec().modeShapeAnimation().setFrameCount(modeShapeFrames);
        EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    }
    KRFrame* frame(size_t index) { return model->internal_krFrameSet()->GetFrame(static_cast<int>(index)); }
    qln::PtrRef<DataSourceMemory> source;
    qln::PtrRef<UnstructGridModel> model;
};

} // namespace

TEST(UgElementsQueryFrame, ADisplacedFrameShowsTheDisplacedPositions)
{
    EqFrameModel m(0);
    ASSERT_EQ(1u, m.model->frameCount());
    ElementsQuery query(m.model.p(), 0, 0, 4);
    // The displacement is 10 along z, so a node at z = 1 has to read 11.
    for (size_t n = 0; n < 11; ++n) EXPECT_EQ(hlPositions()[n] + qln::Vec3d(0, 0, 10), query.nodeCoordinate(n)) << n;
    EXPECT_EQ(qln::Vec3d(0.5, 0.5, 10.5), query.elementCentroid(0));
    // Starts at a value that is not expected, so the 0 below shows that the call wrote its result.
    size_t element = 9;
    ASSERT_TRUE(query.elementContainingCoordinate({0.5, 0.5, 10.5}, &element));
    EXPECT_EQ(0u, element);
}

TEST(UgElementsQueryFrame, ModeShapeFramesInterpolateByTheirFactor)
{
    EqFrameModel m(4);
    ASSERT_EQ(4u, m.model->frameCount());
    // These factors are exact as floats: 10 * 0.25 is 2.5 without rounding, so the comparisons
    // need no tolerance.
    for (float factor : {0.0f, 0.25f, 1.0f})
    {
        KRFrame* frame = m.frame(1);
        ASSERT_EQ(KR_FRAME_TYPE_MODE_SHAPE, frame->GetFrameType());
        // Set before the query is built, and again on each pass, because the previous pass left
        // 0.5 in this same frame.
        frame->SetModeShapeInterpolationFactor(factor);
        ElementsQuery query(m.model.p(), 1, 0, 4);
        const double dz = 10.0 * factor;
        for (size_t n = 0; n < 11; ++n)
            EXPECT_EQ(hlPositions()[n] + qln::Vec3d(0, 0, dz), query.nodeCoordinate(n)) << "factor " << factor;
        EXPECT_EQ(qln::Vec3d(0.5, 0.5, 0.5 + dz), query.elementCentroid(0));
        EXPECT_EQ(qln::Vec3d(0.5, 0.5, dz), query.elementSurfaceCentroid(0, 0));
        const std::vector<qln::Vec3d> corners = query.elementCoordinates(1);
        EXPECT_EQ(hlPositions()[8] + qln::Vec3d(0, 0, dz), corners[3]);
        std::vector<double> centroids;
        query.allElementCentroids(&centroids);
        // Centroids are packed as x, y, z, so index 2 is the z of element 0.
        EXPECT_EQ(0.5 + dz, centroids[2]);
        for (const qln::Vec3d& p : query.elementSurfaceTriangles(0, 0)) EXPECT_EQ(dz, p.z());

        // Mapping and location see the current (fully displaced) nodes.
        qln::PtrRef<DataPartScalar> perNode = new DataPartScalar;
        std::vector<double> values(11);
        for (size_t n = 0; n < 11; ++n) values[n] = static_cast<double>(n);
        perNode->setValues(values);
        // Node values equal node indices, so 7 means the point was matched with node 7 at its full
        // displacement of 10, even when the factor is 0.
        EXPECT_EQ(7.0, query.mapScalarResult(0, {1, 1, 11}, perNode.p(), PER_NODE)) << "factor " << factor;
        EXPECT_TRUE(query.elementContainingCoordinate({0.5, 0.5, 10.5}));
        EXPECT_NEAR(1.0, query.elementVolume(0), 1e-12);

        // The factor is read once: a later change of the frame, or the
        // frame going with an update, changes nothing.
        frame->SetModeShapeInterpolationFactor(0.5f);
        EXPECT_EQ(hlPositions()[7] + qln::Vec3d(0, 0, dz), query.nodeCoordinate(7));
    }
    // The update below cuts four frames to one, so index 2 is gone from the model while this query
    // still has to answer.
    ElementsQuery kept(m.model.p(), 2, 0, 4);
    const qln::Vec3d before = kept.nodeCoordinate(7);
    m.model->modelSpec().modeShapeAnimation().setFrameCount(0);
    ASSERT_TRUE(m.model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    ASSERT_EQ(1u, m.model->frameCount());
    EXPECT_EQ(before, kept.nodeCoordinate(7));
    EXPECT_EQ(before, kept.elementCoordinates(0)[6]);
}

TEST(UgElementsQueryFrame, ConstructorChecks)
{
    EqFrameModel m(0);
    ugtest::ContinueAndRecord recorder;
    struct Case
    {
        const UnstructGridModel* model;
        size_t frame;
        size_t geometry;
        int part;
        const char* condition;
        const char* message;
    };
    // Frame 1 is the first index past the single frame. Part 5 and geometry 1 are in no way
    // negative or malformed, they just do not exist, and so they fail on the bare condition
    // without a message.
    const Case cases[] = {
            {nullptr, 0, 0, 4, "model", "model cannot be NULL"},
            {m.model.p(), 1, 0, 4, "frameIndex < model->frameCount()", "frameIndex out of range"},
            {m.model.p(), 0, 0, -1, "partId >= 0", "partId cannot be < 0"},
            {m.model.p(), 0, 0, 5, "part", ""},
            {m.model.p(), 0, 1, 4, "part", ""},
    };
    for (const Case& c : cases)
    {
        // Without this, a check recorded for an earlier row could satisfy the current one.
        recorder.clear();
        ElementsQuery query(c.model, c.frame, c.geometry, c.part);
        EXPECT_UG_CHECK(recorder, c.condition, c.message);
        // A query that failed its checks can still be called: it gives the undefined vector and
        // finds no element.
        EXPECT_EQ(qln::UNDEFINED_VECTOR, query.elementCentroid(0));
        EXPECT_FALSE(query.elementContainingCoordinate({0.5, 0.5, 10.5}));
    }
}
