/*
 * Exercises the objects that hold a scene together: uniform sets, effects, shader programs,
 * clipping uniforms, textures, primitive sets, parts and the model that lists them. Several tests
 * fill a holder and compare raw pointers on reading back, so that the same object is required and
 * not merely an equal one. Bounding boxes are computed on request, so the box tests call an update
 * method after changing a part and before reading its box. The visibility and ray tests select
 * parts by bit masks.
 */
#include "zvlArray.h"
#include "zvlCamera.h"
#include "zvlClipPlaneSet.h"
#include "zvlClippingUniformSetController.h"
#include "zvlCullSettings.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlHitItemCollection.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPartRenderHintCollection.h"
#include "zvlRay.h"
#include "zvlRayIntersectSpec.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlSampler.h"
#include "zvlShaderProgram.h"
#include "zvlShaderProgramGenerator.h"
#include "zvlShaderSourceProvider.h"
#include "zvlTexture.h"
#include "zvlTextureImage.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Ident = zvl::ShaderSourceRepository::ShaderIdent;

TEST(SceneHolders, UniformSetKeepsOneUniformPerNameInPlace)
{
    zvl::UniformSet set;
    set.setUniform(new zvl::UniformFloat("a", 1.0f));
    set.setUniform(new zvl::UniformFloat("b", zvl::Vector3<float>(1.0f, 2.0f, 3.0f)));
    // Same name as the first uniform, so it takes over slot 0 instead of becoming a third entry;
    // "b" stays at index 1.
    set.setUniform(new zvl::UniformFloat("a", 5.0f));
    ASSERT_EQ(2u, set.count());
    EXPECT_EQ("a", set.uniform(0)->name());
    const auto* a = dynamic_cast<const zvl::UniformFloat*>(set.uniformByName("a"));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(std::vector<float>{5.0f}, a->values());
    // One Vector3 counts as three float values, not as one.
    EXPECT_EQ(3u, dynamic_cast<const zvl::UniformFloat*>(set.uniform(1))->valueCount());
    EXPECT_EQ(nullptr, set.uniformByName("c"));
}

TEST(SceneHolders, EffectKeepsOneRenderStatePerKind)
{
    zvl::Effect effect;
    zvl::ref<zvl::RenderStateClipPlanes_FF> first = new zvl::RenderStateClipPlanes_FF;
    zvl::ref<zvl::RenderStateClipPlanes_FF> second = new zvl::RenderStateClipPlanes_FF;
    effect.setRenderState(first.p());
    effect.setRenderState(new zvl::RenderStateTextureBindings);
    // A second state of the clip-plane kind pushes out the first. With the texture bindings in
    // between, three calls leave two states, and the pointer check shows that the later one won.
    effect.setRenderState(second.p());
    EXPECT_EQ(2u, effect.renderStateCount());
    EXPECT_EQ(second.p(), effect.renderState(zvl::RenderState::CLIP_PLANES_FF));
    effect.removeRenderState(zvl::RenderState::CLIP_PLANES_FF);
    EXPECT_EQ(nullptr, effect.renderState(zvl::RenderState::CLIP_PLANES_FF));
}

TEST(SceneHolders, GeneratorKeepsSnippetOrderAndProgramKeepsDefaults)
{
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(true);
    zvl::ShaderProgramGenerator gen("prog", zvl::ShaderSourceProvider::instance(), caps);
    gen.addVertexCode(Ident(21));
    // 6 is added before 3 on purpose: a generator that sorted its snippets would give 3, 6 and
    // fail the comparison below.
    gen.addFragmentCode(Ident(6));
    gen.addFragmentCode(Ident(3));
    zvl::ref<zvl::ShaderProgram> program = gen.generate();
    EXPECT_EQ("prog", program->programName());
    EXPECT_EQ(std::vector<Ident>{Ident(21)}, program->vertexSnippets());
    EXPECT_EQ((std::vector<Ident>{Ident(6), Ident(3)}), program->fragmentSnippets());

    zvl::UniformSet extra;
    extra.setUniform(new zvl::UniformFloat("u_alpha", 0.5f));
    program->setDefaultUniform(new zvl::UniformFloat("u_alpha", 1.0f));
    // The incoming set wins over a default of the same name: u_alpha goes from 1.0 to 0.5 and the
    // count stays at 1.
    program->setDefaultUniformsFromUniformSet(extra);
    ASSERT_EQ(1u, program->defaultUniforms().count());
    EXPECT_EQ(0.5f, dynamic_cast<const zvl::UniformFloat*>(program->defaultUniforms().uniform(0))->values()[0]);
}

TEST(SceneHolders, ClippingControllerCarriesPlanesInItsUniforms)
{
    zvl::ClippingUniformSetController controller;
    zvl::ClipPlaneSet set;
    set.addPlane(zvl::Plane(1, 0, 0, 2));
    set.addPlane(zvl::Plane(0, 1, 0, 3));
    controller.setFromClipPlaneSet(set);
    // Adding a plane after the set was taken over extends it, so this one becomes index 2.
    controller.addPlane(zvl::Plane(0, 0, 1, 4));
    ASSERT_EQ(3u, controller.planeCount());
    EXPECT_EQ(zvl::Plane(0, 1, 0, 3), controller.plane(1));
    const auto* planes = dynamic_cast<const zvl::UniformFloat*>(controller.uniformSet()->uniformByName("u_clipPlanes"));
    ASSERT_NE(nullptr, planes);
    // Each plane takes four floats, so three planes give 12.
    EXPECT_EQ(12u, planes->valueCount());
    // Index 11 is 2 * 4 + 3, the last coefficient of the third plane, which is 4.
    EXPECT_EQ(4.0f, planes->values()[11]);
    controller.clear();
    EXPECT_EQ(0u, controller.planeCount());
    // The count uniform has to follow the clearing as well, because it is a value of its own
    // beside the plane array. It is stored as a float, hence the comparison with 0.0f.
    EXPECT_EQ(0.0f, dynamic_cast<const zvl::UniformFloat*>(controller.uniformSet()->uniformByName("u_clipPlaneCount"))->values()[0]);
}

TEST(SceneHolders, TextureImageTakesRgbaBytes)
{
    const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    zvl::TextureImage image;
    // Two pixels by one at four bytes each use up the 8 bytes of the array exactly.
    ASSERT_TRUE(image.setData(rgba, 2, 1));
    EXPECT_EQ(2u, image.width());
    EXPECT_EQ(8u, image.byteCount());
    // Byte 6 is 1 * 4 + 2, the blue of the second pixel.
    EXPECT_EQ(7, image.ptr()[6]);
    // A null pointer throws before the image is changed: the width read next is still 2 and not
    // the 1 asked for here.
    EXPECT_THROW(image.setData(nullptr, 1, 1), std::logic_error);
    EXPECT_EQ(2u, image.width());
}

TEST(SceneHolders, SamplerAndBindingsReadBack)
{
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    zvl::ref<zvl::Texture> texture = new zvl::Texture(image.p());
    EXPECT_FALSE(texture->isMipmapGenerationEnabled());
    texture->enableMipmapGeneration(true);
    EXPECT_TRUE(texture->isMipmapGenerationEnabled());
    zvl::ref<zvl::Sampler> sampler = new zvl::Sampler;
    sampler->setWrapMode(zvl::Sampler::WrapMode(2));
    sampler->setMinFilter(zvl::Sampler::Filter(5));
    sampler->setBorderColor(zvl::Color4f(0.1f, 0.2f, 0.3f, 0.4f));
    zvl::RenderStateTextureBindings bindings;
    bindings.addBinding(texture.p(), sampler.p(), "u_texture2D");
    ASSERT_EQ(1u, bindings.bindingCount());
    EXPECT_EQ(texture.p(), bindings.texture(0));
    EXPECT_EQ("u_texture2D", bindings.samplerUniformName(0));
    // The numbers are compared through casts, so the test depends on the enum values surviving the
    // round trip and not on their names.
    EXPECT_EQ(2, static_cast<int>(bindings.sampler(0)->wrapMode()));
    EXPECT_EQ(5, static_cast<int>(bindings.sampler(0)->minFilter()));
}

TEST(SceneHolders, ModelBasicListBoxFollowsPartsOnUpdate)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    vertices->add(zvl::Vec3f(0, 0, 0));
    vertices->add(zvl::Vec3f(1, 2, 3));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    zvl::ref<zvl::Transform> transform = new zvl::Transform;
    // The shift along x makes the part's world box differ from the box of its vertices, so a
    // forgotten transform would show.
    transform->setWorldTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(10, 0, 0)));
    part->setTransform(transform.p());

    zvl::ModelBasicList list;
    EXPECT_FALSE(list.boundingBox().isValid());
    list.addPart(part.p());
    // Adding a part does not compute the model's box; it stays invalid until the recursive update
    // below.
    EXPECT_FALSE(list.boundingBox().isValid());
    list.updateBoundingBoxesRecursive();
    ASSERT_TRUE(list.boundingBox().isValid());
    EXPECT_EQ(zvl::Vec3d(10, 0, 0), list.boundingBox().min());
    // The vertex (1, 2, 3) moved by 10 along x gives (11, 2, 3).
    EXPECT_EQ(zvl::Vec3d(11, 2, 3), list.boundingBox().max());
    list.removeAllParts();
    EXPECT_EQ(0u, list.partCount());
}

TEST(SceneHolders, RayMeetsTrianglesAtEdgesButNotBehindOrAlong)
{
    const zvl::Vec3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // One ray against the triangle a, b, c in the plane z = 0. The value t is compared for hits
    // alone; the 0 in the rows of misses is a filler.
    struct Case
    {
        const char* name;
        zvl::Vec3d origin;
        zvl::Vec3d direction;
        bool hit;
        double t;
    };
    // The distance t counts in lengths of the direction vector, which is not normalised: from z =
    // 1 along (0, 0, -2) the plane is reached at t = 0.5. The point (0.75, 0.75) is outside
    // because its coordinates add up to 1.5, beyond the edge where x + y = 1.
    const Case cases[] = {
        {"inside", zvl::Vec3d(0.25, 0.25, 2), zvl::Vec3d(0, 0, -1), true, 2.0},
        {"on an edge", zvl::Vec3d(0.5, 0, 1), zvl::Vec3d(0, 0, -2), true, 0.5},
        {"from the back", zvl::Vec3d(0.25, 0.25, -1), zvl::Vec3d(0, 0, 1), true, 1.0},
        {"outside", zvl::Vec3d(0.75, 0.75, 1), zvl::Vec3d(0, 0, -1), false, 0},
        {"behind the origin", zvl::Vec3d(0.25, 0.25, 1), zvl::Vec3d(0, 0, 1), false, 0},
        {"in the plane", zvl::Vec3d(-1, 0.25, 0), zvl::Vec3d(1, 0, 0), false, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Starts at a value that no row expects, so a hit that failed to write t would be noticed.
        double t = -1;
        EXPECT_EQ(k.hit, zvl::Ray(k.origin, k.direction).triangleIntersect(a, b, c, &t));
        if (k.hit)
        {
            EXPECT_DOUBLE_EQ(k.t, t);
        }
    }
}

// An effect takes a set's very uniforms, so later changes reach it; a
// cull-face state replaces one of its kind.
TEST(SceneHolders, EffectTakesSharedUniformsAndOneCullFaceState)
{
    zvl::ref<zvl::UniformSet> shared = new zvl::UniformSet;
    zvl::ref<zvl::UniformFloat> plane = new zvl::UniformFloat("u_clipPlane", 1.0f);
    shared->setUniform(plane.p());
    shared->setUniform(new zvl::UniformFloat("u_clipCount", 2.0f));
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    effect->setUniform(new zvl::UniformFloat("u_own", 3.0f));
    effect->setUniformsFromUniformSet(*shared);
    ASSERT_EQ(3u, effect->uniformSet().count());
    // The pointer must be the very one put into the shared set; a copy with equal values would not
    // pass.
    EXPECT_EQ(plane.p(), effect->uniformSet().uniformByName("u_clipPlane"));

    effect->setRenderState(new zvl::RenderStateCullFace);
    // Differs from the default-constructed state before it in its arguments, so the two checks at
    // the end can tell which of them was kept.
    effect->setRenderState(new zvl::RenderStateCullFace(false, zvl::RenderStateCullFace::FRONT));
    EXPECT_EQ(1u, effect->renderStateCount());
    const auto* cull = dynamic_cast<const zvl::RenderStateCullFace*>(effect->renderState(zvl::RenderState::CULL_FACE));
    ASSERT_TRUE(cull);
    EXPECT_FALSE(cull->isCullingEnabled());
    EXPECT_EQ(zvl::RenderStateCullFace::FRONT, cull->mode());
}

// The index range is found in blocks of eight: extremes in every block
// position and in the tail; a given range is taken as it is.
TEST(SceneHolders, IndexedSetKeepsItsIndexRange)
{
    // The sizes cover a lone element, a tail without a full block, exactly one block, and two
    // blocks with a tail of three.
    for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(19)})
    {
        for (size_t at = 0; at < n; ++at)
        {
            zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
            // The filler runs from 50 to 54, so the 1000 at position at is the single largest
            // index.
            for (size_t i = 0; i < n; ++i) indices->add(i == at ? 1000u : 50u + unsigned(i % 5));
            // The smallest index goes right after the largest, wrapping to the front: for n = 19
            // and at = 18 it lands at 0. With one element it would overwrite the 1000, hence the
            // condition, and then 1000 is both minimum and maximum.
            if (n > 1) indices->get((at + 1) % n) = 3u;
            zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_POINTS);
            set->setIndices(indices.p());
            // Packs both loop variables into one number: 1907 means n = 19 and at = 7.
            SCOPED_TRACE(n * 100 + at);
            EXPECT_EQ(n > 1 ? 3u : 1000u, set->minIndex());
            EXPECT_EQ(1000u, set->maxIndex());
        }
    }
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    indices->add(4);
    indices->add(9);
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_LINES);
    set->setIndicesWithRange(indices.p(), 4, 9);
    EXPECT_EQ(4u, set->minIndex());
    EXPECT_EQ(9u, set->maxIndex());
    // With an empty array the given range does not count, and the maximum is 0 instead of 9.
    set->setIndicesWithRange(new zvl::Array<unsigned int>, 4, 9);
    EXPECT_EQ(0u, set->maxIndex());
}

TEST(SceneHolders, ModelBasicListFindsPartsSharingTheMasksAndListsAllParts)
{
    zvl::ModelBasicList list;
    std::vector<zvl::ref<zvl::Part>> parts;
    for (unsigned int mask : {1u, 2u, 3u})
    {
        parts.push_back(new zvl::Part);
        parts.back()->setEnableMask(mask);
        list.addPart(parts.back().p());
    }
    // The numbers in found are positions in parts, whose masks are 1, 2 and 3 in that order.
    struct Case
    {
        unsigned int modelMask;
        unsigned int askedMask;
        std::vector<size_t> found;
    };
    // The masks of part, model and request must share a common bit. The last row shows it: the
    // part with mask 3 overlaps both 2 and 1 when each is taken alone, but 3 & 2 & 1 is 0, so
    // nothing is found.
    const Case cases[] = {
        {0xFFFFFFFFu, 0xFFFFFFFFu, {0, 1, 2}},
        {0xFFFFFFFFu, 1u, {0, 2}},
        {2u, 0xFFFFFFFFu, {1, 2}},
        {2u, 1u, {}},
    };
    for (const Case& c : cases)
    {
        list.setPartEnableMask(c.modelMask);
        zvl::PartRenderHintCollection hints;
        list.findVisibleParts(&hints, zvl::Camera(), zvl::CullSettings(), c.askedMask);
        // The sizes must agree before the loop, which reads the hints by the positions of found.
        ASSERT_EQ(c.found.size(), hints.count()) << c.modelMask << " " << c.askedMask;
        for (size_t i = 0; i < c.found.size(); ++i)
            EXPECT_EQ(parts[c.found[i]].p(), hints.part(i));
    }
    // allParts appends after what the collection holds, every part.
    zvl::Collection<zvl::Part> all;
    // Puts a part in beforehand that the model lists too. It then appears twice, at 0 and at 3, so
    // the total is 1 + 3 = 4 and duplicates are not filtered out.
    all.push_back(parts[2].p());
    list.allParts(&all);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(parts[2].p(), all[0]);
    EXPECT_EQ(parts[0].p(), all[1]);
    EXPECT_EQ(parts[2].p(), all[3]);
}

// The part's box used to be a pass over the drawable's vertices, ignoring a
// box the drawable's maker gave (vertices a shader moves); views ask for it
// on every request.
TEST(SceneHolders, PartBoxIsTheDrawablesKeptBoxMovedByTheTransform)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    vertices->add(zvl::Vec3f(0, 0, 0));
    vertices->add(zvl::Vec3f(1, 1, 1));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    // The given box reaches well beyond the vertices, which span 0 to 1, so the result tells which
    // of the two was used.
    zvl::BoundingBox given;
    given.add(zvl::Vec3d(-1, -2, -3));
    given.add(zvl::Vec3d(4, 5, 6));
    geo->setBoundingBox(given);
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    part->updateBoundingBox();
    EXPECT_EQ(zvl::Vec3d(-1, -2, -3), part->boundingBox().min());
    EXPECT_EQ(zvl::Vec3d(4, 5, 6), part->boundingBox().max());
    zvl::ref<zvl::Transform> transform = new zvl::Transform;
    transform->setWorldTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(10, 0, 0)));
    part->setTransform(transform.p());
    // The new transform enters the box with this call; the minimum x becomes -1 + 10 = 9 while y
    // and z stay.
    part->updateBoundingBox();
    EXPECT_EQ(zvl::Vec3d(9, -2, -3), part->boundingBox().min());
    // No drawable, or a drawable without vertices: no box.
    part->setDrawable(zvl::ref<zvl::DrawableGeo>(new zvl::DrawableGeo).p());
    part->updateBoundingBox();
    EXPECT_FALSE(part->boundingBox().isValid());
}

TEST(SceneHolders, ModelBasicListRayHitsItsVisibleParts)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    vertices->add(zvl::Vec3f(0, 0, 0));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    indices->add(0u);
    // A point primitive with one index is enough for a hit: the ray below starts at z = 5 and runs
    // straight through the vertex at the origin.
    zvl::ref<zvl::PrimitiveSetIndexedUInt> points = new zvl::PrimitiveSetIndexedUInt(zvl::PT_POINTS);
    points->setIndices(indices.p());
    geo->addPrimitiveSet(points.p());
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setDrawable(geo.p());
    part->setEnableMask(2u);
    zvl::ModelBasicList list;
    list.addPart(part.p());
    const zvl::Ray ray(zvl::Vec3d(0, 0, 5), zvl::Vec3d(0, 0, -1));
    // The part has mask 2, so a request with 2 finds it and one with 1 shares no bit and must
    // leave the collection empty.
    for (unsigned int mask : {2u, 1u})
    {
        zvl::ref<zvl::RayIntersectSpec> spec = new zvl::RayIntersectSpec(&ray, nullptr, nullptr, mask);
        zvl::ref<zvl::HitItemCollection> hits = new zvl::HitItemCollection;
        EXPECT_EQ(mask == 2u, list.rayIntersect(*spec, hits.p())) << mask;
        EXPECT_EQ(mask == 2u ? 1u : 0u, hits->count()) << mask;
    }
}
