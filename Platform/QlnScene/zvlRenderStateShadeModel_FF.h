/*
 * Holds the chosen shade model for whoever applies it; nothing here calls OpenGL.
 */
#pragma once
// Fixed-function shade model: smooth (colours interpolated) or flat.

#include "zvlRenderState.h"

namespace zvl {

class RenderStateShadeModel_FF : public RenderState
{
public:
    enum ShadeModel
    {
        // These are plain 0 and 1, not the values of GL_FLAT and GL_SMOOTH, so they must be
        // translated before reaching OpenGL.
        FLAT,
        SMOOTH
    };

    explicit RenderStateShadeModel_FF(ShadeModel shadeModel = SMOOTH)
        : RenderState(SHADE_MODEL_FF), m_shadeModel(shadeModel)
    {}
    ~RenderStateShadeModel_FF() override;

    void set(ShadeModel shadeModel) { m_shadeModel = shadeModel; }
    ShadeModel mode() const { return m_shadeModel; }

private:
    ShadeModel m_shadeModel;
};

} // namespace zvl
