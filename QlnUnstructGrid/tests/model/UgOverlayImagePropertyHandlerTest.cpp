// An image over the view as an "overlay_image" set: built from an overlay
// with every setting changed and applied to a fresh one, the image by name
// through the image resources (one registered copy per build, unknown
// names, no resources), the corner, direction and blending words with their
// warnings, the out-parameters, and the size from the scale keys, including
// products that make no size.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgOverlayImagePropertyHandler_p.h"
#include "qlnUgOverlayImagePropertyHandler.h"

#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnVisOverlayImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;
using UgItem = qln::vis::OverlayItem;
using UgOverlay = qln::vis::OverlayImage;

namespace {

// Only pixel (0, 0) is given a colour here, and its first byte, 10, is the one the copy test reads
// back. The other tests use the image for its identity or its size, so they depend on no other
// pixel.
qln::PtrRef<qln::Image> ugLogo(unsigned int width, unsigned int height)
{
    qln::PtrRef<qln::Image> image = new qln::Image(width, height);
    image->setPixel(0, 0, 10, 20, 30, 255);
    return image;
}

// Each call makes a handler for this one apply, so no handler state carries over between cases.
// The corner and direction are results for the caller, not settings of the overlay. Either pointer
// may be null when the caller does not want that word.
void ugApplyOverlay(const qln::PtrRef<qln::PropertySet>& set, qln::ImageResources* resources, UgOverlay* overlay,
                    UgItem::LayoutCorner* corner, UgItem::LayoutDirection* direction)
{
    OverlayImagePropertyHandler(set.p(), resources).applyToOverlayImage(overlay, corner, direction);
}

// The build starts from a new set, so the keys, their count and their order in the result come
// from buildProperties alone.
qln::PtrRef<qln::PropertySet> ugBuildOverlay(const UgOverlay& overlay, qln::ImageResources* resources,
                                             UgItem::LayoutCorner corner, UgItem::LayoutDirection direction)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
    OverlayImagePropertyHandler(set.p(), resources).buildProperties(overlay, corner, direction);
    return set;
}

} // namespace

TEST(UgOverlayImagePropertyHandler, KeysStandForTheSchemaDefinitions)
{
    std::vector<std::string> keywords;
    // The casts tie the enum's values 0 to 6 to the keywords in the order listed below. Reordering
    // the enum, or adding a key in its middle, fails here even if each key still maps to a
    // keyword.
    for (int k = 0; k < 7; ++k)
        keywords.push_back(OverlayImagePropertyHandlerPrivate::keyEnumToPropDef(
                                   static_cast<OverlayImagePropertyHandler::PropertyKey>(k))
                                   .keyword());
    EXPECT_EQ((std::vector<std::string>{"image_name", "image_scale_width", "image_scale_height", "layout_corner",
                                        "layout_direction", "blending_mode", "global_alpha"}),
              keywords);
    EXPECT_EQ("overlay_image", OverlayImagePropertyHandler::propertySetClassType().toStdString());
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
    OverlayImagePropertyHandler handler(set.p(), nullptr);
    // 7 is the first value past the last key. It must be refused by the assert, not answered with
    // some other key's value.
    asserttest::expectAssertRefused(
            [&] { handler.propertyValue(static_cast<OverlayImagePropertyHandler::PropertyKey>(7)); }, nullptr,
            "Unhandled property enum", asserttest::MessagePlace::Anywhere);
}

// Five keys and one registered copy per build; applying the set restores
// every setting and the copy's pixels, and leaves the size.
TEST(UgOverlayImagePropertyHandler, BuiltSetRestoresEverySettingThroughACopy)
{
    const qln::PtrRef<qln::Image> logo = ugLogo(4, 2);
    qln::PtrRef<UgOverlay> built = new UgOverlay;
    built->setImage(logo.p());
    built->setBlendingMode(UgOverlay::GLOBAL_ALPHA);
    built->setGlobalAlpha(0.25f);
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    const qln::PtrRef<qln::PropertySet> set =
            ugBuildOverlay(*built, resources.p(), UgItem::TOP_CENTER, UgItem::ABSOLUTE_POSITION);
    // The comparison covers the order as well as the names, so moving a write inside the build
    // changes this result. The two scale keys are absent although the overlay holds an image: a
    // build does not record a size.
    EXPECT_EQ((std::vector<qln::Str>{"image_name", "global_alpha", "blending_mode", "layout_corner",
                                     "layout_direction"}),
              set->allKeys());
    EXPECT_EQ("top_center", set->value("layout_corner").getString().toStdString());
    EXPECT_EQ("absolute_position", set->value("layout_direction").getString().toStdString());
    EXPECT_EQ("global_alpha", set->value("blending_mode").getString().toStdString());
    EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set, {"top_center", "absolute_position"}));
    ASSERT_EQ(1u, resources->count());
    // Index 0 is used for both the image and its name below, so the test ties the written name to
    // this entry without assuming how the build chooses names.
    qln::Image* copy = resources->image(0);
    EXPECT_NE(logo.p(), copy) << "a copy is registered";
    EXPECT_EQ(resources->name(0), set->value("image_name").getString());
    // A different pointer alone would not prove that the pixels are separate. Changing the
    // original after the build does: its first byte becomes 99 while the copy still holds 10.
    logo->setPixel(0, 0, 99, 99, 99, 255);
    EXPECT_EQ(10, copy->rawPointer()[0]) << "later changes do not reach the copy";

    qln::PtrRef<UgOverlay> fresh = new UgOverlay;
    // 11 by 12 differs from the image's 4 by 2, so a size taken from the image while applying
    // would show in the checks at the end.
    fresh->setSize(11, 12);
    // Both variables start with values other than those in the set, so the equalities below hold
    // only if the apply writes them.
    UgItem::LayoutCorner corner = UgItem::TOP_LEFT;
    UgItem::LayoutDirection direction = UgItem::HORIZONTAL;
    ugprop::UgWarnings warnings;
    ugApplyOverlay(set, resources.p(), fresh.p(), &corner, &direction);
    EXPECT_EQ(std::vector<std::string>(), warnings.messages());
    // Applying hands over the registered image itself, found by its name, and makes no further
    // copy.
    EXPECT_EQ(copy, fresh->image());
    EXPECT_EQ(UgOverlay::GLOBAL_ALPHA, fresh->blendingMode());
    // 0.25 is a power of two and exact in binary, so the value can be compared without a tolerance
    // after its way through the set.
    EXPECT_EQ(0.25f, fresh->globalAlpha());
    EXPECT_EQ(UgItem::TOP_CENTER, corner);
    EXPECT_EQ(UgItem::ABSOLUTE_POSITION, direction);
    EXPECT_EQ(11u, fresh->width()) << "no scale keys: the size stays";
    EXPECT_EQ(12u, fresh->height());

    // Every build registers a new copy under a new name.
    const qln::PtrRef<qln::PropertySet> again =
            ugBuildOverlay(*built, resources.p(), UgItem::TOP_CENTER, UgItem::ABSOLUTE_POSITION);
    EXPECT_EQ(2u, resources->count());
    EXPECT_NE(set->value("image_name"), again->value("image_name"));
}

TEST(UgOverlayImagePropertyHandler, WithoutAnImageNothingIsWritten)
{
    qln::PtrRef<UgOverlay> empty = new UgOverlay;
    // A blending mode and both layout words are available to this build, yet the set stays empty:
    // a missing image suppresses all the keys, not just the image name.
    empty->setBlendingMode(UgOverlay::TEXTURE_ALPHA);
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    EXPECT_EQ(0u, ugBuildOverlay(*empty, resources.p(), UgItem::BOTTOM_RIGHT, UgItem::VERTICAL)->count());
    EXPECT_EQ(0u, resources->count());
}

// A handler without resources: building an overlay with an image writes the
// other four keys and no name, applying ignores any name; both are safe.
TEST(UgOverlayImagePropertyHandler, WithoutResourcesTheImageIsLeftOut)
{
    qln::PtrRef<UgOverlay> built = new UgOverlay;
    const qln::PtrRef<qln::Image> logo = ugLogo(4, 2);
    built->setImage(logo.p());
    built->setBlendingMode(UgOverlay::TEXTURE_ALPHA);
    // This object stays in scope for both the build and the apply, so the zero at the end covers
    // the two together: missing resources are an accepted input and raise no assert.
    asserttest::ContinueOnAssert going;
    const qln::PtrRef<qln::PropertySet> set = ugBuildOverlay(*built, nullptr, UgItem::CENTER, UgItem::VERTICAL);
    EXPECT_EQ(0u, going.count());
    EXPECT_EQ(4u, set->count());
    EXPECT_FALSE(set->hasKey("image_name"));
    EXPECT_EQ("center", set->value("layout_corner").getString().toStdString());

    // The build left the name out, so it is put in by hand to give the apply a name that it has no
    // resources to look up.
    set->setValue("image_name", qln::Variant("logo"));
    qln::PtrRef<UgOverlay> fresh = new UgOverlay;
    ugApplyOverlay(set, nullptr, fresh.p(), nullptr, nullptr);
    EXPECT_EQ(nullptr, fresh->image());
    EXPECT_EQ(UgOverlay::TEXTURE_ALPHA, fresh->blendingMode());
    EXPECT_EQ(0u, going.count());
}

TEST(UgOverlayImagePropertyHandler, ImageNamesTheResourcesDoNotHoldAreSkipped)
{
    const qln::PtrRef<qln::Image> registered = ugLogo(2, 2);
    const qln::PtrRef<qln::Image> own = ugLogo(3, 3);
    qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
    resources->addImageResource("logo", registered.p());
    // "Logo" differs from the registered name in case only and is not found, so the lookup is
    // case-sensitive. A name that is not found leaves the overlay's own image in place instead of
    // clearing it.
    for (const char* name : {"logo", "Logo", ""})
    {
        qln::PtrRef<UgOverlay> overlay = new UgOverlay;
        overlay->setImage(own.p());
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
        set->setValue("image_name", qln::Variant(name));
        // A second key shows that a failed image lookup does not end the apply: the alpha still
        // arrives. Unlike an unknown layout or blending word, an unknown image name gives no
        // warning.
        set->setValue("global_alpha", qln::Variant(0.5f));
        ugprop::UgWarnings warnings;
        ugApplyOverlay(set, resources.p(), overlay.p(), nullptr, nullptr);
        EXPECT_EQ(std::string(name) == "logo" ? registered.p() : own.p(), overlay->image()) << name;
        EXPECT_EQ(0.5f, overlay->globalAlpha()) << name;
        EXPECT_EQ(std::vector<std::string>(), warnings.messages()) << name;
    }
}

// The words by key: what lands where, and the warnings. The caller starts
// with BOTTOM_LEFT, VERTICAL and an overlay blending by texture alpha.
TEST(UgOverlayImagePropertyHandler, WordsAndTheirWarnings)
{
    // Each case sets a single key and checks all three outcomes, so a word that reached the wrong
    // setting would show. "TOP_LEFT" is unknown because the words are case-sensitive.
    const struct
    {
        const char* key;
        const char* word;
        UgItem::LayoutCorner corner;
        UgItem::LayoutDirection direction;
        // An unknown blending word behaves differently from an unknown layout word. "additive"
        // changes the overlay from TEXTURE_ALPHA to NO_BLENDING, while "diagonal" leaves the
        // caller's VERTICAL as it was.
        UgOverlay::Blending blending;
        // Null means that no warning is expected; otherwise this text must be the only one.
        const char* warning;
    } cases[] = {
        {"layout_corner", "bottom_center", UgItem::BOTTOM_CENTER, UgItem::VERTICAL, UgOverlay::TEXTURE_ALPHA, nullptr},
        {"layout_corner", "top_right", UgItem::TOP_RIGHT, UgItem::VERTICAL, UgOverlay::TEXTURE_ALPHA, nullptr},
        {"layout_corner", "TOP_LEFT", UgItem::BOTTOM_LEFT, UgItem::VERTICAL, UgOverlay::TEXTURE_ALPHA,
         "Unknown value for LAYOUT_CORNER."},
        {"layout_direction", "horizontal", UgItem::BOTTOM_LEFT, UgItem::HORIZONTAL, UgOverlay::TEXTURE_ALPHA, nullptr},
        {"layout_direction", "diagonal", UgItem::BOTTOM_LEFT, UgItem::VERTICAL, UgOverlay::TEXTURE_ALPHA,
         "Unknown value for LAYOUT_DIRECTION."},
        {"blending_mode", "no_blending", UgItem::BOTTOM_LEFT, UgItem::VERTICAL, UgOverlay::NO_BLENDING, nullptr},
        {"blending_mode", "additive", UgItem::BOTTOM_LEFT, UgItem::VERTICAL, UgOverlay::NO_BLENDING,
         "Unknown value for BLENDING_MODE."},
    };
    for (const auto& c : cases)
    {
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
        set->setValue(c.key, qln::Variant(c.word));
        qln::PtrRef<UgOverlay> overlay = new UgOverlay;
        overlay->setBlendingMode(UgOverlay::TEXTURE_ALPHA);
        UgItem::LayoutCorner corner = UgItem::BOTTOM_LEFT;
        UgItem::LayoutDirection direction = UgItem::VERTICAL;
        ugprop::UgWarnings warnings;
        ugApplyOverlay(set, nullptr, overlay.p(), &corner, &direction);
        EXPECT_EQ(c.corner, corner) << c.word;
        EXPECT_EQ(c.direction, direction) << c.word;
        EXPECT_EQ(c.blending, overlay->blendingMode()) << c.word;
        EXPECT_EQ(c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>(), warnings.messages())
                << c.word;
        warnings.expectWarningsFrom("qlnUgOverlayImagePropertyHandler.cpp");

        // Without the out-parameters the layout words are neither stored
        // nor warned about.
        if (std::string(c.key) == "blending_mode") continue;
        // A collector of its own keeps the warning already gathered above out of this check. The
        // blending case is left out because its word is read whether or not the out-parameters are
        // given.
        ugprop::UgWarnings none;
        ugApplyOverlay(set, nullptr, overlay.p(), nullptr, nullptr);
        EXPECT_EQ(std::vector<std::string>(), none.messages()) << c.word;
    }
    // The same unknown blending word that warns in the table is applied once more with warnings
    // off, and the count must stay at zero.
    ugprop::UgWarningsOff off;
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
    set->setValue("blending_mode", qln::Variant("additive"));
    qln::PtrRef<UgOverlay> overlay = new UgOverlay;
    ugApplyOverlay(set, nullptr, overlay.p(), nullptr, nullptr);
    EXPECT_EQ(0u, off.count());
}

// The size is the held image's pixel size times the scales, truncated;
// with one scale, without an image, or with a product that makes no
// unsigned size, it stays as it was.
TEST(UgOverlayImagePropertyHandler, SizeFromTheScaleKeys)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // With the 200 by 100 image, 0.5 and 0.333 give 100 and 33.3, cut to 33. 21474836 times 200 is
    // 4294967200, which still fits a 32-bit unsigned; 21474837 gives 4294967400, which does not.
    // Zero is a valid size, not a missing one. The size changes as a whole or not at all: in the
    // infinite case the width alone would be a valid 200, yet it stays 7.
    const struct
    {
        const char* label;
        bool image;
        // Converting a negative product of -1 or below, a NaN or a too large double to unsigned is
        // undefined in C++, so the product has to be checked before the conversion, not after it.
        double scaleWidth, scaleHeight; // NaN with `present` false: absent
        bool widthPresent, heightPresent;
        unsigned int width, height;
    } cases[] = {
        {"0.5 and 0.333", true, 0.5, 0.333, true, true, 100, 33},
        {"zero", true, 0.0, 0.0, true, true, 0, 0},
        {"largest", true, 21474836.0, 1.0, true, true, 4294967200u, 100},
        {"width only", true, 2.0, nan, true, false, 7, 8},
        {"no image", false, 2.0, 2.0, true, true, 7, 8},
        {"negative", true, -0.5, 1.0, true, true, 7, 8},
        {"NaN", true, nan, 1.0, true, true, 7, 8},
        {"infinite", true, 1.0, inf, true, true, 7, 8},
        {"beyond unsigned", true, 21474837.0, 1.0, true, true, 7, 8},
    };
    const qln::PtrRef<qln::Image> logo = ugLogo(200, 100);
    for (const auto& c : cases)
    {
        qln::PtrRef<UgOverlay> overlay = new UgOverlay;
        if (c.image) overlay->setImage(logo.p());
        // The size is set after the image, so each case starts from 7 by 8 whatever setImage does
        // to the size.
        overlay->setSize(7, 8);
        qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
        // An absent scale is a key left out of the set, which is a different input from the NaN
        // case, where the key is there and holds NaN.
        if (c.widthPresent) set->setValue("image_scale_width", qln::Variant(c.scaleWidth));
        if (c.heightPresent) set->setValue("image_scale_height", qln::Variant(c.scaleHeight));
        // No resources are needed: the scales apply to the image the overlay already holds, not
        // only to one found by name in the same set.
        ugApplyOverlay(set, nullptr, overlay.p(), nullptr, nullptr);
        EXPECT_EQ(c.width, overlay->width()) << c.label;
        EXPECT_EQ(c.height, overlay->height()) << c.label;
    }
}

TEST(UgOverlayImagePropertyHandler, ANullOverlayIsRefused)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_image");
    // The set holds a valid corner that differs from the caller's TOP_LEFT, so applying any of it
    // despite the refusal would be visible.
    set->setValue("layout_corner", qln::Variant("center"));
    UgItem::LayoutCorner corner = UgItem::TOP_LEFT;
    asserttest::expectAssertRefused([&] { ugApplyOverlay(set, nullptr, nullptr, &corner, nullptr); }, "overlayImage",
                                    nullptr, asserttest::MessagePlace::Anywhere);
    // The second call runs on past the failed assert, which tests the path after it. A count of
    // exactly one, with the corner unchanged, shows that the apply leaves at once and does not go
    // on to the keys.
    asserttest::ContinueOnAssert going;
    ugApplyOverlay(set, nullptr, nullptr, &corner, nullptr);
    EXPECT_EQ(1u, going.count());
    EXPECT_EQ(UgItem::TOP_LEFT, corner) << "nothing applied after the refusal";
}
