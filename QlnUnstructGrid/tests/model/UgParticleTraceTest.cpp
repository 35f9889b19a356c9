// Particle trace groups: defaults and the style table, the model's list and
// sharing, trace data handed over and read back per frame (with the mended
// checks of malformed entries), time ranges, and the seed-point grid.

#include "UgFeatureTestSupport.h"

#include "VisualFeatures/qlnUgParticleTraceGroup_p.h"
#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceUtils.h"

#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceData.h"

#include "zvlModelBasicList.h"
#include "zvlRef.h"

#include <cfloat>

using namespace qln::ug;
using ugtest::ContinueAndRecord;
using ugtest::UgBarModel;

namespace {

// Times and scalars left out stay empty, which means the trace has none. If given, they need one
// value per position.
ParticleTraceData ugTrace(std::vector<qln::Vec3d> positions, std::vector<double> times = {},
                          std::vector<double> scalars = {})
{
    ParticleTraceData data;
    data.setPositions(positions);
    data.setTimeStamps(times);
    data.setScalarValues(scalars);
    return data;
}

std::vector<ParticleTraceData> ugThreeTraces()
{
    // The three traces cover the legal mixes used below: times and scalars, times alone, and
    // neither. Their lengths are 2, 3 and 1, and their time stamps together run from 0 to 2.5.
    return {ugTrace({{0.5, 0.5, 0.5}, {1, 0.5, 0.5}}, {0, 1}, {5, 6}),
            ugTrace({{0.5, 0.2, 0.5}, {1, 0.2, 0.5}, {2, 0.2, 0.5}}, {0.5, 1.5, 2.5}, {}),
            ugTrace({{0.5, 0.8, 0.5}})};
}

} // namespace

TEST(UgParticleTrace, NewGroupReadsTheDefaults)
{
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    EXPECT_TRUE(group->visible());
    EXPECT_EQ(ParticleTraceGroup::CYLINDERS, group->visualizationStyle());
    EXPECT_EQ(qln::Color3f(1, 1, 1), group->color());
    EXPECT_EQ(ParticleTraceGroup::RELATIVE, group->scaleMode());
    EXPECT_EQ(1.0, group->scaleFactor());
    EXPECT_TRUE(group->computeForward());
    EXPECT_TRUE(group->computeBackward());
    EXPECT_EQ(5000, group->maximumNumberOfPointsToCompute());
    EXPECT_EQ(0.2, group->extrapolateRatioLength());
    EXPECT_EQ(0.1, group->cometLength());
    EXPECT_EQ(0.1, group->arrowLength());
    EXPECT_EQ(2.0, group->ribbonRelativeWidth());
    EXPECT_EQ(0.1667, group->ribbonRelativeThickness());
    EXPECT_EQ(100.0, group->pointSamplingNumberOfPulses());
    EXPECT_FALSE(group->ignoreClipping());
    EXPECT_TRUE(group->seedPoints().empty());
    EXPECT_FALSE(group->isPrecomputed());
    EXPECT_EQ(-1, group->vectorResultId());
    EXPECT_EQ(-1, group->mapScalarResultId());
    // A group that belongs to no model answers DBL_MAX for the minimum and the maximum alike. Once
    // in a model, a frame without traces gives an inverted range instead.
    EXPECT_EQ(DBL_MAX, group->minimumTraceTime(0));
    EXPECT_EQ(DBL_MAX, group->maximumTraceTime(0));
}

TEST(UgParticleTrace, StylesMapToTheEngineDrawTypes)
{
    const struct
    {
        // The style is kept as a plain int so that the table can also hold 6 and -1, which are no
        // styles. Both end up as LINES and also read back as LINES, so the value passed in is not
        // remembered.
        int style;
        KRParticleTraceDrawType engine;
        ParticleTraceGroup::VisualizationStyle readBack;
    } cases[] = {
        {0, KR_PTDT_CYLINDERS, ParticleTraceGroup::CYLINDERS}, {1, KR_PTDT_SPHERES, ParticleTraceGroup::SPHERES},
        {2, KR_PTDT_RIBBONS, ParticleTraceGroup::RIBBONS},     {3, KR_PTDT_COMETS, ParticleTraceGroup::COMETS},
        {4, KR_PTDT_LINES, ParticleTraceGroup::LINES},         {5, KR_PTDT_ARROWS, ParticleTraceGroup::ARROWS},
        {6, KR_PTDT_LINES, ParticleTraceGroup::LINES},         {-1, KR_PTDT_LINES, ParticleTraceGroup::LINES},
    };
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    for (const auto& c : cases)
    {
        group->setVisualizationStyle(static_cast<ParticleTraceGroup::VisualizationStyle>(c.style));
        // The engine's group is checked directly, because comparing only the value read back would
        // miss two mistakes that cancel each other out.
        EXPECT_EQ(c.engine, group->m_pimpl->m_krGroup->GetAttributes().GetDrawType()) << c.style;
        EXPECT_EQ(c.readBack, group->visualizationStyle()) << c.style;
    }
    group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 0.5);
    EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, group->scaleMode());
    EXPECT_EQ(0.5, group->scaleFactor());
    // A mode outside the enum is ignored, so the ABSOLUTE set just before remains.
    group->set3DPrimitiveRadius(static_cast<ParticleTraceGroup::ScaleMode>(7), 2);
    EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, group->scaleMode());
    group->setColor(qln::Color3f(0.5f, 0, 1));
    // The color is held in 8-bit steps: 0.5 * 255 is 127.5, which becomes 128, so red reads back
    // as about 0.502.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, group->color().r());
    group->setVectorResultId(2);
    group->setMapScalarResultId(1);
    // The engine's id has two parts; the result id goes into the first and the second stays -1.
    EXPECT_EQ(KRResultID(2, -1), group->m_pimpl->m_krGroup->GetVectorID());
    EXPECT_EQ(1, group->mapScalarResultId());
    group->setSeedPoints({{1, 2, 3}, {4, 5, 6}});
    // Seed points are held by the engine's group as its traces, so two points give a count of 2
    // before any trace has been computed.
    EXPECT_EQ(2, group->m_pimpl->m_krGroup->GetNumTraces());
    EXPECT_EQ(qln::Vec3d(4, 5, 6), group->seedPoints()[1]);
    ContinueAndRecord record;
    // One component above 1.0 makes the whole color invalid. The recorder lets the test go on
    // after the failed check.
    group->setColor(qln::Color3f(2, 0, 0));
    EXPECT_TRUE(record.has("color.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
}

TEST(UgParticleTrace, GroupBelongsToOneModelAtATime)
{
    UgBarModel first;
    UgBarModel second;
    qln::PtrRef<ParticleTraceGroup> groups[] = {new ParticleTraceGroup, new ParticleTraceGroup};
    // The engine numbers the groups in the order they are added, so the ids 0 and 1 match their
    // places in the model's list.
    for (auto& g : groups) first.model->addParticleTraceGroup(g.p());
    EXPECT_EQ(0, groups[0]->m_pimpl->m_krGroup->GetID());
    EXPECT_EQ(1, groups[1]->m_pimpl->m_krGroup->GetID());
    EXPECT_EQ(groups[1].p(), first.model->particleTraceGroup(1));
    {
        // The recorder is limited to this block, so the valid calls after it run without failed
        // checks being tolerated.
        ContinueAndRecord record;
        // The group still has the frame set of the first model, and that is what the check looks
        // at. The second model's count of 0 further down shows that the refusal left it unchanged.
        second.model->addParticleTraceGroup(groups[0].p());
        EXPECT_TRUE(record.has("group->m_pimpl->m_frameSet.isNull()",
                               "Particle trace groups cannot be shared between models."));
        // The list holds two groups, so 2 is the first index past its end; null is returned after
        // the failed check.
        EXPECT_EQ(nullptr, first.model->particleTraceGroup(2));
        EXPECT_TRUE(record.has("index < particleTraceGroupCount()", "Illegal particle trace group index specified."));
        first.model->addParticleTraceGroup(nullptr);
        EXPECT_TRUE(record.has("group", "Cannot add NULL groups"));
    }
    EXPECT_EQ(0u, second.model->particleTraceGroupCount());
    first.model->removeParticleTraceGroup(groups[0].p());
    // Removing a group closes the gap: the one that was at index 1 is now found at index 0, so
    // indices kept from before a removal are out of date.
    EXPECT_EQ(groups[1].p(), first.model->particleTraceGroup(0));
    EXPECT_EQ(1, first.model->m_pimpl->krFrameSet()->GetParticleTraceManager()->GetNumGroups());
    // The same call was refused earlier. Removal has detached the group from the first model, and
    // so it may now join the second.
    second.model->addParticleTraceGroup(groups[0].p());
    EXPECT_EQ(1u, second.model->particleTraceGroupCount());
    first.model->removeAllParticleTraceGroups();
    EXPECT_EQ(0, first.model->m_pimpl->krFrameSet()->GetParticleTraceManager()->GetNumGroups());
    // Removing all groups must detach each of them as well, not just empty the list, or they could
    // never be added to a model again.
    EXPECT_TRUE(groups[1]->m_pimpl->m_frameSet.isNull());
}

TEST(UgParticleTrace, TraceDataRoundTripsPerFrame)
{
    UgBarModel m({1, 2});
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVectorResultId(2);
    m.model->addParticleTraceGroup(group.p());
    // The group joins the model and the frames are in place before any traces are given, because
    // setTraceData checks its frame index against the model's frames.
    ASSERT_TRUE(m.update());
    ASSERT_EQ(2u, m.model->frameCount());

    const std::vector<ParticleTraceData> traces = ugThreeTraces();
    group->setTraceData(1, traces);
    ASSERT_EQ(3u, group->seedPoints().size());
    // Handing over traces also replaces the seed points with the first position of each trace, so
    // the second seed is (0.5, 0.2, 0.5).
    for (size_t i = 0; i < traces.size(); ++i) EXPECT_EQ(traces[i].positions()[0], group->seedPoints()[i]);
    std::vector<ParticleTraceData> back;
    group->traceData(1, &back);
    ASSERT_EQ(3u, back.size());
    for (size_t i = 0; i < traces.size(); ++i)
    {
        EXPECT_EQ(traces[i].positions(), back[i].positions()) << i;
        EXPECT_EQ(traces[i].timeStamps(), back[i].timeStamps()) << i;
        // Missing lists must come back empty, as for the scalars of the second trace, and not
        // filled with zeros to match the positions.
        EXPECT_EQ(traces[i].scalarValues(), back[i].scalarValues()) << i;
    }
    const KRFrame* frame = m.frame(1);
    for (int i = 0; i < frame->GetNumParticleTraces(); ++i) EXPECT_TRUE(frame->GetParticleTrace(i)->GetUserDefinedData());
    // The range spans the whole group: 0 comes from the first trace and 2.5 from the second. The
    // third has no times and does not affect it.
    EXPECT_EQ(0.0, group->minimumTraceTime(1));
    EXPECT_EQ(2.5, group->maximumTraceTime(1));
    double lo = 0, hi = 0;
    EXPECT_TRUE(m.model->particleTraceTimeRange(1, &lo, &hi));
    EXPECT_EQ(0.0, lo);
    EXPECT_EQ(2.5, hi);

    // A frame without traces reads back nothing and has no time range.
    std::vector<ParticleTraceData> none = traces;
    // The list starts with three traces, so finding it empty shows that the call clears what the
    // caller passed in and does not append to it.
    group->traceData(0, &none);
    EXPECT_TRUE(none.empty());
    // An empty range has its minimum above its maximum, 1e300 against -1e300. Code that uses these
    // values has to test for that, whereas the model's function reports the case by returning
    // false.
    EXPECT_EQ(1e300, group->minimumTraceTime(0));
    EXPECT_EQ(-1e300, group->maximumTraceTime(0));
    EXPECT_FALSE(m.model->particleTraceTimeRange(0, &lo, &hi));

    // Removing the group drops every frame's traces.
    m.model->removeParticleTraceGroup(group.p());
    EXPECT_EQ(0, m.frame(1)->GetNumParticleTraces());
    EXPECT_FALSE(m.model->particleTraceTimeRange(1, &lo, &hi));
}

// Traces handed over again and again (as a host does each frame), longer,
// shorter, with and without times and values: every replacement reads back
// as given, with visuals, boxes and time ranges of the new points, and data
// still held elsewhere stays as it was.
TEST(UgParticleTrace, ReplacedTraceDataIsTheNewData)
{
    const std::vector<std::vector<ParticleTraceData>> replacements = {
        // Same sizes, other values.
        {ugTrace({{0.1, 0.5, 0.5}, {0.9, 0.5, 0.5}}, {2, 3}, {7, 8}),
         ugTrace({{0.1, 0.2, 0.5}, {0.2, 0.2, 0.5}, {0.3, 0.2, 0.5}}, {1, 2, 4}, {}),
         ugTrace({{0.2, 0.8, 0.5}})},
        // Longer traces (past the arrays held), times dropped, scalars added.
        {ugTrace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {}, {1, 2, 3, 4, 5}),
         ugTrace({{0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 2}, {0.5, 0.5, 3}}, {}, {})},
        // Shorter: to half and below half of what is held, times back.
        {ugTrace({{0.3, 0.3, 0.3}, {0.4, 0.4, 0.4}, {0.6, 0.6, 0.6}}, {-1, 0, 1}, {}),
         ugTrace({{0.7, 0.7, 0.7}}, {9}, {10})},
        // More traces than before.
        ugThreeTraces(),
    };
    // Each style gets a model of its own, so the replacements run the same way from the same start
    // for both. The count of drawn parts applies to lines alone.
    for (const ParticleTraceGroup::VisualizationStyle style : {ParticleTraceGroup::LINES, ParticleTraceGroup::COMETS})
    {
        UgBarModel m;
        qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
        group->setVisualizationStyle(style);
        m.model->addParticleTraceGroup(group.p());
        ASSERT_TRUE(m.update());
        group->setTraceData(0, ugThreeTraces());
        // Held past the replacements: its points must not be written over.
        zvl::ref<KRParticleTraceData> held = m.frame(0)->GetParticleTrace(1)->GetData();
        ASSERT_TRUE(held.notNull());
        for (size_t r = 0; r < replacements.size(); ++r)
        {
            const std::vector<ParticleTraceData>& traces = replacements[r];
            group->setTraceData(0, traces);
            std::vector<ParticleTraceData> back;
            group->traceData(0, &back);
            // These sizes are asserted, not just expected, because the loop below indexes the
            // lists read back and the frame's traces.
            ASSERT_EQ(traces.size(), back.size()) << style << " " << r;
            KRFrame* frame = m.frame(0);
            ASSERT_EQ(static_cast<int>(traces.size()), frame->GetNumParticleTraces());
            const KRRealRange timeRange = frame->GetParticleTraceTimeRange();
            for (size_t i = 0; i < traces.size(); ++i)
            {
                const std::vector<qln::Vec3d> positions = traces[i].positions();
                EXPECT_EQ(positions, back[i].positions()) << style << " " << r << " " << i;
                EXPECT_EQ(traces[i].timeStamps(), back[i].timeStamps()) << style << " " << r << " " << i;
                EXPECT_EQ(traces[i].scalarValues(), back[i].scalarValues()) << style << " " << r << " " << i;
                KRDisplayParticleTrace* display = frame->GetParticleTrace(static_cast<int>(i));
                ASSERT_NE(nullptr, display);
                EXPECT_TRUE(display->GetUserDefinedData());
                // Each visual carries the range of the frame, not that of its own trace. In the
                // first replacement the stamps run from 1 to 4 over all traces, though the first
                // trace has only 2 and 3.
                EXPECT_TRUE(display->GetVisualTimeRange() == timeRange) << style << " " << r << " " << i;
                KRBox box;
                box.Reset();
                // The box must fit the new points exactly. One still holding the old points would
                // be too large after a replacement with shorter traces.
                for (const qln::Vec3d& p : positions) box.Add(KRVector(p.x(), p.y(), p.z()));
                EXPECT_TRUE(*display->GetBoundingBox() == box) << style << " " << r << " " << i;
                if (style == ParticleTraceGroup::LINES)
                {
                    // A line from two points on, drawn whole at the end.
                    zvl::ModelBasicList list;
                    display->GetZvlVisualRepresentation(KR_UNDEFINED_REAL, &list);
                    EXPECT_EQ(positions.size() >= 2 ? 1u : 0u, list.partCount()) << r << " " << i;
                }
            }
        }
        // The held trace must still show the points it had at the start. Had the first replacement
        // written into it, the last point would have x 0.3 and time 4 in place of 2.0 and 2.5.
        ASSERT_EQ(3, held->GetNumPoints());
        EXPECT_EQ(0.2, held->GetPositionArray().Get(1).y);
        EXPECT_EQ(2.0, held->GetPositionArray().Get(2).x);
        ASSERT_NE(nullptr, held->GetTimeArray());
        EXPECT_EQ(2.5, held->GetTimeArray()->Get(2));
    }
}

TEST(UgParticleTrace, MalformedTraceDataChangesNothing)
{
    UgBarModel m;
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    // This group is never added to a model, so it has no frames to put traces into.
    qln::PtrRef<ParticleTraceGroup> loose = new ParticleTraceGroup;
    m.model->addParticleTraceGroup(group.p());
    ASSERT_TRUE(m.update());
    // The valid data in place gives every refused call something to damage: three traces and three
    // seed points must remain.
    group->setTraceData(0, ugThreeTraces());
    const struct
    {
        // Each row is refused as a whole. In the first one the leading trace is valid and only the
        // second lacks positions, so all entries have to be checked before any is taken over.
        const char* what;
        std::vector<ParticleTraceData> entries;
        const char* message;
    } cases[] = {
        // Pins mended faults: these entries were read past their lists.
        {"no positions", {ugTrace({{0, 0, 0}}), ugTrace({})}, "Every trace needs at least one position"},
        {"short times", {ugTrace({{0, 0, 0}, {1, 0, 0}}, {0})},
         "Time stamps and scalar values must be empty or hold one value per position"},
        {"short scalars", {ugTrace({{0, 0, 0}, {1, 0, 0}}, {}, {1})},
         "Time stamps and scalar values must be empty or hold one value per position"},
    };
    ContinueAndRecord record;
    for (const auto& c : cases)
    {
        // Without clearing, a message from an earlier row could satisfy a later one; the last two
        // rows even expect the same text.
        record.clear();
        group->setTraceData(0, c.entries);
        EXPECT_TRUE(record.has("", c.message)) << c.what << "\n" << record.all();
        // Accepting the entries would have left two seed points in the first row and one in each
        // of the others, so 3 means that the old ones were kept.
        EXPECT_EQ(3u, group->seedPoints().size()) << c.what;
        std::vector<ParticleTraceData> back;
        group->traceData(0, &back);
        EXPECT_EQ(3u, back.size()) << c.what;
    }
    // Past the other checks nothing changes either.
    record.clear();
    group->setTraceData(5, ugThreeTraces());
    EXPECT_TRUE(record.has("frameIndex < m_frameSet->GetNumFrames()", "frameIndex out of bounds"));
    // A group outside any model fails the check for a frame set, and its seed points stay empty
    // too, so they are not set ahead of that check.
    loose->setTraceData(0, ugThreeTraces());
    EXPECT_TRUE(record.has("m_frameSet.notNull()"));
    EXPECT_TRUE(loose->seedPoints().empty());
    group->traceData(0, nullptr);
    EXPECT_TRUE(record.has("groupDataArr", "groupDataArr cannot be NULL"));
    double lo = 0;
    // The minimum's pointer is valid here, so the failure is due to the maximum alone, and the
    // call returns false as it does for a frame without times.
    EXPECT_FALSE(m.model->particleTraceTimeRange(0, &lo, nullptr));
    EXPECT_TRUE(record.has("maximumTime", "maximumTime cannot be NULL"));
}

TEST(UgParticleTrace, GridPointsFollowTheExample)
{
    // Three points across, two rows and a spacing of 1 are centered on the given point: x takes 1,
    // 0 and -1, and y takes -0.5 and 0.5. The order counts, with x running through a whole row
    // before y moves on.
    const std::vector<qln::Vec3d> points =
        ParticleTraceUtils::computeGridPoints(qln::Vec3d(0, 0, 0), qln::Vec3d(0, 0, 1), 3, 2, 1.0);
    const std::vector<qln::Vec3d> expected = {{1, -0.5, 0}, {0, -0.5, 0}, {-1, -0.5, 0},
                                              {1, 0.5, 0},  {0, 0.5, 0},  {-1, 0.5, 0}};
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x(), points[i].x(), 1e-12) << i;
        EXPECT_NEAR(expected[i].y(), points[i].y(), 1e-12) << i;
        EXPECT_NEAR(expected[i].z(), points[i].z(), 1e-12) << i;
    }
    // Along x the start direction is y: v = (0, 0, 1), u = (0, -1, 0).
    const std::vector<qln::Vec3d> sideways =
        ParticleTraceUtils::computeGridPoints(qln::Vec3d(5, 0, 0), qln::Vec3d(1, 0, 0), 2, 1, 2.0);
    // Two points with a spacing of 2 lie one unit to either side of the center. The first is at
    // minus u, and as u points along -y its y is +1; x stays at the center's 5.
    ASSERT_EQ(2u, sideways.size());
    EXPECT_NEAR(1.0, sideways[0].y(), 1e-12);
    EXPECT_NEAR(-1.0, sideways[1].y(), 1e-12);
    EXPECT_NEAR(5.0, sideways[1].x(), 1e-12);
    // A count of zero in one direction leaves no points at all, whatever the other count is.
    EXPECT_TRUE(ParticleTraceUtils::computeGridPoints(qln::Vec3d(0, 0, 0), qln::Vec3d(0, 0, 1), 0, 4, 1).empty());
}
