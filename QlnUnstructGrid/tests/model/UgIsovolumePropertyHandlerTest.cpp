// One isovolume as an "isovolume" set: the keys against the schema, a build
// from a volume with every setting and a texture applied to a fresh one,
// the texture by name through the image resources (shared, unknown names,
// no resources at all), the draw-style words, each key applied alone, and
// a precomputed volume refusing its iso keys.

#include "UgFeatureTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgIsovolumePropertyHandler_p.h"
#include "VisualFeatures/qlnUgIsovolume_p.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumePropertyHandler.h"

#include "FeatureDisplay/KRODisplayIsoVolume.h"

#include "qlnImage.h"
#include "qlnImageResources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using ugtest::ContinueAndRecord;

namespace {

// The resources turn a texture name in the set into an image. They may be null, which several
// tests use for sets without texture keys.
void ugApplyVolume(const qln::PtrRef<qln::PropertySet>& set, qln::ImageResources* resources, Isovolume* volume)
{
    IsovolumePropertyHandler(set.p(), resources).applyToIsovolume(volume);
}

qln::PtrRef<qln::PropertySet> ugBuildVolume(const Isovolume& volume, qln::ImageResources* resources)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("isovolume");
    // Building can change the resources as well as the set: a textured volume has its image
    // registered there, and the set receives just the name.
    IsovolumePropertyHandler(set.p(), resources).buildProperties(volume);
    return set;
}

qln::PtrRef<qln::Image> ugTexture()
{
    // Each call returns a separate image with the same pixels. The tests compare images by
    // pointer, so equal content never makes two of them count as the same.
    qln::PtrRef<qln::Image> image = new qln::Image(2, 1);
    image->setPixel(1, 0, 10, 20, 30, 255);
    return image;
}

// Every setting the set holds away from its default, without a texture.
qln::PtrRef<Isovolume> ugFilledVolume()
{
    qln::PtrRef<Isovolume> volume = new Isovolume;
    volume->setVisible(false);
    // The two limits differ in sign and size, so a handler that mixed up the minimum and maximum
    // keys would fail the round trip.
    volume->setMinimumIsoValue(-1.5);
    volume->setMaximumIsoValue(2.5);
    volume->setIsoScalarResultId(3);
    volume->setMapScalarResultId(4);
    volume->setMapVectorResultId(6);
    volume->setVolumeGeometryVisible(false);
    volume->setVolumeColor(qln::Color3f(0.2f, 0.4f, 1.0f));
    volume->setComputeFromVisibleParts(true);
    volume->setDrawStyle(Isovolume::OUTLINE);
    volume->setOpacity(0.25f);
    volume->setSpecularIntensity(0.75f);
    return volume;
}

} // namespace

TEST(UgIsovolumePropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The 14 keys are the 12 plain settings followed by the two texture keys. The bound and the
    // list below have to grow together with the enum.
    for (int k = 0; k < 14; ++k)
        keywords.push_back(
                IsovolumePropertyHandlerPrivate::keyEnumToPropDef(static_cast<IsovolumePropertyHandler::PropertyKey>(k))
                        .keyword());
    // Position matters: the keyword at index k must belong to enumerator k, so 1 and 2 fix which
    // limit is the minimum and which the maximum.
    EXPECT_EQ((std::vector<std::string>{"visible", "min_iso_value", "max_iso_value", "iso_scalar_result_id",
                                        "map_scalar_result_id", "map_vector_result_id", "volume_visible",
                                        "volume_color", "compute_from_visible_parts", "draw_style", "opacity",
                                        "specular_intensity", "texture_image_name", "texture_environment_mapping"}),
              keywords);
    EXPECT_EQ("isovolume", IsovolumePropertyHandler::propertySetClassType().toStdString());
}

TEST(UgIsovolumePropertyHandler, BuiltSetRestoresEverySettingAndTheSameImage)
{
    const qln::PtrRef<Isovolume> built = ugFilledVolume();
    const qln::PtrRef<qln::Image> image = ugTexture();
    // The texture is added here and not in the helper, because other tests need the same volume
    // without one.
    built->setTextureImage(image.p());
    built->setTextureEnvironmentMapping(true);
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    const qln::PtrRef<qln::PropertySet> set = ugBuildVolume(*built, resources.p());
    // 12 plain settings plus the texture name and the environment mapping.
    EXPECT_EQ(14u, set->count());
    EXPECT_FALSE(set->hasKey("id"));
    EXPECT_FALSE(set->hasKey("description"));
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));
    // An assertion that stops the test, because the next lines read entry 0, which does not exist
    // if the build registered nothing.
    ASSERT_EQ(1u, resources->count());
    EXPECT_EQ(image.p(), resources->image(0));
    // The name is chosen during the build, so it is read back from the resources and not compared
    // with a fixed word.
    EXPECT_EQ(resources->name(0), set->value("texture_image_name").getString());

    qln::PtrRef<Isovolume> fresh = new Isovolume;
    // The same resources must be passed as for the build: the set carries a name, and without the
    // table that holds it the image could not be found.
    ugApplyVolume(set, resources.p(), fresh.p());
    EXPECT_FALSE(fresh->visible());
    EXPECT_EQ(-1.5, fresh->minimumIsoValue());
    EXPECT_EQ(2.5, fresh->maximumIsoValue());
    EXPECT_EQ(3, fresh->isoScalarResultId());
    EXPECT_EQ(4, fresh->mapScalarResultId());
    EXPECT_EQ(6, fresh->mapVectorResultId());
    EXPECT_FALSE(fresh->volumeGeometryVisible());
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 1.0f), fresh->volumeColor());
    EXPECT_TRUE(fresh->computeFromVisibleParts());
    EXPECT_EQ(Isovolume::OUTLINE, fresh->drawStyle());
    EXPECT_EQ(0.25f, fresh->opacity());
    EXPECT_EQ(0.75f, fresh->specularIntensity());
    EXPECT_EQ(image.p(), fresh->textureImage());
    EXPECT_TRUE(fresh->textureEnvironmentMapping());
    // This second build meets an image that is already registered. It must reuse the name, or the
    // sets would differ at texture_image_name and the count below would be 2.
    EXPECT_EQ(set->allValues(), ugBuildVolume(*fresh, resources.p())->allValues());
    EXPECT_EQ(1u, resources->count());
}

TEST(UgIsovolumePropertyHandler, VolumesSharingAnImageShareItsName)
{
    // The two images have identical pixels, so the different names expected below can come only
    // from their being different objects.
    const qln::PtrRef<qln::Image> shared = ugTexture();
    const qln::PtrRef<qln::Image> other = ugTexture();
    qln::PtrRef<Isovolume> volumes[] = {new Isovolume, new Isovolume, new Isovolume};
    volumes[0]->setTextureImage(shared.p());
    volumes[1]->setTextureImage(shared.p());
    volumes[2]->setTextureImage(other.p());
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    std::vector<qln::Str> names;
    // One table serves all three builds: the first registers the shared image, the second finds it
    // there, and the third adds the other one, which gives 2 entries for 3 volumes.
    for (const qln::PtrRef<Isovolume>& v : volumes)
        names.push_back(ugBuildVolume(*v, resources.p())->value("texture_image_name").getString());
    EXPECT_EQ(names[0], names[1]);
    EXPECT_NE(names[0], names[2]);
    EXPECT_EQ(2u, resources->count());
    // Looking the names up again shows that each leads back to its own image, not merely that the
    // names differ.
    EXPECT_EQ(shared.p(), resources->imageResource(names[0]));
    EXPECT_EQ(other.p(), resources->imageResource(names[2]));
}

TEST(UgIsovolumePropertyHandler, WithoutTextureNoTextureKeysAndTheTargetKeepsItsOwn)
{
    const qln::PtrRef<Isovolume> plain = ugFilledVolume();
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    const qln::PtrRef<qln::PropertySet> set = ugBuildVolume(*plain, resources.p());
    // 14 keys less the two texture keys, which are left out altogether and not written with empty
    // values.
    EXPECT_EQ(12u, set->count());
    EXPECT_FALSE(set->hasKey("texture_image_name"));
    EXPECT_FALSE(set->hasKey("texture_environment_mapping"));
    EXPECT_EQ(0u, resources->count());
    const qln::PtrRef<qln::Image> image = ugTexture();
    qln::PtrRef<Isovolume> textured = new Isovolume;
    textured->setTextureImage(image.p());
    ugApplyVolume(set, resources.p(), textured.p());
    // A missing name key means leave the texture alone, not remove it; a set built from an
    // untextured volume therefore cannot clear one.
    EXPECT_EQ(image.p(), textured->textureImage());
}

// Names the resources do not hold, and any name on a handler without
// resources, leave the texture; environment mapping still applies.
TEST(UgIsovolumePropertyHandler, TextureNamesTheResourcesDoNotHoldAreSkipped)
{
    const qln::PtrRef<qln::Image> registered = ugTexture();
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    // Registered under a fixed name, so that the rows can ask for a name that is present and one
    // that is not.
    resources->addImageResource("wood", registered.p());
    // Only the first row meets both conditions, a known name and a table to find it in. The third
    // uses the same known name but withholds the resources, and the last has no name key at all.
    const struct
    {
        const char* name; // null: no name key
        bool withResources;
        bool expectRegistered;
    } cases[] = {{"wood", true, true}, {"stone", true, false}, {"wood", false, false}, {nullptr, true, false}};
    for (const auto& c : cases)
    {
        const qln::PtrRef<qln::Image> own = ugTexture();
        qln::PtrRef<Isovolume> volume = new Isovolume;
        // The volume starts with an image of its own, so a skipped name shows as that image kept,
        // neither replaced nor set to null.
        volume->setTextureImage(own.p());
        qln::PtrRef<qln::PropertySet> set = ugSet("isovolume");
        if (c.name) set->setValue("texture_image_name", qln::Variant(c.name));
        // Written in all four rows, to show that environment mapping does not depend on the name
        // being found or even present.
        set->setValue("texture_environment_mapping", qln::Variant(true));
        ugprop::UgWarnings warnings;
        ugApplyVolume(set, c.withResources ? resources.p() : nullptr, volume.p());
        // The name is replaced by "-" in the failure message when null, because a null character
        // pointer must not be streamed as text.
        EXPECT_EQ(c.expectRegistered ? registered.p() : own.p(), volume->textureImage()) << (c.name ? c.name : "-");
        EXPECT_TRUE(volume->textureEnvironmentMapping());
        // An unknown name is passed over as quietly as an unknown draw-style word.
        EXPECT_EQ(std::vector<std::string>(), warnings.messages());
    }
}

// Building a textured volume on a handler made without resources writes
// the other keys and no texture keys: there is nowhere to register the
// image, and a name alone would refer to nothing.
TEST(UgIsovolumePropertyHandler, BuildingATextureWithoutResourcesSkipsTheTextureKeys)
{
    const qln::PtrRef<Isovolume> built = ugFilledVolume();
    const qln::PtrRef<qln::Image> image = ugTexture();
    built->setTextureImage(image.p());
    built->setTextureEnvironmentMapping(true);
    // Starts before the build, as it is the build that must run without a failed check here.
    ContinueAndRecord record;
    const qln::PtrRef<qln::PropertySet> set = ugBuildVolume(*built, nullptr);
    EXPECT_EQ(0u, record.count()) << record.all();
    // The same 12 keys as for an untextured volume, so the environment mapping is dropped together
    // with the name although it was set to true.
    EXPECT_EQ(12u, set->count());
    EXPECT_FALSE(set->hasKey("texture_image_name"));
    EXPECT_FALSE(set->hasKey("texture_environment_mapping"));
    EXPECT_EQ("outline", set->value("draw_style").getString().toStdString());
}

TEST(UgIsovolumePropertyHandler, DrawStyleWordsWithoutRegardToCaseAndUnknownSkippedSilently)
{
    // One known word in upper case, the singular "line" for LINES, and an unknown word that must
    // leave the starting SURFACE_MESH.
    const struct
    {
        const char* word;
        Isovolume::DrawStyle expected;
    } cases[] = {{"SURFACE_OUTLINE_MESH", Isovolume::SURFACE_OUTLINE_MESH},
                 {"line", Isovolume::LINES},
                 {"wireframe", Isovolume::SURFACE_MESH}};
    for (const auto& c : cases)
    {
        qln::PtrRef<Isovolume> volume = new Isovolume;
        volume->setDrawStyle(Isovolume::SURFACE_MESH);
        qln::PtrRef<qln::PropertySet> set = ugSet("isovolume");
        set->setValue("draw_style", qln::Variant(c.word));
        ugprop::UgWarnings warnings;
        // No resources are needed, as the set holds the draw style alone.
        ugApplyVolume(set, nullptr, volume.p());
        EXPECT_EQ(c.expected, volume->drawStyle()) << c.word;
        EXPECT_EQ(std::vector<std::string>(), warnings.messages()) << c.word;
    }
}

TEST(UgIsovolumePropertyHandler, EachKeyAppliedAloneChangesOnlyItsSetting)
{
    // The filled volume has no texture, so null resources lose nothing, and the keys tried below
    // are the 12 plain ones. The texture keys have their own tests above.
    const qln::PtrRef<qln::PropertySet> full = ugBuildVolume(*ugFilledVolume(), nullptr);
    std::vector<ugprop::UgKeyGroup> groups;
    for (const qln::Str& key : full->allKeys()) groups.push_back({{key.toStdString()}, {}});
    EXPECT_EQ(12u, groups.size());
    // A new volume for each call keeps one key's change from showing up under the next. Both
    // lambdas share that volume by counted reference, so the build sees what the apply did.
    ugprop::ugExpectEachKeyAlone(*full, groups, [] {
        qln::PtrRef<Isovolume> v = new Isovolume;
        return ugprop::UgTarget{[v](qln::PropertySet* set) { IsovolumePropertyHandler(set, nullptr).applyToIsovolume(v.p()); },
                                [v] { return ugBuildVolume(*v, nullptr); }};
    });
}

// The applier only meets new volumes; on a precomputed one each refused
// setter is reported and the keys after it are still applied.
TEST(UgIsovolumePropertyHandler, PrecomputedVolumeRefusesItsIsoKeys)
{
    qln::PtrRef<Isovolume> volume = new Isovolume;
    // Set through the parameters behind the volume before any key is applied; from then on the
    // guarded setters refuse their values.
    volume->m_pimpl->m_krParameters->SetPrecomputed(true);
    qln::PtrRef<qln::PropertySet> set = ugSet("isovolume");
    set->setValue("min_iso_value", qln::Variant(1.0));
    // The map vector is guarded too, not just the iso settings. Its condition accepts negative
    // ids, so a non-negative one such as 2 is needed to provoke the refusal.
    set->setValue("map_vector_result_id", qln::Variant(2));
    set->setValue("opacity", qln::Variant(0.5f));
    ContinueAndRecord record;
    ugApplyVolume(set, nullptr, volume.p());
    // Two of the three keys are refused, min_iso_value and map_vector_result_id, with one report
    // each.
    EXPECT_EQ(2u, record.count()) << record.all();
    EXPECT_TRUE(record.has("!isPrecomputed()", "Cannot set the minimum iso value of a precomputed isovolume."));
    EXPECT_TRUE(record.has("!isPrecomputed() || (resultId < 0)", "Cannot set the map vector of a precomputed isovolume."));
    // Opacity has no such guard, so its new value shows that the two refusals did not end the
    // apply early.
    EXPECT_EQ(0.5f, volume->opacity());
}
