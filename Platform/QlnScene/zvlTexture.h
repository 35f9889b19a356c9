#pragma once

// A render texture over a texture image (the shader path). The stand-in
// keeps the image it was made from and whether mipmaps are to be generated;
// uploading is the scene library's.

#include "zvlObject.h"
#include "zvlRef.h"

namespace zvl {

class TextureImage;

class Texture : public Object
{
public:
    explicit Texture(TextureImage* image);
    ~Texture() override;

    TextureImage* image() { return m_image.p(); }
    const TextureImage* image() const { return m_image.p(); }

    void enableMipmapGeneration(bool enable) { m_mipmapGeneration = enable; }
    bool isMipmapGenerationEnabled() const { return m_mipmapGeneration; }

private:
    ref<TextureImage> m_image;
    bool m_mipmapGeneration = false;
};

} // namespace zvl
