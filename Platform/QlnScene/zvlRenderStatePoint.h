#pragma once

// Point size: fixed (mode 0, the size set here) or taken from the program
// (mode 1).

#include "zvlRenderState.h"

namespace zvl {

class RenderStatePoint : public RenderState
{
public:
    enum Mode
    {
        FIXED_SIZE = 0,
        PROGRAM_SIZE = 1
    };

    explicit RenderStatePoint(Mode mode = FIXED_SIZE) : RenderState(POINT_SIZE), m_mode(mode) {}
    ~RenderStatePoint() override;

    Mode mode() const { return m_mode; }
    void setSize(float size) { m_size = size; }
    float size() const { return m_size; }

private:
    Mode m_mode;
    float m_size = 1.0f;
};

} // namespace zvl
