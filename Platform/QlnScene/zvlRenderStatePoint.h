#pragma once
// Point size: fixed (mode 0, in pixels, the size set here) or taken from
// the program (mode 1). With point sprites on, each point is drawn as a
// square whose fragments get coordinates across it, which lets a program
// shade a point as a sphere.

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

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    void setSize(float size) { m_size = size; }
    float size() const { return m_size; }
    void enablePointSprite(bool enable) { m_pointSprite = enable; }
    bool isPointSpriteEnabled() const { return m_pointSprite; }

private:
    Mode m_mode;
    float m_size = 1.0f;
    bool m_pointSprite = false;
};

} // namespace zvl
