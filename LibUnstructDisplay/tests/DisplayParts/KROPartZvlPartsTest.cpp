/*
 * Drives a display part through Update() and checks the render parts it leaves in its bundle:
 * their names, types, order, arrays, effects and transforms. The tests start from a new
 * RenderPartFixture, put attributes, results or settings in place, update, and read the outcome
 * back through Parts() and Find(). Setup comes before the update because the bundle shows the
 * state as that call found it. Array checks mostly compare addresses, so they prove that a
 * drawable shares the index and vertex data rather than holding an equal copy. With batching
 * switched on, triangles and lines leave the bundle and are counted in the frame's part optimizer
 * instead.
 */
#include "../../../testsupport/LogTestSupport.h"
#include "DataModel/KROImage.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayModel/KROVectorSettings.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayModel/KROScalarSettings.h"
#include "KROZvlShaderProgramFactory.h"
#include "RenderPartTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlShaderSourceProvider.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <climits>

using namespace renderparttest;

namespace {

// Plain int copies of the bundle's type values, so that the expected lists of name and int pairs
// compare directly with what Parts() returns.
constexpr int kRpTriangles = KRVizPartBundle::TRIANGLES;
constexpr int kRpLines = KRVizPartBundle::LINES;
constexpr int kRpPoints = KRVizPartBundle::POINTS;
constexpr int kRpMesh = KRVizPartBundle::MESH;

// The prefix carries the part index, which is 0 for the fixture's part; NameCarriesThePartIndex
// covers another index.
std::string RpNamed(const char* name) { return std::string("PartIdx 0 : ") + name; }

// Gives null for a missing part, a missing drawable, or any number of primitive sets other than
// one. A dynamic_cast of that null is null again, so callers need a single assertion after the
// cast to catch all of these cases.
const zvl::PrimitiveSet* RpSetOf(const zvl::Part* pPart)
{
    return pPart && pPart->drawable() && pPart->drawable()->primitiveSetCount() == 1
               ? pPart->drawable()->primitiveSet(0)
               : nullptr;
}

} // namespace

TEST(RenderParts, DrawStyleAndMeshFlagsDecideTheParts)
{
    // The parts are listed in bundle order: the vectors are compared element by element, so the
    // right parts in another order fail too.
    struct Case
    {
        KRDrawStyle style;
        bool bMesh;
        bool bOutline;
        std::vector<std::pair<std::string, int>> parts;
    };
    // The surface rows show that either mesh flag appends one meshPart at the end. The line styles
    // draw the triangles' mesh as trianglesAsLinesPart instead, and pointsPart stays in every row,
    // even for the hidden and none styles.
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
        // A new fixture for each row, so that no part or attribute of the row before can take part
        // in the comparison.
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
    // The mesh flag is off in the plain surface case, which has no meshPart; the last block of
    // this test needs one.
    f.General().SetMesh(true);
    ASSERT_TRUE(f.Update());

    // Triangles: the 16-bit copy with the known range, the shared vertices
    // and normals.
    const zvl::Part* pTriangles = f.Find("trianglesPart");
    ASSERT_TRUE(pTriangles);
    // The cast is itself the check of the index width: a 32-bit set would give null here and fail
    // the assertion below.
    const auto* pTriSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(pTriangles));
    ASSERT_TRUE(pTriSet);
    EXPECT_EQ(zvl::PT_TRIANGLES, pTriSet->primitiveType());
    EXPECT_EQ(f.ifs->trianglesIndicesUShort(), pTriSet->indices());
    // The fixture's triangles use the four vertices 0 to 3, so the range handed on with the
    // indices is 0 to 3.
    EXPECT_EQ(0u, pTriSet->minIndex());
    EXPECT_EQ(3u, pTriSet->maxIndex());
    // Both arrays must be the very objects held by the vertex data; an equal copy would fail.
    EXPECT_EQ(f.vertices->trianglesVertexArray(), pTriangles->drawable()->vertexArray().p());
    EXPECT_EQ(f.vertices->trianglesVertexNormals.p(), pTriangles->drawable()->normalArray().p());

    // Line elements: always 32-bit.
    const auto* pLineSet = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("linesPart")));
    ASSERT_TRUE(pLineSet);
    EXPECT_EQ(zvl::PT_LINES, pLineSet->primitiveType());
    EXPECT_EQ(f.ifs->linesIndices.p(), pLineSet->indices());
    EXPECT_EQ(f.vertices->linesVertexArray.p(), f.Find("linesPart")->drawable()->vertexArray().p());

    // Point elements keep 32-bit indices as line elements do; a 16-bit set would make this cast
    // null.
    const auto* pPointSet = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("pointsPart")));
    ASSERT_TRUE(pPointSet);
    EXPECT_EQ(zvl::PT_POINTS, pPointSet->primitiveType());
    EXPECT_EQ(f.ifs->pointsIndices.p(), pPointSet->indices());

    // The mesh part over the triangle vertices with the element mesh's copy.
    const zvl::Part* pMesh = f.Find("meshPart");
    ASSERT_TRUE(pMesh);
    const auto* pMeshSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(pMesh));
    ASSERT_TRUE(pMeshSet);
    // The mesh is drawn as line segments although it borrows the vertex array of the triangles, so
    // its indices count triangle vertices.
    EXPECT_EQ(zvl::PT_LINES, pMeshSet->primitiveType());
    EXPECT_EQ(f.ifs->elementMeshIndicesUShort(), pMeshSet->indices());
    EXPECT_EQ(f.vertices->trianglesVertexArray(), pMesh->drawable()->vertexArray().p());
}

TEST(RenderParts, MeshPartTakesTheElementMeshWhenBothFlagsAreSetElseTheOutline)
{
    // bElementMesh says which of the two 16-bit lists meshPart has to point at.
    struct Case
    {
        bool bMesh;
        bool bOutline;
        bool bElementMesh;
    };
    // With both flags set the element mesh wins; the outline list is used when its flag stands
    // alone.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}})
    {
        RenderPartFixture f;
        f.General().SetMesh(c.bMesh);
        f.General().SetOutlineMesh(c.bOutline);
        ASSERT_TRUE(f.Update());
        const auto* pSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(f.Find("meshPart")));
        ASSERT_TRUE(pSet);
        // An address comparison, so two lists with equal contents could not be mistaken for each
        // other.
        EXPECT_EQ(c.bElementMesh ? f.ifs->elementMeshIndicesUShort() : f.ifs->outlineMeshIndicesUShort(),
                  pSet->indices());
    }
}

TEST(RenderParts, VerticesDrawnAsPointsAreNumberedInOrder)
{
    // In point style the vertices are drawn by a generated numbering and not by the element
    // indices. A vertex shared by several triangles is thus drawn once.
    RenderPartFixture f;
    f.General().SetDrawStyle(KR_DRAWSTYLE_POINTS);
    ASSERT_TRUE(f.Update());
    const auto* pTri = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("trianglesAsPointsPart")));
    const auto* pLine = dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(RpSetOf(f.Find("linesAsPointsPart")));
    ASSERT_TRUE(pTri && pLine);
    // Four triangle vertices give the indices 0, 1, 2, 3.
    EXPECT_EQ(std::vector<unsigned int>({0, 1, 2, 3}),
              std::vector<unsigned int>(pTri->indices()->ptr(), pTri->indices()->ptr() + 4));
    // The count is asserted first, since index(1) below needs at least two entries.
    ASSERT_EQ(2u, pLine->indexCount());
    EXPECT_EQ(1u, pLine->index(1));
    EXPECT_EQ(f.vertices->linesVertexArray.p(), f.Find("linesAsPointsPart")->drawable()->vertexArray().p());
}

TEST(RenderParts, NameCarriesThePartIndex)
{
    RenderPartFixture f;
    // Index 7 is the last one in a frame set of eight parts, so both values are raised together.
    f.pPart->SetPartIndex(7);
    f.frameSet->SetNumParts(8);
    ASSERT_TRUE(f.Update());
    ASSERT_FALSE(f.Parts().empty());
    EXPECT_EQ("PartIdx 7 : trianglesPart", f.Parts()[0].first);
}

TEST(RenderParts, MissingRenderDataOrAttributesGiveFalseAndAnEmptyBundle)
{
    // The passes take away one input each: 0 the index data, 1 the vertex data, 2 the attributes.
    for (int missing = 0; missing < 3; ++missing)
    {
        RenderPartFixture f;
        // The bundle is filled first. Being empty at the end then shows that the failing call
        // cleared it, not that nothing had been built yet.
        ASSERT_TRUE(f.Update());
        ASSERT_FALSE(f.Parts().empty());
        // Held as a pointer because the last pass hands over null in its place.
        KRFrameSetPartAttributes* pAttributes = &f.Attributes();
        if (missing == 0)
            f.pPart->SetVizDataIFS(nullptr);
        else if (missing == 1)
            f.pPart->SetVizDataVertices(nullptr);
        else
            pAttributes = nullptr;
        // Called on the part directly, since the attributes argument has to be null in one of the
        // passes.
        EXPECT_FALSE(f.pPart->UpdateZvlParts(f.frameSet.p(), pAttributes, nullptr, 0)) << missing;
        EXPECT_TRUE(f.Parts().empty()) << missing;
    }
}

TEST(RenderParts, OutlineStyleWithoutOutlineIndicesLogsAndBuildsTheRest)
{
    // The false argument gives a fixture without outline mesh indices, the list that the outline
    // style needs for the triangles.
    RenderPartFixture f(false);
    f.General().SetDrawStyle(KR_DRAWSTYLE_OUTLINE);
    // The capture has to exist before Update(), because the message is written during that call.
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    ASSERT_TRUE(f.Update());
    // Messages are counted by their exact text, so other output of the same logger does not
    // disturb the result.
    int nLogged = 0;
    for (const std::string& message : log.messages())
        nLogged += message == "Outline mesh indices does not exist." ? 1 : 0;
    EXPECT_EQ(1, nLogged);
    // Compared with the outline row of the first test, only trianglesAsLinesPart is gone. The
    // missing list costs that one part and Update() still returns true.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{RpNamed("linesPart"), kRpLines}, {RpNamed("pointsPart"), kRpPoints}}),
              f.Parts());
}

TEST(RenderParts, TransformCarriesTheCurrentMatrixAndTheVisualPriority)
{
    RenderPartFixture f;
    // With neither a part matrix nor a visual priority there is nothing to carry, so the part gets
    // no transform at all.
    EXPECT_TRUE(f.pPart->CreateZvlTransform(f.Attributes()).isNull());

    f.General().SetVisualPriority(2.5f);
    zvl::ref<zvl::Transform> lifted = f.pPart->CreateZvlTransform(f.Attributes());
    ASSERT_TRUE(lifted.notNull());
    // A priority of 2.5 arrives unchanged as the lift factor, while the matrix stays equal to a
    // default-constructed one.
    EXPECT_DOUBLE_EQ(2.5, lifted->eyeLiftFactor());
    EXPECT_EQ(zvl::Mat4d(), lifted->localTransform());

    KRMatrix4 moved;
    moved.LoadIdentity();
    moved.Translate(3.0, 0.0, 0.0);
    f.pPart->SetPartTransformationMatrix(&moved);
    // Back to zero, so that the matrix alone is the reason for the transform made next.
    f.General().SetVisualPriority(0.0f);
    zvl::ref<zvl::Transform> placed = f.pPart->CreateZvlTransform(f.Attributes());
    ASSERT_TRUE(placed.notNull());
    EXPECT_DOUBLE_EQ(0.0, placed->eyeLiftFactor());
    // The translation by 3 along x takes the origin to x = 3, which shows the matrix arrives with
    // its axes in the right places.
    EXPECT_DOUBLE_EQ(3.0, placed->worldTransform().transformPoint(zvl::Vec3d(0, 0, 0)).x());

    // Every render part takes it.
    ASSERT_TRUE(f.Update());
    // The matrix set above is still in force, so the transform of each part in the bundle has to
    // be non-null.
    for (size_t i = 0; i < f.pPart->GetVizPartBundle().partCount(); ++i)
        EXPECT_TRUE(f.pPart->GetVizPartBundle().part(i)->transform()) << i;
}

TEST(RenderParts, CreateZvlPartGivesNoPartForEmptyGeometryAndComputesMissingTriangleNormals)
{
    // The first call passes arrays that exist but hold nothing. Empty geometry yields a null ref,
    // so a caller of CreateZvlPart must test the result before using it.
    RenderPartFixture f;
    zvl::ref<zvl::Array<unsigned int>> noIndices = new zvl::Array<unsigned int>;
    zvl::ref<KRVizDataVertices::VertexArray> noVertices = new KRVizDataVertices::VertexArray;
    EXPECT_TRUE(f.pPart
                    ->CreateZvlPart("x", noIndices.p(), nullptr, zvl::PT_LINES, zvl::PT_LINES, noVertices.p(), nullptr,
                                    nullptr, false, false, nullptr, nullptr)
                    .isNull());

    // No normal array is passed here, so the one found on the drawable below must have been
    // computed from the triangles.
    zvl::ref<zvl::Part> part =
        f.pPart->CreateZvlPart("tri", f.ifs->trianglesIndices(), nullptr, zvl::PT_TRIANGLES, zvl::PT_TRIANGLES,
                               f.vertices->trianglesVertexArray(), nullptr, nullptr, true, false, nullptr, nullptr);
    ASSERT_TRUE(part.notNull());
    EXPECT_EQ("PartIdx 0 : tri", part->name());
    ASSERT_TRUE(part->drawable()->normalArray().notNull());
    // One normal for each of the four vertices, not one for each triangle or index. The first
    // points along +z.
    EXPECT_EQ(4u, part->drawable()->normalArray()->size());
    EXPECT_FLOAT_EQ(1.0f, (*part->drawable()->normalArray())[0].z());
    EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, part->drawable()->renderMode());
    // The part already has its bounding box when it is returned; the largest x of the triangle
    // vertices is 1.
    EXPECT_FLOAT_EQ(1.0f, float(part->boundingBox().max().x()));
}

TEST(RenderParts, TextureCoordinatesForAPartTypeComeFromItsFirstPart)
{
    RenderPartFixture f;
    ASSERT_TRUE(f.Update());
    // Null has two causes here: the triangle part exists but has no texture coordinates, and there
    // is no contour line part at all.
    EXPECT_EQ(nullptr, f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES));
    EXPECT_EQ(nullptr, f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::CONTOUR_LINES));

    // Five node values go in, but the coordinates follow the vertices of the triangle part, so
    // four come out below.
    f.AddFringes(KRResultID(4, -1), {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(f.Update());
    const zvl::Array<zvl::Vector2<float>>* pCoords = f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
    ASSERT_TRUE(pCoords);
    // The accessor returns the drawable's own array, not a copy.
    EXPECT_EQ(f.Find("trianglesPart")->drawable()->textureCoordArray().p(), pCoords);
    EXPECT_EQ(4u, pCoords->size());
}

TEST(RenderParts, BatchingHandsTrianglesAndLinesToTheFrameOptimizer)
{
    // nOptimized is the number of meshes handed to the optimizer. The geometry id has a default,
    // so only the row that tests its upper end has to state one.
    struct Case
    {
        const char* what;
        KRDrawStyle style;
        bool bVisible;
        size_t nOptimized;
        int iGeometryID = 5;
    };
    // Split-only entries: one output part each. The meshes handed after the
    // line elements take raised identities (an entry per identity; the same
    // identity twice is refused by assertion).
    const Case cases[] = {
        {"surface with mesh", KR_DRAWSTYLE_SURFACE, true, 3},
        {"lines with element mesh", KR_DRAWSTYLE_LINES, true, 2},
        {"outline", KR_DRAWSTYLE_OUTLINE, true, 2},
        {"invisible", KR_DRAWSTYLE_SURFACE, false, 0},
        // Geometry ids come from files: the raise wraps instead of
        // overflowing (mended).
        {"largest geometry id", KR_DRAWSTYLE_LINES, true, 2, INT_MAX},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        f.frameSet->SetOptimizeZvlParts(true);
        // With one output part for each entry, the number of outputs equals the number of meshes
        // handed over and can be checked exactly.
        f.frameSet->SetOptimizeSplitOnlyParts(true);
        // Far above the fixture's few triangles and lines, so the batch size has no influence on
        // the count.
        f.frameSet->SetOptimizeZvlPartsBatchSize(100000);
        f.General().SetDrawStyle(c.style);
        f.General().SetMesh(true);
        f.General().SetVisible(c.bVisible);
        // The third value is the geometry id, from which the raised identities of the extra meshes
        // are derived. INT_MAX leaves no room to add to it.
        f.pPart->SetID(KRPartInstanceID(1, 3, c.iGeometryID, 9));
        ASSERT_TRUE(f.Update()) << c.what;
        // Points are never batched.
        EXPECT_EQ((std::vector<std::pair<std::string, int>>{{RpNamed("pointsPart"), kRpPoints}}), f.Parts())
            << c.what;
        // Update() only hands the meshes over. The output parts are counted after OptimizeParts()
        // has run.
        f.pFrame->GetPartOptimizer().OptimizeParts(nullptr);
        EXPECT_EQ(c.nOptimized, f.pFrame->GetPartOptimizer().GetNumOutputParts()) << c.what;
    }
}

TEST(RenderParts, TexturedOrEnvironmentMappedTrianglesAreNotBatched)
{
    // The texture is enabled in both passes; only the environment mapping changes.
    for (bool bEnvironment : {false, true})
    {
        RenderPartFixture f;
        f.frameSet->SetOptimizeZvlParts(true);
        KRTextureAttributes& texture = f.Attributes().GetTextureAttributes();
        texture.Enable(true);
        texture.SetImage(new KRRGBImage);
        texture.SetEnvironmentMapping(bEnvironment);
        ASSERT_TRUE(f.Update());
        // The triangles stay as a part of their own in the bundle, while the line elements of the
        // same part still go to the optimizer. Texturing therefore decides for the triangles
        // alone.
        EXPECT_TRUE(f.Find("trianglesPart")) << bEnvironment;
        EXPECT_FALSE(f.Find("linesPart")) << bEnvironment;
    }
}

TEST(RenderParts, ContourLinesBecomeOneLinePartColouredByLevel)
{
    // One id ties the legend, the scalar settings, the generator's contour result and the contour
    // lines together.
    const KRResultID id(6, -1);
    // There are two vertices to a segment and one level to a segment, so 4 vertices go with 2
    // levels. A null effect means that no contour part is expected.
    struct Case
    {
        KRContourLinesColorMode mode;
        int nVertices;
        int nLevels;
        const char* effect;
    };
    // The rows cover legend colours, a single colour, no vertices at all, and a second segment
    // whose level is absent.
    const Case cases[] = {
        {KR_CONTOUR_LINES_LEGEND_COLORS, 4, 2, "fringeLines"},
        {KR_CONTOUR_LINES_SINGLE_COLOR, 4, 2, "normalLines"},
        {KR_CONTOUR_LINES_LEGEND_COLORS, 0, 2, nullptr},
        // A segment without its level shows undefined (mended: the level
        // list was read past its end).
        {KR_CONTOUR_LINES_LEGEND_COLORS, 4, 1, "fringeLines"},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        KRColorLegend* pLegend = new KRColorLegend;
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(id);
        // The range 0 to 10 encloses both levels used below, 2.5 and 7.5.
        pLegend->SetRange(KRRealRange(0.0, 10.0), true);
        pLegend->Generate();
        f.frameSet->GetLegendHandler()->AddLegend(pLegend);
        zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
        settings->SetResultID(id);
        settings->GetContourLines().SetColorMode(c.mode);
        settings->GetContourLines().SetLineWidth(3);
        f.frameSet->AddScalarSettings(settings.p());
        f.frameSet->GetGenerator()->SetContourLinesResultID(id);
        f.Attributes().GetScalarAttributes().SetContourLines(true);
        zvl::ref<KRPartContourLines> contours = new KRPartContourLines;
        contours->SetID(id);
        const zvl::ref<KRPartScalarResult> values = ScalarResultOf(id, {1, 2, 3, 4, 5}, KRFEM_RESMAPPING_NODES);
        contours->SetDataScalarPart(values->GetDataScalarPart());
        // Vertices 0 and 1 form the first segment, 2 and 3 the second. With a count of 0 the array
        // stays empty and no part is built.
        for (int i = 0; i < c.nVertices; ++i)
            contours->GetNodeVertexArray().AddGrow(KRVector(i, 0, 0));
        // Two segments: levels 2.5 and 7.5.
        contours->GetNodeLevelArray().AddGrow(2.5);
        // Left out in the last row, which gives four vertices but a single level.
        if (c.nLevels > 1)
            contours->GetNodeLevelArray().AddGrow(7.5);
        f.pPart->SetContourLines(contours.p());
        ASSERT_TRUE(f.Update());

        const zvl::Part* pContour = f.Find("m_vizContourLinesPart");
        if (!c.effect)
        {
            EXPECT_FALSE(pContour);
            continue;
        }
        ASSERT_TRUE(pContour);
        // The factory tells which kind of effect it made for this part and with what line width,
        // here the 3 from the settings.
        const EffectCall call = f.factory->Of(pContour->effect());
        EXPECT_EQ(c.effect, call.kind);
        EXPECT_EQ(3, call.width);
        // Indices 0..3, made 16-bit by the drawable.
        const auto* pSet = dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(RpSetOf(pContour));
        ASSERT_TRUE(pSet);
        EXPECT_EQ(4u, pSet->indexCount());
        EXPECT_EQ(3u, pSet->index(3));
        // Contour lines come last in the bundle, after the parts of the elements.
        EXPECT_EQ(KRVizPartBundle::CONTOUR_LINES, f.pPart->GetVizPartBundle().partType(f.Parts().size() - 1));
        const zvl::Array<zvl::Vector2<float>>* pCoords = pContour->drawable()->textureCoordArray().p();
        // With a single colour the effect needs no lookup in the legend, so the part has no
        // texture coordinates.
        if (c.mode != KR_CONTOUR_LINES_LEGEND_COLORS)
        {
            EXPECT_EQ(nullptr, pCoords);
            continue;
        }
        ASSERT_TRUE(pCoords);
        ASSERT_EQ(4u, pCoords->size());
        for (int i = 0; i < 4; ++i)
        {
            float s = 0.0f, t = 0.0f;
            // Integer division maps vertices to segments: 0 and 1 give 0, 2 and 3 give 1. With one
            // level, vertices 2 and 3 fail 1 < 1 and are expected at the undefined colour. The
            // cast to unsigned short picks the other overload, so the 0 is not taken as a result
            // value.
            if (i / 2 < c.nLevels)
                pLegend->GetTextureCoordinates(i / 2 == 0 ? 2.5 : 7.5, &s, &t);
            else
                pLegend->GetTextureCoordinates(static_cast<unsigned short>(0), &s, &t);
            EXPECT_FLOAT_EQ(s, (*pCoords)[size_t(i)].x()) << i;
            EXPECT_FLOAT_EQ(t, (*pCoords)[size_t(i)].y()) << i;
        }
        // The surface is pushed behind its contour lines.
        EXPECT_TRUE(f.Find("trianglesPart")->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
    }
}

TEST(RenderParts, ShaderModeShapeAnimationAddsUndisplacedArraysAndSharesTextureCoordinates)
{
    RenderPartFixture f;
    // The pipeline is switched on in a capabilities object made for this test, so the check does
    // not depend on the graphics hardware at hand.
    zvl::OpenGLCapabilities shader;
    shader.setSupportsShaderBasedPipeline(true);
    zvl::ref<KRZvlShaderProgramFactory> programs =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), false, false, 0.2f, shader);
    // New capabilities drop the frames: the part is made again.
    f.frameSet->ConfigureRenderingCapabilities(shader, f.factory.p(), programs.p(), f.factory.p(), programs.p(),
                                               f.factory.p(), programs.p(), f.factory.p(), programs.p());
    // The shader flag, a mode shape frame count and the frames themselves are all set before the
    // assertion below confirms that the animation is active.
    f.frameSet->SetUseShaderBasedModeShapeAnimation(true);
    f.frameSet->GetGenerator()->SetNumModeShapeFrames(8);
    f.frameSet->SetNumFrames(2);
    KRPart* apParts[2] = {nullptr, nullptr};
    // Both frames get the same index and vertex data, as the shader moves the vertices and no
    // frame needs positions of its own.
    for (int i = 0; i < 2; ++i)
    {
        KRFrame* pFrame = f.frameSet->CreateFrame();
        f.frameSet->SetFrame(i, pFrame);
        pFrame->SetNumParts(1);
        apParts[i] = f.frameSet->CreatePart();
        pFrame->SetPart(0, apParts[i]);
        apParts[i]->SetPartIndex(0);
        apParts[i]->SetVizDataIFS(f.ifs.p());
        apParts[i]->SetVizDataVertices(f.vertices.p());
    }
    ASSERT_TRUE(f.frameSet->GetShaderBasedModeShapeAnimationActive());
    // The fixture's helpers work on f.pPart, so it is pointed at the new part before AddFringes()
    // and Find() are used.
    f.pPart = apParts[0];
    f.AddFringes(KRResultID(4, -1), {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES);
    // Both parts show the same scalar result, so the triangle coordinates of the first are valid
    // for the second.
    apParts[1]->SetScalarResult(apParts[0]->GetScalarResult());
    // The sizes match the displaced arrays: four triangle vertices with four normals, and two line
    // vertices. Points are left without a counterpart on purpose for the check further down.
    f.vertices->undisplacedTrianglesVertexArray = RenderVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    f.vertices->undisplacedTrianglesNormalArray = RenderVertices({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    f.vertices->undisplacedLinesVertexArray = RenderVertices({{0, 1, 0}, {2, 2, 0}});
    // The stored box covers the motion; the drawables take it.
    apParts[0]->ComputeBoundingBox(true);
    // Reaches from -5 to 5, well outside the vertices, so finding these limits on a drawable
    // proves that they came from the stored box.
    KRBox moving;
    moving.Add(KRVector(-5, -5, -5));
    moving.Add(KRVector(5, 5, 5));
    moving.SetDirty(false);
    apParts[0]->SetBoundingBox(moving);

    f.General().SetMesh(true);
    ASSERT_TRUE(apParts[0]->UpdateZvlParts(f.frameSet.p(), &f.Attributes(), nullptr, 0));
    const zvl::DrawableGeo* pTriangles = f.Find("trianglesPart")->drawable();
    // The shader finds the arrays by these attribute names, and the drawable must refer to the
    // same array objects as the vertex data.
    EXPECT_EQ(f.vertices->undisplacedTrianglesVertexArray.p(), pTriangles->vertexAttribute("a_undispVertex"));
    EXPECT_EQ(f.vertices->undisplacedTrianglesNormalArray.p(), pTriangles->vertexAttribute("a_undispNormal"));
    EXPECT_DOUBLE_EQ(-5.0, pTriangles->boundingBox().min().x());
    EXPECT_EQ(f.vertices->undisplacedLinesVertexArray.p(),
              f.Find("linesPart")->drawable()->vertexAttribute("a_undispVertex"));
    // No undisplaced points: no attribute.
    EXPECT_EQ(0u, f.Find("pointsPart")->drawable()->vertexAttributeCount());
    // The mesh shares the triangle vertices, so it needs the undisplaced triangle positions as
    // well, or it would not move along with the surface.
    const zvl::DrawableGeo* pMesh = f.Find("meshPart")->drawable();
    EXPECT_EQ(f.vertices->undisplacedTrianglesVertexArray.p(), pMesh->vertexAttribute("a_undispVertex"));
    EXPECT_DOUBLE_EQ(5.0, pMesh->boundingBox().max().y());

    // The second frame's part takes the first one's triangle coordinates.
    const zvl::Array<zvl::Vector2<float>>* pShared =
        apParts[0]->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES);
    ASSERT_TRUE(pShared);
    // The third argument is the part to share from. It was null for the first frame and is the
    // first frame's part here, which has to be updated already.
    ASSERT_TRUE(apParts[1]->UpdateZvlParts(f.frameSet.p(), &f.Attributes(), apParts[0], 0));
    EXPECT_EQ(pShared, apParts[1]->GetTextureCoordinatesForZvlPart(KRVizPartBundle::TRIANGLES));

    // Parts asked for none get no undisplaced attributes.
    zvl::ref<zvl::Part> plain = apParts[0]->CreateZvlPart(
        "plain", f.ifs->trianglesIndices(), nullptr, zvl::PT_TRIANGLES, zvl::PT_TRIANGLES,
        f.vertices->trianglesVertexArray(), nullptr, nullptr, false, true, nullptr, nullptr);
    ASSERT_TRUE(plain.notNull());
    // The animation is still active, so the absence of attributes follows from the arguments of
    // this call and not from the frame set.
    EXPECT_EQ(0u, plain->drawable()->vertexAttributeCount());
}

TEST(RenderParts, ShownVectorResultsBecomeVectorParts)
{
    const KRResultID id(7, -1);
    // nVectorParts counts the parts of type VECTORS only; the bundle holds the element parts
    // besides.
    struct Case
    {
        const char* what;
        bool bShown;
        KRFEMResultMappingType mapping;
        size_t nVectorParts;
    };
    // The value 99 stands for a mapping outside the drawable ones. It yields no vector part, yet
    // Update() still succeeds.
    const Case cases[] = {
        {"node vectors", true, KRFEM_RESMAPPING_NODES, 1},
        {"vectors off", false, KRFEM_RESMAPPING_NODES, 0},
        {"no drawable mapping", true, KRFEMResultMappingType(99), 0},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        zvl::ref<KRNodes> nodes = new KRNodes(false, false);
        ASSERT_TRUE(nodes->SetNumNodes(5));
        for (int i = 0; i < 5; ++i)
            nodes->Set(i, KRVector(i, i, 0));
        // The display part and its data part both get the five nodes at which the vectors start.
        f.pPart->SetNodes(nodes.p());
        f.dataPart->SetNodes(nodes.p());
        zvl::ref<KRVectorSettings> settings = new KRVectorSettings;
        settings->SetResultID(id);
        settings->SetVectorScaleFactor(1.0);
        settings->EnableAutoScale(false);
        settings->SetShowReferencedNodesOnly(false);
        f.frameSet->AddVectorSettings(settings.p());
        KRDataPartVectorResult* pData = new KRDataPartVectorResult;
        KRVectorArray aVectors;
        // One vector for each of the five nodes, matching the node mapping.
        for (int i = 0; i < 5; ++i)
            aVectors.AddGrow(KRVector(1, 0, 0));
        pData->CopyVectors(aVectors);
        pData->SetResultMapping(c.mapping);
        KRPartVectorResult* pResult = new KRPartVectorResult;
        pResult->SetID(id);
        pResult->SetDataVectorPart(pData);
        f.pPart->AddVectorResult(pResult);
        f.General().SetVectors(c.bShown);
        // A priority other than zero makes CreateZvlTransform() return a transform even without a
        // part matrix. The transform check below relies on it.
        f.General().SetVisualPriority(1.0f);
        ASSERT_TRUE(f.Update()) << c.what;

        const KRVizPartBundle& bundle = f.pPart->GetVizPartBundle();
        size_t nVectorParts = 0;
        for (size_t i = 0; i < bundle.partCount(); ++i)
        {
            if (bundle.partType(i) != KRVizPartBundle::VECTORS)
                continue;
            ++nVectorParts;
            const zvl::Part* pPart = bundle.part(i);
            EXPECT_EQ(RpNamed("vectorPart"), pPart->name());
            // The part has a drawable, but not one that drawable() returns, so code that walks a
            // bundle must expect null from drawable() for vector parts.
            EXPECT_TRUE(pPart->anyDrawable());
            EXPECT_FALSE(pPart->drawable());
            EXPECT_TRUE(pPart->effect());
            EXPECT_TRUE(pPart->transform());
            EXPECT_TRUE(pPart->sourceInfo());
        }
        EXPECT_EQ(c.nVectorParts, nVectorParts) << c.what;
        // Vector parts have no texture coordinates of their own.
        EXPECT_EQ(nullptr, f.pPart->GetTextureCoordinatesForZvlPart(KRVizPartBundle::VECTORS));
    }
}

TEST(RenderParts, VisiblePartsGoToAModelListInBundleOrderWithTheOverlayOnlyWhenShown)
{
    RenderPartFixture f;
    ASSERT_TRUE(f.Update());
    // The overlay lives in a second bundle of its own, so the three parts of the normal bundle
    // keep their positions.
    zvl::ref<zvl::Part> overlay = new zvl::Part;
    f.pPart->GetUndeformedVizPartBundle().addPart(overlay.p(), KRVizPartBundle::LINES);
    // Both passes use the same updated part; only the attribute and the receiving model are new.
    for (bool bUndeformed : {false, true})
    {
        f.frameSet->GetAttributes().SetUndeformedModel(bUndeformed);
        zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
        f.pPart->AppendVisiblePartsToModel(model.p());
        // Triangles, lines and points make 3, and the overlay is the fourth.
        ASSERT_EQ(bUndeformed ? 4u : 3u, model->partCount()) << bUndeformed;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.pPart->GetVizPartBundle().part(i), model->part(i));
        if (bUndeformed)
        {
            // The overlay follows the normal parts, so it takes index 3.
            EXPECT_EQ(overlay.p(), model->part(3));
        }
    }
}
