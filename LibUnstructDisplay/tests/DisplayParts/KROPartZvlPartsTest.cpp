#include "../../../testsupport/LogTestSupport.h"
#include "KROMatrix4.h"
#include "RenderPartTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

using namespace renderparttest;

namespace {

constexpr int kRpTriangles = KRVizPartBundle::TRIANGLES;
constexpr int kRpLines = KRVizPartBundle::LINES;
constexpr int kRpPoints = KRVizPartBundle::POINTS;
constexpr int kRpMesh = KRVizPartBundle::MESH;

std::string RpNamed(const char* name) { return std::string("PartIdx 0 : ") + name; }

const zvl::PrimitiveSet* RpSetOf(const zvl::Part* pPart)
{
    return pPart && pPart->drawable() && pPart->drawable()->primitiveSetCount() == 1
               ? pPart->drawable()->primitiveSet(0)
               : nullptr;
}

} // namespace

TEST(RenderParts, DrawStyleAndMeshFlagsDecideTheParts)
{
    struct Case
    {
        KRDrawStyle style;
        bool bMesh;
        bool bOutline;
        std::vector<std::pair<std::string, int>> parts;
    };
    const Case cases[] = {
        {KR_DRAWSTYLE_SURFACE, false, false,
         {{RpNamed("trianglesPart"), kRpTriangles}, {RpNamed("linesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}}},
        {KR_DRAWSTYLE_SURFACE, true, false,
         {{RpNamed("trianglesPart"), kRpTriangles}, {RpNamed("linesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}, {RpNamed("meshPart"), kRpMesh}}},
        {KR_DRAWSTYLE_SURFACE, false, true,
         {{RpNamed("trianglesPart"), kRpTriangles}, {RpNamed("linesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}, {RpNamed("meshPart"), kRpMesh}}},
        {KR_DRAWSTYLE_LINES, true, false,
         {{RpNamed("linesPart"), kRpLines}, {RpNamed("trianglesAsLinesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}}},
        {KR_DRAWSTYLE_POINTS, false, false,
         {{RpNamed("pointsPart"), kRpPoints}, {RpNamed("trianglesAsPointsPart"), kRpPoints}, {RpNamed("linesAsPointsPart"), kRpPoints}}},
        {KR_DRAWSTYLE_OUTLINE, false, false,
         {{RpNamed("linesPart"), kRpLines}, {RpNamed("trianglesAsLinesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}}},
        // Hidden-line removal: the element mesh as lines, never a mesh part.
        {KR_DRAWSTYLE_HIDDEN_LINES, true, false,
         {{RpNamed("trianglesPart"), kRpTriangles}, {RpNamed("linesPart"), kRpLines}, {RpNamed("trianglesAsLinesPart"), kRpLines},
          {RpNamed("pointsPart"), kRpPoints}}},
        {KR_DRAWSTYLE_HIDDEN, false, false, {{RpNamed("pointsPart"), kRpPoints}}},
        {KR_DRAWSTYLE_NONE, true, true, {{RpNamed("pointsPart"), kRpPoints}}},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        f.General().SetDrawStyle(c.style);
        f.General().SetMesh(c.bMesh);
        f.General().SetOutlineMesh(c.bOutline);
        EXPECT_TRUE(f.Update());
        EXPECT_EQ(c.parts, f.Parts()) << "style " << c.style << " mesh " << c.bMesh << " outline " << c.bOutline;
    }
}

TEST(RenderParts, PartsDrawTheSharedIndexAndVertexArrays)
{
    RenderPartFixture f;
    f.General().SetMesh(true);
    ASSERT_TRUE(f.Update());

    // Triangles: the 16-bit copy with the known range, the shared vertices
    // and normals.
    const zvl::Part* pTriangles = f.Find("trianglesPart");
    ASSERT_TRUE(pTriangles);
    const auto* pTriSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(pTriangles));
    ASSERT_TRUE(pTriSet);
    EXPECT_EQ(zvl::PT_TRIANGLES, pTriSet->primitiveType());
    EXPECT_EQ(f.ifs->trianglesIndicesUShort(), pTriSet->indices());
    EXPECT_EQ(0u, pTriSet->minIndex());
    EXPECT_EQ(3u, pTriSet->maxIndex());
    EXPECT_EQ(f.vertices->trianglesVertexArray(), pTriangles->drawable()->vertexArray().p());
    EXPECT_EQ(f.vertices->trianglesVertexNormals.p(), pTriangles->drawable()->normalArray().p());

    // Line elements: always 32-bit.
    const auto* pLineSet = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("linesPart")));
    ASSERT_TRUE(pLineSet);
    EXPECT_EQ(zvl::PT_LINES, pLineSet->primitiveType());
    EXPECT_EQ(f.ifs->linesIndices.p(), pLineSet->indices());
    EXPECT_EQ(f.vertices->linesVertexArray.p(), f.Find("linesPart")->drawable()->vertexArray().p());

    const auto* pPointSet = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("pointsPart")));
    ASSERT_TRUE(pPointSet);
    EXPECT_EQ(zvl::PT_POINTS, pPointSet->primitiveType());
    EXPECT_EQ(f.ifs->pointsIndices.p(), pPointSet->indices());

    // The mesh part over the triangle vertices with the element mesh's copy.
    const zvl::Part* pMesh = f.Find("meshPart");
    ASSERT_TRUE(pMesh);
    const auto* pMeshSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(pMesh));
    ASSERT_TRUE(pMeshSet);
    EXPECT_EQ(zvl::PT_LINES, pMeshSet->primitiveType());
    EXPECT_EQ(f.ifs->elementMeshIndicesUShort(), pMeshSet->indices());
    EXPECT_EQ(f.vertices->trianglesVertexArray(), pMesh->drawable()->vertexArray().p());
}

TEST(RenderParts, MeshPartTakesTheElementMeshWhenBothFlagsAreSetElseTheOutline)
{
    struct Case
    {
        bool bMesh;
        bool bOutline;
        bool bElementMesh;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}})
    {
        RenderPartFixture f;
        f.General().SetMesh(c.bMesh);
        f.General().SetOutlineMesh(c.bOutline);
        ASSERT_TRUE(f.Update());
        const auto* pSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(f.Find("meshPart")));
        ASSERT_TRUE(pSet);
        EXPECT_EQ(c.bElementMesh ? f.ifs->elementMeshIndicesUShort() : f.ifs->outlineMeshIndicesUShort(),
                  pSet->indices());
    }
}

TEST(RenderParts, VerticesDrawnAsPointsAreNumberedInOrder)
{
    RenderPartFixture f;
    f.General().SetDrawStyle(KR_DRAWSTYLE_POINTS);
    ASSERT_TRUE(f.Update());
    const auto* pTri = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("trianglesAsPointsPart")));
    const auto* pLine = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("linesAsPointsPart")));
    ASSERT_TRUE(pTri && pLine);
    EXPECT_EQ(std::vector<unsigned int>({0, 1, 2, 3}),
              std::vector<unsigned int>(pTri->indices()->ptr(), pTri->indices()->ptr() + 4));
    ASSERT_EQ(2u, pLine->indexCount());
    EXPECT_EQ(1u, pLine->index(1));
    EXPECT_EQ(f.vertices->linesVertexArray.p(), f.Find("linesAsPointsPart")->drawable()->vertexArray().p());
}

TEST(RenderParts, NameCarriesThePartIndex)
{
    RenderPartFixture f;
    f.pPart->SetPartIndex(7);
    f.frameSet->SetNumParts(8);
    ASSERT_TRUE(f.Update());
    ASSERT_FALSE(f.Parts().empty());
    EXPECT_EQ("PartIdx 7 : trianglesPart", f.Parts()[0].first);
}

TEST(RenderParts, MissingRenderDataOrAttributesGiveFalseAndAnEmptyBundle)
{
    for (int missing = 0; missing < 3; ++missing)
    {
        RenderPartFixture f;
        ASSERT_TRUE(f.Update());
        ASSERT_FALSE(f.Parts().empty());
        KRFrameSetPartAttributes* pAttributes = &f.Attributes();
        if (missing == 0)
            f.pPart->SetVizDataIFS(nullptr);
        else if (missing == 1)
            f.pPart->SetVizDataVertices(nullptr);
        else
            pAttributes = nullptr;
        EXPECT_FALSE(f.pPart->UpdateZvlParts(f.frameSet.p(), pAttributes, nullptr, 0)) << missing;
        EXPECT_TRUE(f.Parts().empty()) << missing;
    }
}

TEST(RenderParts, OutlineStyleWithoutOutlineIndicesLogsAndBuildsTheRest)
{
    RenderPartFixture f(false);
    f.General().SetDrawStyle(KR_DRAWSTYLE_OUTLINE);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    ASSERT_TRUE(f.Update());
    int nLogged = 0;
    for (const std::string& message : log.messages())
        nLogged += message == "Outline mesh indices does not exist." ? 1 : 0;
    EXPECT_EQ(1, nLogged);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{RpNamed("linesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}}),
              f.Parts());
}

TEST(RenderParts, TransformCarriesTheCurrentMatrixAndTheVisualPriority)
{
    RenderPartFixture f;
    EXPECT_TRUE(f.pPart->CreateZvlTransform(f.Attributes()).isNull());

    f.General().SetVisualPriority(2.5f);
    zvl::ref<zvl::Transform> lifted = f.pPart->CreateZvlTransform(f.Attributes());
    ASSERT_TRUE(lifted.notNull());
    EXPECT_DOUBLE_EQ(2.5, lifted->eyeLiftFactor());
    EXPECT_EQ(zvl::Mat4d(), lifted->localTransform());

    KRMatrix4 moved;
    moved.LoadIdentity();
    moved.Translate(3.0, 0.0, 0.0);
    f.pPart->SetPartTransformationMatrix(&moved);
    f.General().SetVisualPriority(0.0f);
    zvl::ref<zvl::Transform> placed = f.pPart->CreateZvlTransform(f.Attributes());
    ASSERT_TRUE(placed.notNull());
    EXPECT_DOUBLE_EQ(0.0, placed->eyeLiftFactor());
    EXPECT_DOUBLE_EQ(3.0, placed->worldTransform().transformPoint(zvl::Vec3d(0, 0, 0)).x());

    // Every render part takes it.
    ASSERT_TRUE(f.Update());
    for (size_t i = 0; i < f.pPart->GetVizPartBundle().partCount(); ++i)
        EXPECT_TRUE(f.pPart->GetVizPartBundle().part(i)->transform()) << i;
}

TEST(RenderParts, CreateZvlPartGivesNoPartForEmptyGeometryAndComputesMissingTriangleNormals)
{
    RenderPartFixture f;
    zvl::ref<zvl::Array<unsigned int>> noIndices = new zvl::Array<unsigned int>;
    zvl::ref<KRVizDataVertices::VertexArray> noVertices = new KRVizDataVertices::VertexArray;
    EXPECT_TRUE(f.pPart
                    ->CreateZvlPart("x", noIndices.p(), nullptr, zvl::PT_LINES, zvl::PT_LINES, noVertices.p(), nullptr,
                                    nullptr, false, false, nullptr, nullptr)
                    .isNull());

    zvl::ref<zvl::Part> part =
        f.pPart->CreateZvlPart("tri", f.ifs->trianglesIndices(), nullptr, zvl::PT_TRIANGLES, zvl::PT_TRIANGLES,
                               f.vertices->trianglesVertexArray(), nullptr, nullptr, true, false, nullptr, nullptr);
    ASSERT_TRUE(part.notNull());
    EXPECT_EQ("PartIdx 0 : tri", part->name());
    ASSERT_TRUE(part->drawable()->normalArray().notNull());
    EXPECT_EQ(4u, part->drawable()->normalArray()->size());
    EXPECT_FLOAT_EQ(1.0f, (*part->drawable()->normalArray())[0].z());
    EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, part->drawable()->renderMode());
    EXPECT_FLOAT_EQ(1.0f, float(part->boundingBox().max().x()));
}

TEST(RenderParts, TextureCoordinatesForAPartTypeComeFromItsFirstPart)
{
    RenderPartFixture f;
    ASSERT_TRUE(f.Update());
    EXPECT_EQ(nullptr, f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES));
    EXPECT_EQ(nullptr, f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::CONTOUR_LINES));

    f.AddFringes(KRResultID(4, -1), {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(f.Update());
    const zvl::Array<zvl::Vector2<float>>* pCoords = f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
    ASSERT_TRUE(pCoords);
    EXPECT_EQ(f.Find("trianglesPart")->drawable()->textureCoordArray().p(), pCoords);
    EXPECT_EQ(4u, pCoords->size());
}
