#pragma once

// A fixed-function 2D texture over a texture image. The stand-in keeps the
// image and the mipmap-generation mode it was made with.

#include "zvlObject.h"
#include "zvlRef.h"

namespace zvl {

class TextureImage;

class Texture2D_FF : public Object
{
public:
    // How mipmaps are made; the codes and their meaning are the scene
    // library's, the stand-in only records the code.
    enum MipmapGeneration : int
    {
    };

    Texture2D_FF(TextureImage* image, MipmapGeneration mipmapGeneration);
    ~Texture2D_FF() override;

    TextureImage* image() { return m_image.p(); }
    const TextureImage* image() const { return m_image.p(); }
    MipmapGeneration mipmapGeneration() const { return m_mipmapGeneration; }

private:
    ref<TextureImage> m_image;
    MipmapGeneration m_mipmapGeneration;
};

} // namespace zvl
