/*
 * Checks how the triangles, lines and points drawn for a part are turned back into elements that
 * an export can store. A GenDrawing holds the primitives with their source elements and faces,
 * GenPart makes a part from it, and the generator joins successive triangles of one element face
 * into one element and groups the elements by type. Many expected values are written as positions
 * in a face, whose node order is first asked from a probe part with nothing drawn. The last test
 * covers KRFxExport's mapping from drawn vertices to element connectivity, which needs no part.
 */
#include "KRFxExportDrawnPartSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace krfxwtest;

namespace {

// The generated elements as groups of an element block.
struct GenGroup
{
    KRFEMElementType type;
    // Numbers of the generated elements, counted over all groups. They are not the numbers of the
    // source elements.
    std::vector<int> indices;
    // Vertex indices, one element after the other: four for each quad, two for each beam.
    std::vector<int> connects;
};

// The block is made without a database, just to receive the groups. They are copied into vectors,
// so the result does not depend on the generator or the block.
std::vector<GenGroup> Generated(const KRPart* pPart)
{
    PartSurfaceElementGenerator generator(pPart);
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(nullptr, 1);
    generator.addElementBlocks(block.p());
    std::vector<GenGroup> groups;
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const KRFxElementBlockGroup& group = *block->GetElementGroup(g);
        groups.push_back({group.elementType, Values(group.aiElementIndices), Values(group.aiConnects)});
    }
    return groups;
}

// Faces hold unsigned node numbers and the block's arrays int, and vectors can be compared only if
// their types agree.
std::vector<int> Ints(const std::vector<unsigned int>& values)
{
    return std::vector<int>(values.begin(), values.end());
}

// Turns positions in a face into the nodes found there: positions {0, 1, 2, 2} in a face {5, 6, 7,
// 8} give {5, 6, 7, 7}. The positions are not checked, so each must lie within the face.
std::vector<int> Pick(const std::vector<unsigned int>& face, const std::vector<int>& positions)
{
    std::vector<int> v;
    for (int p : positions)
        v.push_back(static_cast<int>(face[static_cast<size_t>(p)]));
    return v;
}

} // namespace

TEST(PartSurfaceElementGenerator, QuadFacesFromTheirDrawnTriangles)
{
    // A quad over nodes 0 .. 3.
    const std::vector<krtest::ElementSpec> quad = {{KRFEM_QUADS, {0, 1, 2, 3}}};
    struct Case
    {
        const char* name;
        std::vector<int> triangles; // positions in the face
        std::vector<int> expected;  // positions in the face, -1: no element
    };
    const Case table[] = {
        {"two triangles", {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3}},
        // Drawn as one triangle: the last corner repeats the third.
        {"first three corners", {0, 1, 2}, {0, 1, 2, 2}},
        {"another corner missing", {0, 1, 3}, {-1}},
        // Ignored, or the fourth corner would be its own.
        {"second and third vertex on one node", {0, 3, 3, 0, 1, 2}, {0, 1, 2, 2}},
    };
    // The probe has nothing drawn and serves to learn the node order of the face. The triangles
    // are then built from that order, so the test does not have to assume it.
    GenPart probe(krtest::MakeMixedBlock(quad), 4, {});
    const std::vector<unsigned int> face = probe.Face(0, 0);
    ASSERT_EQ(face.size(), 4u);
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        GenDrawing drawing;
        for (int p : c.triangles)
            drawing.triangles.push_back(face[static_cast<size_t>(p)]);
        // One entry for each triangle, a third of the vertex count: six positions make two
        // triangles. All of them belong to face 0 of element 0.
        drawing.triangleElements.assign(c.triangles.size() / 3, 0);
        drawing.triangleFaces.assign(c.triangles.size() / 3, 0);
        GenPart part(krtest::MakeMixedBlock(quad), 4, drawing);
        const std::vector<GenGroup> groups = Generated(part.Part());
        // The triangle 0, 1, 3 leaves the corner at position 2 open, and then no element is made
        // at all. Only a missing last corner is filled by repeating the third.
        if (c.expected[0] < 0)
        {
            EXPECT_TRUE(groups.empty());
            continue;
        }
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].type, KRFEM_QUADS);
        EXPECT_EQ(groups[0].indices, (std::vector<int>{0}));
        EXPECT_EQ(groups[0].connects, Pick(part.Face(0, 0), c.expected));
    }
}

TEST(PartSurfaceElementGenerator, QuadraticFacesPutTheirCornersFirst)
{
    // The two elements share no nodes: the hexahedron takes 0 to 19 and the quad 20 to 28, which
    // makes 29.
    std::vector<int> hex20(20);
    std::vector<int> quad9(9);
    for (int i = 0; i < 20; ++i)
        hex20[static_cast<size_t>(i)] = i;
    for (int i = 0; i < 9; ++i)
        quad9[static_cast<size_t>(i)] = 20 + i;
    struct Case
    {
        const char* name;
        int iElement;
        int iFace;
        // Positions in the face, where corners and mid-side nodes alternate: 0, 2, 4 and 6 are
        // corners, and 1 lies between 0 and 2. The exported quad has its four corners first and
        // then the mid-side nodes in the same turn. Starting at the second corner shifts both
        // halves alike, to 2, 4, 6, 0 and 3, 5, 7, 1.
        std::vector<int> order;
    };
    // Faces 0 and 5 of a Hexahedron_20 start at their second corner.
    const Case table[] = {
        {"hexahedron face 0", 0, 0, {2, 4, 6, 0, 3, 5, 7, 1}},
        {"hexahedron face 5", 0, 5, {2, 4, 6, 0, 3, 5, 7, 1}},
        {"hexahedron face 2", 0, 2, {0, 2, 4, 6, 1, 3, 5, 7}},
        // The centre node of a Quad_9 face is not used.
        {"quad 9", 1, 0, {0, 2, 4, 6, 1, 3, 5, 7}},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        GenPart probe(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, hex20}, {KRFEM_QUADS_9, quad9}}), 29, {});
        const std::vector<unsigned int> face = probe.Face(c.iElement, c.iFace);
        ASSERT_EQ(face.size(), 8u);
        // A fan over the face's eight edge nodes reaches every one of them.
        GenDrawing drawing;
        // k runs from 1 to 6 and gives six triangles, from (0, 1, 2) to (0, 6, 7). All carry the
        // same element and face, so they form one run and one element.
        for (unsigned int k = 1; k + 1 < 8; ++k)
        {
            drawing.triangles.insert(drawing.triangles.end(), {face[0], face[k], face[k + 1]});
            drawing.triangleElements.push_back(static_cast<unsigned int>(c.iElement));
            drawing.triangleFaces.push_back(static_cast<unsigned char>(c.iFace));
        }
        GenPart part(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS_20, hex20}, {KRFEM_QUADS_9, quad9}}), 29, drawing);
        const std::vector<GenGroup> groups = Generated(part.Part());
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].type, KRFEM_QUADS_8);
        EXPECT_EQ(groups[0].connects, Pick(face, c.order));
    }
}

TEST(PartSurfaceElementGenerator, FacesRunsSegmentsAndPointsGroupByType)
{
    // Quad 0, beam 1, point 2, and a polyhedron cube 3 whose face 0 is drawn.
    const std::vector<krtest::ElementSpec> elements = {{KRFEM_QUADS, {0, 1, 2, 3}},
                                                       {KRFEM_BEAMS, {4, 5}},
                                                       {KRFEM_POINTS, {6}},
                                                       {KRFEM_POLYHEDRONS, {7, 8, 9, 10, 11, 12, 13, 14}}};
    // 15 nodes: 4 for the quad, 2 for the beam, 1 for the point and 8 for the cube.
    GenPart probe(krtest::MakeMixedBlock(elements), 15, {});
    const std::vector<unsigned int> cubeFace = probe.Face(3, 0);
    const std::vector<unsigned int> quadFace = probe.Face(0, 0);
    GenDrawing drawing;
    // The quad face is drawn again after the cube's: a second run, a second
    // element.
    drawing.triangles = {quadFace[0], quadFace[1], quadFace[2], quadFace[0], quadFace[2], quadFace[3],
                         cubeFace[0], cubeFace[1], cubeFace[2], quadFace[0], quadFace[1], quadFace[2]};
    // Read together with the faces, the runs are 0 0, then 3, then 0 again, so four triangles make
    // three elements. Triangles of one face are not joined across another face's run.
    drawing.triangleElements = {0, 0, 3, 0};
    drawing.triangleFaces = {0, 0, 0, 0};
    drawing.lines = {4, 5};
    drawing.lineElements = {1};
    drawing.points = {6};
    drawing.pointElements = {2};
    GenPart part(krtest::MakeMixedBlock(elements), 15, drawing);
    const std::vector<GenGroup> groups = Generated(part.Part());
    // The groups do not follow the element numbers: the beam's group comes first, although the
    // beam is element 3, after the three surface elements 0 to 2. The point is element 4.
    ASSERT_EQ(groups.size(), 3u);
    // Segments and points come after the triangles' vertices (15 of them).
    EXPECT_EQ(groups[0].type, KRFEM_BEAMS);
    EXPECT_EQ(groups[0].indices, (std::vector<int>{3}));
    // Line vertex 4 becomes 15 + 4 = 19 and vertex 5 becomes 20.
    EXPECT_EQ(groups[0].connects, (std::vector<int>{19, 20}));
    EXPECT_EQ(groups[1].type, KRFEM_QUADS);
    EXPECT_EQ(groups[1].indices, (std::vector<int>{0, 1, 2}));
    // The cube face and the second run of the quad face have a single triangle each, so their
    // fourth corner repeats the third.
    EXPECT_EQ(groups[1].connects, Ints({quadFace[0], quadFace[1], quadFace[2], quadFace[3], cubeFace[0], cubeFace[1],
                                        cubeFace[2], cubeFace[2], quadFace[0], quadFace[1], quadFace[2], quadFace[2]}));
    EXPECT_EQ(groups[2].type, KRFEM_POINTS);
    EXPECT_EQ(groups[2].indices, (std::vector<int>{4}));
    // Point vertices lie behind those of the triangles and the lines: 15 + 15 + 6 = 36.
    EXPECT_EQ(groups[2].connects, (std::vector<int>{36}));

    PartSurfaceElementGenerator generator(part.Part());
    EXPECT_EQ(generator.elementCount(), 5u);
    KRIntArray aiElements;
    generator.setElementIndices(&aiElements);
    // The source element of each generated one: quad, cube and quad again for the three runs, then
    // the beam and the point.
    EXPECT_EQ(Values(aiElements), (std::vector<int>{0, 3, 0, 1, 2}));
    KRIntArray aiSurfaces;
    generator.setElementSurfaceIndices(&aiSurfaces, &part.Elements());
    // Generated element 1 shows face 0 of the cube, so its surface index is the very start of
    // element 3's surfaces.
    EXPECT_EQ(aiSurfaces.Get(1), part.Elements().GetElementSurfaceStart(3));
    // One entry for each node of each element in turn. The three quads fill entries 0 to 11, so 12
    // and 13 are the beam's.
    KRIntArray aiElementNodes;
    generator.setElementNodeIndices(&aiElementNodes);
    // The beam's nodes sit at positions 4 and 5 of the connectivity.
    EXPECT_EQ(aiElementNodes.Get(12), 4);
    EXPECT_EQ(aiElementNodes.Get(13), 5);
    KRIntArray aiNodes;
    generator.setNodeIndices(&aiNodes);
    // 15 vertices for each of the three kinds of primitive.
    EXPECT_EQ(aiNodes.GetNumItems(), 45);
    // The triangles' vertices, then the lines' and the points', each as the
    // node it shows (nothing is split here, so the part's own arrays).
    const KRVizDataIFS* pIFS = part.Part()->GetVizDataIFS();
    ASSERT_NE(pIFS, nullptr);
    std::vector<int> shown;
    // The order of the arrays matters, as it is the order of the vertex numbers checked above. A
    // null array adds nothing.
    for (const zvl::Array<unsigned int>* pArray :
         {pIFS->trianglesVertexOrigIndices.p(), pIFS->linesVertexOrigIndices.p(), pIFS->pointsVertexOrigIndices.p()})
        for (size_t i = 0; pArray && i < pArray->size(); ++i)
            shown.push_back(static_cast<int>((*pArray)[i]));
    EXPECT_EQ(Values(aiNodes), shown);
    // A second call replaces the map.
    generator.setNodeIndices(&aiNodes);
    EXPECT_EQ(Values(aiNodes), shown);
}

TEST(PartSurfaceElementGenerator, PolyhedronFacesOfFiveNodesStayPolyhedra)
{
    // A pyramid-like polyhedron: a pentagon base (face 0) and five triangles.
    KRDataFEMElements* pElements = new KRDataFEMElements;
    const int aiNodes[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(pElements->Allocate(1, 6, true, false, false, 0, true));
    pElements->SetElementStart(0, 0);
    pElements->SetElementType(0, KRFEM_POLYHEDRONS);
    pElements->SetElementNodes(0, 6, aiNodes);
    pElements->SetNumPolyhedrons(1);
    pElements->SetElementPolyhedronIndex(0, 0);
    pElements->SetPolyhedronFaceCounts({6});
    // The nodes of all faces in one list, 5 + 5 * 3 = 20 entries. The counts set in the next call
    // tell where each face ends.
    pElements->SetPolyhedronFaceLocalNodes({0, 1, 2, 3, 4, 0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 0, 5});
    pElements->SetPolyhedronFaceNodeCounts({5, 3, 3, 3, 3, 3});
    // Has to come after the face arrays are set, since the derived data is computed from them.
    ASSERT_TRUE(pElements->ComputeDerivedPolyhedronData());
    GenDrawing drawing;
    // The base is a fan of three triangles from node 0, and the last triangle is the whole of face
    // 1. The two runs thus have five and three nodes.
    drawing.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 5};
    drawing.triangleElements = {0, 0, 0, 0};
    drawing.triangleFaces = {0, 0, 0, 1};
    GenPart part(pElements, 6, drawing);
    const std::vector<GenGroup> groups = Generated(part.Part());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].type, KRFEM_TRIANGLES);
    EXPECT_EQ(groups[0].connects, (std::vector<int>{0, 1, 5}));
    // A face of five nodes is neither a triangle nor a quad, so it is stored as a polyhedron that
    // consists of this one face.
    EXPECT_EQ(groups[1].type, KRFEM_POLYHEDRONS);
    EXPECT_EQ(groups[1].connects, (std::vector<int>{0, 1, 2, 3, 4}));
    PartSurfaceElementGenerator generator(part.Part());
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(nullptr, 1);
    generator.addElementBlocks(block.p());
    const KRFxElementBlockGroup& polyhedra = *block->GetElementGroup(1);
    EXPECT_EQ(Values(polyhedra.aiPolyhedronElementNodeCounts), (std::vector<int>{5}));
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceCounts), (std::vector<int>{1}));
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceNodeCounts), (std::vector<int>{5}));
    // Local nodes count within the element, from 0 to 4 for its five nodes. They look like the
    // connects above because the base happens to use vertices 0 to 4.
    EXPECT_EQ(Values(polyhedra.aiPolyhedronFaceLocalNodes), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(PartSurfaceElementGenerator, FlatShadedFacesAtASharpEdgeShareNoNodes)
{
    // Two quads folded by 90 degrees along nodes 1 and 4.
    KRDataFEMElements* pElements = krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 4, 3}}, {KRFEM_QUADS, {1, 2, 5, 4}}});
    pElements->ComputeNeighbourInformation();
    // Nodes 0, 1, 4, 3 lie in the plane z = 0 and nodes 1, 2, 5, 4 in the plane x = 1, so the
    // quads meet at a right angle along nodes 1 and 4.
    const std::vector<KRVector> positions = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 0, -1),
                                             KRVector(0, 1, 0), KRVector(1, 1, 0), KRVector(1, 1, -1)};
    GenPart part(pElements, 6, {}, positions);
    // Flat shading has to be chosen before the generator is made, because the test is about the
    // vertices it splits at the fold.
    part.SetSmooth(false);
    PartSurfaceElementGenerator generator(part.Part());
    // A lower bound, since the number of elements made from each quad does not matter here. The
    // loop below takes as many as the group holds.
    ASSERT_GE(generator.elementCount(), 2u);
    KRIntArray aiSources;
    generator.setElementIndices(&aiSources);
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(nullptr, 1);
    generator.addElementBlocks(block.p());
    ASSERT_EQ(block->GetNumElementGroups(), 1);
    const KRFxElementBlockGroup& quads = *block->GetElementGroup(0);
    // Nodes 1 and 4 lie on faces of both quads: each side has its copies.
    std::set<int> vertices[2];
    for (int k = 0; k < quads.iNumElements; ++k)
    {
        // The group's element index leads into aiSources, which names the source quad, 0 or 1, and
        // so picks the set that receives the vertices.
        const int iSource = aiSources.Get(quads.aiElementIndices.Get(k));
        for (int n = 0; n < 4; ++n)
            vertices[iSource].insert(quads.aiConnects.Get(4 * k + n));
    }
    for (int v : vertices[0])
        EXPECT_EQ(vertices[1].count(v), 0u) << v;
    KRIntArray aiNodes;
    generator.setNodeIndices(&aiNodes);
    // A vertex made by splitting must still lead back to a node, so a negative entry would be a
    // vertex without one.
    for (int v : vertices[0])
        EXPECT_GE(aiNodes.Get(v), 0);
}

TEST(KRFxExportPolygonModel, ElementNodeMappingsFollowTheDrawnVertices)
{
    // A quad over nodes 0 .. 3 (connectivity 0 .. 3) and a triangle over
    // nodes 6, 5, 4 (connectivity 4 .. 6); vertices 0 .. 3 show nodes 3, 2,
    // 1, 0 and vertex 4 shows node 5.
    krtest::BlockRef elements(krtest::MakeMixedBlock({{KRFEM_QUADS, {0, 1, 2, 3}}, {KRFEM_TRIANGLES, {6, 5, 4}}}));
    // Two triangles over the vertices: (0, 1, 2) from element 0 and (3, 4, 0) from element 1, as
    // listed in sources.
    const std::vector<unsigned int> indices = {0, 1, 2, 3, 4, 0};
    const std::vector<unsigned int> vertexNodes = {3, 2, 1, 0, 5};
    const std::vector<unsigned int> sources = {0, 1};
    KRIntArray aiOut;
    // A value that no connectivity position can have, to show that the call appends and does not
    // clear the array.
    aiOut.AddGrow(-7);
    // Vertices 0, 1, 2 show nodes 3, 2, 1, which stand at positions 3, 2, 1 of the connectivity.
    // Vertices 3, 4, 0 show nodes 0, 5, 3. Of these the triangle holds just node 5, at position 5,
    // so the other two get its first position, 4.
    KRFxExport::AddElementNodeMappings(&aiOut, elements.get(), GenUIntArray(indices.data(), indices.size()), 3,
                                       GenUIntArray(vertexNodes.data(), vertexNodes.size()),
                                       GenUIntArray(sources.data(), sources.size()));
    // Appended after what the array held; a node the element does not hold
    // (node 3 in the triangle) stands on the element's first.
    EXPECT_EQ(Values(aiOut), (std::vector<int>{-7, 3, 2, 1, 4, 5, 4}));
}
