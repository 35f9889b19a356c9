#pragma once

// A fixed-function texture and how its texels combine with the lit or
// unlit colour (the texture function; the codes are the scene library's,
// stored as passed).

#include "zvlRef.h"
#include "zvlRenderState.h"

namespace zvl {

class Texture2D_FF;

class RenderStateTextureMapping_FF : public RenderState
{
public:
    enum TextureFunction : int
    {
    };

    explicit RenderStateTextureMapping_FF(Texture2D_FF* texture);
    ~RenderStateTextureMapping_FF() override;

    const Texture2D_FF* texture() const { return m_texture.p(); }
    void setTextureFunction(TextureFunction textureFunction) { m_textureFunction = textureFunction; }
    TextureFunction textureFunction() const { return m_textureFunction; }

private:
    ref<Texture2D_FF> m_texture;
    TextureFunction m_textureFunction = TextureFunction(0);
};

} // namespace zvl
