/*
 * Construction and destruction of a texture that shares ownership of its image.
 */
#include "zvlTexture.h"

#include "zvlTextureImage.h"

namespace zvl {

Texture::Texture(TextureImage* image) : m_image(image)
{
}

Texture::~Texture() = default;

} // namespace zvl
