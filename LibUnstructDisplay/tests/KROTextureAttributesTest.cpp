/*
 * Checks the texture attribute class: its defaults, the change flag its setters return, and how it
 * shares a reference-counted image. The last test counts references by hand, so each holder that
 * appears or lets go must match the number that addRef and release return.
 */
#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"

#include <gtest/gtest.h>

TEST(TextureAttributes, DefaultsAreOffRepeatAndNoImage)
{
    const KRTextureAttributes attr;
    EXPECT_FALSE(attr.IsEnabled());
    EXPECT_FALSE(attr.GetEnvironmentMapping());
    EXPECT_FALSE(attr.GetDecal());
    EXPECT_FALSE(attr.GetFilterNearest());
    EXPECT_EQ(KR_TEXTURE_WM_REPEAT, attr.GetTextureWrapMode());
    // Pins the number as well as the name, so renumbering the constant fails here.
    EXPECT_EQ(0x2901, int(attr.GetTextureWrapMode()));
    EXPECT_EQ(nullptr, attr.GetImage());
}

TEST(TextureAttributes, SettersReportChangeOnlyForNewValues)
{
    KRTextureAttributes attr;
    EXPECT_TRUE(attr.Enable(true));
    EXPECT_FALSE(attr.Enable(true));
    EXPECT_TRUE(attr.SetEnvironmentMapping(true));
    EXPECT_FALSE(attr.SetEnvironmentMapping(true));
    EXPECT_TRUE(attr.SetDecal(true));
    EXPECT_FALSE(attr.SetDecal(true));
    EXPECT_TRUE(attr.SetFilterNearest(true));
    EXPECT_FALSE(attr.SetFilterNearest(true));
    EXPECT_TRUE(attr.SetTextureWrapMode(KR_TEXTURE_WM_CLAMP_TO_EDGE));
    EXPECT_FALSE(attr.SetTextureWrapMode(KR_TEXTURE_WM_CLAMP_TO_EDGE));
    EXPECT_TRUE(attr.IsEnabled() && attr.GetEnvironmentMapping() && attr.GetDecal() && attr.GetFilterNearest());
    EXPECT_EQ(KR_TEXTURE_WM_CLAMP_TO_EDGE, attr.GetTextureWrapMode());
}

TEST(TextureAttributes, HoldsItsImageAcrossCopies)
{
    KRRGBImage* image = new KRRGBImage;
    // Our own reference keeps the image alive after the block destroys its holders, so the final
    // release can be checked.
    image->addRef();
    {
        KRTextureAttributes attr;
        EXPECT_TRUE(attr.SetImage(image));
        EXPECT_FALSE(attr.SetImage(image));
        KRTextureAttributes copy(attr);
        KRTextureAttributes assigned;
        assigned = copy;
        EXPECT_EQ(image, copy.GetImage());
        EXPECT_EQ(image, assigned.GetImage());
        // The count drops from 4 to 3 here, leaving copy, assigned and ours, so the addRef below
        // gives 4.
        EXPECT_TRUE(attr.SetImage(nullptr));
        // Three holders and ours: our reference is not the last.
        EXPECT_EQ(4, image->addRef());
        image->release();
    }
    // Only ours is left; releasing it ends the image.
    EXPECT_EQ(0, image->release());
}
