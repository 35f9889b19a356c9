/*
 * Checks the effects that change how a part is drawn: their defaults, clones, value checks and
 * change tracking, and the render states that a texture effect keeps. An effect holds the value
 * last set and the value applied at the last model update; setting a value marks the effect and
 * its model, and update() applies it. kGeoEffectCases takes one test body through the effect
 * kinds, and AttachedEffect supplies an effect inside a rebuilt model with an empty dirty mask.
 * Tests that need the private state read it through m_pimpl.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnImage.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlSampler.h"
#include "zvlTexture.h"
#include "zvlTextureImage.h"

#include <cmath>
#include <functional>

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;

namespace {

// The flag is read from the concrete class, so the visitor calls the generic lambda with the
// effect cast to its own type. The result leaves through the captured variable, because the lambda
// returns nothing.
bool effectDirty(Effect* effect)
{
    bool dirty = false;
    visitGeoEffectKind(effect, [&dirty](auto* typed) { dirty = typed->m_pimpl->dirty(); });
    return dirty;
}

// One row for each effect kind, with factories that make a new effect on every call, so no test
// run sees values left by another.
struct EffectKindCase
{
    const char* name;
    // The expected type() as a plain number, so a reordered enumeration is noticed.
    int type;
    // The default constructor leaves an effect dirty, although its values are the defaults.
    std::function<PtrRef<Effect>()> makeDefault;
    std::function<PtrRef<Effect>()> makeWithDefaults;  // null: always created dirty
    // Values that differ from the defaults, so that a clone which lost them can be told from one
    // that kept them. Kinds without constructor values use the default constructor here too.
    std::function<PtrRef<Effect>()> makeWithOthers;
    // Checks the clone of makeWithOthers() after its non-constructor values changed.
    std::function<void(Effect* original, Effect* clone)> checkClone;
};

PtrRef<Image> makeGeoImage(unsigned char red)
{
    PtrRef<Image> image = new Image(2, 1);
    // Only the first of the two pixels is set. Its red value tells images apart and can be read
    // back as the first byte of the texture.
    image->setPixel(0, 0, red, 0, 0, 255);
    return image;
}

const PtrRef<Image>& sharedGeoImage()
{
    // Created at the first call and then kept, so the table and the tests can compare image
    // pointers. A test that changes its image makes its own instead of using this one.
    static const PtrRef<Image> s_image = makeGeoImage(9);
    return s_image;
}

// The third and fourth entries of a row differ in an important way: a default constructed effect
// is dirty, while one constructed with the same default values is clean. Eye lift, polygon offset
// and halo have no such constructor and give null there.
const EffectKindCase kGeoEffectCases[] = {
    {"color", 0, [] { return PtrRef<Effect>(new EffectColor); },
     [] { return PtrRef<Effect>(new EffectColor(QLN_GEO_DEFAULT_COLOR)); },
     [] { return PtrRef<Effect>(new EffectColor(Color3f(1, 0, 0))); },
     [](Effect* o, Effect* c) {
         // The ambient intensity is not a constructor value. The clone taken after this call keeps
         // the color but has the default 0.2 again, not 0.7.
         static_cast<EffectColor*>(o)->setAmbientIntensity(0.7f);
         PtrRef<Effect> again = o->clone();
         auto* copy = static_cast<EffectColor*>(again.p());
         EXPECT_EQ(Color3f(1, 0, 0), copy->color());
         EXPECT_EQ(0.2f, copy->ambientIntensity());
         EXPECT_EQ(0.5f, static_cast<EffectColor*>(c)->specularIntensity());
     }},
    {"opacity", 1, [] { return PtrRef<Effect>(new EffectOpacity); }, [] { return PtrRef<Effect>(new EffectOpacity(1.0f)); },
     [] { return PtrRef<Effect>(new EffectOpacity(0.5f)); },
     [](Effect*, Effect* c) { EXPECT_EQ(0.5f, static_cast<EffectOpacity*>(c)->opacity()); }},
    {"front and back color", 2, [] { return PtrRef<Effect>(new EffectFrontAndBackColor); },
     [] { return PtrRef<Effect>(new EffectFrontAndBackColor(QLN_GEO_DEFAULT_COLOR, QLN_GEO_DEFAULT_COLOR)); },
     [] { return PtrRef<Effect>(new EffectFrontAndBackColor(Color3f(1, 0, 0), Color3f(0, 1, 0))); },
     [](Effect* o, Effect*) {
         // As with the single color, a clone takes over both colors, while the specular intensity
         // returns to 0.5.
         static_cast<EffectFrontAndBackColor*>(o)->setSpecularIntensity(0.9f);
         PtrRef<Effect> again = o->clone();
         auto* copy = static_cast<EffectFrontAndBackColor*>(again.p());
         EXPECT_EQ(Color3f(1, 0, 0), copy->frontColor());
         EXPECT_EQ(Color3f(0, 1, 0), copy->backColor());
         EXPECT_EQ(0.5f, copy->specularIntensity());
     }},
    {"front and back opacity", 3, [] { return PtrRef<Effect>(new EffectFrontAndBackOpacity); },
     [] { return PtrRef<Effect>(new EffectFrontAndBackOpacity(1.0f, 1.0f)); },
     [] { return PtrRef<Effect>(new EffectFrontAndBackOpacity(0.25f, 0.75f)); },
     [](Effect*, Effect* c) {
         // Two different values show that front and back are not exchanged.
         EXPECT_EQ(0.25f, static_cast<EffectFrontAndBackOpacity*>(c)->frontOpacity());
         EXPECT_EQ(0.75f, static_cast<EffectFrontAndBackOpacity*>(c)->backOpacity());
     }},
    {"texture", 4, [] { return PtrRef<Effect>(new EffectTexture); },
     [] { return PtrRef<Effect>(new EffectTexture(nullptr)); },
     [] { return PtrRef<Effect>(new EffectTexture(sharedGeoImage().p())); },
     [](Effect* o, Effect*) {
         static_cast<EffectTexture*>(o)->setSamplerWrapMode(EffectTexture::CLAMP_TO_EDGE);
         static_cast<EffectTexture*>(o)->setBorderColor(Color4f(1, 1, 1, 1));
         PtrRef<Effect> again = o->clone();
         auto* copy = static_cast<EffectTexture*>(again.p());
         // The clone refers to the same image and does not copy it. The wrap mode and border color
         // set above return to their defaults.
         EXPECT_EQ(sharedGeoImage().p(), copy->image());
         EXPECT_EQ(EffectTexture::REPEAT, copy->samplerWrapMode());
         EXPECT_EQ(Color4f(0, 0, 0, 0), copy->borderColor());
     }},
    {"eye lift", 5, [] { return PtrRef<Effect>(new EffectEyeLift); }, nullptr,
     [] { return PtrRef<Effect>(new EffectEyeLift); }, [](Effect*, Effect*) {}},
    {"polygon offset", 6, [] { return PtrRef<Effect>(new EffectPolygonOffset); }, nullptr,
     [] { return PtrRef<Effect>(new EffectPolygonOffset); }, [](Effect*, Effect*) {}},
    {"halo", 7, [] { return PtrRef<Effect>(new EffectHalo); }, nullptr, [] { return PtrRef<Effect>(new EffectHalo); },
     [](Effect*, Effect*) {}},
    {"lighting", 8, [] { return PtrRef<Effect>(new EffectLighting); }, [] { return PtrRef<Effect>(new EffectLighting(true)); },
     [] { return PtrRef<Effect>(new EffectLighting(false)); },
     [](Effect*, Effect* c) { EXPECT_FALSE(static_cast<EffectLighting*>(c)->lighting()); }},
    {"line width", 9, [] { return PtrRef<Effect>(new EffectLineWidth); }, [] { return PtrRef<Effect>(new EffectLineWidth(1)); },
     [] { return PtrRef<Effect>(new EffectLineWidth(3)); },
     [](Effect*, Effect* c) { EXPECT_EQ(3u, static_cast<EffectLineWidth*>(c)->width()); }},
    {"point size", 10, [] { return PtrRef<Effect>(new EffectPointSize); }, [] { return PtrRef<Effect>(new EffectPointSize(1)); },
     [] { return PtrRef<Effect>(new EffectPointSize(4)); },
     [](Effect*, Effect* c) { EXPECT_EQ(4u, static_cast<EffectPointSize*>(c)->size()); }},
};

using GeoEffect = geotest::GeoTest;

// An attached effect in a rebuilt model (clean, mask 0).
struct AttachedEffect
{
    // The members are declared with the model first and the part second, and they are initialized
    // in that order.
    explicit AttachedEffect(Effect* effect) : model(new GeometryModel), part(new Part(new DataPoints({Vec3d()})))
    {
        // The effect is added before the update, so the rebuild applies its values and leaves it
        // clean.
        part->settings()->addEffect(effect);
        model->addPart(part.p());
        model->update(false);
    }
    unsigned int mask() const { return model->m_pimpl->dirtyMask(); }

    PtrRef<GeometryModel> model;
    PtrRef<Part> part;
};

} // namespace

TEST_F(GeoEffect, KindsCodesDefaultsCleanlinessAndClones)
{
    for (const EffectKindCase& c : kGeoEffectCases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<Effect> byDefault = c.makeDefault();
        EXPECT_EQ(c.type, byDefault->type());
        EXPECT_TRUE(effectDirty(byDefault.p()));
        if (c.makeWithDefaults)
        {
            // The temporary reference lives until the end of the full expression, so the raw
            // pointer stays valid during the call.
            EXPECT_FALSE(effectDirty(c.makeWithDefaults().p()));
        }
        PtrRef<Effect> other = c.makeWithOthers();
        EXPECT_TRUE(effectDirty(other.p()));

        PtrRef<Effect> clone = other->clone();
        ASSERT_TRUE(clone);
        // A clone must be an object of its own and not another reference to the same one.
        EXPECT_NE(other.p(), clone.p());
        EXPECT_EQ(c.type, clone->type());
        // A clone belongs to no model until it is added to a part.
        visitGeoEffectKind(clone.p(), [](auto* typed) { EXPECT_EQ(nullptr, typed->m_pimpl->model()); });
        c.checkClone(other.p(), clone.p());

        // A rebuild consumes every kind: clean afterwards.
        AttachedEffect attached(other.p());
        EXPECT_FALSE(effectDirty(other.p()));
    }
}

TEST_F(GeoEffect, DefaultsOfTheValueKinds)
{
    EffectColor color;
    // The components are 130/256 and 164/256, which a float holds exactly, so they can be compared
    // for equality.
    EXPECT_EQ(Color3f(0.0f, 0.5078125f, 0.640625f), color.color());
    EXPECT_EQ(0.2f, color.ambientIntensity());
    EXPECT_EQ(0.5f, color.specularIntensity());
    EXPECT_EQ(1.0f, EffectOpacity().opacity());
    EXPECT_TRUE(EffectLighting().lighting());
    EXPECT_EQ(1u, EffectLineWidth().width());
    EXPECT_EQ(1u, EffectPointSize().size());
    EffectPolygonOffset offset;
    // By default the offset applies to filled polygons and not to lines.
    EXPECT_TRUE(offset.m_pimpl->fillMode(true));
    EXPECT_FALSE(offset.m_pimpl->lineMode(true));
    EXPECT_EQ(1.0, offset.m_pimpl->units(true));
    EXPECT_EQ(1.0, EffectEyeLift().m_pimpl->factor(true));
    EffectTexture texture;
    EXPECT_EQ(nullptr, texture.image());
    EXPECT_EQ(EffectTexture::LINEAR_MIPMAP_LINEAR, texture.samplerMinifyingFilter());
    EXPECT_EQ(EffectTexture::LINEAR, texture.samplerMagnificationFilter());
    EXPECT_EQ(Color4f(0, 0, 0, 0), texture.borderColor());
}

TEST_F(GeoEffect, ValueBackToAppliedIsCleanWhileModelBitStays)
{
    // Constructed with the default value, so the effect starts out clean and its applied value is
    // 1.0.
    PtrRef<EffectOpacity> effect = new EffectOpacity(1.0f);
    AttachedEffect attached(effect.p());
    effect->setOpacity(0.5f);
    EXPECT_TRUE(effect->m_pimpl->dirty());
    EXPECT_EQ(Private::EFFECT, attached.mask());
    // With false the getter gives the value of the last update, which is still 1.0 although 0.5
    // has been set.
    EXPECT_EQ(1.0f, effect->m_pimpl->opacity(false));
    effect->setOpacity(1.0f);
    // The effect compares the set value with the applied one, and both are 1.0 again. The model
    // can't take its mark back in the same way: its bit stays until the next update.
    EXPECT_FALSE(effect->m_pimpl->dirty());
    EXPECT_EQ(Private::EFFECT, attached.mask());

    effect->setOpacity(0.25f);
    attached.model->update(false);
    EXPECT_EQ(0.25f, effect->m_pimpl->opacity(false)) << "applied at the rebuild";
}

TEST_F(GeoEffect, SharedEffectIsAppliedOnceAndCleanAtItsOtherUses)
{
    PtrRef<EffectColor> effect = new EffectColor(Color3f(1, 0, 0));
    AttachedEffect attached(effect.p());
    PtrRef<Part> second = new Part(new DataPoints({Vec3d()}));
    second->settings()->addEffect(effect.p());
    // Added twice to the same part on purpose, to have a repeated use within one part as well as
    // across two.
    second->settings()->addEffect(effect.p());
    attached.model->addPart(second.p());
    effect->setColor(Color3f(0, 0, 1));
    attached.model->update(false);
    // The update meets the same effect at three places. The new color must be applied and the
    // effect must end up clean, whichever use comes first.
    EXPECT_FALSE(effect->m_pimpl->dirty());
    EXPECT_EQ(Color3f(0, 0, 1), effect->m_pimpl->color(false));
    // Counts uses and not models: one in the first part and two in the second.
    EXPECT_EQ(3u, effect->m_pimpl->modelCount());
}

TEST_F(GeoEffect, ValidationMessagesAndContinuedValues)
{
    geotest::expectAssert([] { EffectColor(Color3f(1.5f, 0, 0)); }, "color.isValid()",
                          "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    // The front color is valid, so it is the separate check of the back color that has to fail.
    geotest::expectAssert([] { EffectFrontAndBackColor().setColor(Color3f(0, 0, 0), Color3f(0, -1, 0)); },
                          "backColor.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    geotest::expectAssert([] { EffectTexture().setAmbientIntensity(-0.1f); }, "intensity >= 0.0f && intensity <= 1.0f",
                          "Invalid ambient intensity specified. Value must be in the 0.0 to 1.0 range.");
    // NaN makes both comparisons false. The check asks whether the value is inside the range, so
    // it refuses NaN; a test for being outside would let it pass.
    geotest::expectAssert([] { EffectColor().setSpecularIntensity(std::nanf("")); },
                          "intensity >= 0.0f && intensity <= 1.0f",
                          "Invalid specular intensity specified. Value must be in the 0.0 to 1.0 range.");
    geotest::expectAssert([] { EffectPointSize().setSize(0); }, "size > 0", "Point size must be > 0");

    geotest::ContinueOnAssert continueOnAssert;
    EffectColor color;
    color.setAmbientIntensity(1.5f);
    // When execution goes on after the failed check, the value is stored as given and not clamped
    // to 1.0.
    EXPECT_EQ(1.5f, color.ambientIntensity());
    EXPECT_EQ(1u, continueOnAssert.count());
    // An invalid constructor argument is reported twice, so a total of three has been reached
    // here.
    EffectColor invalid(Color3f(2, 0, 0));
    EXPECT_EQ(2u, continueOnAssert.countOf("color.isValid()")) << "constructor and setter both check";
    // This constructor reports only once and keeps the 0, which brings the total to four.
    EffectLineWidth width(0);
    EXPECT_EQ(1u, continueOnAssert.countOf("Line width must be > 0"));
    EXPECT_EQ(0u, width.width());
    // Values just inside the range pass.
    color.setSpecularIntensity(0.0f);
    color.setSpecularIntensity(1.0f);
    // The total is still 1 + 2 + 1 = 4: both ends of the range are allowed.
    EXPECT_EQ(4u, continueOnAssert.count());
}

TEST_F(GeoEffect, TextureSettingsMarkOnlyWhenChanged)
{
    PtrRef<EffectTexture> effect = new EffectTexture(sharedGeoImage().p());
    AttachedEffect attached(effect.p());
    // These three calls set the values that the effect already has, so neither the effect nor the
    // model is marked.
    effect->setSamplerWrapMode(EffectTexture::REPEAT);
    effect->setBorderColor(Color4f(0, 0, 0, 0));
    effect->setSpecularIntensity(0.5f);
    EXPECT_EQ(0u, attached.mask());
    EXPECT_FALSE(effect->m_pimpl->dirty());
    // The default is LINEAR, so this is the first real change.
    effect->setSamplerMagnificationFilter(EffectTexture::NEAREST);
    EXPECT_EQ(Private::EFFECT, attached.mask());
    EXPECT_TRUE(effect->m_pimpl->dirty());
}

TEST_F(GeoEffect, TextureRenderStatesAreCachedPerImageVersionAndSetting)
{
    // The test raises the version of this image, so it does not use the shared one.
    PtrRef<Image> image = makeGeoImage(200);
    PtrRef<EffectTexture> effect = new EffectTexture(image.p());
    AttachedEffect attached(effect.p());
    // The first image in a new model gets id 1.
    ASSERT_EQ(1, effect->m_pimpl->id(true));

    zvl::RenderStateTextureBindings* bindings = effect->m_pimpl->renderStateTextureBindings();
    ASSERT_NE(nullptr, bindings);
    // Asking again without a change must return the same object and not build a new one.
    EXPECT_EQ(bindings, effect->m_pimpl->renderStateTextureBindings());
    ASSERT_EQ(1u, bindings->bindingCount());
    EXPECT_EQ("u_texture2D", bindings->samplerUniformName(0));
    // 5 is the converted code of the default LINEAR_MIPMAP_LINEAR.
    EXPECT_EQ(5, static_cast<int>(bindings->sampler(0)->minFilter()));
    // The first byte is the red value given to makeGeoImage.
    EXPECT_EQ(200, bindings->texture(0)->image()->ptr()[0]);
    EXPECT_TRUE(bindings->texture(0)->isMipmapGenerationEnabled());

    // The lit and unlit variants are kept side by side, as they differ in their texture function.
    // Asking for one does not replace the other, which the last check of this group confirms.
    zvl::RenderStateTextureMapping_FF* lit = effect->m_pimpl->renderStateTextureMapping_FF(true);
    zvl::RenderStateTextureMapping_FF* unlit = effect->m_pimpl->renderStateTextureMapping_FF(false);
    EXPECT_NE(lit, unlit);
    EXPECT_EQ(0, static_cast<int>(lit->textureFunction()));
    EXPECT_EQ(1, static_cast<int>(unlit->textureFunction()));
    EXPECT_EQ(0, static_cast<int>(lit->texture()->mipmapGeneration()));
    EXPECT_EQ(lit, effect->m_pimpl->renderStateTextureMapping_FF(true));

    // Holding a reference keeps the old object alive. Otherwise it could be freed and the new one
    // placed at the same address, and comparing the pointers would prove nothing.
    zvl::ref<zvl::RenderStateTextureBindings> keep = bindings;
    image->incrementVersion();
    // The effect itself was not touched: the higher version of the image is enough to have the
    // bindings rebuilt.
    EXPECT_NE(keep.p(), effect->m_pimpl->renderStateTextureBindings()) << "new image content";

    // Now holds the bindings of the new version, so the next comparison shows the effect of the
    // wrap mode alone.
    keep = effect->m_pimpl->renderStateTextureBindings();
    effect->setSamplerWrapMode(EffectTexture::MIRRORED_REPEAT);
    zvl::RenderStateTextureBindings* rebuilt = effect->m_pimpl->renderStateTextureBindings();
    EXPECT_NE(keep.p(), rebuilt);
    // MIRRORED_REPEAT converts to 3, so the rebuilt sampler has really taken the new setting.
    EXPECT_EQ(3, static_cast<int>(rebuilt->sampler(0)->wrapMode()));

    // Both variants are held, again so that a new object can't have an old address.
    zvl::ref<zvl::RenderStateTextureMapping_FF> keepLit = effect->m_pimpl->renderStateTextureMapping_FF(true);
    zvl::ref<zvl::RenderStateTextureMapping_FF> keepUnlit = effect->m_pimpl->renderStateTextureMapping_FF(false);
    PtrRef<Image> other = makeGeoImage(7);
    effect->setImage(other.p());
    // The returned id is not used. The call lets the model deal with the new image before the
    // mapping states are asked for.
    attached.model->m_pimpl->textureId(other.p());
    EXPECT_NE(keepLit.p(), effect->m_pimpl->renderStateTextureMapping_FF(true));
    // A new image must replace both variants, not only the one asked for first.
    EXPECT_NE(keepUnlit.p(), effect->m_pimpl->renderStateTextureMapping_FF(false));
}

TEST_F(GeoEffect, TextureCodeConversions)
{
    // One code is read both as a wrap mode and as a filter, and each reading is converted for the
    // two kinds of render state.
    struct Case
    {
        int code;
        int wrap;
        int filter;
        int wrapFF;
        int filterFF;
    };
    // Codes -1 and 6 lie outside both enumerations and give 0 everywhere. 4 and 5 are filters but
    // not wrap modes, so only their wrap results fall back to 0. The _FF values are no plain
    // casts: filters 3 and 4 change places, and wrap modes 2 and 3 become 1 and 0.
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 1, 2},   {3, 3, 3, 0, 4},
                          {4, 0, 4, 0, 3}, {5, 0, 5, 0, 5}, {-1, 0, 0, 0, 0}, {6, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        const auto wrap = static_cast<EffectTexture::SamplerWrapMode>(c.code);
        const auto filter = static_cast<EffectTexture::SamplerFilter>(c.code);
        EXPECT_EQ(c.wrap, static_cast<int>(EffectTexturePrivate::toZvlWrapMode(wrap)));
        EXPECT_EQ(c.filter, static_cast<int>(EffectTexturePrivate::toZvlFilter(filter)));
        EXPECT_EQ(c.wrapFF, static_cast<int>(EffectTexturePrivate::toZvlWrapMode_FF(wrap)));
        EXPECT_EQ(c.filterFF, static_cast<int>(EffectTexturePrivate::toZvlFilter_FF(filter)));
    }
}

TEST_F(GeoEffect, ResultMappingTextureSettings)
{
    PtrRef<EffectTexture> effect = EffectTexture::createResultMapping(sharedGeoImage().p());
    EXPECT_EQ(sharedGeoImage().p(), effect->image());
    // Nearest filtering takes single texels, so neighbouring result colors are not blended into
    // one that stands for another value. Clamping keeps coordinates beyond one end from wrapping
    // around to the other.
    EXPECT_EQ(EffectTexture::NEAREST, effect->samplerMinifyingFilter());
    EXPECT_EQ(EffectTexture::NEAREST, effect->samplerMagnificationFilter());
    EXPECT_EQ(EffectTexture::CLAMP_TO_EDGE, effect->samplerWrapMode());
    // Lower than the 0.5 that an ordinary texture effect starts with.
    EXPECT_EQ(0.1f, effect->specularIntensity());
    EXPECT_EQ(0.2f, effect->ambientIntensity());
    EXPECT_EQ(Color4f(0, 0, 0, 0), effect->borderColor());
}

TEST_F(GeoEffect, TextureQueriesNeedAModel)
{
    // Never added to a part, so the effect has no model to ask for a texture id.
    EffectTexture effect(sharedGeoImage().p());
    geotest::expectAssert([&] { effect.m_pimpl->id(true); }, "model()", "No model present");
    geotest::expectAssert([&] { effect.m_pimpl->renderStateTextureBindings(); }, "model()", "No model present");
    geotest::ContinueOnAssert continueOnAssert;
    // When execution goes on after the failed check, the function returns null and does not use
    // the absent model.
    EXPECT_EQ(nullptr, effect.m_pimpl->renderStateTextureMapping_FF(true));
}
