#pragma once
// Point size: fixed, in pixels, or set by the shader program.

#include "zvlRenderState.h"

namespace zvl {

class RenderStatePoint : public RenderState
{
public:
    enum Mode
    {
        FIXED_SIZE,
        PROGRAM_SIZE
    };

    explicit RenderStatePoint(Mode mode = FIXED_SIZE) : RenderState(POINT_SIZE), m_mode(mode) {}
    ~RenderStatePoint() override;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    void setSize(float size) { m_size = size; }
    float size() const { return m_size; }

private:
    Mode m_mode;
    float m_size = 1.0f;
};

} // namespace zvl
