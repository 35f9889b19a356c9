// The traces of a frame read through the trace query: traces the frame set
// computed through the bar's vector 2 (with and without the scalar 1 mapped
// on them, a seed outside the bar tracing nothing), traces a host handed
// over, the choice of group and frame, and the refused calls.

#include "UgFeatureTestSupport.h"

#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgVisualizationParticleTraceQuery.h"

#include "DisplayModel/KROFrameSet.h"

#include <cfloat>
#include <functional>

using namespace qln::ug;
using ugtest::ContinueAndRecord;
using ugtest::UgBarModel;

namespace {

// Packs the three lists as they are, without comparing their lengths. Tests use this to hand over
// traces without scalars, or with positions alone.
ParticleTraceData ugQueryTrace(std::vector<qln::Vec3d> positions, std::vector<double> times,
                               std::vector<double> scalars)
{
    ParticleTraceData data;
    data.setPositions(positions);
    data.setTimeStamps(times);
    data.setScalarValues(scalars);
    return data;
}

// A group tracing vector 2 from the seeds, forward only.
qln::PtrRef<ParticleTraceGroup> ugQueryGroup(std::vector<qln::Vec3d> seeds, int mapScalarId)
{
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVectorResultId(2);
    group->setMapScalarResultId(mapScalarId);
    // Tracing forward only makes the seed the first point of its trace, which the test relies on
    // when it compares positions[0].
    group->setComputeBackward(false);
    group->setSeedPoints(seeds);
    return group;
}

} // namespace

TEST(UgVisualizationParticleTraceQuery, ComputedTracesOnePerSeedWithPointsInSeedOrder)
{
    UgBarModel m;
    // The seed that traces nothing stands between two good ones, so the result must close the gap:
    // trace 1 belongs to the third seed. The id -1 maps no scalar.
    qln::PtrRef<ParticleTraceGroup> plain = ugQueryGroup({{0.5, 0.5, 0.5}, {9, 9, 9}, {0.5, 0.2, 0.5}}, -1);
    qln::PtrRef<ParticleTraceGroup> mapped = ugQueryGroup({{0.5, 0.1, 0.5}}, 1);
    // The order of these two calls gives the group indices used below: 0 for the plain group, 1
    // for the mapped one.
    m.model->addParticleTraceGroup(plain.p());
    m.model->addParticleTraceGroup(mapped.p());
    ASSERT_TRUE(m.update());
    // The frame set traces when a frame is shown; headless, it is asked.
    ASSERT_TRUE(m.model->m_pimpl->krFrameSet()->UpdateParticleTraces(0, true, nullptr));

    VisualizationParticleTraceQuery query(m.model.p(), 0, 0);
    EXPECT_EQ(2u, query.groupCount());
    // Five default traces go in and two must come out, so the output is replaced, not appended to
    // or filled in place.
    std::vector<ParticleTraceData> traces(5);
    query.traceData(0, &traces);
    ASSERT_EQ(2u, traces.size()) << "the seed outside the bar traces no point";
    const double seedY[] = {0.5, 0.2};
    for (size_t i = 0; i < traces.size(); ++i)
    {
        const std::vector<qln::Vec3d> positions = traces[i].positions();
        // At least two points are needed, or the first and the last would be the same and the
        // comparison in y would have nothing to compare.
        ASSERT_GT(positions.size(), 1u) << i;
        EXPECT_EQ(qln::Vec3d(0.5, seedY[i], 0.5), positions[0]) << i;
        EXPECT_EQ(positions.size(), traces[i].timeStamps().size()) << i;
        EXPECT_TRUE(traces[i].scalarValues().empty()) << "no scalar mapped, trace " << i;
        // The field (x, 1, 0) carries the particle up in y, in the plane z = 0.5.
        EXPECT_GT(positions.back().y(), positions[0].y()) << i;
        // The z coordinate has been through the tracing arithmetic, so a few units of rounding are
        // allowed here, while the seed itself is compared exactly.
        EXPECT_DOUBLE_EQ(0.5, positions.back().z()) << i;
    }

    query.traceData(1, &traces);
    ASSERT_EQ(1u, traces.size());
    const std::vector<qln::Vec3d> positions = traces[0].positions();
    const std::vector<double> scalars = traces[0].scalarValues();
    EXPECT_EQ(qln::Vec3d(0.5, 0.1, 0.5), positions[0]);
    // There must be a scalar and a time for each point, including points without a value, so that
    // one index fits all three lists.
    ASSERT_EQ(positions.size(), scalars.size());
    ASSERT_EQ(positions.size(), traces[0].timeStamps().size());
    // Where the trace leaves the bar it has no value.
    for (size_t p = 0; p < positions.size(); ++p)
    {
        // DBL_MAX marks a point without a value. The checks after the loop require a value at the
        // seed, so the loop can't pass by skipping all the points.
        if (scalars[p] == DBL_MAX) continue;
        // Scalar 1 equals x, so the value interpolated at a point must be the point's own x, up to
        // rounding.
        EXPECT_NEAR(positions[p].x(), scalars[p], 1e-9) << "scalar 1 is x, point " << p;
    }
    EXPECT_NE(DBL_MAX, scalars[0]) << "the seed lies in the bar";
    EXPECT_EQ(DBL_MAX, scalars.back());
}

TEST(UgVisualizationParticleTraceQuery, HandedOverTracesOfTheQueriedFrameOnly)
{
    // Two states give the frames 0 and 1. The traces are handed to frame 1 alone, so a query that
    // ignored its frame would be caught.
    UgBarModel m({1, 2});
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVectorResultId(2);
    m.model->addParticleTraceGroup(group.p());
    ASSERT_TRUE(m.update());
    // The two traces differ in length, and the second has no scalars. Mixed-up traces or invented
    // scalar values would show in the comparison.
    const std::vector<ParticleTraceData> given = {
        ugQueryTrace({{0.5, 0.5, 0.5}, {1, 0.5, 0.5}}, {0, 1}, {5, 6}),
        ugQueryTrace({{0.5, 0.2, 0.5}, {1, 0.2, 0.5}, {2, 0.2, 0.5}}, {0.5, 1.5, 2.5}, {}),
    };
    // Handed over after the update, and there is no further update before the queries read the
    // traces.
    group->setTraceData(1, given);

    std::vector<ParticleTraceData> traces;
    VisualizationParticleTraceQuery second(m.model.p(), 1, 0);
    second.traceData(0, &traces);
    ASSERT_EQ(given.size(), traces.size());
    for (size_t i = 0; i < given.size(); ++i)
    {
        EXPECT_EQ(given[i].positions(), traces[i].positions()) << i;
        EXPECT_EQ(given[i].timeStamps(), traces[i].timeStamps()) << i;
        EXPECT_EQ(given[i].scalarValues(), traces[i].scalarValues()) << i;
    }
    VisualizationParticleTraceQuery first(m.model.p(), 0, 0);
    // The vector still holds the two traces of the second frame. A valid frame without traces
    // empties it, in contrast to the refused frame below, which leaves it as it was.
    first.traceData(0, &traces);
    EXPECT_TRUE(traces.empty()) << "the first frame has no traces";

    // A frame past the model's is refused by the group; the output stays.
    traces = given;
    ContinueAndRecord recorder;
    VisualizationParticleTraceQuery outside(m.model.p(), 2, 0);
    outside.traceData(0, &traces);
    EXPECT_UG_CHECK(recorder, "", "frameIndex out of bounds");
    EXPECT_EQ(given.size(), traces.size());
}

TEST(UgVisualizationParticleTraceQuery, TheQueryKeepsItsModel)
{
    UgBarModel m;
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    m.model->addParticleTraceGroup(group.p());
    ASSERT_TRUE(m.update());
    group->setTraceData(0, {ugQueryTrace({{0.5, 0.5, 0.5}, {1, 0.5, 0.5}}, {0, 1}, {})});
    VisualizationParticleTraceQuery query(m.model.p(), 0, 0);
    // Drops the test's own references to the model and its source. The query must hold a reference
    // itself, since the calls below go through the model.
    m.model = nullptr;
    m.source = nullptr;
    ASSERT_EQ(1u, query.groupCount());
    std::vector<ParticleTraceData> traces;
    query.traceData(0, &traces);
    ASSERT_EQ(1u, traces.size());
    EXPECT_EQ(2u, traces[0].positions().size());
}

TEST(UgVisualizationParticleTraceQuery, RefusedCallsLeaveTheOutputAlone)
{
    UgBarModel m;
    ASSERT_TRUE(m.update());
    ContinueAndRecord recorder;
    // A null model is reported once on construction; after that the query acts as one with no
    // groups, so index 0 is already out of bounds in the table below.
    VisualizationParticleTraceQuery none(nullptr, 0, 0);
    EXPECT_UG_CHECK(recorder, "", "model cannot be NULL");
    EXPECT_EQ(0u, none.groupCount());

    UgBarModel bare;
    VisualizationParticleTraceQuery empty(bare.model.p(), 0, 0);
    EXPECT_EQ(0u, empty.groupCount());
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    // Added after the update, which is enough here: the cases need a group count of 1 and no
    // traces. Index 1 is then the first one refused.
    m.model->addParticleTraceGroup(group.p());
    VisualizationParticleTraceQuery one(m.model.p(), 0, 0);
    // One trace with a recognisable position, copied into the output before each case to show
    // whether a refused call changed it.
    const std::vector<ParticleTraceData> kept = {ugQueryTrace({{1, 2, 3}}, {}, {})};
    const struct
    {
        const char* what;
        std::function<void(std::vector<ParticleTraceData>*)> call;
        bool nullOutput;
        const char* message;
    } cases[] = {
        {"no model", [&](std::vector<ParticleTraceData>* out) { none.traceData(0, out); }, false,
         "groupIndex out of bounds"},
        {"no groups", [&](std::vector<ParticleTraceData>* out) { empty.traceData(0, out); }, false,
         "groupIndex out of bounds"},
        {"index at the count", [&](std::vector<ParticleTraceData>* out) { one.traceData(1, out); }, false,
         "groupIndex out of bounds"},
        {"no output", [&](std::vector<ParticleTraceData>* out) { one.traceData(0, out); }, true,
         "traceData cannot be NULL"},
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        std::vector<ParticleTraceData> out = kept;
        // In the null case the group index is valid, so the missing output is the one thing left
        // to refuse.
        c.call(c.nullOutput ? nullptr : &out);
        EXPECT_UG_CHECK(recorder, "", c.message) << c.what;
        // An ASSERT, because the next line reads the first entry.
        ASSERT_EQ(1u, out.size()) << c.what;
        EXPECT_EQ(kept[0].positions(), out[0].positions()) << c.what;
    }
}
