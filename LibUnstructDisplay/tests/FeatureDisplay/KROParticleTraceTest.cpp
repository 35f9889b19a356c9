/*
 * Checks how settings travel from a particle trace group to its parameter sets, and from the
 * groups in a manager to the display traces of a frame. Setters on a group derive values into one
 * parameter set per seed point, and version numbers tell which sets changed.
 * SyncWithParameterArray then matches the frame's traces to the manager's groups by group id, seed
 * index and seed-points version, so kept traces hold on to their data and outdated ones are
 * replaced. Further tests cover reference counts, scalar ranges and boxes, the frame set's shader
 * animation and refused arguments.
 */
#include "AssertTestSupport.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Algorithms/KROBasicParticle.h"
#include "Algorithms/KROParticleTraceData.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROResultIDArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The x coordinate equals the index, so a start position shows which seed point a parameter set
// belongs to. With n = 0 the array is empty.
KRVectorArray SeedPoints(int n)
{
    KRVectorArray a;
    for (int i = 0; i < n; ++i) a.AddGrow(KRVector(i, 0, 0));
    return a;
}

// The new group is returned as a bare pointer; callers put it into a zvl::ref at once, which then
// holds the first reference. Its seed points are set once here, so it starts with seed-points
// version 1.
KRParticleTraceGroup* Group(int iID, int iNumSeeds)
{
    KRParticleTraceGroup* pGroup = new KRParticleTraceGroup;
    pGroup->SetID(iID);
    pGroup->SetSeedPoints(SeedPoints(iNumSeeds));
    return pGroup;
}

// Copies the pointers, so the result still shows the old order after a synchronisation has changed
// the list. Entries whose traces were replaced must not be dereferenced then.
std::vector<KRDisplayParticleTrace*> Traces(const KRDisplayParticleTracePtrArray& list)
{
    std::vector<KRDisplayParticleTrace*> v;
    for (int i = 0; i < list.GetSize(); ++i) v.push_back(list.GetAt(i));
    return v;
}

} // namespace

TEST(ParticleTraceGroup, ParameterSetsFollowTheSettingsAndKeepUnchangedVersions)
{
    zvl::ref<KRParticleTraceGroup> group = Group(3, 2);
    ASSERT_EQ(2, group->GetNumTraces());
    EXPECT_EQ(1, group->GetSeedPointsVersion());
    // This pointer is read again after several setters, which works because they update the
    // existing sets in place. Changing the number of seed points makes new sets, so it isn't used
    // after SetSeedPoints at the end.
    const KRParticleTraceParameters* pFirst = group->internal_GetParticleTraceParameters(0);
    EXPECT_EQ(KRVector(1, 0, 0), group->internal_GetParticleTraceParameters(1)->GetStartPosition());
    EXPECT_EQ(5000, pFirst->GetMaxNumPoints());
    const int iVersion = pFirst->GetVersion();
    // Forward is already on, so no derived value changes and the version stays.
    group->SetForward(true);
    EXPECT_EQ(iVersion, pFirst->GetVersion());
    group->SetMapScalarID(KRResultID(4, -1));
    EXPECT_GT(pFirst->GetVersion(), iVersion);
    EXPECT_EQ(KRResultID(4, -1), pFirst->GetMapScalarID());
    const int iAfter = pFirst->GetVersion();
    group->IncreaseVersion();
    EXPECT_EQ(iAfter + 1, pFirst->GetVersion());
    group->SetSeedPoints(SeedPoints(0));
    EXPECT_EQ(0, group->GetNumTraces());
    EXPECT_EQ(2, group->GetSeedPointsVersion());
}

TEST(ParticleTraceAttributes, ChangingSettersRaiseTheVersion)
{
    KRParticleTraceAttributes attributes;
    EXPECT_TRUE(attributes.GetShowTrace());
    EXPECT_EQ(KR_PTDT_CYLINDERS, attributes.GetDrawType());
    EXPECT_EQ(KRByteColor::WHITE, attributes.GetColor());
    EXPECT_EQ(0, attributes.GetVersion());
    // Setting the current value is no change. The two setters after it do change something and add
    // one each, which gives 2.
    attributes.SetDrawType(KR_PTDT_CYLINDERS);
    EXPECT_EQ(0, attributes.GetVersion());
    attributes.SetDrawType(KR_PTDT_RIBBONS);
    attributes.SetShowStartPosition(false);
    EXPECT_EQ(2, attributes.GetVersion());
    // The refused radius leaves both the value and the version alone: the radius is still 1.0, and
    // IncreaseVersion, which returns the new number, goes from 2 to 3.
    asserttest::expectAssertRefused([&] { attributes.Set3DPrimitiveRadius(-1.0); }, "fRadius >= 0.0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    EXPECT_EQ(1.0, attributes.Get3DPrimitiveRadius());
    EXPECT_EQ(3, attributes.IncreaseVersion());
}

TEST(ParticleTraceManager, GroupsIdsAndReferencedResults)
{
    KRParticleTraceManager manager;
    EXPECT_EQ(0, manager.GetUnusedGroupID());
    zvl::ref<KRParticleTraceGroup> a = Group(4, 2), b = Group(1, 3);
    a->SetMapScalarID(KRResultID(7, -1));
    a->SetVectorID(KRResultID(3, -1));
    b->SetVectorID(KRResultID(3, -1));
    EXPECT_EQ(0, manager.AddGroup(a.p()));
    EXPECT_EQ(1, manager.AddGroup(b.p()));
    EXPECT_EQ(2, a->refCount());
    // One more than the highest id in use, 4 + 1, and not the first gap: 0, 2 and 3 are free as
    // well. An empty manager gives 0.
    EXPECT_EQ(5, manager.GetUnusedGroupID());
    EXPECT_EQ(5, manager.GetTotalNumTraces());
    EXPECT_EQ(1, manager.GetGroupIndex(1));
    EXPECT_EQ(1, manager.GetGroupIndex(b.p()));
    KRResultIDArray ids;
    // Group b has no scalar set and adds nothing to the count. Both groups use vector result 3,
    // which counts once in the call for the vectors.
    EXPECT_EQ(1, manager.GetAllReferencedScalarIDs(&ids, true));
    EXPECT_EQ(KRResultID(7, -1), ids.Get(0));
    EXPECT_EQ(1, manager.GetAllReferencedVectorIDs(&ids));
    EXPECT_TRUE(manager.IsScalarResultReferenced(KRResultID(7, -1)));
    EXPECT_FALSE(manager.IsScalarResultReferenced(KRResultID(3, -1)));
    // The manager gives up its own reference, and the one held by the test is left, so the count
    // drops from 2 to 1.
    manager.RemoveGroup(0);
    EXPECT_EQ(1, a->refCount());
    manager.RemoveAllGroups();
    EXPECT_EQ(0, manager.GetNumGroups());
    EXPECT_EQ(1, b->refCount());
}

TEST(DisplayParticleTraces, SyncKeepsTracesOfUnchangedSeedsAndReplacesChangedGroups)
{
    KRFrame frame;
    KRParticleTraceManager manager;
    zvl::ref<KRParticleTraceGroup> a = Group(1, 2), b = Group(2, 2);
    manager.AddGroup(a.p());
    manager.AddGroup(b.p());
    KRDisplayParticleTracePtrArray& list = *frame.GetParticleTraceList();
    ASSERT_TRUE(list.SyncWithParameterArray(&manager, &frame));
    ASSERT_EQ(4, list.GetSize());
    // Slots 0 and 1 belong to group 1, slots 2 and 3 to group 2. Only the last two of these
    // pointers are compared later, since the first two traces are replaced.
    const std::vector<KRDisplayParticleTrace*> first = Traces(list);
    EXPECT_EQ(2, list[2]->GetGroupID());
    EXPECT_EQ(1, list[3]->GetSeedPointIndex());
    EXPECT_EQ(3, frame.FindParticleTrace(2, 1));

    // New seed points of group 1 (the same number): its traces are new,
    // group 2's stay. Each trace holds data of its own, which tells a kept
    // trace from a new one whatever address the new one gets.
    std::vector<zvl::ref<KRParticleTraceData>> marks;
    for (KRDisplayParticleTrace* pTrace : first)
    {
        marks.push_back(new KRParticleTraceData);
        pTrace->SetData(marks.back().p());
    }
    // The points are equal to the old ones, yet the call raises the seed-points version, and that
    // alone makes both traces of the group count as outdated.
    a->SetSeedPoints(SeedPoints(2));
    list.SyncWithParameterArray(&manager, &frame);
    std::vector<KRDisplayParticleTrace*> now = Traces(list);
    EXPECT_EQ(nullptr, now[0]->GetData());
    EXPECT_EQ(nullptr, now[1]->GetData());
    EXPECT_EQ(first[2], now[2]);
    EXPECT_EQ(first[3], now[3]);
    EXPECT_EQ(marks[2].p(), now[2]->GetData());
    EXPECT_EQ(marks[3].p(), now[3]->GetData());
    EXPECT_EQ(a->GetSeedPointsVersion(), now[0]->GetSeedPointsVersion());

    // Removing group 1 moves group 2's traces forward with their data.
    zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
    // Takes the place of the mark set earlier, so the check after the removal sees data attached
    // to the trace since the last synchronisation.
    now[2]->SetData(data.p());
    manager.RemoveGroup(0);
    list.SyncWithParameterArray(&manager, &frame);
    ASSERT_EQ(2, list.GetSize());
    EXPECT_EQ(first[2], list[0]);
    EXPECT_EQ(data.p(), list[0]->GetData());

    manager.RemoveAllGroups();
    list.SyncWithParameterArray(&manager, &frame);
    EXPECT_EQ(0, frame.GetNumParticleTraces());
}

TEST(DisplayParticleTraces, ScalarRangeAndBoxOfTheTracedPoints)
{
    KRFrame frame;
    KRDisplayParticleTrace trace(&frame, 1, 0, 1);
    EXPECT_EQ(-1, trace.GetParticleTraceAttributesVersion());
    KRParticleTraceParameters parameters;
    // The range is only given for the scalar the trace was computed with. That is why asking for
    // result 5 succeeds below and asking for result 6 returns false, although the data holds
    // values.
    parameters.SetMapScalarID(KRResultID(5, -1));
    trace.SetComputedParameters(parameters, false);
    zvl::ref<KRParticleTraceData> data = new KRParticleTraceData;
    data->Configure(false, true, false, 3);
    // The smallest value sits in the middle, so a range taken from just the first and last points
    // would fail. The points are (0,0,0), (1,2,0) and (2,4,0), which puts the upper corner of the
    // box at (2,4,0).
    const double values[] = {2.0, -1.0, 4.0};
    for (int i = 0; i < 3; ++i)
    {
        const int iPoint = data->AddPoint(KRVector(i, 2 * i, 0));
        data->SetMapScalarValue(iPoint, values[i]);
    }
    trace.SetData(data.p());
    KRRealMinMax range;
    ASSERT_TRUE(trace.GetScalarMinMax(KRResultID(5, -1), &range));
    EXPECT_EQ(-1.0, range.min);
    EXPECT_EQ(4.0, range.max);
    EXPECT_FALSE(trace.GetScalarMinMax(KRResultID(6, -1), &range));
    trace.UpdateBoundingBox();
    EXPECT_EQ(KRVector(2, 4, 0), trace.GetBoundingBox()->m_max);
}

TEST(DisplayParticleTraces, GroupsStopShaderAnimationAndGoWithTheDatabase)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::OpenGLCapabilities shader;
    shader.setSupportsShaderBasedPipeline(true);
    frameSet->ConfigureRenderingCapabilities(shader);
    frameSet->GetGenerator()->SetNumModeShapeFrames(4);
    // The animation must be active before the group is added; otherwise the EXPECT_FALSE below
    // would prove nothing about the group.
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    zvl::ref<KRParticleTraceGroup> group = Group(0, 1);
    frameSet->GetParticleTraceManager()->AddGroup(group.p());
    EXPECT_EQ(1, frameSet->GetNumParticleTraceGroups());
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->OnDatabaseChanged();
    EXPECT_EQ(0, frameSet->GetNumParticleTraceGroups());
}

// How each group setter reaches the parameter sets' versions: a derivation
// changes a set's version only where a value changed, except that an
// extrapolate ratio of 0 counts as a change every time and a new method
// object always does (so a group's new method retraces).
TEST(ParticleTraceGroup, SyncParamsRaisesVersionsOnlyForChangedValues)
{
    struct Case
    {
        const char* pszName;
        double fExtrapolateRatio;
        std::function<void(KRParticleTraceGroup&)> change;
        bool bRaised;
    };
    KRBasicParticle* pOther = new KRBasicParticle;
    // Keeps the method alive across the cases. Each case's group is released at the end of its
    // round, and without this reference that could free the method while pOther is still needed
    // afterwards.
    zvl::ref<KRParticleTraceMethod> other(pOther);
    // The two cases with forward left as it is differ only in the ratio. A setter derives all of
    // the group's settings again, so a ratio of 0 raises the versions even though the setter
    // called has nothing to do with it.
    const Case cases[] = {
        {"same seeds", 0.2, [](KRParticleTraceGroup& g) { g.SetSeedPoints(SeedPoints(3)); }, false},
        {"same forward", 0.2, [](KRParticleTraceGroup& g) { g.SetForward(true); }, false},
        {"same forward, ratio 0", 0.0, [](KRParticleTraceGroup& g) { g.SetForward(true); }, true},
        {"backward off", 0.2, [](KRParticleTraceGroup& g) { g.SetBackward(false); }, true},
        {"more points", 0.2, [](KRParticleTraceGroup& g) { g.SetMaxNumPoints(6000); }, true},
        {"vector", 0.2, [](KRParticleTraceGroup& g) { g.SetVectorID(KRResultID(9, -1)); }, true},
        {"same method", 0.2, [](KRParticleTraceGroup& g) { g.SetMethod(g.GetMethod()); }, false},
        {"new method", 0.2, [pOther](KRParticleTraceGroup& g) { g.SetMethod(pOther); }, true},
    };
    for (const Case& c : cases)
    {
        zvl::ref<KRParticleTraceGroup> group = Group(1, 3);
        // Set before the versions are noted, so that only the change under test can raise them.
        group->SetExtrapolateRatio(c.fExtrapolateRatio);
        std::vector<int> before;
        for (int i = 0; i < 3; ++i) before.push_back(group->internal_GetParticleTraceParameters(i)->GetVersion());
        c.change(*group);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.bRaised, group->internal_GetParticleTraceParameters(i)->GetVersion() != before[i])
                << c.pszName << " set " << i;
    }
    // The group holds one reference to its method and shares it with the sets.
    zvl::ref<KRParticleTraceGroup> group = Group(1, 2);
    group->SetMethod(pOther);
    EXPECT_EQ(pOther, group->internal_GetParticleTraceParameters(1)->GetMethod());
}

// Fewer seed points make new parameter sets (defaults, not the old sets'
// own edits), each with the group's settings.
TEST(ParticleTraceGroup, ChangedSeedCountMakesNewParameterSets)
{
    zvl::ref<KRParticleTraceGroup> group = Group(1, 3);
    group->SetMaxNumPoints(77);
    // Written straight into the sets and unknown to the group. The new sets therefore go back to
    // the default of 20, while the 77 points set on the group are derived into them again.
    for (int i = 0; i < 3; ++i) group->internal_GetParticleTraceParameters(i)->SetNumExtrapolateIterations(7);
    group->SetSeedPoints(SeedPoints(2));
    ASSERT_EQ(2, group->GetNumTraces());
    for (int i = 0; i < 2; ++i)
    {
        const KRParticleTraceParameters* pNew = group->internal_GetParticleTraceParameters(i);
        EXPECT_EQ(77, pNew->GetMaxNumPoints());
        EXPECT_EQ(KRVector(i, 0, 0), pNew->GetStartPosition());
        EXPECT_EQ(20, pNew->GetNumExtrapolateIterations()) << i;
    }
}

TEST(ParticleTraceGroup, RefusesIndicesOutsideTheGroupAndManager)
{
    zvl::ref<KRParticleTraceGroup> group = Group(1, 2);
    // The values just outside on either side; index 1, the last valid one of two, is checked after
    // the loop. The manager with its single group is tested the same way with -1 and 1.
    for (const int i : {-1, 2})
        asserttest::expectAssertRefused([&] { group->internal_GetParticleTraceParameters(i); },
                                        "iIndex >= 0 && iIndex < m_apParameters.GetSize()", nullptr,
                                        asserttest::MessagePlace::Anywhere);
    EXPECT_NE(nullptr, group->internal_GetParticleTraceParameters(1));
    KRParticleTraceManager manager;
    manager.AddGroup(group.p());
    for (const int i : {-1, 1})
        asserttest::expectAssertRefused([&] { manager.GetGroup(i); }, "iIndex >= 0 && iIndex < m_apGroups.GetSize()",
                                        nullptr, asserttest::MessagePlace::Anywhere);
    EXPECT_EQ(group.p(), manager.GetGroup(0));
    asserttest::expectAssertRefused([&] { manager.AddGroup(nullptr); }, "pGroup", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}
