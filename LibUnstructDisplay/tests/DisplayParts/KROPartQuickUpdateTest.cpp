/*
 * Checks which render objects a part keeps, alters in place or replaces when QuickUpdate runs a
 * task, and how the part builds and shares its undeformed overlay. The quick-update tests mostly
 * follow one order: set options that shape the build, call Update() to create the parts, remember
 * the objects, change an attribute or node, run one task, then compare. Object identity matters as
 * much as content here, so many expectations compare addresses rather than values. The overlay
 * tests call UpdateZvlPartsForUndeformedModel or the vertex compaction directly and read the
 * part's second bundle, which is separate from the one Objects() lists.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "KeptObjectsTestSupport.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DataModel/KROImage.h"
#include "Foundation/KRONodes.h"
#include "RenderPartTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using krtest::ExpectAssert;
using namespace renderparttest;

namespace {

// The render-part fixture with nodes n0..n4 where its vertices lie.
struct QuickUpdateFixture : RenderPartFixture
{
    // The tests move nodes through this reference after the part has been given the same object,
    // so a node task sees the new positions without another SetNodes call.
    zvl::ref<KRNodes> nodes = new KRNodes(false, false);

    // The positions are the source of nearly all expected coordinates below: n0 to n3 form the
    // unit square of the triangles, the lines run from n3 to n4, and the point sits on n4.
    // Changing one means recomputing those numbers.
    QuickUpdateFixture()
    {
        const KRVector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
        // The count must be set before Set() fills the slots. A constructor cannot use the ASSERT
        // macros, which return from the function, so this is an EXPECT.
        EXPECT_TRUE(nodes->SetNumNodes(5));
        for (int i = 0; i < 5; ++i)
            nodes->Set(i, positions[i]);
        pPart->SetNodes(nodes.p());
    }

    // Lists the parts in bundle order, so two lists are equal only if both the objects and their
    // order are unchanged. The raw pointers own nothing: across a rebuild the old parts must be
    // held elsewhere, or a new part could get a freed one's address and look kept.
    std::vector<const zvl::Part*> Objects() const
    {
        std::vector<const zvl::Part*> parts;
        const KRVizPartBundle& bundle = pPart->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i)
            parts.push_back(bundle.part(i));
        return parts;
    }
};

// Narrows to float before comparing, because the vertex arrays store floats while the nodes give
// doubles. The whole numbers used here convert exactly, so plain equality works.
zvl::Vector3<float> QuickUpdateFloat(double x, double y, double z)
{
    return zvl::Vector3<float>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

} // namespace

TEST(PartQuickUpdate, TasksKeepOrRebuildTheRenderParts)
{
    // Kept: the same render-part objects afterwards; else every one is new.
    struct Case
    {
        int task;
        bool visible;
        bool batching;
        bool kept;
    };
    // Ten tasks in three settings give 30 cases. Task 5, for example, is expected to rebuild when
    // visible, to keep the parts when hidden, and to rebuild when batched.
    std::vector<Case> cases;
    for (int task = 0; task <= 9; ++task)
    {
        // Without batching only these three tasks replace the parts of a visible part; the other
        // seven work on the existing objects.
        const bool bRebuilds = task == 0 || task == 5 || task == 6;
        cases.push_back({task, true, false, !bRebuilds});
        // A hidden part keeps its objects even for the three rebuilding tasks.
        cases.push_back({task, false, false, true});
        // Batching: every task rebuilds after its own preparation.
        cases.push_back({task, true, true, false});
    }
    for (const Case& c : cases)
    {
        QuickUpdateFixture f;
        // Batching is chosen before the first build, so the old parts are already batched ones and
        // the part counts before and after can be compared.
        f.frameSet->SetOptimizeZvlParts(c.batching);
        ASSERT_TRUE(f.Update());
        const qlntest::KeptObjects<zvl::Part> before(f.Objects());
        ASSERT_FALSE(before.empty());
        // The part is hidden only after Update(), so that there are parts to keep and the hidden
        // cases do not pass on an empty bundle.
        f.General().SetVisible(c.visible);
        f.pPart->QuickUpdate(static_cast<KRQuickUpdateTask>(c.task), 0);
        const std::vector<const zvl::Part*> after = f.Objects();
        const std::string what =
            "task " + std::to_string(c.task) + (c.visible ? " visible" : " hidden") + (c.batching ? " batched" : "");
        if (c.kept)
        {
            EXPECT_EQ(before.pointers(), after) << what;
        }
        else
        {
            // A rebuild must give the same number of parts with none of the old objects among
            // them; a single reused part fails the case.
            EXPECT_EQ(before.size(), after.size()) << what;
            EXPECT_FALSE(before.anyOf(after)) << what;
        }
    }
}

TEST(PartQuickUpdate, HintsTaskSetsThePrioritiesOnTheSameParts)
{
    QuickUpdateFixture f;
    ASSERT_TRUE(f.Update());
    // The references keep both parts alive through the task, so equal addresses below really mean
    // the same objects.
    const zvl::ref<zvl::Part> triangles = f.Find("trianglesPart");
    const zvl::ref<zvl::Part> lines = f.Find("linesPart");
    ASSERT_TRUE(triangles.notNull() && lines.notNull());
    f.General().SetRenderingOrderPriority(7);
    f.pPart->QuickUpdate(KR_QUICK_UPDATE_PART_SETTINGS, 0);
    EXPECT_EQ(triangles.p(), f.Find("trianglesPart"));
    EXPECT_EQ(lines.p(), f.Find("linesPart"));
    EXPECT_EQ(7, triangles->priority());
    // Lines are drawn with an offset of 100000 on top of the part's own priority: 7 gives 7 for
    // the triangles and 100007 for the lines.
    EXPECT_EQ(100007, lines->priority());
}

TEST(PartQuickUpdate, TransformTaskSetsOneTransformOnEveryPart)
{
    QuickUpdateFixture f;
    ASSERT_TRUE(f.Update());
    // The parts start without a transform, so one found after the task must have been set by it.
    for (const zvl::Part* p : f.Objects())
        EXPECT_EQ(nullptr, p->transform());
    f.General().SetVisualPriority(2.0f);
    f.pPart->QuickUpdate(KR_QUICK_UPDATE_TRANSFORMATIONS, 0);
    const std::vector<const zvl::Part*> parts = f.Objects();
    // Guards the access to parts[0] and makes sure that the loop below compares several parts,
    // since a lone part would trivially share its transform with itself.
    ASSERT_GE(parts.size(), 3u);
    const zvl::Transform* pTransform = parts[0]->transform();
    ASSERT_TRUE(pTransform);
    for (const zvl::Part* p : parts)
        EXPECT_EQ(pTransform, p->transform());
}

TEST(PartQuickUpdate, TextureTaskSharesOneCoordinateArrayUnlessEnvironmentMapped)
{
    // Both settings have texturing enabled and an image set, so environment mapping alone decides
    // whether coordinates are made.
    for (bool bEnvironment : {false, true})
    {
        QuickUpdateFixture f;
        ASSERT_TRUE(f.Update());
        KRTextureAttributes& texture = f.Attributes().GetTextureAttributes();
        texture.Enable(true);
        texture.SetImage(new KRRGBImage);
        texture.SetEnvironmentMapping(bEnvironment);
        f.pPart->QuickUpdate(KR_QUICK_UPDATE_TEXTURE_COORDINATES, 0);
        const std::vector<const zvl::Part*> parts = f.Objects();
        const zvl::Array<zvl::Vector2<float>>* pFirst = parts[0]->drawable()->textureCoordArray().p();
        if (bEnvironment)
        {
            // With environment mapping the drawables must carry no coordinate array at all, not an
            // empty one.
            for (const zvl::Part* p : parts)
                EXPECT_EQ(nullptr, p->drawable()->textureCoordArray().p());
            continue;
        }
        ASSERT_TRUE(pFirst);
        // One coordinate for each of the four triangle vertices. The other parts must point to
        // this same array, whatever their own vertex count.
        EXPECT_EQ(4u, pFirst->size());
        for (const zvl::Part* p : parts)
            EXPECT_EQ(pFirst, p->drawable()->textureCoordArray().p());
    }
}

TEST(PartQuickUpdate, NodeTaskMovesEveryVertexToItsNode)
{
    QuickUpdateFixture f;
    // Must precede Update(), which then builds the meshPart looked up below.
    f.General().SetMesh(true);
    ASSERT_TRUE(f.Update());
    // Held, so that an array or part built anew cannot take an old one's
    // address.
    const zvl::ref<KRVizDataVertices> vertices = f.pPart->GetVizDataVertices();
    KRVizDataVertices* pVertices = vertices.p();
    const zvl::ref<KRVizDataVertices::VertexArray> oldTriangles = pVertices->trianglesVertexArray();
    const KRVizDataVertices::VertexArray* pOldTriangles = oldTriangles.p();
    const zvl::ref<KRVizDataVertices::VertexArray> lines = pVertices->linesVertexArray;
    const zvl::ref<KRVizDataVertices::VertexArray> points = pVertices->pointsVertexArray;
    KRVizDataVertices::VertexArray* pLines = lines.p();
    KRVizDataVertices::VertexArray* pPoints = points.p();
    const zvl::ref<zvl::Part> mesh = f.Find("meshPart");
    zvl::Part* pMesh = mesh.p();
    ASSERT_TRUE(pMesh);
    // Before the move the mesh already shares the triangles' array. That is why replacing the
    // array must also reach the mesh: otherwise its lines would stay at the old positions.
    EXPECT_EQ(pOldTriangles, pMesh->drawable()->vertexArray().p());

    // Shifts the nodes in place by 10 in x; the part is not told until QuickUpdate runs.
    for (int i = 0; i < 5; ++i)
        f.nodes->Set(i, f.nodes->Get(i) + KRVector(10, 0, 0));
    f.pPart->QuickUpdate(KR_QUICK_UPDATE_NODE_POSITIONS, 0);

    EXPECT_EQ(pVertices, f.pPart->GetVizDataVertices());
    EXPECT_EQ(pMesh, f.Find("meshPart"));
    // A new triangle array, taken up by the triangles and the mesh over them.
    const KRVizDataVertices::VertexArray* pNew = pVertices->trianglesVertexArray();
    ASSERT_NE(pOldTriangles, pNew);
    // Triangle vertex v lies on node v, so the expected position is read from the node after its
    // move.
    const unsigned int aiTriangleNodes[] = {0, 1, 2, 3};
    for (size_t v = 0; v < 4; ++v)
    {
        const KRVector& n = f.nodes->Get(static_cast<int>(aiTriangleNodes[v]));
        EXPECT_EQ(QuickUpdateFloat(n.x, n.y, n.z), (*pNew)[v]) << v;
    }
    EXPECT_EQ(pNew, f.Find("trianglesPart")->drawable()->vertexArray().p());
    EXPECT_EQ(pVertices->trianglesVertexNormals.p(), f.Find("trianglesPart")->drawable()->normalArray().p());
    EXPECT_EQ(pNew, pMesh->drawable()->vertexArray().p());
    EXPECT_EQ(nullptr, pMesh->drawable()->normalArray().p()) << "mesh lines stay unlit";
    // The bounding box must follow the new array: the largest x of the square was 1 and is now 1 +
    // 10 = 11.
    EXPECT_FLOAT_EQ(11.0f, pVertices->trianglesBoundingBox().max().x());
    // Lines and points keep their arrays with the new contents.
    EXPECT_EQ(pLines, pVertices->linesVertexArray.p());
    // The first line vertex is on n3, (0, 1, 0) moved to (10, 1, 0), and the second on n4, (2, 2,
    // 0) moved to (12, 2, 0). As the array object stays the same, the line part shows the new
    // contents without being given another array.
    EXPECT_EQ(QuickUpdateFloat(10, 1, 0), (*pLines)[0]);
    EXPECT_EQ(QuickUpdateFloat(12, 2, 0), (*pLines)[1]);
    EXPECT_EQ(pPoints, pVertices->pointsVertexArray.p());
    EXPECT_EQ(QuickUpdateFloat(12, 2, 0), (*pPoints)[0]);
    EXPECT_EQ(pLines, f.Find("linesPart")->drawable()->vertexArray().p());
}

TEST(PartQuickUpdate, FlatShadedVerticesTakeTheirSourceVertexNormal)
{
    // Vertex 3 owns no normal of its own under flat shading: it takes
    // vertex 1's. Only for parts of one element type other than triangles
    // and tetrahedra, and only when not smooth.
    struct Case
    {
        KRFEMElementType type;
        bool smooth;
        bool copied;
    };
    // The first row is the only one that copies. The others each change one condition: smooth
    // shading, or an element type that is excluded.
    const Case cases[] = {
        {KRFEM_QUADS, false, true},
        {KRFEM_QUADS, true, false},
        {KRFEM_TRIANGLES, false, false},
        {KRFEM_TETRAHEDRONS, false, false},
    };
    for (const Case& c : cases)
    {
        QuickUpdateFixture f;
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiNodes[] = {0, 1, 2, 3};
        // The same four node numbers serve all the types; a triangle takes just the first three.
        EXPECT_TRUE(pElements->AddElement(c.type, aiNodes, c.type == KRFEM_TRIANGLES ? 3 : 4, -1, -1));
        f.dataPart->SetElements(pElements);
        const unsigned int kUndef = KRVizDataIFS::UNDEFINED_UINT;
        // Entry v names the vertex whose normal v takes. Vertices 0 to 2 are undefined and keep
        // their own, while vertex 3 points to vertex 1.
        f.ifs->trianglesFlatNormalSourceIndices = RenderUIntArray({kUndef, kUndef, kUndef, 1});
        f.General().SetSmooth(c.smooth);
        ASSERT_TRUE(f.Update());
        // While the square is flat both triangles have the same normal, so a copied normal could
        // not be told from a computed one. Raising n3 to z = 1 makes them differ.
        f.nodes->Set(3, KRVector(0, 1, 1)); // the second triangle tilts
        f.pPart->QuickUpdate(KR_QUICK_UPDATE_NODE_POSITIONS, 0);
        const KRVizDataVertices::VertexArray& normals = *f.pPart->GetVizDataVertices()->trianglesVertexNormals;
        EXPECT_EQ(c.copied, normals[3] == normals[1]) << c.type << " smooth " << c.smooth;
    }
}

TEST(PartQuickUpdate, NodeTaskRefusesVertexArraysThatDoNotMatchTheirNodeIndices)
{
    struct Case
    {
        const char* condition;
        std::function<void(QuickUpdateFixture&)> spoil;
    };
    // Each entry spoils one index array and leaves the other two matching, so only the named check
    // can fail: three indices for the triangle vertices, one for the lines, two for the points.
    // The strings repeat the asserted expressions and have to change with them.
    const Case cases[] = {
        {"m_pVizDataVertices->trianglesVertexArray()->size() == m_pVizDataIFS->trianglesVertexOrigIndices->size()",
         [](QuickUpdateFixture& f) { f.ifs->trianglesVertexOrigIndices = RenderUIntArray({0, 1, 2}); }},
        {"m_pVizDataVertices->linesVertexArray->size() == m_pVizDataIFS->linesVertexOrigIndices->size()",
         [](QuickUpdateFixture& f) { f.ifs->linesVertexOrigIndices = RenderUIntArray({3}); }},
        {"m_pVizDataVertices->pointsVertexArray->size() == m_pVizDataIFS->pointsVertexOrigIndices->size()",
         [](QuickUpdateFixture& f) { f.ifs->pointsVertexOrigIndices = RenderUIntArray({4, 4}); }},
    };
    for (const Case& c : cases)
    {
        QuickUpdateFixture f;
        ASSERT_TRUE(f.Update());
        // Spoiled after Update(), so the vertex arrays were built from matching indices and the
        // mismatch first appears in the node update.
        c.spoil(f);
        ExpectAssert([&] { f.pPart->UpdateNodesChanged(&f.Attributes()); }, c.condition);
    }
    // Without nodes there is nothing to move to.
    QuickUpdateFixture f;
    ASSERT_TRUE(f.Update());
    f.pPart->SetNodes(nullptr);
    ExpectAssert([&] { f.pPart->UpdateNodesChanged(&f.Attributes()); }, "currentNodes");
    // A part outside a frame cannot be updated.
    KRPart loose;
    ExpectAssert([&] { loose.QuickUpdate(KR_QUICK_UPDATE_REBUILD, 0); }, "m_pParentFrame");
}

TEST(PartQuickUpdate, UndeformedOverlayIsAppendedOnlyWhileShown)
{
    QuickUpdateFixture f;
    ASSERT_TRUE(f.Update());
    zvl::ref<zvl::Part> overlay = new zvl::Part;
    overlay->setDrawable(new zvl::DrawableGeo);
    // Placed in the overlay bundle by hand, so the test depends only on how the parts are appended
    // and not on how an overlay is built.
    f.pPart->GetUndeformedVizPartBundle().addPart(overlay.p(), KRVizPartBundle::LINES);
    for (bool bShown : {false, true})
    {
        f.frameSet->GetAttributes().SetUndeformedModel(bShown);
        // A fresh model for each pass, as the count would otherwise include the parts appended in
        // the previous one. The flag is read when appending: the same overlay part is left out
        // first and then added.
        zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
        f.pPart->AppendVisiblePartsToModel(model.p());
        EXPECT_EQ(f.Objects().size() + (bShown ? 1u : 0u), model->partCount()) << bShown;
    }
}

// ---------------------------------------------------------------------------
// The undeformed overlay

TEST(PartUndeformedOverlay, CompactVerticesAreTheUsedOnesInAscendingOrder)
{
    QuickUpdateFixture f;
    // Vertices 0..4 on nodes 4, 3, 2, 1, 0; the lines use 3, 1 and 4.
    const zvl::ref<zvl::Array<unsigned int>> indices = RenderUIntArray({3, 1, 1, 4});
    // The positions are left at their defaults because the expected coordinates come from the
    // nodes, reached through the source indices.
    const zvl::ref<KRVizDataVertices::VertexArray> orig = RenderVertices({{}, {}, {}, {}, {}});
    const zvl::ref<zvl::Array<unsigned int>> source = RenderUIntArray({4, 3, 2, 1, 0});
    // The caller allocates this output with one entry per index, repeated indices included.
    zvl::ref<zvl::Array<unsigned int>> compact = new zvl::Array<unsigned int>(indices->size());
    const zvl::ref<zvl::Array<zvl::Vector3<float>>> vertices =
        f.pPart->CreateCompactUndisplacedVertexArray(indices.p(), orig.p(), source.p(), compact.p());
    ASSERT_TRUE(vertices.notNull());
    ASSERT_EQ(3u, vertices->size());
    EXPECT_EQ(QuickUpdateFloat(0, 1, 0), (*vertices)[0]); // vertex 1 on node 3
    EXPECT_EQ(QuickUpdateFloat(1, 0, 0), (*vertices)[1]); // vertex 3 on node 1
    EXPECT_EQ(QuickUpdateFloat(0, 0, 0), (*vertices)[2]); // vertex 4 on node 0
    // The used vertices 1, 3 and 4 become 0, 1 and 2, so {3, 1, 1, 4} turns into {1, 0, 0, 2}.
    // Vertex 1 is used twice but stored once.
    EXPECT_EQ(std::vector<unsigned int>({1, 0, 0, 2}), std::vector<unsigned int>(compact->begin(), compact->end()));
    // A wrongly sized output is the caller's error.
    zvl::ref<zvl::Array<unsigned int>> tooShort = new zvl::Array<unsigned int>(1);
    ExpectAssert([&] { f.pPart->CreateCompactUndisplacedVertexArray(indices.p(), orig.p(), source.p(), tooShort.p()); },
                 "compactIndices->size() == indices->size()");
}

TEST(PartUndeformedOverlay, StyleDecidesThePartsAndLaterFramesShareThem)
{
    struct Case
    {
        KRDrawStyle style;
        std::vector<std::pair<std::string, int>> parts;
    };
    const int kLines = KRVizPartBundle::LINES;
    const int kPoints = KRVizPartBundle::POINTS;
    // Names, types and order are all compared. Line and outline styles give the same three parts,
    // while the surface style leaves only the points.
    const Case cases[] = {
        {KR_DRAWSTYLE_LINES,
         {{"PartIdx 0 : undef_linesPart", kLines},
          {"PartIdx 0 : undef_trianglesAsLinesPart", kLines},
          {"PartIdx 0 : undef_pointsPart", kPoints}}},
        {KR_DRAWSTYLE_OUTLINE,
         {{"PartIdx 0 : undef_linesPart", kLines},
          {"PartIdx 0 : undef_trianglesAsLinesPart", kLines},
          {"PartIdx 0 : undef_pointsPart", kPoints}}},
        {KR_DRAWSTYLE_SURFACE, {{"PartIdx 0 : undef_pointsPart", kPoints}}},
    };
    for (const Case& c : cases)
    {
        QuickUpdateFixture f;
        f.frameSet->GetAttributes().SetUndeformedModel(true);
        f.frameSet->GetAttributes().SetUndeformedDrawStyle(c.style);
        f.General().SetRenderingOrderPriority(5);
        // The null last argument means there is no earlier part to share an overlay with, so this
        // call builds the objects.
        ASSERT_TRUE(f.pPart->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), &f.Attributes(), nullptr));
        const KRVizPartBundle& bundle = f.pPart->GetUndeformedVizPartBundle();
        std::vector<std::pair<std::string, int>> parts;
        for (size_t i = 0; i < bundle.partCount(); ++i)
        {
            parts.emplace_back(bundle.part(i)->name(), int(bundle.partType(i)));
            EXPECT_EQ(f.factory->Of(bundle.part(i)->effect()).kind,
                      bundle.partType(i) == KRVizPartBundle::LINES ? "normalLines" : "normalPoints");
            if (bundle.partType(i) == KRVizPartBundle::LINES)
            {
                // The overlay's lines get the same offset as ordinary lines: 100000 + 5.
                EXPECT_EQ(100005, bundle.part(i)->priority());
            }
        }
        EXPECT_EQ(c.parts, parts) << c.style;

        // A part with the same overlay in a later frame takes these objects.
        KRPart* pLater = f.pPart->Clone();
        pLater->SetParentFrame(f.pFrame);
        // Passing the first part lets the clone take over its overlay objects; the addresses are
        // compared one by one below.
        ASSERT_TRUE(pLater->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), &f.Attributes(), f.pPart));
        const KRVizPartBundle& shared = pLater->GetUndeformedVizPartBundle();
        ASSERT_EQ(bundle.partCount(), shared.partCount());
        for (size_t i = 0; i < shared.partCount(); ++i)
            EXPECT_EQ(bundle.part(i), shared.part(i));
        delete pLater;
    }
}

TEST(PartUndeformedOverlay, MeshOverlayDrawsTheUndeformedNodes)
{
    QuickUpdateFixture f;
    f.frameSet->GetAttributes().SetUndeformedModel(true);
    f.frameSet->GetAttributes().SetUndeformedDrawStyle(KR_DRAWSTYLE_OUTLINE);
    // The shown vertices are displaced; the overlay is not.
    f.vertices->setTrianglesVertexArray(RenderVertices({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}));
    ASSERT_TRUE(f.pPart->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), &f.Attributes(), nullptr));
    // Index 1 is the triangles drawn as lines, by the part order that the outline style gives in
    // the test above.
    const zvl::Part* pMesh = f.pPart->GetUndeformedVizPartBundle().part(1);
    ASSERT_TRUE(pMesh && pMesh->drawable());
    const zvl::Array<zvl::Vector3<float>>& v = *pMesh->drawable()->vertexArray();
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(QuickUpdateFloat(0, 0, 0), v[0]);
    EXPECT_EQ(QuickUpdateFloat(1, 1, 0), v[2]);
}

TEST(PartUndeformedOverlay, NothingIsBuiltWhenNotShownOrDataIsMissing)
{
    QuickUpdateFixture f;
    // A leftover part shows that a refused update also empties the bundle; without it, the zero
    // count would prove nothing.
    f.pPart->GetUndeformedVizPartBundle().addPart(new zvl::Part, KRVizPartBundle::LINES);
    EXPECT_FALSE(f.pPart->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), &f.Attributes(), nullptr));
    EXPECT_EQ(0u, f.pPart->GetUndeformedVizPartBundle().partCount());
    // From here on the overlay is wanted, so the next two calls return false only because of the
    // missing attributes and then the missing index data.
    f.frameSet->GetAttributes().SetUndeformedModel(true);
    EXPECT_FALSE(f.pPart->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), nullptr, nullptr));
    f.pPart->SetVizDataIFS(nullptr);
    EXPECT_FALSE(f.pPart->UpdateZvlPartsForUndeformedModel(f.frameSet.p(), &f.Attributes(), nullptr));
    EXPECT_EQ(0u, f.pPart->GetUndeformedVizPartBundle().partCount());
}
