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

    // Wrap mode and filters of the fixed-function texture; the codes are the
    // scene library's, stored as passed.
    enum WrapMode : int
    {
    };
    enum Filter : int
    {
    };
    void setWrapMode(WrapMode wrapMode) { m_wrapMode = wrapMode; }
    void setMinFilter(Filter filter) { m_minFilter = filter; }
    void setMagFilter(Filter filter) { m_magFilter = filter; }
    WrapMode wrapMode() const { return m_wrapMode; }
    Filter minFilter() const { return m_minFilter; }
    Filter magFilter() const { return m_magFilter; }

private:
    ref<TextureImage> m_image;
    MipmapGeneration m_mipmapGeneration;
    WrapMode m_wrapMode = WrapMode(0);
    Filter m_minFilter = Filter(0);
    Filter m_magFilter = Filter(0);
};

} // namespace zvl
