#pragma once

// Which winding faces the viewer: 0 counter-clockwise (the default), 1
// clockwise. A reflected copy of a part takes 1, since a reflection reverses
// the winding of its triangles. A holder the effect carries; the views apply
// it.

#include "zvlRenderState.h"

namespace zvl {

class RenderStateFrontFace : public RenderState
{
public:
    enum Mode
    {
        CCW = 0,
        CW = 1
    };

    explicit RenderStateFrontFace(Mode mode = CCW) : RenderState(FRONT_FACE), m_mode(mode) {}
    ~RenderStateFrontFace() override;

    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
};

} // namespace zvl
