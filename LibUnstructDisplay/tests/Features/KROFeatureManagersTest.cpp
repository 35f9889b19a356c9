/*
 * Runs one set of typed tests over the four feature managers to hold them to the same behaviour,
 * then adds plain tests for what differs between them. A manager is an ordered table of parameter
 * and attribute records, reached by index or by id, with one active id or -1 for none. Indices
 * shift when a feature is removed, ids do not, so the tests check both after changes. Versions on
 * the parameter records show which calls count as a change, and reference counts show who holds a
 * record.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using krtest::ExpectAssert;

namespace {

// These overloads give the differently named count methods one name, so the typed tests can be
// written once. An overload for a further manager belongs above the templates that call it.
int FeatureCount(const KRCutPlaneManager& m) { return m.GetNumPlanes(); }
int FeatureCount(const KRCutSurfaceManager& m) { return m.GetNumSurfaces(); }
int FeatureCount(const KRIsoSurfaceManager& m) { return m.GetNumSurfaces(); }
int FeatureCount(const KRIsoVolumeManager& m) { return m.GetNumVolumes(); }

// Ids in index order, so a comparison also catches features that moved.
template <class M>
std::vector<int> FeatureIDs(const M& m)
{
    std::vector<int> ids;
    for (int i = 0; i < FeatureCount(m); ++i)
        ids.push_back(m.GetID(i));
    return ids;
}

template <class M>
class FeatureManagerTest : public ::testing::Test
{
};

using FeatureManagerTypes =
    ::testing::Types<KRCutPlaneManager, KRCutSurfaceManager, KRIsoSurfaceManager, KRIsoVolumeManager>;
// The typed tests below are instantiated for each manager in the list. A type added there needs
// the whole interface they use, plus a FeatureCount overload.
TYPED_TEST_SUITE(FeatureManagerTest, FeatureManagerTypes);

} // namespace

TYPED_TEST(FeatureManagerTest, NewManagerIsEmpty)
{
    const TypeParam m;
    EXPECT_EQ(0, FeatureCount(m));
    EXPECT_EQ(-1, m.GetActiveID());
    EXPECT_EQ(-1, m.FindActive());
    EXPECT_EQ(0, m.FindNextID(0));
    KRResultIDArray ids;
    // A leftover entry, to show that the call empties the array before filling it.
    ids.AddGrow(KRResultID(1, 1));
    EXPECT_EQ(0, m.GetAllReferencedVectorIDs(&ids));
    EXPECT_EQ(0, ids.GetNumItems());
}

TYPED_TEST(FeatureManagerTest, AddRemoveAndActiveFollowTheTable)
{
    enum Op
    {
        AddID,
        Remove,
        RemoveByID,
        SetActiveID,
        RemoveAll
    };
    // One operation with the table and active id expected after it. The argument is an index for
    // Remove but an id for AddID, RemoveByID and SetActiveID, where -1 asks AddID for the next
    // free id and SetActiveID for no active feature.
    struct Step
    {
        Op op;
        int arg;
        int result;   // index for adds, 0/1 for the boolean answers, unused otherwise
        std::vector<int> ids;
        int active;
    };
    // The steps run on one manager, so a row starts from the state the row before it left, and
    // inserting or moving a row changes what follows. For example, removing index 0 from {0, 2, 1}
    // with id 0 active leaves {2, 1}, and id 2, now at index 0, becomes active.
    const Step steps[] = {
        {AddID, -1, 0, {0}, 0},
        {AddID, -1, 1, {0, 1}, 1},
        {AddID, -1, 2, {0, 1, 2}, 2},
        {Remove, 1, 0, {0, 2}, 2},
        {AddID, -1, 2, {0, 2, 1}, 1},          // the gap is filled, at the end of the list
        {AddID, 2, -1, {0, 2, 1}, 1},          // taken: nothing changes
        {SetActiveID, 0, 1, {0, 2, 1}, 0},
        {Remove, 0, 0, {2, 1}, 2},             // the feature that takes the index
        {SetActiveID, 1, 1, {2, 1}, 1},
        {Remove, 1, 0, {2}, 2},                // the last one: the new last one
        {SetActiveID, 7, 0, {2}, 2},
        {RemoveByID, 7, 0, {2}, 2},
        {Remove, 0, 0, {}, -1},
        {AddID, 5, 0, {5}, 5},
        {AddID, -1, 1, {5, 0}, 0},
        {SetActiveID, -1, 1, {5, 0}, -1},
        {AddID, 3, 2, {5, 0, 3}, 3},
        {SetActiveID, 5, 1, {5, 0, 3}, 5},
        {Remove, 2, 0, {5, 0}, 5},             // not the active one
        {RemoveByID, 5, 1, {0}, 0},
        {RemoveAll, 0, 0, {}, -1},
    };
    TypeParam m;
    int iStep = 0;
    for (const Step& s : steps)
    {
        switch (s.op)
        {
        case AddID:
            EXPECT_EQ(s.result, m.Add(s.arg, false)) << iStep;
            break;
        case Remove:
            m.Remove(s.arg);
            break;
        case RemoveByID:
            EXPECT_EQ(s.result != 0, m.RemoveByID(s.arg)) << iStep;
            break;
        case SetActiveID:
            EXPECT_EQ(s.result != 0, m.SetActiveID(s.arg)) << iStep;
            break;
        case RemoveAll:
            m.RemoveAll();
            break;
        }
        EXPECT_EQ(s.ids, FeatureIDs(m)) << iStep;
        EXPECT_EQ(s.active, m.GetActiveID()) << iStep;
        // Find asserts on a negative id, so the case without an active feature is answered here
        // without calling it.
        EXPECT_EQ(s.active < 0 ? -1 : m.Find(s.active), m.FindActive()) << iStep;
        ++iStep;
    }
}

TYPED_TEST(FeatureManagerTest, NextFreeIDIsTheFirstGapFromTheStart)
{
    TypeParam m;
    for (int id : {0, 5, 6, 8})
        ASSERT_GE(m.Add(id, false), 0);
    // The search goes upward from the start id and may return that id itself: with 0, 5, 6 and 8
    // taken, 5 leads past 6 to 7, while 3 is free and comes back unchanged.
    EXPECT_EQ(7, m.FindNextID(5));
    EXPECT_EQ(1, m.FindNextID(0));
    EXPECT_EQ(3, m.FindNextID(3));
    m.RemoveAll();
    for (int id : {0, 1, 2})
        ASSERT_GE(m.Add(id, false), 0);
    EXPECT_EQ(5, m.FindNextID(5));
    EXPECT_EQ(3, m.FindNextID(0));
    // The top of the id range: INT_MAX means that no id is free.
    ASSERT_GE(m.Add(INT_MAX - 1, false), 0);
    EXPECT_EQ(INT_MAX, m.FindNextID(INT_MAX - 1));
    ExpectAssert([&] { m.FindNextID(-1); }, "iStartID >= 0");
    ExpectAssert([&] { m.Add(-2, false); }, "iID >= -1");
}

TYPED_TEST(FeatureManagerTest, CopyActiveStartsFromTheActiveRecords)
{
    TypeParam m;
    // An empty manager gives defaults.
    ASSERT_EQ(0, m.Add(-1, true));
    m.SetDescription(0, KRString("first"));
    m.SetMapScalarID(0, KRResultID(4, 1));
    // Moves the version away from that of a fresh record, so that the check further down can tell
    // a copied version from a new one.
    m.GetParameters(0)->IncreaseVersion();
    const int iVersion = m.GetParameters(0)->GetVersion();
    ASSERT_EQ(1, m.Add(-1, true));
    EXPECT_EQ(1, m.GetID(1));
    EXPECT_TRUE(m.GetDescription(1) == KRString("first"));
    EXPECT_TRUE(m.GetMapScalarID(1) == KRResultID(4, 1));
    // The copied version, raised once by the new id.
    EXPECT_EQ(iVersion + 1, m.GetParameters(1)->GetVersion());
    // Without an active feature the new records are the defaults.
    m.SetActiveID(-1);
    // The true flag has nothing to copy from now, though features 0 and 1 still exist: the active
    // one counts, not the last one.
    ASSERT_EQ(2, m.Add(-1, true));
    EXPECT_TRUE(m.GetMapScalarID(2) == KR_NO_RESULT_ID);
    EXPECT_FALSE(m.GetDescription(2) == KRString("first"));
}

TYPED_TEST(FeatureManagerTest, RangeOperationsFollowTheVersionRule)
{
    TypeParam m;
    // -1 on an empty manager does nothing.
    m.ForceRecompute(-1);
    m.SetMapScalarID(-1, KRResultID(1, 0));
    for (int i = 0; i < 3; ++i)
        m.Add(-1, false);
    // Versions are compared with those taken here, so the test does not depend on how much Add
    // itself raises them.
    std::vector<int> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(m.GetParameters(i)->GetVersion());
    m.ForceRecompute(-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(before[i] + 1, m.GetParameters(i)->GetVersion());
    m.SetMapScalarID(1, KRResultID(2, 0));
    // Taken after the first call has stored the value; storing an equal value again must not raise
    // the version, which would signal a change that did not happen.
    const int v = m.GetParameters(1)->GetVersion();
    m.SetMapScalarID(1, KRResultID(2, 0));
    EXPECT_EQ(v, m.GetParameters(1)->GetVersion());
    EXPECT_TRUE(m.GetMapScalarID(0) == KR_NO_RESULT_ID);
    m.SetMapVectorID(-1, KRResultID(3, 0));
    EXPECT_EQ(2, m.FindMapScalarID(KRResultID(2, 0)) + 1);
    // All three features hold this vector id, and the lowest index is returned.
    EXPECT_EQ(0, m.FindMapVectorID(KRResultID(3, 0)));
    EXPECT_EQ(-1, m.FindMapVectorID(KRResultID(3, 1)));

    // Takes no index: the mask goes to the whole table, and feature 2 is read as a sample.
    m.SetElementVisibleMask(3, 1);
    unsigned char mask = 0;
    unsigned char criterion = 0;
    m.GetParameters(2)->GetElementVisibleMask(&mask, &criterion);
    EXPECT_EQ(3, mask);
    EXPECT_EQ(1, criterion);

    // SetParameters copies the whole record, id and version included.
    m.SetParameters(-1, *m.GetParameters(1));
    for (int i = 0; i < 3; ++i)
    {
        // The source record lies inside the range being written, so it is also assigned to itself
        // and must come through intact. Afterwards the three features share one id.
        EXPECT_EQ(m.GetID(1), m.GetID(i));
        EXPECT_EQ(m.GetParameters(1)->GetVersion(), m.GetParameters(i)->GetVersion());
    }
    // Lookups by id then find the lowest index.
    EXPECT_EQ(0, m.Find(m.GetID(1)));

    int first = 0;
    int last = 0;
    // With three features, -1 means the range 0 to 2 and an index from 0 to 2 means itself; -2 and
    // 3 are refused.
    EXPECT_FALSE(m.ValidateIdxAndGetRange(-2, &first, &last));
    EXPECT_FALSE(m.ValidateIdxAndGetRange(3, &first, &last));
    EXPECT_TRUE(m.ValidateIdxAndGetRange(2, &first, &last));
    EXPECT_EQ(2, first);
    EXPECT_EQ(2, last);
    EXPECT_TRUE(m.ValidateIdxAndGetRange(-1, &first, &last));
    EXPECT_EQ(0, first);
    EXPECT_EQ(2, last);
    ExpectAssert([&] { m.ForceRecompute(3); }, "bValid");
    ExpectAssert([&] { m.GetParameters(3); }, "ValidIndex(iIndex)");
    ExpectAssert([&] { m.Find(-1); }, "iID >= 0");
}

TYPED_TEST(FeatureManagerTest, AttributesAreCopiedIntoEveryRecordOfTheRange)
{
    TypeParam m;
    m.Add(-1, false);
    m.Add(-1, false);
    auto* pFirst = m.GetAttributes(0);
    auto attributes = *pFirst;
    // Copies values into the existing records, so pointers obtained earlier from GetAttributes
    // stay valid.
    m.SetAttributes(-1, attributes);
    // The records stay the manager's own objects.
    EXPECT_EQ(pFirst, m.GetAttributes(0));
    EXPECT_NE(m.GetAttributes(0), m.GetAttributes(1));
    const int v = m.GetParameters(0)->GetVersion();
    m.SetAttributes(0, attributes);
    // Attributes concern appearance and leave the version of the parameters alone.
    EXPECT_EQ(v, m.GetParameters(0)->GetVersion());
}

TEST(FeatureManagers, CutSurfacesStartFromTheManagerDefaults)
{
    KRCutSurfaceManager m;
    ASSERT_EQ(0, m.Add(-1, false));
    EXPECT_TRUE(m.GetDescription(0) == KRString("Cut surface"));
    EXPECT_EQ(0, m.GetID(0));
    EXPECT_TRUE(m.GetAttributes(0)->GetVisible());
}

TEST(FeatureManagers, AddingRecordsSharesThemAndLeavesTheActiveFeature)
{
    KRIsoSurfaceManager m;
    m.Add(-1, false);
    zvl::ref<KRIsoSurfaceParameters> params = new KRIsoSurfaceParameters;
    zvl::ref<KRIsoSurfaceAttributes> attribs = new KRIsoSurfaceAttributes;
    EXPECT_EQ(1, m.Add(params.get(), attribs.get()));
    EXPECT_EQ(1, params->GetID());
    // One reference is ours and one the manager's; the record is shared, not copied.
    EXPECT_EQ(2, params->refCount());
    EXPECT_EQ(2, attribs->refCount());
    // Unlike Add with an id, adding finished records does not make the new feature active.
    EXPECT_EQ(0, m.GetActiveID());
    // The caller's changes reach the manager's record.
    params->SetIsoScalarValue(2.5);
    EXPECT_EQ(2.5, m.GetIsoScalarValue(1));

    // An id already used is appended all the same; Find answers the lower
    // index.
    zvl::ref<KRIsoSurfaceParameters> dup = new KRIsoSurfaceParameters;
    dup->SetID(0);
    // The attribute record is passed without a reference of ours, so the manager's reference alone
    // keeps it alive.
    EXPECT_EQ(2, m.Add(dup.get(), new KRIsoSurfaceAttributes));
    EXPECT_EQ(0, m.Find(0));
    m.Remove(1);
    EXPECT_EQ(1, params->refCount());
    m.RemoveAll();
    // Removing index 1 moved this record from index 2 to 1; RemoveAll then releases it, leaving
    // our reference.
    EXPECT_EQ(1, dup->refCount());
}

TEST(FeatureManagers, ReferencedScalarsAreListedOnceInOrderOfAppearance)
{
    KRCutPlaneManager planes;
    planes.Add(-1, false);
    planes.Add(-1, false);
    planes.Add(-1, false);
    planes.SetMapScalarID(-1, KRResultID(5, -1));
    // An id whose first number is -1 is not listed, whereas -1 as the second number, as in (5,
    // -1), does not keep an id out.
    planes.GetParameters(1)->SetContourLinesID(KRResultID(-1, 3));
    planes.GetParameters(2)->SetContourLinesID(KRResultID(7, 0));
    KRResultIDArray ids;
    EXPECT_EQ(2, planes.GetAllReferencedScalarIDs(&ids));
    EXPECT_TRUE(ids.Get(0) == KRResultID(5, -1));
    EXPECT_TRUE(ids.Get(1) == KRResultID(7, 0));
    planes.SetMapVectorID(1, KRResultID(2, 2));
    EXPECT_EQ(1, planes.GetAllReferencedVectorIDs(&ids));
    EXPECT_TRUE(ids.Get(0) == KRResultID(2, 2));
    ExpectAssert([&] { planes.GetAllReferencedScalarIDs(nullptr); }, "paIDs");

    KRIsoSurfaceManager iso;
    iso.Add(-1, false);
    iso.Add(-1, false);
    iso.SetIsoScalarID(0, KRResultID(9, 0));
    iso.SetIsoScalarID(1, KRResultID(8, 0));
    iso.SetMapScalarID(1, KRResultID(9, 0));
    iso.GetParameters(0)->SetContourLinesID(KRResultID(6, 0));
    // Without the iso scalars, 8 is not listed; 9 is, as a mapped scalar.
    EXPECT_EQ(2, iso.GetAllReferencedScalarIDs(&ids, false));
    // The list follows the features in order: 6 is the contour id of feature 0, 9 the mapped id of
    // feature 1.
    EXPECT_TRUE(ids.Get(0) == KRResultID(6, 0));
    EXPECT_TRUE(ids.Get(1) == KRResultID(9, 0));
    EXPECT_EQ(3, iso.GetAllReferencedScalarIDs(&ids, true));
    // Now 9 comes first, as the iso scalar of feature 0, and its second appearance as the mapped
    // scalar of feature 1 is dropped.
    EXPECT_TRUE(ids.Get(0) == KRResultID(9, 0));
    EXPECT_TRUE(ids.Get(1) == KRResultID(6, 0));
    EXPECT_TRUE(ids.Get(2) == KRResultID(8, 0));
    EXPECT_EQ(1, iso.FindComputeID(KRResultID(8, 0)));
    // Both numbers of the id must match for a feature to be found.
    EXPECT_EQ(-1, iso.FindComputeID(KRResultID(8, 1)));

    KRIsoVolumeManager vol;
    vol.Add(-1, false);
    vol.SetIsoScalarID(-1, KRResultID(4, 0));
    vol.SetMinIsoScalarValue(0, -1.0);
    vol.SetMaxIsoScalarValue(0, 2.0);
    // The iso scalar is the one scalar set on this volume, so leaving iso scalars out gives an
    // empty list.
    EXPECT_EQ(0, vol.GetAllReferencedScalarIDs(&ids, false));
    EXPECT_EQ(1, vol.GetAllReferencedScalarIDs(&ids, true));
    EXPECT_EQ(-1.0, vol.GetMinIsoScalarValue(0));
    EXPECT_EQ(2.0, vol.GetMaxIsoScalarValue(0));
    EXPECT_EQ(0, vol.FindComputeID(KRResultID(4, 0)));
}
