#pragma once

// A pixel rectangle of the window that a camera draws into.

#include "zvlObject.h"

#include <climits>

namespace zvl {

class OpenGLContext;

class Viewport : public Object
{
public:
    enum ClearMode
    {
        DO_NOT_CLEAR = 0,
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2
    };

    Viewport() : m_x(0), m_y(0), m_width(0), m_height(0) {}

    void set(int x, int y, unsigned int width, unsigned int height);
    int x() const { return m_x; }
    int y() const { return m_y; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // Sets the OpenGL viewport and clears what the mode asks for (mode 0
    // clears nothing).
    void applyOpenGL(OpenGLContext* oglContext, int clearMode) const;

    // A width or height as OpenGL takes it, a signed int: from 2^31 on a
    // size would turn negative, which OpenGL refuses (GL_INVALID_VALUE, the
    // rectangle left as it was), so it is clamped to the largest int, and
    // OpenGL clamps that to the largest viewport it has.
    static int glSize(unsigned int size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

private:
    int m_x;
    int m_y;
    unsigned int m_width;
    unsigned int m_height;
};

} // namespace zvl
