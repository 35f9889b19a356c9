/*
 * Drives a DataElements container through appending, reading back by index, ids, user properties
 * and calls it has to turn down. Each test builds its own containers, so no state passes between
 * tests and their order is free. Elements go in singly or in bulk, and are then read through the
 * index that the single add returned or that follows from the count. Tests that break a
 * precondition keep a ContinueAndRecord alive, so a failed check is noted and the test can go on
 * to look at the fallback value and the unchanged count.
 */
#include "UgTestSupport.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"
#include "qlnUgDataElements.h"
#include "qlnUgDataElements_p.h"

#include <memory>

using qln::ug::DataElements;
using qln::ug::Element;

TEST(UgDataElements, AddsElementsOfMixedTypes)
{
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    // An empty container and a mixed one give the same answer here, so UNKNOWN_ELEMENT_TYPE does
    // not tell a caller which of the two it has.
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, elements->singleElementType());
    EXPECT_EQ(0u, elements->addElement(Element::QUADS, {0, 1, 2, 3}));
    EXPECT_EQ(1u, elements->addElement(Element::QUADS, {1, 4, 5, 2}));
    EXPECT_EQ(Element::QUADS, elements->singleElementType());
    EXPECT_EQ(2u, elements->addElement(Element::TRIANGLES, {4, 6, 5}));
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, elements->singleElementType());
    EXPECT_EQ(Element::QUADS, elements->elementType(1));
    EXPECT_EQ(Element::TRIANGLES, elements->elementType(2));
    EXPECT_EQ((std::vector<unsigned int>{1, 4, 5, 2}), elements->elementNodes(1));
    // Two quads and a triangle hold 4 + 4 + 3 = 11 node indices, and each flat element counts as
    // one surface.
    EXPECT_EQ(11u, elements->elementNodeCount());
    EXPECT_EQ(3u, elements->elementSurfaceCount());
    EXPECT_EQ(4u, elements->nodesPerElement(0));
    EXPECT_EQ(1u, elements->surfacesPerElement(2));
    EXPECT_EQ(3u, elements->edgesPerElement(2));

    const int signedNodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The eight indices are cut into runs of four, the node count of a quad, so the new elements 3
    // and 4 get nodes 0 to 3 and 4 to 7.
    elements->addElementsInt(Element::QUADS, 2, signedNodes, 8);
    EXPECT_EQ(5u, elements->elementCount());
    EXPECT_EQ((std::vector<unsigned int>{4, 5, 6, 7}), elements->elementNodes(4));
    const int hexNodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(5u, elements->addElementInt(Element::HEXAHEDRONS, hexNodes, 8));
    EXPECT_EQ(6u, elements->surfacesPerElement(5));
}

TEST(UgDataElements, BulkAddReservesOnceAndKeepsOrder)
{
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    std::vector<unsigned int> nodes;
    for (unsigned int i = 0; i < 3 * 100; ++i) nodes.push_back(i);
    // Element i takes nodes 3i to 3i + 2, so the last one, 99, must hold 297, 298 and 299.
    elements->addElements(Element::TRIANGLES, 100, nodes);
    EXPECT_EQ(100u, elements->elementCount());
    EXPECT_EQ((std::vector<unsigned int>{297, 298, 299}), elements->elementNodes(99));
    // Capacity is visible only in the engine object. The bound is a lower one, since the engine
    // may allocate more than was asked.
    EXPECT_GE(elements->m_pimpl->krElements()->GetNumAllocatedElements(), 100);

    // Reserving raises the capacity without adding elements, so the count stays 100.
    elements->reserve(1000, 4000);
    EXPECT_GE(elements->m_pimpl->krElements()->GetNumAllocatedElements(), 1000);
    EXPECT_EQ(100u, elements->elementCount());
}

TEST(UgDataElements, ElementsWithoutNodes)
{
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    // An element of unknown type with an empty node list is legal and takes up an index, so later
    // elements keep their positions.
    EXPECT_EQ(0u, elements->addElement(Element::UNKNOWN_ELEMENT_TYPE, {}));
    EXPECT_TRUE(elements->elementNodes(0).empty());
    elements->addElements(Element::UNKNOWN_ELEMENT_TYPE, 3, {});
    EXPECT_EQ(4u, elements->elementCount());
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, elements->elementType(3));
}

TEST(UgDataElements, IdsAndUserProperties)
{
    ugtest::ContinueAndRecord record;
    // The constructor fails its check but still leaves a usable container, with the four requested
    // properties cut down to three.
    qln::PtrRef<DataElements> tooMany = new DataElements(true, 4);
    EXPECT_UG_CHECK(record, "userPropertyCount <= 3", "Maximum number of user properties is 3");
    EXPECT_EQ(3u, tooMany->userPropertyCount());
    record.clear();

    qln::PtrRef<DataElements> elements = new DataElements(true, 2);
    EXPECT_TRUE(elements->hasElementIds());
    elements->addElement(Element::BEAMS, {0, 1});
    elements->addElement(Element::BEAMS, {1, 2});
    elements->addElement(Element::BEAMS, {2, 3});
    // Ids and user properties read -1 until they are set. userProperty() takes the property index
    // first and the element index second.
    EXPECT_EQ(-1, elements->elementId(0));
    EXPECT_EQ(-1, elements->userProperty(1, 2));
    // Ids need not be unique. Elements 0 and 2 both get 30, and the lookup answers the first
    // holder, 0. An id that no element has gives UNDEFINED_SIZE_T without failing a check.
    elements->setElementId(0, 30);
    elements->setElementId(1, 20);
    elements->setElementId(2, 30);
    EXPECT_EQ(0u, elements->elementIndex(30));
    EXPECT_EQ(1u, elements->elementIndex(20));
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, elements->elementIndex(10));
    elements->setUserProperty(1, 2, 77);
    EXPECT_EQ(77, elements->userProperty(1, 2));
    EXPECT_EQ(0u, record.count());

    // Clearing keeps the ids switched on but drops the user properties, so code that refills the
    // container cannot count on the two it was built with.
    elements->removeAllElements();
    EXPECT_EQ(0u, elements->elementCount());
    EXPECT_TRUE(elements->hasElementIds());
    EXPECT_EQ(0u, elements->userPropertyCount());

    qln::PtrRef<DataElements> plain = new DataElements(false, 0);
    plain->addElement(Element::POINTS, {0});
    EXPECT_EQ(-1, plain->elementId(0));
    EXPECT_UG_CHECK(record, "hasElementIds()", "");
    record.clear();
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, plain->elementIndex(1));
    EXPECT_UG_CHECK(record, "hasElementIds()", "DataElements has no ids");
    record.clear();
    // The container has no user properties, so index 0 is already out of range. The read below
    // names element 5 while only element 0 exists.
    plain->setUserProperty(0, 0, 1);
    EXPECT_UG_CHECK(record, "userPropertyIndex < userPropertyCount()", "");
    EXPECT_EQ(-1, plain->userProperty(0, 5));
    EXPECT_UG_CHECK(record, "elementIndex < elementCount()", "");
}

// Mended: a refused node count adds nothing, so the engine never reads the
// expected count from the caller's shorter buffer (ASan sees any such read:
// the buffers are exactly sized heap blocks).
TEST(UgDataElements, RefusedNodeCountsAddNothingAndReadNothingBeyondTheBuffer)
{
    qln::PtrRef<DataElements> elements = new DataElements(false, 0);
    ugtest::ContinueAndRecord record;
    std::unique_ptr<unsigned int[]> three(new unsigned int[3]{0, 1, 2});
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, elements->addElement(Element::QUADS, three.get(), 3));
    EXPECT_UG_CHECK(record, "elementNodeCount == expectedNumElementNodes",
                    "Specified number of element nodes does not match element type");
    EXPECT_EQ(0u, elements->elementCount());

    record.clear();
    std::unique_ptr<unsigned int[]> seven(new unsigned int[7]{0, 1, 2, 3, 4, 5, 6});
    // Two quads need 2 * 4 = 8 indices. Seven refuse the whole call, so not even the first quad
    // goes in, although its four nodes are there.
    elements->addElements(Element::QUADS, 2, seven.get(), 7);
    EXPECT_UG_CHECK(record, "totalElementNodeCount == expectedTotalNumElementNodes",
                    "Specified number of element nodes does not match element type and number of elements");
    EXPECT_EQ(0u, elements->elementCount());
    std::unique_ptr<int[]> sevenInt(new int[7]{0, 1, 2, 3, 4, 5, 6});
    elements->addElementsInt(Element::QUADS, 2, sevenInt.get(), 7);
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, elements->addElementInt(Element::QUADS, sevenInt.get(), 3));
    EXPECT_EQ(0u, elements->elementCount());

    // Polyhedrons have no fixed node count: refused by the same checks.
    record.clear();
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, elements->addElement(Element::POLYHEDRONS, three.get(), 3));
    elements->addElements(Element::POLYHEDRONS, 1, three.get(), 3);
    // Each of the two calls fails exactly one check.
    EXPECT_EQ(2u, record.count());
    EXPECT_EQ(0u, elements->elementCount());

    // A node index beyond the int range refuses its element.
    record.clear();
    // 0x80000000 is 2147483648, one more than the largest int. The check is a strict less-than, so
    // the largest int itself is refused too. Node 0 is fine, yet no half-built beam may stay
    // behind.
    const unsigned int big[2] = {0, 0x80000000u};
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, elements->addElement(Element::BEAMS, big, 2));
    EXPECT_UG_CHECK(record, "elementNodes[i] < static_cast<unsigned int>(std::numeric_limits<int>::max())", "");
    EXPECT_EQ(0u, elements->elementCount());

    record.clear();
    EXPECT_EQ(Element::UNKNOWN_ELEMENT_TYPE, elements->elementType(0));
    EXPECT_UG_CHECK(record, "elementIndex < elementCount()", "");
    // Index 2147483648 would not fit the int range, so it fails the range check and the answer is
    // an empty list.
    EXPECT_TRUE(elements->elementNodes(size_t(1) << 31).empty());
    EXPECT_UG_CHECK(record, "elementIndex < static_cast<unsigned int>(std::numeric_limits<int>::max())", "");
}
