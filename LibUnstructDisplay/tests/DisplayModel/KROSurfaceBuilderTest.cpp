/*
 * Checks the surface steps of KRFrameGenerator on meshes small enough to work out by hand.
 * SurfMesh wraps an index set and its vertices; the tests pass both to a splitting, normal or beam
 * expansion step, which changes them in place, and then compare indices, positions, normals and
 * node numbers. Triangle keys say which triangles form one element face, and the same keys have to
 * go to the split and to the normal step after it. SurfBeamModel supplies beams to expand, and
 * SurfFlagsModel a frame on a database for the per-element flag bytes.
 */
#include "../DisplayModelTestSupport.h"
#include "AssertTestSupport.h"
#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROUbyteArray.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "zvlArray.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef zvl::Vec3f V3;
const unsigned int kUndef = KRVizDataIFS::UNDEFINED_UINT;

// A null array and an empty one both come back as an empty vector, so tests on whether an array
// exists look at the reference itself.
template <typename T>
std::vector<T> SurfItems(const zvl::Array<T>* a)
{
    return a ? std::vector<T>(a->begin(), a->end()) : std::vector<T>();
}

template <typename T>
zvl::ref<zvl::Array<T>> SurfArray(const std::vector<T>& values)
{
    return new zvl::Array<T>(values.data(), values.size());
}

// A small triangle mesh as the surface extraction leaves it: shared
// vertices, optional normals, node per vertex.
struct SurfMesh
{
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;

    // The positions and indices must be in place before the normals are computed from them. The
    // highest vertex index is the vertex count minus one; the test for an empty list keeps the
    // unsigned subtraction from wrapping around. Vertex i gets node number 10 + i, so in these
    // small meshes a node number cannot be mistaken for a vertex index.
    SurfMesh(const std::vector<V3>& positions, const std::vector<unsigned int>& triangles, bool bNormals)
    {
        vertices->setTrianglesVertexArray(SurfArray(positions).p());
        ifs->setTriangleIndices(SurfArray(triangles).p(), positions.empty() ? 0 : positions.size() - 1);
        std::vector<unsigned int> orig;
        for (size_t i = 0; i < positions.size(); ++i)
            orig.push_back(static_cast<unsigned int>(10 + i));
        ifs->trianglesVertexOrigIndices = SurfArray(orig);
        if (bNormals)
            vertices->computeTriangleNormals(ifs->trianglesIndices());
    }
    std::vector<V3> Normals() const { return SurfItems(vertices->trianglesVertexNormals.p()); }
    std::vector<V3> Positions() const { return SurfItems(vertices->trianglesVertexArray()); }
};

// Two element faces of a unit cube meeting at the edge 1-2: the bottom
// (z = 0, two triangles) and the side x = 1 (two triangles).
std::vector<V3> CubeCornerPositions()
{
    return {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(1, 0, 1), V3(1, 1, 1)};
}
// Two triangles per face, the bottom ones first. The corner order makes the bottom's normals point
// to -z and the side's to +x. Vertices 1 and 2 occur in both faces, so one normal there cannot fit
// both.
const std::vector<unsigned int> kCubeCornerTriangles = {0, 2, 1, 0, 3, 2, 1, 2, 5, 1, 5, 4};

// The third corner of triangle t moves to a new vertex 6 + t that copies the old corner: (0, 2, 1)
// becomes (0, 2, 6) with vertex 6 at the place of vertex 1, and (1, 5, 4) becomes (1, 5, 9) with
// vertex 9 at the place of vertex 4. The new vertex belongs to one triangle, so it can carry that
// triangle's face normal while the old vertices stay shared.
TEST(KRFrameGeneratorSurface, FlatShadingSplitGivesEveryTriangleItsOwnThirdVertex)
{
    KRFrameGenerator generator(nullptr);
    SurfMesh mesh(CubeCornerPositions(), kCubeCornerTriangles, false);
    generator.SplitNodesForFlatShading(mesh.ifs.p(), mesh.vertices.p(), true, nullptr, -1);

    EXPECT_EQ((std::vector<unsigned int>{0, 2, 6, 0, 3, 7, 1, 2, 8, 1, 5, 9}), SurfItems(mesh.ifs->trianglesIndices()));
    EXPECT_EQ(9u, mesh.ifs->triangleMaxVertexIndex());
    const std::vector<V3> positions = mesh.Positions();
    ASSERT_EQ(10u, positions.size());
    EXPECT_EQ((std::vector<V3>{V3(1, 0, 0), V3(1, 1, 0), V3(1, 1, 1), V3(1, 0, 1)}),
              std::vector<V3>(positions.begin() + 6, positions.end()));
    // Old vertices had no normals: zero; new ones carry their face normal.
    const std::vector<V3> normals = mesh.Normals();
    ASSERT_EQ(10u, normals.size());
    for (size_t v = 0; v < 6; ++v)
        EXPECT_EQ(V3(), normals[v]) << v;
    EXPECT_EQ((std::vector<V3>{V3(0, 0, -1), V3(0, 0, -1), V3(1, 0, 0), V3(1, 0, 0)}),
              std::vector<V3>(normals.begin() + 6, normals.end()));
    // A new vertex keeps the node number of the corner it copies: vertices 6 to 9 copy 1, 2, 5 and
    // 4 and so have 11, 12, 15 and 14.
    EXPECT_EQ((std::vector<unsigned int>{10, 11, 12, 13, 14, 15, 11, 12, 15, 14}),
              SurfItems(mesh.ifs->trianglesVertexOrigIndices.p()));
    EXPECT_TRUE(mesh.ifs->trianglesFlatNormalSourceIndices.isNull());
}

TEST(KRFrameGeneratorSurface, FlatShadingSplitWithKeysSharesTheSurfacesFirstNormal)
{
    KRFrameGenerator generator(nullptr);
    // The side face is bent (vertex 5 moved) so that its two triangles have
    // different face normals; the second takes the first one's.
    std::vector<V3> positions = CubeCornerPositions();
    // The side's first triangle now has a normal along (1, 0, -1) and its second along (1, -1, 0),
    // so the check of vertex 9 shows whether the first one was taken over.
    positions[5] = V3(2, 1, 1);
    SurfMesh mesh(positions, kCubeCornerTriangles, true);
    const std::vector<V3> oldNormals = mesh.Normals();
    zvl::ref<zvl::Array<unsigned int>> keys = SurfArray(std::vector<unsigned int>{3, 3, 1, 1});
    generator.SplitNodesForFlatShading(mesh.ifs.p(), mesh.vertices.p(), false, keys.p(), 4);

    const std::vector<V3> normals = mesh.Normals();
    ASSERT_EQ(10u, normals.size());
    for (size_t v = 0; v < 6; ++v)
        EXPECT_EQ(oldNormals[v], normals[v]) << v;
    EXPECT_EQ(V3(0, 0, -1), normals[6]);
    EXPECT_EQ(normals[6], normals[7]);
    V3 side = (positions[2] - positions[1]).cross(positions[5] - positions[1]);
    side.normalize();
    EXPECT_EQ(side, normals[8]);
    EXPECT_EQ(side, normals[9]);
    // Vertices 7 and 9 name the vertex their normal came from, 6 and 8. The first new vertex of
    // each face and the old vertices have no source.
    EXPECT_EQ((std::vector<unsigned int>{kUndef, kUndef, kUndef, kUndef, kUndef, kUndef, kUndef, 6, kUndef, 8}),
              SurfItems(mesh.ifs->trianglesFlatNormalSourceIndices.p()));
}

TEST(KRFrameGeneratorSurface, FlatShadingSplitRefusesCornersOutsideTheVertices)
{
    KRFrameGenerator generator(nullptr);
    // Vertex 99 does not exist among the six. The mesh is built without normals, because computing
    // them would need a position for that corner.
    SurfMesh mesh(CubeCornerPositions(), {0, 2, 1, 0, 3, 99}, false);
    // The bad corner triggers an assertion during the split; this object has to exist by then, so
    // that the split goes on and the assertion can be counted.
    asserttest::ContinueOnAssert keepGoing;
    generator.SplitNodesForFlatShading(mesh.ifs.p(), mesh.vertices.p(), true, nullptr, -1);
    EXPECT_EQ(1u, keepGoing.countOf("!bBadCorner"));
    // The broken triangle collapses onto its own new vertex.
    EXPECT_EQ((std::vector<unsigned int>{0, 2, 6, 7, 7, 7}), SurfItems(mesh.ifs->trianglesIndices()));
    EXPECT_EQ(V3(), mesh.Normals()[7]);
}

// New vertices are numbered face by face in the order the corners first occur. The bottom's
// corners 0, 2, 1, 3 become 0 to 3 and the side's 1, 2, 5, 4 become 4 to 7, which turns triangle
// (0, 3, 2) into (0, 3, 1) and (1, 5, 4) into (4, 6, 7).
TEST(KRFrameGeneratorSurface, ElementFaceSplitGivesEachFaceItsOwnVertices)
{
    KRFrameGenerator generator(nullptr);
    SurfMesh mesh(CubeCornerPositions(), kCubeCornerTriangles, true);
    zvl::ref<zvl::Array<unsigned int>> keys = SurfArray(std::vector<unsigned int>{3, 3, 1, 1});
    generator.SplitNodesPerElementFace(mesh.ifs.p(), mesh.vertices.p(), keys.p());

    // Four vertices per quadrilateral face, not six; the shared nodes 1 and 2
    // are copied for each face.
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 3, 1, 4, 5, 6, 4, 6, 7}), SurfItems(mesh.ifs->trianglesIndices()));
    EXPECT_EQ(7u, mesh.ifs->triangleMaxVertexIndex());
    EXPECT_EQ((std::vector<unsigned int>{10, 12, 11, 13, 11, 12, 15, 14}),
              SurfItems(mesh.ifs->trianglesVertexOrigIndices.p()));
    // Every vertex points to the first vertex of its face, and that first vertex points to itself.
    EXPECT_EQ((std::vector<unsigned int>{0, 0, 0, 0, 4, 4, 4, 4}),
              SurfItems(mesh.ifs->trianglesFlatNormalSourceIndices.p()));
    const std::vector<V3> positions = mesh.Positions();
    ASSERT_EQ(8u, positions.size());
    EXPECT_EQ(V3(1, 1, 0), positions[1]);
    EXPECT_EQ(V3(1, 1, 0), positions[5]);
    EXPECT_EQ(8u, mesh.Normals().size());
}

TEST(KRFrameGeneratorSurface, ElementFaceSplitWithoutTrianglesChangesNothing)
{
    KRFrameGenerator generator(nullptr);
    SurfMesh mesh(CubeCornerPositions(), {}, false);
    // Comparing the pointer shows that the array object itself was left in place; comparing
    // contents would also pass for an equal copy.
    const KRVizDataVertices::VertexArray* pBefore = mesh.vertices->trianglesVertexArray();
    zvl::ref<zvl::Array<unsigned int>> keys = new zvl::Array<unsigned int>();
    generator.SplitNodesPerElementFace(mesh.ifs.p(), mesh.vertices.p(), keys.p());
    EXPECT_EQ(pBefore, mesh.vertices->trianglesVertexArray());
    EXPECT_TRUE(mesh.ifs->trianglesFlatNormalSourceIndices.isNull());
}

TEST(KRFrameGeneratorSurface, FlatShadingNormalsTakeEachFacesFirstVertexNormal)
{
    KRFrameGenerator generator(nullptr);
    SurfMesh mesh(CubeCornerPositions(), kCubeCornerTriangles, true);
    zvl::ref<zvl::Array<unsigned int>> keys = SurfArray(std::vector<unsigned int>{3, 3, 1, 1});
    generator.SplitNodesPerElementFace(mesh.ifs.p(), mesh.vertices.p(), keys.p());
    // Element-face vertices still hold the smooth normals of the shared mesh.
    mesh.vertices->computeTriangleNormals(mesh.ifs->trianglesIndices());
    // Copied before the next call overwrites the normals. The faces share no vertices since the
    // split, so vertices 0 and 4 stand for one face each.
    const std::vector<V3> smooth = mesh.Normals();
    generator.ComputeFlatShadingNormals(keys.p(), mesh.ifs.p(), mesh.vertices.p());

    const std::vector<V3> normals = mesh.Normals();
    for (size_t v = 0; v < 4; ++v)
        EXPECT_EQ(smooth[0], normals[v]) << v;
    for (size_t v = 4; v < 8; ++v)
        EXPECT_EQ(smooth[4], normals[v]) << v;
    // The split had let vertices 0 and 4 point to themselves; now the first vertex of each face
    // has no source, and the other three still name it.
    EXPECT_EQ((std::vector<unsigned int>{kUndef, 0, 0, 0, kUndef, 4, 4, 4}),
              SurfItems(mesh.ifs->trianglesFlatNormalSourceIndices.p()));
}

TEST(KRFrameGeneratorSurface, ConcatenatesIndexAndByteArrays)
{
    const zvl::ref<zvl::Array<unsigned int>> head = SurfArray(std::vector<unsigned int>{1, 2});
    // The offset is added to the appended values and not to those already there: 3 + 10 = 13 and 0
    // + 10 = 10, while 1 and 2 stay.
    EXPECT_EQ((std::vector<unsigned int>{1, 2, 13, 10}),
              SurfItems(KRFrameGenerator::concatenateArrays(head.p(), {3, 0}, 10).p()));
    EXPECT_EQ((std::vector<unsigned int>{5}), SurfItems(KRFrameGenerator::concatenateArrays(nullptr, {5}, 0).p()));
    const zvl::ref<zvl::Array<unsigned char>> bytes = SurfArray(std::vector<unsigned char>{7});
    EXPECT_EQ((std::vector<unsigned char>{7, 255}),
              SurfItems(KRFrameGenerator::concatenateArrays(bytes.p(), std::vector<unsigned char>{255}).p()));
}

// Beams along x with a bar profile; element 2 (a point element mapped to the
// profile by its file) must not be expanded: it has no second node to read
// (once read past its nodes).
struct SurfBeamModel
{
    krtest::BlockRef block;
    KRNodes nodes{false, false};
    size_t iTrianglesPerSegment = 0;
    size_t iVerticesPerSegment = 0;

    // The nodes lie at x = 0 to 3. All three elements are mapped to the same profile slot and
    // direction, the point element included, so that it is the element type and not the mapping
    // that keeps it from being expanded.
    SurfBeamModel()
        : block(krtest::MakeMixedBlock({{KRFEM_BEAMS, {0, 1}}, {KRFEM_BEAMS_3, {1, 2, 3}}, {KRFEM_POINTS, {3}}}))
    {
        for (int i = 0; i < 4; ++i)
            nodes.AddGrow(KRVector(i, 0, 0));
        KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
        pManager->SetNumItems(3, true);
        const int iSlot = pManager->AddExpansion(new KRBeamCrossSectionBar);
        for (int e = 0; e < 3; ++e)
        {
            pManager->SetMapping(e, iSlot);
            pManager->SetDirection(e, KRVector(0, 0, 1));
        }
        block->SetExpansionManager(pManager);
        // One unit segment is tessellated on its own to learn how many triangles and vertices a
        // solid has. The tests calculate with these counts and so do not depend on the shape of
        // the profile.
        std::vector<unsigned int> indices, vertexNodes;
        std::vector<V3> positions;
        static_cast<const KRBeamCrossSection*>(pManager->GetExpansion(iSlot))
                ->AddTessellation(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 0, 1), KRVector(), KRVector(), 1.0f, 0,
                                  1, &indices, &positions, &vertexNodes, false);
        iTrianglesPerSegment = indices.size() / 3;
        iVerticesPerSegment = positions.size();
    }
};

TEST(KRFrameGeneratorSurface, ExpandedBeamsAppendOneSolidPerSegmentOfBeamsOnly)
{
    SurfBeamModel model;
    ASSERT_GT(model.iTrianglesPerSegment, 0u);
    const size_t nT = model.iTrianglesPerSegment, nV = model.iVerticesPerSegment;
    KRFrameGenerator generator(nullptr);
    // One surface triangle before, with a normal-source array.
    SurfMesh mesh({V3(0, 5, 0), V3(1, 5, 0), V3(0, 6, 0)}, {0, 1, 2}, true);
    // The surface triangle gets values of its own, element 7 and face 2, so that the test can tell
    // whether the existing entries survive when the arrays are extended.
    mesh.ifs->trianglesSourceElementIndices = SurfArray(std::vector<unsigned int>{7});
    mesh.ifs->trianglesSourceElementSurfaceLocalIndices = SurfArray(std::vector<unsigned char>{2});
    mesh.ifs->trianglesFlatNormalSourceIndices = SurfArray(std::vector<unsigned int>{kUndef, 0, 0});
    generator.AddExpandedElements(mesh.ifs.p(), mesh.vertices.p(), model.block.get(), &model.nodes, false, nullptr);

    // Element 0: one segment; element 1 (three-node beam): two; element 2: none.
    ASSERT_EQ(1 + 3 * nT, mesh.ifs->triangleCount());
    ASSERT_EQ(3 + 3 * nV, mesh.Positions().size());
    const std::vector<unsigned int> sources = SurfItems(mesh.ifs->trianglesSourceElementIndices.p());
    const std::vector<unsigned char> faces = SurfItems(mesh.ifs->trianglesSourceElementSurfaceLocalIndices.p());
    ASSERT_EQ(1 + 3 * nT, sources.size());
    ASSERT_EQ(1 + 3 * nT, faces.size());
    EXPECT_EQ(7u, sources[0]);
    EXPECT_EQ(2, faces[0]);
    for (size_t t = 1; t < sources.size(); ++t)
    {
        // Triangles 1 to nT belong to the one segment of element 0, and the remaining 2 * nT to
        // element 1. Added triangles get face number 255.
        EXPECT_EQ(t <= nT ? 0u : 1u, sources[t]) << t;
        EXPECT_EQ(255, faces[t]) << t;
    }
    // Indices of the solids count behind the three surface vertices.
    const std::vector<unsigned int> indices = SurfItems(mesh.ifs->trianglesIndices());
    for (size_t i = 3; i < indices.size(); ++i)
    {
        EXPECT_GE(indices[i], 3u);
        EXPECT_LT(indices[i], 3 + 3 * nV);
    }
    EXPECT_EQ(2 + 3 * nV, mesh.ifs->triangleMaxVertexIndex());
    // Node numbers: the segment ends of each solid.
    const std::vector<unsigned int> orig = SurfItems(mesh.ifs->trianglesVertexOrigIndices.p());
    ASSERT_EQ(3 + 3 * nV, orig.size());
    for (size_t v = 3; v < 3 + nV; ++v)
        EXPECT_TRUE(orig[v] == 0 || orig[v] == 1) << v;
    for (size_t v = 3 + 2 * nV; v < 3 + 3 * nV; ++v)
        EXPECT_TRUE(orig[v] == 2 || orig[v] == 3) << v;
    // The entries from before are kept. The solids' vertices are filled up with undefined, so the
    // array stays as long as the vertex list.
    const std::vector<unsigned int> normalSources = SurfItems(mesh.ifs->trianglesFlatNormalSourceIndices.p());
    ASSERT_EQ(3 + 3 * nV, normalSources.size());
    EXPECT_EQ(0u, normalSources[1]);
    for (size_t v = 3; v < normalSources.size(); ++v)
        EXPECT_EQ(kUndef, normalSources[v]) << v;
    EXPECT_EQ(3 + 3 * nV, mesh.Normals().size());
}

TEST(KRFrameGeneratorSurface, ExpandedBeamsSkipElementsWithFlagZero)
{
    SurfBeamModel model;
    KRFrameGenerator generator(nullptr);
    SurfMesh mesh({}, {}, false);
    // Element 0 is left out by its zero. Elements 1 and 2 have nonzero flags, but 2 is a point, so
    // the two segments of element 1 are all that is added.
    const unsigned char aubFlags[3] = {0, 4, 4};
    generator.AddExpandedElements(mesh.ifs.p(), mesh.vertices.p(), model.block.get(), &model.nodes, false, aubFlags);
    EXPECT_EQ(2 * model.iTrianglesPerSegment, mesh.ifs->triangleCount());
    for (unsigned int e : SurfItems(mesh.ifs->trianglesSourceElementIndices.p()))
        EXPECT_EQ(1u, e);

    // Nothing to expand: the data stays as it was.
    const unsigned char aubNone[3] = {0, 0, 4};
    SurfMesh untouched({V3(0, 0, 0)}, {}, false);
    const KRVizDataVertices::VertexArray* pBefore = untouched.vertices->trianglesVertexArray();
    generator.AddExpandedElements(untouched.ifs.p(), untouched.vertices.p(), model.block.get(), &model.nodes, false,
                                  aubNone);
    EXPECT_EQ(pBefore, untouched.vertices->trianglesVertexArray());
    EXPECT_EQ(0u, untouched.ifs->triangleCount());
}

} // namespace

namespace {

// The states model's quad block (two elements) in a frame of a frame set on
// the database, its part attributes in place.
struct SurfFlagsModel
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRPart* pBlockPart = nullptr;
    KRPart* pFaceSetPart = nullptr;

    // The part attributes are updated once the frame is in the set, because the flag tests read
    // them from its parts. The loop then tells the parts apart by content: one with elements is
    // the block, one without is the face set. With several of a kind the last would win.
    explicit SurfFlagsModel(const std::string& name) : database(displaytest::LoadStatesModel(name, 1))
    {
        frameSet->SetDatabase(database.p());
        pFrame = displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1));
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, pFrame);
        EXPECT_TRUE(frameSet->UpdatePartAttributes());
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pPart = pFrame->GetPart(i);
            const KRDataFEMElements* pElements = pPart->GetDataPart()->GetElements();
            (pElements && pElements->GetNumElements() > 0 ? pBlockPart : pFaceSetPart) = pPart;
        }
    }
    // The body runs before the members are destroyed, so the frame set lets go of the database
    // while both still exist.
    ~SurfFlagsModel() { frameSet->SetDatabase(nullptr); }

    // A visibility result with id 5 giving the block part these bytes.
    void AddVisibility(const std::vector<unsigned char>& bytes)
    {
        KRDataFEMModel* pModel = database->GetStateByID(1)->GetFEMModelByID(pBlockPart->GetID().iModelID);
        ASSERT_TRUE(pModel);
        zvl::ref<KRDataVisibilityResult> result = new KRDataVisibilityResult;
        result->SetID(5);
        // The result stores its parts by the model's part index, so the bytes go in the slot of
        // the block part, and the result gets just enough slots to reach it.
        const int iSlot = pModel->GetPartIndex(pBlockPart->GetID().iID);
        ASSERT_GE(iSlot, 0);
        result->SetNumParts(iSlot + 1);
        zvl::ref<KRDataPartVisibilityResult> part = new KRDataPartVisibilityResult;
        KRUbyteArray* paBytes = new KRUbyteArray;
        for (unsigned char b : bytes)
            paBytes->AddGrow(b);
        part->SetVisibility(paBytes);
        result->SetPart(iSlot, part.p());
        pModel->AddVisibilityResult(result.p());
    }
};

TEST(KRFrameGeneratorSurface, ElementFlagsStartFromTheSetFilteringSwitch)
{
    SurfFlagsModel model("surface-flags-start");
    ASSERT_TRUE(model.pBlockPart && model.pFaceSetPart);
    KRFrameGenerator* pGenerator = model.frameSet->GetGenerator();
    // 77 is not among the values the function is expected to write, so an unchanged byte shows
    // that nothing was written.
    unsigned char aubFlags[2] = {77, 77};
    // No elements: untouched.
    EXPECT_FALSE(pGenerator->ComputeElementFlags(model.pFrame, model.pFaceSetPart, aubFlags));
    EXPECT_EQ(77, aubFlags[0]);

    model.pBlockPart->GetPartAttributes()->GetPartAttributes().SetElementSetFiltering(false);
    EXPECT_TRUE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
    EXPECT_EQ((std::vector<unsigned char>{4, 4}), std::vector<unsigned char>(aubFlags, aubFlags + 2));
    // Filtering on without visible sets: in no visible set.
    model.pBlockPart->GetPartAttributes()->GetPartAttributes().SetElementSetFiltering(true);
    EXPECT_TRUE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
    EXPECT_EQ((std::vector<unsigned char>{0, 0}), std::vector<unsigned char>(aubFlags, aubFlags + 2));
}

TEST(KRFrameGeneratorSurface, ElementFlagsHideWhatTheVisibilityResultHides)
{
    struct Case
    {
        std::vector<unsigned char> visibility;
        std::vector<unsigned char> flags;
    };
    // A result of another element count is ignored.
    const Case cases[] = {{{1, 0}, {4, 1}}, {{2, 1}, {1, 4}}, {{0, 0, 0}, {4, 4}}};
    // A byte of 1 keeps the element's 4; 0 and 2 both turn it into 1. So {2, 1} gives {1, 4},
    // which shows that not every nonzero byte means visible. The three bytes of the last case do
    // not fit two elements and have no effect.
    for (const Case& c : cases)
    {
        SurfFlagsModel model("surface-flags-visibility");
        model.pBlockPart->GetPartAttributes()->GetPartAttributes().SetElementSetFiltering(false);
        model.AddVisibility(c.visibility);
        KRFrameGenerator* pGenerator = model.frameSet->GetGenerator();
        pGenerator->SetVisibilityResultID(5);
        unsigned char aubFlags[2] = {0, 0};
        EXPECT_TRUE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
        EXPECT_EQ(c.flags, std::vector<unsigned char>(aubFlags, aubFlags + 2));
        // Another id finds no result: the bytes stay as set.
        pGenerator->SetVisibilityResultID(6);
        EXPECT_TRUE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
        EXPECT_EQ((std::vector<unsigned char>{4, 4}), std::vector<unsigned char>(aubFlags, aubFlags + 2));
    }
}

TEST(KRFrameGeneratorSurface, ElementFlagsMarkWhatPassesTheScalarFilter)
{
    // The per-element scalar 2 holds (1, -1) in state 1; the filter's
    // visible range picks the elements that get bit 8.
    struct Case
    {
        double from, to;
        std::vector<unsigned char> flags;
    };
    // The two scalars are 1 and -1. The range 0 to 5 contains the first, which gets 4 + 8 = 12,
    // while the second keeps 4; -5 to 0 swaps the two, -5 to 5 takes both and 7 to 9 neither.
    const Case cases[] = {{0, 5, {12, 4}}, {-5, 0, {4, 12}}, {-5, 5, {12, 12}}, {7, 9, {4, 4}}};
    for (const Case& c : cases)
    {
        SurfFlagsModel model("surface-flags-scalar");
        model.pBlockPart->GetPartAttributes()->GetPartAttributes().SetElementSetFiltering(false);
        KRFrameGenerator* pGenerator = model.frameSet->GetGenerator();
        const KRResultID id(2, -1);
        pGenerator->SetFringeResultID(id);
        zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
        settings->SetResultID(id);
        settings->SetVisibleRange(c.from, c.to);
        settings->EnableFiltering(true);
        model.frameSet->AddScalarSettings(settings.p());
        unsigned char aubFlags[2] = {0, 0};
        // Without its scalar result the part cannot list the visible
        // elements: false, the bytes as the set filtering left them.
        EXPECT_FALSE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
        EXPECT_EQ((std::vector<unsigned char>{4, 4}), std::vector<unsigned char>(aubFlags, aubFlags + 2));
        bool bDisplacementsChanged = false;
        // This gives the part its scalar result, which the first call lacked, so the same call now
        // succeeds. The ASSERTs end the test here if it is missing, as the flags would then say
        // nothing about the range.
        ASSERT_TRUE(pGenerator->UpdatePartResults(model.pBlockPart, model.database->GetStateByID(1), true,
                                                  &bDisplacementsChanged));
        ASSERT_TRUE(model.pBlockPart->GetScalarResult());
        EXPECT_TRUE(pGenerator->ComputeElementFlags(model.pFrame, model.pBlockPart, aubFlags));
        EXPECT_EQ(c.flags, std::vector<unsigned char>(aubFlags, aubFlags + 2)) << c.from << " .. " << c.to;
    }
}

} // namespace
