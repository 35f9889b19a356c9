/*
 * Holds four colour write flags for others to read; nothing here calls OpenGL.
 */
#pragma once
// Which colour channels (and whether depth) drawing writes.

#include "zvlRenderState.h"

namespace zvl {

class RenderStateColorMask : public RenderState
{
public:
    explicit RenderStateColorMask(bool writeAllComponents = true);
    ~RenderStateColorMask() override;

    void enableWriteAllComponents(bool enable);
    bool isRedEnabled() const { return m_red; }
    bool isGreenEnabled() const { return m_green; }
    bool isBlueEnabled() const { return m_blue; }
    bool isAlphaEnabled() const { return m_alpha; }

private:
    // The flags have no initialisers, so the constructor must set all four, which it does through
    // enableWriteAllComponents.
    bool m_red;
    bool m_green;
    bool m_blue;
    bool m_alpha;
};

} // namespace zvl
