/*
 * Checks the attribute records of cut planes, iso surfaces, iso volumes and cut surfaces as plain
 * values: what a new record holds, how a draw style goes to and from its keyword, and what
 * assignment and copying carry over. Texture images are shared between records by reference count,
 * so the later tests follow that count through setting, copying, replacing and destruction. The
 * tests build their own records and depend on no order among themselves.
 */
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutSurfaceAttributes.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoVolumeAttributes.h"

#include <gtest/gtest.h>

TEST(FeatureAttributes, DrawStyleKeywordsReadCaseInsensitivelyWithoutTrimming)
{
    struct Case
    {
        const char* text;
        int style;
    };
    // Case is ignored but spaces count: "OUTLINE" gives 4, while " line" and "line " match no
    // keyword and give 0, the surface style.
    const Case cases[] = {
        {"surface", 0},      {"surface_mesh", 1}, {"surface_outline_mesh", 2}, {"line", 3},   {"outline", 4},
        {"OUTLINE", 4},      {"Surface_Mesh", 1}, {"surface mesh", 0},         {" line", 0},  {"line ", 0},
        {"", 0},             {"lines", 0},
    };
    for (const Case& c : cases)
    {
        KRCutPlaneAttributes cut;
        KRIsoSurfaceAttributes iso;
        KRIsoVolumeAttributes vol;
        // Starting from a style other than surface shows that unknown text resets the style
        // instead of leaving it: for "lines" the result must be 0, not the earlier 3.
        cut.SetDrawStyle(KR_FEATURE_DS_LINE);
        cut.SetDrawStyleFromString(KRString(c.text));
        iso.SetDrawStyleFromString(KRString(c.text));
        vol.SetDrawStyleFromString(KRString(c.text));
        EXPECT_EQ(c.style, int(cut.GetDrawStyle())) << c.text;
        EXPECT_EQ(c.style, int(iso.GetDrawStyle())) << c.text;
        EXPECT_EQ(c.style, int(vol.GetDrawStyle())) << c.text;
    }
}

TEST(FeatureAttributes, DrawStyleWritesKeywordAndSurfaceOutsideTheRange)
{
    const char* expected[] = {"surface", "surface_mesh", "surface_outline_mesh", "line", "outline"};
    KRIsoSurfaceAttributes iso;
    // The index serves both as the enum value and as the position in the keyword list, so the
    // order of the enumerators is fixed by this test.
    for (int i = 0; i < 5; ++i)
    {
        iso.SetDrawStyle(KRIsoSurfaceAttributes::DrawStyle(i));
        EXPECT_TRUE(iso.GetDrawStyleAsString() == KRString(expected[i])) << i;
    }
    // Stored unchanged, written as the default keyword.
    iso.SetDrawStyle(KRIsoSurfaceAttributes::DrawStyle(7));
    EXPECT_EQ(7, int(iso.GetDrawStyle()));
    EXPECT_TRUE(iso.GetDrawStyleAsString() == KRString("surface"));
    // The range check has to hold at the lower end too, not just above 4.
    iso.SetDrawStyle(KRIsoSurfaceAttributes::DrawStyle(-1));
    EXPECT_TRUE(iso.GetDrawStyleAsString() == KRString("surface"));
}

TEST(FeatureAttributes, CutPlaneDefaults)
{
    const KRCutPlaneAttributes a;
    EXPECT_TRUE(a.GetVisible());
    EXPECT_FALSE(a.GetHighlight());
    EXPECT_TRUE(a.GetShowSurface());
    EXPECT_FALSE(a.GetCrinkleCutSurface());
    EXPECT_EQ(0, int(a.GetDrawStyle()));
    // Comparing floats exactly works here because 1.0 and 0.5 have exact binary forms.
    EXPECT_EQ(1.0f, a.GetOpacity());
    EXPECT_EQ(0.5f, a.GetSpecularIntensity());
    EXPECT_TRUE(a.GetColor() == KRByteColor::WHITE);
    EXPECT_FALSE(a.GetUseSourcePartColor());
    EXPECT_FALSE(a.GetUseClipping());
    EXPECT_FALSE(a.GetShowVectors());
    EXPECT_TRUE(a.GetShowRegGridVectors());
    EXPECT_FALSE(a.GetShowRegGridLines());
    EXPECT_FALSE(a.GetProjectVectorsOnPlane());
}

TEST(FeatureAttributes, IsoAndCutSurfaceDefaults)
{
    const KRIsoSurfaceAttributes iso;
    EXPECT_TRUE(iso.GetVisible() && iso.GetShowSurface() && !iso.GetHighlight());
    EXPECT_TRUE(iso.GetColor() == KRByteColor::WHITE);
    EXPECT_EQ(0, int(iso.GetDrawStyle()));
    EXPECT_EQ(1.0f, iso.GetOpacity());
    EXPECT_EQ(0.5f, iso.GetSpecularIntensity());

    const KRIsoVolumeAttributes vol;
    EXPECT_TRUE(vol.GetVisible() && vol.GetShowVolume() && !vol.GetHighlight());
    EXPECT_TRUE(vol.GetColor() == KRByteColor::WHITE);
    EXPECT_EQ(0, int(vol.GetDrawStyle()));
    EXPECT_EQ(1.0f, vol.GetOpacity());
    EXPECT_EQ(0.5f, vol.GetSpecularIntensity());
    EXPECT_FALSE(vol.GetEnvironmentMapping());
    EXPECT_FALSE(vol.UseTextureMapping());
    EXPECT_TRUE(vol.GetTextureImage().isNull());

    const KRCutSurfaceAttributes cut;
    EXPECT_TRUE(cut.GetVisible() && cut.GetShowSurface() && !cut.GetHighlight() && !cut.GetShowVectors());
    EXPECT_TRUE(cut.GetColor() == KRByteColor::WHITE);
    EXPECT_EQ(0, cut.GetDrawStyle());
    EXPECT_EQ(1.0f, cut.GetOpacity());
    EXPECT_EQ(nullptr, cut.GetTextureImage());
}

TEST(FeatureAttributes, AssignmentCopiesFieldsSharesImageAndKeepsCount)
{
    zvl::ref<KRRGBImage> image = new KRRGBImage;
    KRIsoVolumeAttributes source;
    source.SetVisible(false);
    source.SetShowVolume(false);
    source.SetHighlight(true);
    source.SetColor(KRByteColor(1, 2, 3));
    source.SetDrawStyle(KR_FEATURE_DS_OUTLINE);
    source.SetSpecularIntensity(0.25f);
    source.SetOpacity(0.4f);
    source.SetEnvironmentMapping(true);
    source.SetTextureImage(image.get());
    EXPECT_TRUE(source.UseTextureMapping());

    zvl::ref<KRIsoVolumeAttributes> target = new KRIsoVolumeAttributes;
    // With the smart pointer's reference this makes the count 2, while the source, a local object
    // without references, stands at 0. A count copied by the assignment would therefore show up.
    target->addRef();
    *target = source;
    EXPECT_EQ(2, target->refCount());
    EXPECT_FALSE(target->GetVisible());
    EXPECT_FALSE(target->GetShowVolume());
    EXPECT_TRUE(target->GetHighlight());
    EXPECT_TRUE(target->GetColor() == KRByteColor(1, 2, 3));
    EXPECT_EQ(4, int(target->GetDrawStyle()));
    EXPECT_EQ(0.25f, target->GetSpecularIntensity());
    EXPECT_EQ(0.4f, target->GetOpacity());
    EXPECT_TRUE(target->GetEnvironmentMapping());
    EXPECT_EQ(image.get(), target->GetTextureImage().get());
    // Ours, the source's and the target's.
    EXPECT_EQ(3, image->refCount());
    *target = *target;
    // Self-assignment must neither drop nor add an image reference; releasing the old image
    // without taking it again would leave 2.
    EXPECT_EQ(3, image->refCount());
    // Gives back the manual reference, so that the smart pointer holds the last one and deletes
    // the record.
    target->release();

    const KRIsoVolumeAttributes copy(source);
    // A copy-constructed record starts without owners of its own, yet shares the source's image.
    EXPECT_EQ(0, copy.refCount());
    EXPECT_EQ(image.get(), copy.GetTextureImage().get());
}

TEST(FeatureAttributes, CutSurfaceTextureImageIsHeldByReference)
{
    zvl::ref<KRRGBImage> first = new KRRGBImage;
    zvl::ref<KRRGBImage> second = new KRRGBImage;
    KRCutSurfaceAttributes a;
    a.SetTextureImage(first.get());
    a.SetTextureImage(first.get());
    // Setting the same image twice takes one reference: ours plus the record's makes 2.
    EXPECT_EQ(2, first->refCount());
    {
        KRCutSurfaceAttributes b;
        b = a;
        EXPECT_EQ(3, first->refCount());
    }
    a.SetTextureImage(second.get());
    // Falls to 1 only if the inner record gave its reference back on destruction (3 to 2) and the
    // replacement released the old image (2 to 1).
    EXPECT_EQ(1, first->refCount());
    EXPECT_EQ(2, second->refCount());
    a.SetTextureImage(nullptr);
    EXPECT_EQ(1, second->refCount());
}
