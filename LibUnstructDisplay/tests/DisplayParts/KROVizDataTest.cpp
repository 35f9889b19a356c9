/*
 * Checks the data behind the render parts: index lists with their 16-bit copies, vertex arrays
 * with normals and undisplaced positions, and the bundle that groups finished parts by type. Small
 * hand-made arrays and node sets go in, and the results are compared with values that can be
 * worked out on paper. The DisplayPartRenderData tests join the pieces, as a KRPart turns a face
 * set into index data, or nodes, displacements and index data into vertices.
 */
#include "AssertTestSupport.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "DataModel/KRODataDisplacements.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "DisplayParts/KROVizPartBundle.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRenderStatePolygonOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

typedef zvl::Vector3<float> Vec3f;

// The returned ref lives until the end of the calling expression, so UInts(...).p() is valid while
// a setter runs. Whatever keeps the array longer must hold a reference of its own.
zvl::ref<zvl::Array<unsigned int>> UInts(const std::vector<unsigned int>& values)
{
    return zvl::ref<zvl::Array<unsigned int>>(new zvl::Array<unsigned int>(values.data(), values.size()));
}

zvl::ref<KRVizDataVertices::VertexArray> Positions(const std::vector<Vec3f>& values)
{
    return zvl::ref<KRVizDataVertices::VertexArray>(new KRVizDataVertices::VertexArray(values.data(), values.size()));
}

// Returns a raw pointer, which callers put in a ref or pass straight to SetNodes(). EXPECT is used
// because ASSERT returns without a value and cannot stand in a function that returns one.
KRNodes* NodesAt(const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = new KRNodes(false, false);
    EXPECT_TRUE(pNodes->SetNumNodes(static_cast<int>(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i) pNodes->Set(static_cast<int>(i), positions[i]);
    return pNodes;
}

} // namespace

TEST(VizDataIFS, SixteenBitCopiesExistExactlyBelowTheLimit)
{
    // bCopy says whether a 16-bit copy is expected beside the 32-bit list.
    struct Case
    {
        const char* name;
        std::vector<unsigned int> indices;
        unsigned long maxIndex;
        bool bCopy;
    };
    // The stated maximum decides, not the values: {0, 1, 2} gets no copy when 65535 is stated,
    // although each value would fit. 65534 is the largest maximum with a copy. An empty triangle
    // list gets an empty copy, not null.
    const Case cases[] = {
        {"largest 65534", {0, 1, 65534}, 65534, true},
        {"stated 65535", {0, 1, 2}, 65535, false},
        {"empty list", {}, 10, true},
        {"no copy wanted", {0, 1, 2}, 0xFFFFFFFFul, false},
    };
    for (const Case& c : cases)
    {
        KRVizDataIFS ifs;
        ifs.setTriangleIndices(UInts(c.indices).p(), c.maxIndex);
        EXPECT_EQ(c.maxIndex, ifs.triangleMaxVertexIndex()) << c.name;
        ASSERT_EQ(c.bCopy, ifs.trianglesIndicesUShort() != nullptr) << c.name;
        if (!c.bCopy)
            continue;
        // The sizes are asserted equal first, which keeps the loop inside the copy.
        ASSERT_EQ(c.indices.size(), ifs.trianglesIndicesUShort()->size()) << c.name;
        for (size_t i = 0; i < c.indices.size(); ++i)
            EXPECT_EQ(c.indices[i], (*ifs.trianglesIndicesUShort())[i]) << c.name;
    }
}

TEST(VizDataIFS, MeshListsTakeTheirLargestValueAndEmptyOnesNoCopy)
{
    KRVizDataIFS ifs;
    // No maximum is passed for the mesh lists; it is found from the values, here 65534, which just
    // allows the copy.
    ifs.setElementMeshIndices(UInts({3, 65534, 7, 1}).p());
    EXPECT_EQ(65534ul, ifs.elementMeshMaxVertexIndex());
    ASSERT_NE(nullptr, ifs.elementMeshIndicesUShort());
    EXPECT_EQ(65534, (*ifs.elementMeshIndicesUShort())[1]);
    // One step higher, at 65535, the copy is left out, the same limit as for triangles.
    ifs.setOutlineMeshIndices(UInts({0, 65535}).p());
    EXPECT_EQ(65535ul, ifs.outlineMeshMaxVertexIndex());
    EXPECT_EQ(nullptr, ifs.outlineMeshIndicesUShort());
    // The copy made from the earlier list must go as well, or it would no longer match the list.
    // Unlike an empty triangle list, an empty mesh list has no copy.
    ifs.setElementMeshIndices(UInts({}).p());
    EXPECT_EQ(nullptr, ifs.elementMeshIndicesUShort());
    EXPECT_NE(nullptr, ifs.elementMeshIndices());
}

TEST(VizDataIFS, CountsOfMissingAndPartialArrays)
{
    KRVizDataIFS ifs;
    EXPECT_EQ(0u, ifs.triangleCount());
    EXPECT_EQ(0u, ifs.lineCount());
    EXPECT_EQ(0u, ifs.pointCount());
    EXPECT_EQ(0u, ifs.totalIndexCount());
    EXPECT_FALSE(ifs.hasTriangles() || ifs.hasLines() || ifs.hasPoints());
    // Seven indices make two whole triangles, and the odd one does not count as a third.
    ifs.setTriangleIndices(UInts({0, 1, 2, 2, 1, 3, 4}).p(), 4);
    ifs.linesIndices = UInts({0, 1, 1, 2});
    // An array without entries counts the same as a missing one.
    ifs.pointsIndices = UInts({});
    EXPECT_EQ(2u, ifs.triangleCount());
    EXPECT_EQ(2u, ifs.lineCount());
    EXPECT_EQ(0u, ifs.pointCount());
    EXPECT_FALSE(ifs.hasPoints());
    // The total counts raw indices, so the odd one is included: 7 + 4 + 0 = 11.
    EXPECT_EQ(11u, ifs.totalIndexCount());
}

TEST(VizDataIFS, ReusedTriangleDataIsTheSameArraysWhileLinesStayOwn)
{
    // Held by ref, as the arrays are shared between two objects and the source is passed as a
    // pointer.
    zvl::ref<KRVizDataIFS> a = new KRVizDataIFS, b = new KRVizDataIFS;
    a->setTriangleIndices(UInts({0, 1, 2}).p(), 2);
    a->trianglesVertexOrigIndices = UInts({5, 6, 7});
    a->linesIndices = UInts({0, 1});
    a->setElementMeshIndices(UInts({0, 1}).p());
    b->linesIndices = UInts({1, 0});
    b->reuseTriangleDataFrom(a.p());
    EXPECT_EQ(a->trianglesIndices(), b->trianglesIndices());
    EXPECT_EQ(a->trianglesIndicesUShort(), b->trianglesIndicesUShort());
    EXPECT_EQ(a->trianglesVertexOrigIndices, b->trianglesVertexOrigIndices);
    EXPECT_NE(a->linesIndices, b->linesIndices);
    // The element mesh is not part of the triangle data; it takes the separate call below.
    EXPECT_EQ(nullptr, b->elementMeshIndices());
    b->reuseElementMeshDataFrom(a.p());
    EXPECT_EQ(a->elementMeshIndicesUShort(), b->elementMeshIndicesUShort());
}

TEST(VizDataVertices, NormalsAreMeansOfUnitFaceNormals)
{
    KRVizDataVertices vertices;
    // Two triangles meeting at a right angle along the edge 0-1; vertex 4
    // is used by none.
    vertices.setTrianglesVertexArray(
        Positions({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1), Vec3f(5, 5, 5)}).p());
    // By the winding, 0-1-2 faces +z and 0-3-1 faces +y.
    zvl::ref<zvl::Array<unsigned int>> triangles = UInts({0, 1, 2, 0, 3, 1});
    vertices.computeTriangleNormals(triangles.p());
    ASSERT_NE(nullptr, vertices.trianglesVertexNormals.p());
    const KRVizDataVertices::VertexArray& n = *vertices.trianglesVertexNormals;
    EXPECT_EQ(Vec3f(0, 0, 1), n[2]);
    EXPECT_EQ(Vec3f(0, 1, 0), n[3]);
    // Vertices 0 and 1 belong to both triangles. Their mean is (0, 0.5, 0.5), of length sqrt(0.5),
    // about 0.707, so the mean is not scaled back to unit length.
    EXPECT_NEAR(std::sqrt(0.5), n[0].length(), 1e-6);
    EXPECT_NEAR(0.5f, n[1].y(), 1e-6);
    EXPECT_NEAR(0.5f, n[1].z(), 1e-6);
    // A vertex without a triangle keeps a zero normal instead of being divided by a count of zero.
    // It still counts for the bounding box and the vertex total below.
    EXPECT_EQ(Vec3f(0, 0, 0), n[4]);
    EXPECT_TRUE(vertices.trianglesBoundingBox().isValid());
    EXPECT_EQ(5.0, vertices.trianglesBoundingBox().max().x());
    EXPECT_EQ(5u, vertices.totalVertexCount());
}

TEST(VizDataVertices, UndisplacedCopiesFollowTheVertexNodes)
{
    zvl::ref<KRNodes> nodes = NodesAt({KRVector(0, 0, 0), KRVector(1, 2, 3), KRVector(4, 5, 6)});
    KRVizDataIFS ifs;
    // Entry i names the node of vertex i: vertex 0 takes node 2 and so the position (4, 5, 6).
    ifs.trianglesVertexOrigIndices = UInts({2, 1, 0});
    ifs.pointsVertexOrigIndices = UInts({1});
    KRVizDataVertices vertices;
    // The positions themselves do not matter here; the array has one vertex for each entry of the
    // node list.
    vertices.setTrianglesVertexArray(Positions({Vec3f(), Vec3f(), Vec3f()}).p());
    vertices.pointsVertexArray = Positions({Vec3f()});
    vertices.updateUndisplacedVertexData(*nodes, ifs);
    ASSERT_NE(nullptr, vertices.undisplacedTrianglesVertexArray.p());
    EXPECT_EQ(Vec3f(4, 5, 6), (*vertices.undisplacedTrianglesVertexArray)[0]);
    EXPECT_EQ(Vec3f(1, 2, 3), (*vertices.undisplacedPointsVertexArray)[0]);
    // Without line vertices there is nothing to copy, so the array stays null.
    EXPECT_EQ(nullptr, vertices.undisplacedLinesVertexArray.p());
}

TEST(DisplayPartRenderData, FaceSetBecomesFannedTrianglesLinesAndPoints)
{
    KRIFS ifs;
    const int quad[] = {0, 1, 2, 3};
    const int line[] = {4, 5};
    const int point[] = {6};
    ASSERT_TRUE(ifs.AddGrowPolygon(quad, 4));
    ASSERT_TRUE(ifs.AddGrowPolygon(line, 2));
    ASSERT_TRUE(ifs.AddGrowPolygon(point, 1));
    KRPart part;
    // Receives one entry for each triangle, the index of the polygon it was cut from.
    zvl::ref<zvl::Array<unsigned int>> keys = new zvl::Array<unsigned int>;
    part.SetFromIFS(ifs, keys.p());
    const KRVizDataIFS* pData = part.GetVizDataIFS();
    ASSERT_NE(nullptr, pData);
    ASSERT_NE(nullptr, pData->trianglesIndices());
    // The quad is fanned from its first corner into 0-1-2 and 0-2-3.
    const std::vector<unsigned int> expected = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(expected, std::vector<unsigned int>(pData->trianglesIndices()->begin(), pData->trianglesIndices()->end()));
    EXPECT_EQ(nullptr, pData->trianglesIndicesUShort());
    // Both triangles come from polygon 0, the quad. The line and the point add no keys.
    ASSERT_EQ(2u, keys->size());
    EXPECT_EQ(0u, (*keys)[0]);
    EXPECT_EQ(0u, (*keys)[1]);
    EXPECT_EQ(1u, pData->lineCount());
    EXPECT_EQ(1u, pData->pointCount());
    EXPECT_EQ(nullptr, pData->trianglesSourceElementIndices.p());
    EXPECT_EQ(nullptr, pData->linesSourceElementIndices.p());
}

TEST(DisplayPartRenderData, ModeShapeVerticesBlendUndeformedAndDisplacedNodes)
{
    KRPart part;
    zvl::ref<KRNodes> undeformed = NodesAt({KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0)});
    part.SetNodes(undeformed.p());
    // Without displacements the vertex data stays.
    zvl::ref<KRVizDataVertices> before = new KRVizDataVertices;
    // A marker object: finding the same address afterwards proves that the call left the data
    // alone.
    part.SetVizDataVertices(before.p());
    part.SetVizDataVerticesFromModeShapeDisplacements(0.5f);
    EXPECT_EQ(before.p(), part.GetVizDataVertices());

    zvl::ref<KRPartDisplacements> displacements = new KRPartDisplacements;
    zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
    // The displaced nodes are full positions and not offsets; each lies 2 above its undeformed
    // node.
    data->SetNodes(NodesAt({KRVector(0, 0, 2), KRVector(1, 0, 2), KRVector(0, 1, 2)}));
    displacements->SetDataPart(data.p());
    part.SetDisplacements(displacements.p());
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    ifs->setTriangleIndices(UInts({0, 1, 2}).p(), 2);
    ifs->trianglesVertexOrigIndices = UInts({0, 1, 2});
    // The first line vertex belongs to node 2, so a mix-up of vertex and node numbers would show
    // in the line check below.
    ifs->linesVertexOrigIndices = UInts({2, 0});
    part.SetVizDataIFS(ifs.p());
    // Position = undeformed + factor * (displaced - undeformed), so z runs through 0, 1 and 2.
    // These values are exact in float, which permits the plain equality checks.
    const float factors[] = {0.0f, 0.5f, 1.0f};
    for (float f : factors)
    {
        part.SetVizDataVerticesFromModeShapeDisplacements(f);
        const KRVizDataVertices* pVertices = part.GetVizDataVertices();
        ASSERT_NE(nullptr, pVertices);
        ASSERT_NE(nullptr, pVertices->trianglesVertexArray());
        EXPECT_EQ(Vec3f(1, 0, 2 * f), (*pVertices->trianglesVertexArray())[1]) << f;
        EXPECT_EQ(Vec3f(0, 1, 2 * f), (*pVertices->linesVertexArray)[0]) << f;
        ASSERT_NE(nullptr, pVertices->trianglesVertexNormals.p());
        // All three nodes rise by the same amount, so the triangle stays parallel to its start and
        // the normal is the same for each factor.
        EXPECT_EQ(Vec3f(0, 0, 1), (*pVertices->trianglesVertexNormals)[0]) << f;
    }
    // The plain displacement call uses the displaced nodes in full: node 2 ends at z = 2, as with
    // a factor of 1.
    part.SetVizDataVerticesFromDisplacements(nullptr);
    EXPECT_EQ(Vec3f(0, 1, 2), (*part.GetVizDataVertices()->trianglesVertexArray())[2]);
    EXPECT_FALSE(part.HasExpandedElements());
}

TEST(VizPartBundle, PartsByTypeGetEffectsPrioritiesAndStates)
{
    KRVizPartBundle bundle;
    // Two mesh parts, so that the calls by type have to reach more than the first match.
    zvl::ref<zvl::Part> triangles = new zvl::Part, mesh = new zvl::Part, mesh2 = new zvl::Part;
    bundle.addPart(triangles.p(), KRVizPartBundle::TRIANGLES);
    bundle.addPart(mesh.p(), KRVizPartBundle::MESH);
    bundle.addPart(mesh2.p(), KRVizPartBundle::MESH);
    EXPECT_EQ(3u, bundle.partCount());
    EXPECT_TRUE(bundle.hasPartType(KRVizPartBundle::MESH));
    EXPECT_FALSE(bundle.hasPartType(KRVizPartBundle::VECTORS));
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    bundle.setEffectOnParts(KRVizPartBundle::MESH, effect.p());
    bundle.setPriorityOnParts(KRVizPartBundle::MESH, 100000);
    // Effects and priorities reach the named type only; the triangle part keeps no effect and
    // priority 0.
    EXPECT_EQ(nullptr, triangles->effect());
    EXPECT_EQ(effect.p(), mesh2->effect());
    EXPECT_EQ(100000, mesh->priority());
    EXPECT_EQ(0, triangles->priority());
    zvl::ref<zvl::RenderStatePolygonOffset> offset = new zvl::RenderStatePolygonOffset;
    // This call goes to all parts whatever their type. The triangle part has no effect to take the
    // state and is passed over.
    bundle.setRenderStateOnParts(offset.p());
    EXPECT_NE(nullptr, effect->renderState(zvl::RenderState::POLYGON_OFFSET));
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    bundle.appendVisiblePartsToModel(model.p());
    ASSERT_EQ(3u, model->partCount());
    // The model receives the parts in the order in which they were added, so the second mesh part
    // comes last.
    EXPECT_EQ(mesh2.p(), model->part(2));
    bundle.removeAllParts();
    EXPECT_EQ(0u, bundle.partCount());
}

TEST(VizDataIFS, SixteenBitCopyRefusesIndicesBeyondTheStatedMaximum)
{
    // Stored in 16 bits, 65536 would become 0 and 0xFFFFFFFF would become 65535, silently naming
    // other vertices. 65535 is the first value past the limit.
    for (unsigned int uIndex : {65535u, 65536u, 0xFFFFFFFFu})
    {
        KRVizDataIFS ifs;
        zvl::ref<zvl::Array<unsigned int>> indices = UInts({0, uIndex, 2});
        // A stated maximum of 100 asks for the copy, so the values are checked against it during
        // the call and the assertion refuses them.
        asserttest::expectAssertRefused([&] { ifs.setTriangleIndices(indices.p(), 100); }, "uTooLarge == 0", nullptr,
                                        asserttest::MessagePlace::Anywhere);
    }
    KRVizDataIFS ifs;
    // A long list filled with the largest allowed value must pass without a refusal, and its last
    // entry must arrive intact.
    std::vector<unsigned int> many(5000, 65534u);
    zvl::ref<zvl::Array<unsigned int>> indices = UInts(many);
    ifs.setTriangleIndices(indices.p(), 65534);
    ASSERT_NE(nullptr, ifs.trianglesIndicesUShort());
    EXPECT_EQ(65534, (*ifs.trianglesIndicesUShort())[4999]);
}
