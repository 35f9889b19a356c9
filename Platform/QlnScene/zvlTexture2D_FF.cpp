/*
 * Stores the image reference and mipmap code; wrap mode and filters start at 0.
 */
#include "zvlTexture2D_FF.h"

#include "zvlTextureImage.h"

namespace zvl {

Texture2D_FF::Texture2D_FF(TextureImage* image, MipmapGeneration mipmapGeneration)
    : m_image(image), m_mipmapGeneration(mipmapGeneration)
{
}

Texture2D_FF::~Texture2D_FF() = default;

} // namespace zvl
