#pragma once

// Depth test on or off with its comparison, and depth writes on or off.
// Comparisons in OpenGL's order: 0 never, 1 less (the default), 2 equal,
// 3 less or equal, 4 greater, 5 not equal, 6 greater or equal, 7 always.

#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateDepth : public RenderState
{
public:
    explicit RenderStateDepth(bool depthTest = true, int function = 1, bool enableDepthWrite = true)
        : RenderState(DEPTH), m_depthTest(depthTest), m_function(function), m_enableDepthWrite(enableDepthWrite)
    {
    }
    ~RenderStateDepth() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    bool depthTest() const { return m_depthTest; }
    int function() const { return m_function; }
    bool enableDepthWrite() const { return m_enableDepthWrite; }
    // Transparent geometry is tested against depth but must not hide what
    // lies behind it.
    void enableDepthWrite(bool enable) { m_enableDepthWrite = enable; }

private:
    bool m_depthTest;
    int m_function;
    bool m_enableDepthWrite;
};

} // namespace zvl
