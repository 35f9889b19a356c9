// The surface-only generator: exterior faces as surface elements in element
// and face order, nodes by first use, quadratic faces corners first, the
// index maps back to the part, and the node and element blocks it fills.

#include "ExportTestSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxElementBlockGroup.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxDatabaseExport/KROKRFxDataFEMPartSurfaceGnerator.h"

#include "../../../testsupport/AssertTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace {

// Builds small parts in memory, runs the surface generator over them and compares the collected
// faces, maps and filled blocks with hand-written or brute-force expectations. The generator
// gathers the exterior faces when it is constructed, so a part must have its nodes and elements
// before that point. The groups hold connectivity in surface node numbers while the expectations
// are mostly in part node numbers, so a group's connectivity is translated through the generator's
// node map before comparing. The surface elements are numbered in one running sequence across
// types, and the element and face maps follow that same order.
std::vector<int> Values(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// A part over the elements, with nNodes nodes at (i, 0, 0) and IDs 500 + i
// when asked.
zvl::ref<KRDataFEMPart> NewPart(KRDataFEMElements* pElements, int nNodes, bool bNodeIDs = false)
{
    // The helper sets nodes before elements and returns a finished part. It does not release the
    // node or element object itself after handing over the raw pointers.
    zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
    part->SetID(1);
    KRNodes* pNodes = new KRNodes(bNodeIDs, false);
    // Node i lies at (i, 0.5 * i, 2), so node 7 is at (7, 3.5, 2). The x and y values differ from
    // node to node, which exposes a wrong node order, and halves are exact in float, which lets
    // the node block test compare for equality. Without IDs, -1 is passed for each node.
    for (int i = 0; i < nNodes; ++i) pNodes->AddGrow(KRVector(i, 0.5 * i, 2), bNodeIDs ? 500 + i : -1, -1);
    part->SetNodes(pNodes);
    part->SetElements(pElements);
    return part;
}

// One element of a type over nodes 0 .. n-1.
zvl::ref<KRDataFEMPart> SingleElementPart(KRFEMElementType type)
{
    // The node count comes from the type, and connectivity entry i is node i. A position in the
    // connectivity and a part node number are therefore the same here, so one expected list can
    // serve for both the node and the element-node comparisons.
    const int n = KRFEMGetNumElementNodes(type);
    std::vector<int> nodes(static_cast<size_t>(n));
    std::iota(nodes.begin(), nodes.end(), 0);
    return NewPart(krtest::MakeMixedBlock({{type, nodes}}), n);
}

// Polyhedra given by their node counts and faces (local nodes per face).
struct PolyhedronSpec
{
    // Counts the polyhedron's own nodes. The numbers in the faces run from 0 to one less than
    // this, whatever part nodes the polyhedron ends up with.
    int iNumNodes;
    std::vector<std::vector<unsigned char>> faces;
};

// Each polyhedron gets a node run of its own, so no two of them share a face and all their faces
// are exterior. With polyhedra of 10 and 4 nodes, the first takes nodes 0 to 9, the second 10 to
// 13, and the part gets 14 nodes.
zvl::ref<KRDataFEMPart> PolyhedronPart(const std::vector<PolyhedronSpec>& polyhedra)
{
    int iNumConnects = 0;
    for (const PolyhedronSpec& p : polyhedra) iNumConnects += p.iNumNodes;
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(static_cast<int>(polyhedra.size()), iNumConnects, true, false, false, 0, true));
    // Three flat lists run over all polyhedra together: one face count per polyhedron, one node
    // count per face, one local node per face corner. For the prism and tetrahedron below they
    // hold 2, 11 and 42 entries. Nothing separates one polyhedron from the next, so all three must
    // be filled in the same element and face order.
    std::vector<unsigned char> faceCounts, faceNodeCounts, localNodes;
    int iStart = 0;
    for (size_t e = 0; e < polyhedra.size(); ++e)
    {
        std::vector<int> nodes(static_cast<size_t>(polyhedra[e].iNumNodes));
        std::iota(nodes.begin(), nodes.end(), iStart);
        // As nodes are not shared, the connectivity offset of an element equals its first node
        // number, and iStart serves as both.
        pBlock->SetElementStart(static_cast<int>(e), iStart);
        pBlock->SetElementType(static_cast<int>(e), KRFEM_POLYHEDRONS);
        pBlock->SetElementNodes(static_cast<int>(e), polyhedra[e].iNumNodes, nodes.data());
        iStart += polyhedra[e].iNumNodes;
        faceCounts.push_back(static_cast<unsigned char>(polyhedra[e].faces.size()));
        for (const auto& face : polyhedra[e].faces)
        {
            faceNodeCounts.push_back(static_cast<unsigned char>(face.size()));
            localNodes.insert(localNodes.end(), face.begin(), face.end());
        }
    }
    pBlock->SetNumElements(static_cast<int>(polyhedra.size()));
    pBlock->SetNumPolyhedrons(static_cast<int>(polyhedra.size()));
    // Each element here is a polyhedron, so the polyhedron index equals the element index. In a
    // block with other types the two would drift apart.
    for (size_t e = 0; e < polyhedra.size(); ++e) pBlock->SetElementPolyhedronIndex(static_cast<int>(e), static_cast<int>(e));
    pBlock->SetPolyhedronFaceCounts(faceCounts);
    pBlock->SetPolyhedronFaceNodeCounts(faceNodeCounts);
    pBlock->SetPolyhedronFaceLocalNodes(localNodes);
    // Comes after the counts, indices and face lists are in place. A failure is reported as a test
    // failure, but the part is still built.
    EXPECT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    return NewPart(pBlock, iStart);
}

// The groups the generator makes: per type, its element indices and its
// connectivity in surface node numbers.
struct Groups
{
    // The three maps are keyed by element type. Reading a type that was not produced through
    // operator[] yields an empty list, so a comparison fails instead of reading a missing group.
    std::map<int, std::vector<int>> indices;
    std::map<int, std::vector<int>> connects;
    std::map<int, std::vector<int>> polyhedronLists; // node counts, face counts, face node counts, local nodes
};

// Fills a fresh element block and copies its arrays out, because the block is released when this
// returns. Indices and connectivity are assigned, not appended, so the result is complete only
// while the generator makes one group per type.
Groups GroupsOf(KRFxDataFEMPartSurfaceGnerator& generator)
{
    zvl::ref<KRFxElementBlock> block(new KRFxElementBlock(nullptr, 1));
    generator.addElementBlocks(block.p());
    Groups groups;
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const KRFxElementBlockGroup& group = *block->GetElementGroup(g);
        EXPECT_EQ(group.iNumElements, group.aiElementIndices.GetNumItems());
        // No element IDs are given to the generator, so the groups must carry none.
        EXPECT_EQ(0, group.aiIDs.GetNumItems());
        groups.indices[group.elementType] = Values(group.aiElementIndices);
        groups.connects[group.elementType] = Values(group.aiConnects);
        std::vector<int>& lists = groups.polyhedronLists[group.elementType];
        for (const KRIntArray* a : {&group.aiPolyhedronElementNodeCounts, &group.aiPolyhedronFaceCounts,
                                    &group.aiPolyhedronFaceNodeCounts, &group.aiPolyhedronFaceLocalNodes})
        {
            const std::vector<int> v = Values(*a);
            lists.insert(lists.end(), v.begin(), v.end());
            // Closes each of the four lists with -1, a value the counts and local nodes cannot
            // take, so entries cannot slide unnoticed from one list to the next. A group without
            // polyhedron data gives just -1, -1, -1, -1.
            lists.push_back(-1);
        }
    }
    return groups;
}

// Starts from an empty array. populateMap leaves its target alone when nothing was collected, so
// an empty result here really means an empty map.
std::vector<int> Map(KRFxDataFEMPartSurfaceGnerator& generator, KRFEMResultMappingType mapping)
{
    KRIntArray map;
    generator.populateMap(&map, mapping);
    return Values(map);
}

// The part nodes of each written connectivity entry, per type.
std::vector<int> PartNodesOf(KRFxDataFEMPartSurfaceGnerator& generator, const std::vector<int>& connects)
{
    // The node map is indexed by surface node number and gives the part node. For the single
    // hexahedron it is 0, 3, 2, 1, 4, 5, 6, 7, so a written 1 becomes part node 3. The
    // bounds-checked at() turns a bad number into an exception instead of a stray read.
    const std::vector<int> nodes = Map(generator, KRFEM_RESMAPPING_NODES);
    std::vector<int> out;
    for (int c : connects) out.push_back(nodes.at(static_cast<size_t>(c)));
    return out;
}

// A lone element has no neighbour, so all six faces stay: 6 faces of 4 nodes make 24 element
// nodes. The third face shows the renumbering: part nodes 0, 1, 5, 4 were met earlier as surface
// nodes 0, 3, 5, 4, and those are the numbers written.
TEST(KRFxDataFEMPartSurfaceGnerator, SingleHexahedronGivesItsSixFacesAndNodesByFirstUse)
{
    zvl::ref<KRDataFEMPart> part = SingleElementPart(KRFEM_HEXAHEDRONS);
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    EXPECT_EQ(6, generator.elementCount());
    EXPECT_EQ(24, generator.elementNodeCount());
    Groups groups = GroupsOf(generator);
    ASSERT_EQ(1u, groups.indices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), groups.indices[KRFEM_QUADS]);
    // The hexahedron's face table, and its nodes numbered as first met.
    const std::vector<int> faces = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 0, 4, 7, 3};
    EXPECT_EQ(faces, PartNodesOf(generator, groups.connects[KRFEM_QUADS]));
    EXPECT_EQ((std::vector<int>{0, 3, 2, 1, 4, 5, 6, 7}), Map(generator, KRFEM_RESMAPPING_NODES));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 3, 5, 4}),
              std::vector<int>(groups.connects[KRFEM_QUADS].begin(), groups.connects[KRFEM_QUADS].begin() + 12));
    // One entry per surface element, all naming element 0, the only source element.
    EXPECT_EQ(std::vector<int>(6, 0), Map(generator, KRFEM_RESMAPPING_ELEMENT));
    // Element-node entries are positions in the element's connectivity.
    EXPECT_EQ(faces, Map(generator, KRFEM_RESMAPPING_ELEMENT_NODES));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Map(generator, KRFEM_RESMAPPING_ELEMENT_SURFACES));
}

// A quadratic face lists corners and mid-side nodes in turn, while the surface element wants the
// corners first. Face (0, 6, 2, 5, 1, 4) becomes 0, 2, 1 followed by 6, 5, 4. The mid-side nodes
// keep step with the corners: 6 lies between 0 and 2, 5 between 2 and 1, 4 between 1 and 0.
TEST(KRFxDataFEMPartSurfaceGnerator, QuadraticFacesPutCornersFirst)
{
    const struct
    {
        KRFEMElementType type;
        KRFEMElementType surfaceType;
        std::vector<int> firstFaces; // part nodes of the first two surface elements
        std::vector<int> lastFace;
    } cases[] = {
        // Tetrahedron_10 face 0 is (0, 6, 2, 5, 1, 4) around its edge.
        {KRFEM_TETRAHEDRONS_10, KRFEM_TRIANGLES_6, {0, 2, 1, 6, 5, 4, 0, 1, 3, 4, 8, 7}, {0, 3, 2, 7, 9, 6}},
        // Hexahedron_20 faces 0 and 5 start at their second corner.
        {KRFEM_HEXAHEDRONS_20,
         KRFEM_QUADS_8,
         {3, 2, 1, 0, 10, 9, 8, 11, 4, 5, 6, 7, 12, 13, 14, 15},
         {4, 7, 3, 0, 15, 19, 11, 16}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        zvl::ref<KRDataFEMPart> part = SingleElementPart(c.type);
        KRFxDataFEMPartSurfaceGnerator generator(part.p());
        Groups groups = GroupsOf(generator);
        // Confirms that the surface type was produced before its list is read; an empty list would
        // make the iterator arithmetic below invalid.
        ASSERT_EQ(1u, groups.connects.count(c.surfaceType));
        const std::vector<int> nodes = PartNodesOf(generator, groups.connects[c.surfaceType]);
        // Only the leading two faces and the last one are compared; the faces between them are not
        // checked here.
        EXPECT_EQ(c.firstFaces, std::vector<int>(nodes.begin(), nodes.begin() + c.firstFaces.size()));
        EXPECT_EQ(c.lastFace, std::vector<int>(nodes.end() - c.lastFace.size(), nodes.end()));
    }
}

TEST(KRFxDataFEMPartSurfaceGnerator, NineNodeFaceBecomesAQuad8WithoutItsCentre)
{
    // The element repeats node 0 twenty times and only serves to give the part some content. The
    // part has 30 nodes so that 20 to 28 exist but are used by no element, which makes them new to
    // the node map when the face is added.
    zvl::ref<KRDataFEMPart> part = NewPart(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, std::vector<int>(20, 0)}}), 30);
    // Added after the collected faces.
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    // The count is taken from the generator rather than assumed, since it depends on how the faces
    // of this collapsed element are treated.
    const int iBefore = generator.elementCount();
    generator.addSurface(exptest::IDs({20, 21, 22, 23, 24, 25, 26, 27, 28}), 0, 1);
    EXPECT_EQ(iBefore + 1, generator.elementCount());
    KRIntArray elementNodes;
    generator.populateMap(&elementNodes, KRFEM_RESMAPPING_ELEMENT_NODES);
    // Each surface element takes eight entries, including the added one: the ninth node leaves no
    // trace in the element-node map.
    EXPECT_EQ(8 * iBefore + 8, elementNodes.GetNumItems());
    const std::vector<int> nodes = Map(generator, KRFEM_RESMAPPING_NODES);
    // Corners are at positions 0, 2, 4, 6 of the face and mid-sides at 1, 3, 5, 7. Node 28, at
    // position 8, is dropped. The nodes were unused before, so they form the tail of the map in
    // the order written.
    EXPECT_EQ((std::vector<int>{20, 22, 24, 26, 21, 23, 25, 27}), std::vector<int>(nodes.end() - 8, nodes.end()));
}

// Faces of three or four nodes turn into plain triangles and quads; a pentagon has no such type
// and becomes a polyhedron with a single face. Numbering runs through both source elements in face
// order: 0 to 6 for the prism, 7 to 10 for the tetrahedron, whatever group a face lands in.
TEST(KRFxDataFEMPartSurfaceGnerator, PolyhedronFacesBecomeOneFacePolyhedraOrTheirSimpleType)
{
    // A pentagonal prism (two pentagons, five quads) and a tetrahedron given
    // as a polyhedron (four triangles).
    const std::vector<std::vector<unsigned char>> prism = {{0, 1, 2, 3, 4}, {5, 9, 8, 7, 6}, {0, 5, 6, 1},
                                                           {1, 6, 7, 2},    {2, 7, 8, 3},    {3, 8, 9, 4},
                                                           {4, 9, 5, 0}};
    const std::vector<std::vector<unsigned char>> tetrahedron = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    zvl::ref<KRDataFEMPart> part = PolyhedronPart({{10, prism}, {4, tetrahedron}});
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    Groups groups = GroupsOf(generator);
    EXPECT_EQ((std::vector<int>{0, 1}), groups.indices[KRFEM_POLYHEDRONS]);
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6}), groups.indices[KRFEM_QUADS]);
    EXPECT_EQ((std::vector<int>{7, 8, 9, 10}), groups.indices[KRFEM_TRIANGLES]);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 9, 8, 7, 6}),
              PartNodesOf(generator, groups.connects[KRFEM_POLYHEDRONS]));
    // Node counts, one face each, its node count, local nodes 0 .. 4.
    EXPECT_EQ((std::vector<int>{5, 5, -1, 1, 1, -1, 5, 5, -1, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, -1}),
              groups.polyhedronLists[KRFEM_POLYHEDRONS]);
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1}), groups.polyhedronLists[KRFEM_TRIANGLES]);
    // The tetrahedron's nodes start at 10, so its local face 0, 2, 1 is expected as part nodes 10,
    // 12, 11.
    EXPECT_EQ((std::vector<int>{10, 12, 11, 10, 11, 13, 11, 12, 13, 10, 13, 12}),
              PartNodesOf(generator, groups.connects[KRFEM_TRIANGLES]));
}

// The faces whose node set no other face of the part shares, found by
// comparing every pair: what the generator must keep, in element and face
// order.
std::vector<std::pair<int, int>> OuterFacesByBruteForce(const KRDataFEMElements& elements)
{
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> faces;
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
        {
            KRIntArray nodes;
            EXPECT_TRUE(elements.GetElementSurface(e, static_cast<unsigned char>(s), &nodes));
            std::vector<int> sorted = Values(nodes);
            // Two neighbours list a common face from different starting corners and in opposite
            // directions. Sorting removes both differences, so equal lists mean the same set of
            // nodes.
            std::sort(sorted.begin(), sorted.end());
            faces.push_back({{e, s}, sorted});
        }
    }
    std::vector<std::pair<int, int>> outer;
    for (size_t i = 0; i < faces.size(); ++i)
    {
        bool bShared = false;
        // The i != j test keeps a face from matching itself, and the loop stops at the first
        // match. The cost grows with the square of the face count, which is fine for these small
        // blocks.
        for (size_t j = 0; j < faces.size() && !bShared; ++j)
            bShared = i != j && faces[i].second == faces[j].second;
        if (!bShared) outer.push_back(faces[i].first);
    }
    return outer;
}

TEST(KRFxDataFEMPartSurfaceGnerator, KeepsExactlyTheFacesNoOtherElementShares)
{
    // Two hexahedra sharing a face; a block of 3 x 2 x 2 hexahedra without
    // two of them; tetrahedra and hexahedra side by side.
    const krtest::HexGrid grid{3, 2, 2};
    // The condition leaves out cell (1, 1, 1) alone, so 11 of the 12 cells remain. The faces of
    // its neighbours towards the hole lose their partner and become exterior.
    std::vector<krtest::ElementSpec> holed;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                if (!(i == 1 && j == 1) || k == 0) holed.push_back({KRFEM_HEXAHEDRONS, grid.Cell(i, j, k)});
    const krtest::HexGrid pair{2, 1, 1};
    const struct
    {
        const char* pszName;
        std::vector<krtest::ElementSpec> elements;
        int iNumNodes;
        // Zero means that no count is given by hand and only the brute-force list is compared. For
        // two hexahedra, 12 faces less the two that coincide leave 10.
        size_t nExpected;
    } cases[] = {
        {"two hexahedra", {{KRFEM_HEXAHEDRONS, pair.Cell(0, 0, 0)}, {KRFEM_HEXAHEDRONS, pair.Cell(1, 0, 0)}}, 12, 10},
        {"holed block", holed, 36, 0},
        {"mixed",
         {{KRFEM_HEXAHEDRONS, pair.Cell(0, 0, 0)}, {KRFEM_TETRAHEDRONS, {1, 7, 4, 10}}, {KRFEM_TETRAHEDRONS, {1, 7, 10, 8}}},
         12,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        zvl::ref<KRDataFEMPart> part = NewPart(krtest::MakeMixedBlock(c.elements), c.iNumNodes);
        const std::vector<std::pair<int, int>> expected = OuterFacesByBruteForce(*part->GetElements());
        if (c.nExpected > 0)
        {
            EXPECT_EQ(c.nExpected, expected.size());
        }
        KRFxDataFEMPartSurfaceGnerator generator(part.p());
        const std::vector<int> elements = Map(generator, KRFEM_RESMAPPING_ELEMENT);
        const std::vector<int> surfaces = Map(generator, KRFEM_RESMAPPING_ELEMENT_SURFACES);
        ASSERT_EQ(elements.size(), surfaces.size());
        std::vector<std::pair<int, int>> found;
        // The face map holds running numbers over the whole part, so the element's surface start
        // is subtracted to get the local face. In a pair of hexahedra, element 1 starts at 6, and
        // entry 8 means its face 2.
        for (size_t i = 0; i < elements.size(); ++i)
            found.push_back({elements[i], surfaces[i] - part->GetElements()->GetElementSurfaceStart(elements[i])});
        // Compares order as well as content: both lists must run by element, then by face.
        EXPECT_EQ(expected, found);
        // Every surface node is used, each part node at most once.
        const std::vector<int> nodes = Map(generator, KRFEM_RESMAPPING_NODES);
        EXPECT_EQ(nodes.size(), std::set<int>(nodes.begin(), nodes.end()).size());
    }
}

// The part has 14 nodes, but its two hexahedra use only 12. The block must hold just those, in the
// order of the node map, with the IDs picked by part node and not by surface position.
TEST(KRFxDataFEMPartSurfaceGnerator, NodeBlockCarriesSurfaceNodesWithTheirIDs)
{
    const krtest::HexGrid pair{2, 1, 1};
    zvl::ref<KRDataFEMPart> part =
        NewPart(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, pair.Cell(0, 0, 0)}, {KRFEM_HEXAHEDRONS, pair.Cell(1, 0, 0)}}),
                14, true);
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    zvl::ref<KRFxNodeBlock> block(new KRFxNodeBlock(nullptr, 1));
    generator.addNodeBlock(block.p(), part->GetNodes()->GetIDArray(), nullptr);
    // Nodes 12 and 13 belong to no element.
    const std::vector<int> nodes = Map(generator, KRFEM_RESMAPPING_NODES);
    ASSERT_EQ(12u, nodes.size());
    ASSERT_EQ(12, block->GetNodes().GetNumItems());
    ASSERT_TRUE(block->GetIDs());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // Entry i of the block belongs to part node nodes[i], whose ID was set to 500 plus its
        // number; part node 7 must show ID 507 wherever it stands in the block.
        EXPECT_EQ(500 + nodes[i], block->GetIDs()->Get(static_cast<int>(i)));
        EXPECT_EQ(static_cast<float>(nodes[i]), block->GetNodes().Get(static_cast<int>(i)).x);
        EXPECT_EQ(0.5f * nodes[i], block->GetNodes().Get(static_cast<int>(i)).y);
    }
    // Without an ID array the block has no IDs.
    zvl::ref<KRFxNodeBlock> plain(new KRFxNodeBlock(nullptr, 2));
    generator.addNodeBlock(plain.p(), nullptr, nullptr);
    EXPECT_EQ(12, plain->GetNodes().GetNumItems());
    EXPECT_FALSE(plain->GetIDs());
}

TEST(KRFxDataFEMPartSurfaceGnerator, ElementFaceMapAddsTheFaceToTheElementsSurfaceStart)
{
    const krtest::HexGrid grid{2, 1, 1};
    zvl::ref<KRDataFEMPart> part = NewPart(krtest::MakeHexBlock(grid), 12);
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    // Element 0 lost face 3 to element 1, element 1 face 5 to element 0.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}), Map(generator, KRFEM_RESMAPPING_ELEMENT_SURFACES));
    // Six faces per hexahedron put the start of element 1 at 6. Its faces 0 to 4 give 6 to 10, and
    // the lost face 5 would have been 11.
    EXPECT_EQ(6, part->GetElements()->GetElementSurfaceStart(1));
}

TEST(KRFxDataFEMPartSurfaceGnerator, EmptyListsLeaveTheMapAndMisuseIsReported)
{
    // Lines have no faces: nothing is collected.
    zvl::ref<KRDataFEMPart> part = NewPart(krtest::MakeMixedBlock({{KRFEM_BEAMS, {0, 1}}}), 2);
    KRFxDataFEMPartSurfaceGnerator generator(part.p());
    // Filled beforehand so that an untouched array can be told from one that was cleared.
    KRIntArray map = exptest::IDs({7, 8});
    generator.populateMap(&map, KRFEM_RESMAPPING_NODES);
    EXPECT_EQ((std::vector<int>{7, 8}), Values(map));
    EXPECT_EQ(0, generator.elementCount());
    KRFxDataFEMPartSurfaceGnerator::copyData(&map, {});
    EXPECT_EQ((std::vector<int>{7, 8}), Values(map));
    KRFxDataFEMPartSurfaceGnerator::copyData(&map, {3});
    EXPECT_EQ(3, map.Get(0));

    asserttest::expectAssertRefused([&] { generator.populateMap(&map, KRFEM_RESMAPPING_UNKNOWN); }, nullptr,
                                    "Unhandled result mapping type", asserttest::MessagePlace::Anywhere);
    // A face of five nodes of an element other than a polyhedron has no
    // surface type: refused, nothing recorded.
    asserttest::expectAssertRefused([&] { generator.addSurface(exptest::IDs({0, 1, 0, 1, 0}), 0, 0); }, nullptr,
                                    "Unhandled element type!", asserttest::MessagePlace::Anywhere);
    // The refused call must not leave a half-added surface behind, so the count is still that of
    // the empty collection.
    EXPECT_EQ(0, generator.elementCount());
}

} // namespace
