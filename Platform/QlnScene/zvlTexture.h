#pragma once

// A render texture over a texture image (the shader path). The stand-in
// keeps the image it was made from; uploading is the scene library's.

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

private:
    ref<TextureImage> m_image;
};

} // namespace zvl
