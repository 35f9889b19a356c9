/*
 * Creates and destroys the texture reference here, where Texture2D_FF is a complete type rather
 * than a forward declaration.
 */
#include "zvlRenderStateTextureMapping_FF.h"

#include "zvlTexture2D_FF.h"

namespace zvl {

RenderStateTextureMapping_FF::RenderStateTextureMapping_FF(Texture2D_FF* texture)
    : RenderState(TEXTURE_MAPPING_FF), m_texture(texture)
{
}

RenderStateTextureMapping_FF::~RenderStateTextureMapping_FF() = default;

} // namespace zvl
