#pragma once

// The matrices and viewport of a camera, as programs and text drawing take
// them.

#include "zvlMatrix4.h"

namespace zvl {

class Camera;

class MatrixState
{
public:
    explicit MatrixState(const Camera& camera);

    const Mat4d& projectionMatrix() const { return m_projectionMatrix; }
    const Mat4d& viewMatrix() const { return m_viewMatrix; }
    int viewportX() const { return m_viewportX; }
    int viewportY() const { return m_viewportY; }
    unsigned int viewportWidth() const { return m_viewportWidth; }
    unsigned int viewportHeight() const { return m_viewportHeight; }

private:
    Mat4d m_projectionMatrix;
    Mat4d m_viewMatrix;
    int m_viewportX;
    int m_viewportY;
    unsigned int m_viewportWidth;
    unsigned int m_viewportHeight;
};

} // namespace zvl
