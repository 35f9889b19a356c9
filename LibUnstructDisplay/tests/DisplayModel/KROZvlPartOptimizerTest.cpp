/*
 * Checks how an optimizer merges the registered triangles and lines of a frame into few render
 * parts and cuts large ones into batches. Geometry is registered with AddTrianglesPart and
 * AddLinesPart, OptimizeParts groups it by a two-word key of its looks and geometry id, and
 * AppendPartsToModel hands out the result. Entries registered as split-only stay out of the
 * merging. A batch store passed to OptimizeParts carries the cuts of one frame over to later
 * frames, so the frames must be optimized in order with the same store. The helpers build small
 * grids and a frame set of two frames with four parts whose attribute slots both frames share.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "DisplayModel/KROZvlPartOptimizer.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "KROZvlPartSourceInfo.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlTransform.h"
#include "zvlUniform.h"
#include "zvlUniformSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using krtest::ExpectAssert;

// A flat grid of nx by ny quads, two triangles each, at height z, normals +Z,
// texture coordinates on request; segments along the rows for line tests.
struct OptimizerTestMesh
{
    // The arrays are held by reference and passed to the optimizer as bare pointers, so a test
    // keeps its mesh in scope while it optimizes.
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> normals = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned int>> segments = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<zvl::Vec2f>> texCoords = new zvl::Array<zvl::Vec2f>;

    OptimizerTestMesh(int nx, int ny, float z)
    {
        // The vertices run row by row, (nx + 1) * (ny + 1) in all. A 10 by 6 mesh has 77 vertices,
        // 120 triangles and 60 segments.
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
            {
                vertices->add(zvl::Vec3f(float(i), float(j), z));
                normals->add(zvl::Vec3f(0, 0, 1));
                texCoords->add(zvl::Vec2f(float(i) / float(nx), 0.5f));
            }
        const unsigned int row = unsigned(nx + 1);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const unsigned int a = unsigned(j) * row + unsigned(i);
                // Both triangles of a quad run counter-clockwise seen from +Z, which agrees with
                // the normals. On the 4 by 4 mesh a row has 5 vertices, so the first quad gives 0,
                // 1, 6 and 0, 6, 5.
                for (unsigned int v : {a, a + 1, a + row + 1, a, a + row + 1, a + row}) triangles->add(v);
                // One segment for each quad, along its lower edge, so the topmost row of vertices
                // has none. The indices come in pairs, which is why the tests divide their number
                // by 2.
                segments->add(a);
                segments->add(a + 1);
            }
    }
};

KRFrame* OptimizerTestFrame(const KRFrameSet& frameSet, int iNumParts)
{
    // The number of parts is set before the slots are filled. Part ids are the slot index plus 1:
    // the part in slot 0 has id 1, and the tests check both numbers separately.
    KRFrame* pFrame = frameSet.CreateFrame();
    pFrame->SetNumParts(iNumParts);
    for (int i = 0; i < iNumParts; ++i)
    {
        KRPart* pPart = frameSet.CreatePart();
        pFrame->SetPart(i, pPart);
        pPart->SetID(KRPartInstanceID(1, 0, 0, i + 1));
    }
    return pFrame;
}

// A frame set on the fixed-function pipeline with two frames of four parts
// (part ids 1 to 4 of FEM model 0), all red and opaque.
zvl::ref<KRFrameSet> OptimizerTestFrameSet()
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    zvl::OpenGLCapabilities caps;
    caps.setSupportsFixedFunction(true);
    fs->ConfigureRenderingCapabilities(caps);
    fs->SetNumFrames(2);
    fs->SetFrame(0, OptimizerTestFrame(*fs, 4));
    fs->SetFrame(1, OptimizerTestFrame(*fs, 4));
    // This builds one attribute slot for each part, common to both frames: two frames of four
    // parts give 4 slots and not 8. The colours can only be set afterwards.
    EXPECT_TRUE(fs->UpdatePartAttributes());
    EXPECT_EQ(4, fs->GetNumParts());
    for (int i = 0; i < fs->GetNumParts(); ++i)
        fs->GetPartAttributes(i)->GetMaterial().SetColor(KRRGBColor(1, 0, 0));
    return fs;
}

std::vector<zvl::Part*> OutputParts(KRZvlPartOptimizer& optimizer)
{
    // The model is a temporary container, so the returned pointers rely on the optimizer to keep
    // the parts alive. Another OptimizeParts replaces the output, after which the old pointers
    // must not be used.
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    optimizer.AppendPartsToModel(model.p());
    std::vector<zvl::Part*> parts;
    for (size_t i = 0; i < model->partCount(); ++i) parts.push_back(model->part(i));
    return parts;
}

const KRZvlPartSourceInfo* SourceInfo(const zvl::Part* part)
{
    // Gives null when the part has no source info or info of another type, so callers assert the
    // result before they read it.
    return dynamic_cast<const KRZvlPartSourceInfo*>(part->sourceInfo());
}

template <class State>
const State* EffectState(const zvl::Part* part, zvl::RenderState::Type type)
{
    // Null can mean no effect, no state of that type or a state of another class. Tests use this
    // to show that a state is absent as well as to read one.
    return part->effect() ? dynamic_cast<const State*>(part->effect()->renderState(type)) : nullptr;
}

} // namespace

TEST(ZvlPartOptimizerIdent, FieldsReadBackAndTheGeometryIdStaysIntact)
{
    struct Row
    {
        float priority;
        float storedPriority;
        int geometryId;
    };
    // Priorities are cut towards zero, so 2.5 is stored as 2 and -1.5 as -1. A negative integer
    // widened to 64 bits has all its upper bits set, which is the danger the fourth row covers. In
    // the last row the float literal rounds to 2 to the power of 31, just as the stored maximum
    // does when it is turned into a float.
    const Row rows[] = {
        {0.9f, 0.0f, 7},
        {2.5f, 2.0f, 7},
        {-1.5f, -1.0f, 3},
        // A negative priority must not reach the geometry id's bits.
        {-7.0f, -7.0f, -3},
        // Not a number counts as 0; beyond 32 bits is clamped (the cast
        // alone would be undefined).
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 5},
        {1e20f, 2147483647.0f, 5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.priority);
        // A width of 255 fills all eight width bits, so a field overlapping its neighbours would
        // spoil one of the values read back below.
        const KRZvlLineIdent line(row.geometryId, KRByteColor(1, 2, 3), 255, true, false, true, row.priority, true);
        EXPECT_EQ(row.geometryId, line.GetGeometryId());
        EXPECT_EQ(row.storedPriority, line.GetVisualPriority());
        EXPECT_TRUE(line.GetColor() == KRByteColor(1, 2, 3));
        EXPECT_EQ(255, line.GetLineWidth());
        EXPECT_TRUE(line.GetHiddenLines());
        EXPECT_FALSE(line.GetHighlight());
        EXPECT_TRUE(line.GetFringes());
        EXPECT_TRUE(line.GetDisplacements());

        // The seven flags alternate between true and false. Two neighbouring bits that were
        // swapped or shared would therefore read back wrong, which equal values would hide.
        const KRZvlTriangleIdent tri(row.geometryId, KRByteColor(10, 20, 30), KRByteColor(40, 50, 60), 128, true,
                                     false, true, false, row.priority, true, false, true);
        EXPECT_EQ(row.geometryId, tri.GetGeometryId());
        EXPECT_EQ(row.storedPriority, tri.GetVisualPriority());
        EXPECT_TRUE(tri.GetFrontColor() == KRByteColor(10, 20, 30));
        EXPECT_TRUE(tri.GetBackColor() == KRByteColor(40, 50, 60));
        EXPECT_EQ(128, tri.GetAlpha());
        EXPECT_TRUE(tri.GetPolygonOffset());
        EXPECT_FALSE(tri.GetZBufferOnly());
        EXPECT_TRUE(tri.GetHighlight());
        EXPECT_FALSE(tri.GetLighting());
        EXPECT_TRUE(tri.GetFringes());
        EXPECT_FALSE(tri.GetDisplacements());
        EXPECT_TRUE(tri.GetSmooth());
    }
    // Bits at their places: the smooth bit is bit 62 of word 0, the width
    // bits 24-31.
    EXPECT_EQ(int64_t(1) << 62,
              KRZvlTriangleIdent(0, KRByteColor(0, 0, 0), KRByteColor(0, 0, 0), 0, false, false, false, false, 0.0f,
                                 false, false, true)
                  .GetWord(0));
    // With the other fields zero the word holds the width alone: 9 shifted by 24 bits is
    // 150994944.
    EXPECT_EQ(int64_t(9) << 24,
              KRZvlLineIdent(0, KRByteColor(0, 0, 0), 9, false, false, false, 0.0f, false).GetWord(0));
}

TEST(ZvlPartOptimizerIdent, OrdersByWordZeroThenWordOne)
{
    const KRByteColor red(255, 0, 0);
    // The first key differs from the second by a smaller colour, which lies in word 0, and by a
    // larger geometry id and priority, which do not. The second and third agree in word 0, so
    // their geometry ids 0 and 2 decide.
    const KRZvlLineIdent a(1, KRByteColor(1, 0, 0), 1, false, false, false, 9.0f, false);
    const KRZvlLineIdent b(0, KRByteColor(2, 0, 0), 1, false, false, false, 0.0f, false);
    const KRZvlLineIdent c(2, KRByteColor(2, 0, 0), 1, false, false, false, 0.0f, false);
    EXPECT_TRUE(a < b); // word 0 decides although a's word 1 is larger
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(c < b);
    // Priorities 1.2 and 1.9 are both stored as 1, so the keys are equal and such lines fall into
    // one group.
    EXPECT_TRUE(KRZvlLineIdent(3, red, 2, false, false, false, 1.2f, false) ==
                KRZvlLineIdent(3, red, 2, false, false, false, 1.9f, false));
}

TEST(ZvlPartOptimizerIdent, RefusesLineWidthBeyondEightBits)
{
    // The width has bits 24 to 31 of the word to itself. 256 would need a ninth bit, and -1 has
    // every bit set, so either would spill into the neighbouring fields.
    ExpectAssert([] { KRZvlLineIdent(0, KRByteColor(0, 0, 0), 256, false, false, false, 0.0f, false); },
                 "lineWidth < 256 && lineWidth >= 0");
    ExpectAssert([] { KRZvlLineIdent(0, KRByteColor(0, 0, 0), -1, false, false, false, 0.0f, false); },
                 "lineWidth < 256 && lineWidth >= 0");
}

// A frame's registered geometry becomes ordered, named, prioritised render
// parts with the frame set's effects and source info.
TEST(ZvlPartOptimizer, FramePartsBecomeOrderedRenderPartsWithEffectsAndSourceInfo)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    ASSERT_EQ(fs.p(), opt.GetFrameSet());
    const OptimizerTestMesh mesh(4, 4, 0.0f);
    const OptimizerTestMesh shifted(4, 4, 1.0f);

    // Slot 2 becomes transparent and slot 3 gets hidden lines, so with the red opaque slots 0 and
    // 1 there are three different looks. The attributes are set before the geometry is registered.
    KRFrameSetPartAttributes* pTransparent = fs->GetPartAttributes(2);
    pTransparent->GetPartAttributes().SetTransparent(true);
    pTransparent->GetMaterial().SetAlpha(128);
    KRFrameSetPartAttributes* pHidden = fs->GetPartAttributes(3);
    pHidden->GetPartAttributes().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES);

    // Parts 0 and 1 differ only in part id: one group, one output part.
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs->GetPartAttributes(0), false, false);
    opt.AddTrianglesPart(false, 1, KRPartID(0, 2), shifted.vertices.p(), shifted.triangles.p(),
                         shifted.normals.p(), nullptr, nullptr, fs->GetPartAttributes(1), false, false);
    opt.AddTrianglesPart(false, 2, KRPartID(0, 3), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, pTransparent, false, false);
    opt.AddTrianglesPart(false, 3, KRPartID(0, 4), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, pHidden, false, false);
    // Another geometry id never merges with the first.
    opt.AddTrianglesPart(false, 1, KRPartID(5, 2), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs->GetPartAttributes(1), false, false);
    // The width is 3, the highlight flag is set and the priority is 2.5. The output below shows
    // the last two as the HALO hint and an eye lift of 2.0.
    opt.AddLinesPart(false, 1, KRPartID(0, 2), mesh.vertices.p(), mesh.segments.p(), nullptr, nullptr,
                     KRByteColor(0, 255, 0), 3, false, true, 2.5f, false);
    zvl::ref<zvl::Transform> partTransform = new zvl::Transform;
    // A split-only entry with a transform of its own and a priority of 0.9, which is cut to an eye
    // lift of 0.0.
    opt.AddLinesPart(true, 3, KRPartID(0, 4), mesh.vertices.p(), mesh.segments.p(), nullptr, partTransform.p(),
                     KRByteColor(0, 0, 255), 1, true, false, 0.9f, false);
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> parts = OutputParts(opt);

    struct Expected
    {
        // These fields describe one output part each. The part id counts from 1 and the part index
        // from 0, so they differ by one in each row.
        const char* name;
        int priority;
        int partId;
        int partIndex;
        unsigned int hints;
        double eyeLift; // -1: no transform
    };
    // Line group; triangle groups by key: alpha 128 below 255 in word 0,
    // then the two opaque red groups (geometry 0 before 5), then the
    // hidden-line group (its polygon-offset and depth-only bits are the
    // highest set); split-only lines last.
    const Expected expected[] = {
        {"OptimizedLinePart", 100000, 2, 1, zvl::Part::HALO, 2.0},
        {"OptimizedTrianglesPart", 500000, 3, 2, zvl::Part::TRANSPARENCY, -1},
        {"OptimizedTrianglesPart", 0, 1, 0, 0, -1},
        {"OptimizedTrianglesPart", 0, 2, 1, 0, -1},
        {"OptimizedTrianglesPart", 600000, 4, 3, 0, -1},
        {"OptimizedLinePart", 700000, 4, 3, 0, 0.0},
    };
    // The count is asserted because the loop indexes the table with the position of the output
    // part.
    ASSERT_EQ(std::size(expected), parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE(i);
        const zvl::Part* part = parts[i];
        EXPECT_EQ(expected[i].name, part->name());
        EXPECT_EQ(expected[i].priority, part->priority());
        EXPECT_EQ(expected[i].hints, part->visualHintFlags());
        const KRZvlPartSourceInfo* info = SourceInfo(part);
        ASSERT_TRUE(info);
        EXPECT_EQ(KR_NORMAL_PART, info->entityType());
        // A merged part takes its identity from the first part registered in its group: ids 1 and
        // 2 share the third output, which reports id 1 and index 0.
        EXPECT_EQ(expected[i].partId, info->entityId());
        // The FEM model id is 0 for the group registered under geometry id 5 too, so the geometry
        // id used for grouping does not show up here.
        EXPECT_EQ(0, info->femModelId());
        EXPECT_EQ(expected[i].partIndex, info->masterPartFrameSetIndex());
        EXPECT_FALSE(info->isPartOptimizerSplittingArtifact());
        // Merged triangles carry no transform. Lines have one even at priority 0, because it holds
        // their eye lift.
        if (expected[i].eyeLift < 0)
        {
            EXPECT_EQ(nullptr, part->transform());
        }
        else
        {
            ASSERT_TRUE(part->transform());
            EXPECT_EQ(expected[i].eyeLift, part->transform()->eyeLiftFactor());
        }
        const zvl::RenderStateDepth* depth = EffectState<zvl::RenderStateDepth>(part, zvl::RenderState::DEPTH);
        ASSERT_TRUE(depth);
        EXPECT_TRUE(depth->depthTest());
        EXPECT_EQ(3, depth->function());
        EXPECT_TRUE(depth->enableDepthWrite());
        // The frame set draws from buffer objects by default.
        EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, part->drawable()->renderMode());
    }
    // The split-only part keeps its own transform.
    EXPECT_EQ(partTransform.p(), parts[5]->transform());

    // Effects of the fixed-function factory: lines in their colour and
    // width, triangles in the material colour (the opaque group merged both
    // parts' 32 triangles), depth only for hidden lines, the shared polygon
    // offset there.
    const zvl::RenderStateLine* width = EffectState<zvl::RenderStateLine>(parts[0], zvl::RenderState::LINE_WIDTH);
    ASSERT_TRUE(width);
    EXPECT_EQ(3.0f, width->lineWidth());
    const zvl::RenderStateMaterial_FF* lineMaterial =
        EffectState<zvl::RenderStateMaterial_FF>(parts[0], zvl::RenderState::MATERIAL_FF);
    ASSERT_TRUE(lineMaterial);
    EXPECT_EQ(1.0f, lineMaterial->frontAmbientAndDiffuse().g());
    const zvl::RenderStateMaterial_FF* material =
        EffectState<zvl::RenderStateMaterial_FF>(parts[2], zvl::RenderState::MATERIAL_FF);
    ASSERT_TRUE(material);
    EXPECT_EQ(1.0f, material->frontAmbientAndDiffuse().r());
    EXPECT_EQ(0.0f, material->frontAmbientAndDiffuse().g());
    // Each 4 by 4 mesh has 16 quads and so 32 triangles; 64 shows that both went into this one
    // part.
    EXPECT_EQ(64u, parts[2]->drawable()->faceCount());
    const zvl::RenderStateMaterial_FF* transparent =
        EffectState<zvl::RenderStateMaterial_FF>(parts[1], zvl::RenderState::MATERIAL_FF);
    ASSERT_TRUE(transparent);
    EXPECT_NEAR(128.0f / 255.0f, transparent->frontAlpha(), 1e-6f);
    // A flat grid is not closed: cull mode 0 leaves it unculled.
    EXPECT_EQ(nullptr, parts[1]->effect()->renderState(zvl::RenderState::CULL_FACE));
    EXPECT_TRUE(parts[4]->effect()->renderState(zvl::RenderState::COLOR_MASK));
    // The pointers are compared, so the effect must hold the frame set's own state object and not
    // one with equal values.
    EXPECT_EQ(fs->GetRenderStatePolygonOffset(), parts[4]->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
    EXPECT_EQ(nullptr, parts[2]->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
}

// Merging bakes transforms in, offsets indices, makes lines a run of vertex
// pairs, and sizes every merged array once: none ever regrows.
TEST(ZvlPartOptimizer, MergedArraysHoldTransformedDataAndNeverRegrow)
{
    // Part a has 12 vertices, 12 triangles and 6 segments, part b has 9, 8 and 4. Their looks and
    // geometry ids agree, so the triangles merge into one part and the lines into another.
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    const OptimizerTestMesh a(3, 2, 0.0f);
    const OptimizerTestMesh b(2, 2, 0.0f);
    zvl::ref<zvl::Transform> move = new zvl::Transform;
    zvl::Mat4d m;
    // Only the x scale and the x translation are changed, so y, z and normals along z come through
    // unaltered.
    m.setRowCol(0, 3, 10.0);
    m.setRowCol(0, 0, 2.0);
    move->setWorldTransform(m);
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), a.vertices.p(), a.triangles.p(), a.normals.p(), a.texCoords.p(),
                         nullptr, fs->GetPartAttributes(0), false, false);
    opt.AddTrianglesPart(false, 0, KRPartID(0, 2), b.vertices.p(), b.triangles.p(), b.normals.p(), b.texCoords.p(),
                         move.p(), fs->GetPartAttributes(0), false, false);
    opt.AddLinesPart(false, 0, KRPartID(0, 1), a.vertices.p(), a.segments.p(), nullptr, nullptr,
                     KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
    opt.AddLinesPart(false, 0, KRPartID(0, 2), b.vertices.p(), b.segments.p(), nullptr, move.p(),
                     KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> parts = OutputParts(opt);
    ASSERT_EQ(2u, parts.size());

    const zvl::DrawableGeo* lines = parts[0]->drawable();
    const size_t numSegments = a.segments->size() / 2 + b.segments->size() / 2;
    EXPECT_EQ(numSegments, lines->faceCount());
    // Merged lines are written out as vertex pairs without sharing: 10 segments give 20 vertices.
    // Part a supplies the first 12, so part b starts at position 12.
    ASSERT_EQ(2 * numSegments, lines->vertexCount());
    // Size equal to capacity shows that the array was allocated once at its final length.
    EXPECT_EQ(lines->vertexArray()->size(), lines->vertexArray()->capacity());
    // The first segment of part b, moved: x' = 2x + 10.
    const size_t firstB = a.segments->size();
    // The first segment of part b runs from x = 0 to x = 1, which the matrix takes to 10 and 12.
    EXPECT_EQ(10.0f, lines->vertexArray()->get(firstB).x());
    EXPECT_EQ(12.0f, lines->vertexArray()->get(firstB + 1).x());

    const zvl::DrawableGeo* tris = parts[1]->drawable();
    const size_t numA = a.vertices->size();
    ASSERT_EQ(numA + b.vertices->size(), tris->vertexCount());
    for (const auto* arr : {tris->vertexArray().p(), tris->normalArray().p()})
        EXPECT_EQ(arr->size(), arr->capacity());
    EXPECT_EQ(tris->textureCoordArray()->size(), tris->textureCoordArray()->capacity());
    const zvl::Array<unsigned int>* indices =
        static_cast<const zvl::PrimitiveSetIndexedUInt*>(tris->primitiveSet(0))->indices();
    EXPECT_EQ(indices->size(), indices->capacity());
    ASSERT_EQ(a.triangles->size() + b.triangles->size(), indices->size());
    // Part a fills the first 36 indices with references to vertices 0 to 11. The first index of
    // part b is 0 and has to become 12, or its triangles would be drawn with the vertices of part
    // a.
    EXPECT_EQ(b.triangles->get(0) + numA, indices->get(a.triangles->size()));
    // Vertex 1 of part b has x = 1 and lands at position 13 with x = 12.
    EXPECT_EQ(2.0f * b.vertices->get(1).x() + 10.0f, tris->vertexArray()->get(numA + 1).x());
    // Normals turn with the matrix (not renormalised).
    EXPECT_EQ(1.0f, tris->normalArray()->get(numA).z());
}

TEST(ZvlPartOptimizer, SplitOnlyPartsAreCutAndGroupsAreNotWithoutAStore)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    // 200 triangles at 50 for each output need at least 4 pieces, and the uncut group makes 5
    // parts. The cuts may be uneven, so only a lower bound is checked.
    opt.SetPrimitivesPerOutputGeo(50);
    const OptimizerTestMesh mesh(10, 10, 0.0f); // 200 triangles
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs->GetPartAttributes(0), false, false);
    opt.AddTrianglesPart(true, 1, KRPartID(0, 2), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs->GetPartAttributes(1), false, false);
    // No store is passed, so the merged group stays whole although it exceeds the limit. The limit
    // applies here to the split-only entry alone.
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> parts = OutputParts(opt);
    ASSERT_GE(parts.size(), 5u);
    EXPECT_EQ("OptimizedTrianglesPart", parts[0]->name());
    EXPECT_EQ(200u, parts[0]->drawable()->faceCount());
    EXPECT_FALSE(SourceInfo(parts[0])->isPartOptimizerSplittingArtifact());
    // The limit alone would not reveal lost or doubled triangles; the sum over the pieces must
    // come back to 200.
    size_t total = 0;
    for (size_t i = 1; i < parts.size(); ++i)
    {
        EXPECT_EQ("OptimizedOnlySplitTrianglesPart", parts[i]->name());
        EXPECT_LE(parts[i]->drawable()->faceCount(), 50u);
        total += parts[i]->drawable()->faceCount();
        EXPECT_TRUE(SourceInfo(parts[i])->isPartOptimizerSplittingArtifact());
        EXPECT_EQ(2, SourceInfo(parts[i])->entityId());
    }
    EXPECT_EQ(200u, total);

    // A limit of 0 is no limit: the split-only part stays whole. (It used to
    // fail an assertion, and the frame set's default batch size is 0.)
    opt.SetPrimitivesPerOutputGeo(0);
    // The registered geometry survives OptimizeParts, so it can run again with a new limit and
    // without registering anything. The new output replaces the old: 2 parts, not added to the
    // earlier ones.
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> whole = OutputParts(opt);
    ASSERT_EQ(2u, whole.size());
    EXPECT_EQ("OptimizedOnlySplitTrianglesPart", whole[1]->name());
    EXPECT_EQ(200u, whole[1]->drawable()->faceCount());
}

TEST(ZvlPartOptimizer, RefusesWhatCallersMustNotDo)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    const OptimizerTestMesh mesh(2, 2, 0.0f);
    {
        KRZvlPartOptimizer opt; // no frame set: no effect factory
        // Registering works without a frame set. It is OptimizeParts that needs one, since the
        // effects come from it, and when refused it leaves no output.
        opt.AddLinesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.segments.p(), nullptr, nullptr,
                         KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
        ExpectAssert([&] { opt.OptimizeParts(nullptr); }, "pEffectFactory");
        EXPECT_EQ(0u, opt.GetNumOutputParts());
    }
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    opt.AddTrianglesPart(true, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), nullptr, nullptr, nullptr,
                         fs->GetPartAttributes(0), false, false);
    // Split-only entries are stored under their part id, so a second one with the same id is
    // refused when it is added. Triangles and lines have separate maps, which is why id 1 can also
    // be used for lines below.
    ExpectAssert([&] { opt.AddTrianglesPart(true, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), nullptr,
                                            nullptr, nullptr, fs->GetPartAttributes(0), false, false); },
                 "m_splitOnlyTriangleParts.find(partId) == m_splitOnlyTriangleParts.end()");
    opt.AddLinesPart(true, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.segments.p(), nullptr, nullptr,
                     KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
    ExpectAssert([&] { opt.AddLinesPart(true, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.segments.p(), nullptr,
                                        nullptr, KRByteColor(0, 0, 0), 1, false, false, 0.0f, false); },
                 "m_splitOnlyLineParts.find(partId) == m_splitOnlyLineParts.end()");
    // Clearing removes the split-only entries as well as the groups, so the next case stands
    // alone.
    opt.Clear();
    // A null index array is accepted here and refused only by OptimizeParts, so the assertion
    // appears away from the call that caused it.
    opt.AddLinesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), nullptr, nullptr, nullptr, KRByteColor(0, 0, 0), 1,
                     false, false, 0.0f, false);
    ExpectAssert([&] { opt.OptimizeParts(nullptr); }, "pVertexArray && pIndexArray");
    // Without this the null line entry would still be registered, and the next OptimizeParts could
    // stop on it before it came to the triangles.
    opt.Clear();
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), nullptr, nullptr, nullptr, nullptr,
                         fs->GetPartAttributes(0), false, false);
    ExpectAssert([&] { opt.OptimizeParts(nullptr); }, "pIndices");
    // Empty geometry gives no part.
    opt.Clear();
    // An empty array is valid input, unlike a null one: neither the group nor the split-only entry
    // produces a part from it.
    const zvl::ref<zvl::Array<zvl::Vec3f>> none = new zvl::Array<zvl::Vec3f>;
    const zvl::ref<zvl::Array<unsigned int>> noIndices = new zvl::Array<unsigned int>;
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), none.p(), noIndices.p(), nullptr, nullptr, nullptr,
                         fs->GetPartAttributes(0), false, false);
    opt.AddTrianglesPart(true, 1, KRPartID(0, 2), none.p(), noIndices.p(), nullptr, nullptr, nullptr,
                         fs->GetPartAttributes(1), false, false);
    opt.OptimizeParts(nullptr);
    EXPECT_EQ(0u, opt.GetNumOutputParts());
}

TEST(ZvlPartOptimizer, TransparentPartsCullByModeAndClosedness)
{
    // An octahedron's eight outward face normals cancel: closed. A flat grid
    // is not.
    zvl::ref<zvl::Array<zvl::Vec3f>> octaVertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec3f>> octaNormals = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<unsigned int>> octaIndices = new zvl::Array<unsigned int>;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1})
            {
                // Each face gets three vertices of its own, 24 in all, so that it can carry its
                // own normal. The normals are not of unit length, but opposite faces still cancel
                // exactly.
                const unsigned int base = unsigned(octaVertices->size());
                octaVertices->add(zvl::Vec3f(float(sx), 0, 0));
                octaVertices->add(zvl::Vec3f(0, float(sy), 0));
                octaVertices->add(zvl::Vec3f(0, 0, float(sz)));
                for (int k = 0; k < 3; ++k)
                {
                    octaNormals->add(zvl::Vec3f(float(sx), float(sy), float(sz)));
                    octaIndices->add(base + unsigned(k));
                }
            }
    const OptimizerTestMesh flat(2, 2, 0.0f);
    struct Row
    {
        // With mode 0 the shape decides, with mode 1 even a closed shape is not culled, and with
        // mode 2 even an open one is. The unlisted value 7 behaves like 2.
        int mode;
        bool closed;
        bool culled;
    };
    const Row rows[] = {{0, true, true}, {0, false, false}, {1, true, false}, {2, false, true}, {7, false, true}};
    for (const Row& row : rows)
    {
        // The trace number joins both inputs: 1 means mode 0 and closed, 20 means mode 2 and open.
        SCOPED_TRACE(row.mode * 10 + row.closed);
        // A new frame set for each row keeps the cull mode and the registered geometry of one row
        // out of the next.
        zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
        fs->GetAttributes().SetSimpleTransparencyCullMode(static_cast<KRSimpleTransparencyCullMode>(row.mode));
        fs->GetPartAttributes(0)->GetPartAttributes().SetTransparent(true);
        fs->GetPartAttributes(0)->GetMaterial().SetAlpha(100);
        KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
        if (row.closed)
            opt.AddTrianglesPart(false, 0, KRPartID(0, 1), octaVertices.p(), octaIndices.p(), octaNormals.p(),
                                 nullptr, nullptr, fs->GetPartAttributes(0), false, false);
        else
            opt.AddTrianglesPart(false, 0, KRPartID(0, 1), flat.vertices.p(), flat.triangles.p(), flat.normals.p(),
                                 nullptr, nullptr, fs->GetPartAttributes(0), false, false);
        opt.OptimizeParts(nullptr);
        const std::vector<zvl::Part*> parts = OutputParts(opt);
        ASSERT_EQ(1u, parts.size());
        const zvl::RenderStateCullFace* cull =
            EffectState<zvl::RenderStateCullFace>(parts[0], zvl::RenderState::CULL_FACE);
        EXPECT_EQ(row.culled, cull != nullptr);
        if (cull)
        {
            // Where culling applies it removes the back faces.
            EXPECT_EQ(zvl::RenderStateCullFace::BACK, cull->mode());
        }
    }
}

TEST(ZvlPartOptimizer, ClosedDrawableIsTheOneWhoseMeanNormalIsShort)
{
    struct Row
    {
        // The normals are averaged and the length of the mean is compared with 0.4. For the last
        // row it is 0.79 / 2 = 0.395, so that drawable counts as closed, while 0.8 / 2 does not
        // fall below the limit.
        std::vector<zvl::Vec3f> normals;
        bool closed;
    };
    const Row rows[] = {
        {{}, false},
        {{zvl::Vec3f(0, 0, 1), zvl::Vec3f(0, 0, 1)}, false},
        {{zvl::Vec3f(1, 0, 0), zvl::Vec3f(-1, 0, 0), zvl::Vec3f(0, 1, 0), zvl::Vec3f(0, -1, 0)}, true},
        // Mean length exactly 0.4 is not below it; just under is.
        {{zvl::Vec3f(0.8f, 0, 0), zvl::Vec3f(0, 0, 0)}, false},
        {{zvl::Vec3f(0.79f, 0, 0), zvl::Vec3f(0, 0, 0)}, true},
    };
    // A null drawable is accepted and counts as not closed.
    EXPECT_FALSE(KRPart::IsClosedDrawableGeo(nullptr));
    for (const Row& row : rows)
    {
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        // The first row leaves the drawable without a normal array at all. It must come out as not
        // closed, although a mean of zero would look short.
        if (!row.normals.empty())
        {
            zvl::ref<zvl::Array<zvl::Vec3f>> normals = new zvl::Array<zvl::Vec3f>;
            for (const zvl::Vec3f& n : row.normals) normals->add(n);
            geo->setNormalArray(normals.p());
        }
        EXPECT_EQ(row.closed, KRPart::IsClosedDrawableGeo(geo.p())) << row.normals.size();
    }
}

namespace {

// What one frame registers: a triangle group (fringes on request), a line
// group and a split-only triangle entry, on meshes of the given size.
void RegisterFrameGeometry(KRFrameSet& fs, KRZvlPartOptimizer& opt, const OptimizerTestMesh& mesh, bool bLines,
                           bool bFringes)
{
    // Starting from an empty optimizer lets a test call this again for the same frame without
    // hitting the refusal of duplicate split-only ids.
    opt.Clear();
    // The fringes flag sits in the frame set's slot and so applies to both frames. Texture
    // coordinates are passed only along with it.
    fs.GetPartAttributes(0)->GetScalarAttributes().SetFringes(bFringes);
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(),
                         bFringes ? mesh.texCoords.p() : nullptr, nullptr, fs.GetPartAttributes(0), false, false);
    if (bLines)
        opt.AddLinesPart(false, 1, KRPartID(0, 2), mesh.vertices.p(), mesh.segments.p(), nullptr, nullptr,
                         KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
    // The split-only entry uses slot 2, whose fringes flag is not touched here, so it stays the
    // same kind of entry in both runs.
    opt.AddTrianglesPart(true, 2, KRPartID(0, 3), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs.GetPartAttributes(2), false, false);
}

std::vector<zvl::DrawableGeo*> Drawables(const std::vector<zvl::Part*>& parts)
{
    std::vector<zvl::DrawableGeo*> geos;
    for (const zvl::Part* p : parts) geos.push_back(p->drawable());
    return geos;
}

} // namespace

// Frame 0 captures, frame 1 replays: same cuts, the unchanging drawables
// shared, lines and fringed triangles rebuilt along the recorded batches.
TEST(ZvlPartOptimizer, LaterFramesReplayTheFirstFramesBatches)
{
    for (const bool bFringes : {false, true})
    {
        SCOPED_TRACE(bFringes);
        zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
        // The batch size reaches optimizers that already exist, as the check on frame 1 shows, so
        // it can be set after the frames are made.
        fs->SetOptimizeZvlPartsBatchSize(40);
        zvl::ref<KRZvlPartOptimizerSplitBatches> store = new KRZvlPartOptimizerSplitBatches;
        fs->GetGenerator()->SetPartOptimizerSplitBatches(store.p());
        ASSERT_EQ(store.p(), fs->GetGenerator()->GetPartOptimizerSplitBatches());
        const OptimizerTestMesh mesh0(10, 6, 0.0f); // 120 triangles, 60 segments
        const OptimizerTestMesh mesh1(10, 6, 3.0f);

        KRZvlPartOptimizer& opt0 = fs->GetFrame(0)->GetPartOptimizer();
        KRZvlPartOptimizer& opt1 = fs->GetFrame(1)->GetPartOptimizer();
        EXPECT_EQ(40u, opt1.GetPrimitivesPerOutputGeo());
        // Frame 0 meets an empty store and fills it, so it has to be optimized before frame 1.
        RegisterFrameGeometry(*fs, opt0, mesh0, true, bFringes);
        opt0.OptimizeParts(store.p());
        const std::vector<zvl::Part*> parts0 = OutputParts(opt0);
        ASSERT_EQ(1u, store->m_lineBatches.size());
        ASSERT_EQ(1u, store->m_triangleBatches.size());
        ASSERT_EQ(1u, store->m_splitOnlyTriangleBatches.size());
        EXPECT_TRUE(store->m_splitOnlyLineBatches.empty());
        // A reference into the store, kept so that its address can be compared after frame 1 has
        // run.
        const KRZvlPrimitiveGroupData& tri = *store->m_triangleBatches.begin()->second;
        // 120 triangles in batches of at most 40 need 3 batches or more. A drawable is recorded
        // for each batch, ready for a later frame to show again.
        EXPECT_GE(tri.m_batches.size(), 3u);
        EXPECT_EQ(tri.m_batches.size(), tri.m_drawables.size());

        RegisterFrameGeometry(*fs, opt1, mesh1, true, bFringes);
        opt1.OptimizeParts(store.p());
        const std::vector<zvl::Part*> parts1 = OutputParts(opt1);
        // The loop pairs the parts of both frames by position, which works only if frame 1 was cut
        // in the same way.
        ASSERT_EQ(parts0.size(), parts1.size());
        const std::vector<zvl::DrawableGeo*> geos0 = Drawables(parts0);
        const std::vector<zvl::DrawableGeo*> geos1 = Drawables(parts1);
        for (size_t i = 0; i < parts0.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(parts0[i]->name(), parts1[i]->name());
            EXPECT_EQ(geos0[i]->faceCount(), geos1[i]->faceCount());
            const bool bLine = parts0[i]->name() == "OptimizedLinePart";
            const bool bGroupTriangles = parts0[i]->name() == "OptimizedTrianglesPart";
            // Lines are never reused; fringed groups are rebuilt; split-only
            // entries without fringes and unfringed groups show frame 0's.
            const bool bShared = !bLine && !(bGroupTriangles && bFringes);
            // Reuse does not compare vertices: the second mesh lies at z = 3, yet an unfringed
            // group still shows frame 0's drawable at z = 0.
            EXPECT_EQ(bShared, geos0[i] == geos1[i]);
            if (!bShared)
            {
                // A rebuilt drawable takes its vertices from frame 1, so its first one lies at z =
                // 3; only the cuts come from the record.
                EXPECT_EQ(3.0f, geos1[i]->vertexArray()->get(0).z());
            }
            EXPECT_TRUE(SourceInfo(parts1[i])->isPartOptimizerSplittingArtifact());
        }
        // Nothing new was recorded on frame 1.
        EXPECT_EQ(1u, store->m_lineBatches.size());
        // The same address shows that the record of frame 0 was kept and not replaced by an equal
        // one.
        EXPECT_EQ(&tri, store->m_triangleBatches.begin()->second.p());
    }
}

TEST(ZvlPartOptimizer, BatchStoreEdgeCases)
{
    struct Row
    {
        // In each row frame 0 runs first with 6 rows of quads, which is 120 triangles and 60
        // segments. In the last row frame 1 has just 2 rows, 40 triangles and 20 segments, so the
        // recorded batches reach past its end.
        const char* name;
        bool frame0Lines;
        bool frame1Lines;
        int frame1Rows;       // rows of the frame-1 mesh (frame 0 has 6)
        bool frame1NewGeometry; // frame 1's group on another geometry id
        size_t lineRecords;   // after frame 1
        size_t triangleRecords;
    };
    const Row rows[] = {
        // Frame 0 had no line groups: the line map is still empty, so frame 1
        // captures its lines.
        {"LinesCaptureOnALaterFrame", false, true, 6, false, 1, 1},
        // A group the capturing frame lacked is cut plainly and not recorded.
        {"NewGroupSplitNotRecorded", true, true, 6, true, 1, 1},
        // A record naming primitives beyond the new drawable is not followed;
        // the lines are cut afresh (no assertion, no reading past the end).
        {"ShorterGeometryCutAfresh", true, true, 2, false, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
        fs->SetOptimizeZvlPartsBatchSize(30);
        zvl::ref<KRZvlPartOptimizerSplitBatches> store = new KRZvlPartOptimizerSplitBatches;
        const OptimizerTestMesh mesh0(10, 6, 0.0f);
        const OptimizerTestMesh mesh1(10, row.frame1Rows, 1.0f);
        KRZvlPartOptimizer& opt0 = fs->GetFrame(0)->GetPartOptimizer();
        RegisterFrameGeometry(*fs, opt0, mesh0, row.frame0Lines, false);
        opt0.OptimizeParts(store.p());
        // Frame 0 leaves a line record only if it had lines. In the first row the map is still
        // empty at this point, and the count of 1 checked later comes from frame 1.
        EXPECT_EQ(row.frame0Lines ? 1u : 0u, store->m_lineBatches.size());

        KRZvlPartOptimizer& opt1 = fs->GetFrame(1)->GetPartOptimizer();
        opt1.Clear();
        // Fringes keep the triangle group from being reused, so it is rebuilt.
        fs->GetPartAttributes(0)->GetScalarAttributes().SetFringes(true);
        opt1.AddTrianglesPart(false, 0, KRPartID(row.frame1NewGeometry ? 9 : 0, 1), mesh1.vertices.p(),
                              mesh1.triangles.p(), mesh1.normals.p(), mesh1.texCoords.p(), nullptr,
                              fs->GetPartAttributes(0), false, false);
        if (row.frame1Lines)
            opt1.AddLinesPart(false, 1, KRPartID(0, 2), mesh1.vertices.p(), mesh1.segments.p(), nullptr, nullptr,
                              KRByteColor(0, 0, 0), 1, false, false, 0.0f, false);
        opt1.OptimizeParts(store.p());
        EXPECT_EQ(row.lineRecords, store->m_lineBatches.size());
        EXPECT_EQ(row.triangleRecords, store->m_triangleBatches.size());
        size_t lineSegments = 0;
        size_t triangles = 0;
        for (const zvl::Part* part : OutputParts(opt1))
        {
            // Whether a group was replayed, cut plainly or cut afresh, no output part may exceed
            // the batch size.
            EXPECT_LE(part->drawable()->faceCount(), 30u);
            (part->name() == "OptimizedLinePart" ? lineSegments : triangles) += part->drawable()->faceCount();
        }
        // The totals must match the frame-1 mesh exactly, so nothing is lost or drawn twice. For
        // the last row that is 40 triangles and 20 segments.
        EXPECT_EQ(mesh1.triangles->size() / 3, triangles);
        EXPECT_EQ(mesh1.segments->size() / 2, lineSegments);
    }
}

TEST(ZvlPartOptimizer, FramesCarryAnOptimizerWithTheFrameSetsBatchSize)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    // The batch size starts at 0, which sets no limit.
    EXPECT_EQ(0u, fs->GetFrame(0)->GetPartOptimizer().GetPrimitivesPerOutputGeo());
    fs->SetOptimizeZvlPartsBatchSize(1000);
    EXPECT_EQ(1000, fs->GetOptimizeZvlPartsBatchSize());
    for (int i = 0; i < fs->GetNumFrames(); ++i)
    {
        EXPECT_EQ(1000u, fs->GetFrame(i)->GetPartOptimizer().GetPrimitivesPerOutputGeo());
        EXPECT_EQ(fs.p(), fs->GetFrame(i)->GetPartOptimizer().GetFrameSet());
    }
    // The clone belongs to the caller and not to the frame set, hence the unique_ptr. It is
    // declared after the frame set and so is destroyed before it. Its optimizer must point to the
    // same frame set and have the same batch size.
    std::unique_ptr<KRFrame> clone(fs->GetFrame(0)->Clone());
    EXPECT_EQ(fs.p(), clone->GetPartOptimizer().GetFrameSet());
    EXPECT_EQ(1000u, clone->GetPartOptimizer().GetPrimitivesPerOutputGeo());
    // A negative size becomes 0. Converted straight to the unsigned type it would turn into a huge
    // limit.
    fs->SetOptimizeZvlPartsBatchSize(-5);
    EXPECT_EQ(0u, fs->GetFrame(1)->GetPartOptimizer().GetPrimitivesPerOutputGeo());
    EXPECT_EQ(nullptr, fs->GetGenerator()->GetPartOptimizerSplitBatches());
}

namespace {

// The view's clipping flag, as a view reports it before rendering.
class OptimizerClippedFrameSet : public KRFrameSet
{
public:
    // Exactly one of the two pipelines is enabled, so a test knows which kind of clipping the
    // effect receives.
    explicit OptimizerClippedFrameSet(bool bShaders)
    {
        zvl::OpenGLCapabilities caps;
        caps.setSupportsShaderBasedPipeline(bShaders);
        caps.setSupportsFixedFunction(!bShaders);
        ConfigureRenderingCapabilities(caps);
    }
    void SetViewClipping(bool bOn) { m_bViewClippingActive = bOn; }
};

} // namespace

TEST(ZvlPartOptimizer, EffectsTakeTheFrameSetsClippingOnlyWhenActive)
{
    zvl::ref<OptimizerClippedFrameSet> fs = new OptimizerClippedFrameSet(false);
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    KRZvlPartOptimizer::ConfigureEffectWithNeededClipping(fs.p(), effect.p());
    // With clipping off the effect stays empty, so the same object can be used again below with
    // clipping on.
    EXPECT_EQ(0u, effect->renderStateCount());
    EXPECT_EQ(0u, effect->uniformSet().count());

    // Fixed function: the shared clip-plane state.
    fs->SetViewClipping(true);
    ASSERT_TRUE(fs->IsAnyClippingActive());
    KRZvlPartOptimizer::ConfigureEffectWithNeededClipping(fs.p(), effect.p());
    // The effect must refer to the frame set's own state object, so that a later change to the
    // shared planes reaches it.
    EXPECT_EQ(fs->GetSharedRenderStateClipPlanes_FF(), effect->renderState(zvl::RenderState::CLIP_PLANES_FF));

    // Shaders: the shared clipping uniforms, the very objects.
    zvl::ref<OptimizerClippedFrameSet> shaderSet = new OptimizerClippedFrameSet(true);
    shaderSet->SetViewClipping(true);
    zvl::ref<zvl::Effect> shaded = new zvl::Effect;
    KRZvlPartOptimizer::ConfigureEffectWithNeededClipping(shaderSet.p(), shaded.p());
    const zvl::UniformSet* shared = shaderSet->GetSharedClippingUniformSet();
    ASSERT_TRUE(shared);
    ASSERT_GT(shared->count(), 0u);
    EXPECT_EQ(shared->count(), shaded->uniformSet().count());
    // Uniforms are looked up by name and compared by address, so a copy with the same name and
    // value would fail.
    for (size_t i = 0; i < shared->count(); ++i)
        EXPECT_EQ(shared->uniform(i), shaded->uniformSet().uniformByName(shared->uniform(i)->name().c_str()));
    EXPECT_EQ(nullptr, shaded->renderState(zvl::RenderState::CLIP_PLANES_FF));
}

// Fringes shown with a fringe result in effect: the part is drawn in the
// all-undefined colour, and without texture coordinates its key has no
// fringes bit (so it merges with an unfringed part of that colour).
TEST(ZvlPartOptimizer, FringedPartWithoutTextureCoordinatesTakesTheUndefinedColour)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    // The colour rule applies only when a fringe result is in effect, so both this ID and the flag
    // on the slot are needed.
    fs->GetGenerator()->SetFringeResultID(KRResultID(1, -1));
    KRFrameSetPartAttributes* pFringed = fs->GetPartAttributes(0);
    pFringed->GetScalarAttributes().SetFringes(true);
    const KRByteColor undefined = pFringed->GetScalarAttributes().GetAllUndefinedColor();
    // The second part is given the undefined colour as its ordinary material. The keys are then
    // equal only if the first part has changed from red to that colour and has no fringes bit.
    fs->GetPartAttributes(1)->GetMaterial().SetColor(KRRGBColor(undefined));
    const OptimizerTestMesh mesh(2, 2, 0.0f);
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, pFringed, false, false);
    opt.AddTrianglesPart(false, 1, KRPartID(0, 2), mesh.vertices.p(), mesh.triangles.p(), mesh.normals.p(), nullptr,
                         nullptr, fs->GetPartAttributes(1), false, false);
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> parts = OutputParts(opt);
    ASSERT_EQ(1u, parts.size());
    // Each 2 by 2 mesh has 8 triangles, so 16 in a single part proves the merge.
    EXPECT_EQ(16u, parts[0]->drawable()->faceCount());
    const zvl::RenderStateMaterial_FF* material =
        EffectState<zvl::RenderStateMaterial_FF>(parts[0], zvl::RenderState::MATERIAL_FF);
    ASSERT_TRUE(material);
    EXPECT_NEAR(KRRGBColor(undefined).r, material->frontAmbientAndDiffuse().r(), 1e-6f);
    EXPECT_NEAR(KRRGBColor(undefined).g, material->frontAmbientAndDiffuse().g(), 1e-6f);
}

// Mended: merged normals and texture coordinates stay one per vertex when a
// part of the group lacks them (appending only the parts that have them
// would shift the later parts' values and leave vertices without any).
TEST(ZvlPartOptimizer, PartsWithoutNormalsKeepMergedNormalsAligned)
{
    zvl::ref<KRFrameSet> fs = OptimizerTestFrameSet();
    fs->GetPartAttributes(0)->GetScalarAttributes().SetFringes(false); // one look for both parts
    KRZvlPartOptimizer& opt = fs->GetFrame(0)->GetPartOptimizer();
    const OptimizerTestMesh a(2, 1, 0.0f);
    const OptimizerTestMesh b(1, 1, 0.0f);
    // The first part, with 6 vertices, has neither normals nor texture coordinates; the second,
    // with 4 vertices, has both. Registering the incomplete part first puts the gap at the front,
    // where it would shift the values after it.
    opt.AddTrianglesPart(false, 0, KRPartID(0, 1), a.vertices.p(), a.triangles.p(), nullptr, nullptr, nullptr,
                         fs->GetPartAttributes(0), false, false);
    opt.AddTrianglesPart(false, 0, KRPartID(0, 2), b.vertices.p(), b.triangles.p(), b.normals.p(), b.texCoords.p(),
                         nullptr, fs->GetPartAttributes(0), false, false);
    opt.OptimizeParts(nullptr);
    const std::vector<zvl::Part*> parts = OutputParts(opt);
    ASSERT_EQ(1u, parts.size());
    const zvl::DrawableGeo* geo = parts[0]->drawable();
    const size_t numA = a.vertices->size();
    // The merged part has 10 vertices and must have 10 normals and 10 texture coordinates.
    // Appending only what is there would give 4 of each.
    ASSERT_EQ(geo->vertexCount(), geo->normalArray()->size());
    ASSERT_EQ(geo->vertexCount(), geo->textureCoordArray()->size());
    // Vertex 5, the last of the first part, gets a filler normal with z = 0. Vertex 6 is the first
    // of the second part and keeps its own normal with z = 1.
    EXPECT_EQ(0.0f, geo->normalArray()->get(numA - 1).z());
    EXPECT_EQ(1.0f, geo->normalArray()->get(numA).z());
    EXPECT_EQ(b.texCoords->get(1).x(), geo->textureCoordArray()->get(numA + 1).x());
}
