// One part's settings as a "part_settings" set: the keys against the
// schema, the two-value context with its strict types and older keyword, a
// build from settings with every value and a texture changed applied to
// another part, the draw style from words and older integer codes, the
// older visual priority, textures through the image resources (shared,
// unknown names, none given), and each key applied alone.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgPartSettingsPropertyHandler_p.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgPartSettingsTexture.h"

#include "qlnImage.h"
#include "qlnImageResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::UgReaderModel;

namespace {

// The handler is a temporary made for this one call, so nothing carries over between applies
// except what the set, the resources and the part hold. A null resources pointer is passed on
// purpose in the test without image resources.
void ugApplyPart(const qln::PtrRef<qln::PropertySet>& set, qln::ImageResources* resources, PartSettings* settings)
{
    PartSettingsPropertyHandler(set.p(), resources).applyToPartSettings(settings);
}

// The context is not encoded here, so a set built this way lacks context_geometry_index and
// context_part_id. Of the 23 keys it holds 21 for a part with a texture image and 15 for one
// without, since the six texture keys then stay out.
qln::PtrRef<qln::PropertySet> ugBuildPart(const PartSettings& settings, qln::ImageResources* resources)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
    PartSettingsPropertyHandler(set.p(), resources).buildProperties(settings);
    return set;
}

// Each call makes a new image object. The tests compare images by pointer, never by content, so
// one colored pixel is enough, and two calls give two different images even though their first
// pixels match.
qln::PtrRef<qln::Image> ugPartImage()
{
    qln::PtrRef<qln::Image> image = new qln::Image(2, 1);
    image->setPixel(0, 0, 10, 20, 30, 255);
    return image;
}

// Every setting the set holds away from its default, without a texture.
void ugFillPart(PartSettings* s)
{
    s->setVisible(false);
    s->setDrawStyle(PartSettings::HIDDEN_LINES_REMOVED);
    // These components are whole steps of an 8-bit channel: 0.2 * 255 is 51 and 0.4 * 255 is 102.
    // The color can therefore be compared exactly even if it is held in bytes.
    s->setColor(qln::Color3f(0.2f, 0.4f, 1.0f));
    // 0.25 * 255 is 63.75, which no 8-bit alpha can hold, so a check of the restored opacity needs
    // a tolerance of one step.
    s->setOpacity(0.25f);
    s->setSpecularIntensity(0.75f);
    s->setLighting(false);
    s->setSmoothShading(true);
    s->setLineWidth(3);
    s->setPointSize(5);
    s->setFringesVisible(false);
    s->setContourLinesVisible(false);
    s->setVectorsVisible(false);
    s->setDisplacementVisible(true);
    s->setElementSetFilteringEnabled(false);
    // Quarters such as 0.25 and 0.75 are exact in a float, which lets the tests compare them with
    // EXPECT_EQ after a trip through a set.
    s->setEyeLiftFactor(0.25f);
}

// The texture settings come in by reference, so the calls change the part that owns them directly.
// Only with an image set does a build write the other five values, so the image belongs with them
// here.
void ugFillTexture(PartSettingsTexture& t, qln::Image* image)
{
    t.setImage(image);
    t.setEnvironmentMapping(true);
    t.setRepeatFactor(2.5f);
    t.setAutoScaling(false);
    t.setModulate(true);
    t.setFilterNearest(true);
}

} // namespace

TEST(UgPartSettingsPropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The keys are reached by casting 0 to 22, so this bound has to follow the enum. With a key
    // added and the bound left alone, the new key would go unchecked.
    for (int k = 0; k < 23; ++k)
        keywords.push_back(PartSettingsPropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<PartSettingsPropertyHandler::PropertyKey>(k))
                                   .keyword());
    // Comparing whole lists pins the order as well as the spelling: position 3 must be draw_style,
    // for instance, so swapping two enum values fails even if both keywords still exist.
    EXPECT_EQ((std::vector<std::string>{"context_geometry_index", "context_part_id", "visible", "draw_style", "color",
                                        "opacity", "specular_intensity", "lighting", "smooth_shading", "line_width",
                                        "point_size", "fringes_visible", "contour_lines_visible", "vectors_visible",
                                        "displacement_visible", "element_set_filtering_enabled", "eye_lift_factor",
                                        "texture_image_name", "texture_environment_mapping", "texture_repeat_factor",
                                        "texture_auto_image_scale", "texture_modulate", "texture_filter_nearest"}),
              keywords);
    EXPECT_EQ("part_settings", PartSettingsPropertyHandler::propertySetClassType().toStdString());
}

// Decoding is all or nothing. Both values must be present, the index as an unsigned integer and
// the id as a signed one; a value of the other integer type is not converted, even when its number
// would fit.
TEST(UgPartSettingsPropertyHandler, ContextDecodesOnlyFromItsStrictTypes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, qln::Variant>> values;
        bool decodes;
    };
    // The suffix decides the type: Variant(2u) is unsigned and Variant(2) is signed. The id of -7
    // shows that negative part ids are legal, which is why the id cannot be stored unsigned.
    const std::vector<Case> cases = {
            {"current", {{"context_geometry_index", qln::Variant(2u)}, {"context_part_id", qln::Variant(-7)}}, true},
            {"older id", {{"context_geometry_index", qln::Variant(2u)}, {"contextpart_id", qln::Variant(-7)}}, true},
            {"index as INT", {{"context_geometry_index", qln::Variant(2)}, {"context_part_id", qln::Variant(-7)}}, false},
            {"id as UINT", {{"context_geometry_index", qln::Variant(2u)}, {"context_part_id", qln::Variant(7u)}}, false},
            {"no id", {{"context_geometry_index", qln::Variant(2u)}}, false},
            {"no index", {{"context_part_id", qln::Variant(-7)}}, false},
    };
    for (const Case& c : cases)
    {
        qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
        for (const auto& kv : c.values) set->setValue(kv.first, kv.second);
        qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
        PartSettingsPropertyHandler handler(set.p(), resources.p());
        // 99 appears in none of the cases, so finding it afterwards proves that the output was not
        // written.
        size_t index = 99;
        int id = 99;
        EXPECT_EQ(c.decodes, handler.decodeContext(&index, &id)) << c.name;
        // On failure both outputs must keep their 99, also where one of the two values was fine.
        // With "no id" the index 2 is readable, yet it must not reach the caller, so both have to
        // be checked before either is written.
        EXPECT_EQ(c.decodes ? 2u : 99u, index) << c.name;
        EXPECT_EQ(c.decodes ? -7 : 99, id) << c.name;
    }
    qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    PartSettingsPropertyHandler handler(set.p(), resources.p());
    // The index is stored in 32 bits and its upper part is dropped: 0x100000003 is 2^32 + 3, so 3
    // is what the set holds. Indices below 2^32 are unaffected.
    handler.encodeContext(size_t(0x100000003), 12);
    EXPECT_EQ(qln::Variant(3u), set->value("context_geometry_index"));
    EXPECT_EQ(qln::Variant(12), set->value("context_part_id"));
    size_t index = 0;
    // One null output is enough to be refused, since the check asks for both pointers. The valid
    // index pointer beside it makes the id pointer the sole cause.
    asserttest::expectAssertRefused([&] { (void)handler.decodeContext(&index, nullptr); }, "geoIdx && partId", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// The set is built from part 10, applied to part 20, and built again from part 20. Equal sets at
// the end show that nothing was lost on the way, including values that the single checks might
// miss.
TEST(UgPartSettingsPropertyHandler, BuiltSetRestoresEverySettingAndTheSameImage)
{
    UgReaderModel m;
    PartSettings* built = m.model->partSettings(0, 10);
    ASSERT_NE(nullptr, built);
    ugFillPart(built);
    const qln::PtrRef<qln::Image> image = ugPartImage();
    ugFillTexture(built->textureSettings(), image.p());
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
    PartSettingsPropertyHandler handler(set.p(), resources.p());
    // Context and settings are written separately into the same set: 2 context keys, 15 plain
    // settings and 6 texture keys make the 23 counted below. Without this call the set would hold
    // 21.
    handler.encodeContext(0, 10);
    handler.buildProperties(*built);
    EXPECT_EQ(23u, set->count());
    // The older keywords are accepted when reading but must not be written, or a new set would
    // carry the same setting twice.
    EXPECT_FALSE(set->hasKey("contextpart_id"));
    EXPECT_FALSE(set->hasKey("visual_priority"));
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    // Building puts the image into the resources while the set holds only its name. The count has
    // to be certain before image(0) is read.
    ASSERT_EQ(1u, resources->count());
    EXPECT_EQ(image.p(), resources->image(0));

    PartSettings* fresh = m.model->partSettings(0, 20);
    ASSERT_NE(nullptr, fresh);
    // The set's context names part 10, yet the settings go to the part passed in. Applying does
    // not use the context to choose its target; a caller who needs that has to decode it first.
    ugApplyPart(set, resources.p(), fresh);
    EXPECT_FALSE(fresh->visible());
    EXPECT_EQ(PartSettings::HIDDEN_LINES_REMOVED, fresh->drawStyle());
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->color());
    EXPECT_NEAR(0.25f, fresh->opacity(), 1.0f / 255); // kept as an 8-bit alpha
    EXPECT_EQ(0.75f, fresh->specularIntensity());
    EXPECT_FALSE(fresh->lighting());
    EXPECT_TRUE(fresh->smoothShading());
    EXPECT_EQ(3u, fresh->lineWidth());
    EXPECT_EQ(5u, fresh->pointSize());
    EXPECT_FALSE(fresh->fringesVisible());
    EXPECT_FALSE(fresh->contourLinesVisible());
    EXPECT_FALSE(fresh->vectorsVisible());
    EXPECT_TRUE(fresh->displacementVisible());
    EXPECT_FALSE(fresh->elementSetFilteringEnabled());
    EXPECT_EQ(0.25f, fresh->eyeLiftFactor());
    const PartSettingsTexture& t = fresh->textureSettings();
    // The same object is expected, not an equal one: the name in the set is looked up in the
    // resources, so these must be the ones the set was built with.
    EXPECT_EQ(image.p(), t.image());
    EXPECT_TRUE(t.environmentMapping());
    EXPECT_EQ(2.5f, t.repeatFactor());
    EXPECT_FALSE(t.autoScaling());
    EXPECT_TRUE(t.modulate());
    EXPECT_TRUE(t.filterNearest());
    qln::PtrRef<qln::PropertySet> rebuilt = ugSet("part_settings");
    PartSettingsPropertyHandler again(rebuilt.p(), resources.p());
    // The context is given as part 10 again although the values now come from part 20; otherwise
    // the two sets would differ in context_part_id alone.
    again.encodeContext(0, 10);
    again.buildProperties(*fresh);
    EXPECT_EQ(set->allValues(), rebuilt->allValues());
    // Building from the second part finds the image already held and reuses its entry. A second
    // entry here would mean that resources grow with every build.
    EXPECT_EQ(1u, resources->count());
}

TEST(UgPartSettingsPropertyHandler, DrawStyleFromWordsAndOlderCodes)
{
    // Codes 0 to 7 follow the order of the enum. A code outside that range and a word that is not
    // known both give SURFACE, and words are matched by case: "Outline" is not "outline" and so
    // falls back too.
    const struct
    {
        qln::Variant stored;
        PartSettings::DrawStyle expected;
    } cases[] = {{qln::Variant(0), PartSettings::SURFACE},
                 {qln::Variant(1), PartSettings::LINES},
                 {qln::Variant(2), PartSettings::POINTS},
                 {qln::Variant(3), PartSettings::OUTLINE},
                 {qln::Variant(4), PartSettings::HIDDEN_LINES_REMOVED},
                 {qln::Variant(5), PartSettings::SURFACE_MESH},
                 {qln::Variant(6), PartSettings::SURFACE_OUTLINE_MESH},
                 {qln::Variant(7), PartSettings::NONE},
                 {qln::Variant(8), PartSettings::SURFACE},
                 {qln::Variant(-1), PartSettings::SURFACE},
                 {qln::Variant("hidden_line_removed"), PartSettings::HIDDEN_LINES_REMOVED},
                 {qln::Variant("point"), PartSettings::POINTS},
                 {qln::Variant("none"), PartSettings::NONE},
                 {qln::Variant("Outline"), PartSettings::SURFACE},
                 {qln::Variant("wireframe"), PartSettings::SURFACE}};
    for (const auto& c : cases)
    {
        UgReaderModel m;
        PartSettings* s = m.model->partSettings(0, 10);
        // Starting from LINES makes the fallback visible: a bad value must actively set SURFACE,
        // not leave the part's earlier style in place.
        s->setDrawStyle(PartSettings::LINES);
        qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
        set->setValue("draw_style", c.stored);
        qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
        ugApplyPart(set, resources.p(), s);
        // The label prints the stored value both as text and as a number, because some rows hold a
        // word and others a code.
        EXPECT_EQ(c.expected, s->drawStyle()) << c.stored.stringValue().toStdString() << " " << c.stored.getInt();
    }
    // Each style turned into its stored form and back must give itself. This covers all eight,
    // including the words that the table above does not spell out.
    for (int style = 0; style < 8; ++style)
        EXPECT_EQ(style, PartSettingsPropertyHandlerPrivate::toDrawStyle(PartSettingsPropertyHandlerPrivate::toVariant(
                                 static_cast<PartSettings::DrawStyle>(style))));
    // A double is neither a word nor an integer code, so 2.0 is refused by the check and not read
    // as code 2.
    asserttest::expectAssertRefused([] { PartSettingsPropertyHandlerPrivate::toDrawStyle(qln::Variant(2.0)); },
                                    "variant.type() == Variant::STRING", nullptr, asserttest::MessagePlace::Anywhere);
}

TEST(UgPartSettingsPropertyHandler, OlderVisualPriorityYieldsToTheEyeLift)
{
    struct Case
    {
        std::vector<std::pair<const char*, qln::Variant>> values;
        float lift;
    };
    // The older flag stands for two fixed lifts, 0.5 when true and 0.0 when false. If
    // eye_lift_factor is present as well it decides, so the last row gives 0.2 and not 0.5.
    const std::vector<Case> cases = {{{{"visual_priority", qln::Variant(true)}}, 0.5f},
                                     {{{"visual_priority", qln::Variant(false)}}, 0.0f},
                                     {{{"visual_priority", qln::Variant(true)}, {"eye_lift_factor", qln::Variant(0.2f)}},
                                      0.2f}};
    for (const Case& c : cases)
    {
        UgReaderModel m;
        PartSettings* s = m.model->partSettings(0, 10);
        // 0.75 is none of the expected results, so each row has to write the lift. This matters
        // most for the false flag, which must set 0.0 and not merely do nothing.
        s->setEyeLiftFactor(0.75f);
        qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
        for (const auto& kv : c.values) set->setValue(kv.first, kv.second);
        qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
        ugApplyPart(set, resources.p(), s);
        EXPECT_EQ(c.lift, s->eyeLiftFactor()) << c.values.size();
    }
}

TEST(UgPartSettingsPropertyHandler, TexturesThroughTheImageResources)
{
    UgReaderModel m;
    const qln::PtrRef<qln::Image> shared = ugPartImage();
    PartSettings* a = m.model->partSettings(0, 10);
    PartSettings* b = m.model->partSettings(0, 20);
    // Both parts point at one image object, and both builds below share one resources object; that
    // is what allows them to end up with the same name.
    a->textureSettings().setImage(shared.p());
    b->textureSettings().setImage(shared.p());
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    const qln::PtrRef<qln::PropertySet> setA = ugBuildPart(*a, resources.p());
    const qln::PtrRef<qln::PropertySet> setB = ugBuildPart(*b, resources.p());
    EXPECT_EQ(setA->value("texture_image_name"), setB->value("texture_image_name"));
    EXPECT_EQ(1u, resources->count());

    // Without an image none of the texture keys.
    b->textureSettings().setImage(nullptr);
    // The resources still hold the image from the earlier builds, so it is the part's own missing
    // image, not an empty resource list, that keeps the keys out.
    const qln::PtrRef<qln::PropertySet> plain = ugBuildPart(*b, resources.p());
    for (const char* key : {"texture_image_name", "texture_environment_mapping", "texture_repeat_factor",
                            "texture_auto_image_scale", "texture_modulate", "texture_filter_nearest"})
        EXPECT_FALSE(plain->hasKey(key)) << key;

    // A name the resources do not hold leaves the image; the other texture
    // keys still apply.
    qln::PtrRef<qln::PropertySet> unknown = ugSet("part_settings");
    unknown->setValue("texture_image_name", qln::Variant("nowhere"));
    unknown->setValue("texture_modulate", qln::Variant(true));
    // The recorder has to exist before the apply to catch its messages. An unknown image name is
    // passed over without a warning, as the empty list below confirms.
    ugprop::UgWarnings warnings;
    ugApplyPart(unknown, resources.p(), a);
    EXPECT_EQ(shared.p(), a->textureSettings().image());
    EXPECT_TRUE(a->textureSettings().modulate());
    EXPECT_EQ(std::vector<std::string>(), warnings.messages());
}

// A handler made without image resources fails its check; under the
// "continue" action it still applies and builds everything but textures.
TEST(UgPartSettingsPropertyHandler, WithoutImageResourcesTexturesAreLeftOut)
{
    // The null pointer is refused in the constructor already, before anything is applied or built.
    asserttest::expectAssertRefused(
            [] {
                qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
                PartSettingsPropertyHandler handler(set.p(), nullptr);
            },
            "imageResources", nullptr, asserttest::MessagePlace::Anywhere);
    UgReaderModel m;
    PartSettings* s = m.model->partSettings(0, 10);
    ugFillPart(s);
    const qln::PtrRef<qln::Image> image = ugPartImage();
    ugFillTexture(s->textureSettings(), image.p());
    // From here to the end of the test a failed check is recorded and the code runs on. Both the
    // build and the later apply make a handler with null resources, so the recorder must outlive
    // both.
    ugtest::ContinueAndRecord record;
    const qln::PtrRef<qln::PropertySet> set = ugBuildPart(*s, nullptr);
    EXPECT_TRUE(record.has("imageResources")) << record.all();
    // 15 is the 23 keys less the 2 of the context, which this helper does not write, and the 6 of
    // the texture, although the part does have an image.
    EXPECT_EQ(15u, set->count());
    EXPECT_FALSE(set->hasKey("texture_image_name"));
    qln::PtrRef<qln::PropertySet> named = ugSet("part_settings");
    named->setValue("texture_image_name", qln::Variant("any"));
    named->setValue("texture_filter_nearest", qln::Variant(false));
    PartSettings* other = m.model->partSettings(0, 20);
    // The target starts with an image and with filterNearest true. The image must survive because
    // its name cannot be looked up, while the flag must change to false because it needs no
    // resources.
    ugFillTexture(other->textureSettings(), image.p());
    ugApplyPart(named, nullptr, other);
    EXPECT_EQ(image.p(), other->textureSettings().image());
    EXPECT_FALSE(other->textureSettings().filterNearest());
}

TEST(UgPartSettingsPropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    UgReaderModel m;
    PartSettings* built = m.model->partSettings(0, 10);
    ugFillPart(built);
    const qln::PtrRef<qln::Image> image = ugPartImage();
    ugFillTexture(built->textureSettings(), image.p());
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    const qln::PtrRef<qln::PropertySet> full = ugBuildPart(*built, resources.p());
    std::vector<ugprop::UgKeyGroup> groups;
    // Every key becomes a group of its own, with the image name moved to the end of the list. The
    // set was built without a context, so the list holds only keys that change the part.
    for (const qln::Str& key : full->allKeys())
        if (key.toStdString() != "texture_image_name") groups.push_back({{key.toStdString()}, {}});
    groups.push_back({{"texture_image_name"}, {}});
    // The fresh part has a texture of its own, so that its texture keys are
    // written.
    const qln::PtrRef<qln::Image> own = ugPartImage();
    // The function makes a new model on each call, so no key sees what an earlier one changed. It
    // captures the same resources the full set was built with, since the image name is looked up
    // there.
    ugprop::ugExpectEachKeyAlone(*full, groups, [resources, own] {
        auto model = std::make_shared<UgReaderModel>();
        PartSettings* s = model->model->partSettings(0, 20);
        s->textureSettings().setImage(own.p());
        // Away from the full set's values where the part's own defaults
        // may already match them.
        s->setSmoothShading(false);
        s->setDisplacementVisible(false);
        s->textureSettings().setModulate(false);
        // Both functions hold the shared model because s is a plain pointer into it. If only s
        // were captured, the model would be gone once this function returns and s would dangle.
        return ugprop::UgTarget{[model, s, resources](qln::PropertySet* set) {
                                    PartSettingsPropertyHandler(set, resources.p()).applyToPartSettings(s);
                                },
                                [model, s, resources] { return ugBuildPart(*s, resources.p()); }};
    });
}
