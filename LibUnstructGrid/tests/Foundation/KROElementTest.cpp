/*
 * Checks how nodes, elements and polygons store their data and pass it on when copied. An element
 * or polygon holds either a list of integers naming its nodes or an array of nodes of its own, and
 * setting one drops the other. Many tests run several setters on one object, so that leftovers of
 * an earlier, longer state would show. Refused calls must leave the former state as it was, and
 * misuse must be reported by an assertion with the expected condition.
 */
#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONode.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROPolygon.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

KRIntArray MakeInts(std::initializer_list<int> values)
{
    KRIntArray ai;
    for (int i : values)
        ai.AddGrow(i);
    return ai;
}

// A null array gives an empty vector, so missing connectivity fails a comparison instead of
// crashing the test. Null and empty look the same here, which is why tests that care compare the
// pointer with nullptr.
std::vector<int> Items(KRIntArray const* pai)
{
    std::vector<int> items;
    if (pai)
        items.assign(pai->GetDataPtr(), pai->GetDataPtr() + pai->GetNumItems());
    return items;
}

} // namespace

TEST(KRNode, KeepsPositionIdAndSourceIndex)
{
    KRNode node;
    EXPECT_EQ(-1, node.GetID());
    EXPECT_EQ(-1, node.GetSourceIndex());

    // The displacement is added to the position, (1, 2, 3) + (1, 1, 1), and the assignment must
    // carry the moved position along with both numbers.
    KRNode other(1.0, 2.0, 3.0, 7, 9);
    other.DisplaceNode(KRVector(1.0, 1.0, 1.0));
    node = other;
    EXPECT_EQ(KRVector(2.0, 3.0, 4.0), node.GetPos());
    EXPECT_EQ(7, node.GetID());
    EXPECT_EQ(9, node.GetSourceIndex());
    // Set replaces all three values; nothing of the earlier displacement remains.
    node.Set(KRVector(0.0, 0.0, 0.0), 1, -1);
    EXPECT_EQ(KRVector(0.0, 0.0, 0.0), node.GetPos());
    EXPECT_EQ(1, KRNode(node).GetID());
    EXPECT_EQ(-1, node.GetSourceIndex());
}

TEST(KRElement, DefaultsToNullElementWithUnsetValues)
{
    KRElement element;
    EXPECT_EQ(KRFEM_NULL_ELEMENT, element.GetType());
    // Pins the number behind the name, so renumbering the types is noticed.
    EXPECT_EQ(22, static_cast<int>(element.GetType()));
    EXPECT_EQ(-1, element.GetID());
    EXPECT_EQ(-1, element.GetGlobalIndex());
    for (int i = 0; i < KR_NUM_ELEMENT_USER_PROPERTIES; ++i)
        EXPECT_EQ(-1, element.GetUserProperty(i));
    EXPECT_EQ(nullptr, element.GetConnects());
    EXPECT_EQ(nullptr, element.GetNodes());
}

TEST(KRElement, ConnectivityMustMatchTheTypeNodeCount)
{
    KRElement element;
    // Gives the element a valid state, so the refused call below has something to preserve.
    ASSERT_TRUE(element.Set(KRFEM_TETRAHEDRONS, MakeInts({1, 2, 3, 4}), 5, 6));

    // Seven values for a type with eight nodes. The refusal must leave type, id, global index and
    // connectivity alone, so a caller can go on using the element.
    EXPECT_FALSE(element.Set(KRFEM_HEXAHEDRONS, MakeInts({0, 1, 2, 3, 4, 5, 6}), 10, 11));
    EXPECT_EQ(KRFEM_TETRAHEDRONS, element.GetType());
    EXPECT_EQ(5, element.GetID());
    EXPECT_EQ(6, element.GetGlobalIndex());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(element.GetConnects()));

    EXPECT_TRUE(element.Set(KRFEM_HEXAHEDRONS, MakeInts({0, 1, 2, 3, 4, 5, 6, 7}), 10, 11));
    EXPECT_EQ(8, element.GetNumNodes());
    EXPECT_EQ(KRFEM_HEXAHEDRONS, element.GetType());
    EXPECT_EQ(10, element.GetID());
    EXPECT_EQ(11, element.GetGlobalIndex());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), Items(element.GetConnects()));
}

TEST(KRElement, HoldsEitherConnectivityOrNodeCopies)
{
    const KRNode aNodes[3] = {KRNode(0, 0, 0, 10, -1), KRNode(1, 0, 0, 11, -1), KRNode(0, 1, 0, 12, 3)};
    KRElement element;
    EXPECT_TRUE(element.Set(KRFEM_TRIANGLES, MakeInts({0, 1, 2}), 1, 2));
    // No count is passed with the nodes; it follows from the type. The array must therefore hold
    // at least as many nodes as the type has, three for a triangle.
    ASSERT_TRUE(element.Set(KRFEM_TRIANGLES, aNodes, 4, 5));
    EXPECT_EQ(nullptr, element.GetConnects());
    ASSERT_NE(nullptr, element.GetNodes());
    // The element keeps its own copy, so the caller's array may go away afterwards.
    EXPECT_NE(aNodes, element.GetNodes());
    EXPECT_EQ(12, element.GetNodes()[2].GetID());
    EXPECT_EQ(3, element.GetNodes()[2].GetSourceIndex());
    EXPECT_EQ(3, element.GetNumNodes());

    element.SetConnects(MakeInts({7, 8, 9}));
    EXPECT_EQ(nullptr, element.GetNodes());
    EXPECT_EQ((std::vector<int>{7, 8, 9}), Items(element.GetConnects()));

    // Unlike Set, SetNodes takes the heap array over instead of copying it. The test keeps no
    // pointer and does not delete it. The length is not passed either, so it has to suit the type
    // set earlier.
    element.SetNodes(new KRNode[3]);
    EXPECT_EQ(nullptr, element.GetConnects());
    EXPECT_NE(nullptr, element.GetNodes());
}

TEST(KRElement, ConnectivityFromBufferIsExactlyTheGivenValues)
{
    // Pins a mended fault: a reused element kept the tail of its longer connectivity.
    KRElement element;
    const int aiQuad[4] = {4, 5, 6, 7};
    const int aiTri[3] = {1, 2, 3};
    EXPECT_TRUE(element.Set(KRFEM_QUADS, aiQuad, 4, 1, 1));
    ASSERT_TRUE(element.Set(KRFEM_TRIANGLES, aiTri, 3, 2, 3));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(element.GetConnects()));
    EXPECT_EQ(KRFEM_TRIANGLES, element.GetType());
    EXPECT_EQ(2, element.GetID());
    EXPECT_EQ(3, element.GetGlobalIndex());

    // The count is not checked against the type.
    ASSERT_TRUE(element.Set(KRFEM_HEXAHEDRONS, aiTri, 2, 2, 3));
    // The buffer setter believes the count it is given, here two values for a hexahedron, whereas
    // the setter taking a KRIntArray refuses a mismatch.
    EXPECT_EQ((std::vector<int>{1, 2}), Items(element.GetConnects()));
}

TEST(KRElement, CopyKeepsConnectivityOfAnyCount)
{
    // Connectivity whose count differs from the type's, as the buffer setter
    // and SetConnects allow, is copied with type, id and global index.
    const int aiConnects[5] = {9, 8, 7, 6, 5};
    KRElement source;
    EXPECT_TRUE(source.Set(KRFEM_QUADS, aiConnects, 5, 21, 22));

    // A quad has four nodes but this one lists five. A copy sized by the type would lose the last
    // value.
    KRElement copy(source);
    EXPECT_EQ(KRFEM_QUADS, copy.GetType());
    EXPECT_EQ(21, copy.GetID());
    EXPECT_EQ(22, copy.GetGlobalIndex());
    EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 5}), Items(copy.GetConnects()));

    const KRNode aNodes[2] = {KRNode(0, 0, 0, 1, -1), KRNode(1, 1, 1, 2, -1)};
    KRElement target;
    EXPECT_TRUE(target.Set(KRFEM_BEAMS, aNodes, 3, 4));
    // Replaces the node copies by three values while the type stays a beam with two nodes, so the
    // assignment below must also go by the list and not by the type.
    target.SetConnects(MakeInts({1, 2, 3}));
    copy = target;
    EXPECT_EQ(KRFEM_BEAMS, copy.GetType());
    EXPECT_EQ(3, copy.GetID());
    EXPECT_EQ(4, copy.GetGlobalIndex());
    EXPECT_EQ(nullptr, copy.GetNodes());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(copy.GetConnects()));
}

TEST(KRElement, CopiesConnectivityNodesAndUserProperties)
{
    KRElement source;
    EXPECT_TRUE(source.Set(KRFEM_QUADS, MakeInts({1, 2, 3, 4}), 8, 9));
    source.SetUserProperty(0, 100);
    source.SetUserProperty(2, 102);

    KRElement copy(source);
    EXPECT_EQ(KRFEM_QUADS, copy.GetType());
    EXPECT_EQ(8, copy.GetID());
    EXPECT_EQ(9, copy.GetGlobalIndex());
    // The copy has an array of its own; sharing one would let two elements free the same memory.
    EXPECT_NE(source.GetConnects(), copy.GetConnects());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(copy.GetConnects()));
    EXPECT_EQ(100, copy.GetUserProperty(0));
    EXPECT_EQ(-1, copy.GetUserProperty(1));
    EXPECT_EQ(102, copy.GetUserProperty(2));

    const KRNode aNodes[2] = {KRNode(0, 0, 0, 1, -1), KRNode(1, 1, 1, 2, -1)};
    KRElement withNodes;
    EXPECT_TRUE(withNodes.Set(KRFEM_BEAMS, aNodes, 3, 4));
    // copy held connectivity until now. The assignment has to drop it as well as bring in the
    // nodes.
    copy = withNodes;
    EXPECT_EQ(nullptr, copy.GetConnects());
    ASSERT_NE(nullptr, copy.GetNodes());
    EXPECT_EQ(2, copy.GetNodes()[1].GetID());
    EXPECT_EQ(KRFEM_BEAMS, copy.GetType());

    // From an element with neither, only the user properties change.
    KRElement empty;
    empty.SetUserProperty(1, 55);
    copy = empty;
    EXPECT_EQ(KRFEM_BEAMS, copy.GetType());
    EXPECT_NE(nullptr, copy.GetNodes());
    EXPECT_EQ(-1, copy.GetUserProperty(0));
    EXPECT_EQ(55, copy.GetUserProperty(1));

    // Pins a mended fault: self-assignment deleted the data before copying it.
    KRElement& self = copy;
    copy = self; // self-assignment keeps the data
    EXPECT_EQ(2, copy.GetNodes()[1].GetID());
}

TEST(KRElement, ConvertsNodeIdsToIndices)
{
    KRNodes nodes(true, false);
    // The ids are added in descending order, so id 101 has index 0 and id 100 has index 1. That
    // makes {100, 101} become {1, 0}, and a conversion that merely counted upwards would fail.
    nodes.AddGrow(KRVector(0, 0, 0), 101);
    nodes.AddGrow(KRVector(1, 0, 0), 100);

    KRElement element;
    EXPECT_TRUE(element.Set(KRFEM_BEAMS, MakeInts({100, 101}), 1, 1));
    ASSERT_TRUE(element.ConvertIDsToIndices(&nodes));
    EXPECT_EQ((std::vector<int>{1, 0}), Items(element.GetConnects()));

    // Id 102 does not exist. The conversion is all or nothing: 100 could be resolved, yet it stays
    // an id, so the list does not end up mixing ids and indices.
    EXPECT_TRUE(element.Set(KRFEM_BEAMS, MakeInts({100, 102}), 1, 1));
    EXPECT_FALSE(element.ConvertIDsToIndices(&nodes));
    EXPECT_EQ((std::vector<int>{100, 102}), Items(element.GetConnects()));

    // Node copies have no ids to convert.
    const KRNode aNodes[2] = {KRNode(0, 0, 0, 100, -1), KRNode(1, 0, 0, 101, -1)};
    KRElement withNodes;
    EXPECT_TRUE(withNodes.Set(KRFEM_BEAMS, aNodes, 1, 1));
    EXPECT_FALSE(withNodes.ConvertIDsToIndices(&nodes));
}

TEST(KRElement, MisuseIsAsserted)
{
    KRElement element;
    // Properties 0 to 2 are in use above, so 3 is the first index past the end.
    ExpectAssert([&] { element.GetUserProperty(3); }, "(iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES)");
    ExpectAssert([&] { element.SetUserProperty(-1, 0); },
                 "(iProperty >= 0) && (iProperty < KR_NUM_ELEMENT_USER_PROPERTIES)");
    // The element still has the null type here, yet the report names pNodes, so the pointer is
    // checked before the type.
    ExpectAssert([&] { static_cast<void>(element.ConvertIDsToIndices(nullptr)); }, "pNodes");
    KRNodes nodes(true, false);
    ExpectAssert([&] { static_cast<void>(element.ConvertIDsToIndices(&nodes)); }, "m_type != KRFEM_NULL_ELEMENT");
}

TEST(KRPolygon, SixValueSetSkipsNegativeLaterValues)
{
    KRPolygon polygon;
    EXPECT_EQ(0, polygon.GetNumNodes());
    EXPECT_EQ(-1, polygon.GetSourceIndex());

    // A negative value in the middle is left out and the later ones move up, so 3, 7, -1, 9 gives
    // three nodes.
    polygon.Set(3, 7, -1, 9, -1, -1);
    EXPECT_EQ((std::vector<int>{3, 7, 9}), Items(polygon.GetConnects()));
    EXPECT_EQ(3, polygon.GetNumNodes());

    // The first value is taken even when negative; a reused polygon is
    // replaced, not extended.
    polygon.Set(-5, 1, 2, 3, 4, 5);
    polygon.Set(-5, 1, 2);
    EXPECT_EQ((std::vector<int>{-5, 1, 2}), Items(polygon.GetConnects()));
}

// Pins a mended fault: setting from a pointer kept the tail of a longer previous connectivity.
TEST(KRPolygon, HoldsEitherConnectivityOrNodes)
{
    KRPolygon polygon;
    const int aiConnects[4] = {0, 1, 2, 3};
    polygon.Set(aiConnects, 4);
    polygon.Set(aiConnects + 1, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(polygon.GetConnects()));
    EXPECT_EQ(3, polygon.GetNumNodes());

    const KRNode aNodes[2] = {KRNode(0, 0, 0, 4, -1), KRNode(1, 0, 0, 5, -1)};
    // A polygon has no type to tell its node count, so the count is passed along with the nodes.
    polygon.CopyNodes(aNodes, 2);
    EXPECT_EQ(nullptr, polygon.GetConnects());
    ASSERT_NE(nullptr, polygon.GetNodes());
    EXPECT_EQ(5, polygon.GetNodes()[1].GetID());
    EXPECT_EQ(2, polygon.GetNumNodes());

    polygon.Set(MakeInts({4, 5, 6, 7, 8}));
    EXPECT_EQ(nullptr, polygon.GetNodes());
    EXPECT_EQ(5, polygon.GetNumNodes());

    // The polygon takes over this heap array; the test does not delete it.
    polygon.SetNodes(new KRNode[6], 6);
    EXPECT_EQ(nullptr, polygon.GetConnects());
    EXPECT_EQ(6, polygon.GetNumNodes());

    // Null with a count of 0 empties the polygon.
    polygon.CopyNodes(nullptr, 0);
    EXPECT_EQ(nullptr, polygon.GetNodes());
    EXPECT_EQ(0, polygon.GetNumNodes());
}

TEST(KRPolygon, CopiesConnectivityOrNodesAndSourceIndex)
{
    KRPolygon source;
    source.Set(MakeInts({1, 2, 3}));
    source.SetSourceIndex(12);

    KRPolygon copy(source);
    EXPECT_NE(source.GetConnects(), copy.GetConnects());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Items(copy.GetConnects()));
    EXPECT_EQ(12, copy.GetSourceIndex());

    const KRNode aNodes[3] = {KRNode(0, 0, 0, 4, -1), KRNode(1, 0, 0, 5, -1), KRNode(1, 1, 0, 6, -1)};
    KRPolygon withNodes;
    withNodes.CopyNodes(aNodes, 3);
    // The source index is assigned too: withNodes never had one set, so the 12 in copy gives way
    // to -1.
    copy = withNodes;
    EXPECT_EQ(nullptr, copy.GetConnects());
    EXPECT_EQ(3, copy.GetNumNodes());
    EXPECT_EQ(6, copy.GetNodes()[2].GetID());
    EXPECT_EQ(-1, copy.GetSourceIndex());

    // An empty polygon on the right empties the target. KRElement differs: assigning an element
    // without data keeps the target's type and nodes.
    copy = KRPolygon();
    EXPECT_EQ(0, copy.GetNumNodes());
    EXPECT_EQ(nullptr, copy.GetNodes());
}

TEST(KRPolygon, RejectsMoreThan255Connects)
{
    KRIntArray aiConnects;
    // Makes 256 values, one more than a polygon accepts.
    for (int i = 0; i < 256; ++i)
        aiConnects.AddGrow(i);
    KRPolygon polygon;
    polygon.Set(1, 2, 3);
    ExpectAssert([&] { polygon.Set(aiConnects); }, "connects.GetNumItems() <= 255");
    {
        // With the throw turned off the call must still refuse and keep the three old values. The
        // inner block ends the guard before the next step.
        krtest::ContinueOnAssert continueOnAssert;
        polygon.Set(aiConnects);
    }
    EXPECT_EQ(3, polygon.GetNumNodes());
    // Exactly 255 is still accepted.
    aiConnects.SetNumItems(255);
    polygon.Set(aiConnects);
    EXPECT_EQ(255, polygon.GetNumNodes());
}
