/*
 * Checks how the parts of a geometry model are merged into drawable parts, how a hit primitive is
 * traced back to its source part, and which render look a part's effects give. The tests work at
 * two levels: some build a drawable directly and fill its source map by hand, others let a model's
 * update build it from parts. The state they share is nq2zvlMapper, which maps a source part's key
 * to the place where its run starts in the merged drawable. Building, appending, removing and
 * picking all have to agree on that map. The looks are read back from the finished effect as
 * uniforms, render states, program slot, priority and hints, so nothing is drawn.
 */
#include "GeoTestSupport.h"
#include "qlnConstants.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectEyeLift.h"
#include "qlnGeoEffectFrontAndBackColor.h"
#include "qlnGeoEffectFrontAndBackOpacity.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoEffectLineWidth.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoEffectPointSize.h"
#include "qlnGeoEffectPolygonOffset.h"
#include "qlnGeoEffectTexture.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoZvlPartIndexedPolylinesPrivate_p.h"
#include "qlnGeoZvlPartIndexedTrianglesPrivate_p.h"
#include "qlnGeoZvlPartPointsPrivate_p.h"
#include "qlnGeoZvlPartTriangleFansPrivate_p.h"
#include "qlnImage.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <map>
#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;
using SourceMap = std::map<unsigned long long, unsigned long long>;

namespace {

// The two flags are independent: both false describes a context with neither pipeline, which one
// of the fixed-function tests relies on.
zvl::OpenGLCapabilities geoZvlCapabilities(bool shader, bool fixedFunction)
{
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(shader);
    caps.setSupportsFixedFunction(fixedFunction);
    return caps;
}

// A missing uniform, or one that does not hold floats, gives an empty vector. A comparison with
// expected numbers then fails cleanly instead of dereferencing null.
std::vector<float> geoUniform(const zvl::Effect* effect, const char* name)
{
    const zvl::UniformFloat* uniform = dynamic_cast<const zvl::UniformFloat*>(effect->uniformSet().uniformByName(name));
    return uniform ? uniform->values() : std::vector<float>();
}

// The corners of a unit square in order around it. Tests that merge two parts made from it expect
// the second part's vertices to start at 4.
const std::vector<Vec3d> kGeoZvlQuad = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0)};

// A model of one part with these effects, updated on these capabilities;
// its first drawable part.
struct LookModel
{
    LookModel(const zvl::OpenGLCapabilities& caps, Data* data, const std::vector<PtrRef<Effect>>& effects)
        : model(new GeometryModel)
    {
        // The capabilities have to be set before update(), because the look that update() builds
        // depends on them.
        model->m_pimpl->setViewCapabilities(caps, false);
        PtrRef<Part> part = new Part(data);
        // The list order is kept as the order of adding, which matters where two effects compete
        // for the same slot.
        for (const PtrRef<Effect>& effect : effects) part->settings()->addEffect(effect.p());
        model->addPart(part.p());
        model->update(false);
    }
    // Looks only at the first drawable, so the model must have rendered one. The result is null if
    // that drawable is of another class.
    ZvlPart* part() const
    {
        return dynamic_cast<ZvlPart*>(static_cast<zvl::ModelBasicList*>(model->internal_zvlModel())->part(0));
    }
    zvl::ShaderProgram* program(Private::ProgramSlot slot) const { return model->m_pimpl->shaderProgram(slot); }

    // Keeps the model alive for the raw pointers that part() and program() hand out. They must not
    // be used after the LookModel is gone.
    PtrRef<GeometryModel> model;
};

// Two triangles sharing the diagonal 0-2, that is six indices over four vertices. Each call makes
// a new data object, so no two parts share one.
Data* geoZvlTriangles()
{
    return new DataIndexedTriangles(kGeoZvlQuad, {0, 1, 2, 0, 2, 3});
}

// The colour expected when no effect sets one. The values are 0, 130/256 and 164/256, which a
// float holds exactly, so the tests can compare them for equality.
const float kDefaultR = 0.0f, kDefaultG = 0.5078125f, kDefaultB = 0.640625f;

} // namespace

class GeoZvlPart : public geotest::GeoTest
{
};

// The map's offsets count something different for each kind of drawable. Triangles count indices:
// triangle 12 starts at index 36, where part 1 begins, and triangle 1000 gives (3000 - 90) / 3 =
// item 970 of part 2. Fans count vertices, and a fan of n vertices has n - 2 triangles: 6 vertices
// give triangles 0 to 3, the next 4 give 4 and 5, so triangle 6 opens part 2. Points count one to
// one.
TEST_F(GeoZvlPart, PartIndexMapsPrimitivesToSourcePartsAndItems)
{
    struct Case
    {
        const char* name;
        ZvlPart* part;
        SourceMap map;
        unsigned long primitive;
        size_t expectedPart;
        unsigned long expectedItem;
    };
    const zvl::OpenGLCapabilities caps;
    zvl::ref<ZvlPart> triangles =
        new ZvlPartIndexedTrianglesPrivate(caps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    zvl::ref<ZvlPart> fans =
        new ZvlPartTriangleFansPrivate(caps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    zvl::ref<ZvlPart> points = new ZvlPartPointsPrivate(caps, nullptr, nullptr, nullptr);
    const SourceMap triangleMap = {{0, 0}, {1, 36}, {2, 90}};
    const SourceMap fanMap = {{0, 0}, {1, 6}, {2, 10}};
    // The keys have gaps on purpose: the result has to be the key, 3 or 7, and not the position of
    // the entry in the map.
    const SourceMap pointMap = {{3, 0}, {7, 5}};
    const std::vector<Case> cases = {
        {"triangle 11", triangles.p(), triangleMap, 11, 0, 11},  {"triangle 12", triangles.p(), triangleMap, 12, 1, 0},
        {"triangle 30", triangles.p(), triangleMap, 30, 2, 0},   {"triangle 1000", triangles.p(), triangleMap, 1000, 2, 970},
        {"fan triangle 3", fans.p(), fanMap, 3, 0, 3},           {"fan triangle 4", fans.p(), fanMap, 4, 1, 0},
        {"fan triangle 6", fans.p(), fanMap, 6, 2, 0},           {"point 4", points.p(), pointMap, 4, 3, 4},
        {"point 5", points.p(), pointMap, 5, 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share three drawables, so each case installs its own map before it asks.
        c.part->nq2zvlMapper = c.map;
        // No case expects 12345, so an item that was never written shows up as a failure.
        unsigned long item = 12345;
        EXPECT_EQ(c.expectedPart, c.part->partIndex(c.primitive, &item));
        EXPECT_EQ(c.expectedItem, item);
        EXPECT_EQ(c.expectedPart, c.part->partIndex(c.primitive, nullptr)) << "no item pointer: nothing written";
    }

    // An empty map is handled in two ways. The point part returns the undefined index and leaves
    // the item at 77, while the triangle part takes it as a broken precondition and asserts.
    points->nq2zvlMapper.clear();
    unsigned long item = 77;
    EXPECT_EQ(UNDEFINED_SIZE_T, points->partIndex(0, &item));
    EXPECT_EQ(77u, item);
    triangles->nq2zvlMapper.clear();
    geotest::expectAssert([&] { triangles->partIndex(0, &item); }, "nq2zvlMapper.size() > 0", "No parts available");
}

// The source map of a polyline drawable counts polylines while its faces
// are segments: a hit segment maps through its polyline to the right part,
// the item being the polyline's number within the part.
TEST_F(GeoZvlPart, PolylineSegmentsMapThroughTheirPolylines)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Both parts land in one drawable. The first brings polylines 0 and 1 with 2 + 1 segments, the
    // second brings polylines 2 and 3 with 0 + 1 segments, so the second part's entry in the map
    // is 2.
    model->addPart(new Part(new DataIndexedPolylines(kGeoZvlQuad, {{0, 1, 2}, {2, 3}})));
    model->addPart(new Part(new DataIndexedPolylines(kGeoZvlQuad, {{0}, {1, 2}})));
    model->update(false);
    ZvlPart* part = dynamic_cast<ZvlPart*>(static_cast<zvl::ModelBasicList*>(model->internal_zvlModel())->part(0));
    ASSERT_TRUE(part);
    EXPECT_EQ(ZvlPart::INDEXED_POLYLINES, part->primitives());
    EXPECT_EQ((SourceMap{{0, 0}, {1, 2}}), part->nq2zvlMapper);
    EXPECT_EQ(4u, part->drawable()->faceCount()) << "a one-index polyline draws no segment";

    const struct
    {
        unsigned long segment;
        size_t part;
        // Segment 3 belongs to polyline 3 of the drawable, because the one-index polyline still
        // takes number 2. Polyline 3 minus the part's start 2 gives item 1.
        unsigned long polyline;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.segment);
        unsigned long item = 99;
        EXPECT_EQ(c.part, part->partIndex(c.segment, &item));
        EXPECT_EQ(c.polyline, item);
    }
    const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
    // Four segments of two indices each make 8, so position 6 is the start of the last segment.
    ASSERT_EQ(8u, set->indexCount());
    EXPECT_EQ(zvl::PT_LINES, set->primitiveType());
    EXPECT_EQ(5u, set->index(6)) << "segment (1, 2) of the second part, shifted by 4";
}

// The switch depends on the vertex count: 65534 vertices still use short indices and 65535 use
// wide ones, although the largest index is then only 65534. All three kinds of drawable have to
// switch at the same count.
TEST_F(GeoZvlPart, IndexWidthChangesAt65535Vertices)
{
    const zvl::OpenGLCapabilities caps;
    for (size_t n : {size_t(65534), size_t(65535)})
    {
        SCOPED_TRACE(n);
        const std::vector<Vec3d> vertices(n, Vec3d(1, 2, 3));
        zvl::ref<ZvlPartPointsPrivate> points = new ZvlPartPointsPrivate(caps, nullptr, nullptr, nullptr);
        points->setupDrawableGeo(vertices, {});
        zvl::ref<ZvlPartIndexedTrianglesPrivate> triangles =
            new ZvlPartIndexedTrianglesPrivate(caps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The last index refers to the last vertex, so reading it back below shows whether the
        // largest value survived in the chosen width.
        triangles->setupDrawableGeo(vertices, {0, 1, static_cast<unsigned int>(n - 1)}, {}, 0.0);
        zvl::ref<ZvlPartTriangleFansPrivate> fan =
            new ZvlPartTriangleFansPrivate(caps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The fan cuts its vertices into primitive sets by the map, so the map has to be filled
        // before the setup call.
        fan->nq2zvlMapper = {{0, 0}};
        fan->setupDrawableGeo(vertices, {}, 0.0);
        const bool shortIndices = n < 65535;
        for (zvl::Part* part : {static_cast<zvl::Part*>(points.p()), static_cast<zvl::Part*>(triangles.p()),
                                static_cast<zvl::Part*>(fan.p())})
        {
            const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
            // Both casts are checked, so a set of some third type fails as well.
            EXPECT_EQ(shortIndices, dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(set) != nullptr);
            EXPECT_EQ(!shortIndices, dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(set) != nullptr);
        }
        EXPECT_EQ(n - 1, triangles->drawable()->primitiveSet(0)->index(2));
        EXPECT_EQ(n - 1, points->drawable()->primitiveSet(0)->index(n - 1));
    }
}

// The map alone defines the fans: a run reaches from its own start to the next one, and the last
// run ends at the vertex count. Starts 0, 5 and 8 in 12 vertices give runs of 5, 3 and 4.
TEST_F(GeoZvlPart, FansGetOneSetPerSourcePartInKeyOrder)
{
    zvl::ref<ZvlPartTriangleFansPrivate> fan = new ZvlPartTriangleFansPrivate(
        zvl::OpenGLCapabilities(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    fan->nq2zvlMapper = {{0, 0}, {1, 5}, {2, 8}};
    std::vector<Vec3d> vertices;
    for (int i = 0; i < 12; ++i) vertices.push_back(Vec3d(i, i % 3, 0));
    fan->setupDrawableGeo(vertices, {}, 0.0);
    const zvl::DrawableGeo* geo = fan->drawable();
    ASSERT_EQ(3u, geo->primitiveSetCount());
    const size_t firsts[] = {0, 5, 8}, counts[] = {5, 3, 4};
    for (size_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ(zvl::PT_TRIANGLE_FAN, geo->primitiveSet(s)->primitiveType());
        ASSERT_EQ(counts[s], geo->primitiveSet(s)->indexCount());
        EXPECT_EQ(firsts[s], geo->primitiveSet(s)->index(0));
    }
    // Each fan has two triangles fewer than vertices: 3 + 1 + 2 = 6.
    EXPECT_EQ(6u, geo->faceCount());
    // The setup call passes no normals, yet the drawable has to end up with one for each of the 12
    // vertices.
    EXPECT_EQ(12u, geo->normalArray()->size());
    EXPECT_EQ("TriangleFans part", fan->name());
    EXPECT_EQ(10, fan->priority());
}

// Removal has to keep three things in step: the index run, the vertex run and the map. The indices
// left behind must also be shifted down by the number of vertices removed, or they would point
// past the end of the shortened array.
TEST_F(GeoZvlPart, RemovingASourcePartCutsItsIndexAndVertexRuns)
{
    zvl::ref<ZvlPartIndexedTrianglesPrivate> part = new ZvlPartIndexedTrianglesPrivate(
        zvl::OpenGLCapabilities(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<Vec3d> vertices = kGeoZvlQuad;
    // The second square is moved by 5 in x, so that the surviving vertices can be told from the
    // removed ones.
    for (const Vec3d& v : kGeoZvlQuad) vertices.push_back(Vec3d(v.x() + 5, v.y(), v.z()));
    part->nq2zvlMapper = {{0, 0}, {1, 6}};
    part->setupDrawableGeo(vertices, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {}, 0.0);

    // Indices 0 to 5 and vertices 0 to 3 go. The remaining 4, 5, 6, 4, 6, 7 become 0, 1, 2, 0, 2,
    // 3, and key 1 with offset 6 becomes key 0 with offset 0.
    EXPECT_TRUE(part->removeNqPart(0));
    EXPECT_EQ((SourceMap{{0, 0}}), part->nq2zvlMapper);
    const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
    ASSERT_EQ(6u, set->indexCount());
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(std::vector<unsigned int>({0, 1, 2, 0, 2, 3})[i], set->index(i));
    ASSERT_EQ(4u, part->drawable()->vertexCount());
    EXPECT_EQ(zvl::Vec3f(5, 0, 0), part->drawable()->vertexArray()->get(0));

    EXPECT_TRUE(part->removeNqPart(0)) << "the only part: arrays stay, map empties";
    EXPECT_TRUE(part->nq2zvlMapper.empty());
    // The six old indices are still there, so an empty map, not an empty array, tells that a
    // drawable has no source part left.
    EXPECT_EQ(6u, part->drawable()->primitiveSet(0)->indexCount());
}

// Deletes parts from a model that is already updated, without calling update() again. The keys are
// the parts' positions in the model, so every drawable needs new keys, even one that held nothing
// of the deleted part.
TEST_F(GeoZvlPart, DeletePartCutsItOutAndDropsEmptiedDrawables)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> first = new Part(geoZvlTriangles());
    PtrRef<Part> second = new Part(geoZvlTriangles());
    PtrRef<Part> points = new Part(new DataPoints(kGeoZvlQuad));
    model->addPart(first.p());
    // The points go between the two triangle parts, so the shared triangle drawable holds keys 0
    // and 2 and the point drawable holds key 1.
    model->addPart(points.p());
    model->addPart(second.p());
    model->update(false);
    ASSERT_EQ(2u, model->renderedPartCount());

    // The local reference keeps the part alive after it has left the model, so its state can still
    // be examined.
    EXPECT_TRUE(model->m_pimpl->deletePart(first.p()));
    EXPECT_EQ(nullptr, first->m_pimpl->model()) << "the part left the model";
    EXPECT_EQ(2u, model->partCount());
    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    // This raw pointer is good only until the next deletion, which drops the triangle drawable
    // from the model.
    auto* triangles = dynamic_cast<ZvlPart*>(list->part(0));
    auto* pointPart = dynamic_cast<ZvlPart*>(list->part(1));
    // With key 0 gone the higher keys move down by one: the second triangle part goes from 2 to 1,
    // and its offset from 6 to 0.
    EXPECT_EQ((SourceMap{{1, 0}}), triangles->nq2zvlMapper);
    EXPECT_EQ((SourceMap{{0, 0}}), pointPart->nq2zvlMapper) << "re-keyed: the key below stays";
    EXPECT_EQ(4u, triangles->drawable()->vertexCount());

    EXPECT_TRUE(model->m_pimpl->deletePart(second.p()));
    EXPECT_EQ(1u, model->renderedPartCount()) << "the emptied triangle drawable is gone";
    EXPECT_FALSE(model->m_pimpl->deletePart(second.p())) << "no longer processed";
}

// Each block builds a new model, so no effect of one case can leak into the next.
TEST_F(GeoZvlPart, TriangleLooksOnTheShaderPipeline)
{
    const zvl::OpenGLCapabilities shader = geoZvlCapabilities(true, false);
    {
        SCOPED_TRACE("no effects");
        LookModel look(shader, geoZvlTriangles(), {});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(std::vector<float>({kDefaultR, kDefaultG, kDefaultB, 1.0f}), geoUniform(effect, "u_color"));
        EXPECT_EQ(std::vector<float>({0.2f}), geoUniform(effect, "u_ambientIntensity"));
        EXPECT_EQ(std::vector<float>({0.5f}), geoUniform(effect, "u_specularIntensity"));
        EXPECT_EQ(look.program(Private::LIT_PROGRAM), effect->shaderProgram());
        // A fully opaque look carries no blending state at all and keeps the low priority 10.
        EXPECT_EQ(nullptr, effect->renderState(zvl::RenderState::BLENDING));
        EXPECT_EQ(10, look.part()->priority());
        EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, look.part()->drawable()->renderMode());
        // Mask 3 belongs to a part that can be picked; one that is not intersectable gets 1.
        EXPECT_EQ(3u, look.part()->enableMask());
        EXPECT_EQ("IndexedTriangles part", look.part()->name());
    }
    {
        SCOPED_TRACE("front and back opacity differ");
        // Only the back is see-through, yet that is enough to make the whole part transparent: it
        // blends, stops writing depth, and gets the transparency hint and a far higher priority.
        // The colour effect gives the back its red, the opacity effect its 0.5.
        LookModel look(shader, geoZvlTriangles(),
                       {new EffectColor(Color3f(1, 0, 0)), new EffectFrontAndBackOpacity(1.0f, 0.5f)});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(look.program(Private::LIT_TWO_SIDED_PROGRAM), effect->shaderProgram());
        EXPECT_EQ(std::vector<float>({1, 0, 0, 0.5f}), geoUniform(effect, "u_backColor"));
        ASSERT_TRUE(effect->renderState(zvl::RenderState::BLENDING));
        // The cast is unchecked and relies on the requested state type matching the class. A null
        // result stays null, so the assertion after it still catches a missing state.
        const auto* depth = static_cast<const zvl::RenderStateDepth*>(effect->renderState(zvl::RenderState::DEPTH));
        ASSERT_TRUE(depth);
        EXPECT_FALSE(depth->enableDepthWrite());
        EXPECT_EQ(500099, look.part()->priority());
        EXPECT_EQ(unsigned(zvl::Part::TRANSPARENCY), look.part()->visualHintFlags());
    }
    // The two values lie on either side of 0.999: an opacity of 0.9995 counts as opaque, 0.998
    // blends.
    for (float opacity : {0.9995f, 0.998f})
    {
        SCOPED_TRACE(opacity);
        LookModel look(shader, geoZvlTriangles(), {new EffectOpacity(opacity)});
        EXPECT_EQ(opacity < 0.999f, look.part()->effect()->renderState(zvl::RenderState::BLENDING) != nullptr);
    }
    {
        SCOPED_TRACE("unlit texture with an image");
        PtrRef<Image> image = new Image(2, 2);
        LookModel look(shader, geoZvlTriangles(), {new EffectTexture(image.p()), new EffectLighting(false)});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(look.program(Private::TEXTURED_UNLIT_PROGRAM), effect->shaderProgram());
        // Just the alpha uniform may be present. Without lighting the intensities are left out,
        // and the texture replaces the colour.
        EXPECT_EQ(1u, effect->uniformSet().count());
        EXPECT_EQ(std::vector<float>({1.0f}), geoUniform(effect, "u_alpha"));
        EXPECT_TRUE(effect->renderState(zvl::RenderState::TEXTURE_BINDINGS));
    }
    {
        SCOPED_TRACE("eye lift added after polygon offset wins");
        // The two depth-shifting effects exclude each other, so the later one leaves no polygon
        // offset state behind. The halo does not compete with them and shows only as a hint.
        LookModel look(shader, geoZvlTriangles(), {new EffectPolygonOffset, new EffectEyeLift, new EffectHalo});
        ASSERT_TRUE(look.part()->transform());
        EXPECT_EQ(1.0, look.part()->transform()->eyeLiftFactor());
        EXPECT_EQ(nullptr, look.part()->effect()->renderState(zvl::RenderState::POLYGON_OFFSET));
        EXPECT_EQ(unsigned(zvl::Part::HALO), look.part()->visualHintFlags());
    }
}

// Without shaders the same effects have to arrive as fixed-function render states, with no program
// and no uniforms.
TEST_F(GeoZvlPart, TriangleLooksOnFixedFunctionAndNeither)
{
    {
        SCOPED_TRACE("fixed function, two colours");
        LookModel look(geoZvlCapabilities(false, true), geoZvlTriangles(),
                       {new EffectFrontAndBackColor(Color3f(1, 0, 0), Color3f(0, 0, 1)), new EffectPolygonOffset});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(nullptr, effect->shaderProgram());
        EXPECT_EQ(0u, effect->uniformSet().count());
        const auto* material =
            static_cast<const zvl::RenderStateMaterial_FF*>(effect->renderState(zvl::RenderState::MATERIAL_FF));
        ASSERT_TRUE(material);
        EXPECT_EQ(zvl::Color3f(1, 0, 0), material->frontAmbientAndDiffuse());
        EXPECT_EQ(zvl::Color3f(0, 0, 1), material->backAmbientAndDiffuse());
        const auto* lighting =
            static_cast<const zvl::RenderStateLighting_FF*>(effect->renderState(zvl::RenderState::LIGHTING_FF));
        ASSERT_TRUE(lighting);
        EXPECT_TRUE(lighting->isEnabled());
        // Fixed-function OpenGL uses the back material only when two-sided lighting is on; without
        // it the blue back would be lit with the front colour.
        EXPECT_TRUE(lighting->isTwoSided());
        // The clip plane state is expected even though this model sets no clip planes.
        EXPECT_TRUE(effect->renderState(zvl::RenderState::CLIP_PLANES_FF));
        const auto* offset =
            static_cast<const zvl::RenderStatePolygonOffset*>(effect->renderState(zvl::RenderState::POLYGON_OFFSET));
        ASSERT_TRUE(offset);
        EXPECT_TRUE(offset->isFillModeEnabled());
        EXPECT_EQ(1.0f, offset->factor());
    }
    {
        SCOPED_TRACE("neither pipeline: placement and transparency only");
        // Blending is a render state that needs neither pipeline, so it is set even where no
        // colour can be.
        LookModel look(geoZvlCapabilities(false, false), geoZvlTriangles(), {new EffectOpacity(0.5f)});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(nullptr, effect->shaderProgram());
        EXPECT_EQ(0u, effect->uniformSet().count());
        EXPECT_EQ(nullptr, effect->renderState(zvl::RenderState::MATERIAL_FF));
        EXPECT_TRUE(effect->renderState(zvl::RenderState::BLENDING));
    }
}

TEST_F(GeoZvlPart, PointAndPolylineLooks)
{
    {
        SCOPED_TRACE("points without effects, shader");
        LookModel look(geoZvlCapabilities(true, false), new DataPoints(kGeoZvlQuad), {});
        const zvl::Effect* effect = look.part()->effect();
        EXPECT_EQ(std::vector<float>({1.0f}), geoUniform(effect, "u_pointSize"));
        EXPECT_EQ(std::vector<float>({kDefaultR, kDefaultG, kDefaultB, 1.0f}), geoUniform(effect, "u_color"));
        const auto* point = static_cast<const zvl::RenderStatePoint*>(effect->renderState(zvl::RenderState::POINT_SIZE));
        ASSERT_TRUE(point);
        // On the shader pipeline the size travels in u_pointSize and the state merely says that
        // the program decides it. On fixed function the state holds the size itself, as the next
        // block shows.
        EXPECT_EQ(zvl::RenderStatePoint::PROGRAM_SIZE, point->mode());
        EXPECT_EQ(look.program(Private::POINTS_COLOR_PROGRAM), effect->shaderProgram());
        EXPECT_EQ(100010, look.part()->priority());
    }
    {
        SCOPED_TRACE("points, fixed function");
        LookModel look(geoZvlCapabilities(false, true), new DataPoints(kGeoZvlQuad), {new EffectPointSize(4)});
        const auto* point =
            static_cast<const zvl::RenderStatePoint*>(look.part()->effect()->renderState(zvl::RenderState::POINT_SIZE));
        ASSERT_TRUE(point);
        EXPECT_EQ(zvl::RenderStatePoint::FIXED_SIZE, point->mode());
        EXPECT_EQ(4.0f, point->size());
    }
    {
        SCOPED_TRACE("polyline width 3 with halo");
        // The halo changes the line itself: it is drawn 2 wider than asked, 3 becoming 5, and in
        // white instead of red. The colour effect is added after the halo and still does not win,
        // so this is not the rule of the later effect.
        LookModel look(geoZvlCapabilities(true, false), new DataIndexedPolylines(kGeoZvlQuad, {{0, 1, 2}}),
                       {new EffectLineWidth(3), new EffectHalo, new EffectColor(Color3f(1, 0, 0))});
        const zvl::Effect* effect = look.part()->effect();
        const auto* line = static_cast<const zvl::RenderStateLine*>(effect->renderState(zvl::RenderState::LINE_WIDTH));
        ASSERT_TRUE(line);
        EXPECT_EQ(5.0f, line->lineWidth());
        EXPECT_EQ(std::vector<float>({1, 1, 1, 1}), geoUniform(effect, "u_color"));
        EXPECT_EQ(unsigned(zvl::Part::HALO), look.part()->visualHintFlags());
        EXPECT_EQ(100000, look.part()->priority());
        EXPECT_EQ(look.program(Private::UNLIT_PROGRAM), effect->shaderProgram());
    }
}

// Two parts with the same kind of data are not merged when only one of them can be picked, because
// the enable mask belongs to the whole drawable. Hence two rendered parts here.
TEST_F(GeoZvlPart, DrawablePartsCarryTheirClassAndEnableMask)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> pickable = new Part(geoZvlTriangles());
    PtrRef<Part> drawnOnly = new Part(geoZvlTriangles());
    drawnOnly->settings()->setIntersectable(false);
    model->addPart(pickable.p());
    model->addPart(drawnOnly.p());
    model->update(false);
    ASSERT_EQ(2u, model->renderedPartCount());
    auto* list = static_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    for (size_t i = 0; i < 2; ++i)
    {
        const ZvlPart* part = dynamic_cast<const ZvlPart*>(list->part(i));
        ASSERT_TRUE(part);
        // Finds the source through the map's first key, so the test does not depend on the order
        // of the drawables. Key 0 is the pickable part, as it was added first.
        const Part* source = part->nq2zvlMapper.begin()->first == 0 ? pickable.p() : drawnOnly.p();
        EXPECT_EQ(source->m_pimpl->partClassification(), part->classification());
        EXPECT_EQ(part->classification().isIntersectable() ? 3u : 1u, part->enableMask());
    }
    // Makes sure that the loop met both masks and not the same one twice.
    EXPECT_NE(dynamic_cast<const ZvlPart*>(list->part(0))->enableMask(),
              dynamic_cast<const ZvlPart*>(list->part(1))->enableMask());
}

// Appending must rebuild the index set when the total crosses the limit: 65530 + 10 = 65540
// vertices. In 16 bits the new index 65539 would wrap round to 3 and silently draw another vertex.
TEST_F(GeoZvlPart, AppendingASourcePartWidensIndicesPast65534Vertices)
{
    zvl::ref<ZvlPartIndexedTrianglesPrivate> part = new ZvlPartIndexedTrianglesPrivate(
        zvl::OpenGLCapabilities(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The first part's entry has to be in place by hand; the append then adds only its own key.
    part->nq2zvlMapper = {{0, 0}};
    part->setupDrawableGeo(std::vector<Vec3d>(65530, Vec3d(0, 0, 0)), {0, 1, 2}, {}, 0.0);
    ASSERT_TRUE(dynamic_cast<zvl::PrimitiveSetIndexedUShort*>(part->drawable()->primitiveSet(0)));

    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(10);
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    // The caller passes indices already shifted by the 65530 vertices present, and the append
    // stores them as they are.
    for (unsigned int i : {65530u, 65531u, 65539u, 65532u}) indices->add(i);
    part->addToDrawableGeo(1, vertices, indices, {});

    EXPECT_EQ(65540u, part->drawable()->vertexCount());
    const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
    ASSERT_TRUE(dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(set));
    ASSERT_EQ(7u, set->indexCount());
    EXPECT_EQ(2u, set->index(2)) << "old indices keep their values";
    // Position 5 is the third appended index, after the three old ones. The new part therefore
    // starts at 3, as the map shows.
    EXPECT_EQ(65539u, set->index(5));
    EXPECT_EQ((SourceMap{{0, 0}, {1, 3}}), part->nq2zvlMapper);
}

namespace {

// What a triangle part's look shows, for comparing two looks: the program
// slot, the colour uniforms, the render states and the placement.
std::string geoLookSummary(const LookModel& look)
{
    const ZvlPart* part = look.part();
    // Two failed looks would give equal text, but the caller first demands that the two single
    // looks differ, so that cannot pass unnoticed.
    if (!part || !part->effect()) return "no part";
    const zvl::Effect* effect = part->effect();
    std::string summary = "program ";
    // Writes the slot number rather than the pointer, so that looks from different models can be
    // compared. With no program, or one that is in no slot, no number is written.
    for (int slot = 0; slot < Private::PROGRAM_COUNT; ++slot)
        if (effect->shaderProgram() && effect->shaderProgram() == look.program(Private::ProgramSlot(slot)))
            summary += std::to_string(slot);
    for (const char* name : {"u_color", "u_backColor", "u_alpha"})
    {
        // The name is written even when the uniform is absent; only the numbers after it tell the
        // two cases apart.
        summary += std::string(" ") + name;
        for (float value : geoUniform(effect, name)) summary += " " + std::to_string(value);
    }
    summary += effect->renderState(zvl::RenderState::TEXTURE_BINDINGS) ? " texture" : "";
    summary += effect->renderState(zvl::RenderState::BLENDING) ? " blending" : "";
    summary += effect->renderState(zvl::RenderState::POLYGON_OFFSET) ? " offset" : "";
    summary += part->transform() ? " lift " + std::to_string(part->transform()->eyeLiftFactor()) : "";
    summary += " hints " + std::to_string(part->visualHintFlags()) + " priority " + std::to_string(part->priority());
    return summary;
}

} // namespace

// Of two effects that compete for a slot, the one added later decides the
// look in either order: the pair's look equals that of its later effect
// alone.
TEST_F(GeoZvlPart, OfTwoCompetingEffectsTheLaterOneWinsInEitherOrder)
{
    const zvl::OpenGLCapabilities shader = geoZvlCapabilities(true, false);
    PtrRef<Image> image = new Image(2, 2);
    struct Case
    {
        const char* what;
        // A function instead of a finished effect, so that each model gets effects of its own. The
        // image is passed to all of them, and those that need none ignore it.
        PtrRef<Effect> (*first)(Image*);
        PtrRef<Effect> (*second)(Image*);
    };
    const Case cases[] = {
        {"colour and texture", [](Image*) { return PtrRef<Effect>(new EffectColor(Color3f(1, 0, 0))); },
         [](Image* i) { return PtrRef<Effect>(new EffectTexture(i)); }},
        {"colour and front and back colour", [](Image*) { return PtrRef<Effect>(new EffectColor(Color3f(1, 0, 0))); },
         [](Image*) { return PtrRef<Effect>(new EffectFrontAndBackColor(Color3f(0, 1, 0), Color3f(0, 0, 1))); }},
        {"front and back colour and texture",
         [](Image*) { return PtrRef<Effect>(new EffectFrontAndBackColor(Color3f(0, 1, 0), Color3f(0, 0, 1))); },
         [](Image* i) { return PtrRef<Effect>(new EffectTexture(i)); }},
        {"opacity and front and back opacity", [](Image*) { return PtrRef<Effect>(new EffectOpacity(0.5f)); },
         [](Image*) { return PtrRef<Effect>(new EffectFrontAndBackOpacity(0.25f, 0.75f)); }},
        {"eye lift and polygon offset", [](Image*) { return PtrRef<Effect>(new EffectEyeLift); },
         [](Image*) { return PtrRef<Effect>(new EffectPolygonOffset); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The temporary model lives until the end of the full expression, long enough for the
        // summary to read its raw pointers.
        const std::string firstAlone = geoLookSummary(LookModel(shader, geoZvlTriangles(), {c.first(image.p())}));
        const std::string secondAlone = geoLookSummary(LookModel(shader, geoZvlTriangles(), {c.second(image.p())}));
        // If both effects looked alike, the comparisons below would hold whichever one won.
        ASSERT_NE(firstAlone, secondAlone) << "the two effects must look different";
        // Equality with the later effect alone also shows that the earlier one leaves nothing
        // behind, such as a polygon offset under an eye lift.
        EXPECT_EQ(secondAlone,
                  geoLookSummary(LookModel(shader, geoZvlTriangles(), {c.first(image.p()), c.second(image.p())})));
        EXPECT_EQ(firstAlone,
                  geoLookSummary(LookModel(shader, geoZvlTriangles(), {c.second(image.p()), c.first(image.p())})));
    }
}
