/*
 * Drives element blocks through writing, reading, building one element set and refusing bad input.
 * Many tests build groups by hand, add them to a block, write it and read it through a fresh block
 * with the same ID; others put XML and data files in place to give the reader chosen input. A
 * block's groups are then joined by element index into one set, whose starts, types, IDs and nodes
 * are compared with expected values or with a second set. Node indices count from 0 in memory and
 * from 1 in the files. The last tests cover handing the arrays over instead of copying them, and
 * what a read learns about the nodes in use.
 */
#include "KRFxBlockTestSupport.h"

#include "DataModel/KRODataFEMElements.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Copies the items into a vector so that gtest can compare and print them; an array without items
// gives an empty vector.
std::vector<int> Values(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

KRIntArray Array(const std::vector<int>& values)
{
    KRIntArray a;
    // data() of an empty vector may be null, so the empty case leaves the array as constructed.
    if (!values.empty()) a.AddGrow(values.data(), static_cast<int>(values.size()));
    return a;
}

// Builds a group on the heap for AddElementGroup, which keeps it when it accepts it. Empty IDs or
// indices mean that the group has none; without indices an element's index follows from its stored
// position. The connects hold the nodes of all elements one after another.
KRFxElementBlockGroup* Group(KRFEMElementType eType, int count, const std::vector<int>& connects,
                             const std::vector<int>& ids = {}, const std::vector<int>& indices = {})
{
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = eType;
    pGroup->iNumElements = count;
    pGroup->aiConnects = Array(connects);
    pGroup->aiIDs = Array(ids);
    pGroup->aiElementIndices = Array(indices);
    return pGroup;
}

// The nodes of element e of a set.
std::vector<int> ElementNodes(const KRDataFEMElements& set, int e, int count)
{
    // The start is an offset into the node array, not an element number. The count comes from the
    // caller and is not checked here, so it must not exceed the element's real number of nodes.
    const int* p = set.GetElementNodes().GetDataPtr() + set.GetElementStart(e);
    return std::vector<int>(p, p + count);
}

} // namespace

TEST_F(BlockFixture, ElementBlockRoundTripsGroupsInBothForms)
{
    int iID = 0;
    for (bool bText : {false, true})
    {
        for (bool bNodeIDs : {false, true})
        {
            // Each of the four combinations gets its own block ID, so that no run reads a document
            // written by an earlier one.
            ++iID;
            SCOPED_TRACE(std::string(bText ? "text" : "binary") + (bNodeIDs ? " node IDs" : " node indices"));
            zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(m_db.get(), iID);
            block->SetNodeBlockID(3);
            block->SetElementNodeIDMapping(bNodeIDs);
            block->SetCrossSectionsBlockID(2);
            block->SetNumEccentricitiesPerElement(2);
            // The indices {2, 0} place the first stored quad at element 2 and the second at
            // element 0. So in the finished set element 0 has ID 11 and nodes 4 to 7, and element
            // 2 has ID 10 and nodes 0 to 3.
            ASSERT_TRUE(block->AddElementGroup(Group(KRFEM_QUADS, 2, {0, 1, 2, 3, 4, 5, 6, 7}, {10, 11}, {2, 0})));
            // One beam needs one cross section index and one direction, but two eccentricities,
            // because the block was set to two per element above.
            KRFxElementBlockGroup* pBeams = Group(KRFEM_BEAMS, 1, {8, 9}, {12}, {1});
            pBeams->aiCrossSectionMapping = Array({4});
            pBeams->avDirections.AddGrow(KRVectorFloat(0, 0, 1));
            pBeams->avEccentricities.AddGrow(KRVectorFloat(1, 0, 0));
            pBeams->avEccentricities.AddGrow(KRVectorFloat(0, 2, 0));
            ASSERT_TRUE(block->AddElementGroup(pBeams));
            // A single tetrahedron given as a polyhedron: 4 nodes and 4 faces of 3 nodes each,
            // which makes 12 local nodes. The arrays depend on each other, so a change to one
            // count needs the others changed too.
            KRFxElementBlockGroup* pPoly = Group(KRFEM_POLYHEDRONS, 1, {0, 1, 2, 3}, {13}, {3});
            pPoly->aiPolyhedronElementNodeCounts = Array({4});
            pPoly->aiPolyhedronFaceCounts = Array({4});
            pPoly->aiPolyhedronFaceNodeCounts = Array({3, 3, 3, 3});
            pPoly->aiPolyhedronFaceLocalNodes = Array({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
            ASSERT_TRUE(block->AddElementGroup(pPoly));
            // The empty property set does not come back from the read, yet it counts in the
            // numbering: the file of the second set carries 0002, while the reader finds one set,
            // at index 0. The five values of that set are independent of the four elements.
            ASSERT_TRUE(block->AddElementProperties(KRIntArray()));
            ASSERT_TRUE(block->AddElementProperties(Array({5, 6, 7, 8, 9})));
            ASSERT_TRUE(Write(*block, bText));
            const std::string sDoc = ReadText(m_access, "Database001\\" + DocumentName(KRFX_BLOCK_ELEMENTS, iID));
            EXPECT_NE(sDoc.find(bText ? "-0002-Properties.txt" : "-0002-Properties.dat"), std::string::npos) << sDoc;

            zvl::ref<KRFxElementBlock> back = Fresh<KRFxElementBlock>(iID);
            // Asked before ReadBlock, so the element count and the node block ID have to come from
            // the document alone. Moving these lines below the read would no longer check that.
            EXPECT_EQ(back->GetNumElements(), 4);
            EXPECT_EQ(back->GetOrParseNodeBlockID(), 3);
            ASSERT_TRUE(back->ReadBlock());
            EXPECT_TRUE(back->WithID());
            EXPECT_EQ(back->GetElementNodeIDMapping(), bNodeIDs);
            EXPECT_EQ(back->GetCrossSectionsBlockID(), 2);
            EXPECT_EQ(back->GetNumEccentricitiesPerElement(), 2);
            ASSERT_EQ(back->GetNumElementGroups(), 3);
            const KRFxElementBlockGroup* pQuads = back->GetElementGroup(0);
            EXPECT_EQ(pQuads->elementType, KRFEM_QUADS);
            EXPECT_EQ(Values(pQuads->aiConnects), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(Values(pQuads->aiElementIndices), std::vector<int>({2, 0}));
            const KRFxElementBlockGroup* pBeamsBack = back->GetElementGroup(1);
            EXPECT_EQ(Values(pBeamsBack->aiCrossSectionMapping), std::vector<int>({4}));
            ASSERT_EQ(pBeamsBack->avEccentricities.GetNumItems(), 2);
            EXPECT_EQ(pBeamsBack->avEccentricities.Get(1).y, 2.0f);
            const KRFxElementBlockGroup* pPolyBack = back->GetElementGroup(2);
            // pPoly belongs to the written block, which is still alive and not freed, so its
            // arrays can serve as the expected values.
            EXPECT_EQ(Values(pPolyBack->aiPolyhedronFaceLocalNodes), Values(pPoly->aiPolyhedronFaceLocalNodes));
            ASSERT_EQ(back->GetNumProperties(), 1);
            EXPECT_EQ(Values(*back->GetProperties(0)), std::vector<int>({5, 6, 7, 8, 9}));
            // The answer is the position in stored order, not the element index: the IDs are
            // stored as 10, 11, 12, 13, so 12 is found at 2 although the beam has element index 1.
            // An ID that no element has gives -1.
            EXPECT_EQ(back->GetElementIndex(12), 2);
            EXPECT_EQ(back->GetElementIndex(99), -1);
            // Two quads, one beam and the polyhedron give 8 + 2 + 4 = 14 nodes, counted once per
            // use and not once per distinct node.
            EXPECT_EQ(back->GetNumElementNodes(), 14);

            zvl::ref<KRDataFEMElements> set(back->GetFEMElements());
            ASSERT_TRUE(set.notNull());
            ASSERT_EQ(set->GetNumElements(), 4);
            // Indices 2 0 (quads), 1 (beam), 3 (polyhedron): starts in index order.
            EXPECT_EQ(ElementNodes(*set, 0, 4), std::vector<int>({4, 5, 6, 7}));
            EXPECT_EQ(ElementNodes(*set, 1, 2), std::vector<int>({8, 9}));
            EXPECT_EQ(ElementNodes(*set, 2, 4), std::vector<int>({0, 1, 2, 3}));
            // Elements 0, 1 and 2 take 4, 2 and 4 nodes, so element 3 starts at 10.
            EXPECT_EQ(set->GetElementStart(3), 10);
            EXPECT_EQ(set->GetElementType(1), KRFEM_BEAMS);
            EXPECT_EQ(set->GetElementType(3), KRFEM_POLYHEDRONS);
            EXPECT_EQ(set->GetElementID(0), 11);
            EXPECT_EQ(set->GetElementID(2), 10);
            back->FreeBlock();
            EXPECT_EQ(back->GetNumElementGroups(), 0);
            EXPECT_EQ(back->GetNumProperties(), 0);
        }
    }
}

TEST_F(BlockFixture, ElementBlockStoresOneBasedNodeIndicesAndNoCrossSectionsWithoutBlock)
{
    // Text files make the stored numbers directly comparable as a string below.
    m_db->SetWriteASCIIDataFiles(true);
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(m_db.get(), 1);
    KRFxElementBlockGroup* pBeams = Group(KRFEM_BEAMS, 1, {0, 1});
    // The mapping is filled in although no cross section block ID is set; the document must then
    // mention neither the ID nor the mapping.
    pBeams->aiCrossSectionMapping = Array({4});
    ASSERT_TRUE(block->AddElementGroup(pBeams));
    ASSERT_TRUE(block->WriteBlock());
    // Nodes 0 and 1 are stored as 1 and 2, since files count node indices from 1.
    EXPECT_EQ(ReadText(m_access, "Database001\\Elements\\Elements0001-0001.txt"), "1 \n2 \n");
    const std::string sDoc = ReadText(m_access, "Database001\\Elements\\Elements0001.xml");
    EXPECT_EQ(sDoc.find("CrossSectionsID"), std::string::npos);
    EXPECT_EQ(sDoc.find("ExpansionMapping"), std::string::npos);
}

TEST(KRFxElementBlockTest, GroupsMustAllHaveIdsOrNone)
{
    Messages messages;
    KRFxElementBlock block(nullptr, 4);
    ASSERT_TRUE(block.AddElementGroup(Group(KRFEM_POINTS, 1, {0}, {7})));
    // A refused group is not taken over by the block and still belongs to the caller. The
    // unique_ptr deletes it, and get() leaves the ownership there during the call. The first group
    // has an ID and this one has none, which is the mix being refused.
    std::unique_ptr<KRFxElementBlockGroup> second(Group(KRFEM_POINTS, 1, {1}));
    EXPECT_FALSE(block.AddElementGroup(second.get()));
    EXPECT_TRUE(messages.Has("Either all element groups must have IDs or none. (Element block ID 4)"));
    EXPECT_EQ(block.GetNumElementGroups(), 1);
}

TEST(KRFxElementBlockTest, FemElementsFollowElementIndices)
{
    KRFxElementBlock single(nullptr, 1);
    ASSERT_TRUE(single.AddElementGroup(Group(KRFEM_TRIANGLES, 2, {0, 1, 2, 3, 4, 5}, {}, {1, 0})));
    zvl::ref<KRDataFEMElements> set(single.GetFEMElements());
    ASSERT_TRUE(set.notNull());
    // With one group the nodes stay as stored and the starts alone follow the indices: the first
    // stored triangle is element 1 and starts at 0, the second is element 0 and starts at 3.
    EXPECT_EQ(set->GetElementStart(1), 0);
    EXPECT_EQ(set->GetElementStart(0), 3);

    // With a second group the nodes themselves are put in index order, so the starts rise 0, 3, 6
    // and nodes 3, 4, 5 of element 0 come first. The same triangles thus lie differently in memory
    // than in the block above, and a caller must go through GetElementStart.
    KRFxElementBlock two(nullptr, 2);
    ASSERT_TRUE(two.AddElementGroup(Group(KRFEM_TRIANGLES, 2, {0, 1, 2, 3, 4, 5}, {}, {1, 0})));
    ASSERT_TRUE(two.AddElementGroup(Group(KRFEM_QUADS, 1, {6, 7, 8, 9}, {}, {2})));
    set = two.GetFEMElements();
    ASSERT_TRUE(set.notNull());
    EXPECT_EQ(set->GetElementStart(0), 0);
    EXPECT_EQ(set->GetElementStart(1), 3);
    EXPECT_EQ(set->GetElementStart(2), 6);
    EXPECT_EQ(ElementNodes(*set, 0, 3), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(ElementNodes(*set, 2, 4), std::vector<int>({6, 7, 8, 9}));
}

// Groups whose indices run in stored order (or that have none) are copied
// whole; the set must equal the one built from the same elements stored in
// another order, element by element.
TEST(KRFxElementBlockTest, FemElementsInStoredOrderMatchShuffledOnes)
{
    // Elements 0 .. 6: two triangles, a quad, two polyhedra of 5 and 6
    // nodes, a quad and a triangle; element e has ID 100 + e and nodes
    // 10 * e, 10 * e + 1, ...
    const KRFEMElementType types[] = {KRFEM_TRIANGLES,   KRFEM_TRIANGLES, KRFEM_QUADS,    KRFEM_POLYHEDRONS,
                                      KRFEM_POLYHEDRONS, KRFEM_QUADS,     KRFEM_TRIANGLES};
    const int counts[] = {3, 3, 4, 5, 6, 4, 3};
    const int n = 7;
    // Adds one group per inner list, each list naming elements of the table above. The lambda
    // returns nothing because ASSERT_TRUE needs a void function; a failure there leaves the
    // lambda, not the test.
    auto fMake = [&](KRFxElementBlock& block, const std::vector<std::vector<int>>& groups, bool bIndices) {
        for (const std::vector<int>& elements : groups)
        {
            std::vector<int> connects, ids, polyNodes;
            for (int e : elements)
            {
                // Elements have at most 6 nodes, so the ranges starting at 10 * e do not overlap
                // and a node number tells which element it came from: 34 is the last node of
                // element 3.
                for (int j = 0; j < counts[e]; ++j) connects.push_back(10 * e + j);
                ids.push_back(100 + e);
                polyNodes.push_back(counts[e]);
            }
            // The type is taken from the first element listed, so a group must hold elements of
            // one type, and its list must not be empty.
            const KRFEMElementType eType = types[elements.front()];
            KRFxElementBlockGroup* pGroup = Group(eType, static_cast<int>(elements.size()), connects, ids,
                                                  bIndices ? elements : std::vector<int>());
            if (eType == KRFEM_POLYHEDRONS) pGroup->aiPolyhedronElementNodeCounts = Array(polyNodes);
            ASSERT_TRUE(block.AddElementGroup(pGroup));
        }
    };
    KRFxElementBlock shuffled(nullptr, 1);
    // The groups and the elements within them are out of order, so every element has to be placed
    // by its index. This set is the reference for the two ordered forms below.
    fMake(shuffled, {{6, 1, 0}, {4, 3}, {5, 2}}, true);
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> groups;
        bool bIndices;
    };
    // Both cases list elements 0 to 6 in ascending order. That is needed for the second one, where
    // the position is all that tells an element's index.
    const Case cases[] = {
        {"indices in order", {{0, 1}, {2}, {3, 4}, {5}, {6}}, true},
        {"no indices", {{0, 1}, {2}, {3, 4}, {5}, {6}}, false},
    };
    zvl::ref<KRDataFEMElements> expected(shuffled.GetFEMElements());
    ASSERT_TRUE(expected.notNull());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFxElementBlock ordered(nullptr, 2);
        fMake(ordered, c.groups, c.bIndices);
        zvl::ref<KRDataFEMElements> set(ordered.GetFEMElements());
        ASSERT_TRUE(set.notNull());
        ASSERT_EQ(set->GetNumElements(), n);
        ASSERT_EQ(set->GetNumElementNodes(), expected->GetNumElementNodes());
        // The ID array is dereferenced in the loop below, so a missing one has to end the test
        // here.
        ASSERT_NE(set->GetIDArray(), nullptr);
        for (int e = 0; e < n; ++e)
        {
            SCOPED_TRACE(e);
            EXPECT_EQ(set->GetElementType(e), types[e]);
            EXPECT_EQ(set->GetElementType(e), expected->GetElementType(e));
            // A wrong count must stop the test before ElementNodes copies counts[e] nodes from the
            // set.
            ASSERT_EQ(set->GetNumElementNodes(e), counts[e]);
            EXPECT_EQ(set->GetNumElementNodes(e), expected->GetNumElementNodes(e));
            EXPECT_EQ(set->GetElementStart(e), expected->GetElementStart(e));
            const std::vector<int> nodes = ElementNodes(*set, e, counts[e]);
            EXPECT_EQ(nodes, ElementNodes(*expected, e, counts[e]));
            // Compares with a number fixed by the table, so that two sets that are wrong in the
            // same way do not pass.
            EXPECT_EQ(nodes.front(), 10 * e);
            EXPECT_EQ(set->GetIDArray()->GetDataPtr()[e], 100 + e);
            EXPECT_EQ(set->GetIDArray()->GetDataPtr()[e], expected->GetIDArray()->GetDataPtr()[e]);
        }
    }
}

// Mended: indices were trusted to name every element once, leaving starts
// unset or writing past the table.
TEST(KRFxElementBlockTest, FemElementsRefuseMissingRepeatedOrOutOfRangeIndices)
{
    // For three elements, {0, 0, 1} repeats 0 and leaves out 2, {0, 1, 3} goes past the end and
    // {-1, 0, 1} goes below 0. The last case names each of 0 to 3 once in mixed order and must be
    // accepted, so being out of order is no reason to refuse.
    const std::vector<std::vector<int>> cases = {{0, 0, 1}, {0, 1, 3}, {-1, 0, 1}, {2, 1, 0, 3}};
    for (const std::vector<int>& indices : cases)
    {
        Messages messages;
        KRFxElementBlock block(nullptr, 1);
        // There are n + 1 elements in total, so n is also the highest index allowed and the number
        // the message names.
        const int n = static_cast<int>(indices.size()) - 1; // the last index goes to the second group
        std::vector<int> connects(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) connects[static_cast<size_t>(i)] = i;
        // Adding succeeds even with bad indices; the check comes when the set is built, because
        // only then are the indices of all groups known together.
        ASSERT_TRUE(block.AddElementGroup(
            Group(KRFEM_POINTS, n, connects, {}, std::vector<int>(indices.begin(), indices.end() - 1))));
        ASSERT_TRUE(block.AddElementGroup(Group(KRFEM_POINTS, 1, {9}, {}, {indices.back()})));
        const bool bValid = indices == std::vector<int>({2, 1, 0, 3});
        zvl::ref<KRDataFEMElements> set(block.GetFEMElements());
        EXPECT_EQ(set.notNull(), bValid);
        if (!bValid)
        {
            EXPECT_TRUE(messages.Has("Element indices must name each of 0 to " + std::to_string(n) +
                                     " once (Element block ID 1)"));
        }
    }
}

TEST_F(BlockFixture, ElementBlockShellsOnlyDropsVolumeGroupsAndRenumbers)
{
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(m_db.get(), 1);
    // Two hexahedra of 8 nodes take 16 connects, and three shells of 4 nodes take 12. The node
    // values do not matter here, so they are all alike within a group.
    ASSERT_TRUE(block->AddElementGroup(Group(KRFEM_HEXAHEDRONS, 2, std::vector<int>(16, 1), {}, {0, 1})));
    ASSERT_TRUE(block->AddElementGroup(Group(KRFEM_SHELL, 3, std::vector<int>(12, 2), {}, {2, 3, 4})));
    ASSERT_TRUE(block->WriteBlock());
    zvl::ref<KRFxElementBlock> back = Fresh<KRFxElementBlock>(1);
    // The flag has to be set before the read, which is the step that drops the groups. The count
    // asked before it still comes from the document and includes the volume elements: 5, then 3.
    back->SetShellsOnlyFlag(true);
    EXPECT_EQ(back->GetNumElements(), 5);
    ASSERT_TRUE(back->ReadBlock());
    EXPECT_EQ(back->GetNumElements(), 3);
    ASSERT_EQ(back->GetNumElementGroups(), 1);
    // The shells were stored as 2, 3, 4; once the two hexahedra before them are gone, they move
    // down to 0, 1, 2 so that the indices again start at 0 without a gap.
    EXPECT_EQ(Values(back->GetElementGroup(0)->aiElementIndices), std::vector<int>({0, 1, 2}));
}

// Mended: counts, IDs and the per-element beam and polyhedron arrays were
// trusted; each must match the group's element count.
TEST_F(BlockFixture, ElementBlockRefusesMalformedGroups)
{
    // Data files shared by the cases, one item per line. One case names x.txt, which is not put
    // here, so that its read fails.
    ASSERT_TRUE(Put("c4.txt", "1\n2\n3\n4\n"));
    ASSERT_TRUE(Put("c0.txt", "0\n1\n"));
    ASSERT_TRUE(Put("one.txt", "1\n"));
    ASSERT_TRUE(Put("two.txt", "1\n2\n"));
    ASSERT_TRUE(Put("three.txt", "3\n"));
    ASSERT_TRUE(Put("v1.txt", "0 0 1\n"));
    // The root text becomes attributes of the Elements tag, the group text its content, and the
    // message is what the failed read must report.
    struct Case
    {
        const char* root;
        const char* group;
        const char* message;
    };
    // Each case breaks one rule. Two quads need 8 nodes but c4.txt has 4. A type without nodes has
    // no node data to hold its count against, so a fixed limit of 1048576 applies. The polyhedron
    // claims 3 nodes in three.txt against 4 connects. In the last two cases a beam with cross
    // sections has no directions, and then has 1 eccentricity where 1 element times 2 are needed.
    const Case cases[] = {
        {"", "<ElementGroup Type=\"Quad\"/>", "Cannot get element info from Xml (Element block ID 1)"},
        {"", "<ElementGroup Type=\"Quad\"><File Filename=\"c4.txt\" NumItems=\"-3\"/></ElementGroup>",
         "Invalid element count -3 (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Unknown\"><File Filename=\"c4.txt\" NumItems=\"1048577\"/></ElementGroup>",
         "Element count 1048577 above 1048576 for a type without nodes (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Quad\"><File Filename=\"c4.txt\" NumItems=\"2\"/></ElementGroup>",
         "Error reading element data"},
        // Mended: the message said "Internal KRF Error!" for a damaged file.
        {"", "<ElementGroup Type=\"Beam\"><File Filename=\"c0.txt\" NumItems=\"1\"/></ElementGroup>",
         "Node index 0 or below in 'c0.txt' (node indices count from 1) (group 1, Element block ID 1)"},
        {"WithID=\"true\"", "<ElementGroup Type=\"Quad\"><File Filename=\"c4.txt\" NumItems=\"1\"/></ElementGroup>",
         "Element IDs missing (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Quad\"><ElementIndices Filename=\"two.txt\" NumItems=\"2\"/>"
             "<File Filename=\"c4.txt\" NumItems=\"1\"/></ElementGroup>",
         "Malformed element group: element indices not one per element (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Polyhedron\" NumElementNodes=\"4\"><File Filename=\"c4.txt\" NumItems=\"1\"/>"
             "<PolyhedronElementNodeCounts Filename=\"three.txt\" NumItems=\"1\"/></ElementGroup>",
         "Malformed element group: polyhedron node counts do not sum to the connects (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Polyhedron\" NumElementNodes=\"4\"><File Filename=\"c4.txt\" NumItems=\"1\"/>"
             "</ElementGroup>",
         "Malformed element group: polyhedron node counts not one per element (group 1, Element block ID 1)"},
        {"", "<ElementGroup Type=\"Polyhedron\" NumElementNodes=\"4\"><File Filename=\"c4.txt\" NumItems=\"1\"/>"
             "<PolyhedronFaceCounts Filename=\"x.txt\" NumItems=\"1\"/></ElementGroup>",
         "Error reading polyhedrons (PolyhedronFaceCounts)"},
        {"CrossSectionsID=\"1\" NumEccPerElement=\"2\"",
         "<ElementGroup Type=\"Beam\"><File Filename=\"two.txt\" NumItems=\"1\"/>"
         "<ElementToCrossSectionMapping Filename=\"one.txt\" NumItems=\"1\"/></ElementGroup>",
         "Error reading element data"},
        {"CrossSectionsID=\"1\" NumEccPerElement=\"2\"",
         "<ElementGroup Type=\"Beam\"><File Filename=\"two.txt\" NumItems=\"1\"/>"
         "<ElementToCrossSectionMapping Filename=\"one.txt\" NumItems=\"1\"/><Directions Filename=\"v1.txt\" "
         "NumItems=\"1\"/><Eccentricities Filename=\"v1.txt\" NumItems=\"1\"/></ElementGroup>",
         "Malformed element group: eccentricities not the count per element (group 1, Element block ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // All cases overwrite the same document and read it through a new block, so nothing from
        // one case carries over to the next.
        ASSERT_TRUE(Put("Elements\\Elements0001.xml",
                        std::string("<Elements ID=\"1\" ") + c.root + ">" + c.group + "</Elements>"));
        zvl::ref<KRFxElementBlock> block = Fresh<KRFxElementBlock>(1);
        Messages messages;
        EXPECT_FALSE(block->ReadBlock());
        // A failed read must leave the block unread and empty, without the groups that were read
        // before the fault was met.
        EXPECT_FALSE(block->IsRead());
        EXPECT_EQ(block->GetNumElementGroups(), 0);
        EXPECT_TRUE(messages.Has(c.message));
    }
    // The upper end of the count without nodes still reads, as does an unknown type.
    ASSERT_TRUE(Put("Elements\\Elements0001.xml",
                    "<Elements ID=\"1\"><ElementGroup Type=\"Mystery\"><File Filename=\"c4.txt\" NumItems=\"1048576\"/>"
                    "</ElementGroup></Elements>"));
    // The count is kept although no nodes are read: c4.txt has four numbers, yet the connects stay
    // empty because nothing says how many nodes such an element has.
    zvl::ref<KRFxElementBlock> block = Fresh<KRFxElementBlock>(1);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetElementGroup(0)->elementType, KRFEM_UNKNOWN_ELEMENT);
    EXPECT_EQ(block->GetElementGroup(0)->aiConnects.GetNumItems(), 0);
    EXPECT_EQ(block->GetNumElements(), 1048576);
}

TEST_F(BlockFixture, ElementCountAndNodeBlockOfUnreadBlockComeFromItsDocumentOnce)
{
    // The count is the sum of the NumItems values, 3 + 2 = 5. The files a and b do not exist, so
    // these answers must not need the element data.
    ASSERT_TRUE(Put("Elements\\Elements0001.xml",
                    "<Elements ID=\"1\" NodeBlock=\"4\" WithID=\"true\"><ElementGroup><File Filename=\"a\" NumItems=\"3\"/>"
                    "</ElementGroup><ElementGroup><File Filename=\"b\" NumItems=\"2\"/></ElementGroup></Elements>"));
    zvl::ref<KRFxElementBlock> block = Fresh<KRFxElementBlock>(1);
    EXPECT_EQ(block->GetOrParseNodeBlockID(), 4);
    EXPECT_EQ(block->GetNumElements(), 5);
    EXPECT_TRUE(block->WithID());
    // The document now says something else, but the block keeps the answers from its first parse.
    // Code that changes a document under an unread block must free the block to see the change.
    ASSERT_TRUE(Put("Elements\\Elements0001.xml", "<Elements ID=\"1\" NodeBlock=\"6\"/>"));
    EXPECT_EQ(block->GetNumElements(), 5);
    EXPECT_EQ(block->GetOrParseNodeBlockID(), 4);
    block->FreeBlock(); // a change: the document is parsed again
    EXPECT_EQ(block->GetNumElements(), 0);
    EXPECT_EQ(block->GetOrParseNodeBlockID(), 6);
    // Block 2 has no document at all, which gives a count of 0.
    EXPECT_EQ(Fresh<KRFxElementBlock>(2)->GetNumElements(), 0);
}

namespace {

// What an element set holds, element by element.
struct KRFxSetContents
{
    std::vector<int> starts;
    std::vector<int> types;
    std::vector<int> ids;
    std::vector<int> connects;
    // Equal means the same layout too: starts are compared, so two sets with the same elements but
    // nodes in a different order in memory are different.
    bool operator==(const KRFxSetContents& o) const
    {
        return starts == o.starts && types == o.types && ids == o.ids && connects == o.connects;
    }
};

// Takes the node array whole and not element by element, which together with the starts fixes
// every element's nodes.
KRFxSetContents Contents(const KRDataFEMElements& set)
{
    KRFxSetContents c;
    for (int e = 0; e < set.GetNumElements(); ++e)
    {
        c.starts.push_back(set.GetElementStart(e));
        c.types.push_back(static_cast<int>(set.GetElementType(e)));
        c.ids.push_back(set.GetElementID(e));
    }
    c.connects = Values(set.GetElementNodes());
    return c;
}

} // namespace

// A read block of one group in stored order hands its references and IDs
// over and is left unread, its beam data still there; a later read gives the
// same set. Other blocks copy and stay read. Both archive forms.
TEST_F(BlockFixture, TakeFEMElementsHandsOverOneGroupAndReadsAgainTheSame)
{
    // fill adds the groups to an empty block. bHandedOver says whether TakeFEMElements gives the
    // block's own arrays away and leaves it unread, and iNumGroups is the number of groups
    // expected after the second read.
    struct Case
    {
        const char* pszName;
        std::function<void(KRFxElementBlock&)> fill;
        bool bHandedOver;
        int iNumGroups;
    };
    const auto beams = [](KRFxElementBlock& b) {
        KRFxElementBlockGroup* pBeams = Group(KRFEM_BEAMS, 2, {4, 1, 1, 2}, {20, 21});
        pBeams->aiCrossSectionMapping = Array({0, 0});
        pBeams->avDirections.AddGrow(KRVectorFloat(0, 0, 1));
        pBeams->avDirections.AddGrow(KRVectorFloat(0, 1, 0));
        pBeams->avEccentricities.AddGrow(KRVectorFloat(1, 0, 0));
        pBeams->avEccentricities.AddGrow(KRVectorFloat(0, 2, 0));
        // Without a cross section block ID the beam data would not be written, and the later check
        // for two mapping entries would find none. One eccentricity per element matches the two
        // added for two beams.
        b.SetCrossSectionsBlockID(2);
        b.SetNumEccentricitiesPerElement(1);
        ASSERT_TRUE(b.AddElementGroup(pBeams));
    };
    // The first three cases have one group whose elements are stored as 0, 1, so the arrays
    // already have the layout of the set. Two groups have to be joined, and the indices {1, 0} are
    // out of stored order, so these two are copied.
    const std::vector<Case> cases = {
        {"one group with IDs and beam data", beams, true, 1},
        {"polyhedra",
         [](KRFxElementBlock& b) {
             KRFxElementBlockGroup* pPoly = Group(KRFEM_POLYHEDRONS, 2, {0, 1, 2, 3, 1, 2, 3, 4, 5});
             pPoly->aiPolyhedronElementNodeCounts = Array({4, 5});
             ASSERT_TRUE(b.AddElementGroup(pPoly));
         },
         true, 1},
        {"elements in stored order by their indices",
         [](KRFxElementBlock& b) {
             ASSERT_TRUE(b.AddElementGroup(Group(KRFEM_TRIANGLES, 2, {0, 1, 2, 2, 3, 4}, {}, {0, 1})));
         },
         true, 1},
        {"two groups",
         [](KRFxElementBlock& b) {
             ASSERT_TRUE(b.AddElementGroup(Group(KRFEM_TRIANGLES, 1, {0, 1, 2})));
             ASSERT_TRUE(b.AddElementGroup(Group(KRFEM_BEAMS, 1, {2, 3})));
         },
         false, 2},
        {"elements out of stored order",
         [](KRFxElementBlock& b) {
             ASSERT_TRUE(b.AddElementGroup(Group(KRFEM_TRIANGLES, 2, {0, 1, 2, 2, 3, 4}, {}, {1, 0})));
         },
         false, 1},
    };
    int iID = 0;
    // Level 0 stores the entries and -1 deflates them. iID runs on through both levels, so the ten
    // blocks have different documents.
    for (const int iLevel : {0, -1})
    {
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (iLevel == 0 ? ", stored" : ", deflated"));
            ++iID;
            zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(m_db.get(), iID);
            block->SetNodeBlockID(3);
            c.fill(*block);
            ASSERT_TRUE(Write(*block, false));

            zvl::ref<KRFxElementBlock> back = Fresh<KRFxElementBlock>(iID);
            ASSERT_TRUE(back->ReadBlock());
            // The copy has to be made first: it is the reference for the set taken next, and after
            // a hand-over the block refuses to build one. Making it must leave the block read.
            zvl::ref<KRDataFEMElements> copied(back->GetFEMElements());
            ASSERT_TRUE(copied.notNull());
            EXPECT_TRUE(back->IsRead());
            zvl::ref<KRDataFEMElements> taken(back->TakeFEMElements());
            ASSERT_TRUE(taken.notNull());
            EXPECT_EQ(Contents(*taken), Contents(*copied));
            EXPECT_EQ(back->IsRead(), !c.bHandedOver);
            // The element count must still be answered after the hand-over, when the block counts
            // as unread and its references are gone.
            EXPECT_EQ(back->GetNumElements(), copied->GetNumElements());
            if (c.bHandedOver)
            {
                // Unread until read again: no set from the emptied groups.
                logtest::CaptureAllLevels log("qln.zvl.unstruct.krfx");
                EXPECT_EQ(back->GetFEMElements(), nullptr);
                ASSERT_EQ(log.messages().size(), 1u);
                EXPECT_EQ(log.messages()[0], "Element block ID " + std::to_string(iID) +
                                                 " handed its elements over; it is read again first");
                // The beam case is the one that sets cross section block 2; its two mapping
                // entries stay behind, since only references and IDs are handed over. The other
                // cases have no such data.
                EXPECT_EQ(back->GetElementGroup(0)->aiCrossSectionMapping.GetNumItems(),
                          back->GetCrossSectionsBlockID() == 2 ? 2 : 0);
                EXPECT_EQ(back->GetElementGroup(0)->aiConnects.GetNumItems(), 0);
            }
            // After a hand-over this reads the data again. For a block that was still read it must
            // succeed as well, without adding the groups a second time, which the group count
            // checks.
            ASSERT_TRUE(back->ReadBlock());
            EXPECT_TRUE(back->IsRead());
            EXPECT_EQ(back->GetNumElementGroups(), c.iNumGroups);
            zvl::ref<KRDataFEMElements> again(back->GetFEMElements());
            ASSERT_TRUE(again.notNull());
            EXPECT_EQ(Contents(*again), Contents(*copied));
        }
    }
}

// The read marks the nodes the indices name: a block whose one group names
// exactly nodes 1 .. n (stored one-based) answers n in either form, up to
// one node per index; a node left out, an index beyond every reference,
// node IDs, a second group or a hand-over answer 0.
TEST_F(BlockFixture, ReadFindsWhetherTheIndicesNameEveryNode)
{
    // 200000 references cycle through 1 to 997 about 200 times, so each of these nodes is named
    // and the expected answer is 997. They make 100000 beams of two nodes.
    std::vector<int> every(200000);
    for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i % 997) + 1;
    std::vector<int> descending(every.rbegin(), every.rend());
    // Each node once: the marks grow piece after piece up to one per index.
    std::vector<int> ascending(every.size());
    for (size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<int>(i) + 1;
    // Node 500 is no longer named, though the highest index is still 997. The highest index alone
    // would therefore give the wrong answer.
    std::vector<int> gap = every;
    for (int& v : gap)
        if (v == 500) v = 501;
    std::vector<int> beyond = every;
    // 200000 references cannot name 200001 different nodes, so an index of 200001 already rules
    // out a full range 1 to n. It stands late in the array, after many pieces that look complete.
    beyond[180000] = 200001;
    // The entries point at the vectors above instead of copying them, so those must stay alive and
    // unchanged while the loops run.
    const struct
    {
        const char* pszName;
        const std::vector<int>* pValues;
        const char* pszAttributes;
        int iGroups;
        int iExpected;
    } cases[] = {
        {"every", &every, "", 1, 997},
        {"descending", &descending, "", 1, 997},
        {"ascending", &ascending, "", 1, 200000},
        {"gap", &gap, "", 1, 0},
        {"beyond", &beyond, "", 1, 0},
        {"ids", &every, " MapToNodeIDs=\"true\"", 1, 0},
        {"twogroups", &every, "", 2, 0},
    };
    for (const int iLevel : {0, -1})
    {
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (iLevel == 0 ? " stored" : " deflated"));
            // The entry name holds the case and the level, so each run reads data that was written
            // in its own form.
            const std::string sEntry = std::string(c.pszName) + (iLevel == 0 ? "0" : "1") + ".dat";
            ASSERT_TRUE(m_access.WriteDataInt(K("Database001\\" + sEntry), Array(*c.pValues)));
            std::string sGroups;
            // Both groups name the same entry, so every node is still used; it is the number of
            // groups that makes the answer 0.
            for (int g = 0; g < c.iGroups; ++g)
                sGroups += "<ElementGroup Type=\"Beam\"><File Filename=\"" + sEntry +
                           "\" NumItems=\"100000\"/></ElementGroup>";
            ASSERT_TRUE(Put("Elements\\Elements0001.xml",
                            std::string("<Elements ID=\"1\"") + c.pszAttributes + ">" + sGroups + "</Elements>"));
            zvl::ref<KRFxElementBlock> block = Fresh<KRFxElementBlock>(1);
            ASSERT_TRUE(block->ReadBlock());
            EXPECT_EQ(block->EveryNodeUsedByRead(), c.iExpected);
            if (c.iExpected > 0)
            {
                zvl::ref<KRDataFEMElements> taken(block->TakeFEMElements());
                ASSERT_TRUE(taken.notNull());
                // The answer describes the references the block holds, so it goes back to 0 when
                // they are handed over.
                EXPECT_EQ(block->EveryNodeUsedByRead(), 0);
            }
        }
    }
}

// Binary node indices of either archive form become zero-based as the
// element block reads them; an index below 1 fails the group as the
// whole-array conversion does. (Entries still pending in an open archive come
// in one piece; the access's own test reads a committed entry in several.)
TEST_F(BlockFixture, BinaryNodeIndicesBecomeZeroBasedWhileReadInBothForms)
{
    std::vector<int> oneBased(200000);
    for (size_t i = 0; i < oneBased.size(); ++i) oneBased[i] = static_cast<int>(i % 997) + 1;
    std::vector<int> withZero = oneBased;
    // The zero lies three quarters of the way in, so a check of the first values alone would miss
    // it.
    withZero[150001] = 0;
    for (const int iLevel : {0, -1})
    {
        SCOPED_TRACE(iLevel == 0 ? "stored" : "deflated");
        m_access.SetArchiveParameters(iLevel, 7, 65536, 65536);
        const std::string sForm = iLevel == 0 ? "0" : "1";
        ASSERT_TRUE(m_access.WriteDataInt(K("Database001\\big" + sForm + ".dat"), Array(oneBased)));
        ASSERT_TRUE(m_access.WriteDataInt(K("Database001\\zero" + sForm + ".dat"), Array(withZero)));
        // The list holds std::string objects that live until the loop ends, so the pointer from
        // c_str() stays valid for the whole pass.
        for (const std::string& sEntry : {"big" + sForm + ".dat", "zero" + sForm + ".dat"})
        {
            const char* pszEntry = sEntry.c_str();
            SCOPED_TRACE(pszEntry);
            ASSERT_TRUE(Put("Elements\\Elements0001.xml",
                            std::string("<Elements ID=\"1\"><ElementGroup Type=\"Beam\"><File Filename=\"") +
                                pszEntry + "\" NumItems=\"100000\"/></ElementGroup></Elements>"));
            zvl::ref<KRFxElementBlock> block = Fresh<KRFxElementBlock>(1);
            Messages messages;
            // The first letter of the entry name tells the two files apart: "zero" must fail,
            // "big" must be read.
            if (pszEntry[0] == 'z')
            {
                EXPECT_FALSE(block->ReadBlock());
                EXPECT_TRUE(messages.Has("Node index 0 or below in '" + sEntry +
                                         "' (node indices count from 1) (group 1, Element block ID 1)"));
                continue;
            }
            ASSERT_TRUE(block->ReadBlock());
            const std::vector<int> read = Values(block->GetElementGroup(0)->aiConnects);
            // The size is checked first because the loop indexes oneBased by the length of what
            // was read. ASSERT_EQ in the loop stops at the first wrong value, which otherwise
            // could give 200000 failures.
            ASSERT_EQ(read.size(), oneBased.size());
            for (size_t i = 0; i < read.size(); ++i)
            {
                ASSERT_EQ(read[i], oneBased[i] - 1) << i;
            }
        }
    }
}
