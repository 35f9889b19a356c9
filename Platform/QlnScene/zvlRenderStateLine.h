/*
 * Carries one line width, given at construction and not checked there, which applyOpenGL hands on
 * unchanged to the context.
 */
#pragma once

// Line width in pixels.

#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateLine : public RenderState
{
public:
    explicit RenderStateLine(float lineWidth = 1.0f) : RenderState(LINE_WIDTH), m_lineWidth(lineWidth) {}
    ~RenderStateLine() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    float lineWidth() const { return m_lineWidth; }

private:
    float m_lineWidth;
};

} // namespace zvl
