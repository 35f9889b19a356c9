/*
 * Pins how an element block behaves when it is filled, edited, resized, copied and freed, and when
 * its data contradicts itself. Small blocks are built by appends, reader-style setters or helper
 * builders, then read back and compared with literal values. Starts, types, ids, global indices
 * and user properties are parallel arrays that must stay in step with one connectivity list, so
 * many tests check several of them after one edit. Refused calls are tested by their assertion
 * text, or by letting the call carry on and checking its result and the untouched block.
 * Polyhedron lists and a sweep over contradictory blocks come last.
 */
#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROIFS.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "ElementBlockTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ExpectAssert;

// The tests append these same nodes again and again. A block does not mind repeated elements, so
// tests about counts and growth need no real mesh.
const int kElementsQuad[4] = {0, 1, 2, 3};
const int kHex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kTet[4] = {0, 1, 2, 4};

// Copies the items in use, not the allocated room, so a comparison with a literal vector checks
// the item count as well as the values.
std::vector<int> ElementsValues(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a.Get(i));
    return v;
}

// Each start is the position of an element's first node in the shared connectivity. A hexahedron
// followed by a tetrahedron gives {0, 8}.
std::vector<int> Starts(const KRDataFEMElements& block)
{
    std::vector<int> v;
    for (int e = 0; e < block.GetNumElements(); ++e)
        v.push_back(block.GetElementStart(e));
    return v;
}

// Set takes a node count that does not fit the type, for example three nodes for a quad; the check
// comes when the record reaches a block. The tests on bad records depend on that. The helper
// returns a value, so it must use EXPECT here: gtest's ASSERT macros need a void function.
KRElement ElementsMakeRecord(KRFEMElementType type, std::vector<int> nodes, int iID = -1, int iGlobalIndex = -1)
{
    KRElement element;
    EXPECT_TRUE(element.Set(type, nodes.data(), static_cast<int>(nodes.size()), iID, iGlobalIndex));
    return element;
}

// Three quads 0-1-2-3, 1-4-5-2, 4-6-7-5 with ids 10, 11, 12.
KRDataFEMElements* MakeQuadStrip()
{
    // The caller owns the result and wraps it in a BlockRef. The connectivity becomes 0 1 2 3, 1 4
    // 5 2, 4 6 7 5 with starts 0, 4, 8. The ids bring an id array into being, while the global
    // index of -1 brings none.
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    const int aiNodes[3][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};
    for (int e = 0; e < 3; ++e)
        EXPECT_TRUE(pBlock->AddElement(KRFEM_QUADS, aiNodes[e], 4, 10 + e, -1));
    return pBlock;
}

TEST(KRDataFEMElements, DefaultBlockIsEmpty)
{
    BlockRef block(new KRDataFEMElements);
    EXPECT_EQ(0, block->GetNumElements());
    EXPECT_EQ(0, block->GetNumElementNodes());
    EXPECT_EQ(KRFEM_NULL_ELEMENT, block->GetSingleElementType());
    // Pins the number as well as the name, so a renumbering of the enumeration shows up here.
    EXPECT_EQ(22, static_cast<int>(block->GetSingleElementType()));
    EXPECT_EQ(0u, block->GetVersion());
    EXPECT_EQ(nullptr, block->GetIDArray());
    // Asking for an id is allowed without an id array and even without elements; -1 stands for "no
    // id".
    EXPECT_EQ(-1, block->GetElementID(0));
    EXPECT_EQ(0, block->GetNumUserProperties());
    EXPECT_EQ(nullptr, block->GetElementTypes());
    EXPECT_EQ(nullptr, block->GetExpansionManager());
    EXPECT_FALSE(block->IsNeighbourInformationComputed());
}

TEST(KRDataFEMElements, ConstructorCreatesTheRequestedEmptyArrays)
{
    // The constructor cuts the five requested user properties down to the three slots a block has.
    // Allocate is stricter and asserts on a count of four.
    BlockRef block(new KRDataFEMElements(true, true, false, 5));
    ASSERT_NE(nullptr, block->GetElementTypes());
    // The type array has a readable first entry even while the block holds no element.
    EXPECT_EQ(KRFEM_NULL_ELEMENT, block->GetElementTypes()[0]);
    ASSERT_NE(nullptr, block->GetIDArray());
    EXPECT_EQ(0, block->GetIDArray()->GetNumItems());
    EXPECT_EQ(3, block->GetNumUserProperties());

    // The arrays follow the elements appended afterwards.
    EXPECT_TRUE(block->AddElement(KRFEM_HEXAHEDRONS, kHex, 8, 42, -1));
    EXPECT_EQ(KRFEM_HEXAHEDRONS, block->GetElementType(0));
    EXPECT_EQ(42, block->GetElementID(0));
    // A plain append carries no user property, so the existing slot is filled with -1 for the new
    // element. SetNumUserProperties, in contrast, fills new slots with 0.
    EXPECT_EQ(-1, block->GetUserProperty(2, 0));
}

TEST(KRDataFEMElements, SecondTypeCreatesPerElementTypes)
{
    // A block of one type stores that type once. The tetrahedron forces a type per element, and
    // the hexahedron already present must get its entry too, or element 0 would lose its type.
    BlockRef block(new KRDataFEMElements);
    ASSERT_TRUE(block->AddElement(KRFEM_HEXAHEDRONS, kHex, 8, -1, -1));
    EXPECT_EQ(KRFEM_HEXAHEDRONS, block->GetSingleElementType());
    EXPECT_EQ(nullptr, block->GetElementTypes());
    ASSERT_TRUE(block->AddElement(KRFEM_TETRAHEDRONS, kTet, 4, -1, -1));
    ASSERT_NE(nullptr, block->GetElementTypes());
    EXPECT_EQ(KRFEM_HEXAHEDRONS, block->GetElementType(0));
    EXPECT_EQ(KRFEM_TETRAHEDRONS, block->GetElementType(1));
    // With mixed types there is no single type to report, so the getter falls back to the null
    // type, the same answer an empty block gives.
    EXPECT_EQ(KRFEM_NULL_ELEMENT, block->GetSingleElementType());
    EXPECT_EQ((std::vector<int>{0, 8}), Starts(*block));
    EXPECT_EQ(12, block->GetNumElementNodes());
    EXPECT_EQ(4, block->GetNumElementNodes(1));
    EXPECT_TRUE(block->HasElementType(KRFEM_TETRAHEDRONS));
    EXPECT_FALSE(block->HasElementType(KRFEM_QUADS));
    EXPECT_TRUE(block->HasVolumeElements());
}

TEST(KRDataFEMElements, AppendingGrowsByTheEngineStep)
{
    BlockRef block(new KRDataFEMElements);
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    EXPECT_EQ(5, block->GetNumAllocatedElements());   // 0 + 4 + 1

    BlockRef big(new KRDataFEMElements);
    // The last argument is false, so this only makes room: the element count stays 0 and the
    // appends below start at element 0.
    ASSERT_TRUE(big->Allocate(100, 0, false, false, false, 0, false));
    // The block grows as soon as count + 1 reaches the allocated number, one element before it is
    // full. The 99th append tests 99 >= 100 and leaves the room alone; the 100th tests 100 >= 100
    // and grows.
    for (int i = 0; i < 99; ++i)
        EXPECT_TRUE(big->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    EXPECT_EQ(100, big->GetNumAllocatedElements());
    EXPECT_TRUE(big->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    EXPECT_EQ(112, big->GetNumAllocatedElements());   // 99 + 12 + 1
    EXPECT_EQ(100, big->GetNumElements());
}

// Appends keep geometric headroom behind the allocated element count; the
// count itself and every per-element value follow the engine's rules across
// thousands of appends, singly and in runs, with types, ids, global indices
// and a user property.
TEST(KRDataFEMElements, LongAppendsKeepTheStepAndEveryValue)
{
    BlockRef block(new KRDataFEMElements(false, false, false, 1));
    // Mirrors the allocated count by the growth rule written out in this test, so a change to the
    // rule in the block must be made here as well.
    int iAllocated = 0;
    std::vector<KRFEMElementType> types;
    for (int e = 0; e < 5000;)
    {
        const KRFEMElementType type = e % 3 ? KRFEM_QUADS : KRFEM_TRIANGLES;
        const int iNum = KRFEMGetNumElementNodes(type);
        // Every index with remainder 3 starts a run of three records sharing one type. At e = 3
        // the elements 3, 4 and 5 are all triangles, although 4 and 5 would be quads if appended
        // singly; hence the types are recorded as they are used.
        if (e % 7 == 3)
        {
            std::vector<KRElement> records(3);
            for (int r = 0; r < 3; ++r)
            {
                records[static_cast<size_t>(r)] = ElementsMakeRecord(type, std::vector<int>(kElementsQuad, kElementsQuad + iNum), 2 * (e + r),
                                                             e + r);
                records[static_cast<size_t>(r)].SetUserProperty(0, -(e + r));
                types.push_back(type);
            }
            const int n = block->GetNumElements();
            if (n + 3 >= iAllocated)
                iAllocated = n + 3 + std::min(std::max(iAllocated / 8, 4), 1024);
            ASSERT_TRUE(block->AddElements(records.data(), 3));
            e += 3;
        }
        else
        {
            const int n = block->GetNumElements();
            if (n + 1 >= iAllocated)
                iAllocated = n + std::min(std::max(iAllocated / 8, 4), 1024) + 1;
            ASSERT_TRUE(block->AddElement(type, kElementsQuad, iNum, 2 * e, e));
            // The append by type and nodes has no argument for user properties, so the value is
            // written afterwards. The record path above carries it inside the record.
            block->SetUserProperty(0, e, -e);
            types.push_back(type);
            ++e;
        }
        ASSERT_EQ(iAllocated, block->GetNumAllocatedElements()) << e;
    }
    // Rebuilds the starts from the recorded types alone, so a start that slipped during one of the
    // reallocations is caught at its element.
    int iStart = 0;
    for (int e = 0; e < block->GetNumElements(); ++e)
    {
        ASSERT_EQ(types[static_cast<size_t>(e)], block->GetElementType(e)) << e;
        ASSERT_EQ(iStart, block->GetElementStart(e)) << e;
        ASSERT_EQ(2 * e, block->GetElementID(e)) << e;
        ASSERT_EQ(e, block->GetGlobalIndex(e)) << e;
        ASSERT_EQ(-e, block->GetUserProperty(0, e)) << e;
        iStart += KRFEMGetNumElementNodes(types[static_cast<size_t>(e)]);
    }
    EXPECT_EQ(iStart, block->GetNumElementNodes());
    // Ids are twice the index, so id 2468 belongs to element 1234. A search that mixed up id and
    // index could not pass.
    EXPECT_EQ(1234, block->Find(2468));
}

TEST(KRDataFEMElements, IdsAppearWithTheFirstRealId)
{
    // The id and global index arrays come into being with the first value other than -1. Elements
    // appended before that must be filled in with -1, otherwise id 7 would land on element 0
    // instead of element 1.
    BlockRef block(new KRDataFEMElements);
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    EXPECT_EQ(nullptr, block->GetIDArray());
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, 7, 3));
    ASSERT_NE(nullptr, block->GetIDArray());
    EXPECT_EQ((std::vector<int>{-1, 7}), ElementsValues(*block->GetIDArray()));
    EXPECT_EQ(-1, block->GetGlobalIndex(0));
    EXPECT_EQ(3, block->GetGlobalIndex(1));
    EXPECT_EQ(1, block->Find(7));
    EXPECT_EQ(-1, block->Find(8));
}

TEST(KRDataFEMElements, AppendingRefusesPolyhedraAndWrongNodeCounts)
{
    BlockRef block(new KRDataFEMElements);
    // Polyhedra need face lists beside their nodes, and this append has no argument for them, so
    // the type is refused. The string is the asserted condition itself; rewording the condition in
    // the block means changing it here.
    ExpectAssert([&] { static_cast<void>(block->AddElement(KRFEM_POLYHEDRONS, kHex, 8, -1, -1)); }, "elementType != KRFEM_POLYHEDRONS");
    ExpectAssert([&] { static_cast<void>(block->AddElement(KRFEM_HEXAHEDRONS, kHex, 6, -1, -1)); },
                 "iNumElementNodes == KRFEMGetNumElementNodes(elementType)");
    // From here to the end of the test a failed assertion no longer stops the call, so the return
    // value and the state left behind can be checked.
    krtest::ContinueOnAssert keepGoing;
    EXPECT_FALSE(block->AddElement(static_cast<KRFEMElementType>(99), nullptr, 0, -1, -1));
    EXPECT_EQ(0, block->GetNumElements());
}

TEST(KRDataFEMElements, AppendingRecordsKeepsEveryOptionalArrayAligned)
{
    BlockRef block(new KRDataFEMElements(false, false, false, 1));
    // The first record has neither id nor global index and the second has both. The arrays
    // therefore appear in the middle of one call and must be filled with -1 for the quad before
    // it.
    std::vector<KRElement> records = {ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2, 3}), ElementsMakeRecord(KRFEM_TRIANGLES, {3, 2, 4}, 5, 9)};
    records[1].SetUserProperty(0, 77);
    ASSERT_TRUE(block->AddElements(records.data(), 2));
    ASSERT_TRUE(block->AddElement(ElementsMakeRecord(KRFEM_QUADS, {4, 5, 6, 7}, 6)));
    // The triangle takes three nodes, so the third element starts at 4 + 3 = 7.
    EXPECT_EQ((std::vector<int>{0, 4, 7}), Starts(*block));
    EXPECT_EQ((std::vector<int>{-1, 5, 6}), ElementsValues(*block->GetIDArray()));
    EXPECT_EQ(9, block->GetGlobalIndex(1));
    EXPECT_EQ(-1, block->GetGlobalIndex(2));
    EXPECT_EQ(77, block->GetUserProperty(0, 1));
    EXPECT_EQ(KRFEM_TRIANGLES, block->GetElementType(1));
    EXPECT_EQ(KRFEM_QUADS, block->GetElementType(2));
    // Pins a mended fault: record appends raise the version like every
    // other append (one step per call), so holders of derived data rebuild.
    EXPECT_EQ(2u, block->GetVersion());

    KRElement element;
    ASSERT_TRUE(block->GetElement(1, &element));
    EXPECT_EQ(KRFEM_TRIANGLES, element.GetType());
    EXPECT_EQ((std::vector<int>{3, 2, 4}), ElementsValues(*element.GetConnects()));
    EXPECT_EQ(5, element.GetID());
    EXPECT_EQ(9, element.GetGlobalIndex());
    EXPECT_EQ(77, element.GetUserProperty(0));
    // The block has one user property slot. Slot 1 of the record reads as 0 rather than as an
    // error.
    EXPECT_EQ(0, element.GetUserProperty(1));
}

TEST(KRDataFEMElements, AppendingABadRecordChangesNothing)
{
    BlockRef block(MakeQuadStrip());
    // The bad record, a quad with three nodes, stands between two good ones. Appending until the
    // first failure would leave four elements and sixteen nodes; the counts of 3 and 12 below show
    // that the first record was not kept either.
    std::vector<KRElement> records = {ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2, 3}), ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2}),
                                      ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2, 3})};
    krtest::ContinueOnAssert keepGoing;
    EXPECT_FALSE(block->AddElements(records.data(), 3));
    EXPECT_EQ(3, block->GetNumElements());
    EXPECT_EQ(12, block->GetNumElementNodes());
    EXPECT_FALSE(block->AddElements(nullptr, 1));
    EXPECT_EQ(3, block->GetNumElements());
}

TEST(KRDataFEMElements, DeletingAnElementShiftsTheLaterOnes)
{
    // Removing the first quad takes its four nodes out of the connectivity, so the starts 4 and 8
    // become 0 and 4. The former element 1 is now element 0, and its second node is 4. Indices
    // held by a caller across a deletion then name other elements.
    BlockRef block(MakeQuadStrip());
    ASSERT_TRUE(block->DeleteElement(0));
    EXPECT_EQ(2, block->GetNumElements());
    EXPECT_EQ(8, block->GetNumElementNodes());
    EXPECT_EQ((std::vector<int>{0, 4}), Starts(*block));
    EXPECT_EQ((std::vector<int>{11, 12}), ElementsValues(*block->GetIDArray()));
    EXPECT_EQ(4, block->GetElementNode(0, 1));
}

TEST(KRDataFEMElements, DeletingARunGoesFromTheLastDown)
{
    BlockRef block(new KRDataFEMElements);
    for (int e = 0; e < 6; ++e)
        EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, 100 + e, -1));
    // The arguments are a first index and a count: ids 102, 103 and 104 go. Going downwards keeps
    // the indices still to be deleted valid, because a deletion moves just the elements behind it.
    ASSERT_TRUE(block->DeleteElements(2, 3));
    EXPECT_EQ((std::vector<int>{100, 101, 105}), ElementsValues(*block->GetIDArray()));
    EXPECT_EQ((std::vector<int>{0, 4, 8}), Starts(*block));

    krtest::ContinueOnAssert keepGoing;
    EXPECT_FALSE(block->DeleteElements(1, 5));   // 5 is past the end: nothing deleted
    EXPECT_EQ(3, block->GetNumElements());
}

TEST(KRDataFEMElements, ReplacingAnElementMovesTheLaterStarts)
{
    BlockRef block(MakeQuadStrip());
    // A triangle in place of a quad shortens the connectivity from 12 to 11 nodes, so the last
    // start moves from 8 to 7. The block held quads alone, so the replacement also has to create
    // the per-element types and keep element 2 a quad.
    ASSERT_TRUE(block->SetElement(1, ElementsMakeRecord(KRFEM_TRIANGLES, {1, 4, 5}, 99)));
    EXPECT_EQ((std::vector<int>{0, 4, 7}), Starts(*block));
    EXPECT_EQ(11, block->GetNumElementNodes());
    EXPECT_EQ(KRFEM_TRIANGLES, block->GetElementType(1));
    EXPECT_EQ(KRFEM_QUADS, block->GetElementType(2));
    EXPECT_EQ(99, block->GetElementID(1));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 1, 4, 5, 4, 6, 7, 5}), ElementsValues(block->GetElementNodes()));

    ExpectAssert([&] { static_cast<void>(block->SetElement(0, ElementsMakeRecord(KRFEM_NULL_ELEMENT, {}))); },
                 "element.GetType() != KRFEM_NULL_ELEMENT");
}

TEST(KRDataFEMElements, ReplacingInABorrowedConnectivityOnlyFitsTheSameCount)
{
    BlockRef block(MakeQuadStrip());
    std::vector<int> buffer = ElementsValues(block->GetElementNodes());
    // The block now works on the caller's buffer rather than on memory of its own, so it writes
    // into it but cannot lengthen it.
    block->SetSharedElementNodes(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_TRUE(block->SetElement(2, ElementsMakeRecord(KRFEM_QUADS, {9, 9, 9, 9})));
    // Element 2 starts at position 8. The new value shows up in the buffer, which proves the write
    // went there and not into a copy.
    EXPECT_EQ(9, buffer[8]);

    krtest::ContinueOnAssert keepGoing;
    // Eight nodes in place of four would need four more entries than the borrowed buffer has. The
    // refusal must come before the type or the starts are touched, as the checks below show.
    EXPECT_FALSE(block->SetElement(0, ElementsMakeRecord(KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7})));
    EXPECT_EQ(12, block->GetNumElementNodes());
    EXPECT_EQ((std::vector<int>{0, 4, 8}), Starts(*block));
    EXPECT_EQ(KRFEM_QUADS, block->GetElementType(0));
}

TEST(KRDataFEMElements, ReaderOrderBuildsTheBlock)
{
    BlockRef block(new KRDataFEMElements);
    // The last argument is true here, so the block has its element and node counts at once and the
    // setters can address elements 0 and 1 directly, without appends.
    ASSERT_TRUE(block->Allocate(2, 12, true, true, false, 0, true));
    block->SetElementStart(0, 0);
    block->SetElementType(0, KRFEM_HEXAHEDRONS);
    block->SetElementNodes(0, 8, kHex);
    block->SetElementID(0, 5);
    block->SetElementStart(1, 8);
    block->SetElementType(1, KRFEM_QUADS);
    block->SetElementNodes(1, 4, kElementsQuad);
    block->SetElementID(1, 6);
    block->SetNumElements(2);
    EXPECT_EQ(2, block->GetNumElements());
    EXPECT_EQ(12, block->GetNumElementNodes());
    EXPECT_EQ(8, block->GetNumElementNodes(0));
    EXPECT_EQ(4, block->GetNumElementNodes(1));
    // The pair -1, -1 stands for the whole block, 8 + 4 = 12 nodes. With 1, 1 the range holds just
    // the quad.
    EXPECT_EQ(12, block->GetNumElementNodesRange(-1, -1));
    EXPECT_EQ(4, block->GetNumElementNodesRange(1, 1));
    // The answer is a position in the connectivity. The quad's first node lies behind the
    // hexahedron's eight, hence 8; asking for 7 finds nothing in the quad and gives -1.
    EXPECT_EQ(8, block->GetElementNodeFromElementAndNodeIndex(1, 0));
    EXPECT_EQ(-1, block->GetElementNodeFromElementAndNodeIndex(1, 7));
    EXPECT_EQ(8, block->GetNumElementPrimaryNodes(0));
    EXPECT_EQ(1, block->Find(6));
    EXPECT_EQ(KRFEM_QUADS, block->GetElementType(1));
}

TEST(KRDataFEMElements, SettingNodesGrowsTheConnectivity)
{
    BlockRef block(new KRDataFEMElements);
    // There is room for four nodes, yet element 1 is placed at start 4. Its nodes take positions 4
    // to 7, so the write has to lengthen the connectivity to 8.
    ASSERT_TRUE(block->Allocate(2, 4, false, false, false, 0, true));
    block->SetSingleElementType(KRFEM_QUADS);
    block->SetElementStart(1, 4);
    block->SetElementNodes(1, 4, kElementsQuad);
    EXPECT_EQ(8, block->GetNumElementNodes());
    block->SetElementNodes(0, 0, nullptr);   // nothing to do
    ExpectAssert([&] { block->SetElementNodes(0, 4, nullptr); }, "piValues");
    // The setter itself accepts a negative start. The check comes when nodes are written through
    // it, before a position ahead of the array is used.
    block->SetElementStart(1, -3);
    ExpectAssert([&] { block->SetElementNodes(1, 4, kElementsQuad); }, "m_aiStartNodes[iElementIndex] >= 0");
}

// The version tells holders that a block changed; which calls count is part
// of the contract. Record appends, replacements and deletions raise it too
// (a mended fault: trees and display data built on the block went stale, with
// indices past the end after a deletion).
TEST(KRDataFEMElements, VersionGrowsExactlyWithStructuralSetters)
{
    struct Case
    {
        // Printed when a case fails, since the loop below checks the whole table in one
        // expectation.
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*call)(KRDataFEMElements&);
        unsigned int uiSteps;
    };
    // The call counts, not a change of value: SetNumElements(3) on a block of three still adds
    // one. DeleteElements adds one for each element removed, so two here. The setters listed with
    // 0 leave the version alone even when they change data, so a holder of derived data cannot
    // notice them by the version.
    const Case cases[] = {
            {"SetNumElements", [](KRDataFEMElements& b) { b.SetNumElements(3); }, 1},
            {"SetNumElementNodes", [](KRDataFEMElements& b) { b.SetNumElementNodes(12); }, 1},
            {"SetElementNode(i,k)", [](KRDataFEMElements& b) { b.SetElementNode(0, 1, 7); }, 1},
            {"SetElementNodes", [](KRDataFEMElements& b) { b.SetElementNodes(0, 4, kElementsQuad); }, 1},
            {"AddElement", [](KRDataFEMElements& b) { static_cast<void>(b.AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1)); }, 1},
            {"SetSingleElementType", [](KRDataFEMElements& b) { b.SetSingleElementType(KRFEM_QUADS); }, 1},
            {"SetNumUserProperties", [](KRDataFEMElements& b) { b.SetNumUserProperties(0); }, 0},
            {"Deallocate", [](KRDataFEMElements& b) { b.Deallocate(); }, 2},
            {"FreeMembers", [](KRDataFEMElements& b) { b.FreeMembers(); }, 1},
            {"SetNumPolyhedrons", [](KRDataFEMElements& b) { b.SetNumPolyhedrons(0); }, 1},
            {"SetPolyhedronFaceCounts", [](KRDataFEMElements& b) { b.SetPolyhedronFaceCounts({}); }, 1},
            {"SetElementStart", [](KRDataFEMElements& b) { b.SetElementStart(1, 4); }, 0},
            {"SetElementNode(pos)", [](KRDataFEMElements& b) { b.SetElementNode(2, 9); }, 0},
            {"SetElementID", [](KRDataFEMElements& b) { b.SetElementID(0, 3); }, 0},
            {"Reserve", [](KRDataFEMElements& b) { b.Reserve(50, 200); }, 0},
            {"SetUserProperty", [](KRDataFEMElements& b) { b.SetUserProperty(0, 1, 5); }, 0},
            {"AddElementRecord", [](KRDataFEMElements& b) { static_cast<void>(b.AddElement(ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2, 3}))); }, 1},
            {"AddElements", [](KRDataFEMElements& b) {
                 const KRElement records[2] = {ElementsMakeRecord(KRFEM_QUADS, {0, 1, 2, 3}), ElementsMakeRecord(KRFEM_QUADS, {3, 2, 1, 0})};
                 EXPECT_TRUE(b.AddElements(records, 2));
             }, 1},
            {"DeleteElement", [](KRDataFEMElements& b) { b.DeleteElement(0); }, 1},
            {"DeleteElements", [](KRDataFEMElements& b) { b.DeleteElements(0, 2); }, 2},
            {"SetElement", [](KRDataFEMElements& b) { static_cast<void>(b.SetElement(0, ElementsMakeRecord(KRFEM_QUADS, {3, 2, 1, 0}))); }, 1},
            {"ComputeNeighbourInformation", [](KRDataFEMElements& b) { b.ComputeNeighbourInformation(); }, 0},
            {"SetExpansionManager", [](KRDataFEMElements& b) { b.SetExpansionManager(new KRElementExpansionManager(false, 0)); }, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh block for each case keeps a call such as Deallocate from spoiling the next one.
        BlockRef block(MakeQuadStrip());
        // Gives the user property cases a slot to work on. It must come before the version is
        // read, so that preparation is not counted.
        block->SetNumUserProperties(1);
        const unsigned int uiBefore = block->GetVersion();
        c.call(*block);
        EXPECT_EQ(uiBefore + c.uiSteps, block->GetVersion()) << c.name;
    }

    // The quad strip has no global indices, so SetGlobalIndex is tested on a block constructed
    // with that array.
    BlockRef block(new KRDataFEMElements(false, false, true, 0));
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    const unsigned int uiBefore = block->GetVersion();
    block->SetGlobalIndex(0, 4);
    EXPECT_EQ(uiBefore + 1, block->GetVersion());
    // IncreaseVersion returns the new value: one step from SetGlobalIndex and one of its own.
    EXPECT_EQ(uiBefore + 2, block->IncreaseVersion());
}

TEST(KRDataFEMElements, FreeingKeepsTheIdArrayAndTheExpansionManager)
{
    BlockRef block(MakeQuadStrip());
    // The block takes ownership, so the test does not delete the manager. The raw pointer is kept
    // to prove later that the same object survived FreeMembers.
    KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
    block->SetExpansionManager(pManager);
    block->SetNumUserProperties(2);
    block->ComputeNeighbourInformation();
    block->FreeMembers();
    EXPECT_EQ(0, block->GetNumElements());
    EXPECT_EQ(0, block->GetNumElementNodes());
    ASSERT_NE(nullptr, block->GetIDArray());
    EXPECT_EQ(0, block->GetIDArray()->GetNumItems());
    EXPECT_EQ(0, block->GetNumUserProperties());
    EXPECT_FALSE(block->IsNeighbourInformationComputed());
    EXPECT_EQ(pManager, block->GetExpansionManager());

    // Allocating without ids drops the emptied id array, so a later id cannot
    // land on the wrong element.
    ASSERT_TRUE(block->Allocate(1, 4, false, false, false, 0, true));
    EXPECT_EQ(nullptr, block->GetIDArray());
}

TEST(KRDataFEMElements, AllocateChecksItsCounts)
{
    BlockRef block(new KRDataFEMElements);
    ExpectAssert([&] { static_cast<void>(block->Allocate(-1, 0, false, false, false, 0, true)); }, "iNumElements >= 0");
    ExpectAssert([&] { static_cast<void>(block->Allocate(1, -1, false, false, false, 0, true)); }, "iNumElementNodes >= 0");
    ExpectAssert([&] { static_cast<void>(block->Allocate(1, 1, false, false, false, 4, true)); },
                 "(iNumUserProperties >= 0) && (iNumUserProperties <= KR_NUM_ELEMENT_USER_PROPERTIES)");
    // Nodes without an element to belong to are refused, even though each count is valid by
    // itself.
    ExpectAssert([&] { static_cast<void>(block->Allocate(0, 3, false, false, false, 0, true)); }, "iNumElementNodes == 0");

    // With the last argument false the numbers are room, not content: four elements allocated,
    // none in use. The user property slots exist all the same.
    ASSERT_TRUE(block->Allocate(4, 10, true, true, true, 2, false));
    EXPECT_EQ(0, block->GetNumElements());
    EXPECT_EQ(4, block->GetNumAllocatedElements());
    EXPECT_EQ(10, block->GetNumAllocatedElementNodes());
    EXPECT_EQ(2, block->GetNumUserProperties());
}

TEST(KRDataFEMElements, ReallocationKeepsValuesAndFillsNewTypes)
{
    BlockRef block(new KRDataFEMElements);
    EXPECT_TRUE(block->AddElement(KRFEM_HEXAHEDRONS, kHex, 8, 1, -1));
    EXPECT_TRUE(block->AddElement(KRFEM_TETRAHEDRONS, kTet, 4, 2, -1));
    // Changes the room, not the number of elements. The two ids and types are kept, and the new
    // type entries read as the null type rather than leftover memory.
    block->ReallocNumElementSizeArrays(20);
    EXPECT_EQ(20, block->GetNumAllocatedElements());
    EXPECT_EQ(KRFEM_TETRAHEDRONS, block->GetElementTypes()[1]);
    EXPECT_EQ(KRFEM_NULL_ELEMENT, block->GetElementTypes()[2]);
    EXPECT_EQ((std::vector<int>{1, 2}), ElementsValues(*block->GetIDArray()));
    block->SetNumElements(3);
    // SetNumElements sets the room to the exact count, so the 20 allocated elements shrink to 3
    // although the element count rises from 2 to 3.
    EXPECT_EQ(3, block->GetNumAllocatedElements());
    EXPECT_EQ(KRFEM_NULL_ELEMENT, block->GetElementType(2));
    // The id array's count is clamped, never raised: the new element has none.
    EXPECT_EQ(-1, block->GetElementID(2));
    ExpectAssert([&] { block->ReallocNumElementSizeArrays(0); }, "iNumElements > 0");
}

TEST(KRDataFEMElements, UserPropertiesFillSlotsInOrder)
{
    BlockRef block(new KRDataFEMElements);
    for (int e = 0; e < 10; ++e)
        EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, 100 + e, -1));
    // Going from three slots to two drops the last one, which leaves slot 2 free for the array
    // added further down.
    block->SetNumUserProperties(3);
    block->SetNumUserProperties(2);
    EXPECT_EQ(2, block->GetNumUserProperties());
    EXPECT_EQ(std::vector<int>(10, 0), ElementsValues(*block->GetUserPropertiesArray(1)));
    EXPECT_EQ(nullptr, block->GetUserPropertiesArray(2));

    KRIntArray nine;
    for (int i = 0; i < 9; ++i)
        nine.AddGrow(i);
    // Read before both attempts. The total of one step below shows that the refused array of nine
    // did not raise the version.
    const unsigned int uiVersion = block->GetVersion();
    // Nine values cannot cover ten elements. Taking them would leave the last element without a
    // value, so the call fails and no slot is used.
    EXPECT_FALSE(block->AddUserProperty(nine));
    EXPECT_EQ(2, block->GetNumUserProperties());
    nine.AddGrow(9);
    EXPECT_TRUE(block->AddUserProperty(nine));
    EXPECT_EQ(uiVersion + 1, block->GetVersion());
    EXPECT_EQ(3, block->GetNumUserProperties());
    EXPECT_EQ(7, block->GetUserProperty(2, 7));
    EXPECT_FALSE(block->AddUserProperty(nine));   // all slots taken

    int iValue = 0;
    // The id is looked up first: 104 belongs to element 4, and the added array holds each
    // element's own index. An unknown id such as 555 returns false, while -1 means "no id" and
    // asserts, since it names no particular element.
    EXPECT_TRUE(block->GetUserPropertyByID(2, 104, &iValue));
    EXPECT_EQ(4, iValue);
    EXPECT_FALSE(block->GetUserPropertyByID(2, 555, &iValue));
    EXPECT_TRUE(block->SetUserPropertyByID(0, 109, -8));
    EXPECT_EQ(-8, block->GetUserProperty(0, 9));
    EXPECT_FALSE(block->SetUserPropertyByID(0, 555, 1));
    EXPECT_EQ(-8, block->GetUserPropertiesPtr(0)[9]);

    ExpectAssert([&] { static_cast<void>(block->GetUserPropertyByID(0, -1, &iValue)); }, "iElementID >= 0");
    ExpectAssert([&] { block->GetUserProperty(3, 0); },
                 "(iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES)");
    // Slot 0 is a valid number but no longer has an array, so a different assertion fires than for
    // slot 3.
    block->SetNumUserProperties(0);
    ExpectAssert([&] { block->GetUserProperty(0, 0); }, "m_paiUserProperties[iProperty]");
}

TEST(KRDataFEMElements, CopiesAreDeepAndLeaveTheExpansionManager)
{
    krtest::HexGrid grid{2, 1, 1};
    // Two hexahedra side by side share a face, which gives the clone a neighbour to be checked:
    // surface 3 of element 0 borders element 1. The appended quad becomes element 2 and makes the
    // block mixed.
    BlockRef block(krtest::MakeHexBlock(grid));
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, 3, 8));
    block->SetNumUserProperties(1);
    block->SetUserProperty(0, 2, 11);
    block->ComputeNeighbourInformation();
    block->SetExpansionManager(new KRElementExpansionManager(false, 0));

    BlockRef clone(block->Clone());
    ASSERT_NE(nullptr, clone.get());
    EXPECT_EQ(nullptr, clone->GetExpansionManager());
    // The clone starts with the same version as its source. This has to be compared before the
    // edits below, which raise the version of the source.
    EXPECT_EQ(block->GetVersion(), clone->GetVersion());
    EXPECT_EQ(3, clone->GetNumElements());
    EXPECT_EQ(block->GetNumAllocatedElements(), clone->GetNumAllocatedElements());
    EXPECT_EQ(ElementsValues(block->GetElementNodes()), ElementsValues(clone->GetElementNodes()));
    EXPECT_EQ(KRFEM_QUADS, clone->GetElementType(2));
    EXPECT_EQ(3, clone->GetElementID(2));
    EXPECT_EQ(8, clone->GetGlobalIndex(2));
    EXPECT_EQ(11, clone->GetUserProperty(0, 2));
    EXPECT_TRUE(clone->IsNeighbourInformationComputed());
    int iNeighbour = -1;
    EXPECT_TRUE(clone->GetNeighbour(0, 3, &iNeighbour));
    EXPECT_EQ(1, iNeighbour);

    // Editing the source after the copy shows that the clone has arrays of its own: it still reads
    // node 0 and property 11.
    block->SetElementNode(0, 0, 1000);
    block->SetUserProperty(0, 2, 12);
    EXPECT_EQ(0, clone->GetElementNode(0, 0));
    EXPECT_EQ(11, clone->GetUserProperty(0, 2));
}

TEST(KRDataFEMElements, ExpansionManagerIsOwnedUntilStolen)
{
    BlockRef block(new KRDataFEMElements);
    KRElementExpansionManager* pFirst = new KRElementExpansionManager(false, 0);
    block->SetExpansionManager(pFirst);
    // Pins a mended fault: handing the held manager in again deleted it and
    // kept the dangling pointer.
    block->SetExpansionManager(pFirst);
    EXPECT_EQ(pFirst, block->GetExpansionManager());
    block->SetExpansionManager(new KRElementExpansionManager(true, 3));   // the first is deleted (ASan checks)
    // Stealing passes ownership to the caller and leaves the block without a manager, so the test
    // must delete it itself. The 3 given to the constructor confirms that it is the second
    // manager.
    KRElementExpansionManager* pStolen = block->StealExpansionManager();
    EXPECT_EQ(nullptr, block->GetExpansionManager());
    ASSERT_NE(nullptr, pStolen);
    EXPECT_EQ(3, pStolen->GetNumEccentricitiesPerElement());
    delete pStolen;
}

TEST(KRDataFEMElements, PolyhedronCubeDerivesTwelveEdges)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {10, 11, 12, 13, 14, 15, 16, 17}}}));
    EXPECT_EQ(1, block->GetNumPolyhedrons());
    EXPECT_EQ(0, block->GetPolyhedronIndexFromElementIndex(0));
    ASSERT_EQ(1u, block->GetPolyhedronEdgeCounts().size());
    // Six faces with four sides each give 24 sides. Two faces share each edge, which leaves 12
    // edges, stored as two local nodes each, so 24 entries.
    EXPECT_EQ(12, block->GetPolyhedronEdgeCounts()[0]);
    EXPECT_EQ(24u, block->GetPolyhedronEdgeLocalNodes().size());
    EXPECT_EQ(0, block->GetPolyhedronEdgeLocalNodesStart()[0]);
    EXPECT_EQ(0, block->GetPolyhedronFaceLocalNodesStart()[0]);
    EXPECT_EQ(0, block->GetPolyhedronFaceNodeCountsStart()[0]);
    EXPECT_EQ(8, block->GetNumElementPrimaryNodes(0));

    unsigned char ubCount = 0;
    const unsigned char* pubFace = block->GetPolyhedronFaceLocalNodes(0, 3, &ubCount);
    ASSERT_NE(nullptr, pubFace);
    EXPECT_EQ(4, ubCount);
    // Face lists hold local positions within the element, here 0 to 7, not the node numbers 10 to
    // 17.
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 6, 5}), std::vector<unsigned char>(pubFace, pubFace + 4));
}

TEST(KRDataFEMElements, PolyhedronStartsFollowTheElementOrder)
{
    // A hexahedron between two polyhedron cubes: the second cube's faces
    // start after the first one's.
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           {KRFEM_HEXAHEDRONS, {4, 5, 6, 7, 8, 9, 10, 11}},
                                           {KRFEM_POLYHEDRONS, {8, 9, 10, 11, 12, 13, 14, 15}}}));
    // Polyhedra are numbered among themselves, so the third element is polyhedron 1, and -1 marks
    // an element that is none.
    EXPECT_EQ((std::vector<int>{0, -1, 1}),
              (std::vector<int>{block->GetPolyhedronIndexFromElementIndex(0), block->GetPolyhedronIndexFromElementIndex(1),
                                block->GetPolyhedronIndexFromElementIndex(2)}));
    // One cube takes 6 * 4 = 24 local face nodes, 6 face counts and 12 * 2 = 24 edge entries.
    // These are the starts of the second cube in the three lists.
    EXPECT_EQ((std::vector<int>{0, 24}), block->GetPolyhedronFaceLocalNodesStart());
    EXPECT_EQ((std::vector<int>{0, 6}), block->GetPolyhedronFaceNodeCountsStart());
    EXPECT_EQ((std::vector<int>{0, 24}), block->GetPolyhedronEdgeLocalNodesStart());
    EXPECT_EQ(48u, block->GetPolyhedronEdgeLocalNodes().size());

    // Appending keeps the polyhedron index array one entry per element.
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    EXPECT_EQ(-1, block->GetPolyhedronIndexFromElementIndex(3));
    // A polyhedron can be neither read out as a record nor deleted. The type is checked before the
    // null record pointer matters.
    ExpectAssert([&] { static_cast<void>(block->GetElement(0, nullptr)); }, "GetElementType(iIndex) != KRFEM_POLYHEDRONS");
    ExpectAssert([&] { block->DeleteElement(2); }, "GetElementType(iIndex) != KRFEM_POLYHEDRONS");
    // With two polyhedra the valid indices are 0 and 1.
    ExpectAssert([&] { block->SetElementPolyhedronIndex(1, 2); },
                 "iPolyhedronIndex >= 0 && iPolyhedronIndex < GetNumPolyhedrons()");
    // Four elements need four indices, with -1 for those that are not polyhedra; two are refused.
    ExpectAssert([&] { block->SetElementPolyhedronIndices({0, 1}); },
                 "static_cast<KRint>(polyhedronIndices.size()) == GetNumElements()");
}

TEST(KRDataFEMElements, DerivingPolyhedronDataChecksTheListSizes)
{
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    block->SetElementPolyhedronIndices({0});
    EXPECT_TRUE(block->AddElement(KRFEM_QUADS, kElementsQuad, 4, -1, -1));
    // The quad has to have its entry too, so the list is {0, -1} and not just {0}.
    block->SetElementPolyhedronIndices({0, -1});
    EXPECT_TRUE(block->ComputeDerivedPolyhedronData());
    // Two face counts now stand against starts derived for one polyhedron. Deriving again would
    // index one list by the length of the other, so the sizes are compared first.
    block->SetPolyhedronFaceCounts({6, 6});
    ExpectAssert([&] { static_cast<void>(block->ComputeDerivedPolyhedronData()); },
                 "m_polyhedronFaceCounts.size() == m_polyhedronFaceNodeCountsStart.size()");
}

// Files decide starts, types, counts and polyhedron lists. Whatever they
// say, every read of the block stays inside its arrays (the sanitizers watch)
// and reports instead of crashing.
TEST(KRDataFEMElements, ForgedBlocksStayInsideTheirArrays)
{
    // A refused call must return here instead of stopping, so that the whole sweep runs over each
    // forged block.
    krtest::ContinueOnAssert keepGoing;
    using Forge = void (*)(KRDataFEMElements&);
    // The forged block starts as a polyhedron, a hexahedron, a tetrahedron and a quad with starts
    // 0, 8, 16 and 20 and 24 nodes. Each entry breaks one thing: cutting the nodes to 10, for
    // example, leaves the hexahedron two of its eight and the later elements none.
    const Forge forgeries[] = {
            [](KRDataFEMElements& b) { b.SetElementStart(1, 1000); },
            [](KRDataFEMElements& b) { b.SetElementStart(1, -7); },
            [](KRDataFEMElements& b) { b.SetElementStart(2, 3); },   // overlaps element 1
            [](KRDataFEMElements& b) { b.SetNumElementNodes(10); },  // last elements cut short
            [](KRDataFEMElements& b) { b.SetElementType(0, static_cast<KRFEMElementType>(77)); },
            [](KRDataFEMElements& b) { b.SetElementType(1, static_cast<KRFEMElementType>(-3)); },
            [](KRDataFEMElements& b) { b.SetElementType(2, KRFEM_HEXAHEDRONS_20); },   // too few nodes
            [](KRDataFEMElements& b) { b.SetElementPolyhedronIndices({0, 40, 0, -1}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceCounts({200}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceLocalNodes({0, 250, 2, 1, 9, 9}); },
            [](KRDataFEMElements& b) { b.SetPolyhedronFaceNodeCounts({255, 255, 255}); },
            [](KRDataFEMElements& b) { b.SetNumElements(9); },   // new elements start at 0
            [](KRDataFEMElements& b) { b.SetElementType(3, KRFEM_POLYHEDRONS); },
    };
    for (size_t f = 0; f < std::size(forgeries); ++f)
    {
        // The forgeries have no names, so a failure reports the position in the table.
        SCOPED_TRACE(f);
        BlockRef block(krtest::MakeMixedBlock({{KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                               {KRFEM_HEXAHEDRONS, {4, 5, 6, 7, 8, 9, 10, 11}},
                                               {KRFEM_TETRAHEDRONS, {8, 9, 10, 12}},
                                               {KRFEM_QUADS, {8, 9, 10, 11}}}));
        // The forgery comes before the derived data and the neighbours are computed, so those
        // steps have to cope with the wrong values as well. Their results are ignored, because
        // refusing is a valid answer.
        forgeries[f](*block);
        static_cast<void>(block->ComputeDerivedPolyhedronData());
        block->ComputeNeighbourInformation();
        const int n = block->GetNumElements();
        // Holds 300 nodes, more than the 255 that a face count stored in an unsigned char can
        // claim.
        int aiBuffer[300] = {};
        KRIntArray aiValues;
        // Runs from one before the first element to one past the last, so each getter also meets
        // an index outside the block.
        for (int e = -1; e <= n; ++e)
        {
            KRElement element;
            static_cast<void>(block->GetElement(e, &element));
            block->GetElementNodes(e);
            block->GetNumElementNodes(e);
            block->GetNumElementPrimaryNodes(e);
            block->GetElementNode(e, 3);
            block->GetElementNodeFromElementAndNodeIndex(e, 8);
            block->GetNumElementSurfaces(e);
            block->GetNumElementEdges(e);
            block->GetNumElementSurfaceNodes(e);
            // The returned object belongs to the caller, as do the surface triangles below.
            // Deleting a null result does nothing, so a refusal needs no special case.
            delete block->GetElementEdges(e);
            // A cube has six surfaces, so 6 and 7 lie past the end for the unforged elements too.
            for (int s = 0; s < 8; ++s)
            {
                int iNumConnects = 0;
                static_cast<void>(block->GetElementSurface(e, static_cast<unsigned char>(s), aiBuffer, 300, &iNumConnects, false));
                static_cast<void>(block->GetElementSurface(e, static_cast<unsigned char>(s), &aiValues));
                delete block->GetElementSurfaceTriangles(e, static_cast<unsigned char>(s));
                unsigned char ubA = 0;
                unsigned char ubB = 0;
                static_cast<void>(block->GetElementEdge(e, static_cast<unsigned char>(s), &ubA, &ubB));
                unsigned char ubCount = 0;
                block->GetPolyhedronFaceLocalNodes(e, static_cast<unsigned char>(s), &ubCount);
                int iNeighbour = -1;
                int iNeighbourSurface = -1;
                static_cast<void>(block->GetNeighbour(e, s, &iNeighbour, &iNeighbourSurface));
                static_cast<void>(block->IsSurfaceVisible(e, s, nullptr, 0, 0));
                block->GetElementSurfaceNodeStart(e, static_cast<unsigned char>(s));
                std::vector<unsigned int> triangles;
                block->AddTrianglesFromPolyhedronSurface(&triangles, aiBuffer, e, s);
            }
        }
        for (bool bFirstOrder : {false, true})
        {
            // One target is filled twice in a row, so the second call also meets what the first
            // one left in it.
            KRIFS ifs;
            static_cast<void>(block->CreateIFS(&ifs, nullptr, 0, 0, true, bFirstOrder));
            static_cast<void>(block->CreateIFS(&ifs, nullptr, 0, 0, false, bFirstOrder));
        }
        block->ComputeElementSurfaceNodeStartArray(&aiValues);
        // Node 8 and the edge 8-9 belong to the hexahedron, the tetrahedron and the quad, so the
        // search has to go through several elements.
        static_cast<void>(block->GetElementsFromNode(8, &aiValues));
        static_cast<void>(block->GetElementsFromEdge(8, 9, &aiValues));
        int iElement = 0;
        unsigned char ubSurface = 0;
        // The first three elements have 6 + 6 + 4 surfaces before the forgery, so the range from
        // -1 to 29 runs off both ends of the surface numbering.
        for (int k = -1; k < 30; ++k)
            block->GetElementAndSurfaceFromElementSurfaceIndex(k, &iElement, &ubSurface);
        // Copied while the contradictions are still in place. The deletion and the replacement
        // come last because they change the block that the reads above are meant to test.
        BlockRef clone(block->Clone());
        block->DeleteElement(3);
        static_cast<void>(block->SetElement(1, ElementsMakeRecord(KRFEM_TRIANGLES, {1, 2, 3})));
    }
}

} // namespace
