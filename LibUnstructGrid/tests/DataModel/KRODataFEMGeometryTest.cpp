/*
 * Checks how a geometry keeps parts in numbered slots: adding, replacing, deleting and resizing,
 * and the lookups, box, node edits and totals worked out over the slots. Many checks rest on two
 * things a part shows from outside, its reference count and its owner geometry, which must change
 * together when it enters or leaves a slot. The test of many parts drives one geometry through a
 * chain of slot changes and compares the lookups with a plain walk after each step. The others
 * build small geometries of their own, so they don't depend on each other. Broken preconditions
 * are checked by the text of the asserted condition.
 */
#include "DataModel/KRODataFEMGeometry.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using krtest::ExpectAssert;
using PartRef = zvl::ref<KRDataFEMPart>;

// Makes a part with an id but neither elements nor nodes. The returned reference is the only one,
// so a count of 1 later means that no slot holds the part, and 2 that one slot does.
PartRef NewPart(int iID)
{
    return PartRef(krtest::MakePart(iID, nullptr, nullptr));
}

// Lists the slots in order, with -99 for an empty one. Parts need an id of 0 or more to enter a
// slot, so the marker can't be mistaken for an id.
std::vector<int> SlotIDs(const KRDataFEMGeometry& geometry)
{
    std::vector<int> ids;
    for (int i = 0; i < geometry.GetNumParts(); ++i)
        ids.push_back(geometry.GetPart(i) ? geometry.GetPart(i)->GetID() : -99);
    return ids;
}

// The slot of an id as a walk over the slots finds it.
int WalkedIndex(const KRDataFEMGeometry& geometry, int iID)
{
    for (int i = 0; i < geometry.GetNumParts(); ++i)
        if (geometry.GetPart(i) && geometry.GetPart(i)->GetID() == iID)
            return i;
    // The same value GetPartIndex gives for an absent id, so the two can be compared directly.
    return -1;
}

// Every id held, and some not, found where a walk finds them.
void ExpectLookupsAsWalked(const KRDataFEMGeometry& geometry, const std::vector<int>& ids, const char* pszAfter)
{
    for (int iID : ids)
    {
        EXPECT_EQ(WalkedIndex(geometry, iID), geometry.GetPartIndex(iID)) << "id " << iID << " after " << pszAfter;
        // An absent id has to be sorted out first, since GetPart(-1) would fail its range check.
        // The pointer is compared as well as the index, so an answer that names the right slot but
        // an outdated part is noticed.
        EXPECT_EQ(geometry.GetPartByID(iID), WalkedIndex(geometry, iID) < 0 ? nullptr
                                                                            : geometry.GetPart(WalkedIndex(geometry, iID)))
            << "id " << iID << " after " << pszAfter;
    }
}

} // namespace

// A geometry of many parts answers lookups from a table of its ids: every
// change of its slots or of a held part's id leaves the answers a walk
// over the slots gives.
TEST(KRDataFEMGeometry, ManyPartsAreFoundWhereAWalkFindsThem)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    ASSERT_TRUE(geometry->SetNumParts(40));
    // Keeps a reference to each part made here, so that parts put out of their slots later stay
    // alive until the end of the test.
    std::vector<PartRef> parts;
    for (int i = 0; i < 40; ++i)
    {
        // Leaves slots 3, 10, 17, 24, 31 and 38 empty, so 34 of the 40 slots are filled and a
        // filled slot i holds id 1000 + i.
        if (i % 7 == 3) continue; // some slots stay empty
        parts.push_back(NewPart(1000 + i));
        geometry->SetPart(i, parts.back().p());
    }
    std::vector<int> ids;
    // Ids 1040 to 1044 lie past the last slot, and 1003, 1010 and so on belong to empty ones, so
    // the list holds misses as well as hits.
    for (int i = 0; i < 45; ++i) ids.push_back(1000 + i);
    // The first three are absent now and come in through later steps; 0 is never held.
    ids.insert(ids.end(), {5555, 6666, 7777, 0});
    ExpectLookupsAsWalked(*geometry, ids, "filling empty slots");
    EXPECT_EQ(geometry->GetPartIndex(1003), -1) << "an empty slot";
    EXPECT_EQ(geometry->GetPartIndex(1039), 39);

    const struct
    {
        const char* pszStep;
        // A plain function pointer takes only a lambda without captures, so the geometry and the
        // list of held parts are passed in as arguments.
        void (*fStep)(KRDataFEMGeometry&, std::vector<PartRef>&);
    } steps[] = {
        {"an added part",
         [](KRDataFEMGeometry& g, std::vector<PartRef>& held) {
             // Appending goes behind the last slot, to index 40, even though slot 3 and others are
             // free.
             held.push_back(NewPart(5555));
             EXPECT_EQ(g.AddPart(held.back().p()), 40);
         }},
        {"an added part of a held id",
         [](KRDataFEMGeometry& g, std::vector<PartRef>& held) {
             // Slot 11 holds 1011, so the addition is refused and the lookup must keep answering
             // 11.
             held.push_back(NewPart(1011));
             EXPECT_EQ(g.AddPart(held.back().p()), -1);
         }},
        {"a replaced part",
         [](KRDataFEMGeometry& g, std::vector<PartRef>& held) {
             // Slot 5 held 1005, which must no longer be found, while 6666 is found there.
             held.push_back(NewPart(6666));
             g.SetPart(5, held.back().p());
         }},
        {"an emptied slot", [](KRDataFEMGeometry& g, std::vector<PartRef>&) { g.SetPart(8, nullptr); }},
        {"a filled slot",
         [](KRDataFEMGeometry& g, std::vector<PartRef>& held) {
             // Id 1008 is free again because the step before emptied slot 8; it now has to turn up
             // in slot 3.
             held.push_back(NewPart(1008));
             // Slot 17 has been empty from the start, so this stores null over null and must leave
             // the lookups alone.
             g.SetPart(10 + 7, nullptr);
             g.SetPart(3, held.back().p());
         }},
        {"a held part's new id", [](KRDataFEMGeometry& g, std::vector<PartRef>&) { g.GetPart(20)->SetID(7777); }},
        {"a deleted slot", [](KRDataFEMGeometry& g, std::vector<PartRef>&) { EXPECT_TRUE(g.DeletePart(0)); }},
        {"fewer slots", [](KRDataFEMGeometry& g, std::vector<PartRef>&) { EXPECT_TRUE(g.SetNumParts(25)); }},
        {"a few slots", [](KRDataFEMGeometry& g, std::vector<PartRef>&) { EXPECT_TRUE(g.SetNumParts(6)); }},
        {"many slots again",
         [](KRDataFEMGeometry& g, std::vector<PartRef>& held) {
             // Slots 6 to 29 come back empty: ids cut off by the shrink to 6 must not reappear.
             // The new id 1044 goes into the last of them.
             EXPECT_TRUE(g.SetNumParts(30));
             held.push_back(NewPart(1044));
             g.SetPart(29, held.back().p());
         }},
    };
    for (const auto& step : steps)
    {
        // Each step starts from what the earlier ones left, so their order matters. Id 7777, for
        // example, is set in slot 20, moves to 19 when slot 0 is deleted, survives the cut to 25
        // slots and is gone after the cut to 6.
        step.fStep(*geometry, parts);
        ExpectLookupsAsWalked(*geometry, ids, step.pszStep);
    }
    EXPECT_EQ(geometry->GetPartIndex(1044), 29);
}

namespace {

TEST(KRDataFEMGeometry, NewGeometryHasNoSlots)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    EXPECT_EQ(geometry->GetID(), -1);
    EXPECT_EQ(geometry->GetNumParts(), 0);
    EXPECT_EQ(geometry->GetPartIndex(0), -1);
    // The initial -1 can't be set again: SetID takes only ids from 0 up.
    ExpectAssert([&] { geometry->SetID(-1); }, "iID >= 0");
    // With no slots, even index 0 is out of range.
    ExpectAssert([&] { geometry->GetPart(0); }, "nIndex >= 0 && nIndex < m_nSize");
}

TEST(KRDataFEMGeometry, AddPartReferencesAndOwnsIt)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    PartRef a = NewPart(7);
    PartRef b = NewPart(3);
    EXPECT_EQ(geometry->AddPart(a.p()), 0);
    EXPECT_EQ(geometry->AddPart(nullptr), 1);   // an empty slot, skipped by the lookups
    EXPECT_EQ(geometry->AddPart(b.p()), 2);
    // One reference is the local a, the other belongs to slot 0.
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(a->GetOwnerGeometry(), geometry.p());
    EXPECT_EQ(geometry->GetPartIndex(3), 2);
    EXPECT_EQ(geometry->GetPartByID(7), a.p());
    // The lookup passes over the empty slot 1 and ends without a match, giving null and no
    // assertion.
    EXPECT_EQ(geometry->GetPartByID(5), nullptr);
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{7, -99, 3}));
}

TEST(KRDataFEMGeometry, AddPartWithAHeldIdChangesNothing)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    PartRef a = NewPart(7);
    PartRef twin = NewPart(7);
    geometry->AddPart(a.p());
    // A held id is an ordinary refusal here, reported by -1 without an assertion, whereas SetPart
    // asserts on it. The refused part gets neither a reference nor an owner, so twin can still
    // join another geometry.
    EXPECT_EQ(geometry->AddPart(twin.p()), -1);
    EXPECT_EQ(twin->refCount(), 1);
    EXPECT_EQ(twin->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(geometry->GetNumParts(), 1);
}

TEST(KRDataFEMGeometry, AddPartRefusesPartsWithoutIdOrWithAnOwner)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    zvl::ref<KRDataFEMGeometry> other(new KRDataFEMGeometry);
    // A part straight from its constructor has a negative id, which AddPart doesn't accept.
    PartRef noID(new KRDataFEMPart);
    PartRef owned = NewPart(1);
    other->AddPart(owned.p());
    ExpectAssert([&] { geometry->AddPart(noID.p()); }, "pPart->GetID() >= 0");
    ExpectAssert([&] { geometry->AddPart(owned.p()); }, "pPart->GetOwnerGeometry() == NULL");
    // From here a failed assertion no longer ends the call, which shows what AddPart does next: it
    // returns -1, adds no slot and leaves the part with its owner.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(geometry->AddPart(owned.p()), -1);
    EXPECT_EQ(geometry->GetNumParts(), 0);
    EXPECT_EQ(owned->GetOwnerGeometry(), other.p());
}

TEST(KRDataFEMGeometry, SetNumPartsGrowsWithEmptySlotsAndReleasesCutParts)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    PartRef a = NewPart(0);
    PartRef b = NewPart(1);
    PartRef c = NewPart(2);
    for (KRDataFEMPart* pPart : {a.p(), b.p(), c.p()})
        geometry->AddPart(pPart);
    // Growing keeps the three parts in place and adds two empty slots behind them.
    EXPECT_TRUE(geometry->SetNumParts(5));
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{0, 1, 2, -99, -99}));
    EXPECT_TRUE(geometry->SetNumParts(1));
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{0}));
    // Slot 0 survived the cut and keeps its reference; slots 1 and 2 gave theirs back.
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(c->refCount(), 1);
}

// Pins a mended fault: only the geometry's destructor cleared the owner, so a
// part that left a slot kept pointing at a geometry that may die and could
// never join another one. Every way out of a slot now detaches the part.
TEST(KRDataFEMGeometry, PartLeavingASlotIsDetached)
{
    struct Case
    {
        const char* pszName;
        void (*leave)(KRDataFEMGeometry&);
    };
    const Case cases[] = {
            {"SetPart with another part", [](KRDataFEMGeometry& g) { g.SetPart(0, krtest::MakePart(9, nullptr, nullptr)); }},
            {"SetPart with null", [](KRDataFEMGeometry& g) { g.SetPart(0, nullptr); }},
            {"SetNumParts", [](KRDataFEMGeometry& g) { g.SetNumParts(0); }},
            {"DeletePart", [](KRDataFEMGeometry& g) { g.DeletePart(0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Declared outside the inner block so that it outlives the geometry and can be asked for
        // its owner afterwards.
        PartRef part = NewPart(4);
        {
            zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
            // Gives the geometry an id other than the default -1, so that a part still attached to
            // it couldn't pass for a detached one.
            geometry->SetID(1);
            geometry->AddPart(part.p());
            c.leave(*geometry);
            EXPECT_EQ(part->refCount(), 1);
            EXPECT_EQ(part->GetOwnerGeometry(), nullptr);
        }
        // The geometry is gone; the part names none and can join another.
        EXPECT_EQ(part->GetPartID(), KRPartID(-1, 4));
        zvl::ref<KRDataFEMGeometry> next(new KRDataFEMGeometry);
        next->SetID(2);
        // AddPart asserts that a part has no owner, so this works only if leaving the slot cleared
        // it.
        EXPECT_EQ(next->AddPart(part.p()), 0);
        EXPECT_EQ(part->GetPartID(), KRPartID(2, 4));
    }
}

TEST(KRDataFEMGeometry, DestroyedGeometryDetachesPartsHeldElsewhere)
{
    PartRef part = NewPart(4);
    {
        zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
        geometry->AddPart(part.p());
    }
    // Destruction gave back the slot's reference and cleared the owner, which would otherwise
    // point at freed memory.
    EXPECT_EQ(part->refCount(), 1);
    EXPECT_EQ(part->GetOwnerGeometry(), nullptr);
}

TEST(KRDataFEMGeometry, SetPartReplacesTheSlotsPart)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetNumParts(2);
    PartRef a = NewPart(1);
    PartRef b = NewPart(2);
    geometry->SetPart(1, a.p());
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{-99, 1}));
    EXPECT_EQ(a->refCount(), 2);
    // Replacing releases the old part and references the new one; a is left with the local
    // reference alone.
    geometry->SetPart(1, b.p());
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 2);
    EXPECT_EQ(b->GetOwnerGeometry(), geometry.p());
}

TEST(KRDataFEMGeometry, SetPartChecksItsPreconditions)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetNumParts(2);
    PartRef a = NewPart(1);
    PartRef twin = NewPart(1);
    PartRef noID(new KRDataFEMPart);
    geometry->SetPart(0, a.p());
    ExpectAssert([&] { geometry->SetPart(1, twin.p()); }, "GetPartIndex(pPart->GetID()) == -1");
    // For a, both the owner condition and the id condition fail; the owner condition is the one
    // expected to be reported.
    ExpectAssert([&] { geometry->SetPart(1, a.p()); }, "pPart->GetOwnerGeometry() == NULL");
    ExpectAssert([&] { geometry->SetPart(1, noID.p()); }, "pPart->GetID() >= 0");
    // Valid indexes are 0 and 1; SetPart doesn't add a slot.
    ExpectAssert([&] { geometry->SetPart(2, twin.p()); }, "iIndex >= 0 && iIndex < m_apParts.GetSize()");
    // The refused calls stored nothing and took no reference.
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{1, -99}));
    EXPECT_EQ(twin->refCount(), 1);
}

TEST(KRDataFEMGeometry, DeletePartMovesLaterSlotsDown)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    PartRef a = NewPart(1);
    PartRef b = NewPart(2);
    geometry->AddPart(a.p());
    geometry->AddPart(nullptr);
    geometry->AddPart(b.p());
    // False means that nothing was deleted; the empty slot itself stays, as the list after the
    // next call shows.
    EXPECT_FALSE(geometry->DeletePart(1));   // an empty slot
    EXPECT_TRUE(geometry->DeletePart(0));
    EXPECT_EQ(a->refCount(), 1);
    // Part 2 moved from slot 2 to slot 1, and the empty slot from 1 to 0.
    EXPECT_EQ(SlotIDs(*geometry), (std::vector<int>{-99, 2}));
    ExpectAssert([&] { geometry->DeletePart(2); }, "iIndex >= 0 && iIndex < m_apParts.GetSize()");
}

TEST(KRDataFEMGeometry, BoundingBoxJoinsTransformedNodeBoxes)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    KRBox box;
    // Without slots there is nothing to enclose, which the return value tells.
    EXPECT_FALSE(geometry->GetBoundingBox(&box));

    zvl::ref<KRNodes> near(krtest::MakeNodes({{0, 0, 0}, {1, 1, 1}}));
    zvl::ref<KRNodes> far(krtest::MakeNodes({{0, 0, 0}, {1, 2, 1}}));
    PartRef empty = NewPart(0);
    geometry->AddPart(empty.p());
    EXPECT_FALSE(geometry->GetBoundingBox(&box));   // no part has nodes

    PartRef a(krtest::MakePart(1, nullptr, near.p()));
    PartRef b(krtest::MakePart(2, nullptr, far.p()));
    KRMatrix4 shift;
    shift.LoadIdentity();
    shift.v[12] = 10.0;   // x + 10
    b->SetTransformationMatrix(shift);
    geometry->AddPart(a.p());
    geometry->AddPart(b.p());
    ASSERT_TRUE(geometry->GetBoundingBox(&box));
    EXPECT_EQ(box.m_min, KRVector(0, 0, 0));
    // Part 2 spans (0, 0, 0) to (1, 2, 1) before the shift and (10, 0, 0) to (11, 2, 1) after it.
    // The upper corner therefore comes from part 2 and the lower corner from part 1.
    EXPECT_EQ(box.m_max, KRVector(11, 2, 1));

    geometry->AddPart(nullptr);
    // Unlike the lookups and totals, the box asserts on an empty slot, so the slots must be filled
    // before it is asked for.
    ExpectAssert([&] { static_cast<void>(geometry->GetBoundingBox(&box)); }, "pPart");
    ExpectAssert([&] { static_cast<void>(geometry->GetBoundingBox(nullptr)); }, "pBox");
}

TEST(KRDataFEMGeometry, DisplacingSkipsPartsWithoutNodesScalingCountsThemToo)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    zvl::ref<KRNodes> nodes(krtest::MakeNodes({{1, 2, 3}}));
    PartRef withNodes(krtest::MakePart(1, nullptr, nodes.p()));
    PartRef without = NewPart(2);
    geometry->AddPart(withNodes.p());
    geometry->AddPart(without.p());
    // Later versions are compared with these starting values, so the test doesn't depend on how
    // many changes were counted while the parts were built.
    const int iWith = withNodes->GetNodeVersion();
    const int iWithout = without->GetNodeVersion();

    geometry->DisplaceGeometry(KRVector(1, 1, 1));
    EXPECT_EQ(nodes->Get(0), KRVector(2, 3, 4));
    EXPECT_EQ(withNodes->GetNodeVersion(), iWith + 1);
    EXPECT_EQ(without->GetNodeVersion(), iWithout);

    // (2, 3, 4) times 2 is (4, 6, 8); the separate factors 1, 0.5 and 0.25 then give (4, 3, 2).
    geometry->ScaleGeometry(2.0);
    EXPECT_EQ(nodes->Get(0), KRVector(4, 6, 8));
    geometry->ScaleGeometry(1.0, 0.5, 0.25);
    EXPECT_EQ(nodes->Get(0), KRVector(4, 3, 2));
    // One displacement and two scalings make 3. The part without nodes counted just the scalings,
    // so a version can rise although no position changed.
    EXPECT_EQ(withNodes->GetNodeVersion(), iWith + 3);
    EXPECT_EQ(without->GetNodeVersion(), iWithout + 2);
}

TEST(KRDataFEMGeometry, TotalsSumThePartsContent)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    const krtest::HexGrid grid{2, 1, 1};
    zvl::ref<KRDataFEMElements> hexes(krtest::MakeHexBlock(grid));
    zvl::ref<KRNodes> gridNodes(krtest::MakeGridNodes(grid));
    zvl::ref<KRIFS> ifs(new KRIFS);
    // Room for two polygons with 3 + 4 = 7 corner entries in all.
    EXPECT_TRUE(ifs->Allocate(2, 7));
    const int aiTriangle[3] = {0, 1, 2};
    const int aiQuad[4] = {0, 1, 2, 3};
    EXPECT_TRUE(ifs->AddPolygon(aiTriangle, 3));
    EXPECT_TRUE(ifs->AddPolygon(aiQuad, 4));
    PartRef solid(krtest::MakePart(1, hexes.p(), gridNodes.p()));
    PartRef surface(krtest::MakePart(2, nullptr, gridNodes.p()));
    surface->SetIFS(ifs.p());
    geometry->AddPart(solid.p());
    geometry->AddPart(nullptr);
    geometry->AddPart(surface.p());

    // The grid of 2 x 1 x 1 cells has 3 x 2 x 2 = 12 nodes. Both parts use the same node object,
    // and it is counted once for each of them.
    EXPECT_EQ(geometry->GetTotalNumNodes(), 24);
    EXPECT_EQ(geometry->GetTotalNumElements(), 2);
    // Two hexahedra of 8 nodes each.
    EXPECT_EQ(geometry->GetTotalNumElementNodes(), 16);
    EXPECT_EQ(geometry->GetTotalNumPolygons(), 2);
    EXPECT_EQ(geometry->GetTotalNumConnects(), 7);
}

// Slot 0 has a part without content, slot 1 is empty, slot 2 has a and slot 3 has b. Node 6 and
// element 100 occur in both a and b, so the answers show the search order.
TEST(KRDataFEMGeometry, IdLookupsReportTheFirstSlotHoldingTheId)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    zvl::ref<KRNodes> first(krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}}, {5, 6}));
    zvl::ref<KRNodes> second(krtest::MakeNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {7, 8, 6}));
    zvl::ref<KRDataFEMElements> elementsA(new KRDataFEMElements);
    zvl::ref<KRDataFEMElements> elementsB(new KRDataFEMElements);
    const int aiBeam[2] = {0, 1};
    EXPECT_TRUE(elementsA->AddElement(KRFEM_BEAMS, aiBeam, 2, 100, -1));
    EXPECT_TRUE(elementsB->AddElement(KRFEM_BEAMS, aiBeam, 2, 200, -1));
    EXPECT_TRUE(elementsB->AddElement(KRFEM_BEAMS, aiBeam, 2, 100, -1));
    PartRef withoutContent = NewPart(0);
    PartRef a(krtest::MakePart(1, elementsA.p(), first.p()));
    PartRef b(krtest::MakePart(2, elementsB.p(), second.p()));
    geometry->AddPart(withoutContent.p());
    geometry->AddPart(nullptr);
    geometry->AddPart(a.p());
    geometry->AddPart(b.p());

    int iIndex = -5;
    int iPart = -5;
    // Node 6 is entry 1 of first and entry 2 of second; the earlier slot wins. The part is
    // reported as slot 2, not as its id 1.
    EXPECT_TRUE(geometry->FindNodeID(6, &iIndex, &iPart));
    EXPECT_EQ(iIndex, 1);
    EXPECT_EQ(iPart, 2);
    EXPECT_TRUE(geometry->FindNodeID(8, &iIndex, nullptr));
    EXPECT_EQ(iIndex, 1);
    EXPECT_EQ(iPart, 2);   // not asked for, not written

    EXPECT_TRUE(geometry->FindElementID(100, &iIndex, &iPart));
    EXPECT_EQ(iIndex, 0);
    EXPECT_EQ(iPart, 2);
    // Either output may be null when the caller doesn't need it.
    EXPECT_TRUE(geometry->FindElementID(200, nullptr, &iPart));
    EXPECT_EQ(iPart, 3);

    // Markers that no search gives, so a write by a failed search would show.
    iIndex = iPart = -5;
    EXPECT_FALSE(geometry->FindNodeID(99, &iIndex, &iPart));
    EXPECT_FALSE(geometry->FindElementID(99, &iIndex, &iPart));
    EXPECT_EQ(iIndex, -5);
    EXPECT_EQ(iPart, -5);
}

} // namespace
