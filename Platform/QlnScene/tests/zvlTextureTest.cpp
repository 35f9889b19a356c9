/*
 * Checks that both texture kinds hold their own reference to a shared image, by dropping the
 * test's reference and reading on through the textures.
 */
#include "zvlArray.h"
#include "zvlColor4.h"
#include "zvlRef.h"
#include "zvlTexture.h"
#include "zvlTexture2D_FF.h"
#include "zvlTextureImage.h"

#include <gtest/gtest.h>

TEST(Texture, TexturesKeepTheirImageAlive)
{
    zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
    zvl::Array<zvl::Color4ub> pixels;
    pixels.add(zvl::Color4ub(1, 2, 3, 4));
    ASSERT_TRUE(image->setData(1, 1, pixels));

    const zvl::ref<zvl::Texture> texture = new zvl::Texture(image.p());
    const zvl::ref<zvl::Texture2D_FF> textureFF =
        new zvl::Texture2D_FF(image.p(), static_cast<zvl::Texture2D_FF::MipmapGeneration>(2));
    zvl::TextureImage* pImage = image.p();
    image = nullptr;
    EXPECT_EQ(pImage, texture->image());
    EXPECT_EQ(pImage, textureFF->image());
    // Two references remain, one for each texture, so 2 + 1 gives 3.
    EXPECT_EQ(3, pImage->refCount() + 1);
    // Byte 3 is the alpha of the one pixel.
    EXPECT_EQ(4, texture->image()->ptr()[3]);
    EXPECT_EQ(2, static_cast<int>(textureFF->mipmapGeneration()));
}
