/*
 * Exercises the expansion manager, which ties elements to expansion slots, directions and, if
 * asked for, a fixed number of eccentricity vectors per element. Tests fill slots with
 * AddExpansion, size the per-element arrays with SetNumItems, write entries and read them back by
 * element. A lookup that finds nothing is expected to give null or the zero vector. Bad arguments
 * are tested in two ways: ExpectAssert looks for the assert's text, while ContinueOnAssert lets
 * the call run on so that its fallback result can be checked.
 */
#include "DataModel/KROElementExpansionManager.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROStringArray.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using krtest::ExpectAssert;

// Counts its own destructions, to prove the manager deletes each expansion once.
class CountingExpansion : public KRElementExpansion
{
public:
    explicit CountingExpansion(int* piDeleted)
        : KRElementExpansion(KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION, KR_CROSSECTION_BAR), m_piDeleted(piDeleted)
    {
    }
    ~CountingExpansion() override { ++*m_piDeleted; }
    KRFloatArray GetParameters() const override { return KRFloatArray(); }
    void GetParametersAndNames(KRStringArray&, KRFloatArray&) const override {}
    void SetParameterValues(const KRFloatArray&) override {}
    void Scale(float) override {}

private:
    // Not owned. The destructor writes through it, so the counter must outlive the expansion and
    // with it the manager that deletes the expansion.
    int* m_piDeleted;
};

// Compares exactly, with no tolerance: -0.0 passes as zero, and NaN in any component fails.
bool IsZero(const KRVector& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

TEST(KRElementExpansionManager, NewManagerIsEmptyWithFlagsOff)
{
    KRElementExpansionManager manager(true, 3);
    EXPECT_EQ(3, manager.GetNumEccentricitiesPerElement());
    EXPECT_EQ(0, manager.GetNumExpansions());
    // Asking for eccentricities in the constructor makes no array yet; that waits for SetNumItems.
    EXPECT_EQ(nullptr, manager.GetEccentricities());
    EXPECT_FALSE(manager.GetUseLOD());
    EXPECT_FALSE(manager.GetDrawTesselatedMesh());
    EXPECT_FALSE(manager.GetMapAllElementsToSingleExpansion());
    manager.SetUseLOD(true);
    manager.SetDrawTesselatedMesh(true);
    EXPECT_TRUE(manager.GetUseLOD());
    EXPECT_TRUE(manager.GetDrawTesselatedMesh());
}

TEST(KRElementExpansionManager, EccentricitiesRequireAPositiveCount)
{
    ExpectAssert([] { KRElementExpansionManager manager(true, 0); }, "iNumEccPerElmt > 0");
    // Without eccentricities a count of 0 is fine.
    KRElementExpansionManager manager(false, 0);
    EXPECT_EQ(0, manager.GetNumEccentricitiesPerElement());
}

TEST(KRElementExpansionManager, SizingResetsMappingDirectionsAndEccentricities)
{
    KRElementExpansionManager manager(true, 3);
    ASSERT_TRUE(manager.SetNumItems(4, true));
    // Adding an expansion maps no element to it, so the loop below still expects -1 everywhere
    // although slot 0 is filled.
    ASSERT_EQ(0, manager.AddExpansion(new KRBeamCrossSectionBar));
    ASSERT_EQ(4, manager.GetElementToExpansionMapping().GetNumItems());
    ASSERT_EQ(4, manager.GetDirections().GetNumItems());
    ASSERT_NE(nullptr, manager.GetEccentricities());
    // One vector per element and node: 4 elements times 3 nodes.
    ASSERT_EQ(12, manager.GetEccentricities()->GetNumItems());
    for (int e = 0; e < 4; ++e)
    {
        EXPECT_EQ(-1, manager.GetElementToExpansionMapping().Get(e));
        EXPECT_EQ(nullptr, manager.GetElementExpansion(e)) << e;
        EXPECT_TRUE(IsZero(manager.GetDirection(e)));
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(IsZero(manager.GetEccentricity(e, j)));
    }

    manager.SetMapping(2, 0);
    manager.SetDirection(2, KRVector(0, 0, 1));
    manager.SetEccentricity(2, 1, KRVector(1, 2, 3));
    EXPECT_EQ(manager.GetExpansion(0), manager.GetElementExpansion(2));
    EXPECT_EQ(KRVector(0, 0, 1), manager.GetDirection(2));
    EXPECT_EQ(KRVector(1, 2, 3), manager.GetEccentricity(2, 1));
    // Element-major: element 2, node 1 sits at 2·3 + 1.
    EXPECT_EQ(KRVector(1, 2, 3), manager.GetEccentricities()->Get(7));

    // Sizing again starts over.
    manager.SetNumItems(4, true);
    EXPECT_EQ(nullptr, manager.GetElementExpansion(2));
    EXPECT_TRUE(IsZero(manager.GetDirection(2)));
    EXPECT_TRUE(IsZero(manager.GetEccentricity(2, 1)));
}

TEST(KRElementExpansionManager, NodesPastTheStoredCountGiveTheZeroVector)
{
    // Two eccentricities per element: the second segment of a three-node beam
    // asks for node 2.
    KRElementExpansionManager twoNodes(true, 2);
    twoNodes.SetNumItems(2, true);
    twoNodes.SetEccentricity(1, 1, KRVector(5, 5, 5));
    // The flat index would be 1·2 + 2 = 4, one past the 4 stored vectors, so the node has to be
    // checked against the count before the array is read.
    EXPECT_TRUE(IsZero(twoNodes.GetEccentricity(1, 2)));
    EXPECT_EQ(KRVector(5, 5, 5), twoNodes.GetEccentricity(1, 1));

    KRElementExpansionManager none(false, 0);
    none.SetNumItems(2, true);
    EXPECT_EQ(nullptr, none.GetEccentricities());
    // With no eccentricity array at all, reads still give zero, so callers need not ask first
    // whether the array exists.
    EXPECT_TRUE(IsZero(none.GetEccentricity(0, 0)));
    EXPECT_TRUE(IsZero(none.GetEccentricity(1, 2)));
}

TEST(KRElementExpansionManager, RejectsEccentricityWritesOutsideTheTable)
{
    KRElementExpansionManager manager(true, 2);
    // Until SetNumItems has run there is no array to write to, so sizing must come before the
    // first write.
    ExpectAssert([&] { manager.SetEccentricity(0, 0, KRVector(1, 1, 1)); }, "m_paEccentricities");
    manager.SetNumItems(2, true);
    // Node 2 of element 0 would land at 0·2 + 2 = 2, which is inside the array but belongs to
    // element 1, node 0. A bounds check on the flat index alone would let it through.
    ExpectAssert([&] { manager.SetEccentricity(0, 2, KRVector(1, 1, 1)); }, "m_iNumEccPerElmt > iElementNode");

    krtest::ContinueOnAssert keepGoing;
    // Flat index 2·2 + 0 = 4, one past the end; the next two writes both come to -1, once through
    // the element and once through the node.
    manager.SetEccentricity(2, 0, KRVector(1, 1, 1));
    manager.SetEccentricity(-1, 1, KRVector(1, 1, 1));
    manager.SetEccentricity(0, -1, KRVector(1, 1, 1));
    // Scans the whole table, so a rejected write that landed in some other element's entry would
    // show up too.
    for (int i = 0; i < manager.GetEccentricities()->GetNumItems(); ++i)
        EXPECT_TRUE(IsZero(manager.GetEccentricities()->Get(i)));
    EXPECT_TRUE(IsZero(manager.GetEccentricity(5, 1)));
    EXPECT_TRUE(IsZero(manager.GetEccentricity(0, -3)));
}

TEST(KRElementExpansionManager, SingleExpansionModeIgnoresTheMapping)
{
    KRElementExpansionManager manager(false, 0);
    manager.SetNumItems(3, true);
    // The manager owns the expansion once it is added and deletes it in its destructor, so the
    // test must not delete it.
    KRElementExpansion* pOnly = new KRBeamCrossSectionCylinder;
    manager.AddExpansion(pOnly);
    manager.SetMapAllElementsToSingleExpansion(true);
    EXPECT_EQ(pOnly, manager.GetElementExpansion(0));
    EXPECT_EQ(pOnly, manager.GetElementExpansion(2));
    // Element 100 is far past the 3 sized, yet it gets the expansion too: in this mode the element
    // index plays no part.
    EXPECT_EQ(pOnly, manager.GetElementExpansion(100));

    // A second slot leaves it open which expansion is the single one, so the lookup asserts
    // instead of picking the first.
    manager.AddExpansion(new KRBeamCrossSectionCylinder);
    ExpectAssert([&] { manager.GetElementExpansion(0); }, "GetNumExpansions() == 1");
}

TEST(KRElementExpansionManager, SingleExpansionModeWithoutSlotGivesNull)
{
    krtest::ContinueOnAssert keepGoing;
    KRElementExpansionManager manager(false, 0);
    manager.SetMapAllElementsToSingleExpansion(true);
    // No slot breaks the exactly-one rule just as two do; when the assert is passed over, the
    // lookup must not read slot 0.
    EXPECT_EQ(nullptr, manager.GetElementExpansion(0));
}

TEST(KRElementExpansionManager, EmptySlotsCountOnlyWhenAllAreAsked)
{
    KRElementExpansionManager manager(false, 0);
    EXPECT_EQ(0, manager.AddExpansion(new KRBeamCrossSectionBox));
    // A null expansion still takes up a slot, so the pipe below gets index 2 and slot numbers stay
    // in step with the calls.
    EXPECT_EQ(1, manager.AddExpansion(nullptr));
    EXPECT_EQ(2, manager.AddExpansion(new KRBeamCrossSectionPipe));
    EXPECT_EQ(3, manager.GetNumExpansions(true));
    EXPECT_EQ(2, manager.GetNumExpansions(false));
    EXPECT_EQ(nullptr, manager.GetExpansion(1));

    manager.SetNumItems(1, true);
    // Mapping to an empty slot is allowed; the element then has no expansion, just as if it were
    // mapped to -1.
    manager.SetMapping(0, 1);
    EXPECT_EQ(nullptr, manager.GetElementExpansion(0));
}

TEST(KRElementExpansionManager, DestructionDeletesEveryExpansionOnce)
{
    int iDeleted = 0;
    {
        // The inner scope destroys the manager before the count is read, while iDeleted is still
        // alive.
        KRElementExpansionManager manager(false, 0);
        manager.AddExpansion(new CountingExpansion(&iDeleted));
        manager.AddExpansion(nullptr);
        manager.AddExpansion(new CountingExpansion(&iDeleted));
    }
    // Three slots but two deletions, as the empty one has nothing to count. A double delete would
    // push the number higher.
    EXPECT_EQ(2, iDeleted);
}

// Pins a mended fault: sizing without a reset left the new mapping slots as
// the allocation left them (zero, that is slot 0), so elements no reader
// mapped were drawn with the first section.
TEST(KRElementExpansionManager, SizingWithoutResetMapsNewElementsToNoExpansion)
{
    std::vector<int> mapping;
    KRElementExpansionManager fresh(false, 0);
    fresh.AddExpansion(new KRBeamCrossSectionBar);
    // No reset is asked for, but there are no earlier entries to keep, so all three elements are
    // new and must start at -1.
    ASSERT_TRUE(fresh.SetNumItems(3, false));
    for (int e = 0; e < 3; ++e)
    {
        EXPECT_EQ(-1, fresh.GetElementToExpansionMapping().Get(e));
        EXPECT_EQ(nullptr, fresh.GetElementExpansion(e));
    }

    // Growing keeps the mapped elements; shrinking keeps the ones left.
    KRElementExpansionManager manager(false, 0);
    manager.AddExpansion(new KRBeamCrossSectionBar);
    manager.AddExpansion(new KRBeamCrossSectionPipe);
    manager.SetNumItems(2, true);
    manager.SetMapping(0, 1);
    manager.SetMapping(1, 0);
    // The new size and the whole mapping expected after it. Steps run on the same manager, so each
    // starts from the result of the one before.
    struct Step
    {
        int iNumItems;
        std::vector<int> expected;
    };
    // The sizes go 2, 5, 5, 1, 3. Resizing to the same 5 changes nothing, and shrinking to 1 drops
    // element 1. When the array grows to 3, element 1 must come back as -1 and not as its old slot
    // 0, which could still be lying in memory.
    for (const Step& step : {Step{5, {1, 0, -1, -1, -1}}, Step{5, {1, 0, -1, -1, -1}}, Step{1, {1}}, Step{3, {1, -1, -1}}})
    {
        ASSERT_TRUE(manager.SetNumItems(step.iNumItems, false));
        mapping.clear();
        for (int e = 0; e < manager.GetElementToExpansionMapping().GetNumItems(); ++e)
            mapping.push_back(manager.GetElementToExpansionMapping().Get(e));
        EXPECT_EQ(step.expected, mapping) << step.iNumItems;
    }
    EXPECT_EQ(manager.GetExpansion(1), manager.GetElementExpansion(0));
    EXPECT_EQ(nullptr, manager.GetElementExpansion(2));
}

TEST(KRElementExpansionManager, SizingToZeroReportsTheEmptyAllocation)
{
    KRElementExpansionManager manager(true, 3);
    // Two separate checks: 0 passes the >= 0 test and trips the stricter one, while -1 already
    // fails the first.
    ExpectAssert([&] { manager.SetNumItems(0, true); }, "iNumItems > 0");
    ExpectAssert([&] { manager.SetNumItems(-1, true); }, "iNumItems >= 0");

    krtest::ContinueOnAssert keepGoing;
    // Once the assert is passed over, a size of 0 counts as success and leaves arrays that exist
    // but hold no items, the eccentricities included.
    EXPECT_TRUE(manager.SetNumItems(0, true));
    EXPECT_EQ(0, manager.GetElementToExpansionMapping().GetNumItems());
    EXPECT_EQ(0, manager.GetDirections().GetNumItems());
    ASSERT_NE(nullptr, manager.GetEccentricities());
    EXPECT_EQ(0, manager.GetEccentricities()->GetNumItems());
}

TEST(KRElementExpansionManager, ForgedIndicesStayInsideTheArrays)
{
    krtest::ContinueOnAssert keepGoing;
    KRElementExpansionManager manager(false, 0);
    manager.SetNumItems(2, true);
    manager.AddExpansion(new KRBeamCrossSectionBar);
    manager.SetMapping(0, 7);   // a slot that does not exist
    manager.SetMapping(5, 0);   // an element that does not exist
    // Holds whether the bad slot number is refused on writing or caught on reading; what matters
    // is that slot 7 is never read when slot 0 is the only one.
    EXPECT_EQ(nullptr, manager.GetElementExpansion(0));
    EXPECT_EQ(nullptr, manager.GetElementExpansion(-1));
    // Element 2 is the first index past the two sized, the case an off-by-one check would miss.
    EXPECT_EQ(nullptr, manager.GetElementExpansion(2));
    EXPECT_TRUE(IsZero(manager.GetDirection(9)));
    const KRElementExpansionManager& constManager = manager;
    // The same lookup through a const reference must keep the same bounds.
    EXPECT_EQ(nullptr, constManager.GetElementExpansion(0));
}

} // namespace
