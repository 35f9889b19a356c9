/*
 * Covers the parts of a geometry model that rendering relies on: shader programs, clipping planes,
 * texture ids, the hooks a view calls, and picking in the display model. Pipeline capabilities and
 * the clipping state decide which programs are generated, and regenerating them has to reach the
 * drawables that use them. A render through a view passes on capabilities and clipping, updates a
 * dirty model and then notifies its listeners. Several tests call the private side directly to
 * reach one step without a view.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoEffectHalo_p.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnImage.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlClipPlaneSet.h"
#include "zvlDrawableGeo.h"
#include "zvlHitItem.h"
#include "zvlHitItemCollection.h"
#include "zvlPrimitiveSet.h"
#include "zvlRayIntersectSpec.h"
#include "zvlTransform.h"
#include "zvlClippingUniformSetController.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"

#include <string>
#include <vector>

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;
using Ident = zvl::ShaderSourceRepository::ShaderIdent;

namespace {

// Both flags are set explicitly so that a test doesn't depend on the defaults of a new
// capabilities object.
zvl::OpenGLCapabilities geoCapabilities(bool shader, bool fixedFunction)
{
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(shader);
    caps.setSupportsFixedFunction(fixedFunction);
    return caps;
}

std::vector<Ident> geoIdents(std::initializer_list<int> values)
{
    std::vector<Ident> result;
    for (int v : values) result.push_back(Ident(v));
    return result;
}

// Keeps the order of the set, so comparing the result checks the order of the uniforms as well as
// their presence.
std::vector<std::string> uniformNames(const zvl::UniformSet& set)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < set.count(); ++i) names.push_back(set.uniform(i)->name());
    return names;
}

// A missing uniform, or one that isn't a float uniform, gives an empty list. The comparison then
// fails with a readable difference and nothing null is read.
std::vector<float> uniformValues(const zvl::UniformSet& set, const char* name)
{
    const auto* uniform = dynamic_cast<const zvl::UniformFloat*>(set.uniformByName(name));
    return uniform ? uniform->values() : std::vector<float>();
}

using GeoModelRender = geotest::GeoTest;

} // namespace

TEST_F(GeoModelRender, ProgramTableWithAndWithoutClipping)
{
    // Holds what a program is made of without clipping; the loop below derives the clipping
    // variant from the same row.
    struct Expected
    {
        Private::ProgramSlot slot;
        const char* name;
        std::vector<Ident> vertex;
        std::vector<Ident> fragment;
        std::vector<std::string> uniforms;
    };
    const std::vector<std::string> lighting = {"u_specularIntensity", "u_ambientIntensity", "u_emissiveColor",
                                               "u_ecLightPosition"};
    // The alpha uniform stands before the lighting ones, and the order counts because whole lists
    // are compared.
    std::vector<std::string> alphaLighting = {"u_alpha"};
    alphaLighting.insert(alphaLighting.end(), lighting.begin(), lighting.end());
    const Expected table[] = {
        {Private::LIT_PROGRAM, "nqgeoGeometryModelTriangleShader", geoIdents({21}), geoIdents({3, 19, 38}), lighting},
        {Private::LIT_TWO_SIDED_PROGRAM, "nqgeo_smoothShaderTwoSided", geoIdents({21}), geoIdents({4, 19, 38}), lighting},
        {Private::UNLIT_PROGRAM, "nqgeo_unlitShader", geoIdents({24}), geoIdents({3, 40}), {}},
        {Private::UNLIT_TWO_SIDED_PROGRAM, "nqgeo_unlitShaderTwoSided", geoIdents({24}), geoIdents({4, 40}), {}},
        {Private::TEXTURED_PROGRAM, "TexturedTriangles", geoIdents({21}), geoIdents({6, 19, 38}), alphaLighting},
        {Private::TEXTURED_UNLIT_PROGRAM, "TexturedTrianglesUnlit", geoIdents({21}), geoIdents({6, 40}), {"u_alpha"}},
        {Private::POINTS_COLOR_PROGRAM, "nqgeo_unlitPointsColor", geoIdents({0, 24}), geoIdents({3, 40}), {}},
        {Private::POINTS_TEXTURE_PROGRAM, "nqgeo_unlitPointsTexture", geoIdents({0, 24}), geoIdents({6, 40}), {"u_alpha"}},
    };

    PtrRef<GeometryModel> model = new GeometryModel;
    model->m_pimpl->setViewCapabilities(geoCapabilities(true, false), false);
    // The round without clipping has to run first, as the model is shared and the second round
    // switches clipping on for good.
    for (bool clipping : {false, true})
    {
        SCOPED_TRACE(clipping ? "clipping" : "no clipping");
        if (clipping)
        {
            ASSERT_TRUE(model->m_pimpl->setViewClippingActive(true));
        }
        for (const Expected& e : table)
        {
            SCOPED_TRACE(e.name);
            // The program is fetched again in each round, because switching clipping on generates
            // new ones.
            const zvl::ShaderProgram* program = model->m_pimpl->shaderProgram(e.slot);
            ASSERT_NE(nullptr, program);
            EXPECT_EQ(e.name, program->programName());
            std::vector<Ident> vertex = e.vertex, fragment = e.fragment;
            std::vector<std::string> uniforms = e.uniforms;
            if (clipping)
            {
                // Clipping puts its snippet first in both stages and its uniforms last.
                // TEXTURED_PROGRAM, for example, becomes vertex {1, 21} and fragment {20, 6, 19,
                // 38}, with the plane uniforms after the lighting.
                vertex.insert(vertex.begin(), Ident(1));
                fragment.insert(fragment.begin(), Ident(20));
                uniforms.push_back("u_clipPlanes");
                uniforms.push_back("u_clipPlaneCount");
            }
            EXPECT_EQ(vertex, program->vertexSnippets());
            EXPECT_EQ(fragment, program->fragmentSnippets());
            EXPECT_EQ(uniforms, uniformNames(program->defaultUniforms()));
        }
    }
    // Clipping is still active here, so the default values are read from regenerated programs.
    const zvl::UniformSet& lit = model->m_pimpl->shaderProgram(Private::TEXTURED_PROGRAM)->defaultUniforms();
    EXPECT_EQ(std::vector<float>{1.0f}, uniformValues(lit, "u_alpha"));
    EXPECT_EQ(std::vector<float>{0.5f}, uniformValues(lit, "u_specularIntensity"));
    EXPECT_EQ(std::vector<float>{0.2f}, uniformValues(lit, "u_ambientIntensity"));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), uniformValues(lit, "u_emissiveColor"));
    EXPECT_EQ((std::vector<float>{0.5f, 5.0f, 7.0f}), uniformValues(lit, "u_ecLightPosition"));
}

TEST_F(GeoModelRender, NewCapabilitiesRegenerateAndMarkEverything)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    const zvl::ShaderProgram* initial = model->m_pimpl->shaderProgram(Private::LIT_PROGRAM);
    ASSERT_NE(nullptr, initial);
    // Clears the mask, so the bits found after the next call come from the new capabilities.
    model->update(true);
    model->m_pimpl->setViewCapabilities(geoCapabilities(true, true), false);
    // All 16 bits are set, since a change of pipeline can affect anything that was built for the
    // old one.
    EXPECT_EQ(0xFFFFu, model->m_pimpl->dirtyMask());
    const zvl::ShaderProgram* regenerated = model->m_pimpl->shaderProgram(Private::LIT_PROGRAM);
    EXPECT_NE(initial, regenerated);
    model->update(false);
    // Handing in the same capabilities again, now with true, must neither mark anything nor
    // replace a program; otherwise a full rebuild would follow.
    model->m_pimpl->setViewCapabilities(geoCapabilities(true, true), true);
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask());
    EXPECT_EQ(regenerated, model->m_pimpl->shaderProgram(Private::LIT_PROGRAM));
    // Even capabilities with neither pipeline are accepted.
    EXPECT_TRUE(model->internal_canAddToViewWithCapabilities(geoCapabilities(false, false)));
}

TEST_F(GeoModelRender, ClippingRegeneratesOnShaderPipelineAndRepointsDrawables)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Access to the underlying list lets the test put in drawables of its own, without building
    // them from geometry.
    auto* list = dynamic_cast<zvl::ModelBasicList*>(model->internal_zvlModel());
    ASSERT_NE(nullptr, list);
    model->m_pimpl->setViewCapabilities(geoCapabilities(false, true), false);
    const zvl::ShaderProgram* before = model->m_pimpl->shaderProgram(Private::UNLIT_PROGRAM);
    EXPECT_TRUE(model->m_pimpl->setViewClippingActive(true));
    // The result tells whether the state changed, so repeating the same value gives false.
    EXPECT_FALSE(model->m_pimpl->setViewClippingActive(true));
    EXPECT_EQ(before, model->m_pimpl->shaderProgram(Private::UNLIT_PROGRAM)) << "fixed function: no regeneration";
    EXPECT_TRUE(model->m_pimpl->setViewClippingActive(false));

    model->m_pimpl->setViewCapabilities(geoCapabilities(true, false), false);
    zvl::ref<zvl::ShaderProgram> foreign = new zvl::ShaderProgram("other", {}, {});
    // The three parts stand for the three cases of the walk over the drawables: a program of this
    // model, a program from elsewhere, and none.
    zvl::ref<zvl::Part> ours = new zvl::Part, theirs = new zvl::Part, plain = new zvl::Part;
    ours->setEffect(new zvl::Effect);
    ours->effect()->setShaderProgram(model->m_pimpl->shaderProgram(Private::POINTS_TEXTURE_PROGRAM));
    theirs->setEffect(new zvl::Effect);
    theirs->effect()->setShaderProgram(foreign.p());
    plain->setEffect(new zvl::Effect);
    list->addPart(ours.p());
    list->addPart(theirs.p());
    list->addPart(plain.p());

    EXPECT_TRUE(model->m_pimpl->setViewClippingActive(true));
    // The old program belongs to the slot before clipping, so the drawable has to be pointed at
    // the new program of that same slot. The foreign program and the missing one must stay as they
    // are.
    const zvl::ShaderProgram* clipped = model->m_pimpl->shaderProgram(Private::POINTS_TEXTURE_PROGRAM);
    EXPECT_EQ(clipped, ours->effect()->shaderProgram());
    EXPECT_EQ(Ident(1), clipped->vertexSnippets().front());
    EXPECT_EQ(foreign.p(), theirs->effect()->shaderProgram());
    EXPECT_EQ(nullptr, plain->effect()->shaderProgram());
}

TEST_F(GeoModelRender, ClippingPlanesByPipeline)
{
    struct Case
    {
        const char* name;
        bool shader;
        bool fixedFunction;
        bool active;
        bool behindAll;
        size_t uniformPlanes;
        size_t fixedFunctionPlanes;
    };
    // The set holds two planes and the extra one makes three. When clipping needs a point to be
    // behind all planes, the extra plane stays out of the uniforms, leaving 2. If both pipelines
    // are supported the shader one is used, so the fixed-function count is 0.
    const Case cases[] = {
        {"shader", true, true, true, false, 3, 0},
        {"shader, behind all planes", true, false, true, true, 2, 0},
        {"fixed function", false, true, true, false, 0, 3},
        {"no pipeline", false, false, true, false, 0, 0},
        {"clipping inactive", true, true, false, false, 0, 0},
    };
    zvl::ClipPlaneSet set;
    set.addPlane(zvl::Plane(1, 0, 0, 1));
    set.addPlane(zvl::Plane(0, 1, 0, 2));
    const zvl::Plane extra(0, 0, 1, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<GeometryModel> model = new GeometryModel;
        model->m_pimpl->setViewCapabilities(geoCapabilities(c.shader, c.fixedFunction), false);
        model->m_pimpl->setViewClippingActive(c.active);
        // Has to be set before the planes are applied, because it decides whether the extra plane
        // is taken in.
        model->m_pimpl->clippingUniforms()->setMustBeBehindAllPlanesToClip(c.behindAll);
        // Leftovers of an earlier rendering are cleared first.
        model->m_pimpl->clipPlanesFF()->addPlane(extra);
        model->m_pimpl->clippingUniforms()->addPlane(extra);
        model->internal_applyViewClippingPlanesBeforeRendering(&set, &extra);
        EXPECT_EQ(c.uniformPlanes, model->m_pimpl->clippingUniforms()->planeCount());
        // An assertion and not an expectation, as the planes are read by index below.
        ASSERT_EQ(c.fixedFunctionPlanes, model->m_pimpl->clipPlanesFF()->planeCount());
        if (c.fixedFunctionPlanes == 3)
        {
            // The planes of the set come first and the extra plane last, at index 2.
            EXPECT_EQ(set.plane(0), model->m_pimpl->clipPlanesFF()->plane(0));
            EXPECT_EQ(extra, model->m_pimpl->clipPlanesFF()->plane(2));
        }
    }
}

TEST_F(GeoModelRender, TextureIdsInFirstUseOrderSharedPerImage)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Image> a = new Image(1, 1), b = new Image(1, 1);
    // Ids start at 1 in the order of first use, and asking again gives the stored id. The same
    // holds for textures: one per image, however often it is asked for.
    EXPECT_EQ(1, model->m_pimpl->textureId(a.p()));
    EXPECT_EQ(2, model->m_pimpl->textureId(b.p()));
    EXPECT_EQ(1, model->m_pimpl->textureId(a.p()));
    zvl::Texture* texture = model->m_pimpl->zvlTexture(a.p());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, model->m_pimpl->zvlTexture(a.p()));
    EXPECT_NE(texture, model->m_pimpl->zvlTexture(b.p()));

    // A forced rebuild empties the table. The second image is asked for first this time and gets
    // 1, where it had 2 before.
    model->update(true);
    EXPECT_EQ(1, model->m_pimpl->textureId(b.p())) << "handed out afresh after a rebuild";
}

// Ids are 8 bits and 0 means untextured: 254 images are supported, one more
// still gets a free id (255), and images beyond that get 0 (drawn
// untextured) instead of a wrapped-around id that another image holds.
TEST_F(GeoModelRender, TextureIdsBeyondTheLimitNeverRepeat)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    std::vector<PtrRef<Image>> images;
    for (int i = 0; i < 257; ++i) images.push_back(new Image(1, 1));
    // Fills the table up to the last supported image. The check looks at the size before the
    // insert: image index 253 sees 253 entries and passes, while index 254 sees 254 and fails.
    for (int i = 0; i < 254; ++i) ASSERT_EQ(i + 1, model->m_pimpl->textureId(images[i].p()));
    geotest::expectAssert([&] { model->m_pimpl->textureId(images[254].p()); }, "m_textureToIdMap.size() < 254",
                          "More than 253 unique textures detected. This is not supported!");

    // The failed check above stopped the call before an id was stored, so image 254 is still new
    // when it is asked for again with checks that carry on.
    geotest::ContinueOnAssert continueOnAssert;
    EXPECT_EQ(255, model->m_pimpl->textureId(images[254].p()));
    EXPECT_EQ(0, model->m_pimpl->textureId(images[255].p()));
    EXPECT_EQ(0, model->m_pimpl->textureId(images[256].p()));
    // Images that already hold an id keep it after the limit is passed, including the one that got
    // 255.
    EXPECT_EQ(1, model->m_pimpl->textureId(images[0].p()));
    EXPECT_EQ(255, model->m_pimpl->textureId(images[254].p()));
    // Three new images went past the limit, each failing the check once. The two repeated lookups
    // find a stored id and don't reach it.
    EXPECT_EQ(3u, continueOnAssert.countOf("More than 253 unique textures detected. This is not supported!"));
    EXPECT_EQ(0u, continueOnAssert.countOf("Texture ID already exist!"));
    // An image that was refused an id has no texture either.
    EXPECT_EQ(nullptr, model->m_pimpl->zvlTexture(images[255].p()));
}

TEST_F(GeoModelRender, RebuildCleansEffectsWithoutValues)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = new Part(new DataPoints({Vec3d()}));
    // The halo has no value for a rebuild to copy, so nothing but the explicit cleaning clears its
    // dirty flag. A flag left set would outlast the update.
    PtrRef<EffectHalo> halo = new EffectHalo;
    part->settings()->addEffect(halo.p());
    part->settings()->setVisible(false);
    model->addPart(part.p());
    EXPECT_TRUE(halo->m_pimpl->dirty());
    model->update(false);
    EXPECT_FALSE(halo->m_pimpl->dirty()) << "invisible parts' effects are consumed too";
}

TEST_F(GeoModelRender, ViewDrivesHooksInOrder)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    model->addPart(new Part(new DataPoints({Vec3d(1, 2, 3)})));
    PtrRef<vis::View> view = new vis::View(geoCapabilities(true, false));
    ASSERT_TRUE(view->addModel(model.p()));
    // Joining a view hands over its capabilities and marks all bits, so the first render rebuilds.
    EXPECT_EQ(0xFFFFu, model->m_pimpl->dirtyMask());
    EXPECT_TRUE(model->m_pimpl->viewCapabilities().supportsShaderBasedPipeline());

    // The first render finds one model with pending work and updates it; listeners learn which
    // view was behind it. The second finds nothing to do.
    EXPECT_EQ(1u, view->render());
    ASSERT_EQ(1u, model->notifications().size());
    EXPECT_EQ(view.p(), model->notifications()[0].view);
    EXPECT_EQ(1, model->notifications()[0].action);
    EXPECT_FALSE(model->m_pimpl->isDirty());
    EXPECT_EQ(0u, view->render()) << "nothing pending";
    EXPECT_EQ(view->internal_zvlCamera(), model->m_pimpl->clippingUniforms()->lastCamera());

    zvl::ref<zvl::ClipPlaneSet> planes = new zvl::ClipPlaneSet;
    planes->addPlane(zvl::Plane(1, 0, 0, 0));
    view->setClipPlanes(planes.p());
    // Planes on the view switch clipping on in the model, and this alone is enough to cause
    // another update and a second notification.
    EXPECT_EQ(1u, view->render());
    EXPECT_TRUE(model->m_pimpl->viewClippingActive());
    EXPECT_EQ(1u, model->m_pimpl->clippingUniforms()->planeCount());
    EXPECT_EQ(Ident(20), model->m_pimpl->shaderProgram(Private::LIT_PROGRAM)->fragmentSnippets().front());
    EXPECT_EQ(2u, model->notifications().size());

    // Taking the planes away must undo both halves: the active state, and the plane count left in
    // the uniforms.
    view->setClipPlanes(nullptr);
    EXPECT_EQ(1u, view->render());
    EXPECT_FALSE(model->m_pimpl->viewClippingActive());
    EXPECT_EQ(0u, model->m_pimpl->clippingUniforms()->planeCount());
}

TEST_F(GeoModelRender, QueriesUpdateFirstAndPicksAnswerFalse)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<vis::View> view = new vis::View;
    // A new part goes in before each query below, as a model that is already clean would not show
    // whether the query updates.
    model->addPart(new Part(new DataPoints({Vec3d()})));
    EXPECT_FALSE(model->boundingBox().isValid()) << "no drawable yet";
    EXPECT_FALSE(model->m_pimpl->isDirty());
    EXPECT_EQ(1u, model->notifications().size());

    model->addPart(new Part(new DataPoints({Vec3d()})));
    EXPECT_FALSE(model->rayIntersect(Ray(), *view, nullptr));
    EXPECT_FALSE(model->m_pimpl->isDirty());
    model->addPart(new Part(new DataPoints({Vec3d()})));
    EXPECT_FALSE(model->polygonIntersect({Vec2f(0, 0)}, *view, true, nullptr));
    EXPECT_FALSE(model->m_pimpl->isDirty());

    model->addPart(new Part(new DataPoints({Vec3d()})));
    // Unlike the queries, the export doesn't update first. The display model has no drawable at
    // this point, so the answer is false and the new part stays pending.
    EXPECT_FALSE(model->internal_exportGeometry(Str("unused.cgf")));
    EXPECT_TRUE(model->m_pimpl->isDirty()) << "the export writes what the display model holds";
}

TEST_F(GeoModelRender, SingleKindRebuildsClearTheirBitsAndEffectChecksRefuse)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = new Part(new DataPoints({Vec3d()}));
    model->addPart(part.p());
    // Settles the waiting part and also clears the bits that adding it had set, so no full update
    // is needed afterwards.
    model->m_pimpl->updateDisplayModelParts();
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask());
    EXPECT_FALSE(model->m_pimpl->isDirty());
    part->settings()->setVisible(false);
    model->m_pimpl->updateDisplayModelSettings();
    EXPECT_EQ(0u, model->m_pimpl->dirtyMask());
    // No part is waiting to be added or removed any more, and this step refuses to run without
    // one.
    geotest::expectAssert([&] { model->m_pimpl->updateDisplayModelParts(); },
                          "(m_partsToBeAdded.size() > 0) || (m_partsToBeRemoved.size() > 0)", nullptr);

    model->addPart(new Part(new DataPoints({Vec3d()})));
    // Updating single effects relies on no EFFECT work being open for a larger rebuild. With the
    // bit set it refuses; after updateDisplayModelData has cleared it, the same call passes.
    model->m_pimpl->addDirtyMask(Private::EFFECT);
    geotest::expectAssert([&] { model->m_pimpl->updateDirtyEffects(); }, "(m_dirtyMask & EFFECT) == 0", nullptr);
    model->m_pimpl->updateDisplayModelData();
    model->m_pimpl->updateDirtyEffects();

    PtrRef<EffectHalo> halo = new EffectHalo;
    // A new effect starts out dirty, so the first call passes. With the flag cleared, the same
    // call on the same effect is refused.
    model->m_pimpl->updateEffect(halo.p());
    halo->m_pimpl->setDirty(false);
    geotest::expectAssert([&] { model->m_pimpl->updateEffect(halo.p()); }, "effect->m_pimpl->dirty()", nullptr);
    geotest::expectAssert([&] { model->m_pimpl->updateEffect(static_cast<EffectHalo*>(nullptr)); }, "effect", nullptr);
    // Line segments are not added, and -1 says so in place of an index.
    EXPECT_EQ(-1, model->m_pimpl->addLineSegments(part->settings(), {Vec3d(), Vec3d(1, 0, 0)}));
}

TEST_F(GeoModelRender, DisplayModelRayTestsEnabledPartsInOrder)
{
    GeometryModelPrivateBoundingBox list;
    // Builds a right triangle with legs of length 2 at z = 0 and moves it to the given depth by a
    // transform alone. A ray test that ignored the transform would find all triangles at the same
    // distance.
    auto makeTriangle = [](double z, unsigned int mask) {
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
        vertices->add(zvl::Vec3f(0, 0, 0));
        vertices->add(zvl::Vec3f(2, 0, 0));
        vertices->add(zvl::Vec3f(0, 2, 0));
        zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
        for (unsigned int i : {0u, 1u, 2u}) indices->add(i);
        zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> set = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
        // The set covers a range of the index array, here all three entries from 0 on.
        set->setIndices(indices.p(), 0, 3);
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        geo->setVertexArray(vertices.p());
        geo->addPrimitiveSet(set.p());
        zvl::ref<zvl::Part> part = new zvl::Part;
        part->setDrawable(geo.p());
        part->setEnableMask(mask);
        zvl::ref<zvl::Transform> transform = new zvl::Transform;
        transform->setWorldTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(0, 0, z)));
        part->setTransform(transform.p());
        return part;
    };
    // Mask 3 has bits 1 and 2, mask 1 has just the first. The farthest triangle is added first, so
    // list order and distance order differ.
    zvl::ref<zvl::Part> far = makeTriangle(-5, 3), drawOnly = makeTriangle(-2, 1), near = makeTriangle(-1, 3);
    list.addPart(far.p());
    list.addPart(drawOnly.p());
    list.addPart(near.p());

    // Runs straight down from z = 10 through (0.5, 0.5), which lies inside all three triangles
    // because x + y is less than 2.
    const zvl::Ray ray(zvl::Vec3d(0.5, 0.5, 10), zvl::Vec3d(0, 0, -1));
    zvl::HitItemCollection hits;
    // The request asks for mask 2: 3 & 2 passes and 1 & 2 gives 0, which skips the middle
    // triangle. Hits come in list order and not by distance, so the far one at 15 precedes the
    // near one at 11.
    EXPECT_TRUE(list.rayIntersect(zvl::RayIntersectSpec(&ray, nullptr, nullptr, 2), &hits));
    ASSERT_EQ(2u, hits.count());
    EXPECT_EQ(far.p(), hits.item(0)->part());
    EXPECT_EQ(near.p(), hits.item(1)->part());
    EXPECT_DOUBLE_EQ(11.0, hits.item(1)->distanceAlongRay());
    EXPECT_EQ(zvl::Vec3d(0.5, 0.5, -1), hits.item(1)->intersectionPoint());

    zvl::HitItemCollection none;
    // The list has a mask of its own that is tested as well: 1 & 2 is 0, so no part is reached,
    // whatever its own mask.
    list.setPartEnableMask(1);
    EXPECT_FALSE(list.rayIntersect(zvl::RayIntersectSpec(&ray, nullptr, nullptr, 2), &none)) << "the list's own mask";
    // Opens the list's mask again, so the next two misses come from the ray and not from the mask.
    list.setPartEnableMask(0xFFFFFFFFu);
    EXPECT_FALSE(list.rayIntersect(zvl::RayIntersectSpec(nullptr, nullptr, nullptr, 3), &none)) << "no ray";
    // At (3, 3) the sum is 6, well outside the triangles, so this ray passes the masks and still
    // hits nothing.
    const zvl::Ray beside(zvl::Vec3d(3, 3, 10), zvl::Vec3d(0, 0, -1));
    EXPECT_FALSE(list.rayIntersect(zvl::RayIntersectSpec(&beside, nullptr, nullptr, 3), &none));
    // Shared by the three failed requests, so it also shows that none of them left a partial hit
    // behind.
    EXPECT_EQ(0u, none.count());
}
